/*
 * Works out an account's level and parent from the length of its code alone, and asks the database
 * whether longer codes hang below it.
 */
#include "bPianoConti.h"

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"

int livelloConto(const QString& sCodice)
{
    switch (sCodice.size()) {
    case 2: return 1;
    case 5: return 2;
    case 8: return 3;
    default: return 0;
    }
}

QString codicePadre(const QString& sCodice)
{
    switch (livelloConto(sCodice)) {
    case 2: return sCodice.left(2);
    case 3: return sCodice.left(5);
    default: return QString();
    }
}

std::optional<bool> haContiFigli(const QString& sCodice, qint32 lRidEscluso, const QString& sOrigine)
{
    // Every code starts with an empty one, so without this any account would count as a child.
    if (sCodice.isEmpty())
        return false;
    // The chart is short: the comparison runs here rather than through a
    // LIKE pattern, which the characters of a code ("_", "%") would spoil.
    RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT RID, CODICE FROM PianoConti WHERE RID <> ?"),
                                            {QVariant(lRidEscluso)}, sOrigine);
    // Disconnects on every way out, the early return and an exception included.
    struct Rilascio {
        ~Rilascio() { ado().disconnect(); }
    } rilascio;
    if (!rs)
        return std::nullopt;
    bool trovato = false;
    for (; !rs->isEOF() && !trovato; rs->MoveNext()) {
        const QString codice = rs->text(QStringLiteral("CODICE"));
        // "01" finds "01002" and "01002003", but not "01" itself.
        trovato = codice.size() > sCodice.size() && codice.startsWith(sCodice, Qt::CaseInsensitive);
    }
    return trovato;
}
