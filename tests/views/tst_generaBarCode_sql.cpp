// The rebuild of every product's barcode-font text, on both database
// kinds, through its dialog as the user runs it: the question, the
// progress of three products, an empty catalogue, a Null and a 12-digit
// barcode, a failure at the last product and a failed commit (nothing
// changed, the message after the rollback), and a second run.

#include "common/bCodiciFiscali.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "views/bGeneraBarCode.h"
#include "views/ui/frmGeneraBarCodeIntoProdotti.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kDomanda = QStringLiteral("Eseguire la generazione dei Codici a Barre per i prodotti presenti?");
const QString kErrore = QStringLiteral("Attenzione si è verificato un errore durante la generazione dei Codici a Barre!\n"
                                       "L'operazione sarà annullata");
const QString kFatto = QStringLiteral("Generazione dei Codici a Barre avvenuta correttamente.");

// Records what the dialog paints while it runs: the label's text and the
// bar's value at each repaint of the label.
class cSpia : public QObject
{
public:
    explicit cSpia(frmGeneraBarCodeIntoProdotti* f) : m_f(f) { f->lblInfo->installEventFilter(this); }
    QStringList testi;
    QList<int> valori;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Each state painted, once (a repaint may paint a widget twice).
        if (o == m_f->lblInfo && e->type() == QEvent::Paint && m_f->inEsecuzione()
            && (testi.isEmpty() || testi.last() != m_f->lblInfo->text() || valori.last() != m_f->pgbMain->value())) {
            testi << m_f->lblInfo->text();
            valori << m_f->pgbMain->value();
        }
        return false;
    }

private:
    frmGeneraBarCodeIntoProdotti* m_f;
};

} // namespace

class tst_generaBarCode_sql : public QObject
{
    Q_OBJECT
public:
    explicit tst_generaBarCode_sql(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;

    // The products' key -> EAN13CODE ("NULL" for Null), in key order.
    QStringList codici()
    {
        QStringList r;
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT RID, EAN13CODE FROM Prodotti ORDER BY RID"),
                                                QStringLiteral("test"));
        while (rs && !rs->isEOF()) {
            r << rs->text(QStringLiteral("RID")) + u'='
                    + (rs->isNull(QStringLiteral("EAN13CODE")) ? QStringLiteral("NULL") : rs->text(QStringLiteral("EAN13CODE")));
            rs->MoveNext();
        }
        ado().disconnect();
        return r;
    }

    qint32 prodotto(const QString& codice, const QVariant& barcode, const QVariant& ean13 = QStringLiteral("vecchio"))
    {
        cDatiTest d;
        cDatiTest::Prodotto p;
        p.codice = codice;
        p.descrizione = QStringLiteral("Prodotto ") + codice;
        const qint32 k = d.prodotto(p);
        if (k > 0)
            esegui(QStringLiteral("UPDATE Prodotti SET BARCODE = ?, EAN13CODE = ? WHERE RID = ?"), {barcode, ean13, k});
        return k;
    }

    // Runs "&Genera" with the answer given.
    bool genera(frmGeneraBarCodeIntoProdotti& f, MsgResult risposta = MsgResult::Yes)
    {
        m_env->msg().answer(risposta);
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        return f.cmdOK->isEnabled() && f.cmdCancel->isEnabled();
    }

    // A trigger that refuses the update of one product.
    bool blocca(qint32 lRid)
    {
        const QString quando = QStringLiteral("NEW.RID = ") + QString::number(lRid);
        return esegui(m_tipo == TipoDb::MySql
                          ? QStringLiteral("CREATE TRIGGER guasto BEFORE UPDATE ON Prodotti FOR EACH ROW BEGIN IF %1 THEN "
                                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'guasto'; END IF; END")
                                .arg(quando)
                          : QStringLiteral("CREATE TRIGGER guasto BEFORE UPDATE ON Prodotti WHEN %1 BEGIN "
                                           "SELECT RAISE(ABORT, 'guasto'); END")
                                .arg(quando));
    }

private Q_SLOTS:
    // One database per kind (a MariaDB schema takes seconds), each test
    // on a catalogue of its own.
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void init()
    {
        QVERIFY(esegui(QStringLiteral("DELETE FROM Prodotti")));
        m_env->msg().clear();
    }
    void cleanupTestCase() { m_env.reset(); }

    void treProdotti()
    {
        const qint32 a = prodotto("A", "5901234123457");
        const qint32 b = prodotto("B", QVariant());  // Null barcode
        const qint32 c = prodotto("C", "590123412345"); // 12 digits
        frmGeneraBarCodeIntoProdotti f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Generazione BarCode"));
        QCOMPARE(f.lblInfo->text(), QStringLiteral("Pronto per avviare la generazione di Codici a Barre "));
        // No: nothing changes.
        const QStringList prima = codici();
        QVERIFY(genera(f, MsgResult::No));
        QCOMPARE(codici(), prima);
        QCOMPARE(f.lblInfo->text(), QStringLiteral("Pronto per avviare la generazione di Codici a Barre "));

        cSpia spia(&f);
        m_env->msg().clear();
        QVERIFY(genera(f));
        QCOMPARE(m_env->msg().texts(), QStringList({kDomanda}));
        QCOMPARE(m_env->msg().calls().at(0).buttons, MsgButtons::YesNo);
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Question);
        QCOMPARE(spia.valori, QList<int>({33, 66, 100}));
        QCOMPARE(spia.testi.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(spia.testi[i].startsWith(QStringLiteral("Generazione Codice a Barre %1 di 3 in corso...\nProdotto: Prodotto ")
                                                  .arg(i + 1)),
                     qPrintable(spia.testi[i]));
        QCOMPARE(f.lblInfo->text(), kFatto);
        // A Null barcode as an empty one; 12 digits as if followed by 0.
        QCOMPARE(codici(), QStringList({QString::number(a) + u'=' + EncodeEAN13("5901234123457"),
                                        QString::number(b) + "=AAAAAA*aaaaaa+",
                                        QString::number(c) + u'=' + EncodeEAN13("5901234123450")}));
        QCOMPARE(EncodeEAN13("5901234123457"), QStringLiteral("5JKLCDO*bcdefh+"));
        QVERIFY(!ado().inTransaction());

        // "&Genera" again repeats the whole run on the same data.
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET EAN13CODE = 'x'")));
        spia.valori.clear();
        spia.testi.clear();
        QVERIFY(genera(f));
        QCOMPARE(spia.valori, QList<int>({33, 66, 100}));
        QCOMPARE(codici().at(1), QString::number(b) + "=AAAAAA*aaaaaa+");
        QCOMPARE(f.lblInfo->text(), kFatto);
    }

    void nessunProdotto()
    {
        frmGeneraBarCodeIntoProdotti f;
        QVERIFY(genera(f));
        QCOMPARE(f.lblInfo->text(), kFatto);
        QCOMPARE(m_env->msg().texts(), QStringList({kDomanda}));
        QVERIFY(!ado().inTransaction());
    }

    // A failure at the last product: every code as before, the message
    // after the rollback, the label and the bar at the failed product.
    void guastoAllUltimo()
    {
        prodotto("A", "5901234123457");
        prodotto("B", "4006381333931");
        const qint32 c = prodotto("C", "8001234567897");
        QVERIFY(blocca(c));
        const QStringList prima = codici();
        frmGeneraBarCodeIntoProdotti f;
        bool inTransazione = true;
        QStringList alMessaggio;
        m_env->msg().onCall = [&](const cScriptedCall& call) {
            if (call.text == kErrore) {
                inTransazione = ado().inTransaction();
                alMessaggio = codici();
            }
        };
        QVERIFY(genera(f));
        m_env->msg().onCall = nullptr;
        QVERIFY(esegui(QStringLiteral("DROP TRIGGER guasto")));
        QVERIFY(m_env->msg().texts().contains(kErrore));
        QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Critical);
        QVERIFY(!inTransazione);
        QCOMPARE(alMessaggio, prima);
        QCOMPARE(codici(), prima);
        QCOMPARE(f.pgbMain->value(), 100);
        QCOMPARE(f.lblInfo->text(), QStringLiteral("Generazione Codice a Barre 3 di 3 in corso...\nProdotto: Prodotto C"));
    }

    // A commit the database refuses: no success text, nothing changed.
    void commitFallito()
    {
        if (m_tipo != TipoDb::Sqlite) {
            qInfo("commit fallito: provato sul file SQLite (MariaDB controlla ogni chiave subito)");
            return;
        }
        prodotto("A", "5901234123457");
        QVERIFY(esegui(QStringLiteral("CREATE TABLE Guasto (X INTEGER REFERENCES Magazzini(RID) DEFERRABLE INITIALLY DEFERRED)")));
        QVERIFY(esegui(QStringLiteral("CREATE TRIGGER guasto AFTER UPDATE ON Prodotti BEGIN INSERT INTO Guasto VALUES (-5); END")));
        const QStringList prima = codici();
        frmGeneraBarCodeIntoProdotti f;
        QVERIFY(genera(f));
        QVERIFY(esegui(QStringLiteral("DROP TRIGGER guasto")));
        QVERIFY(esegui(QStringLiteral("DROP TABLE Guasto")));
        QVERIFY(f.lblInfo->text() != kFatto);
        QVERIFY(m_env->msg().texts().contains(kErrore));
        QCOMPARE(codici(), prima);
        // Once the fault is gone the same run goes through.
        QVERIFY(genera(f));
        QCOMPARE(f.lblInfo->text(), kFatto);
    }

    // "&Chiudi" closes; Esc only while the dialog itself has the focus.
    void chiusura()
    {
        frmGeneraBarCodeIntoProdotti f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.cmdCancel->setFocus();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f.cmdCancel, &esc);
        QVERIFY(f.isVisible());
        f.setFocus();
        f.cmdOK->clearFocus();
        f.cmdCancel->clearFocus();
        QKeyEvent esc2(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&f, &esc2);
        QVERIFY(!f.isVisible());
        f.show();
        QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
        QVERIFY(!f.isVisible());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<tst_generaBarCode_sql>(argc, argv);
}

#include "tst_generaBarCode_sql.moc"
