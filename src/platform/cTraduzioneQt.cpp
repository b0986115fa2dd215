/*
 * Tries Qt's translations folder, then the program's own, and installs the first Italian qtbase
 * catalogue that loads.
 */
#include "cTraduzioneQt.h"

#include "cPaths.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

bool installaTraduzioneQt()
{
    // The application owns the translator, so this pointer turns null when the application is
    // destroyed, and a later call under a new one loads the catalogue again.
    static QPointer<QTranslator> installata;
    if (installata)
        return true;
    if (!QCoreApplication::instance())
        return false;
    auto* t = new QTranslator(QCoreApplication::instance());
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    // qtbase holds every text of the widgets the programs use.
    for (const QString& cartella : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                    cPaths::join(cPaths::programFolder(), QStringLiteral("translations"))}) {
        if (t->load(italiano, QStringLiteral("qtbase"), QStringLiteral("_"), cartella)
            && QCoreApplication::installTranslator(t)) {
            installata = t;
            return true;
        }
    }
    delete t;
    return false;
}
