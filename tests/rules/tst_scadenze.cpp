// Due dates: the instalments of an amount as a table of payment terms (the
// rows must add up to the amount), the end-of-month dates, and the rows
// written inside the caller's transaction on SQLite and on MariaDB.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "rules/bScadenze.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QtTest>

namespace {

// Tests how an amount is split into dated instalments, first as a calculation on terms built in
// memory, then through payment terms stored in tables. In both halves the result is turned into
// one line of text, date and amount with four decimals, and compared with the expected line. The
// database half shares one environment and one entry, and the entry is made anew before each test
// with an old due date on it, so that replacing and keeping can be told apart. There the order is
// terms first, then the transaction, the call, the commit and the reading back.
Currency eur(const QString& s)
{
    return Currency::fromString(s);
}

// "15/01/2013 200.00; 14/02/2013 400.00"
QString descrivi(const QList<RataScadenza>& rate)
{
    QStringList parti;
    // Four decimals are printed so that an instalment not rounded to the cent shows up in the
    // comparison. An empty list gives an empty text, as the case with no terms expects.
    for (const RataScadenza& r : rate)
        parti << r.data.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + r.importo.toString(4);
    return parti.join(QStringLiteral("; "));
}

// Terms from "acconto|giorni:percentuale,giorni:percentuale" with NRATE
// equal to the rows unless given.
TerminiPagamento termini(const QString& acconto, const QString& righe, bool fineMese = false, bool rimessa = false,
                         int nRate = -1)
{
    TerminiPagamento t;
    t.acconto = eur(acconto);
    t.bFineMese = fineMese;
    t.bRimessaDiretta = rimessa;
    // Each part fills both lists at the same index: "30:40,60:40" gives days 30, 60 and shares 40,
    // 40. Skipping empty parts matters for an empty text, which would otherwise give one row of 0
    // days.
    for (const QString& r : righe.split(u',', Qt::SkipEmptyParts)) {
        t.giorni << r.section(u':', 0, 0).toInt();
        t.percentuali << eur(r.section(u':', 1, 1));
    }
    // Only a negative count means "as many as the rows". 0 is a real value and is kept, and a
    // count above or below the number of rows goes through unchanged for the cases that need the
    // mismatch.
    t.lNRate = nRate < 0 ? qint32(t.giorni.size()) : nRate;
    return t;
}

Currency somma(const QList<RataScadenza>& rate)
{
    Currency s;
    for (const RataScadenza& r : rate)
        s += r.importo;
    return s;
}

} // namespace

// Lets a test table hold the terms in a column and QFETCH read them back. It must stand at global
// scope and before the first addColumn with this type.
Q_DECLARE_METATYPE(TerminiPagamento)

// ---------------------------------------------------------------------------
// The instalments

class TestRateScadenze : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rate_data()
    {
        // rate() fetches these columns by name and type at run time, so a change here needs the
        // same change in its QFETCH lines. The values of each row follow the column order.
        QTest::addColumn<TerminiPagamento>("t");
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("atteso");

        const QDate d(2013, 1, 15);
        // The down payment is a percentage, like the shares: 20 + 40 + 40 makes 100, so 1000
        // splits into 200, 400 and 400. Only the two switches vary between the cases built from
        // it.
        const auto esempio = [](bool fm, bool rd) { return termini(QStringLiteral("20"), QStringLiteral("30:40,60:40"), fm, rd); };
        QTest::newRow("esempio") << esempio(false, false) << "1000" << d << false
                                 << "15/01/2013 200.0000; 14/02/2013 400.0000; 16/03/2013 400.0000";
        // The days are counted first and the date reached then moves to its month end: 14/02
        // becomes 28/02 and 16/03 becomes 31/03. The down payment keeps the starting date.
        QTest::newRow("esempio fine mese") << esempio(true, false) << "1000" << d << false
                                           << "15/01/2013 200.0000; 28/02/2013 400.0000; 31/03/2013 400.0000";
        // With both switches on, the 30 and 60 days no longer count: both instalments fall on the
        // end of the starting month, 31/01, and stay two separate rows.
        QTest::newRow("esempio fine mese rimessa diretta")
            << esempio(true, true) << "1000" << d << false
            << "15/01/2013 200.0000; 31/01/2013 400.0000; 31/01/2013 400.0000";
        // Without the end of month the second switch changes nothing; the dates are those of the
        // first case.
        QTest::newRow("esempio rimessa diretta senza fine mese")
            << esempio(false, true) << "1000" << d << false
            << "15/01/2013 200.0000; 14/02/2013 400.0000; 16/03/2013 400.0000";
        // Negative due dates negate the down payment too.
        QTest::newRow("esempio negativo") << esempio(false, false) << "1000" << d << true
                                          << "15/01/2013 -200.0000; 14/02/2013 -400.0000; 16/03/2013 -400.0000";

        // Days are calendar days, not months: 31/01/2013 plus 30 is 02/03.
        QTest::newRow("31/01 piu 30 giorni") << termini(QStringLiteral("0"), QStringLiteral("30:100")) << "50"
                                             << QDate(2013, 1, 31) << false << "02/03/2013 50.0000";
        // Since the month end is taken from the date reached, 02/03, the due date is 31/03 and
        // February is passed over.
        QTest::newRow("31/01 piu 30 giorni fine mese")
            << termini(QStringLiteral("0"), QStringLiteral("30:100"), true) << "50" << QDate(2013, 1, 31) << false
            << "31/03/2013 50.0000";
        QTest::newRow("bisestile fine mese") << termini(QStringLiteral("0"), QStringLiteral("30:100"), true) << "50"
                                             << QDate(2012, 1, 20) << false << "29/02/2012 50.0000";
        // 29 days from 31/01/2012 land on the leap day by plain counting, with no end-of-month
        // step involved.
        QTest::newRow("bisestile 29 febbraio") << termini(QStringLiteral("0"), QStringLiteral("29:100")) << "50"
                                               << QDate(2012, 1, 31) << false << "29/02/2012 50.0000";
        QTest::newRow("non bisestile fine mese") << termini(QStringLiteral("0"), QStringLiteral("30:100"), true) << "50"
                                                 << QDate(2013, 1, 20) << false << "28/02/2013 50.0000";
        // 1900 divides by 100 but not by 400, so its February has 28 days. With 0 days only the
        // month end moves the date.
        QTest::newRow("1900 non bisestile") << termini(QStringLiteral("0"), QStringLiteral("0:100"), true) << "50"
                                            << QDate(1900, 2, 3) << false << "28/02/1900 50.0000";

        // The last instalment takes the rounding remainder (the fault
        // wrote 3.3363 + 3.3363 + 3.3373 = 10.0099).
        QTest::newRow("10.01 in tre rate") << termini(QStringLiteral("0"), QStringLiteral("30:33.33,60:33.33,90:33.34"))
                                           << "10.01" << d << false
                                           << "14/02/2013 3.3400; 16/03/2013 3.3400; 15/04/2013 3.3300";
        // 10.01 x 33.33 % is 3.3363, so two rows of 3.34 and 10.01 - 6.68 = 3.33 for the last.
        // Negating must keep these same figures and leave the remainder on the same row.
        QTest::newRow("10.01 in tre rate negative")
            << termini(QStringLiteral("0"), QStringLiteral("30:33.33,60:33.33,90:33.34")) << "10.01" << d << true
            << "14/02/2013 -3.3400; 16/03/2013 -3.3400; 15/04/2013 -3.3300";
        // The down payment is rounded like the instalments.
        QTest::newRow("acconto arrotondato") << termini(QStringLiteral("33.33"), QStringLiteral("30:33.33,60:33.34"))
                                             << "100.01" << d << false
                                             << "15/01/2013 33.3300; 14/02/2013 33.3300; 16/03/2013 33.3500";
        // An amount with four decimals: the rows make the total shown.
        QTest::newRow("totale a quattro decimali") << termini(QStringLiteral("0"), QStringLiteral("30:50,60:50"))
                                                   << "1220.0049" << d << false
                                                   << "14/02/2013 610.0000; 16/03/2013 610.0000";
        // Shares that do not make 100 %: every row on its own, no remainder.
        QTest::newRow("quote non al cento") << termini(QStringLiteral("0"), QStringLiteral("30:50,60:40")) << "10.01"
                                            << d << false << "14/02/2013 5.0100; 16/03/2013 4.0000";
        // A down payment of zero gives no row of its own; the list starts with the first
        // instalment.
        QTest::newRow("acconto zero") << termini(QStringLiteral("0"), QStringLiteral("10:100")) << "80" << d << false
                                      << "25/01/2013 80.0000";
        // The down payment alone covers everything and no instalment follows to take a remainder,
        // so 10.015 is simply rounded to 10.02.
        QTest::newRow("solo acconto al cento") << termini(QStringLiteral("100"), QString(), false, false, 0) << "10.015"
                                               << d << false << "15/01/2013 10.0200";
        // NRATE 0 with rows present: only the down payment.
        QTest::newRow("nrate zero") << termini(QStringLiteral("20"), QStringLiteral("30:80"), false, false, 0) << "1000"
                                    << d << false << "15/01/2013 200.0000";
        // Rows beyond NRATE are not used.
        QTest::newRow("righe oltre nrate") << termini(QStringLiteral("0"), QStringLiteral("30:50,60:50,90:10"), false,
                                                      false, 2)
                                           << "3" << d << false << "14/02/2013 1.5000; 16/03/2013 1.5000";
        // No terms is a valid input: the result is an empty list, not an empty optional, which
        // rate() would reject.
        QTest::newRow("nessun termine") << TerminiPagamento{} << "1000" << d << false << "";
    }

    void rate()
    {
        QFETCH(TerminiPagamento, t);
        QFETCH(QString, importo);
        QFETCH(QDate, data);
        QFETCH(bool, negative);
        QFETCH(QString, atteso);
        const auto r = rateScadenze(t, eur(importo), data, negative);
        // This check must come before the dereference below: QVERIFY leaves the function on
        // failure, and reading an empty optional is undefined.
        QVERIFY(r.has_value());
        QCOMPARE(descrivi(*r), atteso);
    }

    void sommaEsatta_data()
    {
        QTest::addColumn<QString>("acconto");
        QTest::addColumn<QString>("righe");
        QTest::addColumn<QString>("importo");
        QTest::newRow("terzi") << "0" << "30:33.33,60:33.33,90:33.34" << "10.01";
        // The first two shares, 0.0033 each, round to 0.00, so the whole cent is left to the last
        // instalment.
        QTest::newRow("terzi di un centesimo") << "0" << "30:33.33,60:33.33,90:33.34" << "0.01";
        // 2 + 7 x 14 makes 100. Rounded one by one the rows would give 20.00 + 7 x 140.00 =
        // 1000.00, a cent too much; the last must be 139.99.
        QTest::newRow("settimi") << "2" << "1:14,2:14,3:14,4:14,5:14,6:14,7:14" << "999.99";
        // Here the separate roundings would add up to two cents too much: 493.83 + 6 x 123.46 =
        // 1234.59. The last instalment has to drop to 123.44.
        QTest::newRow("acconto e sesti") << "40" << "30:10,60:10,90:10,120:10,150:10,180:10" << "1234.57";
        QTest::newRow("negativo") << "0" << "30:33.33,60:66.67" << "-77.77";
    }

    void sommaEsatta()
    {
        QFETCH(QString, acconto);
        QFETCH(QString, righe);
        QFETCH(QString, importo);
        for (bool negative : {false, true}) {
            const auto r = rateScadenze(termini(acconto, righe), eur(importo), QDate(2013, 1, 15), negative);
            QVERIFY(r.has_value());
            // The flag negates whatever sign the amount already has: for -77.77 with the flag set
            // the rows must add up to 77.77.
            const Currency atteso = negative ? -eur(importo) : eur(importo);
            QCOMPARE(somma(*r).toString(), atteso.toString());
            for (const RataScadenza& x : *r)
                QCOMPARE(x.importo.rounded(2), x.importo); // cents only
        }
    }

    void nrateOltreLeRighe()
    {
        // Three instalments asked for with two rows present is refused with an empty optional, not
        // cut down to two. The opposite mismatch, more rows than NRATE, is accepted in
        // rate_data().
        QVERIFY(!rateScadenze(termini(QStringLiteral("0"), QStringLiteral("30:50,60:50"), false, false, 3), eur("10"),
                              QDate(2013, 1, 15), false)
                     .has_value());
    }

    void fineMese_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("giorni");
        QTest::addColumn<QDate>("attesa");
        QTest::newRow("febbraio bisestile") << QDate(2012, 2, 15) << QString() << QDate(2012, 2, 29);
        QTest::newRow("febbraio") << QDate(2013, 2, 15) << QString() << QDate(2013, 2, 28);
        // The day is added before the month end is taken: 31/12/2013 becomes 01/01/2014 and then
        // 31/01/2014. The other order would give 01/01.
        QTest::newRow("un giorno nel nuovo anno") << QDate(2013, 12, 31) << QStringLiteral("1") << QDate(2014, 1, 31);
        QTest::newRow("30 giorni") << QDate(2013, 1, 31) << QStringLiteral("30") << QDate(2013, 3, 31);
        QTest::newRow("giorni negativi") << QDate(2013, 3, 1) << QStringLiteral("-1") << QDate(2013, 2, 28);
        QTest::newRow("ultimo giorno") << QDate(2013, 4, 30) << QStringLiteral("0") << QDate(2013, 4, 30);
        // Blanks around the number are accepted and give the same date as the plain "30".
        QTest::newRow("spazi") << QDate(2013, 1, 31) << QStringLiteral(" 30 ") << QDate(2013, 3, 31);
    }

    void fineMese()
    {
        QFETCH(QDate, data);
        QFETCH(QString, giorni);
        QFETCH(QDate, attesa);
        QCOMPARE(getDataFineMese(data, giorni), attesa);
    }

    void fineMeseGiorniNonValidi_data()
    {
        QTest::addColumn<QString>("giorni");
        QTest::newRow("testo") << QStringLiteral("abc");
        // 40000 would fit an int but is above 32767, the largest signed 16-bit value, and is
        // refused just as text is.
        QTest::newRow("oltre 16 bit") << QStringLiteral("40000");
    }

    void fineMeseGiorniNonValidi()
    {
        QFETCH(QString, giorni);
        // A new environment for each row, made before the call, so that the single error window
        // counted below belongs to this call alone.
        cTestEnv env;
        QVERIFY(!getDataFineMese(QDate(2013, 1, 31), giorni).isValid());
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().first().error.routine, QStringLiteral("getDataFineMese"));
    }
};

// ---------------------------------------------------------------------------
// Writing the due dates

class TestScadenzeDb : public QObject
{
    Q_OBJECT
public:
    explicit TestScadenzeDb(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    // Key of the entry that init() inserts before each test; the due dates are written to it and
    // read back by it.
    qint32 m_entry = 0;

    // Returns the new row's key, which callers use as the foreign key of dependent rows:
    // pagamento() for its detail rows, init() for the old due date.
    static qint32 inserisci(const QString& sql, const QVariantList& p)
    {
        return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
    }

    qint32 pagamento(const QString& codice, const QString& acconto, int fineMese, int rimessa, int nRate,
                     const QList<QPair<int, QString>>& righe)
    {
        // The header goes first because the detail rows need its key. NRATE is passed apart from
        // the rows, so a test can store a count that does not match them.
        const qint32 k = inserisci(QStringLiteral("INSERT INTO Pagamenti (CODICE, ACCONTO, FINEMESE, RIMESSADIRETTA, "
                                                  "NRATE) VALUES (?, ?, ?, ?, ?)"),
                                   {codice, acconto, fineMese, rimessa, nRate});
        for (const auto& r : righe)
            inserisci(QStringLiteral("INSERT INTO DettagliPagamenti (FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (?, ?, ?)"),
                      {k, r.first, r.second});
        return k;
    }

    QString scritte(qint32 lRid)
    {
        // Sorting by key fixes the order of the text, so the comparison does not depend on how the
        // database happens to return the rows.
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT DATA, IMPORTO FROM Scadenze WHERE FK_PrimaNota = ? ORDER BY RID"), {lRid});
        QStringList parti;
        while (rs && !rs->isEOF()) {
            parti << rs->date(QStringLiteral("DATA")).toString(QStringLiteral("dd/MM/yyyy")) + u' '
                    + rs->money(QStringLiteral("IMPORTO")).toString(4);
            rs->MoveNext();
        }
        // The recordset is released before the connection call. This helper also runs inside a
        // still open transaction, in nrateOltreLeRigheFallisce(), which rolls back only
        // afterwards.
        rs.reset();
        ado().disconnect();
        return parti.join(QStringLiteral("; "));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
    }

    void cleanupTestCase()
    {
        m_env.reset();
    }

    void init()
    {
        QVERIFY(m_env);
        // Dependent tables come before those they refer to: Scadenze before PrimaNota,
        // DettagliPagamenti before Pagamenti. The reverse order could fail where foreign keys are
        // enforced.
        for (const char* t : {"Scadenze", "PrimaNotaDettagli", "PrimaNota", "DettagliPagamenti", "Pagamenti"})
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        m_entry = inserisci(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data) VALUES (1, ?)"), {QDate(2013, 1, 15)});
        QVERIFY(m_entry > 0);
        // Due dates the entry had from an earlier save.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Scadenze (FK_PrimaNota, DATA, IMPORTO) VALUES (?, ?, 999)"),
                                 {m_entry, QDate(2012, 1, 1)}));
        // Comes last so that messages from the preparation do not count in the tests, which expect
        // none or exactly one.
        m_env->msg().clear();
    }

    void esempio_data()
    {
        QTest::addColumn<int>("fineMese");
        QTest::addColumn<int>("rimessa");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("atteso");
        // Switches are true when not 0, whether written as -1 or 1.
        QTest::newRow("giorni") << 0 << 0 << false
                                << "15/01/2013 200.0000; 14/02/2013 400.0000; 16/03/2013 400.0000";
        QTest::newRow("fine mese") << -1 << 0 << false
                                   << "15/01/2013 200.0000; 28/02/2013 400.0000; 31/03/2013 400.0000";
        QTest::newRow("fine mese rimessa diretta") << -1 << 1 << false
                                                   << "15/01/2013 200.0000; 31/01/2013 400.0000; 31/01/2013 400.0000";
        QTest::newRow("negative") << 0 << 0 << true
                                  << "15/01/2013 -200.0000; 14/02/2013 -400.0000; 16/03/2013 -400.0000";
    }

    void esempio()
    {
        QFETCH(int, fineMese);
        QFETCH(int, rimessa);
        QFETCH(bool, negative);
        QFETCH(QString, atteso);
        const qint32 p = pagamento(QStringLiteral("P1"), QStringLiteral("20"), fineMese, rimessa, 2,
                                   {{30, QStringLiteral("40")}, {60, QStringLiteral("40")}});
        {
            // The inner block ends the transaction object's life before the rows are read back
            // below.
            cTransazione t(ado(), QStringLiteral("tst"));
            QVERIFY(t.ok());
            QVERIFY(generaScadenzePagamento(m_entry, p, Currency(1000), QDate(2013, 1, 15), negative));
            // The routine must leave the transaction to its caller: it is still open after the
            // call, and only the commit below ends it.
            QVERIFY(ado().inTransaction());
            QVERIFY(t.commit());
        }
        QCOMPARE(scritte(m_entry), atteso);
        QVERIFY(m_env->msg().calls().isEmpty());
    }

    void dieciEUnCentesimoInTreRate()
    {
        const qint32 p = pagamento(QStringLiteral("P3"), QStringLiteral("0"), 0, 0, 3,
                                   {{30, QStringLiteral("33.33")}, {60, QStringLiteral("33.33")},
                                    {90, QStringLiteral("33.34")}});
        cTransazione t(ado(), QStringLiteral("tst"));
        QVERIFY(generaScadenzePagamento(m_entry, p, Currency::fromString(QStringLiteral("10.01")), QDate(2013, 1, 15),
                                        false));
        QVERIFY(t.commit());
        QCOMPARE(scritte(m_entry), QStringLiteral("14/02/2013 3.3400; 16/03/2013 3.3400; 15/04/2013 3.3300"));
        // The database does this addition itself, so it checks the amounts as stored, not only as
        // they read back row by row.
        QCOMPARE(Currency::fromVariant(ado().getValueBySQL(
                     QStringLiteral("SELECT SUM(IMPORTO) FROM Scadenze WHERE FK_PrimaNota = ?"), {m_entry})),
                 Currency::fromString(QStringLiteral("10.01")));
    }

    void senzaPagamento_data()
    {
        QTest::addColumn<bool>("conTermini");
        QTest::newRow("nessun pagamento") << false;
        QTest::newRow("pagamento senza righe") << true;
    }

    void senzaPagamento()
    {
        QFETCH(bool, conTermini);
        // Key 0 stands for no terms. The other case has a 30 % down payment but no detail rows,
        // and even the down payment is not written, whereas rateScadenze() alone returns it when
        // NRATE is 0.
        const qint32 p = conTermini ? pagamento(QStringLiteral("P0"), QStringLiteral("30"), 0, 0, 0, {}) : 0;
        cTransazione t(ado(), QStringLiteral("tst"));
        QVERIFY(generaScadenzePagamento(m_entry, p, Currency(1000), QDate(2013, 1, 15), false));
        QVERIFY(t.commit());
        QCOMPARE(scritte(m_entry), QString()); // the old due dates are gone, none written
    }

    void nrateOltreLeRigheFallisce()
    {
        const qint32 p = pagamento(QStringLiteral("P2"), QStringLiteral("20"), 0, 0, 3,
                                   {{30, QStringLiteral("40")}, {60, QStringLiteral("40")}});
        cTransazione t(ado(), QStringLiteral("tst"));
        QVERIFY(!generaScadenzePagamento(m_entry, p, Currency(1000), QDate(2013, 1, 15), false));
        // A refusal does not roll back either; the caller still holds the open transaction and
        // decides.
        QVERIFY(ado().inTransaction());
        // Nothing was touched before the failure.
        QCOMPARE(scritte(m_entry), QStringLiteral("01/01/2012 999.0000"));
        // Reported through the error path under the routine's name, once
        // the transaction has ended.
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        // Called here rather than left to the end of the scope, because the two checks below need
        // the transaction already ended.
        t.rollback();
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(m_env->msg().calls().first().error.routine, QStringLiteral("generaScadenzePagamento"));
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(TestScadenzeDb, TestRateScadenze)

#include "tst_scadenze.moc"
