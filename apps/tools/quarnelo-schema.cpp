// quarnelo-schema create-main FILE | create-print FILE | listing-main FILE | listing-print FILE
// Creates an empty SQLite database from the schema description, or writes
// the schema listing.

#include "common/cSchema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

// Picks one of the two schemas from the command, then has it built as an SQLite file or writes its
// listing as UTF-8 text. Messages go to stderr, with exit code 1 when the file cannot be made and
// 2 for wrong usage.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // The program's own name is args[0], so a command and a file make three.
    if (args.size() != 3) {
        err << "uso: quarnelo-schema create-main|create-print|listing-main|listing-print FILE\n";
        return 2;
    }
    const QString cmd = args[1];
    const QString file = args[2];
    if (cmd == QLatin1String("create-main") || cmd == QLatin1String("create-print")) {
        QString e;
        const schema::Schema& s = cmd == QLatin1String("create-main") ? schema::principale() : schema::stampa();
        if (!schema::creaFileSQLite(file, s, &e)) {
            err << e << '\n';
            return 1;
        }
        return 0;
    }
    if (cmd == QLatin1String("listing-main") || cmd == QLatin1String("listing-print")) {
        QFile f(file);
        // Truncate drops an older, longer listing, whose tail would otherwise stay behind the new
        // text.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            err << "impossibile scrivere " << file << '\n';
            return 1;
        }
        const schema::Schema& s = cmd == QLatin1String("listing-main") ? schema::principale() : schema::stampa();
        f.write(schema::listing(s).toUtf8());
        return 0;
    }
    err << "comando sconosciuto: " << cmd << '\n';
    return 2;
}
