// The list picker driven like a user: the columns from the column text, the
// rows of the recordset, single and multiple choice, "&Seleziona" without a
// selection, "&Chiudi", Esc, "&Nuovo", the double click, two rows with one
// key; then the extended product lookup choosing through the real window.

#include "common/bGlobali.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/frmSelectElement.h"
#include "platform/cRecordset.h"
#include "platform/ui/cListView.h"
#include "support/cTestEnv.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {
const QString kColonne = QStringLiteral("Marca\u00A4800\u00A4CODMARCA|Codice\u00A41800\u00A4CODICE|"
                                        "Descrizione\u00A44500\u00A4DESCPRODOTTO|");

cRecordset righe()
{
    return cRecordset({QStringLiteral("RID"), QStringLiteral("CODICE"), QStringLiteral("DESCPRODOTTO"), QStringLiteral("CODMARCA")},
                      {{10, QStringLiteral("AB1"), QStringLiteral("Vite"), QStringLiteral("ACME")},
                       {20, QStringLiteral("AB2"), QStringLiteral("Dado"), QVariant()},
                       {30, QStringLiteral("AB3"), QStringLiteral("Rondella"), QStringLiteral("BETA")}});
}

// Runs the script once the picker is on screen; whatever the script
// leaves open is closed, so that a failing check never hangs the test.
void quandoAperto(std::function<void(frmSelectElement*)> script)
{
    QTimer::singleShot(0, [script] {
        auto* f = qobject_cast<frmSelectElement*>(QApplication::activeModalWidget());
        if (!f) {
            QFAIL("la finestra di scelta non è aperta");
            return;
        }
        script(f);
        if (f->isVisible())
            f->reject();
    });
}

void clicRiga(frmSelectElement* f, int riga, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    cListView* l = f->lswElenco();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, mod, l->visualItemRect(l->row(riga)).center());
}

QPushButton* pulsante(frmSelectElement* f, const char* nome)
{
    return f->findChild<QPushButton*>(QLatin1String(nome));
}
}

class TestFrmSelectElement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Columns and rows as described; a Null shows as an empty cell;
    // "&Nuovo" hidden unless asked for; Enter takes the first row.
    void elencoESceltaSingola()
    {
        cTestEnv env;
        cRecordset rs = righe();
        frmSelectElement f;
        quandoAperto([](frmSelectElement* w) {
            cListView* l = w->lswElenco();
            QCOMPARE(w->windowTitle(), QStringLiteral("Seleziona elemento"));
            QCOMPARE(l->columnCount(), 3);
            QCOMPARE(l->columnCaption(0), QStringLiteral("Marca"));
            QCOMPARE(l->columnCaption(2), QStringLiteral("Descrizione"));
            QCOMPARE(l->rowCount(), 3);
            QCOMPARE(cListView::rowKey(l->row(1)), QStringLiteral("E_20"));
            QCOMPARE(l->text(1, 0), QString());
            QCOMPARE(l->text(1, 1), QStringLiteral("AB2"));
            QCOMPARE(l->text(2, 2), QStringLiteral("Rondella"));
            QVERIFY(!pulsante(w, "cmdNew")->isVisible());
            QTest::keyClick(l, Qt::Key_Return);
        });
        f.startMe(rs, kColonne);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(f.bSelected());
        QVERIFY(!f.bUserSelectNew());
        QCOMPARE(rs.integer(QStringLiteral("RID")), 10);
    }

    void sceltaConClicEConDoppioClic()
    {
        cTestEnv env;
        cRecordset rs = righe();
        frmSelectElement f;
        quandoAperto([](frmSelectElement* w) {
            clicRiga(w, 2);
            QTest::mouseClick(pulsante(w, "cmdOK"), Qt::LeftButton);
        });
        f.startMe(rs, kColonne);
        QVERIFY(f.bSelected());
        QCOMPARE(rs.integer(QStringLiteral("RID")), 30);

        frmSelectElement g;
        quandoAperto([](frmSelectElement* w) {
            cListView* l = w->lswElenco();
            const QPoint p = l->visualItemRect(l->row(1)).center();
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, p);
        });
        g.startMe(rs, kColonne);
        QVERIFY(g.bSelected());
        QCOMPARE(rs.integer(QStringLiteral("RID")), 20);
    }

    // Several entries: the recordset stands on the first selected row and
    // every selected key is there, in list order. "&Seleziona" with nothing
    // selected leaves the recordset after its last row.
    void sceltaMultipla()
    {
        cTestEnv env;
        cRecordset rs = righe();
        frmSelectElement f;
        quandoAperto([](frmSelectElement* w) {
            QCOMPARE(w->bMulti(), true);
            QCOMPARE(w->lswElenco()->selectedItems().size(), 0);
            clicRiga(w, 2);
            clicRiga(w, 0, Qt::ControlModifier);
            QTest::mouseClick(pulsante(w, "cmdOK"), Qt::LeftButton);
        });
        f.startMe(rs, kColonne, false, true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(f.bSelected());
        QCOMPARE(f.ridSelezionati(), QList<qint32>({10, 30}));
        QCOMPARE(rs.integer(QStringLiteral("RID")), 10);

        frmSelectElement g;
        quandoAperto([](frmSelectElement* w) { QTest::mouseClick(pulsante(w, "cmdOK"), Qt::LeftButton); });
        g.startMe(rs, kColonne, false, true);
        QVERIFY(!g.bSelected());
        QVERIFY(rs.isEOF());
    }

    // "&Chiudi", Esc and the close box choose nothing; "&Nuovo" asks for a
    // new record and leaves the recordset on its first row.
    void chiusureENuovo()
    {
        cTestEnv env;
        cRecordset rs = righe();
        const QList<std::function<void(frmSelectElement*)>> chiusure = {
            [](frmSelectElement* w) { QTest::mouseClick(pulsante(w, "cmdCancel"), Qt::LeftButton); },
            [](frmSelectElement* w) { QTest::keyClick(w->lswElenco(), Qt::Key_Escape); },
            [](frmSelectElement* w) { w->close(); },
        };
        for (const auto& chiudi : chiusure) {
            frmSelectElement f;
            quandoAperto(chiudi);
            f.startMe(rs, kColonne);
            QVERIFY(!f.bSelected());
            QVERIFY(!f.bUserSelectNew());
        }
        frmSelectElement f;
        quandoAperto([](frmSelectElement* w) {
            QVERIFY(pulsante(w, "cmdNew")->isVisible());
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            // The access key clicks the button after its short animation.
            QTest::keyClick(w->lswElenco(), Qt::Key_N, Qt::AltModifier);
            QTRY_VERIFY(!w->isVisible());
        });
        rs.MoveLast();
        if (QTest::currentTestFailed())
            return;
        f.startMe(rs, kColonne, true);
        QVERIFY(f.bUserSelectNew());
        QVERIFY(!f.bSelected());
        QCOMPARE(rs.integer(QStringLiteral("RID")), 10);
    }

    // A column text without its final "|" loses its last column; two rows
    // with one key are reported and the list keeps the rows before.
    void colonneERigheDoppie()
    {
        cTestEnv env;
        cRecordset rs({QStringLiteral("RID"), QStringLiteral("CODICE")},
                      {{1, QStringLiteral("A")}, {2, QStringLiteral("B")}, {2, QStringLiteral("C")}, {3, QStringLiteral("D")}});
        frmSelectElement f;
        quandoAperto([](frmSelectElement* w) {
            QCOMPARE(w->lswElenco()->columnCount(), 1);
            QCOMPARE(w->lswElenco()->rowCount(), 2);
        });
        f.startMe(rs, QStringLiteral("Codice\u00A41800\u00A4CODICE|Altro\u00A4800\u00A4CODICE"));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().first().error.routine, QStringLiteral("fillRows"));
        QCOMPARE(env.msg().calls().first().error.modulo, QStringLiteral("frmSelectElement"));
    }

    // The extended product lookup chooses through this window once it is
    // installed: Down and Enter take the second product; Esc chooses
    // nothing and keeps the typed code.
    void sceltaDaRicercaProdotto()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE) VALUES (100, 'AB100', 'Vite')")));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE) VALUES (101, 'AB200', 'Dado')")));
        installaSelettoreElenco();
        auto leggi = [](QString& codice, qint32& rid, QString& descrizione) {
            float iva = 0;
            QString codIva, codUM, codMarca, scelti;
            qint32 um = 0;
            quint8 elenco = 0;
            double giacenza = 0;
            bool crea = false;
            validaProdottoEsteso(codice, descrizione, rid, iva, codIva, um, codUM, codMarca, elenco, giacenza, true, crea,
                                 false, scelti, 0);
        };
        QString seconda;
        quandoAperto([&seconda](frmSelectElement* w) {
            QCOMPARE(w->lswElenco()->rowCount(), 2);
            seconda = w->lswElenco()->text(1, 1);
            QTest::keyClick(w->lswElenco(), Qt::Key_Down);
            QTest::keyClick(w->lswElenco(), Qt::Key_Return);
        });
        QString codice = QStringLiteral("ab"), descrizione;
        if (QTest::currentTestFailed())
            return;
        qint32 rid = 0;
        leggi(codice, rid, descrizione);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(codice, seconda);
        QCOMPARE(rid, seconda == QLatin1String("AB100") ? 100 : 101);
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        quandoAperto([](frmSelectElement* w) { QTest::keyClick(w->lswElenco(), Qt::Key_Escape); });
        codice = QStringLiteral("ab");
        rid = 0;
        leggi(codice, rid, descrizione);
        QCOMPARE(rid, 0);
        QCOMPARE(codice, QStringLiteral("ab"));
        QCOMPARE(env.msg().calls().size(), 0);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // A lookup leaves a caller's busy pointer as it found it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        codice = QStringLiteral("nessuno");
        rid = 0;
        QString d2;
        validaMagazzino(codice, d2, rid);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QApplication::restoreOverrideCursor();
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        setSelettoreElenco({});
        setClessidraLookup({});
    }
};

QTEST_MAIN(TestFrmSelectElement)
#include "tst_frmSelectElement.moc"
