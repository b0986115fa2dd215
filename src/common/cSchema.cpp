#include "cSchema.h"

#include "bErrori.h"
#include "cAdoSqlServer.h"
#include "cSqliteFunzioni.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace schema {

QVariant valoreSeme(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<AnnoDiCreazione>())
        return QString::number(QDate::currentDate().year());
    return v;
}

Table::Table(QString name, QString description) : m_name(std::move(name)), m_description(std::move(description)) {}

Table& Table::add(const QString& name, Type t, int length)
{
    Column c;
    c.name = name;
    c.type = t;
    c.length = length;
    if (t == Type::Key)
        c.notNull = true;
    m_columns << c;
    return *this;
}

Column& Table::last()
{
    Q_ASSERT(!m_columns.isEmpty());
    return m_columns.last();
}

Table& Table::key(const QString& name) { return add(name, Type::Key); }
Table& Table::integer(const QString& name) { return add(name, Type::Integer); }
Table& Table::smallint(const QString& name) { return add(name, Type::SmallInt); }
Table& Table::bigint(const QString& name) { return add(name, Type::BigInt); }
Table& Table::text(const QString& name, int length) { return add(name, Type::Text, length); }
Table& Table::memo(const QString& name) { return add(name, Type::Memo); }
Table& Table::money(const QString& name) { return add(name, Type::Money); }
Table& Table::real(const QString& name) { return add(name, Type::Double); }
Table& Table::date(const QString& name) { return add(name, Type::Date); }
Table& Table::datetime(const QString& name) { return add(name, Type::DateTime); }
Table& Table::time(const QString& name) { return add(name, Type::Time); }
Table& Table::blob(const QString& name) { return add(name, Type::Blob); }

Table& Table::notNull() { last().notNull = true; return *this; }
Table& Table::defaultValue(const QVariant& v) { last().defaultValue = v; return *this; }
Table& Table::caseSensitive() { last().caseSensitive = true; return *this; }
Table& Table::note(const QString& text) { last().note = text; return *this; }
Table& Table::fieldLength(int length) { last().fieldLength = length; return *this; }

Table& Table::references(const QString& table, const QString& reason, OnDelete onDelete, const QString& column)
{
    Column& c = last();
    c.refTable = table;
    c.refColumn = column;
    c.onDelete = onDelete;
    c.refReason = reason;
    return *this;
}

Table& Table::index() { return indexOn({last().name}); }
Table& Table::unique() { return uniqueOn({last().name}); }

Table& Table::indexOn(const QStringList& columns, const QString& name)
{
    Index i;
    i.columns = columns;
    i.unique = false;
    i.name = name.isEmpty() ? QStringLiteral("IX_%1_%2").arg(m_name, columns.join(u'_')) : name;
    m_indexes << i;
    return *this;
}

Table& Table::uniqueOn(const QStringList& columns, const QString& name)
{
    Index i;
    i.columns = columns;
    i.unique = true;
    i.name = name.isEmpty() ? QStringLiteral("UX_%1_%2").arg(m_name, columns.join(u'_')) : name;
    m_indexes << i;
    return *this;
}

Table& Table::seed(const QList<QPair<QString, QVariant>>& values)
{
    m_seeds << SeedRow{values};
    return *this;
}

const Column* Table::column(const QString& name) const
{
    for (const Column& c : m_columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool Table::hasKey() const
{
    for (const Column& c : m_columns)
        if (c.type == Type::Key)
            return true;
    return false;
}

Table& Schema::table(const QString& name, const QString& description)
{
    m_tables << Table(name, description);
    return m_tables.last();
}

const Table* Schema::find(const QString& name) const
{
    for (const Table& t : m_tables)
        if (t.name().compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// ---------------------------------------------------------------------------

namespace {

QString q(const QString& name, int kind)
{
    switch (kind) {
    case 0: return u'[' + name + u']';
    case 2: return u'`' + name + u'`';
    default: return u'"' + name + u'"';
    }
}

QString literal(const QVariant& v, int kind)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default: {
        QString s = v.toString();
        s.replace(u'\'', QStringLiteral("''"));
        return (kind == 0 ? QStringLiteral("N'") : QStringLiteral("'")) + s + u'\'';
    }
    }
}

} // namespace

QString sqlType(const Column& c, int kind)
{
    const bool ci = !c.caseSensitive;
    switch (kind) {
    case 1: // SQLite
        switch (c.type) {
        case Type::Key: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case Type::Integer: return QStringLiteral("INTEGER");
        case Type::SmallInt: return QStringLiteral("SMALLINT");
        case Type::BigInt: return QStringLiteral("BIGINT");
        case Type::Text:
            return QStringLiteral("VARCHAR(%1)").arg(c.length)
                + (ci ? QStringLiteral(" COLLATE ") + QString::fromLatin1(cSqliteFunzioni::kCollation) : QString());
        case Type::Memo:
            return QStringLiteral("TEXT")
                + (ci ? QStringLiteral(" COLLATE ") + QString::fromLatin1(cSqliteFunzioni::kCollation) : QString());
        case Type::Money: return QStringLiteral("NUMERIC(19,4)");
        case Type::Double: return QStringLiteral("DOUBLE");
        case Type::Date:
        case Type::DateTime:
        case Type::Time: return QStringLiteral("TEXT");
        case Type::Blob: return QStringLiteral("BLOB");
        }
        break;
    case 2: // MariaDB / MySQL
        switch (c.type) {
        case Type::Key: return QStringLiteral("INT NOT NULL AUTO_INCREMENT PRIMARY KEY");
        case Type::Integer: return QStringLiteral("INT");
        case Type::SmallInt: return QStringLiteral("SMALLINT");
        case Type::BigInt: return QStringLiteral("BIGINT");
        case Type::Text:
            return QStringLiteral("VARCHAR(%1)").arg(c.length) + (ci ? QString() : QStringLiteral(" COLLATE utf8mb4_bin"));
        case Type::Memo: return QStringLiteral("LONGTEXT") + (ci ? QString() : QStringLiteral(" COLLATE utf8mb4_bin"));
        case Type::Money: return QStringLiteral("DECIMAL(19,4)");
        case Type::Double: return QStringLiteral("DOUBLE");
        case Type::Date:
        case Type::DateTime: return QStringLiteral("DATETIME");
        case Type::Time: return QStringLiteral("TIME");
        case Type::Blob: return QStringLiteral("LONGBLOB");
        }
        break;
    case 0: // SQL Server
        switch (c.type) {
        case Type::Key: return QStringLiteral("INT IDENTITY(1,1) NOT NULL PRIMARY KEY");
        case Type::Integer: return QStringLiteral("INT");
        case Type::SmallInt: return QStringLiteral("SMALLINT");
        case Type::BigInt: return QStringLiteral("BIGINT");
        case Type::Text: return QStringLiteral("NVARCHAR(%1)").arg(c.length);
        case Type::Memo: return QStringLiteral("NVARCHAR(MAX)");
        case Type::Money: return QStringLiteral("DECIMAL(19,4)");
        case Type::Double: return QStringLiteral("FLOAT");
        case Type::Date:
        case Type::DateTime: return QStringLiteral("DATETIME");
        case Type::Time: return QStringLiteral("TIME");
        case Type::Blob: return QStringLiteral("VARBINARY(MAX)");
        }
        break;
    }
    return QString();
}

QStringList ddl(const Schema& s, int kind, const QString& collazione)
{
    const QString collazioneTesti = collazione.isEmpty() ? QStringLiteral("utf8mb4_uca1400_as_ci") : collazione;
    QStringList out;
    QStringList foreign;
    for (const Table& t : s.tables()) {
        QStringList cols;
        for (const Column& c : t.columns()) {
            QString d = q(c.name, kind) + u' ' + sqlType(c, kind);
            if (c.type != Type::Key && c.notNull)
                d += QStringLiteral(" NOT NULL");
            if (c.defaultValue.isValid())
                d += QStringLiteral(" DEFAULT ") + literal(c.defaultValue, kind);
            if (kind == 1 && c.type == Type::Text && c.length > 0)
                d += QStringLiteral(" CHECK (length(%1) <= %2)").arg(q(c.name, kind)).arg(c.length);
            if (!c.refTable.isEmpty()) {
                const QString act = c.onDelete == OnDelete::Cascade ? QStringLiteral(" ON DELETE CASCADE")
                    : c.onDelete == OnDelete::SetNull                 ? QStringLiteral(" ON DELETE SET NULL")
                    : kind == 0                                        ? QStringLiteral(" ON DELETE NO ACTION")
                                                                       : QStringLiteral(" ON DELETE RESTRICT");
                if (kind == 1) {
                    d += QStringLiteral(" REFERENCES ") + q(c.refTable, kind) + u'(' + q(c.refColumn, kind) + u')' + act;
                } else {
                    foreign << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4(%5)%6")
                                   .arg(q(t.name(), kind), q(QStringLiteral("FK_%1_%2").arg(t.name(), c.name), kind),
                                        q(c.name, kind), q(c.refTable, kind), q(c.refColumn, kind), act);
                }
            }
            cols << d;
        }
        QString create = QStringLiteral("CREATE TABLE ") + q(t.name(), kind) + QStringLiteral(" (\n  ")
            + cols.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)");
        if (kind == 2)
            create += QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=") + collazioneTesti;
        out << create;
        for (const Index& i : t.indexes()) {
            QStringList ic;
            for (const QString& c : i.columns)
                ic << q(c, kind);
            out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                       .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), q(i.name, kind), q(t.name(), kind),
                            ic.join(QStringLiteral(", ")));
        }
    }
    out << foreign;
    return out;
}

namespace {
// The seed rows as statements with positional parameters.
QList<QPair<QString, QVariantList>> seedStatements(const Schema& s, int kind)
{
    QList<QPair<QString, QVariantList>> out;
    for (const Table& t : s.tables()) {
        if (t.seeds().isEmpty())
            continue;
        bool explicitKey = false;
        for (const SeedRow& r : t.seeds()) {
            QStringList cols, marks;
            QVariantList vals;
            for (const auto& v : r.values) {
                cols << q(v.first, kind);
                marks << QStringLiteral("?");
                vals << valoreSeme(v.second);
                const Column* c = t.column(v.first);
                if (c && c->type == Type::Key)
                    explicitKey = true;
            }
            out << qMakePair(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(q(t.name(), kind), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                             vals);
        }
        if (kind == 0 && explicitKey) {
            out.insert(out.size() - t.seeds().size(),
                       qMakePair(QStringLiteral("SET IDENTITY_INSERT %1 ON").arg(q(t.name(), kind)), QVariantList()));
            out << qMakePair(QStringLiteral("SET IDENTITY_INSERT %1 OFF").arg(q(t.name(), kind)), QVariantList());
        }
    }
    return out;
}
}

bool creaTabelle(cAdoSqlServer& db, const Schema& s)
{
    const int kind = db.TipoServer();
    const QString src = QStringLiteral("schema.creaTabelle");
    // DDL is not transactional on MariaDB; on SQLite and SQL Server the
    // whole creation is one transaction, so a failure leaves nothing.
    const bool tx = kind != 2;
    std::optional<cTransazione> t;
    if (tx) {
        t.emplace(db, src);
        if (!t->ok())
            return false;
    }
    // Texts compare ignoring case but not accents, with the collation the
    // server has for it.
    for (const QString& st : ddl(s, kind, kind == 2 ? db.collazioneTesti() : QString())) {
        // DDL carries no dialect marks; it goes through unchanged.
        if (!db.executeSQL(st, QVariantList{}, src))
            return false;
    }
    for (const auto& st : seedStatements(s, kind)) {
        if (!db.executeSQL(st.first, st.second, src))
            return false;
    }
    if (t)
        return t->commit();
    return true;
}

bool creaFileSQLite(const QString& file, const Schema& s, QString* error)
{
    if (QFileInfo::exists(file)) {
        if (error) *error = QStringLiteral("Il file esiste già: ") + file;
        return false;
    }
    const QString name = QStringLiteral("schema_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            if (error) *error = db.lastError().text();
            ok = false;
        }
        QString perr;
        if (ok && !cSqliteFunzioni::prepara(db, &perr)) {
            if (error) *error = perr;
            ok = false;
        }
        if (ok) {
            QSqlQuery qy(db);
            ok = qy.exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (const QString& st : ddl(s, 1)) {
                if (!ok) break;
                if (!qy.exec(st)) {
                    if (error) *error = qy.lastError().text() + QStringLiteral("\n") + st;
                    ok = false;
                }
            }
            for (const auto& st : seedStatements(s, 1)) {
                if (!ok) break;
                qy.prepare(st.first);
                for (int i = 0; i < st.second.size(); ++i)
                    qy.bindValue(i, st.second[i]);
                if (!qy.exec()) {
                    if (error) *error = qy.lastError().text() + QStringLiteral("\n") + st.first;
                    ok = false;
                }
            }
            qy.finish();
            if (ok)
                ok = qy.exec(QStringLiteral("COMMIT"));
            else
                qy.exec(QStringLiteral("ROLLBACK"));
            qy.finish();
            // The file stays in WAL mode (set by prepara), as every program
            // uses it: programs started together on a new file find nothing
            // to switch. Closing the last connection folds the log into the
            // file and removes it.
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        QFile::remove(file);
    return ok;
}

QString listing(const Schema& s)
{
    auto typeName = [](const Column& c) -> QString {
        switch (c.type) {
        case Type::Key: return QStringLiteral("key (auto-increment)");
        case Type::Integer: return QStringLiteral("integer");
        case Type::SmallInt: return QStringLiteral("small integer");
        case Type::BigInt: return QStringLiteral("big integer");
        case Type::Text: return QStringLiteral("text(%1)").arg(c.length);
        case Type::Memo: return QStringLiteral("long text");
        case Type::Money: return QStringLiteral("money (4 decimals)");
        case Type::Double: return QStringLiteral("double");
        case Type::Date: return QStringLiteral("date");
        case Type::DateTime: return QStringLiteral("date-time");
        case Type::Time: return QStringLiteral("time");
        case Type::Blob: return QStringLiteral("binary");
        }
        return QString();
    };
    QString out;
    out += QStringLiteral("# Database schema: %1\n\n").arg(s.name());
    out += QStringLiteral("Generated from the schema description in the code (`src/common/cSchema*.cpp`); "
                          "do not edit by hand.\n\n");
    out += QStringLiteral("Texts compare ignoring case unless marked case-sensitive. On SQLite dates are text "
                          "`YYYY-MM-DD HH:MM:SS`; on MariaDB `DATETIME`. Money is `NUMERIC(19,4)` on SQLite and "
                          "`DECIMAL(19,4)` on MariaDB.\n\n");
    out += QStringLiteral("Tables: %1\n\n").arg(s.tables().size());
    for (const Table& t : s.tables())
        out += QStringLiteral("- [%1](#%2) %3\n").arg(t.name(), t.name().toLower(), t.description());
    QStringList fks;
    for (const Table& t : s.tables()) {
        out += QStringLiteral("\n## %1\n\n%2\n\n").arg(t.name(), t.description());
        out += QStringLiteral("| Column | Type | Null | Default | References | Note |\n|---|---|---|---|---|---|\n");
        for (const Column& c : t.columns()) {
            QString def = c.defaultValue.isValid() ? c.defaultValue.toString() : QString();
            if (c.defaultValue.isValid() && c.defaultValue.typeId() == QMetaType::QString)
                def = u'"' + def + u'"';
            QString ref = c.refTable.isEmpty() ? QString() : c.refTable + u'.' + c.refColumn;
            QString note = c.note;
            if (c.caseSensitive)
                note = (note.isEmpty() ? QString() : note + QStringLiteral("; ")) + QStringLiteral("case-sensitive");
            out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                       .arg(c.name, typeName(c), c.notNull ? QStringLiteral("no") : QStringLiteral("yes"), def, ref, note);
            if (!c.refTable.isEmpty()) {
                const QString act = c.onDelete == OnDelete::Cascade ? QStringLiteral("cascade")
                    : c.onDelete == OnDelete::SetNull                 ? QStringLiteral("set null")
                                                                       : QStringLiteral("restrict");
                fks << QStringLiteral("| %1.%2 | %3.%4 | %5 | %6 |").arg(t.name(), c.name, c.refTable, c.refColumn, act, c.refReason);
            }
        }
        if (!t.indexes().isEmpty()) {
            out += QStringLiteral("\nIndexes:\n\n");
            for (const Index& i : t.indexes())
                out += QStringLiteral("- %1%2 (%3)\n").arg(i.unique ? QStringLiteral("unique ") : QString(), i.name,
                                                           i.columns.join(QStringLiteral(", ")));
        }
        if (!t.seeds().isEmpty()) {
            out += QStringLiteral("\nSeed rows:\n\n");
            for (const SeedRow& r : t.seeds()) {
                QStringList parts;
                for (const auto& v : r.values)
                    parts << v.first + u'='
                            + (v.second.metaType() == QMetaType::fromType<AnnoDiCreazione>()
                                   ? QStringLiteral("<year of creation>")
                                   : v.second.toString());
                out += QStringLiteral("- ") + parts.join(QStringLiteral(", ")) + u'\n';
            }
        }
    }
    out += QStringLiteral("\n## Enforced references\n\n");
    if (fks.isEmpty()) {
        out += QStringLiteral("None.\n");
    } else {
        out += QStringLiteral("| Column | References | On delete | Why |\n|---|---|---|---|\n");
        out += fks.join(u'\n') + u'\n';
    }
    return out;
}

}
