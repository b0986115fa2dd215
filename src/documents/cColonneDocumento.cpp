/*
 * Maps a document's header and lines to their stored columns through two tables, where an entry
 * joins a column name to a function giving the value to write and, for plainly read columns, a
 * function that puts the value back. Names, placeholders and bound values line up by position, so
 * statements built from a table have to walk it in one order. Small conversions carry values
 * between database and model with a fixed treatment of Null and zero. The comparison at the end
 * lets the type of the value to write decide how the stored one is matched against it.
 */
#include "cColonneDocumento.h"

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "rules/bGiacenze.h"

#include <QDateTime>
#include <QMetaType>

namespace colonne {

// Reads the value as money and brings it to a whole number, so a key column that arrives as a
// decimal is accepted too. The result has to fit 32 bits: the cast does not check it.
qint32 numero(const QVariant& v)
{
    // Rounding comes before the division, which would otherwise cut the fraction off: 2.6 becomes
    // 3 this way, and 2 without it.
    return qint32(getValoreCurrency(v).rounded(0).raw() / Currency::kScale);
}

// Tests for non-zero rather than for 1, so a flag stored as -1 is as much set as one stored as 1.
bool interruttore(const QVariant& v)
{
    return !getValoreCurrency(v).isZero();
}

// Keeps Null and empty apart: Null gives a null text, which nullo() later takes for Null again,
// while an empty stored text stays empty and not Null.
QString testo(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

Decimale decimale(const QVariant& v)
{
    bool ok = false;
    Decimale d = Decimale::fromVariant(v, &ok);
    return ok ? d : Decimale::fromInt(0);
}

// Passes through money on the way, so digits beyond the decimals money keeps are gone before the
// rounding to decimali, and the number must lie within the range of money.
Decimale tondo(const Decimale& d, int decimali)
{
    return Decimale::fromCurrency(Currency::fromString(d.toString()).rounded(decimali));
}

QDate data(const QVariant& v)
{
    // The date goes through its formatted text, which drops a time of day. A text that is empty or
    // not in this pattern ends as an invalid date, which callers test with isValid().
    const QString s = formattaData(v);
    return s.isEmpty() ? QDate() : QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
}

// Both 0 and -1 stand for "nothing chosen" in the model, and either would be written as a key to a
// row that does not exist. The Null keeps its integer type so the statement can bind it as a
// number.
QVariant chiaveONull(qint32 l)
{
    return l > 0 ? QVariant(l) : QVariant(QMetaType::fromType<int>());
}

// The variant keeps the money type itself, not a double: valoreUguale recognises that type and
// compares such values exactly as money.
QVariant soldi(Currency c)
{
    return QVariant::fromValue(c);
}

// Converted through the decimal's text, so the double is the one nearest to the exact value. It
// also makes valoreUguale take its Double case.
QVariant numeroV(const Decimale& d)
{
    return QVariant(d.toString().toDouble());
}

} // namespace colonne

using namespace colonne;

namespace {

// The setting is read at the moment of the call, so a changed number of decimals applies from the
// next load on.
Currency tondoDD(Currency c)
{
    return c.rounded(gDecimaliDopo);
}

// Keeps all the decimals of money. The net unit price is read this way and not through tondoDD,
// because rounding a unit price would multiply the error by the quantity.
Currency denaro(const QVariant& v)
{
    return getValoreCurrency(v);
}

// A kit line stores no amounts of its own: they are its components'.
QVariant importo(const cRigaDocumento& r, Currency c)
{
    return soldi(r.tipo() == TipoRiga::Distinta ? Currency() : c);
}

// The typed Null lets an unset date be bound as a date column's Null instead of as an invalid
// value.
QVariant dataONull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

} // namespace

// clang-format off
const QList<cColonnaRiga>& colonneRiga()
{
    using R = cRigaDocumento;
    using S = cScritturaRiga;
    // Built once, at the first call, and shared afterwards. The functions capture nothing, as they
    // are held as plain function pointers. A value that depends on the save, such as the position,
    // comes from cScritturaRiga, the rest from the line. Reading Quantita also fills
    // quantitaOriginale, so a freshly loaded line starts with both equal.
    static const QList<cColonnaRiga> k{
        {"FK_Movimento", [](const R&, const S& s) { return QVariant(s.lDocumento); }, nullptr},
        {"FK_Prodotto", [](const R& r, const S&) { return chiaveONull(r.lIdProdotto); },
         [](R& r, const QVariant& v) { r.lIdProdotto = numero(v); }},
        {"CodProdotto", [](const R& r, const S&) { return QVariant(r.sCodice); },
         [](R& r, const QVariant& v) { r.sCodice = testo(v); }},
        {"DescProdotto", [](const R& r, const S&) { return QVariant(r.sDescrizione); },
         [](R& r, const QVariant& v) { r.sDescrizione = testo(v); }},
        {"Quantita", [](const R& r, const S&) { return numeroV(r.quantita); },
         [](R& r, const QVariant& v) { r.quantita = r.quantitaOriginale = decimale(v); }},
        // The kit line's list and net prices and amounts are summed from its
        // components after the load.
        {"Prezzo", [](const R& r, const S&) { return importo(r, r.prezzoListino); },
         [](R& r, const QVariant& v) { r.prezzoListino = tondoDD(denaro(v)); }},
        {"ScontoNetto", [](const R& r, const S&) { return importo(r, r.scontoNetto); },
         [](R& r, const QVariant& v) { r.scontoNetto = tondoDD(denaro(v)); }},
        {"PrezzoNetto", [](const R& r, const S&) { return importo(r, r.prezzoNetto); },
         [](R& r, const QVariant& v) { r.prezzoNetto = denaro(v); }},
        {"TotPrezzoNetto", [](const R& r, const S&) { return importo(r, r.imponibile); },
         [](R& r, const QVariant& v) { r.imponibile = tondoDD(denaro(v)); }},
        {"Iva", [](const R& r, const S&) { return importo(r, r.ivaUnitaria); },
         [](R& r, const QVariant& v) { r.ivaUnitaria = tondoDD(denaro(v)); }},
        {"TotaleIva", [](const R& r, const S&) { return importo(r, r.totaleIva); },
         [](R& r, const QVariant& v) { r.totaleIva = tondoDD(denaro(v)); }},
        // A stored total of 0 is worked out again from the unit prices.
        {"TotaleRiga", [](const R& r, const S&) { return importo(r, r.importo); },
         [](R& r, const QVariant& v) { r.importo = tondoDD(denaro(v)); }},
        {"FK_IVA", [](const R& r, const S&) { return chiaveONull(r.lIdIva); },
         [](R& r, const QVariant& v) { r.lIdIva = numero(v); }},
        // The rate and code shown are the VAT code's own, read beside it.
        {"ValoreIva", [](const R& r, const S&) { return numeroV(r.valoreIva); }, nullptr},
        {"Pos", [](const R&, const S& s) { return QVariant(s.iPos); }, nullptr},
        {"Sconto", [](const R& r, const S&) { return numeroV(r.sconto1); },
         [](R& r, const QVariant& v) { r.sconto1 = decimale(v); }},
        {"Sconto2", [](const R& r, const S&) { return numeroV(r.sconto2); },
         [](R& r, const QVariant& v) { r.sconto2 = decimale(v); }},
        {"Sconto3", [](const R& r, const S&) { return numeroV(r.sconto3); },
         [](R& r, const QVariant& v) { r.sconto3 = decimale(v); }},
        {"Taglio", [](const R&, const S& s) { return soldi(s.taglio); },
         [](R& r, const QVariant& v) { r.taglio = denaro(v); }},
        {"FK_UM", [](const R& r, const S&) { return chiaveONull(r.lIdUM); },
         [](R& r, const QVariant& v) { r.lIdUM = numero(v); }},
        {"CODIVA", [](const R& r, const S&) { return QVariant(r.sCodIva); }, nullptr},
    };
    return k;
}

// Works as colonneRiga() does, with the whole document as the model. Fields that the save has to
// resolve first (number, sides, payment, matching code, special-list number) are written from
// cScritturaTestata, so what is stored can differ from what the model holds at that moment.
const QList<cColonnaTestata>& colonneTestata()
{
    using D = cDocumento;
    using S = cScritturaTestata;
    // The number, year, dates and type are read before the type is applied,
    // the sides by the causal's side kinds: the load fills them by hand.
    static const QList<cColonnaTestata> k{
        {"PROGRESSIVO", [](const D&, const S& s) { return QVariant(s.lNumero); }, nullptr},
        {"ANNO", [](const D& d, const S&) { return QVariant(d.intestazione.iAnno); }, nullptr},
        {"DATA", [](const D& d, const S&) { return QVariant(d.intestazione.data); }, nullptr},
        {"NUMEROORIGINALE", [](const D& d, const S&) { return QVariant(d.intestazione.sNumeroOriginale); }, nullptr},
        {"DATAORIGINALE", [](const D& d, const S&) { return dataONull(d.intestazione.dataOriginale); }, nullptr},
        {"FK_TIPODOCUMENTO", [](const D& d, const S&) { return QVariant(d.intestazione.tipoDocumento.lRid); }, nullptr},
        {"FK_ORIGINE", [](const D&, const S& s) { return chiaveONull(s.lMagOrigine); }, nullptr},
        {"FK_DESTINAZIONE", [](const D&, const S& s) { return chiaveONull(s.lMagDestinazione); }, nullptr},
        {"FK_CONTROPARTITA", [](const D&, const S& s) { return chiaveONull(s.lControparte); }, nullptr},
        // The payment and the bank come with their codes, read beside them.
        {"FK_PAGAMENTO", [](const D&, const S& s) { return chiaveONull(s.lPagamento); }, nullptr},
        {"FK_BANCA", [](const D& d, const S&) { return chiaveONull(d.intestazione.banca.lRid); }, nullptr},
        {"RIFERIMENTI", [](const D& d, const S&) { return QVariant(d.intestazione.sRiferimenti); },
         [](D& d, const QVariant& v) { d.intestazione.sRiferimenti = testo(v); }},
        {"CODPARTITA", [](const D&, const S& s) { return QVariant(s.sCodPartita); },
         [](D& d, const QVariant& v) { d.intestazione.sCodPartita = testo(v); }},
        {"VIACONS", [](const D& d, const S&) { return QVariant(d.spedizione.sVia); },
         [](D& d, const QVariant& v) { d.spedizione.sVia = testo(v); }},
        {"CIVICOCONS", [](const D& d, const S&) { return QVariant(d.spedizione.sCivico); },
         [](D& d, const QVariant& v) { d.spedizione.sCivico = testo(v); }},
        {"CITTACONS", [](const D& d, const S&) { return QVariant(d.spedizione.sCitta); },
         [](D& d, const QVariant& v) { d.spedizione.sCitta = testo(v); }},
        {"PROVINCIACONS", [](const D& d, const S&) { return QVariant(d.spedizione.sProvincia); },
         [](D& d, const QVariant& v) { d.spedizione.sProvincia = testo(v); }},
        {"CAPCONS", [](const D& d, const S&) { return QVariant(d.spedizione.sCAP); },
         [](D& d, const QVariant& v) { d.spedizione.sCAP = testo(v); }},
        {"TELEFONOCONS", [](const D& d, const S&) { return QVariant(d.spedizione.sTelefono); },
         [](D& d, const QVariant& v) { d.spedizione.sTelefono = testo(v); }},
        {"FAXCONS", [](const D& d, const S&) { return QVariant(d.spedizione.sFAX); },
         [](D& d, const QVariant& v) { d.spedizione.sFAX = testo(v); }},
        {"DATACONS", [](const D& d, const S&) { return dataONull(d.spedizione.vDataConsegna.toDate()); },
         [](D& d, const QVariant& v) {
             const QDate c = data(v);
             // An absent date is kept as an empty variant, not as a variant holding an invalid
             // date, so that isNull() tells whether there is one.
             d.spedizione.vDataConsegna = c.isValid() ? QVariant(c) : QVariant();
         }},
        {"ORACONS",
         [](const D& d, const S&) {
             // The time is stored as text, hence a text Null when there is none.
             return d.spedizione.vOraConsegna.isNull() ? QVariant(QMetaType::fromType<QString>())
                                                       : QVariant(d.spedizione.vOraConsegna.toString());
         },
         [](D& d, const QVariant& v) {
             const QString ora = testo(v);
             // A stored empty text is read as no time, so writing it back gives Null.
             d.spedizione.vOraConsegna = ora.isEmpty() ? QVariant() : QVariant(ora);
         }},
        {"PESOCONS", [](const D& d, const S&) { return QVariant(quantitaDecimale(d.spedizione.sngPeso)); },
         [](D& d, const QVariant& v) { d.spedizione.sngPeso = getValoreSingle(v); }},
        {"COLLICONS", [](const D& d, const S&) { return QVariant(int(d.spedizione.iColli)); },
         [](D& d, const QVariant& v) { d.spedizione.iColli = qint16(numero(v)); }},
        {"FK_ASPETTOCONS", [](const D& d, const S&) { return chiaveONull(d.spedizione.lIdAspetto); },
         [](D& d, const QVariant& v) { d.spedizione.lIdAspetto = numero(v); }},
        {"FK_CAUSALETRASPORTO", [](const D& d, const S&) { return chiaveONull(d.spedizione.lIdCausaleTrasp); },
         [](D& d, const QVariant& v) { d.spedizione.lIdCausaleTrasp = numero(v); }},
        {"FK_SPEDIZIONE", [](const D& d, const S&) { return chiaveONull(d.spedizione.lIdSpedizione); },
         [](D& d, const QVariant& v) { d.spedizione.lIdSpedizione = numero(v); }},
        // The totals are worked out again from the lines.
        {"TOTIMPONIBILE", [](const D& d, const S&) { return soldi(d.totali.imponibile); }, nullptr},
        {"TOTIMPOSTA", [](const D& d, const S&) { return soldi(d.totali.iva); }, nullptr},
        {"RDA1", [](const D& d, const S&) { return numeroV(d.intestazione.rdaPerc); },
         [](D& d, const QVariant& v) { d.intestazione.rdaPerc = tondo(decimale(v), 2); }},
        {"RDA2", [](const D& d, const S&) { return numeroV(d.intestazione.rdaPercSu); },
         [](D& d, const QVariant& v) { d.intestazione.rdaPercSu = tondo(decimale(v), 2); }},
        {"TOTRDA", [](const D& d, const S&) { return soldi(d.totali.rda); }, nullptr},
        {"TOTDOCUMENTO", [](const D& d, const S&) { return soldi(d.totali.totale); }, nullptr},
        {"USAPREZZIIVA", [](const D& d, const S&) { return QVariant(d.intestazione.bPrezziIva ? 1 : 0); },
         [](D& d, const QVariant& v) { d.intestazione.bPrezziIva = numero(v) != 0; }},
        {"PROGELENCOSPECIALE", [](const D&, const S& s) { return QVariant(s.lProgElenco); },
         [](D& d, const QVariant& v) {
             // The number is written without chiaveONull, so a document outside the list can be
             // stored with 0 or -1 rather than Null.
             d.intestazione.lProgElencoSpeciale = numero(v);
             // Derived here because the flag has no column of its own: 7 enables the list; 0, -1
             // and Null leave it off.
             d.intestazione.bElencoSpecialeAbilitato = d.intestazione.lProgElencoSpeciale > 0;
         }},
        {"DESTELENCOSPECIALE", [](const D& d, const S&) { return QVariant(d.spedizione.sDestElencoSpeciale); },
         [](D& d, const QVariant& v) { d.spedizione.sDestElencoSpeciale = testo(v); }},
        {"DOCUMELENCOSPECIALE", [](const D& d, const S&) { return QVariant(d.spedizione.sDocumElencoSpeciale); },
         [](D& d, const QVariant& v) { d.spedizione.sDocumElencoSpeciale = testo(v); }},
        {"AUTELENCOSPECIALE", [](const D& d, const S&) { return QVariant(d.spedizione.sAutElencoSpeciale); },
         [](D& d, const QVariant& v) { d.spedizione.sAutElencoSpeciale = testo(v); }},
    };
    return k;
}
// clang-format on

QString segnaposti(int n)
{
    // For n = 3 the result is "?, ?, ?"; for 0 or less it is empty. The count must equal the
    // number of values bound to the statement.
    QString s;
    for (int i = 0; i < n; ++i)
        s += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return s;
}

namespace {

// Null as the statement binds it: an invalid or Null value, or a null text.
bool nullo(const QVariant& v)
{
    // The second test is needed because a variant that holds a null QString does not report itself
    // as null in Qt 6. An empty but non-null text is not Null here.
    return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isNull());
}

} // namespace

// Leans towards false when in doubt: a wrong false costs a needless write, a wrong true would lose
// a change.
bool valoreUguale(const QVariant& nuovo, const QVariant& salvato)
{
    // Null matches nothing but Null. A stored Null against a new 0 or empty text is a difference,
    // and is written.
    const bool n1 = nullo(nuovo), n2 = salvato.isNull();
    if (n1 || n2)
        return n1 && n2;
    // The type of the new value chooses the comparison, since the stored one can arrive in another
    // type for the same column.
    switch (nuovo.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        bool ok = false;
        const qlonglong s = salvato.toLongLong(&ok);
        // A failed conversion yields 0, so without the flag an unreadable stored value would pass
        // as equal to a new 0.
        return ok && s == nuovo.toLongLong();
    }
    case QMetaType::Double: {
        bool ok = false;
        const double s = salvato.toDouble(&ok);
        // There is no tolerance: a difference in the last bit counts as a change and leads to one
        // more write.
        return ok && s == nuovo.toDouble();
    }
    case QMetaType::QString:
        // A stored number is not equal to a new text even if both read "12". Between texts, case
        // and trailing spaces count.
        return salvato.metaType().id() == QMetaType::QString || salvato.metaType().id() == QMetaType::QByteArray
            ? salvato.toString() == nuovo.toString()
            : false;
    // Money gets here as well: it is a registered type whose id is not a constant, so it cannot be
    // a case label and is tested after the switch.
    default:
        break;
    }
    if (nuovo.metaType() == QMetaType::fromType<Currency>()) {
        // Equal only when the stored amount has no more decimals than money
        // keeps: a longer one is rewritten rounded, as before.
        const QString t = salvato.toString();
        // With an exponent the decimals cannot be counted from the text, so the value is treated
        // as different.
        if (t.contains(u'e') || t.contains(u'E'))
            return false;
        const int punto = t.indexOf(u'.');
        if (punto >= 0) {
            QString dec = t.mid(punto + 1);
            // Trailing zeros do not count as decimals: "12.50000" shortens to "5" and goes on to
            // the comparison, while "12.34567" keeps five digits and is reported as different.
            while (dec.endsWith(u'0'))
                dec.chop(1);
            if (dec.size() > 4)
                return false;
        }
        bool ok = false;
        const Currency s = Currency::fromString(t, &ok);
        return ok && s == nuovo.value<Currency>();
    }
    // Dates and anything else: written.
    return false;
}
