/*
 * Turns a causal record into the SQL text that stores it, and reads stored side values back. One
 * private list pairs each column with its SQL literal, and both the insert and the update are
 * built from it, so the two write the same columns with the same encoding. The statements are only
 * returned as text; nothing here runs them. The load query is likewise text, left open for the
 * caller's condition.
 */
#include "bCausale.h"

#include "common/bFormattazione.h"
#include "common/cAdoSqlServer.h"

#include <QStringList>

// Goes through a double so that a fraction is refused rather than cut: 2.5 becomes 2 as an
// integer, the two differ and the result is Nessuna, while 2 gives Fornitore.
cLatoCausale latoCausale(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return cLatoCausale::Nessuna;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || d != double(qint64(d)))
        return cLatoCausale::Nessuna;
    switch (qint64(d)) {
    case 1: return cLatoCausale::Cliente;
    case 2: return cLatoCausale::Fornitore;
    case 3: return cLatoCausale::Magazzino;
    default: return cLatoCausale::Nessuna;
    }
}

int valoreSwitchCausale(bool b)
{
    return b ? -1 : 0;
}

int valoreMostraVB(bool b)
{
    return b ? 1 : 0;
}

namespace {

QString riferimento(qint32 lRid)
{
    return getIDOrNullStr(lRid);
}

// The sixteen columns and their values, in the order the editor writes them.
QList<QPair<QString, QString>> valori(const cCausale& c)
{
    const auto n = [](int v) { return QString::number(v); };
    // A column added here reaches both statements at once. With generaScad false and
    // scadenzeNegative true, ScadenzeNegative is written 0.
    return {
        {QStringLiteral("CODICE"), cAdoSqlServer::quoteText(c.codice)},
        {QStringLiteral("DESCRIZIONE"), cAdoSqlServer::quoteText(c.descrizione)},
        {QStringLiteral("FK_ContoDare1"), riferimento(c.contoDare1)},
        {QStringLiteral("FK_ContoDare2"), riferimento(c.contoDare2)},
        {QStringLiteral("FK_ContoAvere1"), riferimento(c.contoAvere1)},
        {QStringLiteral("FK_ContoAvere2"), riferimento(c.contoAvere2)},
        {QStringLiteral("Taglio"), n(valoreSwitchCausale(c.taglio))},
        {QStringLiteral("GeneraScad"), n(valoreSwitchCausale(c.generaScad))},
        // Negative due dates only mean something when due dates are made.
        {QStringLiteral("ScadenzeNegative"), n(valoreSwitchCausale(c.generaScad && c.scadenzeNegative))},
        {QStringLiteral("MostraVB"), n(valoreMostraVB(c.mostraVB))},
        {QStringLiteral("GeneraPN"), n(valoreSwitchCausale(c.generaPN))},
        {QStringLiteral("Operazione"), n(valoreSwitchCausale(c.operazione))},
        {QStringLiteral("Origine"), n(int(c.origine))},
        {QStringLiteral("FK_MagazzinoOrig"), riferimento(c.magazzinoOrig)},
        {QStringLiteral("Destinazione"), n(int(c.destinazione))},
        {QStringLiteral("FK_MagazzinoDest"), riferimento(c.magazzinoDest)},
    };
}

} // namespace

QString sqlInserisciCausale(const cCausale& c)
{
    // Filled in the same pass, so the nth literal belongs to the nth column.
    QStringList colonne, letterali;
    for (const auto& [col, val] : valori(c)) {
        colonne << col;
        letterali << val;
    }
    return QStringLiteral("INSERT INTO Causali (") + colonne.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
        + letterali.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// Rewrites every column of the list, not just the changed ones: a field left at its default, such
// as contoDare1 = 0, wipes the stored account.
QString sqlAggiornaCausale(const cCausale& c, qint32 lRid)
{
    QStringList coppie;
    for (const auto& [col, val] : valori(c))
        coppie << col + QStringLiteral(" = ") + val;
    return QStringLiteral("UPDATE Causali SET ") + coppie.join(QStringLiteral(", ")) + QStringLiteral(" WHERE RID = ")
        + QString::number(lRid);
}

QString sqlCaricaCausale()
{
    // The left joins keep a causal whose accounts or warehouses are Null. PianoConti is joined
    // four times and Magazzini twice, hence the aliases. The text cannot run until a condition
    // follows.
    return QStringLiteral(
        "SELECT c.RID, c.CODICE, c.DESCRIZIONE, c.MOSTRAVB, "
        "c.FK_ContoDare1, cd1.Codice as CodDare1, cd1.Descrizione as DescDare1, "
        "c.FK_ContoDare2, cd2.Codice as CodDare2, cd2.Descrizione as DescDare2, "
        "c.FK_ContoAvere1, ca1.Codice as CodAvere1, ca1.Descrizione as DescAvere1, "
        "c.FK_ContoAvere2, ca2.Codice as CodAvere2, ca2.Descrizione as DescAvere2, "
        "c.Taglio, c.GeneraScad, c.ScadenzeNegative, c.GeneraPN, c.Operazione, c.Origine, c.Destinazione, "
        "c.FK_MagazzinoOrig, mo.Codice as CodMagazzinoOrig, mo.Descrizione as DescMagazzinoOrig, "
        "c.FK_MagazzinoDest, md.Codice as CodMagazzinoDest, md.Descrizione as DescMagazzinoDest "
        "FROM ((((((Causali c LEFT JOIN PianoConti cd1 ON c.FK_ContoDare1 = cd1.RID) "
        "LEFT JOIN PianoConti cd2 ON c.FK_ContoDare2 = cd2.RID) "
        "LEFT JOIN PianoConti ca1 ON c.FK_ContoAvere1 = ca1.RID) "
        "LEFT JOIN PianoConti ca2 ON c.FK_ContoAvere2 = ca2.RID) "
        "LEFT JOIN Magazzini mo ON c.FK_MagazzinoOrig = mo.RID) "
        "LEFT JOIN Magazzini md ON c.FK_MagazzinoDest = md.RID) WHERE ");
}
