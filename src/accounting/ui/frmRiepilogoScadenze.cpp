/*
 * Shows the instalments that match a filter in a sortable list with their total, and starts the
 * work done on a selected one: editing its date and amount, opening its journal entry, generating
 * a payment entry or printing the summary. The input fields are gathered into one FiltroScadenze,
 * which feeds both the search and the report. The counterpart is held twice, as text in its box
 * and as a key in m_lAnagrafica, and the two must change together. The row commands work on the
 * view's current index, so each refill of the list has to set it again.
 */
#include "frmRiepilogoScadenze.h"
#include "common/ui/cColonnaElastica.h"

#include "accounting/ui/frmModificaScadenza.h"
#include "accounting/ui/frmPrimaNota.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/cFiltroTasti.h"
#include "common/ui/cLegameCodice.h"
#include "common/ui/cOptionButton.h"
#include "common/ui/cTextBox.h"
#include "printing/ui/frmPreview.h"
#include "common/ui/frmRicerca.h"
#include "platform/cMessages.h"

#include <QApplication>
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
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kModulo = QStringLiteral("frmRiepilogoScadenze");

// The one callback shared by all windows. Being a static inside the function, it is built at the
// first call, so it can be installed or read whatever the order in which static objects start up.
// It is returned by reference because impostaAvvioPrimaNota assigns through it.
std::function<void(const AvvioPagamento&)>& avvioPrimaNota()
{
    static std::function<void(const AvvioPagamento&)> f;
    return f;
}

// The hourglass for the length of a block.
struct cClessidra {
    // Override cursors form a stack in Qt, so each set needs exactly one restore. Tying the pair
    // to an object's lifetime keeps it balanced on early returns and exceptions too.
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// --- The list ----------------------------------------------------------------------

cModelloScadenze::cModelloScadenze(QObject* parent) : cModelloTabella<RigaScadenza>({}, parent)
{
    // The columns come from the kColonneScadenze table, so their index here is the same one that
    // RigaScadenza::testo takes. Widths are in twips, 15 to a pixel at 96 dpi: 1500 gives 100. The
    // loop index is captured by value, as the text function runs long after the loop has ended.
    QVector<Colonna> colonne;
    for (int c = 0; c < kNumColonneScadenze; ++c)
        colonne.append({QString::fromUtf8(kColonneScadenze[c].caption), kColonneScadenze[c].larghezza / 15,
                        (kColonneScadenze[c].bDestra ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                        [c](const RigaScadenza& r) { return r.testo(c); }});
    setColonne(std::move(colonne));
    // Answers the roles the columns do not cover. Only the font is supplied, and only in bold
    // mode; the empty QVariant leaves every other role at the view's default.
    setAltroRuolo([this](const RigaScadenza&, int, int ruolo) -> QVariant {
        if (ruolo == Qt::FontRole && m_bGrassetto) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    });
}

// Finds a row by its key rather than its position, since positions change with each sort and
// search. The callers hand the result to selezionaRiga, which takes an index outside the rows as
// no selection.
int cModelloScadenze::rigaDiChiave(const QString& sChiave) const
{
    return trova([&](const RigaScadenza& r) { return r.chiave() == sChiave; });
}

// --- The window ----------------------------------------------------------------------

void frmRiepilogoScadenze::impostaAvvioPrimaNota(std::function<void(const AvvioPagamento&)> f)
{
    // Replaces the callback for every window at once. A window already open shows the change on
    // its button only when its aggiornaComandi runs again, while generaPrimaNota reads the
    // callback at the moment of the click.
    avvioPrimaNota() = std::move(f);
}

// Builds the widgets, links them to their handlers, shows the window and ends with clearFields.
// That call must stay last, because it writes to the fields, the options, the list and the buttons
// created before it.
frmRiepilogoScadenze::frmRiepilogoScadenze(QMdiArea* mdi)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Riepilogo Scadenze"));
    // The window deletes itself when closed, so whoever opened it must not delete it and should
    // not keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);

    // Makes a line edit with its formatting wrapper. The wrapper belongs to the window, while the
    // line edit gets its parent later, from the layout. Integer boxes drop the thousands
    // separator, so entry number 1234 stays "1234" in the text that filtro copies. A caseState of
    // 0 leaves the wrapper's own setting alone.
    auto testo = [this](const char* nome, int tipo, int caseState = 0) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        auto* w = new cTextBox(this);
        w->setTextBoxRef(e);
        w->setTypeFormat(tipo);
        if (tipo == cTextBox::Intero)
            w->setSeparatoreMigliaia(false);
        if (caseState)
            w->setCaseState(caseState);
        return e;
    };
    // The counterpart's leaving check is watched before its wrapper binds it.
    txtContropartita = new QLineEdit;
    txtContropartita->setObjectName(QStringLiteral("txtContropartita"));
    // Focus can also leave the box while the window is hidden, for instance during closing; the
    // visibility test keeps the code check from running then.
    auto* uscita = new cUscitaCampo(this, [this](QLineEdit*) {
        if (isVisible())
            txtContropartita_LostFocus();
    });
    txtContropartita->installEventFilter(uscita);
    // The window watches the box as well, for the F3 key handled in eventFilter.
    txtContropartita->installEventFilter(this);
    (new cTextBox(this))->setTextBoxRef(txtContropartita);

    txtDataDa = testo("txtDataDa", cTextBox::Data);
    txtDataA = testo("txtDataA", cTextBox::Data);
    txtCodicePartita = testo("txtCodicePartita", cTextBox::Testo, 1);
    txtProgPN = testo("txtProgPN", cTextBox::Intero);
    txtDataPN = testo("txtDataPN", cTextBox::Data);

    auto opzione = [this](const char* nome, const char* caption) {
        auto* o = new QRadioButton(QString::fromUtf8(caption));
        o->setObjectName(QLatin1String(nome));
        (new cOptionButton(this))->setOptionButtonRef(o);
        return o;
    };
    optClienti = opzione("optClienti", "Tutti i clienti");
    optFornitori = opzione("optFornitori", "Tutti i fornitori");
    optSpecifica = opzione("optSpecifica", "Specifica");
    // The clicked signal comes from the user's action and not from setChecked. Code that changes
    // an option itself, as clearFields does, must therefore call abilitaContropartita on its own.
    connect(optClienti, &QRadioButton::clicked, this, [this] { abilitaContropartita(false); });
    connect(optFornitori, &QRadioButton::clicked, this, [this] { abilitaContropartita(false); });
    connect(optSpecifica, &QRadioButton::clicked, this, [this] { abilitaContropartita(true); });

    lblContropartita = new QLabel;
    // Ties the code box, the description label and the validaAnagrafe lookup together. Its esci
    // gives the key that txtContropartita_LostFocus stores.
    m_legame = new cLegameCodice(txtContropartita, lblContropartita, validaAnagrafe, this);
    lblContropartita->setObjectName(QStringLiteral("lblContropartita"));
    lblContropartita->setFrameShape(QFrame::StyledPanel);
    lblContropartita->setMinimumWidth(twips(3000));

    for (int i = 0; i < 2; ++i) {
        cmdSfoglia[i] = new QToolButton;
        cmdSfoglia[i]->setObjectName(QStringLiteral("cmdSfoglia_%1").arg(i));
        // Without a focus policy, a click on these buttons leaves the focus where it is, so
        // pressing the lookup does not by itself count as leaving the counterpart box.
        cmdSfoglia[i]->setFocusPolicy(Qt::NoFocus);
    }
    cmdSfoglia[0]->setText(QStringLiteral("..."));
    cmdSfoglia[0]->setToolTip(QStringLiteral("Cerca Contropartita [F3]"));
    cmdSfoglia[1]->setText(QStringLiteral("P.N."));
    cmdSfoglia[1]->setToolTip(QStringLiteral("Visualizza Prima Nota corrispondente"));
    connect(cmdSfoglia[0], &QToolButton::clicked, this, &frmRiepilogoScadenze::cercaContropartita);
    connect(cmdSfoglia[1], &QToolButton::clicked, this, &frmRiepilogoScadenze::getPrimaNota);

    auto* filtro = new QGroupBox(QStringLiteral("Filtro"));
    filtro->setObjectName(QStringLiteral("fraFiltro"));
    auto* g = new QGridLayout(filtro);
    g->addWidget(new QLabel(QStringLiteral("Da Data")), 0, 0);
    g->addWidget(txtDataDa, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("A Data")), 0, 2);
    g->addWidget(txtDataA, 0, 3);
    auto* opzioni = new QHBoxLayout;
    opzioni->addWidget(optClienti);
    opzioni->addWidget(optFornitori);
    opzioni->addWidget(optSpecifica);
    opzioni->addStretch();
    g->addLayout(opzioni, 1, 0, 1, 6);
    g->addWidget(new QLabel(QStringLiteral("Contropartita")), 2, 0);
    auto* riga = new QHBoxLayout;
    riga->addWidget(txtContropartita);
    riga->addWidget(cmdSfoglia[0]);
    riga->addWidget(lblContropartita, 1);
    g->addLayout(riga, 2, 1, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Codice Partita")), 3, 0);
    g->addWidget(txtCodicePartita, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Prima Nota - Nr.")), 3, 2);
    g->addWidget(txtProgPN, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("del")), 3, 4);
    g->addWidget(txtDataPN, 3, 5);

    const char* azioni[] = {"Esegui ricerca", "Nuova ricerca", "Stampa"};
    const char* suggerimenti[] = {"Esegui ricerca [F5]", "Nuova ricerca", "Stampa"};
    auto* bottoni = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        cmdAction[i] = new QPushButton(QString::fromUtf8(azioni[i]));
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction_%1").arg(i));
        cmdAction[i]->setToolTip(QString::fromUtf8(suggerimenti[i]));
        cmdAction[i]->setAutoDefault(false);
        bottoni->addWidget(cmdAction[i]);
    }
    bottoni->addStretch();
    connect(cmdAction[0], &QPushButton::clicked, this, &frmRiepilogoScadenze::eseguiRicerca);
    connect(cmdAction[1], &QPushButton::clicked, this, &frmRiepilogoScadenze::clearFields);
    connect(cmdAction[2], &QPushButton::clicked, this, &frmRiepilogoScadenze::printReport);

    modello = new cModelloScadenze(this);
    modello->setGrassetto(gUsaGrassetto != 0);
    lswElenco = new QTreeView;
    lswElenco->setObjectName(QStringLiteral("lswElenco"));
    lswElenco->setRootIsDecorated(false);
    // Lets the view measure one row and reuse its height for the others, which keeps long lists
    // quick. It holds only while all rows have the same height.
    lswElenco->setUniformRowHeights(true);
    lswElenco->setAllColumnsShowFocus(true);
    lswElenco->setSelectionBehavior(QAbstractItemView::SelectRows);
    lswElenco->setSelectionMode(QAbstractItemView::SingleSelection);
    lswElenco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lswElenco->setModel(modello);
    lswElenco->header()->setSectionsClickable(true);
    lswElenco->header()->setSortIndicatorShown(true);
    lswElenco->header()->setStretchLastSection(false);
    for (int c = 0; c < kNumColonneScadenze; ++c) {
        const int w = kColonneScadenze[c].larghezza;
        lswElenco->setColumnWidth(c, twips(w));
        // A width of 0 in the table marks a column that is kept in the model but not shown; its
        // text can still be read through testo.
        lswElenco->setColumnHidden(c, w == 0);
    }
    // The description takes whatever room the other columns leave.
    allargaColonna(lswElenco, 5);
    // A header click sorts by the shown text, ascending and descending in turn.
    connect(lswElenco->header(), &QHeaderView::sectionClicked, this, [this](int c) {
        QHeaderView* h = lswElenco->header();
        const Qt::SortOrder o = (h->sortIndicatorSection() < 0 || h->sortIndicatorOrder() == Qt::DescendingOrder)
                                    ? Qt::AscendingOrder
                                    : Qt::DescendingOrder;
        // The key of the selected row is taken before sorting, because afterwards the same row
        // number may hold another instalment. It is then used to select the same instalment at its
        // new place.
        const QString sChiave = rigaSelezionata() >= 0 ? modello->righe().at(rigaSelezionata()).chiave() : QString();
        modello->sort(c, o);
        h->setSortIndicator(c, o);
        if (!sChiave.isEmpty())
            selezionaRiga(modello->rigaDiChiave(sChiave));
    });
    // Section -1 means that no column is marked as sorted. The same call is made whenever the list
    // is emptied, since new rows arrive in the order of the search and not in that of an earlier
    // header click.
    lswElenco->header()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(lswElenco, &QTreeView::doubleClicked, this, [this] { lswElenco_DblClick(); });

    cmdCommand = new QPushButton(QStringLiteral("Genera Prima Nota pagamento"));
    cmdCommand->setObjectName(QStringLiteral("cmdCommand"));
    cmdCommand->setToolTip(QStringLiteral("Genera un movimento di Prima Nota dal movimento selezionato"));
    cmdCommand->setAutoDefault(false);
    connect(cmdCommand, &QPushButton::clicked, this, &frmRiepilogoScadenze::generaPrimaNota);

    auto* pctBottom = new QWidget;
    pctBottom->setObjectName(QStringLiteral("pctBottom"));
    auto* basso = new QHBoxLayout(pctBottom);
    basso->setContentsMargins(0, 0, 0, 0);
    basso->addWidget(cmdSfoglia[1]);
    basso->addWidget(new QLabel(QStringLiteral("Visualizza Prima Nota corrispondente")));
    basso->addSpacing(12);
    basso->addWidget(cmdCommand);
    basso->addStretch();
    basso->addWidget(new QLabel(QStringLiteral("Totale scadenze")));
    lblTotale = new QLabel(QStringLiteral("0,00"));
    lblTotale->setObjectName(QStringLiteral("lblTotale"));
    lblTotale->setFrameShape(QFrame::StyledPanel);
    lblTotale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotale->setMinimumWidth(twips(1600));
    basso->addWidget(lblTotale);

    auto* alto = new QHBoxLayout;
    alto->addWidget(filtro, 1);
    alto->addLayout(bottoni);
    auto* v = new QVBoxLayout(this);
    v->addLayout(alto);
    v->addWidget(lswElenco, 1);
    v->addWidget(pctBottom);

    setTabOrder(txtDataDa, txtDataA);
    setTabOrder(txtDataA, optClienti);
    setTabOrder(optClienti, optFornitori);
    setTabOrder(optFornitori, optSpecifica);
    setTabOrder(optSpecifica, txtContropartita);
    setTabOrder(txtContropartita, txtCodicePartita);
    setTabOrder(txtCodicePartita, txtProgPN);
    setTabOrder(txtProgPN, txtDataPN);
    setTabOrder(txtDataPN, lswElenco);

    auto* tasti = new cFiltroTasti(this);
    // A shortcut does not move the focus, so a counterpart code just typed would not yet have its
    // key in m_lAnagrafica; the leaving check is run by hand before the filter is read.
    tasti->lega(Qt::Key_F5, [this] {
        // The box being left is put in form first, as a click would.
        if (auto* w = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            if (w == txtContropartita)
                txtContropartita_LostFocus();
        eseguiRicerca();
    });
    tasti->lega(Qt::Key_Escape, [this] { close(); });

    mostraInMdi(this, QSize(twips(8535), twips(5790)), mdi);
    clearFields();
}

frmRiepilogoScadenze::~frmRiepilogoScadenze() = default;

void frmRiepilogoScadenze::aggiornaComandi()
{
    // The payment command is enabled only while a callback is installed, as it has nothing to call
    // otherwise.
    cmdCommand->setEnabled(bool(avvioPrimaNota()));
}

// Returns the window to its starting state: the period around today, the single-counterpart option
// with nothing chosen, an empty list and a zero total. The constructor uses it as well as the
// "Nuova ricerca" button, so it also sets the initial state of the commands.
void frmRiepilogoScadenze::clearFields()
{
    try {
        txtCodicePartita->clear();
        txtProgPN->clear();
        txtDataPN->clear();
        const QDate oggi = QDate::currentDate();
        txtDataDa->setText(formattaData(inizioPeriodoScadenze(oggi)));
        txtDataA->setText(formattaData(finePeriodoScadenze(oggi)));
        lblTotale->setText(QStringLiteral("0,00"));
        optSpecifica->setChecked(true);
        abilitaContropartita(true);
        modello->imposta({});
        lswElenco->header()->setSortIndicator(-1, Qt::AscendingOrder);
        aggiornaComandi();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

// Empties the box, the key and the label together on every change of option, so that a counterpart
// chosen earlier cannot stay in the filter under "Tutti i clienti" or "Tutti i fornitori".
void frmRiepilogoScadenze::abilitaContropartita(bool bSpecifica)
{
    txtContropartita->clear();
    m_lAnagrafica = -1;
    lblContropartita->clear();
    txtContropartita->setEnabled(bSpecifica);
    cmdSfoglia[0]->setEnabled(bSpecifica);
    // The focus is set after the box has been enabled, since a disabled widget cannot take it.
    // When the box is disabled, the focus goes to the next usable field.
    if (bSpecifica)
        txtContropartita->setFocus();
    else
        txtCodicePartita->setFocus();
}

// Fills the filter for a caller and searches at once. With lProg above 0, say 45, the entry number
// box gets "45", the entry date gets sData and both period dates are emptied, so that the current
// period set by clearFields does not narrow the search. With lProg at 0 or below, the period stays
// and the entry boxes are left as they are.
void frmRiepilogoScadenze::startMe(qint32 m_lIDAnagrafica, qint32 lProg, const QString& sData)
{
    try {
        getInfoControPartita(m_lIDAnagrafica);
        if (lProg > 0) {
            txtProgPN->setText(QString::number(lProg));
            txtDataPN->setText(sData);
            txtDataDa->clear();
            txtDataA->clear();
        }
        eseguiRicerca();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startMe"));
    }
}

// Loads a counterpart by key into the box, the key and the label. When no record has that key, all
// three keep what they held, which is nothing in a window just opened.
void frmRiepilogoScadenze::getInfoControPartita(qint32 lRid)
{
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE RID = ?"), {lRid},
        kModulo + QStringLiteral(".getInfoControPartita"));
    if (rs && !rs->isEOF()) {
        txtContropartita->setText(rs->text(QStringLiteral("NUMERO")));
        m_lAnagrafica = qint32(rs->integer(QStringLiteral("RID")));
        lblContropartita->setText(rs->text(QStringLiteral("DENOMINAZIONE")));
    }
    chiudiRecordset(rs);
    ado().disconnect();
}

// Takes a snapshot of the fields as they are now, with dates and numbers still as text.
// "Specifica" is the fallback when neither of the other two options is checked. Search and print
// each take their own snapshot, so a field changed after a search reaches the report without a new
// search.
FiltroScadenze frmRiepilogoScadenze::filtro() const
{
    FiltroScadenze f;
    f.sDataDa = txtDataDa->text();
    f.sDataA = txtDataA->text();
    f.tipo = optClienti->isChecked()     ? TipoContropartita::Clienti
             : optFornitori->isChecked() ? TipoContropartita::Fornitori
                                         : TipoContropartita::Specifica;
    f.lAnagrafica = m_lAnagrafica;
    f.sContropartita = lblContropartita->text();
    f.sCodicePartita = txtCodicePartita->text();
    f.sProgPN = txtProgPN->text();
    f.sDataPN = txtDataPN->text();
    return f;
}

void frmRiepilogoScadenze::eseguiRicerca()
{
    try {
        const FiltroScadenze f = filtro();
        // Refused before anything is touched, so the previous list and total stay on screen. The
        // hourglass starts only after this point and does not cover the message.
        if (mancaContropartita(f)) {
            msgInformazione(QStringLiteral("Per il criterio di filtro specificato, ") + QStringLiteral("\n")
                            + QStringLiteral(" bisogna scegliere un tipo di contropartita"));
            return;
        }
        cClessidra clessidra;
        // Repainting is held back while the list is emptied and refilled. It has to be turned on
        // again on both ways out, at the end of the block and in the handler, or the list would
        // stay frozen.
        lswElenco->setUpdatesEnabled(false);
        // The old rows go before the query runs, so a search that fails cannot leave them looking
        // like its result.
        modello->imposta({});
        lswElenco->header()->setSortIndicator(-1, Qt::AscendingOrder);
        auto righe = cercaScadenze(f);
        // The total must be computed before the rows are moved into the model, as the move leaves
        // them unusable here. A search that returns no value gives an empty list and a total of
        // zero.
        const Currency totale = righe ? totaleScadenze(*righe) : Currency();
        if (righe)
            modello->imposta(std::move(*righe));
        lblTotale->setText(formattaImporto(QVariant::fromValue(totale), 2));
        lswElenco->setUpdatesEnabled(true);
        // Selecting the first row gives the row commands something to work on right after a
        // search.
        if (modello->rowCount() > 0)
            selezionaRiga(0);
    } catch (...) {
        lswElenco->setUpdatesEnabled(true);
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
    }
}

// Reads the current index, not the selection, and returns -1 when there is none. This is why
// selezionaRiga always sets or clears both.
int frmRiepilogoScadenze::rigaSelezionata() const
{
    const QModelIndex i = lswElenco->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void frmRiepilogoScadenze::selezionaRiga(int r)
{
    // An index outside the rows, such as 3 in a list of 3, clears the selection and the current
    // index alike. Clearing only the selection would leave rigaSelezionata returning the old row.
    if (r < 0 || r >= modello->rowCount()) {
        lswElenco->clearSelection();
        lswElenco->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex i = modello->index(r, 0);
    lswElenco->setCurrentIndex(i);
    lswElenco->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lswElenco->scrollTo(i);
}

// The list only decides whether there is something to print; the report's selection and its
// descriptive text come from stampaScadenze, built on the current fields. The same message is
// shown when that call gives no result.
void frmRiepilogoScadenze::printReport()
{
    try {
        if (modello->rowCount() == 0) {
            msgInformazione(QStringLiteral("Nessun elemento da stampare"));
            return;
        }
        const auto s = stampaScadenze(filtro());
        if (!s) {
            msgInformazione(QStringLiteral("Nessun elemento da stampare"));
            return;
        }
        auto* p = new frmPreview;
        p->startReport(QStringLiteral("RiepilogoScadenze.rpt"), s->sSelezione,
                       QStringLiteral("Stampa Riepilogo Scadenze"), s->sInfo);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printReport"));
    }
}

void frmRiepilogoScadenze::lswElenco_DblClick()
{
    try {
        const int r = rigaSelezionata();
        if (modello->rowCount() == 0 || r < 0)
            return;
        // A copy, not a reference: eseguiRicerca replaces the model's rows further down, and the
        // key is still needed after that.
        const RigaScadenza riga = modello->righe().at(r);
        frmModificaScadenza* d = frmModificaScadenza::instance();
        d->startMe(riga.testo(0) + QStringLiteral(" - ") + riga.testo(1),
                   riga.testo(2) + QStringLiteral(" del ") + riga.testo(4), riga.testo(6), riga.testo(9),
                   riga.testo(10));
        // The dialog is a shared instance, so its answer and both texts are copied out before
        // scarica is called.
        const bool bCancel = d->bCancel;
        const QString sData = d->txtDataRata->text();
        const QString sImporto = d->txtImportoRata->text();
        d->scarica();
        if (bCancel)
            return;
        cClessidra clessidra;
        // When the update is not made, the list is left as it is and no new search runs.
        if (!aggiornaScadenza(riga.lScadenza, sData, sImporto))
            return;
        eseguiRicerca();
        // The search has just selected the first row; this moves the selection back to the edited
        // instalment, looked up by the key from the copy.
        selezionaRiga(modello->rigaDiChiave(riga.chiave()));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("lswElenco_DblClick"));
    }
}

// Opens the entry of the selected instalment in a new window each time. frmPrimaNota loads an
// entry only for a key above 0 and otherwise starts a new one.
void frmRiepilogoScadenze::getPrimaNota()
{
    try {
        const int r = rigaSelezionata();
        if (modello->rowCount() == 0 || r < 0)
            return;
        auto* f = new frmPrimaNota;
        f->startMe(modello->righe().at(r).lPrimaNota);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getPrimaNota"));
    }
}

void frmRiepilogoScadenze::generaPrimaNota()
{
    try {
        const int r = rigaSelezionata();
        // The callback is tested here too, because the button's state dates from the last
        // aggiornaComandi and calling an empty std::function throws.
        if (modello->rowCount() == 0 || r < 0 || !avvioPrimaNota())
            return;
        frmRicerca s(this);
        // Only causals with GENERAPN other than 0 are offered. Leaving the picker without a choice
        // gives a key of 0 or below and ends the command with nothing generated.
        s.startMe(QStringLiteral("SELECT RID, CODICE, Descrizione FROM Causali WHERE GENERAPN <> 0 ORDER BY DESCRIZIONE"),
                  0, false, false, 2, QStringLiteral("Selezionare una Causale Contabile"));
        const qint32 lCausale = s.RID();
        if (lCausale <= 0)
            return;
        avvioPrimaNota()(avvioPagamento(modello->righe().at(r), lCausale));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("generaPrimaNota"));
    }
}

// Reached from the lookup button and from F3. Errors are reported under the name cmdSfoglia_Click,
// which is the one to look for in a message.
void frmRiepilogoScadenze::cercaContropartita()
{
    try {
        if (!txtContropartita->isEnabled())
            return;
        // The picker lives in its own block, so it is destroyed before the focus returns to the
        // box; only the chosen key outlives it.
        qint32 lRid = 0;
        {
            // "&Nuovo" is hidden: the summary creates no counterparts.
            frmRicerca s(this);
            s.startMe(QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE, CFISCALE, CITTA FROM Anagrafiche ORDER BY "
                                     "DENOMINAZIONE "),
                      0, false, false, 2);
            lRid = s.RID();
        }
        txtContropartita->setFocus();
        if (lRid > 0) {
            QString sCodice, sDescrizione;
            // Turns the key into its code and description. The key is tested again after the call,
            // so the box, m_lAnagrafica and the label are changed together or not at all.
            validaAnagrafe(sCodice, sDescrizione, lRid);
            if (lRid > 0) {
                txtContropartita->setText(sCodice);
                m_lAnagrafica = lRid;
                lblContropartita->setText(sDescrizione);
            }
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

// Stores the key that belongs to the code in the box. It must run before filtro is read, since the
// filter takes the key from m_lAnagrafica and not from the typed text.
void frmRiepilogoScadenze::txtContropartita_LostFocus()
{
    try {
        m_lAnagrafica = m_legame->esci();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("txtContropartita_LostFocus"));
    }
}

bool frmRiepilogoScadenze::eventFilter(QObject* o, QEvent* e)
{
    // Only a plain F3 opens the lookup; with Shift, Ctrl or Alt it does nothing here. The event
    // goes on to the box afterwards in either case.
    if (o == txtContropartita && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier)
            cercaContropartita(); // not consumed
    }
    return QWidget::eventFilter(o, e);
}

frmRiepilogoScadenze* apriRiepilogoScadenze(QMdiArea* mdi)
{
    // The constructor already shows the window, so the caller has nothing more to call. The
    // pointer is valid only until the window is closed.
    return new frmRiepilogoScadenze(mdi);
}
