#pragma once
// Payment terms (Pagamenti) and their instalments (DettagliPagamenti): the
// rules of the terms editor that need no window. A term is an optional down
// payment (ACCONTO, percent) and NRATE instalments, each a number of days
// and a share of the amount in percent; the shares and the down payment add
// up to exactly 100, in fixed point. The instalments are always rewritten
// as a whole, in order, with the term, in one transaction.

#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// The 100 % rule: the shares (texts as the grid shows them, "33,33") and
// the down payment read as money with four decimals (a text that is not a
// number counts 0) add up to exactly 100.
bool percentualeEsatta(const QStringList& percentuali, const QString& sAcconto);

// The instalment rows a count text asks for: its leading digits read as a
// number, grouping points dropped ("4" 4, "" and "0" none, "1.000" 1000,
// "3x" 3). Nothing when the value does
// not fit a 16-bit whole number (above 32767): the count is refused.
std::optional<int> righeDaNumeroRate(const QString& sNrRate);

// One instalment: days and share in percent.
struct cRata {
    qint32 iGiorni = 0;
    Currency cPercentuale;
};

// The terms as the editor writes them. Switches are written -1/0.
struct cPagamento {
    qint32 lRid = -1; // 0 or less: not stored yet
    QString sCodice;
    QString sDescrizione;
    Currency cSpeseIncasso;
    double dScontoPag = 0;
    Currency cAcconto;
    bool bRimessaDiretta = false;
    bool bBancaAppoggio = false;
    bool bFineMese = false;
    qint32 iNrRate = 0;
    QString sNote;
    QList<cRata> rate;
};

// Writes the terms and rewrites their instalments in one transaction (an
// insert when lRid is 0 or less, else an update). The key of the row
// written; 0 when nothing was kept (the failure has been reported).
qint32 salvaPagamento(const cPagamento& p, const QString& sOrigine);

// Deletes the terms with their instalments in one transaction; false when
// the database refused it (terms that parties, documents or journal entries
// name: the data-integrity message) and nothing was deleted.
bool eliminaPagamento(qint32 lRid, const QString& sOrigine);
