#include "bPrezzoMedio.h"

#include "bGiacenze.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"

#include <QDate>
#include <QVariant>
#include <cmath>

namespace {

const QString kModulo = QStringLiteral("bQuarneloCommon");

// The entries that count: loads of the product into the warehouse from a
// supplier or from another warehouse (the join to Prodotti keeps lines of
// existing products only).
const QString kEntrate = QStringLiteral(
    " FROM DettagliMovimento D"
    " INNER JOIN Movimenti M ON D.FK_Movimento = M.RID"
    " INNER JOIN TipoDocumenti T ON M.FK_TIPODOCUMENTO = T.RID"
    " INNER JOIN Causali C ON T.FK_CAUSALE = C.RID"
    " INNER JOIN Prodotti P ON D.FK_Prodotto = P.RID"
    " WHERE D.FK_Prodotto = ? AND M.FK_DESTINAZIONE = ? AND C.Destinazione = 3"
    " AND (C.Origine = 3 OR C.Origine = 2)");

// A sum or price as read by the program: Null and non-numbers give 0.
double numero(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

} // namespace

Currency monetaPariDispari(double d)
{
    const double scalato = d * double(Currency::kScale);
    if (!std::isfinite(scalato) || std::fabs(scalato) > 9.0e18)
        throw cErrore(6, QStringLiteral("Overflow"), kModulo);
    // The default rounding mode sends halves to the even neighbour.
    return Currency::fromRaw(std::llrint(scalato));
}

Currency getPrezzoMedioProdotto(qint32 lProdotto, qint32 lMagazzino, float sngQuantitaRiga, Currency curPrezzoRiga,
                                qint32 lRidRiga)
{
    const QString src = kModulo + QStringLiteral(".getPrezzoMedioProdotto");
    Currency result(-1);
    try {
        cAdoSqlServer& db = ado();
        // 1. The weighted average of the period (calendar months back from
        // today), without the stored version of the line being saved.
        const QDate dDal = QDate::currentDate().addMonths(-int(gMesiPrezzoMedio));
        QString sql = QStringLiteral("SELECT SUM(ABS(D.Quantita)) AS TotQta, "
                                     "SUM(ABS(D.Quantita) * ABS(D.PrezzoNetto)) AS TotPrezzoNetto")
            + kEntrate + QStringLiteral(" AND M.DATA >= ?");
        QVariantList params{lProdotto, lMagazzino, dDal};
        if (lRidRiga > 0) {
            sql += QStringLiteral(" AND D.RID <> ?");
            params << lRidRiga;
        }
        RecordsetPtr rs = db.getNewRecordset(sql, params, src);
        if (rs && !rs->isEOF() && !rs->isNull(QStringLiteral("TotQta"))) {
            double dTotQta = numero(rs->value(QStringLiteral("TotQta")));
            double dTotPrezzo = numero(rs->value(QStringLiteral("TotPrezzoNetto")));
            const double dQuantitaRiga = quantitaDecimale(sngQuantitaRiga);
            if (dQuantitaRiga > -1 && curPrezzoRiga > Currency(-1)) {
                dTotQta += dQuantitaRiga;
                dTotPrezzo += curPrezzoRiga.toDouble() * dQuantitaRiga;
            }
            result = Currency();
            if (dTotQta != 0)
                result = monetaPariDispari(dTotPrezzo / dTotQta);
        }
        chiudiRecordset(rs);
        db.disconnect();

        if (result <= Currency()) {
            if (lRidRiga > -1) {
                // 2. The price of the line being saved.
                if (curPrezzoRiga > Currency())
                    result = curPrezzoRiga;
            } else {
                // 2. The last price ever paid for an entry that counts.
                RecordsetPtr ultimo = db.getNewRecordset(
                    QStringLiteral("SELECT TOP 1 D.PrezzoNetto AS PREZZO") + kEntrate + QStringLiteral(" ORDER BY D.RID DESC"),
                    {lProdotto, lMagazzino}, src);
                if (ultimo && !ultimo->isEOF())
                    result = monetaPariDispari(numero(ultimo->value(QStringLiteral("PREZZO"))));
                chiudiRecordset(ultimo);
                db.disconnect();
            }
        }
        // 3. The purchase price of the product card.
        if (result <= Currency()) {
            RecordsetPtr prodotto = db.getNewRecordset(
                QStringLiteral("SELECT PREZZOACQUISTO FROM Prodotti WHERE RID = ?"), {lProdotto}, src);
            if (prodotto && !prodotto->isEOF())
                result = monetaPariDispari(numero(prodotto->value(QStringLiteral("PREZZOACQUISTO"))));
            chiudiRecordset(prodotto);
            db.disconnect();
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getPrezzoMedioProdotto"));
        return Currency();
    }
    return result;
}
