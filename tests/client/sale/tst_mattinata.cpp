// A morning at the counter, on both database kinds: sales made only with
// the keyboard and the scanner in the bill windows at the till's screen,
// with the simulated register on the link: returns, a line discount, a
// weighed product, a kit, a suspended sale completed, a sale of yesterday.
// What the documents, the lines, the stock, the journal and the receipts
// hold is checked against a plain oracle: whole cents, the unit price with
// VAT rounded to the cent (halves up), times the quantity (a weighed one
// rounded to the cent, halves up).

#include "bNegozioDati.h"
#include "cContoFinto.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/cRegCassa.h"
#include "client/startup/ui/bAvvioClient.h"
#include "client/startup/ui/frmRegCassa.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"
#include "client/startup/ui/frmRicerca.h"
#include "support/bProssimoModale.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cRegistratoreSimulato.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <map>
#include <memory>

using namespace client;
using namespace negozio;

namespace {

const QString kSrc = QStringLiteral("tst_mattinata");

// The oracle: a line of q pieces at a list price in cents less a discount
// in percent, VAT 22 %, in cents.
qint64 prezzoIvato(qint64 listino, int sconto)
{
    // listino x (100 - sconto) x 122 / 10000, halves up.
    const qint64 x = listino * (100 - sconto) * 122;
    return (x + 5000) / 10000;
}

qint64 riga(int q, qint64 listino, int sconto = 0)
{
    return q * prezzoIvato(listino, sconto);
}

// A weighed line: the quantity in thousandths of the unit, the line rounded
// to the cent, halves up.
qint64 rigaPesata(qint64 millesimi, qint64 listino, int sconto = 0)
{
    return (millesimi * prezzoIvato(listino, sconto) + 500) / 1000;
}

// Cents as the database's amount.
Currency centesimi(qint64 c)
{
    return Currency::fromString(QString::number(double(c) / 100.0, 'f', 2));
}

// The shop with an eraser beside the pen and the notebook, and the
// barcodes the scanner reads.
struct Negozio : NegozioBanco {
    qint32 p3 = 0;
    qint32 formaggio = 0;
    qint32 kit = 0;

    bool crea()
    {
        if (!NegozioBanco::crea(kSrc))
            return false;
        cDatiTest t(kSrc);
        cDatiTest::Prodotto p;
        p.codice = QStringLiteral("C300");
        p.descrizione = QStringLiteral("GOMMA");
        p.iva = iva;
        p.listino1 = 2.5;
        p3 = t.prodotto(p);
        t.strato(p3, mag, 1, 20);
        // Sold by the kilo, at 12,90 the kilo.
        p.codice = QStringLiteral("C400");
        p.descrizione = QStringLiteral("FORMAGGIO");
        p.listino1 = 12.9;
        formaggio = t.prodotto(p);
        t.strato(formaggio, mag, 8, 10);
        // The school kit: a pen and two erasers at their own list prices.
        cDatiTest::Distinta k;
        k.codice = QStringLiteral("#KIT");
        k.descrizione = QStringLiteral("KIT SCUOLA");
        k.setGiacenza = false;
        for (const auto& [prodotto, codice, q] : {std::tuple{p1, "A100", 1.0}, std::tuple{p3, "C300", 2.0}}) {
            cDatiTest::Componente c;
            c.prodotto = prodotto;
            c.codice = QString::fromLatin1(codice);
            c.quantita = q;
            c.iva = iva;
            c.valoreIva = 22;
            k.righe << c;
        }
        qint32 prodottoKit = 0;
        kit = t.distinta(k, &prodottoKit);
        if (!esegui(QStringLiteral("UPDATE Prodotti SET FK_IVA = ? WHERE RID = ?"), {iva, prodottoKit}))
            return false;
        for (const auto& [prodotto, codice] : {std::pair{p1, "8001"}, std::pair{p2, "8002"}, std::pair{p3, "8003"},
                                               std::pair{formaggio, "8004"}})
            if (!esegui(QStringLiteral("UPDATE Prodotti SET BARCODE = ? WHERE RID = ?"),
                        {QString::fromLatin1(codice), prodotto}))
                return false;
        errori = t.errori();
        return t.ok();
    }
};

} // namespace

class TestMattinata : public QObject
{
    Q_OBJECT
public:
    explicit TestMattinata(TipoDb k) : m_tipo(k) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    Negozio n;

    // Each key where the focus is, as the keyboard and the scanner type,
    // then Enter.
    static void digita(const QString& testo)
    {
        for (QChar c : testo)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    static void tasto(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    static frmMain* conto(int i) { return qobject_cast<frmMain*>(gConti[size_t(i)].data()); }

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    // Also after a failure, so that the other database kind starts from a
    // till with no bill open.
    void cleanup()
    {
        chiudiRegCassa();
        rilasciaAvvioClient();
        setMostraOpzioni({});
        client::gLaserChar.clear();
        gVenditeGiorniDiversi = 0;
        gAvvisaVenditeGiorniDiversi = false;
        gRegCassa.clear();
    }
    void cleanupTestCase()
    {
        ado().TerminateConnection();
        m_env.reset();
    }

    void mattinata()
    {
        resetGlobaliVendita();
        QVERIFY2(n.crea(), qPrintable(n.errori));
        setCreaConto([] { return new frmMain; });
        setMostraOpzioni({});
        client::gLaserChar = QStringLiteral("$");
        gVenditeGiorniDiversi = 1;
        gAvvisaVenditeGiorniDiversi = true;
        gPagatoAltriClienti = 0;
        gMonitor = gStampa = gSimulaStampa = 0;

        cRegistratoreSimulato reg;
        QVERIFY(collegaRegistratore(reg));
        gConti[3] = new cContoFinto;

        getConto(0, false);
        frmMain* b1 = conto(0);
        QVERIFY(b1);
        b1->resize(1024, 768);
        b1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(b1));
        QCOMPARE(QApplication::focusWidget(), b1->txtCodProdotto);

        // The oracle's sales, in cents, in the order they are made.
        QList<qint64> vendite;

        // 1. Rossi typed into bill 1 before the day's first sale, the pen
        // scanned at once: the scan waits for the question ("CONTO1" is the
        // counter-sale customer's), No keeps bill 1's customer and the pen
        // lands in its product field.
        const QString sRossi =
            QString::number(intero(QStringLiteral("SELECT NUMERO FROM Anagrafiche WHERE RID = ?"), {n.rossi}));
        b1->txtCodCliente->setFocus();
        b1->txtCodCliente->selectAll();
        QTest::keyClicks(b1->txtCodCliente, sRossi);
        accodaScanner(b1->txtCodCliente, QStringLiteral("$8001\r"));
        m_env->msg().keysReachBox = true;
        m_env->msg().answer(MsgResult::No);
        tasto(Qt::Key_Return);
        QCoreApplication::processEvents();
        m_env->msg().keysReachBox = false;
        QVERIFY(!conto(1));
        QCOMPARE(b1->vendita().testata().lIDCliente, n.banco);
        QCOMPARE(b1->vendita().modelloRighe()->rowCount(), 1);
        tasto(Qt::Key_F5);
        vendite << riga(1, 1000);

        // 2. The next sale joins the day's document: two pens (the second
        // scan raises the line), three erasers typed as a quantity.
        tasto(Qt::Key_F2);
        QVERIFY(b1->txtData->isReadOnly());
        digita(QStringLiteral("$8001"));
        digita(QStringLiteral("$8001"));
        digita(QStringLiteral("$8003"));
        digita(QStringLiteral("3"));
        QCOMPARE(b1->vendita().modelloRighe()->rowCount(), 2);
        tasto(Qt::Key_F5);
        vendite << riga(2, 1000) + riga(3, 250);

        // 3. A notebook and an eraser taken back: the return switch on the
        // row scanned.
        tasto(Qt::Key_F2);
        digita(QStringLiteral("$8002"));
        digita(QStringLiteral("$8003"));
        tasto(Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(b1->vendita().modelloRighe()->rowCount(), 2);
        tasto(Qt::Key_F5);
        vendite << riga(1, 1000) + riga(-1, 250);

        // 4. Rossi on a new bill (F8): four notebooks, not paid.
        tasto(Qt::Key_F2);
        tasto(Qt::Key_F8);
        frmMain* b2 = conto(1);
        QVERIFY(b2);
        QVERIFY(QTest::qWaitForWindowActive(b2));
        digita(sRossi);
        QCOMPARE(b2->vendita().testata().lIDCliente, n.rossi);
        digita(QStringLiteral("$8002"));
        digita(QStringLiteral("4"));
        tasto(Qt::Key_F5);
        QVERIFY(!conto(1));
        const qint64 rossi = riga(4, 1000);

        // 5. Yesterday's forgotten sale on a new bill, its date typed and
        // confirmed.
        b1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(b1));
        tasto(Qt::Key_F8);
        frmMain* b3 = conto(1);
        QVERIFY(b3);
        QVERIFY(QTest::qWaitForWindowActive(b3));
        digita(QString::number(intero(QStringLiteral("SELECT NUMERO FROM Anagrafiche WHERE RID = ?"), {n.banco})));
        const QDate ieri = QDate::currentDate().addDays(-1);
        b3->txtData->setFocus();
        b3->txtData->selectAll();
        QTest::keyClicks(b3->txtData, ieri.toString(QStringLiteral("dd/MM/yyyy")));
        b3->txtCodProdotto->setFocus();
        m_env->msg().answer(MsgResult::Yes);
        digita(QStringLiteral("$8003"));
        digita(QStringLiteral("2"));
        tasto(Qt::Key_F5);
        const qint64 ieriTotale = riga(2, 250);

        // 6. Back on bill 1: a last pen of the day's document.
        b1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(b1));
        tasto(Qt::Key_F2);
        digita(QStringLiteral("$8001"));
        tasto(Qt::Key_F5);
        vendite << riga(1, 1000);

        // 7. Cheese weighed at 0,36 kg, the quantity typed with the comma,
        // and a pen at 10 % off, the discount typed after the SC button.
        tasto(Qt::Key_F2);
        digita(QStringLiteral("$8004"));
        QCOMPARE(QApplication::focusWidget(), b1->txtQta);
        digita(QStringLiteral("0,36"));
        digita(QStringLiteral("$8001"));
        QTest::mouseClick(b1->cmdConto[11], Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), b1->txtSconto1);
        digita(QStringLiteral("10"));
        QCOMPARE(b1->vendita().modelloRighe()->rowCount(), 2);
        tasto(Qt::Key_F5);
        vendite << rigaPesata(360, 1290) + riga(1, 1000, 10);

        // 8. Rossi is back for an eraser: F11 lists his sale, left without
        // a print; Enter loads it into a free bill, the eraser is scanned
        // onto it and F5 completes it.
        int liste = 0;
        QStringList sospese;
        sulProssimoModale(
            [&sospese](QWidget* w) {
                auto* r = qobject_cast<frmRicerca*>(w);
                QVERIFY2(r, w->metaObject()->className());
                for (int i = 0; i < r->righe(); ++i)
                    sospese << r->testoCella(i, 3);
                // The cashier's arrow from the search box onto the only
                // line, then Enter.
                QTRY_VERIFY_WITH_TIMEOUT(r->txtRicerca->hasFocus(), 3000);
                QTest::keyClick(r->txtRicerca, Qt::Key_Down);
                QVERIFY(r->flxRicerca->hasFocus());
                QCOMPARE(r->flxRicerca->currentIndex().row(), 0);
                QTest::keyClick(r->flxRicerca, Qt::Key_Return);
            },
            &liste);
        tasto(Qt::Key_F11);
        QTRY_COMPARE_WITH_TIMEOUT(liste, 1, 5000);
        QCOMPARE(sospese, QStringList{QStringLiteral("Rossi")});
        frmMain* b4 = conto(1);
        QVERIFY(b4);
        QVERIFY(QTest::qWaitForWindowActive(b4));
        QCOMPARE(b4->vendita().testata().lIDCliente, n.rossi);
        QCOMPARE(b4->vendita().modelloRighe()->rowCount(), 1);
        digita(QStringLiteral("$8003"));
        QCOMPARE(b4->vendita().modelloRighe()->rowCount(), 2);
        tasto(Qt::Key_F5);
        QVERIFY(!conto(1));
        const qint64 rossiCompletata = rossi + riga(1, 250);

        // 9. The school kit typed by its code on bill 1: priced as its
        // components, whose stock it takes.
        b1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(b1));
        tasto(Qt::Key_F2);
        digita(QStringLiteral("#KIT"));
        tasto(Qt::Key_F5);
        vendite << riga(1, 1000) + riga(2, 250);

        // The day's document: the four sales as its sub-numbers.
        const qint32 giorno = intero(QStringLiteral("SELECT RID FROM Movimenti WHERE FK_CONTROPARTITA = ? AND DATA >= ?"),
                                     {n.banco, QDate::currentDate()});
        QVERIFY(giorno > 0);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 3);
        qint64 giornata = 0;
        for (int s = 1; s <= vendite.size(); ++s) {
            QCOMPARE(denaro(QStringLiteral("SELECT SUM(TOTALERIGA) FROM DettagliMovimento WHERE FK_MOVIMENTO = ? "
                                           "AND EXTRAPROG = ?"),
                            {giorno, s}),
                     centesimi(vendite.at(s - 1)));
            giornata += vendite.at(s - 1);
        }
        QCOMPARE(denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti WHERE RID = ?"), {giorno}), centesimi(giornata));
        const qint32 pn = intero(QStringLiteral("SELECT FK_PRIMANOTA FROM Movimenti WHERE RID = ?"), {giorno});
        const qint32 inc = intero(QStringLiteral("SELECT FK_PNPAGAMENTO FROM Movimenti WHERE RID = ?"), {giorno});
        QCOMPARE(dareAvere(pn).first, centesimi(giornata));
        QCOMPARE(dareAvere(inc).first, centesimi(giornata));

        // Rossi: a document of his own, one sale of notebooks and eraser,
        // not collected, due in 30 days.
        const qint32 docRossi = intero(QStringLiteral("SELECT RID FROM Movimenti WHERE FK_CONTROPARTITA = ?"), {n.rossi});
        QCOMPARE(denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti WHERE RID = ?"), {docRossi}),
                 centesimi(rossiCompletata));
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(DISTINCT EXTRAPROG) FROM DettagliMovimento WHERE FK_MOVIMENTO = ?"),
                        {docRossi}),
                 1);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE RID = ? AND FK_PNPAGAMENTO IS NULL"),
                        {docRossi}),
                 1);
        QCOMPARE(denaro(QStringLiteral("SELECT SUM(IMPORTO) FROM Scadenze")), centesimi(rossiCompletata));
        QCOMPARE(dareAvere(intero(QStringLiteral("SELECT FK_PRIMANOTA FROM Movimenti WHERE RID = ?"), {docRossi})).first,
                 centesimi(rossiCompletata));

        // Yesterday's sale: a document dated yesterday.
        const qint32 docIeri = intero(QStringLiteral("SELECT RID FROM Movimenti WHERE FK_CONTROPARTITA = ? AND DATA < ?"),
                                      {n.banco, QDate::currentDate()});
        QVERIFY(docIeri > 0 && docIeri != giorno);
        QCOMPARE(variantToDate(valore(QStringLiteral("SELECT DATA FROM Movimenti WHERE RID = ?"), {docIeri})), ieri);
        QCOMPARE(denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti WHERE RID = ?"), {docIeri}),
                 centesimi(ieriTotale));

        // The weighed line keeps its three decimals of quantity.
        QCOMPARE(valore(QStringLiteral("SELECT QUANTITA FROM DettagliMovimento WHERE FK_PRODOTTO = ?"), {n.formaggio})
                     .toDouble(),
                 0.36);

        // Stock: 100 pens less 1 + 2 + 1 + 1 and the kit's; 100 notebooks
        // less 1 and 4; 20 erasers less 3, plus 1 back, less 2, 1 and the
        // kit's 2; 10 kg of cheese less 0,36.
        QCOMPARE(giacenza(n.p1), 94.0);
        QCOMPARE(strati(n.p1), 94.0);
        QCOMPARE(giacenza(n.p2), 95.0);
        QCOMPARE(giacenza(n.p3), 13.0);
        QCOMPARE(strati(n.p3), 13.0);
        QCOMPARE(giacenza(n.formaggio), 9.64);
        QCOMPARE(strati(n.formaggio), 9.64);

        // One receipt per sale, each the register's own total.
        // Rossi's completed sale rings up only the eraser added: his
        // notebooks are on his first receipt already.
        QTRY_COMPARE_WITH_TIMEOUT(reg.scontrini().size(), vendite.size() + 3, 5000);
        QList<qint64> attesi = vendite;
        attesi.insert(3, rossi);
        attesi.insert(4, ieriTotale);
        attesi.insert(7, rossiCompletata - rossi);
        for (int i = 0; i < attesi.size(); ++i)
            QCOMPARE(reg.scontrini().at(i).cTotaleRegistratore, centesimi(attesi.at(i)));
        QCOMPARE(m_env->msg().texts(),
                 (QStringList{QString::fromUtf8("Non è possibile utilizzare il CONTO1 per clienti diversi da quello "
                                                "predefinito.\rAprire un nuovo conto?"),
                              QString::fromUtf8("Attenzione, la Data della Vendita corrente è diversa dalla Data "
                                                "attuale.\rSi desidera continuare?")}));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<TestMattinata>(argc, argv);
}
#include "tst_mattinata.moc"
