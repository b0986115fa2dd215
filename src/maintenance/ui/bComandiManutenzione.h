#pragma once
// The commands of the main window's "&Avanzate" menu, one function per menu
// item (named after the item's control), each taking the main window as
// the parent of what it opens:
//   mnuComputerList       "&Connessioni di rete attive"
//   mnuDBCompact          "Compatta &DataBase"
//   mnuDBBackup           "&Esegui il Backup del DataBase"
//   mnuRpristinaBackup    "&Ripristina Backup"
//   mnuUpdateDB           "&Aggiorna il DataBase"
//   mnuQuery              "&Query"
//   mnuPatch1_9_21        "Bug #1.9.21 (correzione prima nota)"
//   mnuRipristinaCampiDB  "Bug #1.2.9 (ricalcolo movimenti)"
// Backup, restore, compaction and structure update work on the embedded
// database only; on the server kinds they say so.

#include <QString>

class QWidget;

// The message of the commands that the server kinds do not offer.
inline const QString kSoloSQLite = QStringLiteral("Funzionalità disponibile solo per DataBase SQLite");

void mnuComputerList_Click(QWidget* parent);
void mnuDBCompact_Click(QWidget* parent);
void mnuDBBackup_Click(QWidget* parent);
void mnuRpristinaBackup_Click(QWidget* parent);
void mnuUpdateDB_Click(QWidget* parent);
void mnuQuery_Click(QWidget* parent);
void mnuPatch1_9_21_Click(QWidget* parent);
void mnuRipristinaCampiDB_Click(QWidget* parent);
