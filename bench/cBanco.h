#pragma once
// What the benchmarks share: a routine and its floor run in turns (routine,
// floor, routine, floor ...) so that the disk and the machine's load fall
// on both alike, the median of the turns, the time an SQLite commit takes
// measured apart, and the closing lines a script reads:
//
//   RATIO <name> <value> <goal>

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace banco {

inline double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figura {
    QByteArray nome;
    double valore;
    double obiettivo;
};

inline std::vector<Figura>& figure()
{
    static std::vector<Figura> f;
    return f;
}

// Notes a figure for the closing lines.
inline void ratio(const QByteArray& nome, double valore, double obiettivo)
{
    figure().push_back({nome, valore, obiettivo});
}

// A figure's number as a script reads it, with a point whatever the
// locale the benchmark runs in (Qt takes the user's for printf).
inline QByteArray numeroRatio(double v)
{
    return QByteArray::number(v, 'f', 2);
}

// The closing lines, one per figure, after the readable ones.
inline void stampaRatio()
{
    for (const Figura& f : figure())
        std::printf("RATIO %s %s %s\n", f.nome.constData(), numeroRatio(f.valore).constData(),
                    numeroRatio(f.obiettivo).constData());
    std::fflush(stdout);
}

// The time of the commits on an SQLite connection: from the moment the
// library starts a commit to the moment the write-ahead log has it (its
// fsync included). Sums every commit since the last azzera().
class cOrologioCommit
{
public:
    explicit cOrologioCommit(const QSqlDatabase& db)
    {
        const QVariant v = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
        if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
            m_h = *static_cast<sqlite3* const*>(v.constData());
        if (m_h) {
            m_t.start();
            sqlite3_commit_hook(m_h, &cOrologioCommit::inizio, this);
            sqlite3_wal_hook(m_h, &cOrologioCommit::fine, this);
        }
    }
    ~cOrologioCommit()
    {
        if (m_h) {
            sqlite3_commit_hook(m_h, nullptr, nullptr);
            sqlite3_wal_autocheckpoint(m_h, 1000);
        }
    }
    bool attivo() const { return m_h != nullptr; }
    void azzera() { m_totale = 0; }
    // Microseconds spent committing since azzera().
    double us() const { return m_totale / 1000.0; }

private:
    static int inizio(void* p)
    {
        auto* o = static_cast<cOrologioCommit*>(p);
        o->m_avvio = o->m_t.nsecsElapsed();
        return 0;
    }
    static int fine(void* p, sqlite3* h, const char*, int pagine)
    {
        auto* o = static_cast<cOrologioCommit*>(p);
        if (o->m_avvio >= 0)
            o->m_totale += o->m_t.nsecsElapsed() - o->m_avvio;
        o->m_avvio = -1;
        // The library's own checkpoint, as without the hook.
        if (pagine >= 1000)
            sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    sqlite3* m_h = nullptr;
    QElapsedTimer m_t;
    qint64 m_avvio = -1;
    qint64 m_totale = 0;
};

// The statements an SQLite connection runs, counted per text: set
// QUARNELO_BENCH_TRACCIA=1 to see what a routine does when writing its floor.
class cTraccia
{
public:
    explicit cTraccia(const QSqlDatabase& db)
    {
        if (qgetenv("QUARNELO_BENCH_TRACCIA") != "1")
            return;
        const QVariant v = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
        if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
            m_h = *static_cast<sqlite3* const*>(v.constData());
        if (m_h)
            sqlite3_trace_v2(m_h, SQLITE_TRACE_STMT, &cTraccia::nota, this);
    }
    ~cTraccia()
    {
        if (!m_h)
            return;
        sqlite3_trace_v2(m_h, 0, nullptr, nullptr);
        std::vector<std::pair<int, QByteArray>> v;
        int tot = 0;
        for (auto it = m_conta.cbegin(); it != m_conta.cend(); ++it) {
            v.push_back({it.value(), it.key()});
            tot += it.value();
        }
        std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [n, t] : v)
            std::fprintf(stderr, "%6d  %s\n", n, t.constData());
        std::fprintf(stderr, "%6d  statements in all\n", tot);
    }

private:
    static int nota(unsigned, void* p, void* st, void*)
    {
        const char* t = sqlite3_sql(static_cast<sqlite3_stmt*>(st));
        static_cast<cTraccia*>(p)->m_conta[QByteArray(t ? t : "?")]++;
        return 0;
    }
    sqlite3* m_h = nullptr;
    QHash<QByteArray, int> m_conta;
};

// One side's turns: total time and commit time of each, in microseconds.
struct Lato {
    std::vector<double> totale, commit;
    double mediana() const { return banco::mediana(totale); }
    double medianaCommit() const { return banco::mediana(commit); }
    // The median of the turns with their commits taken out.
    double medianaSenzaCommit() const
    {
        std::vector<double> v;
        for (size_t i = 0; i < totale.size(); ++i)
            v.push_back(totale[i] - (i < commit.size() ? commit[i] : 0));
        return banco::mediana(v);
    }
};

// Times f in microseconds and notes it, with the commits it made.
inline void misura(Lato& lato, cOrologioCommit* orologio, const std::function<bool()>& f)
{
    if (orologio)
        orologio->azzera();
    QElapsedTimer t;
    t.start();
    const bool ok = f();
    const double us = t.nsecsElapsed() / 1000.0;
    if (!ok)
        std::fprintf(stderr, "a run failed\n");
    lato.totale.push_back(us);
    lato.commit.push_back(orologio && orologio->attivo() ? orologio->us() : 0);
}

// The readable line of a routine against its floor, and its figure.
inline double confronta(const char* cosa, const QByteArray& nome, const Lato& routine, const Lato& pavimento,
                        double obiettivo)
{
    const double r = routine.mediana() / std::max(1.0, pavimento.mediana());
    const double rs = routine.medianaSenzaCommit() / std::max(1.0, pavimento.medianaSenzaCommit());
    std::printf("%s: %.2f ms (commit %.2f ms) against the floor's %.2f ms (commit %.2f ms): ratio %.2f, "
                "without the commits %.2f (goal %.2f; medians of %d turns each)\n",
                cosa, routine.mediana() / 1000, routine.medianaCommit() / 1000, pavimento.mediana() / 1000,
                pavimento.medianaCommit() / 1000, r, rs, obiettivo, int(routine.totale.size()));
    ratio(nome, r, obiettivo);
    return r;
}

// A routine against the floor on the sqlite3 C API: the readable line and
// two figures, with the commits (nome) and without them (nome + "_senza_commit").
inline void confrontaApi(const char* cosa, const QByteArray& nome, const Lato& routine, const Lato& pavimento,
                         double obiettivo, double obiettivoSenzaCommit)
{
    const double r = routine.mediana() / std::max(1.0, pavimento.mediana());
    const double rs = routine.medianaSenzaCommit() / std::max(1.0, pavimento.medianaSenzaCommit());
    std::printf("%s: %.2f ms (without the commit %.2f ms) against %.2f ms (%.2f ms): ratio %.2f (goal %.2f), "
                "without the commits %.2f (goal %.2f; medians of %d turns each)\n",
                cosa, routine.mediana() / 1000, routine.medianaSenzaCommit() / 1000, pavimento.mediana() / 1000,
                pavimento.medianaSenzaCommit() / 1000, r, obiettivo, rs, obiettivoSenzaCommit,
                int(routine.totale.size()));
    ratio(nome, r, obiettivo);
    ratio(nome + "_senza_commit", rs, obiettivoSenzaCommit);
}

// Prints SQLite's query plan of a statement with its values, one step a line.
inline void piano(QSqlDatabase db, const QString& sql, const QVariantList& p)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    for (int i = 0; i < p.size(); ++i)
        q.bindValue(i, p[i]);
    q.exec();
    while (q.next())
        std::printf("    %s\n", qPrintable(q.value(3).toString()));
}

} // namespace banco
