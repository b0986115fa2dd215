// The bank editor: every field typed like a user and stored, the record
// reloaded after saving, the delete question with the bank's code, a bank
// still named by a customer refused with the data-integrity message, and
// the one shared window of the menu.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/frmBanche.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

QLineEdit* campo(QWidget* f, const char* nome)
{
    return f->findChild<QLineEdit*>(QString::fromLatin1(nome));
}

QLabel* rid(QWidget* f)
{
    return f->findChild<QLabel*>(QStringLiteral("lblRID"));
}

qint32 inserisciBanca(const QString& codice)
{
    return ado().getIDByInsert(QStringLiteral("INSERT INTO Banche (CODICE, DESCRIZIONE) VALUES (?, 'BANCA')"), {codice},
                               QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Banche"));
}

int contaBanche()
{
    return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Banche")).toInt();
}

} // namespace

class TestFrmBanche : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Typed through the keyboard in tab order: postcode digits (and a leading "-") only,
    // telephone and fax digits, "/" and "+" only, the CIN in capitals, the
    // rest as typed.
    void inserimentoDaTastiera()
    {
        cTestEnv env;
        env.useSqlite();
        QPointer<frmBanche> f = apriBanche();
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(rid(f)->text(), QStringLiteral("-1"));
        QCOMPARE(QApplication::focusWidget(), campo(f, "txtCodice"));
        const QList<QPair<const char*, QString>> digitati = {
            {"txtCodice", QStringLiteral("b1")},          {"txtDescrizione", QStringLiteral("Banca d'Italia")},
            {"txtAgenzia", QStringLiteral("Ag. 3")},      {"txtABI", QStringLiteral("0100x")},
            {"txtCAB", QStringLiteral("03200")},         {"txtCIN", QStringLiteral("x")},
            {"txtIndirizzo", QStringLiteral("Via Nazionale")}, {"txtCivico", QStringLiteral("91/a")},
            {"txtCAP", QStringLiteral("0a0-18")},        {"txtCitta", QStringLiteral("Roma")},
            {"txtProvincia", QStringLiteral("rm")},       {"txtTelefono", QStringLiteral("+39 06/47a92")},
            {"txtFax", QStringLiteral("06-4792")},
        };
        for (const auto& [nome, testo] : digitati) {
            QLineEdit* t = campo(f, nome);
            QCOMPARE(QApplication::focusWidget(), t); // Enter walks the fields in table order
            QTest::keyClicks(t, testo);
            QTest::keyClick(t, Qt::Key_Return);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(env.msg().calls().size(), 0);
        auto rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM Banche WHERE CODICE = 'B1'"));
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(rs->text(QStringLiteral("DESCRIZIONE")), QStringLiteral("Banca d'Italia"));
        QCOMPARE(rs->text(QStringLiteral("AGENZIA")), QStringLiteral("Ag. 3"));
        QCOMPARE(rs->text(QStringLiteral("ABI")), QStringLiteral("0100x"));
        QCOMPARE(rs->text(QStringLiteral("CAB")), QStringLiteral("03200"));
        QCOMPARE(rs->text(QStringLiteral("CIN")), QStringLiteral("X"));
        QCOMPARE(rs->text(QStringLiteral("INDIRIZZO")), QStringLiteral("Via Nazionale"));
        QCOMPARE(rs->text(QStringLiteral("CIVICO")), QStringLiteral("91/a"));
        QCOMPARE(rs->text(QStringLiteral("CAP")), QStringLiteral("0018")); // "-" only as a leading sign
        QCOMPARE(rs->text(QStringLiteral("CITTA")), QStringLiteral("Roma"));
        QCOMPARE(rs->text(QStringLiteral("PROVINCIA")), QStringLiteral("rm"));
        QCOMPARE(rs->text(QStringLiteral("TELEFONO")), QStringLiteral("+3906/4792"));
        QCOMPARE(rs->text(QStringLiteral("FAX")), QStringLiteral("064792"));
        const qint32 chiave = int(rs->integer(QStringLiteral("RID")));
        ado().disconnect();
        // Reloaded after the save: the code locked, the caption with the
        // description.
        QCOMPARE(rid(f)->text(), QString::number(chiave));
        QVERIFY(campo(f, "txtCodice")->isReadOnly());
        QCOMPARE(f->windowTitle(), QStringLiteral("Banca: Banca d'Italia"));
        f->close();
    }

    void eliminazione()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 id = inserisciBanca(QStringLiteral("B7"));
        frmBanche f;
        f.startMe(false, id);
        env.msg().answer(MsgResult::Yes);
        QVERIFY(f.deleteRecord());
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Eliminare il record riferita alla banca con codice B7?")});
        QCOMPARE(env.msg().calls().first().icon, MsgIcon::Information);
        QCOMPARE(contaBanche(), 0);
        QCOMPARE(rid(&f)->text(), QStringLiteral("-1"));
        QVERIFY(!campo(&f, "txtCodice")->isReadOnly());
    }

    // A bank a customer still names: the database refuses, the user reads
    // the data-integrity information, the bank and the window stay.
    void bancaUsataDaUnCliente_data()
    {
        QTest::addColumn<bool>("mysql");
        QTest::newRow("sqlite") << false;
        QTest::newRow("mariadb") << true;
    }
    void bancaUsataDaUnCliente()
    {
        QFETCH(bool, mysql);
        cTestEnv env;
        if (!env.usaDatabase(mysql))
            return;
        const qint32 id = inserisciBanca(QStringLiteral("B1"));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Anagrafiche (TIPO, DENOMINAZIONE, FK_BANCA) VALUES ('C', 'Rossi', ?)"),
                                 {id}));
        frmBanche f;
        f.startMe(false, id);
        env.msg().answer(MsgResult::Yes);
        QVERIFY(!f.deleteRecord());
        QCOMPARE(env.msg().calls().size(), 2);
        const cScriptedCall& info = env.msg().calls().at(1);
        QCOMPARE(info.kind, cScriptedCall::Message);
        QCOMPARE(info.icon, MsgIcon::Information);
        QVERIFY2(info.text.startsWith(QStringLiteral("L'operazione non può essere completata nel rispetto dell'integrità dei dati.")),
                 qPrintable(info.text));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(contaBanche(), 1);
        QCOMPARE(rid(&f)->text(), QString::number(id));
        QCOMPARE(campo(&f, "txtCodice")->text(), QStringLiteral("B1"));
        QVERIFY(!QApplication::overrideCursor());
    }

    // The menu's window is one, and each choice of the menu puts it on a
    // new record.
    void finestraUnica()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 id = inserisciBanca(QStringLiteral("B1"));
        QPointer<frmBanche> a = apriBanche();
        a->startMe(false, id);
        QCOMPARE(rid(a)->text(), QString::number(id));
        QPointer<frmBanche> b = apriBanche();
        QCOMPARE(b.data(), a.data());
        QCOMPARE(rid(a)->text(), QStringLiteral("-1"));
        QVERIFY(campo(a, "txtCodice")->text().isEmpty());
        a->close();
        QTRY_VERIFY(!a);
    }
};

QTEST_MAIN(TestFrmBanche)
#include "tst_frmBanche.moc"
