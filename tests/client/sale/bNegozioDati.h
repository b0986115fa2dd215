#pragma once
// What the till-sale tests read and write around their shops: amounts and
// quantities from text, single values and rows of a query, a product's
// stock and layers, an entry's debits and credits, payment terms, the
// emptying of every table a shop fills.

#include "client/sale/cVendita.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"
#include "support/cDatiTest.h"

#include <QPair>
#include <QStringList>

namespace negozio {

inline const QString kSrcDati = QStringLiteral("test");

inline Currency soldi(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

inline Decimale dec(const char* s)
{
    return client::decimaleDi(QString::fromLatin1(s));
}

inline QVariant valore(const QString& sql, const QVariantList& p = {})
{
    const QVariant v = p.isEmpty() ? ado().getValueBySQL(sql, kSrcDati) : ado().getValueBySQL(sql, p, kSrcDati);
    ado().disconnect();
    return v;
}

inline int intero(const QString& sql, const QVariantList& p = {})
{
    return valore(sql, p).toInt();
}

inline Currency denaro(const QString& sql, const QVariantList& p = {})
{
    return getValoreCurrency(valore(sql, p));
}

// The rows of a query, each as its columns joined by "|".
inline QStringList righe(const QString& sql, const QVariantList& p = {})
{
    QStringList out;
    RecordsetPtr rs = ado().getNewRecordset(sql, p, kSrcDati);
    for (; rs && !rs->isEOF(); rs->MoveNext()) {
        QStringList c;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QVariant v = rs->value(i);
            c << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        out << c.join(u'|');
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return out;
}

inline double giacenza(qint32 prodotto)
{
    return valore(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE RID = ?"), {prodotto}).toDouble();
}

inline double strati(qint32 prodotto)
{
    return valore(QStringLiteral("SELECT SUM(QUANTITA) FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {prodotto})
        .toDouble();
}

// The debits and credits of an entry.
inline QPair<Currency, Currency> dareAvere(qint32 pn)
{
    return {denaro(QStringLiteral("SELECT SUM(Dare) FROM PrimaNotaDettagli WHERE FK_PrimaNota = ?"), {pn}),
            denaro(QStringLiteral("SELECT SUM(Avere) FROM PrimaNotaDettagli WHERE FK_PrimaNota = ?"), {pn})};
}

// Terms of one instalment at giorni days.
inline qint32 pagamento(const QString& codice, int giorni)
{
    const qint32 k = ado().getIDByInsert(
        QStringLiteral("INSERT INTO Pagamenti (CODICE, DESCRIZIONE, ACCONTO, FINEMESE, RIMESSADIRETTA, NRATE) "
                       "VALUES (?, ?, 0, 0, 0, 1)"),
        {codice, codice}, kSrcDati, QStringLiteral("RID"), QStringLiteral("Pagamenti"));
    ado().disconnect();
    if (k > 0 && !esegui(QStringLiteral("INSERT INTO DettagliPagamenti (FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (?, ?, 100)"),
                         {k, giorni}))
        return 0;
    return k;
}

// Empties every table a shop fills, children first (the built-in
// description product stays). The statement that failed goes to *fallita.
inline bool svuotaNegozio(QString* fallita = nullptr)
{
    for (const char* sql :
         {"DELETE FROM Scadenze", "DELETE FROM PrimaNotaDettagli",
          "UPDATE Movimenti SET FK_PRIMANOTA = NULL, FK_PNPAGAMENTO = NULL", "DELETE FROM PrimaNota",
          "DELETE FROM DettagliMovimento", "DELETE FROM Movimenti", "DELETE FROM DettagliProdotto",
          "DELETE FROM Prodotti WHERE CODICE <> '\u00A4/D\u00A4'", "DELETE FROM Anagrafiche",
          "DELETE FROM TipoDocumenti", "DELETE FROM Contatori", "DELETE FROM Numeratori", "DELETE FROM Causali",
          "DELETE FROM DettagliPagamenti", "DELETE FROM Pagamenti", "DELETE FROM PianoConti", "DELETE FROM Iva",
          "DELETE FROM Magazzini"})
        if (!esegui(QString::fromUtf8(sql))) {
            if (fallita)
                *fallita = QString::fromUtf8(sql);
            return false;
        }
    return true;
}

} // namespace negozio
