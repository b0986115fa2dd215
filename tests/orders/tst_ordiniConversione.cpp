// "Converti in Prodotto" on the order window, on SQLite and on MariaDB: the
// values on screen, the refusals before the dialog, the dialog cancelled,
// nothing locked while the dialog waits (another program saves an order
// meanwhile), messages after the transaction, and the product card opened
// on the committed product only.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "orders/cConversioneOrdine.h"
#include "orders/cOrdine.h"
#include "orders/ui/frmOrdini.h"
#include "products/bCodiciProdotto.h"
#include "support/cLavoratori.h"
#include "support/cPerTipo.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_ordiniConversione");

// The value is held in v before disconnect(), so the result no longer depends on the connection
// when it is returned.
QVariant valore(const QString& sql, const QVariantList& p = {})
{
    const QVariant v = ado().getValueBySQL(sql, p, kSrc);
    ado().disconnect();
    return v;
}

int intero(const QString& sql, const QVariantList& p = {})
{
    return valore(sql, p).toInt();
}

// Here the number of "?" comes from the values, while the column names arrive as one ready text.
// Three values give "?,?,?", so the text must name exactly three columns in the same order.
qint32 inserisci(const QString& tabella, const QString& colonne, const QVariantList& p)
{
    QStringList segni;
    for (qsizetype i = 0; i < p.size(); ++i)
        segni << QStringLiteral("?");
    const qint32 k = ado().getIDByInsert(QStringLiteral("INSERT INTO ") + tabella + u'(' + colonne
                                             + QStringLiteral(") VALUES (") + segni.join(u',') + u')',
                                         p, kSrc, QStringLiteral("RID"), tabella);
    ado().disconnect();
    return k;
}

// Worker: saves one new order for the customer given, then writes its
// number.
int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    // The connection is opened before waiting for the start signal, so that only the saving of the
    // order is left to do afterwards. Exit code 2 means no connection and 3 that the signal did
    // not come.
    if (!ado().Connect(kSrc))
        return 2;
    if (!lavoratore.attendiVia())
        return 3;
    cOrdine o;
    // The arguments are the program, "--lavoratore" and the customer's RID, hence position 2. A
    // missing one gives an empty string and so the key 0.
    o.rif[kRifDitta].lRid = args.value(2).toInt();
    o.quantita = QStringLiteral("5");
    o.data = QStringLiteral("18/12/2026");
    o.sDescrizione = QStringLiteral("Ordine di un altro posto");
    QTextStream out(stdout);
    // The exit code is 0 for a refused save too, so the parent must read the line: "OK " and the
    // number, or "ERRORE".
    if (o.inserisci(QStringLiteral("frmOrdini")) <= 0)
        out << "ERRORE\n";
    else
        out << "OK " << o.numero.toInt() << '\n';
    out.flush();
    ado().disconnect();
    return 0;
}

} // namespace

class tst_ordiniConversione : public QObject
{
    Q_OBJECT
public:
    explicit tst_ordiniConversione(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    // These are RIDs of fixture rows. The first four are stored once, in initTestCase(), while
    // m_ordine is a new order for each test.
    qint32 m_cliente = 0, m_iva = 0, m_mag = 0, m_tipoDoc = 0, m_ordine = 0;
    // The windows stay open until cleanupTestCase(). The QPointers turn null for a window deleted
    // earlier, which qDeleteAll() then passes over.
    QList<QPointer<frmOrdini>> m_finestre;

    // What the scripted dialog was asked and what the card was opened on.
    int m_dialoghi = 0;
    QList<qint32> m_schede;
    // Each card opened is combined into this flag, so one card opened too early keeps it false
    // until init() sets it again.
    bool m_schedaDopoCommit = true;

    // The answer of a user who confirms the dialog. Tests that need another answer change one
    // member of the copy they get, such as bCancel or the purchase price.
    cDatiProduzione dati() const
    {
        cDatiProduzione d;
        d.curPAcquisto = Currency::fromString(QStringLiteral("2"));
        d.curPVendita = Currency::fromString(QStringLiteral("3"));
        d.lIDMagPredefinito = m_mag;
        d.lIDIvaPredefinita = m_iva;
        d.lIDTipoDocPredefinito = m_tipoDoc;
        d.bCancel = false;
        return d;
    }

    // Replaces the dialog and the product card with functions that count and record, so no modal
    // window stops the test. dialogo is captured by value because the window outlives this call.
    frmOrdini* apri(std::function<cDatiProduzione(bool)> dialogo)
    {
        auto* f = new frmOrdini;
        f->startMe(m_ordine);
        f->chiediDati = [this, dialogo](bool bCL) {
            ++m_dialoghi;
            return dialogo(bCL);
        };
        // The order of the conditions matters: the product is looked up only when no transaction
        // is open, so the disconnect() inside intero() does not run in the middle of one.
        f->apriSchedaProdotto = [this](QMdiArea*, qint32 lProdotto) {
            // The product is stored when the card opens.
            m_schedaDopoCommit = m_schedaDopoCommit && !ado().inTransaction()
                && intero(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE RID = ?"), {lProdotto}) == 1;
            m_schede << lProdotto;
        };
        m_finestre << f;
        return f;
    }

    int prodotti() { return intero(QStringLiteral("SELECT COUNT(*) FROM Prodotti")); }
    int documenti() { return intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")); }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        m_cliente = inserisci(QStringLiteral("Anagrafiche"), QStringLiteral("NUMERO, TIPO, DENOMINAZIONE"),
                              {12, QStringLiteral("C"), QStringLiteral("Cartiera Rossi")});
        m_iva = inserisci(QStringLiteral("Iva"), QStringLiteral("CODICE, VALORE"), {QStringLiteral("T22"), 22});
        m_mag = inserisci(QStringLiteral("Magazzini"), QStringLiteral("CODICE"), {QStringLiteral("M1")});
        const qint32 num = inserisci(QStringLiteral("Numeratori"), QStringLiteral("DESCRIZIONE"), {QStringLiteral("Prod")});
        const qint32 causale = inserisci(QStringLiteral("Causali"), QStringLiteral("CODICE, Operazione, Destinazione"),
                                         {QStringLiteral("PROD"), -1, 3});
        m_tipoDoc = inserisci(QStringLiteral("TipoDocumenti"), QStringLiteral("CODICE, FK_CAUSALE, NCONTATORE"),
                              {QStringLiteral("PROD"), causale, num});
        for (qint32 k : {m_cliente, m_iva, m_mag, num, causale, m_tipoDoc})
            QVERIFY(k > 0);
        // A fixed clock keeps the results independent of the day of the run. Its year, 2014,
        // differs from the order's, 2013, so a product code shows which of the two dates it was
        // built from.
        prodotti::setOrologio([] { return QDateTime(QDate(2014, 6, 7), QTime(8, 9, 10)); });
    }
    void cleanupTestCase()
    {
        qDeleteAll(m_finestre);
        // The clock is set outside this object, so it is put back here and does not carry over to
        // a run on the other database.
        prodotti::setOrologio({});
        m_env.reset();
    }
    void init()
    {
        // Detail rows go before their documents and products, and products before the orders they
        // point to through FK_ORDINE, so no row is deleted while another still refers to it.
        for (const char* t : {"DettagliMovimento", "Movimenti", "DettagliProdotto", "Prodotti", "Contatori", "Ordini"})
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t), kSrc));
        m_ordine = inserisci(QStringLiteral("Ordini"), QStringLiteral("NUMERO, DATA, FK_DITTA, QUANTITA, DESCRIZIONE"),
                             {12, QDate(2013, 3, 5), m_cliente, 10, QStringLiteral("Buste")});
        QVERIFY(m_ordine > 0);
        m_env->msg().clear();
        m_dialoghi = 0;
        m_schede.clear();
        m_schedaDopoCommit = true;
    }

    // The values on screen, saved or not; the card on the committed
    // product; a second click, and one after toggling "Conto Lavorazione",
    // refused before the dialog with the message.
    void converte()
    {
        frmOrdini* f = apri([this](bool) { return dati(); });
        // The stored order has "Buste" and quantity 10, and nothing is saved before the click.
        // Finding the new text and 1000 in the product and its movement proves that the screen was
        // used and not the table.
        f->txtDescrizione->setText(QStringLiteral("Buste non salvate"));
        f->txtQuantita->setText(QStringLiteral("1.000"));
        QVERIFY(f->cmdConverti->isEnabled());
        f->cmdConverti->click();
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(m_dialoghi, 1);
        QCOMPARE(m_schede.size(), 1);
        QVERIFY(m_schedaDopoCommit);
        QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Prodotti WHERE RID = ?"), {m_schede.first()}).toString(),
                 QStringLiteral("Buste non salvate"));
        // Order 12 of 2013 gives "P0012/2013": the number filled to four digits and the year of
        // the order's date, not the 2014 of the clock.
        QCOMPARE(valore(QStringLiteral("SELECT CODICE FROM Prodotti WHERE RID = ?"), {m_schede.first()}).toString(),
                 QStringLiteral("P0012/2013"));
        // The dot groups thousands, so "1.000" has to arrive as 1000 and not as 1.
        QCOMPARE(valore(QStringLiteral("SELECT QUANTITA FROM DettagliMovimento")).toDouble(), 1000.0);
        QCOMPARE(valore(QStringLiteral("SELECT FK_ORDINE FROM Prodotti")).toInt(), m_ordine);

        for (bool bCL : {false, true}) {
            f->chkContoLavorazione->setChecked(bCL);
            m_env->msg().clear();
            f->cmdConverti->click();
            QCOMPARE(m_env->msg().calls().size(), 1);
            QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Critical);
            QCOMPARE(m_env->msg().texts().first(),
                     QStringLiteral("Ordine già convertito in prodotto. Impossibilie continuare l'operazione"));
        }
        // The totals still stand at one dialog, one card, one product and one document, all from
        // the first click, so both later clicks were stopped before the dialog.
        QCOMPARE(m_dialoghi, 1);
        QCOMPARE(m_schede.size(), 1);
        QCOMPARE(prodotti(), 1);
        QCOMPARE(documenti(), 1);
    }

    // A quantity that is not a number above 0, or no description: the
    // order's own check, before anything.
    void controlli_data()
    {
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("riga");
        QTest::newRow("quantità zero") << "0" << "Buste" << "Quantità";
        QTest::newRow("quantità non numerica") << "tante" << "Buste" << "Quantità";
        QTest::newRow("quantità negativa") << "-3" << "Buste" << "Quantità";
        // The description is two spaces, so a text of blanks has to count as missing.
        QTest::newRow("senza descrizione") << "10" << "  " << "Descrizione";
    }
    void controlli()
    {
        QFETCH(QString, quantita);
        QFETCH(QString, descrizione);
        QFETCH(QString, riga);
        frmOrdini* f = apri([this](bool) { return dati(); });
        f->txtQuantita->setText(quantita);
        f->txtDescrizione->setText(descrizione);
        f->cmdConverti->click();
        QCOMPARE(m_env->msg().calls().size(), 1);
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Exclamation);
        QVERIFY2(m_env->msg().texts().first().contains(riga), qPrintable(m_env->msg().texts().first()));
        QCOMPARE(m_dialoghi, 0);
        QCOMPARE(prodotti(), 0);
    }

    // While the dialog waits nothing is locked: another program saves an
    // order at once. Cancelling (or closing) the dialog writes nothing.
    void dialogoSenzaBlocchi()
    {
        // Starts false and is set only inside the dialog function, so the check after the click
        // also fails if the dialog was not asked for.
        bool bLibero = false;
        QStringList righe;
        bool ok = false;
        // The lambda holds references to this test's local variables, while the window stays alive
        // after the test. Its button must therefore be clicked only before this function returns.
        frmOrdini* f = apri([&](bool) {
            bLibero = !ado().inTransaction();
            QElapsedTimer t;
            t.start();
            righe = eseguiLavoratori(
                1, [this](int) { return QStringList{QString::number(m_cliente)}; }, ambienteLavoratori(), &ok);
            // The worker's start-up takes a moment; a lock would have made
            // it wait for the busy timeout.
            bLibero = bLibero && t.elapsed() < 20000;
            cDatiProduzione d = dati();
            d.bCancel = true;
            return d;
        });
        f->cmdConverti->click();
        QVERIFY(bLibero);
        QVERIFY2(ok, qPrintable(righe.join(u'|')));
        QCOMPARE(righe.size(), 1);
        QVERIFY2(righe.first().startsWith(QStringLiteral("OK ")), qPrintable(righe.first()));
        // One order comes from init() and one from the worker.
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Ordini")), 2);
        QCOMPARE(prodotti(), 0);
        QCOMPARE(documenti(), 0);
        QCOMPARE(m_schede.size(), 0);
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // A stock refusal: its text after the rollback, no card, nothing
    // written.
    void rifiutoDopoRollback()
    {
        // The dialog is confirmed, with a purchase price of -1. The conversion thus gets past the
        // order's own check and is refused later, once it has begun to write.
        frmOrdini* f = apri([this](bool) {
            cDatiProduzione d = dati();
            d.curPAcquisto = Currency::fromString(QStringLiteral("-1"));
            return d;
        });
        bool bFuori = true;
        // Runs as each message is shown and notes whether a transaction was open at that moment.
        // It refers to a local variable while m_env lives on, so it is removed right after the
        // click.
        m_env->msg().onCall = [&](const cScriptedCall&) { bFuori = bFuori && !ado().inTransaction(); };
        f->cmdConverti->click();
        m_env->msg().onCall = nullptr;
        QVERIFY(bFuori);
        // bFuori starts true and would stay so without a message; exactly one call proves that the
        // check above really ran.
        QCOMPARE(m_env->msg().calls().size(), 1);
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Critical);
        QVERIFY2(m_env->msg().texts().first().contains(QStringLiteral("P0012/2013")), qPrintable(m_env->msg().texts().first()));
        QCOMPARE(m_schede.size(), 0);
        QCOMPARE(prodotti(), 0);
        QCOMPARE(documenti(), 0);
        // A counter raised during the attempt must be back as well, or the next document would
        // skip a number. A row left at 0 is accepted, as it has given out no number.
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Contatori WHERE NUMERO <> 0")), 0);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The test starts this same program again as its worker. The argument is handled before
    // eseguiPerTipo(), so the second process saves its order and ends without running the tests.
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    return eseguiPerTipo<tst_ordiniConversione>(argc, argv);
}

#include "tst_ordiniConversione.moc"
