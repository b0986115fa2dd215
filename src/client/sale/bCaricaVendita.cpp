#include "bCaricaVendita.h"

#include "client/startup/bUtilitaClient.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "platform/cRecordset.h"
#include "rules/bComponentiDistinta.h"

#include <QHash>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmMain");

qint32 intero(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

// A stored number at the precision it was stored with: a double column
// gives the shortest decimal that reads back as it, so 2,5 stays 2,5.
Decimale esatto(const QVariant& v)
{
    if (v.isNull())
        return Decimale();
    bool ok = false;
    const Decimale d = Decimale::fromVariant(v, &ok);
    return ok ? d : Decimale();
}

bool inizia(const QString& s, const QString& prefisso)
{
    return !prefisso.isEmpty() && s.startsWith(prefisso.left(1));
}

// The first day of year iAnno and of the year after: the year as a range,
// bound as values (one statement text for every year, no date text made
// at every step).
QVariantList annoComeIntervallo(int iAnno)
{
    return {QVariant(QDate(iAnno, 1, 1)), QVariant(QDate(iAnno + 1, 1, 1))};
}

} // namespace

EsitoLettura leggiTestataVendita(qint32 lRid, qint32 lProg, int iAnno, cTestataCaricata& t)
{
    t = cTestataCaricata();
    if (lRid < 1 && lProg < 1)
        return EsitoLettura::NonTrovata;
    EsitoLettura esito = EsitoLettura::NonTrovata;
    RecordsetPtr rs;
    try {
        cAdoSqlServer& db = ado();
        QString sql = QStringLiteral(
            "SELECT M.RID, M.PROGRESSIVO, M.DATA, M.FK_CONTROPARTITA, M.FK_PRIMANOTA, M.FK_PNPAGAMENTO, A.NUMERO, "
            "A.DENOMINAZIONE, M.DATASTAMPA, M.USAPREZZIIVA "
            "FROM Movimenti M INNER JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID WHERE ");
        QVariantList p;
        if (lRid >= 1) {
            sql += QStringLiteral("M.RID = ?");
            p << lRid;
        } else {
            sql += QStringLiteral("M.PROGRESSIVO = ? AND M.FK_TIPODOCUMENTO = ? AND M.DATA >= ? AND M.DATA < ?");
            p << lProg << gTipoDocVb << annoComeIntervallo(iAnno);
        }
        rs = db.getNewRecordset(sql, p, kModulo + QStringLiteral(".showData"));
        if (!rs) {
            esito = EsitoLettura::Errore;
        } else if (!rs->isEOF()) {
            t.lRid = intero(rs->value(0));
            t.lProgressivo = intero(rs->value(1));
            t.data = variantToDateTime(rs->value(2)).date();
            t.lIDCliente = intero(rs->value(3));
            t.lIDPrimaNota = intero(rs->value(4));
            t.lIDPNPagamento = intero(rs->value(5));
            t.sNumeroCliente = rs->value(6).isNull() ? QString() : rs->value(6).toString();
            t.sDenominazione = rs->value(7).isNull() ? QString() : rs->value(7).toString();
            t.dtDataStampa = rs->value(8).isNull() ? QDateTime() : variantToDateTime(rs->value(8));
            t.iUsaPrezziIva = qAbs(intero(rs->value(9)));
            esito = EsitoLettura::Trovata;
        }
    } catch (...) {
        esito = EsitoLettura::Errore;
        segnalaEccezione(kModulo, QStringLiteral("showVendita"));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return esito;
}

bool caricaRigheVendita(cVendita& v, qint32 lRid, qint32 lSottoProg)
{
    bool ok = false;
    try {
        cAdoSqlServer& db = ado();
        const QString sql = QStringLiteral(
            "SELECT DM.RID, DM.QUANTITA, DM.PREZZO, DM.SCONTONETTO, DM.PREZZONETTO, DM.TOTPREZZONETTO, DM.IVA, "
            "DM.TOTALEIVA, DM.TOTALERIGA, DM.SCONTO, DM.SCONTO2, DM.SCONTO3, DM.TAGLIO, DM.IK_DETTAGLIOMOVIMENTO, "
            "DM.FK_PRODOTTO, DM.CODPRODOTTO, MA.CODICE AS CODMARCA, DM.DESCPRODOTTO, DM.FK_UM, UM.CODICE AS CODUM, "
            "DM.FK_IVA, I.DESCRIZIONE AS DESCIVA, I.CODICE AS CODIVA, I.VALORE AS VALIVA, DM.ORA, DM.FK_VENDITORE, "
            "V.DESCRIZIONE AS DESCVENDITORE, P.ELENCOSPECIALE, P.BLOCCAPREZZO, DM.VALOREIVA "
            "FROM DettagliMovimento DM LEFT JOIN Iva I ON DM.FK_IVA = I.RID "
            "INNER JOIN Prodotti P ON DM.FK_PRODOTTO = P.RID "
            "LEFT JOIN Marche MA ON P.FK_MARCA = MA.RID "
            "LEFT JOIN UnitaMisura UM ON DM.FK_UM = UM.RID "
            "LEFT JOIN Venditori V ON DM.FK_VENDITORE = V.RID "
            "WHERE DM.FK_MOVIMENTO = ? AND DM.EXTRAPROG = ? ORDER BY DM.POS, DM.RID");
        // The kit lines loaded so far, by stored key: a component follows
        // its kit line.
        QHash<qint32, qint32> kitPerChiave;
        QList<qint32> kit;
        CursorePtr c = db.apriCursore(sql, {lRid, lSottoProg}, kModulo + QStringLiteral(".showDettagli"));
        if (!c) {
            ado().disconnect();
            return false;
        }
        while (c->next()) {
            cRigaVendita r;
            r.stato = StatoRiga::Invariata;
            r.lRid = qint32(c->intero(0));
            r.dQuantita = esatto(c->valore(1));
            r.dQuantitaCaricata = r.dQuantita;
            r.cPrezzoListino = c->denaro(2);
            r.cScNetto = c->denaro(3);
            r.cPrezzoNetto = c->denaro(4);
            r.cTotPrezzoNetto = c->denaro(5);
            r.cIvaProd = c->denaro(6);
            r.cTotIvaProd = c->denaro(7);
            r.cImporto = c->denaro(8);
            r.dSconto1 = esatto(c->valore(9));
            r.dSconto2 = esatto(c->valore(10));
            r.dSconto3 = esatto(c->valore(11));
            if (!c->isNull(12)) {
                r.taglio = c->denaro(12);
                r.taglioCaricato = r.taglio;
            }
            const qint32 lKitRid = qint32(c->intero(13));
            r.lIDProdotto = qint32(c->intero(14));
            r.lIDProdottoCaricato = r.lIDProdotto;
            r.cPrezzoIvaCaricato = r.prezzoIvaScontrino();
            r.sCodice = c->testo(15);
            r.sMarca = c->testo(16);
            r.sDescrizione = c->testo(17);
            r.lIDUM = qint32(c->intero(18));
            r.sUM = c->testo(19);
            r.lIDIva = qint32(c->intero(20));
            r.sDescIva = c->testo(21);
            r.sCodIva = c->testo(22);
            // The rate of the VAT row; the line's own when the row is gone.
            r.dValoreIva = c->isNull(23) ? esatto(c->valore(29)) : esatto(c->valore(23));
            if (!c->isNull(24))
                r.dtOra = c->dataOra(24);
            r.lIDVenditore = qint32(c->intero(25));
            r.sDescVenditore = c->testo(26);
            r.bElencoSpeciale = c->intero(27) != 0;
            r.bBloccaPrezzo = c->intero(28) != 0;

            const bool bKit = lKitRid <= 0 && inizia(r.sCodice, gDistintaBase);
            if (lKitRid > 0) {
                r.icona = IconaRiga::Componente;
                r.bNascosta = true;
                r.idDistinta = kitPerChiave.value(lKitRid);
                if (const cRigaVendita* k = r.idDistinta > 0 ? v.riga(r.idDistinta) : nullptr) {
                    if (k->dQuantita.segno() != 0)
                        r.dQuantitaDistinta = r.dQuantita.diviso(k->dQuantita, 6);
                }
            } else if (bKit) {
                r.icona = IconaRiga::Distinta;
            } else {
                r.icona = IconaRiga::Ordinaria;
            }
            // A line stored without its total: quantity x the unit price
            // with VAT (a kit line takes its components' sums below).
            if (!bKit && r.cImporto <= Currency() && r.dQuantita.segno() > 0)
                r.cImporto =
                    (r.dQuantita * (Decimale::fromCurrency(r.cPrezzoNetto) + Decimale::fromCurrency(r.cIvaProd)))
                        .toCurrency();
            const qint32 lChiave = r.lRid;
            const qint32 id = v.aggiungiRiga(std::move(r));
            if (bKit) {
                kitPerChiave.insert(lChiave, id);
                kit << id;
            }
        }
        ok = c->ok();
        c.reset();
        // A kit line is stored without amounts: it shows its components'.
        // Its total is the sum of their stored totals, what the receipt and
        // the document hold (each line's unit price with VAT was rounded to
        // the cent before its quantity), not their net amounts with VAT.
        for (qint32 id : std::as_const(kit)) {
            Currency listino, netto, nettoIva;
            getTotaliFigli(v.riga(id)->lRid, listino, netto, nettoIva);
            Currency importo;
            for (const cRigaVendita& c : v.modelloRighe()->righe())
                if (c.idDistinta == id)
                    importo += c.cImporto;
            v.modificaRiga(id, [&](cRigaVendita& r) {
                r.cPrezzoListino = listino;
                r.cPrezzoNetto = netto;
                r.cImporto = importo;
            });
        }
        // A kit stored at quantity 0: its components' quantity in one kit
        // from its bill of materials.
        for (qint32 id : std::as_const(kit)) {
            const cRigaVendita* k = v.riga(id);
            if (!k || k->dQuantita.segno() != 0)
                continue;
            bool bLetta = false;
            const QList<cComponenteDistinta> comp = leggiComponentiDistinta(k->sCodice, &bLetta, kModulo);
            if (!bLetta)
                continue;
            QList<qint32> figli;
            for (const cRigaVendita& r : v.modelloRighe()->righe())
                if (r.idDistinta == id)
                    figli << r.idRiga;
            for (qint32 f : std::as_const(figli))
                v.modificaRiga(f, [&](cRigaVendita& r) {
                    for (const cComponenteDistinta& cd : comp)
                        if (cd.lIdProdotto == r.lIDProdotto) {
                            r.dQuantitaDistinta = cd.quantita;
                            break;
                        }
                });
        }
    } catch (...) {
        ok = false;
        segnalaEccezione(kModulo, QStringLiteral("showDettagli"));
    }
    ado().disconnect();
    return ok;
}

bool venditaBloccata(qint32 lProg, qint32 lSottoProg, bool bClienteNominativo, bool bStampata)
{
    if (lProg < 1 || lSottoProg < 1)
        return false;
    return bClienteNominativo ? bStampata : true;
}

bool modificaAbilitataDopoCaricamento(int iLockVBEdit, bool bAttuale, bool bBloccata)
{
    return iLockVBEdit == 1 ? !bBloccata : bAttuale;
}

// --- The previous and next sale -------------------------------------------------------

CasoPasso casoPasso(DirezionePasso d, qint32 P, qint32 S)
{
    if (d == DirezionePasso::Successiva)
        return P > 0 && S > 0 ? CasoPasso::DopoNelDocumento : CasoPasso::PrimaDellAnno;
    if (P > 0 && S > 1)
        return CasoPasso::PrimaNelDocumento;
    if (P > 0 && S == 1)
        return CasoPasso::DocumentoPrecedente;
    if (P > 0 && S == 0)
        return CasoPasso::FinoAlDocumento;
    return CasoPasso::UltimaDellAnno;
}

namespace {

// The documents of the till's counter-sale type in the year, as a
// condition on M with its values.
struct cFiltroAnno {
    QString sql;
    QVariantList valori;
};

cFiltroAnno filtroAnno(cAdoSqlServer& db, int iAnno)
{
    // The year holds nearly every document of the till: on the embedded
    // database the date is kept off the indexes ("+"), so that the steps
    // walk the index of type, till and number instead of the whole year.
    const QString data = db.TipoServer() == cAdoSqlServer::Access ? QStringLiteral("+M.DATA") : QStringLiteral("M.DATA");
    return {QStringLiteral("M.FK_TIPODOCUMENTO = ? AND M.ID_CASSA = ? AND %1 >= ? AND %1 < ?").arg(data),
            QVariantList{gTipoDocVb, int(gIDCassa)} + annoComeIntervallo(iAnno)};
}

// The first row of a step's statement (key, number, sub-number) into out;
// out stays as it is when there is none. False when the statement failed.
bool leggiTrovata(cAdoSqlServer& db, const QString& sql, const QVariantList& p, const QString& tag,
                  cVenditaTrovata& out)
{
    RecordsetPtr rs = db.getNewRecordset(sql, p, tag);
    if (!rs)
        return false;
    if (!rs->isEOF())
        out = {intero(rs->value(0)), intero(rs->value(1)), intero(rs->value(2))};
    chiudiRecordset(rs);
    return true;
}

// A later (bAvanti) or earlier sub-number than S of document number P.
bool nelDocumento(cAdoSqlServer& db, const cFiltroAnno& f, qint32 P, qint32 S, bool bAvanti, const QString& tag,
                  cVenditaTrovata& out)
{
    const QString sql = QStringLiteral("SELECT TOP 1 M.RID, M.PROGRESSIVO, DM.EXTRAPROG FROM Movimenti M "
                                       "INNER JOIN DettagliMovimento DM ON M.RID = DM.FK_MOVIMENTO WHERE ")
        + f.sql
        + (bAvanti ? QStringLiteral(" AND M.PROGRESSIVO = ? AND DM.EXTRAPROG > ? ORDER BY DM.EXTRAPROG")
                   : QStringLiteral(" AND M.PROGRESSIVO = ? AND DM.EXTRAPROG < ? AND DM.EXTRAPROG > 0 "
                                    "ORDER BY DM.EXTRAPROG DESC"));
    QVariantList p = f.valori;
    p << P << S;
    return leggiTrovata(db, sql, p, tag, out);
}

// The first (bAvanti) or last document after or before number P that has
// a sale, with its first or last sub-number; bIncluso: P itself counts;
// no P: the first or last of the year.
bool altroDocumento(cAdoSqlServer& db, const cFiltroAnno& f, std::optional<qint32> P, bool bAvanti, bool bIncluso,
                    const QString& tag, cVenditaTrovata& out)
{
    // The documents walked in number order on the index of type, till and
    // number: the first one with lines is the answer, without sorting the
    // year's sales.
    QString sql = QStringLiteral("SELECT TOP 1 M.RID, M.PROGRESSIVO, (SELECT %1(DM.EXTRAPROG) FROM DettagliMovimento DM "
                                 "WHERE DM.FK_MOVIMENTO = M.RID AND DM.EXTRAPROG > 0) AS SOTTO FROM Movimenti M WHERE ")
                      .arg(bAvanti ? QStringLiteral("MIN") : QStringLiteral("MAX"))
        + f.sql;
    QVariantList p = f.valori;
    if (P) {
        sql += bAvanti ? QStringLiteral(" AND M.PROGRESSIVO > ?")
                       : (bIncluso ? QStringLiteral(" AND M.PROGRESSIVO <= ?") : QStringLiteral(" AND M.PROGRESSIVO < ?"));
        p << *P;
    }
    sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM DettagliMovimento DM WHERE DM.FK_MOVIMENTO = M.RID "
                          "AND DM.EXTRAPROG > 0)");
    sql += bAvanti ? QStringLiteral(" ORDER BY M.PROGRESSIVO") : QStringLiteral(" ORDER BY M.PROGRESSIVO DESC");
    return leggiTrovata(db, sql, p, tag, out);
}

} // namespace

cVenditaTrovata venditaVicina(DirezionePasso d, qint32 P, qint32 S, int iAnno, bool* bErrore)
{
    cVenditaTrovata out;
    bool ok = true;
    try {
        cAdoSqlServer& db = ado();
        const cFiltroAnno f = filtroAnno(db, iAnno);
        const QString tag = kModulo
            + (d == DirezionePasso::Successiva ? QStringLiteral(".venditaSuccessiva")
                                               : QStringLiteral(".venditaPrecedente"));
        switch (casoPasso(d, P, S)) {
        case CasoPasso::PrimaDellAnno:
            ok = altroDocumento(db, f, std::nullopt, true, false, tag, out);
            break;
        case CasoPasso::DopoNelDocumento:
            ok = nelDocumento(db, f, P, S, true, tag, out);
            if (ok && !out.trovata())
                ok = altroDocumento(db, f, P, true, false, tag, out);
            break;
        case CasoPasso::PrimaNelDocumento:
            ok = nelDocumento(db, f, P, S, false, tag, out);
            // The earlier sub-numbers of the document are all gone: the
            // sale before is the last of an earlier document.
            if (ok && !out.trovata())
                ok = altroDocumento(db, f, P, false, false, tag, out);
            break;
        case CasoPasso::DocumentoPrecedente:
            ok = altroDocumento(db, f, P, false, false, tag, out);
            break;
        case CasoPasso::FinoAlDocumento:
            ok = altroDocumento(db, f, P, false, true, tag, out);
            break;
        case CasoPasso::UltimaDellAnno:
            ok = altroDocumento(db, f, std::nullopt, false, false, tag, out);
            break;
        }
    } catch (...) {
        ok = false;
        segnalaEccezione(kModulo, QStringLiteral("validaFrecce"));
    }
    ado().disconnect();
    if (!ok)
        out = cVenditaTrovata();
    if (bErrore)
        *bErrore = !ok;
    return out;
}

} // namespace client
