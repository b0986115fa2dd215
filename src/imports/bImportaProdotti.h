#pragma once
// The product import without the window: the product file as the window's
// list holds it (columns and rows), the check of its header, the statements
// of a run and the run itself, one transaction that inserts the products of
// the chosen brand that are new and updates those that exist.
//
// What a run writes, per row:
// - a code that matches no product of the brand makes a new product: its
//   description ("PRODOTTO SENZA DESCRIZIONE" when blank), its barcode (a
//   generated one when blank or when the file has no BARCODE column), its
//   prices (0 when blank or not a number), the seven references given (Null
//   where none), no stock, enabled, stock control on;
// - a code that matches one updates it with what the row gives: a blank
//   description or barcode leaves that column as it was, a blank price or
//   one that is not a number is 0, and a reference left empty in the
//   window is cleared (the file and the window are the catalogue);
// - a blank code that matches nothing is counted as not valid.
// The run names the lines the shop should look at again by their number in
// the file: a line refused (a blank code), a line imported with a doubt
// (a price that could not be read, a barcode another product holds, which
// the till lets the cashier choose between) and a line that cleared a
// price or a reference its product had. A line that stops the run (too
// few fields for a new product, a text longer than its column, a
// statement the database refuses) is named in the interruption, after the
// rollback.
// A generated barcode is the date and time of the row (yyMMddHHmmss) with
// its check digit, or the first free one after it: never one a product
// already holds, one given earlier in the run or one the file gives.

#include "common/bLunghezze.h"
#include "imports/bFileTab.h"
#include "imports/bSegnalazioni.h"
#include "platform/Currency.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace importazioni {

// The file as the list shows it.
struct ListaProdotti {
    // One caption per header field: the name as written, "! " in front of
    // a name that is not imported.
    QStringList colonne;
    // One row per data line that is not empty, in file order: field 0 the
    // product code, then the further fields (at most one per column).
    QList<QStringList> righe;
    // The line number of each row in the file.
    QList<int> numeri;
    bool colonneIgnorate = false; // some column is not imported
    bool colonnaBarcode = false;  // the header has a BARCODE column
    bool critico = false;         // the file cannot be imported

    // The import button's state and the "all columns known" icon.
    bool importabile() const { return !critico && !righe.isEmpty(); }
    bool tuttoRiconosciuto() const { return importabile() && !colonneIgnorate; }
};

// Empties the list and its flags.
void pulisciLista(ListaProdotti& l);
// The header's columns and flags: an unknown name (the five names CODICE,
// DESCRIZIONE, BARCODE, PREZZOACQ, PREZZOVEN in any letter case are known)
// is prefixed with "! "; a first column that is not CODICE, or a file with
// no header, makes the file not importable.
void checkIntestazione(const QString& sIntestazione, ListaProdotti& l);
// The list of a file's lines: the first is the header, every further line
// that is not empty a row (fields beyond the header's columns dropped).
ListaProdotti leggiListaProdotti(const QList<RigaFile>& righe);

// The kept keys of the window's seven lookup fields; a key below 1 means
// no record.
struct ChiaviImportazione {
    qint32 gruppo = -1;
    qint32 categoria = -1;
    qint32 marca = -1;
    qint32 iva = -1;
    qint32 unitaMisura = -1;
    qint32 catScoAcq = -1;
    qint32 catScoVen = -1;
};

struct EsitoImportazione {
    enum Stato { Completata, Interrotta };
    Stato stato = Interrotta;
    int nuove = 0;
    int esistenti = 0;
    int nonValide = 0;
    int totale() const { return nuove + esistenti + nonValide; }
    // In file order.
    QList<RigaSegnalata> segnalate;
    // The line that stopped the run (0: none, or the commit) and why.
    int rigaInterrotta = 0;
    QString motivoInterruzione;
};

// The summary shown at the end of a completed run, with the lines refused
// and imported with a doubt; and the interruption, with the line that
// stopped the run when there is one.
QString testoRiepilogo(const EsitoImportazione& e);
QString testoInterruzione(const EsitoImportazione& e = {});

// What a product holds of the columns a run can clear.
struct StatoProdotto {
    Currency prezzoAcquisto;
    Currency prezzoVendita;
    bool iva = false;         // it has a VAT rate
    bool unitaMisura = false; // it has a unit
};

// The losses of cercaAzzeramenti, in the order of its voci.
enum VoceAzzeramento { AzPrezzoAcquisto, AzPrezzoVendita, AzIva, AzUnitaMisura };
// The question before a run that would clear something (No keeps all).
QString testoDomandaImportazione(const cAzzeramenti& a);

class cImportazioneProdotti
{
public:
    // sModulo: the window's type name, the first half of every tag.
    cImportazioneProdotti(const ListaProdotti& lista, const ChiaviImportazione& chiavi, QString sModulo);

    // The INSERT's columns, joined by ", ".
    QString getElencoCampi() const;
    // The values of row i (from 1) for the INSERT, in the columns' order.
    // The generated barcode, when one is needed, is found here (inside the
    // run's transaction); false when that failed (reported).
    bool getElencoValoriInsert(int i, QVariantList& valori);
    // The assignments of row i for the UPDATE ("CODICE = ?, ...") and
    // their values.
    QString getElencoValoriUpdate(int i, QVariantList& valori) const;
    // The key of the brand's product with this code (unchanged), 0 when
    // there is none, -1 when the query failed (reported).
    qint32 checkProdottoExists(const QString& sCodice) const;

    // What the run would clear of the products that exist, read before it
    // (outside its transaction): a price cell left empty sets that price
    // to 0, a VAT or unit field left empty in the window clears that
    // reference; only a price or reference the product has counts. Only
    // the rows that can clear something are looked up, one indexed lookup
    // each. False when a read failed (reported).
    bool cercaAzzeramenti(cAzzeramenti& a) const;

    // The run: one transaction for all rows; avanzamento(i, n) is called
    // for every row i, before its statement (so that a row that stops the
    // run is the one shown).
    // Shows the summary after the commit, or the interruption after the
    // rollback (a failed statement, a failed commit). fine runs once the
    // transaction has ended, before the message.
    EsitoImportazione importa(const std::function<void(int, int)>& avanzamento = {},
                              const std::function<void()>& fine = {});

private:
    enum class Tipo { Codice, Descrizione, Barcode, PrezzoAcq, PrezzoVen, Ignorata };
    QString origine(const char* routine) const;
    bool barcodeGenerato(QString& sBarcode);
    bool eseguiRighe(EsitoImportazione& e, const std::function<void(int, int)>& avanzamento);
    // The doubts of row i (from 1) before its statement: unreadable
    // prices (they become 0), a file barcode another product holds (lRid:
    // the row's own product, 0 new). False when a read failed (reported).
    bool segnalaDubbi(int i, qint32 lRid, EsitoImportazione& e) const;
    int numeroRiga(int i) const;
    // The texts of a row the statement writes from the file as they are.
    QList<lunghezze::cTestoDaScrivere> testiDaScrivere(const QStringList& r) const;
    // checkProdottoExists, with what the product holds of the columns a
    // run can clear.
    qint32 trovaProdotto(const QString& sCodice, StatoProdotto* stato) const;
    // Row i has a price cell left empty.
    bool prezzoVuoto(int i) const;
    // What row i clears of a product in state s (a set of bits
    // 1 << VoceAzzeramento); s becomes the product as the row leaves it.
    int azzerati(int i, StatoProdotto& s) const;

    const ListaProdotti& m_lista;
    ChiaviImportazione m_chiavi;
    QString m_modulo;
    QList<Tipo> m_tipi;
    QString m_campi;
    int m_nCampi = 0;
    // The barcodes the file gives, and the last one generated in the run.
    QSet<QString> m_barcodeFile;
    QString m_ultimoGenerato;
};

} // namespace importazioni
