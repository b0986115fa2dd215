/*
 * Prepares a customer record, checks its number and writes it. The key decides the path:
 * nuovoClienteVB hands out lRid -1, and salvaClienteVB asks numeroUsatoDaAltri about the number
 * only when lRid is above 0, before it calls Anagrafiche::salva. The result of that call is
 * translated into the card's own outcome, which starts as Errore, so a path that returns early
 * without setting it reports an error.
 */
#include "client/windows/bAnagraficaVB.h"

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

namespace client {

cAnagrafica nuovoClienteVB()
{
    cAnagrafica a;
    a.lRid = -1;
    a.sTipo = QStringLiteral("C");
    a.iListino = 1;
    a.dSconto = 0;
    return a;
}

QString sqlRicercaClientiVB()
{
    return QStringLiteral("SELECT TOP 9 RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE TIPO = ")
        + cAdoSqlServer::quoteText(QStringLiteral("C"));
}

QString sqlRicercaPagamentiVB()
{
    return QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Pagamenti ");
}

std::optional<bool> numeroUsatoDaAltri(qint32 lNumero, qint32 lRidEscluso, const QString& sOrigine)
{
    // The row of lRidEscluso is left out of the count, because a stored customer saved again under
    // its own number would otherwise count as a clash.
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT COUNT(*) AS N FROM Anagrafiche WHERE NUMERO = ? AND RID <> ?"), {lNumero, lRidEscluso},
        sOrigine);
    if (!rs) {
        ado().disconnect();
        return std::nullopt;
    }
    const bool usato = !rs->isEOF() && rs->integer(QStringLiteral("N")) > 0;
    chiudiRecordset(rs);
    ado().disconnect();
    return usato;
}

QString messaggioNumeroUsato(const QString& sNumero)
{
    return QStringLiteral("Impossibile salvare: il numero ") + sNumero
        + QStringLiteral(" è già usato da un'altra anagrafica.");
}

cEsitoClienteVB salvaClienteVB(const cAnagrafica& a, const QString& sOrigine)
{
    cEsitoClienteVB r;
    if (a.lRid > 0) {
        const std::optional<bool> usato = numeroUsatoDaAltri(a.lNumero, a.lRid, sOrigine);
        // An empty optional means the check itself failed, which is not the same as a free number:
        // nothing is written and r keeps its initial Errore.
        if (!usato)
            return r;
        if (*usato) {
            r.esito = cEsitoClienteVB::Esito::NumeroUsato;
            return r;
        }
    }
    const cEsitoAnagrafica e = Anagrafiche::salva(a, sOrigine);
    switch (e.esito) {
    case cEsitoAnagrafica::Esito::Scritto:
        r.esito = cEsitoClienteVB::Esito::Scritto;
        r.lRid = e.lRid;
        r.lNumero = e.lNumero;
        break;
    case cEsitoAnagrafica::Esito::Doppione:
        r.esito = cEsitoClienteVB::Esito::Doppione;
        r.sDoppione = e.sDoppione;
        break;
    case cEsitoAnagrafica::Esito::Errore: break;
    }
    return r;
}

} // namespace client
