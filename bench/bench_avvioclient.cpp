// The till's start, from Main to its first bill window shown (offscreen),
// on a big shop's company file (200,000 products, 20,000 customers,
// 100,000 stored sales with one line each) against the same start on a
// small one (1,000 products, 100 customers, 500 sales). Nothing the start
// does may read a whole table, so both starts should take the same time.
// The two files are started in alternating rounds; the medians are
// compared (goal: the big file within 1.2x of the small one).
//
//   build/bench/bench_avvioclient [rounds]

#include "client/sale/ui/frmMain.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/ui/bAvvioClient.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bServer.h"
#include "common/cAdoSqlServer.h"
#include "common/cSchema.h"
#include "platform/cConnectionString.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace client;

namespace {

// Builds a large and a small company file, then times the till's start on each in turn. creaDitta
// fills a file through the global connection; avvia points the program folder and the path setting
// at one company, runs Main and waits until the first bill window is exposed. Both work on the
// same process-wide globals, so each resets them before setting its own. main sets the window
// factory and builds both files before the first start.
struct cDitta {
    QString nome;
    QString cartella; // the back office's folder, with the database
    int prodotti;
    int clienti;
    int vendite;
};

bool esegui(QSqlQuery& q)
{
    if (q.exec())
        return true;
    std::fprintf(stderr, "inserimento non riuscito: %s\n", qPrintable(q.lastError().text()));
    return false;
}

bool creaDitta(const cDitta& d)
{
    QDir().mkpath(d.cartella + QStringLiteral("/prgQuarneloClientVB"));
    const QString file = d.cartella + QStringLiteral("/Quarnelo.db");
    QString e;
    if (!schema::creaFileSQLite(file, schema::principale(), &e)) {
        std::fprintf(stderr, "%s\n", qPrintable(e));
        return false;
    }
    resetGlobali();
    gDBType = 1;
    gStrConnection = connessioneFileDb(file);
    ado().setTipoServer(1);
    for (const auto& [nome, valore] : {std::pair{"TipoDocVb", "1"}, {"CausalePagVb", "1"}, {"ClientePredefinito", "1"},
                                       {"ContoClienti", "1"}, {"VenditoreChar", "%"}, {"PagamentoVB", "1"}})
        setOpzione(QString::fromLatin1(nome), QString::fromLatin1(valore));

    // One transaction holds all the inserts, about 420,000 for the large company; left to itself
    // SQLite would commit each one separately, at a far higher cost. A failed insert returns
    // before the commit.
    cTransazione t(ado(), QStringLiteral("bench"));
    QSqlQuery q(ado().currentDatabase());
    q.prepare(QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE) VALUES (1, 'VB', 'Vendita al banco')"));
    if (!esegui(q))
        return false;
    q.prepare(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_IVA, LISTINO1, GIACENZA) "
                             "VALUES (?, ?, ?, 1, ?, ?)"));
    for (int i = 1; i <= d.prodotti; ++i) {
        // Product i gets key i + 1, so P0000001 has key 2; the sale lines further down must add
        // the same 1.
        q.bindValue(0, i + 1);
        q.bindValue(1, QStringLiteral("P%1").arg(i, 7, 10, QLatin1Char('0')));
        q.bindValue(2, QStringLiteral("Articolo %1").arg(i));
        q.bindValue(3, double(i % 100) + 0.5);
        q.bindValue(4, double(i % 40));
        if (!esegui(q))
            return false;
    }
    q.prepare(QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE) VALUES (?, ?, 'C', ?)"));
    for (int i = 1; i <= d.clienti; ++i) {
        q.bindValue(0, i);
        q.bindValue(1, i);
        q.bindValue(2, QStringLiteral("Cliente %1").arg(i));
        if (!esegui(q))
            return false;
    }
    QSqlQuery r(ado().currentDatabase());
    q.prepare(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA, "
                             "TOTDOCUMENTO, ID_CASSA) VALUES (?, ?, 2026, ?, 1, ?, ?, 255)"));
    r.prepare(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, "
                             "Quantita, Prezzo, PrezzoNetto, TotaleRiga, Pos, EXTRAPROG) VALUES (?, ?, ?, ?, 1, ?, ?, ?, 1, 1)"));
    const QDate inizio(2026, 1, 1);
    for (int i = 1; i <= d.vendite; ++i) {
        // Spreads the sales over the catalogue: 7919 shares no factor with 1,000 or 200,000, so
        // consecutive sales hit different products until all have had a turn. With 1,000 products,
        // sale 1 gives 7919 % 1000 + 1 = 920. The multiplication is in int: 100,000 sales reach
        // 791,900,000, still within 32 bits.
        const int prodotto = (i * 7919) % d.prodotti + 1;
        // Repeats the list price formula above, so product 920 costs 20.5 in both tables.
        const double prezzo = double(prodotto % 100) + 0.5;
        q.bindValue(0, i);
        q.bindValue(1, i);
        // Offsets 0 to 349 end on 16 December, which keeps each date inside the fixed ANNO 2026.
        q.bindValue(2, inizio.addDays(i % 350).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        q.bindValue(3, (i % d.clienti) + 1);
        q.bindValue(4, prezzo);
        if (!esegui(q))
            return false;
        r.bindValue(0, i);
        r.bindValue(1, prodotto + 1);
        r.bindValue(2, QStringLiteral("P%1").arg(prodotto, 7, 10, QLatin1Char('0')));
        r.bindValue(3, QStringLiteral("Articolo %1").arg(prodotto));
        r.bindValue(4, prezzo);
        r.bindValue(5, prezzo);
        r.bindValue(6, prezzo);
        if (!esegui(r))
            return false;
    }
    q.finish();
    r.finish();
    t.commit();
    resetGlobali();
    return true;
}

// One start of the till on the company, in milliseconds; -1 when it did
// not start.
double avvia(const cDitta& d, const QString& istanza)
{
    resetGlobali();
    cPaths::setProgramFolder(d.cartella + QStringLiteral("/prgQuarneloClientVB"));
    // Main is handed nothing of d, so the folder and this setting are how a start finds its
    // company. Both are written before the clock starts.
    cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("Path"), d.cartella + QStringLiteral("/Quarnelo.db"));
    cAvvioClient a;
    a.nomeIstanza = istanza;
    QElapsedTimer e;
    e.start();
    const EsitoAvvioClient esito = Main(a);
    cFinestraConto* w = gConti[0];
    if (esito != EsitoAvvioClient::Avviato || !w)
        return -1;
    // The native handle is missing until the window is created, and exposure arrives as an event,
    // so the loop keeps the event queue moving in slices of up to 5 ms.
    while (!w->windowHandle() || !w->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = double(e.nsecsElapsed()) / 1e6;
    // Released after the time is taken, so closing is not counted; events still queued are handled
    // now rather than inside the next start's time.
    rilasciaAvvioClient();
    QCoreApplication::processEvents();
    return ms;
}

// Takes the vector by value, so sorting leaves the caller's series in order. An even count gives
// the upper middle value: the third smallest of 4. The vector must not be empty; main collects at
// least 3.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform name when QApplication is constructed, so it is set before that; a
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int giri = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    cTestEnv env;
    setCreaConto([] { return new frmMain; });

    const cDitta grande{QStringLiteral("grande"), env.dir() + QStringLiteral("/grande"), 200000, 20000, 100000};
    const cDitta piccola{QStringLiteral("piccola"), env.dir() + QStringLiteral("/piccola"), 1000, 100, 500};
    QElapsedTimer tCarica;
    tCarica.start();
    if (!creaDitta(grande) || !creaDitta(piccola))
        return 1;
    std::printf("ditte create in %.1f s\n", double(tCarica.elapsed()) / 1000.0);

    const QString istanza = env.dir() + QStringLiteral("/istanza");
    // One start of each to warm the caches, not counted.
    if (avvia(grande, istanza) < 0 || avvia(piccola, istanza) < 0) {
        std::fprintf(stderr, "avvio non riuscito: %s\n", qPrintable(env.msg().texts().join(QStringLiteral(" | "))));
        return 1;
    }
    std::vector<double> tg, tp;
    for (int g = 0; g < giri; ++g) {
        // Even rounds start with the large company and odd ones with the small, so any gain from
        // running second falls on both; the times are sorted back to their company below.
        const bool primaGrande = g % 2 == 0;
        const double a = avvia(primaGrande ? grande : piccola, istanza);
        const double b = avvia(primaGrande ? piccola : grande, istanza);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "avvio non riuscito\n");
            return 1;
        }
        tg.push_back(primaGrande ? a : b);
        tp.push_back(primaGrande ? b : a);
    }
    if (!env.msg().calls().isEmpty())
        std::fprintf(stderr, "messaggi durante gli avvii: %s\n", qPrintable(env.msg().texts().join(QStringLiteral(" | "))));
    const double mg = mediana(tg);
    const double mp = mediana(tp);
    std::printf("avvio, ditta piccola (1.000 prodotti)    %8.2f ms\n", mp);
    std::printf("avvio, ditta grande (200.000 prodotti)   %8.2f ms\n", mg);
    // The closing line with a point, whatever the locale.
    std::printf("RATIO avvio_client %s 1.2\n", QByteArray::number(mg / mp, 'f', 2).constData());
    // Exceeding the goal does not change the exit code; the RATIO line carries the figure and the
    // limit.
    return 0;
}
