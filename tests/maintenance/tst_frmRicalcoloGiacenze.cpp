// The stock recomputation window as its user drives it: choosing a
// product, the two check boxes, the confirmation, the run with its progress
// and its messages, and closing.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "maintenance/ui/frmRicalcoloGiacenze.h"
#include "support/cTestEnv.h"
#include "../rules/tst_giacenze_fixture.h"
#include "../startup/cModali.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace fixture;

namespace {
// The message texts join their lines with a bare carriage return, so expected texts are built with
// it too.
const QString CR = QStringLiteral("\r");
// These three texts are compared letter for letter with what the window shows, so a change of
// wording has to be made in both places.
const QString kDomanda = QStringLiteral("Eseguire il ricalolo delle giacenze?");
const QString kFatto = QStringLiteral("Ricalcolo della giacenze terminato.");
const QString kFallito = QStringLiteral("Impossibile eseguire il ricalcolo delle giacenze!");
} // namespace

// Each test starts from the stock that mondo() writes, opens its own window and drives it through
// the child controls. Answers are queued before the click that asks for them, because the question
// comes up inside click(). The results are read from the recorded messages and from strati(),
// whose text "A:2=10" stands for warehouse A, price 2, quantity 10.
class tst_frmRicalcoloGiacenze : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    // Keys of the rows written by mondo(), set again before each test.
    qint32 m_a = 0;
    qint32 m_p1 = 0;
    qint32 m_p2 = 0;
    // Used by forzatoFallito() alone, to add a line that a forced run cannot apply.
    qint32 m_tipoCaricoSenzaTaglio = 0;

    // Looks a child up by type and object name, at whatever depth. A missing one is named in the
    // test output before null is returned, since the callers use the result without checking it.
    // It serves the search dialog in ricerca() as well.
    template <class T>
    static T* figlio(QWidget* w, const char* nome)
    {
        T* c = w->findChild<T*>(QString::fromLatin1(nome));
        if (!c)
            qWarning("controllo %s mancante", nome);
        return c;
    }

    // Two products with a load each, and layers that a run replaces.
    void mondo()
    {
        m_a = magazzino(QStringLiteral("A"));
        const qint32 car = tipoDocumento(QStringLiteral("CAR"), QStringLiteral("Carico"),
                                         causale(QStringLiteral("CAR"), -1, 2, 3, -1));
        // Differs from the ordinary load in the last argument of causale(), 0 instead of -1. A
        // forced run that meets a line of this type stops with the "taglio" message.
        m_tipoCaricoSenzaTaglio = tipoDocumento(QStringLiteral("CAQ"), QStringLiteral("Carico senza taglio"),
                                                causale(QStringLiteral("CAQ"), -1, 2, 3, 0));
        m_p1 = prodotto(QStringLiteral("P1"));
        m_p2 = prodotto(QStringLiteral("P2"));
        // The lines decide what a run must produce: 10 pieces at 2 give "A:2=10" for P1, and 4 at
        // 3 give "A:3=4" for P2.
        QVERIFY(riga(movimento(car, 1, QDate(2024, 1, 5), 0, m_a), m_p1, 10, Currency(2), Currency(2)) > 0);
        QVERIFY(riga(movimento(car, 2, QDate(2024, 1, 5), 0, m_a), m_p2, 4, Currency(3), Currency(3)) > 0);
        // 99 pieces at 9 agree with no movement, so "A:9=99" read after a run means that the
        // product was left alone or put back, and any other text that it was recomputed.
        QVERIFY(strato(m_p1, m_a, Currency(9), 99));
        QVERIFY(strato(m_p2, m_a, Currency(9), 99));
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        // A global outlives the environment of a single test, so it is set to the same value
        // before each one.
        gPrezzoMedio = 0;
        mondo();
        // A failed QVERIFY leaves only mondo(), not its caller, so init() has to ask whether the
        // preparation went through.
        if (QTest::currentTestFailed())
            return;
        // The tests count messages and address them by position, so the list must be empty when
        // the window opens.
        m_env->msg().clear();
    }
    void cleanup() { m_env.reset(); }

    // The window as it opens: a fixed dialog with the texts of the
    // recomputation, the second check box locked until the first is ticked.
    void aspetto()
    {
        frmRicalcoloGiacenze w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Ricalcolo Giacenze"));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes are how a Qt window is kept from being resized.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(figlio<QGroupBox>(&w, "Frame1")->title(), QStringLiteral("Selezionare un prodotto (facoltativo)"));
        QCOMPARE(figlio<QLabel>(&w, "Label2")->text(), QStringLiteral("Prodotto"));
        QCOMPARE(figlio<QCheckBox>(&w, "chkForced")->text(), QStringLiteral("Ricalcolo forzato"));
        QCOMPARE(figlio<QCheckBox>(&w, "chkModifyOrigDest")->text(), QStringLiteral("Modifica Origine/Destinazione"));
        QCOMPARE(figlio<QPushButton>(&w, "cmdOK")->text(), QStringLiteral("&Avvia il ricalcolo"));
        QCOMPARE(figlio<QPushButton>(&w, "cmdCancel")->text(), QStringLiteral("&Chiudi"));
        QCOMPARE(figlio<QLabel>(&w, "lblInfo")->text(), QStringLiteral("Pronto per avviare il ricalcolo."));
        QCOMPARE(figlio<QLabel>(&w, "lblTimeRemaining")->text(), QString());
        QVERIFY(!figlio<QCheckBox>(&w, "chkModifyOrigDest")->isEnabled());
    }

    // The warning comes every time the box becomes ticked; unticking
    // "Ricalcolo forzato" unticks and locks it.
    void modificaOrigineDestinazione()
    {
        frmRicalcoloGiacenze w;
        w.show();
        auto* forzato = figlio<QCheckBox>(&w, "chkForced");
        auto* modifica = figlio<QCheckBox>(&w, "chkModifyOrigDest");
        forzato->click();
        QVERIFY(modifica->isEnabled());
        // Three clicks tick, untick and tick again. The warning belongs to the first and the
        // third, hence two equal texts below.
        modifica->click();
        modifica->click();
        modifica->click();
        const QString avviso = QStringLiteral("Attenzione! Questa opzione modificherà tutte le Origini/Destinazioni "
                                              "dei Movimenti presenti in archivio, basandosi sulle attuali "
                                              "impostazioni delle Causali.")
            + CR + CR + QStringLiteral("Prima di procedere si consiglia di eseguire un Backup del Database.");
        QCOMPARE(m_env->msg().texts(), QStringList({avviso, avviso}));
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Exclamation);
        QVERIFY(modifica->isChecked());
        // The second box is now unticked by the window and not by the user. The message count must
        // stay at 2 through this change.
        forzato->click();
        QVERIFY(!modifica->isEnabled());
        QVERIFY(!modifica->isChecked());
        QCOMPARE(m_env->msg().calls().size(), 2);
    }

    // Answering No changes nothing.
    void confermaNo()
    {
        frmRicalcoloGiacenze w;
        w.show();
        m_env->msg().answer(MsgResult::No);
        figlio<QPushButton>(&w, "cmdOK")->click();
        QCOMPARE(m_env->msg().calls().size(), 1);
        // Only the beginning is compared, because the question goes on after the carriage return.
        QVERIFY(m_env->msg().calls().at(0).text.startsWith(kDomanda + CR));
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Question);
        // The layer that no movement explains is still there, so no recomputation took place.
        QCOMPARE(strati(m_p1), QStringLiteral("A:9=99"));
        QCOMPARE(figlio<QLabel>(&w, "lblInfo")->text(), QStringLiteral("Pronto per avviare il ricalcolo."));
    }

    // The standard run for all products, with its progress; the window
    // refuses to close until the run has ended (its closing message
    // included), and closes afterwards.
    void standardTutti()
    {
        frmRicalcoloGiacenze w;
        w.show();
        m_env->msg().answer(MsgResult::Yes);
        // Both flags start with the value opposite to the expected one. If the callback never
        // reached its end, the checks after the run would fail.
        bool apertaDurante = false;
        bool pulsantiDurante = true;
        // The callback runs while the closing message is being shown, inside the click on cmdOK.
        // This is the one point where the test can act before the run has ended. Other messages,
        // such as the question, pass through untouched.
        m_env->msg().onCall = [&](const cScriptedCall& c) {
            if (c.text != kFatto)
                return;
            QVERIFY(w.inEsecuzione());
            // The close request and the Escape key are both tried, and the window must still be
            // visible after the two.
            w.close();
            QTest::keyClick(&w, Qt::Key_Escape);
            apertaDurante = w.isVisible();
            pulsantiDurante = figlio<QPushButton>(&w, "cmdCancel")->isEnabled();
        };
        if (QTest::currentTestFailed())
            return;
        figlio<QPushButton>(&w, "cmdOK")->click();
        QCOMPARE(m_env->msg().texts().size(), 2);
        QCOMPARE(m_env->msg().texts().at(1), kFatto);
        QCOMPARE(m_env->msg().calls().at(1).icon, MsgIcon::Information);
        QVERIFY(apertaDurante);
        QVERIFY(!pulsantiDurante);
        QCOMPARE(strati(m_p1), QStringLiteral("A:2=10"));
        QCOMPARE(strati(m_p2), QStringLiteral("A:3=4"));
        // The standard run counts products, two here, and the label keeps its last text after the
        // end.
        QCOMPARE(figlio<QLabel>(&w, "lblInfo")->text(), QStringLiteral("Ricalcolo prodotto 2 di 2"));
        QCOMPARE(figlio<QProgressBar>(&w, "pgbMain")->value(), 100);
        QCOMPARE(figlio<QLabel>(&w, "lblTimeRemaining")->text(), QString());
        QVERIFY(figlio<QPushButton>(&w, "cmdOK")->isEnabled());
        QVERIFY(!w.inEsecuzione());
        // The callback holds references to the window and to locals of this test, while the
        // environment lives on until cleanup(). It is taken off before they go.
        m_env->msg().onCall = nullptr;
        figlio<QPushButton>(&w, "cmdCancel")->click();
        QVERIFY(!w.isVisible());
    }

    // A product typed in the box: its description shows, and the run covers
    // it alone.
    void prodottoScelto()
    {
        frmRicalcoloGiacenze w;
        w.show();
        // Focus changes are only delivered in the active window, and the lookup of the typed code
        // depends on them.
        QApplication::setActiveWindow(&w);
        auto* txt = figlio<QLineEdit>(&w, "txtProdotto");
        txt->setFocus();
        QTest::keyClicks(txt, QStringLiteral("P2"));
        // The code is looked up when the field is left, so focus moves to another control before
        // the description is read.
        figlio<QCheckBox>(&w, "chkForced")->setFocus();
        QCOMPARE(figlio<QLabel>(&w, "lblProdotto")->text(), QStringLiteral("Prodotto P2"));
        // The Tag property carries the key of the chosen product as text, beside the code the user
        // sees.
        QCOMPARE(txt->property("Tag").toString(), QString::number(m_p2));
        m_env->msg().answer(MsgResult::Yes);
        figlio<QPushButton>(&w, "cmdOK")->click();
        QCOMPARE(m_env->msg().texts().last(), kFatto);
        // P1 keeps its 99 pieces at 9 while P2 is recomputed to 4 at 3: the choice limits the run
        // and not just the progress text.
        QCOMPARE(strati(m_p1), QStringLiteral("A:9=99"));
        QCOMPARE(strati(m_p2), QStringLiteral("A:3=4"));
        QCOMPARE(figlio<QLabel>(&w, "lblInfo")->text(), QStringLiteral("Ricalcolo prodotto 1 di 1"));
    }

    // A code that matches no product is cleared after the lookup's
    // message; the run then covers all products.
    void codiceInesistente()
    {
        frmRicalcoloGiacenze w;
        w.show();
        QApplication::setActiveWindow(&w);
        auto* txt = figlio<QLineEdit>(&w, "txtProdotto");
        txt->setFocus();
        QTest::keyClicks(txt, QStringLiteral("XYZ"));
        figlio<QCheckBox>(&w, "chkForced")->setFocus();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice: XYZ inesistente!")});
        QCOMPARE(txt->text(), QString());
        // A Tag of "0" means that no product is chosen, which is why the run below replaces the
        // layers of both.
        QCOMPARE(txt->property("Tag").toString(), QStringLiteral("0"));
        m_env->msg().answer(MsgResult::Yes);
        figlio<QPushButton>(&w, "cmdOK")->click();
        QCOMPARE(m_env->msg().texts().last(), kFatto);
        QCOMPARE(strati(m_p1), QStringLiteral("A:2=10"));
        QCOMPARE(strati(m_p2), QStringLiteral("A:3=4"));
    }

    // F3 opens the product search; the chosen product comes back.
    void ricerca()
    {
        frmRicalcoloGiacenze w;
        w.show();
        QApplication::setActiveWindow(&w);
        auto* txt = figlio<QLineEdit>(&w, "txtProdotto");
        txt->setFocus();
        cModali modali;
        // The step is prepared before F3 is pressed, because the search is modal and keyClick()
        // returns only once it has closed. It confirms without selecting a row, so the row that is
        // current on opening is taken.
        modali.poi([](QWidget* d) { figlio<QPushButton>(d, "cmdOK")->click(); });
        QTest::keyClick(txt, Qt::Key_F3);
        QCOMPARE(modali.visti, QStringList{QStringLiteral("frmRicerca")});
        // Products in description order: "Prodotto P1" first.
        QCOMPARE(txt->text(), QStringLiteral("P1"));
        QCOMPARE(txt->property("Tag").toString(), QString::number(m_p1));
        QCOMPARE(figlio<QLabel>(&w, "lblProdotto")->text(), QStringLiteral("Prodotto P1"));
        // Nothing chosen: the field keeps its product.
        modali.rifiuta();
        // The button is the second way into the same search. This time the dialog is refused, and
        // the key of P1 must survive it.
        figlio<QPushButton>(&w, "cmdSfoglia")->click();
        QCOMPARE(txt->property("Tag").toString(), QString::number(m_p1));
        // No dialog came up beyond the two that were prepared for.
        QCOMPARE(modali.nonPreviste, 0);
    }

    // A forced run whose line cannot be applied: the line's message, then
    // the failure, and nothing of the run is left.
    void forzatoFallito()
    {
        // Dated after the two loads and numbered 3, this line comes last in the forced run, so the
        // others have already been handled when it fails.
        QVERIFY(riga(movimento(m_tipoCaricoSenzaTaglio, 3, QDate(2024, 2, 1), 0, m_a), m_p2, 1, Currency(5),
                     Currency(5)) > 0);
        frmRicalcoloGiacenze w;
        w.show();
        figlio<QCheckBox>(&w, "chkForced")->click();
        m_env->msg().answer(MsgResult::Yes);
        figlio<QPushButton>(&w, "cmdOK")->click();
        const QStringList t = m_env->msg().texts();
        // The question, the message about the line and the closing failure, in this order.
        QCOMPARE(t.size(), 3);
        // Beginning and end are checked apart, which leaves the text between them open. The end
        // must identify the document and the product of the line.
        QVERIFY(t.at(1).startsWith(QStringLiteral("Impossibile determinare il taglio.")));
        QVERIFY(t.at(1).endsWith(QStringLiteral(" - Documento : [Carico senza taglio]") + CR + QStringLiteral(" - Nr: [3]")
                                 + CR + QStringLiteral(" - Data : [01/02/2024]") + CR
                                 + QStringLiteral(" - Prodotto: [P2 - Prodotto P2]")));
        QCOMPARE(m_env->msg().calls().at(1).icon, MsgIcon::Critical);
        QCOMPARE(t.at(2), kFallito);
        QCOMPARE(m_env->msg().calls().at(2).icon, MsgIcon::Critical);
        // P1 had its own line handled before the failure, yet its old layer is back: the run is
        // undone as a whole and not only for the product that failed.
        QCOMPARE(strati(m_p1), QStringLiteral("A:9=99"));
        QCOMPARE(strati(m_p2), QStringLiteral("A:9=99"));
        // A forced run counts movement lines, not products: two loads and the added line make 3.
        QCOMPARE(figlio<QLabel>(&w, "lblInfo")->text(), QStringLiteral("Ricalcolo riga 3 di 3"));
        QVERIFY(figlio<QPushButton>(&w, "cmdCancel")->isEnabled());
    }

    // A forced run whose line fails on a statement: after the error report,
    // "#err" with the line, then the failure; nothing of the run is left.
    void forzatoRigaFallita()
    {
        // The trigger refuses new layers for P2 only, so work on P1 can go ahead first.
        // RAISE(ABORT) takes back just the refused statement, and undoing the rest is left to the
        // run itself. The key is put into the text because SQLite allows no bound parameters
        // inside a trigger.
        QVERIFY(ado().executeSQL(QStringLiteral("CREATE TRIGGER bloccaStrato BEFORE INSERT ON DettagliProdotto "
                                                "WHEN NEW.FK_PRODOTTO = %1 BEGIN SELECT RAISE(ABORT, 'bloccato'); END")
                                     .arg(m_p2)));
        frmRicalcoloGiacenze w;
        w.show();
        figlio<QCheckBox>(&w, "chkForced")->click();
        m_env->msg().answer(MsgResult::Yes);
        figlio<QPushButton>(&w, "cmdOK")->click();
        const QList<cScriptedCall> c = m_env->msg().calls();
        // The question, the error window, the "#err" text with the line, and the closing failure.
        // The failing statement adds one call to the three of forzatoFallito().
        QCOMPARE(c.size(), 4);
        QCOMPARE(c.at(1).kind, cScriptedCall::ErrorWindow);
        // Number 2 is the load of P2, the line whose layer the trigger refused.
        QCOMPARE(c.at(2).text, QStringLiteral("#err") + CR + CR + QStringLiteral("Informazioni:") + CR
                                   + QStringLiteral(" -  - Documento : [Carico]") + CR + QStringLiteral(" - Nr: [2]")
                                   + CR + QStringLiteral(" - Data : [05/01/2024]") + CR
                                   + QStringLiteral(" - Prodotto: [P2 - Prodotto P2]"));
        QCOMPARE(c.at(2).icon, MsgIcon::Critical);
        QCOMPARE(c.at(3).text, kFallito);
        QCOMPARE(strati(m_p1), QStringLiteral("A:9=99"));
        QCOMPARE(strati(m_p2), QStringLiteral("A:9=99"));
    }

    // A forced run for a product without lines fails with nothing changed.
    void forzatoSenzaRighe()
    {
        const qint32 p3 = prodotto(QStringLiteral("P3"));
        // P3 has a layer of 5 pieces at 1 but no movement to rebuild it from. Had the run removed
        // the old layers and kept that, the last check would find nothing.
        QVERIFY(strato(p3, m_a, Currency(1), 5));
        frmRicalcoloGiacenze w;
        w.show();
        QApplication::setActiveWindow(&w);
        auto* txt = figlio<QLineEdit>(&w, "txtProdotto");
        txt->setFocus();
        QTest::keyClicks(txt, QStringLiteral("P3"));
        // click() on a button does not move the focus, so the field is left explicitly first.
        // Otherwise P3 might not have been looked up when the run starts.
        figlio<QCheckBox>(&w, "chkForced")->setFocus();
        figlio<QCheckBox>(&w, "chkForced")->click();
        m_env->msg().answer(MsgResult::Yes);
        figlio<QPushButton>(&w, "cmdOK")->click();
        QCOMPARE(m_env->msg().texts().size(), 2);
        QCOMPARE(m_env->msg().texts().at(1), kFallito);
        QCOMPARE(strati(p3), QStringLiteral("A:1=5"));
    }
};

// Creates the QApplication that the windows, the focus changes and the key events need, then runs
// the private slots as tests.
QTEST_MAIN(tst_frmRicalcoloGiacenze)
#include "tst_frmRicalcoloGiacenze.moc"
