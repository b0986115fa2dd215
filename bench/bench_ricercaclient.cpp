// The till's search list on an SQLite file of 200,000 products (by default):
//   - the first page of a prefix search on the description and the next
//     page, through the list's statement building and filling, against the
//     bare query with the same condition, order and row limit prepared once
//     on the same connection;
//   - the same two pages of the product kind (stock, the customer's price
//     and that price with VAT, for a customer with a band and a discount
//     rule) against the bare indexed queries that read the same values;
//   - the query plans of the prefix search (the description's index must
//     answer both the prefix and the order) and, as it is, the search
//     anywhere in the description ("... F4").
// The list and its floor run in alternating turns; medians of the turns.
//
//   build/bench/bench_ricercaclient [products]

#include "client/startup/bRicercaClient.h"
#include "client/startup/ui/frmRicerca.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "support/cTestEnv.h"
#include "cBanco.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

// carica() indexes these two tables with i % 16 and (i / 16) % 8, so their lengths must stay 16
// and 8 unless those divisors change with them.
const char* kParole[] = {"Vite", "Dado", "Rondella", "Bullone", "Tassello", "Chiodo", "Staffa", "Cerniera",
                         "Maniglia", "Molla", "Perno", "Rivetto", "Graffa", "Gancio", "Anello", "Piastra"};
const char* kMateriali[] = {"acciaio", "ottone", "inox", "zincato", "nylon", "alluminio", "rame", "ferro"};

// The 8 here has to equal the LIMIT 8 in cPaginaNuda, or the list and the floor would read pages
// of different sizes.
const QString kBase = QStringLiteral("SELECT TOP 8 RID, CODICE, DESCRIZIONE FROM Prodotti");
// "Staffa" is entry 6 and "inox" entry 2, so the text matches the products with i % 128 = 38: i =
// 38, 166, 294 and so on, 1,563 of 200,000.
const QString kTesto = QStringLiteral("Staffa inox");
constexpr int kTurni = 31;

bool esegui(QSqlQuery& q)
{
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(q.lastQuery()), qPrintable(q.lastError().text()));
    return false;
}

// Loads the customer, band, discount rule and VAT rate first, then one product and one stock row
// per i. The ids written as literals here (rate 900, category 2, band 1, customer 50) are the ones
// the price queries and main() depend on. Returns false at the first failed insert, before the
// commit.
bool carica(int prodotti, qint32 magazzino)
{
    // One transaction spans the whole load. Outside one, SQLite would commit every insert by
    // itself, and there are two for each product.
    cTransazione t(ado(), QStringLiteral("bench"));
    QSqlDatabase db = ado().currentDatabase();
    QSqlQuery q(db);
    for (const QString& s :
         {QStringLiteral("INSERT INTO FasceClienti (RID, CODICE, DESCRIZIONE) VALUES (1, 'F1', 'Rivenditori')"),
          QStringLiteral("INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (2, 'CS2', 'Ferramenta')"),
          QStringLiteral("INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (1, 2, 1, NULL)"),
          QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, "
                         "Sconto3) VALUES (1, 0, 1000, 10, 5, 0)"),
          QStringLiteral("INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (900, 'B22', 'Iva 22', 22)"),
          QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, LISTINO, SCONTO, "
                         "FK_FASCIACLIENTE) VALUES (50, 'C', 1, 'Cliente con fascia', 1, 0, 1)")}) {
        if (!q.exec(s)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(s), qPrintable(q.lastError().text()));
            return false;
        }
    }
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_IVA, FK_CATSCOVEN, LISTINO1, "
                               "GIACENZA) VALUES (?, ?, ?, 900, 2, ?, ?)"));
    QSqlQuery strato(db);
    strato.prepare(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) "
                                  "VALUES (?, ?, 1, ?)"));
    for (int i = 1; i <= prodotti; ++i) {
        // RID is i + 1 while the code carries i, so RID 39 is C0000038. confrontaPagine() rebuilds
        // the code from the RID by this offset.
        ins.bindValue(0, i + 1);
        ins.bindValue(1, QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')));
        // The same description returns every 16 * 8 * 97 = 12,416 products, about 16 times in
        // 200,000. That is more than a page of 8, so a page boundary can fall between equal
        // descriptions and only the RID tells the rows apart.
        ins.bindValue(2, QString(QString::fromLatin1(kParole[i % 16]) + u' ' + QString::fromLatin1(kMateriali[(i / 16) % 8])
                                 + QStringLiteral(" %1 mm").arg(i % 97)));
        ins.bindValue(3, double(i % 1000) / 10 + 1);
        ins.bindValue(4, double(i % 50));
        if (!esegui(ins))
            return false;
        strato.bindValue(0, i + 1);
        strato.bindValue(1, magazzino);
        // The same quantity as GIACENZA above, here as a stock row of the warehouse, which is what
        // the floor's SUM reads.
        strato.bindValue(2, double(i % 50));
        if (!esegui(strato))
            return false;
    }
    // One customer price among them.
    if (!q.exec(QStringLiteral("INSERT INTO Listini (FK_ANAGRAFE, FK_PRODOTTO, PREZZO) VALUES (50, 8, 3.5)")))
        return false;
    return t.commit();
}

// Besides being a result row, this is the position from which the next page starts: the
// description and the RID together, in the order of the ORDER BY.
struct cRigaNuda {
    qint64 rid;
    QVariant descrizione;
};

// The bare page: the same condition, order and limit as the list's
// statement on this kind, prepared once.
class cPaginaNuda
{
public:
    explicit cPaginaNuda(const QSqlDatabase& db) : m_primo(db), m_dopo(db)
    {
        m_primo.setForwardOnly(true);
        m_dopo.setForwardOnly(true);
        // The two bounds give the index a range to walk, while LIKE keeps the list's own
        // condition. RID in the order makes the sequence of equal descriptions fixed, which the
        // next page relies on.
        m_primo.prepare(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Prodotti WHERE DESCRIZIONE >= ? AND "
                                       "DESCRIZIONE < ? AND DESCRIZIONE LIKE ? ORDER BY DESCRIZIONE ASC, RID ASC "
                                       "LIMIT 8"));
        // Continues after a given row. From ("Staffa inox 50 mm", 1000), the same description is
        // taken from RID 1001 on and a later description with whatever RID. The outer DESCRIZIONE
        // >= ? excludes nothing more than the OR does, but it is a plain lower bound that an index
        // can use.
        m_dopo.prepare(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Prodotti WHERE DESCRIZIONE >= ? AND "
                                      "DESCRIZIONE < ? AND DESCRIZIONE LIKE ? AND (DESCRIZIONE >= ? AND "
                                      "(DESCRIZIONE > ? OR RID > ?)) ORDER BY DESCRIZIONE ASC, RID ASC LIMIT 8"));
    }
    QList<cRigaNuda> prima(const QString& t) { return leggi(m_primo, t, nullptr); }
    // da must be the last row of the page before; an earlier row would repeat some rows.
    QList<cRigaNuda> dopo(const QString& t, const cRigaNuda& da) { return leggi(m_dopo, t, &da); }

private:
    // Runs either statement. Both begin with the same three parameters, and da is null for the
    // first page, which has no others. A failed query returns an empty list, just as a search with
    // no match does.
    QList<cRigaNuda> leggi(QSqlQuery& q, const QString& t, const cRigaNuda* da)
    {
        q.bindValue(0, t);
        // U+FFFF sorts after the characters that follow the prefix in the loaded descriptions, so
        // "Staffa inox 96 mm" falls below the bound.
        q.bindValue(1, QString(t + QChar(0xFFFF)));
        q.bindValue(2, QString(t + u'%'));
        if (da) {
            q.bindValue(3, da->descrizione);
            q.bindValue(4, da->descrizione);
            q.bindValue(5, da->rid);
        }
        QList<cRigaNuda> r;
        if (!q.exec())
            return r;
        // The code is read and dropped, so that the floor too pays for fetching all three selected
        // columns.
        while (q.next()) {
            (void)q.value(1);
            r << cRigaNuda{q.value(0).toLongLong(), q.value(2)};
        }
        return r;
    }
    QSqlQuery m_primo, m_dopo;
};

// What the product kind reads per listed row, as bare indexed queries
// prepared once: the product with its VAT rate and list price, the
// customer's own price, the band's discount rule and the stock in the
// warehouse; the customer once per page.
class cPrezziNudi
{
public:
    explicit cPrezziNudi(const QSqlDatabase& db) : m_cliente(db), m_prodotto(db), m_listino(db), m_regola(db), m_stock(db)
    {
        for (QSqlQuery* q : {&m_cliente, &m_prodotto, &m_listino, &m_regola, &m_stock})
            q->setForwardOnly(true);
        m_cliente.prepare(QStringLiteral("SELECT LISTINO, SCONTO, FK_FASCIACLIENTE FROM Anagrafiche WHERE RID = ?"));
        m_prodotto.prepare(QStringLiteral("SELECT P.SCONTO, I.VALORE, P.FK_MARCA, P.FK_CATSCOVEN, P.GIACENZA, "
                                          "P.LISTINO1 FROM Prodotti P INNER JOIN Iva I ON P.FK_IVA = I.RID "
                                          "WHERE P.RID = ?"));
        m_listino.prepare(QStringLiteral("SELECT PREZZO FROM Listini WHERE FK_ANAGRAFE = ? AND FK_PRODOTTO = ?"));
        // The rule for a quantity of 1, with no brand: the lowest range containing 1 wins, then
        // the lowest RID. The loaded rule runs from 0 to 1000 and therefore applies.
        m_regola.prepare(QStringLiteral("SELECT S.Sconto1, S.Sconto2, S.Sconto3 FROM CatScVenditeSconti S INNER JOIN "
                                        "CatScVendita H ON S.FK_CatScVendite = H.RID WHERE H.FK_Categoria = ? AND "
                                        "H.FK_Fascia = ? AND H.FK_Marca IS NULL AND S.RangeMin <= 1 AND "
                                        "S.RangeMax >= 1 ORDER BY S.RangeMin, S.RID LIMIT 1"));
        m_stock.prepare(QStringLiteral("SELECT SUM(QUANTITA) FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND "
                                       "FK_MAGAZZINO = ?"));
    }
    // Reads the customer once, then four queries per row, and adds up price with VAT plus stock.
    // For i = 38: list price 4.8, times 0.9 * 0.95 = 4.104, with 22% VAT 5.00688, plus 38 in stock
    // = 43.00688.
    double pagina(const QList<cRigaNuda>& righe, qint32 cliente, qint32 magazzino)
    {
        double somma = 0;
        m_cliente.bindValue(0, cliente);
        m_cliente.exec();
        // Stays 0 when the customer is not found or has no band; no loaded rule has band 0, so no
        // discount is then applied.
        qint32 fascia = 0;
        if (m_cliente.next())
            fascia = m_cliente.value(2).toInt();
        m_cliente.finish();
        for (const cRigaNuda& r : righe) {
            m_prodotto.bindValue(0, r.rid);
            m_prodotto.exec();
            double prezzo = 0, iva = 0;
            qint32 categoria = 0;
            if (m_prodotto.next()) {
                iva = m_prodotto.value(1).toDouble();
                categoria = m_prodotto.value(3).toInt();
                prezzo = m_prodotto.value(5).toDouble();
            }
            // finish() releases the cursor but keeps the statement prepared, ready for the next
            // row's values.
            m_prodotto.finish();
            m_listino.bindValue(0, cliente);
            m_listino.bindValue(1, r.rid);
            m_listino.exec();
            // A customer price of 0 counts as none and leaves the list price in place. The
            // discount rule below is applied to whichever price was chosen.
            if (m_listino.next() && m_listino.value(0).toDouble() != 0)
                prezzo = m_listino.value(0).toDouble();
            m_listino.finish();
            m_regola.bindValue(0, categoria);
            m_regola.bindValue(1, fascia);
            m_regola.exec();
            if (m_regola.next())
                prezzo *= (1 - m_regola.value(0).toDouble() / 100) * (1 - m_regola.value(1).toDouble() / 100);
            m_regola.finish();
            m_stock.bindValue(0, r.rid);
            m_stock.bindValue(1, magazzino);
            m_stock.exec();
            // A SUM without GROUP BY returns a row even when nothing matches; its NULL then
            // converts to 0.
            const double giacenza = m_stock.next() ? m_stock.value(0).toDouble() : 0;
            m_stock.finish();
            somma += prezzo * (1 + iva / 100) + giacenza;
        }
        return somma;
    }

private:
    QSqlQuery m_cliente, m_prodotto, m_listino, m_regola, m_stock;
};

// Prints SQLite's plan for one of the list's statements. The text goes through prepareSQL() first
// because SELECT TOP is not SQLite syntax, and the parameters are bound by position in the order
// sqlPagina() gave them. A failure is printed and the run goes on.
void piano(const client::cSqlPagina& p)
{
    QSqlQuery q(ado().currentDatabase());
    q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + ado().prepareSQL(p.sql));
    for (int i = 0; i < p.parametri.size(); ++i)
        q.bindValue(i, p.parametri.at(i));
    if (!q.exec()) {
        std::printf("  (plan not available: %s)\n", qPrintable(q.lastError().text()));
        return;
    }
    // Column 3 of EXPLAIN QUERY PLAN holds the readable description of the step.
    while (q.next())
        std::printf("  %s\n", qPrintable(q.value(3).toString()));
}

// The list's two pages and the floor's, in turns.
void confrontaPagine(client::frmRicerca& f, const char* cosa, const QByteArray& nome,
                     const std::function<void(const QList<cRigaNuda>&)>& extraNudo)
{
    // Built once, outside the timed calls, so the floor's figures contain no prepare.
    cPaginaNuda nuda(ado().currentDatabase());
    banco::Lato primaLista, primaNuda, dopoLista, dopoNuda;
    f.txtRicerca->setText(kTesto);
    int righeLista = 0, righeNude = 0;
    QString ultimaLista, ultimaNuda;
    for (int t = 0; t < kTurni; ++t) {
        // Going back to the first page at each turn makes fillGrid(2) below land on the same
        // second page every time, instead of moving further down the list.
        banco::misura(primaLista, nullptr, [&] { return f.fillGrid(-1); });
        righeLista = f.righe();
        // Declared outside the timed call because the floor's next page starts from its last row.
        // kTesto must therefore match at least one loaded product.
        QList<cRigaNuda> p;
        banco::misura(primaNuda, nullptr, [&] {
            p = nuda.prima(kTesto);
            if (extraNudo)
                extraNudo(p);
            return !p.isEmpty();
        });
        righeNude = int(p.size());
        banco::misura(dopoLista, nullptr, [&] { return f.fillGrid(2); });
        ultimaLista = f.testoCella(f.righe() - 1, 2);
        banco::misura(dopoNuda, nullptr, [&] {
            const QList<cRigaNuda> d = nuda.dopo(kTesto, p.last());
            if (extraNudo)
                extraNudo(d);
            if (!d.isEmpty())
                ultimaNuda = QStringLiteral("C%1").arg(d.last().rid - 1, 7, 10, QLatin1Char('0'));
            return !d.isEmpty();
        });
    }
    // Compares the row count of the first page and the code of the last row of the next page, as
    // left by the last turn. A difference is only reported; the timings are still printed.
    if (righeLista != righeNude || ultimaLista != ultimaNuda)
        std::fprintf(stderr, "the list and the floor differ: %d/%d rows, last %s/%s\n", righeLista, righeNude,
                     qPrintable(ultimaLista), qPrintable(ultimaNuda));
    banco::confronta(QByteArray(QByteArray(cosa) + ", first page").constData(), QByteArray(nome + "_prima"), primaLista, primaNuda, 2.0);
    banco::confronta(QByteArray(QByteArray(cosa) + ", next page").constData(), QByteArray(nome + "_successiva"), dopoLista, dopoNuda, 2.0);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this when QApplication is constructed, so it has to be set before. The offscreen
    // platform needs no display, and a value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number converts to 0 and becomes 1000. That minimum still holds eight
    // "Staffa inox" products (i = 38 to 934), a full first page.
    const int prodotti = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 200000;
    cTestEnv env;
    env.useSqlite();
    ado().executeSQL(QStringLiteral("INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (7, 'MB', 'Banco')"));
    // The same RID as the warehouse just inserted; carica() puts the stock there and the floor
    // sums it from there.
    client::gIDMagazzino = 7;
    QElapsedTimer tCarica;
    tCarica.start();
    if (!carica(prodotti, client::gIDMagazzino))
        return 1;
    std::printf("%d products loaded in %.1f s\n", prodotti, double(tCarica.elapsed()) / 1000.0);

    // Held open until the disconnect() at the end: the floor's statements are prepared once on
    // this connection and would not survive its closing between turns.
    ado().Connect();
    // The plans of the prefix search's two pages.
    const int tipo = ado().TipoServer();
    const client::cSqlPagina primo =
        client::sqlPagina(kBase, 3, kTesto, false, client::DaInizio, {}, QStringLiteral("DESCRIZIONE"), false, tipo);
    // The starting position is made up, as only the statement and its plan are wanted: RID 1000 is
    // i = 999, a "Cerniera".
    const client::cSqlPagina dopo = client::sqlPagina(kBase, 3, kTesto, false, client::PaginaSuccessiva,
                                                      {QStringLiteral("Staffa inox 50 mm"), 1000},
                                                      QStringLiteral("DESCRIZIONE"), false, tipo);
    std::printf("\nfirst page: %s\n", qPrintable(primo.sql));
    piano(primo);
    std::printf("next page: %s\n", qPrintable(dopo.sql));
    piano(dopo);
    std::printf("\n");
    int esito = 0;
    {
        client::frmRicerca f;
        // Queued before startMe(), whose event loop then runs it with the list already set up.
        // reject() at the end closes the dialog and lets startMe() return.
        QTimer::singleShot(0, &f, [&] {
            confrontaPagine(f, "prefix search on the description", "ricercaclient", {});

            // Anywhere in the description, as it is.
            f.chkCodiceProdotto->setChecked(true);
            // The text stands in the middle of the descriptions, so no prefix range can narrow the
            // search. This one is timed without a floor.
            f.txtRicerca->setText(QStringLiteral("inox 5"));
            std::vector<double> tempi;
            for (int t = 0; t < 9; ++t) {
                QElapsedTimer e;
                e.start();
                f.fillGrid(-1);
                f.fillGrid(2);
                // Microseconds for the two pages together; the division by 1000 in the printout
                // turns the median into milliseconds.
                tempi.push_back(double(e.nsecsElapsed()) / 1000.0);
            }
            std::printf("contains search (\"... F4\", \"inox 5\"), first and next page: median %.2f ms\n\n",
                        banco::mediana(tempi) / 1000);
            f.chkCodiceProdotto->setChecked(false);
            f.reject();
        });
        f.startMe(kBase, QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), false);
    }
    {
        client::frmRicerca f;
        // Lives in this block so that its statements are destroyed before the connection is
        // closed.
        cPrezziNudi prezzi(ado().currentDatabase());
        QTimer::singleShot(0, &f, [&] {
            // Adds the price and stock reads to both floor pages, inside the timed calls. Customer
            // 50 is also the last argument of startMe() below, so the list and the floor work for
            // the same customer.
            confrontaPagine(f, "product kind with prices and stock for a customer with a band", "ricercaclient_prodotti",
                            [&](const QList<cRigaNuda>& r) { prezzi.pagina(r, 50, client::gIDMagazzino); });
            f.reject();
        });
        f.startMe(kBase, QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), false, false, 2, false,
                  QStringLiteral("<CODICE¤1500|<DESCRIZIONE¤4000|>GIAC.¤900|>PREZZO¤1100|>IVATO¤1100"), 1, 50);
    }
    ado().disconnect();
    banco::stampaRatio();
    return esito;
}
