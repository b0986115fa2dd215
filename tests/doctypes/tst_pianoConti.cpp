// The chart of accounts: the code rules of the editor (length, parents,
// the save by F5 from inside the code field), the account tree (orphans
// skipped, the preselected account shown), the browse that leaves edits
// alone when the tree is closed, the delete of an account with accounts
// under it, and the print.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/frmPreview.h"
#include "doctypes/bPianoConti.h"
#include "doctypes/ui/frmPianoConti.h"
#include "doctypes/ui/frmRicercaConto.h"
#include "platform/ui/cReportPrinter.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Writes straight to the table and returns the new key. It bypasses the editor's rules, which lets
// the tests store orphans and codes of a wrong length.
qint32 conto(const QString& codice, const QString& descrizione)
{
    return ado().getIDByInsert(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                               {codice, descrizione}, QStringLiteral("test"), QStringLiteral("RID"),
                               QStringLiteral("PianoConti"));
}

int contaConti(const QString& codice)
{
    return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM PianoConti WHERE CODICE = ?"), {codice},
                               QStringLiteral("test")).toInt();
}

// Reads the table rather than the form, so a match proves that the save reached the database.
QString descrizioneConto(const QString& codice)
{
    return ado().getValueBySQL(QStringLiteral("SELECT DESCRIZIONE FROM PianoConti WHERE CODICE = ?"), {codice},
                               QStringLiteral("test")).toString();
}

// The tests compare whole message texts, so these two constants must match the program's wording
// exactly, line breaks and spaces included.
const QString kFormato = QStringLiteral(
    "Formato Codice Errato!\nMASTRO  = 2 Caratteri\nCONTO = 3 Caratteri\nSOTTOCONTO = 3 Caratteri");
const QString kGenitori = QStringLiteral("Attenzione! Il codice inserito non è valido: \nMastro e/o Conto non trovati.");

// Stands in for the system printers: it offers one printer and reports each job as printed without
// sending anything. Only stampa installs it.
class NessunaStampante : public cReportPrinters
{
public:
    QStringList printerNames() override { return {QStringLiteral("Ufficio")}; }
    QString defaultPrinterName() override { return QStringLiteral("Ufficio"); }
    int defaultOrientation(const QString&) override { return 1; }
    bool print(const cReportDocument&, const cPrintJob&, QString*) override { return true; }
};

} // namespace

// Each test starts from a new environment holding just the mastro 01 and the conto 01001, adds
// what it needs, and drives the real form with keys and clicks. The outcome is read from the
// widgets, from the table and from the messages recorded by the environment. Answers to questions
// are queued before the action that asks them.
class TestPianoConti : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<cTestEnv> m_env;
    // The pointer turns null when the form is destroyed. Tests can therefore delete the form
    // midway, and the delete in cleanup then does nothing if no form was opened again.
    QPointer<frmPianoConti> m_f;

    // Overwrites m_f without deleting the form it pointed to, so a test that opens a second form
    // must delete the first one beforehand. The default key -1 opens the form with no account. The
    // wait matters because focus checks need an active window; a timeout only logs a warning and
    // the test goes on.
    frmPianoConti* apri(qint32 lRid = -1)
    {
        m_f = new frmPianoConti;
        m_f->startMe(lRid);
        QApplication::setActiveWindow(m_f);
        if (!QTest::qWaitForWindowActive(m_f))
            qWarning("finestra non attiva");
        return m_f;
    }
    // The fields are found by object name, so renaming them in the form breaks these lookups. A
    // form must be open, since m_f is used without a check.
    QLineEdit* codice() const { return m_f->findChild<QLineEdit*>(QStringLiteral("txtCodice")); }
    QLineEdit* descrizione() const { return m_f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione")); }
    // The label holds the key of the account shown. It is empty on a form opened without a key,
    // and "-1" after a delete.
    QString rid() const { return m_f->findChild<QLabel*>(QStringLiteral("lblRID"))->text(); }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        conto(QStringLiteral("01"), QStringLiteral("ATTIVITA"));
        conto(QStringLiteral("01001"), QStringLiteral("CASSA E BANCHE"));
    }

    void cleanup()
    {
        // The widgets go before the environment, so none of them outlives the database it was
        // opened on. Previews are top-level windows and are searched for separately, or they would
        // stay open into the next test.
        delete m_f;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmPreview*>(w))
                delete w;
        m_env.reset();
    }

    void livelli()
    {
        QCOMPARE(livelloConto(QStringLiteral("01")), 1);
        QCOMPARE(livelloConto(QStringLiteral("01001")), 2);
        QCOMPARE(livelloConto(QStringLiteral("01001001")), 3);
        // Only the lengths 2, 5 and 8 are levels. These samples have 0, 1, 3, 4, 6, 7 and 9
        // characters, the values around each valid length, and all must give 0.
        for (const char* c : {"", "1", "011", "0100", "010010", "0100100", "010010011"})
            QCOMPARE(livelloConto(QString::fromLatin1(c)), 0);
        // The parent is the code without its last group: 8 characters become 5, 5 become 2, and a
        // mastro has no parent.
        QCOMPARE(codicePadre(QStringLiteral("01001001")), QStringLiteral("01001"));
        QCOMPARE(codicePadre(QStringLiteral("01001")), QStringLiteral("01"));
        QCOMPARE(codicePadre(QStringLiteral("01")), QString());
    }

    // Each code typed into a new account, once left with Enter (the field's
    // own check) and once saved with F5 from inside the field.
    void regoleCodice_data()
    {
        QTest::addColumn<QString>("sCodice");
        QTest::addColumn<QString>("avvisoUscita"); // message on leaving the field ("" none)
        // Independent of the message column: a wrong length blocks the save, while missing parents
        // only cause a warning on leaving the field, and the account is still stored.
        QTest::addColumn<bool>("salvatoConF5");
        QTest::addColumn<QString>("mastro");
        QTest::addColumn<QString>("contoPadre");
        QTest::newRow("1 carattere") << "1" << kFormato << false << "" << "";
        QTest::newRow("3 caratteri") << "011" << kFormato << false << "" << "";
        QTest::newRow("4 caratteri") << "0100" << kFormato << false << "" << "";
        QTest::newRow("6 caratteri") << "010010" << kFormato << false << "" << "";
        QTest::newRow("7 caratteri") << "0100100" << kFormato << false << "" << "";
        QTest::newRow("mastro nuovo") << "03" << "" << true << "" << "";
        QTest::newRow("conto con mastro") << "01002" << "" << true << "ATTIVITA" << "";
        QTest::newRow("conto senza mastro") << "02001" << kGenitori << true << "" << "";
        QTest::newRow("sottoconto con conto") << "01001001" << "" << true << "ATTIVITA" << "CASSA E BANCHE";
        // The mastro 01 exists but the conto 01002 does not. The warning appears, yet the mastro's
        // description is still shown and only the conto's stays empty.
        QTest::newRow("sottoconto senza conto") << "01002001" << kGenitori << true << "ATTIVITA" << "";
        QTest::newRow("sottoconto senza mastro") << "05001001" << kGenitori << true << "" << "";
    }

    void regoleCodice()
    {
        QFETCH(QString, sCodice);
        QFETCH(QString, avvisoUscita);
        QFETCH(bool, salvatoConF5);
        QFETCH(QString, mastro);
        QFETCH(QString, contoPadre);

        // Leaving the field.
        apri();
        m_f->newRecord();
        QCOMPARE(QApplication::focusWidget(), codice());
        QTest::keyClicks(codice(), sCodice);
        // Enter moves the focus on, and leaving the field is what starts the check of the code.
        QTest::keyClick(codice(), Qt::Key_Return);
        QCoreApplication::processEvents();
        const QStringList attesi = avvisoUscita.isEmpty() ? QStringList() : QStringList{avvisoUscita};
        QCOMPARE(m_env->msg().texts(), attesi); // once: never twice for one leaving
        // After a format error the focus may return only once further events are handled, so this
        // check polls. Missing parents do not hold the user back: the focus has moved on to the
        // description.
        if (avvisoUscita == kFormato)
            QTRY_COMPARE(QApplication::focusWidget(), codice()); // back into the code field
        else
            QCOMPARE(QApplication::focusWidget(), descrizione());
        QCOMPARE(m_f->lblMastro->text(), mastro);
        QCOMPARE(m_f->lblConto->text(), contoPadre);
        // The second half needs a fresh form and an empty message list, otherwise the warnings
        // from leaving the field would be counted again below.
        delete m_f;
        m_env->msg().clear();

        // F5 pressed while the focus is still in the code field.
        apri();
        m_f->newRecord();
        // Gives the new account a description before the code is typed, so that the outcome of F5
        // depends on the code alone.
        descrizione()->setText(QStringLiteral("NUOVO"));
        codice()->setFocus();
        QTest::keyClicks(codice(), sCodice);
        QTest::keyClick(codice(), Qt::Key_F5);
        QCOMPARE(contaConti(sCodice), salvatoConF5 ? 1 : 0);
        // Saving with F5 gives no warning about missing parents. For 02001, leaving the field
        // shows kGenitori, but F5 stores the account and shows nothing.
        QCOMPARE(m_env->msg().texts(), salvatoConF5 ? QStringList() : QStringList{kFormato});
        // A refused save leaves the label without a positive key, since an empty text converts to
        // 0.
        QCOMPARE(rid().toInt() > 0, salvatoConF5);
    }

    // A new record given the code of a stored account shows that account.
    void codiceEsistenteCaricaIlConto()
    {
        apri();
        m_f->newRecord();
        // This text must be overwritten by the stored description. That shows the account was
        // loaded, not merely recognised.
        descrizione()->setText(QStringLiteral("DIGITATA"));
        codice()->setFocus();
        QTest::keyClicks(codice(), QStringLiteral("01001"));
        QTest::keyClick(codice(), Qt::Key_Return);
        QCOMPARE(descrizione()->text(), QStringLiteral("CASSA E BANCHE"));
        // The code of a stored account cannot be edited; it was writable a moment earlier, while
        // the record was new.
        QVERIFY(codice()->isReadOnly());
        QCOMPARE(m_f->windowTitle(), QStringLiteral("Conto: CASSA E BANCHE"));
        QCOMPARE(m_f->lblMastro->text(), QStringLiteral("ATTIVITA"));
        QCOMPARE(m_env->msg().calls().size(), 0);
        // New keeps the caption of the last account shown.
        m_f->newRecord();
        QCOMPARE(m_f->windowTitle(), QStringLiteral("Conto: CASSA E BANCHE"));
        QCOMPARE(m_f->lblMastro->text(), QString());
    }

    // The tree over a chart that holds orphans (a conto without its mastro,
    // a sottoconto without its conto) and a code of another length: they are
    // left out, the rest loads, and no error is reported.
    void alberoConOrfani()
    {
        const qint32 sot = conto(QStringLiteral("01001001"), QStringLiteral("CASSA CONTANTI"));
        conto(QStringLiteral("01001002"), QStringLiteral("BANCA"));
        // 02001 comes before 03001 both in order of insertion and in order of code, so a load that
        // stopped at the first orphan would miss 03001.
        conto(QStringLiteral("02001"), QStringLiteral("ORFANO DI MASTRO"));
        conto(QStringLiteral("03"), QStringLiteral("PASSIVITA"));
        conto(QStringLiteral("04001001"), QStringLiteral("ORFANO DI CONTO"));
        conto(QStringLiteral("03001"), QStringLiteral("FORNITORI"));
        conto(QStringLiteral("123"), QStringLiteral("FUORI FORMATO"));
        frmRicercaConto f;
        f.carica(sot);
        QCOMPARE(m_env->msg().calls().size(), 0);
        QTreeWidget* t = f.TreeConti;
        QCOMPARE(t->topLevelItemCount(), 1);
        QTreeWidgetItem* root = t->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("Piano dei Conti"));
        QStringList mastri;
        for (int i = 0; i < root->childCount(); ++i)
            mastri << root->child(i)->text(0);
        QCOMPARE(mastri, (QStringList{QStringLiteral("01 ATTIVITA"), QStringLiteral("03 PASSIVITA")}));
        // Nodes are looked up by a prefix for the level, MAS_, CON_ or SOT_, followed by the code.
        // The root's key is ROT_ alone.
        QVERIFY(f.nodo(QStringLiteral("CON_03001"))); // loaded after the orphans
        QVERIFY(!f.nodo(QStringLiteral("CON_02001")));
        QVERIFY(!f.nodo(QStringLiteral("SOT_04001001")));
        // The code 123 must not be cut to its first two characters and shown as a mastro 12.
        QVERIFY(!f.nodo(QStringLiteral("MAS_12")));
        QTreeWidgetItem* cassa = f.nodo(QStringLiteral("CON_01001"));
        QCOMPARE(cassa->childCount(), 2);
        QCOMPARE(cassa->child(0)->text(0), QStringLiteral("01001001 CASSA CONTANTI"));
        QCOMPARE(cassa->child(1)->text(0), QStringLiteral("01001002 BANCA"));
        // Opened on a sub-account: selected, its parents expanded.
        QCOMPARE(t->currentItem(), f.nodo(QStringLiteral("SOT_01001001")));
        QVERIFY(f.nodo(QStringLiteral("MAS_01"))->isExpanded());
        QVERIFY(cassa->isExpanded());
        QVERIFY(!f.nodo(QStringLiteral("MAS_03"))->isExpanded());

        // Confirming an account chooses it, once; the root chooses nothing.
        QSignalSpy scelte(&f, &frmRicercaConto::evtContoSelezionato);
        t->setCurrentItem(f.nodo(QStringLiteral("CON_03001")));
        f.conferma();
        QVERIFY(f.scelto());
        QCOMPARE(scelte.size(), 1);
        QCOMPARE(f.RID, qint32(ado().getValueBySQL(QStringLiteral("SELECT RID FROM PianoConti WHERE CODICE = '03001'")).toInt()));
        // Loading again also clears the earlier choice: RID goes from the key of 03001 back to
        // sot. Items fetched before this call belong to the old tree, so the root is looked up
        // again by key.
        f.carica(sot); // the tree is built again
        t->setCurrentItem(f.nodo(QStringLiteral("ROT_")));
        f.conferma();
        QVERIFY(!f.scelto());
        QCOMPARE(f.RID, sot);
        // Still 1 from the first confirmation, so confirming the root sent no signal.
        QCOMPARE(scelte.size(), 1);
    }

    void alberoVuoto()
    {
        ado().executeSQL(QStringLiteral("DELETE FROM PianoConti"));
        frmRicercaConto f;
        // The key 5 names no account in the emptied table. The tree shows just its root, and
        // confirming leaves RID at the value passed in.
        f.carica(5);
        QCOMPARE(f.TreeConti->topLevelItemCount(), 1);
        QCOMPARE(f.TreeConti->topLevelItem(0)->childCount(), 0);
        f.conferma();
        QVERIFY(!f.scelto());
        QCOMPARE(f.RID, 5);
    }

    // Browsing through the real tree: closing it keeps the account shown
    // with its edits; choosing an account shows it.
    void sfogliaConAlbero()
    {
        const qint32 cassa = ado().getValueBySQL(QStringLiteral("SELECT RID FROM PianoConti WHERE CODICE = '01001'")).toInt();
        apri(cassa);
        QCOMPARE(rid(), QString::number(cassa));
        descrizione()->setText(QStringLiteral("MODIFICATA"));
        bool visto = false;
        // The click below blocks while the tree is open as a modal window. The timer is set first,
        // so its function runs inside that window's event loop and can inspect and close it.
        QTimer::singleShot(0, this, [&] {
            auto* albero = qobject_cast<frmRicercaConto*>(QApplication::activeModalWidget());
            // The result is kept and checked after the click returns. A failed QVERIFY in here
            // would leave only this function, with the tree still open.
            visto = albero && albero->TreeConti->currentItem() == albero->nodo(QStringLiteral("CON_01001"));
            if (albero)
                albero->cmdChiudi->click();
        });
        m_f->findChild<QPushButton*>(QStringLiteral("cmdSfoglia0"))->click();
        QVERIFY(visto);
        // Closing without a choice must not reload the account, or the unsaved text would be
        // replaced by CASSA E BANCHE.
        QCOMPARE(descrizione()->text(), QStringLiteral("MODIFICATA"));
        QCOMPARE(rid(), QString::number(cassa));

        QTimer::singleShot(0, this, [&] {
            auto* albero = qobject_cast<frmRicercaConto*>(QApplication::activeModalWidget());
            if (albero) {
                albero->TreeConti->setCurrentItem(albero->nodo(QStringLiteral("MAS_01")));
                QTest::keyClick(albero->TreeConti, Qt::Key_Return); // Enter confirms
            }
        });
        // F3 in the code field opens the same tree as the button, even though the code of a stored
        // account is read-only.
        QTest::keyClick(codice(), Qt::Key_F3);
        QCOMPARE(descrizione()->text(), QStringLiteral("ATTIVITA"));
        QCOMPARE(codice()->text(), QStringLiteral("01"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void eliminazione()
    {
        const qint32 mastro = ado().getValueBySQL(QStringLiteral("SELECT RID FROM PianoConti WHERE CODICE = '01'")).toInt();
        apri(mastro);
        // A mastro with a conto under it: refused, nothing asked.
        QVERIFY(!m_f->deleteRecord());
        // A single message means that the refusal was shown and no confirmation was asked. No
        // answer had been queued for one.
        QCOMPARE(m_env->msg().calls().size(), 1);
        QCOMPARE(m_env->msg().calls().first().text,
                 QStringLiteral("Impossibile eliminare il conto 01: esistono conti o sottoconti che ne fanno parte."));
        QCOMPARE(contaConti(QStringLiteral("01")), 1);
        QCOMPARE(rid(), QString::number(mastro));
        // A look-alike code is not a child: "010" is no account of "01".
        m_env->msg().clear();
        const qint32 foglia = conto(QStringLiteral("02"), QStringLiteral("FOGLIA"));
        conto(QStringLiteral("020"), QStringLiteral("FUORI FORMATO"));
        // The code 020 belongs to no level, yet once stored it makes 02 count as having accounts
        // under it.
        QCOMPARE(haContiFigli(QStringLiteral("02"), foglia, QStringLiteral("test")), std::optional<bool>(true));
        // The key 0 matches no row, and 01001 is still not counted as its own child.
        QCOMPARE(haContiFigli(QStringLiteral("01001"), 0, QStringLiteral("test")), std::optional<bool>(false));
        // A conto with nothing under it goes after the question.
        delete m_f;
        const qint32 cassa = ado().getValueBySQL(QStringLiteral("SELECT RID FROM PianoConti WHERE CODICE = '01001'")).toInt();
        apri(cassa);
        // The answer has to be queued before deleteRecord, which asks its question during the
        // call.
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(m_f->deleteRecord());
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Eliminare il record 01001?")});
        QCOMPARE(contaConti(QStringLiteral("01001")), 0);
        // The form stays open after the delete but no longer points to an account.
        QCOMPARE(rid(), QStringLiteral("-1"));
    }

    // An account a causal names: the database refuses the delete, the
    // access object says so, the account stays.
    void eliminazioneRifiutataDalDatabase()
    {
        const qint32 cassa = ado().getValueBySQL(QStringLiteral("SELECT RID FROM PianoConti WHERE CODICE = '01001'")).toInt();
        // The causal's reference to the account is what makes the database refuse. 01001 has no
        // accounts under it, so the form's own check lets the delete through to the question.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE, FK_ContoDare1) VALUES ('V', 'VENDITA', ?)"),
                                 {cassa}, QStringLiteral("test")));
        apri(cassa);
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(!m_f->deleteRecord());
        // Two messages in order: the confirmation, answered Yes, and then the database error,
        // which must mention integrity.
        QCOMPARE(m_env->msg().texts().size(), 2);
        QVERIFY(m_env->msg().texts().at(1).contains(QStringLiteral("integrità")));
        QCOMPARE(contaConti(QStringLiteral("01001")), 1);
        QCOMPARE(rid(), QString::number(cassa));
    }

    void aperturaEModifica()
    {
        apri();
        QCOMPARE(rid(), QString()); // opened without a key: empty
        QCOMPARE(m_f->windowTitle(), QStringLiteral("Piano dei Conti"));
        const qint32 cassa = ado().getValueBySQL(QStringLiteral("SELECT RID FROM PianoConti WHERE CODICE = '01001'")).toInt();
        delete m_f;
        apri(cassa);
        QCOMPARE(m_f->lblMastro->text(), QStringLiteral("ATTIVITA"));
        // For a stored conto this label shows its own description. In regoleCodice the new conto
        // 01002 leaves it empty, because that code is not in the table yet.
        QCOMPARE(m_f->lblConto->text(), QStringLiteral("CASSA E BANCHE"));
        // The keys are typed in lower case at the end of the existing text, while the stored
        // description is expected entirely in upper case.
        QTest::keyClicks(descrizione(), QStringLiteral(" e posta"));
        QTest::keyClick(descrizione(), Qt::Key_F5);
        QCOMPARE(descrizioneConto(QStringLiteral("01001")), QStringLiteral("CASSA E BANCHE E POSTA"));
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    void stampa()
    {
        auto stampanti = setReportPrinters(std::make_unique<NessunaStampante>());
        const QString reports = m_env->programFolder() + QStringLiteral("/AccessReports");
        QDir().mkpath(reports);
        // The folder is stored with a closing slash.
        gReportPath = reports + u'/';
        // The real report definition is found relative to the test data folder given by an
        // environment variable. cleanPath resolves the two steps upwards.
        const QString sorgente = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                                 + QStringLiteral("/../../reports/PianoConti.qrp"));
        // QFile::copy does not overwrite, so the target must not exist yet. On failure the message
        // shows the source path, which points to a wrong or unset variable.
        QVERIFY2(QFile::copy(sorgente, reports + QStringLiteral("/PianoConti.qrp")), qPrintable(sorgente));
        apri();
        auto* stampa = m_f->findChild<QPushButton*>(QStringLiteral("cmdCommand4"));
        QVERIFY(stampa && !stampa->isHidden());
        stampa->click();
        QCOMPARE(m_env->msg().calls().size(), 0);
        QVERIFY(m_f->anteprima());
        QCOMPARE(m_f->anteprima()->windowTitle(), QStringLiteral("Stampa Piano dei Conti"));
        // The chart holds only the two accounts from init, which fit on one page.
        QCOMPARE(m_f->anteprima()->pageCount(), 1);
        setReportPrinters(std::move(stampanti));
    }
};

QTEST_MAIN(TestPianoConti)
#include "tst_pianoConti.moc"
