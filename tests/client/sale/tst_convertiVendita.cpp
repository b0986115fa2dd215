// Converting a counter sale into another document on SQLite and on
// MariaDB: the new document, its delivery data, its special-list number and
// the deletion of the source sale commit together or not at all; a saved
// sale's conversion sends no second receipt; the new document keeps the
// sale's amounts to the cent.

#include "client/sale/bConvertiVendita.h"
#include "client/sale/bStampaVendita.h"
#include "negozioCancella.h"
#include "support/cPerTipo.h"

#include <QApplication>

using namespace client;
using namespace negozio;

class ConvertiVendita : public QObject
{
    Q_OBJECT
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    Negozio n;

    // The sale of Rossi: 3 A100 at 10 less 33,33 %, 2 of the special-list
    // product, and a line removed before the save.
    void vendita(cVendita& v, bool bPagato = false)
    {
        n.nuova(v, n.rossi, bPagato);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "3", "10.00", "33.33"));
        v.aggiungiRiga(n.riga(n.pElenco, QStringLiteral("E300"), "2", "7.00"));
        v.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "1", "5.00"));
    }

    // The model turned into a new document of the type, as the window does.
    static cParametriConversione prepara(cVendita& v, qint32 lTipo)
    {
        cParametriConversione p;
        p.lIDTipoDocumento = lTipo;
        p.oggi = kGiorno.addDays(1);
        if (v.testata().lRid > 0)
            p.origine = venditaDaCancellare(v);
        v.setInfoDocumento(lTipo);
        preparaNuovoDocumento(v);
        return p;
    }

    static cDatiConsegna consegna()
    {
        cDatiConsegna c;
        c.sVia = QStringLiteral("Via dell'Orso");
        c.sCivico = QStringLiteral("7");
        c.sCap = QStringLiteral("20121");
        c.sCitta = QStringLiteral("Milano");
        c.sProvincia = QStringLiteral("MI");
        c.sData = QStringLiteral("18/12/2026");
        c.sOra = QStringLiteral("10:30");
        c.sngPeso = 12.5f;
        c.iColli = 3;
        c.sAutorizzazione = QStringLiteral("AUT-1");
        c.sDocumento = QStringLiteral("CI AB123");
        c.sDestinazione = QStringLiteral("Campo nord");
        return c;
    }

public:
    explicit ConvertiVendita(TipoDb tipo) : m_tipo(tipo) {}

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

    // An unsaved sale: a new invoice, nothing deleted, the receipt sent
    // once, its "TOT" the invoice's total and the amount due.
    void venditaNonSalvata()
    {
        Registro reg;
        QVERIFY(reg.avvia());
        cVendita v;
        vendita(v);
        v.cancellaRiga(v.modelloRighe()->riga(2).idRiga);
        const Currency dovuto = v.calcolaTotali(gDistintaBase).totale;
        cParametriConversione p = prepara(v, n.tipoFT);
        p.registratore = &reg.link;
        QCOMPARE(v.modelloRighe()->righe().size(), 2);
        cEsitoConversione e;
        const cEsitoRegola r = convertiVendita(v, p, &e);
        QVERIFY(r.ok());
        QCOMPARE(e.lRid, r.chiave());
        QCOMPARE(v.testata().lRid, e.lRid);
        QCOMPARE(righe(QStringLiteral("SELECT FK_TIPODOCUMENTO, PROGRESSIVO FROM Movimenti")),
                 QStringList{QStringLiteral("%1|1").arg(n.tipoFT)});
        const Currency T = denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti"));
        QCOMPARE(T, dovuto);
        QVERIFY(reg.fermo());
        QCOMPARE(reg.reg.scontrini().size(), 1);
        QCOMPARE(Currency::fromString(reg.reg.scontrini().at(0).sTot), T);
        QCOMPARE(giacenza(n.p1), 97.0);
        QVERIFY2(n.coerenza().isEmpty(), qPrintable(n.coerenza()));
    }

    // A saved sale: the new document and the source's deletion in one
    // commit; the goods leave the stock once, one sale entry remains, and
    // no receipt frame goes to the register.
    void venditaSalvata()
    {
        Registro reg;
        QVERIFY(reg.avvia());
        cVendita v;
        vendita(v);
        cParametriSalvataggio ps;
        ps.registratore = &reg.link;
        QVERIFY(salvaVendita(v, ps).ok());
        QVERIFY(reg.fermo());
        const int frame = reg.reg.frames().size();
        const qint32 origine = v.testata().lRid;
        cParametriConversione p = prepara(v, n.tipoFT);
        p.registratore = &reg.link;
        QVERIFY(convertiVendita(v, p).ok());
        QTest::qWait(100);
        QCOMPARE(reg.reg.frames().size(), frame);
        QVERIFY(v.testata().lRid != origine);
        QCOMPARE(righe(QStringLiteral("SELECT RID, FK_TIPODOCUMENTO FROM Movimenti")),
                 QStringList{QStringLiteral("%1|%2").arg(v.testata().lRid).arg(n.tipoFT)});
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento WHERE FK_MOVIMENTO <> ?"),
                        {v.testata().lRid}),
                 0);
        QCOMPARE(giacenza(n.p1), 97.0);
        QCOMPARE(giacenza(n.pElenco), 98.0);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota WHERE FK_Causale = ?"), {n.causaleVendita}), 1);
        for (const cRigaVendita& r : v.modelloRighe()->righe())
            QVERIFY(r.lRid > 0 && r.stato == StatoRiga::Invariata);
        QVERIFY2(n.coerenza().isEmpty(), qPrintable(n.coerenza()));
    }

    // An accompanying type: the delivery data as the dialog gave them, a
    // special-list number from its counter.
    void consegnaEElenco()
    {
        cVendita v;
        vendita(v);
        QVERIFY(salvaVendita(v).ok());
        cParametriConversione p = prepara(v, n.tipoDDT);
        p.consegna = consegna();
        p.bNumeroElencoSpeciale = true;
        cEsitoConversione e;
        QVERIFY(convertiVendita(v, p, &e).ok());
        QCOMPARE(e.lNumeroElenco, 1);
        QCOMPARE(righe(QStringLiteral("SELECT VIACONS, CIVICOCONS, CAPCONS, CITTACONS, PROVINCIACONS, ORACONS, PESOCONS, "
                                      "COLLICONS, FK_ASPETTOCONS, PROGELENCOSPECIALE, DESTELENCOSPECIALE, "
                                      "DOCUMELENCOSPECIALE, AUTELENCOSPECIALE FROM Movimenti WHERE RID = ?"),
                       {e.lRid}),
                 QStringList{QStringLiteral("Via dell'Orso|7|20121|Milano|MI|10:30|12.5|3|NULL|1|Campo nord|CI AB123|AUT-1")});
        QCOMPARE(valore(QStringLiteral("SELECT DATACONS FROM Movimenti WHERE RID = ?"), {e.lRid}).toDate(),
                 QDate(2026, 12, 18));
        QCOMPARE(intero(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = ?"), {n.numElenco}), 1);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 1);
    }

    // A failure at any step: every table as it was, no counter advanced,
    // the source sale still there.
    void guasti_data()
    {
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QString>("condizione");
        QTest::newRow("salvataggio") << "DettagliMovimento" << "INSERT" << "1 = 1";
        QTest::newRow("dati di consegna") << "Movimenti" << "UPDATE" << "NEW.VIACONS IS NOT NULL";
        QTest::newRow("numero elenco speciale") << "Contatori" << "INSERT" << QStringLiteral("NEW.FK_NUMERATORE = %1");
        QTest::newRow("cancellazione dell'origine") << "DettagliMovimento" << "DELETE" << "1 = 1";
    }
    void guasti()
    {
        QFETCH(QString, tabella);
        QFETCH(QString, evento);
        QFETCH(QString, condizione);
        cVendita v;
        vendita(v);
        QVERIFY(salvaVendita(v).ok());
        cParametriConversione p = prepara(v, n.tipoDDT);
        p.consegna = consegna();
        p.bNumeroElencoSpeciale = true;
        QVERIFY(guasto(tabella, evento, condizione.contains(u'%') ? condizione.arg(n.numElenco) : condizione));
        const QString prima = fotografia();
        QVERIFY(!convertiVendita(v, p).ok());
        QVERIFY(riparato());
        QCOMPARE(fotografia(), prima);
        QCOMPARE(v.testata().lRid, -1);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE RID = ?"), {p.origine->lRid}), 1);
    }

    // Whether the till prints a type: NonStampareVB 0 or Null, or a type
    // not found, prints; any other value does not.
    void tipoStampato_data()
    {
        QTest::addColumn<QString>("valore");
        QTest::addColumn<bool>("stampato");
        QTest::newRow("0") << "0" << true;
        QTest::newRow("Null") << "NULL" << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("-1") << "-1" << false;
    }
    void tipoStampato()
    {
        QFETCH(QString, valore);
        QFETCH(bool, stampato);
        QVERIFY(esegui(QStringLiteral("UPDATE TipoDocumenti SET NonStampareVB = ") + valore + QStringLiteral(" WHERE RID = ?"),
                       {n.tipoFT}));
        QCOMPARE(getIfPrintDoc(n.tipoFT), stampato);
        QVERIFY(getIfPrintDoc(n.tipoFT + 1000));
    }

    // Weight and packages of the lines: a kit's components and removed
    // lines are left out; packages rounded to whole ones.
    void pesoColli()
    {
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET PESO = 1.5, COLLI = 2 WHERE RID = ?"), {n.p1}));
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET PESO = 4, COLLI = 1 WHERE RID = ?"), {n.p2}));
        cVendita v;
        n.nuova(v, n.rossi);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2.5", "10.00"));
        const qint32 tolta = v.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "9", "5.00"));
        v.cancellaRiga(tolta);
        const qint32 kit = v.aggiungiRiga(n.riga(n.pKit, QStringLiteral("#KIT"), "1", "1.00"));
        cRigaVendita c = n.riga(n.p2, QStringLiteral("B200"), "3", "5.00");
        c.idDistinta = kit;
        v.aggiungiRiga(c);
        qint16 colli = -1;
        float peso = -1;
        pesoColliVendita(v, colli, peso);
        QCOMPARE(colli, qint16(5));
        QCOMPARE(peso, 3.75f);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<ConvertiVendita>(argc, argv);
}

#include "tst_convertiVendita.moc"
