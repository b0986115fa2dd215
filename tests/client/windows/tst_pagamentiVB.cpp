// The till's collection window on both database kinds: a new collection
// numbered for its year with balanced lines and the balance shown, a
// failure that leaves nothing, the refusals before saving, the loads by
// number (collections only, a chooser for a number of several years), the
// two searches, the delete, the refusal to change or delete the collection
// of a document, and the print.

#include "client/windows/bPagamentiVB.h"
#include "client/windows/ui/frmPagamenti.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"
#include "printing/ui/bStampa.h"
#include "rules/bPrimaNota.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace client;

namespace {

// Works the till's collection window by keys, focus changes and buttons, then reads the journal
// tables with SQL to see what was written. Accounts, causals and customers are made once, while
// init empties the journal before each case and data row, so the counts compared are absolute. A
// case usually plants entries directly in the tables, opens the window on a new or an existing
// entry, and leaves a field to make the window load what was typed. The window reads its causal
// and its default customer from globals, which the setup has to fill before the window opens.
int conta(const QString& sql, const QVariantList& p = {})
{
    return ado().getValueBySQL(sql, p, QStringLiteral("tst")).toInt();
}

// Moves the focus into one field and on to another, because the window looks up a customer or a
// number when its field is left; setText alone does not start that. Events are processed after
// each step so that the window has reacted before the next one.
void esci(QLineEdit* da, QLineEdit* a)
{
    da->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    a->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// Today in the format the window's date field shows and accepts.
QString oggi()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Built once per database kind. The ids made in initTestCase stay valid for all cases, since init
// deletes entries and documents but no accounts, causals or customers.
class TestPagamentiVB : public QObject
{
    Q_OBJECT
public:
    explicit TestPagamentiVB(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    // Three causals with different roles: m_incasso is the one the window collects with, m_altra
    // marks entries that are not collections, and m_senzaConti is there to make a save fail.
    qint32 m_clienti = 0, m_cassa = 0, m_incasso = 0, m_altra = 0, m_senzaConti = 0;
    qint32 m_banco = 0, m_rossi = 0, m_tipo = 0;

    // Opens the window on an entry, or on a new one with -1. The window is made with new and goes
    // away when it is closed, so a case ends with close() or Esc and does not delete it.
    frmPagamenti* apri(qint32 lRid = -1)
    {
        auto* f = new frmPagamenti;
        f->startMe(nullptr, lRid);
        // QVERIFY ends in a bare return, which a function that returns a pointer cannot hold, so
        // an inactive window just leaves a warning here.
        if (!QTest::qWaitForWindowActive(f))
            qWarning("window not active");
        return f;
    }
    // Writes an entry straight into the tables, past the window and its posting rule. It has a
    // single line, a credit on the customers' account, so each call lowers the customer's balance
    // by the amount: 10 gives -10,00.
    qint32 voce(qint32 causale, qint32 parte, int prog, const QDate& data, double importo)
    {
        const qint32 pn = ado().getIDByInsert(
            QStringLiteral("INSERT INTO PrimaNota (PROGRESSIVO, ANNO, DATA, DATAVALUTA, FK_CAUSALE, FK_ANAGRAFE, IMPORTO, "
                           "DESCRIZIONE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {prog, data.year(), QDateTime(data, QTime(0, 0)), QDateTime(data, QTime(0, 0)), causale, parte, importo,
             QStringLiteral("voce %1").arg(prog)},
            QStringLiteral("tst"), QStringLiteral("RID"), QString());
        ado().executeSQL(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"),
                         {pn, m_clienti, 0, importo}, QStringLiteral("tst"));
        return pn;
    }
    // The id of the entry on show, as the window's label carries it; "-1" means a new entry not
    // yet saved.
    QString rid(frmPagamenti* f) const { return f->findChild<QLabel*>(QStringLiteral("lblRID"))->text(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        cDatiTest d;
        m_clienti = d.conto(QStringLiteral("05"), QStringLiteral("Clienti"));
        m_cassa = d.conto(QStringLiteral("10"), QStringLiteral("Cassa"));
        // Debits cash and credits the customers' account, so a collection brings the customer's
        // balance down.
        m_incasso = d.causale({.codice = QStringLiteral("INC"), .descrizione = QStringLiteral("Incasso banco"),
                               .contoDare1 = m_cassa, .contoAvere1 = m_clienti});
        // The same two accounts the other way round. Its entries share the year's numbers with
        // collections but must not be found as such.
        m_altra = d.causale({.codice = QStringLiteral("VEN"), .contoDare1 = m_clienti, .contoAvere1 = m_cassa});
        // Its accounts cannot balance: the lines are refused after the entry.
        m_senzaConti = d.causale({.codice = QStringLiteral("NOC"), .contoDare1 = m_cassa});
        m_banco = d.cliente({.denominazione = QStringLiteral("Cliente banco"), .numero = 1});
        // Number 7 is what the cases type; the window shows it with four digits as 0007.
        m_rossi = d.cliente({.denominazione = QStringLiteral("Rossi"), .numero = 7});
        m_tipo = d.tipoDocumento({.codice = QStringLiteral("VB")});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        gContoClienti = m_clienti;
        // The customer of anonymous counter sales. The searches leave this one out, as ricerche
        // checks.
        gClientePredefinito = m_banco;
    }
    void cleanupTestCase() { m_env.reset(); }
    void init()
    {
        // Rows that point to others go first: a document names its collection in FK_PNPAGAMENTO,
        // and a line names its entry in FK_PrimaNota.
        ado().executeSQL(QStringLiteral("DELETE FROM Movimenti"), QStringLiteral("tst"));
        ado().executeSQL(QStringLiteral("DELETE FROM PrimaNotaDettagli"), QStringLiteral("tst"));
        ado().executeSQL(QStringLiteral("DELETE FROM PrimaNota"), QStringLiteral("tst"));
        // Set again each time because fallimentoSenzaResti puts another causal here, which would
        // otherwise stay for the cases after it.
        gCausalePagVb = m_incasso;
        // The character that precedes a code typed by a reader. nuovoIncasso types "$7" and
        // expects the same customer as for a plain 7.
        client::gLaserChar = QStringLiteral("$");
        m_env->msg().clear();
    }

    // The window as it opens, then a collection from Rossi: the next
    // number of the year, its year, lines that balance, the balance shown.
    void nuovoIncasso()
    {
        // Takes number 1 of this year and gives Rossi a balance of -10, so the new collection must
        // become 0002 and start from that balance.
        voce(m_incasso, m_rossi, 1, QDate(QDate::currentDate().year(), 1, 2), 10);
        frmPagamenti* f = apri();
        QCOMPARE(f->windowTitle(), QStringLiteral("Incasso"));
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        QCOMPARE(f->txtData->text(), oggi());
        QCOMPARE(f->txtAnagrafica->text(), QString());
        QCOMPARE(f->lblSaldo->text(), QString());
        // Button 4 prints. It stays disabled until there is a saved entry to print, and is checked
        // again after F5.
        QVERIFY(!f->cmdCommand[4]->isEnabled());
        QVERIFY(f->windowFlags() & Qt::WindowStaysOnTopHint);
        // The focus arrives through the event loop after the window becomes active, so the check
        // is repeated for a while instead of made once.
        QTRY_COMPARE(QApplication::focusWidget(), f->txtNumero);

        f->txtAnagrafica->setFocus();
        QTest::keyClicks(f->txtAnagrafica, QStringLiteral("$7"));
        esci(f->txtAnagrafica, f->txtImporto);
        QCOMPARE(f->txtAnagrafica->text(), QStringLiteral("0007"));
        QCOMPARE(f->lblAnagrafica->text(), QStringLiteral("Rossi"));
        QCOMPARE(f->lblSaldo->text(), QStringLiteral("-10,00"));
        f->txtImporto->setText(QStringLiteral("50,25"));
        f->txtDescrizione->setText(QStringLiteral("Acconto dell'anno"));
        QTest::keyClick(f->txtImporto, Qt::Key_F5);
        QCOMPARE(m_env->msg().texts(), QStringList());
        const qint32 pn = rid(f).toInt();
        QVERIFY(pn > 0);
        QCOMPARE(f->txtNumero->text(), QStringLiteral("0002"));
        // The balance is computed again after the save: -10,00 - 50,25 = -60,25.
        QCOMPARE(f->lblSaldo->text(), QStringLiteral("-60,25"));
        QVERIFY(f->cmdCommand[4]->isEnabled());
        QCOMPARE(conta(QStringLiteral("SELECT ANNO FROM PrimaNota WHERE RID = ?"), {pn}), QDate::currentDate().year());
        QCOMPARE(conta(QStringLiteral("SELECT FK_CAUSALE FROM PrimaNota WHERE RID = ?"), {pn}), m_incasso);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT DESCRIZIONE FROM PrimaNota WHERE RID = ?"), {pn}).toString(),
                 QStringLiteral("Acconto dell'anno"));
        // The window's save goes through the posting rule and writes two lines, unlike voce. Both
        // sums must be 50.25, compared as Currency and not as floating point numbers.
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT SUM(Dare) AS D, SUM(Avere) AS A, COUNT(*) AS N FROM PrimaNotaDettagli WHERE FK_PrimaNota = ?"),
            {pn}, QStringLiteral("tst"));
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(rs->integer(QStringLiteral("N")), 2);
        QCOMPARE(rs->money(QStringLiteral("D")), rs->money(QStringLiteral("A")));
        QCOMPARE(rs->money(QStringLiteral("D")), Currency::fromString(QStringLiteral("50.25")));
        chiudiRecordset(rs);

        // Leaving the number loads the entry again by its number.
        esci(f->txtNumero, f->txtData);
        QCOMPARE(rid(f).toInt(), pn);
        QCOMPARE(f->windowTitle(), QStringLiteral("Incasso: Rossi"));
        QCOMPARE(f->txtImporto->text(), QStringLiteral("50,25"));
        // F12 does nothing, Esc closes without saving.
        QPointer<frmPagamenti> p(f);
        QTest::keyClick(f->txtImporto, Qt::Key_F12);
        QCOMPARE(m_env->msg().texts(), QStringList());
        QTest::keyClick(f->txtImporto, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p);
    }

    // The posting rule refuses the lines (a causal whose lines do not balance): the
    // entry it had written is rolled back with them, and its message shown.
    void fallimentoSenzaResti()
    {
        // This causal has a debit account and no credit account, so an amount of 5 gives lines of
        // 5 against 0. The message compared below carries these two figures.
        gCausalePagVb = m_senzaConti;
        frmPagamenti* f = apri();
        // The hook runs at the moment the message is shown, which is the one way to see whether
        // the roll-back came first; a count after F5 could not tell the order.
        m_env->msg().onCall = [](const cScriptedCall&) {
            // The message comes after the roll-back: the entry is not there.
            QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 0);
        };
        f->txtAnagrafica->setText(QStringLiteral("7"));
        esci(f->txtAnagrafica, f->txtImporto);
        f->txtImporto->setText(QStringLiteral("5"));
        QTest::keyClick(f->txtImporto, Qt::Key_F5);
        // The environment lives on through all the cases, so a hook left in place would also run
        // on their messages.
        m_env->msg().onCall = nullptr;
        QCOMPARE(m_env->msg().texts(), QStringList{messaggioSbilancio(Currency(5), Currency())});
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Critical);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 0);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaDettagli")), 0);
        // The window goes back to an unsaved entry too: keeping an id or a number here would point
        // to a row that was rolled back.
        QCOMPARE(rid(f), QStringLiteral("-1"));
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        f->close();
    }

    // Nothing is saved without a customer or with a date that is not one.
    void rifiuti_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("no customer") << "" << oggi() << "Attenzione:\n - Campo [Cliente] Obbligatorio.\n";
        // A number that belongs to nobody counts as no customer, so the message is the same as for
        // an empty field.
        QTest::newRow("unknown customer") << "99" << oggi() << "Attenzione:\n - Campo [Cliente] Obbligatorio.\n";
        QTest::newRow("impossible date") << "7" << "31/02/2026" << "Attenzione:\n - Campo [Data] Obbligatorio.\n";
        // Faults are gathered in one message, a line for each field, instead of stopping at the
        // first.
        QTest::newRow("no date at all") << "" << ""
                                        << "Attenzione:\n - Campo [Cliente] Obbligatorio.\n - Campo [Data] Obbligatorio.\n";
    }
    void rifiuti()
    {
        QFETCH(QString, cliente);
        QFETCH(QString, data);
        QFETCH(QString, messaggio);
        frmPagamenti* f = apri();
        f->txtAnagrafica->setText(cliente);
        esci(f->txtAnagrafica, f->txtImporto);
        // Drops whatever leaving the customer field may have brought up, so that the comparison
        // below sees the refusal of F5 alone.
        m_env->msg().clear();
        f->txtData->setText(data);
        f->txtImporto->setText(QStringLiteral("5"));
        QTest::keyClick(f->txtImporto, Qt::Key_F5);
        QCOMPARE(m_env->msg().texts(), QStringList{messaggio});
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 0);
        f->close();
    }

    // A number loads only collections; one that two years share opens the
    // chooser, and a cancelled chooser leaves a new entry.
    void perNumero_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("sceglie");
        // How many rows the chooser was offered; 0 means that it was not opened at all.
        QTest::addColumn<int>("righeScelta");
        QTest::addColumn<QString>("importo");
        QTest::newRow("two years, chosen") << "5" << true << 2 << "20,00";
        QTest::newRow("two years, cancelled") << "5" << false << 2 << "";
        // Number 8 exists this year, but under the causal VEN, so the window treats it as not
        // found.
        QTest::newRow("another causal's entry") << "8" << true << 0 << "";
        // Leading zeros are accepted, and a number used in one year loads directly without the
        // chooser.
        QTest::newRow("one entry") << "0006" << true << 0 << "30,00";
        QTest::newRow("nothing") << "77" << true << 0 << "";
    }
    void perNumero()
    {
        QFETCH(QString, numero);
        QFETCH(bool, sceglie);
        QFETCH(int, righeScelta);
        QFETCH(QString, importo);
        const int anno = QDate::currentDate().year();
        // Number 5 is used last year for 10 and this year for 20. The amount shown therefore tells
        // which of the two entries was loaded.
        voce(m_incasso, m_rossi, 5, QDate(anno - 1, 6, 1), 10);
        voce(m_incasso, m_rossi, 5, QDate(anno, 3, 1), 20);
        voce(m_incasso, m_rossi, 6, QDate(anno, 3, 2), 30);
        voce(m_altra, m_rossi, 8, QDate(anno, 3, 3), 40);
        frmPagamenti* f = apri();
        int viste = 0;
        // Stands in for the chooser's window. The row on which it leaves the recordset is the one
        // chosen, and the returned bool says whether anything was chosen.
        f->setScelta([&](cRecordset& rs, const QString& colonne) {
            viste = rs.RecordCount();
            // QCOMPARE needs a function that returns nothing, and the chooser returns a bool, so
            // the check sits in a small lambda called at once.
            [&] { QCOMPARE(colonne, colonneSceltaIncasso()); }();
            // Newest first: the chosen row is this year's.
            rs.MoveFirst();
            // A cancelled chooser also leaves the recordset past its last row, so the window has
            // no current row to read from it.
            if (!sceglie)
                rs.MoveLast(), rs.MoveNext();
            return sceglie;
        });
        f->txtNumero->setFocus();
        f->txtNumero->setText(numero);
        esci(f->txtNumero, f->txtData);
        QCOMPARE(viste, righeScelta);
        QCOMPARE(f->txtImporto->text(), importo);
        // An entry must be loaded exactly when the data row expects an amount; otherwise the
        // window stays on a new one.
        QCOMPARE(rid(f).toInt() > 0, !importo.isEmpty());
        if (importo.isEmpty())
            QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        f->close();
    }

    // The statements of the two searches: this year's collections after
    // 1 January without the counter-sale customer; customers without it.
    void ricerche()
    {
        const int anno = QDate::currentDate().year();
        // The one entry that meets every condition. Each of the next three breaks just one: the
        // year, the customer, the causal.
        const qint32 dentro = voce(m_incasso, m_rossi, 1, QDate(anno, 1, 2), 1);
        voce(m_incasso, m_rossi, 2, QDate(anno - 1, 12, 31), 1);
        voce(m_incasso, m_banco, 3, QDate(anno, 2, 1), 1);
        voce(m_altra, m_rossi, 4, QDate(anno, 2, 1), 1);
        QList<qint32> trovate;
        const cSqlIncasso q = sqlRicercaIncassi(m_incasso, m_banco, anno);
        RecordsetPtr rs = ado().getNewRecordset(q.sql, q.valori, QStringLiteral("tst"));
        QVERIFY(rs);
        for (; !rs->isEOF(); rs->MoveNext())
            trovate << qint32(rs->integer(QStringLiteral("RID")));
        chiudiRecordset(rs);
        QCOMPARE(trovate, QList<qint32>{dentro});
        const cSqlIncasso c = sqlRicercaClientiIncasso(m_banco);
        rs = ado().getNewRecordset(c.sql, c.valori, QStringLiteral("tst"));
        QVERIFY(rs);
        trovate.clear();
        for (; !rs->isEOF(); rs->MoveNext())
            trovate << qint32(rs->integer(QStringLiteral("RID")));
        chiudiRecordset(rs);
        QCOMPARE(trovate, QList<qint32>{m_rossi});

        // The window hands them to the till's search: descending numbers for
        // the entries; a chosen customer is shown with the balance.
        frmPagamenti* f = apri();
        QStringList chiesti;
        qint32 scelta = dentro;
        // Stands in for the till's search: it notes what was asked and returns the id held in
        // scelta. The variable is captured by reference, so changing it between the two searches
        // changes the answer.
        f->setRicerca([&](const QString& sql, const QVariantList&, const QString& campo, const QString& ordine, int pos,
                          bool desc, const QString&) {
            chiesti << sql.left(30) + u'|' + campo + u'|' + ordine + u'|' + QString::number(pos) + u'|'
                           + (desc ? u'D' : u'A');
            return scelta;
        });
        QTest::keyClick(f->txtNumero, Qt::Key_F3);
        QCOMPARE(rid(f).toInt(), dentro);
        scelta = m_rossi;
        f->cmdSfogliaCliente->click();
        QCOMPARE(f->txtAnagrafica->text(), QStringLiteral("0007"));
                // Every causal counts in the balance.
        QCOMPARE(f->lblSaldo->text(), QStringLiteral("-3,00"));
        // Each text holds the first 30 characters of the statement, the field searched, the order,
        // the position and D or A for the direction. Changing the start of either statement
        // changes what is expected here.
        QCOMPARE(chiesti, (QStringList{"SELECT TOP 9 P.RID, P.PROGRESS|DESCRIZIONE|PROGRESSIVO|1|D",
                                       "SELECT TOP 9 RID, NUMERO, DENO|DENOMINAZIONE|DENOMINAZIONE|0|A"}));
        f->close();
    }

    // The delete asks first; then the entry and its lines go.
    void eliminazione()
    {
        const qint32 pn = voce(m_incasso, m_rossi, 3, QDate::currentDate(), 15);
        frmPagamenti* f = apri(pn);
        QCOMPARE(f->txtNumero->text(), QStringLiteral("0003"));
        // The answer is queued before the key is pressed, since the question is asked and answered
        // while F7 is being handled.
        m_env->msg().answer(MsgResult::No);
        QTest::keyClick(f->txtImporto, Qt::Key_F7);
        QCOMPARE(m_env->msg().texts(), QStringList{"Eliminare il record con progressivo 0003?"});
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 1);
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        QTest::keyClick(f->txtImporto, Qt::Key_F7);
        // One call means that the question was the only message: nothing was refused or reported
        // after the Yes.
        QCOMPARE(m_env->msg().calls().size(), 1);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 0);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaDettagli")), 0);
        QCOMPARE(rid(f), QStringLiteral("-1"));
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        f->close();
    }

    // The collection a counter-sale document names carries that
    // document's total: the window shows it, but a change of its amount
    // (F5) or its deletion (F7) is refused naming the document, also when
    // another till linked it after the window loaded it. Entry, lines and
    // link stay as they were.
    void incassoDiDocumento_data()
    {
        // The link can exist before the window opens or be made while it is open, and each is
        // tried with a save and with a delete. The later link shows that the check reads the
        // database at that moment and not what the window loaded.
        QTest::addColumn<bool>("collegaDopo");
        QTest::addColumn<bool>("elimina");
        QTest::newRow("salva") << false << false;
        QTest::newRow("elimina") << false << true;
        QTest::newRow("collegato dopo l'apertura, salva") << true << false;
        QTest::newRow("collegato dopo l'apertura, elimina") << true << true;
    }
    void incassoDiDocumento()
    {
        QFETCH(bool, collegaDopo);
        QFETCH(bool, elimina);
        // A fixed day, 5 January, so that the message can be compared whole, down to "05/01/" and
        // the year.
        const QDate giorno(QDate::currentDate().year(), 1, 5);
        const qint32 pn = voce(m_incasso, m_rossi, 3, giorno, 15);
        const qint32 doc = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) VALUES (12, ?, ?, ?)"),
            {giorno.year(), QDateTime(giorno, QTime(0, 0)), m_tipo}, QStringLiteral("tst"), QStringLiteral("RID"),
            QStringLiteral("Movimenti"));
        QVERIFY(doc > 0);
        // Links the document to the collection as another till would, directly in the table and
        // unseen by the open window.
        const auto collega = [&] {
            return ado().executeSQL(QStringLiteral("UPDATE Movimenti SET FK_PNPAGAMENTO = ? WHERE RID = ?"), {pn, doc},
                                    QStringLiteral("tst"));
        };
        if (!collegaDopo)
            QVERIFY(collega());
        frmPagamenti* f = apri(pn);
        QCOMPARE(rid(f).toInt(), pn);
        QCOMPARE(f->txtImporto->text(), QStringLiteral("15,00"));
        if (collegaDopo)
            QVERIFY(collega());
        // Gathers in one row all that must not change: the entry's amount, its number of lines,
        // their credit total and the document's link.
        const QString sStato = QStringLiteral("SELECT (SELECT IMPORTO FROM PrimaNota WHERE RID = %1), "
                                              "(SELECT COUNT(*) FROM PrimaNotaDettagli WHERE FK_PrimaNota = %1), "
                                              "(SELECT SUM(Avere) FROM PrimaNotaDettagli WHERE FK_PrimaNota = %1), "
                                              "(SELECT FK_PNPAGAMENTO FROM Movimenti WHERE RID = %2)")
                                   .arg(pn)
                                   .arg(doc);
        const auto stato = [&] {
            RecordsetPtr rs = ado().getNewRecordset(sStato, QStringLiteral("tst"));
            QStringList c;
            for (int i = 0; rs && !rs->isEOF() && i < rs->fieldCount(); ++i)
                c << rs->value(i).toString();
            chiudiRecordset(rs);
            ado().disconnect();
            return c.join(u'|');
        };
        const QString prima = stato();
        // Makes sure that the starting state is the intended one, amount 15 with one line of 15
        // and the link in place. Otherwise two equal but wrong states would pass the comparison at
        // the end.
        QCOMPARE(prima, QStringLiteral("15|1|15|%1").arg(pn));

        const QString atteso = messaggioIncassoDiDocumento(elimina, {12, giorno});
        // The text is also spelt out here, so that the function which builds it is not compared
        // with itself alone. Number 12 is written as 0012, and the verb follows the action
        // refused.
        QCOMPARE(atteso, QStringLiteral("Impossibile %1 l'incasso: è l'incasso del documento N° 0012 del 05/01/%2.\r"
                                        "Si aggiorna da solo quando si modificano o si eliminano le vendite del documento.")
                             .arg(elimina ? QStringLiteral("eliminare") : QStringLiteral("salvare"))
                             .arg(giorno.year()));
        if (elimina) {
            m_env->msg().answer(MsgResult::Yes);
            QTest::keyClick(f->txtImporto, Qt::Key_F7);
            // The question comes first and the refusal after the Yes, so two messages are expected
            // for a delete and one for a save.
            QCOMPARE(m_env->msg().texts(), (QStringList{"Eliminare il record con progressivo 0003?", atteso}));
        } else {
            // Keys typed into the field would be added to "15,00"; selecting the text first makes
            // them replace it.
            f->txtImporto->selectAll();
            QTest::keyClicks(f->txtImporto, QStringLiteral("20"));
            QTest::keyClick(f->txtImporto, Qt::Key_F5);
            QCOMPARE(m_env->msg().texts(), QStringList{atteso});
        }
        QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Exclamation);
        QCOMPARE(stato(), prima);
        // After the refusal the window still shows the same entry and does not turn into a new
        // one.
        QCOMPARE(rid(f).toInt(), pn);
        f->close();
    }

    // The print: the entry, its customer and amount, the balance as the
    // window shows it.
    void stampa()
    {
        QCOMPARE(formuleIncasso(QStringLiteral("1.234,50")), QStringLiteral("SALDO = '1.234,50'"));
        // The balance goes into the formula as a quoted text, so a quote inside it has to be
        // doubled or it would end the text early.
        QCOMPARE(formuleIncasso(QStringLiteral("l'altro")), QStringLiteral("SALDO = 'l''altro'"));
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = m_env->dir();
        // Ownership of the printers passes to the print code, and the plain pointer stays for
        // reading the PDFs. The former printers are kept in salvate and put back at the end.
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        const QString source =
            QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../../reports/IncassoVB.qrp"));
        // Removed first because QFile::copy refuses to replace an existing file.
        QFile::remove(reports + QStringLiteral("/IncassoVB.qrp"));
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/IncassoVB.qrp")), qPrintable(source));
        voce(m_incasso, m_rossi, 1, QDate::currentDate(), 1000);
        // The entry that is printed. Its own amount is 234,50, while the balance also counts the
        // 1000 before it: -1.234,50. The paper must show both figures, so they are made to differ.
        const qint32 pn = voce(m_incasso, m_rossi, 2, QDate::currentDate(), 234.5);
        frmPagamenti* f = apri(pn);
        QCOMPARE(f->lblSaldo->text(), QStringLiteral("-1.234,50"));
        f->cmdCommand[4]->click();
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(stampanti->pdfs.size(), 1);
        const QString testo = testoPdf(stampanti->pdfs.first());
        for (const char* atteso : {"Incasso", "N. 0002", "0007 - Rossi", "voce 2", "234,50", "-1.234,50"})
            QVERIFY2(testo.contains(QLatin1String(atteso)), qPrintable(QLatin1String(atteso) + QStringLiteral(" in ") + testo));
        // The earlier entry counts in the balance but has no place on the paper, which is about
        // the open entry alone.
        QVERIFY(!testo.contains(QStringLiteral("voce 1")));
        f->close();
        setReportPrinters(std::move(salvate));
    }
};

// Creates the application before any window and lets eseguiPerTipo run the class by database kind;
// its result is the program's exit code.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<TestPagamentiVB>(argc, argv);
}

#include "tst_pagamentiVB.moc"
