#pragma once
// The derived amounts of a document line: net discount, net price, net
// total, VAT per unit, VAT of the line and line total, from the list price,
// the three cascaded discounts, the quantity and the VAT rate. Computed in
// exact decimals; an amount is rounded to 4 decimals with halves to even
// only where it becomes money.
//
// Used by the repair of empty line fields; a field that is not recomputed
// keeps its stored value, and that stored value is what the following
// fields are computed from.

#include "platform/Currency.h"

#include <QString>
#include <QVariant>
#include <array>
#include <optional>

// A decimal number: an integer mantissa and a count of decimals. Sums and
// products are exact; a product whose mantissa would overflow drops
// decimals beyond what any amount of the system can show (rounding halves
// to even), never digits of the value.
class Decimale
{
public:
    Decimale() = default;
    static Decimale fromCurrency(Currency c) { return Decimale(c.raw(), 4); }
    static Decimale fromInt(qint64 n) { return Decimale(n, 0); }
    // The shortest decimal text that reads back as d ("33.33" for 33.33).
    static Decimale fromDouble(double d);
    // A number or a numeric text in C notation; ok false otherwise.
    static Decimale fromVariant(const QVariant& v, bool* ok);

    Decimale operator+(const Decimale& o) const;
    Decimale operator-(const Decimale& o) const;
    Decimale operator*(const Decimale& o) const;
    // Exact division by a power of ten.
    Decimale diviso10(int potenza) const { return Decimale(m_v, m_scala + potenza); }
    // Rounded to n decimals, halves to even.
    Decimale arrotondato(int decimali) const;
    // To money: 4 decimals, halves to even. A value beyond the money
    // type's range stops at its nearest end instead of wrapping round.
    Currency toCurrency() const;
    // The same, or none when the value is beyond the money type's range.
    std::optional<Currency> toCurrencyChecked() const;
    QString toString() const;
    bool operator==(const Decimale& o) const;

    // -1, 0 or 1.
    int segno() const { return m_v < 0 ? -1 : (m_v > 0 ? 1 : 0); }
    // The quotient rounded to n decimals, halves to even or away from zero
    // (the way shown numbers round); 0 when o is 0, which callers rule out.
    Decimale diviso(const Decimale& o, int decimali, bool bMetaLontano = false) const;
    // Rounded to n decimals, halves away from zero.
    Decimale arrotondatoLontano(int decimali) const;

private:
    Decimale(__int128 v, int scala) : m_v(v), m_scala(scala) {}
    __int128 m_v = 0;
    int m_scala = 0;
};

// The line as stored: every value may be Null (an invalid or null QVariant).
struct CampiRiga {
    QVariant prezzo, sconto, sconto2, sconto3, quantita, valoreIva;
    QVariant scontoNetto, prezzoNetto, totPrezzoNetto, iva, totaleIva, totaleRiga;
};

// The six derived fields, in the order they are computed.
enum CampoDerivato { ScontoNetto = 0, PrezzoNetto, TotPrezzoNetto, IvaUnitaria, TotaleIva, TotaleRiga, NumCampiDerivati };

struct ImportiRiga {
    bool ok = false;
    // What made the line impossible to compute ("campo Quantita vuoto").
    QString errore;
    // The values to store (recomputed or as they were) and which of them
    // were recomputed.
    std::array<Currency, NumCampiDerivati> valori{};
    std::array<bool, NumCampiDerivati> ricalcolato{};
};

// Recomputes the derived fields that are Null, or all of them when
// bForzato. Null discounts count as 0. A field recomputed from a Null list
// price, quantity or VAT rate, or from a Null stored field, fails with
// ok false and the reason.
ImportiRiga ricalcolaImportiRiga(const CampiRiga& riga, bool bForzato);
