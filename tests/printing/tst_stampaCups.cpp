// The print a shop uses: a saved document sent by F12 (no preview) to the
// printer set for its document type, a real CUPS queue, through Qt's
// printing; the PDF its backend writes is checked and the job the queue
// received is read back. scripts/test starts
// the private CUPS server and its queue; where it could not, this test
// fails with the reason.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "platform/ui/cReportPrinter.h"
#include "printing/ui/bStampaDocumento.h"
#include "support/cDatiTest.h"
#include "support/cStampantiPdf.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

class tst_stampaCups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fatturaSullaCoda()
    {
        const QString errore = qEnvironmentVariable("QUARNELO_TEST_CUPS_ERROR");
        QVERIFY2(errore.isEmpty(), qPrintable(errore));
        const QString socket = qEnvironmentVariable("QUARNELO_TEST_CUPS");
        if (socket.isEmpty())
            QSKIP("QUARNELO_TEST_CUPS non impostata: avviare i test con scripts/test");
        const QString coda = qEnvironmentVariable("QUARNELO_TEST_CUPS_QUEUE");
        const QString cartellaPdf = qEnvironmentVariable("QUARNELO_TEST_CUPS_PDF");
        QVERIFY(!coda.isEmpty() && QFileInfo(cartellaPdf).isDir());

        cTestEnv env;
        env.useSqlite();
        // The system's printers as the program sees them: the queue is there.
        QVERIFY2(reportPrinters().printerNames().contains(coda),
                 qPrintable(reportPrinters().printerNames().join(u',') + QStringLiteral(" senza ") + coda));

        const QString rep = env.dir() + QStringLiteral("/AccessReports");
        QDir().mkpath(rep);
        QVERIFY(QFile::copy(QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../../reports/Documento.qrp")),
                            rep + QStringLiteral("/Documento.qrp")));
        QFile logo(rep + QStringLiteral("/Logo.bmp"));
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.close();
        gReportPath = rep + u'/';

        // The seed rate 22 makes way for the fixture's own.
        QVERIFY(esegui(QStringLiteral("DELETE FROM Iva")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (101, '22', 'Iva 22%', 22)")));
        QVERIFY(cDatiTest().tipoDocumento({.codice = QStringLiteral("FT"), .descrizione = QStringLiteral("Fattura"),
                                           .descStampa = QStringLiteral("FATTURA IMMEDIATA"),
                                           .report = QStringLiteral("Documento.rpt"), .rid = 101}));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE) VALUES "
                                      "(101, 7, 'C', 'Ferramenta dell''Isola')")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA, "
                                      "TOTIMPONIBILE, TOTIMPOSTA, TOTDOCUMENTO) "
                                      "VALUES (1, 42, 2024, '2024-03-05 00:00:00', 101, 101, 25, 5.5, 30.5)")));
        QVERIFY(esegui(QStringLiteral(
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, CodProdotto, DescProdotto, Quantita, Prezzo, PrezzoNetto, "
            "TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, Pos) VALUES "
            "(1, 1, 'VITE', 'Vite inox M4', 100, 0.2, 0.2, 20, 0.044, 4.4, 24.4, 101, 1), "
            "(2, 1, 'DADO', 'Dado autobloccante', 50, 0.1, 0.1, 5, 0.022, 1.1, 6.1, 101, 2)")));

        setStampanteDocumento(QStringLiteral("FT"), coda);
        const QStringList prima = QDir(cartellaPdf).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(printRecord(1, true), QDate::currentDate());
        QCOMPARE(env.msg().texts(), QStringList());

        // The job goes through the queue's filters and backend: wait for
        // its file.
        QString pdf;
        QElapsedTimer t;
        t.start();
        while (pdf.isEmpty() && t.elapsed() < 90000) {
            for (const QString& f : QDir(cartellaPdf).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time)) {
                if (!prima.contains(f)) {
                    pdf = cartellaPdf + u'/' + f;
                    break;
                }
            }
            if (pdf.isEmpty())
                QTest::qWait(250);
        }
        QVERIFY2(!pdf.isEmpty(), "nessun PDF scritto dalla coda");
        // The backend's file is the document redrawn by Ghostscript, one
        // page; its fonts carry no text mapping, so the text is read from
        // the job as the queue received it (kept in the spool folder).
        QString info;
        for (int i = 0; i < 40 && !info.contains(QStringLiteral("Pages:")); ++i) {
            QTest::qWait(250);
            QProcess p;
            p.start(QStringLiteral("pdfinfo"), {pdf});
            p.waitForFinished(30000);
            info = QString::fromUtf8(p.readAllStandardOutput());
        }
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +1\\b"))), qPrintable(info));
        const QString spool = qEnvironmentVariable("QUARNELO_TEST_CUPS_SPOOL");
        const QStringList lavori =
            QDir(spool).entryList({QStringLiteral("d*-001")}, QDir::Files, QDir::Time);
        QVERIFY2(!lavori.isEmpty(), qPrintable(spool));
        const QString testo = testoPdf(spool + u'/' + lavori.first());
        for (const char* e : {"FATTURA IMMEDIATA", "Ferramenta dell'Isola", "Vite inox M4", "Dado autobloccante",
                              "Totale documento", "30,50", "Pag. 1 di 1"})
            QVERIFY2(testo.contains(QString::fromUtf8(e)), qPrintable(QString::fromUtf8(e) + u'\n' + testo));
    }
};

int main(int argc, char** argv)
{
    // Qt's CUPS support asks the server named here, the private one of the
    // test run; it must be set before the first printer is looked up.
    const QByteArray socket = qgetenv("QUARNELO_TEST_CUPS");
    if (!socket.isEmpty())
        qputenv("CUPS_SERVER", socket);
    QApplication app(argc, argv);
    tst_stampaCups t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_stampaCups.moc"
