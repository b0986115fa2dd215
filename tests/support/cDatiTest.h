#pragma once
// Test data with readable defaults: warehouses, VAT rates, causals, counters
// and document types, customers and suppliers, products with their stock
// layers, bills of materials. Every row goes through the access object of
// the database the test opened (SQLite or MariaDB); each call returns the new
// row's key (0 when the insert failed, the reason kept in errori()).
//
// A key left at 0 is chosen by the database; a test that asserts on fixed
// keys passes its own.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Runs one statement on the open database and releases the connection.
bool esegui(const QString& sql, const QVariantList& parametri = {});

// Every row of a query, its columns as texts joined by "|": what a table
// holds, to compare before and after an operation that must change nothing.
QStringList righeQuery(const QString& sql, const QVariantList& parametri = {});

// Runs statements on an SQLite company file through a connection of its
// own, with the program's SQL functions: what another program or the
// sqlite3 shell does to the file. False when it fails (the library's text
// as a warning).
bool eseguiSulFile(const QString& file, const QString& sql);

// A journal year as a shop's holds it by December: iQuante entries of the
// year of dFine (at most 100,000), numbered on from the year's greatest,
// their dates spread from 1 January to the day before dFine, written in
// one statement on the open database (either kind). False when it failed
// (the driver's text as a warning).
bool riempiAnnoPrimaNota(const QDate& dFine, int iQuante);

// Empty when the numbers, in any order, are exactly 1..n, each once;
// otherwise what is wrong (the first number missing, repeated or out of
// range), for QVERIFY2.
QString numeriConsecutivi(QList<int> numeri, int n);

class cDatiTest
{
public:
    // Origin and destination of a causal.
    enum Lato { Nessuno = 0, Cliente = 1, Fornitore = 2, Magazzino = 3 };

    struct Causale {
        QString codice;       // default "C1", "C2", …
        QString descrizione;  // default the code
        Lato origine = Nessuno;
        Lato destinazione = Nessuno;
        qint32 magazzinoOrigine = 0;
        qint32 magazzinoDestinazione = 0;
        // Switches stored as -1/0.
        bool operazione = false;  // lines move stock
        bool taglio = false;      // lines carry the layer's unit cost
        bool generaPN = false;
        bool generaScadenze = false;
        bool scadenzeNegative = false;
        bool mostraVB = false;    // stored 1/0
        qint32 contoDare1 = 0, contoDare2 = 0, contoAvere1 = 0, contoAvere2 = 0;
        qint32 rid = 0;
    };

    struct TipoDocumento {
        QString codice;       // default "T1", "T2", …
        QString descrizione;  // default the code
        qint32 causale = 0;   // 0: none
        qint32 numeratore = 0; // 0: none (numeratore() makes one)
        // Switches stored as 1/0.
        bool flexCounter = false;
        bool stampaElencoSpeciale = false;
        bool accompagnatorio = false;
        bool mostraVB = false;
        bool nonStampareVB = false;
        bool modificaPrezzoAcquisto = false;
        bool usaPrezziIva = false;
        bool hideMenu = false;
        bool hideRicerca = false;
        QString descStampa;   // empty: Null
        QString report;       // empty: Null
        qint32 rid = 0;
    };

    struct Parte {
        QString denominazione; // default "Cliente 1", "Fornitore 2", …
        int numero = 0;        // 0: the next of the one sequence
        qint32 pagamento = 0;
        bool ctrlFido = false;
        double fido = 0;
        qint32 rid = 0;
    };

    struct Prodotto {
        QString codice;        // default "P1", "P2", …
        QString descrizione;   // default the code
        qint32 iva = 0;
        qint32 unitaMisura = 0;
        double listino1 = 0;
        double prezzoAcquisto = 0;
        bool setGiacenza = true; // stock control, as the card proposes
        bool elencoSpeciale = false;
        bool distintaBase = false;
        qint32 rid = 0;
    };

    struct Componente {
        qint32 prodotto = 0;
        QString codice;
        QString descrizione;   // default the code
        double quantita = 1;
        double prezzo = 0;
        qint32 iva = 0;
        double valoreIva = 0;
        qint32 rid = 0;
    };

    struct Distinta {
        QString codice;        // the stored code, marker included ("#KIT")
        QString descrizione;   // default the code
        QList<Componente> righe;
        bool setGiacenza = true; // of its product record
        qint32 rid = 0;
        qint32 ridProdotto = 0;
    };

    explicit cDatiTest(const QString& sorgente = QStringLiteral("test"));

    qint32 magazzino(const QString& codice = QString(), const QString& descrizione = QString(), qint32 rid = 0);
    qint32 iva(double valore = 22, const QString& codice = QString(), const QString& descrizione = QString(),
               qint32 rid = 0);
    qint32 unitaMisura(const QString& codice = QStringLiteral("PZ"), const QString& descrizione = QStringLiteral("Pezzi"),
                       qint32 rid = 0);
    qint32 conto(const QString& codice, const QString& descrizione = QString(), qint32 rid = 0);
    qint32 causale(Causale c);
    // A counter of document numbers; with an explicit key, as the counters
    // editor chooses it.
    qint32 numeratore(const QString& descrizione = QString(), qint32 rid = 0);
    // The last number handed out by a counter in a year.
    qint32 contatore(qint32 numeratore, int anno, int numero);
    qint32 tipoDocumento(TipoDocumento t);
    qint32 cliente() { return cliente(Parte()); }
    qint32 cliente(Parte p);
    qint32 fornitore() { return fornitore(Parte()); }
    qint32 fornitore(Parte p);
    qint32 prodotto(Prodotto p);
    // A stock layer: the quantity at a unit cost in a warehouse, the
    // product's total stock raised by the same quantity.
    qint32 strato(qint32 prodotto, qint32 magazzino, double taglio, double quantita);
    // A bill of materials with its product record (same code, DISTINTABASE
    // 1) and its component lines in order; *prodotto gets the record's key.
    qint32 distinta(Distinta d, qint32* prodotto = nullptr);
    // n journal entries of one line each on the account, debit 1, in one
    // statement per table (a long statement's lines): numbered da, da + 1,
    // … (PROGRESSIVO, and the description "Movimento <number>"), in key
    // order, their value dates spread in the same order over giorni days
    // from inizio; the counterpart when given. False when an insert failed.
    bool registrazioni(int n, qint32 conto, const QDate& inizio, int giorni, qint32 anagrafica = 0, int da = 1);

    bool ok() const { return m_errori.isEmpty(); }
    QString errori() const { return m_errori.join(QStringLiteral(" | ")); }

private:
    qint32 inserisci(const QString& tabella, QStringList colonne, QVariantList valori, qint32 rid);
    qint32 parte(const QString& tipo, Parte p);
    int prossimo(const char* genere) { return ++m_contati[QString::fromLatin1(genere)]; }

    QString m_sorgente;
    QStringList m_errori;
    QHash<QString, int> m_contati;
};
