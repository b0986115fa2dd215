/*
 * Turns the filter controls into one FiltriRiepilogoProdotti value, and builds both the search
 * that fills the list and the SQL of the report from it. The constructor has carica() build the
 * controls, and from then on the buttons and F5 enter through cmdAction_Click, a double-click
 * through lswElenco_DblClick. Nothing of the last search is kept except the rows in the model, so
 * a print reads the controls again. The product card and the print preview open through
 * replaceable functions, with the two local functions as defaults. Search, print and column set-up
 * catch their exceptions and report them under kModulo.
 */
#include "frmRiepilogoProdotti.h"

#include "bElencoFiltri.h"
#include "cCampoRicerca.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/ui/bFinestre.h"
#include "printing/ui/bStampa.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cComboBox.h"
#include "common/ui/cTextBox.h"
#include "printing/ui/frmPreview.h"
#include "platform/cMessages.h"
#include "products/ui/frmProdotto.h"
#include "views/cElencoRicerca.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passed to the window set-up, the search fields and the error reports, so one spelling identifies
// the window in all of them.
const QString kModulo = QStringLiteral("frmRiepilogoProdotti");

// Default for ApriProdotto. It narrows apriProdotto to the two arguments of that type by fixing
// both flags to false.
void apriProdottoPredefinito(QMdiArea* mdi, qint32 lRid)
{
    apriProdotto(mdi, lRid, false, false);
}

void apriStampaPredefinita(QMdiArea* mdi, const QString& sReport, const QString& sCaption, const QString& sFormule,
                           const QString& sSql)
{
    auto* f = new frmPreview(mdi);
    f->startReport(sReport, QString(), sCaption, sFormule, false, sSql, QString(), QString());
}

} // namespace

// carica() is called here and not left to a base constructor: while a base is being constructed,
// virtual calls do not reach the overrides of this class, such as costruisci() and
// setClassReferences().
frmRiepilogoProdotti::frmRiepilogoProdotti(QMdiArea* mdi) : m_mdi(mdi)
{
    // Loading: size, module name, wrappers, panel container, bold list,
    // report list, empty filters, columns; the opener shows and centres.
    preparaFinestraElenco(this, kModulo, QStringLiteral("Riepilogo Prodotti"), 8970, 6975);
    carica();
    // The list windows' keys: F5 searches, Esc closes the window with its
    // frame (without them the window could not be closed from the keyboard).
    legaTastiElenco(this, [this] { cmdAction_Click(0); });
    // Has to follow carica(): the box pointer is null until costruisci() has created it.
    txtDescrizione->setFocus();
}

frmRiepilogoProdotti::~frmRiepilogoProdotti() = default;

void frmRiepilogoProdotti::costruisci()
{
    // Fills just the TelaioElenco part of this object. It must come first, because fraMain,
    // griglia and picCont are used as parents and layout from here on.
    static_cast<TelaioElenco&>(*this) = creaTelaio(this);
    fraMain->setMinimumHeight(twips(3555));

    txtDescrizione = creaBoxFiltro(fraMain, QStringLiteral("txtDescrizione"), 255);
    txtCodice = creaBoxFiltro(fraMain, QStringLiteral("txtCodice"), 20);
    txtCategoria = creaBoxFiltro(fraMain, QStringLiteral("txtCategoria"), 20);
    txtMarca = creaBoxFiltro(fraMain, QStringLiteral("txtMarca"), 20);
    txtGruppo = creaBoxFiltro(fraMain, QStringLiteral("txtGruppo"), 20);
    txtUbicazione = creaBoxFiltro(fraMain, QStringLiteral("txtUbicazione"), 20);
    for (QLineEdit* t : {txtCategoria, txtMarca, txtGruppo})
        t->setFixedWidth(twips(1000));
    txtCodice->setFixedWidth(twips(2000));
    txtUbicazione->setFixedWidth(twips(1000));
    lblCategoria = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblCategoria"));
    lblMarca = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblMarca"));
    lblGruppo = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblGruppo"));
    for (int i = 0; i < 3; ++i)
        cmdSfoglia[i] = cCampoRicerca::creaSfoglia(fraMain, i);
    chkSottoScorta = new QCheckBox(QStringLiteral("Visualizza solo Prodotti Sotto Scorta Minima"), fraMain);
    chkSottoScorta->setObjectName(QStringLiteral("chkSottoScorta"));
    ChkElencoSpeciale = new QCheckBox(QStringLiteral("Elenco Speciale"), fraMain);
    ChkElencoSpeciale->setObjectName(QStringLiteral("ChkElencoSpeciale"));
    cmbReport = new QComboBox(fraMain);
    cmbReport->setObjectName(QStringLiteral("cmbReport"));
    cmbReport->setEditable(false);
    cmbReport->setMinimumWidth(twips(2000));
    // The number given to a button is its index in cmdAction and the value cmdAction_Click
    // receives: 0 search, 1 new search, 2 print, 3 export. On screen the export stands before the
    // print, hence the order 0, 1, 3, 2 here and in the layout below.
    cmdAction = creaPulsantiAzione(fraMain,
                                   {pulsanteCerca(0), pulsanteNuovaRicerca(1), pulsanteEsporta(3), pulsanteStampa(2)},
                                   [this](int i) { cmdAction_Click(i); });

    QGridLayout* g = griglia;
    // Running grid row. A caption is placed at r and its box at r++, so both share a row and the
    // next caption starts a new one.
    int r = 0;
    g->addWidget(creaDidascalia(fraMain, QStringLiteral("Descrizione"), txtDescrizione), r, 0);
    g->addWidget(txtDescrizione, r++, 1, 1, 4);
    g->addWidget(creaDidascalia(fraMain, QStringLiteral("Codice "), txtCodice), r, 0);
    g->addWidget(txtCodice, r++, 2, 1, 2, Qt::AlignLeft);
    // r is not incremented in these three lines: they count on rigaRicerca to move it on to the
    // next row.
    rigaRicerca(g, r, QStringLiteral("Categoria"), cmdSfoglia[0], txtCategoria, lblCategoria);
    rigaRicerca(g, r, QStringLiteral("Marca"), cmdSfoglia[1], txtMarca, lblMarca);
    rigaRicerca(g, r, QStringLiteral("Gruppo"), cmdSfoglia[2], txtGruppo, lblGruppo);
    g->addWidget(creaDidascalia(fraMain, QStringLiteral("Ubucazione"), txtUbicazione), r, 0);
    // No r++ here, since the check boxes share this row: the location box spans columns 1 and 2,
    // the check boxes columns 3 and 4. With description on row 0, code on 1 and the three table
    // filters on 2 to 4, this is row 5 and the report row is 6.
    g->addWidget(txtUbicazione, r, 1, 1, 2, Qt::AlignLeft);
    auto* caselle = new QHBoxLayout;
    caselle->addWidget(chkSottoScorta);
    caselle->addStretch();
    caselle->addWidget(ChkElencoSpeciale);
    g->addLayout(caselle, r++, 3, 1, 2);
    auto* pulsanti = new QHBoxLayout;
    for (int i : {0, 1, 3, 2})
        pulsanti->addWidget(cmdAction[i]);
    rigaReport(g, r, cmbReport, pulsanti);

    modello = new cElencoRicerca(this);
    lswElenco = creaElenco(picCont);
    legaElenco(lswElenco, modello);
    connect(lswElenco, &QTableView::doubleClicked, this, [this] { lswElenco_DblClick(); });

    disponiTelaio(this, *this, lswElenco);

    // The three search fields tie together a box, its browse button, its label and a validation
    // function, so they are made after all of those exist. The button indexes 0, 1 and 2 must keep
    // the order category, brand, group used in the layout.
    campoCategoria = cCampoRicerca::suTabella(txtCategoria, cmdSfoglia[0], lblCategoria, &validaCategoria,
                                              QStringLiteral("CategorieMerceologiche"), true, kModulo, this);
    campoMarca = cCampoRicerca::suTabella(txtMarca, cmdSfoglia[1], lblMarca, &validaMarca, QStringLiteral("Marche"),
                                          true, kModulo, this);
    campoGruppo = cCampoRicerca::suTabella(txtGruppo, cmdSfoglia[2], lblGruppo, &validaGruppo,
                                           QStringLiteral("Gruppi"), false, kModulo, this);

    // The filters in order, then "Esegui ricerca", "Nuova ricerca" and
    // "Stampa"; the list, the browse buttons and the export come after.
    QList<QWidget*> ordine{txtDescrizione, txtCodice,  txtCategoria,      txtMarca,   txtGruppo,
                           txtUbicazione,  chkSottoScorta, ChkElencoSpeciale, cmbReport, cmdAction[0],
                           cmdAction[1],   cmdAction[2], lswElenco,      cmdSfoglia[0], cmdSfoglia[1],
                           cmdSfoglia[2],  cmdAction[3]};
    ordineTab(this, ordine);
}

// Puts a cTextBox wrapper on each filter box and a cComboBox on the report list. Qt runs the event
// filter installed last before the earlier ones, which is why the order matters for the code box.
void frmRiepilogoProdotti::setClassReferences()
{
    for (QLineEdit* t : {txtCodice, txtUbicazione, txtDescrizione, txtCategoria, txtMarca, txtGruppo}) {
        auto* w = new cTextBox(this);
        w->setTextBoxRef(t);
        if (t == txtCodice)
            w->setCaseState(1);
        m_testi << w;
    }
    m_combo = new cComboBox(this);
    m_combo->setComboBoxRef(cmbReport);
    // After the wrapper, so that it sees the key first.
    scartaPrefissoScanner(txtCodice);
}

// Reads the controls afresh at each call and stores nothing. The three table filters come from the
// search fields, not from the raw text of their boxes.
FiltriRiepilogoProdotti frmRiepilogoProdotti::filtri() const
{
    FiltriRiepilogoProdotti f;
    f.descrizione = txtDescrizione->text();
    f.codice = txtCodice->text();
    f.ubicazione = txtUbicazione->text();
    leggiFiltriTabelle(f, campoCategoria, campoMarca, campoGruppo);
    f.sottoScorta = chkSottoScorta->isChecked();
    f.elencoSpeciale = ChkElencoSpeciale->isChecked();
    return f;
}

void frmRiepilogoProdotti::formattaLista()
{
    try {
        // The columns depend on gDecimaliDopo. The widths are applied after setColonne because
        // they are taken from the model's columns.
        modello->setColonne(colonneRiepilogoProdotti(gDecimaliDopo));
        applicaLarghezze(lswElenco, modello);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaLista"));
    }
}

void frmRiepilogoProdotti::eseguiRicerca()
{
    try {
        // Lives inside the try block, so that unwinding destroys it before the catch reports the
        // error and the wait pointer is not left on behind a message.
        cClessidraElenco clessidra;
        // The columns made afresh and the rows read in one reset of the
        // model: the list is painted once.
        modello->cerca(ricercaRiepilogoProdotti(filtri()), colonneRiepilogoProdotti(gDecimaliDopo));
        applicaLarghezze(lswElenco, modello);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
    }
}

// Empties the text filters and the list together, so no rows remain that belong to filters no
// longer shown. The check boxes and the chosen report keep their state.
void frmRiepilogoProdotti::clearFields()
{
    txtCodice->clear();
    txtUbicazione->clear();
    txtDescrizione->clear();
    campoCategoria->svuota();
    campoMarca->svuota();
    campoGruppo->svuota();
    modello->svuota();
}

void frmRiepilogoProdotti::initReport()
{
    caricaReportElenco(cmbReport, 2, kModulo);
}

void frmRiepilogoProdotti::printReport()
{
    try {
        // The row count of the list serves only for this check; the rows themselves are not handed
        // to the report.
        if (!stampaPossibile(modello->rowCount(), cmbReport))
            return;
        // The report reads its own rows: the products the filters select
        // as they stand now, whoever else prints at the same time.
        const FiltriRiepilogoProdotti f = filtri();
        // The formulas and the SQL are built from the same f, so what the report says about its
        // filters matches the rows it selects.
        const QString sFormule = formuleRiepilogoProdotti(f, gDecimaliDopo);
        // The explicit ApriStampa(...) gives aperturaCorrente the same std::function type that
        // setApriStampa stores under; a bare function pointer would be another type.
        const ApriStampa apri = aperturaCorrente<frmRiepilogoProdotti>(ApriStampa(&apriStampaPredefinita));
        // m_mdi is a QPointer: once the area has been destroyed the opener receives null, not a
        // dangling pointer.
        apri(m_mdi, cmbReport->currentText(), QStringLiteral("Stampa Riepilogo Prodotti"), sFormule,
             sqlRiepilogoProdotti(f));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printReport"));
    }
}

void frmRiepilogoProdotti::cmdAction_Click(int index)
{
    const auto cerca = [this] {
        eseguiRicerca();
        setFocusSafe(txtDescrizione);
    };
    // The position in this list is the button number, so an action inserted in the middle would
    // shift those after it. After a search the focus returns to the description, ready for the
    // next one.
    eseguiAzioneElenco(index,
                       {cerca, [this] { clearFields(); }, [this] { printReport(); },
                        [this] { esportaElenco(lswElenco, modello); }},
                       kModulo);
}

void frmRiepilogoProdotti::lswElenco_DblClick()
{
    apriRigaCorrente(lswElenco, kModulo, [this](int r) {
        QString sChiave = modello->chiaveRiga(r);
        // The row key carries the product key behind a prefix: "PR_125" becomes "125" and then
        // 125. remove() works in place, which is why sChiave is a local, non-const copy. toInt()
        // gives 0 for a text that is not a number.
        const qint32 lRid = sChiave.remove(QStringLiteral("PR_")).toInt();
        const ApriProdotto apri = aperturaCorrente<frmRiepilogoProdotti>(ApriProdotto(&apriProdottoPredefinito));
        apri(m_mdi, lRid);
    });
}

frmRiepilogoProdotti* apriRiepilogoProdotti(QMdiArea* mdi)
{
    auto* f = new frmRiepilogoProdotti(mdi);
    // The same two sizes are given to preparaFinestraElenco in the constructor; change them
    // together.
    mostraFinestraElenco(f, mdi, 8970, 6975, f->txtDescrizione);
    return f;
}
