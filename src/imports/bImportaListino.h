#pragma once
// The price import without the window: a tab-separated file with one
// product per line (brand code, product code, reference list price,
// purchase price, list prices 1 to 4, list date; no header) updates the
// prices of the products that exist, in one transaction.
//
// A value field that is blank, a price that is not a number and a date that
// is not a date (day/month/year) leave that column as it was; a line that
// sets something also stamps the product's last-change date. A line must
// give the brand's code: a line without one fails the run, as does a line
// with fewer than nine fields and an empty line. The count of products
// changed counts every product a line matched, again on a second run.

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
    bool ok() const { return stato == Completata; }
};

QString testoCompletato(int aggiornati);
QString testoRigaFallita(int riga);

// The run over the file sFile. nRighe: the line count of the preview
// (0 or less: counted here first). avanzamento(percentuale, aggiornati) is
// called whenever the whole percentage changes. Shows the completion after
// the commit; after the rollback, the failed line's message, or reports
// the error under sModulo and "execUpdateListini". fine runs once the
// transaction has ended, before any message (the window hides its bar).
EsitoListino execUpdateListini(const QString& sFile, int nRighe, bool escludiPrezziNetti, qint32 lCatPrezziNetti,
                               const QString& sModulo, const std::function<void(int, int)>& avanzamento = {},
                               const std::function<void()>& fine = {});

} // namespace importazioni
