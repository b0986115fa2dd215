// The line-entry row of the bill window: the code fields, VAT, the five
// price fields, quantity and discounts. The arithmetic and the decisions
// are the window-free ones of client/sale/bRigaVendita; here the fields are
// read into them and written back.
#include "client/sale/ui/frmMain.h"

#include "client/sale/bCalcoliVendita.h"
#include "client/sale/bDistintaVendita.h"
#include "client/startup/ui/CTextBox.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmMain");

// setText clears the undo history and the selection and sends the cursor to the end even when the
// text is the same, so a field that already shows the value is left alone.
void scrivi(QLineEdit* t, const QString& s)
{
    if (t->text() != s)
        t->setText(s);
}

// Qt reports the main Return key and the keypad Enter as two different keys; both count as the
// Enter of a field.
bool invio(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

void frmMain::costruisciRiga()
{
    // The accepted values of the list price with VAT and of the net price,
    // and the product code as of the previous key: not shown.
    lblPrezzoListinoLordo = new QLabel(this);
    lblPrezzoListinoLordo->setObjectName(QStringLiteral("lblPrezzoListinoLordo"));
    lblPrezzoNetto = new QLabel(this);
    lblPrezzoNetto->setObjectName(QStringLiteral("lblPrezzoNetto"));
    lblCodProdotto = new QLabel(this);
    lblCodProdotto->setObjectName(QStringLiteral("lblCodProdotto"));
    for (QLabel* l : {lblPrezzoListinoLordo, lblPrezzoNetto, lblCodProdotto})
        l->hide();
    // Needs the three labels created above, because it writes into them. From here on the initial
    // texts count as accepted, so leaving an untouched field changes nothing.
    accettaCampiRiga();
}

// --- The row as its fields show it ----------------------------------------------

cCampiRiga frmMain::campiRiga() const
{
    // A snapshot pairs each typed text with its last accepted one, and the accepted text is kept
    // in different places. Quantity, discounts, finished price and line price use the field's own
    // tag; the list price, the list price with VAT and the net price use a label.
    cCampiRiga c;
    const cRigaEditor& r = m_vendita.rigaEditor();
    c.sQta = txtQta->text();
    c.sQtaAcc = tag(txtQta);
    c.sListino = txtPrezzoListino->text();
    c.sListinoAcc = lblPrezzoListino->text();
    // Taken from the model's entry row and not from the text, so the calculation has the stored
    // list price beside the one shown in the field.
    c.listinoEsatto = r.cPrezzoListino;
    // The tag of the list price field does not hold a list price: accettaCampiRiga puts the net
    // price text there. Its accepted list price is in lblPrezzoListino.
    c.sNettoAtteso = tag(txtPrezzoListino);
    c.sListinoLordo = txtPrezzoListinoLordo->text();
    c.sListinoLordoAcc = lblPrezzoListinoLordo->text();
    const std::array<QLineEdit*, 3> sconti{txtSconto1, txtSconto2, txtSconto3};
    for (size_t i = 0; i < 3; ++i) {
        c.sSconto[i] = sconti[i]->text();
        c.sScontoAcc[i] = tag(sconti[i]);
    }
    c.sNetto = txtPrezzoNetto->text();
    c.sNettoAcc = lblPrezzoNetto->text();
    c.sNettoEsteso = tag(txtPrezzoNetto);
    c.sFinito = txtPrezzoFinito->text();
    c.sFinitoAcc = tag(txtPrezzoFinito);
    c.sRiga = TxtPrezzoRiga->text();
    c.sRigaAcc = tag(TxtPrezzoRiga);
    c.aliquota = r.dValoreIva;
    c.bReso = chkReso->isChecked();
    // Either a VAT id or a product id is enough, so a row that has a VAT rate but no product still
    // counts as filled.
    c.bProdotto = r.lIDIva > 0 || r.lIDProdotto > 0;
    c.iDecimali = gDecimaliDopo;
    return c;
}

// The reverse of campiRiga: fields, accepted texts and the model's entry row are all set from one
// snapshot, so the three agree afterwards. The product and VAT ids and the VAT rate are not
// written here; they stay as the model has them.
void frmMain::scriviCampiRiga(const cCampiRiga& c)
{
    scrivi(txtQta, c.sQta);
    setTag(txtQta, c.sQtaAcc);
    scrivi(txtPrezzoListino, c.sListino);
    lblPrezzoListino->setText(c.sListinoAcc);
    setTag(txtPrezzoListino, c.sNettoAtteso);
    scrivi(txtPrezzoListinoLordo, c.sListinoLordo);
    lblPrezzoListinoLordo->setText(c.sListinoLordoAcc);
    const std::array<QLineEdit*, 3> sconti{txtSconto1, txtSconto2, txtSconto3};
    for (size_t i = 0; i < 3; ++i) {
        scrivi(sconti[i], c.sSconto[i]);
        setTag(sconti[i], c.sScontoAcc[i]);
    }
    scrivi(txtPrezzoNetto, c.sNetto);
    lblPrezzoNetto->setText(c.sNettoAcc);
    setTag(txtPrezzoNetto, c.sNettoEsteso);
    scrivi(txtPrezzoFinito, c.sFinito);
    setTag(txtPrezzoFinito, c.sFinitoAcc);
    scrivi(TxtPrezzoRiga, c.sRiga);
    setTag(TxtPrezzoRiga, c.sRigaAcc);

    // The working values, and the model's entry row that a line is written from.
    const cTestiImporti t = testiImporti(c.importi);
    lblScNetto->setText(t.sScNetto);
    lblTotPrezzoNetto->setText(t.sTotPrezzoNetto);
    lblIvaProdotto->setText(t.sIvaProdotto);
    lblTotIVA->setText(t.sTotIVA);
    lblTotRiga->setText(t.sTotRiga);
    cRigaEditor& r = m_vendita.rigaEditor();
    r.dQuantita = numeroCampo(c.sQta);
    // The list price and the net price come from listinoRiga and nettoRiga, not from parsing the
    // field as the other prices do. Replacing them with numeroCampo would bypass whatever those
    // two take from the rest of the snapshot.
    r.cPrezzoListino = listinoRiga(c);
    r.cPrezzoListinoLordo = numeroCampo(c.sListinoLordo).toCurrency();
    r.dSconto1 = numeroCampo(c.sSconto[0]);
    r.dSconto2 = numeroCampo(c.sSconto[1]);
    r.dSconto3 = numeroCampo(c.sSconto[2]);
    r.cPrezzoNetto = nettoRiga(c);
    r.cPrezzoFinito = numeroCampo(c.sFinito).toCurrency();
    r.cPrezzoRiga = numeroCampo(c.sRiga).toCurrency();
    r.cScNetto = c.importi.scontoUnitario;
    r.cTotPrezzoNetto = c.importi.totaleNetto;
    r.cIvaProdotto = c.importi.ivaUnitaria;
    r.cTotIva = c.importi.ivaRiga;
    r.cTotRiga = c.importi.totaleRiga;
}

// Declares the present texts to be the accepted ones. The leave handlers compare against these
// values and put them back after a refusal, so call this only when the row is in a state worth
// going back to, such as just after a product was loaded.
void frmMain::accettaCampiRiga()
{
    for (QLineEdit* t : {txtQta, txtSconto1, txtSconto2, txtSconto3, txtPrezzoFinito, TxtPrezzoRiga})
        setTag(t, t->text());
    lblPrezzoListino->setText(txtPrezzoListino->text());
    setTag(txtPrezzoListino, txtPrezzoNetto->text());
    lblPrezzoListinoLordo->setText(txtPrezzoListinoLordo->text());
    lblPrezzoNetto->setText(txtPrezzoNetto->text());
    setTag(txtPrezzoNetto, txtPrezzoNetto->text());
    lblCodProdotto->setText(txtCodProdotto->text());
}

// --- Recomputing and confirming -------------------------------------------------

void frmMain::ricalcolaRiga(bool bIndietro, bool bConferma)
{
    // The calculation works on a copy, and the fields and the entry row change only in
    // scriviCampiRiga. That write must come before confermaRiga, which takes its own snapshot from
    // the fields.
    cCampiRiga c = campiRiga();
    if (bIndietro) {
        ricalcolaIndietro(c);
        aggiornaImporti(c);
    } else {
        ricalcolaAvanti(c);
    }
    scriviCampiRiga(c);
    if (bConferma)
        confermaRiga();
}

// Brings the amounts up to date and writes the entry row to the sale as a line. The line is
// written from the model's entry row, so scriviCampiRiga has to run before the insertion.
void frmMain::confermaRiga()
{
    cCampiRiga c = campiRiga();
    // When the net price no longer fits the discounts within the tolerance, the discounts are
    // worked out again; otherwise only the amounts are refreshed. The client:: prefix is needed
    // because the member function of the same name hides the free one.
    if (nettoFuoriTolleranza(c))
        client::ricalcolaSconti(c);
    else
        aggiornaImporti(c);
    scriviCampiRiga(c);
    bool bPresente = false;
    // If m_scriviRiga is set it takes the place of addNewElement, with the same arguments and the
    // same result. Whether the product was already in the sale is not used on this path.
    const qint32 riga = m_scriviRiga ? m_scriviRiga(0, bPresente) : addNewElement(0, bPresente);
    // A result below 1 means no line to show, so the grid and the margin display are left as they
    // are.
    if (riga < 1)
        return;
    flxVB->setUpdatesEnabled(false);
    aggiornaDopoInserimento(riga);
    flxVB->setUpdatesEnabled(true);
    const cRigaEditor& e = m_vendita.rigaEditor();
    if (e.lIDProdotto > 0)
        showMargineProdotto(e.lIDProdotto, e.cPrezzoNetto);
}

void frmMain::nuovaRiga()
{
    // The line is confirmed before the reset, since it is written from the same entry row that the
    // reset works on.
    confermaRiga();
    resetRiga(false);
    setFocusSafe(txtCodProdotto);
}

void frmMain::azzeraSconti()
{
    cCampiRiga c = campiRiga();
    client::azzeraSconti(c);
    scriviCampiRiga(c);
}

void frmMain::ricalcolaSconti()
{
    // The fields are written only after the calculation has finished, so an exception in it is
    // reported and leaves the row as it was.
    try {
        cCampiRiga c = campiRiga();
        client::ricalcolaSconti(c);
        scriviCampiRiga(c);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("ricalcolaSconti"));
    }
}

void frmMain::controllaSconti()
{
    cCampiRiga c = campiRiga();
    client::controllaSconti(c);
    scriviCampiRiga(c);
}

void frmMain::fineRiga()
{
    // What ends a row depends on the settings. With VAT-inclusive prices it is recalculated
    // backwards and confirmed; otherwise, with gDisabilitaInvio at 0, it is confirmed and a new
    // row started; with another value it is confirmed and kept, and only the focus goes back to
    // the product code.
    if (m_vendita.usaPrezziIva()) {
        ricalcolaRiga(true, true);
    } else if (gDisabilitaInvio == 0) {
        nuovaRiga();
    } else {
        confermaRiga();
        setFocusSafe(txtCodProdotto);
    }
}

// Runs what an esce... function decided. It must come after scriviCampiRiga, because both actions
// read the fields again; Niente does nothing.
void frmMain::eseguiUscita(DopoUscita d)
{
    if (d == DopoUscita::Conferma)
        confermaRiga();
    else if (d == DopoUscita::FineRiga)
        fineRiga();
}

// --- Leaving the price fields -----------------------------------------------------

void frmMain::txtPrezzoListino_LostFocus()
{
    // The price handlers share this pattern: esce... changes only the copy, then the limits are
    // checked, then the copy is written. After a refusal the copy is dropped and just this field
    // goes back to its accepted text, so the other fields never show figures from a refused price.
    cCampiRiga c = campiRiga();
    const DopoUscita d = esceListino(c);
    if (d != DopoUscita::Niente && rifiutaFuoriLimite(c, txtPrezzoListino, lblPrezzoListino->text()))
        return;
    scriviCampiRiga(c);
    eseguiUscita(d);
}

void frmMain::txtPrezzoListinoLordo_LostFocus()
{
    cCampiRiga c = campiRiga();
    const DopoUscita d = esceListinoLordo(c);
    if (d != DopoUscita::Niente && rifiutaFuoriLimite(c, txtPrezzoListinoLordo, lblPrezzoListinoLordo->text()))
        return;
    scriviCampiRiga(c);
    eseguiUscita(d);
}

void frmMain::txtPrezzoNetto_LostFocus()
{
    cCampiRiga c = campiRiga();
    const DopoUscita d = esceNetto(c);
    if (d != DopoUscita::Niente && rifiutaFuoriLimite(c, txtPrezzoNetto, lblPrezzoNetto->text()))
        return;
    scriviCampiRiga(c);
    eseguiUscita(d);
}

void frmMain::txtPrezzoFinito_LostFocus()
{
    cCampiRiga c = campiRiga();
    const DopoUscita d = esceFinito(c);
    if (d != DopoUscita::Niente && rifiutaFuoriLimite(c, txtPrezzoFinito, tag(txtPrezzoFinito)))
        return;
    scriviCampiRiga(c);
    eseguiUscita(d);
}

void frmMain::TxtPrezzoRiga_LostFocus()
{
    cCampiRiga c = campiRiga();
    const DopoUscita d = esceRiga(c);
    // Unlike the other price fields, nothing is written back here when there is nothing to do.
    if (d == DopoUscita::Niente)
        return;
    if (rifiutaFuoriLimite(c, TxtPrezzoRiga, tag(TxtPrezzoRiga)))
        return;
    scriviCampiRiga(c);
    eseguiUscita(d);
}

// --- Quantity and discounts ---------------------------------------------------------

void frmMain::txtQta_LostFocus()
{
    QString s = txtQta->text();
    if (s == tag(txtQta))
        return;
    cRigaEditor& r = m_vendita.rigaEditor();
    // The id in the product field's tag wins over the one in the entry row, which serves only when
    // the tag holds no positive number.
    const qint32 lProdotto = tag(txtCodProdotto).toInt() > 0 ? tag(txtCodProdotto).toInt() : r.lIDProdotto;
    Decimale q = numeroCampo(s);
    // With no quantity or no product there is no stock to check and no line to write, so the text
    // is simply accepted and stored.
    if (q.segno() == 0 || lProdotto <= 0) {
        setTag(txtQta, s);
        r.dQuantita = q;
        return;
    }
    // The text is adapted to the return box first and then parsed again, so that the limit, the
    // confirmation and the stock check all see the final quantity and not the one typed.
    s = quantitaReso(s, chkReso->isChecked());
    txtQta->setText(s);
    q = numeroCampo(s);
    // A quantity whose line or sale total the money type cannot hold is
    // refused; a very large one is asked with No as the default, so that
    // the Enter of a barcode read into this field cannot confirm it.
    if (rifiutaFuoriLimite(campiRiga(), txtQta, tag(txtQta)))
        return;
    if (quantitaDaConfermare(q)
        && MsgBox(msgQuantitaElevata(q), MsgButtons::YesNo, MsgIcon::Question, QString(), MsgResult::No)
            != MsgResult::Yes) {
        // The tag still holds the previous quantity, since it is replaced only at the end of this
        // method. Each refusal on the way can therefore put the old value back.
        txtQta->setText(tag(txtQta));
        return;
    }
    // A line just chosen in the grid shows its product's panel only after
    // the grid's delay; a quantity typed before that is checked against
    // that product's stock, not against the emptied panel.
    if (TimerGrid->isActive())
        TimerGrid_Timer();
    const Decimale giacenza = numeroCampo(lblGiacenza->text());
    // The stock figure comes from the label on the panel, so that panel must already show this
    // product. Blocca refuses outright, Chiedi leaves the choice to the user, and Libera goes on
    // without a word.
    switch (controllaScorta(giacenza, q, tag(lblGiacenza) == QStringLiteral("1"), gSottoScorta, gBloccaSottoScorta,
                            gAvvisaSottoScorta)) {
    case EsitoScorta::Blocca:
        MsgBox(msgScortaBloccata(txtDescProdotto->text(), giacenza, q), MsgButtons::Ok, MsgIcon::Critical);
        txtQta->setText(tag(txtQta));
        return;
    case EsitoScorta::Chiedi:
        if (MsgBox(msgScortaAvviso(txtDescProdotto->text(), q), MsgButtons::YesNo, MsgIcon::Information)
            != MsgResult::Yes) {
            txtQta->setText(tag(txtQta));
            return;
        }
        break;
    case EsitoScorta::Libera:
        break;
    }
    r.dQuantita = q;
    // The band discounts of the new quantity, unless the line's discount
    // is the product's or the customer's own.
    if (!r.bScontoForfettario && setSconti(lProdotto))
        txtSconto_LostFocus(0);
    // The price fields stay the starting point and the amounts follow from them, now with the new
    // quantity and any new discounts; the line is then confirmed.
    ricalcolaRiga(false, true);
    setTag(txtQta, txtQta->text());
}

void frmMain::txtSconto_LostFocus(int i)
{
    if (i < 0 || i > 2)
        return;
    QLineEdit* t = std::array<QLineEdit*, 3>{txtSconto1, txtSconto2, txtSconto3}[size_t(i)];
    // Tested only when the text has changed, and before the calculation, so a discount above one
    // hundred never reaches the price formulas.
    if (t->text() != tag(t) && scontoOltreCento(numeroCampo(t->text()))) {
        MsgBox(QString::fromUtf8(kMsgScontoOltreCento), MsgButtons::Ok, MsgIcon::Exclamation);
        t->setText(tag(t));
        return;
    }
    cCampiRiga c = campiRiga();
    if (esceSconto(c, i) == DopoUscita::Niente)
        return;
    if (rifiutaFuoriLimite(c, t, tag(t)))
        return;
    scriviCampiRiga(c);
    confermaRiga();
    // Read from the field again, because the confirmation may have rewritten the discount; the
    // text now shown is the accepted one.
    setTag(t, t->text());
}

// --- VAT -------------------------------------------------------------------------

void frmMain::txtIVA_LostFocus()
{
    if (txtIVA->text() == m_vendita.rigaEditor().sCodIva)
        return;
    // The rate has to be in the entry row before the recalculation, since campiRiga takes it from
    // there. If the code is not found, the row keeps its former rate and is recalculated with
    // that.
    getIVA();
    ricalcolaRiga(chkPrezziIva->isChecked(), true);
}

void frmMain::getIVA()
{
    try {
        cRigaEditor& r = m_vendita.rigaEditor();
        const QString sCodice = txtIVA->text();
        // The stored id is used only when the field is empty; with a typed code the id passed is
        // 0, so an old rate cannot stand in for an unknown code.
        const std::optional<cAliquotaIva> a = leggiIva(sCodice, sCodice.isEmpty() ? r.lIDIva : 0);
        if (!a)
            return;
        txtIVA->setText(a->sCodice);
        setTag(txtIVA, QString::number(a->lRid));
        lblIVA->setText(a->sDescrizione);
        r.lIDIva = a->lRid;
        r.sCodIva = a->sCodice;
        r.sDescIva = a->sDescrizione;
        r.dValoreIva = a->valore;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getIVA"));
    }
}

// --- Values out of measure -----------------------------------------------------

Currency frmMain::totaleAltreRighe() const
{
    // The line being edited is left out because its new amount is in the entry row and is passed
    // to rigaNeiLimiti separately; counting the stored one too would add it twice.
    const qint32 id = m_vendita.rigaEditor().idRigaInModifica;
    Currency t;
    for (const cRigaVendita& r : m_vendita.modelloRighe()->righe()) {
        // Kit lines are skipped because their amount repeats that of their components. A kit of
        // 10.00 with components of 6.00 and 4.00 adds 10.00 to the total, not 20.00.
        if (r.cancellata() || r.idRiga == id || (!gDistintaBase.isEmpty() && r.sCodice.startsWith(gDistintaBase.at(0))))
            continue;
        t += r.cImporto;
    }
    return t;
}

// Returns true when the value was refused: the user has been told and the field shows sAccettato
// again. The caller must then return without writing its snapshot, or the refused figures would
// come back.
bool frmMain::rifiutaFuoriLimite(const cCampiRiga& c, QLineEdit* campo, const QString& sAccettato)
{
    // The number typed itself first: the row's recomputation reads it as
    // money, where a value beyond the range would already be cut down.
    if (numeroCampo(campo->text()).toCurrencyChecked() && rigaNeiLimiti(c, totaleAltreRighe()))
        return false;
    MsgBox(QString::fromUtf8(kMsgImportoFuoriLimite), MsgButtons::Ok, MsgIcon::Critical);
    campo->setText(sAccettato);
    return true;
}

// --- The sale ----------------------------------------------------------------------

void frmMain::setVenditaModificata()
{
    m_vendita.stato().bVenditaModificata = true;
    pctSave->setVisible(true);
}

void frmMain::ricalcolaScontiAfterPag(const Decimale& percentuale)
{
    ricalcolaScontiAfterPag(percentuale, std::nullopt);
}

void frmMain::ricalcolaScontiAfterPag(const Decimale& percentuale, std::optional<Currency> totaleConcordato)
{
    // Recorded before the test for zero, so the list also keeps a zero percentage, which changes
    // no line and does not mark the sale as modified.
    m_scontiAfterPag.append(percentuale);
    if (percentuale.segno() == 0)
        return;
    try {
        m_vendita.modelloRighe()->modificaTutte([&](QVector<cRigaVendita>& righe) {
            spalmaSconto(righe, percentuale, totaleConcordato, gDistintaBase);
        });
        // A kit line's amounts are its components': the spread repriced
        // the components, the kit line follows them.
        QList<qint32> kit;
        // The ids are collected first because ricalcolaDistinta works on the same sale; running it
        // inside this loop could change the rows while they are being walked.
        for (const cRigaVendita& r : m_vendita.modelloRighe()->righe())
            if (!r.cancellata() && !gDistintaBase.isEmpty() && r.sCodice.startsWith(gDistintaBase.at(0)))
                kit << r.idRiga;
        for (qint32 id : kit)
            ricalcolaDistinta(m_vendita, id);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("ricalcolaScontiAfterPag"));
    }
    // Stands outside the try, so the sale counts as modified even after an exception, when some of
    // the lines may already carry new prices.
    setVenditaModificata();
}

void frmMain::controlloDataMovimento(bool& bOK)
{
    bOK = true;
    if (gVenditeGiorniDiversi != 1)
        return;
    try {
        // m_dataServer replaces the database query when it is set. Otherwise the day comes from
        // the server, so a wrong clock on this machine does not decide the check.
        const QDate oggi = m_dataServer ? m_dataServer()
                                        : ado().getDataOraServer(QStringLiteral("frmMain.controlloDataMovimento")).date();
        const QString sMsg = QString::fromUtf8(kMsgDataDiversa);
        switch (controllaDataVendita(txtData->text(), oggi, gVenditeGiorniDiversi, gBloccaVenditeGiorniDiversi,
                                     gAvvisaVenditeGiorniDiversi)) {
        case EsitoData::Blocca:
            MsgBox(sMsg + QStringLiteral("\rImpossibile continuare!"), MsgButtons::Ok, MsgIcon::Critical);
            bOK = false;
            break;
        case EsitoData::Chiedi:
            bOK = MsgBox(sMsg + QStringLiteral("\rSi desidera continuare?"), MsgButtons::YesNo, MsgIcon::Question)
                == MsgResult::Yes;
            break;
        case EsitoData::Continua:
            break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("controlloDataMovimento"));
        // If the date cannot be checked the answer is no: a failed server query stops the
        // operation and does not let it through.
        bOK = false;
    }
}

void frmMain::avvisaProdottoPresente(bool bPresente)
{
    if (!bPresente)
        return;
    if (gPrdEsistente == 1)
        MsgBox(QStringLiteral("Prodotto gi\u00E0 inserito!"), MsgButtons::Ok, MsgIcon::Information,
               QStringLiteral("Avviso"));
    else
        QApplication::beep();
}

void frmMain::setStatoPagato(bool bMantieni)
{
    const cStatoPagato s = statoPagato(tag(txtCodCliente).toInt() == gClientePredefinito, lblRID->text().toInt() > 0,
                                       m_vendita.testata().lIDPNPagamento >= 1, gPagatoAltriClienti, bMantieni);
    // The check box and the sale header change together, so what is shown and what the header
    // holds stay the same.
    if (s.bCambiaValore) {
        chkPagato->setChecked(s.bValore);
        m_vendita.testata().bPagato = s.bValore;
    }
    chkPagato->setEnabled(s.bAbilitato);
    // A command not there yet stays disabled.
    cmdComando[13]->setEnabled(s.bConverti && m_comandiPronti.contains(13));
}

// --- The code fields ---------------------------------------------------------------

MsgResult frmMain::domandaCliente(const QString& sTesto)
{
    // The keys in flight are gathered until none has come for a moment (a
    // scanner sends a code in a burst), for a second at most; the cashier
    // does not notice the wait, the question then sees only what is typed
    // once it is shown.
    constexpr qint64 kQuieteMs = 60;
    constexpr qint64 kMassimoMs = 1000;
    m_bTrattieniTasti = true;
    QElapsedTimer totale, quiete;
    totale.start();
    quiete.start();
    size_t visti = m_tastiTrattenuti.size();
    // Each new key restarts the 60 ms of quiet. With keys at 0, 20 and 40 ms the question appears
    // at about 100 ms; with keys that keep coming, the wait ends at 1000 ms.
    while (quiete.elapsed() < kQuieteMs && totale.elapsed() < kMassimoMs) {
        // The local event loop lets key events arrive during the wait; a plain sleep would block
        // them and the count would never change.
        QEventLoop attesa;
        QTimer::singleShot(5, &attesa, &QEventLoop::quit);
        attesa.exec();
        if (m_tastiTrattenuti.size() != visti) {
            visti = m_tastiTrattenuti.size();
            quiete.restart();
        }
    }
    m_bTrattieniTasti = false;
    return MsgBox(sTesto, MsgButtons::YesNo, MsgIcon::Question);
}

void frmMain::consegnaTastiTrattenuti(frmMain* dest)
{
    // The list is emptied into a local one before delivery, because a delivered key can lead to
    // another question that holds keys again. Those go into the member list and do not disturb
    // this loop. The events are freed when the local list goes.
    std::vector<std::unique_ptr<QEvent>> tasti;
    tasti.swap(m_tastiTrattenuti);
    const QPointer<frmMain> d = dest ? dest : this;
    // Each key to the field that has the focus when it is its turn: a code
    // and its Enter move the focus on as they do when typed.
    for (const std::unique_ptr<QEvent>& e : tasti) {
        // A delivered key may close the window; the QPointer then becomes null and the remaining
        // keys are dropped.
        if (!d)
            return;
        QWidget* w = d->focusWidget();
        QCoreApplication::sendEvent(w ? w : d.data(), e.get());
    }
}

void frmMain::txtCodCliente_KeyPress()
{
    const QString sTag = tag(txtCodCliente);
    // -1 stands for no customer loaded, which also makes any typed text count as a new code below.
    const qint32 lRid = sTag.trimmed().isEmpty() ? -1 : sTag.toInt();
    const QString sTesto = txtCodCliente->text();
    const QString sCaricato = tag(lblDescCliente);
    QString sCodice;
    // A code is searched only if the text is not simply the loaded description. With "A" loaded,
    // typing "B" gives the code "B", while leaving "A" gives an empty code and the lookup goes by
    // id.
    if ((!sTesto.isEmpty() && !sCaricato.isEmpty() && sTesto != sCaricato) || (!sTesto.isEmpty() && lRid < 0))
        sCodice = sTesto;
    bool bDomanda = false;
    if (!sCodice.isEmpty() && m_iThisConto == 0) {
        txtCodCliente->setText(sCaricato);
        bDomanda = true;
        if (domandaCliente(QStringLiteral("Non \u00E8 possibile utilizzare il CONTO1 per clienti diversi da quello "
                                          "predefinito.\rAprire un nuovo conto?"))
            == MsgResult::Yes) {
            consegnaTastiTrattenuti(apriNuovoConto(sCodice));
            return;
        }
        // After a No the field is read again: it was set back to the loaded text before the
        // question, so the refused code is not searched.
        sCodice = txtCodCliente->text();
    } else if (txtProg->text().toInt() > 0) {
        txtCodCliente->setText(sCaricato);
        bDomanda = true;
        if (domandaCliente(QStringLiteral("Il conto attuale \u00E8 gia stato salvato.\rAprire un nuovo conto?"))
            == MsgResult::Yes) {
            consegnaTastiTrattenuti(apriNuovoConto(QString()));
            return;
        }
    }
    bool bFound = false;
    getCliente(lRid, sCodice, bFound);
    if (bFound) {
        setStatoPagato(false);
        setFocusSafe(txtCodProdotto);
    } else {
        setFocusSafe(txtCodCliente);
    }
    // Delivered last, when the lookup has chosen the field with the focus, so the held keys land
    // where the user would now be typing.
    if (bDomanda)
        consegnaTastiTrattenuti(this);
}

bool frmMain::txtCodProdotto_KeyPress(QKeyEvent* k)
{
    const QString ch = k->text();
    const bool bInvio = invio(k);
    // The reader's header character belongs to the window.
    if (!gLaserChar.isEmpty() && !ch.isEmpty() && ch.at(0) == gLaserChar.at(0))
        return false;
    bool bPreso = false;
    cStatoEditor& st = m_vendita.stato();
    if (st.bBarcode && !ch.isEmpty() && !bInvio) {
        // Card prefixes count only while the barcode flag is set, and this one only in an empty
        // field, so the same letter inside a product code is not taken for a card. Case is ignored
        // here, but not for the salesman prefix.
        if (!gClienteChar.isEmpty() && ch.compare(gClienteChar.left(1), Qt::CaseInsensitive) == 0
            && txtCodProdotto->text().isEmpty()) {
            // A customer card: it goes on in the customer field, of a new
            // bill when this one cannot take another customer.
            st.bBarcode = false;
            frmMain* f = this;
            if (txtCodCliente->isReadOnly() || m_iThisConto == 0)
                f = apriNuovoConto(QString());
            else
                setFocusSafe(txtCodCliente);
            if (f) {
                // The prefix key was meant for the product field, so a copy of it is sent to the
                // customer field and the original is consumed by returning true.
                QKeyEvent di(QEvent::KeyPress, k->key(), k->modifiers(), ch);
                QCoreApplication::sendEvent(f->txtCodCliente, &di);
            }
            return true;
        }
        if (!gVenditoreChar.isEmpty() && ch == gVenditoreChar.left(1)) {
            // A salesman card: asked until a salesman is set or no code given.
            st.bBarcode = false;
            bPreso = true;
            QString s = gVenditoreChar;
            qint16 r = 0;
            selectVenditore(s, r);
            while (r == 1) {
                QString vuoto;
                selectVenditore(vuoto, r);
            }
        }
    }
    // The filter runs before the field handles the key, so this is the text without the present
    // key. Typing 1, 2, 3 leaves the label at "12"; at Enter the text is "123", the two differ and
    // the lookup runs.
    const QString sTesto = txtCodProdotto->text();
    if (sTesto == lblCodProdotto->text())
        return bPreso;
    if (!bInvio || (sTesto.isEmpty() && tag(txtCodProdotto).toInt() <= 0)) {
        // A character the full field drops changes nothing: the code it
        // holds is still to be looked up at Enter (a scanned code longer
        // than the field is "not found", not ignored).
        const bool bScartato = !bInvio && !ch.isEmpty() && ch.at(0).isPrint()
            && sTesto.size() >= txtCodProdotto->maxLength() && !txtCodProdotto->hasSelectedText();
        if (!bScartato)
            lblCodProdotto->setText(sTesto);
        return bPreso;
    }
    bool bOK = true;
    controlloDataMovimento(bOK);
    // Refused: the Enter stays in the field, the row as it was.
    if (!bOK)
        return true;
    // This Enter does not move on by itself (the wrapper takes it); the
    // lookup chooses the next field.
    for (CTextBox* c : m_caselle)
        if (c->box() == txtCodProdotto)
            c->cancelTabStep(true);
    cercaCodiceProdotto();
    return false;
}

void frmMain::cercaCodiceProdotto()
{
    const QString sTesto = txtCodProdotto->text();
    flxVB->setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qint32 iRiga = 0;
    bool bParziale = chkCodiceProdotto->isChecked();
    bool bPresente = false;
    const qint32 lChiave = tag(txtCodProdotto).toInt() > 0 ? tag(txtCodProdotto).toInt() : -1;
    bool bTrovato = false;
    try {
        bTrovato = m_cercaProdotto ? m_cercaProdotto(lChiave, sTesto, iRiga, bParziale, bPresente)
                                   : getProdotto(lChiave, sTesto, iRiga, bParziale, bPresente);
    } catch (...) {
        // The exception stops here and bTrovato stays false, so the code below still turns
        // painting back on and takes the wait cursor off.
        segnalaEccezione(kModulo, QStringLiteral("txtCodProdotto_KeyPress"));
    }
    QLineEdit* prossimo = txtCodProdotto;
    if (bTrovato) {
        // What the product put on the row is the row's accepted state.
        accettaCampiRiga();
        // A code that begins with gRigaLibera goes on to the description field; any other goes on
        // to the quantity. With nothing found the focus stays on the code.
        prossimo = !gRigaLibera.isEmpty() && sTesto.startsWith(gRigaLibera) ? txtDescProdotto : txtQta;
        aggiornaDopoInserimento(iRiga);
    }
    flxVB->setUpdatesEnabled(true);
    m_vendita.stato().bBarcode = false;
    QApplication::restoreOverrideCursor();
    avvisaProdottoPresente(bPresente);
    // Emitting the button's signal runs whatever is connected to it, as a click would; the focus
    // is then not set here.
    if (gNuovaRiga != 0)
        emit cmdAddRow->clicked(false);
    else
        setFocusSafe(prossimo);
    // Set also when nothing was found, so a second Enter on the same code does not repeat the
    // search.
    lblCodProdotto->setText(txtCodProdotto->text());
}

// --- Keys and leaving ---------------------------------------------------------------

bool frmMain::filtroRiga(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        const auto r = static_cast<QFocusEvent*>(e)->reason();
        // The window losing the activation (a message, another window) is
        // not leaving the field.
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || m_bInUscita || m_bChiuso)
            return false;
        // A leave handler can open a message or move the focus, which causes further FocusOut
        // events. The flag keeps those from starting a second handler in the middle of the first.
        m_bInUscita = true;
        try {
            if (watched == txtPrezzoListino)
                txtPrezzoListino_LostFocus();
            else if (watched == txtPrezzoListinoLordo)
                txtPrezzoListinoLordo_LostFocus();
            else if (watched == txtPrezzoNetto)
                txtPrezzoNetto_LostFocus();
            else if (watched == txtPrezzoFinito)
                txtPrezzoFinito_LostFocus();
            else if (watched == TxtPrezzoRiga)
                TxtPrezzoRiga_LostFocus();
            else if (watched == txtQta)
                txtQta_LostFocus();
            else if (watched == txtSconto1)
                txtSconto_LostFocus(0);
            else if (watched == txtSconto2)
                txtSconto_LostFocus(1);
            else if (watched == txtSconto3)
                txtSconto_LostFocus(2);
            else if (watched == txtIVA)
                txtIVA_LostFocus();
        } catch (...) {
            // Qt does not support exceptions passing through its event handling, so they end here.
            // This also makes sure the flag is cleared below; left set, it would silence every
            // later leave.
            segnalaEccezione(kModulo, QStringLiteral("LostFocus"));
        }
        m_bInUscita = false;
        // The event is not consumed, because the field needs its own FocusOut to stop the cursor
        // and repaint.
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Only a bare F3 opens a search; together with Shift, Ctrl or Alt the key goes on as usual.
    // Returning true keeps the F3 that opened a search from reaching the field.
    if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
        // F3 opens the field's search.
        if (watched == txtCodCliente) {
            cmdConto_Click(5);
            return true;
        }
        if (watched == txtCodProdotto) {
            cmdConto_Click(7);
            return true;
        }
        if (watched == txtIVA) {
            cmdConto_Click(13);
            return true;
        }
        return false;
    }
    if (watched == txtCodProdotto)
        return txtCodProdotto_KeyPress(k);
    return false;
}

} // namespace client
