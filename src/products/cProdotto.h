#pragma once
// The product record: one row of Prodotti as the product card loads,
// saves and deletes it, with its list of alternatives. Window-free; the
// card (products/ui/frmProdotto.h) shows and edits it.
//
// Who writes which columns of Prodotti
//   The card writes the 35 columns of colonneInserimento() when it creates
//   a product and the 32 of colonneAggiornamento() when it updates one:
//   GIACENZA, DISTINTABASE and FK_ORDINE are written once, at the insert
//   (0, 0 and Null), and never again by the card. It never writes the
//   statistics of the last load and the last sale (DATAULTIMOCARICO,
//   PREZZOULTIMOCARICO, FK_ULTIMOFORNITORE, DATAULTIMOSCARICO,
//   PREZZOULTIMOSCARICO) nor PrintFlagRiepilogo. Other programs write
//   single columns and keep to them:
//     GIACENZA          the stock rules, together with the layers of
//                       DettagliProdotto (recomputation and repair too);
//     last load / sale  document saving and the counter-sales client;
//     PREZZOACQUISTO, LISTINO1   the purchase-price check of document lines;
//     prices, PLISTINO, DATALISTINO, DATAULTIMAMODIFICA   the bulk price
//                       variation and the price import;
//     a bill of materials' own product row (DISTINTABASE = 1), matched by
//                       CODICE; the conversion of a customer order
//                       (FK_ORDINE); the product import; the barcode
//                       regeneration (EAN13CODE); the product summary
//                       (PrintFlagRiepilogo).
//   A product is identified by brand and code (the unique key on CODICE,
//   FK_MARCA): the same code may exist once per brand. EAN13CODE is the
//   barcode-font text of BARCODE and is recomputed at every save, for an
//   empty barcode too.
//
// Values: a reference of 0 or less is written as Null; a number field left
// empty (or not a number) is written as Null; numbers are read from the
// field texts in the Italian way ("1.000" is a thousand) and travel as bound
// values, never as text pasted into the statement.

#include "common/bValida.h"
#include "platform/Currency.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

class cRecordset;

// A reference of the product to a row of another table, with what the
// card shows of that row.
struct cRiferimento {
    qint32 rid = -1; // 0 or less: none
    QString codice;
    QString descrizione;
};

// One entry of the alternatives list: the alternative product's key and
// code.
struct cAlternativo {
    qint32 rid = 0;
    QString codice;
    bool operator==(const cAlternativo&) const = default;
};

struct cProdotto {
    qint32 rid = -1; // -1 (0 or less) while the product is not stored

    QString codice;
    QString barcode;
    QString extraCodice;
    QString descrizione;

    cRiferimento categoria;
    cRiferimento marca;
    cRiferimento collezione;
    cRiferimento gruppo;
    cRiferimento catScontoAcq;
    cRiferimento catScontoVen;
    cRiferimento iva;
    cRiferimento unitaMisura;
    cRiferimento sostituito;
    // The VAT rate's percent (Null when the product has no rate).
    std::optional<double> valoreIva;

    std::optional<Currency> prezzoAcquisto;
    std::optional<double> sconto;
    std::optional<double> scortaMinima;
    std::optional<double> peso;
    std::optional<qint64> colli;
    std::optional<Currency> pListino;
    std::optional<QDateTime> dataListino;
    std::optional<Currency> listino1;
    std::optional<Currency> listino2;
    std::optional<Currency> listino3;
    std::optional<Currency> listino4;

    bool disabilitato = false;
    bool setGiacenza = true;
    bool elencoSpeciale = false;
    bool bloccaPrezzo = false;
    QString ubicazione;
    QString numRegistrazione;

    // Read only: kept by others, shown by the card.
    std::optional<double> giacenza;
    bool distintaBase = false;
    std::optional<QDateTime> dataUltimaModifica;
    std::optional<QDateTime> dataUltimoCarico;
    std::optional<Currency> prezzoUltimoCarico;
    std::optional<QDateTime> dataUltimoScarico;
    std::optional<Currency> prezzoUltimoScarico;
    qint32 ridUltimoFornitore = 0;
    QString numeroUltimoFornitore;
    QString nomeUltimoFornitore;

    // The alternatives in list order, each product at most once.
    QList<cAlternativo> alternativi;

    // Not stored: the barcode was generated (by the card or the assisted
    // duplication), not typed. Saving then takes the first free value from
    // it on, none of barcodeDaEvitare (the other variants of one run), so
    // that two products never get one generated barcode; a typed barcode is
    // stored as typed.
    bool barcodeGenerato = false;
    QStringList barcodeDaEvitare;
};

namespace prodotti {

// The columns the card writes, in the order of its statements.
QStringList colonneInserimento();   // 35
QStringList colonneAggiornamento(); // 32: the insert's without the insert-only ones

// --- Values of the card's fields ---------------------------------------------
// A number typed or shown in a field, read the Italian way: "1.234,50" is
// 1234.5, "1.000" a thousand; an empty text or one that is not a number is
// nothing (stored as Null).
std::optional<Currency> importoDaTesto(const QString& sTesto);
std::optional<double> numeroDaTesto(const QString& sTesto);
// A whole number (packages): the number rounded half away from zero.
std::optional<qint64> interoDaTesto(const QString& sTesto);
// A date typed in a field (DD/MM/YYYY and the other forms the program
// reads); nothing when it is not a date.
std::optional<QDateTime> dataDaTesto(const QString& sTesto);

// --- Loading -------------------------------------------------------------------

// The load statement: the product by key (lRid >= 1), otherwise by code:
// CODICE equal to the code, or starting with it when bPrefisso, or BARCODE
// or EXTRACODICE equal to it. The values are appended to parametri. The
// prefix also carries a range on CODICE on the embedded kind, so that the
// code index answers it.
QString sqlCarica(qint32 lRid, const QString& sCodice, bool bPrefisso, int iTipoServer, QVariantList& parametri);

// The columns of the list picker of a code matching several
// products.
QString colonneScelta();

enum class EsitoCaricamento {
    Trovato,    // the product is in the record
    NonTrovato, // nothing matched (or neither key nor code was given)
    Nuovo,      // several matched and the user asked for a new product
    Annullato,  // several matched and the user chose nothing
    Errore,     // the query failed (reported)
};

// Loads the product of the key or the code (see sqlCarica). Several rows
// open the list picker (scegliElemento, with "&Nuovo"). The alternatives
// are read too. sOrigine is the tag of the queries. scegli, when given,
// replaces the installed picker (a window wraps it to drop its busy pointer
// while the user chooses).
using SceltaProdotto = std::function<cSceltaElenco(cRecordset& rs, const QString& sColonne)>;
EsitoCaricamento carica(qint32 lRid, const QString& sCodice, bool bPrefisso, cProdotto& p, const QString& sOrigine,
                        const SceltaProdotto& scegli = {});
// The record of the current row of a load recordset.
void leggiRiga(const cRecordset& rs, cProdotto& p);

// The alternatives of the product: first the products it names
// (FK_PRODOTTO1 = key), then those that name it (FK_PRODOTTO2 = key), each
// once, the product itself never. Pairs whose other product no longer
// exists are not listed. An empty list for a key of 0 or less.
QList<cAlternativo> leggiAlternativi(qint32 lRid, const QString& sOrigine);

// --- Saving -------------------------------------------------------------------

// Writes the product and its alternatives in one transaction: an insert
// when p.rid <= 0, else an update of the card's columns. The alternatives
// replace every pair the product belongs to, on either side, so that a pair
// removed on either card stays removed; the product is never its own
// alternative. On success p.rid holds the key; on failure (reported) the
// record is unchanged and nothing is stored. lAdesso is the moment of the
// change (DATAULTIMAMODIFICA).
bool salva(cProdotto& p, const QDateTime& adesso, const QString& sOrigine);

// --- Deleting -------------------------------------------------------------------

// The product's stock over its layers (SUM of DettagliProdotto.QUANTITA);
// nothing when it has no layers. bLetta, when given, is false when the
// query failed (reported by the access object).
std::optional<double> giacenzaProdotto(qint32 lRid, const QString& sOrigine, bool* bLetta = nullptr);
// True when the layers add up to more than 0.
bool inGiacenza(qint32 lRid, const QString& sOrigine, bool* bLetta = nullptr);

enum class EsitoEliminazione { Eliminato, InGiacenza, Fallito };
// Deletes the product in one transaction: its stock layers, its customer
// prices, then the row. A product others still name (document lines,
// bills of materials, net-price rules, a substitute) is refused by the
// database: the access object shows its integrity message and nothing is
// deleted. The stock is checked again inside the transaction: layers that
// came in meanwhile are never deleted with a product in stock. Its pairs of
// alternatives stay (readers join them with Prodotti).
EsitoEliminazione elimina(qint32 lRid, const QString& sOrigine);

} // namespace prodotti
