#include "bValida.h"

#include "bErrori.h"
#include "bFormattazione.h"
#include "bGlobali.h"
#include "bLookupSql.h"
#include "bUtilita.h"
#include "cAdoSqlServer.h"
#include "platform/cMessages.h"

#include <cmath>
#include <iterator>

namespace {

const QString kModulo = QStringLiteral("bQuarnelo");

SelettoreElenco& selettore()
{
    static SelettoreElenco f;
    return f;
}

ClessidraLookup& clessidra()
{
    static ClessidraLookup f;
    return f;
}

// The busy pointer for the length of a lookup; sospendi() gives the normal
// pointer back while the user chooses in the picker.
class cOccupato
{
public:
    cOccupato() { imposta(true); }
    ~cOccupato() { imposta(false); }
    cOccupato(const cOccupato&) = delete;
    cOccupato& operator=(const cOccupato&) = delete;
    void sospendi() { imposta(false); }
    void riprendi() { imposta(true); }
    // Ends the busy state before the routine ends (before a message).
    void fine() { imposta(false); }

private:
    void imposta(bool b)
    {
        if (b == m_attivo)
            return;
        m_attivo = b;
        if (clessidra())
            clessidra()(b);
    }
    bool m_attivo = false;
};

QString origine(const char* routine)
{
    return kModulo + u'.' + QLatin1String(routine);
}

void messaggioInesistente(const QString& sCodice)
{
    MsgBox(QStringLiteral("Codice: ") + sCodice + QStringLiteral(" inesistente!"), MsgButtons::Ok,
           MsgIcon::Exclamation);
}

// The number a party code starts with ("12abc" gives 12, a code without
// leading digits 0), as the value bound to NUMERO.
QVariant numeroAnagrafe(const QString& sCodice)
{
    const double d = valTesto(sCodice);
    if (!std::isfinite(d))
        return QVariant(QMetaType::fromType<double>()); // Null: no party
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QVariant(qint64(d));
    return QVariant(d);
}

// How a member differs from the others: table, code column, when it looks
// up by key, and the conditions around the code or key condition.
struct cDefLookup {
    const char* routine;
    const char* tabella;
    bool bAnagrafe = false;       // code compared with NUMERO as a number
    bool bQualsiasiChiave = true; // by key for any key; else only for a key > 0
    const char* prima = "";       // in front of the code or key condition
    const char* dopo = "";        // after it
    const char* altreColonne = ""; // further columns of the select, each with its leading ", "
    // The counter-sales client's members: module gNomeModulo (the client's
    // own) in the query tag and the error report, and the rows read by key
    // so that a code matching several rows gives the same record on every
    // kind of database.
    bool bClient = false;
    // Further columns compared with the code, each with its leading "|"
    // ("|CODICEEXTRA": the code or the extra code).
    const char* altriCodici = "";
    // Parties: a code that reads as a number as a whole is compared with
    // NUMERO, any other with CODICEEXTRA (instead of bAnagrafe's leading
    // number).
    bool bNumeroOExtra = false;
    // A table alias ("P"): the key, code and description columns are
    // qualified with it (a joined table has columns of the same names).
    const char* alias = "";
    // The query tag's name when it is not the routine's ("validaCliente"
    // for the client's parties).
    const char* etichetta = nullptr;
};

// How a lookup ended.
enum class EsitoLookup {
    Trovato,    // the row was read into the values
    NonTrovato, // no row, or no statement
    Rifiutato,  // a row that cannot be used (see LeggiAltre)
    Errore,     // a failure, reported; the values keep what they held
};

// Reads the further values of a found row. Returns false when the row must
// count as not found (its values are then left untouched).
using LeggiAltre = std::function<bool(const cRecordset&)>;

bool& ricercaFallita()
{
    static bool b = false;
    return b;
}

QString moduloDi(const cDefLookup& d)
{
    return d.bClient ? gNomeModulo : kModulo;
}

// The client's party code: NUMERO when the whole code reads as a number
// ("007" is 7), else Null (the code is then an extra code).
QVariant numeroIntero(const QString& sCodice)
{
    const std::optional<QString> n = leggiNumero(QVariant(sCodice));
    if (!n)
        return {};
    bool ok = false;
    const qint64 i = n->toLongLong(&ok);
    if (ok)
        return QVariant(i);
    const double d = n->toDouble(&ok);
    return ok && std::isfinite(d) ? QVariant(d) : QVariant();
}

// Reads the row of the member: by code when the code is not empty, else by
// the key vChiave (no statement when vChiave is invalid). A found row fills
// code, description and key; the caller decides about the message.
EsitoLookup leggiRiga(const cDefLookup& d, QString& sCodice, QString& sDescrizione, qint32& lRid,
                      const QVariant& vChiave, const LeggiAltre& leggiAltre, QString& sCodiceRifiutato)
{
    bool bEseguita = false;
    EsitoLookup esito = EsitoLookup::NonTrovato;
    RecordsetPtr rs;
    const QString a = *d.alias ? QLatin1String(d.alias) + u'.' : QString();
    try {
        // Values are bound: the statement of each member stays prepared in
        // the access object from one call to the next.
        QString cond;
        QVariantList parametri;
        if (!sCodice.isEmpty()) {
            if (d.bNumeroOExtra) {
                const QVariant n = numeroIntero(sCodice);
                cond = n.isValid() ? a + QStringLiteral("NUMERO = ?") : a + QStringLiteral("CODICEEXTRA = ?");
                parametri << (n.isValid() ? n : QVariant(sCodice));
            } else if (d.bAnagrafe) {
                cond = QStringLiteral("NUMERO = ?");
                parametri << numeroAnagrafe(sCodice);
            } else {
                cond = a + QStringLiteral("CODICE = ?");
                parametri << sCodice;
                for (const QString& c : QString::fromLatin1(d.altriCodici).split(u'|', Qt::SkipEmptyParts)) {
                    cond += QStringLiteral(" OR ") + a + c + QStringLiteral(" = ?");
                    parametri << sCodice;
                }
                if (*d.altriCodici)
                    cond = u'(' + cond + u')';
            }
        } else if (vChiave.isValid()) {
            cond = a + QStringLiteral("RID = ?");
            parametri << vChiave;
        }
        if (!cond.isEmpty()) {
            const bool bParte = d.bAnagrafe || d.bNumeroOExtra;
            QString colonne;
            if (*d.alias)
                colonne = a + QStringLiteral("RID AS RID, ") + a + QStringLiteral("CODICE AS CODICE, ") + a
                    + QStringLiteral("DESCRIZIONE AS DESCRIZIONE");
            else
                colonne = bParte ? QStringLiteral("RID, NUMERO, DENOMINAZIONE") : QStringLiteral("RID, CODICE, DESCRIZIONE");
            QString sql = QStringLiteral("SELECT ") + colonne + QLatin1String(d.altreColonne)
                + QStringLiteral(" FROM ") + QLatin1String(d.tabella) + QStringLiteral(" WHERE ")
                + QString::fromUtf8(d.prima) + cond + QString::fromUtf8(d.dopo);
            if (d.bClient)
                sql += QStringLiteral(" ORDER BY ") + a + QStringLiteral("RID");
            bEseguita = true;
            rs = ado().getNewRecordset(sql, parametri,
                                       moduloDi(d) + u'.' + QLatin1String(d.etichetta ? d.etichetta : d.routine));
            if (!rs)
                esito = EsitoLookup::Errore;
            if (rs && !rs->isEOF()) {
                const QString codice = bParte ? rs->text(QStringLiteral("NUMERO")) : rs->text(QStringLiteral("CODICE"));
                if (leggiAltre && !leggiAltre(*rs)) {
                    esito = EsitoLookup::Rifiutato;
                    sCodiceRifiutato = sCodice.isEmpty() ? codice : sCodice;
                } else {
                    sCodice = codice;
                    sDescrizione = rs->text(bParte ? QStringLiteral("DENOMINAZIONE") : QStringLiteral("DESCRIZIONE"));
                    lRid = qint32(rs->integer(QStringLiteral("RID")));
                    esito = EsitoLookup::Trovato;
                }
            }
        }
    } catch (...) {
        segnalaEccezione(moduloDi(d), QLatin1String(d.routine));
        esito = EsitoLookup::Errore;
    }
    chiudiRecordset(rs);
    if (bEseguita)
        ado().disconnect();
    return esito;
}

// The common lookup.
void cerca(const cDefLookup& d, QString& sCodice, QString& sDescrizione, qint32& lRid,
           const LeggiAltre& leggiAltre = {})
{
    cOccupato occupato;
    ricercaFallita() = false;
    QString sCodiceRifiutato;
    const QVariant vChiave = d.bQualsiasiChiave || lRid > 0 ? QVariant(lRid) : QVariant();
    const EsitoLookup esito = leggiRiga(d, sCodice, sDescrizione, lRid, vChiave, leggiAltre, sCodiceRifiutato);
    if (esito == EsitoLookup::Errore) {
        // The query did not run (a lost connection, ...) and has been
        // reported: the code is neither missing nor found, and everything
        // stays as the caller passed it.
        ricercaFallita() = true;
        return;
    }
    occupato.fine();
    if (esito == EsitoLookup::Rifiutato) {
        // A row that cannot be used: not found, also when it was asked for
        // by its key (the caller's key must not stand for it).
        lRid = 0;
        messaggioInesistente(sCodiceRifiutato);
        sCodice.clear();
        return;
    }
    if (lRid < 1) {
        messaggioInesistente(sCodice);
        sCodice.clear();
    }
}

// Members that differ only by table and manner.
const cDefLookup kAnagrafe{"validaAnagrafe", "Anagrafiche", true, false};
const cDefLookup kAnagrafePagamento{"validaAnagrafePagamento", "Anagrafiche", true, false, "", "", ", FK_PAGAMENTO"};
const cDefLookup kCliente{"validaCliente", "Anagrafiche", true, false, "TIPO = \u00A4C\u00A4 AND "};
const cDefLookup kFornitore{"validaFornitore", "Anagrafiche", true, false, "TIPO = \u00A4F\u00A4 AND "};
const cDefLookup kCategoria{"validaCategoria", "CategorieMerceologiche"};
const cDefLookup kCategoriaSconto{"validaCategoriaSconto", "CategorieSconti"};
const cDefLookup kFasciaCliente{"validaFasciaCliente", "FasceClienti"};
const cDefLookup kMarca{"validaMarca", "Marche"};
const cDefLookup kCollezione{"validaCollezione", "Collezioni"};
const cDefLookup kPagamento{"validaPagamento", "Pagamenti", false, false};
const cDefLookup kBanca{"validaBanca", "Banche", false, false};
const cDefLookup kFormatoCarta{"validaFormatoCarta", "FormatoCarta", false, false};
const cDefLookup kIva{"validaIva", "Iva", false, true, "", "", ", VALORE"};
const cDefLookup kColore{"validaColore", "Colori", false, false};
const cDefLookup kGruppo{"validaGruppo", "Gruppi", false, false};
const cDefLookup kVenditore{"validaVenditore", "Venditori", false, false};
const cDefLookup kUnitaMisura{"validaUnitaMisura", "UnitaMisura", false, false};
const cDefLookup kFinestra{"validaFinestra", "FormatoFinestra", false, false};
const cDefLookup kConfezione{"validaConfezione", "Confezioni", false, false};
const cDefLookup kCausale{"validaCausale", "Causali", false, false};
const cDefLookup kCausaleScadenze{"validaCausaleScadenze", "Causali", false, false, "", " AND GENERAPN <> 0",
                                  ", GeneraScad, ScadenzeNegative"};
const cDefLookup kCentroCosto{"validaCentroCosto", "CentriCosto", false, false};
const cDefLookup kConto{"validaConto", "PianoConti", false, false};
const cDefLookup kMagazzino{"validaMagazzino", "Magazzini"};
const cDefLookup kSpedizione{"validaSpedizione", "Spedizioni"};
const cDefLookup kDocumento{"validaDocumento", "TipoDocumenti"};
const cDefLookup kDocumentoEsteso{"validaDocumentoEsteso", "TipoDocumenti", false, true, "", "",
                                  ", USARDA, RDA1, RDA2, USAPREZZIIVA, STAMPAELENCOSPECIALE, MODIFICAPREZZOACQUISTO"};
const cDefLookup kAspetto{"validaAspetto", "AspettoEsteriore"};
const cDefLookup kCausaleTrasporto{"validaCausaleTrasporto", "CausaliTrasporto"};

// The counter-sales client's members. They differ from the back office's
// namesakes only by these entries: their own module, rows read by key,
// every member but the group by any key, the salesman also by extra code,
// parties of either kind by number or extra code, products by code,
// barcode or extra code with their VAT rate.
constexpr cDefLookup client(const char* routine, const char* tabella, bool bQualsiasiChiave = true)
{
    cDefLookup d{routine, tabella};
    d.bQualsiasiChiave = bQualsiasiChiave;
    d.bClient = true;
    return d;
}

const cDefLookup kClient[] = {
    client("validaAspetto", "AspettoEsteriore"),
    client("validaMagazzino", "Magazzini"),
    client("ValidaTipoDocumento", "TipoDocumenti"),
    client("ValidaConto", "PianoConti"),
    client("valisaCausale", "Causali"),
    client("validaCausaleTrasporto", "CausaliTrasporto"),
    client("validaCategoria", "CategorieMerceologiche"),
    client("validaDocumento", "TipoDocumenti"),
    client("validaGruppo", "Gruppi", false),
    client("validaMarca", "Marche"),
    client("validaSpedizione", "Spedizioni"),
    [] {
        cDefLookup d = client("validaVenditore", "Venditori");
        d.altriCodici = "|CODICEEXTRA";
        return d;
    }(),
    [] {
        // The query tag of the parties' member keeps the name validaCliente.
        cDefLookup d = client("validaAnagrafica", "Anagrafiche", false);
        d.bNumeroOExtra = true;
        d.etichetta = "validaCliente";
        return d;
    }(),
};

const cDefLookup kPagamentoClient = client("validaPagamento", "Pagamenti", false);

const cDefLookup kProdottoClient = [] {
    cDefLookup d = client("validaProdottoEsteso", "Prodotti P LEFT JOIN Iva I ON P.FK_IVA = I.RID");
    d.alias = "P";
    d.altriCodici = "|BARCODE|EXTRACODICE";
    d.altreColonne = ", I.CODICE AS CODIVA, I.VALORE AS VALOREIVA";
    return d;
}();

} // namespace

// ---------------------------------------------------------------------------
// Hooks

bool ultimaRicercaFallita()
{
    return ricercaFallita();
}

SelettoreElenco setSelettoreElenco(SelettoreElenco f)
{
    SelettoreElenco prima = std::move(selettore());
    selettore() = std::move(f);
    return prima;
}

cSceltaElenco scegliElemento(cRecordset& rs, const QString& sColumns, bool bCmdNewVisibile, bool bMulti)
{
    if (!selettore())
        return {};
    return selettore()(rs, sColumns, bCmdNewVisibile, bMulti);
}

ClessidraLookup setClessidraLookup(ClessidraLookup f)
{
    ClessidraLookup prima = std::move(clessidra());
    clessidra() = std::move(f);
    return prima;
}

// ---------------------------------------------------------------------------
// Lookups

void validaAnagrafe(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kAnagrafe, sCodice, sDescrizione, lRid);
}

void validaAnagrafePagamento(QString& sCodice, QString& sDescrizione, qint32& lRid, qint32& lRidPagamento)
{
    cerca(kAnagrafePagamento, sCodice, sDescrizione, lRid, [&](const cRecordset& rs) {
        lRidPagamento = qint32(rs.integer(QStringLiteral("FK_PAGAMENTO")));
        return true;
    });
}

void validaCliente(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kCliente, sCodice, sDescrizione, lRid);
}

void validaFornitore(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kFornitore, sCodice, sDescrizione, lRid);
}

void validaCategoria(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kCategoria, sCodice, sDescrizione, lRid);
}

void validaCategoriaSconto(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kCategoriaSconto, sCodice, sDescrizione, lRid);
}

void validaFasciaCliente(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kFasciaCliente, sCodice, sDescrizione, lRid);
}

void validaMarca(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kMarca, sCodice, sDescrizione, lRid);
}

void validaCollezione(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kCollezione, sCodice, sDescrizione, lRid);
}

void validaPagamento(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kPagamento, sCodice, sDescrizione, lRid);
}

void validaBanca(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kBanca, sCodice, sDescrizione, lRid);
}

void validaFormatoCarta(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kFormatoCarta, sCodice, sDescrizione, lRid);
}

void validaColore(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kColore, sCodice, sDescrizione, lRid);
}

void validaGruppo(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kGruppo, sCodice, sDescrizione, lRid);
}

void validaVenditore(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kVenditore, sCodice, sDescrizione, lRid);
}

void validaUnitaMisura(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kUnitaMisura, sCodice, sDescrizione, lRid);
}

void validaFinestra(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kFinestra, sCodice, sDescrizione, lRid);
}

void validaConfezione(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kConfezione, sCodice, sDescrizione, lRid);
}

void validaCausale(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kCausale, sCodice, sDescrizione, lRid);
}

void validaCentroCosto(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kCentroCosto, sCodice, sDescrizione, lRid);
}

void validaConto(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kConto, sCodice, sDescrizione, lRid);
}

void validaMagazzino(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kMagazzino, sCodice, sDescrizione, lRid);
}

void validaSpedizione(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kSpedizione, sCodice, sDescrizione, lRid);
}

void validaDocumento(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kDocumento, sCodice, sDescrizione, lRid);
}

void validaAspetto(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kAspetto, sCodice, sDescrizione, lRid);
}

void validaCausaleTrasporto(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kCausaleTrasporto, sCodice, sDescrizione, lRid);
}


void validaIva(QString& sCodice, QString& sDescrizione, qint32& lRid, float& sngValore)
{
    cerca(kIva, sCodice, sDescrizione, lRid, [&](const cRecordset& rs) {
        if (rs.isNull(QStringLiteral("VALORE")))
            return false;
        sngValore = getValoreSingle(rs.value(QStringLiteral("VALORE")));
        return true;
    });
}

void validaCausaleScadenze(QString& sCodice, QString& sDescrizione, qint32& lRid, bool& bGeneraScad,
                           bool& bScadenzeNegative)
{
    cerca(kCausaleScadenze, sCodice, sDescrizione, lRid, [&](const cRecordset& rs) {
        bGeneraScad = getBoolByChek(rs.value(QStringLiteral("GeneraScad")));
        if (!rs.isNull(QStringLiteral("ScadenzeNegative")))
            bScadenzeNegative = getBoolByChek(rs.value(QStringLiteral("ScadenzeNegative")));
        return true;
    });
}

void validaDocumentoEsteso(QString& sCodice, QString& sDescrizione, qint32& lRid, bool& bUsaRDA, float& sngRDA1,
                           float& sngRDA2, bool& bUsaPrezziIva, bool& bStampaElencoSpeciale,
                           bool& bModificaPrezzoAcquisto)
{
    cerca(kDocumentoEsteso, sCodice, sDescrizione, lRid, [&](const cRecordset& rs) {
        bUsaRDA = getBoolByChek(rs.value(QStringLiteral("USARDA")));
        sngRDA1 = getValoreSingle(rs.value(QStringLiteral("RDA1")));
        sngRDA2 = getValoreSingle(rs.value(QStringLiteral("RDA2")));
        bUsaPrezziIva = getBoolByChek(rs.value(QStringLiteral("USAPREZZIIVA")));
        bStampaElencoSpeciale = getBoolByChek(rs.value(QStringLiteral("STAMPAELENCOSPECIALE")));
        bModificaPrezzoAcquisto = getBoolByChek(rs.value(QStringLiteral("MODIFICAPREZZOACQUISTO")));
        return true;
    });
}

void validaNumeratore(QString& sDescrizione, qint32& lRid)
{
    cOccupato occupato;
    RecordsetPtr rs;
    try {
        rs = ado().getNewRecordset(QStringLiteral("SELECT RID, DESCRIZIONE FROM Numeratori WHERE RID = ?"), {lRid},
                                   origine("validaNumeratore"));
        if (rs && !rs->isEOF()) {
            sDescrizione = rs->text(QStringLiteral("DESCRIZIONE"));
            lRid = qint32(rs->integer(QStringLiteral("RID")));
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("validaNumeratore"));
        chiudiRecordset(rs);
        ado().disconnect();
        return;
    }
    chiudiRecordset(rs);
    ado().disconnect();
    occupato.fine();
    if (lRid < 1)
        MsgBox(QStringLiteral("Numeratore inesistente!"), MsgButtons::Ok, MsgIcon::Exclamation);
}

// ---------------------------------------------------------------------------
// Products

void validaProdotto(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cOccupato occupato;
    RecordsetPtr rs;
    bool bEseguita = false;
    try {
        QString cond;
        QVariantList parametri;
        if (!sCodice.isEmpty()) {
            // Each of the three columns has its index; the values are bound
            // so that the statement stays prepared between scans.
            cond = QStringLiteral("CODICE = ? OR BARCODE = ? OR EXTRACODICE = ?");
            parametri << sCodice << sCodice << sCodice;
        } else {
            cond = QStringLiteral("RID = ?");
            parametri << lRid;
        }
        bEseguita = true;
        rs = ado().getNewRecordset(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Prodotti WHERE ") + cond,
                                   parametri, origine("validaProdotto"));
        if (rs && !rs->isEOF()) {
            sCodice = rs->text(QStringLiteral("CODICE"));
            sDescrizione = rs->text(QStringLiteral("DESCRIZIONE"));
            lRid = qint32(rs->integer(QStringLiteral("RID")));
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("validaProdotto"));
        chiudiRecordset(rs);
        if (bEseguita)
            ado().disconnect();
        return;
    }
    chiudiRecordset(rs);
    ado().disconnect();
    occupato.fine();
    if (lRid < 1) {
        messaggioInesistente(sCodice);
        sCodice.clear();
    }
}

QString colonneSceltaProdotto()
{
    const QString s = gSQLSeparator.isEmpty() ? QStringLiteral("\u00A4") : gSQLSeparator;
    return QStringLiteral("Marca") + s + QStringLiteral("800") + s + QStringLiteral("CODMARCA|") + QStringLiteral("Codice")
        + s + QStringLiteral("1800") + s + QStringLiteral("CODICE|") + QStringLiteral("Descrizione") + s
        + QStringLiteral("4500") + s + QStringLiteral("DESCPRODOTTO|");
}

void validaProdottoEsteso(QString& sCodice, QString& sDescrizione, qint32& lRid, float& sngIva, QString& sCodIva,
                          qint32& lRidUM, QString& sCodUM, QString& sCodMarca, quint8& bElencoSpeciale,
                          double& dGiacenza, bool bPrefisso, bool& bCreaNuovo, bool bMulti, QString& sRidScelti,
                          qint32 lRidMagazzino)
{
    const char* kRoutine = "validaProdottoEsteso";
    cOccupato occupato;
    RecordsetPtr rs;
    bool bEseguita = false;
    // Rows were chosen in multiple choice: the values stay as passed.
    bool bSceltiMulti = false;
    // The picker was closed without a choice: nothing is chosen, silently.
    bool bNessunaScelta = false;
    try {
        QString cond;
        QVariantList parametri;
        if (!sCodice.isEmpty()) {
            // A prefix keeps "%" and "_" as wildcards; on the embedded kind
            // it also carries the range that lets the code index answer it.
            if (bPrefisso)
                cond = QStringLiteral("(")
                    + lookupSql::condizioneFiltro(QStringLiteral("P.CODICE"), sCodice, false, ado().TipoServer(), true,
                                                  &parametri)
                    + QStringLiteral(")");
            else {
                cond = QStringLiteral("P.CODICE = ?");
                parametri << sCodice;
            }
            cond += QStringLiteral(" OR P.BARCODE = ? OR P.EXTRACODICE = ?");
            parametri << sCodice << sCodice;
        } else {
            cond = QStringLiteral("P.RID = ?");
            parametri << lRid;
        }
        const QString sql = QStringLiteral(
            "SELECT P.RID AS RID, P.CODICE AS CODICE, P.DESCRIZIONE AS DESCPRODOTTO, I.CODICE AS CODIVA, "
            "P.GIACENZA AS GIACENZA, I.VALORE AS VALOREIVA, P.FK_UNITAMISURA AS FK_UNITAMISURA, "
            "UM.CODICE AS CODUM, M.CODICE AS CODMARCA, P.ELENCOSPECIALE AS ELENCOSPECIALE "
            "FROM Prodotti P LEFT JOIN Iva I ON P.FK_IVA = I.RID "
            "LEFT JOIN UnitaMisura UM ON P.FK_UNITAMISURA = UM.RID "
            "LEFT JOIN Marche M ON P.FK_MARCA = M.RID WHERE ") + cond;
        bEseguita = true;
        rs = ado().getNewRecordset(sql, parametri, origine(kRoutine));
        if (rs && !rs->isEOF()) {
            bool bLeggi = true;
            if (rs->RecordCount() >= 2) {
                occupato.sospendi();
                const cSceltaElenco scelta = scegliElemento(*rs, colonneSceltaProdotto(), false, bMulti);
                occupato.riprendi();
                if (bMulti && !scelta.ridScelti.isEmpty()) {
                    for (qint32 r : scelta.ridScelti)
                        sRidScelti += QString::number(r) + u',';
                    bSceltiMulti = true;
                    bLeggi = false;
                } else if (!scelta.bSelected || rs->isEOF()) {
                    bNessunaScelta = true;
                    bLeggi = false;
                }
            }
            if (bLeggi) {
                // The columns by position, in the order of the select: this
                // runs at every scan of a document line.
                enum { cRid, cCodice, cDescrizione, cCodIva, cGiacenza, cValoreIva, cUM, cCodUM, cCodMarca, cElenco };
                const cRecordset& r = *rs;
                auto testo = [&r](int c) { return r.value(c).toString(); };
                auto numero = [&r](int c) {
                    const QVariant v = r.value(c);
                    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong
                            || v.typeId() == QMetaType::Int
                        ? v.toDouble()
                        : double(getValoreSingle(v));
                };
                sRidScelti.clear();
                sCodice = testo(cCodice);
                sDescrizione = testo(cDescrizione);
                lRid = r.value(cRid).toInt();
                if (!r.isNull(cValoreIva))
                    sngIva = float(numero(cValoreIva));
                sCodIva = testo(cCodIva);
                lRidUM = r.value(cUM).toInt();
                sCodUM = testo(cCodUM);
                sCodMarca = testo(cCodMarca);
                bElencoSpeciale = quint8(getChekByBool(r.value(cElenco)));
                if (lRidMagazzino <= 0)
                    dGiacenza = r.isNull(cGiacenza) ? 0.0 : numero(cGiacenza);
                else
                    dGiacenza = getGiacenzaProdottoMagazzino(lRid, lRidMagazzino);
            }
        }
    } catch (...) {
        segnalaEccezione(kModulo, QLatin1String(kRoutine));
        chiudiRecordset(rs);
        if (bEseguita)
            ado().disconnect();
        return;
    }
    chiudiRecordset(rs);
    ado().disconnect();
    occupato.fine();
    if (lRid >= 1 || bMulti || bSceltiMulti || bNessunaScelta)
        return;
    if (bCreaNuovo) {
        bCreaNuovo = false;
        const MsgResult r =
            MsgBox(QStringLiteral("Codice: ") + sCodice + QStringLiteral(" inesistente!\n\nCreare un nuovo Prodotto?"),
                   MsgButtons::YesNo, MsgIcon::Question);
        if (r == MsgResult::Yes)
            bCreaNuovo = true;
        return;
    }
    messaggioInesistente(sCodice);
    sCodice.clear();
}

// ---------------------------------------------------------------------------
// The counter-sales client's members

// kClient follows the order of LookupClient.
static_assert(std::size(kClient) == size_t(LookupClient::Anagrafica) + 1);

void validaClient(LookupClient quale, QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    cerca(kClient[int(quale)], sCodice, sDescrizione, lRid);
}

void validaPagamentoClient(QString& sCodice, QString& sDescrizione, QString& sRid)
{
    // The key is a text: its number decides, a text that is no number
    // counts as 0. A positive number that is no key of any row (2,5) finds
    // nothing and, being positive, shows nothing.
    double n = 0;
    if (const std::optional<QString> t = leggiNumero(QVariant(sRid)))
        n = t->toDouble();
    const bool bPositiva = std::isfinite(n) && n > 0;
    QVariant vChiave;
    if (bPositiva)
        vChiave = n == std::floor(n) && n < 2147483648.0 ? QVariant(qint32(n)) : QVariant(n);

    cOccupato occupato;
    QString sCodiceRifiutato;
    qint32 lRid = 0;
    const EsitoLookup esito =
        leggiRiga(kPagamentoClient, sCodice, sDescrizione, lRid, vChiave, {}, sCodiceRifiutato);
    if (esito == EsitoLookup::Errore)
        return;
    occupato.fine();
    if (esito == EsitoLookup::Trovato) {
        sRid = QString::number(lRid);
        return;
    }
    if (!bPositiva) {
        messaggioInesistente(sCodice);
        sCodice.clear();
    }
}

void validaProdottoClient(QString& sCodice, QString& sDescrizione, qint32& lRid, float& sngIva, QString& sCodIva)
{
    cerca(kProdottoClient, sCodice, sDescrizione, lRid, [&](const cRecordset& rs) {
        // A product without a VAT rate leaves the rate as passed.
        if (!rs.isNull(QStringLiteral("VALOREIVA")))
            sngIva = getValoreSingle(rs.value(QStringLiteral("VALOREIVA")));
        sCodIva = rs.text(QStringLiteral("CODIVA"));
        return true;
    });
}

QString descrizioneProdottoClient(qint32 lRid)
{
    cOccupato occupato;
    RecordsetPtr rs;
    QString r;
    try {
        rs = ado().getNewRecordset(QStringLiteral("SELECT DESCRIZIONE FROM Prodotti WHERE RID = ?"), {lRid},
                                   gNomeModulo + QStringLiteral(".getDescrizioneProdotto"));
        if (rs && !rs->isEOF())
            r = rs->text(QStringLiteral("DESCRIZIONE"));
    } catch (...) {
        segnalaEccezione(gNomeModulo, QStringLiteral("getDescrizioneProdotto"));
        r.clear();
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return r;
}
