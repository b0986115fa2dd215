/*
 * Answers the program's dialogs without showing any. Each of the four calls goes in the same
 * order: fill a record, append it, run onCall, then take the oldest planned answer from the queue
 * for that kind of dialog, or a fallback when it is empty. Because recording comes first, onCall
 * already finds the current call in calls(). It may also plan an answer there, which the same call
 * then uses.
 */
#include "cScriptedMessages.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// What a modal box does to the keys queued for the window under it.
class cTastiAlBox : public QObject
{
public:
    bool bInvio = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (e->type() == QEvent::KeyPress && (k == Qt::Key_Return || k == Qt::Key_Enter))
            bInvio = true;
        // Returning true stops the event, so neither presses nor releases reach the window they
        // were queued for. Keys other than Enter are swallowed without answering.
        return true;
    }
};

// An explicit default wins; otherwise the first button of the set is taken, so YesNoCancel with no
// default gives Yes.
MsgResult predefinito(MsgButtons buttons, std::optional<MsgResult> defaultButton)
{
    if (defaultButton)
        return *defaultButton;
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::Yes;
    case MsgButtons::RetryCancel: return MsgResult::Retry;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    default: return MsgResult::Ok;
    }
}

} // namespace

QStringList cScriptedMessages::texts() const
{
    QStringList t;
    for (const auto& c : m_calls)
        t << (c.kind == cScriptedCall::ErrorWindow ? c.error.descrizione : c.text);
    return t;
}

int cScriptedMessages::count(cScriptedCall::Kind k) const
{
    int n = 0;
    for (const auto& c : m_calls)
        if (c.kind == k)
            ++n;
    return n;
}

MsgResult cScriptedMessages::msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                                    std::optional<MsgResult> defaultButton)
{
    cScriptedCall c;
    c.kind = cScriptedCall::Message;
    c.text = text;
    c.title = title;
    c.buttons = buttons;
    c.icon = icon;
    c.defaultButton = defaultButton;
    m_calls << c;
    if (onCall)
        onCall(c);
    if (keysReachBox) {
        // The filter sits on the application to see keys for whatever widget they were queued.
        // processEvents runs the other pending events too, so slots may execute here. The filter
        // is removed before box goes out of scope.
        cTastiAlBox box;
        QCoreApplication::instance()->installEventFilter(&box);
        QCoreApplication::processEvents();
        QCoreApplication::instance()->removeEventFilter(&box);
        // Returns before the queue is touched, so a planned answer stays for the next box. Several
        // queued Enters still give one answer.
        if (box.bInvio)
            return predefinito(buttons, defaultButton);
    }
    if (!m_answers.isEmpty())
        return MsgResult(m_answers.takeFirst().toInt());
    return predefinito(buttons, defaultButton);
}

std::optional<QString> cScriptedMessages::inputBox(const QString& prompt, const QString& title,
                                                   const QString& defaultText)
{
    cScriptedCall c;
    c.kind = cScriptedCall::Input;
    c.text = prompt;
    c.title = title;
    m_calls << c;
    if (onCall)
        onCall(c);
    // A planned nullopt is returned as such, which differs from having no plan: then the default
    // text comes back as if accepted unchanged.
    if (!m_inputs.isEmpty())
        return m_inputs.takeFirst();
    return defaultText;
}

QStringList cScriptedMessages::fileDialog(FileDialogKind, const QString& caption, const QString&, const QString&)
{
    cScriptedCall c;
    c.kind = cScriptedCall::File;
    c.text = caption;
    m_calls << c;
    if (onCall)
        onCall(c);
    if (!m_files.isEmpty())
        return m_files.takeFirst();
    // With no planned files the result is an empty list.
    return {};
}

int cScriptedMessages::errorWindow(const ErrorWindowData& data)
{
    cScriptedCall c;
    c.kind = cScriptedCall::ErrorWindow;
    c.error = data;
    c.text = data.descrizione;
    m_calls << c;
    if (onCall)
        onCall(c);
    if (!m_errorAnswers.isEmpty())
        return m_errorAnswers.takeFirst();
    return 1;
}
