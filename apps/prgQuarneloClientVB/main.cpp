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
    QApplication::setApplicationName(client::kAppClient);
    QApplication::setApplicationVersion(QStringLiteral(QUARNELO_VERSION));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Every window of the program carries its icon.
    QApplication::setWindowIcon(iconaProgramma(QColor(0, 122, 61), QStringLiteral("VB")));
    // Standard buttons, context menus and file dialogs in Italian too.
    installaTraduzioneQt();
    setProgramTitle(client::kAppClient);
    setMessages(std::make_unique<cMessaggiQt>());
    // The till ends when its last bill closes, not when a window does.
    QApplication::setQuitOnLastWindowClosed(false);

    client::setCreaConto([] { return new client::frmMain; });
    switch (client::Main()) {
    case client::EsitoAvvioClient::Avviato:
        break;
    case client::EsitoAvvioClient::AltraIstanza:
        return 0;
    case client::EsitoAvvioClient::ConnessioneFallita:
    case client::EsitoAvvioClient::Interrotto:
        rilasciaOggettiGlobali();
        return 1;
    }
    const int rc = app.exec();
    rilasciaOggettiGlobali();
    return rc;
}
