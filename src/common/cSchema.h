#pragma once
// The one description of the database: every table with its columns, keys,
// references, indexes and seed rows. The statements that create a database
// of each kind (SQLite file, MariaDB/MySQL, SQL Server), the model database
// and the print database, and the readable listing in docs/, are all made
// from it.
//
// A table is described with a chain of calls, e.g.
//   s.table("Iva", "Aliquote IVA")
//     .key()
//     .text("CODICE", 20).notNull().unique()
//     .text("DESCRIZIONE", 255)
//     .money("VALORE");
// A modifier applies to the column added last.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class cAdoSqlServer;

namespace schema {

enum class Type {
    Key,      // RID: 32-bit auto-increment primary key
    Integer,  // 32-bit signed
    SmallInt, // 16-bit signed: switches (-1/0 or 1/0) and small codes
    BigInt,   // 64-bit signed
    Text,     // text of at most length characters
    Memo,     // long text
    Money,    // fixed point, 4 decimals
    Double,   // floating point
    Date,     // a day (stored with time 00:00:00)
    DateTime, // a moment
    Time,     // a time of day
    Blob,     // binary data (pictures)
};

enum class OnDelete { Restrict, Cascade, SetNull };

struct Column {
    QString name;
    Type type = Type::Integer;
    int length = 0;
    // The characters the windows' fields take for the column when they take
    // fewer than it holds (the product card's codes); 0: as many as it holds.
    int fieldLength = 0;
    bool notNull = false;
    QVariant defaultValue;      // invalid: none
    bool caseSensitive = false; // texts compare ignoring case unless set
    QString refTable;           // foreign key to refTable.refColumn
    QString refColumn;
    OnDelete onDelete = OnDelete::Restrict;
    QString refReason;          // why the reference is enforced
    QString note;
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct SeedRow {
    QList<QPair<QString, QVariant>> values;
};

// A seed value known only when a database is created: the year of creation
// as text ("2026"). The listing shows it as "<year of creation>".
struct AnnoDiCreazione {
    bool operator==(const AnnoDiCreazione&) const = default;
};
inline QVariant annoDiCreazione() { return QVariant::fromValue(AnnoDiCreazione{}); }
// The value a seed writes into a database created now.
QVariant valoreSeme(const QVariant& v);

class Table
{
public:
    Table(QString name, QString description);

    // Columns
    Table& key(const QString& name = QStringLiteral("RID"));
    Table& integer(const QString& name);
    Table& smallint(const QString& name);
    Table& bigint(const QString& name);
    Table& text(const QString& name, int length);
    Table& memo(const QString& name);
    Table& money(const QString& name);
    Table& real(const QString& name);
    Table& date(const QString& name);
    Table& datetime(const QString& name);
    Table& time(const QString& name);
    Table& blob(const QString& name);

    // Modifiers of the last column
    Table& notNull();
    Table& defaultValue(const QVariant& v);
    Table& caseSensitive();
    Table& references(const QString& table, const QString& reason, OnDelete onDelete = OnDelete::Restrict,
                      const QString& column = QStringLiteral("RID"));
    Table& index();
    Table& unique();
    Table& note(const QString& text);
    Table& fieldLength(int length);

    // Table-level
    Table& indexOn(const QStringList& columns, const QString& name = QString());
    Table& uniqueOn(const QStringList& columns, const QString& name = QString());
    Table& seed(const QList<QPair<QString, QVariant>>& values);

    const QString& name() const { return m_name; }
    const QString& description() const { return m_description; }
    const QList<Column>& columns() const { return m_columns; }
    const QList<Index>& indexes() const { return m_indexes; }
    const QList<SeedRow>& seeds() const { return m_seeds; }
    const Column* column(const QString& name) const;
    bool hasKey() const;

private:
    Table& add(const QString& name, Type t, int length = 0);
    Column& last();
    QString m_name;
    QString m_description;
    QList<Column> m_columns;
    QList<Index> m_indexes;
    QList<SeedRow> m_seeds;
};

class Schema
{
public:
    explicit Schema(QString name) : m_name(std::move(name)) {}
    Table& table(const QString& name, const QString& description);
    const QList<Table>& tables() const { return m_tables; }
    const Table* find(const QString& name) const;
    const QString& name() const { return m_name; }

private:
    QString m_name;
    QList<Table> m_tables;
};

// The main database (company data) and the print database.
const Schema& principale();
const Schema& stampa();

// The SQL type of a column for a server kind (0 SQL Server, 1 SQLite, 2 MySQL).
QString sqlType(const Column& c, int kind);
// The statements that create every table, index and reference, in order.
// Seed rows are not included (see creaDatabase). On MariaDB/MySQL the
// tables' texts take collazione (cAdoSqlServer::collazioneTesti), by default
// the case-insensitive, accent-sensitive one of MariaDB 10.10 and later.
QStringList ddl(const Schema& s, int kind, const QString& collazione = QString());

// Creates the tables of the schema and writes its seed rows through the
// access object's current settings (an empty database of that kind), in one
// transaction where the kind allows DDL in transactions. False (reported)
// on failure.
bool creaTabelle(cAdoSqlServer& db, const Schema& s);
// Creates a new SQLite database file from the schema. Refuses an existing
// file. False with an error text on failure.
bool creaFileSQLite(const QString& file, const Schema& s, QString* error);

// A readable listing of the schema (Markdown).
QString listing(const Schema& s);

}
