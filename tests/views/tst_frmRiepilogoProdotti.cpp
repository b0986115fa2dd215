// The product summary window driven offscreen as a user drives it: the
// lookup fields (unknown code, emptied box, F3 and the browse button, the
// search dialog's cancel and "&Nuovo"), the scanner prefix, the list's
// columns and formats, the sort by shown text and its stay through new
// searches, the export, the print and the double-click; then the frame's
// like box (F4 and its per-user state) on a small window of its pieces.

#include "cProdottiTest.h"
#include "common/bOpzioni.h"
#include "printing/ui/bStampa.h"
#include "common/ui/cFiltroTasti.h"
#include "common/ui/frmRicerca.h"
#include "platform/cSettings.h"
#include "platform/ui/cListView.h"
#include "support/cTestEnv.h"
#include "views/cElencoRicerca.h"
#include "views/ui/bElencoFiltri.h"
#include "views/ui/cCampoRicerca.h"
#include "views/ui/frmRiepilogoProdotti.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QGroupBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// What the search dialog does when it opens.
enum class Risposta { Scegli, Annulla, Nuovo };

struct cDialogoVisto {
    bool aperto = false;
    bool nuovoVisibile = false;
    QStringList righe; // first shown column of every row
};

// Answers the next search dialog: records it, then chooses the row showing
// the text, cancels, or presses "&Nuovo".
void rispondiRicerca(Risposta r, const QString& testo, cDialogoVisto* visto)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, r, testo, visto] {
        auto* f = qobject_cast<frmRicerca*>(QApplication::activeModalWidget());
        if (!f)
            return;
        timer->stop();
        timer->deleteLater();
        auto* lista = f->findChild<cListView*>(QStringLiteral("lswMain"));
        visto->aperto = true;
        visto->nuovoVisibile = f->findChild<QPushButton*>(QStringLiteral("cmdNuovo"))->isVisibleTo(f);
        for (int i = 0; lista && i < lista->rowCount(); ++i)
            visto->righe << lista->text(i, 0);
        if (r == Risposta::Annulla) {
            f->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        } else if (r == Risposta::Nuovo) {
            f->findChild<QPushButton*>(QStringLiteral("cmdNuovo"))->click();
        } else {
            for (int i = 0; lista && i < lista->rowCount(); ++i)
                for (int k = 0; k < lista->columnCount(); ++k)
                    if (lista->text(i, k) == testo)
                        lista->setCurrentItem(lista->row(i));
            f->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        }
    });
    timer->start();
}

struct cStampaVista {
    QString report, caption, formule, sql;
};

} // namespace

class tst_frmRiepilogoProdotti : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    cCatalogoTest m_cat;
    QList<cStampaVista> m_stampe;
    QList<qint32> m_aperti;
    frmRiepilogoProdotti* m_f = nullptr;

    frmRiepilogoProdotti* nuova()
    {
        auto* f = new frmRiepilogoProdotti;
        f->show();
        QApplication::setActiveWindow(f);
        return f;
    }
    // Leaves a box as Tab does.
    static void esci(QLineEdit* box)
    {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    static void scrivi(QLineEdit* box, const QString& testo)
    {
        box->setFocus(Qt::TabFocusReason);
        box->setText(testo);
    }
    QStringList colonna(int c) const
    {
        QStringList r;
        for (int i = 0; i < m_f->modello->rowCount(); ++i)
            r << m_f->modello->testo(i, c);
        return r;
    }
    // The texts of the messages and questions shown (file dialogs left out).
    QStringList messaggi() const
    {
        QStringList r;
        for (const cScriptedCall& c : m_env->msg().calls())
            if (c.kind == cScriptedCall::Message)
                r << c.text;
        return r;
    }
    int col(const char* chiave) const { return m_f->modello->colonnaDaChiave(QString::fromLatin1(chiave)); }
    // The product summary's report file in the program's report folder.
    void copiaReport()
    {
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        QFile::remove(reports + QStringLiteral("/RiepilogoProdotti.qrp"));
        QVERIFY(QFile::copy(QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                            + QStringLiteral("/../../reports/RiepilogoProdotti.qrp")),
                            reports + QStringLiteral("/RiepilogoProdotti.qrp")));
    }
    // The lines of a print's CSV export, the captions first.
    QStringList righeStampate(const cStampaVista& s)
    {
        QString errore;
        bool riferito = false;
        cReportPreparato r = preparaReport(gReportPath + s.report, QString(), s.formule, false, s.sql,
                                           connessioneReport(QString()), &errore, &riferito);
        if (!r.run) {
            qWarning("%s", qPrintable(errore));
            return {};
        }
        return r.run->csv().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    void clicColonna(int c) { emit m_f->lswElenco->horizontalHeader()->sectionClicked(c); }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        gDecimaliDopo = 2;
        m_cat = cCatalogoTest();
        QString e;
        QVERIFY2(m_cat.crea(&e), qPrintable(e));
        m_stampe.clear();
        m_aperti.clear();
        frmRiepilogoProdotti::setApriStampa([this](QMdiArea*, const QString& r, const QString& c, const QString& f,
                                                   const QString& s) { m_stampe << cStampaVista{r, c, f, s}; });
        frmRiepilogoProdotti::setApriProdotto([this](QMdiArea*, qint32 k) { m_aperti << k; });
        m_f = nuova();
    }
    void cleanup()
    {
        delete m_f;
        m_f = nullptr;
        frmRiepilogoProdotti::setApriStampa({});
        frmRiepilogoProdotti::setApriProdotto({});
        gLaserChar.clear();
        m_env.reset();
    }

    // Loading: caption, empty filters with key "-1", the report list of
    // function 2 with its first entry, the 22 columns and no row.
    void caricamento()
    {
        QCOMPARE(m_f->windowTitle(), QStringLiteral("Riepilogo Prodotti"));
        for (QLineEdit* t : {m_f->txtCategoria, m_f->txtMarca, m_f->txtGruppo})
            QCOMPARE(t->property("Tag").toString(), QStringLiteral("-1"));
        QCOMPARE(m_f->cmbReport->currentText(), QStringLiteral("RiepilogoProdotti.rpt"));
        QCOMPARE(m_f->modello->columnCount(), 22);
        QCOMPARE(m_f->modello->rowCount(), 0);
        QCOMPARE(m_f->cmdAction.size(), 4);
        const QStringList tooltip{"Esegui ricerca", "Nuova ricerca", "Stampa", "Esporta in formato CSV standard"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(m_f->cmdAction[i]->toolTip(), tooltip.at(i));
        // Left to right: 0, 1, 3, 2.
        QVERIFY(m_f->cmdAction[0]->x() < m_f->cmdAction[1]->x());
        QVERIFY(m_f->cmdAction[1]->x() < m_f->cmdAction[3]->x());
        QVERIFY(m_f->cmdAction[3]->x() < m_f->cmdAction[2]->x());
        // At its own size the window shows its whole filter frame.
        m_f->resize(8970 / 15, 6975 / 15);
        QVERIFY2(m_f->picCont->minimumSizeHint().width() <= m_f->TXPanelContainer1->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(m_f->picCont->minimumSizeHint().width())
                                .arg(m_f->TXPanelContainer1->viewport()->width())));
        QCOMPARE(m_f->txtCodice->maxLength(), 20);
        QCOMPARE(m_f->txtDescrizione->maxLength(), 255);
    }

    // A code typed and not found: the lookup's message, the box emptied,
    // key "0", the focus back in the box, no filter. A known code fills
    // the field; an emptied box gives "-1" and an empty label.
    void campoSconosciutoEVuoto()
    {
        scrivi(m_f->txtCategoria, QStringLiteral("ZZ"));
        esci(m_f->txtCategoria);
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice: ZZ inesistente!")});
        QCOMPARE(m_f->txtCategoria->text(), QString());
        QCOMPARE(m_f->txtCategoria->property("Tag").toString(), QStringLiteral("0"));
        QCOMPARE(m_f->lblCategoria->text(), QString());
        QTRY_COMPARE(QApplication::focusWidget(), m_f->txtCategoria);
        QCOMPARE(m_f->filtri().categoria, 0);
        QCOMPARE(condizioniRiepilogoProdotti(m_f->filtri()), QStringLiteral("WHERE P.DISABILITATO = 0"));

        scrivi(m_f->txtMarca, QStringLiteral("ac"));
        esci(m_f->txtMarca);
        QCOMPARE(m_f->txtMarca->text(), QStringLiteral("AC"));
        QCOMPARE(m_f->txtMarca->property("Tag").toString(), QString::number(m_cat.acme));
        QCOMPARE(m_f->lblMarca->text(), QStringLiteral("Acme"));

        scrivi(m_f->txtMarca, QString());
        esci(m_f->txtMarca);
        QCOMPARE(m_f->txtMarca->property("Tag").toString(), QStringLiteral("-1"));
        QCOMPARE(m_f->lblMarca->text(), QString());
        QCOMPARE(m_env->msg().texts().size(), 1);
    }

    // The browse button and F3 open the same dialog on the field's table;
    // "&Nuovo" is shown for categories and hidden for groups; cancel and
    // "&Nuovo" leave the field as it was; a choice fills it, focus on the box.
    void sfoglia()
    {
        m_f->campoCategoria->imposta(QStringLiteral("FE"), QStringLiteral("Ferramenta"), m_cat.ferramenta);
        cDialogoVisto bottone;
        rispondiRicerca(Risposta::Annulla, {}, &bottone);
        m_f->cmdSfoglia[0]->click();
        cDialogoVisto f3;
        rispondiRicerca(Risposta::Nuovo, {}, &f3);
        m_f->txtCategoria->setFocus();
        QTest::keyClick(m_f->txtCategoria, Qt::Key_F3);
        QVERIFY(bottone.aperto && f3.aperto);
        QCOMPARE(f3.righe, bottone.righe);
        // By description, Ferramenta before Utensili (after the categories a
        // new database holds).
        QVERIFY(bottone.righe.indexOf(QStringLiteral("FE")) >= 0);
        QVERIFY(bottone.righe.indexOf(QStringLiteral("FE")) < bottone.righe.indexOf(QStringLiteral("UT")));
        QVERIFY(bottone.nuovoVisibile && f3.nuovoVisibile);
        QCOMPARE(m_f->txtCategoria->text(), QStringLiteral("FE"));
        QCOMPARE(m_f->campoCategoria->chiave(), m_cat.ferramenta);
        QCOMPARE(m_f->lblCategoria->text(), QStringLiteral("Ferramenta"));

        cDialogoVisto scelta;
        rispondiRicerca(Risposta::Scegli, QStringLiteral("Utensili"), &scelta);
        m_f->cmdSfoglia[0]->click();
        QCOMPARE(m_f->txtCategoria->text(), QStringLiteral("UT"));
        QCOMPARE(m_f->txtCategoria->property("Tag").toString(), QString::number(m_cat.utensili));
        QCOMPARE(m_f->lblCategoria->text(), QStringLiteral("Utensili"));
        QTRY_COMPARE(m_f->focusWidget(), m_f->txtCategoria);

        cDialogoVisto gruppo;
        rispondiRicerca(Risposta::Annulla, {}, &gruppo);
        m_f->cmdSfoglia[2]->click();
        QVERIFY(gruppo.aperto);
        QVERIFY(!gruppo.nuovoVisibile);
        QCOMPARE(gruppo.righe, QStringList{"MI"});
        QCOMPARE(m_env->msg().texts(), QStringList());
    }

    // The scanner's prefix is dropped from the code box only while the
    // option is set; the box turns letters to upper case.
    void prefissoScanner()
    {
        m_f->txtCodice->setFocus();
        gLaserChar = QStringLiteral("*X");
        QTest::keyClicks(m_f->txtCodice, QStringLiteral("*ab*1"));
        QCOMPARE(m_f->txtCodice->text(), QStringLiteral("AB1"));
        m_f->txtCodice->clear();
        gLaserChar.clear();
        QTest::keyClicks(m_f->txtCodice, QStringLiteral("*ab"));
        QCOMPARE(m_f->txtCodice->text(), QStringLiteral("*AB"));
    }

    // Columns: caption, key, width, alignment as a table; formats: a Null
    // price 0,00, list prices with 0, 2 and 3 decimals, hidden keys "0".
    void colonneEFormati_data()
    {
        QTest::addColumn<int>("decimali");
        QTest::addColumn<QString>("listino");
        QTest::addColumn<QString>("stampato");
        QTest::newRow("0") << 0 << "1.235," << "1.235";
        QTest::newRow("2") << 2 << "1.234,50" << "1.234,50";
        QTest::newRow("3") << 3 << "1.234,500" << "1.234,500";
    }
    void colonneEFormati()
    {
        QFETCH(int, decimali);
        QFETCH(QString, listino);
        QFETCH(QString, stampato);
        struct C {
            const char* caption;
            const char* chiave;
            int twips;
            bool destra;
        };
        const C attese[] = {
            {"Codice", "A", 1200, false}, {"Codice a Barre", "B", 1400, false}, {"Codice Extra", "C", 1200, false},
            {"Descrizione", "D", 3500, false}, {"IDCat", "E", 0, false}, {"CODCat", "F", 0, false},
            {"Categoria", "G", 1200, false}, {"IDMarca", "H", 0, false}, {"CODMarca", "I", 0, false},
            {"Marca", "L", 1200, false}, {"Gruppo", "M", 1200, false}, {"P. Acquisto", "N", 1000, true},
            {"IDIva", "O", 0, false}, {"CODIva", "P", 0, false}, {"Iva", "Q", 700, true},
            {"DESCIva", "R", 0, false}, {"Listino1", "S", 800, true}, {"Listino2", "T", 800, true},
            {"Listino3", "U", 800, true}, {"Listino4", "V", 800, true}, {"Giacenza", "Z", 900, true},
            {"Scorta min.", "SM", 900, true},
        };
        esegui(QStringLiteral("UPDATE Prodotti SET LISTINO1 = 1234.5, LISTINO2 = NULL WHERE CODICE = 'A100'"));
        gDecimaliDopo = qint16(decimali);
        m_f->cmdAction_Click(0);
        QCOMPARE(m_f->modello->rowCount(), 5);
        for (int c = 0; c < 22; ++c) {
            const C& a = attese[c];
            QCOMPARE(m_f->modello->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8(a.caption));
            QCOMPARE(m_f->modello->colonne().at(c).chiave, QString::fromLatin1(a.chiave));
            QCOMPARE(m_f->lswElenco->columnWidth(c), a.twips / 15);
            const int al = m_f->modello->data(m_f->modello->index(0, c), Qt::TextAlignmentRole).toInt();
            QCOMPARE(bool(al & Qt::AlignRight), a.destra);
        }
        // Rows in key order: A100, B200, C312, D400, F600.
        QCOMPARE(colonna(0), QStringList({"A100", "B200", "C312", "D400", "F600"}));
        QCOMPARE(m_f->modello->chiaveRiga(0), QStringLiteral("PR_%1").arg(m_cat.prodotti.value("A100")));
        QCOMPARE(m_f->modello->testo(0, col("S")), listino);
        const QString zero = QStringLiteral("0,") + QString(decimali, u'0');
        QCOMPARE(m_f->modello->testo(0, col("T")), zero);            // Null list price
        // The print rounds the list prices as the list does.
        copiaReport();
        m_f->cmdAction_Click(2);
        const QStringList csv = righeStampate(m_stampe.value(0));
        QVERIFY(csv.size() > 1);
        const QStringList titoli = csv.first().split(u';');
        QCOMPARE(csv.at(1).split(u';').value(titoli.indexOf(QStringLiteral("Listino1"))), stampato);
        QCOMPARE(csv.at(1).split(u';').value(titoli.indexOf(QStringLiteral("Listino2"))),
                 decimali ? zero : QStringLiteral("0"));
        QCOMPARE(m_f->modello->testo(2, col("N")), QStringLiteral("0,00")); // Null purchase price
        QCOMPARE(m_f->modello->testo(3, col("N")), QStringLiteral("100,50"));
        QCOMPARE(m_f->modello->testo(1, col("Z")), QStringLiteral("4,99"));
        QCOMPARE(m_f->modello->testo(0, col("Q")), QStringLiteral("22,00"));
        QCOMPARE(m_f->modello->testo(0, col("G")), QStringLiteral("Utensili"));
        QCOMPARE(m_f->modello->testo(0, col("E")), QString::number(m_cat.utensili));
        QCOMPARE(m_f->modello->testo(0, col("F")), QStringLiteral("UT"));
        // F600: no category, brand, group or VAT.
        for (const char* k : {"E", "H", "O"})
            QCOMPARE(m_f->modello->testo(4, col(k)), QStringLiteral("0"));
        for (const char* k : {"F", "G", "I", "L", "M", "P", "R"})
            QCOMPARE(m_f->modello->testo(4, col(k)), QString());
        QCOMPARE(m_f->modello->testo(4, col("Q")), QStringLiteral("0,00"));
    }

    // A click sorts by the column's text (10,00 before 9,00), the next one
    // reverses, a click on another column reverses again; the order is the
    // one of the program's other lists on the same texts; the sort stays
    // through a new search and "Nuova ricerca".
    void ordinamento()
    {
        cDatiTest d;
        for (const char* t : {"àbc", "Abc", "abc", "Zeta", "éclair", "abd", "ABC"}) {
            cDatiTest::Prodotto p;
            p.codice = QStringLiteral("X") + QString::number(m_cat.prodotti.size());
            p.descrizione = QString::fromUtf8(t);
            m_cat.prodotti.insert(p.codice, d.prodotto(p));
        }
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        m_f->cmdAction_Click(0);
        const int prezzo = col("N");
        clicColonna(prezzo);
        QCOMPARE(m_f->modello->ordineCorrente(), Qt::AscendingOrder);
        QStringList prezzi = colonna(prezzo);
        QVERIFY(prezzi.indexOf(QStringLiteral("10,00")) < prezzi.indexOf(QStringLiteral("9,00")));
        QCOMPARE(prezzi.mid(prezzi.size() - 3), QStringList({"10,00", "100,50", "9,00"}));
        clicColonna(prezzo);
        QCOMPARE(colonna(prezzo).mid(0, 3), QStringList({"9,00", "100,50", "10,00"}));
        QCOMPARE(m_f->lswElenco->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

        // The same texts in the program's list view, added in key order.
        const int desc = col("D");
        m_f->cmdAction_Click(1);
        m_f->cmdAction_Click(0);
        cListView lista;
        lista.addColumn(QStringLiteral("Descrizione"));
        {
            cElencoRicerca m;
            m.setColonne(colonneRiepilogoProdotti(2));
            QVERIFY(m.cerca(ricercaRiepilogoProdotti({})));
            for (int r = 0; r < m.rowCount(); ++r)
                lista.addRow(m.chiaveRiga(r), {m.testo(r, desc)});
        }
        // Two clicks on the description: one way, then the other; each time
        // the same order as the list view sorted the same way.
        for (int giro = 0; giro < 2; ++giro) {
            clicColonna(desc);
            lista.toggleSort(0);
            if (lista.sortDirection() != m_f->modello->ordineCorrente())
                lista.toggleSort(0);
            QStringList daLista, daFinestra;
            for (int r = 0; r < lista.rowCount(); ++r) {
                daLista << cListView::rowKey(lista.row(r));
                daFinestra << m_f->modello->chiaveRiga(r);
            }
            QCOMPARE(daFinestra, daLista);
        }
        // The sort stays through "Nuova ricerca" and a new search.
        const Qt::SortOrder prima = m_f->modello->ordineCorrente();
        const QStringList ordinati = colonna(desc);
        m_f->cmdAction_Click(1);
        QCOMPARE(m_f->modello->rowCount(), 0);
        QSignalSpy azzerato(m_f->modello, &QAbstractItemModel::modelReset);
        m_f->cmdAction_Click(0);
        QCOMPARE(azzerato.count(), 1); // a search is one reset of the list
        QCOMPARE(m_f->modello->ordineCorrente(), prima);
        QCOMPARE(m_f->modello->colonnaOrdinamento(), desc);
        QCOMPARE(colonna(desc), ordinati);
    }

    // "Nuova ricerca" empties boxes, keys and the list, and keeps the check
    // boxes and the report choice.
    void nuovaRicerca()
    {
        m_f->txtDescrizione->setText(QStringLiteral("vite"));
        m_f->txtCodice->setText(QStringLiteral("A"));
        m_f->txtUbicazione->setText(QStringLiteral("A1"));
        m_f->campoMarca->imposta(QStringLiteral("AC"), QStringLiteral("Acme"), m_cat.acme);
        m_f->chkSottoScorta->setChecked(true);
        m_f->ChkElencoSpeciale->setChecked(true);
        m_f->cmdAction_Click(0);
        m_f->cmdAction_Click(1);
        for (QLineEdit* t : {m_f->txtDescrizione, m_f->txtCodice, m_f->txtUbicazione, m_f->txtMarca})
            QCOMPARE(t->text(), QString());
        QCOMPARE(m_f->txtMarca->property("Tag").toString(), QStringLiteral("-1"));
        QCOMPARE(m_f->lblMarca->text(), QString());
        QVERIFY(m_f->chkSottoScorta->isChecked() && m_f->ChkElencoSpeciale->isChecked());
        QCOMPARE(m_f->cmbReport->currentIndex(), 0);
        QCOMPARE(m_f->modello->rowCount(), 0);
        QCOMPARE(m_f->modello->columnCount(), 22);
    }

    // Three rows byte for byte: hidden columns left out, a hidden column
    // widened by the user written, a ";" quoted, Windows-1252, CR LF; an
    // existing file kept when the user says No.
    void esportazione()
    {
        cDatiTest d;
        cDatiTest::Prodotto p;
        p.codice = QStringLiteral("G700");
        p.descrizione = QStringLiteral("bullone; zincato");
        p.iva = m_cat.ivaOrdinaria;
        const qint32 g = d.prodotto(p);
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET FK_CATEGORIA = ?, LISTINO2 = 0, LISTINO3 = 0, LISTINO4 = 0 "
                                      "WHERE RID = ?"), {m_cat.utensili, g}));
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET LISTINO2 = 0, LISTINO3 = 0, LISTINO4 = 0")));
        m_f->campoCategoria->imposta(QStringLiteral("UT"), QStringLiteral("Utensili"), m_cat.utensili);
        m_f->cmdAction_Click(0);
        QCOMPARE(m_f->modello->rowCount(), 3);
        m_f->lswElenco->setColumnWidth(col("E"), 40);
        const QString file = m_env->dir() + QStringLiteral("/elenco.csv");
        m_env->msg().answerFiles({file});
        m_f->cmdAction_Click(3);
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Esportazione Completata.")});
        const QString u = QString::number(m_cat.utensili);
        const QString atteso =
            QStringLiteral("Codice;Codice a Barre;Codice Extra;Descrizione;IDCat;Categoria;Marca;Gruppo;P. Acquisto;Iva;"
                           "Listino1;Listino2;Listino3;Listino4;Giacenza;Scorta min.;\r\n")
            + QStringLiteral("A100;8001;;vite a brugola;%1;Utensili;Acme;Minuteria;9,00;22,00;0,00;0,00;0,00;0,00;5,00;5,00;\r\n").arg(u)
            + QStringLiteral("D400;;X12Y;vite 50%\u00A4\\ speciale;%1;Utensili;;;100,50;22,00;0,00;0,00;0,00;0,00;0,00;0,00;\r\n").arg(u)
            + QStringLiteral("G700;;;\"bullone; zincato\";%1;Utensili;;;0,00;22,00;0,00;0,00;0,00;0,00;0,00;0,00;\r\n").arg(u);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), atteso.toLatin1());
        f.close();

        // An existing file, "No": nothing written.
        m_env->msg().clear();
        m_env->msg().answerFiles({file});
        m_env->msg().answer(MsgResult::No);
        m_f->campoCategoria->svuota();
        m_f->cmdAction_Click(0);
        m_f->cmdAction_Click(3);
        QCOMPARE(messaggi(), QStringList{QStringLiteral("File già esistente. Sovrascrivere?")});
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), atteso.toLatin1());
    }

    // A result longer than the pages read so far is exported whole, in the
    // list's current order.
    void esportazioneOltreLePagine()
    {
        m_f->modello->setPagina(2);
        m_f->cmdAction_Click(0);
        QCOMPARE(m_f->modello->rowCount(), 2);
        QCOMPARE(m_f->modello->totale(), qint64(5));
        clicColonna(col("N")); // ascending by purchase price's text
        QCOMPARE(m_f->modello->rowCount(), 2);
        const QString file = m_env->dir() + QStringLiteral("/tutto.csv");
        m_env->msg().answerFiles({file});
        m_f->cmdAction_Click(3);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList codici;
        for (const QByteArray& r : f.readAll().split('\n').mid(1))
            if (!r.isEmpty())
                codici << QString::fromLatin1(r.left(r.indexOf(';')));
        QCOMPARE(codici, QStringList({"C312", "F600", "B200", "D400", "A100"}));
    }

    // Print: an empty list and no report each have their message and open
    // nothing; INFO from the controls; the report's own statement.
    void stampa()
    {
        m_f->cmdAction_Click(2);
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Nessun dato elemento da stampare")});
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Information);
        m_f->cmdAction_Click(0);
        m_f->cmbReport->setCurrentIndex(-1);
        m_env->msg().clear();
        m_f->cmdAction_Click(2);
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Scegliere un tipo di Report per la stampa")});
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Information);
        QVERIFY(m_stampe.isEmpty());

        m_f->cmbReport->setCurrentIndex(0);
        m_f->cmdAction_Click(2);
        QCOMPARE(m_stampe.size(), 1);
        QCOMPARE(m_stampe.at(0).report, QStringLiteral("RiepilogoProdotti.rpt"));
        QCOMPARE(m_stampe.at(0).caption, QStringLiteral("Stampa Riepilogo Prodotti"));
        QCOMPARE(m_stampe.at(0).formule, QStringLiteral("INFO = ''\u00A4DecimaliDopo = 2\u00A4"));

        // The filters as they stand when "Stampa" is pressed.
        m_f->txtDescrizione->setText(QStringLiteral("vite"));
        m_f->campoCategoria->imposta(QStringLiteral("UT"), QStringLiteral("Utensili"), m_cat.utensili);
        m_f->cmdAction_Click(2);
        QCOMPARE(m_stampe.at(1).formule,
                 QStringLiteral("INFO = 'Descrizione: vite' + CHR(13) + 'Categoria: Utensili' + CHR(13) + ''\u00A4"
                                "DecimaliDopo = 2\u00A4"));
        QCOMPARE(m_stampe.at(1).sql, sqlRiepilogoProdotti(m_f->filtri()));
    }

    // Two windows printing different filters at once: each report reads
    // its own products; no print mark is written.
    void stampeContemporanee()
    {
        copiaReport();
        frmRiepilogoProdotti* altra = nuova();
        m_f->txtDescrizione->setText(QStringLiteral("olio"));
        m_f->cmdAction_Click(0);
        altra->campoCategoria->imposta(QStringLiteral("UT"), QStringLiteral("Utensili"), m_cat.utensili);
        altra->cmdAction_Click(0);
        m_f->cmdAction_Click(2);
        altra->cmdAction_Click(2);
        delete altra;
        QCOMPARE(m_stampe.size(), 2);
        const QList<QStringList> attesi{{"B200", "C312"}, {"A100", "D400"}};
        // Both reports laid out after both prints were asked.
        for (int i = 0; i < 2; ++i) {
            const QStringList righe = righeStampate(m_stampe.at(i)).mid(1);
            QStringList codici;
            for (const QString& riga : righe)
                codici << riga.section(u';', 0, 0);
            QCOMPARE(codici, attesi.at(i));
        }
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE PrintFlagRiepilogo <> 0"),
                                     QStringLiteral("test")).toInt(), 0);
        ado().disconnect();
    }

    // A double-click on the empty list opens nothing; on a row, the card of
    // its product.
    void doppioClic()
    {
        m_f->lswElenco_DblClick();
        QVERIFY(m_aperti.isEmpty());
        m_f->cmdAction_Click(0);
        const QModelIndex i = m_f->modello->index(1, 0);
        m_f->lswElenco->setCurrentIndex(i);
        emit m_f->lswElenco->doubleClicked(i);
        QCOMPARE(m_aperti, QList<qint32>{m_cat.prodotti.value("B200")});
        QCOMPARE(m_f->modello->rowCount(), 5);
    }

    // Every use of the command opens one more window in the main area.
    void unaFinestraOgniVolta()
    {
        QMdiArea area;
        area.resize(1200, 800);
        area.show();
        auto* a = apriRiepilogoProdotti(&area);
        auto* b = apriRiepilogoProdotti(&area);
        QVERIFY(a != b);
        QCOMPARE(area.subWindowList().size(), 2);
    }

    // The window's own keys, in the main area: F5 searches from a filter
    // box, Esc closes the window with its frame (before, neither did
    // anything and the window could not be closed from the keyboard).
    void tastiFinestra()
    {
        QMdiArea area;
        area.resize(1366, 669);
        area.show();
        QPointer<frmRiepilogoProdotti> f = apriRiepilogoProdotti(&area);
        QVERIFY(f);
        QApplication::setActiveWindow(&area);
        f->txtDescrizione->setFocus();
        QTRY_VERIFY(f->txtDescrizione->hasFocus());
        QTest::keyClick(f->txtDescrizione, Qt::Key_F5);
        QVERIFY(f->modello->rowCount() > 0);
        QTest::keyClick(f->txtDescrizione, Qt::Key_Escape);
        QTRY_VERIFY(!f);
        QCOMPARE(area.subWindowList().size(), 0);
    }

    // The frame's window keys and like box on a small window of its pieces:
    // F4 flips the box (ticked to unticked, any other state to ticked) and
    // is consumed; F5 searches; Esc closes; the box's state is written when
    // the window closes and read when the next one opens.
    // 100,000 products: Ctrl+End and the scroll bar dragged to the bottom
    // reach the last one, in the key's order and sorted by a column; the
    // scroll bar spans the whole list before its rows are read.
    void fineElenco()
    {
        QVERIFY(esegui(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO Prodotti (CODICE, DESCRIZIONE, DISABILITATO) "
            "SELECT printf('Z%06d', i), printf('massa %06d', 100000 - i), 0 FROM n")));
        m_f->resize(1366, 698);
        QTableView* lsw = m_f->lswElenco;
        QScrollBar* sb = lsw->verticalScrollBar();
        const int n = 100005;
        m_f->cmdAction[0]->click();
        QCOMPARE(m_f->modello->totale(), qint64(n));
        QVERIFY(m_f->modello->rowCount() < n);
        lsw->setFocus();
        QTest::keyClick(lsw, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(lsw->currentIndex().row(), n - 1);
        QCOMPARE(m_f->modello->testo(n - 1, 0), QStringLiteral("Z100000"));
        QVERIFY(lsw->viewport()->rect().intersects(lsw->visualRect(lsw->currentIndex())));
        // The row changes, not the column in view: the code stays on screen.
        QCOMPARE(lsw->currentIndex().column(), 0);
        QCOMPARE(lsw->horizontalScrollBar()->value(), 0);

        // A new search starts at its first row; the scroll bar, taken to
        // its bottom, shows the last product.
        QTest::keyClicks(m_f->txtDescrizione, QStringLiteral("massa"));
        m_f->cmdAction[0]->click();
        const int m = 100000;
        QVERIFY(m_f->modello->rowCount() < m);
        QTRY_COMPARE(sb->maximum(), m - sb->pageStep());
        QCOMPARE(sb->value(), 0);
        sb->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(m_f->modello->rowCount(), m);
        QCOMPARE(lsw->rowAt(lsw->viewport()->height() - 3), m - 1);
        QCOMPARE(m_f->modello->testo(m - 1, 0), QStringLiteral("Z100000"));
        m_f->txtDescrizione->clear();

        // Sorted by description: the first page, then the last row.
        m_f->cmdAction[0]->click();
        clicColonna(col("D"));
        QVERIFY(m_f->modello->rowCount() < n);
        lsw->setFocus();
        QTest::keyClick(lsw, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(lsw, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(m_f->modello->rowCount(), n);
        QCOMPARE(lsw->currentIndex().row(), n - 1);
        const QStringList descrizioni = colonna(col("D"));
        QString massima = descrizioni.first();
        for (const QString& d : descrizioni)
            if (d.compare(massima, Qt::CaseInsensitive) > 0)
                massima = d;
        QCOMPARE(descrizioni.last(), massima);
    }

    void tastiECasellaLike()
    {
        const QString chiave = QStringLiteral("ChkLike_Prova");
        QCOMPARE(leggiStatoLike(chiave), false);
        for (bool stato : {true, false}) {
            auto* w = new QWidget;
            w->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<QWidget> vivo(w);
            auto* box = new QLineEdit(w);
            QCheckBox* chk = creaChkLike(w);
            chk->setTristate(true);
            legaStatoLike(w, chk, chiave);
            QCOMPARE(chk->isChecked(), !stato); // as the previous window left it
            int ricerche = 0;
            legaTastiElenco(w, [&ricerche] { ++ricerche; }, chk);
            w->show();
            QApplication::setActiveWindow(w);
            box->setFocus();
            chk->setCheckState(Qt::PartiallyChecked);
            QTest::keyClick(box, Qt::Key_F4);
            QCOMPARE(chk->checkState(), Qt::Checked);
            QTest::keyClick(box, Qt::Key_F4);
            QCOMPARE(chk->checkState(), Qt::Unchecked);
            QCOMPARE(box->text(), QString());
            if (stato)
                QTest::keyClick(box, Qt::Key_F4);
            QTest::keyClick(box, Qt::Key_F5);
            QCOMPARE(ricerche, 1);
            QTest::keyClick(box, Qt::Key_Escape);
            QTRY_VERIFY(!vivo);
            QCOMPARE(cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Options"), chiave),
                     stato ? QStringLiteral("1") : QStringLiteral("0"));
        }
        QCOMPARE(leggiStatoLike(chiave), false);
    }
};

QTEST_MAIN(tst_frmRiepilogoProdotti)
#include "tst_frmRiepilogoProdotti.moc"
