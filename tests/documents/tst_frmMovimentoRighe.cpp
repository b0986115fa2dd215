// The line editor and the line grid of the document window: adding and
// rewriting lines with F6, deleting with F9, copying in one window and
// pasting in another, loading a grid line into the editor, highlighting
// with Ctrl and Shift, the kit's icon and the cell editor opened by typing.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "documents/ui/cModelloRighe.h"
#include "documents/ui/frmMovimento.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Owns one document window for the length of a test. The constructor does not start it: a test
// calls startMe first, then attiva when it depends on focus, clicks or keys. Rows and columns are
// those of the grid's model, and the tests use the same column numbers with cModelloRighe::testo.
struct Finestra {
    std::unique_ptr<frmMovimento> f;
    Finestra() : f(std::make_unique<frmMovimento>()) {}
    frmMovimento* operator->() const { return f.get(); }
    // False when the window does not become active within Qt's default wait. Callers check it,
    // because focusWidget() tells nothing useful while the window is inactive.
    bool attiva()
    {
        QApplication::setActiveWindow(f.get());
        return QTest::qWaitForWindowActive(f.get());
    }
    QModelIndex indice(int r, int c) const { return f->flxElement->model()->index(r, c); }
    void clic(int r, int c, bool bDoppio = false)
    {
        // The viewport, not the table, receives the mouse events, and visualRect gives its
        // rectangle in the viewport's coordinates. The row must be visible: a hidden one has no
        // area to click.
        QWidget* v = f->flxElement->viewport();
        const QPoint p = f->flxElement->visualRect(indice(r, c)).center();
        QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, p);
        // A double click is sent after a plain one, so the single-click handling has already run
        // on the cell.
        if (bDoppio)
            QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, p);
    }
    QList<int> evidenziate() const
    {
        QList<int> l;
        for (int i = 0; i < f->documento().righe.size(); ++i) {
            // Column 3 stands for the whole row; the other columns' backgrounds are not looked at.
            const QVariant b = indice(i, 3).data(Qt::BackgroundRole);
            const bool colore = b.isValid() && b.value<QBrush>().color() == QColor(192, 192, 255);
            // The colour drawn and the line's own flag must agree. If they differ the answer is
            // {-1}, which no test expects, so the comparison fails instead of hiding the mismatch.
            if (colore != f->documento().righe.at(i).bEvidenziata)
                return {-1};
            if (colore)
                l << i;
        }
        return l;
    }
    // The editor filled as the product field fills it.
    void prodotto(qint32 lId, const QString& sCodice, const QString& sDescrizione, const QString& sListino,
                  const QString& sQuantita)
    {
        // The fields are written directly and no LostFocus handler is called, so nothing is looked
        // up or priced here: the caller's texts stay as given.
        f->txtProdotto->setText(sCodice);
        f->lblProdotto->setText(sCodice);
        // The tags carry what the texts do not: the product's RID here, the VAT row's RID (901) on
        // txtIva and the rate as a number (22) on lblIva. They must match the rows inserted by
        // initTestCase.
        setTag(f->txtProdotto, QString::number(lId));
        f->txtDescProdotto->setText(sDescrizione);
        f->txtIva->setText(QStringLiteral("T22"));
        setTag(f->txtIva, QStringLiteral("901"));
        f->lblIva->setText(QStringLiteral("Iva 22%"));
        setTag(f->lblIva, QStringLiteral("22"));
        f->txtPrezzoListino->setText(sListino);
        f->txtQuantita->setText(sQuantita);
    }
};

} // namespace

// The tests share one database and the global options, while each opens its own windows. Several
// load document 901 and count on its four lines, so a test that saved its changes would break
// those after it.
class TestFrmMovimentoRighe : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        // Document 901 fills grid rows 0 to 3: P1 for 10, the kit, the kit's component for 12 and
        // P1 for 6. Only IK_DETTAGLIOMOVIMENTO = 9002 ties row 2 to the kit. The tests rely on
        // these positions and amounts.
        const char* righe[] = {
            "INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (902, 'MAG2', 'Negozio')",
            "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoOrig, OPERAZIONE) "
            "VALUES (902, 'TVEN', 'Vendita', 3, 1, 902, -1)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (902, 'TVEN', 'Fattura', 902)",
            "INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (901, 'T22', 'Iva 22%', 22)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, GIACENZA, ELENCOSPECIALE) VALUES (901, 'P1', 'Vite', -3, 1)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, DISTINTABASE) VALUES (903, '%KIT1', 'Kit', 1)",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (901, 'C', 17, 'Rossi Srl')",
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_CONTROPARTITA) "
            "VALUES (901, 7, 2026, '2026-03-15 00:00:00', 902, 902, 901)",
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, PrezzoNetto, TotPrezzoNetto, TotaleRiga, FK_IVA, ValoreIva, Pos) VALUES (9001, 901, 901, 'P1', "
            "'Vite', 2, 5, 5, 10, 12.2, 901, 22, 1)",
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, PrezzoNetto, TotPrezzoNetto, TotaleRiga, FK_IVA, ValoreIva, Pos) VALUES (9002, 901, 903, "
            "'%KIT1', 'Kit', 1, 0, 0, 0, 0, 901, 22, 2)",
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, PrezzoNetto, TotPrezzoNetto, TotaleRiga, FK_IVA, ValoreIva, Pos, IK_DETTAGLIOMOVIMENTO) VALUES "
            "(9003, 901, 901, 'P1', 'Vite', 3, 4, 4, 12, 14.64, 901, 22, 3, 9002)",
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, PrezzoNetto, TotPrezzoNetto, TotaleRiga, FK_IVA, ValoreIva, Pos) VALUES (9004, 901, 901, 'P1', "
            "'Vite', 1, 6, 6, 6, 7.32, 901, 22, 4)",
        };
        // QVERIFY2 leaves the function at the first failed statement and reports its SQL; Qt Test
        // then skips the tests.
        for (const char* s : righe)
            QVERIFY2(esegui(QString::fromUtf8(s)), s);
    }

    void cleanupTestCase() { m_env.reset(); }

    // Runs before each test. The messages are emptied because the tests compare the whole list,
    // and gRigaCopiata because all windows share it: a line left by an earlier test would let the
    // first paste of copiaEIncolla succeed.
    void init()
    {
        m_env->msg().clear();
        gDistintaBase = QStringLiteral("%");
        gDecimaliDopo = 2;
        gRigaCopiata.reset();
    }

    // F6 without a product changes nothing; with one it adds the line and
    // clears the editor; the line loaded back and given another quantity
    // is rewritten, not added to.
    void aggiungiERiscrivi()
    {
        Finestra f;
        // RID -1 with type 902 starts a new, empty sale; the other tests pass 901 to load the
        // stored document.
        f->startMe(-1, false, -1, QString(), 0, 902);
        QVERIFY(f.attiva());
        f->cmdAction_Click(0);
        QVERIFY(f->documento().righe.isEmpty());
        QCOMPARE(QApplication::focusWidget(), f->txtProdotto);

        f.prodotto(901, QStringLiteral("P1"), QStringLiteral("Vite"), QStringLiteral("100,00"),
                   QStringLiteral("2,00"));
        f->txtSconto1->setText(QStringLiteral("10,00"));
        f->txtSconto2->setText(QStringLiteral("5,00"));
        QTest::keyClick(f->txtQuantita, Qt::Key_F6);
        QCOMPARE(f->documento().righe.size(), 1);
        // The discounts apply one after the other: 100 less 10% is 90, less 5% is 85.50; two
        // pieces make 171.00, and 22% VAT brings the line to 208.62. Adding them up as 15% would
        // give 207.40.
        QCOMPARE(cModelloRighe::testo(f->documento().righe.at(0), 22), QStringLiteral("208,62"));
        QCOMPARE(cModelloRighe::testo(f->documento().righe.at(0), 14), QStringLiteral("10+5+0"));
        QCOMPARE(f->txtProdotto->text(), QString());
        // lblPos holds the row loaded in the editor, -1 for none. This is what makes the next F6
        // add a line; with 0, as after the double click below, it rewrites row 0.
        QCOMPARE(f->lblPos->text(), QStringLiteral("-1"));
        QCOMPARE(f->lblTotaleImponibile->text(), QStringLiteral("171,00"));
        QVERIFY(f->bEdit());

        f.clic(0, 3, true);
        QCOMPARE(f->lblPos->text(), QStringLiteral("0"));
        QCOMPARE(f->txtQuantita->text(), QStringLiteral("2,00"));
        QVERIFY(f->cmdAction[2]->isEnabled());
        f->txtQuantita->setText(QStringLiteral("3,00"));
        f->cmdAction_Click(0);
        QCOMPARE(f->documento().righe.size(), 1);
        QCOMPARE(cModelloRighe::testo(f->documento().righe.at(0), 9), QStringLiteral("3,00"));
    }

    // The product of a loaded line changed: F6 deletes the old line and
    // puts the new one in its place.
    void cambioProdotto()
    {
        Finestra f;
        f->startMe(901);
        QVERIFY(f.attiva());
        f.clic(3, 3, true);
        QCOMPARE(f->lblPos->text(), QStringLiteral("3"));
        f.prodotto(901, QStringLiteral("P1"), QStringLiteral("Vite lunga"), QStringLiteral("7,00"),
                   QStringLiteral("1,00"));
        // Set by hand because prodotto() bypasses the product field's handler. Without it F6 would
        // rewrite the loaded line instead of replacing it.
        f->bSostituisciRiga = true;
        f->cmdAction_Click(0);
        const QList<cRigaDocumento>& r = f->documento().righe;
        // Four lines loaded plus the new one. The new line takes index 3 and pushes the old one to
        // 4, where it stays in the list, hidden and marked Eliminata, still with its RID 9004.
        QCOMPARE(r.size(), 5);
        QCOMPARE(r.at(3).sDescrizione, QStringLiteral("Vite lunga"));
        QCOMPARE(r.at(3).stato, StatoRiga::Nuova);
        QCOMPARE(r.at(4).lRid, 9004);
        QCOMPARE(r.at(4).stato, StatoRiga::Eliminata);
        QVERIFY(f->flxElement->isRowHidden(4));
        QCOMPARE(f->lblPos->text(), QStringLiteral("-1"));
        // The flag must drop after use, or the next F6 would replace a line again.
        QVERIFY(!f->bSostituisciRiga);
        QVERIFY(m_env->msg().texts().isEmpty());
    }

    // Copy in one window, paste in another: the question first, the line
    // with its description and the product's special-list flag.
    void copiaEIncolla()
    {
        // Opened before anything is copied, so the later paste also shows that a window already
        // open sees the line copied elsewhere.
        Finestra vuota;
        vuota->startMe(-1, false, -1, QString(), 0, 902);
        vuota->cmdAction_Click(5);
        QCOMPARE(m_env->msg().texts(), QStringList{"Impossibile incollare. Nessuna Riga copiata."});
        QVERIFY(vuota->documento().righe.isEmpty());

        Finestra a;
        a->startMe(901);
        // Changed only in memory: the database still says "Vite", so finding this text in the
        // pasted line proves that the copy was taken from the window's line.
        a->documento().righe[0].sDescrizione = QStringLiteral("Vite ¤ 6x20");
        a->documento().righe[0].iElencoSpeciale = 1;
        a->selFlexRow(0);
        a->cmdAction_Click(4);

        m_env->msg().clear();
        // The answer is set before the click because the question is asked, and answered, inside
        // the call.
        m_env->msg().answer(MsgResult::No);
        vuota->cmdAction_Click(5);
        QCOMPARE(m_env->msg().texts(), QStringList{"Incollare il prodotto 901 con quantità 2,00"});
        QVERIFY(vuota->documento().righe.isEmpty());
        m_env->msg().answer(MsgResult::Yes);
        vuota->cmdAction_Click(5);
        QCOMPARE(vuota->documento().righe.size(), 1);
        const cRigaDocumento& r = vuota->documento().righe.at(0);
        QCOMPARE(r.sDescrizione, QStringLiteral("Vite ¤ 6x20"));
        QCOMPARE(r.iElencoSpeciale, 1);
        // The source line came from the database, but its copy counts as new in the receiving
        // document.
        QCOMPARE(r.stato, StatoRiga::Nuova);
        QCOMPARE(vuota->lblTotaleImponibile->text(), QStringLiteral("10,00"));
        QVERIFY(vuota->bEdit());
    }

    // F9: No leaves everything; Yes deletes the kit with its component.
    void elimina()
    {
        Finestra f;
        f->startMe(901);
        QVERIFY(f.attiva());
        f->selFlexRow(1);
        m_env->msg().answer(MsgResult::No);
        QTest::keyClick(f->flxElement, Qt::Key_F9);
        QCOMPARE(m_env->msg().texts(), QStringList{"Eliminare il dettaglio [Kit]?"});
        QVERIFY(!f->bEdit());
        QCOMPARE(f->documento().righe.at(1).stato, StatoRiga::Invariata);
        m_env->msg().answer(MsgResult::Yes);
        QTest::keyClick(f->flxElement, Qt::Key_F9);
        QCOMPARE(f->documento().righe.at(1).stato, StatoRiga::Eliminata);
        QCOMPARE(f->documento().righe.at(2).stato, StatoRiga::Eliminata);
        // The line below survives but is no longer Invariata, although nobody edited it.
        QCOMPARE(f->documento().righe.at(3).stato, StatoRiga::Modificata);
        QVERIFY(f->flxElement->isRowHidden(1));
        // Of 10 + 0 + 12 + 6 only rows 0 and 3 still count: 10 + 6 = 16.
        QCOMPARE(f->lblTotaleImponibile->text(), QStringLiteral("16,00"));
        QVERIFY(f->bEdit());
    }

    // A plain click leaves one line highlighted; Ctrl toggles the line
    // clicked, Shift too (it does not extend a range).
    void evidenziazione()
    {
        Finestra f;
        f->startMe(901);
        QVERIFY(f.attiva());
        f.clic(0, 3);
        QCOMPARE(f.evidenziate(), QList<int>{0});
        // clic() sends no modifier keys, so the test sets the window's own flags for Ctrl and
        // Shift and must lower them again before a plain click.
        f->bControlPressed = true;
        f.clic(3, 3);
        QCOMPARE(f.evidenziate(), (QList<int>{0, 3}));
        f.clic(0, 3);
        QCOMPARE(f.evidenziate(), QList<int>{3});
        f->bControlPressed = false;
        f->BShiftPressed = true;
        f.clic(1, 3);
        // Row 3 was highlighted and row 1 clicked: extending a range would have added row 2 as
        // well.
        QCOMPARE(f.evidenziate(), (QList<int>{1, 3}));
        f->BShiftPressed = false;
        f.clic(0, 3);
        QCOMPARE(f.evidenziate(), QList<int>{0});
    }

    // Loading a line shows the product's stock, red when negative; the
    // kit's icon shows and hides its components; a component cannot be
    // loaded into the editor.
    void caricaRigaEKit()
    {
        Finestra f;
        f->startMe(901);
        QVERIFY(f.attiva());
        f.clic(0, 3, true);
        QCOMPARE(f->lblGiacenza->text(), QStringLiteral("-3,00"));
        QCOMPARE(f->lblGiacenza->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(!f->lblGiacenzaCaption->isHidden());
        // Called directly to try the other colour: a positive stock must turn the label from red
        // to blue.
        f->impostaGiacenza(QStringLiteral("2,00"));
        QCOMPARE(f->lblGiacenza->palette().color(QPalette::WindowText), QColor(0, 0, 192));

        QVERIFY(f->flxElement->isRowHidden(2));
        // On column 1 the double click works the kit's icon and does not load the line: lblPos
        // goes from 0, left by the first double click, to -1.
        f.clic(1, 1, true);
        QVERIFY(!f->flxElement->isRowHidden(2));
        QCOMPARE(f->lblPos->text(), QStringLiteral("-1"));
        QVERIFY(!f->chkAddPrev->isEnabled() || f->flxElement->currentIndex().row() != 2);
        // Made current without a mouse click, then tried with Return, so the keyboard route is
        // covered: the component must not reach the editor that way either.
        f->flxElement->setCurrentIndex(f.indice(2, 3));
        QVERIFY(!f->chkAddPrev->isEnabled());
        QTest::keyClick(f->flxElement, Qt::Key_Return);
        QCOMPARE(f->lblPos->text(), QStringLiteral("-1"));
        f.clic(1, 1, true);
        QVERIFY(f->flxElement->isRowHidden(2));
    }

    // Typing "5" on a quantity cell opens the cell editor with it over the
    // cell, loads the line and copies the text into the quantity field; in
    // the description column nothing happens.
    void cellaQuantita()
    {
        Finestra f;
        f->startMe(901);
        QVERIFY(f.attiva());
        f->flxElement->setFocus();
        f->flxElement->setCurrentIndex(f.indice(0, 5));
        QTest::keyClick(f->flxElement, Qt::Key_5);
        QVERIFY(f->txtGrid->isHidden());
        QCOMPARE(f->lblPos->text(), QStringLiteral("-1"));

        f->flxElement->setCurrentIndex(f.indice(0, 9));
        QTest::keyClick(f->flxElement, Qt::Key_5);
        QVERIFY(f->txtGrid->isVisible());
        QCOMPARE(f->txtGrid->text(), QStringLiteral("5"));
        // geometry() is relative to the editor's parent and visualRect to the viewport, so the two
        // match only while both share the same origin.
        QCOMPARE(f->txtGrid->geometry(), f->flxElement->visualRect(f.indice(0, 9)));
        QCOMPARE(f->lblPos->text(), QStringLiteral("0"));
        // The text is copied as typed, "5" and not "5,00": no formatting has taken place yet.
        QCOMPARE(f->txtQuantita->text(), QStringLiteral("5"));
        QCOMPARE(QApplication::focusWidget(), f->txtGrid);
    }
};

QTEST_MAIN(TestFrmMovimentoRighe)

#include "tst_frmMovimentoRighe.moc"
