/*
 * Reads document types, either one in full with the settings of its causal or the short list of
 * those open to searches. Column values pass through small converters that turn them into keys,
 * switches, numbers and texts, so both readers treat a kind of value alike. Each reader follows
 * the same path over the shared connection: clear the error flag, query, copy the rows, close the
 * recordset, disconnect. On failure it disconnects too and raises the flag, which is what tells a
 * failed read from an empty one.
 */
#include "bTipoDocumento.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

namespace {

const QString kModulo = QStringLiteral("bTipoDocumento");

qint32 chiave(const QVariant& v)
{
    // Currency holds a scaled integer: after rounding to whole units, dividing raw() by kScale is
    // exact. A stored 12 gives 12; -1 gives 0, meaning no reference.
    const qint64 n = getValoreCurrency(v).rounded(0).raw() / Currency::kScale;
    return n > 0 ? qint32(n) : 0;
}

qint32 intero(const QVariant& v)
{
    // Unlike chiave, keeps zero and negative values: -1 stays -1.
    return qint32(getValoreCurrency(v).rounded(0).raw() / Currency::kScale);
}

bool interruttore(const QVariant& v)
{
    return !getValoreCurrency(v).isZero();
}

QString testo(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

double reale(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

void segnala(bool* bErrore, bool b)
{
    // Callers may pass no flag, so null is allowed.
    if (bErrore)
        *bErrore = b;
}

} // namespace

// An empty result has two meanings: with bErrore false no type has this key, with bErrore true the
// read failed. A caller that passes no flag cannot tell them apart.
std::optional<cInfoTipoDocumento> leggiTipoDocumento(qint32 lTipo, bool* bErrore)
{
    segnala(bErrore, false);
    cAdoSqlServer& db = ado();
    const QString src = kModulo + QStringLiteral(".leggiTipoDocumento");
    try {
        // The left join keeps a type without a causal: its causal columns come back Null, and
        // latoCausale then gives Nessuna for both sides.
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral("SELECT TD.RID, TD.CODICE, TD.DESCRIZIONE, TD.DESCSTAMPA, TD.REPORT, TD.NCONTATORE, "
                           "TD.ACCOMPAGNATORIO, TD.MOSTRAVB, TD.NONSTAMPAREVB, TD.STAMPAELENCOSPECIALE, "
                           "TD.MODIFICAPREZZOACQUISTO, TD.USAPREZZIIVA, TD.FLEXCOUNTER, TD.HIDEMENU, TD.HIDERICERCA, "
                           "TD.USARDA, TD.RDA1, TD.RDA2, TD.FK_CAUSALE, C.ORIGINE, C.DESTINAZIONE, "
                           "C.FK_MagazzinoOrig, C.FK_MagazzinoDest, C.OPERAZIONE, C.TAGLIO, C.GENERAPN, "
                           "C.GENERASCAD, C.SCADENZENEGATIVE "
                           "FROM TipoDocumenti TD LEFT JOIN Causali C ON TD.FK_CAUSALE = C.RID WHERE TD.RID = ?"),
            {lTipo}, src);
        if (!rs) {
            db.disconnect();
            segnala(bErrore, true);
            return std::nullopt;
        }
        std::optional<cInfoTipoDocumento> out;
        if (!rs->isEOF()) {
            cInfoTipoDocumento t;
            t.lRid = chiave(rs->value(QStringLiteral("RID")));
            t.sCodice = testo(rs->value(QStringLiteral("CODICE")));
            t.sDescrizione = testo(rs->value(QStringLiteral("DESCRIZIONE")));
            t.sDescStampa = testo(rs->value(QStringLiteral("DESCSTAMPA")));
            t.sReport = testo(rs->value(QStringLiteral("REPORT")));
            t.lNContatore = chiave(rs->value(QStringLiteral("NCONTATORE")));
            t.bAccompagnatorio = interruttore(rs->value(QStringLiteral("ACCOMPAGNATORIO")));
            t.bMostraVB = interruttore(rs->value(QStringLiteral("MOSTRAVB")));
            t.bNonStampareVB = interruttore(rs->value(QStringLiteral("NONSTAMPAREVB")));
            t.bStampaElencoSpeciale = interruttore(rs->value(QStringLiteral("STAMPAELENCOSPECIALE")));
            t.bModificaPrezzoAcquisto = interruttore(rs->value(QStringLiteral("MODIFICAPREZZOACQUISTO")));
            t.bUsaPrezziIva = interruttore(rs->value(QStringLiteral("USAPREZZIIVA")));
            // The same column is read twice: a stored 2 gives bUsaPrezziIva true and iUsaPrezziIva
            // 2.
            t.iUsaPrezziIva = intero(rs->value(QStringLiteral("USAPREZZIIVA")));
            t.bFlexCounter = interruttore(rs->value(QStringLiteral("FLEXCOUNTER")));
            t.bHideMenu = interruttore(rs->value(QStringLiteral("HIDEMENU")));
            t.bHideRicerca = interruttore(rs->value(QStringLiteral("HIDERICERCA")));
            t.bUsaRda = interruttore(rs->value(QStringLiteral("USARDA")));
            t.dRda1 = reale(rs->value(QStringLiteral("RDA1")));
            t.dRda2 = reale(rs->value(QStringLiteral("RDA2")));
            t.lCausale = chiave(rs->value(QStringLiteral("FK_CAUSALE")));
            t.origine = latoCausale(rs->value(QStringLiteral("ORIGINE")));
            t.destinazione = latoCausale(rs->value(QStringLiteral("DESTINAZIONE")));
            t.lMagazzinoOrig = chiave(rs->value(QStringLiteral("FK_MagazzinoOrig")));
            t.lMagazzinoDest = chiave(rs->value(QStringLiteral("FK_MagazzinoDest")));
            t.bOperazione = interruttore(rs->value(QStringLiteral("OPERAZIONE")));
            t.bTaglio = interruttore(rs->value(QStringLiteral("TAGLIO")));
            t.bGeneraPN = interruttore(rs->value(QStringLiteral("GENERAPN")));
            t.bGeneraScad = interruttore(rs->value(QStringLiteral("GENERASCAD")));
            t.bScadenzeNegative = interruttore(rs->value(QStringLiteral("SCADENZENEGATIVE")));
            out = t;
        }
        // The values are already copied into out, so the recordset can be closed before the
        // connection is released.
        chiudiRecordset(rs);
        db.disconnect();
        return out;
    } catch (...) {
        db.disconnect();
        segnalaEccezione(kModulo, QStringLiteral("leggiTipoDocumento"));
        segnala(bErrore, true);
        return std::nullopt;
    }
}

QString sqlTipiDocumentoVisibili()
{
    // A Null HIDERICERCA counts as visible; testing = 0 alone would drop those rows.
    return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM TipoDocumenti "
                          "WHERE (HIDERICERCA IS NULL OR HIDERICERCA = 0) ORDER BY DESCRIZIONE");
}

QList<cVoceTipoDocumento> leggiTipiDocumentoVisibili(bool* bErrore)
{
    segnala(bErrore, false);
    QList<cVoceTipoDocumento> out;
    cAdoSqlServer& db = ado();
    try {
        RecordsetPtr rs = db.getNewRecordset(sqlTipiDocumentoVisibili(), QVariantList(),
                                             kModulo + QStringLiteral(".leggiTipiDocumentoVisibili"));
        if (!rs) {
            db.disconnect();
            segnala(bErrore, true);
            return out;
        }
        // Read by position: 0, 1 and 2 are RID, CODICE and DESCRIZIONE, so the column order in
        // sqlTipiDocumentoVisibili must not change on its own.
        for (; !rs->isEOF(); rs->MoveNext())
            out << cVoceTipoDocumento{chiave(rs->value(0)), testo(rs->value(1)), testo(rs->value(2))};
        chiudiRecordset(rs);
        db.disconnect();
        return out;
    } catch (...) {
        db.disconnect();
        segnalaEccezione(kModulo, QStringLiteral("leggiTipiDocumentoVisibili"));
        segnala(bErrore, true);
        // Rows gathered before the exception are dropped rather than returned as a partial list.
        return {};
    }
}
