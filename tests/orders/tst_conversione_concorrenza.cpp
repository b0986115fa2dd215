// Two workstations press "Converti in Prodotto" on the same orders at the
// same moment: each order becomes exactly one product, with one document
// and one step of the counter, on both kinds.
//
// The test starts two copies of its own executable as the workers
// ("--lavoratore"); each converts the same orders in the same sequence, one
// transaction each, and writes "OK n" or "RIFIUTATO n" per order.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "orders/cConversioneOrdine.h"
#include "support/cDatiTest.h"
#include "support/cLavoratori.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_conversione_concorrenza");
// Parent and workers share this number: the parent inserts this many orders, each worker loops
// over as many, and the closing counts are compared with it.
const int kOrdini = 8;

// Hands back the key of the new row. It does not check the key itself; the test does, and takes
// only a key above zero as a success.
qint32 inserisci(const QString& sql, const QVariantList& p, const QString& tabella)
{
    return ado().getIDByInsert(sql, p, kSrc, QStringLiteral("RID"), tabella);
}

// Arguments: index, first order key, document type, VAT key, warehouse.
int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    // The program path is argument 0, "--lavoratore" is 1 and the worker index is 2, so the test's
    // own values start at 3. A missing argument reads as an empty string and becomes 0.
    const qint32 primo = args.value(3).toInt();
    cDatiProduzione d;
    d.curPAcquisto = Currency::fromString(QStringLiteral("2"));
    d.curPVendita = Currency::fromString(QStringLiteral("3"));
    d.lIDTipoDocPredefinito = args.value(4).toInt();
    d.lIDIvaPredefinita = args.value(5).toInt();
    d.lIDMagPredefinito = args.value(6).toInt();
    d.bCancel = false;
    // The connection is opened before the wait, so the time it takes does not spread the workers
    // apart once they are let go. Codes 2 and 3 tell a failed connection from a failed wait.
    if (!ado().Connect(kSrc))
        return 2;
    if (!lavoratore.attendiVia())
        return 3;
    QTextStream out(stdout);
    for (int i = 0; i < kOrdini; ++i) {
        cOrdineDaConvertire o;
        // Keys are computed, not read: with a first key of 41, the third order (i = 2) is 43. The
        // parent checks that the keys run without gaps before it starts a worker.
        o.lRid = primo + i;
        o.lNumero = i + 1;
        // The year must stay 2013, because the parent looks up the counter row of that year at the
        // end.
        o.data = QDate(2013, 3, 5);
        o.sDescrizione = QStringLiteral("Ordine %1").arg(i + 1);
        o.quantita = Currency::fromString(QStringLiteral("10"));
        const cEsitoConversione e = convertiOrdineInProdotto(o, d);
        // Only a refusal with exactly the "already converted" message counts as the expected one.
        // A refusal for another reason is written as ERRORE and makes the parent fail.
        if (e.ok())
            out << "OK " << (i + 1) << '\n';
        else if (e.stato == cEsitoConversione::Stato::Rifiutato && e.sMessaggio == QString::fromUtf8(kMsgGiaConvertito))
            out << "RIFIUTATO " << (i + 1) << '\n';
        else
            out << "ERRORE " << (i + 1) << ' ' << e.sMessaggio << '\n';
    }
    out.flush();
    ado().disconnect();
    // The exit code is 0 even when an order failed; such failures reach the parent through the
    // ERRORE lines.
    return 0;
}

} // namespace

// The environment is rebuilt around each data row, so the SQLite row and the MariaDB row share no
// state.
class tst_conversione_concorrenza : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void init() { m_env = std::make_unique<cTestEnv>(); }
    void cleanup() { m_env.reset(); }

    void unProdottoPerOrdine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("sqlite") << 1;
        QTest::newRow("mariadb") << 2;
    }
    void unProdottoPerOrdine()
    {
        QFETCH(int, kind);
        if (kind == 2)
            QUARNELO_REQUIRE_MYSQL(*m_env);
        else
            m_env->useSqlite(QStringLiteral("conversione.db"));
        const qint32 ditta = inserisci(QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE) VALUES (?, ?, ?)"),
                                       {1, QStringLiteral("C"), QStringLiteral("Cartiera")}, QStringLiteral("Anagrafiche"));
        cDatiTest dati(kSrc);
        const qint32 mag = dati.magazzino(QStringLiteral("M1"));
        const qint32 iva = inserisci(QStringLiteral("INSERT INTO Iva (CODICE, VALORE) VALUES (?, ?)"),
                                     {QStringLiteral("T22"), 22}, QStringLiteral("Iva"));
        const qint32 num = inserisci(QStringLiteral("INSERT INTO Numeratori (DESCRIZIONE) VALUES (?)"),
                                     {QStringLiteral("Produzione")}, QStringLiteral("Numeratori"));
        const qint32 causale = inserisci(QStringLiteral("INSERT INTO Causali (CODICE, Operazione, Destinazione) VALUES (?, -1, 3)"),
                                         {QStringLiteral("PROD")}, QStringLiteral("Causali"));
        // The document type ties the reason and the counter together, which is why both are
        // inserted first. The conversions must then advance this very counter, checked at the end
        // by its key.
        const qint32 tipo = dati.tipoDocumento({.codice = QStringLiteral("PROD"), .causale = causale, .numeratore = num});
        qint32 primo = 0;
        for (int i = 0; i < kOrdini; ++i) {
            const qint32 k = inserisci(QStringLiteral("INSERT INTO Ordini (NUMERO, DATA, FK_DITTA, QUANTITA, DESCRIZIONE) "
                                                      "VALUES (?, ?, ?, 10, ?)"),
                                       {i + 1, QDate(2013, 3, 5), ditta, QStringLiteral("Ordine %1").arg(i + 1)},
                                       QStringLiteral("Ordini"));
            QVERIFY(k > 0);
            if (i == 0)
                primo = k;
            // The workers get only the first key and add the loop index to it, so a gap here would
            // make them convert orders that do not exist.
            QCOMPARE(k, primo + i);
        }
        for (qint32 k : {ditta, mag, iva, num, causale, tipo})
            QVERIFY(k > 0);
        // The parent ends its own connection before the workers start, so that only the two of
        // them compete for the database.
        ado().TerminateConnection();

        bool ok = false;
        const QStringList righe = eseguiLavoratori(
            2,
            [=](int i) {
                // The order must match the positions read in lavoratore(): these five strings
                // arrive there as arguments 2 to 6.
                return QStringList{QString::number(i), QString::number(primo), QString::number(tipo),
                                   QString::number(iva), QString::number(mag)};
            },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(righe.join(QStringLiteral(" | "))));
        QStringList convertiti, rifiutati, errori;
        for (const QString& r : righe) {
            // The prefix is cut off so that only the order number is left: "OK 5" and "RIFIUTATO
            // 5" both give "5", and the two lists can be compared.
            if (r.startsWith(QStringLiteral("OK ")))
                convertiti << r.mid(3);
            else if (r.startsWith(QStringLiteral("RIFIUTATO ")))
                rifiutati << r.mid(10);
            else
                errori << r;
        }
        QVERIFY2(errori.isEmpty(), qPrintable(errori.join(QStringLiteral(" | "))));
        // Every order once converted and once refused.
        convertiti.sort();
        // Which worker wins an order is left to chance, so the arrival order means nothing.
        // Sorting both lists leaves only the question of which orders are in them.
        rifiutati.sort();
        QCOMPARE(convertiti.size(), kOrdini);
        QCOMPARE(convertiti, rifiutati);
        // Size, equality and no duplicates are needed together. If order 3 were converted twice
        // and order 4 never, the size would still be 8, but one duplicate would be removed here.
        QCOMPARE(convertiti.removeDuplicates(), 0);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE FK_ORDINE IS NOT NULL"), kSrc).toInt(),
                 kOrdini);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(DISTINCT FK_ORDINE) FROM Prodotti"), kSrc).toInt(), kOrdini);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(DISTINCT BARCODE) FROM Prodotti"), kSrc).toInt(), kOrdini);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Movimenti"), kSrc).toInt(), kOrdini);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento"), kSrc).toInt(), kOrdini);
        // A refused attempt that kept its document number would push the maximum, or the counter
        // read next, past 8.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT MAX(PROGRESSIVO) FROM Movimenti"), kSrc).toInt(), kOrdini);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = ? AND ANNO = '2013'"),
                                     {num}, kSrc)
                     .toInt(),
                 kOrdini);
        // Eight orders of 10 pieces give a stock of 80; a quantity loaded twice would show here
        // even with the right number of rows.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT SUM(GIACENZA) FROM Prodotti"), kSrc).toDouble(), 10.0 * kOrdini);
        ado().disconnect();
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The worker option is caught before QtTest reads the arguments, since it is not one of
    // QtTest's own options.
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    tst_conversione_concorrenza tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_conversione_concorrenza.moc"
