/*
 * Builds a temporary SQLite database for a printout by copying the chosen documents out of the
 * company database. preparaDocumentoStampa creates the file, then fills it inside one transaction
 * with headers, lines, VAT summary, due dates and logo; a step that returns false rolls everything
 * back and deletes the file. The copying steps select their rows with bound values and write them
 * as literal SQL, so the small value helpers decide how nulls and texts arrive. Headers must be
 * written before the VAT summary, which may update them. File names carry computer, process and
 * counter, and a later run uses these to find and delete what stopped programs left behind.
 * updateDataStampa stands apart: it records the first print date in the company database.
 */
#include "bStampaDocumento.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "common/cSchema.h"
#include "printing/cDatabaseFile.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"
#include "rules/bTotaliDocumento.h"

#include <QCoreApplication>
#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

// Both names only serve as prefixes of the routine names passed with queries and error reports;
// updateDataStampa uses the second one, the rest of the code the first.
const QString kModulo = QStringLiteral("bQuarneloCommon");
const QString kModuloFinestra = QStringLiteral("frmMovimento");

// A query on the company database with its values bound, its connection
// released at once (the recordset is materialised).
RecordsetPtr leggi(const QString& sql, const QVariantList& valori, const QString& routine)
{
    // The connection count is taken before the query so that only a connection opened by this call
    // is released. If the caller already holds one, the count does not rise and that connection
    // stays open for it.
    cAdoSqlServer& db = ado();
    const int prima = db.getConnectionCount();
    RecordsetPtr rs = db.getNewRecordset(sql, valori, kModulo + u'.' + routine);
    if (db.getConnectionCount() > prima)
        db.disconnect();
    return rs;
}

// The value forms of the print database's writers.
QString testo(const QVariant& v)
{
    // Null and invalid values become a quoted empty text, never Null, so the text columns of the
    // print database can be read without a null test.
    return cAdoSqlServer::quoteText(v.isNull() || !v.isValid() ? QString() : v.toString());
}
QString numero(const QVariant& v)
{
    return cAdoSqlServer::getSqlNumber(v);
}
QString riferimento(const QVariant& v)
{
    // Accepts only whole numbers above 0: 7 gives 7, while 0, -1, a null or an unreadable text
    // give Null. A reference that is not set is thus stored as no reference instead of as key 0.
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok && n > 0 ? QString::number(n) : QStringLiteral("Null");
}
QString chiave(const QVariant& v)
{
    // For keys that must be present: a null or unreadable value would come out as 0 here, not as
    // Null.
    return QString::number(v.toLongLong());
}
QString importo(const QVariant& v)
{
    // A missing amount stays Null and can be told from a real zero; a caller that wants 0 for a
    // missing amount must test for null first, as scriviIntoMovimentiNewDB does for the totals.
    return v.isNull() || !v.isValid() ? QStringLiteral("Null") : Currency::fromVariant(v).toString();
}

// Where the print databases go: the program folder (its parent with the
// parent-folder flag), or the per-user data folder when that cannot be
// written.
QString cartellaStampa(bool bCartellaPadre)
{
    // The result depends on the state of the disk at the time of the call, so the flag alone does
    // not tell where a file went. Callers must keep the full path that creaFileStampa returns
    // instead of building it again.
    QString cartella = cPaths::programFolder();
    if (bCartellaPadre)
        cartella = QDir(cPaths::join(cartella, QStringLiteral(".."))).absolutePath();
    const QFileInfo fi(cartella);
    if (!fi.isDir() || !fi.isWritable()) {
        // The per-user folder may not exist yet on a first print, so it is created here; mkpath
        // also succeeds when the folder is already there.
        cartella = cPaths::userDataFolder();
        QDir().mkpath(cartella);
    }
    return cartella;
}

// The template the build writes beside the programs (the client looks in
// its parent folder too); empty when there is none, and the file is then
// made from the schema description.
QString modelloStampa()
{
    const QString nome = QStringLiteral("printdbTemplate.db");
    const QString prog = cPaths::programFolder();
    // The program folder comes first, so a template there wins over one in the parent folder.
    for (const QString& c : {cPaths::join(prog, nome), cPaths::join(cPaths::join(prog, QStringLiteral("..")), nome)}) {
        if (QFileInfo::exists(c))
            return c;
    }
    return QString();
}


// The process with this id is running on this computer (on systems where
// that cannot be told, every process counts as running).
bool processoAttivo(qint64 pid)
{
#ifdef Q_OS_UNIX
    // Signal 0 delivers nothing and only checks that the process can be signalled. EPERM means
    // that it exists but belongs to another user, so it counts as running and its file is kept.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#elif defined(Q_OS_WIN)
    // Limited query rights are enough to read the exit code. Being denied access proves that the
    // process exists; another error counts as gone.
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    // A process that has ended can still be opened while some other program holds a handle to it,
    // so opening it is not proof that it runs; the exit code settles that.
    DWORD codice = 0;
    const bool attivo = ::GetExitCodeProcess(h, &codice) && codice == STILL_ACTIVE;
    ::CloseHandle(h);
    return attivo;
#else
    // Answering true keeps the files: deleting the database of a live preview would be worse than
    // leaving an old file behind.
    Q_UNUSED(pid);
    return true;
#endif
}

// The print databases that programs of this computer stopped without
// removing (their process is gone): "printdb-<computer>-<process>-<n>.db"
// and the files beside them. A file of another computer sharing the folder
// stays, whatever its process number: on this computer that number means
// nothing, and its preview may still be reading it.
void rimuoviStampeAbbandonate(const QString& cartella)
{
    // The first group is greedy and the last two take digits only, so a computer name may itself
    // contain hyphens and numbers: "printdb-PC-01-4321-7.db" splits into computer "PC-01", process
    // 4321 and counter 7. The name of the template has no hyphen after "printdb", so it is not
    // listed here.
    static const QRegularExpression nome(QStringLiteral("^printdb-(.+)-(\\d+)-\\d+\\.db$"));
    // The name is cleaned by the same function that creaFileStampa uses; comparing with the raw
    // computer name would miss files whenever a character had been replaced.
    const QString computer = computerFileStampa();
    const QStringList files = QDir(cartella).entryList({QStringLiteral("printdb-*.db")}, QDir::Files);
    for (const QString& f : files) {
        const QRegularExpressionMatch m = nome.match(f);
        if (!m.hasMatch() || m.captured(1).compare(computer, Qt::CaseInsensitive) != 0)
            continue;
        const qint64 pid = m.captured(2).toLongLong();
        // Files of this very process are skipped too, since an earlier print of the same run may
        // still be open. A process number that the system has given to a new program also keeps
        // the file, until a later call finds that number free.
        if (pid == QCoreApplication::applicationPid() || processoAttivo(pid))
            continue;
        // Goes through rimuoviFileStampa so that the side files of the database disappear with it.
        rimuoviFileStampa(QDir(cartella).filePath(f));
    }
}

// The values of columns 24 to 28 of a printed line: its time, salesman,
// special-list flag and registration number.
QString coda(const cRecordset& rs, cAdoSqlServer& stampa)
{
    // Returns five values already joined, in the order of the last five columns of the INSERT in
    // scriviIntoDettMovimNewDB; moving a column there means moving the value here. The
    // special-list flag is normalised, so any non-zero number is written as -1.
    const QString sep = QStringLiteral(", ");
    return stampa.getSQLDateTime(rs.value(QStringLiteral("ORA")), 1) + sep + testo(rs.value(QStringLiteral("CODVENDITORE")))
        + sep + testo(rs.value(QStringLiteral("DESCVENDITORE"))) + sep
        + (rs.integer(QStringLiteral("ELENCOSPECIALE")) != 0 ? QStringLiteral("-1") : QStringLiteral("0")) + sep
        + testo(rs.value(QStringLiteral("NUMREGISTRAZIONE")));
}

// The documents to print, on the header alias M, with the line alias DM
// narrowed to one sub-number when one is given: the condition with one
// placeholder per value, and the values to bind. No key selects nothing.
struct cSelezione {
    // Holds conditions only, without WHERE, so that it can follow the WHERE with which the queries
    // here end.
    QString sql;
    // In the order of the placeholders in sql: first the keys, then the sub-number.
    QVariantList valori;
};

// Keys 12 and 15 with sub-number 3 give "M.RID IN (?, ?) AND DM.EXTRAPROG = ?" with the values 12,
// 15, 3. A sub-number of 0 or less adds nothing. Queries that do not join the lines as DM must
// leave the sub-number out, as those for headers and due dates do.
cSelezione selezione(const QList<qint32>& chiavi, qint32 iSottoNumero = -1)
{
    cSelezione s;
    if (chiavi.isEmpty()) {
        // An empty list would otherwise produce "IN ()", which is not valid SQL on every server.
        // The early return also leaves the sub-number out, so no value is bound without its
        // placeholder.
        s.sql = QStringLiteral("1 = 0");
        return s;
    }
    QStringList segni;
    for (qint32 k : chiavi) {
        segni << QStringLiteral("?");
        s.valori << k;
    }
    s.sql = chiavi.size() == 1 ? QStringLiteral("M.RID = ?")
                               : QStringLiteral("M.RID IN (") + segni.join(QStringLiteral(", ")) + u')';
    if (iSottoNumero > 0) {
        s.sql += QStringLiteral(" AND DM.EXTRAPROG = ?");
        s.valori << iSottoNumero;
    }
    return s;
}

} // namespace

// Gives the computer part of the print file names, both when a file is created and when old ones
// are looked for; the two must agree or old files are never recognised.
QString computerFileStampa()
{
    // Only what every file system takes in a name; a name with no such
    // character at all still names this computer's files.
    QString s = getNomeComputer();
    // The test for codes below 128 is needed because isLetterOrNumber also accepts accented and
    // non-Latin letters. "Caffè.01" becomes "Caff__01". Two computers whose names differ only in
    // replaced characters end up with the same name.
    for (QChar& c : s)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-')
            c = u'_';
    return s.isEmpty() ? QStringLiteral("_") : s;
}

// Deletes a print database together with its side files. Connections to it should be closed first,
// because Windows does not delete a file that SQLite still holds open.
void rimuoviFileStampa(const QString& sFileStampa)
{
    // preparaDocumentoStampa may call this before a file exists. Without the test, the suffixes
    // alone would be taken as file names in the current folder.
    if (sFileStampa.isEmpty())
        return;
    // The suffixes are those SQLite adds for its rollback journal, its write-ahead log and the
    // shared memory of that log. Usually some are missing, and remove then merely returns false.
    for (const char* s : {"", "-journal", "-wal", "-shm"})
        QFile::remove(sFileStampa + QLatin1String(s));
}

// Returns the path of a new, empty print database, or an empty text when none could be made. The
// caller owns the file and has to remove it; the clean-up at the top only touches files of
// processes that have ended.
QString creaFileStampa(bool bCartellaPadre)
{
    rimuoviStampeAbbandonate(cartellaStampa(bCartellaPadre));
    // Shared by all calls in this process and atomic, so two prints prepared at the same time,
    // even from different threads, get different numbers. The first file of a run has number 1.
    static QAtomicInt contatore;
    const QString cartella = cartellaStampa(bCartellaPadre);
    const QString modello = modelloStampa();
    // The counter moves on at each attempt, so a taken name leads to the next number. The limit
    // stops the search after 1000 taken names.
    for (int prova = 0; prova < 1000; ++prova) {
        const QString file = cPaths::join(
            cartella,
            QStringLiteral("printdb-%1-%2-%3.db")
                .arg(computerFileStampa())
                .arg(QCoreApplication::applicationPid())
                .arg(contatore.fetchAndAddRelaxed(1) + 1));
        // The process number may be one that the system has used before, and the clean-up spares
        // files bearing the current number. Such a leftover must not be filled a second time.
        if (QFileInfo::exists(file))
            continue;
        if (!modello.isEmpty()) {
            // QFile::copy does not overwrite, so a file that appears between the test above and
            // this line makes the copy fail instead of being replaced.
            if (!QFile::copy(modello, file))
                return QString();
            // The copy takes over the permissions of the template, and a read-only template would
            // give a database that cannot be filled. The owner gets write access; group and others
            // may only read.
            QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            return file;
        }
        QString err;
        // Creation may stop half way, so what was written so far is removed before giving up.
        if (!schema::creaFileSQLite(file, schema::stampa(), &err)) {
            rimuoviFileStampa(file);
            return QString();
        }
        return file;
    }
    return QString();
}

// On success the path goes to sFileStampa and the file belongs to the caller. With a null
// sFileStampa the whole preparation still runs, but the file is deleted at the end and only the
// result remains. iSottoNumero above 0 limits the lines and the VAT summary to one sub-number;
// header and due dates stay those of the whole document.
bool preparaDocumentoStampa(const QList<qint32>& chiavi, bool bCartellaPadre, qint32 iSottoNumero,
                            QString* sFileStampa)
{
    // Cleared first, so that after a failure the caller does not find the path of an earlier print
    // in it.
    if (sFileStampa)
        sFileStampa->clear();
    // Declared outside the try block so that the handler knows which file to delete.
    QString file;
    try {
        file = creaFileStampa(bCartellaPadre);
        if (file.isEmpty()) {
            MsgBox(QStringLiteral("Si è verificato un errore durante la creazione del Documento di Stampa. [Rif: "
                                  "Creazione TEMP_DB].")
                       + u'\n' + QStringLiteral("Impossibile continuare"),
                   MsgButtons::Ok, MsgIcon::Critical);
            return false;
        }

        cDatabaseFile stampa(file);
        const QString src = kModulo + QStringLiteral(".preparaDocumentoStampa");
        // One transaction for all steps keeps the file complete or empty, and spares SQLite a
        // separate commit for each inserted row.
        bool ok = stampa.run([&](cAdoSqlServer& db) { return db.beginTrasaction(src); });
        if (ok) {
            // The chain stops at the first step that returns false. The header step has to stay
            // ahead of the VAT summary: for a single sub-number the latter updates the header row,
            // and an UPDATE on a row not yet there would change nothing without reporting it.
            ok = preparaIntestazioneStampa(stampa, chiavi) && preparaCorpoStampa(stampa, chiavi, iSottoNumero)
                && preparaRiepilogoIva(stampa, chiavi, iSottoNumero) && preparaScadenze(stampa, chiavi)
                && preparaLogo(stampa);
            if (ok)
                ok = stampa.run([&](cAdoSqlServer& db) { return db.commitTrasaction(src); });
            else
                stampa.run([&](cAdoSqlServer& db) { return db.rollbackTrasaction(src); });
        }
        // The connection is closed before the file is either deleted or handed over, so that
        // deleting works on Windows and the next reader finds no open writer.
        stampa.ado().TerminateConnection();
        if (!ok) {
            rimuoviFileStampa(file);
            return false;
        }
        if (sFileStampa)
            *sFileStampa = file;
        else
            rimuoviFileStampa(file);
        return true;
    } catch (...) {
        rimuoviFileStampa(file);
        segnalaEccezione(kModulo, QStringLiteral("preparaDocumentoStampa"));
        return false;
    }
}

// Copies one flattened row per document, with codes and descriptions in place of keys, so the
// report needs no look-up tables. Only the document type is joined as mandatory: a document
// without one is not printed. The other joins are optional and leave nulls, which testo turns into
// empty texts.
bool preparaIntestazioneStampa(cDatabaseFile& stampa, const QList<qint32>& chiavi)
{
    try {
        const cSelezione sel = selezione(chiavi);
        RecordsetPtr rs = leggi(
            QStringLiteral(
                "SELECT M.RID, M.PROGRESSIVO, M.ANNO, M.DATA, M.RIFERIMENTI, M.CODPARTITA, "
                "TD.CODICE AS CODTIPODOCUMENTO, TD.DESCSTAMPA AS DESCTIPODOCUMENTO, "
                "MO.CODICE AS CODORIGINE, MO.DESCRIZIONE AS DESCORIGINE, "
                "MD.CODICE AS CODDESTINAZIONE, MD.DESCRIZIONE AS DESCDESTINAZIONE, "
                "A.NUMERO AS CODCONTROPARTITA, A.DENOMINAZIONE AS DESCCONTROPARTITA, A.INDIRIZZO, A.CIVICO, "
                "A.CAP, A.CITTA, A.PROVINCIA, A.CFISCALE, A.PIVA, A.TELUFFICIO, A.FAX, A.CELL, "
                "PG.CODICE AS CODPAGAMENTO, PG.DESCRIZIONE AS DESCPAGAMENTO, "
                "B.CODICE AS CODBANCA, B.DESCRIZIONE AS DESCBANCA, B.AGENZIA, B.ABI, B.CAB, "
                "S.CODICE AS CODSPEDIZIONE, S.DESCRIZIONE AS DESCSPEDIZIONE, "
                "M.VIACONS, M.CIVICOCONS, M.CITTACONS, M.PROVINCIACONS, M.CAPCONS, M.TELEFONOCONS, M.FAXCONS, "
                "M.DATACONS, M.ORACONS, M.PESOCONS, M.COLLICONS, "
                "AE.CODICE AS CODASPETTO, AE.DESCRIZIONE AS DESCASPETTO, "
                "CT.CODICE AS CODTRASPORTO, CT.DESCRIZIONE AS DESCTRASPORTO, "
                "M.RDA1, M.RDA2, M.TOTRDA, M.USAPREZZIIVA, M.FK_PNPAGAMENTO, M.PROGELENCOSPECIALE, "
                "M.DESTELENCOSPECIALE, M.DOCUMELENCOSPECIALE, M.AUTELENCOSPECIALE, "
                "M.TOTIMPONIBILE, M.TOTIMPOSTA, M.TOTDOCUMENTO "
                "FROM Movimenti M INNER JOIN TipoDocumenti TD ON TD.RID = M.FK_TIPODOCUMENTO "
                "LEFT JOIN Magazzini MO ON MO.RID = M.FK_ORIGINE "
                "LEFT JOIN Magazzini MD ON MD.RID = M.FK_DESTINAZIONE "
                "LEFT JOIN Anagrafiche A ON A.RID = M.FK_CONTROPARTITA "
                "LEFT JOIN Pagamenti PG ON PG.RID = M.FK_PAGAMENTO "
                "LEFT JOIN Banche B ON B.RID = M.FK_BANCA "
                "LEFT JOIN Spedizioni S ON S.RID = M.FK_SPEDIZIONE "
                "LEFT JOIN AspettoEsteriore AE ON AE.RID = M.FK_ASPETTOCONS "
                "LEFT JOIN CausaliTrasporto CT ON CT.RID = M.FK_CAUSALETRASPORTO WHERE ")
                + sel.sql + QStringLiteral(" ORDER BY M.RID"),
            sel.valori, QStringLiteral("preparaIntestazioneStampa"));
        if (!rs)
            return true;
        return stampa.run([&](cAdoSqlServer& db) {
            for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
                // The first row that cannot be written ends the copy with false, which makes
                // preparaDocumentoStampa roll back.
                if (!scriviIntoMovimentiNewDB(db, *rs))
                    return false;
            }
            return true;
        });
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("preparaIntestazioneStampa"));
        return false;
    }
}

// Writes the current row of rs and does not move it. The column list and the value list are
// matched by position alone, 59 entries each; a column added to one needs its value at the same
// place in the other, and its source in the SELECT of preparaIntestazioneStampa.
bool scriviIntoMovimentiNewDB(cAdoSqlServer& stampa, const cRecordset& rs)
{
    // Kept outside the try block so that an error report can show the statement.
    QString sSQL;
    try {
        auto v = [&](const char* c) { return rs.value(QString::fromLatin1(c)); };
        // The bank's description, then its agency and codes when it has an
        // agency.
        QString banca = rs.text(QStringLiteral("DESCBANCA"));
        // With description "Cassa", agency "Centro", ABI 1234 and CAB 5678 the text is "Cassa Ag.
        // Centro ABI:1234 CAB:5678". Without an agency the two codes are left out, even when they
        // are filled in.
        if (!rs.text(QStringLiteral("AGENZIA")).isEmpty())
            banca += QStringLiteral(" Ag. ") + rs.text(QStringLiteral("AGENZIA")) + QStringLiteral(" ABI:")
                + rs.text(QStringLiteral("ABI")) + QStringLiteral(" CAB:") + rs.text(QStringLiteral("CAB"));
        const QStringList colonne = {
            QStringLiteral("RID"), QStringLiteral("PROGRESSIVO"), QStringLiteral("ANNO"), QStringLiteral("DATA"),
            QStringLiteral("RIFERIMENTI"), QStringLiteral("CODPARTITA"), QStringLiteral("CODTIPODOCUMENTO"),
            QStringLiteral("DESCTIPODOCUMENTO"), QStringLiteral("CODORIGINE"), QStringLiteral("DESCORIGINE"),
            QStringLiteral("CODDESTINAZIONE"), QStringLiteral("DESCDESTINAZIONE"), QStringLiteral("CODCONTROPARTITA"),
            QStringLiteral("DESCCONTROPARTITA"), QStringLiteral("INDIRIZZO"), QStringLiteral("CIVICO"),
            QStringLiteral("CAP"), QStringLiteral("CITTA"), QStringLiteral("PROVINCIA"), QStringLiteral("CFISCALE"),
            QStringLiteral("PIVA"), QStringLiteral("TELUFFICIO"), QStringLiteral("FAX"), QStringLiteral("CELL"),
            QStringLiteral("CODPAGAMENTO"), QStringLiteral("DESCPAGAMENTO"), QStringLiteral("CODBANCA"),
            QStringLiteral("DESCBANCA"), QStringLiteral("CODSPEDIZIONE"), QStringLiteral("DESCSPEDIZIONE"),
            QStringLiteral("VIACONS"), QStringLiteral("CIVICOCONS"), QStringLiteral("CITTACONS"),
            QStringLiteral("PROVINCIACONS"), QStringLiteral("CAPCONS"), QStringLiteral("TELEFONOCONS"),
            QStringLiteral("FAXCONS"), QStringLiteral("DATACONS"), QStringLiteral("ORACONS"), QStringLiteral("PESOCONS"),
            QStringLiteral("COLLICONS"), QStringLiteral("CODASPETTO"), QStringLiteral("DESCASPETTO"),
            QStringLiteral("CODTRASPORTO"), QStringLiteral("DESCTRASPORTO"), QStringLiteral("RDA1"),
            QStringLiteral("RDA2"), QStringLiteral("TOTRDA"), QStringLiteral("USAPREZZIIVA"),
            QStringLiteral("IDPNPagamento"), QStringLiteral("PiePagina"), QStringLiteral("ProgElencoSpeciale"),
            QStringLiteral("DestElencoSpeciale"), QStringLiteral("DocumElencoSpeciale"),
            QStringLiteral("AutElencoSpeciale"), QStringLiteral("FK_LOGO"), QStringLiteral("TOTIMPONIBILE"),
            QStringLiteral("TOTIMPOSTA"), QStringLiteral("TOTDOCUMENTO")};
        // The values are appended in exactly the order of colonne. Runs of plain texts go through
        // loops; the loops break off wherever a date, a number or a composed text comes in
        // between.
        QStringList valori;
        valori << chiave(v("RID")) << numero(v("PROGRESSIVO")) << testo(v("ANNO"))
               << stampa.getSQLDate(v("DATA"), 1) << testo(v("RIFERIMENTI")) << testo(v("CODPARTITA"));
        for (const char* c : {"CODTIPODOCUMENTO", "DESCTIPODOCUMENTO", "CODORIGINE", "DESCORIGINE", "CODDESTINAZIONE",
                              "DESCDESTINAZIONE", "CODCONTROPARTITA", "DESCCONTROPARTITA", "INDIRIZZO", "CIVICO", "CAP",
                              "CITTA", "PROVINCIA", "CFISCALE", "PIVA", "TELUFFICIO", "FAX", "CELL", "CODPAGAMENTO",
                              "DESCPAGAMENTO", "CODBANCA"})
            valori << testo(v(c));
        // The composed bank text takes the place of DESCBANCA, which is why that name is missing
        // from the loop above.
        valori << testo(banca) << testo(v("CODSPEDIZIONE")) << testo(v("DESCSPEDIZIONE"));
        for (const char* c :
             {"VIACONS", "CIVICOCONS", "CITTACONS", "PROVINCIACONS", "CAPCONS", "TELEFONOCONS", "FAXCONS"})
            valori << testo(v(c));
        // USAPREZZIIVA and FK_PNPAGAMENTO use the form that gives 0 for a missing value, while
        // weight, parcels and the RDA fields use numero. The footer comes from the global
        // gPiePagina and is the same for every document; the closing 1 fills FK_LOGO.
        valori << stampa.getSQLDate(v("DATACONS"), 1) << testo(v("ORACONS")) << numero(v("PESOCONS"))
               << numero(v("COLLICONS")) << testo(v("CODASPETTO")) << testo(v("DESCASPETTO"))
               << testo(v("CODTRASPORTO")) << testo(v("DESCTRASPORTO")) << numero(v("RDA1")) << numero(v("RDA2"))
               << numero(v("TOTRDA")) << cAdoSqlServer::getSqlNumberOrZero(v("USAPREZZIIVA"))
               << cAdoSqlServer::getSqlNumberOrZero(v("FK_PNPAGAMENTO")) << testo(gPiePagina)
               << riferimento(v("PROGELENCOSPECIALE")) << testo(v("DESTELENCOSPECIALE"))
               << testo(v("DOCUMELENCOSPECIALE")) << testo(v("AUTELENCOSPECIALE")) << QStringLiteral("1");
        // The totals as stored (a total never written reads 0).
        for (const char* c : {"TOTIMPONIBILE", "TOTIMPOSTA", "TOTDOCUMENTO"})
            valori << (v(c).isNull() ? QStringLiteral("0") : importo(v(c)));
        sSQL = QStringLiteral("INSERT INTO Movimenti (") + colonne.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + valori.join(QStringLiteral(", ")) + u')';
        return stampa.executeSQL(sSQL, kModulo + QStringLiteral(".scriviIntoMovimentiNewDB"));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("scriviIntoMovimentiNewDB"), QStringLiteral("SSQL = ") + sSQL);
        return false;
    }
}

// Copies the lines in one pass, with or without folding the kits. A kit line is one whose product
// code begins with gDistintaBase; a component is a line with IK_DETTAGLIOMOVIMENTO above 0. When
// gTipoStampaDistinta is not 0, a kit and the components after it become a single row: texts and
// quantity of the kit, summed amounts of the components.
bool preparaCorpoStampa(cDatabaseFile& stampa, const QList<qint32>& chiavi, qint32 iSottoNumero)
{
    try {
        const cSelezione sel = selezione(chiavi, iSottoNumero);
        // Every line is printed, a line without a product row too (its
        // amount is in the document's total); the order is the one every
        // reader of the lines uses, which the folding of the bills of
        // materials needs (each component after its kit line).
        RecordsetPtr rs = leggi(
            QStringLiteral(
                "SELECT DM.RID, DM.FK_Movimento AS FK_MOVIMENTO, DM.CodProdotto AS CODPRODOTTO, "
                "DM.DescProdotto AS DESCPRODOTTO, DM.Quantita AS QUANTITA, DM.Pos AS POS, DM.Sconto AS SCONTO, "
                "DM.Sconto2 AS SCONTO2, DM.Sconto3 AS SCONTO3, UM.CODICE AS CODUM, UM.DESCRIZIONE AS DESCUM, "
                "DM.Prezzo AS PREZZO, DM.ScontoNetto AS SCONTONETTO, DM.PrezzoNetto AS PREZZONETTO, DM.Iva AS IVA, "
                "DM.TotPrezzoNetto AS TOTPREZZONETTO, DM.TotaleIva AS TOTALEIVA, DM.TotaleRiga AS TOTALERIGA, "
                "IV.CODICE AS CODIVA, IV.DESCRIZIONE AS DESCIVA, IV.VALORE AS VALOREIVA, "
                "DM.IK_DETTAGLIOMOVIMENTO, DM.EXTRAPROG, MA.CODICE AS CODMARCA, DM.Ora AS ORA, "
                "V.CODICE AS CODVENDITORE, V.DESCRIZIONE AS DESCVENDITORE, P.ELENCOSPECIALE, P.NUMREGISTRAZIONE "
                "FROM Movimenti M INNER JOIN DettagliMovimento DM ON DM.FK_Movimento = M.RID "
                "LEFT JOIN Prodotti P ON P.RID = DM.FK_Prodotto "
                "LEFT JOIN Iva IV ON IV.RID = DM.FK_IVA "
                "LEFT JOIN UnitaMisura UM ON UM.RID = DM.FK_UM "
                "LEFT JOIN Venditori V ON V.RID = DM.FK_VENDITORE "
                "LEFT JOIN Marche MA ON MA.RID = P.FK_MARCA WHERE ")
                + sel.sql + QStringLiteral(" ORDER BY DM.FK_Movimento, DM.EXTRAPROG, DM.Pos, DM.RID"),
            sel.valori, QStringLiteral("preparaCorpoStampa"));
        // A document without lines is not a failure; its header is printed alone.
        if (!rs || rs->isEmpty())
            return true;

        return stampa.run([&](cAdoSqlServer& db) {
            const QString sep = QStringLiteral(", ");
            const bool bPiega = gTipoStampaDistinta != 0;
            // True from a kit line until the next line that is not a component. While it is true
            // the kit's row is held back, because its amounts are known only after the last
            // component.
            bool bGruppo = false;
            QString inizio;     // the kit line's first eleven values
            QString codaKit;    // the kit line's time, salesman and special-list values
            QString extraKit;   // its sub-number and brand
            // The running sums of the open group. Only component lines add to them; the amounts
            // stored on the kit line itself are not used.
            Currency prezzo, prezzoNetto, iva, totPrezzoNetto, totaleIva, totaleRiga;
            QString codIva = testo(QString()), descIva = testo(QString()), valoreIva = QStringLiteral("0");

            // Writes the held row in the column order of scriviIntoDettMovimNewDB: eleven first
            // values, seven amounts, three VAT values, sub-number and brand, then the five of
            // coda. The net discount is a fixed 0.
            auto scriviGruppo = [&] {
                const QString valori = u'(' + inizio + sep + prezzo.toString() + sep + QStringLiteral("0") + sep
                    + prezzoNetto.toString() + sep + iva.toString() + sep + totPrezzoNetto.toString() + sep
                    + totaleIva.toString() + sep + totaleRiga.toString() + sep + codIva + sep + descIva + sep
                    + valoreIva + sep + extraKit + sep + codaKit + u')';
                return scriviIntoDettMovimNewDB(db, valori);
            };

            for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
                const cRecordset& r = *rs;
                const bool bKit = r.text(QStringLiteral("CODPRODOTTO")).left(1) == gDistintaBase;
                const bool bComponente = r.integer(QStringLiteral("IK_DETTAGLIOMOVIMENTO")) > 0;
                if (bPiega) {
                    // Closing comes before opening, so when one kit directly follows another, the
                    // same line first writes the old group and then starts the new one. Swapping
                    // the two tests would leave the second kit without a group of its own.
                    if (bGruppo && !bComponente) {
                        if (!scriviGruppo())
                            return false;
                        bGruppo = false;
                    }
                    if (!bGruppo && bKit) {
                        bGruppo = true;
                        // The sums restart here; otherwise the amounts of the previous kit would
                        // be carried into this one. Two components with a net total of 10.00 and
                        // 5.50 give the kit row 15.50.
                        prezzo = prezzoNetto = iva = totPrezzoNetto = totaleIva = totaleRiga = Currency();
                    }
                }
                if (bGruppo && !bKit) {
                    // A component: its amounts go into the kit's row. A
                    // component without a VAT rate adds empty texts and 0.
                    prezzo += r.money(QStringLiteral("PREZZO"));
                    prezzoNetto += r.money(QStringLiteral("PREZZONETTO"));
                    iva += r.money(QStringLiteral("IVA"));
                    totaleIva += r.money(QStringLiteral("TOTALEIVA"));
                    totaleRiga += r.money(QStringLiteral("TOTALERIGA"));
                    totPrezzoNetto += r.money(QStringLiteral("TOTPREZZONETTO"));
                    // The VAT code, description and rate are overwritten by each component, so the
                    // row shows those of the last one, whatever the rates of the others.
                    codIva = testo(r.value(QStringLiteral("CODIVA")));
                    descIva = testo(r.value(QStringLiteral("DESCIVA")));
                    valoreIva = cAdoSqlServer::getSqlNumberOrZero(r.value(QStringLiteral("VALOREIVA")));
                    // A folded component gets no row of its own. A component that has no open
                    // group before it does not come this way and is printed as an ordinary line.
                    continue;
                }
                // The first eleven values are the same for ordinary and kit lines, so they are
                // built once, before the two cases part.
                QStringList undici;
                undici << chiave(r.value(QStringLiteral("RID"))) << numero(r.value(QStringLiteral("FK_MOVIMENTO")))
                       << testo(r.value(QStringLiteral("CODPRODOTTO"))) << testo(r.value(QStringLiteral("DESCPRODOTTO")))
                       << numero(r.value(QStringLiteral("QUANTITA"))) << numero(r.value(QStringLiteral("POS")))
                       << numero(r.value(QStringLiteral("SCONTO"))) << numero(r.value(QStringLiteral("SCONTO2")))
                       << numero(r.value(QStringLiteral("SCONTO3"))) << testo(r.value(QStringLiteral("CODUM")))
                       << testo(r.value(QStringLiteral("DESCUM")));
                const QString extra =
                    riferimento(r.value(QStringLiteral("EXTRAPROG"))) + sep + testo(r.value(QStringLiteral("CODMARCA")));
                // Only a kit line gets here with an open group. Its texts are kept for
                // scriviGruppo and nothing is written yet.
                if (bGruppo) {
                    inizio = undici.join(sep);
                    extraKit = extra;
                    codaKit = coda(r, db);
                    continue;
                }
                // Outside a group the amounts are copied as stored, and a missing amount stays
                // Null.
                QStringList importi;
                importi << importo(r.value(QStringLiteral("PREZZO"))) << importo(r.value(QStringLiteral("SCONTONETTO")))
                        << importo(r.value(QStringLiteral("PREZZONETTO"))) << importo(r.value(QStringLiteral("IVA")))
                        << importo(r.value(QStringLiteral("TOTPREZZONETTO")))
                        << importo(r.value(QStringLiteral("TOTALEIVA"))) << importo(r.value(QStringLiteral("TOTALERIGA")));
                // When kits are not folded, the components print as rows with their own VAT, and
                // the kit line carries zeros in the three VAT columns.
                if (bKit && !bPiega)
                    importi << testo(QStringLiteral("0")) << testo(QStringLiteral("0")) << QStringLiteral("0");
                else
                    importi << testo(r.value(QStringLiteral("CODIVA"))) << testo(r.value(QStringLiteral("DESCIVA")))
                            << numero(r.value(QStringLiteral("VALOREIVA")));
                const QString valori =
                    u'(' + undici.join(sep) + sep + importi.join(sep) + sep + extra + sep + coda(r, db) + u')';
                if (!scriviIntoDettMovimNewDB(db, valori))
                    return false;
            }
            // A group is normally closed by the line after it. When the last line read belongs to
            // a kit there is no such line, and without this call the kit would be missing from the
            // print.
            if (bGruppo && !scriviGruppo())
                return false;
            return true;
        });
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("preparaCorpoStampa"));
        return false;
    }
}

// sValori is the complete list in parentheses, 28 values in the order of the columns below,
// already in SQL form; it is appended without a check. Both callers, for single rows and for kit
// rows, are in preparaCorpoStampa.
bool scriviIntoDettMovimNewDB(cAdoSqlServer& stampa, const QString& sValori)
{
    try {
        return stampa.executeSQL(
            QStringLiteral("INSERT INTO DettagliMovimento (RID, FK_MOVIMENTO, CodProdotto, DescProdotto, QUANTITA, POS, "
                           "SCONTO, SCONTO2, SCONTO3, CODUM, DESCUM, Prezzo, ScontoNetto, PrezzoNetto, IVA, "
                           "TotPrezzoNetto, TotaleIVA, TotaleRiga, CodIva, DESCIVA, VALOREIVA, EXTRAPROG, CODMARCA, "
                           "DATAORA, CODVENDITORE, DESCVENDITORE, ElencoSpeciale, NumRegistrazione) VALUES ")
                + sValori,
            kModulo + QStringLiteral(".scriviIntoDettMovimNewDB"));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("scriviIntoDettMovimNewDB"));
        return false;
    }
}

// Works out the VAT summary from the lines instead of reading stored figures. The lines are first
// gathered per document, because the totals can only be computed once all of its lines are known;
// then the results are written. Kit lines are skipped, and the test for an empty gDistintaBase
// matters there: in Qt every text starts with the empty text, so all lines would be dropped.
bool preparaRiepilogoIva(cDatabaseFile& stampa, const QList<qint32>& chiavi, qint32 iSottoNumero)
{
    try {
        // For a whole document the totals copied with the header are right. For one sub-number
        // they would cover lines that are not printed, so they are replaced further down.
        const bool bTotaliDaRighe = iSottoNumero > 0;
        const cSelezione sel = selezione(chiavi, iSottoNumero);
        // The rate of the line's VAT code, as the document window reads it;
        // the line's own without a code.
        RecordsetPtr rs = leggi(
            QStringLiteral("SELECT M.RID AS FK_MOVIMENTO, M.USAPREZZIIVA, M.ID_CASSA, DM.CodProdotto AS CODPRODOTTO, "
                           "DM.FK_IVA, DM.ValoreIva AS VALORERIGA, IV.VALORE AS VALOREIVA, IV.CODICE AS CODIVA, "
                           "IV.DESCRIZIONE AS DESCIVA, DM.TotPrezzoNetto AS TOTPREZZONETTO, "
                           "DM.TotaleRiga AS TOTALERIGA "
                           "FROM Movimenti M INNER JOIN DettagliMovimento DM ON DM.FK_Movimento = M.RID "
                           "LEFT JOIN Iva IV ON IV.RID = DM.FK_IVA WHERE ")
                + sel.sql + QStringLiteral(" ORDER BY M.RID, DM.EXTRAPROG, DM.Pos, DM.RID"),
            sel.valori, QStringLiteral("preparaRiepilogoIva"));
        if (!rs || rs->isEmpty())
            return true;
        struct Codice {
            QString sCodice, sDescrizione;
        };
        struct Documento {
            qint32 lRid = 0;
            bool bPrezziIva = false;
            QList<cRigaTotali> righe;
            // Code and description by VAT key, needed later because the computed totals give back
            // only the key.
            QHash<qint32, Codice> codici;
        };
        QList<Documento> documenti;
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            const cRecordset& r = *rs;
            const qint32 lRid = r.integer(QStringLiteral("FK_MOVIMENTO"));
            // Comparing with the last document alone is enough because the query sorts by M.RID.
            // The document is added before kit lines are skipped, so one with nothing but kit
            // lines still has its entry and its totals.
            if (documenti.isEmpty() || documenti.last().lRid != lRid) {
                Documento d;
                d.lRid = lRid;
                // Counter sales are entered with prices with VAT.
                d.bPrezziIva = r.integer(QStringLiteral("USAPREZZIIVA")) != 0
                    || !r.value(QStringLiteral("ID_CASSA")).isNull();
                documenti << d;
            }
            // A kit line's amounts are its components'.
            if (!gDistintaBase.isEmpty() && r.text(QStringLiteral("CODPRODOTTO")).startsWith(gDistintaBase.left(1)))
                continue;
            Documento& d = documenti.last();
            cRigaTotali t;
            t.lIdIva = r.integer(QStringLiteral("FK_IVA"));
            bool ok = false;
            // The rate is looked for in three places: the VAT code, then the line's own value,
            // then 0. ok tells whether a number was found, so a code with a real rate of 0 is kept
            // and does not fall through to the line's value.
            t.aliquota = Decimale::fromVariant(r.value(QStringLiteral("VALOREIVA")), &ok);
            if (!ok)
                t.aliquota = Decimale::fromVariant(r.value(QStringLiteral("VALORERIGA")), &ok);
            if (!ok)
                t.aliquota = Decimale::fromInt(0);
            t.imponibile = r.money(QStringLiteral("TOTPREZZONETTO"));
            t.totale = r.money(QStringLiteral("TOTALERIGA"));
            d.righe << t;
            // Lines with the same VAT key replace the entry with the same texts, so repeated
            // inserts do no harm.
            d.codici.insert(t.lIdIva, {r.text(QStringLiteral("CODIVA")), r.text(QStringLiteral("DESCIVA"))});
        }
        return stampa.run([&](cAdoSqlServer& db) {
            // Counts across all documents, not within each, since it becomes the RID of the row:
            // two documents with two rates and one rate get 1, 2 and 3.
            int iRiga = 0;
            for (const Documento& d : std::as_const(documenti)) {
                // The price mode is passed on because totals from prices that include VAT are
                // computed differently from those without.
                const cTotaliCalcolati t = calcolaTotaliDocumento(d.righe, d.bPrezziIva);
                // One sale of a document printed alone: its own totals.
                if (bTotaliDaRighe
                    && !db.executeSQL(QStringLiteral("UPDATE Movimenti SET TOTIMPONIBILE = ") + t.imponibile.toString()
                                          + QStringLiteral(", TOTIMPOSTA = ") + t.iva.toString()
                                          + QStringLiteral(", TOTDOCUMENTO = ") + t.totale.toString()
                                          + QStringLiteral(" WHERE RID = ") + QString::number(d.lRid),
                                      kModulo + QStringLiteral(".preparaRiepilogoIva")))
                    return false;
                for (const cTotaleAliquota& a : t.aliquote) {
                    // A key with no entry gives an empty Codice, and so two empty texts in the
                    // row.
                    const Codice c = d.codici.value(a.lIdIva);
                    const QString sql =
                        QStringLiteral("INSERT INTO RiepilogoIva (RID, FK_MOVIMENTO, CODIVA, DESCIVA, VALOREIVA, "
                                       "IMPONIBILE, IMPOSTA) VALUES (")
                        + QString::number(++iRiga) + QStringLiteral(", ") + QString::number(d.lRid)
                        + QStringLiteral(", ") + testo(c.sCodice) + QStringLiteral(", ") + testo(c.sDescrizione)
                        + QStringLiteral(", ") + a.aliquota.toString() + QStringLiteral(", ")
                        + a.imponibile.toString() + QStringLiteral(", ") + a.iva.toString() + u')';
                    if (!db.executeSQL(sql, kModulo + QStringLiteral(".preparaRiepilogoIva")))
                        return false;
                }
            }
            return true;
        });
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("preparaRiepilogoIva"));
        return false;
    }
}

// Reaches the due dates through the accounting entry of the document, so a document without an
// entry, or with an entry without due dates, adds no rows. They are sorted by date and then by
// key, which keeps dates that coincide in a fixed order.
bool preparaScadenze(cDatabaseFile& stampa, const QList<qint32>& chiavi)
{
    try {
        // Taken without a sub-number: the query has no lines to narrow, and the due dates belong
        // to the whole document.
        const cSelezione sel = selezione(chiavi);
        RecordsetPtr rs = leggi(QStringLiteral("SELECT S.RID, M.RID AS FK_MOVIMENTO, S.DATA, S.IMPORTO "
                                               "FROM Movimenti M INNER JOIN PrimaNota PN ON PN.RID = M.FK_PRIMANOTA "
                                               "INNER JOIN Scadenze S ON S.FK_PrimaNota = PN.RID WHERE ")
                                    + sel.sql + QStringLiteral(" ORDER BY M.RID, S.DATA, S.RID"),
                                sel.valori, QStringLiteral("preparaScadenze"));
        if (!rs)
            return true;
        return stampa.run([&](cAdoSqlServer& db) {
            for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
                if (!scriviIntoScadenzeNewDB(db, *rs))
                    return false;
            }
            return true;
        });
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("preparaScadenze"));
        return false;
    }
}

// Writes the current row of rs, leaving it where it is. FK_MOVIMENTO is the key of the document
// and ties the row to its header in the print database; a missing amount is written as Null.
bool scriviIntoScadenzeNewDB(cAdoSqlServer& stampa, const cRecordset& rs)
{
    QString sSQL;
    try {
        sSQL = QStringLiteral("INSERT INTO Scadenze (RID, FK_MOVIMENTO, DATA, IMPORTO) VALUES (")
            + chiave(rs.value(QStringLiteral("RID"))) + QStringLiteral(", ")
            + chiave(rs.value(QStringLiteral("FK_MOVIMENTO"))) + QStringLiteral(", ")
            + stampa.getSQLDate(rs.value(QStringLiteral("DATA")), 1) + QStringLiteral(", ")
            + importo(rs.value(QStringLiteral("IMPORTO"))) + u')';
        return stampa.executeSQL(sSQL, kModulo + QStringLiteral(".scriviIntoScadenzeNewDB"));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("scriviIntoScadenzeNewDB"), QStringLiteral("SQL=") + sSQL);
        return false;
    }
}

// Returns false only after an exception, and in that case the whole preparation is rolled back.
bool preparaLogo(cDatabaseFile& stampa)
{
    try {
        // The logo is optional: without the file the document prints
        // without it, silently. A logo that is there but cannot be read has
        // been reported; the document prints without it too.
        const QString logo = cPaths::join(gReportPath, QStringLiteral("Logo.bmp"));
        if (!QFileInfo::exists(logo))
            return true;
        // The result of the call is deliberately left out of the return value, so that a picture
        // that cannot be loaded does not stop the print.
        stampa.run([&](cAdoSqlServer& db) { return getByteFromPicture(logo, db); });
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("preparaLogo"));
        return false;
    }
}

// Marks the document as printed and returns the date that is stored. Printed on 3 May and again on
// 10 May, it returns 3 May both times. An invalid date means that the update failed.
QDate updateDataStampa(qint32 lRid)
{
    try {
        cAdoSqlServer& db = ado();
        const QString src = kModuloFinestra + QStringLiteral(".updateDataStampa");
        // Only the first print is recorded: a date already there stays.
        const QDate oggi = QDate::currentDate();
        // A negative count is a failure. Zero is normal and means that no row was waiting for a
        // date, so the method goes on to read the stored one.
        if (db.executeSQLWithRA(QStringLiteral("UPDATE Movimenti SET DATASTAMPA = ") + db.getSQLDate(oggi, -1)
                                    + QStringLiteral(" WHERE RID = ") + QString::number(lRid)
                                    + QStringLiteral(" AND DATASTAMPA IS NULL"),
                                src)
            < 0)
            return QDate();
        // The date is read back instead of returning today's, because the stored one may come from
        // an earlier print or from another computer that printed first.
        const QVariant v = db.getValueBySQL(QStringLiteral("SELECT DATASTAMPA FROM Movimenti WHERE RID = ?"), {lRid}, src);
        return variantToDateTime(v).date();
    } catch (...) {
        segnalaEccezione(kModuloFinestra, QStringLiteral("updateDataStampa"));
        return QDate();
    }
}
