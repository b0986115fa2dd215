#pragma once
// Customers and suppliers (table Anagrafiche): one table for both, TIPO "C"
// customer and "F" supplier, one sequence of numbers for both. The record
// class loads a party, checks it and writes it; the card (frmAnagrafica)
// shows it and edits it.
//
// Numbers: a new party's NUMERO is the greatest NUMERO of the table plus
// one, taken inside the saving transaction under a lock that serialises
// the takers until their transaction ends (the embedded kind's write
// transaction; on the server kinds the one row of SequenzaAnagrafiche), so
// two programs never give one number. The column itself is not unique:
// older data may repeat a number.
//
// Tax code and VAT number: no other party of the same type may hold the tax
// code or the VAT number of the one being saved (a customer and a supplier
// may share them). The check runs in the saving transaction, under the same
// lock, so two programs cannot both save one code.

#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// One party as the card writes it. Texts are stored exactly as typed (an
// empty text as an empty text, never Null).
struct cAnagrafica {
    qint32 lRid = -1;   // the row's key; 0 or less: not stored yet
    qint32 lNumero = 0; // NUMERO; given at saving for a new party
    QString sTipo;      // "C", "F", or empty when none is chosen
    QString sDenominazione;
    QString sIndirizzo;
    QString sCivico;
    QString sCap;
    QString sCitta;
    QString sProvincia;
    QString sIndirizzoDest;
    QString sCivicoDest;
    QString sCapDest;
    QString sCittaDest;
    QString sProvinciaDest;
    QString sCodiceFiscale;
    QString sPartitaIva;
    QString sTelUfficio;
    QString sTelAbitazione;
    QString sTelUfficio3;
    QString sEmail;
    QString sReferente;
    QString sIban;
    QString sFax;
    QString sCell;
    QString sDatiAutorizzazione;
    QString sDocumentoRiconoscimento;
    // References: a key of 0 or less is written as Null.
    qint32 lPagamento = -1;
    qint32 lBanca = -1;
    qint32 lFasciaCliente = -1;
    // What a load reads of the referenced rows (never written).
    QString sCodPagamento, sDescPagamento;
    QString sCodBanca, sDescBanca;
    QString sCodFasciaCliente, sDescFasciaCliente;
    qint16 iListino = 0;   // 1 to 4, 0 none
    double dSconto = 0;    // discount percentage, decimals kept
    bool bCtrlFido = false;
    Currency cFido;
    bool bSegnala = false;
    std::optional<QDate> dDataNascita;
    QString sCodiceExtra;
};

// The outcome of a save.
struct cEsitoAnagrafica {
    enum class Esito { Scritto, Doppione, Errore } esito = Esito::Errore;
    qint32 lRid = 0;      // Scritto: the key of the row written
    qint32 lNumero = 0;   // Scritto: the number of the row written
    QString sDoppione;    // Doppione: "0007 - Name" of the party that holds the code
};

class Anagrafiche
{
public:
    // Loads the party with the key when it is above 0, else the first one
    // (in key order) with the number when that is above 0, else the first
    // one with the extra code when that is not empty. Nothing when none
    // matches, none is asked or the query failed (reported).
    static std::optional<cAnagrafica> leggi(qint32 lRid, qint32 lNumero, const QString& sCodiceExtra,
                                            const QString& sOrigine);

    // The mandatory-field lines (" - Campo [Tipo] Obbligatorio." then
    // " - Campo [Denominazione] Obbligatorio."): a type must be chosen, the
    // name must not be blank.
    static QStringList righeObbligatorie(const QString& sTipo, const QString& sDenominazione);

    // Another party of the type (the row lRidEscluso left out) holding the
    // tax code or the VAT number; the empty values are not looked for.
    // Its text "0007 - Name" (the number in four digits at least), or
    // nothing when none does or both values are empty. *ok false when the
    // query failed (reported).
    static std::optional<QString> altraConCodici(const QString& sCodiceFiscale, const QString& sPartitaIva,
                                                 const QString& sTipo, qint32 lRidEscluso, const QString& sOrigine,
                                                 bool* ok);

    // Writes the party in one transaction: a new one (lRid 0 or less) takes
    // the next number and is inserted, a stored one is updated with the
    // number it carries. Refused (Doppione, nothing written) when another
    // party of the type holds its tax code or VAT number. Errors have been
    // reported when the result is Errore.
    static cEsitoAnagrafica salva(const cAnagrafica& a, const QString& sOrigine);

    // Deletes the row; false when the database refused it (a party that
    // documents, journal entries, orders or discount rules name: the access
    // object shows the data-integrity message) or the delete failed.
    static bool elimina(qint32 lRid, const QString& sOrigine);
};

// The next party number: the greatest NUMERO of Anagrafiche plus one, 1 for
// an empty table; customers and suppliers share the sequence. Inside the
// caller's transaction the number stays the caller's until that
// transaction ends; without one it is only what the next number would be at
// this moment. -1 on failure (reported). Never commits nor rolls back.
qint32 getNewNumeroAnagrafica();

// A number as the card shows it after a save: at least four digits
// ("0013"); a loaded number shows with five ("00013").
QString formattaNumeroAnagrafica(qint32 lNumero, int iCifre = 4);
