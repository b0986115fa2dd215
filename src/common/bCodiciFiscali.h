#pragma once
// The identification codes the suite stores: the Italian personal tax code
// (codice fiscale), the VAT number (partita IVA) and EAN-13 barcodes with
// the text an EAN-13 barcode font draws.

#include <QString>

// True when the 16th character is the check character of the first 15
// (the text is taken in upper case, padded with blanks or cut to 16).
bool checkCodiceFiscale(const QString& sCodice);
// True when the 11th character is the check digit of the first 10;
// characters after the 11th are ignored.
bool checkPartitaIva(const QString& sPartitaIva);
// The check digit (0-9) of the first 12 characters, -1 when there are
// fewer than 12. A character that is not a digit counts 0.
short getEAN13ChekDigit(const QString& sCodice);
// The text for the EAN-13 font: first digit, six left-half digits in
// parity sets A ("A".."J") and B ("K".."T") chosen by the first digit,
// "*", six right-half digits ("a".."j"), "+". 1234567890128 gives
// 1CDOFQR*ijabci+.
QString EncodeEAN13(const QString& sCodice);
