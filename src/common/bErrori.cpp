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

namespace {

// Writable for the program: the system says so, and (for a program that the
// system lets write anywhere) the entry is not marked read-only for all.
bool scrivibile(const QFileInfo& fi)
{
    return fi.exists() && fi.isWritable()
        && (fi.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

QString traVirgolette(const QString& s)
{
    return QStringLiteral("\u00AB") + QDir::toNativeSeparators(s) + QStringLiteral("\u00BB");
}

bool contiene(const QString& testo, std::initializer_list<const char*> parti)
{
    for (const char* p : parti)
        if (testo.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QString spiegazioneErrore(qint64 numero, const QString& descrizione, const QString& origine, const QString& sFileDb)
{
    const QString kRipeti = QStringLiteral(", poi ripetere l'operazione.");
    const bool sqlite = origine == QLatin1String("QSQLITE");
    const bool mysql = origine == QLatin1String("QMYSQL");
    const bool odbc = origine == QLatin1String("QODBC");
    if (!sqlite && !mysql && !odbc)
        return QString();
    // SQLite's extended codes carry the primary code in their low byte.
    const qint64 primario = sqlite ? (numero & 0xff) : -1;

    // Another program holding the database longer than the wait: SQLite's
    // busy and locked, the server's lock wait timeout and deadlock (SQL
    // Server: 1205 deadlock, 1222 lock request timeout).
    if ((sqlite && (primario == 5 || primario == 6))
        || (sqlite && contiene(descrizione, {"database is locked", "database table is locked"}))
        || ((mysql || odbc) && (numero == 1205 || numero == 1213 || numero == 1222)))
        return QStringLiteral("Un altro programma sta tenendo occupato il database e l'attesa è finita: non è "
                              "stato salvato nulla. Riprovare tra qualche istante.");

    // Read-only: the file, its folder (the write-ahead log and its index are
    // written beside the file), or a server that takes no writes.
    if ((sqlite && (primario == 8 || primario == 14))
        || (sqlite && contiene(descrizione, {"readonly database", "read-only database"}))) {
        const QFileInfo file(sFileDb);
        const QFileInfo cartella(file.absolutePath());
        if (!sFileDb.isEmpty() && file.exists() && !scrivibile(file))
            return QStringLiteral("Il file del database ") + traVirgolette(file.absoluteFilePath())
                + QStringLiteral(" è di sola lettura e non si può salvare: togliere la sola lettura dal file "
                                 "(o farsi dare il permesso di scrivervi)")
                + kRipeti;
        if (!sFileDb.isEmpty() && cartella.exists() && !scrivibile(cartella))
            return QStringLiteral("La cartella del database ") + traVirgolette(cartella.absoluteFilePath())
                + QStringLiteral(" è di sola lettura: il programma vi scrive, accanto al database, i file di lavoro "
                                 "che servono a salvare. Dare il permesso di scrivere nella cartella")
                + kRipeti;
        if (primario == 8)
            return QStringLiteral("Il database è di sola lettura e non si può salvare: controllare che il file del "
                                  "database e la sua cartella si possano scrivere")
                + kRipeti;
    }
    if ((mysql || odbc) && (numero == 1290 || numero == 1836))
        return QStringLiteral("Il server del database accetta solo letture e non si può salvare: chiedere "
                              "all'amministratore del server di riattivare le scritture")
            + kRipeti;

    // A full disk.
    if ((sqlite && primario == 13)
        || ((mysql || odbc)
            && (numero == 1021 || numero == 1114 || contiene(descrizione, {"No space left", "Errcode: 28", "errno: 28"})))) {
        const QString dove = sqlite && !sFileDb.isEmpty()
            ? QStringLiteral(" (cartella ") + traVirgolette(QFileInfo(sFileDb).absolutePath()) + u')'
            : (sqlite ? QString() : QStringLiteral(" sul server"));
        return QStringLiteral("Il disco del database") + dove
            + QStringLiteral(" è pieno e non si può salvare: liberare spazio sul disco") + kRipeti;
    }

    // A damaged file or table.
    if (sqlite && (primario == 11 || primario == 26 || contiene(descrizione, {"disk image is malformed", "file is not a database"})))
        return QStringLiteral("Il file del database")
            + (sFileDb.isEmpty() ? QString() : u' ' + traVirgolette(QFileInfo(sFileDb).absoluteFilePath()))
            + QStringLiteral(" è danneggiato: non continuare a lavorarci. Ripristinare l'ultima copia di sicurezza "
                             "(menu \"Strumenti\", \"Avanzate\", \"Ripristina Backup\", file .qbf) e ripetere "
                             "il lavoro fatto dopo di essa.");
    if ((mysql || odbc) && (numero == 126 || numero == 127 || numero == 145 || numero == 1034 || numero == 1194
                            || numero == 1195 || contiene(descrizione, {"marked as crashed", "is corrupt"})))
        return QStringLiteral("Una tabella del database sul server è danneggiata: chiedere all'amministratore del "
                              "server di ripararla o di ripristinare l'ultima copia di sicurezza")
            + kRipeti;

    // A row written with a reference to a record that is gone: the access
    // object has put the sentence naming that record before the driver's
    // text; the server's error reached without it gets the general one.
    const QString kNonRiuscito = QStringLiteral("Il salvataggio non è riuscito: ");
    const bool riferimento = (sqlite && (numero == 787 || contiene(descrizione, {"FOREIGN KEY constraint failed"})))
        || ((mysql || odbc) && (numero == 1451 || numero == 1217 || numero == 1452));
    if (riferimento && descrizione.startsWith(kNonRiuscito))
        return QString();
    if ((mysql || odbc) && numero == 1452)
        return kNonRiuscito
            + QStringLiteral("un record a cui si riferisce non esiste più: forse è stato eliminato da un altro "
                             "programma. Controllare i dati e ripetere l'operazione.");

    // A text longer than its column, reached without the access object's
    // sentence that names field and limit.
    const bool troppoLungo = (sqlite && primario == 19 && contiene(descrizione, {"CHECK constraint failed: length"}))
        || ((mysql || odbc) && numero == 1406);
    if (troppoLungo && descrizione.startsWith(kNonRiuscito))
        return QString();
    if (troppoLungo)
        return kNonRiuscito
            + QStringLiteral("un testo è più lungo di quanto il suo campo possa contenere. Accorciarlo e ripetere "
                             "l'operazione: non è stato salvato nulla.");

    // A value already used where it must be unique (a code, a number).
    if ((sqlite && (numero == 2067 || numero == 1555 || contiene(descrizione, {"UNIQUE constraint failed"})))
        || ((mysql || odbc) && (numero == 1062 || numero == 1022 || numero == 1586)))
        return kNonRiuscito
            + QStringLiteral("un codice o un numero che deve essere unico è già usato da un altro record (forse "
                             "salvato ora da un altro programma). Cambiarlo e ripetere l'operazione.");

    // A required value missing.
    if ((sqlite && (numero == 1299 || contiene(descrizione, {"NOT NULL constraint failed"})))
        || ((mysql || odbc) && (numero == 1048 || numero == 1364)))
        return kNonRiuscito
            + QStringLiteral("manca un valore obbligatorio. Completare i dati e ripetere l'operazione.");

    // A database whose structure is older than the program.
    if ((sqlite && contiene(descrizione, {"no such table", "no such column", "has no column named"}))
        || ((mysql || odbc) && (numero == 1146 || numero == 1054)))
        return QStringLiteral("La struttura del database non corrisponde a questa versione del programma (manca una "
                              "tabella o una colonna): aggiornare la struttura del database dal programma "
                              "principale o scegliere in \"Opzioni Server\" il database giusto")
            + kRipeti;

    // A file the system does not let the program open or read.
    if (sqlite && (primario == 14 || primario == 3 || primario == 23))
        return QStringLiteral("Non si può aprire il file del database")
            + (sFileDb.isEmpty() ? QString() : u' ' + traVirgolette(QFileInfo(sFileDb).absoluteFilePath()))
            + QStringLiteral(": controllare che esista, che il disco sia collegato e di avere il permesso di usarlo")
            + kRipeti;
    if (sqlite && primario == 10)
        return QStringLiteral("Il disco del database")
            + (sFileDb.isEmpty() ? QString()
                                 : QStringLiteral(" (cartella ") + traVirgolette(QFileInfo(sFileDb).absolutePath()) + u')')
            + QStringLiteral(" non ha letto o scritto i dati: controllare che sia collegato e funzionante")
            + kRipeti;

    // A server that refuses the user.
    if ((mysql || odbc) && (numero == 1044 || numero == 1045 || numero == 1142 || numero == 1227))
        return QStringLiteral("Il server del database ha rifiutato l'utente o l'operazione: controllare utente e "
                              "password in \"Opzioni Server\" e chiedere all'amministratore del server i permessi")
            + kRipeti;
    if ((mysql || odbc) && numero == 1049)
        return QStringLiteral("Il database indicato non esiste sul server: controllare il nome del database in "
                              "\"Opzioni Server\"")
            + kRipeti;

    // A record still used elsewhere.
    if ((sqlite && (numero == 787 || contiene(descrizione, {"FOREIGN KEY constraint failed"})))
        || ((mysql || odbc) && (numero == 1451 || numero == 1217)))
        return QStringLiteral("Il record è ancora usato altrove (in documenti, movimenti o altri archivi) e non si "
                              "può eliminare: eliminare o cambiare prima ciò che lo usa.");

    // A server that cannot be reached.
    if ((mysql && (numero == 2002 || numero == 2003 || numero == 2005 || numero == 2006 || numero == 2013))
        || ((mysql || odbc)
            && contiene(descrizione, {"Can't connect to", "Unknown server host", "gone away", "Lost connection",
                                      "Communication link failure"})))
        return QStringLiteral("Il server del database non risponde: controllare che sia acceso e raggiungibile in "
                              "rete, e i dati di connessione in \"Opzioni Server\"")
            + kRipeti;
    return QString();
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
