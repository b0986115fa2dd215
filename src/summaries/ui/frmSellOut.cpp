/*
 * Shows the sell-out analysis in a window: a filter form above a grid in which detail rows and
 * brand totals share the same columns. A search copies the boxes into a FiltriSellOut, runs the
 * grouped pass and turns its result into m_righe, the model that the grid rows point into by
 * index. Hiding, sorting and printing go back through that index, so the grid and m_righe have to
 * be filled and emptied together. Printing works from the rows on screen and from the filters
 * saved at the last search, writes them to a temporary file and passes that file to a preview.
 */
#include "frmSellOut.h"

#include "frmSellOutConfig.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cComboBox.h"
#include "common/ui/cTextBox.h"
#include "platform/cMessages.h"
#include "platform/ui/cGrid.h"
#include "printing/bStampaDocumento.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "views/bFiltri.h"
#include "views/ui/bElencoFiltri.h"
#include "views/ui/cCampoRicerca.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kModulo = QStringLiteral("frmSellOut");
// The two report names double as entries of cmbReport: initReport offers them and chkHide_Click
// looks them up by this exact text.
const QString kEsteso = QStringLiteral("SellOutEsteso.rpt");
const QString kSintetico = QStringLiteral("SellOutSintetico.rpt");
const QString kTipEsteso = QStringLiteral("Sell Out esteso: Visualizza Gruppi e Categorie");
const QString kTipSintetico = QStringLiteral("Sell Out sintetico: Nascondi Gruppi e Categorie");

// Default way to show the print. It takes over sFileStampa, which is removed when the preview
// object is destroyed; the path is captured by value because the parameter is gone by then.
void apriStampaPredefinita(QMdiArea* mdi, const QString& sReport, const QString& sCaption, const QString& sFormule,
                           const QString& sFileStampa)
{
    auto* f = new frmPreview(mdi);
    // The preview reads the file again when the user prints from it: the
    // file stays until the preview is gone.
    QObject::connect(f, &QObject::destroyed, [sFileStampa] { rimuoviFileStampa(sFileStampa); });
    // The print file reaches the report as its data source, through the DSN= text.
    f->startReport(sReport, QString(), sCaption, sFormule, false, QString(), QStringLiteral("DSN=") + sFileStampa,
                   QString());
}

// Describes one grid column. titolo holds UTF-8 text and is decoded as such for the header. destra
// aligns the header alone; the cells are aligned by position in aggiungiRiga.
struct ColonnaSellOut {
    const char* chiave;
    const char* titolo;
    bool destra;
    int larghezza;
    cGrid::SortType tipo;
};

// The order is shared with other code: aggiungiRiga lists its texts in this sequence and
// right-aligns from index 3 on, and preparaSellOutStampa reads columns 0 to 3 by number. Moving or
// inserting a column means changing those places too.
const ColonnaSellOut kColonne[] = {
    {"A", "Marca", false, 150, cGrid::SortType::TestoNoCase},
    {"B", "Gruppo", false, 150, cGrid::SortType::TestoNoCase},
    {"C", "Categoria", false, 150, cGrid::SortType::TestoNoCase},
    {"D", "Q.tà Res.", true, 80, cGrid::SortType::Numero},
    {"E", "Q.tà Acq.", true, 80, cGrid::SortType::Numero},
    {"F", "Q.tà Ven.", true, 80, cGrid::SortType::Numero},
    {"G", "Sell out %", true, 80, cGrid::SortType::Numero},
    {"H", "Imp. Acq.", true, 80, cGrid::SortType::Numero},
    {"I", "Imp. Ven.", true, 80, cGrid::SortType::Numero},
};

QString numero(double d)
{
    return formattaImporto(d, 2);
}

} // namespace

QColor frmSellOut::coloreTotale()
{
    return QColor(119, 119, 255);
}

frmSellOut::frmSellOut(QMdiArea* mdi) : m_mdi(mdi)
{
    preparaFinestraElenco(this, kModulo, QStringLiteral("Sell Out"), 8970, 6690);
    // The focus call below needs txtDataInizio, so carica() has to come first.
    carica();
    txtDataInizio->setFocus();
}

frmSellOut::~frmSellOut() = default;

void frmSellOut::costruisci()
{
    // Assigns the new frame into the TelaioElenco part of this form. It has to come first, because
    // the boxes and buttons below are created inside fraMain.
    static_cast<TelaioElenco&>(*this) = creaTelaio(this);

    txtDataInizio = creaBoxFiltro(fraMain, QStringLiteral("txtDataInizio"), 10, 1200);
    txtDataFine = creaBoxFiltro(fraMain, QStringLiteral("txtDataFine"), 10, 1200);
    txtCategoria = creaBoxFiltro(fraMain, QStringLiteral("txtCategoria"), 20, 1000);
    txtMarca = creaBoxFiltro(fraMain, QStringLiteral("txtMarca"), 20, 1000);
    txtGruppo = creaBoxFiltro(fraMain, QStringLiteral("txtGruppo"), 20, 1000);
    txtCollezione = creaBoxFiltro(fraMain, QStringLiteral("txtCollezione"), 20, 1000);
    lblCategoria = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblCategoria"));
    lblMarca = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblMarca"));
    lblGruppo = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblGruppo"));
    lblCollezione = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblCollezione"));
    // The index ties a browse button to its field here and in the rows and search fields below: 0
    // category, 1 brand, 2 group, 3 collection. This is not the order on screen, where brand comes
    // first.
    for (int i = 0; i < 4; ++i)
        cmdSfoglia[i] = cCampoRicerca::creaSfoglia(fraMain, i);

    chkHide = new QToolButton(fraMain);
    chkHide->setObjectName(QStringLiteral("chkHide"));
    chkHide->setCheckable(true);
    chkHide->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    chkHide->setFixedSize(twips(525), twips(495));
    chkHide->setToolTip(kTipSintetico);
    // Connected to clicked, which setChecked() does not emit; code that changes the state itself
    // has to call chkHide_Click as well.
    connect(chkHide, &QToolButton::clicked, this, [this] { chkHide_Click(); });

    cmbReport = new QComboBox(fraMain);
    cmbReport->setObjectName(QStringLiteral("cmbReport"));
    cmbReport->setEditable(false);
    cmbReport->setMinimumWidth(twips(2400));
    // The numbers 0 to 3 are the indexes that cmdAction_Click receives, so they must stay in step
    // with its list of actions.
    cmdAction = creaPulsantiAzione(
        fraMain,
        {pulsanteCerca(0), pulsanteNuovaRicerca(1), pulsanteStampa(2),
         {3, QStringLiteral("Configura parametri di Sell-out"), QStyle::SP_FileDialogDetailedView}},
        [this](int i) { cmdAction_Click(i); });

    QGridLayout* g = griglia;
    int r = 0;
    auto* date = new QHBoxLayout;
    date->addWidget(txtDataInizio);
    date->addSpacing(twips(300));
    date->addWidget(creaDidascalia(fraMain, QStringLiteral("Data Fine"), txtDataFine));
    date->addWidget(txtDataFine);
    date->addStretch();
    g->addWidget(creaDidascalia(fraMain, QStringLiteral("Data Inizio"), txtDataInizio), r, 0);
    // Both dates share grid row 0: the caption above uses r unchanged and the increment happens
    // here, after the row number has been taken. The layout spans three columns so that the end
    // date fits beside the start date.
    g->addLayout(date, r++, 1, 1, 3);
    rigaRicerca(g, r, QStringLiteral("Marca"), cmdSfoglia[1], txtMarca, lblMarca);
    rigaRicerca(g, r, QStringLiteral("Gruppo"), cmdSfoglia[2], txtGruppo, lblGruppo);
    rigaRicerca(g, r, QStringLiteral("Categoria"), cmdSfoglia[0], txtCategoria, lblCategoria);
    rigaRicerca(g, r, QStringLiteral("Collezione"), cmdSfoglia[3], txtCollezione, lblCollezione);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(chkHide);
    pulsanti->addSpacing(twips(200));
    for (int i : {0, 1, 2, 3})
        pulsanti->addWidget(cmdAction[i]);
    rigaReport(g, r, cmbReport, pulsanti, Qt::AlignLeft);

    vbaElenco = new cGrid(picCont);
    vbaElenco->setObjectName(QStringLiteral("vbaElenco"));
    vbaElenco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vbaElenco->setSelectionBehavior(QAbstractItemView::SelectRows);
    vbaElenco->setSelectionMode(QAbstractItemView::SingleSelection);
    vbaElenco->verticalHeader()->hide();
    vbaElenco->verticalHeader()->setDefaultSectionSize(vbaElenco->fontMetrics().height() + 4);
    QFont fg = font();
    fg.setBold(gUsaGrassetto != 0);
    vbaElenco->setFont(fg);
    connect(vbaElenco->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { vbaElenco_ColumnClick(c); });

    // Placed in no layout, since it floats over the grid's area; centraProgresso sets its
    // position. It shares the parent picCont with the grid, so the coordinates of the two can be
    // compared directly.
    fraProgress = new QGroupBox(QStringLiteral("Esecuzione in corso..."), picCont);
    fraProgress->setObjectName(QStringLiteral("fraProgress"));
    fraProgress->setFixedSize(twips(4500), twips(1100));
    lblProgress = new QLabel(fraProgress);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    pgBar = new QProgressBar(fraProgress);
    pgBar->setObjectName(QStringLiteral("pgBar"));
    pgBar->setRange(0, 100);
    auto* lp = new QVBoxLayout(fraProgress);
    lp->addWidget(lblProgress);
    lp->addWidget(pgBar);
    fraProgress->hide();

    disponiTelaio(this, *this, vbaElenco);

    // bNuovo: "&Nuovo" offered in the search.
    const auto campo = [this](QLineEdit* t, int i, QLabel* l, cCampoRicerca::Ricerca v, const char* tabella,
                              bool bNuovo) {
        return cCampoRicerca::suTabella(t, cmdSfoglia[i], l, std::move(v), QString::fromLatin1(tabella), bNuovo,
                                        kModulo, this);
    };
    campoMarca = campo(txtMarca, 1, lblMarca, &validaMarca, "Marche", true);
    campoGruppo = campo(txtGruppo, 2, lblGruppo, &validaGruppo, "Gruppi", false);
    campoCategoria = campo(txtCategoria, 0, lblCategoria, &validaCategoria, "CategorieMerceologiche", true);
    campoCollezione = campo(txtCollezione, 3, lblCollezione, &validaCollezione, "Collezioni", false);

    // Tab goes through the boxes in the order they appear on screen, not the order of creation;
    // the browse buttons come last, after the grid, so typing from field to field does not stop on
    // them.
    QList<QWidget*> ordine{txtDataInizio, txtDataFine,  txtMarca,     txtGruppo,    txtCategoria,
                           txtCollezione, cmbReport,    chkHide,      cmdAction[0], cmdAction[1],
                           cmdAction[2],  cmdAction[3], vbaElenco,    cmdSfoglia[1], cmdSfoglia[2],
                           cmdSfoglia[0], cmdSfoglia[3]};
    ordineTab(this, ordine);
    legaTastiElenco(this, [this] { cmdAction_Click(0); });
}

// Attaches a helper to each edit box and to the report list. The helpers are children of the form,
// which therefore deletes them; the two date boxes are the ones given the date format.
void frmSellOut::setClassReferences()
{
    for (QLineEdit* t : {txtDataInizio, txtDataFine, txtMarca, txtGruppo, txtCategoria, txtCollezione}) {
        auto* w = new cTextBox(this);
        w->setTextBoxRef(t);
        if (t == txtDataInizio || t == txtDataFine)
            w->setTypeFormat(cTextBox::Data);
        m_testi << w;
    }
    m_combo = new cComboBox(this);
    m_combo->setComboBoxRef(cmbReport);
}

void frmSellOut::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    centraProgresso();
}

// Centres the progress frame on the grid, for example 150 pixels from its left edge when the grid
// is 600 wide and the frame 300. While either widget is still null it does nothing, so resizeEvent
// can call it at that stage.
void frmSellOut::centraProgresso()
{
    if (!fraProgress || !vbaElenco)
        return;
    const QRect g = vbaElenco->geometry();
    fraProgress->move(g.left() + (g.width() - fraProgress->width()) / 2,
                      g.top() + (g.height() - fraProgress->height()) / 2);
    fraProgress->raise();
}

// Reads the form as it stands now. The dates stay as typed text; periodoSellOut decides later
// whether they make a period.
FiltriSellOut frmSellOut::filtri() const
{
    FiltriSellOut f;
    f.dataInizio = txtDataInizio->text();
    f.dataFine = txtDataFine->text();
    f.collezione = campoCollezione->chiave();
    f.descCollezione = campoCollezione->descrizione();
    leggiFiltriTabelle(f, campoCategoria, campoMarca, campoGruppo);
    return f;
}

// Tells apriSellOut whether the window may stay open. The answer is false just when the user
// declines to configure; opening the configuration, or an exception here, gives true.
bool frmSellOut::checkConfig()
{
    try {
        cListeSellOut liste;
        getInSelectDocumenti(liste, kModulo);
        // tutti holds the rows of every kind, so a single row of any kind is enough to skip the
        // question.
        if (!liste.tutti.isEmpty())
            return true;
        if (MsgBox(QStringLiteral("Per utilizzare la caratteristica selezionata è necessario configurare i parametri.")
                       + QStringLiteral("\n\n") + QStringLiteral("Si desidera procedere?"),
                   MsgButtons::YesNo, MsgIcon::Question)
            != MsgResult::Yes)
            return false;
        const ApriConfigurazione apri = aperturaCorrente<frmSellOut>(ApriConfigurazione(&apriSellOutConfig));
        apri(this);
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("checkConfig"));
        return true;
    }
}

// Empties the grid and rebuilds its headers, then drops the model. m_righe is cleared along with
// the rows because their stored indexes refer to it.
void frmSellOut::formattaLista()
{
    try {
        vbaElenco->clear();
        vbaElenco->setRowCount(0);
        vbaElenco->setCols(int(std::size(kColonne)));
        QStringList titoli;
        for (int c = 0; c < int(std::size(kColonne)); ++c) {
            const ColonnaSellOut& k = kColonne[c];
            titoli << QString::fromUtf8(k.titolo);
            vbaElenco->setColumnSortType(c, k.tipo);
        }
        vbaElenco->setHorizontalHeaderLabels(titoli);
        // A second pass is needed because the header items exist only once the labels have been
        // set.
        for (int c = 0; c < int(std::size(kColonne)); ++c) {
            const ColonnaSellOut& k = kColonne[c];
            if (QTableWidgetItem* h = vbaElenco->horizontalHeaderItem(c))
                h->setTextAlignment((k.destra ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            vbaElenco->setColWidth(c, k.larghezza);
        }
        vbaElenco->clearSort();
        m_righe.clear();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaLista"));
    }
}

// Appends the row of m_righe at position indice to the end of the grid.
void frmSellOut::aggiungiRiga(int indice)
{
    const cRigaGrigliaSellOut& x = m_righe.at(indice);
    const int r = vbaElenco->rowCount();
    vbaElenco->setRowCount(r + 1);
    vbaElenco->setRowKey(r, x.chiave);
    // The link back to the model: the row carries its index in m_righe, so it can still be matched
    // after a sort has moved it.
    vbaElenco->setRowData(r, indice);
    const bool bTotale = x.tipo == TipoRigaSellOut::TotaleMarca;
    // One text per entry of kColonne, in the same order. Group and category are blank on a brand
    // total.
    const QStringList testi{x.descMarca,
                            bTotale ? QString() : x.descGruppo,
                            bTotale ? QString() : x.descCategoria,
                            numero(x.giacenza),
                            numero(x.qtaAcquistata),
                            numero(x.qtaVenduta),
                            numero(x.percentuale),
                            formattaImportoElenco(QVariant::fromValue(x.impAcquistato), 2),
                            formattaImportoElenco(QVariant::fromValue(x.impVenduto), 2)};
    for (int c = 0; c < testi.size(); ++c) {
        vbaElenco->setTextMatrix(r, c, testi.at(c));
        if (c >= 3)
            vbaElenco->setCellAlignment(r, c, Qt::AlignRight | Qt::AlignVCenter);
        if (bTotale)
            vbaElenco->setCellColors(r, c, coloreTotale(), Qt::white);
    }
}

// Runs the search and refills the grid. The work is done without going back to the event loop, so
// the progress widgets are repainted explicitly. Showing the grid and hiding the progress frame
// come after the try block, so they also happen when an exception was caught.
void frmSellOut::eseguiRicerca()
{
    cClessidraElenco clessidra;
    try {
        vbaElenco->hide();
        formattaLista();
        cListeSellOut liste;
        getInSelectDocumenti(liste, kModulo);
        const FiltriSellOut f = filtri();
        // Keeps the filters these rows come from. The print heading uses this copy, so editing a
        // box after the search does not put a wrong period or brand above the printed rows.
        m_filtriRighe = f;
        pgBar->setValue(0);
        lblProgress->clear();
        centraProgresso();
        fraProgress->show();
        fraProgress->repaint();
        cRisultatoSellOut risultato;
        calcolaSellOut(f, liste, risultato);
        // The stock is asked for only when the filters hold a start date.
        m_righe = righeGrigliaSellOut(risultato, periodoSellOut(f).bGiacenza);
        // Number of listed combinations, the total for the progress text. Brand totals are left
        // out of both this and contati. The division below is reached only on a detail row, so n
        // is not zero there.
        const int n = int(risultato.righe().size());
        int contati = 0;
        vbaElenco->setUpdatesEnabled(false);
        for (int i = 0; i < m_righe.size(); ++i) {
            if (m_righe.at(i).tipo == TipoRigaSellOut::Dettaglio) {
                ++contati;
                lblProgress->setText(QStringLiteral("Elaborazione record ") + formattaIntero(contati) + QStringLiteral(" di ")
                                     + formattaIntero(n));
                lblProgress->repaint();
                // With 3 combinations the bar goes 33, 67, 100. nearbyint, in the default rounding
                // mode, takes halves to the even number: 1 of 8 is 12.5 and gives 12. The bar is
                // repainted only when the whole number changes, which saves many repaints on long
                // lists.
                const int perc = int(std::nearbyint(double(contati) * 100.0 / double(n)));
                if (perc != pgBar->value()) {
                    pgBar->setValue(perc);
                    pgBar->repaint();
                }
            }
            aggiungiRiga(i);
        }
        vbaElenco->setUpdatesEnabled(true);
    } catch (...) {
        // Repeated here because an exception may leave the loop with updates still switched off,
        // and the grid would then stop redrawing.
        vbaElenco->setUpdatesEnabled(true);
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
    }
    vbaElenco->show();
    fraProgress->hide();
}

// Empties the four search fields and the list and returns to the extended view. The two dates keep
// their text.
void frmSellOut::clearFields()
{
    campoMarca->svuota();
    campoGruppo->svuota();
    campoCategoria->svuota();
    campoCollezione->svuota();
    if (chkHide->isChecked()) {
        chkHide->setChecked(false);
        // Called by hand because setChecked does not emit clicked; without it the tooltip, the
        // report and the hidden rows would stay in the summary state. It reads the model through
        // the grid rows, so it has to run before m_righe is cleared.
        chkHide_Click();
    }
    vbaElenco->setRowCount(0);
    m_righe.clear();
}

// Selects a report by its exact name. When the list does not hold it, as may happen where other
// reports are offered, the current choice stays.
void frmSellOut::selezionaReport(const QString& sNome)
{
    const int i = cmbReport->findText(sNome);
    if (i >= 0)
        cmbReport->setCurrentIndex(i);
}

// Hides or shows the detail rows; brand totals stay visible in both cases. With bNascondi false
// the row type is not even looked up and each row is shown.
void frmSellOut::nascondiDettagli(bool bNascondi)
{
    vbaElenco->setUpdatesEnabled(false);
    for (int r = 0; r < vbaElenco->rowCount(); ++r)
        vbaElenco->setRowHidden(r, bNascondi && tipoRiga(r) == TipoRigaSellOut::Dettaglio);
    vbaElenco->setUpdatesEnabled(true);
}

// Checked means the summary view. The tooltip names what the next click will do, so it is the
// opposite of the state just entered.
void frmSellOut::chkHide_Click()
{
    try {
        cClessidraElenco clessidra;
        const bool bSintetico = chkHide->isChecked();
        chkHide->setToolTip(bSintetico ? kTipEsteso : kTipSintetico);
        selezionaReport(bSintetico ? kSintetico : kEsteso);
        nascondiDettagli(bSintetico);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("chkHide_Click"));
    }
}

void frmSellOut::vbaElenco_ColumnClick(int colonna)
{
    try {
        orderVbaList(vbaElenco, colonna);
        // The hidden rows follow their rows, not their places.
        if (chkHide->isChecked())
            nascondiDettagli(true);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("vbaElenco_ColumnClick"));
    }
}

TipoRigaSellOut frmSellOut::tipoRiga(int r) const
{
    return rigaModello(r).tipo;
}

// Finds the model row behind grid row r through the index stored by aggiungiRiga. Using r itself
// would give the wrong row after a sort. The reference points into m_righe, so it must not be kept
// across a new search or clearFields.
const cRigaGrigliaSellOut& frmSellOut::rigaModello(int r) const
{
    return m_righe.at(vbaElenco->rowData(r).toInt());
}

void frmSellOut::initReport()
{
    // Without reports of its own the list offers the two of the program.
    caricaReportElenco(cmbReport, 4, kModulo, {kEsteso, kSintetico});
}

void frmSellOut::printReport()
{
    try {
        if (!stampaPossibile(vbaElenco->rowCount(), cmbReport))
            return;
        // Uses the filters saved by the search, not the present content of the boxes.
        printReport2(infoSellOut(m_filtriRighe));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printReport"));
    }
}

// Collects the print rows in the order the grid shows them, so a sort chosen by the user carries
// over to the print. Descriptions and remaining stock are taken as grid text, the other figures
// from the model with their full precision. Without bEsteso only the brand totals go in.
bool frmSellOut::preparaSellOutStampa(bool bEsteso, QString* sFileStampa)
{
    QList<cRigaStampaSellOut> righe;
    for (int r = 0; r < vbaElenco->rowCount(); ++r) {
        const cRigaGrigliaSellOut& x = rigaModello(r);
        const bool bTotale = x.tipo == TipoRigaSellOut::TotaleMarca;
        if (!bTotale && !bEsteso)
            continue;
        cRigaStampaSellOut s;
        s.tipo = bTotale ? 2 : 1;
        s.marca = vbaElenco->textMatrix(r, 0);
        s.gruppo = vbaElenco->textMatrix(r, 1);
        s.categoria = vbaElenco->textMatrix(r, 2);
        s.qtaRes = vbaElenco->textMatrix(r, 3);
        s.qtaAcq = x.qtaAcquistata;
        s.qtaVen = x.qtaVenduta;
        s.sellOut = x.percentuale;
        s.impAcq = x.impAcquistato;
        s.impVen = x.impVenduto;
        righe << s;
    }
    // The :: is needed: inside the class the plain name finds this method, which takes other
    // arguments.
    return ::preparaSellOutStampa(righe, sFileStampa);
}

void frmSellOut::printReport2(const QString& sFormule)
{
    QString file;
    // On failure there is nothing to tidy up: the message or report has been given and no file is
    // left. On success the file passes to the opener called below, which has to see to its
    // removal.
    if (!preparaSellOutStampa(!chkHide->isChecked(), &file))
        return;
    cClessidraElenco clessidra;
    const ApriStampa apri = aperturaCorrente<frmSellOut>(ApriStampa(&apriStampaPredefinita));
    apri(m_mdi, cmbReport->currentText(), QStringLiteral("Stampa Sell Out"), sFormule + QStringLiteral("\u00A4"), file);
}

void frmSellOut::cmdAction_Click(int index)
{
    const auto configura = [this] {
        const ApriConfigurazione apri = aperturaCorrente<frmSellOut>(ApriConfigurazione(&apriSellOutConfig));
        apri(this);
    };
    const auto cerca = [this] {
        eseguiRicerca();
        setFocusSafe(txtDataInizio);
    };
    // The position in this list is the button index: 0 search, 1 new search, 2 print, 3
    // configuration.
    eseguiAzioneElenco(index, {cerca, [this] { clearFields(); }, [this] { printReport(); }, configura}, kModulo);
}

// Opens the window and returns it, or nullptr when the user declined to configure and it was
// closed again, so callers must test the result. The window is shown before checkConfig, so the
// question appears with the window already open.
frmSellOut* apriSellOut(QMdiArea* mdi)
{
    auto* f = new frmSellOut(mdi);
    QMdiSubWindow* sub = mostraFinestraElenco(f, mdi, 8970, 6690, f->txtDataInizio);
    if (!f->checkConfig()) {
        // In the main area the window closes with its frame: closing only
        // the window would leave an empty "Sell Out" frame behind.
        if (sub)
            sub->close();
        else
            f->close();
        return nullptr;
    }
    return f;
}
