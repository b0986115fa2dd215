// The quantity-range rules without their window: blocks loaded from stored
// rules, the check of a block, and the save in one transaction on SQLite and
// MariaDB.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "pricing/bRegoleRange.h"
#include "support/cTestEnv.h"

#include <QtTest>

namespace {

// The name is derived from the number: fornitore(3) stores "FORNITORE 3". The load test and the
// refusal message compare against exactly this text, so changing the pattern breaks both.
qint32 fornitore(int numero)
{
    return ado().getIDByInsert(QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE) VALUES (?, 'F', ?)"),
                               {numero, QStringLiteral("FORNITORE %1").arg(numero)}, QStringLiteral("test"),
                               QStringLiteral("RID"), QStringLiteral("Anagrafiche"));
}

qint32 fascia(const QString& codice)
{
    return ado().getIDByInsert(QStringLiteral("INSERT INTO FasceClienti (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                               {codice, QString(QStringLiteral("FASCIA ") + codice)}, QStringLiteral("test"),
                               QStringLiteral("RID"), QStringLiteral("FasceClienti"));
}

qint32 marca(const QString& codice)
{
    return ado().getIDByInsert(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                               {codice, QString(QStringLiteral("MARCA ") + codice)}, QStringLiteral("test"),
                               QStringLiteral("RID"), QStringLiteral("Marche"));
}

// A stored purchase rule: a header and its three ranges 1-10, 11-100,
// 101-1000 with the given first discount.
qint32 regolaAcquisto(qint32 categoria, qint32 idFornitore, qint32 idMarca, double sconto)
{
    // The header goes in first because the range rows need its key. A brand of 0 is stored as a
    // typed Null rather than as 0, which is how the rules "without a brand" are told apart from a
    // brand's own rules.
    const qint32 h = ado().getIDByInsert(
        QStringLiteral("INSERT INTO CatScAcquisto (FK_Categoria, FK_Fornitore, FK_Marca) VALUES (?, ?, ?)"),
        {categoria, idFornitore, idMarca > 0 ? QVariant(idMarca) : QVariant(QMetaType(QMetaType::Int))},
        QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("CatScAcquisto"));
    // The ranges join without gaps: each one starts one above the end of the one before it (10
    // then 11, 100 then 101), so a stored rule passes the range check when it is saved again
    // unchanged.
    const double limiti[3][2] = {{1, 10}, {11, 100}, {101, 1000}};
    // Only the first discount varies; the other two are 0, hence the "0,00" texts expected after
    // loading.
    for (auto& l : limiti)
        ado().executeSQL(QStringLiteral("INSERT INTO CatScAcquistoSconti (FK_CatScAcquisto, RangeMin, RangeMax, Sconto1, "
                                        "Sconto2, Sconto3) VALUES (?, ?, ?, ?, 0, 0)"),
                         {h, l[0], l[1], sconto});
    return h;
}

// Reads a single value as an integer. Besides counts it also fetches a foreign key, which is
// meaningful only while the query yields one row.
int conta(const QString& sql)
{
    return ado().getValueBySQL(sql).toInt();
}

// Sorted by key, so that a list taken before a save can be compared directly with one taken after
// it.
QList<qint32> chiaviTestate()
{
    QList<qint32> k;
    RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT RID FROM CatScAcquisto ORDER BY RID"));
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
        k << qint32(rs->integer(QStringLiteral("RID")));
    return k;
}

// The six texts are read in pairs: row i takes elements 2i and 2i+1, so row 1 gets the third and
// fourth. The list must hold all six, and the limits stay text because that is how a block keeps
// them.
void impostaBlocco(cBloccoRange& b, const QStringList& limiti)
{
    for (int i = 0; i < 3; ++i) {
        b.righe[i].sDa = limiti[i * 2];
        b.righe[i].sA = limiti[i * 2 + 1];
    }
}

} // namespace

// The save path is a private method and not a slot, so Qt Test does not run it by itself; two
// slots call it, one per database kind, each with an environment of its own. The checks on blocks
// alone work on a model in memory and open no environment.
class TestRegoleRange : public QObject
{
    Q_OBJECT

private:
    // The whole save path on the kind the environment points at.
    void salvataggio()
    {
        // The third supplier gets no stored rule: it is the new party handed to an existing block
        // further down.
        const qint32 f1 = fornitore(1), f2 = fornitore(2), f3 = fornitore(3);
        const qint32 b1 = fascia(QStringLiteral("A"));
        const qint32 h1 = regolaAcquisto(1, f1, 0, 5);
        const qint32 h2 = regolaAcquisto(1, f2, 0, 7);

        // Unchanged: the headers keep their keys, the ranges are rewritten.
        cModelloRange acq(regoleScontiAcquisto()), ven(regoleScontiVendita());
        // No sale rule is stored yet, so the sale model holds empty blocks while the purchase
        // model holds two filled ones. Both go through the same save.
        QVERIFY(acq.carica(1, 0, QStringLiteral("test")));
        QVERIFY(ven.carica(1, 0, QStringLiteral("test")));
        QVERIFY(salvaRegole({&acq, &ven}, 1, 0, QStringLiteral("test")).ok);
        // Equal keys show that the headers were kept and not deleted and inserted again. Six
        // ranges are two headers with three each; twelve would mean that the old ranges had been
        // left beside the new ones.
        QCOMPARE(chiaviTestate(), (QList<qint32>{h1, h2}));
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM CatScAcquistoSconti")), 6);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT Sconto1 FROM CatScAcquistoSconti WHERE FK_CatScAcquisto = ? "
                                                    "AND RangeMin = 11"), {h2}).toDouble(), 7.0);

        // The first block removed, the second given another supplier, a band
        // chosen on the sale side with edited values.
        QVERIFY(acq.carica(1, 0, QStringLiteral("test")));
        // Removal empties the block in its place and does not shift the others, so the second
        // supplier is still at index 1 on the next line.
        acq.rimuovi(0);
        QVERIFY(acq.assegnaParte(1, f3, QStringLiteral("3"), QStringLiteral("FORNITORE 3")));
        // Both headers are due for deletion: the first through the removal, the second because
        // giving a stored block another party retires its old header. The save then inserts a new
        // header for the new supplier.
        QCOMPARE(acq.daEliminare, (QList<qint32>{h1, h2}));
        // Blocks 0 and 1 stay empty on the sale side; a block without a party is passed over and
        // does not stop the save.
        QVERIFY(ven.assegnaParte(2, b1, QStringLiteral("A"), QStringLiteral("FASCIA A")));
        // The text uses a decimal comma. Row 1 is the range starting at 11 and value 2 is the
        // third discount, so Sconto3 must read 2.5 in the query below.
        ven.blocchi[2].righe[1].valori[2] = QStringLiteral("2,5");
        QVERIFY(salvaRegole({&acq, &ven}, 1, 0, QStringLiteral("test")).ok);
        // A successful save empties the deletion list, so the same keys are not deleted again by a
        // later save.
        QVERIFY(acq.daEliminare.isEmpty());
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM CatScAcquisto")), 1);
        QCOMPARE(conta(QStringLiteral("SELECT FK_Fornitore FROM CatScAcquisto")), f3);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM CatScAcquistoSconti")), 3);
        // The condition on FK_Marca also proves that the save writes brand 0 as Null.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT s.Sconto3 FROM CatScVendita v INNER JOIN CatScVenditeSconti s "
                                                    "ON v.RID = s.FK_CatScVendite WHERE v.FK_Fascia = ? AND s.RangeMin = 11 "
                                                    "AND v.FK_Marca IS NULL"), {b1}).toDouble(), 2.5);

        // A gap or an inverted range refuses the whole save: the deletion and
        // the sale block written before it are not kept either.
        const QList<QStringList> guasti{{"1", "10", "12", "100", "101", "1000"},
                                        {"1", "10", "11", "5", "6", "1000"}};
        // The first set leaves quantity 11 uncovered. The second runs from 11 down to 5, yet its
        // third range starts at 6, right after 5, so a check of continuity alone would let it
        // pass.
        for (const QStringList& limiti : guasti) {
            // Both models are loaded afresh in each pass. Without this the second pass would find
            // supplier 1 still in block 1 from the refused save, and assigning it again would
            // return false.
            QVERIFY(acq.carica(1, 0, QStringLiteral("test")));
            QVERIFY(ven.carica(1, 0, QStringLiteral("test")));
            const QList<qint32> prima = chiaviTestate();
            // The band was saved from block 2 but loads into block 0, since stored rules fill the
            // blocks from the start. Its header must survive the refused save, which the count of
            // 1 below confirms.
            ven.rimuovi(0);
            QVERIFY(acq.assegnaParte(1, f1, QStringLiteral("1"), QStringLiteral("FORNITORE 1")));
            impostaBlocco(acq.blocchi[1], limiti);
            const cEsitoSalvataggio e = salvaRegole({&acq, &ven}, 1, 0, QStringLiteral("test"));
            QVERIFY(!e.ok);
            // The message names the party of the faulty block, and the whole text is compared,
            // line break included.
            QCOMPARE(e.sMessaggio, QStringLiteral("Attenzione! Impossibile salvare la configurazione corrente.\n"
                                                  "Controllare i Range per il fornitore: FORNITORE 1"));
            QCOMPARE(chiaviTestate(), prima);
            QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM CatScVendita")), 1);
            QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM CatScAcquistoSconti")), 3);
        }

        // A header another window deleted meanwhile: the save fails whole and
        // leaves no range without its header.
        QVERIFY(acq.carica(1, 0, QStringLiteral("test")));
        QVERIFY(ven.carica(1, 0, QStringLiteral("test")));
        ven.rimuovi(0);
        // This runs after the load, so the purchase model still holds the key of a header that no
        // longer exists. The zero count below also requires that the stored ranges went away with
        // their header.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM CatScAcquisto")));
        QVERIFY(!salvaRegole({&acq, &ven}, 1, 0, QStringLiteral("test")).ok);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM CatScAcquistoSconti")), 0);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM CatScVendita")), 1);
    }

private Q_SLOTS:
    // Stored rules become blocks in header order; the grid keeps at least
    // four blocks and one empty block after the stored ones.
    void caricamento_data()
    {
        // The expected count is the larger of 4 and suppliers + 1: three suppliers still fit in
        // four blocks with one left empty, while four need a fifth.
        QTest::addColumn<int>("fornitori");
        QTest::addColumn<int>("blocchi");
        QTest::newRow("nessuno") << 0 << 4;
        QTest::newRow("due") << 2 << 4;
        QTest::newRow("tre") << 3 << 4;
        QTest::newRow("quattro") << 4 << 5;
        QTest::newRow("cinque") << 5 << 6;
    }
    void caricamento()
    {
        QFETCH(int, fornitori);
        QFETCH(int, blocchi);
        cTestEnv env;
        env.useSqlite();
        const qint32 m = marca(QStringLiteral("M1"));
        // The discounts keep the two sets apart: supplier 1 has 1 without a brand and 51 with it,
        // so a value from the wrong set is recognised at once.
        for (int i = 1; i <= fornitori; ++i) {
            const qint32 f = fornitore(i);
            regolaAcquisto(1, f, 0, i);
            regolaAcquisto(1, f, m, 50 + i); // another brand: not shown
        }
        cModelloRange acq(regoleScontiAcquisto());
        QVERIFY(acq.carica(1, 0, QStringLiteral("test")));
        QCOMPARE(acq.blocchi.size(), blocchi);
        for (int i = 0; i < blocchi; ++i) {
            const cBloccoRange& b = acq.blocchi[i];
            QCOMPARE(b.haParte(), i < fornitori);
            if (i < fornitori) {
                QCOMPARE(b.sNome, QStringLiteral("FORNITORE %1").arg(i + 1));
                QCOMPARE(b.righe[2].sDa, QStringLiteral("101"));
                QCOMPARE(b.righe[2].sA, QStringLiteral("1000"));
                QCOMPARE(b.righe[0].valori, (QStringList{QStringLiteral("%1,00").arg(i + 1), "0,00", "0,00"}));
            } else {
                // A block with no stored header has key -1 and still carries the default limits,
                // here 11 for the second range.
                QCOMPARE(b.idTestata, -1);
                QCOMPARE(b.righe[1].sDa, QStringLiteral("11"));
            }
        }
        // The brand's own rules are a set of their own.
        QVERIFY(acq.carica(1, m, QStringLiteral("test")));
        if (fornitori > 0)
            QCOMPARE(acq.blocchi[0].righe[0].valori[0], QStringLiteral("51,00"));
    }

    void checkRowIntegrity_data()
    {
        // The result has two flags: the first is 1 when the party is missing, the second is 1 when
        // the ranges are wrong. A sound block gives "00".
        QTest::addColumn<bool>("parte");
        QTest::addColumn<QStringList>("limiti");
        QTest::addColumn<QString>("esito");
        QTest::newRow("sano") << true << QStringList{"1", "10", "11", "100", "101", "1000"} << "00";
        QTest::newRow("senza parte") << false << QStringList{"1", "10", "11", "100", "101", "1000"} << "10";
        QTest::newRow("buco") << true << QStringList{"1", "10", "12", "100", "101", "1000"} << "01";
        QTest::newRow("sovrapposto") << true << QStringList{"1", "10", "10", "100", "101", "1000"} << "01";
        QTest::newRow("invertito") << true << QStringList{"1", "10", "11", "5", "6", "1000"} << "01";
        // From 20 to 10 is inverted although the next range starts at 11 as it should, so each
        // range must also be checked on its own limits.
        QTest::newRow("primo invertito") << true << QStringList{"20", "10", "11", "100", "101", "1000"} << "01";
    }
    void checkRowIntegrity()
    {
        QFETCH(bool, parte);
        QFETCH(QStringList, limiti);
        QFETCH(QString, esito);
        // A new model already has its empty blocks, so one can be filled by hand without a load.
        // Any party key will do here; 7 has no special meaning.
        cModelloRange m(regoleScontiAcquisto());
        if (parte)
            m.blocchi[1].idParte = 7;
        impostaBlocco(m.blocchi[1], limiti);
        QCOMPARE(m.checkRowIntegrity(1), esito);
    }

    // Removing and re-assigning blocks: stored headers go into the deletion
    // list once; the same party is refused twice.
    void bloccoRimossoEParteDoppia()
    {
        cModelloRange m(regoleScontiAcquisto());
        // Key and party are set by hand, as if the block had been loaded from a stored header.
        m.blocchi[0].idTestata = 12;
        m.blocchi[0].idParte = 3;
        // Party 3 is refused both in another block and in the block that already holds it. Party 4
        // is accepted, and as block 2 has no stored header nothing is added to the deletion list.
        QVERIFY(!m.assegnaParte(2, 3, "3", "X"));
        QVERIFY(!m.assegnaParte(0, 3, "3", "X"));
        QVERIFY(m.assegnaParte(2, 4, "4", "Y"));
        m.rimuovi(0);
        // The second removal finds no stored header left in the block, so 12 is listed once.
        m.rimuovi(0);
        QCOMPARE(m.daEliminare, QList<qint32>{12});
        QVERIFY(!m.blocchi[0].haParte());
        QCOMPARE(m.blocchi[0].righe[0].sA, QStringLiteral("10"));
        // Once its block is removed the party is free again and can return to the same block.
        QVERIFY(m.assegnaParte(0, 3, "3", "X"));
    }

    void salvataggioSqlite()
    {
        cTestEnv env;
        env.useSqlite();
        salvataggio();
    }

    void salvataggioMySql()
    {
        cTestEnv env;
        QUARNELO_REQUIRE_MYSQL(env);
        salvataggio();
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included here, after the class.
QTEST_MAIN(TestRegoleRange)
#include "tst_regoleRange.moc"
