/*
 * Loads the till's configuration into program-wide values, saves it again, and words two warnings
 * about what is still unset. getImpostazioniClient takes the server settings first, then reads the
 * client keys, checks them and writes most of them back in normalised form. getAllOpzioni fills
 * the company options from the database; it needs the override keys loaded beforehand, because
 * they replace two of those options. The message functions judge the resulting values, so they
 * come after the loads they depend on. A numeric value that cannot be used goes through
 * segnalaValore and is replaced, while a failed option read ends the option loading.
 */
#include "bQuarneloClientVB.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bServer.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"

#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <limits>
#include <vector>

namespace client {

namespace {

// These numbers go to segnalaErrore paired with the texts below: kErrTipo with
// kTipoNonCorrispondente, kErrOverflow with kOverflow, kErrValore with kValoreNonValido. The
// readers pick number and text by the same test, so a new case needs both.
constexpr qint64 kErrTipo = 13;
constexpr qint64 kErrOverflow = 6;
constexpr qint64 kErrValore = 380;

const QString kTipoNonCorrispondente = QStringLiteral("Tipo non corrispondente");
const QString kOverflow = QStringLiteral("Overflow");
const QString kValoreNonValido = QStringLiteral("Valore non valido");

// Reports a value that could not be used, naming where it comes from, and
// what is used instead.
void segnalaValore(qint64 numero, const QString& descrizione, const QString& sRoutine, const QString& sDove,
                   const QString& sTesto, const QString& sUsato)
{
    // The key in the description too: it is what the cashier reads first.
    const QString valore = sDove + QStringLiteral(" = \"") + sTesto + QStringLiteral("\": si usa ") + sUsato;
    // For key Client\TCPPort, text 70000 and default 4310 the description ends in (Client\TCPPort
    // = "70000": si usa 4310). The part in brackets is also passed alone as the last argument.
    segnalaErrore(numero, descrizione + QStringLiteral(" (") + valore + u')', programTitle(), gNomeModulo, sRoutine,
                  valore);
}

// A text that starts with a number (blanks skipped, optional sign, digits,
// optional "." and digits).
bool iniziaConNumero(const QString& s)
{
    // Anchored only at the start, so "12abc" and ".5" pass and "abc" fails. Blanks may stand
    // between sign and digits: "- 5" passes here but not in eNumero.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\s*(\\d|\\.\\d)"));
    return re.match(s).hasMatch();
}

// A text that is a number as a whole (blanks around it allowed).
bool eNumero(const QString& s)
{
    // Anchored at both ends: "5.", ".5" and " -3 " pass; "12abc", "1,5", a lone "." and an empty
    // text fail. opzioneIntera therefore deals with blank text before it asks.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    return re.match(s).hasMatch();
}

// --- Till settings ---------------------------------------------------------

const QString kRoutineClient = QStringLiteral("getImpostazioniClient");

// Gives the name used in reports, such as Client\TCPPort; reads and writes pass section and key
// separately.
QString chiaveClient(const char* chiave)
{
    return kSezioneClient + u'\\' + QLatin1String(chiave);
}

QString leggiClient(const char* chiave, const QString& predefinito)
{
    return cSettings::GetSetting(kAppClient, kSezioneClient, QString::fromLatin1(chiave), predefinito);
}

// Number-prefix reading: the number the text starts with (0 when none),
// made whole halves to even, within [minimo, massimo].
template <class T>
T numeroPrefisso(const char* chiave, T predefinito, qint64 minimo = std::numeric_limits<T>::min(),
                 qint64 massimo = std::numeric_limits<T>::max())
{
    // The default travels as text, so it takes the same path through numeroOpzione as a stored
    // value and must itself lie within [minimo, massimo].
    const QString testo = leggiClient(chiave, QString::number(predefinito));
    if (const auto n = numeroOpzione(testo, minimo, massimo))
        return T(*n);
    // A second try with the full range of T tells the two failures apart. TCPPort "70000" fits a
    // qint32 but not 1 to 65535, so it is reported as kErrValore; ID "40000" does not fit a qint16
    // at all and is reported as kErrOverflow. Both end in the default.
    const bool nelTipo = numeroOpzione(testo, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()).has_value();
    segnalaValore(nelTipo ? kErrValore : kErrOverflow, nelTipo ? kValoreNonValido : kOverflow, kRoutineClient,
                  chiaveClient(chiave), testo, QString::number(predefinito));
    return predefinito;
}

// Whole-text reading: the text must be a number as a whole.
template <class T>
T numeroIntero(const char* chiave, T predefinito)
{
    const QString testo = leggiClient(chiave, QString::number(predefinito));
    // Stricter than numeroPrefisso: "12abc" is reported as kErrTipo and gives the default, where
    // the prefix reading would take 12.
    if (!eNumero(testo)) {
        segnalaValore(kErrTipo, kTipoNonCorrispondente, kRoutineClient, chiaveClient(chiave), testo,
                      QString::number(predefinito));
        return predefinito;
    }
    // The text is known to be a number here, so a missing result can only mean that it does not
    // fit T.
    if (const auto n = numeroOpzione(testo, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()))
        return T(*n);
    segnalaValore(kErrOverflow, kOverflow, kRoutineClient, chiaveClient(chiave), testo, QString::number(predefinito));
    return predefinito;
}

// Folds 0 and every negative key into the single value -1, which later tests for a key above 0
// treat as not set.
qint32 chiaveOMenoUno(qint32 v)
{
    return v < 1 ? -1 : v;
}

void scriviClient(const char* chiave, const QString& valore)
{
    cSettings::SaveSetting(kAppClient, kSezioneClient, QString::fromLatin1(chiave), valore);
}

// --- Company options ---------------------------------------------------------

const QString kRoutineOpzioni = QStringLiteral("getAllOpzioni");

QString nomeOpzione(const char* nome)
{
    return QStringLiteral("Opzione ") + QLatin1String(nome);
}

// Reads one option; false when the read failed (the access object has
// reported it).
bool leggiOpzione(const char* nome, QString& valore)
{
    // Starts as false, so the read counts as failed unless getOpzione reports success through the
    // pointer.
    bool letta = false;
    valore = getOpzione(QString::fromLatin1(nome), &letta);
    return letta;
}

// The result tells only whether the read worked. Content that is not a number, or does not fit T,
// is reported, leaves 0 and still returns true, so that one bad option does not keep getAllOpzioni
// from loading the following ones.
template <class T>
bool opzioneNumero(const char* nome, T& destinazione)
{
    // Cleared before the read: an option whose read fails ends up as 0, not with its earlier
    // value.
    destinazione = 0;
    QString testo;
    if (!leggiOpzione(nome, testo))
        return false;
    // Blank text means 0 and is not reported; only text with something unusable in it is.
    if (testo.trimmed().isEmpty())
        return true;
    if (!iniziaConNumero(testo)) {
        segnalaValore(kErrTipo, kTipoNonCorrispondente, kRoutineOpzioni, nomeOpzione(nome), testo, QStringLiteral("0"));
        return true;
    }
    if (const auto n = numeroOpzione(testo, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()))
        destinazione = T(*n);
    else
        segnalaValore(kErrOverflow, kOverflow, kRoutineOpzioni, nomeOpzione(nome), testo, QStringLiteral("0"));
    return true;
}

// Same contract as opzioneNumero, with false in place of 0: false is returned for a failed read
// alone, and unusable text leaves the switch off.
bool opzioneSwitch(const char* nome, bool& destinazione)
{
    destinazione = false;
    QString testo;
    if (!leggiOpzione(nome, testo))
        return false;
    if (testo.trimmed().isEmpty())
        return true;
    if (!iniziaConNumero(testo)) {
        segnalaValore(kErrTipo, kTipoNonCorrispondente, kRoutineOpzioni, nomeOpzione(nome), testo,
                      QStringLiteral("0"));
        return true;
    }
    // Reached only with text that starts with a number; switchOpzione decides which numbers mean
    // on.
    destinazione = switchOpzione(testo);
    return true;
}

// Any text is accepted, blank included, so there is nothing to report here; a caller that needs a
// fallback for blank text adds it itself, as the VenditoreChar entry does.
bool opzioneTesto(const char* nome, QString& destinazione)
{
    destinazione.clear();
    return leggiOpzione(nome, destinazione);
}

// A number read from the whole text.
bool opzioneIntera(const char* nome, qint32& destinazione)
{
    destinazione = 0;
    QString testo;
    if (!leggiOpzione(nome, testo))
        return false;
    if (testo.trimmed().isEmpty())
        return true;
    // eNumero goes first because numeroOpzione would accept a numeric prefix: "12abc" must give 0
    // here, not 12. The same test then picks the report, kErrTipo for text that is no number and
    // kErrOverflow for a number beyond qint32.
    const auto n = eNumero(testo) ? numeroOpzione(testo, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max())
                                  : std::nullopt;
    if (n)
        destinazione = qint32(*n);
    else
        segnalaValore(eNumero(testo) ? kErrOverflow : kErrTipo, eNumero(testo) ? kOverflow : kTipoNonCorrispondente,
                      kRoutineOpzioni, nomeOpzione(nome), testo, QStringLiteral("0"));
    return true;
}

} // namespace

QString cartellaBackOffice()
{
    // cleanPath resolves the ".." in the text alone, without looking at the disk: a program folder
    // C:/App/Client gives C:/App.
    return QDir::cleanPath(cPaths::programFolder() + QStringLiteral("/.."));
}

void getImpostazioniServer()
{
    leggiImpostazioniServer(cartellaBackOffice());
}

void getImpostazioniClient()
{
    // The server settings come first, ahead of every key of the till itself.
    getImpostazioniServer();

    // The default 255 is also the number messaggioIdentificativoCassa tests for, so the two must
    // change together.
    gIDCassa = numeroPrefisso<qint16>("ID", 255);
    gMultiSel = numeroPrefisso<qint16>("MultiSel", 0);
    gNuovaRiga = numeroPrefisso<qint16>("NuovaRiga", 0);
    gRicercaProdAdv = numeroPrefisso<qint16>("RicercaProdAdv", 0);
    gRitardoGriglia = numeroPrefisso<qint32>("RitardoGriglia", 500);
    gSottoCosto = numeroPrefisso<qint16>("SottoCosto", 0);
    gDisabilitaInvio = numeroPrefisso<qint16>("DisabilitaInvio", 0);
    gNoBarcode = numeroPrefisso<qint16>("NoBarcode", 0);
    gMonitor = numeroPrefisso<qint16>("Monitor", 0);
    gStampa = numeroPrefisso<qint16>("Stampa", 0);
    gSimulaStampa = numeroPrefisso<qint16>("SimulaStampa", 0);
    gPrdEsistente = numeroPrefisso<qint16>("PrdEsistente", 0);
    // Money carries four decimals: more cannot be shown, fewer than none
    // cannot be formatted.
    gDecimaliDopo = numeroPrefisso<qint16>("DecimaliDopo", 2, 0, 4);
    // The two marker characters come from the kAppOpzioni store, not from the client's own, and
    // are only read here; neither save routine writes them.
    gLaserChar = carattereLettore(cSettings::GetSetting(kAppOpzioni, kSezioneOpzioni, QStringLiteral("LaserChar")));
    gClienteChar = cSettings::GetSetting(kAppOpzioni, kSezioneOpzioni, QStringLiteral("ClienteChar"), QStringLiteral("A"));
    gRegCassa = leggiClient("RegCassa", QString());
    gTCPPort = numeroPrefisso<qint32>("TCPPort", 4310, 1, 65535);
    // PrezzoType and PCType are read as whole texts: a stored "1x" is reported and gives 0 instead
    // of passing as 1.
    gPrezzoType = numeroIntero<qint16>("PrezzoType", 0);
    gPCType = numeroIntero<qint16>("PCType", 0);
    gPrezzoListinoLordo = numeroPrefisso<qint16>("PrezzoListinoLordo", 0);
    // Absent, 0 and negative keys all become -1, and that is also what is written back below.
    gContoCassa = chiaveOMenoUno(numeroPrefisso<qint32>("ContoCassa", -1));
    gTipoDocOverride = chiaveOMenoUno(numeroPrefisso<qint32>("TipoDocOverride", -1));
    gCausalePagOverride = chiaveOMenoUno(numeroPrefisso<qint32>("CausalePagOverride", -1));
    // As a quint8 this accepts 0 to 255; a stored "-1" is reported as an overflow and gives 0.
    gGiacenzaMagazzino = numeroPrefisso<quint8>("GiacenzaMagazzino", 0);
    gIDMagazzino = chiaveOMenoUno(numeroPrefisso<qint32>("IDMagazzino", -1));
    gAltriDocConversione = leggiClient("AltriDocConversione", QString());
    // One trailing comma is removed, so "3,7," becomes "3,7"; with two at the end, one stays.
    if (gAltriDocConversione.endsWith(u','))
        gAltriDocConversione.chop(1);
    // No range is passed, so a stored 0 or negative count is raised to 1 silently instead of being
    // reported.
    gStampaCopie = qMax<qint16>(1, numeroPrefisso<qint16>("StampaCopie", 1));

    // Version and program folder go under an empty section name, apart from the till settings in
    // kSezioneClient.
    cSettings::SaveSetting(kAppClient, QString(), QStringLiteral("ver"), getVersion());
    cSettings::SaveSetting(kAppClient, QString(), QStringLiteral("path"), cPaths::programFolder());

    // Writing back creates absent keys with their defaults and replaces rejected texts, so the
    // same report does not return at the next start: TCPPort "70000" is now stored as 4310.
    // DisabilitaInvio, NoBarcode and AltriDocConversione are not in this list;
    // salvaImpostazioniClient writes them.
    scriviClient("ID", QString::number(gIDCassa));
    scriviClient("MultiSel", QString::number(gMultiSel));
    scriviClient("NuovaRiga", QString::number(gNuovaRiga));
    scriviClient("RicercaProdAdv", QString::number(gRicercaProdAdv));
    scriviClient("RitardoGriglia", QString::number(gRitardoGriglia));
    scriviClient("SottoCosto", QString::number(gSottoCosto));
    scriviClient("Monitor", QString::number(gMonitor));
    scriviClient("Stampa", QString::number(gStampa));
    scriviClient("SimulaStampa", QString::number(gSimulaStampa));
    scriviClient("PrdEsistente", QString::number(gPrdEsistente));
    scriviClient("DecimaliDopo", QString::number(gDecimaliDopo));
    scriviClient("RegCassa", gRegCassa);
    scriviClient("TCPPort", QString::number(gTCPPort));
    scriviClient("PrezzoType", QString::number(gPrezzoType));
    scriviClient("PCType", QString::number(gPCType));
    scriviClient("PrezzoListinoLordo", QString::number(gPrezzoListinoLordo));
    scriviClient("ContoCassa", QString::number(gContoCassa));
    scriviClient("TipoDocOverride", QString::number(gTipoDocOverride));
    scriviClient("CausalePagOverride", QString::number(gCausalePagOverride));
    scriviClient("GiacenzaMagazzino", QString::number(gGiacenzaMagazzino));
    scriviClient("IDMagazzino", QString::number(gIDMagazzino));
    scriviClient("StampaCopie", QString::number(gStampaCopie));
}

// Takes the values as they stand, so they must have been loaded or edited before the call;
// otherwise the start values overwrite the store. A ContoCassa of 0 is stored as 0 and becomes -1
// when it is next read.
void salvaImpostazioniClient()
{
    scriviClient("ID", QString::number(gIDCassa));
    scriviClient("MultiSel", QString::number(gMultiSel));
    scriviClient("NuovaRiga", QString::number(gNuovaRiga));
    scriviClient("RicercaProdAdv", QString::number(gRicercaProdAdv));
    scriviClient("SottoCosto", QString::number(gSottoCosto));
    scriviClient("DisabilitaInvio", QString::number(gDisabilitaInvio));
    scriviClient("NoBarcode", QString::number(gNoBarcode));
    scriviClient("Monitor", QString::number(gMonitor));
    scriviClient("Stampa", QString::number(gStampa));
    scriviClient("SimulaStampa", QString::number(gSimulaStampa));
    scriviClient("PrdEsistente", QString::number(gPrdEsistente));
    scriviClient("DecimaliDopo", QString::number(gDecimaliDopo));
    scriviClient("RitardoGriglia", QString::number(gRitardoGriglia));
    scriviClient("RegCassa", gRegCassa);
    scriviClient("TCPPort", QString::number(gTCPPort));
    scriviClient("PrezzoType", QString::number(gPrezzoType));
    scriviClient("PCType", QString::number(gPCType));
    scriviClient("PrezzoListinoLordo", QString::number(gPrezzoListinoLordo));
    scriviClient("GiacenzaMagazzino", QString::number(gGiacenzaMagazzino));
    scriviClient("IDMagazzino", QString::number(gIDMagazzino));
    scriviClient("ContoCassa", QString::number(gContoCassa));
    scriviClient("TipoDocOverride", QString::number(gTipoDocOverride));
    scriviClient("CausalePagOverride", QString::number(gCausalePagOverride));
    scriviClient("AltriDocConversione", gAltriDocConversione);
    scriviClient("StampaCopie", QString::number(gStampaCopie));
}

// Expects getImpostazioniClient to have run, since gTipoDocOverride and gCausalePagOverride come
// from there. The options are split into two lists so that the overrides fall between them.
void getAllOpzioni()
{
    // One read per option, in this order; a read that fails (the database
    // went away) has been reported by the access object and ends the
    // loading, the rest keeping their start values.
    const std::vector<std::function<bool()>> primi = {
        [] { return opzioneNumero("TipoStampaDistinta", gTipoStampaDistinta); },
        [] { return opzioneNumero("ClientePredefinito", gClientePredefinito); },
        [] { return opzioneNumero("CatPrezziNetti", gCatPrezziNetti); },
        [] { return opzioneNumero("TipoDocVb", gTipoDocVb); },
        [] { return opzioneNumero("CausalePagVb", gCausalePagVb); },
        [] { return opzioneTesto("DistintaBase", gDistintaBase); },
        [] { return opzioneIntera("PagamentoVB", gPagamentoVB); },
        [] { return opzioneTesto("RigaLibera", gRigaLibera); },
        [] { return opzioneNumero("PrezzoMedio", gPrezzoMedio); },
        [] { return opzioneNumero("MesiPrezzoMedio", gMesiPrezzoMedio); },
        [] { return opzioneNumero("ContoClienti", gContoClienti); },
        [] { return opzioneNumero("ContoFornitori", gContoFornitori); },
    };
    // Loaded after the overrides; a failure in this list leaves the document type and payment
    // causal already settled.
    const std::vector<std::function<bool()>> altri = {
        [] { return opzioneNumero("SottoScorta", gSottoScorta); },
        [] { return opzioneSwitch("BloccaSottoScorta", gBloccaSottoScorta); },
        [] { return opzioneSwitch("AvvisaSottoScorta", gAvvisaSottoScorta); },
        [] { return opzioneNumero("VenditeGiorniDiversi", gVenditeGiorniDiversi); },
        [] { return opzioneSwitch("BloccaVenditeGiorniDiversi", gBloccaVenditeGiorniDiversi); },
        [] { return opzioneSwitch("AvvisaVenditeGiorniDiversi", gAvvisaVenditeGiorniDiversi); },
        [] { return opzioneNumero("LockVBEdit", gLockVBEdit); },
        [] { return opzioneNumero("FidoAllaData", gFidoAllaData); },
        [] { return opzioneNumero("LockVBPrezzo", gLockVBPrezzo); },
        [] { return opzioneNumero("VenditoriObbligatori", gVenditoriObbligatori); },
        [] { return opzioneNumero("VenditoriBlocco", gVenditoriBlocco); },
        [] {
            // The result is kept while the blank check runs, so gVenditoreChar becomes "%" even if
            // the read failed and left it blank, and the failure still ends the loading.
            const bool ok = opzioneTesto("VenditoreChar", gVenditoreChar);
            if (gVenditoreChar.trimmed().isEmpty())
                gVenditoreChar = QStringLiteral("%");
            return ok;
        },
        [] { return opzioneNumero("PagatoAltriClienti", gPagatoAltriClienti); },
        [] { return opzioneTesto("PiePagina", gPiePagina); },
        [] { return opzioneTesto("ReportElencoSpeciale", gReportElencoSpeciale); },
        [] { return opzioneNumero("NumeratoreElencoSpeciale", gNumeratoreElencoSpeciale); },
    };
    // A failure in the first list returns before the overrides are applied.
    for (const auto& leggi : primi)
        if (!leggi())
            return;
    // The till's own document type and payment causal take over.
    if (gTipoDocOverride > 0)
        gTipoDocVb = gTipoDocOverride;
    // An override of -1 means none and keeps the company's causal.
    if (gCausalePagOverride > 0)
        gCausalePagVb = gCausalePagOverride;
    // Stops at the first failed read, as above; values set so far stay.
    for (const auto& leggi : altri)
        if (!leggi())
            return;
}

namespace {

// Joined to the module name to tell the access object which routine ran the query.
const QString kRoutineVendita = QStringLiteral("messaggioImpostazioniVendita");
// Where the back office keeps the company's counter-sale settings.
const QString kOpzioniBackOffice =
    QStringLiteral("in Quarnelo, Strumenti \u203A Opzioni Generali, scheda \"Vendita Banco\", ");
// Both location texts end in a comma and a blank because the name of the field is appended
// directly.
const QString kOpzioniCassa = QStringLiteral("nelle Opzioni di questa cassa (CTRL+F11), scheda \"Generale\", ");

// A key that points at a row of the table. A read that fails has been
// reported by the access object and counts as found: the till does not
// claim a setting is missing on a guess.
bool esisteRiga(const char* tabella, qint32 lRid)
{
    // A key of 0 or below cannot point at a row, so no query is made.
    if (lRid <= 0)
        return false;
    // The table name is joined into the statement, as it cannot be bound as a parameter, and comes
    // from literals in this file; the key is bound.
    const QVariant n = ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabella)
                                               + QStringLiteral(" WHERE RID = ?"),
                                           {lRid}, gNomeModulo + u'.' + kRoutineVendita);
    // The count is already held in n, so the connection can be released before it is judged.
    ado().disconnect();
    // An invalid value stands for the failed read and counts as found; a valid count of 0 means
    // the record is gone.
    return !n.isValid() || n.toLongLong() > 0;
}

} // namespace

// The three keys are checked independently, so one call can list up to three gaps. gTipoDocVb and
// gCausalePagVb may already hold the till's override: an override pointing at a deleted row is
// listed even when the company's own key is good, which is why those lines name both places.
QString messaggioImpostazioniVendita()
{
    QStringList righe;
    if (!esisteRiga("Anagrafiche", gClientePredefinito))
        righe << QStringLiteral("- Cliente della vendita al banco: ") + kOpzioniBackOffice
                + QStringLiteral("\"Cliente Vendita al Banco\".");
    if (!esisteRiga("TipoDocumenti", gTipoDocVb))
        righe << QStringLiteral("- Tipo di documento della vendita al banco: ") + kOpzioniCassa
                + QStringLiteral("\"Tipo di documento\"; per tutte le casse ") + kOpzioniBackOffice
                + QStringLiteral("\"Doc. Vendita al Banco\".");
    if (!esisteRiga("Causali", gCausalePagVb))
        righe << QStringLiteral("- Causale di pagamento della vendita al banco: ") + kOpzioniCassa
                + QStringLiteral("\"Causale Pagamento\"; per tutte le casse ") + kOpzioniBackOffice
                + QStringLiteral("\"Causale Pag. VB\".");
    if (righe.isEmpty())
        return QString();
    return QStringLiteral("La cassa non pu\u00F2 ancora salvare le vendite: mancano queste impostazioni.\n\n")
        + righe.join(u'\n')
        + QStringLiteral("\n\nLe impostazioni cambiate valgono dal prossimo avvio della cassa.");
}

// With 255 the first call stores the mark and returns the text, and the next returns nothing.
// Changing the number to 3 deletes the mark at the next call, so a later return to 255 warns
// again.
QString messaggioIdentificativoCassa()
{
    const QString kAvvisato = QStringLiteral("AvvisoIdentificativo");
    if (gIDCassa != 255) {
        // Another number: should the till come back to 255 one day, it
        // is told again.
        cSettings::DeleteSetting(kAppClient, kSezioneClient, kAvvisato);
        return QString();
    }
    if (cSettings::GetSetting(kAppClient, kSezioneClient, kAvvisato) == QStringLiteral("255"))
        return QString();
    // The mark is stored before the text is returned, so the caller has to show it: the next call
    // stays silent.
    cSettings::SaveSetting(kAppClient, kSezioneClient, kAvvisato, QStringLiteral("255"));
    return QStringLiteral("Questa cassa ha ancora l'Identificativo Cassa predefinito 255.\n\n"
                          "Ogni cassa che lavora sullo stesso database deve avere un numero suo, diverso da quello "
                          "delle altre: impostarlo ")
        + kOpzioniCassa
        + QStringLiteral("\"Identificativo Cassa\".\nCon una sola cassa il numero 255 pu\u00F2 restare.");
}

} // namespace client
