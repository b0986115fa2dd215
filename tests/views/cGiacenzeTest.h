#pragma once
// The stock lots of the detailed stock view's tests, built through the
// test-data builder on the open database (SQLite or MariaDB):
//
//   code  description   category    lots (warehouse, unit cost, quantity)
//   #K4   kit (a bill of materials)  Negozio 3 x 2
//   A1    vite l'olio   Ferramenta  Centrale 2 x -3, 5 x 0.004, 7 x 0;
//                                   Negozio 1.2345 x 1000
//   B2    bullone       (none)      Centrale 0.01 x 0.5; Negozio 12345.67 x 100
//   C3    dado          Ferramenta  Centrale 0.01 x 0.5 (a disabled product)
//   D5    A1's code under another brand, no lots
//
// A1 alone has brand, group and collection. The lots of a new database are
// removed first, so the lists hold these alone.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"

#include <QHash>
#include <QString>
#include <QVariant>

struct cGiacenzeTest {
    qint32 centrale = 0, negozio = 0;  // warehouses
    qint32 ferramenta = 0;             // category
    qint32 acme = 0, altra = 0;        // brands
    qint32 minuteria = 0;              // group
    qint32 estate = 0;                 // collection
    QHash<QString, qint32> prodotti;   // code -> key ("A1", "B2", "C3", "#K4", "D5")

    static qint32 tabella(const QString& tabella, const QString& codice, const QString& descrizione)
    {
        esegui(QStringLiteral("INSERT INTO %1 (CODICE, DESCRIZIONE) VALUES (?, ?)").arg(tabella), {codice, descrizione});
        const QVariant v = ado().getValueBySQL(QStringLiteral("SELECT RID FROM %1 WHERE CODICE = ?").arg(tabella),
                                               {codice}, QStringLiteral("test"));
        ado().disconnect();
        return v.toInt();
    }

    bool crea(QString* errore)
    {
        cDatiTest d;
        if (!esegui(QStringLiteral("DELETE FROM DettagliProdotto"))) {
            *errore = QStringLiteral("DELETE FROM DettagliProdotto");
            return false;
        }
        centrale = d.magazzino(QStringLiteral("MC"), QStringLiteral("Centrale"));
        negozio = d.magazzino(QStringLiteral("NG"), QStringLiteral("Negozio"));
        ferramenta = tabella(QStringLiteral("CategorieMerceologiche"), QStringLiteral("FE"), QStringLiteral("Ferramenta"));
        acme = tabella(QStringLiteral("Marche"), QStringLiteral("AC"), QStringLiteral("Acme d'Italia"));
        altra = tabella(QStringLiteral("Marche"), QStringLiteral("ZZ"), QStringLiteral("Altra"));
        minuteria = tabella(QStringLiteral("Gruppi"), QStringLiteral("MI"), QStringLiteral("Minuteria"));
        estate = tabella(QStringLiteral("Collezioni"), QStringLiteral("ES"), QStringLiteral("Estate"));
        struct Voce {
            const char* codice;
            const char* descrizione;
            QVariant categoria, marca, gruppo, collezione;
            int disabilitato;
            int distinta;
        };
        const Voce voci[] = {
            {"#K4", "kit", QVariant(), QVariant(), QVariant(), QVariant(), 0, 1},
            {"A1", "vite l'olio", ferramenta, acme, minuteria, estate, 0, 0},
            {"B2", "bullone", QVariant(), QVariant(), QVariant(), QVariant(), 0, 0},
            {"C3", "dado", ferramenta, QVariant(), QVariant(), QVariant(), 1, 0},
            {"D5", "vite altra marca", ferramenta, altra, QVariant(), QVariant(), 0, 0},
        };
        for (const Voce& v : voci) {
            cDatiTest::Prodotto p;
            p.codice = QString::fromUtf8(v.codice);
            if (p.codice == QLatin1String("D5"))
                p.codice = QStringLiteral("A1");
            p.descrizione = QString::fromUtf8(v.descrizione);
            const qint32 k = d.prodotto(p);
            if (k <= 0) {
                *errore = d.errori();
                return false;
            }
            prodotti.insert(QString::fromUtf8(v.codice), k);
            if (!esegui(QStringLiteral("UPDATE Prodotti SET FK_CATEGORIA = ?, FK_MARCA = ?, FK_GRUPPO = ?, "
                                       "FK_COLLEZIONE = ?, DISABILITATO = ?, DISTINTABASE = ? WHERE RID = ?"),
                        {v.categoria, v.marca, v.gruppo, v.collezione, v.disabilitato, v.distinta, k})) {
                *errore = QStringLiteral("UPDATE di ") + p.codice;
                return false;
            }
        }
        const qint32 a = prodotti.value(QStringLiteral("A1"));
        const qint32 b = prodotti.value(QStringLiteral("B2"));
        d.strato(prodotti.value(QStringLiteral("#K4")), negozio, 3, 2);
        d.strato(a, centrale, 2, -3);
        d.strato(a, centrale, 5, 0.004);
        d.strato(a, centrale, 7, 0);
        d.strato(a, negozio, 1.2345, 1000);
        d.strato(b, centrale, 0.01, 0.5);
        d.strato(b, negozio, 12345.67, 100);
        d.strato(prodotti.value(QStringLiteral("C3")), centrale, 0.01, 0.5);
        if (!d.ok()) {
            *errore = d.errori();
            return false;
        }
        return true;
    }
};
