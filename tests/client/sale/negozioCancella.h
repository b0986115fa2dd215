#pragma once
// The shop of the deletion and conversion tests: a counter-sale type "VB"
// whose causal moves stock, posts and writes due dates (numbered so that
// the day's document is number 12), its variants without stock movement
// and without journal entry, an invoice "FT", an accompanying delivery note
// "DDT" that prints the special list, two collection causals (cash and
// card), the counter-sale customer and a named one, products with stock
// (one of the special list, one without stock keeping, a kit of two).

#include "bNegozioDati.h"
#include "client/sale/bNumeriVendita.h"
#include "client/sale/bSalvaVendita.h"
#include "client/sale/cVendita.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"
#include "support/cDatiTest.h"

#include <QtTest>

namespace negozio {

using namespace client;

inline const QString kSrc = QStringLiteral("tst_cancellaVendita");
inline const QDate kGiorno(2026, 12, 16);

// Every table a deletion or a conversion touches, as one text. (On
// MariaDB a counter's row for a new year is created at 0 outside the
// transaction: a row at 0 gives no number away.)
inline QString fotografia()
{
    QStringList s;
    for (const char* q :
         {"SELECT COUNT(*) FROM Movimenti", "SELECT COUNT(*) FROM DettagliMovimento", "SELECT COUNT(*) FROM PrimaNota",
          "SELECT COUNT(*) FROM PrimaNotaDettagli", "SELECT COUNT(*) FROM Scadenze", "SELECT COUNT(*) FROM DocGenerati",
          "SELECT COALESCE(SUM(NUMERO), 0) FROM Contatori", "SELECT COUNT(*) FROM Contatori WHERE NUMERO > 0",
          "SELECT SUM(QUANTITA) FROM DettagliProdotto", "SELECT COUNT(*) FROM DettagliProdotto",
          "SELECT SUM(GIACENZA) FROM Prodotti", "SELECT COALESCE(SUM(TOTDOCUMENTO), 0) FROM Movimenti",
          "SELECT COALESCE(SUM(Importo), 0) FROM PrimaNota", "SELECT COALESCE(SUM(Dare), 0) FROM PrimaNotaDettagli",
          "SELECT COALESCE(SUM(IMPORTO), 0) FROM Scadenze", "SELECT COUNT(*) FROM Movimenti WHERE VIACONS IS NOT NULL"})
        s << valore(QString::fromLatin1(q)).toString();
    s << righe(QStringLiteral("SELECT Descrizione FROM PrimaNota ORDER BY RID")).join(u',');
    return s.join(u' ');
}

// The shop's tables and the generated-document links that point at them.
inline bool svuota()
{
    return esegui(QStringLiteral("DELETE FROM DocGenerati")) && svuotaNegozio();
}

struct Negozio : NegozioBase {
    qint32 tipoVB = 0, tipoVBSenzaMagazzino = 0, tipoVBSenzaPN = 0, tipoFT = 0, tipoFTElenco = 0, tipoDDT = 0;
    qint32 numVB = 0, numFT = 0, numDDT = 0, numElenco = 0;
    qint32 pElenco = 0, pLibero = 0, pKit = 0;
    QString errori;

    bool crea()
    {
        if (!svuota()) {
            errori = QStringLiteral("svuota");
            return false;
        }
        cDatiTest t(kSrc);
        creaContabilita(t);
        cDatiTest::Causale v = vendita;
        v.codice = QStringLiteral("VNM");
        v.operazione = false;
        const qint32 causaleSenzaMagazzino = t.causale(v);
        v.codice = QStringLiteral("VNP");
        v.operazione = true;
        v.generaPN = v.generaScadenze = false;
        const qint32 causaleSenzaPN = t.causale(v);
        numVB = t.numeratore(QStringLiteral("VB"));
        numFT = t.numeratore(QStringLiteral("FT"));
        numDDT = t.numeratore(QStringLiteral("DDT"));
        numElenco = t.numeratore(QStringLiteral("ELENCO"));
        // The day's document is number 12.
        t.contatore(numVB, kGiorno.year(), 11);
        cDatiTest::TipoDocumento d;
        d.codice = QStringLiteral("VB");
        d.descrizione = QStringLiteral("Vendita al banco");
        d.causale = causaleVendita;
        d.numeratore = numVB;
        d.usaPrezziIva = true;
        tipoVB = t.tipoDocumento(d);
        d.codice = QStringLiteral("VBM");
        d.causale = causaleSenzaMagazzino;
        tipoVBSenzaMagazzino = t.tipoDocumento(d);
        d.codice = QStringLiteral("VBP");
        d.causale = causaleSenzaPN;
        tipoVBSenzaPN = t.tipoDocumento(d);
        d.codice = QStringLiteral("FT");
        d.descrizione = QStringLiteral("Fattura");
        d.causale = causaleVendita;
        d.numeratore = numFT;
        d.mostraVB = true;
        tipoFT = t.tipoDocumento(d);
        d.codice = QStringLiteral("FTE");
        d.descrizione = QStringLiteral("Fattura con elenco");
        d.stampaElencoSpeciale = true;
        tipoFTElenco = t.tipoDocumento(d);
        d.codice = QStringLiteral("DDT");
        d.descrizione = QStringLiteral("Documento di trasporto");
        d.numeratore = numDDT;
        d.accompagnatorio = true;
        tipoDDT = t.tipoDocumento(d);
        creaAnagrafiche(t);
        cDatiTest::Prodotto p;
        p.iva = iva;
        p.listino1 = 10;
        p.codice = QStringLiteral("E300");
        p.descrizione = QStringLiteral("DISERBANTE");
        p.elencoSpeciale = true;
        pElenco = t.prodotto(p);
        p.codice = QStringLiteral("L400");
        p.descrizione = QStringLiteral("SERVIZIO");
        p.elencoSpeciale = false;
        p.setGiacenza = false;
        pLibero = t.prodotto(p);
        p.codice = QStringLiteral("#KIT");
        p.descrizione = QStringLiteral("CONFEZIONE");
        p.setGiacenza = true;
        p.distintaBase = true;
        pKit = t.prodotto(p);
        t.strato(pElenco, mag, 3, 100);
        t.strato(pKit, mag, 1, 100);
        errori = t.errori();
        impostaCassa(tipoVB);
        gNumeratoreElencoSpeciale = numElenco;
        return creata(t);
    }

    // A new sale of the customer on the day; it joins the customer's
    // document lDocumento when one is given.
    void nuova(cVendita& v, qint32 cliente, bool bPagato = true, qint32 lDocumento = 0, qint32 lTipo = 0) const
    {
        v.resetTestata(kGiorno);
        v.setInfoDocumento(lTipo > 0 ? lTipo : tipoVB);
        if (lDocumento > 0)
            v.caricaTestata(leggiTestataDocumento(lDocumento));
        cTestataVendita& t = v.testata();
        t.lIDCliente = cliente;
        t.lPagamentoCliente = cliente == rossi ? pag30 : 0;
        t.lIDPagamento = incassoContanti;
        t.bPagato = bPagato;
        t.bPrezziIva = true;
    }

    // A line of the product at the list price less a discount.
    cRigaVendita riga(qint32 prodotto, const QString& codice, const char* q, const char* listino,
                      const char* sconto = "0") const
    {
        cRigaVendita r = rigaPrezzata(prodotto, codice, QStringLiteral("Articolo ") + codice, iva, q, listino, sconto);
        r.bElencoSpeciale = prodotto == pElenco;
        return r;
    }

    // The invariants every deletion keeps: header totals the sum of the
    // lines, entries carrying that total, every product's layers summing to
    // its stock. Empty when they hold.
    QString coerenza() const
    {
        QStringList e;
        for (const QString& s : righe(QStringLiteral("SELECT RID, COALESCE(FK_PRIMANOTA, 0), COALESCE(FK_PNPAGAMENTO, 0) "
                                                     "FROM Movimenti"))) {
            const QStringList c = s.split(u'|');
            const qint32 k = c.at(0).toInt();
            const Currency T = denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti WHERE RID = ?"), {k});
            const Currency L =
                denaro(QStringLiteral("SELECT SUM(TOTALERIGA) FROM DettagliMovimento WHERE FK_MOVIMENTO = ?"), {k});
            if (T != L.rounded(2))
                e << QStringLiteral("documento %1: %2 <> %3").arg(k).arg(T.toString(), L.toString());
            for (int i : {1, 2}) {
                const qint32 pn = c.at(i).toInt();
                if (pn <= 0)
                    continue;
                const Currency I = denaro(QStringLiteral("SELECT Importo FROM PrimaNota WHERE RID = ?"), {pn});
                if (I != T || dareAvere(pn) != qMakePair(T, T))
                    e << QStringLiteral("registrazione %1: %2 <> %3").arg(pn).arg(I.toString(), T.toString());
            }
        }
        for (qint32 p : {p1, p2, pElenco, pKit})
            if (strati(p) != giacenza(p))
                e << QStringLiteral("prodotto %1: %2 <> %3").arg(p).arg(strati(p)).arg(giacenza(p));
        return e.join(QStringLiteral("; "));
    }
};

} // namespace negozio
