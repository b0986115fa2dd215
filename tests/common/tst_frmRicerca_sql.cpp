// The statements of the search dialog as pure functions: the filter put into
// plain, ORDER BY, WHERE-with-OR, GROUP BY, subquery and UNION statements,
// the row limit of each kind, the LIKE pattern of awkward typed text, the
// row-limit box, the field expression of a search column; then the built
// statements run for real on SQLite and MariaDB, and the prefix range of the
// embedded kind finds exactly what the LIKE alone finds, through the index.

#include "common/bGlobali.h"
#include "common/bLookupSql.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"

#include <QSqlQuery>
#include <QtTest>
#include <limits>

using namespace lookupSql;

namespace {
const QString M = QStringLiteral("\u00A4");
// Works on a copy, so the caller's string is untouched. Every "~" becomes the U+00A4 quote marker,
// which means a statement passed through here cannot contain a real tilde. The code "ab~" further
// down is stored without this helper for that reason.
QString m(const QString& s) { return QString(s).replace(u'~', QChar(0x00A4)); }

// Base statements over real tables, so that the built statements can be run.
struct cBase {
    // Handed as it is to the failure messages of the run on real databases, so a failing statement
    // can be traced to its row.
    const char* nome;
    // Written with "~" around literals, so it has to go through m() before use.
    const char* sql;
    // The field expression as it must stand in a WHERE, not the column title. The grouped
    // statement joins two tables that both have a CODICE, so it needs "M.CODICE": the bare name
    // would be ambiguous.
    const char* campo;
};
// The order matters: eseguiti() takes entries 4 (unionOrderBy) and 5 (unionAllSenzaWhere) by
// index, so a new row belongs at the end, or those two indexes must change with it.
const cBase kBasi[] = {
    {"semplice", "SELECT RID, CODICE, DESCRIZIONE FROM Marche", "DESCRIZIONE"},
    {"orderBy", "SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE", "DESCRIZIONE"},
    {"whereConOr", "SELECT RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE TIPO = ~C~ OR TIPO = ~F~ ORDER BY DENOMINAZIONE",
     "DENOMINAZIONE"},
    {"union", "SELECT RID, CODICE, DESCRIZIONE FROM Marche WHERE RID > 0 UNION SELECT RID, CODICE, DESCRIZIONE FROM Colori WHERE RID > 0",
     "DESCRIZIONE"},
    {"unionOrderBy", "SELECT RID, CODICE, DESCRIZIONE FROM Marche WHERE RID > 0 UNION SELECT RID, CODICE, DESCRIZIONE FROM Colori "
                     "WHERE RID > 0 ORDER BY DESCRIZIONE", "DESCRIZIONE"},
    {"unionAllSenzaWhere", "SELECT RID, CODICE, DESCRIZIONE FROM Marche union all SELECT RID, CODICE, DESCRIZIONE FROM Colori ORDER BY CODICE",
     "CODICE"},
    {"groupBy", "SELECT M.RID, M.CODICE, COUNT(P.RID) AS N FROM Marche M LEFT JOIN Prodotti P ON P.FK_MARCA = M.RID "
                "GROUP BY M.RID, M.CODICE ORDER BY M.CODICE", "M.CODICE"},
    {"sottoquery", "SELECT RID, CODICE, DESCRIZIONE FROM Prodotti WHERE RID IN (SELECT FK_PRODOTTO FROM DettagliProdotto "
                   "WHERE QUANTITA > 0 ORDER BY FK_PRODOTTO)", "CODICE"},
    {"paroleNelLetterale", "SELECT RID, CODICE, DESCRIZIONE FROM Marche WHERE DESCRIZIONE <> ~x ORDER BY y UNION z~", "CODICE"},
    {"distinct", "SELECT DISTINCT RID, CODICE FROM Marche", "CODICE"},
    {"puntoEVirgola", "SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY CODICE;", "CODICE"},
};
}

// Each check is fed by the slot of the same name ending in "_data", if there is one, and runs once
// per row. The slots down to campoSenzaMaiuscole() compare results without opening a database;
// eseguiti() and intervalloComeLike() build their own environment and fill it with rows.
class TestRicercaSql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The statement a keystroke runs, for each shape of base statement.
    void statementi_data()
    {
        // Each row must stream its values in the order and with the types of these columns. The
        // kind is a bare int here: 0 is SQL Server, 1 is SQLite, 2 is MariaDB.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("contiene");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("atteso");

        // The field is given with a trailing blank, and the expected text has a single blank
        // before LIKE, so the builder has to trim the expression.
        QTest::newRow("semplice") << QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche")
                                  << QStringLiteral("DESCRIZIONE ") << QStringLiteral("ab") << false << 1
                                  << m(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche WHERE DESCRIZIONE LIKE ~ab%~ LIMIT 500"));
        // SQL Server takes the limit at the head as TOP, and the new WHERE has to go in before the
        // existing ORDER BY; added at the end it would be a syntax error.
        QTest::newRow("orderBy-sqlserver") << QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE")
                                           << QStringLiteral("DESCRIZIONE ") << QStringLiteral("ab") << false << 0
                                           << m(QStringLiteral("SELECT TOP 500 RID, CODICE, DESCRIZIONE FROM Marche WHERE DESCRIZIONE "
                                                               "LIKE ~ab%~ ORDER BY DESCRIZIONE"));
        // A "contains" search differs from a prefix search by the leading "%": "ab" gives "%ab%"
        // instead of "ab%".
        QTest::newRow("orderBy-contiene") << QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE")
                                          << QStringLiteral("DESCRIZIONE") << QStringLiteral("ab") << true << 2
                                          << m(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche WHERE DESCRIZIONE "
                                                              "LIKE ~%ab%~ ORDER BY DESCRIZIONE LIMIT 500"));
        // The caller's OR must not swallow the filter.
        QTest::newRow("whereConOr") << m(QStringLiteral("SELECT RID, NUMERO FROM Anagrafiche WHERE TIPO = ~C~ OR TIPO = ~F~ ORDER BY NUMERO"))
                                    << QStringLiteral("NUMERO") << QStringLiteral("1") << false << 1
                                    << m(QStringLiteral("SELECT RID, NUMERO FROM Anagrafiche WHERE (TIPO = ~C~ OR TIPO = ~F~) AND "
                                                        "NUMERO LIKE ~1%~ ORDER BY NUMERO LIMIT 500"));
        // Each part of a union is filtered; one LIMIT for the whole
        // statement on the kinds that write it at the end.
        QTest::newRow("union-sqlite") << QStringLiteral("SELECT RID, CODICE FROM Marche WHERE RID > 0 UNION SELECT RID, CODICE FROM Colori WHERE RID > 0")
                                      << QStringLiteral("CODICE") << QStringLiteral("a") << false << 1
                                      << m(QStringLiteral("SELECT RID, CODICE FROM Marche WHERE (RID > 0) AND CODICE LIKE ~a%~ UNION "
                                                          "SELECT RID, CODICE FROM Colori WHERE (RID > 0) AND CODICE LIKE ~a%~ LIMIT 500"));
        // The closing ORDER BY belongs to the whole union, so the second part's filter goes in
        // before it and LIMIT comes after it.
        QTest::newRow("unionOrderBy-mariadb")
            << QStringLiteral("SELECT RID, CODICE FROM Marche WHERE RID > 0 UNION SELECT RID, CODICE FROM Colori WHERE RID > 0 ORDER BY CODICE")
            << QStringLiteral("CODICE") << QStringLiteral("a") << false << 2
            << m(QStringLiteral("SELECT RID, CODICE FROM Marche WHERE (RID > 0) AND CODICE LIKE ~a%~ UNION SELECT RID, CODICE FROM "
                                "Colori WHERE (RID > 0) AND CODICE LIKE ~a%~ ORDER BY CODICE LIMIT 500"));
        // TOP belongs to a single SELECT, so each part carries its own and the 500 caps each part,
        // not the combined result.
        QTest::newRow("unionOrderBy-sqlserver")
            << QStringLiteral("SELECT RID, CODICE FROM Marche WHERE RID > 0 UNION SELECT RID, CODICE FROM Colori WHERE RID > 0 ORDER BY CODICE")
            << QStringLiteral("CODICE") << QStringLiteral("a") << false << 0
            << m(QStringLiteral("SELECT TOP 500 RID, CODICE FROM Marche WHERE (RID > 0) AND CODICE LIKE ~a%~ UNION SELECT TOP 500 RID, "
                                "CODICE FROM Colori WHERE (RID > 0) AND CODICE LIKE ~a%~ ORDER BY CODICE"));
        // The separator is recognised in lower case and kept as written, "all" included. Neither
        // part has a WHERE, so each gets a new one with no parentheses: the first just before
        // "union all", the second just before ORDER BY.
        QTest::newRow("unionAllSenzaWhere")
            << QStringLiteral("SELECT RID, CODICE FROM Marche union all SELECT RID, CODICE FROM Colori ORDER BY CODICE")
            << QStringLiteral("CODICE") << QStringLiteral("a") << false << 1
            << m(QStringLiteral("SELECT RID, CODICE FROM Marche WHERE CODICE LIKE ~a%~ union all SELECT RID, CODICE FROM Colori "
                                "WHERE CODICE LIKE ~a%~ ORDER BY CODICE LIMIT 500"));
        // The filter goes in before GROUP BY, so it picks the rows to be grouped. It tests the
        // left table of the join, so brands without products still appear, with a count of 0.
        QTest::newRow("groupBy") << QStringLiteral("SELECT M.RID, M.CODICE, COUNT(P.RID) AS N FROM Marche M LEFT JOIN Prodotti P ON "
                                                   "P.FK_MARCA = M.RID GROUP BY M.RID, M.CODICE ORDER BY M.CODICE")
                                 << QStringLiteral("M.CODICE") << QStringLiteral("a") << false << 2
                                 << m(QStringLiteral("SELECT M.RID, M.CODICE, COUNT(P.RID) AS N FROM Marche M LEFT JOIN Prodotti P ON "
                                                     "P.FK_MARCA = M.RID WHERE M.CODICE LIKE ~a%~ GROUP BY M.RID, M.CODICE ORDER BY "
                                                     "M.CODICE LIMIT 500"));
        // Keywords in a subquery or in a literal do not cut the statement;
        // on SQL Server the subquery gets its TOP too.
        QTest::newRow("sottoquery-sqlserver")
            << QStringLiteral("SELECT RID, CODICE FROM Prodotti WHERE RID IN (SELECT FK_PRODOTTO FROM DettagliProdotto WHERE QUANTITA > 0)")
            << QStringLiteral("CODICE") << QStringLiteral("a") << false << 0
            << m(QStringLiteral("SELECT TOP 500 RID, CODICE FROM Prodotti WHERE (RID IN (SELECT TOP 500 FK_PRODOTTO FROM "
                                "DettagliProdotto WHERE QUANTITA > 0)) AND CODICE LIKE ~a%~"));
        // The whole old condition, literal included, ends up inside one pair of parentheses. A
        // search for keywords that ignored the quote markers would cut at "ORDER BY y" and leave
        // the literal open.
        QTest::newRow("paroleNelLetterale") << m(QStringLiteral("SELECT RID, CODICE FROM Marche WHERE DESCRIZIONE <> ~x ORDER BY y UNION z~"))
                                            << QStringLiteral("CODICE") << QStringLiteral("a") << false << 1
                                            << m(QStringLiteral("SELECT RID, CODICE FROM Marche WHERE (DESCRIZIONE <> ~x ORDER BY y "
                                                                "UNION z~) AND CODICE LIKE ~a%~ LIMIT 500"));
        // T-SQL wants DISTINCT before TOP; the other order is a syntax error. The typed text is
        // empty, so the limit is the sole change.
        QTest::newRow("distinct-sqlserver") << QStringLiteral("SELECT DISTINCT RID, CODICE FROM Marche") << QStringLiteral("CODICE")
                                            << QString() << false << 0
                                            << QStringLiteral("SELECT DISTINCT TOP 500 RID, CODICE FROM Marche");
        // Empty text adds no condition at all. A LIKE on a bare "%" would not be the same thing,
        // because it drops the rows whose field is NULL.
        QTest::newRow("vuoto") << QStringLiteral("SELECT RID, CODICE FROM Marche ORDER BY CODICE") << QStringLiteral("CODICE")
                               << QString() << false << 2 << QStringLiteral("SELECT RID, CODICE FROM Marche ORDER BY CODICE LIMIT 500");
        // Both insertions go before the semicolon, which stays the last character; a LIMIT after
        // it would fall outside the statement.
        QTest::newRow("puntoEVirgola") << QStringLiteral("SELECT RID, CODICE FROM Marche ORDER BY CODICE;") << QStringLiteral("CODICE")
                                       << QStringLiteral("a") << false << 2
                                       << m(QStringLiteral("SELECT RID, CODICE FROM Marche WHERE CODICE LIKE ~a%~ ORDER BY CODICE LIMIT 500;"));
        // Typed quote markers are doubled inside the literal, the apostrophe
        // is left to the access object; MariaDB's LIKE escape and SQL
        // Server's bracket are escaped; "%" and "_" stay wildcards.
        const QString strano = QStringLiteral("o'k\u00A4\\[%_");
        // SQLite's LIKE has no escape character unless one is declared, so the backslash and the
        // bracket pass unchanged. Of the typed text just the quote marker is altered, by doubling,
        // and then the closing "%" is added.
        QTest::newRow("caratteri-sqlite") << QStringLiteral("SELECT RID, CODICE FROM Marche") << QStringLiteral("CODICE") << strano
                                          << false << 1
                                          << m(QStringLiteral("SELECT RID, CODICE FROM Marche WHERE CODICE LIKE ~o'k~~\\[%_%~ LIMIT 500"));
        // The one typed backslash becomes two in the statement, which the C++ source shows as
        // four. A single one would act as the LIKE escape and take the bracket after it as its
        // operand.
        QTest::newRow("caratteri-mariadb") << QStringLiteral("SELECT RID, CODICE FROM Marche") << QStringLiteral("CODICE") << strano
                                           << false << 2
                                           << m(QStringLiteral("SELECT RID, CODICE FROM Marche WHERE CODICE LIKE ~o'k~~\\\\[%_%~ LIMIT 500"));
        // "[" opens a character set in SQL Server's LIKE, so it is written as "[[]", a set holding
        // just the bracket. The backslash means nothing there and stays single.
        QTest::newRow("caratteri-sqlserver") << QStringLiteral("SELECT RID, CODICE FROM Marche") << QStringLiteral("CODICE") << strano
                                             << false << 0
                                             << m(QStringLiteral("SELECT TOP 500 RID, CODICE FROM Marche WHERE CODICE LIKE ~o'k~~\\[[]%_%~"));
    }
    void statementi()
    {
        QFETCH(QString, base);
        QFETCH(QString, campo);
        QFETCH(QString, testo);
        QFETCH(bool, contiene);
        QFETCH(int, tipo);
        QFETCH(QString, atteso);
        // The last argument turns the prefix range off, so the SQLite rows too expect a bare LIKE.
        // With no value list passed, the text is written into the statement as a literal.
        QCOMPARE(sqlRicerca(base, campo, testo, contiene, 500, tipo, false), atteso);
    }

    // The prefix range on the embedded kind comes before the LIKE, only for
    // a prefix without wildcards on a column that allows it.
    void intervallo_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("contiene");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("conIntervallo");
        // The one row where all the conditions for a range hold: a prefix search, no wildcard
        // typed, the embedded kind. Each later row breaks one of them.
        QTest::newRow("prefisso") << QStringLiteral("ab") << false << 1 << true;
        // A match may begin with any text, so there is no lower or upper bound to give.
        QTest::newRow("contiene") << QStringLiteral("ab") << true << 1 << false;
        // A typed "%" still matches anything, and a range would lose rows. "axxb" matches "a%b%",
        // yet it sorts above "a%b" followed by U+FFFF, because "x" comes after "%". The same holds
        // for "axb" and a typed "_" in the next row.
        QTest::newRow("percento") << QStringLiteral("a%b") << false << 1 << false;
        QTest::newRow("sottolineato") << QStringLiteral("a_b") << false << 1 << false;
        QTest::newRow("mariadb") << QStringLiteral("ab") << false << 2 << false;
        QTest::newRow("sqlserver") << QStringLiteral("ab") << false << 0 << false;
    }
    void intervallo()
    {
        QFETCH(QString, testo);
        QFETCH(bool, contiene);
        QFETCH(int, tipo);
        QFETCH(bool, conIntervallo);
        // The final true says that the column allows a range, so in these rows the outcome hangs
        // on the text, the search mode and the kind alone.
        const QString c = condizioneFiltro(QStringLiteral("CODICE"), testo, contiene, tipo, true);
        QCOMPARE(c.startsWith(QStringLiteral("CODICE >= ")), conIntervallo);
        // The LIKE closes the condition in each row, range or not. The range can therefore narrow
        // what is read but never decides a match by itself.
        QVERIFY(c.endsWith(QStringLiteral("CODICE LIKE ") + cAdoSqlServer::quoteText(modelloLike(testo, contiene, tipo))));
        // For "ab" the range starts at "ab" itself and stops short of "ab" followed by U+FFFF, so
        // "ab" and "abc" are inside and "ac" is outside. The upper bound is exclusive.
        if (conIntervallo)
            QCOMPARE(c, m(QStringLiteral("CODICE >= ~ab~ AND CODICE < ~ab\uFFFF~ AND CODICE LIKE ~ab%~")));
        // The same input with the column flag off: no row may produce a range, not even the one
        // that did above.
        QCOMPARE(condizioneFiltro(QStringLiteral("CODICE"), testo, contiene, tipo, false).startsWith(QStringLiteral("CODICE >=")),
                 false);
    }

    // Bound values: "?" in the statement and the typed values once per part
    // of a union, in order.
    void parametri()
    {
        QVariantList par;
        // Passing the list switches the builder from literals to "?". The range is on and the kind
        // is SQLite, so each part of the union needs three values: lower bound, upper bound,
        // pattern.
        const QString sql = sqlRicerca(QStringLiteral("SELECT RID, CODICE FROM Marche UNION SELECT RID, CODICE FROM Colori"),
                                       QStringLiteral("CODICE"), QStringLiteral("o'k"), false, 10, 1, true, &par);
        // The row limit is not bound; it stays in the text as a number.
        QCOMPARE(sql, QStringLiteral("SELECT RID, CODICE FROM Marche WHERE CODICE >= ? AND CODICE < ? AND CODICE LIKE ? UNION "
                                     "SELECT RID, CODICE FROM Colori WHERE CODICE >= ? AND CODICE < ? AND CODICE LIKE ? LIMIT 10"));
        // The values are raw text: the apostrophe is neither doubled nor quoted, since a bound
        // value never passes through the SQL parser.
        const QVariantList una = {QStringLiteral("o'k"), QStringLiteral("o'k\uFFFF"), QStringLiteral("o'k%")};
        // Six placeholders need six values, so the same three are repeated for the second part.
        // Binding goes by position, and a different order would swap the bounds with the pattern.
        QCOMPARE(par, una + una);
        // Emptied first, so that the check at the end shows that the second call added nothing.
        par.clear();
        QCOMPARE(sqlRicerca(QStringLiteral("SELECT RID, CODICE FROM Marche"), QStringLiteral("CODICE"), QString(), false, 10, 1,
                            true, &par),
                 QStringLiteral("SELECT RID, CODICE FROM Marche LIMIT 10"));
        // With no filter there is no "?", so there must be no value either. eseguiti() relies on
        // this when it picks the call without values for an empty list.
        QVERIFY(par.isEmpty());
    }

    // Anything but a positive number is the default limit; it never
    // reaches the database as typed.
    void limite_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("atteso");
        QTest::newRow("vuoto") << QString() << 500;
        QTest::newRow("zero") << QStringLiteral("0") << 500;
        QTest::newRow("negativo") << QStringLiteral("-5") << 500;
        QTest::newRow("lettere") << QStringLiteral("abc") << 500;
        QTest::newRow("numero") << QStringLiteral("12") << 12;
        // Leading blanks are skipped and reading stops at the first character that is not a digit,
        // so " 12abc" gives 12. "abc" has no digit to start with and gives the default.
        QTest::newRow("numeroEPoi") << QStringLiteral(" 12abc") << 12;
        // Too large for an int: the result stops at the largest int instead of wrapping round or
        // falling back to 500.
        QTest::newRow("enorme") << QStringLiteral("99999999999999") << std::numeric_limits<int>::max();
    }
    void limite()
    {
        QFETCH(QString, testo);
        QFETCH(int, atteso);
        QCOMPARE(limiteRighe(testo), atteso);
    }

    void campo_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("colonna");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("atteso");
        const QString anag = QStringLiteral("SELECT A.RID, A.NUMERO, A.DENOMINAZIONE AS DITTA FROM Anagrafiche A");
        // Columns count from 0, with the key first, so 2 is the third field. The part after AS is
        // dropped, because a WHERE cannot refer to a column alias in standard SQL.
        QTest::newRow("alias") << anag << 2 << 1 << QStringLiteral("A.DENOMINAZIONE");
        QTest::newRow("primo") << anag << 1 << 1 << QStringLiteral("A.NUMERO");
        // The statement has columns 0 to 2. An index past the end gives an empty string, as does
        // the key column in the next row.
        QTest::newRow("oltre") << anag << 3 << 1 << QString();
        QTest::newRow("chiave") << anag << 0 << 1 << QString();
        // The last field has no comma after it and ends at FROM. The same name in ORDER BY plays
        // no part.
        QTest::newRow("ultimoPrimaDiFrom") << QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE") << 2
                                           << 1 << QStringLiteral("DESCRIZIONE");
        // A comma inside parentheses belongs to the field; the letter case
        // of aliases is kept (MariaDB's aliases are case-sensitive).
        QTest::newRow("funzione") << m(QStringLiteral("SELECT p.RID, IIF(p.X > 0, ~a,b~, ~c~) AS K, p.CODICE FROM Prodotti p")) << 1
                                  << 1 << QStringLiteral("IIF(p.X > 0, 'a,b', 'c')");
        // Splitting at each comma would make "IIF(p.X > 0" piece 1 and the first half of the
        // literal piece 2. With the parentheses respected, the whole IIF counts as column 1 and
        // p.CODICE is column 2.
        QTest::newRow("dopoFunzione") << m(QStringLiteral("SELECT p.RID, IIF(p.X > 0, ~a,b~, ~c~) AS K, p.CODICE FROM Prodotti p"))
                                      << 2 << 1 << QStringLiteral("p.CODICE");
        // Two dialect blocks side by side form one field: the "A" block is used for kind 1 and the
        // "M" block for kind 2. The choice has to be made before the field is returned, or both
        // spellings would come out joined.
        const QString blocchi = QStringLiteral("SELECT RID, \u2022A\u2022UCASE(CODICE)\u2022/A\u2022\u2022M\u2022UPPER(CODICE)"
                                               "\u2022/M\u2022 AS C, DESCRIZIONE FROM Marche");
        QTest::newRow("dialetto-sqlite") << blocchi << 1 << 1 << QStringLiteral("UCASE(CODICE)");
        QTest::newRow("dialetto-mariadb") << blocchi << 1 << 2 << QStringLiteral("UPPER(CODICE)");
        // U+2021 stands for a comma inside the arguments and comes back as a real comma in the
        // result.
        QTest::newRow("segnapostoVirgola") << QStringLiteral("SELECT RID, NZ(CODICE\u2021 '') AS C FROM Marche") << 1 << 1
                                           << QStringLiteral("NZ(CODICE, '')");
    }
    void campo()
    {
        QFETCH(QString, sql);
        QFETCH(int, colonna);
        QFETCH(int, tipo);
        QFETCH(QString, atteso);
        QCOMPARE(nomeCampo(sql, colonna, tipo), atteso);
    }

    void campoSenzaMaiuscole_data()
    {
        // The answer matters for the prefix range. On a column that compares letter case, "ABD"
        // sorts below "ab", so a range for "ab" would miss a row that a case-blind LIKE finds.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("atteso");
        QTest::newRow("descrizioneProdotti") << QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Prodotti") << QStringLiteral("DESCRIZIONE") << true;
        // The prefix P has to be resolved through the FROM clause to the table Prodotti before the
        // column can be judged.
        QTest::newRow("conAlias") << QStringLiteral("SELECT P.RID, P.CODICE FROM Prodotti P") << QStringLiteral("P.CODICE") << true;
        // The same column name as in the first row but another table and the opposite answer, so
        // the name alone cannot decide.
        QTest::newRow("maiuscoleContano") << QStringLiteral("SELECT RID, DESCRIZIONE FROM Numeratori") << QStringLiteral("DESCRIZIONE") << false;
        QTest::newRow("numero") << QStringLiteral("SELECT RID, NUMERO FROM Anagrafiche") << QStringLiteral("NUMERO") << false;
        // An expression is refused even though the column inside it is a text column: an ordinary
        // index on CODICE does not serve UPPER(CODICE).
        QTest::newRow("espressione") << QStringLiteral("SELECT RID, UPPER(CODICE) FROM Marche") << QStringLiteral("UPPER(CODICE)") << false;
        // An unknown table gives false, which leaves the search with the LIKE alone: slower
        // perhaps, but with the same rows.
        QTest::newRow("tabellaIgnota") << QStringLiteral("SELECT RID, X FROM Sconosciuta") << QStringLiteral("X") << false;
    }
    void campoSenzaMaiuscole()
    {
        QFETCH(QString, sql);
        QFETCH(QString, campo);
        QFETCH(bool, atteso);
        QCOMPARE(campoTestoSenzaMaiuscole(sql, campo), atteso);
    }

    // Every base statement, filtered and limited for the kind in use, runs
    // on SQLite and on MariaDB (a union used to keep a "TOP" in its second
    // part and fail on both).
    void eseguiti_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("mariadb") << QStringLiteral("mariadb");
    }
    void eseguiti()
    {
        QFETCH(QString, tipo);
        cTestEnv env;
        // The macro stands without braces between if and else, so it has to expand to a single
        // statement. The environment is chosen before the first use of ado() below.
        if (tipo == QLatin1String("mariadb"))
            QUARNELO_REQUIRE_MYSQL(env);
        else
            env.useSqlite();
        // Marche and Colori both get a RID 100, but with different codes. UNION merges only rows
        // equal in all columns, so both survive it.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (100, 'ACME', 'Acme spa')")));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (101, 'BETA', 'Beta srl')")));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Colori (RID, CODICE, DESCRIZIONE) VALUES (100, 'AZZ', 'Azzurro')")));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE) VALUES (100, 1, 'C', 'Alfa')")));
        // The kind is asked of the open environment instead of being derived from the row name, so
        // the statements are built for the server that will run them.
        const int kind = ado().TipoServer();
        for (const cBase& b : kBasi) {
            const QString base = m(QString::fromUtf8(b.sql));
            // Three cases: no filter at all, a text that finds rows, and a text with an
            // apostrophe, a quote marker and a backslash, which would break the statement if one
            // of them were left unescaped.
            for (const QString& testo : {QString(), QStringLiteral("a"), QStringLiteral("o'k\u00A4\\")}) {
                for (bool contiene : {false, true}) {
                    // The range is requested for both servers; on MariaDB the builder leaves it
                    // out by itself.
                    const QString sql = sqlRicerca(base, QString::fromUtf8(b.campo), testo, contiene, 2, kind, true);
                    RecordsetPtr rs = ado().getNewRecordset(sql, QStringLiteral("test"));
                    ado().disconnect();
                    // A null recordset is how a refused statement shows here, so the message
                    // carries the row name and the full SQL.
                    QVERIFY2(rs, qPrintable(QString::fromUtf8(b.nome) + QStringLiteral(": ") + sql));
                    // The limit passed is 2. It has to hold for the unions too, which works
                    // because both servers tested here put one LIMIT on the whole statement.
                    QVERIFY2(rs->RecordCount() <= 2, b.nome);
                    // The same search with bound values finds the same rows.
                    QVariantList par;
                    const QString sqlPar = sqlRicerca(base, QString::fromUtf8(b.campo), testo, contiene, 2, kind, true, &par);
                    RecordsetPtr rsPar = par.isEmpty() ? ado().getNewRecordset(sqlPar, QStringLiteral("test"))
                                                       : ado().getNewRecordset(sqlPar, par, QStringLiteral("test"));
                    ado().disconnect();
                    QVERIFY2(rsPar, qPrintable(QString::fromUtf8(b.nome) + QStringLiteral(": ") + sqlPar));
                    QCOMPARE(rsPar->rows(), rs->rows());
                }
            }
        }
        // The union of two tables, filtered on "a" and limited to 2 rows.
        RecordsetPtr rs = ado().getNewRecordset(
            sqlRicerca(m(QString::fromUtf8(kBasi[4].sql)), QStringLiteral("DESCRIZIONE"), QStringLiteral("a"), false, 500, kind, true),
            QStringLiteral("test"));
        ado().disconnect();
        QVERIFY(rs);
        QStringList trovati;
        for (; !rs->isEOF(); rs->MoveNext())
            trovati << rs->text(QStringLiteral("DESCRIZIONE"));
        // "Beta srl" contains an "a" but does not begin with one, so the prefix search leaves it
        // out. The order comes from the statement's own ORDER BY.
        QCOMPARE(trovati, QStringList({QStringLiteral("Acme spa"), QStringLiteral("Azzurro")}));
        // The opening statement of the empty-first mode has columns, no rows.
        rs = ado().getNewRecordset(applicaLimite(sqlVuoto(m(QString::fromUtf8(kBasi[5].sql))), 500, kind), QStringLiteral("test"));
        ado().disconnect();
        QVERIFY(rs);
        // Both tables of this union hold rows by now, so an empty result can come only from the
        // statement itself.
        QCOMPARE(rs->RecordCount(), 0);
        // RID, CODICE and DESCRIZIONE: the columns must be there even without rows.
        QCOMPARE(rs->fieldCount(), 3);
        // Checked last, so it covers all the statements run above: none of them may have raised an
        // error window.
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // On the embedded kind the range beside the LIKE finds exactly what the
    // LIKE alone finds, in any letter case and beyond ASCII, and lets
    // SQLite answer from the index.
    void intervalloComeLike()
    {
        cTestEnv env;
        env.useSqlite();
        // Chosen around the edges of the range: mixed case, accented letters, "[" and "{", which
        // sit next to the letters in ASCII, and U+FFFD just below the upper bound. The emoji is
        // the hardest: its code point is above U+FFFF, so a plain byte comparison of UTF-8 would
        // put it outside the range for "ab".
        const QStringList codici = {QStringLiteral("abc"), QStringLiteral("ABD"), QStringLiteral("Ab"), QStringLiteral("a"),
                                    QStringLiteral("b"), QStringLiteral("àbc"), QStringLiteral("ÀBX"), QStringLiteral("àB"),
                                    QStringLiteral("a[b"), QStringLiteral("A{"), QStringLiteral("AB\uFFFD"), QStringLiteral("ab~"),
                                    QStringLiteral("ab\U0001F600"), QStringLiteral("Z"), QStringLiteral("é1"), QStringLiteral("É2")};
        int rid = 100;
        for (const QString& c : codici)
            QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Prodotti (RID, CODICE) VALUES (") + QString::number(rid++)
                                     + QStringLiteral(", ") + cAdoSqlServer::quoteText(c) + u')'));
        // Gives the RIDs found for a prefix, with or without the range. A statement that fails
        // gives an empty list, the same as no match, so comparing two lists is not enough and the
        // count of 6 below is needed as well.
        auto trova = [](const QString& prefisso, bool intervallo) {
            // Sorted by RID, because an answer read from the index could come out in CODICE order
            // and the two lists would then differ with the same rows in them.
            RecordsetPtr rs = ado().getNewRecordset(
                QStringLiteral("SELECT RID FROM Prodotti WHERE ")
                    + condizioneFiltro(QStringLiteral("CODICE"), prefisso, false, 1, intervallo)
                    + QStringLiteral(" ORDER BY RID"),
                QStringLiteral("test"));
            ado().disconnect();
            QStringList r;
            for (; rs && !rs->isEOF(); rs->MoveNext())
                r << rs->text(QStringLiteral("RID"));
            return r;
        };
        // Several prefixes are typed in the opposite case to a stored code, such as "z" for "Z"
        // and "À" for "àbc", and two end in a character next to the letters.
        for (const QString& p : {QStringLiteral("a"), QStringLiteral("AB"), QStringLiteral("àb"), QStringLiteral("À"),
                                 QStringLiteral("a["), QStringLiteral("A{"), QStringLiteral("É"), QStringLiteral("z"),
                                 QStringLiteral("ab\U0001F600")}) {
            const QStringList conLike = trova(p, false);
            QCOMPARE(trova(p, true), conLike);
        }
        // The six are "abc", "ABD", "Ab", "AB" with U+FFFD, "ab~" and "ab" with the emoji. "a[b"
        // and the accented codes stay out.
        QCOMPARE(trova(QStringLiteral("ab"), true).size(), 6);

        // The query below works directly on the Qt connection and not through the recordset calls,
        // so the connection has to be opened by hand first.
        ado().Connect();
        QSqlQuery piano(ado().currentDatabase());
        // For the same reason the quote markers must be translated here by prepareSQLFor: SQLite
        // would not accept U+00A4 as a quote.
        QVERIFY(piano.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT RID FROM Prodotti WHERE ")
                           + cAdoSqlServer::prepareSQLFor(condizioneFiltro(QStringLiteral("CODICE"), QStringLiteral("ab"), false, 1, true), 1)));
        QString testoPiano;
        // Column 3 of EXPLAIN QUERY PLAN is the readable description of each step.
        while (piano.next())
            testoPiano += piano.value(3).toString() + u'\n';
        // Releases the statement before the connection goes away; a query still active would keep
        // hold of the database.
        piano.finish();
        ado().disconnect();
        // The two words are looked for separately because SQLite may write "USING INDEX" or "USING
        // COVERING INDEX". On failure the whole plan is printed.
        QVERIFY2(testoPiano.contains(QStringLiteral("USING")) && testoPiano.contains(QStringLiteral("INDEX")), qPrintable(testoPiano));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestRicercaSql)
#include "tst_frmRicerca_sql.moc"
