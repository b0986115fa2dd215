// The till's windows on its counter screen, 1024x768 under a window
// manager's title bar: each fits, every button of it can be seen and
// pressed, and the bill window's grid still shows eight lines.

#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/sale/ui/frmPagamento.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/ui/bAvvioClient.h"
#include "client/startup/ui/frmAddInfoFattura.h"
#include "client/startup/ui/frmBuffer.h"
#include "client/startup/ui/frmCodiceVenditore.h"
#include "client/startup/ui/frmErrRegCassa.h"
#include "client/startup/ui/frmInfo.h"
#include "client/startup/ui/frmOpzioni.h"
#include "client/startup/ui/frmPrintDialog.h"
#include "client/startup/ui/frmRegCassa.h"
#include "client/startup/ui/frmRicerca.h"
#include "client/startup/ui/frmVaiVendita.h"
#include "client/windows/ui/frmAnagrafica.h"
#include "client/windows/ui/frmDettaglioGiacenze.h"
#include "client/windows/ui/frmElencoProdottiMovimento.h"
#include "client/windows/ui/frmEstrattoContoVB.h"
#include "client/windows/ui/frmInfoArticolo.h"
#include "client/windows/ui/frmPagamenti.h"
#include "client/windows/ui/frmRiepilogoMovCliente.h"
#include "client/windows/ui/frmRiepilogoMovimenti.h"
#include "client/windows/ui/frmSaldoCassa.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/ui/bFinestre.h"
#include "support/cDatiTest.h"
#include "support/cSchermiTest.h"
#include "support/cTestEnv.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

QUARNELO_SCHERMO_TEST(1024, 768)

using namespace client;

namespace {

// A window as the till opens it, shown; with the widgets that scroll their
// own buttons.
struct cAperta {
    QWidget* finestra = nullptr;
    QList<const QWidget*> scorrevoli;
};
using fApri = std::function<cAperta()>;

// A bill as the start-up opens it; its button panels scroll their own
// buttons.
cAperta conto()
{
    auto* f = new frmMain;
    f->setAttribute(Qt::WA_DeleteOnClose);
    gConti[0] = f;
    f->startMe(0);
    return {f, {f->findChild<QWidget*>(QStringLiteral("vistaPannelli"))}};
}

template <typename T>
cAperta mostra()
{
    auto* f = new T;
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    return {f, {}};
}

} // namespace

Q_DECLARE_METATYPE(fApri)

class tst_dimensioniFinestre : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        resetGlobaliVendita();
        cDatiTest d;
        gTipoDocVb = d.tipoDocumento({.codice = QStringLiteral("VB")});
        gClientePredefinito = d.cliente({.denominazione = QStringLiteral("Cliente banco"), .numero = 31});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        client::gIDCassa = 1;
        setCreaConto([] { return new frmMain; });
        setMostraOpzioni({});
    }

    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        QApplication::processEvents();
        rilasciaAvvioClient();
        setMostraOpzioni({});
        m_env.reset();
    }

    void schermo()
    {
        // The platform got the counter screen: every row below relies on it.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(),
                 QRect(0, 0, 1024, 768 - schermiTest::kBarraTitolo));
    }

    void finestre_data()
    {
        QTest::addColumn<fApri>("apri");
        QTest::newRow("conto") << fApri(conto);
        // Prices with VAT show the VAT panel beside the line's switches.
        QTest::newRow("conto con prezzi IVA") << fApri([] {
            cDatiTest d;
            gTipoDocVb = d.tipoDocumento({.codice = QStringLiteral("VBI"), .usaPrezziIva = true});
            return conto();
        });
        QTest::newRow("pagamento") << fApri(mostra<frmPagamento>);
        QTest::newRow("dati fattura") << fApri(mostra<frmAddInfoFattura>);
        QTest::newRow("buffer") << fApri(mostra<frmBuffer>);
        QTest::newRow("codice venditore") << fApri(mostra<frmCodiceVenditore>);
        QTest::newRow("errore registratore") << fApri(mostra<frmErrRegCassa>);
        QTest::newRow("attesa") << fApri(mostra<frmInfo>);
        QTest::newRow("opzioni") << fApri(mostra<frmOpzioni>);
        QTest::newRow("stampa") << fApri(mostra<frmPrintDialog>);
        QTest::newRow("registratore") << fApri(mostra<frmRegCassa>);
        QTest::newRow("ricerca") << fApri(mostra<frmRicerca>);
        QTest::newRow("vai a vendita") << fApri(mostra<frmVaiVendita>);
        QTest::newRow("anagrafica") << fApri(mostra<frmAnagrafica>);
        QTest::newRow("dettaglio giacenze") << fApri(mostra<frmDettaglioGiacenze>);
        QTest::newRow("prodotti del movimento") << fApri(mostra<frmElencoProdottiMovimento>);
        QTest::newRow("estratto conto") << fApri(mostra<frmEstrattoContoVB>);
        QTest::newRow("informazioni articolo") << fApri(mostra<frmInfoArticolo>);
        QTest::newRow("pagamenti") << fApri(mostra<frmPagamenti>);
        QTest::newRow("movimenti del cliente") << fApri(mostra<frmRiepilogoMovCliente>);
        QTest::newRow("riepilogo movimenti") << fApri(mostra<frmRiepilogoMovimenti>);
        QTest::newRow("saldo cassa") << fApri(mostra<frmSaldoCassa>);
    }

    void finestre()
    {
        QFETCH(fApri, apri);
        const cAperta a = apri();
        QVERIFY(a.finestra);
        QVERIFY(QTest::qWaitForWindowExposed(a.finestra));
        const QRect area = a.finestra->screen()->availableGeometry();
        const QStringList d = schermiTest::difetti(a.finestra, area, a.scorrevoli) + schermiTest::testiTagliati(a.finestra);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QStringLiteral("\n"))));
    }

    // Nothing matches as the search opens: the panel that says so lies
    // over the list, inside the window, not off its left edge (the search
    // runs before the window is first laid out).
    void pannelloNessunaCorrispondenza()
    {
        cDatiTest d;
        cDatiTest::Prodotto vite;
        vite.codice = QStringLiteral("V1");
        vite.descrizione = QStringLiteral("Vite");
        QVERIFY(d.prodotto(vite) > 0);
        frmRicerca f;
        // Text the opening search finds nothing for.
        f.txtRicerca->setText(QStringLiteral("QQQ"));
        bool visibile = false;
        QRect pannello, finestra;
        QTimer::singleShot(0, &f, [&] {
            if (QTest::qWaitForWindowExposed(&f)) {
                const auto* p = f.findChild<QLabel*>(QStringLiteral("pctNessuna"));
                visibile = p && QTest::qWaitFor([p] { return p->isVisible(); }, 1000);
                pannello = p ? p->geometry() : QRect();
                finestra = f.rect();
            }
            f.reject();
        });
        f.startMe(QStringLiteral("SELECT TOP 8 RID, CODICE, DESCRIZIONE FROM Prodotti"), QStringLiteral("DESCRIZIONE"),
                  QStringLiteral("DESCRIZIONE"), false);
        QVERIFY(visibile);
        QVERIFY2(finestra.contains(pannello),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(pannello.x()).arg(pannello.y()).arg(pannello.width()).arg(pannello.height())));
    }

    // The change of a large sale, typed as the cashier does: the total,
    // the amount paid and the change read whole in the window's large type.
    void restoGrande()
    {
        frmPagamento f;
        QStringList d;
        QString resto;
        QTimer::singleShot(0, &f, [&] {
            if (!QTest::qWaitForWindowExposed(&f))
                qWarning("finestra non mostrata");
            QTest::keyClicks(f.txtPagato, QStringLiteral("2500000"));
            QTest::keyClick(f.txtPagato, Qt::Key_Return);
            resto = f.lblResto->text();
            d = schermiTest::testiTagliati(&f);
            for (QLineEdit* t : {f.txtTotale, f.txtPagato}) {
                const QRect r = t->contentsRect().marginsRemoved(t->textMargins());
                if (t->fontMetrics().horizontalAdvance(t->text()) + 4 > r.width())
                    d << t->objectName() + QStringLiteral(" \"") + t->text() + QStringLiteral("\" in ")
                            + QString::number(r.width()) + QStringLiteral(" px");
            }
            f.cmdEsci->click();
        });
        f.startMe(Currency::fromString(QStringLiteral("2439756")));
        QCOMPARE(resto, QStringLiteral("60.244,00"));
        QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    }

    // The cashier reads the sale from a step away: the grid keeps eight
    // lines of the standard height in view.
    void righeGriglia()
    {
        auto* f = static_cast<frmMain*>(conto().finestra);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QApplication::processEvents();
        const int alte = f->flxVB->viewport()->height() / twips(kAltezzaRiga);
        QVERIFY2(alte >= 8, qPrintable(QStringLiteral("%1 righe").arg(alte)));
    }
};

QTEST_MAIN(tst_dimensioniFinestre)
#include "tst_dimensioniFinestre.moc"
