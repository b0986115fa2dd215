// Report layer benchmark: a list of 10,000 rows in 40 groups (header,
// detail, footer with sums, page header and "Pag. N di M"), read through
// the access object from an SQLite file, laid out and written to PDF.
// Prints the time of each step and pages per second.
//
// Beside it, the floor: a bare loop that reads the same rows with one
// query and draws them with QPdfWriter and QPainter (same page, fonts,
// group bands, sums and "Pag. N di M"), with no definition, no formulas
// and no pages kept. Each side runs in a process of its own so that its
// peak memory is its own; the default run compares both at 10,000 and
// 100,000 rows.
//
//   build/bench/bench_report                      both sides, 10,000 and 100,000 rows
//   build/bench/bench_report rows [pdf-file]      the layer alone, with its steps
//   build/bench/bench_report --lato layer|nudo rows   one side (used by the default run)

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "platform/ui/cReportRenderer.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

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

void riempi(int rows)
{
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
}

// Processor time of this process, in ms: the comparison holds on a busy
// machine, where the wall-clock times also count the waiting.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long piccoKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The bare loop: the rows in the report's order, bands drawn as they come,
// a page break when the next band does not fit above the page footer. The
// page count of "di M" comes from a first pass over the band heights, as a
// hand-written program would do it.
int stampaNuda(const QString& pdf, double* msTotale)
{
    QElapsedTimer t;
    t.start();
    struct Riga {
        QString categoria, codice, descrizione;
        double giacenza, costo;
    };
    std::vector<Riga> righe;
    {
        QSqlQuery q(ado().currentDatabase());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT C.DESCRIZIONE, P.CODICE, P.DESCRIZIONE, P.GIACENZA, P.COSTO FROM BenchProdotti P "
                              "LEFT JOIN BenchCategorie C ON C.RID = P.FK_CATEGORIA ORDER BY C.DESCRIZIONE, P.CODICE"));
        while (q.next())
            righe.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
                             q.value(4).toDouble()});
    }
    const double mmAlto = 277, testata = 14, piede = 6, gTestata = 7, gPiede = 8, dettaglio = 4.5, fine = 8;
    const double utile = mmAlto - testata - piede;
    // First pass: the pages.
    int pagine = 1;
    {
        double y = 0;
        auto spazio = [&](double h) {
            if (y + h > utile) {
                ++pagine;
                y = 0;
            }
            y += h;
        };
        for (size_t i = 0; i < righe.size(); ++i) {
            if (i == 0 || righe[i].categoria != righe[i - 1].categoria)
                spazio(gTestata);
            spazio(dettaglio);
            if (i + 1 == righe.size() || righe[i + 1].categoria != righe[i].categoria)
                spazio(gPiede);
        }
        spazio(fine);
    }
    QFile out(pdf);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QPdfWriter w(&out);
    w.setResolution(int(cReportDocument::kLayoutDpi));
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                QPageLayout::Millimeter));
    QPainter p(&w);
    const double k = cReportDocument::kLayoutDpi / 25.4;
    auto font = [](double size, bool bold) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(size);
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(false);
        return f;
    };
    const QFont normale = font(8, false), grassetto = font(8, true), titolo = font(12, true);
    auto testo = [&](double x, double y, double wmm, double h, const QString& s, Qt::Alignment a = Qt::AlignLeft) {
        p.drawText(QRectF(x * k, y * k, wmm * k, h * k), int(a | Qt::AlignVCenter), s);
    };
    auto numero = [](double v, int dec) { return QLocale(QLocale::Italian).toString(v, 'f', dec); };
    int pagina = 1;
    double y = 0;
    auto testataPagina = [&] {
        p.setFont(titolo);
        testo(0, 0, 120, 6, QStringLiteral("Elenco prodotti per categoria"));
        p.setFont(normale);
        testo(0, 6, 190, 5, QStringLiteral("Tutte le categorie"));
        p.drawLine(QPointF(0, 13 * k), QPointF(190 * k, 13 * k));
        y = testata;
    };
    auto piedePagina = [&] {
        p.setFont(normale);
        testo(150, mmAlto - piede, 40, 5, QStringLiteral("Pag. %1 di %2").arg(pagina).arg(pagine), Qt::AlignRight);
    };
    auto spazio = [&](double h) {
        if (y + h > testata + utile) {
            piedePagina();
            w.newPage();
            ++pagina;
            testataPagina();
        }
    };
    testataPagina();
    double sommaGiacenza = 0, sommaValore = 0, totale = 0;
    int conta = 0;
    for (size_t i = 0; i < righe.size(); ++i) {
        const Riga& r = righe[i];
        if (i == 0 || r.categoria != righe[i - 1].categoria) {
            spazio(gTestata);
            p.fillRect(QRectF(0, (y + 0.5) * k, 190 * k, 6 * k), QColor(0xe8, 0xe8, 0xe8));
            p.setFont(grassetto);
            testo(1, y + 1, 150, 5, QStringLiteral("Categoria: ") + r.categoria);
            y += gTestata;
            sommaGiacenza = sommaValore = 0;
            conta = 0;
        }
        spazio(dettaglio);
        const double valore = r.giacenza * r.costo;
        p.setFont(normale);
        testo(0, y, 25, dettaglio, r.codice);
        testo(27, y, 70, dettaglio, r.descrizione);
        testo(100, y, 30, dettaglio, numero(r.giacenza, 2), Qt::AlignRight);
        testo(132, y, 26, dettaglio, numero(r.costo, 4), Qt::AlignRight);
        if (valore < 0)
            p.setPen(QColor(0xc0, 0, 0));
        testo(160, y, 30, dettaglio, numero(valore, 2), Qt::AlignRight);
        p.setPen(Qt::black);
        y += dettaglio;
        sommaGiacenza += r.giacenza;
        sommaValore += valore;
        totale += valore;
        ++conta;
        if (i + 1 == righe.size() || righe[i + 1].categoria != r.categoria) {
            spazio(gPiede);
            p.drawLine(QPointF(100 * k, (y + 0.5) * k), QPointF(190 * k, (y + 0.5) * k));
            testo(0, y + 1, 100, 5, QStringLiteral("Prodotti: %1").arg(conta));
            testo(100, y + 1, 30, 5, numero(sommaGiacenza, 2), Qt::AlignRight);
            p.setFont(grassetto);
            testo(160, y + 1, 30, 5, numero(sommaValore, 2), Qt::AlignRight);
            y += gPiede;
        }
    }
    spazio(fine);
    p.setFont(grassetto);
    testo(100, y + 1, 90, 5, QStringLiteral("Valore totale ") + numero(totale, 2), Qt::AlignRight);
    piedePagina();
    p.end();
    out.close();
    *msTotale = ms(t);
    return pagine;
}

// The layer's side: definition, data, layout and PDF, as stampaReport
// does them. Returns the page count, 0 on failure.
int stampaLayer(cTestEnv& env, const QString& pdf, double* tData, double* tLayout, double* tPdf, int* rowsRead)
{
    const QString def = env.programFolder() + QStringLiteral("/ElencoProva.qrp");
    {
        QFile f(def);
        f.open(QIODevice::WriteOnly);
        f.write(kElenco);
    }
    QElapsedTimer t;
    t.start();
    QString error;
    bool reported = false;
    cReportPreparato r = preparaReport(def, QString(), QStringLiteral("INFO = 'Tutte le categorie' + CHR(13) + 'Magazzino: Centrale'"),
                                       false, QString(), connessioneReport(QString()), &error, &reported);
    if (!r.run) {
        std::fprintf(stderr, "preparazione non riuscita: %s\n", qPrintable(error));
        return 0;
    }
    *tData = ms(t);
    t.restart();
    auto doc = cReportRenderer::layout(*r.run, 0, &error);
    if (!doc) {
        std::fprintf(stderr, "impaginazione non riuscita: %s\n", qPrintable(error));
        return 0;
    }
    *tLayout = ms(t);
    t.restart();
    if (!doc->writePdf(pdf, &error)) {
        std::fprintf(stderr, "PDF non scritto: %s\n", qPrintable(error));
        return 0;
    }
    *tPdf = ms(t);
    *rowsRead = int(r.run->rows().rows.size());
    return doc->pageCount();
}

// Runs one side in a process of its own; its last line is
// "pages wall-ms cpu-ms peak-kb".
bool lato(const QString& quale, int rows, int* pagine, double* msTot, double* msCpu, long* kb)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--lato"), quale, QString::number(rows)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return false;
    const QStringList v = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().split(u'\n').last().split(u' ');
    if (v.size() != 4)
        return false;
    // Read as written, with a point whatever the locale; a field that is no
    // number fails the run rather than counting as 0.
    bool ok[4] = {};
    *pagine = v[0].toInt(&ok[0]);
    *msTot = v[1].toDouble(&ok[1]);
    *msCpu = v[2].toDouble(&ok[2]);
    *kb = v[3].toLong(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3])) {
        std::fprintf(stderr, "risultato del processo %s non leggibile: %s\n", qPrintable(quale), qPrintable(v.join(u' ')));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 1) {
        std::printf("%7s %11s %10s %10s %6s %10s %10s %6s %9s %9s\n", "righe", "pagine", "layer ms", "nudo ms", "x",
                    "layer cpu", "nudo cpu", "x", "layer MB", "nudo MB");
        for (int rows : {10000, 100000}) {
            int pl = 0, pn = 0;
            double ml = 0, mn = 0, cl = 0, cn = 0;
            long kl = 0, kn = 0;
            // The best of three for the times; the peak memory of the last.
            double bl = 1e300, bn = 1e300, bcl = 1e300, bcn = 1e300;
            for (int giro = 0; giro < 3; ++giro) {
                if (!lato(QStringLiteral("layer"), rows, &pl, &ml, &cl, &kl)
                    || !lato(QStringLiteral("nudo"), rows, &pn, &mn, &cn, &kn)) {
                    std::fprintf(stderr, "esecuzione non riuscita\n");
                    return 1;
                }
                bl = std::min(bl, ml);
                bn = std::min(bn, mn);
                bcl = std::min(bcl, cl);
                bcn = std::min(bcn, cn);
            }
            std::printf("%7d %5d/%-5d %10.1f %10.1f %6.2f %10.1f %10.1f %6.2f %9.1f %9.1f\n", rows, pl, pn, bl, bn, bl / bn,
                        bcl, bcn, bcl / bcn, kl / 1024.0, kn / 1024.0);
        }
        return 0;
    }
    if (args.size() >= 4 && args[1] == QLatin1String("--lato")) {
        const int rows = args[3].toInt();
        cTestEnv env;
        env.useSqlite();
        riempi(rows);
        const QString pdf = env.dir() + QStringLiteral("/elenco.pdf");
        double tot = 0;
        int pagine = 0;
        const double cpu0 = cpuMs();
        if (args[2] == QLatin1String("nudo")) {
            pagine = stampaNuda(pdf, &tot);
        } else {
            double d = 0, l = 0, w = 0;
            int letti = 0;
            pagine = stampaLayer(env, pdf, &d, &l, &w, &letti);
            tot = d + l + w;
        }
        if (pagine <= 0)
            return 1;
        // Written without the locale: under the Italian one printf would
        // give "834,8", which the parent cannot read back.
        std::printf("%d %s %s %ld\n", pagine, QByteArray::number(tot, 'f', 1).constData(),
                    QByteArray::number(cpuMs() - cpu0, 'f', 1).constData(), piccoKb());
        return 0;
    }
    const int rows = args[1].toInt();
    cTestEnv env;
    env.useSqlite();
    riempi(rows);
    const QString pdf = args.size() > 2 ? args[2] : env.dir() + QStringLiteral("/elenco.pdf");
    double tData = 0, tLayout = 0, tPdf = 0;
    int letti = 0;
    const int pagine = stampaLayer(env, pdf, &tData, &tLayout, &tPdf, &letti);
    if (pagine <= 0)
        return 1;
    const double total = tData + tLayout + tPdf;
    std::printf("righe                         %8d\n", letti);
    std::printf("pagine                        %8d\n", pagine);
    std::printf("dati (query, filtro, ordine)  %8.1f ms\n", tData);
    std::printf("impaginazione                 %8.1f ms\n", tLayout);
    std::printf("scrittura PDF                 %8.1f ms\n", tPdf);
    std::printf("totale                        %8.1f ms\n", total);
    std::printf("pagine al secondo             %8.1f\n", pagine / (total / 1000.0));
    std::printf("PDF                           %lld byte\n", static_cast<long long>(QFileInfo(pdf).size()));
    return 0;
}
