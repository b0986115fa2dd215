#pragma once
// Numbers of counter sales. A counter-sale document holds the sales of the
// counter-sale customer made on one till on one day, each sale told apart
// by the sub-number (EXTRAPROG) of its lines; a sale to a named customer has
// a document of its own.

#include "cVendita.h"

#include <QDate>

namespace client {

// The counter-sale customer's document of the day on this till (gIDCassa),
// of the counter-sale document type, with the highest sub-number of its
// lines. lProgressivo -1 when there is none; a document without lines
// counts as none. A failed read is reported and gives none.
cDocumentoDelGiorno getProgByDataForNewVendita(const QDate& data);

// The next free sub-number of the document with key lRidMovimento: the
// highest sub-number of its lines plus 1; 1 for a key below 1 and for a
// document without lines. The document is found by its key, so that a sale
// of a document dated in another year gets a sub-number of its own
// document. Called inside the saving transaction after the header is
// written, which serialises two saves of one document. A failed read is
// reported and gives 0, which no sale may take.
qint32 getNewSottoProgressivo(qint32 lRidMovimento);

// The number of the last sale of that day on this till, with its
// sub-number in lSottoProg; -1 when there is none.
qint32 getProgByData(const QDate& data, qint32& lSottoProg);
// The highest sub-number of sale number lProg of year iAnno on this till,
// of the till's counter-sale type; -1 when there is none.
qint32 getSottoProgByProg(qint32 lProg, qint16 iAnno);

} // namespace client
