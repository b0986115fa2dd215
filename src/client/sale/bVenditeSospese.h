#pragma once
// The suspended sales of the till: documents of the counter-sale type made on
// this till for a named customer and never printed. The cashier reopens one
// in a free bill.

#include <QString>
#include <QVariantList>

namespace client {

struct cSqlVenditeSospese {
    QString sql;          // the search list's base statement, dialect-marked
    QVariantList valori;  // its bound values, in order
};

// The base statement of the suspended-sales search: key, "Numero" (the
// number on five digits, "/", the type's code), "CONTROPARTITA", the date
// and "Documento"; nine rows a page. lClientePredefinito: the counter-sale
// customer, left out; lTipoDocumento: the till's counter-sale type;
// iCassa: this till.
cSqlVenditeSospese sqlVenditeSospese(qint32 lClientePredefinito, qint32 lTipoDocumento, qint32 iCassa);

} // namespace client
