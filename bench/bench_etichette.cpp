// Barcode labels at catalogue size, on an SQLite file: the label window's
// search without a filter and its "add all" (twice: every product new, then
// every product one label more), against floors that do the same work by
// bare means: the same statement read forward into a vector of rows, and
// the print list built with a hash of the products listed. At 10,000 and
// at 100,000 products; the growth figure is how much faster the window's
// time grows than its floor's from the small to the large catalogue (1: in
// step with the rows). Beside it, how much the floor itself and the bare
// steps of the search's statement (no value read) grow: the statement
// walks the description's index and looks each product up in its table
// by key, in the descriptions' order: at the larger catalogue those
// look-ups fall outside the connection's page cache and the processor's,
// so the steps grow much faster than the rows, and they weigh more in the
// window's time than in the floor's, which spends more of its own on
// each row.
//
//   build/bench/bench_etichette

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"
#include "views/bStampaBarCode.h"
#include "views/ui/frmStampaBarCode.h"
#include "cBanco.h"

#include <QApplication>
#include <QHash>
#include <QSqlQuery>
#include <cstdio>

namespace {

const int kGiri = 5;

bool prepara(int prodotti)
{
    QSqlDatabase db = ado().currentDatabase();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("DELETE FROM Prodotti")) || !db.transaction())
        return false;
    q.prepare(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, DISABILITATO) VALUES (?, ?, ?, 0)"));
    for (int i = 1; i <= prodotti; ++i) {
        q.bindValue(0, i);
        q.bindValue(1, QStringLiteral("E%1").arg(i, 7, 10, QChar(u'0')));
        q.bindValue(2, QStringLiteral("Prodotto %1").arg((i * 7919) % prodotti, 7, 10, QChar(u'0')));
        if (!q.exec()) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

// The search's floor: the window's statement read forward into rows.
bool pavimentoRicerca(QList<RigaEtichette>& righe)
{
    righe.clear();
    QSqlQuery q(ado().currentDatabase());
    q.setForwardOnly(true);
    if (!q.exec(sqlStampaBarCode({})))
        return false;
    while (q.next()) {
        RigaEtichette r;
        r.rid = q.value(0).toInt();
        r.codice = q.value(1).toString();
        r.descrizione = q.value(2).toString();
        r.marca = q.value(3).toString();
        righe.append(std::move(r));
    }
    return true;
}

// The floor of adding every found product to the print list: a hash of
// the products listed, a new row or a label more, and the labels counted.
qint64 pavimentoAggiungi(QList<RigaEtichette>& stampa, const QList<RigaEtichette>& trovati)
{
    QHash<qint32, qsizetype> posto;
    posto.reserve(stampa.size() + trovati.size());
    for (qsizetype i = 0; i < stampa.size(); ++i)
        posto.insert(stampa.at(i).rid, i);
    for (const RigaEtichette& t : trovati) {
        const auto it = posto.constFind(t.rid);
        if (it != posto.constEnd()) {
            RigaEtichette& r = stampa[*it];
            r.quantita = QString::number(r.quantita.toDouble() + 1);
        } else {
            posto.insert(t.rid, stampa.size());
            stampa.append(t);
            stampa.last().quantita = QStringLiteral("1");
        }
    }
    qint64 etichette = 0;
    for (const RigaEtichette& r : stampa)
        etichette += qint64(r.quantita.toDouble());
    return etichette;
}

// The search statement's steps alone, on the same connection: what the
// window and its floor both wait for.
bool passiRicerca(int* righe)
{
    const QVariant h = ado().currentDatabase().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = ado().prepareSQL(sqlStampaBarCode({})).toUtf8();
    if (sqlite3_prepare_v2(*static_cast<sqlite3* const*>(h.constData()), sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    *righe = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        ++*righe;
    return sqlite3_finalize(st) == SQLITE_OK;
}

struct Misure {
    banco::Lato ricerca, ricercaP, aggiungi, aggiungiP, passi;
};

bool misura(int prodotti, Misure& m)
{
    if (!prepara(prodotti)) {
        std::fprintf(stderr, "fixture of %d products not written\n", prodotti);
        return false;
    }
    auto* f = new frmStampaBarCode(nullptr);
    f->resize(1366, 698);
    f->show();
    bool ok = true;
    for (int giro = 0; giro < kGiri && ok; ++giro) {
        banco::misura(m.ricerca, nullptr, [&] {
            f->cmdAction_Click(0);
            return f->modelloDisponibile->rowCount() == prodotti;
        });
        QList<RigaEtichette> righe;
        banco::misura(m.ricercaP, nullptr, [&] { return pavimentoRicerca(righe) && righe.size() == prodotti; });
        int passi = 0;
        banco::misura(m.passi, nullptr, [&] { return passiRicerca(&passi) && passi == prodotti; });
        f->cmdAction_Click(6);
        banco::misura(m.aggiungi, nullptr, [&] {
            f->cmdAction_Click(4);
            f->cmdAction_Click(4);
            return f->modelloStampa->rowCount() == prodotti;
        });
        QList<RigaEtichette> stampa;
        banco::misura(m.aggiungiP, nullptr, [&] {
            pavimentoAggiungi(stampa, righe);
            return pavimentoAggiungi(stampa, righe) == 2 * qint64(prodotti);
        });
        ok = f->modelloStampa->righe().value(prodotti - 1).quantita == QLatin1String("2");
    }
    delete f;
    if (!ok)
        std::fprintf(stderr, "the window's print list is not what the floor made\n");
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    cTestEnv env;
    env.useSqlite(QStringLiteral("bench_etichette.db"));
    ado().Connect(QStringLiteral("bench"));
    Misure piccolo, grande;
    const bool ok = misura(10000, piccolo) && misura(100000, grande);
    ado().disconnect();
    if (!ok)
        return 1;
    std::printf("labels, medians of %d turns\n", kGiri);
    banco::confronta("  search, 10,000 products", "etichette_ricerca_10000", piccolo.ricerca, piccolo.ricercaP, 2.0);
    banco::confronta("  search, 100,000 products", "etichette_ricerca_100000", grande.ricerca, grande.ricercaP, 2.0);
    banco::confronta("  add all twice, 10,000 products", "etichette_aggiungi_10000", piccolo.aggiungi, piccolo.aggiungiP,
                     2.0);
    banco::confronta("  add all twice, 100,000 products", "etichette_aggiungi_100000", grande.aggiungi,
                     grande.aggiungiP, 2.0);
    const auto crescita = [](const Misure& p, const Misure& g, banco::Lato Misure::*r, banco::Lato Misure::*f) {
        return ((g.*r).mediana() / std::max(1.0, (p.*r).mediana()))
               / ((g.*f).mediana() / std::max(1.0, (p.*f).mediana()));
    };
    const double cr = crescita(piccolo, grande, &Misure::ricerca, &Misure::ricercaP);
    const double ca = crescita(piccolo, grande, &Misure::aggiungi, &Misure::aggiungiP);
    std::printf("  growth from 10,000 to 100,000 products against the floor's: search %.2f, add all %.2f\n", cr, ca);
    const auto volte = [&](banco::Lato Misure::*l) { return (grande.*l).mediana() / std::max(1.0, (piccolo.*l).mediana()); };
    std::printf("  for 10 times the products the search took %.1f times as long, its floor %.1f, the statement's "
                "steps alone %.1f (%.2f ms and %.2f ms)\n",
                volte(&Misure::ricerca), volte(&Misure::ricercaP), volte(&Misure::passi), piccolo.passi.mediana() / 1000,
                grande.passi.mediana() / 1000);
    banco::ratio("etichette_crescita_ricerca", cr, 1.1);
    banco::ratio("etichette_crescita_aggiungi", ca, 1.1);
    banco::stampaRatio();
    return 0;
}
