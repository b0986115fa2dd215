/*
 * Styles input widgets, keeps a value beside their text and interprets their focus and key events.
 * The focus tests cast unchecked, so callers must pass them a focus event. tastoPulsante and
 * cUscitaCampo build on these helpers to move between fields and to run a check on leaving one.
 */
#include "bCampi.h"

#include "bUtilitaUi.h"
#include "common/bErrori.h"
#include "common/bOpzioni.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

void impostaSfondo(QWidget* w, const QColor& colore)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colore);
    // A combo box also draws with the Button role, so Base alone would leave part of it in the old
    // colour.
    if (qobject_cast<QComboBox*>(w))
        p.setColor(QPalette::Button, colore);
    w->setPalette(p);
}

void applicaGrassetto(QWidget* w)
{
    if (!w)
        return;
    QFont f = w->font();
    f.setBold(gUsaGrassetto != 0);
    w->setFont(f);
}

bool focusEsterno(const QEvent* e)
{
    const auto* f = static_cast<const QFocusEvent*>(e);
    return f->reason() == Qt::ActiveWindowFocusReason || f->reason() == Qt::PopupFocusReason;
}

bool focusDaPopup(const QEvent* e)
{
    return static_cast<const QFocusEvent*>(e)->reason() == Qt::PopupFocusReason;
}

QString infoTastoGiu(const QKeyEvent* k)
{
    return QStringLiteral("KeyCode=") + QString::number(k->key()) + QStringLiteral("\r\nShift=")
        + QString::number(int(k->modifiers()));
}

int codiceTasto(const QKeyEvent* k)
{
    // Both Enter keys give 13, whatever text they carry.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        return 13;
    const QString t = k->text();
    return t.size() == 1 ? t[0].unicode() : 0;
}

bool tastoPulsante(QObject* obj, QEvent* e, const QString& sModulo, const QString& sPrefisso)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    auto* w = qobject_cast<QWidget*>(obj);
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
        // Exceptions are reported here because Qt does not support throwing through its event
        // handling. The arrow key is dropped even when the move failed.
        try {
            spostaFocus(w, k->key() == Qt::Key_Down);
        } catch (...) {
            segnalaEccezione(sModulo, sPrefisso + QStringLiteral("_KeyDown"), infoTastoGiu(k));
        }
        return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        try {
            spostaFocus(w, true);
        } catch (...) {
            segnalaEccezione(sModulo, sPrefisso + QStringLiteral("_KeyPress"), QStringLiteral("KeyAscii=13"));
        }
    }
    return false;
}

bool cUscitaCampo::eventFilter(QObject* watched, QEvent* event)
{
    // The cast is unchecked, so install this filter on a QLineEdit only. Returning false lets the
    // box process the focus loss as well.
    if (event->type() == QEvent::FocusOut && !focusEsterno(event))
        m_f(static_cast<QLineEdit*>(watched));
    return false;
}

QString tag(const QWidget* w)
{
    return w->property("Tag").toString();
}

void setTag(QWidget* w, const QString& v)
{
    w->setProperty("Tag", v);
}
