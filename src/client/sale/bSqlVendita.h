#pragma once
// What the sale's window-free writers (save, deletion, conversion) share
// around their statements.

#include <QString>
#include <QVariant>

namespace client {

// "frmMain.<routine>": the source the sale's statements are reported under
// (the till's window, as the cashier knows it).
QString origineVendita(const char* routine);

// A stored amount as a whole number (rounded); 0 when null.
qint32 interoImporto(const QVariant& v);

// The locking clause of a read whose rows the writer goes on to change: on
// MariaDB the rows stay locked to the end of the transaction; SQLite's
// write transaction already holds the whole file.
QString clausolaBlocco();

}
