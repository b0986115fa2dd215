// The bill window's smaller events: closing the bill (and the till with the
// last one), the label shortcuts to the customer card, the daily takings,
// the stock per warehouse and the statement, the alternative product, the
// customer handed back by the card, the register link's errors, the print
// mark, and the blinking flagged-customer sign.
#include "client/sale/ui/frmMain.h"

#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/bValidaClient.h"
#include "client/startup/ui/frmRegCassa.h"
#include "client/windows/ui/frmAnagrafica.h"
#include "client/windows/ui/frmDettaglioGiacenze.h"
#include "client/windows/ui/frmEstrattoContoVB.h"
#include "client/windows/ui/frmSaldoCassa.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/ui/bCampi.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"
#include "printing/ui/bStampa.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmMain");

// Hands the mouse events of the window's labels to the window.
class cFiltroEventi : public QObject
{
public:
    // The parent owns the filter and destroys it with itself, so the callback, which uses the
    // window, does not outlive it.
    cFiltroEventi(QObject* parent, std::function<bool(QObject*, QEvent*)> f) : QObject(parent), m_f(std::move(f)) {}

protected:
    // A true result stops the event here and the label never receives it; false lets it go on as
    // usual.
    bool eventFilter(QObject* watched, QEvent* event) override { return m_f(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_f;
};

} // namespace

void frmMain::costruisciEventi()
{
    lblDescCliente->setToolTip(QStringLiteral("Fai doppio click per visualizzare la scheda"));
    lblDescPagamento->setToolTip(QStringLiteral("Fai doppio click per visualizzare l'incasso giornaliero"));
    lblGiacenza->setToolTip(QStringLiteral("Fai doppio click per visualizzare il dettaglio delle giacenze"));
    lblSaldo->setToolTip(QStringLiteral("Doppio Click per visualizzare l'Estratto Conto"));

    tmrSegnala = new QTimer(this);
    tmrSegnala->setObjectName(QStringLiteral("tmrSegnala"));
    // Each tick reverses the sign's visibility, so a full blink takes one second. The timer is
    // only prepared here: showClienteSegnalato starts it and Form_Unload stops it.
    tmrSegnala->setInterval(500);
    connect(tmrSegnala, &QTimer::timeout, this, [this] { pctSegnala->setVisible(!pctSegnala->isVisible()); });

    // One filter serves all the widgets in the list below, and filtroEventi tells them apart by
    // their pointer. The casts give the list a single element type. For the tree it watches the
    // viewport, because mouse events arrive there and not at the tree widget itself.
    auto* filtro = new cFiltroEventi(this, [this](QObject* w, QEvent* e) { return filtroEventi(w, e); });
    for (QWidget* w : {static_cast<QWidget*>(lblDescCliente), static_cast<QWidget*>(lblDescPagamento),
                       static_cast<QWidget*>(lblGiacenza), static_cast<QWidget*>(lblSaldo),
                       static_cast<QWidget*>(pctPrint), static_cast<QWidget*>(shRegCassa),
                       lswAlternativi->viewport()})
        w->installEventFilter(filtro);

    // One answer for the whole till to an error of the link; each bill
    // listens, and the answer routine shows one dialog per error.
    if (esisteRegCassa())
        connect(regCassa(), &frmRegCassa::evtError, this, &frmMain::mFrmRegCassa_evtError);
}

// Turns mouse events on the watched labels into the window's click methods. It returns true for an
// event it has handled and false for one that the widget should still receive.
bool frmMain::filtroEventi(QObject* watched, QEvent* e)
{
    // Once Form_Unload has run, late events no longer open windows from a closed bill.
    if (m_bChiuso)
        return false;
    // The register sign answers to a single click, on release; the other widgets need a double
    // click.
    if (watched == shRegCassa && e->type() == QEvent::MouseButtonRelease) {
        lblRegCassa_Click();
        return true;
    }
    if (e->type() != QEvent::MouseButtonDblClick)
        return false;
    if (watched == lblDescCliente)
        lblDescCliente_DblClick();
    else if (watched == lblDescPagamento)
        lblDescPagamento_DblClick();
    else if (watched == lblGiacenza)
        lblGiacenza_DblClick();
    else if (watched == lblSaldo)
        lblSaldo_DblClick();
    else if (watched == pctPrint)
        pctPrint_DblClick();
    else if (watched == lswAlternativi->viewport()) {
        // The item under the pointer is the one chosen.
        const auto* m = static_cast<QMouseEvent*>(e);
        // The event's position and itemAt both count from the viewport's corner, so no conversion
        // is needed. A double click on an empty area finds no item and keeps the current one.
        if (QTreeWidgetItem* it = lswAlternativi->itemAt(m->position().toPoint()))
            lswAlternativi->setCurrentItem(it);
        lswAlternativi_DblClick();
    } else
        return false;
    return true;
}

// ---------------------------------------------------------------------------
// Window and bill life

void frmMain::Form_Unload()
{
    // Closes the bill. The closed marks are set first and the timers stopped next, so that nothing
    // acts on the window while the bill is released; then the program ends if this was the last
    // one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_bChiuso = true;
    m_vendita.stato().bInChiusura = true;
    TimerKeys->stop();
    // This timer may not exist, unlike the others, which are stopped without a test.
    if (TimerGrid)
        TimerGrid->stop();
    tmrFido->stop();
    tmrSegnala->stop();
    // The result is true for the last open bill; with other bills open, the register link and the
    // program stay up.
    if (rilasciaConto(this)) {
        // Override cursors are stacked, so the one set above must be taken off exactly once on
        // either path, and here before the program ends.
        QApplication::restoreOverrideCursor();
        // The last bill: the link closes ("OFF" to the driver), then the
        // program ends.
        chiudiRegCassa();
        chiudiApplicazione();
        return;
    }
    QApplication::restoreOverrideCursor();
}

void frmMain::chiudiRegCassa()
{
    try {
        // The prefix is needed: without it the name would mean this method, which would call
        // itself without end. An error while closing the link is swallowed, so that Form_Unload
        // still goes on to end the program.
        client::chiudiRegCassa();
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// Label shortcuts

void frmMain::showAnagrafica(qint32 lRid, bool bNuovo)
{
    if (m_apriDaEtichetta) {
        // A function in m_apriDaEtichetta gets the window's name and the key in place of opening
        // it; a new card has the key -1.
        m_apriDaEtichetta(QStringLiteral("frmAnagrafica"), bNuovo ? -1 : lRid);
        return;
    }
    // A new card replaces the one listened to: the earlier one is no longer
    // heard.
    if (mFrmAnagrafica)
        disconnect(mFrmAnagrafica, nullptr, this, nullptr);
    gFormReport = this;
    auto* f = new frmAnagrafica(this);
    mFrmAnagrafica = f;
    // Connected before startMe; the card's answer ends in mFrmAnagrafica_evtUnloadWithRecord.
    connect(f, &frmAnagrafica::evtUnloadWithRecord, this, &frmMain::mFrmAnagrafica_evtUnloadWithRecord);
    f->startMe(bNuovo ? -1 : lRid, bNuovo);
}

void frmMain::lblDescCliente_DblClick()
{
    const QString k = tag(txtCodCliente);
    // An empty tag becomes the key -1, and the card is still opened as an existing one, not as
    // new.
    showAnagrafica(k.isEmpty() ? -1 : qint32(valTesto(k)), false);
}

void frmMain::lblDescPagamento_DblClick()
{
    // The takings are read on the cash account, so without one in the options the user is told
    // where to set it.
    if (gContoCassa <= 0) {
        MsgBox(QStringLiteral("Per visualizzare l'incasso giornaliero è necessario impostare il conto della Cassa "
                              "nelle opzioni (CTRL+F11)"),
               MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    // The label's tag holds the key of the payment shown; with none there is nothing to total and
    // nothing opens.
    const qint32 lCausale = qint32(valTesto(tag(lblDescPagamento)));
    if (lCausale <= 0)
        return;
    if (m_apriDaEtichetta) {
        m_apriDaEtichetta(QStringLiteral("frmSaldoCassa"), lCausale);
    } else {
        auto* f = new frmSaldoCassa(this);
        f->startMe(lCausale, this);
    }
    setFocusSafe(txtCodProdotto);
}

void frmMain::lblGiacenza_DblClick()
{
    const qint32 lProdotto = qint32(valTesto(tag(txtCodProdotto)));
    if (lProdotto <= 0)
        return;
    if (m_apriDaEtichetta) {
        m_apriDaEtichetta(QStringLiteral("frmDettaglioGiacenze"), lProdotto);
    } else {
        auto* f = new frmDettaglioGiacenze(this);
        f->startMe(lProdotto, this);
    }
    setFocusSafe(txtCodProdotto);
}

void frmMain::lblSaldo_DblClick()
{
    try {
        const QString k = tag(txtCodCliente);
        // Without a customer the statement still opens, with the key -1, whereas the stock window
        // needs a product.
        const qint32 lCliente = k.isEmpty() ? -1 : qint32(valTesto(k));
        if (m_apriDaEtichetta) {
            m_apriDaEtichetta(QStringLiteral("frmEstrattoContoVB"), lCliente);
            return;
        }
        auto* f = new frmEstrattoContoVB(this);
        f->startMe(this, gContoClienti, lCliente);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("lblSaldo_DblClick"));
    }
}

void frmMain::lblRegCassa_Click()
{
    // No register is set in the options, so the click does nothing.
    if (gRegCassa.isEmpty())
        return;
    if (m_apriDaEtichetta) {
        m_apriDaEtichetta(QStringLiteral("frmRegCassa"), 0);
        return;
    }
    // Asked before regCassa() is called, as costruisciEventi does, so a click on the sign acts
    // only on a link that is already there.
    if (!esisteRegCassa())
        return;
    frmRegCassa* f = regCassa();
    // All three calls are needed to bring the window forward: it may be hidden, behind another
    // one, or open without the focus.
    f->show();
    f->raise();
    f->activateWindow();
}

// ---------------------------------------------------------------------------
// Lines and customers

void frmMain::lswAlternativi_DblClick()
{
    try {
        if (lswAlternativi->topLevelItemCount() < 1)
            return;
        QTreeWidgetItem* it = lswAlternativi->currentItem();
        // With no item chosen, the first alternative in the list is taken.
        if (!it)
            it = lswAlternativi->topLevelItem(0);
        QString chiave = it->data(0, Qt::UserRole).toString();
        // The item's data is the product's key with a prefix: "P_125" becomes 125. Text that gives
        // no positive number ends the method.
        chiave.remove(QStringLiteral("P_"));
        const qint32 lProdotto = qint32(valTesto(chiave));
        if (lProdotto <= 0)
            return;
        // The line being changed leaves the grid; a new line is only the
        // entry row, which the lookup replaces.
        const qint32 idRiga = m_vendita.rigaEditor().idRigaInModifica;
        // The value 0 means that no line of the grid is being changed. Otherwise the line is
        // searched for by its id, since its position may have moved.
        if (idRiga != 0) {
            const auto& righe = m_vendita.modelloRighe()->righe();
            for (int i = 0; i < righe.size(); ++i)
                if (righe.at(i).idRiga == idRiga) {
                    bool bChiedi = false;
                    // delRowToGrid counts lines from 1 while the list counts from 0, so the line
                    // at index 2 is passed as 3. The loop must end right after it, because the
                    // list it walks through has just changed.
                    delRowToGrid(i + 1, bChiedi);
                    break;
                }
        }
        qint32 iRiga = 0;
        bool bParziale = false, bPresente = false;
        // The product is looked up by its key, with the code left empty. bPresente comes back from
        // the lookup, and its warning waits until the totals are up to date.
        getProdotto(lProdotto, QString(), iRiga, bParziale, bPresente);
        calcolaTotali(false);
        avvisaProdottoPresente(bPresente);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("lswAlternativi_DblClick"));
    }
}

void frmMain::mFrmAnagrafica_evtUnloadWithRecord(qint32 lRid)
{
    try {
        // The card is closing, so the pointer is dropped first, even when no record comes back.
        mFrmAnagrafica = nullptr;
        if (lRid < 0)
            return;
        QString sCodice, sNome;
        // The lookup gets a copy, so that lRid still holds the card's key when it goes into the
        // tag.
        qint32 lChiave = lRid;
        validaAnagrafica(sCodice, sNome, lChiave);
        txtCodCliente->setText(sCodice);
        setTag(txtCodCliente, QString::number(lRid));
        lblDescCliente->setText(sNome);
        // Called after the tag is set, so that number, key and name already belong to the new
        // customer when its data is read.
        leggiCliente();
        setStatoPagato(false);
        gFormReport = nullptr;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("mFrmAnagrafica_evtUnloadWithRecord"));
    }
}

void frmMain::showClienteSegnalato()
{
    // The tag "1" marks a flagged customer; for any other value the sign is left as it is.
    if (tag(pctSegnala) != QLatin1String("1"))
        return;
    tmrSegnala->start();
    // Shown at once, because the first tick comes only after half a second.
    pctSegnala->show();
}

// ---------------------------------------------------------------------------
// Cash register and printed mark

void frmMain::mFrmRegCassa_evtError(int iErrNumber, const QString& sErrDescription)
{
    rispondiErroreRegCassa(iErrNumber, sErrDescription);
}

void frmMain::pctPrint_DblClick()
{
    // An empty print date means the document is not yet printed, so the question offers to mark it
    // as printed and true goes to updateDataStampa; with a date shown it is the reverse.
    const bool bStampato = lblDataStampa->text().isEmpty();
    const QString domanda = bStampato ? QStringLiteral("Segnare questo documento come \"gia stampato\"?")
                                      : QStringLiteral("Segnare questo documento come \"da stampare\"?");
    if (MsgBox(domanda, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    // A second confirmation, since a double click is easily made by mistake; a No to either
    // question leaves the mark unchanged.
    if (MsgBox(QStringLiteral("Confermare l'operazione?"), MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    updateDataStampa(bStampato);
}

} // namespace client
