// The bill window offscreen at the till's screen on both database kinds,
// typed into as the cashier types, the stored sale read back: a date typed
// into the header is the date of the document, of both journal entries, of
// the due dates and of the products' last sale; an emptied date is refused;
// bill 1 joining the day's document locks what the whole document shares;
// a sale of another day never joins the day's document.

#include "bNegozioDati.h"
#include "cContoFinto.h"
#include "client/sale/bNumeriVendita.h"
#include "client/sale/bSalvaVendita.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/ui/bAvvioClient.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace client;
using namespace negozio;

namespace {

const QString kSrc = QStringLiteral("tst_frmMainDigitato");

QString giorno(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate dataDi(const QString& sql, const QVariantList& p = {})
{
    return variantToDate(valore(sql, p));
}

// The message of a sale dated another day, answered as the cashier does.
QString domandaData()
{
    return QString::fromUtf8("Attenzione, la Data della Vendita corrente è diversa dalla Data attuale.\r"
                             "Si desidera continuare?");
}

} // namespace

class TestDigitato : public QObject
{
    Q_OBJECT
public:
    explicit TestDigitato(TipoDb k) : m_tipo(k) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    NegozioBanco n;

    // A bill opened as the start-up opens it, at the till's screen, active.
    frmMain* apri(qint16 conto)
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[size_t(conto)] = f;
        f->startMe(conto);
        f->resize(1024, 768);
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f))
            qWarning("il conto %d non si e' attivato", int(conto));
        return f;
    }

    // The text typed over what a field holds, then Enter.
    static void digita(QLineEdit* t, const QString& testo)
    {
        t->setFocus();
        t->selectAll();
        QTest::keyClicks(t, testo);
        QTest::keyClick(t, Qt::Key_Return);
    }

    int numeroCliente(qint32 cliente) const
    {
        return intero(QStringLiteral("SELECT NUMERO FROM Anagrafiche WHERE RID = ?"), {cliente});
    }

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase()
    {
        ado().TerminateConnection();
        m_env.reset();
    }
    void init()
    {
        resetGlobaliVendita();
        QVERIFY2(n.crea(kSrc), qPrintable(n.errori));
        setCreaConto([] { return new frmMain; });
        setMostraOpzioni({});
        gVenditeGiorniDiversi = 1;
        gBloccaVenditeGiorniDiversi = false;
        gAvvisaVenditeGiorniDiversi = true;
        gPagatoAltriClienti = 0;
        client::gLaserChar = QStringLiteral("$");
        // A bill that stays open: closing the last one ends the program.
        gConti[3] = new cContoFinto;
        m_env->msg().clear();
    }
    void cleanup()
    {
        rilasciaAvvioClient();
        setMostraOpzioni({});
        gVenditeGiorniDiversi = 0;
        gAvvisaVenditeGiorniDiversi = false;
        client::gLaserChar.clear();
    }

    // Yesterday typed into the date and confirmed at the question: the
    // document, its number's year, the sale's entry and its collection,
    // the due dates of a named customer and the product's last sale all
    // carry it, and the saved sale shows it. Bill 1 before the day's first
    // sale, bill 2 for the counter-sale customer and for a named one.
    void dataDigitata_data()
    {
        QTest::addColumn<int>("conto");
        QTest::addColumn<bool>("nominativo");
        QTest::newRow("conto 1, prima vendita del giorno") << 0 << false;
        QTest::newRow("conto 2, cliente banco") << 1 << false;
        QTest::newRow("conto 2, cliente nominativo") << 1 << true;
    }

    void dataDigitata()
    {
        QFETCH(int, conto);
        QFETCH(bool, nominativo);
        const QDate ieri = QDate::currentDate().addDays(-1);
        frmMain* f = apri(qint16(conto));
        if (nominativo) {
            digita(f->txtCodCliente, QString::number(numeroCliente(n.rossi)));
            QCOMPARE(f->vendita().testata().lIDCliente, n.rossi);
        }
        f->txtData->setFocus();
        f->txtData->selectAll();
        QTest::keyClicks(f->txtData, giorno(ieri));
        m_env->msg().answer(MsgResult::Yes);
        digita(f->txtCodProdotto, QStringLiteral("A100"));
        QCOMPARE(m_env->msg().texts(), QStringList{domandaData()});
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(m_env->msg().texts(), QStringList{domandaData()});

        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 1);
        const qint32 doc = intero(QStringLiteral("SELECT RID FROM Movimenti"));
        QCOMPARE(dataDi(QStringLiteral("SELECT DATA FROM Movimenti WHERE RID = ?"), {doc}), ieri);
        QCOMPARE(intero(QStringLiteral("SELECT ANNO FROM Movimenti WHERE RID = ?"), {doc}), ieri.year());
        const qint32 pn = intero(QStringLiteral("SELECT FK_PRIMANOTA FROM Movimenti WHERE RID = ?"), {doc});
        QVERIFY(pn > 0);
        QStringList entrate{QString::number(pn)};
        const qint32 incasso = intero(QStringLiteral("SELECT FK_PNPAGAMENTO FROM Movimenti WHERE RID = ?"), {doc});
        QCOMPARE(incasso > 0, !nominativo);
        if (incasso > 0)
            entrate << QString::number(incasso);
        for (const QString& e : entrate) {
            QCOMPARE(dataDi(QStringLiteral("SELECT Data FROM PrimaNota WHERE RID = ?"), {e.toInt()}), ieri);
            QCOMPARE(dataDi(QStringLiteral("SELECT DataValuta FROM PrimaNota WHERE RID = ?"), {e.toInt()}), ieri);
        }
        QVERIFY(valore(QStringLiteral("SELECT Descrizione FROM PrimaNota WHERE RID = ?"), {pn})
                    .toString()
                    .endsWith(QStringLiteral(" del ") + giorno(ieri)));
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze")), nominativo ? 1 : 0);
        if (nominativo)
            QCOMPARE(dataDi(QStringLiteral("SELECT DATA FROM Scadenze")), ieri.addDays(30));
        QCOMPARE(dataDi(QStringLiteral("SELECT DATAULTIMOSCARICO FROM Prodotti WHERE RID = ?"), {n.p1}), ieri);
        // Bill 1 stays on the sale saved, with its date.
        if (conto == 0)
            QCOMPARE(f->txtData->text(), giorno(ieri));
    }

    // An emptied date stops the save with the missing field, nothing
    // written; the date typed again saves.
    void dataVuota()
    {
        frmMain* f = apri(1);
        digita(f->txtCodProdotto, QStringLiteral("A100"));
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 1);
        f->txtData->setFocus();
        f->txtData->selectAll();
        QTest::keyClick(f->txtData, Qt::Key_Delete);
        QTest::keyClick(f->txtData, Qt::Key_F5);
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Attenzione:\r - Campo [Data] Obbligatorio.\r")});
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 0);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 0);
        QVERIFY(gConti[1]);

        QTest::keyClicks(f->txtData, giorno(QDate::currentDate()));
        QTest::keyClick(f->txtData, Qt::Key_F5);
        QCOMPARE(m_env->msg().texts().size(), 1);
        QCOMPARE(dataDi(QStringLiteral("SELECT DATA FROM Movimenti")), QDate::currentDate());
    }

    // Bill 1 after the day's first sale: the new sale joins the day's
    // document, paid, its date and customer locked; it is saved as the
    // document's next sale, the document's date unchanged.
    void conto1SecondaVendita()
    {
        frmMain* f = apri(0);
        digita(f->txtCodProdotto, QStringLiteral("A100"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        const qint32 doc = intero(QStringLiteral("SELECT RID FROM Movimenti"));
        QVERIFY(doc > 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(f->lblRID->text(), QString::number(doc));
        QCOMPARE(f->txtSottoProg->text(), QStringLiteral("(Auto)"));
        QVERIFY(f->chkPagato->isChecked());
        QVERIFY(!f->chkPagato->isEnabled());
        QVERIFY(f->txtData->isReadOnly());
        QVERIFY(f->txtCodCliente->isReadOnly());
        // Typed over, the locked date stays the document's.
        f->txtData->setFocus();
        QTest::keyClicks(f->txtData, QStringLiteral("01/01/2020"));
        QCOMPARE(f->txtData->text(), giorno(QDate::currentDate()));

        digita(f->txtCodProdotto, QStringLiteral("B200"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 1);
        QCOMPARE(righe(QStringLiteral("SELECT CODPRODOTTO, EXTRAPROG FROM DettagliMovimento ORDER BY EXTRAPROG")),
                 (QStringList{QStringLiteral("A100|1"), QStringLiteral("B200|2")}));
        QCOMPARE(dataDi(QStringLiteral("SELECT DATA FROM Movimenti WHERE RID = ?"), {doc}), QDate::currentDate());
        QVERIFY(intero(QStringLiteral("SELECT FK_PNPAGAMENTO FROM Movimenti WHERE RID = ?"), {doc}) > 0);
    }

    // Bill 1's first sale dated yesterday makes a document of yesterday;
    // the next sale, of today, makes its own instead of joining it.
    void conto1IeriPoiOggi()
    {
        const QDate ieri = QDate::currentDate().addDays(-1);
        frmMain* f = apri(0);
        f->txtData->setFocus();
        f->txtData->selectAll();
        QTest::keyClicks(f->txtData, giorno(ieri));
        m_env->msg().answer(MsgResult::Yes);
        digita(f->txtCodProdotto, QStringLiteral("A100"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(f->txtData->text(), giorno(QDate::currentDate()));
        QVERIFY(!f->txtData->isReadOnly());
        digita(f->txtCodProdotto, QStringLiteral("B200"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(m_env->msg().texts(), QStringList{domandaData()});
        QCOMPARE(righe(QStringLiteral("SELECT M.DATA, DM.CODPRODOTTO, DM.EXTRAPROG FROM Movimenti M "
                                      "JOIN DettagliMovimento DM ON DM.FK_MOVIMENTO = M.RID ORDER BY M.RID"))
                     .size(),
                 2);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 2);
        QCOMPARE(dataDi(QStringLiteral("SELECT M.DATA FROM Movimenti M JOIN DettagliMovimento DM "
                                       "ON DM.FK_MOVIMENTO = M.RID WHERE DM.CODPRODOTTO = 'B200'")),
                 QDate::currentDate());
        QCOMPARE(dataDi(QStringLiteral("SELECT M.DATA FROM Movimenti M JOIN DettagliMovimento DM "
                                       "ON DM.FK_MOVIMENTO = M.RID WHERE DM.CODPRODOTTO = 'A100'")),
                 ieri);
    }

    // A question of the customer field comes while the scanner is still
    // sending the next product: none of the keys already sent answers it
    // (a real modal box takes the keys queued for the window under it, and
    // the scanner's Enter would press "Sì"); after the answer they reach
    // the product field the answer leads to. Bill 1 with another customer,
    // No and Yes; a saved sale on bill 2, No.
    void tastiPrimaDellaDomanda_data()
    {
        QTest::addColumn<bool>("salvata");
        QTest::addColumn<bool>("si");
        QTest::newRow("conto 1, altro cliente, no") << false << false;
        QTest::newRow("conto 1, altro cliente, si") << false << true;
        QTest::newRow("conto salvato, no") << true << false;
    }

    void tastiPrimaDellaDomanda()
    {
        QFETCH(bool, salvata);
        QFETCH(bool, si);
        frmMain* f = nullptr;
        QString domanda;
        if (salvata) {
            cVendita v;
            v.resetTestata(QDate::currentDate());
            v.setInfoDocumento(n.tipoVB);
            v.testata().lIDCliente = n.rossi;
            v.aggiungiRiga(rigaPrezzata(n.p1, QStringLiteral("A100"), QStringLiteral("PENNA BLU"), n.iva, "1", "10"));
            QVERIFY(salvaVendita(v).ok());
            f = apri(1);
            f->showVendita(v.testata().lRid, -1, 1, -1);
            QCOMPARE(f->vendita().modelloRighe()->rowCount(), 1);
            f->txtCodCliente->setFocus();
            domanda = QString::fromUtf8("Il conto attuale è gia stato salvato.\rAprire un nuovo conto?");
        } else {
            f = apri(0);
            f->txtCodCliente->setFocus();
            f->txtCodCliente->selectAll();
            QTest::keyClicks(f->txtCodCliente, QString::number(numeroCliente(n.rossi)));
            domanda = QString::fromUtf8("Non è possibile utilizzare il CONTO1 per clienti diversi da quello "
                                        "predefinito.\rAprire un nuovo conto?");
        }
        m_env->msg().keysReachBox = true;
        m_env->msg().clear();
        // The scanner's code and Enter, sent while the customer's Enter is
        // being handled. (A code read after the prefix starting with "A"
        // would be a customer card.)
        accodaScanner(f->txtCodCliente, QStringLiteral("$B200\r"));
        m_env->msg().answer(si ? MsgResult::Yes : MsgResult::No);
        QTest::keyClick(f->txtCodCliente, Qt::Key_Return);
        QCoreApplication::processEvents();
        m_env->msg().keysReachBox = false;

        QCOMPARE(m_env->msg().texts(), QStringList{domanda});
        auto* nuovo = qobject_cast<frmMain*>(gConti[salvata ? 0 : 1].data());
        QCOMPARE(nuovo != nullptr, si);
        frmMain* dove = si ? nuovo : f;
        QVERIFY(dove);
        const auto& righe = dove->vendita().modelloRighe()->righe();
        QCOMPARE(righe.size(), salvata ? 2 : 1);
        QCOMPARE(righe.last().sCodice, QStringLiteral("B200"));
        QCOMPARE(dove->vendita().testata().lIDCliente, salvata || si ? n.rossi : n.banco);
        if (si)
            QCOMPARE(f->vendita().modelloRighe()->rowCount(), 0);
        // Nothing typed anywhere else.
        QVERIFY(f->txtCodCliente->text() == QString::number(numeroCliente(salvata ? n.rossi : n.banco)));
    }

    // The save itself: a new sale handed the day's document but dated
    // another day gets a document of its own, the day's document untouched.
    void altroGiornoNonSiUnisce()
    {
        const QDate oggi = QDate::currentDate();
        cVendita v;
        v.resetTestata(oggi);
        v.setInfoDocumento(n.tipoVB);
        v.testata().lIDCliente = n.banco;
        v.testata().bPagato = true;
        v.aggiungiRiga(rigaPrezzata(n.p1, QStringLiteral("A100"), QStringLiteral("PENNA BLU"), n.iva, "1", "10"));
        QVERIFY(salvaVendita(v).ok());
        const qint32 doc = v.testata().lRid;
        const qint32 pn = v.testata().lIDPrimaNota;

        cVendita w;
        w.resetTestata(oggi);
        w.setInfoDocumento(n.tipoVB);
        w.caricaTestata(getProgByDataForNewVendita(oggi));
        QCOMPARE(w.testata().lRid, doc);
        w.testata().data = oggi.addDays(-1);
        w.testata().bPagato = true;
        w.aggiungiRiga(rigaPrezzata(n.p2, QStringLiteral("B200"), QStringLiteral("QUADERNO"), n.iva, "1", "10"));
        QVERIFY(salvaVendita(w).ok());
        QVERIFY(w.testata().lRid != doc);
        QCOMPARE(w.testata().lSottoProgressivo, 1);
        QCOMPARE(dataDi(QStringLiteral("SELECT DATA FROM Movimenti WHERE RID = ?"), {doc}), oggi);
        QCOMPARE(dataDi(QStringLiteral("SELECT DATA FROM Movimenti WHERE RID = ?"), {w.testata().lRid}), oggi.addDays(-1));
        QCOMPARE(denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti WHERE RID = ?"), {doc}), soldi("12.2"));
        QCOMPARE(dataDi(QStringLiteral("SELECT Data FROM PrimaNota WHERE RID = ?"), {pn}), oggi);
        QCOMPARE(m_env->msg().texts(), QStringList());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<TestDigitato>(argc, argv);
}
#include "tst_frmMainDigitato.moc"
