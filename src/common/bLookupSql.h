#pragma once
// The statements of the search dialog and of the code lookups, built as
// pure functions of their inputs (no database, no window): the filter
// condition a keystroke adds, its place in the caller's statement (WHERE or
// AND, before GROUP BY / ORDER BY, in every part of a UNION), the row limit
// of each server kind, the field expression of a search column, and the
// prefix match of codes.
//
// Values typed by the user only ever reach a statement as bound parameters
// ("?", when the caller passes a parameter list to fill) or between quote
// markers (cAdoSqlServer::quoteText), which the access object turns into
// literals. Bound parameters let the access object keep the statement
// prepared from one keystroke to the next.
// In LIKE patterns "%" and "_" keep their wildcard meaning; every other
// character is matched as itself on every kind (MariaDB's "\" and SQL
// Server's "[" are escaped).
//
// Speed on the embedded kind: the SQLite connection replaces LIKE with a
// Unicode case-insensitive function, which SQLite cannot answer from an
// index. A prefix match on a column that compares with the UNOCASE
// collation therefore also carries a range on the column
// (>= prefix AND < prefix + U+FFFF), which holds every value that starts
// with the prefix in any letter case; the LIKE stays beside it and decides.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace lookupSql {

// Rows a search shows unless the user types another limit.
inline constexpr int kMaxRighePredefinito = 500;

// The row limit typed in the search dialog: the whole number the text
// starts with; 0, a negative number, an empty or non-numeric text give the
// default limit.
int limiteRighe(const QString& sTesto);

// The LIKE pattern of a typed text for a server kind (0 SQL Server,
// 1 SQLite, 2 MariaDB), without quote markers: "%" in front when bContiene,
// "%" at the end; "\" doubled on MariaDB (its LIKE escape) and "[" written
// "[[]" on SQL Server.
QString modelloLike(const QString& sTesto, bool bContiene, int iTipoServer);

// The condition of one filter: "<campo> LIKE ¤pattern¤". With bIntervallo,
// on the embedded kind, for a prefix match of a text without wildcards, the
// range on the column comes first (see above):
// "<campo> >= ¤t¤ AND <campo> < ¤t\uFFFF¤ AND <campo> LIKE ¤t%¤".
// An empty field expression gives an empty condition. With pParametri the
// values are "?" and are appended to the list, in order.
QString condizioneFiltro(const QString& sCampo, const QString& sTesto, bool bContiene, int iTipoServer,
                         bool bIntervallo, QVariantList* pParametri = nullptr);

// The base statement with a condition added to each of its parts (a part is
// a SELECT of a UNION; a plain statement is one part). In a part that has a
// WHERE clause its condition is put between parentheses and followed by
// " AND " and the new one; otherwise " WHERE " and the new condition come
// before the part's GROUP BY, HAVING, ORDER BY or LIMIT, or at its end. The
// ORDER BY of a union stays at the end. Keywords inside literals,
// parentheses (subqueries) and quoted names are not looked at. *pParti
// receives the number of parts that got the condition.
QString inserisciCondizione(const QString& sBase, const QString& sCondizione, int* pParti = nullptr);

// The row limit on a statement: on kinds 1 and 2 one " LIMIT n" after the
// whole statement (so that it also holds for a UNION and for subqueries);
// on kind 0 every "SELECT " becomes "SELECT TOP n " (after DISTINCT where
// there is one).
QString applicaLimite(const QString& sSql, int iMax, int iTipoServer);

// The statement a keystroke runs: the condition of the typed text on the
// field expression put into the base statement, then the row limit. An
// empty text runs the base statement under the limit. With pParametri the
// typed values are bound: the list receives them once per part of the
// statement (the base statement itself must then hold no "?").
QString sqlRicerca(const QString& sBase, const QString& sCampo, const QString& sTesto, bool bContiene, int iMax,
                   int iTipoServer, bool bIntervallo, QVariantList* pParametri = nullptr);

// The statement that opens the dialog empty (with its columns): the base
// statement with a condition no row meets, placed as a filter is.
QString sqlVuoto(const QString& sBase);

// The field expression of column iColonna of the select list (1 is the
// first field after the key): the text of that field up to " AS " or
// " FROM ", with the dialect blocks of the server kind resolved and the
// comma placeholders restored. Fields are separated by the commas that
// stand outside parentheses and literals. Empty when the statement has no
// such field.
QString nomeCampo(const QString& sBase, int iColonna, int iTipoServer);

// True when the field expression is a plain column ("COL" or "ALIAS.COL")
// that, in every table of the main schema named in the statement that has
// it, is a text compared without regard to letter case: the prefix range
// above then finds exactly what LIKE finds.
bool campoTestoSenzaMaiuscole(const QString& sBase, const QString& sCampo);

}
