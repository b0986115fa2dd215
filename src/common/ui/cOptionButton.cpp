/*
 * Passes the events of one bound radio button to tastoPulsante, which may consume them; a button
 * already destroyed reads as null and is skipped.
 */
#include "cOptionButton.h"

#include "bCampi.h"

#include <QRadioButton>

cOptionButton::cOptionButton(QObject* parent) : QObject(parent) {}

cOptionButton::~cOptionButton()
{
    if (m_option)
        m_option->removeEventFilter(this);
}

void cOptionButton::setOptionButtonRef(QRadioButton* mOptionButton)
{
    // The old button must stop sending its events here; a null argument only unbinds.
    if (m_option)
        m_option->removeEventFilter(this);
    m_option = mOptionButton;
    if (m_option)
        m_option->installEventFilter(this);
}

bool cOptionButton::eventFilter(QObject* watched, QEvent* event)
{
    if (m_option && watched == m_option
        && tastoPulsante(watched, event, m_modulo, QStringLiteral("m_OptionButton")))
        return true;
    return QObject::eventFilter(watched, event);
}
