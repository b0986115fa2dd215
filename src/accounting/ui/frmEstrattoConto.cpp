/*
 * Shows an account statement chosen by account, causal, counterpart, cost centre, texts and dates,
 * prints it, and opens the journal entry behind a row. The four code fields are handled by one
 * index, and the key found for each is kept in the field's tag, apart from the visible text.
 * filtro() gathers tags, texts and dates for the panel, which computes the statement and fills the
 * grid model; startReport and the double click read their rows from that model. The window must be
 * built before startMe, which attaches the field formats and presets the account and counterpart.
 */
#include "frmEstrattoConto.h"
#include "common/ui/cColonnaElastica.h"

#include "accounting/ui/frmPrimaNota.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "printing/ui/bStampa.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/cFiltroTasti.h"
#include "common/ui/cLegameCodice.h"
#include "common/ui/cTextBox.h"
#include "printing/ui/frmPreview.h"
#include "common/ui/frmRicerca.h"
#include "platform/cSettings.h"
#include "platform/ui/cVistaPaginata.h"
#include "rules/bStampaEstratto.h"
#include "startup/bImpostazioniServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

const QString kModulo = QStringLiteral("frmEstrattoConto");

// Doubles each apostrophe so that a text can stand inside a single-quoted report formula: L'Aquila
// becomes L''Aquila. Without it the apostrophe would end the literal early. It works on its own
// copy of the text.
QString raddoppiaApici(QString s)
{
    return s.replace(QLatin1Char('\''), QStringLiteral("''"));
}

} // namespace

// --- The window --------------------------------------------------------------------------

frmEstrattoConto::frmEstrattoConto(QMdiArea* mdi)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Estratto Conto"));
    // The window frees itself when closed, so a pointer kept by a caller is no longer valid after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("HelpContextID", 1015);

    // One index runs through all these arrays and through cercaCodice and lasciaCodice: 0 account,
    // 1 causal, 2 counterpart, 3 cost centre. Changing the order in one place means changing it in
    // all of them.
    const char* nomiCodici[4] = {"txtConto", "txtCausale", "txtContropartita", "txtCentroCosto"};
    const char* nomiEtichette[4] = {"lblConto", "lblCausale", "lblContropartita", "lblCentroCosto"};
    const char* suggerimenti[4] = {"Cerca Conto [F3]", "Cerca Causale [F3]", "Cerca Contropartita [F3]",
                                   "Cerca Centro di Costo [F3]"};
    for (int i = 0; i < 4; ++i) {
        m_codici[i] = new QLineEdit;
        m_codici[i]->setObjectName(QLatin1String(nomiCodici[i]));
        // Leaving the field looks its code up; watched before its wrapper.
        m_codici[i]->installEventFilter(new cUscitaCampo(this, [this, i](QLineEdit*) {
            // A focus change while the window is hidden, as during construction or closing, starts
            // no lookup.
            if (isVisible())
                lasciaCodice(i);
        }));
        // The window itself also watches the field, to catch F3 in eventFilter.
        m_codici[i]->installEventFilter(this);
        m_etichette[i] = new QLabel;
        m_etichette[i]->setObjectName(QLatin1String(nomiEtichette[i]));
        m_etichette[i]->setFrameShape(QFrame::StyledPanel);
        m_etichette[i]->setMinimumWidth(twips(2500));
        static const cLegameCodice::Ricerca ricerche[4] = {validaConto, validaCausale, validaAnagrafe,
                                                           validaCentroCosto};
        m_legami[i] = new cLegameCodice(m_codici[i], m_etichette[i], ricerche[i], this);
        // 42 is shown as 00042, while a number longer than five digits stays whole. A text that is
        // not a number converts to 0 and gives 00000.
        if (i == 2) // the party's number shown on five digits
            m_legami[i]->setFormatoCodice(
                [](const QString& s) { return QStringLiteral("%1").arg(s.toLongLong(), 5, 10, QLatin1Char('0')); });
        cmdSfoglia[i] = new QToolButton;
        cmdSfoglia[i]->setObjectName(QStringLiteral("cmdSfoglia_%1").arg(i));
        cmdSfoglia[i]->setText(QStringLiteral("..."));
        cmdSfoglia[i]->setToolTip(QString::fromUtf8(suggerimenti[i]));
        // The button never takes the focus, so clicking it from a code field does not count as
        // leaving that field and no lookup runs before the search opens.
        cmdSfoglia[i]->setFocusPolicy(Qt::NoFocus);
        connect(cmdSfoglia[i], &QToolButton::clicked, this, [this, i] { cercaCodice(i); });
    }
    // The named members point to the same widgets as the arrays; they are set before anything
    // below uses them by name.
    txtConto = m_codici[0];
    txtCausale = m_codici[1];
    txtContropartita = m_codici[2];
    txtCentroCosto = m_codici[3];
    lblConto = m_etichette[0];
    lblCausale = m_etichette[1];
    lblContropartita = m_etichette[2];
    lblCentroCosto = m_etichette[3];

    auto testo = [](const char* nome) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        return e;
    };
    txtDescrizione = testo("txtDescrizione");
    txtRiferimenti = testo("txtRiferimenti");
    txtCodicePartita = testo("txtCodicePartita");
    m_pannello = new cPannelloEstratto(this, kModulo, false, [this] { estrai(); }, [this] { clearFields(); },
                                       [this] { startReport(); });
    // Copies the panel's widget and model pointers into the window's own fields, so that flxConto,
    // modello and the date boxes can be used directly. It must come before the first use of them
    // below.
    static_cast<cCampiEstratto&>(*this) = *m_pannello;

    auto* filtro = new QGroupBox(QStringLiteral("Parametri di Estrazione"));
    filtro->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(filtro);
    const char* etichette[4] = {"Conto", "Causale", "Contropartita", "Centro di Costo"};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(etichette[i])), i, 0);
        auto* riga = new QHBoxLayout;
        riga->addWidget(m_codici[i]);
        riga->addWidget(cmdSfoglia[i]);
        riga->addWidget(m_etichette[i], 1);
        g->addLayout(riga, i, 1);
    }
    g->addWidget(new QLabel(QStringLiteral("Descrizione")), 0, 2);
    g->addWidget(txtDescrizione, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Riferimenti")), 1, 2);
    g->addWidget(txtRiferimenti, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Codice Partita")), 2, 2);
    g->addWidget(txtCodicePartita, 2, 3);
    g->addLayout(m_pannello->rigaDate(), 4, 0, 1, 4);
    g->addLayout(m_pannello->rigaReport(), 3, 2, 1, 2);

    connect(flxConto, &QTableView::doubleClicked, this, [this] { flxConto_DblClick(); });
    m_pannello->disponi(filtro);

    auto* tasti = new cFiltroTasti(this);
    // A key press does not move the focus, so the field's own leaving handler has not run yet;
    // without this lookup filtro() would still read the key of the previous code.
    tasti->lega(Qt::Key_F5, [this] {
        // The field being left is looked up first, as a click would.
        for (int i = 0; i < 4; ++i)
            if (focusWidget() == m_codici[i])
                lasciaCodice(i);
        estrai();
    });
    tasti->lega(Qt::Key_Escape, [this] {
        // In the main area the window closes with its frame: closing the
        // window alone left an empty "Estratto Conto" frame behind.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });

    // Loading: the grid, the current month, the reports.
    modello->setGrassetto(gUsaGrassetto != 0);
    formattaGriglia();
    m_pannello->impostaMese();
    m_pannello->caricaReport(kAppBackOffice);

    mostraInMdi(this, QSize(twips(12000), twips(7800)), mdi);
}

frmEstrattoConto::~frmEstrattoConto() = default;

// Handed to the panel by startMe rather than called by the constructor. The wrappers have the
// window as parent and go with it.
void frmEstrattoConto::setClassReferences()
{
    auto lega = [this](QLineEdit* e, int tipo) {
        auto* w = new cTextBox(this);
        w->setTextBoxRef(e);
        w->setTypeFormat(tipo);
        // The counterpart's number is a code, not a quantity. A grouped text such as 12.345 would
        // not convert with toLongLong and would count as 0.
        if (tipo == cTextBox::Intero)
            w->setSeparatoreMigliaia(false);
    };
    lega(txtDataInizio, cTextBox::Data);
    lega(txtDataFine, cTextBox::Data);
    lega(txtConto, cTextBox::Testo);
    lega(txtCausale, cTextBox::Testo);
    lega(txtContropartita, cTextBox::Intero);
    lega(txtCentroCosto, cTextBox::Testo);
    lega(txtDescrizione, cTextBox::Testo);
    lega(txtRiferimenti, cTextBox::Testo);
    lega(txtCodicePartita, cTextBox::Testo);
}

void frmEstrattoConto::formattaGriglia()
{
    // The panel sets the columns up first; the index 10 below depends on their order there.
    m_pannello->formattaGriglia();
    // The description takes whatever room the other columns leave.
    allargaColonna(flxConto, 10);
}

// Keys of 0 or less mean no preset. The panel is told whether at least one key was given, and
// receives both set-up steps as callbacks. The keys are captured by value, so the callback does
// not depend on this call still running.
void frmEstrattoConto::startMe(qint32 m_lConto, qint32 m_lRidControPartita)
{
    m_pannello->apri([this] { setClassReferences(); }, m_lConto > 0 || m_lRidControPartita > 0, [=, this] {
        getInfoConto(m_lConto);
        getInfoControPartita(m_lRidControPartita);
    });
}

void frmEstrattoConto::getInfoConto(qint32 lRid)
{
    // The column names passed on must match those in the SELECT, since the code and description
    // are fetched by name.
    mostraCodiceEstratto(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM PianoConti WHERE RID = ?"), lRid,
                         QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), txtConto, lblConto,
                         kModulo + QStringLiteral(".getInfoConto"));
}

void frmEstrattoConto::getInfoControPartita(qint32 lRid)
{
    // Same path as getInfoConto, but the counterpart's visible code is its NUMERO and its label
    // the DENOMINAZIONE.
    mostraCodiceEstratto(QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE RID = ?"), lRid,
                         QStringLiteral("NUMERO"), QStringLiteral("DENOMINAZIONE"), txtContropartita,
                         lblContropartita, kModulo + QStringLiteral(".getInfoControPartita"));
}

// Reads the key from the field's tag, not from its text. An empty or non-numeric tag gives 0, that
// is no key.
qint32 frmEstrattoConto::chiave(const QLineEdit* t) const
{
    return qint32(tag(t).trimmed().toLongLong());
}

FiltroEstratto frmEstrattoConto::filtro() const
{
    FiltroEstratto f;
    // Both the key and the typed code of the account are passed: when the code was not resolved
    // the key is 0 but the text is still there. The other three code fields pass only their key.
    f.lConto = chiave(txtConto);
    f.sCodiceConto = txtConto->text();
    f.lCausale = chiave(txtCausale);
    f.lContropartita = chiave(txtContropartita);
    f.lCentroCosto = chiave(txtCentroCosto);
    f.sDescrizione = txtDescrizione->text();
    f.sRiferimenti = txtRiferimenti->text();
    f.sCodicePartita = txtCodicePartita->text();
    f.bTutti = chkNoDate->isChecked();
    // A text that is not a real date in this format, such as 31/02/2024 or an empty box, gives an
    // invalid QDate; bTutti is passed alongside so that the dates can be ignored.
    f.inizio = QDate::fromString(txtDataInizio->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    f.fine = QDate::fromString(txtDataFine->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    f.importi = ImportiEstratto::DueDecimali;
    return f;
}

void frmEstrattoConto::estrai()
{
    m_pannello->estrai(filtro());
}

// Builds the report formula FILTRI, one line per filter in use. For January 2024 and the account
// Cassa it gives: FILTRI = 'Data inizio: 01/01/2024  -  Data Fine: 31/01/2024' + CHR(13) + 'Conto:
// Cassa' + CHR(13) + ''.
QString frmEstrattoConto::formulaFiltri() const
{
    // Closes the current literal, adds a line break and opens a new literal, so whatever follows
    // is again inside quotes.
    const QString a = QStringLiteral("' + CHR(13) + '");
    QString s;
    if (chkNoDate->isChecked())
        s = QStringLiteral("FILTRI = 'Data inizio: TUTTI  -  Data Fine: TUTTI") + a;
    else
        s = QStringLiteral("FILTRI = 'Data inizio: ") + raddoppiaApici(txtDataInizio->text())
            + QStringLiteral("  -  Data Fine: ") + raddoppiaApici(txtDataFine->text()) + a;
    // The first four show the description from the label, not the code, so a code whose label is
    // empty leaves no line.
    const QList<QPair<QString, QString>> voci = {
        {QStringLiteral("Conto: "), lblConto->text()},
        {QStringLiteral("Causale: "), lblCausale->text()},
        {QStringLiteral("Contropartita: "), lblContropartita->text()},
        {QStringLiteral("Centro di Costo: "), lblCentroCosto->text()},
        {QStringLiteral("Descrizione: "), txtDescrizione->text()},
        {QStringLiteral("Riferimenti: "), txtRiferimenti->text()},
        {QStringLiteral("Codice Partita: "), txtCodicePartita->text()},
    };
    for (const auto& v : voci)
        if (!v.second.isEmpty())
            s += v.first + raddoppiaApici(v.second) + a;
    // The last separator left a literal open; this quote closes it as an empty one.
    return s + u'\'';
}

void frmEstrattoConto::startReport()
{
    try {
        const QString sSource = kModulo + QStringLiteral(".startReport");
        // The rows of the statement shown: none before the first
        // computation or after a clearing, and an empty statement prints.
        std::optional<StampaEstratto> s;
        if (modello->rowCount() == 0)
            s = scriviBufferEstratto(QVector<RigaEstratto>(), sSource);
        else {
            // The model is loaded in full before its rows are counted and copied, otherwise the
            // print could stop at the rows scrolled to so far.
            modello->caricaTutto();
            QVector<RigaEstratto> righe;
            righe.reserve(modello->rowCount());
            for (int r = 0; r < modello->rowCount(); ++r)
                righe << modello->riga(r);
            s = scriviBufferEstratto(righe, sSource);
        }
        // Without a written buffer there is nothing to preview, and no preview window is created.
        if (!s)
            return;
        // Two formulas travel in one string, divided by the SQL separator. The balance is taken as
        // the text on screen, so the print shows the same figure as the window.
        const QString sFormule = formulaFiltri() + ado().getSQLSeparator() + QStringLiteral("SaldoPeriodo = '")
                                 + raddoppiaApici(lblSaldoPeriodo->text()) + u'\'';
        auto* p = new frmPreview;
        // The preview reads the rows again when the user prints from it;
        // they go when it closes.
        const StampaEstratto stampa = *s;
        // The handler holds a copy of the selection and hangs on qApp, not on this window, because
        // the preview can outlive the statement window and its rows must still be deleted.
        connect(p, &QObject::destroyed, qApp, [stampa] { cancellaBufferEstratto(stampa, kModulo + QStringLiteral(".startReport")); });
        p->startReport(cmbReport->currentText(), stampa.selezione(), QStringLiteral("Estratto Conto"), sFormule);
        m_pannello->ricordaReport(kAppBackOffice);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startReport"));
    }
}

// Also given to the panel as its clear action. The panel empties its own part first, then the
// filter fields here.
void frmEstrattoConto::clearFields()
{
    try {
        m_pannello->svuota();
        for (int i = 0; i < 4; ++i) {
            m_codici[i]->clear();
            // The tag must go together with the text: filtro() reads the key from it, so a key
            // left behind would keep filtering with an empty box.
            setTag(m_codici[i], QString());
            m_etichette[i]->clear();
        }
        txtDescrizione->clear();
        txtRiferimenti->clear();
        txtCodicePartita->clear();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

void frmEstrattoConto::flxConto_DblClick()
{
    try {
        const QModelIndex i = flxConto->currentIndex();
        // Covers a double click with no current row or on an empty statement.
        if (!i.isValid() || modello->rowCount() == 0)
            return;
        // The view's row number is used directly as the model's, so both must keep the same order.
        // A row whose key is 0 or less has no entry to open.
        const qint32 lRid = modello->riga(i.row()).lPrimaNota;
        if (lRid > 0) {
            auto* f = new frmPrimaNota;
            f->startMe(lRid);
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("flxConto_DblClick"));
    }
}

// Called both when a code field loses the focus and by F5. Exceptions are reported here, because
// they must not escape into Qt's event handling.
void frmEstrattoConto::lasciaCodice(int i)
{
    try {
        m_legami[i]->esci();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("LostFocus"));
    }
}

void frmEstrattoConto::cercaCodice(int i)
{
    try {
        // The queries follow the field index, and each one selects the RID, which is what the
        // search hands back.
        static const char* const sql[4] = {
            "SELECT RID, CODICE, DESCRIZIONE FROM PianoConti ORDER BY CODICE",
            "SELECT RID, CODICE, Descrizione FROM Causali ORDER BY DESCRIZIONE ",
            "SELECT RID, Numero, Denominazione as `Ragione Sociale`, CFiscale, PIVA as `Partita Iva` FROM Anagrafiche "
            "ORDER BY DENOMINAZIONE",
            "SELECT RID, CODICE, Descrizione FROM CentriCosto ORDER BY DESCRIZIONE "};
        qint32 lRid = 0;
        {
            // The inner block destroys the search window before the fields are filled and the
            // focus is set.
            frmRicerca s(this);
            s.startMe(QString::fromUtf8(sql[i]));
            lRid = s.RID();
        }
        // With no choice made the key is 0 and the field keeps its code, label and tag.
        if (lRid > 0) {
            QString sCodice, sDescrizione;
            // The code goes in empty and the chosen key identifies the record; the function fills
            // in code and description. The key is tested again afterwards, so a record that gives
            // no key changes nothing.
            switch (i) {
            case 0: validaConto(sCodice, sDescrizione, lRid); break;
            case 1: validaCausale(sCodice, sDescrizione, lRid); break;
            case 2: validaAnagrafe(sCodice, sDescrizione, lRid); break;
            default: validaCentroCosto(sCodice, sDescrizione, lRid); break;
            }
            if (lRid > 0) {
                // The same five digits as the format set in the constructor, so a number chosen
                // from the list looks like a typed one: 42 becomes 00042. The two must be changed
                // together.
                if (i == 2)
                    sCodice = QStringLiteral("%1").arg(sCodice.toLongLong(), 5, 10, QLatin1Char('0'));
                m_codici[i]->setText(sCodice);
                m_etichette[i]->setText(sDescrizione);
                // Storing the key here lets an extraction use the choice at once.
                setTag(m_codici[i], QString::number(lRid));
            }
        }
        // The focus returns to the field after a cancelled search too.
        m_codici[i]->setFocus();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

bool frmEstrattoConto::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Only a plain F3 opens the search; with Shift, Ctrl or Alt the key goes on to the field.
        if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier)
            for (int i = 0; i < 4; ++i)
                if (o == m_codici[i]) {
                    cercaCodice(i);
                    // The key stops here, so the field does not handle it as well.
                    return true;
                }
    }
    return QWidget::eventFilter(o, e);
}

// Opens the statement for a given account, counterpart, both or neither (0 or less). The
// constructor already places the window in the main area, then startMe fills it. The returned
// pointer is not the caller's to delete, since the window frees itself on closing.
frmEstrattoConto* apriEstrattoConto(QMdiArea* mdi, qint32 lConto, qint32 lControparte)
{
    auto* f = new frmEstrattoConto(mdi);
    f->startMe(lConto, lControparte);
    return f;
}
