#pragma once
// What the database benchmarks share beside the turns and figures of
// cBanco.h: a statement run and reported when it fails, the shop of the
// till-sale benchmarks, and the run on SQLite and, when the test script's
// MariaDB is given (QUARNELO_TEST_MYSQL), on MariaDB.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"
#include "cBanco.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSqlDriver>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>

namespace banco {

// Runs sql on the access object; a failing statement is printed.
inline bool esegui(const QString& sql)
{
    const bool ok = ado().executeSQL(sql, QStringLiteral("bench"));
    ado().disconnect();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(sql));
    return ok;
}

// Runs the statements in order; stops at the first that fails.
inline bool eseguiTutte(const QStringList& s)
{
    for (const QString& q : s)
        if (!banco::esegui(q))
            return false;
    return true;
}

// Products 901 .. 900 + iProdotti ("BP901" ...), keeping stock, with a
// million pieces each, in one layer of warehouse 901.
inline QStringList prodottiConScorta(int iProdotti)
{
    QStringList s;
    for (int p = 1; p <= iProdotti; ++p) {
        s << QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, SETGIACENZA, GIACENZA) VALUES (%1, "
                            "'BP%1', 'Prodotto %1', 1, 1000000)")
                 .arg(900 + p);
        s << QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (%1, 901, 4, "
                            "1000000)")
                 .arg(900 + p);
    }
    return s;
}

// Products 101 .. 100 + iProdotti ("P1" ...) by the prepared statement q
// (inside the caller's transaction).
inline void inserisciProdotti(QSqlQuery& q, int iProdotti)
{
    q.prepare(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE) VALUES (?, ?, ?)"));
    for (int p = 1; p <= iProdotti; ++p) {
        q.bindValue(0, 100 + p);
        q.bindValue(1, QStringLiteral("P%1").arg(p));
        q.bindValue(2, QStringLiteral("Prodotto %1").arg(p));
        q.exec();
    }
}

// A floor of a list: the bare statement stepped forward, each of its first
// iColonne values read. The rows read, or -1 when it failed.
inline int leggiNudo(QSqlDatabase db, const QString& sql, const QVariantList& valori, int iColonne)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (int i = 0; i < valori.size(); ++i)
        q.bindValue(i, valori.at(i));
    if (!q.exec())
        return -1;
    int n = 0;
    while (q.next()) {
        for (int i = 0; i < iColonne; ++i)
            (void)q.value(i);
        ++n;
    }
    return n;
}

// What a floor writing by hand needs: statements prepared on the routine's
// own connection, run with their values (a failure printed), and its
// transaction (BEGIN IMMEDIATE on SQLite, as the access object takes it).
struct cPavimentoSql {
    QSqlDatabase db;
    bool mysql = false;
    QSqlQuery q(const QString& sql)
    {
        QSqlQuery x(db);
        x.setForwardOnly(true);
        if (!x.prepare(sql))
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(x.lastError().text()));
        return x;
    }
    static bool run(QSqlQuery& x, const QVariantList& v)
    {
        for (int i = 0; i < v.size(); ++i)
            x.bindValue(i, v[i]);
        if (x.exec())
            return true;
        std::fprintf(stderr, "%s: %s\n", qPrintable(x.lastQuery()), qPrintable(x.lastError().text()));
        return false;
    }
    // The first value of the first row; null when there is none.
    static QVariant leggi(QSqlQuery& x, const QVariantList& v)
    {
        QVariant r;
        if (run(x, v) && x.next())
            r = x.value(0);
        x.finish();
        return r;
    }
    // Every value of every row; the rows read, or -1 when it failed.
    static int leggiTutte(QSqlQuery& x, const QVariantList& v)
    {
        if (!run(x, v))
            return -1;
        int n = 0;
        const int c = x.record().count();
        while (x.next()) {
            for (int i = 0; i < c; ++i)
                (void)x.value(i);
            ++n;
        }
        x.finish();
        return n;
    }
    static QVariant ultimoId(QSqlQuery& x) { return x.lastInsertId(); }
    bool inizia() { return mysql ? db.transaction() : QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE")); }
    bool finisci() { return mysql ? db.commit() : QSqlQuery(db).exec(QStringLiteral("COMMIT")); }
};

// The same floor's statements on the sqlite3 C API, on the handle of the
// routine's own connection (the library the Qt driver loads, with the
// program's functions registered on it): each statement prepared once for
// the whole run and then only reset and bound again, values bound and read
// by the library's own calls. What Qt SQL and the access object add to a
// save shows against this floor.
struct cPavimentoC {
    sqlite3* h = nullptr;
    static constexpr bool mysql = false;
    struct Istruzione {
        sqlite3_stmt* st = nullptr;
    };

    explicit cPavimentoC(const QSqlDatabase& db)
    {
        const QVariant v = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
        if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
            h = *static_cast<sqlite3* const*>(v.constData());
    }
    ~cPavimentoC()
    {
        for (sqlite3_stmt* st : std::as_const(m_preparate))
            sqlite3_finalize(st);
    }
    cPavimentoC(const cPavimentoC&) = delete;
    cPavimentoC& operator=(const cPavimentoC&) = delete;
    bool attivo() const { return h != nullptr; }

    // The statement of the text, prepared on its first use.
    Istruzione q(const QString& sql)
    {
        sqlite3_stmt*& st = m_preparate[sql];
        if (!st) {
            const QByteArray t = sql.toUtf8();
            if (sqlite3_prepare_v3(h, t.constData(), int(t.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
                std::fprintf(stderr, "%s: %s\n", t.constData(), sqlite3_errmsg(h));
        }
        return {st};
    }
    // Binds the values (a text as the UTF-16 it is held in, without a copy)
    // and runs the statement to its first row or its end.
    static int passo(Istruzione& x, const QVariantList& v)
    {
        if (!x.st)
            return SQLITE_ERROR;
        sqlite3_reset(x.st);
        for (int i = 0; i < v.size(); ++i) {
            const QVariant& a = v[i];
            const int p = i + 1;
            switch (a.isNull() ? QMetaType::UnknownType : a.typeId()) {
            case QMetaType::UnknownType: sqlite3_bind_null(x.st, p); break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Bool: sqlite3_bind_int64(x.st, p, a.toLongLong()); break;
            case QMetaType::Double: sqlite3_bind_double(x.st, p, a.toDouble()); break;
            case QMetaType::QString: {
                const QString* s = static_cast<const QString*>(a.constData());
                sqlite3_bind_text16(x.st, p, s->utf16(), int(s->size() * 2), SQLITE_STATIC);
                break;
            }
            default: {
                const QByteArray t = a.toString().toUtf8();
                sqlite3_bind_text(x.st, p, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        const int rc = sqlite3_step(x.st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            std::fprintf(stderr, "%s: %s\n", sqlite3_sql(x.st), sqlite3_errmsg(sqlite3_db_handle(x.st)));
        return rc;
    }
    static QVariant colonna(sqlite3_stmt* st, int c)
    {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, c)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, c));
        case SQLITE_NULL: return QVariant();
        default:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                              sqlite3_column_bytes(st, c)));
        }
    }
    static bool run(Istruzione& x, const QVariantList& v)
    {
        int rc = passo(x, v);
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(x.st);
        sqlite3_reset(x.st);
        return rc == SQLITE_DONE;
    }
    // The first value of the first row; null when there is none.
    static QVariant leggi(Istruzione& x, const QVariantList& v)
    {
        const QVariant r = passo(x, v) == SQLITE_ROW ? colonna(x.st, 0) : QVariant();
        sqlite3_reset(x.st);
        return r;
    }
    // Every value of every row; the rows read, or -1 when it failed.
    static int leggiTutte(Istruzione& x, const QVariantList& v)
    {
        int rc = passo(x, v);
        int n = 0;
        const int c = x.st ? sqlite3_column_count(x.st) : 0;
        for (; rc == SQLITE_ROW; rc = sqlite3_step(x.st), ++n)
            for (int i = 0; i < c; ++i)
                (void)colonna(x.st, i);
        sqlite3_reset(x.st);
        return rc == SQLITE_DONE ? n : -1;
    }
    QVariant ultimoId(Istruzione&) const { return QVariant(qint64(sqlite3_last_insert_rowid(h))); }
    bool inizia()
    {
        Istruzione i = q(QStringLiteral("BEGIN IMMEDIATE"));
        return run(i, {});
    }
    bool finisci()
    {
        Istruzione i = q(QStringLiteral("COMMIT"));
        return run(i, {});
    }

private:
    QHash<QString, sqlite3_stmt*> m_preparate;
};

// The shop of the till-sale benchmarks: warehouse 901, the counter-sale
// type 901 "VB" (prices with VAT, a causal posting to customers, revenue
// and VAT and writing the due dates), VAT 22 %, payment 901 at 30 days,
// the counter-sale customer 901 and Rossi 902, and the products; the
// till's settings point at them.
inline bool preparaVenditeBanco(int iProdotti)
{
    QStringList s{
        QStringLiteral("INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (901, 'BMAG1', 'Sede')"),
        QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (901, 'Banco')"),
        QStringLiteral("INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (901, 'BCLI', 'Clienti')"),
        QStringLiteral("INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (902, 'BRIC', 'Ricavi')"),
        QStringLiteral("INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (903, 'BIVA', 'Iva')"),
        QStringLiteral("INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoOrig, "
                       "OPERAZIONE, TAGLIO, GENERAPN, GENERASCAD, FK_ContoDare1, FK_ContoAvere1, FK_ContoAvere2) "
                       "VALUES (901, 'BVEN', 'Vendita', 3, 1, 901, -1, 0, -1, -1, 901, 902, 903)"),
        QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE, NCONTATORE, USAPREZZIIVA) "
                       "VALUES (901, 'VB', 'Vendita al banco', 901, 901, 1)"),
        QStringLiteral("INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (901, 'X22', 'Iva 22%', 22)"),
        QStringLiteral("INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE, ACCONTO, FINEMESE, RIMESSADIRETTA, NRATE) "
                       "VALUES (901, 'B30', '30 giorni', 0, 0, 0, 1)"),
        QStringLiteral("INSERT INTO DettagliPagamenti (FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (901, 30, 100)"),
        QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, FK_PAGAMENTO) VALUES (901, 'C', 901, 'Banco', 901)"),
        QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, FK_PAGAMENTO) VALUES (902, 'C', 902, 'Rossi', 901)"),
    };
    if (!eseguiTutte(s + prodottiConScorta(iProdotti)))
        return false;
    gClientePredefinito = 901;
    gTipoDocVb = 901;
    gPagamentoVB = 901;
    gContoClienti = 901;
    client::gIDCassa = 1;
    return true;
}

// misura(tipo, nome) on a fresh SQLite file, then on the test script's
// MariaDB when one is set (a server set but unreachable fails the run);
// the closing lines follow. The process's exit code: 0, or 1 when a run
// failed.
inline int suiDatabase(const char* sFileSqlite, const std::function<bool(const char*, const QByteArray&)>& misura)
{
    int rc = 0;
    {
        cTestEnv env;
        env.useSqlite(QString::fromUtf8(sFileSqlite));
        if (!misura("SQLite", "sqlite"))
            rc = 1;
    }
    bool configurato = false;
    cTestEnv::mySqlServerText(&configurato);
    if (configurato) {
        cTestEnv env;
        QString err;
        if (!env.useMySql(&err)) {
            std::fprintf(stderr, "MariaDB: %s\n", qPrintable(err));
            rc = 1;
        } else if (!misura("MariaDB", "mariadb")) {
            rc = 1;
        }
    } else {
        std::printf("MariaDB: QUARNELO_TEST_MYSQL not set, skipped (run under scripts/test's server)\n");
    }
    stampaRatio();
    return rc;
}

} // namespace banco
