#pragma once
// The statements of the till's search list (client/startup/ui/frmRicerca),
// built as pure functions of their inputs: no window, no database.
//
// The caller hands a base statement whose select list starts with the
// record key, followed by the shown fields, and whose row limit is the page
// size ("SELECT TOP 8 RID, CODICE, DESCRIZIONE FROM Clienti"); the list is
// ordered by one field and read a page at a time. To this base the list
// adds:
//   - the typed text on the search column (a prefix, or anywhere in the
//     field in the contains mode), always as a bound value;
//   - the page boundary: the order value together with the record key of
//     the row at the page's edge, so that rows sharing one order value are
//     neither skipped nor shown twice. Rows whose order value is Null come
//     first in the ascending order (as on every server kind), ordered by key;
//   - ORDER BY the order field and the key, in the list's direction, or
//     reversed for the previous page (whose rows the caller shows backwards);
//   - the row limit of the server kind.
//
// The statement stays dialect-marked: the access object prepares it.

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace client {

// Which page a search reads.
enum DirezioneRicerca : int { DaInizio = -1, PaginaPrecedente = 1, PaginaSuccessiva = 2 };

// The row at a page's edge: its order value (Null when the row has none)
// and its record key. A boundary without a key is the whole group of rows
// whose order value is Null (see sqlCodaNulli).
struct cConfinePagina {
    QVariant valore;
    QVariant chiave;
};

struct cSqlPagina {
    QString sql;
    QVariantList parametri;
    // The page size read from the base statement; 0 when it has none.
    int righe = 0;
};

// The page size: n of a leading "SELECT TOP n " (or "SELECT DISTINCT TOP n ");
// 0 without one.
int righePagina(const QString& sBase);

// The record key's expression: the first item of the select list ("RID",
// "P.RID"), without SELECT, DISTINCT, TOP n and any alias.
QString campoChiave(const QString& sBase);

// The statement of one page.
//   sBase        the caller's statement, without ORDER BY
//   iColonna     the search column as the list numbers it: 2 is the first
//                field after the key, 3 the second and so on (the list's
//                columns 0 and 1 are the marker and the hidden key); a
//                column beyond the select list searches nothing
//   sTesto       the typed text; empty: no filter
//   bContiene    the text anywhere in the field instead of at its start
//   iDirezione   DaInizio, PaginaPrecedente or PaginaSuccessiva
//   confine      the row at the edge the page starts from (the last row of
//                the current page for the next one, the first row for the
//                previous one); not used from the start
//   sCampoOrdine the order field
//   bDiscendente the list runs in descending order
//   iTipoServer  0 SQL Server, 1 SQLite, 2 MariaDB/MySQL
cSqlPagina sqlPagina(const QString& sBase, int iColonna, const QString& sTesto, bool bContiene, int iDirezione,
                     const cConfinePagina& confine, const QString& sCampoOrdine, bool bDiscendente, int iTipoServer);

// True when a page read in that direction from that boundary runs towards
// the rows whose order value is Null (the previous page of an ascending
// list, the next page of a descending one) from a boundary that has a
// value: those rows are not in the page's statement (an OR with them would
// keep the server from reading the order field's index by range), so a
// page that comes back short goes on with sqlCodaNulli.
bool versoNulli(int iDirezione, bool bDiscendente, const cConfinePagina& confine);

// The rest of such a short page: the rows of the same search whose order
// value is Null, in the page's order, at most iRighe of them.
cSqlPagina sqlCodaNulli(const QString& sBase, int iColonna, const QString& sTesto, bool bContiene, int iDirezione,
                        const QString& sCampoOrdine, bool bDiscendente, int iTipoServer, int iRighe);

} // namespace client
