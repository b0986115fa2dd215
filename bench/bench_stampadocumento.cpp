// Printing a document of 500 lines to PDF, the way printRecord does it:
// the print database built from the company database (header, lines,
// due dates, logo), the document report read from it and laid out, and
// the PDF written. Prints the time of each step, the best of five runs,
// and the pages.
//
//   build/bench/bench_stampadocumento [lines]

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "platform/ui/cReportRenderer.h"
#include "printing/ui/bStampaDocumento.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace {

// Reads the time without resetting the timer, so the caller restarts it before each step.
double ms(QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs one statement and, on failure, prints its text, so a broken load shows which INSERT stopped
// it.
bool esegui(const QString& sql, const QVariantList& p = {})
{
    const bool ok = ado().executeSQL(sql, p, QStringLiteral("bench"));
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(sql));
    return ok;
}

// Loads one document, RID 901, with all that its report refers to. The && chain stops at the first
// failure, and the commit is then never reached.
bool prepara(int righe)
{
    cTransazione t(ado(), QStringLiteral("bench"));
    // Clears the rates already present, so the two inserted next are the only ones, and the lines
    // below refer to just these.
    bool ok = esegui(QStringLiteral("DELETE FROM Iva"))
        && esegui(QStringLiteral("INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (901, '22', 'Iva 22%', 22), "
                                 "(902, '10', 'Iva 10%', 10)"))
        && esegui(QStringLiteral("INSERT INTO UnitaMisura (RID, CODICE, DESCRIZIONE) VALUES (901, 'PZ', 'Pezzi')"))
        && esegui(QStringLiteral("INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (901, 'RB30', 'Ri.Ba. 30 gg')"))
        && esegui(QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, INDIRIZZO, CITTA, PIVA) VALUES "
                                 "(901, 7, 'C', 'Bar dell''Angolo', 'Via Roma 1', 'Udine', '01234567890')"))
        && esegui(QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, DESCSTAMPA, REPORT) VALUES "
                                 "(901, 'FT', 'Fattura', 'FATTURA', 'Documento.rpt')"))
        && esegui(QStringLiteral("INSERT INTO PrimaNota (RID, Progressivo, Data) VALUES (901, 1, '2024-03-05 00:00:00')"))
        && esegui(QStringLiteral("INSERT INTO Scadenze (RID, FK_PrimaNota, DATA, IMPORTO) VALUES "
                                 "(901, 901, '2024-04-30 00:00:00', 100), (902, 901, '2024-05-31 00:00:00', 100)"))
        && esegui(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA, "
                                 "FK_PAGAMENTO, FK_PRIMANOTA) VALUES (901, 15, 2024, '2024-03-05 00:00:00', 901, 901, 901, 901)"));
    for (int p = 1; ok && p <= 50; ++p)
        ok = esegui(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE) VALUES (?, ?, ?)"),
                    {900 + p, QStringLiteral("P%1").arg(p, 3, 10, QLatin1Char('0')),
                     QStringLiteral("Prodotto di prova numero %1").arg(p)});
    for (int i = 1; ok && i <= righe; ++i) {
        const int p = (i - 1) % 50 + 1;
        // Each line is 2 pieces at 10, so 20 net. Odd products carry 22%: 2.2 a piece, 4.4 for the
        // line and 24.4 in total. Even ones carry 10%: 1, 2 and 22. The amounts are stored
        // ready-made, so a change of quantity or price means changing them all.
        ok = esegui(QStringLiteral("INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, "
                                   "Quantita, Prezzo, ScontoNetto, PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, "
                                   "FK_IVA, Pos, Sconto, FK_UM) VALUES (?, 901, ?, ?, ?, 2, 10, 0, 10, 20, ?, ?, ?, ?, ?, 0, 901)"),
                    {i, 900 + p, QStringLiteral("P%1").arg(p, 3, 10, QLatin1Char('0')),
                     QStringLiteral("Prodotto di prova numero %1").arg(p), p % 2 ? 2.2 : 1.0, p % 2 ? 4.4 : 2.0,
                     p % 2 ? 24.4 : 22.0, p % 2 ? 901 : 902, i});
    }
    return ok && t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which loads the platform plugin when it is constructed. A
    // platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int righe = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    cTestEnv env;
    env.useSqlite();
    const QString rep = env.dir() + QStringLiteral("/AccessReports");
    QDir().mkpath(rep);
    QFile::copy(QStringLiteral(QUARNELO_REPORTS "/Documento.qrp"), rep + QStringLiteral("/Documento.qrp"));
    // The report's name is appended directly to this path, so it must end with a slash.
    gReportPath = rep + u'/';
    if (!prepara(righe))
        return 1;

    // Best time of each step, in the order print database, report data, layout, PDF. The huge
    // start value lets the first round replace it.
    double best[4] = {1e300, 1e300, 1e300, 1e300};
    int pagine = 0;
    for (int giro = 0; giro < 5; ++giro) {
        QElapsedTimer t;
        t.start();
        QString file;
        // Builds the print database for document 901 and returns its file name, which the report
        // then opens as its DSN and the end of the round removes.
        if (!preparaDocumentoStampa({901}, false, -1, &file)) {
            std::fprintf(stderr, "database di stampa non preparato\n");
            return 1;
        }
        const double tDb = ms(t);
        t.restart();
        QString error;
        bool reported = false;
        // The selection formula limits the report to the document prepared above, so the RID here
        // and the one passed to preparaDocumentoStampa must agree.
        cReportPreparato r = preparaReport(gReportPath + QStringLiteral("Documento.qrp"), QStringLiteral("{Movimenti.RID}=901"),
                                           QString(), false, QString(), QStringLiteral("DSN=") + file, &error, &reported);
        if (!r.run) {
            std::fprintf(stderr, "preparazione non riuscita: %s\n", qPrintable(error));
            return 1;
        }
        const double tData = ms(t);
        t.restart();
        // Works on the data already read into r, so reading and layout are timed apart.
        auto doc = cReportRenderer::layout(*r.run, 0, &error);
        if (!doc) {
            std::fprintf(stderr, "impaginazione non riuscita: %s\n", qPrintable(error));
            return 1;
        }
        const double tLayout = ms(t);
        t.restart();
        if (!doc->writePdf(env.dir() + QStringLiteral("/documento.pdf"), &error)) {
            std::fprintf(stderr, "PDF non scritto: %s\n", qPrintable(error));
            return 1;
        }
        const double tPdf = ms(t);
        pagine = doc->pageCount();
        // The prepared report is released before its database file is removed, so nothing it holds
        // refers to a deleted file. Both steps come after the last reading of the clock and count
        // in no time.
        r = {};
        rimuoviFileStampa(file);
        best[0] = std::min(best[0], tDb);
        best[1] = std::min(best[1], tData);
        best[2] = std::min(best[2], tLayout);
        best[3] = std::min(best[3], tPdf);
    }
    std::printf("righe del documento           %8d\n", righe);
    std::printf("pagine                        %8d\n", pagine);
    std::printf("database di stampa            %8.1f ms\n", best[0]);
    std::printf("dati del report               %8.1f ms\n", best[1]);
    std::printf("impaginazione                 %8.1f ms\n", best[2]);
    std::printf("scrittura PDF                 %8.1f ms\n", best[3]);
    // The sum of the four best times, which may come from different rounds, so it can be lower
    // than any single complete run.
    std::printf("totale                        %8.1f ms\n", best[0] + best[1] + best[2] + best[3]);
    return 0;
}
