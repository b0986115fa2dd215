#pragma once
// The small catalogue of the product summary's tests: code tables and
// products chosen so that each filter has a product it must find and one
// it must leave out. Built through the test-data builder on the open
// database (SQLite or MariaDB).

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "support/cDatiTest.h"

#include <QStringList>
#include <QVariant>

struct cCatalogoTest {
    qint32 ivaOrdinaria = 0;
    qint32 utensili = 0, ferramenta = 0; // categories
    qint32 acme = 0;                      // brand
    qint32 minuteria = 0;                 // group
    QHash<QString, qint32> prodotti;      // code -> key

    static qint32 tabella(const QString& tabella, const QString& codice, const QString& descrizione)
    {
        esegui(QStringLiteral("INSERT INTO %1 (CODICE, DESCRIZIONE) VALUES (?, ?)").arg(tabella), {codice, descrizione});
        const QVariant v = ado().getValueBySQL(QStringLiteral("SELECT RID FROM %1 WHERE CODICE = ?").arg(tabella),
                                               {codice}, QStringLiteral("test"));
        ado().disconnect();
        return v.toInt();
    }

    struct Voce {
        const char* codice;
        const char* descrizione;
        const char* barcode;    // nullptr: Null
        const char* extra;
        const char* ubicazione;
        QVariant elencoSpeciale; // invalid: Null
        QVariant scortaMinima;
        double giacenza;
        int disabilitato;
        int categoria; // 0 none, 1 Utensili, 2 Ferramenta
        bool marca;
        bool gruppo;
        QVariant prezzoAcquisto; // invalid: Null
    };

    // Fills the database; false (with the reason in *errore) on failure.
    bool crea(QString* errore)
    {
        cDatiTest d;
        // The products a new database holds ("/D" and the like) are set
        // aside: the lists of the tests hold the catalogue's alone.
        esegui(QStringLiteral("UPDATE Prodotti SET DISABILITATO = 1"));
        ivaOrdinaria = d.iva(22, QStringLiteral("T22"), QStringLiteral("Iva 22% prova"));
        utensili = tabella(QStringLiteral("CategorieMerceologiche"), QStringLiteral("UT"), QStringLiteral("Utensili"));
        ferramenta = tabella(QStringLiteral("CategorieMerceologiche"), QStringLiteral("FE"), QStringLiteral("Ferramenta"));
        acme = tabella(QStringLiteral("Marche"), QStringLiteral("AC"), QStringLiteral("Acme"));
        minuteria = tabella(QStringLiteral("Gruppi"), QStringLiteral("MI"), QStringLiteral("Minuteria"));
        const Voce voci[] = {
            {"A100", "vite a brugola", "8001", nullptr, "A1", 0, 5, 5, 0, 1, true, true, 9.0},
            {"B200", "  olio motore", "8012", nullptr, "A10", 1, 5, 4.99, 0, 2, false, false, 10.0},
            {"C312", "l'olio d'oliva", nullptr, nullptr, nullptr, 0, 0, -3, 0, 0, false, false, QVariant()},
            {"D400", "vite 50%\u00A4\\ speciale", nullptr, "X12Y", nullptr, QVariant(), QVariant(), 0, 0, 1, false, false, 100.5},
            {"E12", "vite disabilitata", "812", nullptr, "A1", 1, 5, 0, 1, 1, true, true, 1.0},
            {"F600", "dado \u00A4x", nullptr, nullptr, nullptr, -1, QVariant(), 1, 0, 0, false, false, 0.0},
        };
        for (const Voce& v : voci) {
            cDatiTest::Prodotto p;
            p.codice = QString::fromUtf8(v.codice);
            p.descrizione = QString::fromUtf8(v.descrizione);
            p.iva = QString::fromUtf8(v.codice) == QLatin1String("F600") ? 0 : ivaOrdinaria;
            const qint32 k = d.prodotto(p);
            if (k <= 0) {
                *errore = d.errori();
                return false;
            }
            prodotti.insert(p.codice, k);
            const auto testo = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
            const QVariant cat = v.categoria == 1 ? QVariant(utensili) : v.categoria == 2 ? QVariant(ferramenta) : QVariant();
            if (!esegui(QStringLiteral("UPDATE Prodotti SET BARCODE = ?, EXTRACODICE = ?, UBICAZIONE = ?, ELENCOSPECIALE = ?, "
                                       "SCORTAMINIMA = ?, GIACENZA = ?, DISABILITATO = ?, FK_CATEGORIA = ?, FK_MARCA = ?, "
                                       "FK_GRUPPO = ?, PREZZOACQUISTO = ? WHERE RID = ?"),
                        {testo(v.barcode), testo(v.extra), testo(v.ubicazione), v.elencoSpeciale, v.scortaMinima,
                         v.giacenza, v.disabilitato, cat, v.marca ? QVariant(acme) : QVariant(),
                         v.gruppo ? QVariant(minuteria) : QVariant(), v.prezzoAcquisto, k})) {
                *errore = QStringLiteral("UPDATE di ") + p.codice;
                return false;
            }
        }
        if (!d.ok()) {
            *errore = d.errori();
            return false;
        }
        return true;
    }
};

// The codes a statement reads, in its order.
inline QStringList codiciDi(const QString& sql, bool* ok = nullptr)
{
    QStringList r;
    CursorePtr c = ado().apriCursore(sql, {}, QStringLiteral("test"));
    if (ok)
        *ok = bool(c);
    if (!c)
        return r;
    const int i = c->indice(QStringLiteral("CODICE"));
    while (c->next())
        r << c->testo(i);
    return r;
}
