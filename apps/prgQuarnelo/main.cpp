// The back office.

#include "common/bErrori.h"
#include "common/ui/cMessaggiQt.h"
#include "mainwindow/ui/frmMain.h"
#include "platform/cMessages.h"
#include "startup/ui/bQuarnelo.h"

#include <QApplication>
#include <QLocale>

#ifndef QUARNELO_VERSION
#define QUARNELO_VERSION "1.0.0"
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quarnelo"));
    QApplication::setApplicationName(QStringLiteral("prgQuarnelo"));
    QApplication::setApplicationVersion(QStringLiteral(QUARNELO_VERSION));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    setProgramTitle(QStringLiteral("Quarnelo"));
    setMessages(std::make_unique<cMessaggiQt>());

    cAvvio avvio;
    avvio.creaFinestraPrincipale = [] {
        auto* w = new frmMain;
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    };
    switch (Main(avvio)) {
    case EsitoAvvio::Avviato:
        break;
    case EsitoAvvio::AltraIstanza:
    case EsitoAvvio::Annullato:
        return 0;
    case EsitoAvvio::ConnessioneFallita:
        return 1;
    }
    const int rc = app.exec();
    rilasciaAvvio();
    rilasciaOggettiGlobali();
    return rc;
}
