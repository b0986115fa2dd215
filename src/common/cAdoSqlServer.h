#pragma once
// The database access object: the only door to the database for both
// programs. It opens connections with the program's connection text, keeps
// them on a stack, runs statements and queries, wraps transactions, gives
// the key of a new row, and turns the program's dialect-marked SQL into the
// SQL of the configured server kind (0 SQL Server over ODBC, 1 the embedded
// SQLite file, 2 MariaDB/MySQL).
//
// Physical connections are pooled: a Connect takes the object's open
// connection for the current connection text (opening it once), so that a
// statement costs no file open; the stack keeps the callers' view of
// nested connections. Members report their own failures through the error
// path and return a neutral result.

#include "platform/cRecordset.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QSqlQuery;
class cCursore;
using CursorePtr = std::unique_ptr<cCursore>;

// One error of the provider's list.
struct cProviderError {
    qint64 number = 0;
    QString source;
    QString description;
    QString sqlState;
    qint64 nativeError = 0;
};

struct cPhysicalConnection;

// A connection as the callers see it: opened by Connect, closed by
// disconnect.
class cConnessione
{
public:
    enum State { adStateClosed = 0, adStateOpen = 1 };
    int State_() const { return m_state; }
    int state() const { return m_state; }
    QList<cProviderError>& Errors() { return m_errors; }
    const QList<cProviderError>& Errors() const { return m_errors; }
    QString key() const { return m_key; }

private:
    friend class cAdoSqlServer;
    std::shared_ptr<cPhysicalConnection> m_phys;
    int m_state = adStateClosed;
    QList<cProviderError> m_errors;
    QString m_key;
};
using ConnessionePtr = std::shared_ptr<cConnessione>;

// A command: a statement with positional parameters ("?"), bound to a
// connection.
class cComando
{
public:
    enum { adCmdText = 1, adCmdStoredProc = 4 };
    QString CommandText;
    int CommandType = adCmdText;
    QVariantList Parameters;
    ConnessionePtr ActiveConnection;
};
using ComandoPtr = std::shared_ptr<cComando>;

class cAdoSqlServer
{
public:
    enum TipoServerKind : short { SqlServer = 0, Access = 1, MySql = 2 };

    cAdoSqlServer();
    ~cAdoSqlServer();
    cAdoSqlServer(const cAdoSqlServer&) = delete;
    cAdoSqlServer& operator=(const cAdoSqlServer&) = delete;

    // Connections and transactions
    bool Connect(const QString& sSource = QStringLiteral("N/D"), short iTimeOut = 60, bool bAsync = false,
                 bool bSilent = false);
    void disconnect();
    void setAppName(const QString& m_sAppName) { m_appName = m_sAppName; }
    void TerminateConnection();
    void setConnessione(const ConnessionePtr& m_nConn, const QString& sSource = QStringLiteral("N/D"));
    bool beginTrasaction(const QString& sSource = QStringLiteral("N/D"));
    bool rollbackTrasaction(const QString& sSource = QStringLiteral("N/D"));
    bool commitTrasaction(const QString& sSource = QStringLiteral("N/D"));
    bool inTransaction() const { return m_inTrans; }
    // What the user is shown about a failure inside a transaction waits
    // for its end: while a window is open the transaction keeps its locks,
    // and on the embedded file every other program's save waits behind it.
    // Runs at once when no transaction of any access object is open,
    // otherwise when the last one has been committed or rolled back.
    static void dopoLeTransazioni(std::function<void()> mostra);
    static bool transazioniAperte();
    // The connection text the object last connected with, password masked.
    QString getStrConnection() const;

    // Dialect-marked SQL
    QString getSQLSeparator() const { return QStringLiteral("\u00A4"); }
    QString prepareSQL(const QString& m_sSql) const;
    QString getPartSQLByTipoServer(const QString& sPartSQL) const;
    QString getPartSQLWithoutSP(const QString& sPartSQL) const;
    static QString prepareSQLFor(const QString& sql, int tipoServer);

    // Queries and statements. The text is prepared (prepareSQL) and kept as
    // the last statement. Parameters, where given, bind to "?" in order.
    RecordsetPtr getNewRecordset(const QString& m_sSql, const QString& sSource = QStringLiteral("N/D"),
                                 int iCursorType = 2, int iLockType = 1, int iCurLock = 3);
    RecordsetPtr getNewRecordset(const QString& m_sSql, const QVariantList& params,
                                 const QString& sSource = QStringLiteral("N/D"));
    RecordsetPtr getNewRecordsetByCmd(const ComandoPtr& mCmd, const QString& sSource = QStringLiteral("N/D"),
                                      int iCursorType = 2, int iLockType = 1, int iCurLock = -1);
    RecordsetPtr getNewRecordsetByCmd(const QString& mCmd, const QString& sSource = QStringLiteral("N/D"),
                                      int iCursorType = 2, int iLockType = 1, int iCurLock = -1);
    bool executeSQL(const QString& m_sSql, const QString& sSource = QStringLiteral("N/D"));
    bool executeSQL(const QString& m_sSql, const QVariantList& params, const QString& sSource = QStringLiteral("N/D"));
    int executeSQLWithRA(const QString& m_sSql, const QString& sSource = QStringLiteral("N/D"));
    int executeSQLWithRA(const QString& m_sSql, const QVariantList& params,
                         const QString& sSource = QStringLiteral("N/D"));
    bool executeCmd(const ComandoPtr& mCmd, const QString& sSource = QStringLiteral("N/D"));
    bool checkForErrors(const QString& sSource = QString());
    int getIDByInsert(const QString& m_sSql, const QString& sSource = QStringLiteral("N/D"),
                      const QString& sIDFiledName = QStringLiteral("ID"), const QString& sTableName = QString());
    int getIDByInsert(const QString& m_sSql, const QVariantList& params, const QString& sSource,
                      const QString& sIDFiledName, const QString& sTableName);
    QString getLastSQLCommand() const { return m_lastSql; }
    QVariant getValueBySQL(const QString& m_sSql, const QString& sSource = QStringLiteral("N/D"));
    QVariant getValueBySQL(const QString& m_sSql, const QVariantList& params,
                           const QString& sSource = QStringLiteral("N/D"));
    QDateTime getDataOraServer(const QString& sSource = QStringLiteral("N/D"));
    QVariant getStoredResult(const ComandoPtr& vCmd, const QString& sSource = QStringLiteral("N/D"));
    QVariant getStoredResult(const QString& vCmd, const QString& sSource = QStringLiteral("N/D"));
    ConnessionePtr getActiveConnection() const { return m_current; }
    ComandoPtr getNewCmd();

    // Braced parameter lists: ado().executeSQL(sql, {a, b}).
    using Params = std::initializer_list<QVariant>;
    RecordsetPtr getNewRecordset(const QString& sql, Params p, const QString& sSource = QStringLiteral("N/D"))
    { return getNewRecordset(sql, QVariantList(p), sSource); }
    bool executeSQL(const QString& sql, Params p, const QString& sSource = QStringLiteral("N/D"))
    { return executeSQL(sql, QVariantList(p), sSource); }
    int executeSQLWithRA(const QString& sql, Params p, const QString& sSource = QStringLiteral("N/D"))
    { return executeSQLWithRA(sql, QVariantList(p), sSource); }
    QVariant getValueBySQL(const QString& sql, Params p, const QString& sSource = QStringLiteral("N/D"))
    { return getValueBySQL(sql, QVariantList(p), sSource); }
    int getIDByInsert(const QString& sql, Params p, const QString& sSource, const QString& sIDFiledName,
                      const QString& sTableName)
    { return getIDByInsert(sql, QVariantList(p), sSource, sIDFiledName, sTableName); }

    // Locking reads. The clause a read that locks its rows until the commit
    // ends with: " FOR UPDATE" on MariaDB/MySQL; empty on the embedded file,
    // whose write transaction (BEGIN IMMEDIATE) already holds the whole
    // file, and on SQL Server.
    QString clausolaBlocco() const;
    // Inside a unit of work: locks the rows of sTabella whose RID is among
    // chiavi, in ascending RID order, until the commit. Units of work that
    // change several rows of one table (the products of a sale) take them
    // first, in this one order, so that two of them meeting wait for each
    // other instead of deadlocking. Nothing to do where clausolaBlocco is
    // empty. False when the read failed (reported).
    bool bloccaRighe(const QString& sTabella, const QList<qint32>& chiavi, const QString& sSource);

    // Literals
    QString getSQLDate(const QVariant& vData, short m_iTipoServer = -1) const;
    QString getSQLDateTime(const QVariant& vData, short m_iTipoServer = -1) const;
    QString getSQLTime(const QVariant& vData, short m_iTipoServer = -1) const;
    static QString getSqlNumber(const QVariant& vValue);
    static QString getSqlNumberOrZero(const QVariant& vValue);
    // A text value between quote markers, its own markers doubled: the one
    // safe way to put a user's text into a marked statement.
    static QString quoteText(const QString& value);

    // Properties
    int TipoCursore() const { return m_tipoCursore; }
    void setTipoCursore(int v) { m_tipoCursore = v; }
    short TipoServer() const { return m_tipoServer; }
    void setTipoServer(short v) { m_tipoServer = v; }
    short ConnectionState() const;
    int getConnectionCount() const { return m_depth; }

    // Streamed reads: the rows of a query read forward, one at a time, into
    // the caller's own values, without building a recordset. The cursor
    // keeps its connection (the transaction's, inside one) until it reaches
    // the end, is closed or is destroyed. Null when the query fails (the
    // failure is reported).
    CursorePtr apriCursore(const QString& m_sSql, const QVariantList& params = {},
                           const QString& sSource = QStringLiteral("N/D"));
    // The same with a callback per row; the callback returns false to stop.
    // False when the query failed.
    bool leggiRighe(const QString& m_sSql, const QVariantList& params, const std::function<bool(const cCursore&)>& riga,
                    const QString& sSource = QStringLiteral("N/D"));

    // On the embedded kind statements run straight on the SQLite library
    // (kept prepared per connection). Off, they go through Qt's driver as on
    // the other kinds: the tests run the gateway both ways. Applies to the
    // connections opened afterwards. The environment variable
    // QUARNELO_SQLITE_QT=1 turns it off for the whole program.
    static void setSqliteDiretto(bool on);
    static bool sqliteDiretto();

    // The Qt connection under the current connection, for code that needs
    // the driver itself (the schema builder, benchmarks). Invalid when none.
    QSqlDatabase currentDatabase() const;

    // The collation of texts on a MariaDB/MySQL server: case-insensitive
    // and accent-sensitive where the server has one (MariaDB 10.10 and
    // later, MySQL 8), the Unicode case- and accent-insensitive one on older
    // servers. Empty on the other kinds or when no connection opens.
    QString collazioneTesti();
    static QString collazionePerVersione(const QString& versione);

private:
    friend class cCursore;
    friend bool eseguiTransazione(cAdoSqlServer& db, const QString& sSource, const std::function<bool()>& lavoro);
    std::shared_ptr<cPhysicalConnection> physicalFor(const QString& connText, short timeout, QString* error,
                                                     cProviderError* perr);
    void releasePhysical(const std::shared_ptr<cPhysicalConnection>& p);
    bool openForStatement();
    void finishStatement();
    // What a statement hands back: nothing but its counts, the first value
    // of its first row, or all its rows.
    enum class Lettura { Nessuna, Valore, Righe };
    struct ExecResult {
        bool ok = false;
        int rowsAffected = -1;
        QVariant lastInsertId;
        QVariant valore;
        RecordsetPtr rs;
    };
    ExecResult run(const QString& prepared, const QVariantList& params, Lettura lettura);
    bool runOnce(cPhysicalConnection& p, const QString& prepared, const QVariantList& params, Lettura lettura,
                 ExecResult& r, QSqlError* err);
    bool runQt(cPhysicalConnection& p, const QString& prepared, const QVariantList& params, Lettura lettura,
               ExecResult& r, QSqlError* err);
    bool runSqlite(cPhysicalConnection& p, const QString& prepared, const QVariantList& params, Lettura lettura,
                   ExecResult& r, QSqlError* err);
    // The one path of the statements run by text: prepares the text (from
    // the cache), opens the statement's connection outside a transaction,
    // runs it, reports a failure under routine (a refused delete as the
    // integrity message when integrita is set) and gives the connection back.
    ExecResult esegui(const QString& m_sSql, const QVariantList& params, Lettura lettura, const QString& routine,
                      const QString& integrita);
    // The dialect-converted text, kept per text and kind.
    const QString& preparato(const QString& sql) const;
    bool eseguiControllo(cPhysicalConnection& p, const QString& sql, QSqlError* err);
    void rilasciaCursore(const ConnessionePtr& c);
    bool preparaSessione(cPhysicalConnection& p, QSqlError* err);
    bool riapri(const std::shared_ptr<cPhysicalConnection>& p);
    void guastaTransazione(bool ritentabile);
    void fineTransazione(const std::shared_ptr<cPhysicalConnection>& p);
    // Shows what waited for the transactions to end. Called last: a choice
    // to leave the program releases this object.
    static void mostraRinviati();
    void recordError(const QSqlError& e);
    void recordError(qint64 number, const QString& description);
    void reportLast(const QString& routine, const QString& info);
    bool isIntegrityViolation() const;
    QVariant bindable(const QVariant& v) const;
    QString maskedConnection(const QString& text) const;

    QList<ConnessionePtr> m_stack;
    ConnessionePtr m_current;
    int m_depth = 0;
    bool m_inTrans = false;
    int m_tipoCursore = 2;
    short m_tipoServer = 0;
    QString m_appName;
    QString m_lastSql;
    mutable QHash<QString, QString> m_preparati[3];
    QString m_lastConnText;
    QList<std::shared_ptr<cPhysicalConnection>> m_pool;
    QString m_namePrefix;
    int m_nextName = 0;
    // The server ended the open transaction (connection lost, deadlock, lock
    // wait timeout): nothing more runs in it, and it can only be rolled back.
    bool m_transGuasta = false;
    bool m_guastoRitentabile = false;
    cProviderError m_erroreGuasto;
    // Set by eseguiTransazione while an attempt will be retried: a deadlock
    // or lock wait timeout is not reported, only noted in m_daRitentare.
    bool m_silenziaRitentabili = false;
    bool m_daRitentare = false;
    // The last error kept silent that way, with where it happened.
    cProviderError m_silenziato;
    QString m_silenziatoRoutine;
    QString m_silenziatoInfo;
    // The last statement outside a transaction found no connection: the
    // failed Connect has told why, the statement's own "connection closed"
    // would be a second, false window for the same failure.
    bool m_senzaConnessione = false;
};

// A transaction that rolls back unless committed:
//   cTransazione t(ado(), "frmX.saveRecord");
//   if (!t.ok()) return false;
//   ... statements ...
//   return t.commit();
class cTransazione
{
public:
    explicit cTransazione(cAdoSqlServer& db, const QString& sSource = QStringLiteral("N/D"));
    ~cTransazione();
    cTransazione(const cTransazione&) = delete;
    cTransazione& operator=(const cTransazione&) = delete;
    bool ok() const { return m_active; }
    bool commit();
    void rollback();

private:
    cAdoSqlServer& m_db;
    QString m_source;
    bool m_active = false;
};

// Runs one unit of work as a transaction: begins it, calls lavoro, commits
// when lavoro returns true and rolls back when it returns false. Every save
// goes through here. The unit must be re-runnable from its beginning (it
// reads what it needs inside the transaction), because a transaction the
// server ends with a deadlock or a lock-wait timeout (MariaDB 1213/1205, SQL
// Server 1205), or that the embedded file refuses because another program
// holds it (where SQLite itself does not wait), is rolled back and run again
// whole, after a short random pause, until the wait of the setting
// "BusyTimeout" has passed. Only the last failure is reported.
// True when the work was committed.
bool eseguiTransazione(cAdoSqlServer& db, const QString& sSource, const std::function<bool()>& lavoro);

// Closes a recordset and forgets it.
void chiudiRecordset(RecordsetPtr& rs);
