// The access object's statements: the one path every statement takes (its
// connection, the dialect from the cache, bound parameters, Qt's driver
// with the prepared statements kept per text, a lost connection reopened
// once), the public reads and writes built on it, row locks and the key of
// a new row. The embedded kind's own path is in cAdoSqlite.cpp. Uses the
// private header; no window.

#include "cAdoInterno.h"

// ---------------------------------------------------------------------------
// Statements

bool cAdoSqlServer::openForStatement()
{
    m_senzaConnessione = false;
    if (Connect(QStringLiteral("N/D"), 60, false, false))
        return true;
    m_senzaConnessione = true;
    // The statement's connection could not be opened: stand a closed
    // connection in its place, so that the disconnect that pairs with this
    // statement takes it off instead of closing a caller's connection.
    if (m_current && m_current->m_state == cConnessione::adStateClosed && !m_current->m_phys) {
        ++m_depth;
        m_current->m_key = QStringLiteral("C") + QString::number(m_depth);
        m_stack << m_current;
    }
    return false;
}

QVariant cAdoSqlServer::bindable(const QVariant& v) const
{
    if (!v.isValid())
        return v;
    const Driver d = (m_current && m_current->m_phys) ? m_current->m_phys->driver : Driver::None;
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>().toString();
    if (d == Driver::Sqlite) {
        // Dates are stored as text "YYYY-MM-DD HH:MM:SS".
        switch (v.typeId()) {
        case QMetaType::QDateTime:
            return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        case QMetaType::QDate:
            return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
        case QMetaType::QTime:
            return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(v.toTime().toString(QStringLiteral("HH:mm:ss")));
        case QMetaType::Bool: return v.toBool() ? -1 : 0;
        default: break;
        }
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    return v;
}

namespace adoInterno {
// Texts bound through Qt's ODBC driver reach the driver with their
// terminating zero counted in their length, and MariaDB's ODBC driver
// stores it ("O'Brien" becomes 8 characters). Over ODBC a text parameter
// is therefore written into the statement as an escaped literal of the
// kind (apostrophes doubled; MariaDB sessions run with
// NO_BACKSLASH_ESCAPES), the other values stay bound.
void testiInLinea(QString& sql, QVariantList& params, short kind)
{
    QString out;
    QVariantList rest;
    out.reserve(sql.size() + 16);
    int idx = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    if (close != u']' && j + 1 < n && sql[j + 1] == close) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            const qsizetype e = j < n ? j + 1 : n;
            out += QStringView(sql).mid(i, e - i);
            i = e - 1;
            continue;
        }
        if (c != u'?') {
            out += c;
            continue;
        }
        const QVariant v = idx < params.size() ? params[idx] : QVariant();
        ++idx;
        if (v.isValid() && !v.isNull() && v.typeId() == QMetaType::QString) {
            out += (kind == 0 ? QStringLiteral("N'") : QStringLiteral("'"))
                + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
        } else {
            out += c;
            rest << v;
        }
    }
    sql = out;
    params = rest;
}
}

namespace {
// Statements worth keeping prepared on a server, once met twice: the ones
// that read or write rows, one statement per text.
bool daTenere(const QString& sql)
{
    const QStringView t = QStringView(sql).trimmed();
    if (t.isEmpty() || t.left(t.size() - 1).contains(u';'))
        return false;
    static const char* const inizi[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "REPLACE"};
    for (const char* i : inizi)
        if (t.startsWith(QLatin1String(i), Qt::CaseInsensitive))
            return true;
    return false;
}

// A statement that changes the tables' structure.
bool cambiaTabelle(const QString& sql)
{
    const QStringView t = QStringView(sql).trimmed();
    if (t.isEmpty())
        return false;
    const char16_t c = t[0].toUpper().unicode();
    if (c != u'A' && c != u'C' && c != u'D' && c != u'R')
        return false;
    static const char* const inizi[] = {"ALTER", "CREATE", "DROP", "RENAME"};
    for (const char* i : inizi)
        if (t.startsWith(QLatin1String(i), Qt::CaseInsensitive))
            return true;
    return false;
}

// Keeps a cache within its size: the oldest entries go first.
template <typename T>
void entro(QHash<QString, T>& cache, QStringList& ordine, qsizetype massimo)
{
    while (ordine.size() > massimo)
        cache.remove(ordine.takeFirst());
}
}

bool cAdoSqlServer::runQt(cPhysicalConnection& p, const QString& preparedIn, const QVariantList& paramsIn,
                          Lettura lettura, ExecResult& r, QSqlError* err)
{
    QString prepared = preparedIn;
    QVariantList params;
    params.reserve(paramsIn.size());
    for (const QVariant& v : paramsIn)
        params << bindable(v);
    if (p.driver == Driver::Odbc && !params.isEmpty())
        testiInLinea(prepared, params, p.kind);
    if (!p.handle.isValid())
        p.handle = p.db();
    const QSqlDatabase& db = p.handle;
    std::shared_ptr<QSqlQuery> q;
    QSqlQuery* query = nullptr;
    bool ok;
    // A statement is prepared once and kept: always on the embedded file,
    // where preparing costs no trip to a server; on a server a text without
    // parameters is kept from its second use on, so that a text met once
    // (with its values written in) costs no extra trip.
    bool tieni = !params.isEmpty() || p.driver == Driver::Sqlite;
    if (!tieni && daTenere(prepared)) {
        if (p.cache.contains(prepared) || p.visti.contains(prepared)) {
            tieni = true;
        } else {
            if (p.visti.size() > 1024)
                p.visti.clear();
            p.visti.insert(prepared);
        }
    }
    if (!tieni) {
        if (!p.scratch) {
            p.scratch = std::make_unique<QSqlQuery>(db);
            p.scratch->setForwardOnly(true);
            // Decimals come as the server's text: the recordset keeps the
            // amounts a double cannot hold.
            p.scratch->setNumericalPrecisionPolicy(QSql::HighPrecision);
        }
        query = p.scratch.get();
        ok = query->exec(prepared);
    } else {
        auto it = p.cache.find(prepared);
        if (it != p.cache.end()) {
            q = it.value();
        } else {
            q = std::make_shared<QSqlQuery>(db);
            q->setForwardOnly(true);
            q->setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!q->prepare(prepared)) {
                *err = q->lastError();
                return false;
            }
            p.cache.insert(prepared, q);
            p.cacheOrder << prepared;
            entro(p.cache, p.cacheOrder, 64);
        }
        for (int i = 0; i < params.size(); ++i)
            q->bindValue(i, params[i]);
        query = q.get();
        ok = query->exec();
    }
    if (!ok) {
        *err = query->lastError();
        query->finish();
        // A statement that failed is prepared again at its next use.
        if (q) {
            p.cache.remove(prepared);
            p.cacheOrder.removeOne(prepared);
        }
        return false;
    }
    r.ok = true;
    // Qt's drivers keep the columns a statement had when it was prepared: a
    // change of the tables made here drops the kept statements.
    if (cambiaTabelle(prepared)) {
        p.cache.clear();
        p.cacheOrder.clear();
    }
    r.rowsAffected = query->numRowsAffected();
    // The ODBC driver keeps no insert id (getIDByInsert asks the session).
    if (lettura == Lettura::Nessuna && p.driver != Driver::Odbc)
        r.lastInsertId = query->lastInsertId();
    if (lettura == Lettura::Righe) {
        r.rs = cRecordset::fromQuery(*query);
    } else if (lettura == Lettura::Valore && query->next()) {
        r.valore = query->value(0);
        // As the recordset reads it: a number the driver gives as text
        // (MariaDB DECIMAL) is a number.
        if (r.valore.typeId() == QMetaType::QString && !r.valore.isNull()) {
            const int t = query->record().field(0).metaType().id();
            if (t == QMetaType::Double || t == QMetaType::Float) {
                bool dok = false;
                const double d = r.valore.toString().toDouble(&dok);
                if (dok)
                    r.valore = d;
            }
        }
    }
    query->finish();
    return true;
}

bool cAdoSqlServer::runOnce(cPhysicalConnection& p, const QString& prepared, const QVariantList& params,
                            Lettura lettura, ExecResult& r, QSqlError* err)
{
    if (p.sqlite)
        return runSqlite(p, prepared, params, lettura, r, err);
    return runQt(p, prepared, params, lettura, r, err);
}

bool cAdoSqlServer::eseguiControllo(cPhysicalConnection& p, const QString& sql, QSqlError* err)
{
    if (p.sqlite) {
        ExecResult r;
        return runSqlite(p, sql, {}, Lettura::Nessuna, r, err);
    }
    QSqlQuery q(p.db());
    const bool ok = q.exec(sql);
    *err = q.lastError();
    return ok;
}

const QString& cAdoSqlServer::preparato(const QString& sql) const
{
    const int k = m_tipoServer >= 0 && m_tipoServer <= 2 ? m_tipoServer : 0;
    QHash<QString, QString>& cache = m_preparati[k];
    auto it = cache.constFind(sql);
    if (it != cache.constEnd())
        return it.value();
    // Texts with their values written in rarely come back: the cache starts
    // again rather than grow without end.
    if (cache.size() >= 4096)
        cache.clear();
    return cache.insert(sql, prepareSQLFor(sql, m_tipoServer)).value();
}

namespace {
// A statement of the connection still part-way through its rows: the
// connection holds a read of the file.
bool leggeAncora(const cPhysicalConnection& p)
{
    if (p.sqlite) {
        for (sqlite3_stmt* st = sqlite3_next_stmt(p.sqlite, nullptr); st; st = sqlite3_next_stmt(p.sqlite, st))
            if (sqlite3_stmt_busy(st))
                return true;
        return false;
    }
    // Through Qt's driver the statements are not seen: assume a read.
    return true;
}
}


cAdoSqlServer::ExecResult cAdoSqlServer::run(const QString& prepared, const QVariantList& params, Lettura lettura)
{
    ExecResult r;
    if (!m_current || !m_current->m_phys || m_current->m_state != cConnessione::adStateOpen) {
        cProviderError pe;
        pe.description = QStringLiteral("Operazione non consentita: la connessione è chiusa.");
        pe.number = 3704;
        pe.source = kModulo;
        if (m_current)
            m_current->m_errors << pe;
        return r;
    }
    auto p = m_current->m_phys;
    m_current->m_errors.clear();
    if (m_inTrans && m_transGuasta) {
        // The server ended this transaction: a statement run now would be
        // written on its own, outside it.
        cProviderError pe = m_erroreGuasto;
        pe.description = QStringLiteral("La transazione è stata annullata dal server: ") + m_erroreGuasto.description;
        m_current->m_errors << pe;
        return r;
    }
    QSqlError err;
    if (runOnce(*p, prepared, params, lettura, r, &err))
        return r;
    if (p->driver == Driver::Sqlite && !m_inTrans && !p->inTransaction && cSqliteFunzioni::occupato(codiceNativo(err))) {
        // Outside a transaction the statement is the whole unit of work:
        // refused where SQLite does not wait, it runs again within the same
        // wait. A connection that still reads an older snapshot of the log
        // (a cursor of its own open) can never write: that is said at once.
        const qint64 attesa = cSqliteFunzioni::attesaOccupatoMs();
        QElapsedTimer tempo;
        tempo.start();
        for (int volte = 0; cSqliteFunzioni::occupato(codiceNativo(err)) && tempo.elapsed() < attesa; ++volte) {
            if (codiceNativo(err) == SQLITE_BUSY_SNAPSHOT && leggeAncora(*p))
                break;
            cSqliteFunzioni::attendiAncora(volte);
            r = ExecResult();
            if (runOnce(*p, prepared, params, lettura, r, &err))
                return r;
        }
    }
    bool persa = connessionePersa(err, p->driver, codiceNativo(err));
    if (persa && !m_inTrans && !p->inTransaction) {
        // Outside a transaction the statement is run once more on a
        // connection opened again: the server dropped the old one (idle past
        // wait_timeout, restarted, session killed).
        recordError(err);
        if (riapri(p)) {
            m_current->m_errors.clear();
            r = ExecResult();
            if (runOnce(*p, prepared, params, lettura, r, &err))
                return r;
            persa = connessionePersa(err, p->driver, codiceNativo(err));
        } else {
            return r;
        }
    }
    recordError(err);
    if (scriveRiferimento(prepared) && riferimentoViolato(m_current->m_errors.last(), p->driver, p->kind)) {
        descriviRiferimentoMancante(prepared, params, m_current->m_errors.last(),
                                    [&](const QString& tabella, const QString& colonna, qlonglong chiave) -> std::optional<bool> {
                                        ExecResult letto;
                                        QSqlError ignora;
                                        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tabella
                                            + QStringLiteral(" WHERE ") + colonna + QStringLiteral(" = ?");
                                        if (!runOnce(*p, sql, {chiave}, Lettura::Valore, letto, &ignora))
                                            return std::nullopt;
                                        return letto.valore.toLongLong() != 0;
                                    });
    }
    if (scriveRiferimento(prepared))
        descriviTroppoLungo(prepared, m_current->m_errors.last(), p->driver);
    if (m_inTrans) {
        if (persa)
            guastaTransazione(false);
        else if (erroreRitentabile(m_current->m_errors.last(), m_tipoServer))
            guastaTransazione(true);
    }
    return r;
}

namespace {
const QString kIntegrita = QStringLiteral("L'operazione non può essere completata nel rispetto dell'integrità dei dati.");
}

cAdoSqlServer::ExecResult cAdoSqlServer::esegui(const QString& m_sSql, const QVariantList& params, Lettura lettura,
                                                const QString& routine, const QString& integrita)
{
    const QString prepared = preparato(m_sSql);
    m_lastSql = prepared;
    if (!m_inTrans)
        openForStatement();
    ExecResult r = run(prepared, params, lettura);
    bool integrity = false;
    QString descr;
    if (!r.ok && !integrita.isNull()) {
        integrity = isIntegrityViolation();
        if (m_current && !m_current->m_errors.isEmpty())
            descr = m_current->m_errors.last().description;
    }
    if (!r.ok && !integrity)
        reportLast(routine, QStringLiteral("SQL=") + prepared);
    // A recordset's connection stays open for its caller, who disconnects.
    if (!m_inTrans && lettura != Lettura::Righe)
        disconnect();
    if (integrity) {
        const QString testo = kIntegrita + integrita + descr;
        dopoLeTransazioni([testo] { MsgBox(testo, MsgButtons::Ok, MsgIcon::Information); });
    }
    return r;
}

RecordsetPtr cAdoSqlServer::getNewRecordset(const QString& m_sSql, const QString& sSource, int iCursorType,
                                            int iLockType, int iCurLock)
{
    Q_UNUSED(iCursorType);
    Q_UNUSED(iLockType);
    Q_UNUSED(iCurLock);
    return getNewRecordset(m_sSql, QVariantList(), sSource);
}

RecordsetPtr cAdoSqlServer::getNewRecordset(const QString& m_sSql, const QVariantList& params, const QString& sSource)
{
    ExecResult r = esegui(m_sSql, params, Lettura::Righe, QStringLiteral("getNewRecordset -> ") + sSource, QString());
    if (!r.ok)
        return nullptr;
    return std::move(r.rs);
}

RecordsetPtr cAdoSqlServer::getNewRecordsetByCmd(const ComandoPtr& mCmd, const QString& sSource, int, int, int)
{
    if (!mCmd)
        return nullptr;
    QString text = mCmd->CommandText;
    text.remove(QStringLiteral("exec"), Qt::CaseSensitive);
    text = text.trimmed();
    const QString prepared = preparato(text);
    m_lastSql = prepared;
    if (!m_inTrans)
        openForStatement();
    ExecResult r = run(prepared, mCmd->Parameters, Lettura::Righe);
    if (!r.ok) {
        reportLast(QStringLiteral("getNewRecordsetByCmd -> ") + sSource, QStringLiteral("CmdText=") + text);
        return nullptr;
    }
    return std::move(r.rs);
}

RecordsetPtr cAdoSqlServer::getNewRecordsetByCmd(const QString& mCmd, const QString& sSource, int, int, int)
{
    const QString prepared = preparato(mCmd);
    m_lastSql = prepared;
    if (!m_inTrans)
        openForStatement();
    ExecResult r = run(prepared, {}, Lettura::Righe);
    if (!r.ok) {
        reportLast(QStringLiteral("getNewRecordsetByCmd -> ") + sSource, QStringLiteral("CmdText=") + mCmd);
        return nullptr;
    }
    return std::move(r.rs);
}

bool cAdoSqlServer::executeSQL(const QString& m_sSql, const QString& sSource)
{
    return executeSQL(m_sSql, QVariantList(), sSource);
}

bool cAdoSqlServer::executeSQL(const QString& m_sSql, const QVariantList& params, const QString& sSource)
{
    return esegui(m_sSql, params, Lettura::Nessuna, QStringLiteral("executeSQL -> ") + sSource,
                  QStringLiteral("\nE' probabile che si sta tentando di eliminare un record che risulta "
                                 "vincolato ai dati di una o più tabelle.\n\n[Messaggio Originale]:\n"))
        .ok;
}

int cAdoSqlServer::executeSQLWithRA(const QString& m_sSql, const QString& sSource)
{
    return executeSQLWithRA(m_sSql, QVariantList(), sSource);
}

int cAdoSqlServer::executeSQLWithRA(const QString& m_sSql, const QVariantList& params, const QString& sSource)
{
    const ExecResult r = esegui(m_sSql, params, Lettura::Nessuna, QStringLiteral("executeSQLWithRA -> ") + sSource,
                                QStringLiteral("\n\n[Messaggio Originale]:\n"));
    return r.ok ? r.rowsAffected : -1;
}

QString cAdoSqlServer::clausolaBlocco() const
{
    return m_tipoServer == MySql ? QStringLiteral(" FOR UPDATE") : QString();
}

bool cAdoSqlServer::bloccaRighe(const QString& sTabella, const QList<qint32>& chiavi, const QString& sSource)
{
    const QString blocco = clausolaBlocco();
    if (blocco.isEmpty())
        return true;
    QList<qint32> ordinate;
    for (qint32 k : chiavi)
        if (k > 0)
            ordinate << k;
    std::sort(ordinate.begin(), ordinate.end());
    ordinate.erase(std::unique(ordinate.begin(), ordinate.end()), ordinate.end());
    // One key at a time, from the lowest: the order in which a single read
    // of several keys takes its locks is the server's choice.
    for (qint32 k : std::as_const(ordinate)) {
        const ExecResult r = esegui(QStringLiteral("SELECT RID FROM ") + sTabella + QStringLiteral(" WHERE RID = ?")
                                        + blocco,
                                    {k}, Lettura::Valore, QStringLiteral("bloccaRighe -> ") + sSource, QString());
        if (!r.ok)
            return false;
    }
    return true;
}

ComandoPtr cAdoSqlServer::getNewCmd()
{
    auto c = std::make_shared<cComando>();
    c->CommandType = cComando::adCmdStoredProc;
    c->ActiveConnection = m_current;
    return c;
}

bool cAdoSqlServer::executeCmd(const ComandoPtr& mCmd, const QString& sSource)
{
    if (!mCmd)
        return false;
    QString text = mCmd->CommandText;
    m_lastSql = text.startsWith(QLatin1String("exec ")) ? text : QStringLiteral("exec ") + text;
    // The command runs on its own connection.
    ConnessionePtr saved = m_current;
    if (mCmd->ActiveConnection)
        m_current = mCmd->ActiveConnection;
    ExecResult r = run(preparato(text), mCmd->Parameters, Lettura::Nessuna);
    Q_UNUSED(r);
    const bool errors = checkForErrors(sSource);
    if (!mCmd->ActiveConnection)
        m_current = saved;
    return !errors;
}

bool cAdoSqlServer::checkForErrors(const QString& sSource)
{
    if (m_current && !m_current->m_errors.isEmpty()) {
        const cProviderError e = m_current->m_errors.first();
        segnalaErrore(e.number, e.description, e.source, kModulo, QStringLiteral("checkForErrors -> ") + sSource);
        return true;
    }
    if (m_current)
        m_current->m_errors.clear();
    return false;
}

int cAdoSqlServer::getIDByInsert(const QString& m_sSql, const QString& sSource, const QString& sIDFiledName,
                                 const QString& sTableName)
{
    return getIDByInsert(m_sSql, QVariantList(), sSource, sIDFiledName, sTableName);
}

namespace {
// What an INSERT says of its key column: whether "INSERT INTO t (cols)
// VALUES (vals)" names it, and the value when it is a whole number or a
// "?" parameter.
struct ChiaveScritta {
    bool nominata = false;
    std::optional<qint64> valore;
    // The key is the parameter of this place (0-based), -1 when written.
    int parametro = -1;
};

ChiaveScritta analisiChiave(const QString& sql, const QStringList& nomi)
{
    ChiaveScritta out;
    // Literals are blanked out (same length), so that nothing inside them
    // is taken for a column, a comma or a parameter.
    QString code = sql;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        if (c != u'\'')
            continue;
        qsizetype j = i + 1;
        while (j < n) {
            if (code[j] == u'\'') {
                if (j + 1 < n && code[j + 1] == u'\'') { code[j] = u'_'; code[j + 1] = u'_'; j += 2; continue; }
                break;
            }
            code[j] = u'_';
            ++j;
        }
        i = j;
    }
    static const QRegularExpression re(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+[^\\s(]+\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(code);
    if (!m.hasMatch())
        return out;
    int indice = -1;
    const QStringList colonne = m.captured(1).split(u',');
    for (int i = 0; i < colonne.size(); ++i) {
        QString c = colonne[i].trimmed();
        c.remove(u'`').remove(u'"').remove(u'[').remove(u']');
        for (const QString& k : nomi)
            if (c.compare(k, Qt::CaseInsensitive) == 0)
                indice = i;
    }
    if (indice < 0)
        return out;
    out.nominata = true;
    // The values: split at the commas outside parentheses.
    qsizetype pos = m.capturedEnd(0);
    int livello = 0, campo = 0;
    qsizetype inizio = pos;
    for (; pos < n; ++pos) {
        const QChar c = code[pos];
        if (c == u'(') {
            ++livello;
        } else if ((c == u',' && livello == 0) || (c == u')' && livello == 0)) {
            if (campo == indice)
                break;
            ++campo;
            inizio = pos + 1;
            if (c == u')')
                return out;
        } else if (c == u')') {
            --livello;
        }
    }
    if (pos >= n)
        return out;
    QString valore = sql.mid(inizio, pos - inizio).trimmed();
    if (valore == u'?') {
        out.parametro = int(QStringView(code).left(inizio).count(u'?'));
        return out;
    }
    if (valore.size() > 1 && valore.startsWith(u'\'') && valore.endsWith(u'\''))
        valore = valore.mid(1, valore.size() - 2).trimmed();
    bool ok = false;
    const qint64 v = valore.toLongLong(&ok);
    if (ok)
        out.valore = v;
    return out;
}

// The analysis depends on the text alone: it is kept per text.
ChiaveScritta chiaveScritta(const QString& sql, const QVariantList& params, const QStringList& nomi)
{
    thread_local QHash<QString, ChiaveScritta> cache;
    const QString chiave = nomi.join(u'\x1f') + u'\x1e' + sql;
    auto it = cache.constFind(chiave);
    if (it == cache.constEnd()) {
        if (cache.size() >= 4096)
            cache.clear();
        it = cache.insert(chiave, analisiChiave(sql, nomi));
    }
    ChiaveScritta out = it.value();
    if (out.parametro >= 0) {
        bool ok = false;
        const qint64 v = out.parametro < params.size() ? params[out.parametro].toLongLong(&ok) : 0;
        if (ok)
            out.valore = v;
    }
    return out;
}
}

int cAdoSqlServer::getIDByInsert(const QString& m_sSql, const QVariantList& params, const QString& sSource,
                                 const QString& sIDFiledName, const QString& sTableName)
{
    Q_UNUSED(sTableName);
    if (m_sSql.trimmed().isEmpty()) {
        segnalaErrore(9999, QStringLiteral("Testo del Comando SQL non impostato in getIDByInsert"),
                      QStringLiteral("TOLVX::") + kModulo, kModulo, QStringLiteral("getIDByInsert -> ") + sSource);
        return 0;
    }
    int result = -1;
    const QString prepared = preparato(m_sSql);
    m_lastSql = prepared;
    if (!m_inTrans)
        openForStatement();
    const Driver d = (m_current && m_current->m_phys) ? m_current->m_phys->driver : Driver::None;
    QStringList nomi{sIDFiledName.isEmpty() ? QStringLiteral("ID") : sIDFiledName};
    if (nomi.first().compare(QLatin1String("RID"), Qt::CaseInsensitive) != 0)
        nomi << QStringLiteral("RID");
    // An insert that writes its own key gives that key: the automatic key of
    // the session (LAST_INSERT_ID, SCOPE_IDENTITY) does not change then.
    const ChiaveScritta chiave = chiaveScritta(prepared, params, nomi);
    QString second;
    bool failed = false;
    const auto nessunaRiga = [&] {
        recordError(9997, QStringLiteral("L'istruzione di inserimento non ha scritto alcuna riga."));
        failed = true;
    };
    if (m_tipoServer == 0 && !chiave.nominata) {
        // The identity of this batch's insert, whatever other sessions do.
        second = QStringLiteral("SET NOCOUNT ON; ") + prepared + QStringLiteral("; SELECT SCOPE_IDENTITY(); SET NOCOUNT OFF");
        ExecResult r = run(second, params, Lettura::Righe);
        if (!r.ok)
            failed = true;
        else if (!r.rs || r.rs->isEmpty() || r.rs->isNull(r.rs->fieldName(0)))
            nessunaRiga();
        else
            result = int(r.rs->integer(r.rs->fieldName(0)));
    } else if (m_tipoServer >= 0 && m_tipoServer <= 2) {
        ExecResult r = run(prepared, params, Lettura::Nessuna);
        if (!r.ok) {
            failed = true;
        } else if (r.rowsAffected == 0) {
            // INSERT ... SELECT that selected nothing: there is no key to give
            // (the session's last key belongs to an earlier insert).
            nessunaRiga();
        } else if (chiave.valore) {
            result = int(*chiave.valore);
        } else if (d != Driver::Odbc && r.lastInsertId.isValid() && r.lastInsertId.toLongLong() > 0) {
            // The driver's id of this insert (MariaDB gives a key written
            // by the statement too).
            result = r.lastInsertId.toInt();
        } else if (chiave.nominata && d != Driver::Sqlite) {
            // A key written as an expression: the session's automatic key
            // would be an earlier insert's.
            recordError(9996, QStringLiteral("Chiave scritta dall'inserimento non leggibile: ") + nomi.first());
            failed = true;
        } else {
            // The key generated by this insert, read on the same session.
            second = d == Driver::Sqlite ? QStringLiteral("SELECT last_insert_rowid()") : QStringLiteral("SELECT LAST_INSERT_ID()");
            ExecResult r2 = run(second, {}, Lettura::Valore);
            if (!r2.ok)
                failed = true;
            else if (r2.valore.toLongLong() > 0)
                result = int(r2.valore.toLongLong());
            else
                nessunaRiga();
        }
    }
    if (failed) {
        reportLast(QStringLiteral("getIDByInsert -> ") + sSource,
                   QStringLiteral("SQL1=") + prepared + crlf() + QStringLiteral("ServerTipo=") + QString::number(m_tipoServer)
                       + crlf() + QStringLiteral("SQL2=") + second);
        result = -1;
    }
    if (!m_inTrans)
        disconnect();
    return result;
}

QVariant cAdoSqlServer::getValueBySQL(const QString& m_sSql, const QString& sSource)
{
    return getValueBySQL(m_sSql, QVariantList(), sSource);
}

QVariant cAdoSqlServer::getValueBySQL(const QString& m_sSql, const QVariantList& params, const QString& sSource)
{
    return esegui(m_sSql, params, Lettura::Valore,
                  QStringLiteral("getNewRecordset -> ") + kModulo + QStringLiteral(".getValueBySQL -> ") + sSource,
                  QString())
        .valore;
}

QDateTime cAdoSqlServer::getDataOraServer(const QString& sSource)
{
    const QString sql = m_tipoServer == 0 ? QStringLiteral("SELECT GetDate()") : QStringLiteral("SELECT Now()");
    RecordsetPtr rs = getNewRecordset(sql, {}, kModulo + QStringLiteral(".getDataOraServer -> ") + sSource);
    QDateTime v;
    if (rs && !rs->isEmpty())
        v = variantToDateTime(rs->value(0));
    rs.reset();
    if (!m_inTrans)
        disconnect();
    return v;
}

QVariant cAdoSqlServer::getStoredResult(const ComandoPtr& vCmd, const QString& sSource)
{
    RecordsetPtr rs = getNewRecordsetByCmd(vCmd, sSource, 2, 1, -1);
    if (rs && !rs->isEmpty())
        return rs->value(0);
    return {};
}

QVariant cAdoSqlServer::getStoredResult(const QString& vCmd, const QString& sSource)
{
    RecordsetPtr rs = getNewRecordsetByCmd(vCmd, sSource, 2, 1, -1);
    if (rs && !rs->isEmpty())
        return rs->value(0);
    return {};
}

void chiudiRecordset(RecordsetPtr& rs)
{
    if (rs)
        rs->Close();
    rs.reset();
}
