/*
 * Works out, from a cDocumento in memory, what the commands of its window need: weight and
 * parcels, a derived document, lists for other windows, a proposed journal entry and SQL texts.
 * Nothing here runs a statement or saves; riempiDocumentoDerivato alone changes a document, the
 * new one passed to it. Its flow is sceltaIniziale for the starting choice, then rigaSelezionata
 * to pick lines, copiaRiga to detach them from their source and calcolaTotali at the end. The
 * other functions only read the document, and two of them may show a message.
 */
#include "bComandiDocumento.h"

#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "platform/cMessages.h"
#include "rules/bPesoColli.h"

#include <QDate>
#include <limits>

namespace {

QString testoData(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

bool visibile(const cRigaDocumento& r)
{
    return !r.bNascosta && r.stato != StatoRiga::Eliminata && r.tipo() != TipoRiga::Componente;
}

// A decimal written with the decimal comma ("2,5").
QString testoDecimale(const Decimale& d)
{
    QString s = d.toString();
    s.replace(u'.', u',');
    return s;
}

qint64 intero(const Decimale& d)
{
    // The division drops decimals, so the caller rounds first.
    return d.toCurrency().raw() / Currency::kScale;
}

// The line as a new line of another document.
cRigaDocumento copiaRiga(const cRigaDocumento& r)
{
    // Starts from a full copy, so a member added to cRigaDocumento is carried over unless it is
    // reset here. The resets remove what ties the line to its source: its key, its stored
    // quantity, its state and both kit links, whose index and key mean nothing in another
    // document.
    cRigaDocumento n = r;
    n.lRid = 0;
    n.sMarca.clear();
    n.quantitaOriginale = Decimale::fromInt(0);
    n.stato = StatoRiga::Nuova;
    n.lIdDistinta = 0;
    n.iRigaDistinta = -1;
    n.bNascosta = false;
    n.bEvidenziata = false;
    return n;
}

bool componenteDi(const cDocumento& doc, int iComponente, int iDistinta)
{
    const cRigaDocumento& c = doc.righe.at(iComponente);
    const cRigaDocumento& k = doc.righe.at(iDistinta);
    if (c.stato == StatoRiga::Eliminata || c.tipo() != TipoRiga::Componente)
        return false;
    // The position link wins whenever it is set, because a kit not yet saved has no key to
    // compare.
    if (c.iRigaDistinta >= 0)
        return c.iRigaDistinta == iDistinta;
    // Only a saved kit can match by key. Without the test on k.lRid, a component with lIdDistinta
    // 0 would match every kit whose key is still 0.
    return k.lRid > 0 && c.lIdDistinta == k.lRid;
}

QString numero(qint32 n)
{
    return QString::number(n);
}

} // namespace

// ---------------------------------------------------------------------------
// Weight and parcels

cPesoColli calcolaPesoColli(const cDocumento& doc)
{
    cPesoColli pc;
    float peso = 0;
    Decimale colli = Decimale::fromInt(0);
    for (const cRigaDocumento& r : doc.righe) {
        // Hidden lines still count here, unlike in visibile. Components are skipped, so a kit
        // weighs and packs by the values of its own product.
        if (r.stato == StatoRiga::Eliminata || r.tipo() == TipoRiga::Componente)
            continue;
        const float q = float(r.quantita.toCurrency().toDouble());
        peso = q * getPesoProd(r.lIdProdotto) + peso;
        // The running total is rounded at each line, so the order and split of lines matter: two
        // lines of quantity 2,5 with 1 parcel each give 2, then 4,5 rounded to 4, where a single
        // rounding of the sum would give 5.
        colli = (Decimale::fromInt(getColliProd(r.lIdProdotto)) * r.quantita + colli).arrotondato(0);
    }
    pc.lColli = intero(colli);
    pc.sngPeso = peso;
    // The test runs on the 64-bit value before narrowing. With 40000 parcels, iColli becomes 0
    // while lColli keeps 40000 for the message of getNewPesoColli.
    if (pc.lColli > std::numeric_limits<qint16>::max() || pc.lColli < std::numeric_limits<qint16>::min()) {
        pc.bFuoriLimite = true;
        pc.iColli = 0;
    } else {
        pc.iColli = qint16(pc.lColli);
    }
    return pc;
}

cPesoColli getNewPesoColli(const cDocumento& doc)
{
    const cPesoColli pc = calcolaPesoColli(doc);
    if (pc.bFuoriLimite)
        MsgBox(QStringLiteral("Impossibile impostare il numero dei colli a ") + QString::number(pc.lColli)
                   + QStringLiteral("\rVerificare [Colli] nella schede anagrafiche dei prodotti presenti nel movimento"),
               MsgButtons::Ok, MsgIcon::Critical);
    // The result is returned after the message too, so a caller that must not store the 0 parcels
    // has to test bFuoriLimite.
    return pc;
}

// ---------------------------------------------------------------------------
// Deriving a document

cSceltaGeneraMovimento sceltaIniziale(const cDocumento& doc)
{
    cSceltaGeneraMovimento s;
    s.lTipo = doc.intestazione.tipoDocumento.lRid;
    s.lTipoApplicato = doc.intestazione.lUltimoTipo;
    s.origine = doc.intestazione.origine;
    s.destinazione = doc.intestazione.destinazione;
    return s;
}

bool rigaSelezionata(const cRigaDocumento& r)
{
    // A highlighted component does not count by itself; it reaches the derived document only
    // through its kit.
    return visibile(r) && r.bEvidenziata;
}

int righeSelezionate(const cDocumento& doc)
{
    int n = 0;
    for (const cRigaDocumento& r : doc.righe)
        n += rigaSelezionata(r) ? 1 : 0;
    return n;
}

void riempiDocumentoDerivato(const cDocumento& src, const cSceltaGeneraMovimento& scelta, cDocumento& nuovo)
{
    // The type must already be applied to nuovo: the kinds of its sides are read from nuovo.stato
    // below, not from src.
    cIntestazione& h = nuovo.intestazione;
    const cIntestazione& s = src.intestazione;
    h.data = QDate::currentDate();
    // The year comes from the option, not from today's date, so the two can differ.
    h.iAnno = qint32(valTesto(gAnnoCorrente));
    h.lUltimoTipo = scelta.lTipoApplicato;
    // Field and caption are copied one by one, so whatever else the side of nuovo holds stays as
    // it was.
    h.origine.campo = scelta.origine.campo;
    h.origine.sCaption = scelta.origine.sCaption;
    h.destinazione.campo = scelta.destinazione.campo;
    h.destinazione.sCaption = scelta.destinazione.sCaption;
    h.pagamento = s.pagamento;
    h.banca = s.banca;
    h.sRiferimenti = s.sRiferimenti;
    // The origin is tried first. When neither side is a customer or supplier, the name already in
    // nuovo stays.
    if (nuovo.stato.iOrigine == LatoCliente || nuovo.stato.iOrigine == LatoFornitore)
        h.sDenominazione = h.origine.campo.sDescrizione;
    else if (nuovo.stato.iDestinazione == LatoCliente || nuovo.stato.iDestinazione == LatoFornitore)
        h.sDenominazione = h.destinazione.campo.sDescrizione;

    // The shipping values, without the shipping payment and the special
    // list's texts.
    const cSpedizione& sp = src.spedizione;
    cSpedizione& np = nuovo.spedizione;
    // These four values are set aside because the assignment of the whole structure overwrites
    // them; a further value to be kept from nuovo needs the same treatment.
    const qint32 lIdPagamento = np.lIdPagamento;
    const QString sDest = np.sDestElencoSpeciale, sDocum = np.sDocumElencoSpeciale, sAut = np.sAutElencoSpeciale;
    np = sp;
    np.lIdPagamento = lIdPagamento;
    np.sDestElencoSpeciale = sDest;
    np.sDocumElencoSpeciale = sDocum;
    np.sAutElencoSpeciale = sAut;
    nuovo.bEdit = true;

    for (int i = 0; i < src.righe.size(); ++i) {
        const cRigaDocumento& r = src.righe.at(i);
        if (!rigaSelezionata(r))
            continue;
        nuovo.righe.append(copiaRiga(r));
        if (r.tipo() != TipoRiga::Distinta)
            continue;
        // A kit goes with its components: without them it would total and
        // save at 0 and move no stock.
        const int iKit = int(nuovo.righe.size()) - 1;
        // The whole source is searched, since nothing here requires components to follow their
        // kit. A kit copied to position 0 with two components puts them at 1 and 2, both with
        // iRigaDistinta 0.
        for (int j = 0; j < src.righe.size(); ++j) {
            if (j == i || !componenteDi(src, j, i))
                continue;
            cRigaDocumento c = copiaRiga(src.righe.at(j));
            // The link is the kit's position in nuovo, not in src, and replaces the -1 set by
            // copiaRiga.
            c.iRigaDistinta = iKit;
            nuovo.righe.append(c);
        }
    }
    // Runs last, when sides, terms and lines are all in place.
    nuovo.calcolaTotali();
}

// ---------------------------------------------------------------------------
// Lists

QString listaProdottiGiacenze(const cDocumento& doc)
{
    QStringList l;
    for (const cRigaDocumento& r : doc.righe)
        if (visibile(r) && r.lIdProdotto > 0)
            l << numero(r.lIdProdotto);
    return l.join(QStringLiteral(", "));
}

QString listaBarCode(const cDocumento& doc)
{
    QString s;
    for (const cRigaDocumento& r : doc.righe) {
        // Free lines are recognised by their code, not by a missing product key.
        if (r.sCodice.startsWith(u'/'))
            continue;
        // Product 12 with quantity 2,5 gives "12", a tab, "2,5" and a carriage return; the last
        // row ends with one too.
        s += numero(r.lIdProdotto) + u'\t' + testoDecimale(r.quantita) + u'\r';
    }
    return s;
}

// ---------------------------------------------------------------------------
// Journal

bool controllaMovimentoSalvato(const cDocumento& doc)
{
    if (doc.intestazione.lRid > 0)
        return true;
    MsgBox(QStringLiteral("Il Movimento selezionato non è stato ancora salvato.\rSalvare il Movimento prima di "
                          "generare un movimento di Prima Nota!"),
           MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}

cPrimaNotaDaDocumento primaNotaDaDocumento(const cDocumento& doc, qint32 lIdCausale)
{
    const cIntestazione& h = doc.intestazione;
    cPrimaNotaDaDocumento p;
    p.lIdMovimento = h.lRid;
    p.lIdCausale = lIdCausale;
    auto controparte = [](qint16 k) { return k == LatoCliente || k == LatoFornitore; };
    // Only one side supplies the party, the origin before the destination. A negative key, meaning
    // no party chosen, becomes 0.
    if (controparte(doc.stato.iOrigine))
        p.lIdAnagrafe = qMax(h.origine.campo.lRid, 0);
    else if (controparte(doc.stato.iDestinazione))
        p.lIdAnagrafe = qMax(h.destinazione.campo.lRid, 0);
    p.lIdPagamento = h.pagamento.lRid;
    // Number 42 is written "00042"; one longer than five digits is not cut. Without a number yet,
    // the text is "(Auto)".
    const QString sNumero = h.lProgressivo > 0 ? QStringLiteral("%1").arg(h.lProgressivo, 5, 10, QLatin1Char('0'))
                                               : QStringLiteral("(Auto)");
    p.sDescrizione = h.tipoDocumento.sCodice + QStringLiteral(" N.") + sNumero + QStringLiteral(" DEL ")
        + testoData(h.data);
    p.sRiferimenti = p.sDescrizione;
    p.sCodPartita = h.sCodPartita;
    // The totals are taken as they stand, so they must be up to date before the call.
    p.importo = doc.totali.totale;
    p.iva = doc.totali.iva;
    return p;
}

QString sqlCausaliPrimaNota()
{
    return QStringLiteral("SELECT RID, CODICE, Descrizione FROM Causali WHERE GENERAPN <> 0 ORDER BY DESCRIZIONE");
}

QString sqlPrimaNotaDocumento(const cDocumento& doc)
{
    // Keys of the model, written as numbers.
    const cIntestazione& h = doc.intestazione;
    // Each pair of bullet marks encloses one database's way of writing the same Numero column, so
    // a change to it has to be made in all three blocks. The left join keeps entries without a
    // party, while an entry without its causal is not listed.
    return QStringLiteral(
               "SELECT p.RID, "
               "\u2022A\u2022FORMAT(p.Progressivo, \u00A400000\u00A4) || \u00A4/\u00A4 || YEAR(p.Data)\u2022/A\u2022"
               "\u2022M\u2022CONCAT(p.Progressivo, \u00A4/\u00A4, YEAR(p.Data))\u2022/M\u2022"
               "\u2022S\u2022CONVERT(varchar(20), p.Progressivo) + \u00A4/\u00A4 + CONVERT(varchar(4), YEAR(p.Data))"
               "\u2022/S\u2022 AS Numero, "
               "a.Denominazione, p.Data, c.Descrizione AS Causale, p.Importo, p.DataValuta "
               "FROM (PrimaNota p LEFT JOIN Anagrafiche a ON p.FK_Anagrafe = a.RID) "
               "INNER JOIN Causali c ON p.FK_Causale = c.RID "
               "WHERE p.RifMovimento = %1 OR p.RID = %2 OR p.RID = %3 "
               "ORDER BY p.Data DESC, p.Progressivo DESC")
        .arg(numero(qMax(h.lRid, 0)), numero(h.lIdPrimaNota), numero(h.lIdPNPagamento));
}

// ---------------------------------------------------------------------------
// Searches

QString sqlRicercaDocumenti(qint32 iAnno, qint32 lTipo)
{
    QString sql = QStringLiteral(
        "SELECT M.RID, "
        "\u2022A\u2022FORMAT(M.PROGRESSIVO, \u00A400000\u00A4) || \u00A4/\u00A4 || TD.CODICE\u2022/A\u2022"
        "\u2022M\u2022CONCAT(M.PROGRESSIVO, \u00A4/\u00A4, TD.CODICE)\u2022/M\u2022"
        "\u2022S\u2022CONVERT(varchar(20), M.PROGRESSIVO) + \u00A4/\u00A4 + TD.CODICE\u2022/S\u2022 AS Numero, "
        "A.DENOMINAZIONE AS CONTROPARTITA, M.Data, TD.DESCRIZIONE AS Documento, "
        "M.NUMEROORIGINALE AS NUM_ORIGINALE, M.DATAORIGINALE AS DATA_ORIGINALE, "
        "M.CODPARTITA AS `Codice  Partita`, MO.DESCRIZIONE AS ORIGINE, MD.DESCRIZIONE AS DESTINAZIONE "
        "FROM (((Movimenti M INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID) "
        "LEFT JOIN Magazzini MO ON M.FK_ORIGINE = MO.RID) "
        "LEFT JOIN Magazzini MD ON M.FK_DESTINAZIONE = MD.RID) "
        "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID "
        "WHERE M.ANNO = %1");
    // The year is filled in before the optional type condition and the ordering are appended, so
    // those parts need no placeholder.
    sql = sql.arg(numero(iAnno));
    // A type of 0 or below lists the documents of all types.
    if (lTipo > 0)
        sql += QStringLiteral(" AND M.FK_TIPODOCUMENTO = ") + numero(lTipo);
    sql += QStringLiteral(" ORDER BY M.DATA DESC, M.PROGRESSIVO DESC");
    return sql;
}

QString sqlRicercaAnagrafiche(bool bClienti)
{
    return QStringLiteral("SELECT RID, NUMERO AS CODICE, DENOMINAZIONE, Tipo, INDIRIZZO, CITTA, PROVINCIA FROM "
                          "Anagrafiche WHERE TIPO = \u00A4%1\u00A4 ORDER BY DENOMINAZIONE")
        .arg(bClienti ? QStringLiteral("C") : QStringLiteral("F"));
}
