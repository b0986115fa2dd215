#include "bErrori.h"

#include "bGlobali.h"
#include "cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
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

QString fileErrLog()
{
    return cPaths::writableFile(QStringLiteral("Err.log"));
}

void logErrore(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced, bool bCanContinue)
{
    gErroreInCorso = true;
    const ErroreCorrente e = Err::current();
    {
        // A log that cannot be written must not keep the window from showing.
        QFile f(fileErrLog());
        if (f.open(QIODevice::Append | QIODevice::WriteOnly)) {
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
