// Where a product's stock lies, on both database kinds: the layers with a
// quantity, by warehouse code, always with 2 decimals.

#include "client/windows/ui/frmDettaglioGiacenze.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace client;

// Builds one fixed set of products, warehouses and stock layers, then opens the stock window on it
// and compares title, labels and table with the expected text. initTestCase fills the database
// once and the tests only read it, so the rows of giacenze can share the same layers. m_prodotti
// and m_strato carry the generated RIDs from the fixture to the checks. gDecimaliDopo is the one
// global the tests change, and giacenze sets it for each row before the window is made.
class TestDettaglioGiacenze : public QObject
{
    Q_OBJECT
public:
    explicit TestDettaglioGiacenze(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    QHash<QString, qint32> m_prodotti;
    qint32 m_strato = 0;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        cDatiTest d;
        // The code order is the reverse of both the creation order and the name order: M2 Centrale
        // is created first and sorts first by name, yet the table must start with M1 Negozio.
        const qint32 centrale = d.magazzino(QStringLiteral("M2"), QStringLiteral("Centrale"));
        const qint32 negozio = d.magazzino(QStringLiteral("M1"), QStringLiteral("Negozio"));
        auto prodotto = [&](const char* codice, const char* descrizione) {
            cDatiTest::Prodotto p;
            p.codice = QLatin1String(codice);
            p.descrizione = QString::fromUtf8(descrizione);
            return m_prodotti[p.codice] = d.prodotto(p);
        };
        prodotto("NUDO", "Senza strati");
        const qint32 zero = prodotto("ZERO", "Strati a zero");
        d.strato(zero, negozio, 1, 0);
        d.strato(zero, centrale, 2, 0);
        const qint32 vite = prodotto("VITE", "Vite 4x20");
        // Five layers give four rows, because the one with quantity 0 must drop out. The
        // quantities also exercise the rounding: -2.125 is shown as -2,13, half away from zero,
        // and 1234.567 as 1.234,57.
        d.strato(vite, centrale, 0.10, 12.5);
        d.strato(vite, negozio, 0.12, 3);
        d.strato(vite, negozio, 0.10, 0);
        m_strato = d.strato(vite, negozio, 0.11, -2.125);
        d.strato(vite, centrale, 0.09, 1234.567);
        QVERIFY2(d.ok(), qPrintable(d.errori()));
    }
    void cleanupTestCase() { m_env.reset(); }

    void giacenze_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<int>("decimali");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QStringList>("righe");
        const QStringList vite{"M1 | Negozio | 3,00", "M1 | Negozio | -2,13", "M2 | Centrale | 12,50",
                               "M2 | Centrale | 1.234,57"};
        QTest::newRow("no layers") << "NUDO" << 2 << "Senza strati" << QStringList();
        QTest::newRow("every layer at 0") << "ZERO" << 2 << "Strati a zero" << QStringList();
        // Two layers of one warehouse at two costs are two rows; a negative
        // layer keeps its sign; 2 decimals whatever the till's decimals.
        QTest::newRow("layers, till decimals 2") << "VITE" << 2 << "Vite 4x20" << vite;
        QTest::newRow("layers, till decimals 0") << "VITE" << 0 << "Vite 4x20" << vite;
        QTest::newRow("layers, till decimals 3") << "VITE" << 3 << "Vite 4x20" << vite;
        QTest::newRow("unknown product") << "" << 2 << "" << QStringList();
    }
    void giacenze()
    {
        QFETCH(QString, codice);
        QFETCH(int, decimali);
        QFETCH(QString, descrizione);
        QFETCH(QStringList, righe);
        gDecimaliDopo = qint16(decimali);
        frmDettaglioGiacenze f;
        // An empty code in the data stands for a RID the fixture does not use, 999999: the window
        // must then show blank labels, no rows and no message.
        f.getInfoProdotto(codice.isEmpty() ? 999999 : m_prodotti.value(codice));
        QCOMPARE(f.windowTitle(), QStringLiteral("Dettaglio Giacenze"));
        QCOMPARE(f.lblCodArticolo->text(), codice);
        QCOMPARE(f.lblDescArticolo->text(), descrizione);
        QStringList l;
        for (int r = 0; r < f.modello->rowCount(); ++r)
            l << QStringList{f.modello->testo(r, 0), f.modello->testo(r, 1), f.modello->testo(r, 2)}.join(" | ");
        QCOMPARE(l, righe);
        QCOMPARE(m_env->msg().texts(), QStringList());
        // Row 1 is the -2.125 layer, whose RID the fixture kept: its key must be DP_ followed by
        // that RID. Products without rows have no row 1 to check.
        if (!righe.isEmpty())
            QCOMPARE(f.modello->riga(1).chiave(), QStringLiteral("DP_%1").arg(m_strato));
        gDecimaliDopo = 2;
    }

    void colonne()
    {
        frmDettaglioGiacenze f;
        QStringList c;
        for (int i = 0; i < f.modello->columnCount(); ++i)
            c << f.modello->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        // The inner parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE(c, (QStringList{"Cod. Mag.", "Magazzino", QString::fromUtf8("Quantità")}));
        QCOMPARE(f.cmdComando->text(), QStringLiteral("C&HIUDI"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<TestDettaglioGiacenze>(argc, argv);
}

#include "tst_dettaglioGiacenze.moc"
