/*
 * Gives a bound combo box its focus colours and its Enter key by watching its events.
 * setComboBoxRef moves the event filter from the box bound before to the new one and sets the
 * starting look; eventFilter then does the rest until the box is replaced or the wrapper
 * destroyed.
 */
#include "cComboBox.h"

#include "bCampi.h"
#include "bUtilitaUi.h"
#include "common/bErrori.h"

#include <QComboBox>
#include <QKeyEvent>

cComboBox::cComboBox(QObject* parent) : QObject(parent) {}

cComboBox::~cComboBox()
{
    if (m_combo)
        m_combo->removeEventFilter(this);
}

void cComboBox::setComboBoxRef(QComboBox* mComboBox)
{
    if (m_combo)
        m_combo->removeEventFilter(this);
    m_combo = mComboBox;
    if (!m_combo)
        return;
    m_combo->installEventFilter(this);
    impostaSfondo(m_combo, kColoreNormale);
    applicaGrassetto(m_combo);
}

bool cComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_combo || watched != m_combo)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // Focus changes that focusDaPopup or focusEsterno recognise leave the colour as it is.
        if (!focusDaPopup(event))
            impostaSfondo(m_combo, kColoreFocus);
        return false;
    case QEvent::FocusOut:
        if (!focusEsterno(event))
            impostaSfondo(m_combo, kColoreNormale);
        return false;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (codiceTasto(k) != 13)
            return false;
        try {
            if (!m_noTabSend)
                spostaFocus(m_combo, true);
        } catch (...) {
            segnalaEccezione(m_modulo, QStringLiteral("m_ComboBox_KeyPress"), QStringLiteral("KeyAscii=13"));
        }
        // Enter is consumed even when NoTabSend keeps the focus here, so the box does not receive
        // it.
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
