// The search dialog driven with keys and clicks on a small fixture: filter as
// you type with the row limit, awkward typed characters, the search column
// by Ctrl+digit, the "..." contains mode and F4, header sort kept through
// filters, the empty-first mode, a UNION statement (on SQLite and MariaDB),
// multiple selection, "&Nuovo", Esc and the close box, the remembered size.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/frmRicerca.h"
#include "platform/cSettings.h"
#include "platform/ui/cListView.h"
#include "support/cTestEnv.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {

const QString kMarche = QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE");

bool riempi()
{
    const QList<QPair<QString, QString>> marche = {
        {QStringLiteral("AB1"), QStringLiteral("Abete")},         {QStringLiteral("AB2"), QStringLiteral("Abaco")},
        {QStringLiteral("AC1"), QStringLiteral("Acero")},         {QStringLiteral("BE1"), QStringLiteral("Betulla")},
        {QStringLiteral("AP1"), QStringLiteral("L'Ape")},         {QStringLiteral("BS1"), QStringLiteral("Barra\\rovescia")},
        {QStringLiteral("XX1"), QStringLiteral("Segno\u00A4strano")},
    };
    int rid = 101;
    for (const auto& [codice, descrizione] : marche)
        if (!ado().executeSQL(QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (") + QString::number(rid++)
                              + QStringLiteral(", ") + cAdoSqlServer::quoteText(codice) + QStringLiteral(", ")
                              + cAdoSqlServer::quoteText(descrizione) + u')'))
            return false;
    return ado().executeSQL(QStringLiteral("INSERT INTO Colori (RID, CODICE, DESCRIZIONE) VALUES (201, 'AZ', 'Azzurro')"))
        && ado().executeSQL(QStringLiteral("INSERT INTO Colori (RID, CODICE, DESCRIZIONE) VALUES (202, 'RO', 'Rosso')"));
}

// The dialog's controls, found as a user would see them.
struct cControlli {
    explicit cControlli(frmRicerca* f)
        : f(f),
          lista(f->findChild<cListView*>(QStringLiteral("lswMain"))),
          filtro(f->findChild<QLineEdit*>(QStringLiteral("txtFiltro"))),
          max(f->findChild<QLineEdit*>(QStringLiteral("txtMax"))),
          info(f->findChild<QLabel*>(QStringLiteral("lblInfo"))),
          like(f->findChild<QToolButton*>(QStringLiteral("chkLike"))),
          nuovo(f->findChild<QPushButton*>(QStringLiteral("cmdNuovo"))),
          ok(f->findChild<QPushButton*>(QStringLiteral("cmdOK")))
    {
    }
    // The texts of one column, in list order.
    QStringList colonna(int c) const
    {
        QStringList r;
        for (int i = 0; i < lista->rowCount(); ++i)
            r << lista->text(i, c);
        return r;
    }
    void scrivi(const QString& testo)
    {
        filtro->clear();
        QTest::keyClicks(filtro, testo);
    }
    void clicRiga(int riga, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, mod, lista->visualItemRect(lista->row(riga)).center());
    }
    frmRicerca* f;
    cListView* lista;
    QLineEdit* filtro;
    QLineEdit* max;
    QLabel* info;
    QToolButton* like;
    QPushButton* nuovo;
    QPushButton* ok;
};

// Runs the script once the dialog is on screen and active; whatever it
// leaves open is cancelled, so that a failing check never hangs the test.
void quandoAperto(std::function<void(cControlli&)> script)
{
    QTimer::singleShot(0, [script] {
        auto* f = qobject_cast<frmRicerca*>(QApplication::activeModalWidget());
        if (!f) {
            QFAIL("la finestra di ricerca non è aperta");
            return;
        }
        f->activateWindow();
        if (QTest::qWaitForWindowActive(f)) {
            cControlli c(f);
            script(c);
        } else {
            QFAIL("la finestra di ricerca non è attiva");
        }
        if (f->isVisible())
            f->reject();
    });
}

} // namespace

class TestFrmRicerca : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Opening: columns named after the fields and an empty last one, the
    // rows of the base statement, the first row current, the focus in the
    // filter box. Typing "a" then "b" filters the search column (2) with a
    // prefix and the row limit; Enter returns the current row's key.
    void filtraMentreScrivi()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        frmRicerca f;
        quandoAperto([](cControlli& c) {
            QCOMPARE(c.f->windowTitle(), QStringLiteral("Marche"));
            QCOMPARE(c.lista->columnCount(), 3);
            QCOMPARE(c.lista->columnCaption(0), QStringLiteral("CODICE"));
            QCOMPARE(c.lista->columnCaption(1), QStringLiteral("DESCRIZIONE"));
            QCOMPARE(c.lista->columnCaption(2), QString());
            QCOMPARE(c.lista->rowCount(), 7);
            QCOMPARE(c.lista->currentItem(), c.lista->row(0));
            QCOMPARE(c.info->text(), QStringLiteral("DESCRIZIONE"));
            QVERIFY(!c.nuovo->isVisible());
            QTRY_COMPARE(QApplication::focusWidget(), c.filtro);

            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
            QCOMPARE(c.colonna(1), QStringList({QStringLiteral("Abaco"), QStringLiteral("Abete"), QStringLiteral("Acero")}));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
            QCOMPARE(c.colonna(1), QStringList({QStringLiteral("Abaco"), QStringLiteral("Abete")}));
            const QString sql = ado().getLastSQLCommand();
            QVERIFY2(sql.endsWith(QStringLiteral(" WHERE DESCRIZIONE >= ? AND DESCRIZIONE < ? AND DESCRIZIONE LIKE ? "
                                                 "ORDER BY DESCRIZIONE LIMIT 500")),
                     qPrintable(sql));
            QCOMPARE(c.max->text(), QStringLiteral("500"));
            QTest::keyClick(c.filtro, Qt::Key_Return);
        });
        f.startMe(kMarche, 0, false, false, 2, QStringLiteral("Marche"));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(f.RID(), 102);
        QCOMPARE(f.StrRID(), QStringLiteral("102"));
        QCOMPARE(env.msg().calls().size(), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // Amounts in Italian with two decimals, whether stored with decimals
    // or whole, by field name or renamed; dates as day/month/year, with the
    // time only when there is one.
    void formati_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("attesi");
        QTest::newRow("prezzi") << QStringLiteral("SELECT RID, CODICE, LISTINO1 FROM Prodotti WHERE RID > 300 ORDER BY CODICE")
                                << QStringList{QStringLiteral("101,33"), QStringLiteral("100,00"),
                                               QStringLiteral("1.234,50")};
        QTest::newRow("prezzi rinominati")
            << QStringLiteral("SELECT RID, CODICE, LISTINO1 * 1 AS Prezzo FROM Prodotti WHERE RID > 300 ORDER BY CODICE")
            << QStringList{QStringLiteral("101,33"), QStringLiteral("100,00"), QStringLiteral("1.234,50")};
        QTest::newRow("date") << QStringLiteral("SELECT RID, DENOMINAZIONE, DATANASCITA FROM Anagrafiche WHERE RID > 300 "
                                                "ORDER BY DENOMINAZIONE")
                              << QStringList{QStringLiteral("18/12/2026"), QStringLiteral("05/01/2026 10:30:00"),
                                             QString()};
    }
    void formati()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, attesi);
        cTestEnv env;
        env.useSqlite();
        for (const char* s :
             {"INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, LISTINO1) VALUES (301, 'P1', 'Primo', 101.3332)",
              "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, LISTINO1) VALUES (302, 'P2', 'Secondo', 100)",
              "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, LISTINO1) VALUES (303, 'P3', 'Terzo', 1234.5)",
              "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, DATANASCITA) "
              "VALUES (301, 'C', 501, 'A uno', '2026-12-18 00:00:00')",
              "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, DATANASCITA) "
              "VALUES (302, 'C', 502, 'B due', '2026-01-05 10:30:00')",
              "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (303, 'C', 503, 'C tre')"})
            QVERIFY2(ado().executeSQL(QString::fromUtf8(s)), s);
        ado().disconnect();
        frmRicerca f;
        quandoAperto([attesi](cControlli& c) { QCOMPARE(c.colonna(1), attesi); });
        f.startMe(sql, 0, false, false, 1);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // Apostrophes, quote markers and backslashes are searched as
    // themselves and never break the statement; a filter that matches
    // nothing empties the list and OK returns 0.
    void caratteriDifficili()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        frmRicerca f;
        quandoAperto([](cControlli& c) {
            c.scrivi(QStringLiteral("l'a"));
            QCOMPARE(c.colonna(1), QStringList{QStringLiteral("L'Ape")});
            c.scrivi(QStringLiteral("barra\\"));
            QCOMPARE(c.colonna(1), QStringList{QStringLiteral("Barra\\rovescia")});
            c.scrivi(QStringLiteral("segno\u00A4s"));
            QCOMPARE(c.colonna(1), QStringList{QStringLiteral("Segno\u00A4strano")});
            c.scrivi(QStringLiteral("x' OR 'a'='a"));
            QCOMPARE(c.lista->rowCount(), 0);
            QTest::keyClick(c.filtro, Qt::Key_Return);
        });
        f.startMe(kMarche);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(f.RID(), 0);
        QCOMPARE(f.StrRID(), QStringLiteral("0"));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // Ctrl+digit chooses the search column without filtering again; the
    // last, empty column cannot be chosen; F4 toggles "..." (contains).
    void colonnaEContiene()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        frmRicerca f;
        quandoAperto([](cControlli& c) {
            const QString prima = ado().getLastSQLCommand();
            QTest::keyClick(c.filtro, Qt::Key_1, Qt::ControlModifier);
            QCOMPARE(c.info->text(), QStringLiteral("CODICE"));
            QCOMPARE(ado().getLastSQLCommand(), prima);
            QTest::keyClick(c.filtro, Qt::Key_3, Qt::ControlModifier);
            QCOMPARE(c.info->text(), QStringLiteral("CODICE"));
            c.scrivi(QStringLiteral("ac"));
            QCOMPARE(c.colonna(0), QStringList{QStringLiteral("AC1")});

            QTest::keyClick(c.filtro, Qt::Key_2, Qt::ControlModifier);
            QTest::keyClick(c.filtro, Qt::Key_F4);
            QVERIFY(c.like->isChecked());
            QCOMPARE(QApplication::focusWidget(), c.filtro);
            c.scrivi(QStringLiteral("bet"));
            QCOMPARE(c.colonna(1), QStringList({QStringLiteral("Abete"), QStringLiteral("Betulla")}));
            QTest::keyClick(c.filtro, Qt::Key_F4);
            QVERIFY(!c.like->isChecked());
            c.scrivi(QStringLiteral("bet"));
            QCOMPARE(c.colonna(1), QStringList{QStringLiteral("Betulla")});
        });
        f.startMe(kMarche);
        QVERIFY(!QTest::currentTestFailed());
    }

    // A limit typed by the user holds from the next keystroke; 0, a
    // negative number or nothing becomes the default and shows as such.
    void limiteRighe()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        frmRicerca f;
        quandoAperto([](cControlli& c) {
            c.max->setText(QStringLiteral("2"));
            c.scrivi(QStringLiteral("a"));
            QCOMPARE(c.lista->rowCount(), 2);
            for (const QString& t : {QStringLiteral("0"), QStringLiteral("-3"), QString()}) {
                c.max->setText(t);
                c.scrivi(QStringLiteral("a"));
                QCOMPARE(c.max->text(), QStringLiteral("500"));
                QCOMPARE(c.lista->rowCount(), 3);
                QVERIFY(ado().getLastSQLCommand().endsWith(QStringLiteral("LIMIT 500")));
            }
        });
        f.startMe(kMarche);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // A header click sorts, and the sort holds for the rows of the next
    // filter; a second click reverses it.
    void ordinamento()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        frmRicerca f;
        quandoAperto([](cControlli& c) {
            QHeaderView* h = c.lista->header();
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
            c.scrivi(QStringLiteral("a"));
            QCOMPARE(c.colonna(0), QStringList({QStringLiteral("AB1"), QStringLiteral("AB2"), QStringLiteral("AC1")}));
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
            QCOMPARE(c.colonna(0), QStringList({QStringLiteral("AC1"), QStringLiteral("AB2"), QStringLiteral("AB1")}));
            c.scrivi(QStringLiteral("ab"));
            QCOMPARE(c.colonna(0), QStringList({QStringLiteral("AB2"), QStringLiteral("AB1")}));
        });
        f.startMe(kMarche);
        QVERIFY(!QTest::currentTestFailed());
    }

    // The arrows send the focus to the list; a letter typed in the list
    // sends it back to the filter box. A double click chooses the row.
    void tastiEDoppioClic()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        frmRicerca f;
        quandoAperto([](cControlli& c) {
            QTest::keyClick(c.filtro, Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), c.lista);
            QTest::keyClick(c.lista, Qt::Key_X);
            QCOMPARE(QApplication::focusWidget(), c.filtro);
            const QPoint p = c.lista->visualItemRect(c.lista->row(3)).center();
            QTest::mouseClick(c.lista->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(c.lista->viewport(), Qt::LeftButton, {}, p);
            QTRY_VERIFY(!c.f->isVisible());
        });
        f.startMe(kMarche);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(f.RID(), 106); // the fourth by description
    }

    // "&Nuovo" returns -1 (also when nothing matches); Esc and the close
    // box return 0.
    void nuovoEAnnulla()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        {
            frmRicerca f;
            quandoAperto([](cControlli& c) {
                QVERIFY(c.nuovo->isVisible());
                c.scrivi(QStringLiteral("zzz"));
                QTest::mouseClick(c.nuovo, Qt::LeftButton);
            });
            f.startMe(kMarche, 0, false, true);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(f.RID(), -1);
            QCOMPARE(f.StrRID(), QStringLiteral("-1"));
        }
        {
            frmRicerca f;
            quandoAperto([](cControlli& c) { QTest::mouseClick(c.nuovo, Qt::LeftButton); });
            f.startMe(kMarche, 0, false, true, 2, QString(), QString(), true);
            QCOMPARE(f.StrRID(), QStringLiteral("-1,"));
        }
        {
            frmRicerca f;
            quandoAperto([](cControlli& c) { QTest::keyClick(c.filtro, Qt::Key_Escape); });
            f.startMe(kMarche);
            QCOMPARE(f.RID(), 0);
            QCOMPARE(f.StrRID(), QStringLiteral("0"));
        }
        {
            frmRicerca f;
            quandoAperto([](cControlli& c) { c.f->close(); });
            f.startMe(kMarche, 0, false, false, 2, QString(), QString(), true);
            QCOMPARE(f.RID(), 0);
            QCOMPARE(f.StrRID(), QStringLiteral("0,"));
        }
        quandoAperto([](cControlli& c) { QTest::mouseClick(c.nuovo, Qt::LeftButton); });
        QCOMPARE(frmRicerca::cerca(nullptr, kMarche, QStringLiteral("Marche"), true), -1);
    }

    // Multiple selection: the selected keys in list order, each followed by
    // ","; with nothing selected, the current row's key.
    void selezioneMultipla()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        frmRicerca f;
        quandoAperto([](cControlli& c) {
            c.clicRiga(3);
            c.clicRiga(1, Qt::ControlModifier);
            QTest::mouseClick(c.ok, Qt::LeftButton);
        });
        f.startMe(kMarche, 0, false, false, 2, QString(), QString(), true);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(f.StrRID(), QStringLiteral("101,106,")); // Abete, Barra
        QCOMPARE(f.RID(), 101);                           // the current row

        frmRicerca g;
        quandoAperto([](cControlli& c) {
            c.lista->clearSelection();
            c.lista->setCurrentItem(c.lista->row(2), 0, QItemSelectionModel::NoUpdate);
            QTest::mouseClick(c.ok, Qt::LeftButton);
        });
        g.startMe(kMarche, 0, false, false, 2, QString(), QString(), true);
        QCOMPARE(g.StrRID(), QStringLiteral("103,"));
    }

    // Empty-first mode with a WHERE clause and no ORDER BY: columns, no
    // rows; the first character fills it; an empty filter shows all rows.
    void apertoVuoto()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        frmRicerca f;
        quandoAperto([](cControlli& c) {
            QCOMPARE(c.lista->columnCount(), 3);
            QCOMPARE(c.lista->rowCount(), 0);
            QTest::keyClick(c.filtro, Qt::Key_A);
            QCOMPARE(c.lista->rowCount(), 3);
            QTest::keyClick(c.filtro, Qt::Key_Backspace);
            QCOMPARE(c.lista->rowCount(), 7);
        });
        f.startMe(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche WHERE RID > 0"), 0, true);
        QVERIFY(!QTest::currentTestFailed());
    }

    // A union is filtered in each part and limited once, on both kinds
    // that write the limit at the end of the statement.
    void unione_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("mariadb") << QStringLiteral("mariadb");
    }
    void unione()
    {
        QFETCH(QString, tipo);
        cTestEnv env;
        if (tipo == QLatin1String("mariadb"))
            QUARNELO_REQUIRE_MYSQL(env);
        else
            env.useSqlite();
        QVERIFY(riempi());
        frmRicerca f;
        quandoAperto([](cControlli& c) {
            QCOMPARE(c.lista->rowCount(), 9);
            QTest::keyClick(c.filtro, Qt::Key_A);
            QCOMPARE(c.colonna(1), QStringList({QStringLiteral("Abaco"), QStringLiteral("Abete"), QStringLiteral("Acero"),
                                                QStringLiteral("Azzurro")}));
            c.scrivi(QStringLiteral("barra\\"));
            QCOMPARE(c.colonna(1), QStringList{QStringLiteral("Barra\\rovescia")});
            c.max->setText(QStringLiteral("2"));
            c.scrivi(QStringLiteral("a"));
            QCOMPARE(c.lista->rowCount(), 2);
            c.scrivi(QStringLiteral("r"));
            QTest::keyClick(c.filtro, Qt::Key_Return);
        });
        f.startMe(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche WHERE RID > 0 UNION "
                                 "SELECT RID, CODICE, DESCRIZIONE FROM Colori WHERE RID > 0 ORDER BY DESCRIZIONE"));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(f.RID(), 202);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // Failures of a fill are reported and the dialog goes on: two rows with
    // one key keep the rows before them; more widths than columns; a
    // statement the database refuses opens an empty list.
    void erroriDiRiempimento()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(riempi());
        {
            frmRicerca f;
            // Ordered by code, each key comes twice in a row: the fill stops
            // at the second row.
            quandoAperto([](cControlli& c) { QCOMPARE(c.colonna(0), QStringList{QStringLiteral("AB1")}); });
            f.startMe(QStringLiteral("SELECT RID, CODICE FROM Marche UNION ALL SELECT RID, CODICE FROM Marche ORDER BY CODICE"));
            QVERIFY(!QTest::currentTestFailed());
            QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
            QCOMPARE(env.msg().calls().first().error.routine, QStringLiteral("bindData"));
            QCOMPARE(env.msg().calls().first().error.modulo, QStringLiteral("frmRicerca"));
        }
        env.msg().clear();
        {
            frmRicerca f;
            quandoAperto([](cControlli& c) { QCOMPARE(c.lista->rowCount(), 7); });
            f.startMe(kMarche, 0, false, false, 2, QString(), QStringLiteral("1000,2000,3000,4000,"));
            QVERIFY(!QTest::currentTestFailed());
            QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        }
        env.msg().clear();
        {
            frmRicerca f;
            quandoAperto([](cControlli& c) {
                QCOMPARE(c.lista->rowCount(), 0);
                QTest::keyClick(c.filtro, Qt::Key_A);
                QCOMPARE(c.lista->rowCount(), 0);
            });
            f.startMe(QStringLiteral("SELECT RID, NONESISTE FROM Marche"));
            QVERIFY(!QTest::currentTestFailed());
            QCOMPARE(f.RID(), 0);
            QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 2);
            QCOMPARE(ado().getConnectionCount(), 0);
        }
    }

    // The dialog opens wide enough for its columns, each as wide as its
    // header and content (the default 411 pixels cut the columns of banks
    // and VAT rates), but never wider than the screen; a column the caller
    // hid stays hidden.
    void larghezzaPerLeColonne_data()
    {
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("larghezze");
        QTest::addColumn<bool>("oltreLoSchermo");
        QTest::newRow("colonne larghe") << QStringLiteral("Banca Popolare di Sondrio, Bormio")
                                        << QString() << false;
        QTest::newRow("colonna nascosta") << QStringLiteral("Banca Popolare di Sondrio, Bormio")
                                          << QStringLiteral("0,1500,1500,1500,") << false;
        QTest::newRow("più larghe dello schermo") << QString(40, u'W') + QStringLiteral(" ") + QString(40, u'W')
                                                  << QString() << true;
    }
    void larghezzaPerLeColonne()
    {
        QFETCH(QString, descrizione);
        QFETCH(QString, larghezze);
        QFETCH(bool, oltreLoSchermo);
        cTestEnv env;
        env.useSqlite();
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                                 {QStringLiteral("BPAA-BRESSANONE"), descrizione}));
        const QString sql = QStringLiteral("SELECT RID, CODICE AS Codice, DESCRIZIONE AS Descrizione, DESCRIZIONE AS "
                                           "[Descrizione per la stampa], CODICE AS [Codice ABI/CAB] FROM Marche");
        bool eseguito = false;
        frmRicerca f;
        quandoAperto([&](cControlli& c) {
            eseguito = true;
            const int schermo = c.f->screen()->availableGeometry().width();
            QVERIFY(c.f->width() <= schermo);
            if (oltreLoSchermo) {
                QCOMPARE(c.f->width(), schermo);
                return;
            }
            QVERIFY(c.f->width() > 411);
            QHeaderView* h = c.lista->header();
            for (int col = 0; col + 1 < c.lista->columnCount(); ++col) {
                if (col == 0 && !larghezze.isEmpty()) {
                    QCOMPARE(c.lista->columnWidth(0), 0);
                    continue;
                }
                QVERIFY2(c.lista->columnWidth(col) >= static_cast<QAbstractItemView*>(c.lista)->sizeHintForColumn(col), qPrintable(QString::number(col)));
                QVERIFY2(c.lista->columnWidth(col) >= h->sectionSizeHint(col), qPrintable(QString::number(col)));
            }
            // Every column in view: nothing to scroll sideways.
            QTRY_COMPARE(c.lista->horizontalScrollBar()->maximum(), 0);
        });
        f.startMe(sql, 0, false, false, 2, QString(), larghezze);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(eseguito);
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // The size is kept per user when the dialog goes, and the next one
    // opens with it.
    void dimensioneRicordata()
    {
        cTestEnv env;
        env.useSqlite();
        {
            frmRicerca f;
            quandoAperto([](cControlli& c) {
                c.f->resize(600, 500);
                QTRY_COMPARE(c.f->size(), QSize(600, 500));
            });
            f.startMe(kMarche);
        }
        QCOMPARE(cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Options"), QStringLiteral("FrmRicerca_Widht")),
                 QStringLiteral("9000"));
        QCOMPARE(cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Options"), QStringLiteral("FrmRicerca_Height")),
                 QStringLiteral("7500"));
        frmRicerca g;
        QCOMPARE(g.size(), QSize(600, 500));
    }
};

QTEST_MAIN(TestFrmRicerca)
#include "tst_frmRicerca.moc"
