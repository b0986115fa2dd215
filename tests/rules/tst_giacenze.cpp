// The stock update of one document line (aggiornaGiacenze and its
// average-cost variant) and its helpers, on SQLite and on MariaDB: the same
// cases run on both kinds, each kind on one database of its own.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "rules/bGiacenze.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"
#include "tst_giacenze_fixture.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace fixture;

namespace {

// The expected message texts break their lines with a bare carriage return, not with a line feed.
const QString CR = QStringLiteral("\r");

// A text that does not parse is only logged and the resulting value goes on, so a slip in a data
// table shows up as a warning beside the failed comparison.
Currency soldi(const QString& s)
{
    bool ok = false;
    const Currency c = Currency::fromString(s, &ok);
    if (!ok)
        qWarning("importo non valido: %s", qPrintable(s));
    return c;
}

} // namespace

// Tests of the stock rules against a real database. Each test starts from empty tables with
// warehouses A and B and one product, writes layers (rows of DettagliProdotto) and the product's
// total through the fixture, calls the rule and then compares both again. Layers and total are
// stored separately, so a test that checked only one of them would miss a movement that reached
// just the other.
class tst_giacenze : public QObject
{
    Q_OBJECT
public:
    explicit tst_giacenze(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    // Maps a warehouse code to its id. The data tables name warehouses by code because the ids
    // exist only once init() has inserted them.
    QMap<QString, qint32> m_mag;
    qint32 m_prodotto = 0;

    // A side of a line: a warehouse code, or empty for none (-1).
    qint32 lato(const QString& codice) const { return codice.isEmpty() ? -1 : m_mag.value(codice); }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase() { m_env.reset(); }

    // The tables are emptied before the warehouses and the product are inserted, and the ids kept
    // from the previous test are replaced. Layers get their cost from here on only through the
    // test itself.
    void init()
    {
        // 0 selects the layer mode and 1 the average-cost mode. Tests that switch to 1 do not
        // switch back, so the reset here keeps them from changing the ones that follow.
        gPrezzoMedio = 0;
        gMesiPrezzoMedio = 12;
        QVERIFY(svuota());
        m_mag.clear();
        m_mag.insert(QStringLiteral("A"), fixture::magazzino(QStringLiteral("A")));
        m_mag.insert(QStringLiteral("B"), fixture::magazzino(QStringLiteral("B")));
        m_prodotto = prodotto(QStringLiteral("P1"));
        QVERIFY(m_prodotto > 0);
        // Clears what the setup or an earlier test reported, so that a test counts only the
        // messages of its own calls.
        m_env->msg().clear();
    }

    // Quantities are rounded to nine decimals as the decimal text of the
    // exact binary value rounds: halfway texts, values just either side of
    // them, negative zero, the largest and smallest magnitudes.
    void arrotondaQuantita_data()
    {
        QTest::addColumn<double>("valore");
        // Not each literal is stored as written: 9007199254740993 is 2^53 + 1, which a double
        // cannot hold, so that case runs with 9007199254740992. The last magnitudes are the
        // largest finite double and the smallest one above zero.
        const double casi[] = {0.0, -0.0, 1.0, -1.0, 0.1 + 0.2, 1.0 / 3.0, -2.0 / 3.0, 0.0000000005, 0.0000000015,
                               -0.0000000005, 0.0000000004999, 2.0000000025, 123456.123456789012, 1e-12, -1e-12,
                               9007199254740993.0, 1e20, -1e300, 1.7976931348623157e308, 5e-324, 0.1234567895,
                               1000000.0000000005};
        // Seventeen significant digits tell any two different doubles apart, so close neighbours
        // still get row names of their own.
        for (double d : casi)
            QTest::newRow(qPrintable(QString::number(d, 'g', 17))) << d;
    }

    void arrotondaQuantita()
    {
        QFETCH(double, valore);
        // The reference result is slow but plain: print the value with the fixed number of
        // decimals, then read the text back.
        const double atteso = QString::number(valore, 'f', kDecimaliQuantita).toDouble();
        const double r = quantitaArrotondata(valore);
        // For -1e-12 the text is a zero with a minus sign and reads back as negative zero; the
        // rule must return plain zero, so the reference is adjusted to that.
        QCOMPARE(r, atteso == 0 ? 0.0 : atteso);
        // Comparing 0.0 with -0.0 finds them equal, so the sign bit has to be checked on its own.
        QVERIFY(!std::signbit(r) || r != 0);
    }

    // NaN and the infinities have no decimal digits to round and must come back as they are. NaN
    // is tested with isnan because it is not equal to itself.
    void arrotondaQuantitaNonFinite()
    {
        QVERIFY(std::isnan(quantitaArrotondata(std::numeric_limits<double>::quiet_NaN())));
        QCOMPARE(quantitaArrotondata(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
        QCOMPARE(quantitaArrotondata(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
    }

    // One line on the layers and the total: what it finds, what it does,
    // what it hands back. Layers are "warehouse:cost=quantity", inserted in
    // the order written (the first is the oldest).
    void aggiornaGiacenze_data()
    {
        // The origin loses the quantity and the destination gains it; an empty side means no
        // warehouse. Action 1 inserts the line, 2 changes it and 3 deletes it. A cost of -1 means
        // that none was given, which is different from a cost of 0.
        QTest::addColumn<QString>("iniziali");
        QTest::addColumn<double>("giacenzaIniziale");
        QTest::addColumn<double>("quantita");
        QTest::addColumn<double>("quantitaOld");
        QTest::addColumn<QString>("taglio");
        QTest::addColumn<int>("azione");
        QTest::addColumn<QString>("origine");
        QTest::addColumn<QString>("destinazione");
        QTest::addColumn<QString>("taglioOld");
        QTest::addColumn<QString>("esito");
        QTest::addColumn<QString>("taglioUsato");
        // The final layers are read back ordered by warehouse and cost, not in the order of
        // insertion: layers written as A:3 A:2 A:2.5 are expected as A:2 A:2.5 A:3.
        QTest::addColumn<QString>("finali");
        QTest::addColumn<double>("giacenzaFinale");

        // Sales without a cost draw on the oldest layer that has stock
        // (here the first inserted, not the cheapest).
        QTest::newRow("vendita dallo strato più vecchio con giacenza")
            << "A:3=4 A:2=0 A:2.5=5 B:1=9" << 9.0 << 3.0 << 0.0 << "-1" << 1 << "A" << "" << "-1"
            << "OK" << "3" << "A:2=0 A:2.5=5 A:3=1 B:1=9" << 6.0;
        // Neither layer has stock, so the first one inserted takes the sale: 0 - 2 = -2. The total
        // follows, -1 - 2 = -3.
        QTest::newRow("vendita senza strati con giacenza: il più vecchio va sotto zero")
            << "A:3=0 A:2=-1" << -1.0 << 2.0 << 0.0 << "-1" << 1 << "A" << "" << "-1"
            << "OK" << "3" << "A:2=-1 A:3=-2" << -3.0;
        // Stock in B is no help to a sale from A. With no layer in A there is no cost to use, so
        // nothing is written and the cost stays -1.
        QTest::newRow("vendita senza alcuno strato nel magazzino")
            << "B:2=5" << 5.0 << 2.0 << 0.0 << "-1" << 1 << "A" << "" << "-1"
            << "TAGLIO" << "-1" << "B:2=5" << 5.0;
        // A cost that was given is kept even when another layer has stock: the layer at 2 stays at
        // 5 and a new one at 2.5 starts at -1, for a total of 5 - 1 = 4.
        QTest::newRow("vendita a un costo senza strato: strato negativo")
            << "A:2=5" << 5.0 << 1.0 << 0.0 << "2.5" << 1 << "A" << "" << "-1"
            << "OK" << "2.5" << "A:2=5 A:2.5=-1" << 4.0;
        // Only an origin warehouse can supply a missing cost. The layer at 2 in the destination is
        // not used as a guess for what the new goods cost.
        QTest::newRow("acquisto senza costo: messaggio, nulla scritto")
            << "A:2=5" << 5.0 << 10.0 << 0.0 << "-1" << 1 << "" << "A" << "-1"
            << "TAGLIO" << "-1" << "A:2=5" << 5.0;
        QTest::newRow("acquisto: strato creato")
            << "" << 0.0 << 10.0 << 0.0 << "2.2" << 1 << "" << "A" << "-1"
            << "OK" << "2.2" << "A:2.2=10" << 10.0;
        // The cost is money at 4 decimals: a second load at the same cost
        // reaches the same row on every kind.
        QTest::newRow("acquisto allo stesso costo a 4 decimali")
            << "A:2.6667=10" << 10.0 << 5.5 << 0.0 << "2.6667" << 1 << "" << "A" << "-1"
            << "OK" << "2.6667" << "A:2.6667=15.5" << 15.5;
        // Both sides get a layer at the given cost, and what leaves A enters B, so the product's
        // total stays at 7 even though no layers stood behind it.
        QTest::newRow("trasferimento: crea entrambi gli strati, giacenza invariata")
            << "" << 7.0 << 5.0 << 0.0 << "2.5" << 1 << "A" << "B" << "-1"
            << "OK" << "2.5" << "A:2.5=-5 B:2.5=5" << 7.0;
        // The cost is looked up in the origin and then used on both sides: A goes from 3 to -2 and
        // B receives 5 at the same cost of 2.
        QTest::newRow("trasferimento senza costo dallo strato con giacenza")
            << "A:2=3" << 3.0 << 5.0 << 0.0 << "-1" << 1 << "A" << "B" << "-1"
            << "OK" << "2" << "A:2=-2 B:2=5" << 3.0;
        // A change takes the old quantity back and applies the new one: 10 - 10 + 7 = 7, on the
        // layer and on the total alike.
        QTest::newRow("carico modificato da 10 a 7")
            << "A:2.2=10" << 10.0 << 7.0 << 10.0 << "2.2" << 2 << "" << "A" << "-1"
            << "OK" << "2.2" << "A:2.2=7" << 7.0;
        // On the origin side the signs turn round: -10 + 10 - 7 = -7.
        QTest::newRow("vendita modificata da 10 a 7")
            << "A:2.2=-10" << -10.0 << 7.0 << 10.0 << "2.2" << 2 << "A" << "" << "-1"
            << "OK" << "2.2" << "A:2.2=-7" << -7.0;
        // A deletion only takes back the old quantity, 10 - 10 = 0. The emptied layer is kept as a
        // row, so the expected text still lists it.
        QTest::newRow("carico cancellato: lo strato a zero resta")
            << "A:2.2=10" << 10.0 << 10.0 << 10.0 << "2.2" << 3 << "" << "A" << "-1"
            << "OK" << "2.2" << "A:2.2=0" << 0.0;
        QTest::newRow("vendita cancellata")
            << "A:2.2=-4" << -4.0 << 4.0 << 4.0 << "2.2" << 3 << "A" << "" << "-1"
            << "OK" << "2.2" << "A:2.2=0" << 0.0;
        // The old quantity leaves the layer of the old cost and the new one enters the layer of
        // the new cost. Taking 10 off the layer at 2.2 instead would leave 10 at 2 and 2 at 2.2,
        // with the same total of 12.
        QTest::newRow("carico il cui costo passa da 2.0 a 2.2 e da 10 a 12")
            << "A:2=10" << 10.0 << 12.0 << 10.0 << "2.2" << 2 << "" << "A" << "2"
            << "OK" << "2.2" << "A:2=0 A:2.2=12" << 12.0;
        // The line on file is still 10 at cost 2, so that is what the deletion takes back. The new
        // quantity of 12 is not applied; the layer at 2.2 appears with 0.
        QTest::newRow("carico con costo cambiato e cancellato")
            << "A:2=10" << 10.0 << 12.0 << 10.0 << "2.2" << 3 << "" << "A" << "2"
            << "OK" << "2.2" << "A:2=0 A:2.2=0" << 0.0;
        // A line loaded at cost 0 (goods received before their price was
        // typed) sits on the 0 layer: when its cost is typed, or when it is
        // removed after that, its quantity leaves the 0 layer.
        QTest::newRow("carico a costo 0 salvato poi a costo 2")
            << "A:0=10" << 10.0 << 10.0 << 10.0 << "2" << 2 << "" << "A" << "0"
            << "OK" << "2" << "A:0=0 A:2=10" << 10.0;
        // Cost and quantity change together: the whole old 10 leaves the 0 layer and 12 enter at
        // cost 2, so the total is 10 - 10 + 12 = 12.
        QTest::newRow("carico a costo 0 salvato poi a costo 2 e 12 pezzi")
            << "A:0=10" << 10.0 << 12.0 << 10.0 << "2" << 2 << "" << "A" << "0"
            << "OK" << "2" << "A:0=0 A:2=12" << 12.0;
        // As the previous cost is 0 and not -1, the 10 must be taken off the 0 layer, even though
        // the line now says 2.
        QTest::newRow("carico a costo 0 cancellato con il costo cambiato")
            << "A:0=10" << 10.0 << 10.0 << 10.0 << "2" << 3 << "" << "A" << "0"
            << "OK" << "2" << "A:0=0 A:2=0" << 0.0;
        // The way back works alike: 0 is accepted as the new cost and gets a layer of its own,
        // rather than being read as a missing cost.
        QTest::newRow("carico a costo 2 riportato a costo 0")
            << "A:2=10" << 10.0 << 10.0 << 10.0 << "0" << 2 << "" << "A" << "2"
            << "OK" << "0" << "A:0=10 A:2=0" << 10.0;
        // A new line has no old quantity to take back, so a previous cost of 0 must not create an
        // empty layer at 0.
        QTest::newRow("carico nuovo con costo precedente 0: nessuno strato a 0")
            << "" << 0.0 << 4.0 << 0.0 << "2.2" << 1 << "" << "A" << "0"
            << "OK" << "2.2" << "A:2.2=4" << 4.0;
        QTest::newRow("azione 4: messaggio, nulla scritto")
            << "" << 0.0 << 4.0 << 0.0 << "2" << 4 << "" << "A" << "-1"
            << "AZIONE" << "2" << "" << 0.0;
        // With no warehouse on either side there is nothing to move. The result is still OK,
        // because the cost, although 0, was given.
        QTest::newRow("nessun lato, costo dato: nulla")
            << "A:2=1" << 1.0 << 4.0 << 0.0 << "0" << 1 << "" << "" << "-1"
            << "OK" << "0" << "A:2=1" << 1.0;
        // The missing cost is reported even though no warehouse is involved, so the cost is
        // required before the sides matter.
        QTest::newRow("nessun lato, senza costo: messaggio")
            << "" << 0.0 << 4.0 << 0.0 << "-1" << 1 << "" << "" << "-1"
            << "TAGLIO" << "-1" << "" << 0.0;
        // The quantity reaches the rule in single precision, where 10.1 is about 10.100000381; the
        // layer and the total must both hold the decimal 10.1.
        QTest::newRow("quantità decimale")
            << "" << 0.0 << 10.1 << 0.0 << "1" << 1 << "" << "A" << "-1"
            << "OK" << "1" << "A:1=10.1" << 10.1;
    }
    void aggiornaGiacenze()
    {
        QFETCH(QString, iniziali);
        QFETCH(double, giacenzaIniziale);
        QFETCH(double, quantita);
        QFETCH(double, quantitaOld);
        QFETCH(QString, taglio);
        QFETCH(int, azione);
        QFETCH(QString, origine);
        QFETCH(QString, destinazione);
        QFETCH(QString, taglioOld);
        QFETCH(QString, esito);
        QFETCH(QString, taglioUsato);
        QFETCH(QString, finali);
        QFETCH(double, giacenzaFinale);

        // The call with three arguments writes the layers in the order of the text, which decides
        // their age; the call with the product alone reads them back as text.
        QVERIFY(strati(m_prodotto, iniziali, m_mag));
        QVERIFY(impostaGiacenza(m_prodotto, giacenzaIniziale));
        const QString info = QStringLiteral("Prodotto [P1 - Prodotto P1]");
        Currency c = soldi(taglio);
        Currency cOld = soldi(taglioOld);
        qint32 lRiga = -1;
        // The leading :: is needed because this slot has the same name as the rule. The cost is
        // passed as a variable, since the rule writes the cost it used into it.
        const cEsitoRegola e = ::aggiornaGiacenze(float(quantita), float(quantitaOld), c, m_prodotto, azione,
                                                    lato(origine), lato(destinazione), info, cOld, lRiga);

        // TAGLIO and AZIONE are short marks of the data table for the two long messages; any other
        // expected outcome is compared as the text itself.
        if (esito == QLatin1String("TAGLIO")) {
            QCOMPARE(e.stato(), cEsitoRegola::Stato::Messaggio);
            QCOMPARE(e.testo(), QStringLiteral("Impossibile determinare il taglio.") + CR
                                    + QStringLiteral("Manca il riferimento al prezzo di costo del prodotto.") + CR + CR
                                    + QStringLiteral("Informazioni: ") + CR + QStringLiteral(" - ") + info);
        } else if (esito == QLatin1String("AZIONE")) {
            QCOMPARE(e.stato(), cEsitoRegola::Stato::Messaggio);
            QCOMPARE(e.testo(), QStringLiteral("Azione (Inserimento/Modifica/Cancellazione) non impostata!") + CR + CR
                                    + QStringLiteral("Informazioni:") + CR + QStringLiteral(" - ") + info);
        } else {
            QCOMPARE(e.stato(), cEsitoRegola::Stato::Fatto);
            QCOMPARE(e.testo(), esito);
        }
        // On success this is the cost the line was booked at; after a message it must still be the
        // value that was passed in.
        QCOMPARE(c, soldi(taglioUsato));
        QCOMPARE(strati(m_prodotto), finali);
        QCOMPARE(giacenza(m_prodotto), giacenzaFinale);
        // The rule hands its message back in the result and shows nothing itself, so no window may
        // have been opened even in the rows that expect a message.
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // A failed statement is "#err": the failure has been reported, and the
    // caller rolls back what was written.
    void statementFallito()
    {
        Currency c(2);
        Currency cOld(-1);
        qint32 lRiga = -1;
        cTransazione t(ado(), kSrc);
        QVERIFY(t.ok());
        // A product that does not exist: its layer cannot be written.
        const cEsitoRegola e = ::aggiornaGiacenze(3, 0, c, 987654, 1, -1, m_mag.value(QStringLiteral("A")),
                                                    QStringLiteral("x"), cOld, lRiga);
        // The rollback comes before the checks: a failed check leaves the test at once, and the
        // count at the end has to see the table after the undo.
        t.rollback();
        QCOMPARE(e.stato(), cEsitoRegola::Stato::Fallito);
        QCOMPARE(e.testo(), QStringLiteral("#err"));
        QVERIFY(!m_env->msg().calls().isEmpty());
        QCOMPARE(conta(QStringLiteral("DettagliProdotto")), 0);
    }

    void getTaglioProdotto_data()
    {
        QTest::addColumn<QString>("strati");
        QTest::addColumn<QString>("magazzino");
        QTest::addColumn<QString>("atteso");
        // The layer at 3 is empty and the one at 1.5 is negative, so 2.75 is the first with stock.
        // The layer at 1 has more stock and a lower cost but is younger.
        QTest::newRow("il più vecchio con giacenza") << "A:3=0 A:1.5=-2 A:2.75=1 A:1=4" << "A" << "2.75";
        // With no stock anywhere the first layer inserted supplies the cost, so a sale can still
        // be booked and take it below zero.
        QTest::newRow("nessuno con giacenza: il più vecchio") << "A:3=0 A:1.5=-2" << "A" << "3";
        QTest::newRow("altro magazzino") << "B:3=5" << "A" << "-1";
        // -1 means that no cost was found, here because there are no layers and in the row above
        // because they are in another warehouse.
        QTest::newRow("nessuno strato") << "" << "A" << "-1";
    }
    void getTaglioProdotto()
    {
        QFETCH(QString, strati);
        QFETCH(QString, magazzino);
        QFETCH(QString, atteso);
        // The column variable fetched above is called strati too and hides the fixture's function,
        // hence the full name.
        QVERIFY(fixture::strati(m_prodotto, strati, m_mag));
        QCOMPARE(::getTaglioProdotto(m_prodotto, m_mag.value(magazzino)), soldi(atteso));
    }

    void codiceProdotto_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<int>("setGiacenza");
        QTest::addColumn<bool>("trovato");
        QTest::newRow("gestito a magazzino") << "ABC" << 1 << true;
        QTest::newRow("non gestito") << "NOG" << 0 << true;
        // Pasted into a statement, the apostrophe would end the text literal early, so this code
        // is found only if it is bound as a parameter.
        QTest::newRow("apici e marcatori nel codice") << "O'B\u00A4\"X" << 1 << true;
    }
    // getIDProdottoByCodice and getAggiornamentoGiacenzeByProdotto: codes
    // reach the database as values, whatever they hold.
    void codiceProdotto()
    {
        QFETCH(QString, codice);
        QFETCH(int, setGiacenza);
        QFETCH(bool, trovato);
        const qint32 p = fixture::prodotto(codice, setGiacenza);
        QVERIFY(p > 0);
        QCOMPARE(::getIDProdottoByCodice(codice), trovato ? p : 0);
        QCOMPARE(::getAggiornamentoGiacenzeByProdotto(p), setGiacenza != 0);
        // The question mark is also the sign for a bound parameter; inside a code it must count as
        // an ordinary character, so the longer code matches nothing and gives 0.
        QCOMPARE(::getIDProdottoByCodice(codice + QStringLiteral("?")), 0);
        // A product that does not exist counts as one whose stock is not kept.
        QCOMPARE(::getAggiornamentoGiacenzeByProdotto(987654), false);
    }

    // Average-cost mode: one layer per warehouse whose TAGLIO follows the
    // average purchase cost. The history: a load of 10 at 2.00 into A today.
    void mediaPonderata_data()
    {
        QTest::addColumn<double>("quantita");
        QTest::addColumn<QString>("taglio");
        QTest::addColumn<QString>("origine");
        QTest::addColumn<QString>("destinazione");
        QTest::addColumn<QString>("taglioUsato");
        QTest::addColumn<QString>("finali");
        QTest::addColumn<double>("giacenzaFinale");
        // The average includes the line being saved: (10 x 2 + 30 x 3) / 40 = 110 / 40 = 2.75. The
        // layer shows just this line's 30, while the total goes from 10 to 40.
        QTest::newRow("carico: media con la riga") << 30.0 << "3" << "" << "A" << "2.75" << "A:2.75=30" << 40.0;
        // A sale does not alter the average, which is still 20 / 10 = 2, and that is the cost
        // handed back in place of -1.
        QTest::newRow("vendita: media del magazzino") << 4.0 << "-1" << "A" << "" << "2" << "A:2=-4" << 6.0;
        // A transfer keeps the 2.5 of the line and does not replace it with the average of 2; both
        // warehouses get that cost.
        QTest::newRow("trasferimento: il costo della riga")
            << 4.0 << "2.5" << "A" << "B" << "2.5" << "A:2.5=-4 B:2.5=4" << 10.0;
        // Without a warehouse there is no average to take, so the cost comes back as 0 although
        // 2.5 was passed in, and no layer is written.
        QTest::newRow("nessun lato") << 4.0 << "2.5" << "" << "" << "0" << "" << 10.0;
    }
    void mediaPonderata()
    {
        QFETCH(double, quantita);
        QFETCH(QString, taglio);
        QFETCH(QString, origine);
        QFETCH(QString, destinazione);
        QFETCH(QString, taglioUsato);
        QFETCH(QString, finali);
        QFETCH(double, giacenzaFinale);
        gPrezzoMedio = 1;
        const qint32 car = causale(QStringLiteral("CAR"), -1, 2, 3);
        const qint32 tipo = tipoDocumento(QStringLiteral("CAR"), QStringLiteral("Carico"), car);
        // The load is dated today so that it falls among the recent documents the average is taken
        // from.
        const qint32 mov = movimento(tipo, 1, QDate::currentDate(), 0, m_mag.value(QStringLiteral("A")));
        QVERIFY(riga(mov, m_prodotto, 10, Currency(2), Currency(2)) > 0);
        // The document line is written directly and creates no layer, so the total has to be set
        // by hand to match it. That is why the expected layers hold only the movement under test:
        // a sale of 4 leaves -4, not 6.
        QVERIFY(impostaGiacenza(m_prodotto, 10));

        Currency c = soldi(taglio);
        Currency cOld(-1);
        qint32 lRiga = 0;
        const cEsitoRegola e = ::aggiornaGiacenze(float(quantita), 0, c, m_prodotto, 1, lato(origine),
                                                    lato(destinazione), QStringLiteral("x"), cOld, lRiga);
        QCOMPARE(e.testo(), QStringLiteral("OK"));
        QCOMPARE(c, soldi(taglioUsato));
        QCOMPARE(strati(m_prodotto), finali);
        QCOMPARE(giacenza(m_prodotto), giacenzaFinale);
    }

    void mediaPonderataSuStratiLasciati_data()
    {
        QTest::addColumn<double>("quantita");
        QTest::addColumn<QString>("taglio");
        QTest::addColumn<QString>("origine");
        QTest::addColumn<QString>("destinazione");
        QTest::addColumn<QString>("finali");
        QTest::addColumn<double>("giacenzaFinale");
        // The two layers of A merge to 10 + 5 = 15 at 2.5 and the sale takes 4, leaving 11. B is
        // not touched and keeps its cost of 2.
        QTest::newRow("vendita") << 4.0 << "-1" << "A" << "" << "A:2.5=11 B:2=1" << 12.0;
        // The merged 15 plus the load of 4 give 19, and the total goes from 16 to 20.
        QTest::newRow("carico al costo di uno strato") << 4.0 << "2.5" << "" << "A" << "A:2.5=19 B:2=1" << 20.0;
        // Both warehouses are involved, so B takes the average cost as well: its layer moves from
        // 2 to 2.5 and holds 1 + 4 = 5.
        QTest::newRow("trasferimento") << 4.0 << "2.5" << "A" << "B" << "A:2.5=11 B:2.5=5" << 16.0;
    }
    // Average-cost mode over layers that layer mode left behind (costs 2
    // and 2,5 in A): the one layer takes the average cost (2,5, the
    // product's purchase price, no document being there), which another
    // layer has already. The layers of the warehouse are merged into one at
    // that cost, with all their quantity; the save goes through.
    void mediaPonderataSuStratiLasciati()
    {
        QFETCH(double, quantita);
        QFETCH(QString, taglio);
        QFETCH(QString, origine);
        QFETCH(QString, destinazione);
        QFETCH(QString, finali);
        QFETCH(double, giacenzaFinale);
        const qint32 p = fixture::prodotto(QStringLiteral("P2"), 1, 0, soldi(QStringLiteral("2.5")));
        QVERIFY(p > 0);
        QVERIFY(strati(p, QStringLiteral("A:2=10 A:2.5=5 B:2=1"), m_mag));
        // The total must match the layers from the start, 10 + 5 + 1 = 16, since the end of the
        // test compares the two.
        QVERIFY(impostaGiacenza(p, 16));
        gPrezzoMedio = 1;
        cTransazione t(ado(), kSrc);
        QVERIFY(t.ok());
        Currency c = soldi(taglio);
        Currency cOld(-1);
        qint32 lRiga = 0;
        const cEsitoRegola e = ::aggiornaGiacenze(float(quantita), 0, c, p, 1, lato(origine), lato(destinazione),
                                                    QStringLiteral("x"), cOld, lRiga);
        QCOMPARE(e.testo(), QStringLiteral("OK"));
        // The commit has to succeed: merging the layers must not leave the caller with a
        // transaction that can only be undone.
        QVERIFY(t.commit());
        QCOMPARE(strati(p), finali);
        QCOMPARE(giacenza(p), giacenzaFinale);
        // The warehouse's layer holds what GIACENZA counts of it.
        const double dB = ado().getValueBySQL(QStringLiteral("SELECT SUM(QUANTITA) FROM DettagliProdotto WHERE "
                                                             "FK_PRODOTTO = ? AND FK_MAGAZZINO = ?"),
                                              {p, lato(QStringLiteral("B"))}, kSrc)
                              .toDouble();
        // This reads one single row, which is right only because A now has one layer. It must hold
        // the total minus B, for the sale 12 - 1 = 11; a merge that dropped a layer's quantity
        // would show here.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT QUANTITA FROM DettagliProdotto WHERE FK_PRODOTTO = ? "
                                                    "AND FK_MAGAZZINO = ?"),
                                     {p, lato(QStringLiteral("A"))}, kSrc)
                     .toDouble(),
                 giacenza(p) - dB);
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // Quantities are exact: 0,1 and 0,2 in and 0,3 out leave the layer at
    // exactly 0, not at 5.55e-17, which would count as stock: the next sale
    // without a cost takes the layer at 3,00 that really has stock, and
    // GIACENZA is exactly the sum of the layers.
    void quantitaEsatte()
    {
        const qint32 a = lato(QStringLiteral("A"));
        const Currency c25 = soldi(QStringLiteral("2.5"));
        struct Passo {
            float q;
            Currency taglio;
            qint32 origine;
            qint32 destinazione;
        };
        // The order matters. In doubles 0.1 + 0.2 - 0.3 leaves about 5.55e-17, and the layer at
        // 2.5 is older than the one at 3, so with such a remainder it would be chosen first by the
        // sale below.
        const Passo passi[] = {{0.1f, c25, -1, a}, {0.2f, c25, -1, a}, {5, Currency(3), -1, a}, {0.3f, c25, a, -1}};
        for (const Passo& passo : passi) {
            // The rule writes into the cost and the other reference arguments, so each step works
            // on copies of its own.
            Currency c = passo.taglio;
            Currency cOld(-1);
            qint32 lRiga = 0;
            QCOMPARE(::aggiornaGiacenze(passo.q, 0, c, m_prodotto, 1, passo.origine, passo.destinazione,
                                        QStringLiteral("x"), cOld, lRiga)
                         .testo(),
                     QStringLiteral("OK"));
        }
        Currency c(-1);
        Currency cOld(-1);
        qint32 lRiga = 0;
        QCOMPARE(::aggiornaGiacenze(1, 0, c, m_prodotto, 1, a, -1, QStringLiteral("x"), cOld, lRiga).testo(),
                 QStringLiteral("OK"));
        // The sale passed over the emptied layer at 2.5 and took the one at 3, which goes from 5
        // to 4.
        QCOMPARE(c, Currency(3));
        QCOMPARE(strati(m_prodotto), QStringLiteral("A:2.5=0 A:3=4"));
        // The layer text could hide a tiny remainder, so the stored number is read as well.
        // QCOMPARE allows a relative tolerance on doubles, but against 0.0 that tolerance is nil
        // and 5.55e-17 would fail.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT QUANTITA FROM DettagliProdotto WHERE FK_PRODOTTO = ? "
                                                    "AND TAGLIO = ?"),
                                     {m_prodotto, QVariant::fromValue(c25)}, kSrc)
                     .toDouble(),
                 0.0);
        const double somma = ado().getValueBySQL(QStringLiteral("SELECT SUM(QUANTITA) FROM DettagliProdotto WHERE "
                                                                "FK_PRODOTTO = ?"),
                                                 {m_prodotto}, kSrc)
                                 .toDouble();
        QCOMPARE(giacenza(m_prodotto), 4.0);
        QCOMPARE(somma, giacenza(m_prodotto));
    }

    // A layer a rounding left just above 0 (as older versions did) has no
    // stock: a sale without a cost passes it by.
    void stratoQuasiZeroSenzaGiacenza()
    {
        QVERIFY(strati(m_prodotto, QStringLiteral("A:2.5=0 A:3=5"), m_mag));
        // The remainder is written straight into the table, past the rule, whose rounding to nine
        // decimals would turn it into 0.
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = ? WHERE TAGLIO = ?"),
                                 {5.551115123125783e-17, QVariant::fromValue(soldi(QStringLiteral("2.5")))}, kSrc));
        // The layer at 2.5 is the older one, so a plain test for more than 0 would return 2.5
        // here.
        QCOMPARE(::getTaglioProdotto(m_prodotto, lato(QStringLiteral("A"))), Currency(3));
    }

    // In average-cost mode a second movement moves the same row and
    // rewrites its cost.
    void mediaPonderataUnoStratoPerMagazzino()
    {
        gPrezzoMedio = 1;
        const qint32 a = m_mag.value(QStringLiteral("A"));
        Currency cOld(-1);
        qint32 lRiga = 0;
        Currency c1(2);
        QCOMPARE(::aggiornaGiacenze(10, 0, c1, m_prodotto, 1, -1, a, QStringLiteral("x"), cOld, lRiga).testo(),
                 QStringLiteral("OK"));
        // The new cost is 4 and not (10 x 2 + 5 x 4) / 15: the average is taken from documents,
        // not from layers, and as this test writes no documents the current line alone decides it.
        Currency c2(4);
        QCOMPARE(::aggiornaGiacenze(5, 0, c2, m_prodotto, 1, -1, a, QStringLiteral("x"), cOld, lRiga).testo(),
                 QStringLiteral("OK"));
        // The second load must find the row by warehouse and not by cost; a search by cost would
        // add a second row at 4.
        QCOMPARE(conta(QStringLiteral("DettagliProdotto")), 1);
        QCOMPARE(strati(m_prodotto), QStringLiteral("A:4=15"));
        Currency c3(-1);
        // An unknown action is turned down in this mode as well, before anything is written, so
        // the layer keeps both its cost and its quantity.
        QCOMPARE(::aggiornaGiacenze(5, 0, c3, m_prodotto, 4, -1, a, QStringLiteral("x"), cOld, lRiga).stato(),
                 cEsitoRegola::Stato::Messaggio);
        QCOMPARE(strati(m_prodotto), QStringLiteral("A:4=15"));
    }

    void quantitaDecimale_data()
    {
        QTest::addColumn<float>("singola");
        QTest::addColumn<double>("attesa");
        // The nearest float to 10.1 is about 10.100000381. The difference is far larger than the
        // tolerance of QCOMPARE on doubles, so a plain widening to double would fail.
        QTest::newRow("10,1") << 10.1f << 10.1;
        QTest::newRow("0,3") << 0.3f << 0.3;
        QTest::newRow("intero") << 12.0f << 12.0;
        QTest::newRow("negativo") << -2.75f << -2.75;
        // Seven significant digits are about as many as a float can carry, so this row checks that
        // none of them is rounded away.
        QTest::newRow("sette cifre") << 1234.567f << 1234.567;
    }
    // Quantities come in single precision; the layers get the decimal the
    // user typed, not its binary neighbour (10.100000381...).
    void quantitaDecimale()
    {
        QFETCH(float, singola);
        QFETCH(double, attesa);
        QCOMPARE(::quantitaDecimale(singola), attesa);
    }
};

// The class takes the database kind in its constructor, so the same cases are run for each kind
// without being written twice.
QUARNELO_TEST_MAIN_PER_TIPO(tst_giacenze)

#include "tst_giacenze.moc"
