// Printing a document: the print database built from stored documents
// (header, lines with the bills of materials folded or not, due dates,
// logo), its failures, the printed PDF of the document and of its special
// list, the print date, and prints that run side by side.

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/cSchema.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "platform/cPaths.h"
#include "platform/ui/cReportPrinter.h"
#include "printing/ui/bStampaDocumento.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cStampantiPdf.h"
#include "support/cTestEnv.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QUuid>
#include <QProcess>
#include <QtTest>

namespace {

const QByteArray kLogo = QByteArray("BM\x00\x01logo-bytes", 14);

// The rows of a table of a print database, each as its columns' texts
// joined by "|", in key order.
QStringList righe(const QString& file, const QString& select)
{
    QStringList out;
    const QString nome = QStringLiteral("lettura_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        if (!db.open())
            return {QStringLiteral("<non aperto>")};
        QSqlQuery q(db);
        if (!q.exec(select))
            return {q.lastError().text()};
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << c.join(u'|');
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return out;
}

QStringList fileStampa(const QString& cartella)
{
    return QDir(cartella).entryList({QStringLiteral("printdb-*")}, QDir::Files);
}

} // namespace

// Each case on a new database of the kind: the print database is always a
// file of its own, the company database either kind.
class tst_stampaDocumento : public QObject
{
    Q_OBJECT

    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    cStampantiPdf* m_stampanti = nullptr;
    std::unique_ptr<cReportPrinters> m_salvate;

    // Document 1: invoice to a customer with an apostrophe, a bank with an
    // agency, lines stored out of position order, a line without product,
    // two kits (the second the last line, without components), due dates.
    // Document 2: a receipt with a bank without agency and no journal
    // entry; its lines carry sub-numbers 3 and 4.
    void fixture()
    {
        // The seed rate 22 makes way for the fixture's own.
        QVERIFY(esegui(QStringLiteral("DELETE FROM Iva")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (101, '22', 'Iva 22%', 22), "
                                      "(102, '04', 'Iva 4%', 4)")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO UnitaMisura (RID, CODICE, DESCRIZIONE) VALUES (101, 'PZ', 'Pezzi')")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (101, 'ACM', 'Acme')")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Venditori (RID, CODICE, DESCRIZIONE) VALUES (101, 'V1', 'Mario'), "
                                      "(102, 'V2', 'Luigi')")));
        QVERIFY(esegui(QStringLiteral(
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_MARCA, ELENCOSPECIALE, NUMREGISTRAZIONE) VALUES "
            "(101, 'VITE', 'Vite M4', 101, 0, NULL), (102, 'CART', 'Cartucce', 101, 1, 'REG-7'), "
            "(103, '*KIT', 'Kit pulizia', 101, 0, NULL), (104, 'PANE', 'Pane', NULL, 0, NULL), "
            "(105, '*KIT2', 'Kit armi', 101, 1, 'REG-9')")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Banche (RID, CODICE, DESCRIZIONE, AGENZIA, ABI, CAB) VALUES "
                                      "(101, 'B1', 'Banca Uno', 'Centro', '01234', '05678'), "
                                      "(102, 'B2', 'Banca Due', '', '11111', '22222')")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (101, 'RB30', 'Ri.Ba. 30 gg')")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, INDIRIZZO, CITTA, PIVA) VALUES "
                                      "(101, 7, 'C', 'Bar dell''Angolo', 'Via Roma 1', 'Udine', '01234567890')")));
        cDatiTest dati;
        QVERIFY(dati.tipoDocumento({.codice = QStringLiteral("FT"), .descrizione = QStringLiteral("Fattura"),
                                    .descStampa = QStringLiteral("FATTURA"), .report = QStringLiteral("Documento.rpt"),
                                    .rid = 101}));
        QVERIFY(dati.tipoDocumento({.codice = QStringLiteral("SC"), .descrizione = QStringLiteral("Scontrino"),
                                    .descStampa = QStringLiteral("SCONTRINO"), .report = QStringLiteral("Documento.rpt"),
                                    .rid = 102}));
        QVERIFY(esegui(QStringLiteral("INSERT INTO PrimaNota (RID, Progressivo, Data) VALUES (101, 1, '2024-03-05 00:00:00')")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Scadenze (RID, FK_PrimaNota, DATA, IMPORTO) VALUES "
                                      "(102, 101, '2024-05-31 00:00:00', 60.5), (101, 101, '2024-04-30 00:00:00', 60)")));
        QVERIFY(esegui(QStringLiteral(
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA, FK_PAGAMENTO, "
            "FK_BANCA, CODPARTITA, RIFERIMENTI, USAPREZZIIVA, FK_PRIMANOTA, PROGELENCOSPECIALE, AUTELENCOSPECIALE, "
            "TOTIMPONIBILE, TOTIMPOSTA, TOTDOCUMENTO) VALUES "
            "(1, 15, 2024, '2024-03-05 00:00:00', 101, 101, 101, 101, 'P-15', 'Ordine 3', 0, 101, 12, 'Aut. 44', "
            "33, 5.34, 38.34), "
            "(2, 16, 2024, '2024-03-06 00:00:00', 102, NULL, NULL, 102, NULL, NULL, NULL, NULL, -1, NULL, NULL, NULL, "
            "NULL)")));
        // Lines of document 1 by position: 1 VITE, 2 *KIT (components
        // 3 CART, 4 PANE without VAT), 5 line without product, 6 *KIT2
        // as the last line with no components. Keys out of order on
        // purpose.
        QVERIFY(esegui(QStringLiteral(
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, ScontoNetto, PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, Pos, Sconto, "
            "FK_UM, Ora, IK_DETTAGLIOMOVIMENTO, EXTRAPROG, FK_VENDITORE) VALUES "
            "(15, 1, 101, 'VITE', 'Vite M4', 10, 0.5, 0, 0.5, 5, 0.11, 1.1, 6.1, 101, 1, 10, 101, '2024-03-05 09:00:00', NULL, NULL, 101), "
            "(11, 1, 103, '*KIT', 'Kit pulizia', 1, 0, 0, 0, 0, 0, 0, 0, NULL, 2, 0, 101, '2024-03-05 09:01:00', NULL, NULL, 102), "
            "(14, 1, 102, 'CART', 'Cartucce', 2, 10, 1, 9, 18, 1.98, 3.96, 21.96, 101, 3, 0, 101, '2024-03-05 09:02:00', 11, NULL, 101), "
            "(12, 1, 104, 'PANE', 'Pane', 1, 3, 0, 3, 3, 0, 0, 3, NULL, 4, 0, 101, '2024-03-05 09:03:00', 11, NULL, 101), "
            "(13, 1, NULL, 'NOTA', 'Trasporto', 1, 7, 0, 7, 7, 0.28, 0.28, 7.28, 102, 5, 0, NULL, NULL, NULL, NULL, NULL), "
            "(16, 1, 105, '*KIT2', 'Kit armi', 1, 0, 0, 0, 0, 0, 0, 0, NULL, 6, 0, 101, '2024-03-05 09:05:00', NULL, NULL, 102), "
            "(21, 2, 101, 'VITE', 'Vite M4', 1, 0.5, 0, 0.5, 0.5, 0.11, 0.11, 0.61, 101, 1, 0, 101, NULL, NULL, 3, NULL), "
            "(22, 2, 104, 'PANE', 'Pane', 2, 3, 0, 3, 6, 0.12, 0.24, 6.24, 102, 2, 0, 101, NULL, NULL, 4, NULL), "
            "(23, 2, 102, 'CART', 'Cartucce', 1, 10, 0, 10, 10, 2.2, 2.2, 12.2, 101, 3, 0, 101, NULL, NULL, 3, NULL)")));
    }

    QString prepara(const QList<qint32>& chiavi, qint32 sottoNumero = -1)
    {
        QString file;
        if (!preparaDocumentoStampa(chiavi, false, sottoNumero, &file))
            return QString();
        return file;
    }

    int finestreErrore() const { return m_env->msg().count(cScriptedCall::ErrorWindow); }

public:
    explicit tst_stampaDocumento(TipoDb tipo) : m_tipo(tipo) {}

private Q_SLOTS:
    void initTestCase() { qInfo("Database: %s", nomeTipoDb(m_tipo)); }

    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        auto p = std::make_unique<cStampantiPdf>();
        p->folder = m_env->dir();
        m_stampanti = p.get();
        m_salvate = setReportPrinters(std::move(p));
        // The report folder: the program's definitions and a logo.
        const QString rep = m_env->dir() + QStringLiteral("/AccessReports");
        QDir().mkpath(rep);
        const QString sorgenti = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../../reports")) + u'/';
        for (const char* r : {"Documento.qrp", "DocumentoAccompagnatorio.qrp", "ElencoSpeciale.qrp"})
            QVERIFY2(QFile::copy(sorgenti + QLatin1String(r), rep + u'/' + QLatin1String(r)), r);
        QFile logo(rep + QStringLiteral("/Logo.bmp"));
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.write(kLogo);
        logo.close();
        gReportPath = rep + u'/';
        gDistintaBase = QStringLiteral("*");
        gTipoStampaDistinta = 0;
        gPiePagina = QStringLiteral("Grazie per l'acquisto");
        gReportElencoSpeciale = QStringLiteral("ElencoSpeciale.rpt");
        fixture();
    }

    void cleanup()
    {
        setReportPrinters(std::move(m_salvate));
        m_stampanti = nullptr;
        m_env.reset();
    }

    void intestazione_data()
    {
        QTest::addColumn<int>("documento");
        QTest::addColumn<QString>("atteso");
        // The counterpart's apostrophe stays; a bank with an agency adds
        // it with its codes, one without gives the description alone; an
        // empty reference gives empty texts.
        QTest::newRow("fattura") << 1
                                 << "1|15|2024|2024-03-05 00:00:00|Ordine 3|P-15|FT|FATTURA|||||7|Bar dell'Angolo|"
                                    "Via Roma 1|||Udine|||01234567890||||RB30|Ri.Ba. 30 gg|B1|"
                                    "Banca Uno Ag. Centro ABI:01234 CAB:05678||||||||||NULL||NULL|NULL|||||NULL|NULL|NULL|"
                                    "0|0|Grazie per l'acquisto|12|||Aut. 44|1|33|5.34|38.34";
        QTest::newRow("scontrino") << 2
                                   << "2|16|2024|2024-03-06 00:00:00|||SC|SCONTRINO|||||||||||||||||||B2|Banca Due|"
                                      "|||||||||NULL||NULL|NULL|||||NULL|NULL|NULL|0|0|Grazie per l'acquisto|NULL||||1|"
                                      "0|0|0";
    }

    void intestazione()
    {
        QFETCH(int, documento);
        QFETCH(QString, atteso);
        const QString file = prepara({documento});
        QVERIFY(!file.isEmpty());
        const QStringList r = righe(file, QStringLiteral("SELECT * FROM Movimenti"));
        QCOMPARE(r.size(), 1);
        // The column list of the print schema puts the header's columns in
        // the writer's order.
        QCOMPARE(r.first().count(u'|') + 1, 59);
        QCOMPARE(r.first(), atteso);
        QCOMPARE(finestreErrore(), 0);
        rimuoviFileStampa(file);
    }

    void righeDistinta_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("attese");
        // As stored: every line, the kits with VAT "0" and rate 0.
        QTest::newRow("completa")
            << 0
            << QStringList{
                   "15|VITE|1|0.5|0|0.5|0.11|5|1.1|6.1|22|Iva 22%|22|ACM|2024-03-05 09:00:00|V1|0||PZ",
                   "11|*KIT|2|0|0|0|0|0|0|0|0|0|0|ACM|2024-03-05 09:01:00|V2|0||PZ",
                   "14|CART|3|10|1|9|1.98|18|3.96|21.96|22|Iva 22%|22|ACM|2024-03-05 09:02:00|V1|-1|REG-7|PZ",
                   "12|PANE|4|3|0|3|0|3|0|3|||NULL||2024-03-05 09:03:00|V1|0||PZ",
                   "13|NOTA|5|7|0|7|0.28|7|0.28|7.28|04|Iva 4%|4||NULL||0||",
                   "16|*KIT2|6|0|0|0|0|0|0|0|0|0|0|ACM|2024-03-05 09:05:00|V2|-1|REG-9|PZ"};
        // Folded: the kit carries its components' sums and the last
        // component's VAT (a component without VAT gives empty texts and
        // 0), its own time, salesman and special-list flags; the kit as
        // last line without components keeps the VAT of the last component
        // read and sums 0.
        const QStringList piegate{
            "15|VITE|1|0.5|0|0.5|0.11|5|1.1|6.1|22|Iva 22%|22|ACM|2024-03-05 09:00:00|V1|0||PZ",
            "11|*KIT|2|13|0|12|1.98|21|3.96|24.96|||0|ACM|2024-03-05 09:01:00|V2|0||PZ",
            "13|NOTA|5|7|0|7|0.28|7|0.28|7.28|04|Iva 4%|4||NULL||0||",
            "16|*KIT2|6|0|0|0|0|0|0|0|||0|ACM|2024-03-05 09:05:00|V2|-1|REG-9|PZ"};
        QTest::newRow("come unico prodotto") << 1 << piegate;
        QTest::newRow("come composizione") << 2 << piegate;
    }

    void righeDistinta()
    {
        QFETCH(int, tipo);
        QFETCH(QStringList, attese);
        gTipoStampaDistinta = qint16(tipo);
        const QString file = prepara({1});
        QVERIFY(!file.isEmpty());
        const QStringList r = righe(
            file, QStringLiteral("SELECT RID, CodProdotto, POS, Prezzo, ScontoNetto, PrezzoNetto, IVA, TotPrezzoNetto, "
                                 "TotaleIVA, TotaleRiga, CodIva, DESCIVA, VALOREIVA, CODMARCA, DATAORA, CODVENDITORE, "
                                 "ElencoSpeciale, NumRegistrazione, CODUM FROM DettagliMovimento ORDER BY POS"));
        QCOMPARE(r, attese);
        QCOMPARE(finestreErrore(), 0);
        rimuoviFileStampa(file);
    }

    void kitConsecutivi()
    {
        // Two kits one after the other, each with its own component: each
        // folded row sums its own components only; a component with no kit
        // before it (the first line read) prints as it is.
        QVERIFY(esegui(QStringLiteral(
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) VALUES (3, 17, 2024, '2024-03-07 00:00:00', 101)")));
        QVERIFY(esegui(QStringLiteral(
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, Prezzo, PrezzoNetto, TotaleRiga, "
            "FK_IVA, Pos, IK_DETTAGLIOMOVIMENTO) VALUES "
            "(30, 3, 101, 'VITE', 1, 1, 1, 101, 1, 99), (31, 3, 103, '*KIT', 0, 0, 0, NULL, 2, NULL), "
            "(32, 3, 101, 'VITE', 2, 2, 2, 101, 3, 31), (33, 3, 105, '*KIT2', 0, 0, 0, NULL, 4, NULL), "
            "(34, 3, 104, 'PANE', 4, 4, 4, 102, 5, 33), (35, 3, 104, 'PANE', 8, 8, 8, 102, 6, 33)")));
        gTipoStampaDistinta = 1;
        const QString file = prepara({3});
        QVERIFY(!file.isEmpty());
        QCOMPARE(righe(file, QStringLiteral("SELECT RID, Prezzo, TotaleRiga, CodIva FROM DettagliMovimento ORDER BY POS")),
                 (QStringList{"30|1|1|22", "31|2|2|22", "33|12|12|04"}));
        rimuoviFileStampa(file);
    }

    void scadenzeELogo()
    {
        const QString file = prepara({1});
        QVERIFY(!file.isEmpty());
        QCOMPARE(righe(file, QStringLiteral("SELECT * FROM Scadenze ORDER BY DATA")),
                 (QStringList{"101|1|2024-04-30 00:00:00|60", "102|1|2024-05-31 00:00:00|60.5"}));
        const QStringList logo = righe(file, QStringLiteral("SELECT RID, hex(Logo) FROM Logo"));
        QCOMPARE(logo, QStringList{QStringLiteral("1|") + QString::fromLatin1(kLogo.toHex().toUpper())});
        rimuoviFileStampa(file);
        // A document without journal entry has no due dates.
        const QString file2 = prepara({2});
        QVERIFY(righe(file2, QStringLiteral("SELECT * FROM Scadenze")).isEmpty());
        rimuoviFileStampa(file2);
    }

    void senzaLogo()
    {
        // A new installation ships no logo: the document prints without
        // one, with no error window and nothing in Err.log.
        QVERIFY(QFile::remove(gReportPath + QStringLiteral("Logo.bmp")));
        const QString file = prepara({1});
        QVERIFY(!file.isEmpty());
        QVERIFY(righe(file, QStringLiteral("SELECT RID FROM Logo")).isEmpty());
        QCOMPARE(righe(file, QStringLiteral("SELECT RID FROM Movimenti")), QStringList{"1"});
        rimuoviFileStampa(file);
        QCOMPARE(printRecord(1, true), QDate::currentDate());
        QCOMPARE(m_stampanti->pdfs.size(), 1);
        QVERIFY(testoPdf(m_stampanti->pdfs.first()).contains(QStringLiteral("FATTURA")));
        QCOMPARE(m_env->msg().calls().size(), 0);
        QVERIFY(!QFile::exists(fileErrLog()));
    }

    void sottoNumero()
    {
        // The client's sale: the lines of its sub-number only, the header
        // whole but for the totals, which are the sale's (with VAT: 0.61 +
        // 12.2 at 22 %, 2.31 of VAT), as is the VAT summary.
        QVERIFY(esegui(QStringLiteral("UPDATE Movimenti SET ID_CASSA = 1, TOTIMPONIBILE = 15.8, TOTIMPOSTA = 2.55, "
                                      "TOTDOCUMENTO = 19.05 WHERE RID = 2")));
        const QString file = prepara({2}, 3);
        QVERIFY(!file.isEmpty());
        QCOMPARE(righe(file, QStringLiteral("SELECT RID, EXTRAPROG FROM DettagliMovimento ORDER BY POS")),
                 (QStringList{"21|3", "23|3"}));
        QCOMPARE(righe(file, QStringLiteral("SELECT RID, TOTIMPONIBILE, TOTIMPOSTA, TOTDOCUMENTO FROM Movimenti")),
                 QStringList{"2|10.5|2.31|12.81"});
        QCOMPARE(righe(file, QStringLiteral("SELECT CODIVA, IMPONIBILE, IMPOSTA FROM RiepilogoIva")),
                 QStringList{"22|10.5|2.31"});
        rimuoviFileStampa(file);
    }

    void nessunDocumento()
    {
        const QString file = prepara({999});
        QVERIFY(!file.isEmpty());
        for (const char* t : {"Movimenti", "DettagliMovimento", "Scadenze"})
            QVERIFY2(righe(file, QStringLiteral("SELECT * FROM ") + QLatin1String(t)).isEmpty(), t);
        QCOMPARE(righe(file, QStringLiteral("SELECT RID FROM Logo")), QStringList{"1"});
        rimuoviFileStampa(file);
    }

    void elencoChiavi_data()
    {
        QTest::addColumn<QList<qint32>>("chiavi");
        QTest::addColumn<QStringList>("testate");
        QTest::addColumn<QStringList>("documentiRighe");
        QTest::newRow("due documenti") << QList<qint32>{2, 1} << QStringList{"1", "2"} << QStringList{"1", "2"};
        QTest::newRow("chiave ripetuta") << QList<qint32>{1, 1} << QStringList{"1"} << QStringList{"1"};
        QTest::newRow("una chiave mancante") << QList<qint32>{999, 2} << QStringList{"2"} << QStringList{"2"};
        QTest::newRow("nessuna chiave") << QList<qint32>{} << QStringList{} << QStringList{};
    }

    void elencoChiavi()
    {
        // The documents named by the keys, each once, the others never.
        QFETCH(QList<qint32>, chiavi);
        const QString file = prepara(chiavi);
        QVERIFY(!file.isEmpty());
        QTEST(righe(file, QStringLiteral("SELECT RID FROM Movimenti ORDER BY RID")), "testate");
        QTEST(righe(file, QStringLiteral("SELECT DISTINCT FK_MOVIMENTO FROM DettagliMovimento ORDER BY FK_MOVIMENTO")),
              "documentiRighe");
        QTEST(righe(file, QStringLiteral("SELECT DISTINCT FK_MOVIMENTO FROM RiepilogoIva ORDER BY FK_MOVIMENTO")),
              "documentiRighe");
        // Only document 1 has due dates.
        QCOMPARE(righe(file, QStringLiteral("SELECT DISTINCT FK_MOVIMENTO FROM Scadenze")).size(),
                 chiavi.contains(1) ? 1 : 0);
        rimuoviFileStampa(file);
    }

    void passoFallito()
    {
        // A template whose due-date table refuses rows: the header and the
        // lines were already written; the whole build is rolled back and
        // no file stays behind.
        const QString modello = m_env->programFolder() + QStringLiteral("/printdbTemplate.db");
        QString err;
        QVERIFY2(schema::creaFileSQLite(modello, schema::stampa(), &err), qPrintable(err));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("modello"));
            db.setDatabaseName(modello);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON Scadenze BEGIN "
                                          "SELECT RAISE(ABORT, 'rifiutata'); END")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("modello"));
        QString file;
        QVERIFY(!preparaDocumentoStampa({1}, false, -1, &file));
        QVERIFY(file.isEmpty());
        QVERIFY(finestreErrore() >= 1);
        QCOMPARE(fileStampa(m_env->programFolder()), QStringList());
        // Document 2 has no due dates: the same template builds it.
        QVERIFY(preparaDocumentoStampa({2}, false, -1, &file));
        QCOMPARE(righe(file, QStringLiteral("SELECT RID FROM Movimenti")), QStringList{"2"});
        rimuoviFileStampa(file);
    }

    // Two computers running the program from one folder: a print removes
    // the files this computer's stopped programs left, never another
    // computer's (its process numbers mean nothing here), nor one of a
    // program still running, nor a name it cannot read.
    void fileDiDueComputer()
    {
        // A process number that has ended, and one that runs.
        QProcess finito;
        finito.start(QStringLiteral("true"), {});
        QVERIFY(finito.waitForStarted());
        const qint64 pidMorto = finito.processId();
        QVERIFY(finito.waitForFinished());
        QVERIFY(pidMorto > 0);
        QProcess vivo;
        vivo.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(vivo.waitForStarted());
        const QString qui = computerFileStampa();
        QVERIFY(!qui.isEmpty() && !qui.contains(u'/'));
        const QString cartella = m_env->programFolder();
        const QStringList restano{
            QStringLiteral("printdb-ALTRO-%1-1.db").arg(pidMorto),           // another computer's
            QStringLiteral("printdb-%1-%2-1.db").arg(qui).arg(vivo.processId()), // still running here
            QStringLiteral("printdb-%1-1.db").arg(pidMorto),                 // no computer in the name
        };
        const QString via = QStringLiteral("printdb-%1-%2-7.db").arg(qui).arg(pidMorto);
        for (const QString& f : restano + QStringList{via, via + QStringLiteral("-wal")}) {
            QFile file(cartella + u'/' + f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString nuovo = creaFileStampa();
        vivo.kill();
        vivo.waitForFinished();
        QVERIFY(!nuovo.isEmpty());
        QVERIFY2(QFileInfo(nuovo).fileName().startsWith(QStringLiteral("printdb-") + qui + u'-'), qPrintable(nuovo));
        QStringList attesi = restano + QStringList{QFileInfo(nuovo).fileName()};
        attesi.sort();
        QStringList presenti = fileStampa(cartella);
        presenti.sort();
        QCOMPARE(presenti, attesi);
        rimuoviFileStampa(nuovo);
        for (const QString& f : restano)
            QFile::remove(cartella + u'/' + f);
    }

    void fileNonCreato()
    {
        // A template that cannot be copied (here a folder of that name).
        QVERIFY(QDir().mkpath(m_env->programFolder() + QStringLiteral("/printdbTemplate.db")));
        QString file;
        QVERIFY(!preparaDocumentoStampa({1}, false, -1, &file));
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Si è verificato un errore durante la creazione del Documento di Stampa. "
                                            "[Rif: Creazione TEMP_DB].\nImpossibile continuare")});
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Critical);
        QVERIFY(printRecord(1, true).isNull());
        QVERIFY(m_stampanti->pdfs.isEmpty());
        QVERIFY(ado().getValueBySQL(QStringLiteral("SELECT DATASTAMPA FROM Movimenti WHERE RID = 1")).isNull());
    }

    // The VAT summary of the print database: one row per VAT code of the
    // lines that carry an amount (no row for a kit's own line), in line
    // order, nor for a line with no amount; the VAT per rate on the rate's
    // sum, taken out of the gross for a document with prices with VAT and
    // for a counter sale.
    void riepilogoIva_data()
    {
        QTest::addColumn<int>("documento");
        QTest::addColumn<QString>("modifica");
        QTest::addColumn<QStringList>("attese");
        // 5 + 18 at 22 %: 5.06; the line without VAT code; 7 at 4 %.
        QTest::newRow("prezzi senza iva") << 1 << QString()
                                          << QStringList{"1|22|Iva 22%|22|23|5.06", "1|||0|3|0", "1|04|Iva 4%|4|7|0.28"};
        // 0.61 + 12.2 = 12.81 at 22 %: 2.31 out of it; 6.24 at 4 %: 0.24.
        QTest::newRow("vendita al banco") << 2 << QStringLiteral("UPDATE Movimenti SET ID_CASSA = 1 WHERE RID = 2")
                                          << QStringList{"2|22|Iva 22%|22|10.5|2.31", "2|04|Iva 4%|4|6|0.24"};
        QTest::newRow("prezzi con iva") << 2 << QStringLiteral("UPDATE Movimenti SET USAPREZZIIVA = 1 WHERE RID = 2")
                                        << QStringList{"2|22|Iva 22%|22|10.5|2.31", "2|04|Iva 4%|4|6|0.24"};
        // 0.25 at 22 % and 0.25 at 10 %: 0.06 and 0.03.
        QTest::newRow("mezzo centesimo")
            << 2
            << QStringLiteral("UPDATE DettagliMovimento SET TotPrezzoNetto = CASE WHEN RID = 23 THEN 0 ELSE 0.25 END, "
                              "TotaleRiga = CASE WHEN RID = 23 THEN 0 ELSE TotaleRiga END, "
                              "FK_IVA = CASE WHEN RID = 22 THEN 103 ELSE FK_IVA END WHERE FK_Movimento = 2")
            << QStringList{"2|22|Iva 22%|22|0.25|0.06", "2|10|Iva 10%|10|0.25|0.03"};
    }

    void riepilogoIva()
    {
        QFETCH(int, documento);
        QFETCH(QString, modifica);
        QVERIFY(esegui(QStringLiteral("INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (103, '10', 'Iva 10%', 10)")));
        if (!modifica.isEmpty())
            QVERIFY(esegui(modifica));
        const QString file = prepara({documento});
        QVERIFY(!file.isEmpty());
        QTEST(righe(file, QStringLiteral("SELECT FK_MOVIMENTO, CODIVA, DESCIVA, VALOREIVA, IMPONIBILE, IMPOSTA "
                                         "FROM RiepilogoIva ORDER BY RID")),
              "attese");
        QCOMPARE(finestreErrore(), 0);
        rimuoviFileStampa(file);
    }

    void stampaDiretta()
    {
        const QDate data = printRecord(1, true);
        QCOMPARE(data, QDate::currentDate());
        QCOMPARE(finestreErrore(), 0);
        QCOMPARE(m_stampanti->pdfs.size(), 1);
        const QString testo = testoPdf(m_stampanti->pdfs.first());
        const QStringList attesi = {
            QStringLiteral("FATTURA"),       QStringLiteral("N. 15 / 2024 del 05/03/2024"),
            QStringLiteral("Bar dell'Angolo"), QStringLiteral("Vite M4"),
            QStringLiteral("Kit pulizia"),   QStringLiteral("Cartucce"),
            QStringLiteral("Trasporto"),     QStringLiteral("Kit armi"),
            QStringLiteral("Totale documento"), QStringLiteral("38,34"),
            QStringLiteral("Riepilogo IVA"), QStringLiteral("Scadenze"),
            QStringLiteral("30/04/2024"),    QStringLiteral("60,00"),
            QStringLiteral("31/05/2024"),    QStringLiteral("60,50")};
        qsizetype at = 0;
        for (const QString& e : attesi) {
            const qsizetype i = testo.indexOf(e, at);
            QVERIFY2(i >= 0, qPrintable(QStringLiteral("manca, o fuori posto: ") + e + u'\n' + testo));
            at = i + e.size();
        }
        // The VAT summary: one line per rate with taxable and tax.
        QVERIFY2(testo.contains(QRegularExpression(QStringLiteral("22 +Iva 22% +23,00 +5,06"))), qPrintable(testo));
        QVERIFY2(testo.contains(QRegularExpression(QStringLiteral("04 +Iva 4% +7,00 +0,28"))), qPrintable(testo));
        QVERIFY(testo.contains(QStringLiteral("Banca Uno Ag. Centro ABI:01234 CAB:05678")));
        QVERIFY(!testo.contains(QStringLiteral("SCONTRINO")));
        // The print database of a direct print goes once printed.
        QCOMPARE(fileStampa(m_env->programFolder()), QStringList());
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT DATASTAMPA FROM Movimenti WHERE RID = 1")).toString().left(10),
                 QDate::currentDate().toString(Qt::ISODate));
    }

    void primaDataResta()
    {
        QVERIFY(esegui(QStringLiteral("UPDATE Movimenti SET DATASTAMPA = '2024-03-10 00:00:00' WHERE RID = 1")));
        QCOMPARE(printRecord(1, true), QDate(2024, 3, 10));
        QCOMPARE(printRecord(2, true), QDate::currentDate());
        QCOMPARE(printRecord(2, true), QDate::currentDate());
        QCOMPARE(m_stampanti->pdfs.size(), 3);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT DATASTAMPA FROM Movimenti WHERE RID = 1")).toDateTime(),
                 QDateTime(QDate(2024, 3, 10), QTime(0, 0)));
        // A key of 0 or less prints nothing.
        QVERIFY(printRecord(0, true).isNull());
        QCOMPARE(m_stampanti->pdfs.size(), 3);
    }

    void elencoSpeciale()
    {
        printElencoSpeciale(1, true);
        QCOMPARE(finestreErrore(), 0);
        QCOMPARE(m_stampanti->pdfs.size(), 1);
        const QString testo = testoPdf(m_stampanti->pdfs.first());
        for (const char* e : {"Cartucce", "REG-7", "Kit armi", "REG-9", "Bar dell'Angolo", "Aut. 44"})
            QVERIFY2(testo.contains(QString::fromUtf8(e)), qPrintable(QString::fromUtf8(e) + u'\n' + testo));
        for (const char* e : {"Vite M4", "Trasporto", "Kit pulizia", "Pane"})
            QVERIFY2(!testo.contains(QString::fromUtf8(e)), qPrintable(QString::fromUtf8(e) + u'\n' + testo));
        // No print date for the special list.
        QVERIFY(ado().getValueBySQL(QStringLiteral("SELECT DATASTAMPA FROM Movimenti WHERE RID = 1")).isNull());
    }

    void dueStampeInsieme()
    {
        // Two print databases alive at once (the back office and the
        // client on one machine): each holds its own document.
        const QString a = prepara({1});
        QString b;
        QVERIFY(preparaDocumentoStampa({2}, true, -1, &b));
        QVERIFY(!a.isEmpty() && !b.isEmpty() && a != b);
        QCOMPARE(QFileInfo(b).absolutePath(), QFileInfo(m_env->programFolder() + QStringLiteral("/..")).absoluteFilePath());
        QCOMPARE(righe(a, QStringLiteral("SELECT RID FROM Movimenti")), QStringList{"1"});
        QCOMPARE(righe(b, QStringLiteral("SELECT RID FROM Movimenti")), QStringList{"2"});
        QCOMPARE(righe(b, QStringLiteral("SELECT count(*) FROM DettagliMovimento")), QStringList{"3"});
        rimuoviFileStampa(a);
        rimuoviFileStampa(b);
        QVERIFY(!QFileInfo::exists(a) && !QFileInfo::exists(b));
    }

    void anteprima()
    {
        // The preview of document 1 stays open while document 2 is printed
        // directly; printing from the preview prints document 1, and the
        // preview's file goes when it closes.
        QCOMPARE(printRecord(1, false), QDate::currentDate());
        auto* f = QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<frmPreview*>(w))
                    return p;
            return static_cast<frmPreview*>(nullptr);
        }();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Stampa Fattura P-15"));
        QCOMPARE(fileStampa(m_env->programFolder()).size(), 1);
        QCOMPARE(printRecord(2, true), QDate::currentDate());
        QCOMPARE(m_stampanti->pdfs.size(), 1);
        f->cmdAction[6]->click();
        QCOMPARE(m_stampanti->pdfs.size(), 2);
        const QString testo = testoPdf(m_stampanti->pdfs.last());
        QVERIFY2(testo.contains(QStringLiteral("FATTURA")) && testo.contains(QStringLiteral("Kit pulizia")),
                 qPrintable(testo));
        QVERIFY(!testo.contains(QStringLiteral("SCONTRINO")));
        QPointer<frmPreview> g(f);
        f->cmdAction[7]->click();
        QTRY_VERIFY(g.isNull());
        QCOMPARE(fileStampa(m_env->programFolder()), QStringList());
        QCOMPARE(finestreErrore(), 0);
    }
};

// Every case on SQLite; on MariaDB, where each case costs a schema of its
// own, the cases that read the company database in ways the kinds could
// tell apart (header, lines and kits, sub-number, the print and its date),
// unless the command line names its own.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int rc = 0;
    {
        tst_stampaDocumento t(TipoDb::Sqlite);
        rc |= QTest::qExec(&t, argc, argv);
    }
    QStringList args = app.arguments();
    if (std::none_of(args.begin() + 1, args.end(), [](const QString& a) { return !a.startsWith(u'-'); }))
        args << QStringLiteral("intestazione") << QStringLiteral("righeDistinta") << QStringLiteral("sottoNumero")
             << QStringLiteral("stampaDiretta") << QStringLiteral("primaDataResta");
    tst_stampaDocumento t(TipoDb::MySql);
    rc |= QTest::qExec(&t, args);
    return rc;
}
#include "tst_stampaDocumento.moc"
