// The bulk price variation window driven as a user would: the criterion
// check, a search, editing a cell with the overlay box (empty box, Esc),
// sorting by a header, a preview and the definitive write with its
// question; and the net-price window keeping the decimals typed.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "pricing/ui/cGrigliaRange.h"
#include "pricing/ui/frmDataProdotti.h"
#include "pricing/ui/frmRangePrezzi.h"
#include "support/cTestEnv.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace variazione;

namespace {

qint32 inserisci(const QString& sql, const QVariantList& p = {})
{
    return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
}

void prodotti()
{
    const qint32 m = inserisci(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('M1', 'Marca 1')"));
    for (const auto& [codice, prezzo] : {std::pair{"P1", "1.2345"}, std::pair{"P2", "30"}, std::pair{"P3", "20"}})
        inserisci(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, FK_MARCA, DISABILITATO, LISTINO1, "
                                 "PREZZOACQUISTO) VALUES (?, 'VITE', ?, 0, ?, ?)"),
                  {QString::fromLatin1(codice), m, QString::fromLatin1(prezzo), QString::fromLatin1(prezzo)});
}

QString cella(frmDataProdotti& f, int row, int colonna)
{
    return f.modello()->data(f.modello()->index(row, colonna - 1)).toString();
}

} // namespace

class TestFrmDataProdotti : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ricercaModificaScrittura()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2;
        prodotti();
        frmDataProdotti f;
        f.startMe();
        QVERIFY(QTest::qWaitForWindowExposed(&f));

        f.cmdAction[0]->click();
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Selezionare almeno un criterio di ricerca.")});
        env.msg().clear();

        QTest::keyClicks(f.txtDescrizione, QStringLiteral("VITE"));
        QTest::keyClick(f.txtDescrizione, Qt::Key_F5);
        QCOMPARE(f.modello()->rowCount(), 3);
        QCOMPARE(f.lblTotRighe->text(), QStringLiteral("3"));
        QCOMPARE(cella(f, 0, colPVendita), QStringLiteral("1,23"));
        QVERIFY(f.pgBar->isHidden());

        // Typing on a price cell opens the box with that character; an empty
        // box is refused and stays open; Esc drops the edit only.
        f.lswElenco->setFocus();
        f.lswElenco->setCurrentIndex(f.modello()->index(1, colPAcquisto - 1));
        QTest::keyClick(f.lswElenco, Qt::Key_5);
        QVERIFY(f.inModifica());
        QCOMPARE(f.txtGrid->text(), QStringLiteral("5"));
        f.txtGrid->clear();
        QTest::keyClick(f.txtGrid, Qt::Key_Return);
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Digitare un numero nella cella.")});
        QVERIFY(f.inModifica());
        QTest::keyClick(f.txtGrid, Qt::Key_Escape);
        QVERIFY(!f.inModifica());
        QVERIFY(f.isVisible());
        QCOMPARE(cella(f, 1, colPAcquisto), QStringLiteral("30,00"));
        QVERIFY(!f.rowChanged(1));

        // A typed value, left with the arrow down.
        QTest::keyClick(f.lswElenco, Qt::Key_7);
        QVERIFY(f.inModifica());
        QTest::keyClicks(f.txtGrid, QStringLiteral(",5"));
        QCOMPARE(f.txtGrid->text(), QStringLiteral("7,5"));
        QTest::keyClick(f.txtGrid, Qt::Key_Down);
        QCOMPARE(cella(f, 1, colPAcquisto), QStringLiteral("7,50"));
        QVERIFY(f.rowChanged(1));
        QCOMPARE(f.lswElenco->currentIndex().row(), 2);
        QCOMPARE(f.modello()->data(f.modello()->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(204, 204, 204));

        // Sorting by "P. Vendita": ascending, descending, ascending.
        const int sezione = colPVendita - 1;
        f.lswElenco->horizontalHeader()->sectionClicked(sezione);
        QCOMPARE(cella(f, 0, colCodice), QStringLiteral("P1"));
        f.lswElenco->horizontalHeader()->sectionClicked(sezione);
        QCOMPARE(cella(f, 0, colCodice), QStringLiteral("P2"));
        f.lswElenco->horizontalHeader()->sectionClicked(sezione);
        QCOMPARE(cella(f, 0, colCodice), QStringLiteral("P1"));
        f.lswElenco->horizontalHeader()->sectionClicked(colIdProdotto - 1);

        // Preview +10 % on "Prezzo Vendita", then the write, after a No.
        f.chkPVendita->setChecked(true);
        f.txtValore->setText(QStringLiteral("10"));
        f.cmdAction[2]->click();
        QCOMPARE(cella(f, 0, colPVendita), QStringLiteral("1,36"));
        QCOMPARE(cella(f, 1, colPVendita), QStringLiteral("33,00"));
        env.msg().clear();
        env.msg().answer(MsgResult::No);
        f.cmdAction[3]->click();
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Eseguire le variazioni in modo definitivo?")});
        QVERIFY(f.rowChanged(0));
        env.msg().answer(MsgResult::Yes);
        f.cmdAction[3]->click();
        QVERIFY(!f.rowChanged(0));
        QCOMPARE(f.modello()->data(f.modello()->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 243, 183));
        const auto valore = [](const char* codice, const char* col) {
            return Currency::fromVariant(ado().getValueBySQL(
                QStringLiteral("SELECT %1 FROM Prodotti WHERE CODICE = ?").arg(QLatin1String(col)),
                {QString::fromLatin1(codice)}));
        };
        QCOMPARE(valore("P1", "LISTINO1"), Currency::fromString(QStringLiteral("1.36")));
        // The purchase price of P1 was never touched: all four decimals.
        QCOMPARE(valore("P1", "PREZZOACQUISTO"), Currency::fromString(QStringLiteral("1.2345")));
        QCOMPARE(valore("P2", "PREZZOACQUISTO"), Currency::fromString(QStringLiteral("7.5")));

        // Esc outside the box closes the window.
        f.lswElenco->setFocus();
        QTest::keyClick(f.lswElenco, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
    }

    // The look-ups: a code that exists gives its key and description; one
    // that does not is reported, comes back empty with the key 0 and is no
    // criterion; F3 opens the search, whose choice fills the field.
    void lookup()
    {
        cTestEnv env;
        env.useSqlite();
        prodotti();
        const qint32 gruppo = inserisci(QStringLiteral("INSERT INTO Gruppi (CODICE, DESCRIZIONE) VALUES ('G1', 'Gruppo 1')"));
        frmDataProdotti f;
        f.startMe();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.txtMarca->setFocus();
        QTest::keyClicks(f.txtMarca, QStringLiteral("M1"));
        f.txtCodice->setFocus();
        QVERIFY(f.idMarca() > 0);
        QCOMPARE(f.lblMarca->text(), QStringLiteral("Marca 1"));
        f.txtMarca->setFocus();
        f.txtMarca->setText(QStringLiteral("XX"));
        QTest::keyClick(f.txtMarca, Qt::Key_F5);
        QCOMPARE(f.idMarca(), 0);
        QVERIFY(f.txtMarca->text().isEmpty());
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Codice: XX inesistente!")});
        f.cmdAction[0]->click();
        QCOMPARE(env.msg().texts().last(), QStringLiteral("Selezionare almeno un criterio di ricerca."));
        QString sql;
        f.cerca = [&](const QString& s) {
            sql = s;
            return gruppo;
        };
        f.txtGruppo->setFocus();
        QTest::keyClick(f.txtGruppo, Qt::Key_F3);
        QCOMPARE(sql, QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Gruppi ORDER BY DESCRIZIONE "));
        QCOMPARE(f.idGruppo(), gruppo);
        QCOMPARE(f.txtGruppo->text(), QStringLiteral("G1"));
        QTest::keyClick(f.txtGruppo, Qt::Key_F5);
        QCOMPARE(f.modello()->rowCount(), 0);
        QCOMPARE(f.lblTotRighe->text(), QStringLiteral("0"));
        f.cmdAction[1]->click();
        QCOMPARE(f.idGruppo(), -1);
        QVERIFY(f.txtGruppo->text().isEmpty());
    }

    // A net price of 1,2345 typed with DecimaliDopo 4 is kept as typed.
    void prezzoNettoDecimali()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 4;
        frmRangePrezzi f;
        f.startMe(1, 0);
        QCOMPARE(f.windowTitle(), QStringLiteral("Configura Categoria di Sconto Prezzi Netti"));
        QCOMPARE(f.txtProdotto->objectName(), QStringLiteral("txtProdotto"));
        cGrigliaRange* g = f.flxRangeScAcquisti;
        QCOMPARE(g->cols(), 11);
        g->flexEdit(0, 10);
        g->txtGrid()->setText(QStringLiteral("1,2345"));
        g->finisciModifica();
        QCOMPARE(g->textMatrix(0, 10), QStringLiteral("1,2345"));
        QCOMPARE(f.acquisti.blocchi[0].righe[0].valori, QStringList{QStringLiteral("1,2345")});
        gDecimaliDopo = 2;
    }
};

QTEST_MAIN(TestFrmDataProdotti)
#include "tst_frmDataProdotti.moc"
