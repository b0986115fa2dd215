// The conversion behind the wizard's "Fine" on one SQLite file: 500
// delivery notes of 20 lines for 50 customers become 50 invoices that move
// stock, with journal entries and due dates. Against the floor: the bare
// inserts and updates of the same rows in one transaction through a plain
// connection (rolled back, so that the conversion finds the same data).
// Prints both times and their ratio. The goal is a ratio within 3.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cSqliteFunzioni.h"
#include "docgen/cConversioneDocumenti.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {

const int kSorgenti = 500;
const int kRighe = 20;
const int kClienti = 50;
const int kProdotti = 100;

bool esegui(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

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
    p.prepare(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, SETGIACENZA, GIACENZA) VALUES (?, ?, ?, 1, 1000000)"));
    l.prepare(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, QUANTITA, TAGLIO) VALUES (?, 1, 1000000, 2)"));
    for (int i = 1; i <= kProdotti; ++i)
        if (!eseguiPreparata(p, {1000 + i, QStringLiteral("P%1").arg(i), QStringLiteral("Prodotto %1").arg(i)})
            || !eseguiPreparata(l, {1000 + i}))
            return false;
    QSqlQuery m(db), r(db);
    m.prepare(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA, "
                             "FK_PAGAMENTO) VALUES (?, ?, 2025, '2025-03-05 00:00:00', 1, ?, 1)"));
    r.prepare(QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, POS, FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, "
                             "QUANTITA, PREZZO, TOTPREZZONETTO, TOTALERIGA, VALOREIVA, TAGLIO) "
                             "VALUES (?, ?, ?, ?, ?, 2, 5, 10, 10, 22, 2)"));
    for (int i = 1; i <= kSorgenti; ++i) {
        if (!eseguiPreparata(m, {i, i, 1 + i % kClienti}))
            return false;
        for (int j = 1; j <= kRighe; ++j) {
            const int prod = 1 + (i * kRighe + j) % kProdotti;
            if (!eseguiPreparata(r, {i, j, 1000 + prod, QStringLiteral("P%1").arg(prod), QStringLiteral("Prodotto %1").arg(prod)}))
                return false;
        }
    }
    return esegui(q, QStringLiteral("COMMIT")) && esegui(q, QStringLiteral("ANALYZE"));
}

// The same rows written bare: headers, reference and copied lines, stock
// layers and totals, links, header totals, journal entries with three lines
// and two due dates each.
qint64 pavimento(QSqlDatabase& db)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    esegui(q, QStringLiteral("BEGIN IMMEDIATE"));
    QSqlQuery h(db), r(db), gl(db), gp(db), dg(db), tot(db), pn(db), pnd(db), sc(db), lk(db), cnt(db);
    h.prepare(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA, "
                             "FK_PAGAMENTO, CODPARTITA, RIFERIMENTI) VALUES (?, 2025, '2025-03-31 00:00:00', 2, ?, 1, ?, '')"));
    r.prepare(QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, POS, FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, "
                             "QUANTITA, PREZZO, TOTPREZZONETTO, TOTALERIGA, VALOREIVA, TAGLIO) VALUES (?, ?, ?, 'P', 'P', 2, 5, 10, 10, 22, 2)"));
    gl.prepare(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = QUANTITA - 2 WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = 1"));
    gp.prepare(QStringLiteral("UPDATE Prodotti SET GIACENZA = GIACENZA - 2 WHERE RID = ?"));
    dg.prepare(QStringLiteral("INSERT INTO DocGenerati (FK_MOVORIGINE, FK_MOVDESTINAZIONE) VALUES (?, ?)"));
    tot.prepare(QStringLiteral("UPDATE Movimenti SET TOTIMPONIBILE = ?, TOTIMPOSTA = ?, TOTDOCUMENTO = ? WHERE RID = ?"));
    pn.prepare(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, ANNO, FK_Causale, FK_Anagrafe, Importo) "
                              "VALUES (?, '2025-03-31 00:00:00', 2025, 901, ?, ?)"));
    pnd.prepare(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, 0)"));
    sc.prepare(QStringLiteral("INSERT INTO Scadenze (FK_PrimaNota, DATA, IMPORTO) VALUES (?, '2025-04-30 00:00:00', ?)"));
    lk.prepare(QStringLiteral("UPDATE Movimenti SET FK_PRIMANOTA = ? WHERE RID = ?"));
    cnt.prepare(QStringLiteral("UPDATE Numeratori SET DESCRIZIONE = DESCRIZIONE WHERE RID = 1"));
    for (int c = 0; c < kClienti; ++c) {
        eseguiPreparata(cnt, {});
        eseguiPreparata(h, {c + 1, 1 + c, QStringLiteral("FAT%1/2025").arg(c + 1)});
        const qint32 doc = h.lastInsertId().toInt();
        int pos = 0;
        for (int i = 1 + (c == 0 ? kClienti : c); i <= kSorgenti + 1; i += kClienti) {
            if (i > kSorgenti)
                break;
            eseguiPreparata(r, {doc, ++pos, 1});
            for (int j = 1; j <= kRighe; ++j) {
                const int prod = 1001 + (i * kRighe + j) % kProdotti;
                eseguiPreparata(gl, {prod});
                eseguiPreparata(gp, {prod});
                eseguiPreparata(r, {doc, ++pos, prod});
            }
            eseguiPreparata(dg, {i, doc});
        }
        eseguiPreparata(tot, {2000, 440, 2440, doc});
        eseguiPreparata(pn, {c + 1, 1 + c, 2440});
        const qint32 entry = pn.lastInsertId().toInt();
        for (int k = 1; k <= 3; ++k)
            eseguiPreparata(pnd, {entry, k, 100});
        eseguiPreparata(lk, {entry, doc});
        eseguiPreparata(sc, {entry, 1220});
        eseguiPreparata(sc, {entry, 1220});
    }
    esegui(q, QStringLiteral("ROLLBACK"));
    return t.nsecsElapsed() / 1000;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cTestEnv env;
    const QString file = env.useSqlite(QStringLiteral("bench_conversione.db"));
    QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    bare.setDatabaseName(file);
    QString err;
    if (!bare.open() || !cSqliteFunzioni::prepara(bare, &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    if (!creaDati(bare))
        return 1;
    gContoClienti = 1;
    gDistintaBase = QStringLiteral("#");

    const qint64 floor = pavimento(bare);
    bare.close();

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
                cRigaConversione r;
                r.lIdMovimento = i;
                r.lIdControparte = c;
                r.lIdPagamento = 1;
                r.sTesto = QStringLiteral("Documento di trasporto");
                r.sNumero = QString::number(i).rightJustified(4, u'0');
                r.sData = QStringLiteral("05/03/2025");
                p.righe << r;
            }
    p.iRigheTotali = int(p.righe.size());
    QElapsedTimer t;
    t.start();
    const cEsitoConversioneDocumenti e = convertiDocumenti(p);
    const qint64 run = t.nsecsElapsed() / 1000;
    if (!e.bOk) {
        std::fprintf(stderr, "conversione fallita: %s\n", qPrintable(e.messaggi.join(u' ')));
        return 1;
    }
    std::printf("conversion of %d documents of %d lines into %d documents: %.1f ms, bare writes %.1f ms, ratio %.2f (goal within 3)\n",
                kSorgenti, kRighe, int(e.chiavi.size()), run / 1000.0, floor / 1000.0,
                double(run) / double(std::max<qint64>(1, floor)));
    return 0;
}
