/*
 * Loads the stored server settings into program-wide variables and derives the values for the
 * active kind of database: connection text, report folder, report connection and a description for
 * the user. leggiImpostazioniServer reads all the settings first, passes the kind to the shared
 * access object, then selects by kind. For the description, descrizioneServer masks passwords and
 * uses primoSeparatore to cut a MySql connection text after its first attribute.
 */
#include "bServer.h"

#include "bGlobali.h"
#include "cAdoSqlServer.h"
#include "platform/cConnectionString.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"

namespace {
QString oneLine(QString s)
{
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}
}

// Scans once while tracking braces: a "{" right after the first "=" (blanks allowed between) hides
// each ";" up to its closing brace. In "A={x;y};B=1" the ";" at index 4 is passed over and 7 is
// returned. A brace that is never closed gives -1.
qsizetype primoSeparatore(const QString& t)
{
    bool inValore = false;
    bool graffe = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (graffe) {
            if (c == u'}') {
                // A doubled "}}" is a literal brace inside the value, so both are skipped and the
                // value stays open.
                if (i + 1 < t.size() && t[i + 1] == u'}')
                    ++i;
                else
                    graffe = false;
            }
            continue;
        }
        if (c == u';')
            return i;
        if (c == u'=' && !inValore) {
            inValore = true;
            qsizetype j = i + 1;
            while (j < t.size() && t[j] == u' ')
                ++j;
            if (j < t.size() && t[j] == u'{') {
                graffe = true;
                i = j;
            }
        }
    }
    return -1;
}

QString connessioneFileDb(const QString& file)
{
    return QStringLiteral("Data Source=") + cConnectionString::quoteValue(file);
}

QString descrizioneServer(int dbType, const QString& connectionText, const QString& path)
{
    switch (dbType) {
    case 0:
        return QStringLiteral("SQL Server: ") + oneLine(cConnectionString::maskPassword(connectionText));
    case 1:
        return QStringLiteral("SQLite: ") + path;
    case 2: {
        const QString t = oneLine(connectionText);
        const qsizetype p = primoSeparatore(t);
        // Only the first attribute (the data source) is shown; mask it too in
        // case a password came first.
        return QStringLiteral("MySql: ") + cConnectionString::maskPassword(p >= 0 ? t.left(p) : t);
    }
    default:
        return QString();
    }
}

void leggiImpostazioniServer(const QString& sCartella)
{
    const QString& prog = sCartella;
    auto get = [&](const char* key, const QString& def) {
        return cSettings::GetSetting(kAppBackOffice, kSezioneServer, QString::fromLatin1(key), def);
    };
    // The hints are defaults, so a setting with no stored value holds this text and a test for
    // empty does not detect it.
    const QString hintMySql = QStringLiteral("digitare una stringa di connessione MySQL (solo per esperti)");
    const QString hintSqlSrv = QStringLiteral("digitare una stringa di connessione Sql Server (solo per esperti)");
    const QString hintRpt = QStringLiteral("digitare una stringa di connessione per Crystal Report (solo per esperti)");

    bool ok = false;
    const int kind = get("DBType", QStringLiteral("1")).trimmed().toInt(&ok);
    // A kind that is not a whole number leaves the kind as it was.
    if (ok)
        gDBType = kind;
    gPath = get("Path", cPaths::join(prog, QStringLiteral("Quarnelo.db")));
    gModelPath = get("ModelPath", cPaths::join(prog, QStringLiteral("QModel.db")));
    gMySql = get("MySql", hintMySql);
    gSqlSrv = get("SqlSrv", hintSqlSrv);
    gReportPathAccess = get("ReportPathAccess", cPaths::join(prog, QStringLiteral("AccessReports/")));
    gReportPathMySql = get("ReportPathMySql", cPaths::join(prog, QStringLiteral("ODBCReports/")));
    gReportPathSqlSrv = get("ReportPathSqlSrv", cPaths::join(prog, QStringLiteral("ODBCReports/")));
    gRptConnectionAccess = get("RptConnectionAccess", connessioneFileDb(cPaths::join(prog, QStringLiteral("Quarnelo.db"))));
    gRptConnectionMySql = get("RptConnectionMySql", hintRpt);
    gRptConnectionSqlSrv = get("RptConnectionSqlSrv", hintRpt);

    // Done before the switch, so the access object also receives a kind that the switch does not
    // handle.
    ado().setTipoServer(short(gDBType));

    switch (gDBType) {
    case 0:
        gStrConnection = gSqlSrv;
        gReportPath = gReportPathSqlSrv;
        gRptConnection = gRptConnectionSqlSrv;
        break;
    case 1:
        gStrConnection = connessioneFileDb(gPath);
        // Only this kind sets the model database's connection; the others leave it unchanged.
        gStrConnectionModel = connessioneFileDb(gModelPath);
        gReportPath = gReportPathAccess;
        gRptConnection = gRptConnectionAccess;
        break;
    case 2:
        gStrConnection = gMySql;
        gReportPath = gReportPathMySql;
        gRptConnection = gRptConnectionMySql;
        break;
    default:
        // With an unknown kind the active connection, report values and description stay as they
        // were.
        return;
    }
    gDescrizioneServer = descrizioneServer(gDBType, gStrConnection, gPath);
}

