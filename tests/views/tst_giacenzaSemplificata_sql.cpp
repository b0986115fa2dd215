// The detailed stock view's search without its window: the conditions of
// its filters in their three forms (statement, report selection, filter
// description); then on both database kinds the lots each filter state
// lists, in order, read through the list model a page at a time, their
// figures and colours, the totals against the rows, and the rows the
// report prints with the same selection.

#include "cGiacenzeTest.h"
#include "common/bOpzioni.h"
#include "platform/Currency.h"
#include "printing/ui/bStampa.h"
#include "support/cTestEnv.h"
#include "views/bGiacenzaSemplificata.h"
#include "views/cElencoRicerca.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// One filter state and the lots it must list. filtri() runs it through the list model and stampa()
// through the report, so both must agree with the same attesi.
struct Caso {
    const char* nome;
    // A function and not a ready FiltriGiacenza, because the product and warehouse keys are known
    // only once the catalogue has been created; they are read from the cGiacenzeTest passed in.
    std::function<void(FiltriGiacenza&, const cGiacenzeTest&)> imposta;
    QStringList attesi; // code/warehouse of each lot in order
};

// The order is product code, warehouse description, cost, then lot key. The three equal
// "A1/Centrale" entries are separate lots of the same product in the same warehouse, at costs 2, 5
// and 7, so duplicates here are meant.
const QStringList kTutti{"#K4/Negozio",  "A1/Centrale", "A1/Centrale", "A1/Centrale",
                         "A1/Negozio",   "B2/Centrale", "B2/Negozio",  "C3/Centrale"};

// The default code and description are fillers that belong to none of the expected lots: a case
// that passes with them shows that the filter goes by the key k.
CampoFiltroGiacenza campo(qint32 k, const char* codice = "X", const char* descrizione = "Y")
{
    return {k, QString::fromUtf8(codice), QString::fromUtf8(descrizione)};
}

// Builds the table without touching the database; imposta is called later with the keys of the
// database in use. A case added here is checked in the list, in the totals and in the report.
QList<Caso> casi()
{
    using F = FiltriGiacenza;
    using G = cGiacenzeTest;
    const QStringList a1{"A1/Centrale", "A1/Centrale", "A1/Centrale", "A1/Negozio"};
    // Two of the A1/Centrale lots show a quantity of 0,00, but one of them holds 0,004. With
    // escludiZero just the true zero goes, so that case expects seven lots out of eight.
    return {
        {"nessun filtro: disabilitati e distinte comprese", [](F&, const G&) {}, kTutti},
        {"escludi giacenza zero tiene 0,004", [](F& f, const G&) { f.escludiZero = true; },
         {"#K4/Negozio", "A1/Centrale", "A1/Centrale", "A1/Negozio", "B2/Centrale", "B2/Negozio", "C3/Centrale"}},
        {"magazzino", [](F& f, const G& g) { f.magazzino = campo(g.negozio); },
         {"#K4/Negozio", "A1/Negozio", "B2/Negozio"}},
        {"prodotto per chiave, non per codice", [](F& f, const G& g) { f.prodotto = campo(g.prodotti.value("A1")); }, a1},
        {"categoria", [](F& f, const G& g) { f.categoria = campo(g.ferramenta); }, a1 + QStringList{"C3/Centrale"}},
        {"marca", [](F& f, const G& g) { f.marca = campo(g.acme); }, a1},
        {"gruppo", [](F& f, const G& g) { f.gruppo = campo(g.minuteria); }, a1},
        {"collezione", [](F& f, const G& g) { f.collezione = campo(g.estate); }, a1},
        {"chiave 0 non filtra", [](F& f, const G&) { f.magazzino = campo(0); }, kTutti},
        {"descrizione contiene, con apostrofo", [](F& f, const G&) {
             // The text sits in the middle of "vite l'olio", so it is found with
             // descrizioneContiene set and not in the next case, which leaves the flag off. The
             // apostrophe also checks that the text is quoted properly in the statement.
             f.descrizione = QStringLiteral("l'olio");
             f.descrizioneContiene = true;
         }, a1},
        {"descrizione inizia per: a meta' non trova", [](F& f, const G&) { f.descrizione = QStringLiteral("l'olio"); }, {}},
        {"descrizione inizia per", [](F& f, const G&) { f.descrizione = QStringLiteral("vite"); }, a1},
        {"descrizione contiene, maiuscole", [](F& f, const G&) {
             // Upper case against the stored "bullone": the match has to ignore case on both
             // database kinds and in the report as well.
             f.descrizione = QStringLiteral("ULLO");
             f.descrizioneContiene = true;
         }, {"B2/Centrale", "B2/Negozio"}},
        {"prodotti definiti dall'utente", [](F& f, const G& g) {
             // The keys are given as C3, then #K4, while the expected lots come as #K4, then C3:
             // the list's own order wins over the order of the user's choice.
             f.prodottiUtente = {g.prodotti.value("C3"), g.prodotti.value("#K4")};
         }, {"#K4/Negozio", "C3/Centrale"}},
        {"prodotti dell'utente e magazzino", [](F& f, const G& g) {
             // Three conditions that must hold together: the product list leaves the lots of B2
             // and C3, the warehouse then drops B2/Negozio, and the remaining two have a quantity
             // of 0,50, so escludiZero keeps them.
             f.prodottiUtente = {g.prodotti.value("C3"), g.prodotti.value("B2")};
             f.magazzino = campo(g.centrale);
             f.escludiZero = true;
         }, {"B2/Centrale", "C3/Centrale"}},
    };
}

// The texts of a column for every row of the model.
QStringList colonna(const cElencoRicerca& m, int c)
{
    QStringList r;
    for (int i = 0; i < m.rowCount(); ++i)
        r << m.testo(i, c);
    return r;
}

// Turns a shown figure back into a number, so that totals can be compared with what the rows
// display: "   1.234.567,00" becomes "1234567.00".
Currency cifra(const QString& testo)
{
    QString t = testo.trimmed();
    // The thousands points must go before the comma becomes a point. The other way round,
    // "1.230,00" would lose its decimal mark too and be read as 123000.
    t.remove(u'.').replace(u',', u'.');
    return Currency::fromString(t);
}

} // namespace

// The steps from prepara() to tutto() are plain private methods, so Qt Test doesn't call them by
// themselves; sqlite() and mariadb() run them through tutto() after opening a database.
// condizioni(), cifre() and allineamento() work on texts and numbers without a test environment.
class tst_giacenzaSemplificata_sql : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    // Holds the keys of the catalogue in the database now open. They mean nothing in another
    // database, so prepara() must fill it again for each kind.
    cGiacenzeTest m_g;

    void prepara()
    {
        // sqlite() and mariadb() share this test object, so the keys left by the earlier run are
        // thrown away first.
        m_g = cGiacenzeTest();
        QString e;
        QVERIFY2(m_g.crea(&e), qPrintable(e));
    }

    // Each filter state on the model with pages of two (the first page in
    // the list's order, the rest by the keys of that order), the totals
    // equal to the sum of the rows shown.
    void filtri()
    {
        for (const Caso& c : casi()) {
            FiltriGiacenza f;
            c.imposta(f, m_g);
            // The model and the totals get the same search object, which is what makes their
            // comparison below meaningful.
            const RicercaElenco r = ricercaGiacenza(f, QStringLiteral("test"));
            cElencoRicerca m;
            // Unfiltered, the first page ends after the first of the three A1/Centrale lots. The
            // second page can start at the right lot only if it goes on from the cost and the lot
            // key too, not just from code and warehouse.
            m.setPagina(2);
            QVERIFY2(m.cerca(r, colonneGiacenza()), c.nome);
            // rowCount() covers the rows fetched so far, so every page has to be read before the
            // lots are compared or summed.
            while (m.canFetchMore({}))
                m.fetchMore({});
            QStringList letti;
            // Column 0 is the product code and column 3 the warehouse, the two parts of an entry
            // in attesi.
            for (int i = 0; i < m.rowCount(); ++i)
                letti << m.testo(i, 0) + u'/' + m.testo(i, 3);
            QVERIFY2(letti == c.attesi, qPrintable(QString::fromUtf8(c.nome) + QStringLiteral(": ") + letti.join(u',')));

            const TotaliGiacenza t = totaliGiacenza(r);
            QVERIFY2(t.ok, c.nome);
            // The sums are made from the figures as displayed, already rounded. A total that added
            // the stored 0,004 would differ from q, where that lot counts as 0,00.
            Currency q, v;
            for (int i = 0; i < m.rowCount(); ++i) {
                q = q + cifra(m.testo(i, 4));
                v = v + cifra(m.testo(i, 6));
            }
            QCOMPARE(t.righe, qint64(m.rowCount()));
            QCOMPARE(t.quantita.raw(), q.raw());
            QCOMPARE(t.valore.raw(), v.raw());
        }
    }

    // The unfiltered list cell by cell: rounding, alignment, a long value
    // shown whole, the empty category, red for a negative lot only, the
    // row key and the totals' texts.
    void righe()
    {
        const RicercaElenco r = ricercaGiacenza({}, QStringLiteral("test"));
        cElencoRicerca m;
        m.setColonne(colonneGiacenza());
        m.setColoreRiga([](const cElencoRicerca& e, int i) -> QVariant {
            // An invalid QVariant leaves the row without a colour of its own; the check on
            // ForegroundRole below relies on that.
            return quantitaLotto(e.valore(i, kCampoQuantita)).raw() < 0 ? QVariant(QColor(Qt::red)) : QVariant();
        });
        QVERIFY(m.cerca(r));
        // There is no fetchMore() here: the model's default page must be large enough for the
        // eight lots.
        QCOMPARE(m.rowCount(), 8);
        // Quantity and cost are padded to 10 characters, the value to 15. The value comes from the
        // rounded figures: 1.000,00 at a stored cost of 1,2345 gives 1.000 x 1,23 = 1.230,00, not
        // 1.234,50, and 0,50 x 0,01 = 0,005 shows as 0,01.
        const QStringList righe{
            "#K4|kit||Negozio|      2,00|      3,00|           6,00",
            "A1|vite l'olio|Ferramenta|Centrale|     -3,00|      2,00|          -6,00",
            "A1|vite l'olio|Ferramenta|Centrale|      0,00|      5,00|           0,00",
            "A1|vite l'olio|Ferramenta|Centrale|      0,00|      7,00|           0,00",
            "A1|vite l'olio|Ferramenta|Negozio|  1.000,00|      1,23|       1.230,00",
            "B2|bullone||Centrale|      0,50|      0,01|           0,01",
            "B2|bullone||Negozio|    100,00| 12.345,67|   1.234.567,00",
            "C3|dado|Ferramenta|Centrale|      0,50|      0,01|           0,01",
        };
        for (int i = 0; i < m.rowCount(); ++i) {
            QStringList celle;
            for (int c = 0; c < 7; ++c)
                celle << m.testo(i, c);
            QCOMPARE(celle.join(u'|'), righe.at(i));
            const QVariant colore = m.data(m.index(i, 0), Qt::ForegroundRole);
            // Row 1 is the lot with quantity -3,00, the one negative lot in the catalogue.
            QCOMPARE(colore.isValid(), i == 1);
        }
        // The row key joins product key, warehouse key and cost. The cost keeps its four decimals,
        // 1,2345, although the column shows 1,23, so lots whose costs look equal once rounded
        // still get different keys.
        QCOMPARE(chiaveRigaGiacenza(m, 4), QStringLiteral("P_%1_%2_1,2345")
                                               .arg(m_g.prodotti.value("A1")).arg(m_g.negozio));
        QCOMPARE(prodottoDaChiaveRiga(chiaveRigaGiacenza(m, 4)), m_g.prodotti.value("A1"));
        // A sort on the value, a column made of two fields, orders by its
        // shown text (blanks in front included), pages of two.
        m.setPagina(2);
        m.ordina(6);
        // Sorting starts the list again from its first page, so the remaining pages must be
        // fetched once more before the column is read.
        while (m.canFetchMore({}))
            m.fetchMore({});
        QCOMPARE(m.rowCount(), 8);
        QStringList valori = colonna(m, 6);
        QStringList ordinati = valori;
        std::stable_sort(ordinati.begin(), ordinati.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(valori, ordinati);
        // Text order isn't numeric order: "-6,00" has one blank fewer in front than "6,00", and a
        // blank sorts before a minus sign, so the negative value comes after 6,00 and the zero is
        // first.
        QCOMPARE(valori.first(), QStringLiteral("           0,00"));
        QCOMPARE(valori.last(), QStringLiteral("   1.234.567,00"));

        const TotaliGiacenza t = totaliGiacenza(r);
        QCOMPARE(t.testoRighe(), QStringLiteral("8"));
        // 2 - 3 + 0 + 0 + 1.000 + 0,50 + 100 + 0,50 = 1.100,00.
        QCOMPARE(t.testoQuantita(), QStringLiteral("1.100,00"));
        // Each 0,005 lot counts as the 0,01 it shows.
        QCOMPARE(t.testoValore(), QStringLiteral("1.235.797,02"));
    }

    // A statement that fails: no rows, the totals at zero.
    void statementFallito()
    {
        // The recorded messages are emptied before and after, so that whatever the failing
        // statement reports doesn't mix with the other steps.
        m_env->msg().clear();
        RicercaElenco r = ricercaGiacenza({}, QStringLiteral("test"));
        // A column that doesn't exist makes the database refuse the statement itself.
        r.where = QStringLiteral("WHERE NONESISTE = 1");
        const TotaliGiacenza t = totaliGiacenza(r);
        // ok is what tells a failed read from an empty list: in filtri() the case that finds no
        // lots also has zero totals, but there ok must be true.
        QVERIFY(!t.ok);
        QCOMPARE(t.testoRighe() + u'|' + t.testoQuantita() + u'|' + t.testoValore(), QStringLiteral("0|0,00|0,00"));
        m_env->msg().clear();
    }

    // The report reads the lots of the selection, in the list's order,
    // with the same figures and the filter description as FILTRO.
    void stampa()
    {
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        // The ending slash matters, because the report's file name is appended directly to this
        // global further down.
        gReportPath = reports + u'/';
        // QUARNELO_TEST_DATA must name the test data folder; the report definition is taken from
        // the reports folder two levels above it.
        const QString sorgente = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                                 + QStringLiteral("/../../reports/GiacenzaDettagliata.qrp"));
        // QFile::copy doesn't overwrite an existing file, so a copy left there would make the next
        // line fail.
        QFile::remove(reports + QStringLiteral("/GiacenzaDettagliata.qrp"));
        QVERIFY2(QFile::copy(sorgente, reports + QStringLiteral("/GiacenzaDettagliata.qrp")), qPrintable(sorgente));
        for (const Caso& c : casi()) {
            FiltriGiacenza f;
            c.imposta(f, m_g);
            const CondizioniGiacenza k = condizioniGiacenza(f);
            // Without filter lines no FILTRO formula is passed at all, rather than one with an
            // empty expression.
            const QString formule =
                k.testoFiltro().isEmpty() ? QString() : QStringLiteral("FILTRO = ") + k.testoFiltro() + u'\u00A4';
            QString errore;
            bool riferito = false;
            // The name asked for ends in .rpt while the file just copied ends in .qrp, so
            // preparaReport has to find one from the other.
            cReportPreparato r = preparaReport(gReportPath + QStringLiteral("GiacenzaDettagliata.rpt"),
                                               k.formulaSelezione(), formule, false, QString(),
                                               connessioneReport(QString()), &errore, &riferito);
            QVERIFY2(r.run, qPrintable(QString::fromUtf8(c.nome) + QStringLiteral(": ") + errore));
            QStringList righe = r.run->csv().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            // The caption line is expected even when the selection has no lots, as in the case
            // that finds nothing; what remains after removing it is then an empty list.
            QVERIFY(!righe.isEmpty());
            righe.removeFirst(); // the captions
            QStringList lotti;
            // In the report's text, fields 0 and 3 are again code and warehouse, so the same
            // attesi serve here.
            for (const QString& riga : righe)
                lotti << riga.section(u';', 0, 0) + u'/' + riga.section(u';', 3, 3);
            QVERIFY2(lotti == c.attesi, qPrintable(QString::fromUtf8(c.nome) + QStringLiteral(" (stampa): ")
                                                   + lotti.join(u',')));
        }
    }

    // A backslash in the description is matched as typed on each kind;
    // "%" stays a wildcard.
    void barraRovescia()
    {
        // This overwrites the descriptions of B2 and C3, which righe() and the cases on "ULLO"
        // expect unchanged, so the step has to come last in tutto().
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET DESCRIZIONE = ? WHERE RID = ?"),
                       {QStringLiteral("a\\bullone"), m_g.prodotti.value("B2")}));
        // The decoy: if the backslash in "a\b" were taken as an escape character, the search would
        // become "ab" and find this product instead of B2.
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET DESCRIZIONE = ? WHERE RID = ?"),
                       {QStringLiteral("abullone"), m_g.prodotti.value("C3")}));
        // In "a%b" the wildcard stands for the backslash in B2 and for nothing in C3, so both
        // products are found.
        const struct {
            const char* testo;
            bool contiene;
            QStringList attesi;
        } casi[] = {
            {"a\\b", false, {"B2/Centrale", "B2/Negozio"}},
            {"\\bu", true, {"B2/Centrale", "B2/Negozio"}},
            {"a%b", false, {"B2/Centrale", "B2/Negozio", "C3/Centrale"}},
        };
        for (const auto& c : casi) {
            FiltriGiacenza f;
            f.descrizione = QString::fromUtf8(c.testo);
            f.descrizioneContiene = c.contiene;
            cElencoRicerca m;
            QVERIFY(m.cerca(ricercaGiacenza(f, QStringLiteral("test")), colonneGiacenza()));
            while (m.canFetchMore({}))
                m.fetchMore({});
            QStringList letti;
            for (int i = 0; i < m.rowCount(); ++i)
                letti << m.testo(i, 0) + u'/' + m.testo(i, 3);
            QVERIFY2(letti == c.attesi, qPrintable(f.descrizione + QStringLiteral(": ") + letti.join(u',')));
        }
    }

    // prepara() must come first, since the other steps need its keys, and barraRovescia() last,
    // since it alters the products. A failed check ends just the step it is in; the test counts as
    // failed and the following steps still run.
    void tutto()
    {
        prepara();
        filtri();
        righe();
        statementFallito();
        stampa();
        barraRovescia();
    }

private Q_SLOTS:
    // Runs after each test function and each data row. It closes one database before the next kind
    // is opened, and does nothing for the tests that never set m_env.
    void cleanup() { m_env.reset(); }

    // The nine conditions alone, all together and none, in their three
    // forms; apostrophes doubled in the report's texts only.
    void condizioni_data()
    {
        // quale picks the filter to set: 0 for none, 1 to 10 for a single one, 99 for the whole
        // set together.
        QTest::addColumn<int>("quale");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("selezione");
        QTest::addColumn<QString>("filtro");
        QTest::newRow("nessuno") << 0 << QString() << QString() << QString();
        QTest::newRow("prodotti utente, ripetuti e non numeri ignorati")
            << 1 << "WHERE DP.FK_PRODOTTO IN (12, 40, 7)" << "{DettagliProdotto.FK_Prodotto} in [12, 40, 7]"
            << "'Prodotti definiti dall''utente'";
        QTest::newRow("magazzino") << 2 << "WHERE DP.FK_MAGAZZINO = 3" << "{DettagliProdotto.FK_MAGAZZINO} = 3"
                                   << "'MAGAZZINO: M'' 1 - Magazzino dell''angolo'";
        QTest::newRow("gruppo") << 3 << "WHERE P.FK_GRUPPO = 4" << "{Prodotti.FK_GRUPPO} = 4" << "'GRUPPO: G - Gruppo'";
        QTest::newRow("categoria") << 4 << "WHERE P.FK_CATEGORIA = 5" << "{Prodotti.FK_CATEGORIA} = 5"
                                   << "'CATEGORIA: C - Categoria'";
        QTest::newRow("marca") << 5 << "WHERE P.FK_MARCA = 6" << "{Prodotti.FK_MARCA} = 6"
                               << "'MARCA: D''A - Dell''Acqua'";
        QTest::newRow("collezione") << 6 << "WHERE P.FK_COLLEZIONE = 7" << "{Prodotti.FK_COLLEZIONE} = 7"
                                    << "'COLLEZIONE: CO - Collezione'";
        QTest::newRow("prodotto") << 7 << "WHERE P.RID = 8" << "{Prodotti.RID} = 8" << "'PRODOTTO: A1 - vite'";
        // The same search is written with % in the statement and with * in the report's selection
        // and description. The statement's expected text goes through quoteText, so it follows
        // that function's quoting.
        QTest::newRow("descrizione contiene")
            << 8 << "WHERE P.Descrizione LIKE " + cAdoSqlServer::quoteText("%l'olio%")
            << "{Prodotti.Descrizione} LIKE '*l''olio*'" << "'PRODOTTO: *l''olio*'";
        QTest::newRow("descrizione inizia per")
            << 9 << "WHERE P.Descrizione LIKE " + cAdoSqlServer::quoteText("l'olio%")
            << "{Prodotti.Descrizione} LIKE 'l''olio*'" << "'PRODOTTO: l''olio*'";
        // The one condition that narrows the lots without adding a line to the printed filter
        // description, hence the empty last column.
        QTest::newRow("escludi giacenza zero: nessuna riga di filtro")
            << 10 << "WHERE DP.QUANTITA <> 0" << "{DettagliProdotto.QUANTITA} <> 0" << QString();
        // Fixes the order in which the conditions are joined, by AND in the two selections and by
        // CHR(13) in the description, where each filter has its own quoted text.
        QTest::newRow("tutti, nell'ordine")
            << 99
            << "WHERE DP.FK_PRODOTTO IN (12, 40, 7) AND DP.FK_MAGAZZINO = 3 AND P.FK_GRUPPO = 4 AND P.FK_CATEGORIA = 5 "
               "AND P.FK_MARCA = 6 AND P.FK_COLLEZIONE = 7 AND P.RID = 8 AND P.Descrizione LIKE "
                   + cAdoSqlServer::quoteText("%l'olio%") + " AND DP.QUANTITA <> 0"
            << "{DettagliProdotto.FK_Prodotto} in [12, 40, 7] AND {DettagliProdotto.FK_MAGAZZINO} = 3 AND "
               "{Prodotti.FK_GRUPPO} = 4 AND {Prodotti.FK_CATEGORIA} = 5 AND {Prodotti.FK_MARCA} = 6 AND "
               "{Prodotti.FK_COLLEZIONE} = 7 AND {Prodotti.RID} = 8 AND {Prodotti.Descrizione} LIKE '*l''olio*' AND "
               "{DettagliProdotto.QUANTITA} <> 0"
            << "'Prodotti definiti dall''utente' + CHR(13) + 'MAGAZZINO: M'' 1 - Magazzino dell''angolo' + CHR(13) + "
               "'GRUPPO: G - Gruppo' + CHR(13) + 'CATEGORIA: C - Categoria' + CHR(13) + 'MARCA: D''A - Dell''Acqua' + "
               "CHR(13) + 'COLLEZIONE: CO - Collezione' + CHR(13) + 'PRODOTTO: A1 - vite' + CHR(13) + "
               "'PRODOTTO: *l''olio*'";
    }
    void condizioni()
    {
        QFETCH(int, quale);
        QFETCH(QString, query);
        QFETCH(QString, selezione);
        QFETCH(QString, filtro);
        const auto tutti = quale == 99;
        FiltriGiacenza f;
        // From the list below, "x", -3 and 0 are dropped and the second 12 is ignored, which
        // leaves 12, 40, 7 in the order typed.
        if (quale == 1 || tutti)
            f.prodottiUtente = leggiListaProdotti(QStringLiteral("12, 40,x, 7, 12, -3, 0"));
        if (quale == 2 || tutti)
            f.magazzino = {3, QStringLiteral("M' 1"), QStringLiteral("Magazzino dell'angolo")};
        if (quale == 3 || tutti)
            f.gruppo = {4, QStringLiteral("G"), QStringLiteral("Gruppo")};
        if (quale == 4 || tutti)
            f.categoria = {5, QStringLiteral("C"), QStringLiteral("Categoria")};
        if (quale == 5 || tutti)
            f.marca = {6, QStringLiteral("D'A"), QStringLiteral("Dell'Acqua")};
        if (quale == 6 || tutti)
            f.collezione = {7, QStringLiteral("CO"), QStringLiteral("Collezione")};
        if (quale == 7 || tutti)
            f.prodotto = {8, QStringLiteral("A1"), QStringLiteral("vite")};
        // Rows 8 and 9 use the same text and differ in the flag alone: "%l'olio%" for 8 and 99,
        // "l'olio%" for 9.
        if (quale == 8 || quale == 9 || tutti) {
            f.descrizione = QStringLiteral("l'olio");
            f.descrizioneContiene = quale != 9;
        }
        if (quale == 10 || tutti)
            f.escludiZero = true;
        // Keys of 0 and -1 (a code not found, an emptied box) never filter.
        if (!tutti && quale != 2)
            f.magazzino = {quale % 2 ? 0 : -1, QStringLiteral("X"), QString()};
        // In the rows other than 2 and 99, f now also carries a warehouse with key 0 (odd quale)
        // or -1 (even quale), and it must leave no trace in any of the three forms.
        const CondizioniGiacenza c = condizioniGiacenza(f);
        QCOMPARE(c.where(), query);
        QCOMPARE(c.formulaSelezione(), selezione);
        QCOMPARE(c.testoFiltro(), filtro);
        const QString sql = ricercaGiacenza(f).sql();
        // DP.RID closes the order so that lots equal in code, warehouse and cost still have a
        // fixed place, which reading page by page needs.
        QVERIFY(sql.endsWith(QStringLiteral("ORDER BY P.CODICE, M.DESCRIZIONE, DP.TAGLIO, DP.RID")));
        QCOMPARE(sql.contains(QStringLiteral(" WHERE ")), !query.isEmpty());
    }

    // The figures of a lot and the alignment of a number.
    void cifre_data()
    {
        QTest::addColumn<double>("quantita");
        QTest::addColumn<double>("taglio");
        QTest::addColumn<QString>("q");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("valore");
        QTest::newRow("costo a quattro decimali") << 1000.0 << 1.2345 << "1000.00" << "1.23" << "1230.00";
        QTest::newRow("mezzo centesimo per eccesso") << 0.5 << 0.01 << "0.50" << "0.01" << "0.01";
        // The quantity is rounded before multiplying, and away from zero: -0.005 becomes -0.01,
        // and -0.01 x 2.00 = -0.02. Multiplying first would give -0.01.
        QTest::newRow("negativo") << -0.005 << 2.0 << "-0.01" << "2.00" << "-0.02";
        // Again the rounded quantity counts: 0.004 x 5 would be 0.02, but the lot shows 0.00 and
        // so is worth 0.00.
        QTest::newRow("sotto il centesimo") << 0.004 << 5.0 << "0.00" << "5.00" << "0.00";
    }
    void cifre()
    {
        QFETCH(double, quantita);
        QFETCH(double, taglio);
        QFETCH(QString, q);
        QFETCH(QString, c);
        QFETCH(QString, valore);
        const Currency qq = quantitaLotto(QVariant::fromValue(Currency::fromDouble(quantita)));
        const Currency cc = costoLotto(QVariant::fromValue(Currency::fromDouble(taglio)));
        QCOMPARE(qq.toString(2), q);
        QCOMPARE(cc.toString(2), c);
        QCOMPARE(valoreLotto(qq, cc).toString(2), valore);
    }

    void allineamento()
    {
        // Ten characters in total: six blanks and the four of "1,23".
        QCOMPARE(allineaCifra(QStringLiteral("1,23"), 10), QStringLiteral("      1,23"));
        // Longer than the column: shown whole, never cut.
        QCOMPARE(allineaCifra(QStringLiteral("1.234.567,00"), 10), QStringLiteral("1.234.567,00"));
        // A repeated key keeps its first position, and blanks around the numbers don't matter.
        QCOMPARE(leggiListaProdotti(QStringLiteral(" 12, 40, 7, 12")), (QList<qint32>{12, 40, 7}));
        QCOMPARE(leggiListaProdotti(QString()), QList<qint32>{});
    }

    void sqlite()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        tutto();
    }
    void mariadb()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_REQUIRE_MYSQL(*m_env);
        tutto();
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(tst_giacenzaSemplificata_sql)
#include "tst_giacenzaSemplificata_sql.moc"
