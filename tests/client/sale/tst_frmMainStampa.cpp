// Printing a sale from the bill window, on SQLite and on MariaDB, to the
// stand-in PDF printers: the report layer says whether a job reached the
// printer; a document holding two sales prints only the chosen one with
// its own totals; the print date is written only after an accepted job;
// the start-up printer is current again after every print; the simulated
// print; the print request's choices; the special list; a sale of last
// year reloading itself after the print request's save.

#include "cNegozioVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/ui/bAvvioClient.h"
#include "client/startup/ui/frmPrintDialog.h"
#include "common/bFormattazione.h"
#include "common/ui/bCampi.h"
#include "printing/bStampaDocumento.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "support/bProssimoModale.h"
#include "support/cPerTipo.h"
#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace client;
using namespace negozio;

namespace {

// Two printers, the office's (the start-up one) and the till's; a job
// can be refused; none at all with bNessuna.
class cStampantiNegozio : public cStampantiPdf
{
public:
    bool bRifiuta = false;
    bool bNessuna = false;
    QStringList stampanti;  // the printer of each job handed over
    QStringList printerNames() override
    {
        return bNessuna ? QStringList() : QStringList{QStringLiteral("Ufficio"), QStringLiteral("Banco")};
    }
    QString defaultPrinterName() override { return bNessuna ? QString() : QStringLiteral("Ufficio"); }
    int defaultOrientation(const QString& s) override { return printerNames().contains(s) ? 1 : 0; }
    bool print(const cReportDocument& doc, const cPrintJob& job, QString* error) override
    {
        if (bRifiuta) {
            *error = QStringLiteral("Stampante non in linea");
            return false;
        }
        stampanti << job.printer;
        return cStampantiPdf::print(doc, job, error);
    }
};

QDate dataStampa(qint32 doc)
{
    return variantToDateTime(valore(QStringLiteral("SELECT DATASTAMPA FROM Movimenti WHERE RID = ?"), {doc})).date();
}

} // namespace

class FinestraStampa : public QObject
{
    Q_OBJECT
public:
    explicit FinestraStampa(TipoDb t) : m_tipo(t) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    cNegozio n;
    cStampantiNegozio* m_stampanti = nullptr;
    std::unique_ptr<cReportPrinters> m_salvate;

    frmMain* apri(qint16 conto = 0)
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[size_t(conto)] = f;
        f->startMe(conto);
        return f;
    }
    QLabel* etichetta(frmMain* f, const char* nome) { return f->findChild<QLabel*>(QString::fromLatin1(nome)); }

    // A document of the counter-sale customer holding two sales: PENNA BLU
    // x 2 (24,40), then QUADERNO x 1 (6,10).
    QPair<qint32, qint32> dueVendite()
    {
        const auto a = n.salva(n.banco, {n.riga(n.p1, QStringLiteral("A100"), "2", "10.00")});
        const auto b = n.salva(n.banco, {n.riga(n.p2, QStringLiteral("B200"), "1", "5.00")});
        return {a.first == b.first ? a.first : -1, b.second};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        const QString reports = m_env->programFolder() + QStringLiteral("/AccessReports");
        QDir().mkpath(reports);
        const QString sorgenti =
            QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../../reports")) + u'/';
        for (const char* r : {"Documento.qrp", "ElencoSpeciale.qrp"})
            QVERIFY2(QFile::copy(sorgenti + QString::fromLatin1(r), reports + u'/' + QString::fromLatin1(r)),
                     qPrintable(sorgenti));
        gReportPath = reports + u'/';
    }
    void cleanupTestCase() { m_env.reset(); }
    void init()
    {
        resetGlobaliVendita();
        QVERIFY2(n.crea(), qPrintable(n.errori));
        setCreaConto([] { return new frmMain; });
        setMostraOpzioni({});
        m_stampanti = new cStampantiNegozio;
        m_stampanti->folder = m_env->dir();
        m_salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(m_stampanti));
        gStampantePredefinita = QStringLiteral("Ufficio");
        setStampante(QStringLiteral("Ufficio"));
        setStampanteDocumento(QStringLiteral("VB"), QStringLiteral("Banco"));
        gReportElencoSpeciale = QStringLiteral("ElencoSpeciale.rpt");
        m_env->msg().clear();
    }
    void cleanup()
    {
        rilasciaAvvioClient();
        setMostraOpzioni({});
        setReportPrinters(std::move(m_salvate));
        gLockVBEdit = 0;
    }

    // True only when the job was handed to the printer.
    void esitoStampaReport()
    {
        const auto d = dueVendite();
        QString file;
        QVERIFY(preparaDocumentoStampa({d.first}, false, 1, &file));
        const QString report = gReportPath + QStringLiteral("Documento.rpt");
        const QString sel = QStringLiteral("{Movimenti.RID}=") + QString::number(d.first);
        const QString conn = QStringLiteral("DSN=") + file;
        QVERIFY(!stampaReport(kDestinazioneStampante, report, sel, QString(), true, QString(), conn, QString(),
                              QString(), 1, 0, 0));
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Periferica di stampa non selezionata!")});
        QVERIFY(!stampaReport(kDestinazioneStampante, report, sel, QString(), true, QString(), conn,
                              QStringLiteral("Altrove"), QStringLiteral("Altrove"), 1, 0, 0));
        m_stampanti->bRifiuta = true;
        m_env->msg().clear();
        QVERIFY(!stampaReport(kDestinazioneStampante, report, sel, QString(), true, QString(), conn,
                              QStringLiteral("Banco"), QStringLiteral("Banco"), 1, 0, 0));
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
        m_stampanti->bRifiuta = false;
        QVERIFY(stampaReport(kDestinazioneStampante, report, sel, QString(), true, QString(), conn,
                             QStringLiteral("Banco"), QStringLiteral("Banco"), 1, 0, 0));
        QCOMPARE(m_stampanti->pdfs.size(), 1);
        rimuoviFileStampa(file);
    }

    // Sale 2 of the document alone, with its own amount due and VAT
    // summary, on the type's printer; the print date follows; the office
    // printer is current again.
    void soloLaVenditaScelta()
    {
        const auto d = dueVendite();
        QVERIFY(d.first > 0);
        frmMain* f = apri();
        f->showVendita(d.first, -1, d.second, -1);
        QVERIFY(f->printRecord(1));
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(m_stampanti->pdfs.size(), 1);
        QCOMPARE(m_stampanti->stampanti, QStringList{QStringLiteral("Banco")});
        QCOMPARE(stampanteCorrente(), QStringLiteral("Ufficio"));
        const QString testo = testoPdf(m_stampanti->pdfs.first());
        for (const char* s : {"QUADERNO", "6,10", "5,00", "1,10"})
            QVERIFY2(testo.contains(QString::fromLatin1(s)), qPrintable(QString::fromLatin1(s) + u'\n' + testo));
        for (const char* s : {"PENNA BLU", "30,50", "24,40"})
            QVERIFY2(!testo.contains(QString::fromLatin1(s)), qPrintable(QString::fromLatin1(s) + u'\n' + testo));
        QCOMPARE(dataStampa(d.first), QDate::currentDate());
        QCOMPARE(etichetta(f, "lblDataStampa")->text(), formattaData(QDate::currentDate()));
        // The counter-sale customer's sale shows no print sign.
        QVERIFY(!f->pctPrint->isVisibleTo(f));
    }

    // A print that did not reach a printer leaves the sale unprinted, and
    // with LockVBEdit a named customer's sale stays editable.
    void stampaNonRiuscita_data()
    {
        QTest::addColumn<bool>("nessuna");
        QTest::newRow("nessuna stampante") << true;
        QTest::newRow("stampa rifiutata") << false;
    }
    void stampaNonRiuscita()
    {
        QFETCH(bool, nessuna);
        gLockVBEdit = 1;
        const auto s = n.salva(n.rossi, {n.riga(n.p1, QStringLiteral("A100"), "1", "10.00")});
        frmMain* f = apri();
        f->showVendita(s.first, -1, s.second, -1);
        QVERIFY(f->cmdComando[9]->isEnabled());
        m_stampanti->bNessuna = nessuna;
        m_stampanti->bRifiuta = !nessuna;
        QVERIFY(!f->printRecord(1));
        QCOMPARE(m_env->msg().texts().size(), 1);
        if (nessuna)
            QCOMPARE(m_env->msg().texts().first(), QStringLiteral("Periferica di stampa non selezionata!"));
        else
            QCOMPARE(stampanteCorrente(), QStringLiteral("Ufficio"));
        QVERIFY(m_stampanti->pdfs.isEmpty());
        QVERIFY(!dataStampa(s.first).isValid());
        QVERIFY(etichetta(f, "lblDataStampa")->text().isEmpty());
        QCOMPARE(f->pctPrint->toolTip(), QStringLiteral("Vendita non stampata"));
        f->showVendita(s.first, -1, s.second, -1);
        QVERIFY(f->cmdComando[9]->isEnabled());
    }

    // "&STAMPA (F12)" on an unsaved counter sale: saved, then printed.
    void stampaDaComando()
    {
        frmMain* f = apri();
        f->vendita().aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        f->setVenditaModificata();
        f->cmdComando_Click(8);
        QCOMPARE(m_env->msg().texts(), QStringList());
        const qint32 doc = f->vendita().testata().lRid;
        QVERIFY(doc > 0);
        QCOMPARE(m_stampanti->pdfs.size(), 1);
        QCOMPARE(dataStampa(doc), QDate::currentDate());
    }

    // The print request: with the sale not saved, F10 saves without
    // printing or a date, Esc leaves it unsaved, F12 saves and prints, F5
    // saves and dates it without paper; with the sale saved, F10 only
    // closes the request.
    void richiesta_data()
    {
        QTest::addColumn<bool>("salvata");
        QTest::addColumn<int>("tasto");
        QTest::addColumn<bool>("salvataDopo");
        QTest::addColumn<int>("stampe");
        QTest::addColumn<bool>("datata");
        QTest::newRow("non salvata, F10") << false << int(Qt::Key_F10) << true << 0 << false;
        QTest::newRow("non salvata, Esc") << false << int(Qt::Key_Escape) << false << 0 << false;
        QTest::newRow("non salvata, F12") << false << int(Qt::Key_F12) << true << 1 << true;
        QTest::newRow("non salvata, F5") << false << int(Qt::Key_F5) << true << 0 << true;
        QTest::newRow("salvata, F10") << true << int(Qt::Key_F10) << true << 0 << false;
        QTest::newRow("salvata, F12") << true << int(Qt::Key_F12) << true << 1 << true;
    }
    void richiesta()
    {
        QFETCH(bool, salvata);
        QFETCH(int, tasto);
        QFETCH(bool, salvataDopo);
        QFETCH(int, stampe);
        QFETCH(bool, datata);
        frmMain* f = apri();
        if (salvata) {
            const auto s = n.salva(n.banco, {n.riga(n.p1, QStringLiteral("A100"), "1", "10.00")});
            f->showVendita(s.first, -1, s.second, -1);
        } else {
            f->vendita().aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
            f->setVenditaModificata();
        }
        bool bVisto = false;
        sulProssimoModale([&](QWidget* w) {
            bVisto = qobject_cast<frmPrintDialog*>(w) != nullptr;
            QTest::keyClick(w, Qt::Key(tasto));
        }, nullptr, 300);
        bool bSalvata = salvata, bNuova = false;
        f->setMessaggioStampa(bSalvata, false, bNuova);
        QVERIFY(bVisto);
        const qint32 doc = f->vendita().testata().lRid;
        QCOMPARE(doc > 0, salvataDopo);
        QCOMPARE(m_stampanti->pdfs.size(), stampe);
        if (doc > 0) {
            QCOMPARE(dataStampa(doc).isValid(), datata);
            // Bill 1 shows the saved sale again, from the document.
            QCOMPARE(f->lblRID->text(), QString::number(doc));
            QVERIFY(!f->vendita().stato().bVenditaModificata);
            QCOMPARE(f->vendita().modelloRighe()->rowCount(), 1);
        } else {
            QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Movimenti")).toInt(), 0);
        }
    }

    void simulata()
    {
        const auto s = n.salva(n.rossi, {n.riga(n.p1, QStringLiteral("A100"), "1", "10.00")});
        frmMain* f = apri();
        f->showVendita(s.first, -1, s.second, -1);
        bool bSalvata = true, bNuova = false;
        f->setMessaggioStampa(bSalvata, true, bNuova);
        QCOMPARE(m_env->msg().texts(), QStringList());
        QVERIFY(m_stampanti->pdfs.isEmpty());
        QCOMPARE(dataStampa(s.first), QDate::currentDate());
        QCOMPARE(f->pctPrint->toolTip(), QStringLiteral("Vendita gia stampata"));
    }

    // The special list reads the print database the document print has
    // just built: only the special-list lines.
    void elencoSpeciale()
    {
        const auto s = n.salva(n.rossi, {n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"),
                                         n.riga(n.p2, QStringLiteral("B200"), "4", "5.00")});
        frmMain* f = apri();
        f->showVendita(s.first, -1, s.second, -1);
        QVERIFY(!f->printElencoSpeciale(1));  // no document printed yet
        QVERIFY(f->printRecord(1));
        QVERIFY(f->printElencoSpeciale(1));
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(m_stampanti->pdfs.size(), 2);
        const QString testo = testoPdf(m_stampanti->pdfs.at(1));
        QVERIFY2(testo.contains(QStringLiteral("QUADERNO")), qPrintable(testo));
        QVERIFY2(!testo.contains(QStringLiteral("PENNA BLU")), qPrintable(testo));
        QCOMPARE(stampanteCorrente(), QStringLiteral("Ufficio"));
    }

    // A sale dated last year, saved through the print request, is shown
    // again from its own document, not from this year's of the same number.
    void venditaDellAnnoPrima()
    {
        const QDate passato(QDate::currentDate().year() - 1, 6, 1);
        const auto vecchia = n.salva(n.rossi, {n.riga(n.p1, QStringLiteral("A100"), "1", "10.00")}, passato);
        const auto nuova = n.salva(n.rossi, {n.riga(n.p2, QStringLiteral("B200"), "1", "5.00")});
        QVERIFY(vecchia.first > 0 && nuova.first > 0);
        const QString prog = QStringLiteral("SELECT PROGRESSIVO FROM Movimenti WHERE RID = ?");
        QCOMPARE(valore(prog, {vecchia.first}).toInt(), valore(prog, {nuova.first}).toInt());
        frmMain* f = apri();
        f->showVendita(vecchia.first, -1, vecchia.second, -1);
        f->setVenditaModificata();
        sulProssimoModale([](QWidget* w) { QTest::keyClick(w, Qt::Key_F10); }, nullptr, 300);
        bool bSalvata = false, bNuova = false;
        f->setMessaggioStampa(bSalvata, false, bNuova);
        QCOMPARE(f->lblRID->text(), QString::number(vecchia.first));
        QCOMPARE(f->txtData->text(), formattaData(passato));
        QCOMPARE(f->vendita().modelloRighe()->riga(0).sCodice, QStringLiteral("A100"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<FinestraStampa>(argc, argv);
}

#include "tst_frmMainStampa.moc"
