/*
 * Works out what a customer pays for a product and what the product costs to buy. A sale price
 * takes two steps: leggiCondizioniCliente fetches the customer's terms, and leggiPrezziVendita
 * uses them to pick the list column and look up the customer's own price. getPrezzoVendita then
 * chooses between the two prices and applies the discount. Since the steps are separate, terms
 * read once can serve many products. The purchase side reads the product row and hands its
 * category and brand to the discount rule search.
 */
#include "bPrezzi.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "rules/bRegoleSconti.h"

#include <QVariant>

namespace {

const QString kModulo = QStringLiteral("bQuarneloCommon");

// The list price columns; the list number only ever picks one of these.
const QString kColonneListino[4] = {QStringLiteral("LISTINO1"), QStringLiteral("LISTINO2"),
                                    QStringLiteral("LISTINO3"), QStringLiteral("LISTINO4")};

} // namespace

// The result less one indexes kColonneListino, so it has to stay within 1 to 4: 0, -2 and 5 all
// give 1, while 3 gives 3.
int numeroListino(qint64 lListino)
{
    return lListino >= 1 && lListino <= 4 ? int(lListino) : 1;
}

std::optional<cCondizioniCliente> leggiCondizioniCliente(qint32 lCliente)
{
    RecordsetPtr rs =
        ado().getNewRecordset(QStringLiteral("SELECT LISTINO, SCONTO, FK_FASCIACLIENTE FROM Anagrafiche WHERE RID = ?"),
                              {lCliente}, kModulo + QStringLiteral(".getPrezzoVendita"));
    if (!rs) {
        ado().disconnect();
        return std::nullopt;
    }
    cCondizioniCliente c;
    c.lCliente = lCliente;
    qint64 listino = 0;
    if (!rs->isEOF()) {
        // LISTINO is range-checked as a double before the cast, so a huge number cannot overflow
        // the integer. A fraction is cut after the check: 2.7 gives list 2, while 4.5 is out of
        // range, becomes 0 and ends as list 1.
        const double n = valTesto(rs->text(QStringLiteral("LISTINO")));
        listino = n >= 1.0 && n <= 4.0 ? qint64(n) : 0;
        c.sconto = rs->money(QStringLiteral("SCONTO"));
        c.lFascia = rs->isNull(QStringLiteral("FK_FASCIACLIENTE")) ? 0 : qint32(rs->integer(QStringLiteral("FK_FASCIACLIENTE")));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    c.iListino = numeroListino(listino);
    return c;
}

std::optional<cPrezziVendita> leggiPrezziVendita(const cCondizioniCliente& cliente, qint32 lProdotto)
{
    const QString src = kModulo + QStringLiteral(".getPrezzoVendita");
    const int lista = numeroListino(cliente.iListino);

    // The list price, list 1 standing in for an empty list 2 to 4.
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT LISTINO1, LISTINO2, LISTINO3, LISTINO4 FROM Prodotti WHERE RID = ?"), {lProdotto}, src);
    if (!rs) {
        ado().disconnect();
        return std::nullopt;
    }
    cPrezziVendita r;
    if (!rs->isEOF()) {
        r.listino = rs->money(kColonneListino[lista - 1]);
        // With LISTINO3 at 0 and LISTINO1 at 10 the result is 10. List 1 has nothing to fall back
        // on, so its price stands even at 0 or below.
        if (r.listino <= Currency() && lista != 1)
            r.listino = rs->money(kColonneListino[0]);
    }
    chiudiRecordset(rs);
    ado().disconnect();

    // The customer's own price.
    rs = ado().getNewRecordset(QStringLiteral("SELECT PREZZO FROM Listini WHERE FK_ANAGRAFE = ? AND FK_PRODOTTO = ?"),
                               {cliente.lCliente, lProdotto}, src);
    if (!rs) {
        ado().disconnect();
        return std::nullopt;
    }
    if (!rs->isEOF()) {
        r.prezzoCliente = rs->money(QStringLiteral("PREZZO"));
        r.bDaListino = true;
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return r;
}

Currency getPrezzoVendita(qint32 lCliente, qint32 lProdotto, quint8& bytDaListino, qint16 iPrezziIvati,
                          bool bApplicaSconto)
{
    Q_UNUSED(iPrezziIvati);
    try {
        const std::optional<cCondizioniCliente> cliente = leggiCondizioniCliente(lCliente);
        if (!cliente)
            return Currency();
        const std::optional<cPrezziVendita> p = leggiPrezziVendita(*cliente, lProdotto);
        if (!p)
            return Currency();
        // Set before the price is tested, so that a row with a price of 0 still raises the flag. A
        // failed read has already returned and leaves it untouched.
        if (p->bDaListino)
            bytDaListino = 1;
        if (!p->prezzoCliente.isZero())
            return p->prezzoCliente;
        // SCONTO comes off the list price only, since the customer's own price has returned above.
        // A list price of 50 with a discount of 10 is taken at 90 percent, which is 45.
        const Currency sconto = bApplicaSconto ? cliente->sconto : Currency();
        return p->listino.percent(Currency(100) - sconto);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getPrezzoVendita"));
        return Currency();
    }
}

Currency getPrezzoNettoAcquisto(qint32 lProdotto, double dQuantita, qint32 lFornitore)
{
    const QString src = kModulo + QStringLiteral(".getPrezzoNettoAcquisto");
    try {
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT PREZZOACQUISTO, FK_CATSCOACQ, FK_MARCA FROM Prodotti WHERE RID = ?"), {lProdotto}, src);
        Currency prezzo;
        qint32 lCategoria = 0;
        qint32 lMarca = 0;
        if (rs && !rs->isEOF()) {
            prezzo = rs->money(QStringLiteral("PREZZOACQUISTO"));
            lCategoria = qint32(rs->integer(QStringLiteral("FK_CATSCOACQ")));
            lMarca = qint32(rs->integer(QStringLiteral("FK_MARCA")));
        }
        chiudiRecordset(rs);
        ado().disconnect();
        // A failed read and a missing product both arrive here with category 0, so this one test
        // ends them, along with products without a category, before the rules are searched.
        if (lCategoria <= 0)
            return Currency();
        const GruppoRegole fornitore = lFornitore > 0 ? GruppoRegole(lFornitore) : std::nullopt;
        const std::optional<cScontiRange> s = cercaScontiMarca(regoleAcquisto(), lCategoria, fornitore, lMarca,
                                                               Decimale::fromDouble(dQuantita), src);
        return s ? applicaSconti(prezzo, *s) : prezzo;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getPrezzoNettoAcquisto"));
        return Currency();
    }
}

QString getPrezzoAcquisto(qint32 lProdotto)
{
    const QString src = kModulo + QStringLiteral(".getPrezzoAcquisto");
    try {
        RecordsetPtr rs =
            ado().getNewRecordset(QStringLiteral("SELECT PREZZOACQUISTO FROM Prodotti WHERE RID = ?"), {lProdotto}, src);
        QString r;
        // Null is told apart from 0: Null leaves the text empty, while a price of 0 goes through
        // toString and gives a text.
        if (rs && !rs->isEOF() && !rs->isNull(QStringLiteral("PREZZOACQUISTO")))
            r = rs->money(QStringLiteral("PREZZOACQUISTO")).toString().replace(u'.', u',');
        chiudiRecordset(rs);
        ado().disconnect();
        return r;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getPrezzoAcquisto"));
        return QString();
    }
}
