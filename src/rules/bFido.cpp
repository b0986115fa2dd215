/*
 * Computes a customer's balance from the journal, sets it against the credit limit and words the
 * warning for an overrun. controllaFuoriFido reads the limit first and calls getSaldoCliente only
 * when the check is on. Its flag and result feed scopertoFuoriFido, whose negative difference is
 * what testoFuoriFido prints. The two reading routines share the ado() connection; the last two
 * work on their arguments alone.
 */
#include "bFido.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"

#include <QDate>
#include <QVariant>

namespace {
const QString kModulo = QStringLiteral("bQuarneloCommon");
}

Currency getSaldoCliente(qint32 lAnagrafe, bool* pbLetto, bool bTutteLeDate)
{
    // Cleared before anything can fail, so every early return leaves it false and a balance of 0
    // can be told from a failed read.
    if (pbLetto)
        *pbLetto = false;
    try {
        // A side with no lines sums to Null: it counts as 0, so that a
        // customer with debits only has a balance.
        QString sql = QStringLiteral(
            "SELECT COALESCE(SUM(D.Dare), 0) - COALESCE(SUM(D.Avere), 0) AS SALDO "
            "FROM (PrimaNotaDettagli D INNER JOIN PrimaNota P ON D.FK_PrimaNota = P.RID) "
            "INNER JOIN PianoConti C ON D.FK_Conto = C.RID "
            "WHERE P.FK_Anagrafe = ? AND C.RID = ?");
        QVariantList params{lAnagrafe, gContoClienti};
        if (gFidoAllaData == 1 && !bTutteLeDate) {
            // Not after today: dates may carry a time, so the bound is
            // "before tomorrow".
            sql += QStringLiteral(" AND P.DataValuta < ?");
            // Values bind by position: the date condition is appended last, so its value must come
            // third, after the counterpart and the account.
            params << QDate::currentDate().addDays(1);
        }
        RecordsetPtr rs = ado().getNewRecordset(sql, params, kModulo + QStringLiteral(".getSaldoCliente"));
        if (!rs) {
            ado().disconnect();
            return Currency();
        }
        Currency saldo;
        if (!rs->isEOF())
            saldo = rs->money(QStringLiteral("SALDO"));
        chiudiRecordset(rs);
        ado().disconnect();
        if (pbLetto)
            *pbLetto = true;
        return saldo;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getSaldoCliente"));
        return Currency();
    }
}

Currency controllaFuoriFido(qint32 lAnagrafe, bool& bControllaFido)
{
    bControllaFido = false;
    try {
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT CTRLFIDO, FIDO FROM Anagrafiche WHERE RID = ?"),
                                                {lAnagrafe}, gNomeModulo);
        if (!rs) {
            ado().disconnect();
            return Currency();
        }
        bool controllo = false;
        Currency fido;
        if (!rs->isEOF()) {
            // Only 1 turns the check on; -1 is no check.
            controllo = valTesto(rs->text(QStringLiteral("CTRLFIDO"))) == 1.0;
            fido = rs->money(QStringLiteral("FIDO"));
        }
        chiudiRecordset(rs);
        ado().disconnect();
        if (!controllo)
            return Currency();
        bool letto = false;
        const Currency saldo = getSaldoCliente(lAnagrafe, &letto);
        // An unread balance also comes back as 0; going on would present the whole limit as
        // available credit.
        if (!letto)
            return Currency();
        bControllaFido = true;
        // A limit of 1000 with a balance of 800 leaves 200; with a balance of 1200 it gives -200,
        // already overrun before any new document.
        return fido - saldo;
    } catch (...) {
        segnalaEccezione(gNomeModulo, QStringLiteral("Err_controllaFuoriFido"));
        bControllaFido = false;
        return Currency();
    }
}

std::optional<Currency> scopertoFuoriFido(bool bControllaFido, Currency disponibile, Currency importo)
{
    if (!bControllaFido)
        return std::nullopt;
    // With 200 available, an amount of 250 gives -50, which is returned; an amount of exactly 200
    // gives 0 and no overrun.
    const Currency differenza = disponibile - importo;
    if (differenza < Currency())
        return differenza;
    return std::nullopt;
}

QString testoFuoriFido(Currency scoperto, bool bDomanda)
{
    // The overrun is passed on with its sign, negative when it comes from scopertoFuoriFido.
    QString s = QStringLiteral("Attenzione! E' stato riscontrato un FUORI FIDO per l'anagrafica selezionata di Euro: ")
        + formattaImporto(scoperto.toDouble(), 2);
    if (bDomanda)
        s += QStringLiteral("\n\nSi desidera continuare?");
    return s;
}
