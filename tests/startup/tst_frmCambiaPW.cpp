// The password-change dialog: the checks in their order with their
// messages, what is stored (hashed, trimmed), Enter in the confirmation,
// and a store that fails, which must never be confirmed.

#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/bGlobali.h"
#include "startup/bPassword.h"
#include "startup/ui/frmCambiaPW.h"
#include "support/cTestEnv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// The rows below derive their variants from this value: "vecchia123" differs only in the case of
// the first letter, " Vecchia123 " only in the outer spaces. It needs an upper-case letter and no
// space of its own for those rows to test anything.
const QString kVecchia = QStringLiteral("Vecchia123");
const QString kMsgVecchia = QStringLiteral("Attenzione la password di accesso inserita non è corretta!\n"
                                           "Accertarsi di averla digitata correttamente e riprovare!");
const QString kMsgDiverse = QStringLiteral("Attenzione le password inserite non coincidono.\n"
                                           "Digitare la stessa password in entrambe le caselle di testo");
const QString kMsgRegola = QStringLiteral("Attenzione la nuova password deve essere:\n- Non meno di 8 caratteri\n- Senza spazi");
const QString kMsgFatto = QStringLiteral("Password modificata!");
}

// Each test builds its own cTestEnv and opens a database in it before the dialog, because the
// password is kept as the option "Amministratore" in the table Opzioni.
class TestFrmCambiaPW : public QObject
{
    Q_OBJECT

    static void compila(frmCambiaPW& f, const QString& vecchia, const QString& nuova, const QString& conferma)
    {
        // The boxes are reached by object name, so renaming one in the dialog means renaming it
        // here too. The pointer is used at once, without a null check.
        f.findChild<QLineEdit*>(QStringLiteral("txtOld"))->setText(vecchia);
        f.findChild<QLineEdit*>(QStringLiteral("txtNewPw"))->setText(nuova);
        f.findChild<QLineEdit*>(QStringLiteral("txtNewPw2"))->setText(conferma);
    }

private Q_SLOTS:
    void controlli_data()
    {
        QTest::addColumn<QString>("vecchia");
        QTest::addColumn<QString>("nuova");
        QTest::addColumn<QString>("conferma");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("fuoco");
        QTest::addColumn<QString>("valida"); // the password that opens afterwards
        // The old password is checked first: the mismatch is not reported.
        QTest::newRow("vecchia errata") << "vecchia123" << "Nuova1234" << "Altra1234" << kMsgVecchia << "txtOld" << kVecchia;
        // The two texts differ only in the case of one letter, which shows that the comparison of
        // the two new passwords is case-sensitive.
        QTest::newRow("non coincidono") << kVecchia << "Nuova1234" << "nuova1234" << kMsgDiverse << "txtNewPw" << kVecchia;
        // Seven characters, one below the limit; the row "8 caratteri" takes the same text plus
        // one letter and passes, so both sides of the boundary are covered.
        QTest::newRow("7 caratteri") << kVecchia << "Abcdefg" << "Abcdefg" << kMsgRegola << "txtNewPw" << kVecchia;
        // Ten characters, so the length is right and the inner space alone causes the refusal;
        // trimming does not remove it.
        QTest::newRow("spazio interno") << kVecchia << "Nuova 1234" << "Nuova 1234" << kMsgRegola << "txtNewPw" << kVecchia;
        QTest::newRow("8 caratteri") << kVecchia << "Abcdefgh" << "Abcdefgh" << kMsgFatto << "" << "Abcdefgh";
        // Only the first box has outer spaces, yet the two are accepted as equal: 13 characters
        // typed become the 9 of "Nuova1234", and that trimmed text opens the program afterwards.
        QTest::newRow("spazi intorno tolti") << kVecchia << "  Nuova1234  " << "Nuova1234" << kMsgFatto << "" << "Nuova1234";
        QTest::newRow("vecchia con spazi") << " Vecchia123 " << "Nuova1234" << "Nuova1234" << kMsgFatto << "" << "Nuova1234";
    }
    void controlli()
    {
        QFETCH(QString, vecchia);
        QFETCH(QString, nuova);
        QFETCH(QString, conferma);
        QFETCH(QString, messaggio);
        QFETCH(QString, fuoco);
        QFETCH(QString, valida);
        cTestEnv env;
        env.useSqlite();
        QVERIFY(setOpzione(QStringLiteral("Amministratore"), kVecchia));
        // Read back instead of assuming kVecchia, so the later check for an unchanged option holds
        // whatever form the store gives the value.
        const QString prima = getOpzione(QStringLiteral("Amministratore"));

        frmCambiaPW f;
        f.show();
        compila(f, vecchia, nuova, conferma);
        // The click runs the whole handler before it returns, so the messages and the stored
        // option can be checked on the next lines.
        f.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();

        // Comparing the whole list also proves that only one message appeared: the first check
        // that fails ends the attempt.
        QCOMPARE(env.msg().texts(), QStringList{messaggio});
        const bool riuscito = messaggio == kMsgFatto;
        QCOMPARE(env.msg().calls().first().icon, riuscito ? MsgIcon::Information : MsgIcon::Critical);
        QCOMPARE(f.isVisible(), !riuscito);
        if (!riuscito) {
            QCOMPARE(getOpzione(QStringLiteral("Amministratore")), prima);
            // focusWidget() gives the child that holds the focus within this window, even when the
            // window itself is not active, so the check does not depend on the desktop. It can be
            // null, hence the guard.
            QCOMPARE(f.focusWidget() ? f.focusWidget()->objectName() : QString(), fuoco);
        } else {
            const QString dopo = getOpzione(QStringLiteral("Amministratore"));
            QVERIFY(isPasswordHash(dopo));
            // The stored text must not carry the new password in clear, not even as a part of a
            // longer value.
            QVERIFY(!dopo.contains(valida));
        }
        QVERIFY(controllaPasswordAmministratore(valida));
        // In the refused rows valida is kVecchia itself, and this check would contradict the one
        // above.
        if (valida != kVecchia)
            QVERIFY(!controllaPasswordAmministratore(kVecchia));
    }

    void invioNellaConfermaConferma()
    {
        cTestEnv env;
        env.useSqlite();
        frmCambiaPW f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // No password stored yet: the empty old one is right.
        compila(f, QString(), QStringLiteral("Nuova1234"), QStringLiteral("Nuova1234"));
        auto* conferma = f.findChild<QLineEdit*>(QStringLiteral("txtNewPw2"));
        conferma->setFocus();
        // The key goes to the confirmation box and no button is clicked, so Enter there has to
        // start the same saving as cmdOk.
        QTest::keyClick(conferma, Qt::Key_Return);
        QCOMPARE(env.msg().texts(), QStringList{kMsgFatto});
        QVERIFY(!f.isVisible());
        QVERIFY(controllaPasswordAmministratore(QStringLiteral("Nuova1234")));
    }

    void annullaNonSalva()
    {
        cTestEnv env;
        env.useSqlite();
        frmCambiaPW f;
        f.show();
        compila(f, QString(), QStringLiteral("Nuova1234"), QStringLiteral("Nuova1234"));
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        // Escape discards the typed passwords without asking anything; even a question would be
        // recorded here.
        QCOMPARE(env.msg().calls().size(), 0);
        QCOMPARE(getOpzione(QStringLiteral("Amministratore")), QString());
    }

    // A change whose store fails must not be confirmed: the user would
    // believe in a password that does not open the program.
    void salvataggioFallitoNonConferma()
    {
        cTestEnv env;
        env.useSqlite();
        // The old password must be stored before the triggers exist, since they would abort this
        // write as well.
        QVERIFY(setOpzione(QStringLiteral("Amministratore"), kVecchia));
        // Reads work, writes to the option table fail.
        QVERIFY(ado().executeSQL(QStringLiteral(
            "CREATE TRIGGER blocca_u BEFORE UPDATE ON Opzioni BEGIN SELECT RAISE(ABORT, 'sola lettura'); END")));
        // Both triggers are needed because the store may write the option with an UPDATE or with
        // an INSERT, and either one has to fail.
        QVERIFY(ado().executeSQL(QStringLiteral(
            "CREATE TRIGGER blocca_i BEFORE INSERT ON Opzioni BEGIN SELECT RAISE(ABORT, 'sola lettura'); END")));
        frmCambiaPW f;
        f.show();
        compila(f, kVecchia, QStringLiteral("Nuova1234"), QStringLiteral("Nuova1234"));
        f.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();

        // At least one, not exactly one: the test does not fix how many failed statements are
        // reported, only that the failure is shown.
        QVERIFY(env.msg().count(cScriptedCall::ErrorWindow) >= 1);
        QVERIFY(!env.msg().texts().contains(kMsgFatto));
        // After the error window the dialog must speak last itself, with a critical message.
        // Checking the last call fixes that order.
        const cScriptedCall& ultimo = env.msg().calls().last();
        QCOMPARE(ultimo.kind, cScriptedCall::Message);
        QCOMPARE(ultimo.icon, MsgIcon::Critical);
        QVERIFY(f.isVisible());
        // Both directions are checked: the old password still opens and the new one does not, so
        // the failed store left nothing half changed.
        QVERIFY(controllaPasswordAmministratore(kVecchia));
        QVERIFY(!controllaPasswordAmministratore(QStringLiteral("Nuova1234")));
    }
};

// The macro supplies main() with a QApplication. The .moc include below is needed because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestFrmCambiaPW)
#include "tst_frmCambiaPW.moc"
