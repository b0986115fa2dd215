#pragma once
// The chart of accounts (table PianoConti): three levels, told by the
// length of the code, whose leading characters name the parents:
//   mastro      2 characters            (the root's children)
//   conto       5 = mastro + 3
//   sottoconto  8 = conto + 3
// The characters are free (no digits required). Rows with codes of another
// length may exist in older databases; the account tree leaves them out.

#include <QString>
#include <optional>

// 1 mastro, 2 conto, 3 sottoconto; 0 for a code of any other length.
int livelloConto(const QString& sCodice);
// The code of the parent: the first 2 characters of a conto, the first 5
// of a sottoconto; empty for a mastro or a code of another length.
QString codicePadre(const QString& sCodice);

// Whether other accounts start with the code and are longer (the conti of
// a mastro, the sottoconti of a conto): such an account cannot be deleted
// without leaving them orphans. Codes are compared without regard to
// letter case, as the database compares them. Nothing when the query failed
// (reported).
std::optional<bool> haContiFigli(const QString& sCodice, qint32 lRidEscluso, const QString& sOrigine);
