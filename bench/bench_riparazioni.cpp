// The forced repair of the document-line amounts over 1,000,000 lines on
// one SQLite file, against the floor: one bare UPDATE that rewrites a
// column of the same lines. Prints both times, best of three runs each,
// and their ratio. The goal is a ratio within 3.
//
// The archive: 100,000 documents of 10 lines with varied prices, discounts,
// quantities and VAT rates, written in one prepared insert transaction.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "maintenance/bRiparazioni.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {

// Fills the archive once, then runs three rounds on the same lines, each a plain UPDATE followed
// by the forced recalculation. The fastest time of each side is kept separately, so the final
// ratio may combine two different rounds. A failed load, UPDATE or recalculation ends the program
// with 1, while a ratio beyond the goal still returns 0.
const int kDocumenti = 100000;
const int kRighePerDocumento = 10;

// Meant to run inside the caller's transaction: it opens none itself and returns false at the
// first insert that fails.
bool crea()
{
    QSqlDatabase db = ado().currentDatabase();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE) VALUES (900, 'FT')")))
        return false;
    QSqlQuery m(db), r(db);
    m.prepare(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) "
                             "VALUES (?, ?, 2024, '2024-01-01 00:00:00', 900)"));
    r.prepare(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, Prezzo, Sconto, Sconto2, Sconto3, Quantita, "
                             "ValoreIva) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    const double sconti[] = {0, 5, 10, 12.5, 33.33};
    const double iva[] = {4, 10, 22};
    for (int d = 1; d <= kDocumenti; ++d) {
        m.bindValue(0, d);
        m.bindValue(1, d);
        if (!m.exec())
            return false;
        for (int i = 0; i < kRighePerDocumento; ++i) {
            // A running number unique to each line, from which all its values derive. For d = 1
            // and i = 7, k is 17: price 1.16, discounts 10, 12.5 and 0, quantity 0.5, VAT 22. The
            // cycles share no common factor and together outlast a million lines, so no two lines
            // carry the same combination.
            const int k = d * kRighePerDocumento + i;
            r.bindValue(0, d);
            r.bindValue(1, double(k % 9973) / 100.0 + 0.99);
            r.bindValue(2, sconti[k % 5]);
            r.bindValue(3, sconti[(k / 5) % 5]);
            // Only the first two entries are used here, so the third discount is 0 or 5.
            r.bindValue(4, sconti[(k / 25) % 2]);
            r.bindValue(5, double(k % 17 + 1) / 2.0);
            r.bindValue(6, iva[k % 3]);
            if (!r.exec())
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cTestEnv env;
    env.useSqlite();
    std::printf("Creazione di %d righe...\n", kDocumenti * kRighePerDocumento);
    std::fflush(stdout);
    if (!eseguiTransazione(ado(), QStringLiteral("bench"), crea)) {
        std::printf("creazione fallita\n");
        return 1;
    }
    // -1 marks a side with no time yet, since 0 ms is a possible reading.
    qint64 nudo = -1, riparazione = -1;
    for (int giro = 0; giro < 3; ++giro) {
        QElapsedTimer t;
        t.start();
        const bool ok = eseguiTransazione(ado(), QStringLiteral("bench"), [] {
            // Leaves totals without discounts or VAT, so TotaleRiga holds the same values before
            // every recalculation.
            return ado().executeSQL(QStringLiteral("UPDATE DettagliMovimento SET TotaleRiga = Prezzo * Quantita"),
                                    QVariantList{});
        });
        // Read after eseguiTransazione returns, so the floor includes the transaction around the
        // UPDATE.
        const qint64 a = t.elapsed();
        if (!ok)
            return 1;
        t.restart();
        const auto e = riparazioni::eseguiRicalcolo(ado(), true);
        const qint64 b = t.elapsed();
        if (!e.ok) {
            std::printf("riparazione fallita: %s\n", qPrintable(e.errore));
            return 1;
        }
        nudo = nudo < 0 ? a : std::min(nudo, a);
        riparazione = riparazione < 0 ? b : std::min(riparazione, b);
        std::printf("giro %d: UPDATE nudo %lld ms, ricalcolo forzato %lld ms\n", giro + 1, (long long)a, (long long)b);
        std::fflush(stdout);
    }
    // The divisor is at least 1, which avoids a division by zero when the UPDATE takes less than a
    // millisecond.
    std::printf("Righe: %d\nUPDATE nudo: %lld ms\nRicalcolo forzato: %lld ms\nRapporto: %.2f (obiettivo: entro 3)\n",
                kDocumenti * kRighePerDocumento, (long long)nudo, (long long)riparazione,
                double(riparazione) / double(std::max<qint64>(1, nudo)));
    return 0;
}
