#pragma once
// Numbers that documents and journal entries take: the yearly counters of
// the document types and the journal entry numbers of a calendar year.
// Both programs use them, and several programs share one database, so a
// number is never handed out twice:
//  - a counter advances with one atomic increment of its row for the year
//    (the row is created by an insert that cannot race: an upsert on the
//    unique counter-and-year key; on MariaDB on a connection of its own,
//    committed before the increment locks the row, so that the programs
//    waiting for the first number of a year never deadlock), then the
//    number is read back;
//  - a journal number is the greatest number of the year plus one, read
//    under a lock that serialises the takers of that year until their
//    transaction ends (the embedded kind's write transaction; on the server
//    kinds the year's row of AnniPrimaNota).
// The routines run in the caller's transaction, so a rolled-back save gives
// its number back (on MariaDB the year's row it created stays, at 0). They never commit or roll back that transaction: they
// report a failure by their result (already reported to the user), and the
// caller then rolls back.

#include <QDate>
#include <QString>
#include <QtGlobal>

// The next number of the counter (Numeratori key) for the year (the text
// the caller uses, four digits such as "2013"): 1 for a year without a row
// (the row is created), otherwise the row's NUMERO plus one, which the row
// then holds. 0 when no number could be handed out. Called without an open
// transaction it takes the number in a transaction of its own.
qint32 getNewNumeratoreAnnuale(qint32 lNumeratore, const QString& sAnno);

// The next journal entry number of the calendar year of the date: the
// greatest Progressivo of the entries dated in that year plus one, 1 for a
// year without entries. -1 on failure. Inside the caller's transaction the
// number stays the caller's until that transaction ends; without one it is
// only what the next number would be at this moment.
qint32 getNewProgressivoPrimaNota(const QDate& dData);

// The number (Progressivo) of the journal entry with that key; 0 when there
// is no such entry or the query fails, -1 when its number is not a number.
qint32 getProgPrimaNotaByID(qint32 lRid);
