// From a code to a sale line, without the window: the product lookup on
// SQLite and on MariaDB (exact and partial matching, disabled products,
// the stock of the till's warehouse summed over its layers, the order of
// the rows), and on the sale model the search for a line holding a
// product and the values a line takes from the entry row.

#include "client/sale/bCalcoliVendita.h"
#include "client/sale/bProdottoVendita.h"
#include "client/sale/cVendita.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QtTest>

using namespace client;

namespace {

Decimale d(const QString& s)
{
    bool ok = false;
    const Decimale r = Decimale::fromVariant(s, &ok);
    Q_ASSERT(ok);
    return r;
}

Currency c(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

} // namespace

class tst_ricercaProdotto : public QObject
{
    Q_OBJECT
public:
    explicit tst_ricercaProdotto(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    QHash<QString, qint32> m_p;
    qint32 m_magazzino = 0;
    qint32 m_altro = 0;

    // The codes of the rows found, in their order, joined by blanks.
    QString trova(qint32 lRid, const QString& sCodice, bool bParziale, qint32 lMagazzino = 0,
                  QList<cProdottoTrovato>* righe = nullptr)
    {
        const cIstruzioneProdotto q = istruzioneRicercaProdotto(lRid, sCodice, bParziale, lMagazzino);
        RecordsetPtr rs = ado().getNewRecordset(q.sql, q.parametri, QStringLiteral("tst.getProdotto"));
        if (!rs)
            return QStringLiteral("(errore)");
        QStringList codici;
        for (; !rs->isEOF(); rs->MoveNext()) {
            const cProdottoTrovato p = leggiProdottoTrovato(*rs);
            codici << p.sCodice;
            if (righe)
                righe->append(p);
        }
        chiudiRecordset(rs);
        ado().disconnect();
        return codici.join(u' ');
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        cDatiTest t;
        const qint32 iva = t.iva(22, QStringLiteral("T22"));
        m_magazzino = t.magazzino();
        m_altro = t.magazzino();
        QVERIFY(esegui(QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (400, 'ZZ', 'Ultima')")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (401, 'AA', 'Prima')")));
        for (const char* codice : {"A120", "312", "X12", "B7", "SPENTO", "DUE", "NESSUNO", "100%", "1000"}) {
            cDatiTest::Prodotto p;
            p.codice = QString::fromLatin1(codice);
            p.descrizione = QStringLiteral("Prodotto ") + p.codice;
            p.iva = iva;
            m_p.insert(p.codice, t.prodotto(p));
        }
        QVERIFY2(t.ok(), qPrintable(t.errori()));
        // B7 is known by the barcode 12 and by an extra code; X12 is of the
        // first brand code, A120 of the last; 312 has none.
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET BARCODE = '12', EXTRACODICE = 'EXB7' WHERE RID = ?"),
                       {m_p.value(QStringLiteral("B7"))}));
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET FK_MARCA = 401 WHERE RID = ?"), {m_p.value(QStringLiteral("X12"))}));
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET FK_MARCA = 400 WHERE RID = ?"), {m_p.value(QStringLiteral("A120"))}));
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET DISABILITATO = 1, BARCODE = '999' WHERE RID = ?"),
                       {m_p.value(QStringLiteral("SPENTO"))}));
        // Two layers in the till's warehouse at two costs, one elsewhere.
        QVERIFY(t.strato(m_p.value(QStringLiteral("DUE")), m_magazzino, 4.5, 2) > 0);
        QVERIFY(t.strato(m_p.value(QStringLiteral("DUE")), m_magazzino, 5.25, 1.5) > 0);
        QVERIFY(t.strato(m_p.value(QStringLiteral("DUE")), m_altro, 5, 10) > 0);
        QVERIFY(t.strato(m_p.value(QStringLiteral("NESSUNO")), m_altro, 5, 3) > 0);
        QVERIFY2(t.ok(), qPrintable(t.errori()));
    }

    void cleanupTestCase()
    {
        m_env.reset();
    }

    // Exact and partial matching, the key, the code winning over nothing
    // else, disabled products, wildcards typed as plain characters; rows by
    // brand code (none first), code and key.
    void ricerca_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<bool>("parziale");
        QTest::addColumn<QString>("trovati");
        QTest::newRow("barcode, esatto") << "12" << false << "B7";
        QTest::newRow("barcode e contenuto, parziale") << "12" << true << "312 B7 X12 A120";
        QTest::newRow("codice esatto") << "X12" << false << "X12";
        QTest::newRow("codice extra esatto") << "EXB7" << false << "B7";
        QTest::newRow("codice extra contenuto") << "xb" << true << "B7";
        QTest::newRow("esatto non contiene") << "A12" << false << "";
        QTest::newRow("disabilitato per codice") << "SPENTO" << false << "";
        QTest::newRow("disabilitato per barcode") << "999" << true << "";
        QTest::newRow("percento letterale") << "0%" << true << "100%";
        QTest::newRow("trattino basso letterale") << "1_0" << true << "";
        QTest::newRow("apice") << "O'B" << false << "";
    }

    void ricerca()
    {
        QFETCH(QString, codice);
        QFETCH(bool, parziale);
        QFETCH(QString, trovati);
        QCOMPARE(trova(0, codice, parziale), trovati);
    }

    void perChiave()
    {
        QCOMPARE(trova(m_p.value(QStringLiteral("X12")), QString(), false), QStringLiteral("X12"));
        QCOMPARE(trova(m_p.value(QStringLiteral("SPENTO")), QString(), false), QString());
        // Neither key nor code: every enabled product.
        const QStringList tutti = trova(0, QString(), false).split(u' ');
        for (auto i = m_p.cbegin(); i != m_p.cend(); ++i)
            QCOMPARE(tutti.contains(i.key()), i.key() != QStringLiteral("SPENTO"));
    }

    // The per-warehouse stock: one row per product with its layers there
    // summed; no layer there reads Null (0); the total stock otherwise.
    void giacenzaMagazzino_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<bool>("perMagazzino");
        QTest::addColumn<QString>("giacenza");
        QTest::newRow("due strati sommati") << "DUE" << true << "3.5";
        QTest::newRow("nessuno strato nel magazzino") << "NESSUNO" << true << "0";
        QTest::newRow("giacenza totale") << "DUE" << false << "13.5";
    }

    void giacenzaMagazzino()
    {
        QFETCH(QString, codice);
        QFETCH(bool, perMagazzino);
        QFETCH(QString, giacenza);
        QList<cProdottoTrovato> righe;
        QCOMPARE(trova(0, codice, false, perMagazzino ? m_magazzino : 0, &righe), codice);
        QCOMPARE(righe.size(), 1);
        QCOMPARE(righe.at(0).dGiacenza, d(giacenza));
        QCOMPARE(sottoScorta(righe.at(0), 1), righe.at(0).dGiacenza.segno() <= 0);
    }

    // The columns of the row: VAT, brand, replacement product.
    void colonne()
    {
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET FK_SOSTITUITO = ?, SCONTO = 33.33, BLOCCAPREZZO = 1 WHERE RID = ?"),
                       {m_p.value(QStringLiteral("312")), m_p.value(QStringLiteral("A120"))}));
        QList<cProdottoTrovato> righe;
        QCOMPARE(trova(0, QStringLiteral("A120"), false, 0, &righe), QStringLiteral("A120"));
        const cProdottoTrovato& p = righe.at(0);
        QCOMPARE(p.sDescrizione, QStringLiteral("Prodotto A120"));
        QCOMPARE(p.sCodMarca, QStringLiteral("ZZ"));
        QCOMPARE(p.sMarca, QStringLiteral("Ultima"));
        QCOMPARE(p.sCodIva, QStringLiteral("T22"));
        QCOMPARE(p.dValoreIva, d(QStringLiteral("22")));
        QCOMPARE(p.lSostituito, m_p.value(QStringLiteral("312")));
        QCOMPARE(p.sCodSostituito, QStringLiteral("312"));
        QCOMPARE(p.sDescSostituito, QStringLiteral("Prodotto 312"));
        QCOMPARE(p.dSconto, d(QStringLiteral("33.33")));
        QVERIFY(p.bBloccaPrezzo);
        QVERIFY(p.bSetGiacenza);
        QVERIFY(!p.bElencoSpeciale);
    }
};

// The sale model: the line holding a product, and a line written from the
// entry row.
class tst_righeProdotto : public QObject
{
    Q_OBJECT

    static cRigaVendita riga(qint32 prodotto, const QString& codice, StatoRiga stato = StatoRiga::Nuova,
                             qint32 kit = 0)
    {
        cRigaVendita r;
        r.lIDProdotto = prodotto;
        r.sCodice = codice;
        r.stato = stato;
        r.idDistinta = kit;
        r.dQuantita = Decimale::fromInt(1);
        return r;
    }

    static cRigaEditor editor()
    {
        cRigaEditor e;
        e.lIDProdotto = 7;
        e.sCodProdotto = QStringLiteral("P7");
        e.sDescrizione = QStringLiteral("Prodotto 7");
        e.lIDIva = 3;
        e.sCodIva = QStringLiteral("22");
        e.dValoreIva = d(QStringLiteral("22"));
        e.dQuantita = Decimale::fromInt(3);
        e.cPrezzoListino = c("10");
        e.dSconto1 = d(QStringLiteral("33.33"));
        const cImportiVendita i = calcolaPrezzoNetto(e.cPrezzoListino, e.dSconto1, e.dSconto2, e.dSconto3,
                                                     e.dValoreIva, e.dQuantita);
        e.cPrezzoNetto = i.prezzoNetto;
        return e;
    }

private Q_SLOTS:
    void init()
    {
        client::gDecimaliDopo = 2;
    }

    // The first live line of the product: deleted lines and codes
    // beginning with "/" are skipped; an ordinary entry finds ordinary
    // lines only, a component entry only the components of its kit.
    void cercaRiga_data()
    {
        QTest::addColumn<qint32>("kit");
        QTest::addColumn<int>("trovata");
        QTest::newRow("riga ordinaria") << 0 << 4;
        QTest::newRow("componente del kit 1") << 1 << 2;
        QTest::newRow("componente di un altro kit") << 9 << -1;
    }

    void cercaRiga()
    {
        QFETCH(qint32, kit);
        QFETCH(int, trovata);
        cVendita v;
        v.aggiungiRiga(riga(50, QStringLiteral("#KIT")));                     // 0: the kit, id 1
        v.aggiungiRiga(riga(7, QStringLiteral("P7"), StatoRiga::Cancellata)); // 1: deleted
        v.aggiungiRiga(riga(7, QStringLiteral("P7"), StatoRiga::Nuova, 1));   // 2: component of kit 1
        v.aggiungiRiga(riga(7, QStringLiteral("/P7")));                       // 3: never merged
        v.aggiungiRiga(riga(7, QStringLiteral("P7"), StatoRiga::Invariata));  // 4
        v.aggiungiRiga(riga(7, QStringLiteral("P7")));                        // 5: a later one
        QCOMPARE(cercaRigaProdotto(v, 7, kit), trovata);
        QCOMPARE(cercaRigaProdotto(v, 8, kit), -1);
    }

    // The amounts of the line by the sale's line rule: 3 x list 10,00 less
    // 33,33 % at 22 % is 24,39 (the gross chain times the quantity would
    // give 24,40); the list price at full precision.
    void importiRiga()
    {
        cRigaEditor e = editor();
        cRigaVendita r;
        scriviRigaDaEditor(r, e, false, 4, QStringLiteral("Anna"));
        QCOMPARE(r.cPrezzoNetto, c("6.667"));
        QCOMPARE(r.cImporto, c("24.39"));
        QCOMPARE(r.cScNetto, c("3.333"));
        QCOMPARE(r.cIvaProd, c("1.463"));
        QCOMPARE(r.cTotIvaProd, c("4.40"));
        QCOMPARE(r.cTotPrezzoNetto, c("19.99"));
        QCOMPARE(r.stato, StatoRiga::Nuova);
        QCOMPARE(r.lIDVenditore, 4);

        cVendita v;
        const qint32 id = v.aggiungiRiga(r);
        QCOMPARE(v.testo(0, colImporto), QStringLiteral("24,39"));
        QCOMPARE(v.testo(0, colSconto), QStringLiteral("33,33+0+0"));
        QCOMPARE(v.testo(0, colOldQuantita), QStringLiteral("0"));

        // A list price of 10,005 stays 10,005 on the line; two decimals only
        // on screen.
        e.cPrezzoListino = c("10.005");
        e.dSconto1 = Decimale();
        e.cPrezzoNetto = e.cPrezzoListino;
        QVERIFY(v.modificaRiga(id, [&](cRigaVendita& x) { scriviRigaDaEditor(x, e, false, 4, QStringLiteral("Anna")); }));
        QCOMPARE(v.riga(id)->cPrezzoListino, c("10.005"));
        QCOMPARE(v.testo(0, colListino), QStringLiteral("10,01"));
        QCOMPARE(v.testo(0, colPrezzoNettoEsteso), QStringLiteral("10,0050"));
    }

    // A saved line rewritten: state 2, its loaded quantity and its first
    // operator kept; a kit line keeps its prices.
    void rigaRiscritta()
    {
        cRigaVendita r = riga(7, QStringLiteral("P7"), StatoRiga::Invariata);
        r.lRid = 88;
        r.dQuantitaCaricata = Decimale::fromInt(5);
        r.lIDVenditore = 2;
        r.sDescVenditore = QStringLiteral("Primo");
        cRigaEditor e = editor();
        e.taglio = c("4.1234");
        scriviRigaDaEditor(r, e, false, 9, QStringLiteral("Secondo"));
        QCOMPARE(r.stato, StatoRiga::Modificata);
        QCOMPARE(r.dQuantitaCaricata, Decimale::fromInt(5));
        QCOMPARE(r.dQuantita, Decimale::fromInt(3));
        QCOMPARE(r.lIDVenditore, 2);
        QCOMPARE(r.sDescVenditore, QStringLiteral("Primo"));
        QCOMPARE(r.taglio, std::optional<Currency>(c("4.1234")));

        cRigaVendita kit = riga(50, QStringLiteral("#KIT"));
        kit.cPrezzoListino = c("99");
        kit.cImporto = c("120");
        scriviRigaDaEditor(kit, e, true, 9, QStringLiteral("Secondo"));
        QCOMPARE(kit.cPrezzoListino, c("99"));
        QCOMPARE(kit.cImporto, c("120"));
    }

    // Discounts as the grid writes them; the gross list price to the cent
    // whatever the decimals of prices; a return line red from column 2 to
    // 29.
    void testiEColori()
    {
        cRigaVendita r = riga(7, QStringLiteral("P7"));
        r.dSconto1 = d(QStringLiteral("10"));
        r.dSconto2 = d(QStringLiteral("5"));
        r.dSconto3 = d(QStringLiteral("2.5"));
        cVendita v;
        v.aggiungiRiga(r);
        QCOMPARE(v.testo(0, colSconto), QStringLiteral("10+5+2,5"));

        client::gDecimaliDopo = 3;
        QCOMPARE(prezzoListinoLordo(c("10"), d(QStringLiteral("22"))), c("12.20"));
        QCOMPARE(prezzoListinoLordo(c("10.005"), d(QStringLiteral("22"))), c("12.21"));
        QCOMPARE(prezzoListinoLordo(c("10"), Decimale()), c("10"));

        r.dQuantita = Decimale::fromInt(-1);
        for (int col = 0; col < NumColonneGriglia; ++col)
            QCOMPARE(cellaReso(r, col), col >= colMarca && col <= colTotIvaProd);
        r.dQuantita = Decimale::fromInt(1);
        for (int col = 0; col < NumColonneGriglia; ++col)
            QVERIFY(!cellaReso(r, col));
    }

    // A line inserted at line 3 of five moves lines 3 to 5 down.
    void inserimento()
    {
        cVendita v;
        for (int i = 1; i <= 5; ++i)
            v.aggiungiRiga(riga(i, QStringLiteral("P%1").arg(i)));
        const qint32 id = v.inserisciRiga(2, riga(9, QStringLiteral("NUOVO")));
        QCOMPARE(id, 6);
        QStringList codici;
        for (int i = 0; i < v.modelloRighe()->rowCount(); ++i)
            codici << v.testo(i, colCodice);
        QCOMPARE(codici.join(u' '), QStringLiteral("P1 P2 NUOVO P3 P4 P5"));
        // Beyond the end: appended.
        v.inserisciRiga(99, riga(10, QStringLiteral("FINE")));
        QCOMPARE(v.testo(6, colCodice), QStringLiteral("FINE"));
    }

    // A line loaded into the entry row, which then edits it.
    void rigaInEditor()
    {
        cVendita v;
        cRigaVendita r = riga(7, QStringLiteral("P7"));
        r.dQuantita = Decimale::fromInt(-2);
        r.cPrezzoListino = c("10.005");
        r.dValoreIva = d(QStringLiteral("22"));
        r.dSconto1 = d(QStringLiteral("5"));
        const qint32 id = v.aggiungiRiga(r);
        v.rigaEditor().lIDProdotto = 7;
        v.rigaEditor().cPrezzoAcquisto = c("3");
        v.rigaEditor().bScontoForfettario = true;
        QVERIFY(v.caricaRigaInEditor(id));
        const cRigaEditor& e = v.rigaEditor();
        QCOMPARE(e.idRigaInModifica, id);
        QCOMPARE(e.dQuantita, Decimale::fromInt(-2));
        QVERIFY(e.bReso);
        QCOMPARE(e.cPrezzoListino, c("10.005"));
        QCOMPARE(e.cPrezzoListinoLordo, c("12.21"));
        QCOMPARE(e.dSconto1, d(QStringLiteral("5")));
        // The same product: its cost and its flat discount stay; not for
        // another product.
        QCOMPARE(e.cPrezzoAcquisto, c("3"));
        QVERIFY(e.bScontoForfettario);
        const qint32 altra = v.aggiungiRiga(riga(8, QStringLiteral("P8")));
        QVERIFY(v.caricaRigaInEditor(altra));
        QCOMPARE(v.rigaEditor().cPrezzoAcquisto, Currency());
        QVERIFY(!v.rigaEditor().bScontoForfettario);
        QCOMPARE(v.rigaEditor().idRigaInModifica, altra);
        QVERIFY(!v.caricaRigaInEditor(99));
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(tst_ricercaProdotto, tst_righeProdotto)

#include "tst_prodottoVendita.moc"
