// Two back offices import product files without a BARCODE column at the
// same moment (the same second on their clocks): no two products end up
// with one generated barcode, on both kinds. A run may fail whole (and say
// so), never write a duplicate.
//
// The test starts two copies of its own executable as the workers
// ("--lavoratore"); each imports its own codes under one brand and writes
// "OK <new>" or "INTERROTTA".

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "imports/bImportaProdotti.h"
#include "products/bCodiciProdotto.h"
#include "support/cLavoratori.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QtTest>

using namespace importazioni;

namespace {

const QString kSrc = QStringLiteral("tst_importazioni_concorrenza");
const int kRighe = 150;

// Arguments: index, brand key.
int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    const int indice = args.value(2).toInt();
    ChiaviImportazione c;
    c.marca = args.value(3).toInt();
    prodotti::setOrologio([] { return QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9)); });
    QString testo = QStringLiteral("CODICE\tDESCRIZIONE\n");
    for (int i = 1; i <= kRighe; ++i)
        testo += QStringLiteral("W%1_%2\tProdotto %2\n").arg(indice).arg(i);
    const ListaProdotti l = leggiListaProdotti(righeDiTesto(testo));
    if (!ado().Connect(kSrc))
        return 2;
    if (!lavoratore.attendiVia())
        return 3;
    cImportazioneProdotti imp(l, c, QStringLiteral("frmImportazioneProdotti"));
    const EsitoImportazione e = imp.importa();
    QTextStream out(stdout);
    if (e.stato == EsitoImportazione::Completata)
        out << "OK " << e.nuove << '\n';
    else
        out << "INTERROTTA\n";
    out.flush();
    ado().disconnect();
    return 0;
}

} // namespace

class tst_importazioni_concorrenza : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void init() { m_env = std::make_unique<cTestEnv>(); }
    void cleanup() { m_env.reset(); }

    void barcodeDistinti_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("sqlite") << 1;
        QTest::newRow("mariadb") << 2;
    }
    void barcodeDistinti()
    {
        QFETCH(int, kind);
        if (kind == 2)
            QUARNELO_REQUIRE_MYSQL(*m_env);
        else
            m_env->useSqlite(QStringLiteral("importazioni.db"));
        const qint32 marca = ado().getIDByInsert(QStringLiteral("INSERT INTO Marche (CODICE) VALUES (?)"),
                                                 {QStringLiteral("ACME")}, kSrc, QStringLiteral("RID"),
                                                 QStringLiteral("Marche"));
        QVERIFY(marca > 0);
        ado().TerminateConnection();

        bool ok = false;
        const QStringList righe = eseguiLavoratori(
            2, [=](int i) { return QStringList{QString::number(i), QString::number(marca)}; }, ambienteLavoratori(),
            &ok);
        QVERIFY2(ok, qPrintable(righe.join(QStringLiteral(" | "))));
        int completate = 0;
        for (const QString& r : righe) {
            if (r == QStringLiteral("OK %1").arg(kRighe))
                ++completate;
            else
                QCOMPARE(r, QStringLiteral("INTERROTTA"));
        }
        QVERIFY(completate >= 1);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE FK_MARCA = ?"), {marca}, kSrc)
                     .toInt(),
                 completate * kRighe);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(DISTINCT BARCODE) FROM Prodotti WHERE FK_MARCA = ?"),
                                     {marca}, kSrc)
                     .toInt(),
                 completate * kRighe);
        ado().disconnect();
        if (completate < 2)
            qInfo("una delle due importazioni è stata interrotta");
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    tst_importazioni_concorrenza tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_importazioni_concorrenza.moc"
