// The record editor frame driven like a user through a tiny editor of the
// brands table: keys pressed while a field has the focus, the event on
// closing, the mandatory-field message, Delete on a new record, leaving the
// code field, the hourglass after a failed statement, and the duplicate
// check behind every save.

#include "common/bEditori.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/cEditorRecord.h"
#include "support/cTestEnv.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Drives cEditorRecord through a minimal subclass on the table Marche, whose search returns a key
// planned by the test. The tests start from a fresh cTestEnv on SQLite, and those about the window
// insert their starting rows directly before they act on it. Most windows are opened through
// Finestra, which also finds the fields by object name. Outcomes are read from the RID label, the
// fields, the table and the messages recorded by the environment. Tests that press keys first need
// an active window and a focused field.
cImpostazioniEditor impostazioniProva()
{
    cImpostazioniEditor imp;
    imp.sModulo = QStringLiteral("frmProva");
    imp.sTabella = QStringLiteral("Marche");
    imp.sTitolo = QStringLiteral("Prova");
    return imp;
}

// The smallest editor: code and description of Marche, with a search that
// answers what the test plans.
class frmProva : public cEditorRecord
{
public:
    // With no area given, the editor still goes into that of a main window named frmMain if there
    // is one; tastiInFinestraConScorciatoie relies on this.
    explicit frmProva(QMdiArea* mdi = nullptr) : cEditorRecord(impostazioniProva(), mdi) {}
    // The arguments change places: here the flag for a new record comes first, while apri takes
    // the key first. A key of -1 means that no record is asked for.
    void startMe(bool bNuovo = false, qint32 lRid = -1) { apri(lRid, bNuovo, QStringLiteral("Prova")); }

    int ricerche = 0;
    // The key the user would have picked; 0 stands for a cancelled search.
    qint32 rispostaRicerca = 0;
    QString sqlUltimaRicerca;

protected:
    // Stands in for the user's choice. It counts the calls and keeps the statement, so a test can
    // check both how often a search opened and what it would have listed.
    qint32 cercaRecord(const QString& sSql) override
    {
        ++ricerche;
        sqlUltimaRicerca = sSql;
        return rispostaRicerca;
    }
};

// Writes the row without the editor, so the starting data of a test does not depend on the code
// being tested. Returns the new RID.
qint32 inserisciMarca(const QString& codice, const QString& descrizione)
{
    return ado().getIDByInsert(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                               {codice, descrizione}, QStringLiteral("test"), QStringLiteral("RID"),
                               QStringLiteral("Marche"));
}

// The condition is pasted into the statement as it is, so it must be complete SQL with its
// literals quoted. The default is true for every row and counts the whole table.
int contaMarche(const QString& condizione = QStringLiteral("1 = 1"))
{
    return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Marche WHERE ") + condizione).toInt();
}

// Reads the stored value, which lets a test tell an edit that was written from one that is only on
// the screen.
QString descrizioneMarca(qint32 rid)
{
    return ado().getValueBySQL(QStringLiteral("SELECT DESCRIZIONE FROM Marche WHERE RID = ?"), {rid}).toString();
}

// Only f owns anything: the other pointers are children of the editor and end with it. Declare it
// after cTestEnv, as the tests do, so that the window is destroyed while the environment still
// exists.
struct Finestra {
    std::unique_ptr<frmProva> f;
    QLineEdit* codice = nullptr;
    QLineEdit* descrizione = nullptr;
    QLabel* rid = nullptr;

    explicit Finestra(bool bNuovo = false, qint32 lRid = -1, QMdiArea* mdi = nullptr)
    {
        f = std::make_unique<frmProva>(mdi);
        f->startMe(bNuovo, lRid);
        // findChild gives null for a name it does not find, so renaming one of these widgets in
        // the editor makes the tests crash at the first use of the pointer.
        codice = f->findChild<QLineEdit*>(QStringLiteral("txtCodice"));
        descrizione = f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"));
        rid = f->findChild<QLabel*>(QStringLiteral("lblRID"));
    }
    // Activates the top-level window, which is the editor itself when it stands alone and the main
    // window when it sits in an MDI area. Call it before fuoco.
    bool attiva()
    {
        QWidget* w = f->window();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    }
    // The result tells whether the focus really arrived. In a window that is not active setFocus
    // only notes the wish, and the application's focus widget stays another one or null.
    bool fuoco(QWidget* campo)
    {
        campo->setFocus(Qt::OtherFocusReason);
        return QApplication::focusWidget() == campo;
    }
};

} // namespace

// Each test slot creates its own environment and database, so a slot can run alone or in another
// order.
class TestEditorRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void apertura_data()
    {
        QTest::addColumn<bool>("bNuovo");
        QTest::addColumn<bool>("bChiaveEsistente");
        // The text expected in the RID label. The word "rid" stands for the key of the inserted
        // row, which is known only while the test runs.
        QTest::addColumn<QString>("stato");
        QTest::addColumn<bool>("bloccato");
        QTest::addColumn<QString>("didascalia");
        // A window opened without a key shows no number at all; -1 is reserved for a new record.
        QTest::newRow("senza chiave: vuota") << false << false << QString() << false << QStringLiteral("Prova");
        QTest::newRow("per un nuovo record") << true << false << QStringLiteral("-1") << false << QStringLiteral("Prova");
        QTest::newRow("su una chiave") << false << true << QStringLiteral("rid") << true
                                       << QStringLiteral("Prova: MARCA UNO");
        // The key is valid, yet the row must not be loaded: the code stays open for typing and the
        // caption carries no description.
        QTest::newRow("nuovo vince sulla chiave") << true << true << QStringLiteral("-1") << false
                                                   << QStringLiteral("Prova");
    }
    void apertura()
    {
        QFETCH(bool, bNuovo);
        QFETCH(bool, bChiaveEsistente);
        QFETCH(QString, stato);
        QFETCH(bool, bloccato);
        QFETCH(QString, didascalia);
        cTestEnv env;
        env.useSqlite();
        const qint32 id = inserisciMarca(QStringLiteral("M1"), QStringLiteral("MARCA UNO"));
        Finestra w(bNuovo, bChiaveEsistente ? id : -1);
        QCOMPARE(w.rid->text(), stato == QLatin1String("rid") ? QString::number(id) : stato);
        QCOMPARE(w.codice->isReadOnly(), bloccato);
        QCOMPARE(w.f->windowTitle(), didascalia);
        QVERIFY(w.f->isVisible());
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // Opened from the menu (an MDI child of the main window) or on its own,
    // the editor takes what is typed at once: into the code, or into the
    // description when a loaded row locks the code. Without the rule the
    // first keys went nowhere until Tab or F2.
    void fuocoAllApertura_data()
    {
        QTest::addColumn<bool>("bMdi");
        QTest::addColumn<bool>("bNuovo");
        QTest::addColumn<bool>("bChiave");
        QTest::addColumn<QString>("campo");
        QTest::newRow("dal menu, vuota") << true << false << false << QStringLiteral("txtCodice");
        QTest::newRow("dal menu, nuovo record") << true << true << false << QStringLiteral("txtCodice");
        QTest::newRow("dal menu, su una chiave") << true << false << true << QStringLiteral("txtDescrizione");
        QTest::newRow("da sola, vuota") << false << false << false << QStringLiteral("txtCodice");
        QTest::newRow("da sola, su una chiave") << false << false << true << QStringLiteral("txtDescrizione");
    }
    void fuocoAllApertura()
    {
        QFETCH(bool, bMdi);
        QFETCH(bool, bNuovo);
        QFETCH(bool, bChiave);
        QFETCH(QString, campo);
        cTestEnv env;
        env.useSqlite();
        const qint32 id = inserisciMarca(QStringLiteral("M1"), QStringLiteral("MARCA UNO"));
        // A main window only when opened from its menu: an editor opened
        // on its own would otherwise go into the main window's area.
        std::unique_ptr<QMainWindow> principale;
        QMdiArea* mdi = nullptr;
        if (bMdi) {
            principale = std::make_unique<QMainWindow>();
            principale->setObjectName(QStringLiteral("frmMain"));
            mdi = new QMdiArea;
            principale->setCentralWidget(mdi);
            principale->resize(900, 700);
            principale->show();
            // The main window has to be active before the editor opens inside it, because the
            // editor must then take the focus without help from the test.
            QApplication::setActiveWindow(principale.get());
            QVERIFY(QTest::qWaitForWindowActive(principale.get()));
        }
        Finestra w(bNuovo, bChiave ? id : -1, mdi);
        // A window on its own is activated here, but no field is given the focus: choosing the
        // field is what is being tested.
        if (!bMdi)
            QVERIFY(w.attiva());
        auto* atteso = w.f->findChild<QLineEdit*>(campo);
        // The focus can arrive only after some events have been handled, so the comparison is
        // repeated until it holds or times out.
        QTRY_COMPARE(QApplication::focusWidget(), atteso);
        // The keys go to whatever has the focus, not to the expected field by name, so they land
        // where a user's typing would.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        // Typed in capitals into that field (the field selects its text
        // when it takes the focus, so the keys replace it).
        QVERIFY2(atteso->text().endsWith(QStringLiteral("AB")), qPrintable(atteso->text()));
        // Neither M1 nor MARCA UNO contains AB, so finding it in the other field means that the
        // keys went there too.
        for (QLineEdit* altro : {w.codice, w.descrizione})
            if (altro != atteso)
                QVERIFY(!altro->text().contains(QStringLiteral("AB")));
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // F2, F5, F7, F11 and Esc act while the caret is in a text field, and
    // act exactly like their buttons.
    void tastiConFuocoNelCampo()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 id = inserisciMarca(QStringLiteral("M1"), QStringLiteral("MARCA UNO"));
        // One window serves all the steps, and each starts from the state the previous one left:
        // F7 deletes the row and leaves a new record, which the F2 step then fills in.
        Finestra w(false, id);
        QVERIFY(w.attiva());
        QVERIFY(w.fuoco(w.descrizione));

        // F11: the edit is dropped, the stored row is back.
        w.descrizione->setText(QStringLiteral("CAMBIATA"));
        QTest::keyClick(w.descrizione, Qt::Key_F11);
        QCOMPARE(w.descrizione->text(), QStringLiteral("MARCA UNO"));

        // F5: the edit is written.
        w.descrizione->setText(QStringLiteral("MARCA RINOMINATA"));
        QTest::keyClick(w.descrizione, Qt::Key_F5);
        QCOMPARE(descrizioneMarca(id), QStringLiteral("MARCA RINOMINATA"));
        QCOMPARE(w.descrizione->text(), QStringLiteral("MARCA RINOMINATA"));

        // F7 with Yes: deleted, the window on a new record.
        env.msg().answer(MsgResult::Yes);
        // The answer is planned before the key is pressed, because the question is asked while
        // keyClick is still running.
        QTest::keyClick(w.descrizione, Qt::Key_F7);
        QCOMPARE(contaMarche(), 0);
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Eliminare il record M1?")});
        QCOMPARE(env.msg().calls().first().buttons, MsgButtons::YesNo);
        QCOMPARE(w.rid->text(), QStringLiteral("-1"));
        QCOMPARE(QApplication::focusWidget(), w.codice);

        // F2 in the description of a new record typed half-way: cleared.
        w.codice->setText(QStringLiteral("X"));
        // F7 has moved the caret to the code. It is put back in the description, or the last focus
        // check of this step would hold even if F2 did nothing.
        QVERIFY(w.fuoco(w.descrizione));
        w.descrizione->setText(QStringLiteral("METÀ"));
        QTest::keyClick(w.descrizione, Qt::Key_F2);
        QVERIFY(w.codice->text().isEmpty());
        QVERIFY(w.descrizione->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), w.codice);

        // F12 is bound to nothing.
        env.msg().clear();
        // The question asked by F7 has just been cleared from the record, so a count of 0 really
        // speaks of F12.
        QTest::keyClick(w.codice, Qt::Key_F12);
        QCOMPARE(env.msg().calls().size(), 0);
        QCOMPARE(w.rid->text(), QStringLiteral("-1"));

        // Esc closes at once, asking nothing.
        QTest::keyClick(w.codice, Qt::Key_Escape);
        QVERIFY(w.f->isChiuso());
        QVERIFY(!w.f->isVisible());
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // The main window's menu shortcuts on the same keys must not steal them
    // from an editor inside it.
    void tastiInFinestraConScorciatoie()
    {
        cTestEnv env;
        env.useSqlite();
        QMainWindow principale;
        principale.setObjectName(QStringLiteral("frmMain"));
        auto* mdi = new QMdiArea;
        principale.setCentralWidget(mdi);
        int scorciatoie = 0;
        for (const auto tasto : {Qt::Key_F2, Qt::Key_F5, Qt::Key_Escape}) {
            auto* a = principale.addAction(QStringLiteral("azione"));
            a->setShortcut(QKeySequence(tasto));
            // An application-wide shortcut fires whichever widget has the focus, so it competes
            // with the editor more strongly than one limited to a window or a widget.
            a->setShortcutContext(Qt::ApplicationShortcut);
            connect(a, &QAction::triggered, this, [&scorciatoie] { ++scorciatoie; });
        }
        principale.resize(900, 700);
        principale.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principale));

        auto* f = new frmProva; // the main window's area, found by its name
        f->startMe(true);
        // The editor sits in an MDI frame that goes away with it, so neither is deleted by the
        // test. QPointer turns null when the frame is destroyed, which the last check waits for.
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->mdiArea(), mdi);
        // Connected before Esc is pressed, since the signal comes on closing. The spy keeps its
        // own copy of the arguments, which stay readable after the editor is gone.
        QSignalSpy evento(f, &cEditorRecord::evtUnloadWithRecord);
        QApplication::setActiveWindow(&principale);
        QVERIFY(QTest::qWaitForWindowActive(&principale));
        auto* codice = f->findChild<QLineEdit*>(QStringLiteral("txtCodice"));
        auto* descrizione = f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"));
        codice->setText(QStringLiteral("NUOVA"));
        descrizione->setText(QStringLiteral("MARCA NUOVA"));
        descrizione->setFocus();
        QTest::keyClick(descrizione, Qt::Key_F5);
        QCOMPARE(contaMarche(QStringLiteral("CODICE = 'NUOVA'")), 1);
        QTest::keyClick(descrizione, Qt::Key_F2);
        QVERIFY(descrizione->text().isEmpty());
        QTest::keyClick(codice, Qt::Key_Escape);
        // Saving, clearing and closing have all taken place by now, so 0 means that the editor
        // handled the three keys and no menu action ran beside it.
        QCOMPARE(scorciatoie, 0);
        QCOMPARE(evento.count(), 1);
        // F2 after the save put the window on another new record, so the event carries -1 and not
        // the key of NUOVA.
        QCOMPARE(evento.first().at(1).toInt(), -1);
        // The MDI frame goes with its editor.
        QTRY_VERIFY(!sub);
    }

    // F3 browses on key up anywhere, and on key down in the code field
    // (once: its key up must not open the search again).
    void tastoF3()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 id = inserisciMarca(QStringLiteral("M1"), QStringLiteral("MARCA UNO"));
        Finestra w(true);
        QVERIFY(w.attiva());

        w.f->rispostaRicerca = 0; // cancelled: nothing changes
        w.codice->setText(QStringLiteral("BOZZA"));
        QVERIFY(w.fuoco(w.descrizione));
        // keyClick sends both a press and a release, so one F3 passes through both handlers. The
        // count of 1 shows that only one of them searched.
        QTest::keyClick(w.descrizione, Qt::Key_F3);
        QCOMPARE(w.f->ricerche, 1);
        QCOMPARE(w.f->sqlUltimaRicerca, QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE"));
        QCOMPARE(w.rid->text(), QStringLiteral("-1"));
        QCOMPARE(w.codice->text(), QStringLiteral("BOZZA"));

        // From here the search answers with the key of M1, so the window must leave the new record
        // and its draft and load that row.
        w.f->rispostaRicerca = id;
        QVERIFY(w.fuoco(w.codice));
        QTest::keyClick(w.codice, Qt::Key_F3);
        QCOMPARE(w.f->ricerche, 2);
        QCOMPARE(w.rid->text(), QString::number(id));
        QCOMPARE(w.descrizione->text(), QStringLiteral("MARCA UNO"));

        // The browse button does the same.
        w.f->findChild<QPushButton*>(QStringLiteral("cmdSfoglia0"))->click();
        QCOMPARE(w.f->ricerche, 3);
    }

    void eventoAllaChiusura_data()
    {
        QTest::addColumn<bool>("bNuovo");
        QTest::addColumn<QString>("azione");
        QTest::addColumn<int>("eventi");
        // The keys are given as words because the real values exist only once the rows are
        // inserted; the test translates them.
        QTest::addColumn<QString>("chiave"); // "-1", "nuova", "esistente"
        // Closing without saving still raises the event, and -1 tells the receiver that no record
        // came of it.
        QTest::newRow("nuovo, niente salvato") << true << QString() << 1 << QStringLiteral("-1");
        QTest::newRow("nuovo, salvato") << true << QStringLiteral("salva") << 1 << QStringLiteral("nuova");
        // The event reports the record in the window at the moment of closing, not the last one
        // saved: Nuovo after the save brings the key back to -1.
        QTest::newRow("nuovo, salvato e poi Nuovo") << true << QStringLiteral("salva+nuovo") << 1 << QStringLiteral("-1");
        QTest::newRow("nuovo, record scelto con la ricerca") << true << QStringLiteral("ricerca") << 1
                                                            << QStringLiteral("esistente");
        // The save succeeds here as well, but a window not opened for a new record raises nothing
        // when it closes.
        QTest::newRow("non per un nuovo record") << false << QStringLiteral("salva") << 0 << QString();
    }
    void eventoAllaChiusura()
    {
        QFETCH(bool, bNuovo);
        QFETCH(QString, azione);
        QFETCH(int, eventi);
        QFETCH(QString, chiave);
        cTestEnv env;
        env.useSqlite();
        const qint32 esistente = inserisciMarca(QStringLiteral("M1"), QStringLiteral("MARCA UNO"));
        Finestra w(bNuovo);
        QSignalSpy spia(w.f.get(), &cEditorRecord::evtUnloadWithRecord);
        if (azione.startsWith(QLatin1String("salva"))) {
            w.codice->setText(QStringLiteral("M2"));
            w.descrizione->setText(QStringLiteral("MARCA DUE"));
            QVERIFY(w.f->saveRecord());
            if (azione.endsWith(QLatin1String("nuovo")))
                w.f->newRecord();
        } else if (azione == QLatin1String("ricerca")) {
            w.f->rispostaRicerca = esistente;
            w.f->sfoglia();
        }
        // Read after the action, when the highest RID is that of the row just saved. If nothing
        // was saved it equals esistente, and the cases concerned do not use it.
        const qint32 nuova = ado().getValueBySQL(QStringLiteral("SELECT MAX(RID) FROM Marche")).toInt();
        w.f->close();
        w.f->close(); // a second close raises nothing more
        QCOMPARE(spia.count(), eventi);
        // When no event is expected the spy's list is empty, and first() must not be called on it.
        if (eventi) {
            QCOMPARE(spia.first().at(0).toString(), QStringLiteral("Prova"));
            const qint32 atteso = chiave == QLatin1String("nuova") ? nuova
                : chiave == QLatin1String("esistente")             ? esistente
                                                                   : -1;
            QCOMPARE(spia.first().at(1).toInt(), atteso);
        }
    }

    void messaggioObbligatori_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("messaggio");
        // Each missing field adds one line that ends in a line feed, and all of them stand under a
        // single heading. With both fields empty the text is the heading, then Codice, then
        // Descrizione.
        const QString c = QStringLiteral(" - Campo [Codice] Obbligatorio.\n");
        const QString d = QStringLiteral(" - Campo [Descrizione] Obbligatorio.\n");
        QTest::newRow("entrambi vuoti, codice per primo") << QString() << QString()
                                                           << QStringLiteral("Attenzione:\n") + c + d;
        // Blanks count as nothing typed, so the message is the same as for two empty fields.
        QTest::newRow("solo spazi") << QStringLiteral("   ") << QStringLiteral("  ") << QStringLiteral("Attenzione:\n") + c + d;
        QTest::newRow("manca il codice") << QString() << QStringLiteral("X") << QStringLiteral("Attenzione:\n") + c;
        QTest::newRow("manca la descrizione") << QStringLiteral("X") << QString() << QStringLiteral("Attenzione:\n") + d;
    }
    void messaggioObbligatori()
    {
        QFETCH(QString, codice);
        QFETCH(QString, descrizione);
        QFETCH(QString, messaggio);
        cTestEnv env;
        env.useSqlite();
        Finestra w(true);
        w.codice->setText(codice);
        w.descrizione->setText(descrizione);
        // The save must stop before the database is touched: one message, no row in the table, and
        // the window still on its new record.
        QVERIFY(!w.f->saveRecord());
        QCOMPARE(env.msg().texts(), QStringList{messaggio});
        QCOMPARE(env.msg().calls().first().icon, MsgIcon::Exclamation);
        QCOMPARE(contaMarche(), 0);
        QCOMPARE(w.rid->text(), QStringLiteral("-1"));
        // overrideCursor is null when no cursor is forced on the application. One left behind
        // would keep the hourglass over every window.
        QVERIFY(!QApplication::overrideCursor());
    }

    // Delete of a record not stored clears the window and asks nothing.
    void eliminaSenzaRecord_data()
    {
        QTest::addColumn<bool>("bNuovo");
        QTest::newRow("nuovo record") << true;
        QTest::newRow("finestra vuota") << false;
    }
    void eliminaSenzaRecord()
    {
        QFETCH(bool, bNuovo);
        cTestEnv env;
        env.useSqlite();
        inserisciMarca(QStringLiteral("M1"), QStringLiteral("MARCA UNO"));
        Finestra w(bNuovo);
        // The typed code belongs to a stored row on purpose. Delete must go by the key of the
        // window and not by the code, so M1 has to be still in the table at the end.
        w.codice->setText(QStringLiteral("M1"));
        w.descrizione->setText(QStringLiteral("DIGITATA"));
        QVERIFY(!w.f->deleteRecord());
        QCOMPARE(env.msg().calls().size(), 0);
        // The window opened empty had no number in its label; after Delete it too stands on a new
        // record.
        QCOMPARE(w.rid->text(), QStringLiteral("-1"));
        QVERIFY(w.codice->text().isEmpty());
        QVERIFY(w.descrizione->text().isEmpty());
        QCOMPARE(contaMarche(), 1);
    }

    // A refused question returns false, just as a Delete with nothing stored does, but here the
    // window keeps its record instead of being cleared.
    void eliminaRispostaNo()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 id = inserisciMarca(QStringLiteral("M1"), QStringLiteral("MARCA UNO"));
        Finestra w(false, id);
        env.msg().answer(MsgResult::No);
        QVERIFY(!w.f->deleteRecord());
        QCOMPARE(contaMarche(), 1);
        QCOMPARE(w.rid->text(), QString::number(id));
        QCOMPARE(w.codice->text(), QStringLiteral("M1"));
        QVERIFY(!QApplication::overrideCursor());
    }

    // Leaving the code field loads the row of the typed code only for a
    // record not yet stored; a stored row or one just saved keeps its edits.
    void uscitaDalCodice_data()
    {
        QTest::addColumn<QString>("partenza"); // "nuovo", "caricato", "salvato"
        // When this is empty the test leaves the code field as it is, which suits the loaded
        // record, whose code is locked.
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("descrizioneAttesa");
        QTest::addColumn<QString>("chiaveAttesa"); // "-1", "esistente", "propria"
        QTest::addColumn<bool>("bloccato");
        QTest::newRow("nuovo, codice esistente: caricato")
            << "nuovo" << "M1" << "MARCA UNO" << "esistente" << true;
        // The look-up ignores the blanks around the code and its case: "  m1 " must find M1.
        QTest::newRow("nuovo, codice con spazi e minuscole") << "nuovo" << "  m1 " << "MARCA UNO" << "esistente" << true;
        QTest::newRow("nuovo, codice inesistente: resta") << "nuovo" << "ZZ" << "DIGITATA" << "-1" << false;
        QTest::newRow("record caricato: le modifiche restano")
            << "caricato" << "" << "DIGITATA" << "propria" << true;
        // After a save the code is still open for typing, unlike that of a loaded row. This is the
        // state in which another record's code could replace the window's own record and lose the
        // edits.
        QTest::newRow("appena salvato, codice di un altro record: nessun caricamento")
            << "salvato" << "M1" << "DIGITATA" << "propria" << false;
    }
    void uscitaDalCodice()
    {
        QFETCH(QString, partenza);
        QFETCH(QString, codice);
        QFETCH(QString, descrizioneAttesa);
        QFETCH(QString, chiaveAttesa);
        QFETCH(bool, bloccato);
        cTestEnv env;
        env.useSqlite();
        const qint32 esistente = inserisciMarca(QStringLiteral("M1"), QStringLiteral("MARCA UNO"));
        const qint32 altra = inserisciMarca(QStringLiteral("M9"), QStringLiteral("MARCA NOVE"));
        Finestra w(partenza == QLatin1String("nuovo"), partenza == QLatin1String("caricato") ? altra : -1);
        // The key the window must keep: that of M9 when it was loaded, that of M5 once it is saved
        // below. The cases starting from a new record do not use it.
        qint32 propria = altra;
        if (partenza == QLatin1String("salvato")) {
            w.f->newRecord();
            w.codice->setText(QStringLiteral("M5"));
            w.descrizione->setText(QStringLiteral("MARCA CINQUE"));
            QVERIFY(w.f->saveRecord());
            propria = w.rid->text().toInt();
        }
        QVERIFY(w.attiva());
        QVERIFY(w.fuoco(w.codice));
        if (!codice.isEmpty())
            w.codice->setText(codice);
        // Set before the code field is left. A look-up that loads a row replaces this text, so
        // DIGITATA still being there means that nothing was loaded.
        w.descrizione->setText(QStringLiteral("DIGITATA"));
        QTest::keyClick(w.codice, Qt::Key_Return); // Enter moves to the next field
        QCOMPARE(QApplication::focusWidget(), w.descrizione);
        QCOMPARE(w.descrizione->text(), descrizioneAttesa);
        const QString chiave = chiaveAttesa == QLatin1String("esistente") ? QString::number(esistente)
            : chiaveAttesa == QLatin1String("propria")                      ? QString::number(propria)
                                                                            : chiaveAttesa;
        QCOMPARE(w.rid->text(), chiave);
        QCOMPARE(w.codice->isReadOnly(), bloccato);
        // Leaving the field is silent in every case, including a code that no record has.
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // A failed statement leaves the normal pointer, the window as it was,
    // and the result false.
    void cursoreDopoErrore_data()
    {
        QTest::addColumn<QString>("operazione");
        QTest::newRow("inserimento") << QStringLiteral("INSERT");
        QTest::newRow("modifica") << QStringLiteral("UPDATE");
        QTest::newRow("eliminazione") << QStringLiteral("DELETE");
    }
    void cursoreDopoErrore()
    {
        QFETCH(QString, operazione);
        cTestEnv env;
        env.useSqlite();
        const qint32 id = inserisciMarca(QStringLiteral("M1"), QStringLiteral("MARCA UNO"));
        // The trigger makes just one kind of statement fail: RAISE(ABORT) undoes the statement and
        // returns an error. It is created after the row M1 is inserted, because in the INSERT case
        // it would block that row too.
        QVERIFY(ado().executeSQL(QStringLiteral("CREATE TRIGGER blocca BEFORE %1 ON Marche BEGIN "
                                                "SELECT RAISE(ABORT, 'bloccato dal test'); END")
                                     .arg(operazione)));
        Finestra w(operazione == QLatin1String("INSERT"), operazione == QLatin1String("INSERT") ? -1 : id);
        // A new record needs a code that is free. With M1 the duplicate check would refuse the
        // save before the INSERT ran, and the trigger would never fire.
        w.codice->setText(operazione == QLatin1String("INSERT") ? QStringLiteral("M2") : QStringLiteral("M1"));
        w.descrizione->setText(QStringLiteral("NUOVA DESCRIZIONE"));
        const QString prima = w.rid->text();
        bool esito = true;
        // Only Delete asks for confirmation, so only this branch plans an answer; without a Yes
        // the statement would not be reached.
        if (operazione == QLatin1String("DELETE")) {
            env.msg().answer(MsgResult::Yes);
            esito = w.f->deleteRecord();
        } else {
            esito = w.f->saveRecord();
        }
        QVERIFY(!esito);
        QVERIFY(!QApplication::overrideCursor());
        // The failure must be shown once: neither swallowed nor reported again further up.
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(w.rid->text(), prima);
        // The typed text survives the failure, so the user can try again without entering it a
        // second time.
        QCOMPARE(w.descrizione->text(), QStringLiteral("NUOVA DESCRIZIONE"));
        QCOMPARE(descrizioneMarca(id), QStringLiteral("MARCA UNO"));
    }

    // Saving refuses a second row with the same code, on insert and update.
    void duplicatoRifiutato()
    {
        cTestEnv env;
        env.useSqlite();
        inserisciMarca(QStringLiteral("M1"), QStringLiteral("MARCA UNO"));
        const qint32 id2 = inserisciMarca(QStringLiteral("M2"), QStringLiteral("MARCA DUE"));
        // Opened on M2, so the first save is an UPDATE and the duplicate check has to leave this
        // row out. The second save, after newRecord, is an INSERT.
        Finestra w(false, id2);
        // Saving under its own code is no duplicate.
        w.descrizione->setText(QStringLiteral("MARCA DUE BIS"));
        QVERIFY(w.f->saveRecord());
        QCOMPARE(env.msg().calls().size(), 0);
        // F5 while the caret is still in the code field runs no look-up:
        // the check still holds.
        w.f->newRecord();
        QVERIFY(w.attiva());
        QVERIFY(w.fuoco(w.codice));
        w.codice->setText(QStringLiteral("M1"));
        w.descrizione->setText(QStringLiteral("COPIA"));
        QTest::keyClick(w.codice, Qt::Key_F5);
        QCOMPARE(env.msg().texts(),
                 QStringList{QStringLiteral("Impossibile salvare: il codice \"M1\" è già usato da un altro record.")});
        QCOMPARE(contaMarche(QStringLiteral("CODICE = 'M1'")), 1);
        // The refused save leaves the window on the new record, where the code can be corrected
        // and saved again.
        QCOMPARE(w.rid->text(), QStringLiteral("-1"));
        QVERIFY(!QApplication::overrideCursor());
    }

    // The check itself over several columns, Null matching Null, the own
    // row left out.
    void esisteDuplicato_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QVariant>("abi");
        // When true, the key of the row A is passed as the one to leave out; otherwise -1 is
        // passed, which is the key of no row.
        QTest::addColumn<bool>("escludiPropria");
        QTest::addColumn<bool>("atteso");
        QTest::newRow("stessi valori") << "A" << QVariant(QStringLiteral("01")) << false << true;
        // The comparison ignores case, so "a" collides with the stored "A".
        QTest::newRow("codice in minuscolo") << "a" << QVariant(QStringLiteral("01")) << false << true;
        // All the columns must match together: the same code with another ABI is a different bank.
        QTest::newRow("seconda colonna diversa") << "A" << QVariant(QStringLiteral("02")) << false << false;
        // In SQL a comparison of NULL with NULL is not true, so plain equality would miss this
        // pair. The check has to treat two missing values as equal.
        QTest::newRow("Null uguale a Null") << "B" << QVariant() << false << true;
        QTest::newRow("Null diverso da un valore") << "B" << QVariant(QStringLiteral("01")) << false << false;
        // The values do match a row, but it is the one being saved. Without the exclusion no
        // record could be saved again under its own code.
        QTest::newRow("la riga stessa esclusa") << "A" << QVariant(QStringLiteral("01")) << true << false;
        QTest::newRow("apice nel valore") << "L'A" << QVariant() << false << true;
    }
    void esisteDuplicato()
    {
        QFETCH(QString, codice);
        QFETCH(QVariant, abi);
        QFETCH(bool, escludiPropria);
        QFETCH(bool, atteso);
        cTestEnv env;
        env.useSqlite();
        const qint32 a = ado().getIDByInsert(QStringLiteral("INSERT INTO Banche (CODICE, ABI) VALUES ('A', '01')"),
                                             QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Banche"));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Banche (CODICE, ABI) VALUES ('B', NULL)")));
        // The doubled apostrophe is SQL's way of writing one, so the stored code is L'A, the value
        // that the last case passes.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Banche (CODICE) VALUES ('L''A')")));
        // The leading colons are needed: inside the class the slot of the same name hides the
        // global function.
        const auto r = ::esisteDuplicato(QStringLiteral("Banche"),
                                         {{QStringLiteral("CODICE"), codice}, {QStringLiteral("ABI"), abi}},
                                         escludiPropria ? a : -1, QStringLiteral("test"));
        // The result is optional, so having no answer is distinct from the answer false. It must
        // hold a value before it is dereferenced.
        QVERIFY(r.has_value());
        QCOMPARE(*r, atteso);
    }

    // Names of tables and columns cannot be bound as parameters and have to be part of the
    // statement's text. A name that is not a plain identifier must therefore raise cErrore instead
    // of giving an answer.
    void esisteDuplicatoNomiNonValidi()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY_THROWS_EXCEPTION(cErrore, ::esisteDuplicato(QStringLiteral("Marche; DROP TABLE Marche"),
                                                            {{QStringLiteral("CODICE"), QStringLiteral("A")}}, 0,
                                                            QStringLiteral("test")));
        // As part of a condition this text would be true for every row, whatever value is bound,
        // so the column names are checked as well as the table's.
        QVERIFY_THROWS_EXCEPTION(cErrore, ::esisteDuplicato(QStringLiteral("Marche"),
                                                            {{QStringLiteral("CODICE = CODICE OR 1"), 1}}, 0,
                                                            QStringLiteral("test")));
        QCOMPARE(contaMarche(), 0);
    }
};

// Widgets, focus and the override cursor need a QApplication, which QTEST_MAIN creates before it
// runs the slots. The moc output is included after the class because Q_OBJECT is used in a source
// file and the generated code needs the full definition.
QTEST_MAIN(TestEditorRecord)
#include "tst_editorRecord.moc"
