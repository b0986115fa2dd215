#include "bNumerazione.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

#include <limits>
#include <optional>

namespace {

const QString kModulo = QStringLiteral("bQuarneloCommon");

QString origine(const char* routine)
{
    return kModulo + QLatin1Char('.') + QLatin1String(routine);
}

// A number read from the database as a 32-bit integer; Null or a value
// that is no whole number in range is the caller's error (as converting it
// would be).
qint32 interoLetto(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        throw cErrore(94, QStringLiteral("Utilizzo non valido di Null"), kModulo);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok) {
        const double d = v.toDouble(&ok);
        if (!ok || d != double(qint64(d)))
            throw cErrore(13, QStringLiteral("Tipo non corrispondente"), kModulo);
        return interoLetto(QVariant(qint64(d)));
    }
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        throw cErrore(6, QStringLiteral("Overflow"), kModulo);
    return qint32(n);
}

// Creates the counter's row for the year with NUMERO 0 unless it exists,
// without racing another program that does the same: the unique key on
// counter and year decides, and the row stays locked by this transaction.
QString sqlCreaContatore(short tipoServer)
{
    const QString valori = QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO, `NOTE`) "
                                          "VALUES (?, ?, 0, \u00A4n/d\u00A4)");
    switch (tipoServer) {
    case cAdoSqlServer::SqlServer:
        return QStringLiteral("IF NOT EXISTS (SELECT 1 FROM Contatori WITH (UPDLOCK, HOLDLOCK) "
                              "WHERE FK_NUMERATORE = ? AND ANNO = ?) ")
            + valori;
    case cAdoSqlServer::MySql:
        // Run on a connection of its own, committed at once (creaContatore).
        return valori + QStringLiteral(" ON DUPLICATE KEY UPDATE NUMERO = NUMERO");
    default:
        return valori + QStringLiteral(" ON CONFLICT DO NOTHING");
    }
}

// On MariaDB the counter's row for a new year is created and committed on
// a connection of its own before the caller's transaction locks it, so that
// the programs that wait for the number wait on an existing row. Were the
// row created inside the caller's transaction, the programs waiting on it
// would all hold a lock on the gap it leaves when that transaction rolls
// back, and their own inserts into that gap would deadlock one another.
// The row is created with NUMERO 0: a save that rolls back leaves it at 0
// and gives no number away. False when a statement failed (reported).
bool creaContatore(cAdoSqlServer& db, const QVariantList& chiave, const QString& src)
{
    // Existing rows never need the other connection: the caller's own view
    // is enough to know it, and it costs no lock.
    const QString esiste = QStringLiteral("SELECT COUNT(*) FROM Contatori WHERE FK_NUMERATORE = ? AND ANNO = ?");
    const QVariant v = db.getValueBySQL(esiste, chiave, src);
    if (!v.isValid())
        return false;
    if (v.toLongLong() > 0)
        return true;
    // The caller's view may be older than a row another program has
    // committed since: the other connection sees every committed row, and
    // inserts only when there is none (so it never waits on a row that a
    // save holds).
    cAdoSqlServer altra;
    altra.setTipoServer(db.TipoServer());
    const QVariant c = altra.getValueBySQL(esiste, chiave, src);
    if (!c.isValid())
        return false;
    return c.toLongLong() > 0 || altra.executeSQL(sqlCreaContatore(db.TipoServer()), chiave, src);
}

// Locks the year's row of AnniPrimaNota (creating it on first use) until
// the transaction ends. The embedded kind needs none: its write
// transaction holds the database's write lock from its start.
QString sqlBloccaAnno(short tipoServer)
{
    switch (tipoServer) {
    case cAdoSqlServer::SqlServer:
        return QStringLiteral("IF NOT EXISTS (SELECT 1 FROM AnniPrimaNota WITH (UPDLOCK, HOLDLOCK) WHERE ANNO = ?) "
                              "INSERT INTO AnniPrimaNota (ANNO) VALUES (?)");
    case cAdoSqlServer::MySql:
        return QStringLiteral("INSERT INTO AnniPrimaNota (ANNO) VALUES (?) ON DUPLICATE KEY UPDATE ANNO = ANNO");
    default:
        return QString();
    }
}

// The greatest of the values of a one-row query of maxima through the
// access object: nothing when every one is Null. *letto is false when the
// query failed (already reported).
std::optional<qint32> massimo(cAdoSqlServer& db, const QString& sql, const QVariantList& p, const QString& src,
                              bool* letto)
{
    RecordsetPtr rs = db.getNewRecordset(sql, p, src);
    *letto = rs != nullptr;
    QVariantList valori;
    if (rs && !rs->isEOF())
        for (int i = 0; i < rs->fieldCount(); ++i)
            valori << rs->value(i);
    chiudiRecordset(rs);
    db.disconnect();
    std::optional<qint32> m;
    if (!*letto)
        return m;
    for (const QVariant& v : std::as_const(valori))
        if (v.isValid() && !v.isNull()) {
            const qint32 n = interoLetto(v);
            if (!m || n > *m)
                m = n;
        }
    return m;
}

} // namespace

qint32 getNewNumeratoreAnnuale(qint32 lNumeratore, const QString& sAnno)
{
    const QString src = origine("getNewNumeratoreAnnuale");
    qint32 result = 0;
    try {
        cAdoSqlServer& db = ado();
        // A number taken outside a save still advances its counter at
        // once and for everyone.
        std::optional<cTransazione> propria;
        if (!db.inTransaction()) {
            propria.emplace(db, src);
            if (!propria->ok())
                return 0;
        }
        const short tipo = db.TipoServer();
        const QVariantList chiave{lNumeratore, sAnno};
        const QVariantList creazione = tipo == cAdoSqlServer::SqlServer
            ? QVariantList{lNumeratore, sAnno, lNumeratore, sAnno}
            : chiave;
        if (tipo == cAdoSqlServer::MySql ? !creaContatore(db, chiave, src)
                                         : !db.executeSQL(sqlCreaContatore(tipo), creazione, src))
            return 0;
        if (db.executeSQLWithRA(QStringLiteral("UPDATE Contatori SET NUMERO = NUMERO + 1 "
                                               "WHERE FK_NUMERATORE = ? AND ANNO = ?"),
                                chiave, src)
            < 0)
            return 0;
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = ? AND ANNO = ?"), chiave, src);
        if (!rs) {
            db.disconnect();
            return 0;
        }
        // An empty NUMERO stays empty after the increment: no number.
        const QVariant numero = rs->isEOF() ? QVariant() : rs->value(0);
        chiudiRecordset(rs);
        db.disconnect();
        const qint32 nuovo = interoLetto(numero);
        if (propria && !propria->commit())
            return 0;
        result = nuovo;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getNewNumeratoreAnnuale"));
        return 0;
    }
    return result;
}

qint32 getNewProgressivoPrimaNota(const QDate& dData)
{
    const QString src = origine("getNewProgressivoPrimaNota");
    qint32 result = -1;
    try {
        if (!dData.isValid())
            throw cErrore(13, QStringLiteral("Tipo non corrispondente"), kModulo);
        cAdoSqlServer& db = ado();
        const short tipo = db.TipoServer();
        const int anno = dData.year();
        const bool inSalvataggio = db.inTransaction();
        if (inSalvataggio) {
            const QString blocco = sqlBloccaAnno(tipo);
            if (!blocco.isEmpty()) {
                const QVariantList p = tipo == cAdoSqlServer::SqlServer ? QVariantList{anno, anno} : QVariantList{anno};
                if (!db.executeSQL(blocco, p, src))
                    return -1;
            }
        }
        // The year's greatest number from the index on (ANNO, Progressivo):
        // one step down the index however many entries the year holds
        // (every entry is written with the year of its Data). A range of
        // Data would visit every entry of the year, and a till that rings
        // its 300 sales a day would pay, by December, the walk of some
        // 100,000 entries at every save. Entries still without a year (an
        // earlier program's, written after the structure update gave the
        // others theirs) are taken by their Data, through the same index:
        // they are few.
        const QString sql =
            QStringLiteral("SELECT (SELECT MAX(Progressivo) FROM PrimaNota WHERE ANNO = ?) AS ULTIMO, "
                           "(SELECT MAX(Progressivo) FROM PrimaNota WHERE ANNO IS NULL AND Data >= ")
            + db.getSQLDate(QDate(anno, 1, 1)) + QStringLiteral(" AND Data < ") + db.getSQLDate(QDate(anno + 1, 1, 1))
            + QStringLiteral(") AS SENZAANNO");
        const QVariantList parametri{anno};
        bool letto = false;
        std::optional<qint32> ultimo = massimo(db, sql, parametri, src, &letto);
        if (!letto)
            return -1;
        if (inSalvataggio && tipo == cAdoSqlServer::MySql) {
            // A MariaDB transaction reads from the snapshot of its first
            // read, which may be older than the entries other programs
            // committed before this one locked the year: those are read on
            // a connection of its own, which sees every committed entry.
            // (A locking read would lock the gaps of the index it walks,
            // where the entries of two years meet, and two programs numbering
            // in two years would deadlock.) This connection's own entries,
            // not committed yet, come from the first read.
            cAdoSqlServer altra;
            altra.setTipoServer(tipo);
            const std::optional<qint32> confermato = massimo(altra, sql, parametri, src, &letto);
            if (!letto)
                return -1;
            if (confermato && (!ultimo || *confermato > *ultimo))
                ultimo = confermato;
        }
        result = ultimo ? *ultimo + 1 : 1;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getNewProgressivoPrimaNota"));
        return -1;
    }
    return result;
}

qint32 getProgPrimaNotaByID(qint32 lRid)
{
    const QString src = origine("getProgPrimaNotaByID");
    qint32 result = -1;
    try {
        cAdoSqlServer& db = ado();
        RecordsetPtr rs =
            db.getNewRecordset(QStringLiteral("SELECT Progressivo FROM PrimaNota WHERE RID = ?"), {lRid}, src);
        if (!rs || rs->isEOF()) {
            chiudiRecordset(rs);
            db.disconnect();
            return 0;
        }
        const QVariant progressivo = rs->value(0);
        chiudiRecordset(rs);
        db.disconnect();
        result = interoLetto(progressivo);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getProgPrimaNotaByID"));
    }
    return result;
}
