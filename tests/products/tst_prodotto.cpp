// The product record without its window: what an insert and an update
// write (and what they leave to others), the transaction of a save with its
// alternatives, the alternatives read from both sides, loading by key,
// code, barcode and extra code with the picker, the delete with its stock
// check and child rows, and the query plans of the loads on SQLite and
// MariaDB.

#include "common/bCodiciFiscali.h"
#include "common/bGlobali.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "products/cProdotto.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Runs the query through the shared ado() connection with p bound to its ? placeholders, and hands
// back a single value. The checks use it to look at the tables directly, without going through the
// prodotti functions under test.
QVariant valore(const QString& sql, const QVariantList& p = {})
{
    return ado().getValueBySQL(sql, p, QStringLiteral("test"));
}

// QVariant::toInt gives 0 for a null or non-numeric value, so a result of 0 can also mean that no
// number came back. The tests therefore pair it with other checks or with a count taken earlier.
int conta(const QString& sql, const QVariantList& p = {})
{
    return valore(sql, p).toInt();
}

// Adds a row to a lookup table and returns its key. The table needs the columns CODICE and
// DESCRIPZIONE and a key named RID. The description is derived from the code, so PZ is stored as
// "DESCRIZIONE PZ", a text that caricaRiferimenti expects back.
qint32 codiceTabella(const QString& tabella, const QString& codice)
{
    // A table name cannot be bound as a parameter, so it is joined into the SQL; the two values
    // are bound.
    return ado().getIDByInsert(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                               QVariantList{codice, QString(QStringLiteral("DESCRIZIONE ") + codice)}, QStringLiteral("test"),
                               QStringLiteral("RID"), tabella);
}

// A stored product with the given codes; its key.
qint32 prodotto(const QString& codice, const QString& barcode = QString(), const QString& extra = QString(),
                qint32 marca = -1, QList<qint32> alternativi = {})
{
    // The row goes through prodotti::salva rather than a plain INSERT, so it carries the columns
    // that a save derives, and its alternatives are stored as pairs. Fields not set here keep the
    // defaults of cProdotto.
    cProdotto p;
    p.codice = codice;
    p.barcode = barcode;
    p.extraCodice = extra;
    p.descrizione = QStringLiteral("PRODOTTO ") + codice;
    p.marca.rid = marca;
    p.colli = 1;
    // The code of the alternative is left empty because the pair is stored by key;
    // leggiAlternativi gives the code back from the product itself.
    for (qint32 a : alternativi)
        p.alternativi.append({a, QString()});
    // A failed save gives -1, which is never a stored key. Callers that depend on the row check
    // for a result above 0.
    if (!prodotti::salva(p, QDateTime::currentDateTime(), QStringLiteral("test")))
        return -1;
    return p.rid;
}

// Keeps the order of the list and drops the codes, so comparisons made with it are sensitive to
// the order in which leggiAlternativi returns the products.
QList<qint32> chiavi(const QList<cAlternativo>& l)
{
    QList<qint32> out;
    for (const cAlternativo& a : l)
        out << a.rid;
    return out;
}

// A picker that answers as planned and records what it was shown.
struct cSceltaProgrammata {
    // Annulla is the default, so a picker that is called when no choice was planned yields no
    // product and the outcome of the load changes visibly.
    enum Azione { Scegli, Nuovo, Annulla } azione = Annulla;
    QString codiceScelto;
    QStringList codiciMostrati;
    int chiamate = 0;
    // Stands in for the selection window: it reads the whole recordset, then answers according to
    // azione. codiciMostrati is refilled on each call and holds the latest list, while chiamate
    // keeps adding up.
    cSceltaElenco operator()(cRecordset& rs, const QString&)
    {
        ++chiamate;
        codiciMostrati.clear();
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
            codiciMostrati << rs.text(QStringLiteral("CODICE"));
        // Sorted so that the expected lists do not depend on the row order of the query.
        codiciMostrati.sort();
        cSceltaElenco s;
        if (azione == Nuovo) {
            s.bUserSelectNew = true;
            return s;
        }
        if (azione == Annulla)
            return s;
        // The first walk left the recordset at its end, so it has to be rewound. On a match the
        // cursor stays on the chosen row. If codiceScelto is not among the rows, the answer is the
        // same as for Annulla.
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
            if (rs.text(QStringLiteral("CODICE")) == codiceScelto) {
                s.bSelected = true;
                s.ridScelti << qint32(rs.integer(QStringLiteral("RID")));
                return s;
            }
        return s;
    }
};

// Fills the data table of a test that runs on both engines. APRI fetches the column by the name
// "kind" and opens MariaDB for 2 and SQLite otherwise, so the name and the numbers must stay in
// step with the macro. It has to be called from a _data slot, where Qt Test accepts new columns.
void perTipo()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("sqlite") << 1;
    QTest::newRow("mariadb") << 2;
}

} // namespace

// SQLite, or the private MariaDB server (failing, never skipping, when the
// test script gave one that cannot be reached).
#define APRI(env)                                                                                        \
    QFETCH(int, kind);                                                                                   \
    if (kind == 2)                                                                                       \
        QUARNELO_REQUIRE_MYSQL(env);                                                                     \
    else                                                                                                 \
        (env).useSqlite()

// Qt Test runs the private slots as tests, once per row where a slot with the same name plus _data
// exists. Tests that use the database create their own cTestEnv first and insert the rows they
// need, so none relies on rows left by another.
class TestProdotto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The insert writes 35 columns and the update 32: stock, bill-of-materials
    // flag and order link are written once.
    void colonne()
    {
        // The two counts and the three excluded names belong together: 35 columns less GIACENZA,
        // DISTINTABASE and FK_ORDINE leaves 32. A new product column changes one or both counts,
        // and this test must then be updated with it.
        QCOMPARE(prodotti::colonneInserimento().size(), 35);
        const QStringList agg = prodotti::colonneAggiornamento();
        QCOMPARE(agg.size(), 32);
        for (const char* c : {"GIACENZA", "DISTINTABASE", "FK_ORDINE"})
            QVERIFY(!agg.contains(QLatin1String(c)));
        // Pins both ends of the list, so a column placed before CODICE or after FK_ORDINE is
        // noticed even if another one was dropped and the count still fits.
        QCOMPARE(prodotti::colonneInserimento().first(), QStringLiteral("CODICE"));
        QCOMPARE(prodotti::colonneInserimento().last(), QStringLiteral("FK_ORDINE"));
    }

    // An insert starts the stock at 0 with no order link; an update leaves
    // what other programs own exactly as they left it.
    void aggiornamentoNonToccaAltri_data() { perTipo(); }
    // Works in three steps: insert and check the starting values, change the foreign columns by
    // plain SQL, then load and save through prodotti and compare those columns before and after.
    void aggiornamentoNonToccaAltri()
    {
        cTestEnv env;
        APRI(env);
        cProdotto p;
        p.codice = QStringLiteral("A1");
        p.descrizione = QStringLiteral("L'ARTICOLO");
        p.listino1 = Currency::fromString(QStringLiteral("10.5"));
        // A fixed time in whole seconds, so the stored value can be compared exactly with the one
        // read back.
        const QDateTime t0(QDate(2026, 3, 3), QTime(14, 5, 9));
        QVERIFY(prodotti::salva(p, t0, QStringLiteral("test")));
        QVERIFY(p.rid > 0);
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM Prodotti WHERE RID = ?"), {p.rid});
        // The connection is closed before the fields are read, so the recordset has to hold its
        // rows on its own from here on.
        ado().disconnect();
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(rs->number(QStringLiteral("GIACENZA")), 0.0);
        QCOMPARE(rs->integer(QStringLiteral("DISTINTABASE")), qint64(0));
        QVERIFY(rs->isNull(QStringLiteral("FK_ORDINE")));
        QCOMPARE(rs->dateTime(QStringLiteral("DATAULTIMAMODIFICA")), t0);
        QCOMPARE(rs->text(QStringLiteral("DESCRIZIONE")), QStringLiteral("L'ARTICOLO"));
        // An empty barcode still has its font text, the encoder's for "".
        QCOMPARE(rs->text(QStringLiteral("EAN13CODE")), EncodeEAN13(QString()));
        // Empty price fields are Null, not 0.
        QVERIFY(rs->isNull(QStringLiteral("LISTINO2")));
        // A reference left at -1 in the record is stored as Null, not as the number -1, which
        // would point at no row.
        QVERIFY(rs->isNull(QStringLiteral("FK_MARCA")));

        // Other programs write their columns.
        const qint32 fornitore = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Anagrafiche (TIPO, NUMERO, DENOMINAZIONE) VALUES ('F', 7, 'FORNITORE')"),
            QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Anagrafiche"));
        // The supplier must exist before the update below uses its key. Its NUMERO 7 comes back
        // later as the text "7" in numeroUltimoFornitore.
        QVERIFY(fornitore > 0);
        // Sets the same nine columns that prima selects further down. A column added to one list
        // and not to the other would go unchecked.
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET GIACENZA = 12, DISTINTABASE = 1, FK_ORDINE = 77, "
                                      "DATAULTIMOCARICO = ?, PREZZOULTIMOCARICO = 3.5, FK_ULTIMOFORNITORE = ?, "
                                      "DATAULTIMOSCARICO = ?, PREZZOULTIMOSCARICO = 9.25, PrintFlagRiepilogo = 1 "
                                      "WHERE RID = ?"),
                       {QDateTime(QDate(2026, 1, 2), QTime(0, 0)), fornitore, QDateTime(QDate(2026, 2, 3), QTime(0, 0)),
                        p.rid}));
        // One query text serves both readings, so the rows before and after the save can be
        // compared column by column.
        const QString prima = QStringLiteral(
            "SELECT GIACENZA, DISTINTABASE, FK_ORDINE, DATAULTIMOCARICO, PREZZOULTIMOCARICO, FK_ULTIMOFORNITORE, "
            "DATAULTIMOSCARICO, PREZZOULTIMOSCARICO, PrintFlagRiepilogo FROM Prodotti WHERE RID = ?");
        RecordsetPtr a = ado().getNewRecordset(prima, {p.rid});
        ado().disconnect();

        // The card loads it and saves it changed.
        cProdotto q;
        QCOMPARE(prodotti::carica(p.rid, QString(), false, q, QStringLiteral("test")), prodotti::EsitoCaricamento::Trovato);
        // A stock that failed to load would count as 0 here and miss the expected 12.
        QCOMPARE(q.giacenza.value_or(0), 12.0);
        QCOMPARE(q.numeroUltimoFornitore, QStringLiteral("7"));
        q.descrizione = QStringLiteral("NUOVA");
        q.barcode = QStringLiteral("1234567890128");
        // The record was loaded with its key, so this save is an update of the same row; the key
        // check on the next line shows that no second product was created.
        QVERIFY(prodotti::salva(q, t0.addDays(1), QStringLiteral("test")));
        QCOMPARE(q.rid, p.rid);
        RecordsetPtr b = ado().getNewRecordset(prima, {p.rid});
        ado().disconnect();
        // Compares whole rows: stock 12, bill-of-materials flag 1, order 77 and the other six
        // values must come through the save unchanged.
        QCOMPARE(b->rows(), a->rows());
        // The barcode went from empty to 13 digits in this update, so the font text has to be
        // derived again on an update and not just on the insert.
        QCOMPARE(valore(QStringLiteral("SELECT EAN13CODE FROM Prodotti WHERE RID = ?"), {p.rid}).toString(),
                 QStringLiteral("1CDOFQR*ijabci+"));
        QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Prodotti WHERE RID = ?"), {p.rid}).toString(),
                 QStringLiteral("NUOVA"));
        QVERIFY(env.msg().calls().isEmpty());
    }

    // Numbers in the fields are read the Italian way.
    void numeriDaTesto_data()
    {
        QTest::addColumn<QString>("testo");
        // An empty importo means that no number is expected; otherwise it is the text of the
        // parsed amount, with a point as decimal separator.
        QTest::addColumn<QString>("importo");
        // The point groups thousands and the comma starts the decimals: "1.000" is one thousand,
        // not one, and "1.234,50" becomes 1234.5.
        QTest::newRow("mille") << "1.000" << "1000";
        QTest::newRow("mille e due decimali") << "1.234,50" << "1234.5";
        QTest::newRow("quattro decimali") << "12.345,6789" << "12345.6789";
        QTest::newRow("zero senza decimali") << "0" << "0";
        QTest::newRow("negativo") << "-1.000,25" << "-1000.25";
        QTest::newRow("vuoto") << "" << "";
        QTest::newRow("non numero") << "abc" << "";
    }
    void numeriDaTesto()
    {
        QFETCH(QString, testo);
        QFETCH(QString, importo);
        const std::optional<Currency> c = prodotti::importoDaTesto(testo);
        // Checks presence before value, which keeps zero and empty apart: "0" must give an amount
        // of 0, while "" and "abc" must give no amount at all.
        QCOMPARE(c.has_value(), !importo.isEmpty());
        if (c)
            QCOMPARE(c->toString(), importo);
        // numeroDaTesto is held to the same rule on which texts count as numbers; its value is not
        // compared here.
        QCOMPARE(prodotti::numeroDaTesto(testo).has_value(), !importo.isEmpty());
    }

    // A failure while writing the alternatives leaves neither the product
    // nor its pairs, and the record keeps the key -1.
    void alternativiFallitiAnnullanoTutto()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 b = prodotto(QStringLiteral("B"));
        // RAISE(ABORT) undoes the failing statement but leaves the surrounding transaction open.
        // The product row written before the pair would therefore survive unless salva rolls the
        // transaction back itself. The trigger is created after B is stored and stays in force for
        // the rest of the test.
        QVERIFY(esegui(QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON ProdottiAlternativi "
                                      "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")));
        const int prima = conta(QStringLiteral("SELECT COUNT(*) FROM Prodotti"));
        cProdotto p;
        p.codice = QStringLiteral("NUOVO");
        p.descrizione = QStringLiteral("NUOVO");
        p.alternativi.append({b, QStringLiteral("B")});
        QVERIFY(!prodotti::salva(p, QDateTime::currentDateTime(), QStringLiteral("test")));
        // A key left in the record after the rollback would make the next save an update of a row
        // that does not exist.
        QCOMPARE(p.rid, -1);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Prodotti")), prima);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = 'NUOVO'")), 0);
        // The failure is reported once, not once per statement or per level of the call.
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        // An update whose alternatives fail keeps the row as it was.
        cProdotto q;
        QCOMPARE(prodotti::carica(b, QString(), false, q, QStringLiteral("test")), prodotti::EsitoCaricamento::Trovato);
        q.descrizione = QStringLiteral("CAMBIATA");
        // The trigger is still in place, so writing this pair fails too. This time the changed
        // description was already part of the transaction and has to be undone with it.
        q.alternativi.append({b + 1000, QStringLiteral("X")});
        QVERIFY(!prodotti::salva(q, QDateTime::currentDateTime(), QStringLiteral("test")));
        QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Prodotti WHERE RID = ?"), {b}).toString(),
                 QStringLiteral("PRODOTTO B"));
    }

    // A pair counts on both cards; removing it on either card removes it.
    void alternativiDueLati()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 b = prodotto(QStringLiteral("B"));
        const qint32 c = prodotto(QStringLiteral("C"));
        // A names B and C (and itself, and B twice: kept once, never itself).
        cProdotto a;
        a.codice = QStringLiteral("A");
        a.descrizione = QStringLiteral("A");
        // The codes are left empty on purpose: the keys alone decide which pairs are stored. B
        // appears twice to exercise the removal of duplicates.
        a.alternativi = {{b, QString()}, {c, QString()}, {b, QString()}};
        QVERIFY(prodotti::salva(a, QDateTime::currentDateTime(), QStringLiteral("test")));
        // The product has no key until the first save, so a pair with itself can be tried only on
        // a second one. The list is now B, C, B, A and must still end as B and C.
        a.alternativi.append({a.rid, QString()});
        QVERIFY(prodotti::salva(a, QDateTime::currentDateTime(), QStringLiteral("test")));
        QCOMPARE(chiavi(prodotti::leggiAlternativi(a.rid, QStringLiteral("test"))), (QList<qint32>{b, c}));
        // One row per pair, not one for each side: (A, B) and (A, C).
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM ProdottiAlternativi")), 2);
        // B lists A, though the stored row is (A, B), with A's code.
        const QList<cAlternativo> diB = prodotti::leggiAlternativi(b, QStringLiteral("test"));
        QCOMPARE(diB, (QList<cAlternativo>{{a.rid, QStringLiteral("A")}}));

        // Removed on B's card: gone from both.
        cProdotto pb;
        QCOMPARE(prodotti::carica(b, QString(), false, pb, QStringLiteral("test")), prodotti::EsitoCaricamento::Trovato);
        QCOMPARE(chiavi(pb.alternativi), QList<qint32>{a.rid});
        // B is the second product of the stored row (A, B). Saving B with an empty list must
        // therefore look for its key in both columns, or the pair would stay visible on A. The
        // pair (A, C) does not involve B and has to survive.
        pb.alternativi.clear();
        QVERIFY(prodotti::salva(pb, QDateTime::currentDateTime(), QStringLiteral("test")));
        QCOMPARE(chiavi(prodotti::leggiAlternativi(a.rid, QStringLiteral("test"))), QList<qint32>{c});
        QCOMPARE(chiavi(prodotti::leggiAlternativi(b, QStringLiteral("test"))), QList<qint32>{});

        // Saved from C's side with A kept: one pair, listed once each.
        cProdotto pc;
        QCOMPARE(prodotti::carica(c, QString(), false, pc, QStringLiteral("test")), prodotti::EsitoCaricamento::Trovato);
        // C was loaded with A in its list, read from the row (A, C). Saving from this side must
        // not add a mirrored (C, A) next to it, which would list the product twice.
        QVERIFY(prodotti::salva(pc, QDateTime::currentDateTime(), QStringLiteral("test")));
        QCOMPARE(chiavi(prodotti::leggiAlternativi(a.rid, QStringLiteral("test"))), QList<qint32>{c});
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM ProdottiAlternativi")), 1);

        // A pair whose other product is gone is not listed.
        QVERIFY(esegui(QStringLiteral("INSERT INTO ProdottiAlternativi (FK_PRODOTTO1, FK_PRODOTTO2) VALUES (?, 99999)"),
                       {a.rid}));
        QCOMPARE(chiavi(prodotti::leggiAlternativi(a.rid, QStringLiteral("test"))), QList<qint32>{c});
        // The key -1 belongs to a record not yet stored; it gives an empty list and, as the next
        // check shows, no message.
        QVERIFY(prodotti::leggiAlternativi(-1, QStringLiteral("test")).isEmpty());
        QVERIFY(env.msg().calls().isEmpty());
    }

    // Loading by code, barcode and extra code; a quoted code; a prefix with
    // several matches through the picker.
    void caricaPerCodice_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<bool>("prefisso");
        QTest::addColumn<int>("azione");
        QTest::addColumn<QString>("scelto");
        // The expected outcome and the planned answer travel as int and are cast back or compared
        // as int in the test.
        QTest::addColumn<int>("esito");
        QTest::addColumn<QString>("codice");
        // The codes the picker must have been shown, in sorted order. An empty list means that the
        // picker must not be called.
        QTest::addColumn<QStringList>("mostrati");
        using E = prodotti::EsitoCaricamento;
        using S = cSceltaProgrammata;
        // In the rows with a single match the planned answer is Annulla: if the picker were asked
        // anyway, the result would be Annullato instead of Trovato.
        QTest::newRow("codice") << "AB1" << false << int(S::Annulla) << "" << int(E::Trovato) << "AB1" << QStringList();
        QTest::newRow("codice in minuscolo") << "ab1" << false << int(S::Annulla) << "" << int(E::Trovato) << "AB1"
                                             << QStringList();
        QTest::newRow("codice a barre") << "8001234567897" << false << int(S::Annulla) << "" << int(E::Trovato) << "AB2"
                                        << QStringList();
        QTest::newRow("codice extra") << "EXTRA3" << false << int(S::Annulla) << "" << int(E::Trovato) << "XY3"
                                      << QStringList();
        QTest::newRow("apice") << "O'BRIEN" << false << int(S::Annulla) << "" << int(E::Trovato) << "O'BRIEN"
                               << QStringList();
        QTest::newRow("inesistente") << "ZZ" << false << int(S::Annulla) << "" << int(E::NonTrovato) << ""
                                     << QStringList();
        // Without the prefix box "AB" is the code of one product and the
        // barcode of another: both, through the picker.
        QTest::newRow("senza prefisso, codice e codice a barre") << "AB" << false << int(S::Annulla) << ""
                                                                 << int(E::Annullato) << "" << QStringList{"AB", "XY3"};
        // The prefix is matched against more than the code: AB, AB1 and AB2 start with it by code,
        // XY3 by its barcode.
        QTest::newRow("prefisso, scelta") << "AB" << true << int(S::Scegli) << "AB2" << int(E::Trovato) << "AB2"
                                          << QStringList{"AB", "AB1", "AB2", "XY3"};
        QTest::newRow("prefisso, nuovo") << "AB" << true << int(S::Nuovo) << "" << int(E::Nuovo) << ""
                                         << QStringList{"AB", "AB1", "AB2", "XY3"};
        QTest::newRow("prefisso, annulla") << "AB" << true << int(S::Annulla) << "" << int(E::Annullato) << ""
                                           << QStringList{"AB", "AB1", "AB2", "XY3"};
        // With the prefix on, a single match is loaded directly, without the picker. The
        // apostrophe also shows that a quote in the typed text works in a prefix search.
        QTest::newRow("prefisso con una sola riga") << "O'" << true << int(S::Annulla) << "" << int(E::Trovato)
                                                    << "O'BRIEN" << QStringList();
        // A product of a bill of materials, or disabled, loads by code.
        QTest::newRow("distinta base") << "#DB1" << false << int(S::Annulla) << "" << int(E::Trovato) << "#DB1"
                                       << QStringList();
    }
    void caricaPerCodice()
    {
        QFETCH(QString, digitato);
        QFETCH(bool, prefisso);
        QFETCH(int, azione);
        QFETCH(QString, scelto);
        QFETCH(int, esito);
        QFETCH(QString, codice);
        QFETCH(QStringList, mostrati);
        cTestEnv env;
        env.useSqlite();
        QVERIFY(prodotto(QStringLiteral("AB1"), QStringLiteral("8000000000001")) > 0);
        QVERIFY(prodotto(QStringLiteral("AB2"), QStringLiteral("8001234567897")) > 0);
        // The extra code of XY3 is the typed prefix itself.
        QVERIFY(prodotto(QStringLiteral("XY3"), QString(), QStringLiteral("EXTRA3")) > 0);
        // XY3 now answers to two texts, EXTRA3 as its extra code and AB as its barcode. The latter
        // makes it the second match beside the product whose code is AB.
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET BARCODE = 'AB' WHERE CODICE = 'XY3'")));
        // AB gets a brand while the other products have none, so the searches return rows both
        // with and without that reference.
        QVERIFY(prodotto(QStringLiteral("AB"), QString(), QString(), codiceTabella(QStringLiteral("Marche"), QStringLiteral("M1"))) > 0);
        QVERIFY(prodotto(QStringLiteral("O'BRIEN")) > 0);
        const qint32 db = prodotto(QStringLiteral("#DB1"));
        // DISTINTABASE is not among the columns an update of the record writes, so the flag is set
        // by plain SQL.
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET DISTINTABASE = 1, DISABILITATO = 1 WHERE RID = ?"), {db}));

        cSceltaProgrammata picker;
        picker.azione = cSceltaProgrammata::Azione(azione);
        picker.codiceScelto = scelto;
        cProdotto p;
        // The key 0 makes the load search by the typed text. The picker is captured by reference
        // and wrapped in a lambda; passed by value, a copy would collect the calls and the checks
        // below would see none.
        const auto e = prodotti::carica(0, digitato, prefisso, p, QStringLiteral("test"),
                                        [&picker](cRecordset& rs, const QString& c) { return picker(rs, c); });
        QCOMPARE(int(e), esito);
        QCOMPARE(picker.codiciMostrati, mostrati);
        // Exactly one call when a list is expected, none otherwise, so asking twice for the same
        // search also fails.
        QCOMPARE(picker.chiamate, mostrati.isEmpty() ? 0 : 1);
        // The record is checked just for a found product; the other outcomes make no promise here
        // about what p contains.
        if (e == prodotti::EsitoCaricamento::Trovato) {
            QCOMPARE(p.codice, codice);
            QVERIFY(p.rid > 0);
        }
        QVERIFY(env.msg().calls().isEmpty());
    }

    // A loaded product shows its references, Nulls as empty.
    void caricaRiferimenti()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 m = codiceTabella(QStringLiteral("Marche"), QStringLiteral("MAR"));
        const qint32 u = codiceTabella(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        const qint32 sost = prodotto(QStringLiteral("S1"));
        cProdotto p;
        p.codice = QStringLiteral("R1");
        p.descrizione = QStringLiteral("R1");
        // The references are set by key alone. Their codes and descriptions must come back from
        // the joined tables on loading, since nothing here puts them into the record.
        p.marca.rid = m;
        p.unitaMisura.rid = u;
        p.sostituito.rid = sost;
        // No VAT row is created in this test, so it relies on one with key 1 being present in the
        // test database.
        p.iva.rid = 1;
        QVERIFY(prodotti::salva(p, QDateTime::currentDateTime(), QStringLiteral("test")));
        cProdotto q;
        QCOMPARE(prodotti::carica(0, QStringLiteral("R1"), false, q, QStringLiteral("test")),
                 prodotti::EsitoCaricamento::Trovato);
        QCOMPARE(q.marca.codice, QStringLiteral("MAR"));
        QCOMPARE(q.marca.rid, m);
        QCOMPARE(q.unitaMisura.descrizione, QStringLiteral("DESCRIZIONE PZ"));
        QCOMPARE(q.sostituito.codice, QStringLiteral("S1"));
        QCOMPARE(q.iva.rid, 1);
        QVERIFY(q.valoreIva.has_value());
        // Two conventions for a missing reference meet here: an empty lookup has the key -1,
        // whereas a missing last supplier is read as 0. Code that tests for "none" has to use the
        // right one.
        QCOMPARE(q.categoria.rid, -1);
        QVERIFY(q.categoria.codice.isEmpty());
        QVERIFY(!q.listino2.has_value());
        QCOMPARE(q.ridUltimoFornitore, 0);
    }

    // The stock check and the child rows of a delete.
    void elimina_data() { perTipo(); }
    // Three products go through the delete: one refused for its stock, one refused by a foreign
    // key, and one that really goes. ALTRO stays as the other half of a pair.
    void elimina()
    {
        cTestEnv env;
        APRI(env);
        const qint32 magazzino = codiceTabella(QStringLiteral("Magazzini"), QStringLiteral("MAG"));
        const qint32 cliente = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Anagrafiche (TIPO, NUMERO, DENOMINAZIONE) VALUES ('C', 1, 'CLIENTE')"),
            QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Anagrafiche"));
        const qint32 altro = prodotto(QStringLiteral("ALTRO"));
        // Saved with ALTRO as alternative, so the stored pair has this product in FK_PRODOTTO1,
        // the column counted after the delete.
        const qint32 libero = prodotto(QStringLiteral("LIBERO"), QString(), QString(), -1, {altro});
        const qint32 giacente = prodotto(QStringLiteral("GIACENTE"));
        const qint32 venduto = prodotto(QStringLiteral("VENDUTO"));
        // Adds a stock layer for a product in the one warehouse. Size and quantity are pasted in
        // as SQL literals, so they must be plain numbers written in this test; the keys are bound.
        auto strato = [&](qint32 p, const char* taglio, const char* q) {
            return esegui(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) "
                                         "VALUES (?, ?, ")
                              + QLatin1String(taglio) + QStringLiteral(", ") + QLatin1String(q) + u')',
                          {p, magazzino});
        };
        // Layers that add up to 0 do not count as stock; a positive sum does.
        QVERIFY(strato(libero, "1", "3"));
        // Brings the sum to 3 - 3 = 0 while two layer rows remain, so a check that counted rows
        // instead of adding quantities would wrongly report stock.
        QVERIFY(strato(libero, "2", "-3"));
        QVERIFY(strato(giacente, "1", "2"));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Listini (FK_ANAGRAFE, FK_PRODOTTO, PREZZO) VALUES (?, ?, 5)"),
                       {cliente, libero}));
        QVERIFY(!prodotti::inGiacenza(libero, QStringLiteral("test")));
        QVERIFY(prodotti::inGiacenza(giacente, QStringLiteral("test")));
        // A product without layers has nothing to add up. In SQL such a sum is Null, and it must
        // read as no stock.
        QVERIFY(!prodotti::inGiacenza(altro, QStringLiteral("test")));

        QCOMPARE(prodotti::elimina(giacente, QStringLiteral("test")), prodotti::EsitoEliminazione::InGiacenza);
        // The stock check comes before any deletion, so the layer of the refused product is still
        // there.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {giacente}), 1);

        // A product named by a document line: the integrity message, nothing
        // deleted.
        qint32 tipo = valore(QStringLiteral("SELECT MIN(RID) FROM TipoDocumenti")).toInt();
        if (tipo <= 0)
            tipo = cDatiTest().tipoDocumento({.codice = QStringLiteral("T"), .descrizione = QStringLiteral("TIPO")});
        const qint32 mov = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) VALUES (1, 2026, ?, ?)"),
            {QDate(2026, 3, 3), tipo}, QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Movimenti"));
        QVERIFY(mov > 0);
        // VENDUTO has no layers and so passes the stock check; it is this document line that makes
        // the delete itself fail.
        QVERIFY(esegui(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, CodProdotto) VALUES (?, ?, 'VENDUTO')"),
                       {mov, venduto}));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Listini (FK_ANAGRAFE, FK_PRODOTTO, PREZZO) VALUES (?, ?, 5)"),
                       {cliente, venduto}));
        // Forgets the messages collected so far, so the counts that follow belong to this delete
        // alone.
        env.msg().clear();
        QCOMPARE(prodotti::elimina(venduto, QStringLiteral("test")), prodotti::EsitoEliminazione::Fallito);
        // A product in use is an expected situation: the user gets one information message and no
        // error window.
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(env.msg().calls().size(), 1);
        QCOMPARE(env.msg().calls().first().icon, MsgIcon::Information);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE RID = ?"), {venduto}), 1);
        // The customer price is a child row that a successful delete removes. Finding it still
        // there shows that a refused delete takes back its partial work.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Listini WHERE FK_PRODOTTO = ?"), {venduto}), 1);

        // Otherwise the product goes with its layers and customer prices; its
        // pairs stay.
        env.msg().clear();
        QCOMPARE(prodotti::elimina(libero, QStringLiteral("test")), prodotti::EsitoEliminazione::Eliminato);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE RID = ?"), {libero}), 0);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {libero}), 0);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Listini WHERE FK_PRODOTTO = ?"), {libero}), 0);
        // The pair outlives the product, but leggiAlternativi skips pairs whose other product is
        // gone, so ALTRO lists nothing.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM ProdottiAlternativi WHERE FK_PRODOTTO1 = ?"), {libero}), 1);
        QCOMPARE(chiavi(prodotti::leggiAlternativi(altro, QStringLiteral("test"))), QList<qint32>{});
        QVERIFY(env.msg().calls().isEmpty());
    }

    // The load by code, barcode or extra code (exact and as a prefix) is
    // answered from the indexes of Prodotti.
    void pianoDiCaricamento_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<bool>("prefisso");
        // Builds the rows for both engines in one table; the engine name goes in front of the row
        // name so that a failure tells which planner is meant.
        for (int kind : {1, 2}) {
            const QString k = kind == 1 ? QStringLiteral("sqlite: ") : QStringLiteral("mariadb: ");
            // The typed texts match the rows generated in the test: number 42 gives the code
            // P00042 and the barcode 8000000000042, and the prefix P0004 covers the ten codes
            // P00040 to P00049.
            QTest::newRow(qPrintable(k + QStringLiteral("codice"))) << kind << "P00042" << false;
            QTest::newRow(qPrintable(k + QStringLiteral("codice a barre"))) << kind << "8000000000042" << false;
            QTest::newRow(qPrintable(k + QStringLiteral("prefisso"))) << kind << "P0004" << true;
        }
    }
    void pianoDiCaricamento()
    {
        QFETCH(int, kind);
        QFETCH(QString, codice);
        QFETCH(bool, prefisso);
        cTestEnv env;
        if (kind == 2)
            QUARNELO_REQUIRE_MYSQL(env);
        else
            env.useSqlite();
        // Enough rows that a scan costs more than the indexes.
        {
            // One transaction spares a commit for each of the 2000 inserts. The block ends its
            // life before the statistics are gathered and the plan is read.
            cTransazione t(ado(), QStringLiteral("test"));
            QVERIFY(t.ok());
            for (int i = 0; i < 2000; ++i)
                QVERIFY(esegui(QStringLiteral("INSERT INTO Prodotti (CODICE, BARCODE, EXTRACODICE, DESCRIZIONE) VALUES (?, ?, ?, ?)"),
                               {QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')),
                                QStringLiteral("80000000%1").arg(i, 5, 10, QLatin1Char('0')),
                                QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("PRODOTTO")}));
            QVERIFY(t.commit());
        }
        QVariantList parametri;
        // sqlCarica is asked for the load's own SQL, so the plan is that of the real query and not
        // of a copy kept here. It also fills parametri, which must be bound in the same order.
        const QString sql = cAdoSqlServer::prepareSQLFor(prodotti::sqlCarica(0, codice, prefisso, kind, parametri), kind);
        // The statements below are plain QSqlQuery objects on the raw database handle, so the
        // connection has to be opened here and closed again afterwards.
        QVERIFY(ado().Connect());
        QSqlDatabase db = ado().currentDatabase();
        // Refreshes the statistics of the planner after the mass insert; without them it could
        // choose a plan as if the table were still small.
        if (kind == 2) {
            QSqlQuery a(db);
            QVERIFY(a.exec(QStringLiteral("ANALYZE TABLE Prodotti")));
        } else {
            QSqlQuery a(db);
            QVERIFY(a.exec(QStringLiteral("ANALYZE")));
        }
        QSqlQuery q(db);
        QVERIFY(q.prepare((kind == 1 ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + sql));
        // The values are bound for the EXPLAIN as well, so the planner sees a complete query with
        // the same parameters as the load.
        for (const QVariant& v : std::as_const(parametri))
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList passi;
        bool indice = false, scansione = false;
        while (q.next()) {
            if (kind == 1) {
                // Column 3 of EXPLAIN QUERY PLAN is the readable description of the step.
                const QString d = q.value(3).toString();
                passi << d;
                // The product table itself: searched through its indexes (one
                // per term of the OR), never scanned.
                if (d.contains(QLatin1String("P USING")) && d.contains(QLatin1String("INDEX")))
                    indice = true;
                // The second test keeps a scan of a table whose name starts with PS from being
                // taken for a scan of P.
                if (d.startsWith(QLatin1String("SCAN P")) && !d.startsWith(QLatin1String("SCAN PS")))
                    scansione = true;
            } else {
                // In the EXPLAIN of MariaDB, columns 2, 3 and 5 are the table, the access type and
                // the chosen key.
                const QString tabella = q.value(2).toString();
                const QString type = q.value(3).toString();
                const QString key = q.value(5).toString();
                passi << QStringLiteral("%1 %2 key=%3").arg(tabella, type, key);
                if (tabella == QLatin1String("P")) {
                    indice = !key.isEmpty();
                    // ALL reads the whole table and index reads a whole index from end to end, so
                    // both count as a scan even though the latter names a key. An OR answered from
                    // several indexes appears as index_merge and passes.
                    scansione = type == QLatin1String("ALL") || type == QLatin1String("index");
                }
            }
        }
        // Releases the statement before its connection is closed.
        q.finish();
        ado().disconnect();
        // Both conditions are needed, since a plan may use an index in one step and scan in
        // another. On failure the collected steps are printed.
        QVERIFY2(indice && !scansione, qPrintable(passi.join(QStringLiteral(" | "))));

        // And the load finds the product through it.
        cProdotto p;
        // The prefix row finds ten products and goes through the picker, which leaves the
        // recordset on its first row and returns no keys in ridScelti; the load must still report
        // Trovato. The two exact searches find one product each.
        QCOMPARE(prodotti::carica(0, codice, prefisso, p, QStringLiteral("test"),
                                  [](cRecordset& rs, const QString&) {
                                      cSceltaElenco s;
                                      s.bSelected = true;
                                      rs.MoveFirst();
                                      return s;
                                  }),
                 prodotti::EsitoCaricamento::Trovato);
    }
};

// Supplies main and runs the class. The .moc include after it is needed because a Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestProdotto)
#include "tst_prodotto.moc"
