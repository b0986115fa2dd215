// The two data repairs on small worlds: the empty line fields (the worked
// example with and without "Ricalcolo forzato", a line with only Sconto2
// empty, a negative layer cost, a partly empty line, a line that cannot be
// computed), and the counter-sale journal entries (a counter sale
// rewritten, a back-office invoice with withholding left alone, an entry
// that would not balance left as it was); a failing statement leaves
// every table as it was. Both ways of computing the lines are run.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "maintenance/bRiparazioni.h"
#include "maintenance/ui/frmBug_1_9_21.h"
#include "maintenance/ui/frmRicalcolaCampiVuotiDettMovim.h"
#include "support/cTestEnv.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The data tables hold their columns by meta type, so addColumn and QFETCH can carry a
// riparazioni::Modo only if that type is declared. The macro has to stand outside a namespace.
Q_DECLARE_METATYPE(riparazioni::Modo)

namespace {

const QString CR = QStringLiteral("\r");
// The empty field: an invalid QVariant, bound where a test wants no value stored. It is also the
// default for a header's ID_CASSA.
const QVariant N;

// Adds one row and returns its RID. Values are paired with column names by position, so both lists
// need the same length and order. Table and column names go into the statement's text, while
// values are bound. A failed insert only logs a warning and returns the id as it is, so the first
// sign of trouble in the output may be this warning and not the comparison that fails later.
qint32 inserisci(const QString& tabella, const QStringList& colonne, const QVariantList& valori)
{
    QStringList segni;
    for (int i = 0; i < colonne.size(); ++i)
        segni << QStringLiteral("?");
    // The three-argument form of arg() replaces the places in one pass, so a percent sign inside a
    // name would not be taken for another place. Three columns give VALUES (?,?,?).
    const int id = ado().getIDByInsert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(tabella, colonne.join(u','), segni.join(u',')),
                                       valori, QStringLiteral("tst"), QStringLiteral("RID"), tabella);
    if (id <= 0)
        qWarning("inserimento in %s fallito", qPrintable(tabella));
    return id;
}

// Turns a query's result into one line of text, so that a whole table can be compared at once:
// fields parted by a space, rows by " | ", an empty field as "-". The fields are read as money
// through their names, so a query needs distinct column names and numeric columns. A null
// recordset gives an empty string.
QString tabella(const QString& sql)
{
    RecordsetPtr rs = ado().getNewRecordset(sql, QVariantList{});
    QStringList righe;
    for (; rs && !rs->isEOF(); rs->MoveNext()) {
        QStringList c;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QVariant v = rs->value(i);
            // Twelve significant digits in the 'g' format drop trailing zeros, so an amount of
            // 85.5000 reads 85.5 in the expected texts. The null test comes first so that an empty
            // field stays distinct from a stored 0.
            c << (v.isNull() ? QStringLiteral("-") : QString::number(rs->money(rs->fieldName(i)).toDouble(), 'g', 12));
        }
        righe << c.join(u' ');
    }
    ado().disconnect();
    return righe.join(QStringLiteral(" | "));
}

// The expected texts follow this column order, and ordering by RID keeps the rows in the order of
// insertion. There is no closing semicolon because one test appends a LIMIT.
const QString kRighe = QStringLiteral(
    "SELECT Sconto2, Taglio, ScontoNetto, PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga "
    "FROM DettagliMovimento ORDER BY RID");

} // namespace

// A test builds its small world through the insert helpers, runs a repair directly or through its
// window, then compares the tables as text with the expected values or with a snapshot taken
// before.
class tst_riparazioni : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    // The ids made by righeVuote(). QtTest runs the tests on one object, so they hold a previous
    // test's ids until righeVuote() runs again; a test that uses m_tipo must call it first.
    qint32 m_tipo = 0;
    qint32 m_doc = 0;

    // A document header with a fixed year and date; only the number, the type and the till differ.
    qint32 documento(qint32 tipo, int numero, const QVariant& cassa = N)
    {
        return inserisci(QStringLiteral("Movimenti"),
                         {QStringLiteral("PROGRESSIVO"), QStringLiteral("ANNO"), QStringLiteral("DATA"),
                          QStringLiteral("FK_TIPODOCUMENTO"), QStringLiteral("ID_CASSA")},
                         {numero, 2024, QStringLiteral("2024-05-02 00:00:00"), tipo, cassa});
    }
    // A document line. The 13 values follow the columns below from Prezzo to TotaleRiga: seven
    // inputs, up to Taglio, then the six derived amounts. The document's id is put in front, so a
    // value missing from the list would shift nothing but leave the statement one value short.
    qint32 riga(qint32 doc, QVariantList v)
    {
        return inserisci(QStringLiteral("DettagliMovimento"),
                         {QStringLiteral("FK_Movimento"), QStringLiteral("Prezzo"), QStringLiteral("Sconto"),
                          QStringLiteral("Sconto2"), QStringLiteral("Sconto3"), QStringLiteral("Quantita"),
                          QStringLiteral("ValoreIva"), QStringLiteral("Taglio"), QStringLiteral("ScontoNetto"),
                          QStringLiteral("PrezzoNetto"), QStringLiteral("TotPrezzoNetto"), QStringLiteral("Iva"),
                          QStringLiteral("TotaleIva"), QStringLiteral("TotaleRiga")},
                         QVariantList{doc} + v);
    }

    // The lines of the empty-fields repair.
    void righeVuote()
    {
        m_tipo = inserisci(QStringLiteral("TipoDocumenti"), {QStringLiteral("CODICE")}, {QStringLiteral("FT")});
        m_doc = documento(m_tipo, 1);
        // The worked example, every derived field empty.
        riga(m_doc, {100.0, 10.0, 5.0, 0.0, 3.0, 20.0, 0.0, N, N, N, N, N, N});
        // Only Sconto2 empty; the amounts are stored (and not those of the
        // example, so that a forced run shows).
        riga(m_doc, {100.0, 10.0, N, 0.0, 3.0, 20.0, 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
        // A layer cost of -5.
        riga(m_doc, {10.0, 0.0, 0.0, 0.0, 1.0, 10.0, -5.0, 0.0, 10.0, 10.0, 1.0, 1.0, 11.0});
        // Partly empty: a net price but no net total.
        riga(documento(m_tipo, 2), {100.0, 10.0, 5.0, 0.0, 3.0, 20.0, 0.0, 14.5, 80.0, N, 16.0, 48.0, N});
    }

private Q_SLOTS:
    // QtTest calls this before each test and each data row, so a dropped column, a trigger or a
    // repaired line does not reach the next one.
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
    }
    void cleanup() { m_env.reset(); }

    void ricalcolo_data()
    {
        QTest::addColumn<riparazioni::Modo>("modo");
        QTest::addColumn<bool>("forzato");
        QTest::addColumn<QString>("atteso");
        // Without forcing, stored amounts stay. The second line only gets 0 in Sconto2. The third
        // line's layer cost of -5 becomes 0. The fourth keeps its net price of 80, though its
        // discounts would give 85.5, and only the gaps are filled from it: 80 x 3 = 240, and 240 +
        // 48 = 288.
        const QString normale = QStringLiteral(
            "5 0 14.5 85.5 256.5 17.1 51.3 307.8 | 0 0 1 2 3 4 5 6 | 0 0 0 10 10 1 1 11 | 5 0 14.5 80 240 16 48 288");
        // Forced, the amounts are computed again from price, discounts and quantity. The second
        // line becomes 100 less 10% = 90, times 3 = 270, plus 54 of VAT = 324, and the fourth
        // equals the first.
        const QString forzato = QStringLiteral(
            "5 0 14.5 85.5 256.5 17.1 51.3 307.8 | 0 0 10 90 270 18 54 324 | 0 0 0 10 10 1 1 11 | "
            "5 0 14.5 85.5 256.5 17.1 51.3 307.8");
        // Both ways of computing must reach the same text, so a change to one of them shows up
        // against the other.
        QTest::newRow("insiemi") << riparazioni::Modo::Insiemi << false << normale;
        QTest::newRow("per riga") << riparazioni::Modo::PerRiga << false << normale;
        QTest::newRow("insiemi forzato") << riparazioni::Modo::Insiemi << true << forzato;
        QTest::newRow("per riga forzato") << riparazioni::Modo::PerRiga << true << forzato;
    }
    void ricalcolo()
    {
        QFETCH(riparazioni::Modo, modo);
        QFETCH(bool, forzato);
        QFETCH(QString, atteso);
        righeVuote();
        QList<qint32> avanzamento;
        // The callback gets the document's position and the number of documents, not of lines:
        // four lines give just 1 and 2.
        const auto e = riparazioni::eseguiRicalcolo(ado(), forzato, [&](qint32 n, qint32 t) {
            avanzamento << n;
            QCOMPARE(t, 2);
        }, modo);
        // A QCOMPARE that fails inside the lambda returns from the lambda alone, so the test has
        // to stop here by itself.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(e.ok, qPrintable(e.errore));
        QCOMPARE(tabella(kRighe), atteso);
        QCOMPARE(avanzamento, QList<qint32>({1, 2}));
    }

    // A file whose net discount column came last (added by a structure
    // update): the forced run still computes each line before its other
    // columns take the result.
    void colonneInAltroOrdine()
    {
        // Dropping the column and adding it again moves it to the end of the table. This comes
        // before the lines are inserted, since the drop would discard the values stored in it.
        QVERIFY(ado().executeSQL(QStringLiteral("ALTER TABLE DettagliMovimento DROP COLUMN ScontoNetto"), QVariantList{}));
        QVERIFY(ado().executeSQL(QStringLiteral("ALTER TABLE DettagliMovimento ADD COLUMN ScontoNetto NUMERIC(19,4) "
                                                "DEFAULT 0"),
                                 QVariantList{}));
        righeVuote();
        const auto e = riparazioni::eseguiRicalcolo(ado(), true, {}, riparazioni::Modo::Insiemi);
        QVERIFY2(e.ok, qPrintable(e.errore));
        QCOMPARE(tabella(kRighe), QStringLiteral("5 0 14.5 85.5 256.5 17.1 51.3 307.8 | 0 0 10 90 270 18 54 324 | "
                                                 "0 0 0 10 10 1 1 11 | 5 0 14.5 85.5 256.5 17.1 51.3 307.8"));
    }

    // The fault this guards: a line that cannot be computed cut its
    // document short and the run still reported success. Now nothing is
    // written and the line is named.
    void rigaNonCalcolabile_data()
    {
        QTest::addColumn<riparazioni::Modo>("modo");
        QTest::newRow("insiemi") << riparazioni::Modo::Insiemi;
        QTest::newRow("per riga") << riparazioni::Modo::PerRiga;
    }
    void rigaNonCalcolabile()
    {
        QFETCH(riparazioni::Modo, modo);
        // These four lines can be computed, so there is real work that must not be kept when the
        // fifth line fails.
        righeVuote();
        const QString prima = tabella(kRighe);
        const qint32 doc = documento(m_tipo, 3);
        // The empty quantity is what makes this line impossible to compute; its derived fields are
        // empty too, so the run has to take it up even without forcing.
        const qint32 r = riga(doc, {10.0, 0.0, 0.0, 0.0, N, 10.0, 0.0, N, N, N, N, N, N});
        const auto e = riparazioni::eseguiRicalcolo(ado(), false, {}, modo);
        QVERIFY(!e.ok);
        QCOMPARE(e.lMovimento, doc);
        QCOMPARE(e.lRiga, r);
        QCOMPARE(e.errore, QStringLiteral("campo Quantita vuoto"));
        // The added line has the highest RID, so the limit leaves it out and the text can be
        // compared with the snapshot taken before it existed.
        QCOMPARE(tabella(kRighe + QStringLiteral(" LIMIT 4")), prima);
    }

    void ricalcoloFinestra()
    {
        righeVuote();
        const QString prima = tabella(kRighe);
        auto* w = new frmRicalcolaCampiVuotiDettMovim;
        auto& m = m_env->msg();
        // Answers are queued before the click, because the click runs the whole command, question
        // included. After No there is the question alone and no closing message.
        m.answer(MsgResult::No);
        w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(tabella(kRighe), prima);
        QCOMPARE(m.texts(), QStringList{QStringLiteral("Applicare la Patch #1.2.9?") + CR + CR
                                        + QStringLiteral("Si consiglia di effettuare prima un backup del DataBase.")});
        m.clear();
        // A statement that fails: every line stays as it was.
        QVERIFY(ado().executeSQL(QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE OF TotaleRiga ON DettagliMovimento "
                                                "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"),
                                 QVariantList{}));
        // The trigger rejects only updates that name TotaleRiga. Changes made to other columns
        // before that point must be undone as well for the snapshot to match.
        m.answer(MsgResult::Yes);
        w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(m.texts().last(), QStringLiteral("Impossibile eseguire il ricalcolo dei campi!"));
        QCOMPARE(tabella(kRighe), prima);
        // The trigger has to go before the last run, which uses the same window again and must
        // succeed.
        QVERIFY(ado().executeSQL(QStringLiteral("DROP TRIGGER rifiuta"), QVariantList{}));
        m.clear();
        m.answer(MsgResult::Yes);
        // The check box asks for the forced run. The second line tells the two apart: it begins 0
        // 0 10 90 when forced and 0 0 1 2 otherwise.
        w->findChild<QCheckBox*>(QStringLiteral("chkCompleto"))->setChecked(true);
        w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(m.texts().last(), QStringLiteral("Ricalcolo dei campi eseguito correttamente."));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblInfo"))->text(), QStringLiteral("Ricalcolo Movimento 2 di 2"));
        QVERIFY(tabella(kRighe).startsWith(QStringLiteral("5 0 14.5 85.5 256.5 17.1 51.3 307.8 | 0 0 10 90")));
        delete w;
    }

    // The server kinds compute line by line.
    void ricalcoloMariaDB()
    {
        // init() has already made a SQLite environment. Resetting first destroys it before the new
        // one is built; a plain assignment would have both alive for a moment.
        m_env.reset();
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_REQUIRE_MYSQL(*m_env);
        righeVuote();
        // No callback and no mode are given, so the routine's own defaults apply here, and the
        // expected text is that of an unforced run.
        const auto e = riparazioni::eseguiRicalcolo(ado(), false);
        QVERIFY2(e.ok, qPrintable(e.errore));
        QCOMPARE(tabella(kRighe), QStringLiteral("5 0 14.5 85.5 256.5 17.1 51.3 307.8 | 0 0 1 2 3 4 5 6 | "
                                                 "0 0 0 10 10 1 1 11 | 5 0 14.5 80 240 16 48 288"));
    }

    // --- Counter-sale journal entries ------------------------------------------------

    void patch1_9_21() { patch(false); }
    void patch1_9_21MariaDB()
    {
        m_env.reset();
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_REQUIRE_MYSQL(*m_env);
        patch(true);
    }

private:
    // Shared by the two database kinds; being private and not a slot, it is not run as a test
    // itself. The flag changes only the trigger's syntax. The window is pressed three times:
    // declined, failing, then successful.
    void patch(bool mariadb)
    {
        const qint32 cli = inserisci(QStringLiteral("PianoConti"), {QStringLiteral("CODICE")}, {QStringLiteral("01")});
        const qint32 ric = inserisci(QStringLiteral("PianoConti"), {QStringLiteral("CODICE")}, {QStringLiteral("02")});
        const qint32 iva = inserisci(QStringLiteral("PianoConti"), {QStringLiteral("CODICE")}, {QStringLiteral("03")});
        const qint32 rit = inserisci(QStringLiteral("PianoConti"), {QStringLiteral("CODICE")}, {QStringLiteral("04")});
        const QStringList cc{QStringLiteral("CODICE"), QStringLiteral("FK_ContoAvere1"), QStringLiteral("FK_ContoAvere2")};
        // The causal names the two credit accounts, the first for the taxable amount and the
        // second for the VAT. VB1 has the same account in both places.
        const qint32 cVb = inserisci(QStringLiteral("Causali"), cc, {QStringLiteral("VB"), ric, iva});
        const qint32 cUno = inserisci(QStringLiteral("Causali"), cc, {QStringLiteral("VB1"), ric, ric});
        const QStringList tc{QStringLiteral("CODICE"), QStringLiteral("FK_CAUSALE")};
        const qint32 tVb = inserisci(QStringLiteral("TipoDocumenti"), tc, {QStringLiteral("VB"), cVb});
        const qint32 tUno = inserisci(QStringLiteral("TipoDocumenti"), tc, {QStringLiteral("VB1"), cUno});
        int numero = 0;
        // Writes a journal entry from a list of account, debit and credit. It shares its counter
        // with testata and runs first, as an argument of it, so entries get 1, 3, 5 and headers 2,
        // 4, 6.
        auto registrazione = [&](QList<QPair<qint32, QPair<double, double>>> righe) {
            const qint32 pn = inserisci(QStringLiteral("PrimaNota"),
                                        {QStringLiteral("Progressivo"), QStringLiteral("Data"), QStringLiteral("ANNO")},
                                        {++numero, QStringLiteral("2024-05-02 00:00:00"), 2024});
            for (const auto& r : righe)
                inserisci(QStringLiteral("PrimaNotaDettagli"),
                          {QStringLiteral("FK_PrimaNota"), QStringLiteral("FK_Conto"), QStringLiteral("Dare"),
                           QStringLiteral("Avere")},
                          {pn, r.first, r.second.first, r.second.second});
            return pn;
        };
        // A header with its totals and its journal entry. A till number marks a counter sale; an
        // empty one marks the back office.
        auto testata = [&](qint32 tipo, const QVariant& cassa, double imponibile, double imposta, double totale,
                           qint32 pn) {
            return inserisci(QStringLiteral("Movimenti"),
                             {QStringLiteral("PROGRESSIVO"), QStringLiteral("ANNO"), QStringLiteral("DATA"),
                              QStringLiteral("FK_TIPODOCUMENTO"), QStringLiteral("ID_CASSA"),
                              QStringLiteral("TOTIMPONIBILE"), QStringLiteral("TOTIMPOSTA"),
                              QStringLiteral("TOTDOCUMENTO"), QStringLiteral("FK_PRIMANOTA")},
                             {++numero, 2024, QStringLiteral("2024-05-02 00:00:00"), tipo, cassa, imponibile, imposta,
                              totale, pn});
        };
        // A counter sale whose entry carries wrong taxable and VAT amounts.
        const qint32 s = testata(tVb, 1, 90.0, 32.0, 122.0,
                                 registrazione({{cli, {122.0, 0.0}}, {ric, {0.0, 90.0}}, {iva, {0.0, 32.0}}}));
        // VAT for the line is 122 - 100 = 22, or 11 for each of the 2 pieces. The next line has
        // quantity 0, by which a unit VAT cannot be divided; its odd 7 and 5 make any change
        // visible.
        riga(s, {50.0, 0.0, 0.0, 0.0, 2.0, 22.0, 0.0, 0.0, 50.0, 100.0, N, N, 122.0});
        riga(s, {0.0, 0.0, 0.0, 0.0, 0.0, 22.0, 0.0, 0.0, 0.0, 0.0, 7.0, 5.0, 0.0});
        // A back-office invoice with withholding on the same causal.
        const qint32 b = testata(tVb, N, 1000.0, 220.0, 1020.0,
                                 registrazione({{cli, {1020.0, 0.0}}, {rit, {200.0, 0.0}}, {ric, {0.0, 1000.0}},
                                                {iva, {0.0, 220.0}}}));
        // The entry balances only with the withholding: 1020 + 200 = 1000 + 220.
        riga(b, {1000.0, 0.0, 0.0, 0.0, 1.0, 22.0, 0.0, 0.0, 1000.0, 1000.0, 220.0, 220.0, 1220.0});
        // A counter sale on a causal whose two credit accounts are one.
        const qint32 u = testata(tUno, 2, 50.0, 11.0, 61.0,
                                 registrazione({{cli, {61.0, 0.0}}, {ric, {0.0, 50.0}}, {ric, {0.0, 11.0}}}));
        // An amount set by account would land on both credit lines, 50 and 50 or 11 and 11,
        // against a debit of 61.
        riga(u, {50.0, 0.0, 0.0, 0.0, 1.0, 22.0, 0.0, 0.0, 50.0, 50.0, 11.0, 11.0, 61.0});

        const QString qRighe = QStringLiteral("SELECT TotaleIva, Iva FROM DettagliMovimento ORDER BY RID");
        const QString qTestate = QStringLiteral("SELECT TOTIMPONIBILE, TOTIMPOSTA, TOTDOCUMENTO FROM Movimenti ORDER BY RID");
        const QString qPn = QStringLiteral("SELECT Dare, Avere FROM PrimaNotaDettagli ORDER BY RID");
        // Lines, headers and entries are joined in one text, so a single comparison shows that
        // none of the three tables changed.
        const QString prima = tabella(qRighe) + u'/' + tabella(qTestate) + u'/' + tabella(qPn);

        auto* w = new frmBug_1_9_21;
        auto* esegui = w->findChild<QPushButton*>(QStringLiteral("cmdEsegui"));
        auto* info = w->findChild<QLabel*>(QStringLiteral("lblInfo"));
        auto& m = m_env->msg();
        m.clear();
        m.answer(MsgResult::No);
        esegui->click();
        QCOMPARE(tabella(qRighe) + u'/' + tabella(qTestate) + u'/' + tabella(qPn), prima);

        // A failing statement in the last phase: the first three are undone too.
        QVERIFY(ado().executeSQL(mariadb ? QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE ON PrimaNotaDettagli "
                                                          "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rifiutato'")
                                         : QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE ON PrimaNotaDettagli "
                                                          "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"),
                                 QVariantList{}));
        m.answer(MsgResult::Yes);
        esegui->click();
        QCOMPARE(info->text(), QStringLiteral("Esecuzione terminata con errori"));
        // After the failure the button still starts the patch, which the next click relies on.
        QCOMPARE(tabella(qRighe) + u'/' + tabella(qTestate) + u'/' + tabella(qPn), prima);
        QVERIFY(ado().executeSQL(QStringLiteral("DROP TRIGGER rifiuta"), QVariantList{}));

        m.clear();
        m.answer(MsgResult::Yes);
        esegui->click();
        QCOMPARE(m.texts().last(), QStringLiteral("Applicazione Patch #1.9.21 Terminata con successo") + CR
                                       + QStringLiteral("Registrazioni di Prima Nota lasciate invariate perché non "
                                                        "risulterebbero bilanciate: 1"));
        // Only after success does the button turn into the one that closes the window.
        QCOMPARE(esegui->text(), QStringLiteral("Chiudi"));
        QCOMPARE(info->text(), QStringLiteral("Applicazione Patch - Fase 4/4 - Record: 4/4 - 100%"));
        // Counter sale: line VAT from its totals (the line of quantity 0
        // keeps its own), header taxable and VAT from the lines, the entry's
        // credits from the header. The invoice and the one-account entry
        // are as they were.
        QCOMPARE(tabella(qRighe), QStringLiteral("22 11 | 5 7 | 220 220 | 11 11"));
        // The first header's VAT is 122 - 100 = 22: the 5 kept on the line of quantity 0 is not
        // added to it.
        QCOMPARE(tabella(qTestate), QStringLiteral("100 22 122 | 1000 220 1020 | 50 11 61"));
        // The sale's debit of 122 stays, and its credits go from 90 and 32 to 100 and 22, so the
        // entry still balances.
        QCOMPARE(tabella(qPn), QStringLiteral("122 0 | 0 100 | 0 22 | 1020 0 | 200 0 | 0 1000 | 0 220 | 61 0 | 0 50 | 0 11"));
        delete w;
    }
};

// The windows need an application object before they are built, which this main provides. The
// class is declared in a source file, so the generated meta-object code is included below it.
QTEST_MAIN(tst_riparazioni)
#include "tst_riparazioni.moc"
