/*
 * Works out the price of a product for a customer, with and without VAT, and the stock to show
 * beside it. getDatiProdotto tries the customer's own price first, then a single discount, then
 * the sales rules. getScontiVendita opens the same rules to callers that work in doubles, and both
 * rely on applicaRegoleVendita, so net prices and brand discounts are decided in one place.
 * Exceptions are reported here and not passed on, so a caller sees a failure only as outputs left
 * unset or partly set.
 */
#include "bPrezziClient.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "rules/bRegoleSconti.h"

namespace client {

namespace {

QString origine(const char* routine)
{
    return gNomeModulo + u'.' + QLatin1String(routine);
}

// A value that does not convert becomes a default Decimale, so one bad column does not stop the
// whole pricing.
Decimale decimale(const QVariant& v)
{
    bool ok = false;
    const Decimale d = Decimale::fromVariant(v, &ok);
    return ok ? d : Decimale();
}

double numero(const Decimale& d)
{
    return d.toString().toDouble();
}

// The rules of getScontiVendita on exact values.
void applicaRegoleVendita(qint32 lCategoria, qint32 lMarca, qint32 lFascia, const Decimale& quantita, qint32 lProdotto,
                   cScontiRange& sconti, Currency& cPrezzo)
{
    const QString src = origine("getScontiVendita");
    // In the net price category a matching rule replaces the price and clears the discounts. With
    // no product or no match, both stay as the caller passed them.
    if (lCategoria == gCatPrezziNetti) {
        if (lProdotto > 0) {
            if (const auto p = cercaPrezzoNetto(regoleVendita(), lCategoria, lFascia, lProdotto, quantita, src)) {
                sconti = cScontiRange{};
                cPrezzo = *p;
            }
        }
        return;
    }
    const std::optional<cScontiRange> s = cercaScontiMarca(regoleVendita(), lCategoria, lFascia, lMarca, quantita, src);
    // Outside that category the price is never touched, but the discounts are always overwritten:
    // finding no rule clears those passed in.
    sconti = s ? *s : cScontiRange{};
}

} // namespace

cCondizioniCliente getCondizioniCliente(qint32 lCliente)
{
    try {
        if (const std::optional<cCondizioniCliente> c = leggiCondizioniCliente(lCliente))
            return *c;
    } catch (...) {
        segnalaEccezione(gNomeModulo, QStringLiteral("getDatiProdotto"));
    }
    // Reached for a customer not found and after a failed read alike: default conditions that
    // carry only the id.
    cCondizioniCliente c;
    c.lCliente = lCliente;
    return c;
}

void getScontiVendita(qint32 lCategoria, qint32 lMarca, qint32 lFascia, double dQuantita, qint32 lProdotto,
                      double& dSconto1, double& dSconto2, double& dSconto3, Currency& cPrezzo)
{
    try {
        cScontiRange s{Decimale::fromDouble(dSconto1), Decimale::fromDouble(dSconto2), Decimale::fromDouble(dSconto3)};
        applicaRegoleVendita(lCategoria, lMarca, lFascia, Decimale::fromDouble(dQuantita), lProdotto, s, cPrezzo);
        // Written back only after the rules have run, so an exception in them leaves the caller's
        // three discounts as they were.
        dSconto1 = numero(s.s1);
        dSconto2 = numero(s.s2);
        dSconto3 = numero(s.s3);
    } catch (...) {
        segnalaEccezione(gNomeModulo, QStringLiteral("getScontiVendita"));
    }
}

void getDatiProdotto(const cCondizioniCliente& cliente, qint32 lProdotto, qint32 lMagazzino, Currency& cPrezzo,
                     Currency& cPrezzoIva, double& dGiacenza)
{
    try {
        // The product with its VAT rate: a product without an existing rate
        // gives no row, and so a list price of 0.
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT P.SCONTO AS SCONTO, I.VALORE AS VALOREIVA, P.FK_MARCA AS FK_MARCA, "
                           "P.FK_CATSCOVEN AS FK_CATSCOVEN, P.GIACENZA AS GIACENZA "
                           "FROM Prodotti P INNER JOIN Iva I ON P.FK_IVA = I.RID WHERE P.RID = ?"),
            {lProdotto}, origine("getDatiProdotto"));
        bool bProdotto = false;
        // The customer's discount is the fallback, and a positive one on the product replaces it
        // without adding to it. With 5 for the customer, a product at 10 gets 10 and a product at
        // 0 gets 5.
        Decimale sconto = Decimale::fromCurrency(cliente.sconto);
        Decimale aliquota;
        qint32 lMarca = 0;
        qint32 lCategoria = 0;
        if (rs && !rs->isEOF()) {
            bProdotto = true;
            const Decimale scontoProdotto = decimale(rs->value(QStringLiteral("SCONTO")));
            if (scontoProdotto.segno() > 0)
                sconto = scontoProdotto;
            aliquota = decimale(rs->value(QStringLiteral("VALOREIVA")));
            lMarca = qint32(rs->integer(QStringLiteral("FK_MARCA")));
            lCategoria = qint32(rs->integer(QStringLiteral("FK_CATSCOVEN")));
            dGiacenza = rs->number(QStringLiteral("GIACENZA"));
        }
        chiudiRecordset(rs);
        ado().disconnect();

        // The list price and the customer's own price.
        Currency listino;
        Currency prezzoCliente;
        if (const std::optional<cPrezziVendita> p = leggiPrezziVendita(cliente, lProdotto)) {
            // The list price needs the product row read above, while the customer's own price is
            // taken even without it.
            if (bProdotto)
                listino = p->listino;
            prezzoCliente = p->prezzoCliente;
        }

        Currency prezzo;
        // The first case that applies wins: a customer price takes no further discount, and a
        // positive discount keeps the rules from being consulted.
        if (!prezzoCliente.isZero()) {
            prezzo = prezzoCliente;
        } else if (sconto.segno() > 0) {
            prezzo = applicaSconti(listino, cScontiRange{sconto, Decimale(), Decimale()});
        } else {
            prezzo = listino;
            cScontiRange s;
            // Rules are asked for a quantity of 1. A net price comes back in prezzo with empty
            // discounts, so the test below skips applicaSconti; a brand rule leaves prezzo at the
            // list price and fills s.
            applicaRegoleVendita(lCategoria, lMarca, cliente.lFascia, Decimale::fromInt(1), lProdotto, s, prezzo);
            if (s.s1.segno() != 0 || s.s2.segno() != 0 || s.s3.segno() != 0)
                prezzo = applicaSconti(prezzo, s);
        }
        cPrezzo = prezzo;
        // The rate is a percentage: 10.00 at 22 gives 220, and two decimal places down that is
        // 2.20, for 12.20 with VAT.
        const Currency iva = (Decimale::fromCurrency(prezzo) * aliquota).diviso10(2).toCurrency();
        cPrezzoIva = prezzo + iva;

        // With no warehouse given, the stock stays the product's total.
        if (lMagazzino > 0) {
            // The stock in the till's warehouse is the sum of the product's
            // layers there (one per unit cost); a product with no layer there
            // keeps its total.
            if (const std::optional<double> g = getGiacenzaStratiMagazzino(lProdotto, lMagazzino))
                dGiacenza = *g;
        }
    } catch (...) {
        segnalaEccezione(gNomeModulo, QStringLiteral("getDatiProdotto"));
    }
}

// Reads the customer's conditions on each call; to price several products for one customer, read
// them once and use the other overload.
void getDatiProdotto(qint32 lCliente, qint32 lProdotto, qint32 lMagazzino, Currency& cPrezzo, Currency& cPrezzoIva,
                     double& dGiacenza)
{
    getDatiProdotto(getCondizioniCliente(lCliente), lProdotto, lMagazzino, cPrezzo, cPrezzoIva, dGiacenza);
}

} // namespace client
