#pragma once
// A product as the document lines read it (prices, own discount, brand and
// discount categories): one reader, window-free, into a value. The till
// reads the same.

#include "platform/Currency.h"
#include "rules/bImportiRiga.h"

#include <QString>
#include <QtGlobal>
#include <optional>

class cAdoSqlServer;

struct cDatiProdotto {
    qint32 lRid = 0;
    QString sCodice, sDescrizione;
    Currency listino1;        // LISTINO1; 0 when Null
    Currency prezzoAcquisto;  // 0 when Null
    Decimale sconto = Decimale::fromInt(0); // the product's own discount in percent; 0 when Null or unreadable
    qint32 lMarca = 0;                // 0 when none
    qint32 lCatScontoAcquisto = 0;    // 0 when none
    qint32 lCatScontoVendita = 0;     // 0 when none
};

// The product with the key, read through db. Empty when the key names no
// product, and when the query could not run: then *pErrore (when given) is
// true and the access object has reported the failure. The connection is
// left as it is (the caller releases it).
std::optional<cDatiProdotto> leggiDatiProdotto(cAdoSqlServer& db, qint32 lRid, const QString& sOrigine,
                                               bool* pErrore = nullptr);
