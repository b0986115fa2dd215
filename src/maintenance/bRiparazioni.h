#pragma once
// The two data repairs of older databases, each one transaction:
//   - eseguiRicalcolo: fills the empty discounts and derived amounts of the
//     document lines (all of them when forced) and clears negative layer
//     costs;
//   - eseguiPatch1_9_21: recomputes the line VAT and the header totals of
//     counter sales and rewrites the credit lines of their journal entries
//     from those totals.
// Both are set-based where the result is the same as a walk line by line,
// so that a large database is repaired in seconds. Progress goes to the
// callbacks; questions and messages are the window's.

#include <QString>
#include <functional>

class cAdoSqlServer;

namespace riparazioni {

struct EsitoRicalcolo {
    bool ok = false;
    // The line that could not be computed: its document and its key, and why.
    qint32 lMovimento = 0;
    qint32 lRiga = 0;
    QString errore;
};

enum class Modo { Automatico, PerRiga, Insiemi };

// iN of iTotale documents done.
using AvanzamentoRicalcolo = std::function<void(qint32 iN, qint32 iTotale)>;

// The repair of empty line fields. Modo::Automatico computes in the
// database on the embedded kind and line by line on the others.
EsitoRicalcolo eseguiRicalcolo(cAdoSqlServer& db, bool bForzato, const AvanzamentoRicalcolo& avanzamento = {},
                               Modo modo = Modo::Automatico);

struct EsitoPatch {
    bool ok = false;
    // Journal lines rewritten, and entries left as they were because they
    // would not balance.
    qint32 righeRiscritte = 0;
    qint32 registrazioniNonBilanciate = 0;
};

// The status text and the progress bar value of each step.
using AvanzamentoPatch = std::function<void(const QString& sInfo, int iPercento)>;

EsitoPatch eseguiPatch1_9_21(cAdoSqlServer& db, const AvanzamentoPatch& avanzamento = {});

}
