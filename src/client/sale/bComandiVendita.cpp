/*
 * Works out what the bill commands need from typed texts, keys and sale lines, and hands back
 * plain results. The change functions read their amounts through leggiImporto, so the display, its
 * colour and the total handed back agree on what counts as a number. The discount rewrites the
 * given lines in place, while the copy leaves its source sale alone and appends to another. Only
 * leggiScontoImmediato queries the database directly; the search for a sale makes its reads
 * through the two functions passed in.
 */
#include "bComandiVendita.h"

#include "client/sale/bCalcoliVendita.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"
#include "rules/bTotaliDocumento.h"

#include <QHash>

namespace client {

// --- The change calculator ------------------------------------------------------

std::optional<Currency> leggiImporto(const QString& sTesto)
{
    if (sTesto.trimmed().isEmpty())
        return std::nullopt;
    // Either stage may refuse the text, the reading or the conversion. Both refusals give none
    // rather than 0, so each caller can choose its own fallback.
    const std::optional<QString> n = leggiNumero(QVariant(sTesto));
    if (!n)
        return std::nullopt;
    bool ok = false;
    const Currency c = Currency::fromString(*n, &ok);
    if (!ok)
        return std::nullopt;
    return c;
}

Currency totaleRestituito(const QString& sTotale, Currency totaleApertura)
{
    return leggiImporto(sTotale).value_or(totaleApertura);
}

cResto calcolaResto(const QString& sPagato, const QString& sTotale, Currency totaleApertura)
{
    cResto r;
    const Currency pagato = leggiImporto(sPagato).value_or(Currency());
    // With an opening total of 12,50, a paid text of "20" and an emptied total field, this is 20 -
    // 12,50 = 7,50. With the paid field empty too it is -12,50.
    r.resto = pagato - totaleRestituito(sTotale, totaleApertura);
    r.sResto = formattaImporto(QVariant::fromValue(r.resto), 2);
    // The colour follows what the display shows, read back.
    r.bSufficiente = leggiImporto(r.sResto).value_or(Currency()) >= Currency();
    return r;
}

// --- The immediate discount ---------------------------------------------------------

void applicaScontoImmediato(QVector<cRigaVendita>& righe, const Decimale& d, const QString& sDistintaBase)
{
    // Removed lines go through the same arithmetic, but their state is held back below: marking
    // one as changed would undo its removal.
    for (cRigaVendita& r : righe) {
        // Starting from the list price, not the current net price, makes a second discount replace
        // the first: 10 and then 20 percent end as 20 percent off, not 28.
        const cImportiVendita i =
            calcolaImportiVendita(r.cPrezzoListino, d, Decimale(), Decimale(), r.dValoreIva, r.dQuantita);
        r.dSconto1 = d;
        r.dSconto2 = Decimale();
        r.dSconto3 = Decimale();
        // The empty test must stay: every text starts with an empty prefix, so without it all
        // lines would count as kits and keep their old price.
        const bool bKit = !sDistintaBase.isEmpty() && r.sCodice.startsWith(sDistintaBase);
        if (!bKit) {
            r.cPrezzoNetto = i.prezzoNetto;
            r.cImporto = i.totaleRiga;
        }
        // The unit discount as an amount, as every other path keeps it.
        r.cScNetto = i.scontoUnitario;
        r.cTotPrezzoNetto = i.totaleNetto;
        r.cIvaProd = i.ivaUnitaria;
        r.cTotIvaProd = i.ivaRiga;
        // The save must write the new prices: a saved line is now changed.
        if (!r.cancellata())
            r.stato = r.lRid > 0 ? StatoRiga::Modificata : StatoRiga::Nuova;
    }
}

std::optional<cScontoImmediato> leggiScontoImmediato(qint32 lRid, bool* bErrore)
{
    // Cleared on entry, so that an empty result with false means no such row and an empty result
    // with true means a failed read.
    if (bErrore)
        *bErrore = false;
    std::optional<cScontoImmediato> s;
    RecordsetPtr rs;
    try {
        rs = ado().getNewRecordset(QStringLiteral("SELECT VALORE, CODICE FROM ScontiImmediati WHERE RID = ?"), {lRid},
                                   QStringLiteral("frmMain.getScontoImmediato"));
        if (rs && !rs->isEOF()) {
            cScontoImmediato r;
            // Columns are read by position: 0 is VALORE and 1 is CODICE, as in the SELECT, so the
            // two must change together.
            const QVariant codice = rs->value(1);
            r.sCodice = codice.isNull() ? QString() : codice.toString();
            r.dPercentuale = decimaleDi(rs->value(0));
            s = r;
        }
    } catch (...) {
        s.reset();
        if (bErrore)
            *bErrore = true;
        segnalaEccezione(QStringLiteral("frmMain"), QStringLiteral("getScontoImmediato"));
    }
    // The catch does not rethrow, so a failed read is closed and disconnected here too. That is
    // why rs is declared outside the try; it may still be null at this point.
    chiudiRecordset(rs);
    ado().disconnect();
    return s;
}

qint32 chiaveScelta(const QString& sRid)
{
    // "12|15|" gives "12" and so 12; "|15" gives an empty text, which does not convert, and so 0.
    // A negative key also ends as 0.
    const QString primo = sRid.section(u'|', 0, 0).trimmed();
    bool ok = false;
    const qint32 k = primo.toInt(&ok);
    return ok && k > 0 ? k : 0;
}

// --- Copying a sale -----------------------------------------------------------------

int ricopiaRighe(const cVendita& da, cVendita& a)
{
    const auto* m = da.modelloRighe();
    // Maps each line's id in the source to its id in the copy. Ids must be distinct within the
    // source, as the links and the returned count both rest on this map.
    QHash<qint32, qint32> nuoviId;
    QList<qint32> componenti;
    for (int i = 0; i < m->rowCount(); ++i) {
        cRigaVendita r = m->riga(i);
        if (r.cancellata())
            continue;
        const qint32 vecchio = r.idRiga;
        // A copy is a new line: nothing ties it to the stored sale.
        r.stato = StatoRiga::Nuova;
        r.lRid = 0;
        r.dQuantitaCaricata = Decimale();
        r.taglioCaricato.reset();
        r.dtOra = QDateTime();
        // The appended line still carries the source's idDistinta. It is corrected only after the
        // loop, when every kit has its new id, wherever the kit stands among the lines.
        const qint32 nuovo = a.aggiungiRiga(r);
        nuoviId.insert(vecchio, nuovo);
        if (r.idDistinta != 0)
            componenti.append(nuovo);
    }
    // A component follows its kit into the copy.
    for (qint32 id : componenti)
        a.modificaRiga(id, [&](cRigaVendita& r) { r.idDistinta = nuoviId.value(r.idDistinta, 0); });
    return int(nuoviId.size());
}

// --- Paying a sale another way ------------------------------------------------------

QString messaggioAltroPagamentoVenditaSalvata(bool bBloccata)
{
    if (bBloccata)
        return QStringLiteral("La vendita è già salvata e non si può più modificare:") + u'\r'
            + QStringLiteral("non si può pagare con un altro pagamento.");
    return QStringLiteral("La vendita è già salvata: con un altro pagamento sarebbe venduta due volte.")
        + u'\r' + QStringLiteral("Per pagarla in altro modo eliminare prima la vendita salvata, poi rifarla con il nuovo pagamento.");
}

// --- Finding a sale -------------------------------------------------------------------

cVenditaDaMostrare venditaDaMostrare(qint32 lProg, qint32 lSottoProg, qint16 iAnno, const QString& sData,
                                     const std::function<qint32(qint32, qint16)>& sottoProgDi,
                                     const std::function<qint32(const QDate&, qint32&)>& progDiData)
{
    cVenditaDaMostrare v;
    // A number wins over a date: when both are given the date is not even parsed.
    if (lProg > 0) {
        v.bCercata = true;
        v.lProg = lProg;
        v.iAnno = iAnno > 0 ? iAnno : qint16(-1);
        // A given sub-number is accepted without a lookup. Otherwise sottoProgDi is asked, with
        // the current year when none was given, although iAnno is then returned as -1.
        v.lSottoProg = lSottoProg > 0 ? lSottoProg : sottoProgDi(lProg, iAnno > 0 ? iAnno : qint16(QDate::currentDate().year()));
        v.bTrovata = v.lSottoProg > 0;
        return v;
    }
    const std::optional<QDateTime> data = sData.trimmed().isEmpty() ? std::nullopt : leggiDataOra(sData.trimmed());
    // bCercata is still false here, which lets the caller tell "nothing to search for" from
    // "searched and not found".
    if (!data || !data->isValid())
        return v;
    v.bCercata = true;
    qint32 sotto = -1;
    // Must run before sotto is copied, since it fills it by reference; if it leaves sotto alone,
    // the sub-number stays -1.
    v.lProg = progDiData(data->date(), sotto);
    v.lSottoProg = sotto;
    v.iAnno = qint16(data->date().year());
    v.bTrovata = v.lProg > 0;
    return v;
}

} // namespace client
