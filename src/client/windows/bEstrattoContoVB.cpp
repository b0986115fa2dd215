/*
 * Builds the inputs of the customer statement: the filter structure for the engine and the formula
 * text for the print. The formula is a quoted string expression, so caller texts pass through
 * raddoppiaApici before they are put between apostrophes. formuleEstrattoVB takes the finished
 * result of formulaFiltriVB and adds the balance to it.
 */
#include "bEstrattoContoVB.h"

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

#include <QDate>

namespace client {

namespace {

QString raddoppiaApici(QString s)
{
    return s.replace(QLatin1Char('\''), QStringLiteral("''"));
}

} // namespace

FiltroEstratto filtroEstrattoVB(qint32 lConto, const QString& sCodiceConto, qint32 lContropartita, bool bTutti,
                                const QString& sInizio, const QString& sFine)
{
    FiltroEstratto f;
    f.lConto = lConto;
    f.sCodiceConto = sCodiceConto;
    f.lContropartita = lContropartita;
    f.bTutti = bTutti;
    f.inizio = QDate::fromString(sInizio.trimmed(), QStringLiteral("dd/MM/yyyy"));
    f.fine = QDate::fromString(sFine.trimmed(), QStringLiteral("dd/MM/yyyy"));
    f.importi = ImportiEstratto::ComeRegistrati;
    return f;
}

QString formulaFiltriVB(bool bTutti, const QString& sInizio, const QString& sFine, const QString& sConto,
                        const QString& sContropartita)
{
    // Closes the open literal, adds a carriage return and opens the next literal. Each part
    // therefore ends inside an open literal, and the final apostrophe closes it even when both
    // names are empty.
    const QString a = QStringLiteral("' + CHR(13) + '");
    QString s;
    if (bTutti)
        s = QStringLiteral("FILTRI = 'Data inizio: TUTTI  -  Data Fine: TUTTI") + a;
    else
        s = QStringLiteral("FILTRI = 'Data inizio: ") + raddoppiaApici(sInizio) + QStringLiteral("  -  Data Fine: ")
            + raddoppiaApici(sFine) + a;
    if (!sConto.isEmpty())
        s += QStringLiteral("Conto: ") + raddoppiaApici(sConto) + a;
    if (!sContropartita.isEmpty())
        s += QStringLiteral("Contropartita: ") + raddoppiaApici(sContropartita) + a;
    return s + u'\'';
}

QString formuleEstrattoVB(const QString& sFiltri, const QString& sSaldoPeriodo)
{
    // sFiltri goes in as it is, because doubling the apostrophes of a finished formula would break
    // its delimiters.
    return sFiltri + ado().getSQLSeparator() + QStringLiteral("SaldoPeriodo = '") + raddoppiaApici(sSaldoPeriodo)
           + u'\'';
}

}
