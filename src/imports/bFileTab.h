#pragma once
// The tab-separated text files of the product and price imports, read the
// same way whichever machine wrote them:
// - the bytes are UTF-8 when they begin with its byte-order mark (which is
//   dropped) or are valid UTF-8 throughout, else Windows-1252;
// - a line ends at CR LF, at CR alone or at LF alone; a line end at the end
//   of the file makes no further, empty line;
// - a field is exactly the text between two TABs (or the line's start or
//   end), blanks included: no quoting, no escape.
// Every line comes with its number in the file (from 1), empty lines
// included, so that a message can name the line the user sees.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace importazioni {

struct RigaFile {
    int numero = 0;
    QString testo;
};

// The text of the file's bytes, decoded as above.
QString decodificaTesto(const QByteArray& dati);
// The lines of a text, in order, with their numbers.
QList<RigaFile> righeDiTesto(const QString& testo);
// The lines of a file; false with the reason in *errore when it cannot be
// opened or read.
bool leggiRigheFile(const QString& sPercorso, QList<RigaFile>& righe, QString* errore = nullptr);
// The fields of a line.
QStringList campiRiga(const QString& riga);

} // namespace importazioni
