// The till's customer card as the cashier uses it, on both database kinds:
// a new customer with only a name, the numbers customers and suppliers
// share, the loads by number and card code, the refusals (blank name,
// another party's number, a wrong VAT number), the delete of a customer
// documents use, the event on closing and the print of the card.

#include "client/windows/bAnagraficaVB.h"
#include "client/windows/ui/frmAnagrafica.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace client;

namespace {

QVariant valore(const QString& colonna, qint32 lRid)
{
    return ado().getValueBySQL(QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM Anagrafiche WHERE RID = ?"),
                               {lRid}, QStringLiteral("tst"));
}

// Leaves a field as the cashier does: the focus moves on to another one.
void esci(QLineEdit* da, QLineEdit* a)
{
    da->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    a->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

} // namespace

class TestAnagraficaVB : public QObject
{
    Q_OBJECT
public:
    explicit TestAnagraficaVB(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    qint32 m_rossi = 0, m_fornitore = 0, m_pagamento = 0;

    frmAnagrafica* apri(qint32 lRid, bool bNuovo)
    {
        auto* f = new frmAnagrafica;
        f->startMe(lRid, bNuovo);
        if (!QTest::qWaitForWindowActive(f))
            qWarning("card not active");
        return f;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
    }
    void cleanupTestCase() { m_env.reset(); }
    void init()
    {
        ado().executeSQL(QStringLiteral("DELETE FROM Movimenti"), QStringLiteral("tst"));
        ado().executeSQL(QStringLiteral("DELETE FROM Anagrafiche"), QStringLiteral("tst"));
        cDatiTest d;
        if (!m_pagamento)
            m_pagamento = ado().getIDByInsert(QStringLiteral("INSERT INTO Pagamenti (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                                              {QStringLiteral("RD"), QStringLiteral("Rimessa diretta")},
                                              QStringLiteral("tst"), QStringLiteral("RID"), QString());
        m_rossi = d.cliente({.denominazione = QStringLiteral("Rossi"), .numero = 7, .pagamento = m_pagamento});
        m_fornitore = d.fornitore({.denominazione = QStringLiteral("Fornitore Dodici"), .numero = 12});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Anagrafiche SET CODICEEXTRA = ? WHERE RID = ?"),
                                 {QStringLiteral("R7"), m_rossi}, QStringLiteral("tst")));
        client::gLaserChar = QStringLiteral("$");
        m_env->msg().clear();
    }

    // Only a name: the number of the shared sequence, the till's three
    // defaults, no payment and no date; four digits after the save, five
    // on a load. The bill hears of the customer only when it was saved.
    void nuovoConSoloNome_data()
    {
        QTest::addColumn<bool>("salva");
        QTest::newRow("saved") << true;
        QTest::newRow("closed unsaved") << false;
    }
    void nuovoConSoloNome()
    {
        QFETCH(bool, salva);
        frmAnagrafica* f = apri(-1, true);
        QSignalSpy spy(f, &frmAnagrafica::evtUnloadWithRecord);
        QCOMPARE(f->windowTitle(), QStringLiteral("Anagrafica"));
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        QVERIFY(f->windowFlags() & Qt::WindowStaysOnTopHint);
        f->txtDenominazione->setText(QStringLiteral("Dell'Orto Anna"));
        qint32 lRid = -1;
        if (salva) {
            QTest::keyClick(f->txtDenominazione, Qt::Key_F5);
            QCOMPARE(m_env->msg().texts(), QStringList());
            lRid = f->findChild<QLabel*>(QStringLiteral("lblRID"))->text().toInt();
            QVERIFY(lRid > 0);
            QCOMPARE(f->txtNumero->text(), QStringLiteral("0013"));
            QCOMPARE(valore(QStringLiteral("NUMERO"), lRid).toInt(), 13);
            QCOMPARE(valore(QStringLiteral("TIPO"), lRid).toString(), QStringLiteral("C"));
            QCOMPARE(valore(QStringLiteral("LISTINO"), lRid).toInt(), 1);
            QCOMPARE(valore(QStringLiteral("SCONTO"), lRid).toDouble(), 0.0);
            QVERIFY(valore(QStringLiteral("FK_PAGAMENTO"), lRid).isNull());
            QVERIFY(valore(QStringLiteral("DATANASCITA"), lRid).isNull());
            // The apostrophe is data.
            QCOMPARE(valore(QStringLiteral("DENOMINAZIONE"), lRid).toString(), QStringLiteral("Dell'Orto Anna"));
            QTest::keyClick(f->txtDenominazione, Qt::Key_F11);
            QCOMPARE(f->txtNumero->text(), QStringLiteral("00013"));
            QCOMPARE(f->windowTitle(), QStringLiteral("Anagrafica: Dell'Orto Anna"));
        }
        QTest::keyClick(f->txtDenominazione, Qt::Key_Escape);
        QCOMPARE(spy.size(), salva ? 1 : 0);
        if (salva)
            QCOMPARE(spy.at(0).at(0).toInt(), lRid);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Anagrafiche")).toInt(), salva ? 3 : 2);
    }

    // A card opened on a stored customer never hands it back, even saved.
    void apertoSuCliente()
    {
        frmAnagrafica* f = apri(m_rossi, true);
        QSignalSpy spy(f, &frmAnagrafica::evtUnloadWithRecord);
        QCOMPARE(f->txtNumero->text(), QStringLiteral("00007"));
        QCOMPARE(f->txtPagamento->text(), QStringLiteral("RD"));
        QCOMPARE(f->lblPagamento->text(), QStringLiteral("Rimessa diretta"));
        f->txtCitta->setText(QStringLiteral("Bologna"));
        QTest::keyClick(f->txtCitta, Qt::Key_F5);
        QCOMPARE(valore(QStringLiteral("CITTA"), m_rossi).toString(), QStringLiteral("Bologna"));
        // The columns the till does not show keep their values.
        QCOMPARE(valore(QStringLiteral("FK_PAGAMENTO"), m_rossi).toInt(), m_pagamento);
        QCOMPARE(valore(QStringLiteral("NUMERO"), m_rossi).toInt(), 7);
        f->close();
        QCOMPARE(spy.size(), 0);
    }

    // A new card after a customer with payment terms forgets them: the new
    // customer is saved without terms unless the cashier picks some.
    void nuovoDopoCliente()
    {
        frmAnagrafica* f = apri(m_rossi, false);
        QCOMPARE(f->txtPagamento->text(), QStringLiteral("RD"));
        QTest::keyClick(f->txtDenominazione, Qt::Key_F2);
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        QCOMPARE(f->txtPagamento->text(), QString());
        f->txtDenominazione->setText(QStringLiteral("Bianchi"));
        QTest::keyClick(f->txtDenominazione, Qt::Key_F5);
        const qint32 lRid = f->findChild<QLabel*>(QStringLiteral("lblRID"))->text().toInt();
        QVERIFY(lRid > 0 && lRid != m_rossi);
        QVERIFY(valore(QStringLiteral("FK_PAGAMENTO"), lRid).isNull());
        QCOMPARE(valore(QStringLiteral("FK_PAGAMENTO"), m_rossi).toInt(), m_pagamento);
        f->close();
    }

    // Leaving the number field: a supplier's number loads it (one
    // numbering), a number or card code nobody has empties the card, the
    // reader's header character never gets in.
    void esciDalNumero_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("nome");
        QTest::newRow("supplier 12") << "12" << "0012" << "Fornitore Dodici";
        QTest::newRow("with the reader's character") << "$7" << "0007" << "Rossi";
        QTest::newRow("card code") << "R7" << "0007" << "Rossi";
        QTest::newRow("unknown number") << "99" << "(Auto)" << "";
        QTest::newRow("unknown card code") << "XYZ" << "(Auto)" << "";
        // Nothing typed: nothing loads, the customer shown stays.
        QTest::newRow("blank") << "  " << "(Auto)" << "Rossi";
    }
    void esciDalNumero()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, numero);
        QFETCH(QString, nome);
        frmAnagrafica* f = apri(m_rossi, false);
        f->txtNumero->setFocus();
        f->txtNumero->clear();
        QTest::keyClicks(f->txtNumero, digitato);
        esci(f->txtNumero, f->txtIndirizzo);
        QCOMPARE(f->txtNumero->text(), numero);
        QCOMPARE(f->txtDenominazione->text(), nome);
        if (nome.isEmpty())
            QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lblRID"))->text(), QStringLiteral("-1"));
        f->close();
    }

    // The refusals keep the card as it is and write nothing.
    void rifiuti_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("blank name") << "   " << "00007" << "Attenzione:\n - Campo [Denominazione] Obbligatorio.\n";
        QTest::newRow("another party's number")
            << "Rossi" << "12" << QString::fromUtf8("Impossibile salvare: il numero 12 è già usato da un'altra anagrafica.");
    }
    void rifiuti()
    {
        QFETCH(QString, nome);
        QFETCH(QString, numero);
        QFETCH(QString, messaggio);
        frmAnagrafica* f = apri(m_rossi, false);
        f->txtDenominazione->setText(nome);
        f->txtNumero->setFocus();
        f->txtNumero->setText(numero);
        // Saved with the focus still in the number: its leaving has not run.
        QTest::keyClick(f->txtNumero, Qt::Key_F5);
        QCOMPARE(m_env->msg().texts(), QStringList{messaggio});
        QVERIFY(f->isVisible());
        QCOMPARE(valore(QStringLiteral("NUMERO"), m_rossi).toInt(), 7);
        QCOMPARE(valore(QStringLiteral("DENOMINAZIONE"), m_rossi).toString(), QStringLiteral("Rossi"));
        f->close();
    }

    // A wrong VAT number is told at every leaving until it is corrected.
    void partitaIvaErrata()
    {
        frmAnagrafica* f = apri(m_rossi, false);
        f->txtPartitaIVA->setText(QStringLiteral("12345678901"));
        esci(f->txtPartitaIVA, f->txtCellulare);
        esci(f->txtPartitaIVA, f->txtCellulare);
        const QString avviso = QStringLiteral("Partita IVA Errata! SI prega di verificare");
        QCOMPARE(m_env->msg().texts(), (QStringList{avviso, avviso}));
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Exclamation);
        m_env->msg().clear();
        f->txtPartitaIVA->setText(QStringLiteral("01114601006"));
        esci(f->txtPartitaIVA, f->txtCellulare);
        esci(f->txtPartitaIVA, f->txtCellulare);
        QCOMPARE(m_env->msg().texts(), QStringList());
        f->close();
    }

    // The delete asks with the number shown; a customer a document names is
    // refused by the database with its message, and stays.
    void eliminazione()
    {
        cDatiTest d;
        const qint32 tipo = d.tipoDocumento({.codice = QStringLiteral("VB")});
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, "
                                                "FK_CONTROPARTITA) VALUES (1, 2026, ?, ?, ?)"),
                                 {QDate(2026, 2, 3), tipo, m_rossi}, QStringLiteral("tst")));
        frmAnagrafica* f = apri(m_rossi, false);
        m_env->msg().answer(MsgResult::No);
        QTest::keyClick(f->txtDenominazione, Qt::Key_F7);
        QCOMPARE(m_env->msg().texts(), QStringList{"Eliminare il record con progressivo 00007?"});
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        QTest::keyClick(f->txtDenominazione, Qt::Key_F7);
        QCOMPARE(m_env->msg().calls().size(), 2);
        QCOMPARE(m_env->msg().calls().at(1).icon, MsgIcon::Information);
        QCOMPARE(valore(QStringLiteral("NUMERO"), m_rossi).toInt(), 7);
        QCOMPARE(f->txtDenominazione->text(), QStringLiteral("Rossi"));
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Movimenti"), QStringLiteral("tst")));
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        QTest::keyClick(f->txtDenominazione, Qt::Key_F7);
        QVERIFY(!valore(QStringLiteral("RID"), m_rossi).isValid() || valore(QStringLiteral("RID"), m_rossi).isNull());
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        f->close();
    }

    // The searches: a chosen customer loads; a cancelled one reloads the
    // customer shown; a chosen payment fills code, key and description.
    void ricerche()
    {
        frmAnagrafica* f = apri(m_rossi, false);
        QStringList viste;
        qint32 scelta = m_fornitore;
        f->setRicerca([&](const QString& sql, const QString& campo) {
            viste << sql + QStringLiteral(" | ") + campo;
            return scelta;
        });
        f->txtCitta->setText(QStringLiteral("non salvato"));
        scelta = 0;
        QTest::keyClick(f->txtNumero, Qt::Key_F3);
        QCOMPARE(f->txtCitta->text(), QString());
        QCOMPARE(f->txtDenominazione->text(), QStringLiteral("Rossi"));
        scelta = m_pagamento;
        f->txtPagamento->clear();
        QTest::keyClick(f->txtPagamento, Qt::Key_F3);
        QCOMPARE(f->txtPagamento->text(), QStringLiteral("RD"));
        QCOMPARE(f->txtPagamento->property("Tag").toString(), QString::number(m_pagamento));
        QCOMPARE(f->lblPagamento->text(), QStringLiteral("Rimessa diretta"));
        QCOMPARE(viste.size(), 2);
        QVERIFY2(viste.at(0).startsWith(QStringLiteral("SELECT TOP 9 RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE TIPO = ")),
                 qPrintable(viste.at(0)));
        QVERIFY(viste.at(0).endsWith(QStringLiteral(" | DENOMINAZIONE")));
        QCOMPARE(viste.at(1), QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Pagamenti  | DESCRIZIONE"));
        // F12 prints nothing: printing is by the button only.
        QTest::keyClick(f->txtDenominazione, Qt::Key_F12);
        QCOMPARE(m_env->msg().texts(), QStringList());
        f->close();
    }

    // The print: the back office's card of the customer shown, to the
    // current printer.
    void stampa()
    {
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = m_env->dir();
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                               + QStringLiteral("/../../reports/SchedaAnagrafica.qrp"));
        QFile::remove(reports + QStringLiteral("/SchedaAnagrafica.qrp"));
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/SchedaAnagrafica.qrp")), qPrintable(source));
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Anagrafiche SET INDIRIZZO = ?, CITTA = ? WHERE RID = ?"),
                                 {QStringLiteral("Via Emilia"), QStringLiteral("Modena"), m_rossi}, QStringLiteral("tst")));
        frmAnagrafica* f = apri(m_rossi, false);
        f->cmdCommand[4]->click();
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(stampanti->pdfs.size(), 1);
        const QString testo = testoPdf(stampanti->pdfs.first());
        for (const char* atteso : {"Rossi", "Via Emilia", "Modena"})
            QVERIFY2(testo.contains(QLatin1String(atteso)), qPrintable(testo));
        QVERIFY(!testo.contains(QStringLiteral("Fornitore Dodici")));
        f->close();
        setReportPrinters(std::move(salvate));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<TestAnagraficaVB>(argc, argv);
}

#include "tst_anagraficaVB.moc"
