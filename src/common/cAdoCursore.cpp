// The access object's streamed reads: apriCursore and leggiRighe, and the
// cursor that reads the rows forward into the caller's own values, straight
// from the SQLite statement on the embedded kind and through Qt's driver on
// the others. Uses the private header; no window.

#include "cAdoInterno.h"

// ---------------------------------------------------------------------------
// Streamed reads

void cAdoSqlServer::rilasciaCursore(const ConnessionePtr& c)
{
    // The state is the guard against releasing twice: once TerminateConnection, disconnect or an
    // earlier call has closed the entry, the physical connection's user count must not drop again.
    if (!c || c->m_state != cConnessione::adStateOpen)
        return;
    c->m_state = cConnessione::adStateClosed;
    // Cursors may be closed in any order, so the entry is searched for instead of popped. A
    // connection opened after the cursor keeps its place on the stack, and m_depth follows the
    // number of entries.
    const qsizetype i = m_stack.lastIndexOf(c);
    if (i >= 0) {
        m_stack.removeAt(i);
        --m_depth;
    }
    // This may close the physical connection, when no user is left and its text is no longer the
    // current one, so the cursor's statement or query must already be gone.
    releasePhysical(c->m_phys);
}

// Prepares the statement and returns a cursor placed before the first row, or null once the error
// has been reported. Outside a transaction the cursor holds a connection entry of its own and
// gives it back when it closes; inside one it reads on the transaction's connection and leaves
// m_conn empty, so closing it leaves that connection open. On the embedded kind nothing is stepped
// here, so an error met while reading rows appears in next().
CursorePtr cAdoSqlServer::apriCursore(const QString& m_sSql, const QVariantList& params, const QString& sSource)
{
    const QString prepared = preparato(m_sSql);
    m_lastSql = prepared;
    const QString routine = QStringLiteral("apriCursore -> ") + sSource;
    CursorePtr c(new cCursore);
    c->m_db = this;
    c->m_sql = prepared;
    c->m_source = sSource;
    if (!m_inTrans) {
        if (!openForStatement()) {
            disconnect();
            return nullptr;
        }
        // From here on the early returns need no disconnect(): destroying c runs chiudi(), which
        // releases this entry.
        c->m_conn = m_current;
    }
    if (!m_current || !m_current->m_phys || m_current->m_state != cConnessione::adStateOpen) {
        recordError(3704, QStringLiteral("Operazione non consentita: la connessione è chiusa."));
        reportLast(routine, QStringLiteral("SQL=") + prepared);
        return nullptr;
    }
    auto p = m_current->m_phys;
    c->m_phys = p;
    m_current->m_errors.clear();
    // After the server has cancelled the transaction, a read would run outside it and see other
    // data. It is refused with the error that broke the transaction, until the transaction is
    // closed.
    if (m_inTrans && m_transGuasta) {
        cProviderError pe = m_erroreGuasto;
        pe.description = QStringLiteral("La transazione è stata annullata dal server: ") + m_erroreGuasto.description;
        m_current->m_errors << pe;
        reportLast(routine, QStringLiteral("SQL=") + prepared);
        return nullptr;
    }
    QVariantList valori;
    valori.reserve(params.size());
    for (const QVariant& v : params)
        valori << bindable(v);
    // Can run twice, the second time after a reopening, so it works from prepared and valori
    // without changing them and fills the cursor only as its steps succeed.
    auto apri = [&](QSqlError* err) {
        if (p->sqlite) {
            auto h = stmtSqlite(*p, prepared, err);
            if (!h)
                return false;
            // Nothing but blanks: a cursor with no rows.
            if (!h->st)
                return true;
            const int rc = legaSqlite(h->st, valori);
            if (rc != SQLITE_OK) {
                *err = erroreSqlite(p->sqlite, "Unable to bind parameters", rc, QSqlError::StatementError);
                // Values bound before the failure would otherwise stay in the statement, which can
                // outlive this cursor.
                sqlite3_clear_bindings(h->st);
                return false;
            }
            c->m_nomi = nomiSqlite(h->st);
            // Marks the statement as taken until chiudi() clears the flag. It is set after the
            // binding has succeeded, so a failed opening does not leave it marked.
            h->inUso = true;
            c->m_stmt = h;
            return true;
        }
        // Working copies: testiInLinea gets these, and a second run starts again from the original
        // text and values.
        QString testo = prepared;
        QVariantList vals = valori;
        if (p->driver == Driver::Odbc && !vals.isEmpty())
            testiInLinea(testo, vals, p->kind);
        auto q = std::make_unique<QSqlQuery>(p->db());
        // Must be set before the statement is executed. Without it the driver may keep the rows
        // already read, and a long read would grow in memory.
        q->setForwardOnly(true);
        // Decimals come as the server's text, so that money is read exactly.
        q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        bool ok;
        if (vals.isEmpty()) {
            ok = q->exec(testo);
        } else {
            ok = q->prepare(testo);
            // Positions count from 0 in the order of the parameters. The loop does not start when
            // prepare failed, so lastError() still tells the cause.
            for (int i = 0; ok && i < vals.size(); ++i)
                q->bindValue(i, vals[i]);
            ok = ok && q->exec();
        }
        if (!ok) {
            *err = q->lastError();
            return false;
        }
        const QSqlRecord rec = q->record();
        for (int i = 0; i < rec.count(); ++i) {
            c->m_nomi << rec.fieldName(i);
            // High precision can deliver floating columns as text; the flag lets valore() turn
            // them back into numbers.
            const int t = rec.field(i).metaType().id();
            c->m_numerico << (t == QMetaType::Double || t == QMetaType::Float);
        }
        c->m_query = std::move(q);
        return true;
    };
    QSqlError err;
    bool ok = apri(&err);
    bool persa = !ok && connessionePersa(err, p->driver, codiceNativo(err));
    // Reopening is allowed only with no transaction open: the new session would lack the work
    // already done in it, and the rest would be written without the first part.
    if (persa && !m_inTrans && !p->inTransaction) {
        recordError(err);
        if (!riapri(p)) {
            reportLast(routine, QStringLiteral("SQL=") + prepared);
            c.reset();
            return nullptr;
        }
        // The loss has been repaired, so its error must not remain on the connection if the second
        // attempt succeeds.
        m_current->m_errors.clear();
        ok = apri(&err);
        persa = !ok && connessionePersa(err, p->driver, codiceNativo(err));
    }
    if (!ok) {
        // Recorded first, because the check for a repeatable error below reads the last entry of
        // m_errors.
        recordError(err);
        // A lost connection or an error that erroreRitentabile accepts spoils the whole
        // transaction, and the argument tells the two apart. Other errors fail this read and leave
        // the transaction as it is.
        if (m_inTrans) {
            if (persa)
                guastaTransazione(false);
            else if (erroreRitentabile(m_current->m_errors.last(), m_tipoServer))
                guastaTransazione(true);
        }
        reportLast(routine, QStringLiteral("SQL=") + prepared);
        c.reset();
        return nullptr;
    }
    return c;
}

// Hands each row to riga until the rows end or riga returns false. Stopping early is a success,
// and so is an empty result, for which riga is not called. When a later row fails the answer is
// false, but the rows before it have already been handled, so the caller must be ready to discard
// them.
bool cAdoSqlServer::leggiRighe(const QString& m_sSql, const QVariantList& params,
                               const std::function<bool(const cCursore&)>& riga, const QString& sSource)
{
    CursorePtr c = apriCursore(m_sSql, params, sSource);
    // apriCursore has already reported the error.
    if (!c)
        return false;
    while (c->next())
        if (!riga(*c))
            break;
    return c->ok();
}

cCursore::~cCursore()
{
    chiudi();
}

// Ends the read and gives back what the cursor holds. Each member is emptied after its use, so a
// second call, such as the destructor's after next() reached the end, finds nothing to do. The
// order matters: statement and query go before the connection, which rilasciaCursore may close.
void cCursore::chiudi()
{
    if (m_stmt) {
        // The statement is null when the connection was closed while the cursor was open; the
        // holder is then just let go.
        if (m_stmt->st) {
            // The reset ends the read and the lock it holds on the file outside a transaction. It
            // keeps the bound values, hence the separate clearing.
            sqlite3_reset(m_stmt->st);
            sqlite3_clear_bindings(m_stmt->st);
        }
        m_stmt->inUso = false;
        m_stmt.reset();
    }
    // Qt requires the queries of a connection to be destroyed before removeDatabase, which the
    // release below may reach.
    if (m_query) {
        m_query->finish();
        m_query.reset();
    }
    m_phys.reset();
    if (m_conn && m_db)
        m_db->rilasciaCursore(m_conn);
    m_conn.reset();
    // With these two set, next() returns false and the value methods answer null, empty or zero
    // without touching the statement or query just dropped.
    m_fine = true;
    m_riga = false;
}

// Moves to the next row. At the end of the rows or on an error it closes the cursor itself, so the
// connection is free without waiting for the destructor; m_ok tells the two cases apart. A cursor
// opened on blank text has neither statement nor query and ends here at once, without error.
bool cCursore::next()
{
    if (m_fine)
        return false;
    QSqlError err;
    bool fallito = false;
    if (m_stmt) {
        if (!m_stmt->st) {
            // The connection was closed under the cursor.
            err = QSqlError(QStringLiteral("Unable to fetch row"), QStringLiteral("Connessione chiusa durante la lettura."),
                            QSqlError::ConnectionError);
            fallito = true;
        } else {
            const int rc = sqlite3_step(m_stmt->st);
            // The names as the first step gives them: a statement prepared
            // before a change of the table is prepared again by the step.
            if (!m_avviato && (rc == SQLITE_ROW || rc == SQLITE_DONE))
                m_nomi = nomiSqlite(m_stmt->st);
            m_avviato = true;
            if (rc == SQLITE_ROW) {
                m_riga = true;
                return true;
            }
            if (rc != SQLITE_DONE) {
                // Built now, while m_phys is still set; chiudi() drops it.
                err = erroreSqlite(m_phys->sqlite, "Unable to fetch row", rc, QSqlError::ConnectionError);
                fallito = true;
            }
        }
    } else if (m_query) {
        if (m_query->next()) {
            m_riga = true;
            return true;
        }
        // QSqlQuery::next() returns false both at the end and on failure; only a valid error marks
        // the second.
        if (m_query->lastError().isValid()) {
            err = m_query->lastError();
            fallito = true;
        }
    }
    if (fallito && m_db) {
        m_ok = false;
        // Reported on the cursor's connection, through the error path.
        ConnessionePtr salvata = m_db->m_current;
        // The caller may have made another connection current between two rows. Inside a
        // transaction m_conn is empty and the current one is used as it is.
        if (m_conn)
            m_db->m_current = m_conn;
        m_db->recordError(err);
        m_db->reportLast(QStringLiteral("cCursore.next -> ") + m_source, QStringLiteral("SQL=") + m_sql);
        // Put back so that the caller's following statements go on with the connection they had.
        m_db->m_current = salvata;
    }
    // Comes after the report, which needs the cursor's connection entry still open.
    chiudi();
    return false;
}

// Position of a column by name, ignoring case: the first one when names repeat, -1 when there is
// none. The value methods accept -1 and answer as for a null. The first step may refresh the
// names.
int cCursore::indice(const QString& nome) const
{
    for (int i = 0; i < m_nomi.size(); ++i)
        if (m_nomi[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {
// Shared guard of the value methods: there must be a current row and i must lie from 0 to
// colonne() - 1. A true m_riga also implies that either m_stmt or m_query is set, which the
// callers rely on.
bool colonnaValida(const cCursore& c, int i, bool riga) { return riga && i >= 0 && i < c.colonne(); }

// The parts of "YYYY-MM-DD[ HH:MM:SS]", read from the stored bytes without a
// format parser; false when the text has another shape.
struct PartiData {
    // y, mo and d have no value until partiIso succeeds; the time stays at midnight when the text
    // holds the day alone.
    int y, mo, d, h = 0, mi = 0, se = 0;
};
bool partiIso(const char* s, int n, PartiData* p)
{
    // Reads k digits starting at da. Signs and blanks are refused, which a general number parser
    // could let through.
    auto cifre = [&](int da, int k, int* v) {
        int r = 0;
        for (int j = da; j < da + k; ++j) {
            const char ch = s[j];
            if (ch < '0' || ch > '9')
                return false;
            r = r * 10 + (ch - '0');
        }
        *v = r;
        return true;
    };
    // The length is tested first, so the fixed positions can be read. "2024-03-05" has 10
    // characters and dashes at 4 and 7, and gives 2024, 3 and 5. Ranges are not checked here:
    // "2024-13-05" passes, and the callers test the date.
    if ((n != 10 && n != 19) || s[4] != '-' || s[7] != '-' || !cifre(0, 4, &p->y) || !cifre(5, 2, &p->mo)
        || !cifre(8, 2, &p->d))
        return false;
    if (n == 19
        && (s[10] != ' ' || s[13] != ':' || s[16] != ':' || !cifre(11, 2, &p->h) || !cifre(14, 2, &p->mi)
            || !cifre(17, 2, &p->se)))
        return false;
    return true;
}

QDateTime dataIso(sqlite3_stmt* st, int i)
{
    // The text is asked for before its length: sqlite3_column_bytes then counts the bytes of that
    // UTF-8 text.
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    const int n = sqlite3_column_bytes(st, i);
    PartiData p;
    if (partiIso(t, n, &p)) {
        const QDateTime dt(QDate(p.y, p.mo, p.d), QTime(p.h, p.mi, p.se));
        // A text of the right shape that is no real date, such as month 13, goes on to the general
        // conversion below.
        if (dt.isValid())
            return dt;
    }
    return variantToDateTime(QString::fromUtf8(t, n));
}

// A money value kept as a REAL: the double nearest to a value of at most
// four decimals below 10^11 prints (at the 15 digits the library prints)
// as exactly that value, so it is taken straight, without the library
// writing its text; any other double is read from that text as before.
bool denaroDaReale(double d, Currency* c)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too.
    if (!(std::fabs(d) < 1e11))
        return false;
    // Rounds to the scaled integer and checks that it leads back to the same double. With a scale
    // of 10000, 12.34 gives 123400, which divided is 12.34 again and is taken; 0.12346 gives 1235,
    // that is 0.1235, and is refused.
    const qint64 r = std::llround(d * double(Currency::kScale));
    if (double(r) / double(Currency::kScale) != d)
        return false;
    *c = Currency::fromRaw(r);
    return true;
}
}

bool cCursore::isNull(int i) const
{
    // Without a current row, or with an unknown column, the value counts as null.
    if (!colonnaValida(*this, i, m_riga))
        return true;
    if (m_stmt)
        return !m_stmt->st || sqlite3_column_type(m_stmt->st, i) == SQLITE_NULL;
    return m_query->isNull(i);
}

QVariant cCursore::valore(int i) const
{
    if (!colonnaValida(*this, i, m_riga))
        return {};
    if (m_stmt)
        return m_stmt->st ? valoreSqlite(m_stmt->st, i) : QVariant();
    QVariant v = m_query->value(i);
    // A flagged column that arrived as text becomes a double again; text that is not a number
    // stays as it is.
    if (m_numerico.value(i) && v.typeId() == QMetaType::QString && !v.isNull()) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (ok)
            v = d;
    }
    return v;
}

QString cCursore::testo(int i) const
{
    // Stored text is taken directly from the statement, without building a QVariant for each
    // value.
    if (m_stmt && m_riga && m_stmt->st && i >= 0 && i < colonne()
        && sqlite3_column_type(m_stmt->st, i) == SQLITE_TEXT)
        return testoSqlite(m_stmt->st, i);
    const QVariant v = valore(i);
    if (v.isNull())
        return {};
    // Fifteen significant digits hide the binary remainder: the double sum of 0.1 and 0.2 is
    // written 0.3.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Gives a value's bytes without copying them on the embedded kind, with genere telling their form:
// 't' text, 'i' integer, 'r' real, 'b' blob. The array points into the statement's memory or into
// m_grezzo, so it must be used or copied before the cursor moves or closes. A null gives an empty
// array with 't'.
QByteArray cCursore::valoreGrezzo(int i, char* genere) const
{
    *genere = 't';
    if (!colonnaValida(*this, i, m_riga))
        return {};
    if (m_stmt) {
        if (!m_stmt->st)
            return {};
        sqlite3_stmt* st = m_stmt->st;
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            // A number's own bytes: its text would be printed for every
            // value read (most of the cost of reading a stored document
            // for its fingerprint).
            if (sqlite3_column_type(st, i) == SQLITE_INTEGER) {
                *genere = 'i';
                // m_grezzo is shared by all columns: reading another number overwrites the bytes
                // returned for the previous one.
                m_grezzo = sqlite3_column_int64(st, i);
            } else {
                *genere = 'r';
                const double d = sqlite3_column_double(st, i);
                // Copies the bit pattern; an assignment would convert the value and lose its
                // decimals.
                std::memcpy(&m_grezzo, &d, sizeof d);
            }
            return QByteArray::fromRawData(reinterpret_cast<const char*>(&m_grezzo), sizeof m_grezzo);
        }
        case SQLITE_BLOB: {
            *genere = 'b';
            const char* b = static_cast<const char*>(sqlite3_column_blob(st, i));
            return b ? QByteArray::fromRawData(b, sqlite3_column_bytes(st, i)) : QByteArray();
        }
        default: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            return t ? QByteArray::fromRawData(t, sqlite3_column_bytes(st, i)) : QByteArray();
        }
        }
    }
    // The other drivers deliver every value as UTF-8 text, so numbers also keep the kind 't' here.
    const QVariant v = valore(i);
    return v.isNull() ? QByteArray() : v.toString().toUtf8();
}

// A null or unreadable value gives 0, so a caller that must tell them from a real zero asks
// isNull() or reads the text.
qint64 cCursore::intero(int i) const
{
    if (m_stmt && m_riga && m_stmt->st && i >= 0 && i < colonne()
        && sqlite3_column_type(m_stmt->st, i) == SQLITE_INTEGER)
        return sqlite3_column_int64(m_stmt->st, i);
    const QVariant v = valore(i);
    if (v.isNull())
        return 0;
    // Halves are rounded away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    bool ok = false;
    qint64 r = v.toLongLong(&ok);
    // A decimal text such as "12.00" is no integer for Qt; it is read as a double and rounded to
    // 12.
    if (!ok) {
        const double d = v.toString().toDouble(&ok);
        r = ok ? qint64(std::llround(d)) : 0;
    }
    return r;
}

double cCursore::numero(int i) const
{
    const QVariant v = valore(i);
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

Currency cCursore::denaro(int i) const
{
    if (!colonnaValida(*this, i, m_riga))
        return {};
    if (m_stmt) {
        sqlite3_stmt* st = m_stmt->st;
        if (!st)
            return {};
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL: return {};
        case SQLITE_INTEGER: {
            const qint64 v = sqlite3_column_int64(st, i);
            // The limit is checked before multiplying, since a signed overflow is undefined. With
            // a scale of 10000 the largest whole amount is 922337203685477; beyond it the result
            // is an empty Currency.
            if (v <= INT64_MAX / Currency::kScale && v >= -(INT64_MAX / Currency::kScale))
                return Currency::fromRaw(v * Currency::kScale);
            return {};
        }
        case SQLITE_FLOAT: {
            Currency c;
            if (denaroDaReale(sqlite3_column_double(st, i), &c))
                return c;
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            return Currency::fromString(QString::fromLatin1(t, sqlite3_column_bytes(st, i)));
        }
        default: {
            // A real is read from the decimal text the library writes of it.
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            return Currency::fromString(QString::fromLatin1(t, sqlite3_column_bytes(st, i)));
        }
        }
    }
    // The server's decimal text (the query reads at high precision).
    const QVariant v = m_query->value(i);
    if (v.isNull())
        return {};
    // The value comes straight from the query and not from valore(), which would turn the text of
    // a flagged column into a double before the amount is read.
    if (v.typeId() == QMetaType::QString)
        return Currency::fromString(v.toString());
    return Currency::fromVariant(v);
}

QDateTime cCursore::dataOra(int i) const
{
    if (m_stmt && m_riga && m_stmt->st && i >= 0 && i < colonne()
        && sqlite3_column_type(m_stmt->st, i) == SQLITE_TEXT)
        return dataIso(m_stmt->st, i);
    // Dates not stored as text, and those of the other drivers, take the general conversion.
    return variantToDateTime(valore(i));
}

QDate cCursore::data(int i) const
{
    // The day alone needs no local time: building the QDateTime would look
    // the time zone up for every row.
    if (m_stmt && m_riga && m_stmt->st && i >= 0 && i < colonne()
        && sqlite3_column_type(m_stmt->st, i) == SQLITE_TEXT) {
        PartiData p;
        // The time is checked although only the day is returned, so that a text with an impossible
        // hour, such as 25, is left to dataOra() and both methods judge it alike.
        if (partiIso(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt->st, i)),
                     sqlite3_column_bytes(m_stmt->st, i), &p)
            && p.h < 24 && p.mi < 60 && p.se < 60) {
            const QDate d(p.y, p.mo, p.d);
            if (d.isValid())
                return d;
        }
    }
    return dataOra(i).date();
}
