/*
 * Lists stock by lot under a frame of filters, with totals, printing, export and opening of a
 * row's product. The constructor builds the widgets first, because setClassReferences and startMe
 * work on them. eseguiRicerca reads the widgets once into a FiltriGiacenza, fills the model and
 * the totals, and stores m_sSelezione and m_sFiltro. printReport uses those two strings and not
 * the boxes, so filters changed after a search do not reach the print until the next search.
 * Record keys come from the cCampoRicerca objects, which refresh them when a box is left or a
 * record is chosen.
 */
#include "frmGiacenzaSemplificata.h"

#include "bElencoFiltri.h"
#include "cCampoRicerca.h"
#include "common/bErrori.h"
#include "common/bValida.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cTextBox.h"
#include "platform/cMessages.h"
#include "printing/ui/frmPreview.h"
#include "products/ui/frmProdotto.h"
#include "views/cElencoRicerca.h"

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kModulo = QStringLiteral("frmGiacenzaSemplificata");
const QString kCaption = QStringLiteral("Giacenza dettagliata");
const QString kSuffissoUtente = QStringLiteral(" - Prodotti definiti dall'utente");
// preparaFinestraElenco receives these as they stand, while mostraInMdi in startMe is given the
// size converted by twips.
constexpr int kLarghezza = 11750; // twips
constexpr int kAltezza = 7250;

// Brings apriProdotto down to the two arguments of ApriProdotto, so that it can be handed to
// aperturaCorrente as the default.
void apriProdottoPredefinito(QMdiArea* mdi, qint32 lRid)
{
    apriProdotto(mdi, lRid, false, false);
}

void apriStampaPredefinita(QMdiArea* mdi, const QString& sReport, const QString& sSelezione, const QString& sCaption,
                           const QString& sFormule)
{
    // The report reads the main database with the selection given.
    auto* f = new frmPreview(mdi);
    f->startReport(sReport, sSelezione, sCaption, sFormule, false, QString(), QString(), QString());
}

QLabel* totale(QWidget* parent, const QString& nome)
{
    auto* l = new QLabel(parent);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(twips(1600));
    return l;
}

// Only the key comes from the tag; the code and the description are the texts shown at the moment
// of the call.
CampoFiltroGiacenza campoFiltro(const cCampoRicerca* c)
{
    return {c->chiave(), c->box()->text(), c->descrizione()};
}

} // namespace

frmGiacenzaSemplificata::frmGiacenzaSemplificata(QMdiArea* mdi) : m_mdi(mdi)
{
    preparaFinestraElenco(this, kModulo, kCaption, kLarghezza, kAltezza);
    costruisci();
    // setClassReferences reports its own errors, so this catch is left with what the reporting
    // itself might throw; the window is built either way.
    try {
        setClassReferences();
    } catch (...) {
    }
}

frmGiacenzaSemplificata::~frmGiacenzaSemplificata() = default;

// Works in order of dependence: boxes, labels and buttons, then the grid that places them, then
// the model and the list bound to it. The lookup fields come late because each takes a finished
// box, button and label.
void frmGiacenzaSemplificata::costruisci()
{
    fraMain = creaFraMain(this);

    txtProdotto = creaBoxFiltro(fraMain, QStringLiteral("txtProdotto"), 50, 2000);
    txtDescProdotto = creaBoxFiltro(fraMain, QStringLiteral("txtDescProdotto"), 255, 0);
    txtCategoria = creaBoxFiltro(fraMain, QStringLiteral("txtCategoria"), 20, 1000);
    txtMagazzino = creaBoxFiltro(fraMain, QStringLiteral("txtMagazzino"), 20, 1000);
    txtGruppo = creaBoxFiltro(fraMain, QStringLiteral("txtGruppo"), 20, 1000);
    txtMarca = creaBoxFiltro(fraMain, QStringLiteral("txtMarca"), 20, 1000);
    txtCollezione = creaBoxFiltro(fraMain, QStringLiteral("txtCollezione"), 20, 1000);
    lblProdotto = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblProdotto"));
    lblCategoria = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblCategoria"));
    lblMagazzino = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblMagazzino"));
    lblGruppo = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblGruppo"));
    lblMarca = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblMarca"));
    lblCollezione = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblCollezione"));
    // The index ties a button to its field: 0 product, 1 category, 2 warehouse, 3 group, 4 brand,
    // 5 collection. The rows and the lookup fields below must use the same numbers, or a button
    // would stand beside one box and search for another.
    for (int i = 0; i < 6; ++i)
        cmdSfoglia[i] = cCampoRicerca::creaSfoglia(fraMain, i);
    chkLike = creaChkLike(fraMain, QStringLiteral("chkLike"));
    chkLikeDesc = creaChkLike(fraMain, QStringLiteral("chkLikeDesc"));
    chkEscludi = new QCheckBox(QStringLiteral("Escludi Giacenza Zero"), fraMain);
    chkEscludi->setObjectName(QStringLiteral("chkEscludi"));
    lblTotRighe = totale(fraMain, QStringLiteral("lblTotRighe"));
    lblTotGiac = totale(fraMain, QStringLiteral("lblTotGiac"));
    lblTotVal = totale(fraMain, QStringLiteral("lblTotVal"));
    // The number given to each button is the index cmdAction_Click receives: 0 clears, 1 searches,
    // 2 prints, 3 exports.
    cmdAction = creaPulsantiAzione(
        fraMain, {pulsanteNuovaRicerca(0), pulsanteCerca(1), pulsanteStampa(2), pulsanteEsporta(3)},
        [this](int i) { cmdAction_Click(i); });

    QGridLayout* g = grigliaFiltro(fraMain);
    // The last cell of each row moves r on, so a row added here must do the same. After the filter
    // rows r is 8: product, description, five lookup rows and the zero-stock box; the right part
    // spans exactly that many.
    int r = 0;
    // Product: browse, code, like box, description.
    g->addWidget(creaDidascalia(fraMain, QStringLiteral("Prodotto"), txtProdotto), r, 0);
    g->addWidget(cmdSfoglia[0], r, 1);
    auto* codice = new QHBoxLayout;
    codice->addWidget(txtProdotto);
    codice->addWidget(chkLike);
    g->addLayout(codice, r, 2);
    g->addWidget(lblProdotto, r++, 3);
    g->addWidget(creaDidascalia(fraMain, QStringLiteral("Desc. Prodotto"), txtDescProdotto), r, 0);
    auto* descrizione = new QHBoxLayout;
    descrizione->addWidget(txtDescProdotto, 1);
    descrizione->addWidget(chkLikeDesc);
    g->addLayout(descrizione, r++, 2, 1, 2);
    // Captures r by reference, so each call fills one row and moves on; the order of the calls is
    // the order on screen.
    const auto riga = [&](const QString& testo, QToolButton* b, QLineEdit* t, QLabel* l) {
        g->addWidget(creaDidascalia(fraMain, testo, t), r, 0);
        g->addWidget(b, r, 1);
        g->addWidget(t, r, 2, Qt::AlignLeft);
        g->addWidget(l, r++, 3);
    };
    riga(QStringLiteral("Categoria"), cmdSfoglia[1], txtCategoria, lblCategoria);
    riga(QStringLiteral("Magazzino"), cmdSfoglia[2], txtMagazzino, lblMagazzino);
    riga(QStringLiteral("Gruppo"), cmdSfoglia[3], txtGruppo, lblGruppo);
    riga(QStringLiteral("Marca"), cmdSfoglia[4], txtMarca, lblMarca);
    riga(QStringLiteral("Collezione"), cmdSfoglia[5], txtCollezione, lblCollezione);
    g->addWidget(chkEscludi, r++, 2, 1, 2);
    // The right part: the totals, the buttons under them.
    auto* destra = new QGridLayout;
    destra->addWidget(creaDidascalia(fraMain, QStringLiteral("Tot. Righe"), lblTotRighe), 0, 0);
    destra->addWidget(lblTotRighe, 0, 1);
    destra->addWidget(creaDidascalia(fraMain, QStringLiteral("Tot. Giacenza"), lblTotGiac), 1, 0);
    destra->addWidget(lblTotGiac, 1, 1);
    destra->addWidget(creaDidascalia(fraMain, QStringLiteral("Tot. Valore"), lblTotVal), 2, 0);
    destra->addWidget(lblTotVal, 2, 1);
    // The empty row 3 takes the spare height and keeps the buttons at the bottom, away from the
    // totals.
    destra->setRowStretch(3, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    for (int i = 0; i < 4; ++i)
        pulsanti->addWidget(cmdAction[i]);
    destra->addLayout(pulsanti, 4, 0, 1, 2);
    g->addLayout(destra, 0, 4, r, 1);
    g->setColumnStretch(3, 1);

    modello = new cElencoRicerca(this);
    // A lot whose quantity shows below zero is drawn in red.
    modello->setColoreRiga([](const cElencoRicerca& m, int riga) -> QVariant {
        if (quantitaLotto(m.valore(riga, kCampoQuantita)).raw() < 0)
            return QColor(Qt::red);
        return {};
    });
    lswElenco = creaElenco(this);
    legaElenco(lswElenco, modello);
    connect(lswElenco, &QTableView::doubleClicked, this, [this] { lswElenco_DblClick(); });

    auto* corpo = new QVBoxLayout(this);
    corpo->setContentsMargins(twips(120), twips(60), twips(120), twips(120));
    corpo->addWidget(fraMain);
    corpo->addWidget(lswElenco, 1);

    // The product: its extended lookup on leaving, by key after its search
    // dialog (products in use, not bills of materials, with a category).
    const cCampoRicerca::Ricerca esteso = cCampoRicerca::ricercaProdotto(chkLike);
    // An empty code with a key above 0 asks for a record by its key: "" with 57 goes to
    // validaProdotto. Any typed code, such as "A10", goes to the extended lookup whatever the key,
    // and so does an empty code without a key. esteso is copied into the lambda because the field
    // keeps the function after costruisci has returned.
    const cCampoRicerca::Ricerca prodotto = [esteso](QString& sCodice, QString& sDescrizione, qint32& lRid) {
        if (sCodice.isEmpty() && lRid > 0)
            validaProdotto(sCodice, sDescrizione, lRid);
        else
            esteso(sCodice, sDescrizione, lRid);
    };
    // The field's constructor connects the button to the search dialog. The second connection to
    // the same button has to come after it: Qt calls slots in the order of connection, so the
    // focus is set once the dialog has closed.
    campoProdotto = new cCampoRicerca(
        txtProdotto, cmdSfoglia[0], lblProdotto, prodotto,
        QStringLiteral("SELECT P.RID, P.CODICE, P.DESCRIZIONE AS PRODOTTO, C.DESCRIZIONE AS CATEGORIA "
                       "FROM Prodotti P INNER JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID "
                       "WHERE P.DISABILITATO = 0 AND DISTINTABASE = 0  ORDER BY P.DESCRIZIONE"),
        true, kModulo, this);
    // Back into the product box once its dialog closes, whatever was chosen.
    connect(cmdSfoglia[0], &QToolButton::clicked, this, [this] { setFocusSafe(txtProdotto); });
    // Builds the five fields that differ only in lookup and table; the table must have RID, CODICE
    // and DESCRIZIONE columns.
    const auto campo = [this](QLineEdit* t, QToolButton* b, QLabel* l, cCampoRicerca::Ricerca v, const QString& tabella) {
        auto* c = new cCampoRicerca(t, b, l, std::move(v),
                                    QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM ") + tabella
                                        + QStringLiteral(" ORDER BY DESCRIZIONE "),
                                    true, kModulo, this);
        // Unlike the product field, these leave the focus where it is after a choice.
        c->setFocusDopoScelta(false);
        return c;
    };
    campoCategoria = campo(txtCategoria, cmdSfoglia[1], lblCategoria, &validaCategoria,
                           QStringLiteral("CategorieMerceologiche"));
    campoMagazzino = campo(txtMagazzino, cmdSfoglia[2], lblMagazzino, &validaMagazzino, QStringLiteral("Magazzini"));
    campoGruppo = campo(txtGruppo, cmdSfoglia[3], lblGruppo, &validaGruppo, QStringLiteral("Gruppi"));
    campoMarca = campo(txtMarca, cmdSfoglia[4], lblMarca, &validaMarca, QStringLiteral("Marche"));
    campoCollezione = campo(txtCollezione, cmdSfoglia[5], lblCollezione, &validaCollezione, QStringLiteral("Collezioni"));

    // F4 in the two boxes with a like box.
    txtProdotto->installEventFilter(this);
    txtDescProdotto->installEventFilter(this);
    // The window's keys: Esc closes, F5 searches.
    legaTastiElenco(this, [this] { cmdAction_Click(1); });

    QList<QWidget*> ordine{txtProdotto,  chkLike,   txtDescProdotto, chkLikeDesc, txtCategoria, txtMagazzino,
                           txtGruppo,    txtMarca,  txtCollezione,   chkEscludi,  cmdAction[0], cmdAction[1],
                           cmdAction[2], cmdAction[3], lswElenco};
    // setTabOrder links two neighbours at a time, so the pairs must be walked from the first to
    // the last for the chain to hold. Position in the list alone decides the order.
    for (int i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine.at(i - 1), ordine.at(i));
}

void frmGiacenzaSemplificata::setClassReferences()
{
    try {
        for (QLineEdit* t : {txtProdotto, txtDescProdotto, txtCategoria, txtMagazzino, txtGruppo, txtMarca,
                             txtCollezione}) {
            auto* w = new cTextBox(this);
            w->setTextBoxRef(t);
            m_testi << w;
        }
        // After the wrapper, so that it sees the key first.
        scartaPrefissoScanner(txtProdotto);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setClassReferences"));
    }
}

bool frmGiacenzaSemplificata::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == txtProdotto || watched == txtDescProdotto)) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier) {
            invertiLike(watched == txtProdotto ? chkLike : chkLikeDesc);
            // F4 stops here. On the product box this filter was installed after the one of
            // cCampoRicerca, and Qt runs the latest filter first, so neither that filter nor the
            // box sees the key.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Has three ways in. A key in lProdotto wins, and sCodiceProdotto then serves only for the
// not-found message; a code alone is put in the box and looked up; with neither, the window opens
// and waits without searching. It can be called again on an open window, as the load part runs
// once.
void frmGiacenzaSemplificata::startMe(const QString& sCodiceProdotto, const QString& m_sINProdotti, qint32 lProdotto)
{
    // Read at every call, outside the load, so a later call replaces the product list of an
    // earlier one.
    m_prodotti = leggiListaProdotti(m_sINProdotti);
    // The flag is set before the try, so a load that fails halfway is not repeated by the next
    // call.
    if (!m_bCaricata) {
        // The load: shown and centred, filters empty, like boxes as stored;
        // any error of it is passed over.
        m_bCaricata = true;
        try {
            // Placed and centred in the main window, then shown.
            QMdiSubWindow* sub = mostraInMdi(this, QSize(twips(kLarghezza), twips(kAltezza)), m_mdi, false);
            int lOffset = -1;
            CenterForm(this, lOffset);
            // Inside the main window it is the sub-window that must be shown and made active; when
            // mostraInMdi gives none, the form is shown by itself.
            if (sub) {
                sub->show();
                sub->mdiArea()->setActiveSubWindow(sub);
            } else {
                show();
            }
            // Also gives the empty list its columns, through formattaLista. It has to run before a
            // product is written into the field further down, because it would erase it.
            clearFields();
            legaStatoLike(this, chkLike, QStringLiteral("ChkLike_Giacenza"));
            legaStatoLike(this, chkLikeDesc, QStringLiteral("ChkLikeDesc_Giacenza"));
        } catch (...) {
        }
    }
    if (!m_prodotti.isEmpty())
        setWindowTitle(windowTitle() + kSuffissoUtente);
    if (lProdotto > 0) {
        // From the product card: its own product by key (codes repeat
        // across brands), never through the list picker.
        static const QString kNessuna(QChar(0x1));
        // The code stays empty so that the lookup goes by key. The description starts as the
        // marker character U+0001, which tells a product not found from one whose description is
        // empty.
        QString sCodice;
        QString sDescrizione = kNessuna;
        qint32 lRid = lProdotto;
        validaProdotto(sCodice, sDescrizione, lRid);
        // With key 57, a description that comes back as "" counts as found, while one still equal
        // to the marker means that validaProdotto wrote nothing.
        if (sDescrizione != kNessuna && lRid > 0) {
            campoProdotto->imposta(sCodice, sDescrizione, lRid);
        } else {
            // The message quotes the caller's code, since the lookup itself had only a key.
            MsgBox(QStringLiteral("Codice: ") + sCodiceProdotto + QStringLiteral(" inesistente!"), MsgButtons::Ok,
                   MsgIcon::Exclamation);
            // Key 0 marks a product that was asked for and not found, as against the -1 of an
            // empty field. The search below still runs, with the product box empty.
            campoProdotto->imposta(QString(), QString(), 0);
            setFocusSafe(txtProdotto);
        }
        eseguiRicerca();
    } else if (!sCodiceProdotto.isEmpty()) {
        txtProdotto->setText(sCodiceProdotto);
        // Setting the text does not make the box lose the focus, so the leaving rule is called by
        // hand; otherwise the search would read the key from before this code.
        campoProdotto->esci();
        eseguiRicerca();
    }
}

// Takes one picture of all the filter widgets, so the functions that build conditions and search
// never touch the window. chkLike has no entry here because it acts earlier, inside the lookup
// made by ricercaProdotto.
FiltriGiacenza frmGiacenzaSemplificata::filtri() const
{
    FiltriGiacenza f;
    f.prodottiUtente = m_prodotti;
    f.prodotto = campoFiltro(campoProdotto);
    f.categoria = campoFiltro(campoCategoria);
    f.magazzino = campoFiltro(campoMagazzino);
    f.gruppo = campoFiltro(campoGruppo);
    f.marca = campoFiltro(campoMarca);
    f.collezione = campoFiltro(campoCollezione);
    f.descrizione = txtDescProdotto->text();
    f.descrizioneContiene = chkLikeDesc->checkState() == Qt::Checked;
    f.escludiZero = chkEscludi->isChecked();
    return f;
}

void frmGiacenzaSemplificata::formattaLista()
{
    try {
        // The columns must be in the model before their widths can be applied to the view.
        modello->setColonne(colonneGiacenza());
        applicaLarghezze(lswElenco, modello);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaLista"));
    }
}

void frmGiacenzaSemplificata::mostraTotali(const TotaliGiacenza& t)
{
    lblTotRighe->setText(t.testoRighe());
    lblTotGiac->setText(t.testoQuantita());
    lblTotVal->setText(t.testoValore());
}

void frmGiacenzaSemplificata::eseguiRicerca()
{
    cClessidraElenco clessidra;
    try {
        // Hidden while rows, columns and widths change, so that no half-built list is painted. The
        // catch shows it again too, or an error would leave the window without its list.
        lswElenco->hide();
        // The print selection and the list are both built from this one reading, so they cannot
        // start from different values.
        const FiltriGiacenza f = filtri();
        const CondizioniGiacenza c = condizioniGiacenza(f);
        m_sSelezione = c.formulaSelezione();
        m_sFiltro = c.testoFiltro();
        const RicercaElenco r = ricercaGiacenza(f);
        // The first page in one reset of the model, then the totals from
        // one pass over the same lots.
        const bool ok = modello->cerca(r, colonneGiacenza());
        applicaLarghezze(lswElenco, modello);
        // When cerca gives false, totals built by default replace those of the previous search and
        // no pass over the lots is made.
        mostraTotali(ok ? totaliGiacenza(r) : TotaliGiacenza{});
        lswElenco->show();
    } catch (...) {
        lswElenco->show();
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
    }
}

// Empties the fields, the totals and the stored print strings. The tick boxes keep their state,
// and m_prodotti is kept as well, so a product list received by startMe still goes into the next
// search.
void frmGiacenzaSemplificata::clearFields()
{
    try {
        for (cCampoRicerca* c : {campoProdotto, campoCategoria, campoMagazzino, campoGruppo, campoMarca, campoCollezione})
            c->svuota();
        txtDescProdotto->clear();
        mostraTotali({});
        formattaLista();
        setFocusSafe(txtMagazzino);
        // With both strings empty, a print asked for before the next search passes an empty
        // selection and no formula.
        m_sSelezione.clear();
        m_sFiltro.clear();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

void frmGiacenzaSemplificata::printReport()
{
    try {
        // A filter text "abc" becomes "FILTRO = abc" followed by the sign U+00A4; an empty one
        // gives an empty string, so no formula is passed.
        const QString sFormule = m_sFiltro.isEmpty() ? QString() : QStringLiteral("FILTRO = ") + m_sFiltro + u'\u00A4';
        // aperturaCorrente is given the default opener and returns the one to call;
        // lswElenco_DblClick gets its product opener in the same way.
        const ApriStampa apri = aperturaCorrente<frmGiacenzaSemplificata>(ApriStampa(&apriStampaPredefinita));
        apri(m_mdi, QStringLiteral("GiacenzaDettagliata.rpt"), m_sSelezione, QStringLiteral("Giacenza Dettagliata"),
             sFormule);
        // A second print without a new search repeats the selection only.
        m_sFiltro.clear();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printReport"));
    }
}

void frmGiacenzaSemplificata::esportaGiacenze()
{
    try {
        esportaElenco(lswElenco, modello);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("esportaGiacenze"));
    }
}

void frmGiacenzaSemplificata::cmdAction_Click(int index)
{
    // Here the first button starts a new search and the second searches.
    const auto nuova = [this] { clearFields(); };
    const auto cerca = [this] { eseguiRicerca(); };
    // The place in this list is the button's index, so it must follow the numbers given in
    // costruisci. F5 depends on it too, since it calls index 1.
    eseguiAzioneElenco(index, {nuova, cerca, [this] { printReport(); }, [this] { esportaGiacenze(); }}, kModulo);
}

void frmGiacenzaSemplificata::lswElenco_DblClick()
{
    apriRigaCorrente(lswElenco, kModulo, [this](int r) {
        // The product comes from the key of the row, not from the text in its cells. A key of 0 or
        // below names no product, and the double click then does nothing.
        const qint32 lRid = prodottoDaChiaveRiga(chiaveRigaGiacenza(*modello, r));
        if (lRid <= 0)
            return;
        const ApriProdotto apri = aperturaCorrente<frmGiacenzaSemplificata>(ApriProdotto(&apriProdottoPredefinito));
        apri(m_mdi, lRid);
    });
}

// Makes a new window at each call and does not look for one already open. The pointer returned is
// to a window that startMe has loaded and, if a product key or code was given, has already
// searched.
frmGiacenzaSemplificata* apriGiacenzaSemplificata(QMdiArea* mdi, const QString& sCodiceProdotto,
                                                  const QString& sINProdotti, qint32 lProdotto)
{
    auto* f = new frmGiacenzaSemplificata(mdi);
    f->startMe(sCodiceProdotto, sINProdotti, lProdotto);
    return f;
}
