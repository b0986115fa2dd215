// The bill window's line-entry row offscreen, typed into: the product code
// with its lookup (scripted) and the reader's cards, the customer code with
// its questions, the price fields, VAT, quantity with the stock check,
// discounts, the spread of an agreed total and the "PAGATO" box.

#include "cContoFinto.h"
#include "client/sale/bRigaVendita.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/ui/bAvvioClient.h"
#include "client/startup/ui/frmCodiceVenditore.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/ui/bCampi.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <map>
#include <memory>

using namespace client;

namespace {

// A product as the scripted lookup puts it on the row.
struct cProdottoFinto {
    // Copied into lIDProdotto. With 0 or less the scripted line writer of copione() treats the row
    // as having no product and records nothing.
    qint32 rid = 0;
    QString descrizione;
    // Prices, discounts and stock are kept as field text with the decimal comma, because the
    // scripted lookup hands them to setText() unchanged.
    QString listino;
    QString s1 = QStringLiteral("0,00"), s2 = QStringLiteral("0,00");
    // idIva, codIva and aliquota must describe the same rate: the scripted lookup copies all three
    // onto the row without checking them against the VAT table.
    qint32 idIva = 0;
    QString codIva;
    int aliquota = 22;
    QString giacenza = QStringLiteral("0");
    // Becomes the tag of "lblGiacenza", "1" or "0", next to the stock shown in the label; P1 sets
    // it so that scorta() has a product with a stock to check.
    bool gestita = false;
};

// Answers the operator dialogs as they open, in order.
QPointer<QTimer> gRisponditore;

// Has to be called before the key that opens the dialog: the dialog is modal and holds the test in
// its own event loop, where this timer still ticks and presses the buttons. A text is typed and
// confirmed with "cmdOK"; an empty text, or a queue that has run out, presses "cmdAnnulla", so an
// unexpected extra dialog ends instead of hanging the test.
void rispondiOperatore(QStringList risposte)
{
    // Only one responder at a time: two timers would both answer the same dialog. The QPointer
    // turns null when its timer is gone, and deleting null does nothing.
    delete gRisponditore.data();
    // Held by shared pointer because the lambda must shorten the queue: a plain capture would be
    // const inside it, and the list has to outlive this function.
    auto coda = std::make_shared<QStringList>(std::move(risposte));
    auto* t = new QTimer(qApp);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, t, [coda] {
        auto* d = qobject_cast<frmCodiceVenditore*>(QApplication::activeModalWidget());
        // Skips ticks with no operator dialog on top, and a dialog already answered but not yet
        // closed, which would otherwise use up the answer meant for the next one.
        if (!d || d->property("risposto").toBool())
            return;
        // Marked before the button is pressed, so that a tick arriving while the click is still
        // being handled finds the dialog already answered.
        d->setProperty("risposto", true);
        const QString r = coda->isEmpty() ? QString() : coda->takeFirst();
        if (r.isEmpty()) {
            d->findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
        } else {
            d->findChild<QLineEdit*>(QStringLiteral("txtCodice"))->setText(r);
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        }
    });
    t->start();
    gRisponditore = t;
}

// findChild() gives null for a name the window lacks, and the callers use the result at once, so
// the name must match the label's object name exactly.
QLabel* etichetta(frmMain* f, const char* nome)
{
    return f->findChild<QLabel*>(QString::fromLatin1(nome));
}

// The prices of the row: list, discounts, net, final, row.
QString prezzi(const frmMain* f)
{
    // One string compares seven fields at a time and shows them all when a test fails. P1 at
    // quantity 1 reads "100,00 | 10,00 | 5,00 | 0,00 | 85,50 | 104,31 | 104,31": 100 less 10% is
    // 90, less 5% is 85,50, plus 22% VAT is 104,31.
    return QStringList{f->txtPrezzoListino->text(), f->txtSconto1->text(), f->txtSconto2->text(),
                       f->txtSconto3->text(),       f->txtPrezzoNetto->text(), f->txtPrezzoFinito->text(),
                       f->TxtPrezzoRiga->text()}
        .join(QStringLiteral(" | "));
}

} // namespace

// Each test opens a bill window on a fresh SQLite database, types into its fields and leaves them,
// then reads the prices back from the window and the written lines from m_scritte. The product
// lookup and the line writer are replaced by copione(), so products come from m_prodotti and need
// no database row; customers, VAT rates and document types are real rows made by init(). Globals
// that shape the window are set before apri() or conProdotto(), once init() has put the defaults
// in place.
class tst_frmMainRiga : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;
    // The keys from here to m_iva10 belong to the current database only: init() fills them again
    // for each test and each data row.
    qint32 m_tipoVB = 0;
    qint32 m_tipoIva = 0;
    qint32 m_banco = 0;
    qint32 m_rossi = 0;
    qint32 m_iva22 = 0;
    qint32 m_iva10 = 0;
    // Read at the moment of the lookup, so a test may change or add a product after init() as long
    // as it does so before typing the code.
    std::map<QString, cProdottoFinto> m_prodotti;
    QStringList m_cercati;              // codes looked up, in order
    // Copies, not references: they keep the values of the moment even after the window clears its
    // entry row.
    QList<cRigaEditor> m_scritte;       // the entry row at each line written
    bool m_presente = false;            // the lookup finds the product already in the sale

    // The index counts from zero: apri(0) is bill 1, which is tied to the default customer, and
    // apri(1) is bill 2, which takes other customers. The window deletes itself on closing.
    frmMain* apri(qint16 conto)
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        // The window takes its slot in gConti before startMe() runs with the same index; tests
        // that expect another bill look for it in the neighbouring slots.
        gConti[size_t(conto)] = f;
        f->startMe(conto);
        // The scripted lookup and writer go in before any key is typed, so no test reaches the
        // window's own ones.
        copione(f);
        return f;
    }

    // The lookup and the writing of a line, scripted.
    void copione(frmMain* f)
    {
        // Stands in for the product search: it fills the entry row and the fields from m_prodotti,
        // recomputes, and tells the window through its result whether the code was found. Every
        // call is noted in m_cercati, found or not, which lets the tests count lookups.
        f->setCercaProdotto([this, f](qint32, const QString& codice, qint32& riga, bool&, bool& presente) {
            m_cercati << codice;
            const auto it = m_prodotti.find(codice);
            if (it == m_prodotti.end())
                return false;
            // From here the row and the window are filled together: the VAT key, code and rate go
            // to the row editor, while prices and discounts go only into the fields, from which
            // ricalcolaRiga() works.
            const cProdottoFinto& p = it->second;
            cRigaEditor& r = f->vendita().rigaEditor();
            r.lIDProdotto = p.rid;
            r.lIDIva = p.idIva;
            r.sCodIva = p.codIva;
            r.dValoreIva = Decimale::fromInt(p.aliquota);
            r.sDescrizione = p.descrizione;
            f->txtDescProdotto->setText(p.descrizione);
            f->txtIVA->setText(p.codIva);
            f->txtPrezzoListino->setText(p.listino);
            f->txtSconto1->setText(p.s1);
            f->txtSconto2->setText(p.s2);
            etichetta(f, "lblGiacenza")->setText(p.giacenza);
            // The tag carries the "stock is managed" flag beside the quantity shown as text; both
            // are set at each lookup, so nothing is left over from the previous product.
            setTag(etichetta(f, "lblGiacenza"), p.gestita ? QStringLiteral("1") : QStringLiteral("0"));
            // Forward calculation, from list price and discounts to the row price. It comes after
            // all the fields are set, or the totals would mix the new product with the old one's
            // discounts.
            f->ricalcolaRiga(false, false);
            // Set only for a product that was found; prodottoPresente() turns it on to get the
            // "already in the sale" answer.
            presente = m_presente;
            riga = 0;
            return true;
        });
        // Stands in for the writing of a line into the grid: it records the entry row and gives
        // back a running number, 1 for the first line, 2 for the second.
        f->setScriviRiga([this, f](qint32, bool&) {
            // A row without a product gives 0 and leaves no record. This is what keeps m_scritte
            // empty when "NuovaRiga" presses the add button after a code that was not found.
            if (f->vendita().rigaEditor().lIDProdotto <= 0)
                return qint32(0);
            m_scritte << f->vendita().rigaEditor();
            return qint32(m_scritte.size());
        });
    }

    // Focus only moves for real in an active window. Without this wait QApplication::focusWidget()
    // and the handlers run on leaving a field would not be dependable, so tests that type wait for
    // it first.
    bool attiva(frmMain* f)
    {
        f->activateWindow();
        return QTest::qWaitForWindowActive(f);
    }

    // The product typed into the code field and Enter.
    void codice(frmMain* f, const QString& c)
    {
        // The keys go through the field one by one as from a keyboard, so the reader's and card
        // characters are seen by the window; Enter then starts the lookup.
        f->txtCodProdotto->setFocus();
        QTest::keyClicks(f->txtCodProdotto, c);
        QTest::keyClick(f->txtCodProdotto, Qt::Key_Return);
    }

    // A field typed over and left for the description.
    void esci(frmMain* f, QLineEdit* campo, const QString& testo)
    {
        // The handlers under test run when the field loses the focus, so the field must really
        // have had it. QVERIFY in a helper returns from the helper alone: callers check
        // QTest::currentTestFailed() and stop there themselves.
        campo->setFocus();
        QVERIFY(campo->hasFocus());
        // The old content goes first, otherwise "80" typed into a field holding "85,50" would be
        // added to it.
        campo->selectAll();
        campo->del();
        // Digits and the comma as the keypad types them; other text set.
        bool cifre = !testo.isEmpty();
        // "85,505" passes and is typed key by key; "-10" and "I10" contain other characters and
        // are set whole, as is an empty text, which starts out false.
        for (QChar ch : testo)
            cifre = cifre && (ch.isDigit() || ch == u',');
        if (cifre)
            QTest::keyClicks(campo, testo);
        else
            campo->setText(testo);
        // The description takes the focus because it is a neutral place to land: what the tests
        // observe is the leaving of the field, not the entry here.
        f->txtDescProdotto->setFocus();
    }

    // The usual start: a bill with P1 on the entry row, quantity 1 and no line written yet. Bill 2
    // is the default because bill 1 is restricted to the default customer.
    frmMain* conProdotto(qint16 conto = 1)
    {
        frmMain* f = apri(conto);
        // Null tells the caller that the window never became active; each caller checks it with
        // QVERIFY before using the window.
        if (!attiva(f))
            return nullptr;
        codice(f, QStringLiteral("P1"));
        return f;
    }

private Q_SLOTS:
    // Runs before each test and before each data row. The order matters: the database first, then
    // the rows in it, then the globals and products that hold the keys of those rows.
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        resetGlobaliVendita();
        // Errors are collected while the rows are made and checked once below, so a failed insert
        // stops the test here and not later as a wrong price.
        cDatiTest d;
        m_tipoVB = d.tipoDocumento({.codice = QStringLiteral("VB")});
        // Differs from the first type by prices with VAT; prezziConIva() switches to it before the
        // window opens.
        m_tipoIva = d.tipoDocumento({.codice = QStringLiteral("VBI"), .usaPrezziIva = true});
        // The number is what the cashier types: "31" finds the counter customer, "120" finds
        // Rossi. The stored key, m_banco or m_rossi, is a different value.
        m_banco = d.cliente({.denominazione = QStringLiteral("Cliente banco"), .numero = 31});
        m_rossi = d.cliente({.denominazione = QStringLiteral("Rossi"), .numero = 120});
        m_iva22 = d.iva(22, QStringLiteral("I22"), QStringLiteral("Ordinaria"));
        m_iva10 = d.iva(10, QStringLiteral("I10"), QStringLiteral("Ridotta"));
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        gTipoDocVb = m_tipoVB;
        // Makes customer 31 the default: bill 1 accepts no other, and the "PAGATO" box treats this
        // customer differently from the rest.
        gClientePredefinito = m_banco;
        client::gIDCassa = 1;
        client::gDecimaliDopo = 2;
        // With 0 the net price is the line-end field, whose leaving writes the line and clears the
        // row; the row price tests set 2 to give that part to TxtPrezzoRiga.
        client::gPrezzoType = 0;
        client::gPrezzoListinoLordo = 0;
        // With 0 the row is cleared after the line-end field. Tests that read the prices after
        // leaving that field set it to 1, or they would find zeros.
        client::gDisabilitaInvio = 0;
        client::gNuovaRiga = 0;
        client::gPrdEsistente = 0;
        // The characters the card tests type: "$" announces the reader, and the letter right after
        // it, "A" or "V", says whether the card is a customer's or a salesman's.
        client::gLaserChar = QStringLiteral("$");
        client::gClienteChar = QStringLiteral("A");
        gVenditoreChar = QStringLiteral("V");
        gRigaLibera = QStringLiteral("*");
        gSottoScorta = 0;
        gBloccaSottoScorta = false;
        gAvvisaSottoScorta = false;
        gVenditeGiorniDiversi = 0;
        gPagatoAltriClienti = 0;
        // Bills that the program opens by itself, as after a "Yes" to the new bill question, get
        // the same scripted lookup as those opened by apri().
        setCreaConto([this] {
            auto* f = new frmMain;
            copione(f);
            return f;
        });
        setMostraOpzioni({});
        m_prodotti.clear();
        // P1 suits both the price and the stock tests: the discounts 10 and 5 on 100,00 give 85,50
        // net, and the stock of 2 is below the 5 that scorta() types.
        m_prodotti[QStringLiteral("P1")] = {.rid = 901, .descrizione = QStringLiteral("Vite"),
                                           .listino = QStringLiteral("100,00"), .s1 = QStringLiteral("10,00"),
                                           .s2 = QStringLiteral("5,00"), .idIva = m_iva22,
                                           .codIva = QStringLiteral("I22"), .giacenza = QStringLiteral("2"),
                                           .gestita = true};
        // The code begins with the character set in gRigaLibera, which makes it a free line; the
        // empty description is what the cashier is then expected to fill in.
        m_prodotti[QStringLiteral("*LIBERA")] = {.rid = 902, .descrizione = QString(),
                                                .listino = QStringLiteral("0,00"), .idIva = m_iva22,
                                                .codIva = QStringLiteral("I22")};
        m_cercati.clear();
        m_scritte.clear();
        m_presente = false;
    }

    // Also runs after a failed test, so it must cope with whatever was left open. The responder
    // goes first, so that it answers nothing during the teardown, and the database environment
    // goes last.
    void cleanup()
    {
        delete gRisponditore.data();
        rilasciaAvvioClient();
        setMostraOpzioni({});
        m_env.reset();
    }

    // --- Prices ---------------------------------------------------------------

    // The product on the row with its prices; the net price typed over:
    // within 0,01 the discounts stay, beyond they are dropped; leaving the
    // line-end field writes the line and clears the row for the next one.
    void prezzoNetto_data()
    {
        // "netto" is typed and uses the comma; "riga" and "listino" are parsed by
        // Currency::fromString() and use the point.
        QTest::addColumn<QString>("netto");
        QTest::addColumn<QString>("riga");      // the row as written into the grid
        QTest::addColumn<QString>("listino");
        QTest::addColumn<QString>("sconto1");
        // Empty means that the field is left with its own text. The line is written all the same,
        // because the net price is the line-end field here: 104,31 for 2 pieces is 208,62.
        QTest::newRow("invariato") << "" << "208.62" << "100" << "10";
        // 85,505 is 0,005 away from 85,50, so list price and discounts stay. With VAT it is
        // 104,3161, rounded to 104,32 before the multiplication: two pieces make 208,64, not
        // 208,63.
        QTest::newRow("85,505") << "85,505" << "208.64" << "100" << "10";
        // 80 is 5,50 away from 85,50: it becomes the list price too and the discount goes to 0. 80
        // plus 22% is 97,60, and two pieces make 195,20.
        QTest::newRow("80") << "80" << "195.2" << "80" << "0";
    }

    // Checks the row twice: on the window before the net price is left, and in m_scritte
    // afterwards, because by then the window has already been cleared.
    void prezzoNetto()
    {
        QFETCH(QString, netto);
        QFETCH(QString, riga);
        QFETCH(QString, listino);
        QFETCH(QString, sconto1);
        frmMain* f = conProdotto();
        QVERIFY(f);
        QCOMPARE(QApplication::focusWidget(), f->txtQta);
        f->txtQta->setText(QStringLiteral("2"));
        // setText() does not pass through the leaving of the field, so the tag is brought level
        // with the text by hand and the recalculation is asked for explicitly.
        setTag(f->txtQta, QStringLiteral("2"));
        f->ricalcolaRiga(false, false);
        QCOMPARE(prezzi(f), QStringLiteral("100,00 | 10,00 | 5,00 | 0,00 | 85,50 | 104,31 | 208,62"));
        // The tag of the list price field holds the net price, 85,50, and not the list price of
        // 100,00 shown in the field.
        QCOMPARE(tag(f->txtPrezzoListino), QStringLiteral("85,50"));
        QVERIFY(m_scritte.isEmpty());
        esci(f, f->txtPrezzoNetto, netto.isEmpty() ? f->txtPrezzoNetto->text() : netto);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_scritte.size(), 1);
        // The written copy still has the values of the row; reading rigaEditor() here would give
        // the row prepared for the next product.
        const cRigaEditor& r = m_scritte.at(0);
        QCOMPARE(r.cTotRiga, Currency::fromString(riga));
        QCOMPARE(r.cPrezzoListino, Currency::fromString(listino));
        QCOMPARE(r.dSconto1, leggiDecimale(sconto1));
        QCOMPARE(r.dQuantita, Decimale::fromInt(2));
        // The row is cleared for the next product.
        QCOMPARE(QApplication::focusWidget(), f->txtCodProdotto);
        QVERIFY(f->txtCodProdotto->text().isEmpty());
        QCOMPARE(f->txtPrezzoNetto->text(), QStringLiteral("0,00"));
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // With "DisabilitaInvio" the line is written and the row stays, the
    // focus on the product code.
    void disabilitaInvio()
    {
        // Set before the window is opened and the product typed. Only the clearing of the row
        // changes: the line is still written once.
        client::gDisabilitaInvio = 1;
        frmMain* f = conProdotto();
        QVERIFY(f);
        esci(f, f->txtPrezzoNetto, QStringLiteral("80"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_scritte.size(), 1);
        QCOMPARE(QApplication::focusWidget(), f->txtCodProdotto);
        QCOMPARE(f->txtCodProdotto->text(), QStringLiteral("P1"));
        // Keypad mode: the typed net price is put into form on Enter only.
        QCOMPARE(prezzi(f), QStringLiteral("80,00 | 0,00 | 0,00 | 0,00 | 80 | 97,60 | 97,60"));
    }

    // The row price as the line-end field: 122 for 2 gives 50,00 without
    // discounts; 10,00 for 3 shows 9,99; a return row is negative with
    // positive unit prices.
    void prezzoRiga_data()
    {
        QTest::addColumn<QString>("qta");
        QTest::addColumn<bool>("reso");
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<QString>("atteso");
        // Backward: 122 / 2 is 61,00 with VAT, and 61 / 1,22 is 50,00 net. As this differs from
        // the discounted price, 50,00 becomes the list price and the discounts go to zero.
        QTest::newRow("122 per 2") << "2" << false << "122" << "50,00 | 0,00 | 0,00 | 0,00 | 50,00 | 61,00 | 122,00";
        // 10 / 3 / 1,22 is 2,732, rounded to 2,73. Going forward again, 2,73 with VAT is 3,33 and
        // three pieces make 9,99, so the typed 10,00 is not kept.
        QTest::newRow("10 per 3") << "3" << false << "10,00" << "2,73 | 0,00 | 0,00 | 0,00 | 2,73 | 3,33 | 9,99";
        // The cashier types 122 without a sign; the return gives the minus to the quantity and the
        // row total, while the unit prices stay positive.
        QTest::newRow("reso") << "2" << true << "122" << "50,00 | 0,00 | 0,00 | 0,00 | 50,00 | 61,00 | -122,00";
    }

    void prezzoRiga()
    {
        QFETCH(QString, qta);
        QFETCH(bool, reso);
        QFETCH(QString, digitata);
        QFETCH(QString, atteso);
        client::gPrezzoType = 2;
        // Keeps the row on the window after the line-end field, so that prezzi() can be compared
        // with the result.
        client::gDisabilitaInvio = 1;
        frmMain* f = conProdotto();
        QVERIFY(f);
        // Switched before the quantity is typed, so that a plain "2" is shown as "-2,00".
        if (reso)
            f->setReso(3);
        esci(f, f->txtQta, qta);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->txtQta->text(), QString((reso ? QStringLiteral("-") : QString()) + qta + QStringLiteral(",00")));
        // Leaving the changed quantity has already written a line; dropping it lets the count
        // below speak for the row price alone.
        m_scritte.clear();
        esci(f, f->TxtPrezzoRiga, digitata);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prezzi(f), atteso);
        QCOMPARE(m_scritte.size(), 1);
        // Ties the recorded line to the window: the stored total, shown with two decimals, must be
        // the text of the row price field, sign included.
        QCOMPARE(testoPrezzo(m_scritte.at(0).cTotRiga, 2), f->TxtPrezzoRiga->text());
        QVERIFY(m_scritte.at(0).cPrezzoNetto > Currency());
    }

    // A document type with prices with VAT: the line-end field works
    // backward from the row price, and the discounts go when the list
    // price no longer gives the net price.
    void prezziConIva()
    {
        // Replaces the default type before the window opens, so that the bill starts with prices
        // with VAT; the check of usaPrezziIva() below confirms that it took effect.
        gTipoDocVb = m_tipoIva;
        client::gPrezzoType = 2;
        frmMain* f = conProdotto();
        QVERIFY(f);
        QVERIFY(f->vendita().usaPrezziIva());
        esci(f, f->TxtPrezzoRiga, QStringLiteral("100"));
        if (QTest::currentTestFailed())
            return;
        // 100 / 1,22 is 81,967, rounded to 81,97; with VAT that is 100,0034, so the row shows
        // 100,00 again. P1's discounts of 10 and 5 are gone because 100,00 less discounts no
        // longer gives 81,97.
        QCOMPARE(prezzi(f), QStringLiteral("81,97 | 0,00 | 0,00 | 0,00 | 81,97 | 100,00 | 100,00"));
        QCOMPARE(f->txtPrezzoListinoLordo->text(), QStringLiteral("100,00"));
        QVERIFY(!m_scritte.isEmpty());
        // The last line is compared, without fixing how many were written on the way.
        QCOMPARE(m_scritte.last().cTotRiga, Currency(100));
        // The row stays for the add button.
        QCOMPARE(f->txtCodProdotto->text(), QStringLiteral("P1"));
    }

    // The list price with VAT typed: the list price with 6 decimals.
    void listinoLordo()
    {
        client::gPrezzoListinoLordo = 1;
        // Without discounts list and net price coincide, so the result shows the removal of VAT
        // alone: 122 / 1,22 is 100.
        m_prodotti[QStringLiteral("P1")].s1 = QStringLiteral("0,00");
        m_prodotti[QStringLiteral("P1")].s2 = QStringLiteral("0,00");
        frmMain* f = conProdotto();
        QVERIFY(f);
        esci(f, f->txtPrezzoListinoLordo, QStringLiteral("122"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->txtPrezzoListino->text(), QStringLiteral("100,000000"));
        QCOMPARE(f->txtPrezzoNetto->text(), QStringLiteral("100,00"));
        QCOMPARE(f->TxtPrezzoRiga->text(), QStringLiteral("122,00"));
        QCOMPARE(m_scritte.size(), 1);
    }

    // Discount 100 and quantity 0 backward: nothing fails, nothing moves.
    void indietroSenzaDivisione_data()
    {
        // Both rows would put a zero under the division when working backward: a discount of 100
        // leaves a factor of 1 - 100/100 = 0, and the quantity 0 cannot share out a row price.
        QTest::addColumn<QString>("sconto");
        QTest::addColumn<QString>("qta");
        QTest::newRow("sconto 100") << "100" << "1";
        QTest::newRow("quantita 0") << "10" << "0";
    }

    void indietroSenzaDivisione()
    {
        QFETCH(QString, sconto);
        QFETCH(QString, qta);
        frmMain* f = conProdotto();
        QVERIFY(f);
        f->txtSconto1->setText(sconto);
        f->txtQta->setText(qta);
        f->ricalcolaRiga(false, false);
        // Set after the forward calculation, which would have overwritten it. The true passed
        // below then starts from this 50,00 and goes back towards the list price.
        f->TxtPrezzoRiga->setText(QStringLiteral("50,00"));
        const QString listino = f->txtPrezzoListino->text();
        f->ricalcolaRiga(true, false);
        QCOMPARE(f->txtPrezzoListino->text(), listino);
        QCOMPARE(f->TxtPrezzoRiga->text(), QStringLiteral("50,00"));
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // --- VAT ------------------------------------------------------------------

    void iva()
    {
        // The steps build on each other on one window: each starts from the rate and the line
        // count that the step before it left.
        frmMain* f = conProdotto();
        QVERIFY(f);
        const QString prima = prezzi(f);
        // Unchanged: nothing recomputed, no line written.
        esci(f, f->txtIVA, QStringLiteral("I22"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prezzi(f), prima);
        QVERIFY(m_scritte.isEmpty());
        // An unknown code changes nothing and says nothing; the line is
        // confirmed as it stands.
        esci(f, f->txtIVA, QStringLiteral("99"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->txtIVA->text(), QStringLiteral("99"));
        // The text stays "99" but the row keeps the key of the 22% rate: what is on the screen and
        // what is calculated may differ after an unknown code.
        QCOMPARE(f->vendita().rigaEditor().lIDIva, m_iva22);
        QCOMPARE(prezzi(f), prima);
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(m_scritte.size(), 1);
        // Another rate: the list price stays, the rest follows forward.
        esci(f, f->txtIVA, QStringLiteral("I10"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->vendita().rigaEditor().lIDIva, m_iva10);
        QCOMPARE(f->vendita().rigaEditor().dValoreIva, Decimale::fromInt(10));
        // The net price stays 85,50 and only the VAT part moves: 85,50 plus 10% is 94,05.
        QCOMPARE(prezzi(f), QStringLiteral("100,00 | 10,00 | 5,00 | 0,00 | 85,50 | 94,05 | 94,05"));
        QCOMPARE(m_scritte.size(), 2);
        QCOMPARE(m_scritte.last().cTotRiga, Currency::fromString(QStringLiteral("94.05")));
        // Emptied: the rate comes back by its key.
        esci(f, f->txtIVA, QString());
        if (QTest::currentTestFailed())
            return;
        // The code is put back from the rate held by the row, now I10, and not from the product's
        // original I22.
        QCOMPARE(f->txtIVA->text(), QStringLiteral("I10"));
        QCOMPARE(f->vendita().rigaEditor().lIDIva, m_iva10);
    }

    // With prices with VAT ticked a new rate keeps the row price.
    void ivaPrezziIvati()
    {
        // Without discounts the start is 100,00 net and 122,00 with VAT, so the step backward is
        // easy to follow.
        m_prodotti[QStringLiteral("P1")].s1 = QStringLiteral("0,00");
        m_prodotti[QStringLiteral("P1")].s2 = QStringLiteral("0,00");
        frmMain* f = conProdotto();
        QVERIFY(f);
        QCOMPARE(f->TxtPrezzoRiga->text(), QStringLiteral("122,00"));
        f->chkPrezziIva->setChecked(true);
        esci(f, f->txtIVA, QStringLiteral("I10"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->TxtPrezzoRiga->text(), QStringLiteral("122,00"));
        // 122 / 1,10 is 110,909, rounded to 110,91. Going forward, 110,91 plus 10% is 122,001,
        // which is still 122,00 on the row.
        QCOMPARE(f->txtPrezzoNetto->text(), QStringLiteral("110,91"));
    }

    // --- Quantity and discounts --------------------------------------------------

    void quantitaReso()
    {
        // The sign belongs to the return and not to the typed text: the cashier types 3 and both
        // the field and the written line get -3.
        frmMain* f = conProdotto();
        QVERIFY(f);
        // The switch recomputes the line with the quantity's new sign.
        f->setReso(3);
        QCOMPARE(f->txtQta->text(), QStringLiteral("-1,00"));
        QCOMPARE(m_scritte.size(), 1);
        QCOMPARE(m_scritte.at(0).dQuantita, Decimale::fromInt(-1));
        esci(f, f->txtQta, QStringLiteral("3"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->txtQta->text(), QStringLiteral("-3,00"));
        QCOMPARE(m_scritte.size(), 2);
        QCOMPARE(m_scritte.at(1).dQuantita, Decimale::fromInt(-3));
        QVERIFY(m_scritte.at(1).cTotRiga < Currency());
        // Left again unchanged: nothing.
        f->txtQta->setFocus();
        // The focus goes in and out with no change of text; the count of two lines shows that
        // leaving an unchanged quantity writes nothing.
        f->txtDescProdotto->setFocus();
        QCOMPARE(m_scritte.size(), 2);
    }

    // The stock check: refused with the message and the quantity back;
    // asked, No restores and Yes keeps; a return never refused.
    void scorta_data()
    {
        // "blocca" chooses refusal or question, "risposta" is the scripted answer, and "qta" is
        // the text expected in the field at the end.
        QTest::addColumn<bool>("blocca");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<bool>("reso");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("qta");
        const QString bloccato = QString::fromUtf8(
            "Impossibile scaricare la quantità desiderata per il prodotto [Vite].\rLa scorta di [2,00] è inferiore "
            "alla quantità [5,00] scelta!");
        const QString avviso = QString::fromUtf8(
            "Attenzione! La giacenza del prodotto [Vite] è inferiore a [5,00].\rScegliere [Sì] per continuare "
            "oppure [No] per annullare l'operazione");
        QTest::newRow("blocca") << true << int(MsgResult::Ok) << false << bloccato << "1,00";
        QTest::newRow("avvisa no") << false << int(MsgResult::No) << false << avviso << "1,00";
        QTest::newRow("avvisa si") << false << int(MsgResult::Yes) << false << avviso << "5,00";
        // Quantity -5 with the block on: goods come back, so the stock of 2 is no limit and no
        // message is shown.
        QTest::newRow("reso") << true << int(MsgResult::Ok) << true << QString() << "-5,00";
    }

    void scorta()
    {
        QFETCH(bool, blocca);
        QFETCH(int, risposta);
        QFETCH(bool, reso);
        QFETCH(QString, messaggio);
        QFETCH(QString, qta);
        gSottoScorta = 1;
        gBloccaSottoScorta = blocca;
        // The warning is on in every row, also together with the block: the "blocca" row shows
        // that the refusal then comes in place of the question.
        gAvvisaSottoScorta = true;
        frmMain* f = conProdotto();
        QVERIFY(f);
        if (reso)
            f->setReso(3);
        f->txtQta->setText(reso ? QStringLiteral("-1,00") : QStringLiteral("1,00"));
        // The tag holds the last accepted quantity. It is what the field goes back to after a
        // refusal or a "No", so text and tag must agree before 5 is typed.
        setTag(f->txtQta, f->txtQta->text());
        m_env->msg().answer(MsgResult(risposta));
        esci(f, f->txtQta, QStringLiteral("5"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_env->msg().texts(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        if (!messaggio.isEmpty())
            QCOMPARE(m_env->msg().calls().at(0).icon, blocca ? MsgIcon::Critical : MsgIcon::Information);
        QCOMPARE(f->txtQta->text(), qta);
        // A quantity put back to 1,00 leaves no line in m_scritte.
        QCOMPARE(m_scritte.isEmpty(), qta == QStringLiteral("1,00"));
    }

    // The band discounts of the new quantity: 10 to 11 moves from the
    // 1-10 range to the 11-100 one.
    void scontiFasciaQuantita()
    {
        // The chain that leads to a band discount: the product points to category 300, the
        // customer to band 200, and rule 500 joins the two with one discount per quantity range.
        // The rows go in parents first.
        for (const char* q : {
                 "INSERT INTO FasceClienti (RID, CODICE, DESCRIZIONE) VALUES (200, 'F1', 'Fascia 1')",
                 "INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (300, 'CAT', 'Regole')",
                 "INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (500, 300, 200, NULL)",
                 "INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                 "VALUES (500, 1, 10, 5, 0, 0)",
                 "INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                 "VALUES (500, 11, 100, 10, 0, 0)"})
            QVERIFY2(esegui(QString::fromLatin1(q)), q);
        cDatiTest d;
        // Unlike P1 this product is a real row, because the band discounts are looked up in the
        // database from the product's key; the scripted lookup below hands out that same key.
        const qint32 prod = d.prodotto({.codice = QStringLiteral("B1"), .iva = m_iva22, .listino1 = 100});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET FK_CATSCOVEN = 300 WHERE RID = %1").arg(prod)));
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET FK_FASCIACLIENTE = 200 WHERE RID = %1").arg(m_rossi)));
        m_prodotti[QStringLiteral("B1")] = {.rid = prod, .descrizione = QStringLiteral("Banda"),
                                           .listino = QStringLiteral("100,00"), .s1 = QStringLiteral("5,00"),
                                           .idIva = m_iva22, .codIva = QStringLiteral("I22")};
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        // The tag of the customer field holds the customer's key. Setting it puts Rossi, and with
        // him band 200, on the bill without going through the entry of the customer code.
        setTag(f->txtCodCliente, QString::number(m_rossi));
        codice(f, QStringLiteral("B1"));
        esci(f, f->txtQta, QStringLiteral("10"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->txtSconto1->text(), QStringLiteral("5,00"));
        esci(f, f->txtQta, QStringLiteral("11"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->txtSconto1->text(), QStringLiteral("10,00"));
        QCOMPARE(f->txtPrezzoNetto->text(), QStringLiteral("90,00"));
        QCOMPARE(m_scritte.last().dSconto1, Decimale::fromInt(10));
        // 100 less 10% is 90, with VAT 109,80, and 11 pieces make 1207,80.
        QCOMPARE(m_scritte.last().cTotRiga, Currency::fromString(QStringLiteral("1207.8")));
        // A discount of the product's or the customer's own stays.
        f->vendita().rigaEditor().bScontoForfettario = true;
        esci(f, f->txtQta, QStringLiteral("5"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->txtSconto1->text(), QStringLiteral("10,00"));
    }

    // An emptied discount becomes 0,00; a negative one makes the raised
    // net price the list price.
    void sconti_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        // With the first discount at 0 only the 5 is left: 95,00 net, 115,90 with VAT.
        QTest::newRow("svuotato") << "" << "100,00 | 0,00 | 5,00 | 0,00 | 95,00 | 115,90 | 115,90";
        // A discount of -10 raises the price: 100 becomes 110, less 5% is 104,50. That becomes the
        // list price and all the discounts go to zero; with VAT it is 127,49.
        QTest::newRow("-10") << "-10" << "104,50 | 0,00 | 0,00 | 0,00 | 104,50 | 127,49 | 127,49";
    }

    void sconti()
    {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        frmMain* f = conProdotto();
        QVERIFY(f);
        esci(f, f->txtSconto1, testo);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prezzi(f), atteso);
        // After the recalculation the tag follows the text, so leaving the field again would not
        // count as a new change.
        QCOMPARE(tag(f->txtSconto1), f->txtSconto1->text());
        QCOMPARE(m_scritte.size(), 1);
        QCOMPARE(m_scritte.at(0).cPrezzoListino, f->vendita().rigaEditor().cPrezzoListino);
    }

    // --- The agreed total ---------------------------------------------------------

    // Three lines of 50,00 agreed at 45,00 total exactly 45,00; saved lines
    // become changed; without a line of quantity 1 the display shows the
    // lines' new total.
    void totaleConcordato_data()
    {
        // "quantita" applies to all three lines; "display" is the total expected after 45,00 has
        // been agreed.
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("display");
        QTest::newRow("righe da 1") << "1" << "45,00";
        // Taking 10% off each line gives unit prices of 7,50, 7,51 and 7,50 with VAT. Doubled they
        // make 15,00 + 15,02 + 15,00 = 45,02, and a single cent cannot be put right on a line of
        // two pieces.
        QTest::newRow("righe da 2") << "2" << "45,02";
    }

    // The lines go straight into the sale without the entry row, so that their amounts with VAT
    // are known to the cent before the total is agreed.
    void totaleConcordato()
    {
        QFETCH(QString, quantita);
        QFETCH(QString, display);
        frmMain* f = apri(1);
        cVendita& v = f->vendita();
        const bool uno = quantita == QStringLiteral("1");
        // Net prices chosen to reach 50,00 with VAT after rounding: 16,67 + 16,67 + 16,66 for one
        // piece each, and 16,66 + 16,68 + 16,66 for two pieces each.
        const QStringList listini = uno ? QStringList{"13.6639", "13.6639", "13.6557"}
                                        : QStringList{"6.8279", "6.8361", "6.8279"};
        for (int i = 0; i < 3; ++i) {
            cRigaVendita r;
            r.sCodice = QStringLiteral("P%1").arg(i);
            r.cPrezzoListino = Currency::fromString(listini.at(i));
            r.dValoreIva = Decimale::fromInt(22);
            r.lIDIva = m_iva22;
            r.dQuantita = leggiDecimale(quantita);
            const cImportiVendita imp = calcolaImportiVendita(r.cPrezzoListino, {}, {}, {}, r.dValoreIva,
                                                              r.dQuantita);
            r.cPrezzoNetto = imp.prezzoNetto;
            r.cImporto = imp.totaleRiga;
            // Only the first line poses as already stored, with a key and the state Invariata; the
            // other two stay new. The states checked at the end depend on this difference.
            if (i == 0) {
                r.lRid = 44;
                r.stato = StatoRiga::Invariata;
            }
            v.aggiungiRiga(r);
        }
        f->calcolaTotali(false);
        QCOMPARE(f->lblMainDisplay->text(), QStringLiteral("50,00"));
        // Calls the window's handler directly with the agreed total, so no payment window is
        // needed.
        f->mFrmPagamento_evtTotaleVendita(Currency(45));
        QCOMPARE(f->lblMainDisplay->text(), display);
        QCOMPARE(tag(f->lblMainDisplay), display);
        // Adding up the lines again must give the same figure: the reduction is in the lines
        // themselves and not just in the display.
        f->calcolaTotali(false);
        QCOMPARE(f->lblMainDisplay->text(), display);
        QCOMPARE(v.modelloRighe()->riga(0).stato, StatoRiga::Modificata);
        // A new line stays Nuova although its price changed: it has yet to be stored, so there is
        // nothing to update.
        QCOMPARE(v.modelloRighe()->riga(1).stato, StatoRiga::Nuova);
        QVERIFY(v.stato().bVenditaModificata);
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // --- Code entry ---------------------------------------------------------------

    // Bill 1 keeps the counter-sale customer: Yes opens the next bill with
    // the typed customer, No keeps bill 1's.
    void conto1AltroCliente_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("si") << true;
        QTest::newRow("no") << false;
    }

    void conto1AltroCliente()
    {
        QFETCH(bool, si);
        // Occupies a slot away from those the test looks at: slot 1 stays free for the new bill.
        gConti[3] = new cContoFinto;
        frmMain* f = apri(0);
        QVERIFY(attiva(f));
        f->txtCodCliente->setFocus();
        f->txtCodCliente->setText(QStringLiteral("120"));
        // The answer is queued before Enter, because the question is asked while the key is being
        // handled.
        m_env->msg().answer(si ? MsgResult::Yes : MsgResult::No);
        QTest::keyClick(f->txtCodCliente, Qt::Key_Return);
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QString::fromUtf8("Non è possibile utilizzare il CONTO1 per clienti diversi da quello "
                                               "predefinito.\rAprire un nuovo conto?")});
        QCOMPARE(m_env->msg().calls().at(0).buttons, MsgButtons::YesNo);
        // Holds for both answers: bill 1 goes back to customer 31, and with "Yes" Rossi is found
        // on the new bill only.
        QCOMPARE(f->vendita().testata().lIDCliente, m_banco);
        QCOMPARE(f->txtCodCliente->text(), QStringLiteral("31"));
        auto* b2 = qobject_cast<frmMain*>(gConti[1].data());
        QCOMPARE(b2 != nullptr, si);
        if (si)
            QCOMPARE(b2->vendita().testata().lIDCliente, m_rossi);
        else
            QCOMPARE(QApplication::focusWidget(), f->txtCodProdotto);
    }

    // A saved sale: Enter on the customer code asks; Yes opens an empty
    // bill, No changes the customer here.
    void contoSalvato_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("si") << true;
        QTest::newRow("no") << false;
    }

    void contoSalvato()
    {
        QFETCH(bool, si);
        gConti[3] = new cContoFinto;
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        // A sale number in this field is what makes the bill count as saved; no sale is actually
        // stored.
        f->txtProg->setText(QStringLiteral("12"));
        f->txtCodCliente->setText(QStringLiteral("120"));
        m_env->msg().answer(si ? MsgResult::Yes : MsgResult::No);
        QTest::keyClick(f->txtCodCliente, Qt::Key_Return);
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QString::fromUtf8("Il conto attuale è gia stato salvato.\rAprire un nuovo conto?")});
        // The window under test is in slot 1, so the new bill is expected in the free slot 0.
        auto* altro = qobject_cast<frmMain*>(gConti[0].data());
        QCOMPARE(altro != nullptr, si);
        // With "Yes" this bill keeps its customer and the new one starts with an empty code,
        // unlike the bill 1 case, where the typed customer moves to the new bill.
        QCOMPARE(f->vendita().testata().lIDCliente, si ? m_banco : m_rossi);
        if (si)
            QVERIFY(altro->txtCodCliente->text().isEmpty());
    }

    // A code of no customer, or an empty code with no customer loaded,
    // keeps the focus on the customer code.
    void clienteSconosciuto_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::newRow("codice") << "98765";
        QTest::newRow("vuoto") << "";
    }

    void clienteSconosciuto()
    {
        QFETCH(QString, codice);
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        f->txtCodCliente->setFocus();
        // The tag -1 stands for "no customer loaded". Without it the empty code would meet the
        // default customer that the bill opened with.
        if (codice.isEmpty())
            setTag(f->txtCodCliente, QStringLiteral("-1"));
        f->txtCodCliente->setText(codice);
        QTest::keyClick(f->txtCodCliente, Qt::Key_Return);
        QCOMPARE(f->lblDescCliente->text(), QStringLiteral("CLIENTE NON TROVATO!"));
        QCOMPARE(QApplication::focusWidget(), f->txtCodCliente);
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // The reader's customer card in bill 1: the next bill opens and takes
    // the card in its customer field.
    void tesseraCliente()
    {
        // The card's code is kept in CODICEEXTRA, apart from the customer number 120, and the
        // customer field finds Rossi by it too.
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET CODICEEXTRA = 'A0012' WHERE RID = %1").arg(m_rossi)));
        gConti[3] = new cContoFinto;
        frmMain* f = apri(0);
        QVERIFY(attiva(f));
        f->txtCodProdotto->setFocus();
        // The reader's character is taken by the window and not shown: it only raises bBarcode,
        // which makes the next letter count as the start of a card.
        QTest::keyClicks(f->txtCodProdotto, QStringLiteral("$"));
        QVERIFY(f->vendita().stato().bBarcode);
        // A lower-case "a" matches the "A" set in gClienteChar. The letter moves to the new bill's
        // field, and the rest of the card's code would follow it there.
        QTest::keyClicks(f->txtCodProdotto, QStringLiteral("a"));
        auto* b2 = qobject_cast<frmMain*>(gConti[1].data());
        QVERIFY(b2);
        QCOMPARE(b2->txtCodCliente->text(), QStringLiteral("a"));
        QVERIFY(f->txtCodProdotto->text().isEmpty());
        QVERIFY(!f->vendita().stato().bBarcode);
        // Sets the whole code at once in place of the reader's remaining characters.
        b2->txtCodCliente->setText(QStringLiteral("A0012"));
        QTest::keyClick(b2->txtCodCliente, Qt::Key_Return);
        QCOMPARE(b2->vendita().testata().lIDCliente, m_rossi);
        QCOMPARE(f->vendita().testata().lIDCliente, m_banco);
        QVERIFY(m_cercati.isEmpty());
    }

    // On bill 2 the card goes to its own customer field; the letter typed
    // after other characters, or without the reader, is an ordinary one.
    void tesseraClienteConto2()
    {
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        f->txtCodProdotto->setFocus();
        QTest::keyClicks(f->txtCodProdotto, QStringLiteral("$1a"));
        // The "1" after the reader's character ends the wait for a card letter, so the "a" that
        // follows is ordinary text.
        QCOMPARE(f->txtCodProdotto->text(), QStringLiteral("1a"));
        // The field still holds "1a": what counts is that the letter comes right after the
        // reader's character, not that the field is empty.
        QTest::keyClicks(f->txtCodProdotto, QStringLiteral("$A"));
        QCOMPARE(QApplication::focusWidget(), f->txtCodCliente);
        // Only the last character is compared, so the check does not depend on what the customer
        // field held before.
        QCOMPARE(f->txtCodCliente->text().right(1), QStringLiteral("A"));
        QVERIFY(!gConti[0]);
    }

    // The salesman card: the operator's dialog until a salesman is set.
    void tesseraVenditore()
    {
        QVERIFY(esegui(QStringLiteral("INSERT INTO Venditori (RID, CODICE, DESCRIZIONE) VALUES (11, 'V7', 'Sette')")));
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        f->txtCodProdotto->setFocus();
        // Two answers for one card: the unknown code leaves no salesman set, so the dialog comes
        // again and gets V7, whose key is 11.
        rispondiOperatore({QStringLiteral("nessuno"), QStringLiteral("V7")});
        QTest::keyClicks(f->txtCodProdotto, QStringLiteral("$V"));
        QCOMPARE(gIDVenditore, 11);
        QVERIFY(f->txtCodProdotto->text().isEmpty());
        // Exactly: a lower-case letter is an ordinary character.
        QTest::keyClicks(f->txtCodProdotto, QStringLiteral("$v"));
        QCOMPARE(f->txtCodProdotto->text(), QStringLiteral("v"));
    }

    // Enter twice on one code looks it up once; an empty code none; a free
    // line goes to the description.
    void invioDueVolte()
    {
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        f->txtCodProdotto->setFocus();
        QTest::keyClick(f->txtCodProdotto, Qt::Key_Return);
        QVERIFY(m_cercati.isEmpty());
        codice(f, QStringLiteral("P1"));
        QCOMPARE(QApplication::focusWidget(), f->txtQta);
        // Going back to the field without changing the code: the second Enter must recognise the
        // code as already looked up.
        f->txtCodProdotto->setFocus();
        QTest::keyClick(f->txtCodProdotto, Qt::Key_Return);
        QCOMPARE(m_cercati, QStringList{QStringLiteral("P1")});
        // The second Enter moves on.
        QVERIFY(QApplication::focusWidget() != f->txtCodProdotto);
        // Clears the row first, so the next code is typed into an empty field and counts as a new
        // one.
        f->resetRiga(false);
        codice(f, QStringLiteral("*LIBERA"));
        QCOMPARE(QApplication::focusWidget(), f->txtDescProdotto);
        // Not found: the focus stays on the code.
        f->resetRiga(false);
        codice(f, QStringLiteral("ZZ"));
        QCOMPARE(QApplication::focusWidget(), f->txtCodProdotto);
        // P1, *LIBERA and ZZ: one search each, the failed one included.
        QCOMPARE(m_cercati.size(), 3);
    }

    // "NuovaRiga": the add button is pressed after every lookup, also when
    // nothing was found.
    void nuovaRigaSubito_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::newRow("trovato") << "P1";
        QTest::newRow("non trovato") << "ZZ";
    }

    void nuovaRigaSubito()
    {
        QFETCH(QString, codice);
        client::gNuovaRiga = 1;
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        // Watches the signal with the button's index, since with a code that is not found the
        // button leaves no other trace.
        QSignalSpy premuto(f, &frmMain::comandoPremuto);
        // The fetched variable has the same name as the helper and hides it, hence the explicit
        // this.
        this->codice(f, codice);
        QCOMPARE(premuto.size(), 1);
        QCOMPARE(premuto.at(0).at(0).toInt(), 15);
        // The button is pressed in both rows, but for ZZ the row has no product, so the scripted
        // writer returns 0 and records nothing.
        QCOMPARE(m_scritte.size(), codice == QStringLiteral("P1") ? 1 : 0);
    }

    // A product already in the sale: a message or a beep.
    void prodottoPresente()
    {
        // With 1 the cashier gets the message; the scripted lookup reports the product as present
        // through m_presente.
        client::gPrdEsistente = 1;
        m_presente = true;
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        codice(f, QStringLiteral("P1"));
        QCOMPARE(m_env->msg().texts(), QStringList{QString::fromUtf8("Prodotto già inserito!")});
        QCOMPARE(m_env->msg().calls().at(0).title, QStringLiteral("Avviso"));
    }

    // A sale dated yesterday: blocked, or asked; No leaves the row as it was.
    void dataDiversa_data()
    {
        QTest::addColumn<bool>("blocca");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<bool>("cercato");
        QTest::newRow("blocca") << true << int(MsgResult::Ok) << false;
        QTest::newRow("avvisa no") << false << int(MsgResult::No) << false;
        QTest::newRow("avvisa si") << false << int(MsgResult::Yes) << true;
    }

    void dataDiversa()
    {
        QFETCH(bool, blocca);
        QFETCH(int, risposta);
        QFETCH(bool, cercato);
        gVenditeGiorniDiversi = 1;
        gBloccaVenditeGiorniDiversi = blocca;
        // The opposite of the block, so each data row has just one of the two behaviours switched
        // on.
        gAvvisaVenditeGiorniDiversi = !blocca;
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        // Taken once and captured by value, so the date in the field and the one given as the
        // server's stay a day apart even if midnight passes during the test.
        const QDate oggi = QDate::currentDate();
        f->setDataServer([oggi] { return oggi; });
        f->txtData->setText(oggi.addDays(-1).toString(QStringLiteral("d/M/yyyy")));
        const QString prima = prezzi(f);
        m_env->msg().answer(MsgResult(risposta));
        codice(f, QStringLiteral("P1"));
        const QString frase = QString::fromUtf8("Attenzione, la Data della Vendita corrente è diversa dalla Data "
                                                "attuale.\r");
        QCOMPARE(m_env->msg().texts(),
                 QStringList{frase + (blocca ? QStringLiteral("Impossibile continuare!")
                                             : QStringLiteral("Si desidera continuare?"))});
        // The date is checked before the product is searched: when the entry is blocked or
        // refused, the lookup is not called at all.
        QCOMPARE(!m_cercati.isEmpty(), cercato);
        if (!cercato) {
            QCOMPARE(prezzi(f), prima);
            QCOMPARE(f->txtCodProdotto->text(), QStringLiteral("P1"));
        }
        // Today, written without zeros, is today.
        m_env->msg().clear();
        // Without clearing the row, the same code could pass for one already looked up and the
        // date check would not be put to the test.
        f->resetRiga(false);
        f->txtData->setText(oggi.toString(QStringLiteral("d/M/yyyy")));
        codice(f, QStringLiteral("P1"));
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // The "PAGATO" box follows the customer chosen.
    void statoPagato()
    {
        gPagatoAltriClienti = 0;
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        // Bill 2 lets the customer change without a question. With gPagatoAltriClienti at 0 Rossi
        // starts unpaid and the cashier may tick the box; back on the default customer 31 it is
        // ticked and locked.
        f->txtCodCliente->setText(QStringLiteral("120"));
        QTest::keyClick(f->txtCodCliente, Qt::Key_Return);
        QCOMPARE(f->vendita().testata().lIDCliente, m_rossi);
        QVERIFY(!f->chkPagato->isChecked());
        QVERIFY(f->chkPagato->isEnabled());
        QVERIFY(!f->vendita().testata().bPagato);
        f->txtCodCliente->setText(QStringLiteral("31"));
        QTest::keyClick(f->txtCodCliente, Qt::Key_Return);
        QVERIFY(f->chkPagato->isChecked());
        QVERIFY(!f->chkPagato->isEnabled());
    }

    // F3 on the code fields presses their search buttons.
    void f3()
    {
        frmMain* f = apri(1);
        QVERIFY(attiva(f));
        QSignalSpy conti(f, &frmMain::contoPremuto);
        // The searches the buttons open answer nothing at once.
        f->setRicercaPulsanti([](const frmMain::cRichiestaRicerca&) { return QString(); });
        QTest::keyClick(f->txtCodCliente, Qt::Key_F3);
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F3);
        QTest::keyClick(f->txtIVA, Qt::Key_F3);
        QCOMPARE(conti.size(), 3);
        // The indexes of the three buttons in the order the keys were pressed: customer, product,
        // VAT.
        QCOMPARE((QList<int>{conti.at(0).at(0).toInt(), conti.at(1).at(0).toInt(), conti.at(2).at(0).toInt()}),
                 (QList<int>{5, 7, 13}));
    }
};

// Supplies the application object that the widgets need and that rispondiOperatore() uses as
// parent of its timer.
QTEST_MAIN(tst_frmMainRiga)

#include "tst_frmMainRiga.moc"
