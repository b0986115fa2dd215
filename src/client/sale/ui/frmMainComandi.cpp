// The twenty command buttons of the bill window and what they share: the
// question before leaving a changed sale, the save with the change
// calculator and the print request, finding a sale, the immediate
// discount, copying a sale and paying it another way.
#include "client/sale/ui/frmMain.h"

#include "client/sale/bComandiVendita.h"
#include "client/sale/bNumeriVendita.h"
#include "client/sale/ui/frmPagamento.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/ui/frmRicerca.h"
#include "client/startup/ui/frmVaiVendita.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"
#include "platform/ui/cIstanzaSingola.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStyle>
#include <QPushButton>
#include <QTimer>

namespace client {

namespace {
const QString kModulo = QStringLiteral("frmMain");
const QString kTimerEventi = QStringLiteral("tmrFlagVenditeSospese");

// The number at the start of a field's text, as a whole number.
qint32 numeroDi(const QString& s)
{
    return qint32(valTesto(s));
}
} // namespace

void frmMain::costruisciComandi()
{
    cmdComando[19]->setToolTip(QStringLiteral("Fai click per visualizzare i Movimenti del cliente selezionato"));
    cmdComando[19]->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // Clears the suspended-sales flag two seconds after a window opened from
    // the bill, unless the window's own timer of that name is there.
    m_tmrVenditeSospese = new QTimer(this);
    // The name differs from kTimerEventi, so the search by that name in avviaTimerVenditeSospese
    // finds the window's own timer and not this one.
    m_tmrVenditeSospese->setObjectName(QStringLiteral("tmrVenditeSospeseComandi"));
    // Single shot, so a new start() within the two seconds begins the count again: started at 0 s
    // and again at 1.5 s, it fires once, at 3.5 s.
    m_tmrVenditeSospese->setSingleShot(true);
    m_tmrVenditeSospese->setInterval(2000);
    connect(m_tmrVenditeSospese, &QTimer::timeout, this, [] { gFlagVenditeSospese = false; });
}

// Runs the command of one button, numbered 0 to 19, whether it was clicked or pressed through a
// key. Commands that leave the sale on screen ask chiediSalvataggio first and stop when bAnnullato
// comes back true. Where a function is set in m_azioni it runs in place of the window's own
// method. An exception in a command is reported here and does not travel on into Qt's event
// handling.
void frmMain::cmdComando_Click(int index)
{
    if (index < 0 || index > 19)
        return;
    // Sent before the command runs, so listeners hear of the press even when the command then
    // stops at a disabled button or a Cancel.
    emit comandoPremuto(index);
    try {
        bool bAnnullato = false;
        switch (index) {
        case 0:
            chiediSalvataggio(true, bAnnullato);
            // Form_Unload sets bInChiusura. A bill that began to close while the question was
            // being answered must not be given a new document.
            if (!bAnnullato && !m_vendita.stato().bInChiusura)
                nuovoDocumento();
            break;
        case 1:
        case 2:
            chiediSalvataggio(false, bAnnullato);
            if (bAnnullato)
                break;
            // validaFrecce takes 0 for the next sale and any other value for the previous one, so
            // button 1 steps back and button 2 steps forward. Past the last sale, stepping forward
            // starts a new document.
            if (m_azioni.validaFrecce)
                m_azioni.validaFrecce(index == 1 ? 1 : 0);
            else
                validaFrecce(index == 1 ? 1 : 0);
            break;
        case 3:
            vaiAVendita();
            break;
        case 4: {
            // A key presses the button whatever its state: deleting needs
            // the button enabled and Shift held (Shift+F7, or a click with
            // Shift down).
            const bool bShift = m_vendita.stato().bShiftPremuto
                || (QApplication::keyboardModifiers() & Qt::ShiftModifier);
            if (!cmdComando[4]->isEnabled() || !bShift)
                break;
            // The key comes from the label on screen; an empty label is not filtered here but
            // handed on as the number read from it.
            const qint32 lRid = numeroDi(lblRID->text());
            if (m_azioni.cancellaVendita)
                m_azioni.cancellaVendita(lRid, true);
            else
                cancellaVendita(lRid, true);
            break;
        }
        case 5:
            apriNuovoConto(QString());
            break;
        case 6: {
            // As with deleting a sale, a key can reach this case while the button is disabled, so
            // the state is tested here too.
            if (!cmdComando[6]->isEnabled())
                break;
            bool bChiedi = true;
            if (m_azioni.delRowToGrid)
                m_azioni.delRowToGrid(-1, bChiedi);
            else
                delRowToGrid(-1, bChiedi);
            break;
        }
        case 7:
            chiediSalvataggio(false, bAnnullato);
            // Answering No also leaves bAnnullato false: the window then closes and the unsaved
            // changes go with it.
            if (!bAnnullato)
                close();
            break;
        case 8:
            stampaDaComando();
            break;
        case 9:
            salvaDaComando();
            break;
        case 10:
            cambiaPagamento();
            break;
        case 11:
            avviaQuarnelo();
            break;
        case 12:
            // The flag goes up before the window opens, and the timer that takes it down starts
            // only after the call has returned.
            gFlagVenditeSospese = true;
            chiamaFinestra(QStringLiteral("visualizzaDocDaStampare"));
            avviaTimerVenditeSospese();
            break;
        case 13:
            if (m_azioni.convertiVendita)
                m_azioni.convertiVendita();
            else
                convertiVendita();
            break;
        case 14:
            if (m_vendita.modelloRighe()->rowCount() < 1) {
                MsgBox(QStringLiteral("Nessun prodotto venduto! Impossibile ricopiare la vendita."), MsgButtons::Ok,
                       MsgIcon::Information);
                break;
            }
            if (MsgBox(QStringLiteral("Ricopiare la vendita corrente in nuovo conto?"), MsgButtons::YesNo,
                       MsgIcon::Question)
                == MsgResult::Yes)
                ricopiaVendita(-1, 0);
            // The payment key -1 leaves the new bill's payment as it is, since ricopiaVendita sets
            // one only above 0; the customer 0 reaches the new bill as the text "0".
            break;
        case 15:
            nuovaRiga();
            resetRiga(false);
            setFocusSafe(txtCodProdotto);
            break;
        case 16:
            getScontoImmediato();
            break;
        case 17:
            chiamaFinestra(QStringLiteral("showPagamenti"));
            break;
        case 18:
            chiamaFinestra(QStringLiteral("showRiepilogoMovimenti"));
            break;
        case 19:
            chiamaFinestra(QStringLiteral("showRiepilogoMovimentiCliente"));
            break;
        default:
            break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdComando_Click"));
    }
}

// --- Saving ------------------------------------------------------------------------

bool frmMain::clienteNominativo() const
{
    // The field's tag holds the customer's key, while its text holds the number the user sees. An
    // empty tag reads as 0, so it counts as a named customer whenever the default customer's key
    // is not 0.
    return tag(txtCodCliente).toInt() != gClientePredefinito;
}

// The one way the commands here save. It returns false when the sale was not stored, and a caller
// must then stop before it reloads, prints or closes.
bool frmMain::salvaPerComando()
{
    return m_azioni.salvaVendita ? m_azioni.salvaVendita() : salvaVendita();
}

// Asks whether to save a changed sale and tells the caller whether to go on. bAnnullato comes back
// true after Cancel or a failed save; it is false when there was nothing to save, after No, and
// after a successful save. bNuovaVendita does not affect the question: it is only passed on to the
// print request.
void frmMain::chiediSalvataggio(bool bNuovaVendita, bool& bAnnullato)
{
    bAnnullato = false;
    const cStatoEditor& s = m_vendita.stato();
    // A sale locked against editing raises no question even if it is marked as changed.
    if (!s.bVenditaModificata || !s.bModificaAbilitata)
        return;
    const MsgResult r =
        MsgBox(QStringLiteral("Attenzione Salvare la vendita corrente?"), MsgButtons::YesNoCancel, MsgIcon::Exclamation);
    if (r == MsgResult::Cancel) {
        bAnnullato = true;
        return;
    }
    if (r != MsgResult::Yes)
        return;
    // The calculator comes before the save because it takes its total from the main display, which
    // still shows this sale.
    if (gMonitor != 0)
        apriCalcolatoreResto();
    if (!salvaPerComando()) {
        // The sale could not be saved: the command that asked stops, and
        // the sale stays on screen with its unsaved sign.
        bAnnullato = true;
        return;
    }
    // Kept now, because the caller is about to replace the sale and with it the total on the main
    // display.
    lblUltimaVendita->setText(lblMainDisplay->text());
    if (!clienteNominativo())
        return;
    // The first argument is true because the sale is already stored; salvaDaComando passes false
    // and leaves the saving to the request. With gStampa and gSimulaStampa both on, the first
    // branch is taken and the print is not simulated.
    if (gStampa != 0)
        chiamaSetMessaggioStampa(true, false, bNuovaVendita);
    else if (gSimulaStampa != 0)
        chiamaSetMessaggioStampa(true, true, bNuovaVendita);
}

// Saves from the save button. The sale is either handed to the print request, which ends the work
// here, or saved directly, reloaded and, for the later bills, closed.
void frmMain::salvaDaComando()
{
    if (!cmdComando[9]->isEnabled())
        return;
    // The calculator opens for a sale marked as paid, and also when the paid box is disabled,
    // whatever its mark.
    if (gMonitor != 0 && (chkPagato->isChecked() || !chkPagato->isEnabled()))
        apriCalcolatoreResto();
    // The print request, when it applies, asks what to do and saves; with
    // both settings on it wins over the simulated print.
    if (clienteNominativo() && (gStampa != 0 || gSimulaStampa != 0)) {
        // The second argument asks for a simulated print. With gStampa 1 and gSimulaStampa 1 it is
        // false, with gStampa 0 and gSimulaStampa 1 it is true.
        chiamaSetMessaggioStampa(false, gStampa == 0, false);
        return;
    }
    if (!salvaPerComando())
        return;
    lblUltimaVendita->setText(lblMainDisplay->text());
    ricaricaVendita();
    // Bills 2 to 4 close once their sale is saved; bill 1 stays.
    if (m_iThisConto >= 1)
        close();
}

void frmMain::stampaDaComando()
{
    // A visible pctSave is the sign of unsaved changes, and showVendita hides it after loading.
    // isHidden() tells whether the sign itself was hidden, while isVisible() would also be false
    // when only the window around it is not shown.
    if (!pctSave->isHidden()) {
        // A sale that could not be saved is not printed: the document
        // would not be what the screen shows.
        if (!salvaPerComando())
            return;
        lblUltimaVendita->setText(lblMainDisplay->text());
        // The reload comes before the print, so that the header and lines in memory are the stored
        // ones when printRecord runs.
        ricaricaVendita();
    }
    if (m_azioni.printRecord)
        m_azioni.printRecord(1);
    else
        printRecord(1);
}

void frmMain::ricaricaVendita()
{
    // By the document's key: a number with the current year would find
    // another document for a sale dated in another year.
    const cTestataVendita& t = m_vendita.testata();
    // The values are passed by copy, which matters because showVendita resets the header that t
    // refers to before it reads anything. It turns the year -1 into the current year.
    chiamaShowVendita(t.lRid, t.lProgressivo, t.lSottoProgressivo, -1);
}

void frmMain::apriCalcolatoreResto()
{
    frmPagamento f(this);
    // f lives on the stack, so mFrmPagamento is valid only while this method runs. It is cleared
    // when the total arrives and again after startMe, which covers a calculator closed without
    // sending one; otherwise it would point to a destroyed window.
    mFrmPagamento = &f;
    connect(&f, &frmPagamento::evtTotaleVendita, this, [this](Currency curTotale) {
        mFrmPagamento = nullptr;
        mFrmPagamento_evtTotaleVendita(curTotale);
    });
    f.startMe(leggiDecimale(lblMainDisplay->text()).toCurrency());
    mFrmPagamento = nullptr;
}

// --- Finding a sale ------------------------------------------------------------------

void frmMain::vaiAVendita()
{
    bool bAnnullato = false;
    // The question comes before the search window, so a Cancel costs the user no typing.
    chiediSalvataggio(false, bAnnullato);
    if (bAnnullato)
        return;
    QString sData;
    qint32 lProg = 0;
    qint32 lSottoProg = 0;
    qint16 iAnno = 0;
    {
        // The fields are copied out before the block ends, because the dialog is destroyed there;
        // it is gone by the time a message or the sale found is shown.
        frmVaiVendita d(this);
        d.exec();
        sData = d.txtData->text();
        lProg = numeroDi(d.txtProg->text());
        lSottoProg = numeroDi(d.txtSottoProg->text());
        iAnno = qint16(numeroDi(d.txtAnno->text()));
    }
    // The two lookups are passed as functions, so venditaDaMostrare can choose between number and
    // date without knowing the window, and a lookup set in m_azioni is still respected.
    const auto sottoProgDi = [this](qint32 p, qint16 a) {
        return m_azioni.getSottoProgByProg ? m_azioni.getSottoProgByProg(p, a) : getSottoProgByProg(p, a);
    };
    const auto progDiData = [this](const QDate& d, qint32& s) {
        return m_azioni.getProgByData ? m_azioni.getProgByData(d, s) : getProgByData(d, s);
    };
    const cVenditaDaMostrare v = venditaDaMostrare(lProg, lSottoProg, iAnno, sData, sottoProgDi, progDiData);
    // Nothing to search for ends quietly; a search that found nothing gets a message below.
    if (!v.bCercata)
        return;
    if (!v.bTrovata) {
        MsgBox(QStringLiteral("Nessuna vendita trovata!"), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // The key -1 makes showVendita look the sale up by number and year.
    chiamaShowVendita(-1, v.lProg, v.lSottoProg, v.iAnno);
}

// --- The immediate discount --------------------------------------------------------------

void frmMain::getScontoImmediato()
{
    try {
        const QString sRid =
            chiamaRicerca(QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM ScontiImmediati"), false);
        const qint32 lRid = chiaveScelta(sRid);
        cScontoImmediato& s = m_vendita.testata().scontoImmediato;
        // s refers to the discount inside the sale's header, so this clears the header itself, and
        // the assignment further down stores the new discount there. Button text and tag are
        // cleared along with it, so all three agree.
        s = cScontoImmediato();
        cmdComando[16]->setText(QStringLiteral(" "));
        setTag(cmdComando[16], QStringLiteral("0"));
        if (lRid > 0) {
            if (const std::optional<cScontoImmediato> letto = leggiScontoImmediato(lRid)) {
                s = *letto;
                // A discount without a code shows a single space, the same text as no discount;
                // the percentage in the tag tells them apart.
                cmdComando[16]->setText(s.sCodice.isEmpty() ? QStringLiteral(" ") : s.sCodice);
                setTag(cmdComando[16], s.dPercentuale.toString());
                ricalcolaScontiGriglia();
            }
        }
        setFocusSafe(txtCodProdotto);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getScontoImmediato"));
    }
}

void frmMain::ricalcolaScontiGriglia()
{
    try {
        const Decimale d = m_vendita.testata().scontoImmediato.dPercentuale;
        // The lines are changed through the model in one call, with the percentage already copied
        // into d. The totals come afterwards because they are built from the changed lines.
        m_vendita.modelloRighe()->modificaTutte(
            [&](QVector<cRigaVendita>& righe) { applicaScontoImmediato(righe, d, gDistintaBase); });
        calcolaTotali(false);
        setVenditaModificata();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("ricalcolaScontiGriglia"));
    }
}

// --- Copying a sale, paying it another way --------------------------------------------------

frmMain* frmMain::ricopiaVendita(qint32 lIDPagamento, qint32 lCodCliente)
{
    try {
        // The customer travels as text. Without a new bill there is nothing to copy into, and the
        // caller gets a null pointer.
        frmMain* f = apriNuovoConto(QString::number(lCodCliente));
        if (!f)
            return nullptr;
        if (lIDPagamento > 0)
            f->setNuovoPagamento(lIDPagamento);
        // The new bill's grid is emptied only when there are lines to put in it; a sale without
        // lines leaves it as it was opened.
        if (m_vendita.modelloRighe()->rowCount() >= 1) {
            f->m_vendita.svuotaGriglia();
            ricopiaRighe(m_vendita, f->m_vendita);
        }
        // Totals follow the copied lines, and the new bill is marked as changed so that leaving it
        // asks for a save.
        f->calcolaTotali(true);
        f->setVenditaModificata();
        setFocusSafe(f->txtCodCliente);
        return f;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("ricopiaVendita"));
        return nullptr;
    }
}

void frmMain::cambiaPagamento()
{
    try {
        // The lines would move into the new bill as new lines while the
        // stored sale stays: saving there would sell the goods again.
        const cTestataVendita& t = m_vendita.testata();
        // Both numbers are needed for a stored sale: showVendita sets the sub-number to 0 when a
        // document is opened without one, and such a document passes this test.
        if (t.lRid > 0 && t.lSottoProgressivo > 0) {
            MsgBox(messaggioAltroPagamentoVenditaSalvata(!m_vendita.stato().bModificaAbilitata), MsgButtons::Ok,
                   MsgIcon::Exclamation);
            setFocusSafe(txtCodProdotto);
            return;
        }
        gFlagVenditeSospese = true;
        const QString sRid = chiamaRicerca(
            QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Causali WHERE MOSTRAVB = 1"), true);
        const qint32 lCausale = chiaveScelta(sRid);
        // There are three outcomes: a valid key copies the sale, an empty answer returns to the
        // product field, and an answer without a usable key changes nothing.
        if (!sRid.isEmpty() && lCausale > 0) {
            // A QPointer becomes null by itself when the window is destroyed, so f cannot point to
            // a bill that has gone.
            QPointer<frmMain> f = ricopiaVendita(lCausale, numeroDi(txtCodCliente->text()));
            if (f) {
                // The sale left with the new bill: nothing here to save.
                nuovoDocumento();
                // Shown after this window has been reset, so that the new bill ends up in front
                // with the focus.
                ShowWindow(f);
                f->activateWindow();
            }
        } else if (sRid.isEmpty()) {
            setFocusSafe(txtCodProdotto);
        }
        // Reached with or without a choice, because the flag was raised before the search opened.
        avviaTimerVenditeSospese();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cambiaPagamento"));
    }
}

// --- The back office ------------------------------------------------------------------

void frmMain::avviaQuarnelo()
{
    // The back office lives in the parent folder of the client's folder.
    const QString cartella = cartellaBackOffice();
#ifdef Q_OS_WIN
    const QString nome = QStringLiteral("prgQuarnelo.exe");
#else
    const QString nome = QStringLiteral("prgQuarnelo");
#endif
    const QString programma = QDir(cartella).filePath(nome);
    const QFileInfo fi(programma);
    // Tested before the start, so that a missing program gets its own message, distinct from a
    // start that fails.
    if (!fi.isFile() || !fi.isExecutable()) {
        MsgBox(QStringLiteral("Impossibile avviare Quarnelo: programma non trovato."), MsgButtons::Ok,
               MsgIcon::Exclamation);
        return;
    }
    // Detached and without a shell: the program file itself is started.
    const bool bAvviato = m_azioni.avviaProgramma ? m_azioni.avviaProgramma(programma, cartella)
                                                  : QProcess::startDetached(programma, {}, cartella);
    if (!bAvviato)
        MsgBox(QStringLiteral("Impossibile avviare Quarnelo."), MsgButtons::Ok, MsgIcon::Exclamation);
}

// --- What the commands hand over to ------------------------------------------------------

void frmMain::avviaTimerVenditeSospese()
{
    // The window's own timer when it has one; ours otherwise.
    for (QTimer* t : findChildren<QTimer*>(kTimerEventi)) {
        // findChildren also looks inside child widgets. The first timer of that name is started,
        // and ours is left alone so that only one of them clears the flag.
        if (t != m_tmrVenditeSospese) {
            t->start();
            return;
        }
    }
    m_tmrVenditeSospese->start();
}

void frmMain::chiamaShowVendita(qint32 lRid, qint32 lProg, qint32 lSottoProg, qint16 iAnno)
{
    if (m_azioni.showVendita)
        m_azioni.showVendita(lRid, lProg, lSottoProg, iAnno);
    else
        showVendita(lRid, lProg, lSottoProg, iAnno);
}

// bSalvata tells the request whether the sale is already stored: true from chiediSalvataggio,
// false from salvaDaComando.
void frmMain::chiamaSetMessaggioStampa(bool bSalvata, bool bSimula, bool bNuovaVendita)
{
    if (m_azioni.setMessaggioStampa)
        m_azioni.setMessaggioStampa(bSalvata, bSimula, bNuovaVendita);
    else
        setMessaggioStampa(bSalvata, bSimula, bNuovaVendita);
}

// Opens a window by its name. The names must match the texts used in cmdComando_Click letter for
// letter: an unknown one opens nothing unless apriFinestra is set, which receives any name as it
// is.
void frmMain::chiamaFinestra(const QString& sNome)
{
    if (m_azioni.apriFinestra) {
        m_azioni.apriFinestra(sNome);
        return;
    }
    if (sNome == QLatin1String("visualizzaDocDaStampare"))
        visualizzaDocDaStampare();
    else if (sNome == QLatin1String("showPagamenti"))
        showPagamenti();
    else if (sNome == QLatin1String("showRiepilogoMovimenti"))
        showRiepilogoMovimenti();
    else if (sNome == QLatin1String("showRiepilogoMovimentiCliente"))
        showRiepilogoMovimentiCliente();
}

QString frmMain::chiamaRicerca(const QString& sSql, bool bMultiSel)
{
    if (m_azioni.ricerca)
        return m_azioni.ricerca(sSql, bMultiSel);
    frmRicerca f(this);
    f.startMe(sSql, QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), bMultiSel);
    // The answer is returned as a copy, since the search window is destroyed when this method
    // ends. Callers read an empty text as no choice.
    return f.sRid;
}

} // namespace client
