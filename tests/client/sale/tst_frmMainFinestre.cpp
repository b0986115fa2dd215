// The windows the bill window opens and what it does with their answer:
// the suspended sales (the query on both kinds, a free bill, four bills
// open), the history windows closed without a choice, the return switch's
// block for a product without stock, the product-code switch kept in the
// settings.

#include "client/sale/bVenditeSospese.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/ui/bAvvioClient.h"
#include "client/startup/ui/frmCodiceVenditore.h"
#include "client/startup/ui/frmRicerca.h"
#include "client/windows/ui/frmElencoProdottiMovimento.h"
#include "client/windows/ui/frmRiepilogoMovimenti.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "platform/cSettings.h"
#include "support/bProssimoModale.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace client;

class TestFinestreVendita : public QObject
{
    Q_OBJECT
public:
    explicit TestFinestreVendita(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    qint32 m_vb = 0, m_ft = 0, m_banco = 0, m_rossi = 0, m_bianchi = 0;

    qint32 documento(qint32 tipo, int numero, qint32 cliente, int cassa, bool bStampato)
    {
        const QDateTime data(QDate::currentDate(), QTime(0, 0));
        return ado().getIDByInsert(
            QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA, ID_CASSA, "
                           "DATASTAMPA) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {numero, data.date().year(), data, tipo, cliente, cassa,
             bStampato ? QVariant(data) : QVariant(QMetaType(QMetaType::QDateTime))},
            QStringLiteral("tst"), QStringLiteral("RID"), QString());
    }

    // The search list's first line chosen by Enter.
    static void scegliPrimaRiga(QWidget* w)
    {
        auto* r = qobject_cast<frmRicerca*>(w);
        QVERIFY(r);
        r->flxRicerca->setFocus();
        r->flxRicerca->setCurrentIndex(r->flxRicerca->model()->index(0, 2));
        QTest::keyClick(r->flxRicerca, Qt::Key_Return);
    }

    frmMain* apri(qint16 conto)
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[size_t(conto)] = f;
        f->startMe(conto);
        return f;
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        resetGlobaliVendita();
        cDatiTest d;
        m_vb = d.tipoDocumento({.codice = QStringLiteral("VB")});
        m_ft = d.tipoDocumento({.codice = QStringLiteral("FT")});
        m_banco = d.cliente({.denominazione = QStringLiteral("Cliente banco"), .numero = 31});
        m_rossi = d.cliente({.denominazione = QStringLiteral("Rossi"), .numero = 7});
        m_bianchi = d.cliente({.denominazione = QStringLiteral("Bianchi"), .numero = 8});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        gTipoDocVb = m_vb;
        gClientePredefinito = m_banco;
        client::gIDCassa = 1;
        setCreaConto([] { return new frmMain; });
    }

    void cleanup()
    {
        fermaProssimoModale();
        rilasciaAvvioClient();
        gSottoScorta = 0;
        gBloccaSottoScorta = false;
        m_env.reset();
    }

    // Only the unprinted documents of a named customer, of the till's type,
    // made on this till; the number on five digits with the type's code.
    void venditeSospese()
    {
        const qint32 a = documento(m_vb, 12, m_rossi, 1, false);
        const qint32 b = documento(m_vb, 123456, m_bianchi, 1, false);
        documento(m_vb, 13, m_banco, 1, false);   // the counter-sale customer
        documento(m_vb, 14, m_rossi, 1, true);    // printed
        documento(m_ft, 15, m_rossi, 1, false);   // another type
        documento(m_vb, 16, m_rossi, 2, false);   // another till
        QVERIFY(a > 0 && b > 0);

        frmMain* f = apri(0);
        QStringList righe;
        int aperte = 0;
        sulProssimoModale(
            [&righe](QWidget* w) {
                auto* r = qobject_cast<frmRicerca*>(w);
                QVERIFY2(r, w->metaObject()->className());
                for (int i = 0; i < r->righe(); ++i)
                    righe << r->testoCella(i, 1) + u' ' + r->testoCella(i, 2) + u' ' + r->testoCella(i, 3);
                r->reject();
            },
            &aperte);
        f->visualizzaDocDaStampare();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(aperte, 1);
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(righe, (QStringList{QStringLiteral("%1 123456/VB Bianchi").arg(b),
                                     QStringLiteral("%1 00012/VB Rossi").arg(a)}));
        // Left without a choice: no other bill.
        QVERIFY(!gConti[1]);
    }

    // A suspended sale opens in the first free bill; with four bills open
    // the cashier is told and nothing opens.
    void venditaSospesaInContoLibero()
    {
        const qint32 a = documento(m_vb, 12, m_rossi, 1, false);
        frmMain* f = apri(0);
        apri(2);
        sulProssimoModale(scegliPrimaRiga);
        f->visualizzaDocDaStampare();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(gConti[1]);
        QVERIFY(qobject_cast<frmMain*>(gConti[1].data()));
        QVERIFY(!gConti[3]);
        QCOMPARE(m_env->msg().texts(), QStringList());
        Q_UNUSED(a);

        apri(3);
        sulProssimoModale(scegliPrimaRiga);
        QPointer<cFinestraConto> prima[4] = {gConti[0], gConti[1], gConti[2], gConti[3]};
        f->visualizzaDocDaStampare();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Nessun conto disponibile per aprire il documento selezionato!\r"
                                            "Chiudere prima un conto e riprovare.")});
        for (int i = 0; i < 4; ++i)
            QCOMPARE(gConti[size_t(i)].data(), prima[i].data());
    }

    // A suspended sale opens with its lines, as sale 1 of its document, in
    // a bill started once: with operators locked after a save the operator
    // is asked once, not once per start.
    void venditaSospesaConRighe()
    {
        cDatiTest d;
        const qint32 penna = d.prodotto({.codice = QStringLiteral("A100"), .descrizione = QStringLiteral("PENNA")});
        const qint32 gomma = d.prodotto({.codice = QStringLiteral("B200"), .descrizione = QStringLiteral("GOMMA")});
        QVERIFY(esegui(QStringLiteral("INSERT INTO Venditori (RID, CODICE, DESCRIZIONE) VALUES (21, 'A', 'Anna')")));
        const qint32 doc = documento(m_vb, 12, m_rossi, 1, false);
        int pos = 0;
        for (const qint32 p : {penna, gomma})
            QVERIFY(esegui(QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, FK_PRODOTTO, CODPRODOTTO, "
                                          "DESCPRODOTTO, EXTRAPROG, POS, QUANTITA) VALUES (?, ?, ?, ?, 1, ?, 2)"),
                           {doc, p, p == penna ? QStringLiteral("A100") : QStringLiteral("B200"),
                            p == penna ? QStringLiteral("PENNA") : QStringLiteral("GOMMA"), ++pos}));
        gVenditoriObbligatori = 1;
        gVenditoriBlocco = 1;
        gIDVenditore = 21;
        frmMain* f = apri(0);
        gVenditaSalvata = true;

        int operatori = 0;
        std::unique_ptr<QTimer> risposte(rispondi<frmCodiceVenditore>([&operatori](frmCodiceVenditore* c) {
            ++operatori;
            c->findChild<QLineEdit*>(QStringLiteral("txtCodice"))->setText(QStringLiteral("A"));
            c->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        }));
        sulProssimoModale(scegliPrimaRiga);
        f->visualizzaDocDaStampare();
        auto* b2 = qobject_cast<frmMain*>(gConti[1].data());
        QVERIFY(b2);
        QCOMPARE(operatori, 1);
        QCOMPARE(gIDVenditore, 21);
        QCOMPARE(b2->lblRID->text(), QString::number(doc));
        QCOMPARE(b2->txtProg->text(), QStringLiteral("0012"));
        QCOMPARE(b2->txtSottoProg->text(), QStringLiteral("0001"));
        QCOMPARE(b2->txtCodCliente->text(), QStringLiteral("7"));
        QCOMPARE(b2->vendita().testata().lSottoProgressivo, 1);
        const auto& righe = b2->vendita().modelloRighe()->righe();
        QCOMPARE(righe.size(), 2);
        QCOMPARE(righe.at(0).sCodice, QStringLiteral("A100"));
        QCOMPARE(righe.at(1).sCodice, QStringLiteral("B200"));
        QCOMPARE(m_env->msg().texts(), QStringList());
        gVenditoriObbligatori = 0;
        gVenditoriBlocco = 0;
        gVenditaSalvata = false;
        gIDVenditore = -1;
    }

    // A new sale has no document: "PRO&G" opens nothing; without a customer
    // the customer's summary opens nothing; a history window closed without
    // a choice leaves the bill as it was.
    void finestreSenzaScelta()
    {
        frmMain* f = apri(0);
        int aperte = 0;
        sulProssimoModale([](QWidget* w) { w->hide(); }, &aperte);
        f->showMovimento();
        QTest::qWait(100);
        QCOMPARE(aperte, 0);

        setTag(f->txtCodCliente, QStringLiteral("-1"));
        f->vendita().testata().lIDCliente = -1;
        f->showRiepilogoMovimentiCliente();
        QTest::qWait(100);
        QCOMPARE(aperte, 0);

        sulProssimoModale(
            [](QWidget* w) {
                auto* r = qobject_cast<frmRiepilogoMovimenti*>(w);
                QVERIFY(r);
                r->cmdEsci_Click();
            },
            &aperte);
        f->showRiepilogoMovimenti();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(aperte, 1);
        QVERIFY(f->vendita().testata().nuova());
        QCOMPARE(f->txtProg->text(), QStringLiteral("(Auto)"));
    }

    // A sale chosen in the sales summary is loaded by its document's key
    // and sub-number; its chosen line is then selected; a sale chosen
    // without a line (or with a line it does not hold) selects nothing.
    void finestraConScelta_data()
    {
        QTest::addColumn<qint32>("dettaglio");
        QTest::addColumn<int>("selezionata");
        QTest::newRow("riga scelta") << 20 << 1;
        QTest::newRow("nessuna riga") << -1 << -1;
        QTest::newRow("riga non nella vendita") << 99 << -1;
    }

    void finestraConScelta()
    {
        QFETCH(qint32, dettaglio);
        QFETCH(int, selezionata);
        frmMain* f = apri(0);
        QStringList caricate;
        frmMain::cAzioniComandi a;
        a.showVendita = [f, &caricate](qint32 lRid, qint32 lProg, qint32 lSotto, qint16 iAnno) {
            caricate << QStringLiteral("%1 %2 %3 %4").arg(lRid).arg(lProg).arg(lSotto).arg(iAnno);
            // The loaded sale: two stored lines.
            f->vendita().svuotaGriglia();
            for (qint32 k : {10, 20}) {
                cRigaVendita r;
                r.lRid = k;
                r.sCodice = QStringLiteral("P%1").arg(k);
                r.dQuantita = Decimale::fromInt(1);
                r.stato = StatoRiga::Invariata;
                f->vendita().aggiungiRiga(r);
            }
        };
        f->setAzioniComandi(a);
        f->flxVB->setCurrentIndex(QModelIndex());
        sulProssimoModale(
            [dettaglio](QWidget* w) {
                auto* r = qobject_cast<frmRiepilogoMovimenti*>(w);
                QVERIFY(r);
                r->lIDMovimento = 555;
                r->lExtraProg = 2;
                r->lIDDettaglio = dettaglio;
                r->done(QDialog::Accepted);
            });
        f->showRiepilogoMovimenti();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(caricate, QStringList{QStringLiteral("555 -1 2 -1")});
        QCOMPARE(f->flxVB->currentIndex().row(), selezionata);
        QCOMPARE(m_env->msg().texts(), QStringList());
    }

    // The return switch taken off for a product without stock while sales
    // below stock are blocked: the message, and the line stays a return.
    // With the block off, or with stock, it becomes a sale.
    void resoBloccato_data()
    {
        QTest::addColumn<bool>("bBlocco");
        QTest::addColumn<QString>("giacenza");
        QTest::addColumn<bool>("bResoDopo");
        QTest::addColumn<bool>("bMessaggio");
        QTest::newRow("bloccato, giacenza 0") << true << "0" << true << true;
        QTest::newRow("bloccato, giacenza negativa") << true << "-1.234,50" << true << true;
        QTest::newRow("bloccato, giacenza 1.234,50") << true << "1.234,50" << false << false;
        QTest::newRow("senza blocco") << false << "0" << false << false;
    }

    void resoBloccato()
    {
        QFETCH(bool, bBlocco);
        QFETCH(QString, giacenza);
        QFETCH(bool, bResoDopo);
        QFETCH(bool, bMessaggio);
        gSottoScorta = 1;
        gBloccaSottoScorta = bBlocco;
        frmMain* f = apri(0);
        f->vendita().rigaEditor().lIDProdotto = 5;
        f->findChild<QLabel*>(QStringLiteral("lblGiacenza"))->setText(giacenza);
        f->txtQta->setText(QStringLiteral("2,00"));
        f->chkReso->click();
        QVERIFY(f->chkReso->isChecked());
        QCOMPARE(f->txtQta->text(), QStringLiteral("-2,00"));
        f->chkReso->click();
        QCOMPARE(f->chkReso->isChecked(), bResoDopo);
        QCOMPARE(f->txtQta->text(), bResoDopo ? QStringLiteral("-2,00") : QStringLiteral("2,00"));
        QCOMPARE(f->vendita().rigaEditor().bReso, bResoDopo);
        QCOMPARE(m_env->msg().texts().size(), bMessaggio ? 1 : 0);
        if (bMessaggio)
            QCOMPARE(m_env->msg().texts().first(),
                     QStringLiteral("Impossibile modificare l'operazione! Per il prodotto selezionato Il Reso è "
                                    "l'unica operazione consentita."));
    }

    // The product-code switch is kept for the next start, by a click or F4.
    void codiceProdottoNelleImpostazioni()
    {
        frmMain* f = apri(0);
        const bool prima = f->chkCodiceProdotto->isChecked();
        f->chkCodiceProdotto->click();
        QCOMPARE(cSettings::GetSetting(kAppClient, kSezioneOptions, QStringLiteral("ChkLike_Prodotto"), QString()),
                 prima ? QStringLiteral("0") : QStringLiteral("1"));
        f->chkCodiceProdotto->click();
        QCOMPARE(cSettings::GetSetting(kAppClient, kSezioneOptions, QStringLiteral("ChkLike_Prodotto"), QString()),
                 prima ? QStringLiteral("1") : QStringLiteral("0"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<TestFinestreVendita>(argc, argv);
}
#include "tst_frmMainFinestre.moc"
