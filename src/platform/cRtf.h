#pragma once
// A small reader of RTF text (the privacy statement kept with each customer
// is stored as RTF): paragraphs, line breaks, tabs, bold, italic and
// underline, "\'hh" characters of the Windows code page 1252 and "\uN"
// Unicode characters. Font, colour and style tables and other destinations
// are skipped. A text that does not start with "{\rtf" is taken as plain
// text.

#include <QString>

namespace cRtf {

// HTML for a rich-text renderer.
QString toHtml(const QString& rtf);
// The text alone, paragraphs separated by line breaks.
QString toPlainText(const QString& rtf);

}
