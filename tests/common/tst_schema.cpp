// The schema on real databases. A new company database of each kind must be
// what the description says (tables, references with their delete rules,
// indexes, seed rows), pass the engine's own checks, refuse what the
// windows rely on it refusing, keep codes comparing without regard to case,
// and answer the look-ups made on every sale and every document through an
// index. The listing in docs/ must be the one the description gives.

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/cSchema.h"
#include "common/cSqliteFunzioni.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_schema");

// Makes a quoted SQL literal, so a text such as "L'Ape s.r.l." can be placed in a statement on
// either engine.
QString T(const QString& s) { return cAdoSqlServer::quoteText(s); }
// Makes a date literal in the engine's form. Most callers leave kind at -1; valoriUnici_data
// passes it, because it builds its statements for both engines before a database of either kind is
// opened.
QString D(int y, int m, int d, int kind = -1) { return ado().getSQLDate(QDate(y, m, d), short(kind)); }

// All rows of a query; *ok tells a failed query from an empty result.
QList<QVariantList> righe(const QString& sql, bool* ok = nullptr, const QVariantList& p = {})
{
    // The rows are copied out, so the caller keeps plain values and has no recordset to release. A
    // failed query returns an empty list just like a query without rows, so a test that hopes for
    // no rows must also look at *ok.
    QList<QVariantList> out;
    RecordsetPtr rs = ado().getNewRecordset(sql, p, kSrc);
    if (ok)
        *ok = bool(rs);
    if (rs) {
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            QVariantList r;
            for (int i = 0; i < rs->fieldCount(); ++i)
                r << rs->value(i);
            out << r;
        }
    }
    ado().disconnect();
    return out;
}

QVariant valore(const QString& sql, const QVariantList& p = {}) { return ado().getValueBySQL(sql, p, kSrc); }
// A Null answer converts to 0, as QVariant::toInt() does.
int conta(const QString& sql) { return valore(sql).toInt(); }
// Runs the insert and returns the RID of the new row. The table's name goes along with the
// statement; callers take a result above 0 as success.
int inserisci(const QString& sql, const QString& table, const QVariantList& p = {})
{
    return ado().getIDByInsert(sql, p, kSrc, QStringLiteral("RID"), table);
}

// The root of the source tree, taken as two levels above the test data folder: /src/tests/data
// gives /src. It means nothing without the variable, so listingAggiornato checks that first.
QString sorgente()
{
    return QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../.."));
}

// Gives the word the engines report for a delete rule, so that the description can be compared
// with them as text. SQLite reports "NO ACTION" for a reference without a delete clause, so a
// restricting reference has to say RESTRICT in its definition to match.
QString deleteRule(schema::OnDelete d)
{
    switch (d) {
    case schema::OnDelete::Cascade: return QStringLiteral("CASCADE");
    case schema::OnDelete::SetNull: return QStringLiteral("SET NULL");
    default: return QStringLiteral("RESTRICT");
    }
}

// The usual two rows, one for each engine. The column must be called kind, because APRI and
// APRI_CONDIVISO fetch it by that name: 1 takes the SQLite branch and 2 the MariaDB one.
void perOgniTipo()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("sqlite") << 1;
    QTest::newRow("mariadb") << 2;
}

// What a few documents, a journal entry and some products need around them.
struct Dati {
    // Keys handed out by popola(), for use in later statements. They are 0 until it runs and
    // belong to the database it filled last.
    int numeratore = 0, contoClienti = 0, contoRicavi = 0, causale = 0, tipo = 0, magazzino = 0, marca = 0;
    int cliente = 0, fornitore = 0, prodotto = 0, documento = 0, documento2 = 0, documento3 = 0, primaNota = 0;
};

} // namespace

// Opens a new database of the row's kind: the SQLite file, or a database on
// the private MariaDB server (the row is skipped when none was given).
#define APRI(env)                                                                                        \
    QFETCH(int, kind);                                                                                   \
    if (kind == 2)                                                                                       \
        QUARNELO_REQUIRE_MYSQL(env);                                                                     \
    else                                                                                                 \
        (env).useSqlite()

// Opens (once per test function and kind) the shared database with the
// fixture; later rows of the same kind reuse it.
#define APRI_CONDIVISO()                                                                                 \
    QFETCH(int, kind);                                                                                   \
    do {                                                                                                 \
        const QString chiave_ = QLatin1String(QTest::currentTestFunction()) + u':' + QString::number(kind); \
        if (m_chiaveCondiviso != chiave_) {                                                              \
            m_condiviso.reset();                                                                         \
            m_chiaveCondiviso.clear();                                                                   \
            m_condiviso = std::make_unique<cTestEnv>();                                                  \
            if (kind == 2)                                                                               \
                QUARNELO_REQUIRE_MYSQL(*m_condiviso);                                                    \
            else                                                                                         \
                m_condiviso->useSqlite();                                                                \
            popola();                                                                                    \
            if (QTest::currentTestFailed())                                                              \
                return;                                                                                  \
            m_chiaveCondiviso = chiave_;                                                                 \
        }                                                                                                \
    } while (0)

// The tests work in two ways. Those that change much of the database take a new one for each row
// through APRI, and call popola() when they need the fixture; ricercheConIndice and valoriUnici
// share one through APRI_CONDIVISO. Both leave the fixture's keys in m_d.
class tst_schema : public QObject
{
    Q_OBJECT

    Dati m_d;
    // A database with the fixture shared by the rows of one test function
    // and kind, for rows that only read it or each touch tables of their own
    // (a new MariaDB database costs seconds).
    std::unique_ptr<cTestEnv> m_condiviso;
    // Function and kind the shared database was made for, such as "valoriUnici:2". It is set only
    // once popola() has passed, so an empty text means that no shared database is ready and the
    // next row must make one.
    QString m_chiaveCondiviso;

    // The fixture: written through the access object like the windows do,
    // so that it passes the same rules.
    void popola()
    {
        // Keys of an earlier database must not survive into this one, where the same numbers may
        // name other rows or none.
        m_d = Dati();
        // The key is written out as 1, and the Contatori rows of valoriUnici_data name this
        // counter by that number.
        m_d.numeratore = inserisci(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (1, %1)").arg(T(QStringLiteral("Fatture"))),
                                   QStringLiteral("Numeratori"));
        // A failed check returns from popola() alone, not from the test that called it. That is
        // why callers look at QTest::currentTestFailed() straight afterwards.
        QCOMPARE(m_d.numeratore, 1);
        m_d.contoClienti = inserisci(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES (%1, %2)")
                                         .arg(T(QStringLiteral("01001001")), T(QStringLiteral("CLIENTI"))),
                                     QStringLiteral("PianoConti"));
        m_d.contoRicavi = inserisci(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES (%1, %2)")
                                        .arg(T(QStringLiteral("05001001")), T(QStringLiteral("RICAVI"))),
                                    QStringLiteral("PianoConti"));
        m_d.magazzino = inserisci(QStringLiteral("INSERT INTO Magazzini (CODICE, DESCRIZIONE) VALUES (%1, %2)")
                                      .arg(T(QStringLiteral("MAG1")), T(QStringLiteral("Sede"))),
                                  QStringLiteral("Magazzini"));
        // References are enforced while the fixture is written, so the order counts: the two
        // accounts and the warehouse must exist before the causal that names them.
        m_d.causale = inserisci(QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE, FK_ContoDare1, FK_ContoAvere1, "
                                               "GeneraScad, GeneraPN, Operazione, Origine, FK_MagazzinoOrig, Destinazione) "
                                               "VALUES (%1, %2, ?, ?, -1, -1, -1, 3, ?, 1)")
                                    .arg(T(QStringLiteral("VEN")), T(QStringLiteral("Vendita"))),
                                QStringLiteral("Causali"), {m_d.contoClienti, m_d.contoRicavi, m_d.magazzino});
        // Names the causal and the counter, so it comes after both. riferimenti later relies on
        // these links to have the deletes of Causali and Numeratori refused.
        m_d.tipo = inserisci(QStringLiteral("INSERT INTO TipoDocumenti (CODICE, DESCRIZIONE, FK_CAUSALE, NCONTATORE, "
                                            "MOSTRAVB, DESCSTAMPA, REPORT) VALUES (%1, %2, ?, ?, 1, %3, %4)")
                                 .arg(T(QStringLiteral("FT")), T(QStringLiteral("Fattura")),
                                      T(QStringLiteral("FATTURA")), T(QStringLiteral("Documento.rpt"))),
                             QStringLiteral("TipoDocumenti"), {m_d.causale, m_d.numeratore});
        m_d.marca = inserisci(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (%1, %2)")
                                  .arg(T(QStringLiteral("M1")), T(QStringLiteral("Marca uno"))),
                              QStringLiteral("Marche"));
        // One template for customer and supplier: the number is bound and the texts are put in as
        // literals. The three texts go to one arg() call, which fills the places in a single pass,
        // so a percent sign inside a value is not taken for another place.
        const QString parte = QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE, CODICEEXTRA) "
                                             "VALUES (?, %1, %2, %3)");
        // Number 7 and card TESSERA7 are what ricercheConIndice looks up, and the apostrophe in
        // the name is read back by letturaDocumentoEPrimaNota.
        m_d.cliente = inserisci(parte.arg(T(QStringLiteral("C")), T(QStringLiteral("L'Ape s.r.l.")), T(QStringLiteral("TESSERA7"))),
                                QStringLiteral("Anagrafiche"), {7});
        m_d.fornitore = inserisci(parte.arg(T(QStringLiteral("F")), T(QStringLiteral("Fornitore")), T(QStringLiteral("F8"))),
                                  QStringLiteral("Anagrafiche"), {8});
        QVERIFY(m_d.causale > 0 && m_d.tipo > 0 && m_d.cliente > 0 && m_d.fornitore > 0);

        // Enough products for MariaDB's optimiser to prefer an index.
        {
            // The 60 inserts are committed together, and the braces end the transaction object
            // before the statements that follow.
            cTransazione t(ado(), kSrc);
            QVERIFY(t.ok());
            for (int i = 1; i <= 60; ++i) {
                // The codes are padded with zeros to a fixed width: for i = 7 they are P0007,
                // 8000000000007 and X0007, the ones ricercheConIndice searches for.
                const int id = inserisci(QStringLiteral("INSERT INTO Prodotti (CODICE, BARCODE, EXTRACODICE, DESCRIZIONE, "
                                                        "FK_MARCA, LISTINO1, SETGIACENZA) VALUES (%1, %2, %3, %4, ?, 10, 1)")
                                             .arg(T(QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'))),
                                                  T(QStringLiteral("80000000%1").arg(i, 5, 10, QLatin1Char('0'))),
                                                  T(QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0'))),
                                                  T(QStringLiteral("Prodotto %1").arg(i))),
                                         QStringLiteral("Prodotti"), {m_d.marca});
                QVERIFY(id > 0);
                // Keeps the key of P0001. It is 2, not 1, because a new database already holds the
                // descriptive product; ricercheConIndice checks this number.
                if (i == 1)
                    m_d.prodotto = id;
            }
            QVERIFY(t.commit());
        }
        // The one stock layer of the fixture, at 2.5 in the first warehouse. It lets the layer
        // look-up find a row, and it alone would be enough to keep the product from being deleted.
        QVERIFY(esegui(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (?, ?, 2.5, 10)"),
                       {m_d.prodotto, m_d.magazzino}));

        // The date and the document code are put in as literals; number, type, origin and other
        // party are bound. The amounts are the same for each document: 100 plus 22 gives 122.
        const QString doc = QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, "
                                           "FK_CONTROPARTITA, CODPARTITA, TOTIMPONIBILE, TOTIMPOSTA, TOTDOCUMENTO) "
                                           "VALUES (?, 2013, %1, ?, ?, ?, %2, 100, 22, 122)");
        // The three documents share type and year, so they need different numbers: type, year and
        // number together are unique. documento carries the journal entry; the other two stand
        // before and after it in DocGenerati.
        m_d.documento = inserisci(doc.arg(D(2013, 3, 5), T(QStringLiteral("FT0012/2013"))), QStringLiteral("Movimenti"),
                                  {12, m_d.tipo, m_d.magazzino, m_d.cliente});
        m_d.documento2 = inserisci(doc.arg(D(2013, 3, 6), T(QStringLiteral("FT0013/2013"))), QStringLiteral("Movimenti"),
                                   {13, m_d.tipo, m_d.magazzino, m_d.cliente});
        m_d.documento3 = inserisci(doc.arg(D(2013, 3, 7), T(QStringLiteral("FT0014/2013"))), QStringLiteral("Movimenti"),
                                   {14, m_d.tipo, m_d.magazzino, m_d.cliente});
        QVERIFY(m_d.documento > 0 && m_d.documento2 > 0 && m_d.documento3 > 0);

        // Lines of two sales (sub-numbers 1 and 2) of each document, and
        // more documents around them, as a working database has.
        {
            cTransazione t(ado(), kSrc);
            QVERIFY(t.ok());
            // Three named documents plus thirty numbered 100 to 129, with 20 lines each, make 660
            // lines. One document's lines are then a small part of the table, and reading them
            // through an index pays.
            QList<int> documenti = {m_d.documento, m_d.documento2, m_d.documento3};
            for (int n = 100; n < 130; ++n)
                documenti << inserisci(doc.arg(D(2013, 4, 1), T(QStringLiteral("FT%1/2013").arg(n))), QStringLiteral("Movimenti"),
                                       {n, m_d.tipo, m_d.magazzino, m_d.cliente});
            // This doc is a document's key and hides the statement template of the same name,
            // which is not needed inside the loop.
            for (int doc : documenti) {
                QVERIFY(doc > 0);
                // Positions 1 to 10 belong to sale 1 and positions 11 to 20 to sale 2.
                // letturaDocumentoEPrimaNota counts on that when it expects ten lines starting at
                // position 11.
                for (int i = 1; i <= 20; ++i)
                    QVERIFY(esegui(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, CodProdotto, "
                                                  "DescProdotto, Quantita, Prezzo, PrezzoNetto, TotPrezzoNetto, FK_IVA, "
                                                  "ValoreIva, Pos, Taglio, EXTRAPROG) VALUES (?, ?, %1, %2, 1, 5, 5, 5, 1, 22, ?, 2.5, ?)")
                                       .arg(T(QStringLiteral("P0001")), T(QStringLiteral("Prodotto 1"))),
                                   {doc, m_d.prodotto, i, i <= 10 ? 1 : 2}));
            }
            QVERIFY(t.commit());
        }

        // The one date literal fills both places marked %1, so entry date and value date are
        // equal. The entry names the first document in RifMovimento; the document's own link back
        // is written further down, once the entry has a key.
        m_d.primaNota = inserisci(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, DataValuta, FK_Causale, "
                                                 "FK_Anagrafe, Descrizione, Importo, RifMovimento) "
                                                 "VALUES (1, %1, %1, ?, ?, %2, 122, ?)")
                                      .arg(D(2013, 3, 5), T(QStringLiteral("FT N.0012 DEL 05/03/2013"))),
                                  QStringLiteral("PrimaNota"), {m_d.causale, m_d.cliente, m_d.documento});
        QVERIFY(m_d.primaNota > 0);
        // A line names one side only; the other keeps its default.
        QVERIFY(esegui(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare) VALUES (?, ?, 122)"),
                       {m_d.primaNota, m_d.contoClienti}));
        // With the next line this balances the debit of 122: 100 and 22 on the revenue account.
        // The three lines are inserted one after the other, and tests that order them by RID
        // expect debit, 100, 22.
        QVERIFY(esegui(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Avere) VALUES (?, ?, 100)"),
                       {m_d.primaNota, m_d.contoRicavi}));
        QVERIFY(esegui(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Avere) VALUES (?, ?, 22)"),
                       {m_d.primaNota, m_d.contoRicavi}));
        // Two due dates, 4 April and 4 May 2013, of 61 each: together the 122 of the entry.
        for (int m = 4; m <= 5; ++m)
            QVERIFY(esegui(QStringLiteral("INSERT INTO Scadenze (FK_PrimaNota, DATA, IMPORTO) VALUES (?, %1, 61)").arg(D(2013, m, 4)),
                           {m_d.primaNota}));
        // Document and entry name each other, so one of the two links has to wait until both rows
        // exist.
        QVERIFY(esegui(QStringLiteral("UPDATE Movimenti SET FK_PRIMANOTA = ? WHERE RID = ?"), {m_d.primaNota, m_d.documento}));

        // The first document was generated from the second and went into the third.
        QVERIFY(esegui(QStringLiteral("INSERT INTO DocGenerati (FK_MOVORIGINE, FK_MOVDESTINAZIONE) VALUES (?, ?)"),
                       {m_d.documento2, m_d.documento}));
        // The first document is now once a destination and once an origin. riferimenti deletes it
        // and checks that the two links behave differently.
        QVERIFY(esegui(QStringLiteral("INSERT INTO DocGenerati (FK_MOVORIGINE, FK_MOVDESTINAZIONE) VALUES (?, ?)"),
                       {m_d.documento, m_d.documento3}));
    }

    // The tables, references, unique flags and indexes the engine reports.
    QSet<QString> tabelleDelMotore(int kind)
    {
        // Names starting with sqlite_ are SQLite's own tables and are left out. On MariaDB,
        // DATABASE() limits the list to the database in use, since information_schema covers the
        // whole server.
        const QString sql = kind == 1
            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")
            : QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()");
        QSet<QString> out;
        // Lower case on both sides of the comparison, because MariaDB may store table names in
        // lower case, depending on how the server is set up.
        for (const QVariantList& r : righe(sql))
            out << r.value(0).toString().toLower();
        return out;
    }

    // Writes each reference as "table.column>table.column rule" in lower case, for instance
    // "movimenti.fk_primanota>primanota.rid set null". nuovoDatabaseComeDescritto builds the same
    // text from the description, so the two sets can be compared directly.
    QSet<QString> riferimentiDelMotore(int kind)
    {
        QSet<QString> out;
        if (kind == 1) {
            for (const schema::Table& t : schema::principale().tables())
                for (const QVariantList& r : righe(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(t.name())))
                    out << QStringLiteral("%1.%2>%3.%4 %5")
                               .arg(t.name(), r.value(3).toString(), r.value(2).toString(), r.value(4).toString(),
                                    r.value(6).toString())
                               .toLower();
        } else {
            // The columns of a reference and its delete rule sit in two views, joined by schema,
            // constraint name and table. Primary and unique keys appear in the first view too;
            // they have no referenced table, and the last condition drops them.
            const QList<QVariantList> rr = righe(QStringLiteral(
                "SELECT k.TABLE_NAME, k.COLUMN_NAME, k.REFERENCED_TABLE_NAME, k.REFERENCED_COLUMN_NAME, r.DELETE_RULE "
                "FROM information_schema.KEY_COLUMN_USAGE k INNER JOIN information_schema.REFERENTIAL_CONSTRAINTS r "
                "ON r.CONSTRAINT_SCHEMA = k.CONSTRAINT_SCHEMA AND r.CONSTRAINT_NAME = k.CONSTRAINT_NAME "
                "AND r.TABLE_NAME = k.TABLE_NAME "
                "WHERE k.TABLE_SCHEMA = DATABASE() AND k.REFERENCED_TABLE_NAME IS NOT NULL"));
            for (const QVariantList& r : rr)
                out << QStringLiteral("%1.%2>%3.%4 %5")
                           .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                r.value(3).toString(), r.value(4).toString())
                           .toLower();
        }
        return out;
    }

    // Writes each index as its name followed by "unique" or "index", so an index that lost its
    // uniqueness fails the comparison just as a missing one does. Column lists are not compared
    // here.
    QSet<QString> indiciDelMotore(int kind)
    {
        QSet<QString> out;
        if (kind == 1) {
            for (const schema::Table& t : schema::principale().tables())
                for (const QVariantList& r : righe(QStringLiteral("PRAGMA index_list(%1)").arg(t.name())))
                    if (!r.value(1).toString().startsWith(QLatin1String("sqlite_")))
                        out << QStringLiteral("%1 %2").arg(r.value(1).toString(), r.value(2).toInt() ? QStringLiteral("unique")
                                                                                                    : QStringLiteral("index"))
                                   .toLower();
        } else {
            // STATISTICS has one row for each column of an index, and DISTINCT brings an index
            // over several columns back to one. The primary key is called PRIMARY on MariaDB and
            // is no described index.
            const QList<QVariantList> rr = righe(QStringLiteral(
                "SELECT DISTINCT INDEX_NAME, NON_UNIQUE FROM information_schema.STATISTICS "
                "WHERE TABLE_SCHEMA = DATABASE() AND INDEX_NAME <> 'PRIMARY'"));
            // The flag here is NON_UNIQUE, the reverse of SQLite's: 1 means an ordinary index, so
            // the two words change places.
            for (const QVariantList& r : rr)
                out << QStringLiteral("%1 %2").arg(r.value(0).toString(), r.value(1).toInt() ? QStringLiteral("index")
                                                                                           : QStringLiteral("unique"))
                           .toLower();
        }
        return out;
    }

    // True when the engine plans the query as a search through an index
    // (SQLite: a SEARCH step "USING [COVERING] INDEX" and no full scan;
    // MariaDB: every table step has a key and none reads the whole table).
    bool usaIndice(int kind, const QString& sql, QString* piano)
    {
        bool ok = false;
        // The engine is asked for its plan and does not run the query. The answer comes back as
        // ordinary rows, in a form of its own for each engine.
        const QList<QVariantList> rr = righe((kind == 1 ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + sql, &ok);
        QStringList passi;
        bool indice = false, scansione = false;
        for (const QVariantList& r : rr) {
            if (kind == 1) {
                // The rows are id, parent, an unused field and the text of the step, so the text
                // is field 3.
                const QString detail = r.value(3).toString();
                passi << detail;
                // A search by row key reads "USING INTEGER PRIMARY KEY", which has no "INDEX" in
                // it and does not count. The look-ups tested are by code or number, not by RID.
                if (detail.startsWith(QLatin1String("SEARCH")) && detail.contains(QLatin1String("USING"))
                    && detail.contains(QLatin1String("INDEX")))
                    indice = true;
                // One scanned table is enough to fail the query, even if another step uses an
                // index. Other steps, such as a temporary tree for ORDER BY, set neither flag.
                if (detail.startsWith(QLatin1String("SCAN")))
                    scansione = true;
            } else {
                // id, select_type, table, type, possible_keys, key, key_len, ref, rows, Extra
                const QString type = r.value(3).toString();
                const QString key = r.value(5).toString();
                passi << QStringLiteral("%1 %2 key=%3").arg(r.value(2).toString(), type, key);
                if (!key.isEmpty())
                    indice = true;
                // Type "index" sounds right but means that the whole index is read from end to
                // end, so it counts as a scan like "ALL". A Null key turns into empty text and
                // counts as a scan too.
                if (type == QLatin1String("ALL") || type == QLatin1String("index") || key.isEmpty())
                    scansione = true;
            }
        }
        // The steps in one line, so that a failing test can show the plan the engine chose.
        if (piano)
            *piano = passi.join(QStringLiteral(" | "));
        return ok && indice && !scansione;
    }

private Q_SLOTS:
    // Qt Test calls this before each data row, not just before each function. The shared database
    // is dropped when the function changes and kept between rows of the same one. The colon in the
    // prefix stops a function whose name begins with another's from matching it.
    void init()
    {
        if (!m_chiaveCondiviso.startsWith(QLatin1String(QTest::currentTestFunction()) + u':')) {
            m_condiviso.reset();
            m_chiaveCondiviso.clear();
        }
    }
    // No init() follows the last test, so a shared database still open is released here.
    void cleanupTestCase() { m_condiviso.reset(); }

    void nuovoDatabaseComeDescritto_data() { perOgniTipo(); }
    void nuovoDatabaseComeDescritto()
    {
        cTestEnv env;
        APRI(env);
        const schema::Schema& s = schema::principale();

        if (kind == 1) {
            bool ok = false;
            // A sound file gives the single row "ok"; otherwise there is one row for each problem,
            // which is why the count is checked as well as the text.
            const QList<QVariantList> integrity = righe(QStringLiteral("PRAGMA integrity_check"), &ok);
            QVERIFY(ok);
            QCOMPARE(integrity.size(), 1);
            QCOMPARE(integrity.first().value(0).toString(), QStringLiteral("ok"));
            // Lists rows whose reference points nowhere, which SQLite can hold when they were
            // written with enforcement off. No rows is the good answer, so ok has to rule out a
            // failed query.
            const QList<QVariantList> fk = righe(QStringLiteral("PRAGMA foreign_key_check"), &ok);
            QVERIFY(ok);
            QVERIFY2(fk.isEmpty(), "a seed row names a missing row");
            // The access object turns the engine's checks on for every connection.
            QCOMPARE(valore(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
        } else {
            // InnoDB: a table of another engine would silently ignore its references.
            QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                          "AND ENGINE <> 'InnoDB'")),
                     0);
        }

        // What the description promises, written in the same text forms as the three functions
        // that ask the engine. Comparing sets makes a missing item and an unexpected one fail
        // alike, whatever the order.
        QSet<QString> attese;
        QSet<QString> riferimenti;
        QSet<QString> indici;
        for (const schema::Table& t : s.tables()) {
            attese << t.name().toLower();
            // An empty refTable marks a column without a reference.
            for (const schema::Column& c : t.columns())
                if (!c.refTable.isEmpty())
                    riferimenti << QStringLiteral("%1.%2>%3.%4 %5")
                                       .arg(t.name(), c.name, c.refTable, c.refColumn, deleteRule(c.onDelete))
                                       .toLower();
            for (const schema::Index& i : t.indexes())
                indici << QStringLiteral("%1 %2").arg(i.name, i.unique ? QStringLiteral("unique") : QStringLiteral("index")).toLower();
        }
        // Compared first for a reason: on SQLite the references and indexes are read table by
        // table from the description, so a table the description does not know can only show up
        // here.
        QCOMPARE(tabelleDelMotore(kind), attese);
        QCOMPARE(riferimentiDelMotore(kind), riferimenti);
        // MariaDB adds no index of its own: every reference column already has one.
        QCOMPARE(indiciDelMotore(kind), indici);

        // Every table has a primary key: row-based replication and a Galera
        // cluster (REQUIRED_PRIMARY_KEY) refuse or crawl on a table without.
        const QString senzaChiave = kind == 1
            ? QStringLiteral("SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' "
                             "AND NOT EXISTS (SELECT 1 FROM pragma_table_info(m.name) p WHERE p.pk > 0)")
            : QStringLiteral("SELECT t.TABLE_NAME FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA = DATABASE() "
                             "AND NOT EXISTS (SELECT 1 FROM information_schema.TABLE_CONSTRAINTS c "
                             "WHERE c.TABLE_SCHEMA = t.TABLE_SCHEMA AND c.TABLE_NAME = t.TABLE_NAME "
                             "AND c.CONSTRAINT_TYPE = 'PRIMARY KEY')");
        // An empty list is the wanted result, so letto must show that the query ran.
        bool letto = false;
        QStringList tabelleSenzaChiave;
        for (const QVariantList& r : righe(senzaChiave, &letto))
            tabelleSenzaChiave << r.value(0).toString();
        QVERIFY(letto);
        QVERIFY2(tabelleSenzaChiave.isEmpty(), qPrintable(tabelleSenzaChiave.join(QStringLiteral(", "))));
        // The same rule asked of the description itself, apart from what the engine made of it.
        for (const schema::Table& t : s.tables())
            QVERIFY2(t.hasKey(), qPrintable(t.name()));

        // Seed rows: each table holds exactly its seeds.
        for (const schema::Table& t : s.tables())
            QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name())), int(t.seeds().size()));
        // Creating the database and reading its catalogue must not have shown the user anything.
        QVERIFY(env.msg().calls().isEmpty());
    }

    // The rows a new company needs because the programs rely on them.
    void righeIniziali_data() { perOgniTipo(); }
    // Works on a database with its seeds alone, without popola(), so the keys and values found are
    // those a new company starts with.
    void righeIniziali()
    {
        cTestEnv env;
        APRI(env);
        // Protected rows with key 1 (their editors refuse to delete them).
        for (const char* t : {"CategorieMerceologiche", "Iva", "Venditori", "CategorieSconti", "ScontiImmediati"})
            QVERIFY2(conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RID = 1").arg(QLatin1String(t))) == 1, t);
        QCOMPARE(valore(QStringLiteral("SELECT VALORE FROM Iva WHERE RID = 1")).toDouble(), 22.0);
        // The salesman's card code follows the generated pattern.
        QCOMPARE(valore(QStringLiteral("SELECT CODICEEXTRA FROM Venditori WHERE RID = 1")).toString(), QStringLiteral("%001"));

        // The report lists, in key order.
        QStringList sellOut;
        // Ordered by key, because the order of the reports is part of what is checked: the
        // extended one comes before the summary.
        for (const QVariantList& r : righe(QStringLiteral("SELECT Report FROM FunzionalitaReport WHERE Funzionalita = 4 ORDER BY RID")))
            sellOut << r.value(0).toString();
        QCOMPARE(sellOut, QStringList({QStringLiteral("SellOutEsteso.rpt"), QStringLiteral("SellOutSintetico.rpt")}));
        // Functions 1 to 5 need at least one report each, or there would be nothing to print for
        // them.
        for (int f = 1; f <= 5; ++f)
            QVERIFY(conta(QStringLiteral("SELECT COUNT(*) FROM FunzionalitaReport WHERE Funzionalita = %1").arg(f)) >= 1);

        // The descriptive product of reference lines, found by code.
        QVERIFY(valore(QStringLiteral("SELECT RID FROM Prodotti WHERE CODICE = %1").arg(T(QStringLiteral("/D")))).toInt() > 0);
        QCOMPARE(valore(QStringLiteral("SELECT VALORE FROM Opzioni WHERE NOME = %1").arg(T(QStringLiteral("DistintaBase")))).toString(),
                 QStringLiteral("#"));
        QCOMPARE(valore(QStringLiteral("SELECT VALORE FROM Opzioni WHERE NOME = %1").arg(T(QStringLiteral("RigaLibera")))).toString(),
                 QStringLiteral("/"));
        // The working year is the year of creation: a new company's first
        // counters are not created for year 0.
        QCOMPARE(valore(QStringLiteral("SELECT VALORE FROM Opzioni WHERE NOME = %1").arg(T(QStringLiteral("AnnoCorrente")))).toString(),
                 QString::number(QDate::currentDate().year()));
        // Passes the seeded options through the real loader, so the two globals checked next come
        // from this database.
        caricaOpzioni();
        QCOMPARE(gAnnoCorrente, QString::number(QDate::currentDate().year()));
        // Prices of a new company carry cents.
        QCOMPARE(gDecimaliDopo, qint16(2));
        // The privacy text is seeded as RTF with place names such as @NOMINATIVO in it. The loop
        // checks that none of the eight is missing, and the last check that the text still opens
        // as an RTF document.
        const QString informativa = valore(QStringLiteral("SELECT INFORMATIVA FROM Informativa")).toString();
        for (const char* p : {"@NOMINATIVO", "@INDIRIZZO", "@CIVICO", "@CAP", "@CITTA", "@PROV", "@PI", "@DATA"})
            QVERIFY2(informativa.contains(QLatin1String(p)), p);
        QVERIFY(informativa.startsWith(QLatin1String("{\\rtf1")));

        // Keys handed out after the seeded ones do not collide with them.
        const int iva = inserisci(QStringLiteral("INSERT INTO Iva (CODICE, DESCRIZIONE, VALORE) VALUES (%1, %2, 10)")
                                      .arg(T(QStringLiteral("10")), T(QStringLiteral("IVA 10%"))),
                                  QStringLiteral("Iva"));
        // Key 1 is the seeded rate, so the first rate a user adds gets 2. A counter that had not
        // followed the seeds would try 1 again and be refused.
        QCOMPARE(iva, 2);
        const int report = inserisci(QStringLiteral("INSERT INTO FunzionalitaReport (Funzionalita, Report) VALUES (1, %1)")
                                         .arg(T(QStringLiteral("Altro.rpt"))),
                                     QStringLiteral("FunzionalitaReport"));
        // The seeded report rows take the keys up to 7, so the next one is 8.
        QCOMPARE(report, 8);
        QVERIFY(env.msg().calls().isEmpty());
    }

    // The counters editor chooses the key of a new counter and takes it back
    // from the insert: the key must be the one it wrote.
    void chiaveDelNumeratoreSceltaDalEditor_data() { perOgniTipo(); }
    void chiaveDelNumeratoreSceltaDalEditor()
    {
        cTestEnv env;
        APRI(env);
        // The key is given in the statement, not generated, and the access object must still
        // return it. A method that knows only keys the engine made up itself would not answer 7.
        QCOMPARE(inserisci(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (7, %1)").arg(T(QStringLiteral("Fatture"))),
                           QStringLiteral("Numeratori")),
                 7);
        // A second insert with another key shows that the answer follows the statement and is not
        // left over from the one before.
        QCOMPARE(inserisci(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (8, %1)").arg(T(QStringLiteral("DDT"))),
                           QStringLiteral("Numeratori")),
                 8);
        // A description differing only in letter case is another counter.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Numeratori WHERE DESCRIZIONE = %1").arg(T(QStringLiteral("fatture")))), 0);
    }

    void codiciSenzaMaiuscole_data() { perOgniTipo(); }
    void codiciSenzaMaiuscole()
    {
        cTestEnv env;
        APRI(env);
        // A lower-case search finds the seeded category with key 1.
        QCOMPARE(valore(QStringLiteral("SELECT RID FROM CategorieMerceologiche WHERE CODICE = %1").arg(T(QStringLiteral("gen")))).toInt(), 1);
        // Accented capitals too (SQLite's own NOCASE folds only A-Z).
        QVERIFY(esegui(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (%1, %2)")
                           .arg(T(QStringLiteral("ÈCO")), T(QStringLiteral("Eco")))));
        // Equality and LIKE are compared by different means inside SQLite, so both are tried:
        // "èco" must equal "ÈCO", and the pattern "èC%" must match it as well.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Marche WHERE CODICE = %1").arg(T(QStringLiteral("èco")))), 1);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Marche WHERE CODICE LIKE %1").arg(T(QStringLiteral("èC%")))), 1);
        // Accents are not ignored: an accented code is another code, and a
        // search for accented letters does not find the plain ones.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Marche WHERE CODICE = %1").arg(T(QStringLiteral("ECO")))), 0);
        // Six plain letters that match "àèéìòù" one for one. If accents were ignored, the two
        // searches that follow would find this row; they must give 0.
        QVERIFY(esegui(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (%1, %2)")
                           .arg(T(QStringLiteral("AEEIOU")), T(QStringLiteral("Senza accenti")))));
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Marche WHERE CODICE = %1").arg(T(QStringLiteral("àèéìòù")))), 0);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Marche WHERE CODICE LIKE %1").arg(T(QStringLiteral("àè%")))), 0);
        // The row can be found, in lower case and without accents, so the zeros above come from
        // the accents and not from a missing row.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Marche WHERE CODICE = %1").arg(T(QStringLiteral("aeeiou")))), 1);
        QVERIFY(env.msg().calls().isEmpty());
    }

    // A journal line names one side; the other is 0, so that balances
    // (sum of debits minus sum of credits) never turn Null.
    void righeDiPrimaNota_data() { perOgniTipo(); }
    void righeDiPrimaNota()
    {
        cTestEnv env;
        APRI(env);
        popola();
        // popola() gives no result of its own. Without this check a half-written fixture would
        // lead to further failures that hide the first one.
        if (QTest::currentTestFailed())
            return;
        bool ok = false;
        // Ordered by key, the rows are the debit of 122 and then the credits of 100 and 22. Each
        // insert named one of the two amounts, so the other shows the column's default.
        const QList<QVariantList> rr = righe(QStringLiteral("SELECT Dare, Avere FROM PrimaNotaDettagli ORDER BY RID"), &ok);
        QVERIFY(ok);
        QCOMPARE(rr.size(), 3);
        QCOMPARE(rr[0].value(1).toDouble(), 0.0);
        QCOMPARE(rr[1].value(0).toDouble(), 0.0);
        // A Null would also convert to 0.0 and pass the line above, so it is ruled out separately.
        QVERIFY(!rr[1].value(0).isNull());
        // 122 less 100 and 22. A line whose debit and credit were subtracted with a Null in one of
        // them would give Null, not its amount.
        QCOMPARE(valore(QStringLiteral("SELECT SUM(Dare) - SUM(Avere) FROM PrimaNotaDettagli")).toDouble(), 0.0);

        // An explicit Null amount is refused (write 0 for an empty box).
        env.msg().clear();
        // The default fills a column that is left out, not one that is given as NULL, so the
        // database itself has to refuse the row.
        QVERIFY(!esegui(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, 5, NULL)"),
                        {m_d.primaNota, m_d.contoRicavi}));
        // Still the three lines of the fixture: the refused insert left nothing behind.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaDettagli")), 3);
    }

    // The multi-table reads of a document header and of a journal entry.
    void letturaDocumentoEPrimaNota_data() { perOgniTipo(); }
    void letturaDocumentoEPrimaNota()
    {
        cTestEnv env;
        APRI(env);
        popola();
        if (QTest::currentTestFailed())
            return;

        // The document type is joined with INNER because a document must have one; the other
        // party, the warehouse and the journal entry may be missing, and LEFT JOIN keeps the
        // document in that case. The aliases tell apart columns that have the same name in several
        // tables.
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT M.PROGRESSIVO, M.ANNO, M.DATA, M.TOTDOCUMENTO, TD.CODICE AS CODTIPO, TD.DESCSTAMPA, "
                           "A.NUMERO, A.DENOMINAZIONE, MO.CODICE AS CODORIGINE, PN.Progressivo AS NUMPN "
                           "FROM (((Movimenti M INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID) "
                           "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID) "
                           "LEFT JOIN Magazzini MO ON M.FK_ORIGINE = MO.RID) "
                           "LEFT JOIN PrimaNota PN ON M.FK_PRIMANOTA = PN.RID "
                           "WHERE M.RID = ?"),
            {m_d.documento}, kSrc);
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(rs->integer(QStringLiteral("PROGRESSIVO")), 12);
        QCOMPARE(rs->integer(QStringLiteral("ANNO")), 2013);
        QCOMPARE(rs->date(QStringLiteral("DATA")), QDate(2013, 3, 5));
        // Money is compared by its raw whole number, in ten-thousandths: 122 is 1220000. That
        // avoids any rounding in the comparison.
        QCOMPARE(rs->money(QStringLiteral("TOTDOCUMENTO")).raw(), Currency::fromRaw(1220000).raw());
        QCOMPARE(rs->text(QStringLiteral("CODTIPO")), QStringLiteral("FT"));
        QCOMPARE(rs->text(QStringLiteral("DESCSTAMPA")), QStringLiteral("FATTURA"));
        QCOMPARE(rs->integer(QStringLiteral("NUMERO")), 7);
        QCOMPARE(rs->text(QStringLiteral("DENOMINAZIONE")), QStringLiteral("L'Ape s.r.l."));
        QCOMPARE(rs->text(QStringLiteral("CODORIGINE")), QStringLiteral("MAG1"));
        QCOMPARE(rs->integer(QStringLiteral("NUMPN")), 1);
        // The recordset goes first, then the connection it was reading from.
        rs.reset();
        ado().disconnect();

        // A document's lines, sale by sale, in position order.
        const QList<QVariantList> linee = righe(QStringLiteral("SELECT EXTRAPROG, Pos FROM DettagliMovimento WHERE FK_Movimento = %1 "
                                                               "AND EXTRAPROG = 2 ORDER BY EXTRAPROG, Pos")
                                                    .arg(m_d.documento));
        // Sale 2 of the fixture holds positions 11 to 20: ten lines, the first at position 11.
        QCOMPARE(linee.size(), 10);
        QCOMPARE(linee.first().value(1).toInt(), 11);

        // The journal: entry, lines, accounts.
        bool ok = false;
        // Fields by position: 0 the entry's number, 1 the account code, 2 the debit, 3 the credit.
        // The order by line key makes pn[0] the customers' debit and pn[2] the last credit, of 22.
        const QList<QVariantList> pn = righe(
            QStringLiteral("SELECT PN.Progressivo, PC.CODICE, D.Dare, D.Avere "
                           "FROM (PrimaNota PN INNER JOIN PrimaNotaDettagli D ON D.FK_PrimaNota = PN.RID) "
                           "INNER JOIN PianoConti PC ON D.FK_Conto = PC.RID "
                           "WHERE PN.RID = %1 ORDER BY D.RID")
                .arg(m_d.primaNota),
            &ok);
        QVERIFY(ok);
        QCOMPARE(pn.size(), 3);
        QCOMPARE(pn[0].value(1).toString(), QStringLiteral("01001001"));
        QCOMPARE(pn[0].value(2).toDouble(), 122.0);
        QCOMPARE(pn[2].value(3).toDouble(), 22.0);
        // The customer's balance on the customers' account.
        QCOMPARE(valore(QStringLiteral("SELECT SUM(D.Dare) - SUM(D.Avere) FROM (PrimaNota PN INNER JOIN PrimaNotaDettagli D "
                                       "ON PN.RID = D.FK_PrimaNota) INNER JOIN PianoConti PC ON PC.RID = D.FK_Conto "
                                       "WHERE PC.RID = ? AND PN.FK_Anagrafe = ?"),
                        {m_d.contoClienti, m_d.cliente})
                     .toDouble(),
                 122.0);
        // The due dates of a document, through its journal entry.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM (Movimenti M INNER JOIN PrimaNota PN ON M.FK_PRIMANOTA = PN.RID) "
                                      "INNER JOIN Scadenze S ON S.FK_PrimaNota = PN.RID WHERE M.RID = %1")
                           .arg(m_d.documento)),
                 2);
        QVERIFY(env.msg().calls().isEmpty());
    }

    // Qt Test runs this before the test function, so the fixture does not exist yet and its keys
    // cannot be read from m_d. The statements carry them as fixed numbers, which ricercheConIndice
    // checks once the database is there.
    void ricercheConIndice_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sql");
        // Each entry is a name and one statement, written so that both engines accept it. The
        // values are ones the fixture or the seeds contain, because the test also wants a row
        // back.
        const QList<QPair<QString, QString>> ricerche = {
            {QStringLiteral("prodotto per codice"),
             QStringLiteral("SELECT RID, DESCRIZIONE FROM Prodotti WHERE CODICE = %1").arg(T(QStringLiteral("P0007")))},
            {QStringLiteral("prodotto per codice in minuscolo"),
             QStringLiteral("SELECT RID FROM Prodotti WHERE CODICE = %1").arg(T(QStringLiteral("p0007")))},
            {QStringLiteral("prodotto per codice a barre"),
             QStringLiteral("SELECT RID, DESCRIZIONE FROM Prodotti WHERE BARCODE = %1").arg(T(QStringLiteral("8000000000007")))},
            {QStringLiteral("prodotto per codice extra"),
             QStringLiteral("SELECT RID, DESCRIZIONE FROM Prodotti WHERE EXTRACODICE = %1").arg(T(QStringLiteral("X0007")))},
            {QStringLiteral("righe di un documento"),
             QStringLiteral("SELECT RID, CodProdotto, Quantita FROM DettagliMovimento WHERE FK_Movimento = 2 ORDER BY EXTRAPROG, Pos")},
            {QStringLiteral("righe di una vendita"),
             QStringLiteral("SELECT RID, CodProdotto FROM DettagliMovimento WHERE FK_Movimento = 2 AND EXTRAPROG = 2 ORDER BY Pos")},
            {QStringLiteral("documento per tipo, anno e numero"),
             QStringLiteral("SELECT RID FROM Movimenti WHERE FK_TIPODOCUMENTO = 1 AND ANNO = 2013 AND PROGRESSIVO = 13")},
            {QStringLiteral("cliente per numero"), QStringLiteral("SELECT RID FROM Anagrafiche WHERE NUMERO = 7")},
            {QStringLiteral("cliente per tessera"),
             QStringLiteral("SELECT RID FROM Anagrafiche WHERE CODICEEXTRA = %1").arg(T(QStringLiteral("TESSERA7")))},
            {QStringLiteral("venditore per tessera"),
             QStringLiteral("SELECT RID FROM Venditori WHERE CODICEEXTRA = %1").arg(T(QStringLiteral("%001")))},
            {QStringLiteral("strato di magazzino"),
             QStringLiteral("SELECT QUANTITA FROM DettagliProdotto WHERE FK_PRODOTTO = 2 AND FK_MAGAZZINO = 1 AND TAGLIO = 2.5")},
        };
        // The rows of one kind follow each other, so the shared database is made once for each
        // kind. Mixing the two would change the key at each row and build a new database and
        // fixture every time.
        for (int kind : {1, 2})
            for (const auto& r : ricerche)
                QTest::newRow(qPrintable((kind == 1 ? QStringLiteral("sqlite: ") : QStringLiteral("mariadb: ")) + r.first))
                    << kind << r.second;
    }
    void ricercheConIndice()
    {
        QFETCH(QString, sql);
        // Fetches kind, and fills the shared database if this is the first row of its kind. If the
        // fixture fails, it returns from the test at this point.
        APRI_CONDIVISO();
        // The literals above name the fixture's keys: the second product,
        // the first warehouse and type, the second document.
        QCOMPARE(m_d.prodotto, 2);
        // If a change to the seeds or to popola() moves the keys, the test stops here instead of
        // explaining the plan of a query that finds nothing.
        QCOMPARE(m_d.documento2, 2);
        // Refreshes MariaDB's statistics after the bulk inserts, so that the optimiser decides on
        // the real number of rows. The statement answers with rows, so it goes through righe().
        if (kind == 2) {
            bool ok = false;
            righe(QStringLiteral("ANALYZE TABLE Prodotti, DettagliMovimento, Movimenti, Anagrafiche, Venditori, DettagliProdotto"), &ok);
            QVERIFY(ok);
        }
        // The look-up must find something. For a key that matches no row, MariaDB can answer at
        // planning time and report a plan without table or key, which would say nothing about the
        // index.
        QVERIFY(!righe(sql).isEmpty());
        QString piano;
        // The plan is the failure text, so a lost index can be seen without running the query by
        // hand.
        QVERIFY2(usaIndice(kind, sql, &piano), qPrintable(piano));
    }

    // What the windows rely on the database to refuse, and what follows a
    // delete by itself.
    void riferimenti_data() { perOgniTipo(); }
    void riferimenti()
    {
        cTestEnv env;
        APRI(env);
        popola();
        if (QTest::currentTestFailed())
            return;
        // True when the statement fails, shows exactly one message and the message speaks of
        // integrity. A failure for another reason, such as a misspelt column, therefore does not
        // pass as a refusal. Messages are cleared first so that the count belongs to this
        // statement.
        auto rifiutato = [&](const QString& sql, const QVariantList& p) {
            env.msg().clear();
            const bool r = esegui(sql, p);
            return !r && env.msg().count(cScriptedCall::Message) == 1
                && env.msg().texts().join(QString()).contains(QStringLiteral("integrità"));
        };

        // The customer card deletes without looking: documents keep it.
        QVERIFY(rifiutato(QStringLiteral("DELETE FROM Anagrafiche WHERE RID = ?"), {m_d.cliente}));
        // The refusal left the customer in place, as the later checks need.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Anagrafiche WHERE RID = %1").arg(m_d.cliente)), 1);
        // So do the small code tables, payment terms, causals, types, accounts.
        QVERIFY(rifiutato(QStringLiteral("DELETE FROM Magazzini WHERE RID = ?"), {m_d.magazzino}));
        // Named by the document type and by the journal entry of the fixture.
        QVERIFY(rifiutato(QStringLiteral("DELETE FROM Causali WHERE RID = ?"), {m_d.causale}));
        QVERIFY(rifiutato(QStringLiteral("DELETE FROM TipoDocumenti WHERE RID = ?"), {m_d.tipo}));
        // Named by the causal and by two of the journal lines.
        QVERIFY(rifiutato(QStringLiteral("DELETE FROM PianoConti WHERE RID = ?"), {m_d.contoRicavi}));
        // The rate with key 1 is the one written on the fixture's document lines.
        QVERIFY(rifiutato(QStringLiteral("DELETE FROM Iva WHERE RID = 1"), {}));
        // A product with stock layers or document lines stays.
        QVERIFY(rifiutato(QStringLiteral("DELETE FROM Prodotti WHERE RID = ?"), {m_d.prodotto}));
        // A document keeps its lines (they carry stock to give back).
        QVERIFY(rifiutato(QStringLiteral("DELETE FROM Movimenti WHERE RID = ?"), {m_d.documento}));

        // A supplier named only by last-load statistics goes, and is forgotten.
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET FK_ULTIMOFORNITORE = ? WHERE RID = ?"), {m_d.fornitore, m_d.prodotto}));
        // The same table as the customer's refused delete, but a reference with another rule: it
        // is set to Null and does not stop the delete.
        QVERIFY(esegui(QStringLiteral("DELETE FROM Anagrafiche WHERE RID = ?"), {m_d.fornitore}));
        QVERIFY(valore(QStringLiteral("SELECT FK_ULTIMOFORNITORE FROM Prodotti WHERE RID = ?"), {m_d.prodotto}).isNull());

        // Deleting a journal entry takes its lines and due dates with it and
        // clears the documents' link.
        QVERIFY(esegui(QStringLiteral("UPDATE Movimenti SET FK_PNPAGAMENTO = ? WHERE RID = ?"), {m_d.primaNota, m_d.documento2}));
        QVERIFY(esegui(QStringLiteral("DELETE FROM PrimaNota WHERE RID = ?"), {m_d.primaNota}));
        // The fixture has a single journal entry, so counting the whole table is enough here and
        // for the due dates.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaDettagli")), 0);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Scadenze")), 0);
        // The documents themselves stay; just their link turns Null. The two checks cover one
        // column each, on two different documents.
        QVERIFY(valore(QStringLiteral("SELECT FK_PRIMANOTA FROM Movimenti WHERE RID = ?"), {m_d.documento}).isNull());
        QVERIFY(valore(QStringLiteral("SELECT FK_PNPAGAMENTO FROM Movimenti WHERE RID = ?"), {m_d.documento2}).isNull());

        // A document whose lines are gone can be deleted: the links that
        // record it as generated go with it, the ones naming it as source stay.
        QVERIFY(esegui(QStringLiteral("DELETE FROM DettagliMovimento WHERE FK_Movimento = ?"), {m_d.documento}));
        QVERIFY(esegui(QStringLiteral("DELETE FROM Movimenti WHERE RID = ?"), {m_d.documento}));
        // The link from the second document to this one named it as destination, and went with it.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM DocGenerati WHERE FK_MOVDESTINAZIONE = %1").arg(m_d.documento)), 0);
        // The link to the third document names the deleted one as origin and is still there,
        // pointing to a row that no longer exists. FK_MOVORIGINE can therefore not be an enforced
        // reference; the foreign key check at the end confirms it on SQLite.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM DocGenerati WHERE FK_MOVORIGINE = %1").arg(m_d.documento)), 1);

        // A counter named by a document type stays, with its yearly rows.
        QVERIFY(esegui(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO) VALUES (?, %1, 5)").arg(T(QStringLiteral("2013"))),
                       {m_d.numeratore}));
        // The document type of the fixture names this counter, which keeps it from going.
        QVERIFY(rifiutato(QStringLiteral("DELETE FROM Numeratori WHERE RID = ?"), {m_d.numeratore}));

        // A line of a missing document, a layer of a missing product: refused.
        env.msg().clear();
        // 999 is far above the keys the fixture hands out, so it names no document here, and no
        // product in the next insert.
        QVERIFY(!esegui(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, CodProdotto) VALUES (999, %1)").arg(T(QStringLiteral("X")))));
        QVERIFY(!esegui(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (999, ?, 1, 1)"),
                        {m_d.magazzino}));
        // The alternatives of a deleted product stay (readers join them away).
        QVERIFY(esegui(QStringLiteral("INSERT INTO ProdottiAlternativi (FK_PRODOTTO1, FK_PRODOTTO2) VALUES (?, 999)"), {m_d.prodotto}));

        // After these deletes and inserts SQLite must find no broken reference. The 999 in
        // ProdottiAlternativi and the orphan in DocGenerati do not show up, because those columns
        // are not declared as references.
        if (kind == 1) {
            bool ok = false;
            QVERIFY(righe(QStringLiteral("PRAGMA foreign_key_check"), &ok).isEmpty());
            QVERIFY(ok);
        }
    }

    // Three statements for each rule: riga must be accepted, doppione breaks the rule against it,
    // and diversa changes just enough to be allowed again. Rows of one kind share a database, so
    // each rule uses tables or values that no other row needs.
    void valoriUnici_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("riga");
        QTest::addColumn<QString>("doppione");
        QTest::addColumn<QString>("diversa");
        const QString contatore = QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO) VALUES (1, %1, 0)");
        // Product 3 has no layer in the fixture, so the first insert meets nothing; the third
        // differs in TAGLIO alone.
        const QString strato = QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) "
                                              "VALUES (3, 1, %1, 4)");
        // The two option names used below must not be among the seeds, or the first insert would
        // already be a duplicate.
        const QString opzione = QStringLiteral("INSERT INTO Opzioni (NOME, VALORE) VALUES (%1, %2)");
        const QString marca = QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (%1, %2)");
        const QString listino = QStringLiteral("INSERT INTO Listini (FK_ANAGRAFE, FK_PRODOTTO, PREZZO) VALUES (%1, 3, 9)");
        // Number 20 in 2014 and 2015 is free, as the fixture's documents are all of 2013. The
        // duplicate has another date, which shows that the date does not take part in the rule.
        const QString numero = QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) VALUES (20, %1, %2, 1)");
        // The brand is put in as text so that it can also be NULL: code A1 of brand 1 and code A1
        // without a brand are two products.
        const QString prodotto = QStringLiteral("INSERT INTO Prodotti (CODICE, FK_MARCA) VALUES (%1, %2)");
        // Kind by kind, like ricercheConIndice_data, so that the shared database is built once for
        // each engine.
        for (int kind : {1, 2}) {
            const QString k = kind == 1 ? QStringLiteral("sqlite: ") : QStringLiteral("mariadb: ");
            // Opens a data row with the kind already in it and returns it by reference, so that
            // the three statements can be streamed after the call. Their order must be that of the
            // columns above.
            auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(k + QLatin1String(name))) << kind; };
            row("un contatore per numeratore e anno")
                << contatore.arg(T(QStringLiteral("2014"))) << contatore.arg(T(QStringLiteral("2014")))
                << contatore.arg(T(QStringLiteral("2015")));
            row("uno strato per prodotto, magazzino e costo")
                << strato.arg(QStringLiteral("1.25")) << strato.arg(QStringLiteral("1.25")) << strato.arg(QStringLiteral("1.5"));
            // The same name in capitals must be refused: the rule ignores letter case.
            row("un'opzione per nome, senza maiuscole")
                << opzione.arg(T(QStringLiteral("PiePagina")), T(QStringLiteral("2013")))
                << opzione.arg(T(QStringLiteral("PIEPAGINA")), T(QStringLiteral("2014")))
                << opzione.arg(T(QStringLiteral("TipoStampaDistinta")), T(QStringLiteral("2")));
            row("un codice per marca, senza maiuscole")
                << marca.arg(T(QStringLiteral("ABC")), T(QStringLiteral("a"))) << marca.arg(T(QStringLiteral("abc")), T(QStringLiteral("b")))
                << marca.arg(T(QStringLiteral("ABD")), T(QStringLiteral("c")));
            // CAFÈ and cafè are one code, so the second is refused; CAFE without the accent is
            // another and goes in. The codes differ from those of the row before, which are
            // already in the same table.
            row("un codice accentato è un altro codice")
                << marca.arg(T(QStringLiteral("CAFÈ")), T(QStringLiteral("a"))) << marca.arg(T(QStringLiteral("cafè")), T(QStringLiteral("b")))
                << marca.arg(T(QStringLiteral("CAFE")), T(QStringLiteral("c")));
            row("un prezzo per cliente e prodotto")
                << listino.arg(QStringLiteral("1")) << listino.arg(QStringLiteral("1")) << listino.arg(QStringLiteral("2"));
            row("un numero per tipo e anno")
                << numero.arg(QStringLiteral("2014"), D(2014, 1, 2, kind))
                << numero.arg(QStringLiteral("2014"), D(2014, 1, 3, kind))
                << numero.arg(QStringLiteral("2015"), D(2015, 1, 2, kind));
            // a1 repeats A1 for the same brand when case is ignored. The third statement keeps the
            // code and drops the brand, and is accepted.
            row("un codice prodotto per marca")
                << prodotto.arg(T(QStringLiteral("A1")), QStringLiteral("1")) << prodotto.arg(T(QStringLiteral("a1")), QStringLiteral("1"))
                << prodotto.arg(T(QStringLiteral("A1")), QStringLiteral("NULL"));
        }
    }
    // The order of the three statements matters: the duplicate can only be refused once the first
    // row is in.
    void valoriUnici()
    {
        QFETCH(QString, riga);
        QFETCH(QString, doppione);
        QFETCH(QString, diversa);
        APRI_CONDIVISO();
        cTestEnv& env = *m_condiviso;
        // The environment is shared, so messages from earlier rows are still in it and have to go
        // before this row's are judged.
        env.msg().clear();
        QVERIFY(esegui(riga));
        QVERIFY(!esegui(doppione));
        // The refusal must also be shown to the user, not just returned as false.
        QVERIFY(!env.msg().calls().isEmpty());
        // Clears that message, so that the last check speaks of the third insert alone.
        env.msg().clear();
        QVERIFY(esegui(diversa));
        QVERIFY(env.msg().calls().isEmpty());
    }

    // A new file is written in WAL mode (header bytes 18 and 19 are 2), with
    // no log left beside it: programs started together on it have nothing
    // to switch. So are the company file and the model file of the build.
    void nuovoFileInWal()
    {
        // No database is opened here; the environment lends its folder for the new file.
        cTestEnv env;
        const QString nuovo = env.dir() + QStringLiteral("/nuovo.db");
        QString e;
        QVERIFY2(schema::creaFileSQLite(nuovo, schema::principale(), &e), qPrintable(e));
        // A log file still present would mean that the last changes were not yet in the main file.
        QVERIFY(!QFileInfo::exists(nuovo + QStringLiteral("-wal")));
        // The two built files are checked when QUARNELO_BIN names their folder. Without it the
        // test covers the new file alone.
        const QString bin = qEnvironmentVariable("QUARNELO_BIN");
        QStringList files{nuovo};
        if (!bin.isEmpty())
            files << bin + QStringLiteral("/Quarnelo.db") << bin + QStringLiteral("/QModel.db");
        for (const QString& file : files) {
            QFile f(file);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
            // Read as plain bytes, not through SQLite, because opening the file as a database
            // could itself touch its files. The explicit length of 2 gives exactly the two bytes
            // to compare.
            QCOMPARE(f.read(20).mid(18, 2), QByteArray("\x02\x02", 2));
        }
    }

    // The print database: the template the document, sell-out and label
    // prints copy and fill.
    void databaseDiStampa()
    {
        cTestEnv env;
        const QString file = env.dir() + QStringLiteral("/printdbTemplate.db");
        QString e;
        QVERIFY2(schema::creaFileSQLite(file, schema::stampa(), &e), qPrintable(e));
        // Qt keeps connections by name for the whole program. A new identifier keeps this one from
        // replacing another.
        const QString name = QStringLiteral("stampa_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            // The inner braces matter: db and q must be destroyed before removeDatabase() below,
            // or Qt warns that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            QVERIFY(db.open());
            // This connection is opened through Qt and not by ado(), so the program's SQLite
            // functions are prepared on it here, before the first statement.
            QVERIFY2(cSqliteFunzioni::prepara(db, &e), qPrintable(e));
            QSqlQuery q(db);
            // Labels are written by position: exactly five columns.
            QVERIFY2(q.exec(QStringLiteral("INSERT INTO BARCODE VALUES (1, '1CDOFQR*ijabci+', 'P0001-M1', 'Prodotto 1', 10.5)")),
                     qPrintable(q.lastError().text()));
            // Four bytes written as a hexadecimal literal; the length of 4 read back below shows
            // that they arrived whole. The logo comes first because the document names it.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Logo (RID, Logo) VALUES (1, X'89504E47')")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, DESCTIPODOCUMENTO, FK_LOGO) "
                                          "VALUES (12, 12, '2013', '2013-03-05 00:00:00', 'FATTURA', 1)")));
            // ElencoSpeciale is -1, the value the joined query below filters on, so this line must
            // come out of it.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO DettagliMovimento (RID, FK_MOVIMENTO, CodProdotto, POS, CodIva, "
                                          "ElencoSpeciale) VALUES (40, 12, '#KIT', 1, '0', -1)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Scadenze (RID, FK_MOVIMENTO, DATA, IMPORTO) VALUES (3, 12, '2013-04-04 00:00:00', 61)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO SellOut (TIPORIGA, MARCA, QTARES) VALUES (2, 'M1', '1.234,00')")));
            // The document report's join: header, lines, logo.
            QVERIFY(q.exec(QStringLiteral("SELECT M.DESCTIPODOCUMENTO, D.CodProdotto, length(L.Logo) FROM (Movimenti M "
                                          "INNER JOIN DettagliMovimento D ON D.FK_MOVIMENTO = M.RID) "
                                          "INNER JOIN Logo L ON M.FK_LOGO = L.RID WHERE D.ElencoSpeciale = -1")));
            // One row has to come back, which needs the header, the line and the logo to match on
            // their keys.
            QVERIFY(q.next());
            QCOMPARE(q.value(1).toString(), QStringLiteral("#KIT"));
            QCOMPARE(q.value(2).toInt(), 4);
            // Ends the open select so that the same query object can go on to the next statement
            // and nothing is left active when the connection closes.
            q.finish();
            QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
            q.finish();
            QSet<QString> tabelle;
            QVERIFY(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")));
            while (q.next())
                tabelle << q.value(0).toString();
            QSet<QString> attese;
            for (const schema::Table& t : schema::stampa().tables())
                attese << t.name();
            // Names are compared as written, capitals included, while the main schema's comparison
            // puts them in lower case first: this database is SQLite only.
            QCOMPARE(tabelle, attese);
            q.finish();
            db.close();
        }
        // Outside the braces, where no object uses the connection any more.
        QSqlDatabase::removeDatabase(name);
    }

    // One row for each listing: the file under the source root, and whether it describes the main
    // schema or the print one.
    void listingAggiornato_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("principale");
        QTest::newRow("main") << QStringLiteral("docs/schema-main.md") << true;
        QTest::newRow("print") << QStringLiteral("docs/schema-print.md") << false;
    }
    void listingAggiornato()
    {
        QFETCH(QString, file);
        QFETCH(bool, principale);
        // An empty variable would make sorgente() point outside the source tree, and the failure
        // to open the file would then be misleading.
        QVERIFY2(!qEnvironmentVariable("QUARNELO_TEST_DATA").isEmpty(), "QUARNELO_TEST_DATA non impostata");
        QFile f(sorgente() + u'/' + file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        // The file is opened without text conversion and compared as a whole, so a different line
        // ending or a missing last line break also counts as out of date.
        const QString scritto = QString::fromUtf8(f.readAll());
        const QString atteso = schema::listing(principale ? schema::principale() : schema::stampa());
        // QVERIFY2 is used so that the failure shows the command that writes the listing again,
        // with the file to write, and not two long texts.
        QVERIFY2(scritto == atteso,
                 qPrintable(QStringLiteral("%1 is out of date: run quarnelo-schema %2 %1")
                                .arg(file, principale ? QStringLiteral("listing-main") : QStringLiteral("listing-print"))));
    }
};

// Runs with a QCoreApplication and needs no display: these tests use databases and files, and
// create no widget.
QTEST_GUILESS_MAIN(tst_schema)
#include "tst_schema.moc"
