#pragma once
// The server settings of the back office (section "Server" of its settings
// store): where the database is, of which kind, where the reports are and
// how they reach their data. leggiImpostazioniServer reads them into the
// program-wide copies and derives the connection texts and the
// description shown to the user.

#include <QString>

inline const QString kAppBackOffice = QStringLiteral("prgQuarnelo");
inline const QString kSezioneServer = QStringLiteral("Server");

void leggiImpostazioniServer();

// The description of a connection for the user: kind name, ": " and the
// connection (password masked, on one line).
QString descrizioneServer(int dbType, const QString& connectionText, const QString& path);
// The connection text of the embedded database file.
QString connessioneFileDb(const QString& file);
