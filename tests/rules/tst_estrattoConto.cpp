// The statement engine, the balances of customers and suppliers and the
// statement print buffer, over one small journal, on both database kinds.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "rules/bEstrattoConto.h"
#include "rules/bStampaEstratto.h"
#include "support/cPerTipo.h"

#include <QtTest>
#include <memory>

// Lets the filters be columns of the data tables, which addColumn and QFETCH carry as metatypes.
// The macro must stand outside the namespaces.
Q_DECLARE_METATYPE(FiltroEstratto)
Q_DECLARE_METATYPE(FiltroSaldi)

namespace {

// One journal line: an account with its debit (dare) or its credit (avere). The other side is left
// at 0.
struct Linea {
    qint32 conto;
    double dare, avere;
};

// Returns the key of the new row, which the later inserts use as their foreign key.
qint32 ins(const QString& sql, const QVariantList& p)
{
    return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
}

// The listed lines as "number:amount" texts.
QStringList descrivi(const QVector<RigaEstratto>& r)
{
    // Compares what the user reads: the text of the amount has two decimals and Italian
    // separators, so 0.125 becomes 0,13, -0.125 becomes -0,13 and 1234.56 becomes 1.234,56.
    QStringList s;
    for (const RigaEstratto& x : r)
        s << x.testo(0) + u':' + x.testo(9);
    return s;
}

} // namespace

// The slots depend on their order, which in Qt Test is that of declaration. initTestCase writes
// the journal once and the statement tests read it; saldi deletes it and writes its own. A new
// test on the statement journal must therefore stand before saldi, or write its entries itself.
// The chart of accounts, the reasons and the counterparts stay for the whole run.
class TestEstrattoConto : public QObject
{
    Q_OBJECT
public:
    explicit TestEstrattoConto(TipoDb k) : m_kind(k) {}

private:
    // Chooses the database opened in initTestCase and the trigger syntax in
    // bufferInserimentoFallito.
    TipoDb m_kind;
    // One environment for the whole run, from initTestCase to cleanupTestCase, because the tests
    // share its records.
    std::unique_ptr<cTestEnv> m_env;
    // Accounts: 05 customers (parent) with 0501 and 0502 under it, 06
    // suppliers, 10 cash, 11 bank.
    qint32 m_c05 = 0, m_c0501 = 0, m_c0502 = 0, m_c06 = 0, m_c10 = 0, m_c11 = 0;
    // Keys, not numbers: the counterparts have the numbers 7, 8 and 9, which the texts show as
    // 0007, 0008 and 0009.
    qint32 m_rossi = 0, m_bianchi = 0, m_fornitore = 0;
    qint32 m_ft = 0, m_in = 0, m_cc = 0;
    // Key of entry 2, kept because the second column of the statement shows it and testi cannot
    // know it beforehand.
    qint32 m_pn2 = 0;

    static qint32 conto(const QString& codice, const QString& descrizione)
    {
        return ins(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES (?, ?)"), {codice, descrizione});
    }
    static qint32 anagrafe(const char* tipo, int numero, const QString& nome)
    {
        return ins(QStringLiteral("INSERT INTO Anagrafiche (TIPO, NUMERO, DENOMINAZIONE) VALUES (?, ?, ?)"),
                   {QString::fromLatin1(tipo), numero, nome});
    }
    // Writes an entry and its lines and returns the entry's key. The value date is a QVariant so
    // that it can be a plain date or carry a time of day; the keys can be nessuno(). Nothing
    // checks that debit and credit balance, and the balance tests do write entries with one side.
    static qint32 entry(int numero, const QDate& data, const QVariant& valuta, const QVariant& anagrafe,
                        const QVariant& causale, const QVariant& centro, const QString& descr, const QString& rif,
                        const QString& partita, const QList<Linea>& linee)
    {
        // The entry goes first because its lines carry its key. The year comes from the entry
        // date, not from the value date.
        const qint32 pn = ins(QStringLiteral("INSERT INTO PrimaNota (Progressivo, ANNO, Data, DataValuta, FK_Anagrafe, "
                                             "FK_Causale, FK_CentroCosto, Descrizione, Riferimenti, CodicePartita) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              {numero, data.year(), data, valuta, anagrafe, causale, centro, descr, rif, partita});
        for (const Linea& l : linee) {
            // One side only, as the journal writes them: the other keeps its
            // default.
            if (l.dare != 0)
                ins(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare) VALUES (?, ?, ?)"),
                    {pn, l.conto, l.dare});
            else
                ins(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Avere) VALUES (?, ?, ?)"),
                    {pn, l.conto, l.avere});
        }
        return pn;
    }
    // The base of most statement cases: the period with no other condition. Both end days belong
    // to it, as entries 3 and 4 show.
    FiltroEstratto marzo() const
    {
        FiltroEstratto f;
        f.inizio = QDate(2026, 3, 1);
        f.fine = QDate(2026, 3, 31);
        return f;
    }
    // A Null with the type of a key, for entries without a counterpart, reason or cost centre. A 0
    // would be a key that points to no record.
    static QVariant nessuno() { return QVariant(QMetaType(QMetaType::Int)); }
    // Reads back one print as "reason=amount", in the order of the row keys, that is of writing.
    // The amounts are plain numbers here, with a point and without rounding to two decimals.
    static QStringList righeBuffer(const StampaEstratto& s)
    {
        QStringList r;
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT Causale, Importo FROM TMP_ESTRATTO WHERE COMPUTER = ? AND IDSTAMPA = ? ORDER BY RID"),
            {s.sComputer, s.sIdStampa}, QStringLiteral("tst"));
        for (; rs && !rs->isEOF(); rs->MoveNext())
            r << rs->text(QStringLiteral("Causale")) + u'=' + rs->money(QStringLiteral("Importo")).toString();
        ado().disconnect();
        return r;
    }
    // Counts the rows of one computer whatever print they belong to, so leftovers that righeBuffer
    // would not select show up too.
    static int righeComputer(const QString& c)
    {
        return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM TMP_ESTRATTO WHERE COMPUTER = ?"), {c}).toInt();
    }
    // A statement line made by hand, for buffer tests that need no journal. Number 1 and 2 March
    // 2026 are expected again in bufferValori.
    static RigaEstratto riga(const QString& causale, double importo)
    {
        RigaEstratto r;
        r.lPrimaNota = 1;
        r.bProgressivo = true;
        r.lProgressivo = 1;
        r.data = r.dataValuta = QDate(2026, 3, 2);
        r.sCausale = causale;
        r.importo = Currency::fromDouble(importo);
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        // The tables that refer to others are emptied first: lines, then entries, then what the
        // entries point to, and the accounts last.
        for (const char* t : {"PrimaNotaDettagli", "PrimaNota", "Causali", "CentriCosto", "Anagrafiche", "PianoConti"})
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        // The codes make the tree: 0501 and 0502 begin with 05, so a statement on 05 takes them
        // in.
        m_c05 = conto(QStringLiteral("05"), QStringLiteral("Clienti"));
        m_c0501 = conto(QStringLiteral("0501"), QStringLiteral("Clienti Italia"));
        m_c0502 = conto(QStringLiteral("0502"), QStringLiteral("Clienti Estero"));
        m_c06 = conto(QStringLiteral("06"), QStringLiteral("Fornitori"));
        m_c10 = conto(QStringLiteral("10"), QStringLiteral("Cassa"));
        m_c11 = conto(QStringLiteral("11"), QStringLiteral("Banca"));
        m_rossi = anagrafe("C", 7, QStringLiteral("Rossi"));
        m_bianchi = anagrafe("C", 8, QStringLiteral("Bianchi"));
        m_fornitore = anagrafe("F", 9, QStringLiteral("Fornitore Srl"));
        m_ft = ins(QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE) VALUES ('FT', 'Fattura')"), {});
        m_in = ins(QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE) VALUES ('IN', 'Incasso')"), {});
        m_cc = ins(QStringLiteral("INSERT INTO CentriCosto (CODICE, DESCRIZIONE) VALUES ('CC1', 'Negozio')"), {});
        const QDate feb10(2026, 2, 10);
        // Before the period: the balance brought forward.
        entry(1, feb10, feb10, m_rossi, m_ft, nessuno(), QStringLiteral("Fattura 1"), QString(), QString(),
              {{m_c0501, 100, 0}, {m_c10, 0, 100}});
        // Dated before the period, valued inside it.
        m_pn2 = entry(2, QDate(2026, 2, 25), QDate(2026, 3, 5), m_rossi, m_ft, nessuno(), QStringLiteral("Fattura 2"),
                      QStringLiteral("Rif'A"), QString(), {{m_c0501, 0.125, 0}, {m_c10, 0, 0.125}});
        // On the first and on the last day (with a time of day).
        entry(3, QDate(2026, 3, 1), QDateTime(QDate(2026, 3, 1), QTime(0, 0)), m_bianchi, m_in, nessuno(),
              QStringLiteral("Incasso"), QString(), QStringLiteral("P'1"), {{m_c0502, 0, 2.675}, {m_c11, 2.675, 0}});
        // Valued at 18:30 of the last day, so a comparison with midnight of 31 March would lose
        // it. Its 0.125 in credit cancels the 0.125 in debit of entry 2 on account 0501.
        entry(4, QDate(2026, 3, 31), QDateTime(QDate(2026, 3, 31), QTime(18, 30)), m_rossi, m_in, nessuno(),
              QStringLiteral("Incasso Rossi"), QString(), QString(), {{m_c0501, 0, 0.125}, {m_c11, 0.125, 0}});
        // After the period.
        entry(5, QDate(2026, 3, 20), QDate(2026, 4, 1), m_rossi, m_ft, nessuno(), QStringLiteral("Fattura 5"), QString(),
              QString(), {{m_c0501, 50, 0}, {m_c10, 0, 50}});
        // One value date: by entry key, whatever the numbers.
        entry(7, QDate(2026, 3, 10), QDate(2026, 3, 10), m_fornitore, m_ft, nessuno(), QStringLiteral("Acquisto"),
              QString(), QString(), {{m_c06, 0, 10}, {m_c10, 10, 0}});
        // Written after entry 7 but with a lower number, so the order by key and the order by
        // number give different lists. It is also the one entry with a cost centre.
        entry(6, QDate(2026, 3, 10), QDate(2026, 3, 10), m_fornitore, m_in, m_cc, QStringLiteral("Pagamento"), QString(),
              QString(), {{m_c06, 4, 0}, {m_c10, 0, 4}});
        // No counterpart.
        entry(8, QDate(2026, 3, 15), QDate(2026, 3, 15), nessuno(), nessuno(), nessuno(), QStringLiteral("Giroconto"),
              QString(), QString(), {{m_c10, 1234.56, 0}, {m_c11, 0, 1234.56}});
        m_env->msg().clear();
    }
    void cleanupTestCase() { m_env.reset(); }

    void estratto_data()
    {
        QTest::addColumn<FiltroEstratto>("filtro");
        QTest::addColumn<QStringList>("righe");
        // The balances are compared as plain texts of the amount, with a point and no trailing
        // zeros: 100 and not 100,00.
        QTest::addColumn<QString>("iniziale");
        QTest::addColumn<QString>("periodo");

        // Entry 1 gives the opening 100. The lines follow the value date: 3 on 1 March, 2 on the
        // 5th, 4 on the 31st; entry 5 is valued in April and stays out. The period is -2.68 + 0.13
        // - 0.13.
        FiltroEstratto f = marzo();
        f.lConto = m_c05;
        f.sCodiceConto = QStringLiteral("05");
        QTest::newRow("conto padre: ogni sottoconto, anche nel saldo iniziale")
            << f << QStringList{"3:-2,68", "2:0,13", "4:-0,13"} << "100" << "-2.68";
        // Same lines and same texts, but the amounts keep their third decimal: -2.675 + 0.125 -
        // 0.125 is -2.675, while the case above adds up rounded amounts.
        FiltroEstratto r = f;
        r.importi = ImportiEstratto::ComeRegistrati;
        QTest::newRow("importi come registrati")
            << r << QStringList{"3:-2,68", "2:0,13", "4:-0,13"} << "100" << "-2.675";
        FiltroEstratto s = marzo();
        s.lConto = m_c0501;
        s.sCodiceConto = QStringLiteral("0501");
        QTest::newRow("sottoconto") << s << QStringList{"2:0,13", "4:-0,13"} << "100" << "0";
        // Without an account both sides of each entry are listed, so the balances cancel out, the
        // opening one too: 100 and -100 of entry 1.
        FiltroEstratto c = marzo();
        c.lContropartita = m_rossi;
        QTest::newRow("solo contropartita, ogni conto")
            << c << QStringList{"2:0,13", "2:-0,13", "4:-0,13", "4:0,13"} << "0" << "0";
        // The dates no longer count, so entries 1 and 5 come in as lines and nothing is brought
        // forward: 100 - 2.68 + 0.13 - 0.13 + 50 is 147.32.
        FiltroEstratto t = f;
        t.bTutti = true;
        QTest::newRow("tutti: nessun saldo iniziale")
            << t << QStringList{"1:100,00", "3:-2,68", "2:0,13", "4:-0,13", "5:50,00"} << "0" << "147.32";
        FiltroEstratto u = marzo();
        u.lCausale = m_in;
        QTest::newRow("causale") << u << QStringList{"3:-2,68", "3:2,68", "6:4,00", "6:-4,00", "4:-0,13", "4:0,13"}
                                 << "0" << "0";
        // Part of the text is enough: "Incasso R" finds "Incasso Rossi" of entry 4 and leaves out
        // the plain "Incasso" of entry 3.
        FiltroEstratto d = marzo();
        d.sDescrizione = QStringLiteral("Incasso R");
        QTest::newRow("descrizione") << d << QStringList{"4:-0,13", "4:0,13"} << "0" << "0";
        // The apostrophe must reach the database as part of the text; put into the statement
        // unescaped it would end the literal.
        FiltroEstratto a = marzo();
        a.sRiferimenti = QStringLiteral("Rif'");
        QTest::newRow("riferimenti con apostrofo") << a << QStringList{"2:0,13", "2:-0,13"} << "0" << "0";
        FiltroEstratto p = marzo();
        p.sCodicePartita = QStringLiteral("P'1");
        p.lConto = m_c11;
        p.sCodiceConto = QStringLiteral("11");
        QTest::newRow("codice partita con apostrofo e conto") << p << QStringList{"3:2,68"} << "0" << "2.68";
        FiltroEstratto k = marzo();
        k.lCentroCosto = m_cc;
        QTest::newRow("centro di costo") << k << QStringList{"6:4,00", "6:-4,00"} << "0" << "0";
        // Entries 7 and 6 share the value date. Entry 7 was written first and has the lower key,
        // so it comes first: -10 + 4 is -6.
        FiltroEstratto g = marzo();
        g.lConto = m_c06;
        g.sCodiceConto = QStringLiteral("06");
        QTest::newRow("stessa data valuta: per chiave di registrazione")
            << g << QStringList{"7:-10,00", "6:4,00"} << "0" << "-6";
        // The end is moved to 15 March. On the cash account -0.13 + 10 - 4 + 1234.56 gives
        // 1240.43, and entry 1 brings -100 forward.
        FiltroEstratto z = marzo();
        z.lConto = m_c10;
        z.sCodiceConto = QStringLiteral("10");
        z.fine = QDate(2026, 3, 15);
        QTest::newRow("importo con migliaia")
            << z << QStringList{"2:-0,13", "7:10,00", "6:-4,00", "8:1.234,56"} << "-100" << "1240.43";
        // A start date that is not valid gives an empty list and zero balances, not a failure: the
        // test still expects a result.
        FiltroEstratto n = f;
        n.inizio = QDate();
        QTest::newRow("data iniziale non valida: niente") << n << QStringList{} << "0" << "0";
    }
    void estratto()
    {
        QFETCH(FiltroEstratto, filtro);
        QFETCH(QStringList, righe);
        QFETCH(QString, iniziale);
        QFETCH(QString, periodo);
        // The result can be missing or empty, and the two differ: missing means the reading
        // failed, empty that no line matches.
        const auto r = righeEstratto(filtro);
        QVERIFY(r);
        QCOMPARE(descrivi(*r), righe);
        const SaldiEstratto s = saldiEstratto(filtro);
        // An opening balance goes with a period, so it is there unless every date is asked for.
        QCOMPARE(s.bApertura, !filtro.bTutti);
        QCOMPARE(s.iniziale.toString(), iniziale);
        QCOMPARE(s.periodo.toString(), periodo);
        QCOMPARE(s.finale(), s.iniziale + s.periodo);
        // The balance is the sum of the amounts the lines show.
        Currency somma;
        for (const RigaEstratto& x : *r)
            somma += x.importo;
        QCOMPARE(somma, s.periodo);
        // Read a page at a time, the same lines in the same order.
        QVector<RigaEstratto> aPagine;
        // Pages of one line are the hardest case: each page has to go on between two lines of one
        // entry, or between entries of equal value date, without skipping or repeating any. The
        // callback returns true to go on.
        QVERIFY(perOgniRigaEstratto(filtro, [&](const RigaEstratto& x) { aPagine << x; return true; }, 1));
        QCOMPARE(descrivi(aPagine), righe);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // No filter and every date: every line of the journal, lines without a
    // counterpart too, balanced to 0.
    void tuttoIlGiornale()
    {
        FiltroEstratto f;
        f.bTutti = true;
        const auto r = righeEstratto(f);
        QVERIFY(r);
        // Eight entries of two lines each.
        QCOMPARE(r->size(), 16);
        const SaldiEstratto s = saldiEstratto(f);
        QVERIFY(!s.bApertura);
        QCOMPARE(s.finale(), Currency());
        QCOMPARE(r->first().testo(0), QStringLiteral("1"));
        // Pages of 3 give the same 16 lines.
        QVector<RigaEstratto> aPagine;
        // 16 is not a multiple of 3, so the last page holds a single line.
        QVERIFY(perOgniRigaEstratto(f, [&](const RigaEstratto& x) { aPagine << x; return true; }, 3));
        QCOMPARE(descrivi(aPagine), descrivi(*r));
        // By value date the entries come as 1, 3, 2, 7, 6, 8, 4, 5, two lines each, so index 10 is
        // the first line of entry 8. Its missing counterpart must read as empty and not as 0000.
        const RigaEstratto& giro = r->at(10);
        QCOMPARE(giro.testo(0), QStringLiteral("8"));
        QCOMPARE(giro.testo(6), QString());
        QCOMPARE(giro.testo(7), QString());
    }

    // The grid's texts of a line and of the opening row.
    void testi()
    {
        FiltroEstratto f = marzo();
        f.lContropartita = m_rossi;
        const auto r = righeEstratto(f);
        QVERIFY(r && !r->isEmpty());
        // One text for each column, in the order of the grid. A new column raises
        // kNumColonneEstratto and needs its text in both lists, or at() goes past the end.
        const QStringList attesi{"2", QString::number(m_pn2), "25/02/2026", "05/03/2026", "FT", "Fattura", "0007",
                                 "Rossi", "Clienti Italia", "0,13", "Fattura 2", "Rif'A", "", ""};
        for (int c = 0; c < kNumColonneEstratto; ++c)
            QCOMPARE(r->first().testo(c), attesi.at(c));
        // The opening row belongs to no entry: its key reads -1 and its number is empty, and it
        // takes the start of the period as value date.
        const RigaEstratto a = rigaSaldoIniziale(f, Currency::fromDouble(-1234.5));
        const QStringList apertura{"", "-1", "", "01/03/2026", "", "SALDO INIZIALE", "", "", "", "-1.234,50",
                                   "SALDO INIZIALE", "", "", ""};
        for (int c = 0; c < kNumColonneEstratto; ++c)
            QCOMPARE(a.testo(c), apertura.at(c));
    }

    // --- Balances ------------------------------------------------------------------
    void saldi_data()
    {
        QTest::addColumn<FiltroSaldi>("filtro");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QString>("totale");
        // The account 0 is a placeholder: saldi puts in 05 or 06 according to the type. The rows
        // come by name. Rossi has -80.50 + 30, Cinque 0.005 shown as 0,01, and the total is
        // -50.49.
        FiltroSaldi c{0, QStringLiteral("C"), QDate(2026, 6, 30), false};
        QTest::newRow("clienti") << c
                                 << QStringList{"0008 Bianchi 0,00", "0011 Cinque 0,01", "0010 Quattro 0,00",
                                                "0007 Rossi -50,50"}
                                 << "-50.49";
        // The first row already holds its own copy of the filter, so the change applies from here
        // on. Zero is judged on the rounded balance: 0.004 drops out, 0.005 stays as 0,01.
        c.bEscludiZero = true;
        QTest::newRow("senza saldi zero: 0,004 fuori, 0,005 dentro")
            << c << QStringList{"0011 Cinque 0,01", "0007 Rossi -50,50"} << "-50.49";
        // One day earlier, the 30 of entry 2, valued on 30 June, are lost and Rossi goes back to
        // -80,50.
        FiltroSaldi d{0, QStringLiteral("C"), QDate(2026, 6, 29), false};
        QTest::newRow("data valuta dopo la fine: fuori")
            << d << QStringList{"0008 Bianchi 0,00", "0011 Cinque 0,01", "0010 Quattro 0,00", "0007 Rossi -80,50"}
            << "-80.49";
        // The 7 booked for the supplier on account 05 appear neither here nor among the customers:
        // type and account must both match.
        FiltroSaldi f{0, QStringLiteral("F"), QDate(2026, 6, 30), false};
        QTest::newRow("fornitori") << f << QStringList{"0009 Fornitore Srl 12,00"} << "12";
    }
    void saldi()
    {
        QFETCH(FiltroSaldi, filtro);
        QFETCH(QStringList, righe);
        QFETCH(QString, totale);
        // A journal of its own on accounts 05 (customers) and 06 (suppliers).
        for (const char* t : {"PrimaNotaDettagli", "PrimaNota"})
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        // This slot runs once for each data row and empties only the journal. The two customers
        // must be found again and not inserted twice, or the lists would grow from row to row.
        const qint32 quattro = ensureAnagrafe("C", 10, QStringLiteral("Quattro"));
        const qint32 cinque = ensureAnagrafe("C", 11, QStringLiteral("Cinque"));
        const QDate g(2026, 6, 1);
        entry(1, g, g, m_rossi, nessuno(), nessuno(), QString(), QString(), QString(), {{m_c05, 0, 80.5}, {m_c10, 80.5, 0}});
        // The end day with a time counts; a later value date does not,
        // whatever the entry date.
        entry(2, QDate(2026, 7, 5), QDateTime(QDate(2026, 6, 30), QTime(23, 0)), m_rossi, nessuno(), nessuno(), QString(),
              QString(), QString(), {{m_c05, 30, 0}});
        entry(3, g, QDate(2026, 7, 1), m_rossi, nessuno(), nessuno(), QString(), QString(), QString(), {{m_c05, 500, 0}});
        // A sub-account and another account are not counted.
        entry(4, g, g, m_rossi, nessuno(), nessuno(), QString(), QString(), QString(), {{m_c0501, 1000, 0}});
        // A zero balance; 0.004 counts as zero, 0.005 does not.
        entry(5, g, g, m_bianchi, nessuno(), nessuno(), QString(), QString(), QString(), {{m_c05, 10, 0}, {m_c05, 0, 10}});
        entry(6, g, g, quattro, nessuno(), nessuno(), QString(), QString(), QString(),
              {{m_c05, 100.004, 0}, {m_c05, 0, 100}});
        entry(7, g, g, cinque, nessuno(), nessuno(), QString(), QString(), QString(), {{m_c05, 100.005, 0}, {m_c05, 0, 100}});
        // A supplier's entry on the customers' account, and its own.
        entry(8, g, g, m_fornitore, nessuno(), nessuno(), QString(), QString(), QString(), {{m_c05, 7, 0}});
        entry(9, g, g, m_fornitore, nessuno(), nessuno(), QString(), QString(), QString(), {{m_c06, 12, 0}});
        // The filter of the data row gets its real account here, by the type it asks for.
        filtro.lConto = filtro.sTipo == QLatin1String("C") ? m_c05 : m_c06;
        const auto r = saldiContropartite(filtro);
        QVERIFY(r);
        QStringList s;
        for (const RigaSaldo& x : *r)
            s << x.testo(1) + u' ' + x.testo(3) + u' ' + x.testo(4);
        QCOMPARE(s, righe);
        // The total adds up the amounts as listed: 0.01 - 50.50 is -50.49, where the unrounded
        // balances would give -50.491.
        QCOMPARE(totaleSaldi(*r).toString(), totale);
        // The third column carries the key of the counterpart, not its number.
        for (const RigaSaldo& x : *r)
            QCOMPARE(x.testo(2), QString::number(x.lAnagrafica));
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // A name of more than 100 characters is cut.
    void saldiNomeLungo()
    {
        for (const char* t : {"PrimaNotaDettagli", "PrimaNota"})
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        const qint32 lungo = ensureAnagrafe("C", 12, QString(120, u'x'));
        entry(1, QDate(2026, 1, 1), QDate(2026, 1, 1), lungo, nessuno(), nessuno(), QString(), QString(), QString(),
              {{m_c05, 1, 0}});
        // The end date is the value date of the entry itself, which still counts.
        const auto r = saldiContropartite({m_c05, QStringLiteral("C"), QDate(2026, 1, 1), false});
        QVERIFY(r);
        // The customers of the earlier tests are still stored but have no journal lines left, so
        // they are not listed.
        QCOMPARE(r->size(), 1);
        QCOMPARE(r->first().sDenominazione.size(), 100);
    }

    // --- The print buffer -------------------------------------------------------------
    void init()
    {
        // Qt calls init before each test and each data row. The buffer is emptied by the name of
        // the test, so a new test that needs it empty must have a name beginning with "buffer".
        if (QByteArray(QTest::currentTestFunction()).startsWith("buffer"))
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM TMP_ESTRATTO")));
        m_env->msg().clear();
    }

    // Two computers and two overlapping prints on one computer: each print
    // selects its own rows, in the order written, and deleting one print's
    // rows leaves the others.
    void bufferStampeSeparate()
    {
        // The first two prints share the computer, so only the print's own key tells their rows
        // apart; the third differs in the computer too.
        const auto a = scriviBufferEstratto({riga("A1", 1), riga("A2", 2), riga("A3", 3)}, "tst", "PC1");
        const auto b = scriviBufferEstratto({riga("B1", 4), riga("B2", 5)}, "tst", "PC1");
        const auto c = scriviBufferSaldi({RigaSaldo{1, 7, QStringLiteral("C1"), Currency(6)}}, "tst", "PC2");
        QVERIFY(a && b && c);
        QVERIFY(a->sIdStampa != b->sIdStampa);
        // The parentheses around the list keep the macro from taking its commas as separators of
        // arguments.
        QCOMPARE(righeBuffer(*a), (QStringList{"A1=1", "A2=2", "A3=3"}));
        QCOMPARE(righeBuffer(*b), (QStringList{"B1=4", "B2=5"}));
        QCOMPARE(a->selezione(), QStringLiteral("{TMP_ESTRATTO.COMPUTER} = 'PC1' and {TMP_ESTRATTO.IDSTAMPA} = '")
                                     + a->sIdStampa + u'\'');
        QVERIFY(cancellaBufferEstratto(*b, "tst"));
        QCOMPARE(righeBuffer(*a).size(), 3);
        QCOMPARE(righeBuffer(*b).size(), 0);
        QCOMPARE(righeComputer(QStringLiteral("PC2")), 1);
        // A computer name with an apostrophe stays one text in the selection.
        StampaEstratto x{QStringLiteral("PC'3"), QStringLiteral("id")};
        // Doubling the apostrophe keeps PC'3 inside its quotes; left single, it would end the text
        // after PC.
        QCOMPARE(x.selezione(), QStringLiteral("{TMP_ESTRATTO.COMPUTER} = 'PC''3' and {TMP_ESTRATTO.IDSTAMPA} = 'id'"));
    }

    // Rows are written in blocks: more rows than a block, and not a whole
    // number of blocks, keep every row once, in order.
    void bufferMolteRighe()
    {
        QVector<RigaEstratto> righe;
        QStringList attese;
        for (int i = 0; i < 123; ++i) {
            righe << riga(QStringLiteral("R%1").arg(i), i);
            // Both places of %1 take the same number, so row 7 reads R7=7 and a lost, doubled or
            // swapped row shows at once.
            attese << QStringLiteral("R%1=%1").arg(i);
        }
        const auto s = scriviBufferEstratto(righe, "tst", "PC1");
        QVERIFY(s);
        QCOMPARE(righeBuffer(*s), attese);
    }

    // A failure at the third insert leaves none of that print's rows and
    // the other prints' rows untouched.
    void bufferInserimentoFallito()
    {
        const auto a = scriviBufferEstratto({riga("A1", 1)}, "tst", "PC1");
        QVERIFY(a);
        // The failure is provoked in the database itself, by a trigger that refuses one reason
        // text. SQLite raises with ABORT, the other kind with SIGNAL, hence the two statements.
        if (m_kind == TipoDb::Sqlite)
            QVERIFY(ado().executeSQL(QStringLiteral(
                "CREATE TRIGGER tst_boom BEFORE INSERT ON TMP_ESTRATTO WHEN NEW.Causale = 'BOOM' "
                "BEGIN SELECT RAISE(ABORT, 'boom'); END")));
        else
            QVERIFY(ado().executeSQL(QStringLiteral(
                "CREATE TRIGGER tst_boom BEFORE INSERT ON TMP_ESTRATTO FOR EACH ROW BEGIN IF NEW.Causale = 'BOOM' "
                "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'; END IF; END")));
        const auto b = scriviBufferEstratto({riga("B1", 1), riga("B2", 2), riga("BOOM", 3), riga("B4", 4)}, "tst", "PC1");
        // Dropped before the checks: a failed QVERIFY leaves the test at once, and the trigger
        // would stay behind for the next ones.
        QVERIFY(ado().executeSQL(QStringLiteral("DROP TRIGGER tst_boom")));
        QVERIFY(!b);
        QVERIFY(m_env->msg().count(cScriptedCall::ErrorWindow) >= 1);
        // The one row left is that of the first print, so B1 and B2, written before the failure,
        // were taken back.
        QCOMPARE(righeComputer(QStringLiteral("PC1")), 1);
        QCOMPARE(righeBuffer(*a), QStringList{"A1=1"});
    }

    // The opening row's Nulls and texts, amounts stored exactly, texts
    // never Null.
    void bufferValori()
    {
        FiltroEstratto f = marzo();
        QVector<RigaEstratto> righe{rigaSaldoIniziale(f, Currency::fromDouble(1234.56)), riga("X", -0.5)};
        // Without a counterpart the number must be stored as Null and not as 0, which is checked
        // on the second row below.
        righe[1].bContropartita = false;
        const auto s = scriviBufferEstratto(righe, "tst", "PC1");
        QVERIFY(s);
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT * FROM TMP_ESTRATTO WHERE IDSTAMPA = ? ORDER BY RID"), {s->sIdStampa});
        QVERIFY(rs && rs->RecordCount() == 2);
        // The opening row has no entry behind it, so number, date and counterpart are Null, while
        // its value date is the start of the period.
        QVERIFY(rs->isNull(QStringLiteral("Prog")));
        QVERIFY(rs->isNull(QStringLiteral("Data")));
        QVERIFY(rs->isNull(QStringLiteral("NumContropartita")));
        QCOMPARE(rs->date(QStringLiteral("DataValuta")), QDate(2026, 3, 1));
        QCOMPARE(rs->text(QStringLiteral("Causale")), QStringLiteral("SALDO INIZIALE"));
        QCOMPARE(rs->text(QStringLiteral("Descrizione")), QStringLiteral("SALDO INIZIALE"));
        // A Null text and an empty one differ here: the statement writes empty texts. The column
        // name is passed on so that a failure tells which one it was.
        for (const char* t : {"CodCausale", "Contropartita", "Conto", "Riferimento", "CentroCosto", "CodicePartita"})
            QVERIFY2(!rs->isNull(QLatin1String(t)) && rs->text(QLatin1String(t)).isEmpty(), t);
        QCOMPARE(rs->money(QStringLiteral("Importo")).toString(), QStringLiteral("1234.56"));
        // The sweep of old rows goes by this time and also takes rows that have none, so each
        // written row needs it.
        QVERIFY(!rs->isNull(QStringLiteral("DATAORA")));
        rs->MoveNext();
        QCOMPARE(rs->money(QStringLiteral("Importo")).toString(), QStringLiteral("-0.5"));
        QCOMPARE(rs->integer(QStringLiteral("Prog")), 1);
        QCOMPARE(rs->date(QStringLiteral("Data")), QDate(2026, 3, 2));
        QVERIFY(rs->isNull(QStringLiteral("NumContropartita")));
        ado().disconnect();

        // A balances row writes the computer, number, name and amount only.
        const auto b = scriviBufferSaldi({RigaSaldo{1, 7, QStringLiteral("Dell'Orto"), Currency::fromDouble(-0.5)}},
                                         "tst", "PC1");
        QVERIFY(b);
        rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM TMP_ESTRATTO WHERE IDSTAMPA = ?"), {b->sIdStampa});
        QVERIFY(rs && rs->RecordCount() == 1);
        // The number column takes the counterpart's number 7, not the key 1 that comes first in
        // the row.
        QCOMPARE(rs->integer(QStringLiteral("Prog")), 7);
        QCOMPARE(rs->text(QStringLiteral("Contropartita")), QStringLiteral("Dell'Orto"));
        QCOMPARE(rs->money(QStringLiteral("Importo")).toString(), QStringLiteral("-0.5"));
        // Unlike the statement, a balances row leaves its unused texts Null.
        for (const char* t : {"Data", "DataValuta", "CodCausale", "Causale", "NumContropartita", "Conto", "Descrizione",
                              "Riferimento", "CentroCosto", "CodicePartita"})
            QVERIFY2(rs->isNull(QLatin1String(t)), t);
        ado().disconnect();
    }

    // Each print sweeps away this computer's rows older than a day (and
    // rows without a time); recent rows of other prints stay, and so do
    // other computers' old rows.
    void bufferVecchieRighe()
    {
        // 25 hours, one more than the limit of a day, so the row is clearly past it.
        const QDateTime ieri = QDateTime::currentDateTime().addSecs(-25 * 3600);
        QVERIFY(ado().executeSQL(
            QStringLiteral("INSERT INTO TMP_ESTRATTO (COMPUTER, Causale, IDSTAMPA, DATAORA) VALUES ('PC1', 'vecchia', 'x', ?)"),
            {ieri}));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO TMP_ESTRATTO (COMPUTER, Causale) VALUES ('PC1', 'senza ora')")));
        QVERIFY(ado().executeSQL(
            QStringLiteral("INSERT INTO TMP_ESTRATTO (COMPUTER, Causale, IDSTAMPA, DATAORA) VALUES ('PC2', 'altra', 'y', ?)"),
            {ieri}));
        const auto a = scriviBufferEstratto({riga("A1", 1)}, "tst", "PC1");
        const auto b = scriviBufferEstratto({riga("B1", 1)}, "tst", "PC1");
        QVERIFY(a && b);
        // Left are A1 and B1: the old row and the one without a time are gone, and the second
        // print did not sweep away the fresh row of the first.
        QCOMPARE(righeComputer(QStringLiteral("PC1")), 2);
        QCOMPARE(righeComputer(QStringLiteral("PC2")), 1);
    }

    // The statement written straight from the engine: opening row first,
    // then the lines; an empty statement writes no row and still succeeds.
    void bufferDalMotore()
    {
        FiltroEstratto f = marzo();
        f.lConto = m_c0501;
        f.sCodiceConto = QStringLiteral("0501");
        // The journal of the statement cases is gone after the balances;
        // write two lines again.
        for (const char* t : {"PrimaNotaDettagli", "PrimaNota"})
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        entry(1, QDate(2026, 2, 1), QDate(2026, 2, 1), m_rossi, m_ft, nessuno(), QString(), QString(), QString(),
              {{m_c0501, 5, 0}});
        entry(2, QDate(2026, 3, 2), QDate(2026, 3, 2), m_rossi, m_ft, nessuno(), QString(), QString(), QString(),
              {{m_c0501, 0, 1.5}});
        // This overload takes the filter and the ready balances and gets the lines from the
        // engine, so the caller does not build them first.
        const auto s = scriviBufferEstratto(f, saldiEstratto(f), "tst", "PC1");
        QVERIFY(s);
        // The 5 of February come as the opening row and the 1.5 in credit of March as a negative
        // line. The reason is written by its description, Fattura, not by its code FT.
        QCOMPARE(righeBuffer(*s), (QStringList{"SALDO INIZIALE=5", "Fattura=-1.5"}));
        FiltroEstratto v = f;
        // No account has the code ZZ, so no line is found, and with every date asked for there is
        // no opening row either.
        v.sCodiceConto = QStringLiteral("ZZ");
        v.bTutti = true;
        const auto e = scriviBufferEstratto(v, saldiEstratto(v), "tst", "PC1");
        QVERIFY(e);
        QCOMPARE(righeBuffer(*e), QStringList{});
    }

private:
    // Returns the key of the counterpart with this number and inserts it if there is none. The
    // look-up goes by number and ignores the type, so a customer and a supplier must not share a
    // number in these tests.
    static qint32 ensureAnagrafe(const char* tipo, int numero, const QString& nome)
    {
        const QVariant v = ado().getValueBySQL(QStringLiteral("SELECT RID FROM Anagrafiche WHERE NUMERO = ?"), {numero});
        if (!v.isNull() && v.toInt() > 0)
            return v.toInt();
        return anagrafe(tipo, numero, nome);
    }
};

// QTEST_MAIN would need a constructor without arguments; this class takes the kind of database.
QUARNELO_TEST_MAIN_PER_TIPO(TestEstrattoConto)

#include "tst_estrattoConto.moc"
