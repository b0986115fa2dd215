// The per-customer price list: own prices in black, list prices in red,
// stored on leaving the price box, removed, one row per pair, a customer
// without a list number, and the print.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "parties/ui/frmListini.h"
#include "platform/ui/cReportPrinter.h"
#include "platform/ui/cReportRenderer.h"
#include "support/cTestEnv.h"

#include "support/bBarraTest.h"
#include "support/cDatiTest.h"
#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {

// Runs a parameterised INSERT through ado() and returns the RID of the new row in the named table,
// so that prepara() can use it as a foreign key or hand it to a test.
int inserisci(const QString& sql, const QVariantList& p, const QString& tabella)
{
    return ado().getIDByInsert(sql, p, QStringLiteral("test"), QStringLiteral("RID"), tabella);
}

// RIDs of the rows that tests address by key. The supplier, the kit and the "/" product get no
// member, because the tests only check that they stay out.
struct Dati {
    int clienteA = 0, clienteZero = 0, bullone = 0, dado = 0;
};

// Customer A uses list 2 and has 12,50 of its own for the nut; customer
// "Zero" has no list number; a bill of materials and a "/" code stay out.
Dati prepara()
{
    Dati d;
    d.clienteA = inserisci(QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE, LISTINO) VALUES (1, 'C', ?, 2)"),
                           {QStringLiteral("L'Angolo Srl")}, QStringLiteral("Anagrafiche"));
    // LISTINO 0 is the missing list number that listinoZero() relies on, while customer A above
    // uses list 2.
    d.clienteZero = inserisci(QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE, LISTINO) VALUES (2, 'C', ?, 0)"),
                              {QStringLiteral("Zero")}, QStringLiteral("Anagrafiche"));
    // Type 'F' instead of 'C': this row must not reach the customer box, which is why
    // mostraSalvaElimina() expects two entries from three parties.
    inserisci(QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE) VALUES (3, 'F', ?)"),
              {QStringLiteral("Fornitore")}, QStringLiteral("Anagrafiche"));
    const QString sql = QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, LISTINO1, LISTINO2, DISTINTABASE) VALUES (?, ?, ?, ?, ?)");
    // The two list prices differ for each product (10 and 20 here, 1 and 2 for the nut), so a
    // shown price tells which list it was read from.
    d.bullone = inserisci(sql, {QStringLiteral("B1"), QStringLiteral("Bullone"), 10, 20, 0}, QStringLiteral("Prodotti"));
    d.dado = inserisci(sql, {QStringLiteral("D1"), QStringLiteral("Dado"), 1, 2, 0}, QStringLiteral("Prodotti"));
    // DISTINTABASE -1 marks the bill of materials. The next product has 0 there, so its "/" code
    // is the only thing that can keep it out.
    inserisci(sql, {QStringLiteral("#K"), QStringLiteral("Kit"), 5, 5, -1}, QStringLiteral("Prodotti"));
    inserisci(sql, {QStringLiteral("/S"), QStringLiteral("Spese"), 5, 5, 0}, QStringLiteral("Prodotti"));
    // The only own price at the start: customer A pays 12,50 for the nut instead of the 2,00 of
    // list 2.
    inserisci(QStringLiteral("INSERT INTO Listini (FK_ANAGRAFE, FK_PRODOTTO, PREZZO) VALUES (?, ?, 12.5)"), {d.clienteA, d.dado},
              QStringLiteral("Listini"));
    return d;
}

// Turns each loaded row into one string of code, description, price and colour, such as "D1 Dado
// 12,50 nero". The model loads in blocks, so the result covers the rows read so far, not
// necessarily the whole catalogue.
QStringList righe(frmListini* f)
{
    QStringList r;
    for (int i = 0; i < f->modello->rowCount(); ++i) {
        const auto& x = f->modello->riga(i);
        r << QStringLiteral("%1 %2 %3 %4").arg(x.sCodice, x.sDescrizione, x.sPrezzo, x.bProprio ? QStringLiteral("nero") : QStringLiteral("rosso"));
    }
    return r;
}

// Sends the focus-out event straight to the box, which makes the window store the price without
// depending on window activation or on where the focus really is.
void lascia(QLineEdit* e)
{
    QFocusEvent fo(QEvent::FocusOut);
    QApplication::sendEvent(e, &fo);
}

// Reads back every stored price for the pair. Comparing the whole list checks the number of rows
// too: a duplicate would give two values, and a removed price gives an empty list.
QVariantList prezzi(int cliente, int prodotto)
{
    RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT PREZZO FROM Listini WHERE FK_ANAGRAFE = ? AND FK_PRODOTTO = ?"),
                                            {cliente, prodotto}, QStringLiteral("test"));
    QVariantList v;
    while (rs && !rs->isEOF()) {
        v << rs->value(0).toDouble();
        rs->MoveNext();
    }
    return v;
}

} // namespace

class tst_listini : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected texts, such as "20,00", need two decimals. The setting is global, so it is put
    // back before each test.
    void init() { gDecimaliDopo = 2; }

    void mostraSalvaElimina()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2;
        const Dati d = prepara();
        auto* f = apriListini();
        QCOMPARE(f->cmbClienti->count(), 2); // customers only
        QCOMPARE(f->cmbClienti->currentText(), QStringLiteral("L'Angolo Srl"));
        // The screw has no own price and shows 20,00 from list 2 in red; the nut's own 12,50 wins
        // over its list price of 2,00 and is black.
        QCOMPARE(righe(f), (QStringList{QStringLiteral("B1 Bullone 20,00 rosso"), QStringLiteral("D1 Dado 12,50 nero")}));
        QCOMPARE(f->lblProdotto->text(), QStringLiteral("Bullone"));
        QCOMPARE(f->txtPrezzo->text(), QStringLiteral("20,00"));
        // A row's key is "P_" followed by the product's RID, not by its code.
        QCOMPARE(f->modello->chiave(0), QStringLiteral("P_%1").arg(d.bullone));
        // Column 2 holds the price. This checks the colour the view really gets, while righe()
        // only reads the bProprio flag.
        QCOMPARE(f->modello->data(f->modello->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

        // A red row left unchanged turns black: the list price is stored.
        lascia(f->txtPrezzo);
        QCOMPARE(righe(f).at(0), QStringLiteral("B1 Bullone 20,00 nero"));
        QCOMPARE(prezzi(d.clienteA, d.bullone), QVariantList{20.0});
        // A second store keeps one row for the pair.
        f->txtPrezzo->setText(QStringLiteral("18,5"));
        lascia(f->txtPrezzo);
        // A single value, 18.5, shows that the second store replaced the 20.0 instead of adding a
        // row beside it.
        QCOMPARE(prezzi(d.clienteA, d.bullone), QVariantList{18.5});
        QCOMPARE(righe(f).at(0), QStringLiteral("B1 Bullone 18,50 nero"));
        // An empty box stores 0.
        f->txtPrezzo->clear();
        lascia(f->txtPrezzo);
        QCOMPARE(prezzi(d.clienteA, d.bullone), QVariantList{0.0});
        QCOMPARE(righe(f).at(0), QStringLiteral("B1 Bullone 0,00 nero"));

        // Removing shows the list price in red again; the box keeps its text.
        f->selezionaRiga(1);
        // Selecting a row loads its price into the box, so the delete below acts on the nut and
        // not on the screw edited before.
        QCOMPARE(f->txtPrezzo->text(), QStringLiteral("12,50"));
        f->cmdDelete->click();
        QCOMPARE(righe(f).at(1), QStringLiteral("D1 Dado 2,00 rosso"));
        QCOMPARE(f->txtPrezzo->text(), QStringLiteral("12,50"));
        // An empty list means the row itself is gone; a price reset to 0 would still give one
        // value.
        QCOMPARE(prezzi(d.clienteA, d.dado), QVariantList{});
        // Storing, emptying and removing all ran without a message, and the removal asked for no
        // confirmation.
        QCOMPARE(env.msg().calls().size(), 0);

        // A second opening shows the same window.
        QCOMPARE(apriListini(), f);
        f->close();
        // A deletion deferred by close() runs only when its event is delivered. Sending it here
        // lets it happen while env still exists and before the next test opens a window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A customer without a list number gets list 1, as the sale price does.
    void listinoZero()
    {
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2;
        const Dati d = prepara();
        auto* f = apriListini();
        // Customers are found by the RID kept as item data, so the test does not depend on their
        // order in the box.
        f->cmbClienti->setCurrentIndex(f->cmbClienti->findData(d.clienteZero));
        QCOMPARE(f->numeroListino(), 1);
        // Number 0 reads as list 1, hence 10,00 and 1,00; list 2 would give 20,00 and 2,00.
        QCOMPARE(righe(f), (QStringList{QStringLiteral("B1 Bullone 10,00 rosso"), QStringLiteral("D1 Dado 1,00 rosso")}));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        f->selezionaRiga(1);
        f->txtPrezzo->setText(QStringLiteral("3"));
        lascia(f->txtPrezzo);
        f->cmdDelete->click();
        // The 3 stored just above is gone and the row falls back to list 1 again, so the
        // replacement for number 0 also holds after a removal.
        QCOMPARE(righe(f).at(1), QStringLiteral("D1 Dado 1,00 rosso"));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A character typed on the list goes into the price box.
    void digitaDallaLista()
    {
        cTestEnv env;
        env.useSqlite();
        prepara();
        auto* f = apriListini();
        f->txtPrezzo->clear();
        // The key goes to the list, not to the box. The check below looks at the last character of
        // the box, where the 7 must have been added.
        QTest::keyClick(f->lswListini, Qt::Key_7, Qt::NoModifier);
        QVERIFY2(f->txtPrezzo->text().endsWith(QLatin1Char('7')), qPrintable(f->txtPrezzo->text()));
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The rows arrive in blocks: a long catalogue is all there once
    // scrolled, in description order, without repeats.
    void caricamentoABlocchi()
    {
        cTestEnv env;
        env.useSqlite();
        const Dati d = prepara();
        // Adds 450 products. Descriptions are padded to four digits (7 gives "Art 0007"), so text
        // order equals number order; the codes are not padded, so sorting by code would put X10
        // before X2 and fail the checks below.
        QVERIFY(ado().executeSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 450) "
                                                "INSERT INTO Prodotti (CODICE, DESCRIZIONE, LISTINO1, DISTINTABASE) "
                                                "SELECT 'X' || i, 'Art ' || substr('0000' || i, -4), i, 0 FROM n"),
                                 QStringLiteral("test")));
        auto* f = apriListini();
        // Only what the view asked for so far, a whole number of blocks.
        QVERIFY(f->modello->rowCount() < 452);
        // Together with the check above: 452 is the full count of 450 new products plus the screw
        // and the nut, and reading stops at a block boundary before it.
        QCOMPARE(f->modello->rowCount() % cModelloListino::kBlocco, 0);
        // Row 451 is the last one and not loaded yet, so selecting it must first read all the
        // blocks up to it.
        f->selezionaRiga(451);
        QCOMPARE(f->modello->rowCount(), 452);
        QCOMPARE(f->modello->riga(0).sDescrizione, QStringLiteral("Art 0001"));
        QCOMPARE(f->modello->riga(449).sDescrizione, QStringLiteral("Art 0450"));
        // The screw directly after the 450th article proves that no block was skipped or read
        // twice, since either would shift this position.
        QCOMPARE(f->modello->riga(450).sDescrizione, QStringLiteral("Bullone"));
        Q_UNUSED(d);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void fineListino_data()
    {
        QTest::addColumn<bool>("mysql");
        QTest::newRow("SQLite") << false;
        QTest::newRow("MariaDB") << true;
    }

    // 100,000 screws after the two products: End and Ctrl+End from the
    // first row, and the scroll bar's handle dragged to the bottom, reach
    // the last one (with its own price, from the join), although the list
    // reads a block at a time and does not know its length; the keys that
    // move a page at a time still read a block at a time.
    void fineListino()
    {
        QFETCH(bool, mysql);
        cTestEnv env;
        // The row ends here when the chosen database cannot be used, before any statement runs.
        if (!env.usaDatabase(mysql))
            return;
        gDecimaliDopo = 2;
        const Dati d = prepara();
        const int viti = 100000;
        // MariaDB takes the numbers from its sequence table seq_1_to_100000, SQLite from a
        // recursive query. Both give V000001 to V100000; six digits are just enough for the last
        // one to sort last.
        QVERIFY(esegui(mysql ? QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, LISTINO1, LISTINO2, DISTINTABASE) "
                                              "SELECT CONCAT('V', LPAD(seq, 6, '0')), CONCAT('Vite ', LPAD(seq, 6, '0')), "
                                              "1.5, 1.5, 0 FROM seq_1_to_%1").arg(viti)
                             : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                              "INSERT INTO Prodotti (CODICE, DESCRIZIONE, LISTINO1, LISTINO2, DISTINTABASE) "
                                              "SELECT printf('V%06d', i), printf('Vite %06d', i), 1.5, 1.5, 0 FROM n").arg(viti)));
        // Gives the last screw an own price, 7.25 against the 1.5 of both lists, so the final row
        // also shows whether the join still works at the end of the list.
        QVERIFY(esegui(QStringLiteral("INSERT INTO Listini (FK_ANAGRAFE, FK_PRODOTTO, PREZZO) "
                                      "SELECT ?, RID, 7.25 FROM Prodotti WHERE CODICE = 'V100000'"),
                       {d.clienteA}));
        // 100,000 screws plus the screw and nut of prepara(), so the last row has index 100001.
        const int n = viti + 2;
        auto* f = apriListini();
        // A fixed height keeps the number of visible rows steady; the length of a page and the
        // rows the view asks for depend on it.
        f->resize(f->width(), 520);
        QTreeView* lsw = f->lswListini;
        QScrollBar* sb = lsw->verticalScrollBar();
        // Checks that all rows are loaded, that the last one has its own price and that it lies
        // wholly inside the viewport. A failed check returns only from this lambda, so a caller
        // that goes on must ask currentTestFailed().
        const auto ultimaInVista = [&] {
            const QModelIndex ultima = f->modello->index(n - 1, 0);
            QCOMPARE(f->modello->rowCount(), n);
            QCOMPARE(righe(f).last(), QStringLiteral("V100000 Vite 100000 7,25 nero"));
            QVERIFY(lsw->viewport()->rect().contains(lsw->visualRect(ultima)));
        };
        // The customer chosen again: the list from its first block.
        const auto daCapo = [&] {
            // Setting the index the box already has would signal no change. The detour through the
            // other customer forces a fresh load for customer A.
            f->cmbClienti->setCurrentIndex(f->cmbClienti->findData(d.clienteZero));
            f->cmbClienti->setCurrentIndex(f->cmbClienti->findData(d.clienteA));
            // A fresh list may hold two blocks at most; more would mean that rows from the
            // previous step were kept.
            QVERIFY(f->modello->rowCount() <= 2 * cModelloListino::kBlocco);
            QCOMPARE(sb->value(), 0);
            lsw->setFocus();
        };
        for (const Qt::KeyboardModifier m : {Qt::ControlModifier, Qt::NoModifier}) {
            daCapo();
            QCOMPARE(f->rigaSelezionata(), 0);
            QTest::keyClick(lsw, Qt::Key_End, m);
            QCOMPARE(f->rigaSelezionata(), n - 1);
            ultimaInVista();
            if (QTest::currentTestFailed())
                return;
            // The selected product in the boxes below the list.
            QCOMPARE(f->lblProdotto->text(), QStringLiteral("Vite 100000"));
            QCOMPARE(f->txtPrezzo->text(), QStringLiteral("7,25"));
        }

        daCapo();
        const int prime = f->modello->rowCount();
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(lsw, Qt::Key_PageDown);
        // The selection has passed the rows loaded at the start, so paging down really read
        // further blocks.
        QVERIFY(f->rigaSelezionata() >= prime);
        // The upper bound: at most three blocks beyond the selection, so Page Down does not load
        // the whole list as End does.
        QVERIFY(f->modello->rowCount() <= f->rigaSelezionata() + 3 * cModelloListino::kBlocco);

        daCapo();
        trascinaInFondo(sb);
        // The maximum grows while rows are loaded, so the handle must end at the final maximum and
        // not at the one valid when the drag began.
        QCOMPARE(sb->value(), sb->maximum());
        ultimaInVista();
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void stampa_data()
    {
        // The customer's name goes into the print as a text of a formula:
        // apostrophes and the formulas' separator are part of the name.
        QTest::addColumn<QString>("nome");
        QTest::newRow("apostrofo") << QStringLiteral("L'Angolo Srl");
        QTest::newRow("separatore") << QStringLiteral("Bar \u00A4 Uno");
        // If the name were cut at the separator, its middle part would pass for a formula setting
        // the list number to 9. The search for "Listino 2" in the print would then fail.
        QTest::newRow("apostrofi e separatori") << QStringLiteral("'Da Gino' \u00A4 NR_LISTINO= '9' \u00A4");
    }

    void stampa()
    {
        QFETCH(QString, nome);
        cTestEnv env;
        env.useSqlite();
        gDecimaliDopo = 2;
        const Dati d = prepara();
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Anagrafiche SET DENOMINAZIONE = ? WHERE RID = ?"),
                                 {nome, d.clienteA}, QStringLiteral("test")));
        // The unique_ptr below takes ownership; this plain pointer stays valid for reading the
        // PDFs until the saved printers are put back at the end.
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = env.dir();
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        // The report layout is copied into the test's own program folder and gReportPath is
        // pointed there, so the print reads that copy.
        const QString reports = env.programFolder() + QStringLiteral("/AccessReports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                               + QStringLiteral("/../../reports/ListinoCliente.qrp"));
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/ListinoCliente.qrp")), qPrintable(source));
        auto* f = apriListini();
        f->cmdStampa->click();
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        // The click on the print button returns no window, so the preview is looked for among the
        // application's top-level widgets.
        frmPreview* p = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<frmPreview*>(w))
                p = x;
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Stampa Listino Cliente"));
        // Button 6 is the one that prints: the single PDF counted below comes from this click, not
        // from opening the preview.
        QTest::mouseClick(p->cmdAction[6], Qt::LeftButton);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(stampanti->pdfs.size(), 1);
        const QString text = testoPdf(stampanti->pdfs.first());
        // simplified() trims the name and reduces runs of blanks to one, the form in which it is
        // looked for in the PDF's text. 20,00 is the list price and 12,50 the own price, so both
        // kinds must be printed.
        for (const QString& s : {nome.simplified(), QStringLiteral("Listino 2"), QStringLiteral("Bullone"),
                                 QStringLiteral("20,00"), QStringLiteral("12,50")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" manca in:\n") + text));
        // The print must leave out the same products as the window: the bill of materials and the
        // "/" code.
        for (const QString& s : {QStringLiteral("Kit"), QStringLiteral("Spese")})
            QVERIFY2(!text.contains(s), qPrintable(s));
        delete p;
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Put back last, after both windows are gone. This gives up the PDF printers, so stampanti
        // must not be used any more.
        setReportPrinters(std::move(salvate));
    }
};

QTEST_MAIN(tst_listini)
#include "tst_listini.moc"
