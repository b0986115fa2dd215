// Saving a till sale of 100 lines of stock-keeping products for a named
// customer (the number, the header, the lines, each product's stock and
// last sale, the totals, the sale's journal entry and its due date), on
// SQLite and, when the test script's MariaDB is given (QUARNELO_TEST_MYSQL),
// on MariaDB; against a floor that writes the same rows by prepared
// statements in one transaction on the same connection. Turns alternate
// (save, floor, ...); the medians are compared. QUARNELO_BENCH_TRACCIA=1
// lists the statements of one save.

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

// The sale: 100 new lines of 2 pieces at 10,00 less 10 %, VAT 22 %.
void vendita(cVendita& v)
{
    v.resetTestata(kData);
    v.setInfoDocumento(901);
    banco::venditaDiRossi(v, kRighe, kProdotti);
}

// The floor: the same rows, each written once, by statements prepared on
// the save's own connection in one transaction: the counter advanced and
// read, the header (with its totals) and the lines inserted, each
// product's layer read and its layer and its stock with its last sale
// written (the moves summed per product), the journal number read, the
// entry with its three lines, the header's link to it and the due date.
struct cPavimento : banco::cPavimentoSql {

    bool salva()
    {
        const QString data = QStringLiteral("2026-12-16 00:00:00");
        if (!inizia())
            return false;
        QSqlQuery crea = q(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO, `NOTE`) VALUES (?, ?, 0, 'n/d') ")
                           + (mysql ? QStringLiteral("ON DUPLICATE KEY UPDATE NUMERO = NUMERO") : QStringLiteral("ON CONFLICT DO NOTHING")));
        QSqlQuery avanza = q(QStringLiteral("UPDATE Contatori SET NUMERO = NUMERO + 1 WHERE FK_NUMERATORE = ? AND ANNO = ?"));
        QSqlQuery numero = q(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = ? AND ANNO = ?"));
        run(crea, {901, QStringLiteral("2026")});
        run(avanza, {901, QStringLiteral("2026")});
        const int n = leggi(numero, {901, QStringLiteral("2026")}).toInt();
        QSqlQuery testata = q(QStringLiteral(
            "INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_DESTINAZIONE, FK_CONTROPARTITA, "
            "FK_PAGAMENTO, ID_CASSA, USAPREZZIIVA, TOTIMPONIBILE, TOTIMPOSTA, TOTDOCUMENTO) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        if (!run(testata, {n, 2026, data, 901, 901, QVariant(), 902, 901, 1, 1, QStringLiteral("1800.0000"),
                           QStringLiteral("396.0000"), QStringLiteral("2196.0000")}))
            return false;
        const QVariant mov = testata.lastInsertId();
        QSqlQuery riga = q(QStringLiteral(
            "INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, Prezzo, ScontoNetto, "
            "PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, ValoreIva, Pos, Sconto, Sconto2, Sconto3, Taglio, "
            "ExtraProg, FK_UM, FK_Venditore, Ora, IK_DETTAGLIOMOVIMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, NOW(), ?)"));
        QMap<int, double> moti;
        for (int i = 0; i < kRighe; ++i) {
            const int p = 901 + i % kProdotti;
            moti[p] -= 2;
            if (!run(riga, {mov, p, QStringLiteral("BP%1").arg(p), QStringLiteral("Prodotto"), 2, QStringLiteral("10.0000"),
                            QStringLiteral("1.0000"), QStringLiteral("9.0000"), QStringLiteral("18.0000"),
                            QStringLiteral("1.9800"), QStringLiteral("3.9600"), QStringLiteral("21.9600"), 901, 22, i + 1,
                            10, 0, 0, QStringLiteral("4.0000"), 1, QVariant(), QVariant(), QVariant()}))
                return false;
        }
        QSqlQuery taglio = q(QStringLiteral("SELECT TAGLIO FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? ORDER BY "
                                            "CASE WHEN ROUND(QUANTITA, 9) > 0 THEN 0 ELSE 1 END, RID LIMIT 1"));
        QSqlQuery strato = q(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = ROUND(QUANTITA + ?, 9) WHERE FK_PRODOTTO = ? "
                                            "AND FK_MAGAZZINO = ? AND TAGLIO = ?"));
        QSqlQuery prodotto = q(QStringLiteral("UPDATE Prodotti SET GIACENZA = ROUND(COALESCE(GIACENZA, 0) + ?, 9), "
                                              "DATAULTIMOSCARICO = ?, PREZZOULTIMOSCARICO = ? WHERE RID = ?"));
        for (auto it = moti.cbegin(); it != moti.cend(); ++it) {
            const QVariant t = leggi(taglio, {it.key(), 901});
            if (!run(strato, {it.value(), it.key(), 901, t})
                || !run(prodotto, {it.value(), data, QStringLiteral("10.0000"), it.key()}))
                return false;
        }
        QSqlQuery anno = q(QStringLiteral("SELECT MAX(Progressivo) FROM PrimaNota WHERE ANNO = ?"));
        const int pn = leggi(anno, {2026}).toInt() + 1;
        QSqlQuery entry = q(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, DataValuta, FK_Causale, FK_Anagrafe, "
                                           "Descrizione, Riferimenti, NumDocumento, Importo, CodicePartita, FK_Pagamento, ANNO) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        if (!run(entry, {pn, data, data, 901, 902, QStringLiteral("Vendita al banco N° %1 del 16/12/2026").arg(n), QString(),
                         QString(), QStringLiteral("2196.0000"), QStringLiteral("VB/%1").arg(n), 901, 2026}))
            return false;
        const QVariant kpn = entry.lastInsertId();
        QSqlQuery dett = q(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"));
        if (!run(dett, {kpn, 901, QStringLiteral("2196.0000"), 0}) || !run(dett, {kpn, 902, 0, QStringLiteral("1800.0000")})
            || !run(dett, {kpn, 903, 0, QStringLiteral("396.0000")}))
            return false;
        QSqlQuery link = q(QStringLiteral("UPDATE Movimenti SET FK_PRIMANOTA = ? WHERE RID = ?"));
        QSqlQuery scad = q(QStringLiteral("INSERT INTO Scadenze (FK_PrimaNota, DATA, IMPORTO) VALUES (?, ?, ?)"));
        return run(link, {kpn, mov}) && run(scad, {kpn, QStringLiteral("2027-01-15 00:00:00"), QStringLiteral("2196.0000")})
            && finisci();
    }
};

bool misura(const char* tipo, const QByteArray& nome)
{
    if (!banco::preparaVenditeBanco(kProdotti))
        return false;
    if (qgetenv("QUARNELO_BENCH_TRACCIA") == "1") {
        ado().Connect(QStringLiteral("bench"));
        cVendita v;
        vendita(v);
        {
            banco::cTraccia tr(ado().currentDatabase());
            salvaVendita(v);
        }
        ado().disconnect();
    }
    // The floor runs on the save's own connection, kept open by this one.
    ado().Connect(QStringLiteral("bench"));
    cPavimento pav;
    pav.db = ado().currentDatabase();
    pav.mysql = ado().TipoServer() == 2;
    banco::cOrologioCommit orologio(pav.db);
    banco::Lato salva, pavimento;
    for (int giro = 0; giro < kGiri; ++giro) {
        cVendita v;
        vendita(v);
        banco::misura(salva, &orologio, [&] { return salvaVendita(v).ok(); });
        banco::misura(pavimento, &orologio, [&] { return pav.salva(); });
    }
    ado().disconnect();
    std::printf("%s, medians of %d turns%s\n", tipo, kGiri, orologio.attivo() ? "" : " (commits not timed apart)");
    banco::confronta("  till sale of 100 lines", "salva_vendita_" + nome, salva, pavimento, nome == "sqlite" ? 2.0 : 3.0);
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
    return banco::suiDatabase("bench_salvavendita.db", misura);
}
