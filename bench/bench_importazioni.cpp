// The product import and the price import on 100,000 lines, on SQLite and,
// when the test script's MariaDB is given (QUARNELO_TEST_MYSQL), on
// MariaDB; each against a floor that does the same work by bare prepared
// statements in one transaction on the same connection:
// - products: a file of 100,000 rows, half of them codes of the 50,000
//   products of the brand (updated), half new codes (inserted, each with a
//   generated barcode); the floor looks every code up, checks every
//   generated barcode (under lock on MariaDB) and inserts or updates the
//   same rows;
// - prices: a file of 100,000 lines over the same products; the floor runs
//   the same UPDATE per line.
// Each routine runs as its window runs it, with the check of what the run
// would clear before it (here nothing: the file gives every price and the
// products have no VAT rate or unit).
// Turns alternate (routine, floor, ...); the medians are compared, with the
// commits' share shown apart, and the times the progress was repainted.

#include "common/bCodiciFiscali.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "imports/bFileTab.h"
#include "imports/bImportaListino.h"
#include "imports/bImportaProdotti.h"
#include "platform/Currency.h"
#include "products/bCodiciProdotto.h"
#include "support/cTestEnv.h"
#include "cBanco.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

using namespace importazioni;

namespace {

const int kEsistenti = 50000;
const int kRighe = 100000;
const int kGiri = 3;
const QDateTime kAdesso(QDate(2013, 3, 5), QTime(14, 7, 9));

qint32 g_marca = 0;

bool prepara()
{
    QSqlDatabase db = ado().currentDatabase();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('ACME', 'Acme')")))
        return false;
    g_marca = q.lastInsertId().toInt();
    if (g_marca <= 0 && q.exec(QStringLiteral("SELECT RID FROM Marche WHERE CODICE = 'ACME'")) && q.next())
        g_marca = q.value(0).toInt();
    if (!db.transaction())
        return false;
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, BARCODE, FK_MARCA, PREZZOACQUISTO, "
                               "LISTINO1, GIACENZA, DISTINTABASE, DISABILITATO, SETGIACENZA) "
                               "VALUES (?, ?, ?, ?, 5, 9, 0, 0, 0, 1)"));
    for (int i = 0; i < kEsistenti; ++i) {
        ins.bindValue(0, QStringLiteral("E%1").arg(i, 6, 10, QChar(u'0')));
        ins.bindValue(1, QStringLiteral("Prodotto %1").arg(i));
        ins.bindValue(2, QStringLiteral("8%1").arg(i, 12, 10, QChar(u'0')));
        ins.bindValue(3, g_marca);
        if (!ins.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(ins.lastError().text()));
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

// The product file of a turn: existing codes and the turn's new codes.
QString fileProdotti(int giro)
{
    QString t = QStringLiteral("CODICE\tDESCRIZIONE\tPREZZOACQ\tPREZZOVEN\r\n");
    t.reserve(kRighe * 40);
    for (int i = 0; i < kRighe; ++i) {
        const QString codice = i % 2 ? QStringLiteral("E%1").arg(i / 2, 6, 10, QChar(u'0'))
                                     : QStringLiteral("N%1_%2").arg(giro).arg(i / 2, 6, 10, QChar(u'0'));
        t += codice + QStringLiteral("\tDescrizione ") + QString::number(i) + QStringLiteral("\t12,50\t1.234,5\r\n");
    }
    return t;
}

bool togliNuovi()
{
    return ado().executeSQL(QStringLiteral("DELETE FROM Prodotti WHERE CODICE LIKE 'N%'"), QVariantList{},
                            QStringLiteral("bench"));
}

// The floor of the product import.
bool pavimentoProdotti(const ListaProdotti& l, bool mysql)
{
    QSqlDatabase db = ado().currentDatabase();
    if (!db.transaction())
        return false;
    QSqlQuery sel(db), bc(db), blocco(db), ins(db), upd(db);
    sel.prepare(QStringLiteral("SELECT RID FROM Prodotti WHERE FK_MARCA = ? AND CODICE = ?"));
    bc.prepare(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE BARCODE = ?"));
    if (mysql)
        blocco.prepare(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE BARCODE = ? FOR UPDATE"));
    ins.prepare(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, PREZZOACQUISTO, LISTINO1, FK_GRUPPO, "
                               "FK_CATEGORIA, FK_MARCA, FK_IVA, FK_UNITAMISURA, FK_CATSCOACQ, FK_CATSCOVEN, BARCODE, "
                               "GIACENZA, DISTINTABASE, DATAULTIMAMODIFICA, DISABILITATO, EAN13CODE, SETGIACENZA, "
                               "FK_ORDINE) VALUES (?, ?, ?, ?, NULL, NULL, ?, NULL, NULL, NULL, NULL, ?, 0, 0, ?, 0, "
                               "?, 1, NULL)"));
    upd.prepare(QStringLiteral("UPDATE Prodotti SET CODICE = ?, DESCRIZIONE = ?, PREZZOACQUISTO = ?, LISTINO1 = ?, "
                               "FK_MARCA = ? WHERE RID = ?"));
    QString barcode = prodotti::barcodeDaData(kAdesso);
    const QString data = kAdesso.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const Currency acq = Currency::fromString(QStringLiteral("12.5"));
    const Currency ven = Currency::fromString(QStringLiteral("1234.5"));
    bool ok = true;
    for (const QStringList& r : l.righe) {
        sel.bindValue(0, g_marca);
        sel.bindValue(1, r.at(0));
        if (!(ok = sel.exec()))
            break;
        const int rid = sel.next() ? sel.value(0).toInt() : 0;
        sel.finish();
        if (rid == 0) {
            for (;;) {
                bc.bindValue(0, barcode);
                if (!(ok = bc.exec() && bc.next()))
                    break;
                const bool preso = bc.value(0).toInt() > 0;
                bc.finish();
                if (!preso && mysql) {
                    blocco.bindValue(0, barcode);
                    if (!(ok = blocco.exec() && blocco.next()))
                        break;
                    const bool bloccato = blocco.value(0).toInt() > 0;
                    blocco.finish();
                    if (!bloccato)
                        break;
                } else if (!preso) {
                    break;
                }
                barcode = *prodotti::barcodeSuccessivo(barcode);
            }
            if (!ok)
                break;
            ins.bindValue(0, r.at(0));
            ins.bindValue(1, r.at(1));
            ins.bindValue(2, acq.toString());
            ins.bindValue(3, ven.toString());
            ins.bindValue(4, g_marca);
            ins.bindValue(5, barcode);
            ins.bindValue(6, data);
            ins.bindValue(7, EncodeEAN13(barcode));
            if (!(ok = ins.exec()))
                break;
            barcode = *prodotti::barcodeSuccessivo(barcode);
        } else {
            upd.bindValue(0, r.at(0));
            upd.bindValue(1, r.at(1));
            upd.bindValue(2, acq.toString());
            upd.bindValue(3, ven.toString());
            upd.bindValue(4, g_marca);
            upd.bindValue(5, rid);
            if (!(ok = upd.exec()))
                break;
        }
    }
    if (!ok) {
        std::fprintf(stderr, "floor: %s\n", qPrintable(db.lastError().text()));
        db.rollback();
        return false;
    }
    return db.commit();
}

// The floor of the price import: the same UPDATE per line.
bool pavimentoListino(const QList<RigaFile>& righe)
{
    QSqlDatabase db = ado().currentDatabase();
    if (!db.transaction())
        return false;
    QSqlQuery upd(db);
    upd.prepare(QStringLiteral("UPDATE Prodotti SET PrezzoAcquisto = ?, Listino1 = ?, DataListino = ?, "
                               "DataUltimaModifica = ? WHERE Codice = ? AND FK_Marca = "
                               "(SELECT RID FROM Marche WHERE Codice = ?)"));
    const QString oggi = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    for (const RigaFile& r : righe) {
        const QStringList c = campiRiga(r.testo);
        upd.bindValue(0, QStringLiteral("10.5"));
        upd.bindValue(1, QStringLiteral("12"));
        upd.bindValue(2, QStringLiteral("2012-12-31 00:00:00"));
        upd.bindValue(3, oggi);
        upd.bindValue(4, c.at(1));
        upd.bindValue(5, c.at(0));
        if (!upd.exec()) {
            std::fprintf(stderr, "floor: %s\n", qPrintable(upd.lastError().text()));
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

bool misura(const char* tipo, const QByteArray& nome, const QString& cartella)
{
    ado().Connect(QStringLiteral("bench"));
    if (!prepara()) {
        std::fprintf(stderr, "%s: fixture not written\n", tipo);
        ado().disconnect();
        return false;
    }
    const bool mysql = ado().TipoServer() == cAdoSqlServer::MySql;
    banco::cOrologioCommit orologio(ado().currentDatabase());
    banco::Lato prodottiR, prodottiP, listinoR, listinoP;
    int ridisegni = 0;

    // The price file: 100,000 lines over the 50,000 products.
    const QString sFile = cartella + QStringLiteral("/prezzi.txt");
    {
        QFile f(sFile);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        for (int i = 0; i < kRighe; ++i)
            f.write(QStringLiteral("ACME\tE%1\t\t10,50\t12\t\t\t\t31/12/2012\r\n")
                        .arg(i % kEsistenti, 6, 10, QChar(u'0'))
                        .toLatin1());
    }
    QList<RigaFile> righeListino;
    leggiRigheFile(sFile, righeListino);

    for (int giro = 0; giro < kGiri; ++giro) {
        const ListaProdotti l = leggiListaProdotti(righeDiTesto(fileProdotti(2 * giro)));
        const ListaProdotti lp = leggiListaProdotti(righeDiTesto(fileProdotti(2 * giro + 1)));
        ChiaviImportazione c;
        c.marca = g_marca;
        int volte = 0;
        // Each routine as the window runs it: what the run would clear is
        // read first.
        banco::misura(prodottiR, &orologio, [&] {
            cImportazioneProdotti imp(l, c, QStringLiteral("bench"));
            cAzzeramenti a;
            return imp.cercaAzzeramenti(a)
                   && imp.importa([&](int, int) { ++volte; }).stato == EsitoImportazione::Completata;
        });
        ridisegni = volte;
        togliNuovi();
        banco::misura(prodottiP, &orologio, [&] { return pavimentoProdotti(lp, mysql); });
        togliNuovi();

        banco::misura(listinoR, &orologio, [&] {
            QList<RigaFile> righe;
            cAzzeramenti a;
            return leggiFileListino(sFile, QStringLiteral("bench"), righe)
                   && cercaAzzeramentiListino(righe, false, 0, QStringLiteral("bench"), a)
                   && importazioni::execUpdateListini(righe, 0, false, 0, QStringLiteral("bench")).ok();
        });
        banco::misura(listinoP, &orologio, [&] { return pavimentoListino(righeListino); });
    }
    ado().disconnect();
    std::printf("%s, medians of %d turns%s; the product run's progress repainted %d times\n", tipo, kGiri,
                orologio.attivo() ? "" : " (commits not timed apart)", ridisegni);
    banco::confronta("  product import, 100,000 rows (half new)", "importa_prodotti_" + nome, prodottiR, prodottiP, 2.0);
    banco::confronta("  price import, 100,000 lines", "importa_listino_" + nome, listinoR, listinoP, 2.0);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    prodotti::setOrologio([] { return kAdesso; });
    int rc = 0;
    {
        cTestEnv env;
        env.useSqlite(QStringLiteral("bench_importazioni.db"));
        if (!misura("SQLite", "sqlite", env.dir()))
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
        } else if (!misura("MariaDB", "mariadb", env.dir())) {
            rc = 1;
        }
    } else {
        std::printf("MariaDB: QUARNELO_TEST_MYSQL not set, skipped (run under scripts/test's server)\n");
    }
    banco::stampaRatio();
    return rc;
}
