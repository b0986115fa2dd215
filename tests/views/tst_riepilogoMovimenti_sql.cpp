// The stock-movement summary's statement and totals on both database
// kinds: the conditions a filter state writes, the lines each state lists
// in the list's order, the cells and colours of the worked lines, the stock
// of a product with several lots, and the totals against the rows shown.

#include "cMovimentiTest.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "printing/ui/bStampa.h"
#include "support/cTestEnv.h"
#include "views/bRiepilogoMovimenti.h"
#include "views/cElencoRicerca.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// The same sign encloses date literals in the SQLite conditions and ends each formula in the
// print's formula text, so the expected strings of both kinds are built from it.
const QString q = QStringLiteral("\u00A4");

// The base state for the tests: all of May 2024, with dates as the text a user would type. Both
// days count. The end becomes "before 1 June", so a document dated 31 May with a time of day is
// still inside.
FiltriRiepilogoMovimenti maggio()
{
    FiltriRiepilogoMovimenti f;
    f.dataDa = QStringLiteral("01/05/2024");
    f.dataA = QStringLiteral("31/05/2024");
    return f;
}

// One filter state and the lines it must give. righe() checks it against the list and the totals,
// and stampa() against the printed report, so a new case is tested in both places. The setter
// receives the test data because the database keys exist only once prepara() has filled it.
struct Caso {
    const char* nome;
    std::function<void(FiltriRiepilogoMovimenti&, const cMovimentiTest&)> imposta;
    QStringList righe; // the lines listed, in order
};

QList<Caso> casi()
{
    using F = FiltriRiepilogoMovimenti;
    using M = cMovimentiTest;
    // The order is the statement's own: document date, line time, document key, line key. L4 comes
    // last because its document is dated 31 May, as the "ultimo giorno" case shows. L7 is missing
    // because the period alone does not list it.
    const QStringList tutte{"L1", "L2", "L3", "L5", "L6", "L8", "L4"};
    return {
        {"solo il periodo", [](F&, const M&) {}, tutte},
        {"origine magazzino 5", [](F& f, const M& m) {
             // Kind and key go together. With the kind left at none, the key is ignored, which a
             // later case checks with this same warehouse.
             f.tipoOrigine = MovMagazzino;
             f.origine = m.mag5;
         }, {"L1", "L2", "L4"}},
        {"origine cliente senza cliente", [](F& f, const M&) { f.tipoOrigine = MovCliente; }, {"L3"}},
        {"destinazione cliente 57", [](F& f, const M& m) {
             f.tipoDestinazione = MovCliente;
             f.destinazione = m.cliente;
         }, {"L1", "L2"}},
        {"destinazione magazzino senza magazzino", [](F& f, const M&) { f.tipoDestinazione = MovMagazzino; },
         {"L3", "L8", "L4"}},
        {"entrambe nessuna, chiave ignorata", [](F& f, const M& m) { f.origine = m.mag5; }, tutte},
        {"solo quantita negative", [](F& f, const M&) { f.qtaNegativa = true; }, {"L8"}},
        {"marca: le righe libere spariscono", [](F& f, const M& m) { f.marca = m.acme; }, {"L1", "L3", "L4"}},
        {"prodotto e marca", [](F& f, const M& m) {
             // The result must be empty because the filters are joined with AND: P2 alone gives
             // L2, L6 and L8, the brand alone gives L1, L3 and L4, and no line is in both.
             f.prodotto = m.p2;
             f.marca = m.acme;
         }, {}},
        {"prodotto", [](F& f, const M& m) { f.prodotto = m.p2; }, {"L2", "L6", "L8"}},
        {"tipo documento", [](F& f, const M& m) { f.tipoDocumento = m.senzaCausale; }, {"L5", "L6"}},
        {"venditore", [](F& f, const M& m) { f.venditore = m.venditore; }, tutte},
        {"ultimo giorno, documento con ora", [](F& f, const M&) { f.dataDa = QStringLiteral("31/05/2024"); }, {"L4"}},
        {"testo che non e' una data", [](F& f, const M&) { f.dataDa = QStringLiteral("abc"); }, {}},
        {"data fine vuota", [](F& f, const M&) { f.dataA.clear(); }, {}},
        {"inizio dopo la fine", [](F& f, const M&) {
             // Both dates are valid but the range is empty: from 1 June on, and before 1 June. The
             // search must succeed with no rows rather than fail.
             f.dataDa = QStringLiteral("01/06/2024");
             f.dataA = QStringLiteral("31/05/2024");
         }, {}},
    };
}

double numeroDi(const QString& testo)
{
    return leggiNumero(testo).value_or(QStringLiteral("0")).toDouble();
}

} // namespace

// The steps that need a filled database are plain private methods, so Qt Test does not run them by
// itself. The slots sqlite() and mariadb() set up an environment and call tutto(), which runs them
// in order. The other slots check texts and arithmetic and open no database.
class tst_riepilogoMovimenti_sql : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    // Keys of the documents, lines, products and warehouses of the current run. prepara() replaces
    // it, and the cases read it through their setters.
    cMovimentiTest m_mov;

    // Every row of a search, read through the list model a few at a time.
    static void leggiTutto(cElencoRicerca& m)
    {
        // rowCount() covers only the rows loaded so far, so any check on a whole list must come
        // after this loop.
        while (m.canFetchMore({}))
            m.fetchMore({});
    }

    // The texts of one column, by its key, for the rows already loaded. Call leggiTutto() first
    // when the whole list is meant.
    static QStringList colonna(const cElencoRicerca& m, const QString& chiave)
    {
        QStringList r;
        const int c = m.colonnaDaChiave(chiave);
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.testo(i, c);
        return r;
    }

    void prepara()
    {
        // Start from an empty object, so that no key from the run on the other database remains.
        // The environment must already be in place, since the rows go into the current connection.
        m_mov = cMovimentiTest();
        QString e;
        QVERIFY2(m_mov.crea(&e), qPrintable(e));
    }

    // Runs every case through the list and then through the totals. The expected lines are
    // compared by name, and the sums are taken from the displayed cells, so the two queries check
    // one another.
    void righe()
    {
        const short tipo = ado().TipoServer();
        for (const Caso& c : casi()) {
            FiltriRiepilogoMovimenti f = maggio();
            c.imposta(f, m_mov);
            cElencoRicerca m;
            // Pages of two rows split the longer lists into several fetches. With seven lines
            // there are four pages, so a row repeated or lost at a page boundary shows up in the
            // comparison.
            m.setPagina(2);
            QVERIFY2(m.cerca(ricercaRiepilogoMovimenti(f, tipo), colonneRiepilogoMovimenti(conGiacenzeMovimenti(tipo), {}, {}, 2)),
                     c.nome);
            // Checked before leggiTutto(): the full count must be known while only the first page
            // is loaded.
            QCOMPARE(m.totale(), qint64(c.righe.size()));
            leggiTutto(m);
            const QStringList letti = colonna(m, QStringLiteral("I"));
            QVERIFY2(letti == c.righe, qPrintable(QString::fromUtf8(c.nome) + QStringLiteral(": ") + letti.join(u',')));

            // The totals count the same lines, and equal the rows shown.
            TotaliRiepilogoMovimenti t;
            QVERIFY2(totaliRiepilogoMovimenti(f, tipo, &t), c.nome);
            QCOMPARE(t.righe, qint32(c.righe.size()));
            // The sums start from the cells as shown, already rounded to two decimals.
            double totale = 0, imponibile = 0, quantita = 0;
            for (const QString& s : colonna(m, QStringLiteral("Tr")))
                totale += numeroDi(s);
            for (const QString& s : colonna(m, QStringLiteral("R")))
                imponibile += numeroDi(s);
            for (const QString& s : colonna(m, QStringLiteral("O")))
                quantita += numeroDi(s);
            // The tolerance is well under one cent. A total that added unrounded amounts and
            // rounded at the end could differ from the column by a cent, and would fail here.
            QVERIFY2(qAbs(t.totale.toDouble() - totale) < 0.001, c.nome);
            QVERIFY2(qAbs(t.imponibile.toDouble() - imponibile) < 0.001, c.nome);
            QVERIFY2(qAbs(t.quantita - quantita) < 1e-9, c.nome);
        }
    }

    // The worked lines, cell by cell.
    void valori()
    {
        const short tipo = ado().TipoServer();
        const bool giacenze = conGiacenzeMovimenti(tipo);
        cElencoRicerca m;
        // "Magazzino" is given as a heading for the origin's name column, and the destination's is
        // left empty. The header checks below expect the given text in the first and the default
        // "Destinazione" in the second.
        QVERIFY(m.cerca(ricercaRiepilogoMovimenti(maggio(), tipo),
                        colonneRiepilogoMovimenti(giacenze, QStringLiteral("Magazzino"), QString(), 2)));
        leggiTutto(m);
        QCOMPARE(m.rowCount(), 7);
        // Maps a line's name, shown in column "I", to its row, so that the checks do not depend on
        // positions. A name that is not in the map gives row 0, so a mistyped name would silently
        // read the first line.
        QHash<QString, int> r;
        for (int i = 0; i < m.rowCount(); ++i)
            r.insert(m.testo(i, m.colonnaDaChiave(QStringLiteral("I"))), i);
        const auto cella = [&](const char* riga, const char* chiave) {
            return m.testo(r.value(QString::fromLatin1(riga)), m.colonnaDaChiave(QString::fromLatin1(chiave)));
        };
        // The colour as a 0xAARRGGBB number. A cell without a colour gives 0, which is how the
        // checks below say "normal".
        const auto colore = [&](const char* riga, const char* chiave) {
            return m.data(m.index(r.value(QString::fromLatin1(riga)), m.colonnaDaChiave(QString::fromLatin1(chiave))),
                          RuoloColore)
                .toUInt();
        };
        // The key finds the column, so this check holds whether or not the stock columns are
        // present.
        QCOMPARE(m.headerData(m.colonnaDaChiave(QStringLiteral("E")), Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Magazzino"));
        QCOMPARE(m.headerData(m.colonnaDaChiave(QStringLiteral("G")), Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Destinazione"));

        // Row key and number.
        QCOMPARE(chiaveRigaMovimenti(m, r.value(QStringLiteral("L3"))),
                 QStringLiteral("RM_%1_%2").arg(m_mov.documenti.value("D2")).arg(m_mov.righe.value("L3")));
        QCOMPARE(cella("L3", "A"), QStringLiteral("00042"));
        QCOMPARE(cella("L1", "B"), QStringLiteral("03/05/2024"));
        QCOMPARE(cella("L1", "B1"), QStringLiteral("03/05/2024 10:00:00"));
        QCOMPARE(cella("L1", "C"), QStringLiteral("Vendita"));
        // Codes and names by the kinds: warehouse on one side, customer on the other.
        QCOMPARE(cella("L1", "D"), QStringLiteral("M5"));
        QCOMPARE(cella("L1", "E"), QStringLiteral("Negozio"));
        QCOMPARE(cella("L1", "F"), QStringLiteral("0057"));
        QCOMPARE(cella("L1", "G"), QStringLiteral("Rossi l'ottico"));
        QCOMPARE(cella("L3", "D"), QStringLiteral("0057"));
        QCOMPARE(cella("L3", "G"), QStringLiteral("Negozio"));
        // A type without causal reads both kinds as 0: counterpart columns, empty.
        QCOMPARE(cella("L5", "D"), QString());
        QCOMPARE(cella("L5", "H"), QString());
        QCOMPARE(cella("L6", "H"), QStringLiteral("P2"));
        QCOMPARE(cella("L1", "M"), QStringLiteral("Acme"));
        QCOMPARE(cella("L1", "V"), QStringLiteral("Mario"));

        // Profit: sale +9, return 4 (counted -4), transfer 0, below cost red.
        QCOMPARE(cella("L1", "Gu"), QStringLiteral("9,00"));
        // The cell shows the return's profit as a positive 4. Its sign changes only when the
        // totals are added up, as the month's profit at the end of this test shows.
        QCOMPARE(cella("L3", "Gu"), QStringLiteral("4,00"));
        QCOMPARE(cella("L4", "Gu"), QStringLiteral("0,00"));
        QCOMPARE(cella("L2", "Gu"), QStringLiteral("-2,00"));
        QCOMPARE(colore("L2", "Gu"), 0xFFFF0000u);
        QCOMPARE(colore("L1", "Gu"), 0u);
        // Discounts: 10+5+ (a missing one empty) red; 0+0+0 normal.
        QCOMPARE(cella("L2", "P1"), QStringLiteral("10+5+"));
        QCOMPARE(colore("L2", "P1"), 0xFFFF0000u);
        QCOMPARE(cella("L1", "P1"), QStringLiteral("0+0+0"));
        QCOMPARE(colore("L1", "P1"), 0u);
        // The payment mark on each line of the paid document, blue.
        QCOMPARE(cella("L1", "S"), QStringLiteral("#"));
        QCOMPARE(cella("L2", "S"), QStringLiteral("#"));
        QCOMPARE(colore("L1", "S"), 0xFF0000FFu);
        QCOMPARE(cella("L3", "S"), QString());
        // Rounding of the stored four decimals, halves away from zero.
        QCOMPARE(cella("L5", "P2"), QStringLiteral("10,01"));
        QCOMPARE(cella("L6", "P2"), QStringLiteral("10,02"));
        QCOMPARE(cella("L5", "Tr"), QStringLiteral("-1,01"));
        QCOMPARE(cella("L6", "Tr"), QStringLiteral("12,22"));
        QCOMPARE(cella("L5", "R"), QStringLiteral("10,01"));
        QCOMPARE(cella("L8", "O"), QStringLiteral("-2,00"));
        QCOMPARE(cella("L1", "TA"), QStringLiteral("6,00"));
        QCOMPARE(cella("L1", "Q"), QStringLiteral("22,00"));

        // Stock: the sum of the lots, one row per line; 0,00 without lots;
        // empty without that warehouse. The SQLite file has no such columns.
        if (giacenze) {
            QCOMPARE(cella("L1", "GMO"), QStringLiteral("6,00"));
            QCOMPARE(cella("L1", "GMD"), QString());
            QCOMPARE(cella("L4", "GMO"), QStringLiteral("6,00"));
            QCOMPARE(cella("L4", "GMD"), QStringLiteral("9,00"));
            QCOMPARE(cella("L2", "GMO"), QStringLiteral("0,00"));
            QCOMPARE(cella("L8", "GMD"), QStringLiteral("0,50"));
            QCOMPARE(cella("L5", "GMO"), QString());
            QCOMPARE(colore("L1", "GMO"), 0xFF999999u);
            // The two stock columns stand before "P" and move it from 15 to 17. They also make the
            // difference between 25 and 27 columns below.
            QCOMPARE(m.colonnaDaChiave(QStringLiteral("P")), 17);
        } else {
            QCOMPARE(m.colonnaDaChiave(QStringLiteral("GMO")), -1);
            QCOMPARE(m.colonnaDaChiave(QStringLiteral("GMD")), -1);
            QCOMPARE(m.colonnaDaChiave(QStringLiteral("P")), 15);
            QCOMPARE(m.colonnaDaChiave(QStringLiteral("P")), m.colonnaDaChiave(QStringLiteral("O")) + 1);
        }
        QCOMPARE(m.columnCount(), giacenze ? 27 : 25);

        // The totals of the month.
        TotaliRiepilogoMovimenti t;
        QVERIFY(totaliRiepilogoMovimenti(maggio(), tipo, &t));
        // Raw values are in ten-thousandths, so 480300 is 48,03.
        QCOMPARE(t.imponibile, Currency::fromRaw(480300));
        QCOMPARE(t.totale, Currency::fromRaw(453700));
        // The tax is total minus taxable amount: 45,37 - 48,03 = -2,66. It can be negative, here
        // because L5 has a total of -1,01 against a taxable amount of 10,01.
        QCOMPARE(t.iva(), Currency::fromRaw(453700 - 480300));
        QCOMPARE(t.quantita, 7.0);
        // L1 gives +9, L2 gives -2 and the return L3 is subtracted as 4, which makes 3. The other
        // lines add nothing on balance.
        QCOMPARE(t.guadagno, Currency(3));
        QCOMPARE(t.righe, 7);
    }

    // More lots of the same product change no row and no total.
    void lotti()
    {
        const short tipo = ado().TipoServer();
        // Taken before the new lots are written, as the reference for the comparison below.
        TotaliRiepilogoMovimenti prima;
        QVERIFY(totaliRiepilogoMovimenti(maggio(), tipo, &prima));
        cDatiTest d;
        // The last argument is the quantity: 10 more of the first product and 1 of the second,
        // both in warehouse 5. This changes the stock that valori() expects, so valori() has to
        // run earlier.
        d.strato(m_mov.p1, m_mov.mag5, 7, 10);
        d.strato(m_mov.p2, m_mov.mag5, 8, 1);
        // The helper keeps the errors of both inserts, so one check after them is enough.
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        cElencoRicerca m;
        QVERIFY(m.cerca(ricercaRiepilogoMovimenti(maggio(), tipo),
                        colonneRiepilogoMovimenti(conGiacenzeMovimenti(tipo), {}, {}, 2)));
        leggiTutto(m);
        QCOMPARE(m.rowCount(), 7);
        QCOMPARE(m.totale(), qint64(7));
        TotaliRiepilogoMovimenti dopo;
        QVERIFY(totaliRiepilogoMovimenti(maggio(), tipo, &dopo));
        QCOMPARE(dopo.righe, prima.righe);
        QCOMPARE(dopo.imponibile, prima.imponibile);
        QCOMPARE(dopo.totale, prima.totale);
        QCOMPARE(dopo.guadagno, prima.guadagno);
        if (conGiacenzeMovimenti(tipo)) {
            const int c = m.colonnaDaChiave(QStringLiteral("GMO"));
            // Rows 0 and 1 are L1 and L2 by the list's order. L2 had no lots and showed 0,00 in
            // valori(), so its single new lot gives 1,00.
            QCOMPARE(m.testo(0, c), QStringLiteral("16,00")); // L1: 1 + 2 + 3 + 10
            QCOMPARE(m.testo(1, c), QStringLiteral("1,00"));  // L2
        }
    }

    // Each report, given the search's selection and formulas, prints the
    // lines the search listed, in its order.
    void stampa()
    {
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        // The trailing slash is needed because the report's name is appended directly to this
        // path.
        gReportPath = reports + u'/';
        for (const char* nome : {"RTMag_Mag.qrp", "RTMag_Contro.qrp", "RTContro_Mag.qrp"}) {
            const QString n = QString::fromLatin1(nome);
            // The reports are found relative to the test data folder, two levels up. cleanPath
            // resolves the ".." parts, so the failure message shows the real path.
            const QString sorgente = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                                     + QStringLiteral("/../../reports/") + n);
            // QFile::copy does not overwrite, so a copy left in the folder would make the next one
            // fail.
            QFile::remove(reports + u'/' + n);
            QVERIFY2(QFile::copy(sorgente, reports + u'/' + n), qPrintable(sorgente));
        }
        int stampati = 0;
        for (const Caso& c : casi()) {
            FiltriRiepilogoMovimenti f = maggio();
            c.imposta(f, m_mov);
            // The name comes back ending in .rpt, while the files copied above end in .qrp. The
            // name is passed on as it is.
            const QString report = reportRiepilogoMovimenti(f.tipoOrigine, f.tipoDestinazione);
            bool ok = false;
            const QString selezione = selezioneRiepilogoMovimenti(f, &ok);
            // Skips the states that cannot be printed: two sides for which there is no report, or
            // a date box that holds no date.
            if (report.isEmpty() || !ok)
                continue;
            QString errore;
            bool riferito = false;
            // The four totals are arbitrary, since only the printed lines are compared here.
            // testiStampa() checks the texts of the formulas.
            cReportPreparato r = preparaReport(gReportPath + report, selezione,
                                               formuleRiepilogoMovimenti(f, {QStringLiteral("1"), QStringLiteral("2"),
                                                                             QStringLiteral("3"), QStringLiteral("4")}),
                                               false, QString(), connessioneReport(QString()), &errore, &riferito);
            QVERIFY2(r.run, qPrintable(QString::fromUtf8(c.nome) + QStringLiteral(": ") + errore));
            // The header must be there even when the case lists nothing, so an empty report still
            // gives one row and the comparison below is with an empty list.
            QStringList righe = r.run->csv().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            QVERIFY(!righe.isEmpty());
            // The column is looked up by its heading because the three reports need not share a
            // layout. In the test data this column holds the line's name, the same that the list
            // shows in "I".
            const int colonna = righe.takeFirst().split(u';').indexOf(QStringLiteral("Prodotto"));
            QVERIFY(colonna >= 0);
            QStringList stampate;
            for (const QString& riga : righe)
                stampate << riga.section(u';', colonna, colonna);
            QVERIFY2(stampate == c.righe, qPrintable(QString::fromUtf8(c.nome) + QStringLiteral(" (") + report
                                                     + QStringLiteral("): ") + stampate.join(u',')));
            ++stampati;
        }
        // Without this floor the test would pass even if the loop skipped every state.
        QVERIFY(stampati >= 10);
    }

    // A list ordered by an indexed first term: the first page (on MariaDB
    // bounded by that term's value at its last place) is the first places
    // of the whole order whatever the page's size, with ties and Nulls at
    // the boundary.
    void primaPaginaLimitata()
    {
        // The stock threshold is the first term of the order and the description breaks its ties.
        // The values are chosen to have both repeats and Nulls.
        struct R {
            int rid;
            QVariant scorta;
            const char* descrizione;
        };
        // The threshold 2 appears four times and Null twice. A page of 1 ends between the Nulls,
        // and pages of 4 to 6 end among the four equal values, where a bound that left out ties
        // would lose rows.
        const QList<R> righe{{1, 2, "d"},       {2, QVariant(), "z"}, {3, 1, "b"}, {4, 2, "a"}, {5, 2, "c"},
                             {6, 3, "a"},       {7, QVariant(), "a"}, {8, 2, "b"}, {9, 5, "a"}};
        // The keys are moved above 7000, clear of the other products, and the search's WHERE reads
        // only that range. A missing threshold is written as a Null of integer type.
        for (const R& r : righe)
            QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, SCORTAMINIMA, DISABILITATO) "
                                                    "VALUES (?, ?, ?, ?, 0)"),
                                     {r.rid + 7000, QStringLiteral("PL%1").arg(r.rid), QString::fromLatin1(r.descrizione),
                                      r.scorta.isNull() ? QVariant(QMetaType(QMetaType::Int)) : r.scorta}));
        // Nulls come first on both databases, ordered by description: 7 ("a"), then 2 ("z"). Then
        // threshold 1, the four with 2 from "a" to "d", and finally 3 and 5.
        const QList<int> attese{7007, 7002, 7003, 7004, 7008, 7005, 7001, 7006, 7009};
        for (const bool indicizzato : {false, true}) {
            // Page sizes go one past the nine rows, so a page larger than the whole list is
            // covered too.
            for (int pagina = 1; pagina <= 10; ++pagina) {
                RicercaElenco r;
                r.campi = {{QStringLiteral("P.RID"), {}, TipoCampo::Intero},
                           {QStringLiteral("P.DESCRIZIONE"), {}, TipoCampo::Testo}};
                r.from = QStringLiteral("FROM Prodotti P");
                r.where = QStringLiteral("WHERE P.RID > 7000 AND P.RID < 7100");
                r.ordine = QStringLiteral("P.SCORTAMINIMA, P.DESCRIZIONE");
                // Naming the indexed term allows the bounded first page. It must be the first term
                // of the order, and the result must be the same as without it.
                if (indicizzato)
                    r.ordineIndicizzato = QStringLiteral("P.SCORTAMINIMA");
                cElencoRicerca m;
                m.setColonne({ColonnaElenco{QStringLiteral("Descrizione"), QStringLiteral("D"), 100,
                                            Qt::AlignLeft | Qt::AlignVCenter, 1, {}, {}, {}}});
                m.setPagina(pagina);
                QVERIFY(m.cerca(r));
                QList<int> prima;
                for (int i = 0; i < m.rowCount(); ++i)
                    prima << int(m.chiave(i));
                // Only the first page is loaded at this point, so these are exactly the rows that
                // the bound let through.
                QVERIFY2(prima == attese.mid(0, std::min<int>(pagina, int(attese.size()))),
                         qPrintable(QStringLiteral("pagina %1%2").arg(pagina).arg(indicizzato ? " con limite" : "")));
                // The rest must follow on from the first page, with no row skipped or repeated
                // where the bound cut the order.
                leggiTutto(m);
                QList<int> tutte;
                for (int i = 0; i < m.rowCount(); ++i)
                    tutte << int(m.chiave(i));
                QCOMPARE(tutte, attese);
            }
        }
        // The summary walks the date's index unless a product or a
        // customer is asked for (their own indexes find their lines).
        FiltriRiepilogoMovimenti f = maggio();
        const short tipo = ado().TipoServer();
        QCOMPARE(ricercaRiepilogoMovimenti(f, tipo).ordineIndicizzato, QStringLiteral("M.DATA"));
        f.prodotto = m_mov.p2;
        QVERIFY(ricercaRiepilogoMovimenti(f, tipo).ordineIndicizzato.isEmpty());
        // Start again from the period alone, so that the product set above does not decide the
        // next answer.
        f = maggio();
        f.tipoDestinazione = MovCliente;
        f.destinazione = m_mov.cliente;
        QVERIFY(ricercaRiepilogoMovimenti(f, tipo).ordineIndicizzato.isEmpty());
        // Same side, but now a warehouse: this filter does not give up the walk along the date.
        f.tipoDestinazione = MovMagazzino;
        f.destinazione = m_mov.mag5;
        QCOMPARE(ricercaRiepilogoMovimenti(f, tipo).ordineIndicizzato, QStringLiteral("M.DATA"));
    }

    // A failed QVERIFY or QCOMPARE returns only from the method it is in, so the failure state is
    // checked after each step. The order matters: prepara() creates the data, valori() must see
    // the stock before lotti() adds to it, and the last step adds products of its own.
    void tutto()
    {
        for (auto passo : {&tst_riepilogoMovimenti_sql::prepara, &tst_riepilogoMovimenti_sql::righe,
                           &tst_riepilogoMovimenti_sql::valori, &tst_riepilogoMovimenti_sql::stampa,
                           &tst_riepilogoMovimenti_sql::lotti, &tst_riepilogoMovimenti_sql::primaPaginaLimitata}) {
            (this->*passo)();
            if (QTest::currentTestFailed())
                return;
        }
    }

private Q_SLOTS:
    // Qt Test calls this after every test function. It releases one database's environment before
    // the next is created, and does nothing for tests that made none.
    void cleanup() { m_env.reset(); }

    // The conditions in their order, on the SQLite file's literals.
    void condizioni_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("atteso");
        // The end of the period is written as "before the following day", which keeps documents
        // with a time on the last day.
        const QString periodo = QStringLiteral("WHERE M.DATA >= ") + q + QStringLiteral("2024-05-01 00:00:00") + q
            + QStringLiteral(" AND M.DATA < ") + q + QStringLiteral("2024-06-01 00:00:00") + q;
        QTest::newRow("periodo") << 0 << periodo;
        // The kinds as they appear in the statement: 1 customer, 2 supplier, 3 warehouse.
        QTest::newRow("magazzino 5") << 1 << periodo + QStringLiteral(" AND M.FK_ORIGINE = 5 AND C.ORIGINE = 3");
        QTest::newRow("cliente senza chiave") << 2 << periodo + QStringLiteral(" AND C.ORIGINE = 1");
        // A customer's key brings its own kind condition, and the kinds of both sides are written
        // again near the end. C.ORIGINE = 1 therefore appears twice, and the comparison is on the
        // exact text.
        QTest::newRow("tutti i filtri")
            << 3
            << periodo + QStringLiteral(" AND M.FK_CONTROPARTITA = 57 AND C.ORIGINE = 1 AND M.FK_DESTINAZIONE = 6"
                                        " AND M.FK_TIPODOCUMENTO = 2 AND DM.FK_PRODOTTO = 3 AND P.FK_COLLEZIONE = 4"
                                        " AND P.FK_CATEGORIA = 5 AND P.FK_MARCA = 6 AND P.FK_GRUPPO = 7"
                                        " AND DM.FK_VENDITORE = 8 AND C.ORIGINE = 1 AND C.DESTINAZIONE = 3"
                                        " AND DM.QUANTITA < 0");
        // A date that cannot be read becomes Null. No comparison with Null is true in SQL, so such
        // a state lists nothing instead of dropping the limit.
        QTest::newRow("non una data")
            << 4 << QStringLiteral("WHERE M.DATA >= Null AND M.DATA < ") + q + QStringLiteral("2024-06-01 00:00:00") + q;
        // A key of 0 means "none chosen", so only the kind is written.
        QTest::newRow("fornitore con chiave 0") << 5 << periodo + QStringLiteral(" AND C.DESTINAZIONE = 2");
    }
    // The server kind is passed as an argument, so the text for either database can be checked
    // without opening one.
    void condizioni()
    {
        QFETCH(int, caso);
        QFETCH(QString, atteso);
        FiltriRiepilogoMovimenti f = maggio();
        switch (caso) {
        case 1:
            f.tipoOrigine = MovMagazzino;
            f.origine = 5;
            break;
        case 2:
            f.tipoOrigine = MovCliente;
            break;
        case 3:
            f.tipoOrigine = MovCliente;
            f.origine = 57;
            f.tipoDestinazione = MovMagazzino;
            f.destinazione = 6;
            f.tipoDocumento = 2;
            f.prodotto = 3;
            f.collezione = 4;
            f.categoria = 5;
            f.marca = 6;
            f.gruppo = 7;
            f.venditore = 8;
            f.qtaNegativa = true;
            break;
        case 4:
            f.dataDa = QStringLiteral("32/05/2024");
            break;
        case 5:
            f.tipoDestinazione = MovFornitore;
            f.destinazione = 0;
            break;
        // Case 0 is the period alone, as maggio() returns it.
        default:
            break;
        }
        QCOMPARE(condizioniRiepilogoMovimenti(f, cAdoSqlServer::Access), atteso);
        const QString sql = sqlRiepilogoMovimenti(f, cAdoSqlServer::Access);
        // The two keys at the end of the order separate lines with equal date and time. Without
        // them the pages of a list could overlap or miss rows.
        QVERIFY(sql.endsWith(atteso + QStringLiteral(" ORDER BY M.DATA, DM.ORA, M.RID, DM.RID")));
        QVERIFY(!sql.contains(QStringLiteral("GIACENZA")));
        QVERIFY(sqlRiepilogoMovimenti(f, cAdoSqlServer::MySql).contains(QStringLiteral("AS GIACENZADESTINAZIONE")));
    }

    // One line's values and the totals' arithmetic.
    void valoriRiga()
    {
        QCOMPARE(aDueDecimali(Currency::fromRaw(100050)), Currency::fromRaw(100100));  // 10,005 -> 10,01
        QCOMPARE(aDueDecimali(Currency::fromRaw(-10050)), Currency::fromRaw(-10100));  // -1,005 -> -1,01
        // Sale of 2 at 10,50 with a cost of 6: (10,50 - 6) x 2 = 9. The first two arguments are
        // the kinds of origin and destination.
        QCOMPARE(guadagnoRigaMovimenti(3, 1, 2, Currency::fromRaw(105000), Currency(6)), Currency(9));
        QCOMPARE(guadagnoRigaMovimenti(1, 3, 1, Currency(10), Currency(6)), Currency(4));
        // Warehouse to warehouse, and supplier to warehouse below, earn nothing whatever the
        // prices.
        QCOMPARE(guadagnoRigaMovimenti(3, 3, 5, Currency(10), Currency(6)), Currency());
        QCOMPARE(guadagnoRigaMovimenti(2, 3, 5, Currency(10), Currency(6)), Currency());
        QCOMPARE(testoSconti(10, 5, 0), QStringLiteral("10+5+0"));
        // Here halves go to the even digit, unlike in aDueDecimali: 12,345 gives 12,34 and 0,125
        // gives 0,12, while 0,135 in the next check gives 0,14. A Null discount leaves its place
        // empty after the plus sign.
        QCOMPARE(testoSconti(12.345, 0.125, QVariant()), QStringLiteral("12,34+0,12+"));
        QCOMPARE(testoSconti(1234.5, 2.5, 0.135), QStringLiteral("1234,5+2,5+0,14"));

        TotaliRiepilogoMovimenti t;
        // A sale (+9), a return (4, subtracted) and a transfer (0) leave a profit of 5.
        t.aggiungi(3, 1, 2, Currency::fromRaw(105000), Currency::fromRaw(256200), Currency(6));
        t.aggiungi(1, 3, 1, Currency(10), Currency::fromRaw(122000), Currency(6));
        t.aggiungi(3, 3, 4, Currency(10), Currency(48), Currency(6));
        QCOMPARE(t.guadagno, Currency(5));
        QCOMPARE(t.quantita, 7.0);
        // The price is multiplied by the quantity: 21 + 10 + 40 = 71. The line total is added as
        // given: 25,62 + 12,20 + 48 = 85,82.
        QCOMPARE(t.imponibile, Currency(71));
        QCOMPARE(t.totale, Currency::fromRaw(858200));
        QCOMPARE(t.iva(), Currency::fromRaw(858200 - 710000));
        QCOMPARE(t.righe, 3);
    }

    // The print's report by the two sides.
    void reportStampa()
    {
        // Rows are the origin and columns the destination, in the order none, customer, supplier,
        // warehouse. No choice counts as a warehouse. With a customer or supplier on both sides
        // there is no report and the name is empty, which stampa() takes as "not printable".
        const char* attesi[4][4] = {
            {"RTMag_Mag.rpt", "RTMag_Contro.rpt", "RTMag_Contro.rpt", "RTMag_Mag.rpt"},
            {"RTContro_Mag.rpt", "", "", "RTContro_Mag.rpt"},
            {"RTContro_Mag.rpt", "", "", "RTContro_Mag.rpt"},
            {"RTMag_Mag.rpt", "RTMag_Contro.rpt", "RTMag_Contro.rpt", "RTMag_Mag.rpt"},
        };
        for (int o = 0; o < 4; ++o)
            for (int d = 0; d < 4; ++d)
                QCOMPARE(reportRiepilogoMovimenti(o, d), QString::fromLatin1(attesi[o][d]));
    }

    // The selection and the formulas of the print.
    void testiStampa()
    {
        FiltriRiepilogoMovimenti f = maggio();
        bool ok = false;
        // The print's range names the last day itself, where the SQL condition names the day
        // after.
        QCOMPARE(selezioneRiepilogoMovimenti(f, &ok), QStringLiteral("{Movimenti.Data} IN Date(2024,5,1) TO Date(2024,5,31)"));
        QVERIFY(ok);
        // Quantity, taxable amount, tax and total, as texts. They are brought to two decimals, and
        // an empty or unreadable one becomes 0,00.
        const TestiTotaliMovimenti totali{QStringLiteral("7"), QStringLiteral("1.234,5"), QString(), QStringLiteral("abc")};
        QCOMPARE(formuleRiepilogoMovimenti(f, totali),
                 QStringLiteral("INFO = 'Data inizio: 01/05/2024  -  Data Fine: 31/05/2024' + CHR(13) + ''") + q
                     + QStringLiteral("fTotQuantita='7,00'") + q + QStringLiteral("fTotImponibile='1.234,50'") + q
                     + QStringLiteral("fTotIva='0,00'") + q + QStringLiteral("fTOTALE='0,00'") + q);

        // Customer 57 on the origin: the kind twice and the counterpart line;
        // the filter lines in the print's order, apostrophes doubled.
        f.tipoOrigine = MovCliente;
        f.origine = 57;
        f.descOrigine = QStringLiteral("Rossi l'ottico");
        f.tipoDestinazione = MovMagazzino;
        f.destinazione = 6;
        f.descDestinazione = QStringLiteral("Deposito");
        f.tipoDocumento = 2;
        f.descTipoDocumento = QStringLiteral("Reso");
        f.marca = 4;
        f.descMarca = QStringLiteral("Acme");
        // The key decides, not the description: with 0 the seller must appear neither in the
        // selection nor in the heading, although a name is given.
        f.venditore = 0; // not set
        f.descVenditore = QStringLiteral("nessuno");
        // The order differs from the SQL conditions: here the brand comes before the document
        // type.
        QCOMPARE(selezioneRiepilogoMovimenti(f),
                 QStringLiteral("{Movimenti.Data} IN Date(2024,5,1) TO Date(2024,5,31) AND "
                                "{Movimenti.FK_CONTROPARTITA}=57 AND {Causali.ORIGINE} = 1 AND {Causali.ORIGINE} = 1 AND "
                                "{Movimenti.FK_DESTINAZIONE}=6 AND {Causali.DESTINAZIONE} = 3 AND "
                                "{Prodotti.FK_MARCA}=4 AND {Movimenti.FK_TIPODOCUMENTO}=2"));
        const QString formule = formuleRiepilogoMovimenti(f, totali);
        // Only the heading is compared, since the totals that follow it were checked above.
        QVERIFY2(formule.startsWith(QStringLiteral("INFO = 'Data inizio: 01/05/2024  -  Data Fine: 31/05/2024' + CHR(13) + "
                                                   "'Contropartita: Rossi l''ottico' + CHR(13) + "
                                                   "'Magazzino di destinazione: Deposito' + CHR(13) + "
                                                   "'Marca: Acme' + CHR(13) + 'Tipo Documento: Reso' + CHR(13) + ''")
                                    + q),
                 qPrintable(formule));

        // Origin "Cliente" without a customer: the kind, no counterpart line.
        FiltriRiepilogoMovimenti c = maggio();
        c.tipoOrigine = MovCliente;
        c.qtaNegativa = true;
        QCOMPARE(selezioneRiepilogoMovimenti(c),
                 QStringLiteral("{Movimenti.Data} IN Date(2024,5,1) TO Date(2024,5,31) AND {Causali.ORIGINE} = 1"
                                " AND {DettagliMovimento.QUANTITA} < 0"));
        QVERIFY(!formuleRiepilogoMovimenti(c, totali).contains(QStringLiteral("Contropartita")));

        // A box that holds no date: no selection.
        c.dataDa.clear();
        // The flag tells the caller that nothing may be printed.
        QCOMPARE(selezioneRiepilogoMovimenti(c, &ok), QString());
        QVERIFY(!ok);
    }

    void sqlite()
    {
        // Kept in a member because stampa() needs its program folder and cleanup() releases it.
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        tutto();
    }
    void mariadb()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_REQUIRE_MYSQL(*m_env);
        // The same steps and expected values as on SQLite. Where the two databases differ, as with
        // the stock columns, the steps ask by server kind.
        tutto();
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it for the program to link.
QTEST_MAIN(tst_riepilogoMovimenti_sql)
#include "tst_riepilogoMovimenti_sql.moc"
