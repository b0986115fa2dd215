#pragma once
// The due-dates summary without its window: the reset period, the search
// over Scadenze with the data of each instalment's journal entry, the
// print's selection and heading, the change of one instalment and the
// arguments of the payment entry. The window "Riepilogo Scadenze" shows
// what these give and asks the user.

#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

// Which counterparts the summary covers.
enum class TipoContropartita { Specifica, Clienti, Fornitori };

// The filter boxes as the user left them (texts as typed) and the kept
// counterpart key (-1 none chosen, 0 a typed number not found).
struct FiltroScadenze {
    QString sDataDa, sDataA;
    TipoContropartita tipo = TipoContropartita::Specifica;
    qint32 lAnagrafica = -1;
    QString sContropartita; // the name shown beside the counterpart box
    QString sCodicePartita;
    QString sProgPN;
    QString sDataPN;
};

// One listed instalment with its entry. The shown texts of the list come
// from these values (testo).
struct RigaScadenza {
    qint32 lPrimaNota = 0;
    qint32 lScadenza = 0;
    qint32 lAnagrafica = 0;
    qint32 lPagamento = 0;
    qint64 lNumero = 0;       // counterpart NUMERO
    qint64 lProgressivo = 0;  // entry number
    QString sDenominazione, sCodicePartita, sDescrizione, sPagamento;
    QDate dataValuta, dataRata;
    Currency importo, importoRata;
    bool bImportoNull = false, bImportoRataNull = false;

    // The row key "SC_" + entry + "_" + instalment.
    QString chiave() const;
    // The text of list column c (0 "Cod." ... 11 "FK_Anagrafe").
    QString testo(int c) const;
};

// The list's columns: caption, width in twips, right-aligned.
struct ColonnaScadenze {
    const char* caption;
    int larghezza;
    bool bDestra;
};
inline constexpr ColonnaScadenze kColonneScadenze[] = {
    {"Cod.", 1000, false},         {"Contropartita", 2200, false}, {"P.N.", 1000, false},
    {"Cod. Partita", 1300, false}, {"Data P.N.", 1200, false},     {"Descrizione", 1900, false},
    {"Importo", 1200, true},       {"FK_PAG", 0, false},           {"Pagamento", 1500, false},
    {"Data Rata", 1500, false},    {"Importo Rata", 1400, true},   {"FK_Anagrafe", 0, false},
};
inline constexpr int kNumColonneScadenze = int(sizeof(kColonneScadenze) / sizeof(kColonneScadenze[0]));

// The reset period: the first day of today's month and the last day of
// the fifth month after it (six whole months counting the current one).
QDate inizioPeriodoScadenze(const QDate& oggi);
QDate finePeriodoScadenze(const QDate& oggi);

// A "DD/MM/YYYY" box text as a date; invalid for anything else.
QDate leggiDataBox(const QString& s);
// The numeric value of the entry-number box (0 when it holds none).
qint64 numeroProgPN(const QString& s);

// The statement and its bound values (dates as day ranges).
struct QueryScadenze {
    QString sSql;
    QVariantList parametri;
};
QueryScadenze queryScadenze(const FiltroScadenze& f);

// Runs the search; nullopt when the query failed (already reported by the
// access object). The caller has checked the counterpart.
std::optional<QVector<RigaScadenza>> cercaScadenze(const FiltroScadenze& f);
// The sum of the listed instalment amounts.
Currency totaleScadenze(const QVector<RigaScadenza>& righe);

// True when the filter asks for one counterpart and none is chosen.
bool mancaContropartita(const FiltroScadenze& f);

// The print: the selection formula (after prepareSQL) and the INFO text.
// nullopt when a date the print needs is not a valid date.
struct StampaScadenze {
    QString sSelezione;
    QString sInfo;
};
std::optional<StampaScadenze> stampaScadenze(const FiltroScadenze& f);

// Writes the new date and amount of one instalment. An empty or invalid
// date is refused (false, nothing written): an instalment without a date
// would drop out of every list. The amount text reads as an Italian
// number, 0 when it is none.
bool aggiornaScadenza(qint32 lScadenza, const QString& sData, const QString& sImporto);

// What the payment entry of a listed instalment is started with.
struct AvvioPagamento {
    qint32 lMovimento = -1;
    qint32 lCausale = 0;
    qint32 lAnagrafica = 0;
    qint32 lPagamento = -1;
    QString sDescrizione;
    QString sRiferimenti;
    QString sCodicePartita;
    Currency importo;
    Currency iva;
};
AvvioPagamento avvioPagamento(const RigaScadenza& r, qint32 lCausale);
