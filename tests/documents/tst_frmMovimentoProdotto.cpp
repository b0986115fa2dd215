// Putting products into the document window's line editor: a typed code,
// barcode or extra code, the prefix search with one or several products
// chosen, the product already on a line, the header check, a missing code
// answered Yes (product card, then the line priced as a typed one) or No,
// the stock by warehouse, the customer's own price, a kit, the discounts
// and quantity, an emptied field, and the cell editor rewriting a line.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "documents/ui/cModelloRighe.h"
#include "documents/ui/frmMovimento.h"
#include "products/ui/frmProdotto.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {

// The picker answers with the keys given (none: closed without a choice).
struct cScelta {
    SelettoreElenco prima;
    QList<qint32> chiavi;
    int chiamate = 0;
    cScelta()
    {
        prima = setSelettoreElenco([this](cRecordset&, const QString&, bool, bool) {
            ++chiamate;
            cSceltaElenco r;
            r.bSelected = !chiavi.isEmpty();
            r.ridScelti = chiavi;
            return r;
        });
    }
    ~cScelta() { setSelettoreElenco(std::move(prima)); }
};

struct Finestra {
    std::unique_ptr<frmMovimento> f;
    // A sale from warehouse MAG2 to customer 17, or (903) a transfer.
    explicit Finestra(qint16 iTipo = 902) : f(std::make_unique<frmMovimento>())
    {
        f->startMe(-1, false, -1, QString(), 0, iTipo);
        if (iTipo == 902) {
            f->txtDestinazione->setText(QStringLiteral("17"));
            f->txtDestinazione_LostFocus();
        }
        QApplication::setActiveWindow(f.get());
        (void)QTest::qWaitForWindowActive(f.get());
    }
    frmMovimento* operator->() const { return f.get(); }
    void digita(const QString& s)
    {
        f->txtProdotto->setText(s);
        f->txtProdotto_LostFocus();
    }
    QString colonna(int r, int c) const { return cModelloRighe::testo(f->documento().righe.at(r), c); }
};

} // namespace

class TestFrmMovimentoProdotto : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        const char* righe[] = {
            "INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (901, 'T22', 'Iva 22%', 22)",
            "INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (902, 'MAG2', 'Negozio')",
            "INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (903, 'MAG3', 'Deposito')",
            "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoOrig, OPERAZIONE) "
            "VALUES (902, 'TVEN', 'Vendita', 3, 1, 902, -1)",
            "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoOrig, "
            "FK_MagazzinoDest, OPERAZIONE) VALUES (903, 'TTRA', 'Trasferimento', 3, 3, 902, 903, 0)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (902, 'TVEN', 'Fattura', 902)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (903, 'TTRA', 'DDT', 903)",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (901, 'C', 17, 'Rossi Srl')",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, BARCODE, EXTRACODICE, FK_IVA, GIACENZA, LISTINO1, "
            "PREZZOACQUISTO, SCONTO) VALUES (901, 'AB1', 'Vite', '8001', 'X-AB1', 901, 50, 10, 7, 5)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_IVA, LISTINO1) VALUES (902, 'AB2', 'Dado', 901, 20)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_IVA, LISTINO1) VALUES (903, 'AB3', 'Rondella', 901, 3)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_IVA, DISABILITATO) VALUES (904, 'DIS', 'Vecchio', 901, 1)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_IVA, DISTINTABASE) VALUES (905, '%KIT', 'Kit', 901, 1)",
            "INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (901, 902, 7, 12)",
            "INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (901, 903, 7, 38)",
            "INSERT INTO Listini (FK_ANAGRAFE, FK_PRODOTTO, PREZZO) VALUES (901, 902, 15)",
        };
        for (const char* s : righe)
            QVERIFY2(esegui(QString::fromUtf8(s)), s);
    }

    void cleanupTestCase() { m_env.reset(); }

    void init()
    {
        m_env->msg().clear();
        gDistintaBase = QStringLiteral("%");
        gRigaLibera = QStringLiteral("*");
        gDecimaliDopo = 2;
        gLaserChar.clear();
        gIgnoraVerificaCodiceProdotto = 0;
    }

    // The code, the barcode and the extra code all give the product's code,
    // its stock in the origin warehouse and its price; typing the code
    // again changes nothing; a disabled product is found by its code.
    void codiceBarcodeExtra()
    {
        for (const char* s : {"AB1", "8001", "X-AB1"}) {
            Finestra f;
            f.digita(QString::fromLatin1(s));
            QCOMPARE(f->txtProdotto->text(), QStringLiteral("AB1"));
            QCOMPARE(tag(f->txtProdotto), QStringLiteral("901"));
            QCOMPARE(f->lblProdotto->text(), QStringLiteral("AB1"));
            QCOMPARE(f->txtDescProdotto->text(), QStringLiteral("Vite"));
            QCOMPARE(f->lblGiacenza->text(), QStringLiteral("12,00"));
            QCOMPARE(f->txtIva->text(), QStringLiteral("T22"));
            QCOMPARE(f->txtPrezzoListino->text(), QStringLiteral("10,00"));
            QCOMPARE(f->txtSconto1->text(), QStringLiteral("5,00"));
            QCOMPARE(f->txtPrezzoNetto->text(), QStringLiteral("9,50"));
            QCOMPARE(f->txtPrezzoIvaInclusa->text(), QStringLiteral("11,59"));
            f->txtDescProdotto->setText(QStringLiteral("Vite a mano"));
            f.digita(QStringLiteral("AB1"));
            QCOMPARE(f->txtDescProdotto->text(), QStringLiteral("Vite a mano"));
        }
        Finestra f;
        f.digita(QStringLiteral("DIS"));
        QCOMPARE(tag(f->txtProdotto), QStringLiteral("904"));
        QVERIFY(m_env->msg().texts().isEmpty());
    }

    // With the prefix search, one product chosen stays in the editor with
    // the focus on the description; three chosen become three lines.
    void prefissoUnoOTre()
    {
        cScelta scelta;
        {
            Finestra f;
            f->chkLike->setChecked(true);
            scelta.chiavi = {902};
            f.digita(QStringLiteral("AB"));
            QCOMPARE(scelta.chiamate, 1);
            QCOMPARE(f->txtProdotto->text(), QStringLiteral("AB2"));
            QVERIFY(f->documento().righe.isEmpty());
            QCOMPARE(QApplication::focusWidget(), f->txtDescProdotto);
        }
        Finestra f;
        f->chkLike->setChecked(true);
        scelta.chiavi = {901, 902, 903};
        f.digita(QStringLiteral("AB"));
        QCOMPARE(f->documento().righe.size(), 3);
        QCOMPARE(f.colonna(0, 3), QStringLiteral("AB1"));
        QCOMPARE(f.colonna(2, 3), QStringLiteral("AB3"));
        QCOMPARE(f.colonna(0, 14), QStringLiteral("5+0+0"));
        QCOMPARE(f.colonna(1, 13), QStringLiteral("15,00"));
        QCOMPARE(f->txtProdotto->text(), QString());
        QVERIFY(f->documento().bEdit);

        // Chosen again with a product already there: its line is kept as
        // it is, the other two are added.
        scelta.chiavi = {902, 901, 903};
        f->multiselezioneProdotti({QStringLiteral("902"), QStringLiteral("901"), QStringLiteral("903"), QString()});
        QCOMPARE(f->documento().righe.size(), 3);
        QCOMPARE(f.colonna(0, 3), QStringLiteral("AB1"));
        QCOMPARE(f.colonna(1, 3), QStringLiteral("AB2"));
    }

    // A product already on a live line loads that line, unless the option
    // says otherwise; a deleted line and a "/" line do not count.
    void prodottoPresente()
    {
        struct Caso {
            const char* nome;
            int iIgnora;
            StatoRiga stato;
            const char* codice;
            bool bCaricata;
        };
        const Caso casi[] = {
            {"riga viva", 0, StatoRiga::Nuova, "AB1", true},
            {"opzione", 1, StatoRiga::Nuova, "AB1", false},
            {"riga eliminata", 0, StatoRiga::Eliminata, "AB1", false},
            {"riga libera", 0, StatoRiga::Nuova, "/AB1", false},
        };
        for (const Caso& c : casi) {
            Finestra f;
            f.digita(QStringLiteral("AB1"));
            f->cmdAction_Click(0);
            QCOMPARE(f->documento().righe.size(), 1);
            f->documento().righe[0].stato = c.stato;
            f->documento().righe[0].sCodice = QString::fromLatin1(c.codice);
            gIgnoraVerificaCodiceProdotto = qint16(c.iIgnora);
            f.digita(QStringLiteral("AB1"));
            QVERIFY2((f->lblPos->text() == QStringLiteral("0")) == c.bCaricata, c.nome);
            QCOMPARE(tag(f->txtProdotto), QStringLiteral("901"));
        }
    }

    // No type: the message names it and the focus goes to the type field.
    void intestazioneIncompleta()
    {
        auto f = std::make_unique<frmMovimento>();
        f->startMe();
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->txtProdotto->setText(QStringLiteral("AB1"));
        f->txtProdotto_LostFocus();
        QCOMPARE(m_env->msg().texts().size(), 1);
        QVERIFY(m_env->msg().texts().at(0).startsWith(
            QStringLiteral("Attenzione è necessario selezionare prima le seguenti informazioni:")));
        QVERIFY(m_env->msg().texts().at(0).contains(QStringLiteral(" -Tipo Documento.")));
        QCOMPARE(QApplication::focusWidget(), f->txtTipoDocumento);
        QCOMPARE(f->txtProdotto->text(), QString());
    }

    // A missing code: No keeps it; Yes opens the product card with it, and
    // the product saved there is filled and priced as a typed one.
    void codiceInesistente()
    {
        {
            Finestra f;
            m_env->msg().answer(MsgResult::No);
            f.digita(QStringLiteral("NUOVO1"));
            QVERIFY(m_env->msg().texts().at(0).contains(QStringLiteral("Creare un nuovo Prodotto?")));
            QCOMPARE(f->txtProdotto->text(), QStringLiteral("NUOVO1"));
            QCOMPARE(QApplication::focusWidget(), f->txtProdotto);
            QVERIFY(!f->mFrmProdotto);
        }
        Finestra f;
        m_env->msg().answer(MsgResult::Yes);
        f.digita(QStringLiteral("NUOVO2"));
        auto* card = qobject_cast<frmProdotto*>(f->mFrmProdotto.data());
        QVERIFY(card);
        QCOMPARE(card->txtCodice1->text(), QStringLiteral("NUOVO2"));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_IVA, LISTINO1, SCONTO) "
                                      "VALUES (950, 'NUOVO2', 'Nuovo', 901, 40, 10)")));
        f->mFrmProdotto_evtUnloadWithRecord(950);
        delete card;
        QCOMPARE(f->txtProdotto->text(), QStringLiteral("NUOVO2"));
        QCOMPARE(f->txtPrezzoListino->text(), QStringLiteral("40,00"));
        QCOMPARE(f->txtSconto1->text(), QStringLiteral("10,00"));
        QCOMPARE(f->txtPrezzoNetto->text(), QStringLiteral("36,00"));
        QCOMPARE(f->txtPrezzoIvaInclusa->text(), QStringLiteral("43,92"));
        QVERIFY(f->documento().bEdit);
        f->cmdAction_Click(0);
        QCOMPARE(f->documento().righe.size(), 1);
        QCOMPARE(f.colonna(0, 14), QStringLiteral("10+0+0"));
    }

    // The sides decide the stock shown and the price; the customer's own
    // price is red; a kit locks the list price; quantity 0 proposes no
    // discount; an emptied field clears prices but keeps the quantity.
    void prezziEGiacenze()
    {
        {
            Finestra f(903);
            f.digita(QStringLiteral("AB1"));
            QCOMPARE(f->lblGiacenza->text(), QStringLiteral("50,00"));
            QCOMPARE(f->txtPrezzoListino->text(), QStringLiteral("7,00"));
        }
        Finestra f;
        f.digita(QStringLiteral("AB2"));
        QCOMPARE(f->txtPrezzoListino->text(), QStringLiteral("15,00"));
        QCOMPARE(f->txtPrezzoListino->palette().color(QPalette::Text), QColor(255, 0, 0));
        f.digita(QStringLiteral("AB3"));
        QVERIFY(f->txtPrezzoListino->palette().color(QPalette::Text) != QColor(255, 0, 0));
        QVERIFY(!f->txtPrezzoListino->isReadOnly());
        f.digita(QStringLiteral("%KIT"));
        QVERIFY(f->txtPrezzoListino->isReadOnly());

        f->cmdAction_Click(1);
        f->txtQuantita->setText(QStringLiteral("0"));
        f.digita(QStringLiteral("AB1"));
        QCOMPARE(f->txtSconto1->text(), QStringLiteral("0,00"));

        f->txtQuantita->setText(QStringLiteral("3,00"));
        f.digita(QString());
        QCOMPARE(f->txtQuantita->text(), QStringLiteral("3,00"));
        QCOMPARE(f->txtPrezzoListino->text(), QStringLiteral("0,00"));
        QCOMPARE(tag(f->txtProdotto), QStringLiteral("-1"));
        QCOMPARE(f->txtIva->text(), QString());
        QVERIFY(f->lblGiacenzaCaption->isHidden());
    }

    // The VAT field: a known code gives its rate and the prices follow; an
    // unknown one is refused with the focus back; a rate handed back by its
    // editor fills the field.
    void campoIva()
    {
        Finestra f;
        f.digita(QStringLiteral("AB3"));
        QCOMPARE(f->txtPrezzoIvaInclusa->text(), QStringLiteral("3,66"));
        f->txtIva->setText(QStringLiteral("NOIVA"));
        f->txtIVA_LostFocus();
        QVERIFY(m_env->msg().texts().last().contains(QStringLiteral("inesistente!")));
        QCOMPARE(tag(f->txtIva), QStringLiteral("0"));
        QCOMPARE(tag(f->lblIva), QStringLiteral("0"));
        QCOMPARE(f->txtPrezzoIvaInclusa->text(), QStringLiteral("3,00"));
        QCOMPARE(QApplication::focusWidget(), f->txtIva);
        f->setBEdit(false);
        f->mFrmIva_evtUnloadWithRecord(901);
        QCOMPARE(f->txtIva->text(), QStringLiteral("T22"));
        QCOMPARE(tag(f->lblIva), QStringLiteral("22"));
        QVERIFY(f->bEdit());
    }

    // A loaded line: the same product again changes nothing; another
    // product replaces the line on F6. "&Nuovo" of the search opens an
    // empty product card and adds nothing.
    void rigaCaricataENuovo()
    {
        Finestra f;
        f.digita(QStringLiteral("AB1"));
        f->cmdAction_Click(0);
        f->flxElement->setCurrentIndex(f->flxElement->model()->index(0, 5));
        f->getRowFromGrid();
        f->txtDescProdotto->setText(QStringLiteral("a mano"));
        f->lblProdotto->setText(QString());
        f.digita(QStringLiteral("8001"));
        QCOMPARE(f->txtDescProdotto->text(), QStringLiteral("a mano"));
        QVERIFY(!f->bSostituisciRiga);
        f.digita(QStringLiteral("AB2"));
        QVERIFY(f->m_bProdottoCambiato);
        QCOMPARE(f->txtDescProdotto->text(), QStringLiteral("Dado"));
        f->cmdAction_Click(0);
        QCOMPARE(f.colonna(0, 3), QStringLiteral("AB2"));
        int iVive = 0;
        for (const cRigaDocumento& r : f->documento().righe)
            iVive += r.stato != StatoRiga::Eliminata ? 1 : 0;
        QCOMPARE(iVive, 1);

        f->multiselezioneProdotti({QStringLiteral("-1"), QStringLiteral("903"), QString()});
        auto* card = qobject_cast<frmProdotto*>(f->mFrmProdotto.data());
        QVERIFY(card);
        QCOMPARE(card->txtCodice1->text(), QString());
        delete card;
        QCOMPARE(f->txtProdotto->text(), QString());
    }

    // The discount proposed on a new line is that of the counterpart of the
    // document shown: set when a document is loaded, from the counterpart's
    // card, and gone with the window's clearing.
    void scontoControparteDelDocumentoCaricato()
    {
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET SCONTO = 8 WHERE RID = 901")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) "
                                      "VALUES (902, 'C', 18, 'Bianchi Snc')")));
        QVERIFY(esegui(QStringLiteral(
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_CONTROPARTITA) "
            "VALUES (9901, 1, 2026, '2026-03-02 00:00:00', 902, 902, 901), "
            "(9902, 2, 2026, '2026-03-03 00:00:00', 902, 902, 902)")));
        struct Caso {
            qint32 lRid;
            const char* sconto;
        };
        Finestra f(903);
        for (const Caso& c : {Caso{9901, "8,00"}, Caso{9902, "0,00"}, Caso{9901, "8,00"}}) {
            QVERIFY(f->showData(c.lRid));
            f.digita(QStringLiteral("AB2"));
            QCOMPARE(f->txtSconto1->text(), QString::fromLatin1(c.sconto));
        }
        QVERIFY(f->newRecord());
        QCOMPARE(f->documento().scontoControparte, Currency());
        QVERIFY(esegui(QStringLiteral("DELETE FROM Movimenti WHERE RID IN (9901, 9902)")));
        QVERIFY(esegui(QStringLiteral("DELETE FROM Anagrafiche WHERE RID = 902")));
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET SCONTO = NULL WHERE RID = 901")));
    }

    // The barcode reader's header character never reaches the field.
    void carattereLettore()
    {
        gLaserChar = QStringLiteral("$");
        Finestra f;
        f->txtProdotto->setFocus();
        QTest::keyClicks(f->txtProdotto, QStringLiteral("$8001"));
        QCOMPARE(f->txtProdotto->text(), QStringLiteral("8001"));
    }

    // The cell editor on a quantity and on a list price rewrites the line.
    void cellaRiscriveRiga()
    {
        Finestra f;
        f.digita(QStringLiteral("AB1"));
        f->cmdAction_Click(0);
        QCOMPARE(f->documento().righe.size(), 1);
        auto cella = [&](int c, const QString& s) {
            f->flxElement->setFocus();
            f->flxElement->setCurrentIndex(f->flxElement->model()->index(0, c));
            QTest::keyClicks(f->flxElement, s.left(1));
            QVERIFY(f->txtGrid->isVisible());
            QTest::keyClicks(f->txtGrid, s.mid(1));
            f->txtDescProdotto->setFocus();
            QVERIFY(f->txtGrid->isHidden());
        };
        cella(9, QStringLiteral("4"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->documento().righe.size(), 1);
        QCOMPARE(f.colonna(0, 9), QStringLiteral("4,00"));
        QCOMPARE(QApplication::focusWidget(), f->flxElement);
        cella(13, QStringLiteral("20"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f.colonna(0, 13), QStringLiteral("20,00"));
        QCOMPARE(f.colonna(0, 18), QStringLiteral("19,00"));
    }
};

QTEST_MAIN(TestFrmMovimentoProdotto)

#include "tst_frmMovimentoProdotto.moc"
