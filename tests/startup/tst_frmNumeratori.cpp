// The counters editor driven like its user: the list of the working year,
// adding a counter (the key it chooses is the key its yearly row names, on
// both kinds), setting the working year's number (never below 0), and
// deleting, refused while document types use the counter.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/ui/cListView.h"
#include "rules/bNumerazione.h"
#include "startup/ui/frmNumeratori.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// Passed to the database calls as their source argument by the two helpers below.
const QString kSrc = QStringLiteral("tst_frmNumeratori");

// Turns a text into a quoted SQL literal, used where the statements are put together with arg().
QString T(const QString& s) { return cAdoSqlServer::quoteText(s); }
QVariant valore(const QString& sql, const QVariantList& p = {}) { return ado().getValueBySQL(sql, p, kSrc); }

// Copies the whole result into plain lists, one per row with the fields in SELECT order, so the
// connection can be given back before the test looks at the values.
QList<QVariantList> righe(const QString& sql)
{
    QList<QVariantList> out;
    RecordsetPtr rs = ado().getNewRecordset(sql, kSrc);
    // A null recordset ends the loop at once and gives an empty list, the same result as a query
    // without rows.
    for (; rs && !rs->isEOF(); rs->MoveNext()) {
        QVariantList r;
        for (int i = 0; i < rs->fieldCount(); ++i)
            r << rs->value(i);
        out << r;
    }
    // Must follow the last read from the recordset. Tests end by expecting getConnectionCount() to
    // be 0, and a connection kept here would spoil that count.
    ado().disconnect();
    return out;
}

// The window's controls, found as the user sees them.
struct Finestra {
    // The window is a member and the pointers below refer to its children, so they are valid
    // exactly as long as the Finestra lives.
    frmNumeratori f;
    cListView* lista;
    QLineEdit* descrizione;
    QLineEdit* numero;
    QLabel* anno;
    QLabel* scelto;
    QToolButton* aggiungi;
    QToolButton* elimina;
    QToolButton* imposta;
    // Finds the controls and then shows the window. The tests insert their rows before building a
    // Finestra, so that the list read at opening already contains them.
    Finestra()
    {
        lista = f.findChild<cListView*>(QStringLiteral("lswElenco"));
        descrizione = f.findChild<QLineEdit*>(QStringLiteral("txtDescrizione"));
        numero = f.findChild<QLineEdit*>(QStringLiteral("txtNumero"));
        anno = f.findChild<QLabel*>(QStringLiteral("lblAnno"));
        scelto = f.findChild<QLabel*>(QStringLiteral("lblDescrizione"));
        // The three buttons differ only by the number in their object name: 0 adds, 1 deletes, 2
        // sets the number.
        aggiungi = f.findChild<QToolButton*>(QStringLiteral("cmdAction_0"));
        elimina = f.findChild<QToolButton*>(QStringLiteral("cmdAction_1"));
        imposta = f.findChild<QToolButton*>(QStringLiteral("cmdAction_2"));
        f.show();
        f.activateWindow();
        // The window has to be active because the switch to adding depends on the focus entering
        // the description box, and focus events reach only an active window.
        QTest::qWaitForWindowActive(&f);
    }
    // The user clicks into the new description and types it.
    void digita(const QString& testo)
    {
        // The click is what moves the focus; setText() alone would fill the box and leave the
        // window in its previous state. The text then replaces whatever the box held.
        QTest::mouseClick(descrizione, Qt::LeftButton);
        descrizione->setText(testo);
    }
    // Gives one "description=number" text per row, such as "Fatture=17", in the order shown, so a
    // single comparison checks content and sorting together.
    QStringList testi() const
    {
        QStringList t;
        for (int i = 0; i < lista->rowCount(); ++i)
            t << lista->text(i, 0) + u'=' + lista->text(i, 1);
        return t;
    }
    // Picks a row with a real click and not through the selection model, so the window reacts as
    // it does for the user. The description must match exactly and the first match is taken.
    void scegli(const QString& descrizione)
    {
        for (int i = 0; i < lista->rowCount(); ++i)
            if (lista->text(i, 0) == descrizione) {
                // visualItemRect() is in the coordinates of the viewport, which is why the click
                // is sent to viewport() and not to the list itself.
                const QRect r = lista->visualItemRect(lista->row(i));
                QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
                return;
            }
        // QFAIL marks the test as failed but returns only from this helper, so the calling test
        // goes on to its next line.
        QFAIL(qPrintable(QStringLiteral("riga assente: ") + descrizione));
    }
};

} // namespace

// One environment serves the whole class. What keeps the tests apart is a new SQLite file name for
// each test or row, and msg().clear() where the recorded messages are compared.
class tst_frmNumeratori : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    // Connection text of the MariaDB test database, empty until a row needs it; kept so that a
    // later use can restore it after SQLite has been in use.
    QString m_mysql;
    // Increased before each use to give every data row its own file: in a full run the first is
    // add1.db and the refusal rows follow with r2.db to r5.db.
    int m_file = 0;

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<cTestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    // Runs before every test and every data row. The fixed year makes the expected rows
    // independent of the date on which the tests run.
    void init() { gAnnoCorrente = QStringLiteral("2013"); }

    // Opening: the working year, the counters by description with their
    // working-year number (0 without a row), the first one picked.
    void apertura()
    {
        m_env->useSqlite(QStringLiteral("a.db"));
        // The keys run Fatture, Bolle, Ordini while the expected list runs Bolle, Fatture, Ordini,
        // so sorting by key would be noticed.
        QVERIFY(esegui(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (1, %1), (2, %2), (3, %3)")
                           .arg(T(QStringLiteral("Fatture")), T(QStringLiteral("Bolle")), T(QStringLiteral("Ordini")))));
        // Fatture has a row in two years: 17 belongs to 2013 and 99 to 2012. A query that forgot
        // the year would show 99 or list the counter twice. Bolle has no row and must show 0.
        QVERIFY(esegui(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO) VALUES (1, %1, 17), (1, %2, 99), "
                                      "(3, %1, 4)")
                           .arg(T(QStringLiteral("2013")), T(QStringLiteral("2012")))));
        Finestra w;
        QCOMPARE(w.anno->text(), QStringLiteral("2013"));
        QCOMPARE(w.testi(), (QStringList{QStringLiteral("Bolle=0"), QStringLiteral("Fatture=17"), QStringLiteral("Ordini=4")}));
        // Row 1 is the second one shown, Fatture, whose RID is 1: the list key is "L_" followed by
        // the counter's key, not by its position.
        QCOMPARE(w.lista->rowKey(w.lista->row(1)), QStringLiteral("L_1"));
        QCOMPARE(w.scelto->text(), QStringLiteral("Bolle"));
        QCOMPARE(w.numero->text(), QStringLiteral("0"));
        QVERIFY(!w.aggiungi->isEnabled());
        QVERIFY(w.elimina->isEnabled() && w.imposta->isEnabled());
        w.scegli(QStringLiteral("Fatture"));
        QCOMPARE(w.numero->text(), QStringLiteral("17"));
        // Going into the new description switches to adding.
        w.digita(QString());
        // The text is still empty here, so it is entering the box that enables adding, not typing
        // something. An empty description is refused later, on the click.
        QVERIFY(w.aggiungi->isEnabled());
        QVERIFY(!w.elimina->isEnabled() && !w.imposta->isEnabled());
    }

    // An empty list: nothing to delete or set.
    void elencoVuoto()
    {
        m_env->useSqlite(QStringLiteral("v.db"));
        Finestra w;
        QCOMPARE(w.lista->rowCount(), 0);
        QVERIFY(!w.elimina->isEnabled());
        QVERIFY(!w.imposta->isEnabled());
        // With no counter picked the number box stays empty; a "0" would look like the number of
        // an existing counter.
        QVERIFY(w.numero->text().isEmpty());
    }

    // Adding: greatest key + 1 is the counter's key and the key its
    // working-year row (number 0, "n/d") refers to, on both kinds (on
    // MariaDB the driver's "last key" is no help for a key written by
    // hand). The description is stored trimmed; the question shows it as
    // typed; no counter is picked afterwards.
    void aggiungi_data()
    {
        QTest::addColumn<int>("kind");
        // The values are those of gDBType: 1 for the embedded file, 2 for MariaDB.
        QTest::newRow("sqlite") << 1;
        QTest::newRow("mariadb") << 2;
    }
    void aggiungi()
    {
        QFETCH(int, kind);
        if (kind == 2) {
            if (m_mysql.isEmpty()) {
                // The macro has to leave a usable connection text in gStrConnection, because the
                // next line saves it for later rows.
                QUARNELO_REQUIRE_MYSQL(*m_env);
                m_mysql = gStrConnection;
            }
            // The kind is held both in the global and inside ado(), and the text in a third place.
            // All three are switched together, or the next statement would go to the wrong server
            // or in the wrong dialect.
            gDBType = 2;
            gStrConnection = m_mysql;
            ado().setTipoServer(2);
            // This database is not a new file like the SQLite ones, so old counters are removed:
            // keys 3 and 7 must be free and 7 must be the greatest.
            QVERIFY(esegui(QStringLiteral("DELETE FROM Numeratori")));
        } else {
            m_env->useSqlite(QStringLiteral("add%1.db").arg(++m_file));
        }
        m_env->msg().clear();
        // The gap between the keys is deliberate: greatest plus one gives 8, while counting the
        // rows would give 3, which is taken.
        QVERIFY(esegui(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (3, %1), (7, %2)")
                           .arg(T(QStringLiteral("Fatture")), T(QStringLiteral("Bolle")))));
        Finestra w;
        // The outer spaces test the trimming, and the apostrophe tests that the description is
        // escaped or bound when it goes into the statement.
        w.digita(QStringLiteral("  Ordini l'anno  "));
        // The answer is queued before the click, because the question opens and closes inside
        // click().
        m_env->msg().answer(MsgResult::Yes);
        w.aggiungi->click();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Aggiungere il Numeratore [  Ordini l'anno  ] all'elenco?")});
        QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Numeratori WHERE RID = 8")).toString(),
                 QStringLiteral("Ordini l'anno"));
        // NOTE is put in backquotes, which both SQLite and MariaDB accept around a column name.
        const QList<QVariantList> contatori =
            righe(QStringLiteral("SELECT FK_NUMERATORE, ANNO, NUMERO, `NOTE` FROM Contatori"));
        // The new counter alone gets a row; Fatture and Bolle still have none and are listed with
        // 0 all the same.
        QCOMPARE(contatori.size(), 1);
        QCOMPARE(contatori[0][0].toInt(), 8);
        QCOMPARE(contatori[0][1].toString(), QStringLiteral("2013"));
        QCOMPARE(contatori[0][2].toInt(), 0);
        QCOMPARE(contatori[0][3].toString(), QStringLiteral("n/d"));
        QCOMPARE(w.testi(), (QStringList{QStringLiteral("Bolle=0"), QStringLiteral("Fatture=0"), QStringLiteral("Ordini l'anno=0")}));
        QVERIFY(w.descrizione->text().isEmpty());
        QVERIFY(w.scelto->text().isEmpty());
        QVERIFY(!w.imposta->isEnabled());
        // Its first document is number 1.
        QCOMPARE(getNewNumeratoreAnnuale(8, QStringLiteral("2013")), 1);
        // Every connection opened by the window, by the helpers and by the numbering call must
        // have been given back by now.
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // What adding refuses, and a description that differs only in case.
    void aggiungiRifiutato_data()
    {
        QTest::addColumn<QString>("digitata");
        // The answer to queue as a MsgResult value, or -1 where adding must be refused before any
        // question is asked.
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<bool>("aggiunto");
        QTest::newRow("empty") << QStringLiteral("   ") << -1
                               << QStringLiteral("Attenzione!! bisogna digitare una descrizione per il nuovo Numeratore "
                                                 "che si vuole inserire.")
                               << false;
        // The outer spaces are ignored when looking for an equal description but are kept in the
        // message, which shows the text as typed.
        QTest::newRow("same") << QStringLiteral(" Fatture ") << -1
                              << QStringLiteral("Il Numeratore [ Fatture ] è gia' presente!") << false;
        QTest::newRow("answer no") << QStringLiteral("Note") << int(MsgResult::No)
                                   << QStringLiteral("Aggiungere il Numeratore [Note] all'elenco?") << false;
        // "FATTURE" beside "Fatture" counts as a different description, so it gets as far as the
        // question and is added.
        QTest::newRow("other case") << QStringLiteral("FATTURE") << int(MsgResult::Yes)
                                    << QStringLiteral("Aggiungere il Numeratore [FATTURE] all'elenco?") << true;
    }
    void aggiungiRifiutato()
    {
        QFETCH(QString, digitata);
        QFETCH(int, risposta);
        QFETCH(QString, messaggio);
        QFETCH(bool, aggiunto);
        m_env->useSqlite(QStringLiteral("r%1.db").arg(++m_file));
        m_env->msg().clear();
        QVERIFY(esegui(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (1, %1)").arg(T(QStringLiteral("Fatture")))));
        Finestra w;
        w.digita(digitata);
        // Queued only where a question is expected, so that no unused answer is left in the
        // environment the tests share.
        if (risposta >= 0)
            m_env->msg().answer(MsgResult(risposta));
        w.aggiungi->click();
        QCOMPARE(m_env->msg().texts(), QStringList{messaggio});
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Numeratori")).toInt(), aggiunto ? 2 : 1);
        // The counter and its yearly row go together: an accepted addition leaves 2 counters and 1
        // row, a refused one leaves 1 and 0.
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Contatori")).toInt(), aggiunto ? 1 : 0);
    }

    // Setting the working year's number: a missing row is inserted, an
    // existing one updated, the picked counter stays selected, and the
    // next document takes the number after it. A number below 0 is
    // refused: the counter would hand out 0, which every save of its
    // types takes for a failure.
    void impostaNumero_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<int>("atteso");   // the row's NUMERO afterwards; -1 no row
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("new row") << QStringLiteral("41") << 41 << QString();
        // An empty box is taken as 0 and still creates the row; it is not treated as a refusal.
        QTest::newRow("empty is 0") << QString() << 0 << QString();
        QTest::newRow("negative") << QStringLiteral("-1") << -1
                                  << QStringLiteral("Attenzione!! il Numero non può essere minore di zero.");
        // Eleven digits, beyond the 2147483647 that a signed 32-bit integer can hold. It must be
        // refused with its own message, not cut down to some other number.
        QTest::newRow("too big") << QStringLiteral("99999999999") << -1
                                 << QStringLiteral("Attenzione!! il Numero è troppo grande.");
    }
    void impostaNumero()
    {
        QFETCH(QString, digitato);
        QFETCH(int, atteso);
        QFETCH(QString, messaggio);
        m_env->useSqlite(QStringLiteral("s%1.db").arg(++m_file));
        m_env->msg().clear();
        // Zeta has the lowest key but is sorted last, so it is neither the first row nor the one
        // picked at opening. If the selection were lost after saving, the checks on currentItem()
        // would find it.
        QVERIFY(esegui(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (1, %1), (2, %2), (3, %3)")
                           .arg(T(QStringLiteral("Zeta")), T(QStringLiteral("Alfa")), T(QStringLiteral("Beta")))));
        // Only the year before has a row, so the first setting must insert one for 2013 and not
        // change the 5 of 2012.
        QVERIFY(esegui(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO) VALUES (1, %1, 5)")
                           .arg(T(QStringLiteral("2012")))));
        Finestra w;
        w.scegli(QStringLiteral("Zeta"));
        w.numero->setText(digitato);
        w.imposta->click();
        QCOMPARE(m_env->msg().texts(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        const QList<QVariantList> r = righe(QStringLiteral("SELECT NUMERO, `NOTE` FROM Contatori WHERE FK_NUMERATORE = 1 "
                                                           "AND ANNO = '2013'"));
        // The refused rows end here: no row may exist for 2013, and the remaining checks need one.
        if (atteso < 0) {
            QVERIFY(r.isEmpty());
            return;
        }
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toInt(), atteso);
        QCOMPARE(r[0][1].toString(), QStringLiteral("n/d"));
        QCOMPARE(w.lista->currentItem()->text(0), QStringLiteral("Zeta"));
        QCOMPARE(w.lista->currentItem()->text(1), QString::number(atteso));
        // Set again: the same row is updated.
        w.numero->setText(QStringLiteral("7"));
        w.imposta->click();
        // One row holding 7 proves an update, since a second insert would return two rows.
        // QVariant compares numbers by value, so the integer type the driver returns does not
        // matter.
        QCOMPARE(righe(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = 1 AND ANNO = '2013'")),
                 (QList<QVariantList>{{7}}));
        // The number set is the last one used, so the next document gets 7 + 1 = 8.
        QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2013")), 8);
        QCOMPARE(valore(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = 1 AND ANNO = '2012'")).toInt(), 5);
    }

    // Deleting: refused while document types use the counter (their names
    // in the order read, joined by " - "); otherwise the counter goes with
    // its rows of every year and the first row is picked.
    void elimina()
    {
        m_env->useSqlite(QStringLiteral("d.db"));
        m_env->msg().clear();
        QVERIFY(esegui(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (1, %1), (2, %2), (3, %3)")
                           .arg(T(QStringLiteral("Fatture")), T(QStringLiteral("Bolle")), T(QStringLiteral("Ordini")))));
        // Two document types use counter 1 and one uses counter 3. Only Bolle, key 2, is unused
        // and can be deleted.
        cDatiTest dati;
        QVERIFY(dati.tipoDocumento({.codice = QStringLiteral("FT"), .descrizione = QStringLiteral("Fattura"), .numeratore = 1}));
        QVERIFY(dati.tipoDocumento(
            {.codice = QStringLiteral("FA"), .descrizione = QStringLiteral("Fattura accompagnatoria"), .numeratore = 1}));
        QVERIFY(dati.tipoDocumento({.codice = QStringLiteral("OR"), .descrizione = QStringLiteral("Ordine"), .numeratore = 3}));
        // Bolle has rows in two years, to show that deleting removes both and not just the working
        // year's. Fatture's row must survive.
        QVERIFY(esegui(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO) VALUES (2, %1, 3), (2, %2, 9), "
                                      "(1, %1, 4)")
                           .arg(T(QStringLiteral("2013")), T(QStringLiteral("2012")))));
        Finestra w;
        w.scegli(QStringLiteral("Fatture"));
        // The confirmation comes before the check on the document types, so even the refused
        // deletion needs a Yes and produces two messages.
        m_env->msg().answer(MsgResult::Yes);
        w.elimina->click();
        QCOMPARE(m_env->msg().texts(),
                 (QStringList{QStringLiteral("Eliminare il Numeratore [Fatture] all'elenco?"),
                              QStringLiteral("Impossibile eliminare il numeratore selezionato [Fatture].\r"
                                             "Esistono relazioni con il documento [Fattura - Fattura accompagnatoria]")}));
        QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Critical);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Numeratori")).toInt(), 3);

        // Answering No deletes nothing.
        m_env->msg().clear();
        w.scegli(QStringLiteral("Bolle"));
        m_env->msg().answer(MsgResult::No);
        w.elimina->click();
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Numeratori")).toInt(), 3);

        // Answering No left Bolle picked, so the second attempt needs no new choice in the list.
        m_env->msg().answer(MsgResult::Yes);
        w.elimina->click();
        QCOMPARE(righe(QStringLiteral("SELECT RID FROM Numeratori ORDER BY RID")), (QList<QVariantList>{{1}, {3}}));
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Contatori WHERE FK_NUMERATORE = 2")).toInt(), 0);
        // Of the three yearly rows the two of Bolle are gone and the one of Fatture is left.
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Contatori")).toInt(), 1);
        QCOMPARE(w.testi(), (QStringList{QStringLiteral("Fatture=4"), QStringLiteral("Ordini=0")}));
        // Bolle was the first row; after the list is read again the selection falls on the new
        // first one, and the number box follows with 4.
        QCOMPARE(w.scelto->text(), QStringLiteral("Fatture"));
        QCOMPARE(w.numero->text(), QStringLiteral("4"));
        QCOMPARE(ado().getConnectionCount(), 0);
    }
};

// Also runs the class from main(): initTestCase() once, init() before each row, cleanupTestCase()
// at the end.
QTEST_MAIN(tst_frmNumeratori)
#include "tst_frmNumeratori.moc"
