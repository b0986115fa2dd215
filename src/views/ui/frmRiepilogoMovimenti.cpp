#include "frmRiepilogoMovimenti.h"

#include "bElencoFiltri.h"
#include "cCampoRicerca.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cCheckBox.h"
#include "common/ui/cLegameCodice.h"
#include "common/ui/cOptionButton.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmRicerca.h"
#include "doctypes/bTipoDocumento.h"
#include "documents/ui/frmMovimento.h"
#include "platform/cMessages.h"
#include "printing/ui/frmPreview.h"
#include "views/bFiltri.h"
#include "views/cElencoRicerca.h"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kModulo = QStringLiteral("frmRiepilogoMovimenti");
const QString kCaption = QStringLiteral("Riepilogo Movimenti di Magazzino");

void apriStampaPredefinita(QMdiArea* mdi, const QString& sReport, const QString& sSelezione, const QString& sCaption,
                           const QString& sFormule)
{
    auto* f = new frmPreview(mdi);
    f->startReport(sReport, sSelezione, sCaption, sFormule, false, QString(), QString(), QString());
}

// The list's cells in the colour their column gives them.
class cDelegatoColori : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        const QVariant c = i.data(RuoloColore);
        if (c.isValid())
            o->palette.setColor(QPalette::Text, QColor::fromRgba(c.toUInt()));
    }
};

QRadioButton* opzione(QWidget* parent, const QString& nome, const QString& testo)
{
    auto* o = new QRadioButton(testo, parent);
    o->setObjectName(nome);
    return o;
}

const char* const kNomiTipo[] = {"", "Cliente", "Fornitore", "Magazzino"};

} // namespace

frmRiepilogoMovimenti::frmRiepilogoMovimenti(QMdiArea* mdi) : m_mdi(mdi)
{
    preparaFinestraElenco(this, kModulo, kCaption, 11400, 9450);
    costruisci();
    setClassReferences();
    clearFields();
    // The like box from the user's setting; written back when the window closes.
    legaStatoLike(this, chkLike, QStringLiteral("ChkLike_Riepilogo"));
}

frmRiepilogoMovimenti::~frmRiepilogoMovimenti() = default;

void frmRiepilogoMovimenti::costruisci()
{
    fraMain = creaFraMain(this);

    txtDataDa = creaBoxFiltro(fraMain, QStringLiteral("txtDataDa"), 10, 1100);
    txtDataA = creaBoxFiltro(fraMain, QStringLiteral("txtDataA"), 10, 1100);
    chkQtaNegativa = new QCheckBox(QStringLiteral("Solo Quantità Negativa"), fraMain);
    chkQtaNegativa->setObjectName(QStringLiteral("chkQtaNegativa"));
    for (int i = 0; i < 9; ++i)
        cmdSfoglia[i] = cCampoRicerca::creaSfoglia(fraMain, i);
    txtTipoDocumento = creaBoxFiltro(fraMain, QStringLiteral("txtTipoDocumento"), 20, 1000);
    lblTipoDocumento = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblTipoDocumento"));

    const auto lato = [this](bool origine, QGroupBox*& fra, QRadioButton*& n, QRadioButton*& c, QRadioButton*& f,
                             QRadioButton*& m, QLineEdit*& t, QLabel*& l, QLabel*& caption) {
        const QString s = origine ? QStringLiteral("Orig") : QStringLiteral("Dest");
        fra = new QGroupBox(origine ? QStringLiteral("Origine") : QStringLiteral("Destinazione"), fraMain);
        fra->setObjectName(origine ? QStringLiteral("fraOrigine") : QStringLiteral("fraDestinazione"));
        n = opzione(fra, QStringLiteral("optNessuna") + s, QStringLiteral("Nessuna"));
        c = opzione(fra, QStringLiteral("optCliente") + s, QStringLiteral("Cliente"));
        f = opzione(fra, QStringLiteral("optFornitore") + s, QStringLiteral("Fornitore"));
        m = opzione(fra, QStringLiteral("optMagazzino") + s, QStringLiteral("Magazzino"));
        const QString nome = origine ? QStringLiteral("Origine") : QStringLiteral("Destinazione");
        t = creaBoxFiltro(fra, QStringLiteral("txt") + nome, 20, 1000);
        l = cCampoRicerca::creaEtichetta(fra, QStringLiteral("lbl") + nome);
        caption = new QLabel(fra);
        caption->setObjectName(QStringLiteral("lbl") + nome + QStringLiteral("Caption"));
        caption->setMinimumWidth(twips(900));
        QToolButton* b = cmdSfoglia[origine ? 1 : 2];
        b->setParent(fra);
        auto* g = new QGridLayout(fra);
        g->setContentsMargins(4, 2, 4, 4);
        g->setVerticalSpacing(2);
        auto* opzioni = new QHBoxLayout;
        for (QRadioButton* o : {n, c, f, m})
            opzioni->addWidget(o);
        opzioni->addStretch();
        g->addLayout(opzioni, 0, 0, 1, 4);
        g->addWidget(caption, 1, 0);
        g->addWidget(b, 1, 1);
        g->addWidget(t, 1, 2);
        g->addWidget(l, 1, 3);
        g->setColumnStretch(3, 1);
        for (QRadioButton* o : {n, c, f, m}) {
            const int tipo = o == n ? 0 : o == c ? 1 : o == f ? 2 : 3;
            connect(o, &QRadioButton::toggled, this, [this, origine, tipo](bool on) {
                if (on)
                    optClick(origine, tipo);
            });
        }
    };
    lato(true, fraOrigine, optNessunaOrig, optClienteOrig, optFornitoreOrig, optMagazzinoOrig, txtOrigine, lblOrigine,
         lblOrigineCaption);
    lato(false, fraDestinazione, optNessunaDest, optClienteDest, optFornitoreDest, optMagazzinoDest, txtDestinazione,
         lblDestinazione, lblDestinazioneCaption);

    txtProdotto = creaBoxFiltro(fraMain, QStringLiteral("txtProdotto"), 20, 1400);
    lblProdotto = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblProdotto"));
    chkLike = creaChkLike(fraMain);
    txtCollezione = creaBoxFiltro(fraMain, QStringLiteral("txtCollezione"), 20, 1000);
    lblCollezione = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblCollezione"));
    txtCategoria = creaBoxFiltro(fraMain, QStringLiteral("txtCategoria"), 20, 1000);
    lblCategoria = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblCategoria"));
    txtMarca = creaBoxFiltro(fraMain, QStringLiteral("txtMarca"), 20, 1000);
    lblMarca = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblMarca"));
    txtGruppo = creaBoxFiltro(fraMain, QStringLiteral("txtGruppo"), 20, 1000);
    lblGruppo = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblGruppo"));
    txtVenditore = creaBoxFiltro(fraMain, QStringLiteral("txtVenditore"), 20, 1000);
    lblVenditore = cCampoRicerca::creaEtichetta(fraMain, QStringLiteral("lblVenditore"));
    cmdAction = creaPulsantiAzione(fraMain,
                                   {pulsanteCerca(0), pulsanteNuovaRicerca(1), pulsanteStampa(2), pulsanteEsporta(3)},
                                   [this](int i) { cmdAction_Click(i); });

    QGridLayout* g = grigliaFiltro(fraMain);
    g->setVerticalSpacing(3);
    int r = 0;
    auto* date = new QHBoxLayout;
    date->addWidget(creaDidascalia(fraMain, QStringLiteral("Data inizio"), txtDataDa));
    date->addWidget(txtDataDa);
    date->addSpacing(12);
    date->addWidget(creaDidascalia(fraMain, QStringLiteral("Data Fine"), txtDataA));
    date->addWidget(txtDataA);
    date->addSpacing(12);
    date->addWidget(chkQtaNegativa);
    date->addStretch();
    g->addLayout(date, r++, 0, 1, 8);
    const auto campo = [&](int riga, int colonna, const QString& testo, QToolButton* b, QLineEdit* t, QLabel* l) {
        g->addWidget(creaDidascalia(fraMain, testo, t), riga, colonna);
        g->addWidget(b, riga, colonna + 1);
        g->addWidget(t, riga, colonna + 2);
        g->addWidget(l, riga, colonna + 3);
    };
    campo(r++, 0, QStringLiteral("Tipo Documento"), cmdSfoglia[0], txtTipoDocumento, lblTipoDocumento);
    g->addWidget(fraOrigine, r, 0, 1, 4);
    g->addWidget(fraDestinazione, r++, 4, 1, 4);
    // The like box right of the product's description.
    g->addWidget(creaDidascalia(fraMain, QStringLiteral("Prodotto"), txtProdotto), r, 0);
    g->addWidget(cmdSfoglia[3], r, 1);
    g->addWidget(txtProdotto, r, 2);
    auto* prodotto = new QHBoxLayout;
    prodotto->addWidget(lblProdotto, 1);
    prodotto->addWidget(chkLike);
    g->addLayout(prodotto, r, 3);
    campo(r++, 4, QStringLiteral("Collezione"), cmdSfoglia[7], txtCollezione, lblCollezione);
    campo(r, 0, QStringLiteral("Categoria"), cmdSfoglia[5], txtCategoria, lblCategoria);
    campo(r++, 4, QStringLiteral("Marca"), cmdSfoglia[4], txtMarca, lblMarca);
    campo(r, 0, QStringLiteral("Gruppo"), cmdSfoglia[6], txtGruppo, lblGruppo);
    campo(r++, 4, QStringLiteral("Venditore"), cmdSfoglia[8], txtVenditore, lblVenditore);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    for (int i : {0, 1, 2, 3})
        pulsanti->addWidget(cmdAction[i]);
    g->addLayout(pulsanti, r++, 4, 1, 4);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(7, 1);

    modello = new cElencoRicerca(this);
    lswElenco = creaElenco(this);
    lswElenco->setItemDelegate(new cDelegatoColori(lswElenco));
    legaElenco(lswElenco, modello);
    connect(lswElenco, &QTableView::doubleClicked, this, [this] { lswElenco_DblClick(); });

    // The totals under the list.
    pctBottom = new QWidget(this);
    pctBottom->setObjectName(QStringLiteral("pctBottom"));
    auto* totali = new QHBoxLayout(pctBottom);
    totali->setContentsMargins(0, 2, 0, 2);
    const auto totale = [&](const QString& caption, const QString& nome) {
        auto* valore = new QLabel(pctBottom);
        valore->setObjectName(nome);
        valore->setFrameShape(QFrame::StyledPanel);
        valore->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valore->setMinimumWidth(twips(1300));
        QFont b = valore->font();
        b.setBold(true);
        valore->setFont(b);
        totali->addWidget(creaDidascalia(pctBottom, caption));
        totali->addWidget(valore);
        totali->addSpacing(6);
        return valore;
    };
    lblTotImponibile = totale(QStringLiteral("Tot. Imponibile"), QStringLiteral("lblTotImponibile"));
    lblTotIVA = totale(QStringLiteral("Tot. I.V.A."), QStringLiteral("lblTotIVA"));
    lblTOtale = totale(QStringLiteral("Totale"), QStringLiteral("lblTOtale"));
    lblTOtQta = totale(QStringLiteral("Tot. Q.tà"), QStringLiteral("lblTOtQta"));
    lblGuadagno = totale(QStringLiteral("Guadagno"), QStringLiteral("lblGuadagno"));
    lblTotRighe = totale(QStringLiteral("Tot. Righe"), QStringLiteral("lblTotRighe"));
    totali->addStretch();

    // The frame across the top, the list below it taking the rest of the
    // height, the totals right under the list, all as wide as the window.
    auto* corpo = new QVBoxLayout(this);
    corpo->setContentsMargins(twips(120), twips(60), twips(120), twips(120));
    corpo->addWidget(fraMain);
    corpo->addWidget(lswElenco, 1);
    corpo->addWidget(pctBottom);

    // The lookups of the four boxes checked here: the document type, the
    // two sides by their selected option, the product (a prefix when the
    // like box is ticked).
    m_tipoDocumento = new cLegameCodice(txtTipoDocumento, lblTipoDocumento, &validaDocumento, this);
    const auto perLato = [this](bool origine) {
        return [this, origine](QString& sCodice, QString& sDescrizione, qint32& lRid) {
            const int tipo = origine ? tipoOrigine() : tipoDestinazione();
            if (tipo == MovCliente)
                validaCliente(sCodice, sDescrizione, lRid);
            else if (tipo == MovFornitore)
                validaFornitore(sCodice, sDescrizione, lRid);
            else
                validaMagazzino(sCodice, sDescrizione, lRid);
        };
    };
    m_origine = new cLegameCodice(txtOrigine, lblOrigine, perLato(true), this);
    m_destinazione = new cLegameCodice(txtDestinazione, lblDestinazione, perLato(false), this);
    m_prodotto = new cLegameCodice(txtProdotto, lblProdotto, cCampoRicerca::ricercaProdotto(chkLike), this);
    for (QLineEdit* t : {txtTipoDocumento, txtOrigine, txtDestinazione, txtProdotto}) {
        setTag(t, QStringLiteral("-1"));
        t->installEventFilter(this);
    }
    for (int i = 0; i < 4; ++i)
        connect(cmdSfoglia[i], &QToolButton::clicked, this, [this, i] { cmdSfoglia_Click(i); });
    // The other five follow the frame's lookup field; none offers "&Nuovo".
    m_collezione = new cCampoRicerca(
        txtCollezione, cmdSfoglia[7], lblCollezione, &validaCollezione,
        QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Collezioni ORDER BY DESCRIZIONE "), false, kModulo, this);
    m_categoria = new cCampoRicerca(
        txtCategoria, cmdSfoglia[5], lblCategoria, &validaCategoria,
        QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM CategorieMerceologiche ORDER BY DESCRIZIONE "), false,
        kModulo, this);
    m_marca = new cCampoRicerca(txtMarca, cmdSfoglia[4], lblMarca, &validaMarca,
                                QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE "),
                                false, kModulo, this);
    m_gruppo = new cCampoRicerca(txtGruppo, cmdSfoglia[6], lblGruppo, &validaGruppo,
                                 QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Gruppi ORDER BY DESCRIZIONE "),
                                 false, kModulo, this);
    m_venditore = new cCampoRicerca(
        txtVenditore, cmdSfoglia[8], lblVenditore, &validaVenditore,
        QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Venditori ORDER BY DESCRIZIONE "), false, kModulo, this);

    // Esc closes, F4 flips the like box, F5 searches.
    legaTastiElenco(this, [this] { eseguiRicerca(); }, chkLike);

    // The filters in order, then the buttons and the list.
    QList<QWidget*> ordine{txtDataDa,      txtDataA,         chkQtaNegativa,   txtTipoDocumento, optNessunaOrig,
                           optClienteOrig, optFornitoreOrig, optMagazzinoOrig, txtOrigine,       optNessunaDest,
                           optClienteDest, optFornitoreDest, optMagazzinoDest, txtDestinazione,  txtProdotto,
                           chkLike,        txtCollezione,    txtCategoria,     txtMarca,         txtGruppo,
                           txtVenditore,   cmdAction[0],     cmdAction[1],     cmdAction[2],     cmdAction[3],
                           lswElenco};
    for (int i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine.at(i - 1), ordine.at(i));
}

void frmRiepilogoMovimenti::setClassReferences()
{
    try {
        for (QLineEdit* t : {txtDataDa, txtDataA, txtTipoDocumento, txtOrigine, txtDestinazione, txtProdotto,
                             txtCollezione, txtCategoria, txtMarca, txtGruppo, txtVenditore}) {
            auto* w = new cTextBox(this);
            w->setTextBoxRef(t);
            if (t == txtDataDa || t == txtDataA)
                w->setTypeFormat(cTextBox::Data);
        }
        for (QRadioButton* o : {optNessunaOrig, optClienteOrig, optFornitoreOrig, optMagazzinoOrig, optNessunaDest,
                                optClienteDest, optFornitoreDest, optMagazzinoDest}) {
            auto* w = new cOptionButton(this);
            w->setOptionButtonRef(o);
        }
        auto* c = new cCheckBox(this);
        c->setCheckBoxRef(chkQtaNegativa);
        // After the wrapper, so that it sees the key first.
        scartaPrefissoScanner(txtProdotto);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setClassReferences"));
    }
}

int frmRiepilogoMovimenti::tipoOrigine() const
{
    return optClienteOrig->isChecked() ? 1 : optFornitoreOrig->isChecked() ? 2 : optMagazzinoOrig->isChecked() ? 3 : 0;
}

int frmRiepilogoMovimenti::tipoDestinazione() const
{
    return optClienteDest->isChecked() ? 1 : optFornitoreDest->isChecked() ? 2 : optMagazzinoDest->isChecked() ? 3 : 0;
}

FiltriRiepilogoMovimenti frmRiepilogoMovimenti::filtri() const
{
    FiltriRiepilogoMovimenti f;
    f.dataDa = txtDataDa->text();
    f.dataA = txtDataA->text();
    f.tipoOrigine = tipoOrigine();
    f.tipoDestinazione = tipoDestinazione();
    f.origine = chiaveFiltro(tag(txtOrigine));
    f.destinazione = chiaveFiltro(tag(txtDestinazione));
    f.tipoDocumento = chiaveFiltro(tag(txtTipoDocumento));
    f.prodotto = chiaveFiltro(tag(txtProdotto));
    f.collezione = m_collezione->chiave();
    f.categoria = m_categoria->chiave();
    f.marca = m_marca->chiave();
    f.gruppo = m_gruppo->chiave();
    f.venditore = m_venditore->chiave();
    f.qtaNegativa = chkQtaNegativa->isChecked();
    f.descOrigine = lblOrigine->text();
    f.descDestinazione = lblDestinazione->text();
    f.descTipoDocumento = lblTipoDocumento->text();
    f.descProdotto = lblProdotto->text();
    f.descCollezione = lblCollezione->text();
    f.descCategoria = lblCategoria->text();
    f.descMarca = lblMarca->text();
    f.descGruppo = lblGruppo->text();
    f.descVenditore = lblVenditore->text();
    return f;
}

// --- The option groups -----------------------------------------------------------

void frmRiepilogoMovimenti::optClick(bool bOrigine, int iTipo)
{
    (bOrigine ? lblOrigineCaption : lblDestinazioneCaption)->setText(QString::fromLatin1(kNomiTipo[iTipo]));
    if (bOrigine)
        iTipo ? abilitaOrigine() : disabilitaOrigine();
    else
        iTipo ? abilitaDestinazione() : disabilitaDestinazione();
}

void frmRiepilogoMovimenti::abilitaOrigine()
{
    txtOrigine->setEnabled(true);
    cmdSfoglia[1]->setEnabled(true);
    resetOrigine();
}

void frmRiepilogoMovimenti::disabilitaOrigine()
{
    resetOrigine();
    txtOrigine->setEnabled(false);
    cmdSfoglia[1]->setEnabled(false);
}

void frmRiepilogoMovimenti::resetOrigine()
{
    txtOrigine->clear();
    setTag(txtOrigine, QStringLiteral("-1"));
    lblOrigine->clear();
}

void frmRiepilogoMovimenti::abilitaDestinazione()
{
    txtDestinazione->setEnabled(true);
    cmdSfoglia[2]->setEnabled(true);
    resetDestinazione();
}

void frmRiepilogoMovimenti::disabilitaDestinazione()
{
    resetDestinazione();
    txtDestinazione->setEnabled(false);
    cmdSfoglia[2]->setEnabled(false);
}

void frmRiepilogoMovimenti::resetDestinazione()
{
    txtDestinazione->clear();
    setTag(txtDestinazione, QStringLiteral("-1"));
    lblDestinazione->clear();
}

void frmRiepilogoMovimenti::getInfoDocumento(qint32 lTipo)
{
    try {
        if (lTipo <= 0)
            return;
        bool bErrore = false;
        const std::optional<cInfoTipoDocumento> t = leggiTipoDocumento(lTipo, &bErrore);
        if (!t)
            return;
        // Each side locked to the kind of the causal; a type without causal
        // (or a causal without the kind) gives "Nessuna".
        const auto imposta = [this](bool origine, int tipo) {
            QRadioButton* o[4];
            if (origine) {
                o[0] = optNessunaOrig, o[1] = optClienteOrig, o[2] = optFornitoreOrig, o[3] = optMagazzinoOrig;
            } else {
                o[0] = optNessunaDest, o[1] = optClienteDest, o[2] = optFornitoreDest, o[3] = optMagazzinoDest;
            }
            if (tipo < 0 || tipo > 3)
                return;
            if (tipo == 0) {
                // On the origin side "Nessuna" is enabled again; on the
                // destination side it keeps its state.
                if (origine)
                    o[0]->setEnabled(true);
                for (int i = 1; i < 4; ++i)
                    o[i]->setEnabled(false);
                o[0]->setChecked(true);
                origine ? disabilitaOrigine() : disabilitaDestinazione();
                (origine ? lblOrigineCaption : lblDestinazioneCaption)->clear();
                return;
            }
            o[tipo]->setEnabled(true);
            if (o[tipo]->isChecked())
                optClick(origine, tipo);
            else
                o[tipo]->setChecked(true); // its handler runs
            for (int i = 0; i < 4; ++i)
                if (i != tipo)
                    o[i]->setEnabled(false);
        };
        imposta(true, int(t->origine));
        imposta(false, int(t->destinazione));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getInfoDocumento"));
    }
}

// --- Lookups ---------------------------------------------------------------------------

void frmRiepilogoMovimenti::cmdSfoglia_Click(int index)
{
    if (m_bOccupato || index < 0 || index > 3)
        return;
    m_bOccupato = true;
    try {
        QString sql;
        QLineEdit* t = nullptr;
        cLegameCodice* l = nullptr;
        const auto perTipo = [](int tipo) -> QString {
            const QString q = ado().getSQLSeparator();
            if (tipo == MovCliente || tipo == MovFornitore)
                return QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE TIPO = ") + q
                    + (tipo == MovCliente ? QStringLiteral("C") : QStringLiteral("F")) + q
                    + QStringLiteral(" ORDER BY DENOMINAZIONE");
            return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Magazzini ORDER BY DESCRIZIONE");
        };
        switch (index) {
        case 0:
            sql = sqlTipiDocumentoVisibili();
            t = txtTipoDocumento, l = m_tipoDocumento;
            break;
        case 1:
            sql = perTipo(tipoOrigine());
            t = txtOrigine, l = m_origine;
            break;
        case 2:
            sql = perTipo(tipoDestinazione());
            t = txtDestinazione, l = m_destinazione;
            break;
        default:
            sql = QStringLiteral("SELECT P.RID, P.CODICE, P.DESCRIZIONE AS PRODOTTO, C.DESCRIZIONE AS CATEGORIA "
                                 "FROM Prodotti P LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID "
                                 "ORDER BY P.DESCRIZIONE");
            t = txtProdotto, l = m_prodotto;
            break;
        }
        qint32 lRid = 0;
        {
            frmRicerca f(this);
            f.startMe(sql, 0, false, false, 2, QString(), QString(), false);
            lRid = f.RID();
        }
        if (index == 3)
            setFocusSafe(t); // before the choice is read
        if (index == 1 || index == 2) {
            // A side is written whatever the dialog gave: cancelled, the
            // side's filter is emptied (key "0").
            if (lRid <= 0 || !l->mostraChiave(lRid)) {
                t->clear();
                setTag(t, QStringLiteral("0"));
                (index == 1 ? lblOrigine : lblDestinazione)->clear();
            }
            setFocusSafe(t);
        } else if (lRid > 0 && l->mostraChiave(lRid)) {
            if (index == 0) {
                setFocusSafe(t);
                getInfoDocumento(lRid);
            }
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
    m_bOccupato = false;
}

void frmRiepilogoMovimenti::esci(QLineEdit* box)
{
    if (m_bOccupato)
        return;
    m_bOccupato = true;
    try {
        if (box == txtTipoDocumento) {
            const bool vuoto = box->text().trimmed().isEmpty();
            const qint32 k = m_tipoDocumento->esci();
            getInfoDocumento(std::max(k, 0));
            if (vuoto) {
                // Labels and boxes of both sides cleared; the options stay.
                optClick(true, 0);
                optClick(false, 0);
            }
        } else if (box == txtOrigine) {
            m_origine->esci();
        } else if (box == txtDestinazione) {
            m_destinazione->esci();
        } else if (box == txtProdotto) {
            m_prodotto->esci();
        }
    } catch (...) {
        segnalaEccezione(kModulo, box->objectName() + QStringLiteral("_LostFocus"));
    }
    m_bOccupato = false;
}

bool frmRiepilogoMovimenti::eventFilter(QObject* watched, QEvent* event)
{
    auto* t = qobject_cast<QLineEdit*>(watched);
    if (t && (t == txtTipoDocumento || t == txtOrigine || t == txtDestinazione || t == txtProdotto)) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3
            && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            cmdSfoglia_Click(t == txtTipoDocumento ? 0 : t == txtOrigine ? 1 : t == txtDestinazione ? 2 : 3);
            return false;
        }
        if (event->type() == QEvent::FocusOut && !focusEsterno(event) && !focusDaPopup(event))
            esci(t);
    }
    return QWidget::eventFilter(watched, event);
}

// --- Search, reset, list -------------------------------------------------------------

void frmRiepilogoMovimenti::formattaLista()
{
    try {
        modello->setColonne(colonneRiepilogoMovimenti(conGiacenzeMovimenti(ado().TipoServer()),
                                                      lblOrigineCaption->text(), lblDestinazioneCaption->text(),
                                                      gDecimaliDopo));
        applicaLarghezze(lswElenco, modello);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaLista"));
    }
}

void frmRiepilogoMovimenti::scriviTotali(const TotaliRiepilogoMovimenti& t)
{
    const auto importo = [](Currency c) { return formattaImportoElenco(QVariant::fromValue(c), gDecimaliDopo); };
    lblTotImponibile->setText(importo(t.imponibile));
    lblTotIVA->setText(importo(t.iva()));
    lblTOtale->setText(importo(t.totale));
    lblTOtQta->setText(formattaImporto(t.quantita, gDecimaliDopo));
    lblGuadagno->setText(importo(t.guadagno));
    lblTotRighe->setText(formattaIntero(t.righe));
}

void frmRiepilogoMovimenti::eseguiRicerca()
{
    try {
        cClessidraElenco clessidra;
        lswElenco->setVisible(false);
        const FiltriRiepilogoMovimenti f = filtri();
        const short tipo = ado().TipoServer();
        // The columns made afresh (with the sides' captions of the moment)
        // and the first page in one reset; the totals in one pass over the
        // same lines.
        modello->cerca(ricercaRiepilogoMovimenti(f, tipo),
                       colonneRiepilogoMovimenti(conGiacenzeMovimenti(tipo), lblOrigineCaption->text(),
                                                 lblDestinazioneCaption->text(), gDecimaliDopo));
        applicaLarghezze(lswElenco, modello);
        TotaliRiepilogoMovimenti t;
        totaliRiepilogoMovimenti(f, tipo, &t);
        scriviTotali(t);
        // What the print prints: these filters with these totals.
        m_ricerca = f;
        lswElenco->setVisible(true);
    } catch (...) {
        lswElenco->setVisible(true);
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
    }
}

void frmRiepilogoMovimenti::clearFields()
{
    try {
        m_tipoDocumento->svuota();
        m_prodotto->svuota();
        for (cCampoRicerca* c : {m_collezione, m_categoria, m_marca, m_gruppo, m_venditore})
            c->svuota();
        for (QRadioButton* o : {optNessunaOrig, optClienteOrig, optFornitoreOrig, optMagazzinoOrig, optNessunaDest,
                                optClienteDest, optFornitoreDest, optMagazzinoDest})
            o->setEnabled(true);
        optNessunaOrig->setChecked(true);
        optNessunaDest->setChecked(true);
        // At load nothing was selected before: the sides start disabled.
        optClick(true, 0);
        optClick(false, 0);
        chkQtaNegativa->setChecked(false);
        const auto& oggiFinto = apertura<frmRiepilogoMovimenti, std::function<QDate()>>();
        const QDate oggi = oggiFinto ? oggiFinto() : QDate::currentDate();
        txtDataDa->setText(formattaData(inizioMese(oggi)));
        txtDataA->setText(formattaData(fineMese(oggi)));
        formattaLista();
        for (QLabel* l : {lblTotImponibile, lblTotIVA, lblTOtQta, lblTOtale, lblGuadagno})
            l->setText(QStringLiteral("0,00"));
        lblTotRighe->setText(QStringLiteral("0"));
        resetOrigine();
        resetDestinazione();
        m_ricerca.reset();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

void frmRiepilogoMovimenti::printReport()
{
    try {
        if (modello->rowCount() == 0 || !m_ricerca) {
            MsgBox(QStringLiteral("Nessun elemento da stampare"), MsgButtons::Ok, MsgIcon::Information);
            return;
        }
        // The filters and totals of the last search, whatever was changed
        // in the boxes since.
        const FiltriRiepilogoMovimenti& f = *m_ricerca;
        bool bDate = false;
        const QString sSelezione = selezioneRiepilogoMovimenti(f, &bDate);
        const QString sFormule = formuleRiepilogoMovimenti(
            f, {lblTOtQta->text(), lblTotImponibile->text(), lblTotIVA->text(), lblTOtale->text()});
        const QString sReport = reportRiepilogoMovimenti(f.tipoOrigine, f.tipoDestinazione);
        if (sReport.isEmpty()) {
            MsgBox(QStringLiteral("Per la stampa, selezionare un'origine ed una destinazione"), MsgButtons::Ok,
                   MsgIcon::Information);
            return;
        }
        if (!bDate) {
            // A search on boxes that held no date listed nothing.
            MsgBox(QStringLiteral("Nessun elemento da stampare"), MsgButtons::Ok, MsgIcon::Information);
            return;
        }
        const ApriStampa apri = aperturaCorrente<frmRiepilogoMovimenti>(ApriStampa(&apriStampaPredefinita));
        apri(m_mdi, sReport, sSelezione, QStringLiteral("Stampa Riepilogo Movimenti di Magazzino"), sFormule);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printReport"));
    }
}

void frmRiepilogoMovimenti::cmdAction_Click(int index)
{
    const auto esporta = [this] { esportaElenco(lswElenco, modello); };
    eseguiAzioneElenco(index, {[this] { eseguiRicerca(); }, [this] { clearFields(); }, [this] { printReport(); }, esporta},
                       kModulo);
}

void frmRiepilogoMovimenti::lswElenco_DblClick()
{
    apriRigaCorrente(lswElenco, kModulo, [this](int r) {
        // "RM_<document>_<line>"
        const QStringList parti = chiaveRigaMovimenti(*modello, r).mid(3).split(u'_');
        if (parti.size() != 2)
            return;
        const qint32 lDocumento = parti.at(0).toInt();
        const qint32 lRiga = parti.at(1).toInt();
        const ApriDocumento apri = aperturaCorrente<frmRiepilogoMovimenti>(
            ApriDocumento([](QMdiArea* mdi, qint32 d, qint32 l) { apriDocumento(d, l, mdi); }));
        apri(m_mdi, lDocumento, lRiga);
    });
}

frmRiepilogoMovimenti* apriRiepilogoMovimenti(QMdiArea* mdi)
{
    auto* f = new frmRiepilogoMovimenti(mdi);
    mostraFinestraElenco(f, mdi, 11400, 9450, f->txtDataDa);
    return f;
}
