// The back office.

#include "common/bErrori.h"
#include "printing/ui/bStampa.h"
#include "common/ui/cMessaggiQt.h"
#include "printing/ui/frmPreview.h"
#include "common/ui/frmSelectElement.h"
#include "mainwindow/ui/frmMain.h"
#include "platform/cMessages.h"
#include "platform/cTraduzioneQt.h"
#include "startup/ui/bQuarnelo.h"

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
    QApplication::setApplicationName(QStringLiteral("prgQuarnelo"));
    QApplication::setApplicationVersion(QStringLiteral(QUARNELO_VERSION));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Every window of the program carries its icon.
    QApplication::setWindowIcon(iconaProgramma(QColor(0, 84, 147), QStringLiteral("Q")));
    // Standard buttons, context menus and file dialogs in Italian too.
    installaTraduzioneQt();
    setProgramTitle(QStringLiteral("Quarnelo"));
    setMessages(std::make_unique<cMessaggiQt>());
    // Lookups that match several products ask through the list picker.
    installaSelettoreElenco();

    cAvvio avvio;
    avvio.creaFinestraPrincipale = [] {
        auto* w = new frmMain;
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    };
    switch (Main(avvio)) {
    case EsitoAvvio::Avviato:
        // The printer the program started with, restored after a preview.
        gStampantePredefinita = stampanteCorrente();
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
