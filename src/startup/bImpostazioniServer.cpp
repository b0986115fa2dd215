#include "bImpostazioniServer.h"

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cConnectionString.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"

#include <QStringList>

namespace {
QString oneLine(QString s)
{
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

// Position of the first ";" that ends an attribute: a ";" inside a braced
// value belongs to the value. -1 when there is none.
qsizetype primoSeparatore(const QString& t)
{
    bool inValore = false;
    bool graffe = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (graffe) {
            if (c == u'}') {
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
}

QString stringaDSN(const QString& sDsn, const QString& sUid, const QString& sPwd)
{
    return cConnectionString::build({{QStringLiteral("DSN"), sDsn}, {QStringLiteral("UID"), sUid},
                                     {QStringLiteral("PWD"), sPwd}});
}

void leggiStringaDSN(const QString& sConnessione, QString& sDsn, QString& sUid, QString& sPwd)
{
    bool found = false;
    QString v = cConnectionString::value(sConnessione, QStringLiteral("DSN"), &found);
    if (found)
        sDsn = v;
    v = cConnectionString::value(sConnessione, QStringLiteral("UID"), &found);
    if (found)
        sUid = v;
    v = cConnectionString::value(sConnessione, QStringLiteral("PWD"), &found);
    if (!found)
        v = cConnectionString::value(sConnessione, QStringLiteral("Password"), &found);
    if (found)
        sPwd = v;
}

QString ripristinaPassword(const QString& sModificata, const QString& sOriginale)
{
    const cConnectionString::Attributes originale = cConnectionString::parse(sOriginale);
    auto valoreOriginale = [&](const QString& chiave, bool* found) {
        for (const auto& a : originale) {
            if (a.first.compare(chiave, Qt::CaseInsensitive) == 0) {
                *found = true;
                return a.second;
            }
        }
        *found = false;
        return QString();
    };
    // Each starred value is replaced in place, from the end, so that the
    // rest of the text stays exactly as the user typed it.
    struct Posto {
        qsizetype inizio;
        qsizetype fine;
        QString chiave;
    };
    QList<Posto> posti;
    const QString& t = sModificata;
    qsizetype i = 0;
    while (i < t.size()) {
        const qsizetype sep = primoSeparatore(t.mid(i));
        const qsizetype fine = sep < 0 ? t.size() : i + sep;
        const QString pezzo = t.mid(i, fine - i);
        const qsizetype uguale = pezzo.indexOf(u'=');
        if (uguale >= 0) {
            const QString chiave = pezzo.left(uguale).trimmed();
            const QString valore = pezzo.mid(uguale + 1).trimmed();
            if ((chiave.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
                 || chiave.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
                && !valore.isEmpty() && valore.count(u'*') == valore.size())
                posti << Posto{i + uguale + 1, fine, chiave};
        }
        i = fine + 1;
    }
    QString out = sModificata;
    for (qsizetype k = posti.size() - 1; k >= 0; --k) {
        bool found = false;
        QString v = valoreOriginale(posti[k].chiave, &found);
        if (!found) {
            // "PWD" and "Password" name the same value.
            const bool pwd = posti[k].chiave.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0;
            v = valoreOriginale(pwd ? QStringLiteral("Password") : QStringLiteral("PWD"), &found);
        }
        if (found)
            out.replace(posti[k].inizio, posti[k].fine - posti[k].inizio, cConnectionString::quoteValue(v));
    }
    return out;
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

void leggiImpostazioniServer()
{
    const QString prog = cPaths::programFolder();
    auto get = [&](const char* key, const QString& def) {
        return cSettings::GetSetting(kAppBackOffice, kSezioneServer, QString::fromLatin1(key), def);
    };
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

    ado().setTipoServer(short(gDBType));

    switch (gDBType) {
    case 0:
        gStrConnection = gSqlSrv;
        gReportPath = gReportPathSqlSrv;
        gRptConnection = gRptConnectionSqlSrv;
        break;
    case 1:
        gStrConnection = connessioneFileDb(gPath);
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
        return;
    }
    gDescrizioneServer = descrizioneServer(gDBType, gStrConnection, gPath);
}

QString mascheraPassword(const QString& sTesto, const QString& connectionText)
{
    QString out = sTesto;
    // The connection text itself, wherever it is repeated.
    if (!connectionText.isEmpty())
        out.replace(connectionText, cConnectionString::maskPassword(connectionText));
    // Then every password value on its own.
    for (const auto& [chiave, valore] : cConnectionString::parse(connectionText)) {
        if (valore.isEmpty())
            continue;
        if (chiave.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
            || chiave.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            out.replace(valore, QString(qMax<qsizetype>(valore.size(), 3), u'*'));
    }
    return out;
}

QString testoErroreConnessione()
{
    const ConnessionePtr c = ado().getActiveConnection();
    if (!c || c->state() == cConnessione::adStateOpen)
        return QString();
    QStringList righe;
    for (const cProviderError& e : c->Errors())
        if (!e.description.trimmed().isEmpty())
            righe << e.description.trimmed();
    return mascheraPassword(righe.join(u'\n'), gStrConnection);
}
