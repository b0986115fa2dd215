/*
 * Edits the chart of accounts, where a code's length gives its level and its first characters name
 * its parents. Leaving the code field checks the format, loads the account if the code is already
 * stored, and shows the descriptions of the mastro and conto it falls under. Saving repeats the
 * format check, because the field may not have been left, and deleting is refused while other
 * accounts depend on this one. The search opens the account tree unless a replacement function has
 * been installed, and that function is shared by all editors of this kind.
 */
#include "frmPianoConti.h"

#include "frmRicercaConto.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bUtilitaUi.h"
#include "printing/ui/frmPreview.h"
#include "doctypes/bPianoConti.h"
#include "platform/cMessages.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {

cImpostazioniEditor impostazioniPianoConti()
{
    cImpostazioniEditor imp;
    imp.sModulo = QStringLiteral("frmPianoConti");
    imp.sTabella = QStringLiteral("PianoConti");
    imp.sTitolo = QStringLiteral("Piano dei Conti");
    imp.sRiquadro = QStringLiteral("Piano dei Conti");
    imp.larghezzaTwips = 8970;
    imp.lunghezzaCodice = 8;
    imp.lunghezzaDescrizione = 50;
    imp.bDescrizioneMaiuscola = true;
    imp.apertura = cImpostazioniEditor::Apertura::CaricaSempre;
    // The code field has its own check (esciDaCodice).
    imp.bCaricaDaCodice = false;
    imp.bPulsanteStampa = true;
    return imp;
}

// One function for the whole program, created empty on first use. It is returned by reference so
// that the setter can replace it in place.
frmPianoConti::SceltaConto& sceltaConto()
{
    static frmPianoConti::SceltaConto f;
    return f;
}

QLabel* etichettaDescrizione(const char* nome)
{
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(200);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

} // namespace

// Hands back the function installed before, so a caller can put it back when done; an empty one
// restores the tree search.
frmPianoConti::SceltaConto frmPianoConti::setSceltaConto(SceltaConto f)
{
    SceltaConto prima = sceltaConto();
    sceltaConto() = std::move(f);
    return prima;
}

frmPianoConti::frmPianoConti(QMdiArea* mdi) : cEditorRecord(impostazioniPianoConti(), mdi)
{
    txtCodice->setToolTip(QStringLiteral("00 000 000 (Mastro | Conto | Sottoconto)"));
    txtCodice->setPlaceholderText(QStringLiteral("00 000 000"));
    lblMastro = etichettaDescrizione("lblMastro");
    lblConto = etichettaDescrizione("lblConto");
    aggiungiRiga({{QStringLiteral("Mastro"), lblMastro}});
    aggiungiRiga({{QStringLiteral("Conto"), lblConto}});
}

void frmPianoConti::startMe(qint32 m_lRid)
{
    apri(m_lRid, false);
}

QString frmPianoConti::didascalia(const QString& sDescrizione) const
{
    // Clearing leaves the caption as it was: after New or a delete it still
    // names the last account shown.
    if (sDescrizione.isEmpty())
        return windowTitle().isEmpty() ? impostazioni().sTitolo : windowTitle();
    return QStringLiteral("Conto: ") + sDescrizione;
}

void frmPianoConti::pulisciCampi()
{
    lblMastro->clear();
    lblConto->clear();
}

// The result is not needed here: for an account already stored, only the two description labels
// matter.
void frmPianoConti::mostraCampi(const cRecordset& rs)
{
    setInformation(rs.text(QStringLiteral("CODICE")), true);
}

// Shows the descriptions of the code's parents and tells whether they were found. For "01002003"
// it looks up "01" for the mastro and "01002" for the conto; for "01" only the mastro. With
// "01002" not yet stored under an existing "01", the answer is true when bFlag is false and false
// when it is true.
bool frmPianoConti::setInformation(const QString& sCodice, bool bFlag)
{
    const QString origine = modulo() + QStringLiteral(".setInformation");
    auto descrizione = [&](const QString& sCodiceConto, QString& sDescrizione) {
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT DESCRIZIONE FROM PianoConti WHERE CODICE = ?"),
                                                {QVariant(sCodiceConto)}, origine);
        const bool trovato = rs && !rs->isEOF();
        // sDescrizione is written only when a row was found, and before the recordset holding the
        // text is closed.
        if (trovato)
            sDescrizione = rs->text(QStringLiteral("DESCRIZIONE"));
        chiudiRecordset(rs);
        ado().disconnect();
        return trovato;
    };
    bool trovato = false;
    QString d;
    if (sCodice.size() >= 2 && descrizione(sCodice.left(2), d)) {
        lblMastro->setText(d);
        trovato = true;
    }
    if (sCodice.size() >= 5 && trovato) {
        // From here the conto decides: a mastro that was found is not enough for a code of five or
        // more characters.
        trovato = false;
        if (descrizione(sCodice.left(5), d)) {
            lblConto->setText(d);
            trovato = true;
        } else if (sCodice.size() == 5) {
            // A conto being created is accepted from the code field.
            trovato = !bFlag;
        }
    }
    return trovato;
}

void frmPianoConti::avvisoFormato()
{
    MsgBox(QStringLiteral("Formato Codice Errato!\nMASTRO  = 2 Caratteri\nCONTO = 3 Caratteri\nSOTTOCONTO = 3 Caratteri"),
           MsgButtons::Ok, MsgIcon::Exclamation);
}

// Entering the code field arms the check again, so each visit to the field is checked once on
// leaving.
bool frmPianoConti::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCodice && event->type() == QEvent::FocusIn)
        m_bCodiceControllato = false;
    return cEditorRecord::eventFilter(watched, event);
}

void frmPianoConti::esciDaCodice()
{
    if (m_bCodiceControllato)
        return;
    // Set before any message box, because a box moves the focus and a second call for the same
    // exit must return at once.
    m_bCodiceControllato = true;
    const QString codice = txtCodice->text().trimmed();
    if (codice != txtCodice->text())
        txtCodice->setText(codice);
    if (codice.isEmpty())
        return;
    if (livelloConto(codice) == 0) {
        avvisoFormato();
        QPointer<QLineEdit> t = txtCodice;
        // Delayed until the current focus change is over, as that change would otherwise take the
        // focus away again. The guarded pointer covers a field destroyed in the meantime.
        QTimer::singleShot(0, this, [t] { setFocusSafe(t); });
        return;
    }
    // Only for a record not yet saved; an account already loaded is not replaced by another
    // because of its code.
    if (chiave() <= 0) {
        // checkCodice: a code already stored loads its account.
        const QVariant rid = ado().getValueBySQL(QStringLiteral("SELECT RID FROM PianoConti WHERE CODICE = ?"),
                                                 {QVariant(codice)}, modulo() + QStringLiteral(".checkCodice"));
        if (rid.toInt() > 0)
            showData(rid.toInt(), QString());
    }
    // A new mastro such as "01" has no row yet and is not found, hence the test for more than two
    // characters. "01002003" without a stored "01002" brings the warning, but the code stays in
    // the field.
    if (!setInformation(codice, false) && codice.size() > 2)
        MsgBox(QStringLiteral("Attenzione! Il codice inserito non è valido: \nMastro e/o Conto non trovati."),
               MsgButtons::Ok, MsgIcon::Exclamation);
}

bool frmPianoConti::saveRecord()
{
    try {
        // F5 pressed inside the code field never leaves it: the length rule
        // of the field holds here too. Missing parents do not stop a save.
        const QString codice = txtCodice->text().trimmed();
        if (codice != txtCodice->text() && !txtCodice->isReadOnly())
            txtCodice->setText(codice);
        // An empty code passes this check and is left to the frame's own save.
        if (!codice.isEmpty() && livelloConto(codice) == 0) {
            avvisoFormato();
            setFocusSafe(txtCodice);
            return false;
        }
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("saveRecord"));
        return false;
    }
    return cEditorRecord::saveRecord();
}

// Asks for dependent accounts before the frame's own check. No answer at all also refuses the
// deletion, since dependants cannot then be ruled out.
bool frmPianoConti::consentiEliminazione()
{
    // Deleting a mastro or a conto alone would leave its accounts orphans
    // that the tree cannot show.
    const std::optional<bool> figli =
        haContiFigli(txtCodice->text().trimmed(), chiave(), modulo() + QStringLiteral(".deleteRecord"));
    if (!figli)
        return false;
    if (*figli) {
        MsgBox(QStringLiteral("Impossibile eliminare il conto ") + txtCodice->text()
                   + QStringLiteral(": esistono conti o sottoconti che ne fanno parte."),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    return cEditorRecord::consentiEliminazione();
}

// The key to load, or 0 for no choice. An installed function takes the place of the tree and its
// result is returned unchecked by this method.
qint32 frmPianoConti::cercaRecord(const QString&)
{
    if (sceltaConto())
        return sceltaConto()(this, chiave());
    frmRicercaConto f(this);
    f.startMe(chiave());
    // Closing the tree without a choice hands back nothing: the account
    // shown keeps its edits.
    return f.scelto() && f.RID > 0 ? f.RID : 0;
}

// Opens the preview in the area that holds this editor, or in the main one when the editor is not
// inside a subwindow. m_anteprima refers to the latest preview.
void frmPianoConti::printRecord()
{
    QMdiArea* mdi = nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        mdi = sub->mdiArea();
    if (!mdi)
        mdi = areaMdiPrincipale();
    auto* f = new frmPreview(mdi);
    m_anteprima = f;
    f->startReport(QStringLiteral("PianoConti.rpt"), QString(), QStringLiteral("Stampa Piano dei Conti"));
}

frmPianoConti* apriPianoConti(QMdiArea* mdi)
{
    auto* f = new frmPianoConti(mdi);
    f->startMe(-1);
    // With a parent, the window's lifetime is left to that parent; without one, it must delete
    // itself on closing.
    if (!f->parentWidget())
        f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}
