// The bill window deleting and converting its sale offscreen, with the
// scripted facade: the question and what the window shows after a
// deletion (bill 1 a new sale, the other bills closed); the conversion's
// questions, prints and copies, the accompanying data and the special
// list, a failed conversion leaving the window on the source sale exactly
// as it was, and the bills closed after a conversion.

#include "cContoFinto.h"
#include "client/sale/bCancellaVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/ui/bAvvioClient.h"
#include "negozioCancella.h"
#include "platform/cSettings.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace client;
using namespace negozio;

namespace {

// What a window looks like, as one text: keys, number and its lines.
QString aspetto(frmMain* f)
{
    QStringList s{f->lblRID->text(), f->txtProg->text(), f->txtSottoProg->text(), f->lblTotConto->text(),
                  f->lblSaldo->text(), f->lblDescCliente->text(),
                  QString::number(f->vendita().testata().tipoDocumento.lRid),
                  QString::number(f->vendita().testata().lIDPrimaNota),
                  QString::number(f->vendita().testata().lIDPNPagamento)};
    for (const cRigaVendita& r : f->vendita().modelloRighe()->righe())
        s << QStringLiteral("%1:%2:%3:%4").arg(r.sCodice).arg(r.lRid).arg(int(r.stato)).arg(r.dQuantita.toString());
    return s.join(u' ');
}

} // namespace

class FinestraCancella : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    Negozio n;
    QList<int> m_stampe;
    QList<int> m_elenchi;
    QList<frmMain::cDatiAccompagnatori> m_dialoghi;
    bool m_annullaDialogo = false;
    QString m_sqlRicerca;
    QString m_sceltaRicerca;

    frmMain* apri(qint16 conto)
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[size_t(conto)] = f;
        f->startMe(conto);
        frmMain::cAzioniComandi a;
        a.printRecord = [this](int c) {
            m_stampe << c;
            return true;
        };
        a.ricerca = [this](const QString& sql, bool) {
            m_sqlRicerca = sql;
            return m_sceltaRicerca;
        };
        f->setAzioniComandi(a);
        frmMain::cAzioniConversione c;
        c.datiAccompagnatori = [this](frmMain::cDatiAccompagnatori& d) {
            m_dialoghi << d;
            d.sData = QStringLiteral("18/12/2026");
            d.sDestinazione = QStringLiteral("Campo sud");
            d.lIDPagamento = n.pagVB;
            return !m_annullaDialogo;
        };
        c.printElencoSpeciale = [this](int k) { m_elenchi << k; };
        f->setAzioniConversione(c);
        return f;
    }

    // A sale of the customer in the window, through its own entry and
    // save when bSalva.
    bool vendi(frmMain* f, qint32 cliente, bool bSalva, bool bElenco = false)
    {
        QString sCode;
        bool bFound = false;
        f->getCliente(cliente, sCode, bFound);
        if (!bFound)
            return false;
        f->chkPagato->setChecked(cliente == n.banco);
        f->vendita().aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2.5", "10.00"));
        if (bElenco)
            f->vendita().aggiungiRiga(n.riga(n.pElenco, QStringLiteral("E300"), "1", "7.00"));
        f->vendita().stato().bVenditaModificata = true;
        f->calcolaTotali(false);
        return !bSalva || f->salvaVendita();
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        resetGlobaliVendita();
        QVERIFY2(n.crea(), qPrintable(n.errori));
        setCreaConto([] {
            auto* f = new frmMain;
            f->setAttribute(Qt::WA_DeleteOnClose);
            return f;
        });
        setMostraOpzioni({});
        gStampaCopie = 1;
        gAltriDocConversione.clear();
        m_stampe.clear();
        m_elenchi.clear();
        m_dialoghi.clear();
        m_annullaDialogo = false;
        m_sqlRicerca.clear();
        m_sceltaRicerca.clear();
    }
    void cleanup()
    {
        riparato();
        rilasciaAvvioClient();
        setMostraOpzioni({});
        m_env.reset();
    }

    // Confirmed: the sale is gone; bill 1 starts a new sale, bill 3 closes.
    void cancellaConfermata_data()
    {
        QTest::addColumn<int>("conto");
        QTest::newRow("conto 1") << 0;
        QTest::newRow("conto 3") << 2;
    }
    void cancellaConfermata()
    {
        QFETCH(int, conto);
        gConti[3] = new cContoFinto;
        QPointer<frmMain> f = apri(qint16(conto));
        QVERIFY(vendi(f, n.banco, true));
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        // Shift+F7, as the cashier deletes a sale.
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QVERIFY(f->cmdComando[4]->isEnabled());
        QTest::keyClick(f->txtCodProdotto, Qt::Key_F7, Qt::ShiftModifier);
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Eliminare il movimento con progressivo 0012/0001?")});
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 0);
        QCOMPARE(giacenza(n.p1), 100.0);
        if (conto == 0) {
            QVERIFY(f);
            QCOMPARE(f->lblRID->text(), QStringLiteral("-1"));
            QCOMPARE(f->vendita().modelloRighe()->rowCount(), 0);
            // The document is gone: its total with it.
            QCOMPARE(f->lblTotConto->text(), QStringLiteral("0,00"));
            QVERIFY(!f->vendita().stato().bShiftPremuto);
            f->close();
        } else {
            QTRY_VERIFY(!f);
        }
    }

    // No to the question, or a deletion that fails: nothing changes, the
    // window shows the sale as it was; Shift is cleared all the same.
    void cancellaNoOFallita_data()
    {
        QTest::addColumn<bool>("guasta");
        QTest::newRow("no") << false;
        QTest::newRow("guasto") << true;
    }
    void cancellaNoOFallita()
    {
        QFETCH(bool, guasta);
        gConti[3] = new cContoFinto;
        QPointer<frmMain> f = apri(1);
        QVERIFY(vendi(f, n.banco, true));
        const QString prima = fotografia();
        const QString vista = aspetto(f);
        if (guasta)
            QVERIFY(guasto(QStringLiteral("DettagliMovimento"), QStringLiteral("DELETE"), QStringLiteral("1 = 1")));
        m_env->msg().answer(guasta ? MsgResult::Yes : MsgResult::No);
        f->vendita().stato().bShiftPremuto = true;
        f->vendita().stato().bCtrlPremuto = true;
        f->cancellaVendita(f->lblRID->text().toInt(), true);
        QVERIFY(riparato());
        QVERIFY(f);
        QVERIFY(!f->vendita().stato().bShiftPremuto);
        QVERIFY(!f->vendita().stato().bCtrlPremuto);
        QCOMPARE(fotografia(), prima);
        QCOMPARE(aspetto(f), vista);
        f->close();
    }

    // An unsaved sale in bill 1 alone: one question, the print of the
    // configured copies, then one more copy for each Yes; the window stays
    // open on a new sale of the counter-sale type. A type the till does not
    // print is generated without printing.
    void convertiNonSalvata_data()
    {
        QTest::addColumn<int>("copie");
        QTest::addColumn<int>("altre");
        QTest::addColumn<bool>("nonStampare");
        QTest::addColumn<QList<int>>("stampe");
        QTest::newRow("no all'altra copia") << 2 << 0 << false << QList<int>{2};
        QTest::newRow("due copie in più") << 1 << 2 << false << QList<int>{1, 1, 1};
        QTest::newRow("NonStampareVB") << 1 << 0 << true << QList<int>{};
    }
    void convertiNonSalvata()
    {
        QFETCH(int, copie);
        QFETCH(int, altre);
        QFETCH(bool, nonStampare);
        QFETCH(QList<int>, stampe);
        if (nonStampare)
            QVERIFY(esegui(QStringLiteral("UPDATE TipoDocumenti SET NonStampareVB = 1 WHERE RID = ?"), {n.tipoFT}));
        gStampaCopie = qint16(copie);
        QPointer<frmMain> f = apri(0);
        QVERIFY(vendi(f, n.rossi, false));
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        for (int i = 0; i < altre; ++i)
            m_env->msg().answer(MsgResult::Yes);
        m_env->msg().answer(MsgResult::No);
        f->convertiDocumento(n.tipoFT);
        QCOMPARE(m_stampe, stampe);
        QStringList attesi{QStringLiteral("Generare il documento: Fattura per il cliente Rossi?")};
        if (!nonStampare)
            for (int i = 0; i <= altre; ++i)
                attesi << QStringLiteral("Si desidera stampare ancora un'altra copia del documento [Fattura]?");
        attesi << QStringLiteral("Documento: Fattura generato con successo!");
        QCOMPARE(m_env->msg().texts(), attesi);
        QCOMPARE(righe(QStringLiteral("SELECT FK_TIPODOCUMENTO, FK_CONTROPARTITA FROM Movimenti")),
                 QStringList{QStringLiteral("%1|%2").arg(n.tipoFT).arg(n.rossi)});
        QVERIFY(f);
        QCOMPARE(f->lblRID->text(), QStringLiteral("-1"));
        QCOMPARE(f->vendita().testata().tipoDocumento.lRid, n.tipoVB);
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 0);
        f->close();
    }

    // No to the first question: nothing is written, the window is as it was.
    void convertiNo()
    {
        QPointer<frmMain> f = apri(0);
        QVERIFY(vendi(f, n.rossi, true));
        const QString vista = aspetto(f);
        const QString prima = fotografia();
        m_env->msg().answer(MsgResult::No);
        f->convertiDocumento(n.tipoFT);
        QCOMPARE(fotografia(), prima);
        QCOMPARE(aspetto(f), vista);
        QVERIFY(m_stampe.isEmpty());
        f->close();
    }

    // A saved sale whose conversion fails at the source's deletion, or
    // whose accompanying data are cancelled: the error, every table as it
    // was, the window back on the source sale (type, keys, lines with
    // their stored keys); converted again, the source goes and the new
    // document stands alone.
    void convertiFallita_data()
    {
        QTest::addColumn<bool>("annulla");
        QTest::newRow("cancellazione dell'origine") << false;
        QTest::newRow("dati di consegna annullati") << true;
    }
    void convertiFallita()
    {
        QFETCH(bool, annulla);
        QPointer<frmMain> f = apri(0);
        QVERIFY(vendi(f, n.rossi, true));
        const QString vista = aspetto(f);
        QVERIFY2(vista.startsWith(f->lblRID->text() + QStringLiteral(" 0012 1 ")), qPrintable(vista));
        const QString prima = fotografia();
        m_annullaDialogo = annulla;
        if (!annulla)
            QVERIFY(guasto(QStringLiteral("DettagliMovimento"), QStringLiteral("DELETE"), QStringLiteral("1 = 1")));
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        f->convertiDocumento(n.tipoDDT);
        QVERIFY(riparato());
        QVERIFY(m_env->msg().texts().contains(QStringLiteral("Errore nella generazione del documento!")));
        QCOMPARE(fotografia(), prima);
        QCOMPARE(aspetto(f), vista);
        QVERIFY(m_stampe.isEmpty());

        m_annullaDialogo = false;
        m_env->msg().answer(MsgResult::Yes);
        m_env->msg().answer(MsgResult::No);
        f->convertiDocumento(n.tipoDDT);
        QCOMPARE(righe(QStringLiteral("SELECT FK_TIPODOCUMENTO FROM Movimenti")), QStringList{QString::number(n.tipoDDT)});
        QCOMPARE(giacenza(n.p1), 97.5);
        QVERIFY2(n.coerenza().isEmpty(), qPrintable(n.coerenza()));
        f->close();
    }

    // The accompanying data: the dialog gets the customer's delivery data,
    // the weight and packages and the last destination; the special list
    // is numbered and printed only for a type that prints it, with an
    // authorisation and a special-list product; a plain type asks nothing.
    void accompagnatorio_data()
    {
        QTest::addColumn<int>("tipo");        // 0 DDT with the list, 1 invoice with the list (not accompanying)
        QTest::addColumn<QString>("autorizzazione");
        QTest::addColumn<bool>("elenco");     // the sale holds a special-list product
        QTest::addColumn<int>("numero");
        QTest::newRow("elenco numerato") << 0 << "AUT 7" << true << 1;
        QTest::newRow("autorizzazione vuota") << 0 << "" << true << 0;
        QTest::newRow("nessun prodotto dell'elenco") << 0 << "AUT 7" << false << 0;
        QTest::newRow("tipo non accompagnatorio") << 1 << "AUT 7" << true << 0;
    }
    void accompagnatorio()
    {
        QFETCH(int, tipo);
        QFETCH(QString, autorizzazione);
        QFETCH(bool, elenco);
        QFETCH(int, numero);
        const qint32 lTipo = tipo == 0 ? n.tipoDDT : n.tipoFTElenco;
        QVERIFY(esegui(QStringLiteral("UPDATE TipoDocumenti SET STAMPAELENCOSPECIALE = 1 WHERE RID = ?"), {n.tipoDDT}));
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET INDIRIZZODEST = ?, CITTADEST = ?, DatiAutorizzazione = ? "
                                      "WHERE RID = ?"),
                       {QStringLiteral("Via Roma"), QStringLiteral("Pavia"), autorizzazione, n.rossi}));
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET PESO = 2, COLLI = 1 WHERE RID = ?"), {n.p1}));
        cSettings::SaveSetting(kAppClient, kSezioneOptions, QStringLiteral("sDestElencoSpeciale"), QStringLiteral("Campo nord"));
        gStampaCopie = 2;
        QPointer<frmMain> f = apri(0);
        QVERIFY(vendi(f, n.rossi, false, elenco));
        m_env->msg().answer(MsgResult::Yes);
        m_env->msg().answer(MsgResult::No);
        if (numero > 0)
            m_env->msg().answer(MsgResult::No);
        f->convertiDocumento(lTipo);
        const qint32 doc = intero(QStringLiteral("SELECT RID FROM Movimenti"));
        QVERIFY(doc > 0);
        if (tipo == 1) {
            QVERIFY(m_dialoghi.isEmpty());
            QCOMPARE(righe(QStringLiteral("SELECT VIACONS, PROGELENCOSPECIALE FROM Movimenti")),
                     QStringList{QStringLiteral("NULL|NULL")});
        } else {
            QCOMPARE(m_dialoghi.size(), 1);
            const frmMain::cDatiAccompagnatori& d = m_dialoghi.at(0);
            QCOMPARE(d.sVia, QStringLiteral("Via Roma"));
            QCOMPARE(d.sCitta, QStringLiteral("Pavia"));
            QCOMPARE(d.sAutorizzazione, autorizzazione);
            QCOMPARE(d.sDestinazione, QStringLiteral("Campo nord"));
            // 2,5 packages held as a whole number: 2, as the save counts them.
            QCOMPARE(d.iColli, qint16(2));
            QCOMPARE(d.sngPeso, 5.0f);
            QCOMPARE(righe(QStringLiteral("SELECT VIACONS, CITTACONS, DESTELENCOSPECIALE, COALESCE(PROGELENCOSPECIALE, 0) "
                                          "FROM Movimenti")),
                     QStringList{QStringLiteral("Via Roma|Pavia|Campo sud|%1").arg(numero)});
            QCOMPARE(cSettings::GetSetting(kAppClient, kSezioneOptions, QStringLiteral("sDestElencoSpeciale")),
                     QStringLiteral("Campo sud"));
        }
        QCOMPARE(intero(QStringLiteral("SELECT COALESCE(SUM(NUMERO), 0) FROM Contatori WHERE FK_NUMERATORE = ?"),
                        {n.numElenco}),
                 numero);
        QCOMPARE(m_stampe, QList<int>{2});
        QCOMPARE(m_elenchi, numero > 0 ? QList<int>{2} : QList<int>{});
        if (numero > 0)
            QVERIFY(m_env->msg().texts().contains(
                QStringLiteral("Si desidera stampare ancora un'altra copia del documento [ELENCO SPECIALE]?")));
        if (f)
            f->close();
    }

    // After a conversion: bill 2 closes while bill 1 is open; bill 1 alone
    // stays open on a new sale.
    void chiudiConto_data()
    {
        QTest::addColumn<int>("conto");
        QTest::addColumn<bool>("chiuso");
        QTest::newRow("conto 2 con il conto 1") << 1 << true;
        QTest::newRow("conto 1 da solo") << 0 << false;
    }
    void chiudiConto()
    {
        QFETCH(int, conto);
        QFETCH(bool, chiuso);
        if (conto == 1)
            gConti[0] = new cContoFinto;
        QPointer<frmMain> f = apri(qint16(conto));
        bool b = !chiuso;
        f->bChiudiConto(b);
        QCOMPARE(b, chiuso);
        QVERIFY(vendi(f, n.rossi, true));
        m_env->msg().answer(MsgResult::Yes);
        m_env->msg().answer(MsgResult::No);
        f->convertiDocumento(n.tipoFT);
        QCOMPARE(righe(QStringLiteral("SELECT FK_TIPODOCUMENTO FROM Movimenti")), QStringList{QString::number(n.tipoFT)});
        if (chiuso) {
            QTRY_VERIFY(!f);
        } else {
            QVERIFY(f);
            QCOMPARE(f->vendita().testata().tipoDocumento.lRid, n.tipoVB);
            f->close();
        }
    }

    // The list of types: at most 9, those shown by the till and the codes
    // of AltriDocConversione as quoted values; an empty choice converts
    // nothing, a chosen type is asked about.
    void sceltaTipo()
    {
        cDatiTest t(kSrc);
        for (int i = 0; i < 10; ++i) {
            cDatiTest::TipoDocumento d;
            d.codice = QStringLiteral("M%1").arg(i);
            d.descrizione = QStringLiteral("Mostrato %1").arg(i);
            d.mostraVB = true;
            t.tipoDocumento(d);
        }
        QVERIFY2(t.ok(), qPrintable(t.errori()));
        QVERIFY(esegui(QStringLiteral("UPDATE TipoDocumenti SET MOSTRAVB = 0 WHERE RID = ?"), {n.tipoDDT}));
        QPointer<frmMain> f = apri(0);
        QVERIFY(vendi(f, n.rossi, false));
        // Without further codes: the types the till shows only.
        f->convertiVendita();
        QCOMPARE(righe(m_sqlRicerca).size(), 9);
        const QStringList mostrati = righe(QString(m_sqlRicerca).replace(QStringLiteral("TOP 9"), QStringLiteral("TOP 99")));
        // The ten above, the invoice and the invoice with the list.
        QCOMPARE(mostrati.size(), 12);
        QVERIFY(!mostrati.contains(QStringLiteral("%1|DDT|Documento di trasporto").arg(n.tipoDDT)));

        gAltriDocConversione = QStringLiteral("DDT, O'X");
        f->convertiVendita();
        // Each code a quoted value, its quote doubled when the statement is
        // prepared: the text runs and finds what it names.
        QVERIFY2(m_sqlRicerca.contains(QString::fromUtf8("\u00A4O'X\u00A4")), qPrintable(m_sqlRicerca));
        QCOMPARE(righe(m_sqlRicerca).size(), 9);
        QVERIFY(righe(m_sqlRicerca.replace(QStringLiteral("TOP 9"), QStringLiteral("TOP 99")))
                    .contains(QStringLiteral("%1|DDT|Documento di trasporto").arg(n.tipoDDT)));
        QVERIFY(m_env->msg().calls().isEmpty());

        m_sceltaRicerca = QStringLiteral("%1|").arg(n.tipoFT);
        m_env->msg().answer(MsgResult::No);
        f->convertiVendita();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Generare il documento: Fattura per il cliente Rossi?")});
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 0);
        f->close();
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FinestraCancella t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_frmMainCancella.moc"
