#pragma once
// A query's rows read forward, one at a time, straight into the caller's
// own values: the way long lists and scans read (a recordset would hold
// every row in memory at once). Made by cAdoSqlServer::apriCursore or
// handed to the callback of cAdoSqlServer::leggiRighe:
//
//   auto c = ado().apriCursore(sql, {anno}, "frmX.carica");
//   while (c && c->next())
//       righe << Riga{c->intero(0), c->testo(1), c->denaro(2)};
//
// The cursor keeps its statement and its connection until it reaches the
// end, is closed or is destroyed; a read abandoned half-way gives both back
// when the cursor goes. Typed reads treat Null as empty text, 0 or an
// invalid date, as the recordset's do; money is read from the stored
// decimal, never through a double.

#include "platform/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QList>
#include <QVariant>
#include <memory>

class cAdoSqlServer;
struct cPhysicalConnection;
class cConnessione;
struct cStmtSqlite;
class QSqlQuery;

class cCursore
{
public:
    ~cCursore();
    cCursore(const cCursore&) = delete;
    cCursore& operator=(const cCursore&) = delete;

    // Moves to the next row; false at the end or when reading failed (the
    // failure is reported, ok() turns false). The first call gives the
    // first row.
    bool next();
    bool ok() const { return m_ok; }
    // Gives back the statement and the connection; next() is false after.
    void chiudi();

    int colonne() const { return int(m_nomi.size()); }
    const QStringList& nomi() const { return m_nomi; }
    // The column of a name, ignoring case; -1 when missing.
    int indice(const QString& nome) const;

    bool isNull(int i) const;
    QVariant valore(int i) const;
    QString testo(int i) const;
    qint64 intero(int i) const;
    double numero(int i) const;
    Currency denaro(int i) const;
    QDateTime dataOra(int i) const;
    QDate data(int i) const;
    // The value as the database holds it, for comparing stored rows byte
    // for byte (empty for Null: ask isNull), and in *genere its kind: 'i' a
    // whole number and 'r' a real as their eight bytes, 't' a text in UTF-8,
    // 'b' a blob. On the direct SQLite path without a copy and without
    // making a number's text: valid until the next call or read of the
    // cursor, and read it after the typed reads of the same value.
    // Elsewhere the text of valore(), as 't'.
    QByteArray valoreGrezzo(int i, char* genere) const;

    // By name, for the few reads where the column's place is not fixed.
    QString testo(const QString& n) const { return testo(indice(n)); }
    qint64 intero(const QString& n) const { return intero(indice(n)); }
    Currency denaro(const QString& n) const { return denaro(indice(n)); }
    QDateTime dataOra(const QString& n) const { return dataOra(indice(n)); }
    bool isNull(const QString& n) const { return isNull(indice(n)); }

private:
    friend class cAdoSqlServer;
    cCursore() = default;

    cAdoSqlServer* m_db = nullptr;
    std::shared_ptr<cConnessione> m_conn;    // the connection it opened, when it opened one
    std::shared_ptr<cPhysicalConnection> m_phys;
    std::shared_ptr<cStmtSqlite> m_stmt;     // the direct SQLite path
    std::unique_ptr<QSqlQuery> m_query;      // Qt's path
    QStringList m_nomi;
    QList<bool> m_numerico;                  // Qt's path: numbers the driver gives as text
    QString m_sql;
    QString m_source;
    bool m_ok = true;
    bool m_fine = false;
    bool m_riga = false;
    bool m_avviato = false;
    mutable qint64 m_grezzo = 0;            // valoreGrezzo's number
};
