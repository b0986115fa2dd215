// The bulk price variation without its window: the preview arithmetic, the
// hand edit of a cell and the search criterion check as tables; then, on
// SQLite and on MariaDB, the filter against stored products, the definitive
// write and the net-price rules per product.

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "pricing/bRegoleRange.h"
#include "pricing/bVariazionePrezzi.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QtTest>

using namespace variazione;

namespace {

// Takes text with a decimal point, so an expected amount such as 1.2345 is parsed from its exact
// digits and does not pass through a double.
Currency c(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

// All price columns start with the same price, so a change that spills into a column it should not
// touch shows up in the comparison. The row's mark keeps its default, which the cell edit test
// expects to read as NonModificata after a refused edit.
cRigaPrezzi riga(const char* prezzo)
{
    cRigaPrezzi r;
    r.rid = 1;
    r.prezzi.fill(c(prezzo));
    return r;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<Currency>)

class TestAnteprima : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows fix two different rules. A percentage is applied to zero and negative prices too,
    // while adding a euro amount leaves a price of zero or below alone.
    void variaPrezzo_data()
    {
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<bool>("euro");
        QTest::addColumn<bool>("meno");
        QTest::addColumn<int>("decimali");
        QTest::addColumn<QString>("atteso"); // empty: the price stays
        QTest::newRow("perc+") << "100" << "10" << false << false << 2 << "110";
        QTest::newRow("perc-") << "100" << "10" << false << true << 2 << "90";
        QTest::newRow("perc su zero") << "0" << "10" << false << false << 2 << "0";
        // The percentage is taken on the signed price: -10 plus 10 % is -11, further from zero.
        QTest::newRow("perc negativo cambia") << "-10" << "10" << false << false << 2 << "-11";
        QTest::newRow("meno 100 perc") << "37.55" << "100" << false << true << 2 << "0";
        // 1.99 x 1.10 = 2.189, rounded to 2.19 with two decimals.
        QTest::newRow("perc arrotonda a DecimaliDopo") << "1.99" << "10" << false << false << 2 << "2.19";
        // 1.2345 x 1.10 = 1.35795, which rounds to 1.3580 with four decimals.
        QTest::newRow("perc 4 decimali") << "1.2345" << "10" << false << false << 4 << "1.358";
        QTest::newRow("euro+ su zero resta") << "0" << "1" << true << false << 2 << "";
        QTest::newRow("euro+") << "5" << "1" << true << false << 2 << "6";
        // What counts is the price before the change, not the result: 4 is above zero, so 4 - 10 =
        // -6 is accepted.
        QTest::newRow("euro- oltre il prezzo") << "4" << "10" << true << true << 2 << "-6";
        QTest::newRow("euro su negativo resta") << "-3" << "1" << true << false << 2 << "";
    }
    void variaPrezzo()
    {
        QFETCH(QString, prezzo);
        QFETCH(QString, valore);
        QFETCH(bool, euro);
        QFETCH(bool, meno);
        QFETCH(int, decimali);
        QFETCH(QString, atteso);
        cParametriVariazione p;
        p.valore = Currency::fromString(valore);
        p.bEuro = euro;
        p.bMeno = meno;
        p.decimali = decimali;
        // The leading :: is needed because this slot has the same name as the function under test
        // and would hide it. A result without a value means that the price is left as it is, which
        // differs from a result of zero.
        const auto r = ::variaPrezzo(Currency::fromString(prezzo), p);
        if (atteso.isEmpty()) {
            QVERIFY(!r.has_value());
        } else {
            QVERIFY(r.has_value());
            // Both sides are turned into text by the same function, so "110" in the table and the
            // computed amount are written alike and a failure prints readable amounts.
            QCOMPARE(r->toString(), Currency::fromString(atteso).toString());
        }
    }

    // Only ticked columns change; an untouched price keeps every decimal;
    // two previews compound; every row is marked changed with today's date;
    // "Varia Data Listino" with no date leaves the date, with a date sets it
    // on every row.
    void anteprima()
    {
        // The date is passed in and fixed, so the result does not depend on the clock.
        const QDate oggi(2026, 3, 10);
        QList<cRigaPrezzi> righe{riga("100"), riga("1.2345")};
        righe[1].dataListino = QDate(2025, 1, 1);
        cParametriVariazione p;
        p.valore = 10;
        // indicePrezzo turns a grid column into the position used by both the ticks and the
        // prices, so the two arrays stay aligned.
        p.colonne[indicePrezzo(colPVendita)] = true;
        p.bVariaDataListino = true; // with no date
        QList<int> passi;
        // The callback receives the progress as a percentage after each row: with two rows, 50 and
        // then 100. The second call has no callback, so the list of steps must not grow.
        eseguiAnteprima(righe, p, oggi, [&](int v) { passi << v; });
        eseguiAnteprima(righe, p, oggi);
        // 100 becomes 110 and then 121: the second preview starts from the result of the first,
        // not from the stored price.
        QCOMPARE(righe[0].prezzi[indicePrezzo(colPVendita)], c("121"));
        QCOMPARE(righe[0].prezzi[indicePrezzo(colPAcquisto)], c("100"));
        // This column is not ticked, so its four decimals survive although the changed column is
        // rounded to two.
        QCOMPARE(righe[1].prezzi[indicePrezzo(colListinoRif)], c("1.2345"));
        // 1,2345 + 10 % = 1,358 shown and kept as 1,36; then 1,496 as 1,50.
        QCOMPARE(righe[1].prezzi[indicePrezzo(colPVendita)], c("1.5"));
        QCOMPARE(righe[1].dataListino, QDate(2025, 1, 1));
        for (const cRigaPrezzi& r : righe) {
            QCOMPARE(r.segno, SegnoRiga::Modificata);
            QCOMPARE(r.dataUltimaModifica, oggi);
        }
        QCOMPARE(passi, (QList<int>{50, 100}));
        p.dataListino = QDate(2026, 4, 1);
        // With no column ticked the preview still goes through every row and sets the date. The
        // first row had no list date and the second had one; both end with the new date.
        p.colonne.fill(false);
        eseguiAnteprima(righe, p, oggi);
        QCOMPARE(righe[0].dataListino, QDate(2026, 4, 1));
        QCOMPARE(righe[1].dataListino, QDate(2026, 4, 1));
    }

    // Each row starts with 1.2345 in every price and a list date of 1 January 2025, so an expected
    // value equal to these means "not touched". The number called csa belongs to the row, netti to
    // the options.
    void modificaCella_data()
    {
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("csa");
        QTest::addColumn<int>("netti");
        QTest::addColumn<bool>("variaData");
        QTest::addColumn<int>("esito");
        QTest::addColumn<QString>("rif");
        QTest::addColumn<QString>("acquisto");
        QTest::addColumn<QString>("vendita");
        QTest::addColumn<QDate>("data");
        const QDate d0(2025, 1, 1);
        const int ok = int(EsitoModifica::Ok);
        // Editing the reference price copies it to the purchase and sale prices when the row's
        // category differs from the net-price category, here 3 against 7.
        QTest::newRow("rif copiato") << int(colListinoRif) << "12,5" << 3 << 7 << false << ok << "12.5" << "12.5" << "12.5" << d0;
        QTest::newRow("rif netti non copiato") << int(colListinoRif) << "12,5" << 7 << 7 << false << ok << "12.5" << "1.2345" << "1.2345" << d0;
        // The comparison is plain equality: 0 against 0 also counts as a match, so a row without a
        // category gets no copy when the option is 0.
        QTest::newRow("netti 0 senza categoria") << int(colListinoRif) << "12,5" << 0 << 0 << false << ok << "12.5" << "1.2345" << "1.2345" << d0;
        // The option to vary the date is on but holds no date, and the edit empties the row's list
        // date. The preview behaves differently: there a missing date leaves the row's date alone.
        QTest::newRow("rif con data vuota") << int(colListinoRif) << "2" << 3 << 7 << true << ok << "2" << "2" << "2" << QDate();
        // Text that is not a number is accepted as 0 and the edit still returns Ok; only an empty
        // text is refused.
        QTest::newRow("lettera diventa zero") << int(colPAcquisto) << "abc" << 3 << 7 << false << ok << "1.2345" << "0" << "1.2345" << d0;
        QTest::newRow("arrotondato a DecimaliDopo") << int(colPVendita) << "1,239" << 3 << 7 << false << ok << "1.2345" << "1.2345" << "1.24" << d0;
        // An empty text returns Vuoto and leaves price, date and mark unchanged.
        QTest::newRow("vuoto") << int(colPAcquisto) << "" << 3 << 7 << false << int(EsitoModifica::Vuoto) << "1.2345" << "1.2345" << "1.2345" << d0;
        // The day comes first and a two-digit year falls in this century: "3/2/26" is 3 February
        // 2026.
        QTest::newRow("data") << int(colDataListino) << "3/2/26" << 3 << 7 << false << ok << "1.2345" << "1.2345" << "1.2345" << QDate(2026, 2, 3);
        // A date that cannot be read is not refused: the edit returns Ok and the list date becomes
        // empty.
        QTest::newRow("data non valida") << int(colDataListino) << "xx" << 3 << 7 << false << ok << "1.2345" << "1.2345" << "1.2345" << QDate();
        QTest::newRow("codice no") << int(colCodice) << "1" << 3 << 7 << false << int(EsitoModifica::NonModificabile) << "1.2345" << "1.2345" << "1.2345" << d0;
    }
    void modificaCella()
    {
        QFETCH(int, colonna);
        QFETCH(QString, testo);
        QFETCH(int, csa);
        QFETCH(int, netti);
        QFETCH(bool, variaData);
        QFETCH(int, esito);
        QFETCH(QString, rif);
        QFETCH(QString, acquisto);
        QFETCH(QString, vendita);
        QFETCH(QDate, data);
        cRigaPrezzi r = riga("1.2345");
        r.csa = csa;
        r.dataListino = QDate(2025, 1, 1);
        cOpzioniModifica o;
        o.catPrezziNetti = netti;
        o.bVariaDataListino = variaData;
        const QDate oggi(2026, 3, 10);
        // As above, :: reaches the function hidden by the slot of the same name. The result is
        // compared as an integer because the table stores the enum that way.
        QCOMPARE(int(::modificaCella(r, colonna, testo, o, oggi)), esito);
        QCOMPARE(r.prezzi[indicePrezzo(colListinoRif)], Currency::fromString(rif));
        QCOMPARE(r.prezzi[indicePrezzo(colPAcquisto)], Currency::fromString(acquisto));
        QCOMPARE(r.prezzi[indicePrezzo(colPVendita)], Currency::fromString(vendita));
        QCOMPARE(r.dataListino, data);
        // The row is marked as changed for Ok alone; after Vuoto or NonModificabile a definitive
        // write must still skip it.
        QCOMPARE(r.segno, esito == int(EsitoModifica::Ok) ? SegnoRiga::Modificata : SegnoRiga::NonModificata);
    }

    // For a lookup both -1 and 0 mean "nothing chosen", and a positive key is a criterion. A
    // description made of spaces does count, since the text is not trimmed.
    void haCriterio_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<int>("marca");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("atteso");
        QTest::newRow("niente") << "" << "" << -1 << QDate() << false;
        QTest::newRow("lookup tag 0") << "" << "" << 0 << QDate() << false;
        QTest::newRow("lookup") << "" << "" << 4 << QDate() << true;
        QTest::newRow("descrizione di spazi") << "" << "  " << -1 << QDate() << true;
        QTest::newRow("codice") << "A" << "" << -1 << QDate() << true;
        QTest::newRow("data") << "" << "" << -1 << QDate(2026, 1, 1) << true;
    }
    void haCriterio()
    {
        QFETCH(QString, codice);
        QFETCH(QString, descrizione);
        QFETCH(int, marca);
        QFETCH(QDate, data);
        QFETCH(bool, atteso);
        cFiltroProdotti f;
        f.sCodice = codice;
        f.sDescrizione = descrizione;
        f.idMarca = marca;
        f.dataUM = data;
        QCOMPARE(f.haCriterio(), atteso);
    }
};

// One environment serves the whole class, so the slots share the same rows and their order
// matters; Qt Test runs them in the order of declaration. The filter and load tests need the
// products as first inserted, and the write test then changes A1 and B1. Products added by later
// tests belong to the second brand, so lists filtered by the first are not affected.
class TestVariazioneDb : public QObject
{
    Q_OBJECT
public:
    explicit TestVariazioneDb(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    // Held by pointer so that the environment is created in initTestCase and released in
    // cleanupTestCase, not together with the test object.
    std::unique_ptr<cTestEnv> m_env;
    qint32 m_marca = 0, m_marca2 = 0, m_categoria = 0;
    // Plays the part of "today" in the read tests and matches the day of A1's last change, so the
    // expected marks do not depend on the clock.
    const QDate m_giorno{2026, 5, 14};

    // Returns the key of the new row. The tests that go on to use a key check that it is above 0
    // first.
    static qint32 inserisci(const QString& sql, const QVariantList& p)
    {
        return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
    }
    // The prices are the same for each product: 1.2345 for purchase, 10 for the first list, 5.5
    // for the reference. An empty date is stored as Null, and the disabled flag is a variant so
    // that Null can be stored too. The category is given only to codes starting with C, so another
    // product with such a code would also match the category filter.
    qint32 prodotto(const QString& codice, const QString& descr, const QVariant& marca, const QVariant& disabilitato,
                    const QString& dum, const QString& barcode = QString(), const QString& extra = QString())
    {
        return inserisci(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, FK_MARCA, DISABILITATO, "
                                        "DATAULTIMAMODIFICA, BARCODE, EXTRACODICE, FK_CATEGORIA, PREZZOACQUISTO, "
                                        "LISTINO1, LISTINO2, LISTINO3, LISTINO4, PLISTINO) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1.2345, 10, 20, 30, 40, 5.5)"),
                         {codice, descr, marca, disabilitato,
                          dum.isEmpty() ? QVariant() : QVariant(QDateTime::fromString(dum, Qt::ISODate)), barcode, extra,
                          codice.startsWith(u'C') ? QVariant(m_categoria) : QVariant()});
    }
    // Keeps the order of the rows, so the comparisons check the sorting of the list as well as its
    // content.
    QStringList codici(const QList<cRigaPrezzi>& righe)
    {
        QStringList s;
        for (const cRigaPrezzi& r : righe)
            s << r.codice;
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        m_marca = inserisci(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('M1', 'Marca 1')"), {});
        m_marca2 = inserisci(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('M2', 'Marca 2')"), {});
        m_categoria =
            inserisci(QStringLiteral("INSERT INTO CategorieMerceologiche (CODICE, DESCRIZIONE) VALUES ('CAT', 'Cat')"), {});
        // The keys must be real: a brand key of 0 does not filter, so a failed insert would
        // otherwise show up much later as lists that are too long.
        QVERIFY(m_marca > 0 && m_marca2 > 0 && m_categoria > 0);
        // Last changes with a time of day around 14/05/2026.
        prodotto(QStringLiteral("A1"), QStringLiteral("VITE 10"), m_marca, 0, QStringLiteral("2026-05-14T09:30:00"));
        // The leading space in the description is deliberate: the filter " VITE" must find this
        // product and not A1. Its last change is one minute before 14 May begins, and the next
        // product's falls exactly at midnight when that day ends, so the two enclose the day being
        // searched.
        prodotto(QStringLiteral("A2"), QStringLiteral(" VITE 12"), m_marca2, 0, QStringLiteral("2026-05-13T23:59:00"));
        prodotto(QStringLiteral("B1"), QStringLiteral("DADO"), m_marca, 0, QStringLiteral("2026-05-15T00:00:00"),
                 QStringLiteral("8001"), QStringLiteral("XZ9"));
        // No date of last change: none of the date operators may return this product.
        prodotto(QStringLiteral("C1"), QStringLiteral("RONDELLA"), m_marca, 0, QString());
        // This product and the next two never belong to an expected list: one is disabled, one has
        // Null as its disabled flag, one has no brand. Their descriptions contain VITE, so the
        // first filter row would expose them if they got through.
        prodotto(QStringLiteral("D1"), QStringLiteral("VITE DISABILITATA"), m_marca, 1, QString());
        prodotto(QStringLiteral("D2"), QStringLiteral("VITE NULL"), m_marca, QVariant(), QString());
        prodotto(QStringLiteral("E1"), QStringLiteral("VITE SENZA MARCA"), QVariant(), 0, QString());
    }

    void cleanupTestCase() { m_env.reset(); }

    void filtro_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("descrizione");
        // The value -1 leaves both lookups unset.
        QTest::addColumn<int>("lookup"); // 1 brand M1, 2 category, 0 brand tag 0
        QTest::addColumn<int>("operatore");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QStringList>("attesi");
        const QDate g(2026, 5, 14);
        // Four of the seven products: the disabled one, the one with a Null flag and the one
        // without a brand stay out even when nothing narrows the list.
        const QStringList tutti{"A1", "A2", "B1", "C1"};
        QTest::newRow("descrizione") << "" << "VITE" << -1 << 0 << QDate() << QStringList{"A1", "A2"};
        QTest::newRow("descrizione con spazio") << "" << " VITE" << -1 << 0 << QDate() << QStringList{"A2"};
        QTest::newRow("solo spazi: tutti") << "" << "   " << -1 << 0 << QDate() << tutti;
        // The text is searched anywhere in the code, so "1" finds A1, B1 and C1. D1 matches as
        // well but is disabled.
        QTest::newRow("codice in CODICE") << "1" << "" << -1 << 0 << QDate() << QStringList{"A1", "B1", "C1"};
        QTest::newRow("codice in BARCODE") << "800" << "" << -1 << 0 << QDate() << QStringList{"B1"};
        // "Z9" is found at the end of XZ9, so a match need not begin at the start of the field.
        QTest::newRow("codice in EXTRACODICE") << "Z9" << "" << -1 << 0 << QDate() << QStringList{"B1"};
        // The apostrophe must reach the database as plain text: no product matches, and the search
        // ends with an empty list and no message.
        QTest::newRow("apostrofo") << "" << "L'A" << -1 << 0 << QDate() << QStringList{};
        QTest::newRow("marca") << "" << "" << 1 << 0 << QDate() << QStringList{"A1", "B1", "C1"};
        QTest::newRow("categoria") << "" << "" << 2 << 0 << QDate() << QStringList{"C1"};
        // The single space in the description is what counts as a criterion here, while brand tag
        // 0 adds no condition.
        QTest::newRow("tag 0 non filtra") << "" << " " << 0 << 0 << QDate() << tutti;
        // Dates are compared by day: a change at 09:30 on the 14th is equal to the 14th. For the
        // same reason A1 belongs to "<=" and ">=" but not to ">", although 09:30 is later than
        // midnight.
        QTest::newRow("=") << "" << "" << -1 << int(OperatoreData::Uguale) << g << QStringList{"A1"};
        QTest::newRow("<=") << "" << "" << -1 << int(OperatoreData::MinoreUguale) << g << QStringList{"A1", "A2"};
        QTest::newRow("<") << "" << "" << -1 << int(OperatoreData::Minore) << g << QStringList{"A2"};
        QTest::newRow(">=") << "" << "" << -1 << int(OperatoreData::MaggioreUguale) << g << QStringList{"A1", "B1"};
        QTest::newRow(">") << "" << "" << -1 << int(OperatoreData::Maggiore) << g << QStringList{"B1"};
    }
    void filtro()
    {
        QFETCH(QString, codice);
        QFETCH(QString, descrizione);
        QFETCH(int, lookup);
        QFETCH(int, operatore);
        QFETCH(QDate, data);
        QFETCH(QStringList, attesi);
        cFiltroProdotti f;
        f.sCodice = codice;
        f.sDescrizione = descrizione;
        if (lookup == 1)
            f.idMarca = m_marca;
        else if (lookup == 2)
            f.idCategoria = m_categoria;
        else if (lookup == 0)
            f.idMarca = 0;
        f.operatore = OperatoreData(operatore);
        f.dataUM = data;
        QList<cRigaPrezzi> righe;
        // Pages of two rows: the list is read in several queries.
        QVERIFY(caricaProdotti(f, righe, m_giorno, QStringLiteral("tst"), {}, 2));
        QCOMPARE(codici(righe), attesi);
        // An empty result is not an error, so no message may appear in that case either.
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // The list as read: prices at full precision, the changed-today mark by
    // day (a last change at 09:30 of today counts).
    void caricamento()
    {
        cFiltroProdotti f;
        f.sCodice = QStringLiteral("A1");
        QList<cRigaPrezzi> righe;
        QVERIFY(caricaProdotti(f, righe, m_giorno, QStringLiteral("tst")));
        QCOMPARE(righe.size(), 1);
        QCOMPARE(righe[0].prezzi[indicePrezzo(colPAcquisto)], c("1.2345"));
        QCOMPARE(righe[0].prezzi[indicePrezzo(colListinoRif)], c("5.5"));
        QCOMPARE(righe[0].codMarca, QStringLiteral("M1"));
        // The stored change carries the time 09:30 while today's date has none; the mark must come
        // from the day alone.
        QCOMPARE(righe[0].segno, SegnoRiga::ModificataOggi);
        QCOMPARE(righe[0].dataUltimaModifica, m_giorno);
    }

    // Only rows marked changed are written; a price nobody touched keeps its
    // four decimals; the date of last change is today; marks follow.
    void scrittura()
    {
        // The decimals are a global setting that another test changes, so the value this test
        // relies on is set here. With 2 decimals in force, a purchase price still reading 1.2345
        // after the write proves that it was not rounded on the way.
        gDecimaliDopo = 2;
        cFiltroProdotti f;
        f.idMarca = m_marca;
        QList<cRigaPrezzi> righe;
        const QDate oggi = QDate::currentDate();
        QVERIFY(caricaProdotti(f, righe, oggi, QStringLiteral("tst")));
        QCOMPARE(codici(righe), (QStringList{"A1", "B1", "C1"}));
        cOpzioniModifica o;
        QCOMPARE(::modificaCella(righe[0], colPVendita, QStringLiteral("11,5"), o, oggi), EsitoModifica::Ok);
        // The refused edit must leave C1 unmarked, which is why two rows and not three are written
        // below.
        QCOMPARE(::modificaCella(righe[2], colDataListino, QStringLiteral(""), o, oggi), EsitoModifica::Vuoto);
        righe[1].dataListino = QDate(2026, 1, 2);
        // B1 is marked with an old day. It is written like A1, but afterwards its mark goes back
        // to NonModificata, because its day of change is not today; A1 becomes ModificataOggi.
        segnaModificata(righe[1], QDate(2000, 1, 1)); // marked before midnight
        const cEsitoDefinitivo e = scriviVariazioni(righe, oggi, QStringLiteral("tst"));
        QVERIFY(e.ok);
        QCOMPARE(e.scritte, 2);
        QCOMPARE(righe[0].segno, SegnoRiga::ModificataOggi);
        QCOMPARE(righe[1].segno, SegnoRiga::NonModificata);
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT CODICE, PREZZOACQUISTO, LISTINO1, PLISTINO, DATALISTINO, DATAULTIMAMODIFICA FROM "
                           "Prodotti WHERE CODICE IN ('A1', 'B1', 'C1') ORDER BY CODICE"),
            QStringLiteral("tst"));
        QVERIFY(rs);
        // The records come in code order, so each MoveNext below passes from A1 to B1 and then to
        // C1.
        rs->MoveFirst();
        QCOMPARE(Currency::fromVariant(rs->value(QStringLiteral("PREZZOACQUISTO"))), c("1.2345"));
        QCOMPARE(Currency::fromVariant(rs->value(QStringLiteral("LISTINO1"))), c("11.5"));
        // A1 never had a list date, and the write must store that as Null and not as some default
        // date.
        QVERIFY(rs->isNull(QStringLiteral("DATALISTINO")));
        QCOMPARE(leggiDataOra(rs->value(QStringLiteral("DATAULTIMAMODIFICA")))->date(), oggi);
        rs->MoveNext();
        QCOMPARE(Currency::fromVariant(rs->value(QStringLiteral("PREZZOACQUISTO"))), c("1.2345"));
        QCOMPARE(leggiDataOra(rs->value(QStringLiteral("DATALISTINO")))->date(), QDate(2026, 1, 2));
        rs->MoveNext();
        // C1 was not changed: its last change stays Null.
        QVERIFY(rs->isNull(QStringLiteral("DATAULTIMAMODIFICA")));
    }

    // A statement that fails stops the pass: earlier rows are committed,
    // that row and the later ones stay grey and unwritten.
    void rigaCheFallisce()
    {
        const qint32 p1 = prodotto(QStringLiteral("F1"), QStringLiteral("F"), m_marca2, 0, QString());
        const qint32 p2 = prodotto(QStringLiteral("F2ERR"), QStringLiteral("F"), m_marca2, 0, QString());
        const qint32 p3 = prodotto(QStringLiteral("F3"), QStringLiteral("F"), m_marca2, 0, QString());
        QVERIFY(p1 > 0 && p2 > 0 && p3 > 0);
        const bool sqlite = m_kind == TipoDb::Sqlite;
        // The trigger makes the update of one product fail on purpose. The two databases need
        // different text: SQLite refuses with RAISE inside a WHEN trigger, MariaDB with SIGNAL
        // inside an IF.
        QVERIFY(ado().executeSQL(
            sqlite ? QStringLiteral("CREATE TRIGGER tst_rifiuta BEFORE UPDATE ON Prodotti WHEN NEW.CODICE = 'F2ERR' "
                                    "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                   : QStringLiteral("CREATE TRIGGER tst_rifiuta BEFORE UPDATE ON Prodotti FOR EACH ROW BEGIN IF "
                                    "NEW.CODICE = 'F2ERR' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rifiutato'; "
                                    "END IF; END"),
            QStringLiteral("tst")));
        cFiltroProdotti f;
        // The second brand also owns A2, whose description has no F, so the filter returns just
        // the three products added here.
        f.sDescrizione = QStringLiteral("F");
        f.idMarca = m_marca2;
        QList<cRigaPrezzi> righe;
        const QDate oggi = QDate::currentDate();
        QVERIFY(caricaProdotti(f, righe, oggi, QStringLiteral("tst")));
        QCOMPARE(codici(righe), (QStringList{"F1", "F2ERR", "F3"}));
        cParametriVariazione p;
        p.valore = 1;
        p.bEuro = true;
        p.colonne[indicePrezzo(colPVendita)] = true;
        // One euro more on the sale price: all three rows go from 10 to 11 in memory and are
        // marked as changed.
        eseguiAnteprima(righe, p, oggi);
        // Earlier messages are dropped, so the check after the write sees only what the write
        // itself reported.
        m_env->msg().clear();
        const cEsitoDefinitivo e = scriviVariazioni(righe, oggi, QStringLiteral("tst"));
        QVERIFY(!m_env->msg().calls().isEmpty()); // the failure was reported
        // A refused row does not turn ok to false; it is reported through rigaFallita, an index
        // counted from 0, so 1 is F2ERR. One row was written before it, and F3 was not attempted.
        QVERIFY(e.ok);
        QCOMPARE(e.scritte, 1);
        QCOMPARE(e.rigaFallita, 1);
        QCOMPARE(righe[0].segno, SegnoRiga::ModificataOggi);
        QCOMPARE(righe[1].segno, SegnoRiga::Modificata);
        QCOMPARE(righe[2].segno, SegnoRiga::Modificata);
        // Reads the price back from the database, because the rows in memory already show the new
        // price whether or not it was stored.
        auto listino = [](qint32 rid) {
            return Currency::fromVariant(ado().getValueBySQL(QStringLiteral("SELECT LISTINO1 FROM Prodotti WHERE RID = ?"),
                                                             {rid}, QStringLiteral("tst")));
        };
        QCOMPARE(listino(p1), Currency(11));
        QCOMPARE(listino(p2), Currency(10));
        QCOMPARE(listino(p3), Currency(10));
        // The trigger has to go before the second write, or F2ERR would stop it again.
        QVERIFY(ado().executeSQL(QStringLiteral("DROP TRIGGER tst_rifiuta"), QStringLiteral("tst")));
        // The next write takes the rows left grey.
        const cEsitoDefinitivo e2 = scriviVariazioni(righe, oggi, QStringLiteral("tst"));
        QVERIFY(e2.ok);
        QCOMPARE(e2.scritte, 2);
        QCOMPARE(listino(p3), Currency(11));
    }

    // Net prices per product and without a product (FK_Prodotto Null), kept
    // apart; a price of 1,2345 kept with DecimaliDopo 4.
    void prezziNetti()
    {
        // Four decimals are needed for 1,2345 to pass through the text of a block unrounded. The
        // setting is global and goes back to 2 at the end.
        gDecimaliDopo = 4;
        const qint32 forn = inserisci(
            QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE) VALUES (77, 'F', 'FORN')"), {});
        const qint32 fascia =
            inserisci(QStringLiteral("INSERT INTO FasceClienti (CODICE, DESCRIZIONE) VALUES ('F1', 'Fascia')"), {});
        const qint32 prod = prodotto(QStringLiteral("N1"), QStringLiteral("NETTO"), m_marca2, 0, QString());
        QVERIFY(forn > 0 && fascia > 0 && prod > 0);
        const qint32 cat = 1;
        // The same category, supplier and band are saved first for the product and then with 0,
        // which stands for "no product" and is stored as Null. The purchase prices differ, 1,2345
        // and 9,5, so a value read from the wrong set would be noticed.
        for (qint32 oggetto : {prod, qint32(0)}) {
            cModelloRange acq(regolePrezziAcquisto()), ven(regolePrezziVendita());
            QVERIFY(acq.assegnaParte(0, forn, QStringLiteral("77"), QStringLiteral("FORN")));
            QVERIFY(ven.assegnaParte(0, fascia, QStringLiteral("F1"), QStringLiteral("Fascia")));
            acq.blocchi[0].righe[0].valori[0] = oggetto ? QStringLiteral("1,2345") : QStringLiteral("9,5");
            ven.blocchi[0].righe[2].valori[0] = QStringLiteral("3,25");
            QVERIFY(salvaRegole({&acq, &ven}, cat, oggetto, QStringLiteral("tst")).ok);
        }
        // One header in each set: the second save added its own and neither replaced nor
        // duplicated the one saved for the product.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM CatScProdAcquisto WHERE FK_Prodotto IS NULL"))
                     .toInt(),
                 1);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM CatScProdVendita WHERE FK_Prodotto = ?"), {prod})
                     .toInt(),
                 1);
        QCOMPARE(Currency::fromVariant(ado().getValueBySQL(
                     QStringLiteral("SELECT r.Prezzo FROM CatScAcquistoProd r INNER JOIN CatScProdAcquisto t ON "
                                    "t.RID = r.FK_CatScProdAcquisto WHERE t.FK_Prodotto = ? AND r.RangeMin = 1"),
                     {prod})),
                 c("1.2345"));
        // New models are used, so the values below come from the database and not from the blocks
        // just saved.
        cModelloRange perProdotto(regolePrezziAcquisto()), senza(regolePrezziAcquisto()), ven(regolePrezziVendita());
        QVERIFY(perProdotto.carica(cat, prod, QStringLiteral("tst")));
        QVERIFY(senza.carica(cat, 0, QStringLiteral("tst")));
        QVERIFY(ven.carica(cat, prod, QStringLiteral("tst")));
        QCOMPARE(perProdotto.blocchi[0].idParte, forn);
        // A net-price row holds a single value, where a discount row holds three.
        QCOMPARE(perProdotto.blocchi[0].righe[0].valori, QStringList{QStringLiteral("1,2345")});
        // Typed as "9,5", read back as "9,5000": loading writes the price with the decimals now in
        // force.
        QCOMPARE(senza.blocchi[0].righe[0].valori, QStringList{QStringLiteral("9,5000")});
        QCOMPARE(ven.blocchi[0].righe[2].valori, QStringList{QStringLiteral("3,2500")});
        // One stored block and three empty ones, the same minimum of four as for the discount
        // rules.
        QCOMPARE(perProdotto.blocchi.size(), 4);
        gDecimaliDopo = 2;
    }
};

// The database class takes its kind in the constructor, so QTEST_MAIN, which builds the test
// object without arguments, cannot run it. The preview class has no such argument and needs no
// database.
QUARNELO_TEST_MAIN_PER_TIPO(TestVariazioneDb, TestAnteprima)

#include "tst_variazionePrezzi.moc"
