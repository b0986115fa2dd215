/*
 * Groups independent helpers that hold no state of their own: file tests and copies, dialog
 * filters, a debug log, version numbers, stock queries, Windows-1252 conversion and month limits.
 * Dialogs go through messages(), so no window code is needed here. The stock reads share the
 * program-wide access object, and each one closes its recordset and disconnects before it returns.
 * Most failures show only in the return value; versionCompare and leggiGiacenza also report some
 * cases through segnalaErrore.
 */
#include "bUtilita.h"

#include "bErrori.h"
#include "bFormattazione.h"
#include "bGlobali.h"
#include "cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>

namespace {
const QString kModuloComune = QStringLiteral("bQuarneloCommon");

// Visual Basic's run-time error numbers, kept in the error log.
constexpr int kErrIndice = 9;
constexpr int kErrNull = 94;
}

// ---------------------------------------------------------------------------
// Files

QString GetPathFromFile(const QString& sPath)
{
    QString p = QDir::fromNativeSeparators(sPath);
    // Trailing slashes are dropped first, so "/a/b/" gives "/a" just as "/a/b" does. The size test
    // keeps a lone "/" from becoming empty.
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    const qsizetype i = p.lastIndexOf(u'/');
    if (i < 0)
        return QString();
    // The only slash is the leading one: "/a" has the root as its folder, where left(0) would give
    // an empty text.
    if (i == 0)
        return QStringLiteral("/");
    return p.left(i);
}

bool fileExist(const QString& sPath)
{
    if (sPath.isEmpty())
        return false;
    const QFileInfo fi(sPath);
    return fi.exists() && !fi.isDir();
}

bool esisteFile(const QString& sPath)
{
    if (sPath.trimmed().isEmpty())
        return false;
    const QString p = QDir::fromNativeSeparators(sPath);
    const qsizetype i = p.lastIndexOf(u'/');
    const QString nome = i < 0 ? p : p.mid(i + 1);
    // Wildcards count only in the last part of the path; in the folder part they are taken
    // literally. A bare pattern such as "*.csv" is searched in the current folder.
    if (nome.contains(u'*') || nome.contains(u'?')) {
        const QString cartella = i < 0 ? QStringLiteral(".") : (i == 0 ? QStringLiteral("/") : p.left(i));
        // Files only, without the hidden ones.
        return !QDir(cartella).entryList({nome}, QDir::Files).isEmpty();
    }
    const QFileInfo fi(p);
    return fi.exists() && fi.isFile() && !fi.isHidden();
}

bool cancellaFile(const QString& sPath)
{
    // Going through esisteFile means that a hidden file or a folder is refused and gives false,
    // even where the system would allow the deletion.
    if (!esisteFile(sPath))
        return false;
    return QFile::remove(sPath);
}

bool copiaFile(const QString& sOrigine, const QString& sDestinazione, bool bCancellaOrigine)
{
    const QFileInfo origine(sOrigine);
    if (!origine.exists() || origine.isDir() || sDestinazione.isEmpty())
        return false;
    const QFileInfo destinazione(sDestinazione);
    // Canonical paths resolve links and relative parts, so two spellings of one file are
    // recognised. It returns before the deletion step: with bCancellaOrigine the only copy would
    // otherwise be lost. The existence test comes first because a missing file has an empty
    // canonical path.
    if (destinazione.exists() && origine.canonicalFilePath() == destinazione.canonicalFilePath())
        return true; // the target already is the source
    QFile in(sOrigine);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    {
        // QSaveFile writes beside the target and renames on commit.
        QSaveFile out(sDestinazione);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        QByteArray blocco;
        // Copies in blocks of 65536 bytes, so the file size does not decide the memory used. An
        // empty block means either the end of the file or a read error; the error test after the
        // loop tells them apart, so that a truncated copy is never committed.
        while (!(blocco = in.read(1 << 16)).isEmpty()) {
            if (out.write(blocco) != blocco.size()) {
                out.cancelWriting();
                return false;
            }
        }
        if (in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return false;
        }
        if (!out.commit())
            return false;
    }
    // The source is closed before it may be deleted, since Windows refuses to remove a file that
    // is still open. Permissions and time are set only after the commit, on the file that has
    // taken the target's place; their failure does not change the result.
    in.close();
    QFile::setPermissions(sDestinazione, origine.permissions());
    {
        // The copy keeps the source's modification time, as the system's
        // file copy does.
        QFile t(sDestinazione);
        if (t.open(QIODevice::Append))
            t.setFileTime(origine.lastModified(), QFileDevice::FileModificationTime);
    }
    // False here can also mean that the copy is complete and only the deletion of the source
    // failed.
    if (bCancellaOrigine)
        return QFile::remove(sOrigine);
    return true;
}

// ---------------------------------------------------------------------------
// File dialogs

QString filtroDialogo(const QString& sFilter)
{
    if (!sFilter.contains(u'|'))
        return sFilter;
    const QStringList parti = sFilter.split(u'|');
    QStringList filtri;
    // Parts are taken in pairs of description and patterns; a last part without a partner is
    // ignored, as after a closing "|".
    for (qsizetype i = 0; i + 1 < parti.size(); i += 2) {
        QString descrizione = parti[i].trimmed();
        const QString modelli = parti[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ').trimmed();
        const QString tra = u'(' + modelli + u')';
        const QString traOriginale = u'(' + parti[i + 1].trimmed() + u')';
        // Qt wants the patterns in brackets, separated by blanks. "Foto|*.jpg;*.png" gives "Foto
        // (*.jpg *.png)". A description that already ends with the patterns, in either notation,
        // does not get them twice.
        if (descrizione.endsWith(tra))
            filtri << descrizione;
        else if (descrizione.endsWith(traOriginale))
            filtri << descrizione.left(descrizione.size() - traOriginale.size()) + tra;
        else
            filtri << descrizione + u' ' + tra;
    }
    return filtri.join(QStringLiteral(";;"));
}

QString showFileDialog(bool bMultiSelect, const QString& sFilter, bool bSave, const QString& sTitolo,
                       QStringList* pFiles)
{
    // bSave wins over bMultiSelect: a save dialog returns one name.
    const FileDialogKind tipo =
        bSave ? FileDialogKind::Save : (bMultiSelect ? FileDialogKind::OpenMany : FileDialogKind::Open);
    const QStringList scelti = messages().fileDialog(tipo, sTitolo, QString(), filtroDialogo(sFilter));
    // Also assigned after a cancel, so the caller's list is emptied and keeps no earlier choice.
    if (pFiles)
        *pFiles = scelti;
    return scelti.value(0);
}

QString apriFileDialog(const QString& sFilter, const QString& sFileName)
{
    const QString proposto = sFileName.trimmed().isEmpty() ? QString() : sFileName;
    return messages().fileDialog(FileDialogKind::Open, QString(), proposto, filtroDialogo(sFilter)).value(0);
}

// ---------------------------------------------------------------------------
// Logs, version, computer

void scriviDebug(const QString& sTesto)
{
    // Opened and closed at each call, so a line is handed to the system even if the program stops
    // soon after. The text is written as UTF-8 with local time.
    QFile f(cPaths::writableFile(QStringLiteral("debug.txt")));
    if (!f.open(QIODevice::Append | QIODevice::WriteOnly))
        return;
    const QString riga = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + u' ' + sTesto
        + QStringLiteral("\r\n");
    f.write(riga.toUtf8());
}

QString getVersion(const QString& sVersione)
{
    const QStringList parti = sVersione.split(u'.');
    QStringList r;
    // Exactly three parts come out: further ones are dropped, and a missing one counts as 0, so
    // "1.2" gives "1.2.0".
    for (int i = 0; i < 3; ++i)
        r << QString::number(qint64(valTesto(parti.value(i))));
    return r.join(u'.');
}

QString getVersion()
{
    return getVersion(QCoreApplication::applicationVersion());
}

bool versionCompare(const QString& sVersioneA, const QString& sVersioneB)
{
    const QStringList a = sVersioneA.split(u'.');
    const QStringList b = sVersioneB.split(u'.');
    // The first differing part decides: 1.9.49 against 1.10.0 compares 9 with 10 and gives true,
    // where a comparison as text would not. Missing parts matter only when reached: "1.2" against
    // "2.0" is settled at once, while "1.2" against "1.2.1" is reported. Equal versions give
    // false.
    for (int i = 0; i < 3; ++i) {
        if (i >= a.size() || i >= b.size()) {
            segnalaErrore(kErrIndice, QStringLiteral("Indice non compreso nell'intervallo"), programTitle(),
                          kModuloComune, QStringLiteral("Err_versionCompare"));
            return false;
        }
        const double pa = valTesto(a[i]);
        const double pb = valTesto(b[i]);
        if (pa != pb)
            return pb > pa;
    }
    return false;
}

QString getNomeComputer()
{
    return QSysInfo::machineHostName().left(255);
}

// ---------------------------------------------------------------------------
// Stock

namespace {
// Runs a query whose first column is the stock. No row and a failed query both give 0, so the
// caller cannot tell them from a real zero stock.
double leggiGiacenza(const QString& sql, const QVariantList& parametri)
{
    RecordsetPtr rs = ado().getNewRecordset(sql, parametri, gNomeModulo + QStringLiteral(".getGiacenzaProdotto"));
    double r = 0.0;
    bool nullo = false;
    if (rs && !rs->isEOF()) {
        if (rs->isNull(0))
            nullo = true;
        else
            r = rs->value(0).toDouble();
    }
    // The recordset and the connection are released before a Null is reported, so nothing stays
    // open during the report.
    chiudiRecordset(rs);
    ado().disconnect();
    if (nullo)
        segnalaErrore(kErrNull, QStringLiteral("Uso non valido di Null"), programTitle(), gNomeModulo,
                      QStringLiteral("getGiacenzaProdotto"));
    return r;
}
}

double getGiacenzaProdotto(qint32 lRidProdotto)
{
    return leggiGiacenza(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE RID = ?"), {lRidProdotto});
}

double getGiacenzaProdottoMagazzino(qint32 lRidProdotto, const QVariant& vRidMagazzino)
{
    bool ok = false;
    const qint64 magazzino = vRidMagazzino.toLongLong(&ok);
    // An empty or non-numeric warehouse ends here without a query.
    if (!ok)
        return 0.0; // no such warehouse
    // A product has one layer per unit cost in a warehouse: its stock there
    // is their sum. COALESCE: no layer at all is a stock of 0, not a Null.
    return leggiGiacenza(QStringLiteral("SELECT COALESCE(SUM(QUANTITA), 0) AS QUANTITA FROM DettagliProdotto "
                                        "WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ?"),
                         {lRidProdotto, magazzino});
}

std::optional<double> getGiacenzaStratiMagazzino(qint32 lRidProdotto, qint32 lRidMagazzino)
{
    // SUM over no layer is Null; QUANTITA itself is never Null.
    RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT SUM(QUANTITA) AS QUANTITA FROM DettagliProdotto "
                                                           "WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ?"),
                                            {lRidProdotto, lRidMagazzino},
                                            gNomeModulo + QStringLiteral(".getGiacenzaProdotto"));
    std::optional<double> r;
    // An aggregate without grouping returns one row even when no layer matches, so the Null test,
    // not the end-of-data test, detects a product without layers. A sum of 0 over existing layers
    // is still a value.
    if (rs && !rs->isEOF() && !rs->isNull(0))
        r = rs->value(0).toDouble();
    chiudiRecordset(rs);
    ado().disconnect();
    return r;
}

// ---------------------------------------------------------------------------
// Encoding

namespace {
// Code points of the bytes 0x80-0x9F of Windows-1252; 0 where the code page
// has none.
constexpr char16_t k80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                              0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString fromWindows1252(const QByteArray& dati)
{
    QString r(dati.size(), Qt::Uninitialized);
    QChar* out = r.data();
    for (const char b : dati) {
        // The cast is needed because char may be signed: byte 0x80 would be negative, and both the
        // range test and the table index would fail.
        const auto u = static_cast<unsigned char>(b);
        // The five bytes the code page leaves undefined keep their value,
        // as the system's conversion does.
        *out++ = QChar(u >= 0x80 && u <= 0x9F && k80[u - 0x80] ? k80[u - 0x80] : char16_t(u));
    }
    return r;
}

QByteArray toWindows1252(const QString& sTesto)
{
    // Never longer than the text: written in place, cut to size at the end.
    QByteArray r(sTesto.size(), Qt::Uninitialized);
    char* out = r.data();
    const char16_t* in = reinterpret_cast<const char16_t*>(sTesto.constData());
    const qsizetype n = sTesto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        // These two ranges have the same values in both encodings. Other characters are searched
        // in the table, where the position gives the byte: 0x2026 is at index 5 and becomes 0x85.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *out++ = char(c);
            continue;
        }
        char b = '?';
        for (int k = 0; k < 32; ++k) {
            if (k80[k] && k80[k] == c) {
                b = char(0x80 + k);
                break;
            }
        }
        // A character outside the basic plane is one "?", not two.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
            ++i;
        *out++ = b;
    }
    // Each skipped surrogate pair leaves one byte unused at the end.
    r.truncate(out - r.constData());
    return r;
}

QDate inizioMese(const QDate& oggi)
{
    return QDate(oggi.year(), oggi.month(), 1);
}

QDate fineMese(const QDate& oggi)
{
    // Goes to the first of the next month and back one day, so month lengths, leap years and the
    // passage from December to January need no cases of their own.
    return inizioMese(oggi).addMonths(1).addDays(-1);
}
