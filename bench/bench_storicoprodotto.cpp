// Product history benchmark: a database of 2,000,000 document lines over 6
// warehouses (purchases, sales and transfers, 10 lines a document) in which
// one product has 200,000 lines and another 20,000. For each it times the
// history window's search, from the click to the list shown with its
// totals and the stored stock compared, against the floor: the same
// statement prepared once and stepped by a bare QSqlQuery reading every
// selected value. Routine and floor run in turns; medians of five. On the
// SQLite file, and on MariaDB when QUARNELO_TEST_MYSQL is set.
//
// Goals: each search within 1.5 times its floor (the statement goes
// through the index on DettagliMovimento(FK_Prodotto)), and the ratio at
// 200,000 lines no more than 1.1 times the ratio at 20,000 (flat in size).
//
//   build/bench/bench_storicoprodotto [lines]   (the whole database's lines)

#include "cBanco.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"
#include "views/bStoricoProdotto.h"
#include "views/ui/cCampoRicerca.h"
#include "views/ui/frmStoricoProdotto.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

namespace {

const int kGiri = 5;
const int kRighePerDocumento = 10;

struct Mondo {
    qint32 grande = 0, piccolo = 0;
};

// Inserts rows a block at a time (the documents' block fills just before
// the block of their lines): "INSERT INTO T (cols) VALUES (?, ...), ...".
class cBlocchi
{
public:
    cBlocchi(QString testa, int colonne, int blocco) : m_testa(std::move(testa)), m_colonne(colonne), m_blocco(blocco) {}
    bool aggiungi(const QVariantList& riga)
    {
        m_valori += riga;
        return ++m_righe < m_blocco || scrivi();
    }
    bool scrivi()
    {
        if (m_righe == 0)
            return true;
        const QString uno = QStringLiteral("(") + QStringList(m_colonne, QStringLiteral("?")).join(u',')
            + QStringLiteral(")");
        const QString sql = m_testa + QStringList(m_righe, uno).join(u',');
        const bool ok = ado().executeSQL(sql, m_valori, QStringLiteral("bench"));
        m_valori.clear();
        m_righe = 0;
        return ok;
    }

private:
    QString m_testa;
    int m_colonne;
    int m_blocco;
    QVariantList m_valori;
    int m_righe = 0;
};

bool carica(int righe, Mondo& m)
{
    QElapsedTimer t;
    t.start();
    cDatiTest d(QStringLiteral("bench"));
    QList<qint32> magazzini;
    for (int i = 1; i <= 6; ++i)
        magazzini << d.magazzino(QStringLiteral("M%1").arg(i), QStringLiteral("Magazzino %1").arg(7 - i));
    using C = cDatiTest;
    const auto tipo = [&](C::Lato o, C::Lato de) {
        C::Causale c;
        c.origine = o;
        c.destinazione = de;
        c.operazione = true;
        C::TipoDocumento td;
        td.causale = d.causale(c);
        return d.tipoDocumento(td);
    };
    const qint32 tipi[] = {tipo(C::Fornitore, C::Magazzino), tipo(C::Magazzino, C::Cliente),
                           tipo(C::Magazzino, C::Magazzino)};
    QList<qint32> parti;
    for (int i = 0; i < 50; ++i)
        parti << (i % 2 ? d.cliente() : d.fornitore());
    QList<qint32> prodotti;
    for (int i = 0; i < 100; ++i) {
        C::Prodotto p;
        p.codice = QStringLiteral("B%1").arg(i);
        prodotti << d.prodotto(p);
    }
    if (!d.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(d.errori()));
        return false;
    }
    m.grande = prodotti.at(0);
    m.piccolo = prodotti.at(1);
    const qint32 base = ado().getValueBySQL(QStringLiteral("SELECT MAX(RID) FROM Movimenti"), QStringLiteral("bench"))
                            .toInt();
    cTransazione tr(ado(), QStringLiteral("bench"));
    cBlocchi mov(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, "
                                "FK_DESTINAZIONE, FK_CONTROPARTITA) VALUES "),
                 8, 20);
    cBlocchi dett(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, Quantita, Prezzo, "
                                 "PrezzoNetto, ValoreIva, TotaleRiga, Taglio, Ora) VALUES "),
                  9, 20 * kRighePerDocumento);
    const QVariant nessuno(QMetaType::fromType<int>());
    const QDate inizio(2015, 1, 1);
    const int documenti = righe / kRighePerDocumento;
    for (int doc = 0; doc < documenti; ++doc) {
        const int k = doc % 3;
        const qint32 o = magazzini.at(doc % 6), de = magazzini.at((doc + 1) % 6);
        const QDate data = inizio.addDays(doc / 100);
        const qint32 rid = base + 1 + doc;
        if (!mov.aggiungi({rid, doc + 1, data.year(), data, tipi[k], k == 0 ? nessuno : QVariant(o),
                           k == 1 ? nessuno : QVariant(de), k == 2 ? nessuno : QVariant(parti.at(doc % 50))}))
            return false;
        for (int r = 0; r < kRighePerDocumento; ++r) {
            const int n = doc * kRighePerDocumento + r;
            // One line in ten of the large product, one in a hundred of the
            // small one, the rest over the others.
            const qint32 p = r == 0 ? m.grande : (r == 1 && doc % 10 == 0) ? m.piccolo : prodotti.at(2 + n % 98);
            const double q = 1 + n % 7 + (n % 4) * 0.25;
            const Currency prezzo = Currency::fromRaw(10000 + (n % 500) * 100);
            if (!dett.aggiungi({rid, p, q, QVariant::fromValue(prezzo), QVariant::fromValue(prezzo), 22.0,
                                QVariant::fromValue(Currency::fromDouble(prezzo.toDouble() * q)),
                                QVariant::fromValue(prezzo), QDateTime(data, QTime(8, 0).addSecs(n % 30000))}))
                return false;
        }
    }
    if (!mov.scrivi() || !dett.scrivi() || !tr.commit())
        return false;
    // A database in use has the statistics of its tables: a bulk load
    // leaves the server's estimates behind until it recomputes them.
    if (ado().TipoServer() == cAdoSqlServer::MySql)
        for (const char* t : {"Movimenti", "DettagliMovimento", "TipoDocumenti", "Causali", "Magazzini", "Anagrafiche"})
            ado().executeSQL(QStringLiteral("ANALYZE TABLE ") + QString::fromLatin1(t), QStringLiteral("bench"));
    else
        ado().executeSQL(QStringLiteral("ANALYZE"), QStringLiteral("bench"));
    ado().disconnect();
    std::printf("%d lines loaded in %.1f s\n", righe, t.elapsed() / 1000.0);
    return true;
}

// The floor: the history's statement prepared once, every value read.
bool pavimento(qint32 prodotto, qint64* righe)
{
    ado().Connect(QStringLiteral("bench"));
    QSqlQuery q(ado().currentDatabase());
    q.setForwardOnly(true);
    q.prepare(ado().prepareSQL(sqlStoricoProdotto()));
    q.addBindValue(prodotto);
    const bool ok = q.exec();
    const int n = q.record().count();
    qint64 k = 0;
    QVariant v;
    while (q.next()) {
        for (int c = 0; c < n; ++c)
            v = q.value(c);
        ++k;
    }
    q.finish();
    ado().disconnect();
    *righe = k;
    return ok;
}

// The ratio of the search of the product against its floor.
double misuraProdotto(const char* tipo, const QByteArray& nome, qint32 prodotto)
{
    frmStoricoProdotto f;
    f.campoProdotto->imposta(QStringLiteral("B"), QString(), prodotto);
    banco::Lato routine, floor;
    qint64 righe = 0;
    for (int giro = 0; giro < kGiri; ++giro) {
        banco::misura(routine, nullptr, [&] {
            f.eseguiRicerca();
            return f.storico().letto;
        });
        banco::misura(floor, nullptr, [&] { return pavimento(prodotto, &righe); });
    }
    if (f.modello->rowCount() != righe + 4)
        std::fprintf(stderr, "rows differ: %d / %lld\n", f.modello->rowCount(), qlonglong(righe));
    const QByteArray cosa = QByteArray("  ") + tipo + ", " + QByteArray::number(righe) + " lines";
    return banco::confronta(cosa.constData(), "storico_" + nome, routine, floor, 1.5);
}

bool misura(const char* tipo, const QByteArray& nome, int righe)
{
    Mondo m;
    if (!carica(righe, m))
        return false;
    if (nome == "sqlite") {
        ado().Connect(QStringLiteral("bench"));
        std::printf("query plan:\n");
        banco::piano(ado().currentDatabase(), ado().prepareSQL(sqlStoricoProdotto()), {m.grande});
        ado().disconnect();
    } else {
        // The server's plan: table, access, key, rows.
        ado().Connect(QStringLiteral("bench"));
        QSqlQuery q(ado().currentDatabase());
        q.prepare(QStringLiteral("EXPLAIN ") + ado().prepareSQL(sqlStoricoProdotto()));
        q.addBindValue(m.grande);
        q.exec();
        std::printf("query plan:\n");
        while (q.next())
            std::printf("    %s %s %s %s\n", qPrintable(q.value(2).toString()), qPrintable(q.value(3).toString()),
                        qPrintable(q.value(5).toString()), qPrintable(q.value(8).toString()));
        ado().disconnect();
    }
    const double grande = misuraProdotto(tipo, nome + "_" + QByteArray::number(righe / 10), m.grande);
    const double piccolo = misuraProdotto(tipo, nome + "_" + QByteArray::number(righe / 100), m.piccolo);
    std::printf("  growth from %d to %d lines: %.2f (goal 1.10)\n", righe / 100, righe / 10, grande / piccolo);
    banco::ratio("storico_crescita_" + nome, grande / piccolo, 1.1);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gDecimaliDopo = 2;
    gPrezzoMedio = 0;
    const int righe = argc > 1 ? std::max(10000, QString::fromLocal8Bit(argv[1]).toInt()) : 2000000;
    int rc = 0;
    {
        cTestEnv env;
        env.useSqlite(QStringLiteral("bench_storicoprodotto.db"));
        if (!misura("SQLite", "sqlite", righe)) {
            for (const QString& t : env.msg().texts())
                std::fprintf(stderr, "%s\n", qPrintable(t));
            for (const cScriptedCall& c : env.msg().calls())
                if (c.kind == cScriptedCall::ErrorWindow)
                    std::fprintf(stderr, "%s\n", qPrintable(c.error.descrizione));
            rc = 1;
        }
    }
    bool configurato = false;
    cTestEnv::mySqlServerText(&configurato);
    if (configurato) {
        cTestEnv env;
        QString err;
        if (!env.useMySql(&err)) {
            std::fprintf(stderr, "MariaDB: %s\n", qPrintable(err));
            rc = 1;
        } else if (!misura("MariaDB", "mariadb", righe)) {
            rc = 1;
        }
    } else {
        std::printf("MariaDB: QUARNELO_TEST_MYSQL not set, skipped (run under scripts/test's server)\n");
    }
    banco::stampaRatio();
    return rc;
}
