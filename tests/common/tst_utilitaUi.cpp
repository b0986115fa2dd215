// Window helpers: the list export (hidden columns, quoting of fields that
// would break a line, Windows-1252), combo boxes filled from queries and
// type-ahead, list and grid sorting, grid blocks and widths, and window
// centring.

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cSqliteFunzioni.h"
#include "common/ui/bFinestre.h"
#include "common/ui/cMessaggiQt.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/ui/cGrid.h"
#include "platform/ui/cListView.h"
#include "support/cTestEnv.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {
// Exercises the window helpers on real Qt widgets and on the program's own list and grid,
// comparing the visible result with fixed values. Tests involving scripted dialogs or the database
// create their own cTestEnv: answers are queued before the helper runs, and the recorded calls are
// read afterwards. Several test slots share their helper's name, so the helper is called with a
// leading "::"; without it the name would resolve to the slot itself. Each test builds its own
// widgets and does not depend on another having run.
const QString kFiltroCsv = QStringLiteral("File CSV standard (*.csv)|*.csv");

// Gives back the raw bytes, with no text decoding, so the encoding itself can be compared. A file
// that cannot be opened reads as empty, which fails any comparison with non-empty content.
QByteArray leggi(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Three columns, the middle one hidden.
void riempi(cListView& l)
{
    l.addColumn(QStringLiteral("Codice"), 80);
    // The width of 0 is what hides this column. Its rows still carry a value for it, so an export
    // that ignored the width would show up at once.
    l.addColumn(QStringLiteral("Chiave"), 0);
    l.addColumn(QStringLiteral("Descrizione"), 200);
    // Each row brings one difficulty for the export. Here "è" must become the single byte E8,
    // where UTF-8 would write two.
    l.addRow(QStringLiteral("P_1"), {QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("Caffè")});
    l.addRow(QStringLiteral("P_2"), {QStringLiteral("B;2"), QStringLiteral("2"), QStringLiteral("Tazza \"grande\"")});
    l.addRow(QStringLiteral("P_3"), {QStringLiteral("C3"), QStringLiteral("3"), QStringLiteral("riga\r\ndue")});
    // The euro sign is byte 80 in Windows-1252 and does not exist in Latin-1, so this row tells
    // the two encodings apart.
    l.addRow(QStringLiteral("P_4"), {QStringLiteral("D4"), QStringLiteral("4"), QStringLiteral("\u20AC 5,00")});
}
}

class TestUtilitaUi : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Stands in for the desktop: QDesktopServices calls it by name through the meta-object, so it
    // has to be a slot. QtTest runs private slots only, so being public keeps it out of the tests.
    void apri(const QUrl& url) { m_aperti << url.toString(); }

private:
    // Addresses in the order they were opened. The list is not cleared, so a second test using it
    // would also see these entries.
    QStringList m_aperti;

private Q_SLOTS:
    // Only pages and mail reach the desktop; an address can never start a
    // program or open a local file.
    void paginaWeb()
    {
        // The handlers must be in place before the first call, or the real browser would open.
        // "file" is caught too, so that a local file wrongly let through lands in the list and
        // fails the comparison.
        for (const char* schema : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(schema), this, "apri");
        apriPaginaWeb(QStringLiteral("www.quarnelo.example"));
        apriPaginaWeb(QStringLiteral("https://www.quarnelo.example/aiuto"));
        apriPaginaWeb(QStringLiteral("mailto:info@quarnelo.example"));
        apriPaginaWeb(QStringLiteral("/bin/sh"));
        apriPaginaWeb(QStringLiteral("file:///etc/passwd"));
        // Handlers are global to the process and point at this object, so they are removed before
        // the test ends.
        for (const char* schema : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(schema));
        // Five calls, three entries: the path and the file address must leave no trace.
        QCOMPARE(m_aperti, QStringList({QStringLiteral("http://www.quarnelo.example"),
                                        QStringLiteral("https://www.quarnelo.example/aiuto"),
                                        QStringLiteral("mailto:info@quarnelo.example")}));
    }

    // Hidden columns are left out; every field is followed by ";"; only
    // fields holding ";", a quote or a line break are quoted.
    void esportazione()
    {
        cTestEnv env;
        cListView l;
        riempi(l);
        const QString file = env.dir() + QStringLiteral("/lista.csv");
        // The path is queued before the export asks for it; the export itself receives only the
        // list and the filter.
        env.msg().answerFiles({file});
        esportaListView(&l, kFiltroCsv);
        // The bytes to expect: Tazza "grande" has its inner quotes doubled and is then wrapped in
        // quotes, and the line break inside "riga/due" stays as it is within its quotes. In these
        // literals a hex escape runs on over any hex digit after it; here a semicolon or a space
        // ends it.
        const QByteArray atteso = QByteArray("Codice;Descrizione;\r\n"
                                             "A1;Caff\xE8;\r\n"
                                             "\"B;2\";\"Tazza \"\"grande\"\"\";\r\n"
                                             "C3;\"riga\r\ndue\";\r\n"
                                             "D4;\x80 5,00;\r\n");
        QCOMPARE(leggi(file), atteso);
        QCOMPARE(env.msg().texts().last(), QStringLiteral("Esportazione Completata."));
        QCOMPARE(env.msg().calls().last().icon, MsgIcon::Information);
        // Exactly one message: a new file brings no question about overwriting.
        QCOMPARE(env.msg().count(cScriptedCall::Message), 1);
    }

    void esportazioneSuFileEsistente()
    {
        cTestEnv env;
        cListView l;
        riempi(l);
        const QString file = env.dir() + QStringLiteral("/lista.csv");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("vecchio");
        // Closing writes the buffered text to disk, so the export meets a file with content.
        f.close();

        // Two answers are needed, as the export asks twice: first for the path, then whether to
        // overwrite.
        env.msg().answerFiles({file});
        env.msg().answer(MsgResult::No);
        esportaListView(&l, kFiltroCsv);
        QCOMPARE(leggi(file), QByteArray("vecchio"));
        // The question is still the last message, so after No the export stops without reporting
        // completion.
        QCOMPARE(env.msg().texts().last(), QStringLiteral("File già esistente. Sovrascrivere?"));
        QCOMPARE(env.msg().calls().last().buttons, MsgButtons::YesNo);

        env.msg().answerFiles({file});
        env.msg().answer(MsgResult::Yes);
        esportaListView(&l, kFiltroCsv);
        // The start is enough to show that the old text was replaced; the full bytes are compared
        // in esportazione.
        QVERIFY(leggi(file).startsWith("Codice;Descrizione;\r\n"));
    }

    void esportazioneAnnullata()
    {
        cTestEnv env;
        cListView l;
        riempi(l);
        // No path was queued, which counts as closing the file dialog. The export must then end
        // silently, after that one dialog.
        esportaListView(&l, kFiltroCsv);
        QCOMPARE(env.msg().count(cScriptedCall::File), 1);
        QCOMPARE(env.msg().count(cScriptedCall::Message), 0);
    }

    void esportazioneInCartellaMancante()
    {
        cTestEnv env;
        cListView l;
        riempi(l);
        // The folder "manca" is never created, so the file cannot be opened for writing. The
        // failure must reach the error window, with neither a question nor a completion message.
        env.msg().answerFiles({env.dir() + QStringLiteral("/manca/lista.csv")});
        esportaListView(&l, kFiltroCsv);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().last().error.routine, QStringLiteral("Err_esportaListView"));
        QCOMPARE(env.msg().count(cScriptedCall::Message), 0);
    }

    void fillComboBox()
    {
        cTestEnv env;
        env.useSqlite();
        for (const auto& [rid, codice, descrizione] :
             {std::tuple{1, "A", "Alfa"}, std::tuple{2, "B", "Beta"}, std::tuple{3, "C", "Gamma"}}) {
            // The number goes in first, then both texts in a single arg call, so a "%" inside a
            // text would not be taken for a placeholder. The placeholders have no quotes around
            // them because quoteText adds them.
            QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (%1, %2, %3)")
                                         .arg(rid)
                                         .arg(cAdoSqlServer::quoteText(QString::fromLatin1(codice)),
                                              cAdoSqlServer::quoteText(QString::fromLatin1(descrizione)))));
        }
        QComboBox c;
        // An item left from before: the count of 3 below holds only if the box is emptied before
        // it is filled.
        c.addItem(QStringLiteral("da togliere"));
        // The last row whose third column is true is selected, here the first.
        ::fillComboBox(QStringLiteral("SELECT RID, DESCRIZIONE, CASE WHEN RID = 1 THEN -1 ELSE 0 END AS SEL "
                                      "FROM Marche ORDER BY RID"),
                       &c);
        QCOMPARE(c.count(), 3);
        QCOMPARE(c.itemText(1), QStringLiteral("Beta"));
        // The first column becomes the item data and the second the text.
        QCOMPARE(c.itemData(1).toInt(), 2);
        QCOMPARE(c.currentIndex(), 0);
        ::fillComboBox(QStringLiteral("SELECT RID, DESCRIZIONE, CASE WHEN RID = 3 THEN 0 ELSE 1 END AS SEL "
                                      "FROM Marche ORDER BY RID"),
                       &c);
        // SEL is 1, 1, 0 here: rows 0 and 1 both ask to be selected and the later one wins, giving
        // index 1. With the -1 used above, this also shows that either sign counts as true.
        QCOMPARE(c.currentIndex(), 1);
        // A first column of 0 gives no item data; without a third column
        // nothing is selected.
        ::fillComboBox(QStringLiteral("SELECT 0 AS RID, DESCRIZIONE FROM Marche ORDER BY RID"), &c);
        QCOMPARE(c.count(), 3);
        // The data is absent rather than 0, so a caller can tell "no key" from a key.
        QVERIFY(!c.itemData(0).isValid());
        QCOMPARE(c.currentIndex(), -1);
        // After three fills, each one must have given back the connection it took.
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(env.msg().calls().size(), 0);

        // A failing query leaves the box empty and the connections balanced.
        ::fillComboBox(QStringLiteral("SELECT RID, DESCRIZIONE FROM NonEsiste"), &c);
        // The three items of the previous fill are gone as well: a failure does not leave old
        // entries that look current.
        QCOMPARE(c.count(), 0);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    void setListindexByItemData()
    {
        QComboBox c;
        c.addItem(QStringLiteral("uno"), 10);
        c.addItem(QStringLiteral("due"), 20);
        c.addItem(QStringLiteral("anche venti"), 20);
        ::setListindexByItemData(&c, 20);
        // Two items carry 20, at positions 1 and 2; the first match is taken.
        QCOMPARE(c.currentIndex(), 1);
        ::setListindexByItemData(&c, 99);
        // A value that is not there leaves the selection where it was instead of clearing it.
        QCOMPARE(c.currentIndex(), 1);
    }

    void autoCompletaCombo()
    {
        QComboBox c;
        c.setEditable(true);
        c.addItems({QStringLiteral("ROMA"), QStringLiteral("ROVIGO")});
        // Adding items to an empty box selects the first, so the selection and the text are
        // cleared to start from nothing typed.
        c.setCurrentIndex(-1);
        c.lineEdit()->clear();
        int posizione = 0;
        // For each key: the character, the entry it should lead to, and the completed tail left
        // selected. The tail is selected so that the next key replaces it: "r" gives R+OMA, "o"
        // gives RO+MA, and "v" no longer fits ROMA and moves on to ROV+IGO. Lower-case keys match
        // upper-case entries.
        const struct {
            char tasto;
            int indice;
            const char* selezionato;
        } passi[] = {{'r', 0, "OMA"}, {'o', 0, "MA"}, {'v', 1, "IGO"}};
        for (const auto& p : passi) {
            short k = short(p.tasto);
            ::autoCompletaCombo(&c, k, posizione);
            // The key is set to 0 once the helper has dealt with it, so the box does not insert
            // the character a second time.
            QCOMPARE(k, short(0));
            QCOMPARE(posizione, 0);
            QCOMPARE(c.currentIndex(), p.indice);
            QCOMPARE(c.lineEdit()->selectedText(), QString::fromLatin1(p.selezionato));
        }
        // No entry matches: nothing selected, the typed text stays.
        short k = 'x';
        ::autoCompletaCombo(&c, k, posizione);
        QCOMPARE(c.currentIndex(), -1);
        // The first three letters keep the case of the entry they matched, while the unmatched "x"
        // stays as typed.
        QCOMPARE(c.lineEdit()->text(), QStringLiteral("ROVx"));
        // Backspace and Enter are the box's own.
        short bs = 8;
        ::autoCompletaCombo(&c, bs, posizione);
        QCOMPARE(bs, short(8));
    }

    void orderListView()
    {
        cListView l;
        l.addColumn(QStringLiteral("Codice"));
        l.addColumn(QStringLiteral("Nome"));
        l.addRow(QStringLiteral("K_2"), {QStringLiteral("b"), QStringLiteral("Zeta")});
        l.addRow(QStringLiteral("K_1"), {QStringLiteral("A"), QStringLiteral("alfa")});
        l.addRow(QStringLiteral("K_3"), {QStringLiteral("c"), QStringLiteral("Beta")});
        // Reads one column from top to bottom as the list now stands, so a whole order fits in one
        // comparison.
        auto ordine = [&l](int colonna) {
            QStringList r;
            for (int i = 0; i < l.rowCount(); ++i)
                r << l.text(i, colonna);
            return r.join(u',');
        };
        ::orderListView(&l, 0);
        QCOMPARE(ordine(0), QStringLiteral("A,b,c"));
        ::orderListView(&l, 0);
        QCOMPARE(ordine(0), QStringLiteral("c,b,A"));
        // Another column also reverses the direction.
        ::orderListView(&l, 1);
        // The direction flips on each call, whatever the column: ascending, descending, ascending
        // here, then descending below.
        QCOMPARE(l.sortDirection(), Qt::AscendingOrder);
        // A case-sensitive sort would give "Beta,Zeta,alfa", so this order shows that case is
        // ignored.
        QCOMPARE(ordine(1), QStringLiteral("alfa,Beta,Zeta"));
        ::orderListView(&l, 0);
        QCOMPARE(ordine(0), QStringLiteral("c,b,A"));
        // Keys follow their rows.
        QCOMPARE(cListView::rowKey(l.findKey(QStringLiteral("K_1"))), QStringLiteral("K_1"));
        QCOMPARE(l.findKey(QStringLiteral("K_1"))->text(1), QStringLiteral("alfa"));
        QVERIFY(existsInCollection(QStringLiteral("K_3"), &l));
        QVERIFY(!existsInCollection(QStringLiteral("K_9"), &l));
    }

    void orderVbaList()
    {
        cGrid g;
        g.setCols(2);
        g.setRows(5);
        // Row 0 is the heading; it must stay on top in both directions.
        g.setFixedRows(1);
        // Sorted as numbers in Italian notation: "1.000" is one thousand and belongs between
        // "99,00" and "1.234,50".
        g.setColumnSortType(1, cGrid::SortType::Numero);
        const QStringList importi = {QStringLiteral("Importo"), QStringLiteral("1.234,50"), QStringLiteral("99,00"),
                                     QStringLiteral("-3"), QStringLiteral("1.000")};
        for (int r = 0; r < 5; ++r) {
            // Column 0 keeps each row's original position, so the later comparison shows that
            // whole rows move and not just the sorted cells.
            g.setTextMatrix(r, 0, QString::number(r));
            g.setTextMatrix(r, 1, importi[r]);
        }
        auto colonna = [&g](int c) {
            QStringList r;
            for (int i = 0; i < g.rows(); ++i)
                r << g.textMatrix(i, c);
            return r.join(u'|');
        };
        ::orderVbaList(&g, 1);
        QCOMPARE(colonna(1), QStringLiteral("Importo|-3|99,00|1.000|1.234,50"));
        // -3 came from row 3, 99,00 from row 2, 1.000 from row 4 and 1.234,50 from row 1.
        QCOMPARE(colonna(0), QStringLiteral("0|3|2|4|1"));
        QCOMPARE(g.columnSortState(1), cGrid::SortState::Crescente);
        ::orderVbaList(&g, 1);
        QCOMPARE(colonna(1), QStringLiteral("Importo|1.234,50|1.000|99,00|-3"));
        QCOMPARE(g.columnSortState(1), cGrid::SortState::Decrescente);
        // Another column starts ascending; the first one is no longer sorted.
        ::orderVbaList(&g, 0);
        // Unlike orderListView, which would have flipped the direction, a new column starts again
        // from ascending.
        QCOMPARE(colonna(0), QStringLiteral("0|1|2|3|4"));
        QCOMPARE(g.columnSortState(1), cGrid::SortState::Nessuno);
    }

    void clipFlexGrid()
    {
        cTestEnv env;
        cGrid g;
        g.setCols(4);
        g.setRows(4);
        // A marker outside the block, to reveal a write that goes too far.
        g.setTextMatrix(3, 3, QStringLiteral("fuori"));
        // The block runs from row 1, column 0 to row 2, column 1. Tabs separate cells and carriage
        // returns separate rows, so "c" and "f" fall beyond the last column and "troppo" beyond
        // the last row. They are dropped, and the call still succeeds.
        QVERIFY(::clipFlexGrid(&g, QStringLiteral("a\tb\tc\rd\te\tf\rtroppo"), 1, 0, 2, 1));
        QCOMPARE(g.textMatrix(1, 0), QStringLiteral("a"));
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("b"));
        QCOMPARE(g.textMatrix(2, 0), QStringLiteral("d"));
        QCOMPARE(g.textMatrix(2, 1), QStringLiteral("e"));
        // Nothing lands outside the block.
        QCOMPARE(g.textMatrix(1, 2), QString());
        QCOMPARE(g.textMatrix(3, 0), QString());
        QCOMPARE(g.textMatrix(3, 3), QStringLiteral("fuori"));
        QCOMPARE(env.msg().calls().size(), 0);

        // The grid has rows 0 to 3, so an end row of 4 is out of range. Cell (3, 0) lies inside
        // the block yet stays empty: the range is refused before anything is written.
        QVERIFY(!::clipFlexGrid(&g, QStringLiteral("x"), 3, 0, 4, 0));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().last().error.routine, QStringLiteral("clipFlexGrid"));
        QCOMPARE(g.textMatrix(3, 0), QString());
    }

    void larghezzeColonne()
    {
        cGrid g;
        g.setCols(3);
        g.setColWidth(0, 120);
        g.setColWidth(1, 0);
        g.setColWidth(2, 55);
        const QString s = listaToStringa(&g);
        // Each width is followed by "|", the last one included, and a hidden column is stored as
        // 0, which hides it again when read back.
        QCOMPARE(s, QStringLiteral("120|0|55|"));
        cGrid h;
        h.setCols(3);
        stringaToLista(&h, s);
        QCOMPARE(listaToStringa(&h), s);
        QVERIFY(h.isColumnHidden(1));
        // Four widths for three columns are refused, as is the "x" that is not a number in the
        // next call.
        QVERIFY_THROWS_EXCEPTION(cErrore, stringaToLista(&h, QStringLiteral("1|2|3|4|")));
        QVERIFY_THROWS_EXCEPTION(cErrore, stringaToLista(&h, QStringLiteral("1|x|")));
        // The widths are still the earlier ones, even though "1" came before the bad "x": a
        // refused string changes no column.
        QCOMPARE(listaToStringa(&h), s);
    }

    void centraFinestra()
    {
        QMainWindow principale;
        principale.setObjectName(QStringLiteral("frmMain"));
        auto* mdi = new QMdiArea(&principale);
        principale.setCentralWidget(mdi);
        auto* tlb = principale.addToolBar(QStringLiteral("tlbMain"));
        tlb->setObjectName(QStringLiteral("tlbMain"));
        tlb->addAction(QStringLiteral("x"));
        principale.statusBar()->showMessage(QStringLiteral("pronto"));
        principale.resize(1000, 800);
        principale.show();
        // Frame and bar sizes are dependable only once the window is really on screen, and the
        // expected position is computed from them.
        QVERIFY(QTest::qWaitForWindowExposed(&principale));

        auto* figlia = new QWidget;
        auto* sub = mdi->addSubWindow(figlia);
        sub->resize(400, 300);
        sub->show();
        // Starts at a value the formula is not expected to give, so an offset that was never
        // written is noticed.
        int offset = -1;
        CenterForm(figlia, offset);
        // With a status bar of 22 and a toolbar of 38 pixels, for example, the offset would be 40.
        const int atteso = principale.statusBar()->height() + tlb->height() - 20;
        QCOMPARE(offset, atteso);
        const QSize fuori = principale.frameGeometry().size();
        // For an outer size of 1000 by 800 and an offset of 40, the child goes to x = 300 - 8 =
        // 292 and y = 250 - 40 - 26 = 184.
        QCOMPARE(sub->pos(), QPoint((fuori.width() - 400) / 2 - 8, (fuori.height() - 300) / 2 - atteso - 26));

        // Larger than the main window: the top-left corner.
        sub->resize(1500, 1200);
        offset = -1;
        CenterForm(figlia, offset);
        // The formula would give negative coordinates here, about -258 across, and put the title
        // bar out of reach.
        QCOMPARE(sub->pos(), QPoint(0, 0));
    }

    // Windows opened in the main area: sized and centred before they show;
    // with a maximised window in the area the new one opens maximised, fills
    // the area, keeps its own size and place for when it is restored, and
    // the others keep theirs.
    void mostraInMdi()
    {
        QMainWindow principale;
        principale.setObjectName(QStringLiteral("frmMain"));
        principale.menuBar()->addMenu(QStringLiteral("&File"));
        auto* mdi = new QMdiArea(&principale);
        principale.setCentralWidget(mdi);
        principale.resize(1000, 700);
        principale.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principale));
        const QSize spazio = mdi->viewport()->size();
        // One pixel of tolerance is needed because QRect::center rounds down: a window 300 wide
        // starting at 350 has its centre at 499, not 500.
        auto centrata = [&](QMdiSubWindow* s) {
            const QRect g = s->geometry();
            return qAbs(g.center().x() - spazio.width() / 2) <= 1 && qAbs(g.center().y() - spazio.height() / 2) <= 1;
        };

        auto* a = new QWidget;
        // No area is passed, so the helper has to find it; the check on mdiArea confirms which one
        // it took.
        QMdiSubWindow* subA = ::mostraInMdi(a, QSize(300, 200));
        QVERIFY(subA);
        QCOMPARE(subA->mdiArea(), mdi);
        // The requested size is that of the content; the frame comes on top of it.
        QCOMPARE(a->size(), QSize(300, 200));
        QVERIFY(centrata(subA));
        QVERIFY(!subA->isMaximized());
        // Moved off centre on purpose, so that an unwanted re-centring by a later window would
        // change geoA.
        subA->move(10, 20);
        const QRect geoA = subA->geometry();

        auto* b = new QWidget;
        QMdiSubWindow* subB = ::mostraInMdi(b, QSize(400, 300));
        subB->move(200, 100);
        // Taken before maximising, since this is the geometry the window must return to.
        const QRect geoB = subB->geometry();
        subB->showMaximized();
        QCoreApplication::processEvents();
        QVERIFY(subB->isMaximized());

        // The second round starts from the state restored at the end of the first, showing that
        // the behaviour does not wear off after one window.
        for (int i = 0; i < 2; ++i) {
            auto* c = new QWidget;
            QMdiSubWindow* subC = ::mostraInMdi(c, QSize(500, 250));
            QCoreApplication::processEvents();
            QCOMPARE(mdi->activeSubWindow(), subC);
            // Maximised as the one it follows: the whole area.
            QVERIFY(subC->isMaximized());
            QCOMPARE(subC->geometry(), QRect(QPoint(0, 0), spazio));
            QCOMPARE(c->size(), spazio);
            // The others where they were.
            QCOMPARE(subA->geometry(), geoA);
            // Only the new window is maximised; the one it follows drops back to its normal place.
            QVERIFY(!subB->isMaximized());
            QCOMPARE(subB->geometry(), geoB);
            // Restored: its own size in its frame, centred in the area.
            subC->showNormal();
            QCoreApplication::processEvents();
            QCOMPARE(c->size(), QSize(500, 250));
            QVERIFY(centrata(subC));
            // bottom() is the last row inside the rectangle, so it has to be strictly less than
            // the height.
            QVERIFY(subC->geometry().top() >= 0 && subC->geometry().bottom() < spazio.height());
            QVERIFY(subC->widget()->geometry().top() > 0); // a title bar above the content
            subC->close();
            subB->showMaximized();
            QCoreApplication::processEvents();
        }

        // Larger than the area: within it.
        auto* d = new QWidget;
        // With this window still maximised the new one would open maximised too, and the limit on
        // its size would not be tested.
        subB->showNormal();
        QMdiSubWindow* subD = ::mostraInMdi(d, QSize(3000, 2000));
        QCOMPARE(subD->geometry(), QRect(QPoint(0, 0), spazio));
        // Not shown yet when asked: placed and sized, shown later.
        auto* e = new QWidget;
        QMdiSubWindow* subE = ::mostraInMdi(e, QSize(320, 240), nullptr, false);
        QVERIFY(!subE->isVisible());
        subE->show();
        QCOMPARE(e->size(), QSize(320, 240));
        QVERIFY(centrata(subE));

        // A window that took the focus while it was built: the area
        // activates it (and, over a maximised one, maximises it) as it is
        // added. It fills the area all the same, a centring after it leaves
        // it there, and restored it has its own size, centred.
        subE->close();
        subB->showMaximized();
        QCoreApplication::processEvents();
        // Both ways of showing are tried: by the helper itself, and by the caller afterwards.
        for (bool mostra : {true, false}) {
            auto* g = new QWidget;
            auto* casella = new QLineEdit(g);
            // The focus is requested before the window belongs to any area, which sets up the
            // early activation.
            casella->setFocus();
            QMdiSubWindow* subG = ::mostraInMdi(g, QSize(500, 250), mdi, mostra);
            if (!mostra)
                subG->show();
            int offset = -1;
            // A centring call on a maximised window must not move it or disturb the size it will
            // be restored to.
            CenterForm(g, offset);
            QCoreApplication::processEvents();
            QVERIFY(subG->isMaximized());
            QCOMPARE(subG->geometry(), QRect(QPoint(0, 0), spazio));
            subG->showNormal();
            QCoreApplication::processEvents();
            QCOMPARE(g->size(), QSize(500, 250));
            QVERIFY(centrata(subG));
            subG->close();
            subB->showMaximized();
            QCoreApplication::processEvents();
        }
    }

    // A save that waits for another program's write on the embedded file
    // shows the hourglass; the usual pointer is back once the program is
    // among its windows again.
    void clessidraInAttesa()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/attesa.db");
        // The Qt message object is used here in place of the scripted one, and it lives through
        // the whole wait.
        cMessaggiQt messaggi;
        {
            // The inner block makes the connection and its query go away before removeDatabase is
            // called, as Qt requires.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("attende"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QString errore;
            QVERIFY2(cSqliteFunzioni::prepara(db, &errore), qPrintable(errore));
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (A INTEGER)")));
            QSemaphore pronto;
            // The other program is played by a thread with its own connection, since a
            // QSqlDatabase may be used only in the thread that created it.
            QThread* altro = QThread::create([&] {
                {
                    QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("blocca"));
                    b.setDatabaseName(file);
                    b.open();
                    QSqlQuery l(b);
                    // IMMEDIATE takes the write lock at once; a plain BEGIN would take it only at
                    // the first write, and the insert would not have to wait.
                    l.exec(QStringLiteral("BEGIN IMMEDIATE"));
                    pronto.release();
                    QThread::msleep(400);
                    l.exec(QStringLiteral("COMMIT"));
                }
                QSqlDatabase::removeDatabase(QStringLiteral("blocca"));
            });
            altro->start();
            // Waits until the lock is held. Without this the insert could get in first and no
            // hourglass would appear.
            pronto.acquire();
            QVERIFY(!QApplication::overrideCursor());
            QVERIFY(q.exec(QStringLiteral("INSERT INTO T VALUES (1)")));
            // The insert has already succeeded, but no events have been processed since, so the
            // hourglass is still there to be checked.
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            // The thread must have finished before it is deleted; destroying a running QThread
            // aborts the program.
            altro->wait();
            delete altro;
            // This check processes events while it waits, which gives the pointer the chance to be
            // restored.
            QTRY_VERIFY(!QApplication::overrideCursor());
            // Without another program's lock nothing is shown.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO T VALUES (2)")));
            QVERIFY(!QApplication::overrideCursor());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("attende"));
    }
};

// Creates the application object that widgets need before any test runs.
QTEST_MAIN(TestUtilitaUi)
#include "tst_utilitaUi.moc"
