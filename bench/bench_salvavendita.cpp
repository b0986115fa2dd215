// Saving a till sale of lines of stock-keeping products for a named
// customer (the number, the header, the lines, each product's stock and
// last sale, the totals, the sale's journal entry and its due date), on
// SQLite and, when the test script's MariaDB is given (QUARNELO_TEST_MYSQL),
// on MariaDB; against a floor that writes the same rows in one transaction
// on the same connection, by Qt SQL statements and, on SQLite, by the
// sqlite3 C API with each statement prepared once. Turns alternate (save,
// floors, save, ...); the medians are compared, with and without the
// commits. A sale of 100 lines, then one of 5 lines with 1,000 and with
// 100,000 entries in the journal year (filled in one statement), whose
// growth against the floor's must stay within 10 %.
// QUARNELO_BENCH_TRACCIA=1 lists the statements of one save.

#include "client/sale/bSalvaVendita.h"
#include "client/sale/cVendita.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "rules/bTotaliDocumento.h"
#include "support/cDatiTest.h"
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
const int kGiriCinque = 101;
const int kVociPoche = 1000;
const int kVociMolte = 100000;
// The sale's day, in a year of 100,000 journal entries and in one of 1,000.
// The smaller year comes after the larger: its sales add their entries,
// headers and due dates at the end of the indexes on the year and the date,
// the larger year's in the middle (which, if anything, costs the larger
// year more).
const QDate kData(2026, 12, 16);
const QDate kDataAnnoPiccolo(2027, 12, 16);
// Against the floor on the C API: with the commits, and without them.
const double kObiettivoApi = 2.0;
const double kObiettivoApiSenzaCommit = 3.0;

// The sale: iRighe new lines of 2 pieces at 10,00 less 10 %, VAT 22 %.
void vendita(cVendita& v, int iRighe, const QDate& giorno = kData)
{
    v.resetTestata(giorno);
    v.setInfoDocumento(901);
    banco::venditaDiRossi(v, iRighe, kProdotti);
}

// Amounts of n lines of the sale, as the floor binds them.
QString importo(double v)
{
    return QString::number(v, 'f', 4);
}

// The floor: the same rows, each written once, by statements on the save's
// own connection in one transaction: the counter advanced and read, the
// header (with its totals) and the lines inserted, each product's layer
// read and its layer and its stock with its last sale written (the moves
// summed per product), the journal number read, the entry with its three
// lines, the header's link to it and the due date. Base runs them: through
// Qt SQL, each prepared at each save (banco::cPavimentoSql), or on the
// sqlite3 C API, each prepared once (banco::cPavimentoC).
template <class Base>
struct cPavimento : Base {
    using Base::Base;
    using Base::finisci;
    using Base::inizia;
    using Base::leggi;
    using Base::mysql;
    using Base::q;
    using Base::run;
    using Base::ultimoId;

    bool salva(int iRighe, const QDate& giorno = kData)
    {
        const int a = giorno.year();
        const QString sAnno = QString::number(a);
        const QString data = giorno.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        if (!inizia())
            return false;
        auto crea = q(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO, `NOTE`) VALUES (?, ?, 0, 'n/d') ")
                      + (mysql ? QStringLiteral("ON DUPLICATE KEY UPDATE NUMERO = NUMERO") : QStringLiteral("ON CONFLICT DO NOTHING")));
        auto avanza = q(QStringLiteral("UPDATE Contatori SET NUMERO = NUMERO + 1 WHERE FK_NUMERATORE = ? AND ANNO = ?"));
        auto numero = q(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = ? AND ANNO = ?"));
        run(crea, {901, sAnno});
        run(avanza, {901, sAnno});
        const int n = leggi(numero, {901, sAnno}).toInt();
        const QString totale = importo(21.96 * iRighe);
        auto testata = q(QStringLiteral(
            "INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_DESTINAZIONE, FK_CONTROPARTITA, "
            "FK_PAGAMENTO, ID_CASSA, USAPREZZIIVA, TOTIMPONIBILE, TOTIMPOSTA, TOTDOCUMENTO) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        if (!run(testata, {n, a, data, 901, 901, QVariant(), 902, 901, 1, 1, importo(18.0 * iRighe),
                           importo(3.96 * iRighe), totale}))
            return false;
        const QVariant mov = ultimoId(testata);
        auto riga = q(QStringLiteral(
            "INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, Prezzo, ScontoNetto, "
            "PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, ValoreIva, Pos, Sconto, Sconto2, Sconto3, Taglio, "
            "ExtraProg, FK_UM, FK_Venditore, Ora, IK_DETTAGLIOMOVIMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, NOW(), ?)"));
        QMap<int, double> moti;
        for (int i = 0; i < iRighe; ++i) {
            const int p = 901 + i % kProdotti;
            moti[p] -= 2;
            if (!run(riga, {mov, p, QStringLiteral("BP%1").arg(p), QStringLiteral("Prodotto"), 2, QStringLiteral("10.0000"),
                            QStringLiteral("1.0000"), QStringLiteral("9.0000"), QStringLiteral("18.0000"),
                            QStringLiteral("1.9800"), QStringLiteral("3.9600"), QStringLiteral("21.9600"), 901, 22, i + 1,
                            10, 0, 0, QStringLiteral("4.0000"), 1, QVariant(), QVariant(), QVariant()}))
                return false;
        }
        auto taglio = q(QStringLiteral("SELECT TAGLIO FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? ORDER BY "
                                       "CASE WHEN ROUND(QUANTITA, 9) > 0 THEN 0 ELSE 1 END, RID LIMIT 1"));
        auto strato = q(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = ROUND(QUANTITA + ?, 9) WHERE FK_PRODOTTO = ? "
                                       "AND FK_MAGAZZINO = ? AND TAGLIO = ?"));
        auto prodotto = q(QStringLiteral("UPDATE Prodotti SET GIACENZA = ROUND(COALESCE(GIACENZA, 0) + ?, 9), "
                                         "DATAULTIMOSCARICO = ?, PREZZOULTIMOSCARICO = ? WHERE RID = ?"));
        for (auto it = moti.cbegin(); it != moti.cend(); ++it) {
            const QVariant t = leggi(taglio, {it.key(), 901});
            if (!run(strato, {it.value(), it.key(), 901, t})
                || !run(prodotto, {it.value(), data, QStringLiteral("10.0000"), it.key()}))
                return false;
        }
        auto anno = q(QStringLiteral("SELECT MAX(Progressivo) FROM PrimaNota WHERE ANNO = ?"));
        const int pn = leggi(anno, {a}).toInt() + 1;
        auto entry = q(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, DataValuta, FK_Causale, FK_Anagrafe, "
                                      "Descrizione, Riferimenti, NumDocumento, Importo, CodicePartita, FK_Pagamento, ANNO) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        if (!run(entry, {pn, data, data, 901, 902,
                         QString(QStringLiteral("Vendita al banco N° %1 del ").arg(n) + giorno.toString(QStringLiteral("dd/MM/yyyy"))),
                         QString(), QString(), totale, QStringLiteral("VB/%1").arg(n), 901, a}))
            return false;
        const QVariant kpn = ultimoId(entry);
        auto dett = q(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"));
        if (!run(dett, {kpn, 901, totale, 0}) || !run(dett, {kpn, 902, 0, importo(18.0 * iRighe)})
            || !run(dett, {kpn, 903, 0, importo(3.96 * iRighe)}))
            return false;
        auto link = q(QStringLiteral("UPDATE Movimenti SET FK_PRIMANOTA = ? WHERE RID = ?"));
        auto scad = q(QStringLiteral("INSERT INTO Scadenze (FK_PrimaNota, DATA, IMPORTO) VALUES (?, ?, ?)"));
        return run(link, {kpn, mov}) && run(scad, {kpn, QStringLiteral("%1-01-15 00:00:00").arg(a + 1), totale}) && finisci();
    }
};

using cPavimentoQt = cPavimento<banco::cPavimentoSql>;
using cPavimentoApi = cPavimento<banco::cPavimentoC>;

// The save and its floors in turns: the Qt floor always, the C API's where
// the connection is SQLite's.
struct Giri {
    banco::Lato salva, qt, api;
};

Giri giri(int iRighe, int iGiri, cPavimentoQt& qt, cPavimentoApi& api, banco::cOrologioCommit& orologio)
{
    Giri g;
    for (int giro = 0; giro < iGiri; ++giro) {
        cVendita v;
        vendita(v, iRighe);
        banco::misura(g.salva, &orologio, [&] { return salvaVendita(v).ok(); });
        banco::misura(g.qt, &orologio, [&] { return qt.salva(iRighe); });
        if (api.attivo())
            banco::misura(g.api, &orologio, [&] { return api.salva(iRighe); });
    }
    return g;
}

// The journal entries of a year.
int vociAnno(int anno)
{
    const int n = ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM PrimaNota WHERE ANNO = ?"), {anno},
                                      QStringLiteral("bench")).toInt();
    ado().disconnect();
    return n;
}

bool misura(const char* tipo, const QByteArray& nome)
{
    if (!banco::preparaVenditeBanco(kProdotti))
        return false;
    if (qgetenv("QUARNELO_BENCH_TRACCIA") == "1") {
        ado().Connect(QStringLiteral("bench"));
        cVendita v;
        vendita(v, kRighe);
        {
            banco::cTraccia tr(ado().currentDatabase());
            salvaVendita(v);
        }
        ado().disconnect();
    }
    // The floors run on the save's own connection, kept open by this one.
    ado().Connect(QStringLiteral("bench"));
    cPavimentoQt qt;
    qt.db = ado().currentDatabase();
    qt.mysql = ado().TipoServer() == 2;
    cPavimentoApi api(qt.db);
    banco::cOrologioCommit orologio(qt.db);
    const Giri cento = giri(kRighe, kGiri, qt, api, orologio);
    ado().disconnect();

    // The 5-line sale in a year of 1,000 journal entries and in one of
    // 100,000 (each filled in one statement), in alternate turns on the same
    // file: the year's next entry number must cost the same in December as
    // in January. On SQLite without the commits (the disk's flushes, the
    // same in either year, are most of a small save's time).
    if (!riempiAnnoPrimaNota(kDataAnnoPiccolo, kVociPoche - vociAnno(kDataAnnoPiccolo.year()))
        || !riempiAnnoPrimaNota(kData, kVociMolte - vociAnno(kData.year())))
        return false;
    const int voci[2] = {vociAnno(kDataAnnoPiccolo.year()), vociAnno(kData.year())};
    Giri anno[2];
    ado().Connect(QStringLiteral("bench"));
    for (int giro = 0; giro < kGiriCinque; ++giro) {
        for (int j = 0; j < 2; ++j) {
            // The years take turns at going first.
            const int k = (giro + j) % 2;
            const QDate giorno = k ? kData : kDataAnnoPiccolo;
            cVendita v;
            vendita(v, 5, giorno);
            banco::misura(anno[k].salva, &orologio, [&] { return salvaVendita(v).ok(); });
            banco::misura(anno[k].qt, &orologio, [&] { return qt.salva(5, giorno); });
            if (api.attivo())
                banco::misura(anno[k].api, &orologio, [&] { return api.salva(5, giorno); });
        }
    }
    ado().disconnect();
    const auto tempo = [&](const banco::Lato& l) { return orologio.attivo() ? l.medianaSenzaCommit() : l.mediana(); };
    for (int k = 0; k < 2; ++k) {
        const banco::Lato& pav = api.attivo() ? anno[k].api : anno[k].qt;
        std::printf("%s, 5-line sale with %d entries in its year: %.2f ms (without the commit %.2f ms), floor %.2f ms "
                    "(%.2f ms)\n",
                    tipo, voci[k], anno[k].salva.mediana() / 1000, anno[k].salva.medianaSenzaCommit() / 1000,
                    pav.mediana() / 1000, pav.medianaSenzaCommit() / 1000);
    }
    const banco::Lato& pav0 = api.attivo() ? anno[0].api : anno[0].qt;
    const banco::Lato& pav1 = api.attivo() ? anno[1].api : anno[1].qt;
    const double crescita = tempo(anno[1].salva) / std::max(1.0, tempo(anno[0].salva));
    const double crescitaPavimento = tempo(pav1) / std::max(1.0, tempo(pav0));
    const Giri& cinque = anno[1];

    std::printf("%s, medians of %d turns%s\n", tipo, kGiri, orologio.attivo() ? "" : " (commits not timed apart)");
    banco::confronta("  till sale of 100 lines", "salva_vendita_" + nome, cento.salva, cento.qt, nome == "sqlite" ? 2.0 : 3.0);
    if (api.attivo()) {
        banco::confrontaApi("  till sale of 100 lines, C API floor", "salva_vendita_api_" + nome, cento.salva, cento.api,
                            kObiettivoApi, kObiettivoApiSenzaCommit);
        banco::confrontaApi("  till sale of 5 lines, C API floor", "salva_vendita5_api_" + nome, cinque.salva, cinque.api,
                            kObiettivoApi, kObiettivoApiSenzaCommit);
    }
    std::printf("  growth of the 5-line sale from %d to %d entries in its year%s: %.2f (goal 1.10; its floor's %.2f)\n",
                voci[0], voci[1], orologio.attivo() ? ", without the commits" : "", crescita, crescitaPavimento);
    banco::ratio("salva_vendita_crescita_" + nome, crescita, 1.1);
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
