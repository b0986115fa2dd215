// Deleting a counter sale on SQLite and on MariaDB: its stored lines go and
// give their stock back at their stored quantity and cost; a document that
// keeps other sales gets its totals, entries and due dates rewritten for
// what remains; an emptied one goes with its entries, due dates and links;
// any failure leaves every table as it was; two tills deleting and adding
// sales at once leave the books consistent.

#include "client/sale/bCancellaVendita.h"
#include "negozioCancella.h"
#include "support/cLavoratori.h"
#include "support/cPerTipo.h"

#include <QTextStream>

using namespace client;
using namespace negozio;

namespace {

// Sale 12/1 of the customer (2,5 of A100 and one B200), then sale 12/2 of
// the same document (2,5 of A100 at another price); both keys to *v1, *v2.
bool dueVendite(const Negozio& n, cVendita& v1, cVendita& v2, qint32 cliente, bool bPagato, qint32 lTipo = 0)
{
    n.nuova(v1, cliente, bPagato, 0, lTipo);
    v1.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2.5", "10.00"));
    v1.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "1", "5.00"));
    if (!salvaVendita(v1).ok())
        return false;
    n.nuova(v2, cliente, bPagato, v1.testata().lRid, lTipo);
    v2.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2.5", "12.00"));
    return salvaVendita(v2).ok() && v2.testata().lRid == v1.testata().lRid && v2.testata().lSottoProgressivo == 2;
}

} // namespace

class CancellaVendita : public QObject
{
    Q_OBJECT
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    Negozio n;

public:
    explicit CancellaVendita(TipoDb tipo) : m_tipo(tipo) {}

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase()
    {
        ado().TerminateConnection();
        m_env.reset();
    }
    void init()
    {
        resetGlobaliVendita();
        QVERIFY2(n.crea(), qPrintable(n.errori));
        m_env->msg().clear();
    }

    void testi()
    {
        QCOMPARE(domandaCancellaVendita(12, 2), QStringLiteral("Eliminare il movimento con progressivo 0012/0002?"));
        QCOMPARE(descrizioneVenditaBanco(12, kGiorno), QString::fromUtf8("Vendita al Banco N° 0012 del 16/12/2026"));
        QCOMPARE(codicePartitaBanco(12), QStringLiteral("VB/12"));
        QCOMPARE(codicePartitaBanco(12345), QStringLiteral("VB/12.345"));
    }

    // Sale 12/2 of a document that also holds 12/1: only its lines go, its
    // 2,5 come back exactly, the entries keep their keys and carry the new
    // total with the fixed texts, the header totals follow; a named
    // customer's due dates follow too, and a paid one's collection.
    void altraVenditaResta_data()
    {
        QTest::addColumn<bool>("nominato");
        QTest::addColumn<bool>("pagato");
        QTest::newRow("cliente banco") << false << true;
        QTest::newRow("nominato, pagato") << true << true;
        QTest::newRow("nominato, non pagato") << true << false;
    }
    void altraVenditaResta()
    {
        QFETCH(bool, nominato);
        QFETCH(bool, pagato);
        const qint32 cliente = nominato ? n.rossi : n.banco;
        cVendita v1, v2;
        QVERIFY(dueVendite(n, v1, v2, cliente, pagato));
        QCOMPARE(v1.testata().lProgressivo, 12);
        const qint32 doc = v1.testata().lRid;
        const qint32 E = v1.testata().lIDPrimaNota;
        const qint32 C = v1.testata().lIDPNPagamento;
        QVERIFY(E > 0);
        QCOMPARE(C > 0, pagato);
        QCOMPARE(giacenza(n.p1), 95.0);

        cEsitoCancellazione esito;
        const cEsitoRegola r = cancellaVendita(venditaDaCancellare(v2), &esito);
        QVERIFY(r.ok());
        QCOMPARE(r.chiave(), 0);
        QVERIFY(!esito.bDocumentoRimosso);
        QCOMPARE(m_env->msg().calls().size(), 0);

        QCOMPARE(righe(QStringLiteral("SELECT EXTRAPROG, CodProdotto FROM DettagliMovimento ORDER BY RID")),
                 (QStringList{QStringLiteral("1|A100"), QStringLiteral("1|B200")}));
        QCOMPARE(giacenza(n.p1), 97.5);
        QCOMPARE(strati(n.p1), 97.5);
        // 30,50 + 6,10 remain.
        const Currency T = soldi("36.60");
        QCOMPARE(esito.totale, T);
        QCOMPARE(righe(QStringLiteral("SELECT RID, FK_PRIMANOTA, COALESCE(FK_PNPAGAMENTO, 0) FROM Movimenti")),
                 QStringList{QStringLiteral("%1|%2|%3").arg(doc).arg(E).arg(pagato ? C : 0)});
        QCOMPARE(denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti")), T);
        QCOMPARE(denaro(QStringLiteral("SELECT TOTIMPOSTA FROM Movimenti")), soldi("6.60"));
        QCOMPARE(denaro(QStringLiteral("SELECT TOTIMPONIBILE FROM Movimenti")), soldi("30.00"));
        QCOMPARE(righe(QStringLiteral("SELECT Descrizione, CodicePartita, Importo FROM PrimaNota WHERE RID = ?"), {E}),
                 QStringList{QString::fromUtf8("Vendita al Banco N° 0012 del 16/12/2026|VB/12|36.6")});
        QCOMPARE(dareAvere(E), qMakePair(T, T));
        if (pagato) {
            QCOMPARE(righe(QStringLiteral("SELECT Descrizione, FK_Causale, Importo FROM PrimaNota WHERE RID = ?"), {C}),
                     QStringList{QString::fromUtf8("Incasso Vendita al Banco N° 0012 del 16/12/2026|%1|36.6")
                                     .arg(n.incassoContanti)});
            QCOMPARE(dareAvere(C), qMakePair(T, T));
        }
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), pagato ? 2 : 1);
        if (nominato)
            QCOMPARE(denaro(QStringLiteral("SELECT SUM(IMPORTO) FROM Scadenze WHERE FK_PrimaNota = ?"), {E}), T);
        else
            QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze")), 0);
        QVERIFY2(n.coerenza().isEmpty(), qPrintable(n.coerenza()));
    }

    // The only sale of a document: the document, its due dates, both
    // entries and their lines go; the stock is back where it started.
    void unicaVendita_data()
    {
        QTest::addColumn<qint32>("cliente");
        QTest::addColumn<bool>("pagato");
        QTest::newRow("cliente banco") << qint32(0) << true;
        QTest::newRow("nominato, pagato") << qint32(1) << true;
        QTest::newRow("nominato, non pagato") << qint32(1) << false;
    }
    void unicaVendita()
    {
        QFETCH(qint32, cliente);
        QFETCH(bool, pagato);
        cVendita v;
        n.nuova(v, cliente ? n.rossi : n.banco, pagato);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2.5", "10.00"));
        QVERIFY(salvaVendita(v).ok());
        QVERIFY(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")) > 0);
        cEsitoCancellazione esito;
        const cEsitoRegola r = cancellaVendita(venditaDaCancellare(v), &esito);
        QVERIFY(r.ok());
        QCOMPARE(r.chiave(), 1);
        for (const char* t : {"Movimenti", "DettagliMovimento", "PrimaNota", "PrimaNotaDettagli", "Scadenze"})
            QVERIFY2(intero(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)) == 0, t);
        QCOMPARE(giacenza(n.p1), 100.0);
        QCOMPARE(strati(n.p1), 100.0);
    }

    // A kit: the kit line and its components go; only the components give
    // stock back, though the kit's own product keeps stock.
    void distinta()
    {
        cVendita v;
        n.nuova(v, n.banco);
        cRigaVendita kit = n.riga(n.pKit, QStringLiteral("#KIT"), "1", "15.00");
        const qint32 idKit = v.aggiungiRiga(kit);
        cRigaVendita c1 = n.riga(n.p1, QStringLiteral("A100"), "2", "10.00");
        c1.idDistinta = idKit;
        cRigaVendita c2 = n.riga(n.p2, QStringLiteral("B200"), "1", "5.00");
        c2.idDistinta = idKit;
        v.aggiungiRiga(c1);
        v.aggiungiRiga(c2);
        QVERIFY(salvaVendita(v).ok());
        QCOMPARE(giacenza(n.p1), 98.0);
        QCOMPARE(giacenza(n.pKit), 100.0);
        QVERIFY(cancellaVendita(venditaDaCancellare(v)).ok());
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento")), 0);
        QCOMPARE(giacenza(n.p1), 100.0);
        QCOMPARE(giacenza(n.p2), 100.0);
        QCOMPARE(giacenza(n.pKit), 100.0);
        QCOMPARE(strati(n.pKit), 100.0);
    }

    // A product without stock keeping, or a type whose causal moves no
    // stock: the lines go, no layer or stock moves.
    void senzaGiacenza_data()
    {
        QTest::addColumn<bool>("causale");
        QTest::newRow("prodotto senza giacenza") << false;
        QTest::newRow("causale senza movimento") << true;
    }
    void senzaGiacenza()
    {
        QFETCH(bool, causale);
        cVendita v1, v2;
        n.nuova(v1, n.banco, true, 0, causale ? n.tipoVBSenzaMagazzino : 0);
        v1.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "1", "5.00"));
        QVERIFY(salvaVendita(v1).ok());
        n.nuova(v2, n.banco, true, v1.testata().lRid, causale ? n.tipoVBSenzaMagazzino : 0);
        v2.aggiungiRiga(n.riga(causale ? n.p1 : n.pLibero, QStringLiteral("X"), "3", "10.00"));
        QVERIFY(salvaVendita(v2).ok());
        const QString strato = righe(QStringLiteral("SELECT FK_PRODOTTO, QUANTITA FROM DettagliProdotto ORDER BY RID")).join(u',');
        const QString prodotti = righe(QStringLiteral("SELECT RID, GIACENZA FROM Prodotti ORDER BY RID")).join(u',');
        QVERIFY(cancellaVendita(venditaDaCancellare(v2)).ok());
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento")), 1);
        QCOMPARE(righe(QStringLiteral("SELECT FK_PRODOTTO, QUANTITA FROM DettagliProdotto ORDER BY RID")).join(u','), strato);
        QCOMPARE(righe(QStringLiteral("SELECT RID, GIACENZA FROM Prodotti ORDER BY RID")).join(u','), prodotti);
    }

    // A refused stock update (the line's layer cannot be found): its
    // message comes once, after the roll-back, and nothing changed.
    void giacenzaRifiutata()
    {
        cVendita v1, v2;
        QVERIFY(dueVendite(n, v1, v2, n.banco, true));
        QVERIFY(esegui(QStringLiteral("UPDATE DettagliMovimento SET TAGLIO = -1 WHERE EXTRAPROG = 2")));
        QVERIFY(esegui(QStringLiteral("DELETE FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {n.p1}));
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET GIACENZA = 0 WHERE RID = ?"), {n.p1}));
        const QString prima = fotografia();
        m_env->msg().onCall = [&](const cScriptedCall&) { QVERIFY(!ado().inTransaction()); };
        QVERIFY(!cancellaVendita(venditaDaCancellare(v2)).ok());
        m_env->msg().onCall = nullptr;
        QCOMPARE(fotografia(), prima);
        QCOMPARE(m_env->msg().calls().size(), 1);
        QVERIFY2(m_env->msg().calls().at(0).text.contains(QStringLiteral("A100")), qPrintable(m_env->msg().texts().join(u'|')));
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Critical);
    }

    // Returns outweighing sales: what remains has a negative VAT total,
    // and the deletion goes through with negative totals.
    void resiPrevalenti()
    {
        cVendita v1, v2;
        n.nuova(v1, n.banco);
        v1.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "-3", "10.00"));
        QVERIFY(salvaVendita(v1).ok());
        n.nuova(v2, n.banco, true, v1.testata().lRid);
        v2.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "5", "10.00"));
        QVERIFY(salvaVendita(v2).ok());
        QVERIFY(cancellaVendita(venditaDaCancellare(v2)).ok());
        QCOMPARE(denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti")), soldi("-36.60"));
        QCOMPARE(denaro(QStringLiteral("SELECT TOTIMPOSTA FROM Movimenti")), soldi("-6.60"));
        QCOMPARE(giacenza(n.p1), 103.0);
        QVERIFY2(n.coerenza().isEmpty(), qPrintable(n.coerenza()));
    }

    // A causal without journal entry: no entry is made by the deletion,
    // neither when a sale remains nor when the document goes.
    void senzaRegistrazione()
    {
        cVendita v1, v2;
        QVERIFY(dueVendite(n, v1, v2, n.banco, true, n.tipoVBSenzaPN));
        QCOMPARE(v1.testata().lIDPrimaNota, -1);
        const int incassi = intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota"));
        QVERIFY(cancellaVendita(venditaDaCancellare(v2)).ok());
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), incassi);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota WHERE FK_Causale = ?"), {n.causaleVendita}), 0);
        QCOMPARE(denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti")), soldi("36.60"));
        const cEsitoRegola r = cancellaVendita(venditaDaCancellare(v1));
        QVERIFY(r.ok());
        QCOMPARE(r.chiave(), 1);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 0);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 0);
    }

    // A collection made with another causal ("ALTRI PAGAM.") keeps it,
    // with its accounts.
    void incassoAltraCausale()
    {
        cVendita v1, v2;
        n.nuova(v1, n.banco);
        v1.testata().lIDPagamento = n.incassoCarta;
        v1.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        QVERIFY(salvaVendita(v1).ok());
        n.nuova(v2, n.banco, true, v1.testata().lRid);
        v2.testata().lIDPagamento = n.incassoCarta;
        v2.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "1", "5.00"));
        QVERIFY(salvaVendita(v2).ok());
        QCOMPARE(v2.testata().lRid, v1.testata().lRid);
        const qint32 C = v1.testata().lIDPNPagamento;
        QVERIFY(cancellaVendita(venditaDaCancellare(v2)).ok());
        QCOMPARE(intero(QStringLiteral("SELECT FK_Causale FROM PrimaNota WHERE RID = ?"), {C}), n.incassoCarta);
        QCOMPARE(righe(QStringLiteral("SELECT FK_Conto, Dare, Avere FROM PrimaNotaDettagli WHERE FK_PrimaNota = ? "
                                      "ORDER BY Dare DESC"),
                       {C}),
                 (QStringList{QStringLiteral("%1|12.2|0").arg(n.banca), QStringLiteral("%1|0|12.2").arg(n.clienti)}));
    }

    // Another till deleted the sale meanwhile (its lines, or the whole
    // document): "Movimento non trovato!" and nothing moves.
    void venditaSparita_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("righe") << QStringLiteral("DELETE FROM DettagliMovimento WHERE EXTRAPROG = 2");
        QTest::newRow("documento") << QString();
    }
    void venditaSparita()
    {
        QFETCH(QString, sql);
        cVendita v1, v2;
        QVERIFY(dueVendite(n, v1, v2, n.banco, true));
        cVenditaDaCancellare c = venditaDaCancellare(v2);
        if (sql.isEmpty()) {
            QVERIFY(cancellaVendita(venditaDaCancellare(v1)).ok());
            QVERIFY(cancellaVendita(venditaDaCancellare(v2)).ok());
        } else {
            QVERIFY(esegui(sql));
        }
        const QString prima = fotografia();
        m_env->msg().clear();
        QVERIFY(!cancellaVendita(c).ok());
        QCOMPARE(fotografia(), prima);
        QCOMPARE(m_env->msg().texts(), QStringList{messaggioMovimentoNonTrovato()});
    }

    // Documents the back office generated from the emptied document: the
    // warning names them; going on removes the links with the document.
    void documentiGenerati()
    {
        cVendita v, f;
        n.nuova(v, n.rossi, false);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        QVERIFY(salvaVendita(v).ok());
        n.nuova(f, n.rossi, false, 0, n.tipoFT);
        f.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "1", "5.00"));
        cParametriSalvataggio p;
        p.bConversione = true;
        p.lIDTipoDocumento = n.tipoFT;
        p.oggi = kGiorno;
        QVERIFY(salvaVendita(f, p).ok());
        QVERIFY(esegui(QStringLiteral("INSERT INTO DocGenerati (FK_MOVORIGINE, FK_MOVDESTINAZIONE) VALUES (?, ?)"),
                       {v.testata().lRid, f.testata().lRid}));
        const cVenditaDaCancellare c = venditaDaCancellare(v);
        QCOMPARE(documentiGeneratiDaRimuovere(c).value_or(QStringList{QStringLiteral("?")}),
                 QStringList{QString::fromUtf8("Fattura N° 00001 del 16/12/2026")});
        m_env->msg().answer(MsgResult::No);
        QVERIFY(!confermaDocumentiGenerati(c));
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(confermaDocumentiGenerati(c));
        QVERIFY(m_env->msg().calls().at(0).text.contains(QString::fromUtf8("Fattura N° 00001 del 16/12/2026")));
        QVERIFY(cancellaVendita(c).ok());
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DocGenerati")), 0);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 1);
    }

    // Two tills at once: one deletes the day's sales while the other adds
    // sales to the same document; then both delete the same sales. Each
    // sale gives its stock back once; the document's totals are the sum of
    // its lines, its entries carry that total, the layers sum to the stock.
    void concorrenza()
    {
        const int kVendite = 12;
        cVendita v;
        n.nuova(v, n.banco);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        QVERIFY(salvaVendita(v).ok());
        const qint32 doc = v.testata().lRid;
        auto prepara = [&](int quante) {
            for (int i = 0; i < quante; ++i) {
                cVendita s;
                n.nuova(s, n.banco, true, doc);
                s.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2.5", "10.00"));
                s.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "1", "4.00"));
                if (!salvaVendita(s).ok())
                    return false;
            }
            return true;
        };
        QVERIFY(prepara(kVendite));
        ado().TerminateConnection();
        const QStringList base{QString::number(doc), QString::number(n.tipoVB), QString::number(n.banco),
                               QString::number(n.p1), QString::number(n.p2), QString::number(n.pagVB),
                               QString::number(n.incassoContanti), QString::number(n.clienti)};
        bool ok = false;
        // Worker 0 deletes sales 2 .. 13, worker 1 adds 12 sales.
        QStringList out = eseguiLavoratori(
            2,
            [&](int i) {
                return QStringList{i == 0 ? QStringLiteral("cancella") : QStringLiteral("aggiungi"),
                                   QString::number(kVendite)}
                    + base;
            },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(out.join(u'|')));
        QCOMPARE(out.count(QStringLiteral("cancellata")), kVendite);
        QVERIFY2(n.coerenza().isEmpty(), qPrintable(n.coerenza()));
        // The first sale and the 12 added remain.
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(DISTINCT EXTRAPROG) FROM DettagliMovimento WHERE FK_MOVIMENTO = ?"),
                        {doc}),
                 1 + kVendite);
        QCOMPARE(giacenza(n.p1), 100.0 - 1 - 2.5 * kVendite);

        // Both delete the sales added: each goes once.
        out = eseguiLavoratori(
            2, [&](int) { return QStringList{QStringLiteral("cancellaAggiunte"), QString::number(kVendite)} + base; },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(out.join(u'|')));
        QCOMPARE(out.count(QStringLiteral("cancellata")), kVendite);
        QVERIFY2(n.coerenza().isEmpty(), qPrintable(n.coerenza()));
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento")), 1);
        QCOMPARE(giacenza(n.p1), 99.0);
        QCOMPARE(giacenza(n.p2), 100.0);
        QCOMPARE(denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti WHERE RID = ?"), {doc}), soldi("12.20"));
    }
};

// A worker: a till deleting or adding sales of the day's document.
static int lavoratore(const QStringList& a)
{
    cLavoratore l;
    // program, "--lavoratore", mode, count, then the shop's keys.
    const QString modo = a.value(2);
    const int quante = a.value(3).toInt();
    const qint32 doc = a.value(4).toInt();
    Negozio n;
    n.tipoVB = a.value(5).toInt();
    n.banco = a.value(6).toInt();
    n.p1 = a.value(7).toInt();
    n.p2 = a.value(8).toInt();
    n.pagVB = a.value(9).toInt();
    n.incassoContanti = a.value(10).toInt();
    gClientePredefinito = n.banco;
    gTipoDocVb = n.tipoVB;
    gPagamentoVB = n.pagVB;
    gCausalePagVb = n.incassoContanti;
    gContoClienti = a.value(11).toInt();
    gIDCassa = 3;
    gDistintaBase = QStringLiteral("#");
    gRigaLibera = QStringLiteral("*");
    gPrezzoMedio = 0;
    if (!ado().Connect(kSrc))
        return 2;
    n.iva = intero(QStringLiteral("SELECT FK_IVA FROM Prodotti WHERE RID = ?"), {n.p1});
    const std::optional<cInfoTipoDocumento> tipo = leggiTipoDocumento(n.tipoVB);
    if (!tipo)
        return 5;
    if (!l.attendiVia())
        return 3;
    QTextStream out(stdout);
    // Deleting the added sales walks every sub-number they may have taken.
    const int giri = modo == QLatin1String("cancellaAggiunte") ? 2 * quante + 1 : quante;
    for (int i = 0; i < giri; ++i) {
        if (modo == QLatin1String("aggiungi")) {
            cVendita v;
            n.nuova(v, n.banco, true, doc);
            v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2.5", "10.00"));
            v.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "1", "3.00"));
            if (!salvaVendita(v).ok()) {
                out << "fallita " << i << '\n';
                return 1;
            }
            continue;
        }
        cVenditaDaCancellare c;
        c.lRid = doc;
        c.tipo = *tipo;
        // Sales 2 .. quante + 1; then whatever came after the first.
        c.lSottoProgressivo = 2 + i;
        cEsitoCancellazione e;
        if (cancellaVendita(c, &e).ok())
            out << "cancellata\n";
        else if (e.sMessaggio != messaggioMovimentoNonTrovato())
            return 1;
        out.flush();
    }
    ado().disconnect();
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0) {
        QCoreApplication app(argc, argv);
        return lavoratore(app.arguments());
    }
    QCoreApplication app(argc, argv);
    return eseguiPerTipo<CancellaVendita>(argc, argv);
}

#include "tst_cancellaVendita.moc"
