// The detailed stock window driven offscreen as a user drives it: its three
// callers (menu, product card, document), the keys (F5 with a box not yet
// left, Esc storing the like boxes, F4 in the two boxes), the product's
// search dialog, the print's selection and FILTRO, the export with its
// leading blanks and the double-click.

#include "cGiacenzeTest.h"
#include "common/ui/frmRicerca.h"
#include "platform/cSettings.h"
#include "platform/ui/cListView.h"
#include "support/cTestEnv.h"
#include "views/cElencoRicerca.h"
#include "views/ui/cCampoRicerca.h"
#include "views/ui/frmGiacenzaSemplificata.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QFontMetrics>
#include <QHeaderView>
#include <QtTest>

namespace {

struct cStampaVista {
    QString report, selezione, caption, formule;
};

struct cDialogoVisto {
    bool aperto = false;
    bool nuovoVisibile = false;
    QStringList righe; // the description column of every row
};

// Answers the next search dialog: records its rows, then chooses the row
// showing the text.
void scegliInRicerca(const QString& testo, cDialogoVisto* visto)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, testo, visto] {
        auto* f = qobject_cast<frmRicerca*>(QApplication::activeModalWidget());
        if (!f)
            return;
        timer->stop();
        timer->deleteLater();
        auto* lista = f->findChild<cListView*>(QStringLiteral("lswMain"));
        visto->aperto = true;
        visto->nuovoVisibile = f->findChild<QPushButton*>(QStringLiteral("cmdNuovo"))->isVisibleTo(f);
        for (int i = 0; lista && i < lista->rowCount(); ++i)
            for (int k = 0; k < lista->columnCount(); ++k)
                if (lista->text(i, k).startsWith(QStringLiteral("vite")))
                    visto->righe << lista->text(i, k);
        for (int i = 0; lista && i < lista->rowCount(); ++i)
            for (int k = 0; k < lista->columnCount(); ++k)
                if (lista->text(i, k) == testo)
                    lista->setCurrentItem(lista->row(i));
        f->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    timer->start();
}

} // namespace

class tst_frmGiacenzaSemplificata : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    cGiacenzeTest m_g;
    QList<cStampaVista> m_stampe;
    QList<qint32> m_aperti;

    QStringList messaggi() const
    {
        QStringList r;
        for (const cScriptedCall& c : m_env->msg().calls())
            if (c.kind == cScriptedCall::Message)
                r << c.text;
        return r;
    }
    static QStringList lotti(const frmGiacenzaSemplificata* f)
    {
        QStringList r;
        for (int i = 0; i < f->modello->rowCount(); ++i)
            r << f->modello->testo(i, 0) + u'/' + f->modello->testo(i, 3);
        return r;
    }
    static QString totali(const frmGiacenzaSemplificata* f)
    {
        return f->lblTotRighe->text() + u'|' + f->lblTotGiac->text() + u'|' + f->lblTotVal->text();
    }
    static void esci(QLineEdit* box)
    {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Tab);
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        m_g = cGiacenzeTest();
        QString e;
        QVERIFY2(m_g.crea(&e), qPrintable(e));
        m_stampe.clear();
        m_aperti.clear();
        frmGiacenzaSemplificata::setApriStampa([this](QMdiArea*, const QString& r, const QString& s, const QString& c,
                                                      const QString& f) { m_stampe << cStampaVista{r, s, c, f}; });
        frmGiacenzaSemplificata::setApriProdotto([this](QMdiArea*, qint32 k) { m_aperti << k; });
    }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmGiacenzaSemplificata"))
                delete w;
        frmGiacenzaSemplificata::setApriStampa({});
        frmGiacenzaSemplificata::setApriProdotto({});
        m_env.reset();
    }

    // At 1366x768 with room to spare the columns grow to their headers and
    // to the longest text on screen (a long warehouse name whole); narrowed,
    // they go back to their own widths and a cut text keeps its start.
    void larghezzeColonne()
    {
        QVERIFY(esegui(QStringLiteral("UPDATE Magazzini SET DESCRIZIONE = 'Magazzino Centrale di Via Roma' "
                                      "WHERE RID = ?"),
                       {m_g.centrale}));
        auto* f = apriGiacenzaSemplificata(nullptr);
        f->resize(1366, 698);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->cmdAction_Click(1);
        QVERIFY(f->modello->rowCount() > 0);
        QTableView* lsw = f->lswElenco;
        const int magazzino = 3;
        const QFontMetrics fm(lsw->font());
        QTRY_VERIFY(lsw->columnWidth(magazzino) > fm.horizontalAdvance(QStringLiteral("Magazzino Centrale di Via Roma")));
        int totale = 0;
        for (int c = 0; c < f->modello->columnCount(); ++c) {
            if (lsw->isColumnHidden(c) || lsw->columnWidth(c) == 0)
                continue;
            totale += lsw->columnWidth(c);
            const QString titolo = f->modello->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            QVERIFY2(lsw->columnWidth(c) >= QFontMetrics(lsw->horizontalHeader()->font()).horizontalAdvance(titolo),
                     qPrintable(titolo));
        }
        QVERIFY(totale <= lsw->viewport()->width());
        QCOMPARE(lsw->horizontalHeader()->textElideMode(), Qt::ElideRight);
        QCOMPARE(lsw->textElideMode(), Qt::ElideRight);

        // Narrow: no growth beyond the room there is.
        f->resize(500, 698);
        QTRY_VERIFY(lsw->columnWidth(magazzino) <= f->modello->larghezzaColonna(magazzino) + 1);
        f->close();
    }

    // From the menu: caption, buttons, totals at zero, an empty list; the
    // like boxes as stored; a search with no filter lists every lot.
    void dalMenu()
    {
        cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Options"), QStringLiteral("ChkLikeDesc_Giacenza"),
                               QStringLiteral("1"));
        auto* f = apriGiacenzaSemplificata(nullptr);
        QCOMPARE(f->windowTitle(), QStringLiteral("Giacenza dettagliata"));
        const QStringList tooltip{"Nuova ricerca", "Esegui ricerca", "Stampa", "Esporta in formato CSV standard"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f->cmdAction[i]->toolTip(), tooltip.at(i));
        QCOMPARE(totali(f), QStringLiteral("0|0,00|0,00"));
        QCOMPARE(f->modello->rowCount(), 0);
        QVERIFY(!f->chkLike->isChecked());
        QVERIFY(f->chkLikeDesc->isChecked());
        f->cmdAction_Click(1);
        QCOMPARE(lotti(f).size(), 8);
        QCOMPARE(totali(f), QStringLiteral("8|1.100,00|1.235.797,02"));
        QVERIFY(f->selezione().isEmpty());
        QVERIFY(f->testoFiltro().isEmpty());
        QCOMPARE(f->modello->columnCount(), 7);
        QCOMPARE(f->modello->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Valore"));
        QVERIFY(messaggi().isEmpty());
    }

    // From the product card: the box filled, the lots at once; the card's
    // own product even where another brand's product has its code and the
    // like box is ticked (no picker), with no caption suffix.
    void dallaScheda()
    {
        cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Options"), QStringLiteral("ChkLike_Giacenza"),
                               QStringLiteral("1"));
        auto* f = apriGiacenzaSemplificata(nullptr, QStringLiteral("A1"), QString(), m_g.prodotti.value("A1"));
        QVERIFY(f->chkLike->isChecked());
        QCOMPARE(f->windowTitle(), QStringLiteral("Giacenza dettagliata"));
        QCOMPARE(f->txtProdotto->text(), QStringLiteral("A1"));
        QCOMPARE(f->lblProdotto->text(), QStringLiteral("vite l'olio"));
        QCOMPARE(lotti(f), QStringList({"A1/Centrale", "A1/Centrale", "A1/Centrale", "A1/Negozio"}));
        QCOMPARE(totali(f), QStringLiteral("4|997,00|1.224,00"));
        QVERIFY(f->prodottiUtente().isEmpty());
        QVERIFY(messaggi().isEmpty());
        QCOMPARE(f->testoFiltro(), QStringLiteral("'PRODOTTO: A1 - vite l''olio'"));
    }

    // From the card on a product deleted meanwhile: the not-found message,
    // then every lot.
    void dallaSchedaInesistente()
    {
        auto* f = apriGiacenzaSemplificata(nullptr, QStringLiteral("ZZ9"), QString(), 999999);
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Codice: ZZ9 inesistente!")});
        QCOMPARE(f->txtProdotto->text(), QString());
        QCOMPARE(f->campoProdotto->chiave(), 0);
        QCOMPARE(lotti(f).size(), 8);
    }

    // From a document: the caption marked, one restriction for repeated
    // keys, kept by "Nuova ricerca", and first in the print's description.
    void daDocumento()
    {
        const qint32 c3 = m_g.prodotti.value("C3");
        const qint32 k4 = m_g.prodotti.value("#K4");
        const QString lista = QStringLiteral("%1, %2, %1").arg(c3).arg(k4);
        auto* f = apriGiacenzaSemplificata(nullptr, QString(), lista);
        f->cmdAction_Click(1);
        QCOMPARE(f->windowTitle(), QStringLiteral("Giacenza dettagliata - Prodotti definiti dall'utente"));
        QCOMPARE(lotti(f), QStringList({"#K4/Negozio", "C3/Centrale"}));
        QCOMPARE(f->selezione(), QStringLiteral("{DettagliProdotto.FK_Prodotto} in [%1, %2]").arg(c3).arg(k4));
        f->cmdAction_Click(0);
        QCOMPARE(f->modello->rowCount(), 0);
        QCOMPARE(totali(f), QStringLiteral("0|0,00|0,00"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Giacenza dettagliata - Prodotti definiti dall'utente"));
        f->campoMagazzino->imposta(QStringLiteral("MC"), QStringLiteral("Centrale"), m_g.centrale);
        f->cmdAction_Click(1);
        QCOMPARE(lotti(f), QStringList({"C3/Centrale"}));
        f->cmdAction_Click(2);
        QCOMPARE(m_stampe.size(), 1);
        QCOMPARE(m_stampe.at(0).formule,
                 QStringLiteral("FILTRO = 'Prodotti definiti dall''utente' + CHR(13) + 'MAGAZZINO: MC - Centrale'\u00A4"));
    }

    // F5 in a warehouse box typed into and not left: the key of the last
    // validation. F4 flips each like box in its own box only.
    void tasti()
    {
        auto* f = apriGiacenzaSemplificata(nullptr);
        QApplication::setActiveWindow(f);
        f->txtMagazzino->setFocus(Qt::TabFocusReason);
        f->txtMagazzino->setText(QStringLiteral("MC"));
        esci(f->txtMagazzino);
        QCOMPARE(f->campoMagazzino->chiave(), m_g.centrale);
        f->txtMagazzino->setFocus(Qt::TabFocusReason);
        f->txtMagazzino->setText(QStringLiteral("NG"));
        QTest::keyClick(f->txtMagazzino, Qt::Key_F5);
        QCOMPARE(lotti(f).first(), QStringLiteral("A1/Centrale"));
        QCOMPARE(lotti(f).size(), 5);
        QCOMPARE(f->txtMagazzino->text(), QStringLiteral("NG"));

        QVERIFY(!f->chkLike->isChecked() && !f->chkLikeDesc->isChecked());
        QTest::keyClick(f->txtProdotto, Qt::Key_F4);
        QVERIFY(f->chkLike->isChecked() && !f->chkLikeDesc->isChecked());
        QTest::keyClick(f->txtDescProdotto, Qt::Key_F4);
        QVERIFY(f->chkLike->isChecked() && f->chkLikeDesc->isChecked());
        QTest::keyClick(f->txtDescProdotto, Qt::Key_F4);
        QVERIFY(!f->chkLikeDesc->isChecked());
        QTest::keyClick(f->txtDescProdotto, Qt::Key_F4);

        // Esc closes and stores both boxes.
        QPointer<frmGiacenzaSemplificata> p(f);
        QTest::keyClick(f->txtDescProdotto, Qt::Key_Escape);
        QTRY_VERIFY(!p);
        const auto stato = [](const char* k) {
            return cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Options"), QString::fromLatin1(k),
                                         QStringLiteral("0"));
        };
        QCOMPARE(stato("ChkLike_Giacenza"), QStringLiteral("1"));
        QCOMPARE(stato("ChkLikeDesc_Giacenza"), QStringLiteral("1"));
    }

    // Leaving the product box: the whole code, barcode or extra code with
    // the like box clear; the start of a code with it ticked.
    void codiceProdotto()
    {
        auto* f = apriGiacenzaSemplificata(nullptr);
        QApplication::setActiveWindow(f);
        f->txtProdotto->setFocus(Qt::TabFocusReason);
        f->txtProdotto->setText(QStringLiteral("B"));
        esci(f->txtProdotto);
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Codice: B inesistente!")});
        QCOMPARE(f->campoProdotto->chiave(), 0);
        m_env->msg().clear();
        f->chkLike->setChecked(true);
        f->txtProdotto->setFocus(Qt::TabFocusReason);
        f->txtProdotto->setText(QStringLiteral("B"));
        esci(f->txtProdotto);
        QVERIFY(messaggi().isEmpty());
        QCOMPARE(f->txtProdotto->text(), QStringLiteral("B2"));
        QCOMPARE(f->campoProdotto->chiave(), m_g.prodotti.value("B2"));
        f->cmdAction_Click(1);
        QCOMPARE(lotti(f), QStringList({"B2/Centrale", "B2/Negozio"}));
    }

    // The product's search dialog: "&Nuovo" shown, only products in use,
    // not bills of materials and with a category; the choice by key, the
    // focus back in the product box.
    void sfogliaProdotto()
    {
        auto* f = apriGiacenzaSemplificata(nullptr);
        QApplication::setActiveWindow(f);
        cDialogoVisto visto;
        scegliInRicerca(QStringLiteral("vite l'olio"), &visto);
        f->cmdSfoglia[0]->click();
        QVERIFY(visto.aperto);
        QVERIFY(visto.nuovoVisibile);
        QCOMPARE(visto.righe, QStringList({"vite altra marca", "vite l'olio"}));
        QCOMPARE(f->campoProdotto->chiave(), m_g.prodotti.value("A1"));
        QCOMPARE(f->lblProdotto->text(), QStringLiteral("vite l'olio"));
        QTRY_COMPARE(f->focusWidget(), f->txtProdotto);
        f->cmdAction_Click(1);
        QCOMPARE(lotti(f).size(), 4);
    }

    // Print: nothing before a search; selection and FILTRO after one; the
    // selection alone on a second print; nothing after "Nuova ricerca".
    void stampa()
    {
        auto* f = apriGiacenzaSemplificata(nullptr);
        f->cmdAction_Click(2);
        f->campoMarca->imposta(QStringLiteral("AC"), QStringLiteral("Acme d'Italia"), m_g.acme);
        f->txtDescProdotto->setText(QStringLiteral("vite"));
        f->chkEscludi->setChecked(true);
        f->cmdAction_Click(1);
        f->cmdAction_Click(2);
        f->cmdAction_Click(2);
        f->cmdAction_Click(0);
        f->cmdAction_Click(2);
        QCOMPARE(m_stampe.size(), 4);
        const QString sel = QStringLiteral("{Prodotti.FK_MARCA} = %1 AND {Prodotti.Descrizione} LIKE 'vite*' AND "
                                           "{DettagliProdotto.QUANTITA} <> 0")
                                .arg(m_g.acme);
        const QStringList attese{
            "GiacenzaDettagliata.rpt||Giacenza Dettagliata|",
            "GiacenzaDettagliata.rpt|" + sel
                + "|Giacenza Dettagliata|FILTRO = 'MARCA: AC - Acme d''Italia' + CHR(13) + 'PRODOTTO: vite*'\u00A4",
            "GiacenzaDettagliata.rpt|" + sel + "|Giacenza Dettagliata|",
            "GiacenzaDettagliata.rpt||Giacenza Dettagliata|",
        };
        for (int i = 0; i < 4; ++i) {
            const cStampaVista& s = m_stampe.at(i);
            QCOMPARE(s.report + u'|' + s.selezione + u'|' + s.caption + u'|' + s.formule, attese.at(i));
        }
    }

    // The export: all seven columns, the numbers with their leading blanks.
    void esportazione()
    {
        auto* f = apriGiacenzaSemplificata(nullptr);
        f->campoMagazzino->imposta(QStringLiteral("NG"), QStringLiteral("Negozio"), m_g.negozio);
        f->cmdAction_Click(1);
        const QString file = m_env->dir() + QStringLiteral("/giacenze.csv");
        m_env->msg().answerFiles({file});
        f->cmdAction_Click(3);
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Esportazione Completata.")});
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString atteso = QStringLiteral(
            "Prodotto;Descrizione;Categoria;Magazzino;Giacenza;Taglio;Valore;\r\n"
            "#K4;kit;;Negozio;      2,00;      3,00;           6,00;\r\n"
            "A1;vite l'olio;Ferramenta;Negozio;  1.000,00;      1,23;       1.230,00;\r\n"
            "B2;bullone;;Negozio;    100,00; 12.345,67;   1.234.567,00;\r\n");
        QCOMPARE(QString::fromLatin1(csv.readAll()), atteso);
    }

    // A double-click opens the row's product; on an empty list nothing.
    void doppioClic()
    {
        auto* f = apriGiacenzaSemplificata(nullptr);
        f->lswElenco_DblClick();
        QVERIFY(m_aperti.isEmpty());
        f->cmdAction_Click(1);
        f->lswElenco->setCurrentIndex(f->modello->index(6, 0));
        f->lswElenco_DblClick();
        QCOMPARE(m_aperti, QList<qint32>{m_g.prodotti.value("B2")});
        QVERIFY(messaggi().isEmpty());
    }
};

QTEST_MAIN(tst_frmGiacenzaSemplificata)
#include "tst_frmGiacenzaSemplificata.moc"
