/*
 * Turns configuration rows into file bytes and file bytes back into whole lines, leaving their
 * split into fields to the caller.
 */
#include "bConfigurazioneClient.h"

#include "bRegCassa.h"
#include "common/bUtilita.h"

#include <QStringDecoder>

namespace client {

QByteArray testoConfigurazione(const QList<cRigaConfigurazione>& righe)
{
    QByteArray r;
    for (const cRigaConfigurazione& riga : righe) {
        r += toWindows1252(riga.sControllo + u'|' + riga.sProprieta + u'|' + riga.sValore);
        r += "\r\n";
    }
    return r;
}

QStringList righeConfigurazione(const QByteArray& dati)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString testo = utf8.decode(dati);
    if (utf8.hasError())
        testo = daWindows1252(dati);
    // CR LF goes first: replacing lone CRs before it would make two line ends of each pair.
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    testo.replace(u'\r', u'\n');
    // Splitting an empty text would give one empty line.
    if (testo.isEmpty())
        return {};
    if (testo.endsWith(u'\n'))
        testo.chop(1);
    return testo.split(u'\n');
}

}
