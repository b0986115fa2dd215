#pragma once
// A journal entry as the journal window shows it: the PrimaNota header, its
// causal's switches and its debit and credit lines placed in four account
// slots (two debits, two credits). Loading runs the same two queries for
// every caller; the window only shows what the model holds, and the next
// save rewrites the entry from the slots.

#include "platform/Currency.h"
#include "rules/bPrimaNota.h"
#include "rules/cEsitoRegola.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

// One account slot of the entry.
struct SlotConto {
    qint32 lConto = -1;   // PianoConti key, -1 for none
    QString sCodice;
    QString sDescrizione;
    Currency importo;
    bool bUsabile = false; // a line was placed here (or the causal has the account)
};

// A line as read from PrimaNotaDettagli; Dare and Avere as stored (Null
// stays an invalid QVariant).
struct RigaDettaglio {
    qint32 lRid = 0;
    qint32 lConto = 0;
    QString sCodice;
    QString sDescrizione;
    QVariant dare;
    QVariant avere;
};

// The slots in order: Dare 1, Dare 2, Avere 1, Avere 2.
enum IndiceSlot { kDare1 = 0, kDare2 = 1, kAvere1 = 2, kAvere2 = 3 };
using SlotPrimaNota = std::array<SlotConto, 4>;

// Places the lines, in the order given, in the slots: a line with a Dare
// other than 0 is a debit; a line with a Dare of 0 and an Avere other than
// 0 is a credit; a line with both at 0 goes to the debit side when its
// account is one of the causal's two debit accounts (lCausaleDare1,
// lCausaleDare2), to the credit side otherwise. A line whose Dare is Null
// is no line. The first two of each side are kept, the others dropped.
SlotPrimaNota collocaRighe(const QList<RigaDettaglio>& righe, qint32 lCausaleDare1, qint32 lCausaleDare2);

// The document an entry belongs to (Movimenti with its document type).
struct DocumentoCollegato {
    qint32 lRid = 0;
    qint32 lProgressivo = 0;
    QVariant data;
    QString sCodiceTipo;
    QString sDescrizioneTipo;
};

// The mandatory-field lines of an entry as the window holds it (texts as
// typed, keys as numbers), in the order of the message: number (an
// "(Auto)" counts as filled), causal, date, date against the year box,
// value date, and the payment terms when the causal generates due dates.
QStringList righeObbligatoriePrimaNota(const QString& sProgressivo, qint32 lCausale, const QString& sData,
                                       const QString& sAnno, const QString& sDataValuta, bool bGeneraScad,
                                       qint32 lPagamento);

// The entry of the working year (sAnno) with the document number sNumero,
// the counterpart and the causal, when there is one: the message naming it.
// Empty when none matches; an entry without counterpart never matches. A
// failed query has been reported and gives an empty text. The entry being
// edited is not left out: the caller compares the number it was loaded
// with.
QString messaggioNumDocumento(const QString& sNumero, qint32 lAnagrafe, qint32 lCausale, const QString& sAnno,
                              const QString& sOrigine);

// Whether the causal now in the window (lCausale) needs its accounts loaded:
// it differs from the causal the slots were loaded for (sMarcatore, an
// empty text counting as 0).
bool causaleDaCaricare(qint32 lCausale, const QString& sMarcatore);

// The slots that receive the entry amount when it is left, given which of
// the four boxes are usable: on each side the first box, when it is the
// side's only usable one.
QList<int> slotPerImporto(const std::array<bool, 4>& usabili);

// The notice of a delete that found the entry gone.
QString messaggioPrimaNotaDaEliminareInesistente(qint32 lRidPN);

class cPrimaNota
{
public:
    enum class Esito { Trovata, NonTrovata, Errore };

    // Keys are -1 (or 0 as stored Null) for none.
    qint32 lRid = -1;
    qint32 lProgressivo = 0;
    QDate dData;
    QDate dDataValuta;
    qint32 lCausale = -1;
    QString sCodCausale;
    QString sDescCausale;
    qint32 lAnagrafe = -1;
    QVariant numeroAnagrafe; // NUMERO of the counterpart as stored
    QString sDescAnagrafe;
    qint32 lCentroCosto = -1;
    QString sCodCentroCosto;
    QString sDescCentroCosto;
    qint32 lPagamento = -1;
    QString sCodPagamento;
    QString sDescPagamento;
    QString sDescrizione;
    QString sRiferimenti;
    QString sCodicePartita;
    std::optional<Currency> importo;
    qint32 lRifMovimento = -1;
    QString sNumDocumento;
    bool bGeneraScad = false;
    bool bScadenzeNegative = false;
    // The causal whose accounts the slots were loaded for (-1 none).
    qint32 lCausaleCaricata = -1;
    // The causal's two debit accounts (0 none): where a line of amount 0
    // belongs.
    qint32 lCausaleDare1 = 0;
    qint32 lCausaleDare2 = 0;
    SlotPrimaNota slot;
    std::optional<DocumentoCollegato> documento;

    // Reads the header of the entry with the key (lRid > 0) or, with no
    // key, of the entry numbered lNumero in the year iAnno. A key or a
    // number of 0 or less reads nothing (NonTrovata). An entry whose causal
    // is missing is not found. On Trovata the header replaces the model's
    // and the slots are emptied; otherwise the model is unchanged. A failed
    // query has been reported (Errore). The query carries sOrigine as tag.
    Esito carica(qint32 lKey, qint32 lNumero, int iAnno, const QString& sOrigine);
    // Reads the entry's lines (ordered by their key) and places them.
    // False when the query failed (reported); the slots stay empty.
    bool caricaDettagli(const QString& sOrigine);
    // Empties the four slots.
    void pulisciSlot();

    // Loads the accounts of the causal into the four slots (amounts 0): a
    // Null account leaves its slot empty; a causal not found, or a query
    // that failed (reported), leaves all four empty. Then the loaded-causal
    // marker is the causal. False only when an error stopped it (reported
    // with the module sModulo and "getConti"): the marker stays as it was.
    bool getConti(qint32 lCausaleNuova, const QString& sModulo);

    // The lines a save writes: one per slot with an account, in slot order
    // (Dare 1, Dare 2, Avere 1, Avere 2), each with its slot's amount.
    QList<RigaPrimaNota> righe() const;
    // True when the debits of those lines equal their credits; otherwise
    // the refusal goes to *pMessaggio.
    bool bilanciata(QString* pMessaggio = nullptr) const;
    // True when the entry has an amount and the debits of its lines differ
    // from it (the due dates are computed from the amount).
    bool diversaDaImporto() const;

    // Writes the entry in one transaction: the header (insert with the next
    // number of the year of the date, or update of the entry lRid, which
    // takes the next number of its new year when its date moves to another
    // year), the lines of the slots and the due dates of the payment terms.
    // Done: lRid and lProgressivo are the entry's. Otherwise nothing is
    // written and the model is unchanged; a failed statement has been
    // reported, an entry deleted meanwhile comes back as a message. The
    // statements carry sModulo followed by ".saveRecord" or ".saveDettagli"
    // as tags.
    cEsitoRegola salva(const QString& sModulo);
    // Deletes the entry lRidPN in one transaction: the documents' links to
    // it, its lines, its due dates and the entry. False when a statement
    // failed (reported) or the entry is no longer there (another program
    // deleted it: messaggioPrimaNotaDaEliminareInesistente shown); nothing is
    // then changed.
    static bool elimina(qint32 lRidPN, const QString& sModulo);
    // The same statements on the caller's transaction, tagged sOrigine;
    // bManca is set when the entry is no longer there (nothing touched).
    static bool eliminaNellaTransazione(qint32 lRidPN, const QString& sOrigine, bool& bManca);

    // The document with the key, or the one whose FK_PRIMANOTA or
    // FK_PNPAGAMENTO is the entry key.
    static std::optional<DocumentoCollegato> documentoPerChiave(qint32 lRidDocumento, const QString& sOrigine);
    static std::optional<DocumentoCollegato> documentoPerPrimaNota(qint32 lRidPN, const QString& sOrigine);
};
