#pragma once
// The causal record (table Causali): what a document of a causal does.
//   - each side (origin, destination) is nothing, a customer, a supplier or
//     a warehouse, with a default warehouse for the warehouse kind;
//   - Operazione: the lines move stock; Taglio: the lines carry the unit
//     cost that selects their stock layer;
//   - GeneraPN: saving writes a journal entry on the four accounts;
//     GeneraScad: with its due dates; ScadenzeNegative: negative amounts;
//   - MostraVB: the counter-sales client offers it as a payment causal.
//
// Encodings, which every reader relies on:
//   - Taglio, GeneraScad, ScadenzeNegative, GeneraPN, Operazione are written
//     -1 (true) or 0; MostraVB is written 1 or 0, because the client selects
//     MOSTRAVB = 1 exactly. Readers take any non-zero value as true and
//     Null as false.
//   - ScadenzeNegative is written 0 whenever GeneraScad is not set.
//   - Origine and Destinazione hold 0 to 3 (cLatoCausale); a stored value
//     outside that range reads as "Nessuna".
//   - A reference of 0 or less (account, warehouse) is written as Null.
// The causal editor is the only writer of the table.

#include <QString>
#include <QVariant>

enum class cLatoCausale : int { Nessuna = 0, Cliente = 1, Fornitore = 2, Magazzino = 3 };

// The side kind of a stored value: 0 to 3 as themselves, anything else
// (Null, a value written by another program) as Nessuna.
cLatoCausale latoCausale(const QVariant& v);

// The value written for a switch of the causal: -1 or 0.
int valoreSwitchCausale(bool b);
// The value written for MostraVB: 1 or 0.
int valoreMostraVB(bool b);

struct cCausale {
    QString codice;
    QString descrizione;
    // References: a key above 0, anything else is none (Null).
    qint32 contoDare1 = 0;
    qint32 contoDare2 = 0;
    qint32 contoAvere1 = 0;
    qint32 contoAvere2 = 0;
    bool taglio = false;
    bool generaScad = false;
    bool scadenzeNegative = false;
    bool mostraVB = false;
    bool generaPN = false;
    bool operazione = false;
    cLatoCausale origine = cLatoCausale::Nessuna;
    qint32 magazzinoOrig = 0;
    cLatoCausale destinazione = cLatoCausale::Nessuna;
    qint32 magazzinoDest = 0;
};

// The statements of the editor, with the values encoded as above (texts as
// literals between quote markers).
QString sqlInserisciCausale(const cCausale& c);
QString sqlAggiornaCausale(const cCausale& c, qint32 lRid);
// The load query of the editor, up to "WHERE " (accounts and warehouses
// joined for their codes and descriptions).
QString sqlCaricaCausale();
