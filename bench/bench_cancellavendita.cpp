// Deleting a till sale of 100 lines of stock-keeping products from a named
// customer's document that keeps another sale (the header and the sale's
// lines read under lock, each line deleted, each product's layer and stock
// given back, the remaining lines summed into the header's totals, the
// sale's journal entry posted again and its due date written again), on
// SQLite and, when the test script's MariaDB is given (QUARNELO_TEST_MYSQL),
// on MariaDB; against a floor that reads and writes the same rows by
// prepared statements in one transaction on the same connection. Each turn
// deletes a sale saved for it beforehand (not timed); turns alternate
// (deletion, floor, ...); the medians are compared.

#include "client/sale/bCancellaVendita.h"
#include "client/sale/bSalvaVendita.h"
#include "client/sale/cVendita.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "rules/bTotaliDocumento.h"
#include "support/cTestEnv.h"
#include "cBancoVendita.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QMap>
#include <cstdio>

using namespace client;

namespace {

const int kRighe = 100;
const int kProdotti = 20;
const int kGiri = 11;
const QDate kData(2026, 12, 16);

// A sale of Rossi into document lDocumento (a new one when 0): lines of 2
// pieces at 10,00 less 10 %, VAT 22 %.
bool salva(qint32 lDocumento, int iRighe, cVendita& v)
{
    v.resetTestata(kData);
    v.setInfoDocumento(901);
    if (lDocumento > 0)
        v.caricaTestata(leggiTestataDocumento(lDocumento));
    banco::venditaDiRossi(v, iRighe, kProdotti);
    return salvaVendita(v).ok();
}

// The floor: the same rows read and written once each, by statements
// prepared on the deletion's own connection in one transaction.
struct cPavimento : banco::cPavimentoSql {
    bool cancella(qint32 doc, qint32 sotto)
    {
        const QString blocco = mysql ? QStringLiteral(" FOR UPDATE") : QString();
        if (!inizia())
            return false;
        auto fine = [&](bool ok) {
            if (!ok) {
                mysql ? db.rollback() : QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                return false;
            }
            return finisci();
        };
        QSqlQuery h = q(QStringLiteral("SELECT PROGRESSIVO, DATA, FK_CONTROPARTITA, FK_PAGAMENTO, FK_PRIMANOTA, "
                                       "FK_PNPAGAMENTO FROM Movimenti WHERE RID = ?") + blocco);
        if (!run(h, {doc}) || !h.next())
            return fine(false);
        const QVariant pn = h.value(4);
        QSqlQuery righe = q(QStringLiteral("SELECT RID, FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, QUANTITA, TAGLIO FROM "
                                           "DettagliMovimento WHERE FK_MOVIMENTO = ? AND EXTRAPROG = ? ORDER BY POS, RID")
                            + blocco);
        if (!run(righe, {doc, sotto}))
            return fine(false);
        QList<QVariant> chiavi;
        QMap<qint32, double> moti;
        QVariant taglio;
        while (righe.next()) {
            chiavi << righe.value(0);
            moti[righe.value(1).toInt()] += righe.value(4).toDouble();
            taglio = righe.value(5);
        }
        QSqlQuery del = q(QStringLiteral("DELETE FROM DettagliMovimento WHERE RID = ?"));
        for (const QVariant& k : std::as_const(chiavi))
            if (!run(del, {k}))
                return fine(false);
        QSqlQuery giac = q(QStringLiteral("SELECT SETGIACENZA FROM Prodotti WHERE RID = ?"));
        QSqlQuery strato = q(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = ROUND(QUANTITA + ?, 9) WHERE "
                                            "FK_PRODOTTO = ? AND FK_MAGAZZINO = ? AND TAGLIO = ?"));
        QSqlQuery prodotto = q(QStringLiteral("UPDATE Prodotti SET GIACENZA = ROUND(COALESCE(GIACENZA, 0) + ?, 9) WHERE RID = ?"));
        for (auto it = moti.cbegin(); it != moti.cend(); ++it) {
            if (!run(giac, {it.key()}) || !giac.next())
                return fine(false);
            if (!run(strato, {it.value(), it.key(), 901, taglio}) || !run(prodotto, {it.value(), it.key()}))
                return fine(false);
        }
        QSqlQuery conta = q(QStringLiteral("SELECT COUNT(RID) FROM DettagliMovimento WHERE FK_MOVIMENTO = ?"));
        QSqlQuery somme = q(QStringLiteral("SELECT SUM(TOTALERIGA), SUM(TOTALEIVA) FROM DettagliMovimento WHERE FK_MOVIMENTO = ?"));
        if (!run(conta, {doc}) || !conta.next() || !run(somme, {doc}) || !somme.next())
            return fine(false);
        const QVariant T = somme.value(0), V = somme.value(1);
        QSqlQuery tot = q(QStringLiteral("UPDATE Movimenti SET TOTIMPONIBILE = ?, TOTIMPOSTA = ?, TOTDOCUMENTO = ? WHERE RID = ?"));
        QSqlQuery entry = q(QStringLiteral("UPDATE PrimaNota SET Data = ?, DataValuta = ?, FK_Causale = ?, FK_Anagrafe = ?, "
                                           "Descrizione = ?, Importo = ?, CodicePartita = ?, FK_Pagamento = ? WHERE RID = ?"));
        QSqlQuery vecchie = q(QStringLiteral("DELETE FROM PrimaNotaDettagli WHERE FK_PrimaNota = ?"));
        QSqlQuery dett = q(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"));
        QSqlQuery scadVecchie = q(QStringLiteral("DELETE FROM Scadenze WHERE FK_PrimaNota = ?"));
        QSqlQuery scad = q(QStringLiteral("INSERT INTO Scadenze (FK_PrimaNota, DATA, IMPORTO) VALUES (?, ?, ?)"));
        const QString data = mysql ? QStringLiteral("2026-12-16") : QStringLiteral("2026-12-16 00:00:00");
        return fine(run(tot, {QStringLiteral("18.0000"), V, T, doc})
                    && run(entry, {data, data, 901, 902, QStringLiteral("Vendita al Banco N° 0001 del 16/12/2026"), T,
                                   QStringLiteral("VB/1"), 901, pn})
                    && run(vecchie, {pn}) && run(dett, {pn, 901, T, 0}) && run(dett, {pn, 902, 0, QStringLiteral("18.0000")})
                    && run(dett, {pn, 903, 0, V}) && run(scadVecchie, {pn})
                    && run(scad, {pn, mysql ? QStringLiteral("2027-01-15") : QStringLiteral("2027-01-15 00:00:00"), T}));
    }
};

bool misura(const char* tipo, const QByteArray& nome)
{
    if (!banco::preparaVenditeBanco(kProdotti))
        return false;
    cVendita prima;
    if (!salva(0, 1, prima))
        return false;
    const qint32 doc = prima.testata().lRid;
    const std::optional<cInfoTipoDocumento> info = leggiTipoDocumento(901);
    if (!info)
        return false;
    if (qgetenv("QUARNELO_BENCH_TRACCIA") == "1") {
        cVendita v;
        salva(doc, kRighe, v);
        ado().Connect(QStringLiteral("bench"));
        {
            banco::cTraccia tr(ado().currentDatabase());
            cancellaVendita(venditaDaCancellare(v));
        }
        ado().disconnect();
    }
    // The floor runs on the deletion's own connection, kept open by this one.
    ado().Connect(QStringLiteral("bench"));
    cPavimento pav;
    pav.db = ado().currentDatabase();
    pav.mysql = ado().TipoServer() == 2;
    banco::cOrologioCommit orologio(pav.db);
    banco::Lato routine, pavimento;
    for (int giro = 0; giro < kGiri; ++giro) {
        cVendita a, b;
        if (!salva(doc, kRighe, a) || !salva(doc, kRighe, b))
            return false;
        banco::misura(routine, &orologio, [&] { return cancellaVendita(venditaDaCancellare(a)).ok(); });
        banco::misura(pavimento, &orologio, [&] { return pav.cancella(doc, b.testata().lSottoProgressivo); });
    }
    ado().disconnect();
    std::printf("%s, medians of %d turns%s\n", tipo, kGiri, orologio.attivo() ? "" : " (commits not timed apart)");
    banco::confronta("  deleting a till sale of 100 lines", "cancella_vendita_" + nome, routine, pavimento,
                     nome == "sqlite" ? 2.0 : 3.0);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    gDistintaBase = QStringLiteral("%");
    gRigaLibera = QStringLiteral("*");
    ::gDecimaliDopo = 2;
    gPrezzoMedio = 0;
    return banco::suiDatabase("bench_cancellavendita.db", misura);
}
