// The till's search list used as the cashier uses it: typing, paging by
// keys, marking and choosing, the on-screen keyboard, and the product kind
// with stock and prices for a customer.

#include "client/startup/ui/frmRicerca.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"
#include "support/cSchermiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace client;

namespace {

const QString kBase = QStringLiteral("SELECT TOP 8 RID, CODICE, DESCRIZIONE FROM Prodotti");

// Runs passo once the dialog is shown, from its event loop; the dialog is
// left (Esc) afterwards when passo did not close it.
void quandoAperta(frmRicerca* d, std::function<void()> passo)
{
    QTimer::singleShot(0, d, [d, passo] {
        if (!QTest::qWaitForWindowExposed(d))
            qWarning("dialog not shown");
        passo();
        if (d->isVisible())
            d->reject();
    });
}

QHash<QString, qint32> prodotti(const QList<QPair<QString, QString>>& righe)
{
    esegui(QStringLiteral("DELETE FROM Prodotti"));
    cDatiTest d;
    QHash<QString, qint32> rid;
    for (const auto& [codice, descrizione] : righe) {
        cDatiTest::Prodotto p;
        p.codice = codice;
        p.descrizione = descrizione;
        rid[codice] = d.prodotto(p);
    }
    return rid;
}

QStringList colonna(const frmRicerca& f, int c)
{
    QStringList out;
    for (int r = 0; r < f.righe(); ++r)
        out << f.testoCella(r, c);
    return out;
}

void cerca(frmRicerca& f, const QString& testo)
{
    f.txtRicerca->setFocus();
    f.txtRicerca->setText(testo);
    QTest::keyClick(f.txtRicerca, Qt::Key_Return);
}

void tastoLista(frmRicerca& f, int riga, Qt::Key k)
{
    f.flxRicerca->setFocus();
    f.flxRicerca->setCurrentIndex(f.flxRicerca->model()->index(riga, 2));
    QTest::keyClick(f.flxRicerca, k);
}

const QList<QPair<QString, QString>> kNomi = {{"C1", "ROSSI"}, {"C2", "CAROSELLO"}, {"C3", "BIANCHI"},
                                              {"C4", "VERDI"}, {"C5", "NERI"},      {"C6", "GIALLI"},
                                              {"C7", "ROSA"},  {"C8", "MARRONE"},   {"C9", "AZZURRI"},
                                              {"D1", "ZANNI"}};

} // namespace

class tst_FrmRicercaClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { resetGlobali(); }

    void ricercaETastiera();
    void pagineConValoreRipetuto();
    void frecceOltreIlBordo();
    void scelta_data();
    void scelta();
    void nuovo();
    void colonnaDiRicerca();
    void scorrimentoOrizzontale();
    void prodottiConPrezzi();
    void testiLeggibili();
};

void tst_FrmRicercaClient::ricercaETastiera()
{
    cTestEnv env;
    env.useSqlite();
    prodotti(kNomi);
    frmRicerca f;
    QStringList primaPagina, ros, rosOvunque, dopoNessuna;
    bool bPannello = false, bPannelloDopo = true, bFocus = false, bSopra = false;
    QString tastiera;
    quandoAperta(&f, [&] {
        // The search box gets the focus shortly after opening.
        QTRY_VERIFY_WITH_TIMEOUT(f.focusWidget() == f.txtRicerca, 1000);
        bFocus = true;
        bSopra = f.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        primaPagina = colonna(f, 3);
        cerca(f, QStringLiteral("ROS"));
        ros = colonna(f, 3);
        QTest::keyClick(f.txtRicerca, Qt::Key_F4);
        QTest::keyClick(f.txtRicerca, Qt::Key_Return);
        rosOvunque = colonna(f, 3);
        // Nothing found: the rows stay, the panel shows for two seconds.
        cerca(f, QStringLiteral("QQQ"));
        dopoNessuna = colonna(f, 3);
        bPannello = f.pctNessuna->isVisible() && f.nessunaCorrispondenza()
            && f.txtRicerca->selectedText() == QStringLiteral("QQQ");
        // The banner lies whole inside the dialog, its left edge included.
        QVERIFY2(f.rect().contains(f.pctNessuna->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                .arg(f.pctNessuna->x()).arg(f.pctNessuna->y()).arg(f.pctNessuna->width())
                                .arg(f.pctNessuna->height()).arg(f.width()).arg(f.height())));
        QTest::qWait(1500);
        bPannello = bPannello && f.pctNessuna->isVisible();
        QTRY_VERIFY_WITH_TIMEOUT(!f.pctNessuna->isVisible(), 1500);
        bPannelloDopo = f.nessunaCorrispondenza();
        // The on-screen keyboard types into the search box.
        f.txtRicerca->clear();
        for (const char* t : {"tasto29", "tasto14", "tasto12", "tasto36", "tasto0"})
            f.findChild<QPushButton*>(QString::fromLatin1(t))->click();
        tastiera = f.txtRicerca->text();
        f.cmdDel->click();
        tastiera += u'|' + f.txtRicerca->text();
        f.cmdNuovo->click();
        tastiera += u'|' + f.txtRicerca->text();
    });
    f.startMe(kBase, QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(bFocus);
    QVERIFY(bSopra);
    QCOMPARE(primaPagina, (QStringList{"AZZURRI", "BIANCHI", "CAROSELLO", "GIALLI", "MARRONE", "NERI", "ROSA",
                                       "ROSSI"}));
    QCOMPARE(ros, (QStringList{"ROSA", "ROSSI"}));
    QCOMPARE(rosOvunque, (QStringList{"CAROSELLO", "ROSA", "ROSSI"}));
    QCOMPARE(dopoNessuna, rosOvunque);
    QVERIFY(bPannello);
    QVERIFY(!bPannelloDopo);
    QCOMPARE(tastiera, QStringLiteral("ZTE 1|ZTE |"));
    // Esc leaves with nothing.
    QVERIFY(f.sRid.isEmpty());
    QVERIFY(!f.isVisible());
}

void tst_FrmRicercaClient::pagineConValoreRipetuto()
{
    cTestEnv env;
    env.useSqlite();
    QList<QPair<QString, QString>> righe = kNomi;
    for (int i = 1; i <= 30; ++i)
        righe << qMakePair(QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("MOLLA"));
    const QHash<QString, qint32> rid = prodotti(righe);
    frmRicerca f;
    QStringList avanti, indietro;
    bool bUltimaTenuta = false;
    quandoAperta(&f, [&] {
        QStringList pagina = colonna(f, 2);
        for (int giro = 0; giro < 20; ++giro) {
            avanti << pagina;
            QTest::keyClick(f.txtRicerca, Qt::Key_PageDown);
            if (f.nessunaCorrispondenza()) {
                // Past the last page: the panel, and the page stays.
                bUltimaTenuta = colonna(f, 2) == pagina && f.pctNessuna->isVisible();
                break;
            }
            pagina = colonna(f, 2);
        }
        indietro = pagina;
        QTRY_VERIFY_WITH_TIMEOUT(!f.nessunaCorrispondenza(), 3000);
        for (int giro = 0; giro < 20; ++giro) {
            QTest::keyClick(f.txtRicerca, Qt::Key_PageUp);
            if (f.nessunaCorrispondenza())
                break;
            pagina = colonna(f, 2);
            indietro = pagina + indietro;
        }
    });
    f.startMe(kBase, QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(bUltimaTenuta);
    QCOMPARE(avanti.size(), righe.size());
    QCOMPARE(QSet<QString>(avanti.begin(), avanti.end()).size(), righe.size());
    QCOMPARE(indietro, avanti);
    // The 30 share one description: in the order of their keys.
    QStringList molle = avanti.filter(QStringLiteral("M"));
    molle.removeAll(QStringLiteral("C8"));
    QList<qint32> chiavi;
    for (const QString& c : molle)
        chiavi << rid.value(c);
    QVERIFY(std::is_sorted(chiavi.begin(), chiavi.end()));
}

void tst_FrmRicercaClient::frecceOltreIlBordo()
{
    cTestEnv env;
    env.useSqlite();
    prodotti(kNomi);
    frmRicerca f;
    QString primaDellaSeconda, dopoGiu, dopoSu, digitato;
    int rigaDopoSu = -1;
    bool bDallaRicerca = false;
    quandoAperta(&f, [&] {
        // Down in the search box moves the list's cursor, in the list.
        QTest::keyClick(f.txtRicerca, Qt::Key_Down);
        bDallaRicerca = f.flxRicerca->currentIndex().row() == 1 && f.txtRicerca->text().isEmpty();
        f.flxRicerca->setFocus();
        f.flxRicerca->setCurrentIndex(f.flxRicerca->model()->index(6, 2));
        QTest::keyClick(f.flxRicerca, Qt::Key_Down); // to the last row
        primaDellaSeconda = f.testoCella(0, 3);
        QTest::keyClick(f.flxRicerca, Qt::Key_Down); // past it: the next page
        dopoGiu = f.testoCella(0, 3);
        QTest::keyClick(f.flxRicerca, Qt::Key_Up);   // on the first row: back
        dopoSu = f.testoCella(0, 3);
        rigaDopoSu = f.flxRicerca->currentIndex().row();
        // A character typed in the list goes to the search box, over its text.
        f.txtRicerca->setText(QStringLiteral("XX"));
        f.flxRicerca->setFocus();
        QTest::keyClick(f.flxRicerca, Qt::Key_B);
        digitato = f.txtRicerca->text();
    });
    f.startMe(kBase, QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), false);
    QVERIFY(bDallaRicerca);
    QCOMPARE(primaDellaSeconda, QStringLiteral("AZZURRI"));
    QCOMPARE(dopoGiu, QStringLiteral("VERDI"));
    QCOMPARE(dopoSu, QStringLiteral("AZZURRI"));
    QCOMPARE(rigaDopoSu, 7);
    QCOMPARE(digitato.toUpper(), QStringLiteral("B"));
}

void tst_FrmRicercaClient::scelta_data()
{
    QTest::addColumn<int>("multiSel");     // the till setting
    QTest::addColumn<bool>("richiesta");   // asked by the caller
    QTest::addColumn<QList<int>>("marca"); // rows marked with Space, in this order
    QTest::addColumn<int>("clic");         // row clicked (-1 none)
    QTest::addColumn<QList<int>>("attese"); // rows in sRid
    QTest::newRow("multipla chiesta ma MultiSel 0: un clic sceglie") << 0 << true << QList<int>{} << 2 << QList<int>{2};
    QTest::newRow("tre righe marcate, in ordine di elenco") << 1 << true << QList<int>{5, 0, 3} << -1
                                                             << QList<int>{0, 3, 5};
    QTest::newRow("una marcata due volte non conta") << 1 << true << QList<int>{1, 4, 1} << -1 << QList<int>{4};
    QTest::newRow("singola: Spazio sceglie la riga") << 1 << false << QList<int>{6} << -1 << QList<int>{6};
}

void tst_FrmRicercaClient::scelta()
{
    QFETCH(int, multiSel);
    QFETCH(bool, richiesta);
    QFETCH(QList<int>, marca);
    QFETCH(int, clic);
    QFETCH(QList<int>, attese);
    cTestEnv env;
    env.useSqlite();
    prodotti(kNomi);
    gMultiSel = qint16(multiSel);
    frmRicerca f;
    QStringList chiavi;
    quandoAperta(&f, [&] {
        chiavi = colonna(f, 1);
        for (int r : marca)
            if (f.isVisible())
                tastoLista(f, r, Qt::Key_Space);
        if (clic >= 0) {
            const QRect rc = f.flxRicerca->visualRect(f.flxRicerca->model()->index(clic, 2));
            QTest::mouseClick(f.flxRicerca->viewport(), Qt::LeftButton, {}, rc.center());
        } else if (f.isVisible()) {
            QTest::keyClick(f.flxRicerca, Qt::Key_Return);
        }
    });
    f.startMe(kBase, QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), richiesta);
    QString atteso;
    for (int r : attese)
        atteso += chiavi.value(r) + u'|';
    QCOMPARE(f.sRid, atteso);
    QVERIFY(!f.isVisible());
}

void tst_FrmRicercaClient::nuovo()
{
    cTestEnv env;
    env.useSqlite();
    prodotti(kNomi);
    for (const bool bNuovo : {false, true}) {
        frmRicerca f;
        f.sCodice = QStringLiteral("x");
        bool bVisibile = !bNuovo;
        quandoAperta(&f, [&] {
            bVisibile = f.cmdNuovoElemento->isVisible();
            if (bVisibile)
                f.cmdNuovoElemento->click();
        });
        f.startMe(kBase, QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), false, bNuovo);
        QCOMPARE(bVisibile, bNuovo);
        QCOMPARE(f.sRid, bNuovo ? QStringLiteral("-1") : QString());
        QCOMPARE(f.sCodice, bNuovo ? QStringLiteral("-1") : QStringLiteral("x"));
    }
}

void tst_FrmRicercaClient::colonnaDiRicerca()
{
    cTestEnv env;
    env.useSqlite();
    prodotti(kNomi);
    frmRicerca f;
    int dopoCtrl9 = 0, dopoCtrl1 = 0;
    QString etichetta9, etichetta1;
    QStringList perCodice;
    quandoAperta(&f, [&] {
        QTest::keyClick(f.txtRicerca, Qt::Key_9, Qt::ControlModifier);
        dopoCtrl9 = f.colonnaRicerca();
        etichetta9 = f.lblDesc->text();
        QTest::keyClick(f.txtRicerca, Qt::Key_1, Qt::ControlModifier);
        dopoCtrl1 = f.colonnaRicerca();
        etichetta1 = f.lblDesc->text();
        cerca(f, QStringLiteral("C"));
        perCodice = colonna(f, 2);
    });
    f.startMe(kBase, QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), false);
    QCOMPARE(f.colonne(), 4);
    QCOMPARE(dopoCtrl9, 3);
    QCOMPARE(etichetta9, QStringLiteral("DESCRIZIONE"));
    QCOMPARE(dopoCtrl1, 2);
    QCOMPARE(etichetta1, QStringLiteral("CODICE"));
    // Ordered by description, searched on the code.
    QCOMPARE(perCodice, (QStringList{"C9", "C3", "C2", "C6", "C8", "C5", "C7", "C1"}));
}

void tst_FrmRicercaClient::scorrimentoOrizzontale()
{
    cTestEnv env;
    env.useSqlite();
    prodotti(kNomi);
    frmRicerca f;
    int inizio = -1, destra = -1, sinistra = -1;
    quandoAperta(&f, [&] {
        QScrollBar* barra = f.flxRicerca->horizontalScrollBar();
        inizio = barra->value();
        QTest::keyClick(f.txtRicerca, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(f.txtRicerca, Qt::Key_Right, Qt::ControlModifier);
        destra = barra->value();
        QTest::keyClick(f.txtRicerca, Qt::Key_Left, Qt::ControlModifier);
        sinistra = barra->value();
    });
    // Columns wider than the window.
    f.startMe(kBase, QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), false, false, 0, false,
              QStringLiteral("<CODICE¤15000|<DESCRIZIONE¤30000"));
    QCOMPARE(inizio, 0);
    QVERIFY(destra > 0);
    QVERIFY(sinistra > 0 && sinistra < destra);
}

void tst_FrmRicercaClient::prodottiConPrezzi()
{
    cTestEnv env;
    env.useSqlite();
    esegui(QStringLiteral("DELETE FROM Prodotti"));
    cDatiTest d;
    gIDMagazzino = d.magazzino(QStringLiteral("M1"));
    const qint32 altro = d.magazzino(QStringLiteral("M2"));
    const qint32 iva = d.iva(22, QStringLiteral("V22"));
    cDatiTest::Prodotto p;
    p.codice = QStringLiteral("P1");
    p.descrizione = QStringLiteral("VITE");
    p.iva = iva;
    p.listino1 = 10;
    const qint32 vite = d.prodotto(p);
    d.strato(vite, gIDMagazzino, 1, 5);
    d.strato(vite, altro, 1, 7);
    p.codice = QStringLiteral("P2");
    p.descrizione = QStringLiteral("DADO");
    p.listino1 = 0.333;
    d.prodotto(p);
    const qint32 cliente = d.cliente();
    QVERIFY2(d.ok(), qPrintable(d.errori()));
    frmRicerca f;
    QStringList righe;
    quandoAperta(&f, [&] {
        for (int r = 0; r < f.righe(); ++r) {
            QStringList celle;
            for (int c = 2; c < f.colonne(); ++c)
                celle << f.testoCella(r, c);
            righe << celle.join(u'|');
        }
    });
    f.startMe(kBase, QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), false, false, 2, false,
              QStringLiteral("<CODICE¤1200|<DESCRIZIONE¤3000|>GIAC.¤900|>PREZZO¤1000|>IVATO¤1000"), 1, cliente);
    QCOMPARE(f.colonne(), 7);
    QCOMPARE(righe, (QStringList{"P2|DADO|0,00|0,33|0,41", "P1|VITE|5,00|10,00|12,20"}));
}

// The customers' search as the bill opens it: every caption ("CODICE" in
// the list's large type) and every number and name read whole.
void tst_FrmRicercaClient::testiLeggibili()
{
    cTestEnv env;
    env.useSqlite();
    cDatiTest d;
    d.cliente({.denominazione = QStringLiteral("Rossi"), .numero = 12345});
    d.cliente({.denominazione = QStringLiteral("Bianchi"), .numero = 7});
    QVERIFY2(d.ok(), qPrintable(d.errori()));
    frmRicerca f;
    QStringList difetti;
    int righe = 0;
    quandoAperta(&f, [&] {
        righe = f.righe();
        difetti = schermiTest::testiTagliati(&f);
    });
    f.startMe(QStringLiteral("SELECT TOP 8 RID, NUMERO, DENOMINAZIONE, INDIRIZZO, CIVICO, CITTA FROM Anagrafiche "
                             "WHERE TIPO = \u00A4C\u00A4"),
              QStringLiteral("DENOMINAZIONE"), QStringLiteral("DENOMINAZIONE"), false, true, 0, false,
              QStringLiteral("<CODICE\u00A4950|<NOMINATIVO\u00A43700|<INDIRIZZO\u00A43200|>N.\u00A4600|<CITTA'\u00A43500"));
    QVERIFY(righe >= 2);
    QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(u'\n')));
}

QTEST_MAIN(tst_FrmRicercaClient)
#include "tst_frmRicercaClient.moc"
