// The bill window offscreen: a new sale on bills 1 to 4, bill 1 joining
// the day's document, the keyboard, the price lock, the grid's columns.

#include "cContoFinto.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/ui/bAvvioClient.h"
#include "common/bFormattazione.h"
#include "client/startup/ui/frmCodiceVenditore.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/ui/bCampi.h"
#include "platform/cSettings.h"
#include "client/startup/bQuarneloClientVB.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace client;

namespace {

// Reads the clock at each call, in the form the date field shows: 5 March 2024 gives 05/03/2024.
QString oggi()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// Answers the operator dialogs as they open, in order: a code with OK, or
// none with "Annulla". A dialog beyond the answers is cancelled and counted
// in *oltre.
QPointer<QTimer> gRisponditore;

// The QPointer turns null when the timer dies, so a second call deletes a null pointer and does
// nothing. The queue of answers goes with the timer, because its connection holds the last
// reference.
void fermaRisposte()
{
    delete gRisponditore.data();
}

// Must be called before the action that opens the dialog: a modal dialog runs its own event loop
// and blocks the test, so a timer has to answer from inside that loop. A null entry presses
// cmdAnnulla, while an empty string is typed and confirmed with cmdOK, which is a different case.
// The int behind oltre is held by address and must live until the timer is stopped or replaced.
void rispondiOperatore(QList<std::optional<QString>> risposte, int* oltre = nullptr)
{
    fermaRisposte();
    // Shared, because a lambda that is not mutable cannot change its own copy of the list; through
    // the pointer the answers used up stay used up from one tick to the next.
    auto coda = std::make_shared<QList<std::optional<QString>>>(std::move(risposte));
    auto* t = new QTimer(qApp);
    t->setInterval(10);
    // The timer is also the context object of the connection, so deleting it in fermaRisposte
    // drops the lambda and what it captured.
    QObject::connect(t, &QTimer::timeout, t, [t, coda, oltre] {
        auto* d = qobject_cast<frmCodiceVenditore*>(QApplication::activeModalWidget());
        // A tick with no operator dialog in front does nothing and uses no answer. The same holds
        // for a dialog already answered that is still the active one, otherwise one dialog could
        // take two answers.
        if (!d || d->property("risposto").toBool())
            return;
        // Marked before the click: the click runs the dialog's own code, and a tick arriving
        // meanwhile must find it answered.
        d->setProperty("risposto", true);
        if (coda->isEmpty()) {
            if (oltre)
                ++*oltre;
            d->findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
            return;
        }
        const std::optional<QString> r = coda->takeFirst();
        if (r) {
            d->findChild<QLineEdit*>(QStringLiteral("txtCodice"))->setText(*r);
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        } else {
            d->findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
        }
    });
    t->start();
    gRisponditore = t;
}

// Gives -1 when the grid has no current line.
int righeSelezionata(const frmMain* f)
{
    return f->flxVB->currentIndex().row();
}

} // namespace

// Each test gets a new environment and database from init, then opens its windows with apri and
// drives them by keys, clicks or direct calls. The tables of the _data functions are built before
// init has run for their rows, so they can't contain the keys below; where a row needs one it
// carries a word or a flag that the test translates.
class tst_frmMain : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;
    // Database keys, filled again by init for each test. m_tipoVB is the document type for normal
    // counter sales; m_tipoIva differs from it in using prices with VAT.
    qint32 m_tipoVB = 0;
    qint32 m_tipoIva = 0;
    // m_banco is the default customer that new sales start with; m_rossi is a named one, for the
    // cases where the two are treated differently.
    qint32 m_banco = 0;
    qint32 m_rossi = 0;
    // The number shown in the customer field, as opposed to the key m_banco, which the field keeps
    // in its tag.
    int m_numeroBanco = 0;

    // A bill opened as the start-up opens it, and shown.
    frmMain* apri(qint16 conto, qint32 lProg = -1)
    {
        // conto counts from 0, so apri(1) opens the bill labelled 2. An lProg of -1 starts a new
        // sale and 0 leaves the window without one. The window is put in gConti before startMe,
        // since startMe may already close it and empty that place; the returned pointer is then
        // valid only until the event loop deletes the window.
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[size_t(conto)] = f;
        f->startMe(conto, lProg);
        return f;
    }

    // Needed before any check on focus or typed keys: QApplication::focusWidget() is null while no
    // window of the program is active, and activation comes asynchronously from the platform.
    bool attiva(frmMain* f)
    {
        f->activateWindow();
        return QTest::qWaitForWindowActive(f);
    }

    // Writes a document header and one line for each sub-number in sotto, and returns its key, or
    // 0 when an insert fails. The key is 5000 + numero, so document 41 gets 5041 and 42 gets 5042:
    // a lower number means a lower key, and numbers must differ within a test.
    qint32 documento(qint32 tipo, int numero, const QDate& data, qint32 cliente, int cassa, QList<int> sotto)
    {
        const qint32 rid = 5000 + numero;
        bool ok = esegui(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, "
                                        "FK_CONTROPARTITA, ID_CASSA) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {rid, numero, data.year(), data.toString(QStringLiteral("yyyy-MM-dd 00:00:00")), tipo, cliente,
                          cassa});
        // After a failed insert the && skips the remaining ones, so a later success can't hide the
        // failure.
        for (int s : sotto)
            ok = ok && esegui(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, EXTRAPROG) VALUES (?, ?)"),
                              {rid, s});
        return ok ? rid : 0;
    }

private Q_SLOTS:
    // The order matters: the database must exist before cDatiTest writes into it, and the sale
    // globals are reset before the ones this test needs are set, or the reset would undo them. A
    // window reads these globals when it starts, so a test that changes one does so before apri.
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        resetGlobaliVendita();
        cDatiTest d;
        m_tipoVB = d.tipoDocumento({.codice = QStringLiteral("VB")});
        m_tipoIva = d.tipoDocumento({.codice = QStringLiteral("VBI"), .usaPrezziIva = true});
        m_numeroBanco = 31;
        m_banco = d.cliente({.denominazione = QStringLiteral("Cliente banco"), .numero = m_numeroBanco});
        m_rossi = d.cliente({.denominazione = QStringLiteral("Rossi")});
        // The records above are created without checking each result; errors collect in d and are
        // tested once here, so a broken setup stops the test before a window opens on missing
        // keys.
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        gTipoDocVb = m_tipoVB;
        gClientePredefinito = m_banco;
        client::gIDCassa = 1;
        // The factory for bills that the program opens by itself, through F8 or the bill buttons.
        // Without a real frmMain there, the tests on new bills could not look into the window that
        // was opened.
        setCreaConto([] { return new frmMain; });
        setMostraOpzioni({});
    }

    // Runs after failed tests too. The answering timer goes first so that no tick meets a dialog
    // half torn down, and the environment with its database goes last, after the start-up's state
    // has been released.
    void cleanup()
    {
        fermaRisposte();
        rilasciaAvvioClient();
        setMostraOpzioni({});
        m_env.reset();
    }

    // A new sale on bill 2 with every default.
    void startMeBill2()
    {
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        QCOMPARE(f->windowTitle(), frmMain::caption());
        QVERIFY(f->windowTitle().endsWith(QStringLiteral("banco    ")));
        QCOMPARE(f->lblConto->text(), QStringLiteral("2"));
        QCOMPARE(f->lblCassa->text(), QStringLiteral("1"));
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 0);
        QCOMPARE(f->lblTotRighe->text(), QStringLiteral("0"));
        QCOMPARE(f->txtProg->text(), QStringLiteral("(Auto)"));
        QCOMPARE(f->txtSottoProg->text(), QStringLiteral("(Auto)"));
        QCOMPARE(f->txtData->text(), oggi());
        // The customer field holds two values: the tag is the database key, the text is the
        // customer's number, here 31. The checks below look at both, since code that mixed them up
        // could still show a plausible field.
        QCOMPARE(tag(f->txtCodCliente), QString::number(m_banco));
        QCOMPARE(f->txtCodCliente->text(), QString::number(m_numeroBanco));
        QCOMPARE(f->lblDescCliente->text(), QStringLiteral("Cliente banco"));
        QVERIFY(f->chkPagato->isChecked());
        QVERIFY(!f->chkPagato->isEnabled());
        QVERIFY(!f->txtNumDoc->isVisible());
        QCOMPARE(f->lblMainDisplay->text(), QStringLiteral("0,00"));
        QCOMPARE(f->lblUltimaVendita->text(), QStringLiteral("0,00"));
        QCOMPARE(f->lblTotConto->text(), QStringLiteral("0,00"));
        QCOMPARE(f->txtQta->text(), QStringLiteral("1,00"));
        QCOMPARE(QApplication::focusWidget(), f->txtCodProdotto);
        // The own bill's button orange, the others as no bill is open there.
        QVERIFY(f->cmdConto[1]->styleSheet().contains(QStringLiteral("#ff8000")));
        QVERIFY(f->cmdConto[0]->styleSheet().isEmpty());
        QCOMPARE(f->vendita().testata().lIDCliente, m_banco);
        QVERIFY(!f->vendita().stato().bVenditaModificata);
        QVERIFY(f->vendita().stato().bModificaAbilitata);
        // The recorded message boxes: an ordinary opening must not ask or tell the cashier
        // anything.
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // The till's settings the window reads when it opens.
    void impostazioniAllApertura()
    {
        // The globals and the saved setting are written before apri, because the window takes them
        // over at opening. The saved "1" arrives as the ticked search box.
        client::gRegCassa = QStringLiteral("TEST");
        client::gIDCassa = 4;
        QVERIFY(cSettings::SaveSetting(kAppClient, kSezioneOptions, QStringLiteral("ChkLike_Prodotto"),
                                       QStringLiteral("1")));
        frmMain* f = apri(1);
        QVERIFY(f->findChild<QWidget*>(QStringLiteral("shRegCassa"))->isVisible());
        QCOMPARE(f->lblCassa->text(), QStringLiteral("4"));
        QVERIFY(f->chkCodiceProdotto->isChecked());
    }

    // The sixteen entry fields: their colours, at rest and with the focus
    // (00BBGGRR).
    void coloriCampi_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QColor>("sfondo");
        QTest::addColumn<QColor>("focus");
        // QColor takes red, green, blue, the reverse of the order named above: the light yellow
        // written here as FF, FF, C0 is 00C0FFFF there, and the light blue C0, FF, FF is 00FFFFC0.
        const QColor gialloChiaro(0xFF, 0xFF, 0xC0), verdeChiaro(0xC0, 0xFF, 0xC0);
        const QColor grigio(0xE0, 0xE0, 0xE0), azzurro(0xC0, 0xFF, 0xFF);
        for (const char* c : {"txtData", "txtProg", "txtSottoProg", "txtCodCliente"})
            QTest::newRow(c) << QString::fromLatin1(c) << gialloChiaro << verdeChiaro;
        for (const char* c : {"txtCodProdotto", "txtDescProdotto", "txtQta", "txtIVA", "txtPrezzoNetto",
                              "txtPrezzoListino", "txtPrezzoListinoLordo", "txtPrezzoFinito", "TxtPrezzoRiga",
                              "txtSconto1", "txtSconto2", "txtSconto3"})
            QTest::newRow(c) << QString::fromLatin1(c) << grigio << azzurro;
    }

    void coloriCampi()
    {
        QFETCH(QString, campo);
        QFETCH(QColor, sfondo);
        QFETCH(QColor, focus);
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        auto* box = f->findChild<QLineEdit*>(campo);
        QVERIFY(box);
        // The focus away from the field first.
        (box == f->txtQta ? f->txtIVA : f->txtQta)->setFocus();
        // Opening leaves the focus in txtCodProdotto, so without the move above that field would
        // show its focus colour here. The move goes to txtQta, or to txtIVA when txtQta is the
        // field under test.
        QCOMPARE(box->palette().color(QPalette::Base), sfondo);
        // The price fields behind the one in front take no focus.
        if (!box->isVisible())
            return;
        box->setFocus();
        QCOMPARE(box->palette().color(QPalette::Base), focus);
    }

    // Each activation puts the focus in the customer code when the bill has
    // no customer, else in the product code; not while a suspended-sales
    // search is pending.
    void attivazione_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<bool>("sospese");
        QTest::addColumn<QString>("focus");
        // The word banco stands for the default customer, whose key is not known yet when this
        // table is built. The last row has no customer either, so it differs from the second only
        // in the pending search.
        QTest::newRow("cliente") << "banco" << false << "txtCodProdotto";
        QTest::newRow("nessun cliente") << "-1" << false << "txtCodCliente";
        QTest::newRow("vendite sospese in corso") << "-1" << true << "txtQta";
    }

    void attivazione()
    {
        QFETCH(QString, cliente);
        QFETCH(bool, sospese);
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        setTag(f->txtCodCliente, cliente == QLatin1String("banco") ? QString::number(m_banco) : cliente);
        // The focus starts in a field that neither rule would choose, so a move is visible, and so
        // is its absence: with a suspended-sales search pending it must still be txtQta at the
        // end.
        f->txtQta->setFocus();
        // A second window has to take the activation away first. The bill is already active, and
        // activating it again would produce no activation event to test.
        QWidget altra;
        altra.show();
        altra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&altra));
        gFlagVenditeSospese = sospese;
        QVERIFY(attiva(f));
        // A missing focus widget is compared as an empty name, so that case fails with a readable
        // message instead of a null pointer access.
        QTEST(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), "focus");
        QCOMPARE(f->vendita().stato().iAttivazioni, 0);
    }

    void startMeSenzaNuovaVendita()
    {
        // The second argument 0 opens the window without starting a sale. The fields are then
        // empty, not "(Auto)", and the header has key -1 and an invalid date.
        frmMain* f = apri(1, 0);
        QVERIFY(f->txtProg->text().isEmpty());
        QVERIFY(f->txtData->text().isEmpty());
        QCOMPARE(f->vendita().testata().lRid, -1);
        QVERIFY(!f->vendita().testata().data.isValid());
    }

    // Bill 1 continues the day's anonymous document of this till.
    void bill1DocumentoDelGiorno_data()
    {
        QTest::addColumn<int>("giorni");     // the document's day from today
        QTest::addColumn<int>("cassa");
        QTest::addColumn<bool>("prezziIva"); // the counter-sale type uses prices with VAT
        QTest::addColumn<bool>("unisce");
        // The first row meets all the conditions for joining; each row after it breaks one: the
        // till, the day, the type's prices.
        QTest::newRow("oggi, questa cassa") << 0 << 1 << false << true;
        QTest::newRow("altra cassa") << 0 << 2 << false << false;
        QTest::newRow("ieri") << -1 << 1 << false << false;
        QTest::newRow("tipo con prezzi IVA") << 0 << 1 << true << false;
    }

    void bill1DocumentoDelGiorno()
    {
        QFETCH(int, giorni);
        QFETCH(int, cassa);
        QFETCH(bool, prezziIva);
        QFETCH(bool, unisce);
        // The document created below gets this same type, so type, day, till and customer all
        // match and the prices with VAT are the one thing left that can prevent the joining.
        if (prezziIva)
            gTipoDocVb = m_tipoIva;
        // Written before the window opens, because bill 1 looks for the document while starting.
        // Number 57 gives key 5057 and the text 0057.
        const qint32 rid = documento(gTipoDocVb, 57, QDate::currentDate().addDays(giorni), m_banco, cassa, {1, 2});
        QVERIFY(rid > 0);
        frmMain* f = apri(0);
        QCOMPARE(f->txtProg->text(), unisce ? QStringLiteral("0057") : QStringLiteral("(Auto)"));
        // The window joins the document but not one of its two sales: the sub-number stays
        // "(Auto)" with 0 in the header, and no lines are loaded, so what is entered becomes a
        // further sale in the same document.
        QCOMPARE(f->txtSottoProg->text(), QStringLiteral("(Auto)"));
        QCOMPARE(f->vendita().testata().lRid, unisce ? rid : -1);
        QCOMPARE(f->vendita().testata().lSottoProgressivo, 0);
        QCOMPARE(f->lblRID->text(), QString::number(unisce ? rid : -1));
        QCOMPARE(f->txtData->text(), oggi());
        QCOMPARE(tag(f->txtCodCliente), QString::number(m_banco));
        QCOMPARE(f->txtCodCliente->text(), QString::number(m_numeroBanco));
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 0);
        // The counter-sale customer's sale is paid, whatever the document
        // loaded; joining a document locks its date and customer, which
        // are the whole document's.
        QVERIFY(f->chkPagato->isChecked());
        QVERIFY(!f->chkPagato->isEnabled());
        QVERIFY(f->vendita().testata().bPagato);
        QCOMPARE(f->txtData->isReadOnly(), unisce);
        QCOMPARE(f->txtCodCliente->isReadOnly(), unisce);
        QVERIFY(f->vendita().stato().bModificaAbilitata);
        QVERIFY(!f->txtCodProdotto->isReadOnly());
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // The barcode reader's prefix in any field: the entry row emptied, the
    // focus in the product code, the character typed nowhere.
    void prefissoBarcode_data()
    {
        QTest::addColumn<QString>("campo");
        for (const char* c : {"txtCodCliente", "txtData", "txtQta", "txtSconto1", "txtDescProdotto", "txtCodProdotto"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }

    void prefissoBarcode()
    {
        QFETCH(QString, campo);
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        // The entry row is filled first, to show that the prefix empties it. The quantity does not
        // become blank but returns to 1,00.
        f->txtCodProdotto->setText(QStringLiteral("ABC"));
        f->txtDescProdotto->setText(QStringLiteral("Vite"));
        f->txtQta->setText(QStringLiteral("5,00"));
        auto* box = f->findChild<QLineEdit*>(campo);
        QVERIFY(box);
        box->setFocus();
        // Taken after the focus has moved, since entering or leaving a field may rewrite its text;
        // the comparison below must see only what the key did.
        const QString prima = box->text();
        // The first character of the prefix is enough to start the barcode reading.
        QTest::keyClicks(box, client::gLaserChar.left(1));
        QVERIFY(f->txtCodProdotto->text().isEmpty());
        QVERIFY(f->txtDescProdotto->text().isEmpty());
        QCOMPARE(f->txtQta->text(), QStringLiteral("1,00"));
        // Code, description and quantity are left out because the prefix resets them, whatever
        // field it was typed in. The customer, date and discount fields must keep their text.
        if (box != f->txtCodProdotto && box != f->txtDescProdotto && box != f->txtQta)
            QCOMPARE(box->text(), prima);
        QVERIFY(!box->text().contains(client::gLaserChar.left(1)));
        QCOMPARE(QApplication::focusWidget(), f->txtCodProdotto);
        QVERIFY(f->vendita().stato().bBarcode);
    }

    // A held arrow moves the selection every 100 ms, over the lines shown
    // only; the platform's auto-repeat does not stop it; the release stops
    // it at once whatever modifier is still held.
    void frecciaTenuta_data()
    {
        QTest::addColumn<int>("modificatori");
        QTest::newRow("senza") << int(Qt::NoModifier);
        QTest::newRow("Shift tenuto") << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl tenuto") << int(Qt::ControlModifier);
    }

    void frecciaTenuta()
    {
        QFETCH(int, modificatori);
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        cVendita& v = f->vendita();
        // Twelve lines leave room below row 3 for the second wait, which needs the selection to
        // move on from wherever the first one found it.
        for (int i = 0; i < 12; ++i) {
            cRigaVendita r;
            r.sCodice = QStringLiteral("P%1").arg(i);
            v.aggiungiRiga(r);
        }
        // The argument is the line's id, not its row. Ids count from 1 in the order of adding, so
        // id 2 is the second line.
        v.cancellaRiga(2);  // row 1
        f->flxVB->setCurrentIndex(v.modelloRighe()->index(0, colCodice));
        QVERIFY(f->flxVB->isRowHidden(1));

        // Press without release: from here on the window's own timer moves the selection, and the
        // test only waits for it.
        QTest::keyPress(f->txtCodProdotto, Qt::Key_Down);
        // The deleted line is passed over.
        QTRY_VERIFY_WITH_TIMEOUT(righeSelezionata(f) >= 3, 3000);
        QVERIFY(righeSelezionata(f) != 1);
        // An auto-repeat pair while the key is held keeps the movement going.
        const int prima = righeSelezionata(f);
        // QTest's key functions send no auto-repeat events, so the pair is built by hand with the
        // last argument true. A held key repeats as release and press, and a release taken as real
        // here would stop the movement. sendEvent does not take ownership, so events on the stack
        // are fine.
        QKeyEvent rilascio(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(f->txtCodProdotto, &rilascio);
        QKeyEvent ripeti(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(f->txtCodProdotto, &ripeti);
        QTRY_VERIFY_WITH_TIMEOUT(righeSelezionata(f) > prima, 3000);

        // The modifier is present only on the release. A check for an exact key combination would
        // miss it and leave the selection running.
        QTest::keyRelease(f->txtCodProdotto, Qt::Key_Down, Qt::KeyboardModifiers(modificatori));
        QVERIFY(!f->TimerKeys->isActive());
        const int ferma = righeSelezionata(f);
        // 350 ms covers three steps of 100 ms, so a timer still running would have moved the
        // selection by now.
        QTest::qWait(350);
        QCOMPARE(righeSelezionata(f), ferma);
        // The sale keeps the highlighted line by id, and it must agree with the row where the
        // selection stopped.
        QCOMPARE(v.stato().idRigaEvidenziata, v.modelloRighe()->riga(ferma).idRiga);
    }

    // Ctrl+F11 opens the options window from a field; Ctrl with the other
    // function keys does nothing.
    void ctrlF11()
    {
        int aperture = 0;
        // The callback refers to the local counter; cleanup replaces it with an empty one, so it
        // is not kept beyond this test.
        setMostraOpzioni([&aperture] { ++aperture; });
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        QSignalSpy comandi(f, &frmMain::comandoPremuto);
        f->txtQta->setFocus();
        QTest::keyClick(f->txtQta, Qt::Key_F11, Qt::ControlModifier);
        QCOMPARE(aperture, 1);
        // F4 without Ctrl toggles this box and F10 closes the window. Neither goes through a wrong
        // count of commands alone, so the box and the window's visibility are compared after the
        // loop.
        const bool cerca = f->chkCodiceProdotto->isChecked();
        for (Qt::Key k : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9,
                          Qt::Key_F10, Qt::Key_F12})
            QTest::keyClick(f->txtQta, k, Qt::ControlModifier);
        QCOMPARE(aperture, 1);
        QCOMPARE(comandi.size(), 0);
        QCOMPARE(f->chkCodiceProdotto->isChecked(), cerca);
        QVERIFY(f->isVisible());
    }

    // The function keys press their buttons on release; the shift state
    // counts as a whole number.
    void tastiComandi_data()
    {
        QTest::addColumn<int>("tasto");
        QTest::addColumn<int>("modificatori");
        QTest::addColumn<int>("comando");  // -1: none
        const int no = int(Qt::NoModifier), sh = int(Qt::ShiftModifier);
        // The number is the index in cmdComando, whose captions comandiNonDisponibili checks in
        // the same order: F5 gives 9, the button SA&LVA VND (F5).
        QTest::newRow("F2 nuova vendita") << int(Qt::Key_F2) << no << 0;
        QTest::newRow("F5 salva") << int(Qt::Key_F5) << no << 9;
        QTest::newRow("F6 nuova riga") << int(Qt::Key_F6) << no << 15;
        QTest::newRow("F8 nuovo conto") << int(Qt::Key_F8) << no << 5;
        QTest::newRow("F9 cancella riga") << int(Qt::Key_F9) << no << 6;
        QTest::newRow("F10 chiudi") << int(Qt::Key_F10) << no << 7;
        QTest::newRow("F11 vendite sospese") << int(Qt::Key_F11) << no << 12;
        QTest::newRow("F12 stampa") << int(Qt::Key_F12) << no << 8;
        QTest::newRow("Shift+Sinistra") << int(Qt::Key_Left) << sh << 1;
        QTest::newRow("Shift+Destra") << int(Qt::Key_Right) << sh << 2;
        QTest::newRow("Shift+F7 cancella") << int(Qt::Key_F7) << sh << 4;
        QTest::newRow("F7 senza Shift") << int(Qt::Key_F7) << no << -1;
        QTest::newRow("Shift+F2") << int(Qt::Key_F2) << sh << -1;
        QTest::newRow("Sinistra senza Shift") << int(Qt::Key_Left) << no << -1;
        // Shift with Alt (5) and Shift with Ctrl (3) are neither 1 nor 2.
        QTest::newRow("Shift+Alt+F2") << int(Qt::Key_F2) << int(Qt::ShiftModifier | Qt::AltModifier) << 0;
        QTest::newRow("Shift+Ctrl+F5") << int(Qt::Key_F5) << int(Qt::ShiftModifier | Qt::ControlModifier) << 9;
    }

    void tastiComandi()
    {
        QFETCH(int, tasto);
        QFETCH(int, modificatori);
        QFETCH(int, comando);
        // A second bill is open, so that F10, which closes the window under test, does not close
        // the last one.
        gConti[3] = new cContoFinto;
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        // Only which button the key presses counts here: what the commands
        // would open (search lists, the printout) is recorded, not shown.
        QStringList aperte;
        frmMain::cAzioniComandi a;
        a.apriFinestra = [&aperte](const QString& s) { aperte << s; };
        a.printRecord = [&aperte](int) {
            aperte << QStringLiteral("printRecord");
            return true;
        };
        a.ricerca = [](const QString&, bool) { return QString(); };
        // The recording functions go in before the key is sent, because the command runs within
        // keyClick.
        f->setAzioniComandi(a);
        QSignalSpy comandi(f, &frmMain::comandoPremuto);
        QTest::keyClick(f->txtCodProdotto, Qt::Key(tasto), Qt::KeyboardModifiers(modificatori));
        if (comando < 0) {
            QCOMPARE(comandi.size(), 0);
        } else {
            // Exactly one: a command acting on both press and release would be counted twice here.
            QCOMPARE(comandi.size(), 1);
            QCOMPARE(comandi.at(0).at(0).toInt(), comando);
        }
    }

    void f4CercaCodice()
    {
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        // Compared with the state found, not with a fixed one, since the box takes its first state
        // from a saved setting.
        const bool prima = f->chkCodiceProdotto->isChecked();
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F4);
        QCOMPARE(f->chkCodiceProdotto->isChecked(), !prima);
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F4);
        QCOMPARE(f->chkCodiceProdotto->isChecked(), prima);
    }

    // The price lock of the counter-sale customer, and a new line for a
    // named customer unlocking the fields.
    void bloccoPrezzi_data()
    {
        QTest::addColumn<int>("lock");
        QTest::addColumn<bool>("bloccati");
        QTest::newRow("blocco") << 1 << true;
        QTest::newRow("senza blocco") << 0 << false;
    }

    void bloccoPrezzi()
    {
        QFETCH(int, lock);
        QFETCH(bool, bloccati);
        // Set before apri: the window applies the lock while it starts its first sale for the
        // default customer.
        gLockVBPrezzo = quint8(lock);
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        const QList<QLineEdit*> prezzi = {f->txtSconto1, f->txtSconto2, f->txtSconto3, f->txtPrezzoFinito,
                                          f->txtPrezzoListino, f->txtPrezzoNetto, f->txtPrezzoListinoLordo,
                                          f->TxtPrezzoRiga};
        for (QLineEdit* t : prezzi)
            QVERIFY2(t->isReadOnly() == bloccati, qPrintable(t->objectName()));
        // The lock concerns prices and discounts; quantity and product code must stay open, or
        // nothing could be sold.
        QVERIFY(!f->txtQta->isReadOnly());
        QVERIFY(!f->txtCodProdotto->isReadOnly());
        // The immediate discount goes with the price fields.
        QCOMPARE(f->cmdComando[16]->isEnabled(), !bloccati);

        // Another customer, then a new line.
        setTag(f->txtCodCliente, QString::number(m_rossi));
        QCOMPARE(f->vendita().testata().lIDCliente, m_rossi);
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F6);
        for (QLineEdit* t : prezzi)
            QVERIFY2(!t->isReadOnly(), qPrintable(t->objectName()));
    }

    // The columns the grid shows, with their captions.
    void colonneGriglia()
    {
        QStringList visibili[2];
        int larghezzaDesc[2] = {0, 0};
        int larghezzaIva = 0;
        for (int tipo : {0, 1}) {
            // 0 and 1 are also the indexes of the arrays above. The window takes the price type
            // when it opens, so each value needs a window of its own.
            client::gPrezzoType = qint16(tipo);
            auto* f = new frmMain;
            f->setAttribute(Qt::WA_DeleteOnClose);
            gConti[1] = f;
            f->startMe(1);
            const QHeaderView* h = f->flxVB->horizontalHeader();
            // A column can be out of sight in two ways, hidden or with width 0, and neither counts
            // as shown.
            for (int c = 0; c < h->count(); ++c)
                if (!h->isSectionHidden(c) && h->sectionSize(c) > 0)
                    visibili[tipo] << f->vendita().modelloRighe()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            larghezzaDesc[tipo] = h->sectionSize(colDescrizione);
            if (tipo == 0)
                larghezzaIva = h->sectionSize(colIva);
            QCOMPARE(f->cmdConto[12]->text(), tipo == 0 ? QStringLiteral("P.NET") : QStringLiteral("P.FIN"));
            // Deleted at once and not closed, so that the second round finds bill 2 free and no
            // window with the earlier price type remains.
            delete f;
        }
        const QStringList attesi = {"   ", "Mar", "Codice       ", "Descrizione           ", "IVA  ",
                                    QString::fromUtf8("Q.tà  "), "U.M.", "Sconto%  ", "Importo "};
        QCOMPARE(visibili[0], attesi);
        QStringList senzaIva = attesi;
        senzaIva.removeAll(QStringLiteral("IVA  "));
        QCOMPARE(visibili[1], senzaIva);
        QVERIFY(larghezzaIva > 0);
        // The width freed by the VAT column goes to the description, so the columns together keep
        // the width of the grid.
        QCOMPARE(larghezzaDesc[1], larghezzaDesc[0] + larghezzaIva);
    }

    // A deleted line keeps its row in the grid, with height 0.
    void rigaCancellataNascosta()
    {
        frmMain* f = apri(1);
        cVendita& v = f->vendita();
        for (const char* c : {"A", "B", "C"}) {
            cRigaVendita r;
            r.sCodice = QString::fromLatin1(c);
            v.aggiungiRiga(r);
        }
        // Id 2 is line B. The model still counts three rows and C stays at row 2, so rows held
        // elsewhere remain right after a deletion; only the view hides the row.
        v.cancellaRiga(2);
        QCOMPARE(f->flxVB->model()->rowCount(), 3);
        QVERIFY(f->flxVB->isRowHidden(1));
        QVERIFY(!f->flxVB->isRowHidden(2));
        QCOMPARE(f->flxVB->model()->index(2, colCodice).data().toString(), QStringLiteral("C"));
        // A new sale empties the grid.
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F2);
        QCOMPARE(f->flxVB->model()->rowCount(), 0);
        QCOMPARE(f->lblTotRighe->text(), QStringLiteral("0"));
    }

    // The totals the labels show are those of the sale's arithmetic, over
    // the model's lines: an empty sale, two lines, one of them removed; the
    // balance follows the amount due.
    void totaliDalleRighe()
    {
        frmMain* f = apri(1);
        cVendita& v = f->vendita();
        // The tag of lblSaldo is the balance in the books, 100; the text is the balance shown,
        // which calcolaTotali works out from it.
        setTag(f->lblSaldo, QStringLiteral("100,00"));
        const auto etichette = [f] {
            return QStringList{f->lblMainDisplay->text(), f->lblTotNetto->text(), f->lblTotLordo->text(),
                               f->lblTotQta->text(), f->lblTotRighe->text()};
        };
        // The expected texts come from the sale's own calculation over the same lines, so a
        // difference means the labels were filled wrongly. The literal values further down guard
        // the calculation itself.
        const auto attese = [&v] {
            const cTestiTotali t = testiTotali(client::calcolaTotali(v.righeConto(), gDistintaBase));
            return QStringList{t.sMainDisplay, t.sTotNetto, t.sTotLordo, t.sTotQta, t.sTotRighe};
        };

        // A new sale has no base amount yet.
        QVERIFY(!f->totaleBase());
        f->calcolaTotali(false);
        QCOMPARE(etichette(), (QStringList{"0,00", "0,00", "0,00", "0,00", "0"}));
        QCOMPARE(tag(f->lblMainDisplay), QStringLiteral("0,00"));

        cRigaVendita a;
        a.sCodice = QStringLiteral("A");
        a.dValoreIva = Decimale::fromInt(22);
        a.dQuantita = Decimale::fromInt(2);
        a.cPrezzoListino = Currency::fromString(QStringLiteral("10.2459"));
        // Set by hand because no line calculation runs here, but in keeping with the rest of the
        // line: 10.2459 x 2 x 1.22 = 24.999996, which is 25.00 at two decimals.
        a.cImporto = Currency::fromString(QStringLiteral("25.00"));
        const qint32 idA = v.aggiungiRiga(a);
        cRigaVendita b;
        b.sCodice = QStringLiteral("B");
        b.dQuantita = Decimale::fromInt(1);
        b.cPrezzoListino = Currency(3);
        b.cImporto = Currency(3);
        v.aggiungiRiga(b);
        // With true the total just computed also becomes the base and the last amount shown: 25 +
        // 3 = 28. With false, as after the removal below, that base stays 28 while the display
        // goes down to 3.
        f->calcolaTotali(true);
        QCOMPARE(etichette(), attese());
        QCOMPARE(f->lblMainDisplay->text(), QStringLiteral("28,00"));
        QCOMPARE(f->lblTotQta->text(), QStringLiteral("3,00"));
        QCOMPARE(f->lblTotRighe->text(), QStringLiteral("2"));
        QCOMPARE(f->lblLastMainDisplay->text(), QStringLiteral("28,00"));
        QCOMPARE(f->totaleBase(), std::optional<Currency>(Currency(28)));

        // Removed: left out of every total; the balance is the books plus
        // what changed since the sale was last in them (100 + 3 - 28).
        v.cancellaRiga(idA);
        f->calcolaTotali(false);
        QCOMPARE(etichette(), attese());
        // Only line B is left, one piece at 3 without a VAT rate, so net and gross are the same
        // 3,00.
        QCOMPARE(etichette(), (QStringList{"3,00", "3,00", "3,00", "1,00", "1"}));
        QCOMPARE(f->lblLastMainDisplay->text(), QStringLiteral("28,00"));
        QCOMPARE(f->lblSaldo->text(), QStringLiteral("75,00"));
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // The credit warning: only with the customer's check "1", and only for
    // a balance strictly above the limit; otherwise it keeps its state.
    void avvisoFido_data()
    {
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<int>("importo");
        QTest::addColumn<bool>("acceso");   // the warning before
        QTest::addColumn<bool>("atteso");   // and after
        // The books hold 40 and the limit is 100, so an amount of 61 gives 101 and turns the
        // warning on, while 60 gives exactly 100 and does not.
        QTest::newRow("sopra il fido") << "1" << 61 << false << true;
        QTest::newRow("uguale al fido") << "1" << 60 << true << false;
        QTest::newRow("sotto il fido") << "1" << 10 << true << false;
        QTest::newRow("controllo spento, sopra") << "0" << 61 << false << false;
        QTest::newRow("controllo spento, resta acceso") << "0" << 10 << true << true;
        QTest::newRow("controllo vuoto") << "" << 61 << false << false;
    }

    void avvisoFido()
    {
        QFETCH(QString, controllo);
        QFETCH(int, importo);
        QFETCH(bool, acceso);
        QFETCH(bool, atteso);
        frmMain* f = apri(1);
        setTag(f->lblSaldo, QStringLiteral("40,00"));
        // lblFido carries the customer's check in its tag and the limit in its text, both set by
        // hand in place of a loaded customer.
        setTag(f->lblFido, controllo);
        f->lblFido->setText(QStringLiteral("100,00"));
        // Emptied so that no earlier amount is taken off: the balance is then simply 40 plus the
        // line's amount.
        f->lblLastMainDisplay->clear();
        // The running timer is the warning being on. Starting it beforehand separates a warning
        // turned off from one that was never touched.
        if (acceso)
            f->tmrFido->start();
        cRigaVendita r;
        r.sCodice = QStringLiteral("A");
        r.dQuantita = Decimale::fromInt(1);
        r.cPrezzoListino = Currency(importo);
        r.cImporto = Currency(importo);
        f->vendita().aggiungiRiga(r);
        f->calcolaTotali(false);
        QCOMPARE(f->lblSaldo->text(), formattaImporto(QVariant::fromValue(Currency(40 + importo)), 2));
        QCOMPARE(f->tmrFido->isActive(), atteso);
        // Where the check is "1" and the balance within the limit, the picture must be hidden as
        // well. With the check off the warning is left as it was, so nothing is asked of the
        // picture.
        if (!atteso && controllo == QStringLiteral("1"))
            QVERIFY(!f->findChild<QLabel*>(QStringLiteral("pctFido"))->isVisible());
    }

    // The band rules copied into the discount fields and their accepted
    // values; the immediate discount written over them; a customer without
    // band changes nothing.
    void scontiFasciaNeiCampi()
    {
        // The chain behind a band discount: band 200, category 300 and brand 400 meet in rule 500,
        // which grants 10, 5 and 0 for quantities from 1 to 10. The order of the inserts follows
        // the references.
        for (const char* q : {
                 "INSERT INTO FasceClienti (RID, CODICE, DESCRIZIONE) VALUES (200, 'F1', 'Fascia 1')",
                 "INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (300, 'CAT', 'Regole')",
                 "INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (400, 'M1', 'Marca')",
                 "INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (500, 300, 200, 400)",
                 "INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                 "VALUES (500, 1, 10, 10, 5, 0)"})
            QVERIFY2(esegui(QString::fromLatin1(q)), q);
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET FK_FASCIACLIENTE = 200 WHERE RID = %1").arg(m_rossi)));
        frmMain* f = apri(1);
        const auto sconti = [f] {
            return QStringList{f->txtSconto1->text(), tag(f->txtSconto1), f->txtSconto2->text(), tag(f->txtSconto2),
                               f->txtSconto3->text(), tag(f->txtSconto3)};
        };
        // Within the range 1 to 10 of the rule, so the quantity is not what decides in the cases
        // below.
        f->txtQta->setText(QStringLiteral("3"));

        // The counter-sale customer has no band.
        const QStringList prima = sconti();
        // False means no rule was applied, and the fields must then be exactly as before, not set
        // to zero.
        QVERIFY(!f->setScontiVendita(300, 400));
        QCOMPARE(sconti(), prima);

        setTag(f->txtCodCliente, QString::number(m_rossi));
        QVERIFY(f->setScontiVendita(300, 400));
        QCOMPARE(sconti(), (QStringList{"10,00", "10,00", "5,00", "5,00", "0,00", "0,00"}));
        QCOMPARE(f->vendita().rigaEditor().dSconto1, Decimale::fromInt(10));

        f->vendita().testata().scontoImmediato = {QStringLiteral("S7"), Decimale::fromInt(7)};
        QVERIFY(f->setScontiVendita(300, 400));
        // The immediate discount replaces the whole series and is not added to it: 10, 5, 0 become
        // 7, 0, 0. The result is still true, because the fields were written.
        QCOMPARE(sconti(), (QStringList{"7,00", "7,00", "0,00", "0,00", "0,00", "0,00"}));
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // An agreed total becomes the percentage handed to the spread over the
    // lines, against the amount last computed or agreed.
    void totaleConcordato()
    {
        frmMain* f = apri(1);
        cVendita& v = f->vendita();
        cRigaVendita r;
        r.sCodice = QStringLiteral("A");
        r.dQuantita = Decimale::fromInt(1);
        r.cPrezzoListino = Currency(50);
        r.cImporto = Currency(50);
        const qint32 id = v.aggiungiRiga(r);
        f->calcolaTotali(false);

        // Equal to the display: nothing at all.
        f->mFrmPagamento_evtTotaleVendita(Currency(50));
        // An unchanged total must leave no entry, not even a discount of 0.
        QVERIFY(f->scontiAfterPag().isEmpty());

        // 45 against 50 is a discount of 10 %. The second call is measured against the 45 just
        // agreed: (45 - 49.50) / 45 = -10 %, a surcharge. Measured against the original 50 it
        // would have been 1 %.
        f->mFrmPagamento_evtTotaleVendita(Currency(45));
        f->mFrmPagamento_evtTotaleVendita(Currency::fromString(QStringLiteral("49.50")));
        QCOMPARE(f->scontiAfterPag(), (QList<Decimale>{Decimale::fromInt(10), Decimale::fromInt(-10)}));
        QCOMPARE(f->lblMainDisplay->text(), QStringLiteral("49,50"));
        QCOMPARE(tag(f->lblMainDisplay), QStringLiteral("49,50"));

        // Against a base of zero nothing is spread; the cashier is told.
        v.cancellaRiga(id);
        f->calcolaTotali(false);
        // The answer is queued before the call, because the message is shown and answered inside
        // it.
        m_env->msg().answer(MsgResult::Ok);
        f->mFrmPagamento_evtTotaleVendita(Currency(5));
        // Still the two entries from before: with a base of 0 there is no percentage to compute,
        // and the display goes back to the computed 0,00, not to the 5 asked for.
        QCOMPARE(f->scontiAfterPag().size(), 2);
        QCOMPARE(m_env->msg().texts(), QStringList{QString::fromUtf8(kMsgTotaleBaseZero)});
        QCOMPARE(f->lblMainDisplay->text(), QStringLiteral("0,00"));
        QCOMPARE(tag(f->lblMainDisplay), QStringLiteral("0,00"));
    }

    // The entry row's working values come from the line rule.
    void prezzoNettoRiga()
    {
        frmMain* f = apri(1);
        f->txtSconto1->setText(QStringLiteral("10"));
        f->txtSconto2->setText(QStringLiteral("5"));
        f->txtSconto3->setText(QStringLiteral("0"));
        f->txtQta->setText(QStringLiteral("3"));
        const Currency n = f->calcolaPrezzoNetto(Currency(100), Decimale::fromInt(22));
        // The discounts apply one after the other: 100 x 0.90 x 0.95 = 85.5, where adding them up
        // would give 85.
        QCOMPARE(n, Currency::fromString(QStringLiteral("85.5")));
        const cTestiImporti t = testiImporti(client::calcolaPrezzoNetto(
            Currency(100), Decimale::fromInt(10), Decimale::fromInt(5), Decimale(), Decimale::fromInt(22),
            Decimale::fromInt(3)));
        QCOMPARE((QStringList{f->lblScNetto->text(), f->lblTotPrezzoNetto->text(), f->lblIvaProdotto->text(),
                              f->lblTotIVA->text(), f->lblTotRiga->text()}),
                 (QStringList{t.sScNetto, t.sTotPrezzoNetto, t.sIvaProdotto, t.sTotIVA, t.sTotRiga}));
        // 85.5 x 1.22 = 104.31 a piece with VAT, times 3 = 312.93.
        QCOMPARE(f->vendita().rigaEditor().cTotRiga, Currency::fromString(QStringLiteral("312.93")));
    }

    // With operators required and none chosen, the bill closes itself
    // without a word.
    void senzaOperatoreSiChiude()
    {
        gConti[3] = new cContoFinto;
        gVenditoriObbligatori = 1;
        // Queued before apri, since the operator dialog opens during startMe. The null entry
        // cancels it.
        rispondiOperatore({std::nullopt});
        // A QPointer, because the window goes away by itself. Its place in gConti is already empty
        // when apri returns, but the object is deleted later by the event loop, which is why the
        // second check waits.
        QPointer<frmMain> f = apri(1);
        QVERIFY(!gConti[1]);
        QTRY_VERIFY(!f);
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // The commands not there yet are shown disabled and say what is missing.
    void comandiNonDisponibili()
    {
        frmMain* f = apri(1);
        // The position in this list is the command number used by comandoPremuto and by the table
        // of keys, so a moved button shows up here. Nineteen captions are compared, while the
        // loops below cover twenty buttons.
        const QStringList caption = {"&NUOVA VND (F2)", "PR&ECED. (SHF <~)", "SUCCESS. (SHF ~>)", "V&AI A...",
                                     "CANCELLA (SHF+F7)", "N&UOVO CNT (F8)", "CANC. &RIGA (F9)", "C&HIUDI (F10)",
                                     "&STAMPA (F12)", "SA&LVA VND (F5)", "ALTRI PAGAM.", "&QUARNELO",
                                     "VEN. SOSP. (F11)", "CON&VERTI", "RICOPIA", "NUOVA RIGA (F6)", " ", "IN&CASSO",
                                     "ELENCO MOV."};
        for (int i = 0; i < caption.size(); ++i)
            QCOMPARE(f->cmdComando[size_t(i)]->text(), caption.at(i));
        for (int i = 0; i < 20; ++i) {
            QPushButton* b = f->cmdComando[size_t(i)];
            // Command 13 is exempt from the explanation: it is disabled because of the customer,
            // not because it is unavailable.
            if (!b->isEnabled() && i != 13)
                QVERIFY2(b->toolTip().startsWith(QStringLiteral("Non ancora disponibile: ")), qPrintable(b->text()));
        }
        // Every command is there; converting only for a named customer.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(f->cmdComando[size_t(i)]->isEnabled(), i != 13);
        QCOMPARE(f->cmdConto[0]->text(), QStringLiteral("Conto &1"));
        QCOMPARE(f->cmdConto[13]->text(), QStringLiteral("&IVA"));
        // Every bill and field button is there.
        for (int i = 0; i < 14; ++i)
            QVERIFY2(f->cmdConto[size_t(i)]->isEnabled(), qPrintable(f->cmdConto[size_t(i)]->text()));
        QVERIFY(f->cmdConto[7]->toolTip().isEmpty());
        QCOMPARE(f->cmdConto[10]->toolTip(), QStringLiteral("Informazioni sul prodotto"));
    }

    // The layout for prices with VAT is switched on, never back.
    void setViewMode()
    {
        frmMain* f = apri(1);
        // Whether cmdAddRow is enabled tells which layout is in use. The first call with false is
        // made before the switch and the last one after it, and neither changes anything.
        QVERIFY(!f->cmdAddRow->isEnabled());
        f->setViewMode(false);
        QVERIFY(!f->cmdAddRow->isEnabled());
        f->setViewMode(true);
        QVERIFY(f->cmdAddRow->isEnabled());
        QVERIFY(f->findChild<QWidget*>(QStringLiteral("pctIVA"))->isVisible());
        f->setViewMode(false);
        QVERIFY(f->cmdAddRow->isEnabled());
        QVERIFY(f->findChild<QWidget*>(QStringLiteral("pctIVA"))->isVisible());
    }

    // The counter-sale type's prices with VAT switch the layout when the
    // window starts: a stored 1 or -1 does, 2 does not.
    void tipoDocumentoLayout_data()
    {
        QTest::addColumn<int>("usaPrezziIva");
        QTest::addColumn<bool>("layoutIva");
        QTest::newRow("1") << 1 << true;
        QTest::newRow("-1") << -1 << true;
        QTest::newRow("2") << 2 << false;
    }

    void tipoDocumentoLayout()
    {
        QFETCH(int, usaPrezziIva);
        QFETCH(bool, layoutIva);
        // The type is changed in the database before the window opens, because startMe reads it
        // from there and settles the layout with it.
        QVERIFY(esegui(QStringLiteral("UPDATE TipoDocumenti SET USAPREZZIIVA = ? WHERE RID = ?"),
                       {usaPrezziIva, m_tipoVB}));
        frmMain* f = apri(1);
        QCOMPARE(f->cmdAddRow->isEnabled(), layoutIva);
        QCOMPARE(f->vendita().usaPrezziIva(), layoutIva);
        QCOMPARE(f->vendita().testata().tipoDocumento.lRid, m_tipoVB);
    }

    // The payment causal of the till at start, or the one given; a causal
    // changed to a key of no causal keeps the label.
    void pagamento()
    {
        cDatiTest d;
        const qint32 contanti = d.causale({.descrizione = QStringLiteral("Contanti")});
        const qint32 carta = d.causale({.descrizione = QStringLiteral("Carta")});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        // The causal a till starts with, taken by the window when it opens.
        gCausalePagVb = contanti;
        frmMain* f = apri(1);
        QCOMPARE(f->lIDPagamentoSelezionato(), contanti);
        QCOMPARE(f->lblDescPagamento->text(), QStringLiteral("Contanti"));
        QCOMPARE(tag(f->lblDescPagamento), QString::number(contanti));
        f->setNuovoPagamento(carta);
        QCOMPARE(f->lIDPagamentoSelezionato(), carta);
        QCOMPARE(f->lblDescPagamento->text(), QStringLiteral("Carta"));
        QCOMPARE(tag(f->lblDescPagamento), QString::number(carta));
        // A key that belongs to no causal is still accepted as the selection, but label and tag
        // stay with Carta, so the two differ from here on.
        f->setNuovoPagamento(999999);
        QCOMPARE(f->lIDPagamentoSelezionato(), 999999);
        QCOMPARE(f->lblDescPagamento->text(), QStringLiteral("Carta"));
        QCOMPARE(tag(f->lblDescPagamento), QString::number(carta));

        frmMain* g = apri(2);
        gConti[2] = nullptr;
        // The same window is started again, this time with the causal as last argument. It wins
        // over gCausalePagVb, which is still the one for Contanti.
        g->startMe(2, -1, -1, -1, carta);
        QCOMPARE(g->lIDPagamentoSelezionato(), carta);
        QCOMPARE(g->lblDescPagamento->text(), QStringLiteral("Carta"));
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // Shift+F6 makes the quantity a return and back, with the switch's
    // pictures; a click with an empty quantity changes only the switch.
    void resoShiftF6()
    {
        gConti[3] = new cContoFinto;
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        QCOMPARE(f->chkReso->text(), QStringLiteral("RESO (SHF+F6)"));
        // QIcon has no comparison of its own; equal cache keys mean that the button shows that
        // very icon.
        QCOMPARE(f->chkReso->icon().cacheKey(), f->iconaReso(false).cacheKey());
        f->txtQta->setText(QStringLiteral("3"));
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(f->txtQta->text(), QStringLiteral("-3,00"));
        QVERIFY(f->chkReso->isChecked());
        QCOMPARE(f->chkReso->icon().cacheKey(), f->iconaReso(true).cacheKey());
        QVERIFY(f->vendita().rigaEditor().bReso);
        // The entry row's value changes its sign along with the text. Updating the field alone
        // would leave the line positive.
        QCOMPARE(f->vendita().rigaEditor().dQuantita, Decimale::fromInt(-3));
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(f->txtQta->text(), QStringLiteral("3,00"));
        QVERIFY(!f->chkReso->isChecked());
        QCOMPARE(f->chkReso->icon().cacheKey(), f->iconaReso(false).cacheKey());

        // With no quantity there is nothing to sign, and the field must stay empty, not become
        // 0,00.
        f->txtQta->clear();
        QTest::mouseClick(f->chkReso, Qt::LeftButton);
        QVERIFY(f->chkReso->isChecked());
        QCOMPARE(f->chkReso->icon().cacheKey(), f->iconaReso(true).cacheKey());
        QVERIFY(f->txtQta->text().isEmpty());
        // A line chosen in the grid with a negative quantity sets the
        // switch, and the switch's click signs the field once.
        f->txtQta->setText(QStringLiteral("2"));
        // The switch is on from the click above. Status 0 leaves the positive quantity as it is
        // and only rewrites it as 2,00; status 1 then gives -2,00.
        f->setResoStatus(0);
        QCOMPARE(f->txtQta->text(), QStringLiteral("2,00"));
        f->setResoStatus(1);
        QCOMPARE(f->txtQta->text(), QStringLiteral("-2,00"));
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // The customer field's Enter: by number, by extra code as typed, any
    // kind of party; a code of no party flashes red, then empties the
    // customer, keeping the lines and the keys typed meanwhile.
    void clienteInvio_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("nome");   // empty: not found
        QTest::newRow("numero") << "120" << "Bianchi";
        QTest::newRow("codice extra") << "ABC" << "Verdi";
        QTest::newRow("codice extra con apice") << "O'B" << "Neri";
        QTest::newRow("fornitore") << "9121" << "Fornitore Gialli";
        QTest::newRow("nessuno") << "98765" << "";
    }

    void clienteInvio()
    {
        QFETCH(QString, codice);
        QFETCH(QString, nome);
        cDatiTest d;
        const qint32 bianchi = d.cliente({.denominazione = QStringLiteral("Bianchi"), .numero = 120, .ctrlFido = true,
                                          .fido = 99.5});
        const qint32 verdi = d.cliente({.denominazione = QStringLiteral("Verdi")});
        const qint32 neri = d.cliente({.denominazione = QStringLiteral("Neri")});
        d.fornitore({.denominazione = QStringLiteral("Fornitore Gialli"), .numero = 9121});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        // Bound parameters, so that codes such as O'B in the next statement need no escaping. The
        // same code typed in the field checks that the window's own search copes with the
        // apostrophe.
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET CODICEEXTRA = ? WHERE RID = ?"),
                       {QStringLiteral("ABC"), verdi}));
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET CODICEEXTRA = ?, SEGNALA = ? WHERE RID = ?"),
                       {QStringLiteral("O'B"), -1, neri}));
        gConti[3] = new cContoFinto;
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        // A line already in the sale, to show at the end that neither a found customer nor an
        // unknown code drops the lines.
        cRigaVendita r;
        r.sCodice = QStringLiteral("P1");
        f->vendita().aggiungiRiga(r);
        f->txtCodCliente->setFocus();
        f->txtCodCliente->setText(codice);
        QTest::keyClick(f->txtCodCliente, Qt::Key_Return);
        if (!nome.isEmpty()) {
            QCOMPARE(f->lblDescCliente->text(), nome);
            QCOMPARE(f->vendita().testata().sDescCliente, nome);
            QVERIFY(f->vendita().testata().lIDCliente > 0);
            QCOMPARE(tag(f->txtCodCliente), QString::number(f->vendita().testata().lIDCliente));
            if (nome == QStringLiteral("Bianchi")) {
                QCOMPARE(f->vendita().testata().lIDCliente, bianchi);
                QCOMPARE(f->txtCodCliente->text(), QStringLiteral("120"));
                QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lblFido"))->text(), QStringLiteral("99,50"));
                QCOMPARE(tag(f->findChild<QLabel*>(QStringLiteral("lblFido"))), QStringLiteral("1"));
                QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lblSaldo"))->text(), QStringLiteral("0,00"));
            }
            // -1 is no warning.
            if (nome == QStringLiteral("Neri")) {
                QCOMPARE(tag(f->findChild<QLabel*>(QStringLiteral("pctSegnala"))), QStringLiteral("-1"));
                QVERIFY(!f->vendita().testata().bClienteSegnalato);
            }
            QVERIFY(!f->lampeggioAttivo());
        } else {
            QVERIFY(f->lampeggioAttivo());
            QCOMPARE(f->lblDescCliente->text(), QStringLiteral("CLIENTE NON TROVATO!"));
            QCOMPARE(f->lblDescCliente->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
            // Typed during the flash: kept for after it.
            QTest::keyClicks(f->txtCodCliente, QStringLiteral("12"));
            // During the flash the field still shows the wrong code, and the keys go into a
            // buffer. When the flash ends the 12 takes the place of 98765; added to it, it would
            // give a number nobody typed.
            QCOMPARE(f->txtCodCliente->text(), codice);
            QTRY_VERIFY_WITH_TIMEOUT(!f->lampeggioAttivo(), 2000);
            QCOMPARE(f->txtCodCliente->text(), QStringLiteral("12"));
            // -1 is the key for no customer, in the tag as in the header. Credit limit and signal
            // go back to zero with it, so nothing of an earlier customer remains.
            QCOMPARE(tag(f->txtCodCliente), QStringLiteral("-1"));
            QVERIFY(f->lblDescCliente->text().isEmpty());
            QVERIFY(f->lblDescCliente->palette().color(QPalette::WindowText) != QColor(0xFF, 0, 0));
            QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lblFido"))->text(), QStringLiteral("0,00"));
            QCOMPARE(tag(f->findChild<QLabel*>(QStringLiteral("pctSegnala"))), QStringLiteral("0"));
            QCOMPARE(f->vendita().testata().lIDCliente, -1);
        }
        QCOMPARE(f->vendita().numeroRighe(), 1);
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // A named customer with unprinted documents on this till, on a new
    // sale: the question, the lowest key on Yes; never for the default
    // customer nor on a saved sale.
    void documentoNonStampato_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("si") << true;
        QTest::newRow("no") << false;
    }

    void documentoNonStampato()
    {
        QFETCH(bool, si);
        // Yesterday, which shows that this search, unlike the one bill 1 makes when it opens, is
        // not limited to the day's documents.
        const QDate ieri = QDate::currentDate().addDays(-1);
        const qint32 primo = documento(m_tipoVB, 41, ieri, m_rossi, 1, {1, 2});
        const qint32 secondo = documento(m_tipoVB, 42, ieri, m_rossi, 1, {1});
        // Belongs to the default customer: it must neither be offered for Rossi nor cause a
        // question in the second part.
        documento(m_tipoVB, 43, ieri, m_banco, 1, {1});
        QVERIFY(primo > 0 && secondo > primo);
        gConti[3] = new cContoFinto;
        frmMain* f = apri(1);
        m_env->msg().answer(si ? MsgResult::Yes : MsgResult::No);
        QString cod;
        bool trovato = false;
        // The window is opened on a new sale first, because the question is asked only there; the
        // customer is then chosen by key, with trovato telling whether it was found.
        f->getCliente(m_rossi, cod, trovato);
        QVERIFY(trovato);
        QCOMPARE(m_env->msg().calls().size(), 1);
        // The escape before "esiste" is a carriage return followed by the whole word, and the
        // comparison covers both line breaks of the message.
        QCOMPARE(m_env->msg().calls().at(0).text,
                 QStringLiteral("Attenzione per il cliente selezionato [Rossi], \resiste gi\u00E0 un documento non "
                                "ancora stampato.\rContinuare con quello esistente?"));
        QCOMPARE(f->vendita().testata().lRid, si ? primo : -1);
        QCOMPARE(f->lblRID->text(), QString::number(si ? primo : -1));
        QCOMPARE(f->txtProg->text(), si ? QStringLiteral("0041") : QStringLiteral("(Auto)"));
        QCOMPARE(f->vendita().testata().lIDCliente, m_rossi);
        // Yes goes on with the document's first sale (its lines are
        // loaded with it: the loading's own tests).
        QCOMPARE(f->txtSottoProg->text(), si ? QStringLiteral("0001") : QStringLiteral("(Auto)"));
        // Again: on the saved sale (Yes) or for the default customer, no
        // question.
        m_env->msg().clear();
        // After Yes the sale has a saved key, so even the same customer raises no question. After
        // No the sale is still new, and it is the default customer that avoids it.
        f->getCliente(si ? m_rossi : m_banco, cod, trovato);
        QVERIFY(trovato);
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // A new bill for a customer: the lowest free bill, with the customer
    // validated.
    void apriNuovoContoCliente()
    {
        // Rossi was created without a number of his own choosing, so the one to type is read back
        // from the database.
        const std::optional<cClienteVendita> rossi = leggiClienteVendita(m_rossi, QString());
        QVERIFY(rossi);
        frmMain* f = apri(0);
        // Bills 1 and 3 are taken, so the lowest free one is bill 2, index 1. Taking the place
        // after the highest open bill would give bill 4.
        gConti[2] = new cContoFinto;
        frmMain* b2 = f->apriNuovoConto(rossi->sNumero);
        QVERIFY(b2);
        QCOMPARE(b2->iThisConto(), 1);
        QCOMPARE(b2->txtCodCliente->text(), rossi->sNumero);
        QCOMPARE(b2->lblDescCliente->text(), QStringLiteral("Rossi"));
        QCOMPARE(b2->vendita().testata().lIDCliente, m_rossi);
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // The operator: found by code or extra code (the lowest key when a code
    // is another's extra code), the name cut from 22 characters; a wrong
    // code asks again, an empty code stops.
    void operatore()
    {
        const QString nome21 = QStringLiteral("Operatore ventuno abc");
        const QString nome22 = QStringLiteral("Operatore ventidue abc");
        QCOMPARE(nome21.size(), 21);
        QCOMPARE(nome22.size(), 22);
        // V2 is both the extra code of operator 11 and the code of operator 12. Typing it must
        // give 11, the lower key, so a match on the code has no precedence.
        QVERIFY(esegui(QStringLiteral("INSERT INTO Venditori (RID, CODICE, DESCRIZIONE, CODICEEXTRA) VALUES "
                                      "(11, 'X1', ?, 'V2'), (12, 'V2', ?, NULL), (13, 'V3', ?, NULL)"),
                       {nome21, nome22, QStringLiteral("Terzo")}));
        // 21 characters stay whole; from 22 the name becomes its first 20 plus an ellipsis, which
        // is 21 again.
        QCOMPARE(nomeVenditoreBreve(nome22), nome22.left(20) + QChar(0x2026));
        frmMain* f = apri(1);
        int oltre = 0;
        rispondiOperatore({QStringLiteral("V2")}, &oltre);
        QString s;
        qint16 r = -1;
        f->selectVenditore(s, r);
        QCOMPARE(r, qint16(2));
        QCOMPARE(gIDVenditore, 11);
        QCOMPARE(f->lblVenditore->text(), nome21);
        QCOMPARE(tag(f->lblVenditore), QStringLiteral("11"));

        // One queue serves two requests: the click uses the unknown code and then V3, and X1 waits
        // for the selectVenditore after it.
        rispondiOperatore({QStringLiteral("nessuno"), QStringLiteral("V3"), QStringLiteral("X1")}, &oltre);
        f->cmdOperatore->click();
        QCOMPARE(gIDVenditore, 13);
        QCOMPARE(gDescVenditore, QStringLiteral("Terzo"));
        f->selectVenditore(s, r);
        QCOMPARE(r, qint16(2));
        QCOMPARE(gIDVenditore, 11);

        // The empty string is confirmed with cmdOK and ends the asking, and operator 11 stays
        // selected.
        rispondiOperatore({QStringLiteral("nessuno"), QString()}, &oltre);
        f->cmdOperatore->click();
        QCOMPARE(gIDVenditore, 11);
        // No dialog appeared beyond the answers given, so the empty code did not make the window
        // ask once more.
        QCOMPARE(oltre, 0);

        QVERIFY(esegui(QStringLiteral("UPDATE Venditori SET DESCRIZIONE = ? WHERE RID = 13"), {nome22}));
        rispondiOperatore({QStringLiteral("V3")}, &oltre);
        f->cmdOperatore->click();
        QCOMPARE(f->lblVenditore->text(), nome22.left(20) + QChar(0x2026));
        // Only the label is shortened; the global keeps the full name of 22 characters.
        QCOMPARE(gDescVenditore, nome22);
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // Operators required and locked after a save: the first new sale after
    // a save forgets the operator and asks again.
    void operatoreBloccato()
    {
        QVERIFY(esegui(QStringLiteral("INSERT INTO Venditori (RID, CODICE, DESCRIZIONE) VALUES "
                                      "(21, 'A', 'Anna'), (22, 'B', 'Bruno')")));
        gConti[3] = new cContoFinto;
        gVenditoriObbligatori = 1;
        gVenditoriBlocco = 1;
        int oltre = 0;
        rispondiOperatore({QStringLiteral("A")}, &oltre);
        frmMain* f = apri(1);
        QCOMPARE(gIDVenditore, 21);
        QCOMPARE(f->lblVenditore->text(), QStringLiteral("Anna"));
        // No save yet: a new sale keeps the operator.
        f->nuovoDocumento();
        QCOMPARE(gIDVenditore, 21);
        // Set by hand to put the program in the state that follows a save. Together with
        // gVenditoriBlocco it makes the next new sale ask for the operator.
        gVenditaSalvata = true;
        rispondiOperatore({QStringLiteral("B")}, &oltre);
        f->nuovoDocumento();
        QCOMPARE(gIDVenditore, 22);
        QCOMPARE(f->lblVenditore->text(), QStringLiteral("Bruno"));
        QCOMPARE(oltre, 0);
        gVenditoriBlocco = 0;
        gVenditoriObbligatori = 0;
    }

    // The bill buttons open the other bills; with four open, the new-bill
    // command says none is left.
    void nuovoConto()
    {
        frmMain* f = apri(0);
        QVERIFY(attiva(f));
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F8);
        QVERIFY(gConti[1]);
        auto* b2 = qobject_cast<frmMain*>(gConti[1].data());
        QVERIFY(b2);
        QCOMPARE(b2->iThisConto(), 1);
        // A bill opened this way starts without a customer (-1), not with the default one that
        // apri gives.
        QCOMPARE(tag(b2->txtCodCliente), QStringLiteral("-1"));
        QCOMPARE(b2->vendita().testata().lIDCliente, -1);
        // The index counts from 0, so these two calls open bills 3 and 4. With bill 1 and the one
        // from F8 the four places are then full.
        f->cmdConto_Click(2);
        f->cmdConto_Click(3);
        QVERIFY(gConti[2] && gConti[3]);
        // A null pointer is the answer when no bill is free, together with one message to the
        // cashier.
        QVERIFY(!f->apriNuovoConto(QString()));
        QCOMPARE(m_env->msg().calls().size(), 1);
        QVERIFY(m_env->msg().calls().at(0).text.startsWith(QStringLiteral("Nessun conto disponibile!")));
    }
};

// The tests need widgets, focus and key events, hence the main function that creates an
// application with a window system. The include below brings in the meta-object code of the class
// above, which is declared in a source file and not in a header.
QTEST_MAIN(tst_frmMain)

#include "tst_frmMain.moc"
