/*
 * Turns payment terms into dated, cent-rounded rows and stores them as the due dates of a journal
 * entry. generaScadenzePagamento reads the terms from the database into a TerminiPagamento, hands
 * it to rateScadenze, which computes the rows without touching the database, and then replaces the
 * entry's stored rows. The calculation comes before the delete, so terms that cannot be computed
 * leave the old due dates in place. getDataFineMese stands apart from that path and shares only
 * the month-end helper and the error reporting.
 */
#include "bScadenze.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"

#include <QVariant>

namespace {

const QString kModulo = QStringLiteral("bQuarneloCommon");

// Visual Basic's run-time error numbers, kept in the error log.
constexpr int kErrIndice = 9;
constexpr int kErrTipo = 13;

QDate fineMese(const QDate& d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

// The share of an amount rounded to cents in one step (halves away from
// zero, as document totals are shown), never through four decimals first.
Currency quotaAlCentesimo(Currency totale, Currency percentuale)
{
    // The product of two 64-bit raw values can exceed 64 bits, hence the 128-bit arithmetic.
    const __int128 num = __int128(totale.raw()) * percentuale.raw();
    // raw * raw is in 10^-8; a percentage divides by 100 more; cents are 10^-2.
    const __int128 den = __int128(Currency::kScale) * 100 * 100;
    // The sign is set aside because the remainder of a negative number is not positive, and the
    // half test below would then fail for negative amounts.
    const bool neg = num < 0;
    const __int128 a = neg ? -num : num;
    __int128 q = a / den;
    // 50 % of 0.05 is 500 * 500000 = 250000000; divided by 100000000 it gives 2 and a remainder of
    // exactly half, so the result is 3 cents.
    if ((a % den) * 2 >= den)
        ++q;
    const int64_t centesimi = int64_t(neg ? -q : q);
    return Currency::fromRaw(centesimi * (Currency::kScale / 100));
}

bool interruttore(const cRecordset& rs, const QString& campo)
{
    return valTesto(rs.text(campo)) != 0.0;
}

} // namespace

std::optional<QList<RataScadenza>> rateScadenze(const TerminiPagamento& termini, Currency importo,
                                                const QDate& dDocumento, bool bNegative)
{
    // A negative count is taken as no instalments. Both lists must cover the count, since the loop
    // reads them by index; surplus rows are ignored.
    const qint32 nRate = qMax<qint32>(termini.lNRate, 0);
    if (nRate > termini.giorni.size() || nRate > termini.percentuali.size())
        return std::nullopt;

    // The rows add up to the amount as the document shows it.
    const Currency totale = importo.rounded(2);
    const Currency cento(100);
    QList<RataScadenza> rate;
    Currency somma;
    // Sums the percentages actually applied. With 10.00 split 33.33, 33.33 and 33.34, each row
    // rounds to 3.33; the shares make exactly 100, so the last row becomes 3.34. Shares that make
    // anything else get no correction.
    Currency quote;
    if (termini.acconto > Currency()) {
        const Currency acconto = quotaAlCentesimo(totale, termini.acconto);
        rate.append(RataScadenza{dDocumento, acconto});
        somma += acconto;
        quote += termini.acconto;
    }
    for (qint32 i = 0; i < nRate; ++i) {
        const qint32 g = termini.giorni.at(i);
        // Days are added before moving to the month end: 31 January plus 30 days falls in March,
        // so the instalment is due on 31 March, not in February.
        QDate scadenza;
        if (termini.bFineMese && termini.bRimessaDiretta)
            scadenza = fineMese(dDocumento);
        else if (termini.bFineMese)
            scadenza = fineMese(dDocumento.addDays(g));
        else
            scadenza = dDocumento.addDays(g);
        const Currency rata = quotaAlCentesimo(totale, termini.percentuali.at(i));
        rate.append(RataScadenza{scadenza, rata});
        somma += rata;
        quote += termini.percentuali.at(i);
    }
    // Shares that make the whole amount: the last row takes the remainder
    // of the rounding.
    if (!rate.isEmpty() && quote == cento)
        rate.last().importo += totale - somma;
    // Negating comes last, so the remainder is already placed and the rows add up to the negated
    // total.
    if (bNegative) {
        for (RataScadenza& r : rate)
            r.importo = -r.importo;
    }
    return rate;
}

bool generaScadenzePagamento(qint32 lRidPN, qint32 lPagamento, Currency importo, const QDate& dDocumento,
                             bool bScadenzeNegative)
{
    const QString src = kModulo + QStringLiteral(".generaScadenzePagamento");
    try {
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT P.ACCONTO, P.RIMESSADIRETTA, P.FINEMESE, P.NRATE, D.NGIORNI, D.PERCENTUALE "
                           "FROM Pagamenti P INNER JOIN DettagliPagamenti D ON D.FK_PAGAMENTO = P.RID "
                           "WHERE P.RID = ? ORDER BY D.RID"),
            {lPagamento}, src);
        if (!rs) {
            ado().disconnect();
            return false;
        }
        // The inner join returns nothing for terms without rows; the defaults then stay, down
        // payment included, and no due date results.
        TerminiPagamento termini;
        while (!rs->isEOF()) {
            // The header columns repeat on every joined row, so overwriting them is harmless; only
            // the two lists grow.
            termini.acconto = rs->money(QStringLiteral("ACCONTO"));
            termini.bRimessaDiretta = interruttore(*rs, QStringLiteral("RIMESSADIRETTA"));
            termini.bFineMese = interruttore(*rs, QStringLiteral("FINEMESE"));
            termini.lNRate = qint32(rs->integer(QStringLiteral("NRATE")));
            termini.giorni.append(qint32(rs->integer(QStringLiteral("NGIORNI"))));
            termini.percentuali.append(rs->money(QStringLiteral("PERCENTUALE")));
            rs->MoveNext();
        }
        chiudiRecordset(rs);
        ado().disconnect();

        const auto rate = rateScadenze(termini, importo, dDocumento, bScadenzeNegative);
        if (!rate) {
            segnalaErrore(kErrIndice,
                          QStringLiteral("Indice non compreso nell'intervallo: il pagamento prevede %1 rate ma ne "
                                         "descrive %2.")
                              .arg(termini.lNRate)
                              .arg(termini.giorni.size()),
                          programTitle(), kModulo, QStringLiteral("generaScadenzePagamento"));
            return false;
        }

        // Runs even when there are no new rows, which clears the entry's due dates.
        if (!ado().executeSQL(QStringLiteral("DELETE FROM Scadenze WHERE FK_PrimaNota = ?"), {lRidPN}, src))
            return false;
        for (const RataScadenza& r : *rate) {
            // An invalid date is stored as Null.
            if (!ado().executeSQL(QStringLiteral("INSERT INTO Scadenze (FK_PrimaNota, DATA, IMPORTO) VALUES (?, ?, ?)"),
                                  {lRidPN, r.data.isValid() ? QVariant(r.data) : QVariant(),
                                   QVariant::fromValue(r.importo)},
                                  src))
                return false;
        }
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("generaScadenzePagamento"));
        return false;
    }
}

QDate getDataFineMese(const QDate& dData, const QString& sGiorni)
{
    QDate d = dData;
    const QString t = sGiorni.trimmed();
    // Only a truly empty text skips the conversion; blanks alone fail it and are reported.
    // Negative days move the date back.
    if (!sGiorni.isEmpty()) {
        bool ok = false;
        const int giorni = t.toInt(&ok);
        if (!ok || giorni < -32768 || giorni > 32767) {
            segnalaErrore(kErrTipo, QStringLiteral("Tipo non corrispondente: [") + sGiorni + u']', programTitle(),
                          kModulo, QStringLiteral("getDataFineMese"));
            return QDate();
        }
        d = d.addDays(giorni);
    }
    if (!d.isValid())
        return QDate();
    return fineMese(d);
}
