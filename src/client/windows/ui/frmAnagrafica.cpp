/*
 * Shows, edits, saves, deletes and prints one customer inside the frame of cEditorRecord.
 * leggiRecord finds the customer and mostraAnagrafica fills the boxes, keeping the whole record in
 * m_base; scriviRecord lays the boxes over that record, saves it and keeps the result as the new
 * m_base. Two boxes carry state in their tags: the payment's key, and the VAT number last
 * accepted. The constructor makes the boxes first, then installs the leaving checks, then binds
 * the wrappers, and that order matters. A saved customer's key reaches the opener through
 * evtUnloadWithRecord.
 */
#include "client/windows/ui/frmAnagrafica.h"

#include "client/startup/bValidaClient.h"
#include "client/startup/ui/CTextBox.h"
#include "client/startup/ui/frmRicerca.h"
#include "client/windows/bAnagraficaVB.h"
#include "client/windows/ui/bSchedeVB.h"
#include "common/bCodiciFiscali.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bValida.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bLunghezzeCampi.h"
#include "platform/cMessages.h"
#include "printing/ui/bStampa.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include <limits>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmAnagrafica");
// Stands in the number box while the customer has no number yet; esciDaCodice recognises it in
// upper or lower case.
const QString kAuto = QStringLiteral("(Auto)");

cImpostazioniEditor impostazioniAnagraficaVB()
{
    // Tax code and VAT number are checked by the party record, in its
    // saving transaction.
    return impostazioniSchedaVB(kModulo, QStringLiteral("Anagrafiche"), QStringLiteral("Anagrafica"), QStringLiteral("NOMINATIVO"));
}

// A field of a column of Anagrafiche: it takes no more than the column
// holds, and no more than iMassimo where the card keeps a shorter limit (the
// card code) or shows something else than the column's text (the number,
// the payment terms' code, the date).
QLineEdit* campo(const char* nome, const char* colonna, int iMassimo = 0)
{
    auto* t = new QLineEdit;
    t->setObjectName(QString::fromLatin1(nome));
    const int maxLen = lunghezzaLimitata(iMassimo, QStringLiteral("Anagrafiche"), QString::fromLatin1(colonna));
    t->setMaxLength(maxLen);
    // Short fields get a fixed width of four digits more than their limit, so a limit of 10 gives
    // 14 digit widths; longer fields are left to the layout.
    if (maxLen <= 10)
        t->setFixedWidth(t->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (maxLen + 4));
    return t;
}

// A message without the hourglass over it.
void avvisa(const QString& testo)
{
    // The arrow is pushed over an hourglass already set and popped after the message, so the
    // cursor stack ends as it began. Without an override there is nothing to push, and restoring
    // would take away a cursor that is not ours.
    const bool clessidra = QApplication::overrideCursor() != nullptr;
    if (clessidra)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    MsgBox(testo, MsgButtons::Ok, MsgIcon::Exclamation);
    if (clessidra)
        QApplication::restoreOverrideCursor();
}

// The row of the fields' grid that holds the field, or -1.
int rigaDi(QGridLayout* g, QWidget* campo)
{
    // Looks in column 1 for cells that hold a nested layout; indexOf sees that layout's direct
    // items, not those nested deeper.
    for (int r = 0; r < g->rowCount(); ++r)
        if (QLayoutItem* it = g->itemAtPosition(r, 1))
            if (QLayout* l = it->layout(); l && l->indexOf(campo) >= 0)
                return r;
    return -1;
}

} // namespace

frmAnagrafica::frmAnagrafica(QWidget* parent) : cEditorRecord(impostazioniAnagraficaVB())
{
    // Qt::Window keeps the card a window of its own; with a parent and no such flag it would be
    // drawn inside the parent.
    if (parent)
        setParent(parent, windowFlags() | Qt::Window);
    // The card deletes itself when closed, so it must be created with new, and the opener must not
    // use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setTopMost(this, true);

    // The frame's own code and description boxes are used under this card's names: both pointers
    // of a pair address the same widget, so a change through one shows through the other.
    txtNumero = txtCodice;
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtDenominazione = txtDescrizione;
    txtDenominazione->setObjectName(QStringLiteral("txtDenominazione"));
    cmdSfoglia->setText(QStringLiteral("&PROG."));
    cmdSfoglia->setIcon(QIcon());
    cmdSfoglia->setToolTip(QStringLiteral("Cerca [F3]"));

    static const char* const kDidascalie[5] = {"&NUOVO (F2)", "SA&LVA (F5)", "CANCELLA (F7)", "&AGGIORNA (F11)",
                                               "&STAMPA (F12)"};
    // Captions go to the buttons by position, so their order in the array must stay that of
    // cmdCommand.
    for (int i = 0; i < 5; ++i) {
        cmdCommand[i]->setText(QString::fromLatin1(kDidascalie[i]));
        cmdCommand[i]->setToolTip(QString());
    }

    limitaAColonna(txtDenominazione, QStringLiteral("Anagrafiche"), QStringLiteral("DENOMINAZIONE"));
    txtCodiceScheda = campo("txtCodiceScheda", "CODICEEXTRA", 10);
    txtIndirizzo = campo("txtIndirizzo", "INDIRIZZO");
    txtCivico = campo("txtCivico", "CIVICO");
    txtCAP = campo("txtCAP", "CAP");
    txtCitta = campo("txtCitta", "CITTA");
    txtPagamento = campo("txtPagamento", "FK_PAGAMENTO", 10);
    txtTelefono = campo("txtTelefono", "TELUFFICIO");
    txtPartitaIVA = campo("txtPartitaIVA", "PIVA");
    txtCellulare = campo("txtCellulare", "CELL");
    txtDataNascita = campo("txtDataNascita", "DATANASCITA", 10);
    lblPagamento = new QLabel;
    lblPagamento->setObjectName(QStringLiteral("lblPagamento"));
    lblPagamento->setFrameShape(QFrame::Panel);
    lblPagamento->setFrameShadow(QFrame::Sunken);
    lblPagamento->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    cmdSfogliaPagamento = new QPushButton(QStringLiteral("PA&G."));
    cmdSfogliaPagamento->setObjectName(QStringLiteral("cmdSfoglia1"));
    // With ClickFocus the Tab key skips the button and goes straight on to the next box.
    cmdSfogliaPagamento->setFocusPolicy(Qt::ClickFocus);
    cmdSfogliaPagamento->setAutoDefault(false);

    // The card code stands on the number's row, in the tab order after it.
    if (QLayoutItem* it = griglia()->itemAtPosition(rigaDi(griglia(), txtNumero), 1))
        if (auto* riga = qobject_cast<QHBoxLayout*>(it->layout())) {
            auto* etichetta = new QLabel(QStringLiteral("COD. SCHEDA"));
            etichetta->setBuddy(txtCodiceScheda);
            // Each insertion goes just before the row's last item, which stays last. In a row of
            // three items the space, caption and box land at positions 2, 3 and 4, and the last
            // item moves to 5.
            riga->insertSpacing(riga->count() - 1, 8);
            riga->insertWidget(riga->count() - 1, etichetta);
            riga->insertWidget(riga->count() - 1, txtCodiceScheda);
        }
    aggiungiRiga({{QStringLiteral("INDIRIZZO"), txtIndirizzo}, {QStringLiteral("N. CIV."), txtCivico}});
    aggiungiRiga({{QStringLiteral("C.A.P."), txtCAP}, {QStringLiteral("CITTA'"), txtCitta}});
    aggiungiRiga({{QStringLiteral("PAGAMENTI"), txtPagamento}, {QString(), cmdSfogliaPagamento}, {QString(), lblPagamento}});
    aggiungiRiga({{QStringLiteral("TELEFONO"), txtTelefono}, {QStringLiteral("CELLULARE"), txtCellulare}});
    aggiungiRiga({{QStringLiteral("PARTITA IVA"), txtPartitaIVA}, {QStringLiteral("DATA NASCITA"), txtDataNascita}});

    // The leaving checks are watched before the wrappers bind the boxes, so
    // that the wrapper has put the text in form first.
    auto* uscita = new cUscitaCampo(this, [this](QLineEdit* box) {
        // A box also loses the focus when the card closes or hides; without this test that would
        // start a look-up or raise a message on a card that is going away.
        if (isChiuso() || !isVisible())
            return;
        if (box == txtPagamento)
            txtPagamento_LostFocus();
        else if (box == txtPartitaIVA)
            txtPartitaIVA_LostFocus();
    });
    // Qt calls the filter installed last before the earlier ones, which is why the order of
    // installation decides who acts first on a focus change.
    txtPagamento->installEventFilter(uscita);
    txtPartitaIVA->installEventFilter(uscita);

    // The till's wrappers, keypad mode off: only the date has a kind.
    for (QLineEdit* t : {txtNumero, txtCodiceScheda, txtDenominazione, txtIndirizzo, txtCivico, txtCAP, txtCitta,
                         txtPagamento, txtTelefono, txtPartitaIVA, txtCellulare, txtDataNascita}) {
        auto* w = new CTextBox(this);
        w->textBoxRef(t);
        w->txtBGColor(0xC0FFFF);
        w->txtGotFocusColor(0xC0FFC0);
        w->usaTastierino(false);
        if (t == txtDataNascita)
            w->txtType(CTextBox::Data);
        m_caselle << w;
    }
    // "-1" stands for no payment. scriviRecord accepts a tag made of digits and above zero, so
    // this one is saved as no payment.
    setTag(txtPagamento, QStringLiteral("-1"));

    connect(cmdSfogliaPagamento, &QPushButton::clicked, this, [this] { cmdSfoglia_Click(1); });
    // The frame hands back the key shown on closing a card opened for a
    // new record; the bill window wants it only when a customer was saved.
    connect(this, &cEditorRecord::evtUnloadWithRecord, this, [this](const QString&, qint32 lRid) {
        // deleteLater waits for the event loop, so a wrapper that is still handling an event is
        // not destroyed under it. The list is emptied at once, so that a repeated signal finds no
        // wrapper to delete twice.
        for (CTextBox* w : std::as_const(m_caselle))
            w->deleteLater();
        m_caselle.clear();
        if (lRid > 0)
            Q_EMIT evtUnloadWithRecord(lRid);
    });
    // Gives m_base the defaults of a new customer before anything is loaded.
    m_base = nuovoClienteVB();
}

frmAnagrafica::~frmAnagrafica() = default;

// With a positive lRid, bNuovo is disregarded: startMe(12, true) opens customer 12 as an ordinary
// card. The last two arguments have no effect.
void frmAnagrafica::startMe(qint32 lRid, bool bNuovo, qint32 iMinuscolo, const QString& sName)
{
    Q_UNUSED(iMinuscolo);
    Q_UNUSED(sName);
    // Only a card opened without a key is a new customer to hand back.
    apri(lRid, lRid > 0 ? false : bNuovo);
    // The card code comes right after the number.
    QWidget::setTabOrder(txtNumero, txtCodiceScheda);
    // Each call places its second box right after its first, so the calls follow the wanted chain
    // from the number onwards.
    QWidget::setTabOrder(txtCodiceScheda, txtDenominazione);
    QWidget::setTabOrder(txtDenominazione, txtIndirizzo);
}

// ---------------------------------------------------------------------------
// Loading

void frmAnagrafica::pulisciCampi()
{
    // The number and the name are not in this list; svuota sets those two itself before it calls
    // here.
    for (QLineEdit* t : {txtCodiceScheda, txtIndirizzo, txtCivico, txtCAP, txtCitta, txtPagamento, txtTelefono,
                         txtPartitaIVA, txtCellulare, txtDataNascita})
        t->clear();
    lblPagamento->clear();
    setTag(txtPagamento, QStringLiteral("-1"));
    // The record behind the boxes is dropped with their text, so that m_base does not go on
    // describing the customer shown before.
    m_base = nuovoClienteVB();
}

void frmAnagrafica::svuota()
{
    lblRID->setText(QStringLiteral("-1"));
    txtNumero->setText(kAuto);
    txtDenominazione->clear();
    pulisciCampi();
    setWindowTitle(QStringLiteral("Anagrafica"));
}

void frmAnagrafica::mostraAnagrafica(const cAnagrafica& a)
{
    // The whole record is kept, not just what has a box: scriviRecord starts from it, so the
    // values the card does not show survive a save.
    m_base = a;
    txtNumero->setText(formattaNumeroAnagrafica(a.lNumero, 5));
    txtCodiceScheda->setText(a.sCodiceExtra);
    txtDenominazione->setText(a.sDenominazione);
    txtIndirizzo->setText(a.sIndirizzo);
    txtCivico->setText(a.sCivico);
    txtCAP->setText(a.sCap);
    txtCitta->setText(a.sCitta);
    txtPagamento->setText(a.lPagamento > 0 ? a.sCodPagamento : QString());
    // A payment key of 7 gives the tag "7". Without a payment the tag is "0" and the code and
    // description stay empty; on saving, "0" and "-1" come to the same.
    setTag(txtPagamento, QString::number(a.lPagamento > 0 ? a.lPagamento : 0));
    lblPagamento->setText(a.lPagamento > 0 ? a.sDescPagamento : QString());
    txtTelefono->setText(a.sTelUfficio);
    txtPartitaIVA->setText(a.sPartitaIva);
    // Remembers the number as loaded, so passing through the box without changing it does not
    // trigger the check, even for a stored number that would not pass.
    setTag(txtPartitaIVA, a.sPartitaIva);
    txtCellulare->setText(a.sCell);
    txtDataNascita->setText(a.dDataNascita ? formattaData(*a.dDataNascita) : QString());
}

qint32 frmAnagrafica::leggiRecord(qint32 lRid, const QString& sCodice)
{
    qint32 lNumero = 0;
    QString sExtra;
    // A positive lRid wins and sCodice is ignored. Otherwise digits alone are a customer number
    // and other text is a card code: "0042" is searched as number 42, "A42" as a code.
    if (lRid < 1) {
        if (soloCifreVB(sCodice))
            lNumero = numeroVB(sCodice);
        else
            sExtra = sCodice;
    }
    // Read before the card is emptied, so that an exception here leaves the boxes and m_base as
    // they were.
    const std::optional<cAnagrafica> a =
        Anagrafiche::leggi(lRid, lNumero, sExtra, kModulo + QStringLiteral(".showData"));
    // A key, number or code that matches nothing leaves an empty card.
    svuota();
    if (!a)
        return 0;
    mostraAnagrafica(*a);
    return a->lRid;
}

void frmAnagrafica::esciDaCodice()
{
    QString testo = txtNumero->text().trimmed();
    // An empty box or "(Auto)" means no customer was asked for: the mark is put back and nothing
    // is loaded.
    if (testo.isEmpty() || testo.compare(kAuto, Qt::CaseInsensitive) == 0) {
        txtNumero->setText(kAuto);
        return;
    }
    if (soloCifreVB(testo)) {
        const qint32 lNumero = numeroVB(testo);
        txtNumero->setText(formattaNumeroAnagrafica(lNumero, 4));
        // The number of the customer shown: nothing to load, the edits stay.
        if (chiave() > 0 && lNumero == m_base.lNumero)
            return;
        // The number goes on without its formatting or leading zeros, so "007" is passed as "7";
        // the key 0 makes the text decide what is loaded.
        showData(0, QString::number(lNumero));
        return;
    }
    txtNumero->setText(testo);
    showData(0, testo);
}

// ---------------------------------------------------------------------------
// Checking and saving

void frmAnagrafica::controllaCampi(QStringList& righe)
{
    // A name made of spaces alone counts as missing.
    if (txtDenominazione->text().trimmed().isEmpty())
        righe << QStringLiteral(" - Campo [Denominazione] Obbligatorio.");
}

qint32 frmAnagrafica::scriviRecord(qint32 lRid)
{
    // An existing customer starts from the record last loaded or saved, a new one from fresh
    // defaults; the boxes are then laid over either.
    cAnagrafica a = lRid > 0 ? m_base : nuovoClienteVB();
    a.lRid = lRid;
    // The number is read from the box for an existing customer alone, since a new one shows
    // "(Auto)" and gets its number from the save. The dots of the formatting are taken out first,
    // so "1.234" becomes 1234; text that is not all digits leaves the number in m_base unchanged.
    if (lRid > 0) {
        QString numero = txtNumero->text();
        numero.remove(u'.');
        numero = numero.trimmed();
        if (soloCifreVB(numero))
            a.lNumero = numeroVB(numero);
    }
    a.sCodiceExtra = txtCodiceScheda->text();
    a.sDenominazione = txtDenominazione->text();
    a.sIndirizzo = txtIndirizzo->text();
    a.sCivico = txtCivico->text();
    a.sCap = txtCAP->text();
    a.sCitta = txtCitta->text();
    a.sTelUfficio = txtTelefono->text();
    a.sPartitaIva = txtPartitaIVA->text();
    a.sCell = txtCellulare->text();
    const QString pagamento = tag(txtPagamento);
    // The tag, not the code in the box, decides the payment saved: "7" gives 7, while "-1", "0" or
    // an empty tag gives -1.
    a.lPagamento = soloCifreVB(pagamento) && numeroVB(pagamento) > 0 ? numeroVB(pagamento) : -1;
    // Reset first, because the copy still holds the earlier date of birth; without this, emptying
    // the box would save the old date again.
    a.dDataNascita.reset();
    if (!txtDataNascita->text().trimmed().isEmpty())
        if (const std::optional<QDateTime> d = leggiDataOra(txtDataNascita->text()))
            a.dDataNascita = d->date();

    const cEsitoClienteVB esito = salvaClienteVB(a, kModulo + QStringLiteral(".saveRecord"));
    // Each failure returns 0 before m_base or a box is altered, so what was typed stays on the
    // card for another try. A number in use and a duplicate are explained to the cashier here; an
    // error returns without a message of its own.
    switch (esito.esito) {
    case cEsitoClienteVB::Esito::NumeroUsato:
        avvisa(messaggioNumeroUsato(txtNumero->text().trimmed()));
        return 0;
    case cEsitoClienteVB::Esito::Doppione:
        avvisa(QStringLiteral("Attenzione il Cod.Fiscale o la P.Iva inseriti sono già in uso:\r") + esito.sDoppione);
        return 0;
    case cEsitoClienteVB::Esito::Errore: return 0;
    case cEsitoClienteVB::Esito::Scritto: break;
    }
    // The key and number come from the outcome, since a new customer had neither before. With them
    // in m_base, the next save starts from the saved record and esciDaCodice recognises its number
    // as the one shown.
    a.lRid = esito.lRid;
    a.lNumero = esito.lNumero;
    m_base = a;
    txtNumero->setText(formattaNumeroAnagrafica(esito.lNumero, 4));
    setWindowTitle(QStringLiteral("Anagrafica: ") + a.sDenominazione);
    return esito.lRid;
}

bool frmAnagrafica::eliminaRecord(qint32 lRid)
{
    return Anagrafiche::elimina(lRid, kModulo + QStringLiteral(".deleteRecord"));
}

QString frmAnagrafica::domandaEliminazione() const
{
    return QStringLiteral("Eliminare il record con progressivo ") + txtNumero->text() + u'?';
}

// ---------------------------------------------------------------------------
// Searches and leaving checks

qint32 frmAnagrafica::cerca(const QString& sSql, const QString& sCampo)
{
    // When m_ricerca is set it answers in place of the search window, and its result is returned
    // as it is.
    if (m_ricerca)
        return m_ricerca(sSql, sCampo);
    client::frmRicerca f(this);
    f.startMe(sSql, sCampo, sCampo, false);
    // The "|" characters are removed before the conversion, so "57|" gives 57. Zero or less is
    // returned as 0, which callers take as nothing chosen.
    const qint32 lRid = qint32(valTesto(QString(f.sRid).remove(u'|')));
    return lRid > 0 ? lRid : 0;
}

QString frmAnagrafica::sqlRicerca() const
{
    return sqlRicercaClientiVB();
}

qint32 frmAnagrafica::cercaRecord(const QString& sSql)
{
    const qint32 lRid = cerca(sSql, QStringLiteral("DENOMINAZIONE"));
    if (lRid > 0)
        return lRid;
    // Nothing chosen: the customer shown is read again (its unsaved edits
    // are dropped), and the cashier goes on from the number.
    txtNumero->setFocus(Qt::OtherFocusReason);
    return chiave();
}

void frmAnagrafica::cmdSfoglia_Click(int iIndex)
{
    try {
        // Index 0 is the frame's customer search and 1 the payment search; other numbers do
        // nothing.
        if (iIndex == 0) {
            sfoglia();
            return;
        }
        if (iIndex != 1)
            return;
        const qint32 lRid = cerca(sqlRicercaPagamentiVB(), QStringLiteral("DESCRIZIONE"));
        if (lRid > 0) {
            // validaPagamento completes its arguments in place: here it gets the key alone, while
            // txtPagamento_LostFocus gives it the code with the key "0". When nothing was chosen
            // the box, tag and description keep their values.
            QString sCodice, sDescrizione, sRid = QString::number(lRid);
            validaPagamento(sCodice, sDescrizione, sRid);
            txtPagamento->setText(sCodice);
            setTag(txtPagamento, sRid);
            lblPagamento->setText(sDescrizione);
        }
        txtPagamento->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

void frmAnagrafica::txtPagamento_LostFocus()
{
    try {
        QString sCodice = txtPagamento->text().trimmed();
        if (sCodice.isEmpty()) {
            setTag(txtPagamento, QStringLiteral("-1"));
            lblPagamento->clear();
            return;
        }
        QString sDescrizione, sRid = QStringLiteral("0");
        validaPagamento(sCodice, sDescrizione, sRid);
        txtPagamento->setText(sCodice);
        // A code left empty by the look-up means no payment: the tag returns to "-1" and the
        // description is cleared, so that a key from an earlier choice is not saved under an empty
        // box.
        setTag(txtPagamento, sCodice.isEmpty() ? QStringLiteral("-1") : sRid);
        lblPagamento->setText(sCodice.isEmpty() ? QString() : sDescrizione);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("txtPagamento_LostFocus"));
    }
}

void frmAnagrafica::txtPartitaIVA_LostFocus()
{
    const QString testo = txtPartitaIVA->text();
    // The tag holds the last number accepted, so an unchanged text is not checked again.
    if (testo == tag(txtPartitaIVA))
        return;
    // Clearing the number is no wrong number.
    if (!testo.trimmed().isEmpty() && !checkPartitaIva(testo)) {
        // The tag is not updated on this path, so the same wrong number is reported again at the
        // next leave until it is corrected or cleared.
        avvisa(QStringLiteral("Partita IVA Errata! SI prega di verificare"));
        return;
    }
    setTag(txtPartitaIVA, testo);
}

bool frmAnagrafica::tastoEditor(QWidget* campo, QKeyEvent* k)
{
    // The barcode reader's header character never reaches the number and
    // card-code fields.
    if ((campo == txtNumero || campo == txtCodiceScheda) && k->type() == QEvent::KeyPress && !gLaserChar.isEmpty()
        && !k->text().isEmpty() && k->text().at(0) == gLaserChar.at(0))
        return true;
    // F3 is consumed for its other key events too, but the search starts on the press alone, so
    // releasing the key does not open it again.
    if (k->key() == Qt::Key_F3 && campo == txtPagamento) {
        if (k->type() == QEvent::KeyPress)
            cmdSfoglia_Click(1);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Print

void frmAnagrafica::printRecord()
{
    try {
        // The back office's card print, from the report folder, on the
        // report host the opener set.
        const QString sStampante = stampanteCorrente();
        // The selection formula limits the report to the customer shown: with key 57 it reads
        // {Anagrafiche.RID}=57.
        stampaReport(kDestinazioneStampante, gReportPath + QStringLiteral("SchedaAnagrafica.rpt"),
                     QStringLiteral("{Anagrafiche.RID}=") + QString::number(chiave()), QString(), false, QString(),
                     QString(), sStampante, portaStampante(sStampante), 1, -1, -1);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printRecord"));
    }
}

} // namespace client
