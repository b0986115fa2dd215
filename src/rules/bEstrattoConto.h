#pragma once
// The account statement and the balances of customers and suppliers,
// without their windows: the lines of an account (or of every account under
// a code prefix) by value date with the balance brought forward and the
// balance of the period, and the balance of every customer or supplier at a
// date. Both programs use it: the back office's statement and balances
// windows and the till's customer statement.
//
// Every value is bound; the period is a range of days (from the start day
// on, before the day after the end day), so stored dates with a time of
// day count on their day. Balances are sums of exactly the amounts the
// lines show: with DueDecimali each debit and credit is rounded to 2
// decimals before it is summed, with ComeRegistrati they are summed as
// stored.

#include "common/bUtilita.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

// How line amounts are taken.
enum class ImportiEstratto { DueDecimali, ComeRegistrati };

// The filters of a statement. A key filter applies when its key is above
// 0; the account filter takes every account whose code begins with
// sCodiceConto; the three texts are beginnings, applied when not blank.
struct FiltroEstratto {
    qint32 lConto = -1;
    QString sCodiceConto;
    qint32 lCausale = -1;
    qint32 lContropartita = -1;
    qint32 lCentroCosto = -1;
    QString sDescrizione, sRiferimenti, sCodicePartita;
    // No period: every date, no balance brought forward.
    bool bTutti = false;
    // The period of value dates, both days included. An invalid start or
    // end matches nothing.
    QDate inizio, fine;
    ImportiEstratto importi = ImportiEstratto::DueDecimali;
};

// The statement's columns: heading, alignment ('>' right, '<' left, '^'
// centred, ' ' default) and the heading with its blanks, which gives the
// width. Columns 1 and 13 are never shown.
struct ColonnaEstratto {
    const char* intestazione;
    char allineamento;
    const char* formato;
};
inline constexpr ColonnaEstratto kColonneEstratto[] = {
    {"Prog.", '>', "Prog.   "},
    {"IDPN", ' ', "IDPN"},
    {"Data", '^', "Data             "},
    {"Data Valuta", '^', "Data Valuta    "},
    {"Codice", ' ', "Codice   "},
    {"Causale", '<', "Causale                               "},
    {"Codice", ' ', "Codice   "},
    {"Contropartita", '<', "Contropartita                                "},
    {"Conto", '<', "Conto                     "},
    {"Importo", '>', "Importo                   "},
    {"Descrizione", '<', "Descrizione                       "},
    {"Riferimento", '<', "Riferimento                       "},
    {"Centro di Costo", '<', "Centro di Costo            "},
    {"CODICE PARTITA", ' ', "CODICE PARTITA"},
};
inline constexpr int kNumColonneEstratto = int(sizeof(kColonneEstratto) / sizeof(kColonneEstratto[0]));
inline constexpr int kColonnaImportoEstratto = 9;

// One row of a statement: a journal line, or the balance brought forward
// (bApertura, entry key -1).
struct RigaEstratto {
    bool bApertura = false;
    qint32 lPrimaNota = -1;
    qint32 lDettaglio = -1;
    qint64 lProgressivo = 0;
    bool bProgressivo = false;
    QDate data, dataValuta;
    QString sCodCausale, sCausale;
    qint64 lNumContropartita = 0;
    bool bContropartita = false; // the entry has a counterpart
    QString sContropartita, sConto;
    Currency importo;
    QString sDescrizione, sRiferimento, sCentroCosto, sCodicePartita;
    // The value date as the database gave it: where the next page starts.
    QVariant vDataValuta;

    // The text of statement column c, as the grid shows it.
    QString testo(int c) const;
};

// The row of the balance brought forward: Null number, date and
// counterpart, the start day as value date, "SALDO INIZIALE" as causal and
// description.
RigaEstratto rigaSaldoIniziale(const FiltroEstratto& f, const Currency& saldo);

// The balance brought forward: the lines of the filter with a value date
// before the start day. 0 when the period is "every date" (and no row is
// shown then). nullopt when the query failed (reported).
std::optional<Currency> saldoInizialeEstratto(const FiltroEstratto& f);
// The balance of the lines the statement lists. nullopt on failure.
std::optional<Currency> saldoPeriodoEstratto(const FiltroEstratto& f);

// The lines in statement order (value date, entry key, line key), at most
// iMassimo of them (all when iMassimo <= 0), starting after dopo when
// given. nullopt on failure (reported).
std::optional<QVector<RigaEstratto>> righeEstratto(const FiltroEstratto& f, int iMassimo = 0,
                                                   const RigaEstratto* dopo = nullptr);
// Every line, in pages of iPagina, handed to riga one by one; false when a
// query failed or riga returned false.
bool perOgniRigaEstratto(const FiltroEstratto& f, const std::function<bool(const RigaEstratto&)>& riga,
                         int iPagina = 5000);

// A statement's balances.
struct SaldiEstratto {
    bool bApertura = false; // a period is set: the opening row is shown
    Currency iniziale;
    Currency periodo;
    Currency finale() const { return iniziale + periodo; }
};
// Opening and period balance together. A failed opening query gives 0 and
// no opening row; a failed period query gives 0 for the period.
SaldiEstratto saldiEstratto(const FiltroEstratto& f);

// --- Balances of customers and suppliers ---------------------------------------

struct FiltroSaldi {
    qint32 lConto = 0;          // the customers' or the suppliers' account
    QString sTipo;              // "C" or "F"
    QDate fine;                 // value dates up to this day, included
    bool bEscludiZero = false;  // leave out unrounded balances within 0.004 of 0
};

struct RigaSaldo {
    qint32 lAnagrafica = 0;
    qint64 lNumero = 0;
    QString sDenominazione; // at most 100 characters
    Currency saldo;
    // Grid columns: 0 empty, 1 number "0000", 2 key, 3 name, 4 balance.
    QString testo(int c) const;
};

// By name. nullopt on failure (reported).
std::optional<QVector<RigaSaldo>> saldiContropartite(const FiltroSaldi& f);
Currency totaleSaldi(const QVector<RigaSaldo>& righe);

