// The first sale of a new shop, as the README's steps tell it: on the
// empty company file the build writes, and on an empty MariaDB database,
// every table and option the steps name is filled in its back-office
// window, in the steps' order, and saved through the window's own save with
// nothing refused; then the till starts on the same database and bill 1
// saves a sale, entered in the journal on the till's cash. A window that
// asks for a field the steps do not name, or a step that comes before what
// it needs, fails here.

#include "client/sale/ui/frmMain.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/ui/bAvvioClient.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bServer.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/frmIva.h"
#include "common/ui/frmSimpleForm.h"
#include "doctypes/ui/frmCausali.h"
#include "doctypes/ui/frmPianoConti.h"
#include "doctypes/ui/frmTipoDocumento.h"
#include "documents/cSalvaDocumento.h"
#include "documents/ui/frmMovimento.h"
#include "orders/ui/cRigheDistintaBase.h"
#include "orders/ui/frmDistintaBase.h"
#include "parties/ui/frmAnagrafica.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"
#include "platform/ui/cListView.h"
#include "products/ui/frmProdotto.h"
#include "startup/ui/frmNumeratori.h"
#include "startup/ui/frmOpzioni.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

const QString kSrc = QStringLiteral("tst_primaVendita");

// Reads one value from the database itself, so the checks see what a window really stored and not
// what it still shows. The value is taken before the connection is released; any number of ?
// parameters can be bound.
QVariant valore(const QString& sql, const QVariantList& p = {})
{
    const QVariant v = ado().getValueBySQL(sql, p, kSrc);
    ado().disconnect();
    return v;
}

// The table name is put into the text because SQL cannot bind an identifier, so callers pass only
// fixed names; the code is bound. A result that is no number converts to 0, which the callers'
// checks for a key above 0 turn into a failure.
qint32 chiave(const QString& tabella, const QString& codice)
{
    return valore(QStringLiteral("SELECT RID FROM %1 WHERE CODICE = ?").arg(tabella), {codice}).toInt();
}

// Shows a window active, as its user has it.
bool attiva(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    // Keyboard focus takes effect only in the active window, so each window goes through here
    // before anything is typed. The wait ends with false on a timeout, and the caller then gives
    // up the step.
    return QTest::qWaitForWindowActive(w);
}

// Types into a field and leaves it with Enter, as the user does.
void digita(QLineEdit* t, const QString& testo)
{
    t->setFocus(Qt::MouseFocusReason);
    // Selecting first makes the typed text replace what the field holds; without it a default
    // value would stay and the new text would be added to it.
    t->selectAll();
    QTest::keyClicks(t, testo);
    QTest::keyClick(t, Qt::Key_Return);
    // Runs whatever leaving the field has queued, so that the next step finds the focus and the
    // looked-up values already settled.
    QCoreApplication::processEvents();
}

// Finds a control at any depth by both its type and its object name; a control renamed or of
// another class counts as absent. The program is then aborted, so callers use the result without
// testing for null.
template <class T>
T* figlio(QWidget* w, const char* nome)
{
    T* c = w->findChild<T*>(QString::fromLatin1(nome));
    if (!c)
        qFatal("controllo assente: %s", nome);
    return c;
}

} // namespace

// The helpers report failure by a false or a 0, because the QVERIFY macros contain a bare return
// and cannot stand in a function that returns a value. The test slot turns those results into
// failures.
class tst_primaVendita : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;

    // Nothing was said to the user: no field missing, no error.
    bool nienteDetto(const char* passo)
    {
        // The texts are copied before the list is cleared, since both the log and the result need
        // them. Clearing happens on failure too, so a message is reported once, under the step
        // that caused it.
        const QStringList t = m_env->msg().texts();
        if (!t.isEmpty())
            qWarning("%s: %s", passo, qPrintable(t.join(QStringLiteral(" | "))));
        m_env->msg().clear();
        return t.isEmpty();
    }

    // Tabelle › Altre Tabelle: one row of a code-and-description table.
    qint32 tabella(const QString& elemento, const QString& titolo, const QString& nome, const QString& codice,
                   const QString& descrizione)
    {
        frmSimpleForm f;
        f.startMe(elemento, titolo, nome, false, true);
        if (!attiva(&f))
            return 0;
        digita(figlio<QLineEdit>(&f, "txtCodice"), codice);
        digita(figlio<QLineEdit>(&f, "txtDescrizione"), descrizione);
        // A refused save logs the messages raised, since the caller sees only the 0. On success
        // the key is read back from the table, so a save that returned true without storing the
        // row would still fail.
        if (!f.saveRecord()) {
            qWarning("%s: %s", qPrintable(nome), qPrintable(m_env->msg().texts().join(QStringLiteral(" | "))));
            return 0;
        }
        return chiave(nome, codice);
    }

    // Works as tabella() does, on the chart of accounts, but logs nothing when the save is
    // refused: the messages stay in the environment for the next nienteDetto() to print, if the
    // test gets that far.
    qint32 conto(const QString& codice, const QString& descrizione)
    {
        frmPianoConti f;
        f.startMe();
        if (!attiva(&f))
            return 0;
        f.newRecord();
        digita(figlio<QLineEdit>(&f, "txtCodice"), codice);
        digita(figlio<QLineEdit>(&f, "txtDescrizione"), descrizione);
        if (!f.saveRecord())
            return 0;
        return chiave(QStringLiteral("PianoConti"), codice);
    }

private Q_SLOTS:
    // Qt Test runs this after each data row, also when a check has ended the row early. The till
    // goes first and the environment last, as the till works on its database. The two callbacks
    // outlive any window and would otherwise carry over into the next row.
    void cleanup()
    {
        client::rilasciaAvvioClient();
        client::setCreaConto(nullptr);
        frmMovimento::impostaSalvaDocumento({});
        m_env.reset();
    }

    // Qt Test pairs this with the slot of the same name without the suffix and runs that slot once
    // per row, so the whole sequence is repeated from an empty database for each kind.
    void passiDelReadme_data()
    {
        QTest::addColumn<bool>("mysql");
        QTest::newRow("sqlite") << false;
        QTest::newRow("mariadb") << true;
    }

    // The steps share one slot because each uses rows and keys made by those before it. A failed
    // check returns at once, so later steps never run on incomplete data. Most windows live in a
    // block of their own and are destroyed before the next step begins.
    void passiDelReadme()
    {
        QFETCH(bool, mysql);
        m_env = std::make_unique<cTestEnv>();
        if (!m_env->usaDatabase(mysql))
            return;
        caricaOpzioni();
        // Messages raised while the options are loaded from a still empty database are dropped, so
        // the first nienteDetto() judges only the windows.
        m_env->msg().clear();

        // 1. Warehouse, unit, VAT rate, counters.
        const qint32 magazzino = tabella(QStringLiteral("Magazzino"), QStringLiteral("Magazzino"),
                                         QStringLiteral("Magazzini"), QStringLiteral("NEG"), QStringLiteral("NEGOZIO"));
        QVERIFY(magazzino > 0);
        QVERIFY(tabella(QStringLiteral("UnitaMisura"), QStringLiteral("Unità di Misure"), QStringLiteral("UnitaMisura"),
                        QStringLiteral("PZ"), QStringLiteral("PEZZI"))
                > 0);
        QVERIFY(nienteDetto("tabelle"));
        {
            // The window is created on the heap by the function called, so it is deleted by hand
            // at the end of the block. If it were destroyed earlier the QPointer would be null,
            // and deleting null does nothing.
            QPointer<frmIva> f = apriIvaNuova();
            QVERIFY(f && attiva(f));
            digita(figlio<QLineEdit>(f, "txtCodice"), QStringLiteral("10"));
            digita(figlio<QLineEdit>(f, "txtDescrizione"), QStringLiteral("IVA 10%"));
            digita(figlio<QLineEdit>(f, "txtValoreIva"), QStringLiteral("10"));
            QVERIFY(f->saveRecord());
            delete f;
        }
        // The rate a new file already holds, and the one added.
        QVERIFY(chiave(QStringLiteral("Iva"), QStringLiteral("22")) > 0);
        QVERIFY(chiave(QStringLiteral("Iva"), QStringLiteral("10")) > 0);
        {
            frmNumeratori f;
            QVERIFY(attiva(&f));
            for (const QString& n : {QStringLiteral("CARICHI"), QStringLiteral("BANCO")}) {
                QLineEdit* d = figlio<QLineEdit>(&f, "txtDescrizione");
                // The name is typed without Enter, and the button alone does the adding. Nothing
                // is selected beforehand, so a first name left in the field could run into the
                // second; the exact texts compared below, with BANCO alone in its brackets, would
                // show it.
                QTest::mouseClick(d, Qt::LeftButton);
                QTest::keyClicks(d, n);
                // The answer has to be queued before the click, because the question is asked
                // while the click is being handled. One answer is queued for each name.
                m_env->msg().answer(MsgResult::Yes);
                figlio<QToolButton>(&f, "cmdAction_0")->click();
            }
        }
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Numeratori")).toInt(), 2);
        QCOMPARE(m_env->msg().texts(), (QStringList{QStringLiteral("Aggiungere il Numeratore [CARICHI] all'elenco?"),
                                                    QStringLiteral("Aggiungere il Numeratore [BANCO] all'elenco?")}));
        // The two questions are expected, so they are removed here; nienteDetto() would count them
        // as a failure.
        m_env->msg().clear();
        QVERIFY(nienteDetto("iva e numeratori"));

        // 2. The accounts, each under its mastro.
        QVERIFY(conto(QStringLiteral("01"), QStringLiteral("ATTIVITA")) > 0);
        // The keys are kept for later steps: the cash account goes into the till's settings, the
        // customers' account is compared with the saved option, and the cash and revenue accounts
        // select the journal rows summed at the end.
        const qint32 cassa = conto(QStringLiteral("01001"), QStringLiteral("CASSA"));
        const qint32 clienti = conto(QStringLiteral("01002"), QStringLiteral("CLIENTI"));
        QVERIFY(conto(QStringLiteral("02"), QStringLiteral("PASSIVITA")) > 0);
        const qint32 ivaVendite = conto(QStringLiteral("02001"), QStringLiteral("IVA SU VENDITE"));
        QVERIFY(conto(QStringLiteral("04"), QStringLiteral("RICAVI")) > 0);
        const qint32 ricavi = conto(QStringLiteral("04001"), QStringLiteral("VENDITE"));
        QVERIFY(cassa > 0 && clienti > 0 && ivaVendite > 0 && ricavi > 0);
        QVERIFY(nienteDetto("piano dei conti"));

        // 3. The causals of the loads, of the counter sales, of the
        // payments.
        {
            frmCausali f;
            f.startMe(-1, true, QStringLiteral("Causale"));
            QVERIFY(attiva(&f));
            digita(figlio<QLineEdit>(&f, "txtCodice"), QStringLiteral("CAR"));
            digita(figlio<QLineEdit>(&f, "txtDescrizione"), QStringLiteral("CARICO"));
            f.optFornitoreOrig->click();
            // The option is clicked before its warehouse code is typed, here for the destination
            // and below for the origin. The keys read back after the block prove that both codes
            // reached the right column.
            f.optMagazzinoDest->click();
            digita(f.txtMagazzinoDest, QStringLiteral("NEG"));
            // click() flips a check box instead of setting it, so the result depends on the box
            // being clear when the record starts.
            f.chkGiacenze->click();
            f.chkTaglio->click();
            QVERIFY(f.saveRecord());

            // The same window takes the next causal, so newRecord() must clear the boxes of the
            // one before. If the stock box stayed ticked from CAR, the click below would untick it
            // and the sale would no longer lower the stock from 10 to 9.
            f.newRecord();
            digita(figlio<QLineEdit>(&f, "txtCodice"), QStringLiteral("VB"));
            digita(figlio<QLineEdit>(&f, "txtDescrizione"), QStringLiteral("VENDITA AL BANCO"));
            f.optMagazzinoOrig->click();
            digita(f.txtMagazzinoOrig, QStringLiteral("NEG"));
            f.optClienteDest->click();
            f.chkGiacenze->click();
            f.chkGeneraPN->click();
            // The customer is debited with the total and the credit is split between revenue and
            // VAT. For the sale made below, 3.05 is owed, of which 2.50 goes to 04001, leaving
            // 0.55 for 02001.
            digita(f.txtDare1, QStringLiteral("01002"));
            digita(f.txtAvere1, QStringLiteral("04001"));
            digita(f.txtAvere2, QStringLiteral("02001"));
            QVERIFY(f.saveRecord());

            f.newRecord();
            digita(figlio<QLineEdit>(&f, "txtCodice"), QStringLiteral("INC"));
            digita(figlio<QLineEdit>(&f, "txtDescrizione"), QStringLiteral("INCASSO"));
            f.chkMostraVB->click();
            f.chkGeneraPN->click();
            // The collection credits the account the sale debited and debits the cash, so after
            // both entries the customer owes nothing and the cash holds the total.
            digita(f.txtDare1, QStringLiteral("01001"));
            digita(f.txtAvere1, QStringLiteral("01002"));
            QVERIFY(f.saveRecord());
        }
        QVERIFY(nienteDetto("causali"));
        const qint32 causaleVendita = chiave(QStringLiteral("Causali"), QStringLiteral("VB"));
        const qint32 causaleIncasso = chiave(QStringLiteral("Causali"), QStringLiteral("INC"));
        // The windows were given codes, but the rows hold keys. Comparing the keys shows that each
        // code was looked up; a column left empty would read as 0 and differ.
        QCOMPARE(valore(QStringLiteral("SELECT FK_MagazzinoDest FROM Causali WHERE CODICE = 'CAR'")).toInt(), magazzino);
        QCOMPARE(valore(QStringLiteral("SELECT FK_MagazzinoOrig FROM Causali WHERE RID = ?"), {causaleVendita}).toInt(),
                 magazzino);
        QCOMPARE(valore(QStringLiteral("SELECT FK_ContoAvere2 FROM Causali WHERE RID = ?"), {causaleVendita}).toInt(),
                 ivaVendite);
        QCOMPARE(valore(QStringLiteral("SELECT FK_ContoDare1 FROM Causali WHERE RID = ?"), {causaleIncasso}).toInt(),
                 cassa);

        // 4. The document types, each with its causal, counter, report and
        // print title.
        {
            frmTipoDocumento f;
            f.startMe(-1, true, QStringLiteral("Tipo"));
            QVERIFY(attiva(&f));
            for (const auto& [codice, descrizione, causale, numeratore] :
                 {std::tuple{QStringLiteral("CAR"), QStringLiteral("CARICO"), QStringLiteral("CAR"), QStringLiteral("CARICHI")},
                  std::tuple{QStringLiteral("VB"), QStringLiteral("VENDITA AL BANCO"), QStringLiteral("VB"),
                             QStringLiteral("BANCO")}}) {
                f.newRecord();
                digita(figlio<QLineEdit>(&f, "txtCodice"), codice);
                digita(figlio<QLineEdit>(&f, "txtDescrizione"), descrizione);
                digita(f.txtCausale, causale);
                // findText() gives -1 for a text not in the list, and setting -1 leaves the box
                // with no choice. The counters of step 1 must therefore exist before this window
                // is opened.
                f.cmbNumeratore->setCurrentIndex(f.cmbNumeratore->findText(numeratore));
                f.cmbReport->setCurrentIndex(f.cmbReport->findText(QStringLiteral("Documento.rpt")));
                // "Descrizione Stampa" takes the description when left
                // empty; typed again here as the steps name it.
                digita(figlio<QLineEdit>(&f, "txtDescStampa"), descrizione);
                // The code is the failure message, as both types pass through this same line and
                // the line number would not tell them apart.
                QVERIFY2(f.saveRecord(), qPrintable(codice));
            }
        }
        QVERIFY(nienteDetto("tipi di documento"));
        const qint32 tipoVB = chiave(QStringLiteral("TipoDocumenti"), QStringLiteral("VB"));
        QCOMPARE(valore(QStringLiteral("SELECT FK_CAUSALE FROM TipoDocumenti WHERE RID = ?"), {tipoVB}).toInt(),
                 causaleVendita);

        // 5. The counter-sale customer, a supplier, a product.
        {
            frmAnagrafica f;
            f.startMe(-1, true);
            QVERIFY(attiva(&f));
            f.cmbTipo->setCurrentIndex(f.cmbTipo->findText(QStringLiteral("C")));
            digita(f.txtDenominazione, QStringLiteral("CLIENTE BANCO"));
            QVERIFY(f.saveRecord());
            f.newRecord();
            f.cmbTipo->setCurrentIndex(f.cmbTipo->findText(QStringLiteral("F")));
            digita(f.txtDenominazione, QStringLiteral("FORNITORE UNO"));
            QVERIFY(f.saveRecord());
        }
        QVERIFY(nienteDetto("anagrafiche"));
        // No number is typed in the window, so the test reads back the one assigned. The customer
        // is found by name, which works because the test enters that name once; the options window
        // below is given the number, while the saved option holds the key.
        const qint32 banco =
            valore(QStringLiteral("SELECT RID FROM Anagrafiche WHERE DENOMINAZIONE = 'CLIENTE BANCO'")).toInt();
        const QString numeroBanco = valore(QStringLiteral("SELECT NUMERO FROM Anagrafiche WHERE RID = ?"), {banco}).toString();
        QVERIFY(banco > 0 && !numeroBanco.isEmpty());
        {
            frmProdotto f;
            f.startMe(-1, true);
            QVERIFY(attiva(&f));
            digita(f.txtCodice1, QStringLiteral("8001"));
            digita(f.txtDescrizione, QStringLiteral("QUADERNO"));
            digita(f.txtUnitaMisura, QStringLiteral("PZ"));
            digita(f.txtIva, QStringLiteral("22"));
            // The price is typed with a decimal comma and is net of VAT: 2.50 plus 22 % is 3.05,
            // the total the sale must show at the end.
            digita(f.txtListino1, QStringLiteral("2,50"));
            QVERIFY(f.saveRecord());
        }
        QVERIFY(nienteDetto("prodotto"));
        // A kit of that product: its barcode is made by passing through
        // the field left empty.
        {
            frmDistintaBase f;
            f.startMe(-1, false);
            QVERIFY(attiva(&f));
            digita(f.txtCodice, QStringLiteral("K1"));
            f.txtBarCode->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(f.txtBarCode, Qt::Key_Tab);
            QVERIFY(!f.txtBarCode->text().isEmpty());
            digita(f.txtDescrizione, QStringLiteral("KIT QUADERNI"));
            // The state is set outright here, not flipped by a click, so it holds whatever the
            // window starts with.
            f.chkLike->setChecked(false);
            f.righe->txtProdotto->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(f.righe->txtProdotto, QStringLiteral("8001"));
            QTest::keyClick(f.righe->txtProdotto, Qt::Key_Tab);
            f.righe->cmdAction[0]->click();
            // The button must have turned the typed code into one component row before the save; a
            // code not found would leave the list empty and stop the test here.
            QCOMPARE(f.righe->lswElenco->rowCount(), 1);
            QVERIFY(f.saveRecord());
        }
        QVERIFY(nienteDetto("kit"));
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM DistintaBase")).toInt(), 1);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = '8001' AND FK_UNITAMISURA > 0")).toInt(),
                 1);

        // 6. The company options.
        {
            frmOpzioni f;
            QVERIFY(attiva(&f));
            auto* schede = figlio<QTabWidget>(&f, "tbsMain");
            // The barcode reader's header the till reads.
            QCOMPARE(figlio<QLineEdit>(&f, "txtLaserChar")->text(), QStringLiteral("$"));
            // A field on a hidden tab cannot take the focus, so its tab is brought forward before
            // typing. The same is done for the tab with the till's fields.
            schede->setCurrentIndex(1);
            digita(figlio<QLineEdit>(&f, "txtContoClienti"), QStringLiteral("01002"));
            schede->setCurrentIndex(3);
            digita(figlio<QLineEdit>(&f, "txtCliente"), numeroBanco);
            digita(figlio<QLineEdit>(&f, "txtDocumentoVB"), QStringLiteral("VB"));
            digita(figlio<QLineEdit>(&f, "txtCausalePagVB"), QStringLiteral("INC"));
            figlio<QPushButton>(&f, "cmdOk")->click();
            QCOMPARE(m_env->msg().texts().size(), 1); // the options saved
            m_env->msg().clear();
        }
        QCOMPARE(getOpzione(QStringLiteral("ClientePredefinito")).toInt(), banco);
        QCOMPARE(getOpzione(QStringLiteral("TipoDocVb")).toInt(), tipoVB);
        QCOMPARE(getOpzione(QStringLiteral("CausalePagVb")).toInt(), causaleIncasso);
        QCOMPARE(getOpzione(QStringLiteral("ContoClienti")).toInt(), clienti);
        // This value is read from the settings, not through getOpzione() like the four above. The
        // field was never edited, so the check shows that saving keeps its default.
        QCOMPARE(cSettings::GetSetting(kAppOpzioni, kSezioneOpzioni, QStringLiteral("LaserChar")), QStringLiteral("$"));

        // 7. The stock: a load of ten pieces from the supplier.
        const QString numeroFornitore =
            valore(QStringLiteral("SELECT NUMERO FROM Anagrafiche WHERE DENOMINAZIONE = 'FORNITORE UNO'")).toString();
        {
            // The save the back office's main window gives its document
            // windows.
            frmMovimento::impostaSalvaDocumento([](cDocumento& d) { return saveRecord(d); });
            // The save function belongs to the class, not to one window, so it is set before the
            // window is used and taken back in cleanup().
            frmMovimento f;
            f.startMe(-1, false, -1, QString(), 0, chiave(QStringLiteral("TipoDocumenti"), QStringLiteral("CAR")));
            QVERIFY(attiva(&f));
            // The causal of type CAR has a supplier as its origin, so the origin field is given
            // the supplier's number; the destination is not typed, since the causal already names
            // the warehouse.
            digita(f.txtOrigine, numeroFornitore);
            digita(f.txtProdotto, QStringLiteral("8001"));
            digita(f.txtQuantita, QStringLiteral("10"));
            digita(f.txtPrezzoListino, QStringLiteral("1,20"));
            // The keys go to whichever widget has the focus, because Enter in the last field may
            // have moved it. F6 adds the entry row to the document, which must then hold one line,
            // and F5 saves it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
            QCOMPARE(f.documento().righe.size(), 1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        }
        QVERIFY(nienteDetto("carico"));
        // F5 returns no result, so the save is proved by the silence above and by the stock, which
        // goes from nothing to the ten pieces loaded.
        QCOMPARE(valore(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE CODICE = '8001'")).toDouble(), 10.0);

        // The till, on the same database: its number and its cash account,
        // then bill 1 sells the product to the counter-sale customer.
        if (mysql) {
            // The till opens its database from the settings, so on MariaDB they are given the
            // connection this test is already using. On SQLite they are left as they are.
            QVERIFY(cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("DBType"), QStringLiteral("2")));
            QVERIFY(cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("MySql"), gStrConnection));
        }
        const QString cartella = m_env->programFolder() + QStringLiteral("/prgQuarneloClientVB");
        QVERIFY(QDir().mkpath(cartella));
        // The program folder is switched before the till's settings are saved and before it
        // starts, so that saving and starting both happen under the same folder.
        cPaths::setProgramFolder(cartella);
        QVERIFY(cSettings::SaveSetting(client::kAppClient, client::kSezioneClient, QStringLiteral("ID"),
                                       QStringLiteral("1")));
        // The setting holds the account's key as text, not its code 01001.
        QVERIFY(cSettings::SaveSetting(client::kAppClient, client::kSezioneClient, QStringLiteral("ContoCassa"),
                                       QString::number(cassa)));
        // The till's start-up creates its bill windows through this function, so it must be set
        // before Main() is called; cleanup() removes it again.
        client::setCreaConto([] { return new client::frmMain; });
        client::cAvvioClient a;
        a.nomeIstanza = m_env->dir() + QStringLiteral("/istanza");
        QCOMPARE(client::Main(a), client::EsitoAvvioClient::Avviato);
        // The till lacks nothing to sell, and reads the header the back
        // office shows.
        QVERIFY(nienteDetto("avvio della cassa"));
        QCOMPARE(client::gLaserChar, QStringLiteral("$"));
        // The cast gives null both when bill 1 does not exist and when it is another kind of
        // window; the next line checks it before any use.
        auto* f = qobject_cast<client::frmMain*>(client::gConti[0].data());
        QVERIFY(f && attiva(f));
        // Only the code is typed. Enter alone must produce the line, with one piece at the list
        // price, as the total and the stock checked below confirm.
        digita(f->txtCodProdotto, QStringLiteral("8001"));
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QVERIFY(nienteDetto("vendita"));
        // The day's document exists: bill 1's date box takes no typing.
        const QString oggi = f->txtData->text();
        f->txtData->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(f->txtData, QStringLiteral("01/01/2020"));
        QCOMPARE(f->txtData->text(), oggi);
        QVERIFY(nienteDetto("data"));

        // No customer was typed at the till, so finding the counter-sale customer on the document
        // shows that the default saved in the options was applied.
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE FK_TIPODOCUMENTO = ? AND FK_CONTROPARTITA = ?"),
                        {tipoVB, banco})
                     .toInt(),
                 1);
        QCOMPARE(valore(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti WHERE FK_TIPODOCUMENTO = ?"), {tipoVB}).toDouble(),
                 3.05);
        // The sale's entry and its collection, the cash debited with the
        // sale's total: the day's takings.
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")).toInt(), 2);
        QCOMPARE(valore(QStringLiteral("SELECT SUM(Dare) FROM PrimaNotaDettagli WHERE FK_Conto = ?"), {cassa}).toDouble(),
                 3.05);
        // Revenue is credited net of VAT: 3.05 less 0.55 is 2.50, the list price of the single
        // piece.
        QCOMPARE(valore(QStringLiteral("SELECT SUM(Avere) FROM PrimaNotaDettagli WHERE FK_Conto = ?"), {ricavi}).toDouble(),
                 2.5);
        QCOMPARE(valore(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE CODICE = '8001'")).toDouble(), 9.0);
    }
};

// This main creates the QApplication the windows need. The database kind is chosen by the data
// rows, so the class takes no constructor argument.
QTEST_MAIN(tst_primaVendita)
#include "tst_primaVendita.moc"
