// A till and a back office printing statements on the same computer at the
// same time, each program with its own connection to one database: each
// print holds its own rows, and none of them deletes the other's.
//
// The test runs copies of itself as the two programs ("--lavoratore"): the
// till prints from its statement window, the back office writes its rows
// from the statement engine and prints them, several times each, both
// released together.

#include "client/windows/ui/frmEstrattoContoVB.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "rules/bStampaEstratto.h"
#include "support/cDatiTest.h"
#include "support/cLavoratori.h"
#include "support/cPerTipo.h"
#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextStream>
#include <QtTest>
#include <memory>

namespace {

// Fills the ledger with thirty entries for each of two customers, then starts two worker
// processes, each printing one customer's statement. dueStampeInsieme passes the workers their
// arguments by position, and lavoratore connects, prepares and waits for the release before it
// prints. The workers answer on standard output with one line per PDF, their index and a path. The
// test then reads the text of each PDF, which must hold the thirty descriptions of its own
// customer and none of the other's.
const QString kSrc = QStringLiteral("tst_estrattoConcorrenza");
// Test and workers are the same executable, so both count on this value: 2 workers with 5 prints
// give the 10 lines the test expects.
constexpr int kStampe = 5;

qint32 ins(const QString& sql, const QVariantList& p)
{
    return ado().getIDByInsert(sql, p, kSrc, QStringLiteral("RID"), QString());
}

// Arguments: index, report folder, PDF folder, customers' account, customer,
// the database file (the reports' connection on the embedded kind).
int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    const int i = args.value(2).toInt();
    gReportPath = args.value(3);
    // The pointer is kept after ownership passes to setReportPrinters, because the list of PDFs is
    // read from it at the end; these printers must stay installed until then. Each worker has its
    // own folder, p0 or p1.
    auto* stampanti = new cStampantiPdf;
    stampanti->folder = args.value(4) + QStringLiteral("/p%1").arg(i);
    QDir().mkpath(stampanti->folder);
    setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
    setStampante(QStringLiteral("Ufficio"));
    const qint32 lConto = args.value(5).toInt();
    const qint32 lCliente = args.value(6).toInt();
    gContoClienti = lConto;
    if (!args.value(7).isEmpty())
        gPath = args.value(7);
    // Each way to fail has its own exit code: 2 no connection, 3 no release, 4 rows not written, 5
    // rows not deleted, 6 a number of PDFs other than kStampe.
    if (!ado().Connect(kSrc))
        return 2;
    std::unique_ptr<client::frmEstrattoContoVB> f;
    FiltroEstratto filtro;
    if (i == 0) {
        f = std::make_unique<client::frmEstrattoContoVB>();
        // The unique_ptr owns the window; if closing also deleted it, it would be freed twice.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->prepara(nullptr, lConto, lCliente);
    } else {
        filtro.lConto = lConto;
        filtro.sCodiceConto = QStringLiteral("05");
        filtro.lContropartita = lCliente;
        filtro.bTutti = true;
    }
    // The window or the filter is ready before this wait, so what follows the release is the
    // printing itself and the two programs can overlap.
    if (!lavoratore.attendiVia())
        return 3;
    for (int n = 0; n < kStampe; ++n) {
        if (i == 0) {
            f->cmdAction[2]->click();
        } else {
            const SaldiEstratto saldi = saldiEstratto(filtro);
            const auto s = scriviBufferEstratto(filtro, saldi, kSrc);
            if (!s)
                return 4;
            const QString sStampante = stampanteCorrente();
            // The report is limited by the selection of the rows just written, and those rows are
            // deleted only after the print that reads them.
            stampaReport(1, gReportPath + QStringLiteral("EstrattoConto.rpt"), s->selezione(), QString(), true,
                         QString(), QString(), sStampante, portaStampante(sStampante), 1, -1, -1);
            if (!cancellaBufferEstratto(*s, kSrc))
                return 5;
        }
    }
    QTextStream out(stdout);
    for (const QString& pdf : stampanti->pdfs)
        out << i << ' ' << pdf << '\n';
    return stampanti->pdfs.size() == kStampe ? 0 : 6;
}

} // namespace

class TestEstrattoConcorrenza : public QObject
{
    Q_OBJECT
public:
    explicit TestEstrattoConcorrenza(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
    }
    void cleanupTestCase() { m_env.reset(); }

    void dueStampeInsieme()
    {
        cDatiTest d;
        const qint32 clienti = d.conto(QStringLiteral("05"), QStringLiteral("Clienti"));
        const qint32 cassa = d.conto(QStringLiteral("10"), QStringLiteral("Cassa"));
        cDatiTest::Parte p;
        p.denominazione = QStringLiteral("Cliente del banco");
        const qint32 banco = d.cliente(p);
        p.denominazione = QStringLiteral("Cliente della sede");
        const qint32 sede = d.cliente(p);
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        const QDate oggi = QDate::currentDate();
        int prog = 0;
        for (qint32 ana : {banco, sede})
            for (int k = 0; k < 30; ++k) {
                // The prefix with its hyphen is what the PDFs are searched for. The customers'
                // names, Cliente del banco and Cliente della sede, do not contain it, so a heading
                // with the name cannot add to the count of 30.
                const QString sDesc = (ana == banco ? QStringLiteral("BANCO-%1") : QStringLiteral("SEDE-%1")).arg(k);
                const qint32 pn = ins(QStringLiteral("INSERT INTO PrimaNota (Progressivo, ANNO, Data, DataValuta, "
                                                     "FK_Anagrafe, Descrizione) VALUES (?, ?, ?, ?, ?, ?)"),
                                      {++prog, oggi.year(), oggi, oggi, ana, sDesc});
                ins(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, 10, 0)"),
                    {pn, clienti});
                ins(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, 0, 10)"),
                    {pn, cassa});
            }
        ado().disconnect();
        const QString reports = m_env->dir() + QStringLiteral("/Reports/");
        QDir().mkpath(reports);
        const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                               + QStringLiteral("/../../reports/EstrattoConto.qrp"));
        // QFile::copy does not overwrite, so an earlier copy has to go first.
        QFile::remove(reports + QStringLiteral("EstrattoConto.qrp"));
        QVERIFY(QFile::copy(source, reports + QStringLiteral("EstrattoConto.qrp")));

        bool ok = false;
        const QStringList righe = eseguiLavoratori(
            2,
            [&](int i) {
                return QStringList{QString::number(i), reports, m_env->dir(), QString::number(clienti),
                                   QString::number(i == 0 ? banco : sede), gPath};
            },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(righe.join(u'\n')));
        QCOMPARE(righe.size(), 2 * kStampe);
        for (const QString& r : righe) {
            const bool bBanco = r.startsWith(u'0');
            // The path is everything after the first space, so spaces inside it survive.
            const QString testo = testoPdf(r.section(u' ', 1));
            const QString mio = bBanco ? QStringLiteral("BANCO-") : QStringLiteral("SEDE-");
            const QString altro = bBanco ? QStringLiteral("SEDE-") : QStringLiteral("BANCO-");
            QCOMPARE(testo.count(mio), 30);
            QVERIFY2(!testo.contains(altro), qPrintable(r));
        }
        // Both printed straight away: nothing of theirs is left.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM TMP_ESTRATTO")).toInt(), 0);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The worker branch comes before the test run, or each copy would run the test and start
    // workers of its own. It still comes after the QApplication, because the till's worker creates
    // a window.
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    return eseguiPerTipo<TestEstrattoConcorrenza>(argc, argv);
}

#include "tst_estrattoConcorrenza.moc"
