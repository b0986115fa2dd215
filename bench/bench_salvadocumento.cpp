// Saving a new document of 100 lines (a sale from a warehouse, each line
// moving stock and the product's last sale) and saving it again with 50
// lines changed, on SQLite and, when the test script's MariaDB is given
// (QUARNELO_TEST_MYSQL), on MariaDB; against the floor: the bare inserts of
// the header and the 100 lines, and the bare updates of the 50 lines, each
// in one transaction on the same connection. Prints the best of five runs
// and the ratios. The goal is a ratio within 3.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "documents/cDocumento.h"
#include "documents/cSalvaDocumento.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {

const int kRighe = 100;
const int kModificate = 50;
const int kProdotti = 20;
const int kGiri = 5;

bool esegui(const QString& sql)
{
    const bool ok = ado().executeSQL(sql, QStringLiteral("bench"));
    ado().disconnect();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(sql));
    return ok;
}

bool prepara()
{
    QStringList s{
        QStringLiteral("INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (901, 'BMAG1', 'Sede')"),
        QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (901, 'Vendite')"),
        QStringLiteral("INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoOrig, "
                       "OPERAZIONE, TAGLIO, GENERAPN, GENERASCAD) VALUES (901, 'BVEN', 'Vendita', 3, 1, 901, -1, 0, 0, 0)"),
        QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE, NCONTATORE, FLEXCOUNTER) "
                       "VALUES (901, 'BFT', 'Fattura', 901, 901, 1)"),
        QStringLiteral("INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (901, 'X22', 'Iva 22%', 22)"),
        QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (901, 'C', 901, 'Rossi')"),
    };
    for (int p = 1; p <= kProdotti; ++p) {
        s << QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, SETGIACENZA, GIACENZA) VALUES (%1, "
                            "'BP%1', 'Prodotto %1', 1, 1000000)")
                 .arg(900 + p);
        s << QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (%1, 901, 4, "
                            "1000000)")
                 .arg(900 + p);
    }
    for (const QString& q : std::as_const(s))
        if (!esegui(q))
            return false;
    return true;
}

cDocumento documento()
{
    cDocumento d;
    d.caricaMovimento(901);
    d.intestazione.data = QDate(2026, 3, 15);
    d.intestazione.iAnno = 2026;
    d.intestazione.destinazione.campo.lRid = 901;
    for (int i = 0; i < kRighe; ++i) {
        cRigaDocumento r;
        r.stato = StatoRiga::Nuova;
        r.lIdProdotto = 901 + i % kProdotti;
        r.sCodice = QStringLiteral("BP") + QString::number(r.lIdProdotto);
        r.sDescrizione = QStringLiteral("Prodotto");
        bool ok;
        r.quantita = Decimale::fromVariant(QStringLiteral("2"), &ok);
        r.sconto1 = r.sconto2 = r.sconto3 = Decimale::fromInt(0);
        r.valoreIva = Decimale::fromInt(22);
        r.lIdIva = 901;
        r.prezzoListino = r.prezzoNetto = Currency(10);
        r.imponibile = Currency(20);
        r.ivaUnitaria = Currency::fromString(QStringLiteral("2.2"));
        r.totaleIva = Currency::fromString(QStringLiteral("4.4"));
        r.importo = Currency::fromString(QStringLiteral("24.4"));
        d.righe << r;
    }
    return d;
}

// The floor of the first save: the header and the lines inserted.
qint64 pavimentoInserimento(int numero)
{
    QSqlDatabase db = ado().currentDatabase();
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, "
                             "FK_CONTROPARTITA, TOTDOCUMENTO) VALUES (?, 2026, '2026-03-15', 901, 901, 901, 2440)"));
    q.addBindValue(numero);
    q.exec();
    const QVariant mov = q.lastInsertId();
    q.prepare(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, "
                             "Quantita, Prezzo, ScontoNetto, PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, "
                             "FK_IVA, ValoreIva, Pos, Sconto, Sconto2, Sconto3, Taglio, FK_UM, CODIVA) VALUES "
                             "(?, ?, ?, 'Prodotto', 2, 10, 0, 10, 20, 2.2, 4.4, 24.4, 901, 22, ?, 0, 0, 0, 4, NULL, "
                             "'22')"));
    for (int i = 0; i < kRighe; ++i) {
        q.addBindValue(mov);
        q.addBindValue(901 + i % kProdotti);
        q.addBindValue(QString(QStringLiteral("BP") + QString::number(901 + i % kProdotti)));
        q.addBindValue(i + 1);
        if (!q.exec())
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    }
    db.commit();
    return t.nsecsElapsed() / 1000;
}

// The floor of the second save: 50 lines of the document updated.
qint64 pavimentoModifica(int movimento)
{
    QSqlDatabase db = ado().currentDatabase();
    QSqlQuery r(db);
    r.exec(QStringLiteral("SELECT RID FROM DettagliMovimento WHERE FK_Movimento = %1 ORDER BY RID").arg(movimento));
    QList<int> chiavi;
    while (r.next() && chiavi.size() < kModificate)
        chiavi << r.value(0).toInt();
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    db.transaction();
    q.prepare(QStringLiteral("UPDATE DettagliMovimento SET Quantita = 3, TotPrezzoNetto = 30, TotaleIva = 6.6, "
                             "TotaleRiga = 36.6 WHERE RID = ?"));
    for (int k : std::as_const(chiavi)) {
        q.addBindValue(k);
        q.exec();
    }
    db.commit();
    return t.nsecsElapsed() / 1000;
}

bool misura(const char* tipo)
{
    if (!prepara())
        return false;
    qint64 salva = -1, risalva = -1, pavIns = -1, pavMod = -1;
    auto meglio = [](qint64& m, qint64 v) { m = m < 0 ? v : std::min(m, v); };
    for (int giro = 0; giro < kGiri; ++giro) {
        cDocumento d = documento();
        QElapsedTimer t;
        t.start();
        if (!saveRecord(d, false)) {
            std::fprintf(stderr, "salvataggio fallito\n");
            return false;
        }
        meglio(salva, t.nsecsElapsed() / 1000);
        d.refreshRecord();
        for (int i = 0; i < kModificate; ++i) {
            cRigaDocumento& r = d.righe[i * 2];
            bool ok;
            r.quantita = Decimale::fromVariant(QStringLiteral("3"), &ok);
            r.imponibile = Currency(30);
            r.totaleIva = Currency::fromString(QStringLiteral("6.6"));
            r.importo = Currency::fromString(QStringLiteral("36.6"));
            r.stato = StatoRiga::Modificata;
        }
        d.bEdit = true;
        t.restart();
        if (!saveRecord(d, false)) {
            std::fprintf(stderr, "secondo salvataggio fallito\n");
            return false;
        }
        meglio(risalva, t.nsecsElapsed() / 1000);

        ado().Connect(QStringLiteral("bench"));
        meglio(pavIns, pavimentoInserimento(1000 + giro));
        meglio(pavMod, pavimentoModifica(d.intestazione.lRid));
        ado().disconnect();
    }
    std::printf("%s: new document of %d lines saved in %.2f ms, bare inserts %.2f ms, ratio %.2f; "
                "%d lines changed saved in %.2f ms, bare updates %.2f ms, ratio %.2f (goal within 3)\n",
                tipo, kRighe, salva / 1000.0, pavIns / 1000.0, double(salva) / double(std::max<qint64>(1, pavIns)),
                kModificate, risalva / 1000.0, pavMod / 1000.0,
                double(risalva) / double(std::max<qint64>(1, pavMod)));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    gDistintaBase = QStringLiteral("%");
    gRigaLibera = QStringLiteral("*");
    gDecimaliDopo = 2;
    gPrezzoMedio = 0;
    int rc = 0;
    {
        cTestEnv env;
        env.useSqlite(QStringLiteral("bench_salvadocumento.db"));
        if (!misura("SQLite"))
            rc = 1;
    }
    bool configurato = false;
    cTestEnv::mySqlServerText(&configurato);
    if (configurato) {
        cTestEnv env;
        QString err;
        if (!env.useMySql(&err)) {
            std::fprintf(stderr, "MariaDB: %s\n", qPrintable(err));
            rc = 1;
        } else if (!misura("MariaDB")) {
            rc = 1;
        }
    } else {
        std::printf("MariaDB: QUARNELO_TEST_MYSQL not set, skipped (run under scripts/test's server)\n");
    }
    return rc;
}
