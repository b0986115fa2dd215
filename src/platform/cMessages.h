#pragma once
// The one door through which the program talks to its user: message boxes,
// questions, input boxes, file dialogs and the error window. The program
// installs the window-based implementation; tests install a scripted one
// that records every text and gives the planned answer, so that nothing
// ever blocks on a modal window.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

enum class FileDialogKind { Open, OpenMany, Save, Folder };

struct ErrorWindowData {
    qint64 numero = 0;
    QString descrizione;
    QString modulo;
    QString routine;
    QString avanzate;
    QString origine;
    bool bCanContinue = true;
};

class cMessageFacade
{
public:
    virtual ~cMessageFacade() = default;

    // A message box; with no default given, the first button is the default.
    virtual MsgResult msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                             std::optional<MsgResult> defaultButton) = 0;
    // The input box: the typed text, or nothing when cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;
    // A file or folder dialog: the chosen names, none when cancelled.
    // filter uses Qt's form, "Database (*.db);;Tutti i file (*)".
    virtual QStringList fileDialog(FileDialogKind kind, const QString& caption, const QString& folder,
                                   const QString& filter) = 0;
    // The modal, top-most error window; returns its answer (1 continue,
    // 0 leave the program).
    virtual int errorWindow(const ErrorWindowData& data) = 0;
};

// The facade in use; a silent one that answers with the default button
// until the program installs its own.
cMessageFacade& messages();
// Installs a facade (the program's or a test's); returns the previous one.
std::unique_ptr<cMessageFacade> setMessages(std::unique_ptr<cMessageFacade> facade);

// The program title that every message carries.
QString programTitle();
void setProgramTitle(const QString& title);

// Short forms used across the program; title empty means the program title.
MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 const QString& title = QString(), std::optional<MsgResult> defaultButton = std::nullopt);
void msgInformazione(const QString& text, const QString& title = QString());
void msgAttenzione(const QString& text, const QString& title = QString());
void msgErrore(const QString& text, const QString& title = QString());
// A Yes/No question; true on Yes. defaultNo makes No the default button.
bool msgDomanda(const QString& text, bool defaultNo = false, const QString& title = QString());
