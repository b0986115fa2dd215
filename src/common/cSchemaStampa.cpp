// The print database: a file copied from an empty template before a print
// and filled with the data of that report.

#include "cSchema.h"

namespace schema {

namespace {
Schema build()
{
    Schema s(QStringLiteral("print database"));
    return s;
}
}

const Schema& stampa()
{
    static const Schema s = build();
    return s;
}

}
