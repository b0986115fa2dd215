// The till's daily takings on both database kinds: one day's cash lines of
// a causal, each counted once, the sale mark, the three totals, the keys,
// and the print with its selection and formulas.

#include "bRigheTest.h"
#include "client/windows/bSaldoCassa.h"
#include "client/windows/ui/frmSaldoCassa.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace client;

namespace {

// No printer at all.
class cNessunaStampante : public cStampantiPdf
{
public:
    // An empty list and an empty default name leave a print with nothing to choose from;
    // senzaStampante installs this class to get the message for that case.
    QStringList printerNames() override { return {}; }
    QString defaultPrinterName() override { return {}; }
};

} // namespace

// The rows are written once in initTestCase and shared by the tests, which read them and leave
// them as they were. Expected numbers and sums throughout depend on the order and amounts of the
// entries made there.
class TestSaldoCassa : public QObject
{
    Q_OBJECT
public:
    explicit TestSaldoCassa(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    // Keys of the rows made in initTestCase, zero until then. Accounts and causals pair up as
    // wanted and unwanted: m_cassa and m_incasso are searched for, while m_banca and m_altra
    // appear only in entries that must stay out.
    qint32 m_cassa = 0, m_clienti = 0, m_banca = 0, m_incasso = 0, m_altra = 0;
    qint32 m_rossi = 0, m_orto = 0, m_tipo = 0;
    // Both counters are raised before use, so the first entry gets 1 and shows as "000001".
    // Inserting an entry between others shifts the numbers that giorno and stampa expect.
    int m_prog = 0, m_doc = 0;
    // Fixed rather than today, because the expected texts, the print selection and the year
    // written by vendita all spell out this date.
    const QDate m_giorno{2026, 3, 5};

    // An entry of the causal by the counterpart (0: none) at the time, with
    // its lines (account, debit, credit).
    qint32 entry(qint32 causale, qint32 parte, const QDateTime& quando, QList<std::tuple<qint32, double, double>> righe)
    {
        // The key of the new entry is returned so that the lines below can refer to it and the
        // caller can pass it to vendita.
        const qint32 pn = ins(QStringLiteral("INSERT INTO PrimaNota (Progressivo, ANNO, Data, DataValuta, FK_Causale, "
                                             "FK_Anagrafe) VALUES (?, ?, ?, ?, ?, ?)"),
                              {++m_prog, quando.date().year(), quando, quando, causale,
                               parte > 0 ? QVariant(parte) : QVariant(QMetaType(QMetaType::Int))});
        for (const auto& [conto, dare, avere] : righe)
            ins(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"),
                {pn, conto, dare, avere});
        return pn;
    }
    // A sale document naming the entry as its payment entry.
    void vendita(qint32 pn)
    {
        // Calling this twice with the same key gives two documents that name one entry, the case
        // in which a plain join would list a cash line twice.
        ins(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_PNPAGAMENTO) "
                           "VALUES (?, 2026, ?, ?, ?)"),
            {++m_doc, m_giorno, m_tipo, pn});
    }
    QDateTime alle(int giorni, int ore = 0, int minuti = 0) const
    {
        // Days count from m_giorno: alle(1) is 6 March at midnight, alle(-1, 23, 59) the last
        // minute of 4 March.
        return QDateTime(m_giorno.addDays(giorni), QTime(ore, minuti));
    }
    static QStringList testi(const frmSaldoCassa& f)
    {
        // Each row becomes its four columns joined by " | ". A row without the sale mark therefore
        // ends in " | " with a trailing space, which the expected texts must keep.
        QStringList l;
        for (int r = 0; r < f.modello->rowCount(); ++r) {
            QStringList c;
            for (int k = 0; k < 4; ++k)
                c << f.modello->testo(r, k);
            l << c.join(QStringLiteral(" | "));
        }
        return l;
    }
    void preparaReport()
    {
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        const QString source =
            QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../../reports/SaldoCassa.qrp"));
        // QFile::copy does not overwrite an existing file, and both print tests call this method,
        // so the copy left by an earlier call has to go first.
        QFile::remove(reports + QStringLiteral("/SaldoCassa.qrp"));
        // A failed check returns only from this method, not from the test that called it; callers
        // look at currentTestFailed before going on.
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/SaldoCassa.qrp")), qPrintable(source));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        cDatiTest d;
        m_clienti = d.conto(QStringLiteral("05"), QStringLiteral("Clienti"));
        m_cassa = d.conto(QStringLiteral("10"), QStringLiteral("Cassa"));
        m_banca = d.conto(QStringLiteral("11"), QStringLiteral("Banca"));
        cDatiTest::Causale c;
        c.codice = QStringLiteral("INC");
        c.descrizione = QStringLiteral("Incasso banco");
        m_incasso = d.causale(c);
        // Starts from a blank causal so that the second one does not carry over the description of
        // the first.
        c = cDatiTest::Causale();
        c.codice = QStringLiteral("ALT");
        m_altra = d.causale(c);
        cDatiTest::Parte p;
        p.denominazione = QStringLiteral("Rossi");
        p.numero = 7;
        m_rossi = d.cliente(p);
        p.denominazione = QStringLiteral("Dell'Orto");
        p.numero = 8;
        m_orto = d.cliente(p);
        cDatiTest::TipoDocumento t;
        m_tipo = d.tipoDocumento(t);
        QVERIFY2(d.ok(), qPrintable(d.errori()));

        // The day: a sale's collection, an entry with two cash lines, a
        // payment out of the till, an entry without counterpart, an entry
        // two documents name, one at a time of day; around it, another
        // causal, another account, the days before and after.
        vendita(entry(m_incasso, m_rossi, alle(0, 9), {{m_cassa, 50, 0}, {m_clienti, 0, 50}}));
        // Two cash lines in one entry must give two rows, 10,00 and 5,25, both numbered 000002.
        // The customer line of 15.25 balances the entry and is not listed.
        entry(m_incasso, m_orto, alle(0, 10), {{m_cassa, 10, 0}, {m_cassa, 5.25, 0}, {m_clienti, 0, 15.25}});
        // Money leaving the till is a credit on the cash account and counts as negative: 0 - 7.5
        // shows as -7,50 and lowers the total.
        entry(m_incasso, m_rossi, alle(0, 11), {{m_cassa, 0, 7.5}, {m_clienti, 7.5, 0}});
        // This entry takes number 4 but has no counterpart, so 000004 is absent from the expected
        // rows and its 100 from the sums.
        entry(m_incasso, 0, alle(0, 12), {{m_cassa, 100, 0}, {m_clienti, 0, 100}});
        const qint32 due = entry(m_incasso, m_orto, alle(0, 13), {{m_cassa, 20, 0}, {m_clienti, 0, 20}});
        // Named by two documents, the entry must still count once: counted twice, the day's total
        // would be 100,75 instead of 80,75.
        vendita(due);
        vendita(due);
        entry(m_incasso, m_rossi, alle(0, 15, 30), {{m_cassa, 3, 0}, {m_clienti, 0, 3}});
        // The amounts from here on are distinctive, so one that slips into a list or a print can
        // be recognised by its digits alone.
        entry(m_altra, m_rossi, alle(0, 9), {{m_cassa, 999, 0}, {m_clienti, 0, 999}});
        entry(m_incasso, m_rossi, alle(0, 9), {{m_banca, 444, 0}, {m_clienti, 0, 444}});
        entry(m_incasso, m_rossi, alle(1), {{m_cassa, 888, 0}, {m_clienti, 0, 888}});
        entry(m_incasso, m_rossi, alle(-1, 23, 59), {{m_cassa, 777, 0}, {m_clienti, 0, 777}});
        // The form's prepara receives only the causal; the cash account is set in this global
        // beforehand, while the free functions are given m_cassa as an argument.
        gContoCassa = m_cassa;
        // Nine entries of two lines and one of three make 21.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaDettagli")).toInt(), 21);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE FK_PNPAGAMENTO IS NOT NULL")).toInt(), 3);
    }
    void cleanupTestCase() { m_env.reset(); }
    // Runs before each test function and each data row, so the checks on messages see only what
    // the current run produced.
    void init() { m_env->msg().clear(); }

    void giorno_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QString>("totale");
        QTest::addColumn<QString>("conVendite");
        QTest::addColumn<QString>("senzaVendite");
        // Marked rows give 50 + 20 = 70,00; the others 10 + 5.25 - 7.5 + 3 = 10,75; together
        // 80,75.
        QTest::newRow("the day") << "05/03/2026"
                                 << QStringList{"000001 | 0007 - Rossi | 50,00 | x",
                                                "000002 | 0008 - Dell'Orto | 10,00 | ",
                                                "000002 | 0008 - Dell'Orto | 5,25 | ",
                                                "000003 | 0007 - Rossi | -7,50 | ",
                                                "000005 | 0008 - Dell'Orto | 20,00 | x",
                                                "000006 | 0007 - Rossi | 3,00 | "}
                                 << "80,75" << "70,00" << "10,75";
        // The entry stands at exactly 00:00 on 6 March: it belongs to that day and must not show
        // up on 5 March, so the start of a day is included and its end excluded.
        QTest::newRow("the next day from midnight") << "06/03/2026" << QStringList{"000009 | 0007 - Rossi | 888,00 | "}
                                                    << "888,00" << "0,00" << "888,00";
        QTest::newRow("the day before up to its last minute")
            << "04/03/2026" << QStringList{"000010 | 0007 - Rossi | 777,00 | "} << "777,00" << "0,00" << "777,00";
        QTest::newRow("a day without collections") << "07/03/2026" << QStringList() << "0,00" << "0,00" << "0,00";
        // A day that does not exist behaves like a day without takings: no rows, zero sums and, as
        // giorno checks, no message.
        QTest::newRow("not a date") << "31/02/2026" << QStringList() << "0,00" << "0,00" << "0,00";
        QTest::newRow("empty date") << "" << QStringList() << "0,00" << "0,00" << "0,00";
    }
    // One row per cash line of the causal's entries with a counterpart on
    // the day; the totals add up exactly.
    void giorno()
    {
        QFETCH(QString, data);
        QFETCH(QStringList, righe);
        QFETCH(QString, totale);
        QFETCH(QString, conVendite);
        QFETCH(QString, senzaVendite);
        frmSaldoCassa f;
        // Preparing the form fills in today's date, so the date under test has to be set
        // afterwards.
        f.prepara(m_incasso);
        QCOMPARE(f.txtData->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.txtData->setText(data);
        // Changing the date alone changes nothing; F5 searches.
        QTest::keyClick(f.txtData, Qt::Key_F5);
        // Comparing whole lists checks the order of the rows as well as their contents.
        QCOMPARE(testi(f), righe);
        QCOMPARE(f.lblTotale->text(), totale);
        QCOMPARE(f.lblConVendite->text(), conVendite);
        QCOMPARE(f.lblSenzaVendite->text(), senzaVendite);
        QCOMPARE(f.lblCodCausale->text(), QStringLiteral("INC"));
        QCOMPARE(f.lblDescCausale->text(), QStringLiteral("Incasso banco"));
        QVERIFY(f.lswSaldo->isVisibleTo(&f));
        QCOMPARE(m_env->msg().texts(), QStringList());

        // The same day is read again without the form. For the invalid and empty texts fromString
        // yields a null date, and the call must still return a result.
        const auto r = righeSaldoCassa(m_incasso, QDate::fromString(data, QStringLiteral("dd/MM/yyyy")), m_cassa,
                                       QStringLiteral("tst"));
        QVERIFY(r);
        const TotaliSaldoCassa t = totaliSaldoCassa(*r);
        QCOMPARE(t.conVendite + t.senzaVendite(), t.totale);
    }

    // The list's columns and keys; Esc closes through "C&HIUDI".
    void finestra()
    {
        // Created on the heap because closing is expected to delete the form; the QPointer becomes
        // null when that happens.
        auto* f = new frmSaldoCassa;
        QPointer<frmSaldoCassa> p(f);
        f->prepara(m_incasso);
        QCOMPARE(f->windowTitle(), QStringLiteral("Incasso giornaliero"));
        QStringList caption;
        for (int c = 0; c < f->modello->columnCount(); ++c)
            caption << f->modello->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(caption, (QStringList{"Prog.", "Contropartita", "Importo", "M"}));
        // Masked because the role may carry other alignment flags, such as a vertical one, beside
        // the right alignment.
        QCOMPARE(f->modello->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                 int(Qt::AlignRight));
        QCOMPARE(f->cmdComando->text(), QStringLiteral("C&HIUDI"));
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTest::keyClick(f->txtData, Qt::Key_Escape);
        // Closing only posts the deletion. No event loop runs here to carry it out, so the pending
        // deletions are delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p);
    }

    // The print: the day's lines once each, the two formulas as the labels
    // show them; printing after changing the date selects the new day while
    // the formulas keep the last search's sums.
    void stampa()
    {
        // Ownership passes to setReportPrinters, while the raw pointer stays usable for reading
        // the PDFs until the previous printers are put back at the end.
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = m_env->dir();
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        preparaReport();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(selezioneSaldoCassa(m_incasso, m_giorno, m_cassa),
                 QStringLiteral("{PrimaNota.FK_CAUSALE} = %1 AND {PrimaNota.DATA} >= Date (2026, 3, 5) AND "
                                "{PrimaNota.DATA} < Date (2026, 3, 6) AND {PrimaNotaDettagli.FK_CONTO} = %2 ")
                     .arg(m_incasso)
                     .arg(m_cassa));
        // A null date puts the word Null in both bounds instead of a Date call.
        QCOMPARE(selezioneSaldoCassa(m_incasso, QDate(), m_cassa),
                 QStringLiteral("{PrimaNota.FK_CAUSALE} = %1 AND {PrimaNota.DATA} >= Null AND "
                                "{PrimaNota.DATA} < Null AND {PrimaNotaDettagli.FK_CONTO} = %2 ")
                     .arg(m_incasso)
                     .arg(m_cassa));
        QCOMPARE(formuleSaldoCassa(QStringLiteral("70,00"), QStringLiteral("10,75")),
                 QStringLiteral("CON_VENDITE = '70,00'\u00A4SENZA_VENDITE = '10,75'"));

        frmSaldoCassa f;
        f.prepara(m_incasso);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.txtData->setText(QStringLiteral("05/03/2026"));
        // The first action button searches and the second prints; F12 does the same as the second.
        // The search must come first, since the formulas take their sums from the labels.
        f.cmdAction[0]->click();
        QTest::keyClick(f.txtData, Qt::Key_F12);
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(stampanti->pdfs.size(), 1);
        const QString testo = testoPdf(stampanti->pdfs.first());
        for (const char* atteso : {"Incasso giornaliero", "000001", "0007 - Rossi", "0008 - Dell'Orto", "-7,50",
                                   "5,25", "Con Vendite", "70,00", "Senza Vendite", "10,75", "80,75"})
            QVERIFY2(testo.contains(QString::fromUtf8(atteso)), qPrintable(QString::fromUtf8(atteso) + QStringLiteral(" in ") + testo));
        // The amounts of the entries left out: other causal, next day, previous day, other account
        // and missing counterpart.
        for (const char* assente : {"999", "888", "777", "444", "100,00"})
            QVERIFY2(!testo.contains(QLatin1String(assente)), assente);
        // The entry named by two documents is printed on a single line.
        QCOMPARE(testo.count(QStringLiteral("20,00")), 1);

        // The new day's line, the old sums.
        f.txtData->setText(QStringLiteral("06/03/2026"));
        // No search between the new date and this click: the lines come from 6 March (888,00),
        // while 70,00 is still the label of 5 March.
        f.cmdAction[1]->click();
        QCOMPARE(stampanti->pdfs.size(), 2);
        const QString dopo = testoPdf(stampanti->pdfs.at(1));
        QVERIFY2(dopo.contains(QStringLiteral("888,00")) && dopo.contains(QStringLiteral("70,00"))
                     && !dopo.contains(QStringLiteral("50,00")),
                 qPrintable(dopo));
        // From here on stampanti must not be used, as its owner has been replaced.
        setReportPrinters(std::move(salvate));
    }

    void senzaStampante()
    {
        auto salvate = setReportPrinters(std::make_unique<cNessunaStampante>());
        // The report is put in place so that the missing printer is the only thing that can stop
        // the print.
        preparaReport();
        if (QTest::currentTestFailed())
            return;
        frmSaldoCassa f;
        f.prepara(m_incasso);
        f.cmdAction[1]->click();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Periferica di stampa non selezionata!")});
        setReportPrinters(std::move(salvate));
    }

    // A search whose lines cannot be read: the fault reported, no rows,
    // "0,00" as the total, the other two sums of the last search kept.
    void ricercaFallita()
    {
        frmSaldoCassa f;
        f.prepara(m_incasso);
        f.txtData->setText(QStringLiteral("05/03/2026"));
        // This successful search fills the labels whose values must survive the failed one below.
        f.cmdAction[0]->click();
        QCOMPARE(f.lblConVendite->text(), QStringLiteral("70,00"));
        // With the documents table out of reach, the sale mark cannot be determined and reading
        // the lines fails.
        QVERIFY(ado().executeSQL(QStringLiteral("ALTER TABLE Movimenti RENAME TO Movimenti_via")));
        f.cmdAction[0]->click();
        // The name is restored before the results are checked, because a failed check would leave
        // the function and the table would stay renamed.
        QVERIFY(ado().executeSQL(QStringLiteral("ALTER TABLE Movimenti_via RENAME TO Movimenti")));
        QVERIFY(m_env->msg().count(cScriptedCall::ErrorWindow) >= 1);
        QCOMPARE(f.modello->rowCount(), 0);
        QCOMPARE(f.lblTotale->text(), QStringLiteral("0,00"));
        QCOMPARE(f.lblConVendite->text(), QStringLiteral("70,00"));
        QCOMPARE(f.lblSenzaVendite->text(), QStringLiteral("10,75"));
        QVERIFY(f.lswSaldo->isVisibleTo(&f));
    }
};

int main(int argc, char** argv)
{
    // The application object has to exist before a test creates its first widget.
    QApplication app(argc, argv);
    return eseguiPerTipo<TestSaldoCassa>(argc, argv);
}

#include "tst_saldoCassa.moc"
