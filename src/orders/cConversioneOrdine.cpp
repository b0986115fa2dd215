/*
 * Turns an order into a product row, then a numbered production document with one line and, where
 * the document type asks for them, stock, journal entry and due dates. convertiOrdineInProdotto
 * reads the type, VAT rate and payment terms first, then hands them to scrivi, which runs as the
 * body of eseguiTransazione. scrivi inserts each row before the rows that carry its key, so its
 * steps cannot be reordered freely. verificaCodice is used both by controllaConversione, before
 * the dialog, and by scrivi, under lock. The outcome travels in cEsitoConversione: Rifiutato comes
 * with a text, Fallito without one.
 */
#include "cConversioneOrdine.h"

#include "parties/bControparte.h"
#include "common/bCodiciFiscali.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "doctypes/bTipoDocumento.h"
#include "products/bCodiciProdotto.h"
#include "rules/bGiacenze.h"
#include "rules/bNumerazione.h"
#include "rules/bPrimaNota.h"
#include "rules/bScadenze.h"
#include "rules/bTotaliDocumento.h"

namespace {

const QString kModulo = QStringLiteral("frmOrdini");
const QString kConverti = kModulo + QStringLiteral(".convertiInProdotto");

// Gives the origin string that goes with a query, so tag("getIva") is "frmOrdini.getIva".
QString tag(const char* routine)
{
    return kModulo + QLatin1Char('.') + QLatin1String(routine);
}

// A key of 0 or less becomes a null of integer type, so that a foreign key nobody chose is stored
// as NULL and not as -1 or 0.
QVariant chiaveONull(qint32 l)
{
    return l > 0 ? QVariant(l) : QVariant(QMetaType::fromType<int>());
}

QVariant soldi(Currency c)
{
    return QVariant::fromValue(c);
}

// Four is a minimum width, not a limit: 12 gives "0012", while 12345 stays "12345".
QString quattroCifre(qint32 n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

qint32 intero(const QVariant& v)
{
    if (v.isNull())
        return 0;
    return qint32(getValoreCurrency(v).rounded(0).raw() / Currency::kScale);
}

} // namespace

// The code depends on nothing but the order's number, its year and the account flag, so converting
// the same order again yields the same code. That is what lets verificaCodice recognise it. The
// year is that of the order's date, not of today.
QString codiceProdottoOrdine(qint32 lNumero, const QDate& data, bool bContoLavorazione)
{
    return QStringLiteral("P") + (bContoLavorazione ? QStringLiteral("CL") : QString()) + quattroCifre(lNumero)
        + QLatin1Char('/') + QString::number(data.year());
}

QString codicePartitaOrdine(qint32 lNumero, const QDate& data)
{
    return QStringLiteral("OC") + quattroCifre(lNumero) + QLatin1Char('/') + QString::number(data.year());
}

// Nothing is put between the title, the separator and the number, so the separator brings its own
// leading blank. scrivi passes " n." for the document and " Nr." for the journal entry.
QString riferimentoOrdine(const QString& sTitolo, const QString& sSeparatore, qint32 lNumero, const QDate& data)
{
    return sTitolo + sSeparatore + quattroCifre(lNumero) + QStringLiteral(" del ") + formattaData(data);
}

// With quantity 3, price 10.33 and rate 22 the taxable amount is 30.99, its VAT 6.8178 becomes
// 6.82 and the total is 37.81. The unit VAT is 2.2726, which is not cut to the cent here.
cImportiConversione importiConversione(Currency quantita, Currency prezzo, Currency aliquota)
{
    cImportiConversione i;
    // One line at one rate, by the document rule: the taxable amount to
    // the cent, the VAT on it to the cent.
    cRigaTotali r;
    r.aliquota = Decimale::fromCurrency(aliquota);
    r.imponibile = alCentesimo(quantita * prezzo);
    const cTotaliCalcolati t = calcolaTotaliDocumento({r}, false);
    i.iva = t.iva;
    i.totale = t.totale;
    i.imponibile = t.imponibile;
    // Taken from the price and not by dividing the line's VAT, so a quantity of 0 causes no
    // division by zero.
    i.ivaUnitaria = prezzo.percent(aliquota);
    i.totPrezzoNetto = r.imponibile;
    return i;
}

// The caller cannot tell a missing type from a failed read by the result, and
// convertiOrdineInProdotto answers both with the same refusal.
std::optional<cInfoDocumento> getInfoDocumento(qint32 lTipoDocumento, qint32 lMagazzino)
{
    try {
        const std::optional<cInfoTipoDocumento> tipo = leggiTipoDocumento(lTipoDocumento);
        if (!tipo)
            return std::nullopt;
        cInfoDocumento i;
        i.lMagazzino = lMagazzino;
        i.lCausale = tipo->lCausale;
        i.lContatore = tipo->lNContatore;
        // A side that is not a warehouse becomes 0, which scrivi stores as NULL. With warehouse 3
        // and a causal whose destination alone is a warehouse, origin and destination are 0 and 3.
        i.iOrigine = tipo->origine == cLatoCausale::Magazzino ? lMagazzino : 0;
        i.iDestinazione = tipo->destinazione == cLatoCausale::Magazzino ? lMagazzino : 0;
        i.bGeneraPN = tipo->bGeneraPN;
        i.bGeneraScad = tipo->bGeneraScad;
        i.bScadenzeNegative = tipo->bScadenzeNegative;
        i.bOperazione = tipo->bOperazione;
        return i;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getInfoDocumento"));
        return std::nullopt;
    }
}

// An empty result has two meanings that only pErrore tells apart: the row does not exist, or the
// read failed. A rate of 0 is a real rate and comes back as a value.
std::optional<Currency> getAliquotaIva(qint32 lIva, bool* pErrore)
{
    if (pErrore)
        *pErrore = false;
    try {
        cAdoSqlServer& db = ado();
        RecordsetPtr rs = db.getNewRecordset(QStringLiteral("SELECT VALORE FROM Iva WHERE RID = ?"), {lIva},
                                             tag("getIva"));
        if (!rs) {
            db.disconnect();
            if (pErrore)
                *pErrore = true;
            return std::nullopt;
        }
        std::optional<Currency> out;
        if (!rs->isEOF())
            out = getValoreCurrency(rs->value(0));
        chiudiRecordset(rs);
        db.disconnect();
        return out;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getIva"));
        if (pErrore)
            *pErrore = true;
        return std::nullopt;
    }
}

// With -1 the document gets a NULL FK_PAGAMENTO and scrivi generates no due dates.
qint32 getPagamento(qint32 lAnagrafe)
{
    try {
        const std::optional<cControparte> c = leggiControparte(ado(), lAnagrafe, tag("getPagamento"));
        ado().disconnect();
        const qint32 l = c ? c->lPagamento : 0;
        return l > 0 ? l : -1;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getPagamento"));
        return -1;
    }
}

// The code is looked up first, and a hit ends the search. The lookup by FK_ORDINE catches an order
// whose number or date was changed after it was converted, since its code is then a different one.
// An order not saved yet has no key, so only the code can be checked.
std::optional<bool> verificaCodice(const QString& sCodice, qint32 lOrdine)
{
    try {
        cAdoSqlServer& db = ado();
        // Inside the write transaction on MariaDB the reads lock, so that
        // they see a product another program has just committed (a plain
        // read answers from the transaction's snapshot). Each read goes by
        // its own index, so that only those entries are locked, never the
        // whole table.
        const QString sBlocco = db.inTransaction() && db.TipoServer() == cAdoSqlServer::MySql
            ? QStringLiteral(" FOR UPDATE")
            : QString();
        QList<QPair<QString, QVariant>> letture{{QStringLiteral("CODICE"), sCodice}};
        if (lOrdine > 0)
            letture.append({QStringLiteral("FK_ORDINE"), lOrdine});
        for (const auto& [sColonna, vValore] : std::as_const(letture)) {
            RecordsetPtr rs = db.getNewRecordset(
                QStringLiteral("SELECT RID FROM Prodotti WHERE ") + sColonna + QStringLiteral(" = ?") + sBlocco,
                {vValore}, tag("verificaCodice"));
            // A failed query must not pass for "not found", or the order could be converted twice.
            // Both callers stop on nullopt.
            if (!rs) {
                db.disconnect();
                return std::nullopt;
            }
            const bool bEsiste = !rs->isEOF();
            chiudiRecordset(rs);
            db.disconnect();
            if (bEsiste)
                return true;
        }
        return false;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("verificaCodice"));
        return std::nullopt;
    }
}

// The answer does not reserve anything: another program may convert the order while the dialog is
// open, which is why scrivi asks again.
cEsitoConversione controllaConversione(const cOrdineDaConvertire& o)
{
    cEsitoConversione e;
    e.sCodice = codiceProdottoOrdine(o.lNumero, o.data, o.bContoLavorazione);
    const std::optional<bool> gia = verificaCodice(e.sCodice, o.lRid);
    // The state is still the default Fallito, so the window gets no text to show.
    if (!gia)
        return e;
    if (*gia) {
        e.stato = cEsitoConversione::Stato::Rifiutato;
        e.sMessaggio = QString::fromUtf8(kMsgGiaConvertito);
        return e;
    }
    e.stato = cEsitoConversione::Stato::Convertito;
    return e;
}

namespace {

// Everything the writing needs, read before the transaction begins.
struct Preparazione {
    cInfoDocumento info;
    // Kept beside the amounts because the document line stores the rate itself in VALOREIVA.
    Currency aliquota;
    cImportiConversione importi;
    // Stays -1 when no supplier was chosen or the supplier has no terms.
    qint32 lPagamento = -1;
    Currency quantitaRiga; // the quantity with two decimals
};

// One run of the unit of work; re-runnable from its start.
bool scrivi(const cOrdineDaConvertire& o, const cDatiProduzione& d, const Preparazione& p, cEsitoConversione& e)
{
    cAdoSqlServer& db = ado();
    // Keys or a refusal left by an earlier run must not show through in this one. From here the
    // state leaves Fallito only at a refusal or at the very end.
    e.lProdotto = e.lDocumento = e.lPrimaNota = e.lNumero = 0;
    e.sMessaggio.clear();
    e.stato = cEsitoConversione::Stato::Fallito;

    // The order's row locked first (the embedded kind's write transaction
    // holds the whole file already), so that two programs converting the
    // same order take turns; then the check again.
    if (db.TipoServer() != cAdoSqlServer::Access && o.lRid > 0) {
        // MariaDB wants FOR UPDATE at the end of the query, SQL Server the UPDLOCK hint after the
        // table name. Both locks last until the transaction ends.
        RecordsetPtr rs = db.getNewRecordset(
            db.TipoServer() == cAdoSqlServer::MySql ? QStringLiteral("SELECT RID FROM Ordini WHERE RID = ? FOR UPDATE")
                                                    : QStringLiteral("SELECT RID FROM Ordini WITH (UPDLOCK) WHERE RID = ?"),
            {o.lRid}, kConverti);
        if (!rs)
            return false;
        // Closed unread, since the query is there only to take the lock.
        chiudiRecordset(rs);
    }
    // This has to follow the lock: a program that waited for the row then finds the product the
    // other one has committed.
    const std::optional<bool> gia = verificaCodice(e.sCodice, o.lRid);
    if (!gia)
        return false;
    if (*gia) {
        e.stato = cEsitoConversione::Stato::Rifiutato;
        e.sMessaggio = QString::fromUtf8(kMsgGiaConvertito);
        return false;
    }

    // The barcode from the clock; the next free one when a product holds it.
    const QDateTime adesso = prodotti::adesso();
    const std::optional<QString> barcode = prodotti::barcodeLibero(prodotti::barcodeDaData(adesso), {}, 0, kConverti);
    if (!barcode)
        return false;
    e.sBarcode = *barcode;

    // PLISTINO and the four price lists all start from the one sale price. GIACENZA starts at 0,
    // and any stock movement is left to aggiornaGiacenze below. FK_ORDINE is the column by which
    // verificaCodice later finds this product.
    e.lProdotto = db.getIDByInsert(
        QStringLiteral("INSERT INTO Prodotti (CODICE, BARCODE, EXTRACODICE, DESCRIZIONE, FK_CATEGORIA, FK_MARCA, "
                       "FK_GRUPPO, FK_CATSCOACQ, FK_CATSCOVEN, FK_IVA, FK_UNITAMISURA, FK_SOSTITUITO, PREZZOACQUISTO, "
                       "PLISTINO, LISTINO1, LISTINO2, LISTINO3, LISTINO4, GIACENZA, DISTINTABASE, COLLI, PESO, "
                       "DATAULTIMAMODIFICA, DATAULTIMOCARICO, PREZZOULTIMOCARICO, DISABILITATO, SETGIACENZA, "
                       "EAN13CODE, FK_ORDINE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, "
                       "0, ?, ?, ?, 0, 1, ?, ?)"),
        {e.sCodice, e.sBarcode, QString(), o.sDescrizione, chiaveONull(0), chiaveONull(d.lIDMarcaPredefinita),
         chiaveONull(d.lIDGrpPredefinito), chiaveONull(0), chiaveONull(d.lIDCatScoVen),
         chiaveONull(d.lIDIvaPredefinita), chiaveONull(d.lIDUniMis), chiaveONull(0), soldi(d.curPAcquisto),
         soldi(d.curPVendita), soldi(d.curPVendita), soldi(d.curPVendita), soldi(d.curPVendita), soldi(d.curPVendita),
         adesso, QDateTime(adesso.date(), QTime(0, 0)), soldi(d.curPAcquisto), EncodeEAN13(e.sBarcode),
         chiaveONull(o.lRid)},
        kConverti, QStringLiteral("RID"), QStringLiteral("Prodotti"));
    if (e.lProdotto <= 0)
        return false;

    // Numbered on the counter of the order's year; a counter that hands out
    // no number stops (already reported).
    const int iAnno = o.data.year();
    // An order dated 2013 and converted in 2014 takes its number from the 2013 counter and stores
    // ANNO 2013, while DATA holds the day of the conversion.
    e.lNumero = getNewNumeratoreAnnuale(p.info.lContatore, QString::number(iAnno));
    if (e.lNumero <= 0)
        return false;

    const qint32 lFornitore = d.lIDFornitorePredefinito;
    // The type's key is bound as it is, because getInfoDocumento has already found its row. The
    // link to the journal entry is not among these columns, as that entry does not exist yet.
    e.lDocumento = db.getIDByInsert(
        QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_DESTINAZIONE, "
                       "FK_CONTROPARTITA, FK_PAGAMENTO, CODPARTITA, RIFERIMENTI, TOTIMPONIBILE, TOTIMPOSTA, "
                       "TOTDOCUMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {e.lNumero, iAnno, adesso.date(), d.lIDTipoDocPredefinito, chiaveONull(p.info.iOrigine),
         chiaveONull(p.info.iDestinazione), chiaveONull(lFornitore), chiaveONull(p.lPagamento),
         codicePartitaOrdine(o.lNumero, o.data), riferimentoOrdine(o.sTitolo, QStringLiteral(" n."), o.lNumero, o.data),
         soldi(p.importi.imponibile), soldi(p.importi.iva), soldi(p.importi.totale)},
        kConverti, QStringLiteral("RID"), QStringLiteral("Movimenti"));
    if (e.lDocumento <= 0)
        return false;

    // With SCONTONETTO at 0 the price and the net price are both the purchase price. IVA takes the
    // VAT of one unit and TOTALEIVA that of the whole line, so the two values must not be swapped.
    if (!db.executeSQL(
            QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, "
                           "QUANTITA, PREZZO, SCONTONETTO, PREZZONETTO, TOTPREZZONETTO, IVA, TOTALEIVA, TOTALERIGA, "
                           "FK_UM, FK_IVA, VALOREIVA, POS, TAGLIO) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, "
                           "?, 1, ?)"),
            {e.lDocumento, e.lProdotto, e.sCodice, o.sDescrizione, p.quantitaRiga.toDouble(), soldi(d.curPAcquisto),
             soldi(d.curPAcquisto), soldi(p.importi.totPrezzoNetto), soldi(p.importi.ivaUnitaria),
             soldi(p.importi.iva), soldi(p.importi.totale), chiaveONull(d.lIDUniMis),
             chiaveONull(d.lIDIvaPredefinita), p.aliquota.toDouble(), soldi(d.curPAcquisto)},
            kConverti))
        return false;

    if (p.info.bOperazione) {
        Currency taglio = d.curPAcquisto;
        Currency taglioOld(-1);
        qint32 lRigaOld = -1;
        // The stock moves by the same rounded quantity that the line stores, between the
        // warehouses written on the document.
        const cEsitoRegola g = aggiornaGiacenze(float(p.quantitaRiga.toDouble()), 0, taglio, e.lProdotto,
                                                AzioneInserimento, p.info.iOrigine, p.info.iDestinazione,
                                                QStringLiteral(" - Prodotto: [") + e.sCodice + QLatin1Char(']'),
                                                taglioOld, lRigaOld);
        if (!g.ok()) {
            // A text beginning with "#" was reported already.
            if (!g.testo().isEmpty() && !g.testo().startsWith(QLatin1Char('#'))) {
                e.stato = cEsitoConversione::Stato::Rifiutato;
                e.sMessaggio = g.testo();
            }
            return false;
        }
    }

    // Without a supplier there is no journal entry, and therefore no due dates either, whatever
    // the type asks for.
    if (lFornitore > 0 && p.info.bGeneraPN) {
        // The entry carries the order's date in both date arguments, unlike the document, which is
        // dated with the day of the conversion.
        const cEsitoRegola pn = salvaPrimaNota(
            -1, p.info.lCausale, lFornitore, riferimentoOrdine(o.sTitolo, QStringLiteral(" Nr."), o.lNumero, o.data),
            QString(), p.importi.totale, o.data, o.data, p.importi.iva, Currency(), p.lPagamento, e.sCodice, QString());
        if (!pn.ok()) {
            if (!pn.messaggio().isEmpty()) {
                e.stato = cEsitoConversione::Stato::Rifiutato;
                e.sMessaggio = pn.messaggio();
            }
            return false;
        }
        e.lPrimaNota = pn.chiave();
        if (e.lPrimaNota <= 0)
            return false;
        if (!db.executeSQL(QStringLiteral("UPDATE Movimenti SET FK_PRIMANOTA = ? WHERE RID = ?"),
                           {e.lPrimaNota, e.lDocumento}, kConverti))
            return false;
        // The due dates hang on the journal entry, so they come after it. Missing payment terms
        // skip them without an error, while a failed generation fails the whole conversion.
        if (p.info.bGeneraScad && p.lPagamento > 0
            && !generaScadenzePagamento(e.lPrimaNota, p.lPagamento, p.importi.totale, o.data,
                                        p.info.bScadenzeNegative))
            return false;
    }
    e.stato = cEsitoConversione::Stato::Convertito;
    return true;
}

} // namespace

// The code is set before the first return, because scrivi relies on it. Until the transaction
// starts, every early return gives back e with nothing written.
cEsitoConversione convertiOrdineInProdotto(const cOrdineDaConvertire& o, const cDatiProduzione& d)
{
    cEsitoConversione e;
    e.sCodice = codiceProdottoOrdine(o.lNumero, o.data, o.bContoLavorazione);
    if (d.bCancel)
        return e;
    try {
        // Read before the transaction: the type with its causal, the VAT
        // rate and the payment terms.
        Preparazione p;
        const std::optional<cInfoDocumento> info = getInfoDocumento(d.lIDTipoDocPredefinito, d.lIDMagPredefinito);
        if (!info) {
            e.stato = cEsitoConversione::Stato::Rifiutato;
            e.sMessaggio = QStringLiteral("Tipo documento di produzione inesistente: impossibile convertire in prodotto.");
            return e;
        }
        p.info = *info;
        // Tested here so that a type without a counter is refused with a clear text, rather than
        // failing at the numbering inside scrivi.
        if (p.info.lContatore <= 0) {
            e.stato = cEsitoConversione::Stato::Rifiutato;
            e.sMessaggio =
                QStringLiteral("Il tipo documento di produzione non ha un numeratore: impossibile convertire in prodotto.");
            return e;
        }
        bool bErrore = false;
        const std::optional<Currency> aliquota = getAliquotaIva(d.lIDIvaPredefinita, &bErrore);
        // A failed read leaves the state at Fallito, without a text; the refusal below is for a
        // rate that does not exist.
        if (bErrore)
            return e;
        if (!aliquota) {
            e.stato = cEsitoConversione::Stato::Rifiutato;
            e.sMessaggio = QStringLiteral("Aliquota IVA inesistente: impossibile convertire in prodotto.");
            return e;
        }
        p.aliquota = *aliquota;
        p.importi = importiConversione(o.quantita, d.curPAcquisto, p.aliquota);
        p.lPagamento = d.lIDFornitorePredefinito > 0 ? getPagamento(d.lIDFornitorePredefinito) : -1;
        // Rounded for the line and the stock only; the amounts above come from the quantity as
        // given.
        p.quantitaRiga = o.quantita.rounded(2);

        // scrivi works on a copy, so that after an exception the catch below returns e without
        // half-filled keys.
        cEsitoConversione esito = e;
        const bool ok = eseguiTransazione(ado(), kConverti, [&]() -> bool { return scrivi(o, d, p, esito); });
        // Keys handed out in a transaction that was undone name no rows, so they are cleared. A
        // refusal and its text are kept for the window.
        if (!ok) {
            if (esito.stato == cEsitoConversione::Stato::Convertito)
                esito.stato = cEsitoConversione::Stato::Fallito; // the commit failed
            esito.lProdotto = esito.lDocumento = esito.lPrimaNota = esito.lNumero = 0;
        }
        return esito;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("convertiInProdotto"));
        return e;
    }
}
