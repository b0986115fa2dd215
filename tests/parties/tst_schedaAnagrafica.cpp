// The card print: the preview of the stored row of the card shown (with
// the descriptions of its payment terms, bank and band), printed to a
// printer that writes a PDF file; an unsaved edit does not print.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "parties/ui/frmAnagrafica.h"
#include "platform/ui/cReportPrinter.h"
#include "platform/ui/cReportRenderer.h"
#include "support/cTestEnv.h"

#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

} // namespace

// Prints one card from the customer and supplier form and reads the resulting PDF back as text.
// The test stores a payment term and two cards, opens one of them, changes its name without saving
// and presses the print button. It then finds the preview window, prints from there, and checks
// which texts the PDF holds and which it must not. Printers and report folder have to be set
// before the form prints, and the former printers are put back at the end.
class tst_schedaAnagrafica : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stampaScheda()
    {
        cTestEnv env;
        env.useSqlite();
        // Owned by the global printer set from setReportPrinters on; this pointer only serves to
        // read the PDFs and must not be used once the former set is restored.
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = env.dir();
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        const QString reports = env.programFolder() + QStringLiteral("/AccessReports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                               + QStringLiteral("/../../reports/SchedaAnagrafica.qrp"));
        // The copy fails if the source is missing, and the message then shows the path that was
        // tried.
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/SchedaAnagrafica.qrp")), qPrintable(source));

        // The returned key goes into FK_PAGAMENTO below, so the report has to follow it to print
        // "RD Rimessa diretta".
        const int pag = ado().getIDByInsert(QStringLiteral("INSERT INTO Pagamenti (CODICE, DESCRIZIONE) VALUES ('RD', 'Rimessa diretta')"),
                                            QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Pagamenti"));
        // A second card, never opened: its name in the PDF would mean that the print is not
        // limited to the card shown.
        const int altra = ado().getIDByInsert(QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE) VALUES (1, 'C', 'Altro cliente')"),
                                              QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Anagrafiche"));
        QVERIFY(altra > 0);
        // The values are chosen to show the report's formatting: 42 prints as "00042", type F as
        // "Fornitore", 2500 as "2.500,00" and 7.5 as "7,5".
        const int lRid = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE, CITTA, PIVA, FK_PAGAMENTO, FIDO, SCONTO) "
                           "VALUES (42, 'F', 'Forniture Srl', 'Torino', '01234567897', ?, 2500, 7.5)"),
            {pag}, QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Anagrafiche"));
        auto* f = new frmAnagrafica;
        f->startMe(lRid);
        f->txtDenominazione->setText(QStringLiteral("Non salvato"));
        // The button is found by its object name, so renaming it in the form breaks this line.
        f->findChild<QPushButton*>(QStringLiteral("cmdCommand7"))->click();
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        frmPreview* p = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<frmPreview*>(w))
                p = x;
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Stampa Scheda Anagrafica"));
        // One page for one card: the second card in the table must not add another.
        QCOMPARE(p->pageCount(), 1);
        QTest::mouseClick(p->cmdAction[6], Qt::LeftButton);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(stampanti->pdfs.size(), 1);
        const QString text = testoPdf(stampanti->pdfs.first());
        for (const QString& s : {QStringLiteral("Scheda Anagra"), QStringLiteral("00042"), QStringLiteral("Fornitore"),
                                 QStringLiteral("Forniture Srl"), QStringLiteral("Torino"), QStringLiteral("01234567897"),
                                 QStringLiteral("RD Rimessa diretta"), QStringLiteral("2.500,00"), QStringLiteral("7,5")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" manca in:\n") + text));
        // The edited name was never saved and the other card was never opened, so neither may
        // appear.
        for (const QString& s : {QStringLiteral("Non salvato"), QStringLiteral("Altro cliente")})
            QVERIFY2(!text.contains(s), qPrintable(s));
        delete p;
        // Deleting the form directly discards the unsaved name without going through close().
        delete f;
        setReportPrinters(std::move(salvate));
    }
};

QTEST_MAIN(tst_schedaAnagrafica)
#include "tst_schedaAnagrafica.moc"
