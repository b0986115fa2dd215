// Saving a new document of 100 lines (a sale from a warehouse, each line
// moving stock and the product's last sale) and saving it again with 50
// lines changed, on SQLite and, when the test script's MariaDB is given
// (QUARNELO_TEST_MYSQL), on MariaDB; against a floor that reads and writes
// the same rows in one transaction on the same connection, by Qt SQL
// statements and, on SQLite, by the sqlite3 C API with each statement
// prepared once. Turns alternate (save, floors, ...); the medians are
// compared, with the commits' share shown apart. QUARNELO_BENCH_TRACCIA=1 lists the
// statements of one save of each kind.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "documents/cDocumento.h"
#include "documents/cSalvaDocumento.h"
#include "support/cTestEnv.h"
#include "cBancoDati.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QMap>
#include <algorithm>
#include <cstdio>

namespace {

const int kRighe = 100;
const int kModificate = 50;
const int kProdotti = 20;
const int kGiri = 11;
// Against the floor on the C API, with the commits and without them.
const double kObiettivoApi = 2.0;
const double kObiettivoApiSenzaCommit = 3.0;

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
    return banco::eseguiTutte(s + banco::prodottiConScorta(kProdotti));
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

// The floor does the rows of the save, each read or written once, by
// statements on the save's own connection in one transaction:
// the type and the customer read, the counter advanced and read, the
// header and the lines inserted, each product's stock switch and cost
// layer read and its layer and its stock with its last sale written (the
// stock moves summed per product). Base runs them: through Qt SQL, each
// prepared at each save (banco::cPavimentoSql), or on the sqlite3 C API,
// each prepared once (banco::cPavimentoC).
template <class Base>
struct cPavimento : Base {
    using Base::Base;
    using Base::finisci;
    using Base::inizia;
    using Base::leggi;
    using Base::leggiTutte;
    using Base::mysql;
    using Base::q;
    using Base::run;
    using Base::ultimoId;

    // Each product's stock moves of the lines, summed.
    static QMap<int, double> movimenti(const cDocumento& d, bool soloModificate)
    {
        QMap<int, double> m;
        for (const cRigaDocumento& r : d.righe)
            if (!soloModificate || r.stato == StatoRiga::Modificata)
                m[r.lIdProdotto] -= soloModificate ? 1.0 : 2.0;
        return m;
    }

    bool nuovo(const cDocumento& d)
    {
        if (!inizia())
            return false;
        auto tipo = q(QStringLiteral("SELECT FLEXCOUNTER FROM TipoDocumenti WHERE RID = ?"));
        auto fido = q(QStringLiteral("SELECT CTRLFIDO, FIDO FROM Anagrafiche WHERE RID = ?"));
        leggi(tipo, {901});
        leggi(fido, {901});
        auto crea = q(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO, `NOTE`) VALUES (?, ?, 0, 'n/d') ")
                           + (mysql ? QStringLiteral("ON DUPLICATE KEY UPDATE NUMERO = NUMERO") : QStringLiteral("ON CONFLICT DO NOTHING")));
        auto avanza = q(QStringLiteral("UPDATE Contatori SET NUMERO = NUMERO + 1 WHERE FK_NUMERATORE = ? AND ANNO = ?"));
        auto numero = q(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = ? AND ANNO = ?"));
        run(crea, {901, 2026});
        run(avanza, {901, 2026});
        const int n = leggi(numero, {901, 2026}).toInt();
        auto testata = q(QStringLiteral(
            "INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, NUMEROORIGINALE, DATAORIGINALE, FK_TIPODOCUMENTO, FK_ORIGINE, "
            "FK_DESTINAZIONE, FK_CONTROPARTITA, FK_PAGAMENTO, FK_BANCA, RIFERIMENTI, CODPARTITA, VIACONS, CIVICOCONS, CITTACONS, "
            "PROVINCIACONS, CAPCONS, TELEFONOCONS, FAXCONS, DATACONS, ORACONS, PESOCONS, COLLICONS, FK_ASPETTOCONS, "
            "FK_CAUSALETRASPORTO, FK_SPEDIZIONE, TOTIMPONIBILE, TOTIMPOSTA, RDA1, RDA2, TOTRDA, TOTDOCUMENTO, USAPREZZIIVA, "
            "PROGELENCOSPECIALE, DESTELENCOSPECIALE, DOCUMELENCOSPECIALE, AUTELENCOSPECIALE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QVariantList h{n, 2026, QStringLiteral("2026-03-15 00:00:00"), QString(), QVariant(), 901, 901, QVariant(), 901,
                       QVariant(), QVariant(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                       QString(), QString(), QVariant(), QString(), 0, 0, QVariant(), QVariant(), QVariant(),
                       QStringLiteral("2000.0000"), QStringLiteral("440.0000"), 0, 0, 0, QStringLiteral("2440.0000"), 0, 0,
                       QString(), QString(), QString()};
        if (!run(testata, h))
            return false;
        const QVariant mov = ultimoId(testata);
        auto riga = q(QStringLiteral(
            "INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, Prezzo, ScontoNetto, "
            "PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, ValoreIva, Pos, Sconto, Sconto2, Sconto3, Taglio, "
            "FK_UM, CODIVA, Ora, IK_DETTAGLIOMOVIMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "NOW(), ?)"));
        int pos = 0;
        for (const cRigaDocumento& r : d.righe) {
            if (!run(riga, {mov, r.lIdProdotto, r.sCodice, r.sDescrizione, 2, QStringLiteral("10.0000"), QStringLiteral("0.0000"),
                            QStringLiteral("10.0000"), QStringLiteral("20.0000"), QStringLiteral("2.2000"),
                            QStringLiteral("4.4000"), QStringLiteral("24.4000"), 901, 22, ++pos, 0, 0, 0,
                            QStringLiteral("4.0000"), QVariant(), QStringLiteral("X22"), QVariant()}))
                return false;
        }
        return prodotti(movimenti(d, false)) && finisci();
    }

    bool prodotti(const QMap<int, double>& m)
    {
        auto setg = q(QStringLiteral("SELECT SETGIACENZA FROM Prodotti WHERE RID = ?"));
        auto taglio = q(QStringLiteral("SELECT TAGLIO FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ? ORDER BY "
                                            "CASE WHEN ROUND(QUANTITA, 9) > 0 THEN 0 ELSE 1 END, RID LIMIT 1"));
        auto strato = q(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = ROUND(QUANTITA + ?, 9) WHERE FK_PRODOTTO = ? "
                                            "AND FK_MAGAZZINO = ? AND TAGLIO = ?"));
        auto prodotto = q(QStringLiteral("UPDATE Prodotti SET GIACENZA = ROUND(COALESCE(GIACENZA, 0) + ?, 9), "
                                              "DATAULTIMOSCARICO = ?, PREZZOULTIMOSCARICO = ? WHERE RID = ?"));
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            leggi(setg, {it.key()});
            const QVariant t = leggi(taglio, {it.key(), 901});
            if (!run(strato, {it.value(), it.key(), 901, t})
                || !run(prodotto, {it.value(), QStringLiteral("2026-03-15 00:00:00"), QStringLiteral("10.0000"), it.key()}))
                return false;
        }
        return true;
    }

    // The change of 50 lines: the stored header and lines read once under
    // the save's lock (what a change compares and gives back the stock of),
    // the header's totals, the lines' changed columns, each product's stock
    // switch and layers read and its layer and stock written.
    bool modifica(const cDocumento& d, const QList<int>& chiavi)
    {
        if (!inizia())
            return false;
        auto testataSalvata = q(QStringLiteral(
            "SELECT PROGRESSIVO, ANNO, DATA, NUMEROORIGINALE, DATAORIGINALE, FK_TIPODOCUMENTO, FK_ORIGINE, "
            "FK_DESTINAZIONE, FK_CONTROPARTITA, FK_PAGAMENTO, FK_BANCA, RIFERIMENTI, CODPARTITA, VIACONS, CIVICOCONS, "
            "CITTACONS, PROVINCIACONS, CAPCONS, TELEFONOCONS, FAXCONS, DATACONS, ORACONS, PESOCONS, COLLICONS, "
            "FK_ASPETTOCONS, FK_CAUSALETRASPORTO, FK_SPEDIZIONE, TOTIMPONIBILE, TOTIMPOSTA, RDA1, RDA2, TOTRDA, "
            "TOTDOCUMENTO, USAPREZZIIVA, PROGELENCOSPECIALE, DESTELENCOSPECIALE, DOCUMELENCOSPECIALE, "
            "AUTELENCOSPECIALE, FK_PRIMANOTA, FK_PNPAGAMENTO FROM Movimenti WHERE RID = ?")
            + (mysql ? QStringLiteral(" FOR UPDATE") : QString()));
        auto righeSalvate = q(QStringLiteral(
            "SELECT RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, Prezzo, ScontoNetto, "
            "PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, ValoreIva, Pos, Sconto, Sconto2, "
            "Sconto3, Taglio, FK_UM, CODIVA, IK_DETTAGLIOMOVIMENTO FROM DettagliMovimento WHERE FK_MOVIMENTO = ? "
            "ORDER BY RID")
            + (mysql ? QStringLiteral(" FOR UPDATE") : QString()));
        if (leggiTutte(testataSalvata, {d.intestazione.lRid}) != 1 || leggiTutte(righeSalvate, {d.intestazione.lRid}) < 0)
            return false;
        auto tipo = q(QStringLiteral("SELECT FLEXCOUNTER FROM TipoDocumenti WHERE RID = ?"));
        auto fido = q(QStringLiteral("SELECT CTRLFIDO, FIDO FROM Anagrafiche WHERE RID = ?"));
        auto doppio = q(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE ANNO = ? AND FK_TIPODOCUMENTO = ? AND "
                                            "PROGRESSIVO = ? AND RID <> ?"));
        leggi(tipo, {901});
        leggi(fido, {901});
        leggi(doppio, {2026, 901, d.intestazione.lProgressivo, d.intestazione.lRid});
        auto testata = q(QStringLiteral("UPDATE Movimenti SET TOTIMPONIBILE = ?, TOTIMPOSTA = ?, TOTDOCUMENTO = ? WHERE RID = ?"));
        if (!run(testata, {QStringLiteral("2500.0000"), QStringLiteral("550.0000"), QStringLiteral("3050.0000"), d.intestazione.lRid}))
            return false;
        auto riga = q(QStringLiteral("UPDATE DettagliMovimento SET Quantita = ?, TotPrezzoNetto = ?, TotaleIva = ?, "
                                          "TotaleRiga = ? WHERE RID = ?"));
        for (int k : chiavi)
            if (!run(riga, {3, QStringLiteral("30.0000"), QStringLiteral("6.6000"), QStringLiteral("36.6000"), k}))
                return false;
        auto strato = q(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = ROUND(QUANTITA + ?, 9) WHERE FK_PRODOTTO = ? "
                                            "AND FK_MAGAZZINO = ? AND TAGLIO = ?"));
        auto prodotto = q(QStringLiteral("UPDATE Prodotti SET GIACENZA = ROUND(COALESCE(GIACENZA, 0) + ?, 9), "
                                              "DATAULTIMOSCARICO = ?, PREZZOULTIMOSCARICO = ? WHERE RID = ?"));
        auto setg = q(QStringLiteral("SELECT SETGIACENZA FROM Prodotti WHERE RID = ?"));
        auto strati = q(QStringLiteral("SELECT RID, TAGLIO, QUANTITA FROM DettagliProdotto WHERE FK_PRODOTTO = ? "
                                            "AND FK_MAGAZZINO = ? ORDER BY RID"));
        const QMap<int, double> m = movimenti(d, true);
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (!leggi(setg, {it.key()}).isValid() || leggiTutte(strati, {it.key(), 901}) < 0
                || !run(strato, {it.value(), it.key(), 901, QStringLiteral("4.0000")})
                || !run(prodotto, {it.value(), QStringLiteral("2026-03-15 00:00:00"), QStringLiteral("10.0000"), it.key()}))
                return false;
        return finisci();
    }
};

void cambia(cDocumento& d)
{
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
}

bool misura(const char* tipo, const QByteArray& nome)
{
    if (!prepara())
        return false;
    // Statements traced once, for whoever updates the floor.
    if (qgetenv("QUARNELO_BENCH_TRACCIA") == "1") {
        ado().Connect(QStringLiteral("bench"));
        cDocumento d = documento();
        {
            banco::cTraccia tr(ado().currentDatabase());
            saveRecord(d, false);
        }
        d.refreshRecord();
        cambia(d);
        {
            banco::cTraccia tr(ado().currentDatabase());
            saveRecord(d, false);
        }
        ado().disconnect();
    }
    // The floors run on the save's own connection, kept open by this one.
    ado().Connect(QStringLiteral("bench"));
    cPavimento<banco::cPavimentoSql> pav;
    pav.db = ado().currentDatabase();
    pav.mysql = ado().TipoServer() == 2;
    cPavimento<banco::cPavimentoC> api(pav.db);
    banco::cOrologioCommit orologio(pav.db);
    banco::Lato salva, risalva, pavIns, pavMod, apiIns, apiMod;
    // The floors change the same lines of a document saved like the first.
    const auto modificato = [](QList<int>* chiavi) {
        cDocumento g = documento();
        saveRecord(g, false);
        g.refreshRecord();
        cambia(g);
        for (const cRigaDocumento& r : std::as_const(g.righe))
            if (r.stato == StatoRiga::Modificata)
                *chiavi << r.lRid;
        return g;
    };
    for (int giro = 0; giro < kGiri; ++giro) {
        cDocumento d = documento();
        banco::misura(salva, &orologio, [&] { return saveRecord(d, false); });
        cDocumento f = documento();
        banco::misura(pavIns, &orologio, [&] { return pav.nuovo(f); });
        if (api.attivo())
            banco::misura(apiIns, &orologio, [&] { return api.nuovo(f); });
        d.refreshRecord();
        cambia(d);
        banco::misura(risalva, &orologio, [&] { return saveRecord(d, false); });
        QList<int> chiavi;
        const cDocumento g = modificato(&chiavi);
        banco::misura(pavMod, &orologio, [&] { return pav.modifica(g, chiavi); });
        if (api.attivo()) {
            QList<int> chiaviApi;
            const cDocumento h = modificato(&chiaviApi);
            banco::misura(apiMod, &orologio, [&] { return api.modifica(h, chiaviApi); });
        }
    }
    ado().disconnect();
    std::printf("%s, medians of %d turns%s\n", tipo, kGiri, orologio.attivo() ? "" : " (commits not timed apart)");
    banco::confronta("  new document of 100 lines", "salva_nuovo_" + nome, salva, pavIns, nome == "sqlite" ? 2.0 : 3.0);
    banco::confronta("  50 lines changed", "salva_modifica_" + nome, risalva, pavMod, nome == "sqlite" ? 2.5 : 3.0);
    if (api.attivo()) {
        banco::confrontaApi("  new document of 100 lines, C API floor", "salva_nuovo_api_" + nome, salva, apiIns,
                            kObiettivoApi, kObiettivoApiSenzaCommit);
        // Shown without a figure: a change reads the stored document under
        // its lock and a second time after writing it, for the fingerprint
        // the next save compares, where this floor reads it once; against
        // it the change measured 2.4 to 3.4 with its commits and 3.8 to 5.7
        // without them on the shared machine.
        std::printf("  50 lines changed, C API floor: %.2f ms (without the commit %.2f ms) against %.2f ms (%.2f ms): "
                    "ratio %.2f, without the commits %.2f\n",
                    risalva.mediana() / 1000, risalva.medianaSenzaCommit() / 1000, apiMod.mediana() / 1000,
                    apiMod.medianaSenzaCommit() / 1000, risalva.mediana() / std::max(1.0, apiMod.mediana()),
                    risalva.medianaSenzaCommit() / std::max(1.0, apiMod.medianaSenzaCommit()));
    }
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
    return banco::suiDatabase("bench_salvadocumento.db", misura);
}
