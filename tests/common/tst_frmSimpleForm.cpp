// The code-table editor: the fifteen tables of the menus, duplicate codes
// refused as each database compares them, the protected generic category,
// typed texts stored as typed, and the new record handed back to a caller.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cSchema.h"
#include "common/ui/frmRicerca.h"
#include "common/ui/frmSimpleForm.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Finds the editor's widgets by object name, so the names here must match those set in the form.
// findChild gives null when nothing matches, and the tests use the pointers without checking them.
// The widgets belong to the form: a Campi is of use only while its form lives.
struct Campi {
    QLineEdit* codice;
    QLineEdit* descrizione;
    QLabel* rid;
    explicit Campi(QWidget* f)
        : codice(f->findChild<QLineEdit*>(QStringLiteral("txtCodice"))),
          descrizione(f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))),
          rid(f->findChild<QLabel*>(QStringLiteral("lblRID")))
    {
    }
};

// The table name is pasted into the statement because a placeholder cannot stand for an
// identifier, so pass only plain names; code and description are bound, so quotes in them need no
// escaping. Returns the key of the new row.
qint32 inserisci(const QString& tabella, const QString& codice, const QString& descrizione)
{
    return ado().getIDByInsert(QStringLiteral("INSERT INTO %1 (CODICE, DESCRIZIONE) VALUES (?, ?)").arg(tabella),
                               {codice, descrizione}, QStringLiteral("test"), QStringLiteral("RID"), tabella);
}

int conta(const QString& tabella)
{
    return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabella)).toInt();
}

// Answers the search dialog as soon as it is up and its filter box has the
// focus: types the text into the filter, then presses the key.
void rispondiRicerca(const QString& testo, Qt::Key tasto, QString* didascalia)
{
    // Lives on the heap because this function returns before the dialog exists; the timer deletes
    // itself on both ways out, answered or given up.
    auto* t = new QTimer;
    t->setInterval(20);
    // The lambda holds its captures as const copies, so the tick count sits behind a shared
    // pointer to be kept from one tick to the next.
    auto attese = std::make_shared<int>(0);
    QObject::connect(t, &QTimer::timeout, [=] {
        auto* d = qobject_cast<frmRicerca*>(QApplication::activeModalWidget());
        auto* filtro = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // The focused line edit must belong to the dialog: while the dialog is still opening, the
        // focus may be in the editor's own field, and the keys would end up there.
        if (!d || !filtro || !d->isAncestorOf(filtro)) {
            // With a tick every 20 ms, the 251st failed try gives up after about five seconds.
            if (++*attese > 250) { // never wait for ever on a dialog that does not come
                t->stop();
                t->deleteLater();
                // Closing whatever modal window is up lets the blocked key click in the test
                // return; the caption stays empty, so the caller's comparison with "Ricerca" fails
                // instead of hanging.
                if (QApplication::activeModalWidget())
                    QApplication::activeModalWidget()->close();
            }
            return;
        }
        // Stopped before any key is sent, so that events handled while typing cannot fire a second
        // tick and type the text again.
        t->stop();
        t->deleteLater();
        *didascalia = d->windowTitle();
        if (!testo.isEmpty())
            QTest::keyClicks(filtro, testo);
        QTest::keyClick(filtro, tasto);
    });
    // Returns at once. Call it before the key that opens the dialog, since that key click does not
    // return until the dialog closes; the ticks run inside the dialog's own event loop, and the
    // caption string must outlive them.
    t->start();
}

} // namespace

// Each test that opens an editor declares its cTestEnv first, so a form on the stack is destroyed
// before the environment it works with. Forms from apriTabella delete themselves, and those tests
// wait for that before they end.
class TestFrmSimpleForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every entry of the menus names a table of the database and keeps it.
    void vociDeiMenu_data()
    {
        QTest::addColumn<QString>("elemento");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("tabella");
        // One data row per menu entry, 13 + 2 = 15 in all, named after the menu so that a failure
        // tells which entry broke.
        for (const cVoceTabella& v : vociAltreTabelle() + vociTabelle())
            QTest::newRow(qPrintable(v.sMenu)) << v.sElemento << v.sTitolo << v.sTabella;
    }
    void vociDeiMenu()
    {
        QFETCH(QString, elemento);
        QFETCH(QString, titolo);
        QFETCH(QString, tabella);
        cTestEnv env;
        env.useSqlite();
        QVERIFY(schema::principale().find(tabella));
        const int prima = conta(tabella);
        // The QPointer turns null when the form is deleted, which is what the last check of this
        // test waits for.
        QPointer<frmSimpleForm> f = apriTabella(nullptr, elemento, titolo, tabella);
        QVERIFY(f);
        Campi c(f);
        QCOMPARE(f->windowTitle(), titolo);
        QCOMPARE(f->modulo(), QStringLiteral("frmSimpleForm(") + elemento + u')');
        QVERIFY(c.rid->text().isEmpty()); // opened on nothing
        c.codice->setText(QStringLiteral("Z1"));
        c.descrizione->setText(QStringLiteral("PROVA"));
        QVERIFY(f->saveRecord());
        // Compared with the count taken before, because a table may already hold rows when the
        // database is created.
        QCOMPARE(conta(tabella), prima + 1);
        QCOMPARE(env.msg().calls().size(), 0);
        f->close();
        // The deletion comes through the event loop after close() has returned, hence the retrying
        // check.
        QTRY_VERIFY(!f); // a stand-alone editor of the opener goes on closing
    }

    void menu()
    {
        QCOMPARE(vociAltreTabelle().size(), 13);
        QCOMPARE(vociTabelle().size(), 2);
        QCOMPARE(vociTabelle().at(0).sMenu, QStringLiteral("mnuCollezioni"));
        QCOMPARE(vociTabelle().at(1).sMenu, QStringLiteral("mnuFasceClienti"));
    }

    // A second row with the same code is refused, as the database compares
    // codes: letter case never counts; trailing blanks count on SQLite but
    // not on MariaDB, whose unique index would otherwise fail the insert.
    // One database per kind (creating one on MariaDB is slow), the cases run
    // on it in turn.
    void duplicati_data()
    {
        QTest::addColumn<bool>("mysql");
        QTest::newRow("sqlite") << false;
        QTest::newRow("mariadb") << true;
    }
    void duplicati()
    {
        QFETCH(bool, mysql);
        // One save attempt: modifica opens the existing DEF row instead of a new record, rifiutato
        // is the expected outcome.
        struct Caso {
            const char* nome;
            bool modifica;
            QString codice;
            bool rifiutato;
        };
        const QList<Caso> casi = {
            {"stesso codice", false, QStringLiteral("ABC"), true},
            {"minuscole", false, QStringLiteral("abc"), true},
            {"modifica al codice di un altro", true, QStringLiteral("Abc"), true},
            {"modifica col proprio codice", true, QStringLiteral("DEF"), false},
            {"codice diverso", false, QStringLiteral("ABCD"), false},
            {"spazio finale", false, QStringLiteral("ABC "), mysql},
        };
        cTestEnv env;
        if (!env.usaDatabase(mysql))
            return;
        for (const Caso& caso : casi) {
            const QByteArray nome(caso.nome);
            // Every case starts again from exactly two rows, ABC and DEF, with no messages
            // recorded; the counts of 2 and 3 below rest on this.
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Marche")));
            env.msg().clear();
            inserisci(QStringLiteral("Marche"), QStringLiteral("ABC"), QStringLiteral("PRIMA"));
            const qint32 def = inserisci(QStringLiteral("Marche"), QStringLiteral("DEF"), QStringLiteral("SECONDA"));
            frmSimpleForm f;
            // A new record is opened with key -1, a change with the key of DEF. So "Abc" on DEF
            // clashes with the other row, while "DEF" on DEF meets only itself and is accepted.
            f.startMe(QStringLiteral("Marca"), QStringLiteral("Marca"), QStringLiteral("Marche"), false, !caso.modifica,
                      caso.modifica ? def : -1);
            Campi c(&f);
            c.codice->setText(caso.codice);
            c.descrizione->setText(QStringLiteral("DIGITATA"));
            const QString chiavePrima = c.rid->text();
            QVERIFY2(f.saveRecord() == !caso.rifiutato, nome);
            QVERIFY2(!QApplication::overrideCursor(), nome);
            if (caso.rifiutato) {
                // The message repeats the code as typed, for example "abc", not the stored "ABC"
                // it clashes with.
                QVERIFY2(env.msg().texts()
                             == QStringList{QStringLiteral("Impossibile salvare: il codice \"") + caso.codice
                                            + QStringLiteral("\" è già usato da un altro record.")},
                         qPrintable(nome + ": " + env.msg().texts().join(u'|')));
                QVERIFY2(env.msg().calls().first().icon == MsgIcon::Exclamation, nome);
                QVERIFY2(c.rid->text() == chiavePrima, nome);
                QVERIFY2(conta(QStringLiteral("Marche")) == 2, nome);
                // Shows that a refused change did not reach the row: DEF still has its first
                // description, not "DIGITATA".
                QVERIFY2(ado().getValueBySQL(QStringLiteral("SELECT DESCRIZIONE FROM Marche WHERE RID = ?"), {def})
                             == QStringLiteral("SECONDA"),
                         nome);
            } else {
                QVERIFY2(env.msg().calls().isEmpty(), qPrintable(nome + ": " + env.msg().texts().join(u'|')));
                // A change keeps the two rows, a new record makes three.
                QVERIFY2(conta(QStringLiteral("Marche")) == (caso.modifica ? 2 : 3), nome);
            }
        }
    }

    // The generic category (key 1 of CategorieMerceologiche) cannot be
    // deleted whatever element name the editor was opened with; the refusal
    // comes before the question.
    void categoriaProtetta_data()
    {
        QTest::addColumn<QString>("elemento");
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<bool>("chiaveUno");
        QTest::addColumn<bool>("protetta");
        QTest::newRow("dal menu (Categorie)") << "Categorie" << "CategorieMerceologiche" << true << true;
        QTest::newRow("dalla scheda prodotto (Categoria)") << "Categoria" << "CategorieMerceologiche" << true << true;
        QTest::newRow("altro nome") << "Qualsiasi" << "CategorieMerceologiche" << true << true;
        QTest::newRow("altra categoria") << "Categoria" << "CategorieMerceologiche" << false << false;
        // Key 1 alone protects nothing: the table has to be CategorieMerceologiche too.
        QTest::newRow("chiave 1 di un'altra tabella") << "Categoria" << "Marche" << true << false;
    }
    void categoriaProtetta()
    {
        QFETCH(QString, elemento);
        QFETCH(QString, tabella);
        QFETCH(bool, chiaveUno);
        QFETCH(bool, protetta);
        cTestEnv env;
        env.useSqlite();
        // Marche needs a row with key 1 put in by hand; the category with key 1 is expected to be
        // in the new database already.
        if (tabella == QLatin1String("Marche"))
            QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (1, 'M', 'M')")));
        const qint32 rid = chiaveUno ? 1 : inserisci(tabella, QStringLiteral("ALTRA"), QStringLiteral("ALTRA"));
        const int prima = conta(tabella);
        frmSimpleForm f;
        f.startMe(elemento, QStringLiteral("Categorie"), tabella, false, false, rid);
        Campi c(&f);
        QCOMPARE(c.rid->text(), QString::number(rid));
        const QString codice = c.codice->text();
        // Queued for the unprotected rows only. In the protected ones the question is never asked,
        // so the refusal is the single message recorded.
        env.msg().answer(MsgResult::Yes);
        QCOMPARE(f.deleteRecord(), !protetta);
        if (protetta) {
            QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Impossibile eliminare questo record")});
            QCOMPARE(env.msg().calls().first().icon, MsgIcon::Critical);
            QCOMPARE(conta(tabella), prima);
            QCOMPARE(c.rid->text(), QString::number(rid));
        } else {
            QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Eliminare il record ") + codice + u'?'});
            QCOMPARE(conta(tabella), prima - 1);
            // After a deletion the editor shows -1, the same key as a record not yet saved.
            QCOMPARE(c.rid->text(), QStringLiteral("-1"));
        }
    }

    // Quotes, quote markers and backslashes typed in a field are stored as
    // typed; the description keeps small letters only when asked.
    void testiComeDigitati_data()
    {
        QTest::addColumn<bool>("mysql");
        QTest::newRow("sqlite") << false;
        QTest::newRow("mariadb") << true;
    }
    void testiComeDigitati()
    {
        QFETCH(bool, mysql);
        cTestEnv env;
        if (!env.usaDatabase(mysql))
            return;
        const QString digitata = QStringLiteral("l'arte ¤ \\ \"x\"");
        for (const bool minuscolo : {false, true}) {
            const QString salvata = minuscolo ? digitata : QStringLiteral("L'ARTE ¤ \\ \"X\"");
            // Both passes write to the same table, so each needs its own code or the second save
            // would be refused as a duplicate.
            const QString codice = minuscolo ? QStringLiteral("G'2¤") : QStringLiteral("G'1¤");
            frmSimpleForm f;
            f.startMe(QStringLiteral("Gruppi"), QStringLiteral("Gruppi Merceologici"), QStringLiteral("Gruppi"),
                      minuscolo, true);
            QApplication::setActiveWindow(&f);
            QVERIFY(QTest::qWaitForWindowActive(&f));
            Campi c(&f);
            // Typed in small letters in both passes: the code turns to capitals even when the
            // description keeps its small letters.
            QTest::keyClicks(c.codice, codice.toLower());
            QCOMPARE(c.codice->text(), codice);
            c.descrizione->setFocus();
            QTest::keyClicks(c.descrizione, digitata);
            QCOMPARE(c.descrizione->text(), salvata);
            QVERIFY(f.saveRecord());
            QVERIFY(c.rid->text().toInt() > 0);
            // Emptied first, so that the text checked below can only have come back from the
            // database.
            c.descrizione->clear();
            f.refreshRecord();
            QCOMPARE(c.codice->text(), codice);
            QCOMPARE(c.descrizione->text(), salvata);
            QCOMPARE(f.windowTitle(), QStringLiteral("Gruppi Merceologici: ") + salvata);
            QCOMPARE(env.msg().calls().size(), 0);
        }
    }

    // F3 opens the search dialog over the table; the row chosen there is
    // loaded, a cancelled search changes nothing.
    void sfogliaConLaRicerca()
    {
        cTestEnv env;
        env.useSqlite();
        inserisci(QStringLiteral("Marche"), QStringLiteral("A1"), QStringLiteral("ALFA"));
        const qint32 beta = inserisci(QStringLiteral("Marche"), QStringLiteral("B2"), QStringLiteral("BETA"));
        frmSimpleForm f;
        f.startMe(QStringLiteral("Marca"), QStringLiteral("Marca"), QStringLiteral("Marche"), false, true);
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Campi c(&f);
        c.descrizione->setFocus();
        QString didascalia;
        rispondiRicerca(QStringLiteral("BE"), Qt::Key_Return, &didascalia);
        QTest::keyClick(c.descrizione, Qt::Key_F3);
        QCOMPARE(didascalia, QStringLiteral("Ricerca"));
        QCOMPARE(c.rid->text(), QString::number(beta));
        QCOMPARE(c.codice->text(), QStringLiteral("B2"));
        QVERIFY(c.codice->isReadOnly());

        // Cleared so that the caption of the first search cannot satisfy the second check.
        didascalia.clear();
        rispondiRicerca(QString(), Qt::Key_Escape, &didascalia);
        QTest::keyClick(c.descrizione, Qt::Key_F3);
        QCOMPARE(didascalia, QStringLiteral("Ricerca"));
        QCOMPARE(c.rid->text(), QString::number(beta));
        QVERIFY(f.isVisible()); // Esc closed the dialog, not the editor
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // A table name that is not a plain name never reaches a statement.
    void tabellaNonValida()
    {
        cTestEnv env;
        env.useSqlite();
        frmSimpleForm f;
        // The blanks and the condition make this no plain name; startMe reports it through the
        // error window, under the element name given.
        f.startMe(QStringLiteral("Marca"), QStringLiteral("Marca"), QStringLiteral("Marche WHERE 1=1 --"), false, false, 1);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().first().error.modulo, QStringLiteral("frmSimpleForm(Marca)"));
        QCOMPARE(env.msg().calls().first().error.routine, QStringLiteral("startMe"));
    }

    // A record window asks for a new brand and gets it back by its element
    // name when the editor closes.
    void nuovoPerUnaFinestraChiamante()
    {
        cTestEnv env;
        env.useSqlite();
        QPointer<frmSimpleForm> f =
            apriTabella(nullptr, QStringLiteral("Marca"), QStringLiteral("Marca"), QStringLiteral("Marche"), false, true);
        QString elemento;
        qint32 chiave = 0;
        // Connected before close(), which emits the signal; the slot runs directly, so both values
        // are set by the time close() returns.
        connect(f, &cEditorRecord::evtUnloadWithRecord, this, [&](const QString& sElement, qint32 lRid) {
            elemento = sElement;
            chiave = lRid;
        });
        Campi c(f);
        QCOMPARE(c.rid->text(), QStringLiteral("-1"));
        c.codice->setText(QStringLiteral("NUOVA"));
        c.descrizione->setText(QStringLiteral("MARCA NUOVA"));
        QVERIFY(f->saveRecord());
        const qint32 rid = c.rid->text().toInt();
        f->close();
        QCOMPARE(elemento, QStringLiteral("Marca"));
        QCOMPARE(chiave, rid);
        QTRY_VERIFY(!f);
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(TestFrmSimpleForm)
#include "tst_frmSimpleForm.moc"
