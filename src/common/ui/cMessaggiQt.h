#pragma once
// The message facade on real windows: Qt message boxes with Italian
// buttons, input boxes, file dialogs and the error window.

#include "platform/cMessages.h"

class QWidget;

class cMessaggiQt : public cMessageFacade
{
public:
    // The windows' facade also shows the hourglass while a save waits for
    // another program's write on the embedded database.
    cMessaggiQt();
    ~cMessaggiQt() override;
    MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                     std::optional<MsgResult> defaultButton) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QStringList fileDialog(FileDialogKind kind, const QString& caption, const QString& folder,
                           const QString& filter) override;
    int errorWindow(const ErrorWindowData& data) override;
};
