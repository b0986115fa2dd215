/*
 * Decides where the program's files live and builds their full names. writableFile tries the
 * program folder first and falls back to the per-user data folder, which it creates on demand.
 * Both folders can be overridden through process-wide strings, where an empty string means no
 * override.
 */
#include "cPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& progRef() { static QString s; return s; }
QString& dataRef() { static QString s; return s; }

bool canWriteIn(const QString& folder, const QString& fileName)
{
    const QString f = folder + u'/' + fileName;
    QFileInfo fi(f);
    // An existing file decides alone: a read-only one sends the caller to the data folder even
    // when the program folder accepts new files.
    if (fi.exists())
        return fi.isWritable();
    QFileInfo di(folder);
    if (!di.isDir() || !di.isWritable())
        return false;
    // The folder's mode bits can say writable where the file system refuses
    // (read-only mounts): try it.
    QFile probe(folder + QStringLiteral("/.qwrite-probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}
}

namespace cPaths {

QString programFolder()
{
    if (!progRef().isEmpty())
        return progRef();
    // applicationDirPath needs the application object, so before it exists the current directory
    // is used.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString& folder) { progRef() = folder; }

QString userDataFolder()
{
    if (!dataRef().isEmpty())
        return dataRef();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    QString app = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    if (app.isEmpty())
        app = QStringLiteral("prgQuarnelo");
    return base + QStringLiteral("/Quarnelo/") + app;
}

void setUserDataFolder(const QString& folder) { dataRef() = folder; }

QString writableFile(const QString& fileName)
{
    const QString prog = programFolder();
    if (canWriteIn(prog, fileName))
        return join(prog, fileName);
    const QString data = userDataFolder();
    // Created only on this fallback, since opening a file for writing does not create its parent
    // folders.
    QDir().mkpath(data);
    return join(data, fileName);
}

QString join(const QString& folder, const QString& name)
{
    // An empty folder gives the bare name; adding the separator would turn it into a path from the
    // root.
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + name;
    return folder + u'/' + name;
}

}
