#pragma once
// A customer or supplier as the documents, their conversion and the orders
// read it: one reader of the fields they need, window-free, into a value.
// The till reads the same.

#include <QString>
#include <QtGlobal>
#include <optional>

class cAdoSqlServer;

struct cControparte {
    qint32 lRid = 0;
    QString sTipo;          // "C" customer, "F" supplier
    qint32 lNumero = 0;
    QString sDenominazione;
    qint32 lPagamento = 0;     // the payment terms; 0 when none
    qint32 lFasciaCliente = 0; // the customer band; 0 when none
    // The delivery address and contacts (a Null column reads as empty).
    QString sIndirizzoDest, sCivicoDest, sCapDest, sCittaDest, sProvinciaDest;
    QString sTelUfficio, sFax;
    // For the special list: authorisation and identity document.
    QString sDatiAutorizzazione, sDocumentoRiconoscimento;
};

// The party with the key, read through db (the access object of the
// caller's transaction, or the program's). Empty when the key names no
// party, and when the query could not run: then *pErrore (when given) is
// true and the access object has reported the failure. The connection is
// left as it is (the caller releases it).
std::optional<cControparte> leggiControparte(cAdoSqlServer& db, qint32 lRid, const QString& sOrigine,
                                             bool* pErrore = nullptr);
