#include "bCausali.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

namespace {

const QString kModulo = QStringLiteral("bQuarnelo");

// Sets the document's column of one side to the warehouse that the causal
// of its type names on that side (sTipo the causal's kind column of the
// side, sMagazzino its warehouse column), only where that kind is a
// warehouse and a warehouse is named. The correlated form runs unchanged on
// every database kind.
QString sqlAllinea(const QString& sColonnaMovimento, const QString& sTipo, const QString& sMagazzino)
{
    const QString causale = QStringLiteral(" FROM TipoDocumenti T INNER JOIN Causali C ON T.FK_CAUSALE = C.RID"
                                           " WHERE T.RID = Movimenti.FK_TIPODOCUMENTO AND C.")
        + sTipo + QStringLiteral(" = 3 AND C.") + sMagazzino + QStringLiteral(" > 0");
    return QStringLiteral("UPDATE Movimenti SET ") + sColonnaMovimento + QStringLiteral(" = (SELECT C.") + sMagazzino
        + causale + QStringLiteral(") WHERE EXISTS (SELECT 1") + causale + QStringLiteral(")");
}

} // namespace

bool resetCausaliToMovimenti()
{
    const QString src = kModulo + QStringLiteral(".resetCausaliToMovimenti");
    try {
        if (!ado().executeSQL(sqlAllinea(QStringLiteral("FK_ORIGINE"), QStringLiteral("Origine"),
                                         QStringLiteral("FK_MagazzinoOrig")),
                              src))
            return false;
        return ado().executeSQL(sqlAllinea(QStringLiteral("FK_DESTINAZIONE"), QStringLiteral("Destinazione"),
                                           QStringLiteral("FK_MagazzinoDest")),
                                src);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("resetCausaliToMovimenti"));
        return false;
    }
}
