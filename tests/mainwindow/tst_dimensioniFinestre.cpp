// The back office's windows on the office's screen, 1366x768 of which a
// desktop panel leaves 1366x698, under a window manager's title bar: the
// main window fits, and every window opened from its menus fits the main
// area, every button of it in view.

#include "../startup/cModali.h"
#include "common/bGlobali.h"
#include "accounting/ui/frmModificaScadenza.h"
#include "common/ui/frmRicerca.h"
#include "common/ui/frmSelectElement.h"
#include "common/ui/frmWarning.h"
#include "docgen/ui/frmGeneraMovimento.h"
#include "doctypes/ui/frmRicercaConto.h"
#include "mainwindow/ui/frmMain.h"
#include "orders/ui/frmProduzioneWizard.h"
#include "pricing/ui/frmRangePrezzi.h"
#include "pricing/ui/frmRangeSconti.h"
#include "parties/ui/frmDettaglioSpedizione.h"
#include "products/ui/frmDuplicaProdotto.h"
#include "startup/ui/frmMessageAdv.h"
#include "startup/ui/frmOptionServer.h"
#include "startup/ui/frmPw.h"
#include "startup/ui/frmSplash.h"
#include "summaries/ui/frmSellOutConfig.h"
#include "support/cSchermiTest.h"
#include "support/cTestEnv.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QtTest>
#include <functional>

QUARNELO_SCHERMO_TEST(1366, 698)

namespace {

// The report definitions a test prints with, copied into its program
// folder.
void copiaReport(const cTestEnv& env, const QStringList& nomi)
{
    QString e;
    QVERIFY2(env.copiaReport(nomi, &e), qPrintable(e));
}

using fCrea = std::function<QWidget*()>;
// What opens the windows of a row: a menu item, or an opener that other
// windows call.
using fApri = std::function<void(frmMain*)>;

template <typename T>
QWidget* crea()
{
    return new T;
}

} // namespace

Q_DECLARE_METATYPE(fCrea)
Q_DECLARE_METATYPE(fApri)

class tst_dimensioniFinestre : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void schermo()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(),
                 QRect(0, 0, 1366, 698 - schermiTest::kBarraTitolo));
    }

    // The menu item, the windows it opens looked at as they come: in the
    // main area, or modal on the screen (each modal one is then closed).
    void finestre_data()
    {
        QTest::addColumn<fApri>("apri");
        for (const char* v :
             {"mnuAnagrafica", "mnuProdotti", "mnuDistintaBase", "mnuMovimenti", "mnuPagamenti",
              "mnuBanche", "mnuVenditori", "mnuTipiDocumenti", "mnuIva", "mnuFasceClienti", "mnuCatSconti",
              "mnuScontiImmediati", "mnuCollezioni", "mnuListini", "mnuNumeratori", "mnuRubrica", "mnuTab4", "mnuTab6",
              "mnuTab12", "mnuPNota", "mnuPianoConti", "mnuCausali", "mnudocumento(0)", "mnudocumento(1)",
              "mnuEstrattoClienti", "mnuEstrattoFornitore", "mnuEstrattoGenerico", "mnuEstrattoTotale",
              "mnuRiepilogoScadenze", "mnuRiepilogoMovimenti", "mnuGiacenze", "mnuStoricoProdotto",
              "mnuCategoriaValoreMagazzino", "mnuStampaClienti", "mnuStampaProdotti", "mnuSellOut", "mnuOpzioni",
              "optServer", "mnuDocWizard", "mnuStampaBarCode", "mnuVariazionePrezziProdotti", "mnuImportaListini",
              "mnuImportaProdotti", "mnuRicalcoloGiacenze", "mnuComputerList", "mnuQuery", "mnuPatch1_9_21",
              "mnuRipristinaCampiDB", "mnuGeneraBarCode", "mnuCambiaPW", "mnuInfo"})
            QTest::newRow(v) << fApri([n = QString::fromLatin1(v)](frmMain* w) {
                QAction* a = w->voce(n);
                QVERIFY2(a, qPrintable(n));
                a->trigger();
            });
        // Opened from the discount categories and the product card.
        QTest::newRow("fasce di sconto") << fApri([](frmMain* w) { apriRangeSconti(-1, -1, w->mdiArea()); });
        QTest::newRow("prezzi netti") << fApri([](frmMain* w) { apriRangePrezzi(-1, -1, w->mdiArea()); });
    }

    void finestre()
    {
        QFETCH(fApri, apri);
        cTestEnv env;
        env.useSqlite();
        copiaReport(env, {"CategorieValoreMagazzino", "RiepilogoClienti", "RiepilogoFornitori", "RiepilogoProdotti"});
        auto* w = new frmMain;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect schermo = w->screen()->availableGeometry();
        QStringList d = schermiTest::difetti(w, schermo);

        // Modal windows are looked at while they are up, then rejected.
        QStringList modali;
        auto guarda = [&](QWidget* m) {
            modali << m->objectName();
            d += schermiTest::difetti(m, schermo);
            if (auto* dlg = qobject_cast<QDialog*>(m))
                dlg->reject();
            else
                m->close();
        };
        cModali c;
        for (int i = 0; i < 4; ++i)
            c.poi(guarda);
        const QList<QWidget*> prima = QApplication::topLevelWidgets();
        apri(w);
        QApplication::processEvents();

        // A printed page scrolls in its preview as a grid does.
        QList<const QWidget*> pagine;
        for (QWidget* p : w->findChildren<QWidget*>(QStringLiteral("pctPreview")))
            pagine << p;
        const QRect area(QPoint(0, 0), w->mdiArea()->viewport()->size());
        const QList<QMdiSubWindow*> figlie = w->mdiArea()->subWindowList();
        for (QMdiSubWindow* s : figlie) {
            QVERIFY(QTest::qWaitForWindowExposed(s));
            for (const QString& t : schermiTest::difetti(s->widget(), area, pagine))
                d << s->widget()->objectName() + QStringLiteral(": ") + t;
        }
        // The tools that open a window of their own over the main one.
        int proprie = 0;
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (prima.contains(t) || !t->isVisible() || t->inherits("QMenu"))
                continue;
            ++proprie;
            QVERIFY(QTest::qWaitForWindowExposed(t));
            for (const QString& x : schermiTest::difetti(t, schermo))
                d << t->objectName() + QStringLiteral(": ") + x;
        }
        QVERIFY2(!figlie.isEmpty() || !modali.isEmpty() || proprie > 0,
                 qPrintable(QStringLiteral("nessuna finestra aperta: ") + env.msg().texts().join(u'|')));
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QStringLiteral("\n"))));
        env.msg().answer(MsgResult::Yes);
        w->close();
    }

    // The dialogs that other windows open, and the start-up's own, on the
    // screen by themselves.
    void dialoghi_data()
    {
        QTest::addColumn<fCrea>("nuova");
        QTest::newRow("spedizione") << fCrea(crea<frmDettaglioSpedizione>);
        QTest::newRow("duplica prodotto") << fCrea(crea<frmDuplicaProdotto>);
        QTest::newRow("modifica scadenza") << fCrea(crea<frmModificaScadenza>);
        QTest::newRow("ricerca") << fCrea(crea<frmRicerca>);
        QTest::newRow("scelta da elenco") << fCrea(crea<frmSelectElement>);
        QTest::newRow("errore") << fCrea(crea<frmWarning>);
        QTest::newRow("genera movimento") << fCrea(crea<frmGeneraMovimento>);
        QTest::newRow("produzione") << fCrea(crea<frmProduzioneWizard>);
        QTest::newRow("ricerca conto") << fCrea(crea<frmRicercaConto>);
        QTest::newRow("configurazione sell out") << fCrea(crea<frmSellOutConfig>);
        QTest::newRow("password") << fCrea(crea<frmPw>);
        QTest::newRow("opzioni server") << fCrea(crea<frmOptionServer>);
        QTest::newRow("avvio") << fCrea(crea<frmSplash>);
        QTest::newRow("avviso") << fCrea(crea<frmMessageAdv>);
    }

    void dialoghi()
    {
        QFETCH(fCrea, nuova);
        cTestEnv env;
        env.useSqlite();
        std::unique_ptr<QWidget> f(nuova());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        const QStringList d = schermiTest::difetti(f.get(), f->screen()->availableGeometry());
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(tst_dimensioniFinestre)
#include "tst_dimensioniFinestre.moc"
