#pragma once
// A database file of its own beside the program's database (the print
// database of a document), and the logo row it carries.

#include "common/cAdoSqlServer.h"

#include <QString>

// An access object of its own pointed at a database file (the print
// database), whatever the program's database is. The access object takes
// the program-wide connection text at each connection: run() sets the
// file's text for the call and puts the program's text back after it, so
// the program's own access object never sees it.
class cDatabaseFile
{
public:
    explicit cDatabaseFile(const QString& file);
    const QString& file() const { return m_file; }
    cAdoSqlServer& ado() { return m_ado; }

    template <class F>
    auto run(F&& f)
    {
        Swap s(m_text);
        return f(m_ado);
    }

private:
    struct Swap {
        explicit Swap(const QString& text);
        ~Swap();
        QString saved;
    };
    QString m_file;
    QString m_text;
    cAdoSqlServer m_ado;
};

// Adds the logo row (RID 1) with the bytes of the picture file to the
// table Logo of the database the access object is connected to (the
// print database, see cDatabaseFile). False when the file cannot be read
// or the row cannot be written (reported).
bool getByteFromPicture(const QString& sFileName, cAdoSqlServer& db);
