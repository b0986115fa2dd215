#pragma once
// The choices of the new-document dialog ("Generazione Nuovo Movimento")
// without its window: the type of the document made from the lines
// selected in a document window, and its origin and destination, whose
// kinds follow the causal of the type. The dialog (docgen/ui/
// frmGeneraMovimento) copies between its controls and this model.

#include "documents/bComandiDocumento.h"
#include "documents/cDocumento.h"

#include <QString>

// One side: the field (code, key as its tag, description), its caption,
// whether it can be used, and the kind marker, the caption under which the
// value was entered.
struct cLatoGenera {
    cLatoDocumento lato;
    QString sMarcatore;
};

class cGeneraMovimento
{
public:
    static inline const QString sModule = QStringLiteral("frmGeneraMovimento");

    cCampoCodice tipo;            // the type; lRid is the field's tag
    qint32 lMarcatoreTipo = -1;   // the type marker, kept from the calling document
    cLatoGenera origine;
    cLatoGenera destinazione;
    qint16 iTipoOrigine = 0;      // 1 customer, 2 supplier, 3 warehouse; 0 or -1 none
    qint16 iTipoDestinazione = 0;
    int iRigheSelezionate = 0;
    bool bCancel = false;

    // Opening: the calling document's type, sides and type marker, the kinds
    // of that type's causal (a copied value is kept only under the kind its
    // caption shows) and the count of the selected lines.
    void startMe(const cDocumento& doc);
    void checkSelectedRows(const cDocumento& doc);
    // Highlights every visible line of the document, then counts again.
    void selezionaTutte(cDocumento& doc);

    // Leaving the type field: look-up by code, then the type applied; an
    // empty field clears both sides to no kind.
    void esciTipoDocumento();
    // Applies the type with key k (kinds, sides, default warehouses).
    void applicaTipo(qint32 k);
    // Leaving the origin or destination field.
    void esciOrigine();
    void esciDestinazione();

    // The search of browse button 1 (type), 2 (origin) or 3 (destination);
    // empty when the side has no kind.
    QString sqlRicerca(int iIndice) const;
    // The key the search handed back: only a key above 0 is taken.
    void sceltaRicerca(int iIndice, qint32 lRid);

    // What the document window reads.
    cSceltaGeneraMovimento risultato() const;

    void pulisciOrigineDestinazione(int iLato);
    void abilitaOrigine();
    void disabilitaOrigine();
    void abilitaDestinazione();
    void disabilitaDestinazione();

private:
    bool getInfoDocumento(qint32 k, bool bApertura);
    void applicaLato(bool bOrigine, qint16 iTipo, qint32 lMagazzino, bool bApertura);
    static void verificaTipo(cLatoGenera& l);
    static bool valida(qint16 iTipo, QString& sCodice, QString& sDescrizione, qint32& lRid);
    void esciLato(cLatoGenera& l, qint16 iTipo);
};
