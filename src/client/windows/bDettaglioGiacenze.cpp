/*
 * Reads a product's heading and its stock rows through forward cursors and turns a row into list
 * texts. Both readers take values by column position, so the order of the SELECT lists and the
 * indexes passed to the cursor must change together. Both also check ok() after reading, since a
 * cursor that stops early must give nullopt and not a partial answer.
 */
#include "bDettaglioGiacenze.h"

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"

namespace client {

QString RigaGiacenza::testo(int colonna) const
{
    switch (colonna) {
    case 0: return sCodMagazzino;
    case 1: return sMagazzino;
    case 2: return formattaImporto(dQuantita, 2);
    default: return QString();
    }
}

std::optional<InfoProdotto> infoProdotto(qint32 lProdotto, const QString& sSource)
{
    auto c = ado().apriCursore(QStringLiteral("SELECT P.CODICE, P.DESCRIZIONE FROM Prodotti P WHERE P.RID = ?"),
                               {lProdotto}, sSource);
    if (!c)
        return std::nullopt;
    InfoProdotto i;
    if (c->next()) {
        // An unknown key is not a failure: the function then returns a filled optional with
        // bTrovato false and empty texts.
        i.bTrovato = true;
        i.sCodice = c->testo(0);
        i.sDescrizione = c->testo(1);
    }
    c->chiudi();
    if (!c->ok())
        return std::nullopt;
    return i;
}

std::optional<QVector<RigaGiacenza>> righeGiacenze(qint32 lProdotto, const QString& sSource)
{
    auto c = ado().apriCursore(
        QStringLiteral("SELECT DP.RID, DP.QUANTITA, M.CODICE AS CODMAGAZZINO, M.DESCRIZIONE AS DESCMAGAZZINO "
                       "FROM DettagliProdotto DP INNER JOIN Magazzini M ON DP.FK_MAGAZZINO = M.RID "
                       "WHERE DP.FK_PRODOTTO = ? AND DP.QUANTITA <> 0 "
                       "ORDER BY M.CODICE, DP.RID"),
        {lProdotto}, sSource);
    if (!c)
        return std::nullopt;
    QVector<RigaGiacenza> righe;
    while (c->next()) {
        RigaGiacenza r;
        r.lRid = qint32(c->intero(0));
        r.dQuantita = c->numero(1);
        r.sCodMagazzino = c->testo(2);
        r.sMagazzino = c->testo(3);
        righe << r;
    }
    // next() ends the loop on a failure as well as after the last row; without this test the rows
    // read so far would pass for the whole stock.
    if (!c->ok())
        return std::nullopt;
    return righe;
}

}
