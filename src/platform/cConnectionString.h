#pragma once
// Connection texts of the form "Key=Value;Key=Value". A value may be
// written in braces ("PWD={a;b}") so that it can hold ";"; "}}" inside
// braces stands for one "}".

#include <QList>
#include <QPair>
#include <QString>

namespace cConnectionString {

using Attributes = QList<QPair<QString, QString>>;

Attributes parse(const QString& text);
// Value of the first attribute with this name (compared ignoring case).
QString value(const QString& text, const QString& key, bool* found = nullptr);
// Builds "Key=Value;..." quoting in braces the values that need it.
QString build(const Attributes& attributes);
QString quoteValue(const QString& value);

// The text with the value of every PWD or Password attribute (any letter
// case) replaced by asterisks; names and the other attributes unchanged.
QString maskPassword(const QString& text);

}
