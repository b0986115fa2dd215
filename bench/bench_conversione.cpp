// The conversion behind the wizard's "Fine" on one SQLite file: 500
// delivery notes of 20 lines for 50 customers become 50 invoices that move
// stock, with journal entries and due dates. Against the floor: the same
// rows read and written (the sources checked and read, the counters, the
// headers with their totals, the reference and copied lines, each
// product's layer and stock, the links, the journal entries with their
// lines and due dates) by statements prepared once, in one transaction on
// the conversion's own connection. Each turn converts sources of its own;
// turns alternate (conversion, floor, ...) and the medians are compared,
// the commits' share shown apart. QUARNELO_BENCH_TRACCIA=1 lists the
// conversion's statements.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cSqliteFunzioni.h"
#include "docgen/cConversioneDocumenti.h"
#include "support/cTestEnv.h"
#include "cBanco.h"
#include "common/cAdoSqlServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QMap>
#include <algorithm>
#include <memory>
#include <cstdio>

namespace {

// Times convertiDocumenti against pavimento, a hand-written sequence of statements, over one
// shared SQLite connection. creaDati writes the base records, creaSorgenti adds blocks of 500
// delivery notes whose keys start at a given number, and each turn hands one block to the
// conversion, described by parametri, and the next block to the floor. The base records come first
// because the notes use their keys. The rule that assigns customers to notes is repeated in
// creaSorgenti, pavimento and parametri and must stay the same in all three.
const int kSorgenti = 500;
const int kRighe = 20;
// 500 notes over 50 customers make 10 notes each, so a floor invoice gets 10 x (1 reference + 20
// copied) = 210 lines.
const int kClienti = 50;
const int kProdotti = 100;

bool esegui(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Binds v by position and runs the statement, so the list must follow the order of the
// placeholders; an empty QVariant is bound as NULL. The statement stays prepared for the next
// call. After a SELECT the caller fetches the rows and calls finish.
bool eseguiPreparata(QSqlQuery& q, const QVariantList& v)
{
    for (const QVariant& x : v)
        q.addBindValue(x);
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(q.lastQuery()), qPrintable(q.lastError().text()));
    return false;
}

bool creaDati(QSqlDatabase& db)
{
    QSqlQuery q(db);
    // The fixed keys are used again by parametri and the floor: document type 2 is the invoice,
    // with causale 901 and counter 1, and the causale posts to accounts 1, 2 and 3.
    const char* base[] = {
        "BEGIN IMMEDIATE",
        "INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (1, '01', 'CLI')",
        "INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (2, '02', 'RIC')",
        "INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (3, '03', 'IVA')",
        "INSERT INTO Causali (RID, CODICE, FK_ContoDare1, FK_ContoAvere1, FK_ContoAvere2) VALUES (901, 'VEN', 1, 2, 3)",
        "INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (1, 'Fatture')",
        "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE) VALUES (1, 'DDT', 'Documento di trasporto')",
        "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE, NCONTATORE) VALUES (2, 'FAT', 'Fattura', 901, 1)",
        "INSERT INTO Pagamenti (RID, CODICE, NRATE) VALUES (1, '3060', 2)",
        "INSERT INTO DettagliPagamenti (FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (1, 30, 50)",
        "INSERT INTO DettagliPagamenti (FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (1, 60, 50)",
        "INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (1, 'MAG1', 'Sede')",
    };
    for (const char* s : base)
        if (!esegui(q, QString::fromLatin1(s)))
            return false;
    QSqlQuery a(db);
    a.prepare(QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (?, 'C', ?, ?)"));
    for (int i = 1; i <= kClienti; ++i)
        if (!eseguiPreparata(a, {i, i, QStringLiteral("Cliente %1").arg(i)}))
            return false;
    QSqlQuery p(db), l(db);
    // Product and layer start with the same 1,000,000 pieces. Each block takes 200 pieces of each
    // product (100 lines of 2), so the ten blocks use 2,000 and the layer stays well above zero in
    // every turn.
    p.prepare(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, SETGIACENZA, GIACENZA) VALUES (?, ?, ?, 1, 1000000)"));
    l.prepare(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, QUANTITA, TAGLIO) VALUES (?, 1, 1000000, 2)"));
    for (int i = 1; i <= kProdotti; ++i)
        if (!eseguiPreparata(p, {1000 + i, QStringLiteral("P%1").arg(i), QStringLiteral("Prodotto %1").arg(i)})
            || !eseguiPreparata(l, {1000 + i}))
            return false;
    // ANALYZE gives SQLite's planner statistics on the tables filled so far; it runs after the
    // commit and before any note exists.
    return esegui(q, QStringLiteral("COMMIT")) && esegui(q, QStringLiteral("ANALYZE"));
}

// Sources of one side of one turn: kSorgenti delivery notes from the key
// primo on, customer 1 + i % kClienti.
bool creaSorgenti(QSqlDatabase& db, int primo)
{
    QSqlQuery q(db);
    if (!esegui(q, QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    QSqlQuery m(db), r(db);
    m.prepare(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA, "
                             "FK_PAGAMENTO) VALUES (?, ?, 2025, '2025-03-05 00:00:00', 1, ?, 1)"));
    r.prepare(QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, POS, FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, "
                             "QUANTITA, PREZZO, TOTPREZZONETTO, TOTALERIGA, VALOREIVA, TAGLIO) "
                             "VALUES (?, ?, ?, ?, ?, 2, 5, 10, 10, 22, 2)"));
    for (int i = 1; i <= kSorgenti; ++i) {
        // Key and number are both primo + i - 1. The customer goes round from 2: i = 1 gives 2, i
        // = 49 gives 50 and i = 50 gives 1.
        if (!eseguiPreparata(m, {primo + i - 1, primo + i - 1, 1 + i % kClienti}))
            return false;
        for (int j = 1; j <= kRighe; ++j) {
            // The 20 lines of a note fall on 20 different products: i = 1 gives 22 to 41, i = 5
            // gives 2 to 21. Notes 50 apart, which belong to the same customer, repeat the same 20
            // products, so an invoice meets each of its products ten times.
            const int prod = 1 + (i * kRighe + j) % kProdotti;
            if (!eseguiPreparata(r, {primo + i - 1, j, 1000 + prod, QStringLiteral("P%1").arg(prod), QStringLiteral("Prodotto %1").arg(prod)}))
                return false;
        }
    }
    return esegui(q, QStringLiteral("COMMIT"));
}

// The floor: what the conversion reads and writes, each row once.
bool pavimento(QSqlDatabase& db, int primo)
{
    auto prep = [&](const QString& sql) {
        QSqlQuery x(db);
        // Rows are read once and in order, so Qt need not cache them.
        x.setForwardOnly(true);
        if (!x.prepare(sql))
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(x.lastError().text()));
        return x;
    };
    QSqlQuery q(db);
    if (!esegui(q, QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    QSqlQuery blocco = prep(QStringLiteral("SELECT RID FROM Movimenti WHERE RID = ?"));
    QSqlQuery fatto = prep(QStringLiteral("SELECT DG.FK_MOVDESTINAZIONE FROM DocGenerati DG INNER JOIN Movimenti M ON "
                                          "DG.FK_MOVDESTINAZIONE = M.RID WHERE DG.FK_MOVORIGINE = ? AND M.FK_TIPODOCUMENTO = ?"));
    QSqlQuery righe = prep(QStringLiteral("SELECT FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, QUANTITA, PREZZO, FK_Iva, VALOREIVA, SCONTO, "
                                          "SCONTO2, SCONTO3, TAGLIO, IK_DettaglioMovimento, SCONTONETTO, PREZZONETTO, TOTPREZZONETTO, IVA, "
                                          "TOTALEIVA, TOTALERIGA, FK_UM FROM DettagliMovimento WHERE FK_MOVIMENTO = ? ORDER BY POS, RID"));
    QSqlQuery crea = prep(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO, `NOTE`) VALUES (?, ?, 0, 'n/d') "
                                         "ON CONFLICT DO NOTHING"));
    QSqlQuery avanza = prep(QStringLiteral("UPDATE Contatori SET NUMERO = NUMERO + 1 WHERE FK_NUMERATORE = ? AND ANNO = ?"));
    QSqlQuery numero = prep(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = ? AND ANNO = ?"));
    QSqlQuery testata = prep(QStringLiteral(
        "INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_DESTINAZIONE, FK_CONTROPARTITA, "
        "FK_PAGAMENTO, FK_BANCA, RIFERIMENTI, CODPARTITA, VIACONS, CIVICOCONS, CITTACONS, PROVINCIACONS, CAPCONS, TELEFONOCONS, "
        "FAXCONS, DATACONS, ORACONS, TOTIMPONIBILE, TOTIMPOSTA, TOTDOCUMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery riferimento = prep(QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, POS, "
                                                "QUANTITA, PREZZO, SCONTO, VALOREIVA, TAGLIO, FK_Iva) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0, 0, ?)"));
    QSqlQuery copia = prep(QStringLiteral(
        "INSERT INTO DettagliMovimento (FK_MOVIMENTO, FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, QUANTITA, PREZZO, SCONTONETTO, "
        "PREZZONETTO, TOTPREZZONETTO, IVA, TOTALEIVA, TOTALERIGA, FK_UM, FK_Iva, VALOREIVA, POS, SCONTO, SCONTO2, SCONTO3, TAGLIO, "
        "IK_DettaglioMovimento) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery legame = prep(QStringLiteral("INSERT INTO DocGenerati (FK_MOVORIGINE, FK_MOVDESTINAZIONE) VALUES (?, ?)"));
    QSqlQuery setg = prep(QStringLiteral("SELECT SETGIACENZA FROM Prodotti WHERE RID = ?"));
    // Prefers a layer that still has stock and, among equals, the one with the lowest RID.
    // Rounding to 9 decimals keeps a tiny floating-point residue from counting as stock.
    QSqlQuery taglio = prep(QStringLiteral("SELECT TAGLIO FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? ORDER BY "
                                           "CASE WHEN ROUND(QUANTITA, 9) > 0 THEN 0 ELSE 1 END, RID LIMIT 1"));
    QSqlQuery strato = prep(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = ROUND(QUANTITA + ?, 9) WHERE FK_PRODOTTO = ? "
                                           "AND FK_MAGAZZINO = ? AND TAGLIO = ?"));
    QSqlQuery giacenza = prep(QStringLiteral("UPDATE Prodotti SET GIACENZA = ROUND(COALESCE(GIACENZA, 0) + ?, 9) WHERE RID = ?"));
    // The dates are stored as year-first text, which sorts in date order, so a half-open range
    // selects the whole of 2025 without a function on the column.
    QSqlQuery ultimo = prep(QStringLiteral("SELECT MAX(Progressivo) AS ULTIMO FROM PrimaNota WHERE Data >= '2025-01-01 00:00:00' "
                                           "AND Data < '2026-01-01 00:00:00'"));
    QSqlQuery conti = prep(QStringLiteral("SELECT FK_ContoDare1, FK_ContoDare2, FK_ContoAvere1, FK_ContoAvere2 FROM Causali WHERE RID = ?"));
    QSqlQuery voce = prep(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, DataValuta, FK_Causale, FK_Anagrafe, Descrizione, "
                                         "Riferimenti, NumDocumento, Importo, CodicePartita, FK_Pagamento, ANNO) VALUES (?, ?, ?, ?, ?, "
                                         "?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery dettaglio = prep(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"));
    QSqlQuery legaVoce = prep(QStringLiteral("UPDATE Movimenti SET FK_PrimaNota = ? WHERE RID = ?"));
    QSqlQuery pagamento = prep(QStringLiteral("SELECT P.ACCONTO, P.RIMESSADIRETTA, P.FINEMESE, P.NRATE, D.NGIORNI, D.PERCENTUALE FROM "
                                              "Pagamenti P INNER JOIN DettagliPagamenti D ON D.FK_PAGAMENTO = P.RID WHERE P.RID = ? "
                                              "ORDER BY D.RID"));
    QSqlQuery scadenza = prep(QStringLiteral("INSERT INTO Scadenze (FK_PrimaNota, DATA, IMPORTO) VALUES (?, ?, ?)"));
    // Gives the first column of the first row, or an invalid QVariant both when there is no row
    // and when the statement fails; toInt then yields 0. finish resets the statement, so it can be
    // run again and leaves no open read behind.
    auto leggiUno = [](QSqlQuery& x, const QVariantList& v) {
        QVariant r;
        if (eseguiPreparata(x, v) && x.next())
            r = x.value(0);
        x.finish();
        return r;
    };
    const QString data = QStringLiteral("2025-03-31 00:00:00");
    QMap<int, double> movimenti; // each product's stock move, summed
    bool ok = true;
    for (int c = 1; c <= kClienti && ok; ++c) {
        // The sources of this customer, checked and read.
        QList<int> sorgenti;
        QList<QList<QVariantList>> lette;
        Currency imponibile, imposta;
        for (int i = 1; i <= kSorgenti; ++i) {
            if (1 + i % kClienti != c)
                continue;
            const int rid = primo + i - 1;
            // The results of these two reads are dropped: they are here for their cost, as the
            // conversion's checks on a source.
            leggiUno(blocco, {rid});
            leggiUno(fatto, {rid, 2});
            QList<QVariantList> rr;
            eseguiPreparata(righe, {rid});
            while (righe.next()) {
                QVariantList v;
                // The 19 values keep the order of the SELECT, and the code below relies on the
                // positions: 0 is the product, 3 the quantity, 6 the VAT rate and 14 the net line
                // total. A column added in the middle would shift them all.
                for (int k = 0; k < 19; ++k)
                    v << righe.value(k);
                const Currency netto = Currency::fromVariant(v[14]);
                // Each line adds 10 net and 10 x 22 / 100 = 2.20 VAT, so an invoice of 200 copied
                // lines comes to 2,000 + 440 = 2,440.
                imponibile += netto;
                imposta += Currency::fromDouble(netto.toDouble() * v[6].toDouble() / 100.0);
                rr << v;
            }
            righe.finish();
            sorgenti << rid;
            lette << rr;
        }
        // The counter row is inserted at 0 if it is missing, then raised, then read, so a new
        // counter gives 1. The write lock taken by BEGIN IMMEDIATE keeps another connection from
        // raising it in between.
        eseguiPreparata(crea, {1, 2025});
        eseguiPreparata(avanza, {1, 2025});
        const int n = leggiUno(numero, {1, 2025}).toInt();
        const Currency totale = imponibile + imposta;
        ok = eseguiPreparata(testata, {n, 2025, data, 2, 1, QVariant(), c, 1, QVariant(), QString(),
                                       QStringLiteral("FAT%1/2025").arg(n), QString(), QString(), QString(), QString(),
                                       QString(), QString(), QString(), QVariant(), QString(), imponibile.toString(),
                                       imposta.toString(), totale.toString()});
        // Read before the next insert, because SQLite keeps a single last key per connection. The
        // same holds for the journal entry below.
        const QVariant doc = testata.lastInsertId();
        int pos = 0;
        for (int s = 0; s < sorgenti.size() && ok; ++s) {
            // pos runs on through the whole invoice: the first note takes position 1 for its
            // reference and 2 to 21 for its lines, the second starts at 22.
            ok = eseguiPreparata(riferimento, {doc, QVariant(), QString(), QStringLiteral("Documento di trasporto"), ++pos, QVariant()});
            for (const QVariantList& v : std::as_const(lette[s])) {
                // The values follow the column order of the INSERT, not that of the SELECT: 12 to
                // 18 come before 5 and 6, and the new position replaces the old one.
                ok = ok && eseguiPreparata(copia, {doc, v[0], v[1], v[2], v[3], v[4], v[12], v[13], v[14], v[15], v[16], v[17],
                                                   v[18], v[5], v[6], ++pos, v[7], v[8], v[9], v[10], v[11]});
                // Moves are gathered here and written after the last invoice, so 10,000 lines cost
                // 100 layer updates instead of one each.
                movimenti[v[0].toInt()] -= v[3].toDouble();
            }
            ok = ok && eseguiPreparata(legame, {sorgenti[s], doc});
        }
        // The journal entry with its lines and due dates.
        const int progressivo = leggiUno(ultimo, {}).toInt() + 1;
        leggiUno(conti, {901});
        ok = ok && eseguiPreparata(voce, {progressivo, data, data, 901, c, QStringLiteral("Fattura"), QString(), n,
                                          totale.toString(), QStringLiteral("FAT%1/2025").arg(n), 1, 2025});
        const QVariant entry = voce.lastInsertId();
        // One debit for the total against two credits, net and VAT, keeps the entry balanced:
        // 2,440 = 2,000 + 440.
        ok = ok && eseguiPreparata(dettaglio, {entry, 1, totale.toString(), 0})
            && eseguiPreparata(dettaglio, {entry, 2, 0, imponibile.toString()})
            && eseguiPreparata(dettaglio, {entry, 3, 0, imposta.toString()})
            && eseguiPreparata(legaVoce, {entry, doc});
        eseguiPreparata(pagamento, {1});
        while (pagamento.next())
            static_cast<void>(pagamento.value(4));
        pagamento.finish();
        // The halving is an integer division of the raw value, and the second due date takes the
        // remainder so that the two add up to the total: raw 24401 splits into 12200 and 12201.
        const Currency rata = Currency::fromRaw(totale.raw() / 2);
        ok = ok && eseguiPreparata(scadenza, {entry, QStringLiteral("2025-04-30 00:00:00"), rata.toString()})
            && eseguiPreparata(scadenza, {entry, QStringLiteral("2025-05-31 00:00:00"), (totale - rata).toString()});
    }
    // Each product's stock switch and layer read, its layer and stock written.
    for (auto it = movimenti.cbegin(); it != movimenti.cend() && ok; ++it) {
        leggiUno(setg, {it.key()});
        const QVariant t = leggiUno(taglio, {it.key(), 1});
        ok = eseguiPreparata(strato, {it.value(), it.key(), 1, t}) && eseguiPreparata(giacenza, {it.value(), it.key()});
    }
    // The final && ok makes a rolled-back turn return false even though the ROLLBACK itself
    // succeeded.
    return esegui(q, ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && ok;
}

cParametriConversione parametri(int primo)
{
    // Type, counter, causale and date are the same ones the floor writes with, so both sides
    // produce comparable invoices.
    cParametriConversione p;
    p.lIdTipo = 2;
    p.sCodiceTipo = QStringLiteral("FAT");
    p.data = QDate(2025, 3, 31);
    p.sData = QStringLiteral("31/03/2025");
    p.lOrigine = 1;
    p.lNContatore = 1;
    p.lIDCausale = 901;
    p.bGeneraPN = p.bGeneraScad = p.bOperazione = true;
    // The list's order: by counterpart, then number.
    for (int c = 1; c <= kClienti; ++c)
        for (int i = 1; i <= kSorgenti; ++i)
            if (1 + i % kClienti == c) {
                // With primo = 1 the list opens with notes 50, 100, ... 500 for customer 1, then
                // 1, 51, ... for customer 2. The number is padded to four digits: note 50 becomes
                // 0050.
                cRigaConversione r;
                r.lIdMovimento = primo + i - 1;
                r.lIdControparte = c;
                r.lIdPagamento = 1;
                r.sTesto = QStringLiteral("Documento di trasporto");
                r.sNumero = QString::number(primo + i - 1).rightJustified(4, u'0');
                r.sData = QStringLiteral("05/03/2025");
                p.righe << r;
            }
    p.iRigheTotali = int(p.righe.size());
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cTestEnv env;
    env.useSqlite(QStringLiteral("bench_conversione.db"));
    gContoClienti = 1;
    gDistintaBase = QStringLiteral("#");
    // Data and floor on the conversion's own connection.
    ado().Connect(QStringLiteral("bench"));
    QSqlDatabase db = ado().currentDatabase();
    if (!creaDati(db))
        return 1;
    banco::cOrologioCommit orologio(db);
    banco::Lato conversione, piano;
    int primo = 1;
    const int giri = 5;
    // Every turn's sources first: the new documents' keys come after them.
    for (int k = 0; k < 2 * giri; ++k)
        if (!creaSorgenti(db, 1 + k * kSorgenti))
            return 1;
    for (int giro = 0; giro < giri; ++giro) {
        // Turn 0 converts the notes from 1 and gives the floor those from 501; turn 1 uses 1001
        // and 1501. No block is used twice, since a converted note is already linked to an
        // invoice.
        const int mie = primo, sue = primo + kSorgenti;
        primo += 2 * kSorgenti;
        const cParametriConversione p = parametri(mie);
        // The trace covers the first conversion alone. It is closed right after the measurement,
        // before the floor runs on the same connection, and the median limits what a slower first
        // turn can weigh.
        std::unique_ptr<banco::cTraccia> tr;
        if (giro == 0)
            tr = std::make_unique<banco::cTraccia>(db);
        // Declared outside the timed lambda so that its messages are still there to print when the
        // conversion fails.
        cEsitoConversioneDocumenti e;
        banco::misura(conversione, &orologio, [&] {
            e = convertiDocumenti(p);
            return e.bOk;
        });
        tr.reset();
        if (!e.bOk) {
            std::fprintf(stderr, "conversione fallita: %s\n", qPrintable(e.messaggi.join(u' ')));
            return 1;
        }
        banco::misura(piano, &orologio, [&] { return pavimento(db, sue); });
    }
    ado().disconnect();
    std::printf("conversion of %d documents of %d lines into %d documents\n", kSorgenti, kRighe, kClienti);
    banco::confronta("  conversion", "conversione_sqlite", conversione, piano, 2.0);
    banco::stampaRatio();
    return 0;
}
