/*
 * Shows an account statement for an account and a counterpart set by the opener, and prints it.
 * The window owns the two party fields, while the panel m_pannello handles the grid, dates and
 * report list and calls back into estrai, clearFields and startReport. startMe goes through
 * prepara, which hands the panel the loading of both parties, and then runs the modal loop. Each
 * extraction builds its filter afresh from the fields; printing writes the statement's rows to a
 * buffer, runs the report on them and deletes them again.
 */
#include "frmEstrattoContoVB.h"

#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/ui/CTextBox.h"
#include "client/windows/bEstrattoContoVB.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bFinestre.h"
#include "common/ui/cFiltroTasti.h"
#include "platform/cSettings.h"
#include "platform/ui/cVistaPaginata.h"
#include "printing/ui/bStampa.h"
#include "rules/bStampaEstratto.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmEstrattoContoVB");
// The record key a field carries in its Tag property, apart from the code it displays. A missing,
// empty or non-numeric tag gives 0; " 12 " gives 12, and a field emptied by clearFields gives -1.
qint32 chiave(const QLineEdit* t)
{
    return qint32(t->property("Tag").toString().trimmed().toLongLong());
}

} // namespace

// --- The window --------------------------------------------------------------------------

frmEstrattoContoVB::frmEstrattoContoVB(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Estratto Conto"));
    setAttribute(Qt::WA_DeleteOnClose);

    QFont grassetto = font();
    grassetto.setBold(true);
    auto testo = [&](const char* nome) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        e->setFont(grassetto);
        return e;
    };
    auto etichetta = [](const char* nome) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(nome));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(twips(3000));
        return l;
    };
    txtConto = testo("txtConto");
    txtContropartita = testo("txtContropartita");
    // The account and the counterpart come from the opening only.
    txtConto->setReadOnly(true);
    txtContropartita->setReadOnly(true);
    txtConto->setMaximumWidth(twips(1500));
    txtContropartita->setMaximumWidth(twips(1500));
    lblConto = etichetta("lblConto");
    lblContropartita = etichetta("lblContropartita");
    m_pannello = new cPannelloEstratto(this, kModulo, true, [this] { estrai(); }, [this] { clearFields(); },
                                       [this] { startReport(); });
    // Copies the panel's set of field pointers into the window's own base part, so that cmbReport,
    // cmdAction and the date fields used here are the panel's widgets. It must come before their
    // first use in the next line.
    static_cast<cCampiEstratto&>(*this) = *m_pannello;
    connect(cmbReport, &QComboBox::currentTextChanged, this, [this] { abilitaStampa(); });

    auto* filtro = new QGroupBox(QStringLiteral("Parametri di Estrazione"));
    filtro->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(filtro);
    g->addWidget(new QLabel(QStringLiteral("Conto")), 0, 0);
    g->addWidget(txtConto, 0, 1);
    g->addWidget(lblConto, 0, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Contropartita")), 1, 0);
    g->addWidget(txtContropartita, 1, 1);
    g->addWidget(lblContropartita, 1, 2, 1, 3);
    g->addLayout(m_pannello->rigaDate(), 2, 0, 1, 5);
    g->addLayout(m_pannello->rigaReport(), 3, 0, 1, 5);
    m_pannello->disponi(filtro);

    auto* tasti = new cFiltroTasti(this);
    // Goes through the button rather than calling estrai, so the key does nothing while the button
    // is disabled.
    tasti->lega(Qt::Key_F5, [this] { cmdAction[0]->click(); });
    tasti->lega(Qt::Key_Escape, [this] { close(); });

    // Loading: the size, the grid, the current month, the reports.
    resize(twips(10000), twips(7950));
    m_pannello->formattaGriglia();
    m_pannello->impostaMese();
    m_pannello->caricaReport(kAppClient);
    // Called directly because an empty report list never changes the combo's text: the signal
    // would not come and the print button would stay enabled.
    abilitaStampa();
    setTopMost(this, true);
}

frmEstrattoContoVB::~frmEstrattoContoVB() = default;

// Attaches a CTextBox wrapper to each of the four fields. The flag lets this happen once only; a
// second run would put another wrapper on the same fields.
void frmEstrattoContoVB::setClassReferences()
{
    if (m_bRiferimenti)
        return;
    m_bRiferimenti = true;
    for (QLineEdit* e : {txtDataInizio, txtDataFine, txtConto, txtContropartita}) {
        auto* w = new CTextBox(this);
        w->textBoxRef(e);
        if (e == txtDataInizio || e == txtDataFine)
            w->txtType(CTextBox::Data);
        w->txtBGColor(0xC0FFFF);
        w->txtGotFocusColor(0xC0FFC0);
    }
}

void frmEstrattoContoVB::abilitaStampa()
{
    // Nothing to print with: no report in the list.
    cmdAction[2]->setEnabled(!cmbReport->currentText().isEmpty());
}

// Keeps the opener for startReport and gives the panel three things: the wrapper set-up, a flag
// that is true when at least one key is above 0, and the loading of both parties. With account 0
// and counterpart 57 the flag is true. The loading step captures the keys by value, so it does not
// depend on this call's arguments still existing.
void frmEstrattoContoVB::prepara(QWidget* mForm, qint32 lConto, qint32 lRidControPartita)
{
    m_form = mForm;
    m_pannello->apri([this] { setClassReferences(); }, lConto > 0 || lRidControPartita > 0, [=, this] {
        getInfoConto(lConto);
        getInfoControPartita(lRidControPartita);
    });
}

void frmEstrattoContoVB::startMe(QWidget* mForm, qint32 lConto, qint32 lRidControPartita)
{
    prepara(mForm, lConto, lRidControPartita);
    if (mForm && parentWidget() != mForm)
        setParent(mForm, windowFlags());
    // Asked for again after the constructor, because a change of parent can recreate the native
    // window and lose the setting.
    setTopMost(this, true);
    setWindowModality(Qt::WindowModal);
    // The dialog deletes itself as exec returns, by WA_DeleteOnClose, so nothing here may use it
    // afterwards.
    exec();
}

// Looks the account up by key for its code and description. A failure is reported here and goes no
// further, so prepara's loading step still continues with the counterpart.
void frmEstrattoContoVB::getInfoConto(qint32 lRid)
{
    try {
        mostraCodiceEstratto(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM PianoConti WHERE RID = ?"), lRid,
                             QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), txtConto, lblConto,
                             kModulo + QStringLiteral(".getInfoConto"));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getInfoConto"));
    }
}

void frmEstrattoContoVB::getInfoControPartita(qint32 lRid)
{
    try {
        mostraCodiceEstratto(QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE RID = ?"),
                             lRid, QStringLiteral("NUMERO"), QStringLiteral("DENOMINAZIONE"), txtContropartita,
                             lblContropartita, kModulo + QStringLiteral(".getInfoControPartita"));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getInfoControPartita"));
    }
}

// The account goes in both as key and as displayed code, the counterpart as key only. Dates are
// passed as typed, together with the box that tells whether they count.
FiltroEstratto frmEstrattoContoVB::filtro() const
{
    return filtroEstrattoVB(chiave(txtConto), txtConto->text(), chiave(txtContropartita), chkNoDate->isChecked(),
                            txtDataInizio->text(), txtDataFine->text());
}

void frmEstrattoContoVB::estrai()
{
    m_pannello->estrai(filtro());
}

// Uses the descriptions in the two labels, not the codes, since this text is for the printed
// report.
QString frmEstrattoContoVB::formulaFiltri() const
{
    return formulaFiltriVB(chkNoDate->isChecked(), txtDataInizio->text(), txtDataFine->text(), lblConto->text(),
                           lblContropartita->text());
}

void frmEstrattoContoVB::clearFields()
{
    try {
        m_pannello->svuota();
        for (const auto& [e, l] : {std::pair{txtConto, lblConto}, std::pair{txtContropartita, lblContropartita}}) {
            e->clear();
            // Emptying the text alone would leave the old key in the tag, and the next extraction
            // would still filter on that party.
            e->setProperty("Tag", QStringLiteral("-1"));
            l->clear();
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

void frmEstrattoContoVB::startReport()
{
    try {
        // The combo's text completes the report path below; without it the path would name only
        // the folder.
        if (cmbReport->currentText().isEmpty())
            return;
        const QString sSource = kModulo + QStringLiteral(".startReport");
        // The statement shown, read again from the engine with the same
        // filter: every line, not only the pages the grid fetched. None
        // before the first computation or after a clearing.
        std::optional<StampaEstratto> s;
        // A statement that was computed but has no rows also takes the second branch, so the
        // report still gets a buffer, an empty one.
        if (m_pannello->mostrato() && modello->rowCount() > 0)
            s = scriviBufferEstratto(*m_pannello->mostrato(), m_pannello->saldi(), sSource);
        else
            s = scriviBufferEstratto(QVector<RigaEstratto>(), sSource);
        if (!s)
            return;
        // Without an opener, this window itself stands as the report's form.
        gFormReport = m_form ? m_form.data() : static_cast<QWidget*>(this);
        const QString sStampante = stampanteCorrente();
        // The selection comes from the same object as the rows just written, and that object is
        // also what the deletion below works from.
        stampaReport(kDestinazioneStampante, gReportPath + cmbReport->currentText(), s->selezione(),
                     formuleEstrattoVB(formulaFiltri(), lblSaldoPeriodo->text()), true, QString(), QString(),
                     sStampante, portaStampante(sStampante), 1, -1, -1);
        // Printed straight to the printer: the rows are no longer needed.
        cancellaBufferEstratto(*s, sSource);
        // Comes last, so an exception while printing or deleting the rows skips it and the chosen
        // report is not remembered.
        m_pannello->ricordaReport(kAppClient);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startReport"));
    }
}

}
