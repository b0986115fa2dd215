// The product card's fields as a user drives them: which look-ups bring
// their record back when emptied and which clear, the barcode generated on
// leaving the empty field and the check-digit message, the mandatory and
// brand-plus-code lines (on a stored product too), the prices recomputed
// on leaving their fields, and the assisted duplication into variants.

#include "common/bCodiciFiscali.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cSettings.h"
#include "products/bCodiciProdotto.h"
#include "products/cProdotto.h"
#include "products/ui/frmDuplicaProdotto.h"
#include "products/ui/frmProdotto.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// The generated barcode is made of this moment: 03/03/2026 14:05:09 gives the twelve digits
// 260303140509, and the check digit follows. The expected barcodes below are written for this
// value and change with it.
const QDateTime kMomento(QDate(2026, 3, 3), QTime(14, 5, 9));

// Reads one value straight from the database, past the form, so a check sees what was stored and
// not what the fields show.
QVariant valore(const QString& sql, const QVariantList& p = {})
{
    return ado().getValueBySQL(sql, p, QStringLiteral("test"));
}

// Inserts a look-up record and returns its key. Table and column names cannot be bound, so they
// are joined into the text and must come from the test's own literals; the values are bound.
qint32 riga(const QString& tabella, const QString& codice, const QString& extraCol = QString(), const QVariant& extra = {})
{
    // extraCol is tested in the column list, in the placeholders and again for the values, so the
    // three keep the same count. Iva with VALORE gives (CODICE, DESCRIZIONE, VALORE) VALUES (?, ?,
    // ?).
    QString sql = QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (CODICE, DESCRIZIONE")
        + (extraCol.isEmpty() ? QString() : QStringLiteral(", ") + extraCol) + QStringLiteral(") VALUES (?, ?")
        + (extraCol.isEmpty() ? QString() : QStringLiteral(", ?")) + QStringLiteral(")");
    QVariantList v{codice, QString(QStringLiteral("DESCR ") + codice)};
    if (!extraCol.isEmpty())
        v << extra;
    return ado().getIDByInsert(sql, v, QStringLiteral("test"), QStringLiteral("RID"), tabella);
}

// Stores the product through prodotti::salva, the product module's own save, and returns the key
// left in p.rid, or -1 on failure. A unit of -1 is accepted here, as the look-up test relies on;
// the mandatory unit is a check of the card.
qint32 prodotto(const QString& codice, const QString& descrizione, qint32 lUm, qint32 lMarca = -1,
                const QString& barcode = QString())
{
    cProdotto p;
    p.codice = codice;
    p.descrizione = descrizione;
    p.unitaMisura.rid = lUm;
    p.marca.rid = lMarca;
    p.barcode = barcode;
    p.colli = 1;
    if (!prodotti::salva(p, QDateTime::currentDateTime(), QStringLiteral("test")))
        return -1;
    return p.rid;
}

// Owns an open product card for one test, on the record lRid or, with -1, on a new product. The
// tests reach the widgets through operator->.
struct Scheda {
    std::unique_ptr<frmProdotto> f;
    explicit Scheda(qint32 lRid = -1)
    {
        f = std::make_unique<frmProdotto>();
        f->startMe(lRid, false, -1, false);
        // The look-ups and recalculations hang on leaving a field, and Qt gives a widget the focus
        // only in an active window. Without the activation and the wait, esci would find the focus
        // elsewhere and return false.
        QApplication::setActiveWindow(f.get());
        QTest::qWaitForWindowActive(f.get());
    }
    frmProdotto* operator->() const { return f.get(); }
    // Puts the focus into the field, sets its text and leaves it for the
    // description, as the user does; then lets the queued work run.
    bool esci(QLineEdit* campo, const QString& testo, QWidget* verso = nullptr)
    {
        campo->setFocus(Qt::OtherFocusReason);
        // A field that is disabled, hidden or in an inactive window does not take the focus. It
        // would then never be left either, so the caller's QVERIFY must fail here and not on a
        // puzzling value later.
        if (QApplication::focusWidget() != campo)
            return false;
        campo->setText(testo);
        (verso ? verso : static_cast<QWidget*>(f->txtDescrizione))->setFocus(Qt::TabFocusReason);
        // Work queued on leaving the field must be done before the caller compares anything; the
        // second pass takes the events posted during the first.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        return true;
    }
};

// Replaces the clock of the product module with a fixed moment and puts the previous one back in
// the destructor, also when a failed check returns early from the test. Declare it before the
// form, so that the form is gone before the real clock returns.
struct Orologio {
    prodotti::Orologio prima;
    // The lambda holds its own copy of the moment, because the reference passed in may be gone
    // when the clock is asked.
    explicit Orologio(const QDateTime& m) { prima = prodotti::setOrologio([m] { return m; }); }
    ~Orologio() { prodotti::setOrologio(std::move(prima)); }
};

} // namespace

// The tests share no records: each opens its own SQLite environment first and the card after it,
// so the card is destroyed while the environment still exists.
class TestSchedaProdotto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Emptying brand, collection, VAT and unit brings their record back;
    // the others clear with key -1.
    void lookupSvuotato_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("tabella");
        // True where leaving the emptied field must put back both the old code and its key.
        QTest::addColumn<bool>("mantiene");
        QTest::newRow("categoria") << "txtCategoria" << "CategorieMerceologiche" << false;
        QTest::newRow("gruppo") << "txtGruppo" << "Gruppi" << false;
        QTest::newRow("marca") << "txtMarca" << "Marche" << true;
        QTest::newRow("collezione") << "txtCollezione" << "Collezioni" << true;
        QTest::newRow("catScontoAcq") << "txtCatScontoAcq" << "CategorieSconti" << false;
        QTest::newRow("catScontoVen") << "txtCatScontoVen" << "CategorieSconti" << false;
        QTest::newRow("iva") << "txtIva" << "Iva" << true;
        QTest::newRow("unita") << "txtUnitaMisura" << "UnitaMisura" << true;
        QTest::newRow("sostitutivo") << "txtProdSost" << "Prodotti" << false;
    }
    void lookupSvuotato()
    {
        QFETCH(QString, campo);
        QFETCH(QString, tabella);
        QFETCH(bool, mantiene);
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2;
        // A product needs the full save and a VAT record needs a rate, which is looked for below
        // in the Tag of lblIva; for the other tables code and description are enough.
        const qint32 rid = tabella == QStringLiteral("Prodotti") ? prodotto(QStringLiteral("ZZ9"), QStringLiteral("Z"), -1)
            : tabella == QStringLiteral("Iva") ? riga(tabella, QStringLiteral("ZZ9"), QStringLiteral("VALORE"), 22)
                                               : riga(tabella, QStringLiteral("ZZ9"));
        QVERIFY(rid > 0);
        Scheda s;
        // The widget is found by its object name at run time, so a renamed field is caught by the
        // QVERIFY below and not by the compiler.
        auto* box = s->findChild<QLineEdit*>(campo);
        QVERIFY(box);
        QVERIFY(s.esci(box, QStringLiteral("ZZ9")));
        QCOMPARE(chiaveCampo(box), rid);
        QCOMPARE(box->text(), QStringLiteral("ZZ9"));
        QVERIFY(s.esci(box, QString()));
        if (mantiene) {
            QCOMPARE(box->text(), QStringLiteral("ZZ9"));
            QCOMPARE(chiaveCampo(box), rid);
        } else {
            QCOMPARE(box->text(), QString());
            // An emptied field has key -1, an unknown code key 0. Code that asks whether a record
            // is chosen must therefore test for a key above 0.
            QCOMPARE(chiaveCampo(box), -1);
        }
        if (campo == QStringLiteral("txtIva"))
            QCOMPARE(s->lblIva->property("Tag").toString(), QStringLiteral("22,00"));
        // An unknown code: the message, the field empty with key 0.
        QVERIFY(s.esci(box, QStringLiteral("NONCE")));
        QVERIFY(env.msg().texts().contains(QStringLiteral("Codice: NONCE inesistente!")));
        // This holds for the fields that keep their record too: emptying txtMarca brings ZZ9 back,
        // but an unknown code loses it.
        QCOMPARE(box->text(), QString());
        QCOMPARE(chiaveCampo(box), 0);
        if (campo.startsWith(QStringLiteral("txtCatSconto")))
            QVERIFY(!s->cmdSfogliaN[campo.endsWith(QStringLiteral("Acq")) ? 9 : 10]->isEnabled());
    }

    void barcodeGenerato()
    {
        cTestEnv env;
        env.useSqlite();
        Orologio o(kMomento);
        Scheda s;
        // The normal colour is read from the untouched field, so the test does not depend on the
        // palette in use.
        const QColor normale = s->txtCodice2->palette().color(QPalette::Text);
        QVERIFY(s.esci(s->txtCodice2, QString()));
        // The EAN-13 check digit of 260303140509: the digits in odd places add up to 3, those in
        // even places to 30, taken three times 90. The sum is 93, and 7 is missing to the next
        // ten.
        QCOMPARE(s->txtCodice2->text(), QStringLiteral("2603031405097"));
        QCOMPARE(s->txtCodice2->palette().color(QPalette::Text), normale);
        QVERIFY(env.msg().texts().isEmpty());
        // A wrong check digit: the right one told, the text kept.
        QVERIFY(s.esci(s->txtCodice2, QStringLiteral("2603031405090")));
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Il Check Code corretto è: 7")});
        QCOMPARE(s->txtCodice2->text(), QStringLiteral("2603031405090"));
        // Thirteen digits with a wrong last one keep the normal colour: the message alone tells
        // the mistake. Red is expected below for the code that is too short.
        QCOMPARE(s->txtCodice2->palette().color(QPalette::Text), normale);
        // Twelve digits: no message, red.
        env.msg().clear();
        QVERIFY(s.esci(s->txtCodice2, QStringLiteral("260303140509")));
        QVERIFY(env.msg().texts().isEmpty());
        QCOMPARE(s->txtCodice2->palette().color(QPalette::Text), QColor(255, 0, 0));
    }

    // "#" never reaches the code and the extra code; the barcode takes it.
    void cancelletto()
    {
        cTestEnv env;
        env.useSqlite();
        Scheda s;
        // Real key presses are sent because setText would go past whatever filters the typing. The
        // same three keys give A1 in two fields and A#1 in the barcode.
        for (QLineEdit* box : {s->txtCodice1, s->txtCodice3, s->txtCodice2}) {
            box->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(box, QStringLiteral("A#1"));
        }
        QCOMPARE(s->txtCodice1->text(), QStringLiteral("A1"));
        QCOMPARE(s->txtCodice3->text(), QStringLiteral("A1"));
        QCOMPARE(s->txtCodice2->text(), QStringLiteral("A#1"));
    }

    void obbligatori()
    {
        cTestEnv env;
        env.useSqlite();
        Scheda s;
        s->txtDescrizione->setFocus(Qt::OtherFocusReason);
        QVERIFY(!s->saveRecord());
        // The whole list is compared, so the missing fields must come in one message, in this
        // order, and no further question may follow it.
        QCOMPARE(env.msg().texts(),
                 QStringList{QStringLiteral("Attenzione:\n - Campo [CODICE] Obbligatorio.\n - Campo [Descrizione] "
                                            "Obbligatorio.\n - Campo [Unita di Misura] Obbligatorio.\n")});
    }

    // Brand plus code: on a new product, and on a stored one whose code was
    // unlocked and changed (the product itself never counts).
    void marcaCodice()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 um = riga(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        // Neither product has a brand, so the test also shows that two products without a brand
        // clash when their codes are equal.
        QVERIFY(prodotto(QStringLiteral("A1"), QStringLiteral("A"), um) > 0);
        const qint32 b1 = prodotto(QStringLiteral("B1"), QStringLiteral("B"), um);
        // From here on the name hides the function riga, so look-up records must be created above
        // this line.
        const QString riga = QStringLiteral("Attenzione:\n - La combinazione Marca/Codice crea un duplicato nell'indice della chiave.\n");
        {
            Scheda s(b1);
            env.msg().answer(MsgResult::Yes);
            QVERIFY(s->saveRecord()); // itself: no duplicate
            s->txtCodice1->setText(QStringLiteral("A1"));
            // Drops what the first save may have said, so that the comparison below sees the
            // refused save alone.
            env.msg().clear();
            QVERIFY(!s->saveRecord());
            QCOMPARE(env.msg().texts(), QStringList{riga});
        }
        // Read once the card is closed: neither the refused save nor the closing may have written
        // A1.
        QCOMPARE(valore(QStringLiteral("SELECT CODICE FROM Prodotti WHERE RID = ?"), {b1}).toString(), QStringLiteral("B1"));
    }

    // Leaving the markup: 33,33 on 3 gives 4,00 and the markup again 33,33;
    // leaving the gross list price asks to update the reference price.
    void prezziSullaScheda()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2;
        const qint32 iva = riga(QStringLiteral("Iva"), QStringLiteral("IVA22X"), QStringLiteral("VALORE"), 22);
        Scheda s;
        // The VAT rate comes first because the gross prices below are worked out with it.
        QVERIFY(s.esci(s->txtIva, QStringLiteral("IVA22X")));
        QCOMPARE(chiaveCampo(s->txtIva), iva);
        QVERIFY(s.esci(s->txtPrezzoAcquisto, QStringLiteral("3")));
        QVERIFY(s.esci(s->txtRicarico, QStringLiteral("33,33")));
        // 3 plus 33,33% is 3,9999, rounded to 4,00; with 22% VAT that is 4,88. Counted back from
        // the rounded price, 1 on 3 is again 33,33, so the markup does not drift.
        QCOMPARE(s->txtListino1->text(), QStringLiteral("4,00"));
        QCOMPARE(s->txtListino1Lordo->text(), QStringLiteral("4,88"));
        QCOMPARE(s->txtRicarico->text(), QStringLiteral("33,33"));
        QCOMPARE(s->txtPListino->text(), QStringLiteral("4,88"));
        // The answer is queued before the field is left, since the question comes up while esci is
        // still running.
        env.msg().answer(MsgResult::Yes);
        QVERIFY(s.esci(s->txtListino1Lordo, QStringLiteral("6,10")));
        // The messages are not cleared in this test, so the single text also shows that the
        // reference price went to 4,88 without a question. Then 6,10 divided by 1,22 gives the net
        // 5,00.
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Si desidera aggiornare il Prezzo di Listino?")});
        QCOMPARE(s->txtListino1->text(), QStringLiteral("5,00"));
        QCOMPARE(s->txtPListino->text(), QStringLiteral("6,10"));
    }

    // TS01/T-SHIRT into S, M and L, with and without "Aggiorna Prodotto
    // Origine"; variants 2 and 5 only; a variant refused as a duplicate is
    // named and the others made.
    void duplicazione_data()
    {
        QTest::addColumn<QStringList>("suffissi"); // ten, empty = not ticked
        QTest::addColumn<bool>("aggiorna");
        QTest::addColumn<QStringList>("codici");   // all codes afterwards, sorted
        // Each text is a code and the last two of the twelve digits before the check digit:
        // TS01L:63 stands for 260303140563 plus its check digit.
        QTest::addColumn<QStringList>("barcode");  // expected barcodes of the new variants, in order of code
        QTest::addColumn<bool>("completa");
        const QStringList dieci(10, QString());
        QStringList sml = dieci;
        sml[0] = "S";
        sml[1] = "M";
        sml[2] = "L";
        QStringList due5 = dieci;
        due5[1] = "X";
        due5[4] = "Y";
        QStringList doppio = dieci;
        doppio[0] = "S";
        doppio[1] = "D";
        doppio[2] = "L";
        QTest::newRow("SML") << sml << false << QStringList{"TS01", "TS01D", "TS01L", "TS01M", "TS01S"}
                             << QStringList{"TS01L:63", "TS01M:62", "TS01S:61"} << true;
        // The first variant takes over the source record, so TS01 disappears and TS01S is missing
        // from the barcodes: it keeps the old one. It still uses up number 61, and M and L get 62
        // and 63.
        QTest::newRow("SML_aggiorna") << sml << true << QStringList{"TS01D", "TS01L", "TS01M", "TS01S"}
                                      << QStringList{"TS01L:63", "TS01M:62"} << true;
        // The numbers count the filled variants and not their places: places 2 and 5 get 61 and
        // 62.
        QTest::newRow("varianti2e5") << due5 << false << QStringList{"TS01", "TS01D", "TS01X", "TS01Y"}
                                     << QStringList{"TS01X:61", "TS01Y:62"} << true;
        // TS01D already exists. The refused variant uses up 62 all the same, so L gets 63.
        QTest::newRow("doppione") << doppio << false << QStringList{"TS01", "TS01D", "TS01L", "TS01S"}
                                  << QStringList{"TS01L:63", "TS01S:61"} << false;
    }
    void duplicazione()
    {
        QFETCH(QStringList, suffissi);
        QFETCH(bool, aggiorna);
        QFETCH(QStringList, codici);
        QFETCH(QStringList, barcode);
        QFETCH(bool, completa);
        cTestEnv env;
        env.useSqlite();
        Orologio o(kMomento);
        const qint32 um = riga(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        const qint32 src = prodotto(QStringLiteral("TS01"), QStringLiteral("T-SHIRT"), um, -1, QStringLiteral("8000000000001"));
        QVERIFY(prodotto(QStringLiteral("TS01D"), QStringLiteral("ALTRO"), um) > 0);
        Scheda s(src);
        // The dialog works on the card held by s, so it must be declared after it and be destroyed
        // before it.
        frmDuplicaProdotto d(s.f.get());
        d.prepara(s.f.get());
        QCOMPARE(d.txtCodice->text(), QStringLiteral("TS01"));
        for (int i = 0; i < 10; ++i)
            d.txtVariante[i]->setText(suffissi[i]);
        // Writing a suffix ticks its box and an empty one leaves it clear; the test never sets the
        // boxes itself.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(d.chkVariante[i]->isChecked(), !suffissi[i].isEmpty());
        d.chkSavePrd->setChecked(aggiorna);
        // The answers are queued in the order of the questions: first the confirmation, then the
        // overwriting, which is asked only when the source is to be updated.
        env.msg().answer(MsgResult::Yes); // the confirmation
        if (aggiorna)
            env.msg().answer(MsgResult::Yes); // overwrite the source
        d.cmdOK_Click();
        QStringList tutti;
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT CODICE FROM Prodotti WHERE CODICE LIKE 'TS01%' ORDER BY CODICE"), {},
                                                QStringLiteral("test"));
        for (; rs && !rs->isEOF(); rs->MoveNext())
            tutti << rs->text(QStringLiteral("CODICE"));
        ado().disconnect();
        QCOMPARE(tutti, codici);
        for (const QString& b : barcode) {
            const QString codice = b.section(u':', 0, 0);
            const QString base = QStringLiteral("2603031405") + b.section(u':', 1, 1);
            QCOMPARE(valore(QStringLiteral("SELECT BARCODE FROM Prodotti WHERE CODICE = ?"), {codice}).toString(),
                     base + QString::number(getEAN13ChekDigit(base)));
            const QString suffisso = codice.mid(4);
            QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Prodotti WHERE CODICE = ?"), {codice}).toString(),
                     QStringLiteral("T-SHIRT ") + suffisso);
        }
        if (aggiorna) {
            // The same key now carries the new code with the old barcode: the source was updated
            // in place, not deleted and written again.
            QCOMPARE(valore(QStringLiteral("SELECT CODICE FROM Prodotti WHERE RID = ?"), {src}).toString(), QStringLiteral("TS01S"));
            QCOMPARE(valore(QStringLiteral("SELECT BARCODE FROM Prodotti WHERE RID = ?"), {src}).toString(),
                     QStringLiteral("8000000000001"));
        } else {
            QCOMPARE(valore(QStringLiteral("SELECT CODICE FROM Prodotti WHERE RID = ?"), {src}).toString(), QStringLiteral("TS01"));
        }
        const QString fine = env.msg().texts().last();
        QCOMPARE(fine.startsWith(QStringLiteral("Duplicazione assistita completa")), completa);
        if (!completa)
            QVERIFY2(fine.contains(QStringLiteral("Non create: TS01D")), qPrintable(fine));
        QVERIFY(d.pgbMain->isHidden());
        // The tick is remembered in the settings by the run, as 1 or 0.
        QCOMPARE(cSettings::GetSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("chkSavePrd"), QString()),
                 aggiorna ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // A code longer than 20 characters stops the run before anything is
    // written; "Chiedi Conferma" clear runs without the question.
    void duplicazioneTroppoLunga()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 um = riga(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        // The code has 16 characters: with AB it makes 18 and fits, with ABCDEFGH it makes 24 and
        // does not.
        const qint32 src = prodotto(QStringLiteral("CODICE1234567890"), QStringLiteral("LUNGO"), um);
        const int prima = valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti")).toInt();
        Scheda s(src);
        frmDuplicaProdotto d(s.f.get());
        d.prepara(s.f.get());
        d.chkChiediConferma->setChecked(false);
        d.chkSavePrd->setChecked(false);
        d.txtVariante[0]->setText(QStringLiteral("AB"));
        d.txtVariante[1]->setText(QStringLiteral("ABCDEFGH"));
        d.cmdOK_Click();
        // AB alone would have been valid and comes first, yet it is not written either: the
        // lengths are checked for the whole run beforehand.
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti")).toInt(), prima);
        QCOMPARE(env.msg().texts().size(), 1);
        QVERIFY(env.msg().texts().first().startsWith(QStringLiteral("Nessuna variante creata.")));
        d.txtVariante[1]->clear();
        env.msg().clear();
        d.cmdOK_Click();
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti")).toInt(), prima + 1);
        // With the confirmation switched off the first message is already the closing one.
        QVERIFY(env.msg().texts().first().startsWith(QStringLiteral("Duplicazione assistita completa")));
    }
};

QTEST_MAIN(TestSchedaProdotto)
#include "tst_schedaProdotto.moc"
