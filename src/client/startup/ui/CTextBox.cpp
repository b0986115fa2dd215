/*
 * Adds typed entry (integers, decimals, dates) to an existing QLineEdit, without subclassing it,
 * and lets an on-screen keypad write into the same box. Physical keys and focus changes arrive
 * through an event filter, which vets each character, swaps the background colour and rewrites the
 * text in its final format. Keypad commands go to gCTextBoxCorrente, the box that last took the
 * focus, so they still find their target after a keypad button has been pressed. That pointer and
 * s_colorata, the box now showing the focus colour, are shared by all the boxes. textBoxRef must
 * attach a box first: without one, the methods that work on it do nothing.
 */
#include "CTextBox.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/ui/bCampi.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace client {

namespace {

// A colour written as 00BBGGRR.
QColor coloreDa(qint32 l)
{
    // Red sits in the low byte: 0x00FF8000 gives red 0, green 128, blue 255. Bits above the 24th
    // are ignored.
    return QColor(l & 0xFF, (l >> 8) & 0xFF, (l >> 16) & 0xFF);
}

const QString kCifre = QStringLiteral("0123456789");

bool soloCifre(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString formattaData(const QString& testo)
{
    QString t = testo;
    if (!t.contains(u'/')) {
        // Without slashes only the lengths of ddMMyy and ddMMyyyy pass. This counts characters,
        // not digits; leggiDataOra decides whether they form a date.
        if (t.size() != 6 && t.size() != 8)
            return QString();
        // The later slash goes in first, so that the earlier one does not shift its place:
        // "311224" becomes "3112/24", then "31/12/24".
        t.insert(4, u'/');
        t.insert(2, u'/');
    }
    const auto d = leggiDataOra(t);
    if (!d)
        return QString();
    return d->date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

CTextBox::CTextBox(QObject* parent) : QObject(parent) {}

CTextBox::~CTextBox()
{
    // The keypad reads this pointer at every key, so it must not outlive the object it names.
    if (client::gCTextBoxCorrente == this)
        client::gCTextBoxCorrente = nullptr;
    staccaBox();
}

void CTextBox::staccaBox()
{
    if (m_box)
        m_box->removeEventFilter(this);
    m_box = nullptr;
}

void CTextBox::textBoxRef(QLineEdit* mTxt)
{
    staccaBox();
    m_box = mTxt;
    if (m_box)
        m_box->installEventFilter(this);
}

void CTextBox::txtBGColor(qint32 lColor)
{
    m_coloreSfondo = lColor;
    if (m_box)
        impostaSfondo(m_box, coloreDa(lColor));
}

void CTextBox::txtGotFocusColor(qint32 lColor)
{
    // Only stored: a box that already has the focus keeps its colour until the next FocusIn.
    m_coloreFocus = lColor;
}

void CTextBox::txtForeColor(qint32 lColor)
{
    if (!m_box)
        return;
    QPalette p = m_box->palette();
    p.setColor(QPalette::Text, coloreDa(lColor));
    m_box->setPalette(p);
}

void CTextBox::txtType(int iType)
{
    m_tipo = iType;
    if (!m_box)
        return;
    // Only the horizontal part is replaced; the vertical alignment of the box stays.
    if (iType == Intero || iType == Decimale)
        m_box->setAlignment((m_box->alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight);
    else if (iType == Data)
        m_box->setMaxLength(10);
}

void CTextBox::addChar(QString& sChar)
{
    if (!m_box || sChar.isEmpty())
        return;
    bool bAccettato = true;
    switch (m_tipo) {
    case Intero:
        bAccettato = kCifre.contains(sChar) || sChar == QStringLiteral(".");
        break;
    case Decimale:
        // sChar is the caller's own string: a decimal point comes back to it as a comma.
        if (sChar == QStringLiteral("."))
            sChar = QStringLiteral(",");
        if (sChar == QStringLiteral(",") && m_box->text().contains(u','))
            bAccettato = false;
        else
            bAccettato = QStringLiteral("0123456789,").contains(sChar) || sChar == QStringLiteral(".");
        break;
    case Data:
        bAccettato = QStringLiteral("0123456789/").contains(sChar) || sChar == QStringLiteral(".");
        break;
    default:
        break;
    }
    if (!bAccettato)
        return;
    // insert replaces any selected text. The first key after the box is entered therefore
    // overwrites the old value, which FocusIn selected, and the following ones append.
    m_box->insert(sChar);
    m_box->end(false);
}

void CTextBox::setFocus()
{
    // A disabled or hidden box cannot take the focus.
    if (m_box && m_box->isEnabled() && m_box->isVisible())
        m_box->setFocus(Qt::OtherFocusReason);
}

bool CTextBox::isLocked() const
{
    return m_box && m_box->isReadOnly();
}

void CTextBox::clearText()
{
    if (m_box)
        m_box->clear();
}

int CTextBox::textLen() const
{
    return m_box ? int(m_box->text().size()) : 0;
}

QString CTextBox::textContent() const
{
    return m_box ? m_box->text() : QString();
}

void CTextBox::textContent(const QString& sText)
{
    if (m_box)
        m_box->setText(sText);
}

void CTextBox::setLastPositionChar()
{
    if (m_box)
        m_box->end(false);
}

void CTextBox::setLostFocus()
{
    if (!m_box)
        return;
    setFocus();
    spostaFocus(m_box, true);
}

QString CTextBox::formatta(const QString& testo, int iTipo, bool bSepMigliaia, int iDecimali)
{
    switch (iTipo) {
    case Intero:
        // The key a new record will get.
        if (testo == QStringLiteral("(auto)"))
            return testo;
        if (!leggiNumero(QVariant(testo)))
            return QStringLiteral("0");
        return applicaModelloNumero(testo, -1, bSepMigliaia);
    case Decimale:
        if (!leggiNumero(QVariant(testo)))
            return QStringLiteral("0,00");
        // The count is kept at 0 or more because a negative one, the -1 that Intero passes, is a
        // different request to the same routine.
        return applicaModelloNumero(testo, std::max(0, iDecimali), bSepMigliaia);
    case Data:
        return formattaData(testo);
    default:
        return testo;
    }
}

void CTextBox::formatContent()
{
    if (!m_box)
        return;
    const QString prima = m_box->text();
    const QString dopo = formatta(prima, m_tipo, m_sepMigliaia, m_decimali);
    // Text that is already in its final form is not set again, which would move the caret and
    // clear the undo history. A rejected date is emptied here: "12345" has neither slashes nor a
    // valid length, so formatta returns an empty string.
    if (dopo != prima)
        m_box->setText(dopo);
    if (m_tipo == Data && dopo.isEmpty() && !prima.trimmed().isEmpty()) {
        // The date was not one: the cashier is told and stays in the box.
        // After the focus change under way, so that the message and the
        // focus coming back do not cross it.
        QPointer<QLineEdit> b = m_box;
        // The timer is tied to the box, so the call is dropped if the box is destroyed first. The
        // box is tested again after the message, because events keep running while the message is
        // open and may close the window.
        QTimer::singleShot(0, b, [b] {
            if (!b || !b->isVisible() || !b->window()->isVisible())
                return;
            MsgBox(QStringLiteral("Data non valida"), MsgButtons::Ok, MsgIcon::Exclamation);
            if (b && b->isVisible() && b->isEnabled())
                b->setFocus(Qt::OtherFocusReason);
        });
    }
}

bool CTextBox::keyPress(QKeyEvent* k)
{
    const int codice = codiceTasto(k);
    if (codice == 0)
        return false; // a key that types nothing (arrows, Home, ...)
    if (codice == 13) {
        // With the keypad in use, leaving the box does not format it, so Enter has to.
        if (m_usaTastierino)
            formatContent();
        // The flag holds back one move only: the next Enter advances again.
        if (m_cancelTabStep)
            m_cancelTabStep = false;
        else if (m_box)
            spostaFocus(m_box, true);
        return true;
    }
    // Backspace, Delete and the control combinations (copy, paste) stay the
    // box's.
    if (codice < 32 || codice == 127)
        return false;
    QChar c{char16_t(codice)};
    bool bAccettato = true;
    switch (m_tipo) {
    case Intero:
        bAccettato = kCifre.contains(c) || c == u'.';
        break;
    case Decimale:
        if (c == u'.')
            c = u',';
        // Also over a selected comma: the box keeps a single one.
        bAccettato = (kCifre.contains(c) || c == u',') && !(c == u',' && m_box->text().contains(u','));
        break;
    case Data:
        bAccettato = kCifre.contains(c) || c == u'/' || c == u'.';
        break;
    default:
        break;
    }
    // Returning true swallows the key, so the box never sees the refused character.
    if (!bAccettato)
        return true;
    // True only for a decimal point turned into a comma: typing "3.5" gives "3,5".
    if (c.unicode() != codice) {
        // The box types the changed character instead.
        if (!m_box->isReadOnly())
            m_box->insert(QString(c));
        return true;
    }
    return false;
}

bool CTextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_box || watched != m_box)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: {
        if (focusDaPopup(event))
            return false;
        // The box's own handling first (it selects on Tab), then ours.
        static_cast<QObject*>(m_box.data())->event(event);
        // The direct call to event() above bypasses the event filters, so it does not come back
        // here. What it triggers may have detached the box, hence the test. The event is already
        // delivered, so true keeps Qt from delivering it twice.
        if (!m_box)
            return true;
        // One box at a time shows the focus colour: a box that lost the
        // focus while its window was not active (a question on the screen,
        // the focus moved meanwhile) got no leave of its own.
        if (s_colorata && s_colorata != this && s_colorata->m_box)
            impostaSfondo(s_colorata->m_box, coloreDa(s_colorata->m_coloreSfondo));
        s_colorata = this;
        impostaSfondo(m_box, coloreDa(m_coloreFocus));
        // Coming back to the same box, as after a keypad button, selects nothing; otherwise the
        // next digit would replace the number being entered.
        if (client::gCTextBoxCorrente != this) {
            m_box->selectAll();
            client::gCTextBoxCorrente = this;
        }
        return true;
    }
    case QEvent::FocusOut:
        // The window losing the activation is not leaving the box.
        if (focusEsterno(event))
            return false;
        // With the keypad, a half-typed number may lose the focus between two keys, so its text is
        // left as it is until Enter.
        if (!m_usaTastierino)
            formatContent();
        // Tested again because formatContent may change the text, and whoever listens to that
        // change could detach the box.
        if (m_box)
            impostaSfondo(m_box, coloreDa(m_coloreSfondo));
        if (s_colorata == this)
            s_colorata = nullptr;
        return false;
    case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent*>(event));
    default:
        return QObject::eventFilter(watched, event);
    }
}

// ---------------------------------------------------------------------------

void CTastierino::sendTasto(const QString& sCommand)
{
    try {
        CTextBox* w = client::gCTextBoxCorrente;
        if (!w)
            return;
        if (soloCifre(sCommand) || sCommand == QStringLiteral(",")) {
            if (!w->isLocked()) {
                // A copy, since addChar may change the string it is given.
                QString s = sCommand;
                w->addChar(s);
            }
            w->setFocus();
        } else if (sCommand == QStringLiteral("C")) {
            if (!w->isLocked())
                w->clearText();
            w->setFocus();
        } else if (sCommand == QStringLiteral("D")) {
            // The last character, wherever the caret is.
            if (!w->isLocked() && w->textLen() > 0) {
                w->textContent(w->textContent().chopped(1));
                w->setLastPositionChar();
            }
            w->setFocus();
        } else if (sCommand == QStringLiteral("I")) {
            w->setFocus();
            if (QLineEdit* b = w->box()) {
                // The synthetic Return passes through eventFilter and keyPress like a real one, so
                // formatting and the move to the next field stay in one place. sendEvent is
                // synchronous and does not take ownership, so the event can live on the stack.
                QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                QCoreApplication::sendEvent(b, &invio);
            }
            // Emitted after the box has handled the key, so listeners find its text already
            // processed.
            Q_EMIT userPressReturn();
        }
    } catch (...) {
        segnalaEccezione(QStringLiteral("CTastierino"), QStringLiteral("sendTasto"));
    }
}

}
