// The bill window on a saved sale, on SQLite and on MariaDB: the sale shown
// as stored and saved again without a change moving nothing, a changed
// quantity moving exactly the difference; the header-only load and the
// missing sale; the edit lock of option LockVBEdit; stepping through the
// sales; a sale chosen in a history window loaded with its line selected.

#include "cNegozioVendita.h"
#include "client/sale/bDistintaVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/ui/bAvvioClient.h"
#include "client/windows/ui/frmElencoProdottiMovimento.h"
#include "common/bFormattazione.h"
#include "common/ui/bCampi.h"
#include "support/bProssimoModale.h"
#include "support/cPerTipo.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace client;
using namespace negozio;

namespace {

// Zero-pads to the width the number fields use, so 1 gives "0001". Four is a minimum width: 12345
// would come out whole, not cut.
QString quattro(int n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

} // namespace

// The database is opened once in initTestCase and shared by the tests, while init builds the shop
// data again before each test function and data row. A test can therefore count on fresh stock and
// sales, but not on a new environment object.
class FinestraCarica : public QObject
{
    Q_OBJECT
public:
    // Just stores the type; the database is opened in initTestCase, where a failure can be
    // reported as a test failure.
    explicit FinestraCarica(TipoDb t) : m_tipo(t) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    cNegozio n;

    // The bill index counts from 0, so the default opens bill 1. The window is entered in gConti
    // before startMe runs, and it deletes itself when closed, so a pointer to it must not be used
    // after a close.
    frmMain* apri(qint16 conto = 0)
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[size_t(conto)] = f;
        f->startMe(conto);
        return f;
    }

    // True when the sale's own flag, the three command buttons and the two entry fields agree that
    // editing is allowed. One control left locked is enough to make it false.
    bool modificabile(frmMain* f) const
    {
        return f->vendita().stato().bModificaAbilitata && f->cmdComando[9]->isEnabled() && f->cmdComando[4]->isEnabled()
            && f->cmdComando[6]->isEnabled() && !f->txtQta->isReadOnly() && !f->txtCodProdotto->isReadOnly();
    }
    // Not the negation of modificabile: here every one of the same six signs must be locked. A
    // half-locked window satisfies neither helper, so a test fails whichever of the two it
    // expects.
    bool bloccata(frmMain* f) const
    {
        return !f->vendita().stato().bModificaAbilitata && !f->cmdComando[9]->isEnabled()
            && !f->cmdComando[4]->isEnabled() && !f->cmdComando[6]->isEnabled() && f->txtQta->isReadOnly()
            && f->txtCodProdotto->isReadOnly();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase() { m_env.reset(); }
    void init()
    {
        resetGlobaliVendita();
        // On failure the text joins the shop's own errors with the messages shown and the first
        // recorded call. This has to come before the message list is cleared below, which would
        // wipe that detail.
        QVERIFY2(n.crea(), qPrintable(n.errori + u' ' + m_env->msg().texts().join(u'|')
                                     + m_env->msg().calls().value(0).error.descrizione));
        setCreaConto([] { return new frmMain; });
        setMostraOpzioni({});
        // Messages pile up in the shared environment. Clearing them last lets a test compare the
        // complete list with what its own steps produced.
        m_env->msg().clear();
    }
    void cleanup()
    {
        rilasciaAvvioClient();
        setMostraOpzioni({});
        // The blocco rows set this to 1; put back to 0 so that the option does not carry over into
        // the tests that follow.
        gLockVBEdit = 0;
    }

    // Saved, shown, saved again unchanged: no line and no stock moves; the
    // loaded 2,5 changed to 3,75 moves exactly 1,25.
    void salvaECarica()
    {
        frmMain* f = apri();
        // The line goes straight into the sale object instead of through the entry fields, so the
        // modified flag is raised by hand below. The price has four decimals to show that none is
        // lost between saving and loading.
        f->vendita().aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2.5", "1.2345"));
        f->vendita().stato().bVenditaModificata = true;
        QVERIFY(f->salvaVendita());
        const qint32 doc = f->vendita().testata().lRid;
        const qint32 sotto = f->vendita().testata().lSottoProgressivo;
        // The stock starts at 100, so selling 2.5 leaves 97.5.
        QCOMPARE(giacenza(n.p1), 97.5);

        // The arguments are document key, document number, sub-number and year. A -1 leaves out
        // the key or the number, whichever is not used for the search, and as the year it stands
        // for the current one.
        f->showVendita(doc, -1, sotto, -1);
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(f->lblRID->text(), QString::number(doc));
        QCOMPARE(f->txtSottoProg->text(), quattro(sotto));
        const auto& r = f->vendita().modelloRighe()->righe();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].dQuantita, Decimale::fromDouble(2.5));
        QCOMPARE(r[0].cPrezzoListino, Currency::fromString(QStringLiteral("1.2345")));
        QCOMPARE(r[0].stato, StatoRiga::Invariata);
        QVERIFY(!f->vendita().stato().bVenditaModificata);
        // isHidden reads the widget's own flag, so the check does not depend on whether the window
        // itself is on screen.
        QVERIFY(f->findChild<QLabel*>(QStringLiteral("pctSave"))->isHidden());

        // RID is among the columns on purpose: a save that deleted the line and inserted it again
        // would give the same amounts under a new key, and the comparison would catch it.
        const QString sql = QStringLiteral("SELECT RID, QUANTITA, PREZZO, PREZZONETTO, TOTALERIGA, TAGLIO, ORA "
                                           "FROM DettagliMovimento ORDER BY RID");
        const QStringList prima = righe(sql);
        // Raised although no line has changed, so that a save is asked for while the line is still
        // Invariata. Stock and stored rows must then stay where they are.
        f->vendita().stato().bVenditaModificata = true;
        QVERIFY(f->salvaVendita());
        QCOMPARE(righe(sql), prima);
        QCOMPARE(giacenza(n.p1), 97.5);
        QCOMPARE(strati(n.p1), 97.5);

        f->showVendita(doc, -1, sotto, -1);
        const qint32 id = f->vendita().modelloRighe()->riga(0).idRiga;
        // The line is found by its id in the window, not by its database key. After the quantity
        // changes, the amounts have to be recalculated and the state set to Modificata, so that
        // the row is consistent and is seen as changed when saved.
        f->vendita().modificaRiga(id, [](cRigaVendita& x) {
            x.dQuantita = decimaleDi(QStringLiteral("3.75"));
            ricalcolaImportiRiga(x);
            x.stato = StatoRiga::Modificata;
        });
        f->vendita().stato().bVenditaModificata = true;
        QVERIFY(f->salvaVendita());
        // 100 - 3.75 = 96.25, that is 97.5 less the difference of 1.25. Taking the full new
        // quantity off again would leave 93.75.
        QCOMPARE(giacenza(n.p1), 96.25);
        QCOMPARE(strati(n.p1), 96.25);
        QCOMPARE(valore(QStringLiteral("SELECT QUANTITA FROM DettagliMovimento")).toDouble(), 3.75);
    }

    // What the header shows: number and sub-number on four digits, date,
    // customer, the print sign of a named customer, both locked fields,
    // the first line current with its operator and time.
    void testataMostrata()
    {
        // The result pairs the document key (first) with the sub-number of the sale inside it
        // (second); both are needed to load the sale's lines.
        const auto s = n.salva(n.rossi, {n.riga(n.p1, QStringLiteral("A100"), "2", "10.00"),
                                         n.riga(n.p2, QStringLiteral("B200"), "1", "5.00")});
        QVERIFY(s.first > 0);
        frmMain* f = apri();
        f->showVendita(s.first, -1, s.second, -1);
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(f->txtProg->text(), quattro(valore(QStringLiteral("SELECT PROGRESSIVO FROM Movimenti WHERE RID = ?"),
                                                    {s.first}).toInt()));
        QCOMPARE(f->txtSottoProg->text(), QStringLiteral("0001"));
        QCOMPARE(f->txtData->text(), formattaData(QDate::currentDate()));
        QCOMPARE(f->lblDescCliente->text(), QStringLiteral("Rossi"));
        // The field's tag carries the customer's database key, apart from the text the user sees.
        QCOMPARE(tag(f->txtCodCliente), QString::number(n.rossi));
        QVERIFY(f->txtData->isReadOnly());
        QVERIFY(f->txtCodCliente->isReadOnly());
        QVERIFY(!f->chkPrezziIva->isEnabled());
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 2);
        QCOMPARE(f->flxVB->currentIndex().row(), 0);
        QCOMPARE(f->vendita().stato().idRigaEvidenziata, f->vendita().modelloRighe()->riga(0).idRiga);
        // The lines add up to 2 x 10.00 + 1 x 5.00 = 25.00 and the total is shown with 22% tax:
        // 25.00 x 1.22 = 30.50.
        QCOMPARE(f->lblTotConto->text(), QStringLiteral("30,50"));
        QCOMPARE(f->lblMainDisplay->text(), QStringLiteral("30,50"));
        // isVisibleTo asks whether the sign would show if the window did, so the answer does not
        // depend on the window being on screen.
        QVERIFY(f->pctPrint->isVisibleTo(f));
        QCOMPARE(f->pctPrint->toolTip(), QStringLiteral("Vendita non stampata"));
        QVERIFY(f->findChild<QLabel*>(QStringLiteral("lblDataStampa"))->text().isEmpty());

        // The call must change both sides: the label and tooltip in the window, and DATASTAMPA in
        // the database.
        f->updateDataStampa(true);
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lblDataStampa"))->text(), formattaData(QDate::currentDate()));
        QCOMPARE(f->pctPrint->toolTip(), QStringLiteral("Vendita gia stampata"));
        QCOMPARE(variantToDateTime(valore(QStringLiteral("SELECT DATASTAMPA FROM Movimenti WHERE RID = ?"), {s.first}))
                     .date(),
                 QDate::currentDate());
        // Shown again, the date comes from the document.
        f->showVendita(s.first, -1, s.second, -1);
        QCOMPARE(f->pctPrint->toolTip(), QStringLiteral("Vendita gia stampata"));
        f->updateDataStampa(false);
        QVERIFY(f->findChild<QLabel*>(QStringLiteral("lblDataStampa"))->text().isEmpty());
        QCOMPARE(f->pctPrint->toolTip(), QStringLiteral("Vendita non stampata"));
        // Removing the print date must store NULL, not an empty or zero date.
        QVERIFY(valore(QStringLiteral("SELECT DATASTAMPA FROM Movimenti WHERE RID = ?"), {s.first}).isNull());

        // The counter-sale customer's sale shows no print sign.
        const auto b = n.salva(n.banco, {n.riga(n.p1, QStringLiteral("A100"), "1", "10.00")});
        f->showVendita(b.first, -1, b.second, -1);
        QVERIFY(!f->pctPrint->isVisibleTo(f));
    }

    // Sub-number 0 or -1: the header alone; a number of no sale: the
    // message, an empty grid and the number selected.
    void soloTestataEMancante()
    {
        const auto s = n.salva(n.rossi, {n.riga(n.p1, QStringLiteral("A100"), "2", "10.00")});
        frmMain* f = apri();
        // Both values must behave alike, and the second pass also shows that loading a header over
        // another leaves no lines behind.
        for (qint32 sotto : {0, -1}) {
            f->showVendita(s.first, -1, sotto, -1);
            QCOMPARE(f->lblDescCliente->text(), QStringLiteral("Rossi"));
            QCOMPARE(f->txtSottoProg->text(), QStringLiteral("(Auto)"));
            QCOMPARE(f->vendita().modelloRighe()->rowCount(), 0);
        }
        QCOMPARE(m_env->msg().texts(), QStringList());
        f->showVendita(-1, 999, 1, -1);
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Movimento inesistente ")});
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 0);
        QCOMPARE(f->lblRID->text(), QStringLiteral("-1"));
        // Checked first because two empty strings would satisfy the selection check below without
        // proving anything.
        QVERIFY(!f->txtProg->text().isEmpty());
        QCOMPARE(f->txtProg->selectedText(), f->txtProg->text());
        // By number among the till's sales of the year.
        m_env->msg().clear();
        const int prog = valore(QStringLiteral("SELECT PROGRESSIVO FROM Movimenti WHERE RID = ?"), {s.first}).toInt();
        f->showVendita(-1, prog, 1, -1);
        QCOMPARE(f->lblRID->text(), QString::number(s.first));
        // The same number that was just found must not be found in the previous year, which shows
        // that the year takes part in the search.
        f->showVendita(-1, prog, 1, qint16(QDate::currentDate().year() - 1));
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Movimento inesistente ")});
    }

    void blocco_data()
    {
        QTest::addColumn<int>("lock");
        QTest::addColumn<bool>("nominativo");
        QTest::addColumn<bool>("stampata");
        QTest::addColumn<bool>("aperta");
        // With the option at 1 a counter sale is locked even when unprinted, while a named
        // customer's sale is locked once it has a print date. With 0 neither condition locks
        // anything.
        QTest::newRow("banco bloccata") << 1 << false << false << false;
        QTest::newRow("nominativa non stampata aperta") << 1 << true << false << true;
        QTest::newRow("nominativa stampata bloccata") << 1 << true << true << false;
        QTest::newRow("LockVBEdit 0: banco aperta") << 0 << false << false << true;
        QTest::newRow("LockVBEdit 0: stampata aperta") << 0 << true << true << true;
    }
    void blocco()
    {
        QFETCH(int, lock);
        QFETCH(bool, nominativo);
        QFETCH(bool, stampata);
        QFETCH(bool, aperta);
        gLockVBEdit = quint8(lock);
        const auto s = n.salva(nominativo ? n.rossi : n.banco, {n.riga(n.p1, QStringLiteral("A100"), "1", "10.00")});
        // The print date is written directly to the table before the window loads the sale, so the
        // lock has to come from the stored document.
        if (stampata)
            QVERIFY(esegui(QStringLiteral("UPDATE Movimenti SET DATASTAMPA = ? WHERE RID = ?"),
                           {QDateTime(QDate::currentDate(), QTime(0, 0)), s.first}));
        frmMain* f = apri();
        // The window starts out editable, so a lock seen after the load can be put down to the
        // loaded sale.
        QVERIFY(modificabile(f));
        f->showVendita(s.first, -1, s.second, -1);
        QVERIFY(aperta ? modificabile(f) : bloccata(f));
        // A new sale is always editable.
        f->cmdComando_Click(0);
        QVERIFY(modificabile(f));
    }

    // Sales 1/1 and 1/2 of the day's document of the counter-sale
    // customer, then a named customer's 2/1: forward, past the last into a
    // new sale, and back.
    void frecce()
    {
        const auto a = n.salva(n.banco, {n.riga(n.p1, QStringLiteral("A100"), "1", "10.00")});
        const auto b = n.salva(n.banco, {n.riga(n.p2, QStringLiteral("B200"), "1", "5.00")});
        const auto c = n.salva(n.rossi, {n.riga(n.p2, QStringLiteral("B200"), "3", "5.00")});
        // Two counter sales of the same day share one document: same key, sub-numbers 1 and 2. The
        // named customer's sale gets a document of its own, so stepping has to cross both kinds of
        // boundary.
        QCOMPARE(b.first, a.first);
        QCOMPARE(b.second, 2);
        frmMain* f = apri();
        f->showVendita(a.first, -1, 1, -1);
        // Command 2 steps forward and command 1 steps back. The first step stays inside the
        // document and changes just the sub-number; the next moves on to another document.
        f->cmdComando_Click(2);
        QCOMPARE(f->lblRID->text(), QString::number(a.first));
        QCOMPARE(f->txtSottoProg->text(), QStringLiteral("0002"));
        QCOMPARE(f->vendita().modelloRighe()->riga(0).sCodice, QStringLiteral("B200"));
        f->cmdComando_Click(2);
        QCOMPARE(f->lblRID->text(), QString::number(c.first));
        QCOMPARE(f->lblDescCliente->text(), QStringLiteral("Rossi"));
        // After the last, a new sale: on bill 1 it joins the day's document.
        f->cmdComando_Click(2);
        QCOMPARE(f->lblRID->text(), QString::number(a.first));
        QCOMPARE(f->txtSottoProg->text(), QStringLiteral("(Auto)"));
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 0);
        QVERIFY(modificabile(f));
        // Back from a new sale joining document 1: its last sale.
        f->cmdComando_Click(1);
        QCOMPARE(f->lblRID->text(), QString::number(a.first));
        QCOMPARE(f->txtSottoProg->text(), QStringLiteral("0002"));
        f->cmdComando_Click(1);
        QCOMPARE(f->txtSottoProg->text(), QStringLiteral("0001"));
        // Before the first: nothing changes, nothing is said.
        f->cmdComando_Click(1);
        QCOMPARE(f->lblRID->text(), QString::number(a.first));
        QCOMPARE(f->txtSottoProg->text(), QStringLiteral("0001"));
        QCOMPARE(m_env->msg().texts(), QStringList());
    }

    // The history windows hand their choice to one routine: the list of a
    // document's lines (PRO&G) chosen on the second line of sale 2 loads
    // sale 2 with that line current.
    void sceltaDaStorico()
    {
        const auto a = n.salva(n.banco, {n.riga(n.p1, QStringLiteral("A100"), "1", "10.00")});
        const auto b = n.salva(n.banco, {n.riga(n.p1, QStringLiteral("A100"), "2", "10.00"),
                                         n.riga(n.p2, QStringLiteral("B200"), "1", "5.00")});
        QCOMPARE(b.first, a.first);
        // EXTRAPROG holds the sub-number of the sale within the document, so this picks the B200
        // line of sale 2. Its key is what the list is searched for and what the loaded line is
        // compared with.
        const qint32 scelta = valore(QStringLiteral("SELECT RID FROM DettagliMovimento WHERE FK_MOVIMENTO = ? AND "
                                                    "EXTRAPROG = 2 AND CODPRODOTTO = 'B200'"),
                                     {a.first})
                                  .toInt();
        frmMain* f = apri();
        f->showVendita(a.first, -1, 1, -1);
        bool bVisto = false;
        // Must be set up before showMovimento, which does not return until the modal window is
        // closed. The captured locals are still alive when the callback runs, because this
        // function is waiting in that call.
        sulProssimoModale([&](QWidget* w) {
            auto* e = qobject_cast<frmElencoProdottiMovimento*>(w);
            // A failed QVERIFY here leaves just the callback, not the test. That is why
            // currentTestFailed is looked at after showMovimento returns.
            QVERIFY(e);
            bVisto = true;
            // Column 0 of the list holds the row's key as text, "DM_" followed by the line's RID:
            // a line with RID 7 is "DM_7".
            const QString chiave = QStringLiteral("DM_") + QString::number(scelta);
            for (int i = 0; i < e->modello->rowCount(); ++i)
                if (e->modello->index(i, 0).data().toString() == chiave) {
                    e->flxVB->setFocus();
                    e->flxVB->setCurrentIndex(e->modello->index(i, 2));
                    break;
                }
            QTest::keyClick(e->flxVB, Qt::Key_Return);
        }, nullptr, 300);
        f->showMovimento();
        if (QTest::currentTestFailed())
            return;
        // Without this flag, a list that never opened would show up just as a wrong sub-number
        // further down.
        QVERIFY(bVisto);
        QCOMPARE(f->txtSottoProg->text(), QStringLiteral("0002"));
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 2);
        const int riga = f->flxVB->currentIndex().row();
        // lRid is the line's key in the database and idRiga its id in the window. The first proves
        // that the right line was selected, the second that the sale's highlighted line follows
        // the grid.
        QCOMPARE(f->vendita().modelloRighe()->riga(riga).lRid, scelta);
        QCOMPARE(f->vendita().stato().idRigaEvidenziata, f->vendita().modelloRighe()->riga(riga).idRiga);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The test class is run for the database types in turn, each instance receiving its type
    // through the constructor. The QApplication above has to exist before any window is created.
    return eseguiPerTipo<FinestraCarica>(argc, argv);
}

#include "tst_frmMainCarica.moc"
