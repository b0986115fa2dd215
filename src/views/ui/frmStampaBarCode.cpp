/*
 * Collects products in a print list and turns that list into a sheet of barcode labels. A search
 * fills the left list from filtri(); the add buttons, or a stored list read by getLista(), fill
 * the right one, where the quantity can be typed over. printBarcodes() hands the right list to
 * preparaEtichette(), which leaves a print file, and the preview reads that file through its
 * connection string. After construction startMe() has to be called, since it attaches the box
 * wrappers, empties the lists and shows the window. The captions under the lists are recomputed
 * from the two models by checkTickets() after adding and removing.
 */
#include "frmStampaBarCode.h"

#include "bElencoFiltri.h"
#include "cCampoRicerca.h"
#include "common/bFormattazione.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bValida.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cTextBox.h"
#include "platform/cMessages.h"
#include "printing/bStampaDocumento.h"
#include "printing/ui/frmPreview.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Object name of the window and module name in the error reports; with a method name appended it
// also labels the database reads.
const QString kModulo = QStringLiteral("frmStampaBarCode");

// Holds the replacement for the print opener. It is an empty function until setApriStampa() stores
// one, and printBarcodes() takes empty to mean the default below.
frmStampaBarCode::ApriStampa& apriStampaCorrente()
{
    static frmStampaBarCode::ApriStampa f;
    return f;
}

// Default print opener. sConnect tells the report where its data is, while sFile is the path of
// the same data, needed here to remove it afterwards. The lambda captures sFile by value because
// the parameter is gone long before the preview is destroyed.
void apriStampaPredefinita(QMdiArea* mdi, const QString& sReport, const QString& sCaption, const QString& sFormule,
                           const QString& sConnect, const QString& sFile)
{
    auto* f = new frmPreview(mdi);
    // The preview reads the print database again whenever the user prints
    // or exports from it: the file stays until the preview is gone.
    QObject::connect(f, &QObject::destroyed, [sFile] { rimuoviFileStampa(sFile); });
    // Started after the connection above is made, so the removal of the file is already arranged
    // whatever happens to the preview from here on.
    f->startReport(sReport, QString(), sCaption, sFormule, false, QString(), sConnect, QString());
}

// Columns of the found products. They carry no quantity, so column 0 is the code, and the model
// using them is created as not editable.
QVector<ColonnaTabella<RigaEtichette>> colonneDisponibili()
{
    return {
        {QStringLiteral("Cod"), twips(800), Qt::AlignLeft | Qt::AlignVCenter, [](const RigaEtichette& r) { return r.codice; }, {}},
        {QStringLiteral("Prodotto"), twips(2000), Qt::AlignLeft | Qt::AlignVCenter, [](const RigaEtichette& r) { return r.descrizione; }, {}},
        {QStringLiteral("Marca"), twips(1800), Qt::AlignLeft | Qt::AlignVCenter, [](const RigaEtichette& r) { return r.marca; }, {}},
    };
}

// Columns of the products to print. The quantity must stay first: cModelloEtichette edits column 0
// and writes what is typed there into quantita, whatever the heading says.
QVector<ColonnaTabella<RigaEtichette>> colonneStampa()
{
    return {
        {QStringLiteral("Qtà"), twips(800), Qt::AlignLeft | Qt::AlignVCenter, [](const RigaEtichette& r) { return r.quantita; }, {}},
        {QStringLiteral("Cod"), twips(800), Qt::AlignLeft | Qt::AlignVCenter, [](const RigaEtichette& r) { return r.codice; }, {}},
        {QStringLiteral("Prodotto"), twips(1800), Qt::AlignLeft | Qt::AlignVCenter, [](const RigaEtichette& r) { return r.descrizione; }, {}},
        {QStringLiteral("Marca"), twips(1400), Qt::AlignLeft | Qt::AlignVCenter, [](const RigaEtichette& r) { return r.marca; }, {}},
    };
}

QLineEdit* box(QWidget* parent, const QString& nome)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(nome);
    t->setMaxLength(20);
    t->setFixedWidth(twips(1200));
    return t;
}

// The rows selected in a list, first to last.
QList<int> righeSelezionate(const QTableView* lsw)
{
    QList<int> r;
    // A view without a model has no selection model; that counts as nothing selected.
    if (!lsw->selectionModel())
        return r;
    for (const QModelIndex& i : lsw->selectionModel()->selectedRows())
        r << i.row();
    // selectedRows() promises no order. addProdotto() needs ascending rows to keep the order of
    // the list, and remProdotto() relies on it to walk backwards.
    std::sort(r.begin(), r.end());
    return r;
}

} // namespace

// --- The lists' model ----------------------------------------------------------

cModelloEtichette::cModelloEtichette(QVector<Colonna> colonne, bool bModificabile, QObject* parent)
    : cModelloTabella<RigaEtichette>(std::move(colonne), parent), m_bModificabile(bModificabile)
{
    // The rows keep the order in which they were read or added, since no heading click rearranges
    // them.
    setOrdinabile(false);
}

// Editing needs both the model's permission and column 0, so the codes and descriptions of the
// print list stay read-only.
Qt::ItemFlags cModelloEtichette::flags(const QModelIndex& idx) const
{
    Qt::ItemFlags f = cModelloTabella<RigaEtichette>::flags(idx);
    if (m_bModificabile && idx.isValid() && idx.column() == 0)
        f |= Qt::ItemIsEditable;
    return f;
}

// The editor opens with the quantity text as stored. The other roles and columns are answered by
// the base model.
QVariant cModelloEtichette::data(const QModelIndex& idx, int role) const
{
    if (role == Qt::EditRole && idx.isValid() && idx.column() == 0 && valida(idx.row()))
        return riga(idx.row()).quantita;
    return cModelloTabella<RigaEtichette>::data(idx, role);
}

// Takes a typed quantity into the row. Returning false tells the view that nothing changed, so a
// refused text disappears and the old one shows again.
bool cModelloEtichette::setData(const QModelIndex& idx, const QVariant& v, int role)
{
    // Repeats the conditions of flags(), because setData() can also be called from code without
    // going through the editor.
    if (!m_bModificabile || role != Qt::EditRole || !idx.isValid() || idx.column() != 0 || !valida(idx.row()))
        return false;
    const QString s = v.toString();
    // 0, a negative number, an empty text or one that does not begin with
    // a number: the old quantity stays. Any other text stays as typed.
    if (!quantitaAccettata(s))
        return false;
    // The quantity is kept as text; where a sum is needed, getLista() converts it with
    // leggiQuantita(). aggiornata() must follow the direct write, otherwise the view is not told
    // that the row changed.
    modifica(idx.row()).quantita = s;
    aggiornata(idx.row());
    return true;
}

// --- The window ------------------------------------------------------------------

frmStampaBarCode::ApriStampa frmStampaBarCode::setApriStampa(ApriStampa f)
{
    // Returns the opener that was in force, so a caller can put it back later. Storing an empty
    // function brings the default back.
    return std::exchange(apriStampaCorrente(), std::move(f));
}

frmStampaBarCode::frmStampaBarCode(QMdiArea* mdi) : m_mdi(mdi)
{
    // Closing the window destroys it: whoever holds the pointer must not delete it or use it after
    // the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Stampa Codici a Barre"));
    QFont carattere = font();
    carattere.setPointSize(8);
    setFont(carattere);
    // Comes before the two calls below, which need chkLike to exist.
    costruisci();
    // Load: the like box from its stored state (saved at unload), Esc and
    // F4 at window level.
    legaStatoLike(this, chkLike, QStringLiteral("ChkLike_Barcode"));
    legaTastiElenco(this, {}, chkLike);
}

frmStampaBarCode::~frmStampaBarCode() = default;

void frmStampaBarCode::costruisci()
{
    fraFiltro = new QGroupBox(QStringLiteral("Filtro"), this);
    fraFiltro->setObjectName(QStringLiteral("fraFiltro"));
    txtProdotto = box(fraFiltro, QStringLiteral("txtProdotto"));
    txtMarca = box(fraFiltro, QStringLiteral("txtMarca"));
    txtCategoria = box(fraFiltro, QStringLiteral("txtCategoria"));
    txtGruppo = box(fraFiltro, QStringLiteral("txtGruppo"));
    txtCollezione = box(fraFiltro, QStringLiteral("txtCollezione"));
    lblProdotto = cCampoRicerca::creaEtichetta(fraFiltro, QStringLiteral("lblProdotto"));
    lblMarca = cCampoRicerca::creaEtichetta(fraFiltro, QStringLiteral("lblMarca"));
    lblCategoria = cCampoRicerca::creaEtichetta(fraFiltro, QStringLiteral("lblCategoria"));
    lblGruppo = cCampoRicerca::creaEtichetta(fraFiltro, QStringLiteral("lblGruppo"));
    lblCollezione = cCampoRicerca::creaEtichetta(fraFiltro, QStringLiteral("lblCollezione"));
    for (int i = 0; i < 5; ++i)
        cmdSfoglia[i] = cCampoRicerca::creaSfoglia(fraFiltro, i);
    chkLike = creaChkLike(fraFiltro);
    // The numbers are the cases of cmdAction_Click and the indexes in cmdAction. 0 to 2 go in the
    // row under the filters, 3 to 6 in the column between the two lists.
    cmdAction = creaPulsantiAzione(
        this,
        {pulsanteCerca(0), pulsanteNuovaRicerca(1), pulsanteStampa(2),
         {3, QStringLiteral("Aggiungi i prodotti selezionati"), QStyle::SP_ArrowRight},
         {4, QStringLiteral("Aggiungi tutti i prodotti"), QStyle::SP_MediaSeekForward},
         {5, QStringLiteral("Togli i prodotti selezionati"), QStyle::SP_ArrowLeft},
         {6, QStringLiteral("Togli tutti i prodotti"), QStyle::SP_MediaSeekBackward}},
        [this](int i) { cmdAction_Click(i); });

    auto* g = new QGridLayout(fraFiltro);
    g->setContentsMargins(twips(90), twips(60), twips(90), twips(90));
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(4);
    // The index 0 to 4 means product, brand, category, group, collection in these arrays, in
    // cmdSfoglia, in the queries and validators further down and in campo. filtri() reads campo by
    // the same index, so a new order has to be applied in all of them.
    QLineEdit* testi[5] = {txtProdotto, txtMarca, txtCategoria, txtGruppo, txtCollezione};
    QLabel* etichette[5] = {lblProdotto, lblMarca, lblCategoria, lblGruppo, lblCollezione};
    const QString nomi[5] = {QStringLiteral("Prodotto"), QStringLiteral("Marca"), QStringLiteral("Categoria"),
                             QStringLiteral("Gruppo"), QStringLiteral("Collezione")};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(nomi[i], fraFiltro);
        l->setBuddy(testi[i]);
        g->addWidget(l, i, 0);
        g->addWidget(cmdSfoglia[i], i, 1);
        g->addWidget(testi[i], i, 2);
        g->addWidget(etichette[i], i, 3);
    }
    g->addWidget(chkLike, 0, 4);
    g->setColumnStretch(3, 1);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    for (int i : {0, 1, 2})
        pulsanti->addWidget(cmdAction[i]);

    // The flag decides whether quantities can be typed: false for the found products, true for
    // those to print.
    modelloDisponibile = new cModelloEtichette(colonneDisponibili(), false, this);
    modelloStampa = new cModelloEtichette(colonneStampa(), true, this);
    lswElencoDisponibile = creaElenco(this, QStringLiteral("lswElencoDisponibile"));
    lswElencoStampa = creaElenco(this, QStringLiteral("lswElencoStampa"));
    for (QTableView* t : {lswElencoDisponibile, lswElencoStampa})
        t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts with a double-click, the platform's edit key or a click on a row already
    // selected. The model's flags() then limits it to the quantity column.
    lswElencoStampa->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::SelectedClicked);
    impostaColonne(lswElencoDisponibile, modelloDisponibile);
    impostaColonne(lswElencoStampa, modelloStampa);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblStampa = new QLabel(this);
    lblStampa->setObjectName(QStringLiteral("lblStampa"));

    auto* frecce = new QVBoxLayout;
    frecce->addStretch();
    for (int i : {3, 4, 5, 6})
        frecce->addWidget(cmdAction[i]);
    frecce->addStretch();

    auto* liste = new QGridLayout;
    liste->addWidget(lswElencoDisponibile, 0, 0);
    liste->addLayout(frecce, 0, 1);
    liste->addWidget(lswElencoStampa, 0, 2);
    liste->addWidget(lblMsg, 1, 0);
    liste->addWidget(lblStampa, 1, 2);
    liste->setColumnStretch(0, 1);
    liste->setColumnStretch(2, 1);

    auto* corpo = new QVBoxLayout(this);
    corpo->setContentsMargins(twips(120), twips(90), twips(120), twips(120));
    auto* alto = new QHBoxLayout;
    alto->addWidget(fraFiltro, 1);
    corpo->addLayout(alto);
    corpo->addLayout(pulsanti);
    corpo->addLayout(liste, 1);

    // The progress frame, over the lists while a print is prepared.
    fraStampa = new QFrame(this);
    fraStampa->setObjectName(QStringLiteral("fraStampa"));
    fraStampa->setFrameShape(QFrame::Box);
    // Without a filled background the lists beneath would show through the frame.
    fraStampa->setAutoFillBackground(true);
    auto* fs = new QVBoxLayout(fraStampa);
    auto* lblPreparazione = new QLabel(QStringLiteral("Preparazione della stampa in corso..."), fraStampa);
    lblPreparazione->setObjectName(QStringLiteral("lblPreparazione"));
    pgbProgress = new QProgressBar(fraStampa);
    pgbProgress->setObjectName(QStringLiteral("pgbProgress"));
    pgbProgress->setRange(0, 100);
    fs->addWidget(lblPreparazione);
    fs->addWidget(pgbProgress);
    // The frame belongs to no layout, so this position holds when the window is resized and the
    // lists do not move when it appears. It stays hidden until printBarcodes() raises and shows
    // it.
    fraStampa->setGeometry(twips(3000), twips(3500), twips(5500), twips(1000));
    fraStampa->hide();

    for (int i = 0; i < 5; ++i) {
        // Queries for the browse dialogs, one for each index. The product query uses a LEFT JOIN
        // so that a product without a category is still offered.
        const QString sql[5] = {
            QStringLiteral("SELECT P.RID, P.CODICE, P.DESCRIZIONE AS PRODOTTO, C.DESCRIZIONE AS CATEGORIA "
                           "FROM Prodotti P LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID ORDER BY "
                           "P.DESCRIZIONE"),
            QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE "),
            QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM CategorieMerceologiche ORDER BY DESCRIZIONE "),
            QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Gruppi ORDER BY DESCRIZIONE "),
            QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Collezioni ORDER BY DESCRIZIONE "),
        };
        // The product search receives chkLike itself, so the check box has to be created before
        // this point. The other four are plain validation functions.
        const cCampoRicerca::Ricerca valida[5] = {cCampoRicerca::ricercaProdotto(chkLike), &validaMarca,
                                                  &validaCategoria, &validaGruppo, &validaCollezione};
        campo[i] = new cCampoRicerca(testi[i], cmdSfoglia[i], etichette[i], valida[i], sql[i], false, kModulo, this);
    }
    // The product's focus goes back to its box as soon as the search dialog
    // closes, whether or not a product was chosen.
    connect(cmdSfoglia[0], &QToolButton::clicked, this, [this] { setFocusSafe(txtProdotto); });

    QList<QWidget*> ordine{txtProdotto, txtMarca, txtCategoria, txtGruppo, txtCollezione, chkLike,
                           cmdAction[0], cmdAction[1], cmdAction[2], lswElencoDisponibile, cmdAction[3],
                           cmdAction[4], cmdAction[5], cmdAction[6], lswElencoStampa};
    // setTabOrder() links one pair at a time, so the chain is built from first to last: 0 to 1,
    // then 1 to 2, and so on.
    for (int i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine.at(i - 1), ordine.at(i));
}

// Called once per window, from startMe(). A second call would put a second set of wrappers on the
// same boxes.
void frmStampaBarCode::setClassReferences()
{
    for (QLineEdit* t : {txtProdotto, txtMarca, txtCategoria, txtGruppo, txtCollezione}) {
        auto* w = new cTextBox(this);
        w->setTextBoxRef(t);
        m_testi << w;
    }
    // After the wrapper, so that it sees the key first.
    scartaPrefissoScanner(txtProdotto);
}

// Second step after the constructor. The window is shown before the stored list is read, so it is
// already on screen while a long list loads.
void frmStampaBarCode::startMe(const QString& sLista)
{
    try {
        setClassReferences();
        clearFields();
        show();
        activateWindow();
        setFocusSafe(txtProdotto);
        // Must come after clearFields(), which empties the print list and would throw the loaded
        // rows away. An empty sLista opens the window with nothing to print.
        if (!sLista.isEmpty())
            getLista(sLista);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startMe"));
    }
}

// Takes the keys held by the search fields, not the text in the boxes.
FiltriStampaBarCode frmStampaBarCode::filtri() const
{
    FiltriStampaBarCode f;
    f.prodotto = campo[0]->chiave();
    f.marca = campo[1]->chiave();
    f.categoria = campo[2]->chiave();
    f.gruppo = campo[3]->chiave();
    f.collezione = campo[4]->chiave();
    return f;
}

// Empties the filters and, through formattaListe(), both lists: the products already gathered for
// printing go too. The captions are not touched here, so cmdAction_Click calls checkTickets()
// afterwards.
void frmStampaBarCode::clearFields()
{
    try {
        for (cCampoRicerca* c : campo)
            c->svuota();
        formattaListe();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

void frmStampaBarCode::formattaListe()
{
    try {
        modelloDisponibile->setColonne(colonneDisponibili());
        modelloDisponibile->svuota();
        modelloStampa->setColonne(colonneStampa());
        modelloStampa->svuota();
        // Applied once the model has its columns, since the view takes its column set-up from
        // them.
        impostaColonne(lswElencoDisponibile, modelloDisponibile);
        impostaColonne(lswElencoStampa, modelloStampa);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaListe"));
    }
}

void frmStampaBarCode::eseguiRicerca()
{
    try {
        // Declared outside the block because the message and the caption below need the count
        // after the rows have been moved away.
        qsizetype n = 0;
        {
            // The inner block ends the wait pointer before the message box opens; otherwise the
            // user would face the box with the hourglass still on.
            cClessidraElenco clessidra;
            // The old rows go before the read begins, so a search that fails leaves an empty list
            // and not the result of other filters.
            modelloDisponibile->setColonne(colonneDisponibili());
            modelloDisponibile->svuota();
            impostaColonne(lswElencoDisponibile, modelloDisponibile);
            // The rows go to the list as they were read, without a copy;
            // the count moves while a long search reads.
            QList<RigaEtichette> righe;
            // The callback receives the number of rows read so far. repaint() draws the label at
            // once, whereas a plain update would wait for the event loop, which does not run
            // during the read.
            cercaProdottiEtichette(filtri(), &righe, kModulo + QStringLiteral(".eseguiRicerca"), [this](qsizetype letti) {
                lblMsg->setText(testoProdottiTrovati(letti));
                lblMsg->repaint();
            });
            // Taken before the move: afterwards righe can no longer be relied on for its size.
            n = righe.size();
            modelloDisponibile->imposta(std::move(righe));
        }
        if (n == 0)
            MsgBox(QStringLiteral("Nessun prodotto tovato per i criteri selezonati!"), MsgButtons::Ok,
                   MsgIcon::Exclamation);
        lblMsg->setText(testoEsitoRicerca(n));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
    }
}

void frmStampaBarCode::addProdotto()
{
    try {
        // Copies of the selected rows, in list order; the found products stay where they are. With
        // nothing selected the list is empty and just the captions are written again.
        QList<RigaEtichette> scelte;
        for (int r : righeSelezionate(lswElencoDisponibile))
            scelte << modelloDisponibile->riga(r);
        aggiungiAllaStampa(scelte);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("addProdotto"));
    }
}

void frmStampaBarCode::addAllProdotti()
{
    try {
        // Takes the whole found list, whatever is selected.
        aggiungiAllaStampa(modelloDisponibile->righe());
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("addAllProdotti"));
    }
}

// Common end of the two add commands. aggiungiEtichette() works on a copy of the print list, which
// replaces the model's rows in one step, so an exception on the way leaves the list as it was.
// There is no catch here: both callers have their own.
void frmStampaBarCode::aggiungiAllaStampa(const QList<RigaEtichette>& trovati)
{
    cClessidraElenco clessidra;
    QList<RigaEtichette> stampa = modelloStampa->righe();
    aggiungiEtichette(stampa, trovati, [this](qsizetype fatti, qsizetype di) {
        lblStampa->setText(QStringLiteral("Aggiunta prodotti: ") + formattaIntero(fatti) + QStringLiteral(" di ")
                           + formattaIntero(di));
        lblStampa->repaint();
    });
    modelloStampa->imposta(std::move(stampa));
    checkTickets();
}

void frmStampaBarCode::remProdotto()
{
    try {
        const QList<int> sel = righeSelezionate(lswElencoStampa);
        // Goes from the last row to the first, because a removal shifts the rows below it. With
        // rows 1 and 3 selected, 3 goes first and 1 is still row 1; the other way round, old row 3
        // would have become row 2 and the wrong product would go.
        for (auto it = sel.crbegin(); it != sel.crend(); ++it)
            modelloStampa->rimuovi(*it);
        checkTickets();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("remProdotto"));
    }
}

void frmStampaBarCode::remAllProdotti()
{
    try {
        modelloStampa->svuota();
        checkTickets();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("remAllProdotti"));
    }
}

// Derives both captions from the models instead of keeping counters, so it can be called after any
// change. It also replaces the outcome text the last search left in lblMsg.
void frmStampaBarCode::checkTickets()
{
    try {
        lblMsg->setText(testoProdottiTrovati(modelloDisponibile->rowCount()));
        lblStampa->setText(testoEtichette(modelloStampa->righe()));
        lblMsg->repaint();
        lblStampa->repaint();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("checkTickets"));
    }
}

// Adds a stored list to the print list, merging by product. A product that occurs twice within the
// stored list is merged as well, since its first row is already in stampa when the second arrives.
void frmStampaBarCode::getLista(const QString& sLista)
{
    try {
        QList<RigaEtichette> righe;
        {
            cClessidraElenco clessidra;
            righe = leggiListaEtichette(sLista, kModulo + QStringLiteral(".getLista"));
        }
        // The merge runs on a copy that goes back to the model in one piece, so the view is not
        // refreshed for each product.
        QList<RigaEtichette> stampa(modelloStampa->righe().begin(), modelloStampa->righe().end());
        for (const RigaEtichette& r : std::as_const(righe)) {
            // Rows are matched on rid, not on the code or description shown.
            auto it = std::find_if(stampa.begin(), stampa.end(), [&r](const RigaEtichette& s) { return s.rid == r.rid; });
            // Quantities are text, so they are read as numbers, added and written back: 2 in the
            // print list and 3 in the stored one give 5 on the existing row.
            if (it != stampa.end())
                it->quantita = testoQuantita(leggiQuantita(it->quantita) + leggiQuantita(r.quantita));
            else
                stampa << r;
        }
        modelloStampa->imposta(QVector<RigaEtichette>(stampa.begin(), stampa.end()));
        checkTickets();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getLista"));
    }
}

void frmStampaBarCode::printBarcodes()
{
    try {
        // Nothing to print: leaves without a message and without creating a file.
        if (modelloStampa->rowCount() == 0)
            return;
        const QList<RigaEtichette> righe(modelloStampa->righe().begin(), modelloStampa->righe().end());
        // Declared outside the block, because the outcome is reported after the progress frame has
        // gone.
        EsitoEtichette esito;
        {
            // The frame and the pointer go on every way out.
            pgbProgress->setRange(0, 100);
            pgbProgress->setValue(0);
            fraStampa->raise();
            fraStampa->show();
            fraStampa->repaint();
            // Its destructor hides the frame on a normal end and on an exception alike. Locals are
            // destroyed in reverse order, so the wait pointer ends first and the frame disappears
            // next.
            struct Ripristino {
                QFrame* f;
                ~Ripristino() { f->hide(); }
            } ripristino{fraStampa};
            cClessidraElenco clessidra;
            esito = preparaEtichette(
                righe,
                [this](int fatte, int di) {
                    // Percentage of labels done: 1 of 3 gives 33, 2 of 3 gives 67. std::max(1, di)
                    // avoids a division by zero when the total is 0, and std::min keeps the value
                    // within the bar's range of 0 to 100.
                    const int v = int(std::min(100.0, std::nearbyint(fatte * 100.0 / std::max(1, di))));
                    pgbProgress->setValue(v);
                    pgbProgress->repaint();
                },
                kModulo);
        }
        if (esito.fileNonCreato)
            segnalaFileNonCreato();
        // Without a usable outcome no preview opens; the file error, if that was the cause, has
        // already been shown.
        if (!esito.ok)
            return;
        // Products without bars are a notice and not a stop: the print goes on once the message is
        // closed.
        if (!esito.senzaBarre.isEmpty())
            MsgBox(testoSenzaBarre(esito.senzaBarre), MsgButtons::Ok, MsgIcon::Information);
        // The two branches give a temporary ApriStampa, a copy of the stored opener or the
        // default. Binding it to a const reference keeps it alive until the end of the block.
        const ApriStampa& apri = apriStampaCorrente() ? apriStampaCorrente() : ApriStampa(&apriStampaPredefinita);
        // The file is passed twice, inside the connection string for the report and as a bare path
        // for its removal. This window does not delete it: that falls to the opener.
        apri(m_mdi, QStringLiteral("BarCode.rpt"), QStringLiteral("Stampa Codici a Barre"), formuleEtichette(),
             QStringLiteral("DSN=") + esito.file, esito.file);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printBarcodes"));
    }
}

// Entry point of the seven buttons; a number outside 0 to 6 does nothing.
void frmStampaBarCode::cmdAction_Click(int index)
{
    try {
        switch (index) {
        case 0:
            eseguiRicerca();
            break;
        case 1:
            clearFields();
            // clearFields() leaves the captions alone, so they are brought to the emptied lists
            // here.
            checkTickets();
            setFocusSafe(txtProdotto);
            break;
        case 2:
            printBarcodes();
            break;
        case 3:
            addProdotto();
            break;
        case 4:
            addAllProdotti();
            break;
        case 5:
            remProdotto();
            break;
        case 6:
            remAllProdotti();
            break;
        default:
            break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdAction_Click"));
    }
}

// Opens a new window at each call. The pointer returned is good until the user closes the window,
// which deletes itself.
frmStampaBarCode* apriStampaBarCode(QMdiArea* mdi, const QString& sLista)
{
    auto* f = new frmStampaBarCode(mdi);
    mostraInMdi(f, QSize(twips(11910), twips(7515)), mdi);
    int lOffset = -1;
    CenterForm(f, lOffset);
    // Comes last, when the window has its place and size: it completes the set-up the constructor
    // leaves open and loads sLista.
    f->startMe(sLista);
    return f;
}
