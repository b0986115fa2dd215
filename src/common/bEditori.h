#pragma once
// Window-free rules shared by the record editors (common/ui/cEditorRecord.h):
// the texts of the mandatory-field message, the check that a record does not
// repeat the code of another row, and the reading of a VAT rate.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// One line of the mandatory-field message: " - Campo [Codice] Obbligatorio."
QString rigaObbligatorio(const QString& sEtichetta);
// One line for a value that is there but wrong: " - Campo [Valore%] Errato."
QString rigaErrato(const QString& sEtichetta);
// The whole message: "Attenzione:", a line break, then each line followed
// by a line break.
QString messaggioAttenzione(const QStringList& righe);

// True for a plain SQL name (letters, digits and "_", not starting with a
// digit): the only table and column names the editors put into statements.
bool nomeSqlSemplice(const QString& sNome);

// Whether another row of the table holds the same values in the given
// columns, the row with key lRidEscluso left out (pass 0 or less for a row
// not yet stored). The values are compared by the database itself, so that
// the check agrees with its unique indexes: codes without regard to letter
// case, and on MariaDB without regard to trailing blanks. A Null (invalid)
// value matches a Null column. Values travel as bound parameters.
// Nothing (std::nullopt) when the query failed: the access object has
// reported it. Table and column names must be plain names (cErrore 5 when
// not: that is the caller's fault, never the user's).
std::optional<bool> esisteDuplicato(const QString& sTabella, const QList<QPair<QString, QVariant>>& valori,
                                    qint32 lRidEscluso, const QString& sOrigine);

// The VAT rate typed in the editor's rate field, as a number in percent: the
// whole text must read as a number (a decimal comma or point, "." groups
// thousands when a comma is present, as the access object writes numbers
// into SQL) and must not be below 0. Nothing when the text is empty, is not
// a number, or is below 0 ("-0,5" included).
std::optional<double> leggiAliquotaIva(const QString& sTesto);

// A percentage typed in an editor's field, read exactly as the access object
// writes it into the statement (getSqlNumber: a decimal comma or point, "."
// groups thousands when a comma is present), so that what is checked is what
// is stored. Nothing when the text is empty or is not a number (it is then
// written as Null); a negative value comes back as it is, for the caller to
// refuse.
std::optional<double> leggiPercentuale(const QString& sTesto);
