#pragma once
// EAN-13 barcodes as bars: the 95 modules of a barcode ("1" a dark module,
// "0" a light one) from its 13 digits, from 12 digits (the check digit is
// added), or from the text that the products keep for an EAN-13 barcode
// font (first digit, six left digits as "A"-"J" or "K"-"T", "*", six right
// digits as "a"-"j", "+").

#include <QString>

namespace cEan13 {

struct Barcode {
    QString digits;  // the 13 digits, empty when the value is not a barcode
    QString modules; // 95 characters '0'/'1'
    bool valid() const { return modules.size() == 95; }
};

Barcode fromValue(const QString& value);
// The check digit of the first 12 digits.
int checkDigit(const QString& twelveDigits);

}
