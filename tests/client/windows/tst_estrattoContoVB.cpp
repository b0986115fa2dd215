// The till's customer statement on both database kinds: the opening from
// the bill, amounts summed as stored, "&Tutti" and "Nuovo", the grid's
// colours, the print's formulas and buffer rows, the remembered report.

#include "bRigheTest.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/windows/bEstrattoContoVB.h"
#include "client/windows/ui/frmEstrattoContoVB.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cSettings.h"
#include "printing/ui/bStampa.h"
#include "rules/bStampaEstratto.h"
#include "support/bBarraTest.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace client;

namespace {

// Opens the till's customer statement form on a small journal and reads back its grid, labels and
// print. Five entries placed around the first of the current month give the amounts that the
// expected texts are worked out from. QtTest runs the cases in the order they are declared, on one
// database per run. The order matters, because the last case adds 20,000 entries that would upset
// the earlier "Nuovo" case, which counts every line in the journal. Cases that replace the
// printers or the list of reports put them back at their end.
int righeBuffer()
{
    return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM TMP_ESTRATTO")).toInt();
}

} // namespace

// One object serves one database kind and keeps its environment and ids for the whole run.
// Q_OBJECT stands in a source file here, so the .moc include at the end of the file is required
// for the slots to be found.
class TestEstrattoContoVB : public QObject
{
    Q_OBJECT
public:
    explicit TestEstrattoContoVB(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    qint32 m_clienti = 0, m_italia = 0, m_cassa = 0, m_orto = 0, m_bianchi = 0;
    // Number of the last entry posted. It also goes into the description, so "Registrazione 4" is
    // the fourth call of entry() in initTestCase; the print case relies on that order.
    int m_prog = 0;
    // The form proposes this same day as its start date, which apertura compares with
    // txtDataInizio. The entries are placed relative to it, so the case does not depend on the
    // month it runs in.
    const QDate m_inizio = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);

    // Posts one balanced entry: a header, a line on the given account, and a mirrored line on
    // cash. With dare 0 and avere 30.5 the customer's account is credited 30.5 and cash is debited
    // 30.5.
    void entry(const QDate& d, qint32 ana, qint32 conto, const QString& dare, const QString& avere)
    {
        ++m_prog;
        const qint32 pn = ins(QStringLiteral("INSERT INTO PrimaNota (Progressivo, ANNO, Data, DataValuta, FK_Anagrafe, "
                                             "Descrizione) VALUES (?, ?, ?, ?, ?, ?)"),
                              {m_prog, d.year(), d, d, ana, QStringLiteral("Registrazione %1").arg(m_prog)});
        // Amounts as texts: 4 decimals stored exactly.
        ins(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"),
            {pn, conto, dare, avere});
        // Dare and avere change places here. A statement without any filter therefore adds up to
        // zero, as grigliaTuttiNuovo expects after "Nuovo".
        ins(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"),
            {pn, m_cassa, avere, dare});
    }
    // Joins columns 5 and 9 of each row with a colon. The opening row gives "SALDO
    // INIZIALE:100,00", an ordinary line has nothing before the colon, as in ":0,13".
    static QStringList importi(const frmEstrattoContoVB& f)
    {
        QStringList l;
        // rowCount() covers just the rows the model has read so far, one page at first, so this
        // suits short statements and not the 20,000 lines of fineEstratto.
        for (int r = 0; r < f.modello->rowCount(); ++r)
            l << f.modello->data(f.modello->index(r, 5), Qt::DisplayRole).toString() + u':'
                     + f.modello->data(f.modello->index(r, 9), Qt::DisplayRole).toString();
        return l;
    }
    // Puts the report file where the print looks for it. A failed QVERIFY2 leaves this helper
    // alone and not the case that called it, so the caller has to test currentTestFailed().
    void preparaReport()
    {
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                               + QStringLiteral("/../../reports/EstrattoConto.qrp"));
        // QFile::copy does not overwrite, so a file left by an earlier call would make the copy
        // fail.
        QFile::remove(reports + QStringLiteral("/EstrattoConto.qrp"));
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/EstrattoConto.qrp")), qPrintable(source));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        cDatiTest d;
        m_clienti = d.conto(QStringLiteral("05"), QStringLiteral("Clienti"));
        // Its code begins with that of "Clienti", 05. Bianchi's entry is posted here, so it shows
        // whether a statement of 05 also takes in the accounts below it.
        m_italia = d.conto(QStringLiteral("0501"), QStringLiteral("Clienti Italia"));
        m_cassa = d.conto(QStringLiteral("10"), QStringLiteral("Cassa"));
        cDatiTest::Parte p;
        // The apostrophe is deliberate: the name travels into the print's FILTRI formula, where a
        // quote has to be doubled.
        p.denominazione = QStringLiteral("Dell'Orto");
        p.numero = 7;
        m_orto = d.cliente(p);
        p.denominazione = QStringLiteral("Bianchi");
        p.numero = 8;
        m_bianchi = d.cliente(p);
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        entry(m_inizio.addDays(-3), m_orto, m_clienti, QStringLiteral("100"), QStringLiteral("0"));  // brought forward
        entry(m_inizio, m_orto, m_clienti, QStringLiteral("0.125"), QStringLiteral("0"));
        // Two equal amounts of 0.125 tell the two ways of summing apart: each is shown as 0,13,
        // yet together they make 0,25.
        entry(m_inizio, m_orto, m_clienti, QStringLiteral("0.125"), QStringLiteral("0"));
        entry(m_inizio.addDays(9), m_bianchi, m_italia, QStringLiteral("0"), QStringLiteral("30.5"));
        entry(m_inizio.addMonths(1), m_orto, m_clienti, QStringLiteral("9"), QStringLiteral("0")); // after the period
        gContoClienti = m_clienti;
    }
    void cleanupTestCase() { m_env.reset(); }
    // Runs before each case and each data row, so the checks that no message appeared see just
    // what that row caused.
    void init() { m_env->msg().clear(); }

    void apertura_data()
    {
        QTest::addColumn<int>("conto");
        QTest::addColumn<int>("cliente");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QString>("periodo");
        // The final balance is the opening plus the period: 100 + 0,25 = 100,25 for one customer.
        // With Bianchi's credit the period is 0,25 - 30,50 = -30,25 and the final balance 69,75.
        QTest::addColumn<QString>("finale");
        // 0,125 + 0,125 summed as stored: 0,25, not 0,13 + 0,13.
        QTest::newRow("the bill's customer") << 1 << 1
                                             << QStringList{"SALDO INIZIALE:100,00", ":0,13", ":0,13"} << "0,25"
                                             << "100,25";
        QTest::newRow("a bill without customer: every customer under the account")
            << 1 << 0 << QStringList{"SALDO INIZIALE:100,00", ":0,13", ":0,13", ":-30,50"} << "-30,25" << "69,75";
        QTest::newRow("neither key: empty until computed") << 0 << 0 << QStringList() << "" << "";
    }
    void apertura()
    {
        QFETCH(int, conto);
        QFETCH(int, cliente);
        QFETCH(QStringList, righe);
        QFETCH(QString, periodo);
        QFETCH(QString, finale);
        frmEstrattoContoVB f;
        // -1 stands for a missing key. The third row passes it twice, and the form then stays
        // empty though it already shows its start date.
        f.prepara(nullptr, conto ? m_clienti : -1, cliente ? m_orto : -1);
        QCOMPARE(f.windowTitle(), QStringLiteral("Estratto Conto"));
        QCOMPARE(importi(f), righe);
        QCOMPARE(f.lblSaldoPeriodo->text(), periodo);
        QCOMPARE(f.lblSaldoFinale->text(), finale);
        // The two fields show the codes a user knows, account 05 and customer number 7, not the
        // ids handed to prepara.
        QCOMPARE(f.txtConto->text(), conto ? QStringLiteral("05") : QString());
        QCOMPARE(f.txtContropartita->text(), cliente ? QStringLiteral("7") : QString());
        QVERIFY(f.txtConto->isReadOnly() && f.txtContropartita->isReadOnly());
        QCOMPARE(f.txtDataInizio->text(), m_inizio.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(m_env->msg().texts(), QStringList());
    }

    // The grid: hidden columns, shading from the second column on, credit
    // lines red, the opening row never coloured; "&Tutti" recomputes at
    // once; after "Nuovo" it lists every journal line.
    void grigliaTuttiNuovo()
    {
        frmEstrattoContoVB f;
        // No customer, so the grid has four rows: 0 the opening, 1 and 2 Dell'Orto's debits, 3
        // Bianchi's credit. The row numbers below depend on this.
        f.prepara(nullptr, m_clienti, -1);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.flxConto->isColumnHidden(1) && f.flxConto->isColumnHidden(13));
        QVERIFY(f.flxConto->font().bold() && f.txtConto->font().bold());
        auto* m = f.modello;
        QVERIFY(!m->data(m->index(0, 3), Qt::BackgroundRole).isValid());
        // Odd rows are grey and even ones white, while row 0 and column 0 return no colour at all
        // and keep the view's own.
        QCOMPARE(m->data(m->index(1, 3), Qt::BackgroundRole).value<QColor>(), QColor(224, 224, 224));
        QCOMPARE(m->data(m->index(2, 3), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));
        QVERIFY(!m->data(m->index(1, 0), Qt::BackgroundRole).isValid());
        QCOMPARE(m->data(m->index(3, 9), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        QVERIFY(!m->data(m->index(1, 9), Qt::ForegroundRole).isValid());

        QTest::mouseClick(f.chkNoDate, Qt::LeftButton);
        QVERIFY(!f.txtDataInizio->isEnabled());
        // Without dates there is nothing to bring forward: the 100 becomes an ordinary line
        // without "SALDO INIZIALE", and the 9 dated next month comes in. The period's balance and
        // the final one are then the same figure.
        QCOMPARE(importi(f), (QStringList{":100,00", ":0,13", ":0,13", ":-30,50", ":9,00"}));
        QCOMPARE(f.lblSaldoFinale->text(), f.lblSaldoPeriodo->text());

        f.cmdAction[1]->click(); // "Nuovo"
        QCOMPARE(f.modello->rowCount(), 0);
        // The field's Tag holds the account's id, and -1 means none. "Nuovo" clears the keys and
        // the rows but leaves "&Tutti" ticked, so the F5 that follows runs with no filter of any
        // kind.
        QCOMPARE(f.txtConto->property("Tag").toString(), QStringLiteral("-1"));
        QCOMPARE(f.lblSaldoFinale->text(), QString());
        QVERIFY(f.chkNoDate->isChecked());
        QTest::keyClick(f.flxConto, Qt::Key_F5);
        QCOMPARE(f.modello->rowCount(), 10); // both lines of every entry
        QCOMPARE(f.lblSaldoFinale->text(), QStringLiteral("0,00"));
        QCOMPARE(m_env->msg().texts(), QStringList());

        // This form is made with new because Escape makes it delete itself, which must not happen
        // to the one on the stack above.
        QPointer<frmEstrattoContoVB> p(new frmEstrattoContoVB);
        p->show();
        QTest::keyClick(p->flxConto, Qt::Key_Escape);
        // A deferred delete waits for the event loop, which is not running here. Sending the event
        // by hand destroys the form now, and the QPointer turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p);
    }

    void filtri_data()
    {
        QTest::addColumn<bool>("tutti");
        QTest::addColumn<QString>("conto");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("atteso");
        // With every date asked for, both dates passed in are ignored and TUTTI is written in
        // their place. The formula closes with an empty literal after the last line break,
        // whichever lines come before it.
        QTest::newRow("every date, a name with an apostrophe")
            << true << "Clienti" << "Dell'Orto"
            << "FILTRI = 'Data inizio: TUTTI  -  Data Fine: TUTTI' + CHR(13) + 'Conto: Clienti' + CHR(13) + "
               "'Contropartita: Dell''Orto' + CHR(13) + ''";
        // An empty name drops its whole line, label and line break included, instead of printing
        // an empty "Contropartita:".
        QTest::newRow("a period, no counterpart")
            << false << "Clienti" << ""
            << "FILTRI = 'Data inizio: 01/03/2026  -  Data Fine: 31/03/2026' + CHR(13) + 'Conto: Clienti' + CHR(13) + ''";
        QTest::newRow("nothing but the period") << false << "" << ""
                                                << "FILTRI = 'Data inizio: 01/03/2026  -  Data Fine: 31/03/2026' + CHR(13) + ''";
    }
    void filtri()
    {
        QFETCH(bool, tutti);
        QFETCH(QString, conto);
        QFETCH(QString, cliente);
        QFETCH(QString, atteso);
        QCOMPARE(formulaFiltriVB(tutti, QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"), conto, cliente),
                 atteso);
    }

    // The print: this print's rows only, the formulas, the rows gone after
    // it, the report remembered; another print's rows on the same computer
    // (the back office's preview still open) are neither printed nor
    // deleted.
    void stampa()
    {
        // The plain pointer is kept to look at the PDFs while setReportPrinters owns the object.
        // It must not be used once the former printers are put back at the end.
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = m_env->dir();
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        preparaReport();
        if (QTest::currentTestFailed())
            return;
        // The buffer starts empty, so the count of 1 after the print can be nothing but the row
        // written next.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM TMP_ESTRATTO")));

        RigaEstratto altra;
        altra.sCausale = QStringLiteral("RIGA DEL BACK OFFICE");
        altra.importo = Currency::fromVariant(QStringLiteral("777"));
        // Keeps the handle of this foreign print; the same handle deletes its row at the end of
        // the case.
        const auto backOffice = scriviBufferEstratto(QVector<RigaEstratto>{altra}, QStringLiteral("tst"));
        QVERIFY(backOffice);

        frmEstrattoContoVB f;
        f.prepara(nullptr, m_clienti, m_orto);
        QCOMPARE(f.cmbReport->currentText(), QStringLiteral("EstrattoConto.rpt"));
        QVERIFY(f.cmdAction[2]->isEnabled());
        f.cmdAction[2]->click();
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(stampanti->pdfs.size(), 1);
        const QString testo = testoPdf(stampanti->pdfs.first());
        for (const char* atteso : {"Contropartita: Dell'Orto", "Conto: Clienti", "SALDO INIZIALE", "Registrazione 2",
                                   "Registrazione 3"})
            QVERIFY2(testo.contains(QString::fromUtf8(atteso)), qPrintable(QString::fromUtf8(atteso) + u'\n' + testo));
        QVERIFY(!testo.contains(QStringLiteral("RIGA DEL BACK OFFICE")));
        // Registrazione 4 is Bianchi's. Registrazione 1 comes before the period and reaches the
        // paper as part of "SALDO INIZIALE", not as a line of its own.
        QVERIFY(!testo.contains(QStringLiteral("Registrazione 4")));
        QVERIFY(!f.lblMsg->isVisible());
        // Only the back office's row is left.
        QCOMPARE(righeBuffer(), 1);
        QCOMPARE(cSettings::GetSetting(kAppClient, QStringLiteral("Reports"), QStringLiteral("EstrattoConto")),
                 QStringLiteral("EstrattoConto.rpt"));
        QVERIFY(cancellaBufferEstratto(*backOffice, QStringLiteral("tst")));
        setReportPrinters(std::move(salvate));
    }

    // The report chosen last comes back; with no report of the function
    // the print button is disabled.
    void reportRicordato()
    {
        // The database already lists EstrattoConto.rpt for function 3, so this makes two. The form
        // fills its list when it is built, which is why each step below makes a new one.
        QVERIFY(ado().executeSQL(
            QStringLiteral("INSERT INTO FunzionalitaReport (Funzionalita, Report) VALUES (3, 'EstrattoSintetico.rpt')")));
        cSettings::SaveSetting(kAppClient, QStringLiteral("Reports"), QStringLiteral("EstrattoConto"),
                               QStringLiteral("EstrattoSintetico.rpt"));
        {
            frmEstrattoContoVB f;
            QCOMPARE(f.cmbReport->count(), 2);
            QCOMPARE(f.cmbReport->currentText(), QStringLiteral("EstrattoSintetico.rpt"));
        }
        // A remembered name that is no longer in the list is passed over, and the form falls back
        // to EstrattoConto.rpt.
        cSettings::SaveSetting(kAppClient, QStringLiteral("Reports"), QStringLiteral("EstrattoConto"),
                               QStringLiteral("Sparito.rpt"));
        {
            frmEstrattoContoVB f;
            QCOMPARE(f.cmbReport->currentText(), QStringLiteral("EstrattoConto.rpt"));
        }
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM FunzionalitaReport WHERE Funzionalita = 3")));
        {
            frmEstrattoContoVB f;
            f.prepara(nullptr, m_clienti, m_orto);
            QCOMPARE(f.cmbReport->count(), 0);
            QVERIFY(!f.cmdAction[2]->isEnabled());
        }
        // Restores the row that the delete above took away with the added one, so the list is
        // again as the case found it.
        QVERIFY(ado().executeSQL(
            QStringLiteral("INSERT INTO FunzionalitaReport (Funzionalita, Report) VALUES (3, 'EstrattoConto.rpt')")));
    }

    // A customer at the counter every day for years: 20,000 lines with
    // "&Tutti". Ctrl+End from the first line, and the scroll bar's handle
    // dragged to the bottom, reach the last one, although the grid reads a
    // page at a time and does not know the statement's length.
    void fineEstratto()
    {
        cDatiTest dati;
        cDatiTest::Parte p;
        p.denominazione = QStringLiteral("Rossi");
        p.numero = 30;
        const qint32 rossi = dati.cliente(p);
        // Numbers run from 10001 to 30000, since 10001 + 20000 - 1 = 30000. The 1826 days begin
        // 1825 days before the first of the month, so the last entry falls on that day.
        const int n = 20000;
        // The last of them on the first day of the month; numbered after
        // the entries of the other cases.
        QVERIFY(dati.registrazioni(n, m_clienti, m_inizio.addDays(-1825), 1826, rossi, 10001));
        QVERIFY2(dati.ok(), qPrintable(dati.errori()));
        frmEstrattoContoVB f;
        f.prepara(nullptr, m_clienti, rossi);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::mouseClick(f.chkNoDate, Qt::LeftButton);
        QTableView* g = f.flxConto;
        QScrollBar* sb = g->verticalScrollBar();
        // A failed QCOMPARE returns from this lambda only; the case tests currentTestFailed()
        // after the first call before it goes on.
        const auto ultimaInVista = [&] {
            QCOMPARE(f.modello->rowCount(), n);
            QStringList testi;
            for (int c : {0, 3, 9, 10})
                testi << f.modello->data(f.modello->index(n - 1, c), Qt::DisplayRole).toString();
            QCOMPARE(testi, (QStringList{QStringLiteral("30000"), m_inizio.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("1,00"),
                                         QStringLiteral("Movimento 30000")}));
            // Having the last row loaded is not enough: its rectangle must lie wholly inside the
            // viewport, so the user really sees it.
            const QRect r = g->visualRect(f.modello->index(n - 1, 2));
            QVERIFY(r.top() >= 0 && r.bottom() < g->viewport()->height());
            QCOMPARE(f.lblSaldoPeriodo->text(), QStringLiteral("20.000,00"));
        };
        // Just the first page has been read at this point. Without this check the jump to the end
        // would prove nothing about loading the rest.
        QCOMPARE(f.modello->rowCount(), cModelloEstrattoVB::kPagina);
        QCOMPARE(g->currentIndex().row(), 0);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(g->currentIndex().row(), n - 1);
        ultimaInVista();
        if (QTest::currentTestFailed())
            return;

        // F5 computes the statement again and drops back to one page at the top, so the drag
        // starts from the same state as Ctrl+End did.
        QTest::keyClick(g, Qt::Key_F5);
        QCOMPARE(f.modello->rowCount(), cModelloEstrattoVB::kPagina);
        QCOMPARE(sb->value(), 0);
        trascinaInFondo(sb);
        // The maximum grows as pages are read during the drag, so the handle has to be at the
        // bottom of the full range, not of the first page's.
        QCOMPARE(sb->value(), sb->maximum());
        ultimaInVista();
        QCOMPARE(m_env->msg().texts(), QStringList());
    }
};

// The forms are widgets and need the QApplication before any of them is built. eseguiPerTipo makes
// the test object for a database kind, and its result is the exit code.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<TestEstrattoContoVB>(argc, argv);
}

#include "tst_estrattoContoVB.moc"
