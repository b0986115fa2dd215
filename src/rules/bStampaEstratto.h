#pragma once
// The statement print buffer TMP_ESTRATTO: the account statement, the
// balances list and the till's customer statement copy their rows into it
// and print a report that reads them back. Every print writes its rows
// under its own id beside the computer's name, all in one transaction, and
// selects only those rows: two prints on one computer (two windows, or the
// back office and the till) never see or delete each other's rows. A print
// deletes its own rows when it is done with them (the back office when its
// preview closes, the till once the report is printed), and each print
// sweeps away this computer's rows older than a day, left by a print that
// never ended.

#include "rules/bEstrattoConto.h"

#include <QString>
#include <QVector>
#include <optional>

// One print's rows in the buffer.
struct StampaEstratto {
    QString sComputer;
    QString sIdStampa;
    // The report's selection formula for these rows.
    QString selezione() const;
};

// Writes the statement rows (the opening row included), in order; nullopt
// when a statement failed (reported), and then none of them is written.
// Amounts are written as shown, with 2 decimals.
std::optional<StampaEstratto> scriviBufferEstratto(const QVector<RigaEstratto>& righe, const QString& sSource,
                                                    const QString& sComputer = QString());
// The same, straight from the statement engine: the opening row when the
// statement has one, then every line of the filter.
std::optional<StampaEstratto> scriviBufferEstratto(const FiltroEstratto& f, const SaldiEstratto& saldi,
                                                    const QString& sSource, const QString& sComputer = QString());
// Writes the balances list: only COMPUTER, Prog, Contropartita and Importo
// (and the print's id and time).
std::optional<StampaEstratto> scriviBufferSaldi(const QVector<RigaSaldo>& righe, const QString& sSource,
                                                 const QString& sComputer = QString());
// Deletes the rows of one print. False when the statement failed (reported).
bool cancellaBufferEstratto(const StampaEstratto& s, const QString& sSource);
