// The document types: switches written 1/0, the mandatory lines in their
// order, the printer of a type ("Predefinita" stored empty, a printer no
// longer installed kept as itself), the hidden "Usa prezzi con IVA" that
// keeps its stored value, and the document menu rebuilt after every save
// and delete, following HIDEMENU.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bFinestre.h"
#include "printing/ui/bStampa.h"
#include "doctypes/ui/frmTipoDocumento.h"
#include "platform/cSettings.h"
#include "platform/ui/cReportPrinter.h"
#include "support/bTestiLunghi.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A printer list with two fixed names, so the contents of the printer combo don't depend on the
// machine running the tests. With the "Predefinita" entry at index 0 the combo holds three
// entries, the count that nuovoTipo and stampante check.
class Stampanti : public cReportPrinters
{
public:
    QStringList printerNames() override { return {QStringLiteral("Ufficio"), QStringLiteral("Magazzino")}; }
    QString defaultPrinterName() override { return QStringLiteral("Ufficio"); }
    int defaultOrientation(const QString&) override { return 1; }
    bool print(const cReportDocument&, const cPrintJob&, QString*) override { return true; }
};

// The entries of the document menu as the main window builds them.
QStringList menuDocumenti()
{
    // The fixed first entry is there even when the query returns no type, so a menu whose types
    // are all hidden compares equal to a list of one.
    QStringList voci{QStringLiteral("Seleziona Documento esistente...")};
    // HIDEMENU counts as hidden when it is neither Null nor 0. The Null test is needed because in
    // SQL a comparison of Null with 0 is not true, and a type without a value would drop out of
    // the menu.
    auto rs = ado().getNewRecordset(QStringLiteral("SELECT RID, DESCRIZIONE FROM TipoDocumenti WHERE (HIDEMENU IS NULL OR "
                                                   "HIDEMENU = 0) ORDER BY DESCRIZIONE"),
                                    QStringLiteral("test"));
    for (; rs && !rs->isEOF(); rs->MoveNext())
        voci << rs->text(QStringLiteral("DESCRIZIONE"));
    ado().disconnect();
    return voci;
}

// Reads one stored column of a type straight from the table, past the form. The column name has to
// be joined into the text because SQL parameters can't stand for names; the key is bound. The
// QVariant is returned unconverted so that a caller can tell Null from 0.
QVariant colonna(const QString& col, qint32 rid)
{
    return ado().getValueBySQL(QStringLiteral("SELECT ") + col + QStringLiteral(" FROM TipoDocumenti WHERE RID = ?"),
                               {rid}, QStringLiteral("test"));
}

// The ten switch columns that nuovoTipo walks through. USAPREZZIIVA is the one whose check box
// that test never ticks, hence its separate expected value there.
const QStringList kSwitch = {QStringLiteral("ACCOMPAGNATORIO"), QStringLiteral("MOSTRAVB"),
                             QStringLiteral("NONSTAMPAREVB"), QStringLiteral("STAMPAELENCOSPECIALE"),
                             QStringLiteral("MODIFICAPREZZOACQUISTO"), QStringLiteral("USAPREZZIIVA"),
                             QStringLiteral("FLEXCOUNTER"), QStringLiteral("HIDEMENU"),
                             QStringLiteral("HIDERICERCA"), QStringLiteral("USARDA")};

} // namespace

// Each test function runs between init and cleanup with its own database, printer list and menu
// callback, so the tests share no rows and can run in any order. The form under test is tracked by
// m_f, which apri sets.
class TestTipoDocumento : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<cTestEnv> m_env;
    // Holds the printers that were installed before init put in its own list; cleanup gives them
    // back.
    std::unique_ptr<cReportPrinters> m_stampanti;
    // A QPointer becomes null when the form is destroyed, whoever destroys it. The tests that
    // delete the form halfway, and the one that closes it, can therefore leave the final delete to
    // cleanup.
    QPointer<frmTipoDocumento> m_f;
    qint32 m_causale = 0;
    // Counts the calls of the menu callback, while m_menu keeps the entries read by the last call.
    // Together they show whether a rebuild took place and what it saw.
    int m_aggiornamenti = 0;
    QStringList m_menu;

    // Opens a new form and remembers it in m_f. Only the last form is remembered, so a test that
    // opens a second one deletes the first before calling this again.
    frmTipoDocumento* apri(qint32 lRid = -1, bool bNuovo = false)
    {
        m_f = new frmTipoDocumento;
        m_f->startMe(lRid, bNuovo, QStringLiteral("TipoDocumento"));
        QApplication::setActiveWindow(m_f);
        // The checks on the focus widget need an active window. A platform that doesn't activate
        // it gives a warning here and the test goes on.
        if (!QTest::qWaitForWindowActive(m_f))
            qWarning("finestra non attiva");
        return m_f;
    }
    QLineEdit* codice() const { return m_f->findChild<QLineEdit*>(QStringLiteral("txtCodice")); }
    QLineEdit* descrizione() const { return m_f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione")); }

    // A new type with every mandatory field filled, typed like a user.
    void compila(const QString& sCodice, const QString& sDescrizione)
    {
        // The key events go straight to the fields, and Return ends each entry as a user would.
        // The code and the causal may be typed in lower case: "fv" is stored as "FV", and "v"
        // finds the causal with code V.
        m_f->newRecord();
        QTest::keyClicks(codice(), sCodice);
        QTest::keyClick(codice(), Qt::Key_Return);
        QTest::keyClicks(descrizione(), sDescrizione);
        QTest::keyClick(descrizione(), Qt::Key_Return); // copies the description into the print title
        m_f->txtCausale->setFocus();
        QTest::keyClicks(m_f->txtCausale, QStringLiteral("v"));
        QTest::keyClick(m_f->txtCausale, Qt::Key_Return);
        // Index 0 is the one counter inserted by init, with RID 1. Index 1 of the reports is the
        // one nuovoTipo finds stored as DocumentoAccompagnatorio.rpt, so a change in the order of
        // the report list shows up there.
        m_f->cmbNumeratore->setCurrentIndex(0);
        m_f->cmbReport->setCurrentIndex(1);
    }

private Q_SLOTS:
    void init()
    {
        // The environment and its database come first, because the inserts below go through ado().
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        m_stampanti = setReportPrinters(std::make_unique<Stampanti>());
        // The key is read back from the insert instead of being assumed, since the tests compare
        // FK_CAUSALE with it.
        m_causale = ado().getIDByInsert(QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE) VALUES ('V', 'VENDITA')"),
                                        QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Causali"));
        ado().executeSQL(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (1, 'FATTURE')"));
        // A global outlives a test function, so it is set again each time; prezziIvaNascosto
        // changes it to 1.
        gUsaPrezziIva = 0;
        m_aggiornamenti = 0;
        m_menu.clear();
        // The menu is queried inside the callback, at the moment the form calls it. A rebuild that
        // came before the row was written would therefore show the old entries.
        impostaAggiornaMenuDocumenti([this] {
            ++m_aggiornamenti;
            m_menu = menuDocumenti();
        });
    }

    void cleanup()
    {
        // Teardown runs in reverse: the form goes while its database and printers still exist,
        // then the callback, which captures this, then the printers, and the environment last.
        // QtTest calls cleanup after a failed test too, and deleting a null pointer does nothing.
        delete m_f;
        impostaAggiornaMenuDocumenti({});
        setReportPrinters(std::move(m_stampanti));
        m_env.reset();
    }

    // Every field filled, no switch ticked: ten switches 0, both
    // percentages 0, never Null.
    void nuovoTipo()
    {
        apri();
        QCOMPARE(m_f->windowTitle(), QStringLiteral("Tipi di Documento"));
        QCOMPARE(m_f->cmbReport->currentIndex(), -1); // a new type starts with no report
        QCOMPARE(m_f->cmbStampante->currentText(), QStringLiteral("Predefinita"));
        QCOMPARE(m_f->cmbStampante->count(), 3);
        QCOMPARE(m_f->txtRDA1->text(), QStringLiteral("0,00"));
        QVERIFY(!m_f->txtRDA1->isEnabled());
        // Typed in lower case on purpose: the stored code is compared with "FV" further down.
        compila(QStringLiteral("fv"), QStringLiteral("Fattura vendita"));
        QCOMPARE(m_f->txtDescStampa->text(), QStringLiteral("Fattura vendita"));
        QCOMPARE(m_f->lblCausale->text(), QStringLiteral("VENDITA"));
        QVERIFY(m_f->saveRecord());
        QCOMPARE(m_env->msg().calls().size(), 0);
        const qint32 rid = m_f->chiave();
        QVERIFY(rid > 0);
        for (const QString& s : kSwitch) {
            // Null is tested apart from the value because a Null QVariant also converts to 0, and
            // toInt alone would let it pass.
            const QVariant v = colonna(s, rid);
            QVERIFY2(!v.isNull() && v.toInt() == 0, qPrintable(s));
        }
        for (const char* s : {"RDA1", "RDA2"}) {
            const QVariant v = colonna(QString::fromLatin1(s), rid);
            QVERIFY2(!v.isNull() && v.toDouble() == 0, s);
        }
        QCOMPARE(colonna(QStringLiteral("CODICE"), rid).toString(), QStringLiteral("FV"));
        QCOMPARE(colonna(QStringLiteral("FK_CAUSALE"), rid).toInt(), m_causale);
        QCOMPARE(colonna(QStringLiteral("NCONTATORE"), rid).toInt(), 1);
        QCOMPARE(colonna(QStringLiteral("REPORT"), rid).toString(), QStringLiteral("DocumentoAccompagnatorio.rpt"));
        QCOMPARE(colonna(QStringLiteral("DESCSTAMPA"), rid).toString(), QStringLiteral("Fattura vendita"));
        QVERIFY(!codice()->isReadOnly()); // stays editable until reloaded

        // Every switch ticked: written 1.
        for (QCheckBox* c : {m_f->chkAccompagnatorio, m_f->chkMostraVB, m_f->chkNonStampareVB,
                             m_f->chkStampaElencoSpeciale, m_f->chkModificaPrezzoAcquisto, m_f->chkFlexCounter,
                             m_f->chkHideMenu, m_f->chkHideRicerca, m_f->chkRDA})
            c->setChecked(true);
        m_f->txtRDA1->setText(QStringLiteral("20,00"));
        // The dot groups thousands and the comma separates decimals, so this text has to be stored
        // as 1000.5 and come back in the same form after the refresh.
        m_f->txtRDA2->setText(QStringLiteral("1.000,50"));
        QVERIFY(m_f->saveRecord());
        // The second save is read under the same rid, so it has to update the row and not add
        // another. USAPREZZIIVA stays 0 because its check box is not in the list ticked above.
        for (const QString& s : kSwitch)
            QCOMPARE(colonna(s, rid).toInt(), s == QLatin1String("USAPREZZIIVA") ? 0 : 1);
        QCOMPARE(colonna(QStringLiteral("RDA1"), rid).toDouble(), 20.0);
        QCOMPARE(colonna(QStringLiteral("RDA2"), rid).toDouble(), 1000.5);
        m_f->refreshRecord();
        QCOMPARE(m_f->txtRDA2->text(), QStringLiteral("1.000,50"));
        QVERIFY(m_f->txtRDA1->isEnabled());
        QCOMPARE(m_f->windowTitle(), QStringLiteral("Tipi di Documento: Fattura vendita"));
    }

    void obbligatori()
    {
        apri();
        // With this switch on, the two percentages become mandatory and add the last two lines of
        // the message. In nuovoTipo the same 0,00 values are saved without complaint while it is
        // off.
        m_f->chkRDA->setChecked(true);
        QVERIFY(!m_f->saveRecord());
        // The list has one element: all the missing fields are reported together in a single
        // message, not one message for each.
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Attenzione:\n - Campo [Codice] Obbligatorio.\n - Campo [Descrizione] "
                                            "Obbligatorio.\n - Campo [Descrizione Stampa] Obbligatorio.\n - Campo "
                                            "[Causale] Obbligatorio.\n - Campo [Contatore] Obbligatorio.\n - Campo "
                                            "[Report] Obbligatorio.\n - Campo [R.D.A. % (1)] Obbligatorio.\n - Campo "
                                            "[R.D.A. % (2)] Obbligatorio.\n")});
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM TipoDocumenti")).toInt(), 0);
        QCOMPARE(m_aggiornamenti, 0);
    }

    // "Predefinita" is stored as an empty value under the type's code and
    // loads back as "Predefinita"; a named printer loads as itself; one
    // that is no longer installed shows as itself and is kept by a save.
    void stampante()
    {
        apri();
        compila(QStringLiteral("DDT"), QStringLiteral("Bolla"));
        QVERIFY(m_f->saveRecord());
        const qint32 rid = m_f->chiave();
        QCOMPARE(getStampanteDocumento(QStringLiteral("DDT")), QString());
        // Stored, as an empty value (not merely missing).
        QCOMPARE(cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("StampantiDocumenti"),
                                       QStringLiteral("DDT"), QStringLiteral("assente")),
                 QString());
        m_f->cmbStampante->setCurrentIndex(m_f->cmbStampante->findText(QStringLiteral("Magazzino")));
        QVERIFY(m_f->saveRecord());
        QCOMPARE(getStampanteDocumento(QStringLiteral("DDT")), QStringLiteral("Magazzino"));
        m_f->newRecord();
        QCOMPARE(m_f->cmbStampante->currentText(), QStringLiteral("Predefinita"));
        m_f->refreshRecord(); // a new record: nothing
        // The form is built again so that the printer shown next comes from the stored setting and
        // not from what the old combo still held.
        delete m_f;
        apri(rid);
        QCOMPARE(m_f->cmbStampante->currentText(), QStringLiteral("Magazzino"));
        m_f->cmbStampante->setCurrentIndex(0);
        QVERIFY(m_f->saveRecord());
        delete m_f;
        apri(rid);
        QCOMPARE(m_f->cmbStampante->currentText(), QStringLiteral("Predefinita"));

        // "Vecchia" is not among the names that Stampanti returns, so the form has to add it to
        // the combo by itself. The save that follows must not turn it into "Predefinita".
        setStampanteDocumento(QStringLiteral("DDT"), QStringLiteral("Vecchia"));
        m_f->refreshRecord();
        QCOMPARE(m_f->cmbStampante->currentText(), QStringLiteral("Vecchia"));
        QVERIFY(m_f->saveRecord());
        QCOMPARE(getStampanteDocumento(QStringLiteral("DDT")), QStringLiteral("Vecchia"));
        // Another type does not inherit the entry.
        m_f->newRecord();
        QCOMPARE(m_f->cmbStampante->findText(QStringLiteral("Vecchia")), -1);
        QCOMPARE(m_f->cmbStampante->count(), 3);
    }

    void prezziIvaNascosto()
    {
        // The type is inserted with the switch on while gUsaPrezziIva is 0. If the save took a
        // hidden box as unticked, the column would fall from 1 to 0.
        const qint32 rid = cDatiTest().tipoDocumento({.codice = QStringLiteral("SC"),
                                                      .descrizione = QStringLiteral("Scontrino"),
                                                      .causale = m_causale,
                                                      .numeratore = 1,
                                                      .usaPrezziIva = true,
                                                      .descStampa = QStringLiteral("Scontrino"),
                                                      .report = QStringLiteral("Documento.rpt")});
        apri(rid);
        QVERIFY(m_f->chkUsaPrezziIva->isHidden());
        QVERIFY(m_f->saveRecord());
        QCOMPARE(colonna(QStringLiteral("USAPREZZIIVA"), rid).toInt(), 1);
        delete m_f;
        // Set before the form is opened again, so that the new form is built with the option on
        // and shows the box with its stored value.
        gUsaPrezziIva = 1;
        apri(rid);
        QVERIFY(!m_f->chkUsaPrezziIva->isHidden());
        QVERIFY(m_f->chkUsaPrezziIva->isChecked());
    }

    // Every save and every delete rebuild the menu; a hidden type leaves it.
    void menuDopoSalvataggio()
    {
        apri();
        compila(QStringLiteral("FV"), QStringLiteral("Fattura"));
        QVERIFY(m_f->saveRecord());
        QCOMPARE(m_aggiornamenti, 1);
        // The outer parentheses are needed: the preprocessor doesn't treat braces as grouping, and
        // the comma between the two entries would split the macro argument.
        QCOMPARE(m_menu, (QStringList{QStringLiteral("Seleziona Documento esistente..."), QStringLiteral("Fattura")}));
        m_f->chkHideMenu->setChecked(true);
        QVERIFY(m_f->saveRecord());
        QCOMPARE(m_aggiornamenti, 2);
        QCOMPARE(m_menu, QStringList{QStringLiteral("Seleziona Documento esistente...")});
        // A refused save rebuilds nothing.
        descrizione()->clear();
        QVERIFY(!m_f->saveRecord());
        QCOMPARE(m_aggiornamenti, 2);
        m_f->refreshRecord();
        // The answer is given beforehand, as deleteRecord asks for confirmation before it returns.
        // The refresh above has already brought back the description cleared for the refused save.
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(m_f->deleteRecord());
        QCOMPARE(m_aggiornamenti, 3);
    }

    // A type that documents name: the integrity message; the menu is not
    // rebuilt and the type stays.
    void eliminazioneRifiutata()
    {
        const qint32 rid = cDatiTest().tipoDocumento({.codice = QStringLiteral("FV"),
                                                      .descrizione = QStringLiteral("Fattura"),
                                                      .causale = m_causale,
                                                      .numeratore = 1,
                                                      .descStampa = QStringLiteral("Fattura"),
                                                      .report = QStringLiteral("Documento.rpt")});
        // This movement names the type, which is what makes the delete fail. Its own success is
        // checked, or a failed insert would let the type be deleted and hide the real cause.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) VALUES (1, 2026, '2026-01-02 00:00:00', ?)"), {rid},
                                 QStringLiteral("test")));
        apri(rid);
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(!m_f->deleteRecord());
        // Two messages: the confirmation answered with Yes, then the one about integrity at index
        // 1.
        QCOMPARE(m_env->msg().texts().size(), 2);
        QVERIFY(m_env->msg().texts().at(1).contains(QStringLiteral("integrità")));
        QCOMPARE(m_aggiornamenti, 0);
        QCOMPARE(m_f->chiave(), rid);
    }

    // Opened by the document window for a new type: the element name and
    // the new key come back on closing; the causal field looks codes up.
    void eventoEcausale()
    {
        apri(-1, true);
        // The spy is connected before the form closes, because the signal is emitted on closing.
        // It keeps its own copy of the arguments, which are read afterwards.
        QSignalSpy ev(m_f.data(), &cEditorRecord::evtUnloadWithRecord);
        m_f->txtCausale->setFocus();
        QTest::keyClicks(m_f->txtCausale, QStringLiteral("X"));
        QTest::keyClick(m_f->txtCausale, Qt::Key_Return);
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice: X inesistente!")});
        // An unknown code leaves the field with key 0, so no earlier causal stays attached to the
        // text.
        QCOMPARE(m_f->txtCausale->property("Tag").toString(), QStringLiteral("0"));
        // Polled and not compared at once, since the focus may come back only after pending events
        // are processed.
        QTRY_COMPARE(QApplication::focusWidget(), m_f->txtCausale);
        m_env->msg().clear();
        compila(QStringLiteral("NC"), QStringLiteral("Nota credito"));
        QVERIFY(m_f->saveRecord());
        const qint32 rid = m_f->chiave();
        m_f->close();
        QCOMPARE(ev.size(), 1);
        QCOMPARE(ev.first().at(0).toString(), QStringLiteral("TipoDocumento"));
        QCOMPARE(ev.first().at(1).toInt(), rid);
    }

    // The print title takes what its column holds, the causal what the
    // causal's code holds, whatever is typed.
    void lunghezzeCampi_data()
    {
        // colonneDigitati declares the columns, so the values of each row below must follow its
        // number and order of columns. The first one is the object name of the field.
        testiLunghi::colonneDigitati();
        QTest::newRow("titolo di stampa") << "txtDescStampa" << 80 << 50;
        QTest::newRow("causale") << "txtCausale" << 30 << 10;
    }
    void lunghezzeCampi()
    {
        apri();
        testiLunghi::digitaOltre(m_f);
    }
};

// QTEST_MAIN builds the QApplication that the widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestTipoDocumento)
#include "tst_tipoDocumento.moc"
