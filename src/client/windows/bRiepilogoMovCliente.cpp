/*
 * Lists the document lines of a customer and adds up their totals. ricercaRiepilogoCliente turns
 * the filters into a statement over kSelect, leggiRiepilogoCliente reads it into rows of raw
 * values and sums on the way, and testo formats a cell when it is asked for. The reader fetches
 * columns by the positions in Campo, so kSelect and that enum form one unit. rigaVenditaApribile
 * and the small helpers serve the window around the list.
 */
#include "bRiepilogoMovCliente.h"

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "rules/bTotaliDocumento.h"

namespace client {

namespace {

// Every line with all its descriptions in one statement: no query per row.
const QString kSelect = QStringLiteral(
    "SELECT M.RID, M.PROGRESSIVO, DM.EXTRAPROG, M.DATA, C.ORIGINE, C.DESTINAZIONE, M.FK_TIPODOCUMENTO, "
    "TD.CODICE AS CODDOCUMENTO, TD.DESCRIZIONE AS DESCDOCUMENTO, M.FK_ORIGINE, MO.CODICE AS CODMAGAZZINOORIGINE, "
    "MO.DESCRIZIONE AS DESCMAGAZZINOORIGINE, M.FK_DESTINAZIONE, MD.CODICE AS CODMAGAZZINODEST, "
    "MD.DESCRIZIONE AS DESCMAGAZZINODEST, M.FK_CONTROPARTITA, A.NUMERO AS NUMEROCONTROPARTITA, A.DENOMINAZIONE, "
    "P.FK_CATEGORIA, CR.CODICE AS CODCATEGORIA, CR.DESCRIZIONE AS DESCCATEGORIA, P.FK_MARCA, MC.CODICE AS CODMARCA, "
    "MC.DESCRIZIONE AS DESCMARCA, P.FK_GRUPPO, G.CODICE AS CODGRUPPO, G.DESCRIZIONE AS DESCGRUPPO, "
    "DM.RID AS RIDDETTAGLIO, DM.QUANTITA, DM.PREZZO, DM.SCONTO, DM.SCONTO2, DM.SCONTO3, DM.VALOREIVA, DM.TAGLIO, "
    "P.CODICE AS CODPRODOTTO, DM.DESCPRODOTTO, DM.PREZZONETTO, DM.TOTALERIGA, DM.ORA, V.DESCRIZIONE AS DESCVENDITORE, "
    "DM.TOTALEIVA "
    "FROM ((((((((((Movimenti M  INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID) "
    "LEFT JOIN Causali C ON TD.FK_CAUSALE = C.RID) "
    "LEFT JOIN Magazzini MO ON M.FK_ORIGINE = MO.RID) "
    "LEFT JOIN Magazzini MD ON M.FK_DESTINAZIONE = MD.RID) "
    "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID) "
    "INNER JOIN DettagliMovimento DM ON DM.FK_MOVIMENTO = M.RID) "
    "LEFT JOIN Prodotti P ON DM.FK_PRODOTTO = P.RID) "
    "LEFT JOIN CategorieMerceologiche CR ON P.FK_CATEGORIA = CR.RID) "
    "LEFT JOIN Marche MC ON P.FK_MARCA = MC.RID) "
    "LEFT JOIN Gruppi G ON P.FK_GRUPPO = G.RID) "
    "LEFT JOIN Venditori V ON DM.FK_VENDITORE = V.RID ");

// Positions in kSelect of what a row keeps.
enum Campo {
    // Positions count from 0 along the SELECT list: RID is 0, PROGRESSIVO 1, EXTRAPROG 2, DATA 3.
    // A column inserted in the middle of kSelect shifts all those after it, and the reader would
    // silently take the wrong values; a new column is best added at the end.
    cRid = 0, cProgressivo = 1, cExtraProg = 2, cData = 3, cTipoDocumento = 6, cDescDocumento = 8,
    cDescCategoria = 20, cDescMarca = 23, cDescGruppo = 26, cRidDettaglio = 27, cQuantita = 28, cPrezzo = 29,
    cValoreIva = 33, cCodProdotto = 35, cDescProdotto = 36, cPrezzoNetto = 37, cTotaleRiga = 38, cOra = 39,
    cDescVenditore = 40, cTotaleIva = 41,
};

} // namespace

RicercaRiepilogoVB ricercaRiepilogoCliente(const FiltriRiepilogoCliente& f)
{
    cComponiRicercaVB r(f.dataDa, f.dataA);
    // Each condition is given in two forms, one with a placeholder for the statement and one for
    // the print's selection, so that list and print cover the same lines. The customer is applied
    // without a test on its key, whereas product and operator count only when above 0.
    r.condizione("M.FK_CONTROPARTITA = ?", "{Movimenti.FK_CONTROPARTITA} = ", f.cliente.chiave);
    r.descrivi("Cliente   : ", f.cliente);
    if (f.cliente.chiave == gClientePredefinito)
        r.condizione("M.FK_TIPODOCUMENTO = ?", "{Movimenti.FK_TIPODOCUMENTO} = ", gTipoDocVb);
    if (f.prodotto.chiave > 0) {
        r.condizione("DM.FK_PRODOTTO = ?", "{DettagliMovimento.FK_PRODOTTO} = ", f.prodotto.chiave);
        r.descrivi("Prodotto  : ", f.prodotto);
    }
    if (f.venditore.chiave > 0) {
        r.condizione("DM.FK_VENDITORE = ?", "{DettagliMovimento.FK_VENDITORE} = ", f.venditore.chiave);
        r.descrivi("Operatore  : ", f.venditore);
    }
    // kSelect stops after its joins, so the conditions collected in r have to be attached to it
    // here.
    return r.fine(kSelect);
}

QString RigaRiepilogoCliente::chiave() const
{
    return QStringLiteral("RM_%1_%2").arg(lMovimento).arg(lDettaglio);
}

QString RigaRiepilogoCliente::testo(int i) const
{
    switch (i) {
    // Padded with zeros to five digits, so 37 shows as 00037; the sub-number below is padded to
    // three, and a negative one shows as empty text.
    case 0: return QStringLiteral("%1").arg(progressivo, 5, 10, QLatin1Char('0'));
    case 1: return extraProg < 0 ? QString() : QStringLiteral("%1").arg(extraProg, 3, 10, QLatin1Char('0'));
    case 2: return tipoDocumento;
    case 3: return testoDataRiepilogo(data, false);
    case 4: return testoDataRiepilogo(ora, true);
    case 5: return codProdotto;
    case 6: return descProdotto;
    case 7: return categoria;
    case 8: return marca;
    case 9: return gruppo;
    case 10: return formattaImporto(quantita, 2);
    // The two unit prices use the decimals stored in the row, while quantity, VAT rate and line
    // total are fixed at 2.
    case 11: return formattaImporto(QVariant::fromValue(prezzoIva), iDecimali);
    case 12: return formattaImporto(QVariant::fromValue(imponibile), iDecimali);
    case 13: return formattaImporto(valoreIva, 2);
    case 14: return formattaImporto(QVariant::fromValue(totaleRiga), 2);
    case 15: return venditore;
    default: return QString();
    }
}

bool leggiRiepilogoCliente(const RicercaRiepilogoVB& r, int iDecimali, QVector<RigaRiepilogoCliente>& righe,
                           TotaliRiepilogoCliente& totali, const QString& sOrigine)
{
    // Both outputs are emptied before the query, so a cursor that cannot be opened leaves no rows
    // or totals of an earlier search.
    righe.clear();
    totali = TotaliRiepilogoCliente();
    CursorePtr c = ado().apriCursore(r.sql, r.valori, sOrigine);
    if (!c)
        return false;
    Currency iva;
    while (c->next()) {
        RigaRiepilogoCliente x;
        x.lMovimento = qint32(c->intero(cRid));
        x.lDettaglio = qint32(c->intero(cRidDettaglio));
        x.lTipoDocumento = qint32(c->intero(cTipoDocumento));
        x.progressivo = c->intero(cProgressivo);
        // A NULL sub-number becomes -1, which testo shows as blank and rigaVenditaApribile
        // refuses. A stored 0 stays distinct: it shows as 000, yet it cannot be opened either.
        x.extraProg = c->isNull(cExtraProg) ? -1 : qint32(c->intero(cExtraProg));
        x.data = c->valore(cData);
        x.ora = c->valore(cOra);
        x.tipoDocumento = c->testo(cDescDocumento);
        x.codProdotto = c->testo(cCodProdotto);
        x.descProdotto = c->testo(cDescProdotto);
        x.categoria = c->testo(cDescCategoria);
        x.marca = c->testo(cDescMarca);
        x.gruppo = c->testo(cDescGruppo);
        x.venditore = c->testo(cDescVenditore);
        x.quantita = c->numero(cQuantita);
        x.valoreIva = c->numero(cValoreIva);
        // The net price is rounded before the VAT is added: 10.004 becomes 10.00 and at 22 percent
        // gives 12.20.
        const Currency netto = c->denaro(cPrezzoNetto).rounded(2);
        x.prezzoIva = netto + netto.percent(c->denaro(cValoreIva));
        x.imponibile = c->denaro(cPrezzo);
        x.totaleRiga = c->denaro(cTotaleRiga).rounded(2);
        // Kept in each row so that testo can format the prices later without asking for the
        // setting again.
        x.iDecimali = qint8(iDecimali);
        // Returns have a negative quantity and so reduce this total: lines of 3 and -1 add up to
        // 2.
        totali.quantita += x.quantita;
        totali.totale += x.totaleRiga;
        // VAT is rounded line by line before it is summed: three lines of 0.333 give 0.99, whereas
        // rounding their sum would give 1.00.
        iva += c->denaro(cTotaleIva).rounded(2);
        // x is moved from here, so the sums that read it must stay above this line.
        righe << std::move(x);
    }
    // The loop also ends when a read fails midway; rows and totals collected until then are
    // dropped, as partial totals would look like real ones.
    if (!c->ok()) {
        righe.clear();
        totali = TotaliRiepilogoCliente();
        return false;
    }
    // Taxable amount and VAT as the documents store them: the lines' own
    // VAT, not a VAT worked out again from rounded net prices.
    totali.imponibile = imponibileIvaDaRighe(totali.totale, iva).imponibile;
    return true;
}

bool rigaVenditaApribile(const RigaRiepilogoCliente& r)
{
    // The type compared is the one from tipoDocumentoVendita(), not the gTipoDocVb used in the
    // search, so a listed counter sale is not necessarily one that can be opened.
    return r.lTipoDocumento == tipoDocumentoVendita() && r.extraProg > 0;
}

void periodoDelMese(const QDate& oggi, QString& sDa, QString& sA)
{
    const QDate primo(oggi.year(), oggi.month(), 1);
    sDa = formattaData(primo);
    // Going to the first of the next month and back one day gives the right end for months of any
    // length: from 01/02/2024 through 01/03/2024 to 29/02/2024.
    sA = formattaData(primo.addMonths(1).addDays(-1));
}

QString sqlSfogliaClienti()
{
    return QStringLiteral("SELECT TOP 9 RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE TIPO = \u00A4C\u00A4");
}

QString sqlSfogliaVenditori()
{
    // This statement has no WHERE, unlike sqlSfogliaClienti, so code that adds a condition must
    // join it differently in the two cases.
    return QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Venditori");
}

}
