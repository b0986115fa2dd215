// The favourite and category panels of the bill window: the stored
// favourites and the places of the buttons, the slider's mapping to the
// panel on top, and, offscreen with a scripted search list, the presses
// (locked editing, empty slots, Shift and Ctrl, categories, switching) and
// the slider and arrows of a real window.

#include "client/sale/bPannelliVendita.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/ui/bAvvioClient.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "platform/cSettings.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>

using namespace client;

Q_DECLARE_METATYPE(std::optional<int>)

namespace {

const QString kSrc = QStringLiteral("tst_pannelliVendita");
const QChar kSep = QChar(0x00A4);

QString preferitoSalvato(int n)
{
    return cSettings::GetSetting(kAppClient, QStringLiteral("Preferiti"), QString::number(n), QStringLiteral("?"));
}

// The slider's geometry of the bill window: a track of 5745 twips.
cGeometriaSlade geometria(int altezzaPannello)
{
    return cGeometriaSlade{5745, kAltezzaSlade, altezzaPannello};
}

QFrame* categorie(frmMain* f)
{
    return f->findChild<QFrame*>(QStringLiteral("pctCategorie"));
}

QFrame* preferiti(frmMain* f)
{
    return f->findChild<QFrame*>(QStringLiteral("pctPreferiti"));
}

} // namespace

class tst_pannelliVendita : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;
    qint32 m_p1 = 0, m_p2 = 0, m_cat = 0;
    QList<frmMain::cRichiestaRicerca> m_ricerche;
    QString m_risposta;
    QList<qint32> m_aggiunti;

    frmMain* apri()
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[0] = f;
        f->setRicercaPulsanti([this](const frmMain::cRichiestaRicerca& r) {
            m_ricerche << r;
            return m_risposta;
        });
        f->setCercaProdotto([this](qint32 k, const QString&, qint32& iRiga, bool&, bool&) {
            m_aggiunti << k;
            iRiga = 0;
            return true;
        });
        f->startMe(0);
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f))
            qWarning("il conto non si e' attivato");
        return f;
    }

    void tieni(frmMain* f, Qt::Key k)
    {
        // The modifier key pressed alone, as the cashier holds it.
        f->txtQta->setFocus();
        QTest::keyPress(f->txtQta, k);
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        resetGlobaliVendita();
        cDatiTest t(kSrc);
        const qint32 iva = t.iva(22, QStringLiteral("T22"));
        m_p1 = t.prodotto({.codice = QStringLiteral("8001"), .descrizione = QStringLiteral("PENNA \u00A4 BLU"), .iva = iva});
        m_p2 = t.prodotto({.codice = QStringLiteral("8002"), .descrizione = QStringLiteral("QUADERNO"), .iva = iva});
        QVERIFY2(t.ok(), qPrintable(t.errori()));
        QVERIFY(esegui(QStringLiteral("INSERT INTO CategorieMerceologiche (CODICE, DESCRIZIONE) VALUES "
                                      "('Z', 'ZETA'), ('A', 'ALFA'), ('L', 'CANCELLERIA DA UFFICIO E SCUOLA')")));
        m_cat = ado().getValueBySQL(QStringLiteral("SELECT RID FROM CategorieMerceologiche WHERE CODICE = 'A'"), kSrc)
                    .toInt();
        ado().disconnect();
        gClientePredefinito = t.cliente({.denominazione = QStringLiteral("Banco"), .numero = 31});
        gRegCassa.clear();
        setCreaConto([] { return new frmMain; });
        m_ricerche.clear();
        m_risposta.clear();
        m_aggiunti.clear();
    }

    void cleanup()
    {
        rilasciaAvvioClient();
        m_env.reset();
    }

    // ---- Stored favourites and places -----------------------------------------

    void valorePreferito_data()
    {
        QTest::addColumn<QString>("valore");
        QTest::addColumn<int>("chiave");
        QTest::addColumn<QString>("caption");
        QTest::newRow("vuoto") << QString(kSep) << 0 << QString();
        QTest::newRow("assegnato") << QStringLiteral("12\u00A4PENNA") << 12 << QStringLiteral("PENNA");
        // Split at the first separator only: the caption keeps its own.
        QTest::newRow("caption con separatore") << QStringLiteral("12\u00A4A\u00A4B\u00A4") << 12
                                                << QStringLiteral("A\u00A4B\u00A4");
        QTest::newRow("senza separatore") << QStringLiteral("12") << 12 << QString();
        QTest::newRow("chiave non numerica") << QStringLiteral("x\u00A4Y") << 0 << QString();
        QTest::newRow("testo vuoto") << QString() << 0 << QString();
    }

    void valorePreferito()
    {
        QFETCH(QString, valore);
        QFETCH(int, chiave);
        QFETCH(QString, caption);
        const cPreferito p = leggiValorePreferito(valore);
        QCOMPARE(p.lProdotto, chiave);
        QCOMPARE(p.sCaption, caption);
        // What is written reads back the same.
        const cPreferito q = leggiValorePreferito(client::valorePreferito(p));
        QCOMPARE(q.lProdotto, p.lProdotto);
        QCOMPARE(q.sCaption, p.sCaption);
    }

    void celle()
    {
        const QList<QPoint> c = celleFavoriti(59);
        QCOMPARE(c.size(), 60);
        QCOMPARE(c.at(0), QPoint(30, 30));
        QCOMPARE(c.at(1), QPoint(1155, 30));
        QCOMPARE(c.at(2), QPoint(2280, 30));
        QCOMPARE(c.at(3), QPoint(30, 945));
        QCOMPARE(c.at(4), QPoint(1155, 945));
        QCOMPARE(c.last(), QPoint(2280, 30 + 19 * 915));
        QCOMPARE(topCategoria(1), 45);
        QCOMPARE(topCategoria(2), 810);
    }

    // ---- The slider's mapping -----------------------------------------------

    void trascina_data()
    {
        QTest::addColumn<int>("altezzaPannello");
        QTest::addColumn<int>("topSlade");
        QTest::addColumn<int>("y");
        QTest::addColumn<std::optional<int>>("attesa");
        // travel 5410, upper limit 5520
        QTest::newRow("in mezzo") << 18300 << 100 << 1000 << std::optional<int>(1100);
        QTest::newRow("oltre la cima") << 18300 << 300 << -900 << std::optional<int>(100);
        QTest::newRow("oltre il fondo") << 18300 << 5000 << 4000 << std::optional<int>(5520);
        QTest::newRow("esattamente 100") << 18300 << 300 << -200 << std::optional<int>();
        QTest::newRow("esattamente il limite") << 18300 << 5000 << 520 << std::optional<int>();
        QTest::newRow("pannello non piu' alto della vista") << 6945 << 100 << 1000 << std::optional<int>();
        QTest::newRow("pannello basso") << 750 << 100 << 1000 << std::optional<int>();
    }

    void trascina()
    {
        QFETCH(int, altezzaPannello);
        QFETCH(int, topSlade);
        QFETCH(int, y);
        QFETCH(std::optional<int>, attesa);
        QCOMPARE(topSladeTrascinato(topSlade, y, geometria(altezzaPannello)), attesa);
    }

    void mappatura()
    {
        const cGeometriaSlade g = geometria(18300);
        const int corsa = 5410, range = 18300 - 6945;
        QCOMPARE(g.corsa(), corsa);
        QCOMPARE(g.intervallo(), range);
        QCOMPARE(topPannelloDaSlade(100, g), 0);
        QCOMPARE(topPannelloDaSlade(g.limiteSuperiore(), g),
                 -int(std::lround(double(corsa + 10) * range / corsa)));
        QCOMPARE(topSladeDaPannello(0, g), 100);
        QCOMPARE(topSladeDaPannello(-range, g), corsa + 100);
        // There and back lands where it started.
        QCOMPARE(topSladeDaPannello(topPannelloDaSlade(2000, g), g), 2000);
        // Halves go to the even neighbour: travel 2, range 1: 1 x 1 / 2.
        QCOMPARE(topPannelloDaSlade(101, cGeometriaSlade{337, 195, 6946}), 0);
        QCOMPARE(topPannelloDaSlade(103, cGeometriaSlade{337, 195, 6946}), -2);
        // Nothing scrolls a panel that fits.
        QCOMPARE(topPannelloDaSlade(2000, geometria(6945)), 0);
        QCOMPARE(topSladeDaPannello(-555, geometria(6945)), 100);
    }

    void frecce_data()
    {
        QTest::addColumn<int>("altezzaPannello");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("direzione");
        QTest::addColumn<std::optional<int>>("attesa");
        QTest::newRow("su in cima") << 18300 << 0 << 1 << std::optional<int>();
        QTest::newRow("su") << 18300 << -555 << 1 << std::optional<int>(0);
        QTest::newRow("giu'") << 18300 << 0 << 2 << std::optional<int>(-555);
        QTest::newRow("giu' ultimo passo") << 18300 << -11100 << 2 << std::optional<int>(-11655);
        QTest::newRow("giu' in fondo") << 18300 << -11655 << 2 << std::optional<int>();
        QTest::newRow("pannello che sta nella vista") << 6000 << 0 << 2 << std::optional<int>();
    }

    void frecce()
    {
        QFETCH(int, altezzaPannello);
        QFETCH(int, top);
        QFETCH(int, direzione);
        QFETCH(std::optional<int>, attesa);
        QCOMPARE(topPannelloFrecce(top, direzione, geometria(altezzaPannello)), attesa);
    }

    // ---- The window ----------------------------------------------------------

    // Categories by description, captions cut to 16 characters, "PREFERITI"
    // first; favourites in their slots, an empty one without caption and
    // with tag "0".
    void costruzione()
    {
        cSettings::SaveSetting(kAppClient, kSezioneClient, QStringLiteral("TotPreferiti"), QStringLiteral("4"));
        cSettings::SaveSetting(kAppClient, QStringLiteral("Preferiti"), QStringLiteral("2"),
                               QString::number(m_p2) + kSep + QStringLiteral("QUADERNO"));
        frmMain* f = apri();
        QStringList caption;
        for (int i = 1; i < f->cmdCategoria.size(); ++i)
            caption << f->cmdCategoria.at(i)->text();
        QCOMPARE(caption, (QStringList{"PREFERITI", "ALFA", "CANCELLERIA DA U", "GENERICA", "ZETA"}));
        QCOMPARE(tag(f->cmdCategoria.at(1)), QStringLiteral("-1"));
        QCOMPARE(tag(f->cmdCategoria.at(2)), QString::number(m_cat));
        QCOMPARE(f->cmdPreferito.size(), 5);
        QCOMPARE(f->cmdPreferito.at(0)->text(), QStringLiteral("CATEGORIE"));
        QCOMPARE(f->cmdPreferito.at(1)->text(), QString());
        QCOMPARE(tag(f->cmdPreferito.at(1)), QStringLiteral("0"));
        QCOMPARE(f->cmdPreferito.at(2)->text(), QStringLiteral("QUADERNO"));
        QCOMPARE(tag(f->cmdPreferito.at(2)), QString::number(m_p2));
        QVERIFY(categorie(f)->isVisible());
        QVERIFY(!preferiti(f)->isVisible());
    }

    // Without categories the panel still holds "PREFERITI" (the favourites
    // would be out of reach otherwise) and does not scroll.
    void senzaCategorie()
    {
        QVERIFY(esegui(QStringLiteral("DELETE FROM CategorieMerceologiche")));
        frmMain* f = apri();
        QCOMPARE(f->cmdCategoria.size(), 2);
        QCOMPARE(f->cmdCategoria.at(1)->text(), QStringLiteral("PREFERITI"));
        QVERIFY(!f->geometriaSlade().scorrevole());
        f->cmdCategoria.at(1)->click();
        QVERIFY(preferiti(f)->isVisible());
    }

    // With editing locked no panel button acts, the switches included.
    void bloccato()
    {
        frmMain* f = apri();
        f->vendita().stato().bModificaAbilitata = false;
        m_risposta = QString::number(m_p1) + u'|';
        f->cmdCategoria.at(2)->click();
        f->cmdCategoria.at(1)->click();
        QVERIFY(categorie(f)->isVisible());
        f->vendita().stato().bPreferitiTop = true;
        preferiti(f)->show();
        f->cmdPreferito.at(1)->click();
        f->cmdPreferito.at(0)->click();
        QVERIFY(preferiti(f)->isVisible());
        QVERIFY(m_ricerche.isEmpty());
        QVERIFY(m_aggiunti.isEmpty());
        QCOMPARE(tag(f->cmdPreferito.at(1)), QStringLiteral("0"));
        QCOMPARE(cSettings::GetSetting(kAppClient, kSezioneClient, QStringLiteral("PreferitiTopMost"), "?"),
                 QStringLiteral("?"));
    }

    // The switches show the other panel and remember it.
    void scambio()
    {
        frmMain* f = apri();
        f->cmdCategoria.at(1)->click();
        QVERIFY(preferiti(f)->isVisible());
        QVERIFY(!categorie(f)->isVisible());
        QVERIFY(f->vendita().stato().bPreferitiTop);
        QCOMPARE(cSettings::GetSetting(kAppClient, kSezioneClient, QStringLiteral("PreferitiTopMost"), "?"),
                 QStringLiteral("1"));
        f->cmdPreferito.at(0)->click();
        QVERIFY(!preferiti(f)->isVisible());
        QVERIFY(categorie(f)->isVisible());
        QCOMPARE(cSettings::GetSetting(kAppClient, kSezioneClient, QStringLiteral("PreferitiTopMost"), "?"),
                 QStringLiteral("0"));
        delete f;
        // A new bill starts with the favourites when they were last on top.
        cSettings::SaveSetting(kAppClient, kSezioneClient, QStringLiteral("PreferitiTopMost"), QStringLiteral("1"));
        f = apri();
        QVERIFY(preferiti(f)->isVisible());
        QVERIFY(!categorie(f)->isVisible());
    }

    // An empty slot opens the search; the product chosen is its caption
    // (here holding the separator), kept after a rebuild and pressed again
    // it is added to the sale.
    void assegna()
    {
        frmMain* f = apri();
        m_risposta = QString::number(m_p1) + u'|';
        f->cmdPreferito.at(3)->click();
        QCOMPARE(m_ricerche.size(), 1);
        QCOMPARE(m_ricerche.at(0).sSql, QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Prodotti "));
        QVERIFY(!m_ricerche.at(0).bMultiSel);
        QCOMPARE(f->cmdPreferito.at(3)->text(), QStringLiteral("PENNA \u00A4 BLU"));
        QCOMPARE(tag(f->cmdPreferito.at(3)), QString::number(m_p1));
        QCOMPARE(preferitoSalvato(3), QString::number(m_p1) + kSep + QStringLiteral("PENNA \u00A4 BLU"));
        QVERIFY(m_aggiunti.isEmpty());
        f->getPreferiti();
        QCOMPARE(f->cmdPreferito.at(3)->text(), QStringLiteral("PENNA \u00A4 BLU"));
        m_ricerche.clear();
        f->cmdPreferito.at(3)->click();
        QVERIFY(m_ricerche.isEmpty());
        QCOMPARE(m_aggiunti, QList<qint32>{m_p1});
    }

    // Shift assigns again (a cancelled search keeps the slot, and Shift is
    // released either way); Ctrl clears an assigned slot, and on an empty
    // one opens the search.
    void shiftCtrl()
    {
        cSettings::SaveSetting(kAppClient, QStringLiteral("Preferiti"), QStringLiteral("1"),
                               QString::number(m_p1) + kSep + QStringLiteral("PENNA"));
        frmMain* f = apri();
        QPushButton* b = f->cmdPreferito.at(1);
        tieni(f, Qt::Key_Shift);
        QVERIFY(f->vendita().stato().bShiftPremuto);
        m_risposta.clear();
        b->click();
        QCOMPARE(m_ricerche.size(), 1);
        QCOMPARE(b->text(), QStringLiteral("PENNA"));
        QCOMPARE(tag(b), QString::number(m_p1));
        QVERIFY(!f->vendita().stato().bShiftPremuto);
        tieni(f, Qt::Key_Shift);
        m_risposta = QString::number(m_p2) + u'|';
        b->click();
        QCOMPARE(m_ricerche.size(), 2);
        QCOMPARE(b->text(), QStringLiteral("QUADERNO"));
        QCOMPARE(preferitoSalvato(1), QString::number(m_p2) + kSep + QStringLiteral("QUADERNO"));
        QVERIFY(m_aggiunti.isEmpty());

        tieni(f, Qt::Key_Control);
        QVERIFY(f->vendita().stato().bCtrlPremuto);
        b->click();
        QCOMPARE(m_ricerche.size(), 2);
        QCOMPARE(b->text(), QString());
        QVERIFY(tag(b).toInt() <= 0);
        QCOMPARE(preferitoSalvato(1), QString(kSep));
        QVERIFY(!f->vendita().stato().bCtrlPremuto);
        tieni(f, Qt::Key_Control);
        m_risposta.clear();
        b->click();
        QCOMPARE(m_ricerche.size(), 3);
        QVERIFY(m_aggiunti.isEmpty());
    }

    // A category opens the search of its products; the products chosen are
    // added, none moves the focus to the product code.
    void categoria()
    {
        frmMain* f = apri();
        f->txtQta->setFocus();
        m_risposta.clear();
        f->cmdCategoria.at(2)->click();
        QCOMPARE(m_ricerche.size(), 1);
        QCOMPARE(m_ricerche.at(0).sSql,
                 QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Prodotti WHERE FK_CATEGORIA = ?"));
        QCOMPARE(m_ricerche.at(0).parametri, QVariantList{m_cat});
        QVERIFY(m_ricerche.at(0).bMultiSel);
        QVERIFY(m_aggiunti.isEmpty());
        QCOMPARE(f->focusWidget(), f->txtCodProdotto);
        m_risposta = QStringLiteral("%1|%2|").arg(m_p1).arg(m_p2);
        f->cmdCategoria.at(2)->click();
        QCOMPARE(m_aggiunti, (QList<qint32>{m_p1, m_p2}));
    }

    // Dragging the slider past either end stops it at 100 and at the upper
    // limit, the panel at 0 and at -(travel + 10) x range / travel; the
    // arrows scroll while held.
    void slider()
    {
        cSettings::SaveSetting(kAppClient, kSezioneClient, QStringLiteral("PreferitiTopMost"), QStringLiteral("1"));
        frmMain* f = apri();
        const cGeometriaSlade g = f->geometriaSlade();
        QCOMPARE(g.altezzaPannello, 30 + 19 * 915 + 885);
        QVERIFY(g.scorrevole());
        auto muovi = [f](int yPixel) {
            QMouseEvent e(QEvent::MouseMove, QPointF(3, yPixel), f->cmdSlade->mapToGlobal(QPointF(3, yPixel)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f->cmdSlade, &e);
        };
        muovi(2000);
        QCOMPARE(f->topSlade(), g.limiteSuperiore());
        QCOMPARE(f->topPannello(true),
                 -int(std::lround(double(g.corsa() + 10) * g.intervallo() / g.corsa())));
        QCOMPARE(preferiti(f)->y(), f->topPannello(true) / 15);
        // The shadow follows on the release.
        QVERIFY(f->pctSladeShadow->y() != f->cmdSlade->y());
        QMouseEvent su(QEvent::MouseButtonRelease, QPointF(3, 3), f->cmdSlade->mapToGlobal(QPointF(3, 3)),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f->cmdSlade, &su);
        QCOMPARE(f->pctSladeShadow->y(), f->cmdSlade->y());
        muovi(-2000);
        QCOMPARE(f->topSlade(), 100);
        QCOMPARE(f->topPannello(true), 0);

        // The down arrow held: the panel moves a step every 100 ms and the
        // slider follows; released, it stops.
        QTest::mousePress(f->cmdDown, Qt::LeftButton);
        QVERIFY(f->TimerBars->isActive());
        QTRY_VERIFY(f->topPannello(true) <= -2 * kPassoFrecce);
        QTest::mouseRelease(f->cmdDown, Qt::LeftButton);
        QVERIFY(!f->TimerBars->isActive());
        const int fermo = f->topPannello(true);
        QCOMPARE(fermo % kPassoFrecce, 0);
        QCOMPARE(f->topSlade(), topSladeDaPannello(fermo, g));
        QTest::qWait(250);
        QCOMPARE(f->topPannello(true), fermo);
        // The category panel fits in its view: nothing scrolls it.
        f->cmdPreferito.at(0)->click();
        QVERIFY(!f->geometriaSlade().scorrevole());
        muovi(2000);
        QCOMPARE(f->topPannello(false), 0);
    }
};

QTEST_MAIN(tst_pannelliVendita)
#include "tst_pannelliVendita.moc"
