#pragma once
// Turning a customer order into a product of its own: the product row, a
// production document with one line numbered on its type's yearly counter
// and, as the type's causal asks, the line's stock, a journal entry linked
// to the document and the entry's due dates. Everything is written in one
// transaction, all or nothing, and an order becomes at most one product.
//
// The order window gathers the order as shown and the conversion dialog's
// answer, runs controllaConversione before the dialog (to spare the user a
// dialog for an order already converted) and convertiOrdineInProdotto
// after it. No routine here shows a message: the outcome carries the text,
// which the window shows once the transaction has ended. No transaction is
// open while the dialog waits.
//
// The barcode comes from the products' clock (prodotti::adesso), which the
// tests set.

#include "orders/cDatiProduzione.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <optional>

// The order as the window shows it, saved or not.
struct cOrdineDaConvertire {
    qint32 lRid = 0;               // the order's key (FK_ORDINE)
    qint32 lNumero = 0;
    QDate data;
    QString sDescrizione;
    Currency quantita;             // read once from the text on screen
    bool bContoLavorazione = false;
    QString sTitolo = QStringLiteral("Ordini Cliente");
};

// "P", "CL" on the customer's account, the number with at least four
// digits, "/" and the year: P0012/2013, PCL0012/2013.
QString codiceProdottoOrdine(qint32 lNumero, const QDate& data, bool bContoLavorazione);
// "OC0012/2013".
QString codicePartitaOrdine(qint32 lNumero, const QDate& data);
// "Ordini Cliente n.0012 del 05/03/2013" (sSeparatore " n.") and
// "Ordini Cliente Nr.0012 del 05/03/2013" (" Nr.").
QString riferimentoOrdine(const QString& sTitolo, const QString& sSeparatore, qint32 lNumero, const QDate& data);

// The amounts of the document from the purchase price, the quantity and the
// VAT rate (percent), by the document totals rule: the taxable amount
// rounded to the cent, its VAT rounded half away from zero to the cent.
struct cImportiConversione {
    Currency iva;            // imponibile x rate / 100, to the cent
    Currency totale;         // imponibile + iva
    Currency imponibile;     // price x quantity, to the cent
    Currency ivaUnitaria;    // price x rate / 100
    Currency totPrezzoNetto; // the same as imponibile
};
cImportiConversione importiConversione(Currency quantita, Currency prezzo, Currency aliquota);

// What the production document type and its causal ask for.
struct cInfoDocumento {
    qint32 lContatore = 0;
    qint32 lCausale = 0;
    bool bGeneraPN = false;
    bool bGeneraScad = false;
    bool bScadenzeNegative = false;
    bool bOperazione = false;
    qint32 lMagazzino = 0;
    qint32 iOrigine = 0;      // the chosen warehouse when the causal's origin is a warehouse
    qint32 iDestinazione = 0; // the same for the destination
};
// The type's information; nothing when the type does not exist or the read
// failed (reported).
std::optional<cInfoDocumento> getInfoDocumento(qint32 lTipoDocumento, qint32 lMagazzino);
// The rate of a VAT row; nothing when no row has that key. *pErrore is set
// when the read failed (reported).
std::optional<Currency> getAliquotaIva(qint32 lIva, bool* pErrore = nullptr);
// The party's payment terms key; -1 when it has none (or the read failed).
qint32 getPagamento(qint32 lAnagrafe);

// Whether the order has been converted already: a product with the code or
// one carrying the order's key. Nothing when the read failed (reported).
// Inside the conversion's transaction the read locks on MariaDB.
std::optional<bool> verificaCodice(const QString& sCodice, qint32 lOrdine);

struct cEsitoConversione {
    enum class Stato {
        Convertito,
        // Refused with sMessaggio (critical icon), nothing written.
        Rifiutato,
        // Failed and reported already (or cancelled): nothing written.
        Fallito
    };
    Stato stato = Stato::Fallito;
    QString sMessaggio;
    qint32 lProdotto = 0;
    qint32 lDocumento = 0;
    qint32 lPrimaNota = 0;
    qint32 lNumero = 0;
    QString sCodice;
    QString sBarcode;
    bool ok() const { return stato == Stato::Convertito; }
};

inline constexpr const char* kMsgGiaConvertito =
    "Ordine già convertito in prodotto. Impossibilie continuare l'operazione";

// The checks before the dialog: the order's code and key not yet taken.
// Convertito here means "may go on"; nothing is written.
cEsitoConversione controllaConversione(const cOrdineDaConvertire& o);

// The conversion with the dialog's answer (bCancel set: nothing happens).
// Reads the document type, causal, VAT rate and payment terms, then writes
// everything in one transaction, checking again, with the order's row
// locked, that the order has not been converted meanwhile.
cEsitoConversione convertiOrdineInProdotto(const cOrdineDaConvertire& o, const cDatiProduzione& d);
