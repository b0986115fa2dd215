// The conversion wizard's window over the model: controls following the
// steps, the list with its hidden key columns and running total, F3 and
// the look-ups, the focus after a refused "Fine", and the hand-over of the
// generated documents.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "docgen/ui/frmDocumentiWizard.h"
#include "support/cPerTipo.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// For each database one set of rows is inserted, then a single window is driven through the whole
// wizard by clicks, key presses and focus changes. The steps of percorso build on one another: the
// type chosen first decides the origin, the origin emptied by F3 causes the later refusal, and the
// keys of the simulated generation are what the window hands over at the end. Searches are
// answered from a queue and the generation is replaced by a stub, so neither opens a dialog nor
// creates documents.
const QString kSrc = QStringLiteral("tst_frmDocumentiWizard");

// Values are bound by position, so both lists need the same length and order. Three columns give
// "VALUES (?,?,?)"; table and column names go into the text as they are.
qint32 inserisci(const QString& sTabella, const QStringList& colonne, const QVariantList& valori)
{
    QStringList segnaposti;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        segnaposti << QStringLiteral("?");
    return ado().getIDByInsert(QStringLiteral("INSERT INTO ") + sTabella + QStringLiteral(" (") + colonne.join(u',')
                                   + QStringLiteral(") VALUES (") + segnaposti.join(u',') + u')',
                               valori, kSrc, QStringLiteral("RID"), sTabella);
}

// The window with its search dialog scripted.
class cWizardProva : public frmDocumentiWizard
{
public:
    // Keys to return from the coming searches, in order; a test fills it just before the click
    // that searches.
    QList<qint32> risposte;
    // Every query the window asked for, kept so that a test can compare its text.
    QStringList ricerche;

protected:
    // With no answer queued it returns 0, which the window treats as a cancelled search.
    qint32 cerca(const QString& sSql) override
    {
        ricerche << sSql;
        return risposte.isEmpty() ? 0 : risposte.takeFirst();
    }
};

// Imitates a user who types and moves on: the code is looked up when the box loses focus, so
// setting the text alone would not be enough. A failed QVERIFY here leaves only this helper, which
// is why callers ask currentTestFailed() afterwards.
void lascia(QLineEdit* box, const QString& sTesto, QWidget* dopo)
{
    box->setFocus(Qt::OtherFocusReason);
    QVERIFY(box->hasFocus());
    box->setText(sTesto);
    dopo->setFocus(Qt::OtherFocusReason);
    QVERIFY(!box->hasFocus());
}

} // namespace

class tst_frmDocumentiWizard : public QObject
{
    Q_OBJECT
public:
    explicit tst_frmDocumentiWizard(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    // Keys of the inserted rows by short name, filled once in initTestCase and read by the test.
    QHash<QString, qint32> m_k;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        m_k[QStringLiteral("MAG")] = inserisci(QStringLiteral("Magazzini"), {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE")},
                                               {QStringLiteral("MAG"), QStringLiteral("Sede")});
        m_k[QStringLiteral("cli")] = inserisci(QStringLiteral("Anagrafiche"), {QStringLiteral("NUMERO"), QStringLiteral("TIPO"), QStringLiteral("DENOMINAZIONE")},
                                               {10, QStringLiteral("C"), QStringLiteral("Rossi")});
        const QStringList cau{QStringLiteral("CODICE"), QStringLiteral("ORIGINE"), QStringLiteral("DESTINAZIONE"), QStringLiteral("OPERAZIONE"),
                              QStringLiteral("FK_MagazzinoOrig")};
        // Both reasons have a warehouse origin (3) and a customer destination (1), but this one
        // has no default warehouse while the next one points to MAG.
        const qint32 cDdt = inserisci(QStringLiteral("Causali"), cau, {QStringLiteral("CDDT"), 3, 1, 0, QVariant()});
        const qint32 cFat = inserisci(QStringLiteral("Causali"), cau, {QStringLiteral("CFAT"), 3, 1, 0, m_k[QStringLiteral("MAG")]});
        const QStringList td{QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("FK_CAUSALE")};
        m_k[QStringLiteral("DDT")] = inserisci(QStringLiteral("TipoDocumenti"), td, {QStringLiteral("DDT"), QStringLiteral("Bolla"), cDdt});
        m_k[QStringLiteral("FAT")] = inserisci(QStringLiteral("TipoDocumenti"), td, {QStringLiteral("FAT"), QStringLiteral("Fattura"), cFat});
        const QStringList mov{QStringLiteral("PROGRESSIVO"), QStringLiteral("ANNO"), QStringLiteral("DATA"), QStringLiteral("FK_TIPODOCUMENTO"),
                              QStringLiteral("FK_CONTROPARTITA"), QStringLiteral("TOTIMPONIBILE")};
        // Today is also the date the wizard proposes when it opens.
        const QDate oggi = QDate::currentDate();
        // The amounts 10.125 and 5.5 are exact in binary, so the totals checked later depend on
        // the rounding rule and not on floating-point error.
        m_k[QStringLiteral("d1")] = inserisci(QStringLiteral("Movimenti"), mov,
                                              {1, oggi.year(), oggi, m_k[QStringLiteral("DDT")], m_k[QStringLiteral("cli")], 10.125});
        // No counterpart, to cover the list row with an empty name and a zero key.
        m_k[QStringLiteral("d2")] = inserisci(QStringLiteral("Movimenti"), mov,
                                              {2, oggi.year(), oggi, m_k[QStringLiteral("DDT")], QVariant(), 5.5});
        // Stops before the test if an insert failed, naming the missing key.
        for (auto it = m_k.cbegin(); it != m_k.cend(); ++it)
            QVERIFY2(it.value() > 0, qPrintable(it.key()));
    }
    void init() { m_env->msg().clear(); }
    // Checked after each test function, so an error window fails it even if no other check
    // noticed.
    void cleanup() { QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0); }
    void cleanupTestCase() { m_env.reset(); }

    void percorso()
    {
        // The setting is on only while the window is constructed, so the bold list checked below
        // proves it is read there; putting it back at once keeps it from other windows.
        gUsaGrassetto = 1;
        cWizardProva w;
        gUsaGrassetto = 0;
        w.startMe();
        QApplication::setActiveWindow(&w);
        // hasFocus() is true only in the active window, so all the focus checks below depend on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Creazione guidata Documenti"));
        QVERIFY(w.lswElenco->font().bold());
        QVERIFY(w.fraWizard[0]->isVisible());
        QVERIFY(!w.pctEsitoDocGenerati->isVisible());
        // On the first step there is nothing to go back to and nothing to finish.
        QVERIFY(!w.cmdIndietro->isEnabled() && !w.cmdFine->isEnabled() && w.cmdAvanti->isEnabled());
        QCOMPARE(w.txtData->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(w.optClienteOrig->isChecked() && w.optMagazzinoDest->isEnabled());

        // "Avanti >" without a type: M1 and the focus in the type box.
        w.cmdAvanti->click();
        // Exactly one message, and the wizard does not leave the step.
        QCOMPARE(m_env->msg().calls().size(), 1);
        QVERIFY(w.txtTipoDocumento->hasFocus());

        lascia(w.txtTipoDocumento, QStringLiteral("FAT"), w.txtData);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w.lblTipoDocumento->text(), QStringLiteral("Fattura"));
        // The reason of FAT has a warehouse origin, so the choice moves from customer to warehouse
        // and the customer option is locked.
        QVERIFY(w.optMagazzinoOrig->isChecked() && !w.optClienteOrig->isEnabled());
        QCOMPARE(w.lblOrigineCaption->text(), QStringLiteral("Magazzino"));
        // F3 in the origin box: a cancelled search empties the origin.
        w.txtOrigine->setText(QStringLiteral("MAG"));
        w.txtOrigine->setFocus(Qt::OtherFocusReason);
        // No answer is queued, so cerca() returns 0; the typed MAG is cleared and the model's key
        // becomes 0.
        QTest::keyClick(w.txtOrigine, Qt::Key_F3);
        QCOMPARE(w.ricerche.value(0), QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Magazzini ORDER BY DESCRIZIONE"));
        QVERIFY(w.txtOrigine->text().isEmpty());
        QCOMPARE(w.modello().origine.campo.lRid, 0);

        // The empty origin does not stop the wizard here; it is reported only at "Fine".
        w.cmdAvanti->click();
        QVERIFY(w.fraWizard[1]->isVisible());
        QVERIFY(w.txtDocPartenza->hasFocus());
        // Queued before the click, because the search runs inside it.
        w.risposte << m_k[QStringLiteral("DDT")];
        w.cmdSfoglia[3]->click();
        QCOMPARE(w.txtDocPartenza->text(), QStringLiteral("DDT"));
        w.cmdAvanti->click();
        QVERIFY(w.fraWizard[2]->isVisible());
        // On the list step "Avanti >" gives way to "Fine".
        QVERIFY(!w.cmdAvanti->isEnabled() && w.cmdFine->isEnabled());
        QCOMPARE(w.lswElenco->topLevelItemCount(), 2);
        QVERIFY(w.lswElenco->isColumnHidden(1) && w.lswElenco->isColumnHidden(13) && !w.lswElenco->isColumnHidden(4));
        QTreeWidgetItem* senza = w.lswElenco->topLevelItem(0); // no counterpart: first by name
        // A missing counterpart is listed with key 0 and an empty name, not left out.
        QCOMPARE(senza->text(10), QStringLiteral("0"));
        QCOMPARE(senza->text(6), QString());
        // 10.125 + 5.5 = 15.625 shows as 15,63, and 10.125 alone as 10,13: halves round up.
        // Rounding to the even digit would give 15,62 and 10,12.
        QCOMPARE(w.lblTotaleImponibile->text(), QStringLiteral("15,63"));
        // Ticking a row changes the total at once, with no reload of the list.
        senza->setCheckState(0, Qt::Unchecked);
        QCOMPARE(w.lblTotaleImponibile->text(), QStringLiteral("10,13"));
        senza->setCheckState(0, Qt::Checked);
        QCOMPARE(w.lblTotaleImponibile->text(), QStringLiteral("15,63"));

        // "Fine" without the source's warehouse: M4, back to step 0, focus
        // in the origin box.
        m_env->msg().clear();
        w.cmdFine->click();
        QCOMPARE(m_env->msg().calls().size(), 1);
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Exclamation);
        QVERIFY(w.fraWizard[0]->isVisible());
        QVERIFY(w.txtOrigine->hasFocus());
        // Buttons return to their first-step state together with the panel; otherwise "Fine" could
        // be pressed again from step 0.
        QVERIFY(w.cmdAvanti->isEnabled() && !w.cmdIndietro->isEnabled() && !w.cmdFine->isEnabled());

        // With the warehouse, the conversion runs and the result panel shows;
        // "Visualizza / Stampa" closes and hands the keys over.
        lascia(w.txtOrigine, QStringLiteral("MAG"), w.txtData);
        if (QTest::currentTestFailed())
            return;
        // Two steps forward without entering the source type again: it survived the return to step
        // 0.
        w.cmdAvanti->click();
        w.cmdAvanti->click();
        // Stands in for the real generation: it adds key 77 in the comma-ended form of
        // sDocGenerati, names two documents without due dates and reports success.
        cWizardDocumenti::generaDocumenti() = [](cWizardDocumenti& m) {
            m.sDocGenerati += QStringLiteral("77,");
            m.senzaScadenze = QStringList{QStringLiteral("FAT N° 0001 del 31/03/2013 - Alfa"),
                                          QStringLiteral("FAT N° 0002 del 31/03/2013 - Beta")};
            return true;
        };
        w.cmdFine->click();
        // Emptied right after the click, since the hook is shared and the second database run
        // would otherwise find it still set.
        cWizardDocumenti::generaDocumenti() = {};
        QVERIFY(w.fraWizard[3]->isVisible());
        QVERIFY(w.pctEsitoDocGenerati->isVisible());
        // The documents left without due dates, named in the panel.
        QVERIFY(w.lblSenzaScadenze->isVisible());
        QCOMPARE(w.lblSenzaScadenze->text(),
                 QStringLiteral("Documenti generati senza scadenze (la contropartita non ha una modalità di "
                                "pagamento):\nFAT N° 0001 del 31/03/2013 - Alfa\nFAT N° 0002 del 31/03/2013 - Beta"));
        // A new round clears the type but not the keys already generated, as the hand-over below
        // still receives "77,".
        w.cmdNuovo->click();
        QVERIFY(w.fraWizard[0]->isVisible());
        QVERIFY(w.txtTipoDocumento->text().isEmpty());
        QString sConsegnati;
        // The lambda writes to a local variable by reference, so the hook has to be emptied before
        // this function ends.
        frmDocumentiWizard::apriElencoDocGenerati() = [&](const QString& s) { sConsegnati = s; };
        w.cmdGestDocGenerati->click();
        frmDocumentiWizard::apriElencoDocGenerati() = {};
        QCOMPARE(sConsegnati, QStringLiteral("77,"));
        QVERIFY(!w.isVisible());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int rc = 0;
    // One test object per database, each with its own environment and keys; or-ing the results
    // keeps a failure of the first run from being hidden by a good second one.
    for (TipoDb tipo : {TipoDb::Sqlite, TipoDb::MySql}) {
        tst_frmDocumentiWizard t(tipo);
        rc |= QTest::qExec(&t, argc, argv);
    }
    return rc;
}
#include "tst_frmDocumentiWizard.moc"
