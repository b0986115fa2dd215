/*
 * Loads one sale document for viewing, as texts ready for the grid. leggiVistaVendita reads the
 * header first and stops if there is none, then copies the document's lines into Letta records,
 * and finally turns these into rows with their type, colour band and cells. The last step relies
 * on the query's order by sub-number, and the grid relies on the position of the cells.
 */
#include "bVistaVendita.h"

#include "client/startup/bUtilitaClient.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "rules/bImportiRiga.h"

namespace client {

namespace {

// A detail line as read, before any formatting. The keys and the discounts stay QVariant so that a
// null can be shown as an empty cell and not as 0.
struct Letta {
    qint32 rid = 0, extra = 0, ik = 0;
    QVariant fkProdotto, fkIva, fkUm;
    QString cod, desc, codIva, descIva, um;
    QVariant sc1, sc2, sc3;
    double qta = 0, valoreIva = 0;
    Currency prezzo, scNetto, netto, totNetto, iva, totIva, totRiga, taglio;
};

QString testo(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

bool leggiVistaVendita(qint32 lRid, int iDecimali, const QString& sDistintaBase, TestataVistaVendita& testata,
                       QVector<RigaVistaVendita>& righe, const QString& sModulo)
{
    testata = TestataVistaVendita();
    righe.clear();
    const auto importo = [iDecimali](Currency c) { return formattaImporto(QVariant::fromValue(c), iDecimali); };
    {
        CursorePtr c = ado().apriCursore(
            QStringLiteral("SELECT M.PROGRESSIVO, M.DATA, M.FK_CONTROPARTITA, A.NUMERO, A.DENOMINAZIONE, M.TOTDOCUMENTO "
                           "FROM Movimenti M INNER JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID WHERE M.RID = ?"),
            {lRid}, sModulo + QStringLiteral(".showVendita"));
        // The inner join makes a document without a customer end here too, like a key that does
        // not exist.
        if (!c || !c->next())
            return false;
        testata.numero = c->testo(0);
        testata.data = formattaData(c->valore(1));
        testata.codCliente = c->testo(3);
        testata.descCliente = c->testo(4);
        testata.totale = importo(c->denaro(5));
    }
    // The lines are gathered first and worked on afterwards: the cursor goes out of scope with the
    // block below, so the calls to getTotaliFigli run while no cursor of this function is open.
    // righe is still empty if the reading fails.
    QVector<Letta> lette;
    {
        CursorePtr c = ado().apriCursore(
            QStringLiteral("SELECT DM.RID, DM.EXTRAPROG, DM.QUANTITA, DM.PREZZO, DM.SCONTONETTO, DM.PREZZONETTO, "
                           "DM.TOTPREZZONETTO, DM.IVA, DM.TOTALEIVA, DM.TOTALERIGA, DM.SCONTO, DM.SCONTO2, DM.SCONTO3, "
                           "DM.TAGLIO, DM.IK_DETTAGLIOMOVIMENTO, DM.FK_PRODOTTO, DM.CODPRODOTTO, DM.DESCPRODOTTO, "
                           "DM.FK_UM, DM.FK_IVA, I.DESCRIZIONE, I.CODICE, I.VALORE, UM.CODICE "
                           "FROM (DettagliMovimento DM LEFT JOIN Iva I ON DM.FK_IVA = I.RID) "
                           "LEFT JOIN UnitaMisura UM ON DM.FK_UM = UM.RID WHERE DM.FK_MOVIMENTO = ? "
                           "ORDER BY DM.EXTRAPROG, DM.POS, DM.RID"),
            {lRid}, sModulo + QStringLiteral(".showDettagli"));
        if (!c)
            return false;
        while (c->next()) {
            Letta l;
            l.rid = qint32(c->intero(0));
            l.extra = qint32(c->intero(1));
            l.qta = c->numero(2);
            l.prezzo = c->denaro(3);
            l.scNetto = c->denaro(4);
            l.netto = c->denaro(5);
            l.totNetto = c->denaro(6);
            l.iva = c->denaro(7);
            l.totIva = c->denaro(8);
            l.totRiga = c->denaro(9);
            l.sc1 = c->valore(10);
            l.sc2 = c->valore(11);
            l.sc3 = c->valore(12);
            l.taglio = c->denaro(13);
            l.ik = qint32(c->intero(14));
            l.fkProdotto = c->valore(15);
            l.cod = c->testo(16);
            l.desc = c->testo(17);
            l.fkUm = c->valore(18);
            l.fkIva = c->valore(19);
            l.descIva = c->testo(20);
            l.codIva = c->testo(21);
            l.valoreIva = c->numero(22);
            l.um = c->testo(23);
            lette << l;
        }
        if (!c->ok())
            return false;
    }
    qint32 saleCorrente = -1;
    bool bGiallo = false;
    for (const Letta& l : lette) {
        RigaVistaVendita r;
        r.lRid = l.rid;
        r.iExtraProg = l.extra;
        // Just the first character counts: with sDistintaBase "D", the code "D100" makes a
        // Distinta line. An empty setting turns the test off; without that check, an empty setting
        // would match a line with an empty code. This test comes before the one on ik, so a line
        // that meets both is a Distinta.
        const bool bDistinta = !sDistintaBase.isEmpty() && l.cod.left(1) == sDistintaBase.left(1);
        r.tipo = bDistinta ? TipoRigaVista::Distinta : l.ik > 0 ? TipoRigaVista::Componente : TipoRigaVista::Ordinaria;
        // The three amounts start from the stored line. A Distinta hands them to getTotaliFigli
        // with its own key. Otherwise lordo is the stored total when above zero, or else is worked
        // out: quantity 2, price 10.00 and VAT 22 give 2 x 1.22 x 10.00 = 24.40.
        Currency listino = l.prezzo, netto = l.netto, lordo;
        if (bDistinta) {
            getTotaliFigli(l.rid, listino, netto, lordo);
        } else if (l.totRiga > Currency()) {
            lordo = l.totRiga;
        } else {
            // A line stored without its total: quantity x list price with VAT.
            lordo = (Decimale::fromDouble(l.qta) * (Decimale::fromInt(1) + Decimale::fromDouble(l.valoreIva).diviso10(2))
                     * Decimale::fromCurrency(l.prezzo))
                        .toCurrency();
        }
        // The rows arrive by rising sub-number, so a greater one marks the start of another sale.
        // Sub-numbers 1, 1, 2, 3 give yellow, yellow, white, yellow. Starting from -1 lets a
        // sub-number 0 open a band as well.
        if (l.extra > saleCorrente) {
            saleCorrente = l.extra;
            bGiallo = !bGiallo;
        }
        r.bGiallo = bGiallo;
        // The position of a cell is its column number, so the empty texts at 1 and 22 must stay in
        // place. Quantity appears twice, with decimals (10) and as a whole number (11), and the
        // net price both formatted (19) and as plain text (20). Discounts of 10 and 5 with a null
        // third one are joined as "10+5+".
        r.celle = QStringList{QStringLiteral("DM_") + QString::number(l.rid),
                              QString(),
                              QString::number(l.extra),
                              l.cod,
                              testo(l.fkProdotto),
                              l.desc,
                              testo(l.fkIva),
                              l.codIva,
                              l.descIva,
                              formattaImporto(l.valoreIva, iDecimali),
                              formattaImporto(l.qta, iDecimali),
                              formattaIntero(l.qta),
                              testo(l.fkUm),
                              l.um,
                              importo(listino),
                              testo(l.sc1) + u'+' + testo(l.sc2) + u'+' + testo(l.sc3),
                              testo(l.sc1),
                              testo(l.sc2),
                              testo(l.sc3),
                              importo(netto),
                              netto.toString(),
                              importo(lordo),
                              QString(),
                              QString::number(l.rid),
                              importo(l.taglio),
                              l.ik > 0 ? QString::number(l.ik) : QString(),
                              importo(l.scNetto),
                              importo(l.totNetto),
                              importo(l.iva),
                              importo(l.totIva)};
        righe << r;
    }
    return true;
}

}
