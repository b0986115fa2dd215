#include "frmRiepilogoMovimenti.h"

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

const QString kModulo = QStringLiteral("frmRiepilogoMovimenti");

} // namespace

frmRiepilogoMovimenti::frmRiepilogoMovimenti(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Riepilogo Movimenti di Magazzino"));
    costruisci();
    setClassReferences();
    clearFields();
    setTag(txtTipoDocumento, QString::number(tipoDocumentoVendita()));
    raiseTxtTipoDocumento();
    resize(twips(11280), twips(8745));
}

frmRiepilogoMovimenti::~frmRiepilogoMovimenti() = default;

void frmRiepilogoMovimenti::costruisci()
{
    const auto box = [this](const char* nome, int larghezza) {
        auto* t = new QLineEdit;
        t->setObjectName(QLatin1String(nome));
        t->setFixedWidth(twips(larghezza));
        t->installEventFilter(this);
        return t;
    };
    const auto etichetta = [](const char* nome) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(nome));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(twips(4000));
        return l;
    };
    txtDataDa = box("txtDataDa", 1300);
    txtDataA = box("txtDataA", 1300);
    txtTipoDocumento = box("txtTipoDocumento", 1300);
    txtProdotto = box("txtProdotto", 1800);
    txtCategoria = box("txtCategoria", 1300);
    txtMarca = box("txtMarca", 1300);
    txtGruppo = box("txtGruppo", 1300);
    txtVenditore = box("txtVenditore", 1300);
    lblTipoDocumento = etichetta("lblTipoDocumento");
    lblProdotto = etichetta("lblProdotto");
    lblCategoria = etichetta("lblCategoria");
    lblMarca = etichetta("lblMarca");
    lblGruppo = etichetta("lblGruppo");
    lblVenditore = etichetta("lblVenditore");
    for (int i : {0, 3, 4, 5, 6, 7}) {
        cmdSfoglia[i] = new QPushButton(QStringLiteral("..."));
        cmdSfoglia[i]->setObjectName(QStringLiteral("cmdSfoglia_%1").arg(i));
        cmdSfoglia[i]->setFixedWidth(twips(400));
        cmdSfoglia[i]->setAutoDefault(false);
        connect(cmdSfoglia[i], &QPushButton::clicked, this, [this, i] { cmdSfoglia_Click(i); });
    }
    comandiRiepilogoVB(
        this, cmdAction, cmdEsci, [this](int i) { cmdAction_Click(i); }, [this] { cmdEsci_Click(); });

    auto* fraMain = new QGroupBox(QStringLiteral("Filtro"));
    fraMain->setObjectName(QStringLiteral("fraMain"));
    auto* g = new QGridLayout(fraMain);
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Data inizio")), r, 0);
    auto* date = new QHBoxLayout;
    date->addWidget(txtDataDa);
    date->addSpacing(12);
    date->addWidget(new QLabel(QStringLiteral("Data Fine")));
    date->addWidget(txtDataA);
    date->addStretch();
    g->addLayout(date, r++, 1, 1, 3);
    const auto riga = [&](const char* testo, int i, QLineEdit* t, QLabel* l) {
        g->addWidget(new QLabel(QString::fromUtf8(testo)), r, 0);
        g->addWidget(cmdSfoglia[i], r, 1);
        g->addWidget(t, r, 2);
        g->addWidget(l, r++, 3);
    };
    riga("Tipo Documento", 0, txtTipoDocumento, lblTipoDocumento);
    riga("Prodotto", 3, txtProdotto, lblProdotto);
    riga("Categoria", 5, txtCategoria, lblCategoria);
    riga("Marca", 4, txtMarca, lblMarca);
    riga("Gruppo", 6, txtGruppo, lblGruppo);
    riga("Operatore", 7, txtVenditore, lblVenditore);
    g->setColumnStretch(3, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    for (QPushButton* b : {cmdAction[0], cmdAction[1], cmdAction[2], cmdEsci})
        pulsanti->addWidget(b);
    g->addLayout(pulsanti, r++, 0, 1, 4);

    modello = new cModelloTabella<RigaRiepilogoVB>({}, this);
    modello->setOrdinabile(false);
    modello->setAltroRuolo([](const RigaRiepilogoVB& x, int, int ruolo) -> QVariant {
        if (ruolo == Qt::ForegroundRole)
            return x.bBlu ? QColor(0, 0, 255) : QColor(68, 68, 68);
        return {};
    });
    lswElenco = listaRiepilogoVB(modello);
    connect(lswElenco, &QTableView::doubleClicked, this, [this] { lswElenco_DblClick(); });

    lblTotImponibile = totaleRiepilogoVB("lblTotImponibile", 1300);
    lblTotIVA = totaleRiepilogoVB("lblTotIVA", 1300);
    lblTotale = totaleRiepilogoVB("lblTotale", 1300);
    lblTOtQta = totaleRiepilogoVB("lblTOtQta", 1300);
    lblTotVendite = totaleRiepilogoVB("lblTotVendite", 1300);
    lblTotVendite->clear();
    lblTotalePagato = totaleRiepilogoVB("lblTotalePagato", 1300);
    lblTotaleNonPagato = totaleRiepilogoVB("lblTotaleNonPagato", 1300);
    auto* pctBottom = new QWidget;
    pctBottom->setObjectName(QStringLiteral("pctBottom"));
    auto* b = new QGridLayout(pctBottom);
    b->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, QLabel*> totali[] = {
        {"Tot. Imponibile", lblTotImponibile}, {"Tot. I.V.A.", lblTotIVA}, {"Totale", lblTotale},
        {"Tot. Q.tà", lblTOtQta}, {"Tot. Vend.", lblTotVendite}, {"Tot. Pagato", lblTotalePagato},
        {"Tot. Non Pagato", lblTotaleNonPagato}};
    int c = 0;
    for (const auto& [didascalia, l] : totali) {
        b->addWidget(new QLabel(QString::fromUtf8(didascalia)), c < 4 ? 0 : 1, (c % 4) * 2, Qt::AlignRight);
        b->addWidget(l, c < 4 ? 0 : 1, (c % 4) * 2 + 1);
        ++c;
    }

    auto* v = new QVBoxLayout(this);
    v->addWidget(fraMain);
    v->addWidget(lswElenco, 1);
    v->addWidget(pctBottom);
}

void frmRiepilogoMovimenti::setClassReferences()
{
    m_wrapper = legaCampiVB(this,
                            {txtDataDa, txtDataA, txtTipoDocumento, txtProdotto, txtCategoria, txtMarca, txtGruppo,
                             txtVenditore},
                            {txtDataDa, txtDataA}, false);
}

void frmRiepilogoMovimenti::startMe(QWidget* mForm)
{
    try {
        mFormChiamante = mForm;
        if (mForm && parentWidget() != mForm)
            setParent(mForm, windowFlags());
        setWindowModality(Qt::WindowModal);
        exec();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startMe"));
    }
}

FiltriRiepilogoVB frmRiepilogoMovimenti::filtri() const
{
    FiltriRiepilogoVB f;
    f.dataDa = txtDataDa->text();
    f.dataA = txtDataA->text();
    const auto filtro = [](const QLineEdit* t, const QLabel* l) {
        FiltroRiepilogoVB x;
        x.chiave = qint32(valTesto(tag(t)));
        x.codice = t->text();
        x.descrizione = l->text();
        return x;
    };
    f.tipoDocumento = filtro(txtTipoDocumento, lblTipoDocumento);
    f.prodotto = filtro(txtProdotto, lblProdotto);
    f.categoria = filtro(txtCategoria, lblCategoria);
    f.marca = filtro(txtMarca, lblMarca);
    f.gruppo = filtro(txtGruppo, lblGruppo);
    f.venditore = filtro(txtVenditore, lblVenditore);
    return f;
}

void frmRiepilogoMovimenti::formattaLista()
{
    using C = ColonnaTabella<RigaRiepilogoVB>;
    struct Def {
        const char* titolo;
        int larghezza;
        Qt::Alignment a;
    };
    const Qt::Alignment sx = Qt::AlignLeft | Qt::AlignVCenter, dx = Qt::AlignRight | Qt::AlignVCenter,
                        ce = Qt::AlignHCenter | Qt::AlignVCenter;
    const Def defs[20] = {{"Prog.", 700, sx},          {"S/Pr.", 600, sx},     {"Data", 1300, sx},
                          {"Data/Ora Oper.", 2000, sx}, {"Cod.", 600, sx},      {"Contropartita", 2000, sx},
                          {"Tipo Doc.", 1400, sx},      {"Cod. Prod.", 1200, sx}, {"Prodotto", 1500, sx},
                          {"Categoria", 1500, sx},      {"Marca", 1500, sx},    {"Gruppo", 1500, sx},
                          {"Q.tà", 850, dx},            {"Prezzo", 900, dx},    {"Imponibile", 900, dx},
                          {"I.V.A.", 700, dx},          {"Tot. Riga", 1000, dx}, {"Pag.", 600, ce},
                          {"Reso", 700, ce},            {"Operatore", 2000, sx}};
    QVector<C> colonne;
    for (int i = 0; i < 20; ++i)
        colonne << C{QString::fromUtf8(defs[i].titolo), twips(defs[i].larghezza), defs[i].a,
                     [i](const RigaRiepilogoVB& r) { return r.testo(i); }, {}};
    modello->setColonne(colonne);
    modello->svuota();
    impostaColonne(lswElenco, modello);
}

void frmRiepilogoMovimenti::scriviTotali(const TotaliRiepilogoVB& t)
{
    lblTotImponibile->setText(formattaImporto(QVariant::fromValue(t.imponibile), gDecimaliDopo));
    lblTotIVA->setText(formattaImporto(QVariant::fromValue(t.iva()), gDecimaliDopo));
    lblTotale->setText(formattaImporto(QVariant::fromValue(t.totale), gDecimaliDopo));
    lblTOtQta->setText(formattaImporto(t.quantita, gDecimaliDopo));
    lblTotVendite->setText(formattaIntero(t.vendite));
    lblTotalePagato->setText(formattaImporto(QVariant::fromValue(t.pagato), 2));
    lblTotaleNonPagato->setText(formattaImporto(QVariant::fromValue(t.nonPagato()), 2));
}

void frmRiepilogoMovimenti::eseguiRicerca()
{
    cClessidraVB clessidra;
    try {
        lswElenco->setVisible(false);
        formattaLista();
        const RicercaRiepilogoVB r = ricercaRiepilogoVB(filtri());
        msFormulaSelezione = r.selezione;
        msFormule = r.filtro;
        QVector<RigaRiepilogoVB> righe;
        TotaliRiepilogoVB t;
        leggiRiepilogoVB(r, gDecimaliDopo, righe, t, kModulo + QStringLiteral(".eseguiRicerca"));
        ado().disconnect();
        modello->imposta(std::move(righe));
        scriviTotali(t);
    } catch (...) {
        lswElenco->setVisible(true);
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
        return;
    }
    lswElenco->setVisible(true);
}

void frmRiepilogoMovimenti::clearFields()
{
    try {
        for (const auto& [t, l] : {std::pair{txtProdotto, lblProdotto}, std::pair{txtCategoria, lblCategoria},
                                   std::pair{txtMarca, lblMarca}, std::pair{txtGruppo, lblGruppo},
                                   std::pair{txtVenditore, lblVenditore},
                                   std::pair{txtTipoDocumento, lblTipoDocumento}}) {
            t->clear();
            setTag(t, QStringLiteral("-1"));
            l->clear();
        }
        txtDataDa->setText(formattaData(QDate::currentDate()));
        txtDataA->setText(formattaData(QDate::currentDate()));
        formattaLista();
        for (QLabel* l : {lblTotImponibile, lblTotIVA, lblTOtQta, lblTotale, lblTotalePagato, lblTotaleNonPagato})
            l->setText(QStringLiteral("0,00"));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

void frmRiepilogoMovimenti::raiseTxtTipoDocumento()
{
    try {
        QString sCodice = txtTipoDocumento->text();
        qint32 lRid = qint32(valTesto(tag(txtTipoDocumento)));
        if (sCodice.isEmpty() && lRid < 0) {
            setTag(txtTipoDocumento, QStringLiteral("-1"));
            lblTipoDocumento->clear();
            return;
        }
        QString sDescrizione;
        validaDocumento(sCodice, sDescrizione, lRid);
        txtTipoDocumento->setText(sCodice);
        setTag(txtTipoDocumento, QString::number(lRid));
        lblTipoDocumento->setText(sDescrizione);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("raiseTxtTipoDocumento"));
    }
}

void frmRiepilogoMovimenti::cmdAction_Click(int index)
{
    try {
        switch (index) {
        case 0:
            eseguiRicerca();
            break;
        case 1:
            clearFields();
            setTag(txtTipoDocumento, QString::number(tipoDocumentoVendita()));
            raiseTxtTipoDocumento();
            break;
        case 2:
            printReport();
            break;
        default:
            break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdAction_Click"));
    }
}

void frmRiepilogoMovimenti::cmdEsci_Click()
{
    lIDMovimento = -1;
    lExtraProg = -1;
    lIDDettaglio = -1;
    hide();
    done(QDialog::Rejected);
}

QList<frmRiepilogoMovimenti::FiltroRiga> frmRiepilogoMovimenti::righeFiltro() const
{
    const QString base = QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM ");
    return {
        {0, txtTipoDocumento, lblTipoDocumento, &validaDocumento, QString()},
        {3, txtProdotto, lblProdotto, &validaProdottoVB, sqlSfogliaProdotti()},
        {4, txtMarca, lblMarca, &validaMarca, base + QStringLiteral("Marche ")},
        {5, txtCategoria, lblCategoria, &validaCategoria, base + QStringLiteral("CategorieMerceologiche ")},
        {6, txtGruppo, lblGruppo, &validaGruppo, base + QStringLiteral("Gruppi ")},
        {7, txtVenditore, lblVenditore, &validaVenditore, base + QStringLiteral("Venditori ")},
    };
}

std::optional<frmRiepilogoMovimenti::FiltroRiga> frmRiepilogoMovimenti::rigaFiltro(const QLineEdit* box, int index) const
{
    for (const FiltroRiga& r : righeFiltro())
        if (r.box == box || r.indice == index)
            return r;
    return std::nullopt;
}

void frmRiepilogoMovimenti::cmdSfoglia_Click(int index)
{
    try {
        const std::optional<FiltroRiga> r = rigaFiltro(nullptr, index);
        if (!r)
            return;
        QString sSql = r->sqlSfoglia;
        QVariantList valori;
        if (r->box == txtTipoDocumento) {
            const RicercaTipiVB t = sqlTipiDocumentoVB(tipoDocumentoVendita(), gAltriDocConversione);
            sSql = t.sql;
            valori = t.valori;
        }
        const QString sCampo = r->box == txtProdotto ? QStringLiteral("P.DESCRIZIONE") : QStringLiteral("DESCRIZIONE");
        qint32 lRid = 0;
        {
            frmRicerca f(this);
            f.parametriBase = valori;
            f.startMe(sSql, sCampo, sCampo, false, false, 0, false, QString(), 0, -1, -1);
            lRid = qint32(valTesto(f.sRid));
        }
        // The product box gets the focus back whatever was chosen.
        if (r->box == txtProdotto)
            setFocusSafe(r->box);
        if (lRid <= 0)
            return;
        QString sCodice, sDescrizione;
        r->valida(sCodice, sDescrizione, lRid);
        r->box->setText(sCodice);
        setTag(r->box, QString::number(lRid));
        r->etichetta->setText(sDescrizione);
        setFocusSafe(r->box);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

void frmRiepilogoMovimenti::esciFiltro(QLineEdit* box)
{
    // The document type changes only through its search.
    const std::optional<FiltroRiga> r = rigaFiltro(box, -1);
    if (!r || box == txtTipoDocumento)
        return;
    try {
        if (box->text().isEmpty()) {
            setTag(box, QStringLiteral("-1"));
            r->etichetta->clear();
            return;
        }
        QString sCodice = box->text(), sDescrizione;
        qint32 lRid = 0;
        r->valida(sCodice, sDescrizione, lRid);
        box->setText(sCodice);
        setTag(box, QString::number(lRid));
        r->etichetta->setText(sDescrizione);
    } catch (...) {
        segnalaEccezione(kModulo, box->objectName() + QStringLiteral("_LostFocus"));
    }
}

bool frmRiepilogoMovimenti::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
            if (const std::optional<FiltroRiga> r = rigaFiltro(box, -1)) {
                cmdSfoglia_Click(r->indice);
                return true;
            }
        }
        // The reader's header character never reaches the product box.
        if (box == txtProdotto && !gLaserChar.isEmpty() && !k->text().isEmpty() && k->text().at(0) == gLaserChar.at(0))
            return true;
    }
    if (box && event->type() == QEvent::FocusOut && box->isModified()) {
        box->setModified(false);
        esciFiltro(box);
    } else if (box && event->type() == QEvent::FocusOut && box->text().isEmpty()) {
        esciFiltro(box);
    }
    return QDialog::eventFilter(watched, event);
}

void frmRiepilogoMovimenti::lswElenco_DblClick()
{
    try {
        if (modello->rowCount() == 0)
            return;
        if (qint32(valTesto(tag(txtTipoDocumento))) != tipoDocumentoVendita()) {
            MsgBox(QStringLiteral("Impossibile visualizzare il Tipo di documento selezionato!"), MsgButtons::Ok,
                   MsgIcon::Exclamation);
            return;
        }
        const QModelIndex i = lswElenco->currentIndex();
        if (!i.isValid())
            return;
        const RigaRiepilogoVB& r = modello->riga(i.row());
        lIDMovimento = r.lMovimento;
        lIDDettaglio = r.lDettaglio;
        lExtraProg = r.extraProg < 0 ? 0 : r.extraProg;
        hide();
        done(QDialog::Accepted);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("lswElenco_DblClick"));
    }
}

void frmRiepilogoMovimenti::printReport()
{
    try {
        gFormReport = mFormChiamante ? mFormChiamante.data() : static_cast<QWidget*>(this);
        const QString sFormule = msFormule + ado().getSQLSeparator() + QStringLiteral("TOTVENDITE = '")
            + lblTotVendite->text() + u'\'';
        const QString sStampante = stampanteCorrente();
        stampaReport(kDestinazioneStampante, gReportPath + QStringLiteral("RiepilogoVB.rpt"), msFormulaSelezione,
                     sFormule, true, QString(), QString(), sStampante, portaStampante(sStampante), 1, -1, -1);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printReport"));
    }
}

}
