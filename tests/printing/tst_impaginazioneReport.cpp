// The layout of every report definition in reports/: each one run through
// the program's report path on databases whose every table holds data as
// wide as a shop's gets (13-digit barcodes, amounts of 123.456,789 at three
// decimals, long descriptions), and its pages checked as they would be
// printed: no two texts of a band stand on each other, and each heading
// and each value fits the box it is drawn in, measured with its own font.
// A heading that runs into its neighbour ("Listino4 Giacenza") or an amount
// cut at its column's edge is a fault of the definition, whichever report
// it is in.

#include "common/bGlobali.h"
#include "common/cSchema.h"
#include "common/cSqliteFunzioni.h"
#include "printing/ui/bStampa.h"
#include "platform/ui/cReportRenderer.h"
#include "support/cTestEnv.h"

#include <QDir>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

QString M() { return QStringLiteral("\u00A4"); }

// Free text (names, descriptions, notes) longer than its column is cut at
// the column's edge, as it always was on paper: it must stay inside its box
// (texts are clipped there) but need not fit it. Every free text of the
// data starts with this word (no heading has it) and goes on with words
// of its own, so that the text and the lines it wraps into are known.
const QString kTestoLibero = QStringLiteral("Zibaldone");

QString testoLibero(int lunghezza, int riga)
{
    QString s = kTestoLibero + QStringLiteral(" %1 dell'articolo con nome molto lungo, variante grande "
                                              "confezione famiglia, colore verde bottiglia e nero opaco")
                                   .arg(riga);
    while (s.size() < lunghezza)
        s += QStringLiteral(" e altro ancora");
    return s.left(lunghezza);
}

// True for a text that shows free text of the data, whole or a piece (a
// line of a growing text).
bool eLibero(const QString& testo)
{
    const QString t = testo.simplified();
    if (t.contains(kTestoLibero))
        return true;
    for (int riga = 1; riga <= 2; ++riga)
        if (t.size() >= 8 && testoLibero(300, riga).contains(t))
            return true;
    return false;
}

// A short text as long as real ones get: 13-digit barcodes, fiscal codes,
// VAT numbers, codes of products and records of letters and digits; the
// other short texts (units, VAT codes, provinces) of four characters.
QString codice(const schema::Column& c, int riga)
{
    const QString n = c.name.toUpper();
    QString s;
    if (n.contains(QStringLiteral("BARCODE")) || n.contains(QStringLiteral("EAN")))
        s = riga == 1 ? QStringLiteral("8001234567897") : QStringLiteral("8009876543217");
    else if (n.contains(QStringLiteral("FISCALE")))
        s = QStringLiteral("RSSMRA80A01H50%1U").arg(riga);
    else if (n == QStringLiteral("PIVA") || n == QStringLiteral("PARTITAIVA"))
        s = QStringLiteral("0123456789%1").arg(riga);
    else if (n.contains(QStringLiteral("CODICE")) || n.contains(QStringLiteral("CODPRODOTTO")))
        s = QStringLiteral("PRD%1123456789").arg(riga);
    else
        s = QStringLiteral("CON%1").arg(riga);
    return s.left(c.length);
}

QVariant valore(const schema::Column& c, int riga)
{
    using T = schema::Type;
    // Every row points at the first row of the table it names.
    if (!c.refTable.isEmpty() || c.name.startsWith(QStringLiteral("FK_"), Qt::CaseInsensitive))
        return 1;
    // A customer and a supplier.
    if (c.type == T::Text && c.length == 1 && c.name.compare(QStringLiteral("TIPO"), Qt::CaseInsensitive) == 0)
        return riga == 1 ? QStringLiteral("C") : QStringLiteral("F");
    switch (c.type) {
    case T::Key: return riga;
    case T::SmallInt: return riga; // switches on, and both kinds of a row
    case T::Integer:
    case T::BigInt: return 12340 + riga; // numbers of five digits
    case T::Money:
    case T::Double: {
        // Rates and discounts are percentages, quantities and weights
        // stay in the thousands; every other number is an amount.
        static const QRegularExpression percentuale(
            QStringLiteral("^(PERCENTUALE|RDA\\d|SCONTO.*|VALORE|VALOREIVA|SELLOUT|RESA)$"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression quantita(
            QStringLiteral("^(GIACENZA|QTA.*|QUANTITA|SCORTAMINIMA|TAGLIO|PESO.*|GRMQ|FUSTELLA|RANGEM..)$"),
            QRegularExpression::CaseInsensitiveOption);
        if (c.name.startsWith(QStringLiteral("SCONTO"), Qt::CaseInsensitive))
            return 10;
        if (percentuale.match(c.name).hasMatch())
            return 22;
        if (quantita.match(c.name).hasMatch())
            return 1234.567;
        return 123456.789;
    }
    case T::Date: return QStringLiteral("2026-12-28 00:00:00");
    case T::DateTime: return QStringLiteral("2026-12-28 23:58:58");
    case T::Time: return QStringLiteral("23:58:58");
    case T::Memo: return testoLibero(300, riga);
    case T::Text: return c.length > 20 ? testoLibero(c.length, riga) : codice(c, riga);
    case T::Blob: return QVariant();
    }
    return QVariant();
}

// Two rows in every table of the schema (seeded rows are kept).
bool riempi(const QString& file, const schema::Schema& s, QString* error)
{
    const QString nome = QStringLiteral("riempi_") + QFileInfo(file).baseName();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        if (!db.open()) {
            *error = db.lastError().text();
            ok = false;
        } else if (cSqliteFunzioni::registra(cSqliteFunzioni::handle(db)) != 0) {
            *error = QStringLiteral("collazione non registrata");
            ok = false;
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        for (const schema::Table& t : s.tables()) {
            if (!ok)
                break;
            QStringList nomi, segni;
            for (const schema::Column& c : t.columns()) {
                nomi << u'"' + c.name + u'"';
                segni << QStringLiteral("?");
            }
            const QString sql = QStringLiteral("INSERT OR IGNORE INTO \"%1\" (%2) VALUES (%3)")
                                    .arg(t.name(), nomi.join(u','), segni.join(u','));
            for (int riga = 1; riga <= 2 && ok; ++riga) {
                QSqlQuery ins(db);
                if (!ins.prepare(sql)) {
                    *error = t.name() + QStringLiteral(": ") + ins.lastError().text();
                    ok = false;
                    break;
                }
                for (const schema::Column& c : t.columns())
                    ins.addBindValue(valore(c, riga));
                if (!ins.exec()) {
                    *error = t.name() + QStringLiteral(": ") + ins.lastError().text();
                    ok = false;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

// What a text needs to be drawn whole with its flags, in mm.
QSizeF ingombro(const QFont& f, const cReportItem& it, const QString& testo)
{
    static const QImage dispositivo = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(cReportDocument::kLayoutDpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    const double k = cReportDocument::kLayoutDpi / 25.4;
    const QFontMetricsF fm(f, &dispositivo);
    const QRectF r(0, 0, it.r.width() * k, it.r.height() * k);
    const QRectF b = fm.boundingRect(r, it.flags & ~int(Qt::AlignVertical_Mask), testo);
    // boundingRect of an unwrapped text is its advance; the pixels of the
    // last glyph may stand a little past it (italic), which no one sees.
    return QSizeF(b.width() / k, b.height() / k);
}

QString descrivi(const cReportItem& it)
{
    return QStringLiteral("\"%1\" (x %2, y %3, l %4, a %5 mm)")
        .arg(it.text.left(40))
        .arg(it.r.x(), 0, 'f', 1)
        .arg(it.r.y(), 0, 'f', 1)
        .arg(it.r.width(), 0, 'f', 1)
        .arg(it.r.height(), 0, 'f', 1);
}

// The part of the page a text covers when drawn: its box for a picture;
// for a text what it needs, placed by its alignment, cut at its box when
// the box clips it.
QRectF inchiostro(const cReportItem& it, const QSizeF& s)
{
    if (it.kind != cReportItem::Kind::Text)
        return it.r;
    if (it.barModule > 0) // the digits of a barcode: where the bars put them
        return it.r;
    const double w = it.clip ? qMin(s.width(), it.r.width()) : s.width();
    const double h = it.clip ? qMin(s.height(), it.r.height()) : s.height();
    double x = it.r.left(), y = it.r.top();
    if (it.flags & Qt::AlignRight)
        x = it.r.right() - w;
    else if (it.flags & Qt::AlignHCenter)
        x = it.r.center().x() - w / 2;
    if (it.flags & Qt::AlignBottom)
        y = it.r.bottom() - h;
    else if (it.flags & Qt::AlignVCenter)
        y = it.r.center().y() - h / 2;
    return QRectF(x, y, w, h);
}

// The faults of the pages: texts cut by their box, and texts, pictures or
// barcode bars that stand on each other.
QStringList difetti(const cReportDocument& doc)
{
    constexpr double kTolleranza = 0.05; // mm
    QStringList out;
    const QString segno = cReportRun::totalPagesMark();
    for (int p = 0; p < doc.pageCount(); ++p) {
        struct Posto {
            cReportItem it;
            QRectF ink;
        };
        QVector<Posto> posti;
        for (cReportItem it : doc.pages[p].items) {
            const bool barra = it.kind == cReportItem::Kind::Rect && it.barModule > 0;
            if (it.kind != cReportItem::Kind::Text && it.kind != cReportItem::Kind::Image && !barra)
                continue;
            QSizeF s;
            if (it.kind == cReportItem::Kind::Text) {
                it.text.replace(segno, QString::number(doc.pageCount()));
                // The space a wrapped line ends with is not drawn.
                while (it.text.endsWith(u' '))
                    it.text.chop(1);
                s = ingombro(doc.fonts.value(it.font), it, it.text);
                if (!eLibero(it.text)) {
                    if (s.width() > it.r.width() + kTolleranza)
                        out << QStringLiteral("pag. %1: %2 largo %3 mm").arg(p + 1).arg(descrivi(it)).arg(s.width(), 0, 'f', 1);
                    else if (s.height() > it.r.height() + kTolleranza)
                        out << QStringLiteral("pag. %1: %2 alto %3 mm").arg(p + 1).arg(descrivi(it)).arg(s.height(), 0, 'f', 1);
                }
            }
            posti.push_back({it, inchiostro(it, s)});
        }
        for (int i = 0; i < posti.size(); ++i)
            for (int j = i + 1; j < posti.size(); ++j) {
                const QRectF x = posti[i].ink.intersected(posti[j].ink);
                if (x.width() > kTolleranza && x.height() > kTolleranza)
                    out << QStringLiteral("pag. %1: %2 sopra %3").arg(p + 1).arg(descrivi(posti[i].it), descrivi(posti[j].it));
            }
    }
    return out;
}

} // namespace

class TestImpaginazioneReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;
    QString m_stampa;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        const QString principale = m_env->useSqlite();
        m_stampa = m_env->programFolder() + QStringLiteral("/printdb.db");
        QString err;
        QVERIFY2(schema::creaFileSQLite(m_stampa, schema::stampa(), &err), qPrintable(err));
        QVERIFY2(riempi(principale, schema::principale(), &err), qPrintable(err));
        QVERIFY2(riempi(m_stampa, schema::stampa(), &err), qPrintable(err));
    }

    void cleanupTestCase() { m_env.reset(); }

    void impaginazione_data()
    {
        QTest::addColumn<QString>("nome");
        const QDir dir(QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../../reports")));
        const QStringList nomi = dir.entryList({QStringLiteral("*.qrp")}, QDir::Files, QDir::Name);
        QVERIFY2(nomi.size() > 20, qPrintable(dir.path()));
        for (const QString& n : nomi)
            QTest::newRow(qPrintable(n)) << QFileInfo(n).completeBaseName();
    }

    void impaginazione()
    {
        QFETCH(QString, nome);
        QString err;
        QVERIFY2(m_env->copiaReport({nome}, &err) || QFileInfo::exists(gReportPath + nome + QStringLiteral(".qrp")),
                 qPrintable(err));
        const QString file = gReportPath + nome + QStringLiteral(".rpt");
        std::unique_ptr<cReportDefinition> def =
            cReportDefinition::load(cReportDefinition::definitionPath(file), &err);
        QVERIFY2(def, qPrintable(err));
        // The print database for the reports that say so and for those whose
        // window hands them its print database (their table is only there).
        const bool stampa = def->data.source == cReportData::Source::Print
                            || (!def->data.tables.isEmpty() && !schema::principale().find(def->data.tables.first().table));
        const QString conn = stampa ? QStringLiteral("DSN=") + m_stampa : connessioneReport(QString());
        // The shop's decimals (DecimaliDopo) at three, the first price list.
        const QString formule = QStringLiteral("DecimaliDopo = 3") + M() + QStringLiteral("NR_LISTINO = 1") + M();
        bool riferito = false;
        cReportPreparato r = preparaReport(file, QString(), formule, false, QString(), conn, &err, &riferito);
        QVERIFY2(r.run, qPrintable(err));
        QVERIFY2(r.run->rows().rows.size() > 0 || def->data.empty(), "il report non ha letto righe");
        std::unique_ptr<cReportDocument> doc = cReportRenderer::layout(*r.run, 0, &err);
        QVERIFY2(doc, qPrintable(err));
        const QStringList d = difetti(*doc);
        QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("\n") + d.join(u'\n')));
    }
};

QTEST_MAIN(TestImpaginazioneReport)
#include "tst_impaginazioneReport.moc"
