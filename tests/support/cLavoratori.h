#pragma once
// Concurrency tests run copies of their own executable as separate
// programs ("workers"), each with its own connection, as several tills and
// back offices share one database. The test starts them together; each
// opens its connection, reports "pronto" and waits; once all are ready the
// test releases them at once with "via".

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QTemporaryDir;

// Worker side: a private program folder, messages and errors written to
// standard error, the database of the test (kind and connection text from
// the environment the test passed).
class cLavoratore
{
public:
    cLavoratore();
    ~cLavoratore();
    // Reports "pronto" and waits for "via"; false when the test went away.
    bool attendiVia();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Test side: the environment that hands the current database to the
// workers (the connection text never goes on a command line that other
// users can list).
QProcessEnvironment ambienteLavoratori();

// Starts n workers (arguments of worker i from argomenti(i), after
// "--lavoratore"), releases them together and waits for them. The lines
// they wrote on standard output come back; *ok is false when one did not
// get ready, failed or ended with a code other than 0.
QStringList eseguiLavoratori(int n, const std::function<QStringList(int)>& argomenti,
                             const QProcessEnvironment& ambiente, bool* ok);
