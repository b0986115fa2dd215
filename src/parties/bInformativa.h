#pragma once
// The privacy statement of a party: the company's rich-text template
// (table Informativa, first row) filled with the card's name, address, VAT
// number and today's date, stored in the party's own row
// (Anagrafiche.INFORMATIVA) and printed from there.

#include <QDate>
#include <QString>

namespace informativa {

// What the card shows, as typed (saved or not).
struct cValori {
    QString sNominativo, sIndirizzo, sCivico, sCAP, sCitta, sProvincia, sPartitaIVA;
};

// A plain text as rich text: backslash and braces escaped, characters
// outside ASCII as "\uN?" (N the signed 16-bit code unit), so a value never
// ends a group or starts a control word of the document.
QString testoRtf(const QString& s);

// The template filled: "@NOMINATIVO", "@INDIRIZZO", "@CIVICO", "@CAP",
// "@CITTA", "@PROV", "@PI", "@DATA" (in this order, every occurrence,
// case-sensitive), then the escapes of the five accented lower-case vowels
// ("\'e0" becomes "a'", and "\'e8", "\'ec", "\'f2", "\'f9" likewise). A
// backslash written as "\\" does not start an escape.
QString riempi(const QString& sModello, const cValori& v, const QDate& oggi);

// Reads the template, fills it and stores it in the party lRid. A missing
// template (no row, or Null) is an information message: nothing is stored
// and the result is false. False too when the update fails (already
// reported).
bool preparaRichText(qint32 lRid, const cValori& v, const QDate& oggi = QDate::currentDate());

}
