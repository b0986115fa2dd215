#pragma once
// The error path: every procedure that can fail catches its error and hands
// it to segnalaErrore, which passes it to the program-wide notifier. The
// notifier either raises evtErrore (once the back office's main window
// listens) or calls logErrore itself; logErrore appends a block to "Err.log"
// and shows the error window, whose exit ends the program.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

// The error a handler has caught: it stays current while the routines of
// the error path run, and they read it from here.
struct ErroreCorrente {
    qint64 numero = 0;
    QString descrizione;
    QString origine;
};

namespace Err {
void set(qint64 numero, const QString& descrizione, const QString& origine);
void clear();
const ErroreCorrente& current();
}

// An error the system raises itself ("TOLVX::" followed by the class name
// as its source), or carries from a lower layer, as a C++ exception.
class cErrore : public std::runtime_error
{
public:
    cErrore(qint64 numero, const QString& descrizione, const QString& origine);
    qint64 numero() const { return m_numero; }
    const QString& descrizione() const { return m_descrizione; }
    const QString& origine() const { return m_origine; }

private:
    qint64 m_numero;
    QString m_descrizione;
    QString m_origine;
};

// The error notifier (one per program, gCError).
class cError : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void notifyError(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced, bool bCanContinue);
Q_SIGNALS:
    void evtErrore(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced, bool bCanContinue);
};

// Reports the current error.
void segnalaErrore(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced = QString(),
                   bool bCanContinue = true);
// Makes the given error current and reports it.
void segnalaErrore(qint64 numero, const QString& descrizione, const QString& origine, const QString& sModulo,
                   const QString& sRoutine, const QString& sAdvanced = QString());
// For a catch block: makes the exception being handled the current error
// (a cErrore keeps its number and source; any other exception becomes
// error 9999 with its text) and reports it.
void segnalaEccezione(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced = QString());

// Appends the block to "Err.log", shows the error window, and ends the
// program when the user leaves; returns when the user continues. Inside a
// transaction the window is shown once it has ended (see
// cAdoSqlServer::dopoLeTransazioni).
void logErrore(const QString& sModulo, const QString& sRoutine, const QString& sAdvanced, bool bCanContinue);
// The error window of logErrore and what follows the user's answer.
struct ErrorWindowData;
void mostraFinestraErrore(const ErrorWindowData& d);
// The block logErrore writes (lines ended by CR LF), at the given moment.
QString bloccoErrLog(const QDateTime& when, const ErroreCorrente& e, const QString& sModulo,
                     const QString& sRoutine, const QString& sAdvanced);
// What the user is told to do about a common database error: a file or a
// folder that is read-only, a full disk, a damaged file (with the backup to
// restore), a record still used elsewhere, a server that cannot be reached.
// An Italian sentence, or an empty text for any other error. sFileDb is the
// embedded database's file when the error comes from it (origine
// "QSQLITE"): it tells a read-only file from a read-only folder.
// Defined with the access object's errors, in cAdoErrori.cpp.
QString spiegazioneErrore(qint64 numero, const QString& descrizione, const QString& origine,
                          const QString& sFileDb = QString());
// The description the error window and Err.log show: the sentence above
// with the driver's own text below it, or the driver's text alone.
QString descrizioneMostrata(const ErroreCorrente& e);
// The full name of "Err.log" in use.
QString fileErrLog();

// Releases the notifier, then the database access object.
void rilasciaOggettiGlobali();

// How the program ends when the user leaves from the error window; tests
// replace it so that the test process goes on.
void setTerminaProgramma(std::function<void()> terminate);
// Ends the program that way (the shutdown routines call it after releasing
// the program-wide objects).
void terminaProgramma();
