#pragma once
// The till's customer statement without its window: its filter over the
// shared statement engine (the account as a code prefix, the counterpart,
// the period of value dates, amounts summed as stored) and the heading of
// its print.

#include "rules/bEstrattoConto.h"

#include <QString>

namespace client {

// The statement's filter: lConto and lContropartita apply when above 0;
// sCodiceConto is the account's code, taken as a prefix; inizio and fine
// as the date boxes hold them ("DD/MM/YYYY"; any other text matches
// nothing); bTutti: every date.
FiltroEstratto filtroEstrattoVB(qint32 lConto, const QString& sCodiceConto, qint32 lContropartita, bool bTutti,
                                const QString& sInizio, const QString& sFine);

// The print's FILTRI formula: the period (or "TUTTI"), then the account's
// and the counterpart's names when not empty, apostrophes doubled.
QString formulaFiltriVB(bool bTutti, const QString& sInizio, const QString& sFine, const QString& sConto,
                        const QString& sContropartita);
// FILTRI, the separator and SaldoPeriodo as the label shows it.
QString formuleEstrattoVB(const QString& sFiltri, const QString& sSaldoPeriodo);

}
