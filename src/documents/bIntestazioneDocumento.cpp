/*
 * Applies to a cDocumento what happens in its header fields: codes typed on leaving a field,
 * records handed back by other editors, the shipping values and the year. A typed side goes
 * through cercaCodiceLato, which looks it up by the kind of that side and, for a customer or
 * supplier, lets getInfoContropartita propose payment, bank and discount. Fields are written
 * straight into the document, and the results tell the caller whether the code was missing.
 * Several functions read the database through the shared ado() connection or show messages, so
 * they can wait on the user.
 */
#include "bIntestazioneDocumento.h"

#include "parties/bControparte.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "platform/cSettings.h"
#include "rules/bFido.h"

#include <QDate>
#include <QTime>

namespace {

const QString kModulo = QStringLiteral("frmMovimento");
const QString kChiaveDestElencoSpeciale = QStringLiteral("sDestElencoSpeciale");

qint32 chiave(const QVariant& v)
{
    // Rounds to a whole number before dividing, as the division alone would cut decimals: 11,9999
    // gives 12, not 11.
    return qint32(getValoreCurrency(v).rounded(0).raw() / Currency::kScale);
}

QString testo(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

bool controparte(qint16 kind)
{
    return kind == LatoCliente || kind == LatoFornitore;
}

// Looks a code up (or, with an empty code, the key) in the table of the
// side's kind. False for a kind without table.
bool cercaLato(qint16 kind, QString& c, QString& d, qint32& rid)
{
    // The lookups rewrite all three arguments, and callers take an empty c afterwards as not
    // found.
    switch (kind) {
    case LatoCliente: validaCliente(c, d, rid); return true;
    case LatoFornitore: validaFornitore(c, d, rid); return true;
    case LatoMagazzino: validaMagazzino(c, d, rid); return true;
    default: return false;
    }
}

// A typed code looked up into the side. The field keeps the stored code,
// the key and the description, or an empty code with key 0 when not found.
cEsitoCampo cercaCodiceLato(cDocumento& doc, cLatoDocumento& lato, qint16 kind, const QString& sCodice,
                            qint32 lRidIniziale)
{
    cEsitoCampo e;
    QString c = sCodice, d;
    qint32 rid = lRidIniziale;
    // A kind without a table leaves the side untouched and returns the default outcome.
    if (!cercaLato(kind, c, d, rid))
        return e;
    // Not found is judged by the code alone. The key must be reset because it may still hold
    // lRidIniziale, for example that of a default customer that no longer exists.
    if (c.isEmpty())
        rid = 0;
    lato.campo = {c, rid, rid > 0 ? d : QString()};
    // Only a party that was found brings its name, terms and discount. When its record cannot be
    // read, e.sconto stays empty and the document keeps its previous discount.
    if (controparte(kind) && rid > 0) {
        doc.intestazione.sDenominazione = d;
        e.sconto = getInfoContropartita(doc, rid);
        if (e.sconto)
            doc.scontoControparte = *e.sconto;
    }
    e.bFocus = rid < 1;
    return e;
}

// The proposal rule of one field: other terms asked, none replaced
// silently, the same left alone.
void proponi(cCampoCodice& campo, qint32 lProposto, const QString& sCodice, const QString& sDescrizione,
             const QString& sDomanda)
{
    // With 3 in the field, a proposed 5 asks first and No is the default answer; a proposed 3
    // changes nothing. With 0 or less in the field, the proposal is taken without asking. A party
    // without terms proposes 0, so answering Yes then empties the field.
    const qint32 attuale = campo.lRid;
    bool sostituisci = false;
    if (lProposto != attuale && attuale > 0)
        sostituisci = MsgBox(sDomanda, MsgButtons::YesNo, MsgIcon::Question, QString(), MsgResult::No)
            == MsgResult::Yes;
    else if (attuale <= 0)
        sostituisci = true;
    if (sostituisci)
        campo = {sCodice, lProposto, sDescrizione};
}

} // namespace

std::optional<Currency> getInfoContropartita(cDocumento& doc, qint32 lRid)
{
    const QString src = kModulo + QStringLiteral(".getInfoContropartita");
    cAdoSqlServer& db = ado();
    // The left joins keep a party that has no payment or bank; its codes and descriptions then
    // come back null and are read as empty text.
    RecordsetPtr rs = db.getNewRecordset(
        QStringLiteral("SELECT A.FK_PAGAMENTO, A.FK_BANCA, A.SCONTO, P.CODICE AS CODPAG, P.DESCRIZIONE AS DESCPAG, "
                       "B.CODICE AS CODBANCA, B.DESCRIZIONE AS DESCBANCA FROM (Anagrafiche A "
                       "LEFT JOIN Pagamenti P ON A.FK_PAGAMENTO = P.RID) "
                       "LEFT JOIN Banche B ON A.FK_BANCA = B.RID WHERE A.RID = ?"),
        {lRid}, src);
    if (!rs || rs->isEOF()) {
        // An empty result means the party could not be read, which differs from a party whose
        // discount is 0.
        chiudiRecordset(rs);
        db.disconnect();
        return std::nullopt;
    }
    const qint32 lPag = chiave(rs->value("FK_PAGAMENTO"));
    const QString sCodPag = testo(rs->value("CODPAG"));
    const QString sDescPag = testo(rs->value("DESCPAG"));
    const qint32 lBanca = chiave(rs->value("FK_BANCA"));
    const QString sCodBanca = testo(rs->value("CODBANCA"));
    const QString sDescBanca = testo(rs->value("DESCBANCA"));
    const Currency sconto = getValoreCurrency(rs->value("SCONTO"));
    // All values are already copied, so the recordset and the connection are closed before the
    // questions below, which may wait on the user for long.
    chiudiRecordset(rs);
    db.disconnect();

    proponi(doc.intestazione.pagamento, lPag, sCodPag, sDescPag,
            QStringLiteral("Il valore del campo [Mod. Pagamento] è stato modificato. Si desidera reimpostare il "
                           "valore corretto?"));
    proponi(doc.intestazione.banca, lBanca, sCodBanca, sDescBanca,
            QStringLiteral("Il valore del campo [Banca] è stato modificato. Si desidera reimpostare il valore "
                           "corretto?"));
    return sconto;
}

cEsitoCampo esciOrigine(cDocumento& doc, const QString& sCodice)
{
    cLatoDocumento& lato = doc.intestazione.origine;
    const qint16 kind = doc.stato.iOrigine;
    const QString s = sCodice.trimmed();
    if (!s.isEmpty())
        return cercaCodiceLato(doc, lato, kind, s, 0);
    // Leaving the field empty is a valid choice: the side is cleared and the default outcome
    // returned, with no lookup.
    lato.campo.pulisci();
    if (controparte(kind))
        doc.intestazione.pagamento.pulisci();
    return {};
}

cEsitoCampo esciDestinazione(cDocumento& doc, const QString& sCodice)
{
    cLatoDocumento& lato = doc.intestazione.destinazione;
    const qint16 kind = doc.stato.iDestinazione;
    const QString s = sCodice.trimmed();
    cEsitoCampo e;
    // True once a lookup has been made, even if the typed code was not found. The clearing further
    // down therefore applies only to a field left empty with no default customer to put in it.
    bool bTrovato = false;
    if (!s.isEmpty()) {
        e = cercaCodiceLato(doc, lato, kind, s, 0);
        bTrovato = true;
    } else if (kind == LatoCliente && gMostraClienteVB != 0 && gClientePredefinito > 0) {
        // The default customer fills only an empty customer field, and only
        // while it exists.
        QString c, d;
        // An empty code with a key makes validaCliente search by key. This first call only tests
        // that the customer exists.
        qint32 rid = gClientePredefinito;
        validaCliente(c, d, rid);
        if (!c.isEmpty() && rid > 0) {
            // Repeats the lookup through the common path, so the default customer brings its name,
            // terms and discount just like a typed one.
            e = cercaCodiceLato(doc, lato, kind, QString(), gClientePredefinito);
            bTrovato = true;
        }
    }
    if (!bTrovato) {
        lato.campo.pulisci();
        if (controparte(kind)) {
            doc.intestazione.pagamento.pulisci();
            doc.intestazione.banca.pulisci();
        }
    }
    // Checked last, on the key finally in the field, so it covers both a typed and a default
    // customer.
    if (kind == LatoCliente && lato.campo.lRid > 0)
        avvisoFuoriFido(lato.campo.lRid);
    return e;
}

bool esciPagamento(cDocumento& doc, const QString& sCodice)
{
    cCampoCodice& p = doc.intestazione.pagamento;
    const QString s = sCodice.trimmed();
    if (s.isEmpty()) {
        p.pulisci();
        doc.intestazione.banca.sDescrizione.clear();
        return false;
    }
    QString c = s, d;
    qint32 rid = 0;
    validaPagamento(c, d, rid);
    if (c.isEmpty())
        rid = 0;
    p = {c, rid, rid > 0 ? d : QString()};
    // True when the typed code was not found, the same condition as bFocus in cercaCodiceLato. A
    // field left empty returns false above, since that is allowed.
    return rid < 1;
}

bool esciBanca(cDocumento& doc, const QString& sCodice)
{
    cCampoCodice& b = doc.intestazione.banca;
    const QString s = sCodice.trimmed();
    if (s.isEmpty()) {
        b.pulisci();
        return false;
    }
    QString c = s, d;
    qint32 rid = 0;
    validaBanca(c, d, rid);
    if (c.isEmpty())
        rid = 0;
    // A code not found leaves an empty field with key 0, so the typed text is not kept in the
    // document.
    b = {c, rid, rid > 0 ? d : QString()};
    return rid < 1;
}

bool avvisoFuoriFido(qint32 lCliente)
{
    if (lCliente <= 0)
        return false;
    bool bControlla = false;
    // This call also sets bControlla, which the next one needs, so the two must stay in this
    // order.
    const Currency disponibile = controllaFuoriFido(lCliente, bControlla);
    const std::optional<Currency> scoperto = scopertoFuoriFido(bControlla, disponibile, Currency());
    // No value means there is nothing to warn about; true is returned only after the message was
    // shown.
    if (!scoperto)
        return false;
    MsgBox(testoFuoriFido(*scoperto, false), MsgButtons::Ok, MsgIcon::Exclamation);
    return true;
}

void getInfoConsegnaCliente(cDocumento& doc, qint32 lRid)
{
    cSpedizione& sp = doc.spedizione;
    const QString src = kModulo + QStringLiteral(".getInfoConsegnaCliente");
    cAdoSqlServer& db = ado();
    if (const std::optional<cControparte> c = leggiControparte(db, lRid, src)) {
        // Fills only what is empty, so an address already typed for this delivery survives, and a
        // second call adds only what is still missing.
        auto completa = [](QString& v, const QString& letto) {
            if (v.isEmpty())
                v = letto;
        };
        completa(sp.sVia, c->sIndirizzoDest);
        completa(sp.sCivico, c->sCivicoDest);
        completa(sp.sCitta, c->sCittaDest);
        completa(sp.sProvincia, c->sProvinciaDest);
        completa(sp.sCAP, c->sCapDest);
        completa(sp.sTelefono, c->sTelUfficio);
        completa(sp.sFAX, c->sFax);
        completa(sp.sAutElencoSpeciale, c->sDatiAutorizzazione);
        completa(sp.sDocumElencoSpeciale, c->sDocumentoRiconoscimento);
        // This text comes from a saved setting, not from the party, but is read only when the
        // party was found.
        if (sp.sDestElencoSpeciale.isEmpty())
            sp.sDestElencoSpeciale =
                cSettings::GetSetting(kAppOpzioni, kSezioneOptions, kChiaveDestElencoSpeciale, QString());
    }
    db.disconnect();
    // The defaults for date and time lie outside the block above, so they apply even when the
    // party was not found.
    if (sp.vDataConsegna.isNull())
        sp.vDataConsegna = QDate::currentDate();
    // The time is kept as "hh:mm" text, while the date is stored as a QDate.
    if (sp.vOraConsegna.isNull())
        sp.vOraConsegna = QTime::currentTime().toString(QStringLiteral("hh:mm"));
    // Unlike the fields above, the payment is overwritten at each call, so it follows the header.
    sp.lIdPagamento = doc.intestazione.pagamento.lRid;
}

qint32 chiaveConsegna(const cDocumento& doc)
{
    // A destination that is neither customer nor supplier gives -1, so the key of a warehouse is
    // never taken for that of a party.
    return controparte(doc.stato.iDestinazione) ? doc.intestazione.destinazione.campo.lRid : -1;
}

bool operator==(const cSpedizione& a, const cSpedizione& b)
{
    // Lists the members by hand. A member added to cSpedizione must be added here too, or a change
    // to it alone would not mark the document as edited in applicaSpedizione.
    return a.sVia == b.sVia && a.sCivico == b.sCivico && a.sCitta == b.sCitta && a.sProvincia == b.sProvincia
        && a.sCAP == b.sCAP && a.sTelefono == b.sTelefono && a.sFAX == b.sFAX
        && a.vDataConsegna == b.vDataConsegna && a.vOraConsegna == b.vOraConsegna && a.sngPeso == b.sngPeso
        && a.iColli == b.iColli && a.lIdAspetto == b.lIdAspetto && a.lIdCausaleTrasp == b.lIdCausaleTrasp
        && a.lIdSpedizione == b.lIdSpedizione && a.lIdPagamento == b.lIdPagamento
        && a.sDestElencoSpeciale == b.sDestElencoSpeciale && a.sDocumElencoSpeciale == b.sDocumElencoSpeciale
        && a.sAutElencoSpeciale == b.sAutElencoSpeciale;
}

void applicaSpedizione(cDocumento& doc, const cSpedizione& prima, const cSpedizione& nuovi, bool bConfermata)
{
    // The new values are stored even without confirmation; confirmation decides only whether a
    // difference marks the document. bEdit is raised here but never lowered, so earlier changes
    // stay marked.
    doc.spedizione = nuovi;
    if (bConfermata && !(prima == nuovi))
        doc.bEdit = true;
}

bool recordDaEditor(cDocumento& doc, const QString& sElement, qint32 lRid)
{
    // A negative key means no record came back, and the document stays as it is.
    if (lRid < 0)
        return false;
    cIntestazione& h = doc.intestazione;
    // Searches by key with an empty code. If the record is not found the field keeps its old
    // content, whereas cercaCodiceLato would empty it. Party fields are only filled here: name,
    // terms and discount are not fetched.
    auto riempi = [lRid](cCampoCodice& campo, void (*valida)(QString&, QString&, qint32&)) {
        QString c, d;
        qint32 rid = lRid;
        valida(c, d, rid);
        if (!c.isEmpty() && rid > 0)
            campo = {c, rid, d};
    };
    if (sElement == QLatin1String("ClienteOrigine"))
        riempi(h.origine.campo, validaCliente);
    else if (sElement == QLatin1String("ClienteDestinazione"))
        riempi(h.destinazione.campo, validaCliente);
    else if (sElement == QLatin1String("FornitoreOrigine"))
        riempi(h.origine.campo, validaFornitore);
    else if (sElement == QLatin1String("FornitoreDestinazione"))
        riempi(h.destinazione.campo, validaFornitore);
    else if (sElement == QLatin1String("MagazzinoOrigine"))
        riempi(h.origine.campo, validaMagazzino);
    else if (sElement == QLatin1String("MagazzinoDestinazione"))
        riempi(h.destinazione.campo, validaMagazzino);
    else if (sElement == QLatin1String("TipoPagamento"))
        riempi(h.pagamento, validaPagamento);
    else if (sElement == QLatin1String("TipoDocumento")) {
        // A new type also changes what the document derives from it, so getInfoDocumento follows
        // with the same key.
        riempi(h.tipoDocumento, validaDocumento);
        doc.getInfoDocumento(lRid);
    }
    doc.bEdit = true;
    return true;
}

QString annoValidato(const QString& sAnno)
{
    const QString s = sAnno.trimmed();
    // Only an empty text is replaced, by the current calendar year and not by the option
    // gAnnoCorrente; other text comes back trimmed but otherwise unchecked.
    return s.isEmpty() ? QString::number(QDate::currentDate().year()) : s;
}

bool annoDiverso(const QString& sAnno)
{
    const QString s = sAnno.trimmed();
    // An empty year does not count as different. The comparison is between the values valTesto
    // reads, not between the texts.
    return !s.isEmpty() && valTesto(s) != valTesto(gAnnoCorrente);
}
