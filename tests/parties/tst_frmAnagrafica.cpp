// The customer and supplier card, driven like a user: a new card's look,
// the mandatory lines, numbers shown after a save and after a load, the
// number field that finds another card (and leaves the card alone when it
// finds none), tax codes already in use, a discount with decimals, the
// barcode header character, the type and credit switches, the records
// handed back by "&Nuovo" editors and the card handed back to its caller.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/frmBanche.h"
#include "common/ui/frmSimpleForm.h"
#include "parties/bAnagrafiche.h"
#include "parties/ui/frmAnagrafica.h"
#include "parties/ui/frmPagamenti.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <array>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Exercises the customer and supplier card on a SQLite database opened by each test, through its
// fields, keys and buttons and through direct calls such as saveRecord. A card opened with key -1
// is new; a save gives it a key and a number, F11 reads it back, and the tests then compare the
// fields, the stored row and the messages shown. Tests that depend on focus activate the window
// first, because leaving a field is what starts its checks. The scanner character and the
// statement opener are shared by the whole process, so the tests that set them also clear them.
const QString kSrc = QStringLiteral("tst_frmAnagrafica");

// A card whose look-ups answer from the test instead of the dialog.
class cCarta : public frmAnagrafica
{
public:
    // What the next look-up returns: a positive key chooses that record, while -1 makes the card
    // open an editor for a new one.
    qint32 risposta = 0;
    QStringList sqlCercate;

protected:
    // Stands in for the modal look-up, which would wait for a user. It keeps the statement it was
    // given, so a test can check what would have been listed.
    qint32 cerca(const QString& sSql, bool, const QString&) override
    {
        sqlCercate << sSql;
        return risposta;
    }
};

// The card shows its key in this label, "-1" as long as the record is not saved.
QLabel* rid(QWidget* f)
{
    return f->findChild<QLabel*>(QStringLiteral("lblRID"));
}

// Real focus changes need an active window. The check in here returns from this helper alone, so
// callers must test currentTestFailed themselves.
void attiva(QWidget* w)
{
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Types into a field and leaves it with Tab.
void digita(QLineEdit* t, const QString& testo)
{
    // Goes through key events, not setText, because capitals and the scanner character are handled
    // as keys arrive. The old text is selected and deleted first, otherwise the new one would be
    // added to it.
    t->setFocus();
    t->selectAll();
    QTest::keyClick(t, Qt::Key_Backspace);
    QTest::keyClicks(t, testo);
    QTest::keyClick(t, Qt::Key_Tab);
    // Lets work queued by the focus change finish before the caller looks at the card.
    QCoreApplication::processEvents();
}

// Writes a row directly, past the card's checks and numbering, so that a test can fix the number,
// the extra code and the tax code of a party already there. Returns its key.
qint32 inserisci(const QString& tipo, const QString& nome, qint32 numero, const QString& extra = QString(),
                 const QString& cf = QString())
{
    return ado().getIDByInsert(
        QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE, CODICEEXTRA, CFISCALE) VALUES (?, ?, ?, ?, ?)"),
        {numero, tipo, nome, extra, cf}, kSrc, QStringLiteral("RID"), QStringLiteral("Anagrafiche"));
}

} // namespace

class tst_frmAnagrafica : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new card, and the twelve trace lines of the opening in order.
    void nuovaScheda()
    {
        cTestEnv env;
        env.useSqlite();
        // QPointer turns null by itself if the card is destroyed, so the test holds no dangling
        // pointer.
        QPointer<frmAnagrafica> f = apriAnagrafica();
        QCOMPARE(rid(f)->text(), QStringLiteral("-1"));
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        QCOMPARE(f->txtSconto->text(), QStringLiteral("0"));
        QCOMPARE(f->txtFido->text(), QStringLiteral("0,00"));
        QVERIFY(!f->txtFido->isEnabled());
        QCOMPARE(f->cmbListino->currentText(), QStringLiteral("1"));
        QCOMPARE(f->cmbTipo->currentIndex(), -1);
        QCOMPARE(f->windowTitle(), QStringLiteral("Anagrafica"));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f->findChild<QPushButton*>(QStringLiteral("cmdCommand%1").arg(i))->toolTip(),
                     QString::fromLatin1(std::array{"Nuovo [F2]", "Salva [F5]", "Elimina [F7]", "Aggiorna [F11]"}[i]));

        QFile log(env.programFolder() + QStringLiteral("/debug.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QStringList testi;
        // Lines end with CR LF, the last one too, so the empty piece after it is skipped.
        for (const QString& riga : QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6} ")).match(riga).hasMatch(), qPrintable(riga));
            // The stamp is 8 digits, a hyphen, 6 digits and a space, 16 characters in all; what
            // follows is the trace text.
            testi << riga.mid(16);
        }
        // The order is part of the check: the Form_Load lines fall between the two
        // setClassReferences lines because the form loads inside that step.
        QCOMPARE(testi, (QStringList{"enter in StartMe", "before setClassReferences()", "enter in Form_Load()",
                                     "before Set TXPanelContainer1.ContainerPanel = picCont",
                                     "after Set TXPanelContainer1.ContainerPanel = picCont", "before CenterForm(Me)",
                                     "after CenterForm(Me)", "after cmbListino.AddItem", "end Form_Load",
                                     "after setClassReferences()", "before Show()", "after Show()"}));

        // The switches.
        const qint64 iconaC = f->cmdEstrattoConto->icon().cacheKey();
        // Index 0 is the customer, 1 the supplier. cacheKey identifies the icon's content, so
        // equal keys mean the same picture; with no type chosen the card shows the customer's.
        f->cmbTipo->setCurrentIndex(1);
        const qint64 iconaF = f->cmdEstrattoConto->icon().cacheKey();
        QVERIFY(iconaF != iconaC);
        f->cmbTipo->setCurrentIndex(0);
        QCOMPARE(f->cmdEstrattoConto->icon().cacheKey(), iconaC);
        // Switching the credit limit off disables the amount but must not erase it, so the text is
        // compared again afterwards.
        f->txtFido->setText(QStringLiteral("1.500,00"));
        f->chkFido->setChecked(true);
        QVERIFY(f->txtFido->isEnabled());
        f->chkFido->setChecked(false);
        QVERIFY(!f->txtFido->isEnabled());
        QCOMPARE(f->txtFido->text(), QStringLiteral("1.500,00"));
        f->close();
    }

    void obbligatori_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("messaggio");
        // Index -1 is a combo box with nothing chosen. Missing fields are gathered into one
        // message, type before name, instead of one box each.
        QTest::newRow("niente") << -1 << "" << "Attenzione:\n - Campo [Tipo] Obbligatorio.\n - Campo [Denominazione] Obbligatorio.\n";
        // A name of blanks counts as missing, so the check cannot be a plain test for empty text.
        QTest::newRow("nome di spazi") << 0 << "   " << "Attenzione:\n - Campo [Denominazione] Obbligatorio.\n";
        QTest::newRow("senza tipo") << -1 << "Rossi" << "Attenzione:\n - Campo [Tipo] Obbligatorio.\n";
    }
    void obbligatori()
    {
        QFETCH(int, tipo);
        QFETCH(QString, nome);
        QFETCH(QString, messaggio);
        cTestEnv env;
        env.useSqlite();
        frmAnagrafica f;
        f.startMe(-1, true);
        f.cmbTipo->setCurrentIndex(tipo);
        f.txtDenominazione->setText(nome);
        QVERIFY(!f.saveRecord());
        QCOMPARE(env.msg().texts(), QStringList{messaggio});
        QCOMPARE(env.msg().calls().first().icon, MsgIcon::Exclamation);
        // The refusal has to come before any write, so the table is still empty.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Anagrafiche")).toInt(), 0);
    }

    // Saved: the number in four digits; loaded: in five; F5 again updates;
    // the fields are written as the card shows them.
    void salvataggioECaricamento()
    {
        cTestEnv env;
        env.useSqlite();
        // The highest number is 12 and belongs to a customer; the supplier saved below must get
        // 13, since both types draw on one sequence.
        inserisci(QStringLiteral("C"), QStringLiteral("Primo"), 12);
        frmAnagrafica f;
        f.startMe(-1, true);
        attiva(&f);
        if (QTest::currentTestFailed())
            return;
        f.cmbTipo->setCurrentIndex(1);
        // The apostrophe would break a statement built by joining text, and the currency sign is
        // outside ASCII, so the name tests quoting and encoding together.
        f.txtDenominazione->setText(QStringLiteral("Forniture dell'Est ¤"));
        f.cmbListino->setCurrentIndex(2);
        f.txtSconto->setText(QStringLiteral("12,5"));
        f.chkFido->setChecked(true);
        f.txtFido->setText(QStringLiteral("1.234,56"));
        f.chkSegnala->setChecked(true);
        f.txtDataNascita->setText(QStringLiteral("31/12/1980"));
        // Sent to a field and not to the form, as when a user presses F5 while typing.
        QTest::keyClick(f.txtDenominazione, Qt::Key_F5);
        QCOMPARE(env.msg().calls().size(), 0);
        const qint32 lRid = rid(&f)->text().toInt();
        QVERIFY(lRid > 0);
        QCOMPARE(f.txtNumero->text(), QStringLiteral("0013"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Anagrafica")); // a save leaves the caption
        // Reads the stored row and not the card, so an error made alike in saving and loading
        // cannot cancel itself out.
        auto rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM Anagrafiche WHERE RID = ?"), {lRid});
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(rs->integer(QStringLiteral("NUMERO")), 13);
        QCOMPARE(rs->text(QStringLiteral("TIPO")), QStringLiteral("F"));
        QCOMPARE(rs->text(QStringLiteral("DENOMINAZIONE")), QStringLiteral("Forniture dell'Est ¤"));
        // The lists start at 1 while the combo box starts at 0: index 2 is stored as 3.
        QCOMPARE(rs->integer(QStringLiteral("LISTINO")), 3);
        QCOMPARE(rs->number(QStringLiteral("SCONTO")), 12.5);
        QCOMPARE(rs->integer(QStringLiteral("CTRLFIDO")), 1);
        QCOMPARE(rs->integer(QStringLiteral("SEGNALA")), 1);
        // On the card a point separates thousands and a comma decimals, so 1.234,56 must be stored
        // as 1234.56.
        QCOMPARE(rs->money(QStringLiteral("FIDO")), Currency::fromString(QStringLiteral("1234.56")));
        QCOMPARE(rs->date(QStringLiteral("DATANASCITA")), QDate(1980, 12, 31));
        // An unset reference is stored as Null, whereas the blank e-mail below is stored as an
        // empty text. Queries that test for Null depend on this difference.
        QVERIFY(rs->isNull(QStringLiteral("FK_PAGAMENTO")));
        QCOMPARE(rs->text(QStringLiteral("EMAIL")), QString());
        QVERIFY(!rs->isNull(QStringLiteral("EMAIL")));
        ado().disconnect();

        QTest::keyClick(f.txtDenominazione, Qt::Key_F5);
        // One row inserted directly and one saved by the card. A second F5 that inserted again
        // would make it three.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Anagrafiche")).toInt(), 2);

        QTest::keyClick(f.txtDenominazione, Qt::Key_F11);
        QCOMPARE(f.txtNumero->text(), QStringLiteral("00013"));
        QCOMPARE(f.cmbTipo->currentText(), QStringLiteral("F"));
        QCOMPARE(f.txtSconto->text(), QStringLiteral("12,5"));
        QCOMPARE(f.txtFido->text(), QStringLiteral("1.234,56"));
        QVERIFY(f.txtFido->isEnabled());
        QCOMPARE(f.cmbListino->currentText(), QStringLiteral("3"));
        QCOMPARE(f.txtDataNascita->text(), QStringLiteral("31/12/1980"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Anagrafica: Forniture dell'Est ¤"));
        // Saved again as loaded: the discount keeps its decimals.
        QVERIFY(f.saveRecord());
        // Read from the table because a discount rounded while loading or saving would show up
        // here as 12 or 13.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT SCONTO FROM Anagrafiche WHERE RID = ?"), {lRid}).toDouble(), 12.5);
        // Saving an existing card keeps its number; a new one would have been 14.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT NUMERO FROM Anagrafiche WHERE RID = ?"), {lRid}).toInt(), 13);
    }

    // Leaving the number field: "(Auto)" and the number shown load nothing;
    // a number or extra code of another card loads it; one that no card
    // has leaves the card and what was typed.
    void campoNumero()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 dodici = inserisci(QStringLiteral("C"), QStringLiteral("Dodici"), 12);
        const qint32 abc = inserisci(QStringLiteral("F"), QStringLiteral("Scheda ABC7"), 7, QStringLiteral("ABC7"));
        frmAnagrafica f;
        f.startMe(-1, true);
        attiva(&f);
        if (QTest::currentTestFailed())
            return;
        // Serves as a marker: loading a card would overwrite this name, so finding it intact
        // proves that nothing was loaded.
        f.txtDenominazione->setText(QStringLiteral("Scritto a mano"));
        digita(f.txtNumero, QStringLiteral("(Auto)"));
        QCOMPARE(rid(&f)->text(), QStringLiteral("-1"));
        QCOMPARE(f.txtDenominazione->text(), QStringLiteral("Scritto a mano"));
        // No card has 99. The field goes back to "(Auto)", and the last check of this test expects
        // no message for it.
        digita(f.txtNumero, QStringLiteral("99"));
        QCOMPARE(rid(&f)->text(), QStringLiteral("-1"));
        QCOMPARE(f.txtNumero->text(), QStringLiteral("(Auto)"));
        QCOMPARE(f.txtDenominazione->text(), QStringLiteral("Scritto a mano"));
        digita(f.txtNumero, QStringLiteral("XYZ"));
        QCOMPARE(f.txtDenominazione->text(), QStringLiteral("Scritto a mano"));
        QCOMPARE(f.txtNumero->text(), QStringLiteral("(Auto)"));

        digita(f.txtNumero, QStringLiteral("12"));
        QCOMPARE(rid(&f)->text(), QString::number(dodici));
        QCOMPARE(f.txtNumero->text(), QStringLiteral("00012"));
        QCOMPARE(f.txtDenominazione->text(), QStringLiteral("Dodici"));
        // An edit not yet saved, which any reload would wipe out.
        f.txtCitta->setText(QStringLiteral("Roma"));
        digita(f.txtNumero, QStringLiteral("00012")); // the number shown: edits stay
        QCOMPARE(f.txtCitta->text(), QStringLiteral("Roma"));
        // "12" and "00012" must count as the same number. Compared as text they would differ, and
        // the reload would lose the city.
        digita(f.txtNumero, QStringLiteral("12"));
        QCOMPARE(f.txtCitta->text(), QStringLiteral("Roma"));
        // Card ABC7 is a supplier while the one on screen is a customer, so the search must not be
        // limited to the current type.
        digita(f.txtNumero, QStringLiteral("abc7")); // typed in capitals, found whatever the type
        QCOMPARE(rid(&f)->text(), QString::number(abc));
        QCOMPARE(f.txtDenominazione->text(), QStringLiteral("Scheda ABC7"));
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // A tax code another customer holds: refused, naming that customer;
    // the same tax code on a supplier is saved.
    void codiceFiscaleInUso()
    {
        cTestEnv env;
        env.useSqlite();
        inserisci(QStringLiteral("C"), QStringLiteral("Mario Rossi"), 7, QString(), QStringLiteral("RSSMRA80A01H501U"));
        frmAnagrafica f;
        // The last argument sets the type of the new card, which the next line confirms.
        f.startMe(-1, true, -1, QString(), QStringLiteral("C"));
        QCOMPARE(f.cmbTipo->currentText(), QStringLiteral("C"));
        f.txtDenominazione->setText(QStringLiteral("Altro Rossi"));
        f.txtCodifeFiscale->setText(QStringLiteral("RSSMRA80A01H501U"));
        QVERIFY(!f.saveRecord());
        QCOMPARE(env.msg().texts(),
                 QStringList{QStringLiteral("Attenzione il Cod.Fiscale o la P.Iva inseriti sono già in uso:\r0007 - Mario Rossi")});
        QCOMPARE(env.msg().calls().first().buttons, MsgButtons::Ok);
        // The key is still -1, so the refused save left the card as a new one.
        QCOMPARE(rid(&f)->text(), QStringLiteral("-1"));
        // The tax code stays as typed; switching to supplier is enough, because the check looks
        // for the code among parties of the same type.
        f.cmbTipo->setCurrentIndex(1);
        QVERIFY(f.saveRecord());
        // Numbered after the 7 inserted above, again across both types.
        QCOMPARE(f.txtNumero->text(), QStringLiteral("0008"));
    }

    // The VAT number and the tax code checked on leaving: No keeps the
    // focus, Yes lets it go with the text as typed.
    void controlliInUscita()
    {
        cTestEnv env;
        env.useSqlite();
        frmAnagrafica f;
        f.startMe(-1, true);
        attiva(&f);
        if (QTest::currentTestFailed())
            return;
        // Must be queued before the typing, since the box appears while Tab is being handled.
        env.msg().answer(MsgResult::No);
        // Digits in odd places sum to 25; those in even places, doubled and less 9 when above 9,
        // to 22. The total of 47 calls for the check digit 3, but the number ends in 1.
        digita(f.txtPartitaIVA, QStringLiteral("12345678901"));
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Attenzione! Partita IVA errata.\rContinuare?")});
        QCOMPARE(env.msg().calls().first().buttons, MsgButtons::YesNo);
        // The focus may come back through the event loop, so the comparison is retried for a
        // while.
        QTRY_COMPARE(QApplication::focusWidget(), f.txtPartitaIVA);
        env.msg().clear();
        env.msg().answer(MsgResult::Yes);
        // Tab alone, with the text unchanged: the wrong number is questioned again at each attempt
        // to leave, and this time Yes lets it pass.
        QTest::keyClick(f.txtPartitaIVA, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(env.msg().calls().size(), 1);
        QVERIFY(QApplication::focusWidget() != f.txtPartitaIVA);
        QCOMPARE(f.txtPartitaIVA->text(), QStringLiteral("12345678901"));
        env.msg().clear();
        // The same sum gives 20 plus 23, which is 43, and the check digit 7 is the one typed.
        digita(f.txtPartitaIVA, QStringLiteral("01234567897")); // a right check digit
        QCOMPARE(env.msg().calls().size(), 0);
        env.msg().answer(MsgResult::Yes);
        // Differs from the valid code of the previous test in its last letter alone, the check
        // character.
        digita(f.txtCodifeFiscale, QStringLiteral("RSSMRA80A01H501X"));
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Attenzione! Codice Fiscale errato.\rContinuare?")});
        env.msg().clear();
        digita(f.txtCodifeFiscale, QStringLiteral("01234567897")); // a numeric one is a VAT number
        QCOMPARE(env.msg().calls().size(), 0);
    }

    void carattereLettore()
    {
        cTestEnv env;
        env.useSqlite();
        frmAnagrafica f;
        f.startMe(-1, true);
        attiva(&f);
        if (QTest::currentTestFailed())
            return;
        gLaserChar = QStringLiteral("#");
        // With "#" as the scanner character, each one typed is dropped wherever it stands: "#AB#1"
        // leaves "AB1".
        f.txtCodiceExtra->setFocus();
        QTest::keyClicks(f.txtCodiceExtra, QStringLiteral("#AB#1"));
        QCOMPARE(f.txtCodiceExtra->text(), QStringLiteral("AB1"));
        // Without a scanner character "#" is an ordinary key. Clearing it also keeps the setting
        // from reaching the tests that follow.
        gLaserChar.clear();
        f.txtCodiceExtra->clear();
        QTest::keyClicks(f.txtCodiceExtra, QStringLiteral("#AB"));
        QCOMPARE(f.txtCodiceExtra->text(), QStringLiteral("#AB"));
    }

    // "&Nuovo" in the band look-up: the band saved there comes back to the
    // card; a bank editor closed without saving changes nothing.
    void nuovoDaRicerca()
    {
        cTestEnv env;
        env.useSqlite();
        cCarta f;
        f.startMe(-1, true);
        // From here on a look-up answers as "&Nuovo" does, so the card opens an editor. The
        // argument of cmdSfoglia_Click picks the field: 1 payment, 2 bank, 3 band.
        f.risposta = -1;
        f.cmdSfoglia_Click(3);
        QCOMPARE(f.sqlCercate, QStringList{QStringLiteral("SELECT RID, CODICE AS Codice, DESCRIZIONE AS Descrizione FROM FasceClienti ORDER BY DESCRIZIONE")});
        QVERIFY(f.mFrmFasciaCliente);
        QCOMPARE(f.mFrmFasciaCliente->elemento(), QStringLiteral("FasceClienti"));
        f.mFrmFasciaCliente->findChild<QLineEdit*>(QStringLiteral("txtCodice"))->setText(QStringLiteral("ORO"));
        f.mFrmFasciaCliente->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("CLIENTI ORO"));
        QVERIFY(f.mFrmFasciaCliente->saveRecord());
        // Taken before closing, while the editor is certain to exist.
        const qint32 fascia = f.mFrmFasciaCliente->chiave();
        // The card takes over the record when the editor closes, so its fields are compared after
        // this line.
        f.mFrmFasciaCliente->close();
        QCOMPARE(f.txtFasciaCliente->text(), QStringLiteral("ORO"));
        // The key behind a code field is kept as text in its "Tag" property; saving the card turns
        // it into the reference.
        QCOMPARE(f.txtFasciaCliente->property("Tag").toString(), QString::number(fascia));
        QCOMPARE(f.lblFasciaCliente->text(), QStringLiteral("CLIENTI ORO"));

        f.cmdSfoglia_Click(2);
        QVERIFY(f.mFrmBanca);
        // Opening another editor replaces the card's member, so the first one needs a pointer of
        // its own.
        QPointer<frmBanche> primaBanca = f.mFrmBanca;
        // A second "&Nuovo": the first editor is no longer heard.
        f.cmdSfoglia_Click(2);
        QVERIFY(f.mFrmBanca != primaBanca);
        primaBanca->findChild<QLineEdit*>(QStringLiteral("txtCodice"))->setText(QStringLiteral("B1"));
        primaBanca->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("Banca uno"));
        // The first editor really saves a bank. The card's field must stay empty all the same,
        // because that editor has been replaced.
        QVERIFY(primaBanca->saveRecord());
        primaBanca->close();
        QCOMPARE(f.txtBanca->text(), QString());
        f.mFrmBanca->close();
        QCOMPARE(f.txtBanca->text(), QString());
        // -1 means that no bank was ever chosen; a code looked up and not found leaves 0 instead,
        // as codiceInesistente shows.
        QCOMPARE(f.txtBanca->property("Tag").toString(), QStringLiteral("-1"));

        f.cmdSfoglia_Click(1);
        QVERIFY(f.mFrmPagamenti);
        QCOMPARE(f.mFrmPagamenti->elemento(), QStringLiteral("Pagamento"));
        f.mFrmPagamenti->close();
        QCOMPARE(f.txtPagamento->text(), QString());

        // A record chosen in the look-up.
        f.risposta = fascia;
        // Emptied so that "ORO" can come from the look-up alone and not from the earlier
        // hand-over.
        f.txtFasciaCliente->clear();
        f.cmdSfoglia_Click(3);
        QCOMPARE(f.txtFasciaCliente->text(), QStringLiteral("ORO"));
        QCOMPARE(f.lblFasciaCliente->text(), QStringLiteral("CLIENTI ORO"));
        QCOMPARE(env.msg().calls().size(), 0);
        f.cmbTipo->setCurrentIndex(0);
        f.txtDenominazione->setText(QStringLiteral("Cliente d'oro"));
        QVERIFY(f.saveRecord());
        // The chosen band reaches the table as its key, not as its code.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT FK_FASCIACLIENTE FROM Anagrafiche")).toInt(), fascia);
    }

    // A code that does not exist: the look-up's message, the code emptied,
    // no reference written.
    void codiceInesistente()
    {
        cTestEnv env;
        env.useSqlite();
        frmAnagrafica f;
        f.startMe(-1, true);
        attiva(&f);
        if (QTest::currentTestFailed())
            return;
        digita(f.txtBanca, QStringLiteral("nessuna"));
        // Typed in small letters and reported in capitals: the field converts as keys arrive.
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Codice: NESSUNA inesistente!")});
        QCOMPARE(f.txtBanca->text(), QString());
        QCOMPARE(f.txtBanca->property("Tag").toString(), QStringLiteral("0"));
        // The card sends the user back to the wrong code, possibly after the current event, hence
        // the retry.
        QTRY_COMPARE(QApplication::focusWidget(), f.txtBanca);
    }

    // The card hands its record back to the caller under the element name
    // it was given; -1 when closed unsaved.
    void restituzioneAlChiamante()
    {
        cTestEnv env;
        env.useSqlite();
        auto* f = new frmAnagrafica;
        // Attached before the card opens, so that no signal can be missed.
        QSignalSpy spy(f, &cEditorRecord::evtUnloadWithRecord);
        f->startMe(-1, true, -1, QStringLiteral("ClienteOrigine"));
        f->cmbTipo->setCurrentIndex(0);
        f->txtDenominazione->setText(QStringLiteral("Nuovo cliente"));
        QVERIFY(f->saveRecord());
        const qint32 lRid = f->chiave();
        f->close();
        // Exactly one signal for each closing; a second would hand the same record over twice.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("ClienteOrigine"));
        QCOMPARE(spy.at(0).at(1).toInt(), lRid);
        delete f;

        auto* g = new frmAnagrafica;
        QSignalSpy spyG(g, &cEditorRecord::evtUnloadWithRecord);
        g->startMe(-1, true, -1, QStringLiteral("Anagrafe"));
        g->close();
        QCOMPARE(spyG.size(), 1);
        // Callers must read -1 as nothing chosen, since the signal is sent even when nothing was
        // saved.
        QCOMPARE(spyG.at(0).at(1).toInt(), -1);
        delete g;
    }

    void eliminazione()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 lRid = inserisci(QStringLiteral("C"), QStringLiteral("Da eliminare"), 3);
        frmAnagrafica f;
        f.startMe(-1, true);
        QVERIFY(!f.deleteRecord()); // never saved: no question
        QCOMPARE(env.msg().calls().size(), 0);
        // The same form is used again, now to load a stored card.
        f.startMe(lRid);
        QCOMPARE(f.txtNumero->text(), QStringLiteral("00003"));
        env.msg().answer(MsgResult::No);
        QVERIFY(!f.deleteRecord());
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Eliminare il record con progressivo 00003?")});
        // After No the card still shows its record, so the user can go on working with it.
        QCOMPARE(rid(&f)->text(), QString::number(lRid));
        env.msg().answer(MsgResult::Yes);
        QVERIFY(f.deleteRecord());
        // After a deletion the card is blank and new; keeping the old key would make the next save
        // aim at a row that is gone.
        QCOMPARE(rid(&f)->text(), QStringLiteral("-1"));
        QCOMPARE(f.txtNumero->text(), QStringLiteral("(Auto)"));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Anagrafiche")).toInt(), 0);
    }

    // The statement opens on the account of the type and the card's key.
    void estrattoConto()
    {
        cTestEnv env;
        env.useSqlite();
        const qint32 lRid = inserisci(QStringLiteral("C"), QStringLiteral("Cliente"), 1);
        gContoClienti = 41;
        gContoFornitori = 42;
        QList<QPair<qint32, qint32>> aperti;
        // The opener is set on the class, not on one card, and this one holds a reference to the
        // local list aperti.
        frmAnagrafica::setApriEstrattoConto([&](qint32 c, qint32 r) { aperti << qMakePair(c, r); });
        frmAnagrafica f;
        f.startMe(-1, true);
        f.cmdEstrattoConto->click(); // no key: nothing
        f.startMe(lRid);
        f.cmdEstrattoConto->click();
        // With no type chosen there is no account to select, so 0 is passed along with the card's
        // key.
        f.cmbTipo->setCurrentIndex(-1);
        f.cmdEstrattoConto->click();
        // Removed before aperti goes out of scope; a later click would otherwise write to a list
        // that no longer exists.
        frmAnagrafica::setApriEstrattoConto({});
        // Three clicks but two entries: the one on the unsaved card opened nothing.
        QCOMPARE(aperti, (QList<QPair<qint32, qint32>>{{41, lRid}, {0, lRid}}));
    }
};

QTEST_MAIN(tst_frmAnagrafica)
#include "tst_frmAnagrafica.moc"
