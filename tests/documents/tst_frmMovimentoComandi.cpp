// The document window's look-ups and command buttons: the document search,
// a record created from a search's "&Nuovo" coming back into its field, the
// counterpart's terms on leaving the destination, delete, print of an
// unsaved document, the shipping dialog, deriving a document and the
// journal command on an unsaved document.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/frmRicerca.h"
#include "documents/ui/frmMovimento.h"
#include "parties/ui/frmDettaglioSpedizione.h"
#include "platform/cSettings.h"
#include "platform/ui/cListView.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Answers the next modal dialog of type T with f (polled, as the dialog
// runs its own event loop).
template <class T>
void rispondi(std::function<void(T*)> f, bool* fatto)
{
    // The timer has no parent and outlives this call, because the dialog opens only after the
    // caller goes on to click. It polls until a T appears, so fatto, and whatever f refers to,
    // must stay alive until then.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, f, fatto] {
        // No modal dialog and a modal dialog of another type both give null here, so either one
        // just waits for the next tick.
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        // Stopped before f runs: f may start an event loop of its own, in which a running timer
        // would fire again and answer twice.
        timer->stop();
        // Deferred, not immediate, since this lambda and its captured f belong to a connection of
        // the timer and are still in use below.
        timer->deleteLater();
        *fatto = true;
        // The flag is already set at this point, so it says that the dialog was found, not that f
        // made the wanted choice.
        f(d);
    });
    timer->start();
}

// Chooses the search's row showing the text, or presses "&Nuovo" for an
// empty text.
void rispondiRicerca(const QString& testo, bool* fatto, QStringList* righe = nullptr)
{
    // T is named explicitly because it can't be deduced from a lambda. testo is captured by value,
    // as the answer runs after this function has returned.
    rispondi<frmRicerca>(
        [testo, righe](frmRicerca* r) {
            // A null list makes both loops below end at once, which leads to "&Nuovo" or to the
            // rejection.
            auto* lista = r->findChild<cListView*>(QStringLiteral("lswMain"));
            for (int i = 0; lista && i < lista->rowCount(); ++i) {
                if (righe)
                    *righe << lista->text(i, 0);
            }
            // Tested after the rows are collected, so righe is filled whichever way the search is
            // answered.
            if (testo.isEmpty()) {
                r->findChild<QPushButton*>(QStringLiteral("cmdNuovo"))->click();
                return;
            }
            // The text must equal a whole cell, in any column, and the first such row wins. A
            // search can thus be answered by description, as with "Banca Uno", or by its first
            // column, as with "00007/DDT".
            for (int i = 0; lista && i < lista->rowCount(); ++i)
                for (int k = 0; k < lista->columnCount(); ++k)
                    if (lista->text(i, k) == testo) {
                        lista->setCurrentItem(lista->row(i));
                        r->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                        return;
                    }
            // Without a matching row the dialog is still closed, or its event loop would hold the
            // caller's click forever. fatto is true in this case too, so the caller notices only
            // through the fields it compares.
            r->reject();
        },
        fatto);
}

} // namespace

// All tests share one database, filled once in initTestCase, while init resets the globals before
// each. Documents 801 and 802 have to survive every test: ricercaDocumento expects exactly these
// two in its list.
class TestFrmMovimentoComandi : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;

    static int conta(const QString& sql)
    {
        RecordsetPtr rs = ado().getNewRecordset(sql, QStringLiteral("test"));
        // -1 stands for no recordset or no row, which keeps a failed query apart from a true count
        // of 0.
        const int n = rs && !rs->isEOF() ? rs->value(0).toInt() : -1;
        chiudiRecordset(rs);
        ado().disconnect();
        return n;
    }

    // Valid only between initTestCase and cleanupTestCase, while m_env holds the environment.
    cScriptedMessages& msg() { return m_env->msg(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        // Customer keys and numbers differ on purpose of the checks: RID 901 is number 17, RID 902
        // is number 18. Document 801 has one line of 2 pieces at 5, so 10 net and 12.2 with 22%
        // VAT; document 802 has no lines and no payment.
        const char* righe[] = {
            "INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (1, 'RB30', 'Ricevuta 30 gg')",
            "INSERT INTO Banche (RID, CODICE, DESCRIZIONE) VALUES (1, 'B1', 'Banca Uno')",
            "INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (901, 'MAG1', 'Magazzino centrale')",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, FK_PAGAMENTO, FK_BANCA, INDIRIZZODEST) "
            "VALUES (901, 'C', 17, 'Rossi Srl', 1, 1, 'Via Roma')",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (902, 'C', 18, 'Bianchi Spa')",
            "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoOrig, OPERAZIONE) "
            "VALUES (1, 'VEN', 'Vendita', 3, 1, 901, -1)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE, ACCOMPAGNATORIO) VALUES "
            "(1, 'DDT', 'Documento di trasporto', 1, 1)",
            "INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (901, 'T22', 'Iva 22%', 22)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, PESO, COLLI) VALUES (911, 'P1', 'Vite', 2, 1)",
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_CONTROPARTITA, "
            "FK_PAGAMENTO) VALUES (801, 7, 2026, '2026-03-15 00:00:00', 1, 901, 901, 1)",
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_CONTROPARTITA) "
            "VALUES (802, 8, 2026, '2026-03-16 00:00:00', 1, 901, 902)",
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, PrezzoNetto, TotPrezzoNetto, TotaleRiga, FK_IVA, ValoreIva, Pos) VALUES (9001, 801, 911, 'P1', "
            "'Vite', 2, 5, 5, 10, 12.2, 901, 22, 1)",
        };
        // A failing insert ends initTestCase with its SQL as the message, and Qt Test then skips
        // the test functions.
        for (const char* s : righe)
            QVERIFY2(esegui(QString::fromUtf8(s)), s);
    }

    void init()
    {
        gDistintaBase = QStringLiteral("%");
        gDecimaliDopo = 2;
        gAnnoCorrente = QStringLiteral("2026");
        gMostraClienteVB = 0;
        gClientePredefinito = 0;
        // The hooks are shared by all windows, and tests store lambdas in them that refer to their
        // own locals. Emptying them keeps a later test from calling into variables that are gone.
        frmMovimento::aperture() = {};
        msg().clear();
        cSettings::DeleteSetting(kAppOpzioni, kSezioneOptions);
    }

    void cleanupTestCase() { m_env.reset(); }

    void ricercaDocumento()
    {
        frmMovimento f;
        f.startMe(-1, false, -1, QString(), 0, 1);
        f.txtAnno->setText(QStringLiteral("2026"));
        bool fatto = false;
        QStringList righe;
        // Armed before the click, which does not return until the modal search has closed.
        rispondiRicerca(QStringLiteral("00007/DDT"), &fatto, &righe);
        f.cmdSfoglia[0]->click();
        QVERIFY(fatto);
        // Document 802, number 8 of 16 March, comes before 801, number 7 of 15 March. The number
        // is padded to five digits and followed by the type code.
        QCOMPARE(righe, (QStringList{"00008/DDT", "00007/DDT"}));
        QCOMPARE(f.lblRID->text(), QStringLiteral("801"));
        QCOMPARE(f.txtDestinazione->text(), QStringLiteral("17"));
    }

    // "&Nuovo" in the destination's search opens the customer card under
    // the destination's name; the customer saved there comes back.
    void nuovoClienteDallaRicerca()
    {
        QString sAperto;
        // The hook takes the place of opening the card and keeps the name that the window passes
        // along.
        frmMovimento::aperture().nuovoRecord = [&sAperto](frmMovimento&, const QString& s) { sAperto = s; };
        frmMovimento f;
        f.startMe(-1, false, -1, QString(), 0, 1);
        bool fatto = false;
        rispondiRicerca(QString(), &fatto);
        f.cmdSfoglia[3]->click();
        QVERIFY(fatto);
        QCOMPARE(sAperto, QStringLiteral("ClienteDestinazione"));
        // Asking for a new customer is no change yet; the document counts as changed only once a
        // record comes back.
        QVERIFY(!f.bEdit());
        // Called by hand as the card would on closing, with the name received above and the RID of
        // an existing customer. The field then shows the number 18, the label the name, and the
        // tag keeps the RID 902.
        f.mFrmAnagrafe_evtUnloadWithRecord(sAperto, 902);
        QCOMPARE(f.txtDestinazione->text(), QStringLiteral("18"));
        QCOMPARE(f.lblDestinazione->text(), QStringLiteral("Bianchi Spa"));
        QCOMPARE(tag(f.txtDestinazione), QStringLiteral("902"));
        QVERIFY(f.bEdit());
    }

    void clienteConTermini()
    {
        frmMovimento f;
        f.startMe(-1, false, -1, QString(), 0, 1);
        f.txtDestinazione->setText(QStringLiteral("17"));
        // setText moves no focus, so the look-up is started directly. Number 17 finds RID 901,
        // whose payment 1 gives RB30 and whose bank 1 gives Banca Uno.
        f.txtDestinazione_LostFocus();
        QCOMPARE(f.lblDestinazione->text(), QStringLiteral("Rossi Srl"));
        QCOMPARE(f.txtPagamento->text(), QStringLiteral("RB30"));
        QCOMPARE(f.lblBanca->text(), QStringLiteral("Banca Uno"));
        QVERIFY(msg().calls().isEmpty());
    }

    void anno_data()
    {
        QTest::addColumn<QString>("sAnnoCorrente");
        QTest::addColumn<QString>("sTesto");
        QTest::addColumn<int>("risposta"); // 0 none asked, 1 Yes, 2 No
        QTest::addColumn<QString>("sAtteso");
        // Taken from the clock, so that the first row's filled-in year equals the working year and
        // no question is asked. In the last row the same year is filled in against a working year
        // of 1999, which does raise the question, and No empties the field again.
        const QString oggi = QString::number(QDate::currentDate().year());
        QTest::newRow("emptied: the calendar year") << oggi << "" << 0 << oggi;
        QTest::newRow("other year, Yes keeps it") << oggi << "2019" << 1 << "2019";
        QTest::newRow("other year, No empties it") << oggi << "2019" << 2 << "";
        QTest::newRow("emptied, calendar year not the working one, No") << "1999" << "" << 2 << "";
    }

    void anno()
    {
        QFETCH(QString, sAnnoCorrente);
        QFETCH(QString, sTesto);
        QFETCH(int, risposta);
        QFETCH(QString, sAtteso);
        // Replaces the 2026 set by init, which runs again before the next row.
        gAnnoCorrente = sAnnoCorrente;
        frmMovimento f;
        f.startMe(-1, false, -1, QString(), 0, 1);
        // The answer is queued first, because the question is asked inside txtAnno_LostFocus.
        if (risposta > 0)
            msg().answer(risposta == 1 ? MsgResult::Yes : MsgResult::No);
        f.txtAnno->setText(sTesto);
        f.txtAnno_LostFocus();
        QCOMPARE(f.txtAnno->text(), sAtteso);
        QCOMPARE(msg().calls().size(), risposta > 0 ? 1 : 0);
        if (risposta > 0)
            QCOMPARE(msg().calls().at(0).text,
                     QStringLiteral("Attenzione! Il valore dell'Anno selezionato è diverso dall'anno in corso.\r"
                                    "Si desidera continuare?"));
    }

    // A saved document's type is locked: its search does not open.
    void tipoBloccato()
    {
        frmMovimento f;
        f.startMe(801);
        QVERIFY(f.txtTipoDocumento->isReadOnly());
        bool fatto = false;
        rispondiRicerca(QStringLiteral("DDT"), &fatto);
        f.cmdSfoglia[1]->click();
        // Several times the 10 ms polling interval, enough for the waiting answer to find a search
        // had one opened.
        QTest::qWait(50);
        QVERIFY(!fatto);
        // Stop the waiting answer.
        f.cmdSfoglia[4]->click();
        // The armed answer has to be used up here: left running, it would write to fatto after
        // this function ends and answer a later test's search.
        QVERIFY(fatto);
    }

    // F3 in the bank field opens its search; the bank chosen fills the
    // field and marks the document changed.
    void f3Banca()
    {
        frmMovimento f;
        f.startMe(-1, false, -1, QString(), 0, 1);
        bool fatto = false;
        rispondiRicerca(QStringLiteral("Banca Uno"), &fatto);
        QTest::keyClick(f.txtBanca, Qt::Key_F3);
        QVERIFY(fatto);
        // The row was picked by its description, yet the field receives the code.
        QCOMPARE(f.txtBanca->text(), QStringLiteral("B1"));
        QCOMPARE(f.lblBanca->text(), QStringLiteral("Banca Uno"));
        QVERIFY(f.bEdit());
    }

    void eliminaF7()
    {
        // A record of its own, so that the deletion leaves the shared 801 and 802 alone.
        QVERIFY(esegui(QStringLiteral(
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_CONTROPARTITA) "
            "VALUES (803, 9, 2026, '2026-03-17 00:00:00', 1, 901, 902)")));
        frmMovimento f;
        f.startMe(803);
        QCOMPARE(f.lblRID->text(), QStringLiteral("803"));
        msg().answer(MsgResult::Yes);
        f.cmdCommand[2]->click();
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE RID = 803")), 0);
        // After the deletion the window holds a blank unsaved document, with RID -1 and a number
        // still to be assigned.
        QCOMPARE(f.lblRID->text(), QStringLiteral("-1"));
        QCOMPARE(f.txtProgressivo->text(), QStringLiteral("(Auto)"));
    }

    void stampaNonSalvato()
    {
        frmMovimento f;
        f.startMe(-1, false, -1, QString(), 0, 1);
        f.cmdCommand[5]->click();
        f.cmdCommand[11]->click();
        // The first two commands pass without a message on an unsaved document; the list below can
        // therefore hold only the one from command 7.
        QVERIFY(msg().calls().isEmpty());
        f.cmdCommand[7]->click();
        QCOMPARE(msg().texts(), QStringList{QStringLiteral("Il Movimento selezionato non è stato ancora salvato.\r"
                                                           "Salvare il Movimento prima di generare un movimento "
                                                           "di Prima Nota!")});
    }

    // The dialog opens with the customer's delivery address and the
    // computed weight; saving it marks the document changed.
    void dettagliSpedizione()
    {
        frmMovimento f;
        f.startMe(801);
        // Checked before the dialog opens, so that the flag found at the end can come only from
        // saving it.
        QVERIFY(!f.bEdit());
        QVERIFY(f.cmdCommand[4]->isEnabled());
        bool fatto = false;
        QString sVia, sPesoProposto;
        rispondi<frmDettaglioSpedizione>(
            [&](frmDettaglioSpedizione* d) {
                // The proposed values are copied out before cmdSalva closes the dialog.
                sVia = d->txtViaCons->text();
                sPesoProposto = d->txtPesoCons->text();
                d->cmdSalva->click();
            },
            &fatto);
        f.cmdCommand[4]->click();
        QVERIFY(fatto);
        QCOMPARE(sVia, QStringLiteral("Via Roma"));
        // 2 pieces of weight 2 make 4. Only the start is compared, which leaves the decimals shown
        // out of the test.
        QVERIFY2(sPesoProposto.startsWith(u'4'), qPrintable(sPesoProposto));
        QCOMPARE(f.documento().spedizione.sVia, QStringLiteral("Via Roma"));
        // 2 pieces at 1 package each.
        QCOMPARE(f.documento().spedizione.iColli, qint16(2));
        QVERIFY(f.bEdit());
    }

    void generaMovimento()
    {
        frmMovimento f;
        f.startMe(801);
        QCOMPARE(f.documento().righe.size(), 1);
        f.documento().righe[0].bEvidenziata = true;

        // Cancelled in the choice: no question, no window.
        frmMovimento::aperture().sceltaGeneraMovimento = [](frmMovimento&) {
            return std::optional<cSceltaGeneraMovimento>();
        };
        QVERIFY(!f.creaNuovoMovimento());
        QVERIFY(msg().calls().isEmpty());

        // With the hook removed, the call goes on to the confirmation, where No also yields a null
        // pointer.
        frmMovimento::aperture() = {};
        msg().answer(MsgResult::No);
        QVERIFY(!f.creaNuovoMovimento());
        QCOMPARE(msg().texts(), QStringList{QStringLiteral("Generare il nuovo Movimento?")});

        msg().answer(MsgResult::Yes);
        // The caller owns the returned window, hence the unique_ptr.
        std::unique_ptr<frmMovimento> n(f.creaNuovoMovimento());
        QVERIFY(n);
        // The new document is unsaved and takes type, customer and payment from 801, but is dated
        // today instead of 15 March. Its line is in the state Nuova, while the total stays equal
        // to the source's.
        QCOMPARE(n->lblRID->text(), QStringLiteral("-1"));
        QCOMPARE(n->txtTipoDocumento->text(), QStringLiteral("DDT"));
        QCOMPARE(n->txtDestinazione->text(), QStringLiteral("17"));
        QCOMPARE(n->txtPagamento->text(), QStringLiteral("RB30"));
        QCOMPARE(n->txtData->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(n->documento().righe.size(), 1);
        QCOMPARE(n->documento().righe.at(0).stato, StatoRiga::Nuova);
        QCOMPARE(n->lblTotaleImporto->text(), f.lblTotaleImporto->text());
        QVERIFY(n->bEdit());
        n->setBEdit(false);
    }

    void listeConsegnate()
    {
        QString sGiacenze, sBarCode;
        frmMovimento::aperture().giacenze = [&](const QString& s) { sGiacenze = s; };
        frmMovimento::aperture().barCode = [&](const QString& s) { sBarCode = s; };
        frmMovimento f;
        f.startMe(801);
        f.cmdCommand[10]->click();
        f.cmdCommand[8]->click();
        // The stock list is handed the product's RID, not its code P1. The bar code list adds the
        // quantity: RID, tab, 2, carriage return.
        QCOMPARE(sGiacenze, QStringLiteral("911"));
        QCOMPARE(sBarCode, QStringLiteral("911\t2\r"));
    }
};

// Supplies main with a QApplication, which the windows need. The moc include below is required
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestFrmMovimentoComandi)

#include "tst_frmMovimentoComandi.moc"
