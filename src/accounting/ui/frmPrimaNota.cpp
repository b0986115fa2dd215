#include "frmPrimaNota.h"

#include "common/ui/bCampi.h"
#include "common/bEditori.h"
#include "common/bErrori.h"
#include "common/cAdoSqlServer.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/ui/cTextBox.h"
#include "platform/cMessages.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

cImpostazioniEditor impostazioniPrimaNota()
{
    cImpostazioniEditor imp;
    imp.sModulo = QStringLiteral("frmPrimaNota");
    imp.sTabella = QStringLiteral("PrimaNota");
    imp.sTitolo = QStringLiteral("PrimaNota");
    imp.larghezzaTwips = 9060;
    imp.lunghezzaCodice = 10;
    imp.bDescrizioneMaiuscola = false;
    imp.apertura = cImpostazioniEditor::Apertura::PerFlag;
    imp.bCaricaDaCodice = false;
    imp.colonneUniche = {};
    imp.bDidascaliaConDescrizione = false;
    imp.bSfogliaConF3 = false;
    imp.bCodiceDigitato = false;
    imp.sEtichettaCodice = QStringLiteral("Progressivo");
    imp.sDomandaModifiche = QStringLiteral("Salvare le modifiche alla Prima Nota selezionata?");
    return imp;
}

QLabel* etichettaValore()
{
    auto* l = new QLabel;
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(160);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

QLineEdit* casella(const char* nome, int larghezza = 0)
{
    auto* t = new QLineEdit;
    t->setObjectName(QString::fromLatin1(nome));
    if (larghezza > 0)
        t->setFixedWidth(larghezza);
    return t;
}

QString importoMostrato(Currency c)
{
    return formattaImporto(QVariant::fromValue(c), gDecimaliDopo);
}

// The key a field keeps in its tag; 0 when it holds none.
qint32 chiaveTag(const QWidget* w)
{
    bool ok = false;
    const qint32 v = tag(w).trimmed().toInt(&ok);
    return ok ? v : 0;
}

QDate dataCampo(const QLineEdit* t)
{
    const auto d = leggiDataOra(t->text().trimmed());
    return d ? d->date() : QDate();
}

// The hourglass around a write; restored before any message.
struct cCursoreAttesa {
    cCursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cCursoreAttesa() { QApplication::restoreOverrideCursor(); }
    cCursoreAttesa(const cCursoreAttesa&) = delete;
    cCursoreAttesa& operator=(const cCursoreAttesa&) = delete;
};

} // namespace

frmPrimaNota::frmPrimaNota(QMdiArea* mdi) : cEditorRecord(impostazioniPrimaNota(), mdi)
{
    mNomeModulo = QStringLiteral("frmPrimaNota");
    setAttribute(Qt::WA_DeleteOnClose);
    txtProgressivo = txtCodice;
    txtProgressivo->setObjectName(QStringLiteral("txtProgressivo"));
    cmdSfoglia->hide();
    fraMain->setTitle(QStringLiteral("Prima Nota"));

    const int w = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    txtAnno = casella("txtAnno", w * 7);
    txtData = casella("txtData", w * 13);
    txtDataValuta = casella("txtDataValuta", w * 13);
    aggiungiRiga({{QStringLiteral("Anno"), txtAnno},
                  {QStringLiteral("Data Operaz."), txtData},
                  {QStringLiteral("Data Valuta"), txtDataValuta}});

    auto codice = [&](const char* nomeBox, const char* nomeLabel, QLineEdit*& box, QLabel*& lbl,
                      const QString& sEtichetta) {
        box = casella(nomeBox, w * 10);
        lbl = etichettaValore();
        lbl->setObjectName(QString::fromLatin1(nomeLabel));
        aggiungiRiga({{sEtichetta, box}, {QString(), lbl}});
    };
    codice("txtCausale", "lblCausale", txtCausale, lblCausale, QStringLiteral("Causale"));
    codice("txtContropartita", "lblContropartita", txtContropartita, lblContropartita,
           QStringLiteral("Contropartita"));
    codice("txtCentroCosto", "lblCentroCosto", txtCentroCosto, lblCentroCosto, QStringLiteral("Centro di Costo"));
    codice("txtPagamento", "lblPagamento", txtPagamento, lblPagamento, QStringLiteral("Pagamento"));

    txtRiferimenti = casella("txtRiferimenti");
    txtRiferimenti->setMaxLength(255);
    aggiungiRiga({{QStringLiteral("Riferimenti"), txtRiferimenti}});
    txtCodicePartita = casella("txtCodicePartita", w * 16);
    txtCodicePartita->setMaxLength(20);
    txtImporto = casella("txtImporto", w * 16);
    txtImporto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtNumDocumento = casella("txtNumDocumento", w * 14);
    txtNumDocumento->setMaxLength(50);
    aggiungiRiga({{QStringLiteral("Codice Partita"), txtCodicePartita},
                  {QStringLiteral("Importo"), txtImporto},
                  {QStringLiteral("Nr. Documento"), txtNumDocumento}});

    // The four account slots.
    auto* fraDettagli = new QGroupBox(QStringLiteral("Dettagli"));
    fraDettagli->setObjectName(QStringLiteral("fraDettagli"));
    auto* g = new QGridLayout(fraDettagli);
    g->addWidget(new QLabel(QStringLiteral("Dare")), 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Avere")), 0, 2, 1, 2);
    const char* nomiBox[4] = {"txtDare1", "txtDare2", "txtAvere1", "txtAvere2"};
    const char* nomiLbl[4] = {"lblDare1", "lblDare2", "lblAvere1", "lblAvere2"};
    for (int i = 0; i < 4; ++i) {
        lblConto[i] = etichettaValore();
        lblConto[i]->setObjectName(QString::fromLatin1(nomiLbl[i]));
        txtSlot[i] = casella(nomiBox[i], w * 16);
        txtSlot[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int col = i < 2 ? 0 : 2;
        const int riga = 1 + (i % 2);
        g->addWidget(lblConto[i], riga, col);
        g->addWidget(txtSlot[i], riga, col + 1);
    }
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);
    griglia()->addWidget(fraDettagli, griglia()->rowCount(), 0, 1, 2);

    lblErrore = new QLabel(QStringLiteral("Errore Quadratura"));
    lblErrore->setObjectName(QStringLiteral("lblErrore"));
    lblErrore->setAutoFillBackground(true);
    lblErrore->setAlignment(Qt::AlignCenter);
    {
        QPalette p = lblErrore->palette();
        p.setColor(QPalette::Window, Qt::red);
        p.setColor(QPalette::WindowText, Qt::yellow);
        lblErrore->setPalette(p);
        QFont f = lblErrore->font();
        f.setBold(true);
        lblErrore->setFont(f);
    }
    lblErrore->hide();

    // The linked document.
    pctMovimento = new QFrame;
    pctMovimento->setObjectName(QStringLiteral("pctMovimento"));
    pctMovimento->setFrameShape(QFrame::StyledPanel);
    auto* hm = new QHBoxLayout(pctMovimento);
    hm->setContentsMargins(4, 2, 4, 2);
    cmdMovimento = new QToolButton;
    cmdMovimento->setObjectName(QStringLiteral("cmdMovimento"));
    cmdMovimento->setText(QStringLiteral("..."));
    cmdMovimento->setToolTip(QStringLiteral("Visualizza il Movimento relativo alla Prima Nota selezionata"));
    hm->addWidget(cmdMovimento);
    lblIDMovimento = new QLabel;
    lblIDMovimento->setObjectName(QStringLiteral("lblIDMovimento"));
    lblProgMovimento = new QLabel;
    lblProgMovimento->setObjectName(QStringLiteral("lblProgMovimento"));
    lblCodMovimento = new QLabel;
    lblCodMovimento->setObjectName(QStringLiteral("lblCodMovimento"));
    lblDescrMovimento = new QLabel;
    lblDescrMovimento->setObjectName(QStringLiteral("lblDescrMovimento"));
    lblDataMovimento = new QLabel;
    lblDataMovimento->setObjectName(QStringLiteral("lblDataMovimento"));
    hm->addWidget(lblIDMovimento);
    hm->addWidget(lblDescrMovimento, 1);
    hm->addWidget(lblDataMovimento);
    // The number and the type code are kept for the document's window.
    lblProgMovimento->hide();
    lblCodMovimento->hide();
    hm->addWidget(lblProgMovimento);
    hm->addWidget(lblCodMovimento);
    pctMovimento->hide();

    lblRifMovimento = new QLabel(this);
    lblRifMovimento->setObjectName(QStringLiteral("lblRifMovimento"));
    lblRifMovimento->hide();
    lblShift = new QLabel(QStringLiteral("SHIFT"));
    lblShift->setObjectName(QStringLiteral("lblShift"));
    lblShift->hide();

    auto* basso = new QHBoxLayout;
    basso->addWidget(pctMovimento, 1);
    basso->addWidget(lblShift);
    basso->addWidget(lblErrore);
    griglia()->addLayout(basso, griglia()->rowCount(), 0, 1, 2);

    // Leaving the amount boxes: the amount goes to the sides that have one
    // box, then the balance is checked again. Installed before the boxes'
    // wrappers, so that the text is in form when it is read.
    auto* uscita = new cUscitaCampo(this, [this](QLineEdit* box) {
        if (box == txtImporto)
            setImportoDareAvere();
        controllaQuadratura();
    });
    txtImporto->installEventFilter(uscita);
    for (QLineEdit* b : txtSlot)
        b->installEventFilter(uscita);

    // The window's load step.
    txtAnno->setText(gAnnoCorrente);
    txtAnno->setReadOnly(true);
}

void frmPrimaNota::inizializzaControlli()
{
    if (m_bWrapper)
        return;
    m_bWrapper = true;
    auto lega = [this](QLineEdit* box, int tipo, int decimali = -1, bool migliaia = true) {
        auto* t = new cTextBox(this);
        t->setTextBoxRef(box);
        if (tipo != 0)
            t->setTypeFormat(tipo);
        if (!migliaia)
            t->setSeparatoreMigliaia(false);
        if (decimali >= 0)
            t->setDecimalPrecision(qint16(decimali));
    };
    lega(txtProgressivo, 2, -1, false);
    lega(txtData, 1);
    lega(txtAnno, 8, -1, false);
    lega(txtDataValuta, 1);
    for (QLineEdit* b : {txtCausale, txtContropartita, txtCentroCosto, txtPagamento, txtDescrizione, txtRiferimenti,
                         txtCodicePartita})
        lega(b, 0);
    lega(txtImporto, 3, gDecimaliDopo);
    for (QLineEdit* b : txtSlot)
        lega(b, 3, gDecimaliDopo);
    lega(txtNumDocumento, 0);
}

void frmPrimaNota::startMe(qint32 lRid)
{
    try {
        mNomeModulo = QStringLiteral("frmPrimaNota");
        mRid = lRid;
        inizializzaControlli();
        setModificato(false);
        // The frame shows the window (caption "PrimaNota"); then the entry
        // of the key, or a new entry. A key that matches no entry leaves
        // the window as it was shown.
        apri(-1, false);
        if (mRid > 0)
            showData(mRid, 0);
        else
            newRecord();
        setModificato(false);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("startMe"));
    }
}

void frmPrimaNota::refreshRecord()
{
    try {
        showData(chiave(), 0);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("refreshRecord"));
    }
}

qint32 frmPrimaNota::leggiRecord(qint32 lRid, const QString& sCodice)
{
    const qint32 lNumero = lRid > 0 ? 0 : sCodice.trimmed().toInt();
    cPrimaNota pn = m_pn;
    const cPrimaNota::Esito esito =
        pn.carica(lRid, lNumero, gAnnoCorrente.toInt(), mNomeModulo + QStringLiteral(".showData"));
    if (esito != cPrimaNota::Esito::Trovata)
        return 0;
    m_pn = pn;
    pulisciCampi();
    mostraIntestazione();
    showDettagli(m_pn.lRid);
    if (m_pn.lRifMovimento > 0)
        pctMovimento->setVisible(setRiferimentoMovimenti(m_pn.lRifMovimento));
    else
        pctMovimento->setVisible(checkRiferimentoMovimenti(m_pn.lRid));
    txtProgressivo->setReadOnly(true);
    return m_pn.lRid;
}

void frmPrimaNota::showData(qint32 lKey, qint32 lNumero)
{
    try {
        if (!chiediSalvataggioModifiche())
            return;
        if (lKey <= 0 && lNumero <= 0)
            return;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            struct Ripristina {
                ~Ripristina() { QApplication::restoreOverrideCursor(); }
            } ripristina;
            leggiRecord(lKey, lKey > 0 ? QString() : QString::number(lNumero));
        }
        if (lNumero > 0 && chiave() <= 0) {
            MsgBox(QStringLiteral("Progressivo: ") + QStringLiteral("%1").arg(lNumero, 5, 10, QLatin1Char('0'))
                       + u'/' + gAnnoCorrente + QStringLiteral(" non trovato!"),
                   MsgButtons::Ok, MsgIcon::Information);
            txtProgressivo->setText(QStringLiteral("(Auto)"));
        }
        setModificato(false);
        controllaQuadratura();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        segnalaEccezione(mNomeModulo, QStringLiteral("showData"));
    }
}

void frmPrimaNota::mostraIntestazione()
{
    const cPrimaNota& p = m_pn;
    lblRID->setText(QString::number(p.lRid));
    txtProgressivo->setText(QStringLiteral("%1").arg(p.lProgressivo, 4, 10, QLatin1Char('0')));
    txtData->setText(formattaData(p.dData));
    txtDataValuta->setText(formattaData(p.dDataValuta));
    setWindowTitle(QStringLiteral("Prima Nota: N.") + QString::number(p.lProgressivo) + QStringLiteral(" del ")
                   + formattaData(p.dData));
    txtCausale->setText(p.sCodCausale);
    setTag(txtCausale, QString::number(p.lCausale));
    lblCausale->setText(p.sDescCausale);
    setTag(lblCausale, QString::number(p.lCausale));
    mGeneraScad = p.bGeneraScad;
    mScadenzeNegative = p.bScadenzeNegative;
    const qint64 numero = p.numeroAnagrafe.isNull() ? 0 : p.numeroAnagrafe.toLongLong();
    txtContropartita->setText(numero > 0 ? QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0')) : QString());
    setTag(txtContropartita, QString::number(qMax(p.lAnagrafe, 0)));
    lblContropartita->setText(p.sDescAnagrafe);
    txtPagamento->setText(p.sCodPagamento);
    setTag(txtPagamento, QString::number(qMax(p.lPagamento, 0)));
    lblPagamento->setText(p.sDescPagamento);
    txtCentroCosto->setText(p.sCodCentroCosto);
    setTag(txtCentroCosto, QString::number(qMax(p.lCentroCosto, 0)));
    lblCentroCosto->setText(p.sDescCentroCosto);
    txtDescrizione->setText(p.sDescrizione);
    txtRiferimenti->setText(p.sRiferimenti);
    txtCodicePartita->setText(p.sCodicePartita);
    txtImporto->setText(importoMostrato(p.importo.value_or(Currency())));
    lblRifMovimento->setText(p.lRifMovimento > 0 ? QString::number(p.lRifMovimento) : QString());
    txtNumDocumento->setText(p.sNumDocumento);
    setTag(txtNumDocumento, p.sNumDocumento);
}

void frmPrimaNota::showDettagli(qint32 lKey)
{
    try {
        for (QLineEdit* b : txtSlot)
            b->setReadOnly(true);
        m_pn.lRid = lKey;
        m_pn.caricaDettagli(mNomeModulo + QStringLiteral(".showDettagli"));
        mostraSlot(true);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("showDettagli"));
    }
}

void frmPrimaNota::mostraSlot(bool bImporti)
{
    for (int i = 0; i < 4; ++i) {
        const SlotConto& s = m_pn.slot[size_t(i)];
        if (!s.bUsabile) {
            txtSlot[i]->clear();
            txtSlot[i]->setReadOnly(true);
            lblConto[i]->clear();
            setTag(lblConto[i], QStringLiteral("-1"));
            continue;
        }
        lblConto[i]->setText(s.sCodice + QStringLiteral(" - ") + s.sDescrizione);
        setTag(lblConto[i], QString::number(s.lConto));
        if (bImporti)
            txtSlot[i]->setText(importoMostrato(s.importo));
        else
            txtSlot[i]->clear();
        txtSlot[i]->setReadOnly(false);
    }
}

void frmPrimaNota::pulisciDettagli()
{
    m_pn.pulisciSlot();
    for (int i = 0; i < 4; ++i) {
        txtSlot[i]->clear();
        txtSlot[i]->setReadOnly(true);
        lblConto[i]->clear();
        setTag(lblConto[i], QStringLiteral("-1"));
    }
}

void frmPrimaNota::pulisciCampi()
{
    lblRID->setText(QStringLiteral("-1"));
    setWindowTitle(QStringLiteral("Prima Nota"));
    txtProgressivo->clear();
    txtAnno->setText(gAnnoCorrente);
    txtData->setText(formattaData(QDate::currentDate()));
    txtDataValuta->setText(formattaData(QDate::currentDate()));
    for (QLineEdit* b : {txtCausale, txtContropartita, txtPagamento, txtCentroCosto}) {
        b->clear();
        setTag(b, QStringLiteral("-1"));
    }
    lblCausale->clear();
    setTag(lblCausale, QString());
    lblContropartita->clear();
    lblPagamento->clear();
    lblCentroCosto->clear();
    txtDescrizione->clear();
    txtRiferimenti->clear();
    txtCodicePartita->clear();
    txtImporto->clear();
    lblRifMovimento->clear();
    txtNumDocumento->clear();
    setTag(txtNumDocumento, QString());
    lblErrore->hide();
    pctMovimento->hide();
    mGeneraScad = false;
    mScadenzeNegative = false;
    pulisciDettagli();
    setModificato(false);
}

bool frmPrimaNota::newRecord()
{
    try {
        if (!chiediSalvataggioModifiche())
            return false;
        pulisciCampi();
        m_pn = cPrimaNota();
        txtProgressivo->setReadOnly(false);
        txtProgressivo->setText(QStringLiteral("(Auto)"));
        txtProgressivo->setFocus(Qt::OtherFocusReason);
        return true;
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("newRecord"));
        return false;
    }
}

void frmPrimaNota::controllaCampi(QStringList& righe)
{
    righe << righeObbligatoriePrimaNota(txtProgressivo->text(), chiaveTag(txtCausale), txtData->text(),
                                        txtAnno->text(), txtDataValuta->text(), mGeneraScad,
                                        chiaveTag(txtPagamento));
}

bool frmPrimaNota::checkNumDocumento(const QString& sNumero, qint32 lAnagrafe, qint32 lCausale, const QString& sAnno)
{
    try {
        // The query finds the entry itself too: only a number changed since
        // the load is reported.
        const QString msg =
            messaggioNumDocumento(sNumero, lAnagrafe, lCausale, sAnno, mNomeModulo + QStringLiteral(".checkNumDocumento"));
        if (msg.isEmpty() || txtNumDocumento->text().trimmed() == tag(txtNumDocumento).trimmed())
            return true;
        MsgBox(msg, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("checkNumDocumento"));
        return true;
    }
}

cPrimaNota frmPrimaNota::daCampi() const
{
    cPrimaNota pn = m_pn;
    pn.lRid = chiave();
    pn.lProgressivo = txtProgressivo->text().trimmed().toInt();
    pn.dData = dataCampo(txtData);
    pn.dDataValuta = dataCampo(txtDataValuta);
    pn.lCausale = chiaveTag(txtCausale);
    pn.lAnagrafe = chiaveTag(txtContropartita);
    pn.lCentroCosto = chiaveTag(txtCentroCosto);
    pn.lPagamento = chiaveTag(txtPagamento);
    pn.sCodicePartita = txtCodicePartita->text();
    pn.sDescrizione = txtDescrizione->text();
    pn.sRiferimenti = txtRiferimenti->text();
    pn.sNumDocumento = txtNumDocumento->text();
    const QString sImporto = cAdoSqlServer::getSqlNumber(txtImporto->text());
    if (sImporto == QLatin1String("Null"))
        pn.importo.reset();
    else
        pn.importo = Currency::fromString(sImporto);
    const qint32 rif = lblRifMovimento->text().trimmed().toInt();
    pn.lRifMovimento = rif > 0 ? rif : -1;
    pn.bGeneraScad = mGeneraScad;
    pn.bScadenzeNegative = mScadenzeNegative;
    for (int i = 0; i < 4; ++i) {
        SlotConto& s = pn.slot[size_t(i)];
        const qint32 conto = chiaveTag(lblConto[i]);
        s.lConto = conto > 0 ? conto : -1;
        s.bUsabile = conto > 0;
        // An empty box, or one without a number, writes 0.
        s.importo = getValoreCurrency(txtSlot[i]->text());
    }
    return pn;
}

qint32 frmPrimaNota::scriviRecord(qint32)
{
    cPrimaNota pn = daCampi();
    cEsitoRegola esito = cEsitoRegola::fallito();
    {
        cCursoreAttesa attesa;
        esito = pn.salva(mNomeModulo);
    }
    if (!esito.ok()) {
        if (!esito.messaggio().isEmpty())
            msgErrore(esito.messaggio());
        return 0;
    }
    m_pn = pn;
    return esito.chiave();
}

bool frmPrimaNota::saveRecord()
{
    try {
        if (!controllaInserimento())
            return false;
        if (!txtNumDocumento->text().trimmed().isEmpty()
            && !checkNumDocumento(txtNumDocumento->text(), chiaveTag(txtContropartita), chiaveTag(txtCausale),
                                  gAnnoCorrente)) {
            // A stored entry comes back as stored; a new one keeps what
            // was typed.
            setModificato(false);
            refreshRecord();
            return false;
        }
        // Judged on the lines the save writes, whatever the label shows:
        // an entry is stored balanced or not at all.
        const cPrimaNota pn = daCampi();
        QString sSbilancio;
        if (!pn.bilanciata(&sSbilancio)) {
            msgErrore(sSbilancio);
            return false;
        }
        if (pn.diversaDaImporto()
            && MsgBox(QStringLiteral("Attenzione! C'è un errore nella quadratura degli importi.") + u'\n'
                          + QStringLiteral("Si desidera Continuare?"),
                      MsgButtons::YesNo, MsgIcon::Exclamation)
                != MsgResult::Yes)
            return false;
        if (!ctrlEliminazioneModifica())
            return false;
        const qint32 lRid = scriviRecord(chiave());
        if (lRid <= 0)
            return false;
        lblRID->setText(QString::number(lRid));
        setModificato(false);
        refreshRecord();
        return true;
    } catch (...) {
        QApplication::restoreOverrideCursor();
        segnalaEccezione(mNomeModulo, QStringLiteral("saveRecord"));
        return false;
    }
}

bool frmPrimaNota::eliminaRecord(qint32 lRid)
{
    cCursoreAttesa attesa;
    return cPrimaNota::elimina(lRid, mNomeModulo);
}

bool frmPrimaNota::deleteRecord()
{
    try {
        const qint32 lRid = chiave();
        if (lRid <= 0) {
            newRecord();
            return true;
        }
        if (!ctrlEliminazioneModifica())
            return false;
        const QString numero =
            QStringLiteral("%1").arg(txtProgressivo->text().trimmed().toInt(), 4, 10, QLatin1Char('0'));
        if (MsgBox(QStringLiteral("Eliminare il movimento di Prima Nota con progressivo ") + numero + u'?',
                   MsgButtons::YesNo, MsgIcon::Information, QString(), MsgResult::No)
            != MsgResult::Yes)
            return false;
        if (!eliminaRecord(lRid))
            return false;
        // The deleted entry's typed changes are not asked about.
        setModificato(false);
        newRecord();
        return true;
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("deleteRecord"));
        return false;
    }
}

void frmPrimaNota::getConti()
{
    azzeraConti();
    const qint32 lCausale = chiaveTag(txtCausale);
    if (!m_pn.getConti(lCausale, mNomeModulo))
        return;
    mostraSlot(false);
    setTag(lblCausale, QString::number(lCausale));
}

void frmPrimaNota::seguiCausale()
{
    const qint32 lCausale = chiaveTag(txtCausale);
    if (lCausale <= 0 || txtCausale->text().trimmed().isEmpty()) {
        setTag(txtCausale, QStringLiteral("-1"));
        azzeraConti();
        setTag(lblCausale, QString());
        m_pn.lCausaleCaricata = -1;
        return;
    }
    if (causaleDaCaricare(lCausale, tag(lblCausale)))
        getConti();
}

void frmPrimaNota::setImportoDareAvere()
{
    try {
        std::array<bool, 4> usabili{};
        for (int i = 0; i < 4; ++i)
            usabili[size_t(i)] = !txtSlot[i]->isReadOnly();
        const QString importo = importoMostrato(getValoreCurrency(txtImporto->text()));
        for (int i : slotPerImporto(usabili))
            txtSlot[i]->setText(importo);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("setImportoDareAvere"));
    }
}

void frmPrimaNota::controllaQuadratura()
{
    const QString sImporto = txtImporto->text().trimmed();
    bool bErrore = false;
    if (!sImporto.isEmpty()) {
        Currency dare, avere;
        for (int i = 0; i < 4; ++i) {
            const QString t = txtSlot[i]->text().trimmed();
            if (t.isEmpty())
                continue;
            (i < 2 ? dare : avere) += getValoreCurrency(t);
        }
        const Currency importo = getValoreCurrency(sImporto);
        bErrore = dare != importo || avere != importo;
    }
    lblErrore->setVisible(bErrore);
}

void frmPrimaNota::mostraDocumento(const DocumentoCollegato& d)
{
    const QString numero = QStringLiteral("%1").arg(d.lProgressivo, 5, 10, QLatin1Char('0'));
    setTag(lblIDMovimento, QString::number(d.lRid));
    lblIDMovimento->setText(d.sCodiceTipo + QStringLiteral(": ") + numero);
    lblProgMovimento->setText(numero);
    lblCodMovimento->setText(d.sCodiceTipo);
    lblDescrMovimento->setText(d.sDescrizioneTipo);
    lblDataMovimento->setText(formattaData(d.data));
}

bool frmPrimaNota::checkRiferimentoMovimenti(qint32 lRidPN)
{
    const auto d = cPrimaNota::documentoPerPrimaNota(lRidPN, mNomeModulo + QStringLiteral(".checkRiferimentoMovimenti"));
    if (!d)
        return false;
    m_pn.documento = d;
    mostraDocumento(*d);
    return true;
}

bool frmPrimaNota::setRiferimentoMovimenti(qint32 lRidDocumento)
{
    const auto d = cPrimaNota::documentoPerChiave(lRidDocumento, mNomeModulo + QStringLiteral(".setRiferimentoMovimenti"));
    if (!d)
        return false;
    m_pn.documento = d;
    mostraDocumento(*d);
    return true;
}

frmPrimaNota* apriPrimaNota(QMdiArea* mdi)
{
    auto* f = new frmPrimaNota(mdi);
    f->startMe(-1);
    return f;
}
