// The access object's explanation of errors: which provider errors mean a
// lost connection, how a driver's error is recorded and reported (a
// deadlock or a file held by another program kept silent while its unit of
// work will run again), a refused delete told as the integrity message, a
// row written with a reference to a record that is gone or with a text too
// long told by name, and the Italian sentences that say what to do about a
// common database error. Uses the private header and the error path
// (bErrori); it opens no connection and no window of its own.

#include "cAdoInterno.h"

// ---------------------------------------------------------------------------
// Errors that say what happened to the connection or the transaction

namespace adoInterno {
// The client error codes of a connection the server closed (gone away, lost
// during a query, lost with a system error, closed for inactivity, killed;
// MariaDB's client library: read or write on a closed socket).
bool codiceConnessionePersa(qint64 n)
{
    return n == 2006 || n == 2013 || n == 2055 || n == 4031 || n == 1927 || n == 5013 || n == 5014;
}

// The connection under the statement is gone: MariaDB/MySQL client errors,
// and the ODBC driver's communication failures.
bool connessionePersa(const QSqlError& e, Driver d, qint64 native)
{
    if (d == Driver::Sqlite || d == Driver::None)
        return false;
    if (codiceConnessionePersa(native))
        return true;
    if (d == Driver::Odbc) {
        const QString t = e.nativeErrorCode() + u' ' + e.text();
        static const QRegularExpression re(
            QStringLiteral("\\b08S01\\b|\\b08003\\b|\\b08007\\b|gone away|Lost connection|Communication link failure|"
                           "Connection was killed|connection is closed|not connected|Broken pipe"),
            QRegularExpression::CaseInsensitiveOption);
        return re.match(t).hasMatch();
    }
    return false;
}

// The native code of a driver error: the number the driver gives, or the
// first error number its text carries (the ODBC driver's texts).
qint64 codiceNativo(const QSqlError& e)
{
    bool ok = false;
    const qint64 n = e.nativeErrorCode().trimmed().toLongLong(&ok);
    if (ok)
        return n;
    static const QRegularExpression re(QStringLiteral("(?:^|[^0-9A-Z])([0-9]{3,5})(?![0-9])"));
    const auto m = re.match(e.nativeErrorCode());
    if (m.hasMatch())
        return m.captured(1).toLongLong();
    return 0;
}
}

// ---------------------------------------------------------------------------
// The errors of a statement: recorded, reported, or kept for the retry

void cAdoSqlServer::recordError(const QSqlError& e)
{
    cProviderError pe;
    pe.description = e.text().trimmed();
    pe.nativeError = codiceNativo(e);
    pe.number = pe.nativeError != 0 ? pe.nativeError : qint64(e.type());
    Driver d = (m_current && m_current->m_phys) ? m_current->m_phys->driver : Driver::None;
    if (m_current && m_current->m_phys) {
        // A driver that lost its connection can give later errors with no
        // text and no number: such a report carries the provider's last
        // error instead of an empty window.
        cProviderError& last = m_current->m_phys->lastError;
        if (pe.description.isEmpty() && !last.description.isEmpty()) {
            pe.description = last.description;
            if (pe.nativeError == 0) {
                pe.nativeError = last.nativeError;
                pe.number = last.number;
            }
        }
        if (!pe.description.isEmpty() && pe.nativeError != 0)
            last = pe;
    }
    if (pe.description.isEmpty())
        pe.description = QStringLiteral("Il driver del database ha segnalato un errore senza descriverlo.");
    pe.source = d == Driver::Sqlite ? QStringLiteral("QSQLITE")
        : d == Driver::MySql        ? QStringLiteral("QMYSQL")
        : d == Driver::Odbc         ? QStringLiteral("QODBC")
                                    : kModulo;
    // ODBC drivers give "[state] message"-style texts; keep the state apart.
    static const QRegularExpression st(QStringLiteral("\\b([0-9A-Z]{5})\\b"));
    if (d == Driver::Odbc) {
        auto m = st.match(e.nativeErrorCode());
        if (m.hasMatch())
            pe.sqlState = m.captured(1);
    }
    if (m_current)
        m_current->m_errors << pe;
}

void cAdoSqlServer::recordError(qint64 number, const QString& description)
{
    cProviderError pe;
    pe.number = number;
    pe.description = description;
    pe.source = QStringLiteral("TOLVX::") + kModulo;
    if (m_current)
        m_current->m_errors << pe;
}

namespace adoInterno {
// A transaction the server ended because of another one: deadlock or lock
// wait timeout (MariaDB/MySQL 1213 and 1205, SQL Server 1205).
// On the embedded file: another program holds it where SQLite would not
// wait (a write asked by a connection that still reads, a read on an older
// snapshot of the log).
bool erroreRitentabile(const cProviderError& e, short kind)
{
    if (kind == 2)
        return e.nativeError == 1213 || e.nativeError == 1205;
    if (kind == 0)
        return e.nativeError == 1205;
    if (kind == 1)
        return e.source == QLatin1String("QSQLITE") && cSqliteFunzioni::occupato(e.nativeError);
    return false;
}
}

void cAdoSqlServer::guastaTransazione(bool ritentabile)
{
    if (!m_inTrans || m_transGuasta)
        return;
    m_transGuasta = true;
    m_guastoRitentabile = ritentabile;
    if (m_current && !m_current->m_errors.isEmpty())
        m_erroreGuasto = m_current->m_errors.last();
    if (ritentabile && m_silenziaRitentabili)
        m_daRitentare = true;
}

void cAdoSqlServer::reportLast(const QString& routine, const QString& info)
{
    cProviderError pe;
    if (m_current && !m_current->m_errors.isEmpty())
        pe = m_current->m_errors.last();
    else
        pe.description = QStringLiteral("Connessione non aperta.");
    // A unit of work that will run again after a deadlock reports nothing
    // now: only its last failure is shown.
    if (m_silenziaRitentabili
        && (erroreRitentabile(pe, m_tipoServer) || (m_transGuasta && m_guastoRitentabile))) {
        m_daRitentare = true;
        // Kept: the run that gives up on the file's wait reports it.
        m_silenziato = pe;
        m_silenziatoRoutine = routine;
        m_silenziatoInfo = info;
        return;
    }
    if (m_senzaConnessione && !m_inTrans && pe.number == 3704 && pe.source == kModulo)
        return;
    segnalaErrore(pe.number, pe.description, pe.source, kModulo, routine, info);
}

bool cAdoSqlServer::isIntegrityViolation() const
{
    if (!m_current || m_current->m_errors.isEmpty() || !m_current->m_phys)
        return false;
    const cProviderError& e = m_current->m_errors.last();
    // A row written with a reference to a record that is gone is an error
    // that says which record (riferimentoViolato), not a refused delete.
    if (scriveRiferimento(m_lastSql))
        return false;
    switch (m_current->m_phys->driver) {
    case Driver::Sqlite:
        // A constraint failure (primary code 19 under any extended code:
        // RESTRICT actions report themselves as trigger constraints) whose
        // text names the foreign key.
        return e.nativeError == 787
            || ((e.nativeError & 0xff) == 19
                && e.description.contains(QLatin1String("FOREIGN KEY constraint"), Qt::CaseInsensitive));
    case Driver::MySql:
        return e.nativeError == 1451 || e.nativeError == 1217;
    case Driver::Odbc:
        if (m_current->m_phys->kind == 0)
            return e.nativeError == 547;
        return e.nativeError == 1451 || e.nativeError == 1217;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// A row written with a reference to a record that is gone

namespace adoInterno {

const QString kSalvataggioNonRiuscito = QStringLiteral("Il salvataggio non è riuscito: ");

// The statement writes a row (its references are checked): an insert or an
// update. A delete refused by a reference is the integrity message.
bool scriveRiferimento(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(INSERT|UPDATE)\\b"), QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// The text split at its commas outside brackets and literals.
QStringList dividiVirgole(const QString& t)
{
    QStringList out;
    int livello = 0;
    QChar apice;
    QString cur;
    for (const QChar c : t) {
        if (!apice.isNull()) {
            cur += c;
            if (c == apice)
                apice = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            apice = c;
        } else if (c == u'(') {
            ++livello;
        } else if (c == u')') {
            --livello;
        } else if (c == u',' && livello == 0) {
            out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

// The text between the bracket at apertura and its closing one.
QString traParentesi(const QString& t, qsizetype apertura, qsizetype* fine)
{
    int livello = 0;
    QChar apice;
    for (qsizetype i = apertura; i < t.size(); ++i) {
        const QChar c = t[i];
        if (!apice.isNull()) {
            if (c == apice)
                apice = QChar();
        } else if (c == u'\'' || c == u'"') {
            apice = c;
        } else if (c == u'(') {
            ++livello;
        } else if (c == u')' && --livello == 0) {
            if (fine)
                *fine = i;
            return t.mid(apertura + 1, i - apertura - 1);
        }
    }
    return {};
}

QString nomeColonna(QString n)
{
    n = n.trimmed();
    if (n.size() >= 2 && (n.front() == u'`' || n.front() == u'"' || n.front() == u'['))
        n = n.mid(1, n.size() - 2);
    return n;
}

// The value a statement writes into each column it names: the bound
// parameter of a "?", the literal written in, or nothing for an expression.
// Columns in upper case.
QHash<QString, QVariant> valoriScritti(const QString& sql, const QVariantList& params, QString* tabella)
{
    QHash<QString, QVariant> out;
    static const QRegularExpression ins(QStringLiteral("^\\s*INSERT\\s+INTO\\s+([`\"\\[]?\\w+[`\"\\]]?)\\s*\\("),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression upd(QStringLiteral("^\\s*UPDATE\\s+([`\"\\[]?\\w+[`\"\\]]?)\\s+SET\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    int prossimo = 0;
    auto valore = [&](const QString& espr) -> QVariant {
        const QString e = espr.trimmed();
        const qsizetype domande = e.count(u'?');
        if (e == QLatin1String("?"))
            return params.value(prossimo++);
        prossimo += int(domande);
        if (e.size() >= 2 && e.front() == u'\'' && e.back() == u'\'')
            return e.mid(1, e.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        bool ok = false;
        const qlonglong n = e.toLongLong(&ok);
        if (ok)
            return n;
        return {};
    };
    QStringList colonne, valori;
    if (auto m = ins.match(sql); m.hasMatch()) {
        *tabella = nomeColonna(m.captured(1));
        qsizetype fine = -1;
        colonne = dividiVirgole(traParentesi(sql, m.capturedEnd(0) - 1, &fine));
        const qsizetype v = sql.indexOf(QLatin1String("VALUES"), fine, Qt::CaseInsensitive);
        const qsizetype aperta = v < 0 ? -1 : sql.indexOf(u'(', v);
        if (aperta < 0)
            return out;
        valori = dividiVirgole(traParentesi(sql, aperta, nullptr));
    } else if (auto u = upd.match(sql); u.hasMatch()) {
        *tabella = nomeColonna(u.captured(1));
        QString resto = sql.mid(u.capturedEnd(0));
        static const QRegularExpression dove(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
        const auto w = dove.match(resto);
        if (w.hasMatch())
            resto = resto.left(w.capturedStart(0));
        for (const QString& a : dividiVirgole(resto)) {
            const qsizetype uguale = a.indexOf(u'=');
            if (uguale < 0)
                return out;
            colonne << a.left(uguale);
            valori << a.mid(uguale + 1);
        }
    }
    if (colonne.size() != valori.size())
        return out;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        out.insert(nomeColonna(colonne[i]).toUpper(), valore(valori[i]));
    return out;
}

bool riferimentoViolato(const cProviderError& e, Driver d, short kind)
{
    switch (d) {
    case Driver::Sqlite:
        return e.nativeError == 787
            || ((e.nativeError & 0xff) == 19
                && e.description.contains(QLatin1String("FOREIGN KEY constraint"), Qt::CaseInsensitive));
    case Driver::MySql:
        return e.nativeError == 1452;
    case Driver::Odbc:
        return kind == 0 ? e.nativeError == 547 : e.nativeError == 1452;
    default:
        return false;
    }
}

// Puts before the driver's text of such an error the sentence that says
// which record the row needed and that it no longer exists; esiste tells
// whether a key is in a table (looked up on the statement's connection).
void descriviRiferimentoMancante(const QString& sql, const QVariantList& params, cProviderError& e,
                                 const std::function<std::optional<bool>(const QString&, const QString&, qlonglong)>& esiste)
{
    QString tabella;
    const QHash<QString, QVariant> valori = valoriScritti(sql, params, &tabella);
    // The server names the reference that failed; SQLite does not: each
    // reference of the table that the row writes is looked up.
    QList<QPair<QString, QPair<QString, QString>>> riferimenti; // column, (table, key column)
    static const QRegularExpression mysql(
        QStringLiteral("FOREIGN KEY \\(`?(\\w+)`?\\) REFERENCES `?(\\w+)`? \\(`?(\\w+)`?\\)"),
        QRegularExpression::CaseInsensitiveOption);
    if (auto m = mysql.match(e.description); m.hasMatch()) {
        riferimenti << qMakePair(m.captured(1), qMakePair(m.captured(2), m.captured(3)));
    } else if (const schema::Table* t = schema::principale().find(tabella)) {
        for (const schema::Column& c : t->columns())
            if (!c.refTable.isEmpty())
                riferimenti << qMakePair(c.name, qMakePair(c.refTable, c.refColumn));
    }
    QString cosa;
    for (const auto& r : riferimenti) {
        const QVariant v = valori.value(r.first.toUpper());
        bool ok = false;
        const qlonglong chiave = v.toLongLong(&ok);
        if (!ok || chiave <= 0)
            continue;
        if (esiste(r.second.first, r.second.second, chiave).value_or(true))
            continue;
        cosa = QStringLiteral("il record di \u00AB%1\u00BB con chiave %2").arg(r.second.first).arg(chiave);
        // A document line carries the code and description of its product.
        if (r.second.first.compare(QLatin1String("Prodotti"), Qt::CaseInsensitive) == 0) {
            const QString cod = valori.value(QStringLiteral("CODPRODOTTO")).toString().trimmed();
            const QString desc = valori.value(QStringLiteral("DESCPRODOTTO")).toString().trimmed();
            if (!cod.isEmpty() || !desc.isEmpty())
                cosa = QStringLiteral("il prodotto \u00AB%1\u00BB (chiave %2)")
                           .arg(cod.isEmpty() || desc.isEmpty() ? QString(cod + desc) : QString(cod + QStringLiteral(" - ") + desc))
                           .arg(chiave);
        }
        break;
    }
    if (cosa.isEmpty())
        cosa = tabella.isEmpty() ? QStringLiteral("un record a cui si riferisce")
                                 : QStringLiteral("un record a cui si riferisce la riga di \u00AB%1\u00BB").arg(tabella);
    e.description = kSalvataggioNonRiuscito + cosa
        + QStringLiteral(" non esiste più: forse è stato eliminato da un altro programma. Controllare i dati e "
                         "ripetere l'operazione.\n\n")
        + e.description;
}

// A text longer than its column: SQLite's check of the schema's length
// ("CHECK constraint failed: length("CODICE") <= 50") or MariaDB's 1406
// ("Data too long for column 'CODICE' at row 1"). Puts before the driver's
// text the sentence that names the field, its table and its limit (the
// limit from the schema description when the server does not give it).
void descriviTroppoLungo(const QString& sql, cProviderError& e, Driver d)
{
    static const QRegularExpression check(
        QStringLiteral("CHECK constraint failed:.*length\\(\\s*[`\"\\[]?(\\w+)[`\"\\]]?\\s*\\)\\s*<=\\s*(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lungo(QStringLiteral("Data too long for column '(\\w+)'"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString colonna;
    int limite = 0;
    if (d == Driver::Sqlite && (e.nativeError & 0xff) == 19) {
        const auto m = check.match(e.description);
        if (!m.hasMatch())
            return;
        colonna = m.captured(1);
        limite = m.captured(2).toInt();
    } else if ((d == Driver::MySql || d == Driver::Odbc) && e.nativeError == 1406) {
        const auto m = lungo.match(e.description);
        if (!m.hasMatch())
            return;
        colonna = m.captured(1);
    } else {
        return;
    }
    QString tabella;
    valoriScritti(sql, {}, &tabella);
    const schema::Table* t = tabella.isEmpty() ? nullptr : schema::principale().find(tabella);
    if (const schema::Column* c = t ? t->column(colonna) : nullptr) {
        colonna = c->name;
        if (limite <= 0)
            limite = c->length;
    }
    QString campo = QStringLiteral("il testo del campo \u00AB%1\u00BB").arg(colonna);
    if (t)
        campo += QStringLiteral(" di \u00AB%1\u00BB").arg(t->name());
    const QString quanto = limite > 0 ? QStringLiteral(" supera i %1 caratteri che il campo può contenere").arg(limite)
                                      : QStringLiteral(" è più lungo di quanto il campo possa contenere");
    e.description = kSalvataggioNonRiuscito + campo + quanto
        + QStringLiteral(". Accorciarlo e ripetere l'operazione: non è stato salvato nulla.\n\n") + e.description;
}

} // namespace

// ---------------------------------------------------------------------------
// The sentences that tell the user what to do about a database error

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
