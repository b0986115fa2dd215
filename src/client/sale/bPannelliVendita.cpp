/*
 * Turns saved settings, category rows and slider positions into plain values the window can apply,
 * and builds the product search statements. Favourites pass through one pair of methods,
 * leggiValorePreferito and valorePreferito, which must agree on the stored format. The panel and
 * slider methods convert in opposite directions over the same cGeometriaSlade, and its scorrevole
 * test comes before each division so that no divisor is 0. No state is kept here between calls;
 * what lasts is in the settings and the database.
 */
#include "client/sale/bPannelliVendita.h"

#include "client/startup/bQuarneloClientVB.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "platform/cSettings.h"

namespace client {

namespace {

// Part of the stored format: with another character here, a saved "12¤Pane" would no longer split,
// its key would fail to parse and the slot would read as empty.
const QChar kSeparatore = QChar(0x00A4); // ¤
const QString kSezionePreferiti = QStringLiteral("Preferiti");
const QString kOrigineCategorie = QStringLiteral("frmMain.getCategorie");

// a / b to the nearest whole number, halves to the even neighbour (the
// rounding of the positions the panels were designed with). b is not 0.
int arrotonda(long long a, long long b)
{
    // The sign moves to the numerator so that the remainder can be compared with a positive
    // divisor.
    if (b < 0) {
        a = -a;
        b = -b;
    }
    // C++ division truncates towards zero, so a negative remainder is shifted to make q the floor.
    // For -7 / 2, q = -3 and r = -1 become q = -4 and r = 1; that is a tie and -4 is even, so it
    // stays. For -5 / 2 the floor -3 is odd and goes up to -2.
    long long q = a / b;
    long long r = a % b;
    if (r < 0) {
        r += b;
        --q;
    }
    // Now a = q * b + r with 0 <= r < b.
    if (2 * r > b || (2 * r == b && (q % 2 != 0)))
        ++q;
    return int(q);
}

} // namespace

// ---- Favourites ---------------------------------------------------------------

cPreferito leggiValorePreferito(const QString& sValore)
{
    cPreferito p;
    const qsizetype i = sValore.indexOf(kSeparatore);
    const QString chiave = i < 0 ? sValore : sValore.left(i);
    if (i >= 0)
        p.sCaption = sValore.mid(i + 1);
    bool ok = false;
    const qint32 k = chiave.trimmed().toInt(&ok);
    p.lProdotto = ok && k > 0 ? k : 0;
    // An empty slot keeps no caption, so "0¤Pane" reads back with no text.
    if (p.lProdotto == 0)
        p.sCaption.clear();
    return p;
}

QString valorePreferito(const cPreferito& p)
{
    // The caption is dropped as well; the text before the separator is then empty, which reads
    // back as key 0.
    if (p.lProdotto <= 0)
        return QString(kSeparatore);
    return QString::number(p.lProdotto) + kSeparatore + p.sCaption;
}

int totPreferiti()
{
    bool ok = false;
    const int n = cSettings::GetSetting(kAppClient, kSezioneClient, QStringLiteral("TotPreferiti"),
                                        QStringLiteral("59"))
                      .trimmed()
                      .toInt(&ok);
    return ok && n > 0 ? n : 59;
}

cPreferito getPreferito(int n)
{
    // The default is the stored form of an empty slot, so a favourite that was never saved needs
    // no case of its own.
    return leggiValorePreferito(
        cSettings::GetSetting(kAppClient, kSezionePreferiti, QString::number(n), QString(kSeparatore)));
}

void setPreferito(int n, const cPreferito& p)
{
    cSettings::SaveSetting(kAppClient, kSezionePreferiti, QString::number(n), valorePreferito(p));
}

QList<QPoint> celleFavoriti(int nTot)
{
    QList<QPoint> celle;
    celle.reserve(nTot + 1);
    int left = 30;
    int top = 30;
    // Starts at 1 because element 0 already fills the first cell. Elements 1 and 2 go to left 1155
    // and 2280 in the same row; element 3 opens the next one at (30, 945).
    int nellaRiga = 1;
    celle << QPoint(left, top);
    left = kLarghezzaPreferito + 60;
    for (int n = 1; n <= nTot; ++n) {
        // Tested before the cell is placed, so the row changes only when there is another element
        // to put in it.
        if (nellaRiga == 3) {
            left = 30;
            top += kAltezzaPreferito + 30;
            nellaRiga = 0;
        }
        celle << QPoint(left, top);
        ++nellaRiga;
        left += kLarghezzaPreferito + 30;
    }
    return celle;
}

// ---- Categories ---------------------------------------------------------------

std::optional<QList<cCategoriaPannello>> leggiCategorie()
{
    QList<cCategoriaPannello> out;
    CursorePtr c = ado().apriCursore(
        QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM CategorieMerceologiche ORDER BY DESCRIZIONE"), {},
        kOrigineCategorie);
    if (!c)
        return std::nullopt;
    while (c->next())
        out << cCategoriaPannello{qint32(c->intero(0)), c->testo(2).left(16)};
    // The loop also ends when a read fails, so a partial list is discarded here. An empty table
    // still gives an empty list, which is distinct from no result.
    if (!c->ok())
        return std::nullopt;
    return out;
}

// ---- Panel and slider ---------------------------------------------------------

int topPannelloDaSlade(int topSlade, const cGeometriaSlade& g)
{
    if (!g.scorrevole())
        return 0;
    // The product is computed in long long so that it cannot overflow int. With a track of 1335
    // and a panel of 8945, travel is 1000 and range 2000: a slider at 600 puts the panel at -1000.
    return -arrotonda((long long)(topSlade - kTopSladeMinimo) * g.intervallo(), g.corsa());
}

int topSladeDaPannello(int topPannello, const cGeometriaSlade& g)
{
    if (!g.scorrevole())
        return kTopSladeMinimo;
    // The reverse of the example above: a panel at -1000 gives 500, plus 100, so 600.
    return arrotonda(-(long long)topPannello * g.corsa(), g.intervallo()) + kTopSladeMinimo;
}

std::optional<int> topSladeTrascinato(int topSlade, int y, const cGeometriaSlade& g)
{
    if (!g.scorrevole())
        return std::nullopt;
    const int limite = g.limiteSuperiore();
    // With a track of 1335 the limit is 1110. From 600, a y of 700 asks for 1300 and gives 1110; a
    // y of -600 asks for 0 and gives 100.
    const int voluto = topSlade + y;
    if (voluto > kTopSladeMinimo && voluto < limite)
        return voluto;
    if (voluto == kTopSladeMinimo || voluto == limite)
        return std::nullopt;
    return voluto > limite ? limite : kTopSladeMinimo;
}

std::optional<int> topPannelloFrecce(int topPannello, int iDirezione, const cGeometriaSlade& g)
{
    if (!g.scorrevole())
        return std::nullopt;
    // With a range of 2000, steps down from 0 reach -555, -1110, -1665 and -2220, then stop. A
    // direction other than 1 or 2 moves nothing.
    if (iDirezione == 1 && topPannello < 0)
        return topPannello + kPassoFrecce;
    // Down while the panel's end is still below the visible part.
    if (iDirezione == 2 && topPannello > -g.intervallo())
        return topPannello - kPassoFrecce;
    return std::nullopt;
}

// ---- Searches -----------------------------------------------------------------

cSqlRicerca sqlRicercaProdotti(bool bEstesa, qint32 lMagazzino)
{
    // The three statements end inside their WHERE, so a further condition can be appended with
    // AND. In the warehouse form lMagazzino is bound twice, once for each marker, and values for
    // appended conditions must follow those two.
    if (!bEstesa)
        return {QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Prodotti "
                               "WHERE DISABILITATO = 0 AND FK_SOSTITUITO IS NULL"),
                {}};
    if (lMagazzino <= 0)
        return {QStringLiteral("SELECT TOP 8 RID, CODICE, DESCRIZIONE, GIACENZA, LISTINO1 FROM Prodotti "
                               "WHERE DISABILITATO = 0 AND FK_SOSTITUITO IS NULL"),
                {}};
    // One row per product: a join with the layers would list a product once
    // per unit cost, and the list pages on the description. The stock is
    // summed in the select list so that the list's own conditions still go
    // after this WHERE.
    return {QStringLiteral("SELECT TOP 8 P.RID, P.CODICE, P.DESCRIZIONE, "
                           "(SELECT SUM(DP.QUANTITA) FROM DettagliProdotto DP "
                           "WHERE DP.FK_PRODOTTO = P.RID AND DP.FK_MAGAZZINO = ?) AS GIACENZA, P.LISTINO1 "
                           "FROM Prodotti P WHERE P.DISABILITATO = 0 AND P.FK_SOSTITUITO IS NULL AND EXISTS "
                           "(SELECT 1 FROM DettagliProdotto DM WHERE DM.FK_PRODOTTO = P.RID AND DM.FK_MAGAZZINO = ?)"),
            {lMagazzino, lMagazzino}};
}

cSqlRicerca sqlRicercaCategoria(qint32 lCategoria)
{
    return {QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Prodotti WHERE FK_CATEGORIA = ?"),
            {lCategoria}};
}

QList<qint32> chiaviRicerca(const QString& sRid)
{
    QList<qint32> out;
    // Pieces that are not numbers above 0 are skipped, while order and duplicates are kept:
    // "12|x|0|15|" gives 12 and 15.
    for (const QString& s : sRid.split(u'|', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 k = s.trimmed().toInt(&ok);
        if (ok && k > 0)
            out << k;
    }
    return out;
}

} // namespace client
