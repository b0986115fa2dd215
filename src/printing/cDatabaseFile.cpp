/*
 * Points an access object at one SQLite file for the length of a call and stores a picture's bytes
 * as a row in a database. The connection text is program-wide, so the swap guard replaces it on
 * construction and restores it on destruction. getByteFromPicture works on whatever access object
 * it receives, which for a print database must be the one handed out inside run().
 */
#include "cDatabaseFile.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "platform/cConnectionString.h"

#include <QFile>

namespace {

const QString kModulo = QStringLiteral("bQuarneloCommon");
// Error number of the faults the report layer finds itself.
constexpr qint64 kErroreReport = 20500;

} // namespace

cDatabaseFile::Swap::Swap(const QString& text) : saved(gStrConnection)
{
    gStrConnection = text;
}

// Runs on every way out of run(), an exception included, so a failing step cannot leave the
// program pointed at the print file.
cDatabaseFile::Swap::~Swap()
{
    gStrConnection = saved;
}

cDatabaseFile::cDatabaseFile(const QString& file)
    : m_file(file), m_text(QStringLiteral("Data Source=") + cConnectionString::quoteValue(file))
{
    m_ado.setTipoServer(cAdoSqlServer::Access); // the embedded kind: an SQLite file
}

bool getByteFromPicture(const QString& sFileName, cAdoSqlServer& db)
{
    QFile f(sFileName);
    if (!f.open(QIODevice::ReadOnly)) {
        segnalaErrore(kErroreReport, QStringLiteral("File non leggibile: %1 (%2)").arg(sFileName, f.errorString()),
                      kModulo, kModulo, QStringLiteral("getByteFromPicture"), QString());
        return false;
    }
    QByteArray bytes = f.readAll();
    // readAll returns the bytes it got even when reading stops halfway, so only the error state
    // tells a truncated picture from a whole one.
    if (f.error() != QFileDevice::NoError) {
        segnalaErrore(kErroreReport, QStringLiteral("File non leggibile: %1 (%2)").arg(sFileName, f.errorString()),
                      kModulo, kModulo, QStringLiteral("getByteFromPicture"), QString());
        return false;
    }
    // An empty file gives an empty logo, not a missing one.
    if (bytes.isNull())
        bytes = QByteArray("");
    return db.executeSQL(QStringLiteral("INSERT INTO Logo (RID, Logo) VALUES (1, ?)"), QVariantList{bytes},
                         kModulo + QStringLiteral(".getByteFromPicture"));
}
