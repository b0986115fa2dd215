#pragma once
// The export of all customers or all suppliers to a ";"-separated text
// file: Windows-1252, lines ended by CR LF, a header line of the 34 column
// names, then one line per party in ascending NUMERO; every field,
// the last one too, is followed by ";". Numbers are written in Italian
// without grouping, dates as DD/MM/YYYY, Null as an empty field; a field
// holding ";", a double quote or a line break is quoted (campoEsportato).

#include <QString>
#include <QStringList>

class cRecordset;

// The 34 column names, in order (also the query's column aliases).
const QStringList& colonneEsportazione();
// The query of the export: the parties of the kind ("C" or "F", bound as
// the one parameter) with their payment terms, bank and customer band.
QString sqlEsportazione();
// The file's text for the rows of the recordset (from its current row on).
QString testoEsportazione(cRecordset& rs);
// Runs the query and writes the file. The text goes to a temporary file
// beside the target, which is replaced only when the whole text is
// written. False when the query failed (already reported by the database
// object): the target is then left as it was. A file that cannot be
// written is a cErrore.
bool esportaAnagrafiche(const QString& sTipo, const QString& sFile, const QString& sOrigine);
