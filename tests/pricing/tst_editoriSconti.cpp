// The two small editors of the discounts: the discount categories (letter
// case kept, key 1 protected, configure buttons) and the immediate discounts
// (the value check read as the field shows it, Null for a text that is not a
// number).

#include "common/bEditori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "pricing/ui/frmCategoriaSconti.h"
#include "pricing/ui/frmRangeSconti.h"
#include "pricing/ui/frmScontiImmediati.h"

#include <QApplication>
#include "support/cTestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

QLineEdit* campo(QWidget* f, const char* nome)
{
    return f->findChild<QLineEdit*>(QString::fromLatin1(nome));
}

QString rid(QWidget* f)
{
    return f->findChild<QLabel*>(QStringLiteral("lblRID"))->text();
}

// The category editor with its search answered: the brand search cancelled.
class frmCategoriaScontiAnnullata : public frmCategoriaSconti
{
public:
    QStringList cercate;

protected:
    qint32 cercaConfigurazione(const QString& sSql, const QString& sCaption) override
    {
        cercate << sCaption + u'|' + sSql;
        return 0;
    }
};

} // namespace

class TestEditoriSconti : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Opened from the menu: empty, configure buttons off; saved, reloaded
    // and changed with the letter case as typed.
    void categoriaAndataERitorno()
    {
        cTestEnv env;
        env.useSqlite();
        frmCategoriaSconti f;
        f.startMe(false, false, -1);
        QCOMPARE(rid(&f), QString());
        QVERIFY(!f.cmdConfiguraSconti->isEnabled());
        QVERIFY(!f.cmdConfiguraPrezzi->isEnabled());
        QLineEdit* codice = campo(&f, "txtCodice");
        QLineEdit* descrizione = campo(&f, "txtDescrizione");
        codice->setFocus();
        QTest::keyClicks(codice, QStringLiteral("Idr"));
        descrizione->setFocus();
        QTest::keyClicks(descrizione, QStringLiteral("Idraulica fine"));
        QVERIFY(f.saveRecord());
        const qint32 chiave = rid(&f).toInt();
        QVERIFY(chiave > 1);
        // Saving a new category leaves the buttons off until it is shown.
        QVERIFY(!f.cmdConfiguraSconti->isEnabled());
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT CODICE FROM CategorieSconti WHERE RID = ?"), {chiave}).toString(),
                 QStringLiteral("Idr"));
        f.refreshRecord();
        QVERIFY(f.cmdConfiguraSconti->isEnabled());
        QVERIFY(f.cmdConfiguraPrezzi->isEnabled());
        QCOMPARE(descrizione->text(), QStringLiteral("Idraulica fine"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Categorie Sconti: Idraulica fine"));
        descrizione->setText(QStringLiteral("Idraulica Grossa"));
        QVERIFY(f.saveRecord());
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT DESCRIZIONE FROM CategorieSconti WHERE RID = ?"), {chiave})
                     .toString(),
                 QStringLiteral("Idraulica Grossa"));
        f.newRecord();
        QVERIFY(!f.cmdConfiguraSconti->isEnabled());
        // The code of another category is refused by the unique key.
        codice->setText(QStringLiteral("GEN"));
        descrizione->setText(QStringLiteral("doppia"));
        env.msg().clear();
        QVERIFY(!f.saveRecord());
        QCOMPARE(env.msg().calls().size(), 1);
    }

    // Key 1 of either table: the question, then the refusal; the row stays.
    void chiaveUnoProtetta()
    {
        cTestEnv env;
        env.useSqlite();
        frmCategoriaSconti c;
        c.startMe(false, false, 1);
        frmScontiImmediati s;
        s.startMe(false, false, 1);
        for (cEditorRecord* f : QList<cEditorRecord*>{&c, &s}) {
            env.msg().clear();
            env.msg().answer(MsgResult::Yes);
            QVERIFY(!f->deleteRecord());
            const QStringList testi = env.msg().texts();
            QCOMPARE(testi.size(), 2);
            QVERIFY(testi[0].startsWith(QStringLiteral("Eliminare il record ")));
            QCOMPARE(testi[1], QStringLiteral("Impossibile eliminare questo record"));
            QCOMPARE(rid(f), QStringLiteral("1"));
        }
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM CategorieSconti WHERE RID = 1")).toInt(), 1);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM ScontiImmediati WHERE RID = 1")).toInt(), 1);
    }

    // The value is read once, in the form the field shows: what is below 0
    // is refused ("-0,5" included), a text that is not a number is stored
    // as Null and shown again as 0,00.
    void valoreSconto_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<bool>("accettato");
        QTest::addColumn<QVariant>("salvato");
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("meno cinque") << "-5" << false << QVariant() << QString();
        QTest::newRow("meno mezzo") << "-0,5" << false << QVariant() << QString();
        QTest::newRow("zero") << "0" << true << QVariant(0.0) << "0,00";
        QTest::newRow("centocinquanta") << "150" << true << QVariant(150.0) << "150,00";
        QTest::newRow("mille") << "1000" << true << QVariant(1000.0) << "1.000,00";
        QTest::newRow("decimali") << "12,5" << true << QVariant(12.5) << "12,50";
        QTest::newRow("lettere") << "abc" << true << QVariant(QMetaType(QMetaType::Double)) << "0,00";
    }
    void valoreSconto()
    {
        QFETCH(QString, digitato);
        QFETCH(bool, accettato);
        QFETCH(QVariant, salvato);
        QFETCH(QString, mostrato);
        cTestEnv env;
        env.useSqlite();
        frmScontiImmediati f;
        f.startMe(false, true);
        campo(&f, "txtCodice")->setText(QStringLiteral("S10"));
        campo(&f, "txtDescrizione")->setText(QStringLiteral("SCONTO"));
        f.txtValore->setText(digitato);
        QCOMPARE(f.saveRecord(), accettato);
        if (!accettato) {
            QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Attenzione:\n - Campo [Valore%] Errato.\n")});
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM ScontiImmediati")).toInt(), 1);
            return;
        }
        const qint32 chiave = rid(&f).toInt();
        const QVariant v = ado().getValueBySQL(QStringLiteral("SELECT VALORE FROM ScontiImmediati WHERE RID = ?"), {chiave});
        QCOMPARE(v.isNull(), salvato.isNull());
        if (!salvato.isNull())
            QCOMPARE(v.toDouble(), salvato.toDouble());
        f.refreshRecord();
        QCOMPARE(f.txtValore->text(), mostrato);
        // Saved again as shown, the value stays what it was.
        QVERIFY(f.saveRecord());
        const QVariant w = ado().getValueBySQL(QStringLiteral("SELECT VALORE FROM ScontiImmediati WHERE RID = ?"), {chiave});
        QCOMPARE(w.isNull() ? 0.0 : w.toDouble(), salvato.isNull() ? 0.0 : salvato.toDouble());
    }

    // One message with three lines, in the order of the fields; typed
    // letters in capitals when opened from the menu.
    void scontoMessaggioEMaiuscole()
    {
        cTestEnv env;
        env.useSqlite();
        frmScontiImmediati f;
        f.startMe(false, true);
        f.txtValore->setText(QStringLiteral("-1"));
        QVERIFY(!f.saveRecord());
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Attenzione:\n - Campo [Codice] Obbligatorio.\n"
                                                               " - Campo [Descrizione] Obbligatorio.\n"
                                                               " - Campo [Valore%] Errato.\n")});
        QLineEdit* descrizione = campo(&f, "txtDescrizione");
        descrizione->setFocus();
        QTest::keyClicks(descrizione, QStringLiteral("abc"));
        QCOMPARE(descrizione->text(), QStringLiteral("ABC"));
    }

    // "Sconti" with a cancelled brand search opens the range window on the
    // category's rules for all brands.
    void configuraSenzaMarca()
    {
        cTestEnv env;
        env.useSqlite();
        frmCategoriaScontiAnnullata f;
        f.startMe(false, false, 1);
        QVERIFY(f.cmdConfiguraSconti->isEnabled());
        f.cmdConfiguraSconti->click();
        QCOMPARE(f.cercate, QStringList{QStringLiteral("Selezionare una Marca|SELECT RID, CODICE, DESCRIZIONE FROM Marche "
                                                       "ORDER BY DESCRIZIONE ")});
        frmRangeSconti* r = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<frmRangeSconti*>(w))
                r = x;
        QVERIFY(r);
        QCOMPARE(r->idCategoria(), 1);
        QVERIFY(r->idMarca() <= 0);
        QCOMPARE(r->txtCatSconto->text(), QStringLiteral("GEN"));
        r->close();
    }

    void leggiPercentualeTabella()
    {
        QCOMPARE(leggiPercentuale(QStringLiteral("-0,5")).value_or(99), -0.5);
        QCOMPARE(leggiPercentuale(QStringLiteral("1.234,5")).value_or(99), 1234.5);
        QVERIFY(!leggiPercentuale(QStringLiteral("x")));
        QVERIFY(!leggiPercentuale(QString()));
    }
};

QTEST_MAIN(TestEditoriSconti)
#include "tst_editoriSconti.moc"
