// The sell-out windows driven offscreen: the configuration check at the
// opening, the grid's rows, colours and progress, the synthetic switch
// before a run and after a sort, the print's rows, formula and file of its
// own for each print, and the configuration window's lists.

#include "cSellOutTest.h"
#include "common/bOpzioni.h"
#include "common/ui/bFinestre.h"
#include "common/ui/frmRicerca.h"
#include "platform/ui/cGrid.h"
#include "platform/ui/cListView.h"
#include "printing/bStampaDocumento.h"
#include "summaries/ui/frmSellOut.h"
#include "summaries/ui/frmSellOutConfig.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

namespace {

// Answers the next search dialog: chooses the row showing the text, or
// cancels when the text is empty; the first column of its rows is kept.
void rispondiRicerca(const QString& testo, QStringList* righe = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, testo, righe] {
        auto* f = qobject_cast<frmRicerca*>(QApplication::activeModalWidget());
        if (!f)
            return;
        timer->stop();
        timer->deleteLater();
        auto* lista = f->findChild<cListView*>(QStringLiteral("lswMain"));
        for (int i = 0; righe && lista && i < lista->rowCount(); ++i)
            *righe << lista->text(i, 0);
        if (testo.isEmpty()) {
            f->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            return;
        }
        for (int i = 0; lista && i < lista->rowCount(); ++i)
            for (int k = 0; k < lista->columnCount(); ++k)
                if (lista->text(i, k) == testo)
                    lista->setCurrentItem(lista->row(i));
        f->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    timer->start();
}

struct cStampaVista {
    QString report, caption, formule;
    QStringList righe; // "tipo|marca|gruppo|categoria|qtares|acq|ven|sellout|impacq|impven"
};

QStringList righeStampa(const QString& file)
{
    QStringList r;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vistaStampa"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT TIPORIGA, MARCA, GRUPPO, CATEGORIA, QTARES, QTAACQ, QTAVEN, SELLOUT, IMPACQ, "
                                  "IMPVEN FROM SellOut ORDER BY RID"));
            while (q.next()) {
                QStringList c;
                for (int i = 0; i < 10; ++i)
                    c << q.value(i).toString();
                r << c.join(u'|');
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vistaStampa"));
    return r;
}

} // namespace

class tst_frmSellOut : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    QList<cStampaVista> m_stampe;
    int m_configurazioni = 0;
    qint32 m_acq = 0, m_ven = 0, m_resi = 0;

    // The small world of the analysis: brands "Altra" (5), "Uguale" (3 and
    // 7), groups F and G, one category; purchases, sales and returns.
    void mondo()
    {
        cSellOutTest t;
        t.prepara();
        m_acq = t.tipo(QStringLiteral("ACQ"), true);
        m_ven = t.tipo(QStringLiteral("VEN"), true);
        m_resi = t.tipo(QStringLiteral("RES"), true);
        t.configura(1, m_acq);
        t.configura(1, m_ven);
        t.configura(2, m_resi);
        t.codice(QStringLiteral("Marche"), 7, QStringLiteral("Uguale"));
        t.codice(QStringLiteral("Marche"), 3, QStringLiteral("Uguale"));
        t.codice(QStringLiteral("Marche"), 5, QStringLiteral("Altra"));
        t.codice(QStringLiteral("Gruppi"), 1, QStringLiteral("G"));
        t.codice(QStringLiteral("Gruppi"), 2, QStringLiteral("F"));
        t.codice(QStringLiteral("CategorieMerceologiche"), 11, QStringLiteral("C"));
        t.prodotto(1, 7, 1, 11);
        t.prodotto(2, 3, 1, 11);
        t.prodotto(3, 3, 2, 11);
        t.prodotto(4, 5, 1, 11);
        const QDate d(2026, 2, 10);
        t.riga(m_acq, cSellOutTest::Carico, d, 1, 12, 120);
        t.riga(m_ven, cSellOutTest::Scarico, d, 1, 5, 75);
        t.riga(m_ven, cSellOutTest::Scarico, d, 2, 3, 45);
        t.riga(m_acq, cSellOutTest::Carico, d, 3, 1, 10);
        t.riga(m_resi, cSellOutTest::Scarico, d, 3, 3, 30);
        t.riga(m_acq, cSellOutTest::Carico, d, 4, 1000, 1234.5);
        QVERIFY2(t.ok(), qPrintable(t.errori()));
    }

    frmSellOut* apri()
    {
        frmSellOut* f = apriSellOut(nullptr);
        if (f)
            f->show();
        return f;
    }
    QStringList chiavi(const frmSellOut* f) const
    {
        QStringList r;
        for (int i = 0; i < f->vbaElenco->rowCount(); ++i)
            r << f->vbaElenco->rowKey(i);
        return r;
    }
    QStringList visibili(const frmSellOut* f) const
    {
        QStringList r;
        for (int i = 0; i < f->vbaElenco->rowCount(); ++i)
            if (!f->vbaElenco->isRowHidden(i))
                r << f->vbaElenco->rowKey(i);
        return r;
    }

    // The back office's main window as the shop sees it: menu, tool and
    // status bars around the main area.
    static QMdiArea* finestraPrincipale(QMainWindow& principale, int altezza = 768)
    {
        principale.resize(1366, altezza);
        principale.menuBar()->addMenu(QStringLiteral("&File"));
        principale.addToolBar(QStringLiteral("tlbMain"))->setObjectName(QStringLiteral("tlbMain"));
        principale.statusBar()->showMessage(QStringLiteral("pronto"));
        auto* area = new QMdiArea;
        principale.setCentralWidget(area);
        principale.show();
        return area;
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        m_stampe.clear();
        m_configurazioni = 0;
        frmSellOut::setApriStampa([this](QMdiArea*, const QString& r, const QString& c, const QString& f,
                                         const QString& file) {
            m_stampe << cStampaVista{r, c, f, righeStampa(file)};
            rimuoviFileStampa(file);
        });
        frmSellOut::setApriConfigurazione([this](QWidget*) { ++m_configurazioni; });
    }
    void cleanup()
    {
        frmSellOut::setApriStampa({});
        frmSellOut::setApriConfigurazione({});
        m_env.reset();
    }

    // Nothing configured: the question; No closes the window, Yes opens
    // the configuration and keeps it.
    void controlloConfigurazione()
    {
        m_env->msg().answer(MsgResult::No);
        QVERIFY(apri() == nullptr);
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Per utilizzare la caratteristica selezionata è necessario configurare i "
                                            "parametri.\n\nSi desidera procedere?")});
        QCOMPARE(m_configurazioni, 0);
        m_env->msg().answer(MsgResult::Yes);
        frmSellOut* f = apri();
        QVERIFY(f);
        QCOMPARE(m_configurazioni, 1);
        delete f;
        // Configured: no question.
        m_env->msg().clear();
        mondo();
        if (QTest::currentTestFailed())
            return;
        f = apri();
        QVERIFY(f);
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(f->windowTitle(), QStringLiteral("Sell Out"));
        QCOMPARE(f->cmbReport->currentText(), QStringLiteral("SellOutEsteso.rpt"));
        QCOMPARE(f->chkHide->toolTip(), QStringLiteral("Sell Out sintetico: Nascondi Gruppi e Categorie"));
        QCOMPARE(f->vbaElenco->columnCount(), 9);
        QCOMPARE(f->vbaElenco->horizontalHeaderItem(6)->text(), QStringLiteral("Sell out %"));
        delete f;
    }

    // No to the question in the main area: the window goes with its frame,
    // no empty "Sell Out" frame is left in the area.
    void rinunciaNellAreaPrincipale()
    {
        QMainWindow principale;
        QMdiArea* area = finestraPrincipale(principale);
        QVERIFY(QTest::qWaitForWindowExposed(&principale));
        m_env->msg().answer(MsgResult::No);
        QVERIFY(apriSellOut(area) == nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(area->subWindowList().size(), 0);
        QCOMPARE(m_configurazioni, 0);
    }

    // A run: rows by brand description and key, a total per brand, the
    // last "T_LAST", totals white on blue, figures with two decimals on the
    // right, the progress at its end.
    void esecuzione()
    {
        mondo();
        if (QTest::currentTestFailed())
            return;
        frmSellOut* f = apri();
        QVERIFY(f);
        QTest::keyClick(f, Qt::Key_F5);
        QCOMPARE(chiavi(f), QStringList({"R_5_1_11", "T_5", "R_3_2_11", "R_3_1_11", "T_3", "R_7_1_11", "T_LAST"}));
        cGrid* g = f->vbaElenco;
        const QStringList riga0{"Altra", "G", "C", "0,00", "1.000,00", "0,00", "0,00", "1.234,50", "0,00"};
        for (int c = 0; c < 9; ++c)
            QCOMPARE(g->textMatrix(0, c), riga0.at(c));
        QCOMPARE(g->textMatrix(4, 6), QStringLiteral("-150,00"));
        QCOMPARE(g->textMatrix(6, 6), QStringLiteral("41,67"));
        QCOMPARE(g->textMatrix(4, 1), QString());
        for (int c = 0; c < 9; ++c) {
            QCOMPARE(g->cellBackColor(4, c), QColor(119, 119, 255));
            QCOMPARE(g->cellForeColor(4, c), QColor(Qt::white));
            QVERIFY(!g->cellBackColor(3, c).isValid());
        }
        QCOMPARE(int(g->item(0, 5)->textAlignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignRight));
        QCOMPARE(int(g->item(0, 1)->textAlignment() & Qt::AlignHorizontal_Mask), 0);
        QCOMPARE(f->lblProgress->text(), QStringLiteral("Elaborazione record 4 di 4"));
        QCOMPARE(f->pgBar->value(), 100);
        QVERIFY(f->fraProgress->isHidden());
        QVERIFY(f->vbaElenco->isVisible());
        delete f;
    }

    // The switch on before a run: every row shown, the switch kept; then
    // a sort, the switch off and on again: the totals found by kind, the
    // print following the grid's order; "Nuova ricerca" turns it off.
    void sinteticoEOrdinamento()
    {
        mondo();
        if (QTest::currentTestFailed())
            return;
        frmSellOut* f = apri();
        QVERIFY(f);
        f->chkHide->click();
        QVERIFY(f->chkHide->isChecked());
        QCOMPARE(f->cmbReport->currentText(), QStringLiteral("SellOutSintetico.rpt"));
        QCOMPARE(f->chkHide->toolTip(), QStringLiteral("Sell Out esteso: Visualizza Gruppi e Categorie"));
        f->cmdAction_Click(0);
        QCOMPARE(visibili(f).size(), 7);
        QVERIFY(f->chkHide->isChecked());
        f->chkHide->click();
        f->chkHide->click();
        QCOMPARE(visibili(f), QStringList({"T_5", "T_3", "T_LAST"}));

        // Sorted by purchased quantity, ascending: the totals among the rows.
        emit f->vbaElenco->horizontalHeader()->sectionClicked(4);
        QCOMPARE(chiavi(f), QStringList({"R_3_2_11", "T_3", "R_3_1_11", "R_7_1_11", "T_LAST", "R_5_1_11", "T_5"}));
        QCOMPARE(visibili(f), QStringList({"T_3", "T_LAST", "T_5"}));
        f->printReport();
        QCOMPARE(m_stampe.size(), 1);
        QCOMPARE(m_stampe[0].report, QStringLiteral("SellOutSintetico.rpt"));
        QCOMPARE(m_stampe[0].caption, QStringLiteral("Stampa Sell Out"));
        QCOMPARE(m_stampe[0].formule, QStringLiteral("INFO = ''\u00A4"));
        QCOMPARE(m_stampe[0].righe.size(), 3);
        QVERIFY(m_stampe[0].righe.at(0).startsWith(QStringLiteral("2|Uguale|||0,00|-2|3|-150|-20|45")));
        QVERIFY(m_stampe[0].righe.at(2).startsWith(QStringLiteral("2|Altra|||0,00|1000|0|0|1234.5|0")));

        // Extended: every row in the grid's order, hidden ones included.
        f->chkHide->click();
        QCOMPARE(visibili(f).size(), 7);
        f->printReport();
        QCOMPARE(m_stampe.size(), 2);
        QCOMPARE(m_stampe[1].report, QStringLiteral("SellOutEsteso.rpt"));
        QStringList tipi;
        for (const QString& r : m_stampe[1].righe)
            tipi << r.section(u'|', 0, 0) + r.section(u'|', 2, 2);
        QCOMPARE(tipi, QStringList({"1F", "2", "1G", "1G", "2", "1G", "2"}));
        QVERIFY(m_stampe[1].righe.at(3).startsWith(QStringLiteral("1|Uguale|G|C|0,00|12|5|41.67|120|75")));

        f->chkHide->click();
        f->cmdAction_Click(1);
        QVERIFY(!f->chkHide->isChecked());
        QCOMPARE(f->cmbReport->currentText(), QStringLiteral("SellOutEsteso.rpt"));
        QCOMPARE(f->vbaElenco->rowCount(), 0);
        QCOMPARE(f->vbaElenco->columnCount(), 9);
        delete f;
    }

    // In the back office's main area (the screen less menu, tool and status
    // bars) the window opens whole inside it, on the shop's screen and on a
    // lower one.
    void posizione_data()
    {
        QTest::addColumn<int>("altezza");
        QTest::newRow("1366x768") << 768;
        QTest::newRow("1366x600") << 600;
    }
    void posizione()
    {
        QFETCH(int, altezza);
        mondo();
        QMainWindow principale;
        QMdiArea* area = finestraPrincipale(principale, altezza);
        QVERIFY(QTest::qWaitForWindowExposed(&principale));
        frmSellOut* f = apriSellOut(area);
        QVERIFY(f);
        auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        QVERIFY(sub);
        QVERIFY2(area->viewport()->rect().contains(sub->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(sub->x())
                                .arg(sub->y())
                                .arg(sub->width())
                                .arg(sub->height())));
        sub->close();
    }

    // Over a maximised window the new one opens maximised too and fills
    // the main area. The window gives itself the focus while it is built,
    // so the area activated and maximised its frame as it was added; the
    // size and place set after that left it "maximised" at its own size,
    // and the centring that followed moved it off the area's corner.
    void posizioneSopraMassimizzata()
    {
        mondo();
        QMainWindow principale;
        QMdiArea* area = finestraPrincipale(principale);
        QVERIFY(QTest::qWaitForWindowExposed(&principale));
        QMdiSubWindow* prima = mostraInMdi(new QWidget, QSize(1000, 600), area);
        QVERIFY(prima);
        prima->showMaximized();
        QTRY_VERIFY(prima->isMaximized());
        frmSellOut* f = apriSellOut(area);
        QVERIFY(f);
        auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        QVERIFY(sub);
        QCoreApplication::processEvents();
        QVERIFY(sub->isMaximized());
        QCOMPARE(sub->geometry(), area->viewport()->rect());
        // Restored: its own size in its frame, whole inside the area.
        sub->showNormal();
        QCoreApplication::processEvents();
        QCOMPARE(f->size(), QSize(twips(8970), twips(6690)));
        QVERIFY(area->viewport()->rect().contains(sub->geometry()));
    }

    // The print's checks and formula, and two windows whose prints each
    // keep their own rows.
    void stampa()
    {
        mondo();
        if (QTest::currentTestFailed())
            return;
        frmSellOut* a = apri();
        frmSellOut* b = apri();
        QVERIFY(a && b);
        a->printReport();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Nessun dato elemento da stampare")});
        a->txtDataInizio->setText(QStringLiteral("01/02/2026"));
        a->txtDataFine->setText(QStringLiteral("28/02/2026"));
        a->cmdAction_Click(0);
        a->cmbReport->setCurrentIndex(-1);
        a->printReport();
        QCOMPARE(m_env->msg().texts().last(), QStringLiteral("Scegliere un tipo di Report per la stampa"));
        a->cmbReport->setCurrentIndex(0);
        b->chkHide->click();
        b->cmdAction_Click(0);
        // Both print databases exist at once, each with its own rows.
        QList<QString> files;
        frmSellOut::setApriStampa([&](QMdiArea*, const QString&, const QString&, const QString& f, const QString& file) {
            files << file;
            m_stampe << cStampaVista{{}, {}, f, {}};
        });
        a->printReport();
        b->printReport();
        QCOMPARE(files.size(), 2);
        QVERIFY(files.at(0) != files.at(1));
        QCOMPARE(righeStampa(files.at(0)).size(), 7);
        QCOMPARE(righeStampa(files.at(1)).size(), 3);
        QCOMPARE(m_stampe.at(0).formule,
                 QStringLiteral("INFO = 'Data Inizio: 01/02/2026 - Data Fine: 28/02/2026' + CHR(13) + ''\u00A4"));
        // Other dates typed and not searched: the heading still names the
        // period of the rows it prints.
        a->txtDataInizio->selectAll();
        QTest::keyClicks(a->txtDataInizio, QStringLiteral("01/03/2026"));
        a->txtDataFine->selectAll();
        QTest::keyClicks(a->txtDataFine, QStringLiteral("31/03/2026"));
        a->printReport();
        QCOMPARE(m_stampe.size(), 3);
        QCOMPARE(m_stampe.at(2).formule, m_stampe.at(0).formule);
        for (const QString& f : files)
            rimuoviFileStampa(f);
        delete a;
        delete b;
    }

    // The configuration window: both lists from the table (kinds other
    // than 1 and 2 and deleted types left out, hidden types kept), adding
    // through the search dialog (hidden types not offered), a duplicate,
    // the same type in both lists, removals and their selection, No and a
    // cancelled search changing nothing; Esc does not close it.
    void configurazione()
    {
        cSellOutTest t;
        t.prepara();
        const qint32 a = t.tipo(QStringLiteral("A"), true);
        const qint32 b = t.tipo(QStringLiteral("B"), true);
        const qint32 c = t.tipo(QStringLiteral("C"), true);
        const qint32 h = t.tipo(QStringLiteral("H"), true, true);
        QVERIFY2(t.ok(), qPrintable(t.errori()));
        {
            frmSellOutConfig f;
            QCOMPARE(f.windowTitle(), QStringLiteral("Configurazione parametri di Sell-out"));
            QCOMPARE(f.modelloIn->rowCount(), 0);
            QCOMPARE(f.modelloOut->rowCount(), 0);
            QVERIFY(!f.lswElencoIn->currentIndex().isValid());
            f.cmdAction_Click(1); // nothing to remove
            QCOMPARE(m_env->msg().texts(), QStringList());
        }
        t.configura(1, h);
        t.configura(3, a);
        t.configura(1, 9999);
        frmSellOutConfig f;
        f.show();
        QCOMPARE(f.modelloIn->rowCount(), 1);
        QCOMPARE(f.chiaveRiga(f.lswElencoIn, 0), QStringLiteral("TD_%1").arg(h));
        QCOMPARE(f.lswElencoIn->currentIndex().row(), 0);
        QCOMPARE(f.modelloOut->rowCount(), 0);

        QStringList offerti;
        rispondiRicerca(QStringLiteral("A"), &offerti);
        f.cmdAction_Click(0);
        QVERIFY(!offerti.contains(QStringLiteral("H")));
        QCOMPARE(f.modelloIn->rowCount(), 2);
        QCOMPARE(f.lswElencoIn->currentIndex().row(), 1);
        QCOMPARE(f.modelloIn->testo(1, 1), QStringLiteral("Tipo A"));
        // Again in the same list: the message, nothing written.
        rispondiRicerca(QStringLiteral("A"));
        f.cmdAction_Click(0);
        QCOMPARE(m_env->msg().texts().last(), QStringLiteral("L'elemento selezionato è già presente in elenco"));
        QCOMPARE(f.modelloIn->rowCount(), 2);
        // The same type in the other list; a cancelled search.
        rispondiRicerca(QStringLiteral("A"));
        f.cmdAction_Click(3);
        rispondiRicerca(QString());
        f.cmdAction_Click(3);
        QCOMPARE(f.modelloOut->rowCount(), 1);
        rispondiRicerca(QStringLiteral("B"));
        f.cmdAction_Click(0);
        rispondiRicerca(QStringLiteral("C"));
        f.cmdAction_Click(0);
        QCOMPARE(f.modelloIn->rowCount(), 4);
        cListeSellOut l;
        QVERIFY(getInSelectDocumenti(l));
        QCOMPARE(l.effettivi.size(), 5); // with the deleted type's row
        QCOMPARE(l.nonEffettivi, QList<qint32>{a});

        // Removing: No keeps; the last row selects the one above, the
        // first the new first, the only one leaves the list empty.
        f.lswElencoIn->selectRow(3);
        m_env->msg().answer(MsgResult::No);
        f.cmdAction_Click(1);
        QCOMPARE(f.modelloIn->rowCount(), 4);
        QCOMPARE(m_env->msg().texts().last(),
                 QStringLiteral("Eliminare dalla configurazione del Sell Out il Tipo di Documento selezionato?"));
        m_env->msg().answer(MsgResult::Yes);
        f.cmdAction_Click(1);
        QCOMPARE(f.modelloIn->rowCount(), 3);
        QCOMPARE(f.lswElencoIn->currentIndex().row(), 2);
        f.lswElencoIn->selectRow(1);
        m_env->msg().answer(MsgResult::Yes);
        f.cmdAction_Click(1);
        QCOMPARE(f.lswElencoIn->currentIndex().row(), 0);
        f.lswElencoIn->selectRow(0);
        m_env->msg().answer(MsgResult::Yes);
        f.cmdAction_Click(1);
        QCOMPARE(f.modelloIn->rowCount(), 1);
        QCOMPARE(f.lswElencoIn->currentIndex().row(), 0);
        QCOMPARE(f.modelloOut->rowCount(), 1);
        f.lswElencoOut->selectRow(0);
        m_env->msg().answer(MsgResult::Yes);
        f.cmdAction_Click(2);
        QCOMPARE(f.modelloOut->rowCount(), 0);
        QVERIFY(!f.lswElencoOut->currentIndex().isValid());
        QVERIFY(getInSelectDocumenti(l));
        QCOMPARE(l.nonEffettivi, QList<qint32>());
        Q_UNUSED(b);
        Q_UNUSED(c);

        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(f.isVisible());
    }
};

QTEST_MAIN(tst_frmSellOut)
#include "tst_frmSellOut.moc"
