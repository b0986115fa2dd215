#pragma once
// The range lookups of the discount rules, shared by the document window,
// the counter-sales client and the purchase price: the three cascaded
// discounts of a discount rule, or the net price of a net-price rule, for a
// category, a group (a supplier on the purchase side, a customer band on the
// sale side), a brand or product and a quantity.
//
// A rule counts only while its category, its group and (brand rules) its
// brand or (net-price rules) its product exist. Both ends of a range are
// included. Where ranges overlap, the one with the lowest lower bound is
// taken, then the lowest key, on every kind of database.

#include "platform/Currency.h"
#include "rules/bImportiRiga.h"

#include <QString>
#include <optional>

// The tables of one direction of the rules.
struct cTabelleRegole {
    QString testata, righe, fkRighe;                // discount rules and their ranges
    QString testataNetti, righeNetti, fkRigheNetti; // net-price rules and their ranges
    QString fkGruppo, tabellaGruppo;                // supplier or customer band
};
const cTabelleRegole& regoleAcquisto();
const cTabelleRegole& regoleVendita();

struct cScontiRange {
    Decimale s1, s2, s3;
};

// The group condition of a lookup: the group's key, or std::nullopt for the
// rules of any group (a rule still needs an existing group).
using GruppoRegole = std::optional<qint32>;

// The range of the discount rule for the brand (lMarca > 0) or, with lMarca
// 0 or less, of the rule for every brand (FK_Marca Null) that holds the
// quantity. A Null or non-numeric discount reads 0. Nothing when no range
// holds it or the statement failed (reported by the access object).
std::optional<cScontiRange> cercaSconti(const cTabelleRegole& t, qint32 lCategoria, GruppoRegole gruppo,
                                        qint32 lMarca, const Decimale& quantita, const QString& sSource);
// The brand's rule (lMarca > 0), failing that the rule for every brand.
std::optional<cScontiRange> cercaScontiMarca(const cTabelleRegole& t, qint32 lCategoria, GruppoRegole gruppo,
                                             qint32 lMarca, const Decimale& quantita, const QString& sSource);
// The net price of the range of the product's net-price rule that holds the
// quantity.
std::optional<Currency> cercaPrezzoNetto(const cTabelleRegole& t, qint32 lCategoria, GruppoRegole gruppo,
                                         qint32 lIdProdotto, const Decimale& quantita, const QString& sSource);

// The amount less the three discounts one after the other, exact, brought to
// money (4 decimals, halves to even).
Currency applicaSconti(Currency importo, const cScontiRange& s);
