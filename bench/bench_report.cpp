// Report layer benchmark: a list of 10,000 rows in 40 groups (header,
// detail, footer with sums, page header and "Pag. N di M"), read through
// the access object from an SQLite file, laid out and written to PDF.
// Prints the time of each step and pages per second.
//
//   build/bench/bench_report [rows] [pdf-file]

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bStampa.h"
#include "platform/ui/cReportRenderer.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

const char* kElenco = R"(<report name="ElencoProva" paper="A4" orientation="portrait" margins="10" size="8">
  <data>
    <table name="BenchProdotti"/>
    <table name="BenchCategorie" join="left" on="BenchCategorie.RID = BenchProdotti.FK_CATEGORIA"/>
    <sort field="{BenchProdotti.CODICE}"/>
  </data>
  <formula name="INFO"/>
  <formula name="Valore">{BenchProdotti.GIACENZA} * {BenchProdotti.COSTO}</formula>
  <pageHeader height="14">
    <text x="0" y="0" w="120" h="6" size="12" bold="true">Elenco prodotti per categoria</text>
    <field x="0" y="6" w="190" h="5" grow="true">{@INFO}</field>
    <line x1="0" y1="13" x2="190" y2="13" width="0.3"/>
  </pageHeader>
  <group name="Categoria" key="{BenchCategorie.DESCRIZIONE}">
    <header height="7"><box x="0" y="0.5" w="190" h="6" fill="#e8e8e8" width="0"/><field x="1" y="1" w="150" h="5" bold="true">'Categoria: ' &amp; {BenchCategorie.DESCRIZIONE}</field></header>
    <footer height="8">
      <line x1="100" y1="0.5" x2="190" y2="0.5"/>
      <field x="0" y="1" w="100" h="5">'Prodotti: ' &amp; Count({BenchProdotti.RID}, 'Categoria')</field>
      <field x="100" y="1" w="30" h="5" align="right" format="#,##0.00">Sum({BenchProdotti.GIACENZA}, 'Categoria')</field>
      <field x="160" y="1" w="30" h="5" align="right" format="#,##0.00" bold="true">Sum({@Valore}, 'Categoria')</field>
    </footer>
  </group>
  <detail height="4.5">
    <field x="0" y="0" w="25" h="4.5">{BenchProdotti.CODICE}</field>
    <field x="27" y="0" w="70" h="4.5">{BenchProdotti.DESCRIZIONE}</field>
    <field x="100" y="0" w="30" h="4.5" align="right" format="#,##0.00">{BenchProdotti.GIACENZA}</field>
    <field x="132" y="0" w="26" h="4.5" align="right" format="#,##0.0000">{BenchProdotti.COSTO}</field>
    <field x="160" y="0" w="30" h="4.5" align="right" format="#,##0.00">{@Valore}<style when="{@Valore} &lt; 0" color="#c00000"/></field>
  </detail>
  <reportFooter height="8"><field x="100" y="1" w="90" h="5" align="right" bold="true">'Valore totale ' &amp; ToText(Sum({@Valore}), '#,##0.00')</field></reportFooter>
  <pageFooter height="6"><field x="150" y="0" w="40" h="5" align="right">'Pag. ' &amp; PageNumber &amp; ' di ' &amp; TotalPageCount</field></pageFooter>
</report>
)";

double ms(QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    cTestEnv env;
    env.useSqlite();
    ado().executeSQL(QStringLiteral("CREATE TABLE BenchCategorie (RID INTEGER PRIMARY KEY, DESCRIZIONE TEXT)"));
    ado().executeSQL(QStringLiteral("CREATE TABLE BenchProdotti (RID INTEGER PRIMARY KEY, CODICE TEXT, DESCRIZIONE TEXT, "
                                    "FK_CATEGORIA INTEGER, GIACENZA REAL, COSTO NUMERIC(19,4))"));
    {
        cTransazione t(ado(), QStringLiteral("bench"));
        for (int c = 1; c <= 40; ++c)
            ado().executeSQL(QStringLiteral("INSERT INTO BenchCategorie VALUES (?, ?)"),
                             {c, QStringLiteral("Categoria %1").arg(c, 2, 10, QLatin1Char('0'))});
        for (int i = 1; i <= rows; ++i)
            ado().executeSQL(QStringLiteral("INSERT INTO BenchProdotti VALUES (?, ?, ?, ?, ?, ?)"),
                             {i, QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')),
                              QStringLiteral("Prodotto di prova numero %1 con descrizione").arg(i), (i * 7) % 40 + 1,
                              double((i * 13) % 200 - 20) / 2.0, double((i * 31) % 10000) / 100.0});
        t.commit();
    }
    const QString def = env.programFolder() + QStringLiteral("/ElencoProva.qrp");
    {
        QFile f(def);
        f.open(QIODevice::WriteOnly);
        f.write(kElenco);
    }
    const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : env.dir() + QStringLiteral("/elenco.pdf");

    QElapsedTimer t;
    t.start();
    QString error;
    bool reported = false;
    cReportPreparato r = preparaReport(def, QString(), QStringLiteral("INFO = 'Tutte le categorie' + CHR(13) + 'Magazzino: Centrale'"),
                                       false, QString(), connessioneReport(QString()), &error, &reported);
    if (!r.run) {
        std::fprintf(stderr, "preparazione non riuscita: %s\n", qPrintable(error));
        return 1;
    }
    const double tData = ms(t);
    t.restart();
    auto doc = cReportRenderer::layout(*r.run, 0, &error);
    if (!doc) {
        std::fprintf(stderr, "impaginazione non riuscita: %s\n", qPrintable(error));
        return 1;
    }
    const double tLayout = ms(t);
    t.restart();
    if (!doc->writePdf(pdf, &error)) {
        std::fprintf(stderr, "PDF non scritto: %s\n", qPrintable(error));
        return 1;
    }
    const double tPdf = ms(t);
    const double total = tData + tLayout + tPdf;
    std::printf("righe                         %8d\n", int(r.run->rows().rows.size()));
    std::printf("pagine                        %8d\n", doc->pageCount());
    std::printf("dati (query, filtro, ordine)  %8.1f ms\n", tData);
    std::printf("impaginazione                 %8.1f ms\n", tLayout);
    std::printf("scrittura PDF                 %8.1f ms\n", tPdf);
    std::printf("totale                        %8.1f ms\n", total);
    std::printf("pagine al secondo             %8.1f\n", doc->pageCount() / (total / 1000.0));
    std::printf("PDF                           %lld byte\n", static_cast<long long>(QFileInfo(pdf).size()));
    return 0;
}
