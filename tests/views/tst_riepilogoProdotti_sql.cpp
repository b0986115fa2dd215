// The product summary's statement on both database kinds: a table of
// filter states, each with the products it must list in key order; the
// same rows read through the list model a page at a time, sorted by shown
// text; and the rows the print's report reads with the window's statement.

#include "cProdottiTest.h"
#include "common/bOpzioni.h"
#include "printing/ui/bStampa.h"
#include "support/cTestEnv.h"
#include "common/bFormattazione.h"
#include "platform/Currency.h"
#include "views/bFiltri.h"
#include "views/bRiepilogoProdotti.h"
#include "views/cElencoRicerca.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

struct Caso {
    const char* nome;
    std::function<void(FiltriRiepilogoProdotti&, const cCatalogoTest&)> imposta;
    QStringList attesi;
};

QList<Caso> casi()
{
    using F = FiltriRiepilogoProdotti;
    using C = cCatalogoTest;
    return {
        {"nessun filtro", [](F&, const C&) {}, {"A100", "B200", "C312", "D400", "F600"}},
        {"descrizione di soli spazi", [](F& f, const C&) { f.descrizione = QStringLiteral("   "); },
         {"A100", "B200", "C312", "D400", "F600"}},
        {"descrizione con spazi davanti", [](F& f, const C&) { f.descrizione = QStringLiteral("  olio"); }, {"B200"}},
        {"descrizione", [](F& f, const C&) { f.descrizione = QStringLiteral("olio"); }, {"B200", "C312"}},
        {"apostrofo", [](F& f, const C&) { f.descrizione = QStringLiteral("l'olio"); }, {"C312"}},
        {"segno e barra inversa letterali",
         [](F& f, const C&) { f.descrizione = QStringLiteral("\u00A4\\"); }, {"D400"}},
        {"percento resta un jolly", [](F& f, const C&) { f.descrizione = QStringLiteral("vite%speciale"); }, {"D400"}},
        {"codice, barcode e codice extra", [](F& f, const C&) { f.codice = QStringLiteral("12"); },
         {"B200", "C312", "D400"}},
        {"ubicazione intera", [](F& f, const C&) { f.ubicazione = QStringLiteral("A1"); }, {"A100"}},
        {"elenco speciale", [](F& f, const C&) { f.elencoSpeciale = true; }, {"B200", "F600"}},
        {"sotto scorta", [](F& f, const C&) { f.sottoScorta = true; }, {"B200"}},
        {"categoria", [](F& f, const C& c) { f.categoria = c.utensili; }, {"A100", "D400"}},
        {"marca e gruppo", [](F& f, const C& c) {
             f.marca = c.acme;
             f.gruppo = c.minuteria;
         }, {"A100"}},
        {"chiave 0 non filtra", [](F& f, const C&) { f.categoria = 0; }, {"A100", "B200", "C312", "D400", "F600"}},
        {"descrizione e categoria", [](F& f, const C& c) {
             f.descrizione = QStringLiteral("vite");
             f.categoria = c.utensili;
         }, {"A100", "D400"}},
    };
}

} // namespace

class tst_riepilogoProdotti_sql : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    cCatalogoTest m_cat;

    void prepara()
    {
        m_cat = cCatalogoTest();
        QString e;
        QVERIFY2(m_cat.crea(&e), qPrintable(e));
    }

    void filtri()
    {
        for (const Caso& c : casi()) {
            FiltriRiepilogoProdotti f;
            c.imposta(f, m_cat);
            bool ok = false;
            const QStringList letti = codiciDi(sqlRiepilogoProdotti(f), &ok);
            QVERIFY2(ok, c.nome);
            QVERIFY2(letti == c.attesi, qPrintable(QString::fromUtf8(c.nome) + QStringLiteral(": ") + letti.join(u',')));

            // The list model reads the same rows two at a time.
            cElencoRicerca m;
            m.setColonne(colonneRiepilogoProdotti(2));
            m.setPagina(2);
            QVERIFY(m.cerca(ricercaRiepilogoProdotti(f)));
            QCOMPARE(m.totale(), qint64(c.attesi.size()));
            while (m.canFetchMore({}))
                m.fetchMore({});
            QStringList dalModello;
            for (int r = 0; r < m.rowCount(); ++r)
                dalModello << m.testo(r, 0);
            QVERIFY2(dalModello == c.attesi, qPrintable(QString::fromUtf8(c.nome) + QStringLiteral(" (modello): ")
                                                       + dalModello.join(u',')));
        }
    }

    // Sorted by the purchase price's text, pages of two: 0,00 (F600 and
    // the Null of C312, in key order), 10,00 before 100,50 before 9,00.
    void ordinato()
    {
        cElencoRicerca m;
        m.setColonne(colonneRiepilogoProdotti(2));
        m.setPagina(2);
        QVERIFY(m.cerca(ricercaRiepilogoProdotti({})));
        const int colonna = m.colonnaDaChiave(QStringLiteral("N"));
        QCOMPARE(m.ordina(colonna), Qt::AscendingOrder);
        while (m.canFetchMore({}))
            m.fetchMore({});
        QStringList codici;
        for (int r = 0; r < m.rowCount(); ++r)
            codici << m.testo(r, 0);
        QCOMPARE(codici, QStringList({"C312", "F600", "B200", "D400", "A100"}));
        QStringList esportati;
        QVERIFY(m.perOgniRiga({0, colonna}, [&](const QStringList& t) {
            esportati << t.join(u'=');
            return true;
        }));
        QCOMPARE(esportati, QStringList({"C312=0,00", "F600=0,00", "B200=10,00", "D400=100,50", "A100=9,00"}));

        // A product deleted after the sort and before its page is read is
        // left out; the pages after it neither repeat nor skip a row.
        m.setPagina(2);
        m.ordina(colonna);
        m.ordina(colonna); // ascending again, the first page only
        QCOMPARE(m.rowCount(), 2);
        QVERIFY(esegui(QStringLiteral("DELETE FROM Prodotti WHERE CODICE = 'B200'")));
        while (m.canFetchMore({}))
            m.fetchMore({});
        codici.clear();
        for (int r = 0; r < m.rowCount(); ++r)
            codici << m.testo(r, 0);
        QCOMPARE(codici, QStringList({"C312", "F600", "D400", "A100"}));
    }

    // A list read to its end sorts the rows it holds: the same order as a
    // sort that reads them again, equal texts in key order whatever the
    // sort before (a sort by code descending puts F600 before C312), and
    // the export writes the held rows in that order.
    void ordinatoTuttoLetto()
    {
        cElencoRicerca m;
        m.setColonne(colonneRiepilogoProdotti(2));
        m.setPagina(2);
        QVERIFY(m.cerca(ricercaRiepilogoProdotti({})));
        while (m.canFetchMore({}))
            m.fetchMore({});
        QCOMPARE(m.rowCount(), 5);
        const int prezzo = m.colonnaDaChiave(QStringLiteral("N"));
        const int codice = m.colonnaDaChiave(QStringLiteral("A"));
        const auto codici = [&m] {
            QStringList c;
            for (int r = 0; r < m.rowCount(); ++r)
                c << m.testo(r, 0);
            return c;
        };
        const struct {
            int colonna;
            Qt::SortOrder ordine;
            QStringList attesi;
        } passi[] = {
            {prezzo, Qt::AscendingOrder, {"C312", "F600", "B200", "D400", "A100"}},
            {codice, Qt::DescendingOrder, {"F600", "D400", "C312", "B200", "A100"}},
            {prezzo, Qt::AscendingOrder, {"C312", "F600", "B200", "D400", "A100"}},
            {prezzo, Qt::DescendingOrder, {"A100", "D400", "B200", "C312", "F600"}},
        };
        for (const auto& p : passi) {
            QCOMPARE(m.ordina(p.colonna), p.ordine);
            QVERIFY(!m.canFetchMore({}));
            QCOMPARE(codici(), p.attesi);
        }
        QStringList esportati;
        QVERIFY(m.perOgniRiga({0, prezzo}, [&](const QStringList& t) {
            esportati << t.join(u'=');
            return true;
        }));
        QCOMPARE(esportati, QStringList({"A100=9,00", "D400=100,50", "B200=10,00", "C312=0,00", "F600=0,00"}));
        // The key of each row moved with it.
        for (int r = 0; r < m.rowCount(); ++r)
            QCOMPARE(m.chiaveRiga(r), QStringLiteral("PR_") + QString::number(m.chiave(r)));
        QCOMPARE(m.valore(0, 1).toString(), QStringLiteral("A100"));
    }

    // The export of a list showing its first page only writes every row
    // of the result in the list's order, in key order as sorted by a
    // column, and reads no row into the list.
    void esportaPrimaPagina()
    {
        const struct {
            const char* nome;
            bool ordina;
            QStringList attesi;
        } casi[] = {
            {"ordine della chiave", false, {"A100=9,00", "B200=10,00", "C312=0,00", "D400=100,50", "F600=0,00"}},
            {"per prezzo", true, {"C312=0,00", "F600=0,00", "B200=10,00", "D400=100,50", "A100=9,00"}},
        };
        for (const auto& c : casi) {
            cElencoRicerca m;
            m.setColonne(colonneRiepilogoProdotti(2));
            m.setPagina(2);
            QVERIFY(m.cerca(ricercaRiepilogoProdotti({})));
            const int prezzo = m.colonnaDaChiave(QStringLiteral("N"));
            if (c.ordina)
                m.ordina(prezzo);
            QCOMPARE(m.rowCount(), 2);
            // One page of keys holds them all: the order is the list's,
            // not the one the rows are read in.
            m.setPagina(5);
            QStringList esportati;
            QVERIFY(m.perOgniRiga({0, prezzo}, [&](const QStringList& t) {
                esportati << t.join(u'=');
                return true;
            }));
            QVERIFY2(esportati == c.attesi, qPrintable(QString::fromUtf8(c.nome) + QStringLiteral(": ")
                                                       + esportati.join(u',')));
            QCOMPARE(m.rowCount(), 2);
        }
    }

    // The report, given the window's statement, prints exactly the rows of
    // the filters.
    void stampa()
    {
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        const QString sorgente = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                                 + QStringLiteral("/../../reports/RiepilogoProdotti.qrp"));
        QFile::remove(reports + QStringLiteral("/RiepilogoProdotti.qrp"));
        QVERIFY2(QFile::copy(sorgente, reports + QStringLiteral("/RiepilogoProdotti.qrp")), qPrintable(sorgente));
        for (const Caso& c : casi()) {
            FiltriRiepilogoProdotti f;
            c.imposta(f, m_cat);
            QString errore;
            bool riferito = false;
            cReportPreparato r = preparaReport(gReportPath + QStringLiteral("RiepilogoProdotti.rpt"), QString(),
                                               infoRiepilogoProdotti(f) + QStringLiteral("\u00A4"), false,
                                               sqlRiepilogoProdotti(f), connessioneReport(QString()), &errore, &riferito);
            QVERIFY2(r.run, qPrintable(QString::fromUtf8(c.nome) + QStringLiteral(": ") + errore));
            QStringList righe = r.run->csv().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            QVERIFY(!righe.isEmpty());
            righe.removeFirst(); // the captions
            QStringList codici;
            for (const QString& riga : righe)
                codici << riga.section(u';', 0, 0);
            QVERIFY2(codici == c.attesi, qPrintable(QString::fromUtf8(c.nome) + QStringLiteral(" (stampa): ")
                                                   + codici.join(u',')));
        }
        const QVariant segnati = ado().getValueBySQL(
            QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE PrintFlagRiepilogo <> 0"), QStringLiteral("test"));
        ado().disconnect();
        QCOMPARE(segnati.toInt(), 0);
    }

    void tutto()
    {
        for (auto passo : {&tst_riepilogoProdotti_sql::prepara, &tst_riepilogoProdotti_sql::filtri,
                           &tst_riepilogoProdotti_sql::stampa, &tst_riepilogoProdotti_sql::ordinatoTuttoLetto,
                           &tst_riepilogoProdotti_sql::esportaPrimaPagina,
                           &tst_riepilogoProdotti_sql::ordinato}) {
            (this->*passo)();
            if (QTest::currentTestFailed())
                return;
        }
    }

private Q_SLOTS:
    void cleanup() { m_env.reset(); }

    // The conditions in their order, each as the statement holds it.
    void condizioni()
    {
        FiltriRiepilogoProdotti f;
        f.descrizione = QStringLiteral("vite");
        f.categoria = 3;
        f.marca = 0;
        f.gruppo = 7;
        f.codice = QStringLiteral("12");
        f.ubicazione = QStringLiteral("A1");
        f.sottoScorta = true;
        f.elencoSpeciale = true;
        const QString q = QStringLiteral("\u00A4");
        QCOMPARE(condizioniRiepilogoProdotti(f),
                 QStringLiteral("WHERE P.DISABILITATO = 0 AND P.DESCRIZIONE LIKE ") + q + QStringLiteral("%vite%") + q
                     + QStringLiteral(" AND P.FK_CATEGORIA = 3 AND P.FK_GRUPPO = 7 AND (P.CODICE LIKE ") + q
                     + QStringLiteral("%12%") + q + QStringLiteral(" OR P.BARCODE LIKE ") + q + QStringLiteral("%12%") + q
                     + QStringLiteral(" OR P.EXTRACODICE LIKE ") + q + QStringLiteral("%12%") + q
                     + QStringLiteral(") AND P.UBICAZIONE = ") + q + QStringLiteral("A1") + q
                     + QStringLiteral(" AND (P.ELENCOSPECIALE IS NOT NULL AND P.ELENCOSPECIALE <> 0)"
                                      " AND (P.SCORTAMINIMA > 0 AND P.GIACENZA < P.SCORTAMINIMA)"));
        QCOMPARE(condizioniRiepilogoProdotti({}), QStringLiteral("WHERE P.DISABILITATO = 0"));
        QVERIFY(sqlRiepilogoProdotti({}).endsWith(QStringLiteral("WHERE P.DISABILITATO = 0 ORDER BY P.RID")));
    }

    // The INFO formula: lines in order, apostrophes doubled.
    void info_data()
    {
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<qint32>("categoria");
        QTest::addColumn<bool>("speciale");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("vite e Utensili") << "vite" << 4 << false
                                         << "INFO = 'Descrizione: vite' + CHR(13) + 'Categoria: Utensili' + CHR(13) + ''";
        QTest::newRow("nessun filtro") << "" << -1 << false << "INFO = ''";
        QTest::newRow("chiave 0") << "  " << 0 << false << "INFO = ''";
        QTest::newRow("apostrofo") << "l'olio" << -1 << true
                                   << "INFO = 'Descrizione: l''olio' + CHR(13) + 'Solo Prodotti in Elenco Speciale' + CHR(13) + ''";
    }
    void info()
    {
        QFETCH(QString, descrizione);
        QFETCH(qint32, categoria);
        QFETCH(bool, speciale);
        QFETCH(QString, atteso);
        FiltriRiepilogoProdotti f;
        f.descrizione = descrizione;
        f.categoria = categoria;
        f.descCategoria = QStringLiteral("Utensili");
        f.elencoSpeciale = speciale;
        QCOMPARE(infoRiepilogoProdotti(f), atteso);
    }

    // The lists' amount text is formattaImporto's, for every rounding case.
    void importiElenco()
    {
        const qint64 valori[] = {0, 1, 49, 50, 4999, 5000, -5000, -4999, -1, 15000, 99995, 123456789, -123456789,
                                 10000000000LL, 12345678905000LL, -999999999995LL};
        for (qint64 raw : valori)
            for (int n = 0; n <= 4; ++n) {
                const QVariant v = QVariant::fromValue(Currency::fromRaw(raw));
                QCOMPARE(formattaImportoElenco(v, n), formattaImporto(v, n));
            }
        QCOMPARE(formattaImportoElenco(QVariant(), 2), QStringLiteral("0,00"));
        QCOMPARE(formattaImportoElenco(QVariant(12.5), 1), formattaImporto(QVariant(12.5), 1));
    }

    // The model's amounts are the access object's, value for value, also
    // where a value lies at or next to a half of the fourth decimal.
    void importiComeAccessoDati()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        const double valori[] = {4.99, 1.00005, 0.00005, 0.00004999, 123.45675, -2.5, -1.00005, 9999999.99995,
                                 10000000.12345, 99999999.99995, 1e12 + 0.5, 0.1 + 0.2, 1.0 / 3.0, -0.00005, 0};
        cDatiTest d;
        for (double v : valori) {
            cDatiTest::Prodotto p;
            p.prezzoAcquisto = v;
            QVERIFY(d.prodotto(p) > 0);
        }
        RicercaElenco r;
        r.campi = {{QStringLiteral("P.RID"), {}, TipoCampo::Intero},
                   {QStringLiteral("P.PREZZOACQUISTO"), {}, TipoCampo::Importo}};
        r.from = QStringLiteral("FROM Prodotti P");
        r.origine = QStringLiteral("test");
        cElencoRicerca m;
        m.setColonne({{QStringLiteral("Prezzo"), QStringLiteral("A"), 10, Qt::AlignRight, 1, {}}});
        QVERIFY(m.cerca(r));
        while (m.canFetchMore({}))
            m.fetchMore({});
        QHash<qint64, qint64> attesi;
        CursorePtr c = ado().apriCursore(r.sql(), {}, QStringLiteral("test"));
        QVERIFY(c);
        while (c->next())
            attesi.insert(c->intero(0), c->denaro(1).raw());
        QCOMPARE(qsizetype(m.rowCount()), attesi.size());
        for (int i = 0; i < m.rowCount(); ++i)
            QCOMPARE(m.valore(i, 1).value<Currency>().raw(), attesi.value(m.chiave(i)));
    }

    // A list read to its end and sorted where its rows lie exports them a
    // block at a time, each block copied field by field: across several
    // blocks every field of every row, Null and empty texts, repeated and
    // distinct ones, whole numbers, amounts, reals and dates, is written
    // as the list shows it, in its order. A block's text taken from the
    // wrong place, or a block boundary that drops or repeats a row, shows
    // here.
    void esportaOrdinatoABlocchi()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        const int kProdotti = 5000;
        {
            cTransazione tr(ado(), QStringLiteral("test"));
            QSqlQuery q(ado().currentDatabase());
            q.prepare(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, UBICAZIONE, PREZZOACQUISTO, GIACENZA, "
                                     "DATALISTINO) VALUES (?, ?, ?, ?, ?, ?)"));
            for (int i = 1; i <= kProdotti; ++i) {
                q.addBindValue(QStringLiteral("K%1").arg(i));
                q.addBindValue(i % 11 == 0 ? QVariant(QMetaType(QMetaType::QString))
                               : i % 13 == 0 ? QVariant(QString())
                                             : QVariant(QStringLiteral("articolo %1 è zincato").arg(i * 7919 % kProdotti)));
                q.addBindValue(i % 5 == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("S%1").arg(i % 7)));
                q.addBindValue(i % 17 == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(double(i % 300) / 4));
                q.addBindValue(double(i % 23) - 5.5);
                q.addBindValue(i % 3 == 0 ? QVariant(QMetaType(QMetaType::QString))
                                          : QVariant(QStringLiteral("2024-%1-%2 00:00:00")
                                                         .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                                         .arg(1 + i % 28, 2, 10, QLatin1Char('0'))));
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
            QVERIFY(tr.commit());
        }
        RicercaElenco r;
        r.campi = {{QStringLiteral("P.RID"), {}, TipoCampo::Intero},
                   {QStringLiteral("P.CODICE"), {}, TipoCampo::Testo},
                   {QStringLiteral("P.DESCRIZIONE"), {}, TipoCampo::Testo},
                   {QStringLiteral("P.UBICAZIONE"), {}, TipoCampo::Testo},
                   {QStringLiteral("P.PREZZOACQUISTO"), {}, TipoCampo::Importo},
                   {QStringLiteral("P.GIACENZA"), {}, TipoCampo::Numero},
                   {QStringLiteral("P.DATALISTINO"), {}, TipoCampo::Data}};
        r.from = QStringLiteral("FROM Prodotti P");
        r.origine = QStringLiteral("test");
        const auto valore = [](const QVariant& v) {
            return v.isValid() ? v.toString() : QStringLiteral("<null>");
        };
        QVector<ColonnaElenco> colonne;
        for (int f = 0; f < r.campi.size(); ++f)
            colonne << ColonnaElenco{QStringLiteral("C%1").arg(f), QStringLiteral("C%1").arg(f), 10, Qt::AlignLeft, f,
                                     valore};
        colonne[4].formato = [](const QVariant& v) { return formattaImportoElenco(v, 2); };
        cElencoRicerca m;
        m.setColonne(colonne);
        QVERIFY(m.cerca(r));
        while (m.canFetchMore({}))
            m.fetchMore({});
        QVERIFY(m.rowCount() >= kProdotti);
        const QList<int> tutte{0, 1, 2, 3, 4, 5, 6};
        // By the amount (repeated values and Nulls, the key's order between
        // them), then by the description descending.
        for (const auto& [colonna, ordine] : {std::pair{4, Qt::AscendingOrder}, std::pair{2, Qt::DescendingOrder}}) {
            QCOMPARE(m.ordina(colonna), ordine);
            QVERIFY(!m.canFetchMore({}));
            bool inOrdineDiChiave = true;
            for (int i = 1; i < m.rowCount(); ++i)
                inOrdineDiChiave = inOrdineDiChiave && m.chiave(i) > m.chiave(i - 1);
            QVERIFY(!inOrdineDiChiave);
            QStringList attesi;
            for (int i = 0; i < m.rowCount(); ++i) {
                QStringList t;
                for (int c : tutte)
                    t << m.testo(i, c);
                attesi << t.join(u'|');
            }
            QStringList esportati;
            QVERIFY(m.perOgniRiga(tutte, [&](const QStringList& t) {
                esportati << t.join(u'|');
                return true;
            }));
            QCOMPARE(esportati.size(), attesi.size());
            for (int i = 0; i < attesi.size(); ++i)
                QVERIFY2(esportati.at(i) == attesi.at(i),
                         qPrintable(QStringLiteral("riga %1: %2 / %3").arg(i).arg(esportati.at(i), attesi.at(i))));
        }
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

QTEST_MAIN(tst_riepilogoProdotti_sql)
#include "tst_riepilogoProdotti_sql.moc"
