// The back office.

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/cMessaggiQt.h"
#include "mainwindow/ui/frmMain.h"
#include "platform/cMessages.h"
#include "startup/bImpostazioniServer.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quarnelo"));
    QApplication::setApplicationName(QStringLiteral("prgQuarnelo"));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    setProgramTitle(QStringLiteral("Quarnelo"));
    setMessages(std::make_unique<cMessaggiQt>());
    gNomeModulo = QStringLiteral("bQuarnelo");
    gSQLSeparator = ado().getSQLSeparator();

    leggiImpostazioniServer();
    if (!ado().Connect(QStringLiteral("bQuarnelo.Main"), 60, false, true)) {
        // A second try reports what went wrong before giving up.
        leggiImpostazioniServer();
        if (!ado().Connect(QStringLiteral("bQuarnelo.Main"))) {
            msgErrore(QStringLiteral("Impossibile connettere il DataBase!"));
            rilasciaOggettiGlobali();
            return 1;
        }
    }
    ado().disconnect();

    auto* w = new frmMain;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->showMaximized();
    const int rc = app.exec();
    rilasciaOggettiGlobali();
    return rc;
}
