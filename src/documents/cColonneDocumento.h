#pragma once
// The stored columns of a document's header (Movimenti) and of its lines
// (DettagliMovimento), each with the value the save writes from the model
// and, where the load reads it plainly, how the load puts it back into the
// model. The load's column lists, the save's INSERT and UPDATE and the
// stored document's digest are built from these tables: a new column is one
// entry here. A column without a reader is loaded by hand (the sides, the
// number, the kit lines' amounts, the rate of the line's VAT code).

#include "documents/cDocumento.h"

#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// --- Conversions the load and the save share ---------------------------------

namespace colonne {

// A numeric column as a key or count: Null and non-numbers give 0.
qint32 numero(const QVariant& v);
bool interruttore(const QVariant& v);
QString testo(const QVariant& v);
// A numeric column as an exact decimal; Null and non-numbers give 0.
Decimale decimale(const QVariant& v);
// Rounded as the formatting of the grid and labels rounds: halves away
// from zero.
Decimale tondo(const Decimale& d, int decimali);
QDate data(const QVariant& v);

// A key, or a typed Null for 0 and less.
QVariant chiaveONull(qint32 l);
QVariant soldi(Currency c);
// A quantity, discount or rate as the save writes it.
QVariant numeroV(const Decimale& d);

} // namespace colonne

// --- Lines ----------------------------------------------------------------------

// What a line's stored values take beyond the line itself.
struct cScritturaRiga {
    qint32 lDocumento = 0;
    int iPos = 0;
    Currency taglio;
};

struct cColonnaRiga {
    const char* nome;
    QVariant (*scrivi)(const cRigaDocumento&, const cScritturaRiga&);
    // Null: the load fills the field by hand.
    void (*leggi)(cRigaDocumento&, const QVariant&);
};

const QList<cColonnaRiga>& colonneRiga();

// --- Header ---------------------------------------------------------------------

// What the header's stored values take beyond the model: the number, the
// special-list number, the sides, the payment and the matching code as the
// save resolved them.
struct cScritturaTestata {
    qint32 lNumero = 0;
    qint32 lProgElenco = -1;
    qint32 lMagOrigine = -1;
    qint32 lMagDestinazione = -1;
    qint32 lControparte = 0;
    qint32 lPagamento = 0;
    QString sCodPartita;
};

struct cColonnaTestata {
    const char* nome;
    QVariant (*scrivi)(const cDocumento&, const cScritturaTestata&);
    void (*leggi)(cDocumento&, const QVariant&);
};

const QList<cColonnaTestata>& colonneTestata();

// --- Statements built from the tables -----------------------------------------------

// "P.A, P.B, ..." for the prefix "P." (none: "A, B, ...").
template <class Colonna>
QString elencoColonne(const QList<Colonna>& colonne, const QString& sPrefisso = QString())
{
    QString s;
    for (const Colonna& c : colonne) {
        if (!s.isEmpty())
            s += QStringLiteral(", ");
        s += sPrefisso + QLatin1String(c.nome);
    }
    return s;
}

// "?, ?, ..." n times.
QString segnaposti(int n);

// True when the value the save would write is the value stored: same Null,
// and the same number, amount or text. A column whose stored value equals
// the new one need not be written.
bool valoreUguale(const QVariant& nuovo, const QVariant& salvato);
