#pragma once
// The shop of the bill-window tests of loading and printing: VAT 22 %, a
// warehouse with stock of two products (one of the special list), the
// accounts and causals a counter sale posts with, the counter-sale type
// "VB" (printed with "Documento.rpt"), the counter-sale customer and a
// named one; and sales saved by the window-free save, as the till stores
// them.

#include "bNegozioDati.h"
#include "client/sale/bNumeriVendita.h"
#include "client/sale/bSalvaVendita.h"
#include "client/sale/cVendita.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"
#include "rules/bImportiRiga.h"
#include "support/cDatiTest.h"

#include <QDate>
#include <QStringList>

namespace negozio {

struct cNegozio {
    qint32 mag = 0, iva = 0, tipoVB = 0, tipoFT = 0, banco = 0, rossi = 0, p1 = 0, p2 = 0;
    qint32 incasso = 0, pagVB = 0, clienti = 0;
    QString errori;

    bool crea()
    {
        if (!svuotaNegozio(&errori))
            return false;
        cDatiTest t(QStringLiteral("test"));
        mag = t.magazzino(QStringLiteral("M1"));
        iva = t.iva(22);
        clienti = t.conto(QStringLiteral("CLI"));
        const qint32 ricavi = t.conto(QStringLiteral("RIC"));
        const qint32 contoIva = t.conto(QStringLiteral("IVA"));
        const qint32 cassa = t.conto(QStringLiteral("CAS"));
        cDatiTest::Causale v;
        v.codice = QStringLiteral("VEN");
        v.origine = cDatiTest::Magazzino;
        v.destinazione = cDatiTest::Cliente;
        v.magazzinoOrigine = mag;
        v.operazione = v.generaPN = true;
        v.contoDare1 = clienti;
        v.contoAvere1 = ricavi;
        v.contoAvere2 = contoIva;
        const qint32 causale = t.causale(v);
        cDatiTest::Causale c;
        c.codice = QStringLiteral("INC");
        c.contoDare1 = cassa;
        c.contoAvere1 = clienti;
        incasso = t.causale(c);
        tipoVB = t.tipoDocumento({.codice = QStringLiteral("VB"), .descrizione = QStringLiteral("Vendita al banco"),
                                  .causale = causale, .numeratore = t.numeratore(QStringLiteral("VB")),
                                  .stampaElencoSpeciale = true,
                                  .descStampa = QStringLiteral("VENDITA AL BANCO"),
                                  .report = QStringLiteral("Documento.rpt")});
        tipoFT = t.tipoDocumento({.codice = QStringLiteral("FT"), .numeratore = t.numeratore(QStringLiteral("FT"))});
        pagVB = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Pagamenti (CODICE, DESCRIZIONE, ACCONTO, FINEMESE, RIMESSADIRETTA, NRATE) "
                           "VALUES ('RD', 'RD', 0, 0, 0, 1)"),
            QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Pagamenti"));
        ado().disconnect();
        esegui(QStringLiteral("INSERT INTO DettagliPagamenti (FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (?, 0, 100)"),
               {pagVB});
        banco = t.cliente({.denominazione = QStringLiteral("Cliente banco")});
        rossi = t.cliente({.denominazione = QStringLiteral("Rossi")});
        p1 = t.prodotto({.codice = QStringLiteral("A100"), .descrizione = QStringLiteral("PENNA BLU"), .iva = iva,
                         .listino1 = 10});
        p2 = t.prodotto({.codice = QStringLiteral("B200"), .descrizione = QStringLiteral("QUADERNO"), .iva = iva,
                         .listino1 = 5, .elencoSpeciale = true});
        t.strato(p1, mag, 4, 100);
        t.strato(p2, mag, 2, 100);
        errori = t.errori();
        gClientePredefinito = banco;
        gTipoDocVb = tipoVB;
        gPagamentoVB = pagVB;
        gCausalePagVb = incasso;
        gContoClienti = clienti;
        client::gIDCassa = 3;
        gDistintaBase = QStringLiteral("#");
        gRigaLibera = QStringLiteral("*");
        gPrezzoMedio = 0;
        gLockVBEdit = 0;
        client::gStampa = 0;
        client::gSimulaStampa = 0;
        client::gMonitor = 0;
        client::gDecimaliDopo = 2;
        return t.ok() && pagVB > 0;
    }

    // A line of the product at the list price, priced by the one line rule.
    client::cRigaVendita riga(qint32 prodotto, const QString& codice, const char* q, const char* listino) const
    {
        client::cRigaVendita r = rigaPrezzata(
            prodotto, codice, prodotto == p1 ? QStringLiteral("PENNA BLU") : QStringLiteral("QUADERNO"), iva, q, listino);
        r.bElencoSpeciale = prodotto == p2;
        return r;
    }

    // A sale of the customer dated giorno saved as the till saves it: the
    // counter-sale customer's joins the day's document. Its document key
    // and sub-number.
    QPair<qint32, qint32> salva(qint32 cliente, const QList<client::cRigaVendita>& righe,
                                const QDate& giorno = QDate::currentDate()) const
    {
        client::cVendita v;
        v.resetTestata(giorno);
        v.setInfoDocumento(tipoVB);
        if (cliente == banco)
            v.caricaTestata(client::getProgByDataForNewVendita(giorno));
        client::cTestataVendita& t = v.testata();
        t.data = giorno;
        t.lIDCliente = cliente;
        t.lIDPagamento = incasso;
        t.bPagato = true;
        t.bPrezziIva = true;
        for (const client::cRigaVendita& r : righe)
            v.aggiungiRiga(r);
        if (!client::salvaVendita(v).ok())
            return {-1, -1};
        return {t.lRid, t.lSottoProgressivo};
    }
};

} // namespace negozio
