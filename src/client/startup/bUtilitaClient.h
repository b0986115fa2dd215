#pragma once
// Small routines of the counter-sales client: the totals of a kit line's
// components, a date as a literal of the report selection formulas, and
// whether a collection holds a text under the same text as its key.

#include "platform/Currency.h"

#include <QString>
#include <QVariant>
#include <type_traits>

namespace client {

// The totals of the component lines of the kit line lRidRiga (the lines of
// DettagliMovimento whose IK_DETTAGLIOMOVIMENTO is that key): list price x
// quantity, net price x quantity, and net price x quantity with its VAT,
// each total brought to 4 decimals (halves to even) at every line. A Null
// column counts as 0. A kit line without components, or a key below 1 (no
// line is a kit line 0), gives 0 three times.
void getTotaliFigli(qint32 lRidRiga, Currency& cListino, Currency& cNetto, Currency& cNettoIva);

// "Date (2007, 3, 9)" for a date or a text that reads as one; "Null" for
// anything else (Null, an empty text, a number, other text).
QString getCrystalDate(const QVariant& vData);

// True when the collection holds an item under sKey whose value is the text
// sKey itself; a missing key, or an item that is not a text or a number,
// gives false.
template <class Collezione>
bool existsValueInCollection(const QString& sKey, const Collezione& collezione)
{
    const auto it = collezione.find(sKey);
    if (it == collezione.end())
        return false;
    using Valore = std::decay_t<decltype(it.value())>;
    if constexpr (std::is_same_v<Valore, QString>) {
        return it.value() == sKey;
    } else if constexpr (std::is_same_v<Valore, QVariant>) {
        const QVariant& v = it.value();
        switch (v.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::QChar:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::Double:
            return v.toString() == sKey;
        default:
            return false;
        }
    } else {
        return false;
    }
}

} // namespace client
