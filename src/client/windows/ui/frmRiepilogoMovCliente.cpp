#include "client/windows/ui/frmRiepilogoMovCliente.h"

#include "client/startup/bValidaClient.h"
#include "client/startup/ui/frmRicerca.h"
#include "client/windows/ui/bRiepiloghiVB.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"
#include "printing/ui/bStampa.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmRiepilogoMovCliente");

} // namespace

frmRiepilogoMovCliente::frmRiepilogoMovCliente(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Riepilogo Movimenti di Magazzino per Cliente"));
    costruisci();
    setClassReferences();
    clearFields();
    resize(twips(11280), twips(8745));
}

frmRiepilogoMovCliente::~frmRiepilogoMovCliente() = default;

void frmRiepilogoMovCliente::costruisci()
{
    txtDataDa = campoRiepilogoVB(this, "txtDataDa", 1300);
    txtDataA = campoRiepilogoVB(this, "txtDataA", 1300);
    txtContropartita = campoRiepilogoVB(this, "txtContropartita", 1300);
    txtProdotto = campoRiepilogoVB(this, "txtProdotto", 1800);
    txtVenditore = campoRiepilogoVB(this, "txtVenditore", 1300);
    lblContropartita = descrizioneRiepilogoVB("lblContropartita", 4500);
    lblProdotto = descrizioneRiepilogoVB("lblProdotto", 4500);
    lblVenditore = descrizioneRiepilogoVB("lblVenditore", 4500);
    for (int i : {0, 1, 3})
        cmdSfoglia[i] = sfogliaRiepilogoVB(this, i, [this](int n) { cmdSfoglia_Click(n); });
    comandiRiepilogoVB(
        this, cmdAction, cmdEsci, [this](int i) { cmdAction_Click(i); }, [this] { cmdEsci_Click(); });

    auto* fraMain = filtroRiepilogoVB(txtDataDa, txtDataA,
                                      {{"Contropartita", cmdSfoglia[0], txtContropartita, lblContropartita},
                                       {"Prodotto", cmdSfoglia[3], txtProdotto, lblProdotto},
                                       {"Operatore", cmdSfoglia[1], txtVenditore, lblVenditore}},
                                      {cmdAction[0], cmdAction[1], cmdAction[2], cmdEsci});

    modello = new cModelloTabella<RigaRiepilogoCliente>({}, this);
    modello->setOrdinabile(false);
    // A return stands out in red across the whole row.
    modello->setAltroRuolo([](const RigaRiepilogoCliente& x, int, int ruolo) -> QVariant {
        if (ruolo == Qt::ForegroundRole)
            return x.rossa() ? QColor(255, 0, 0) : QColor(0, 0, 0);
        return {};
    });
    lswElenco = listaRiepilogoVB(modello);
    connect(lswElenco, &QTableView::doubleClicked, this, [this] { lswElenco_DblClick(); });

    lblTOtQta = totaleRiepilogoVB("lblTOtQta", 1500);
    lblTotImponibile = totaleRiepilogoVB("lblTotImponibile", 1500);
    lblTotIVA = totaleRiepilogoVB("lblTotIVA", 1500);
    lblTOtale = totaleRiepilogoVB("lblTOtale", 1500);
    auto* pctBottom = new QWidget;
    pctBottom->setObjectName(QStringLiteral("pctBottom"));
    auto* b = new QHBoxLayout(pctBottom);
    b->setContentsMargins(0, 0, 0, 0);
    b->addStretch();
    const std::pair<const char*, QLabel*> totali[] = {{"Tot. Q.tà", lblTOtQta},
                                                      {"Tot. Imponibile", lblTotImponibile},
                                                      {"Tot. I.V.A.", lblTotIVA},
                                                      {"Totale", lblTOtale}};
    for (const auto& [didascalia, l] : totali) {
        b->addSpacing(12);
        b->addWidget(new QLabel(QString::fromUtf8(didascalia)));
        b->addWidget(l);
    }

    // The list takes what the window grows by; the totals stay under it.
    auto* v = new QVBoxLayout(this);
    v->addWidget(fraMain);
    v->addWidget(lswElenco, 1);
    v->addWidget(pctBottom);
}

void frmRiepilogoMovCliente::setClassReferences()
{
    try {
        m_wrapper = legaCampiVB(this, {txtDataDa, txtDataA, txtContropartita, txtProdotto, txtVenditore},
                                {txtDataDa, txtDataA}, true);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setClassReferences"));
    }
}

void frmRiepilogoMovCliente::carica(qint32 lIDContropartita, QWidget* mForm)
{
    mFormChiamante = mForm;
    setTag(txtContropartita, QString::number(lIDContropartita));
    txtContropartita_LostFocus();
}

void frmRiepilogoMovCliente::startMe(qint32 lIDContropartita, QWidget* mForm)
{
    try {
        if (mForm && parentWidget() != mForm)
            setParent(mForm, windowFlags());
        carica(lIDContropartita, mForm);
        setWindowModality(Qt::WindowModal);
        exec();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startMe"));
    }
}

FiltriRiepilogoCliente frmRiepilogoMovCliente::filtri() const
{
    FiltriRiepilogoCliente f;
    f.dataDa = txtDataDa->text();
    f.dataA = txtDataA->text();
    f.cliente = filtroRiepilogoVB(txtContropartita, lblContropartita);
    f.prodotto = filtroRiepilogoVB(txtProdotto, lblProdotto);
    f.venditore = filtroRiepilogoVB(txtVenditore, lblVenditore);
    return f;
}

void frmRiepilogoMovCliente::formattaLista()
{
    try {
        const Qt::Alignment sx = Qt::AlignLeft | Qt::AlignVCenter, dx = Qt::AlignRight | Qt::AlignVCenter;
        static_assert(kColonneRiepilogoCliente == 16);
        const auto colonne = colonneRiepilogoVB<RigaRiepilogoCliente>(
            {{"Prog.", 700, sx},      {"S/Pr.", 600, sx},      {"Tipo Doc.", 1400, sx},
             {"Data", 1300, sx},      {"Data/Ora Oper.", 2000, sx}, {"Cod. Prod.", 1200, sx},
             {"Prodotto", 1500, sx},  {"Categoria", 1500, sx}, {"Marca", 1500, sx},
             {"Gruppo", 1500, sx},    {"Q.tà", 850, dx},       {"Prezzo", 900, dx},
             {"Imponibile", 900, dx}, {"I.V.A.", 700, dx},     {"Tot. Riga", 1000, dx},
             {"Operatore", 2500, sx}});
        modello->setColonne(colonne);
        modello->svuota();
        impostaColonne(lswElenco, modello);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaLista"));
    }
}

void frmRiepilogoMovCliente::scriviTotali(const TotaliRiepilogoCliente& t)
{
    lblTOtQta->setText(formattaImporto(t.quantita, gDecimaliDopo));
    lblTotImponibile->setText(formattaImporto(QVariant::fromValue(t.imponibile), gDecimaliDopo));
    lblTotIVA->setText(formattaImporto(QVariant::fromValue(t.iva()), gDecimaliDopo));
    lblTOtale->setText(formattaImporto(QVariant::fromValue(t.totale), gDecimaliDopo));
}

void frmRiepilogoMovCliente::eseguiRicerca()
{
    if (valTesto(tag(txtContropartita)) <= 0) {
        MsgBox(QStringLiteral("E' necessario specificare una contropartita!"), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // Whatever happens, the list comes back and the pointer is restored.
    cClessidraVB clessidra;
    try {
        lswElenco->setVisible(false);
        formattaLista();
        const RicercaRiepilogoVB r = ricercaRiepilogoCliente(filtri());
        msFormulaSelezione = r.selezione;
        msFormule = r.filtro;
        m_bRicercaFatta = true;
        QVector<RigaRiepilogoCliente> righe;
        TotaliRiepilogoCliente t;
        leggiRiepilogoCliente(r, gDecimaliDopo, righe, t, kModulo + QStringLiteral(".eseguiRicerca"));
        ado().disconnect();
        modello->imposta(std::move(righe));
        scriviTotali(t);
    } catch (...) {
        lswElenco->setVisible(true);
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
        return;
    }
    lswElenco->setVisible(true);
    allargaColonne();
}

void frmRiepilogoMovCliente::allargaColonne()
{
    // The bold type is wider than the columns were drawn for: a column
    // grows to show its caption and the texts of the first rows whole, and
    // never shrinks below its own width.
    if (!isVisible() || modello->rowCount() == 0)
        return;
    for (int c = 0; c < modello->columnCount(); ++c) {
        const int w = lswElenco->columnWidth(c);
        lswElenco->resizeColumnToContents(c);
        if (lswElenco->columnWidth(c) < w)
            lswElenco->setColumnWidth(c, w);
    }
}

void frmRiepilogoMovCliente::clearFields()
{
    try {
        svuotaFiltriVB({{txtContropartita, lblContropartita}, {txtProdotto, lblProdotto}, {txtVenditore, lblVenditore}});
        QString sDa, sA;
        periodoDelMese(QDate::currentDate(), sDa, sA);
        txtDataDa->setText(sDa);
        txtDataA->setText(sA);
        formattaLista();
        for (QLabel* l : {lblTOtQta, lblTotImponibile, lblTotIVA, lblTOtale})
            l->setText(QStringLiteral("0,00"));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

void frmRiepilogoMovCliente::cmdAction_Click(int index)
{
    try {
        switch (index) {
        case 0: eseguiRicerca(); break;
        case 1: clearFields(); break;
        case 2: printReport(); break;
        default: break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdAction_Click"));
    }
}

void frmRiepilogoMovCliente::cmdEsci_Click()
{
    lIDMovimento = -1;
    lExtraProg = -1;
    lIDDettaglio = -1;
    hide();
    done(QDialog::Rejected);
}

void frmRiepilogoMovCliente::cmdSfoglia_Click(int index)
{
    try {
        QLineEdit* box = nullptr;
        QLabel* etichetta = nullptr;
        void (*valida)(QString&, QString&, qint32&) = nullptr;
        QString sSql, sCampo;
        bool bNuovo = true;
        switch (index) {
        case 0:
            box = txtContropartita, etichetta = lblContropartita, valida = &validaAnagrafica;
            sSql = sqlSfogliaClienti(), sCampo = QStringLiteral("DENOMINAZIONE");
            break;
        case 1:
            box = txtVenditore, etichetta = lblVenditore, valida = &validaVenditore;
            sSql = sqlSfogliaVenditori(), sCampo = QStringLiteral("DESCRIZIONE");
            break;
        case 3:
            box = txtProdotto, etichetta = lblProdotto, valida = &validaProdottoVB;
            sSql = sqlSfogliaProdotti(), sCampo = QStringLiteral("P.DESCRIZIONE"), bNuovo = false;
            break;
        default: return;
        }
        qint32 lRid = 0;
        {
            frmRicerca f(this);
            f.startMe(sSql, sCampo, sCampo, false, bNuovo, 0, false, QString(), 0, -1, -1);
            setFocusSafe(box);
            lRid = qint32(valTesto(f.sRid));
        }
        // Cancelled, or the new-record button: the field stays as it was.
        if (lRid < 1)
            return;
        QString sCodice, sDescrizione;
        valida(sCodice, sDescrizione, lRid);
        setTag(box, QString::number(lRid));
        box->setText(sCodice);
        etichetta->setText(sDescrizione);
        if (box != txtProdotto)
            setFocusSafe(box);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

void frmRiepilogoMovCliente::txtContropartita_LostFocus()
{
    try {
        QString sCodice = txtContropartita->text();
        const qint32 lTag = qint32(valTesto(tag(txtContropartita)));
        if (sCodice.isEmpty() && lTag <= 0) {
            setTag(txtContropartita, QStringLiteral("-1"));
            lblContropartita->clear();
            return;
        }
        // With a customer chosen, an unknown code keeps it (no message) and
        // an emptied field brings it back.
        qint32 lRid = lTag > 0 ? lTag : 0;
        QString sDescrizione;
        validaAnagrafica(sCodice, sDescrizione, lRid);
        setTag(txtContropartita, QString::number(lRid));
        txtContropartita->setText(sCodice);
        lblContropartita->setText(sDescrizione);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("txtContropartita_LostFocus"));
    }
}

void frmRiepilogoMovCliente::esciCampo(QLineEdit* box)
{
    const bool bProdotto = box == txtProdotto;
    QLabel* etichetta = bProdotto ? lblProdotto : lblVenditore;
    try {
        if (box->text().isEmpty()) {
            setTag(box, QStringLiteral("-1"));
            etichetta->clear();
            return;
        }
        // The tag is not consulted: the typed text is searched again.
        QString sCodice = box->text(), sDescrizione;
        qint32 lRid = 0;
        if (bProdotto)
            validaProdottoVB(sCodice, sDescrizione, lRid);
        else
            validaVenditore(sCodice, sDescrizione, lRid);
        setTag(box, QString::number(lRid));
        box->setText(sCodice);
        etichetta->setText(sDescrizione);
    } catch (...) {
        segnalaEccezione(kModulo, bProdotto ? QStringLiteral("txtProdotto_LostFocus")
                                            : QStringLiteral("txtVenditore_LostFocus"));
    }
}

void frmRiepilogoMovCliente::txtProdotto_LostFocus()
{
    esciCampo(txtProdotto);
}

void frmRiepilogoMovCliente::txtVenditore_LostFocus()
{
    esciCampo(txtVenditore);
}

bool frmRiepilogoMovCliente::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    const bool bCodice = box == txtContropartita || box == txtProdotto || box == txtVenditore;
    if (bCodice && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
            cmdSfoglia_Click(box == txtContropartita ? 0 : box == txtVenditore ? 1 : 3);
            return true;
        }
        // The reader's header character never reaches the product and
        // operator fields.
        if (box != txtContropartita && !gLaserChar.isEmpty() && !k->text().isEmpty()
            && k->text().at(0) == gLaserChar.at(0))
            return true;
    }
    // Left after a change, or left empty: the field's look-up.
    if (bCodice && event->type() == QEvent::FocusOut && (box->isModified() || box->text().isEmpty())) {
        box->setModified(false);
        if (box == txtContropartita)
            txtContropartita_LostFocus();
        else if (box == txtProdotto)
            txtProdotto_LostFocus();
        else
            txtVenditore_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmRiepilogoMovCliente::lswElenco_DblClick()
{
    try {
        if (modello->rowCount() == 0)
            return;
        const QModelIndex i = lswElenco->currentIndex();
        if (!i.isValid() || !modello->valida(i.row()))
            return;
        const RigaRiepilogoCliente& r = modello->riga(i.row());
        if (!rigaVenditaApribile(r)) {
            MsgBox(QStringLiteral("Impossibile visualizzare il Tipo di documento selezionato!"), MsgButtons::Ok,
                   MsgIcon::Exclamation);
            return;
        }
        lIDMovimento = r.lMovimento;
        lIDDettaglio = r.lDettaglio;
        lExtraProg = r.extraProg < 0 ? 0 : r.extraProg;
        hide();
        done(QDialog::Accepted);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("lswElenco_DblClick"));
    }
}

void frmRiepilogoMovCliente::printReport()
{
    try {
        // Before any search the report would have no selection and print
        // every customer's lines: search with the filters shown first.
        if (!m_bRicercaFatta) {
            eseguiRicerca();
            if (!m_bRicercaFatta)
                return;
        }
        gFormReport = mFormChiamante ? mFormChiamante.data() : static_cast<QWidget*>(this);
        const QString sStampante = stampanteCorrente();
        stampaReport(kDestinazioneStampante, gReportPath + QStringLiteral("RiepilogoVBCliente.rpt"), msFormulaSelezione,
                     msFormule, true, QString(), QString(), sStampante, portaStampante(sStampante), 1, -1, -1);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("Err_printReport"));
    }
}

} // namespace client
