/*
 * Compares the tables, columns and indexes of a live SQLite file with the schema from
 * schema::principale(), and can bring the file up to it. differenze only reads and returns what is
 * absent, while UpdateAccessDataBase takes one snapshot with leggiStruttura and then creates,
 * alters, fills and cleans inside a single transaction. The steps share that snapshot, taken
 * before the first change, so their order matters. A step that fails writes its reason to the
 * error log and returns false, which abandons the whole unit. Two cLog objects hold their lines
 * back until the outcome is known.
 */
#include "bAggiornaDB.h"

#include "common/cAdoSqlServer.h"
#include "common/cSchema.h"
#include "platform/cPaths.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>

namespace aggiornaDB {

namespace {

const QString kSorgente = QStringLiteral("bQuarnelo.UpdateAccessDataBase");

// Appends stamped lines to one of the logs. Inside the unit of work the
// lines are held back: a run rolled back, or run again after another
// program's lock, must leave no line for a change that was not kept.
class cLog
{
public:
    explicit cLog(const QString& file) : m_file(file)
    {
        // Truncate empties the file at construction, so a log holds the lines of the latest run
        // only.
        m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    }
    void scrivi(const QString& riga)
    {
        // The stamp is taken here and not when the line reaches the file, so a line held back
        // keeps the time at which its step ran.
        const QString r =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("  ") + riga;
        if (m_trattieni)
            m_attesa << r;
        else
            scriviRiga(r);
    }
    // From here the lines wait; those of an earlier run are forgotten.
    void trattieni()
    {
        // Called at the start of the unit's body, which may run more than once; without the clear,
        // lines of an abandoned attempt would be written together with those of the one that was
        // kept.
        m_trattieni = true;
        m_attesa.clear();
    }
    // The lines held back are written (conferma) or forgotten.
    void rilascia(bool conferma)
    {
        // Written in the order they were logged. With conferma false they are dropped, and either
        // way later calls of scrivi go straight to the file.
        if (conferma)
            for (const QString& r : std::as_const(m_attesa))
                scriviRiga(r);
        m_attesa.clear();
        m_trattieni = false;
    }

private:
    void scriviRiga(const QString& r)
    {
        // A log that could not be opened drops its lines silently, so a log problem does not stop
        // the update.
        if (!m_ok)
            return;
        // The stream lives for one line: its destructor hands the text over to m_file before the
        // next call.
        QTextStream ts(&m_file);
        ts << r << "\n";
    }

    QFile m_file;
    bool m_ok = false;
    bool m_trattieni = false;
    QStringList m_attesa;
};

QString nome(const QString& n)
{
    // Quotes an SQL identifier, doubling the quotes inside it: a"b becomes "a""b". Needed wherever
    // a name is put into the statement text, since identifiers cannot be bound as parameters.
    return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The tables of the live file and, per table, its columns (lower case).
struct Struttura {
    // Keys and columns are lower case because SQLite compares names without regard to case; every
    // lookup must lower its name first.
    QHash<QString, QSet<QString>> colonne; // table (lower case) -> columns
    QSet<QString> indici;                  // index names (lower case)
};

// Reads sqlite_master for the names, then each table's columns. If the first query gives no
// recordset the result is empty, which UpdateAccessDataBase takes as a failure.
Struttura leggiStruttura(cAdoSqlServer& db)
{
    Struttura s;
    RecordsetPtr rs = db.getNewRecordset(
        QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'index')"), QVariantList{},
        kSorgente);
    // Names are gathered first and the recordset closed before the per-table queries start. They
    // keep their original case here and are lowered only as keys.
    QStringList tabelle;
    if (rs) {
        while (!rs->isEOF()) {
            const QString n = rs->value(0).toString();
            if (rs->value(1).toString() == QLatin1String("table"))
                tabelle << n;
            else
                s.indici.insert(n.toLower());
            rs->MoveNext();
        }
        rs->Close();
    }
    db.disconnect();
    for (const QString& t : tabelle) {
        QSet<QString> cols;
        RecordsetPtr rc = db.getNewRecordset(QStringLiteral("PRAGMA table_info(%1)").arg(nome(t)), QVariantList{},
                                             kSorgente);
        if (rc) {
            while (!rc->isEOF()) {
                cols.insert(rc->value(QStringLiteral("name")).toString().toLower());
                rc->MoveNext();
            }
            rc->Close();
        }
        db.disconnect();
        s.colonne.insert(t.toLower(), cols);
    }
    return s;
}

// The statements that create one table of the schema (table and indexes).
QStringList ddlTabella(const schema::Table& t)
{
    // A schema holding just this table makes schema::ddl produce its statements alone. The callers
    // count on the CREATE TABLE coming first and the indexes following in the order of
    // t.indexes().
    schema::Schema uno(QStringLiteral("tabella"));
    uno.table(t.name(), t.description()) = t;
    return schema::ddl(uno, 1);
}

// The definition of one column as the creation of its table writes it.
QString definizioneColonna(const schema::Table& t, const schema::Column& c)
{
    // Cuts the column's text out of the CREATE TABLE statement, so an added column is defined just
    // as in a new table. This relies on the layout schema::ddl writes: one definition per line,
    // indented by two spaces. An empty string means it was not found.
    const QString create = ddlTabella(t).value(0);
    const int a = create.indexOf(QStringLiteral("(\n  "));
    const int b = create.lastIndexOf(QStringLiteral("\n)"));
    if (a < 0 || b < a)
        return {};
    // The 4 is the length of the opening mark: bracket, line break, two spaces. From a body of "A"
    // INTEGER and "B" TEXT on two lines the split gives those two definitions.
    const QStringList parti = create.mid(a + 4, b - a - 4).split(QStringLiteral(",\n  "));
    // The closing quote and the space are part of the match, so column A does not pick up the
    // definition of column AB.
    const QString inizio = nome(c.name) + u' ';
    for (const QString& p : parti)
        if (p.startsWith(inizio, Qt::CaseInsensitive))
            return p;
    return {};
}

// SQLite adds a column only when existing rows can take it: a NOT NULL
// column needs a default, and a reference a Null default.
QString colonnaDaAggiungere(const schema::Table& t, const schema::Column& c, QString* nota)
{
    QString d = definizioneColonna(t, c);
    // With no default to give the existing rows, "A" INTEGER NOT NULL is added as "A" INTEGER. The
    // note is set in this case only and ends up in the log line of the column.
    if (c.notNull && !c.defaultValue.isValid()) {
        d.replace(QStringLiteral(" NOT NULL"), QString());
        *nota = QStringLiteral(" (senza NOT NULL: le righe esistenti non hanno un valore)");
    }
    return d;
}

QString ultimoErrore(cAdoSqlServer& db)
{
    // Takes the last entry of the active connection's error list, or a fixed text when there is no
    // connection or no entry.
    const ConnessionePtr c = db.getActiveConnection();
    if (c && !c->Errors().isEmpty())
        return c->Errors().last().description;
    return QStringLiteral("errore non specificato");
}

// Journal entries written before the year column get the year of their
// date; an entry whose (year, number) an earlier entry already holds keeps
// it Null and is listed, so the unique key can be created.
const QString kDoppi = QStringLiteral(
    "FROM PrimaNota p WHERE p.ANNO IS NULL AND p.Data IS NOT NULL AND p.Progressivo IS NOT NULL AND EXISTS ("
    "SELECT 1 FROM PrimaNota d WHERE d.Progressivo = p.Progressivo AND d.RID <> p.RID AND ("
    "d.ANNO = YEAR(p.Data) OR (d.ANNO IS NULL AND d.Data IS NOT NULL AND YEAR(d.Data) = YEAR(p.Data) "
    "AND d.RID < p.RID)))");

// Lists the entries of kDoppi, gives the others their year, then adds the years found to
// AnniPrimaNota. Example: RIDs 10, 14 and 20 all have number 5, a 2021 date and no year; 10 gets
// 2021, while 14 and 20 are listed because a lower RID claims the number. If some other entry
// already holds 2021 with number 5, all three are listed.
bool riempiAnnoPrimaNota(cAdoSqlServer& db, cLog& log, cLog& err)
{
    RecordsetPtr rs = db.getNewRecordset(
        QStringLiteral("SELECT p.RID, p.Progressivo, YEAR(p.Data) AS A ") + kDoppi + QStringLiteral(" ORDER BY p.RID"),
        QVariantList{}, kSorgente);
    if (!rs) {
        err.scrivi(QStringLiteral("Lettura delle registrazioni di Prima Nota non riuscita: ") + ultimoErrore(db));
        return false;
    }
    int doppi = 0;
    while (!rs->isEOF()) {
        log.scrivi(QStringLiteral("PrimaNota RID %1: il numero %2 dell'anno %3 è già usato da un'altra registrazione; "
                                  "ANNO lasciato vuoto")
                       .arg(rs->value(0).toString(), rs->value(1).toString(), rs->value(2).toString()));
        // A listed entry keeps its Null year, so it is listed again at each later run until its
        // number or date changes.
        ++doppi;
        rs->MoveNext();
    }
    rs->Close();
    db.disconnect();
    // The same kDoppi condition picks the rows to leave out, so the entries listed above are the
    // ones skipped. Entries without a number are not in it and get their year too. A negative
    // count means failure, zero that nothing needed filling.
    const int n = db.executeSQLWithRA(
        QStringLiteral("UPDATE PrimaNota SET ANNO = YEAR(Data) WHERE ANNO IS NULL AND Data IS NOT NULL "
                       "AND RID NOT IN (SELECT p.RID ")
            + kDoppi + u')',
        QVariantList{}, kSorgente);
    if (n < 0) {
        err.scrivi(QStringLiteral("Scrittura dell'anno in PrimaNota non riuscita: ") + ultimoErrore(db));
        return false;
    }
    if (n > 0)
        log.scrivi(QStringLiteral("PrimaNota: anno scritto su %1 registrazioni").arg(n));
    if (doppi > 0)
        log.scrivi(QStringLiteral("PrimaNota: %1 registrazioni con numero ripetuto nell'anno, ANNO lasciato vuoto")
                       .arg(doppi));
    // Runs after the fill so that the years just written are included; those already present are
    // left out, which makes repeating it harmless.
    const int a = db.executeSQLWithRA(
        QStringLiteral("INSERT INTO AnniPrimaNota (ANNO) SELECT DISTINCT ANNO FROM PrimaNota WHERE ANNO IS NOT NULL "
                       "AND ANNO NOT IN (SELECT ANNO FROM AnniPrimaNota)"),
        QVariantList{}, kSorgente);
    if (a < 0) {
        err.scrivi(QStringLiteral("Scrittura degli anni di Prima Nota non riuscita: ") + ultimoErrore(db));
        return false;
    }
    if (a > 0)
        log.scrivi(QStringLiteral("AnniPrimaNota: %1 anni aggiunti").arg(a));
    return true;
}

bool eseguiIstruzione(cAdoSqlServer& db, const QString& sql, const QVariantList& par, const QString& cosa, cLog& log,
                      cLog& err)
{
    // On failure both the reason and the statement text go to the error log, without the bound
    // values. Callers return false at once, so no later step runs on a half-made structure.
    if (!db.executeSQL(sql, par, kSorgente)) {
        err.scrivi(cosa + QStringLiteral(" non riuscito: ") + ultimoErrore(db));
        err.scrivi(QStringLiteral("Istruzione: ") + sql);
        return false;
    }
    log.scrivi(cosa);
    return true;
}

// The links between documents that name a document no longer there (left
// by deletes of older programs).
const QString kOrfaniDocGenerati =
    QStringLiteral("FROM DocGenerati WHERE FK_MOVORIGINE NOT IN (SELECT RID FROM Movimenti) "
                   "OR FK_MOVDESTINAZIONE NOT IN (SELECT RID FROM Movimenti)");

// Removes them: how many, -1 on failure (in the error log).
int rimuoviDocGeneratiOrfani(cAdoSqlServer& db, cLog& log, cLog& err)
{
    // The condition is shared with differenze, so what is reported there is what gets deleted
    // here. A link is removed when either of its two documents is absent.
    const QString sql = QStringLiteral("DELETE ") + kOrfaniDocGenerati;
    const int n = db.executeSQLWithRA(sql, QVariantList{}, kSorgente);
    if (n < 0) {
        err.scrivi(QStringLiteral("Pulizia dei collegamenti tra documenti non riuscita: ") + ultimoErrore(db));
        err.scrivi(QStringLiteral("Istruzione: ") + sql);
        return -1;
    }
    if (n > 0)
        log.scrivi(QStringLiteral("DocGenerati: %1 collegamenti a documenti inesistenti eliminati").arg(n));
    return n;
}

} // namespace

QString fileLog()
{
    return cPaths::writableFile(QStringLiteral("DBUpdate.log"));
}

QString fileLogErrori()
{
    return cPaths::writableFile(QStringLiteral("DBUpdateErr.log"));
}

QStringList differenze(cAdoSqlServer& db)
{
    QStringList out;
    // An empty list is also the answer for other server types, where this check does not apply.
    if (db.TipoServer() != cAdoSqlServer::Access)
        return out;
    const Struttura s = leggiStruttura(db);
    for (const schema::Table& t : schema::principale().tables()) {
        const auto it = s.colonne.constFind(t.name().toLower());
        if (it == s.colonne.constEnd()) {
            // A missing table is reported once; its columns and indexes are not listed as well,
            // since creating the table brings them.
            out << QStringLiteral("Tabella ") + t.name();
            continue;
        }
        for (const schema::Column& c : t.columns())
            if (!it->contains(c.name.toLower()))
                out << QStringLiteral("Colonna ") + t.name() + u'.' + c.name;
        for (const schema::Index& i : t.indexes())
            if (!s.indici.contains(i.name.toLower()))
                out << QStringLiteral("Indice ") + i.name;
    }
    // The count names both tables, so it runs only when the file has both.
    if (s.colonne.contains(QStringLiteral("docgenerati")) && s.colonne.contains(QStringLiteral("movimenti"))) {
        const int n = db.getValueBySQL(QStringLiteral("SELECT COUNT(*) ") + kOrfaniDocGenerati, QVariantList{},
                                       kSorgente)
                          .toInt();
        db.disconnect();
        if (n > 0)
            out << QStringLiteral("Collegamenti DocGenerati a documenti inesistenti: %1").arg(n);
    }
    return out;
}

bool UpdateAccessDataBase(cAdoSqlServer& db)
{
    // Both logs are opened, and so emptied, before the server type is tested: a refused call also
    // replaces the earlier logs.
    cLog log(fileLog());
    cLog err(fileLogErrori());
    if (db.TipoServer() != cAdoSqlServer::Access) {
        err.scrivi(QStringLiteral("L'aggiornamento della struttura riguarda solo il DataBase SQLite."));
        return false;
    }
    log.scrivi(QStringLiteral("Aggiornamento della struttura del DataBase"));
    int modifiche = 0;
    const bool ok = eseguiTransazione(db, kSorgente, [&] {
        // Reset inside the body because the unit may run it again; otherwise the changes of an
        // abandoned attempt would be counted too.
        modifiche = 0;
        log.trattieni();
        err.trattieni();
        // The snapshot is not refreshed later. Tables created below stay absent from it, which is
        // how the column and index steps recognise and skip them.
        const Struttura s = leggiStruttura(db);
        // A file with no tables is treated as unreadable and refused, not filled from scratch.
        if (s.colonne.isEmpty()) {
            err.scrivi(QStringLiteral("Il DataBase non contiene tabelle leggibili: ") + ultimoErrore(db));
            return false;
        }
        // The tables created in this run, kept for the initial rows written at the end.
        QList<const schema::Table*> nuove;
        bool annoPrimaNota = false;
        // Tables first (with their indexes), then the columns of the
        // existing ones, then the data the new columns need, then the
        // missing indexes, which may be unique over the filled columns.
        for (const schema::Table& t : schema::principale().tables()) {
            if (s.colonne.contains(t.name().toLower()))
                continue;
            const QStringList st = ddlTabella(t);
            for (int i = 0; i < st.size(); ++i) {
                // Statement 0 is the table and statement i belongs to index i - 1: with two
                // indexes there are three statements, and i = 2 names the second index.
                const QString cosa = i == 0 ? QStringLiteral("Tabella creata: ") + t.name()
                                            : QStringLiteral("Indice creato: ") + t.indexes().value(i - 1).name;
                if (!eseguiIstruzione(db, st[i], {}, cosa, log, err))
                    return false;
                ++modifiche;
            }
            nuove << &t;
        }
        for (const schema::Table& t : schema::principale().tables()) {
            const auto it = s.colonne.constFind(t.name().toLower());
            if (it == s.colonne.constEnd())
                continue;
            for (const schema::Column& c : t.columns()) {
                if (it->contains(c.name.toLower()))
                    continue;
                QString nota;
                const QString def = colonnaDaAggiungere(t, c, &nota);
                if (!eseguiIstruzione(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(nome(t.name()), def), {},
                                      QStringLiteral("Colonna aggiunta: ") + t.name() + u'.' + c.name + nota, log, err))
                    return false;
                ++modifiche;
                // Only the columns of tables that were already there reach this point; a PrimaNota
                // created above has no entries to fill.
                if (t.name() == QLatin1String("PrimaNota") && c.name == QLatin1String("ANNO"))
                    annoPrimaNota = true;
            }
        }
        // Run also when the column was there: entries that an older
        // program wrote afterwards without a year get it now.
        if (schema::principale().find(QStringLiteral("AnniPrimaNota")) && (annoPrimaNota || s.colonne.contains(QStringLiteral("primanota")))) {
            if (!riempiAnnoPrimaNota(db, log, err))
                return false;
        }
        for (const schema::Table& t : schema::principale().tables()) {
            if (!s.colonne.contains(t.name().toLower()))
                continue;
            for (const schema::Index& i : t.indexes()) {
                // Indexes are matched by name alone, so one that exists under the same name with
                // other columns is left as it is.
                if (s.indici.contains(i.name.toLower()))
                    continue;
                // Columns keep the order of the schema, which decides the searches a composite
                // index can serve.
                QStringList cols;
                for (const QString& c : i.columns)
                    cols << nome(c);
                if (!eseguiIstruzione(db,
                                      QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                          .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), nome(i.name),
                                               nome(t.name()), cols.join(QStringLiteral(", "))),
                                      {}, QStringLiteral("Indice creato: ") + i.name, log, err))
                    return false;
                ++modifiche;
            }
        }
        // The snapshot is asked, so this runs only if both tables existed before the update.
        if (s.colonne.contains(QStringLiteral("docgenerati")) && s.colonne.contains(QStringLiteral("movimenti"))) {
            const int n = rimuoviDocGeneratiOrfani(db, log, err);
            if (n < 0)
                return false;
            // Removed links count as changes, so a run that only cleans them does not log that
            // nothing was needed. Filled years and initial rows are not counted, but have log
            // lines of their own.
            modifiche += n;
        }
        // Initial rows go only into tables created in this run, so rows that users changed or
        // deleted in existing tables are not written back. By now all the new tables exist.
        for (const schema::Table* t : nuove) {
            for (const schema::SeedRow& r : t->seeds()) {
                QStringList cols, segni;
                QVariantList vals;
                for (const auto& v : r.values) {
                    cols << nome(v.first);
                    // Values are bound through one placeholder per column, so cols, segni and vals
                    // must grow together.
                    segni << QStringLiteral("?");
                    vals << v.second;
                }
                if (!eseguiIstruzione(db,
                                      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(nome(t->name()), cols.join(QStringLiteral(", ")),
                                               segni.join(QStringLiteral(", "))),
                                      vals, QStringLiteral("Riga iniziale scritta in ") + t->name(), log, err))
                    return false;
            }
        }
        return true;
    });
    // The changes are in the file only once the unit has committed; the
    // errors told are those of the run that gave up.
    log.rilascia(ok);
    // Opposite to the other log: after a success the held errors are dropped. Both releases must
    // come before the closing lines below, which would otherwise be held back and lost.
    err.rilascia(!ok);
    if (!ok) {
        err.scrivi(QStringLiteral("Aggiornamento annullato: nessuna modifica è stata salvata."));
        log.scrivi(QStringLiteral("Aggiornamento non riuscito: vedere DBUpdateErr.log"));
        return false;
    }
    // Zero is the normal result of running the update again on a file that already matches the
    // schema.
    log.scrivi(modifiche == 0 ? QStringLiteral("Struttura già aggiornata: nessuna modifica necessaria")
                              : QStringLiteral("Aggiornamento completato"));
    return true;
}

}
