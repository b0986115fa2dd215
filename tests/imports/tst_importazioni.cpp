// The imports without their windows: the tab-file reader as a table of
// files, the header check, and the product and price runs on both database
// kinds against a small fixture.

#include "common/bCodiciFiscali.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "imports/bFileTab.h"
#include "imports/bImportaListino.h"
#include "imports/bImportaProdotti.h"
#include "platform/Currency.h"
#include "products/bCodiciProdotto.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QDate>
#include <QFile>
#include <QSet>
#include <QtTest>

using namespace importazioni;

namespace {

// Source name handed to the access object by the tests' own reads and inserts; the runs under test
// are given a form name such as frmImportazioneProdotti instead, except where getElencoCampi()
// alone is checked.
const QString kSrc = QStringLiteral("tst_importazioni");
// The fixed time set as the products clock in initTestCase(). Generated barcodes and the
// modification date of a product run follow from it, so both can be compared exactly: 2013-03-05
// 14:07:09 gives the twelve digits 130305140709, and the check digit follows them.
const QDateTime kAdesso(QDate(2013, 3, 5), QTime(14, 7, 9));

// Runs a query for a single value and disconnects before returning, so that a check leaves no
// connection open behind it.
QVariant valore(const QString& sql, const QVariantList& p = {})
{
    const QVariant v = ado().getValueBySQL(sql, p, kSrc);
    ado().disconnect();
    return v;
}

// Inserts one master row and returns its RID. Table and column names are joined into the statement
// as text, so pass literals here; the values travel as parameters, in the order of the columns.
qint32 inserisci(const QString& tabella, const QStringList& colonne, const QVariantList& valori)
{
    QStringList segni;
    // One placeholder for each column: a single CODICE gives INSERT INTO Marche(CODICE) VALUES
    // (?). The list of values must have the same length as the list of columns.
    for (qsizetype i = 0; i < colonne.size(); ++i)
        segni << QStringLiteral("?");
    const qint32 k = ado().getIDByInsert(QStringLiteral("INSERT INTO ") + tabella + u'(' + colonne.join(u',')
                                             + QStringLiteral(") VALUES (") + segni.join(u',') + u')',
                                         valori, kSrc, QStringLiteral("RID"), tabella);
    ado().disconnect();
    return k;
}

// One product's columns, read by code and brand.
QVariantMap prodotto(const QString& codice, qint32 marca)
{
    QVariantMap m;
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT * FROM Prodotti WHERE CODICE = ? AND FK_MARCA = ?"), {codice, marca}, kSrc);
    // No match, or a recordset that did not open, leaves the map empty. A later value() is then an
    // invalid QVariant, whose isNull() is true and whose toInt() is 0, so a check for Null needs
    // another check beside it proving that the product was found. With several matches the first
    // row is taken.
    if (rs && !rs->isEOF())
        for (int i = 0; i < rs->fieldCount(); ++i)
            m.insert(rs->fieldName(i).toUpper(), rs->value(i));
    // The recordset is closed before its connection goes away; the values are already copied into
    // the map.
    chiudiRecordset(rs);
    ado().disconnect();
    return m;
}

// Prices are compared as Currency, so that 12.5 read back from either database kind equals the
// expected amount without depending on the type or the decimals of the returned QVariant.
Currency soldi(const QVariant& v)
{
    return Currency::fromVariant(v);
}

// A snapshot of the whole table in RID order. Taken before and after a run, two equal lists prove
// that the run wrote nothing, or that its rollback undid each row and column it had touched.
QStringList tuttiProdotti()
{
    return righeQuery(QStringLiteral("SELECT * FROM Prodotti ORDER BY RID"));
}

} // namespace

// The reader and the header check need no database.
class tst_fileTab : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the raw bytes of a file, the texts expected from it and their line numbers,
    // which start at 1. The bytes are spelled out because line ends and encoding are what is being
    // tested.
    void righe_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QStringList>("attese");
        QTest::addColumn<QList<int>>("numeri");
        const QStringList ab{QStringLiteral("a\tb"), QStringLiteral("c")};
        QTest::newRow("CR LF") << QByteArray("a\tb\r\nc\r\n") << ab << QList<int>{1, 2};
        QTest::newRow("LF") << QByteArray("a\tb\nc\n") << ab << QList<int>{1, 2};
        QTest::newRow("CR") << QByteArray("a\tb\rc\r") << ab << QList<int>{1, 2};
        // CR LF must count as one line end and a lone LF or CR as one each. If CR LF were taken as
        // two, an empty line would appear after "a" and the numbers would run to 5.
        QTest::newRow("mista") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"}
                               << QList<int>{1, 2, 3, 4};
        QTest::newRow("ultima senza fine") << QByteArray("a\tb\r\nc") << ab << QList<int>{1, 2};
        QTest::newRow("righe vuote") << QByteArray("a\n\n\r\n\nb\n") << QStringList{"a", "", "", "", "b"}
                                     << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("spazi davanti") << QByteArray("  a\t b \n") << QStringList{"  a\t b "} << QList<int>{1};
        // The byte order mark must not end up in the first field, or the first column name of a
        // file would not be recognised. The literal is split after the mark because a hex escape
        // takes in all the hex digits that follow, and "caff" is made of them.
        QTest::newRow("UTF-8 con BOM") << QByteArray("\xEF\xBB\xBF" "caff\xC3\xA8\t\xE2\x82\xAC\n")
                                       << QStringList{QStringLiteral("caffè\t€")} << QList<int>{1};
        QTest::newRow("UTF-8 senza BOM") << QByteArray("caff\xC3\xA8\t\xE2\x82\xAC\n")
                                         << QStringList{QStringLiteral("caffè\t€")} << QList<int>{1};
        // The byte E0 followed by a TAB is not valid UTF-8, so the text is read as Windows-1252,
        // where E0 is "à" and 80 is the euro sign.
        QTest::newRow("Windows-1252") << QByteArray("citt\xE0\t\x80 5\r\n")
                                      << QStringList{QStringLiteral("città\t€ 5")} << QList<int>{1};
        // Quotes and backslashes are plain characters to this reader: they neither enclose a field
        // nor escape anything, and come back as they were.
        QTest::newRow("virgolette, segno e barra") << QByteArray("\"a\"\t\xC2\xA4\ta\\b\n")
                                                   << QStringList{QStringLiteral("\"a\"\t¤\ta\\b")} << QList<int>{1};
        // An empty file is read successfully and gives no lines; false is kept for a file that
        // cannot be opened, as checked at the end of righe().
        QTest::newRow("vuoto") << QByteArray() << QStringList{} << QList<int>{};
    }

    void righe()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QStringList, attese);
        QFETCH(QList<int>, numeri);
        QTemporaryDir dir;
        const QString nome = dir.filePath(QStringLiteral("f.txt"));
        QFile f(nome);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dati);
        // Closing flushes the buffered bytes to disk; without it the reader could open the file
        // before they are there.
        f.close();
        QList<RigaFile> righe;
        QVERIFY(leggiRigheFile(nome, righe));
        QStringList testi;
        QList<int> letti;
        for (const RigaFile& r : righe) {
            testi << r.testo;
            letti << r.numero;
        }
        QCOMPARE(testi, attese);
        QCOMPARE(letti, numeri);
        // A field is the text between TABs, blanks kept.
        QCOMPARE(campiRiga(QStringLiteral(" a \t\tb ")), QStringList({" a ", "", "b "}));
        QList<RigaFile> nessuna;
        QVERIFY(!leggiRigheFile(dir.filePath(QStringLiteral("manca.txt")), nessuna));
    }

    // The flags separate three levels: ignorate says that some column was not recognised, critico
    // that the header cannot be used, importabile that a run can start. ok is the strictest: an
    // ignored column makes it false even when the run is allowed.
    void intestazione_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("colonne");
        QTest::addColumn<bool>("ignorate");
        QTest::addColumn<bool>("barcode");
        QTest::addColumn<bool>("critico");
        QTest::addColumn<bool>("importabile");
        QTest::addColumn<bool>("ok");
        QTest::newRow("minuscole") << "codice\tDescrizione\tprezzoacq\n1\tx\t2"
                                   << QStringList{"codice", "Descrizione", "prezzoacq"} << false << false << false
                                   << true << true;
        // An unrecognised column is shown with "! " before its name. The name here keeps its own
        // leading blank, hence two spaces in "!  CODICE". Names are not trimmed, so CODICE is not
        // found as the first column and the header is critical.
        QTest::newRow("spazio davanti a CODICE") << " CODICE\tBARCODE\n1\t2" << QStringList{"!  CODICE", "BARCODE"}
                                                 << true << true << true << false << false;
        QTest::newRow("NOTE ignorata") << "CODICE\tNOTE\tbarcode\n1\tx\t2"
                                       << QStringList{"CODICE", "! NOTE", "barcode"} << true << true << false << true
                                       << false;
        // The header is acceptable, so critico is false, but there is no row to import and
        // importabile is false as well: the two flags are not opposites.
        QTest::newRow("solo intestazione") << "CODICE\tNOTE\r\n" << QStringList{"CODICE", "! NOTE"} << true << false
                                           << false << false << false;
        QTest::newRow("prima riga vuota") << "\nCODICE\n1" << QStringList{"! "} << true << false << true << false
                                          << false;
        // Both names are known and nothing is ignored, yet the header is critical: CODICE has to
        // be the first column.
        QTest::newRow("CODICE non prima") << "DESCRIZIONE\tCODICE\nx\t1" << QStringList{"DESCRIZIONE", "CODICE"}
                                          << false << false << true << false << false;
    }

    void intestazione()
    {
        QFETCH(QString, testo);
        QFETCH(QStringList, colonne);
        QFETCH(bool, ignorate);
        QFETCH(bool, barcode);
        QFETCH(bool, critico);
        QFETCH(bool, importabile);
        QFETCH(bool, ok);
        const ListaProdotti l = leggiListaProdotti(righeDiTesto(testo));
        QCOMPARE(l.colonne, colonne);
        QCOMPARE(l.colonneIgnorate, ignorate);
        QCOMPARE(l.colonnaBarcode, barcode);
        QCOMPARE(l.critico, critico);
        QCOMPARE(l.importabile(), importabile);
        QCOMPARE(l.tuttoRiconosciuto(), ok);
    }

    // Empty lines add no row, rows keep file order and their line numbers,
    // fields beyond the header are dropped.
    void righeDellaLista()
    {
        const ListaProdotti l = leggiListaProdotti(
            righeDiTesto(QStringLiteral("CODICE\tDESCRIZIONE\r\nB\tuno\textra\r\n\r\nA\tdue\r\n\r\n")));
        QCOMPARE(l.righe, QList<QStringList>({{"B", "uno"}, {"A", "due"}}));
        QCOMPARE(l.numeri, QList<int>({2, 4}));
        // The columns of the INSERT are the program's names.
        const ListaProdotti m = leggiListaProdotti(
            righeDiTesto(QStringLiteral("codice\tnote\tprezzoacq\tprezzoven\tDescrizione\n1")));
        // The file columns come first, in file order and under their database names: prezzoacq
        // becomes PREZZOACQUISTO, prezzoven LISTINO1, and note disappears. The columns that the
        // program fills by itself follow, with BARCODE among them because this file has none.
        cImportazioneProdotti imp(m, {}, kSrc);
        QCOMPARE(imp.getElencoCampi(),
                 QStringLiteral("CODICE, PREZZOACQUISTO, LISTINO1, DESCRIZIONE, FK_GRUPPO, FK_CATEGORIA, FK_MARCA, "
                                "FK_IVA, FK_UNITAMISURA, FK_CATSCOACQ, FK_CATSCOVEN, BARCODE, GIACENZA, "
                                "DISTINTABASE, DATAULTIMAMODIFICA, DISABILITATO, EAN13CODE, SETGIACENZA, FK_ORDINE"));
    }

    // The summary names at most kMaxRigheRiepilogo lines of each kind and
    // counts the others.
    void riepilogoLungo()
    {
        EsitoImportazione e;
        e.stato = EsitoImportazione::Completata;
        for (int r = 2; r < 2 + kMaxRigheRiepilogo + 5; ++r)
            e.segnalate << RigaSegnalata{r, true, QStringLiteral("codice vuoto")};
        e.nonValide = int(e.segnalate.size());
        const QString t = testoRiepilogo(e);
        QVERIFY2(t.contains(QStringLiteral("\n\nRighe non importate: 45\nRiga 2: codice vuoto\n")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Riga %1: ").arg(kMaxRigheRiepilogo + 1)));
        QVERIFY(!t.contains(QStringLiteral("Riga %1: ").arg(kMaxRigheRiepilogo + 2)));
        QVERIFY(t.endsWith(QStringLiteral("\n... e altre 5")));
        // With no line of the other kind its heading is left out altogether, rather than shown
        // with a count of zero.
        QVERIFY(!t.contains(QStringLiteral("da controllare")));
    }

    // The statement of a price line: only the filled fields; a price that
    // is not a number is 0, a date that is not a date Null, and both are
    // named as unreadable.
    void rigaListino()
    {
        // The nine fields are brand, code, reference price, purchase price, sale price, prices 2,
        // 3 and 4, and the date. Field 4 holds a blank and counts as not filled, so LISTINO1 is
        // absent from the statement; "n.d." and the impossible date are filled, so their columns
        // are written.
        const auto a = aggiornamentoListino(
            {"ACME", "ART1", "", "10,50", " ", "n.d.", "", "", "2012-13-45"}, false, 0);
        QCOMPARE(a.sql, QStringLiteral("UPDATE Prodotti SET PrezzoAcquisto = ?, Listino2 = ?, DataListino = ?, "
                                       "DataUltimaModifica = ? WHERE Codice = ? AND FK_Marca = (SELECT RID FROM "
                                       "Marche WHERE Codice = ?)"));
        QCOMPARE(soldi(a.valori.at(0)), Currency::fromString(QStringLiteral("10.5")));
        QCOMPARE(soldi(a.valori.at(1)), Currency(0));
        QVERIFY(a.valori.at(2).isNull());
        // The first four values are the three fields and the modification time. The WHERE clause
        // then takes the code before the brand, the reverse of their order in the file; swapping
        // them would match no product or the wrong one.
        QCOMPARE(a.valori.mid(4), QVariantList({"ART1", "ACME"}));
        // Positions in the file line, counted from 0: 3 is the purchase price, 5 is price 2 and 8
        // the date. The unreadable ones are a part of the filled ones.
        QCOMPARE(a.campi, QList<int>({3, 5, 8}));
        QCOMPARE(a.illeggibili, QList<int>({5, 8}));
        QVERIFY(aggiornamentoListino({"ACME", "ART1", "", "", "", "", "", "", ""}, false, 0).vuoto());
        // A blank code gives no statement even though the line has a price, so the line updates
        // nothing instead of looking for a product with an empty code.
        QVERIFY(aggiornamentoListino({"ACME", " ", "1", "", "", "", "", "", ""}, false, 0).vuoto());
        // Here the exclusion of net-price products is on, with category 7. It also shows that a
        // date written day first is accepted.
        const auto d = aggiornamentoListino({"ACME", "ART1", "", "", "", "", "", "", "31/12/2012"}, true, 7);
        QVERIFY(d.sql.startsWith(QStringLiteral("UPDATE Prodotti SET DataListino = ?, DataUltimaModifica = ?")));
        QCOMPARE(d.valori.at(0).toDate(), QDate(2012, 12, 31));
        // COALESCE matters for products without a discount category: NULL <> 7 is not true in SQL,
        // so with both references Null the product would be left out of the update. Turned into 0,
        // it differs from 7 and the product is updated.
        QVERIFY(d.sql.endsWith(QStringLiteral(" AND (COALESCE(FK_CatScoAcq, 0) <> ? OR COALESCE(FK_CatScoVen, 0) <> ?)")));
        // No net-price category set: nothing is left out.
        QVERIFY(!aggiornamentoListino({"ACME", "ART1", "1", "", "", "", "", "", ""}, true, 0).sql.contains(
            QStringLiteral("COALESCE")));
    }
};

// The database tests, built for one database kind. The connection and the master rows live from
// initTestCase() to cleanupTestCase(), while init() empties the products before each test and each
// data row. A typical test creates products with esistente(), runs an import through importa() or
// execUpdateListini(), then compares the result, the messages shown and the columns read back.
class tst_importazioni : public QObject
{
    Q_OBJECT
public:
    explicit tst_importazioni(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    // RIDs of the master rows, 0 until initTestCase() has inserted them. The second brand,
    // m_altra, holds products with the same codes as those of m_acme, which shows whether a run
    // stays within its brand.
    qint32 m_acme = 0, m_altra = 0, m_iva = 0, m_iva2 = 0, m_gruppo = 0, m_cat = 0, m_um = 0, m_net = 0, m_sc = 0;

    // Writes a file in the environment's directory and returns its path. Truncate lets a test use
    // the same name again with shorter contents, as listinoFallito() does in its loop; the QFile
    // closes, and so flushes, when the function returns.
    QString file(const QString& nome, const QByteArray& dati)
    {
        const QString p = m_env->dir() + u'/' + nome;
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(dati);
        return p;
    }

    // A product of the fixture: brand, barcode, prices and references.
    qint32 esistente(const QString& codice, qint32 marca, const QString& barcode = QString(), double acq = 5,
                     double ven = 9)
    {
        cDatiTest d;
        cDatiTest::Prodotto p;
        p.codice = codice;
        p.descrizione = QStringLiteral("Vecchia ") + codice;
        p.iva = m_iva;
        p.prezzoAcquisto = acq;
        p.listino1 = ven;
        const qint32 k = d.prodotto(p);
        // Sets what the fixture product does not take directly. An empty barcode is stored as Null
        // through a typed empty QVariant, so a product without barcode does not hold an empty text
        // in that column. The stock of 7 is a value no import writes, which lets colonne() prove
        // that it is kept.
        esegui(QStringLiteral("UPDATE Prodotti SET FK_MARCA = ?, BARCODE = ?, EAN13CODE = ?, FK_CATEGORIA = ?, "
                              "GIACENZA = 7 WHERE RID = ?"),
               {marca, barcode.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(barcode),
                barcode.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(EncodeEAN13(barcode)), m_cat, k});
        return k;
    }

    // Takes the same path as a file, from the header check to the run, but starts from text in
    // memory. The result holds the counts and the state; what the user would see is collected in
    // m_env->msg().
    EsitoImportazione importa(const QString& testo, ChiaviImportazione c)
    {
        const ListaProdotti l = leggiListaProdotti(righeDiTesto(testo));
        cImportazioneProdotti imp(l, c, QStringLiteral("frmImportazioneProdotti"));
        return imp.importa();
    }

    // Only brand and group are filled. The other keys keep their initial value, which the run
    // treats as a field left empty in the window, so by default a run takes VAT and category away
    // from the existing products it meets.
    ChiaviImportazione chiavi() const
    {
        ChiaviImportazione c;
        c.marca = m_acme;
        c.gruppo = m_gruppo;
        return c;
    }

    // The messages shown while a transaction was open.
    void guardaTransazione(bool* aperta)
    {
        // The access object's own error window reports the failed statement
        // where it happens; the run's messages wait for the rollback.
        m_env->msg().onCall = [aperta](const cScriptedCall& c) {
            // Only ordinary messages are looked at. A Message box shown with the transaction open
            // would hold the database locks until the user answers it.
            if (c.kind == cScriptedCall::Message && ado().inTransaction())
                *aperta = true;
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        // The database has to be open before the inserts below, which all go through ado().
        QUARNELO_APRI_DB(*m_env, m_tipo);
        // Without a fixed clock the generated barcodes and DATAULTIMAMODIFICA would change at each
        // run of the tests.
        prodotti::setOrologio([] { return kAdesso; });
        cDatiTest d;
        m_iva = d.iva(22, QStringLiteral("I22"));
        m_iva2 = d.iva(10, QStringLiteral("I10"));
        m_um = d.unitaMisura();
        m_acme = inserisci(QStringLiteral("Marche"), {QStringLiteral("CODICE")}, {QStringLiteral("ACME")});
        m_altra = inserisci(QStringLiteral("Marche"), {QStringLiteral("CODICE")}, {QStringLiteral("ALTRA")});
        m_gruppo = inserisci(QStringLiteral("Gruppi"), {QStringLiteral("CODICE")}, {QStringLiteral("G1")});
        m_cat = inserisci(QStringLiteral("CategorieMerceologiche"), {QStringLiteral("CODICE")}, {QStringLiteral("C1")});
        m_net = inserisci(QStringLiteral("CategorieSconti"), {QStringLiteral("CODICE")}, {QStringLiteral("NET")});
        m_sc = inserisci(QStringLiteral("CategorieSconti"), {QStringLiteral("CODICE")}, {QStringLiteral("SC")});
        // The fixture object collects its errors, so one check after the inserts covers them; the
        // RIDs from inserisci() are checked on the next line.
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        QVERIFY(m_acme > 0 && m_altra > 0 && m_gruppo > 0 && m_cat > 0 && m_net > 0 && m_sc > 0);
    }
    void cleanupTestCase()
    {
        // The clock is global to the products code, so it is given back here, or the tests that
        // follow in the same program would still see 2013.
        prodotti::setOrologio({});
        m_env.reset();
    }
    void init()
    {
        // Brands, groups, VAT rates and categories stay, because their RIDs are kept in the
        // members; the product coded '/D' stays too. This also runs between the rows of a
        // data-driven test, so each row can create the same codes again.
        QVERIFY(esegui(QStringLiteral("DELETE FROM Prodotti WHERE CODICE <> '/D'")));
        // Cleared after the delete, so that texts() holds nothing but the messages of the test
        // that follows; several tests compare the whole list.
        m_env->msg().clear();
        m_env->msg().onCall = {};
    }

    // New and existing products against every column: a blank description
    // or barcode keeps an existing one; a blank or unreadable price is 0 on
    // both (the file is the catalogue), and a field left empty in the
    // window clears that reference of every product of the file.
    void colonne()
    {
        const qint32 e1 = esistente(QStringLiteral("E1"), m_acme, QStringLiteral("8000000000017"));
        const qint32 e2 = esistente(QStringLiteral("E2"), m_acme);
        ChiaviImportazione c = chiavi();
        c.catScoVen = m_sc;
        const EsitoImportazione r = importa(
            QStringLiteral("CODICE\tDESCRIZIONE\tBARCODE\tPREZZOACQ\tPREZZOVEN\tNOTE\r\n"
                           "e1\t\t  \t\tabc\tx\r\n"
                           "E2\tNuova E2\t1234567890128\t7,25\t11.5\ty\r\n"
                           "N1\tNuovo\t\t12,50\t1.234,5\tz\r\n"
                           "N2\t \t4006381333931\t1.234\tabc\r\n"),
            c);
        QCOMPARE(r.stato, EsitoImportazione::Completata);
        // The unreadable prices are named on new and existing products alike, while values taken
        // away are named for existing ones only: N1 and N2 have no VAT either, but they had none
        // to lose. A line can give two notes, so 4 counts notes and not products.
        QCOMPARE(m_env->msg().texts(),
                 QStringList({"La procedura di importazione è stata completata.\n\nAnagrafiche nuove: 2\n"
                              "Anagrafiche esistenti: 2\nAnagrafiche non valide: 0\n\nAnagrafiche totali: 4\n\n"
                              "Righe importate da controllare: 4\n"
                              "Riga 2: prezzo di vendita \"abc\" non leggibile, importato come 0\n"
                              "Riga 2: prezzo di acquisto vuoto, messo a 0; Iva tolta\n"
                              "Riga 3: Iva tolta\n"
                              "Riga 5: prezzo di vendita \"abc\" non leggibile, importato come 0"}));

        const QVariantMap p1 = prodotto(QStringLiteral("E1"), m_acme);
        QCOMPARE(p1.value("RID").toInt(), e1);
        QCOMPARE(p1.value("CODICE").toString(), QStringLiteral("e1")); // set again as written
        QCOMPARE(p1.value("DESCRIZIONE").toString(), QStringLiteral("Vecchia E1"));
        QCOMPARE(p1.value("BARCODE").toString(), QStringLiteral("8000000000017"));
        QCOMPARE(p1.value("EAN13CODE").toString(), EncodeEAN13(QStringLiteral("8000000000017")));
        QCOMPARE(soldi(p1.value("PREZZOACQUISTO")), Currency(0)); // blank
        QCOMPARE(soldi(p1.value("LISTINO1")), Currency(0));       // unreadable
        QVERIFY(p1.value("FK_IVA").isNull());       // empty field in the window
        // The fixture gives E1 a category and the run clears it as it does VAT, but the summary
        // above names just the VAT.
        QVERIFY(p1.value("FK_CATEGORIA").isNull()); // empty field in the window
        QCOMPARE(p1.value("FK_GRUPPO").toInt(), m_gruppo);
        QCOMPARE(p1.value("FK_CATSCOVEN").toInt(), m_sc);
        // Stock is set when a product is created, 0 for N1 below, and is left alone on an existing
        // one.
        QCOMPARE(p1.value("GIACENZA").toDouble(), 7.0);

        const QVariantMap p2 = prodotto(QStringLiteral("E2"), m_acme);
        QCOMPARE(p2.value("RID").toInt(), e2);
        QCOMPARE(p2.value("DESCRIZIONE").toString(), QStringLiteral("Nuova E2"));
        QCOMPARE(p2.value("BARCODE").toString(), QStringLiteral("1234567890128"));
        // Compared with a written-out text, so a change in EncodeEAN13() shows here. The checks
        // that call EncodeEAN13() for their expected value would change along with it.
        QCOMPARE(p2.value("EAN13CODE").toString(), QStringLiteral("1CDOFQR*ijabci+"));
        QCOMPARE(soldi(p2.value("PREZZOACQUISTO")), Currency::fromString(QStringLiteral("7.25")));
        QCOMPARE(soldi(p2.value("LISTINO1")), Currency::fromString(QStringLiteral("11.5")));

        const QVariantMap n1 = prodotto(QStringLiteral("N1"), m_acme);
        QCOMPARE(n1.value("DESCRIZIONE").toString(), QStringLiteral("Nuovo"));
        // A new product with a blank barcode gets one made from the clock: 130305140709 and a
        // check digit. The odd positions add up to 2, the even ones to 31, which counts three
        // times: 2 + 93 = 95, and 5 is missing to reach 100, hence the final 5.
        QCOMPARE(n1.value("BARCODE").toString(), QStringLiteral("1303051407095"));
        QCOMPARE(n1.value("EAN13CODE").toString(), EncodeEAN13(QStringLiteral("1303051407095")));
        QCOMPARE(soldi(n1.value("PREZZOACQUISTO")), Currency::fromString(QStringLiteral("12.5")));
        // With both signs present the point separates thousands and the comma decimals, so
        // "1.234,5" is 1234.5. A lone point is a decimal sign: the "1.234" of N2 is 1.234 and not
        // one thousand two hundred and thirty-four.
        QCOMPARE(soldi(n1.value("LISTINO1")), Currency::fromString(QStringLiteral("1234.5")));
        QCOMPARE(n1.value("FK_MARCA").toInt(), m_acme);
        QCOMPARE(n1.value("FK_GRUPPO").toInt(), m_gruppo);
        QVERIFY(n1.value("FK_IVA").isNull());
        QVERIFY(n1.value("FK_CATEGORIA").isNull());
        QVERIFY(n1.value("FK_UNITAMISURA").isNull());
        QVERIFY(n1.value("FK_CATSCOACQ").isNull());
        QCOMPARE(n1.value("FK_CATSCOVEN").toInt(), m_sc);
        QVERIFY(n1.value("FK_ORDINE").isNull());
        QCOMPARE(n1.value("GIACENZA").toDouble(), 0.0);
        QCOMPARE(n1.value("DISTINTABASE").toInt(), 0);
        QCOMPARE(n1.value("DISABILITATO").toInt(), 0);
        QCOMPARE(n1.value("SETGIACENZA").toInt(), 1);
        QCOMPARE(n1.value("DATAULTIMAMODIFICA").toDateTime(), kAdesso);

        const QVariantMap n2 = prodotto(QStringLiteral("N2"), m_acme);
        // A new product has no earlier description to keep, so a blank one is replaced by this
        // fixed text; the existing E1 kept its own.
        QCOMPARE(n2.value("DESCRIZIONE").toString(), QStringLiteral("PRODOTTO SENZA DESCRIZIONE"));
        QCOMPARE(n2.value("BARCODE").toString(), QStringLiteral("4006381333931"));
        QCOMPARE(soldi(n2.value("PREZZOACQUISTO")), Currency::fromString(QStringLiteral("1.234")));
        QCOMPARE(soldi(n2.value("LISTINO1")), Currency(0)); // "abc" on a new product
    }

    // No BARCODE column, 500 rows in one second: 500 distinct codes with
    // their check digit, none a barcode another product holds.
    void barcodeGenerati()
    {
        // The first and the third barcode of the sequence are already taken, so the run has to
        // skip one at the start and one further on. Their holders belong to the other brand, which
        // shows that a barcode must be free among the products of all brands.
        const QString primo = prodotti::barcodeDaData(kAdesso);
        const QString secondo = *prodotti::barcodeSuccessivo(primo);
        esistente(QStringLiteral("X1"), m_altra, primo);
        esistente(QStringLiteral("X2"), m_altra, *prodotti::barcodeSuccessivo(secondo));
        QString testo = QStringLiteral("CODICE\tDESCRIZIONE\n");
        // The clock does not move during the run, so the 500 products start from the same second
        // and can differ only by stepping to the next free number.
        for (int i = 1; i <= 500; ++i)
            testo += QStringLiteral("B%1\tProdotto %1\n").arg(i);
        const EsitoImportazione r = importa(testo, chiavi());
        QCOMPARE(r.nuove, 500);
        QSet<QString> visti;
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT BARCODE, EAN13CODE FROM Prodotti WHERE FK_MARCA = ?"), {m_acme}, kSrc);
        QVERIFY(rs);
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            const QString b = rs->value(0).toString();
            QVERIFY2(prodotti::barcodeNumerico(b), qPrintable(b));
            // The check digit is worked out again from the barcode and must equal its last
            // character, so stepping on has to renew the digit instead of just adding one to the
            // whole number.
            QCOMPARE(QString::number(getEAN13ChekDigit(b)), b.right(1));
            QCOMPARE(rs->value(1).toString(), EncodeEAN13(b));
            QVERIFY2(!visti.contains(b), qPrintable(b));
            visti.insert(b);
        }
        chiudiRecordset(rs);
        ado().disconnect();
        QCOMPARE(visti.size(), 500);
        QVERIFY(!visti.contains(primo));
        QVERIFY(visti.contains(secondo)); // the first free one
    }

    // Brands, repeated and blank codes, an apostrophe, the counts.
    void codici()
    {
        esistente(QStringLiteral("X1"), m_altra);
        const EsitoImportazione r = importa(QStringLiteral("CODICE\tDESCRIZIONE\tPREZZOACQ\n"
                                                           "X1\tdi ACME\t1\n"
                                                           "R1\tprima\t2\n"
                                                           "R1\tseconda\t3\n"
                                                           "  \tsenza codice\t4\n"
                                                           "L'ART\u00A4\tapostrofo\t5\n"),
                                            chiavi());
        QCOMPARE(r.stato, EsitoImportazione::Completata);
        QCOMPARE(r.nuove, 3);
        QCOMPARE(r.esistenti, 1);
        QCOMPARE(r.nonValide, 1);
        QCOMPARE(prodotto(QStringLiteral("X1"), m_altra).value("DESCRIZIONE").toString(), QStringLiteral("Vecchia X1"));
        QCOMPARE(prodotto(QStringLiteral("X1"), m_acme).value("DESCRIZIONE").toString(), QStringLiteral("di ACME"));
        const QVariantMap r1 = prodotto(QStringLiteral("R1"), m_acme);
        QCOMPARE(r1.value("DESCRIZIONE").toString(), QStringLiteral("seconda"));
        QCOMPARE(soldi(r1.value("PREZZOACQUISTO")), Currency(3));
        QCOMPARE(prodotto(QStringLiteral("L'ART\u00A4"), m_acme).value("DESCRIZIONE").toString(),
                 QStringLiteral("apostrofo"));
        // Five lines leave three products of the brand: the repeated code did not make a second
        // row and the blank one made none.
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE FK_MARCA = ?"), {m_acme}).toInt(), 3);

        // A blank code that matches a blank-coded product of the brand
        // updates it.
        esegui(QStringLiteral("UPDATE Prodotti SET CODICE = '' WHERE RID = ?"), {esistente(QStringLiteral("V"), m_acme)});
        const EsitoImportazione b = importa(QStringLiteral("CODICE\tDESCRIZIONE\n\tvuoto\n"), chiavi());
        // The same blank code was refused in the first run, when no product of the brand had one.
        // The refusal therefore comes after the search for a match, not before it.
        QCOMPARE(b.esistenti, 1);
        QCOMPARE(prodotto(QStringLiteral(""), m_acme).value("DESCRIZIONE").toString(), QStringLiteral("vuoto"));
    }

    // The lines to look at again, by their number in the file: a refused
    // blank code, unreadable prices (imported as 0), a barcode another product holds, also one written
    // earlier in the run; those products are imported all the same.
    void righeSegnalate()
    {
        esistente(QStringLiteral("E1"), m_acme, QStringLiteral("8000000000017"));
        const EsitoImportazione r = importa(QStringLiteral("CODICE\tDESCRIZIONE\tBARCODE\tPREZZOACQ\tPREZZOVEN\r\n"
                                                           "N1\tuno\t8000000000017\tabc\t2\r\n"
                                                           "\tvuoto\t\t1\t1\r\n"
                                                           "\r\n"
                                                           "E1\tesiste\t\t1\tn.d.\r\n"
                                                           "N2\tdue\t1234567890128\t1\t1\r\n"
                                                           "N3\ttre\t1234567890128\t1\t1\r\n"
                                                           "E1\tdi nuovo\t8000000000017\t1\t1\r\n"),
                                            chiavi());
        QCOMPARE(r.stato, EsitoImportazione::Completata);
        QCOMPARE(m_env->msg().texts(),
                 QStringList({"La procedura di importazione è stata completata.\n\nAnagrafiche nuove: 3\n"
                              "Anagrafiche esistenti: 2\nAnagrafiche non valide: 1\n\nAnagrafiche totali: 6\n\n"
                              "Righe non importate: 1\n"
                              "Riga 3: codice vuoto\n\n"
                              "Righe importate da controllare: 6\n"
                              "Riga 2: il barcode 8000000000017 è già del prodotto E1\n"
                              "Riga 2: prezzo di acquisto \"abc\" non leggibile, importato come 0\n"
                              "Riga 5: prezzo di vendita \"n.d.\" non leggibile, importato come 0\n"
                              "Riga 5: Iva tolta\n"
                              "Riga 7: il barcode 1234567890128 è già del prodotto N2\n"
                              "Riga 8: il barcode 8000000000017 è già del prodotto N1"}));
        QCOMPARE(prodotto(QStringLiteral("N1"), m_acme).value("BARCODE").toString(), QStringLiteral("8000000000017"));
        QCOMPARE(soldi(prodotto(QStringLiteral("N1"), m_acme).value("PREZZOACQUISTO")), Currency(0));
        QCOMPARE(prodotto(QStringLiteral("N3"), m_acme).value("BARCODE").toString(), QStringLiteral("1234567890128"));
        QCOMPARE(soldi(prodotto(QStringLiteral("E1"), m_acme).value("LISTINO1")), Currency(1));
    }

    // What a product run would clear, read before it: only a price or a
    // reference the product has, of the brand's products; a product named
    // twice counts once. Counts: products, then purchase price, sale
    // price, VAT, unit.
    void azzeramenti_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("ivaVuota");
        QTest::addColumn<bool>("unitaVuota");
        QTest::addColumn<QList<int>>("attesi");
        QTest::newRow("nulla da togliere") << "CODICE\tPREZZOACQ\tPREZZOVEN\nP1\t1\t2\n" << false << false
                                           << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("prezzo già 0") << "CODICE\tPREZZOACQ\nP2\t\nP3\t1\n" << false << false
                                      << QList<int>{0, 0, 0, 0, 0};
        // P1 and P2 have a sale price of 9 and lose it; P3 has 0 and is not counted. A cell of
        // spaces is blank like an empty one, so two products are expected.
        QTest::newRow("cella vuota o di spazi") << "CODICE\tPREZZOVEN\nP1\t  \nP3\t\nP2\t\n" << false << false
                                                << QList<int>{2, 0, 2, 0, 0};
        // The line ends before PREZZOVEN. A cell that is not there keeps the column of an existing
        // product, unlike a blank cell, so nothing would be cleared.
        QTest::newRow("riga corta") << "CODICE\tPREZZOACQ\tPREZZOVEN\nP1\t3\n" << false << false
                                    << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("nuovo o di altra marca") << "CODICE\tPREZZOACQ\nN1\t\nX1\t\n" << false << false
                                                << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("due volte lo stesso") << "CODICE\tPREZZOACQ\nP1\t\nP1\t\n" << false << false
                                             << QList<int>{1, 1, 0, 0, 0};
        // When a column appears twice, the blank first cell does not clear the price, because the
        // second one is filled with 4.
        QTest::newRow("colonna ripetuta piena") << "CODICE\tPREZZOACQ\tprezzoacq\nP1\t\t4\n" << false << false
                                                << QList<int>{0, 0, 0, 0, 0};
        // P1 loses both VAT and unit, P2 only VAT, and P3 has neither. The total is 2 and not 3,
        // because P1 is one product although it appears under two kinds.
        QTest::newRow("Iva e unità vuote") << "CODICE\tDESCRIZIONE\nP1\tx\nP2\tx\nP3\tx\n" << true << true
                                           << QList<int>{2, 0, 0, 2, 1};
        QTest::newRow("Iva vuota, prodotto senza") << "CODICE\nP3\n" << true << false << QList<int>{0, 0, 0, 0, 0};
    }

    void azzeramenti()
    {
        QFETCH(QString, testo);
        QFETCH(bool, ivaVuota);
        QFETCH(bool, unitaVuota);
        QFETCH(QList<int>, attesi);
        // P1 has both prices, VAT and the only unit; P2 has no purchase price; P3 has no sale
        // price and, after the update below, no VAT. The expected counts in the data rows rest on
        // these values.
        const qint32 p1 = esistente(QStringLiteral("P1"), m_acme, QString(), 5, 9);
        esistente(QStringLiteral("P2"), m_acme, QString(), 0, 9);
        const qint32 p3 = esistente(QStringLiteral("P3"), m_acme, QString(), 5, 0);
        esistente(QStringLiteral("X1"), m_altra, QString(), 5, 9);
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET FK_UNITAMISURA = ? WHERE RID = ?"), {m_um, p1}));
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET FK_IVA = NULL WHERE RID = ?"), {p3}));
        ChiaviImportazione c = chiavi();
        // -1 stands for a field left empty in the window; otherwise the key is a real RID and the
        // reference is replaced, which does not count as clearing.
        c.iva = ivaVuota ? -1 : m_iva;
        c.unitaMisura = unitaVuota ? -1 : m_um;
        const QStringList prima = tuttiProdotti();
        const ListaProdotti l = leggiListaProdotti(righeDiTesto(testo));
        cImportazioneProdotti imp(l, c, QStringLiteral("frmImportazioneProdotti"));
        cAzzeramenti a;
        QVERIFY(imp.cercaAzzeramenti(a));
        QCOMPARE(QList<int>({a.prodotti(), a.prodotti(AzPrezzoAcquisto), a.prodotti(AzPrezzoVendita),
                             a.prodotti(AzIva), a.prodotti(AzUnitaMisura)}),
                 attesi);
        QCOMPARE(a.vuoto(), attesi.first() == 0);
        // The search only reads: the table is unchanged and no message is shown. Asking the user
        // is left to the caller.
        QCOMPARE(tuttiProdotti(), prima);
        QVERIFY(m_env->msg().texts().isEmpty());
    }

    // The same before a price run: a filled price that is not a number
    // over a price the product has, a date that is not a date over its
    // date; the lines that fail the run are left out. Counts: products,
    // then the reference, purchase, sale, 2, 3, 4 prices and the date.
    void azzeramentiListino_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QList<int>>("attesi");
        QTest::newRow("n.d. su un prezzo") << QByteArray("ACME\tART1\t\tn.d.\t\t\t\t\t\n")
                                           << QList<int>{1, 0, 1, 0, 0, 0, 0, 0};
        // The purchase price of ART2 is already 0, and ART1 has no price 2 for "abc" to wipe out,
        // so neither line loses anything.
        QTest::newRow("n.d. su un prezzo a 0") << QByteArray("ACME\tART2\t\tn.d.\t\t\t\t\t\n"
                                                             "ACME\tART1\t\t\t\tabc\t\t\t\n")
                                               << QList<int>{0, 0, 0, 0, 0, 0, 0, 0};
        // Only "1,2,3" is unreadable and would put the purchase price of 5 to 0. "1.234,50" and
        // "-,5" are read as numbers; otherwise the reference price of 20 and the sale price of 9
        // would be counted too.
        QTest::newRow("virgole e punti") << QByteArray("ACME\tART1\t1.234,50\t1,2,3\t-,5\t+7\t\t\t\n")
                                         << QList<int>{1, 0, 1, 0, 0, 0, 0, 0};
        QTest::newRow("data non valida") << QByteArray("ACME\tART1\t\t\t\t\t\t\t2012-13-45\n"
                                                       "ACME\tART2\t\t\t\t\t\t\tx\n")
                                         << QList<int>{1, 0, 0, 0, 0, 0, 0, 1};
        // No brand, three fields instead of nine, and an empty line: a run stops on such lines and
        // rolls back, so they would clear nothing.
        QTest::newRow("senza marca o corta") << QByteArray("\tART1\t\tn.d.\t\t\t\t\t\nACME\tART1\tn.d.\n\n")
                                             << QList<int>{0, 0, 0, 0, 0, 0, 0, 0};
        // Both lines hit the same purchase price, counted once. The first also hits the reference
        // price, so two kinds show 1 while the total of products stays 1.
        QTest::newRow("due righe, un prodotto") << QByteArray("ACME\tART1\tx\tn.d.\t\t\t\t\t\n"
                                                              "ACME\tART1\t\tn.d.\t\t\t\t\t\n")
                                                << QList<int>{1, 1, 1, 0, 0, 0, 0, 0};
    }

    void azzeramentiListino()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QList<int>, attesi);
        const qint32 art1 = esistente(QStringLiteral("ART1"), m_acme, QString(), 5, 9);
        esistente(QStringLiteral("ART2"), m_acme, QString(), 0, 9);
        esistente(QStringLiteral("ART1"), m_altra, QString(), 5, 9);
        // Only the ART1 of ACME gets a reference price and a date; the same code under the other
        // brand is there to be left out of the counts.
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET PLISTINO = 20, DATALISTINO = ? WHERE RID = ?"),
                       {QDate(2011, 1, 2), art1}));
        QList<RigaFile> righe;
        QVERIFY(leggiFileListino(file(QStringLiteral("azzera.txt"), dati), QStringLiteral("frmImportaListino"), righe));
        const QStringList prima = tuttiProdotti();
        cAzzeramenti a;
        QVERIFY(cercaAzzeramentiListino(righe, false, 0, QStringLiteral("frmImportaListino"), a));
        // The total comes first, then kinds 0 to 6 in the order of the file's fields from the
        // reference price to the date.
        QList<int> contati{a.prodotti()};
        for (int v = 0; v < 7; ++v)
            contati << a.prodotti(v);
        QCOMPARE(contati, attesi);
        QCOMPARE(tuttiProdotti(), prima);
        // The question about going on closes the text, after an empty line, exactly when there is
        // something to clear; with nothing to clear the text does not end that way.
        QCOMPARE(testoDomandaListino(a).endsWith(QStringLiteral("\n\nEseguire l'aggiornamento dei prodotti?")),
                 !a.vuoto());
    }

    // A short line of a new product stops the run before its statement:
    // nothing is written, and the interruption, after the rollback, names
    // the line in the file and what is wrong with it. A line the database
    // refuses is named too. A short line of an existing product keeps the
    // missing columns.
    void rigaCorta()
    {
        esistente(QStringLiteral("E1"), m_acme);
        const QStringList prima = tuttiProdotti();
        bool aperta = false;
        guardaTransazione(&aperta);
        const EsitoImportazione r = importa(QStringLiteral("CODICE\tDESCRIZIONE\tPREZZOACQ\n"
                                                           "A1\tuno\t1\n"
                                                           "A2\tdue\n"
                                                           "A3\ttre\t3\n"),
                                            chiavi());
        QCOMPARE(r.stato, EsitoImportazione::Interrotta);
        QVERIFY(!aperta);
        QCOMPARE(tuttiProdotti(), prima);
        QCOMPARE(m_env->msg().texts(),
                 QStringList({"Importazione interrotta.\n\nLa procedura annullata da un errore\n\n"
                              "Riga 3: codice A2: la riga ha 2 campi, l'intestazione ne ha 3"}));
        QCOMPARE(r.rigaInterrotta, 3);

        // A row the database refuses (a trigger): its own error first, then
        // the line.
        QVERIFY(esegui(m_tipo == TipoDb::MySql
                           ? QStringLiteral("CREATE TRIGGER T_NO BEFORE INSERT ON Prodotti FOR EACH ROW "
                                            "BEGIN IF NEW.CODICE = 'NO' THEN SIGNAL SQLSTATE '45000'; END IF; END")
                           : QStringLiteral("CREATE TRIGGER T_NO BEFORE INSERT ON Prodotti WHEN NEW.CODICE = 'NO' "
                                            "BEGIN SELECT RAISE(ABORT, 'no'); END")));
        m_env->msg().clear();
        const EsitoImportazione d = importa(QStringLiteral("CODICE\tDESCRIZIONE\tPREZZOACQ\nA1\tuno\t1\n\nNO\tx\t1\n"),
                                            chiavi());
        // Dropped before the checks: a failing QCOMPARE leaves the function at once, and the
        // trigger would then stay for the tests that follow.
        QVERIFY(esegui(QStringLiteral("DROP TRIGGER T_NO")));
        QCOMPARE(d.stato, EsitoImportazione::Interrotta);
        QCOMPARE(tuttiProdotti(), prima);
        // Two windows in total: the access object's error when the statement fails, then the
        // interruption once the rollback is done.
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow) + m_env->msg().count(cScriptedCall::Message), 2);
        QCOMPARE(m_env->msg().calls().last().text,
                 QStringLiteral("Importazione interrotta.\n\nLa procedura annullata da un errore\n\n"
                                "Riga 4: codice NO: il database non ha accettato il prodotto"));

        // E1 exists, so a short line is accepted and the purchase price stays 5. A blank cell in
        // that column would have put it to 0, as colonne() shows.
        const EsitoImportazione e = importa(QStringLiteral("CODICE\tDESCRIZIONE\tPREZZOACQ\nE1\tcorta\n"), chiavi());
        QCOMPARE(e.stato, EsitoImportazione::Completata);
        const QVariantMap p = prodotto(QStringLiteral("E1"), m_acme);
        QCOMPARE(p.value("DESCRIZIONE").toString(), QStringLiteral("corta"));
        QCOMPARE(soldi(p.value("PREZZOACQUISTO")), Currency(5));
    }

    // A text longer than its column on line 30 stops the run at that line,
    // before its statement: the interruption alone names the line, the
    // field and its limit (no window with the database's words, which name
    // neither), and the 28 lines before it are rolled back with it. A new
    // product's code, an existing one's description and barcode.
    void testoTroppoLungo_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("eccedenza");
        QTest::newRow("codice di un nuovo prodotto")
            << QString(60, u'C') << QStringLiteral("nuovo") << QString()
            << QStringLiteral("il campo «CODICE» accetta al massimo 50 caratteri, il testo ne ha 60");
        // The message names the field as the file's header spells it, «Descrizione» and not the
        // database's DESCRIZIONE, so the user can find the column.
        QTest::newRow("descrizione di un prodotto esistente")
            << QStringLiteral("E1") << QString(300, u'd') << QString()
            << QStringLiteral("il campo «Descrizione» accetta al massimo 255 caratteri, il testo ne ha 300");
        QTest::newRow("barcode di un prodotto esistente")
            << QStringLiteral("E1") << QStringLiteral("ok") << QString(51, u'8')
            << QStringLiteral("il campo «BarCode» accetta al massimo 50 caratteri, il testo ne ha 51");
    }
    void testoTroppoLungo()
    {
        QFETCH(QString, codice);
        QFETCH(QString, descrizione);
        QFETCH(QString, barcode);
        QFETCH(QString, eccedenza);
        esistente(QStringLiteral("E1"), m_acme);
        const QStringList prima = tuttiProdotti();
        QString testo = QStringLiteral("CODICE\tDescrizione\tBarCode\n");
        for (int riga = 2; riga < 30; ++riga)
            testo += QStringLiteral("L%1\triga %1\t\n").arg(riga);
        testo += codice + u'\t' + descrizione + u'\t' + barcode + QStringLiteral("\nL31\tdopo\t\n");
        bool aperta = false;
        guardaTransazione(&aperta);
        const EsitoImportazione r = importa(testo, chiavi());
        QCOMPARE(r.stato, EsitoImportazione::Interrotta);
        QCOMPARE(r.rigaInterrotta, 30);
        QVERIFY(!aperta);
        QCOMPARE(tuttiProdotti(), prima);
        // No error window means that the length was checked before the database saw the statement.
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(m_env->msg().texts(),
                 QStringList({QStringLiteral("Importazione interrotta.\n\nLa procedura annullata da un errore\n\n"
                                             "Riga 30: ")
                              + eccedenza + QStringLiteral("; correggere la riga nel file e ripetere l'importazione")}));
    }

    // A commit that fails is a failed run of either import (no success
    // message, nothing written). MariaDB checks every key at once, so only
    // the SQLite file can fail the commit alone.
    void commitFallito()
    {
        if (m_tipo != TipoDb::Sqlite) {
            qInfo("commit fallito: provato sul file SQLite");
            return;
        }
        // The product goes in before the triggers exist; afterwards its own insert would fail as
        // well.
        QVERIFY(esistente(QStringLiteral("ART1"), m_acme) > 0);
        // A deferred foreign key is checked at COMMIT and not at the statement. The triggers below
        // add a row pointing to brand -999, which does not exist, so each product statement
        // succeeds and the commit is what fails.
        QVERIFY(esegui(QStringLiteral("CREATE TABLE T_Guasto (RID INTEGER PRIMARY KEY, FK INTEGER REFERENCES "
                                      "Marche(RID) DEFERRABLE INITIALLY DEFERRED)")));
        QVERIFY(esegui(QStringLiteral("CREATE TRIGGER T_G AFTER INSERT ON Prodotti BEGIN INSERT INTO T_Guasto (FK) "
                                      "VALUES (-999); END")));
        QVERIFY(esegui(QStringLiteral("CREATE TRIGGER T_U AFTER UPDATE ON Prodotti BEGIN INSERT INTO T_Guasto (FK) "
                                      "VALUES (-999); END")));
        const QStringList prima = tuttiProdotti();
        // K1 is new and sets off the insert trigger; the price line then updates ART1 and sets off
        // the other. One run of each import meets the failing commit.
        const EsitoImportazione r = importa(QStringLiteral("CODICE\nK1\n"), chiavi());
        const EsitoListino l = execUpdateListini(file(QStringLiteral("guasto.txt"), "ACME\tART1\t1\t\t\t\t\t\t\n"), 0,
                                                 false, 0, QStringLiteral("frmImportaListino"));
        // Triggers and table are removed before the first check on the results, so that a failing
        // check does not leave them behind for later tests. The triggers go first because they
        // write to the table.
        QVERIFY(esegui(QStringLiteral("DROP TRIGGER T_G")));
        QVERIFY(esegui(QStringLiteral("DROP TRIGGER T_U")));
        QVERIFY(esegui(QStringLiteral("DROP TABLE T_Guasto")));
        QCOMPARE(r.stato, EsitoImportazione::Interrotta);
        QVERIFY(!l.ok());
        QCOMPARE(tuttiProdotti(), prima);
        const QString testi = m_env->msg().texts().join(u'\n');
        QVERIFY(!testi.contains(QStringLiteral("completata")));
        QVERIFY(!testi.contains(QStringLiteral("Operazione completata")));
    }

    // The price file: blank fields keep their column, a price that is not
    // a number writes 0 and a date that is not a date Null, and those lines
    // are named; a second run counts the same matches.
    void listino()
    {
        const qint32 art1 = esistente(QStringLiteral("ART1"), m_acme);
        esistente(QStringLiteral("ART1"), m_altra);
        esegui(QStringLiteral("UPDATE Prodotti SET PLISTINO = 20, LISTINO2 = 8, DATALISTINO = ?, "
                              "DATAULTIMAMODIFICA = ? WHERE RID = ?"),
               {QDate(2011, 1, 2), QDateTime(QDate(2011, 1, 2), QTime(0, 0)), art1});
        const QString f = file(QStringLiteral("prezzi.txt"),
                               "ACME\tART1\t\t10,50\t\t\t\t\t\r\n"
                               "ACME\tART1\t \t\t\t\t\t\t\r\n"
                               "ACME\tART1\t\t\t\tn.d.\t\t\t2012-13-45\r\n");
        for (int giro = 0; giro < 2; ++giro) {
            m_env->msg().clear();
            const EsitoListino r = execUpdateListini(f, 0, false, 0, QStringLiteral("frmImportaListino"));
            QVERIFY(r.ok());
            QCOMPARE(r.aggiornati, 2);
            QCOMPARE(m_env->msg().texts(),
                     QStringList({"Operazione completata.\nSono stati aggiornati 2 Prodotti\n\n"
                                  "Righe da controllare: 2\n"
                                  "Riga 3: [Listino 2] \"n.d.\" non leggibile, messo a 0\n"
                                  "Riga 3: [Data Listino] \"2012-13-45\" non leggibile, tolta"}));
        }
        const QVariantMap p = prodotto(QStringLiteral("ART1"), m_acme);
        QCOMPARE(soldi(p.value("PREZZOACQUISTO")), Currency::fromString(QStringLiteral("10.5")));
        QCOMPARE(soldi(p.value("PLISTINO")), Currency(20));
        QCOMPARE(soldi(p.value("LISTINO1")), Currency(9));
        QCOMPARE(soldi(p.value("LISTINO2")), Currency(0));
        QVERIFY(p.value("DATALISTINO").isNull());
        // The price run takes today's date and not the fixed clock, which only governs the product
        // run.
        QCOMPARE(p.value("DATAULTIMAMODIFICA").toDate(), QDate::currentDate());
        QCOMPARE(soldi(prodotto(QStringLiteral("ART1"), m_altra).value("PREZZOACQUISTO")), Currency(5));

        // The line has a tenth field, "in piu". Fields after the date are ignored, whereas a line
        // with too few stops the run.
        const QString g = file(QStringLiteral("data.txt"), "ACME\tART1\t\t\t\t\t\t\t31/12/2012\tin piu\n");
        QVERIFY(execUpdateListini(g, 0, false, 0, QStringLiteral("frmImportaListino")).ok());
        QCOMPARE(prodotto(QStringLiteral("ART1"), m_acme).value("DATALISTINO").toDate(), QDate(2012, 12, 31));
    }

    // Net-price products left out only when both categories are net price.
    void prezziNetti()
    {
        // A 0 in acq or ven means no category and is stored as Null below; cambia tells whether
        // the price run must change the product.
        struct Caso {
            const char* codice;
            qint32 acq, ven;
            bool cambia;
        };
        const Caso casi[] = {{"ENTRAMBE", m_net, m_net, false}, {"UNA", m_net, 0, true}, {"VEN", m_sc, m_net, true},
                             {"NESSUNA", 0, 0, true}};
        QByteArray dati;
        for (const Caso& c : casi) {
            const qint32 k = esistente(QLatin1String(c.codice), m_acme);
            esegui(QStringLiteral("UPDATE Prodotti SET FK_CATSCOACQ = ?, FK_CATSCOVEN = ? WHERE RID = ?"),
                   {c.acq ? QVariant(c.acq) : QVariant(QMetaType::fromType<int>()),
                    c.ven ? QVariant(c.ven) : QVariant(QMetaType::fromType<int>()), k});
            // The value 42 falls in the sale price, where the fixture has 9, so the two outcomes
            // cannot be confused.
            dati += QByteArray("ACME\t") + c.codice + "\t\t\t42\t\t\t\t\n";
        }
        const EsitoListino r = execUpdateListini(file(QStringLiteral("pn.txt"), dati), 0, true, m_net,
                                                 QStringLiteral("frmImportaListino"));
        QVERIFY(r.ok());
        // Three of the four products are updated. The line left out because both its categories
        // are net price is not a failure, so the run is still ok().
        QCOMPARE(r.aggiornati, 3);
        for (const Caso& c : casi)
            QVERIFY2((soldi(prodotto(QLatin1String(c.codice), m_acme).value("LISTINO1")) == Currency(42)) == c.cambia,
                     c.codice);
    }

    // A failed line rolls the whole run back; the message follows the
    // rollback. A line without brand is a failed line; a short or empty line
    // is an error of the run.
    void listinoFallito()
    {
        esistente(QStringLiteral("A"), m_acme);
        esistente(QStringLiteral("B"), m_acme);
        const QStringList prima = tuttiProdotti();
        struct Caso {
            const char* nome;
            QByteArray dati;
            bool rigaFallita;
        };
        const Caso casi[] = {
            {"senza marca alla riga 2", "ACME\tA\t1\t\t\t\t\t\t\n\tB\t2\t\t\t\t\t\t\nACME\tB\t3\t\t\t\t\t\t\n", true},
            {"riga corta", "ACME\tA\t1\t\t\t\t\t\t\nACME\tB\t2\n", false},
            {"riga vuota", "ACME\tA\t1\t\t\t\t\t\t\n\nACME\tB\t2\t\t\t\t\t\t\n", false},
        };
        for (const Caso& c : casi) {
            m_env->msg().clear();
            bool aperta = false;
            guardaTransazione(&aperta);
            const EsitoListino r = execUpdateListini(file(QStringLiteral("f.txt"), c.dati), 3, false, 0,
                                                     QStringLiteral("frmImportaListino"));
            QVERIFY2(!r.ok(), c.nome);
            QCOMPARE(r.riga, 2);
            QVERIFY2(!aperta, c.nome);
            QCOMPARE(tuttiProdotti(), prima);
            if (c.rigaFallita) {
                QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Critical);
                QCOMPARE(m_env->msg().calls().last().text,
                         QStringLiteral("Attenzione! Si è verificato un errore durante l'importazione della riga "
                                        "numero: 2"));
            } else {
                QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
                QCOMPARE(m_env->msg().calls().last().error.routine, QStringLiteral("execUpdateListini"));
            }
        }
    }
};

// tst_importazioni is built with a TipoDb, so its tests are repeated for each database kind;
// tst_fileTab takes none, because its checks use no database.
QUARNELO_TEST_MAIN_PER_TIPO(tst_importazioni, tst_fileTab)

#include "tst_importazioni.moc"
