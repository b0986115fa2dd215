// Linked into every test program: the tests run in the shops' Italian
// locale, which Qt hands to the C library when the application starts.
// Where the machine lacks it the C library silently stays in "C", and a
// number written or read through it would pass here and fail at a shop:
// the test stops before it runs anything.

#include <QtGlobal>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void richiediLocaleItaliano()
{
    const char* attivo = std::setlocale(LC_ALL, "");
    if (attivo && std::strncmp(attivo, "it_IT", 5) == 0 && std::strchr(attivo, ';') == nullptr)
        return;
    std::fprintf(stderr,
                 "I test girano nella lingua italiana dei negozi: il locale it_IT.UTF-8 manca o non è impostato "
                 "(attivo: %s). Avviare i test con scripts/test, oppure con LC_ALL=it_IT.UTF-8 dopo "
                 "'locale-gen it_IT.UTF-8'.\n",
                 attivo ? attivo : "nessuno");
    std::fflush(stderr);
    std::_Exit(3);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(richiediLocaleItaliano)
