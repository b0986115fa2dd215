/*
 * Holds one document in memory, with its header, shipping data, lines and totals, and fills it
 * either as a new document or from the database. Both ways first pass the question about unsaved
 * changes, then reset the model, then apply the document type, which sets up the two sides, the
 * price mode and the withholding rates. Stored values are put in after the type, because applying
 * it overwrites them, and the lines come last since the totals depend on the header. The flag
 * bEdit ties this together: while it is raised the model holds changes that a load would discard.
 */
#include "cDocumento.h"

#include "cRigheDocumento.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "documents/bIntestazioneDocumento.h"
#include "documents/cColonneDocumento.h"
#include "documents/cSalvaDocumento.h"
#include "doctypes/bTipoDocumento.h"
#include "rules/bNumerazione.h"

#include <QHash>

using namespace colonne;

namespace {

const QString kModulo = QStringLiteral("frmMovimento");

// Builds the label a query is run under, for instance "frmMovimento.showData".
QString origine(const char* routine)
{
    return kModulo + QLatin1Char('.') + QLatin1String(routine);
}

// The same rounding that the column table applies to amounts it reads. Kit amounts worked out here
// go through it so that they agree with those of the other lines.
Currency tondoDD(Currency c)
{
    return c.rounded(gDecimaliDopo);
}

// The sign is taken from the decimal's text, so zero has to be excluded apart: it carries no minus
// either.
bool positivo(const Decimale& d)
{
    return !(d == Decimale::fromInt(0)) && !d.toString().startsWith(u'-');
}

// Money times an exact decimal, to money.
Currency per(Currency c, const Decimale& d)
{
    return (Decimale::fromCurrency(c) * d).toCurrency();
}

} // namespace

// Worked out from the line's fields at each call, not stored, so it changes as soon as the code or
// the kit link does. The mark in the code is tested first: a marked line that also names a kit
// counts as a kit.
TipoRiga cRigaDocumento::tipo() const
{
    // The first character of the setting is the mark. The empty test is essential, since any text
    // starts with an empty one and all lines would become kits.
    if (!gDistintaBase.isEmpty() && sCodice.startsWith(gDistintaBase.left(1)))
        return TipoRiga::Distinta;
    // The limits differ because iRigaDistinta is an index, where 0 is a valid row, while
    // lIdDistinta is a key, where 0 means none.
    if (lIdDistinta > 0 || iRigaDistinta >= 0)
        return TipoRiga::Componente;
    return TipoRiga::Prodotto;
}

QString cRigaDocumento::chiave() const
{
    return lRid > 0 ? QStringLiteral("DM_") + QString::number(lRid) : QString();
}

cDocumento::cDocumento()
{
    // The reset carries a few members over from their present values, so those must be initialised
    // before this body runs.
    pulisciForm();
}

// --- Header state -----------------------------------------------------------

void cDocumento::disabilitaOrigine()
{
    // Puts dashes in the code and description but leaves the id alone. The callers here clear the
    // side with pulisciOrigineDestinazione beforehand, in that order, so that the dashes stay
    // visible and no old id remains behind them.
    intestazione.origine.bAbilitato = false;
    intestazione.origine.campo.sCodice = QStringLiteral("---");
    intestazione.origine.campo.sDescrizione = QStringLiteral("---");
}

// Raises the flag without removing the dashes. Clearing the side is a step of its own, which
// applicaTipoDocumento does before this call.
void cDocumento::abilitaOrigine()
{
    intestazione.origine.bAbilitato = true;
}

void cDocumento::disabilitaDestinazione()
{
    intestazione.destinazione.bAbilitato = false;
    intestazione.destinazione.campo.sCodice = QStringLiteral("---");
    intestazione.destinazione.campo.sDescrizione = QStringLiteral("---");
}

void cDocumento::abilitaDestinazione()
{
    intestazione.destinazione.bAbilitato = true;
}

// iQuale is 0 for the origin, 1 for the destination and 2 for both; another value does nothing. It
// also resets the caption and the side kind, but not whether the side is enabled.
void cDocumento::pulisciOrigineDestinazione(int iQuale)
{
    if (iQuale == 0 || iQuale == 2) {
        intestazione.origine.campo.pulisci();
        intestazione.origine.sCaption = QStringLiteral("Origine");
        stato.iOrigine = LatoNessuno;
    }
    if (iQuale == 1 || iQuale == 2) {
        intestazione.destinazione.campo.pulisci();
        intestazione.destinazione.sCaption = QStringLiteral("Destinazione");
        stato.iDestinazione = LatoNessuno;
    }
}

// Refreshes the causal's flags for the current type without touching the sides, so what the user
// entered there survives. The result is false when the query gives no recordset; a document
// without a type has nothing to refresh and gives true.
bool cDocumento::rileggiCausale()
{
    const qint32 lTipo = intestazione.tipoDocumento.lRid;
    if (lTipo <= 0)
        return true;
    cAdoSqlServer& db = ado();
    RecordsetPtr rs = db.getNewRecordset(
        QStringLiteral("SELECT C.CODICE, C.DESCRIZIONE, C.OPERAZIONE, C.GENERASCAD, C.SCADENZENEGATIVE, C.GENERAPN, "
                       "C.TAGLIO FROM TipoDocumenti TD INNER JOIN Causali C ON TD.FK_CAUSALE = C.RID "
                       "WHERE TD.RID = ?"),
        {lTipo}, origine("rileggiCausale"));
    if (!rs) {
        db.disconnect();
        return false;
    }
    // The inner join returns no row when the type has no causal. The flags then keep their values
    // and the call still succeeds.
    if (!rs->isEOF()) {
        stato.sCausale = testo(rs->value("CODICE")) + QStringLiteral(" - ") + testo(rs->value("DESCRIZIONE"));
        stato.bOperazione = interruttore(rs->value("OPERAZIONE"));
        stato.bGeneraScad = interruttore(rs->value("GENERASCAD"));
        stato.bScadenzeNegative = interruttore(rs->value("SCADENZENEGATIVE"));
        stato.bGeneraPN = interruttore(rs->value("GENERAPN"));
        // The layer switch needs both the causal's flag and a gPrezzoMedio of 0. getInfoDocumento
        // applies the same condition, and the two must stay alike or a refresh would change the
        // document's behaviour.
        stato.bTaglio = interruttore(rs->value("TAGLIO")) && gPrezzoMedio == 0;
    }
    chiudiRecordset(rs);
    db.disconnect();
    return true;
}

// Copies the type's settings into the state and then prepares the two sides. If the type is not
// found nothing changes. Exceptions are reported and do not reach the caller, so a failure halfway
// leaves the values set up to then.
void cDocumento::getInfoDocumento(qint32 lTipo)
{
    try {
        const std::optional<cInfoTipoDocumento> info = leggiTipoDocumento(lTipo);
        if (!info)
            return;
        stato.lNContatore = info->lNContatore;
        stato.lIdCausale = info->lCausale;
        stato.bGeneraScad = info->bGeneraScad;
        stato.bScadenzeNegative = info->bScadenzeNegative;
        stato.bGeneraPN = info->bGeneraPN;
        stato.bAccompagnatorio = info->bAccompagnatorio;
        intestazione.bSpedizioneAbilitata = stato.bAccompagnatorio;
        stato.bOperazione = info->bOperazione;
        stato.sReport = info->sReport;
        stato.bTaglio = info->bTaglio && gPrezzoMedio == 0;

        const qint32 magOrig = info->lMagazzinoOrig;
        const qint32 magDest = info->lMagazzinoDest;
        const qint16 kindOrig = qint16(info->origine);
        const qint16 kindDest = qint16(info->destinazione);

        // Prepares one side for its kind. A customer or supplier side gets a caption and no
        // proposal, while a warehouse side is also filled with the type's default warehouse. The
        // kind is recorded first because applicaTipoDocumento and the save of the sides depend on
        // it, not on the caption.
        auto applicaLato = [this](qint16 kind, qint32 magazzino, int quale) {
            cLatoDocumento& lato = quale == 0 ? intestazione.origine : intestazione.destinazione;
            (quale == 0 ? stato.iOrigine : stato.iDestinazione) = kind;
            switch (kind) {
            case 0:
                // Clearing comes before disabling: in the other order the dashes would be wiped
                // again.
                pulisciOrigineDestinazione(quale);
                if (quale == 0)
                    disabilitaOrigine();
                else
                    disabilitaDestinazione();
                break;
            case LatoCliente:
                lato.sCaption = QStringLiteral("Cliente");
                break;
            case LatoFornitore:
                lato.sCaption = QStringLiteral("Fornitore");
                break;
            case LatoMagazzino:
                lato.sCaption = QStringLiteral("Magazzino");
                if (magazzino > 0) {
                    QString sCodice, sDescrizione;
                    // The lookup receives local copies by reference. The id is tested again
                    // afterwards, so a warehouse that is not found leaves the side as it was.
                    qint32 lRid = magazzino;
                    validaMagazzino(sCodice, sDescrizione, lRid);
                    if (lRid > 0) {
                        lato.campo.sCodice = sCodice;
                        lato.campo.lRid = lRid;
                        lato.campo.sDescrizione = sDescrizione;
                    }
                }
                break;
            default:
                break;
            }
        };
        applicaLato(kindOrig, magOrig, 0);
        applicaLato(kindDest, magDest, 1);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getInfoDocumento"));
    }
}

// Looks the type up by code or id and rebuilds what depends on it. It serves typed input, the
// preset type and the load alike, and it overwrites rates, price mode and default warehouses, so a
// caller with stored values must put them in afterwards.
void cDocumento::applicaTipoDocumento()
{
    cCampoCodice& tipo = intestazione.tipoDocumento;
    if (tipo.sCodice.trimmed().isEmpty() && tipo.lRid <= 0) {
        tipo.pulisci();
        // With -1 here the next type counts as a change even if it is the one just removed, so the
        // sides are set up afresh.
        intestazione.lUltimoTipo = -1;
        stato.lIdCausale = -1;
        pulisciOrigineDestinazione(2);
        disabilitaOrigine();
        disabilitaDestinazione();
        return;
    }
    QString sCodice = tipo.sCodice.trimmed();
    QString sDescrizione;
    // A code wins over an id: the id is passed on when the code is blank, and 0 otherwise, so an
    // old id cannot answer for a newly typed code.
    qint32 lRid = sCodice.isEmpty() ? tipo.lRid : 0;
    bool bUsaRDA = false, bUsaPrezziIva = false, bElenco = false, bModifica = false;
    float sngRDA1 = 0, sngRDA2 = 0;
    validaDocumentoEsteso(sCodice, sDescrizione, lRid, bUsaRDA, sngRDA1, sngRDA2, bUsaPrezziIva, bElenco,
                          bModifica);
    // This comes before the test on lRid, so that a failed query is not handled as an unknown
    // code, which would empty the field.
    if (ultimaRicercaFallita()) {
        // The query did not run and has been reported: the typed code stays
        // as it is, neither missing nor found, and nothing else changes.
        return;
    }
    if (lRid < 1) {
        // The lookup has told the user and emptied the code: the field is
        // now empty.
        tipo.sCodice.clear();
        tipo.lRid = -1;
        // Goes one level deep: with the code empty and the id at -1 the call ends in the first
        // branch, which clears and disables the sides.
        applicaTipoDocumento();
        return;
    }
    tipo.sCodice = sCodice;
    tipo.lRid = lRid;
    tipo.sDescrizione = sDescrizione;
    stato.bStampaElencoSpeciale = bElenco;
    stato.bModificaPrezzoAcquisto = bModifica;
    // Applying the same type again keeps the sides already entered. On a change both are cleared
    // and enabled, as the previous type may have disabled one; getInfoDocumento then disables
    // those the new type does not use.
    if (lRid != intestazione.lUltimoTipo) {
        pulisciOrigineDestinazione(2);
        abilitaOrigine();
        abilitaDestinazione();
        intestazione.lUltimoTipo = lRid;
    }
    // Two copies with different lives: bPrezziIva steers the totals and is replaced by the stored
    // value on a load, while bUsaPrezziIva keeps what the type says.
    intestazione.bPrezziIva = bUsaPrezziIva;
    intestazione.bUsaPrezziIva = bUsaPrezziIva;
    getInfoDocumento(lRid);
    // Must follow getInfoDocumento, which sets both kinds. Prices are hidden when goods move from
    // warehouse to warehouse.
    intestazione.bMostraPrezzi = !(stato.iOrigine == LatoMagazzino && stato.iDestinazione == LatoMagazzino);
    if (bUsaRDA) {
        // Rounding removes what the float adds: 23.4 is held as about 23.3999996 and becomes 23.4
        // again.
        intestazione.rdaPerc = tondo(Decimale::fromDouble(double(sngRDA1)), 2);
        intestazione.rdaPercSu = tondo(Decimale::fromDouble(double(sngRDA2)), 2);
    } else {
        // A type without withholding shows both rates as zero.
        intestazione.rdaPerc = Decimale::fromInt(0);
        intestazione.rdaPercSu = Decimale::fromInt(0);
    }
}

// Puts a preset type into the header by its id and applies it. A type that does not exist leaves
// the header as it was.
void cDocumento::caricaMovimento(qint32 lTipo)
{
    const QString src = origine("caricaMovimento");
    try {
        cAdoSqlServer& db = ado();
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM TipoDocumenti WHERE RID = ?"), {lTipo}, src);
        if (rs && !rs->isEOF()) {
            intestazione.tipoDocumento.sCodice = testo(rs->value("CODICE"));
            intestazione.tipoDocumento.lRid = numero(rs->value("RID"));
            intestazione.tipoDocumento.sDescrizione = testo(rs->value("DESCRIZIONE"));
            // Closed and disconnected before the type is applied, because that runs queries of its
            // own.
            chiudiRecordset(rs);
            db.disconnect();
            applicaTipoDocumento();
        } else {
            chiudiRecordset(rs);
            db.disconnect();
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("caricaMovimento"));
    }
    // A type filled in by the program is not a change by the user, so a new document can be left
    // without the question about saving.
    bEdit = false;
}

// --- Totals -----------------------------------------------------------------

void cDocumento::calcolaTotali()
{
    int iRighe = 0;
    Decimale quantita = Decimale::fromInt(0);
    for (const cRigaDocumento& r : std::as_const(righe)) {
        // A kit is counted through its components: a kit of quantity 2 with component lines of 4
        // and 6 adds two lines and a quantity of 10. righeTotali leaves out the same lines, so
        // counts and amounts cover the same set.
        if (r.tipo() == TipoRiga::Distinta || r.stato == StatoRiga::Eliminata)
            continue;
        ++iRighe;
        quantita = quantita + r.quantita;
    }
    // The amounts come from the lines' stored figures, so these must be up to date before the
    // call.
    const cTotaliCalcolati t = totaliRighe();
    totali.imponibile = t.imponibile;
    totali.iva = t.iva;
    totali.totale = t.totale;
    totali.totaleDocumento = t.totale;
    totali.iRighe = iRighe;
    totali.quantita = quantita;
    // Without a withholding rate the withholding values stay as they were.
    if (positivo(intestazione.rdaPerc)) {
        totali.rda = t.rda;
        totali.totPagare = t.totPagare;
    }
}

// Reduces the lines to the figures the calculation needs, in their present order. The result can
// be empty, for a document without lines or with all of them deleted.
QList<cRigaTotali> cDocumento::righeTotali() const
{
    QList<cRigaTotali> out;
    for (const cRigaDocumento& r : righe) {
        // A kit line's amounts are its components'.
        if (r.tipo() == TipoRiga::Distinta || r.stato == StatoRiga::Eliminata)
            continue;
        cRigaTotali t;
        t.lIdIva = r.lIdIva;
        t.aliquota = r.valoreIva;
        t.imponibile = r.imponibile;
        t.totale = r.importo;
        out.append(t);
    }
    return out;
}

// Calculates without changing the document; calcolaTotali is the one that stores the result. Price
// mode and withholding rates are taken from the header as it stands, so these must be set first.
cTotaliCalcolati cDocumento::totaliRighe() const
{
    return calcolaTotaliDocumento(righeTotali(), intestazione.bPrezziIva, intestazione.rdaPerc,
                                  intestazione.rdaPercSu);
}

// --- New document -----------------------------------------------------------

void cDocumento::pulisciForm()
{
    const qint32 lPreset = m_iTipoDoc;
    // The wanted line outlives the reset on purpose: showDettagli uses it to select the same line
    // again after a reload.
    const qint32 lRowSel = m_lRowSel;
    const cStatoIntestazione prima = stato;

    intestazione = cIntestazione();
    intestazione.data = QDate::currentDate();
    // The working year comes from a text setting; one that is not a number gives 0.
    intestazione.iAnno = gAnnoCorrente.trimmed().toInt();
    intestazione.rdaPerc = Decimale::fromInt(0);
    intestazione.rdaPercSu = Decimale::fromInt(0);

    stato = cStatoIntestazione();
    // The report and the layer switch keep the last type's values until a
    // type is applied again.
    stato.sReport = prima.sReport;
    stato.bTaglio = prima.bTaglio;

    spedizione = cSpedizione();
    totali = cTotaliDocumento();
    totali.quantita = Decimale::fromInt(0);

    // The sides are cleared here and disabled just below, so an empty document shows dashes until
    // a type is applied.
    pulisciOrigineDestinazione(2);
    intestazione.pagamento.pulisci();
    intestazione.banca.pulisci();
    disabilitaOrigine();
    disabilitaDestinazione();

    righe.clear();
    iRigaSelezionata = -1;
    m_iTipoDoc = lPreset;
    m_lRowSel = lRowSel;
    // Nothing of the previous document carries over into the next.
    scontoControparte = Currency();
    // An empty digest means that no stored document stands behind the model. showData fills it
    // after a load.
    improntaCaricata.clear();
    bEdit = false;
}

// Guards whatever would discard the current document: true means the caller may go on. Without
// unsaved changes the answer is ignored and nothing is saved.
bool cDocumento::chiedi(RispostaSalva risposta, const Salvataggio& salva)
{
    if (!bEdit)
        return true;
    switch (risposta) {
    case RispostaSalva::Annulla:
        return false;
    case RispostaSalva::Si:
        // A failed save stops the caller, and so does a missing save function, since going on
        // would lose the changes.
        return salva && salva();
    case RispostaSalva::No:
        return true;
    }
    // Reached with a value outside the listed answers, which is taken as a refusal.
    return false;
}

// Empties the document and prepares the next one with the preset type, if there is one. False
// means that the user or a failed save held it back, or that an exception was reported.
bool cDocumento::newRecord(RispostaSalva risposta, const Salvataggio& salva)
{
    try {
        if (!chiedi(risposta, salva))
            return false;
        pulisciForm();
        // The number is open again for a new document, whereas showData locks it for a stored one.
        intestazione.bProgressivoBloccato = false;
        intestazione.lProgressivo = 0;
        if (m_iTipoDoc > 0)
            caricaMovimento(m_iTipoDoc);
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("newRecord"));
        return false;
    }
}

// --- Loading ----------------------------------------------------------------

bool cDocumento::showData(qint32 lRid, qint32 lNumero, RispostaSalva risposta, const Salvataggio& salva)
{
    if (!chiedi(risposta, salva))
        return false;

    QString sWhere;
    QVariantList params;
    // An id wins over a number. A number alone is not unique, so it is searched within the year
    // and type now in the header; these are read here, before pulisciForm resets them.
    if (lRid >= 1) {
        sWhere = QStringLiteral("M.RID = ?");
        params << lRid;
    } else if (lNumero > 0) {
        sWhere = QStringLiteral("M.PROGRESSIVO = ? AND M.ANNO = ? AND M.FK_TIPODOCUMENTO = ?");
        params << lNumero << intestazione.iAnno << intestazione.tipoDocumento.lRid;
    } else {
        return false;
    }

    const QString src = origine("showData");
    bool bTrovato = false;
    try {
        cAdoSqlServer& db = ado();
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral(
                "SELECT M.RID, ")
                + elencoColonne(colonneTestata(), QStringLiteral("M."))
                + QStringLiteral(", M.DATASTAMPA, M.FK_PRIMANOTA, M.FK_PNPAGAMENTO, "
                "TD.CODICE AS CODDOCUMENTO, TD.DESCRIZIONE AS DESCDOCUMENTO, "
                "C.ORIGINE, C.DESTINAZIONE, MO.CODICE AS CODMAGAZZINOORIGINE, "
                "MO.DESCRIZIONE AS DESCMAGAZZINOORIGINE, MD.CODICE AS CODMAGAZZINODEST, "
                "MD.DESCRIZIONE AS DESCMAGAZZINODEST, A.NUMERO AS NUMEROCONTROPARTITA, A.DENOMINAZIONE, "
                "P.CODICE AS CODPAGAMENTO, P.DESCRIZIONE AS DESCPAGAMENTO, B.CODICE AS CODBANCA, "
                "B.DESCRIZIONE AS DESCBANCA "
                "FROM Movimenti M INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID "
                "LEFT JOIN Causali C ON TD.FK_CAUSALE = C.RID "
                "LEFT JOIN Magazzini MO ON M.FK_ORIGINE = MO.RID "
                "LEFT JOIN Magazzini MD ON M.FK_DESTINAZIONE = MD.RID "
                "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID "
                "LEFT JOIN Pagamenti P ON M.FK_PAGAMENTO = P.RID "
                "LEFT JOIN Banche B ON M.FK_BANCA = B.RID WHERE ")
                + sWhere + QStringLiteral(" ORDER BY M.RID"),
            params, src);
        if (rs && !rs->isEOF()) {
            const cRecordset& r = *rs;
            // The reset waits until a record is found, so a search without result does not empty
            // the document on screen.
            pulisciForm();
            intestazione.bGeneraNuovoAbilitato = true;
            cIntestazione& h = intestazione;
            h.lRid = numero(r.value("RID"));
            h.lProgressivo = numero(r.value("PROGRESSIVO"));
            h.bProgressivoBloccato = true;
            h.data = data(r.value("DATA"));
            h.iAnno = numero(r.value("ANNO"));
            h.sNumeroOriginale = testo(r.value("NUMEROORIGINALE"));
            h.dataOriginale = data(r.value("DATAORIGINALE"));
            h.tipoDocumento.sCodice = testo(r.value("CODDOCUMENTO"));
            h.tipoDocumento.lRid = numero(r.value("FK_TIPODOCUMENTO"));
            h.tipoDocumento.sDescrizione = testo(r.value("DESCDOCUMENTO"));

            // Copied out first: applying the type runs queries of its own.
            QHash<QString, QVariant> v;
            // Names are put in capitals, and the lookups below use capitals, so the case in which
            // the driver returns them does not matter.
            for (int i = 0; i < r.fieldCount(); ++i)
                v.insert(r.fieldName(i).toUpper(), r.value(i));
            chiudiRecordset(rs);
            db.disconnect();

            // Comes before the stored sides, rates and price mode are filled in. It sets the side
            // kinds and proposes the type's own defaults, which would otherwise replace the
            // document's values.
            applicaTipoDocumento();

            // Origin and destination by the causal's side kinds.
            if (!v.value("ORIGINE").isNull() && !v.value("DESTINAZIONE").isNull()) {
                // A warehouse side reads its own join, while a customer or supplier side reads the
                // single counterpart of the document. A side of another kind keeps what applying
                // the type left there.
                auto riempi = [&](cLatoDocumento& lato, qint32 kind, const char* fk, const char* cod,
                                  const char* desc) {
                    if (kind == LatoMagazzino) {
                        lato.campo.sCodice = testo(v.value(QLatin1String(cod)));
                        lato.campo.lRid = numero(v.value(QLatin1String(fk)));
                        lato.campo.sDescrizione = testo(v.value(QLatin1String(desc)));
                    } else if (kind == LatoCliente || kind == LatoFornitore) {
                        lato.campo.sCodice = testo(v.value("NUMEROCONTROPARTITA"));
                        lato.campo.lRid = numero(v.value("FK_CONTROPARTITA"));
                        lato.campo.sDescrizione = testo(v.value("DENOMINAZIONE"));
                    }
                };
                riempi(h.origine, numero(v.value("ORIGINE")), "FK_ORIGINE", "CODMAGAZZINOORIGINE",
                       "DESCMAGAZZINOORIGINE");
                riempi(h.destinazione, numero(v.value("DESTINAZIONE")), "FK_DESTINAZIONE", "CODMAGAZZINODEST",
                       "DESCMAGAZZINODEST");
                // The counterpart's discount from its current card, as when
                // its field is left; the payment terms and bank it proposes
                // into the emptied fields give way to the document's own
                // below.
                const qint32 kO = numero(v.value("ORIGINE")), kD = numero(v.value("DESTINAZIONE"));
                const qint32 lControparte = numero(v.value("FK_CONTROPARTITA"));
                const bool bControparte = kO == LatoCliente || kO == LatoFornitore || kD == LatoCliente
                    || kD == LatoFornitore;
                if (bControparte && lControparte > 0) {
                    h.pagamento.pulisci();
                    h.banca.pulisci();
                    // Without an answer the discount stays at the zero that pulisciForm gave it.
                    if (const std::optional<Currency> sconto = getInfoContropartita(*this, lControparte))
                        scontoControparte = *sconto;
                }
            }

            h.pagamento = {testo(v.value("CODPAGAMENTO")), numero(v.value("FK_PAGAMENTO")),
                           testo(v.value("DESCPAGAMENTO"))};
            h.banca = {testo(v.value("CODBANCA")), numero(v.value("FK_BANCA")), testo(v.value("DESCBANCA"))};
            // The columns the table reads plainly; then the journal links and
            // the print date, which the save writes apart.
            for (const cColonnaTestata& c : colonneTestata())
                if (c.leggi)
                    c.leggi(*this, v.value(QString::fromLatin1(c.nome)));
            h.lIdPrimaNota = numero(v.value("FK_PRIMANOTA"));
            h.lIdPNPagamento = numero(v.value("FK_PNPAGAMENTO"));
            h.dataStampa = data(v.value("DATASTAMPA"));
            h.sDenominazione = testo(v.value("DENOMINAZIONE"));

            // The header is complete by now, and has to be: the lines are selected by its id, and
            // the totals at the end use its price mode and withholding rates.
            showDettagli();
            // Taken once the lines are loaded. If it cannot be worked out the digest stays empty
            // and the load still counts as successful.
            improntaCaricata = improntaDocumento(h.lRid, false).value_or(QByteArray());
            ++iCaricamenti;
            bTrovato = true;
        } else {
            chiudiRecordset(rs);
            db.disconnect();
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("showData"));
        bTrovato = false;
    }
    intestazione.bTipoBloccato = true;
    // The journal number is looked up from the link just read; a document without a link shows 0.
    intestazione.lProgPrimaNota =
        intestazione.lIdPrimaNota > 0 ? getProgPrimaNotaByID(intestazione.lIdPrimaNota) : 0;
    bEdit = false;
    return bTrovato;
}

// Reads the lines in up to three steps: a first pass looks for kits, a second query sums their
// components if there are any, and a final pass builds the lines. The quantities per kit follow
// once all lines are known, and then totals and selection.
void cDocumento::showDettagli()
{
    righe.clear();
    iRigaSelezionata = -1;
    const QString src = origine("showDettagli");
    try {
        cAdoSqlServer& db = ado();
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral(
                "SELECT DM.RID, ")
                + elencoColonne(colonneRiga(), QStringLiteral("DM."))
                + QStringLiteral(", DM.IK_DETTAGLIOMOVIMENTO, I.DESCRIZIONE AS DESCIVA, I.CODICE AS CODICEIVA, "
                "I.VALORE AS VALIVA, "
                "P.ELENCOSPECIALE, MA.CODICE AS CODMARCA, UM.CODICE AS CODUM "
                "FROM DettagliMovimento DM LEFT JOIN Iva I ON DM.FK_IVA = I.RID "
                // A line without product is still a line of the document.
                "LEFT JOIN Prodotti P ON DM.FK_PRODOTTO = P.RID "
                "LEFT JOIN Marche MA ON P.FK_MARCA = MA.RID "
                "LEFT JOIN UnitaMisura UM ON DM.FK_UM = UM.RID "
                "WHERE DM.FK_MOVIMENTO = ? ORDER BY DM.EXTRAPROG, DM.POS, DM.RID"),
            {intestazione.lRid}, src);

        // Sums for one kit line: listino and netto are for a single kit, importo is for the whole
        // quantity and includes VAT.
        struct Figli {
            Currency listino, netto, importo;
        };
        QHash<qint32, Figli> figli;
        QHash<qint32, Decimale> quantitaKit;
        bool bDistinte = false;
        if (rs) {
            const QString marca = gDistintaBase.left(1);
            for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
                // The same rule as cRigaDocumento::tipo(), applied to the raw code because no line
                // has been built yet. One match is enough to make the query on the components
                // worthwhile.
                if (!marca.isEmpty() && testo(rs->value("CODPRODOTTO")).startsWith(marca)) {
                    bDistinte = true;
                    break;
                }
            }
        }
        if (bDistinte) {
            // The components of every kit line of the document in one query
            // (the components of a kit line are the lines naming it).
            // A component's stored quantity is its quantity per kit times
            // the kit's: the kit's list and net prices are those of one kit.
            RecordsetPtr rf = db.getNewRecordset(
                QStringLiteral("SELECT F.IK_DETTAGLIOMOVIMENTO, F.QUANTITA, F.PREZZO, F.PREZZONETTO, F.VALOREIVA, "
                               "K.QUANTITA AS QKIT FROM DettagliMovimento F INNER JOIN DettagliMovimento K "
                               "ON F.IK_DETTAGLIOMOVIMENTO = K.RID WHERE K.FK_MOVIMENTO = ?"),
                {intestazione.lRid}, origine("getTotaliFigli"));
            if (rf) {
                for (rf->MoveFirst(); !rf->isEOF(); rf->MoveNext()) {
                    Figli& f = figli[numero(rf->value(0))];
                    const Decimale q = decimale(rf->value(1));
                    const Decimale qKit = decimale(rf->value(5));
                    // A kit stored with quantity 0 cannot be divided by, so the component's
                    // quantity is used whole.
                    const Decimale perKit = qKit.segno() != 0 ? q.diviso(qKit, 12) : q;
                    const Decimale prezzo = Decimale::fromCurrency(getValoreCurrency(rf->value(2)));
                    const Decimale netto = Decimale::fromCurrency(getValoreCurrency(rf->value(3)));
                    const Currency aliquota = getValoreCurrency(rf->value(4));
                    f.listino += (prezzo * perKit).toCurrency();
                    f.netto += (netto * perKit).toCurrency();
                    // With a kit quantity of 3 and a component of quantity 6, list price 10, net
                    // price 8 and VAT 22, the quantity per kit is 2. The list sum grows by 20, the
                    // net sum by 16 and the amount by 1.22 times 48, that is 58.56. VAT is added
                    // here, per component, because rates can differ within a kit.
                    f.importo += (aliquota / 100 + Currency(1)) * (q * netto).toCurrency();
                }
            }
            chiudiRecordset(rf);
        }

        if (rs) {
            // Column positions looked up once, not per line.
            QList<QPair<int, void (*)(cRigaDocumento&, const QVariant&)>> lettori;
            // Columns without a reader are left out here and filled by hand inside the loop.
            for (const cColonnaRiga& c : colonneRiga())
                if (c.leggi)
                    lettori.append({rs->fieldIndex(QString::fromLatin1(c.nome).toUpper()), c.leggi});
            const int iCODIVA = rs->fieldIndex(QStringLiteral("CODICEIVA"));
            const int iCODMARCA = rs->fieldIndex(QStringLiteral("CODMARCA"));
            const int iCODUM = rs->fieldIndex(QStringLiteral("CODUM"));
            const int iDESCIVA = rs->fieldIndex(QStringLiteral("DESCIVA"));
            const int iELENCOSPECIALE = rs->fieldIndex(QStringLiteral("ELENCOSPECIALE"));
            const int iIK_DETTAGLIOMOVIMENTO = rs->fieldIndex(QStringLiteral("IK_DETTAGLIOMOVIMENTO"));
            const int iIVA = rs->fieldIndex(QStringLiteral("IVA"));
            const int iRID = rs->fieldIndex(QStringLiteral("RID"));
            const int iTOTALERIGA = rs->fieldIndex(QStringLiteral("TOTALERIGA"));
            const int iVALIVA = rs->fieldIndex(QStringLiteral("VALIVA"));
            for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
                const cRecordset& r = *rs;
                cRigaDocumento riga;
                riga.stato = StatoRiga::Invariata;
                riga.lRid = numero(r.value(iRID));
                for (const auto& [iCampo, leggi] : std::as_const(lettori))
                    leggi(riga, r.value(iCampo));
                riga.sMarca = testo(r.value(iCODMARCA));
                riga.sCodIva = testo(r.value(iCODIVA));
                riga.sDescIva = testo(r.value(iDESCIVA));
                riga.sUM = testo(r.value(iCODUM));
                // As a line entered now shows them.
                riga.sSconto = cRigheDocumento::testoSconti(riga.sconto1, riga.sconto2, riga.sconto3);
                riga.valoreIva = tondo(decimale(r.value(iVALIVA)), 2);
                // Must be set before the first call of tipo(), which needs this link as well as
                // the code read above to tell a component from a plain product.
                riga.lIdDistinta = numero(r.value(iIK_DETTAGLIOMOVIMENTO));
                riga.iElencoSpeciale = numero(r.value(iELENCOSPECIALE));

                if (riga.tipo() == TipoRiga::Distinta) {
                    // A kit without components finds no entry and gets sums of zero. These figures
                    // replace the ones its columns gave, as a kit line is stored with zero
                    // amounts.
                    const Figli f = figli.value(riga.lRid);
                    riga.prezzoListino = tondoDD(f.listino);
                    riga.prezzoNetto = f.netto;
                    // The net price of one kit times the number of kits: 16 times 3 gives 48.
                    riga.imponibile = tondoDD(per(f.netto, riga.quantita));
                    riga.importo = tondoDD(f.importo);
                } else {
                    const Currency totaleRiga = getValoreCurrency(r.value(iTOTALERIGA));
                    // Applies to a stored total of zero or less with a positive quantity: net
                    // price 8, unit VAT 1.76 and quantity 6 give 58.56. A line with a negative
                    // quantity keeps its stored negative total.
                    if (totaleRiga <= Currency() && positivo(riga.quantita))
                        riga.importo =
                            per(riga.prezzoNetto + getValoreCurrency(r.value(iIVA)), riga.quantita).rounded(2);
                }
                // Components start hidden, so a loaded kit appears as one line.
                riga.bNascosta = riga.tipo() == TipoRiga::Componente;
                righe.append(riga);
                if (riga.tipo() == TipoRiga::Distinta)
                    quantitaKit.insert(riga.lRid, riga.quantita);
            }
        }
        chiudiRecordset(rs);
        db.disconnect();
        // The quantity per kit of each component, once, from the stored
        // quantities (a kit stored with quantity 0 leaves it to the bill
        // on the kit's first change).
        for (cRigaDocumento& r : righe) {
            if (r.tipo() != TipoRiga::Componente)
                continue;
            // Looked up after the reading loop because the sort order does not ensure that a kit
            // comes before its components. A component of 6 in a kit of 3 gets 2 per kit; one
            // whose kit is not among these lines is left alone.
            const auto it = quantitaKit.constFind(r.lIdDistinta);
            if (it != quantitaKit.constEnd() && it.value().segno() != 0)
                r.quantitaPerKit = r.quantita.diviso(it.value(), 12);
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("showDettagli"));
    }
    // Outside the try block, so totals and selection match the lines read so far even after an
    // exception.
    calcolaTotali();
    if (!righe.isEmpty()) {
        // An index is needed here, while m_lRowSel holds a line id. Without a wanted line the
        // first one is selected.
        const int i = m_lRowSel > 0 ? getRowByKey(m_lRowSel) : 0;
        // A key that is not there selects the first line.
        iRigaSelezionata = i >= 0 ? i : 0;
    }
}

// Reads the document again by its id. One without an id goes through the question about changes
// and then loads nothing, as the number passed is 0.
void cDocumento::refreshRecord(RispostaSalva risposta, const Salvataggio& salva)
{
    showData(intestazione.lRid, 0, risposta, salva);
}

// Gives the index of the first line with this id, or -1. Lines not stored yet share the lack of an
// id, so the search is meaningful for positive ids.
int cDocumento::getRowByKey(qint32 lRid) const
{
    for (int i = 0; i < righe.size(); ++i)
        if (righe.at(i).lRid == lRid)
            return i;
    return -1;
}
