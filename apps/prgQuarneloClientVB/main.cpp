// The counter-sales client.

#include "client/sale/ui/frmMain.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/ui/bAvvioClient.h"
#include "common/bErrori.h"
#include "common/ui/cMessaggiQt.h"
#include "platform/cMessages.h"
#include "platform/cTraduzioneQt.h"

#include "../iconaProgramma.h"

#include <QApplication>
#include <QLocale>

#ifndef QUARNELO_VERSION
#define QUARNELO_VERSION "1.0.0"
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quarnelo"));
    QApplication::setApplicationName(clientvb::kAppClient);
    QApplication::setApplicationVersion(QStringLiteral(QUARNELO_VERSION));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Every window of the program carries its icon.
    QApplication::setWindowIcon(iconaProgramma(QColor(0, 122, 61), QStringLiteral("VB")));
    // Standard buttons, context menus and file dialogs in Italian too.
    installaTraduzioneQt();
    setProgramTitle(clientvb::kAppClient);
    setMessages(std::make_unique<cMessaggiQt>());
    // The till ends when its last bill closes, not when a window does.
    QApplication::setQuitOnLastWindowClosed(false);

    clientvb::setCreaConto([] { return new clientvb::frmMain; });
    switch (clientvb::Main()) {
    case clientvb::EsitoAvvioClient::Avviato:
        break;
    case clientvb::EsitoAvvioClient::AltraIstanza:
        return 0;
    case clientvb::EsitoAvvioClient::ConnessioneFallita:
    case clientvb::EsitoAvvioClient::Interrotto:
        rilasciaOggettiGlobali();
        return 1;
    }
    const int rc = app.exec();
    rilasciaOggettiGlobali();
    return rc;
}
