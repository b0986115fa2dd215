/*
 * Turns a tab-separated file into numbered lines: the bytes are read whole, decoded in one
 * encoding, then cut at line ends; campiRiga splits a line afterwards.
 */
#include "bFileTab.h"

#include "common/bUtilita.h"

#include <QFile>
#include <QStringDecoder>

namespace importazioni {

QString decodificaTesto(const QByteArray& dati)
{
    if (dati.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(dati.mid(3));
    // Stateless makes a sequence cut off at the end of the data an error too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString testo = utf8.decode(dati);
    if (!utf8.hasError())
        return testo;
    return fromWindows1252(dati);
}

QList<RigaFile> righeDiTesto(const QString& testo)
{
    QList<RigaFile> righe;
    const qsizetype n = testo.size();
    qsizetype inizio = 0;
    int numero = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = testo.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        righe.append({++numero, testo.mid(inizio, i - inizio)});
        if (c == u'\r' && i + 1 < n && testo.at(i + 1) == u'\n')
            ++i;
        inizio = i + 1;
    }
    if (inizio < n)
        righe.append({++numero, testo.mid(inizio)});
    return righe;
}

bool leggiRigheFile(const QString& sPercorso, QList<RigaFile>& righe, QString* errore)
{
    righe.clear();
    QFile f(sPercorso);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore = f.errorString();
        return false;
    }
    const QByteArray dati = f.readAll();
    // readAll can return partial data on failure; only this check shows it.
    if (f.error() != QFileDevice::NoError) {
        if (errore)
            *errore = f.errorString();
        return false;
    }
    righe = righeDiTesto(decodificaTesto(dati));
    return true;
}

QStringList campiRiga(const QString& riga)
{
    // Empty fields are kept: "a\t\tb" gives three, so columns hold their positions.
    return riga.split(u'\t');
}

} // namespace importazioni
