#pragma once
// Where the program keeps its files: the program folder (the executable's
// folder) and, for files it writes there, the per-user data folder when the
// program folder is not writable.

#include <QString>

namespace cPaths {

QString programFolder();
// Tests and tools may point the program folder elsewhere.
void setProgramFolder(const QString& folder);
// Per-user data folder ("~/.local/share/Quarnelo/<application>").
QString userDataFolder();
void setUserDataFolder(const QString& folder);
// Full name of a file the program writes beside itself ("Err.log",
// "debug.txt"): in the program folder when it can be written there,
// otherwise in the per-user data folder.
QString writableFile(const QString& fileName);
// The system's folder joins: folder + "/" + name without doubled separators.
QString join(const QString& folder, const QString& name);

}
