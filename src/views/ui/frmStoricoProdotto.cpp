/*
 * Shows the movement history of one product as a table with a column for each warehouse, closed by
 * total rows, and offers a repair when the stored stock disagrees with the history. Choosing or
 * leaving the product only empties the list; a search fills it. Each search first rebuilds the
 * columns from the current warehouses, then reads the history against that same warehouse list.
 * The cell texts and the red marking read m_storico at the moment a cell is drawn, so the columns,
 * the rows and m_storico have to be replaced together and in that order.
 */
#include "frmStoricoProdotto.h"

#include "bElencoFiltri.h"
#include "cCampoRicerca.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cTextBox.h"
#include "documents/ui/frmMovimento.h"
#include "platform/cMessages.h"
#include "rules/bRicalcolo.h"
#include "views/bFiltri.h"

#include <QCheckBox>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFrame>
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
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kModulo = QStringLiteral("frmStoricoProdotto");
// The LEFT JOIN keeps products without a category in the search dialog.
const QString kSqlProdotti = QStringLiteral(
    "SELECT P.RID, P.CODICE, P.DESCRIZIONE AS PRODOTTO, C.DESCRIZIONE AS CATEGORIA "
    "FROM Prodotti P LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID ORDER BY P.DESCRIZIONE");

// Holds the replaceable opener in a function-local static, built on first use. An empty function
// means that the default opener applies.
frmStoricoProdotto::ApriDocumento& apriDocumentoCorrente()
{
    static frmStoricoProdotto::ApriDocumento f;
    return f;
}

// Adapts the argument order: the hook takes the MDI area first, apriDocumento takes it last.
void apriDocumentoPredefinito(QMdiArea* mdi, qint32 lMovimento, qint32 lRiga)
{
    apriDocumento(lMovimento, lRiga, mdi);
}

QString importo(Currency c, int n)
{
    return formattaImportoElenco(QVariant::fromValue(c), n);
}

} // namespace

// Hands back the opener in force until now, so a caller can restore it later. Passing an empty
// function brings the default back.
frmStoricoProdotto::ApriDocumento frmStoricoProdotto::setApriDocumento(ApriDocumento f)
{
    return std::exchange(apriDocumentoCorrente(), std::move(f));
}

// The steps depend on each other: clearFields uses the lookup field and the model made by
// costruisci, and gives the table its first columns.
frmStoricoProdotto::frmStoricoProdotto(QMdiArea* mdi) : m_mdi(mdi)
{
    // The window deletes itself when closed, so a pointer kept by a caller does not outlive the
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twips(8880), twips(7350));
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Storico Prodotto"));
    QFont carattere = font();
    carattere.setPointSize(8);
    setFont(carattere);
    costruisci();
    setClassReferences();
    clearFields();
    legaStatoLike(this, chkLike, QStringLiteral("ChkLike_StoricoProdotto"));
    // Esc closes, F4 flips the like box, at window level.
    legaTastiElenco(this, {}, chkLike);
}

frmStoricoProdotto::~frmStoricoProdotto() = default;

void frmStoricoProdotto::costruisci()
{
    fraMain = new QGroupBox(QStringLiteral("Filtro"), this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    fraMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    txtProdotto = new QLineEdit(fraMain);
    txtProdotto->setObjectName(QStringLiteral("txtProdotto"));
    txtProdotto->setMaxLength(50);
    txtProdotto->setFixedWidth(twips(2000));
    // Watched before the lookup field's own handler is installed, so that
    // this window sees the leaving after the field has looked the code up.
    txtProdotto->installEventFilter(this);
    cmdSfoglia3 = cCampoRicerca::creaSfoglia(fraMain, 3);
    lblProdotto = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblProdotto"));
    chkLike = creaChkLike(fraMain);
    cmdAction = creaPulsantiAzione(fraMain, {pulsanteCerca(0), pulsanteNuovaRicerca(1), pulsanteEsporta(3)},
                                   [this](int i) { cmdAction_Click(i); });

    auto* g = new QGridLayout(fraMain);
    g->setContentsMargins(twips(90), twips(60), twips(90), twips(90));
    g->setHorizontalSpacing(4);
    auto* etichetta = new QLabel(QStringLiteral("Prodotto"), fraMain);
    etichetta->setBuddy(txtProdotto);
    g->addWidget(etichetta, 0, 0);
    g->addWidget(cmdSfoglia3, 0, 1);
    g->addWidget(txtProdotto, 0, 2);
    g->addWidget(chkLike, 0, 3);
    g->addWidget(lblProdotto, 0, 4);
    g->setColumnStretch(4, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    // The button numbers are positions in cmdAction and also the cases of cmdAction_Click. Number
    // 2 has no button here, so the indexes are named instead of counted.
    for (int i : {0, 1, 3})
        pulsanti->addWidget(cmdAction[i]);
    g->addLayout(pulsanti, 1, 0, 1, 5);

    // The model starts without columns; formattaLista supplies them once the warehouses are known.
    modello = new cModelloStorico({}, this);
    // The stored figures that differ from the history, in red.
    modello->setAltroRuolo([this](const RigaStorico& r, int colonna, int ruolo) -> QVariant {
        // Only the text colour of the stored stock row is decided here; an empty value means no
        // colour of its own.
        if (ruolo != Qt::ForegroundRole || r.tipo != RigaStorico::TotaleGiacenza)
            return {};
        // Seven fixed columns come before the warehouses, so column 9 is warehouse 2, counting
        // from 0. Column 5 holds the overall total and has its own flag. An index outside rossi,
        // such as -7 for column 0, reads as false.
        const int i = colonna - 7;
        const bool rosso = colonna == 5 ? m_storico.rossoTotale : m_storico.rossi.value(i, false);
        return rosso ? QVariant(QColor(255, 0, 0)) : QVariant();
    });
    lswElenco = creaElenco(this);
    // The header's sort, bound once; the list keeps its sort through new
    // columns and new searches.
    impostaColonne(lswElenco, modello);
    // Copies the sort from the model after a header click. formattaLista replaces the columns, and
    // ordinaComePrima needs these two values to sort them again.
    connect(lswElenco->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
        m_iColonnaOrdine = modello->colonnaOrdinamento();
        m_ordine = modello->ordineCorrente();
    });
    connect(lswElenco, &QTableView::doubleClicked, this, [this] { lswElenco_DblClick(); });

    pctIncongruenze = new QFrame(this);
    pctIncongruenze->setObjectName(QStringLiteral("pctIncongruenze"));
    pctIncongruenze->setFrameShape(QFrame::StyledPanel);
    lblInfo = new QLabel(QStringLiteral("Sono state rilevate incongruenze con la giacenza del prodotto"),
                         pctIncongruenze);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    cmdRipara = new QPushButton(QStringLiteral("Ripara"), pctIncongruenze);
    cmdRipara->setObjectName(QStringLiteral("cmdRipara"));
    connect(cmdRipara, &QPushButton::clicked, this, [this] { riparaIncongruenze(); });
    auto* pannello = new QHBoxLayout(pctIncongruenze);
    pannello->addWidget(lblInfo, 1);
    pannello->addWidget(cmdRipara);
    pctIncongruenze->hide();

    // The frame across the top, the list below it as wide as the window
    // less the borders, the panel under the list when it shows.
    auto* corpo = new QVBoxLayout(this);
    corpo->setContentsMargins(twips(120), twips(60), twips(120), twips(120));
    corpo->addWidget(fraMain);
    corpo->addWidget(lswElenco, 1);
    corpo->addWidget(pctIncongruenze);

    campoProdotto = new cCampoRicerca(
        txtProdotto, cmdSfoglia3, lblProdotto,
        [this](QString& sCodice, QString& sDescrizione, qint32& lRid) {
            // Marks that a lookup took place. The button and F3 handlers take the mark and clear
            // it, so the list stays as it is when the dialog ends without a lookup.
            m_bScelto = true;
            // A key chosen in the search dialog is looked up by key; a code
            // typed, by code, barcode or extra code.
            if (sCodice.isEmpty() && lRid > 0)
                validaProdotto(sCodice, sDescrizione, lRid);
            else
                cCampoRicerca::ricercaProdotto(chkLike)(sCodice, sDescrizione, lRid);
        },
        kSqlProdotti, false, kModulo, this);
    // After the field's own handler: the dialog has closed.
    connect(cmdSfoglia3, &QToolButton::clicked, this, [this] {
        setFocusSafe(txtProdotto);
        if (std::exchange(m_bScelto, false))
            prodottoCambiato();
    });

    // Each widget is chained to the one before it, so a control added to the window belongs in
    // this list at its place in the tab order.
    QList<QWidget*> ordine{txtProdotto, chkLike, cmdAction[0], cmdAction[1], cmdAction[3], lswElenco, cmdRipara};
    for (int i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine.at(i - 1), ordine.at(i));
}

void frmStoricoProdotto::setClassReferences()
{
    m_testo = new cTextBox(this);
    m_testo->setTextBoxRef(txtProdotto);
    // After the wrapper, so that it sees the key first.
    scartaPrefissoScanner(txtProdotto);
}

// Watches the product field without consuming anything: after its own work each event goes on to
// the base class.
bool frmStoricoProdotto::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtProdotto) {
        // F3 has opened the search dialog and it has closed again.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3
            && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            // The focus returns to the field before the mark is taken, the same order as in the
            // button's click handler.
            setFocusSafe(txtProdotto);
            if (std::exchange(m_bScelto, false))
                prodottoCambiato();
        } else if (event->type() == QEvent::FocusOut && !focusEsterno(event) && !focusDaPopup(event)) {
            // Left: the field has looked the code up (or emptied its key).
            m_bScelto = false;
            // Runs on each such leaving, even when the code is unchanged, so rows from an earlier
            // search are emptied then too.
            prodottoCambiato();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The rows belong to the product searched before, so they are dropped without starting a new
// search. The panel goes with them because riparaIncongruenze works on the key now in the field,
// not on the product last searched.
void frmStoricoProdotto::prodottoCambiato()
{
    formattaLista();
    pctIncongruenze->hide();
}

// Inside an MDI area the parent is the subwindow, which has to be shown as well; elsewhere the
// cast gives null and the window shows alone. The focus comes last, when the field is visible.
void frmStoricoProdotto::startMe()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->show();
    show();
    setFocusSafe(txtProdotto);
}

// A position outside the current columns gives an empty key.
QString frmStoricoProdotto::chiaveColonna(int colonna) const
{
    return m_chiaviColonne.value(colonna);
}

// An unknown key gives 0, which is also the position of "A", so the result alone does not tell
// whether the key exists.
int frmStoricoProdotto::getSubitemsByColumnsKey(const QString& sChiave) const
{
    const int i = int(m_chiaviColonne.indexOf(sChiave));
    return i < 0 ? 0 : i;
}

// Builds the columns in the same order as the keys in formattaLista; a column added, moved or
// removed here needs the same change there. The number of decimals is copied now, so a changed
// setting shows after the next rebuild.
QVector<ColonnaTabella<RigaStorico>> frmStoricoProdotto::colonne() const
{
    using R = RigaStorico;
    const Qt::Alignment sx = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment dx = Qt::AlignRight | Qt::AlignVCenter;
    const int n = gDecimaliDopo;
    // Cells that use this test are blank on the total rows. On a movement, progressive 7 is shown
    // as 00007.
    const auto riga = [](const R& r) { return r.tipo == R::Movimento; };
    QVector<ColonnaTabella<R>> c{
        {QStringLiteral("Prog."), twips(700), sx,
         [=](const R& r) { return riga(r) ? QStringLiteral("%1").arg(r.lProgressivo, 5, 10, QLatin1Char('0')) : QString(); }},
        {QStringLiteral("Data"), twips(1200), sx,
         [=](const R& r) { return riga(r) ? formattaData(r.data) : QString(); }},
        {QStringLiteral("Data/Ora Oper."), twips(2000), sx,
         [=](const R& r) { return riga(r) ? formattaDataOra(r.momento()) : QString(); }},
        {QStringLiteral("Tipo Doc."), twips(1400), sx, [](const R& r) { return r.tipoDocumento; }},
        {QStringLiteral("Tipo Operaz."), twips(1400), sx, [](const R& r) { return r.operazione; }},
        {QStringLiteral("Cod."), twips(700), sx,
         [this, n](const R& r) {
             // This column has two uses: the counterparty number on movements and the overall
             // quantity on total rows. Number 42 is shown as 0042; number 0 appears as 0000 only
             // if there is a counterparty text, otherwise the cell is blank.
             switch (r.tipo) {
             case R::Movimento:
                 return r.lNumeroContropartita > 0 || !r.contropartita.isEmpty()
                     ? QStringLiteral("%1").arg(r.lNumeroContropartita, 4, 10, QLatin1Char('0'))
                     : QString();
             case R::TotaleStorico:
                 return testoQuantitaStorico(m_storico.totale(), n);
             case R::TotaleGiacenza:
                 return testoQuantitaStorico(m_storico.giacenzaTotale, n);
             default:
                 return QString();
             }
         }},
        {QStringLiteral("Contropartita"), twips(1900), sx, [](const R& r) { return r.contropartita; }},
    };
    for (int i = 0; i < m_storico.magazzini.size(); ++i) {
        // The warehouse position is captured by value, so each column keeps its own number after
        // the loop has moved on.
        c.append({m_storico.magazzini.at(i).descrizione, twips(1000), dx, [this, i, n](const R& r) {
                      switch (r.tipo) {
                      case R::Movimento:
                          // A transfer of 5 from warehouse 0 to warehouse 2 shows -5 in column 7
                          // and 5 in column 9. The destination is tested first, so if both are the
                          // same warehouse only the positive quantity appears.
                          if (r.colDestinazione == i)
                              return testoQuantitaStorico(daUnita(r.unita), n);
                          if (r.colOrigine == i)
                              return testoQuantitaStorico(-daUnita(r.unita), n);
                          return QString();
                      case R::TotaleStorico:
                          return testoQuantitaStorico(m_storico.quantitaStorico(i), n);
                      case R::TotaleGiacenza:
                          return testoQuantitaStorico(m_storico.giacenze.value(i), n);
                      default:
                          return QString();
                      }
                  }});
    }
    c.append({QStringLiteral("Prezzo"), twips(900), dx,
              [=](const R& r) { return riga(r) ? importo(r.prezzo, n) : QString(); }});
    // The VAT value has two decimals whatever the setting used for the prices.
    c.append({QStringLiteral("I.V.A."), twips(700), dx,
              [=](const R& r) { return riga(r) ? testoQuantitaStorico(r.valoreIva, 2) : QString(); }});
    c.append({QStringLiteral("Tot. Riga"), twips(900), dx,
              [=](const R& r) { return riga(r) ? importo(r.totaleRiga, n) : QString(); }});
    return c;
}

// Empties the list and rebuilds its columns, leaving m_storico with the warehouses and no history.
// The list is hidden meanwhile, and both the normal and the failing path show it again.
void frmStoricoProdotto::formattaLista()
{
    try {
        cClessidraElenco clessidra;
        lswElenco->hide();
        // The warehouses read afresh: one added meanwhile gets its column.
        QVector<MagazzinoStorico> magazzini;
        leggiMagazziniStorico(magazzini, kModulo + QStringLiteral(".formattaLista"));
        m_storico = StoricoProdotto();
        // Has to be set before colonne() is called, which makes its warehouse columns from this
        // list.
        m_storico.magazzini = magazzini;
        // One key for each column, in the order of colonne(). With warehouses whose rid is 1 and
        // 4, E_1 is at 7, E_4 at 8 and P at 9.
        m_chiaviColonne = QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B1"),
                                      QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"),
                                      QStringLiteral("F")};
        for (const MagazzinoStorico& m : magazzini)
            m_chiaviColonne << QStringLiteral("E_%1").arg(m.rid);
        m_chiaviColonne << QStringLiteral("P") << QStringLiteral("Q") << QStringLiteral("Tr");
        // The old rows go before the columns change, so they are not drawn with functions made for
        // the new warehouse list.
        modello->svuota();
        modello->setColonne(colonne());
        for (int c = 0; c < modello->columnCount(); ++c) {
            const int l = modello->larghezzaColonna(c);
            // Set for visible columns too, since a position hidden by an earlier layout would
            // otherwise stay hidden.
            lswElenco->setColumnHidden(c, l <= 0);
            if (l > 0)
                lswElenco->setColumnWidth(c, l);
        }
        ordinaComePrima();
        lswElenco->show();
    } catch (...) {
        lswElenco->show();
        segnalaEccezione(kModulo, QStringLiteral("formattaLista"));
    }
}

// Applies the remembered sort to the current columns and rows. The column is remembered by
// position, not by key.
void frmStoricoProdotto::ordinaComePrima()
{
    QHeaderView* h = lswElenco->horizontalHeader();
    // True before the first header click, and when fewer warehouses leave the position beyond the
    // last column. The arrow is then removed, but the remembered values are kept for a later,
    // wider layout.
    if (m_iColonnaOrdine < 0 || m_iColonnaOrdine >= modello->columnCount()) {
        h->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    modello->sort(m_iColonnaOrdine, m_ordine);
    h->setSortIndicator(m_iColonnaOrdine, m_ordine);
}

// Empties the lookup field with its key, then the list and the panel, back to the state of a newly
// opened window.
void frmStoricoProdotto::clearFields()
{
    try {
        campoProdotto->svuota();
        formattaLista();
        pctIncongruenze->hide();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

void frmStoricoProdotto::eseguiRicerca()
{
    try {
        // The key comes from the field's tag, not from its text, so a code counts only once the
        // lookup has resolved it.
        const qint32 lProdotto = chiaveFiltro(tag(txtProdotto));
        if (lProdotto <= 0) {
            MsgBox(QStringLiteral("E? necessario selezionare un Prodotto!"), MsgButtons::Ok, MsgIcon::Exclamation);
            return;
        }
        cClessidraElenco clessidra;
        // Cleared before reading, so a search that fails leaves no repair offer from the previous
        // one.
        pctIncongruenze->hide();
        m_bIncongruenze = false;
        // Has to come before the read below, which takes the warehouse list that this call has
        // just put in m_storico.
        formattaLista();
        // Hidden a second time because formattaLista has shown the list again.
        lswElenco->hide();
        StoricoProdotto s = leggiStoricoProdotto(lProdotto, m_storico.magazzini, gDecimaliDopo,
                                                 kModulo + QStringLiteral(".eseguiRicerca"));
        // The rows are taken out before the rest moves to m_storico: the model holds the rows,
        // m_storico the totals and red flags. m_storico is replaced before the rows reach the
        // model, because the total rows take their figures from it.
        QVector<RigaStorico> righe = std::move(s.righe);
        m_storico = std::move(s);
        m_bIncongruenze = m_storico.incongruenze();
        modello->imposta(std::move(righe));
        // The sort done in formattaLista worked on an empty list, so the new rows need it again.
        ordinaComePrima();
        pctIncongruenze->setVisible(m_bIncongruenze);
        lswElenco->show();
    } catch (...) {
        lswElenco->show();
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
    }
}

// Repairs the stored stock after a confirmation. Without a valid key, or when the repair reports
// failure, it ends with no message and leaves the list unchanged.
void frmStoricoProdotto::riparaIncongruenze()
{
    if (MsgBox(QStringLiteral("Riparare le incongruenze sulla Giacenza del prodotto selezionato?"), MsgButtons::YesNo,
               MsgIcon::Question)
        != MsgResult::Yes)
        return;
    bool bFatto = false;
    {
        // The inner block ends the wait cursor before the closing message appears.
        cClessidraElenco clessidra;
        const qint32 lProdotto = chiaveFiltro(tag(txtProdotto));
        bFatto = lProdotto > 0
            && riparaStoricoProdotto(lProdotto, gDecimaliDopo, kModulo + QStringLiteral(".riparaIncongruenze"));
    }
    if (!bFatto)
        return;
    MsgBox(QStringLiteral("Incongruenza riparata"), MsgButtons::Ok, MsgIcon::Information);
    // Reads everything again, so the red figures and the panel follow from the stock as now
    // stored.
    eseguiRicerca();
}

// An index without a case does nothing. Exceptions are reported here instead of passing on into
// Qt's event delivery.
void frmStoricoProdotto::cmdAction_Click(int index)
{
    try {
        switch (index) {
        case 0:
            eseguiRicerca();
            break;
        case 1:
            clearFields();
            break;
        case 3:
            esportaListView(lswElenco, QStringLiteral("File CSV standard (*.csv)|*.csv"));
            break;
        default:
            break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdAction_Click"));
    }
}

void frmStoricoProdotto::lswElenco_DblClick()
{
    try {
        const int r = rigaCorrente(lswElenco);
        // There may be no current row, for example on an empty list.
        if (r < 0 || !modello->valida(r))
            return;
        const RigaStorico& riga = modello->riga(r);
        // Total rows have no document to open.
        if (riga.tipo != RigaStorico::Movimento)
            return;
        // The conditional yields a temporary copy, which the const reference keeps alive to the
        // end of the block. Replacing the hook while the opener runs therefore does not affect
        // this call.
        const ApriDocumento& apri =
            apriDocumentoCorrente() ? apriDocumentoCorrente() : ApriDocumento(&apriDocumentoPredefinito);
        apri(m_mdi, riga.lMovimento, riga.lRiga);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("lswElenco_DblClick"));
    }
}

// Opens a new window at each call. It is placed in the MDI area before startMe, which looks for
// the subwindow among its parents. The returned pointer gives no ownership, as the window deletes
// itself on closing.
frmStoricoProdotto* apriStoricoProdotto(QMdiArea* mdi)
{
    auto* f = new frmStoricoProdotto(mdi);
    mostraInMdi(f, QSize(twips(8880), twips(7350)), mdi);
    int lOffset = -1;
    CenterForm(f, lOffset);
    f->startMe();
    return f;
}
