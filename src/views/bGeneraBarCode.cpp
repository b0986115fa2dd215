/*
 * Recomputes the barcode-font text of every product inside one transaction. generaBarCode reads
 * all products into memory, then passes them one by one to updateBarCode, reporting progress
 * before each. A false result from any step travels up to the transaction and then to the caller.
 */
#include "bGeneraBarCode.h"

#include "common/bCodiciFiscali.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "platform/cMessages.h"

#include <QVector>

bool updateBarCode(cAdoSqlServer& db, const QString& sBarcode, qint64 lRid, const QString& sModulo)
{
    try {
        return db.executeSQL(QStringLiteral("UPDATE Prodotti SET EAN13CODE = ? WHERE RID = ?"),
                             {EncodeEAN13(sBarcode), lRid}, sModulo + QStringLiteral(".updateBarCode"));
    } catch (...) {
        // The exception ends here as a false result, which generaBarCode treats like a failed
        // statement.
        segnalaEccezione(sModulo, QStringLiteral("updateBarCode"));
        return false;
    }
}

bool generaBarCode(const AvanzamentoBarCode& avanzamento, const QString& sModulo)
{
    const QString sOrigine = sModulo + QStringLiteral(".generaBarCode");
    cAdoSqlServer& db = ado();
    bool ok = false;
    try {
        ok = eseguiTransazione(db, sOrigine, [&]() -> bool {
            // The count serves the progress display and the reservation; the loop itself follows
            // the rows actually read.
            const qint64 n = db.getValueBySQL(QStringLiteral("SELECT COUNT(RID) FROM Prodotti"), sOrigine).toLongLong();
            struct Prodotto {
                qint64 rid;
                QString barcode;
                QString descrizione;
            };
            // Declared inside the transaction body, so a retry starts from an empty list and does
            // not repeat products.
            QVector<Prodotto> prodotti;
            prodotti.reserve(n);
            // Read whole before the first update: one connection holds both.
            const bool letto = db.leggiRighe(
                QStringLiteral("SELECT RID, BARCODE, DESCRIZIONE FROM Prodotti "), {},
                [&prodotti](const cCursore& c) {
                    // A Null barcode is encoded as an empty one.
                    prodotti.push_back({c.intero(0), c.testo(1), c.testo(2)});
                    return true;
                },
                sOrigine);
            if (!letto)
                return false;
            qint64 i = 0;
            for (const Prodotto& p : std::as_const(prodotti)) {
                ++i;
                if (avanzamento)
                    avanzamento(i, n, p.descrizione);
                // The first failed product ends the run, and returning false makes the whole
                // transaction fail, earlier updates included.
                if (!updateBarCode(db, p.barcode, p.rid, sModulo))
                    return false;
            }
            return true;
        });
    } catch (...) {
        // An exception can arrive with the transaction still open or already closed; the rollback
        // is issued only in the first case, and before the error is reported.
        if (db.inTransaction())
            db.rollbackTrasaction(sOrigine);
        segnalaEccezione(sModulo, QStringLiteral("generaBarCode"));
        ok = false;
    }
    return ok;
}

void segnalaGenerazioneFallita()
{
    MsgBox(QStringLiteral("Attenzione si è verificato un errore durante la generazione dei Codici a Barre!") + u'\n'
               + QStringLiteral("L'operazione sarà annullata"),
           MsgButtons::Ok, MsgIcon::Critical);
}
