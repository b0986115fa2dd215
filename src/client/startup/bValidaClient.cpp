/*
 * Gives each kind of master record its own named lookup, so that callers need not know the
 * LookupClient entries. The functions do no checking themselves: they forward the caller's
 * references, and whatever the shared routine writes lands directly in the caller's variables.
 * Payments and products have separate routines because their parameters differ from the common
 * code, description and key.
 */
#include "bValidaClient.h"

#include "common/bValida.h"

namespace client {

void validaAspetto(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    // Code and description have the same type, so swapping them would still compile; the order
    // must match the shared routine's.
    validaClient(LookupClient::Aspetto, sCodice, sDescrizione, lRid);
}

void validaMagazzino(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    validaClient(LookupClient::Magazzino, sCodice, sDescrizione, lRid);
}

void ValidaTipoDocumento(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    validaClient(LookupClient::TipoDocumento, sCodice, sDescrizione, lRid);
}

void ValidaConto(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    validaClient(LookupClient::Conto, sCodice, sDescrizione, lRid);
}

void valisaCausale(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    validaClient(LookupClient::Causale, sCodice, sDescrizione, lRid);
}

void validaCausaleTrasporto(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    validaClient(LookupClient::CausaleTrasporto, sCodice, sDescrizione, lRid);
}

void validaCategoria(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    validaClient(LookupClient::Categoria, sCodice, sDescrizione, lRid);
}

void validaDocumento(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    validaClient(LookupClient::Documento, sCodice, sDescrizione, lRid);
}

void validaGruppo(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    validaClient(LookupClient::Gruppo, sCodice, sDescrizione, lRid);
}

void validaMarca(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    validaClient(LookupClient::Marca, sCodice, sDescrizione, lRid);
}

void validaSpedizione(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    validaClient(LookupClient::Spedizione, sCodice, sDescrizione, lRid);
}

void validaVenditore(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    // The entry passed here is all that sets this lookup apart from its neighbours.
    validaClient(LookupClient::Venditore, sCodice, sDescrizione, lRid);
}

void validaPagamento(QString& sCodice, QString& sDescrizione, QString& sRid)
{
    // The key is a QString here, which cannot bind to the qint32 reference validaClient() is given
    // elsewhere.
    validaPagamentoClient(sCodice, sDescrizione, sRid);
}

void validaAnagrafica(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    validaClient(LookupClient::Anagrafica, sCodice, sDescrizione, lRid);
}

void validaProdottoEsteso(QString& sCodice, QString& sDescrizione, qint32& lRid, float& sngIva, QString& sCodIva)
{
    // Two more results, the VAT rate and its code, travel back by reference with the usual three.
    validaProdottoClient(sCodice, sDescrizione, lRid, sngIva, sCodIva);
}

QString getDescrizioneProdotto(qint32 lRid)
{
    // Takes the key by value and returns the text, so nothing of the caller's is changed.
    return descrizioneProdottoClient(lRid);
}

} // namespace client
