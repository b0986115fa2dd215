// The change calculator offscreen: the change from the keyboard and from
// the keypad, its colour, the total handed back once however the window
// closes, an emptied total never handed back as zero.

#include "client/sale/bComandiVendita.h"
#include "client/sale/ui/frmPagamento.h"
#include "common/bGlobali.h"
#include "support/cTestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace client;

namespace {

Currency soldi(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

QColor colore(const QLabel* l)
{
    return l->property("coloreResto").value<QColor>();
}

// What the window showed when its script ended, and what it handed back.
struct cEsito {
    QString sPagato, sTotale, sResto;
    QColor coloreResto;
    QList<Currency> restituiti;
    bool bVisibileDopo = true;
    bool bFuocoIniziale = false;
};

// Opens the window on the total, runs the script inside it and, unless the
// script closed it, leaves with cmdEsci.
cEsito esegui(Currency totale, const std::function<void(frmPagamento&)>& script)
{
    cEsito e;
    frmPagamento f;
    QObject::connect(&f, &frmPagamento::evtTotaleVendita, &f, [&e](Currency c) { e.restituiti << c; });
    QTimer::singleShot(0, &f, [&] {
        // As the cashier finds it: active, the amount paid with the focus.
        if (!QTest::qWaitForWindowActive(&f))
            qWarning("finestra non attiva");
        e.bFuocoIniziale = QApplication::focusWidget() == f.txtPagato;
        script(f);
        e.sPagato = f.txtPagato->text();
        e.sTotale = f.txtTotale->text();
        e.sResto = f.lblResto->text();
        e.coloreResto = colore(f.lblResto);
        if (f.isVisible())
            f.cmdEsci->click();
    });
    f.startMe(totale);
    e.bVisibileDopo = f.isVisible();
    return e;
}

void tasti(frmPagamento& f, const QList<int>& indici)
{
    for (int i : indici)
        f.tasto[size_t(i)]->click();
}

const QColor kVerde(0, 192, 0);
const QColor kRosso(255, 0, 0);

} // namespace

class tst_frmPagamento : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void init() { m_env = std::make_unique<cTestEnv>(); }
    void cleanup() { m_env.reset(); }

    void restoDaTastiera_data()
    {
        QTest::addColumn<QString>("pagato");
        QTest::addColumn<QString>("pagatoMostrato");
        QTest::addColumn<QString>("resto");
        QTest::addColumn<bool>("verde");
        QTest::newRow("resto 7,50") << "20" << "20,00" << "7,50" << true;
        QTest::newRow("manca 2,50") << "10" << "10,00" << "-2,50" << false;
        QTest::newRow("esatto") << "12,5" << "12,50" << "0,00" << true;
        QTest::newRow("punto come virgola") << "12.50" << "12,50" << "0,00" << true;
        QTest::newRow("migliaia") << "1246,5" << "1.246,50" << "1.234,00" << true;
    }
    // Typing the amount paid and Enter in it: the amount is put into form,
    // the change shown in green when enough, red when not.
    void restoDaTastiera()
    {
        QFETCH(QString, pagato);
        QFETCH(QString, pagatoMostrato);
        QFETCH(QString, resto);
        QFETCH(bool, verde);
        const cEsito e = esegui(soldi("12.5"), [&](frmPagamento& f) {
            QTest::keyClicks(f.txtPagato, pagato);
            QTest::keyClick(f.txtPagato, Qt::Key_Return);
        });
        QCOMPARE(e.sPagato, pagatoMostrato);
        QCOMPARE(e.sTotale, QStringLiteral("12,50"));
        QVERIFY(e.bFuocoIniziale);
        QCOMPARE(e.sResto, resto);
        QCOMPARE(e.coloreResto, verde ? kVerde : kRosso);
        QCOMPARE(e.restituiti, QList<Currency>{soldi("12.5")});
    }

    // Enter released in the total with nothing paid: the amount paid shows
    // "0" and the change minus the total, in red.
    void invioNelTotaleSenzaPagato()
    {
        const cEsito e = esegui(soldi("12.5"), [](frmPagamento& f) {
            QTest::keyClick(f.txtTotale, Qt::Key_Return);
        });
        QCOMPARE(e.sPagato, QStringLiteral("0"));
        QCOMPARE(e.sResto, QStringLiteral("-12,50"));
        QCOMPARE(e.coloreResto, kRosso);
    }

    // The keypad types into the field with the focus; its Enter gives what
    // the keyboard's gives; "+" and "-" change nothing; "D" takes the last
    // character back, "C" empties the field.
    void tastierino()
    {
        QString dopoPiuMeno;
        QString restoPrima;
        QString restoDopoPiuMeno;
        const cEsito e = esegui(soldi("12.5"), [&](frmPagamento& f) {
            tasti(f, {1, 2, 15, 2, 0, 5, 14}); // "12", CE, "204", back: "20"
            restoPrima = f.lblResto->text();
            tasti(f, {13, 12});                // "+" and "-"
            dopoPiuMeno = f.txtPagato->text();
            restoDopoPiuMeno = f.lblResto->text();
            tasti(f, {11});                    // Enter
        });
        QCOMPARE(dopoPiuMeno, QStringLiteral("20"));
        QCOMPARE(restoDopoPiuMeno, restoPrima);
        QCOMPARE(e.sPagato, QStringLiteral("20,00"));
        QCOMPARE(e.sResto, QStringLiteral("7,50"));
        QCOMPARE(e.coloreResto, kVerde);
        // The decimal comma from the keypad, once.
        const cEsito v = esegui(soldi("12.5"), [](frmPagamento& f) { tasti(f, {1, 2, 4, 4, 6, 11}); });
        QCOMPARE(v.sPagato, QStringLiteral("12,50"));
        QCOMPARE(v.sResto, QStringLiteral("0,00"));
    }

    // The total handed back: once, however the window closes, before
    // startMe returns; a corrected total is the new one; an emptied total
    // is the one the window was opened with.
    void totaleRestituito_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<QString>("totaleMostrato");
        QTest::newRow("intatto") << "nulla" << "12.5" << "12,50";
        QTest::newRow("Esc nel pagato") << "esc" << "12.5" << "12,50";
        QTest::newRow("corretto a 15") << "quindici" << "15" << "15,00";
        QTest::newRow("corretto a 0") << "zero" << "0" << "0,00";
        QTest::newRow("CE e chiusura") << "ce" << "12.5" << "";
        QTest::newRow("CE e Invio") << "ceinvio" << "12.5" << "12,50";
        QTest::newRow("testo incollato") << "testo" << "12.5" << "abc";
    }
    void totaleRestituito()
    {
        QFETCH(QString, azione);
        QFETCH(QString, atteso);
        QFETCH(QString, totaleMostrato);
        const cEsito e = esegui(soldi("12.5"), [&](frmPagamento& f) {
            if (azione == QLatin1String("esc")) {
                QTest::keyClick(f.txtPagato, Qt::Key_Escape);
                return;
            }
            if (azione == QLatin1String("quindici") || azione == QLatin1String("zero")) {
                f.txtTotale->setFocus();
                f.txtTotale->selectAll();
                QTest::keyClicks(f.txtTotale, azione == QLatin1String("zero") ? QStringLiteral("0")
                                                                               : QStringLiteral("15"));
                QTest::keyClick(f.txtTotale, Qt::Key_Return);
            } else if (azione.startsWith(QLatin1String("ce"))) {
                f.txtTotale->setFocus();
                f.tasto[15]->click();
                if (azione == QLatin1String("ceinvio"))
                    f.tasto[11]->click();
            } else if (azione == QLatin1String("testo")) {
                f.txtTotale->setText(QStringLiteral("abc"));
            }
        });
        QCOMPARE(e.sTotale, totaleMostrato);
        QCOMPARE(e.restituiti, QList<Currency>{Currency::fromString(atteso)});
        QVERIFY(!e.bVisibileDopo);
    }

    // The window-free arithmetic the window uses.
    void calcolo()
    {
        struct Caso {
            const char* pagato;
            const char* totale;
            const char* resto;
            bool bSufficiente;
        };
        const Caso casi[] = {
            {"20", "12,50", "7,50", true},   {"", "12,50", "-12,50", false}, {"12,50", "12,50", "0,00", true},
            {"10", "", "-2,50", false},      {"10", "x", "-2,50", false},    {"0,004", "0", "0,00", true},
        };
        for (const Caso& c : casi) {
            const cResto r = calcolaResto(QString::fromLatin1(c.pagato), QString::fromLatin1(c.totale), soldi("12.5"));
            QCOMPARE(r.sResto, QString::fromLatin1(c.resto));
            QCOMPARE(r.bSufficiente, c.bSufficiente);
        }
        QCOMPARE(client::totaleRestituito(QStringLiteral(""), soldi("12.5")), soldi("12.5"));
        QCOMPARE(client::totaleRestituito(QStringLiteral("0"), soldi("12.5")), Currency());
        QCOMPARE(client::totaleRestituito(QStringLiteral("1.234,56"), soldi("12.5")), soldi("1234.56"));
    }
};

QTEST_MAIN(tst_frmPagamento)
#include "tst_frmPagamento.moc"
