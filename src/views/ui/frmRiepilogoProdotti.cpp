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

const QString kModulo = QStringLiteral("frmRiepilogoProdotti");

frmRiepilogoProdotti::ApriProdotto& apriProdottoCorrente()
{
    static frmRiepilogoProdotti::ApriProdotto f;
    return f;
}

frmRiepilogoProdotti::ApriStampa& apriStampaCorrente()
{
    static frmRiepilogoProdotti::ApriStampa f;
    return f;
}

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

QLineEdit* box(QWidget* parent, const QString& nome, int lunghezza)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(nome);
    t->setMaxLength(lunghezza);
    return t;
}

QLabel* etichetta(QWidget* parent, const QString& testo, QWidget* per)
{
    auto* l = new QLabel(testo, parent);
    l->setBuddy(per);
    return l;
}

} // namespace

frmRiepilogoProdotti::ApriProdotto frmRiepilogoProdotti::setApriProdotto(ApriProdotto f)
{
    return std::exchange(apriProdottoCorrente(), std::move(f));
}

frmRiepilogoProdotti::ApriStampa frmRiepilogoProdotti::setApriStampa(ApriStampa f)
{
    return std::exchange(apriStampaCorrente(), std::move(f));
}

frmRiepilogoProdotti::frmRiepilogoProdotti(QMdiArea* mdi) : m_mdi(mdi)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Loading: size, module name, wrappers, panel container, bold list,
    // report list, empty filters, columns; the opener shows and centres.
    resize(twips(8970), twips(6975));
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Riepilogo Prodotti"));
    // The window's layout was drawn for an 8-point font.
    QFont carattere = font();
    carattere.setPointSize(8);
    setFont(carattere);
    costruisci();
    setClassReferences();
    initReport();
    clearFields();
    formattaLista();
    // The list windows' keys: F5 searches, Esc closes the window with its
    // frame (without them the window could not be closed from the keyboard).
    legaTastiElenco(this, [this] { cmdAction_Click(0); });
    txtDescrizione->setFocus();
}

frmRiepilogoProdotti::~frmRiepilogoProdotti() = default;

void frmRiepilogoProdotti::costruisci()
{
    TXPanelContainer1 = new QScrollArea(this);
    TXPanelContainer1->setObjectName(QStringLiteral("TXPanelContainer1"));
    TXPanelContainer1->setWidgetResizable(true);
    TXPanelContainer1->setFrameShape(QFrame::NoFrame);
    picCont = new QWidget;
    picCont->setObjectName(QStringLiteral("picCont"));

    fraMain = new QGroupBox(QStringLiteral("Filtro"), picCont);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    fraMain->setMinimumHeight(twips(3555));
    fraMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    txtDescrizione = box(fraMain, QStringLiteral("txtDescrizione"), 255);
    txtCodice = box(fraMain, QStringLiteral("txtCodice"), 20);
    txtCategoria = box(fraMain, QStringLiteral("txtCategoria"), 20);
    txtMarca = box(fraMain, QStringLiteral("txtMarca"), 20);
    txtGruppo = box(fraMain, QStringLiteral("txtGruppo"), 20);
    txtUbicazione = box(fraMain, QStringLiteral("txtUbicazione"), 20);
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
    cmdAction = creaPulsantiAzione(fraMain,
                                   {pulsanteCerca(0), pulsanteNuovaRicerca(1), pulsanteEsporta(3), pulsanteStampa(2)},
                                   [this](int i) { cmdAction_Click(i); });

    auto* g = new QGridLayout(fraMain);
    g->setContentsMargins(twips(90), twips(60), twips(90), twips(90));
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(4);
    int r = 0;
    g->addWidget(etichetta(fraMain, QStringLiteral("Descrizione"), txtDescrizione), r, 0);
    g->addWidget(txtDescrizione, r++, 1, 1, 4);
    g->addWidget(etichetta(fraMain, QStringLiteral("Codice "), txtCodice), r, 0);
    g->addWidget(txtCodice, r++, 2, 1, 2, Qt::AlignLeft);
    const auto riga = [&](const QString& testo, QToolButton* b, QLineEdit* t, QLabel* l) {
        g->addWidget(etichetta(fraMain, testo, t), r, 0);
        g->addWidget(b, r, 1);
        g->addWidget(t, r, 2);
        g->addWidget(l, r++, 3, 1, 2);
    };
    riga(QStringLiteral("Categoria"), cmdSfoglia[0], txtCategoria, lblCategoria);
    riga(QStringLiteral("Marca"), cmdSfoglia[1], txtMarca, lblMarca);
    riga(QStringLiteral("Gruppo"), cmdSfoglia[2], txtGruppo, lblGruppo);
    g->addWidget(etichetta(fraMain, QStringLiteral("Ubucazione"), txtUbicazione), r, 0);
    g->addWidget(txtUbicazione, r, 1, 1, 2, Qt::AlignLeft);
    auto* caselle = new QHBoxLayout;
    caselle->addWidget(chkSottoScorta);
    caselle->addStretch();
    caselle->addWidget(ChkElencoSpeciale);
    g->addLayout(caselle, r++, 3, 1, 2);
    g->addWidget(etichetta(fraMain, QStringLiteral("Report"), cmbReport), r, 0);
    g->addWidget(cmbReport, r, 1, 1, 3);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    for (int i : {0, 1, 3, 2})
        pulsanti->addWidget(cmdAction[i]);
    g->addLayout(pulsanti, r++, 4);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(4, 1);

    modello = new cElencoRicerca(this);
    lswElenco = creaElenco(picCont);
    legaElenco(lswElenco, modello);
    connect(lswElenco, &QTableView::doubleClicked, this, [this] { lswElenco_DblClick(); });

    // The frame across the top, the list below it, both as wide as the
    // window less the borders; the list takes the rest of the height.
    auto* corpo = new QVBoxLayout(picCont);
    corpo->setContentsMargins(twips(60), twips(60), twips(60), twips(120));
    corpo->addWidget(fraMain);
    corpo->addWidget(lswElenco, 1);
    TXPanelContainer1->setWidget(picCont);
    auto* esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(0, 0, 0, 0);
    esterno->addWidget(TXPanelContainer1);

    campoCategoria = new cCampoRicerca(
        txtCategoria, cmdSfoglia[0], lblCategoria, &validaCategoria,
        QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM CategorieMerceologiche ORDER BY DESCRIZIONE "), true,
        kModulo, this);
    campoMarca = new cCampoRicerca(txtMarca, cmdSfoglia[1], lblMarca, &validaMarca,
                                   QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE "),
                                   true, kModulo, this);
    campoGruppo = new cCampoRicerca(txtGruppo, cmdSfoglia[2], lblGruppo, &validaGruppo,
                                    QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Gruppi ORDER BY DESCRIZIONE "),
                                    false, kModulo, this);

    // The filters in order, then "Esegui ricerca", "Nuova ricerca" and
    // "Stampa"; the list, the browse buttons and the export come after.
    QList<QWidget*> ordine{txtDescrizione, txtCodice,  txtCategoria,      txtMarca,   txtGruppo,
                           txtUbicazione,  chkSottoScorta, ChkElencoSpeciale, cmbReport, cmdAction[0],
                           cmdAction[1],   cmdAction[2], lswElenco,      cmdSfoglia[0], cmdSfoglia[1],
                           cmdSfoglia[2],  cmdAction[3]};
    for (int i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine.at(i - 1), ordine.at(i));
}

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

FiltriRiepilogoProdotti frmRiepilogoProdotti::filtri() const
{
    FiltriRiepilogoProdotti f;
    f.descrizione = txtDescrizione->text();
    f.codice = txtCodice->text();
    f.ubicazione = txtUbicazione->text();
    f.categoria = campoCategoria->chiave();
    f.marca = campoMarca->chiave();
    f.gruppo = campoGruppo->chiave();
    f.descCategoria = campoCategoria->descrizione();
    f.descMarca = campoMarca->descrizione();
    f.descGruppo = campoGruppo->descrizione();
    f.sottoScorta = chkSottoScorta->isChecked();
    f.elencoSpeciale = ChkElencoSpeciale->isChecked();
    return f;
}

void frmRiepilogoProdotti::formattaLista()
{
    try {
        modello->setColonne(colonneRiepilogoProdotti(gDecimaliDopo));
        applicaLarghezze(lswElenco, modello);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaLista"));
    }
}

void frmRiepilogoProdotti::eseguiRicerca()
{
    try {
        cClessidraElenco clessidra;
        // The columns made afresh and the rows read in one reset of the
        // model: the list is painted once.
        modello->cerca(ricercaRiepilogoProdotti(filtri()), colonneRiepilogoProdotti(gDecimaliDopo));
        applicaLarghezze(lswElenco, modello);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
    }
}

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
    try {
        fillCmbReport(2, cmbReport);
        if (cmbReport->count() > 0)
            cmbReport->setCurrentIndex(0);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("initReport"));
    }
}

void frmRiepilogoProdotti::printReport()
{
    try {
        if (modello->rowCount() == 0) {
            MsgBox(QStringLiteral("Nessun dato elemento da stampare"), MsgButtons::Ok, MsgIcon::Information);
            return;
        }
        if (cmbReport->currentIndex() < 0 || cmbReport->currentText().isEmpty()) {
            MsgBox(QStringLiteral("Scegliere un tipo di Report per la stampa"), MsgButtons::Ok, MsgIcon::Information);
            return;
        }
        // The report reads its own rows: the products the filters select
        // as they stand now, whoever else prints at the same time.
        const FiltriRiepilogoProdotti f = filtri();
        const QString sFormule = formuleRiepilogoProdotti(f, gDecimaliDopo);
        const ApriStampa& apri = apriStampaCorrente() ? apriStampaCorrente() : ApriStampa(&apriStampaPredefinita);
        apri(m_mdi, cmbReport->currentText(), QStringLiteral("Stampa Riepilogo Prodotti"), sFormule,
             sqlRiepilogoProdotti(f));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printReport"));
    }
}

void frmRiepilogoProdotti::cmdAction_Click(int index)
{
    try {
        switch (index) {
        case 0:
            eseguiRicerca();
            setFocusSafe(txtDescrizione);
            break;
        case 1:
            clearFields();
            break;
        case 2:
            printReport();
            break;
        case 3:
            esportaElenco(lswElenco, modello);
            break;
        default:
            break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdAction_Click"));
    }
}

void frmRiepilogoProdotti::lswElenco_DblClick()
{
    try {
        const int r = rigaCorrente(lswElenco);
        if (r < 0)
            return;
        QString sChiave = modello->chiaveRiga(r);
        const qint32 lRid = sChiave.remove(QStringLiteral("PR_")).toInt();
        const ApriProdotto& apri = apriProdottoCorrente() ? apriProdottoCorrente() : ApriProdotto(&apriProdottoPredefinito);
        apri(m_mdi, lRid);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("lswElenco_DblClick"));
    }
}

frmRiepilogoProdotti* apriRiepilogoProdotti(QMdiArea* mdi)
{
    auto* f = new frmRiepilogoProdotti(mdi);
    mostraInMdi(f, QSize(twips(8970), twips(6975)), mdi);
    int lOffset = -1;
    CenterForm(f, lOffset);
    setFocusSafe(f->txtDescrizione);
    return f;
}
