/*
 * Builds the text of the editors' warning messages, reads percentages typed by the user, and asks
 * the database whether a record's values are already taken. The duplicate check assembles a
 * counting statement from table and column names that have passed nomeSqlSemplice, with the values
 * bound apart. The VAT rate reader narrows the percentage reader by refusing negatives. No state
 * is kept between calls.
 */
#include "bEditori.h"

#include "bErrori.h"
#include "bGlobali.h"
#include "cAdoSqlServer.h"

#include <QRegularExpression>

namespace {
const QString kModulo = QStringLiteral("bEditori");
}

QString rigaObbligatorio(const QString& sEtichetta)
{
    return QStringLiteral(" - Campo [") + sEtichetta + QStringLiteral("] Obbligatorio.");
}

QString rigaErrato(const QString& sEtichetta)
{
    return QStringLiteral(" - Campo [") + sEtichetta + QStringLiteral("] Errato.");
}

QString messaggioAttenzione(const QStringList& righe)
{
    QString s = QStringLiteral("Attenzione:\n");
    for (const QString& r : righe)
        s += r + u'\n';
    return s;
}

bool nomeSqlSemplice(const QString& sNome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(sNome).hasMatch();
}

std::optional<bool> esisteDuplicato(const QString& sTabella, const QList<QPair<QString, QVariant>>& valori,
                                    qint32 lRidEscluso, const QString& sOrigine)
{
    // An empty list is refused too: the statement would be left with a WHERE and no condition on
    // the values.
    if (!nomeSqlSemplice(sTabella) || valori.isEmpty())
        throw cErrore(5, QStringLiteral("Tabella o colonne non valide per il controllo dei duplicati: ") + sTabella,
                      kModulo);
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + sTabella + QStringLiteral(" WHERE ");
    QVariantList params;
    for (const auto& [colonna, valore] : valori) {
        if (!nomeSqlSemplice(colonna))
            throw cErrore(5, QStringLiteral("Colonna non valida per il controllo dei duplicati: ") + colonna, kModulo);
        // In SQL a comparison with Null is never true, so a missing value needs IS NULL. It adds
        // no parameter, which keeps params in step with the question marks.
        if (valore.isValid() && !valore.isNull()) {
            sql += colonna + QStringLiteral(" = ? AND ");
            params << valore;
        } else {
            sql += colonna + QStringLiteral(" IS NULL AND ");
        }
    }
    // Each condition above leaves " AND " at the end: either the RID test completes it or chop
    // removes it. With one column Codice, key 7 gives "Codice = ? AND RID <> ?" and key 0 gives
    // "Codice = ?".
    if (lRidEscluso > 0) {
        sql += QStringLiteral("RID <> ?");
        params << lRidEscluso;
    } else {
        sql.chop(int(QStringLiteral(" AND ").size()));
    }
    const QVariant n = ado().getValueBySQL(sql, params, sOrigine);
    // A count of no rows is a valid 0, so an invalid value can only stand for a failed query.
    if (!n.isValid())
        return std::nullopt;
    return n.toLongLong() > 0;
}

std::optional<double> leggiPercentuale(const QString& sTesto)
{
    // The same reading that writes the value into the statement, so that what
    // is checked is exactly what is stored.
    const QString numero = cAdoSqlServer::getSqlNumber(sTesto);
    if (numero.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    bool ok = false;
    const double d = numero.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<double> leggiAliquotaIva(const QString& sTesto)
{
    const auto d = leggiPercentuale(sTesto);
    if (!d || *d < 0)
        return std::nullopt;
    return d;
}
