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
const QString kEsteso = QStringLiteral("SellOutEsteso.rpt");
const QString kSintetico = QStringLiteral("SellOutSintetico.rpt");
const QString kTipEsteso = QStringLiteral("Sell Out esteso: Visualizza Gruppi e Categorie");
const QString kTipSintetico = QStringLiteral("Sell Out sintetico: Nascondi Gruppi e Categorie");

frmSellOut::ApriStampa& apriStampaCorrente()
{
    static frmSellOut::ApriStampa f;
    return f;
}

frmSellOut::ApriConfigurazione& apriConfigurazioneCorrente()
{
    static frmSellOut::ApriConfigurazione f;
    return f;
}

void apriStampaPredefinita(QMdiArea* mdi, const QString& sReport, const QString& sCaption, const QString& sFormule,
                           const QString& sFileStampa)
{
    auto* f = new frmPreview(mdi);
    // The preview reads the file again when the user prints from it: the
    // file stays until the preview is gone.
    QObject::connect(f, &QObject::destroyed, [sFileStampa] { rimuoviFileStampa(sFileStampa); });
    f->startReport(sReport, QString(), sCaption, sFormule, false, QString(), QStringLiteral("DSN=") + sFileStampa,
                   QString());
}

QLineEdit* box(QWidget* parent, const QString& nome, int lunghezza, int larghezza)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(nome);
    t->setMaxLength(lunghezza);
    t->setFixedWidth(twips(larghezza));
    return t;
}

QLabel* etichetta(QWidget* parent, const QString& testo, QWidget* per)
{
    auto* l = new QLabel(testo, parent);
    l->setBuddy(per);
    return l;
}

struct ColonnaSellOut {
    const char* chiave;
    const char* titolo;
    bool destra;
    int larghezza;
    cGrid::SortType tipo;
};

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

frmSellOut::ApriStampa frmSellOut::setApriStampa(ApriStampa f)
{
    return std::exchange(apriStampaCorrente(), std::move(f));
}

frmSellOut::ApriConfigurazione frmSellOut::setApriConfigurazione(ApriConfigurazione f)
{
    return std::exchange(apriConfigurazioneCorrente(), std::move(f));
}

QColor frmSellOut::coloreTotale()
{
    return QColor(119, 119, 255);
}

frmSellOut::frmSellOut(QMdiArea* mdi) : m_mdi(mdi)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twips(8970), twips(6690));
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Sell Out"));
    QFont carattere = font();
    carattere.setPointSize(8);
    setFont(carattere);
    costruisci();
    setClassReferences();
    initReport();
    clearFields();
    formattaLista();
    txtDataInizio->setFocus();
}

frmSellOut::~frmSellOut() = default;

void frmSellOut::costruisci()
{
    TXPanelContainer1 = new QScrollArea(this);
    TXPanelContainer1->setObjectName(QStringLiteral("TXPanelContainer1"));
    TXPanelContainer1->setWidgetResizable(true);
    TXPanelContainer1->setFrameShape(QFrame::NoFrame);
    picCont = new QWidget;
    picCont->setObjectName(QStringLiteral("picCont"));

    fraMain = new QGroupBox(QStringLiteral("Filtro"), picCont);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    fraMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    txtDataInizio = box(fraMain, QStringLiteral("txtDataInizio"), 10, 1200);
    txtDataFine = box(fraMain, QStringLiteral("txtDataFine"), 10, 1200);
    txtCategoria = box(fraMain, QStringLiteral("txtCategoria"), 20, 1000);
    txtMarca = box(fraMain, QStringLiteral("txtMarca"), 20, 1000);
    txtGruppo = box(fraMain, QStringLiteral("txtGruppo"), 20, 1000);
    txtCollezione = box(fraMain, QStringLiteral("txtCollezione"), 20, 1000);
    lblCategoria = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblCategoria"));
    lblMarca = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblMarca"));
    lblGruppo = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblGruppo"));
    lblCollezione = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblCollezione"));
    for (int i = 0; i < 4; ++i)
        cmdSfoglia[i] = cCampoRicerca::creaSfoglia(fraMain, i);

    chkHide = new QToolButton(fraMain);
    chkHide->setObjectName(QStringLiteral("chkHide"));
    chkHide->setCheckable(true);
    chkHide->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    chkHide->setFixedSize(twips(525), twips(495));
    chkHide->setToolTip(kTipSintetico);
    connect(chkHide, &QToolButton::clicked, this, [this] { chkHide_Click(); });

    cmbReport = new QComboBox(fraMain);
    cmbReport->setObjectName(QStringLiteral("cmbReport"));
    cmbReport->setEditable(false);
    cmbReport->setMinimumWidth(twips(2400));
    cmdAction = creaPulsantiAzione(
        fraMain,
        {pulsanteCerca(0), pulsanteNuovaRicerca(1), pulsanteStampa(2),
         {3, QStringLiteral("Configura parametri di Sell-out"), QStyle::SP_FileDialogDetailedView}},
        [this](int i) { cmdAction_Click(i); });

    auto* g = new QGridLayout(fraMain);
    g->setContentsMargins(twips(90), twips(60), twips(90), twips(90));
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(4);
    int r = 0;
    auto* date = new QHBoxLayout;
    date->addWidget(txtDataInizio);
    date->addSpacing(twips(300));
    date->addWidget(etichetta(fraMain, QStringLiteral("Data Fine"), txtDataFine));
    date->addWidget(txtDataFine);
    date->addStretch();
    g->addWidget(etichetta(fraMain, QStringLiteral("Data Inizio"), txtDataInizio), r, 0);
    g->addLayout(date, r++, 1, 1, 3);
    const auto riga = [&](const QString& testo, QToolButton* b, QLineEdit* t, QLabel* l) {
        g->addWidget(etichetta(fraMain, testo, t), r, 0);
        g->addWidget(b, r, 1);
        g->addWidget(t, r, 2);
        g->addWidget(l, r++, 3, 1, 2);
    };
    riga(QStringLiteral("Marca"), cmdSfoglia[1], txtMarca, lblMarca);
    riga(QStringLiteral("Gruppo"), cmdSfoglia[2], txtGruppo, lblGruppo);
    riga(QStringLiteral("Categoria"), cmdSfoglia[0], txtCategoria, lblCategoria);
    riga(QStringLiteral("Collezione"), cmdSfoglia[3], txtCollezione, lblCollezione);
    g->addWidget(etichetta(fraMain, QStringLiteral("Report"), cmbReport), r, 0);
    g->addWidget(cmbReport, r, 1, 1, 3, Qt::AlignLeft);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(chkHide);
    pulsanti->addSpacing(twips(200));
    for (int i : {0, 1, 2, 3})
        pulsanti->addWidget(cmdAction[i]);
    g->addLayout(pulsanti, r++, 4);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(4, 1);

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

    auto* corpo = new QVBoxLayout(picCont);
    corpo->setContentsMargins(twips(60), twips(60), twips(60), twips(120));
    corpo->addWidget(fraMain);
    corpo->addWidget(vbaElenco, 1);
    TXPanelContainer1->setWidget(picCont);
    auto* esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(0, 0, 0, 0);
    esterno->addWidget(TXPanelContainer1);

    campoMarca = new cCampoRicerca(txtMarca, cmdSfoglia[1], lblMarca, &validaMarca,
                                   QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE "),
                                   true, kModulo, this);
    campoGruppo = new cCampoRicerca(txtGruppo, cmdSfoglia[2], lblGruppo, &validaGruppo,
                                    QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Gruppi ORDER BY DESCRIZIONE "),
                                    false, kModulo, this);
    campoCategoria = new cCampoRicerca(
        txtCategoria, cmdSfoglia[0], lblCategoria, &validaCategoria,
        QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM CategorieMerceologiche ORDER BY DESCRIZIONE "), true,
        kModulo, this);
    campoCollezione = new cCampoRicerca(
        txtCollezione, cmdSfoglia[3], lblCollezione, &validaCollezione,
        QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Collezioni ORDER BY DESCRIZIONE "), false, kModulo, this);

    QList<QWidget*> ordine{txtDataInizio, txtDataFine,  txtMarca,     txtGruppo,    txtCategoria,
                           txtCollezione, cmbReport,    chkHide,      cmdAction[0], cmdAction[1],
                           cmdAction[2],  cmdAction[3], vbaElenco,    cmdSfoglia[1], cmdSfoglia[2],
                           cmdSfoglia[0], cmdSfoglia[3]};
    for (int i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine.at(i - 1), ordine.at(i));
    legaTastiElenco(this, [this] { cmdAction_Click(0); });
}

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

void frmSellOut::centraProgresso()
{
    if (!fraProgress || !vbaElenco)
        return;
    const QRect g = vbaElenco->geometry();
    fraProgress->move(g.left() + (g.width() - fraProgress->width()) / 2,
                      g.top() + (g.height() - fraProgress->height()) / 2);
    fraProgress->raise();
}

FiltriSellOut frmSellOut::filtri() const
{
    FiltriSellOut f;
    f.dataInizio = txtDataInizio->text();
    f.dataFine = txtDataFine->text();
    f.marca = campoMarca->chiave();
    f.gruppo = campoGruppo->chiave();
    f.categoria = campoCategoria->chiave();
    f.collezione = campoCollezione->chiave();
    f.descMarca = campoMarca->descrizione();
    f.descGruppo = campoGruppo->descrizione();
    f.descCategoria = campoCategoria->descrizione();
    f.descCollezione = campoCollezione->descrizione();
    return f;
}

bool frmSellOut::checkConfig()
{
    try {
        cListeSellOut liste;
        getInSelectDocumenti(liste, kModulo);
        if (!liste.tutti.isEmpty())
            return true;
        if (MsgBox(QStringLiteral("Per utilizzare la caratteristica selezionata è necessario configurare i parametri.")
                       + QStringLiteral("\n\n") + QStringLiteral("Si desidera procedere?"),
                   MsgButtons::YesNo, MsgIcon::Question)
            != MsgResult::Yes)
            return false;
        const ApriConfigurazione& apri =
            apriConfigurazioneCorrente() ? apriConfigurazioneCorrente() : ApriConfigurazione(&apriSellOutConfig);
        apri(this);
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("checkConfig"));
        return true;
    }
}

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

void frmSellOut::aggiungiRiga(int indice)
{
    const cRigaGrigliaSellOut& x = m_righe.at(indice);
    const int r = vbaElenco->rowCount();
    vbaElenco->setRowCount(r + 1);
    vbaElenco->setRowKey(r, x.chiave);
    vbaElenco->setRowData(r, indice);
    const bool bTotale = x.tipo == TipoRigaSellOut::TotaleMarca;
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

void frmSellOut::eseguiRicerca()
{
    cClessidraElenco clessidra;
    try {
        vbaElenco->hide();
        formattaLista();
        cListeSellOut liste;
        getInSelectDocumenti(liste, kModulo);
        const FiltriSellOut f = filtri();
        m_filtriRighe = f;
        pgBar->setValue(0);
        lblProgress->clear();
        centraProgresso();
        fraProgress->show();
        fraProgress->repaint();
        cRisultatoSellOut risultato;
        calcolaSellOut(f, liste, risultato);
        m_righe = righeGrigliaSellOut(risultato, periodoSellOut(f).bGiacenza);
        const int n = int(risultato.righe().size());
        int contati = 0;
        vbaElenco->setUpdatesEnabled(false);
        for (int i = 0; i < m_righe.size(); ++i) {
            if (m_righe.at(i).tipo == TipoRigaSellOut::Dettaglio) {
                ++contati;
                lblProgress->setText(QStringLiteral("Elaborazione record ") + formattaIntero(contati) + QStringLiteral(" di ")
                                     + formattaIntero(n));
                lblProgress->repaint();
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
        vbaElenco->setUpdatesEnabled(true);
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
    }
    vbaElenco->show();
    fraProgress->hide();
}

void frmSellOut::clearFields()
{
    campoMarca->svuota();
    campoGruppo->svuota();
    campoCategoria->svuota();
    campoCollezione->svuota();
    if (chkHide->isChecked()) {
        chkHide->setChecked(false);
        chkHide_Click();
    }
    vbaElenco->setRowCount(0);
    m_righe.clear();
}

void frmSellOut::selezionaReport(const QString& sNome)
{
    const int i = cmbReport->findText(sNome);
    if (i >= 0)
        cmbReport->setCurrentIndex(i);
}

void frmSellOut::nascondiDettagli(bool bNascondi)
{
    vbaElenco->setUpdatesEnabled(false);
    for (int r = 0; r < vbaElenco->rowCount(); ++r)
        vbaElenco->setRowHidden(r, bNascondi && tipoRiga(r) == TipoRigaSellOut::Dettaglio);
    vbaElenco->setUpdatesEnabled(true);
}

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

const cRigaGrigliaSellOut& frmSellOut::rigaModello(int r) const
{
    return m_righe.at(vbaElenco->rowData(r).toInt());
}

void frmSellOut::initReport()
{
    try {
        fillCmbReport(4, cmbReport);
        if (cmbReport->count() == 0)
            cmbReport->addItems({kEsteso, kSintetico});
        if (cmbReport->count() > 0)
            cmbReport->setCurrentIndex(0);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("initReport"));
    }
}

void frmSellOut::printReport()
{
    try {
        if (vbaElenco->rowCount() == 0) {
            MsgBox(QStringLiteral("Nessun dato elemento da stampare"), MsgButtons::Ok, MsgIcon::Information);
            return;
        }
        if (cmbReport->currentIndex() < 0 || cmbReport->currentText().isEmpty()) {
            MsgBox(QStringLiteral("Scegliere un tipo di Report per la stampa"), MsgButtons::Ok, MsgIcon::Information);
            return;
        }
        printReport2(infoSellOut(m_filtriRighe));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printReport"));
    }
}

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
    return ::preparaSellOutStampa(righe, sFileStampa);
}

void frmSellOut::printReport2(const QString& sFormule)
{
    QString file;
    if (!preparaSellOutStampa(!chkHide->isChecked(), &file))
        return;
    cClessidraElenco clessidra;
    const ApriStampa& apri = apriStampaCorrente() ? apriStampaCorrente() : ApriStampa(&apriStampaPredefinita);
    apri(m_mdi, cmbReport->currentText(), QStringLiteral("Stampa Sell Out"), sFormule + QStringLiteral("\u00A4"), file);
}

void frmSellOut::cmdAction_Click(int index)
{
    try {
        switch (index) {
        case 0:
            eseguiRicerca();
            setFocusSafe(txtDataInizio);
            break;
        case 1:
            clearFields();
            break;
        case 2:
            printReport();
            break;
        case 3: {
            const ApriConfigurazione& apri =
                apriConfigurazioneCorrente() ? apriConfigurazioneCorrente() : ApriConfigurazione(&apriSellOutConfig);
            apri(this);
            break;
        }
        default:
            break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdAction_Click"));
    }
}

frmSellOut* apriSellOut(QMdiArea* mdi)
{
    auto* f = new frmSellOut(mdi);
    QMdiSubWindow* sub = mostraInMdi(f, QSize(twips(8970), twips(6690)), mdi);
    int lOffset = -1;
    CenterForm(f, lOffset);
    setFocusSafe(f->txtDataInizio);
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
