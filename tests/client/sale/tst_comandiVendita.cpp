// The sale-wide commands without windows: the immediate discount over the
// lines, the copy of a sale's lines into another sale, the key chosen in a
// search, finding a sale by number or date, and the immediate discount's
// read.

#include "client/sale/bComandiVendita.h"
#include "client/sale/cVendita.h"
#include "common/bGlobali.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QtTest>
#include <memory>

using namespace client;

namespace {

// Amounts are written as text with a decimal point, "12.5", and go to decimaleDi as text, so no
// expected value passes through a binary double first.
Decimale dec(const char* s)
{
    return decimaleDi(QString::fromLatin1(s));
}

Currency soldi(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

// Builds a line already discounted by 5 and 3, with no third discount, so a test can tell
// discounts that were replaced from ones that were never there. Only the net price and the amount
// are taken from calcolaImportiVendita; the line's other totals, such as cTotPrezzoNetto and
// cIvaProd, keep their defaults. The state and the key are left for the caller to set.
cRigaVendita riga(const QString& codice, const char* listino, const char* quantita, const char* iva)
{
    cRigaVendita r;
    r.sCodice = codice;
    r.cPrezzoListino = soldi(listino);
    r.dQuantita = dec(quantita);
    r.dValoreIva = dec(iva);
    r.dSconto1 = dec("5");
    r.dSconto2 = dec("3");
    const cImportiVendita i = calcolaImportiVendita(r.cPrezzoListino, r.dSconto1, r.dSconto2, Decimale(),
                                                    r.dValoreIva, r.dQuantita);
    r.cPrezzoNetto = i.prezzoNetto;
    r.cImporto = i.totaleRiga;
    return r;
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so m_env never
// carries anything from one case to the next. Only leggiSconto opens a database on it; the other
// tests work on sales in memory or on plain values.
class tst_comandiVendita : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        resetGlobaliVendita();
    }
    // The reset must come here and not be left to the assignment in init: make_unique builds the
    // new environment before the assignment destroys the old one, so two would be alive together.
    void cleanup() { m_env.reset(); }

    // 10 % on list 100, quantity 2, VAT 22: net 90, amount 219,60, the
    // discount text 10+0+0, net total 180, unit VAT 19,80, line VAT 39,60,
    // unit discount amount 10 (5 on a list price of 50). The states: a saved
    // line becomes changed, a new one stays new, a removed one stays
    // removed. A kit line keeps its net price and amount.
    void scontoImmediato()
    {
        cVendita v;
        // Columns are set up because this test reads a cell's text through v.testo; ricopia reads
        // only the lines' fields and does without.
        v.impostaColonne(0, {});
        cRigaVendita salvata = riga(QStringLiteral("A"), "100", "2", "22");
        salvata.lRid = 41;
        salvata.stato = StatoRiga::Invariata;
        v.aggiungiRiga(salvata);
        v.aggiungiRiga(riga(QStringLiteral("B"), "50", "1", "22"));
        cRigaVendita tolta = riga(QStringLiteral("C"), "20", "1", "10");
        tolta.lRid = 42;
        tolta.stato = StatoRiga::Cancellata;
        v.aggiungiRiga(tolta);
        cRigaVendita kit = riga(QStringLiteral("#KIT"), "80", "1", "22");
        // The kit's net price is deliberately not what its list price would give: 80 less 10 % is
        // 72, and 87,84 with VAT. A recalculation would therefore show against 70 and 85,4.
        kit.cPrezzoNetto = soldi("70");
        kit.cImporto = soldi("85.4");
        v.aggiungiRiga(kit);

        // The third argument is the prefix that marks a kit: the code "#KIT" starts with it, the
        // other three codes do not.
        v.modelloRighe()->modificaTutte(
            [](QVector<cRigaVendita>& righe) { applicaScontoImmediato(righe, dec("10"), QStringLiteral("#")); });
        const auto* m = v.modelloRighe();

        const cRigaVendita& a = m->riga(0);
        QCOMPARE(a.cPrezzoNetto, soldi("90"));
        QCOMPARE(a.cImporto, soldi("219.6"));
        QCOMPARE(v.testo(0, colSconto), QStringLiteral("10+0+0"));
        QCOMPARE(a.cTotPrezzoNetto, soldi("180"));
        QCOMPARE(a.cIvaProd, soldi("19.8"));
        QCOMPARE(a.cTotIvaProd, soldi("39.6"));
        // The discount amount is per unit: it stays 10 although the quantity is 2, unlike
        // cTotPrezzoNetto and cTotIvaProd, which are multiplied.
        QCOMPARE(a.cScNetto, soldi("10"));
        QCOMPARE(a.stato, StatoRiga::Modificata);

        const cRigaVendita& b = m->riga(1);
        QCOMPARE(b.cScNetto, soldi("5"));
        QCOMPARE(b.cPrezzoNetto, soldi("45"));
        QCOMPARE(b.stato, StatoRiga::Nuova);

        QCOMPARE(m->riga(2).stato, StatoRiga::Cancellata);

        const cRigaVendita& k = m->riga(3);
        QCOMPARE(k.dSconto1, dec("10"));
        QCOMPARE(k.dSconto2, Decimale());
        QCOMPARE(k.cPrezzoNetto, soldi("70"));
        QCOMPARE(k.cImporto, soldi("85.4"));
        // 10 % of the list price 80, even though the kit's net price stays at 70: the amount comes
        // from list price and percentage, not from list minus net, which would be 10.
        QCOMPARE(k.cScNetto, soldi("8"));

        // No discount: the lines go back to their list prices.
        v.modelloRighe()->modificaTutte(
            [](QVector<cRigaVendita>& righe) { applicaScontoImmediato(righe, Decimale(), QStringLiteral("#")); });
        // 100 x 2 with 22 % VAT. The 5 and 3 the line started with do not come back: a zero
        // discount clears all three.
        QCOMPARE(m->riga(0).cImporto, soldi("244"));
        QCOMPARE(v.testo(0, colSconto), QStringLiteral("0+0+0"));
        QCOMPARE(m->riga(0).cScNetto, Currency());
    }

    // The copy: only the lines not removed, each new in every respect, the
    // component re-linked to the copy of its kit; the source untouched.
    void ricopia()
    {
        cVendita da;
        cRigaVendita salvata = riga(QStringLiteral("A"), "10", "3", "22");
        salvata.lRid = 51;
        salvata.stato = StatoRiga::Modificata;
        // Loaded values differ from or duplicate the current ones on purpose: the copy must keep
        // quantity 3 and taglio 4 but drop the loaded 2 and the loaded 4, which describe the
        // source's saved row.
        salvata.dQuantitaCaricata = dec("2");
        salvata.taglio = soldi("4");
        salvata.taglioCaricato = soldi("4");
        salvata.dtOra = QDateTime::currentDateTime();
        da.aggiungiRiga(salvata);
        cRigaVendita tolta = riga(QStringLiteral("B"), "5", "1", "22");
        tolta.lRid = 52;
        da.aggiungiRiga(tolta);
        // The argument is a line id, counted from 1, not an index: 2 is line B, the second one
        // added.
        da.cancellaRiga(2);
        cRigaVendita kit = riga(QStringLiteral("#K"), "0", "1", "22");
        kit.lRid = 53;
        const qint32 idKit = da.aggiungiRiga(kit);
        cRigaVendita comp = riga(QStringLiteral("C"), "7", "2", "22");
        comp.lRid = 54;
        comp.idDistinta = idKit;
        comp.dQuantitaDistinta = dec("2");
        da.aggiungiRiga(comp);

        cVendita a;
        a.aggiungiRiga(riga(QStringLiteral("X"), "1", "1", "22")); // moves the line ids on
        // The result counts the lines copied: three of the source's four, as B is removed. With X
        // already there the target then holds four, and the copies start at index 1.
        QCOMPARE(ricopiaRighe(da, a), 3);
        const auto* m = a.modelloRighe();
        QCOMPARE(m->rowCount(), 4);
        QStringList codici;
        for (int i = 1; i < 4; ++i) {
            const cRigaVendita& r = m->riga(i);
            codici << r.sCodice;
            QCOMPARE(r.stato, StatoRiga::Nuova);
            QCOMPARE(r.lRid, 0);
            QCOMPARE(r.dQuantitaCaricata, Decimale());
            QVERIFY(!r.taglioCaricato);
            QVERIFY(r.dtOra.isNull());
        }
        QCOMPARE(codici, (QStringList{"A", "#K", "C"}));
        QCOMPARE(m->riga(1).dQuantita, dec("3"));
        QCOMPARE(m->riga(1).taglio, std::optional<Currency>(soldi("4")));
        // The component must hold the id its kit has in the target sale; the source's id means
        // nothing there.
        QCOMPARE(m->riga(3).idDistinta, m->riga(2).idRiga);
        QCOMPARE(m->riga(3).dQuantitaDistinta, dec("2"));
        // The source keeps its keys.
        QCOMPARE(da.modelloRighe()->riga(0).lRid, 51);
        QCOMPARE(da.modelloRighe()->riga(0).stato, StatoRiga::Modificata);
    }

    // The first key of a list closed by "|" counts, and later ones are ignored. A null string,
    // "-1" and text that is no number all give 0, so 0 stands for nothing chosen.
    void chiave()
    {
        QCOMPARE(chiaveScelta(QStringLiteral("12|")), 12);
        QCOMPARE(chiaveScelta(QStringLiteral("12|15|")), 12);
        QCOMPARE(chiaveScelta(QString()), 0);
        QCOMPARE(chiaveScelta(QStringLiteral("-1")), 0);
        QCOMPARE(chiaveScelta(QStringLiteral("abc|")), 0);
    }

    // "V&AI A...": a number with its sub-number, a number alone (the
    // highest sub-number of that number and year), a date alone (the day's
    // last sale, in the year of the date), neither.
    void vaiAVendita_data()
    {
        QTest::addColumn<int>("prog");
        QTest::addColumn<int>("sotto");
        QTest::addColumn<int>("anno");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("cercata");
        QTest::addColumn<bool>("trovata");
        QTest::addColumn<int>("progAtteso");
        QTest::addColumn<int>("sottoAtteso");
        QTest::addColumn<int>("annoAtteso");
        QTest::newRow("numero e sotto") << 7 << 2 << 2024 << "" << true << true << 7 << 2 << 2024;
        QTest::newRow("solo numero") << 7 << 0 << 2024 << "" << true << true << 7 << 5 << 2024;
        QTest::newRow("numero senza vendite") << 8 << 0 << 2024 << "" << true << false << 8 << -1 << 2024;
        // An empty year arrives as 0 and leaves as -1.
        QTest::newRow("numero, anno vuoto") << 7 << 3 << 0 << "" << true << true << 7 << 3 << -1;
        // The year stays 2024: a date that loses to the number does not change the year either.
        QTest::newRow("numero vince sulla data") << 7 << 1 << 2024 << "03/02/2023" << true << true << 7 << 1 << 2024;
        QTest::newRow("solo data") << 0 << 0 << 2024 << "03/02/2023" << true << true << 30 << 4 << 2023;
        QTest::newRow("data senza vendite") << 0 << 0 << 2024 << "04/02/2023" << true << false << -1 << -1 << 2023;
        // With nothing to search for, the test stops after the two flags, so the last three values
        // of this row and the next are not compared.
        QTest::newRow("niente") << 0 << 0 << 2024 << "" << false << false << 0 << 0 << -1;
        QTest::newRow("data non valida") << 0 << 0 << 2024 << "31/02/2023" << false << false << 0 << 0 << -1;
    }
    void vaiAVendita()
    {
        QFETCH(int, prog);
        QFETCH(int, sotto);
        QFETCH(int, anno);
        QFETCH(QString, data);
        QList<std::pair<qint32, qint16>> chiesti;
        // The two lookups are passed in as functions, so the choice is tested without a database.
        // This one also records each request, and knows only number 7, with 5 as its highest
        // sub-number.
        const auto sottoProgDi = [&](qint32 p, qint16 a) -> qint32 {
            chiesti << std::pair{p, a};
            return p == 7 ? 5 : -1;
        };
        // Returns the sale's number and hands the sub-number back through s; -1 in both means no
        // sale that day. The text 03/02/2023 is read day first, as 3 February.
        const auto progDiData = [](const QDate& d, qint32& s) -> qint32 {
            s = d == QDate(2023, 2, 3) ? 4 : -1;
            return d == QDate(2023, 2, 3) ? 30 : -1;
        };
        const cVenditaDaMostrare v = venditaDaMostrare(prog, sotto, qint16(anno), data, sottoProgDi, progDiData);
        QTEST(v.bCercata, "cercata");
        QTEST(v.bTrovata, "trovata");
        if (!v.bCercata)
            return;
        QTEST(int(v.lProg), "progAtteso");
        QTEST(int(v.lSottoProg), "sottoAtteso");
        QTEST(int(v.iAnno), "annoAtteso");
        // A missing sub-number must cause exactly one lookup, with the number and year as given.
        if (prog > 0 && sotto <= 0)
            QCOMPARE(chiesti, (QList<std::pair<qint32, qint16>>{{prog, qint16(anno)}}));
    }

    void leggiSconto()
    {
        m_env->useSqlite();
        QVERIFY(esegui(QStringLiteral("INSERT INTO ScontiImmediati (RID, CODICE, DESCRIZIONE, VALORE) VALUES (?, ?, ?, ?)"),
                       {5, QStringLiteral("DIP"), QStringLiteral("Dipendenti"), 12.5}));
        // Starts true so that the false checked below proves the read sets it.
        bool bErrore = true;
        const std::optional<cScontoImmediato> s = leggiScontoImmediato(5, &bErrore);
        QVERIFY(s);
        QVERIFY(!bErrore);
        QCOMPARE(s->sCodice, QStringLiteral("DIP"));
        QCOMPARE(s->dPercentuale, dec("12.5"));
        // A key that is not there gives an empty result without an error, so a caller can tell a
        // missing discount from a failed read.
        QVERIFY(!leggiScontoImmediato(99, &bErrore));
        QVERIFY(!bErrore);
        // The seed row: no discount.
        const std::optional<cScontoImmediato> nessuno = leggiScontoImmediato(1);
        // The row is found, yet presente() is false: "no discount" is a stored choice, distinct
        // from a missing row.
        QVERIFY(nessuno);
        QVERIFY(!nessuno->presente());
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(tst_comandiVendita)
#include "tst_comandiVendita.moc"
