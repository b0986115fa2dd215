// Barcode-font rebuild benchmark: 200,000 products on an SQLite file and,
// when the test server is given (QUARNELO_TEST_MYSQL), on MariaDB. The
// routine is the dialog's run (shown offscreen, its label and bar painted
// as the user sees them); the floor does the same work on the same
// connection: in one transaction the count, the read of every product's
// key, barcode and description, the font text of each barcode and one
// prepared update per product. Routine and floor run in turns; medians.
// Also prints how many times the dialog was painted during a run.
//
//   build/bench/bench_generabarcode [products]

#include "common/bCodiciFiscali.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"
#include "views/ui/frmGeneraBarCodeIntoProdotti.h"
#include "cBanco.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QSqlQuery>
#include <cstdio>

namespace {

int gProdotti = 200000;

class cContaPitture : public QObject
{
public:
    int n = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        return false;
    }
};

bool carica()
{
    QElapsedTimer t;
    t.start();
    cTransazione tr(ado(), QStringLiteral("bench"));
    QSqlQuery q(ado().currentDatabase());
    q.exec(QStringLiteral("DELETE FROM Prodotti"));
    q.prepare(QStringLiteral("INSERT INTO Prodotti (CODICE, BARCODE, DESCRIZIONE, DISABILITATO) VALUES (?, ?, ?, 0)"));
    for (int i = 1; i <= gProdotti; ++i) {
        QString b = QStringLiteral("800%1").arg(i, 9, 10, QLatin1Char('0'));
        b += QString::number(getEAN13ChekDigit(b));
        q.addBindValue(QStringLiteral("P%1").arg(i));
        q.addBindValue(i % 50 == 0 ? QVariant() : QVariant(b));
        q.addBindValue(QStringLiteral("Prodotto numero %1 della prova").arg(i));
        if (!q.exec()) {
            std::fprintf(stderr, "insert: %s\n", qPrintable(q.lastQuery()));
            return false;
        }
    }
    const bool ok = tr.commit();
    std::printf("  %d products loaded in %.1f s\n", gProdotti, t.elapsed() / 1000.0);
    return ok;
}

bool pavimento()
{
    cTransazione tr(ado(), QStringLiteral("bench"));
    QSqlDatabase db = ado().currentDatabase();
    QSqlQuery conta(db);
    if (!conta.exec(QStringLiteral("SELECT COUNT(RID) FROM Prodotti")) || !conta.next())
        return false;
    const qint64 n = conta.value(0).toLongLong();
    struct P {
        qint64 rid;
        QString barcode, descrizione;
    };
    std::vector<P> prodotti;
    prodotti.reserve(size_t(n));
    QSqlQuery leggi(db);
    leggi.setForwardOnly(true);
    if (!leggi.exec(QStringLiteral("SELECT RID, BARCODE, DESCRIZIONE FROM Prodotti ")))
        return false;
    while (leggi.next())
        prodotti.push_back({leggi.value(0).toLongLong(), leggi.value(1).toString(), leggi.value(2).toString()});
    leggi.finish();
    QSqlQuery scrivi(db);
    scrivi.prepare(QStringLiteral("UPDATE Prodotti SET EAN13CODE = ? WHERE RID = ?"));
    for (const P& p : prodotti) {
        scrivi.bindValue(0, EncodeEAN13(p.barcode));
        scrivi.bindValue(1, p.rid);
        if (!scrivi.exec())
            return false;
    }
    return tr.commit();
}

bool misura(const char* tipo, const QByteArray& nome, int giri)
{
    std::printf("%s\n", tipo);
    if (!carica())
        return false;
    frmGeneraBarCodeIntoProdotti f;
    f.show();
    QApplication::processEvents();
    cContaPitture pitture;
    f.lblInfo->installEventFilter(&pitture);
    banco::cOrologioCommit orologio(ado().currentDatabase());
    banco::Lato routine, pav;
    int dipinti = 0;
    for (int g = 0; g < giri; ++g) {
        pitture.n = 0;
        banco::misura(routine, &orologio, [&] { return f.generaBarCode(); });
        dipinti = pitture.n;
        banco::misura(pav, &orologio, [&] { return pavimento(); });
    }
    ado().disconnect();
    std::printf("  the label painted %d times in a run of %d products\n", dipinti, gProdotti);
    banco::confronta("  regeneration", "generabarcode_" + nome, routine, pav, 2.0);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1)
        gProdotti = std::max(1, QByteArray(argv[1]).toInt());
    int rc = 0;
    {
        cTestEnv env;
        env.useSqlite(QStringLiteral("bench_generabarcode.db"));
        if (!misura("SQLite", "sqlite", 5))
            rc = 1;
    }
    bool configurato = false;
    cTestEnv::mySqlServerText(&configurato);
    if (configurato) {
        cTestEnv env;
        QString err;
        if (!env.useMySql(&err)) {
            std::fprintf(stderr, "MariaDB: %s\n", qPrintable(err));
            rc = 1;
        } else if (!misura("MariaDB", "mariadb", 3)) {
            rc = 1;
        }
    } else {
        std::printf("MariaDB: QUARNELO_TEST_MYSQL not set, skipped (run under scripts/test's server)\n");
    }
    banco::stampaRatio();
    return rc;
}
