// The transport data of an accompanying document, as the cashier fills
// them: each case opens the window, runs a short script of what the cashier
// does (type a field and leave it, choose through a search button, OK,
// Annulla, the frame's close button) and checks what the caller reads.

#include "client/startup/ui/frmAddInfoFattura.h"
#include "client/startup/ui/frmRicerca.h"
#include "common/bGlobali.h"
#include "common/ui/bCampi.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace client;

namespace {

// Fills the code tables that the rows of casi_data name. The six RIDs (5, 6, 2, 4, 3, 7) are all
// different, so an id that ends up in the wrong result cannot pass by chance. The chain stops at
// the first failed insert and returns false, which ends the case before a window opens.
bool caricaCodici()
{
    return esegui(QStringLiteral("INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (5, 'RB30', 'Ri.Ba. 30 gg')"))
        && esegui(QStringLiteral("INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (6, 'BON', 'Bonifico')"))
        && esegui(QStringLiteral("INSERT INTO AspettoEsteriore (RID, CODICE, DESCRIZIONE) VALUES (2, 'SC', 'Scatola')"))
        && esegui(QStringLiteral("INSERT INTO CausaliTrasporto (RID, CODICE, DESCRIZIONE) VALUES (4, 'VEN', 'Vendita')"))
        && esegui(QStringLiteral("INSERT INTO Spedizioni (RID, CODICE, DESCRIZIONE) VALUES (3, 'COR', 'Corriere')"))
        && esegui(QStringLiteral("INSERT INTO Spedizioni (RID, CODICE, DESCRIZIONE) VALUES (7, 'POS', 'Posta')"));
}

// Chooses the row of the code in the search list that opens next, or
// leaves it when the code is empty.
void rispondiRicerca(const QString& codice)
{
    // Only queues the answer: the function must be called before the click that opens the list,
    // because the list's own event loop then runs this code while the click is still waiting. The
    // code is captured by value since the caller's string may be gone by then.
    QTimer::singleShot(0, [codice] {
        frmRicerca* r = nullptr;
        // Waits up to 100 times 10 ms, about a second, for the list. Any other modal window, such
        // as the one under test, fails the cast and keeps the wait going.
        for (int i = 0; i < 100 && !r; ++i) {
            r = qobject_cast<frmRicerca*>(QApplication::activeModalWidget());
            if (!r)
                QTest::qWait(10);
        }
        if (!r)
            return;
        if (codice.isEmpty()) {
            QTest::keyClick(r->txtRicerca, Qt::Key_Escape);
            return;
        }
        // Column 2 is the one compared with the code. If no row matches, the current row stays as
        // it was and is the one confirmed.
        for (int i = 0; i < r->righe(); ++i)
            if (r->testoCella(i, 2) == codice)
                r->flxRicerca->setCurrentIndex(r->flxRicerca->model()->index(i, 2));
        r->cmdSelect->click();
    });
}

} // namespace

// Table-driven test of the window: casi_data supplies the rows, casi plays each one, and
// ordineDelFocus checks the Tab order separately.
class tst_AddInfoFattura : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every row of casi, not just once per function, so a global set by
    // one row does not reach the next.
    void init() { resetGlobali(); }

    void casi_data();
    void casi();
    void ordineDelFocus();
};

// Values must be streamed in the order of the columns and with their exact types, since casi
// fetches them by name and type. The 2 and 1.5 that recur for colli and peso are what casi passes
// to startMe, so they mean "left untouched".
void tst_AddInfoFattura::casi_data()
{
    QTest::addColumn<int>("pagamento");    // passed to startMe
    QTest::addColumn<QString>("script");   // steps separated by ";"
    QTest::addColumn<bool>("annulla");
    QTest::addColumn<int>("pag");
    QTest::addColumn<int>("asp");
    QTest::addColumn<int>("sped");
    QTest::addColumn<int>("colli");
    QTest::addColumn<double>("peso");
    QTest::addColumn<QStringList>("messaggi");
    QTest::addColumn<QStringList>("controlli"); // "name=text" or "name.tag=text" after the window closed

    const QString pesoErrato = QStringLiteral("Attenzione:\n - Campo [Peso Kg.] Errato.\n");
    const QString colliErrati = QStringLiteral("Attenzione:\n - Campo [Nr. Colli] Errato.\n");
    QTest::newRow("pagamento 5 esistente") << 5 << "ok" << false << 5 << 0 << 0 << 2 << 1.5 << QStringList{}
                                           << QStringList{"txtPagamento=RB30", "lblPagamento=Ri.Ba. 30 gg"};
    // Without a payment the field's tag is -1 while the id given back to the caller is 0; the row
    // pins both.
    QTest::newRow("pagamento 0") << 0 << "ok" << false << 0 << 0 << 0 << 2 << 1.5 << QStringList{}
                                 << QStringList{"txtPagamento=", "lblPagamento=", "txtPagamento.tag=-1"};
    // An unknown code is reported once and the field emptied, so the OK that follows is accepted
    // with id 0.
    QTest::newRow("aspetto inesistente") << 0 << "txtAspetto=ZZ;ok" << false << 0 << 0 << 0 << 2 << 1.5
                                         << QStringList{"Codice: ZZ inesistente!"}
                                         << QStringList{"txtAspetto=", "lblAspetto="};
    // Typing "sc" finds SC and the field takes the stored spelling. The causale has no id column
    // here, so its label shows that the code was found.
    QTest::newRow("aspetto e causale per codice") << 0 << "txtAspetto=sc;txtCausale=VEN;ok" << false << 0 << 2 << 0
                                                  << 2 << 1.5 << QStringList{}
                                                  << QStringList{"txtAspetto=SC", "lblCausale=Vendita"};
    QTest::newRow("pagamento scelto sopra il vecchio, spedizione intatta")
        << 5 << "txtSpedizione=COR;cerca:Pagamento=BON;ok" << false << 6 << 0 << 3 << 2 << 1.5 << QStringList{}
        << QStringList{"txtPagamento=BON", "lblPagamento=Bonifico", "txtSpedizione=COR", "lblSpedizione=Corriere"};
    QTest::newRow("ricerca della spedizione annullata: resta la vecchia")
        << 0 << "cerca:Spedizione=POS;cerca:Spedizione=;ok" << false << 0 << 0 << 7 << 2 << 1.5 << QStringList{}
        << QStringList{"lblSpedizione=Posta"};
    QTest::newRow("colli 3, peso vuoto") << 0 << "txtColli=3;txtPeso=;ok" << false << 0 << 0 << 0 << 3 << 0.0
                                         << QStringList{} << QStringList{};
    QTest::newRow("peso con la virgola") << 0 << "txtPeso=12,75;ok" << false << 0 << 0 << 0 << 2 << 12.75
                                         << QStringList{} << QStringList{};
    // In the cancelled rows the zeros only fill the columns: casi returns before comparing them.
    QTest::newRow("Annulla dopo le modifiche") << 5 << "txtCittaDest=Roma;txtColli=9;annulla" << true << 0 << 0 << 0
                                               << 0 << 0.0 << QStringList{} << QStringList{};
    QTest::newRow("chiusa dalla cornice") << 5 << "chiudi" << true << 0 << 0 << 0 << 0 << 0.0 << QStringList{}
                                          << QStringList{};
    QTest::newRow("peso abc rifiutato, poi corretto")
        << 0 << "txtPeso=abc;ok;aperta;txtPeso=2,5;ok" << false << 0 << 0 << 0 << 2 << 2.5
        << QStringList{pesoErrato} << QStringList{};
    QTest::newRow("peso negativo rifiutato") << 0 << "txtPeso=-1;ok;aperta;annulla" << true << 0 << 0 << 0 << 0
                                             << 0.0 << QStringList{pesoErrato} << QStringList{};
    QTest::newRow("troppi colli rifiutati") << 0 << "txtColli=40000;ok;aperta;annulla" << true << 0 << 0 << 0 << 0
                                            << 0.0 << QStringList{colliErrati} << QStringList{};
    // Both errors arrive in one message under a single heading, packages before weight, not as two
    // messages.
    QTest::newRow("colli e peso errati insieme")
        << 0 << "txtColli=-3;txtPeso=x;ok;aperta;annulla" << true << 0 << 0 << 0 << 0 << 0.0
        << QStringList{QStringLiteral("Attenzione:\n - Campo [Nr. Colli] Errato.\n - Campo [Peso Kg.] Errato.\n")}
        << QStringList{};
}

// Plays one row. startMe does not return until the window closes, so the script is queued
// beforehand and runs inside that wait; the results are compared afterwards, while the closed
// window object still exists.
void tst_AddInfoFattura::casi()
{
    QFETCH(int, pagamento);
    QFETCH(QString, script);
    QFETCH(bool, annulla);
    QFETCH(int, pag);
    QFETCH(int, asp);
    QFETCH(int, sped);
    QFETCH(int, colli);
    QFETCH(double, peso);
    QFETCH(QStringList, messaggi);
    QFETCH(QStringList, controlli);
    cTestEnv env;
    env.useSqlite();
    QVERIFY(caricaCodici());
    gNomeModulo = QStringLiteral("bQuarneloClientVB");

    frmAddInfoFattura f;
    bool bApertaDopoErrore = true;
    QString focusIniziale;
    QTimer::singleShot(0, &f, [&] {
        if (!QTest::qWaitForWindowActive(&f))
            qWarning("window not active");
        // Read before the first step, because typing and clicking move the focus.
        focusIniziale = f.focusWidget() ? f.focusWidget()->objectName() : QString();
        for (const QString& passo : script.split(u';')) {
            if (passo == QLatin1String("ok")) {
                f.cmdOK->click();
            } else if (passo == QLatin1String("annulla")) {
                f.cmdAnnulla->click();
            } else if (passo == QLatin1String("chiudi")) {
                f.close();
            } else if (passo == QLatin1String("aperta")) {
                // Accumulated, so one failed check is not hidden by a later good one; it starts
                // true for scripts without this step.
                bApertaDopoErrore = bApertaDopoErrore && f.isVisible();
            } else if (passo.startsWith(QLatin1String("cerca:"))) {
                // For "cerca:Pagamento=BON", mid(6) drops the prefix and leaves the name
                // Pagamento, hence the button cmdPagamento, and BON goes to the list. The answer
                // is queued first because the click returns only when the list has closed.
                const QString nome = passo.mid(6).section(u'=', 0, 0);
                rispondiRicerca(passo.section(u'=', 1));
                f.findChild<QPushButton*>(QStringLiteral("cmd") + nome)->click();
            } else {
                auto* t = f.findChild<QLineEdit*>(passo.section(u'=', 0, 0));
                QVERIFY2(t, qPrintable(passo));
                // Setting the text alone does not count as leaving the field; moving the focus in
                // and out again lets the window react as it does to the cashier.
                t->setFocus();
                t->setText(passo.section(u'=', 1));
                f.cmdAnnulla->setFocus(); // leaves the field
            }
        }
        // If an OK was unexpectedly refused, this still closes the window, so the row fails on its
        // comparisons instead of waiting forever in startMe.
        if (f.isVisible())
            f.cmdAnnulla->click();
    });
    f.startMe(QStringLiteral("Via Roma"), QStringLiteral("10"), QStringLiteral("20100"), QStringLiteral("Milano"),
              QStringLiteral("MI"), 2, 1.5f, pagamento, QStringLiteral("AUT1"), QStringLiteral("CI 123"),
              QStringLiteral("Fiera"));
    // A failed check inside the timer's function leaves only that function, so the failure has to
    // be picked up here.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(focusIniziale, QStringLiteral("cmdAnnulla"));
    QVERIFY(bApertaDopoErrore);
    QCOMPARE(f.bAnnulla, annulla);
    // The whole list is compared in order, so an unexpected extra message fails the row too.
    QCOMPARE(env.msg().texts(), messaggi);
    // The program's module name stays the till's.
    QCOMPARE(gNomeModulo, QStringLiteral("bQuarneloClientVB"));
    // Each entry is cut at its first "=", so "lblAspetto=" demands an empty text. A name ending in
    // ".tag" loses those four characters and has the widget's tag compared instead.
    for (const QString& c : controlli) {
        const QString nome = c.section(u'=', 0, 0);
        const QString atteso = c.section(u'=', 1);
        QString trovato;
        if (nome.endsWith(QLatin1String(".tag")))
            trovato = tag(f.findChild<QWidget*>(nome.chopped(4)));
        else if (auto* t = f.findChild<QLineEdit*>(nome))
            trovato = t->text();
        else if (auto* l = f.findChild<QLabel*>(nome))
            trovato = l->text();
        QVERIFY2(trovato == atteso, qPrintable(c + QStringLiteral(": ") + trovato));
    }
    if (annulla)
        return;
    QCOMPARE(f.lIDPagamento, pag);
    QCOMPARE(f.lIDAspetto, asp);
    QCOMPARE(f.lIDSpedizione, sped);
    // The casts give both sides the same type, which QCOMPARE requires. The weights in the table
    // (1.5, 2.5, 12.75) are exact in binary, so single precision does not change them.
    QCOMPARE(int(f.iColli), colli);
    QCOMPARE(double(f.sngPeso), peso);
    // What the caller passed comes back unchanged.
    QCOMPARE(f.sIndDest, QStringLiteral("Via Roma"));
    QCOMPARE(f.sCivicoDest, QStringLiteral("10"));
    QCOMPARE(f.sCapDest, QStringLiteral("20100"));
    QCOMPARE(f.sCittaDest, QStringLiteral("Milano"));
    QCOMPARE(f.sProvDest, QStringLiteral("MI"));
    QCOMPARE(f.sAutElencoSpeciale, QStringLiteral("AUT1"));
    QCOMPARE(f.sDocumElencoSpeciale, QStringLiteral("CI 123"));
    QCOMPARE(f.sDestElencoSpeciale, QStringLiteral("Fiera"));
    // startMe receives no date or time, so the window supplies them itself. The time is only
    // checked for its form, since the minute may turn during the run.
    QCOMPARE(f.sData, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    QVERIFY(QTime::fromString(f.sOra, QStringLiteral("HH:mm")).isValid());
}

// Walks the window with the Tab key from its opening focus. No codes are loaded because none is
// typed.
void tst_AddInfoFattura::ordineDelFocus()
{
    cTestEnv env;
    env.useSqlite();
    frmAddInfoFattura f;
    QStringList giro;
    QTimer::singleShot(0, &f, [&] {
        if (!QTest::qWaitForWindowActive(&f))
            qWarning("window not active");
        // The name is noted before each Tab, so 18 rounds record the starting button and the 17
        // stops after it; where the last Tab lands is not recorded.
        for (int i = 0; i < 18; ++i) {
            giro << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        f.cmdAnnulla->click();
    });
    f.startMe({}, {}, {}, {}, {}, 0, 0, 0, {}, {}, {});
    QCOMPARE(giro, (QStringList{"cmdAnnulla", "txtIndDest", "txtCivicoDest", "txtCapDest", "txtCittaDest",
                                "txtProvDest", "txtColli", "txtPeso", "txtAspetto", "txtCausale", "txtSpedizione",
                                "txtData", "txtOra", "cmdOK", "txtDestElencoSpeciale", "txtDocumElencoSpeciale",
                                "txtAutElencoSpeciale", "txtPagamento"}));
}

// The window needs a QApplication, which this macro creates before running the class. The moc
// include below is required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_AddInfoFattura)
#include "tst_addInfoFattura.moc"
