// The sale grid of the bill window: selection, kits and their component
// lines, deleting lines. The rules over the sale's lines are the
// window-free ones of client/sale/bDistintaVendita.h.
#include "client/sale/ui/frmMain.h"

#include "client/sale/bDistintaVendita.h"
#include "client/startup/ui/CTextBox.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

namespace client {

namespace {

const QString kFinestra = QStringLiteral("frmMain");

// The highlight (00BBGGRR FFC0C0: light blue) and an unselected line.
const QColor kEvidenziata(0xC0, 0xC0, 0xFF);
const QColor kBianco(0xFF, 0xFF, 0xFF);

// The pointer shown while a procedure works, put back at its end.
struct cClessidra {
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { QApplication::restoreOverrideCursor(); }
};

// A component line (it points to a kit line).
bool componente(const cRigaVendita& r)
{
    return r.idDistinta > 0;
}

// Draws the cells without the control's own selection: the highlight is
// the cells' background the window paints (from the brand column on), so
// the key and icon columns stay white and a line is blue only while it is
// the highlighted one.
class cDelegatoGriglia : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        o->state &= ~QStyle::State_Selected;
    }
};

} // namespace

void frmMain::costruisciGriglia()
{
    // The grid takes the focus when clicked: the keypads then type nowhere.
    flxVB->setFocusPolicy(Qt::ClickFocus);
    flxVB->setItemDelegate(new cDelegatoGriglia(flxVB));
    colonneLeggibili(flxVB);
    // The row under the cells is not filled for the selection either.
    QPalette p = flxVB->palette();
    p.setColor(QPalette::Highlight, Qt::transparent);
    p.setColor(QPalette::HighlightedText, p.color(QPalette::Text));
    flxVB->setPalette(p);
    connect(flxVB, &QAbstractItemView::pressed, this, [this](const QModelIndex& i) {
        // A press that moved the current line is a selection change.
        if (i.isValid() && i.row() != m_iRigaPremuta)
            flxVB_SelChange();
    });
    connect(flxVB, &QAbstractItemView::clicked, this, [this] { flxVB_Click(); });
    connect(flxVB, &QAbstractItemView::doubleClicked, this, [this] { flxVB_DblClick(); });

    TimerGrid = new QTimer(this);
    TimerGrid->setObjectName(QStringLiteral("TimerGrid"));
    TimerGrid->setSingleShot(true);
    connect(TimerGrid, &QTimer::timeout, this, &frmMain::TimerGrid_Timer);
}

bool frmMain::filtroGriglia(QObject* watched, QEvent* e)
{
    if (!flxVB)
        return false;
    if (watched == flxVB->viewport()) {
        if (e->type() == QEvent::MouseButtonPress)
            m_iRigaPremuta = flxVB->currentIndex().isValid() ? flxVB->currentIndex().row() : -1;
        return false;
    }
    if (watched != flxVB)
        return false;
    if (e->type() == QEvent::FocusIn) {
        flxVB_GotFocus();
        return false;
    }
    if (e->type() == QEvent::KeyPress)
        return flxVB_KeyPress(static_cast<QKeyEvent*>(e));
    return false;
}

QVariant frmMain::sfondoGriglia(const cRigaVendita& r, int colonna) const
{
    if (colonna < colMarca)
        return {};
    return r.idRiga == m_vendita.stato().idRigaEvidenziata ? kEvidenziata : kBianco;
}

// --- Selection -----------------------------------------------------------------------

void frmMain::selectGridRow()
{
    if (m_bSwapKit)
        return;
    try {
        m_bPainting = true;
        auto* m = m_vendita.modelloRighe();
        const QModelIndex corrente = flxVB->currentIndex();
        cStatoEditor& s = m_vendita.stato();
        const int prima = m_vendita.posizione(s.idRigaEvidenziata);
        if (corrente.isValid() && m->valida(corrente.row()))
            s.idRigaEvidenziata = m->riga(corrente.row()).idRiga;
        // The line highlighted before back to white, the current one blue.
        if (prima >= 0)
            m->aggiornata(prima);
        if (corrente.isValid() && m->valida(corrente.row()))
            m->aggiornata(corrente.row());
        m_bPainting = false;
    } catch (...) {
        m_bPainting = false;
        segnalaEccezione(kFinestra, QStringLiteral("selectGridRow"));
    }
}

void frmMain::flxVB_SelChange()
{
    if (m_bPainting)
        return;
    try {
        m_bSelezioneGestita = true;
        selectGridRow();
        const QModelIndex i = flxVB->currentIndex();
        if (!i.isValid() || !m_vendita.modelloRighe()->valida(i.row()))
            return;
        if (!componente(m_vendita.modelloRighe()->riga(i.row()))) {
            TimerGrid->stop();
            raiseSelChange();
        }
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("flxVB_SelChange"));
    }
}

void frmMain::flxVB_Click()
{
    const QModelIndex i = flxVB->currentIndex();
    const bool bGestita = m_bSelezioneGestita;
    m_bSelezioneGestita = false;
    if (bGestita || !i.isValid() || !m_vendita.modelloRighe()->valida(i.row()))
        return;
    if (!componente(m_vendita.modelloRighe()->riga(i.row())))
        raiseSelChange();
}

bool frmMain::flxVB_KeyPress(QKeyEvent* k)
{
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return false;
    const QModelIndex i = flxVB->currentIndex();
    if (!i.isValid() || !m_vendita.modelloRighe()->valida(i.row())
        || componente(m_vendita.modelloRighe()->riga(i.row())))
        return false;
    setFocusSafe(txtCodProdotto);
    return true;
}

void frmMain::flxVB_GotFocus()
{
    // The on-screen keypads type nowhere while the grid has the focus.
    gCTextBoxCorrente = nullptr;
}

void frmMain::raiseSelChange()
{
    try {
        const QModelIndex i = flxVB->currentIndex();
        auto* m = m_vendita.modelloRighe();
        if (!i.isValid() || !m->valida(i.row()))
            return;
        const cRigaVendita r = m->riga(i.row());
        lblOperatoreScreen->setText(r.sDescVenditore);
        const QString sOra = formattaOra(r.dtOra);
        lblOra->setText(sOra);
        lblOra->setToolTip(QStringLiteral("Vendita del ") + formattaData(r.dtOra) + QStringLiteral(" Ora: ") + sOra);
        if (!m_vendita.stato().bModificaAbilitata)
            return;
        cClessidra clessidra;
        resetRiga(false);
        m_vendita.caricaRigaInEditor(r.idRiga);
        mostraRigaCaricata();
        // A sale under cost refused on this line puts back this line's own
        // prices and discounts, not those of the product looked up last.
        const cRigaEditor& e = m_vendita.rigaEditor();
        m_caricati = {e.cPrezzoListino, e.cPrezzoListinoLordo, e.dSconto1, e.dSconto2, e.dSconto3};
        // The loaded values are the fields' accepted ones; the operator and
        // time stay shown.
        accettaCampiRiga();
        lblOperatoreScreen->setText(r.sDescVenditore);
        lblOra->setText(sOra);
        lblOra->setToolTip(QStringLiteral("Vendita del ") + formattaData(r.dtOra) + QStringLiteral(" Ora: ") + sOra);
        setResoStatus(r.dQuantita.segno() < 0 ? 1 : 0);
        setFocusSafe(txtCodProdotto);
        txtCodProdotto->end(false);
        // The panel follows the cashier only after the delay.
        TimerGrid->setInterval(qMax(gRitardoGriglia, 0));
        TimerGrid->start();
        bloccaPrezzi();
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("raiseSelChange"));
    }
}

void frmMain::TimerGrid_Timer()
{
    TimerGrid->stop();
    cClessidra clessidra;
    const cRigaEditor& e = m_vendita.rigaEditor();
    const qint32 lProdotto = e.lIDProdotto;
    showAlternativi(lProdotto);
    showInfrmazioniStatic(lProdotto);
    showMargineProdotto(lProdotto, m_vendita.rigaEditor().cPrezzoNetto);
}

// --- Kits ------------------------------------------------------------------------------

void frmMain::flxVB_DblClick()
{
    try {
        const QModelIndex i = flxVB->currentIndex();
        auto* m = m_vendita.modelloRighe();
        if (!i.isValid() || !m->valida(i.row()))
            return;
        if (componente(m->riga(i.row())))
            return;
        if (i.column() == colIcona && m->riga(i.row()).icona == IconaRiga::Distinta) {
            swapRoot(i.row() + 1);
            flxVB->setUpdatesEnabled(true);
        }
        setFocusSafe(txtCodProdotto);
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("flxVB_DblClick"));
    }
}

void frmMain::swapRoot(qint32 iRiga)
{
    auto* m = m_vendita.modelloRighe();
    if (iRiga < 1 || iRiga > m->rowCount())
        return;
    try {
        flxVB->setUpdatesEnabled(false);
        m_bSwapKit = true;
        const QModelIndex corrente = flxVB->currentIndex();
        const qint32 idKit = m->riga(iRiga - 1).idRiga;
        // Each component flips on its own.
        for (int i : righeComponenti(m_vendita, idKit)) {
            m_vendita.modificaRiga(m->riga(i).idRiga, [](cRigaVendita& r) {
                r.bNascosta = !r.bNascosta;
                r.icona = r.bNascosta ? IconaRiga::Nessuna : IconaRiga::Componente;
            });
        }
        flxVB->setCurrentIndex(m->index(iRiga - 1, corrente.isValid() ? corrente.column() : colCodice));
        flxVB->setUpdatesEnabled(true);
        m_bSwapKit = false;
    } catch (...) {
        m_bSwapKit = false;
        segnalaEccezione(kFinestra, QStringLiteral("swapRoot"));
    }
}

// --- Deleting lines ------------------------------------------------------------------

qint16 frmMain::contaRigheAttive() const
{
    return qint16(client::contaRigheAttive(m_vendita));
}

void frmMain::delFigli(qint32 iRiga)
{
    try {
        auto* m = m_vendita.modelloRighe();
        if (iRiga >= 1 && iRiga <= m->rowCount())
            client::delFigli(m_vendita, m->riga(iRiga - 1).idRiga);
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("delFigli"));
    }
}

void frmMain::delRowToGrid(qint32 iRiga, bool& bChiedi)
{
    try {
        auto* m = m_vendita.modelloRighe();
        if (iRiga < 1) {
            // The line the cashier sees highlighted, which is the one the
            // entry row holds; none after a deletion, until one is chosen.
            const int i = m_vendita.posizione(m_vendita.stato().idRigaEvidenziata);
            iRiga = i >= 0 ? i + 1 : 0;
        }
        if (iRiga < 1 || iRiga > m->rowCount())
            return;
        const cRigaVendita r = m->riga(iRiga - 1);
        if (bChiedi) {
            if (contaRigheAttive() == 0)
                return;
            if (MsgBox(QStringLiteral("Eliminare il prodotto [") + r.sDescrizione + QStringLiteral("]?"),
                       MsgButtons::YesNo, MsgIcon::Exclamation)
                != MsgResult::Yes)
                return;
        }
        cClessidra clessidra;
        flxVB->setUpdatesEnabled(false);
        // The line, its components when it is a kit, and the saved lines
        // after it marked changed.
        eliminaRiga(m_vendita, r.idRiga);
        // A component deleted alone: its kit's amounts follow.
        if (r.idDistinta > 0)
            ricalcolaDistinta(m_vendita, r.idDistinta);
        flxVB->setCurrentIndex(m->index(iRiga - 1, colIcona));
        calcolaTotali(false);
        resetRiga(false);
        chkPrezziIva->setEnabled(contaRigheAttive() == 0);
        const int prima = m_vendita.posizione(m_vendita.stato().idRigaEvidenziata);
        m_vendita.stato().idRigaEvidenziata = 0;
        if (prima >= 0)
            m->aggiornata(prima);
        flxVB->setUpdatesEnabled(true);
        setFocusSafe(txtCodProdotto);
        setVenditaModificata();
    } catch (...) {
        flxVB->setUpdatesEnabled(true);
        segnalaEccezione(kFinestra, QStringLiteral("delRowToGrid"));
    }
}

// --- A list of products ------------------------------------------------------------

void frmMain::setArticoloGrid(const QString& sElenco)
{
    try {
        const QStringList chiavi = sElenco.split(u'|');
        flxVB->setUpdatesEnabled(false);
        cClessidra clessidra;
        qint32 iRiga = 0;
        bool bPresente = false;
        if (chiavi.size() <= 1) {
            // As if Enter had been pressed on an empty code.
            resetRiga(false);
            setTag(txtCodProdotto, QStringLiteral("-1"));
            QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            txtCodProdotto_KeyPress(&invio);
        } else {
            for (int i = 0; i + 1 < chiavi.size(); ++i) {
                resetRiga(false);
                const qint32 lProdotto = chiavi.at(i).trimmed().toInt();
                setTag(txtCodProdotto, QString::number(lProdotto));
                bool bParziale = false;
                bPresente = false;
                if (m_cercaProdotto)
                    m_cercaProdotto(lProdotto, QString(), iRiga, bParziale, bPresente);
                else
                    getProdotto(lProdotto, QString(), iRiga, bParziale, bPresente);
            }
        }
        aggiornaDopoInserimento(iRiga);
        flxVB->setUpdatesEnabled(true);
        avvisaProdottoPresente(bPresente);
        setFocusSafe(txtCodProdotto);
    } catch (...) {
        flxVB->setUpdatesEnabled(true);
        segnalaEccezione(kFinestra, QStringLiteral("setArticoloGrid"));
    }
}

} // namespace client
