#pragma once
// The rebuild of every product's barcode-font text EAN13CODE from its
// BARCODE, in one transaction on the company database.

#include <QString>
#include <functional>

class cAdoSqlServer;

// Called for product i (from 1) of n before its update.
using AvanzamentoBarCode = std::function<void(qint64 i, qint64 n, const QString& sDescrizione)>;

// Writes the font text of one barcode (a Null barcode as an empty one) on
// the product; false when the statement failed (reported).
bool updateBarCode(cAdoSqlServer& db, const QString& sBarcode, qint64 lRid,
                   const QString& sModulo = QStringLiteral("frmGeneraBarCodeIntoProdotti"));

// The run: counts the products, reads their key, barcode and description,
// and updates each, all in one transaction (retried whole after a
// deadlock). True when it was committed; on any failure (a statement, the
// commit) nothing is changed and the caller shows segnalaGenerazioneFallita.
bool generaBarCode(const AvanzamentoBarCode& avanzamento = {},
                   const QString& sModulo = QStringLiteral("frmGeneraBarCodeIntoProdotti"));

// "Attenzione si è verificato un errore durante la generazione dei Codici a
// Barre!" + "\n" + "L'operazione sarà annullata" (critical icon).
void segnalaGenerazioneFallita();
