// The till's sales summary and product information on both database kinds:
// the summary's filters alone and together, the period's last day up to
// its end, returns, unpaid documents, documents without counterpart, lines
// without sub-number, the colours of the sales, the totals, the selection
// and the filter description (apostrophe and quote marker kept whole, on
// the printed page too); the window's opening state, "Nuova ricerca", the
// double-click and "Chiudi"; the product's latest loads and unloads.

#include "bRigheTest.h"
#include "client/windows/bRiepilogoMovimenti.h"
#include "client/windows/bVistaVendita.h"
#include "client/windows/ui/frmElencoProdottiMovimento.h"
#include "client/windows/ui/frmInfoArticolo.h"
#include "client/windows/ui/frmRiepilogoMovimenti.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "printing/ui/bStampa.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cSchermiTest.h"
#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace client;

// Runs the till's sales summary, the product information and the sale view against one database of
// the kind given to the constructor. initTestCase fills it once with rows whose totals can be
// worked out by hand, and the tests read them back through the reading functions and the real
// windows. Row keys are kept in members and shared by the tests. Qt Test runs the slots in
// declaration order, which matters here: the last ones add documents of their own, after the tests
// that count the whole of March. Printing goes to PDF files, whose text is then searched.
class TestRiepilogoMovimenti : public QObject
{
    Q_OBJECT
public:
    // The kind is fixed for the life of the object, so one object covers one database; a second
    // kind needs a second object.
    explicit TestRiepilogoMovimenti(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    // Keys of the rows inserted by initTestCase. The tests compare with these instead of fixed
    // numbers, because the keys come from the inserts.
    qint32 m_vb = 0, m_ft = 0, m_carico = 0, m_mag = 0, m_mag2 = 0;
    qint32 m_rossi = 0, m_forn = 0;
    qint32 m_cat = 0, m_marca = 0, m_gruppo = 0, m_op = 0;
    qint32 m_vite = 0, m_olio = 0;
    // Last progressive number used in PrimaNota. It is raised before use, so the first payment
    // gets 1, and it runs on across years.
    int m_prog = 0;

    // Inserts one document and gives back its key, which riga() needs for the lines. Zero for the
    // counterpart, origin or destination means none and is stored as NULL. A document counts as
    // paid when it points to a PrimaNota row.
    qint32 documento(qint32 tipo, const QDateTime& data, qint32 controparte, int numero, bool bPagato,
                     qint32 origine = 0, qint32 destinazione = 0)
    {
        qint32 pn = 0;
        // The payment row goes in first because its key is stored in the document's
        // FK_PNPAGAMENTO; an unpaid document leaves pn at 0 and so stores NULL.
        if (bPagato)
            pn = ins(QStringLiteral("INSERT INTO PrimaNota (Progressivo, ANNO, Data, DataValuta) VALUES (?, ?, ?, ?)"),
                     {++m_prog, data.date().year(), data, data});
        return ins(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA, "
                                  "FK_PNPAGAMENTO, FK_ORIGINE, FK_DESTINAZIONE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {numero, data.date().year(), data, tipo, controparte > 0 ? QVariant(controparte) : kNull,
                    pn > 0 ? QVariant(pn) : kNull, origine > 0 ? QVariant(origine) : kNull,
                    destinazione > 0 ? QVariant(destinazione) : kNull});
    }
    // Inserts one line at a fixed 22 % VAT. The stored code 'X' and description "Riga <key>"
    // differ on purpose from the product's own, so a test can tell which table a text was read
    // from: righeETotali expects "VITE" from the product, infoArticolo expects "Riga <key>" from
    // the line. An extra or venditore of 0 is stored as NULL.
    qint32 riga(qint32 mov, qint32 prodotto, int extra, double qta, double prezzo, double netto, double totale,
                const QDateTime& ora, qint32 venditore = 0)
    {
        return ins(QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, "
                                  "EXTRAPROG, QUANTITA, PREZZO, PREZZONETTO, VALOREIVA, TOTALERIGA, ORA, FK_VENDITORE, "
                                  "TOTALEIVA) VALUES (?, ?, 'X', ?, ?, ?, ?, ?, 22, ?, ?, ?, ?)"),
                   {mov, prodotto, QStringLiteral("Riga %1").arg(prodotto), extra > 0 ? QVariant(extra) : kNull, qta,
                    prezzo, netto, totale, ora, venditore > 0 ? QVariant(venditore) : kNull, ivaDelTotale(totale, 22)});
    }
    // A moment in March 2013, the month the summary tests search. Without a time it is midnight,
    // as for a document dated by day only.
    QDateTime il(int giorno, int ora = 0, int minuti = 0) const
    {
        return QDateTime(QDate(2013, 3, giorno), QTime(ora, minuti));
    }
    // The period is given as text, the way the window's boxes hold it. Every filter not set
    // afterwards stays open, so this alone selects all the lines of March.
    FiltriRiepilogoVB marzo() const
    {
        FiltriRiepilogoVB f;
        f.dataDa = QStringLiteral("01/03/2013");
        f.dataA = QStringLiteral("31/03/2013");
        return f;
    }
    // Reduces each row to document number and sub-number, such as "00001/002". A document without
    // sub-number ends at the slash, as in "00003/". Order and repeats are kept, so the comparison
    // also checks the sorting.
    QStringList chiavi(const QVector<RigaRiepilogoVB>& r) const
    {
        QStringList s;
        for (const RigaRiepilogoVB& x : r)
            s << x.testo(0) + u'/' + x.testo(1);
        return s;
    }
    // Puts the summary's layout in the test's own program folder and points gReportPath there,
    // with the closing slash. A failed check here leaves only this function, so a caller that must
    // stop has to ask QTest::currentTestFailed().
    void preparaReport()
    {
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        const QString source =
            QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../../reports/RiepilogoVB.qrp"));
        // QFile::copy refuses to overwrite, and more than one test calls this with the same
        // folder, so the earlier copy has to go first.
        QFile::remove(reports + QStringLiteral("/RiepilogoVB.qrp"));
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/RiepilogoVB.qrp")), qPrintable(source));
    }

private Q_SLOTS:
    // Builds the data all the tests share. Master rows come before documents and documents before
    // lines, since each needs the keys of the former. The amounts are chosen so that every filter
    // gives a different or easily counted set.
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        client::gDecimaliDopo = 2;
        cDatiTest d;
        m_mag = d.magazzino();
        m_mag2 = d.magazzino();
        m_vb = d.tipoDocumento({.codice = QStringLiteral("VB"), .descrizione = QStringLiteral("Vendita al banco")});
        m_ft = d.tipoDocumento({.codice = QStringLiteral("FT"), .descrizione = QStringLiteral("Fattura")});
        m_carico = d.tipoDocumento({.codice = QStringLiteral("CAR"), .descrizione = QStringLiteral("Carico")});
        m_rossi = d.cliente({.denominazione = QStringLiteral("Rossi"), .numero = 7});
        m_forn = d.fornitore({.denominazione = QStringLiteral("Grossista"), .numero = 8});
        m_cat = ins(QStringLiteral("INSERT INTO CategorieMerceologiche (CODICE, DESCRIZIONE) VALUES ('FER', 'Ferramenta')"), {});
        // The apostrophe must be doubled inside the print's filter formula, while the currency
        // sign must pass through untouched; this one name exercises both in the list, the formula
        // and the printed page. It is bound as a value here, so it needs no escaping.
        m_marca = ins(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('AC', ?)"),
                      {QStringLiteral("L'Acme \u00A4 Bio")});
        m_gruppo = ins(QStringLiteral("INSERT INTO Gruppi (CODICE, DESCRIZIONE) VALUES ('UT', 'Utensili')"), {});
        m_op = ins(QStringLiteral("INSERT INTO Venditori (CODICE, DESCRIZIONE) VALUES ('01', 'Anna')"), {});
        m_vite = ins(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, BARCODE, FK_CATEGORIA, FK_MARCA, FK_GRUPPO) "
                                    "VALUES ('VITE', 'Vite', '8001', ?, ?, ?)"),
                     {m_cat, m_marca, m_gruppo});
        // The oil has no category, brand or group, so any filter on one of those must drop its
        // lines. The word "Olio" on a filtered print would therefore show that the filter was
        // lost.
        m_olio = ins(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE) VALUES ('OLIO', 'Olio')"), {});
        // The till's own document type: the window opens with it already chosen, and only lines of
        // this type can be handed back by a double-click.
        gTipoDocVb = m_vb;
        gTipoDocOverride = 0;

        // Document 1 (sale of the day, paid): sub-numbers 1 and 2, lines of
        // sale 2 between lines of sale 1 by time. Document 2 of Rossi,
        // unpaid, on the last day at 18:30, with a return. Document 3 an
        // invoice in February (outside). Document 4 without sub-number and
        // counterpart, paid.
        const qint32 d1 = documento(m_vb, il(5), 0, 1, true);
        // The only line with an operator, so the operator filter must find exactly this one. Its
        // total is 2 x 10,00 plus 22 %, that is 24,40.
        riga(d1, m_vite, 1, 2, 10, 10, 24.40, il(5, 9, 0), m_op);
        riga(d1, m_olio, 2, 1, 5, 5, 6.10, il(5, 9, 30));
        riga(d1, m_olio, 1, 1, 5, 5, 6.10, il(5, 10, 0));
        const qint32 d2 = documento(m_vb, il(31, 18, 30), m_rossi, 2, false);
        riga(d2, m_vite, 1, 3, 10, 10, 36.60, il(31, 18, 30));
        // A return is a line with negative quantity and total. It lowers the totals but belongs to
        // the same sale, so it does not add to the count of sales.
        riga(d2, m_vite, 1, -1, 10, 10, -12.20, il(31, 18, 31));
        const qint32 d3 = documento(m_ft, QDateTime(QDate(2013, 2, 28), QTime(12, 0)), m_rossi, 1, true);
        // The large total makes a leak easy to see: 1.220 would stand out in the totals and on the
        // printed page if the period were not applied.
        riga(d3, m_vite, 0, 100, 10, 10, 1220, QDateTime(QDate(2013, 2, 28), QTime(12, 0)));
        const qint32 d4 = documento(m_ft, il(10), 0, 3, true);
        riga(d4, m_olio, 0, 4, 5, 5, 24.40, il(10, 11, 0));
        // Loads and unloads of the screw.
        for (int i = 1; i <= 5; ++i) {
            // Five loads, one a day, numbered 6 to 10 and with a destination but no origin. The
            // fifth has number 10, quantity 12,5 and net price 6,25; the fourth has quantity 10.
            // Being more than three, they show that the list is cut, and their year keeps them out
            // of the March searches.
            const qint32 c = documento(m_carico, QDateTime(QDate(2012, 1, i), QTime(8, 0)), m_forn, i + 5, false, 0, m_mag);
            riga(c, m_vite, 0, 2.5 * i, 1, 1.25 * i, 0, QDateTime(QDate(2012, 1, i), QTime(0, 0)));
        }
        // Origin and destination together make this a transfer. It is dated after all five loads,
        // so it would come first in the list if it were wrongly taken for a load.
        const qint32 t = documento(m_carico, QDateTime(QDate(2012, 2, 1), QTime(0, 0)), 0, 40, false, m_mag, m_mag2);
        riga(t, m_vite, 0, 9, 1, 1, 0, QDateTime(QDate(2012, 2, 1), QTime(0, 0)));
        ado().disconnect();
        // A failed insert or opening would have left a message, so an empty list is required
        // before any test relies on the data.
        QCOMPARE(m_env->msg().texts(), QStringList());
    }
    void cleanupTestCase() { m_env.reset(); }
    // Several tests compare the whole list of messages, so what an earlier test left must not be
    // seen by the next.
    void init() { m_env->msg().clear(); }

    // The filters, alone and together, on the lines of March.
    void filtri_data()
    {
        // The number picks the filters that filtri() sets; 0 sets none beyond the period.
        QTest::addColumn<int>("filtro");
        QTest::addColumn<QStringList>("attese");
        // The lines come by date and then by time, not by number: document 3 of the 10th precedes
        // document 2 of the 31st, and sale 1/002 at 9:30 stands between the two lines of sale
        // 1/001.
        QTest::newRow("solo periodo") << 0 << QStringList{"00001/001", "00001/002", "00001/001", "00003/", "00002/001", "00002/001"};
        QTest::newRow("tipo") << 1 << QStringList{"00001/001", "00001/002", "00001/001", "00002/001", "00002/001"};
        QTest::newRow("prodotto") << 2 << QStringList{"00001/001", "00002/001", "00002/001"};
        QTest::newRow("categoria, marca e gruppo") << 3 << QStringList{"00001/001", "00002/001", "00002/001"};
        QTest::newRow("operatore") << 4 << QStringList{"00001/001"};
        QTest::newRow("tipo e prodotto") << 5 << QStringList{"00001/001", "00002/001", "00002/001"};
        // With the 30th as last day, both lines of document 2 go, being dated the 31st. The other
        // rows show the opposite case: with the 31st as last day they stay, although the
        // document's time is 18:30.
        QTest::newRow("fino al 30") << 6 << QStringList{"00001/001", "00001/002", "00001/001", "00003/"};
    }
    void filtri()
    {
        QFETCH(int, filtro);
        QFETCH(QStringList, attese);
        FiltriRiepilogoVB f = marzo();
        // Case 5 passes through this branch and the next, so it sets two filters which must both
        // hold.
        if (filtro == 1 || filtro == 5)
            f.tipoDocumento.chiave = m_vb;
        if (filtro == 2 || filtro == 5)
            f.prodotto.chiave = m_vite;
        if (filtro == 3) {
            f.categoria.chiave = m_cat;
            f.marca.chiave = m_marca;
            f.gruppo.chiave = m_gruppo;
        }
        if (filtro == 4)
            f.venditore.chiave = m_op;
        if (filtro == 6)
            f.dataA = QStringLiteral("30/03/2013");
        QVector<RigaRiepilogoVB> righe;
        TotaliRiepilogoVB t;
        // The messages collected so far become the failure text, so a database error is readable
        // in the test's output.
        QVERIFY2(leggiRiepilogoVB(ricercaRiepilogoVB(f), 2, righe, t, QStringLiteral("tst")),
                 qPrintable(m_env->msg().texts().join(u'|')));
        QCOMPARE(chiavi(righe), attese);
    }

    // Rows, colours and totals of the whole month.
    void righeETotali()
    {
        QVector<RigaRiepilogoVB> righe;
        TotaliRiepilogoVB t;
        QVERIFY(leggiRiepilogoVB(ricercaRiepilogoVB(marzo()), 2, righe, t, QStringLiteral("tst")));
        QCOMPARE(righe.size(), 6);
        // Sale 1/1 blue, 1/2 grey, 1/1 again grey (met before), 3/ blue,
        // 2/1 grey.
        QList<bool> blu;
        for (const auto& r : righe)
            blu << r.bBlu;
        // The colour changes when a sale not yet met appears, otherwise it stays as on the row
        // before. Row three belongs to sale 1/1, already met, so it keeps the grey of 1/2 rather
        // than going back to blue; 3/ then turns blue and 2/1 grey, and the return stays grey.
        QCOMPARE(blu, (QList<bool>{true, false, false, true, false, false}));
        const RigaRiepilogoVB& a = righe.at(0);
        // The last column is 19, so asking for 20 must give an empty text and not fail.
        QCOMPARE(a.testo(20), QString());
        QCOMPARE(a.testo(2), QStringLiteral("05/03/2013"));
        QCOMPARE(a.testo(3), QStringLiteral("05/03/2013 09:00:00"));
        QCOMPARE(a.testo(4), QString());
        QCOMPARE(a.testo(6), QStringLiteral("Vendita al banco"));
        QCOMPARE(a.testo(7), QStringLiteral("VITE"));
        QCOMPARE(a.testo(10), QStringLiteral("L'Acme \u00A4 Bio"));
        QCOMPARE(a.testo(12), QStringLiteral("2,00"));
        // The unit price with VAT: 10,00 net at 22 % is 12,20, and twice that is the 24,40 of
        // column 16.
        QCOMPARE(a.testo(13), QStringLiteral("12,20"));
        QCOMPARE(a.testo(16), QStringLiteral("24,40"));
        // Marks a paid document; the return in row five belongs to unpaid document 2 and has this
        // column empty.
        QCOMPARE(a.testo(17), QStringLiteral("x"));
        QCOMPARE(a.testo(19), QStringLiteral("Anna"));
        QCOMPARE(righe.at(0).chiave().section(u'_', 0, 0), QStringLiteral("RM"));
        const RigaRiepilogoVB& reso = righe.at(5);
        QCOMPARE(reso.testo(4), QStringLiteral("0007"));
        QCOMPARE(reso.testo(5), QStringLiteral("Rossi"));
        QCOMPARE(reso.testo(17), QString());
        QCOMPARE(reso.testo(18), QStringLiteral("R"));
        QCOMPARE(righe.at(3).testo(1), QString());
        // Totals: 24,40 + 6,10 + 6,10 + 24,40 + 36,60 - 12,20.
        QCOMPARE(t.totale, Currency::fromString(QStringLiteral("85.40")));
        // Documents 1 and 4 are paid: 24,40 + 6,10 + 6,10 + 24,40 = 61. Document 2 leaves 36,60 -
        // 12,20 = 24,40 unpaid.
        QCOMPARE(t.pagato, Currency::fromString(QStringLiteral("61")));
        QCOMPARE(t.nonPagato(), Currency::fromString(QStringLiteral("24.40")));
        // Net amounts 20 + 5 + 5 + 20 + 30 - 10 = 70; the rest of 85,40 is VAT. The quantities add
        // up the same way, 2 + 1 + 1 + 4 + 3 - 1 = 10.
        QCOMPARE(t.imponibile, Currency(70));
        QCOMPARE(t.iva(), Currency::fromString(QStringLiteral("15.40")));
        QCOMPARE(t.quantita, 10.0);
        // Sales are counted by document and sub-number, not by line: 1/1, 1/2, 3/ and 2/1.
        QCOMPARE(t.vendite, 4);
        // A second search replaces everything.
        FiltriRiepilogoVB f = marzo();
        f.dataDa = f.dataA = QStringLiteral("01/01/2000");
        // The same vector and totals are passed in still full, so this fails if the reader adds to
        // them instead of starting afresh.
        QVERIFY(leggiRiepilogoVB(ricercaRiepilogoVB(f), 2, righe, t, QStringLiteral("tst")));
        QCOMPARE(righe.size(), 0);
        QCOMPARE(t.vendite, 0);
        QCOMPARE(t.totale, Currency());
        // A date that is not one matches nothing.
        f.dataDa = QStringLiteral("xx");
        QVERIFY(leggiRiepilogoVB(ricercaRiepilogoVB(f), 2, righe, t, QStringLiteral("tst")));
        QCOMPARE(righe.size(), 0);
    }

    // The print's selection and filter description.
    void selezioneEFiltro()
    {
        RicercaRiepilogoVB r = ricercaRiepilogoVB(marzo());
        // The upper bound is the day after the last one, with "less than", so that times within
        // the last day are included. Here the day after the 31st also has to roll over into April.
        QCOMPARE(r.selezione, QStringLiteral("({Movimenti.Data} >= Date (2013, 3, 1) AND {Movimenti.Data} < Date (2013, 4, 1))"));
        QCOMPARE(r.filtro, QStringLiteral("FILTRO = 'Periodo   : 01/03/2013 - 31/03/2013' + CHR(13)"));
        FiltriRiepilogoVB f = marzo();
        // The key goes into the selection, the code and description only into the text of the
        // filter.
        f.marca = {m_marca, QStringLiteral("AC"), QStringLiteral("L'Acme \u00A4 Bio")};
        f.venditore = {m_op, QStringLiteral("01"), QStringLiteral("Anna")};
        r = ricercaRiepilogoVB(f);
        QCOMPARE(r.selezione, QStringLiteral("({Movimenti.Data} >= Date (2013, 3, 1) AND {Movimenti.Data} < Date (2013, 4, 1))"
                                             " AND {Prodotti.FK_MARCA} = %1 AND {DettagliMovimento.FK_VENDITORE} = %2")
                                  .arg(m_marca)
                                  .arg(m_op));
        // Each filter gives one quoted piece followed by CHR(13). The apostrophe of the brand is
        // doubled because it stands inside a quoted string of the formula.
        QCOMPARE(r.filtro, QStringLiteral("FILTRO = 'Periodo   : 01/03/2013 - 31/03/2013' + CHR(13) + 'Marca     : AC - "
                                          "L''Acme \u00A4 Bio' + CHR(13) + 'Operatore : 01 - Anna' + CHR(13)"));
        // The document-type search: the till's types, its own, the others
        // by code as values.
        const RicercaTipiVB t = sqlTipiDocumentoVB(5, QStringLiteral("FT,O'K"));
        QCOMPARE(t.sql, QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM TipoDocumenti WHERE (MOSTRAVB = 1 OR "
                                       "RID = ? OR CODICE IN (?, ?))"));
        QCOMPARE(t.valori, (QVariantList{5, QStringLiteral("FT"), QStringLiteral("O'K")}));
    }

    // The window: the opening state, a search, the print with the filter
    // lines and the count, "Nuova ricerca" keeping the count, the
    // double-click on another type, on a sale, and "Chiudi".
    void finestra()
    {
        // The plain pointer is kept only to read the PDFs; ownership passes to setReportPrinters,
        // which gives back the previous printers. It must not be used after those are put back at
        // the end.
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = m_env->dir();
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        preparaReport();
        if (QTest::currentTestFailed())
            return;

        auto f = std::make_unique<frmRiepilogoMovimenti>();
        f->show();
        QCOMPARE(f->windowTitle(), QStringLiteral("Riepilogo Movimenti di Magazzino"));
        const QString oggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(f->txtDataDa->text(), oggi);
        QCOMPARE(f->txtDataA->text(), oggi);
        // The type is preset from gTipoDocVb, so the searches below are limited to counter sales
        // until the test changes it.
        QCOMPARE(f->txtTipoDocumento->text(), QStringLiteral("VB"));
        QCOMPARE(f->lblTipoDocumento->text(), QStringLiteral("Vendita al banco"));
        QCOMPARE(f->lblTotale->text(), QStringLiteral("0,00"));
        // Before any search the count is empty, while the total already shows zero.
        QCOMPARE(f->lblTotVendite->text(), QString());
        QCOMPARE(f->modello->columnCount(), 20);

        f->txtDataDa->setText(QStringLiteral("01/03/2013"));
        f->txtDataA->setText(QStringLiteral("31/03/2013"));
        // The tag carries the key the search uses; code and description are what the print shows.
        // All three are set by hand here, while stampaPrimaDellaRicerca goes through the real
        // lookup.
        setTag(f->txtMarca, QString::number(m_marca));
        f->txtMarca->setText(QStringLiteral("AC"));
        f->lblMarca->setText(QStringLiteral("L'Acme \u00A4 Bio"));
        QTest::keyClick(f->txtDataDa, Qt::Key_F5);
        // The screw's three lines in counter sales: 24,40 + 36,60 - 12,20 = 48,80, spread over
        // sales 1/1 and 2/1.
        QCOMPARE(f->modello->rowCount(), 3);
        QCOMPARE(f->lblTotVendite->text(), QStringLiteral("2"));
        QCOMPARE(f->lblTotale->text(), QStringLiteral("48,80"));
        QTest::keyClick(f->txtDataDa, Qt::Key_F12);
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(stampanti->pdfs.size(), 1);
        // The layout's runs of blanks do not survive the page: compare words.
        const QString testo = testoPdf(stampanti->pdfs.first()).simplified();
        for (const QString& atteso : {QStringLiteral("Periodo   : 01/03/2013 - 31/03/2013"),
                                      QStringLiteral("Marca     : AC - L'Acme \u00A4 Bio"), QStringLiteral("Vendite: 2"),
                                      QStringLiteral("48,80")})
            QVERIFY2(testo.contains(atteso.simplified()), qPrintable(atteso + QStringLiteral(" in ") + testo));
        QVERIFY2(!testo.contains(QStringLiteral("Olio")), qPrintable(testo));

        f->cmdAction[1]->click();
        QCOMPARE(f->modello->rowCount(), 0);
        QCOMPARE(f->lblTotale->text(), QStringLiteral("0,00"));
        QCOMPARE(f->lblTotVendite->text(), QStringLiteral("2"));
        // A tag of -1 stands for no choice, so the emptied brand no longer filters.
        QCOMPARE(tag(f->txtMarca), QStringLiteral("-1"));

        // Another type: the message, the window stays.
        f->txtDataDa->setText(QStringLiteral("01/03/2013"));
        f->txtDataA->setText(QStringLiteral("31/03/2013"));
        // In March only document 4 has this type, hence the single row below; the February invoice
        // stays outside the period.
        setTag(f->txtTipoDocumento, QString::number(m_ft));
        f->cmdAction[0]->click();
        QCOMPARE(f->modello->rowCount(), 1);
        f->lswElenco->setCurrentIndex(f->modello->index(0, 0));
        f->lswElenco_DblClick();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Impossibile visualizzare il Tipo di documento selezionato!")});
        QVERIFY(f->isVisible());

        // The till's type: the chosen line handed back.
        setTag(f->txtTipoDocumento, QString::number(m_vb));
        f->cmdAction[0]->click();
        // Row 1 is the 9:30 line, sub-number 2 of document 1. A first row would give 1 and prove
        // less about which line is handed back.
        f->lswElenco->setCurrentIndex(f->modello->index(1, 0));
        f->lswElenco_DblClick();
        // The window only hides itself, so the caller can still read the chosen keys from it.
        QVERIFY(!f->isVisible());
        QCOMPARE(f->lExtraProg, 2);
        QVERIFY(f->lIDMovimento > 0);
        QVERIFY(f->lIDDettaglio > 0);

        auto g = std::make_unique<frmRiepilogoMovimenti>();
        g->show();
        // Escape leaves all three results at -1, which is how a caller knows that nothing was
        // chosen.
        QTest::keyClick(g->txtDataDa, Qt::Key_Escape);
        QCOMPARE(g->lIDMovimento, -1);
        QCOMPARE(g->lExtraProg, -1);
        QCOMPARE(g->lIDDettaglio, -1);
        // Put back so that later tests do not print through this test's printers; this also ends
        // the use of the pointer above.
        setReportPrinters(std::move(salvate));
    }

    // Every caption and value of the window is read whole in its own font:
    // the list's captions as its header draws them ("Tipo Doc."), the sale
    // numbers, dates, times, amounts and names of the rows in the list's
    // bold type, none ending in "...", the totals under it.
    void colonneLeggibili()
    {
        auto f = std::make_unique<frmRiepilogoMovimenti>();
        f->show();
        // The texts are measured against the widgets' real sizes, so the window has to be laid out
        // on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QStringList d = schermiTest::testiTagliati(f.get());
        QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
        for (auto [campo, data] : {std::pair{f->txtDataDa, "01/03/2013"}, std::pair{f->txtDataA, "31/03/2013"}}) {
            campo->setFocus();
            // The boxes open with today's date; selecting it makes the typed date replace it.
            campo->selectAll();
            QTest::keyClicks(campo, QString::fromLatin1(data));
        }
        QTest::keyClick(f->txtDataDa, Qt::Key_F5);
        // Without rows the second measurement would pass having looked at the captions alone.
        QVERIFY(f->modello->rowCount() > 0);
        d = schermiTest::testiTagliati(f.get());
        QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    }

    // F12 before any search prints the filters on screen, searched first
    // (never the whole database); after a search it prints that search,
    // even when the filters were changed since.
    void stampaPrimaDellaRicerca()
    {
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = m_env->dir();
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        preparaReport();

        frmRiepilogoMovimenti f;
        f.show();
        // The brand's lookup runs when focus leaves the box, and Qt moves focus for real only in
        // an active window.
        QApplication::setActiveWindow(&f);
        for (QLineEdit* d : {f.txtDataDa, f.txtDataA}) {
            d->setFocus();
            d->selectAll();
            QTest::keyClicks(d, d == f.txtDataDa ? QStringLiteral("01/03/2013") : QStringLiteral("31/03/2013"));
        }
        f.txtMarca->setFocus();
        QTest::keyClicks(f.txtMarca, QStringLiteral("AC"));
        f.txtDataDa->setFocus();
        // The lookup may finish a little after the box is left, so the key is awaited. Printing
        // earlier could miss the brand filter.
        QTRY_COMPARE(tag(f.txtMarca), QString::number(m_marca));
        // Confirms that leaving the boxes searched nothing, so the rows found after F12 come from
        // the print itself.
        QCOMPARE(f.modello->rowCount(), 0);

        QTest::keyClick(f.txtDataDa, Qt::Key_F12);
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(stampanti->pdfs.size(), 1);
        QString testo = testoPdf(stampanti->pdfs.first()).simplified();
        for (const QString& atteso : {QStringLiteral("Periodo   : 01/03/2013 - 31/03/2013"),
                                      QStringLiteral("Marca     : AC - L'Acme \u00A4 Bio"), QStringLiteral("Vendite: 2"),
                                      QStringLiteral("48,80")})
            QVERIFY2(testo.contains(atteso.simplified()), qPrintable(atteso + QStringLiteral(" in ") + testo));
        // Neither the other lines of March nor the invoice of February.
        QVERIFY2(!testo.contains(QStringLiteral("Olio")), qPrintable(testo));
        QVERIFY2(!testo.contains(QStringLiteral("1.220")), qPrintable(testo));
        // The search printed is the one on screen.
        QCOMPARE(f.modello->rowCount(), 3);
        QCOMPARE(f.lblTotale->text(), QStringLiteral("48,80"));

        // The brand emptied but not searched: the print is still the search.
        f.txtMarca->setFocus();
        f.txtMarca->selectAll();
        QTest::keyClick(f.txtMarca, Qt::Key_Delete);
        f.txtDataDa->setFocus();
        // Waits until the filter is really gone; only then does the second print show that it
        // follows the last search and not the boxes.
        QTRY_COMPARE(tag(f.txtMarca), QStringLiteral("-1"));
        QTest::keyClick(f.txtDataDa, Qt::Key_F12);
        QCOMPARE(stampanti->pdfs.size(), 2);
        testo = testoPdf(stampanti->pdfs.at(1)).simplified();
        // The blanks before the colon are reduced to one by simplified(), so the text differs from
        // the one in the filter formula.
        QVERIFY2(testo.contains(QStringLiteral("Marca : AC")), qPrintable(testo));
        QVERIFY2(!testo.contains(QStringLiteral("Olio")), qPrintable(testo));
        QCOMPARE(m_env->msg().texts(), QStringList());
        setReportPrinters(std::move(salvate));
    }

    // A typed barcode: the reader's header dropped, the code found on
    // leaving; an emptied box drops the filter.
    void codiceDigitato()
    {
        // The reader's header is a global setting, so it is cleared again at the end for the tests
        // that follow.
        client::gLaserChar = QStringLiteral("$");
        frmRiepilogoMovimenti f;
        f.show();
        QApplication::setActiveWindow(&f);
        f.txtProdotto->setFocus();
        QTest::keyClicks(f.txtProdotto, QStringLiteral("$8001"));
        // The header is dropped while typing, before the box is left; the lookup then sees only
        // the barcode.
        QCOMPARE(f.txtProdotto->text(), QStringLiteral("8001"));
        f.txtMarca->setFocus();
        // On leaving, the barcode 8001 is replaced by the product's code, and the key and
        // description follow.
        QTRY_COMPARE(f.txtProdotto->text(), QStringLiteral("VITE"));
        QCOMPARE(tag(f.txtProdotto), QString::number(m_vite));
        QCOMPARE(f.lblProdotto->text(), QStringLiteral("Vite"));
        f.txtProdotto->setFocus();
        f.txtProdotto->selectAll();
        QTest::keyClick(f.txtProdotto, Qt::Key_Delete);
        f.txtMarca->setFocus();
        QTRY_COMPARE(tag(f.txtProdotto), QStringLiteral("-1"));
        client::gLaserChar.clear();
    }

    // The product information: the latest three loads, latest first, the
    // transfer in neither list, whole quantities, "0000" numbers; a product
    // only sold has an empty header.
    void infoArticolo()
    {
        InfoArticolo i;
        QVERIFY(leggiInfoArticolo(m_vite, i, QStringLiteral("tst")));
        QCOMPARE(i.codice, QStringLiteral("8001"));
        // The description is the one stored on the movement line, not the product's "Vite", while
        // the code above is the product's barcode.
        QCOMPARE(i.descrizione, QStringLiteral("Riga %1").arg(m_vite));
        QCOMPARE(i.carichi.size(), 3);
        QCOMPARE(i.carichi.at(0).numero, QStringLiteral("0010"));
        QCOMPARE(i.carichi.at(0).data, QStringLiteral("05/01/2012"));
        QCOMPARE(i.carichi.at(0).controparte, QStringLiteral("Grossista"));
        // The fourth load, 2,5 x 4: a whole quantity is shown without decimals. The price below is
        // the net price of the fifth, 1,25 x 5, not its list price of 1.
        QCOMPARE(i.carichi.at(1).quantita, QStringLiteral("10"));
        QCOMPARE(i.carichi.at(0).prezzo, QStringLiteral("6,25"));
        QCOMPARE(i.carichi.at(2).numero, QStringLiteral("0008"));
        // The screw was sold, but those sales were stored without an origin warehouse, so they are
        // not unloads.
        QCOMPARE(i.scarichi.size(), 0);
        // The same structure is reused, so the screw's loads and header must be cleared although
        // the oil has nothing to put in their place.
        QVERIFY(leggiInfoArticolo(m_olio, i, QStringLiteral("tst")));
        QCOMPARE(i.carichi.size(), 0);
        QCOMPARE(i.codice, QString());
        QCOMPARE(i.descrizione, QString());

        auto* w = new frmInfoArticolo;
        w->getInfoProdotto(m_vite);
        QCOMPARE(w->lblCodArticolo->text(), QStringLiteral("8001"));
        QCOMPARE(w->lblCarico[0][0]->text(), QStringLiteral("0010"));
        QCOMPARE(w->lblScarico[0][0]->text(), QString());
        delete w;
    }

    // The sale view: three sales banded light yellow, white, light yellow;
    // the kit line's amount from its hidden components; a line stored
    // without total shown as quantity x list price with VAT; Enter without
    // a choice and the exit button after one both give -1.
    void vistaVendita()
    {
        gDistintaBase = QStringLiteral("#");
        // This document falls in March and is of the till's type, so it would change the month's
        // totals; it is added here, after the tests that check them.
        const qint32 d = documento(m_vb, il(20), m_rossi, 50, false);
        cDatiTest dati;
        const qint32 iva22 = dati.iva(22, QStringLiteral("V22"));
        // Inserts a line of this document. The argument ik is the key of the kit line a component
        // belongs to, 0 for a line of its own; the VAT row is linked only for 22 %.
        const auto linea = [&](int extra, int pos, const QString& cod, double q, double prezzo, double netto,
                               double iva, double totale, qint32 ik) {
            return ins(QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, CODPRODOTTO, DESCPRODOTTO, EXTRAPROG, "
                                      "POS, QUANTITA, PREZZO, PREZZONETTO, VALOREIVA, TOTALERIGA, IK_DETTAGLIOMOVIMENTO, FK_IVA) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {d, cod, cod, extra, pos, q, prezzo, netto, iva, totale, ik > 0 ? QVariant(ik) : kNull,
                        iva == 22 ? QVariant(iva22) : kNull});
        };
        // Lines are inserted out of order, sale 3 first and B before A, so the expected A, B, kit,
        // C1, C2, ZERO proves sorting by sub-number and then position.
        linea(3, 1, QStringLiteral("ZERO"), 2, 10, 10, 22, 0, 0);
        linea(1, 2, QStringLiteral("B"), 1, 1, 1, 22, 1.22, 0);
        linea(1, 1, QStringLiteral("A"), 1, 1, 1, 22, 1.22, 0);
        // The kit is stored first, with no amount, since its components need its key.
        const qint32 kit = linea(2, 1, QStringLiteral("#KIT"), 1, 0, 0, 0, 0, 0);
        linea(2, 2, QStringLiteral("C1"), 2, 5, 5, 22, 12.20, kit);
        linea(2, 3, QStringLiteral("C2"), 1, 3, 3, 10, 3.30, kit);
        ado().disconnect();

        TestataVistaVendita t;
        QVector<RigaVistaVendita> r;
        QVERIFY(leggiVistaVendita(d, 2, gDistintaBase, t, r, QStringLiteral("tst")));
        QCOMPARE(t.numero, QStringLiteral("50"));
        QCOMPARE(t.descCliente, QStringLiteral("Rossi"));
        QStringList codici, bande;
        for (const auto& x : r) {
            codici << x.celle.at(3);
            bande << (x.bGiallo ? QStringLiteral("g") : QStringLiteral("b"));
        }
        QCOMPARE(codici, (QStringList{"A", "B", "#KIT", "C1", "C2", "ZERO"}));
        QCOMPARE(bande, (QStringList{"g", "g", "b", "b", "b", "g"}));
        QCOMPARE(r.at(2).tipo, TipoRigaVista::Distinta);
        QCOMPARE(r.at(3).tipo, TipoRigaVista::Componente);
        // The components' totals, 12,20 + 3,30. The line below has no stored total and is worked
        // out as 2 x 10,00 x 1,22 = 24,40.
        QCOMPARE(r.at(2).celle.at(21), QStringLiteral("15,50"));
        QCOMPARE(r.at(5).celle.at(21), QStringLiteral("24,40"));
        QCOMPARE(r.at(0).celle.at(0), QStringLiteral("DM_%1").arg(r.at(0).lRid));
        QVERIFY(!leggiVistaVendita(999999, 2, gDistintaBase, t, r, QStringLiteral("tst")));

        frmElencoProdottiMovimento f;
        f.showVendita(d);
        f.show();
        // The components feed the kit's amount but are not shown; the kit itself is.
        QVERIFY(f.flxVB->isRowHidden(3));
        QVERIFY(!f.flxVB->isRowHidden(2));
        QCOMPARE(f.lblTotale->text(), QStringLiteral("0,00"));
        QTest::keyClick(f.flxVB, Qt::Key_Return);
        QCOMPARE(f.iExtraProgressivo, qint16(-1));
        f.show();
        f.flxVB->setCurrentIndex(f.modello->index(5, 3));
        QCOMPARE(f.iExtraProgressivo, qint16(3));
        // The current line is highlighted in this column, while column 2 keeps the colour of its
        // band. Once another line is chosen, the highlight must give way to the band's yellow
        // again.
        QCOMPARE(f.modello->data(f.modello->index(5, 4), Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 255));
        QCOMPARE(f.modello->data(f.modello->index(5, 2), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 128));
        f.flxVB->setCurrentIndex(f.modello->index(2, 3));
        QCOMPARE(f.modello->data(f.modello->index(5, 4), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 128));
        QCOMPARE(f.iExtraProgressivo, qint16(2));
        QCOMPARE(f.chiaveCorrente(), QStringLiteral("DM_%1").arg(kit));
        f.cmdEsci->click();
        // Leaving by the button discards the choice: the sub-number was 2 just before.
        QCOMPARE(f.iExtraProgressivo, qint16(-1));
        QVERIFY(!f.isVisible());
        QCOMPARE(m_env->msg().texts(), QStringList());
    }

    // The totals' taxable amount and VAT are the ones the documents store:
    // 3 x 10,00 at 22 % is 24,59 + 5,41, 100 x 0,10 is 8,20 + 1,80 (the
    // rounded net price times the quantity would give 24,60 and 8,00).
    void imponibileRegistrato_data()
    {
        QTest::addColumn<int>("giorno");
        QTest::addColumn<double>("qta");
        QTest::addColumn<double>("netto");
        QTest::addColumn<double>("totale");
        QTest::addColumn<QString>("imponibile");
        QTest::addColumn<QString>("iva");
        // The expected texts come from Currency::toString, which uses a point and drops trailing
        // zeros, hence "8.2" for 8,20.
        QTest::newRow("3 x 10,00") << 1 << 3.0 << 8.1967 << 30.0 << "24.59" << "5.41";
        QTest::newRow("100 x 0,10") << 2 << 100.0 << 0.082 << 10.0 << "8.2" << "1.8";
    }
    void imponibileRegistrato()
    {
        QFETCH(int, giorno);
        QFETCH(double, qta);
        QFETCH(double, netto);
        QFETCH(double, totale);
        QFETCH(QString, imponibile);
        QFETCH(QString, iva);
        // This local name hides the helper il() of the class. April keeps these documents apart
        // from those of March, and each case has its own day.
        const QDateTime il(QDate(2013, 4, giorno), QTime(9, 0));
        const qint32 d = documento(m_vb, il, m_rossi, 60 + giorno, false);
        riga(d, m_vite, 1, qta, netto, netto, totale, il);
        ado().disconnect();
        FiltriRiepilogoVB f;
        // A period of a single day finds just the line inserted above, even when the other case is
        // already in the database.
        f.dataDa = f.dataA = il.date().toString(QStringLiteral("dd/MM/yyyy"));
        QVector<RigaRiepilogoVB> righe;
        TotaliRiepilogoVB t;
        QVERIFY(leggiRiepilogoVB(ricercaRiepilogoVB(f), 2, righe, t, QStringLiteral("tst")));
        QCOMPARE(righe.size(), 1);
        QCOMPARE(t.imponibile.toString(), imponibile);
        QCOMPARE(t.iva().toString(), iva);
        QCOMPARE(t.totale, Currency::fromDouble(totale));
    }

    // The sale view opened and given the focus, as the bill opens it: the
    // list makes its first line current by itself, which chooses nothing;
    // an Enter straight away (the scanner's, the key that opened it) gives
    // -1; Down then Enter chooses the first line.
    void vistaVenditaInvioAllApertura()
    {
        const qint32 d = documento(m_vb, il(21), m_rossi, 51, false);
        // Two sales of one line each, so the sub-number handed back tells the first line from the
        // second.
        for (int extra : {4, 5})
            ins(QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, CODPRODOTTO, DESCPRODOTTO, EXTRAPROG, POS, "
                               "QUANTITA, PREZZO, PREZZONETTO, VALOREIVA, TOTALERIGA) "
                               "VALUES (?, 'A', 'A', ?, 1, 1, 1, 1, 22, 1.22)"),
                {d, extra});
        ado().disconnect();
        // Each case opens a fresh window, since the choice of the one before must not carry over.
        for (bool bScelta : {false, true}) {
            frmElencoProdottiMovimento f;
            f.showVendita(d);
            f.show();
            f.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&f));
            // The list makes its first line current when it gets the focus, so the check on the
            // next line means something only after that.
            QTRY_VERIFY(f.flxVB->hasFocus());
            QCOMPARE(f.iExtraProgressivo, qint16(-1));
            if (bScelta)
                QTest::keyClick(f.flxVB, Qt::Key_Down);
            QTest::keyClick(f.flxVB, Qt::Key_Return);
            QVERIFY(!f.isVisible());
            QCOMPARE(f.iExtraProgressivo, qint16(bScelta ? 4 : -1));
        }
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The class is handed over as a type, not as an object, because its constructor needs the
    // database kind; the result becomes the program's exit code.
    return eseguiPerTipo<TestRiepilogoMovimenti>(argc, argv);
}
#include "tst_riepilogoMovimenti.moc"
