// The sell-out analysis of one year on 1,000,000 document lines (by
// default) over 2,000 brand/group/category combinations, on SQLite and, when
// the test script's server is given, on MariaDB: the whole analysis (the
// configuration read, the grouped pass read forward, the grid's rows with
// their brand totals) against the bare grouped statement it runs, stepped
// with QSqlQuery on the same database reading every value. The two run in
// turns; the medians are compared (goal: within 1.5x). Also the time of
// the slow method (a list query and six sums per combination) for 50
// combinations, to show what one pass saves, and SQLite's plan.
//
//   build/bench/bench_sellout [lines]

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "summaries/bSellOut.h"
#include "support/cTestEnv.h"
#include "cBanco.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

constexpr int kMarche = 20, kGruppi = 10, kCategorie = 10, kProdottiPerCombinazione = 5;
// 20 * 10 * 10 = 2,000 combinations with 5 products each, 10,000 products in all.
constexpr int kProdotti = kMarche * kGruppi * kCategorie * kProdottiPerCombinazione;
constexpr int kRighePerDocumento = 10;

// Rows in statements of up to n rows each (MariaDB takes one round trip a
// statement).
class cCaricatore
{
public:
    cCaricatore(QSqlDatabase db, QString testa, int colonne, int n) : m_db(db), m_testa(std::move(testa)), m_colonne(colonne), m_n(n) {}
    // Writes the last, partly filled block. The outcome is lost here, so a caller that needs it
    // calls scarica() itself first, after which this finds nothing left to write.
    ~cCaricatore() { scarica(); }
    bool aggiungi(const QVariantList& v)
    {
        // Appends the row's values one by one to a flat list, not as a nested list. Each row must
        // therefore bring exactly m_colonne values, or all placeholders after it shift.
        m_valori << v;
        // True here may only mean that the row is waiting. An error shows up at the call that
        // fills the block.
        if (++m_righe == m_n)
            return scarica();
        return true;
    }
    bool scarica()
    {
        if (m_righe == 0)
            return true;
        // One group of marks for each row: with 3 columns and 2 waiting rows the statement ends in
        // "(?,?,?),(?,?,?)", and the flat values are bound in that order.
        QString segni = u'(' + QStringList(m_colonne, QStringLiteral("?")).join(u',') + u')';
        QStringList tutte(m_righe, segni);
        QSqlQuery q(m_db);
        q.prepare(m_testa + tutte.join(u','));
        for (int i = 0; i < m_valori.size(); ++i)
            q.bindValue(i, m_valori.at(i));
        const bool ok = q.exec();
        if (!ok)
            std::fprintf(stderr, "%s: %s\n", qPrintable(m_testa.left(40)), qPrintable(q.lastError().text()));
        // The block is emptied after a failure too, so the destructor doesn't send the same rows
        // again.
        m_valori.clear();
        m_righe = 0;
        return ok;
    }

private:
    QSqlDatabase m_db;
    QString m_testa;
    int m_colonne, m_n;
    int m_righe = 0;
    QVariantList m_valori;
};

bool carica(int linee)
{
    QSqlDatabase db = ado().currentDatabase();
    const bool mysql = ado().TipoServer() == 2;
    // Rows in a statement. The largest one is the block of document lines: 500 * 10 rows of 5
    // values are 25,000 placeholders, within the 65,535 a MariaDB prepared statement accepts. On
    // SQLite it has 3,000.
    const int n = mysql ? 500 : 60;
    QSqlQuery q(db);
    bool ok = true;
    ok &= q.exec(QStringLiteral("INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (1, 'M1', 'Sede')"));
    ok &= q.exec(QStringLiteral("INSERT INTO Causali (RID, CODICE, DESCRIZIONE, OPERAZIONE) VALUES (1, 'MUOVE', 'Muove', -1)"));
    ok &= q.exec(QStringLiteral("INSERT INTO Causali (RID, CODICE, DESCRIZIONE, OPERAZIONE) VALUES (2, 'FERMA', 'Ferma', 0)"));
    const char* tipi[] = {"ACQ", "VEN", "RC", "RF", "ALT"};
    // Types 1 to 4 take causale 1, which moves stock, and type 5 takes causale 2, whose OPERAZIONE
    // of 0 keeps its documents out of the sums. The marker %2 occurs twice and one arg() fills
    // both.
    for (int t = 0; t < 5; ++t)
        ok &= q.exec(QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (%1, '%2', '%2', %3)")
                         .arg(t + 1)
                         .arg(QLatin1String(tipi[t]))
                         .arg(t == 4 ? 2 : 1));
    // Types 1 and 2 go under Tipo 1, types 3 and 4 under Tipo 2. Type 5 is in neither list.
    ok &= q.exec(QStringLiteral("INSERT INTO SellOutConfig (Tipo, FK_TipoDocumento) VALUES (1, 1), (1, 2), (2, 3), (2, 4)"));
    {
        // These three lists are shorter than a block, or may be, so the end of this scope is what
        // writes them, before the products that refer to them.
        cCaricatore m(db, QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES "), 3, n);
        for (int i = 1; i <= kMarche; ++i)
            ok &= m.aggiungi({i, QStringLiteral("M%1").arg(i), QStringLiteral("Marca %1").arg(i)});
        cCaricatore g(db, QStringLiteral("INSERT INTO Gruppi (RID, CODICE, DESCRIZIONE) VALUES "), 3, n);
        for (int i = 1; i <= kGruppi; ++i)
            ok &= g.aggiungi({i, QStringLiteral("G%1").arg(i), QStringLiteral("Gruppo %1").arg(i)});
        cCaricatore c(db, QStringLiteral("INSERT INTO CategorieMerceologiche (RID, CODICE, DESCRIZIONE) VALUES "), 3, n);
        for (int i = 1; i <= kCategorie; ++i)
            ok &= c.aggiungi({100 + i, QStringLiteral("C%1").arg(i), QStringLiteral("Categoria %1").arg(i)});
    }
    {
        cCaricatore p(db, QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_MARCA, FK_GRUPPO, FK_CATEGORIA, "
                                         "DISABILITATO) VALUES "),
                      7, n);
        for (int i = 0; i < kProdotti; ++i) {
            // Splits the product number into its three keys. Product 1234 is in combination 246,
            // which gives brand 1 + 246 % 20 = 7, group 1 + 12 % 10 = 3 and category 101 + 246 /
            // 200 = 102.
            const int combinazione = i / kProdottiPerCombinazione;
            ok &= p.aggiungi({1000 + i, QStringLiteral("P%1").arg(i), QStringLiteral("Prodotto %1").arg(i),
                              1 + combinazione % kMarche, 1 + (combinazione / kMarche) % kGruppi,
                              101 + combinazione / (kMarche * kGruppi), i % 50 == 0 ? 1 : 0});
        }
    }
    const int documenti = linee / kRighePerDocumento;
    {
        cCaricatore m(db, QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, "
                                         "FK_DESTINAZIONE) VALUES "),
                      7, n);
        // Its block holds the lines of n documents, so it fills just after the n-th document has
        // made the other loader write.
        cCaricatore d(db, QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, FK_PRODOTTO, CODPRODOTTO, QUANTITA, "
                                         "TOTPREZZONETTO) VALUES "),
                      5, n * kRighePerDocumento); // a document's lines go after their document
        const QVariant nullo(QMetaType(QMetaType::Int));
        // By k % 11, remainders 0 to 3 give type 1, 4 to 8 type 2, 9 type 3 for an even k or 4 for
        // an odd one, and 10 type 5. Documents 9 and 20 are thus of types 4 and 3.
        for (int k = 1; k <= documenti && ok; ++k) {
            // Two years of documents; purchases and sales mostly, returns
            // both ways, a type that moves no stock.
            const int tipo = 1 + (k % 11 < 4 ? 0 : k % 11 < 9 ? 1 : k % 11 == 9 ? 2 + k % 2 : 4);
            // Inbound documents have only a destination, outbound ones only an origin. The sums
            // tell the direction by which of the two is null.
            const bool carico = tipo == 1 || tipo == 3 || (tipo == 5 && k % 2);
            // The offsets 0 to 729 cover 2025 and 2026, 365 days each. The time of day runs from 8
            // to 17, so a date bound at midnight leaves out that day's documents.
            const QDateTime data(QDate(2025, 1, 1).addDays(k % 730), QTime(8 + k % 10, 0));
            ok &= m.aggiungi({k, k, data.date().year(), data, tipo, carico ? nullo : QVariant(1), carico ? QVariant(1) : nullo});
            for (int r = 0; r < kRighePerDocumento; ++r) {
                const int prodotto = (k * 7919 + r * 104729) % kProdotti;
                ok &= d.aggiungi({k, 1000 + prodotto, QStringLiteral("P%1").arg(prodotto), 1 + (k + r) % 5,
                                  double((k * 31 + r * 17) % 10000) / 100.0});
            }
        }
        // The order matters. The destructors would run the other way round, d before m, and send
        // the last lines ahead of their documents.
        ok &= m.scarica();
        ok &= d.scarica();
    }
    return ok;
}

// The slow method for the first n combinations of the grouped result.
double metodoLento(const cRisultatoSellOut& r, const FiltriSellOut& f, const cListeSellOut& l, int n)
{
    QElapsedTimer t;
    t.start();
    const cPeriodoSellOut p = periodoSellOut(f);
    // Runs one sum for one combination: verso chooses the direction, cond adds the period or type
    // conditions and v binds their dates. Only the quantity is read back, and a cursor that fails
    // counts as 0.
    const auto somma = [&](const QString& verso, const cRigaSellOut& x, const QString& cond, const QVariantList& v) {
        const QString sql = QStringLiteral(
                                "SELECT Sum(dm.Quantita), Sum(dm.TotPrezzoNetto) FROM Movimenti m INNER JOIN DettagliMovimento "
                                "dm ON m.RID = dm.FK_Movimento INNER JOIN TipoDocumenti td ON m.FK_TipoDocumento = td.RID "
                                "INNER JOIN Causali c ON td.FK_Causale = c.RID INNER JOIN Prodotti p ON dm.FK_Prodotto = "
                                "p.RID WHERE c.Operazione <> 0 AND ")
            + verso + QStringLiteral(" AND p.FK_Marca = %1 AND p.FK_Gruppo = %2 AND p.FK_Categoria = %3").arg(x.marca).arg(x.gruppo).arg(x.categoria)
            + cond;
        CursorePtr c = ado().apriCursore(sql, v, QStringLiteral("bench"));
        double q = 0;
        if (c && c->next())
            q = c->numero(0);
        return q;
    };
    const QString in = QStringLiteral("m.FK_Origine Is Null AND m.FK_Destinazione Is Not Null");
    const QString out = QStringLiteral("m.FK_Origine Is Not Null AND m.FK_Destinazione Is Null");
    const QString per = QStringLiteral(" AND m.Data >= ? AND m.Data < ?");
    // The upper bound is the day after the period and is excluded, so documents of 31/12/2026 at
    // any hour are still counted.
    const QVariantList vp{p.inizio, p.fine.addDays(1)};
    const auto lista = [](const QList<qint32>& k) -> QString {
        QStringList s;
        for (qint32 x : k)
            s << QString::number(x);
        return QStringLiteral(" AND m.FK_TipoDocumento IN (") + s.join(u',') + u')';
    };
    double controllo = 0;
    for (int i = 0; i < n && i < r.righe().size(); ++i) {
        const cRigaSellOut& x = r.righe().at(i);
        // Two sums for the stock before dataGiacenza, then two for the incoming and two for the
        // outgoing quantity of the period: the six statements a combination costs.
        controllo += somma(in, x, QStringLiteral(" AND m.Data < ?"), {p.dataGiacenza})
            - somma(out, x, QStringLiteral(" AND m.Data < ?"), {p.dataGiacenza});
        controllo += somma(in, x, per + lista(l.effettivi), vp) - somma(out, x, per + lista(l.nonEffettivi), vp);
        controllo += somma(out, x, per + lista(l.effettivi), vp) - somma(in, x, per + lista(l.nonEffettivi), vp);
    }
    (void)controllo;
    return double(t.nsecsElapsed()) / 1e6;
}

// Loads the data, times both sides and then the slow method. False means that loading failed, that
// the analysis and the bare statement gave different numbers of rows, or that there were none.
bool misura(const char* tipo, const QByteArray& nome, int linee)
{
    QElapsedTimer tCarica;
    tCarica.start();
    {
        cTransazione t(ado(), QStringLiteral("bench"));
        if (!carica(linee)) {
            std::fprintf(stderr, "%s: loading failed\n", tipo);
            return false;
        }
        t.commit();
    }
    ado().disconnect();
    // A bulk load leaves the planner without current statistics. They are gathered before the plan
    // is printed and the timing starts.
    QSqlQuery(ado().currentDatabase()).exec(ado().TipoServer() == 2 ? QStringLiteral("ANALYZE TABLE DettagliMovimento, Movimenti, Prodotti")
                                                                     : QStringLiteral("ANALYZE"));
    std::printf("%s: %d lines loaded in %.1f s\n", tipo, linee, double(tCarica.elapsed()) / 1000.0);
    ado().Connect();
    QSqlDatabase db = ado().currentDatabase();

    FiltriSellOut f;
    // The second of the two loaded years, so that a full year of movements lies before the period.
    f.dataInizio = QStringLiteral("01/01/2026");
    f.dataFine = QStringLiteral("31/12/2026");
    cListeSellOut l;
    getInSelectDocumenti(l, QStringLiteral("bench"));
    // Built once, outside the timing. The floor runs this text and these values, while the routine
    // builds its own at each turn.
    const cStatementSellOut st = sqlSellOut(f, l);
    if (ado().TipoServer() != 2) {
        std::printf("plan of the grouped pass:\n");
        banco::piano(db, st.sql, st.valori);
    }

    banco::Lato routine, pavimento;
    int nRighe = 0, nCombinazioni = 0, nNudo = 0;
    cRisultatoSellOut ultimo;
    // The sides alternate within each turn, so a slow phase of the machine or a warming cache
    // touches both.
    for (int turno = 0; turno < 7; ++turno) {
        banco::misura(routine, nullptr, [&] {
            cListeSellOut liste;
            if (!getInSelectDocumenti(liste, QStringLiteral("bench")))
                return false;
            cRisultatoSellOut r;
            if (!calcolaSellOut(f, liste, r, QStringLiteral("bench")))
                return false;
            nRighe = int(righeGrigliaSellOut(r, true).size());
            nCombinazioni = int(r.righe().size());
            // Kept for the slow method below, which takes its combinations from this result.
            ultimo = r;
            return true;
        });
        banco::misura(pavimento, nullptr, [&] {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(st.sql);
            for (int i = 0; i < st.valori.size(); ++i)
                q.bindValue(i, st.valori.at(i));
            if (!q.exec())
                return false;
            nNudo = 0;
            while (q.next()) {
                // Reads 16 values from each row. If the statement's column list changes, this
                // count has to follow.
                for (int i = 0; i < 16; ++i)
                    (void)q.value(i);
                ++nNudo;
            }
            return true;
        });
    }
    std::printf("%s: %d combinations, %d grid rows (bare: %d)\n", tipo, nCombinazioni, nRighe, nNudo);
    banco::confronta(QByteArray(QByteArray(tipo) + " sell-out of a year").constData(), QByteArray("sellout_year_" + nome), routine, pavimento, 1.5);
    const double lento = metodoLento(ultimo, f, l, 50);
    // The time for all combinations is scaled from the 50 measured: 100 ms for 50 would be 100 *
    // 2000 / 50 / 1000 = 4.0 s for 2,000.
    std::printf("%s: the six-sums-per-row method for 50 combinations: %.0f ms (for all %d about %.1f s); "
                "one pass: %.0f ms\n",
                tipo, lento, nCombinazioni, lento * nCombinazioni / 50 / 1000, routine.mediana() / 1000);
    return nCombinazioni == nNudo && nCombinazioni > 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int linee = argc > 1 ? std::max(10000, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    int rc = 0;
    {
        // The inner scope ends the SQLite environment before the one for MariaDB is made.
        cTestEnv env;
        env.useSqlite(QStringLiteral("bench_sellout.db"));
        if (!misura("SQLite", "sqlite", linee))
            rc = 1;
    }
    bool configurato = false;
    // Called only for the flag, which says whether a server is configured. The returned text is
    // dropped.
    cTestEnv::mySqlServerText(&configurato);
    if (configurato) {
        cTestEnv env;
        QString err;
        if (!env.useMySql(&err)) {
            std::fprintf(stderr, "MariaDB: %s\n", qPrintable(err));
            rc = 1;
        } else if (!misura("MariaDB", "mariadb", linee)) {
            rc = 1;
        }
    } else {
        std::printf("MariaDB: QUARNELO_TEST_MYSQL not set, skipped (run under scripts/test's server)\n");
    }
    banco::stampaRatio();
    return rc;
}
