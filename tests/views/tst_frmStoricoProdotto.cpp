// The product history window driven offscreen as a user drives it: its
// columns (one per warehouse, by description, made afresh at every
// search), the texts of a history with its total rows and red stored
// figures, the product field (typed, browsed, emptied: the rows go and the
// panel hides), the search without a product, "Nuova ricerca", the
// double-click, the export, the keys, and "Ripara" (No, Yes, a failure).

#include "cStoricoTest.h"
#include "common/bOpzioni.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/frmRicerca.h"
#include "platform/cSettings.h"
#include "platform/ui/cListView.h"
#include "support/cTestEnv.h"
#include "views/ui/cCampoRicerca.h"
#include "views/ui/frmStoricoProdotto.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Answers the next search dialog: cancels, or chooses the row showing the
// text; records whether it opened, whether "&Nuovo" showed, and its rows.
struct cDialogoVisto {
    bool aperto = false;
    bool nuovoVisibile = true;
    QStringList righe;
};

void rispondiRicerca(const QString& scelta, cDialogoVisto* visto)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, scelta, visto] {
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
        if (scelta.isEmpty()) {
            f->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            return;
        }
        for (int i = 0; lista && i < lista->rowCount(); ++i)
            for (int k = 0; k < lista->columnCount(); ++k)
                if (lista->text(i, k) == scelta)
                    lista->setCurrentItem(lista->row(i));
        f->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    timer->start();
}

const QDate kData(2024, 2, 1);

} // namespace

class tst_frmStoricoProdotto : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    cStoricoTest m_w;
    frmStoricoProdotto* m_f = nullptr;
    QList<QPair<qint32, qint32>> m_aperti;
    qint32 m_p = 0;
    QList<qint32> m_righe;

    static void esci(QLineEdit* box)
    {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    QStringList messaggi() const
    {
        QStringList r;
        for (const cScriptedCall& c : m_env->msg().calls())
            if (c.kind == cScriptedCall::Message)
                r << c.text;
        return r;
    }
    QStringList colonna(int c) const
    {
        QStringList r;
        for (int i = 0; i < m_f->modello->rowCount(); ++i)
            r << m_f->modello->testo(i, c);
        return r;
    }
    QStringList chiaviRighe() const
    {
        QStringList r;
        for (const RigaStorico& x : m_f->modello->righe())
            r << x.chiave();
        return r;
    }
    int col(const QString& chiave) const { return m_f->getSubitemsByColumnsKey(chiave); }
    QString magazzino(qint32 k) const { return QStringLiteral("E_%1").arg(k); }
    bool rosso(int riga, int c) const
    {
        return m_f->modello->data(m_f->modello->index(riga, c), Qt::ForegroundRole) == QVariant(QColor(255, 0, 0));
    }
    void scegli(qint32 prodotto, const QString& codice)
    {
        m_f->campoProdotto->imposta(codice, QStringLiteral("Prodotto ") + codice, prodotto);
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        gDecimaliDopo = 2;
        gPrezzoMedio = 0;
        gMesiPrezzoMedio = 12;
        m_w = cStoricoTest();
        QString e;
        QVERIFY2(m_w.crea(&e), qPrintable(e));
        // A sale, a return, a transfer, an order that moves no stock, three
        // lines of 0,125; stored: Centrale wrong, the rest right.
        cStoricoTest& w = m_w;
        m_p = w.prodotto(QStringLiteral("STO"));
        m_righe = {w.movimento(w.acquisto, kData, 0, w.centrale, w.fornitore, m_p, 10, 2),
                   w.movimento(w.vendita, kData.addDays(1), w.centrale, 0, w.cliente, m_p, 4, 5),
                   w.movimento(w.vendita, kData.addDays(2), w.centrale, 0, w.cliente, m_p, -2, 5),
                   w.movimento(w.trasferimento, kData.addDays(3), w.centrale, w.negozio, 0, m_p, 3),
                   w.movimento(w.ordine, kData.addDays(4), w.centrale, 0, w.cliente, m_p, 6, 5)};
        for (int i = 0; i < 3; ++i)
            m_righe << w.movimento(w.acquisto, kData.addDays(5), 0, w.negozio, w.fornitore, m_p, 0.125, 1,
                                   QDateTime(kData.addDays(5), QTime(10, i)));
        QVERIFY(!m_righe.contains(0));
        // History: Centrale 5, Negozio 3,375, total 8,375.
        QVERIFY(cStoricoTest::lotto(m_p, w.centrale, 2, 4) > 0);
        QVERIFY(cStoricoTest::lotto(m_p, w.negozio, 1, 3.375) > 0);
        QVERIFY(cStoricoTest::impostaGiacenza(m_p, 8.375));
        m_env->msg().clear();
        m_aperti.clear();
        frmStoricoProdotto::setApriDocumento([this](QMdiArea*, qint32 m, qint32 r) { m_aperti << qMakePair(m, r); });
        m_f = new frmStoricoProdotto;
        m_f->startMe();
        QApplication::setActiveWindow(m_f);
    }
    void cleanup()
    {
        delete m_f;
        m_f = nullptr;
        frmStoricoProdotto::setApriDocumento({});
        gLaserChar.clear();
        m_env.reset();
    }

    // Loading: caption, key "-1", the buttons, the columns with their keys,
    // widths and alignments (warehouses by description), no row, no panel.
    void caricamento()
    {
        QCOMPARE(m_f->windowTitle(), QStringLiteral("Storico Prodotto"));
        QVERIFY(m_f->isVisible());
        QCOMPARE(tag(m_f->txtProdotto), QStringLiteral("-1"));
        QCOMPARE(m_f->cmdAction.size(), 4);
        QVERIFY(!m_f->cmdAction[2]);
        QCOMPARE(m_f->cmdAction[0]->toolTip(), QStringLiteral("Esegui ricerca"));
        QCOMPARE(m_f->cmdAction[1]->toolTip(), QStringLiteral("Nuova ricerca"));
        QCOMPARE(m_f->cmdAction[3]->toolTip(), QStringLiteral("Esporta in formato CSV standard"));
        QCOMPARE(m_f->chkLike->text(), QStringLiteral("..."));
        QCOMPARE(m_f->cmdRipara->text(), QStringLiteral("Ripara"));
        QCOMPARE(m_f->lblInfo->text(), QStringLiteral("Sono state rilevate incongruenze con la giacenza del prodotto"));
        QVERIFY(m_f->pctIncongruenze->isHidden());
        QCOMPARE(m_f->modello->rowCount(), 0);
        const QStringList chiavi{"A", "B", "B1", "C", "D", "E", "F", magazzino(m_w.centrale), magazzino(m_w.deposito),
                                 magazzino(m_w.negozio), "P", "Q", "Tr"};
        const QStringList caption{"Prog.", "Data", "Data/Ora Oper.", "Tipo Doc.", "Tipo Operaz.", "Cod.",
                                  "Contropartita", "Centrale", "Deposito", "Negozio", "Prezzo", "I.V.A.", "Tot. Riga"};
        const QList<int> larghezze{700, 1200, 2000, 1400, 1400, 700, 1900, 1000, 1000, 1000, 900, 700, 900};
        QCOMPARE(m_f->modello->columnCount(), chiavi.size());
        for (int c = 0; c < chiavi.size(); ++c) {
            QCOMPARE(m_f->chiaveColonna(c), chiavi.at(c));
            QCOMPARE(col(chiavi.at(c)), c);
            QCOMPARE(m_f->modello->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), caption.at(c));
            QCOMPARE(m_f->modello->larghezzaColonna(c), twips(larghezze.at(c)));
            const int allineamento = m_f->modello->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
            QCOMPARE(bool(allineamento & Qt::AlignRight), c >= 7);
        }
        QCOMPARE(col(QStringLiteral("E_999")), 0);
    }

    // The history's texts: the line rows, the empty rows, the totals, the
    // stored figures with the one that differs in red, the panel shown.
    void ricerca()
    {
        scegli(m_p, QStringLiteral("STO"));
        m_f->cmdAction_Click(0);
        QVERIFY(m_f->pctIncongruenze->isVisibleTo(m_f));
        const int C = col(magazzino(m_w.centrale)), D = col(magazzino(m_w.deposito)),
                  N = col(magazzino(m_w.negozio));
        QStringList chiavi;
        for (qint32 r : m_righe)
            chiavi << QStringLiteral("RM_%1_%2").arg(cStoricoTest::documentoDi(r)).arg(r);
        chiavi << "RV_1" << "TOT_STO" << "RV_2" << "TOT_GIA";
        QCOMPARE(chiaviRighe(), chiavi);
        QCOMPARE(colonna(0), (QStringList{"00001", "00002", "00003", "00004", "00005", "00006", "00007", "00008",
                                          "", "", "", ""}));
        QCOMPARE(colonna(1).first(), QStringLiteral("01/02/2024"));
        QCOMPARE(colonna(2).first(), QStringLiteral("01/02/2024 09:00:00"));
        QCOMPARE(colonna(3).at(1), QStringLiteral("Fattura vendita"));
        QCOMPARE(colonna(4), (QStringList{"CARICO", "SCARICO", "RESO", "TARSFERIMENTO", "SCARICO", "CARICO", "CARICO",
                                          "CARICO", "", "TOTALE", "", "GIACENZE"}));
        QCOMPARE(colonna(5), (QStringList{"0007", "0012", "0012", "", "0012", "0007", "0007", "0007", "", "8,38", "",
                                          "8,38"}));
        QCOMPARE(colonna(6).at(1), QStringLiteral("Cliente Due"));
        QCOMPARE(colonna(C), (QStringList{"10,00", "-4,00", "2,00", "-3,00", "", "", "", "", "", "5,00", "", "4,00"}));
        QCOMPARE(colonna(D), (QStringList{"", "", "", "", "", "", "", "", "", "0,00", "", "0,00"}));
        QCOMPARE(colonna(N), (QStringList{"", "", "", "3,00", "", "0,13", "0,13", "0,13", "", "3,38", "", "3,38"}));
        QCOMPARE(colonna(col("P")).at(1), QStringLiteral("5,00"));
        QCOMPARE(colonna(col("Q")).at(1), QStringLiteral("22,00"));
        QCOMPARE(colonna(col("Tr")).at(1), QStringLiteral("20,00"));
        QCOMPARE(colonna(col("P")).last(), QString());
        const int gia = m_f->modello->rowCount() - 1;
        QVERIFY(rosso(gia, C));
        QVERIFY(!rosso(gia, D) && !rosso(gia, N) && !rosso(gia, 5));
        QVERIFY(!rosso(gia - 2, C));
        QCOMPARE(m_env->msg().calls().size(), 0);

        // A warehouse created meanwhile gets its column at the next search.
        cDatiTest(cStoricoTest::kSrc).magazzino(QStringLiteral("M9"), QStringLiteral("Banco"));
        ado().disconnect();
        m_f->cmdAction_Click(0);
        QCOMPARE(m_f->modello->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Banco"));
        QCOMPARE(m_f->modello->columnCount(), 14);
        QCOMPARE(m_f->modello->testo(m_f->modello->rowCount() - 3, 7), QStringLiteral("0,00"));
    }

    // No product: the message, the list as it was.
    void senzaProdotto()
    {
        m_f->cmdAction_Click(0);
        QCOMPARE(messaggi(), QStringList{QStringLiteral("E? necessario selezionare un Prodotto!")});
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Exclamation);
        scegli(m_p, QStringLiteral("STO"));
        m_f->cmdAction_Click(0);
        const QStringList prima = chiaviRighe();
        setTag(m_f->txtProdotto, QStringLiteral("0"));
        m_env->msg().clear();
        m_f->cmdAction_Click(0);
        QCOMPARE(messaggi(), QStringList{QStringLiteral("E? necessario selezionare un Prodotto!")});
        QCOMPARE(chiaviRighe(), prima);
        QVERIFY(m_f->pctIncongruenze->isVisibleTo(m_f));
    }

    // The product field: a code typed and left, the same product confirmed
    // again, the box emptied, a choice in the search dialog: each time the
    // rows go and the panel hides. Cancelling the dialog changes nothing.
    void campoProdotto()
    {
        const auto cercato = [this] {
            m_f->cmdAction_Click(0);
            QVERIFY(m_f->modello->rowCount() > 0);
            QVERIFY(m_f->pctIncongruenze->isVisibleTo(m_f));
        };
        m_f->txtProdotto->setFocus(Qt::TabFocusReason);
        m_f->txtProdotto->setText(QStringLiteral("sto"));
        esci(m_f->txtProdotto);
        QCOMPARE(tag(m_f->txtProdotto), QString::number(m_p));
        QCOMPARE(m_f->lblProdotto->text(), QStringLiteral("Prodotto STO"));
        cercato();
        if (QTest::currentTestFailed())
            return;
        esci(m_f->txtProdotto);
        QCOMPARE(tag(m_f->txtProdotto), QString::number(m_p));
        QCOMPARE(m_f->modello->rowCount(), 0);
        QVERIFY(m_f->pctIncongruenze->isHidden());

        cercato();
        if (QTest::currentTestFailed())
            return;
        cDialogoVisto annullato;
        rispondiRicerca(QString(), &annullato);
        m_f->cmdSfoglia3->click();
        QVERIFY(annullato.aperto);
        QVERIFY(!annullato.nuovoVisibile);
        QVERIFY(annullato.righe.contains(QStringLiteral("STO")));
        QVERIFY(m_f->modello->rowCount() > 0);
        QTRY_COMPARE(m_f->focusWidget(), m_f->txtProdotto);

        const qint32 altro = m_w.prodotto(QStringLiteral("ALT"));
        cDialogoVisto f3;
        rispondiRicerca(QStringLiteral("ALT"), &f3);
        m_f->txtProdotto->setFocus();
        QTest::keyClick(m_f->txtProdotto, Qt::Key_F3);
        QVERIFY(f3.aperto);
        QCOMPARE(tag(m_f->txtProdotto), QString::number(altro));
        QCOMPARE(m_f->txtProdotto->text(), QStringLiteral("ALT"));
        QCOMPARE(m_f->modello->rowCount(), 0);
        QVERIFY(m_f->pctIncongruenze->isHidden());
        QTRY_COMPARE(m_f->focusWidget(), m_f->txtProdotto);

        // The dialog has gone: the window is the active one again.
        QApplication::setActiveWindow(m_f);
        scegli(m_p, QStringLiteral("STO"));
        cercato();
        if (QTest::currentTestFailed())
            return;
        m_f->txtProdotto->setFocus(Qt::TabFocusReason);
        m_f->txtProdotto->clear();
        esci(m_f->txtProdotto);
        QCOMPARE(tag(m_f->txtProdotto), QStringLiteral("-1"));
        QCOMPARE(m_f->lblProdotto->text(), QString());
        QCOMPARE(m_f->modello->rowCount(), 0);
        QVERIFY(m_f->pctIncongruenze->isHidden());
        QCOMPARE(messaggi(), QStringList());
    }

    // "Nuova ricerca": product and description emptied, key "-1", no row,
    // the columns made again, the panel hidden.
    void nuovaRicerca()
    {
        scegli(m_p, QStringLiteral("STO"));
        m_f->cmdAction_Click(0);
        m_f->cmdAction_Click(1);
        QCOMPARE(m_f->txtProdotto->text(), QString());
        QCOMPARE(m_f->lblProdotto->text(), QString());
        QCOMPARE(tag(m_f->txtProdotto), QStringLiteral("-1"));
        QCOMPARE(m_f->modello->rowCount(), 0);
        QCOMPARE(m_f->modello->columnCount(), 13);
        QVERIFY(m_f->pctIncongruenze->isHidden());
    }

    // A double-click opens the document of a line row on that line; empty
    // and total rows, and an empty list, open nothing.
    void doppioClic()
    {
        m_f->lswElenco_DblClick();
        scegli(m_p, QStringLiteral("STO"));
        m_f->cmdAction_Click(0);
        for (int r : {1, m_f->modello->rowCount() - 3, m_f->modello->rowCount() - 4}) {
            const QModelIndex i = m_f->modello->index(r, 0);
            m_f->lswElenco->setCurrentIndex(i);
            emit m_f->lswElenco->doubleClicked(i);
        }
        QCOMPARE(m_aperti, (QList<QPair<qint32, qint32>>{{cStoricoTest::documentoDi(m_righe[1]), m_righe[1]}}));
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // A click on a header sorts by its text, the next one the other way,
    // whichever column was clicked before; a new search keeps the sort.
    void ordinamento()
    {
        scegli(m_p, QStringLiteral("STO"));
        m_f->cmdAction_Click(0);
        emit m_f->lswElenco->horizontalHeader()->sectionClicked(4);
        QCOMPARE(colonna(4).last(), QStringLiteral("TOTALE"));
        emit m_f->lswElenco->horizontalHeader()->sectionClicked(4);
        QCOMPARE(colonna(4).first(), QStringLiteral("TOTALE"));
        // The sort stays through a new search.
        m_f->cmdAction_Click(0);
        QCOMPARE(colonna(4).first(), QStringLiteral("TOTALE"));
        QCOMPARE(m_f->lswElenco->horizontalHeader()->sortIndicatorSection(), 4);
        // Another column: the direction reversed again.
        emit m_f->lswElenco->horizontalHeader()->sectionClicked(0);
        QCOMPARE(colonna(0).last(), QStringLiteral("00008"));
        QCOMPARE(colonna(0).first(), QString());
    }

    // The export: the captions, then every row, each field followed by ";".
    void esportazione()
    {
        scegli(m_p, QStringLiteral("STO"));
        m_f->cmdAction_Click(0);
        const QString file = m_env->dir() + QStringLiteral("/storico.csv");
        m_env->msg().answerFiles({file});
        m_f->cmdAction_Click(3);
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Esportazione Completata.")});
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList righe = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        QCOMPARE(righe.first(), QStringLiteral("Prog.;Data;Data/Ora Oper.;Tipo Doc.;Tipo Operaz.;Cod.;Contropartita;"
                                               "Centrale;Deposito;Negozio;Prezzo;I.V.A.;Tot. Riga;"));
        QCOMPARE(righe.at(2), QStringLiteral("00002;02/02/2024;02/02/2024 09:00:00;Fattura vendita;SCARICO;0012;"
                                             "Cliente Due;-4,00;;;5,00;22,00;20,00;"));
        QCOMPARE(righe.at(righe.size() - 2), QStringLiteral(";;;;GIACENZE;8,38;;4,00;0,00;3,38;;;;"));
    }

    // "Ripara": No changes nothing and says nothing; Yes rewrites the
    // stored figure, says "Incongruenza riparata" and searches again.
    void ripara()
    {
        scegli(m_p, QStringLiteral("STO"));
        m_f->cmdAction_Click(0);
        const QString prima = cStoricoTest::lotti(m_p);
        m_env->msg().answer(MsgResult::No);
        m_f->cmdRipara->click();
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Riparare le incongruenze sulla Giacenza del prodotto selezionato?")});
        QCOMPARE(m_env->msg().calls().first().buttons, MsgButtons::YesNo);
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Question);
        QCOMPARE(cStoricoTest::lotti(m_p), prima);
        QVERIFY(m_f->pctIncongruenze->isVisibleTo(m_f));

        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        m_f->cmdRipara->click();
        QCOMPARE(messaggi(), (QStringList{QStringLiteral("Riparare le incongruenze sulla Giacenza del prodotto selezionato?"),
                                          QStringLiteral("Incongruenza riparata")}));
        QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Information);
        QCOMPARE(cStoricoTest::lotti(m_p), QStringLiteral("Centrale@2=5 Negozio@1=3.375"));
        QCOMPARE(cStoricoTest::giacenza(m_p), 8.375);
        // Searched again: nothing differs now.
        QVERIFY(m_f->pctIncongruenze->isHidden());
        QCOMPARE(m_f->modello->testo(m_f->modello->rowCount() - 1, col(magazzino(m_w.centrale))), QStringLiteral("5,00"));
        QVERIFY(!rosso(m_f->modello->rowCount() - 1, col(magazzino(m_w.centrale))));
    }

    // A sale saved after the search is not undone: the repair recomputes
    // at the moment it runs.
    void riparaDopoUnaVendita()
    {
        scegli(m_p, QStringLiteral("STO"));
        m_f->cmdAction_Click(0);
        m_w.movimento(m_w.vendita, kData.addDays(9), m_w.centrale, 0, m_w.cliente, m_p, 1, 5);
        QVERIFY(esegui(QStringLiteral("UPDATE DettagliProdotto SET QUANTITA = QUANTITA - 1 WHERE FK_MAGAZZINO = ?"),
                       {m_w.centrale}));
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET GIACENZA = GIACENZA - 1 WHERE RID = ?"), {m_p}));
        m_env->msg().answer(MsgResult::Yes);
        m_f->cmdRipara->click();
        QCOMPARE(cStoricoTest::lotti(m_p), QStringLiteral("Centrale@2=4 Negozio@1=3.375"));
        QCOMPARE(cStoricoTest::giacenza(m_p), 7.375);
        QCOMPARE(cStoricoTest::senzaZeri(cStoricoTest::somme(m_p)), cStoricoTest::ricalcolate(m_p));
    }

    // A repair whose commit fails: everything as it was, the failure
    // reported, no success message, no new search.
    void riparaFallita()
    {
        scegli(m_p, QStringLiteral("STO"));
        m_f->cmdAction_Click(0);
        const QString prima = cStoricoTest::lotti(m_p);
        QVERIFY(esegui(QStringLiteral("CREATE TABLE T_Guasto (RID INTEGER PRIMARY KEY, FK INTEGER REFERENCES "
                                      "Magazzini(RID) DEFERRABLE INITIALLY DEFERRED)")));
        QVERIFY(esegui(QStringLiteral("CREATE TRIGGER T_G AFTER UPDATE ON DettagliProdotto BEGIN INSERT INTO T_Guasto "
                                      "(FK) VALUES (-999); END")));
        // The list is searched again only after success: a row taken away
        // from the model stays away.
        m_f->modello->rimuovi(0);
        const QStringList righe = chiaviRighe();
        m_env->msg().answer(MsgResult::Yes);
        m_f->cmdRipara->click();
        QVERIFY(esegui(QStringLiteral("DROP TRIGGER T_G")));
        QVERIFY(esegui(QStringLiteral("DROP TABLE T_Guasto")));
        QCOMPARE(cStoricoTest::lotti(m_p), prima);
        QCOMPARE(cStoricoTest::giacenza(m_p), 8.375);
        QVERIFY(m_env->msg().count(cScriptedCall::ErrorWindow) > 0);
        QVERIFY(!messaggi().contains(QStringLiteral("Incongruenza riparata")));
        QCOMPARE(chiaviRighe(), righe);
        QVERIFY(m_f->pctIncongruenze->isVisibleTo(m_f));
    }

    // The scanner's prefix is dropped in the product box.
    void prefissoScanner()
    {
        gLaserChar = QStringLiteral("*");
        m_f->txtProdotto->setFocus();
        QTest::keyClicks(m_f->txtProdotto, QStringLiteral("*ST*O"));
        QCOMPARE(m_f->txtProdotto->text(), QStringLiteral("STO"));
    }

    // F4 at window level flips the like box; Esc closes the window, which
    // stores the box's state for the next one.
    void tasti()
    {
        QCOMPARE(m_f->chkLike->isChecked(), false);
        m_f->txtProdotto->setFocus();
        QTest::keyClick(m_f->txtProdotto, Qt::Key_F4);
        QCOMPARE(m_f->chkLike->isChecked(), true);
        QCOMPARE(m_f->txtProdotto->text(), QString());
        QPointer<frmStoricoProdotto> vivo(m_f);
        QTest::keyClick(m_f->txtProdotto, Qt::Key_Escape);
        QTRY_VERIFY(!vivo);
        m_f = nullptr;
        QCOMPARE(cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Options"),
                                       QStringLiteral("ChkLike_StoricoProdotto")),
                 QStringLiteral("1"));
        m_f = new frmStoricoProdotto;
        QCOMPARE(m_f->chkLike->isChecked(), true);
    }

    // Every use of the command opens one more window in the main area.
    void unaFinestraOgniVolta()
    {
        QMdiArea area;
        area.resize(1200, 800);
        area.show();
        auto* a = apriStoricoProdotto(&area);
        auto* b = apriStoricoProdotto(&area);
        QVERIFY(a != b);
        QCOMPARE(area.subWindowList().size(), 2);
        QVERIFY(a->isVisible() && b->isVisible());
    }
};

QTEST_MAIN(tst_frmStoricoProdotto)
#include "tst_frmStoricoProdotto.moc"
