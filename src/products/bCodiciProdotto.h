#pragma once
// The product's codes without the window: the barcodes the card and the
// assisted duplication generate from the clock, the next free barcode when a
// generated one is already taken, and the check that brand and code do not
// repeat another product.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace prodotti {

// The clock of generated barcodes (the current local time by default).
// Returns the previous one; an empty function puts the default back.
using Orologio = std::function<QDateTime()>;
Orologio setOrologio(Orologio f);
QDateTime adesso();

// Year (two digits), month, day, hour (00-23), minute, second, then the
// EAN-13 check digit: 2603031405097 for 03/03/2026 14:05:09.
QString barcodeDaData(const QDateTime& momento);
// A variant's barcode: year, month, day, hour, minute, then 60 + k (k the
// place of the variant among those made in one run, from 1), then the
// check digit.
QString barcodeVariante(const QDateTime& momento, int k);
// The barcode after this one: its first 12 digits as a number plus one
// (after 999999999999 comes 000000000000) with their check digit. Nothing
// for a text that is not 13 digits.
std::optional<QString> barcodeSuccessivo(const QString& sBarcode);
// True for 13 characters, all digits.
bool barcodeNumerico(const QString& sBarcode);

// The first barcode from sBarcode on (itself included) that no other
// product than lRidEscluso holds in BARCODE and that is not in evitare.
// Run inside the saving transaction, so that the row read is the row the
// insert competes with. Nothing when the query failed (reported) or no
// free value was found within a thousand.
std::optional<QString> barcodeLibero(const QString& sBarcode, const QStringList& evitare, qint32 lRidEscluso,
                                     const QString& sOrigine);

// Whether another product (the one of lRidEscluso left out; 0 or less for a
// product not stored) has this code and this brand: the brand key when it is
// 1 or more, otherwise no brand (a Null brand matches a Null brand). False
// for an empty code, without a query. Nothing when the query failed
// (reported by the access object).
std::optional<bool> esisteMarcaCodice(const QString& sCodice, qint32 lRidMarca, qint32 lRidEscluso,
                                      const QString& sOrigine);

} // namespace prodotti
