/*
 * Writes journal entries to PrimaNota and derives their debit and credit lines in
 * PrimaNotaDettagli from the accounts of the causal. salvaPrimaNota stores the entry row first,
 * since the lines need its key, then calls saveDettagliPrimaNota, which plans the lines with
 * righePrimaNota, checks them with righeBilanciate and replaces the stored ones.
 * modificaImportoPrimaNota changes the amount alone and goes through the same line step. No
 * transaction is begun or ended here: a later step can fail after an earlier one has written, so
 * the caller has to hold a transaction around the call and roll back when the result is not ok().
 */
#include "bPrimaNota.h"

#include "bNumerazione.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"

#include <QVariant>

namespace {

const QString kModulo = QStringLiteral("bQuarneloCommon");
const QString kContiMancanti = QStringLiteral("Impossibile assegnare i conti DARE/AVERE!");

QString sorgente(const char* routine)
{
    return kModulo + QLatin1Char('.') + QLatin1String(routine);
}

// The year the entry is numbered in (Null without a date), kept beside the
// number so that the database refuses a number given twice in one year.
QVariant anno(const QDate& dData)
{
    return dData.isValid() ? QVariant(dData.year()) : QVariant(QMetaType::fromType<int>());
}

// The next journal number of the year of the date; -1 when it could not be
// read (already reported). The one place that asks for a journal number.
qint32 progressivoPrimaNota(const QDate& dData)
{
    return getNewProgressivoPrimaNota(dData);
}

// The first n characters of a text, never splitting a character that takes
// two UTF-16 units.
QString tagliaTesto(const QString& s, qsizetype n)
{
    if (s.size() <= n)
        return s;
    // With n at 255 and the first half of a pair at index 254, the cut moves back to 254 units, so
    // the result may be one unit shorter than n.
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(n);
}

// A reference column: Null for 0 or less.
QVariant riferimento(qint32 lChiave)
{
    return lChiave > 0 ? QVariant(lChiave) : QVariant();
}

// A date column: Null for a missing date.
QVariant data(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// A key column read as a number from its text (Null or not a number is 0).
qint32 chiaveDaTesto(const cRecordset& rs, const QString& campo)
{
    const double v = valTesto(rs.text(campo));
    // The bound is tested on the double, because converting one beyond the qint32 range is
    // undefined. A fraction is cut: 12.7 gives 12.
    if (v <= 0 || v > 2147483647.0)
        return 0;
    return qint32(v);
}

// Decides whether a withholding can be posted on the side of this account. The test for above 0
// matters when an option account is 0: without it a missing account would equal the option and
// count as a match.
bool contoAnagrafica(qint32 lConto, qint32 lContoClienti, qint32 lContoFornitori)
{
    return lConto > 0 && (lConto == lContoClienti || lConto == lContoFornitori);
}

} // namespace

QString messaggioSbilancio(Currency dare, Currency avere)
{
    return QStringLiteral("Impossibile registrare la Prima Nota: il totale DARE (")
        + formattaImporto(dare.toDouble(), 2) + QStringLiteral(") non coincide con il totale AVERE (")
        + formattaImporto(avere.toDouble(), 2) + QStringLiteral(").\nVerificare i conti DARE/AVERE della causale.");
}

QString messaggioPrimaNotaInesistente(qint32 lRidPN)
{
    return QStringLiteral("La registrazione di Prima Nota da aggiornare non esiste più (RID %1).").arg(lRidPN);
}

// ---------------------------------------------------------------------------
// The posting plan

QList<RigaPrimaNota> righePrimaNota(const ContiCausale& conti, Currency importo, Currency iva, Currency ritenuta,
                                    qint32 lContoClienti, qint32 lContoFornitori)
{
    // Within a side the second line takes the VAT or the withholding and the first line the
    // remainder, so each side adds up to importo as long as its first account exists. With importo
    // 122 and iva 22, netto is 100.
    const Currency netto = importo - iva;
    qint32 dare2 = 0;
    qint32 avere2 = 0;
    Currency impDare1 = importo, impDare2, impAvere1 = importo, impAvere2;

    bool ritenutaPostata = false;
    if (!ritenuta.isZero()) {
        // The customer or supplier on the debit side: the withholding is a
        // second debit, the VAT (if the causal has its account) a second
        // credit.
        if (conti.lDare2 > 0 && contoAnagrafica(conti.lDare1, lContoClienti, lContoFornitori)) {
            // With lDare1 the customers' account, lAvere1 an ordinary one, both second accounts
            // set, importo 122, iva 22 and ritenuta 20, the debits are 102 and 20 and the credits
            // 100 and 22: 122 on each side.
            dare2 = conti.lDare2;
            impDare2 = ritenuta;
            impDare1 = importo - ritenuta;
            avere2 = 0;
            impAvere2 = Currency();
            impAvere1 = importo;
            if (conti.lAvere2 > 0) {
                avere2 = conti.lAvere2;
                impAvere2 = iva;
                impAvere1 = netto;
            }
            ritenutaPostata = true;
        }
        // The customer or supplier on the credit side: the mirror image.
        if (conti.lAvere2 > 0 && contoAnagrafica(conti.lAvere1, lContoClienti, lContoFornitori)) {
            // When both first accounts belong to customers or suppliers and both second accounts
            // are set, this block runs after the one above and overwrites its values, so the
            // withholding ends on the credit side.
            avere2 = conti.lAvere2;
            impAvere2 = ritenuta;
            impAvere1 = importo - ritenuta;
            dare2 = 0;
            impDare2 = Currency();
            impDare1 = importo;
            if (conti.lDare2 > 0) {
                dare2 = conti.lDare2;
                impDare2 = iva;
                impDare1 = netto;
            }
            ritenutaPostata = true;
        }
    }
    if (!ritenutaPostata) {
        // The VAT on the second debit account, or else on the second credit
        // account; the first line of that side carries the rest.
        if (conti.lDare2 > 0) {
            // When both second accounts are set the debit one wins and lAvere2 gets no line. For
            // 122 with 22 of VAT, the debits are 100 and 22 against one credit of 122.
            dare2 = conti.lDare2;
            impDare2 = iva;
            impDare1 = netto;
        } else if (conti.lAvere2 > 0) {
            avere2 = conti.lAvere2;
            impAvere2 = iva;
            impAvere1 = netto;
        }
    }

    QList<RigaPrimaNota> righe;
    // Only the account decides whether a line exists: an amount of 0 still gets its line, while an
    // amount without an account is dropped. The gap then shows up in righeBilanciate: with no
    // credit account at all, 122 of debit stands against 0.
    auto aggiungi = [&righe](qint32 conto, bool bDare, Currency imp) {
        if (conto > 0)
            righe.append(RigaPrimaNota{conto, bDare, imp});
    };
    aggiungi(conti.lDare1, true, impDare1);
    aggiungi(dare2, true, impDare2);
    aggiungi(conti.lAvere1, false, impAvere1);
    aggiungi(avere2, false, impAvere2);
    return righe;
}

// The totals are handed out whether or not they agree, so that the caller can quote them in its
// message; either pointer may be null. An empty list balances, 0 against 0.
bool righeBilanciate(const QList<RigaPrimaNota>& righe, Currency* pDare, Currency* pAvere)
{
    Currency dare, avere;
    for (const RigaPrimaNota& r : righe) {
        if (r.bDare)
            dare += r.importo;
        else
            avere += r.importo;
    }
    if (pDare)
        *pDare = dare;
    if (pAvere)
        *pAvere = avere;
    return dare == avere;
}

// ---------------------------------------------------------------------------
// The routines

cEsitoRegola saveDettagliPrimaNota(qint32 lRidPN, qint32 lCausale, Currency importo, Currency iva,
                                   Currency ritenuta)
{
    const QString src = sorgente("saveDettagliPrimaNota");
    try {
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT FK_ContoDare1, FK_ContoDare2, FK_ContoAvere1, FK_ContoAvere2 FROM Causali "
                           "WHERE RID = ?"),
            {lCausale}, src);
        // A null recordset means the statement failed; a causal that does not exist gives an empty
        // recordset instead and gets its own message below.
        if (!rs) {
            ado().disconnect();
            return cEsitoRegola::fallito();
        }
        const bool trovata = !rs->isEOF();
        ContiCausale conti;
        if (trovata) {
            conti.lDare1 = chiaveDaTesto(*rs, QStringLiteral("FK_ContoDare1"));
            conti.lDare2 = chiaveDaTesto(*rs, QStringLiteral("FK_ContoDare2"));
            conti.lAvere1 = chiaveDaTesto(*rs, QStringLiteral("FK_ContoAvere1"));
            conti.lAvere2 = chiaveDaTesto(*rs, QStringLiteral("FK_ContoAvere2"));
        }
        chiudiRecordset(rs);
        ado().disconnect();
        if (!trovata)
            return cEsitoRegola::conMessaggio(kContiMancanti);

        const QList<RigaPrimaNota> righe =
            righePrimaNota(conti, importo, iva, ritenuta, gContoClienti, gContoFornitori);
        Currency dare, avere;
        // Checked before the DELETE, so a refused plan leaves the stored lines as they were.
        if (!righeBilanciate(righe, &dare, &avere))
            return cEsitoRegola::conMessaggio(messaggioSbilancio(dare, avere));

        // The lines are replaced as a whole, not matched one by one, because another causal or
        // amount can change their accounts and their number. A new entry has none to delete.
        if (!ado().executeSQL(QStringLiteral("DELETE FROM PrimaNotaDettagli WHERE FK_PrimaNota = ?"), {lRidPN}, src))
            return cEsitoRegola::fallito();
        for (const RigaPrimaNota& r : righe) {
            const QVariant dareV = QVariant::fromValue(r.bDare ? r.importo : Currency());
            const QVariant avereV = QVariant::fromValue(r.bDare ? Currency() : r.importo);
            if (!ado().executeSQL(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) "
                                                 "VALUES (?, ?, ?, ?)"),
                                  {lRidPN, r.lConto, dareV, avereV}, src))
                return cEsitoRegola::fallito();
        }
        return cEsitoRegola::fatto(lRidPN);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("saveDettagliPrimaNota"));
        return cEsitoRegola::fallito();
    }
}

cEsitoRegola salvaPrimaNota(qint32 lRidPN, qint32 lCausale, qint32 lAnagrafe, const QString& sDescrizione,
                            const QString& sRiferimenti, Currency importo, const QDate& dData,
                            const QDate& dDataValuta, Currency iva, Currency ritenuta, qint32 lPagamento,
                            const QString& sCodicePartita, const QString& sNumDocumento)
{
    const QString src = sorgente("salvaPrimaNota");
    try {
        // Both statements below list these ten columns in this order; the insert puts the number
        // in front and the year at the end. A column added here needs its place in both.
        const QVariantList colonne{data(dData),
                                   data(dDataValuta),
                                   riferimento(lCausale),
                                   riferimento(lAnagrafe),
                                   tagliaTesto(sDescrizione, 255),
                                   tagliaTesto(sRiferimenti, 255),
                                   sNumDocumento,
                                   QVariant::fromValue(importo),
                                   tagliaTesto(sCodicePartita, 20),
                                   riferimento(lPagamento)};
        qint32 lRid = lRidPN;
        if (lRidPN <= 0) {
            const qint32 progressivo = progressivoPrimaNota(dData);
            if (progressivo == -1)
                return cEsitoRegola::fallito();
            QVariantList valori{progressivo};
            valori << colonne;
            valori << anno(dData);
            lRid = ado().getIDByInsert(
                QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, DataValuta, FK_Causale, FK_Anagrafe, "
                               "Descrizione, Riferimenti, NumDocumento, Importo, CodicePartita, FK_Pagamento, ANNO) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                valori, src, QStringLiteral("RID"), QStringLiteral("PrimaNota"));
            if (lRid < 1)
                return cEsitoRegola::fallito();
        } else {
            // The entry keeps its number within its year; moved into another
            // year it takes the next number there, since numbers are unique
            // only within the year of the entry date.
            RecordsetPtr rs =
                ado().getNewRecordset(QStringLiteral("SELECT Data FROM PrimaNota WHERE RID = ?"), {lRidPN}, src);
            if (!rs) {
                ado().disconnect();
                return cEsitoRegola::fallito();
            }
            // Kept before the recordset closes. A missing row and a row without a date must be
            // told apart: the first is refused, the second is renumbered.
            const bool esiste = !rs->isEOF();
            const QDate vecchiaData = esiste ? rs->date(QStringLiteral("Data")) : QDate();
            chiudiRecordset(rs);
            ado().disconnect();
            if (!esiste)
                return cEsitoRegola::conMessaggio(messaggioPrimaNotaInesistente(lRidPN));

            QString sql = QStringLiteral("UPDATE PrimaNota SET Data = ?, DataValuta = ?, FK_Causale = ?, "
                                         "FK_Anagrafe = ?, Descrizione = ?, Riferimenti = ?, NumDocumento = ?, "
                                         "Importo = ?, CodicePartita = ?, FK_Pagamento = ?");
            QVariantList valori = colonne;
            // A missing date on either side counts as a change of year. An entry moved from
            // December to the following January is renumbered; one moved from March to May of the
            // same year keeps Progressivo and ANNO, which then stay out of the UPDATE.
            if (!vecchiaData.isValid() || !dData.isValid() || vecchiaData.year() != dData.year()) {
                const qint32 progressivo = progressivoPrimaNota(dData);
                if (progressivo == -1)
                    return cEsitoRegola::fallito();
                // Text and values grow in step: these two placeholders come before the one for
                // RID, so their values must be added before lRidPN.
                sql += QStringLiteral(", Progressivo = ?, ANNO = ?");
                valori << progressivo << anno(dData);
            }
            sql += QStringLiteral(" WHERE RID = ?");
            valori << lRidPN;
            if (!ado().executeSQL(sql, valori, src))
                return cEsitoRegola::fallito();
        }

        // Runs for new and changed entries alike. Unlike modificaImportoPrimaNota, this path needs
        // an existing causal: without one the step returns the missing accounts message, after the
        // entry row has already been written.
        const cEsitoRegola righe = saveDettagliPrimaNota(lRid, lCausale, importo, iva, ritenuta);
        if (!righe.ok())
            return righe;
        return cEsitoRegola::fatto(lRid);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("salvaPrimaNota"));
        return cEsitoRegola::fallito();
    }
}

// Rebuilds the lines from the causal stored with the entry; its number, dates and texts stay as
// they are. The entry row does not hold iva and ritenuta, which only shape the lines, so the
// caller has to pass them again.
cEsitoRegola modificaImportoPrimaNota(qint32 lRidPN, Currency importo, Currency iva, Currency ritenuta)
{
    const QString src = sorgente("modificaImportoPrimaNota");
    try {
        if (lRidPN <= 0)
            return cEsitoRegola::fallito();
        if (!ado().executeSQL(QStringLiteral("UPDATE PrimaNota SET Importo = ? WHERE RID = ?"),
                              {QVariant::fromValue(importo), lRidPN}, src))
            return cEsitoRegola::fallito();
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT FK_Causale FROM PrimaNota WHERE RID = ?"),
                                                {lRidPN}, QStringLiteral(".modificaImportoPrimaNota"));
        if (!rs) {
            ado().disconnect();
            return cEsitoRegola::fallito();
        }
        const qint32 lCausale = rs->isEOF() ? 0 : chiaveDaTesto(*rs, QStringLiteral("FK_Causale"));
        chiudiRecordset(rs);
        ado().disconnect();
        // Without a causal there are no accounts to derive lines from, so the step is skipped and
        // lines already stored stay untouched.
        if (lCausale >= 1) {
            const cEsitoRegola righe = saveDettagliPrimaNota(lRidPN, lCausale, importo, iva, ritenuta);
            if (!righe.ok())
                return righe;
        }
        return cEsitoRegola::fatto(lRidPN);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("modificaImportoPrimaNota"));
        return cEsitoRegola::fallito();
    }
}
