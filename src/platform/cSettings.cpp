/*
 * Keeps text settings in one INI file per application under a common root folder. The functions
 * that read or change a setting each work out the path with fileFor and open their own QSettings
 * for the one call, so the only state shared between calls is the root override. A missing file
 * counts as a setting that is absent, and only SaveSetting creates it. Section and key names pass
 * through escapeKey on the way in, and GetKeys turns the stored key names back.
 */
#include "cSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString& rootRef()
{
    static QString r;
    return r;
}

// Section and key names may hold "/" or "\", which QSettings takes as a
// group separator: such keys are stored with an escape so that they stay
// one key.
QString escapeKey(QString k)
{
    // "%" must go first, or the "%" of the other two escapes would be escaped again: "a/b%"
    // becomes "a%2Fb%25".
    k.replace(u'%', QStringLiteral("%25"));
    k.replace(u'/', QStringLiteral("%2F"));
    k.replace(u'\\', QStringLiteral("%5C"));
    return k;
}
QString unescapeKey(QString k)
{
    // "%25" goes last, the reverse of escapeKey: a key spelled "%2F" is stored as "%252F" and
    // comes back as "%2F", where the other order would make it "/".
    k.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    k.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    k.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return k;
}

void restrictFile(const QString& f)
{
    if (QFileInfo::exists(f))
        QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Creates the file empty with owner-only access before QSettings writes,
// so that no other user can read it even for a moment.
void ensureFile(const QString& f)
{
    if (QFileInfo::exists(f)) {
        restrictFile(f);
        return;
    }
    // Opening a file for writing does not create its folders.
    QDir().mkpath(QFileInfo(f).absolutePath());
    QFile file(f);
    if (file.open(QIODevice::WriteOnly))
        file.close();
    restrictFile(f);
}
}

namespace cSettings {

QString root()
{
    // The default is worked out anew on each call and not stored, so an empty folder given to
    // setRoot brings it back.
    if (!rootRef().isEmpty())
        return rootRef();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Quarnelo");
}

void setRoot(const QString& folder)
{
    rootRef() = folder;
}

QString fileFor(const QString& application)
{
    return root() + u'/' + application + QStringLiteral(".ini");
}

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    const QString f = fileFor(application);
    if (!QFileInfo::exists(f))
        return defaultValue;
    QSettings s(f, QSettings::IniFormat);
    s.beginGroup(escapeKey(section));
    QVariant v = s.value(escapeKey(key));
    // Only a key that is absent gives the default; one stored with an empty value gives the empty
    // text.
    if (!v.isValid())
        return defaultValue;
    // QSettings reads an unquoted INI value with commas, such as a,b, as a list; joining it gives
    // "a,b" again.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

bool SaveSetting(const QString& application, const QString& section, const QString& key, const QString& value)
{
    const QString f = fileFor(application);
    ensureFile(f);
    {
        QSettings s(f, QSettings::IniFormat);
        s.beginGroup(escapeKey(section));
        s.setValue(escapeKey(key), value);
        s.endGroup();
        // setValue may only change the copy in memory, so a failed write shows in the status after
        // the sync.
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    restrictFile(f);
    return true;
}

bool DeleteSetting(const QString& application, const QString& section, const QString& key)
{
    const QString f = fileFor(application);
    if (!QFileInfo::exists(f))
        return true;
    QSettings s(f, QSettings::IniFormat);
    // Without a key the whole section goes.
    if (key.isEmpty())
        s.remove(escapeKey(section));
    else {
        s.beginGroup(escapeKey(section));
        s.remove(escapeKey(key));
        s.endGroup();
    }
    s.sync();
    restrictFile(f);
    return s.status() == QSettings::NoError;
}

QStringList GetKeys(const QString& application, const QString& section)
{
    const QString f = fileFor(application);
    if (!QFileInfo::exists(f))
        return {};
    QSettings s(f, QSettings::IniFormat);
    s.beginGroup(escapeKey(section));
    QStringList keys;
    for (const QString& k : s.childKeys())
        keys << unescapeKey(k);
    return keys;
}

bool hasKey(const QString& application, const QString& section, const QString& key)
{
    const QString f = fileFor(application);
    if (!QFileInfo::exists(f))
        return false;
    QSettings s(f, QSettings::IniFormat);
    s.beginGroup(escapeKey(section));
    return s.contains(escapeKey(key));
}

}
