#pragma once
// Window-free pieces shared by the filter-and-list windows.

#include <QString>
#include <QStringList>

// A report formula that describes the filters in use: "NOME = '" then each
// line followed by "' + CHR(13) + '", then "'"; every apostrophe of a line
// doubled, so that the text stays one quoted string. No line: NOME = ''.
QString formulaFiltro(const QString& sNome, const QStringList& righe);

// The key kept by a lookup field (its box's tag) as a number: read from the
// start of the text as far as it forms a number, rounded to a whole number
// (halves to the even one); empty or not a number: 0.
qint32 chiaveFiltro(const QString& sTag);

class QVariant;
// formattaImporto for the lists: the same text ("###,##0." and n zeros,
// halves away from zero, "0,00" for Null), made without passing through a
// decimal text when the value is an exact amount (the lists' money values).
QString formattaImportoElenco(const QVariant& v, int iDecimali);
