// The bill window offscreen, from a code to a sale line: the lookup with
// its picker and questions (replacement, under stock), the red "NON
// TROVATO!", the quantity of a product already in the sale, a code typed
// over a selected line, the entry row loaded from the product (discounts,
// gross price), the entry-row check, and adding and rewriting lines
// (under cost, line states, operator, return colour, insert position, the
// line amount of the sale's line rule).

#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/ui/bAvvioClient.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/bValida.h"
#include "common/ui/bCampi.h"
#include "platform/cRecordset.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace client;

namespace {

Currency c(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

Decimale q(int n)
{
    return Decimale::fromInt(n);
}

// The scripted list picker: records what it was shown and chooses the row
// of a code, or closes without a choice when the code is empty.
struct cPicker {
    QString scelta;
    QStringList mostrati;
    QString colonne;
    bool bNuovo = true;
    bool bMulti = true;
    int chiamate = 0;
    SelettoreElenco prima;

    cPicker()
    {
        prima = setSelettoreElenco([this](cRecordset& rs, const QString& sColonne, bool bCmdNew, bool bM) {
            ++chiamate;
            colonne = sColonne;
            bNuovo = bCmdNew;
            bMulti = bM;
            mostrati.clear();
            for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
                mostrati << rs.text(QStringLiteral("CODICE"));
            cSceltaElenco s;
            for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
                if (!scelta.isEmpty() && rs.text(QStringLiteral("CODICE")) == scelta) {
                    s.bSelected = true;
                    s.ridScelti << qint32(rs.integer(QStringLiteral("RID")));
                    return s;
                }
            rs.MoveFirst();
            return s;
        });
    }
    ~cPicker() { setSelettoreElenco(std::move(prima)); }
};

} // namespace

class tst_frmMainProdotto : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;
    std::unique_ptr<cPicker> m_picker;
    qint32 m_iva = 0;
    qint32 m_magazzino = 0;
    qint32 m_banco = 0;
    qint32 m_tipo = 0;
    frmMain* m_f = nullptr;

    // A product of list price listino (VAT 22 %), its code also its
    // description's end; more columns through an UPDATE.
    qint32 prodotto(const QString& codice, double listino = 10, const QString& altro = QString())
    {
        cDatiTest t;
        cDatiTest::Prodotto p;
        p.codice = codice;
        p.descrizione = QStringLiteral("Prodotto ") + codice;
        p.iva = m_iva;
        p.listino1 = listino;
        p.setGiacenza = false;
        const qint32 rid = t.prodotto(p);
        if (rid > 0 && !altro.isEmpty())
            esegui(QStringLiteral("UPDATE Prodotti SET ") + altro + QStringLiteral(" WHERE RID = ?"), {rid});
        return rid;
    }

    frmMain* apri()
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[1] = f;
        f->startMe(1);
        m_f = f;
        return f;
    }

    // A code through the lookup, scanned (the reader's prefix clears the
    // entry row) or typed after a new line was asked for.
    bool cerca(const QString& codice, bool bScansione = true, bool bParziale = false, qint32* iRiga = nullptr,
               bool* bPresente = nullptr)
    {
        m_f->resetRiga(false);
        m_f->vendita().stato().bBarcode = bScansione;
        m_f->txtCodProdotto->setText(codice);
        qint32 riga = 0;
        bool presente = false;
        const bool r = m_f->getProdotto(-1, codice, riga, bParziale, presente);
        m_f->vendita().stato().bBarcode = false;
        if (iRiga)
            *iRiga = riga;
        if (bPresente)
            *bPresente = presente;
        return r;
    }

    // The codes of the lines, in grid order; a deleted line in brackets.
    QString righe() const
    {
        const cVendita& v = m_f->vendita();
        QStringList s;
        for (const cRigaVendita& r : v.modelloRighe()->righe())
            s << (r.cancellata() ? u'(' + r.sCodice + u')' : r.sCodice);
        return s.join(u' ');
    }

    const cRigaVendita& riga(int i) const { return m_f->vendita().modelloRighe()->riga(i); }

    QStringList messaggi() const { return m_env->msg().texts(); }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        resetGlobaliVendita();
        cDatiTest d;
        m_iva = d.iva(22, QStringLiteral("T22"));
        m_magazzino = d.magazzino();
        const qint32 causale = d.causale({.origine = cDatiTest::Magazzino, .destinazione = cDatiTest::Cliente,
                                          .magazzinoOrigine = m_magazzino, .operazione = true});
        m_tipo = d.tipoDocumento({.codice = QStringLiteral("VB"), .causale = causale});
        m_banco = d.cliente({.denominazione = QStringLiteral("Cliente banco"), .numero = 31});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        gTipoDocVb = m_tipo;
        gClientePredefinito = m_banco;
        client::gIDCassa = 1;
        client::gDecimaliDopo = 2;
        setCreaConto([] { return new frmMain; });
        setMostraOpzioni({});
        m_picker = std::make_unique<cPicker>();
    }

    void cleanup()
    {
        m_picker.reset();
        if (m_f)
            delete m_f;
        m_f = nullptr;
        gConti[1] = nullptr;
        rilasciaAvvioClient();
        m_env.reset();
    }

    // Exact and partial matching: a barcode is found both ways; partial
    // "12" offers A120, 312 and X12 in the picker (brand code, code, key),
    // one choice without a new button; a closed picker takes nothing; a
    // code wins over the key the row holds.
    void ricerca_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<bool>("parziale");
        QTest::addColumn<QString>("scelta");
        QTest::addColumn<bool>("trovato");
        QTest::addColumn<QString>("mostrati");
        QTest::addColumn<QString>("righe");
        QTest::newRow("barcode esatto") << "8001" << false << "" << true << "" << "B7";
        QTest::newRow("barcode parziale") << "8001" << true << "" << true << "" << "B7";
        QTest::newRow("codice esatto") << "312" << false << "" << true << "" << "312";
        QTest::newRow("parziale con scelta") << "12" << true << "X12" << true << "312 X12 A120" << "X12";
        QTest::newRow("scelta annullata") << "12" << true << "" << false << "312 X12 A120" << "";
    }

    void ricerca()
    {
        QFETCH(QString, codice);
        QFETCH(bool, parziale);
        QFETCH(QString, scelta);
        QFETCH(bool, trovato);
        QFETCH(QString, mostrati);
        QFETCH(QString, righe);
        QVERIFY(esegui(QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (400, 'ZZ', 'Z')")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (401, 'AA', 'A')")));
        prodotto(QStringLiteral("A120"), 10, QStringLiteral("FK_MARCA = 400"));
        prodotto(QStringLiteral("312"));
        prodotto(QStringLiteral("X12"), 10, QStringLiteral("FK_MARCA = 401"));
        prodotto(QStringLiteral("B7"), 10, QStringLiteral("BARCODE = '8001'"));
        m_picker->scelta = scelta;
        apri();
        const bool r = cerca(codice, true, parziale);
        QCOMPARE(r, trovato);
        QCOMPARE(m_picker->mostrati.join(u' '), mostrati);
        if (!mostrati.isEmpty()) {
            QCOMPARE(m_picker->colonne,
                     QStringLiteral("Marca\u00A4800\u00A4CODMARCA|Codice\u00A41800\u00A4CODICE|"
                                    "Descrizione\u00A44500\u00A4PRODOTTO|"));
            QVERIFY(!m_picker->bNuovo);
            QVERIFY(!m_picker->bMulti);
        }
        QCOMPARE(this->righe(), righe);
        QCOMPARE(ado().getConnectionCount(), 0);
        if (trovato) {
            QCOMPARE(m_f->txtCodProdotto->text(), righe);
            QCOMPARE(m_f->txtQta->text(), QStringLiteral("1,00"));
            QCOMPARE(m_f->flxVB->currentIndex().row(), 0);
        }
        QCOMPARE(messaggi(), QStringList());
    }

    // The code typed while the row holds another product's key finds the
    // code's product, on the line of the other one.
    void codiceVinceSullaChiave()
    {
        const qint32 a = prodotto(QStringLiteral("A"));
        prodotto(QStringLiteral("B"));
        apri();
        qint32 iRiga = 0;
        bool bPresente = true;
        bool parziale = false;
        QVERIFY(m_f->getProdotto(a, QString(), iRiga, parziale, bPresente));
        QCOMPARE(iRiga, 1);
        QVERIFY(!bPresente);
        QVERIFY(m_f->getProdotto(a, QStringLiteral("B"), iRiga, parziale, bPresente));
        QCOMPARE(righe(), QStringLiteral("B (A)"));
        QCOMPARE(m_f->vendita().rigaEditor().sCodProdotto, QStringLiteral("B"));
    }

    // A disabled product is not found even typed exactly: "ARTICOLO" and
    // "NON TROVATO!" in red for half a second, from a timer; then the row
    // empty and the colour back.
    void nonTrovato()
    {
        prodotto(QStringLiteral("SPENTO"), 10, QStringLiteral("DISABILITATO = 1"));
        apri();
        const QColor prima = m_f->txtCodProdotto->palette().color(QPalette::Text);
        qint32 iRiga = 7;
        bool bPresente = true;
        m_f->txtCodProdotto->setText(QStringLiteral("SPENTO"));
        bool parziale = false;
        QVERIFY(!m_f->getProdotto(-1, QStringLiteral("SPENTO"), iRiga, parziale, bPresente));
        QCOMPARE(iRiga, 7);
        QVERIFY(!bPresente);
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("ARTICOLO"));
        QCOMPARE(m_f->txtDescProdotto->text(), QStringLiteral("NON TROVATO!"));
        QCOMPARE(m_f->txtCodProdotto->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(m_f->txtDescProdotto->palette().color(QPalette::Text), QColor(255, 0, 0));
        QVERIFY(m_f->nonTrovatoAttivo());
        QVERIFY(m_f->lampeggioAttivo());
        // A key typed during the flash waits for its end.
        m_f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_f));
        m_f->txtCodProdotto->setFocus();
        QTest::keyClick(m_f->txtCodProdotto, Qt::Key_A);
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("ARTICOLO"));
        QTRY_VERIFY(!m_f->nonTrovatoAttivo());
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("a"));
        m_f->txtCodProdotto->clear();
        QCOMPARE(m_f->txtDescProdotto->text(), QString());
        QCOMPARE(m_f->txtCodProdotto->palette().color(QPalette::Text), prima);
        QCOMPARE(righe(), QString());
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // Two layers of the product in the till's warehouse: one row, no
    // picker, their stock summed.
    void dueStrati()
    {
        const qint32 p = prodotto(QStringLiteral("DUE"));
        cDatiTest t;
        QVERIFY(t.strato(p, m_magazzino, 4.5, 2) > 0);
        QVERIFY(t.strato(p, m_magazzino, 5.25, 1.5) > 0);
        gGiacenzaMagazzino = 1;
        gIDMagazzino = m_magazzino;
        apri();
        QVERIFY(cerca(QStringLiteral("DUE")));
        QCOMPARE(m_picker->chiamate, 0);
        QCOMPARE(m_f->findChild<QLabel*>(QStringLiteral("lblGiacenza"))->text(), QStringLiteral("3,50"));
        // The layer the goods leave from: the oldest with stock.
        QCOMPARE(m_f->vendita().rigaEditor().cPrezzoAcquisto, c("4.5"));
    }

    // The panel's cost and margin as the cashier reads them: cost 8 at net
    // 10 gives 2 and 25 on the cost; the plain average of the layers (4 and
    // 6, whatever their quantities) with PCType 0; nothing above 0 shows
    // N/D. The entry row's purchase price is filled only when it has none.
    void pannelloMargine_data()
    {
        QTest::addColumn<int>("pcType");
        QTest::addColumn<double>("acquisto");
        QTest::addColumn<bool>("strati");
        QTest::addColumn<QString>("acquistoRiga");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("margine");
        QTest::addColumn<QString>("percentuale");
        QTest::addColumn<QString>("acquistoDopo");
        QTest::newRow("prezzo di acquisto") << 1 << 8.0 << false << "0" << "8,00" << "2,00" << "25,00" << "8";
        QTest::newRow("acquisto della riga tenuto") << 1 << 8.0 << false << "3" << "8,00" << "2,00" << "25,00" << "3";
        QTest::newRow("media degli strati") << 0 << 0.0 << true << "0" << "5,00" << "5,00" << "100,00" << "5";
        QTest::newRow("nessun costo") << 1 << 0.0 << false << "0" << "N/D" << "N/D" << "N/D" << "0";
    }

    void pannelloMargine()
    {
        QFETCH(int, pcType);
        QFETCH(double, acquisto);
        QFETCH(bool, strati);
        QFETCH(QString, acquistoRiga);
        QFETCH(QString, costo);
        QFETCH(QString, margine);
        QFETCH(QString, percentuale);
        QFETCH(QString, acquistoDopo);
        const qint32 p = prodotto(QStringLiteral("MRG"));
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET PrezzoAcquisto = ? WHERE RID = ?"), {acquisto, p}));
        if (strati) {
            cDatiTest t;
            QVERIFY(t.strato(p, m_magazzino, 4, 10) > 0);
            QVERIFY(t.strato(p, m_magazzino, 6, 0) > 0);
        }
        const qint16 pcPrima = gPCType;
        gPCType = qint16(pcType);
        apri();
        m_f->vendita().rigaEditor().cPrezzoAcquisto = c(acquistoRiga.toLatin1().constData());
        m_f->showMargineProdotto(p, Currency(10));
        gPCType = pcPrima;
        const auto testo = [this](const char* nome) { return m_f->findChild<QLabel*>(QLatin1String(nome))->text(); };
        QCOMPARE(testo("lblPrezzoCosto"), costo);
        QCOMPARE(testo("lblMargineEuro"), margine);
        QCOMPARE(testo("lblMarginePerc"), percentuale);
        QCOMPARE(m_f->vendita().rigaEditor().cPrezzoAcquisto, c(acquistoDopo.toLatin1().constData()));
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(messaggi(), QStringList());
    }

    // A product the panel cannot find leaves what it showed; the
    // alternatives of the next product replace the previous list.
    void pannelloProdottoNonTrovato()
    {
        const qint32 a = prodotto(QStringLiteral("PA"), 10, QStringLiteral("PLISTINO = 12.5, UBICAZIONE = 'S1'"));
        const qint32 b = prodotto(QStringLiteral("PB"));
        QVERIFY(esegui(QStringLiteral("INSERT INTO ProdottiAlternativi (FK_PRODOTTO1, FK_PRODOTTO2) VALUES (?, ?)"),
                       {a, b}));
        apri();
        m_f->showInfrmazioniStatic(a);
        m_f->showAlternativi(a);
        const auto testo = [this](const char* nome) { return m_f->findChild<QLabel*>(QLatin1String(nome))->text(); };
        QCOMPARE(testo("lblPrezzoListinoPanel"), QStringLiteral("12,50"));
        QCOMPARE(testo("lblUbicazione"), QStringLiteral("S1"));
        QCOMPARE(m_f->lswAlternativi->topLevelItemCount(), 1);
        QCOMPARE(m_f->lswAlternativi->topLevelItem(0)->text(1), QStringLiteral("PB"));
        m_f->showInfrmazioniStatic(999999);
        QCOMPARE(testo("lblPrezzoListinoPanel"), QStringLiteral("12,50"));
        QCOMPARE(testo("lblUbicazione"), QStringLiteral("S1"));
        m_f->showAlternativi(b);
        QCOMPARE(m_f->lswAlternativi->topLevelItemCount(), 1);
        QCOMPARE(m_f->lswAlternativi->topLevelItem(0)->text(1), QStringLiteral("PA"));
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(messaggi(), QStringList());
    }

    // The under-stock rules with SottoScorta 1 on a stock-managed product:
    // the block question (also with the warning on), Yes a return, No the
    // code left selected without a product; the warning question; stock
    // 0,5 asks nothing.
    void sottoScorta_data()
    {
        QTest::addColumn<double>("giacenza");
        QTest::addColumn<bool>("blocca");
        QTest::addColumn<bool>("avvisa");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("domanda");
        QTest::addColumn<bool>("trovato");
        QTest::addColumn<QString>("qta");
        const QString blocco = QStringLiteral(
            "Impossibile scaricare il prodotto [Prodotto S].\rLa scorta di [0,00] \u00E8 inferiore al limite "
            "consentito.\r\rSi desidera effettuare il reso?");
        const QString avviso = QStringLiteral(
            "Attenzione! La giacenza del prodotto [Prodotto S] \u00E8 inferiore a [1].\rScegliere [S\u00EC] per "
            "continuare oppure [No] per annullare l'operazione");
        const int si = int(MsgResult::Yes), no = int(MsgResult::No);
        QTest::newRow("blocco, reso") << 0.0 << true << false << si << blocco << true << "-1,00";
        QTest::newRow("blocco e avviso, reso") << 0.0 << true << true << si << blocco << true << "-1,00";
        QTest::newRow("blocco, no") << 0.0 << true << false << no << blocco << false << "";
        QTest::newRow("avviso, si") << 0.0 << false << true << si << avviso << true << "1,00";
        QTest::newRow("avviso, no") << 0.0 << false << true << no << avviso << false << "";
        QTest::newRow("giacenza 0,5") << 0.5 << true << true << si << "" << true << "1,00";
    }

    void sottoScorta()
    {
        QFETCH(double, giacenza);
        QFETCH(bool, blocca);
        QFETCH(bool, avvisa);
        QFETCH(int, risposta);
        QFETCH(QString, domanda);
        QFETCH(bool, trovato);
        QFETCH(QString, qta);
        prodotto(QStringLiteral("S"), 10, QStringLiteral("SETGIACENZA = 1, GIACENZA = %1").arg(giacenza));
        const qint32 altro = prodotto(QStringLiteral("ALTRO"));
        gSottoScorta = 1;
        gBloccaSottoScorta = blocca;
        gAvvisaSottoScorta = avvisa;
        apri();
        // A product already on the row and its line.
        QVERIFY(cerca(QStringLiteral("ALTRO")));
        m_env->msg().clear();
        m_env->msg().answer(MsgResult(risposta));
        m_f->txtCodProdotto->setText(QStringLiteral("S"));
        qint32 iRiga = 0;
        bool bPresente = true;
        bool parziale = false;
        m_f->vendita().stato().bBarcode = true;
        QCOMPARE(m_f->getProdotto(-1, QStringLiteral("S"), iRiga, parziale, bPresente), trovato);
        QCOMPARE(messaggi(), domanda.isEmpty() ? QStringList() : QStringList{domanda});
        QCOMPARE(ado().getConnectionCount(), 0);
        if (trovato) {
            // Typed over the line of the other product: in its place.
            QCOMPARE(righe(), QStringLiteral("S (ALTRO)"));
            QCOMPARE(m_f->txtQta->text(), qta);
            QCOMPARE(m_f->chkReso->isChecked(), qta.startsWith(u'-'));
            QCOMPARE(riga(0).dQuantita, qta.startsWith(u'-') ? q(-1) : q(1));
            return;
        }
        // Refused: nothing added; the existing-line output as it was.
        QVERIFY(bPresente);
        QCOMPARE(righe(), QStringLiteral("ALTRO"));
        if (blocca) {
            QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("S"));
            QCOMPARE(m_f->txtCodProdotto->selectedText(), QStringLiteral("S"));
            QCOMPARE(tag(m_f->txtCodProdotto), QStringLiteral("-1"));
            QCOMPARE(m_f->vendita().rigaEditor().lIDProdotto, -1);
        } else {
            // The row untouched: still the other product on its line.
            QCOMPARE(m_f->vendita().rigaEditor().lIDProdotto, altro);
            QCOMPARE(m_f->vendita().rigaEditor().idRigaInModifica, riga(0).idRiga);
        }
    }

    // The replacement question: Yes ends with the replacement on the line,
    // No with the product typed.
    void sostituito_data()
    {
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("righe");
        QTest::newRow("si") << int(MsgResult::Yes) << "NUOVO";
        QTest::newRow("no") << int(MsgResult::No) << "VECCHIO";
    }

    void sostituito()
    {
        QFETCH(int, risposta);
        QFETCH(QString, righe);
        const qint32 nuovo = prodotto(QStringLiteral("NUOVO"));
        prodotto(QStringLiteral("VECCHIO"), 10, QStringLiteral("FK_SOSTITUITO = %1").arg(nuovo));
        apri();
        m_env->msg().answer(MsgResult(risposta));
        QVERIFY(cerca(QStringLiteral("VECCHIO")));
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Il prodotto [Prodotto VECCHIO] \u00E8 stato sostituito.\r"
                                                        "Scegliere quello relativo [NUOVO - Prodotto NUOVO]?")});
        QCOMPARE(m_env->msg().calls().at(0).buttons, MsgButtons::YesNo);
        QCOMPARE(this->righe(), righe);
        QCOMPARE(m_f->vendita().rigaEditor().sCodProdotto, righe);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // A product already on a line: scanned it gets one more piece (a return
    // line one more returned piece), not with NoBarcode; typed it keeps its
    // quantity unless NuovaRiga is 1. No line is added.
    void giaPresente_data()
    {
        QTest::addColumn<int>("quantita");
        QTest::addColumn<bool>("scansione");
        QTest::addColumn<int>("noBarcode");
        QTest::addColumn<int>("nuovaRiga");
        QTest::addColumn<QString>("qta");
        QTest::newRow("scansione") << 2 << true << 0 << 0 << "3,00";
        QTest::newRow("scansione su reso") << -2 << true << 0 << 0 << "-3,00";
        QTest::newRow("scansione con NoBarcode") << 2 << true << 1 << 0 << "2,00";
        QTest::newRow("digitato") << 2 << false << 0 << 0 << "2,00";
        QTest::newRow("digitato con NuovaRiga") << 2 << false << 0 << 1 << "3,00";
    }

    void giaPresente()
    {
        QFETCH(int, quantita);
        QFETCH(bool, scansione);
        QFETCH(int, noBarcode);
        QFETCH(int, nuovaRiga);
        QFETCH(QString, qta);
        prodotto(QStringLiteral("P"));
        prodotto(QStringLiteral("Q"));
        gNoBarcode = qint16(noBarcode);
        gNuovaRiga = qint16(nuovaRiga);
        apri();
        QVERIFY(cerca(QStringLiteral("P")));
        QVERIFY(cerca(QStringLiteral("Q")));
        const qint32 id = riga(0).idRiga;
        QVERIFY(m_f->vendita().modificaRiga(id, [&](cRigaVendita& r) { r.dQuantita = q(quantita); }));
        qint32 iRiga = 0;
        bool bPresente = false;
        QVERIFY(cerca(QStringLiteral("P"), scansione, false, &iRiga, &bPresente));
        QVERIFY(bPresente);
        QCOMPARE(iRiga, 1);
        QCOMPARE(righe(), QStringLiteral("P Q"));
        QCOMPARE(m_f->txtQta->text(), qta);
        QCOMPARE(m_f->vendita().rigaEditor().idRigaInModifica, id);
        // The quantity accepted is written back over that line.
        QCOMPARE(testoDecimale(riga(0).dQuantita, 2), qta);
        QCOMPARE(m_f->flxVB->currentIndex().row(), 0);
    }

    // A code typed over a selected line replaces that line at its place
    // without a question; the next confirmation rewrites that line, not the
    // last one.
    void sopraRigaSelezionata()
    {
        for (const char* s : {"A", "B", "C", "X"})
            prodotto(QString::fromLatin1(s));
        apri();
        for (const char* s : {"A", "B", "C"})
            QVERIFY(cerca(QString::fromLatin1(s)));
        // Line 2 selected: loaded into the row.
        QVERIFY(m_f->vendita().caricaRigaInEditor(riga(1).idRiga));
        m_env->msg().clear();
        qint32 iRiga = 0;
        bool bPresente = false;
        bool parziale = false;
        m_f->txtCodProdotto->setText(QStringLiteral("X"));
        QVERIFY(m_f->getProdotto(-1, QStringLiteral("X"), iRiga, parziale, bPresente));
        QCOMPARE(iRiga, 2);
        QCOMPARE(righe(), QStringLiteral("A X (B) C"));
        QCOMPARE(riga(2).stato, StatoRiga::Cancellata);
        QCOMPARE(messaggi(), QStringList());
        // The confirmation of a new quantity.
        m_f->vendita().rigaEditor().dQuantita = q(4);
        m_f->txtQta->setText(QStringLiteral("4,00"));
        bool b = false;
        QCOMPARE(m_f->addNewElement(0, b), 2);
        QCOMPARE(riga(1).sCodice, QStringLiteral("X"));
        QCOMPARE(riga(1).dQuantita, q(4));
        QCOMPARE(riga(3).dQuantita, q(1));
    }

    // The discounts of a loaded product: its own flat discount, else the
    // customer's; with neither the band rules for a quantity not 0.
    void sconti_data()
    {
        QTest::addColumn<double>("prodotto");
        QTest::addColumn<double>("cliente");
        QTest::addColumn<QString>("sconti");
        QTest::addColumn<bool>("forfait");
        QTest::newRow("prodotto 10, cliente 5") << 10.0 << 5.0 << "10,00/0,00/0,00" << true;
        QTest::newRow("prodotto 0, cliente 5") << 0.0 << 5.0 << "5,00/0,00/0,00" << true;
        QTest::newRow("regole") << 0.0 << 0.0 << "20,00/2,50/0,00" << false;
    }

    void sconti()
    {
        QFETCH(double, prodotto);
        QFETCH(double, cliente);
        QFETCH(QString, sconti);
        QFETCH(bool, forfait);
        for (const char* s : {"INSERT INTO FasceClienti (RID, CODICE, DESCRIZIONE) VALUES (200, 'F1', 'Fascia 1')",
                              "INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (300, 'CAT', 'Regole')",
                              "INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (501, 300, 200, "
                              "Null)",
                              "INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, "
                              "Sconto3) VALUES (501, 1, 10, 20, 2.5, 0)"})
            QVERIFY(esegui(QString::fromLatin1(s)));
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET FK_FASCIACLIENTE = 200, SCONTO = ? WHERE RID = ?"),
                       {cliente, m_banco}));
        this->prodotto(QStringLiteral("P"), 10, QStringLiteral("FK_CATSCOVEN = 300, SCONTO = %1").arg(prodotto));
        apri();
        QVERIFY(cerca(QStringLiteral("P")));
        const QString mostrati = m_f->txtSconto1->text() + u'/' + m_f->txtSconto2->text() + u'/' + m_f->txtSconto3->text();
        QCOMPARE(mostrati, sconti);
        QCOMPARE(tag(m_f->txtSconto1), m_f->txtSconto1->text());
        QCOMPARE(m_f->vendita().rigaEditor().bScontoForfettario, forfait);
        QCOMPARE(m_f->findChild<QLabel*>(QStringLiteral("lblCatSconto"))->text(), QStringLiteral("Regole"));
    }

    // With quantity 0 in the row no rule applies; the entry-row check then
    // names the quantity.
    void scontiQuantitaZero()
    {
        for (const char* s : {"INSERT INTO FasceClienti (RID, CODICE, DESCRIZIONE) VALUES (200, 'F1', 'Fascia 1')",
                              "INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (300, 'CAT', 'Regole')",
                              "INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (501, 300, 200, "
                              "Null)",
                              "INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, "
                              "Sconto3) VALUES (501, -10, 10, 20, 0, 0)"})
            QVERIFY(esegui(QString::fromLatin1(s)));
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET FK_FASCIACLIENTE = 200 WHERE RID = ?"), {m_banco}));
        prodotto(QStringLiteral("A"), 10, QStringLiteral("FK_CATSCOVEN = 300"));
        prodotto(QStringLiteral("B"), 10, QStringLiteral("FK_CATSCOVEN = 300"));
        apri();
        QVERIFY(cerca(QStringLiteral("A")));
        QCOMPARE(m_f->txtSconto1->text(), QStringLiteral("20,00"));
        // Line A's quantity 0 in the row, then B typed over it.
        m_f->vendita().rigaEditor().dQuantita = Decimale();
        m_f->txtQta->setText(QStringLiteral("0,00"));
        QString scontoAllaDomanda;
        m_env->msg().onCall = [&](const cScriptedCall&) { scontoAllaDomanda = m_f->txtSconto1->text(); };
        qint32 iRiga = 0;
        bool bPresente = false;
        bool parziale = false;
        QVERIFY(!m_f->getProdotto(-1, QStringLiteral("B"), iRiga, parziale, bPresente));
        m_env->msg().onCall = nullptr;
        QCOMPARE(scontoAllaDomanda, QStringLiteral("0,00"));
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Attenzione:\r - Campo [Quantit\u00E0] Obbligatorio\r")});
        QVERIFY(iRiga < 1);
        // The row cleared; A's line deleted, B not added.
        QCOMPARE(righe(), QStringLiteral("(A)"));
        QCOMPARE(m_f->vendita().rigaEditor().lIDProdotto, -1);
    }

    // List 10 at 22 %: the gross list price 12,20 with two decimals whatever
    // the decimals of prices; the list price with them, at full precision
    // in the row and on the line.
    void prezzoLordo_data()
    {
        QTest::addColumn<int>("decimali");
        QTest::addColumn<double>("listino");
        QTest::addColumn<QString>("testoListino");
        QTest::addColumn<QString>("lordo");
        QTest::addColumn<QString>("netto");
        QTest::newRow("2 decimali") << 2 << 10.0 << "10,00" << "12,20" << "10,00";
        QTest::newRow("3 decimali") << 3 << 10.0 << "10,000" << "12,20" << "10,000";
        QTest::newRow("10,005 con 2 decimali") << 2 << 10.005 << "10,01" << "12,21" << "10,01";
    }

    void prezzoLordo()
    {
        QFETCH(int, decimali);
        QFETCH(double, listino);
        QFETCH(QString, testoListino);
        QFETCH(QString, lordo);
        QFETCH(QString, netto);
        client::gDecimaliDopo = qint16(decimali);
        prodotto(QStringLiteral("P"), listino);
        apri();
        QVERIFY(cerca(QStringLiteral("P")));
        QCOMPARE(m_f->txtPrezzoListino->text(), testoListino);
        QCOMPARE(m_f->txtPrezzoListinoLordo->text(), lordo);
        QCOMPARE(m_f->txtPrezzoNetto->text(), netto);
        QCOMPARE(m_f->vendita().rigaEditor().cPrezzoListino, Currency::fromDouble(listino));
        QCOMPARE(riga(0).cPrezzoListino, Currency::fromDouble(listino));
        QCOMPARE(riga(0).cPrezzoNetto, Currency::fromDouble(listino));
    }

    // A causal that works with layers: the layer of a line is named by the
    // price it is sold at, at full precision (10,005 less 10 % is 9,0045,
    // not the 9,00 shown).
    void taglioCausale()
    {
        cDatiTest d;
        const qint32 causale = d.causale({.codice = QStringLiteral("CT"), .origine = cDatiTest::Magazzino,
                                          .destinazione = cDatiTest::Cliente, .magazzinoOrigine = m_magazzino,
                                          .operazione = true, .taglio = true});
        gTipoDocVb = d.tipoDocumento({.codice = QStringLiteral("VBT"), .causale = causale});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        prodotto(QStringLiteral("P"), 10.005, QStringLiteral("SCONTO = 10"));
        apri();
        QVERIFY(cerca(QStringLiteral("P")));
        QCOMPARE(m_f->txtPrezzoNetto->text(), QStringLiteral("9,00"));
        QCOMPARE(riga(0).taglio, std::optional<Currency>(c("9.0045")));
        QCOMPARE(m_f->vendita().rigaEditor().taglio, std::optional<Currency>(c("9.0045")));
        // A rewrite keeps it.
        bool b = false;
        QCOMPARE(m_f->addNewElement(0, b), 1);
        QCOMPARE(riga(0).taglio, std::optional<Currency>(c("9.0045")));
    }

    // The entry-row check: quantity 0 and no price name both fields,
    // quantity first; no product refuses without a word.
    void controllaElemento()
    {
        prodotto(QStringLiteral("P"));
        apri();
        bool ok = true;
        m_f->controllaElemento(ok);
        QVERIFY(!ok);
        QCOMPARE(messaggi(), QStringList());
        QVERIFY(cerca(QStringLiteral("P")));
        m_f->txtQta->setText(QStringLiteral("0"));
        m_f->txtPrezzoNetto->clear();
        m_f->controllaElemento(ok);
        QVERIFY(!ok);
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Attenzione:\r - Campo [Quantit\u00E0] Obbligatorio\r"
                                                        " - Campo [Prezzo] Obbligatorio\r")});
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Exclamation);
        QCOMPARE(QApplication::focusWidget() == m_f->txtCodProdotto || !m_f->isActiveWindow(), true);
        m_f->txtQta->setText(QStringLiteral("2"));
        m_f->txtPrezzoNetto->setText(QStringLiteral("0,00"));
        m_f->controllaElemento(ok);
        QVERIFY(ok);
    }

    // The same product is found again on its ordinary line, not on a
    // deleted one; a code beginning with "/" always gets a new line.
    void righeNuove()
    {
        prodotto(QStringLiteral("P"));
        prodotto(QStringLiteral("/LIBERO"));
        gNoBarcode = 1;
        apri();
        bool bPresente = false;
        QVERIFY(cerca(QStringLiteral("P"), true, false, nullptr, &bPresente));
        QVERIFY(!bPresente);
        QVERIFY(cerca(QStringLiteral("P"), true, false, nullptr, &bPresente));
        QVERIFY(bPresente);
        QCOMPARE(righe(), QStringLiteral("P"));
        QVERIFY(m_f->vendita().cancellaRiga(riga(0).idRiga));
        QVERIFY(cerca(QStringLiteral("P"), true, false, nullptr, &bPresente));
        QVERIFY(!bPresente);
        QVERIFY(cerca(QStringLiteral("/LIBERO")));
        QVERIFY(cerca(QStringLiteral("/LIBERO"), true, false, nullptr, &bPresente));
        QVERIFY(!bPresente);
        QCOMPARE(righe(), QStringLiteral("(P) P /LIBERO /LIBERO"));
        // A new line: state 1, "OldQuantità" 0, the sale changed, the price
        // basis locked.
        QCOMPARE(m_f->vendita().testo(3, colGestione), QStringLiteral("1"));
        QCOMPARE(m_f->vendita().testo(3, colOldQuantita), QStringLiteral("0"));
        QVERIFY(m_f->vendita().stato().bVenditaModificata);
        QVERIFY(!m_f->chkPrezziIva->isEnabled());
    }

    // Under cost: a layer cost 10,00 against a net price 9,50 asks once and
    // not again after Yes; never with SottoCosto off nor at a price of 0;
    // No writes nothing and leaves the sale unchanged.
    void sottoCosto_data()
    {
        QTest::addColumn<int>("sottoCosto");
        QTest::addColumn<double>("listino");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<int>("domande");
        QTest::addColumn<QString>("righe");
        const int si = int(MsgResult::Yes), no = int(MsgResult::No);
        QTest::newRow("si") << 1 << 9.5 << si << 1 << "P";
        QTest::newRow("no") << 1 << 9.5 << no << 1 << "";
        QTest::newRow("spento") << 0 << 9.5 << si << 0 << "P";
        QTest::newRow("prezzo 0") << 1 << 0.0 << si << 0 << "P";
        QTest::newRow("sopra il costo") << 1 << 10.5 << si << 0 << "P";
    }

    void sottoCosto()
    {
        QFETCH(int, sottoCosto);
        QFETCH(double, listino);
        QFETCH(int, risposta);
        QFETCH(int, domande);
        QFETCH(QString, righe);
        const qint32 p = prodotto(QStringLiteral("P"), listino);
        cDatiTest t;
        QVERIFY(t.strato(p, m_magazzino, 10, 5) > 0);
        gSottoCosto = qint16(sottoCosto);
        apri();
        m_env->msg().answer(MsgResult(risposta));
        QCOMPARE(cerca(QStringLiteral("P")), !righe.isEmpty());
        QCOMPARE(messaggi().size(), domande);
        if (domande)
            QCOMPARE(messaggi().at(0), QStringLiteral("Attenzione! Vendita sottocosto.\rContinuare?"));
        QCOMPARE(this->righe(), righe);
        QCOMPARE(m_f->vendita().stato().bVenditaModificata, !righe.isEmpty());
        if (righe.isEmpty())
            return;
        // A further confirmation of the same row asks nothing.
        bool b = false;
        QCOMPARE(m_f->addNewElement(0, b), 1);
        QCOMPARE(messaggi().size(), domande);
    }

    // The refusal on a confirmation: the prices loaded with the product
    // back in the row, the refused net price kept, the line untouched.
    void sottoCostoRifiutato()
    {
        const qint32 p = prodotto(QStringLiteral("P"), 12);
        cDatiTest t;
        QVERIFY(t.strato(p, m_magazzino, 10, 5) > 0);
        gSottoCosto = 1;
        apri();
        QVERIFY(cerca(QStringLiteral("P")));
        QCOMPARE(messaggi(), QStringList());
        m_f->vendita().stato().bVenditaModificata = false;
        // A discount of 25 % brings the price to 9,00.
        cRigaEditor& e = m_f->vendita().rigaEditor();
        e.dSconto1 = Decimale::fromInt(25);
        e.cPrezzoNetto = c("9");
        m_f->txtSconto1->setText(QStringLiteral("25,00"));
        m_f->txtPrezzoNetto->setText(QStringLiteral("9,00"));
        m_env->msg().answer(MsgResult::No);
        bool b = false;
        QCOMPARE(m_f->addNewElement(0, b), 0);
        QCOMPARE(messaggi().size(), 1);
        QCOMPARE(m_f->txtSconto1->text(), QStringLiteral("0,00"));
        QCOMPARE(e.dSconto1, Decimale());
        QCOMPARE(m_f->txtPrezzoListino->text(), QStringLiteral("12,00"));
        QCOMPARE(e.cPrezzoNetto, c("9"));
        QCOMPARE(riga(0).cPrezzoNetto, c("12"));
        QVERIFY(!m_f->vendita().stato().bVenditaModificata);
    }

    // A saved line rewritten gets state 2 and keeps its loaded quantity and
    // its first operator; a return quantity draws it red from column 2 to
    // 29, back to normal at 1.
    void rigaSalvata()
    {
        prodotto(QStringLiteral("P"));
        apri();
        cRigaVendita r;
        r.lRid = 77;
        r.stato = StatoRiga::Invariata;
        r.lIDProdotto = 1;
        r.sCodice = QStringLiteral("P");
        r.dQuantita = q(4);
        r.dQuantitaCaricata = q(4);
        r.lIDVenditore = 5;
        r.sDescVenditore = QStringLiteral("Anna");
        const qint32 id = m_f->vendita().aggiungiRiga(r);
        QVERIFY(m_f->vendita().caricaRigaInEditor(id));
        gIDVenditore = 6;
        gDescVenditore = QStringLiteral("Bruno");
        m_f->vendita().rigaEditor().dQuantita = q(-1);
        m_f->txtQta->setText(QStringLiteral("-1,00"));
        m_f->txtPrezzoNetto->setText(QStringLiteral("1,00"));
        bool b = false;
        QCOMPARE(m_f->addNewElement(0, b), 1);
        const cVendita& v = m_f->vendita();
        QCOMPARE(v.testo(0, colGestione), QStringLiteral("2"));
        QCOMPARE(v.testo(0, colOldQuantita), QStringLiteral("4"));
        QCOMPARE(v.testo(0, colIDVenditore), QStringLiteral("5"));
        QCOMPARE(v.testo(0, colDescVenditore), QStringLiteral("Anna"));
        const QAbstractItemModel* m = m_f->flxVB->model();
        for (int col = 0; col < NumColonneGriglia; ++col) {
            const QVariant colore = m->data(m->index(0, col), Qt::ForegroundRole);
            QCOMPARE(colore.isValid() && colore.value<QColor>() == QColor(255, 0, 0),
                     col >= colMarca && col <= colTotIvaProd);
        }
        m_f->vendita().rigaEditor().dQuantita = q(1);
        m_f->txtQta->setText(QStringLiteral("1,00"));
        QCOMPARE(m_f->addNewElement(0, b), 1);
        for (int col = 0; col < NumColonneGriglia; ++col)
            QVERIFY(!m->data(m->index(0, col), Qt::ForegroundRole).isValid());
    }

    // A new line inserted at line 3 of five moves lines 3 to 5 down.
    void inserimento()
    {
        for (const char* s : {"A", "B", "C", "D", "E"})
            prodotto(QString::fromLatin1(s));
        const qint32 x = prodotto(QStringLiteral("X"));
        apri();
        for (const char* s : {"A", "B", "C", "D", "E"})
            QVERIFY(cerca(QString::fromLatin1(s)));
        cRigaEditor e;
        e.lIDProdotto = x;
        e.sCodProdotto = QStringLiteral("X");
        e.dQuantita = q(1);
        bool b = false;
        QCOMPARE(m_f->addElement(e, false, 0, 3, b), 3);
        QVERIFY(!b);
        QCOMPARE(righe(), QStringLiteral("A B X C D E"));
        QCOMPARE(m_f->flxVB->currentIndex().row(), 2);
    }

    // 3 pieces of list 10,00 less 33,33 % at 22 %: 24,39 in column 21, as
    // the sale's line rule and the totals have it.
    void importoRiga()
    {
        prodotto(QStringLiteral("P"), 10, QStringLiteral("SCONTO = 33.33"));
        apri();
        QVERIFY(cerca(QStringLiteral("P")));
        QCOMPARE(m_f->txtSconto1->text(), QStringLiteral("33,33"));
        m_f->vendita().rigaEditor().dQuantita = q(3);
        m_f->txtQta->setText(QStringLiteral("3,00"));
        bool b = false;
        const qint32 iRiga = m_f->addNewElement(0, b);
        QCOMPARE(iRiga, 1);
        m_f->aggiornaDopoInserimento(iRiga);
        QCOMPARE(m_f->vendita().testo(0, colImporto), QStringLiteral("24,39"));
        QCOMPARE(m_f->flxVB->model()->index(0, colImporto).data().toString(), QStringLiteral("24,39"));
        QCOMPARE(m_f->lblMainDisplay->text(), QStringLiteral("24,39"));
        QCOMPARE(m_f->vendita().testo(0, colSconto), QStringLiteral("33,33+0+0"));
    }
};

QTEST_MAIN(tst_frmMainProdotto)

#include "tst_frmMainProdotto.moc"
