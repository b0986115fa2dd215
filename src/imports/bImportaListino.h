#pragma once
// The price import without the window: a tab-separated file with one
// product per line (brand code, product code, reference list price,
// purchase price, list prices 1 to 4, list date; no header) updates the
// prices of the products that exist, in one transaction.
//
// A value field that is blank leaves that column as it was; a filled price
// that is not a number ("n.d.") writes 0 and a filled date that is not a
// date (day/month/year) clears the list date, and the lines that did so are
// named at the end; a line that sets something also stamps the product's
// last-change date. A line must
// give the brand's code: a line without one fails the run, as does a line
// with fewer than nine fields and an empty line. The count of products
// changed counts every product a line matched, again on a second run.

#include "imports/bFileTab.h"
#include "imports/bSegnalazioni.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>

namespace importazioni {

// The update of one line: the statement and its values, or nothing to do
// (no value field filled, or no product code).
struct AggiornamentoListino {
    QString sql;
    QVariantList valori;
    // The products the line changes: the condition after WHERE, and its
    // values (the last ones of valori).
    QString dove;
    QVariantList valoriDove;
    // The value fields set (2 to 8), in order: their values are the first
    // ones of valori.
    QList<int> campi;
    // The value fields filled with a text that is not a number (0 is
    // written) or not a date (Null is written).
    QList<int> illeggibili;
    bool vuoto() const { return sql.isEmpty(); }
};

// The statement of a line's fields (at least nine). escludiPrezziNetti
// leaves out the products whose purchase and sale discount categories
// are both lCatPrezziNetti (none when no such category is set); oggi is the last-change date written (today
// when not given).
AggiornamentoListino aggiornamentoListino(const QStringList& campi, bool escludiPrezziNetti, qint32 lCatPrezziNetti,
                                          QDate oggi = QDate());

struct EsitoListino {
    enum Stato { Completata, RigaFallita, Errore };
    Stato stato = Errore;
    int aggiornati = 0; // products changed
    int riga = 0;       // the line that failed
    // The lines that wrote 0 or Null from a text that could not be read,
    // in file order.
    QList<RigaSegnalata> segnalate;
    bool ok() const { return stato == Completata; }
};

QString testoCompletato(int aggiornati, const QList<RigaSegnalata>& segnalate = {});
QString testoRigaFallita(int riga);

// The lines of the file, read once for the check before the run and for
// the run; false when it cannot be read (reported under sModulo and
// "execUpdateListini").
bool leggiFileListino(const QString& sFile, const QString& sModulo, QList<RigaFile>& righe);

// What the run over these lines would clear: a filled price that is not a
// number sets that price to 0, a filled date that is not a date clears the
// list date; only a price or a date the product has counts. Only the lines
// with such a value are looked up, one lookup each by the line's own
// condition. False when a read failed (reported).
bool cercaAzzeramentiListino(const QList<RigaFile>& righe, bool escludiPrezziNetti, qint32 lCatPrezziNetti,
                             const QString& sModulo, cAzzeramenti& a);
// The question before the run: the window's own question, with what the
// run would clear in front of it when it clears something.
QString testoDomandaListino(const cAzzeramenti& a);

// The run over the file sFile. nRighe: the line count of the preview
// (0 or less: counted here first). avanzamento(percentuale, aggiornati) is
// called whenever the whole percentage changes. Shows the completion after
// the commit; after the rollback, the failed line's message, or reports
// the error under sModulo and "execUpdateListini". fine runs once the
// transaction has ended, before any message (the window hides its bar).
EsitoListino execUpdateListini(const QString& sFile, int nRighe, bool escludiPrezziNetti, qint32 lCatPrezziNetti,
                               const QString& sModulo, const std::function<void(int, int)>& avanzamento = {},
                               const std::function<void()>& fine = {});
// The same over the lines already read (leggiFileListino).
EsitoListino execUpdateListini(const QList<RigaFile>& righe, int nRighe, bool escludiPrezziNetti,
                               qint32 lCatPrezziNetti, const QString& sModulo,
                               const std::function<void(int, int)>& avanzamento = {},
                               const std::function<void()>& fine = {});

} // namespace importazioni
