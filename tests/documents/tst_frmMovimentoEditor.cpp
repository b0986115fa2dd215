// The document window's line editor used by keyboard: a value typed into
// the quantity, a discount or a price and the field left with Tab brings
// the other fields up to date; a field left untouched, or typed back as it
// was, changes nothing; a typed net price goes into the line on F6.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "documents/ui/cModelloRighe.h"
#include "documents/ui/frmMovimento.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QtTest>

namespace {

struct Finestra {
    std::unique_ptr<frmMovimento> f;
    // A sale from warehouse MAG2 to customer 17.
    Finestra() : f(std::make_unique<frmMovimento>())
    {
        f->startMe(-1, false, -1, QString(), 0, 902);
        f->txtDestinazione->setText(QStringLiteral("17"));
        f->txtDestinazione_LostFocus();
        QApplication::setActiveWindow(f.get());
        (void)QTest::qWaitForWindowActive(f.get());
    }
    frmMovimento* operator->() const { return f.get(); }
    void prodotto(const QString& s)
    {
        f->txtProdotto->setText(s);
        f->txtProdotto_LostFocus();
    }
    QLineEdit* campo(const QString& nome) const { return f->findChild<QLineEdit*>(nome); }
    // Enters the field as the user does, types (nothing for a null text)
    // and leaves it with Tab.
    void scrivi(QLineEdit* t, const QString& s)
    {
        t->setFocus(Qt::TabFocusReason);
        QVERIFY(t->hasFocus());
        if (!s.isNull()) {
            t->selectAll();
            if (s.isEmpty())
                QTest::keyClick(t, Qt::Key_Delete);
            else
                QTest::keyClicks(t, s);
        }
        QTest::keyClick(t, Qt::Key_Tab);
        QVERIFY(!t->hasFocus());
    }
    // List price, discount 1, net price, price with VAT, "Tot. Riga".
    QStringList prezzi() const
    {
        return {f->txtPrezzoListino->text(), f->txtSconto1->text(), f->txtPrezzoNetto->text(),
                f->txtPrezzoIvaInclusa->text(), f->lblTotRigaImponibile->text()};
    }
    QStringList etichette() const
    {
        return {tag(f->txtPrezzoListino), tag(f->txtPrezzoNetto), tag(f->txtPrezzoIvaInclusa),
                f->lblScNetto->text(), f->lblTotPrezzoNetto->text(), f->lblTotRiga->text()};
    }
    QString colonna(int r, int c) const { return cModelloRighe::testo(f->documento().righe.at(r), c); }
};

} // namespace

class TestFrmMovimentoEditor : public QObject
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
            "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoOrig, OPERAZIONE) "
            "VALUES (902, 'TVEN', 'Vendita', 3, 1, 902, -1)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (902, 'TVEN', 'Fattura', 902)",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (901, 'C', 17, 'Rossi Srl')",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_IVA, LISTINO1, SCONTO) "
            "VALUES (901, 'AB1', 'Vite', 901, 10, 5)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_IVA, LISTINO1) VALUES (903, 'AB3', 'Rondella', 901, 3)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_IVA, LISTINO1) "
            "VALUES (906, 'AB6', 'Staffa', 901, 15.4918)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_IVA, DISTINTABASE) VALUES (905, '%KIT', 'Kit', 901, 1)",
            // The kit: two of AB3 at its price for the customer.
            "INSERT INTO DistintaBase (RID, CODICE, DESCRIZIONE) VALUES (901, '%KIT', 'Kit')",
            "INSERT INTO DistintaBaseDettagli (RID, FK_DistintaBase, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, FK_Iva, ValoreIva, Pos, FK_UM) VALUES (901, 901, 903, 'AB3', 'Rondella', 2, 0, 901, 22, 1, NULL)",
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

    // One field typed into and left with Tab: list price, discount 1, net
    // price, price with VAT and "Tot. Riga" as they then stand.
    void campoLasciato_data()
    {
        QTest::addColumn<QString>("prodotto");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QStringList>("attesi");
        auto riga = [](const char* nome, const char* p, const char* c, const char* d, QStringList a) {
            QTest::newRow(nome) << QString::fromLatin1(p) << QString::fromLatin1(c) << QString::fromLatin1(d) << a;
        };
        riga("quantità 10", "AB3", "txtQuantita", "10", {"3,00", "0,00", "3,00", "3,66", "30,00"});
        riga("quantità 2,5 scontata", "AB1", "txtQuantita", "2,5", {"10,00", "5,00", "9,50", "11,59", "23,75"});
        riga("listino 6", "AB3", "txtPrezzoListino", "6", {"6,00", "0,00", "6,00", "7,32", "6,00"});
        riga("listino 20 scontato", "AB1", "txtPrezzoListino", "20", {"20,00", "5,00", "19,00", "23,18", "19,00"});
        riga("listino vuoto", "AB3", "txtPrezzoListino", "", {"0", "0,00", "0,00", "0,00", "3,00"});
        riga("sconto 10", "AB3", "txtSconto1", "10", {"3,00", "10,00", "2,70", "3,29", "2,70"});
        riga("sconto 2 sopra il 5", "AB1", "txtSconto2", "10", {"10,00", "5,00", "8,55", "10,43", "8,55"});
        riga("sconto 3", "AB3", "txtSconto3", "50", {"3,00", "0,00", "1,50", "1,83", "1,50"});
        riga("sconto sul kit", "%KIT", "txtSconto1", "10", {"6,00", "10,00", "5,40", "6,59", "5,40"});
        riga("netto 3 sul listino scontato", "AB1", "txtPrezzoNetto", "3", {"3,00", "0,00", "3,00", "3,66", "3,00"});
        riga("lordo 12,20", "AB3", "txtPrezzoIvaInclusa", "12,20", {"10,00", "0,00", "10,00", "12,20", "10,00"});
        riga("lordo sul listino scontato", "AB1", "txtPrezzoIvaInclusa", "24,40",
             {"20,00", "0,00", "20,00", "24,40", "20,00"});
    }

    void campoLasciato()
    {
        QFETCH(QString, prodotto);
        QFETCH(QString, campo);
        QFETCH(QString, digitato);
        QFETCH(QStringList, attesi);
        Finestra f;
        f.prodotto(prodotto);
        QLineEdit* t = f.campo(campo);
        QVERIFY(t);
        f.scrivi(t, digitato);
        QCOMPARE(f.prezzi(), attesi);
        QVERIFY(f->bEdit());
    }

    // Tab from the product goes to its quantity, and on through the prices.
    void ordineTab()
    {
        Finestra f;
        f.prodotto(QStringLiteral("AB3"));
        f->txtProdotto->setFocus(Qt::TabFocusReason);
        const QList<QLineEdit*> ordine = {f->txtQuantita, f->txtPrezzoListino, f->txtSconto1, f->txtSconto2,
                                          f->txtSconto3, f->txtPrezzoNetto, f->txtPrezzoIvaInclusa};
        for (QLineEdit* t : ordine) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), t);
        }
    }

    // Fields entered and left without typing, or typed back as they were,
    // change nothing: not the texts, not the hidden values. With prices of
    // no decimals the price with VAT keeps its cents.
    void campoIntatto_data()
    {
        QTest::addColumn<int>("decimali");
        QTest::addColumn<bool>("riscritto");
        QTest::newRow("2 decimali, solo Tab") << 2 << false;
        QTest::newRow("2 decimali, riscritto uguale") << 2 << true;
        QTest::newRow("0 decimali, solo Tab") << 0 << false;
        QTest::newRow("4 decimali, riscritto uguale") << 4 << true;
    }

    void campoIntatto()
    {
        QFETCH(int, decimali);
        QFETCH(bool, riscritto);
        gDecimaliDopo = qint16(decimali);
        Finestra f;
        f.prodotto(QStringLiteral("AB6"));
        f.scrivi(f->txtSconto1, QStringLiteral("2"));
        const QStringList prezzi = f.prezzi();
        const QStringList etichette = f.etichette();
        for (QLineEdit* t : {f->txtQuantita, f->txtPrezzoListino, f->txtSconto1, f->txtSconto2, f->txtSconto3,
                             f->txtPrezzoNetto, f->txtPrezzoIvaInclusa}) {
            f.scrivi(t, riscritto ? t->text() : QString());
            QCOMPARE(f.prezzi(), prezzi);
            QCOMPARE(f.etichette(), etichette);
        }
    }

    // A net price typed and F6 pressed at once: the line takes that price
    // as its list and net price.
    void nettoPoiF6()
    {
        Finestra f;
        f.prodotto(QStringLiteral("AB1"));
        QCOMPARE(f->txtPrezzoNetto->text(), QStringLiteral("9,50"));
        f->txtPrezzoNetto->setFocus(Qt::TabFocusReason);
        f->txtPrezzoNetto->selectAll();
        QTest::keyClicks(f->txtPrezzoNetto, QStringLiteral("3"));
        QTest::keyClick(f->txtPrezzoNetto, Qt::Key_F6);
        QCOMPARE(f->documento().righe.size(), 1);
        QCOMPARE(f.colonna(0, 13), QStringLiteral("3,00"));
        QCOMPARE(f.colonna(0, 14), QStringLiteral("0+0+0"));
        QCOMPARE(f.colonna(0, 18), QStringLiteral("3,00"));
        QCOMPARE(QApplication::focusWidget(), f->txtProdotto);
    }

    // In an area that has the room, the window opens showing ten grid
    // rows; in a small one it takes the area's height and no more.
    void dieciRighe_data()
    {
        QTest::addColumn<int>("altezzaArea");
        QTest::addColumn<bool>("dieci");
        QTest::newRow("area alta") << 1000 << true;
        QTest::newRow("area bassa") << 600 << false;
    }
    void dieciRighe()
    {
        QFETCH(int, altezzaArea);
        QFETCH(bool, dieci);
        QMdiArea area;
        area.resize(1300, altezzaArea);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto* f = new frmMovimento(&area);
        f->startMe(-1, false, -1, QString(), 0, 902);
        QApplication::processEvents();
        auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        QVERIFY(sub);
        QVERIFY(sub->height() <= area.viewport()->height());
        const int righe = f->flxElement->viewport()->height() / f->lAltezzaRiga;
        if (dieci)
            QVERIFY2(righe >= 10, qPrintable(QString::number(righe)));
        else
            QCOMPARE(sub->height(), area.viewport()->height());
        sub->close();
    }

    // The quantity stays where it is when a product fills the fields
    // beside it.
    void quantitaFerma()
    {
        Finestra f;
        f->resize(1000, 700);
        QApplication::processEvents();
        const QPoint prima = f->txtQuantita->mapTo(f.f.get(), QPoint());
        f.prodotto(QStringLiteral("AB1"));
        QApplication::processEvents();
        QCOMPARE(f->txtQuantita->mapTo(f.f.get(), QPoint()), prima);
    }
};

QTEST_MAIN(TestFrmMovimentoEditor)

#include "tst_frmMovimentoEditor.moc"
