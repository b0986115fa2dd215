#pragma once
// The scripted message facade of the tests: records every message,
// question, input box, file dialog and error window, and answers from a
// queue of planned answers (the default button when none is planned).

#include "platform/cMessages.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

struct cScriptedCall {
    enum Kind { Message, Input, File, ErrorWindow } kind = Message;
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    // The default button the program asked for (none: the first).
    std::optional<MsgResult> defaultButton;
    ErrorWindowData error;
};

class cScriptedMessages : public cMessageFacade
{
public:
    // Planned answers, used in order.
    void answer(MsgResult r) { m_answers << QVariant::fromValue(int(r)); }
    void answerInput(const std::optional<QString>& text) { m_inputs << text; }
    void answerFiles(const QStringList& files) { m_files << files; }
    void answerErrorWindow(int lAction) { m_errorAnswers << lAction; }
    // Called for each message box before it answers (e.g. to look at
    // state at that moment).
    std::function<void(const cScriptedCall&)> onCall;
    // Keys already waiting in the event queue when a message box opens
    // reach the box, as they reach a real modal one: each is taken from
    // the window it was typed for, and an Enter answers with the default
    // button (before any planned answer). Off by default.
    bool keysReachBox = false;

    const QList<cScriptedCall>& calls() const { return m_calls; }
    QStringList texts() const;
    int count(cScriptedCall::Kind k) const;
    void clear() { m_calls.clear(); }

    MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                     std::optional<MsgResult> defaultButton) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QStringList fileDialog(FileDialogKind kind, const QString& caption, const QString& folder,
                           const QString& filter) override;
    int errorWindow(const ErrorWindowData& data) override;

private:
    QList<cScriptedCall> m_calls;
    QList<QVariant> m_answers;
    QList<std::optional<QString>> m_inputs;
    QList<QStringList> m_files;
    QList<int> m_errorAnswers;
};
