#pragma once
// The counter-sales client's code lookups. Every field of the client that
// holds the code of a master record is checked by one of these: each takes
// the code, the description and the key by reference, finds the record by
// its code or, when the code is empty, by its key, and writes back the
// record's code, description and key; a code that does not exist shows
// "Codice: <code> inesistente!" and comes back empty, description and key
// as passed. A key of 1 or more after the call means the record was found;
// callers pass key 0 with a typed code. A non-matching code with a positive
// key changes nothing and shows nothing.
//
// They are the shared lookups of common/bValida.h with the client's own
// entries: the salesman also by extra code, parties of either kind by number
// or extra code, products by code, barcode or extra code. Where several rows
// match, the one with the lowest key is read. A Null code or description
// reads as an empty text.

#include <QString>

namespace client {

void validaAspetto(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaMagazzino(QString& sCodice, QString& sDescrizione, qint32& lRid);
void ValidaTipoDocumento(QString& sCodice, QString& sDescrizione, qint32& lRid);
void ValidaConto(QString& sCodice, QString& sDescrizione, qint32& lRid);
void valisaCausale(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaCausaleTrasporto(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaCategoria(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaDocumento(QString& sCodice, QString& sDescrizione, qint32& lRid);
// By key only when the key is above 0.
void validaGruppo(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaMarca(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaSpedizione(QString& sCodice, QString& sDescrizione, qint32& lRid);
// By CODICE or CODICEEXTRA; the salesman's own code comes back.
void validaVenditore(QString& sCodice, QString& sDescrizione, qint32& lRid);
// The key is the text of the number ("12"); by key only when it reads as a
// positive number, and a positive number never shows the message.
void validaPagamento(QString& sCodice, QString& sDescrizione, QString& sRid);
// Customers and suppliers alike: a code that reads as a number as a whole
// by NUMERO ("007" finds 7), any other by CODICEEXTRA; the code comes back
// as the party's number, the description is DENOMINAZIONE. By key only for
// a key of 1 or more.
void validaAnagrafica(QString& sCodice, QString& sDescrizione, qint32& lRid);
// A product by CODICE, BARCODE or EXTRACODICE, with its VAT rate in percent
// (left as passed when the product has none) and its VAT code (empty when
// none).
void validaProdottoEsteso(QString& sCodice, QString& sDescrizione, qint32& lRid, float& sngIva, QString& sCodIva);

// DESCRIZIONE of the product with that key; empty when there is none. No
// message.
QString getDescrizioneProdotto(qint32 lRid);

} // namespace client
