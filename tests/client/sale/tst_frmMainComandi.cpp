// The bill window's command buttons offscreen, driven by keys and clicks
// with the scripted facade and the real dialogs: the guards of deleting,
// saving and deleting a row; finding a sale; a fifth bill; the save in
// bills 1 and 2, the print request and the change calculator before it;
// the question before leaving a changed sale, a failed save stopping the
// command; the immediate discount; copying a sale and paying it another
// way; starting the back office; the windows opened from the bill; and a
// whole sale made with keys and the scanner down to the receipt.

#include "bNegozioDati.h"
#include "cContoFinto.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/sale/ui/frmPagamento.h"
#include "client/startup/cRegCassa.h"
#include "client/startup/ui/bAvvioClient.h"
#include "client/startup/ui/frmRegCassa.h"
#include "client/startup/ui/frmRicerca.h"
#include "client/startup/ui/frmVaiVendita.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "platform/cPaths.h"
#include "platform/cRecordset.h"
#include "rules/bTotaliDocumento.h"
#include "support/bProssimoModale.h"
#include "support/cDatiTest.h"
#include "support/cRegistratoreSimulato.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace client;

namespace {

using namespace negozio;

const QString kSrc = QStringLiteral("tst_frmMainComandi");

// A shop: a warehouse, VAT 22 %, the accounts, the counter-sale type (prices
// with VAT), the collection causals (cash, card; both offered by the
// till), the counter-sale customer (number 31) and a named one (120), two
// products with stock.
struct Negozio {
    qint32 mag = 0, iva = 0;
    qint32 incassoContanti = 0, incassoCarta = 0, nascosta = 0;
    qint32 tipoVB = 0, pagVB = 0, pag30 = 0;
    qint32 banco = 0, rossi = 0;
    qint32 p1 = 0, p2 = 0;
    QString errori;

    bool crea()
    {
        cDatiTest t(kSrc);
        mag = t.magazzino(QStringLiteral("M1"));
        iva = t.iva(22, QStringLiteral("T22"));
        const qint32 clienti = t.conto(QStringLiteral("CLI"));
        const qint32 ricavi = t.conto(QStringLiteral("RIC"));
        const qint32 contoIva = t.conto(QStringLiteral("IVA"));
        const qint32 cassa = t.conto(QStringLiteral("CAS"));
        const qint32 banca = t.conto(QStringLiteral("BAN"));
        cDatiTest::Causale v;
        v.codice = QStringLiteral("VEN");
        v.origine = cDatiTest::Magazzino;
        v.destinazione = cDatiTest::Cliente;
        v.magazzinoOrigine = mag;
        v.operazione = v.generaPN = v.generaScadenze = true;
        v.contoDare1 = clienti;
        v.contoAvere1 = ricavi;
        v.contoAvere2 = contoIva;
        const qint32 causaleVendita = t.causale(v);
        cDatiTest::Causale c;
        c.codice = QStringLiteral("INC");
        c.descrizione = QStringLiteral("Contanti");
        c.contoDare1 = cassa;
        c.contoAvere1 = clienti;
        c.mostraVB = true;
        incassoContanti = t.causale(c);
        c.codice = QStringLiteral("CAR");
        c.descrizione = QStringLiteral("Carta");
        c.contoDare1 = banca;
        incassoCarta = t.causale(c);
        c.codice = QStringLiteral("NAS");
        c.descrizione = QStringLiteral("Nascosta");
        c.mostraVB = false;
        nascosta = t.causale(c);
        cDatiTest::TipoDocumento d;
        d.codice = QStringLiteral("VB");
        d.descrizione = QStringLiteral("Vendita al banco");
        d.causale = causaleVendita;
        d.numeratore = t.numeratore(QStringLiteral("VB"));
        d.usaPrezziIva = true;
        tipoVB = t.tipoDocumento(d);
        pagVB = pagamento(QStringLiteral("RD"), 0);
        pag30 = pagamento(QStringLiteral("30GG"), 30);
        banco = t.cliente({.denominazione = QStringLiteral("Cliente banco"), .numero = 31});
        rossi = t.cliente({.denominazione = QStringLiteral("Rossi"), .numero = 120, .pagamento = pag30});
        cDatiTest::Prodotto p;
        p.codice = QStringLiteral("8001");
        p.descrizione = QStringLiteral("PENNA BLU");
        p.iva = iva;
        p.listino1 = 10;
        p1 = t.prodotto(p);
        p.codice = QStringLiteral("8002");
        p.descrizione = QStringLiteral("QUADERNO");
        p.listino1 = 2.5;
        p2 = t.prodotto(p);
        t.strato(p1, mag, 4, 100);
        t.strato(p2, mag, 2, 100);
        errori = t.errori();

        gClientePredefinito = banco;
        gTipoDocVb = tipoVB;
        gPagamentoVB = pagVB;
        gCausalePagVb = incassoContanti;
        gContoClienti = clienti;
        gIDCassa = 3;
        gDistintaBase = QStringLiteral("#");
        gRigaLibera = QStringLiteral("*");
        gRegCassa.clear();
        client::gDecimaliDopo = 2;
        client::gLaserChar = QStringLiteral("$");
        gMonitor = 0;
        gStampa = 0;
        gSimulaStampa = 0;
        return t.ok() && pagVB > 0 && pag30 > 0;
    }

    // A line of the product at the list price (without VAT) less a discount,
    // priced by the one line rule.
    cRigaVendita riga(qint32 prodotto, const QString& codice, const char* q, const char* listino,
                      const char* sconto = "0") const
    {
        cRigaVendita r = rigaPrezzata(prodotto, codice, QStringLiteral("Articolo ") + codice, iva, q, listino, sconto);
        r.sCodIva = QStringLiteral("22");
        return r;
    }
};

// What the commands handed over to the procedures of the other blocks.
struct cChiamate {
    QStringList elenco;
    void operator<<(const QString& s) { elenco << s; }
};

} // namespace

class tst_frmMainComandi : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;
    Negozio n;
    cChiamate m_chiamate;
    QList<QTimer*> m_risponditori;
    // What the search list answers, and the statements it was asked.
    QString m_sceltaRicerca;
    QStringList m_ricerche;
    // The save, replaceable: empty runs the window's own.
    std::function<bool()> m_salva;
    // The till's own search list instead of the scripted answer.
    bool m_ricercaVera = false;

    // A bill opened as the start-up opens it, shown and active, its
    // commands' hand-overs recorded.
    frmMain* apri(qint16 conto)
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[size_t(conto)] = f;
        registra(f);
        f->startMe(conto);
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f))
            qWarning("il conto %d non si e' attivato", int(conto));
        return f;
    }

    void registra(frmMain* f)
    {
        frmMain::cAzioniComandi a;
        const QPointer<frmMain> p = f;
        a.showVendita = [this](qint32 rid, qint32 prog, qint32 sotto, qint16 anno) {
            m_chiamate << QStringLiteral("showVendita %1 %2 %3 %4").arg(rid).arg(prog).arg(sotto).arg(anno);
        };
        a.validaFrecce = [this](int d) { m_chiamate << QStringLiteral("validaFrecce %1").arg(d); };
        a.printRecord = [this](int c) {
            m_chiamate << QStringLiteral("printRecord %1").arg(c);
            return true;
        };
        a.setMessaggioStampa = [this](bool& salvata, bool simula, bool& nuova) {
            m_chiamate << QStringLiteral("setMessaggioStampa %1 %2 %3").arg(int(salvata)).arg(int(simula)).arg(int(nuova));
        };
        a.cancellaVendita = [this](qint32 rid, bool chiedi) {
            m_chiamate << QStringLiteral("cancellaVendita %1 %2").arg(rid).arg(int(chiedi));
        };
        a.convertiVendita = [this] { m_chiamate << QStringLiteral("convertiVendita"); };
        a.delRowToGrid = [this](qint32 riga, bool& chiedi) {
            m_chiamate << QStringLiteral("delRowToGrid %1 %2").arg(riga).arg(int(chiedi));
        };
        a.apriFinestra = [this](const QString& s) { m_chiamate << s; };
        a.getProgByData = [this](const QDate& d, qint32& sotto) -> qint32 {
            m_chiamate << QStringLiteral("getProgByData %1").arg(d.toString(Qt::ISODate));
            sotto = d == QDate(2024, 3, 5) ? 2 : -1;
            return d == QDate(2024, 3, 5) ? 33 : -1;
        };
        a.getSottoProgByProg = [this](qint32 prog, qint16 anno) -> qint32 {
            m_chiamate << QStringLiteral("getSottoProgByProg %1 %2").arg(prog).arg(anno);
            return prog == 12 ? 4 : -1;
        };
        a.salvaVendita = [this, p]() -> bool {
            m_chiamate << QStringLiteral("salvaVendita");
            if (m_salva)
                return m_salva();
            return p->salvaVendita();
        };
        if (!m_ricercaVera)
            a.ricerca = [this](const QString& sql, bool multi) {
            m_ricerche << sql + (multi ? QStringLiteral(" [multi]") : QString());
            return m_sceltaRicerca;
        };
        f->setAzioniComandi(a);
    }

    // A line of the product into the window's sale, as the entry row
    // writes it.
    void aggiungi(frmMain* f, const cRigaVendita& r)
    {
        f->vendita().aggiungiRiga(r);
        f->calcolaTotali(false);
        f->setVenditaModificata();
    }

    int venditeSalvate() const { return intero(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento")); }

    QStringList messaggi() const { return m_env->msg().texts(); }

    // The calls of one kind recorded.
    QStringList chiamate(const QString& inizio) const
    {
        QStringList r;
        for (const QString& s : m_chiamate.elenco)
            if (s.startsWith(inizio))
                r << s;
        return r;
    }

    void rispondiPagamento(std::function<void(frmPagamento*)> azione)
    {
        m_risponditori << rispondi<frmPagamento>(std::move(azione));
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        resetGlobaliVendita();
        QVERIFY2(n.crea(), qPrintable(n.errori));
        setCreaConto([this] {
            auto* f = new frmMain;
            f->setAttribute(Qt::WA_DeleteOnClose);
            registra(f);
            return f;
        });
        setMostraOpzioni({});
        m_chiamate.elenco.clear();
        m_sceltaRicerca.clear();
        m_ricerche.clear();
        m_salva = nullptr;
        m_ricercaVera = false;
    }

    void cleanup()
    {
        qDeleteAll(m_risponditori);
        m_risponditori.clear();
        riparato();
        rilasciaAvvioClient();
        setMostraOpzioni({});
        gMonitor = gStampa = gSimulaStampa = 0;
        gFlagVenditeSospese = false;
        m_env.reset();
    }

    // The guards: deleting the sale needs Shift held and the button enabled;
    // a locked sale neither saves nor deletes a row.
    void guardie_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<bool>("bloccata");
        QTest::addColumn<QStringList>("attese");
        QTest::newRow("F7 senza Shift") << "F7" << false << QStringList();
        QTest::newRow("clic su CANCELLA") << "clic4" << false << QStringList();
        QTest::newRow("Shift+F7") << "Shift+F7" << false << QStringList{"cancellaVendita 77 1"};
        QTest::newRow("Shift+F7 bloccata") << "Shift+F7" << true << QStringList();
        QTest::newRow("F9") << "F9" << false << QStringList{"delRowToGrid -1 1"};
        QTest::newRow("F9 bloccata") << "F9" << true << QStringList();
        QTest::newRow("F5 bloccata") << "F5" << true << QStringList();
        QTest::newRow("Shift+Left") << "Shift+Left" << false << QStringList{"validaFrecce 1"};
        QTest::newRow("Shift+Right") << "Shift+Right" << false << QStringList{"validaFrecce 0"};
    }
    void guardie()
    {
        QFETCH(QString, azione);
        QFETCH(bool, bloccata);
        QFETCH(QStringList, attese);
        gConti[3] = new cContoFinto;
        frmMain* f = apri(1);
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "1", "10"));
        f->vendita().stato().bVenditaModificata = false;
        f->lblRID->setText(QStringLiteral("77"));
        if (bloccata) {
            f->vendita().stato().bModificaAbilitata = false;
            f->abilitaModifica();
        }
        f->txtCodProdotto->setFocus();
        QWidget* w = f->txtCodProdotto;
        if (azione == QLatin1String("F7"))
            QTest::keyClick(w, Qt::Key_F7);
        else if (azione == QLatin1String("clic4"))
            f->cmdComando[4]->click();
        else if (azione == QLatin1String("Shift+F7"))
            QTest::keyClick(w, Qt::Key_F7, Qt::ShiftModifier);
        else if (azione == QLatin1String("F9"))
            QTest::keyClick(w, Qt::Key_F9);
        else if (azione == QLatin1String("F5"))
            QTest::keyClick(w, Qt::Key_F5);
        else if (azione == QLatin1String("Shift+Left"))
            QTest::keyClick(w, Qt::Key_Left, Qt::ShiftModifier);
        else if (azione == QLatin1String("Shift+Right"))
            QTest::keyClick(w, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(m_chiamate.elenco, attese);
        QCOMPARE(venditeSalvate(), 0);
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // "V&AI A..." through its dialog: a number and sub-number, a number only
    // (the highest sub-number of that number and year), a date only (the
    // last sale of that day), neither, nothing found, leaving.
    void vaiA_data()
    {
        QTest::addColumn<QString>("prog");
        QTest::addColumn<QString>("sotto");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("esci");
        QTest::addColumn<QStringList>("attese");
        QTest::addColumn<bool>("messaggio");
        QTest::newRow("numero e sotto") << "12" << "3" << "" << false << QStringList{"showVendita -1 12 3 2024"} << false;
        QTest::newRow("solo numero") << "12" << "" << "" << false
                                     << QStringList{"getSottoProgByProg 12 2024", "showVendita -1 12 4 2024"} << false;
        QTest::newRow("numero senza vendite") << "13" << "" << "" << false
                                              << QStringList{"getSottoProgByProg 13 2024"} << true;
        QTest::newRow("solo data") << "" << "" << "05/03/2024" << false
                                   << QStringList{"getProgByData 2024-03-05", "showVendita -1 33 2 2024"} << false;
        QTest::newRow("data senza vendite") << "" << "" << "06/03/2024" << false
                                            << QStringList{"getProgByData 2024-03-06"} << true;
        QTest::newRow("niente") << "" << "" << "" << false << QStringList() << false;
        QTest::newRow("uscita") << "12" << "3" << "" << true << QStringList() << false;
    }
    void vaiA()
    {
        QFETCH(QString, prog);
        QFETCH(QString, sotto);
        QFETCH(QString, data);
        QFETCH(bool, esci);
        QFETCH(QStringList, attese);
        QFETCH(bool, messaggio);
        frmMain* f = apri(0);
        m_risponditori << rispondi<frmVaiVendita>([=](frmVaiVendita* d) {
            d->txtProg->setText(prog);
            d->txtSottoProg->setText(sotto);
            d->txtData->setText(data);
            d->txtAnno->setText(QStringLiteral("2024"));
            d->findChild<QPushButton*>(esci ? QStringLiteral("cmdEsci") : QStringLiteral("cmdFiltro"))->click();
        });
        f->cmdComando[3]->click();
        QCOMPARE(m_chiamate.elenco, attese);
        QCOMPARE(messaggi(), messaggio ? QStringList{QStringLiteral("Nessuna vendita trovata!")} : QStringList());
        if (messaggio)
            QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Information);
    }

    // "N&UOVO CNT (F8)" with four bills open: the cashier is told, nothing
    // opens.
    void nuovoContoPieno()
    {
        for (int i : {0, 2, 3})
            gConti[size_t(i)] = new cContoFinto;
        frmMain* f = apri(1);
        const auto prima = gConti;
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F8);
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Nessun conto disponibile!\rChiudere prima un conto e riprovare.")});
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Critical);
        QCOMPARE(gConti, prima);
    }

    // F5: bill 2 closes after its save, bill 1 stays; the saved sale is
    // reloaded by its document key and sub-number; the last sale's total
    // shown.
    void salvaConto_data()
    {
        QTest::addColumn<int>("conto");
        QTest::newRow("conto 1") << 0;
        QTest::newRow("conto 2") << 1;
    }
    void salvaConto()
    {
        QFETCH(int, conto);
        gConti[3] = new cContoFinto;
        QPointer<frmMain> f = apri(qint16(conto));
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "2", "10"));
        QCOMPARE(f->lblMainDisplay->text(), QStringLiteral("24,40"));
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F5);
        QCOMPARE(venditeSalvate(), 1);
        const qint32 rid = intero(QStringLiteral("SELECT FK_Movimento FROM DettagliMovimento"));
        const int prog = intero(QStringLiteral("SELECT PROGRESSIVO FROM Movimenti WHERE RID = ?"), {rid});
        const int sotto = intero(QStringLiteral("SELECT EXTRAPROG FROM DettagliMovimento"));
        QCOMPARE(chiamate(QStringLiteral("showVendita")),
                 QStringList{QStringLiteral("showVendita %1 %2 %3 -1").arg(rid).arg(prog).arg(sotto)});
        QVERIFY(chiamate(QStringLiteral("setMessaggioStampa")).isEmpty());
        if (conto == 0) {
            QVERIFY(f);
            QVERIFY(f->isVisible());
            QCOMPARE(f->lblUltimaVendita->text(), QStringLiteral("24,40"));
            QVERIFY(!f->vendita().stato().bVenditaModificata);
        } else {
            QTRY_VERIFY(!f);
            QVERIFY(!gConti[1]);
        }
    }

    // The print request: only for a named customer, and it wins over the
    // simulated print; it saves by itself.
    void richiestaStampa_data()
    {
        QTest::addColumn<int>("stampa");
        QTest::addColumn<int>("simula");
        QTest::addColumn<bool>("nominativo");
        QTest::addColumn<QString>("richiesta");
        QTest::newRow("Stampa, cliente banco") << 1 << 0 << false << "";
        QTest::newRow("Simula, cliente banco") << 0 << 1 << false << "";
        QTest::newRow("Stampa, nominativo") << 1 << 0 << true << "setMessaggioStampa 0 0 0";
        QTest::newRow("Simula, nominativo") << 0 << 1 << true << "setMessaggioStampa 0 1 0";
        QTest::newRow("entrambe, nominativo") << 1 << 1 << true << "setMessaggioStampa 0 0 0";
        QTest::newRow("nessuna, nominativo") << 0 << 0 << true << "";
    }
    void richiestaStampa()
    {
        QFETCH(int, stampa);
        QFETCH(int, simula);
        QFETCH(bool, nominativo);
        QFETCH(QString, richiesta);
        gStampa = qint16(stampa);
        gSimulaStampa = qint16(simula);
        // Bill 1 is the counter-sale customer's: a named one on bill 2.
        gConti[3] = new cContoFinto;
        frmMain* f = apri(1);
        if (nominativo) {
            f->txtCodCliente->setText(QStringLiteral("120"));
            f->validaCodiceCliente();
            QCOMPARE(f->vendita().testata().lIDCliente, n.rossi);
        }
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "1", "10"));
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F5);
        QCOMPARE(chiamate(QStringLiteral("setMessaggioStampa")),
                 richiesta.isEmpty() ? QStringList() : QStringList{richiesta});
        QCOMPARE(venditeSalvate(), richiesta.isEmpty() ? 1 : 0);
    }

    // Leaving a changed sale asks first: No goes on and drops the changes,
    // Cancel stays, Yes saves and goes on; a save that fails stops the
    // command and keeps the sale with its unsaved sign.
    void chiediSalvataggio_data()
    {
        QTest::addColumn<int>("tasto");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<bool>("fallisce");
        QTest::addColumn<int>("righeDopo");
        QTest::addColumn<int>("salvate");
        QTest::addColumn<bool>("aperta");
        const int f2 = Qt::Key_F2, f10 = Qt::Key_F10;
        const int si = int(MsgResult::Yes), no = int(MsgResult::No), annulla = int(MsgResult::Cancel);
        QTest::newRow("F2 No") << f2 << no << false << 0 << 0 << true;
        QTest::newRow("F2 Annulla") << f2 << annulla << false << 1 << 0 << true;
        QTest::newRow("F2 Si") << f2 << si << false << 0 << 1 << true;
        QTest::newRow("F2 Si, salvataggio fallito") << f2 << si << true << 1 << 0 << true;
        QTest::newRow("F10 No") << f10 << no << false << 1 << 0 << false;
        QTest::newRow("F10 Annulla") << f10 << annulla << false << 1 << 0 << true;
        QTest::newRow("F10 Si, salvataggio fallito") << f10 << si << true << 1 << 0 << true;
    }
    void chiediSalvataggio()
    {
        QFETCH(int, tasto);
        QFETCH(int, risposta);
        QFETCH(bool, fallisce);
        QFETCH(int, righeDopo);
        QFETCH(int, salvate);
        QFETCH(bool, aperta);
        gConti[3] = new cContoFinto;
        QPointer<frmMain> f = apri(1);
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "2", "10"));
        if (fallisce)
            QVERIFY(guasto(QStringLiteral("DettagliMovimento"), QStringLiteral("INSERT"), QStringLiteral("1")));
        m_env->msg().answer(MsgResult(risposta));
        QTest::keyClick(f->txtCodProdotto, Qt::Key(tasto));
        QVERIFY(riparato());
        const cScriptedCall& domanda = m_env->msg().calls().at(0);
        QCOMPARE(domanda.text, QStringLiteral("Attenzione Salvare la vendita corrente?"));
        QCOMPARE(domanda.buttons, MsgButtons::YesNoCancel);
        QCOMPARE(domanda.icon, MsgIcon::Exclamation);
        QCOMPARE(venditeSalvate(), salvate);
        if (!aperta) {
            QTRY_VERIFY(!f);
            return;
        }
        QTest::qWait(20);
        QVERIFY(f);
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), righeDopo);
        if (righeDopo > 0) {
            // The sale is still there, still to be saved.
            QVERIFY(f->vendita().stato().bVenditaModificata);
            QVERIFY(!f->findChild<QLabel*>(QStringLiteral("pctSave"))->isHidden());
            QCOMPARE(f->lblMainDisplay->text(), QStringLiteral("24,40"));
        } else {
            QVERIFY(!f->vendita().stato().bVenditaModificata);
        }
        if (salvate > 0)
            QCOMPARE(f->lblUltimaVendita->text(), QStringLiteral("24,40"));
    }

    // An unchanged or locked sale is left without a question.
    void senzaDomanda()
    {
        frmMain* f = apri(0);
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "2", "10"));
        f->vendita().stato().bModificaAbilitata = false;
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F2);
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 0);
    }

    // With the change calculator on, F5 opens it before the save, on the
    // amount shown, and the total agreed there is what is saved; with the
    // "PAGATO" box enabled and not ticked it stays closed.
    void calcolatoreResto_data()
    {
        QTest::addColumn<bool>("nominativoNonPagato");
        QTest::addColumn<QString>("totaleConcordato");
        QTest::addColumn<QString>("salvato");
        QTest::newRow("banco, 20,00") << false << "20" << "20";
        QTest::newRow("banco, intatto") << false << "" << "24.4";
        QTest::newRow("banco, totale svuotato") << false << "CE" << "24.4";
        QTest::newRow("nominativo non pagato") << true << "20" << "24.4";
    }
    void calcolatoreResto()
    {
        QFETCH(bool, nominativoNonPagato);
        QFETCH(QString, totaleConcordato);
        QFETCH(QString, salvato);
        gMonitor = 1;
        gConti[3] = new cContoFinto;
        frmMain* f = apri(1);
        if (nominativoNonPagato) {
            f->txtCodCliente->setText(QStringLiteral("120"));
            f->validaCodiceCliente();
            f->chkPagato->setChecked(false);
            QVERIFY(f->chkPagato->isEnabled());
        }
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "2", "10"));
        QStringList aperture;
        int salvateAllApertura = -1;
        rispondiPagamento([&](frmPagamento* d) {
            aperture << d->txtTotale->text();
            salvateAllApertura = venditeSalvate();
            if (totaleConcordato == QLatin1String("CE")) {
                d->txtTotale->clear();
            } else if (!totaleConcordato.isEmpty()) {
                d->txtTotale->setText(totaleConcordato);
                QTest::keyClick(d->txtTotale, Qt::Key_Return);
            }
            d->cmdEsci->click();
        });
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F5);
        QCOMPARE(aperture, nominativoNonPagato ? QStringList() : QStringList{QStringLiteral("24,40")});
        if (!nominativoNonPagato)
            QCOMPARE(salvateAllApertura, 0);
        QCOMPARE(denaro(QStringLiteral("SELECT SUM(TotaleRiga) FROM DettagliMovimento")), Currency::fromString(salvato));
        if (totaleConcordato == QLatin1String("CE")) {
            // The lines kept their prices.
            QCOMPARE(denaro(QStringLiteral("SELECT PrezzoNetto FROM DettagliMovimento")), soldi("10"));
        }
    }

    // Yes to the question with the calculator on opens it first, without
    // looking at the "PAGATO" box; a named customer then gets the print
    // request for a saved sale, a new sale following.
    void chiediSalvataggioConCalcolatore()
    {
        gMonitor = 1;
        gStampa = 1;
        gConti[3] = new cContoFinto;
        frmMain* f = apri(1);
        f->txtCodCliente->setText(QStringLiteral("120"));
        f->validaCodiceCliente();
        f->chkPagato->setChecked(false);
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "2", "10"));
        int aperture = 0;
        rispondiPagamento([&](frmPagamento* d) {
            ++aperture;
            d->cmdEsci->click();
        });
        m_env->msg().answer(MsgResult::Yes);
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F2);
        QCOMPARE(aperture, 1);
        QCOMPARE(venditeSalvate(), 1);
        QCOMPARE(chiamate(QStringLiteral("setMessaggioStampa")), QStringList{"setMessaggioStampa 1 0 1"});
    }

    // "&STAMPA (F12)": an unsaved sale is saved and reloaded first; one that
    // cannot be saved is not printed; a saved one prints at once.
    void stampa()
    {
        frmMain* f = apri(0);
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "1", "10"));
        QVERIFY(guasto(QStringLiteral("DettagliMovimento"), QStringLiteral("INSERT"), QStringLiteral("1")));
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F12);
        QVERIFY(riparato());
        QCOMPARE(m_chiamate.elenco, QStringList{"salvaVendita"});
        m_chiamate.elenco.clear();
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F12);
        QCOMPARE(venditeSalvate(), 1);
        QCOMPARE(m_chiamate.elenco.size(), 3);
        QCOMPARE(m_chiamate.elenco.at(0), QStringLiteral("salvaVendita"));
        QVERIFY(m_chiamate.elenco.at(1).startsWith(QStringLiteral("showVendita %1 ").arg(f->vendita().testata().lRid)));
        QCOMPARE(m_chiamate.elenco.at(2), QStringLiteral("printRecord 1"));
        m_chiamate.elenco.clear();
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F12);
        QCOMPARE(m_chiamate.elenco, QStringList{"printRecord 1"});
    }

    // The immediate discount: chosen, on every line through the line rule
    // and saved; a cancelled search leaves none and the lines as they are.
    void scontoImmediato()
    {
        QVERIFY(esegui(QStringLiteral("INSERT INTO ScontiImmediati (RID, CODICE, DESCRIZIONE, VALORE) VALUES (5, 'D10', 'Dieci', 10)")));
        frmMain* f = apri(0);
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "2", "100"));
        aggiungi(f, n.riga(n.p2, QStringLiteral("B200"), "1", "50", "20"));
        // A saved sale, loaded: its lines carry their keys.
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F5);
        QCOMPARE(venditeSalvate(), 2);
        QCOMPARE(f->vendita().modelloRighe()->riga(0).stato, StatoRiga::Invariata);

        m_sceltaRicerca = QStringLiteral("5|");
        f->cmdComando[16]->click();
        QCOMPARE(m_ricerche, QStringList{"SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM ScontiImmediati"});
        QCOMPARE(f->cmdComando[16]->text(), QStringLiteral("D10"));
        QCOMPARE(tag(f->cmdComando[16]), QStringLiteral("10"));
        const auto* m = f->vendita().modelloRighe();
        QCOMPARE(m->riga(0).cImporto, soldi("219.6"));
        QCOMPARE(m->riga(0).cScNetto, soldi("10"));
        QCOMPARE(m->riga(0).stato, StatoRiga::Modificata);
        QCOMPARE(m->riga(1).cScNetto, soldi("5"));
        QCOMPARE(f->vendita().testo(1, colSconto), QStringLiteral("10+0+0"));
        QCOMPARE(f->lblMainDisplay->text(), QStringLiteral("274,50"));
        QVERIFY(f->vendita().stato().bVenditaModificata);
        QCOMPARE(QApplication::focusWidget(), f->txtCodProdotto);

        QTest::keyClick(f->txtCodProdotto, Qt::Key_F5);
        QCOMPARE(righe(QStringLiteral("SELECT CodProdotto, Sconto, ScontoNetto, PrezzoNetto, TotaleRiga FROM "
                                      "DettagliMovimento ORDER BY CodProdotto")),
                 (QStringList{"A100|10|10|90|219.6", "B200|10|5|45|54.9"}));

        // Cancelled: no discount, the lines keep theirs.
        m_sceltaRicerca.clear();
        f->cmdComando[16]->click();
        QCOMPARE(f->cmdComando[16]->text(), QStringLiteral(" "));
        QCOMPARE(tag(f->cmdComando[16]), QStringLiteral("0"));
        QVERIFY(!f->vendita().testata().scontoImmediato.presente());
        QCOMPARE(m->riga(0).dSconto1, dec("10"));
        QCOMPARE(m->riga(0).cImporto, soldi("219.6"));
    }

    // The discount chosen in the till's own search list, which lists the
    // company's discounts; leaving the list chooses none.
    void scontoImmediatoDallaRicerca()
    {
        QVERIFY(esegui(QStringLiteral("INSERT INTO ScontiImmediati (RID, CODICE, DESCRIZIONE, VALORE) VALUES (5, 'D10', 'Dieci', 10)")));
        m_ricercaVera = true;
        frmMain* f = apri(0);
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "2", "100"));
        QStringList elencati;
        bool bScegli = true;
        m_risponditori << rispondi<frmRicerca>([&](frmRicerca* d) {
            int scelta = -1;
            for (int i = 0; i < d->righe(); ++i) {
                elencati << d->testoCella(i, 2);
                if (d->testoCella(i, 2) == QLatin1String("D10"))
                    scelta = i;
            }
            if (!bScegli || scelta < 0) {
                d->cmdEsci->click();
                return;
            }
            d->flxRicerca->setCurrentIndex(d->flxRicerca->model()->index(scelta, 2));
            d->cmdSelect->click();
        });
        f->cmdComando[16]->click();
        QVERIFY2(elencati.contains(QStringLiteral("D10")), qPrintable(elencati.join(u',')));
        QCOMPARE(f->cmdComando[16]->text(), QStringLiteral("D10"));
        QCOMPARE(f->vendita().modelloRighe()->riga(0).cImporto, soldi("219.6"));
        bScegli = false;
        f->cmdComando[16]->click();
        QCOMPARE(f->cmdComando[16]->text(), QStringLiteral(" "));
        QCOMPARE(f->vendita().modelloRighe()->riga(0).cImporto, soldi("219.6"));
    }

    // "RICOPIA" on an empty sale tells the cashier and opens nothing.
    void ricopiaVuota()
    {
        frmMain* f = apri(1);
        const auto prima = gConti;
        f->cmdComando[14]->click();
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Nessun prodotto venduto! Impossibile ricopiare la vendita.")});
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Information);
        QCOMPARE(gConti, prima);
    }

    // The copy of a saved sale: its lines but the removed one, all new in
    // the next free bill; changing and deleting them there and saving the
    // copy leaves the source sale's stored rows as they were.
    void ricopia()
    {
        gConti[0] = new cContoFinto;
        gConti[3] = new cContoFinto;
        frmMain* f = apri(1);
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "2", "10"));
        aggiungi(f, n.riga(n.p2, QStringLiteral("B200"), "3", "2.5"));
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "1", "8"));
        QVERIFY(f->salvaVendita());
        const QString sorgente = QStringLiteral("SELECT RID, FK_Movimento, CodProdotto, Quantita, TotaleRiga, EXTRAPROG "
                                                "FROM DettagliMovimento ORDER BY RID");
        const QStringList prima = righe(sorgente);
        QCOMPARE(prima.size(), 3);
        f->vendita().cancellaRiga(f->vendita().modelloRighe()->riga(2).idRiga);

        m_env->msg().answer(MsgResult::Yes);
        f->cmdComando[14]->click();
        QCOMPARE(messaggi().value(0), QStringLiteral("Ricopiare la vendita corrente in nuovo conto?"));
        QCOMPARE(m_env->msg().calls().at(0).buttons, MsgButtons::YesNo);
        auto* copia = qobject_cast<frmMain*>(gConti[2].data());
        QVERIFY(copia);
        QVERIFY(copia != f);
        QTRY_VERIFY(!copia->lampeggioAttivo());
        const auto* m = copia->vendita().modelloRighe();
        QCOMPARE(m->rowCount(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(m->riga(i).stato, StatoRiga::Nuova);
            QCOMPARE(m->riga(i).lRid, 0);
            QCOMPARE(m->riga(i).dQuantitaCaricata, Decimale());
            QCOMPARE(copia->vendita().testo(i, colKey), QString());
        }
        QCOMPARE(copia->lblMainDisplay->text(), QStringLiteral("33,55"));
        QVERIFY(copia->vendita().stato().bVenditaModificata);
        QVERIFY(copia->vendita().testata().nuova());
        // The source stays as it was.
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 3);

        copia->vendita().modificaRiga(m->riga(0).idRiga, [](cRigaVendita& r) {
            r.dQuantita = dec("5");
            r.cImporto = soldi("61");
        });
        copia->vendita().cancellaRiga(m->riga(1).idRiga);
        copia->txtCodCliente->setText(QStringLiteral("31"));
        copia->validaCodiceCliente();
        QVERIFY(copia->salvaVendita());
        const QStringList dopo = righe(sorgente);
        QCOMPARE(dopo.mid(0, 3), prima);
        QCOMPARE(dopo.size(), 4);
        QVERIFY(dopo.at(3).contains(QStringLiteral("|A100|5|61|")));
    }

    // "ALTRI PAGAM.": the causals the till offers; the sale moves into a new
    // bill with the chosen causal and its customer, a new sale starts here
    // without a question; four bills open leave the sale where it is; a
    // cancelled choice does nothing.
    void altriPagamenti()
    {
        // Bill 1 taken: the named customer's sale moves to bill 3.
        gConti[0] = new cContoFinto;
        gConti[3] = new cContoFinto;
        frmMain* f = apri(1);
        f->txtCodCliente->setText(QStringLiteral("120"));
        f->validaCodiceCliente();
        QCOMPARE(f->vendita().testata().lIDCliente, n.rossi);
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "2", "10"));
        m_sceltaRicerca = QStringLiteral("%1|").arg(n.incassoCarta);
        f->cmdComando[10]->click();
        QCOMPARE(m_ricerche, QStringList{"SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Causali WHERE MOSTRAVB = 1 [multi]"});
        auto* nuova = qobject_cast<frmMain*>(gConti[2].data());
        QVERIFY(nuova);
        QCOMPARE(nuova->lIDPagamentoSelezionato(), n.incassoCarta);
        QCOMPARE(nuova->lblDescPagamento->text(), QStringLiteral("Carta"));
        QCOMPARE(nuova->vendita().testata().lIDCliente, n.rossi);
        QCOMPARE(nuova->vendita().modelloRighe()->rowCount(), 1);
        QCOMPARE(nuova->vendita().modelloRighe()->riga(0).stato, StatoRiga::Nuova);
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 0);
        QVERIFY(!f->vendita().stato().bVenditaModificata);
        QCOMPARE(m_env->msg().calls().size(), 0);
        QVERIFY(gFlagVenditeSospese);
        QTRY_VERIFY_WITH_TIMEOUT(!gFlagVenditeSospese, 4000);

        // Four bills: the sale stays.
        aggiungi(f, n.riga(n.p1, QStringLiteral("A100"), "1", "10"));
        f->cmdComando[10]->click();
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Nessun conto disponibile!\rChiudere prima un conto e riprovare.")});
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 1);
        QVERIFY(f->vendita().stato().bVenditaModificata);

        // Nothing chosen.
        m_sceltaRicerca.clear();
        m_env->msg().clear();
        f->cmdComando[10]->click();
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 1);
    }

    // "&QUARNELO": the back office of the parent folder, started without a
    // shell; missing, the cashier is told and the till goes on.
    void quarnelo()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("banco")));
        cPaths::setProgramFolder(dir.path() + QStringLiteral("/banco"));
        frmMain* f = apri(0);
        f->cmdComando[11]->click();
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Impossibile avviare Quarnelo: programma non trovato.")});

        QFile programma(dir.path() + QStringLiteral("/prgQuarnelo"));
        QVERIFY(programma.open(QIODevice::WriteOnly));
        programma.write("#!/bin/sh\necho avviato > \"$PWD/avviato.txt\"\n");
        programma.close();
        programma.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env->msg().clear();
        f->cmdComando[11]->click();
        QTRY_VERIFY(QFile::exists(dir.path() + QStringLiteral("/avviato.txt")));
        QCOMPARE(m_env->msg().calls().size(), 0);
        cPaths::setProgramFolder(m_env->programFolder());
    }

    // The windows opened from the bill; the suspended sales hold the focus
    // where it is for two seconds.
    void finestre_data()
    {
        QTest::addColumn<int>("comando");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("vendite sospese") << 12 << "visualizzaDocDaStampare";
        QTest::newRow("converti") << 13 << "convertiVendita";
        QTest::newRow("incasso") << 17 << "showPagamenti";
        QTest::newRow("elenco movimenti") << 18 << "showRiepilogoMovimenti";
        QTest::newRow("movimenti cliente") << 19 << "showRiepilogoMovimentiCliente";
    }
    void finestre()
    {
        QFETCH(int, comando);
        QFETCH(QString, attesa);
        frmMain* f = apri(0);
        if (comando == 12)
            QTest::keyClick(f->txtCodProdotto, Qt::Key_F11);
        else
            f->cmdComando_Click(comando);
        QCOMPARE(m_chiamate.elenco, QStringList{attesa});
        QCOMPARE(gFlagVenditeSospese, comando == 12);
        if (comando == 12)
            QTRY_VERIFY_WITH_TIMEOUT(!gFlagVenditeSospese, 4000);
        QCOMPARE(f->cmdComando[19]->toolTip(),
                 QStringLiteral("Fai click per visualizzare i Movimenti del cliente selezionato"));
    }

    // A whole sale with keys and the scanner: the customer, two scanned
    // products, a quantity, F5 through the change calculator, the receipt
    // on the register equal to the amount due, then the next sale.
    void venditaDaTastiera()
    {
        cRegistratoreSimulato reg;
        QVERIFY(collegaRegistratore(reg));
        gMonitor = 1;
        gConti[3] = new cContoFinto;
        frmMain* f = apri(0);

        f->txtCodCliente->setFocus();
        f->txtCodCliente->selectAll();
        QTest::keyClicks(f->txtCodCliente, QStringLiteral("31"));
        QTest::keyClick(f->txtCodCliente, Qt::Key_Return);
        QCOMPARE(f->vendita().testata().lIDCliente, n.banco);

        // Each key where the focus is, as the keyboard and the scanner type.
        const auto digita = [](const QString& testo) {
            for (QChar c : testo)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        digita(QStringLiteral("$8001"));
        digita(QStringLiteral("$8002"));
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 2);
        // The quantity of the line just scanned.
        QCOMPARE(QApplication::focusWidget(), f->txtQta);
        digita(QStringLiteral("3"));
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 2);
        QCOMPARE(f->vendita().modelloRighe()->riga(1).dQuantita, dec("3"));
        const QString dovuto = f->lblMainDisplay->text();
        QCOMPARE(dovuto, QStringLiteral("21,35"));

        QString resto;
        rispondiPagamento([&](frmPagamento* d) {
            QTest::keyClicks(d->txtPagato, QStringLiteral("25"));
            QTest::keyClick(d->txtPagato, Qt::Key_Return);
            resto = d->lblResto->text();
            QTest::keyClick(d->txtPagato, Qt::Key_Escape);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(resto, QStringLiteral("3,65"));
        QCOMPARE(venditeSalvate(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(reg.scontrini().size(), 1, 5000);
        QCOMPARE(reg.scontrini().at(0).cTotaleRegistratore, soldi("21.35"));
        QCOMPARE(f->lblUltimaVendita->text(), dovuto);

        // The function keys reach the window from any of its fields.
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F2);
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 0);
        QCOMPARE(f->txtProg->text(), QStringLiteral("(Auto)"));
        QCOMPARE(m_env->msg().calls().size(), 0);
        chiudiRegCassa();
    }
};

QTEST_MAIN(tst_frmMainComandi)
#include "tst_frmMainComandi.moc"
