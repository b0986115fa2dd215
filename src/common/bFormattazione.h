#pragma once
// Formatting and value conversion shared by both programs: amounts and
// integers with thousands grouping, dates and date-times, fixed-width
// column texts, elapsed times, numbers read leniently from text, the SQL
// text of a reference key, and check-box states.
//
// Everything is Italian whatever the machine's locale: "." groups
// thousands, "," separates decimals, dates are day/month/year. A value
// "reads as a number" when it is a number, or a text made of an optional
// sign, digits with "." anywhere among them (grouping marks, dropped) and
// at most one "," followed by digits; Null, an empty text and dates never
// do. So "1.234,50" reads 1234.5 and "2.5" reads 25.

#include "platform/Currency.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

// The locale of every number and date the program shows or reads.
const QLocale& localeItaliano();

// --- Reading values --------------------------------------------------------

// The value as an exact decimal in C notation ("-1234.5"), when it reads as
// a number (see above); doubles keep 15 significant digits.
std::optional<QString> leggiNumero(const QVariant& v);
// The value as the program shows it in a text: numbers in Italian form
// without grouping ("1234,5"), dates as DD/MM/YYYY (with the time when it is
// not midnight), true/false as -1/0, Null as an empty text.
QString testoItaliano(const QVariant& v);
// The number at the start of a text, "." as decimal point, blanks ignored,
// 0 when the text does not start with a number ("12abc" gives 12, "abc" 0).
double valTesto(const QString& s);
// A date (and time) in the text: day/month/year with "/", "-" or "." and an
// optional time, or the stored form "YYYY-MM-DD[ HH:MM[:SS]]". Years of one
// or two digits fall in 1930-2029 (13 is 2013, 45 is 1945).
std::optional<QDateTime> leggiDataOra(const QString& s);
// A date value: a date, a date-time, or a text that reads as one.
std::optional<QDateTime> leggiDataOra(const QVariant& v);
// A time of day "H:MM[:SS]" with ":" or "." between the parts.
std::optional<QTime> leggiOra(const QString& s);
// The two-digit year rule of leggiDataOra.
int annoQuattroCifre(int anno);

// --- Writing numbers ---------------------------------------------------------

// A number (C notation, as leggiNumero gives) written in Italian with
// iDecimali decimals, rounded half away from zero. bMigliaia groups
// thousands with "."; bSeparatoreDecimale writes the "," even with no
// decimals ("12,"), as the amount pattern does.
QString scriviNumero(const QString& numeroC, int iDecimali, bool bMigliaia, bool bSeparatoreDecimale);
// The input-field patterns: a text read as an Italian number and written
// back as an integer (iDecimali < 0) or with iDecimali decimals and the
// decimal mark. An empty text stays empty; a text that is not a number
// stays as it is.
QString applicaModelloNumero(const QString& testo, int iDecimali, bool bMigliaia);

// --- The routines every window uses -----------------------------------------

// "###,##0." followed by iDecimali zeros (1234.5 with 2 gives 1.234,50,
// 12 with 0 gives "12,"); a missing or non-numeric value gives an empty
// text when bVuotoSeMancante, else 0 in the same pattern ("0,00", "0,").
QString formattaImporto(const QVariant& vValore, int iDecimali, bool bVuotoSeMancante = false);
// "###,##0"; anything that is not a number gives "0".
QString formattaIntero(const QVariant& vValore);
// DD/MM/YYYY, or an empty text.
QString formattaData(const QVariant& vValore);
// DD/MM/YYYY HH:MM:SS (always with ":"), or an empty text.
QString formattaDataOra(const QVariant& vValore);
// HH:MM of a time, a date-time or a text that reads as either (seconds
// dropped, ":" whatever the locale); a date alone is midnight; anything
// else gives an empty text.
QString formattaOra(const QVariant& vValore);
// The value as text, right-aligned with blanks to iLarghezza characters, or
// cut to them. A negative width is the caller's error (cErrore 5).
QString allineaStringa(const QVariant& vValore, int iLarghezza);
// "1 day(s), 01:01:01" from 90061 seconds; no day part under a day.
QString formatDurata(qint32 lSecondi);
// The value as an Italian number text without grouping ("1.234,56" gives
// 1234,56, "12.5" gives 125); "0" when it does not read as a number, after
// a warning to the user when bAvvisa.
QString getValoreNumerico(const QVariant& vValore, bool bAvvisa = false);
// The value as money / single precision; 0 when it does not read as a number.
Currency getValoreCurrency(const QVariant& vValore);
float getValoreSingle(const QVariant& vValore);
// The SQL text of a reference column: the key as decimal text when it reads
// as a number whose leading digits are above 0, otherwise "Null".
QString getIDOrNullStr(const QVariant& vValore);
// A switch column as a check-box state: Null 0, otherwise the absolute
// value (true/-1 give 1, 2 the greyed state).
short getChekByBool(const QVariant& vValore);
// A check-box state or switch column as true/false.
bool getBoolByChek(const QVariant& vValore);
