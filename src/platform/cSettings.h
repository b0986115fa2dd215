#pragma once
// The per-user settings store: text values addressed by application,
// section and key (an INI file per application, readable only by its user,
// since it can hold connection passwords). Keys are kept as spelled.
// Tests point the store at a temporary folder with setRoot().

#include <QString>
#include <QStringList>

namespace cSettings {

// Folder that holds "<application>.ini"; defaults to the user's
// configuration folder followed by "Quarnelo".
QString root();
void setRoot(const QString& folder);
QString fileFor(const QString& application);

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
// Writes the value; false when the store could not be written.
bool SaveSetting(const QString& application, const QString& section, const QString& key, const QString& value);
bool DeleteSetting(const QString& application, const QString& section, const QString& key = QString());
QStringList GetKeys(const QString& application, const QString& section);
bool hasKey(const QString& application, const QString& section, const QString& key);

}
