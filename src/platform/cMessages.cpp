/*
 * Holds the process-wide message facade and program title, and sends the short message forms
 * through them. The msg functions fix the buttons and icon and call MsgBox, which replaces an
 * empty title with the program's and asks the facade in use. Until setMessages installs another, a
 * silent facade answers at once and shows nothing.
 */
#include "cMessages.h"

namespace {
class cSilentMessages : public cMessageFacade
{
public:
    MsgResult msgBox(const QString&, MsgButtons buttons, MsgIcon, const QString&,
                     std::optional<MsgResult> def) override
    {
        // A given default wins; otherwise the answer is the first button of the set.
        if (def) return *def;
        switch (buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel: return MsgResult::Ok;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: return MsgResult::Yes;
        case MsgButtons::RetryCancel: return MsgResult::Retry;
        case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
        }
        return MsgResult::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QStringList fileDialog(FileDialogKind, const QString&, const QString&, const QString&) override { return {}; }
    int errorWindow(const ErrorWindowData&) override { return 1; }
};

std::unique_ptr<cMessageFacade>& facadeRef()
{
    // Built on the first call, so messages() also works while other static objects are being
    // constructed.
    static std::unique_ptr<cMessageFacade> f = std::make_unique<cSilentMessages>();
    return f;
}

QString& titleRef()
{
    static QString t = QStringLiteral("Quarnelo");
    return t;
}
}

cMessageFacade& messages() { return *facadeRef(); }

std::unique_ptr<cMessageFacade> setMessages(std::unique_ptr<cMessageFacade> facade)
{
    // Null brings the silent facade back, so messages() can dereference the pointer without a
    // test.
    if (!facade)
        facade = std::make_unique<cSilentMessages>();
    // The parameter now holds the previous facade, which passes to the caller. References obtained
    // earlier from messages() stay valid only while that object lives.
    std::swap(facadeRef(), facade);
    return facade;
}

QString programTitle() { return titleRef(); }
void setProgramTitle(const QString& title) { titleRef() = title; }

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 std::optional<MsgResult> defaultButton)
{
    return messages().msgBox(text, buttons, icon, title.isEmpty() ? programTitle() : title, defaultButton);
}

void msgInformazione(const QString& text, const QString& title)
{
    MsgBox(text, MsgButtons::Ok, MsgIcon::Information, title);
}

void msgAttenzione(const QString& text, const QString& title)
{
    MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, title);
}

void msgErrore(const QString& text, const QString& title)
{
    MsgBox(text, MsgButtons::Ok, MsgIcon::Critical, title);
}

bool msgDomanda(const QString& text, bool defaultNo, const QString& title)
{
    // Any answer other than Yes, a cancelled box included, gives false.
    return MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, title,
                  defaultNo ? std::optional<MsgResult>(MsgResult::No) : std::nullopt)
        == MsgResult::Yes;
}
