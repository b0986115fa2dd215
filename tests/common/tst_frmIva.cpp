// The VAT-rate editor: the rate check over the whole typed value, the rate
// as shown and stored, the protected rate with key 1, and the one shared
// window of the menu.

#include "common/bEditori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/frmIva.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

// Controls are looked up by object name, so renaming one in the form leaves a null pointer here.
// The pointers are borrowed from the window and must not be used once it is destroyed.
struct Campi {
    QLineEdit* codice;
    QLineEdit* descrizione;
    QLineEdit* valore;
    QLabel* rid;
    explicit Campi(QWidget* f)
        : codice(f->findChild<QLineEdit*>(QStringLiteral("txtCodice"))),
          descrizione(f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))),
          valore(f->findChild<QLineEdit*>(QStringLiteral("txtValoreIva"))),
          rid(f->findChild<QLabel*>(QStringLiteral("lblRID")))
    {
    }
};

// Reads the rate back from the table, not from the form, so a comparison proves what was really
// stored.
QVariant valore(qint32 rid)
{
    return ado().getValueBySQL(QStringLiteral("SELECT VALORE FROM Iva WHERE RID = ?"), {rid});
}

// The table already holds the rate with key 1, so tests compare this count with an earlier one and
// not with zero.
int contaIva()
{
    return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Iva")).toInt();
}

} // namespace

// Each test opens its own database through cTestEnv, drives the form by setting texts and calling
// its methods, then checks the table and the recorded messages. Answers to questions are queued on
// env.msg() beforehand, so no real message box has to be clicked.
class TestFrmIva : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The whole text is read: an empty rate, letters, a number followed by
    // letters and anything below 0 are refused; a rate of 0 or more is
    // stored as typed.
    void aliquota_data()
    {
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<bool>("accettata");
        // Compared only in accepted rows; the 0.0 in refused rows is a filler.
        QTest::addColumn<double>("salvata");
        QTest::newRow("vuota") << "" << false << 0.0;
        QTest::newRow("spazi") << "   " << false << 0.0;
        QTest::newRow("lettere") << "abc" << false << 0.0;
        QTest::newRow("numero e lettere") << "12abc" << false << 0.0;
        QTest::newRow("negativa") << "-5" << false << 0.0;
        QTest::newRow("negativa con decimali") << "-5,00" << false << 0.0;
        // Cutting this to a whole number would give 0 and let it through, so the sign must be
        // judged on the full decimal value.
        QTest::newRow("meno di un punto") << "-0,5" << false << 0.0;
        QTest::newRow("virgola decimale") << "22,5" << true << 22.5;
        QTest::newRow("punto decimale") << "4.5" << true << 4.5;
        QTest::newRow("zero come proposto") << "0,00" << true << 0.0;
        QTest::newRow("intera") << "22" << true << 22.0;
    }
    void aliquota()
    {
        QFETCH(QString, digitata);
        QFETCH(bool, accettata);
        QFETCH(double, salvata);
        cTestEnv env;
        env.useSqlite();
        const int prima = contaIva();
        frmIva f;
        f.startMe(false, true);
        Campi c(&f);
        c.codice->setText(QStringLiteral("X"));
        c.descrizione->setText(QStringLiteral("ALIQUOTA"));
        c.valore->setText(digitata);
        QCOMPARE(f.saveRecord(), accettata);
        if (accettata) {
            QCOMPARE(env.msg().calls().size(), 0);
            // After a successful save the label carries the key of the new row, which is how the
            // stored rate is found.
            QCOMPARE(valore(c.rid->text().toInt()).toDouble(), salvata);
        } else {
            // Code and description are filled in above, so the rate is the sole complaint
            // expected.
            QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Attenzione:\n - Campo [Valore%] Errato.\n")});
            QCOMPARE(contaIva(), prima);
            // A refused save must leave the form on an unsaved record, which -1 marks.
            QCOMPARE(c.rid->text(), QStringLiteral("-1"));
        }
        // The parsing function must give the same verdict as the form for every row of the table.
        QCOMPARE(leggiAliquotaIva(digitata).has_value(), accettata);
    }

    // All failed checks are gathered into one message in a fixed order; stopping at the first
    // would break this test.
    void messaggioCompleto()
    {
        cTestEnv env;
        env.useSqlite();
        frmIva f;
        f.startMe(false, true);
        Campi c(&f);
        // The rate proposed for a new record, 0,00, is valid, so a bad one must be set to get the
        // third line.
        c.valore->setText(QStringLiteral("-1"));
        QVERIFY(!f.saveRecord());
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Attenzione:\n - Campo [Codice] Obbligatorio.\n"
                                                               " - Campo [Descrizione] Obbligatorio.\n"
                                                               " - Campo [Valore%] Errato.\n")});
    }

    // The rate is shown with two decimals; a new record proposes 0,00.
    void aliquotaMostrata()
    {
        cTestEnv env;
        env.useSqlite();
        // VALORE is left out on purpose, to see how a row without a given rate is shown.
        const qint32 nulla = ado().getIDByInsert(QStringLiteral("INSERT INTO Iva (CODICE, DESCRIZIONE) VALUES ('N', 'SENZA')"),
                                                 QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Iva"));
        frmIva f;
        f.startMe(false, false, 1);
        Campi c(&f);
        QCOMPARE(c.valore->text(), QStringLiteral("22,00"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Aliquote Iva: IVA 22%"));
        // The field still holds 22,00 from key 1 here, so this proves that a new record resets it.
        f.newRecord();
        QCOMPARE(c.valore->text(), QStringLiteral("0,00"));
        f.startMe(false, false, nulla);
        QCOMPARE(c.valore->text(), QStringLiteral("0,00"));
        // Saved untouched, the rate proposed is stored as 0.
        f.newRecord();
        c.codice->setText(QStringLiteral("Z"));
        c.descrizione->setText(QStringLiteral("ZERO"));
        QVERIFY(f.saveRecord());
        QCOMPARE(valore(c.rid->text().toInt()).toDouble(), 0.0);
    }

    // The rate with key 1: the question first, then the refusal.
    void eliminaChiaveUno_data()
    {
        QTest::addColumn<qint32>("rid");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<bool>("eliminata");
        QTest::newRow("chiave 1, Sì") << 1 << int(MsgResult::Yes)
                                      << QStringList{QStringLiteral("Eliminare il record 22?"),
                                                     QStringLiteral("Impossibile eliminare questo record")}
                                      << false;
        QTest::newRow("chiave 1, No") << 1 << int(MsgResult::No) << QStringList{QStringLiteral("Eliminare il record 22?")}
                                      << false;
        // Key 0 is a marker: the real key is known only after the test inserts its own row.
        QTest::newRow("altra chiave, Sì") << 0 << int(MsgResult::Yes)
                                          << QStringList{QStringLiteral("Eliminare il record 10?")} << true;
    }
    void eliminaChiaveUno()
    {
        QFETCH(qint32, rid);
        QFETCH(int, risposta);
        QFETCH(QStringList, messaggi);
        QFETCH(bool, eliminata);
        cTestEnv env;
        env.useSqlite();
        if (rid == 0)
            rid = ado().getIDByInsert(QStringLiteral("INSERT INTO Iva (CODICE, DESCRIZIONE, VALORE) VALUES ('10', 'IVA 10%', 10)"),
                                      QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Iva"));
        // Counted after the possible insert, so deleting the added row gives prima - 1, while a
        // refusal or a No leaves prima.
        const int prima = contaIva();
        frmIva f;
        f.startMe(false, false, rid);
        // Must be queued before deleteRecord, which asks its question during the call.
        env.msg().answer(MsgResult(risposta));
        QCOMPARE(f.deleteRecord(), eliminata);
        QCOMPARE(env.msg().texts(), messaggi);
        QCOMPARE(contaIva(), eliminata ? prima - 1 : prima);
        // Checked on every path, refusal included, because a wait cursor left behind would stay
        // over the whole application.
        QVERIFY(!QApplication::overrideCursor());
        if (messaggi.size() == 2)
            QCOMPARE(env.msg().calls().at(1).icon, MsgIcon::Critical);
    }

    // The menu's window is one: chosen again it comes forward unchanged.
    void finestraUnica()
    {
        cTestEnv env;
        env.useSqlite();
        QPointer<frmIva> a = apriIva();
        Campi c(a);
        QVERIFY(c.rid->text().isEmpty());
        // Unsaved text serves as a marker: a second opening that reloaded or cleared the form
        // would lose it.
        c.codice->setText(QStringLiteral("IN CORSO"));
        QPointer<frmIva> b = apriIva();
        QCOMPARE(b.data(), a.data());
        QCOMPARE(c.codice->text(), QStringLiteral("IN CORSO"));
        a->close();
        // The QPointer turns null when the window is destroyed, which may need the event loop to
        // run, hence the retry.
        QTRY_VERIFY(!a);
        QPointer<frmIva> d = apriIva();
        QVERIFY(d);
        // A new Campi is needed because c still points to the controls of the destroyed window.
        QVERIFY(Campi(d).codice->text().isEmpty());
        d->close();
        QTRY_VERIFY(!d);
    }

    // A caller's new rate comes back with its key (no element name).
    void nuovaPerUnChiamante()
    {
        cTestEnv env;
        env.useSqlite();
        QPointer<frmIva> f = apriIvaNuova();
        qint32 chiave = 0;
        // Connected before the save and the close so that the signal cannot be missed; the key
        // lands in the local chiave.
        connect(f, &cEditorRecord::evtUnloadWithRecord, this, [&](const QString&, qint32 lRid) { chiave = lRid; });
        Campi c(f);
        c.codice->setText(QStringLiteral("4"));
        c.descrizione->setText(QStringLiteral("IVA 4%"));
        c.valore->setText(QStringLiteral("4"));
        QVERIFY(f->saveRecord());
        // Read before closing, while the label surely exists.
        const qint32 rid = c.rid->text().toInt();
        // Key 1 is already taken, so a real new key is above it; this also rules out -1.
        QVERIFY(rid > 1);
        f->close();
        QCOMPARE(chiave, rid);
    }
};

QTEST_MAIN(TestFrmIva)
#include "tst_frmIva.moc"
