#pragma once
// The till's daily takings without their window: for one day, the lines
// that one payment causal posted on the till's cash account, each line
// once, marked when a document names its journal entry as its payment
// entry, with the total, the part belonging to sales and the rest.

#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace client {

// One cash line of the day.
struct RigaSaldoCassa {
    qint32 lRid = 0;           // the line (PrimaNotaDettagli.RID)
    qint64 lProgressivo = 0;   // the entry's number
    qint64 lNumero = 0;        // the counterpart's number
    QString sDenominazione;
    Currency importo;          // debit minus credit, as stored
    bool bVendita = false;     // a document names the entry as its payment entry

    // The list's texts: "000000", "0000 - name", the amount with 2 decimals,
    // "x" or nothing.
    QString testo(int colonna) const;
};

struct TotaliSaldoCassa {
    Currency totale;
    Currency conVendite;
    Currency senzaVendite() const { return totale - conVendite; }
};

// The lines of the causal on the cash account on the day (from the day to
// the next day, so a date with a time of day counts), only entries with a
// counterpart, by line key. An invalid day matches nothing. nullopt when
// the query failed (reported under sSource).
std::optional<QVector<RigaSaldoCassa>> righeSaldoCassa(qint32 lCausale, const QDate& giorno, qint32 lContoCassa,
                                                       const QString& sSource);
TotaliSaldoCassa totaliSaldoCassa(const QVector<RigaSaldoCassa>& righe);

// The report's selection for the same lines; "Null" dates for an invalid day.
QString selezioneSaldoCassa(qint32 lCausale, const QDate& giorno, qint32 lContoCassa);
// The two formulas of the report, as the labels show the sums.
QString formuleSaldoCassa(const QString& sConVendite, const QString& sSenzaVendite);

}
