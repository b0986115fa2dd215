// The stock repair beside another program's sales: one worker saves sales
// of a product, one save (the stock moved, then the document and its line)
// per transaction, while another runs the repair of the same product again
// and again, on a history window searched before those sales. Afterwards
// the lots and GIACENZA equal what the stock rebuild computes: every sale
// counted once, none overwritten by the repair.
//
// The workers are copies of this executable ("--lavoratore"), each with its
// own connection (support/cLavoratori.h).

#include "cStoricoTest.h"
#include "common/bErrori.h"
#include "common/bOpzioni.h"
#include "rules/bGiacenze.h"
#include "support/cLavoratori.h"
#include "support/cTestEnv.h"
#include "views/bStoricoProdotto.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>
#include <QtTest>

namespace {

const int kVendite = 60;
const int kRiparazioni = 25;
const QDate kData(2024, 3, 1);

// One sale of 1 from the warehouse, saved as the document window saves it.
bool vendi(qint32 prodotto, qint32 magazzino, qint32 tipo, int numero)
{
    return eseguiTransazione(ado(), cStoricoTest::kSrc, [&] {
        Currency c(2);
        Currency cOld(-1);
        qint32 lRiga = 0;
        if (!aggiornaGiacenze(1, 0, c, prodotto, 1, magazzino, -1, QStringLiteral("concorrenza"), cOld, lRiga).ok())
            return false;
        const int mov = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {numero, kData.year(), kData, tipo, magazzino}, cStoricoTest::kSrc, QStringLiteral("RID"),
            QStringLiteral("Movimenti"));
        return mov > 0
            && ado().executeSQL(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, Quantita, "
                                               "PrezzoNetto, Taglio) VALUES (?, ?, 1, 5, ?)"),
                                {mov, prodotto, QVariant::fromValue(c)}, cStoricoTest::kSrc);
    });
}

int lavoratore(const QStringList& args)
{
    cLavoratore l;
    gDecimaliDopo = 2;
    gPrezzoMedio = 0;
    // program, "--lavoratore", the work, product, warehouse, sale type.
    const QString lavoro = args.value(2);
    const qint32 prodotto = args.value(3).toInt();
    const qint32 magazzino = args.value(4).toInt();
    const qint32 tipo = args.value(5).toInt();
    if (!ado().Connect(cStoricoTest::kSrc))
        return 2;
    if (!l.attendiVia())
        return 3;
    int falliti = 0;
    if (lavoro == QLatin1String("vendite")) {
        for (int i = 0; i < kVendite; ++i) {
            if (!vendi(prodotto, magazzino, tipo, 1000 + i))
                ++falliti;
            QThread::msleep(3);
        }
    } else {
        for (int i = 0; i < kRiparazioni; ++i) {
            if (!riparaStoricoProdotto(prodotto, 2, QStringLiteral("frmStoricoProdotto.riparaIncongruenze")))
                ++falliti;
            QThread::msleep(5);
        }
    }
    QTextStream out(stdout);
    out << lavoro << " falliti " << falliti << '\n';
    out.flush();
    ado().disconnect();
    return falliti == 0 ? 0 : 1;
}

} // namespace

class tst_storicoProdotto_concorrenza : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<cTestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }

    void venditeDuranteRiparazione_data()
    {
        QTest::addColumn<bool>("mariadb");
        QTest::newRow("SQLite") << false;
        QTest::newRow("MariaDB") << true;
    }
    void venditeDuranteRiparazione()
    {
        QFETCH(bool, mariadb);
        if (mariadb)
            QUARNELO_REQUIRE_MYSQL(*m_env);
        else
            m_env->useSqlite(QStringLiteral("concorrenza.db"));
        gDecimaliDopo = 2;
        gPrezzoMedio = 0;
        cStoricoTest w;
        QString e;
        QVERIFY2(w.crea(&e), qPrintable(e));
        const qint32 p = w.prodotto(QStringLiteral("CON"));
        QVERIFY(w.movimento(w.acquisto, kData.addDays(-1), 0, w.centrale, w.fornitore, p, 100, 2) > 0);
        // Stored stock wrong in both places: the repair has work to do.
        QVERIFY(cStoricoTest::lotto(p, w.centrale, 2, 90) > 0);
        QVERIFY(cStoricoTest::impostaGiacenza(p, 95));
        // The window searched before the sales.
        QVector<MagazzinoStorico> magazzini;
        QVERIFY(leggiMagazziniStorico(magazzini, cStoricoTest::kSrc));
        const StoricoProdotto prima = leggiStoricoProdotto(p, magazzini, 2, cStoricoTest::kSrc);
        QVERIFY(prima.incongruenze());
        ado().TerminateConnection();

        bool ok = false;
        const QStringList righe = eseguiLavoratori(
            2,
            [&](int i) {
                return QStringList{i == 0 ? QStringLiteral("vendite") : QStringLiteral("ripara"), QString::number(p),
                                   QString::number(w.centrale), QString::number(w.vendita)};
            },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(righe.join(QStringLiteral(" | "))));

        const double attesa = 100 - kVendite;
        QCOMPARE(cStoricoTest::lotti(p), QStringLiteral("Centrale@2=") + cStoricoTest::numero(attesa));
        QCOMPARE(cStoricoTest::giacenza(p), attesa);
        QCOMPARE(cStoricoTest::senzaZeri(cStoricoTest::somme(p)), cStoricoTest::ricalcolate(p));
        const StoricoProdotto dopo = leggiStoricoProdotto(p, magazzini, 2, cStoricoTest::kSrc);
        ado().disconnect();
        QCOMPARE(dopo.totale(), attesa);
        QVERIFY(!dopo.incongruenze());
        QCOMPARE(m_env->msg().calls().size(), 0);
        ado().TerminateConnection();
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    tst_storicoProdotto_concorrenza tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_storicoProdotto_concorrenza.moc"
