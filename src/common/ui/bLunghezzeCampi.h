#pragma once
// The one binding of a text field's length: a field takes no more characters
// than its column holds (or the shorter field length the database's
// description gives), read from that description rather than typed per
// field. The record editor frame, the code fields and the windows built by
// hand all limit their fields through it.

#include <QString>

class QLineEdit;

// Limits the box to the characters the column takes and gives that limit;
// a column that is not a text column (a number, a reference shown by its
// code) leaves the box as it is and gives 0.
int limitaAColonna(QLineEdit* box, const QString& sTabella, const QString& sColonna);
// The limit of a field that shows a text column with a limit of its own
// (iMassimo above 0): the smaller of the two; the column's when iMassimo is
// 0 or less; iMassimo when the column is not a text column (no limit when
// that is 0 too).
int lunghezzaLimitata(int iMassimo, const QString& sTabella, const QString& sColonna);
