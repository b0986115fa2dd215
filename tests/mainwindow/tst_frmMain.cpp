// The main window as far as the error path and the end of the program go,
// and its menu bar: the named menus, the items of the start-up windows and
// the way later windows add theirs.

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "mainwindow/ui/frmMain.h"
#include "common/ui/bStampa.h"
#include "platform/cSettings.h"
#include "startup/bAggiornamenti.h"
#include "startup/bImpostazioniServer.h"
#include "startup/cModali.h"
#include "support/cTestEnv.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

namespace {
QStringList nomiVoci(QMenu* m)
{
    QStringList n;
    for (QAction* a : m->actions())
        n << a->objectName();
    return n;
}
bool visibileNellaBarra(frmMain& w, const QString& menu)
{
    return w.menu(menu) && w.menu(menu)->menuAction()->isVisible();
}
}

class TestFrmMain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusBarShowsServer()
    {
        cTestEnv env;
        gDescrizioneServer = QStringLiteral("SQLite: /dati/Quarnelo.db");
        frmMain w;
        auto* pnl = w.findChild<QLabel*>(QStringLiteral("pnlServer"));
        QVERIFY(pnl);
        QCOMPARE(pnl->text(), gDescrizioneServer);
    }

    void errorsGoThroughTheWindow()
    {
        cTestEnv env;
        auto* w = new frmMain;
        QVERIFY(gUsaEvtErrore);
        segnalaErrore(3, QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("frmIva"), QStringLiteral("saveRecord"));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().first().error.modulo, QStringLiteral("frmIva"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        env.msg().answer(MsgResult::Yes);
        w->close();
    }

    void closeAsksAndReleases()
    {
        cTestEnv env;
        frmMain w;
        w.show();
        ado();
        env.msg().answer(MsgResult::No);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(env.msg().calls().last().text, QStringLiteral("Terminare l'esecuzione del programma?"));
        QCOMPARE(env.msg().calls().last().buttons, MsgButtons::YesNo);
        QCOMPARE(env.msg().calls().last().icon, MsgIcon::Question);
        QVERIFY(gAdoSqlServer);
        env.msg().answer(MsgResult::Yes);
        QVERIFY(w.close());
        QVERIFY(!gAdoSqlServer);
        QVERIFY(!gCError);
    }

    void menuDellAvvio()
    {
        cTestEnv env;
        frmMain w;
        // The named menus exist in their order; those without items stay
        // out of the bar until a window adds one.
        QStringList barra;
        for (QAction* a : w.menuBar()->actions())
            barra << a->objectName();
        QCOMPARE(barra, (QStringList{"mnuFile", "mnuTabelle", "mnuContabilita", "mnuRiepiloghi", "mnuStrumenti",
                                     "mnuWindow", "mnuGuida"}));
        for (const char* m : {"mnuFile", "mnuTabelle", "mnuAltreTab", "mnuStrumenti", "mnuGuida"})
            QVERIFY2(visibileNellaBarra(w, QString::fromLatin1(m)), m);
        for (const char* m : {"mnuContabilita", "mnuRiepiloghi", "mnuWindow"})
            QVERIFY2(!visibileNellaBarra(w, QString::fromLatin1(m)), m);
        // The editors built so far can be opened from the menus.
        QCOMPARE(nomiVoci(w.menu(QStringLiteral("mnuTabelle"))),
                 (QStringList{"mnuCollezioni", "mnuFasceClienti", "mnuIva", "mnuBanche", "mnuVenditori", "mnuNumeratori",
                              "mnuAltreTab"}));
        QStringList altre;
        for (int i = 0; i <= 12; ++i)
            altre << QStringLiteral("mnuTab%1").arg(i);
        QCOMPARE(nomiVoci(w.menu(QStringLiteral("mnuAltreTab"))), altre);
        QCOMPARE(w.menu(QStringLiteral("mnuAltreTab"))->menuAction()->text(), QStringLiteral("A&ltre Tabelle"));
        QCOMPARE(w.menu(QStringLiteral("mnuGuida"))->title(), QStringLiteral("?"));

        QCOMPARE(nomiVoci(w.menu(QStringLiteral("mnuStrumenti"))),
                 (QStringList{"mnuOpzioni", "optServer", "sepStrumenti1", "mnuRicalcoloGiacenze", "sepStrumenti2",
                              "mnuCambiaPW"}));
        QCOMPARE(nomiVoci(w.menu(QStringLiteral("mnuGuida"))), (QStringList{"sepGuida", "mnuInfo", "mnuCheckUpgrade"}));
        const QHash<QString, QString> testi = {{"mnuEsci", "&Esci"},
                                               {"optServer", "Opzioni Server"},
                                               {"mnuCambiaPW", "Cambia &Password"},
                                               {"mnuInfo", "Informazioni su..."},
                                               {"mnuCheckUpgrade", "&Verifica aggiornamenti"}};
        for (auto it = testi.begin(); it != testi.end(); ++it) {
            auto* a = w.findChild<QAction*>(it.key());
            QVERIFY2(a, qPrintable(it.key()));
            QCOMPARE(a->text(), it.value());
        }
        // Prints are hosted by the main window.
        QCOMPARE(gFormReport.data(), static_cast<QWidget*>(&w));
        // No toolbar button yet: the toolbar waits for one.
        QVERIFY(!w.tlbMain()->isVisibleTo(&w));
    }

    void altreFinestreAggiungonoVoci()
    {
        cTestEnv env;
        frmMain w;
        int aperte = 0;
        QVERIFY(!visibileNellaBarra(w, QStringLiteral("mnuContabilita")));
        QAction* a = w.aggiungiVoce(QStringLiteral("mnuContabilita"), QStringLiteral("mnuPrimaNota"),
                                    QStringLiteral("&Prima Nota"), [&] { ++aperte; });
        QVERIFY(a);
        // The menu comes into the bar with its first item.
        QVERIFY(visibileNellaBarra(w, QStringLiteral("mnuContabilita")));
        a->trigger();
        QCOMPARE(aperte, 1);

        // Items go before the one named, at the end otherwise.
        w.aggiungiVoce(QStringLiteral("mnuTabelle"), QStringLiteral("mnuProva"), QStringLiteral("Prova"), {},
                       QStringLiteral("mnuAltreTab"));
        w.aggiungiVoce(QStringLiteral("mnuStrumenti"), QStringLiteral("mnuProvaStrumenti"), QStringLiteral("Prova"),
                       {}, QStringLiteral("optServer"));
        w.aggiungiVoce(QStringLiteral("mnuStrumenti"), QStringLiteral("mnuDocWizard"), QStringLiteral("Wizard"), {},
                       QStringLiteral("sepStrumenti2"));
        w.aggiungiVoce(QStringLiteral("mnuGuida"), QStringLiteral("mnuSommario"), QStringLiteral("&Sommario"), {},
                       QStringLiteral("sepGuida"));
        QCOMPARE(nomiVoci(w.menu(QStringLiteral("mnuTabelle"))).mid(6), (QStringList{"mnuProva", "mnuAltreTab"}));
        QCOMPARE(nomiVoci(w.menu(QStringLiteral("mnuStrumenti"))),
                 (QStringList{"mnuOpzioni", "mnuProvaStrumenti", "optServer", "sepStrumenti1", "mnuRicalcoloGiacenze",
                              "mnuDocWizard", "sepStrumenti2", "mnuCambiaPW"}));
        QCOMPARE(nomiVoci(w.menu(QStringLiteral("mnuGuida"))),
                 (QStringList{"mnuSommario", "sepGuida", "mnuInfo", "mnuCheckUpgrade"}));
        QVERIFY(!w.aggiungiVoce(QStringLiteral("mnuInesistente"), QStringLiteral("x"), QStringLiteral("x"), {}));

        // A hidden item does not keep a menu in the bar.
        a->setVisible(false);
        QVERIFY(!visibileNellaBarra(w, QStringLiteral("mnuContabilita")));
        QVERIFY(visibileNellaBarra(w, QStringLiteral("mnuTabelle")));

        QAction* p = w.aggiungiPulsante(QStringLiteral("Anagrafica"), QStringLiteral("Anagrafica Clienti/Fornitori"),
                                        QIcon(), [&] { ++aperte; });
        QVERIFY(w.tlbMain()->isVisibleTo(&w));
        QCOMPARE(p->toolTip(), QStringLiteral("Anagrafica Clienti/Fornitori"));
        p->trigger();
        QCOMPARE(aperte, 2);
    }

    // "Opzioni Server" from the menu: the dialog over the main window, and
    // the message with the restart sentence after saving.
    void opzioniServerDalMenu()
    {
        cTestEnv env;
        leggiImpostazioniServer();
        frmMain w;
        cModali modali;
        QWidget* padre = nullptr;
        modali.poi([&padre](QWidget* d) {
            padre = d->parentWidget();
            d->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            static_cast<QDialog*>(d)->reject();
        });
        w.findChild<QAction*>(QStringLiteral("optServer"))->trigger();
        QCOMPARE(modali.visti, QStringList{QStringLiteral("frmOptionServer")});
        QCOMPARE(padre, &w);
        QCOMPARE(env.msg().texts(),
                 QStringList{QStringLiteral("Le impostazioni correnti sono state salvate.\nPer rendere effettive le "
                                            "modifiche sarà necessario riavviare il programma.")});
    }

    void altreVociApronoLeFinestre_data()
    {
        QTest::addColumn<QString>("voce");
        QTest::addColumn<QString>("finestra");
        QTest::newRow("password") << "mnuCambiaPW" << "frmCambiaPW";
        QTest::newRow("informazioni") << "mnuInfo" << "frmInformazioni";
        QTest::newRow("aggiornamenti") << "mnuCheckUpgrade" << "frmMessageAdv";
    }
    void altreVociApronoLeFinestre()
    {
        QFETCH(QString, voce);
        QFETCH(QString, finestra);
        cTestEnv env;
        env.useSqlite();
        gUltimaVersione = QStringLiteral("999.0.0");
        frmMain w;
        cModali modali;
        modali.rifiuta();
        w.findChild<QAction*>(voce)->trigger();
        gUltimaVersione.clear();
        QCOMPARE(modali.visti, QStringList{finestra});
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // The status bar describes the connection without its password.
    void statoServerMascherato()
    {
        cTestEnv env;
        cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("DBType"), QStringLiteral("0"));
        cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("SqlSrv"),
                               QStringLiteral("DSN=Ditta;UID=sa;pWd=Segreto99"));
        leggiImpostazioniServer();
        frmMain w;
        const QString t = w.findChild<QLabel*>(QStringLiteral("pnlServer"))->text();
        QVERIFY(t.startsWith(QStringLiteral("SQL Server: DSN=Ditta;UID=sa;pWd=*")));
        QVERIFY(!t.contains(QStringLiteral("Segreto99")));
        QVERIFY(!w.findChild<QLabel*>(QStringLiteral("pnlServer"))->toolTip().contains(QStringLiteral("Segreto99")));
    }

    void noQuestionWhileErrorWindowIsUp()
    {
        cTestEnv env;
        frmMain w;
        w.show();
        gErroreInCorso = true;
        QVERIFY(w.close());
        QCOMPARE(env.msg().calls().size(), 0);
    }
};

QTEST_MAIN(TestFrmMain)
#include "tst_frmMain.moc"
