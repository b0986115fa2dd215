// The counter-sales client.

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/ui/cMessaggiQt.h"
#include "platform/cMessages.h"
#include "platform/cTraduzioneQt.h"

#include "../iconaProgramma.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quarnelo"));
    QApplication::setApplicationName(QStringLiteral("prgQuarneloClientVB"));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Every window of the program carries its icon.
    QApplication::setWindowIcon(iconaProgramma(QColor(0, 122, 61), QStringLiteral("VB")));
    // Standard buttons, context menus and file dialogs in Italian too.
    installaTraduzioneQt();
    setProgramTitle(QStringLiteral("Quarnelo"));
    setMessages(std::make_unique<cMessaggiQt>());
    msgInformazione(QStringLiteral("Il programma di vendita al banco non è ancora disponibile."));
    rilasciaOggettiGlobali();
    return 0;
}
