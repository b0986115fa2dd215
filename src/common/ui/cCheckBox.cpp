/*
 * Ties a wrapper object to a QCheckBox as its event filter: an event for which tastoPulsante
 * returns true stops there, others go on to QObject's filter.
 */
#include "cCheckBox.h"

#include "bCampi.h"

#include <QCheckBox>

cCheckBox::cCheckBox(QObject* parent) : QObject(parent) {}

cCheckBox::~cCheckBox()
{
    if (m_check)
        m_check->removeEventFilter(this);
}

void cCheckBox::setCheckBoxRef(QCheckBox* mCheckBox)
{
    if (m_check)
        m_check->removeEventFilter(this);
    m_check = mCheckBox;
    if (m_check)
        m_check->installEventFilter(this);
}

bool cCheckBox::eventFilter(QObject* watched, QEvent* event)
{
    if (m_check && watched == m_check && tastoPulsante(watched, event, m_modulo, QStringLiteral("m_CheckBox")))
        return true;
    return QObject::eventFilter(watched, event);
}

QCheckBox* creaCheckBox(QObject* proprietario, const char* sNome, const QString& sTesto)
{
    // Created without a parent, so the caller must place it; only the wrapper belongs to
    // proprietario.
    auto* c = new QCheckBox(sTesto);
    c->setObjectName(QString::fromLatin1(sNome));
    auto* w = new cCheckBox(proprietario);
    w->setCheckBoxRef(c);
    return c;
}
