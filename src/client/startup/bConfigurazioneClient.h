#pragma once
// The till's configuration file (".qcf"): the till settings of the options
// window, one a line, to copy them from one till to another. A line is
// "control|property|value": the name of a control of the options window,
// "Value", "Text" or "Tag", and the value. The tills write it in
// Windows-1252, each line ended by CR LF; a file read back may also come
// in UTF-8 (edited by hand on another system).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace client {

struct cRigaConfigurazione {
    QString sControllo;
    QString sProprieta;
    QString sValore;
};

// The file's bytes: the lines in Windows-1252 (a character the code page
// lacks becomes "?"), each ended by CR LF.
QByteArray testoConfigurazione(const QList<cRigaConfigurazione>& righe);
// The lines of a file: UTF-8 when the bytes are valid UTF-8, Windows-1252
// otherwise. CR LF, LF or a lone CR end a line; a last line without its
// end is a line too, a line end at the very end opens none.
QStringList righeConfigurazione(const QByteArray& dati);

}
