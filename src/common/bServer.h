#pragma once
// The server settings of the back office (section "Server" of its settings
// store): where the database is, of which kind, where the reports are and
// how they reach their data. Both programs read them: the back office with
// its own folder as the start of the defaults, the counter-sales client,
// installed in a subfolder of the back office's folder, with that parent
// folder. leggiImpostazioniServer reads them into the program-wide copies
// and derives the connection texts and the description shown to the user.

#include <QString>

inline const QString kAppBackOffice = QStringLiteral("prgQuarnelo");
inline const QString kSezioneServer = QStringLiteral("Server");

// sCartella: the folder the default files and report folders are in
// ("Quarnelo.db", "QModel.db", "AccessReports/", "ODBCReports/").
void leggiImpostazioniServer(const QString& sCartella);

// The description of a connection for the user: kind name, ": " and the
// connection (password masked, on one line).
QString descrizioneServer(int dbType, const QString& connectionText, const QString& path);
// The connection text of the embedded database file.
QString connessioneFileDb(const QString& file);
// Position of the first ";" that ends an attribute of a connection text: a
// ";" inside a braced value belongs to the value. -1 when there is none.
qsizetype primoSeparatore(const QString& t);
