#pragma once
// The barcode a bill of materials gets when the user leaves its barcode box
// empty: made from the clock like the product card's, and free, so that the
// till never finds two articles under one code.

#include <QDateTime>
#include <QString>
#include <optional>

namespace distinte {

// The first barcode from sDa on (itself included, then each following code:
// the next second's for a code made from the clock) that no product holds in
// BARCODE and no other bill than lRidDistinta holds in BARCODE or EXTRACOD.
// Nothing when a query failed (reported) or no free code was found within a
// thousand.
std::optional<QString> barcodeLibero(const QString& sDa, qint32 lRidDistinta, const QString& sOrigine);

// The free barcode for a bill generated at that moment.
std::optional<QString> barcodeGenerato(const QDateTime& momento, qint32 lRidDistinta, const QString& sOrigine);

} // namespace distinte
