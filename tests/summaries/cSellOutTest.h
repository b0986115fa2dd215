/*
 * Builds the database rows the sell-out tests analyse and keeps the keys they need. prepara()
 * comes first, because tipo() hands out the causal keys it stores; the keys tipo() returns then go
 * into configura() and riga(). Inserts go through run(), which records a failure and carries on,
 * so a test builds its whole fixture and checks ok() once, with errori() giving the failed
 * statements.
 */
#pragma once
// Sell-out fixtures: brands, groups, categories and collections, products
// over them, document types on causals that move stock or not, and
// document lines written straight into Movimenti and DettagliMovimento
// with explicit keys (the analysis only reads them).

#include "support/cDatiTest.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class cSellOutTest
{
public:
    enum Verso { Carico, Scarico, Trasferimento, Nessuno };

    cDatiTest d;
    qint32 mag1 = 0, mag2 = 0;
    qint32 causaleMuove = 0, causaleFerma = 0;

    bool ok() const { return m_ok && d.ok(); }
    QString errori() const { return d.errori() + m_errore; }

    // Two causals that differ only in operazione; tipo() picks between them, so called earlier it
    // would store key 0.
    void prepara()
    {
        mag1 = d.magazzino();
        mag2 = d.magazzino();
        cDatiTest::Causale c;
        c.operazione = true;
        causaleMuove = d.causale(c);
        causaleFerma = d.causale(cDatiTest::Causale());
    }

    qint32 tipo(const QString& codice, bool bMuove, bool bNascosto = false)
    {
        cDatiTest::TipoDocumento t;
        t.codice = codice;
        t.descrizione = QStringLiteral("Tipo ") + codice;
        t.causale = bMuove ? causaleMuove : causaleFerma;
        t.hideRicerca = bNascosto;
        return d.tipoDocumento(t);
    }

    // A row of Marche, Gruppi, CategorieMerceologiche or Collezioni.
    void codice(const QString& tabella, qint32 rid, const QString& descrizione)
    {
        // The code is the first three letters of the table and the key: Marche with 7 gives
        // "Mar7".
        run(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (RID, CODICE, DESCRIZIONE) VALUES (?, ?, ?)"),
            {rid, QString(tabella.left(3) + QString::number(rid)), descrizione});
    }

    // Products are numbered from 1 in the tests and stored from 101 (the
    // schema seeds a product of its own).
    static constexpr qint32 kBaseProdotti = 100;
    void prodotto(qint32 rid, qint32 marca, qint32 gruppo, qint32 categoria, qint32 collezione = 0,
                  bool bDisabilitato = false)
    {
        // Product 1 is stored with RID 101 and code P1. A collection of 0 becomes a typed NULL,
        // since 0 would be a key.
        run(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_MARCA, FK_GRUPPO, FK_CATEGORIA, "
                           "FK_COLLEZIONE, DISABILITATO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            QVariantList{kBaseProdotti + rid, QStringLiteral("P%1").arg(rid), QStringLiteral("Prodotto %1").arg(rid), marca, gruppo, categoria,
             collezione > 0 ? QVariant(collezione) : QVariant(QMetaType(QMetaType::Int)), bDisabilitato ? 1 : 0});
    }

    // A document of one line.
    void riga(qint32 tipo, Verso verso, const QDateTime& data, qint32 prodotto, double quantita, double imponibile)
    {
        // One counter numbers the document and its line, so both rows share a RID.
        const qint32 m = ++m_movimenti;
        const QVariant nullo(QMetaType(QMetaType::Int));
        // The direction exists only as which warehouse is null: Carico has just a destination,
        // Scarico just an origin, Trasferimento both, Nessuno neither.
        const QVariant origine = verso == Scarico || verso == Trasferimento ? QVariant(mag1) : nullo;
        const QVariant destinazione = verso == Carico ? QVariant(mag1) : verso == Trasferimento ? QVariant(mag2) : nullo;
        run(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, "
                           "FK_DESTINAZIONE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            QVariantList{m, m, data.date().year(), data, tipo, origine, destinazione});
        run(QStringLiteral("INSERT INTO DettagliMovimento (RID, FK_MOVIMENTO, FK_PRODOTTO, CODPRODOTTO, QUANTITA, "
                           "TOTPREZZONETTO) VALUES (?, ?, ?, ?, ?, ?)"),
            QVariantList{m, m, kBaseProdotti + prodotto, QStringLiteral("P%1").arg(prodotto), quantita, imponibile});
    }
    void riga(qint32 tipo, Verso verso, const QDate& data, qint32 prodotto, double quantita, double imponibile)
    {
        riga(tipo, verso, QDateTime(data, QTime(0, 0)), prodotto, quantita, imponibile);
    }

    // The configuration: kind 1 or 2.
    void configura(int iTipo, qint32 tipoDocumento)
    {
        run(QStringLiteral("INSERT INTO SellOutConfig (Tipo, FK_TipoDocumento) VALUES (?, ?)"), QVariantList{iTipo, tipoDocumento});
    }

    // A failure is never cleared, so a later successful insert cannot hide it.
    void run(const QString& sql, const QVariantList& v)
    {
        if (!esegui(sql, v)) {
            m_ok = false;
            m_errore += QStringLiteral(" | ") + sql;
        }
    }

private:
    bool m_ok = true;
    QString m_errore;
    qint32 m_movimenti = 0;
};
