#pragma once
// A customer order of the paper-converting shop (table Ordini) without its
// window: loading an order with the descriptions of everything it refers
// to in one query, forming the 23 values a save writes, numbering and
// inserting a new order, updating and deleting one.
//
// Order numbers run over all orders of all years: the greatest number plus
// one. Several programs save orders at once, so a new number is drawn and
// its row inserted in one write transaction, and the takers of a number are
// serialised by the database (the embedded kind's write transaction, a
// locking read of the greatest number on the server kinds); NUMERO is
// unique, and a number found taken under that lock is drawn again in a new
// transaction. A product made from an order takes its code from the
// number, so two orders must never share one.

#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

// The references of an order, in the order the window shows them.
enum RiferimentoOrdine {
    kRifDitta = 0,
    kRifTipoCarta,
    kRifFormatoCarta,
    kRifStampaInterna,
    kRifColore1,
    kRifColore2,
    kRifColore3,
    kRifColore4,
    kRifFinestra,
    kRifFinestra2,
    kRifFinestra3,
    kRifConfezione,
    kNumRiferimentiOrdine
};

// One reference: the key of the row named (-1 none; 0 for a Null column
// after loading, or a code typed that was not found), its code (for the
// customer his number) and its description.
struct cRiferimentoOrdine {
    qint32 lRid = -1;
    QString sCodice;
    QString sDescrizione;
};

// sModulo is the caller's module (the window's type name): its errors
// are reported under it, and the statements carry it as their tag with
// the procedure (".showData", ".getProgressivo", ".saveRecord",
// ".deleteRecord").
class cOrdine
{
public:
    enum class Esito { Trovato, NonTrovato, Errore };

    // As loaded: the stored values (Null kept). As saved: the window's
    // texts, which the save forms into values (see valoriDaScrivere).
    qint32 lRid = -1;
    QVariant numero;
    QVariant data;
    QVariant quantita;
    QVariant grMq;
    QVariant fustella;
    QVariant resa;
    QString sDescrizione;
    QString sDescStampaInterna;
    QString sDescStampaEsterna;
    // The outside-print process: -1 none, 0 FLEXO, 1 OFFSET.
    int iStampaEsterna = -1;
    bool bContoLavorazione = false;
    std::array<cRiferimentoOrdine, kNumRiferimentiOrdine> rif;

    // The columns of a reference and the aliases the load reads them under.
    static QString colonnaRiferimento(int i);

    // Reads the order with the key (lRid > 0) or, with no key, the order
    // numbered lNumero, in one query joining the customer (inner join: an
    // order whose customer row is missing is not found) and the eleven code
    // rows (left joins). Both 0 or less: NonTrovato, nothing read. On
    // Trovato the order replaces this one's values; otherwise this one is
    // unchanged. A failed query has been reported (Errore).
    Esito carica(qint32 lKey, qint32 lNumero, const QString& sModulo);
    // The load query without its condition.
    static QString sqlCarica();

    // The 23 values of the insert and the update, in the order of the
    // columns (colonne()): numbers formatted with two decimals and read back
    // (an empty or unreadable text is 0, never Null), the date Null when the
    // text is no date, keys of 0 or less Null, texts as typed, the process
    // as its index, the switch -1 or 0.
    QVariantList valoriDaScrivere(qint32 lNumero) const;
    static QStringList colonne();

    // The next number: the greatest NUMERO plus one, 1 for no order. Inside
    // the caller's transaction the read is the locking one that serialises
    // the takers. Nothing when the query failed or its number cannot be had
    // (reported).
    static std::optional<qint32> getProgressivo(const QString& sModulo);

    // Inserts the order as a new one with the next number, in a write
    // transaction of its own. On success lRid and numero hold the new key
    // and number. The key, 0 or less when nothing was written (reported).
    qint32 inserisci(const QString& sModulo);
    // Writes the order over the row lRid with the number lNumero. False when
    // the update failed or the order is no longer there (reported).
    bool aggiorna(qint32 lRidOrdine, qint32 lNumero, const QString& sModulo) const;
    // Deletes the order's row; products made from it keep their FK_ORDINE.
    // False when the delete failed, was refused or found no order (another
    // program deleted it meanwhile; reported).
    static bool elimina(qint32 lRidOrdine, const QString& sModulo);
};

// The order number typed in the number field: every "." removed, then the
// leading number (valTesto), its whole part; 0 for none or one out of range.
qint32 numeroOrdineDaTesto(const QString& s);
