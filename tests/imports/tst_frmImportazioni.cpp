// The two import windows driven offscreen: the product import's lookup
// fields ("&Nuovo" from the search dialog, the kept and cleared records,
// the remembered codes), its brand check and status icons; the price
// import's preview limit and line count. Then, on both kinds, a file that
// would clear what the shop's products hold: an empty sale-price cell and
// an empty VAT field in the product import, an unreadable price and date
// in the price import. The run asks first, naming the products and what
// they lose (No the default); No leaves every product as it was; Yes
// writes what the file says and names the lines at the end.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/frmRicerca.h"
#include "imports/ui/frmImportaListino.h"
#include "imports/ui/frmImportazioneProdotti.h"
#include "platform/Currency.h"
#include "platform/cSettings.h"
#include "platform/ui/cGrid.h"
#include "support/bTestiLunghi.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"
#include "views/ui/cCampoRicerca.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_frmImportazioni");

// Returns the new row's key, which the tests later compare with what the windows hold. The table
// name is joined into the SQL because a placeholder can stand only for a value, while code and
// description are bound. It suits tables that need no other column filled in.
qint32 inserisci(const QString& tabella, const QString& codice, const QString& descrizione)
{
    const qint32 k = ado().getIDByInsert(QStringLiteral("INSERT INTO ") + tabella
                                             + QStringLiteral(" (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                                         {codice, descrizione}, kSrc, QStringLiteral("RID"), tabella);
    // The key is already in k, so the connection can be dropped before returning. The other direct
    // database calls here end the same way.
    ado().disconnect();
    return k;
}

// Presses "&Nuovo" in the next search dialog.
void nuovoInRicerca()
{
    // Call this before the click that opens the dialog: the dialog is modal, so the test's next
    // line doesn't run while it is up. The timer keeps ticking meanwhile and looks every 10 ms
    // until the active modal window is a frmRicerca.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto* f = qobject_cast<frmRicerca*>(QApplication::activeModalWidget());
        if (!f)
            return;
        // Stopped before the button is pressed, since the click may run events and a second tick
        // would press it again. deleteLater is needed because this code runs inside the timer's
        // own signal.
        timer->stop();
        timer->deleteLater();
        f->findChild<QPushButton*>(QStringLiteral("cmdNuovo"))->click();
    });
    timer->start();
}

// A window opened in an MDI area sits in a QMdiSubWindow, and closing only the inner widget would
// leave the frame behind. Opened with a null area it has no such frame and is closed directly. The
// window may be deleted later than this call, so tests that depend on that wait with
// QTRY_VERIFY(!f).
void chiudi(QWidget* f)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
        sub->close();
    else
        f->close();
}

// A file of the folder with these bytes; its path (empty when not written).
QString scriviFile(const QString& cartella, const QString& nome, const QByteArray& dati)
{
    const QString p = cartella + u'/' + nome;
    QFile file(p);
    // A short write counts as a failure just like a failed open. Truncate drops what an earlier
    // file of the same name held, and the QFile destructor flushes and closes before the caller
    // uses the path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(dati) != dati.size())
        return QString();
    return p;
}

// Every product, every column, in key order.
QStringList tuttiProdotti()
{
    // Two of these lists are compared to prove that a run wrote nothing. Without ORDER BY the
    // database could return the same rows in another order, and selecting all columns catches a
    // change in one the test doesn't name.
    return righeQuery(QStringLiteral("SELECT * FROM Prodotti ORDER BY RID"));
}

// The column name is joined into the SQL, so pass only literals, while the product code is bound.
// A Null column comes back as a null QVariant, which the callers test with isNull().
QVariant colonna(const QString& codice, const QString& sColonna)
{
    const QVariant v = ado().getValueBySQL(QStringLiteral("SELECT ") + sColonna
                                               + QStringLiteral(" FROM Prodotti WHERE CODICE = ?"),
                                           {codice}, kSrc);
    ado().disconnect();
    return v;
}

// Types a code into a lookup box and leaves it with Enter, as the user does.
void digita(QLineEdit* box, const QString& codice)
{
    box->setFocus();
    // A widget gets the focus only in the active window, so callers activate the form first. If
    // the wait fails, the macro returns from this helper only: the test is marked failed but its
    // caller goes on.
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, codice);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

// All these tests share one SQLite database, and products written by one stay for the next. Qt
// Test runs the slots in the order declared, which matters: fileEMarca expects exactly 2 products
// of the brand, so it has to come before matchDopoAnnullamento, which adds M1 to the same brand. A
// new test that leaves products of that brand belongs after fileEMarca.
class tst_frmImportazioni : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    // Keys of the rows made in initTestCase, the expected values for the fields' tags and for
    // chiavi().
    qint32 m_marca = 0, m_gruppo = 0, m_iva = 0;

    QString scrivi(const QString& nome, const QByteArray& dati) { return scriviFile(m_env->dir(), nome, dati); }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        m_marca = inserisci(QStringLiteral("Marche"), QStringLiteral("ACME"), QStringLiteral("Acme spa"));
        m_gruppo = inserisci(QStringLiteral("Gruppi"), QStringLiteral("G1"), QStringLiteral("Gruppo uno"));
        // Iva also gets a rate in VALORE, so inserisci() with its two columns won't do here.
        m_iva = ado().getIDByInsert(QStringLiteral("INSERT INTO Iva (CODICE, DESCRIZIONE, VALORE) VALUES (?, ?, ?)"),
                                    {QStringLiteral("I22"), QStringLiteral("Iva 22"), 22}, kSrc,
                                    QStringLiteral("RID"), QStringLiteral("Iva"));
        ado().disconnect();
        // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
        // with a missing key.
        QVERIFY(m_marca > 0 && m_gruppo > 0 && m_iva > 0);
    }
    void cleanupTestCase() { m_env.reset(); }
    void init()
    {
        m_env->msg().clear();
        // Closing the product window saves its codes. Without this reset, ACME typed in one test
        // would already be in the brand field of the next, and the check for a missing brand in
        // fileEMarca would not be reached.
        for (const char* k : {"Gruppo", "Categoria", "Marca", "Iva", "UnitaMisura", "CatScoAcq", "CatScoVen"})
            cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("ImportazioneArticoli"),
                                   QLatin1String(k), QString());
    }

    // "&Nuovo" on the brand and on the sale discount category: the saved
    // record fills that field only.
    void nuovoRecord()
    {
        // QPointer turns null by itself once the window is deleted, which is how these tests see
        // that it has really gone.
        QPointer<frmImportazioneProdotti> f = apriImportazioneProdotti(nullptr);
        QVERIFY(f);
        // indice is the position in cmdSfoglia, box the field to be filled. altro is the similar
        // field that must stay untouched, null where there is none to check.
        struct Caso {
            int indice;
            const char* codice;
            QLineEdit* box;
            QLineEdit* altro;
        };
        const Caso casi[] = {{3, "NUOVA", f->txtMarca, nullptr}, {8, "SCV", f->txtCatScontoVen, f->txtCatScontoAcq}};
        for (const Caso& c : casi) {
            // Set up before the click, which opens the search dialog that the timer answers.
            nuovoInRicerca();
            f->cmdSfoglia[c.indice]->click();
            QPointer<cEditorRecord> ed = c.indice == 3 ? f->mFrmMarca : f->mFrmCatScoVen;
            QTRY_VERIFY(ed);
            ed->findChild<QLineEdit*>(QStringLiteral("txtCodice"))->setText(QLatin1String(c.codice));
            ed->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("Descrizione ") + QLatin1String(c.codice));
            QVERIFY(ed->saveRecord());
            ed->chiudi();
            QCOMPARE(c.box->text(), QLatin1String(c.codice));
            // The field's tag holds the key of its record. Above 0 is a record found, "-1" a field
            // left or made empty, "0" a code that was looked up and not found.
            QVERIFY(tag(c.box).toInt() > 0);
            if (c.altro) {
                QVERIFY(c.altro->text().isEmpty());
                QCOMPARE(tag(c.altro), QStringLiteral("-1"));
            }
        }
        // The label must show the description just typed in the editor. Case is ignored, so it
        // passes even if the description was turned to capitals.
        QVERIFY(f->lblMarca->text().startsWith(QStringLiteral("DESCRIZIONE NUOVA"), Qt::CaseInsensitive));
        chiudi(f);
    }

    // The codes are remembered at closing and validated at opening; an
    // unknown one is reported and leaves its field empty with key "0".
    void codiciRicordati()
    {
        QPointer<frmImportazioneProdotti> f = apriImportazioneProdotti(nullptr);
        f->txtMarca->setText(QStringLiteral("ACME"));
        // setText moves no focus, so esci() is called to do what leaving the field does and look
        // the code up. The positions in campo don't follow the order used here: 3 is the brand, 4
        // the group, 2 the VAT.
        f->campo[3]->esci();
        f->txtGruppo->setText(QStringLiteral("G1"));
        f->campo[4]->esci();
        f->txtIva->setText(QStringLiteral("I22"));
        f->campo[2]->esci();
        chiudi(f);
        // Waits until the first window is deleted, so the codes have been saved and the next call
        // can't hand back the same window.
        QTRY_VERIFY(!f);
        QCOMPARE(cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("ImportazioneArticoli"),
                                       QStringLiteral("Marca")),
                 QStringLiteral("ACME"));
        f = apriImportazioneProdotti(nullptr);
        QCOMPARE(f->txtMarca->text(), QStringLiteral("ACME"));
        // Text alone could be copied from the settings. The key and the description show that the
        // code was looked up again at opening.
        QCOMPARE(tag(f->txtMarca), QString::number(m_marca));
        QCOMPARE(f->lblMarca->text(), QStringLiteral("Acme spa"));
        QCOMPARE(f->chiavi().gruppo, m_gruppo);
        QCOMPARE(f->chiavi().iva, m_iva);

        // Emptied, the VAT box brings its code back; the group is cleared.
        f->txtIva->clear();
        // The same call treats an empty field in two ways: VAT gets back the last code and its
        // key, while the group accepts being empty, loses its description and takes "-1".
        f->campo[2]->esci();
        QCOMPARE(f->txtIva->text(), QStringLiteral("I22"));
        QCOMPARE(tag(f->txtIva), QString::number(m_iva));
        f->txtGruppo->clear();
        f->campo[4]->esci();
        QCOMPARE(tag(f->txtGruppo), QStringLiteral("-1"));
        QVERIFY(f->lblGruppo->text().isEmpty());
        chiudi(f);
        QTRY_VERIFY(!f);

        // Written only after the window has gone, because its closing saves its own codes and
        // would overwrite this one. No row of Gruppi has the code SPARITO.
        cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("ImportazioneArticoli"),
                               QStringLiteral("Gruppo"), QStringLiteral("SPARITO"));
        // Cleared before opening, since the message about the unknown code comes while the window
        // is being made.
        m_env->msg().clear();
        f = apriImportazioneProdotti(nullptr);
        QVERIFY(m_env->msg().texts().contains(QStringLiteral("Codice: SPARITO inesistente!")));
        QVERIFY(f->txtGruppo->text().isEmpty());
        QCOMPARE(tag(f->txtGruppo), QStringLiteral("0"));
        chiudi(f);
    }

    // The status icons of a file, the brand required, the new import.
    void fileEMarca()
    {
        // NOTE is a column the import doesn't take. It is marked "! NOTE" in the heading and
        // brings up the warning icon, yet the file can still be run.
        const QString nome = scrivi(QStringLiteral("prodotti.txt"), "CODICE\tDESCRIZIONE\tNOTE\r\nA1\tuno\tx\r\nA2\tdue\ty\r\n");
        QVERIFY(!nome.isEmpty());
        QPointer<frmImportazioneProdotti> f = apriImportazioneProdotti(nullptr);
        f->leggiFile(nome);
        QCOMPARE(f->lblFileName->text(), nome);
        QVERIFY(f->cmdEsegui->isEnabled());
        // isHidden() reads the icon's own state. isVisible() would also be false whenever the
        // window itself isn't shown.
        QVERIFY(!f->imgWarn->isHidden());
        QVERIFY(f->imgOK->isHidden());
        QVERIFY(f->imgCtitical->isHidden());
        QCOMPARE(f->lswMain->model()->rowCount(), 2);
        QCOMPARE(f->lswMain->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("! NOTE"));
        QVERIFY(!f->lswMain->font().bold());

        // With no brand the run stops at this one message. The same file then goes through once
        // the brand is filled in, so nothing has to be loaded again.
        f->cmdEsegui->click();
        QCOMPARE(m_env->msg().texts(), QStringList({"Il campo [Marca] è obbligatorio!"}));
        QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Exclamation);

        f->txtMarca->setText(QStringLiteral("ACME"));
        f->campo[3]->esci();
        m_env->msg().clear();
        f->cmdEsegui->click();
        // value(0) gives an empty string when there is no message, so the check fails cleanly
        // instead of reading past the end of the list.
        QVERIFY(m_env->msg().texts().value(0).startsWith(QStringLiteral("La procedura di importazione è stata completata.")));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE FK_MARCA = ?"), {m_marca}, kSrc)
                     .toInt(),
                 2);
        ado().disconnect();
        QVERIFY(f->pctBar->isHidden());

        // The new import goes back to the starting state: brand empty with key "-1", no columns in
        // the grid and the run disabled until another file is read.
        f->cmdNew->click();
        QVERIFY(f->txtMarca->text().isEmpty());
        QCOMPARE(tag(f->txtMarca), QStringLiteral("-1"));
        QVERIFY(!f->cmdEsegui->isEnabled());
        QCOMPARE(f->lswMain->model()->columnCount(), 0);
        chiudi(f);
    }

    // By keyboard alone: Enter takes each code box to the next one down,
    // so what is typed next goes into that box.
    void tastieraCodici()
    {
        QPointer<frmImportazioneProdotti> f = apriImportazioneProdotti(nullptr);
        // Without an active window QApplication::focusWidget() would not return the box that has
        // the focus.
        QApplication::setActiveWindow(f);
        f->txtIva->setFocus();
        QTRY_VERIFY(f->txtIva->hasFocus());
        QTest::keyClicks(f->txtIva, QStringLiteral("I22"));
        // Keys go to whatever has the focus, not to a named box, as they would for a user. If
        // Enter failed to move on, the next code would land in the wrong field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->txtMarca);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ACME"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->txtGruppo);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("G1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->txtUnitaMisura);
        // The keys show that each Enter also looked its code up on the way out, besides moving the
        // focus.
        QCOMPARE(f->chiavi().iva, m_iva);
        QCOMPARE(f->chiavi().marca, m_marca);
        QCOMPARE(f->chiavi().gruppo, m_gruppo);
        QVERIFY(m_env->msg().texts().isEmpty());
        chiudi(f);
    }

    // Esc closes the window in the main area with its frame: without it a
    // user at the keyboard could not leave the window.
    void escChiude()
    {
        QMdiArea area;
        area.resize(1366, 669);
        area.show();
        QPointer<frmImportazioneProdotti> f = apriImportazioneProdotti(&area);
        QVERIFY(f);
        QApplication::setActiveWindow(&area);
        f->txtIva->setFocus();
        QTRY_VERIFY(f->txtIva->hasFocus());
        // The key is sent to a field, not to the window, because that is where the focus is when a
        // user presses Esc.
        QTest::keyClick(f->txtIva, Qt::Key_Escape);
        QTRY_VERIFY(!f);
        // The window being gone isn't enough: an empty frame could still be left in the area.
        QCOMPARE(area.subWindowList().size(), 0);
    }

    // The row counter moves with every row: when a short line stops the
    // run it shows that row, and the interruption names its line.
    void contatoreRiga()
    {
        QByteArray dati("CODICE\tDESCRIZIONE\tPREZZOACQ\r\n");
        // Row 150 of 200 (line 151) leaves the percentage where row 149 put it.
        for (int i = 1; i <= 200; ++i)
            dati += i == 150 ? QByteArray("C150\tcorta\r\n") : QStringLiteral("C%1\tuno\t1\r\n").arg(i).toLatin1();
        const QString nome = scrivi(QStringLiteral("lunga.txt"), dati);
        QVERIFY(!nome.isEmpty());
        QPointer<frmImportazioneProdotti> f = apriImportazioneProdotti(nullptr);
        f->leggiFile(nome);
        QTest::keyClicks(f->txtMarca, QStringLiteral("ACME"));
        f->campo[3]->esci();
        QString contatore;
        // The counter is read at the moment the message comes up, since the label may change once
        // the run is over. The lambda holds a reference to the local contatore, so it must be
        // removed before this method ends.
        m_env->msg().onCall = [&](const cScriptedCall&) { contatore = f->lblMsg->text(); };
        m_env->msg().clear();
        f->cmdEsegui->click();
        m_env->msg().onCall = {};
        QCOMPARE(contatore, QStringLiteral("riga 150 di 200"));
        QCOMPARE(m_env->msg().texts(),
                 QStringList({"Importazione interrotta.\n\nLa procedura annullata da un errore\n\n"
                              "Riga 151: codice C150: la riga ha 2 campi, l'intestazione ne ha 3"}));
        // Rows 1 to 149 were good and came before the error. A count of 0 shows that they were
        // undone too.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE LIKE 'C%'"), kSrc)
                     .toInt(),
                 0);
        ado().disconnect();
        chiudi(f);
    }

    // "Totale Match" after a run that was rolled back: nothing changed.
    void matchDopoAnnullamento()
    {
        const qint32 p = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, FK_MARCA) VALUES ('M1', 'uno', ?)"), {m_marca},
            kSrc, QStringLiteral("RID"), QStringLiteral("Prodotti"));
        ado().disconnect();
        QVERIFY(p > 0);
        // The first line has nine fields, the last one empty, and names the product just inserted.
        // The second stops after three and makes the run fail.
        const QString nome = scrivi(QStringLiteral("prezzi_falliti.txt"), "ACME\tM1\t1\t2\t3\t4\t5\t6\t\r\nACME\tM1\t1\r\n");
        QVERIFY(!nome.isEmpty());
        QPointer<frmImportaListino> f = apriImportaListino(nullptr);
        QTest::keyClicks(f->txtFile, nome);
        f->cmdSfoglia[0]->click();
        // The answer has to be waiting before the click, because the question is asked and
        // answered inside it.
        m_env->msg().answer(MsgResult::Yes);
        // The first line is counted on the way, the second one fails.
        f->cmdAction->click();
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
        // One line had matched before the error, so a total of 1 here would report an update that
        // was undone.
        QCOMPARE(f->lblTotMatch->text(), QStringLiteral("0"));
        chiudi(f);
    }

    // The preview shows at most the row limit and counts every line.
    void anteprimaListino()
    {
        QByteArray dati;
        for (int i = 1; i <= 250; ++i)
            dati += QStringLiteral("ACME\tP%1\t1\t2\t3\t4\t5\t6\t31/12/2012\r\n").arg(i).toLatin1();
        const QString nome = scrivi(QStringLiteral("prezzi.txt"), dati);
        QVERIFY(!nome.isEmpty());
        QPointer<frmImportaListino> f = apriImportaListino(nullptr);
        QVERIFY(f->chkPN->isChecked());
        QCOMPARE(f->txtMaxRighe->text(), QStringLiteral("100"));
        QCOMPARE(f->flxMain->cols(), 9);
        QCOMPARE(f->flxMain->textMatrix(0, 1), QStringLiteral("Codice"));
        f->txtFile->setText(nome);
        f->cmdSfoglia[0]->click();
        // Row 0 of the grid is the heading, so the limit of 100 gives 101 rows and row 100 holds
        // P100. The total still counts all 250 lines.
        QCOMPARE(f->flxMain->rows(), 101);
        QCOMPARE(f->lblTotRighe->text(), QStringLiteral("250"));
        QCOMPARE(f->flxMain->textMatrix(100, 1), QStringLiteral("P100"));
        // The dot separates thousands: the limit is 1000, above the 250 lines, so all of them show
        // and the grid has 251 rows. Read as 1, it would leave only 2.
        f->txtMaxRighe->setText(QStringLiteral("1.000"));
        f->cmdSfoglia[0]->click();
        QCOMPARE(f->flxMain->rows(), 251);

        // Esc closes the window; the menu makes it again from the start.
        f->chkPN->setChecked(false);
        QTest::keyClick(f->txtFile, Qt::Key_Escape);
        QTRY_VERIFY(!f);
        // The check box was changed before closing, so finding it checked again proves that this
        // is a new window and not the old one brought back.
        f = apriImportaListino(nullptr);
        QVERIFY(f->chkPN->isChecked());
        QVERIFY(f->txtFile->text().isEmpty());
        chiudi(f);
    }

    // The look-up fields take no more than the code of the row they name
    // holds, whatever is typed.
    void lunghezzeCampi_data()
    {
        // Qt Test needs the columns declared before the first newRow, and the rows must match them
        // in number and type.
        testiLunghi::colonneDigitati();
        QTest::newRow("categoria") << "txtCategoria" << 60 << 20;
        QTest::newRow("iva") << "txtIva" << 60 << 20;
        QTest::newRow("categoria sconto vendita") << "txtCatScontoVen" << 60 << 20;
    }
    void lunghezzeCampi()
    {
        QPointer<frmImportazioneProdotti> f = apriImportazioneProdotti(nullptr);
        QVERIFY(f);
        QApplication::setActiveWindow(f);
        testiLunghi::digitaOltre(f);
        chiudi(f);
    }
};

// The database kind comes in through the constructor, so main() can run the same tests on each.
// Every test starts from the three products that init() puts back, so unlike in the class above
// their order doesn't matter.
class tst_frmImportazioniAzzeramenti : public QObject
{
    Q_OBJECT
public:
    explicit tst_frmImportazioniAzzeramenti(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    qint32 m_marca = 0, m_iva = 0, m_um = 0;

    QString scrivi(const QString& nome, const QByteArray& dati) { return scriviFile(m_env->dir(), nome, dati); }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        cDatiTest d;
        m_iva = d.iva(22, QStringLiteral("I22"));
        m_um = d.unitaMisura(QStringLiteral("PZ"));
        m_marca = ado().getIDByInsert(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                                      {QStringLiteral("ACME"), QStringLiteral("Acme spa")}, kSrc,
                                      QStringLiteral("RID"), QStringLiteral("Marche"));
        ado().disconnect();
        // The helper's errors are checked once after all the rows are made, with its own text in
        // the failure message.
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        QVERIFY(m_marca > 0 && m_iva > 0 && m_um > 0);
    }
    void cleanupTestCase() { m_env.reset(); }

    // The company file of three priced products of the brand, each with
    // its VAT rate and unit, A3 with a list date; no remembered codes.
    void init()
    {
        // The product with code '/D' is left in place. It is also part of the lists compared
        // before and after a run.
        QVERIFY(esegui(QStringLiteral("DELETE FROM Prodotti WHERE CODICE <> '/D'")));
        const struct {
            const char* codice;
            int acq, ven;
        } prodotti[] = {{"A1", 5, 9}, {"A2", 6, 10}, {"A3", 7, 11}};
        // VAT is filled in on all three, otherwise there would be nothing for an empty VAT field
        // to take away. Only A3 has a list date, and the other two bind a null value that still
        // has the date type.
        for (const auto& p : prodotti)
            QVERIFY(esegui(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, FK_MARCA, FK_IVA, "
                                          "FK_UNITAMISURA, PREZZOACQUISTO, LISTINO1, DATALISTINO, GIACENZA, "
                                          "DISTINTABASE, DISABILITATO, SETGIACENZA) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 1)"),
                           QVariantList{QString::fromLatin1(p.codice),
                                        QString(QStringLiteral("Prodotto ") + QLatin1String(p.codice)), m_marca, m_iva, m_um,
                                        p.acq, p.ven,
                                        qstrcmp(p.codice, "A3") == 0 ? QVariant(QDate(2011, 1, 2))
                                                                     : QVariant(QMetaType::fromType<QDate>())}));
        // A remembered VAT code would fill the field at opening, and the loss that
        // importazioneProdotti expects would not occur.
        for (const char* k : {"Gruppo", "Categoria", "Marca", "Iva", "UnitaMisura", "CatScoAcq", "CatScoVen"})
            cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("ImportazioneArticoli"),
                                   QLatin1String(k), QString());
        m_env->msg().clear();
    }

    // An empty sale price for A2 and the VAT field left empty: the
    // question names the three products and both losses; No writes
    // nothing; Yes clears them as the file and the window say and lists
    // the lines; a second run has nothing left to clear and asks nothing.
    void importazioneProdotti()
    {
        const QString nome = scrivi(QStringLiteral("prodotti.txt"),
                                    "CODICE\tDESCRIZIONE\tPREZZOACQ\tPREZZOVEN\r\n"
                                    "A1\tuno\t4\t8\r\n"
                                    "A2\tdue\t4\t\r\n"
                                    "A3\ttre\t4\t12\r\n");
        QVERIFY(!nome.isEmpty());
        QPointer<frmImportazioneProdotti> f = apriImportazioneProdotti(nullptr);
        QVERIFY(f);
        QApplication::setActiveWindow(f);
        // Queued before the click, which asks for the file and takes this path as the reply.
        m_env->msg().answerFiles({nome});
        QTest::mouseClick(f->cmdSfoglia[0], Qt::LeftButton);
        QCOMPARE(f->lswMain->model()->rowCount(), 3);
        digita(f->txtMarca, QStringLiteral("ACME"));
        digita(f->txtUnitaMisura, QStringLiteral("PZ"));
        QCOMPARE(f->chiavi().marca, m_marca);
        QCOMPARE(f->chiavi().unitaMisura, m_um);
        // The test rests on this: brand and unit are filled in, VAT is not, so the unit must
        // survive the run and the VAT must not.
        QVERIFY(f->txtIva->text().isEmpty());
        const QStringList prima = tuttiProdotti();

        // The same text is expected before both the No and the Yes. It counts 3 products although
        // the losses add up to 4 (1 price and 3 VAT rates), because A2 loses both and is counted
        // once.
        const QString domanda = QStringLiteral(
            "Attenzione! L'importazione cancella dati di 3 prodotti già presenti:\n"
            "- prezzo di vendita messo a 0 per 1 prodotto (cella PREZZOVEN vuota nel file)\n"
            "- Iva tolta a 3 prodotti (campo [Iva] vuoto)\n\n"
            "Per conservarli rispondere No e completare il file o i campi; con Sì le righe interessate sono "
            "elencate alla fine.\n\n"
            "Eseguire l'importazione?");
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::No);
        QTest::mouseClick(f->cmdEsegui, Qt::LeftButton);
        QCOMPARE(m_env->msg().texts(), QStringList({domanda}));
        const cScriptedCall c = m_env->msg().calls().first();
        QCOMPARE(c.buttons, MsgButtons::YesNo);
        QCOMPARE(c.icon, MsgIcon::Question);
        // With No as the default, pressing Enter without reading keeps the data.
        QCOMPARE(c.defaultButton, std::optional<MsgResult>(MsgResult::No));
        QCOMPARE(tuttiProdotti(), prima);
        QVERIFY(f->pctBar->isHidden());

        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        QTest::mouseClick(f->cmdEsegui, Qt::LeftButton);
        QCOMPARE(m_env->msg().texts(),
                 QStringList({domanda,
                              "La procedura di importazione è stata completata.\n\nAnagrafiche nuove: 0\n"
                              "Anagrafiche esistenti: 3\nAnagrafiche non valide: 0\n\nAnagrafiche totali: 3\n\n"
                              "Righe importate da controllare: 3\n"
                              "Riga 2: Iva tolta\n"
                              "Riga 3: prezzo di vendita vuoto, messo a 0; Iva tolta\n"
                              "Riga 4: Iva tolta"}));
        // Values are compared as Currency, so the type in which each database returns a price
        // makes no difference.
        QCOMPARE(Currency::fromVariant(colonna(QStringLiteral("A2"), QStringLiteral("LISTINO1"))), Currency(0));
        QCOMPARE(Currency::fromVariant(colonna(QStringLiteral("A2"), QStringLiteral("PREZZOACQUISTO"))), Currency(4));
        QCOMPARE(Currency::fromVariant(colonna(QStringLiteral("A3"), QStringLiteral("LISTINO1"))), Currency(12));
        for (const QString& codice : {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")}) {
            QVERIFY2(colonna(codice, QStringLiteral("FK_IVA")).isNull(), qPrintable(codice));
            // The unit typed in the window was kept, so only the field left empty cleared its
            // column.
            QCOMPARE(colonna(codice, QStringLiteral("FK_UNITAMISURA")).toInt(), m_um);
        }

        m_env->msg().clear();
        // No answer is queued, because no question should come. The file and fields are the same,
        // but A2's price is already 0 and the three VAT keys are already Null.
        QTest::mouseClick(f->cmdEsegui, Qt::LeftButton);
        QCOMPARE(m_env->msg().texts(),
                 QStringList({"La procedura di importazione è stata completata.\n\nAnagrafiche nuove: 0\n"
                              "Anagrafiche esistenti: 3\nAnagrafiche non valide: 0\n\nAnagrafiche totali: 3"}));
        chiudi(f);
        QTRY_VERIFY(!f);
    }

    // "n.d." as A2's purchase price and as A3's list date: the question
    // ends in the window's own; No writes nothing; Yes writes 0 and Null
    // and names the two lines.
    void importazionePrezzi()
    {
        const QString nome = scrivi(QStringLiteral("prezzi.txt"),
                                    "ACME\tA1\t\t4,50\t\t\t\t\t\r\n"
                                    "ACME\tA2\t\tn.d.\t\t\t\t\t\r\n"
                                    "ACME\tA3\t\t\t\t\t\t\tn.d.\r\n");
        QVERIFY(!nome.isEmpty());
        QPointer<frmImportaListino> f = apriImportaListino(nullptr);
        QVERIFY(f);
        QApplication::setActiveWindow(f);
        f->txtFile->setFocus();
        QTest::keyClicks(f->txtFile, nome);
        QTest::mouseClick(f->cmdSfoglia[0], Qt::LeftButton);
        QCOMPARE(f->lblTotRighe->text(), QStringLiteral("3"));
        const QStringList prima = tuttiProdotti();

        // A1 isn't counted: its 4,50 can be read and replaces the 5 it had, which is an update and
        // not a loss.
        const QString domanda = QStringLiteral(
            "Attenzione! L'importazione cancella dati di 2 prodotti già presenti:\n"
            "- [Prezzo Acquisto] messo a 0 per 1 prodotto (valore non numerico nel file)\n"
            "- [Data Listino] tolta a 1 prodotto (data non valida nel file)\n\n"
            "Per conservarli rispondere No e correggere il file; con Sì le righe interessate sono elencate alla "
            "fine.\n\n"
            "Eseguire l'aggiornamento dei prodotti?");
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::No);
        QTest::mouseClick(f->cmdAction, Qt::LeftButton);
        QCOMPARE(m_env->msg().texts(), QStringList({domanda}));
        QCOMPARE(m_env->msg().calls().first().defaultButton, std::optional<MsgResult>(MsgResult::No));
        QCOMPARE(tuttiProdotti(), prima);
        // After No the total stays empty, because no run took place. A run that was started and
        // undone shows "0" instead.
        QVERIFY(f->lblTotMatch->text().isEmpty());

        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        QTest::mouseClick(f->cmdAction, Qt::LeftButton);
        // A line with an unreadable value still counts as an update, so 3 products are updated
        // while 2 lines are listed.
        QCOMPARE(m_env->msg().texts(),
                 QStringList({domanda, "Operazione completata.\nSono stati aggiornati 3 Prodotti\n\n"
                                       "Righe da controllare: 2\n"
                                       "Riga 2: [Prezzo Acquisto] \"n.d.\" non leggibile, messo a 0\n"
                                       "Riga 3: [Data Listino] \"n.d.\" non leggibile, tolta"}));
        QCOMPARE(f->lblTotMatch->text(), QStringLiteral("3"));
        // The file writes 4,50 with a decimal comma, and it must be stored as 4.5 and not as 450.
        QCOMPARE(Currency::fromVariant(colonna(QStringLiteral("A1"), QStringLiteral("PREZZOACQUISTO"))),
                 Currency::fromString(QStringLiteral("4.5")));
        QCOMPARE(Currency::fromVariant(colonna(QStringLiteral("A2"), QStringLiteral("PREZZOACQUISTO"))), Currency(0));
        QVERIFY(colonna(QStringLiteral("A3"), QStringLiteral("DATALISTINO")).isNull());
        // A3's purchase price field is empty in the file, so the 7 set by init() is still there.
        QCOMPARE(Currency::fromVariant(colonna(QStringLiteral("A3"), QStringLiteral("PREZZOACQUISTO"))), Currency(7));

        // Nothing left to clear: the window's question alone.
        m_env->msg().clear();
        // A2's price is now 0 and A3's date Null, so the warning has nothing to name and only the
        // window's own question is left. No ends the run there.
        m_env->msg().answer(MsgResult::No);
        QTest::mouseClick(f->cmdAction, Qt::LeftButton);
        QCOMPARE(m_env->msg().texts(), QStringList({"Eseguire l'aggiornamento dei prodotti?"}));
        chiudi(f);
        QTRY_VERIFY(!f);
    }
};

int main(int argc, char** argv)
{
    // It must exist before any widget is made, and it serves all the test runs below.
    QApplication app(argc, argv);
    int rc = 0;
    {
        // The inner block destroys this object before the next class starts. Only one test
        // environment is then in use at a time.
        tst_frmImportazioni t;
        rc |= QTest::qExec(&t, argc, argv);
    }
    // One object and one full run for each database kind. The results are combined with |=, so a
    // failure in an earlier run still gives a non-zero exit code when the later ones pass.
    for (TipoDb tipo : {TipoDb::Sqlite, TipoDb::MySql}) {
        tst_frmImportazioniAzzeramenti t(tipo);
        rc |= QTest::qExec(&t, argc, argv);
    }
    return rc;
}

#include "tst_frmImportazioni.moc"
