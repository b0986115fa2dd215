#pragma once
// Backup, restore and compaction of the embedded database file.
//   - A backup is a consistent copy taken through SQLite's online backup
//     while other programs may be connected; it is written to a temporary
//     file beside the target, checked, and only then takes the target's
//     name, so an existing target survives a failed backup.
//   - A restore checks the chosen file before touching anything, keeps a
//     copy of the current database, and writes the backup's content into
//     the live database through the online backup (which takes the write
//     lock and is safe while other programs are connected), never by
//     copying over the file.
//   - The compaction is SQLite's VACUUM.
// Every routine returns false with the reason in sErrore.

#include <QString>

namespace manutenzione {

// The backup file dialogs' filter.
inline const QString kFiltroBackup = QStringLiteral("Quarnelo Backup File (*.qbf)|*.qbf");

// Checks that a file is a readable, intact copy of a company database: the
// SQLite header, the main tables of the schema description and
// PRAGMA integrity_check.
bool verificaCopia(const QString& sFile, QString* sErrore);

// Copies the live database sDatabase into sDestinazione.
bool eseguiBackup(const QString& sDatabase, const QString& sDestinazione, QString* sErrore);

// The safety copy that a restore makes of the current database: beside it,
// named after it and the moment.
QString nomeCopiaSicurezza(const QString& sDatabase);

// Writes the content of the checked backup sBackup into the live database
// sDatabase, after a safety copy (its name in sCopia). The structure update
// and the reload of the options are the caller's.
bool ripristinaBackup(const QString& sDatabase, const QString& sBackup, QString* sErrore, QString* sCopia = nullptr);

// VACUUM of the live database. iAttesaMs: how long to wait for another
// program's write transaction before giving up.
bool compattaDataBase(const QString& sDatabase, QString* sErrore, int iAttesaMs = -1);

}
