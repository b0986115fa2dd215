// The bill window offscreen at the till's 1024x768, sold at as a cashier
// does: codes scanned (the reader's prefix, the digits, Enter) or typed,
// quantities, prices and discounts typed into their fields, the arrow keys,
// F9 and F5; then the stored document read back, on SQLite and on MariaDB.
// What the cashier sees highlighted is what a quantity changes and F9
// deletes; a product scanned again goes through the checks of a typed
// quantity; absurd quantities, discounts and amounts are refused or asked;
// the net total shown is the one stored; the smaller signs of the row.

#include "bNegozioDati.h"
#include "cContoFinto.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/ui/bAvvioClient.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "platform/cRecordset.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cSchermiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace client;
using namespace negozio;

namespace {

const QString kSrc = QStringLiteral("tst_frmMainCassa");

// The shop: the common base (warehouse, VAT 22 %, accounts, causals, the
// counter customer), the counter-sale type with prices with VAT, and the
// products of the cases, plenty of stock unless said.
struct Cassa : NegozioBase {
    qint32 tipoVB = 0;
    qint32 penna = 0, quaderno = 0, gomma = 0, scarso = 0, fascia = 0, sotto1 = 0, sotto2 = 0;
    QString errori;

    qint32 prodotto(cDatiTest& t, const char* codice, const char* descrizione, double listino, double giacenza = 100,
                    double costo = 1)
    {
        cDatiTest::Prodotto p;
        p.codice = QString::fromLatin1(codice);
        p.descrizione = QString::fromLatin1(descrizione);
        p.iva = iva;
        p.listino1 = listino;
        const qint32 k = t.prodotto(p);
        t.strato(k, mag, costo, giacenza);
        return k;
    }

    bool crea()
    {
        for (const char* sql : {"DELETE FROM DistintaBaseDettagli", "DELETE FROM DistintaBase"})
            if (!esegui(QString::fromLatin1(sql)))
                return false;
        if (!svuotaNegozio(&errori))
            return false;
        for (const char* sql : {"DELETE FROM CatScVenditeSconti", "DELETE FROM CatScVendita", "DELETE FROM FasceClienti",
                                "DELETE FROM CategorieSconti"})
            if (!esegui(QString::fromLatin1(sql)))
                return false;
        cDatiTest t(kSrc);
        creaContabilita(t);
        creaAnagrafiche(t);
        tipoVB = t.tipoDocumento({.codice = QStringLiteral("VB"), .descrizione = QStringLiteral("Vendita al banco"),
                                  .causale = causaleVendita, .numeratore = t.numeratore(QStringLiteral("VB")),
                                  .usaPrezziIva = true});
        // Codes as a barcode reader sends them (a code starting with the
        // customer card's letter would open the customer's path).
        penna = prodotto(t, "8001", "PENNA BLU", 10);
        quaderno = prodotto(t, "8002", "QUADERNO", 10);
        gomma = prodotto(t, "8003", "GOMMA", 5);
        scarso = prodotto(t, "8004", "SCARSO", 10, 2);
        // Gross 0,31, 10,00 and 0,10: the line rule's unit prices.
        prodotto(t, "8005", "CARAMELLA", 0.2541);
        prodotto(t, "8006", "LIQUIRIZIA", 0.2541);
        prodotto(t, "8007", "DIECI", 8.1967);
        prodotto(t, "8008", "CENTESIMO", 0.082);
        fascia = prodotto(t, "8009", "A FASCE", 10);
        // Sold under the cost of their layer (50).
        sotto1 = prodotto(t, "8010", "SOTTO UNO", 10, 100, 50);
        sotto2 = prodotto(t, "8011", "SOTTO DUE", 20, 100, 50);
        prodotto(t, "8012", "COSTOSO", 200);
        // Sold out: its layer is there, with nothing left in it.
        prodotto(t, "8013", "ESAURITO", 10, 0);
        prodotto(t, "8014", "QUADERNO A4 RIGHE CON COPERTINA RIGIDA E ANELLI", 4);
        // A kit of two pens and an eraser.
        cDatiTest::Distinta k;
        k.codice = QStringLiteral("#KIT");
        k.descrizione = QStringLiteral("KIT SCUOLA");
        k.righe = {{.prodotto = penna, .codice = QStringLiteral("8001"), .quantita = 2, .prezzo = 10, .iva = iva,
                    .valoreIva = 22},
                   {.prodotto = gomma, .codice = QStringLiteral("8003"), .quantita = 1, .prezzo = 5, .iva = iva,
                    .valoreIva = 22}};
        t.distinta(k);
        errori = t.errori();
        // The counter customer's band: 2 pieces and more of 8009 at 10 %.
        for (const QString& s :
             {QStringLiteral("INSERT INTO FasceClienti (RID, CODICE, DESCRIZIONE) VALUES (200, 'F1', 'Fascia 1')"),
              QStringLiteral("INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (300, 'CAT', 'Regole')"),
              QStringLiteral("INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (500, 300, 200, Null)"),
              QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, "
                             "Sconto3) VALUES (500, 1, 1, 0, 0, 0)"),
              QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, "
                             "Sconto3) VALUES (500, 2, 100, 10, 0, 0)"),
              QStringLiteral("UPDATE Anagrafiche SET FK_FASCIACLIENTE = 200 WHERE RID = %1").arg(banco),
              QStringLiteral("UPDATE Prodotti SET FK_CATSCOVEN = 300 WHERE RID = %1").arg(fascia)})
            if (!esegui(s)) {
                errori += s;
                return false;
            }
        impostaCassa(tipoVB);
        client::gDecimaliDopo = 2;
        client::gLaserChar = QStringLiteral("$");
        gMonitor = 0;
        gStampa = 0;
        gSimulaStampa = 0;
        return creata(t);
    }
};

} // namespace

class tst_frmMainCassa : public QObject
{
    Q_OBJECT
public:
    explicit tst_frmMainCassa(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    Cassa n;
    QPointer<frmMain> m_f;
    std::unique_ptr<cContoFinto> m_altroConto;

    // Bill 1 opened as the start-up opens it, at the till's screen size,
    // active: a new sale of the counter customer, the focus on the code.
    // Bill 1 stays open after a save and shows the saved sale.
    frmMain* apri()
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[0] = f;
        f->startMe(0);
        f->showNormal();
        f->resize(1024, 768);
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f))
            qWarning("il conto non si e' attivato");
        m_f = f;
        return f;
    }

    // Each character to the field with the focus, as the keyboard and the
    // scanner type; then Enter.
    static void digita(const QString& testo)
    {
        for (QChar c : testo)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    static void scansiona(const QString& codice) { digita(QStringLiteral("$") + codice); }

    // A field of the row entered (its text selected, as the box does on
    // entering it) and typed over, then Enter.
    static void scrivi(QLineEdit* campo, const QString& testo)
    {
        campo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(campo->hasFocus());
        campo->selectAll();
        digita(testo);
    }

    static void tasto(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }

    // One tick of the arrow's timer: the key held down, then let go.
    void freccia(Qt::Key k)
    {
        QSignalSpy tick(m_f->TimerKeys, &QTimer::timeout);
        QTest::keyPress(QApplication::focusWidget(), k);
        QVERIFY(tick.wait(2000));
        QTest::keyRelease(QApplication::focusWidget(), k);
    }

    // The codes of the window's live lines with their quantities.
    QString righe() const
    {
        QStringList s;
        for (const cRigaVendita& r : m_f->vendita().modelloRighe()->righe())
            if (!r.cancellata())
                s << r.sCodice + u'x' + r.dQuantita.toCurrency().toString();
        return s.join(u' ');
    }

    // The stored lines: code x quantity, discount, total.
    static QString salvate()
    {
        QStringList s;
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT CODPRODOTTO, QUANTITA, SCONTO, TOTALERIGA FROM DettagliMovimento ORDER BY RID"), {},
            kSrc);
        for (; rs && !rs->isEOF(); rs->MoveNext())
            s << rs->text(QStringLiteral("CODPRODOTTO")) + u'x'
                    + getValoreCurrency(rs->value(QStringLiteral("QUANTITA"))).toString() + u' '
                    + getValoreCurrency(rs->value(QStringLiteral("SCONTO"))).toString() + u'%' + u' '
                    + getValoreCurrency(rs->value(QStringLiteral("TOTALERIGA"))).toString();
        chiudiRecordset(rs);
        ado().disconnect();
        return s.join(QStringLiteral(" | "));
    }

    // A question as the platform shows it: a modal window over the bill
    // that takes the activation while it is open. Once it is closed the
    // window manager gives the activation back to the bill later, when the
    // code that asked has gone on and placed the focus.
    void domandaInUnaFinestra()
    {
        QDialog d(m_f);
        d.setWindowModality(Qt::ApplicationModal);
        d.show();
        d.activateWindow();
        if (!QTest::qWaitForWindowActive(&d))
            qWarning("la domanda non si e' attivata");
        d.hide();
        QTimer::singleShot(20, m_f.data(), [f = m_f] {
            if (f)
                f->activateWindow();
        });
    }
    int rigaCorrente() const { return m_f->flxVB->currentIndex().row(); }

    QStringList messaggi() const { return m_env->msg().texts(); }
    QLabel* etichetta(const char* nome) const { return m_f->findChild<QLabel*>(QString::fromLatin1(nome)); }
    qint32 evidenziata() const { return m_f->vendita().stato().idRigaEvidenziata; }
    const cRigaVendita& riga(int i) const { return m_f->vendita().modelloRighe()->riga(i); }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase() { m_env.reset(); }

    void init()
    {
        resetGlobaliVendita();
        gSottoScorta = 0;
        gBloccaSottoScorta = false;
        gAvvisaSottoScorta = false;
        gSottoCosto = 0;
        gPrezzoType = 0;
        gPrezzoListinoLordo = 0;
        QVERIFY2(n.crea(), qPrintable(n.errori));
        setCreaConto([] { return new frmMain; });
        setMostraOpzioni({});
        m_env->msg().clear();
        // Another bill open: the till goes on whatever the bill does.
        m_altroConto = std::make_unique<cContoFinto>();
        gConti[3] = m_altroConto.get();
    }

    void cleanup()
    {
        delete m_f.data();
        gConti[0] = nullptr;
        gConti[3] = nullptr;
        m_altroConto.reset();
        rilasciaAvvioClient();
    }

    // The arrows move the highlight and load the line reached: a quantity
    // typed next changes that line and the highlight stays on it; F9
    // deletes it; the stored sale is what the grid shows.
    void frecceCaricanoLaRiga()
    {
        apri();
        for (const char* c : {"8001", "8002", "8003"})
            scansiona(QString::fromLatin1(c));
        QCOMPARE(righe(), QStringLiteral("8001x1 8002x1 8003x1"));
        QCOMPARE(evidenziata(), riga(2).idRiga);
        freccia(Qt::Key_Up);
        QCOMPARE(m_f->flxVB->currentIndex().row(), 1);
        QCOMPARE(evidenziata(), riga(1).idRiga);
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("8002"));
        QCOMPARE(m_f->vendita().rigaEditor().idRigaInModifica, riga(1).idRiga);
        scrivi(m_f->txtQta, QStringLiteral("5"));
        QCOMPARE(righe(), QStringLiteral("8001x1 8002x5 8003x1"));
        QCOMPARE(evidenziata(), riga(1).idRiga);
        // Down from the top line loads the next one.
        freccia(Qt::Key_Up);
        freccia(Qt::Key_Down);
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("8002"));
        QCOMPARE(m_f->txtQta->text(), QStringLiteral("5,00"));
        m_env->msg().answer(MsgResult::Yes);
        tasto(Qt::Key_F9);
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Eliminare il prodotto [QUADERNO]?")});
        QCOMPARE(righe(), QStringLiteral("8001x1 8003x1"));
        // Nothing is highlighted after the deletion: F9 again deletes
        // nothing until a line is chosen.
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        tasto(Qt::Key_F9);
        QCOMPARE(messaggi(), QStringList());
        QCOMPARE(righe(), QStringLiteral("8001x1 8003x1"));
        tasto(Qt::Key_F5);
        QCOMPARE(salvate(), QStringLiteral("8001x1 0% 12.2 | 8003x1 0% 6.1"));
    }

    // A line chosen by the windows that jump to a line ("PRO&G", "ELENCO
    // MOV.", the customer's summary) is loaded as well as highlighted.
    void rigaScelta()
    {
        apri();
        for (const char* c : {"8001", "8002", "8003"})
            scansiona(QString::fromLatin1(c));
        m_f->selFlexRow(1);
        QCOMPARE(evidenziata(), riga(0).idRiga);
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("8001"));
        scrivi(m_f->txtQta, QStringLiteral("3"));
        QCOMPARE(righe(), QStringLiteral("8001x3 8002x1 8003x1"));
    }

    // A product already in the sale shows its stock, typed, scanned, or
    // typed over another line loaded by the arrows (that line gives way).
    void giacenzaProdottoPresente_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("attese");
        QTest::addColumn<QString>("qta");
        QTest::newRow("digitato") << "digitato" << "8004x1 8001x1 8002x1" << "1,00";
        QTest::newRow("scansionato") << "scansionato" << "8004x2 8001x1 8002x1" << "2,00";
        QTest::newRow("sopra una riga") << "sopra" << "8004x1 8002x1" << "1,00";
    }
    void giacenzaProdottoPresente()
    {
        QFETCH(QString, modo);
        QFETCH(QString, attese);
        QFETCH(QString, qta);
        apri();
        for (const char* c : {"8004", "8001", "8002"})
            scansiona(QString::fromLatin1(c));
        if (modo == QLatin1String("scansionato")) {
            scansiona(QStringLiteral("8004"));
        } else if (modo == QLatin1String("sopra")) {
            freccia(Qt::Key_Up);
            QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("8001"));
            QTRY_COMPARE(etichetta("lblGiacenza")->text(), QStringLiteral("100,00"));
            scrivi(m_f->txtCodProdotto, QStringLiteral("8004"));
        } else {
            // A new line (F6), then the code typed.
            tasto(Qt::Key_F6);
            QCOMPARE(QApplication::focusWidget(), m_f->txtCodProdotto);
            digita(QStringLiteral("8004"));
        }
        QCOMPARE(righe(), attese);
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("8004"));
        QCOMPARE(m_f->txtQta->text(), qta);
        QCOMPARE(etichetta("lblGiacenza")->text(), QStringLiteral("2,00"));
    }

    // A quantity typed on a line chosen by the arrows, before the panel's
    // delay has shown that product's stock, is checked against that stock:
    // 2 of a product with stock 2 passes the block, 3 does not.
    void quantitaSubitoDopoLaFreccia_data()
    {
        QTest::addColumn<QString>("qta");
        QTest::addColumn<QString>("attese");
        QTest::addColumn<bool>("rifiutata");
        QTest::newRow("entro la scorta") << "2" << "8004x2 8001x1" << false;
        QTest::newRow("oltre la scorta") << "3" << "8004x1 8001x1" << true;
    }
    void quantitaSubitoDopoLaFreccia()
    {
        QFETCH(QString, qta);
        QFETCH(QString, attese);
        QFETCH(bool, rifiutata);
        gSottoScorta = 1;
        gBloccaSottoScorta = true;
        const QScopedValueRollback<qint32> ritardo(gRitardoGriglia, 5000);
        apri();
        scansiona(QStringLiteral("8004"));
        scansiona(QStringLiteral("8001"));
        freccia(Qt::Key_Up);
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("8004"));
        QVERIFY(m_f->TimerGrid->isActive());
        scrivi(m_f->txtQta, qta);
        QCOMPARE(righe(), attese);
        QCOMPARE(messaggi(), rifiutata ? QStringList{QStringLiteral(
                                             "Impossibile scaricare la quantit\u00E0 desiderata per il prodotto "
                                             "[SCARSO].\rLa scorta di [2,00] \u00E8 inferiore alla quantit\u00E0 "
                                             "[3,00] scelta!")}
                                       : QStringList());
    }

    // Scanned again, a product gets one more piece through the checks of a
    // typed quantity: with stock 2 and the block the third scan is
    // refused, and the line keeps 2.
    void scansioniOltreLaScorta()
    {
        gSottoScorta = 1;
        gBloccaSottoScorta = true;
        apri();
        for (int i = 0; i < 3; ++i)
            scansiona(QStringLiteral("8004"));
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Impossibile scaricare la quantit\u00E0 desiderata per il "
                                                        "prodotto [SCARSO].\rLa scorta di [2,00] \u00E8 inferiore alla "
                                                        "quantit\u00E0 [3,00] scelta!")});
        QCOMPARE(righe(), QStringLiteral("8004x2"));
        QCOMPARE(m_f->txtQta->text(), QStringLiteral("2,00"));
        tasto(Qt::Key_F5);
        QCOMPARE(salvate(), QStringLiteral("8004x2 0% 24.4"));
        QCOMPARE(giacenza(n.scarso), 0.0);
    }

    // The band rules follow the scanned quantity: the second piece brings
    // the 10 % of 2 pieces and more.
    void scontiFasciaSullaScansione()
    {
        apri();
        scansiona(QStringLiteral("8009"));
        QCOMPARE(m_f->txtSconto1->text(), QStringLiteral("0,00"));
        scansiona(QStringLiteral("8009"));
        QCOMPARE(m_f->txtSconto1->text(), QStringLiteral("10,00"));
        QCOMPARE(righe(), QStringLiteral("8009x2"));
        tasto(Qt::Key_F5);
        QCOMPARE(salvate(), QStringLiteral("8009x2 10% 21.96"));
    }

    // A quantity of 10.000 or more either way is asked, No the default (the
    // scanner's Enter answers No); one the money type cannot price is
    // refused without a question; the field keeps its accepted quantity.
    void quantitaFuoriMisura_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<int>("risposta"); // -1: none planned, the default button
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("salvata");
        const QString domanda = QStringLiteral("Attenzione! La quantit\u00E0 [%1] \u00E8 molto elevata.\rConfermare la "
                                               "quantit\u00E0?");
        const QString fuori = QStringLiteral("Importo troppo elevato: la riga o il totale della vendita supera il "
                                             "limite consentito.\rIl valore non \u00E8 stato accettato.");
        QTest::newRow("9.999 senza domanda") << "8001" << "9999" << -1 << "" << "8001x9999 0% 121987.8";
        QTest::newRow("10.000, No predefinito") << "8001" << "10000" << -1 << domanda.arg("10.000,00")
                                                << "8001x1 0% 12.2";
        QTest::newRow("99.999.999 confermata") << "8001" << "99999999" << int(MsgResult::Yes)
                                               << domanda.arg("99.999.999,00") << "8001x99999999 0% 1219999987.8";
        QTest::newRow("reso di 10.000") << "8001" << "R10000" << -1 << domanda.arg("-10.000,00") << "8001x-1 0% -12.2";
        // A second barcode read into the quantity field, its Enter too.
        QTest::newRow("codice a barre nel campo") << "8001" << "8001234567892" << -1
                                                  << domanda.arg("8.001.234.567.892,00") << "8001x1 0% 12.2";
        // The same at 244,00 a piece is beyond the money type: refused.
        QTest::newRow("codice a barre, oltre il limite") << "8012" << "8001234567892" << int(MsgResult::Yes) << fuori
                                                         << "8012x1 0% 244";
    }
    void quantitaFuoriMisura()
    {
        QFETCH(QString, codice);
        QFETCH(QString, digitata);
        QFETCH(int, risposta);
        QFETCH(QString, messaggio);
        QFETCH(QString, salvata);
        apri();
        scansiona(codice);
        QCOMPARE(QApplication::focusWidget(), m_f->txtQta);
        if (risposta >= 0)
            m_env->msg().answer(MsgResult(risposta));
        if (digitata.startsWith(u'R')) {
            // Return mode (Shift+F6), then the quantity typed back in its field.
            tasto(Qt::Key_F6, Qt::ShiftModifier);
            scrivi(m_f->txtQta, digitata.mid(1));
        } else {
            m_env->msg().clear();
            digita(digitata);
        }
        QCOMPARE(messaggi(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        if (messaggio.contains(QStringLiteral("molto elevata"))) {
            const cScriptedCall& c = m_env->msg().calls().at(0);
            QCOMPARE(c.buttons, MsgButtons::YesNo);
            QCOMPARE(c.defaultButton, std::optional<MsgResult>(MsgResult::No));
        }
        tasto(Qt::Key_F5);
        QCOMPARE(salvate(), salvata);
    }

    // A discount above 100 is refused and the field keeps its value; 100
    // itself is taken.
    void scontoOltreCento_data()
    {
        QTest::addColumn<QString>("sconto");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QString>("salvata");
        QTest::newRow("150") << "150" << QStringList{QStringLiteral("Lo sconto non pu\u00F2 superare il 100%.")}
                             << "8001x1 0% 12.2";
        QTest::newRow("100") << "100" << QStringList() << "8001x1 100% 0";
    }
    void scontoOltreCento()
    {
        QFETCH(QString, sconto);
        QFETCH(QStringList, messaggi);
        QFETCH(QString, salvata);
        apri();
        scansiona(QStringLiteral("8001"));
        m_env->msg().clear();
        scrivi(m_f->txtSconto1, sconto);
        QCOMPARE(this->messaggi(), messaggi);
        if (!messaggi.isEmpty())
            QCOMPARE(m_f->txtSconto1->text(), QStringLiteral("0,00"));
        tasto(Qt::Key_F5);
        QCOMPARE(salvate(), salvata);
    }

    // A price whose line the money type cannot hold is refused in each
    // price field; the field takes back its accepted price.
    void prezzoFuoriLimite_data()
    {
        // The price field at the end of the row and the list price shown
        // follow the till's settings.
        QTest::addColumn<int>("tipoPrezzo");
        QTest::addColumn<bool>("lordo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("accettato");
        QTest::newRow("listino") << 0 << false << "txtPrezzoListino" << "10,00";
        QTest::newRow("listino con IVA") << 0 << true << "txtPrezzoListinoLordo" << "12,20";
        QTest::newRow("netto") << 0 << false << "txtPrezzoNetto" << "10,00";
        QTest::newRow("prezzo finito") << 1 << false << "txtPrezzoFinito" << "12,20";
        QTest::newRow("prezzo riga") << 2 << false << "TxtPrezzoRiga" << "12,20";
    }
    void prezzoFuoriLimite()
    {
        QFETCH(int, tipoPrezzo);
        QFETCH(bool, lordo);
        QFETCH(QString, campo);
        QFETCH(QString, accettato);
        gPrezzoType = qint16(tipoPrezzo);
        gPrezzoListinoLordo = lordo ? 1 : 0;
        apri();
        scansiona(QStringLiteral("8001"));
        auto* c = m_f->findChild<QLineEdit*>(campo);
        QVERIFY(c);
        m_env->msg().clear();
        scrivi(c, QStringLiteral("990000000000000"));
        QCOMPARE(messaggi().size(), 1);
        QVERIFY2(messaggi().at(0).startsWith(QStringLiteral("Importo troppo elevato")), qPrintable(messaggi().at(0)));
        QCOMPARE(c->text(), accettato);
        tasto(Qt::Key_F5);
        QCOMPARE(salvate(), QStringLiteral("8001x1 0% 12.2"));
    }

    // Two lines each within the money type whose sum is not: the second
    // quantity is refused, the first line stays.
    void totaleVenditaFuoriLimite()
    {
        apri();
        scansiona(QStringLiteral("8001"));
        m_env->msg().answer(MsgResult::Yes);
        digita(QStringLiteral("50000000000000"));
        scansiona(QStringLiteral("8002"));
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        digita(QStringLiteral("50000000000000"));
        QCOMPARE(messaggi().size(), 1);
        QVERIFY2(messaggi().at(0).startsWith(QStringLiteral("Importo troppo elevato")), qPrintable(messaggi().at(0)));
        QCOMPARE(righe(), QStringLiteral("8001x50000000000000 8002x1"));
        QCOMPARE(m_f->lblMainDisplay->text(), QStringLiteral("610.000.000.000.012,20"));
    }

    // The net total shown is the taxable amount the document stores: the
    // total less the lines' VAT.
    void totaleNettoComeRegistrato_data()
    {
        QTest::addColumn<QStringList>("codici");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("netto");
        QTest::addColumn<QString>("imponibile");
        QTest::addColumn<QString>("imposta");
        QTest::newRow("2 x 0,31") << QStringList{"8005", "8006"} << "" << "0,50" << "0.5" << "0.12";
        QTest::newRow("3 x 10,00") << QStringList{"8007"} << "3" << "24,59" << "24.59" << "5.41";
        QTest::newRow("100 x 0,10") << QStringList{"8008"} << "100" << "8,20" << "8.2" << "1.8";
    }
    void totaleNettoComeRegistrato()
    {
        QFETCH(QStringList, codici);
        QFETCH(QString, quantita);
        QFETCH(QString, netto);
        QFETCH(QString, imponibile);
        QFETCH(QString, imposta);
        apri();
        for (const QString& c : codici)
            scansiona(c);
        if (!quantita.isEmpty())
            digita(quantita);
        QCOMPARE(m_f->lblTotNetto->text(), netto);
        tasto(Qt::Key_F5);
        const QStringList doc =
            negozio::righe(QStringLiteral("SELECT TOTIMPONIBILE, TOTIMPOSTA FROM Movimenti"));
        QCOMPARE(doc.size(), 1);
        const QStringList v = doc.at(0).split(u'|');
        QCOMPARE(Currency::fromVariant(v.at(0)).toString(), imponibile);
        QCOMPARE(Currency::fromVariant(v.at(1)).toString(), imposta);
    }

    // A short morning on bill 1, by scanner and keyboard: a product scanned
    // twice, a quantity and a discount typed, a return, a line changed
    // after the arrows; each sale saved with F5 and the next one begun with
    // F2. The stored documents, stock and journal agree with the amounts
    // worked out by hand.
    void mattina()
    {
        apri();
        scansiona(QStringLiteral("8001"));
        scansiona(QStringLiteral("8001"));
        scansiona(QStringLiteral("8003"));
        tasto(Qt::Key_F5);

        tasto(Qt::Key_F2);
        scansiona(QStringLiteral("8002"));
        digita(QStringLiteral("3"));
        scrivi(m_f->txtSconto1, QStringLiteral("10"));
        tasto(Qt::Key_F5);

        tasto(Qt::Key_F2);
        scansiona(QStringLiteral("8001"));
        tasto(Qt::Key_F6, Qt::ShiftModifier);
        tasto(Qt::Key_F5);

        tasto(Qt::Key_F2);
        scansiona(QStringLiteral("8007"));
        digita(QStringLiteral("3"));
        scansiona(QStringLiteral("8005"));
        freccia(Qt::Key_Up);
        scrivi(m_f->txtQta, QStringLiteral("2"));
        tasto(Qt::Key_F5);
        QCOMPARE(messaggi(), QStringList());

        QCOMPARE(salvate(), QStringLiteral("8001x2 0% 24.4 | 8003x1 0% 6.1 | 8002x3 10% 32.94 | 8001x-1 0% -12.2 | "
                                           "8007x2 0% 20 | 8005x1 0% 0.31"));
        QCOMPARE(negozio::righe(QStringLiteral("SELECT TOTDOCUMENTO, TOTIMPONIBILE, TOTIMPOSTA FROM Movimenti ORDER BY RID"))
                     .size(),
                 4);
        QCOMPARE(denaro(QStringLiteral("SELECT SUM(TOTDOCUMENTO) FROM Movimenti")), soldi("71.55"));
        // 24,40 + 6,10 + 32,94 - 12,20 + 20,00 + 0,31 with the lines' VAT:
        // 4,40 + 1,10 + 5,94 - 2,20 + 3,61 + 0,06.
        QCOMPARE(denaro(QStringLiteral("SELECT SUM(TOTIMPOSTA) FROM Movimenti")), soldi("12.91"));
        QCOMPARE(denaro(QStringLiteral("SELECT SUM(Dare) FROM PrimaNotaDettagli")),
                 denaro(QStringLiteral("SELECT SUM(Avere) FROM PrimaNotaDettagli")));
        QCOMPARE(denaro(QStringLiteral("SELECT SUM(Avere) FROM PrimaNotaDettagli D INNER JOIN PrimaNota P ON "
                                       "D.FK_PrimaNota = P.RID WHERE D.FK_CONTO = ?"),
                        {n.contoIva}),
                 soldi("12.91"));
        QCOMPARE(giacenza(n.penna), 99.0);
        QCOMPARE(giacenza(n.gomma), 99.0);
        QCOMPARE(giacenza(n.quaderno), 97.0);
    }

    // A total agreed in the change calculator reprices the components of a
    // kit; the kit line keeps showing the sum of its components.
    void totaleConcordatoConKit()
    {
        apri();
        scansiona(QStringLiteral("#KIT"));
        QCOMPARE(righe(), QStringLiteral("#KITx1 8001x2 8003x1"));
        QCOMPARE(m_f->lblMainDisplay->text(), QStringLiteral("30,50"));
        m_f->mFrmPagamento_evtTotaleVendita(Currency::fromString(QStringLiteral("27.45")));
        const cRigaVendita& kit = riga(0);
        QCOMPARE(riga(1).idDistinta, kit.idRiga);
        QCOMPARE(riga(2).idDistinta, kit.idRiga);
        QVERIFY(riga(1).dSconto1 == Decimale::fromInt(10));
        QCOMPARE(kit.cImporto, riga(1).cImporto + riga(2).cImporto);
        m_f->calcolaTotali(false);
        QCOMPARE(m_f->lblMainDisplay->text(), QStringLiteral("27,45"));
    }

    // An unknown code, also one of 200 characters, shows "ARTICOLO" and
    // "NON TROVATO!" in red for half a second; the focus stays on the code,
    // and the next scan goes in.
    void nonTrovato_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::newRow("sconosciuto") << "999";
        QTest::newRow("200 caratteri") << QString(200, u'7');
    }
    void nonTrovato()
    {
        QFETCH(QString, codice);
        apri();
        scansiona(codice);
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("ARTICOLO"));
        QCOMPARE(m_f->txtDescProdotto->text(), QStringLiteral("NON TROVATO!"));
        QCOMPARE(m_f->txtCodProdotto->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
        QCOMPARE(QApplication::focusWidget(), m_f->txtCodProdotto);
        QTRY_COMPARE_WITH_TIMEOUT(m_f->txtDescProdotto->text(), QString(), 2000);
        QCOMPARE(m_f->txtCodProdotto->text(), QString());
        QCOMPARE(QApplication::focusWidget(), m_f->txtCodProdotto);
        QVERIFY(m_f->txtCodProdotto->palette().color(QPalette::Text) != QColor(0xFF, 0, 0));
        scansiona(QStringLiteral("8001"));
        QCOMPARE(righe(), QStringLiteral("8001x1"));
        QCOMPARE(messaggi(), QStringList());
    }

    // No to the under-cost question on a line loaded from the grid puts
    // back that line's list price, not the one of the product scanned last.
    void sottoCostoRigaDaGriglia()
    {
        gSottoCosto = 1;
        apri();
        m_env->msg().answer(MsgResult::Yes);
        scansiona(QStringLiteral("8010"));
        m_env->msg().answer(MsgResult::Yes);
        scansiona(QStringLiteral("8011"));
        freccia(Qt::Key_Up);
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("8010"));
        // The panel of the line, after its delay, brings the line's cost.
        QTRY_VERIFY_WITH_TIMEOUT(!m_f->TimerGrid->isActive(), 3000);
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::No);
        scrivi(m_f->txtPrezzoListino, QStringLiteral("9"));
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Attenzione! Vendita sottocosto.\rContinuare?")});
        QCOMPARE(m_f->txtPrezzoListino->text(), QStringLiteral("10,00"));
        QCOMPARE(righe(), QStringLiteral("8010x1 8011x1"));
        QCOMPARE(riga(0).cPrezzoListino, Currency(10));
    }

    // The captions of the totals and of the code search, and the VAT
    // description beside the VAT code.
    void didascalie()
    {
        apri();
        QStringList testi;
        for (const QLabel* l : m_f->findChildren<QLabel*>())
            testi << l->text();
        QVERIFY(testi.contains(QStringLiteral("Totale Netto:")));
        QVERIFY(testi.contains(QStringLiteral("Totale senza Sconto:")));
        QCOMPARE(m_f->chkCodiceProdotto->text(), QStringLiteral("Cerca codice F4"));
        scansiona(QStringLiteral("8001"));
        const QString desc = negozio::valore(QStringLiteral("SELECT DESCRIZIONE FROM Iva WHERE RID = ?"), {n.iva}).toString();
        QVERIFY(!desc.isEmpty());
        QCOMPARE(etichetta("lblIVA")->text(), desc);
    }

    // After a question asked by the lookup of a code (a product sold out)
    // the focus is where the lookup sent it, on the quantity, also once the
    // bill is active again: the activation that comes back from the closed
    // question must not take the focus to the code, where the quantity the
    // cashier types next would become a code.
    void fuocoDopoUnaDomanda()
    {
        gSottoScorta = 1;
        gAvvisaSottoScorta = true;
        apri();
        m_env->msg().onCall = [this](const cScriptedCall&) { domandaInUnaFinestra(); };
        m_env->msg().answer(MsgResult::Yes);
        scansiona(QStringLiteral("8013"));
        m_env->msg().onCall = {};
        QCOMPARE(messaggi().size(), 1);
        QVERIFY(messaggi().at(0).contains(QStringLiteral("ESAURITO")));
        QTRY_VERIFY(m_f->isActiveWindow());
        QTest::qWait(50);
        QCOMPARE(QApplication::focusWidget(), m_f->txtQta);
        digita(QStringLiteral("3"));
        QCOMPARE(righe(), QStringLiteral("8013x3"));
        // Another window of the till and back: the bill puts the focus on
        // the code, ready for the next scan.
        QWidget altra;
        altra.show();
        altra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&altra));
        m_f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_f));
        QTRY_COMPARE(QApplication::focusWidget(), m_f->txtCodProdotto);
    }

    // An arrow tapped, as a cashier taps it, shorter than the repeat's
    // interval: one line a tap. Held past a tick, the tick's line and no
    // other at the release.
    void frecciaToccata()
    {
        apri();
        for (const char* c : {"8001", "8002", "8003"})
            scansiona(QString::fromLatin1(c));
        QCOMPARE(rigaCorrente(), 2);
        for (const auto& [k, attesa] : {std::pair{Qt::Key_Up, 1}, std::pair{Qt::Key_Up, 0}, std::pair{Qt::Key_Down, 1}}) {
            QTest::keyClick(QApplication::focusWidget(), k);
            QCOMPARE(rigaCorrente(), attesa);
            QCOMPARE(evidenziata(), riga(attesa).idRiga);
        }
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("8002"));
        freccia(Qt::Key_Down);
        QCOMPARE(rigaCorrente(), 2);
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("8003"));
    }

    // Shift+F6 makes the line scanned a return, whichever key the cashier
    // lets go first; F6 alone starts a new line.
    void resoShiftF6_data()
    {
        QTest::addColumn<QString>("tasti");
        QTest::addColumn<bool>("reso");
        QTest::newRow("F6 let go first") << "S+ F6+ F6- S-" << true;
        QTest::newRow("Shift let go first") << "S+ F6+ S- F6-" << true;
        QTest::newRow("F6 alone") << "F6+ F6-" << false;
    }
    void resoShiftF6()
    {
        QFETCH(QString, tasti);
        QFETCH(bool, reso);
        apri();
        scansiona(QStringLiteral("8001"));
        Qt::KeyboardModifiers m;
        for (const QString& t : tasti.split(u' ')) {
            QWidget* w = QApplication::focusWidget();
            const bool giu = t.endsWith(u'+');
            if (t.startsWith(u'S')) {
                if (giu) {
                    QKeyEvent e(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
                    QApplication::sendEvent(w, &e);
                    m = Qt::ShiftModifier;
                } else {
                    QKeyEvent e(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
                    QApplication::sendEvent(w, &e);
                    m = Qt::NoModifier;
                }
            } else {
                QKeyEvent e(giu ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_F6, m);
                QApplication::sendEvent(w, &e);
            }
        }
        QCOMPARE(m_f->chkReso->isChecked(), reso);
        QCOMPARE(righe(), reso ? QStringLiteral("8001x-1") : QStringLiteral("8001x1"));
    }

    // A large sale on the till's screen: the window stays within it, the
    // display shows the whole total, the bill buttons stay in sight, and
    // nothing on the screen moves as the amounts grow; every caption and
    // value (the totals under the grid, the last sale, the payment named in
    // words, the grid's quantity and amount, the line's fields) reads whole
    // in its own font.
    void venditaGrandeNelloSchermo()
    {
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Causali SET DESCRIZIONE = ? WHERE RID = ?"),
                                 {QStringLiteral("PAGAMENTO BANCOMAT"), n.incassoContanti}));
        apri();
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Causali SET DESCRIZIONE = CODICE WHERE RID = ?"),
                                 {n.incassoContanti}));
        QCOMPARE(etichetta("lblDescPagamento")->text(), QStringLiteral("PAGAMENTO BANCOMAT"));
        QApplication::processEvents();
        const QPoint display = m_f->lblMainDisplay->mapTo(m_f, QPoint());
        const QPoint conto4 = m_f->cmdConto[3]->mapTo(m_f, QPoint());
        scansiona(QStringLiteral("8012"));
        digita(QStringLiteral("9999"));
        QCOMPARE(m_f->lblMainDisplay->text(), QStringLiteral("2.439.756,00"));
        QApplication::processEvents();
        QVERIFY2(m_f->width() <= 1024, qPrintable(QString::number(m_f->width())));
        QCOMPARE(m_f->lblMainDisplay->mapTo(m_f, QPoint()), display);
        QCOMPARE(m_f->cmdConto[3]->mapTo(m_f, QPoint()), conto4);
        QVERIFY(m_f->cmdConto[3]->mapTo(m_f, QPoint(m_f->cmdConto[3]->width(), 0)).x() <= m_f->width());
        QCOMPARE(m_f->lblTotLordo->text(), QStringLiteral("2.439.756,00"));
        QCOMPARE(m_f->lblTotQta->text(), QStringLiteral("9.999,00"));
        // The last sale and the bill's total as large as the sale, as after
        // a save.
        etichetta("lblUltimaVendita")->setText(m_f->lblMainDisplay->text());
        etichetta("lblTotConto")->setText(m_f->lblMainDisplay->text());
        const QStringList d = schermiTest::testiTagliati(m_f);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
        for (QLineEdit* t : {m_f->txtQta, m_f->txtPrezzoListino, m_f->txtPrezzoNetto}) {
            const QRect r = t->contentsRect().marginsRemoved(t->textMargins());
            QVERIFY2(t->fontMetrics().horizontalAdvance(t->text()) + 4 <= r.width(),
                     qPrintable(t->objectName() + u' ' + t->text()));
        }
    }

    // A description longer than its field is shown from its first word.
    void descrizioneLunga()
    {
        apri();
        scansiona(QStringLiteral("8014"));
        QLineEdit* d = m_f->txtDescProdotto;
        QVERIFY(d->fontMetrics().horizontalAdvance(d->text()) > d->width());
        QCOMPARE(d->cursorPosition(), 0);
    }

    // Only the field with the focus shows the focus colour, also when the
    // focus moved while the window was not the active one (a question on
    // the screen).
    void coloreFocus()
    {
        apri();
        scansiona(QStringLiteral("8001"));
        QCOMPARE(QApplication::focusWidget(), m_f->txtQta);
        const QColor focus = m_f->txtQta->palette().color(QPalette::Base);
        QWidget altra;
        altra.show();
        altra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&altra));
        m_f->txtCodProdotto->setFocus();
        m_f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_f));
        QTRY_COMPARE(QApplication::focusWidget(), m_f->txtCodProdotto);
        QCOMPARE(m_f->txtCodProdotto->palette().color(QPalette::Base), QColor(0xC0, 0xFF, 0xFF));
        QVERIFY(m_f->txtQta->palette().color(QPalette::Base) != focus);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<tst_frmMainCassa>(argc, argv);
}
#include "tst_frmMainCassa.moc"
