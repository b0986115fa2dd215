#pragma once
// The receipt a closed sale hands to the cash-register link: one "REP"
// record per line (code, description, quantity, unit price with VAT, "1",
// VAT rate) and the "TOT" record, joined by the record separator.
//
// How the closing of a sale uses it: it fills one cRigaScontrino per saved
// line from the sale's typed values (never from a grid's formatted text),
// and hands testoScontrino() to the link's sendData once, after the save
// has committed. Handed over before the commit, a save that then rolled
// back would still print its receipt, and saving again would print it
// twice.

#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace client {

struct cRigaScontrino {
    QString sCodice;
    QString sDescrizione;
    Currency cQuantita;
    // Unit price with VAT, already at the cent.
    Currency cPrezzo;
    Currency cAliquotaIva;
};

// Quantity x unit price rounded to the cent, halves away from zero, in one
// step from the exact product, as the register multiplies.
Currency importoRigaScontrino(const Currency& quantita, const Currency& prezzo);
// The sum of the line amounts: the total the register itself prints.
Currency totaleScontrino(const QList<cRigaScontrino>& righe);
// The "REP" record of one line.
QString recordREP(const cRigaScontrino& riga);
// The "REP" records and the "TOT" record joined by the record separator;
// empty for a receipt without lines.
QString testoScontrino(const QList<cRigaScontrino>& righe);

// A sale as the messages about its receipt name it: number "/" sub-number.
QString riferimentoVendita(qint32 lNumero, qint32 lSottoNumero);

// Why a receipt of a stored sale did not reach the register.
QString causaScontrinoScollegato(); // "collegamento non attivo": driver missing or connection gone
QString causaScontrinoDisattivato(); // "Attiva" unticked, by the cashier or by "Interrompi"
QString causaScontrinoAnnullato();  // the queue emptied by "Annulla tutto" or "Interrompi"
QString causaScontrinoChiusura();   // the client closed before the register answered

// What the cashier is told when receipts are dropped: the sales by number
// ("N° 7/2", each once) and the cause. One sale: "Lo scontrino della
// vendita N° 7/2 non è stato inviato al Registratore di cassa: " cause ".".
QString messaggioScontriniNonInviati(const QStringList& vendite, const QString& sCausa);
// The same when the register had already taken a part of some of them
// (parziali, among vendite): those are told first, as receipts the register
// may hold open, to be closed or voided there; the rest as not sent.
QString messaggioScontriniNonInviati(const QStringList& vendite, const QString& sCausa, const QStringList& parziali);
// The receipts whose "TOT" was out, unanswered, when the connection went:
// the register may have printed them; the link does not send them again.
QString messaggioScontriniIncerti(const QStringList& vendite);
// "Riprova" could not connect again.
QString messaggioRiconnessioneFallita();

}
