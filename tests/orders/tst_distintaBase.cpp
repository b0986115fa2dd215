// Bills of materials saved, loaded and deleted together with their product
// record, on SQLite and on MariaDB.

#include "orders/bDistintaProdotto.h"
#include "orders/cDistintaBase.h"

#include "common/bCodiciFiscali.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_distintaBase");

// Reads the database directly, so a check made with it sees what was stored and not what the card
// holds in memory.
QVariant valore(const QString& sql, const QVariantList& p = {})
{
    return ado().getValueBySQL(sql, p, kSrc);
}

// The table name is joined into the text because SQL does not accept a bound parameter in that
// place. Callers pass literals only.
int conta(const QString& sTabella)
{
    return valore(QStringLiteral("SELECT COUNT(*) FROM ") + sTabella).toInt();
}

} // namespace

// One environment and one set of lookup rows serve the whole run. init() empties the bills, the
// documents and the kit products before each case, while the component products stay and pile up.
class TestDistintaBase : public QObject
{
    Q_OBJECT
public:
    explicit TestDistintaBase(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    // Numbers the component products and a document type code. It is never reset, because those
    // rows outlive the case that made them and a restarted count would repeat their codes.
    int m_n = 0;
    // Keys of the VAT rows. m_iva22 and m_iva22b have the same rate under different keys, so a
    // test can tell which of two equal lines gave the kit its VAT.
    qint32 m_iva10 = 0, m_iva22 = 0, m_iva22b = 0, m_iva0 = 0;
    qint32 m_um = 0, m_cat = 0, m_gruppo = 0;

    // Returns the key of the new row; the callers that check it take only a value above zero as a
    // success.
    qint32 inserisci(const QString& sql, const QVariantList& p)
    {
        return ado().getIDByInsert(sql, p, kSrc, QStringLiteral("RID"), QString());
    }

    qint32 iva(const QString& sCodice, double dValore)
    {
        // The explicit QString makes a real string of the sum even where + yields a string-builder
        // expression, from which a QVariant cannot be made directly.
        return inserisci(QStringLiteral("INSERT INTO Iva (CODICE, DESCRIZIONE, VALORE) VALUES (?, ?, ?)"),
                         QVariantList{sCodice, QString(QStringLiteral("Aliquota ") + sCodice), dValore});
    }

    // Serves the lookup tables that have just a code and a description. The "Descr " prefix is
    // what the card is later expected to show, as in "Descr CAT".
    qint32 codice(const QString& sTabella, const QString& sCodice)
    {
        return inserisci(QStringLiteral("INSERT INTO ") + sTabella + QStringLiteral(" (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                         QVariantList{sCodice, QString(QStringLiteral("Descr ") + sCodice)});
    }

    // Makes a component with a code of its own, such as C7, which lacks the "#" of the kits and so
    // survives the cleanup in init(). Weight and parcels are per piece.
    qint32 prodotto(const QVariant& peso = 0, const QVariant& colli = 0)
    {
        // Raising m_n in one element and reading it in the next is well defined here, since a
        // braced list is evaluated from left to right: code C7 goes with "Componente 7".
        return inserisci(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, PESO, COLLI, LISTINO1) "
                                        "VALUES (?, ?, ?, ?, 7)"),
                         {QStringLiteral("C%1").arg(++m_n), QStringLiteral("Componente %1").arg(m_n), peso, colli});
    }

    // A line typed into the list (new).
    static cValoriRigaDistinta riga(const QString& sCodice, qint32 lProdotto, qint32 lIva, double dIva, double dQuantita,
                                    double dPrezzo = 0)
    {
        // The unit of measure is left at its default; a case that cares about it sets lIdUM on the
        // returned value.
        cValoriRigaDistinta v;
        v.sCodice = sCodice;
        v.lIdProdotto = lProdotto;
        v.sDescrizione = QStringLiteral("Riga ") + sCodice;
        v.lIdIva = lIva;
        v.cPercentualeIva = Currency::fromDouble(dIva);
        v.cQuantita = Currency::fromDouble(dQuantita);
        v.cPrezzo = Currency::fromDouble(dPrezzo);
        return v;
    }

    static void aggiungi(cDistintaBase& d, const cValoriRigaDistinta& v)
    {
        // The list is prepared only once, because formattaLista() also empties it: calling it for
        // each line would leave just the last one.
        if (!d.righe().preparata())
            d.righe().formattaLista();
        // With these arguments the line is appended as a new one, so the order of the calls is the
        // order of the lines on the card.
        d.righe().applica(v, -1, false, 0);
    }

    // Fills the text fields of the header. The code is given without "#": the save puts it in
    // front, so "K1" is stored as "#K1".
    void testata(cDistintaBase& d, const QString& sCodice, const QString& sDescrizione = QStringLiteral("KIT"))
    {
        d.txtCodice = sCodice;
        d.txtBarCode = QStringLiteral("8001234567890");
        d.txtExtraCod = QStringLiteral("X") + sCodice;
        d.txtDescrizione = sDescrizione;
    }

    // A saved bill with one component of VAT 22 per code given.
    qint32 distinta(const QString& sCodice, const QStringList& componenti)
    {
        // Goes through the card's own save instead of plain inserts, so the lines and the "#"
        // product exist as well. The card is dropped afterwards and the caller loads a fresh one
        // by key.
        cDistintaBase d;
        testata(d, sCodice);
        // The letter is only the code written on the line; the product behind it is a new one each
        // time, with its own C number.
        for (const QString& c : componenti)
            aggiungi(d, riga(c, prodotto(), m_iva22, 22, 1));
        // 0 stands for a failed save, and callers check for a key above zero. An empty list of
        // components would end here, as a bill without a VAT rate is refused.
        if (!d.saveRecord())
            return 0;
        return d.chiave();
    }

    // Gives the stored lines as "code=position", for instance "C=1", so one comparison covers both
    // which lines exist and how they are numbered.
    QStringList codiciSalvati(qint32 lRid)
    {
        QStringList l;
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT CodProdotto, Pos FROM DistintaBaseDettagli WHERE FK_DistintaBase = ? ORDER BY Pos"),
            {lRid}, kSrc);
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
            l << rs->value(0).toString() + QLatin1Char('=') + rs->value(1).toString();
        // The recordset is closed before its connection is released.
        chiudiRecordset(rs);
        ado().disconnect();
        return l;
    }

    // The card's side of codiciSalvati(): the codes in the order of the list in memory, used after
    // a save to see that card and table agree.
    static QStringList codiciCard(const cDistintaBase& d)
    {
        QStringList l;
        for (const cRigaDistinta& r : d.righe().righe())
            l << r.sCodice;
        return l;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Built once for all the cases; a failure in this function makes QtTest skip every case
        // that follows.
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        m_iva10 = iva(QStringLiteral("10"), 10);
        m_iva22 = iva(QStringLiteral("22A"), 22);
        m_iva22b = iva(QStringLiteral("22B"), 22);
        m_iva0 = iva(QStringLiteral("ES"), 0);
        m_um = codice(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        m_cat = codice(QStringLiteral("CategorieMerceologiche"), QStringLiteral("CAT"));
        m_gruppo = codice(QStringLiteral("Gruppi"), QStringLiteral("GR"));
        // The keys are checked together here, so a failed insert stops the run at once and does
        // not turn up later as a wrong VAT or category.
        QVERIFY(m_iva10 > 0 && m_iva22 > 0 && m_iva22b > 0 && m_iva0 > 0 && m_um > 0 && m_cat > 0 && m_gruppo > 0);
    }

    void cleanupTestCase()
    {
        m_env.reset();
    }

    void init()
    {
        // A failed check in init() keeps the case from running, so no case works without an
        // environment.
        QVERIFY(m_env);
        // Messages recorded by the previous case are dropped, since many cases compare the whole
        // list of texts.
        m_env->msg().clear();
        // The marker of a free line, matching the code "/LIB" used in salvaNuovaEAggiorna(). The
        // globals are set before each case so that none depends on a value left by another.
        gRigaLibera = QStringLiteral("/");
        gDecimaliDopo = 2;
        gClientePredefinito = 0;
        // Each case starts without bills and without kit products.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM DettagliMovimento"), kSrc));
        // Lines are deleted before their headers, and both before the products, because the
        // foreign keys refuse to remove a row that is still pointed to.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Movimenti"), kSrc));
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM DistintaBaseDettagli"), kSrc));
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM DistintaBase"), kSrc));
        // Only codes starting with "#" are kits. Components such as C7 stay, which is harmless
        // because m_n gives each new one a fresh number.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Prodotti WHERE CODICE LIKE '#%'"), kSrc));
    }

    // Every table after a first save; a second save updates the product
    // row and keeps what the product card set.
    void salvaNuovaEAggiorna()
    {
        const qint32 pA = prodotto(2, 1);
        const qint32 pB = prodotto(0.5, 2);
        cDistintaBase d;
        testata(d, QStringLiteral("K1"));
        d.categoria.sTag = QString::number(m_cat);
        // "-1" means no choice made: the save is expected to store NULL, and the card then shows
        // an empty tag for the group.
        d.gruppo.sTag = QStringLiteral("-1");
        d.unitaMisura.sTag = QString::number(m_um);
        // A free line has no product, so key 0 must be stored as NULL. It has the same price as
        // line A below, which shows that only the free line keeps it.
        cValoriRigaDistinta libera = riga(QStringLiteral("/LIB"), 0, m_iva10, 10, 1, 12.5);
        // As with the group, -1 here must reach the table as NULL and not as a number.
        libera.lIdUM = -1;
        aggiungi(d, libera);
        cValoriRigaDistinta a = riga(QStringLiteral("A"), pA, m_iva10, 10, 2, 12.5);
        a.lIdUM = m_um;
        aggiungi(d, a);
        aggiungi(d, riga(QStringLiteral("B"), pB, m_iva22, 22, 3));
        // Set by hand, so that the later check proves the save clears it.
        d.bModificato = true;

        QVERIFY(d.saveRecord());
        QVERIFY(m_env->msg().calls().isEmpty());
        const qint32 lRid = d.chiave();
        QVERIFY(lRid > 0);

        // The card shows the stored bill.
        QCOMPARE(d.lblRID, QString::number(lRid));
        // Once saved, the code can no longer be edited. The box keeps "K1" as typed, while the tag
        // holds the stored form "#K1".
        QVERIFY(d.bCodiceBloccato);
        QCOMPARE(d.txtCodiceTag, QStringLiteral("#K1"));
        QCOMPARE(d.sDidascalia, QStringLiteral("Distinta Base: KIT"));
        QVERIFY(!d.bModificato);
        QCOMPARE(d.righe().count(), 3);
        // An empty mark means the line matches its stored row. A line not yet saved carries "1",
        // as atomicitaSalvataggio() shows after a failed save.
        for (const cRigaDistinta& r : d.righe().righe())
            QVERIFY(r.sGestione.isEmpty());
        QCOMPARE(d.categoria.sDescrizione, QStringLiteral("Descr CAT"));
        QCOMPARE(d.unitaMisura.sTesto, QStringLiteral("PZ"));
        QVERIFY(d.gruppo.sTag.isEmpty());

        // DistintaBase
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT CODICE, BARCODE, EXTRACOD, DESCRIZIONE, FK_CATEGORIA, FK_GRUPPO, FK_UM "
                           "FROM DistintaBase WHERE RID = ?"),
            {lRid}, kSrc);
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(rs->value(0).toString(), QStringLiteral("#K1"));
        QCOMPARE(rs->value(1).toString(), QStringLiteral("8001234567890"));
        QCOMPARE(rs->value(2).toString(), QStringLiteral("XK1"));
        QCOMPARE(rs->value(3).toString(), QStringLiteral("KIT"));
        QCOMPARE(rs->value(4).toInt(), m_cat);
        QVERIFY(rs->isNull(5));
        QCOMPARE(rs->value(6).toInt(), m_um);
        chiudiRecordset(rs);
        // The connection is released between one read and the next, after the recordset that used
        // it is closed.
        ado().disconnect();

        // DistintaBaseDettagli
        rs = ado().getNewRecordset(
            QStringLiteral("SELECT CodProdotto, FK_Prodotto, Quantita, Prezzo, FK_Iva, ValoreIva, Pos, FK_UM, "
                           "DescProdotto FROM DistintaBaseDettagli WHERE FK_DistintaBase = ? ORDER BY Pos"),
            {lRid}, kSrc);
        QVERIFY(rs);
        QCOMPARE(rs->RecordCount(), 3);
        rs->MoveFirst();
        QCOMPARE(rs->value(0).toString(), QStringLiteral("/LIB"));
        QVERIFY(rs->isNull(1));
        QCOMPARE(rs->value(3).toDouble(), 12.5);
        // Positions start at 1, not 0.
        QCOMPARE(rs->value(6).toInt(), 1);
        QVERIFY(rs->isNull(7));
        QCOMPARE(rs->value(8).toString(), QStringLiteral("Riga /LIB"));
        rs->MoveNext();
        QCOMPARE(rs->value(0).toString(), QStringLiteral("A"));
        QCOMPARE(rs->value(1).toInt(), pA);
        QCOMPARE(rs->value(2).toDouble(), 2.0);
        QCOMPARE(rs->value(3).toDouble(), 0.0); // a product line's price is not kept
        QCOMPARE(rs->value(4).toInt(), m_iva10);
        QCOMPARE(rs->value(5).toDouble(), 10.0);
        QCOMPARE(rs->value(6).toInt(), 2);
        QCOMPARE(rs->value(7).toInt(), m_um);
        rs->MoveNext();
        QCOMPARE(rs->value(0).toString(), QStringLiteral("B"));
        QCOMPARE(rs->value(6).toInt(), 3);
        chiudiRecordset(rs);
        ado().disconnect();

        // Prodotti: weight 2x2 + 3x0.5, parcels 2x1 + 3x2.
        rs = ado().getNewRecordset(
            QStringLiteral("SELECT RID, BARCODE, EXTRACODICE, DESCRIZIONE, FK_CATEGORIA, FK_GRUPPO, FK_UNITAMISURA, "
                           "FK_IVA, DISTINTABASE, EAN13CODE, COLLI, PESO FROM Prodotti WHERE CODICE = '#K1'"),
            {}, kSrc);
        QVERIFY(rs);
        QCOMPARE(rs->RecordCount(), 1);
        rs->MoveFirst();
        const qint32 lProdotto = rs->value(0).toInt();
        QCOMPARE(rs->value(1).toString(), QStringLiteral("8001234567890"));
        QCOMPARE(rs->value(2).toString(), QStringLiteral("XK1"));
        QCOMPARE(rs->value(3).toString(), QStringLiteral("KIT"));
        QCOMPARE(rs->value(4).toInt(), m_cat);
        QVERIFY(rs->isNull(5));
        QCOMPARE(rs->value(6).toInt(), m_um);
        // The kit takes the highest rate among its lines: 22 wins over the two lines at 10,
        // although it comes last.
        QCOMPARE(rs->value(7).toInt(), m_iva22);
        QCOMPARE(rs->value(8).toInt(), 1);
        QCOMPARE(rs->value(9).toString(), EncodeEAN13(QStringLiteral("8001234567890")));
        // The free line has quantity 1 but no product behind it, so it adds neither parcels nor
        // weight: 2 + 6 = 8 and 4 + 1.5 = 5.5.
        QCOMPARE(rs->value(10).toInt(), 8);
        QCOMPARE(rs->value(11).toDouble(), 5.5);
        chiudiRecordset(rs);
        ado().disconnect();

        // The product card sets prices and stock; the bill's next save keeps them.
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Prodotti SET LISTINO1 = 99.5, GIACENZA = 4, "
                                                "PREZZOACQUISTO = 40 WHERE RID = ?"),
                                 {lProdotto}, kSrc));
        // Two header fields are changed along with the product's own columns, so the checks can
        // tell what the save rewrites from what it must leave alone.
        d.txtDescrizione = QStringLiteral("KIT NUOVO");
        d.txtBarCode = QStringLiteral("8000000000017");
        QVERIFY(d.saveRecord());
        QCOMPARE(d.chiave(), lRid);
        QCOMPARE(conta(QStringLiteral("DistintaBase")), 1);
        // Still three: saving again must not add the lines a second time.
        QCOMPARE(conta(QStringLiteral("DistintaBaseDettagli")), 3);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = '#K1'")).toInt(), 1);
        // The key is the same as before, so the product row was updated in place. A delete and a
        // new insert would lose its prices and break the document lines that point to it.
        QCOMPARE(valore(QStringLiteral("SELECT RID FROM Prodotti WHERE CODICE = '#K1'")).toInt(), lProdotto);
        QCOMPARE(valore(QStringLiteral("SELECT LISTINO1 FROM Prodotti WHERE RID = ?"), {lProdotto}).toDouble(), 99.5);
        QCOMPARE(valore(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE RID = ?"), {lProdotto}).toDouble(), 4.0);
        QCOMPARE(valore(QStringLiteral("SELECT PREZZOACQUISTO FROM Prodotti WHERE RID = ?"), {lProdotto}).toDouble(), 40.0);
        QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Prodotti WHERE RID = ?"), {lProdotto}).toString(),
                 QStringLiteral("KIT NUOVO"));
        // The encoded barcode is derived from the plain one, so it has to follow when the barcode
        // changes.
        QCOMPARE(valore(QStringLiteral("SELECT EAN13CODE FROM Prodotti WHERE RID = ?"), {lProdotto}).toString(),
                 EncodeEAN13(QStringLiteral("8000000000017")));
        QCOMPARE(d.sDidascalia, QStringLiteral("Distinta Base: KIT NUOVO"));
        QVERIFY(m_env->msg().calls().isEmpty());
    }

    // The product row is found by its code alone: a product already
    // carrying the code becomes the kit's, with its own columns kept.
    void prodottoEsistenteConIlCodice()
    {
        // The row starts as an ordinary product, with DISTINTABASE 0 and a price of 3, and has the
        // code that the save of "K2" will look for.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Prodotti (CODICE, DISTINTABASE, LISTINO1) "
                                                "VALUES ('#K2', 0, 3)"),
                                 kSrc));
        QVERIFY(distinta(QStringLiteral("K2"), {QStringLiteral("A")}) > 0);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = '#K2'")).toInt(), 1);
        // The flag turns from 0 to 1, while the price checked next stays as it was.
        QCOMPARE(valore(QStringLiteral("SELECT DISTINTABASE FROM Prodotti WHERE CODICE = '#K2'")).toInt(), 1);
        QCOMPARE(valore(QStringLiteral("SELECT LISTINO1 FROM Prodotti WHERE CODICE = '#K2'")).toDouble(), 3.0);
    }

    void ivaDistinta_data()
    {
        // Each line: VAT key tag (10, 22, 22b, 0), deleted.
        QTest::addColumn<QStringList>("righe");
        // The expected result is a tag and not a rate, since a rate of 22 could not tell the two
        // rows that share it apart.
        QTest::addColumn<QString>("attesa"); // key tag, or "" when refused
        QTest::newRow("10 e 22") << QStringList{"10", "22"} << "22";
        // At equal rates the line that comes first on the card decides. Here 22b stands before 22,
        // so a rule that took the last one, or the lowest key, would fail.
        QTest::newRow("due al 22: la prima") << QStringList{"22b", "22", "10"} << "22b";
        // The deleted line has the higher rate; it must not count, so 10 is the result.
        QTest::newRow("22 eliminata, 10 viva") << QStringList{"22-", "10"} << "10";
        // A rate of 0 is not enough for a kit, so a bill whose lines are all exempt is refused
        // just like an empty one.
        QTest::newRow("tutte a 0") << QStringList{"0", "0"} << "";
        QTest::newRow("lista vuota") << QStringList{} << "";
        QTest::newRow("solo eliminate") << QStringList{"22-"} << "";
    }

    void ivaDistinta()
    {
        QFETCH(QStringList, righe);
        QFETCH(QString, attesa);
        const QHash<QString, QPair<qint32, double>> aliquote{{"10", {m_iva10, 10}},
                                                             {"22", {m_iva22, 22}},
                                                             {"22b", {m_iva22b, 22}},
                                                             {"0", {m_iva0, 0}}};
        cDistintaBase d;
        testata(d, QStringLiteral("IVA"));
        // Prepared here and not left to aggiungi(), because the empty case adds no line and would
        // otherwise save an unprepared list.
        d.righe().formattaLista();
        int i = 0;
        for (QString r : righe) {
            // The trailing minus marks a line to delete after adding it: "22-" becomes "22" with
            // the flag set. The loop variable is a copy, so the test data is not changed.
            const bool bEliminata = r.endsWith(u'-');
            r.remove(u'-');
            aggiungi(d, riga(QStringLiteral("R%1").arg(++i), prodotto(), aliquote[r].first, aliquote[r].second, 1));
            // Lines are numbered from 1, so i, raised while adding, is the position of the line
            // just added.
            if (bEliminata)
                d.righe().elimina(i);
        }
        const bool ok = d.saveRecord();
        if (attesa.isEmpty()) {
            QVERIFY(!ok);
            QCOMPARE(m_env->msg().texts(),
                     QStringList{QStringLiteral("Impossibile salvare la Distinta Base: nessuna riga ha un'aliquota IVA "
                                                "maggiore di zero.")});
            // "-1" is the key of a card that has not been stored. A refused save must leave it, or
            // the next save would try to update a row that does not exist.
            QCOMPARE(d.lblRID, QStringLiteral("-1"));
            QCOMPARE(conta(QStringLiteral("DistintaBase")), 0);
            QCOMPARE(conta(QStringLiteral("DistintaBaseDettagli")), 0);
            // The product is counted as well as the bill, since a refusal must leave all three
            // tables without a trace of it.
            QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = '#IVA'")).toInt(), 0);
        } else {
            QVERIFY(ok);
            QCOMPARE(valore(QStringLiteral("SELECT FK_IVA FROM Prodotti WHERE CODICE = '#IVA'")).toInt(),
                     aliquote[attesa].first);
        }
    }

    void pesoColli_data()
    {
        // Each line: quantity, weight, parcels, deleted.
        QTest::addColumn<QList<QList<double>>>("righe");
        // The totals expected both on the card and in the kit's product row.
        QTest::addColumn<double>("peso");
        QTest::addColumn<int>("colli");
        // 1.5 x 2 gives 3 for both; the parcels need no rounding here.
        QTest::newRow("1,50 di peso 2 e 2 colli") << QList<QList<double>>{{1.5, 2, 2, 0}} << 3.0 << 3;
        // The deleted line alone would add 50 to each total, so only the 2 of the first line may
        // remain.
        QTest::newRow("riga eliminata") << QList<QList<double>>{{1, 2, 2, 0}, {5, 10, 10, 1}} << 2.0 << 2;
        // 0,5 + 0,5 parcels: each row rounded to even on its own (0, 0).
        QTest::newRow("mezzi al pari per riga") << QList<QList<double>>{{0.5, 1, 1, 0}, {0.5, 1, 1, 0}} << 1.0 << 0;
        // 1,5 -> 2, then 2 + 2,5 = 4,5 -> 4.
        QTest::newRow("mezzi dopo ogni riga") << QList<QList<double>>{{1.5, 0, 1, 0}, {2.5, 0, 1, 0}} << 0.0 << 4;
    }

    void pesoColli()
    {
        QFETCH(QList<QList<double>>, righe);
        QFETCH(double, peso);
        QFETCH(int, colli);
        cDistintaBase d;
        testata(d, QStringLiteral("PC"));
        d.righe().formattaLista();
        int i = 0;
        for (const QList<double>& r : righe) {
            // r[0] is the quantity and goes on the line, while weight and parcels go on the
            // product. The totals therefore have to bring the two together.
            aggiungi(d, riga(QStringLiteral("R%1").arg(++i), prodotto(r[1], int(r[2])), m_iva22, 22, r[0]));
            if (r[3] != 0)
                d.righe().elimina(i);
        }
        // Asked before the save, so the totals come from the unsaved lines of the card. The stored
        // columns must then show the same values.
        const cPesoColliDistinta t = d.getTotPesoColliDistinta();
        QCOMPARE(double(t.fPeso), peso);
        QCOMPARE(t.lColli, colli);
        QVERIFY(d.saveRecord());
        QCOMPARE(valore(QStringLiteral("SELECT PESO FROM Prodotti WHERE CODICE = '#PC'")).toDouble(), peso);
        QCOMPARE(valore(QStringLiteral("SELECT COLLI FROM Prodotti WHERE CODICE = '#PC'")).toInt(), colli);
    }

    // Positions are the card's order: A, B, C saved; A and B deleted;
    // reloaded; D appended: C 1, D 2, and every reader gives C, D.
    void posizioniDopoEliminazione()
    {
        const qint32 lRid = distinta(QStringLiteral("POS"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        QVERIFY(lRid > 0);
        // The starting point: three lines numbered without gaps.
        QCOMPARE(codiciSalvati(lRid), (QStringList{"A=1", "B=2", "C=3"}));

        cDistintaBase d;
        QVERIFY(d.showData(lRid, QString(), QString()));
        d.righe().elimina(1);
        d.righe().elimina(2);
        QVERIFY(d.saveRecord());
        // C moves from position 3 to 1, so the save renumbers the lines that stay and does not
        // only delete the others.
        QCOMPARE(codiciSalvati(lRid), (QStringList{"C=1"}));

        // A second card is loaded from the database, so the new line is placed by the stored
        // positions and not by what the first card remembers.
        cDistintaBase e;
        QVERIFY(e.showData(lRid, QString(), QString()));
        aggiungi(e, riga(QStringLiteral("D"), prodotto(), m_iva22, 22, 1));
        QVERIFY(e.saveRecord());
        QCOMPARE(codiciSalvati(lRid), (QStringList{"C=1", "D=2"}));
        QCOMPARE(codiciCard(e), (QStringList{"C", "D"}));

        // This reader starts from the product code, with its "#", and not from the key of the
        // bill. It must give the same order as the card.
        const auto componenti = leggiComponentiDistinta(QStringLiteral("#POS"), kSrc);
        // The result can be missing, so it is checked before it is used in the loop.
        QVERIFY(componenti);
        QStringList letti;
        for (const cComponenteDistinta& c : *componenti)
            letti << c.sCodice;
        QCOMPARE(letti, (QStringList{"C", "D"}));
        QVERIFY(m_env->msg().calls().isEmpty());
    }

    // B deleted and D added in one save: A, C, D in that order.
    void posizioniEliminaEAggiungi()
    {
        const qint32 lRid = distinta(QStringLiteral("POS2"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        QVERIFY(lRid > 0);
        cDistintaBase d;
        QVERIFY(d.showData(lRid, QString(), QString()));
        d.righe().elimina(2);
        // Added while B is still in the list but marked as deleted. Its final position must be 3
        // and not 4, as B takes no number.
        aggiungi(d, riga(QStringLiteral("D"), prodotto(), m_iva22, 22, 1));
        QVERIFY(d.saveRecord());
        QCOMPARE(codiciSalvati(lRid), (QStringList{"A=1", "C=2", "D=3"}));
        QCOMPARE(codiciCard(d), (QStringList{"A", "C", "D"}));
    }

    void codici()
    {
        // Empty code: refused with the mandatory-field message.
        {
            cDistintaBase d;
            d.txtBarCode = QStringLiteral("1");
            d.txtDescrizione = QStringLiteral("X");
            aggiungi(d, riga(QStringLiteral("A"), prodotto(), m_iva22, 22, 1));
            // The line added above is valid, so the missing code is the only reason left for the
            // refusal.
            QVERIFY(!d.saveRecord());
            QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Attenzione:\n - Campo [Codice] Obbligatorio.\n")});
            QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Exclamation);
            QCOMPARE(conta(QStringLiteral("DistintaBase")), 0);
        }
        m_env->msg().clear();
        // Barcode and description blank.
        {
            cDistintaBase d;
            d.txtCodice = QStringLiteral("Z");
            // Spaces alone count as an empty field.
            d.txtBarCode = QStringLiteral("  ");
            QVERIFY(!d.saveRecord());
            // Both missing fields come in one message. This card has no lines either, yet the VAT
            // message does not appear: the header is checked first and stops the save.
            QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Attenzione:\n - Campo [Codice a barre] "
                                                                      "Obbligatorio.\n - Campo [Descrizione] "
                                                                      "Obbligatorio.\n")});
        }
        m_env->msg().clear();
        // A second bill with an existing bill's code.
        const qint32 lPrima = distinta(QStringLiteral("DUP"), {QStringLiteral("A")});
        QVERIFY(lPrima > 0);
        {
            cDistintaBase d;
            // The description differs from the "KIT" of the first bill, so the check on the
            // product can show whether the refused save touched it.
            testata(d, QStringLiteral("DUP"), QStringLiteral("ALTRA"));
            aggiungi(d, riga(QStringLiteral("B"), prodotto(), m_iva22, 22, 1));
            QVERIFY(!d.saveRecord());
            // The message shows the code as the user typed it, without the "#" it is stored with.
            QCOMPARE(m_env->msg().texts(),
                     QStringList{QStringLiteral("Impossibile salvare: il codice \"DUP\" è già usato da un altro record.")});
            QCOMPARE(d.lblRID, QStringLiteral("-1"));
            QCOMPARE(conta(QStringLiteral("DistintaBase")), 1);
            // The product is found by its code alone, so a save that reached that step would have
            // overwritten the first bill's product with "ALTRA".
            QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Prodotti WHERE CODICE = '#DUP'")).toString(),
                     QStringLiteral("KIT"));
        }
        // A bill stored with "#" alone loads with an empty code box.
        const qint32 lVuota = inserisci(QStringLiteral("INSERT INTO DistintaBase (CODICE, BARCODE, DESCRIZIONE) "
                                                       "VALUES ('#', '555', 'VECCHIA')"),
                                        {});
        // The row is inserted by hand because the card refuses an empty code, as the first block
        // shows.
        QVERIFY(lVuota > 0);
        cDistintaBase d;
        QVERIFY(d.showData(lVuota, QString(), QString()));
        QCOMPARE(d.txtCodice, QString());
        QCOMPARE(d.txtCodiceTag, QStringLiteral("#"));
        // The lock depends on the bill being stored, not on the box having a text.
        QVERIFY(d.bCodiceBloccato);
        // Its locked code does not stop a change from being saved.
        aggiungi(d, riga(QStringLiteral("A"), prodotto(), m_iva22, 22, 1));
        d.txtDescrizione = QStringLiteral("VECCHIA CAMBIATA");
        m_env->msg().clear();
        QVERIFY(d.saveRecord());
        QVERIFY(m_env->msg().calls().isEmpty());
        QCOMPARE(d.chiave(), lVuota);
        // No product "#" existed before, so the save creates it from the header alone.
        QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Prodotti WHERE CODICE = '#'")).toString(),
                 QStringLiteral("VECCHIA CAMBIATA"));
    }

    // A failure after the header insert, in a line or in the product
    // write, leaves nothing behind; the still-new card inserts again next
    // time.
    void atomicitaSalvataggio()
    {
        const qint32 p = prodotto();
        cDistintaBase d;
        testata(d, QStringLiteral("ATOM"));
        aggiungi(d, riga(QStringLiteral("A"), p, m_iva22, 22, 1));
        // A line naming a product that does not exist: refused by the
        // foreign key after the header and the first line were written.
        aggiungi(d, riga(QStringLiteral("FANTASMA"), 987654, m_iva22, 22, 1));
        // The bad line comes second on purpose: there must already be something written that has
        // to be undone.
        QVERIFY(!d.saveRecord());
        QCOMPARE(d.lblRID, QStringLiteral("-1"));
        QCOMPARE(conta(QStringLiteral("DistintaBase")), 0);
        QCOMPARE(conta(QStringLiteral("DistintaBaseDettagli")), 0);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = '#ATOM'")).toInt(), 0);
        // The card keeps both lines, so the user can correct the bill and does not have to type it
        // again.
        QCOMPARE(d.righe().count(), 2);
        // The line still has the mark of a new one. Had the failed save cleared it, the next save
        // would take the line as already stored.
        QCOMPARE(d.righe().riga(1).sGestione, QStringLiteral("1"));

        // The product write refused by the database (a trigger stands for
        // any failure there): header and lines are rolled back too.
        d.righe().formattaLista();
        aggiungi(d, riga(QStringLiteral("A"), p, m_iva22, 22, 1));
        const bool bSqlite = m_kind == TipoDb::Sqlite;
        // The two databases need different trigger syntax. The condition on the code limits the
        // refusal to this kit, so other product inserts still work.
        QVERIFY(ado().executeSQL(
            bSqlite ? QStringLiteral("CREATE TRIGGER tstRifiutaKit BEFORE INSERT ON Prodotti "
                                     "WHEN NEW.CODICE = '#ATOM' BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                    : QStringLiteral("CREATE TRIGGER tstRifiutaKit BEFORE INSERT ON Prodotti FOR EACH ROW "
                                     "IF NEW.CODICE = '#ATOM' THEN SIGNAL SQLSTATE '45000' "
                                     "SET MESSAGE_TEXT = 'rifiutato'; END IF"),
            kSrc));
        m_env->msg().clear();
        // The result is kept and checked only after the trigger is dropped. A failed QVERIFY
        // leaves the function at once and would leave the trigger in place for the following
        // cases.
        const bool bSalvata = d.saveRecord();
        QVERIFY(ado().executeSQL(QStringLiteral("DROP TRIGGER tstRifiutaKit"), kSrc));
        QVERIFY(!bSalvata);
        QVERIFY(!m_env->msg().calls().isEmpty()); // reported by the access object
        QCOMPARE(d.lblRID, QStringLiteral("-1"));
        QCOMPARE(conta(QStringLiteral("DistintaBase")), 0);
        QCOMPARE(conta(QStringLiteral("DistintaBaseDettagli")), 0);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = '#ATOM'")).toInt(), 0);

        // The card is still new: the next save inserts.
        m_env->msg().clear();
        // The same card is used, not a new one: after two rolled back saves it must still insert a
        // single bill, with one line and one product.
        QVERIFY(d.saveRecord());
        QVERIFY(d.chiave() > 0);
        QCOMPARE(conta(QStringLiteral("DistintaBase")), 1);
        QCOMPARE(conta(QStringLiteral("DistintaBaseDettagli")), 1);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = '#ATOM'")).toInt(), 1);
    }

    void eliminazione()
    {
        const qint32 lRid = distinta(QStringLiteral("DEL"), {QStringLiteral("A"), QStringLiteral("B")});
        QVERIFY(lRid > 0);
        cDistintaBase d;
        QVERIFY(d.showData(lRid, QString(), QString()));
        // Changed on the card but not saved. The question shows this text, and the pending change
        // must not bring up a second question later.
        d.txtDescrizione = QStringLiteral("CAMBIATA");
        d.bModificato = true;

        // No: nothing changes.
        m_env->msg().answer(MsgResult::No);
        QVERIFY(!d.deleteRecord());
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Eliminare la distinta [CAMBIATA]?")});
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Information);
        QCOMPARE(m_env->msg().calls().first().buttons, MsgButtons::YesNo);
        QCOMPARE(conta(QStringLiteral("DistintaBase")), 1);

        // A kit sold on a document line: refused by the database, all kept.
        const qint32 lKit = valore(QStringLiteral("SELECT RID FROM Prodotti WHERE CODICE = '#DEL'")).toInt();
        // Document types are not cleaned up between the cases, so the code takes the next value of
        // m_n to stay unique.
        const qint32 tipo =
            cDatiTest().tipoDocumento({.codice = QStringLiteral("T%1").arg(++m_n), .descrizione = QStringLiteral("F")});
        const qint32 mov = inserisci(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) "
                                                    "VALUES (1, 2031, ?, ?)"),
                                     {QDate(2031, 1, 2), tipo});
        // This line points to the kit's product, so the foreign key makes the database refuse to
        // delete it.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, CODPRODOTTO) "
                                                "VALUES (?, ?, '#DEL')"),
                                 {mov, lKit}, kSrc));
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(!d.deleteRecord());
        // The first message is the question, the second the refusal.
        QCOMPARE(m_env->msg().calls().size(), 2);
        QCOMPARE(m_env->msg().calls().at(1).icon, MsgIcon::Information);
        QVERIFY(m_env->msg().calls().at(1).text.startsWith(QStringLiteral("L'operazione non può essere completata")));
        QCOMPARE(conta(QStringLiteral("DistintaBase")), 1);
        // Bill and lines are still there although only the product could not be deleted: the three
        // deletions succeed or fail together.
        QCOMPARE(conta(QStringLiteral("DistintaBaseDettagli")), 2);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = '#DEL'")).toInt(), 1);
        QCOMPARE(d.lblRID, QString::number(lRid));

        // Without the document: everything goes, and nothing asks to save.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM DettagliMovimento"), kSrc));
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(d.deleteRecord());
        // Just the confirmation: after a successful delete the card is cleared without asking
        // about the change made above.
        QCOMPARE(m_env->msg().calls().size(), 1);
        QCOMPARE(conta(QStringLiteral("DistintaBase")), 0);
        QCOMPARE(conta(QStringLiteral("DistintaBaseDettagli")), 0);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = '#DEL'")).toInt(), 0);
        QCOMPARE(d.lblRID, QStringLiteral("-1"));
        // A cleared card is a new one again, so its code can be typed.
        QVERIFY(!d.bCodiceBloccato);
        QCOMPARE(d.righe().count(), 0);

        // A new card: only cleared.
        m_env->msg().clear();
        d.txtDescrizione = QStringLiteral("X");
        // The result is false because nothing was deleted, even though the card was cleared. No
        // question is asked, as there is no stored bill to lose.
        QVERIFY(!d.deleteRecord());
        QVERIFY(m_env->msg().calls().isEmpty());
        QCOMPARE(d.txtDescrizione, QString());
    }

    // Another workstation deleted the bill: the save says so and writes
    // nothing, the product record is not brought back.
    void salvataggioDiDistintaEliminata()
    {
        const qint32 lRid = distinta(QStringLiteral("GONE"), {QStringLiteral("A")});
        QVERIFY(lRid > 0);
        cDistintaBase d;
        QVERIFY(d.showData(lRid, QString(), QString()));
        // The rows go away behind the card's back, after it has loaded them, as when another user
        // deletes the bill.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM DistintaBaseDettagli"), kSrc));
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM DistintaBase"), kSrc));
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Prodotti WHERE CODICE = '#GONE'"), kSrc));
        aggiungi(d, riga(QStringLiteral("B"), prodotto(), m_iva22, 22, 1));
        QVERIFY(!d.saveRecord());
        // This is the only message, so the missing header is noticed before the lines are written
        // and no foreign key error appears.
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("La Distinta Base da salvare non esiste più.")});
        QCOMPARE(conta(QStringLiteral("DistintaBaseDettagli")), 0);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = '#GONE'")).toInt(), 0);
        // The card keeps its key and does not turn into a new one, so saving it again would not
        // quietly create the bill anew.
        QCOMPARE(d.lblRID, QString::number(lRid));
    }

    // Another workstation deleted the bill, and a product record with its
    // code was made since: the delete says so and removes nothing.
    void eliminazioneDiDistintaEliminata()
    {
        const qint32 lRid = distinta(QStringLiteral("VIA"), {QStringLiteral("A")});
        QVERIFY(lRid > 0);
        cDistintaBase d;
        QVERIFY(d.showData(lRid, QString(), QString()));
        // Only the lines and the header are removed. The product row that stays behind plays the
        // part of the one made since.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM DistintaBaseDettagli"), kSrc));
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM DistintaBase"), kSrc));
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(!d.deleteRecord());
        // The question comes first, so the notice is the last text.
        QCOMPARE(m_env->msg().texts().last(), QStringLiteral("La Distinta Base da eliminare non esiste più."));
        // A delete that went by the code alone would have removed this row, which no longer
        // belongs to the bill on the card.
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = '#VIA'")).toInt(), 1);
        QCOMPARE(d.lblRID, QString::number(lRid));
    }

    // Loading by key, stored code, barcode and extra code; hostile texts
    // stored and found as typed.
    void caricamentoETestiOstili()
    {
        // The quote would end an SQL string early, the backslash is an escape character in MariaDB
        // strings, and the currency sign lies outside ASCII. The texts survive only if they are
        // passed as parameters.
        const QString sCodice = QStringLiteral("O'¤\\");
        const QString sBarcode = QStringLiteral("B'¤\\1");
        const QString sExtra = QStringLiteral("E'¤\\2");
        const QString sDescrizione = QStringLiteral("D'¤\\ \"3\"");
        cDistintaBase d;
        d.txtCodice = sCodice;
        d.txtBarCode = sBarcode;
        d.txtExtraCod = sExtra;
        d.txtDescrizione = sDescrizione;
        aggiungi(d, riga(QStringLiteral("A"), prodotto(), m_iva22, 22, 1));
        QVERIFY(d.saveRecord());
        QVERIFY(m_env->msg().calls().isEmpty());
        const qint32 lRid = d.chiave();

        // A failed QCOMPARE returns from this lambda only, not from the test. That is why each
        // block asks currentTestFailed() after calling it.
        const auto verifica = [&](const cDistintaBase& e) {
            QCOMPARE(e.lblRID, QString::number(lRid));
            QCOMPARE(e.txtCodice, sCodice);
            QCOMPARE(e.txtBarCode, sBarcode);
            QCOMPARE(e.txtExtraCod, sExtra);
            QCOMPARE(e.txtDescrizione, sDescrizione);
            QCOMPARE(e.righe().count(), 1);
        };
        {
            cDistintaBase e;
            // With a key above zero the other two arguments can stay empty.
            QVERIFY(e.showData(lRid, QString(), QString()));
            verifica(e);
            if (QTest::currentTestFailed())
                return;
        }
        {
            cDistintaBase e;
            // The stored code is searched with its "#", while the card shows it without.
            QVERIFY(e.showData(0, QStringLiteral("#") + sCodice, QString()));
            verifica(e);
            if (QTest::currentTestFailed())
                return;
        }
        {
            cDistintaBase e;
            QVERIFY(e.showData(-1, QString(), sBarcode));
            verifica(e);
            if (QTest::currentTestFailed())
                return;
        }
        {
            cDistintaBase e;
            // The extra code goes in the same argument as the barcode above, so one search text is
            // tried against both columns.
            QVERIFY(e.showData(-1, QString(), sExtra));
            verifica(e);
            if (QTest::currentTestFailed())
                return;
        }
        {
            // Exact comparison: a prefix finds nothing, the card and its
            // flag are untouched by an empty search.
            cDistintaBase e;
            // Set so that the two searches below can be told apart: one must leave the flag alone,
            // the other must clear it.
            e.bModificato = true;
            QVERIFY(!e.showData(-1, QString(), QString()));
            QVERIFY(e.bModificato);
            QVERIFY(!e.showData(-1, QString(), QStringLiteral("B'")));
            // A real search that finds nothing still resets the card, unlike the one with no
            // search text at all.
            QVERIFY(!e.bModificato);
            QCOMPARE(e.lblRID, QStringLiteral("-1"));
        }
        // The product row receives the same texts, so they are checked there too, again with the
        // code passed as a parameter.
        QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Prodotti WHERE CODICE = ?"), QVariantList{QString(QStringLiteral("#") + sCodice)})
                     .toString(),
                 sDescrizione);
        QCOMPARE(valore(QStringLiteral("SELECT EXTRACODICE FROM Prodotti WHERE CODICE = ?"), QVariantList{QString(QStringLiteral("#") + sCodice)})
                     .toString(),
                 sExtra);
    }

    // newRecord asks about unsaved changes (Yes/No): No drops them, Yes
    // with a failing save keeps the card.
    void nuovoRecord()
    {
        cDistintaBase d;
        testata(d, QStringLiteral("NEW"), QStringLiteral("BOZZA"));
        d.bModificato = true;
        m_env->msg().answer(MsgResult::Yes); // the save fails: no lines, no VAT
        // Giving up here protects the user's work: with the save refused, clearing the card would
        // lose the draft.
        QVERIFY(!d.newRecord());
        QCOMPARE(m_env->msg().calls().first().text, QStringLiteral("Salvare le modifiche alla Distinta BOZZA?"));
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Question);
        QCOMPARE(m_env->msg().calls().first().buttons, MsgButtons::YesNo);
        QCOMPARE(d.txtDescrizione, QStringLiteral("BOZZA"));
        // The flag stays set, so the next attempt asks again, which the second half of the case
        // relies on.
        QVERIFY(d.bModificato);

        m_env->msg().clear();
        m_env->msg().answer(MsgResult::No);
        QVERIFY(d.newRecord());
        // Answering No leads straight to an empty card, with no message after the question.
        QCOMPARE(m_env->msg().calls().size(), 1);
        QCOMPARE(d.txtDescrizione, QString());
        QCOMPARE(d.txtCodice, QString());
        QCOMPARE(d.lblRID, QStringLiteral("-1"));
        // An untouched choice on a new card is "-1", while a card loaded from a bill without a
        // group shows an empty tag. Code that reads the tag must accept both.
        QCOMPARE(d.categoria.sTag, QStringLiteral("-1"));
        QVERIFY(!d.bModificato);
        QCOMPARE(conta(QStringLiteral("DistintaBase")), 0);
    }
};

// Supplies the program's main in place of QTEST_MAIN, which cannot serve here: the class has no
// default constructor and must be given a database kind.
QUARNELO_TEST_MAIN_PER_TIPO(TestDistintaBase)

#include "tst_distintaBase.moc"
