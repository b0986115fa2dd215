// Finding documents: the finder's search over a fixture of documents (its
// conditions, order, totals), its window (opening on the current month,
// sorting, printing every listed document, export), and the list of
// generated documents (listing, opening, printing on each type's printer),
// on both database kinds.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "printing/ui/bStampa.h"
#include "common/ui/bUtilitaUi.h"
#include "printing/ui/frmPreview.h"
#include "common/ui/frmRicerca.h"
#include "docgen/bElencoDocGenerati.h"
#include "docgen/bSelezionaDocumento.h"
#include "docgen/cModelloDocumenti.h"
#include "docgen/ui/frmElencoDocGenerati.h"
#include "docgen/ui/frmSelezionaDocumento.h"
#include "documents/ui/frmMovimento.h"
#include "platform/cPaths.h"
#include "platform/ui/cListView.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

// Checks the document search at two levels: the plain functions, called directly with a filter or
// a key list, and the windows, driven through their fields, buttons and keys. One class needs no
// database; the other stores a fixture once in initTestCase, and its tests then share those
// documents and their keys. Expected lists are written as texts such as "FT 00004", so no test
// relies on a key the database gave out. Around each database test, init and cleanup swap the
// installed printers for recording ones. The declaration here lets a filter travel as a column of
// the data-driven test.
Q_DECLARE_METATYPE(FiltroDocumenti)

namespace {

// Printers that write PDF files and remember which printer each job went to.
class cStampantiNominate : public cStampantiPdf
{
public:
    // One printer name per job, in the order the jobs came; the tests compare it to learn both how
    // many documents were printed and where.
    QStringList usate;
    // The names the tests store for a document type or make current come from this list, so a new
    // one used in a test belongs here too.
    QStringList printerNames() override
    {
        return {QStringLiteral("Ufficio"), QStringLiteral("Magazzino"), QStringLiteral("Banco")};
    }
    // Gives 1 for a listed name and 0 for another: "Banco" gives 1, an empty name 0.
    int defaultOrientation(const QString& s) override { return printerNames().contains(s) ? 1 : 0; }
    bool print(const cReportDocument& doc, const cPrintJob& job, QString* error) override
    {
        // Noted before the PDF is written, so a job that then fails still counts here.
        usate << job.printer;
        return cStampantiPdf::print(doc, job, error);
    }
};

// The fields of a ";"-separated line as the export writes them (every field
// followed by ";", quoted when it holds ";", a quote or a line break).
QStringList campiCsv(const QString& riga)
{
    QStringList campi;
    QString campo;
    // True between an opening and a closing quote. There a ";" is ordinary text, and a quote is
    // the one character with a meaning.
    bool virgolette = false;
    for (qsizetype i = 0; i < riga.size(); ++i) {
        const QChar c = riga.at(i);
        if (virgolette) {
            // This test must come before the one for a single quote: two quotes in a row stand for
            // one in the text, and the extra step of i skips the second. Thus "Fornitore; ""Uno"""
            // ends as Fornitore; "Uno", the last of its three closing quotes ending the field.
            if (c == u'"' && i + 1 < riga.size() && riga.at(i + 1) == u'"') {
                campo += u'"';
                ++i;
            } else if (c == u'"') {
                virgolette = false;
            } else {
                campo += c;
            }
        } else if (c == u'"') {
            virgolette = true;
        } else if (c == u';') {
            // A field enters the result when its ";" is met, so "a;b;" gives two fields and "a;;"
            // gives "a" and an empty one. Text after the last ";" is not returned, which makes a
            // missing final separator show up as a missing field.
            campi << campo;
            campo.clear();
        } else {
            campo += c;
        }
    }
    return campi;
}

// Answers the next search dialog: keeps the texts of its rows (first two
// columns, "code|description"), then picks the row whose description is
// scelta, or presses "&Nuovo" when scelta is empty.
void rispondiRicerca(const QString& scelta, QStringList* visti)
{
    // A modal dialog holds its caller until it closes, so the answer is armed before the click
    // that opens it. The timer fires inside the dialog's own event loop. The list behind visti
    // must still exist at that moment, since it is filled from there.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, scelta, visti] {
        auto* r = qobject_cast<frmRicerca*>(QApplication::activeModalWidget());
        // The dialog is not up yet: the timer keeps running and looks again after 10 ms.
        if (!r)
            return;
        // Stopped before anything is pressed, so that one call answers one dialog. Deletion is
        // deferred because this code runs inside the timer's own signal, and its captured values
        // are still needed below.
        timer->stop();
        timer->deleteLater();
        auto* lista = r->findChild<cListView*>(QStringLiteral("lswMain"));
        // Emptied first, so a test can pass the same list for several dialogs in turn.
        visti->clear();
        for (int i = 0; lista && i < lista->rowCount(); ++i)
            *visti << lista->text(i, 0) + u'|' + lista->text(i, 1);
        if (scelta.isEmpty()) {
            r->findChild<QPushButton*>(QStringLiteral("cmdNuovo"))->click();
            return;
        }
        for (int i = 0; lista && i < lista->rowCount(); ++i)
            if (lista->text(i, 1) == scelta) {
                // The row is made current before OK is pressed, as the button acts on the list's
                // choice. The description must match in full: "Fattura" does not pick "Fattura
                // acquisto".
                lista->setCurrentItem(lista->row(i));
                r->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                return;
            }
        // No row matched: the dialog is dismissed, as otherwise it would stay open and the test
        // would hang. The caller then fails on its own comparison.
        r->reject();
    });
    timer->start();
}

// The search filter and the date boxes take their dates as text in this form, so expected values
// are built the same way: 2 March 2026 becomes "02/03/2026".
QString ggmmaaaa(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// What needs no database: the key list of a conversion, the tag of a
// look-up field, the reset period.
class TestSenzaDb : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chiaviGenerate_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QList<qint32>>("chiavi");
        QTest::newRow("tre chiavi") << "12,13,140," << QList<qint32>{12, 13, 140};
        QTest::newRow("una chiave") << "7," << QList<qint32>{7};
        // Without the trailing separator the last key stays whole.
        QTest::newRow("senza virgola finale") << "12,13" << QList<qint32>{12, 13};
        // No text and no key between separators both give an empty list, not a list holding 0.
        QTest::newRow("vuota") << "" << QList<qint32>{};
        QTest::newRow("solo virgola") << "," << QList<qint32>{};
        // Split at the commas: "x" and "9 ;DROP" are not whole numbers, 0 and -3 are not positive,
        // and the part between the two adjacent commas is empty. That leaves 5.
        QTest::newRow("parti non chiavi") << "x,0,-3,5,,9 ;DROP," << QList<qint32>{5};
    }
    void chiaviGenerate()
    {
        QFETCH(QString, lista);
        QFETCH(QList<qint32>, chiavi);
        QCOMPARE(chiaviDocGenerati(lista), chiavi);
    }

    // An empty or non-numeric tag reads as 0 while -1 stays -1. Both count as no choice, since the
    // search applies a key as a condition when it is positive; condizioni tests that side.
    void tag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<qint64>("chiave");
        QTest::newRow("-1") << "-1" << qint64(-1);
        QTest::newRow("0") << "0" << qint64(0);
        QTest::newRow("vuoto") << "" << qint64(0);
        QTest::newRow("testo") << "abc" << qint64(0);
        QTest::newRow("chiave") << "42" << qint64(42);
    }
    void tag()
    {
        QFETCH(QString, tag);
        QFETCH(qint64, chiave);
        QCOMPARE(chiaveDaTag(tag), chiave);
    }

    void periodo_data()
    {
        QTest::addColumn<QDate>("oggi");
        QTest::addColumn<QDate>("inizio");
        QTest::addColumn<QDate>("fine");
        QTest::newRow("31 gennaio") << QDate(2026, 1, 31) << QDate(2026, 1, 1) << QDate(2026, 1, 31);
        // 2028 is a leap year, so the month ends on the 29th.
        QTest::newRow("febbraio bisestile") << QDate(2028, 2, 10) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        // The end of December must be found without slipping into the next year.
        QTest::newRow("dicembre") << QDate(2026, 12, 17) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    }
    void periodo()
    {
        QFETCH(QDate, oggi);
        QFETCH(QDate, inizio);
        QFETCH(QDate, fine);
        QCOMPARE(inizioMese(oggi), inizio);
        QCOMPARE(fineMese(oggi), fine);
    }

    // Sorting compares the shown texts, and every request reverses the
    // direction whichever column it names.
    void ordinamento()
    {
        cModelloDocumenti m;
        QVector<RigaDocumento> righe;
        // The dates are picked so that text order is the reverse of calendar order: "02/03/2026"
        // sorts before "31/12/2025" though it is the later day. A sort on the dates themselves
        // would fail the first comparison.
        const QList<std::pair<int, QDate>> dati = {{9, QDate(2026, 3, 2)}, {10, QDate(2025, 12, 31)},
                                                   {100, QDate(2026, 1, 15)}};
        for (const auto& [n, d] : dati) {
            RigaDocumento r;
            r.lRid = n;
            r.lProgressivo = n;
            r.data = d;
            righe << r;
        }
        m.imposta(righe);
        // Reads through data() with the display role, so what is compared is the text a view would
        // show.
        auto colonna = [&](int c) {
            QStringList t;
            for (int i = 0; i < m.rowCount(); ++i)
                t << m.data(m.index(i, c), Qt::DisplayRole).toString();
            return t;
        };
        // The first request after filling the model sorts upwards.
        QCOMPARE(m.ordina(3), Qt::AscendingOrder);
        QCOMPARE(colonna(3), (QStringList{"02/03/2026", "15/01/2026", "31/12/2025"}));
        // Another column, yet the direction turns to descending instead of starting again upwards.
        // The numbers are padded to five digits, which lets text order agree with numeric order:
        // "00100", "00010", "00009".
        QCOMPARE(m.ordina(2), Qt::DescendingOrder);
        QCOMPARE(colonna(2), (QStringList{"00100", "00010", "00009"}));
        QCOMPARE(m.ordina(2), Qt::AscendingOrder);
        // The third request turned upwards again, so number 9 is in row 0. The key must move with
        // its row and not stay with the position.
        QCOMPARE(m.chiave(0), QStringLiteral("DOC_9"));
    }
};

// Built for one database kind. Its documents are inserted once and read by the tests after that,
// so a test that changes one, or leaves a printer stored for a type, alters what the later tests
// find.
class TestTrovaDocumenti : public QObject
{
    Q_OBJECT
public:
    explicit TestTrovaDocumenti(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    // Holds the test's folder and the recorder of messages and scripted answers. It lives from
    // initTestCase to cleanupTestCase.
    std::unique_ptr<cTestEnv> m_env;
    // Not owned: it points into the printers handed to setReportPrinters, and is valid from init
    // to cleanup.
    cStampantiNominate* m_stampanti = nullptr;
    // The printers that were installed before the test, kept so that cleanup can put them back.
    std::unique_ptr<cReportPrinters> m_salvate;
    // Read once at the start of the run, so that the fixture and the expected texts use the same
    // month.
    QDate m_inizio, m_fine;
    qint32 m_numVendite = 0, m_numAcquisti = 0;
    qint32 m_ft = 0, m_fa = 0, m_nr = 0, m_xx = 0;
    qint32 m_rossi = 0, m_bianchi = 0, m_fornitore = 0;
    QHash<QString, qint32> m_doc; // "FT 00001" -> key

    // Returns the RID of the new row. initTestCase checks the keys of types and counterparts, so
    // that a failed insertion stops the run there and not in some later comparison.
    static qint32 ins(const QString& sql, const QVariantList& p)
    {
        return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
    }
    // A value with a type but no content, which stores Null. A plain 0 would not do, as the tests
    // must show that Null amounts are listed and added as 0.
    static QVariant nullo() { return QVariant(QMetaType(QMetaType::Double)); }

    // Writes the row straight into the table instead of saving through the document model. That
    // way a Null total, an amount of four decimals or a date with a time of day reaches the
    // database just as given. Left-out arguments are Null: not printed, no original number, no
    // original date.
    qint32 documento(qint32 tipo, const QString& codice, int numero, const QVariant& data, const QVariant& anagrafe,
                     const QVariant& imponibile, const QVariant& imposta, const QVariant& totale,
                     const QVariant& stampa = QVariant(QMetaType(QMetaType::QDate)),
                     const QVariant& numOrig = QVariant(QMetaType(QMetaType::QString)),
                     const QVariant& dataOrig = QVariant(QMetaType(QMetaType::QDate)))
    {
        // The date may come with or without a time. The day is taken out for the year column
        // alone; the value itself is bound unchanged, so that a time of day is stored.
        const QDate d = data.typeId() == QMetaType::QDateTime ? data.toDateTime().date() : data.toDate();
        const qint32 k = ins(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, "
                                            "FK_CONTROPARTITA, TOTIMPONIBILE, TOTIMPOSTA, TOTDOCUMENTO, DATASTAMPA, "
                                            "NUMEROORIGINALE, DATAORIGINALE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {numero, d.year(), data, tipo, anagrafe, imponibile, imposta, totale, stampa, numOrig,
                              dataOrig});
        // The number is padded to five digits, so "FT" and 4 become "FT 00004", the same text
        // descrivi makes from a listed row. The pair must be unique in the fixture: a second
        // insertion under the same text would replace the first key.
        m_doc.insert(codice + QStringLiteral(" %1").arg(numero, 5, 10, QLatin1Char('0')), k);
        return k;
    }

    // The rows of a search as "type number" texts, in list order.
    static QStringList descrivi(const QVector<RigaDocumento>& righe)
    {
        QStringList s;
        // Columns 1 and 2 are the type's code and the padded number.
        for (const RigaDocumento& r : righe)
            s << r.testo(1, 2) + u' ' + r.testo(2, 2);
        return s;
    }
    // Takes the rows from the model in their present order, so a sort done through the window
    // shows in the result.
    static QStringList descrivi(const cModelloDocumenti* m)
    {
        return descrivi(m->righe());
    }

    // The filter that matches the window's opening state. The printed state is left at the default
    // of FiltroDocumenti, which sets no condition.
    FiltroDocumenti mese() const
    {
        FiltroDocumenti f;
        f.sDataDa = ggmmaaaa(m_inizio);
        f.sDataA = ggmmaaaa(m_fine);
        f.sNumeratore = f.sTipoDocumento = f.sContropartita = QStringLiteral("-1");
        return f;
    }

    // Latest day first, and within a day the higher number first. FA 2 is on the last day, FT 4 on
    // the fifth, FA 1 on the third; FT 3, FT 2 and NR 1 share the second, and FT 1 is on the
    // first. Left out are XX 1, which has no counter, FT 5 and FT 6 just outside the month, and
    // the two of 2020.
    static QStringList meseIntero()
    {
        return {"FA 00002", "FT 00004", "FA 00001", "FT 00003", "FT 00002", "NR 00001", "FT 00001"};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        gDecimaliDopo = 2;
        const QString rep = m_env->dir() + QStringLiteral("/AccessReports");
        QDir().mkpath(rep);
        const QString sorgenti =
            QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../../reports")) + u'/';
        // QFile::copy does not overwrite, so the target folder must not yet hold this report.
        QVERIFY(QFile::copy(sorgenti + QStringLiteral("Documento.qrp"), rep + QStringLiteral("/Documento.qrp")));
        QFile logo(rep + QStringLiteral("/Logo.bmp"));
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.write(QByteArray("BM\x00\x01logo", 10));
        logo.close();
        gReportPath = rep + u'/';
        gStampantePredefinita = QStringLiteral("Ufficio");

        // The window opens on the current month, so the fixture's dates are derived from today;
        // fixed dates would drop out of the list as soon as the month changed.
        m_inizio = inizioMese(QDate::currentDate());
        m_fine = fineMese(QDate::currentDate());
        m_numVendite = ins(QStringLiteral("INSERT INTO Numeratori (DESCRIZIONE) VALUES (?)"), {QStringLiteral("Vendite")});
        m_numAcquisti = ins(QStringLiteral("INSERT INTO Numeratori (DESCRIZIONE) VALUES (?)"), {QStringLiteral("Acquisti")});
        // No counter (0) and no report (empty) are stored as Null.
        auto tipo = [](const char* codice, const char* descrizione, qint32 contatore, const QString& report,
                       bool nascosto) {
            return cDatiTest().tipoDocumento({.codice = QString::fromLatin1(codice),
                                              .descrizione = QString::fromLatin1(descrizione),
                                              .numeratore = contatore,
                                              .hideRicerca = nascosto,
                                              .report = report});
        };
        m_ft = tipo("FT", "Fattura", m_numVendite, QStringLiteral("Documento.rpt"), false);
        m_fa = tipo("FA", "Fattura acquisto", m_numAcquisti, QStringLiteral("Documento.rpt"), false);
        // Has a counter but no report: it is found and listed like the others, and is the point
        // where a print run stops. It shares the counter of FA, so a search by that counter
        // returns two types.
        m_nr = tipo("NR", "Nota senza stampa", m_numAcquisti, QString(), false);
        // Differs from the others in two ways: with no counter its document is missing from the
        // search, and being hidden it is not offered when browsing the types.
        m_xx = tipo("XX", "Senza numeratore", 0, QStringLiteral("Documento.rpt"), true);
        auto anagrafe = [](const char* tipo, int numero, const QString& nome) {
            return ins(QStringLiteral("INSERT INTO Anagrafiche (TIPO, NUMERO, DENOMINAZIONE) VALUES (?, ?, ?)"),
                       {QString::fromLatin1(tipo), numero, nome});
        };
        m_rossi = anagrafe("C", 7, QStringLiteral("Rossi"));
        m_bianchi = anagrafe("C", 8, QStringLiteral("Bianchi"));
        // The ";" and the quotes force the export to quote this name, and show whether the file
        // can be read back.
        m_fornitore = anagrafe("F", 9, QStringLiteral("Fornitore; \"Uno\""));
        QVERIFY(m_ft > 0 && m_fa > 0 && m_nr > 0 && m_xx > 0 && m_rossi > 0 && m_fornitore > 0);

        // A Null key for a document without counterpart. Such a row must stay in the list, which a
        // join that demands a match would drop.
        const QVariant senza(QMetaType(QMetaType::Int));
        const QDate b = m_inizio;
        // The current month, with four-decimal amounts and Null totals.
        documento(m_ft, "FT", 1, b, m_rossi, 100.1234, 22.0271, 122.1505, b);
        // Shares its day with FT 3 and NR 1, so that the order by number within a day is tested as
        // well.
        documento(m_ft, "FT", 2, b.addDays(1), m_bianchi, nullo(), nullo(), nullo());
        // Amounts this small vanish if a row is rounded to two decimals before it is added, so the
        // exact sums depend on this row.
        documento(m_ft, "FT", 3, b.addDays(1), m_rossi, 0.0001, 0.0001, 0.0002, QVariant(QMetaType(QMetaType::QDate)),
                  QStringLiteral("A'1¤"), QDate(2026, 1, 10));
        documento(m_nr, "NR", 1, b.addDays(1), m_rossi, 10, 2.2, 12.2);
        // Its original date carries a time while that of FT 3, the same day, has none; a search
        // for 10/01/2026 must find both.
        documento(m_fa, "FA", 1, b.addDays(2), m_fornitore, 1000.5555, 220.1222, 1220.6777, b.addDays(3),
                  QStringLiteral("77"), QDateTime(QDate(2026, 1, 10), QTime(9, 15)));
        // One amount is present between two Nulls, so the row must show 0,00, 5,00 and 0,00.
        documento(m_ft, "FT", 4, b.addDays(4), senza, nullo(), 5, nullo());
        // The last day of the month, with a time of day.
        documento(m_fa, "FA", 2, QDateTime(m_fine, QTime(18, 30)), m_fornitore, 0.3333, 0.0733, 0.4066);
        // A type without numbering counter: never listed.
        documento(m_xx, "XX", 1, b.addDays(3), m_rossi, 1, 1, 1);
        // Just outside the month on either side.
        documento(m_ft, "FT", 5, b.addDays(-1), m_rossi, 1, 1, 1);
        // Together with FA 2, stored at 18:30 on the last day, this fixes the upper bound: that
        // day counts to its end, and the following one is already out.
        documento(m_ft, "FT", 6, m_fine.addDays(1), m_rossi, 1, 1, 1);
        // An older year.
        documento(m_ft, "FT", 7, QDate(2020, 5, 5), m_bianchi, 1, 1, 1);
        // Printed, unlike FT 7 of the same year, and of another counterpart. The combined search
        // in condizioni must tell the two apart.
        documento(m_fa, "FA", 3, QDate(2020, 5, 6), m_fornitore, 1, 1, 1, QDate(2020, 5, 6));
        QVERIFY2(m_env->msg().texts().isEmpty(), qPrintable(m_env->msg().texts().join(u'|')));
    }

    void cleanupTestCase()
    {
        m_env.reset();
    }

    void init()
    {
        auto p = std::make_unique<cStampantiNominate>();
        p->folder = m_env->dir();
        // The plain pointer is taken before ownership moves away; after the move p is empty.
        m_stampanti = p.get();
        m_salvate = setReportPrinters(std::move(p));
        // A print run may change the current printer, so each test begins again from the same one.
        setStampante(QStringLiteral("Ufficio"));
        // Messages gathered earlier would spoil the comparisons, many of which expect none.
        m_env->msg().clear();
    }

    void cleanup()
    {
        // Putting the earlier printers back releases the recording ones, which is why the pointer
        // to them is cleared next. QtTest calls this after a failed test too, so a failure does
        // not leave them installed.
        setReportPrinters(std::move(m_salvate));
        m_stampanti = nullptr;
    }

    // --- The search -----------------------------------------------------------

    void condizioni_data()
    {
        QTest::addColumn<FiltroDocumenti>("filtro");
        QTest::addColumn<QStringList>("righe");
        const FiltroDocumenti base = mese();
        QTest::newRow("mese corrente: data, poi numero, decrescenti") << base << meseIntero();
        // Three ways of saying that nothing was chosen, put in the three key fields together; each
        // must give the full month.
        for (const char* t : {"-1", "0", ""}) {
            FiltroDocumenti f = base;
            f.sNumeratore = f.sTipoDocumento = f.sContropartita = QString::fromLatin1(t);
            QTest::newRow(qPrintable(QStringLiteral("tag \"%1\" non filtra").arg(QLatin1String(t)))) << f << meseIntero();
        }
        FiltroDocumenti f = base;
        // A counter covers several types, here FA and NR.
        f.sNumeratore = QString::number(m_numAcquisti);
        QTest::newRow("numeratore") << f << QStringList{"FA 00002", "FA 00001", "NR 00001"};
        f = base;
        f.sTipoDocumento = QString::number(m_ft);
        QTest::newRow("tipo") << f << QStringList{"FT 00004", "FT 00003", "FT 00002", "FT 00001"};
        f = base;
        f.sContropartita = QString::number(m_rossi);
        QTest::newRow("contropartita") << f << QStringList{"FT 00003", "NR 00001", "FT 00001"};
        f = base;
        // The apostrophe would end a text written directly into a statement, so the value has to
        // reach the query intact to find its document.
        f.sNumeroOriginale = QStringLiteral("A'1¤");
        QTest::newRow("numero originale con apice e separatore") << f << QStringList{"FT 00003"};
        // Differs from the previous row by the last character alone: the number is compared whole,
        // so a matching beginning finds nothing.
        f.sNumeroOriginale = QStringLiteral("A'1");
        QTest::newRow("numero originale diverso") << f << QStringList{};
        f = base;
        f.sDataOriginale = QStringLiteral("10/01/2026");
        QTest::newRow("data originale, anche con ora") << f << QStringList{"FA 00001", "FT 00003"};
        f = base;
        f.stampati = StatoStampa::Si;
        QTest::newRow("stampati si") << f << QStringList{"FA 00001", "FT 00001"};
        // Printed means that a print date is stored. These five and the two printed ones make up
        // the seven of the month.
        f.stampati = StatoStampa::No;
        QTest::newRow("stampati no") << f << QStringList{"FA 00002", "FT 00004", "FT 00003", "FT 00002", "NR 00001"};
        f = base;
        // February has no 31st day. Such a date gives a successful search with no rows and no
        // message, not a search without an upper limit.
        f.sDataA = QStringLiteral("31/02/2026");
        QTest::newRow("data non valida") << f << QStringList{};
        f = base;
        // An empty bound behaves like an invalid one: it does not open the period towards the
        // past.
        f.sDataDa.clear();
        QTest::newRow("data vuota") << f << QStringList{};
        f = base;
        f.sDataDa = QStringLiteral("01/01/2020");
        f.sDataA = QStringLiteral("31/12/2020");
        // The conditions must hold together: 2020 has two documents, and FT 7 fails both on the
        // counterpart and on the printed state.
        f.sContropartita = QString::number(m_fornitore);
        f.stampati = StatoStampa::Si;
        QTest::newRow("altro anno, fornitore, stampati") << f << QStringList{"FA 00003"};
    }
    void condizioni()
    {
        QFETCH(FiltroDocumenti, filtro);
        QFETCH(QStringList, righe);
        const auto e = cercaDocumenti(filtro);
        // A search that finds nothing still returns a result, with no rows in it, so this line
        // separates failure from an empty list.
        QVERIFY(e);
        QCOMPARE(descrivi(e->righe), righe);
        QVERIFY2(m_env->msg().texts().isEmpty(), qPrintable(m_env->msg().texts().join(u'|')));
    }

    // The texts of a listed row; a document without counterpart is listed
    // with an empty name.
    void testiRiga()
    {
        const auto e = cercaDocumenti(mese());
        QVERIFY(e);
        QStringList attese;
        for (const RigaDocumento& r : e->righe) {
            QStringList t;
            for (int c = 0; c < kNumColonneDocumenti; ++c)
                t << r.testo(c, 2);
            attese << t.join(u'|');
            // The key is the document's RID behind a fixed prefix, the same form the model
            // returns.
            QCOMPARE(r.chiave(), QStringLiteral("DOC_%1").arg(r.lRid));
        }
        const QString fine = ggmmaaaa(m_fine), terzo = ggmmaaaa(m_inizio.addDays(2)), quinto = ggmmaaaa(m_inizio.addDays(4));
        // The time of day stored with this date does not appear. The amounts are rounded for
        // display: 0.3333 shows as 0,33 and 0.4066 as 0,41. The two empty fields at the end are
        // the original number and date.
        QCOMPARE(attese.at(0), QStringLiteral("Acquisti|FA|00002|%1|Fornitore; \"Uno\"|0,33|0,07|0,41||").arg(fine));
        QCOMPARE(attese.at(1), QStringLiteral("Vendite|FT|00004|%1||0,00|5,00|0,00||").arg(quinto));
        // 1000.5555 shows as 1.000,56, with a point for the thousands, and the original date loses
        // its 9:15.
        QCOMPARE(attese.at(2), QStringLiteral("Acquisti|FA|00001|%1|Fornitore; \"Uno\"|1.000,56|220,12|1.220,68|77|10/01/2026").arg(terzo));
    }

    // The sums are exact over four-decimal amounts, a Null counting 0.
    void totali()
    {
        const auto e = cercaDocumenti(mese());
        QVERIFY(e);
        // 100.1234 + 0.0001 + 10 + 1000.5555 + 0.3333, the Nulls of FT 2 and FT 4 adding nothing.
        // Compared as text at full precision, so a sum passing through rounded rows would differ.
        QCOMPARE(e->totImponibile.toString(), Currency::fromString(QStringLiteral("1111.0123")).toString());
        QCOMPARE(e->totImposta.toString(), Currency::fromString(QStringLiteral("249.4227")).toString());
        QCOMPARE(e->totDocumento.toString(), Currency::fromString(QStringLiteral("1355.435")).toString());
    }

    void reportDelTipo()
    {
        QString codice;
        QCOMPARE(getNomeReportFromTipoDocumento(m_doc.value("FA 00001"), &codice, QStringLiteral("t")),
                 QStringLiteral("Documento.rpt"));
        QCOMPARE(codice, QStringLiteral("FA"));
        // A type without report gives an empty name but still hands back its code, which is how
        // this case differs from a missing document.
        QCOMPARE(getNomeReportFromTipoDocumento(m_doc.value("NR 00001"), &codice, QStringLiteral("t")), QString());
        QCOMPARE(codice, QStringLiteral("NR"));
        // A key with no document. The code still holds "NR" from the call before and must be
        // emptied, not left as it was.
        QCOMPARE(getNomeReportFromTipoDocumento(999999, &codice, QStringLiteral("t")), QString());
        QCOMPARE(codice, QString());
    }

    // --- The finder's window ----------------------------------------------------

    void finestraSiApreSulMese()
    {
        auto* f = new frmSelezionaDocumento;
        // Opening already runs the search, so rows and totals are there without a click.
        f->startMe();
        QCOMPARE(f->windowTitle(), QStringLiteral("Seleziona Documento esistente..."));
        QCOMPARE(f->txtDataDa->text(), ggmmaaaa(m_inizio));
        QCOMPARE(f->txtDataA->text(), ggmmaaaa(m_fine));
        QVERIFY(f->optTutti->isChecked());
        QCOMPARE(descrivi(f->modello), meseIntero());
        QCOMPARE(f->lblTotaleImponibile->text(), QStringLiteral("1.111,01"));
        QCOMPARE(f->lblTotaleImposta->text(), QStringLiteral("249,42"));
        // The exact sum 1355.435 is rounded here, at display, with the half going up.
        QCOMPARE(f->lblTotaleImporto->text(), QStringLiteral("1.355,44"));
        // In this window cmdAction 0 searches, 1 resets, 3 prints the list and 4 exports it.
        QVERIFY(f->cmdAction[3]->isEnabled());
        QCOMPARE(f->cmdAction[3]->text(), QStringLiteral("&Stampa Documenti"));
        QVERIFY(!f->pctInfo->isVisible());

        // No rows: totals at zero and nothing to print.
        f->txtDataDa->setText(QStringLiteral("01/01/1990"));
        f->txtDataA->setText(QStringLiteral("31/01/1990"));
        // F5 in the list has the effect of the search button.
        QTest::keyClick(f->lswElenco, Qt::Key_F5);
        QCOMPARE(f->modello->rowCount(), 0);
        QCOMPARE(f->lblTotaleImponibile->text(), QStringLiteral("0,00"));
        QCOMPARE(f->lblTotaleImposta->text(), QStringLiteral("0,00"));
        QCOMPARE(f->lblTotaleImporto->text(), QStringLiteral("0,00"));
        QVERIFY(!f->cmdAction[3]->isEnabled());

        // "Nuova ricerca" puts the defaults back and empties the list.
        setTag(f->txtTipoDocumento, QString::number(m_ft));
        // Two conditions are changed so that the reset has something to undo; the search further
        // down would miss documents if either were still in force.
        f->optSi->setChecked(true);
        f->cmdAction[1]->click();
        QCOMPARE(f->txtDataDa->text(), ggmmaaaa(m_inizio));
        QCOMPARE(tag(f->txtTipoDocumento), QStringLiteral("-1"));
        QVERIFY(f->optTutti->isChecked());
        // The reset does not search by itself; the list stays empty until the search button is
        // pressed.
        QCOMPARE(f->modello->rowCount(), 0);
        f->cmdAction[0]->click();
        QCOMPARE(descrivi(f->modello), meseIntero());
        QVERIFY2(m_env->msg().texts().isEmpty(), qPrintable(m_env->msg().texts().join(u'|')));
        delete f;
    }

    // A code that does not exist: the look-up's message, the code emptied,
    // no filter applied.
    void codiceInesistente()
    {
        auto* f = new frmSelezionaDocumento;
        f->startMe();
        f->txtTipoDocumento->setText(QStringLiteral("ZZ"));
        // Called directly, so the test does not depend on the window system really moving the
        // focus.
        f->txtTipoDocumento_LostFocus();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice: ZZ inesistente!")});
        QCOMPARE(f->txtTipoDocumento->text(), QString());
        // Either 0 or -1 will do, since neither filters.
        QVERIFY(chiaveDaTag(tag(f->txtTipoDocumento)) <= 0);
        // The code is typed in small letters and must still find FA.
        f->txtTipoDocumento->setText(QStringLiteral("fa"));
        f->txtTipoDocumento_LostFocus();
        QCOMPARE(tag(f->txtTipoDocumento), QString::number(m_fa));
        // The counterpart is looked up by its number, typed without leading zeros.
        f->txtContropartita->setText(QStringLiteral("9"));
        f->txtContropartita_LostFocus();
        QCOMPARE(tag(f->txtContropartita), QString::number(m_fornitore));
        QCOMPARE(f->lblContropartita->text(), QStringLiteral("Fornitore; \"Uno\""));
        f->eseguiRicerca();
        QCOMPARE(descrivi(f->modello), (QStringList{"FA 00002", "FA 00001"}));
        delete f;
    }

    // The three browse buttons: the counter, the type (types hidden from
    // searches not offered; F3 in the box) and the counterpart, whose
    // "&Nuovo" changes nothing.
    void sfoglia()
    {
        auto* f = new frmSelezionaDocumento;
        f->startMe();
        QStringList visti;
        rispondiRicerca(QStringLiteral("Acquisti"), &visti);
        f->cmdSfoglia[0]->click();
        // Counters have no code, hence the empty first part. They come by description, although
        // Vendite was inserted first.
        QCOMPARE(visti, (QStringList{"|Acquisti", "|Vendite"}));
        QCOMPARE(f->lblNumeratore->text(), QStringLiteral("Acquisti"));
        QCOMPARE(tag(f->lblNumeratore), QString::number(m_numAcquisti));

        rispondiRicerca(QStringLiteral("Fattura acquisto"), &visti);
        QTest::keyClick(f->txtTipoDocumento, Qt::Key_F3);
        QCOMPARE(visti, (QStringList{"FT|Fattura", "FA|Fattura acquisto", "NR|Nota senza stampa"}));
        QCOMPARE(f->txtTipoDocumento->text(), QStringLiteral("FA"));
        QCOMPARE(tag(f->txtTipoDocumento), QString::number(m_fa));
        QCOMPARE(f->lblTipoDocumento->text(), QStringLiteral("Fattura acquisto"));

        // An empty choice makes the helper press "&Nuovo".
        rispondiRicerca(QString(), &visti);
        f->cmdSfoglia[2]->click();
        QCOMPARE(visti.size(), 3);
        QCOMPARE(tag(f->txtContropartita), QStringLiteral("-1"));
        QCOMPARE(f->txtContropartita->text(), QString());
        rispondiRicerca(QStringLiteral("Fornitore; \"Uno\""), &visti);
        QTest::keyClick(f->txtContropartita, Qt::Key_F3);
        // The box shows the number padded to five digits, while the search uses the key in the
        // tag.
        QCOMPARE(f->txtContropartita->text(), QStringLiteral("00009"));
        QCOMPARE(tag(f->txtContropartita), QString::number(m_fornitore));

        // Counter, type and counterpart are now set together, and the search must apply the three
        // at once.
        f->cmdAction[0]->click();
        QCOMPARE(descrivi(f->modello), (QStringList{"FA 00002", "FA 00001"}));
        QVERIFY2(m_env->msg().texts().isEmpty(), qPrintable(m_env->msg().texts().join(u'|')));
        delete f;
    }

    // "Data" sorts as the text DD/MM/YYYY; print-all follows the list's
    // order, prints on the current printer and records no print date. The
    // second document's type has no report: the run stops there and says
    // so.
    void stampaTutti()
    {
        auto* f = new frmSelezionaDocumento;
        f->startMe();
        setTag(f->txtContropartita, QString::number(m_rossi));
        f->cmdAction[0]->click();
        QCOMPARE(descrivi(f->modello), (QStringList{"FT 00003", "NR 00001", "FT 00001"}));
        // A printer is stored for this type to show that print-all does not use it: the job below
        // still goes to "Ufficio".
        setStampanteDocumento(QStringLiteral("FT"), QStringLiteral("Magazzino"));
        f->cmdAction[3]->click();
        // Asks whether the panel would show once the window does, so the answer does not depend on
        // the window being on screen.
        QVERIFY(f->pctInfo->isVisibleTo(f));
        QCOMPARE(f->lblInfoProgress->text(), QStringLiteral("Stampa documento 2 di 3"));
        // 2 x 100 / 3 = 66.67, cut to 66. The progress moves on before the report is looked up, so
        // it counts the document at which the run stopped.
        QCOMPARE(f->pgbMain->value(), 66);
        QCOMPARE(m_stampanti->usate, QStringList{"Ufficio"});
        QVERIFY2(testoPdf(m_stampanti->pdfs.first()).contains(QStringLiteral("Rossi")),
                 qPrintable(testoPdf(m_stampanti->pdfs.first())));
        QVERIFY(ado().getValueBySQL(QStringLiteral("SELECT DATASTAMPA FROM Movimenti WHERE RID = ?"),
                                    {m_doc.value("FT 00003")})
                    .isNull());
        QVERIFY2(m_env->msg().texts().isEmpty(), qPrintable(m_env->msg().texts().join(u'|')));
        // A printed-state click hides the progress.
        f->optNo->click();
        QVERIFY(!f->pctInfo->isVisibleTo(f));

        // Sorted on "Data" ascending, the first day comes first: the whole
        // run prints the two documents with a report.
        f->optTutti->click();
        f->cmdAction[0]->click();
        // Each click turns the direction: up, down, up. Three therefore end in ascending order, as
        // one would, and prove that the turning works through the header too.
        f->lswElenco->header()->sectionClicked(3);
        f->lswElenco->header()->sectionClicked(3);
        f->lswElenco->header()->sectionClicked(3);
        QCOMPARE(f->modello->righe().first().data, m_inizio);
        // FT 3 and NR 1 fall on the same day and keep their order, so the document without report
        // comes last and no longer cuts the run short.
        QCOMPARE(descrivi(f->modello), (QStringList{"FT 00001", "FT 00003", "NR 00001"}));
        // The job of the first run is still recorded and would be counted again.
        m_stampanti->usate.clear();
        f->cmdAction[3]->click();
        QCOMPARE(m_stampanti->usate.size(), 2);
        QCOMPARE(f->lblInfoProgress->text(), QStringLiteral("Stampa documento 3 di 3"));
        // The stored printer outlasts the window, so it is taken away for the tests that follow.
        setStampanteDocumento(QStringLiteral("FT"), QString());
        delete f;
    }

    // A print database that cannot be made stops the run at once.
    void stampaTuttiSenzaDatabase()
    {
        const QString ostacolo = m_env->programFolder() + QStringLiteral("/printdbTemplate.db");
        // A folder with the template's name stands where a file is needed, so the print database
        // cannot be made.
        QVERIFY(QDir().mkpath(ostacolo));
        auto* f = new frmSelezionaDocumento;
        f->startMe();
        f->cmdAction[3]->click();
        // Removed before the first comparison, because a failed one leaves the test at once and
        // the folder would then block printing in the later tests.
        QDir(ostacolo).removeRecursively();
        QCOMPARE(m_stampanti->pdfs.size(), 0);
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Si è verificato un errore durante la creazione del Documento di Stampa. "
                                            "[Rif: Creazione TEMP_DB].\nImpossibile continuare")});
        // Stopped at the first of the seven, which is also why a single message is expected rather
        // than one per document.
        QCOMPARE(f->lblInfoProgress->text(), QStringLiteral("Stampa documento 1 di 7"));
        delete f;
    }

    // The export reads back as the list's fields, a name holding ";" and a
    // double quote included.
    void esporta()
    {
        auto* f = new frmSelezionaDocumento;
        f->startMe();
        const QString file = m_env->dir() + QStringLiteral("/elenco.csv");
        // The answer to the file dialog is prepared before the click, since the dialog is asked
        // for during it.
        m_env->msg().answerFiles({file});
        f->cmdAction[4]->click();
        QStringList messaggi;
        // The recorder holds calls of several kinds; the texts of message boxes alone are
        // compared.
        for (const cScriptedCall& c : m_env->msg().calls())
            if (c.kind == cScriptedCall::Message)
                messaggi << c.text;
        QCOMPARE(messaggi, QStringList{QStringLiteral("Esportazione Completata.")});
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // Read as one byte per character: the sign ending the original number of FT 3 would come
        // back as two characters from a UTF-8 file. Cutting at line breaks before looking at
        // quotes works because no field of the fixture contains one.
        const QStringList righe = QString::fromLatin1(in.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // One line more than the list has rows, for the headings.
        QCOMPARE(righe.size(), f->modello->rowCount() + 1);
        QCOMPARE(campiCsv(righe.first()),
                 (QStringList{"Famiglia", "Tipo", "Numero", "Data", "Contropartita", "Imponibile", "Imposta", "Totale",
                              "Num. Orig.", "Data Orig."}));
        for (int r = 0; r < f->modello->rowCount(); ++r) {
            QStringList attese;
            for (int c = 0; c < kNumColonneDocumenti; ++c)
                attese << f->modello->righe().at(r).testo(c, 2);
            // The file must hold the texts as listed, with amounts at two decimals, not the stored
            // values.
            QCOMPARE(campiCsv(righe.at(r + 1)), attese);
        }
        QCOMPARE(campiCsv(righe.at(1)).at(4), QStringLiteral("Fornitore; \"Uno\""));
        delete f;
    }

    // Enter in the list opens the selected document in a new document
    // window, each time another one.
    void apreDocumento()
    {
        auto* f = new frmSelezionaDocumento;
        f->startMe();
        auto documenti = [] {
            QList<frmMovimento*> l;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<frmMovimento*>(w); m && m->isVisible())
                    l << m;
            return l;
        };
        // Counted first and compared as a difference, so document windows left open elsewhere do
        // not matter.
        const int prima = documenti().size();
        f->lswElenco->setFocus();
        f->lswElenco->selectionModel()->select(f->modello->index(2, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(f->lswElenco, Qt::Key_Return);
        // The second Enter on the same row must not bring back the first window but open another.
        QTest::keyClick(f->lswElenco, Qt::Key_Return);
        QCOMPARE(documenti().size(), prima + 2);
        for (frmMovimento* m : documenti())
            m->close();
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        delete f;
    }

    // --- The generated documents' list ------------------------------------------

    void elencoGenerati()
    {
        const qint32 ft1 = m_doc.value("FT 00001"), ft4 = m_doc.value("FT 00004"), fa1 = m_doc.value("FA 00001");
        // One shared window serves repeated calls, so a second startMe fills the same list again.
        frmElencoDocGenerati* f = frmElencoDocGenerati::instance();
        QCOMPARE(frmElencoDocGenerati::instance(), f);
        f->startMe(QStringLiteral("%1,%2,%3,").arg(ft1).arg(ft4).arg(fa1));
        QCOMPARE(f->windowTitle(), QStringLiteral("Documenti Genrati"));
        cListView* l = f->lswElenco;
        QCOMPARE(l->rowCount(), 3);
        QStringList chiavi;
        for (int i = 0; i < l->rowCount(); ++i) {
            QCOMPARE(l->row(i)->checkState(0), Qt::Unchecked);
            chiavi << cListView::rowKey(l->row(i));
        }
        // Both lists are sorted before comparing: which documents are listed matters here, not
        // their order.
        chiavi.sort();
        QStringList attese{QStringLiteral("DG_%1").arg(ft1), QStringLiteral("DG_%1").arg(ft4),
                           QStringLiteral("DG_%1").arg(fa1)};
        attese.sort();
        QCOMPARE(chiavi, attese);
        // The document without counterpart is there, with an empty name.
        QTreeWidgetItem* senza = l->findKey(QStringLiteral("DG_%1").arg(ft4));
        QVERIFY(senza);
        QCOMPARE(senza->text(0), QStringLiteral("Fattura"));
        // This list pads the number to four digits, where the finder uses five.
        QCOMPARE(senza->text(1), QStringLiteral("0004"));
        QCOMPARE(senza->text(2), ggmmaaaa(m_inizio.addDays(4)));
        QCOMPARE(senza->text(3), QString());

        // Nothing ticked: nothing to print.
        f->cmdCommand[1]->click();
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Non vi sono documenti da stampare")});
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Information);

        // Two types, each on the printer stored for it; the start-up
        // printer is current again afterwards.
        setStampanteDocumento(QStringLiteral("FT"), QStringLiteral("Magazzino"));
        setStampanteDocumento(QStringLiteral("FA"), QStringLiteral("Banco"));
        l->findKey(QStringLiteral("DG_%1").arg(ft1))->setCheckState(0, Qt::Checked);
        l->findKey(QStringLiteral("DG_%1").arg(fa1))->setCheckState(0, Qt::Checked);
        // The expected printers are read off the list's own order, top to bottom, because the run
        // follows it and the test does not fix it.
        QStringList ordine;
        for (int i = 0; i < l->rowCount(); ++i)
            if (l->row(i)->checkState(0) == Qt::Checked)
                ordine << (cListView::rowKey(l->row(i)) == QStringLiteral("DG_%1").arg(ft1) ? QStringLiteral("Magazzino")
                                                                                           : QStringLiteral("Banco"));
        // Drops the message of the earlier attempt, so that the next check speaks for this run
        // alone.
        m_env->msg().clear();
        f->cmdCommand[1]->click();
        QVERIFY2(m_env->msg().texts().isEmpty(), qPrintable(m_env->msg().texts().join(u'|')));
        QCOMPARE(m_stampanti->usate, ordine);
        QCOMPARE(stampanteCorrente(), QStringLiteral("Ufficio"));
        // Both stored printers are removed again, so later tests find none.
        setStampanteDocumento(QStringLiteral("FT"), QString());
        setStampanteDocumento(QStringLiteral("FA"), QString());

        // A double click opens the document.
        int aperte = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            aperte += qobject_cast<frmMovimento*>(w) && w->isVisible();
        l->setCurrentItem(senza);
        senza->setSelected(true);
        // The signal is sent directly, which avoids depending on where the row lies on screen.
        emit l->itemDoubleClicked(senza, 0);
        int dopo = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmMovimento*>(w) && w->isVisible()) {
                ++dopo;
                // Closing while looping is possible because topLevelWidgets returns a list of its
                // own.
                w->close();
            }
        QCOMPARE(dopo, aperte + 1);
        f->cmdCommand[2]->click();
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // The run stops, silently, at a ticked document whose type has no
    // report; documents above it were printed.
    void elencoGeneratiSenzaReport()
    {
        const qint32 ft1 = m_doc.value("FT 00001"), nr1 = m_doc.value("NR 00001"), fa1 = m_doc.value("FA 00001");
        frmElencoDocGenerati* f = frmElencoDocGenerati::instance();
        f->startMe(QStringLiteral("%1,%2,%3,").arg(ft1).arg(nr1).arg(fa1));
        cListView* l = f->lswElenco;
        QCOMPARE(l->rowCount(), 3);
        // Sorted on the date text: the first, second and third day of the
        // month, the report-less document in the middle.
        orderListView(l, 2);
        // The three dates differ in the day alone, so sorting their texts gives FT 1, NR 1, FA 1.
        QCOMPARE(cListView::rowKey(l->row(1)), QStringLiteral("DG_%1").arg(nr1));
        for (int i = 0; i < l->rowCount(); ++i)
            l->row(i)->setCheckState(0, Qt::Checked);
        f->cmdCommand[1]->click();
        // FT 1 alone was printed. FA 1 is ticked and has a report, but lies below the document
        // that stopped the run.
        QCOMPARE(m_stampanti->pdfs.size(), 1);
        QVERIFY(testoPdf(m_stampanti->pdfs.first()).contains(QStringLiteral("Rossi")));
        QVERIFY2(m_env->msg().texts().isEmpty(), qPrintable(m_env->msg().texts().join(u'|')));
        f->cmdCommand[2]->click();
    }

    // An empty key list lists nothing and reads nothing.
    void elencoVuoto()
    {
        const auto r = cercaDocGenerati({});
        // No keys is a valid request: the result is present and empty, as opposed to a failed one.
        QVERIFY(r);
        QVERIFY(r->isEmpty());
    }
};

int main(int argc, char** argv)
{
    // The application object must exist before the tests run, since they create windows and
    // timers.
    QApplication app(argc, argv);
    return eseguiPerTipo<TestTrovaDocumenti, TestSenzaDb>(argc, argv);
}

#include "tst_trovaDocumenti.moc"
