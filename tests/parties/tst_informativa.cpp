// The privacy statement: the template filled from the card's fields, stored
// in the party's row and printed from there.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "parties/bInformativa.h"
#include "parties/ui/frmAnagrafica.h"
#include "platform/cRtf.h"
#include "platform/ui/cReportPrinter.h"
#include "platform/ui/cReportRenderer.h"
#include "support/cTestEnv.h"

#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// The other values stay empty, for tests where only the name matters.
informativa::cValori soloNome(const QString& s)
{
    informativa::cValori v;
    v.sNominativo = s;
    return v;
}

// Reads the statement from the party's row, so a test sees what was stored and not what was
// computed.
QString informativaDi(int lRid)
{
    return ado().getValueBySQL(QStringLiteral("SELECT INFORMATIVA FROM Anagrafiche WHERE RID = ?"), {lRid},
                               QStringLiteral("test")).toString();
}

// Returns the key of the new row. The name is bound as a parameter, so an apostrophe in it cannot
// break the statement.
int nuovaAnagrafica(const QString& nome)
{
    return ado().getIDByInsert(QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE) VALUES (1, 'C', ?)"),
                               {nome}, QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Anagrafiche"));
}

} // namespace

// There is no shared setup: the tests that need a database make a local cTestEnv, and the ones
// that only fill a template run without it.
class tst_informativa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a template, a name and the exact RTF expected; the address, the tax number
    // and the date are the fixed values in riempi().
    void riempi_data()
    {
        QTest::addColumn<QString>("modello");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("atteso");
        // @DATA twice: every occurrence, not only the first.
        QTest::newRow("dataDueVolte") << "@DATA e @DATA" << "X" << "05/03/2026 e 05/03/2026";
        // Escapes of small vowels with a grave accent become the vowel and an apostrophe, so
        // pu\'f2 turns into puo'. The capital \'c0 and the acute \'e9 stay as they are.
        QTest::newRow("vocali") << "pu\\'f2 \\'e0\\'e8\\'ec\\'f9 \\'c0 \\'e9" << "X" << "puo' a'e'i'u' \\'c0 \\'e9";
        // Placeholders are matched by case, so the small-letter one remains in the text.
        QTest::newRow("maiuscoleNonSegnaposto") << "@nominativo @NOMINATIVO" << "Ro" << "@nominativo Ro";
        QTest::newRow("ordine") << "@PROV @PI @CAP @CITTA" << "X" << "TO 0123 10100 Torino";
        // A name must not open or close a group of the document, nor start
        // a control word, nor turn into a vowel escape.
        QTest::newRow("graffe") << "{@NOMINATIVO}" << "A{b}\\c" << "{A\\{b\\}\\\\c}";
        QTest::newRow("apostrofo") << "@NOMINATIVO" << "L'Angolo" << "L'Angolo";
        // The name's backslash is doubled, but the result still contains \'e0. Vowels must
        // therefore be replaced in the template before the name goes in, or this name would be
        // changed too.
        QTest::newRow("barraVocale") << "@NOMINATIVO" << "x\\'e0" << "x\\\\'e0";
        // Characters outside ASCII are written as decimal RTF escapes with a question mark as
        // fallback: è is 232, € is 8364.
        QTest::newRow("accenti") << "@NOMINATIVO" << "Caffè €" << "Caff\\u232? \\u8364?";
        // RTF takes a signed 16-bit number here, so values above 32767 wrap: 0xFB01 is 64257, and
        // 64257 - 65536 = -1279.
        QTest::newRow("segnoNegativo") << "@NOMINATIVO" << QString(QChar(0xFB01)) << "\\u-1279?";
    }

    void riempi()
    {
        QFETCH(QString, modello);
        QFETCH(QString, nome);
        QFETCH(QString, atteso);
        // Filled by position, so the order must match the fields of cValori. The date is passed
        // in, which keeps the result the same on every day.
        informativa::cValori v{nome, QStringLiteral("Via Po"), QStringLiteral("1"), QStringLiteral("10100"),
                               QStringLiteral("Torino"), QStringLiteral("TO"), QStringLiteral("0123")};
        QCOMPARE(informativa::riempi(modello, v, QDate(2026, 3, 5)), atteso);
    }

    // A round trip: the filled RTF is read back as plain text, and the name must return with its
    // braces, apostrophe, backslash and accent. The \par becomes the line break.
    void nomeIntattoNelDocumento()
    {
        const informativa::cValori v = soloNome(QStringLiteral("Bar {dell'}Angolo \\ città"));
        const QString rtf = informativa::riempi(QStringLiteral("{\\rtf1\\ansi Spett.le @NOMINATIVO\\par fine}"), v,
                                                QDate(2026, 1, 2));
        QCOMPARE(cRtf::toPlainText(rtf).trimmed(), QStringLiteral("Spett.le Bar {dell'}Angolo \\ città\nfine"));
    }

    // A missing template is a message, and the statement stored last stays.
    void modelloMancante_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("nessunaRiga") << "DELETE FROM Informativa";
        QTest::newRow("null") << "UPDATE Informativa SET INFORMATIVA = NULL";
    }

    void modelloMancante()
    {
        QFETCH(QString, sql);
        cTestEnv env;
        env.useSqlite();
        const int lRid = nuovaAnagrafica(QStringLiteral("Rossi"));
        // Stores a first statement while the template still exists, so there is something that
        // could be lost.
        QVERIFY(informativa::preparaRichText(lRid, soloNome(QStringLiteral("Rossi"))));
        const QString prima = informativaDi(lRid);
        QVERIFY(prima.contains(QStringLiteral("Spett.le Rossi")));
        QVERIFY(ado().executeSQL(sql, QStringLiteral("test")));
        // Another name is used, so an overwrite would show in the comparison below.
        QVERIFY(!informativa::preparaRichText(lRid, soloNome(QStringLiteral("Bianchi"))));
        QCOMPARE(informativaDi(lRid), prima);
        // One message in the whole test: the successful call shows none and the failed one tells
        // the user once.
        QCOMPARE(env.msg().calls().size(), 1);
        QCOMPARE(env.msg().calls().at(0).icon, MsgIcon::Information);
    }

    // Button 6 of the card: the name as typed (not saved) is stored and
    // printed, apostrophe included; a card never saved prints nothing.
    void stampaDallaScheda()
    {
        cTestEnv env;
        env.useSqlite();
        // Kept as a plain pointer to read pdfs later; the unique_ptr two lines below takes
        // ownership.
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = env.dir();
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        const QString reports = env.programFolder() + QStringLiteral("/AccessReports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                               + QStringLiteral("/../../reports/Informativa.qrp"));
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/Informativa.qrp")), qPrintable(source));

        // Looks for an open preview among the top-level windows and gives null when there is none,
        // since the card is not asked for it.
        auto preview = [] {
            frmPreview* p = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* x = qobject_cast<frmPreview*>(w))
                    p = x;
            return p;
        };

        auto* nuova = new frmAnagrafica;
        nuova->startMe(-1, true);
        // A name is present, so the button does nothing because the row is missing and not because
        // the field is empty.
        nuova->txtDenominazione->setText(QStringLiteral("Mai salvato"));
        auto* b6 = nuova->findChild<QPushButton*>(QStringLiteral("cmdCommand6"));
        QVERIFY(b6);
        QCOMPARE(b6->toolTip(), QStringLiteral("Stampa Informartiva Privacy"));
        b6->click();
        QVERIFY(!preview());
        QCOMPARE(env.msg().calls().size(), 0);
        delete nuova;

        // The row holds the old name while the card will show a new one, so the printed text tells
        // which of the two was used.
        const int lRid = nuovaAnagrafica(QStringLiteral("Vecchio nome"));
        auto* f = new frmAnagrafica;
        f->startMe(lRid);
        f->txtDenominazione->setText(QStringLiteral("L'Angolo di Nicolò"));
        f->txtCitta->setText(QStringLiteral("Asti"));
        f->findChild<QPushButton*>(QStringLiteral("cmdCommand6"))->click();
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        frmPreview* p = preview();
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Stampa Informativa: L'Angolo di Nicolò"));
        QTest::mouseClick(p->cmdAction[6], Qt::LeftButton);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(stampanti->pdfs.size(), 1);
        const QString text = testoPdf(stampanti->pdfs.first());
        // The third text shows that the vowel replacement reaches the paper, and the last that the
        // day of printing is filled in.
        for (const QString& s : {QStringLiteral("Spett.le L'Angolo di Nicolò"), QStringLiteral("Asti"),
                                 QStringLiteral("puo' esercitare"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" manca in:\n") + text));
        QVERIFY(!text.contains(QStringLiteral("Vecchio nome")));
        // The card's saved name is untouched: only the statement was stored.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT DENOMINAZIONE FROM Anagrafiche WHERE RID = ?"), {lRid},
                                     QStringLiteral("test")).toString(), QStringLiteral("Vecchio nome"));
        // The preview and the card go before the printers are put back, and env leaves last, at
        // the end of the function.
        delete p;
        delete f;
        // The returned PDF printers are destroyed here, so stampanti must not be used afterwards.
        setReportPrinters(std::move(salvate));
    }
};

QTEST_MAIN(tst_informativa)
#include "tst_informativa.moc"
