// The quantity-range discount window: opening by category and brand, the
// grid's blocks, choosing and removing a party, the overlay editor, and the
// save and reload around them.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "pricing/ui/cGrigliaRange.h"
#include "pricing/ui/frmRangeSconti.h"
#include "support/cTestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

qint32 fornitore(int numero)
{
    return ado().getIDByInsert(QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE) VALUES (?, 'F', ?)"),
                               {numero, QStringLiteral("FORNITORE %1").arg(numero)}, QStringLiteral("test"),
                               QStringLiteral("RID"), QStringLiteral("Anagrafiche"));
}

qint32 regola(qint32 categoria, qint32 idFornitore, const QVariant& marca)
{
    const qint32 h = ado().getIDByInsert(
        QStringLiteral("INSERT INTO CatScAcquisto (FK_Categoria, FK_Fornitore, FK_Marca) VALUES (?, ?, ?)"),
        {categoria, idFornitore, marca}, QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("CatScAcquisto"));
    const int limiti[3][2] = {{1, 10}, {11, 100}, {101, 1000}};
    for (auto& l : limiti)
        ado().executeSQL(QStringLiteral("INSERT INTO CatScAcquistoSconti (FK_CatScAcquisto, RangeMin, RangeMax, Sconto1, "
                                        "Sconto2, Sconto3) VALUES (?, ?, ?, 5, 0, 0)"),
                         {h, l[0], l[1]});
    return h;
}

int testate()
{
    return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM CatScAcquisto")).toInt();
}

} // namespace

class TestFrmRangeSconti : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new window: four empty blocks a grid, the first light yellow, then
    // grey, white, grey; the party cells hidden.
    void finestraVuota()
    {
        cTestEnv env;
        env.useSqlite();
        frmRangeSconti f;
        f.startMe(0, 0);
        cGrigliaRange* g = f.flxRangeScAcquisti;
        QCOMPARE(g->rows(), 12);
        QCOMPARE(f.flxRangeScVendite->rows(), 12);
        QCOMPARE(g->textMatrix(3, 8), QStringLiteral("1"));
        QCOMPARE(g->textMatrix(5, 9), QStringLiteral("1000"));
        QCOMPARE(g->textMatrix(4, 11), QStringLiteral("0,00"));
        QCOMPARE(g->item(0, 8)->background().color(), QColor(255, 255, 192));
        QCOMPARE(g->item(3, 8)->background().color(), QColor(224, 224, 224));
        QCOMPARE(g->item(6, 8)->background().color(), QColor(Qt::white));
        QCOMPARE(g->item(9, 8)->background().color(), QColor(224, 224, 224));
        QCOMPARE(g->item(0, 7)->foreground().color(), QColor(255, 255, 192));
        QCOMPARE(g->rowSpan(3, 7), 3);
        // Saving without a category: the mandatory message, nothing written.
        QVERIFY(!f.saveRecord());
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Attenzione:\n - Campo [Catgoria Sconto] Obbligatorio.\n")});
    }

    // Opening by category and brand, a cancelled brand search giving the
    // rules for all brands; a party chosen twice is refused; a removed block
    // comes back with Aggiorna and is kept by the save that follows.
    void bloccoRimossoEAggiorna()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 f1 = fornitore(1), f2 = fornitore(2), f3 = fornitore(3);
        const qint32 m = ado().getIDByInsert(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('M', 'MARCA')"),
                                             QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Marche"));
        regola(1, f1, QVariant(QMetaType(QMetaType::Int)));
        regola(1, f2, QVariant(QMetaType(QMetaType::Int)));
        regola(1, f3, m);

        frmRangeSconti perMarca;
        perMarca.startMe(1, m);
        QCOMPARE(perMarca.txtMarca->text(), QStringLiteral("M"));
        QCOMPARE(perMarca.flxRangeScAcquisti->textMatrix(0, 7), QStringLiteral("FORNITORE 3"));

        frmRangeSconti f;
        f.startMe(1, 0);
        QCOMPARE(f.txtCatSconto->text(), QStringLiteral("GEN"));
        QCOMPARE(f.txtMarca->text(), QString());
        cGrigliaRange* g = f.flxRangeScAcquisti;
        QCOMPARE(g->rows(), 12);
        QCOMPARE(g->textMatrix(0, 7), QStringLiteral("FORNITORE 1"));
        QCOMPARE(g->textMatrix(3, 7), QStringLiteral("FORNITORE 2"));
        QCOMPARE(g->item(3, 7)->foreground().color(), QColor(Qt::black));
        QCOMPARE(g->textMatrix(1, 10), QStringLiteral("5,00"));

        g->cercaParte = [f1](const QString&) { return f1; };
        g->flexScontiRaise(6, 7);
        QCOMPARE(env.msg().texts(),
                 QStringList{QStringLiteral("L'elemento selezionato [1 - FORNITORE 1] è gia presente nella griglia.")});
        QVERIFY(!f.acquisti.blocchi[2].haParte());

        env.msg().clear();
        env.msg().answer(MsgResult::Yes);
        g->flexScontiRaise(4, 3);
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Eliminare l'elemento [2 - FORNITORE 2] dalla griglia?")});
        QVERIFY(!f.acquisti.blocchi[1].haParte());
        QCOMPARE(f.acquisti.daEliminare.size(), 1);

        f.cmdCommand[3]->click(); // Aggiorna
        QCOMPARE(g->textMatrix(3, 7), QStringLiteral("FORNITORE 2"));
        QVERIFY(f.acquisti.daEliminare.isEmpty());
        QVERIFY(f.saveRecord());
        QCOMPARE(testate(), 3);
    }

    // Typing on a discount cell opens the box with that character; the
    // arrow Down writes the value with two decimals and moves down. A gap
    // typed into a bound is refused on save with the supplier's name.
    void modificaNellaCella()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 f1 = fornitore(1);
        regola(1, f1, QVariant(QMetaType(QMetaType::Int)));
        frmRangeSconti f;
        f.startMe(1, 0);
        cGrigliaRange* g = f.flxRangeScAcquisti;
        g->setCurrentCell(0, 11);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_5);
        QVERIFY(g->inModifica());
        QCOMPARE(g->txtGrid()->text(), QStringLiteral("5"));
        QTest::keyClick(g->txtGrid(), Qt::Key_Down);
        QVERIFY(!g->inModifica());
        QCOMPARE(g->textMatrix(0, 11), QStringLiteral("5,00"));
        QCOMPARE(g->currentRow(), 1);
        QCOMPARE(f.acquisti.blocchi[0].righe[0].valori[1], QStringLiteral("5,00"));

        g->flexEdit(1, 8);
        g->txtGrid()->setText(QStringLiteral("12"));
        QTest::keyClick(g->txtGrid(), Qt::Key_Right);
        QVERIFY(!f.saveRecord());
        QCOMPARE(env.msg().texts().last(), QStringLiteral("Attenzione! Impossibile salvare la configurazione corrente.\n"
                                                          "Controllare i Range per il fornitore: FORNITORE 1"));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT SUM(Sconto2) FROM CatScAcquistoSconti")).toDouble(), 0.0);
        g->flexEdit(1, 8);
        g->txtGrid()->setText(QStringLiteral("11"));
        g->finisciModifica();
        QVERIFY(f.saveRecord());
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT SUM(Sconto2) FROM CatScAcquistoSconti")).toDouble(), 5.0);
    }
};

QTEST_MAIN(TestFrmRangeSconti)
#include "tst_frmRangeSconti.moc"
