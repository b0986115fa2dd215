// A customer's sales summary at the till, on both database kinds: which
// lines a search lists (an ordinary customer's every type, both ends of the
// period, the last day up to its end; the default counter customer's
// counter sales only, whatever the till's own type), the product and
// operator filters, lines without group, operator or product; the
// arithmetic of prices and totals to the cent; the selection and FILTRO
// texts; the window's opening, its keys from every field, the look-ups
// and search dialogs of the code fields, the hand-back and the print.

#include "bRigheTest.h"
#include "client/windows/bRiepilogoMovCliente.h"
#include "client/startup/ui/frmRicerca.h"
#include "client/windows/ui/frmRiepilogoMovCliente.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "printing/ui/bStampa.h"
#include "support/bProssimoModale.h"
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
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace client;

// The texts and the period that need no database.
class TestTestiRiepilogoCliente : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The current month as the period, whatever its length.
    void periodo_data()
    {
        // Each row gives the day taken as today and the two texts expected as first and last day
        // of its month, in dd/MM/yyyy. No clock is read, so the edge months can be tried on any
        // day.
        QTest::addColumn<QDate>("oggi");
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        // The day given is itself the last of a 29-day February, so the end must equal it and not
        // run on into March.
        QTest::newRow("febbraio bisestile") << QDate(2024, 2, 29) << "01/02/2024" << "29/02/2024";
        QTest::newRow("febbraio") << QDate(2023, 2, 1) << "01/02/2023" << "28/02/2023";
        // The day after this end belongs to another year; the text must still say 31/12/2023.
        QTest::newRow("dicembre") << QDate(2023, 12, 31) << "01/12/2023" << "31/12/2023";
        QTest::newRow("aprile") << QDate(2023, 4, 15) << "01/04/2023" << "30/04/2023";
    }
    void periodo()
    {
        QFETCH(QDate, oggi);
        QFETCH(QString, da);
        QFETCH(QString, a);
        QString sDa, sA;
        // The two texts come back through the last two arguments, first day then last day.
        periodoDelMese(oggi, sDa, sA);
        QCOMPARE(sDa, da);
        QCOMPARE(sA, a);
    }

    // The selection and the heading built together, condition by
    // condition; apostrophes doubled in the heading, the quote marker kept.
    void selezioneEFiltro_data()
    {
        QTest::addColumn<qint32>("cliente");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("filtri");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("selezione");
        QTest::addColumn<QString>("filtro");
        // Common start of every selection: the last day, 31/03, is turned into the excluded bound
        // 1 April, so times within 31 March still match.
        const QString periodo = QStringLiteral("({Movimenti.Data} >= Date (2013, 3, 1) AND {Movimenti.Data} < Date (2013, 4, 1))");
        // The customer's key (7) goes into the selection while the number (12) and the name go
        // into the heading. Different values here make a mix-up of the two visible.
        QTest::newRow("solo periodo")
            << 7 << "Rossi" << false << "WHERE M.DATA >= ? AND M.DATA < ? AND M.FK_CONTROPARTITA = ?"
            << periodo + " AND {Movimenti.FK_CONTROPARTITA} = 7"
            << "FILTRO = 'Periodo   : 01/03/2013 - 31/03/2013' + CHR(13) + 'Cliente   : 12 - Rossi' + CHR(13)";
        // Each filter adds one condition to the SQL, one to the selection and one line to the
        // heading. Keys 30 and 40 are used for matching, codes and names for reading, and the
        // apostrophes in "d'acciaio" and "D'Amico" are doubled because the heading is a quoted
        // formula text.
        QTest::newRow("prodotto e operatore")
            << 7 << "Rossi" << true
            << "WHERE M.DATA >= ? AND M.DATA < ? AND M.FK_CONTROPARTITA = ? AND DM.FK_PRODOTTO = ? AND DM.FK_VENDITORE = ?"
            << periodo + " AND {Movimenti.FK_CONTROPARTITA} = 7 AND {DettagliMovimento.FK_PRODOTTO} = 30"
                         " AND {DettagliMovimento.FK_VENDITORE} = 40"
            << "FILTRO = 'Periodo   : 01/03/2013 - 31/03/2013' + CHR(13) + 'Cliente   : 12 - Rossi' + CHR(13) + "
               "'Prodotto  : VITE - Vite d''acciaio' + CHR(13) + 'Operatore  : 01 - D''Amico' + CHR(13)";
        QTest::newRow("apostrofo")
            << 7 << "L'Osteria" << false << "WHERE M.DATA >= ? AND M.DATA < ? AND M.FK_CONTROPARTITA = ?"
            << periodo + " AND {Movimenti.FK_CONTROPARTITA} = 7"
            << "FILTRO = 'Periodo   : 01/03/2013 - 31/03/2013' + CHR(13) + 'Cliente   : 12 - L''Osteria' + CHR(13)";
        // The sign in the name must come through exactly as typed, neither doubled nor replaced by
        // an apostrophe.
        QTest::newRow("marcatore")
            << 7 << "Bar \u00A4 Sport" << false << "WHERE M.DATA >= ? AND M.DATA < ? AND M.FK_CONTROPARTITA = ?"
            << periodo + " AND {Movimenti.FK_CONTROPARTITA} = 7"
            << "FILTRO = 'Periodo   : 01/03/2013 - 31/03/2013' + CHR(13) + 'Cliente   : 12 - Bar \u00A4 Sport' + CHR(13)";
        // The company's counter-sale type, not the till's own.
        QTest::newRow("cliente del banco")
            << 1 << "Banco" << false
            << "WHERE M.DATA >= ? AND M.DATA < ? AND M.FK_CONTROPARTITA = ? AND M.FK_TIPODOCUMENTO = ?"
            << periodo + " AND {Movimenti.FK_CONTROPARTITA} = 1 AND {Movimenti.FK_TIPODOCUMENTO} = 5"
            << "FILTRO = 'Periodo   : 01/03/2013 - 31/03/2013' + CHR(13) + 'Cliente   : 12 - Banco' + CHR(13)";
    }
    void selezioneEFiltro()
    {
        QFETCH(qint32, cliente);
        QFETCH(QString, nome);
        QFETCH(bool, filtri);
        QFETCH(QString, where);
        QFETCH(QString, selezione);
        QFETCH(QString, filtro);
        // Key 1 is the default counter customer, so only the last data row gets the document type
        // condition. The company type (5) and the till's own type (9) differ on purpose: the 5
        // expected in that row shows which of the two is used.
        gClientePredefinito = 1;
        gTipoDocVb = 5;
        gTipoDocOverride = 9;
        FiltriRiepilogoCliente f;
        f.dataDa = QStringLiteral("01/03/2013");
        f.dataA = QStringLiteral("31/03/2013");
        // Key, code and name, in this order; the product and operator below are filled the same
        // way.
        f.cliente = {cliente, QStringLiteral("12"), nome};
        if (filtri) {
            f.prodotto = {30, QStringLiteral("VITE"), QStringLiteral("Vite d'acciaio")};
            f.venditore = {40, QStringLiteral("01"), QStringLiteral("D'Amico")};
        }
        const RicercaRiepilogoVB r = ricercaRiepilogoCliente(f);
        // The WHERE text is joined to the ORDER BY before it is looked for, so an extra condition
        // after the expected ones would fail the test. The order is date, line time, then the keys
        // of document and line, which settles lines with equal times.
        QVERIFY2(r.sql.contains(u' ' + where + QStringLiteral(" ORDER BY M.DATA, DM.ORA, M.RID, DM.RID")), qPrintable(r.sql));
        QCOMPARE(r.selezione, selezione);
        QCOMPARE(r.filtro, filtro);
        // The text ends with the closing apostrophe, a plus sign and CHR(13).
        QVERIFY(r.filtro.endsWith(QStringLiteral("' + CHR(13)")));
        // Bound values: the two days, the customer and each filter key.
        QCOMPARE(r.valori.at(0).toDate(), QDate(2013, 3, 1));
        // The end is bound as the day after the one typed, 31/03 becoming 01/04, to go with the
        // "less than" of the condition.
        QCOMPARE(r.valori.at(1).toDate(), QDate(2013, 4, 1));
        QCOMPARE(r.valori.at(2).toInt(), cliente);
        // As many values as question marks: three for the period and customer alone, four for the
        // counter customer, five with product and operator. A mismatch would shift or lose a bound
        // value.
        QCOMPARE(r.valori.size(), r.sql.count(u'?'));
        // The till's type is a global that outlives this test, so it goes back to 0, the value the
        // other class starts from.
        gTipoDocOverride = 0;
    }
};

// Runs the search, the window and the print on a real database of the kind given. initTestCase
// inserts one shared set of documents and the tests insert nothing more, so the expected numbers,
// counts and totals all depend on that set. March holds the listing cases, May the rounding cases
// and June the stored VAT cases.
class TestRiepilogoMovCliente : public QObject
{
    Q_OBJECT
public:
    // The kind is only kept here; the database is opened later, in initTestCase.
    explicit TestRiepilogoMovCliente(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    // Keys of the document types: the company's counter sale, the delivery note, the invoice and a
    // second counter-sale type that plays another till's own.
    qint32 m_vb = 0, m_ddt = 0, m_ft = 0, m_altro = 0;
    // Keys of the customers, not the numbers typed in the window: those are 7 for m_rossi, 1 for
    // m_banco, 8 for m_calcoli and 9 for m_vuoto, which has no documents.
    qint32 m_rossi = 0, m_banco = 0, m_calcoli = 0, m_vuoto = 0;
    qint32 m_vite = 0, m_olio = 0, m_op = 0;
    // Last document number given out, shared by every document type.
    int m_prog = 0;

    // Inserts a document head and returns its key for the lines. Numbers follow the order of the
    // calls, so a document added before the existing ones would shift the "00001" to "00006" the
    // tests expect.
    qint32 documento(qint32 tipo, const QDateTime& data, qint32 controparte)
    {
        return ins(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {++m_prog, data.date().year(), data, tipo, controparte});
    }
    // Inserts one line and returns its key. A product, group or operator of 0 is stored as NULL,
    // and an empty description becomes "Riga" with the product's key. The net price fills both
    // price columns, and the VAT amount is worked out from the line total and the rate.
    qint32 riga(qint32 mov, qint32 prodotto, int extra, double qta, double netto, double iva, double totale,
                const QDateTime& ora, qint32 venditore = 0, const QString& desc = QString())
    {
        // The line's own product code is a fixed 'X', whatever the product. The tests expect
        // "VITE", or nothing for a deleted product, so a list showing the line's code in place of
        // the product's would be caught.
        return ins(QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, "
                                  "EXTRAPROG, QUANTITA, PREZZO, PREZZONETTO, VALOREIVA, TOTALERIGA, ORA, FK_VENDITORE, "
                                  "TOTALEIVA) VALUES (?, ?, 'X', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {mov, prodotto > 0 ? QVariant(prodotto) : kNull,
                    desc.isEmpty() ? QStringLiteral("Riga %1").arg(prodotto) : desc, extra > 0 ? QVariant(extra) : kNull,
                    qta, netto, netto, iva, totale, ora, venditore > 0 ? QVariant(venditore) : kNull,
                    ivaDelTotale(totale, iva)});
    }
    static qint32 tipo(cDatiTest& d, const QString& codice, const QString& descrizione)
    {
        cDatiTest::TipoDocumento t;
        t.codice = codice;
        t.descrizione = descrizione;
        return d.tipoDocumento(t);
    }
    // Returns the customer's key; the number is the one shown and typed in the customer field.
    static qint32 cliente(cDatiTest& d, const QString& nome, int numero)
    {
        cDatiTest::Parte p;
        p.denominazione = nome;
        p.numero = numero;
        return d.cliente(p);
    }
    // A moment in 2013, in March unless told otherwise. The month comes last, so il(1, 0, 0, 4) is
    // midnight of 1 April.
    static QDateTime il(int giorno, int ora = 0, int minuti = 0, int mese = 3)
    {
        return QDateTime(QDate(2013, mese, giorno), QTime(ora, minuti));
    }
    // Only the customer's key is filled, which is enough for the search; number and name matter to
    // the heading. The default last day is 31, so a shorter month needs its own: an invalid date
    // would give an empty text.
    FiltriRiepilogoCliente filtri(qint32 cliente, int giornoDa = 1, int giornoA = 31, int mese = 3) const
    {
        FiltriRiepilogoCliente f;
        f.dataDa = QDate(2013, mese, giornoDa).toString(QStringLiteral("dd/MM/yyyy"));
        f.dataA = QDate(2013, mese, giornoA).toString(QStringLiteral("dd/MM/yyyy"));
        f.cliente.chiave = cliente;
        return f;
    }
    // Each row as "number/group/product description".
    static QStringList righe(const QVector<RigaRiepilogoCliente>& r)
    {
        QStringList s;
        for (const RigaRiepilogoCliente& x : r)
            s << x.testo(0) + u'/' + x.testo(1) + u'/' + x.testo(6);
        return s;
    }
    static QStringList righe(const cModelloTabella<RigaRiepilogoCliente>* m)
    {
        return righe(m->righe());
    }
    // Puts the report layout where the program looks for it, in the Reports folder below the
    // test's program folder. A failed check here leaves this method but not its caller, which is
    // why tasti and stampaSenzaRicerca ask currentTestFailed before going on.
    void preparaReport()
    {
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        // The path must end with the slash, as the file name is joined straight to it.
        gReportPath = reports + u'/';
        const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                               + QStringLiteral("/../../reports/RiepilogoVBCliente.qrp"));
        // QFile::copy refuses to overwrite, and an earlier test may already have copied the
        // layout.
        QFile::remove(reports + QStringLiteral("/RiepilogoVBCliente.qrp"));
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/RiepilogoVBCliente.qrp")), qPrintable(source));
    }
    // A window opened for the customer over March 2013, shown and active.
    std::unique_ptr<frmRiepilogoMovCliente> finestra(qint32 cliente)
    {
        auto f = std::make_unique<frmRiepilogoMovCliente>();
        // The dates are set after carica, because a window just opened holds the current month,
        // while the data lies in March 2013.
        f->carica(cliente, nullptr);
        f->txtDataDa->setText(QStringLiteral("01/03/2013"));
        f->txtDataA->setText(QStringLiteral("31/03/2013"));
        f->show();
        // A field can take the keyboard focus only in the active window, and the look-ups start
        // when the focus leaves a field.
        QApplication::setActiveWindow(f.get());
        return f;
    }
    // Leaves the field by moving the focus to the first date.
    static void lascia(frmRiepilogoMovCliente& f, QLineEdit* box)
    {
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        f.txtDataDa->setFocus();
        QTRY_VERIFY(!box->hasFocus());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        // Two decimals, as in the texts the tests expect; below, '$' becomes the character a card
        // or barcode reader sends first, used by codiceDigitato.
        client::gDecimaliDopo = 2;
        client::gLaserChar = QStringLiteral("$");
        cDatiTest d;
        m_vb = tipo(d, QStringLiteral("VB"), QStringLiteral("Vendita al banco"));
        m_ddt = tipo(d, QStringLiteral("DDT"), QStringLiteral("Documento di trasporto"));
        m_ft = tipo(d, QStringLiteral("FT"), QStringLiteral("Fattura"));
        // The type given to gTipoDocOverride when a test plays a till with its own counter-sale
        // type.
        m_altro = tipo(d, QStringLiteral("VB2"), QStringLiteral("Vendita cassa 2"));
        m_banco = cliente(d, QStringLiteral("Cliente al banco"), 1);
        m_rossi = cliente(d, QStringLiteral("L'Osteria Rossi"), 7);
        m_calcoli = cliente(d, QStringLiteral("Calcoli"), 8);
        m_vuoto = cliente(d, QStringLiteral("Nessuno"), 9);
        const qint32 cat = ins(QStringLiteral("INSERT INTO CategorieMerceologiche (CODICE, DESCRIZIONE) VALUES ('FER', 'Ferramenta')"), {});
        const qint32 marca = ins(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('AC', 'Acme')"), {});
        const qint32 gruppo = ins(QStringLiteral("INSERT INTO Gruppi (CODICE, DESCRIZIONE) VALUES ('UT', 'Utensili')"), {});
        // The extra code is what the operator's card sends; it differs from the code '01', so the
        // two look-ups can be told apart.
        m_op = ins(QStringLiteral("INSERT INTO Venditori (CODICE, DESCRIZIONE, CODICEEXTRA) VALUES ('01', 'Anna', 'OP-ANNA')"), {});
        // The screw has all that a row can show: category, brand and group, besides a barcode and
        // an extra code to be found by. The oil below has only code and name.
        m_vite = ins(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, BARCODE, EXTRACODICE, FK_CATEGORIA, FK_MARCA, "
                                    "FK_GRUPPO) VALUES ('VITE', 'Vite', '8001', 'EXT-V', ?, ?, ?)"),
                     {cat, marca, gruppo});
        m_olio = ins(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE) VALUES ('OLIO', 'Olio')"), {});
        // These globals hold keys, so they can be set only after the inserts above.
        gTipoDocVb = m_vb;
        gTipoDocOverride = 0;
        gClientePredefinito = m_banco;

        // Rossi: a counter sale on the first day (two lines, the operator on
        // the first), a delivery note on the last day at 18:30 with a return
        // line without group nor operator, a sale in the middle with a line
        // of a deleted product; an invoice the day before and one the day
        // after the period.
        const qint32 d1 = documento(m_vb, il(1), m_rossi);
        // The oil goes in first although its time, 9:05, is later than the screw's 9:00. Sorting
        // by key would list the oil first; the expected rows have the screw first, by line time.
        riga(d1, m_olio, 1, 1, 5, 22, 6.10, il(1, 9, 5));
        riga(d1, m_vite, 1, 2, 10, 22, 24.40, il(1, 9, 0), m_op);
        const qint32 d2 = documento(m_ddt, il(31, 18, 30), m_rossi);
        // A return has quantity -1 and a negative total, -12.20. Its group is stored as NULL,
        // which the row must show as an empty text.
        riga(d2, m_vite, 0, -1, 10, 22, -12.20, il(31, 18, 31));
        const qint32 d3 = documento(m_vb, il(15), m_rossi);
        // Product 0 is stored as NULL, so the description written in the line is all there is to
        // show.
        riga(d3, 0, 2, 1, 10, 22, 12.20, il(15, 10, 0), 0, QStringLiteral("Articolo eliminato"));
        // One minute before the period, and below at its excluded end, midnight of 1 April. Both
        // total 1.22, an amount no other line has, so the print test can look for it to prove they
        // stay out.
        riga(documento(m_ft, il(28, 23, 59, 2), m_rossi), m_vite, 0, 1, 1, 22, 1.22, il(28, 23, 59, 2));
        riga(documento(m_ft, il(1, 0, 0, 4), m_rossi), m_vite, 0, 1, 1, 22, 1.22, il(1, 0, 0, 4));
        // The default counter customer: a counter sale, an invoice and a
        // sale of another till's type on the same days.
        riga(documento(m_vb, il(10), m_banco), m_olio, 1, 3, 5, 22, 18.30, il(10, 12, 0));
        // This invoice and the other till's sale below total 6.10 each and must not be listed; the
        // counter sale above, 18.30, is the one line that must.
        riga(documento(m_ft, il(10), m_banco), m_olio, 0, 1, 5, 22, 6.10, il(10, 12, 5));
        riga(documento(m_altro, il(11), m_banco), m_olio, 1, 1, 5, 22, 6.10, il(11, 12, 0));
        // One line a day in May for the arithmetic.
        const auto calcolo = [&](int giorno, double qta, double netto, double iva, double totale) {
            // One document with one line at 9:00 of a day in May, so a search over that single day
            // gives one row and its totals.
            riga(documento(m_vb, il(giorno, 0, 0, 5), m_calcoli), m_vite, 1, qta, netto, iva, totale, il(giorno, 9, 0, 5));
        };
        calcolo(1, 2, 10, 22, 24.40);
        // Just below and just above half a cent: 24.4049 rounds to 24.40, 24.4051 in the next line
        // to 24.41.
        calcolo(2, 1, 20, 22, 24.4049);
        calcolo(3, 1, 20, 22, 24.4051);
        calcolo(4, 1, 1234.567, 0, 1234.567);
        calcolo(5, -1, 10, 22, -12.20);
        // June: lines whose VAT the line holds differs from the VAT of the
        // rounded net price times the quantity.
        riga(documento(m_vb, il(1, 0, 0, 6), m_calcoli), m_vite, 1, 3, 8.1967, 22, 30, il(1, 9, 0, 6));
        // Ten euros at 22% hold 10 - 10 / 1.22 = 1.80 of VAT and leave 8.20. In the line above, 30
        // - 30 / 1.22 = 5.41 leaves 24.59.
        riga(documento(m_vb, il(2, 0, 0, 6), m_calcoli), m_vite, 1, 100, 0.082, 22, 10, il(2, 9, 0, 6));
        ado().disconnect();
        QCOMPARE(m_env->msg().texts(), QStringList());
    }
    void cleanupTestCase() { m_env.reset(); }
    void init()
    {
        // Runs before each data row too. Tests compare the whole list of messages, so those of an
        // earlier row must be gone, and a till type left by an earlier case would change what a
        // double-click accepts.
        m_env->msg().clear();
        gTipoDocOverride = 0;
    }

    // Which lines a search lists, and in which order.
    void ricerca_data()
    {
        // The number picks the customer and the filter in ricerca(); each row lists the expected
        // lines in order.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QStringList>("attese");
        // Date, then line time: the screw at 9:00 before the oil at 9:05.
        QTest::newRow("cliente ordinario") << 0 << QStringList{"00001/001/Riga " + QString::number(m_vite),
                                                               "00001/001/Riga " + QString::number(m_olio),
                                                               "00003/002/Articolo eliminato",
                                                               "00002//Riga " + QString::number(m_vite)};
        // The delivery note of 31 March at 18:30 drops out, while it is listed when the period
        // ends on the 31st.
        QTest::newRow("fino al 30") << 1 << QStringList{"00001/001/Riga " + QString::number(m_vite),
                                                        "00001/001/Riga " + QString::number(m_olio),
                                                        "00003/002/Articolo eliminato"};
        // The screw's sale on the first day and its return on the last; the February and April
        // invoices for the same product stay out.
        QTest::newRow("prodotto") << 2 << QStringList{"00001/001/Riga " + QString::number(m_vite),
                                                      "00002//Riga " + QString::number(m_vite)};
        QTest::newRow("operatore") << 3 << QStringList{"00001/001/Riga " + QString::number(m_vite)};
        // Of the counter customer's three documents, 6 is the company's counter sale, 7 an invoice
        // and 8 a sale of the other type.
        QTest::newRow("cliente del banco") << 4 << QStringList{"00006/001/Riga " + QString::number(m_olio)};
        // The till's own type is now that of document 8, yet the result is still document 6.
        QTest::newRow("banco, cassa con altro tipo") << 5 << QStringList{"00006/001/Riga " + QString::number(m_olio)};
        // No rows is a success with an empty list, not a failed read.
        QTest::newRow("cliente senza righe") << 6 << QStringList{};
    }
    void ricerca()
    {
        QFETCH(int, caso);
        QFETCH(QStringList, attese);
        // Cases 4 and 5 use the counter customer, 6 the customer without documents, the others
        // Rossi.
        FiltriRiepilogoCliente f = filtri(caso >= 4 && caso <= 5 ? m_banco : caso == 6 ? m_vuoto : m_rossi);
        if (caso == 1)
            f.dataA = QStringLiteral("30/03/2013");
        if (caso == 2)
            f.prodotto.chiave = m_vite;
        if (caso == 3)
            f.venditore.chiave = m_op;
        if (caso == 5)
            gTipoDocOverride = m_altro;
        QVector<RigaRiepilogoCliente> r;
        TotaliRiepilogoCliente t;
        // False means the read failed; the messages collected so far are then printed as the
        // reason. The 2 is the number of decimals that amounts are rounded to.
        QVERIFY2(leggiRiepilogoCliente(ricercaRiepilogoCliente(f), 2, r, t, QStringLiteral("tst")),
                 qPrintable(m_env->msg().texts().join(u'|')));
        QCOMPARE(righe(r), attese);
    }

    // What the rows show: the columns of an ordinary line, a line without
    // group nor operator (a return, red), a line of a deleted product.
    void colonne()
    {
        QVector<RigaRiepilogoCliente> r;
        TotaliRiepilogoCliente t;
        QVERIFY(leggiRiepilogoCliente(ricercaRiepilogoCliente(filtri(m_rossi)), 2, r, t, QStringLiteral("tst")));
        // The checks below reach rows by index, up to 3, so the count is settled first.
        QCOMPARE(r.size(), 4);
        QStringList a;
        for (int i = 0; i < kColonneRiepilogoCliente; ++i)
            a << r.at(0).testo(i);
        // Column 11 is the price with VAT, 10,00 x 1.22 = 12,20, and column 12 the net one. Column
        // 3 is the document's date, column 4 the line's own time, 9:00, while the document is
        // dated midnight.
        QCOMPARE(a, (QStringList{"00001", "001", "Vendita al banco", "01/03/2013", "01/03/2013 09:00:00", "VITE",
                                 "Riga " + QString::number(m_vite), "Ferramenta", "Acme", "Utensili", "2,00", "12,20",
                                 "10,00", "22,00", "24,40", "Anna"}));
        QVERIFY(!r.at(0).rossa());
        // The row's key starts with "RM", followed by the keys of document and line; restituzione
        // checks it whole.
        QCOMPARE(r.at(0).chiave().section(u'_', 0, 0), QStringLiteral("RM"));
        QCOMPARE(r.at(0).lTipoDocumento, m_vb);
        // Code, category, brand and group come from the product and are empty without it, even
        // though the line itself holds the code 'X'. Column 15 is empty because this line has no
        // operator.
        const RigaRiepilogoCliente& eliminato = r.at(2);
        for (int i : {5, 7, 8, 9, 15})
            QCOMPARE(eliminato.testo(i), QString());
        QCOMPARE(eliminato.testo(6), QStringLiteral("Articolo eliminato"));
        const RigaRiepilogoCliente& reso = r.at(3);
        QCOMPARE(reso.testo(1), QString());
        QCOMPARE(reso.testo(15), QString());
        QCOMPARE(reso.testo(2), QStringLiteral("Documento di trasporto"));
        QCOMPARE(reso.testo(4), QStringLiteral("31/03/2013 18:31:00"));
        QCOMPARE(reso.testo(10), QStringLiteral("-1,00"));
        QVERIFY(reso.rossa());
        // A missing group reads as -1, not 0, and shows as an empty text.
        QCOMPARE(reso.extraProg, -1);
    }

    // Prices and totals to the cent: the net price and the line total
    // rounded to 2 decimals before they count.
    void aritmetica_data()
    {
        // The day of May picks the line inserted by calcolo with the same number.
        QTest::addColumn<int>("giorno");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("totRiga");
        QTest::addColumn<QString>("totQta");
        QTest::addColumn<QString>("totImponibile");
        QTest::addColumn<QString>("totIva");
        QTest::addColumn<QString>("totale");
        // The taxable amount is the total less the VAT: 24,40 - 4,40 = 20,00.
        QTest::newRow("riga ordinaria") << 1 << "12,20" << "22,00" << "24,40" << "2,00" << "20,00" << "4,40" << "24,40";
        QTest::newRow("totale 24.4049") << 2 << "24,40" << "22,00" << "24,40" << "1,00" << "20,00" << "4,40" << "24,40";
        // The line holds 4,40 of VAT: its taxable amount is what is left.
        QTest::newRow("totale 24.4051") << 3 << "24,40" << "22,00" << "24,41" << "1,00" << "20,01" << "4,40" << "24,41";
        // At a rate of zero the total is all taxable; 1234.567 rounds up to 1234.57 in price and
        // total alike.
        QTest::newRow("prezzo 1234.567") << 4 << "1.234,57" << "0,00" << "1.234,57" << "1,00" << "1.234,57" << "0,00"
                                         << "1.234,57";
        // The unit price stays positive; the sign is carried by the quantity and by all four
        // totals.
        QTest::newRow("reso") << 5 << "12,20" << "22,00" << "-12,20" << "-1,00" << "-10,00" << "-2,20" << "-12,20";
    }
    void aritmetica()
    {
        QFETCH(int, giorno);
        QFETCH(QString, prezzo);
        QFETCH(QString, iva);
        QFETCH(QString, totRiga);
        QFETCH(QString, totQta);
        QFETCH(QString, totImponibile);
        QFETCH(QString, totIva);
        QFETCH(QString, totale);
        auto f = std::make_unique<frmRiepilogoMovCliente>();
        f->carica(m_calcoli, nullptr);
        // Two digits padded with a zero, so day 1 gives "01/05/2013". Both ends are the same day,
        // which still covers the line at 9:00 because the end is taken up to midnight.
        f->txtDataDa->setText(QStringLiteral("%1/05/2013").arg(giorno, 2, 10, QLatin1Char('0')));
        f->txtDataA->setText(f->txtDataDa->text());
        // The search is called directly; the window need not be shown for its list and labels to
        // fill.
        f->eseguiRicerca();
        QCOMPARE(f->modello->rowCount(), 1);
        QCOMPARE(f->modello->testo(0, 11), prezzo);
        QCOMPARE(f->modello->testo(0, 13), iva);
        QCOMPARE(f->modello->testo(0, 14), totRiga);
        QCOMPARE(f->lblTOtQta->text(), totQta);
        QCOMPARE(f->lblTotImponibile->text(), totImponibile);
        QCOMPARE(f->lblTotIVA->text(), totIva);
        QCOMPARE(f->lblTOtale->text(), totale);
        // A return is red in every column, anything else black.
        const QColor colore = giorno == 5 ? QColor(255, 0, 0) : QColor(0, 0, 0);
        for (int c = 0; c < kColonneRiepilogoCliente; ++c)
            QCOMPARE(f->modello->data(f->modello->index(0, c), Qt::ForegroundRole).value<QColor>(), colore);
    }

    // Taxable amount and VAT as the documents store them, on the screen and
    // on paper: 3 x 10,00 at 22 % is 24,59 + 5,41 (not 3 x 8,20 = 24,60),
    // 100 x 0,10 is 8,20 + 1,80 (not 100 x 0,08 = 8,00).
    void imponibileRegistrato_data()
    {
        // The day of June picks the line: three pieces on the first, a hundred on the second.
        QTest::addColumn<int>("giorno");
        QTest::addColumn<QString>("imponibile");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("totale");
        QTest::newRow("3 x 10,00") << 1 << "24,59" << "5,41" << "30,00";
        QTest::newRow("100 x 0,10") << 2 << "8,20" << "1,80" << "10,00";
    }
    void imponibileRegistrato()
    {
        QFETCH(int, giorno);
        QFETCH(QString, imponibile);
        QFETCH(QString, iva);
        QFETCH(QString, totale);
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = m_env->dir();
        // The printers pass into the report module's ownership and the earlier ones come back, to
        // be restored at the end. The plain pointer is kept to read the printed files, and is good
        // only while these printers are in place.
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        preparaReport();
        auto f = std::make_unique<frmRiepilogoMovCliente>();
        f->carica(m_calcoli, nullptr);
        f->txtDataDa->setText(QStringLiteral("%1/06/2013").arg(giorno, 2, 10, QLatin1Char('0')));
        f->txtDataA->setText(f->txtDataDa->text());
        f->eseguiRicerca();
        QCOMPARE(f->modello->rowCount(), 1);
        QCOMPARE(f->lblTotImponibile->text(), imponibile);
        QCOMPARE(f->lblTotIVA->text(), iva);
        QCOMPARE(f->lblTOtale->text(), totale);
        // The buttons are told apart by index: 0 searches, 1 starts a new search, 2 prints.
        f->cmdAction[2]->click();
        QCOMPARE(stampanti->pdfs.size(), 1);
        // Runs of spaces and line breaks become single spaces, so the footer can be looked for as
        // one text however the PDF places its pieces.
        const QString testo = testoPdf(stampanti->pdfs.first()).simplified();
        const QString piede = QStringLiteral("Tot. Imponibile ") + imponibile + QStringLiteral(" Tot. I.V.A. ") + iva
            + QStringLiteral(" Totale ") + totale;
        QVERIFY2(testo.contains(piede), qPrintable(piede + QStringLiteral(" in ") + testo));
        setReportPrinters(std::move(salvate));
    }

    // The whole month of the arithmetic's lines: the totals add up exactly.
    void totaliDelMese()
    {
        QVector<RigaRiepilogoCliente> r;
        TotaliRiepilogoCliente t;
        QVERIFY(leggiRiepilogoCliente(ricercaRiepilogoCliente(filtri(m_calcoli, 1, 31, 5)), 2, r, t, QStringLiteral("tst")));
        QCOMPARE(r.size(), 5);
        // 2 + 1 + 1 + 1 - 1 = 4, the return taking one piece away.
        QCOMPARE(t.quantita, 4.0);
        // 20.00 + 20.00 + 20.01 + 1234.57 - 10.00 = 1284.58: the sum of amounts already rounded
        // line by line, compared as exact decimals.
        QCOMPARE(t.imponibile, Currency::fromString(QStringLiteral("1284.58")));
        // 24.40 + 24.40 + 24.41 + 1234.57 - 12.20 = 1295.58. Adding the unrounded totals would
        // give 1295.577.
        QCOMPARE(t.totale, Currency::fromString(QStringLiteral("1295.58")));
        // 4.40 three times, nothing for the line without VAT, less 2.20 for the return; also the
        // difference of the two totals above.
        QCOMPARE(t.iva(), Currency::fromString(QStringLiteral("11.00")));
    }

    // Opening for a customer: number and name, the current month, an empty
    // list of sixteen columns, four "0,00", no search.
    void apertura()
    {
        frmRiepilogoMovCliente f;
        f.carica(m_rossi, nullptr);
        QCOMPARE(f.windowTitle(), QStringLiteral("Riepilogo Movimenti di Magazzino per Cliente"));
        QCOMPARE(f.txtContropartita->text(), QStringLiteral("7"));
        QCOMPARE(f.lblContropartita->text(), QStringLiteral("L'Osteria Rossi"));
        // The field shows the number, 7, while its tag holds the key that the search uses.
        QCOMPARE(tag(f.txtContropartita), QString::number(m_rossi));
        QString da, a;
        periodoDelMese(QDate::currentDate(), da, a);
        QCOMPARE(f.txtDataDa->text(), da);
        QCOMPARE(f.txtDataA->text(), a);
        QCOMPARE(f.modello->rowCount(), 0);
        QCOMPARE(f.modello->columnCount(), 16);
        QCOMPARE(f.modello->headerData(15, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Operatore"));
        for (QLabel* l : {f.lblTOtQta, f.lblTotImponibile, f.lblTotIVA, f.lblTOtale})
            QCOMPARE(l->text(), QStringLiteral("0,00"));
        QVERIFY(f.txtContropartita->font().bold());
        QVERIFY(f.lswElenco->font().bold());
        // A tag of -1 means no product chosen, so no product filter.
        QCOMPARE(tag(f.txtProdotto), QStringLiteral("-1"));
        QCOMPARE(m_env->msg().texts(), QStringList());
    }

    // Every caption and value of the window is read whole in its own font,
    // before and after a search: the list's captions as its header draws
    // them, the rows' texts in the list's bold type, the totals.
    void testiLeggibili()
    {
        auto f = finestra(m_rossi);
        // The texts are measured only once the window is on the screen, when its layout and fonts
        // are settled.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QStringList d = schermiTest::testiTagliati(f.get());
        QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
        // The second measure needs rows in the list, so a search fills it first.
        QTest::keyClick(f->txtDataDa, Qt::Key_F5);
        QCOMPARE(f->modello->rowCount(), 4);
        d = schermiTest::testiTagliati(f.get());
        QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
    }

    // F5, F12 and Esc act from every field and never reach it.
    void tasti_data()
    {
        QTest::addColumn<QString>("campo");
        // The row names are also the fields' object names, by which tasti() finds them in the
        // window.
        for (const char* c : {"txtDataDa", "txtDataA", "txtContropartita", "txtProdotto", "txtVenditore"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void tasti()
    {
        QFETCH(QString, campo);
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = m_env->dir();
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        preparaReport();
        if (QTest::currentTestFailed())
            return;
        auto f = finestra(m_rossi);
        auto* box = f->findChild<QLineEdit*>(campo);
        QVERIFY(box);
        box->setFocus();
        const QString prima = box->text();
        // The key is sent to the field itself, yet the window must act on it: four rows are
        // Rossi's lines in March.
        QTest::keyClick(box, Qt::Key_F5);
        QCOMPARE(f->modello->rowCount(), 4);
        QTest::keyClick(box, Qt::Key_F12);
        QCOMPARE(stampanti->pdfs.size(), 1);
        // Neither key may leave a character or change the field's text.
        QCOMPARE(box->text(), prima);
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        // The three results stay at -1 when the window is left without a choice, which is how a
        // caller can tell.
        QCOMPARE(f->lIDMovimento, -1);
        QCOMPARE(f->lExtraProg, -1);
        QCOMPARE(f->lIDDettaglio, -1);
        QCOMPARE(m_env->msg().texts(), QStringList());
        setReportPrinters(std::move(salvate));
    }

    // F3 in a code field opens its search: cancelled or "NUOVO", the field
    // is unchanged; a choice fills code, key and name.
    void sfoglia_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("azione"); // 0 cancel, 1 new, 2 choose the first row
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("nome");
        QTest::newRow("cliente annullato") << "txtContropartita" << 0 << "7" << "L'Osteria Rossi";
        QTest::newRow("cliente nuovo") << "txtContropartita" << 1 << "7" << "L'Osteria Rossi";
        // The first row is Calcoli, first by name among the four customers; likewise Olio comes
        // before Vite for the product.
        QTest::newRow("cliente scelto") << "txtContropartita" << 2 << "8" << "Calcoli";
        QTest::newRow("operatore annullato") << "txtVenditore" << 0 << "" << "";
        QTest::newRow("operatore nuovo") << "txtVenditore" << 1 << "" << "";
        QTest::newRow("operatore scelto") << "txtVenditore" << 2 << "01" << "Anna";
        // The product has no row for "new", because its search does not show that button;
        // sfoglia() checks this too.
        QTest::newRow("prodotto annullato") << "txtProdotto" << 0 << "" << "";
        QTest::newRow("prodotto scelto") << "txtProdotto" << 2 << "OLIO" << "Olio";
    }
    void sfoglia()
    {
        QFETCH(QString, campo);
        QFETCH(int, azione);
        QFETCH(QString, codice);
        QFETCH(QString, nome);
        auto f = finestra(m_rossi);
        auto* box = f->findChild<QLineEdit*>(campo);
        // A field and its name label share the ending: txtProdotto goes with lblProdotto.
        auto* l = f->findChild<QLabel*>(QStringLiteral("lbl") + campo.mid(3));
        QVERIFY(box && l);
        const QString tagPrima = tag(box);
        box->setFocus();
        int aperte = 0;
        bool bNuovo = false;
        // Must be prepared before F3 is pressed: the key opens a modal dialog, and keyClick does
        // not return until it closes. The action runs while the dialog is open, counts it in
        // aperte and has to close it.
        sulProssimoModale(
            [azione, &bNuovo](QWidget* w) {
                auto* r = qobject_cast<frmRicerca*>(w);
                QVERIFY2(r, w->metaObject()->className());
                // Read while the dialog is still open, since a button of a closed dialog is no
                // longer visible.
                bNuovo = r->cmdNuovoElemento->isVisible();
                if (azione == 0) {
                    r->reject();
                } else if (azione == 1) {
                    r->cmdNuovoElemento->click();
                } else {
                    r->flxRicerca->setFocus();
                    // Return picks the current row, so the first one is made current before the
                    // key is sent.
                    r->flxRicerca->setCurrentIndex(r->flxRicerca->model()->index(0, 2));
                    QTest::keyClick(r->flxRicerca, Qt::Key_Return);
                }
            },
            &aperte);
        QTest::keyClick(box, Qt::Key_F3);
        // A failed check inside the action leaves only the action, so the test has to stop here by
        // itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(aperte, 1);
        // The customer and operator searches offer a new element, the product search does not.
        QCOMPARE(bNuovo, box != f->txtProdotto);
        QCOMPARE(box->text(), codice);
        QCOMPARE(l->text(), nome);
        // Cancelled or "new", the key stays as it was: Rossi's for the customer, -1 for the
        // operator and product. After a choice it must be a real key, above zero.
        if (azione < 2)
            QCOMPARE(tag(box), tagPrima);
        else
            QVERIFY(valTesto(tag(box)) > 0);
        QCOMPARE(m_env->msg().texts(), QStringList());
    }

    // A product by code, barcode or extra code, and an operator by code or
    // card code, found on leaving the field; the reader's header character
    // never arrives; an emptied field drops its filter.
    void codiceDigitato_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("codice");
        // Typed in lower case, the code is still found, and the field is rewritten as the product
        // has it.
        QTest::newRow("prodotto per codice") << "txtProdotto" << "vite" << "VITE";
        // The '$' stands for what the reader sends before the barcode 8001.
        QTest::newRow("prodotto per barcode letto") << "txtProdotto" << "$8001" << "VITE";
        QTest::newRow("prodotto per codice extra") << "txtProdotto" << "EXT-V" << "VITE";
        QTest::newRow("operatore per codice") << "txtVenditore" << "01" << "01";
        QTest::newRow("operatore per tessera letta") << "txtVenditore" << "$OP-ANNA" << "01";
    }
    void codiceDigitato()
    {
        QFETCH(QString, campo);
        QFETCH(QString, digitato);
        QFETCH(QString, codice);
        auto f = finestra(m_rossi);
        auto* box = f->findChild<QLineEdit*>(campo);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, digitato);
        // The header character is dropped while typing, before any look-up takes place.
        QCOMPARE(box->text(), QString(digitato).remove(u'$'));
        f->txtDataDa->setFocus();
        // The look-up starts on leaving the field and may finish a little later, so the result is
        // waited for. Whatever was typed, the field ends up with the plain code.
        QTRY_COMPARE(box->text(), codice);
        QCOMPARE(tag(box), QString::number(box == f->txtProdotto ? m_vite : m_op));
        f->cmdAction[0]->click();
        // The screw has two lines in March, the operator one.
        QCOMPARE(f->modello->rowCount(), box == f->txtProdotto ? 2 : 1);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        f->txtDataDa->setFocus();
        // Only leaving the emptied field clears the key; the search below then finds all four
        // lines again.
        QTRY_COMPARE(tag(box), QStringLiteral("-1"));
        f->cmdAction[0]->click();
        QCOMPARE(f->modello->rowCount(), 4);
        QCOMPARE(m_env->msg().texts(), QStringList());
    }

    // The customer field: emptied, the same customer comes back; an unknown
    // code keeps the chosen customer without a message; an unknown product
    // is said and sets no filter.
    void campoCliente()
    {
        auto f = finestra(m_rossi);
        f->txtContropartita->setFocus();
        QTRY_VERIFY(f->txtContropartita->hasFocus());
        f->txtContropartita->selectAll();
        QTest::keyClick(f->txtContropartita, Qt::Key_Delete);
        f->txtDataDa->setFocus();
        // An empty customer field is not a missing filter as it is for the product: number, name
        // and key are put back.
        QTRY_COMPARE(f->txtContropartita->text(), QStringLiteral("7"));
        QCOMPARE(f->lblContropartita->text(), QStringLiteral("L'Osteria Rossi"));
        QCOMPARE(tag(f->txtContropartita), QString::number(m_rossi));

        f->txtContropartita->setFocus();
        QTRY_VERIFY(f->txtContropartita->hasFocus());
        f->txtContropartita->selectAll();
        QTest::keyClicks(f->txtContropartita, QStringLiteral("999"));
        f->txtDataDa->setFocus();
        // The unknown number stays in the field and the name goes blank, but the tag keeps Rossi's
        // key. The search that follows therefore still lists his four lines.
        QTRY_COMPARE(f->lblContropartita->text(), QString());
        QCOMPARE(f->txtContropartita->text(), QStringLiteral("999"));
        QCOMPARE(tag(f->txtContropartita), QString::number(m_rossi));
        QCOMPARE(m_env->msg().texts(), QStringList());
        f->cmdAction[0]->click();
        QCOMPARE(f->modello->rowCount(), 4);

        // Another customer's number changes the filter.
        f->txtContropartita->setFocus();
        QTRY_VERIFY(f->txtContropartita->hasFocus());
        f->txtContropartita->selectAll();
        QTest::keyClicks(f->txtContropartita, QStringLiteral("1"));
        f->txtDataDa->setFocus();
        // A known number replaces the key too, here with that of the counter customer, number 1.
        QTRY_COMPARE(tag(f->txtContropartita), QString::number(m_banco));
        QCOMPARE(f->lblContropartita->text(), QStringLiteral("Cliente al banco"));

        f->txtProdotto->setFocus();
        QTRY_VERIFY(f->txtProdotto->hasFocus());
        QTest::keyClicks(f->txtProdotto, QStringLiteral("NONCE"));
        f->txtDataDa->setFocus();
        // Unlike the customer field, the product field reports an unknown code and is emptied.
        QTRY_COMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice: NONCE inesistente!")});
        QCOMPARE(f->txtProdotto->text(), QString());
        QVERIFY(valTesto(tag(f->txtProdotto)) <= 0);
    }

    // The double-click: a counter sale's line handed back, a delivery
    // note's refused with the window open, an empty list ignored;
    // "Nuova ricerca" then "Esegui ricerca" asks for the customer.
    void restituzione()
    {
        auto f = finestra(m_rossi);
        // No search has been made, so there is no current row to hand back.
        f->lswElenco_DblClick();
        QVERIFY(f->isVisible());
        QCOMPARE(m_env->msg().texts(), QStringList());
        f->cmdAction[0]->click();
        QCOMPARE(f->modello->rowCount(), 4);
        // Row 3 is the delivery note's return line, last by date.
        f->lswElenco->setCurrentIndex(f->modello->index(3, 0));
        f->lswElenco_DblClick();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Impossibile visualizzare il Tipo di documento selezionato!")});
        QVERIFY(f->isVisible());
        QCOMPARE(f->lIDMovimento, -1);
        m_env->msg().clear();
        // A copy, so the row's values can still be compared after the window has closed.
        const RigaRiepilogoCliente scelta = f->modello->riga(2);
        f->lswElenco->setCurrentIndex(f->modello->index(2, 0));
        f->lswElenco_DblClick();
        QCOMPARE(m_env->msg().texts(), QStringList());
        QVERIFY(!f->isVisible());
        QCOMPARE(f->lIDMovimento, scelta.lMovimento);
        QCOMPARE(f->lIDDettaglio, scelta.lDettaglio);
        // Row 2 is the line of the deleted product, inserted with group 2; a missing product does
        // not stop a line from being handed back.
        QCOMPARE(f->lExtraProg, 2);
        QCOMPARE(QStringLiteral("RM_%1_%2").arg(f->lIDMovimento).arg(f->lIDDettaglio), scelta.chiave());

        // On a till of its own type a sale of the company's type is not one
        // of the till's.
        gTipoDocOverride = m_altro;
        auto g = finestra(m_rossi);
        g->cmdAction[0]->click();
        g->lswElenco->setCurrentIndex(g->modello->index(0, 0));
        g->lswElenco_DblClick();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Impossibile visualizzare il Tipo di documento selezionato!")});
        QVERIFY(g->isVisible());
        m_env->msg().clear();

        // A new search clears list, customer and totals, so the search after it has no customer to
        // go by.
        g->cmdAction[1]->click();
        QCOMPARE(g->modello->rowCount(), 0);
        QCOMPARE(g->txtContropartita->text(), QString());
        QCOMPARE(g->lblTOtale->text(), QStringLiteral("0,00"));
        g->cmdAction[0]->click();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("E' necessario specificare una contropartita!")});
        QCOMPARE(g->modello->rowCount(), 0);
        // Leaving by the button gives the same -1 results as Esc does in tasti().
        g->cmdEsci->click();
        QCOMPARE(g->lIDMovimento, -1);
        QCOMPARE(g->lExtraProg, -1);
        QCOMPARE(g->lIDDettaglio, -1);
    }

    // "Stampa" before any search prints the selection the fields describe;
    // without a customer it asks for one and prints nothing.
    void stampaSenzaRicerca()
    {
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = m_env->dir();
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        preparaReport();
        if (QTest::currentTestFailed())
            return;
        auto f = finestra(m_rossi);
        // No search has been made yet: printing runs it first, which is why the list holds four
        // rows afterwards.
        f->cmdAction[2]->click();
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(stampanti->pdfs.size(), 1);
        QCOMPARE(f->modello->rowCount(), 4);
        const QString testo = testoPdf(stampanti->pdfs.first()).simplified();
        // The total 30,50 is 24,40 + 6,10 + 12,20 - 12,20, the four lines of March with the return
        // taken off.
        for (const QString& atteso :
             {QStringLiteral("Periodo : 01/03/2013 - 31/03/2013"), QStringLiteral("Cliente : 7 - L'Osteria Rossi"),
              QStringLiteral("Articolo eliminato"), QStringLiteral("Documento di trasporto"), QStringLiteral("30,50")})
            QVERIFY2(testo.contains(atteso), qPrintable(atteso + QStringLiteral(" in ") + testo));
        // Other customers' lines and lines out of the period stay out.
        QVERIFY2(!testo.contains(QStringLiteral("1,22")), qPrintable(testo));
        // 18,30 is the total of the counter customer's sale on 10 March, inside the period but not
        // Rossi's.
        QVERIFY2(!testo.contains(QStringLiteral("18,30")), qPrintable(testo));

        // The default counter customer: its counter sales only on paper too.
        auto b = finestra(m_banco);
        // Here the search comes first and the print follows it, the other order from the case
        // above.
        b->cmdAction[0]->click();
        b->cmdAction[2]->click();
        QCOMPARE(stampanti->pdfs.size(), 2);
        const QString banco = testoPdf(stampanti->pdfs.last()).simplified();
        QVERIFY2(banco.contains(QStringLiteral("18,30")), qPrintable(banco));
        // 6,10 is the total of this customer's invoice and of the other till's sale, which the
        // list leaves out as well.
        QVERIFY2(!banco.contains(QStringLiteral("6,10")), qPrintable(banco));

        auto g = finestra(m_rossi);
        g->cmdAction[1]->click();
        g->cmdAction[2]->click();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("E' necessario specificare una contropartita!")});
        // The count is unchanged, so the refused print produced no file.
        QCOMPARE(stampanti->pdfs.size(), 2);
        setReportPrinters(std::move(salvate));
    }
};

int main(int argc, char** argv)
{
    // The application object has to exist before the tests create any window.
    QApplication app(argc, argv);
    // The first class takes a database kind and is run for the kinds in use; the second needs
    // none. The result becomes the exit code, by which a test runner sees a failure.
    return eseguiPerTipo<TestRiepilogoMovCliente, TestTestiRiepilogoCliente>(argc, argv);
}
#include "tst_riepilogoMovCliente.moc"
