// The document window's text fields take no more than the document and its
// lines keep, whatever the user types: the line's code and description,
// the references, the matching code and the counterpart's number.

#include "documents/ui/frmMovimento.h"
#include "support/bTestiLunghi.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>
#include <memory>

class tst_lunghezzeMovimento : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digitato_data()
    {
        testiLunghi::colonneDigitati();
        QTest::newRow("codice della riga") << "txtProdotto" << 60 << 50;
        QTest::newRow("descrizione della riga") << "txtDescProdotto" << 300 << 255;
        QTest::newRow("riferimenti") << "txtRiferimenti" << 300 << 255;
        QTest::newRow("codice partita") << "txtCodPartita" << 60 << 50;
        QTest::newRow("numero originale") << "txtNumeroOriginale" << 60 << 50;
    }
    void digitato()
    {
        cTestEnv env;
        env.useSqlite();
        auto f = std::make_unique<frmMovimento>();
        f->startMe(-1, false, -1, QString(), 0, 0);
        f->resize(1366, 740);
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        testiLunghi::digitaOltre(f.get());
    }
};

QTEST_MAIN(tst_lunghezzeMovimento)
#include "tst_lunghezzeMovimento.moc"
