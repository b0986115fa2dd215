// The access object's connections and their pool: the physical connection
// opened once per connection text (the embedded file, MariaDB/MySQL, ODBC),
// the session set-up and the collation of texts, the reopening of a
// connection the server dropped, and the callers' stack of Connect and
// disconnect. Uses the private header, the platform's connection text and
// the schema (to tell a company file); no window.

#include "cAdoInterno.h"

// ---------------------------------------------------------------------------
// Connections

cAdoSqlServer::cAdoSqlServer()
{
    m_namePrefix = QStringLiteral("cAdo%1_").arg(++gObjectCounter);
}

cAdoSqlServer::~cAdoSqlServer()
{
    // Dropping the object drops its connections; an open transaction is
    // rolled back by closing.
    if (m_inTrans && gTransazioniAperte > 0)
        --gTransazioniAperte;
    m_stack.clear();
    m_current.reset();
    for (auto& p : m_pool) {
        p->svuota();
        p->handle = QSqlDatabase();
        {
            QSqlDatabase db = p->db();
            if (db.isValid()) {
                if (p->inTransaction)
                    db.rollback();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(p->name);
    }
    m_pool.clear();
}

QString cAdoSqlServer::maskedConnection(const QString& text) const
{
    return cConnectionString::maskPassword(text);
}

QString cAdoSqlServer::getStrConnection() const
{
    return maskedConnection(m_lastConnText);
}

QSqlDatabase cAdoSqlServer::currentDatabase() const
{
    if (m_current && m_current->m_phys)
        return m_current->m_phys->db();
    return QSqlDatabase();
}

short cAdoSqlServer::ConnectionState() const
{
    if (!m_current)
        return -1;
    return short(m_current->m_state);
}

namespace {

bool stessoFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(QDir::fromNativeSeparators(b)).canonicalFilePath();
}

// True when the open file holds a table of the company database, or when
// its tables cannot be read (a damaged file is told by its own error at
// the first statement).
bool tabelleAzienda(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return true;
    QSet<QString> nomi;
    for (const schema::Table& t : schema::principale().tables())
        nomi.insert(t.name().toLower());
    while (q.next())
        if (nomi.contains(q.value(0).toString().toLower()))
            return true;
    return false;
}

QString messaggioFileNonAzienda(const QString& file, bool vuoto)
{
    return (vuoto ? QStringLiteral("Il file del database è vuoto: ")
                  : QStringLiteral("Il file non è un database di Quarnelo: "))
        + file + QStringLiteral("\nScegliere in «Opzioni Server» il file dell'azienda.");
}

}

std::shared_ptr<cPhysicalConnection> cAdoSqlServer::physicalFor(const QString& connText, short timeout,
                                                                QString* error, cProviderError* perr)
{
    const short kind = m_tipoServer;
    for (auto& p : m_pool) {
        if (p->connText == connText && p->kind == kind) {
            QSqlDatabase db = p->db();
            if (db.isValid() && db.isOpen())
                return p;
        }
    }
    auto p = std::make_shared<cPhysicalConnection>();
    p->name = m_namePrefix + QString::number(++m_nextName);
    p->connText = connText;
    p->kind = kind;
    auto fail = [&](const QString& msg, const QString& source, qint64 number) {
        *error = msg;
        perr->description = msg;
        perr->source = source;
        perr->number = number;
        QSqlDatabase::removeDatabase(p->name);
        return std::shared_ptr<cPhysicalConnection>();
    };
    const bool viaOdbc = kind == 0
        || (kind == 2 && connText.trimmed().startsWith(QLatin1String("DSN="), Qt::CaseInsensitive));
    if (kind == 1) {
        p->driver = Driver::Sqlite;
        QString file = cConnectionString::value(connText, QStringLiteral("Data Source"));
        if (file.isEmpty())
            return fail(QStringLiteral("Percorso del database non impostato."), QStringLiteral("QSQLITE"), -1);
        file = QDir::fromNativeSeparators(file);
        if (!QFileInfo(file).isFile())
            return fail(QStringLiteral("File del database inesistente: ") + file, QStringLiteral("QSQLITE"), -1);
        // An empty file is no database: SQLite would take it for a new one
        // and write its header into it. Told from the size alone, without
        // opening the file (a descriptor closed here would drop the locks
        // this program holds on it).
        if (QFileInfo(file).size() == 0)
            return fail(messaggioFileNonAzienda(file, true), QStringLiteral("QSQLITE"), -1);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), p->name);
            // mode=rw: the driver must never create a missing file.
            db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded)
                               + QStringLiteral("?mode=rw"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                                     .arg(cSqliteFunzioni::attesaOccupatoMs()));
            if (!db.open()) {
                const QSqlError e = db.lastError();
                db = QSqlDatabase();
                return fail(e.text(), QStringLiteral("QSQLITE"), e.nativeErrorCode().toLongLong());
            }
            // The company file must be one: a file of another program would
            // be switched to the write-ahead log below, and every window
            // would then fail on a missing table. Read before anything is
            // written.
            if (gDBType == 1 && stessoFile(file, gPath) && !tabelleAzienda(db)) {
                db.close();
                db = QSqlDatabase();
                return fail(messaggioFileNonAzienda(file, false), QStringLiteral("QSQLITE"), -1);
            }
            if (gSqliteDiretto)
                p->sqlite = cSqliteFunzioni::handle(db);
            QSqlError perror;
            if (!preparaSessione(*p, &perror)) {
                db.close();
                db = QSqlDatabase();
                return fail(perror.text(), QStringLiteral("QSQLITE"), -1);
            }
        }
    } else if (kind == 2 && !viaOdbc) {
        p->driver = Driver::MySql;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), p->name);
        auto val = [&](std::initializer_list<const char*> keys) {
            for (const char* k : keys) {
                bool found = false;
                QString v = cConnectionString::value(connText, QString::fromLatin1(k), &found);
                if (found) return v;
            }
            return QString();
        };
        const QString host = val({"Server", "Host", "Data Source"});
        const QString port = val({"Port"});
        const QString dbname = val({"Database", "DB", "Initial Catalog"});
        const QString user = val({"Uid", "User", "User ID", "Username"});
        const QString pwd = val({"Pwd", "Password"});
        const QString socket = val({"Socket"});
        if (host.isEmpty() && socket.isEmpty()) {
            db = QSqlDatabase();
            return fail(QStringLiteral("Stringa di connessione MySQL non valida (manca Server)."), QStringLiteral("QMYSQL"), -1);
        }
        db.setHostName(host.isEmpty() ? QStringLiteral("localhost") : host);
        if (!port.isEmpty())
            db.setPort(port.toInt());
        db.setDatabaseName(dbname);
        db.setUserName(user);
        db.setPassword(pwd);
        // CLIENT_FOUND_ROWS: an UPDATE counts the rows it matched, as on the
        // other kinds, also those whose values were already the new ones.
        QString opts = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;CLIENT_FOUND_ROWS").arg(qMax<short>(1, timeout));
        if (!socket.isEmpty())
            opts += QStringLiteral(";UNIX_SOCKET=") + socket;
        db.setConnectOptions(opts);
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            return fail(e.text(), QStringLiteral("QMYSQL"), e.nativeErrorCode().toLongLong());
        }
    } else if (kind == 0 || kind == 2) {
        p->driver = Driver::Odbc;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), p->name);
        QString text = connText.trimmed();
        // Qt's driver puts "DSN=" in front of a text that names no driver or
        // server: give it the rest only.
        const bool namesDriver = text.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive)
            || text.contains(QLatin1String("SERVER="), Qt::CaseInsensitive);
        if (!namesDriver && text.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive))
            text = text.mid(4);
        if (kind == 2)
            text = conRigheTrovate(text);
        db.setDatabaseName(text);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(qMax<short>(1, timeout)));
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            return fail(e.text(), QStringLiteral("QODBC"), e.nativeErrorCode().toLongLong());
        }
    } else {
        return fail(QStringLiteral("Tipo di server non gestito: ") + QString::number(kind), kModulo, -1);
    }
    if (kind == 2) {
        QSqlError e;
        if (!preparaSessione(*p, &e)) {
            {
                QSqlDatabase db = p->db();
                db.close();
            }
            return fail(e.text(), p->driver == Driver::Odbc ? QStringLiteral("QODBC") : QStringLiteral("QMYSQL"),
                        e.nativeErrorCode().toLongLong());
        }
    }
    m_pool << p;
    return p;
}

QString cAdoSqlServer::collazionePerVersione(const QString& versione)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)\\.(\\d+)"));
    const auto m = re.match(versione.trimmed());
    const int major = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int minor = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (versione.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive)) {
        if (major > 10 || (major == 10 && minor >= 10))
            return QStringLiteral("utf8mb4_uca1400_as_ci");
    } else if (major >= 8) {
        return QStringLiteral("utf8mb4_0900_as_ci");
    }
    // Older servers have no case-insensitive collation that tells accented
    // letters apart: they keep the Unicode one, which does not.
    return QStringLiteral("utf8mb4_unicode_ci");
}

bool cAdoSqlServer::preparaSessione(cPhysicalConnection& p, QSqlError* err)
{
    QSqlDatabase db = p.db();
    if (p.driver == Driver::Sqlite) {
        QString e;
        if (cSqliteFunzioni::prepara(db, &e))
            return true;
        *err = QSqlError(e, QString(), QSqlError::ConnectionError);
        return false;
    }
    if (p.kind != 2)
        return true;
    // MariaDB/MySQL sessions: backslashes are plain characters in literals,
    // text is utf8mb4 and compares ignoring case but not accents.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT VERSION()")) || !q.next()) {
        *err = q.lastError();
        return false;
    }
    p.collation = collazionePerVersione(q.value(0).toString());
    q.finish();
    QStringList init;
    // The ODBC driver sets the character set itself (CHARSET in the data
    // source) and refuses SET NAMES.
    if (p.driver == Driver::Odbc)
        init << QStringLiteral("SET SESSION collation_connection = ") + p.collation;
    else
        init << QStringLiteral("SET NAMES utf8mb4 COLLATE ") + p.collation;
    init << QStringLiteral("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES,STRICT_TRANS_TABLES,"
                           "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'");
    // A row lock is waited for as long as the embedded file waits for
    // another program's write ("BusyTimeout"), not the server's own 50 s.
    init << QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1")
                .arg(qMax(1, cSqliteFunzioni::attesaOccupatoMs() / 1000));
    for (const QString& st : init) {
        if (!q.exec(st)) {
            *err = q.lastError();
            return false;
        }
    }
    return true;
}

// Opens again a connection the server dropped, with the same settings and
// session set-up; the statements prepared on the old session are gone.
bool cAdoSqlServer::riapri(const std::shared_ptr<cPhysicalConnection>& p)
{
    p->svuota();
    p->handle = QSqlDatabase();
    p->inTransaction = false;
    QSqlDatabase db = p->db();
    if (!db.isValid())
        return false;
    db.close();
    if (!db.open()) {
        recordError(db.lastError());
        return false;
    }
    if (p->sqlite)
        p->sqlite = cSqliteFunzioni::handle(db);
    QSqlError e;
    if (!preparaSessione(*p, &e)) {
        recordError(e);
        db.close();
        return false;
    }
    return true;
}

QString cAdoSqlServer::collazioneTesti()
{
    if (m_tipoServer != 2)
        return QString();
    if (m_inTrans)
        return m_current && m_current->m_phys ? m_current->m_phys->collation : QString();
    if (!Connect(QStringLiteral("collazioneTesti"), 60, false, false))
        return QString();
    const QString c = m_current->m_phys->collation;
    disconnect();
    return c;
}

void cAdoSqlServer::releasePhysical(const std::shared_ptr<cPhysicalConnection>& p)
{
    if (!p)
        return;
    if (p->users > 0)
        --p->users;
    // A connection for a text no longer in use is closed once nobody uses it.
    if (p->users == 0 && !p->inTransaction && p->connText != gStrConnection) {
        p->svuota();
        p->handle = QSqlDatabase();
        {
            QSqlDatabase db = p->db();
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(p->name);
        m_pool.removeAll(p);
    }
}

bool cAdoSqlServer::Connect(const QString& sSource, short iTimeOut, bool bAsync, bool bSilent)
{
    Q_UNUSED(bAsync);
    const QString connText = gStrConnection;
    m_lastConnText = connText;
    auto handle = std::make_shared<cConnessione>();
    m_current = handle;
    QString error;
    cProviderError perr;
    auto phys = physicalFor(connText, iTimeOut, &error, &perr);
    if (!phys) {
        handle->m_errors = {perr};
        if (!bSilent) {
            segnalaErrore(perr.number, error, perr.source, kModulo, QStringLiteral("Connect -> ") + sSource,
                          QStringLiteral("sStrConnection=") + maskedConnection(connText));
        }
        return false;
    }
    handle->m_phys = phys;
    handle->m_state = cConnessione::adStateOpen;
    ++phys->users;
    ++m_depth;
    handle->m_key = QStringLiteral("C") + QString::number(m_depth);
    m_stack << handle;
    return true;
}

void cAdoSqlServer::disconnect()
{
    if (m_stack.isEmpty() || m_inTrans)
        return;
    ConnessionePtr c = m_stack.takeLast();
    --m_depth;
    if (c) {
        if (c->m_state != cConnessione::adStateClosed) {
            c->m_state = cConnessione::adStateClosed;
            releasePhysical(c->m_phys);
        }
    }
}

void cAdoSqlServer::TerminateConnection()
{
    if (m_inTrans && m_current && m_current->m_phys) {
        auto p = m_current->m_phys;
        QSqlError ignora;
        if (p->driver == Driver::Sqlite)
            eseguiControllo(*p, QStringLiteral("ROLLBACK"), &ignora);
        else
            p->db().rollback();
        p->inTransaction = false;
    }
    if (m_inTrans && gTransazioniAperte > 0)
        --gTransazioniAperte;
    m_inTrans = false;
    m_transGuasta = false;
    m_guastoRitentabile = false;
    if (m_current && m_current->m_state == cConnessione::adStateOpen) {
        m_current->m_state = cConnessione::adStateClosed;
        releasePhysical(m_current->m_phys);
        const qsizetype i = m_stack.lastIndexOf(m_current);
        if (i >= 0) {
            m_stack.removeAt(i);
            --m_depth;
        }
    }
    mostraRinviati();
}

void cAdoSqlServer::setConnessione(const ConnessionePtr& m_nConn, const QString& sSource)
{
    Q_UNUSED(sSource);
    m_current = m_nConn;
}
