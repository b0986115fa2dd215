/*
 * Deletes one sale from a stored document and brings the rest of the document in line with what
 * remains. cancellaVendita opens the transaction and runs unitaCancellaVendita in it; the unit
 * locks header and lines, deletes the lines, gathers their stock movements and writes them
 * together, then removes the emptied document or recomputes its totals and rewrites its entries.
 * The outcome travels in one cEsitoCancellazione, and a message put there is shown only once the
 * transaction has ended. The question about generated documents is a separate step that
 * cancellaVendita does not run, so a caller that wants it must ask first.
 */
#include "bCancellaVendita.h"

#include "client/sale/bSalvaVendita.h"
#include "client/sale/bSqlVendita.h"
#include "client/startup/bScontrino.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "platform/cRecordset.h"
#include "rules/bGiacenze.h"
#include "rules/bPrimaNota.h"
#include "rules/bScadenze.h"
#include "rules/bTotaliDocumento.h"

#include <QHash>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmMain");
const QString CR = QStringLiteral("\r");

// The header as read under the lock, so later steps use what the database holds and not what the
// screen showed. A zero entry key makes the steps that rewrite that entry skip it.
struct TestataDocumento {
    qint32 lNumero = 0;
    QDate data;
    qint32 lCliente = 0;
    qint32 lPagamento = 0;
    qint32 lPrimaNota = 0;
    qint32 lPNPagamento = 0;
};

// One stored line, copied out before the deletes because its quantity, cost and total are still
// needed once the row is gone.
struct RigaDocumento {
    qint32 lRid = 0;
    qint32 lProdotto = 0;
    QString sCodice;
    QString sDescrizione;
    double dQuantita = 0;
    Currency taglio;
    Currency totale;
};

// The causal an entry was written with; 0 when it has none or is gone.
qint32 causaleRegistrazione(qint32 lPrimaNota, const QString& src)
{
    if (lPrimaNota <= 0)
        return 0;
    const QVariant v = ado().getValueBySQL(QStringLiteral("SELECT FK_CAUSALE FROM PrimaNota WHERE RID = ?"),
                                           {lPrimaNota}, src);
    return interoImporto(v);
}

// Keeps the statements short enough to chain with &&, where the first failure stops those after
// it.
bool esegui(const QString& sql, const QVariantList& p, const QString& src)
{
    return ado().executeSQL(sql, p, src);
}

} // namespace

cVenditaDaCancellare venditaDaCancellare(const cVendita& v)
{
    const cTestataVendita& t = v.testata();
    cVenditaDaCancellare c;
    c.lRid = t.lRid;
    c.lSottoProgressivo = t.lSottoProgressivo;
    c.lPagamento = t.lPagamentoCliente;
    c.tipo = t.tipoDocumento;
    return c;
}

QString messaggioMovimentoNonTrovato()
{
    return QStringLiteral("Movimento non trovato!");
}

QString domandaCancellaVendita(qint32 lProgressivo, qint32 lSottoProgressivo)
{
    // The width of 4 is a minimum: 7 becomes 0007, while 12345 is written whole.
    return QStringLiteral("Eliminare il movimento con progressivo %1/%2?")
        .arg(lProgressivo, 4, 10, QLatin1Char('0'))
        .arg(lSottoProgressivo, 4, 10, QLatin1Char('0'));
}

namespace {
// "La vendita N° 12/2 di 3,00 è stata eliminata"
QString venditaEliminata(qint32 lNumero, qint32 lSottoProgressivo, const Currency& totale)
{
    // The text has no full stop because both callers continue the sentence.
    return QStringLiteral("La vendita N\u00B0 ") + riferimentoVendita(lNumero, lSottoProgressivo)
        + QStringLiteral(" di ") + formattaImporto(QVariant::fromValue(totale), 2)
        + QStringLiteral(" \u00E8 stata eliminata");
}
} // namespace

QString messaggioScontrinoVenditaEliminata(qint32 lNumero, qint32 lSottoProgressivo, const Currency& totale)
{
    return venditaEliminata(lNumero, lSottoProgressivo, totale)
        + QStringLiteral(", ma il suo scontrino, gi\u00E0 stampato dal Registratore di cassa, resta: annullarlo o "
                         "registrarne il reso sul Registratore di cassa, non nella vendita al banco.");
}

QString messaggioScontrinoVenditaRitirato(qint32 lNumero, qint32 lSottoProgressivo, const Currency& totale)
{
    return venditaEliminata(lNumero, lSottoProgressivo, totale)
        + QStringLiteral(" e il suo scontrino, ancora in attesa di invio, non sar\u00E0 stampato dal Registratore di "
                         "cassa.");
}

QString descrizioneVenditaBanco(qint32 lNumero, const QDate& dData)
{
    // An invalid date formats as an empty string, which would leave the text ending after "del ".
    return QStringLiteral("Vendita al Banco N° %1 del ").arg(lNumero, 4, 10, QLatin1Char('0'))
        + dData.toString(QStringLiteral("dd/MM/yyyy"));
}

QString codicePartitaBanco(qint32 lNumero)
{
    return QStringLiteral("VB/") + formattaIntero(lNumero);
}

// An empty list means nothing to warn about, nullopt means the answer is unknown; callers must
// keep the two apart. It disconnects when done, so it belongs before the deletion's transaction,
// not inside it.
std::optional<QStringList> documentiGeneratiDaRimuovere(const cVenditaDaCancellare& c)
{
    const QString src = origineVendita("cancellaVendita");
    QStringList out;
    if (c.lRid <= 0)
        return out;
    try {
        cAdoSqlServer& db = ado();
        // Only the deletion of the document's last sale removes the document.
        const QVariant altre = db.getValueBySQL(
            QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento WHERE FK_MOVIMENTO = ? AND "
                           "(EXTRAPROG IS NULL OR EXTRAPROG <> ?)"),
            {c.lRid, c.lSottoProgressivo}, src);
        // An invalid value is a failed read, not a count of zero.
        if (!altre.isValid()) {
            db.disconnect();
            return std::nullopt;
        }
        // With lines of sub-numbers 1, 1 and 2, deleting sale 2 counts 2 other lines, so the
        // document stays and the list is empty. Lines without a sub-number need the IS NULL test
        // above, since in SQL a comparison with NULL is not true and they would go uncounted.
        if (interoImporto(altre) > 0) {
            db.disconnect();
            return out;
        }
        // The inner join drops links whose target document no longer exists; the left join keeps a
        // document whose type row is gone, which is then listed as "Documento".
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral("SELECT M.PROGRESSIVO, M.DATA, TD.DESCRIZIONE FROM (DocGenerati DG "
                           "INNER JOIN Movimenti M ON DG.FK_MOVDESTINAZIONE = M.RID) "
                           "LEFT JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID "
                           "WHERE DG.FK_MOVORIGINE = ? ORDER BY M.DATA, M.PROGRESSIVO, M.RID"),
            {c.lRid}, src);
        if (!rs) {
            db.disconnect();
            return std::nullopt;
        }
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
            out << (rs->value(2).isNull() ? QStringLiteral("Documento") : rs->value(2).toString())
                    + QStringLiteral(" N° ") + QStringLiteral("%1").arg(interoImporto(rs->value(0)), 5, 10, QLatin1Char('0'))
                    + QStringLiteral(" del ") + rs->value(1).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        chiudiRecordset(rs);
        db.disconnect();
        // Compares the finished texts, so a document linked twice is listed once.
        out.removeDuplicates();
        return out;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cancellaVendita"));
        return std::nullopt;
    }
}

bool confermaDocumentiGenerati(const cVenditaDaCancellare& c)
{
    const std::optional<QStringList> generati = documentiGeneratiDaRimuovere(c);
    // A failed read stops the deletion just as a "No" does.
    if (!generati)
        return false;
    if (generati->isEmpty())
        return true;
    return MsgBox(QStringLiteral("Dal documento sono stati generati i seguenti documenti:") + CR + generati->join(CR)
                      + CR + CR
                      + QStringLiteral("Eliminandolo, questi documenti resteranno ma non saranno più collegati "
                                       "al documento di origine. Continuare?"),
                  MsgButtons::YesNo, MsgIcon::Exclamation, QString(), MsgResult::No)
        == MsgResult::Yes;
}

// Must run inside an open transaction: it returns false at the first failure and leaves the
// statements already run for the caller to roll back.
bool unitaCancellaVendita(const cVenditaDaCancellare& c, cEsitoCancellazione& e)
{
    const QString src = origineVendita("cancellaVendita");
    const QString srcRighe = origineVendita("removeDettagli");
    const QString srcDoc = origineVendita("ctrlVenditaAfterDelete");
    // Cleared first, so nothing from an earlier run can be taken for this one's result.
    e = cEsitoCancellazione();
    cAdoSqlServer& db = ado();
    const cInfoTipoDocumento& tipo = c.tipo;

    // The header first, locked to the commit: a till adding a sale to this
    // document, or deleting one of its sales, waits here.
    TestataDocumento h;
    {
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral("SELECT PROGRESSIVO, DATA, FK_CONTROPARTITA, FK_PAGAMENTO, FK_PRIMANOTA, FK_PNPAGAMENTO "
                           "FROM Movimenti WHERE RID = ?")
                + clausolaBlocco(),
            {c.lRid}, src);
        if (!rs)
            return false;
        // Remembered here because the recordset is closed before the result is acted on, whether
        // or not a row was found.
        const bool bTrovata = !rs->isEOF();
        if (bTrovata) {
            h.lNumero = interoImporto(rs->value(0));
            h.data = rs->value(1).toDate();
            h.lCliente = interoImporto(rs->value(2));
            h.lPagamento = interoImporto(rs->value(3));
            h.lPrimaNota = interoImporto(rs->value(4));
            h.lPNPagamento = interoImporto(rs->value(5));
        }
        chiudiRecordset(rs);
        if (!bTrovata) {
            e.sMessaggio = messaggioMovimentoNonTrovato();
            return false;
        }
    }

    // The sale's stored lines, locked: what each gives back is what it took.
    QList<RigaDocumento> righe;
    {
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral("SELECT RID, FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, QUANTITA, TAGLIO, TOTALERIGA "
                           "FROM DettagliMovimento "
                           "WHERE FK_MOVIMENTO = ? AND EXTRAPROG = ? ORDER BY POS, RID")
                + clausolaBlocco(),
            {c.lRid, c.lSottoProgressivo}, srcRighe);
        if (!rs)
            return false;
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            RigaDocumento r;
            r.lRid = interoImporto(rs->value(0));
            r.lProdotto = interoImporto(rs->value(1));
            r.sCodice = rs->value(2).toString();
            r.sDescrizione = rs->value(3).toString();
            r.dQuantita = rs->value(4).isNull() ? 0.0 : rs->value(4).toDouble();
            r.taglio = getValoreCurrency(rs->value(5));
            r.totale = getValoreCurrency(rs->value(6));
            righe << r;
        }
        chiudiRecordset(rs);
    }
    // Another till deleted the sale meanwhile: nothing to give back.
    if (righe.isEmpty()) {
        e.sMessaggio = messaggioMovimentoNonTrovato();
        return false;
    }

    // Whether a product keeps stock, read once per product.
    QHash<qint32, bool> tieneGiacenza;
    // Three lines of the same product cause one lookup; the answer is kept for this run only.
    auto giacenza = [&](qint32 lProdotto) {
        auto it = tieneGiacenza.constFind(lProdotto);
        if (it == tieneGiacenza.constEnd())
            it = tieneGiacenza.insert(lProdotto, getAggiornamentoGiacenzeByProdotto(lProdotto));
        return it.value();
    };
    e.lNumero = h.lNumero;
    // Summed from the stored lines before they are deleted: lines of 2,50 and 0,50 give 3,00.
    for (const RigaDocumento& r : std::as_const(righe))
        e.totaleVendita += r.totale;
    cMovimentiGiacenza movimenti;
    for (const RigaDocumento& r : std::as_const(righe)) {
        const int n = db.executeSQLWithRA(QStringLiteral("DELETE FROM DettagliMovimento WHERE RID = ?"), {r.lRid},
                                          srcRighe);
        if (n < 0)
            return false;
        // Stock goes back only for a line this deletion removed.
        if (n == 0)
            continue;
        // A kit line moves no stock of its own: its components do.
        const bool bKit = !gDistintaBase.isEmpty() && r.sCodice.startsWith(gDistintaBase.left(1));
        // The line is already deleted at this point; only its stock movement is skipped. The
        // product lookup comes last, so it runs only when the other tests leave it to decide.
        if (!tipo.bOperazione || bKit || r.lProdotto <= 0 || !giacenza(r.lProdotto))
            continue;
        Currency taglio = r.taglio;
        Currency taglioOld(-1);
        qint32 lRiga = -1;
        // The quantity keeps its stored sign: a line of 3 is passed as 3, not -3, with
        // AzioneCancellazione telling the rule that this is a deletion. Negating it here would
        // reverse the movement.
        const float q = float(r.dQuantita);
        const cEsitoRegola esito = movimenti.aggiungi(
            q, q, taglio, r.lProdotto, AzioneCancellazione, tipo.lMagazzinoOrig, tipo.lMagazzinoDest,
            QStringLiteral("Prodotto [") + r.sCodice + QStringLiteral(" - ") + r.sDescrizione + QStringLiteral("]"),
            taglioOld, lRiga);
        // A refused movement fails the whole sale; the lines deleted so far come back with the
        // roll-back.
        if (!esito.ok()) {
            e.sMessaggio = esito.messaggio();
            return false;
        }
    }
    // Written once, after every line has been gathered, and still within the same transaction.
    if (!movimenti.scrivi(srcRighe))
        return false;

    const QVariant resto =
        db.getValueBySQL(QStringLiteral("SELECT COUNT(RID) FROM DettagliMovimento WHERE FK_MOVIMENTO = ?"), {c.lRid}, srcDoc);
    // A failed count must not pass for zero, which would remove a document that still has sales.
    if (!resto.isValid())
        return false;

    const qint32 E = h.lPrimaNota;
    const qint32 C = h.lPNPagamento;
    if (interoImporto(resto) == 0) {
        // The emptied document goes, with its links, due dates and entries;
        // the lines are gone already, as the header's restrict key requires.
        e.bDocumentoRimosso = true;
        // Rows that refer to others go first: the header holds the keys of both entries, so it is
        // deleted before PrimaNota, and the entries' details go before the entries. Links are
        // removed in both directions, whether the document was the source or the result.
        return esegui(QStringLiteral("DELETE FROM DocGenerati WHERE FK_MOVORIGINE = ? OR FK_MOVDESTINAZIONE = ?"),
                      {c.lRid, c.lRid}, srcDoc)
            && (E <= 0 || esegui(QStringLiteral("DELETE FROM Scadenze WHERE FK_PrimaNota = ?"), {E}, srcDoc))
            && esegui(QStringLiteral("DELETE FROM Movimenti WHERE RID = ?"), {c.lRid}, srcDoc)
            && esegui(QStringLiteral("DELETE FROM PrimaNotaDettagli WHERE FK_PRIMANOTA = ? OR FK_PRIMANOTA = ?"), {E, C},
                      srcDoc)
            && esegui(QStringLiteral("DELETE FROM PrimaNota WHERE RID = ? OR RID = ?"), {E, C}, srcDoc);
    }

    // Other sales remain: the document is described again by its lines.
    const std::optional<Currency> totale = getTotaleConto(c.lRid);
    const std::optional<Currency> iva = getTotIva(c.lRid);
    // Only a missing value is a failure; a total of zero is valid and is written like any other.
    if (!totale || !iva)
        return false;
    // A negative VAT total (returns outweighing sales) is a value like any.
    const cImponibileIva doc = imponibileIvaDaRighe(*totale, *iva);
    // The same total and VAT go to the header and to both entries, which keeps the books equal to
    // the document.
    const Currency T = doc.totale;
    const Currency V = doc.iva;
    e.totale = T;
    if (!esegui(QStringLiteral("UPDATE Movimenti SET TOTIMPONIBILE = ?, TOTIMPOSTA = ?, TOTDOCUMENTO = ? WHERE RID = ?"),
                {QVariant::fromValue(doc.imponibile), QVariant::fromValue(V), QVariant::fromValue(T), c.lRid}, src))
        return false;

    const qint32 lPagamento = h.lPagamento > 0 ? h.lPagamento : c.lPagamento;
    const QString sDescrizione = descrizioneVenditaBanco(h.lNumero, h.data);
    const QString sPartita = codicePartitaBanco(h.lNumero);
    // Only the entries the document has are rewritten: a causal without
    // journal entry, or a sale not collected, gets none now.
    if (E > 0) {
        // The document type's causal wins here, and the stored one is only the fallback; the
        // collection entry below does the reverse.
        qint32 lCausale = tipo.lCausale > 0 ? tipo.lCausale : causaleRegistrazione(E, src);
        const cEsitoRegola pn = salvaPrimaNota(E, lCausale, h.lCliente, sDescrizione, QString(), T, h.data, h.data, V,
                                               Currency(), lPagamento, sPartita, QString());
        if (!pn.ok()) {
            e.sMessaggio = pn.messaggio();
            return false;
        }
    }
    if (C > 0) {
        // The collection keeps the causal it was made with ("ALTRI PAGAM.").
        qint32 lCausale = causaleRegistrazione(C, src);
        // Reached when the collection entry has no causal of its own.
        if (lCausale <= 0)
            lCausale = gCausalePagVb;
        const cEsitoRegola pn = salvaPrimaNota(C, lCausale, h.lCliente, QStringLiteral("Incasso ") + sDescrizione,
                                               QString(), T, h.data, h.data, V, Currency(), lPagamento, sPartita,
                                               QString());
        if (!pn.ok()) {
            e.sMessaggio = pn.messaggio();
            return false;
        }
    }
    // Due dates are generated again only for a customer other than the default one, and only when
    // the sale has a journal entry to hang them on. This follows the rewriting of that entry and
    // uses the new total.
    const bool bNominato = h.lCliente > 0 && h.lCliente != gClientePredefinito;
    if (bNominato && E > 0 && tipo.bGeneraScad
        && !generaScadenzePagamento(E, lPagamento, T, h.data, tipo.bScadenzeNegative))
        return false;
    return true;
}

cEsitoRegola cancellaVendita(const cVenditaDaCancellare& c, cEsitoCancellazione* pEsito)
{
    // A sale never saved has nothing to delete: it fails without a message and leaves *pEsito
    // untouched.
    if (c.lRid < 1)
        return cEsitoRegola::fallito();
    cEsitoCancellazione e;
    const bool ok = eseguiTransazione(ado(), origineVendita("cancellaVendita"), [&]() {
        // Caught inside the unit, so that an exception becomes a plain false and the transaction
        // ends as it does for any other failure.
        try {
            return unitaCancellaVendita(c, e);
        } catch (...) {
            segnalaEccezione(kModulo, QStringLiteral("cancellaVendita"));
            return false;
        }
    });
    // Copied on failure too, when its contents describe work that was undone; check the returned
    // result before using them.
    if (pEsito)
        *pEsito = e;
    if (!ok) {
        // Shown after the transaction has ended, so no other till waits on the locks while the
        // message is open.
        if (!e.sMessaggio.isEmpty())
            msgErrore(e.sMessaggio);
        return cEsitoRegola::fallito();
    }
    return cEsitoRegola::fatto(e.bDocumentoRimosso ? 1 : 0);
}

} // namespace client
