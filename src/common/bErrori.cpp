#include "bErrori.h"

#include "bGlobali.h"
#include "cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "platform/cConnectionString.h"
#include "platform/cPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace {
ErroreCorrente& currentRef()
{
    static ErroreCorrente e;
    return e;
}

std::function<void()>& terminateRef()
{
    static std::function<void()> f = [] { std::exit(0); };
    return f;
}
}

namespace Err {
void set(qint64 numero, const QString& descrizione, const QString& origine)
{
    currentRef() = ErroreCorrente{numero, descrizione, origine};
}
void clear() { currentRef() = ErroreCorrente{}; }
const ErroreCorrente& current() { return currentRef(); }
}

cErrore::cErrore(qint64 numero, const QString& descrizione, const QString& origine)
    : std::runtime_error(descrizione.toStdString()), m_numero(numero), m_descrizione(descrizione), m_origine(origine)
{
}

void cError::notifyError(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced, bool bCanContinue)
{
    if (gUsaEvtErrore)
        Q_EMIT evtErrore(sModulo, sRoutine, sAdvanced, bCanContinue);
    else
        logErrore(sModulo, sRoutine, sAdvanced, bCanContinue);
}

void segnalaErrore(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced, bool bCanContinue)
{
    if (!gCError)
        gCError = std::make_unique<cError>();
    gCError->notifyError(sModulo, sRoutine, sAdvanced, bCanContinue);
}

void segnalaErrore(qint64 numero, const QString& descrizione, const QString& origine, const QString& sModulo,
                   const QString& sRoutine, const QString& sAdvanced)
{
    Err::set(numero, descrizione, origine);
    segnalaErrore(sModulo, sRoutine, sAdvanced, true);
}

void segnalaEccezione(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced)
{
    try {
        throw;
    } catch (const cErrore& e) {
        Err::set(e.numero(), e.descrizione(), e.origine());
    } catch (const std::exception& e) {
        Err::set(9999, QString::fromUtf8(e.what()), programTitle());
    } catch (...) {
        Err::set(9999, QStringLiteral("Errore sconosciuto"), programTitle());
    }
    segnalaErrore(sModulo, sRoutine, sAdvanced, true);
}

QString bloccoErrLog(const QDateTime& when, const ErroreCorrente& e, const QString& sModulo, const QString& sRoutine,
                     const QString& sAdvanced)
{
    const QString crlf = QStringLiteral("\r\n");
    QString b;
    b += QString(80, u'*') + crlf;
    b += QStringLiteral("Data   ") + when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + crlf;
    b += QStringLiteral("Err.N. ") + QString::number(e.numero) + crlf;
    b += QStringLiteral("Descr. ") + e.descrizione + crlf;
    b += QStringLiteral("Source ") + e.origine + crlf;
    b += QStringLiteral("Modulo ") + sModulo + u'.' + sRoutine + crlf;
    b += QStringLiteral("Avanz. ") + sAdvanced + crlf;
    return b;
}

QString descrizioneMostrata(const ErroreCorrente& e)
{
    const QString file = e.origine == QLatin1String("QSQLITE")
        ? QDir::fromNativeSeparators(cConnectionString::value(gStrConnection, QStringLiteral("Data Source")))
        : QString();
    QString frase = spiegazioneErrore(e.numero, e.descrizione, e.origine, file);
    // Any other refusal of the database is told in words too: its own text
    // is for whoever gives support, never the only thing the user reads.
    // Number -1 marks the access object's own Italian texts about the
    // connection (a file that is missing, a path not set).
    const bool driver = (e.origine == QLatin1String("QSQLITE") || e.origine == QLatin1String("QMYSQL")
                         || e.origine == QLatin1String("QODBC"))
        && e.numero != -1;
    if (frase.isEmpty() && driver && !e.descrizione.startsWith(QStringLiteral("Il salvataggio non è riuscito: "))
        && !e.descrizione.startsWith(QLatin1String("Il driver del database")))
        frase = QStringLiteral("Il database ha rifiutato l'operazione, che non è stata eseguita: non è stato salvato "
                               "nulla. Riprovare; se il messaggio si ripete, comunicare a chi dà assistenza il "
                               "testo qui sotto.");
    if (frase.isEmpty() || e.descrizione.startsWith(frase))
        return e.descrizione;
    return frase + QStringLiteral("\n\n") + e.descrizione;
}

QString fileErrLog()
{
    return cPaths::writableFile(QStringLiteral("Err.log"));
}

void logErrore(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced, bool bCanContinue)
{
    gErroreInCorso = true;
    // The common database errors are told in words with what to do; the
    // driver's text stays below, in the window and in the log.
    ErroreCorrente e = Err::current();
    e.descrizione = descrizioneMostrata(e);
    {
        // A log that cannot be written must not keep the window from showing.
        // The log holds statements with business data: only its owner
        // reads it, as the settings file (a log left by an older version is
        // closed to the others too).
        QFile f(fileErrLog());
        const QFileDevice::Permissions soloUtente = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (f.open(QIODevice::Append | QIODevice::WriteOnly, soloUtente)) {
            if (f.permissions() != soloUtente)
                f.setPermissions(soloUtente);
            f.write(bloccoErrLog(QDateTime::currentDateTime(), e, sModulo, sRoutine, sAdvanced).toUtf8());
            f.close();
        }
    }
    ErrorWindowData d;
    d.numero = e.numero;
    d.descrizione = e.descrizione;
    d.modulo = sModulo;
    d.routine = sRoutine;
    d.avanzate = sAdvanced;
    d.origine = e.origine;
    d.bCanContinue = bCanContinue;
    // Inside a unit of work the window waits for its rollback: open, it
    // would keep the transaction's locks while the user reads, and every
    // other program's save would wait behind it. The log has it already.
    if (cAdoSqlServer::transazioniAperte()) {
        gErroreInCorso = false;
        cAdoSqlServer::dopoLeTransazioni([d] { mostraFinestraErrore(d); });
        return;
    }
    mostraFinestraErrore(d);
}

void mostraFinestraErrore(const ErrorWindowData& d)
{
    gErroreInCorso = true;
    const int lAction = messages().errorWindow(d);
    if (lAction == 0) {
        rilasciaOggettiGlobali();
        terminateRef()();
        return;
    }
    gErroreInCorso = false;
}

void rilasciaOggettiGlobali()
{
    gCError.reset();
    gAdoSqlServer.reset();
}

void setTerminaProgramma(std::function<void()> terminate)
{
    terminateRef() = terminate ? std::move(terminate) : [] { std::exit(0); };
}

void terminaProgramma()
{
    terminateRef()();
}
