// The journal entry window: the placing of the lines in the four slots (a
// pure function), loading by key and by number in the working year, the
// header fields, the linked document, the entries written by the posting
// rules, the new-entry state and the unsaved-changes question, on both
// database kinds.

#include "accounting/cPrimaNota.h"
#include "accounting/ui/frmPrimaNota.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "rules/bPrimaNota.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

// The amount goes from text straight to Currency, so no binary floating value takes part in it.
Currency eur(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

// Builds one detail line in memory. The code is derived from the account, so account 10 gets
// "C10". The two amounts stay QVariants because a Null amount and a 0 amount must remain distinct
// for the placing.
RigaDettaglio riga(qint32 rid, qint32 conto, const QVariant& dare, const QVariant& avere)
{
    RigaDettaglio r;
    r.lRid = rid;
    r.lConto = conto;
    r.sCodice = QStringLiteral("C%1").arg(conto);
    r.dare = dare;
    r.avere = avere;
    return r;
}

// The slots as "account:amount" texts, "-" for an empty slot.
QString descrivi(const SlotPrimaNota& s)
{
    // The slots come out in the order Dare 1, Dare 2, Avere 1, Avere 2. Four decimals are printed
    // so that 12.3456 shows whole, and a usable slot holding zero reads "11:0.0000", which differs
    // from the "-" of an empty one.
    QStringList p;
    for (const SlotConto& c : s)
        p << (c.bUsabile ? QStringLiteral("%1:%2").arg(c.lConto).arg(c.importo.toString(4)) : QStringLiteral("-"));
    return p.join(u' ');
}

} // namespace

// Checks collocaRighe on lists built in memory, with no database and no window. The debit accounts
// of the causal come in as plain numbers, 0 standing for none.
class TestCollocaRighe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void colloca_data()
    {
        QTest::addColumn<QList<RigaDettaglio>>("righe");
        QTest::addColumn<qint32>("dare1");
        QTest::addColumn<qint32>("dare2");
        QTest::addColumn<QString>("atteso");
        // A real 0.0, not a Null: the rows below rely on the difference.
        const QVariant z(0.0);
        // The slots belong to a side: the credit line goes to the third place even though the
        // second is still free.
        QTest::newRow("un dare e un avere")
            << QList<RigaDettaglio>{riga(1, 10, 100.0, z), riga(2, 20, z, 100.0)} << 0 << 0
            << QStringLiteral("10:100.0000 - 20:100.0000 -");
        // Within a side the lines keep the order of the list: 80 before 20, then 70 before 30.
        QTest::newRow("due per lato")
            << QList<RigaDettaglio>{riga(1, 10, 80.0, z), riga(2, 11, 20.0, z), riga(3, 20, z, 70.0),
                                    riga(4, 21, z, 30.0)}
            << 0 << 0 << QStringLiteral("10:80.0000 11:20.0000 20:70.0000 21:30.0000");
        // The third debit line, 3.0 on account 12, is left out. It does not spill over into the
        // free credit slots.
        QTest::newRow("tre dare: i primi due")
            << QList<RigaDettaglio>{riga(1, 10, 1.0, z), riga(2, 11, 2.0, z), riga(3, 12, 3.0, z)} << 0 << 0
            << QStringLiteral("10:1.0000 11:2.0000 - -");
        // A debit of 0 beside a credit other than 0 puts the line on the credit side, so the first
        // two slots stay empty.
        QTest::newRow("dare 0 avere 25") << QList<RigaDettaglio>{riga(1, 20, z, 25.0)} << 0 << 0
                                         << QStringLiteral("- - 20:25.0000 -");
        // With both amounts filled the debit decides. The line takes one slot, and its credit of
        // 10 appears nowhere.
        QTest::newRow("dare 10 avere 10: solo dare") << QList<RigaDettaglio>{riga(1, 10, 10.0, 10.0)} << 0 << 0
                                                     << QStringLiteral("10:10.0000 - - -");
        // A Null debit drops the line although its credit is 5.0. Reading Null as 0 would place it
        // in the third slot.
        QTest::newRow("dare Null: nessuna riga") << QList<RigaDettaglio>{riga(1, 10, QVariant(), 5.0)} << 0 << 0
                                                 << QStringLiteral("- - - -");
        // Both amounts 0: the side of the account in the causal.
        QTest::newRow("zero su un conto dare della causale")
            << QList<RigaDettaglio>{riga(1, 10, 122.0, z), riga(2, 11, z, z), riga(3, 20, z, 122.0)} << 10 << 11
            << QStringLiteral("10:122.0000 11:0.0000 20:122.0000 -");
        // Account 21 is not among the debit accounts given (10 and 0), so its zero line counts as
        // a credit. Account 20 already holds the first credit slot, hence the fourth place.
        QTest::newRow("zero su un conto avere della causale")
            << QList<RigaDettaglio>{riga(1, 10, 50.0, z), riga(2, 20, z, 50.0), riga(3, 21, z, z)} << 10 << 0
            << QStringLiteral("10:50.0000 - 20:50.0000 21:0.0000");
        QTest::newRow("quattro decimali")
            << QList<RigaDettaglio>{riga(1, 10, 12.3456, z)} << 0 << 0 << QStringLiteral("10:12.3456 - - -");
    }
    void colloca()
    {
        QFETCH(QList<RigaDettaglio>, righe);
        QFETCH(qint32, dare1);
        QFETCH(qint32, dare2);
        QFETCH(QString, atteso);
        QCOMPARE(descrivi(collocaRighe(righe, dare1, dare2)), atteso);
    }
};

// Drives the window against a real database of the kind given to the constructor. The environment
// lives for the whole class, while init() empties the tables and rebuilds accounts, causal and
// party before each test. Keys therefore change from test to test and are read from the members.
class TestFrmPrimaNota : public QObject
{
    Q_OBJECT
public:
    explicit TestFrmPrimaNota(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    // Accounts with the codes "01" to "06", so index 0 is code "01".
    qint32 m_conto[6] = {};
    // The causal "FV": debit on account 01, credits on 03 and 04, due dates on. It has no second
    // debit account, which is why that slot is expected to be read-only.
    qint32 m_causale = 0;
    qint32 m_cliente = 0;

    // Inserts one row and returns its key from the RID column. The callers take a value above 0 as
    // success.
    static qint32 ins(const QString& sql, const QVariantList& p)
    {
        return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
    }
    // An empty QVariant stores NULL in the account column, which leaves that slot without an
    // account.
    qint32 causale(const QString& codice, const QVariant& d1, const QVariant& d2, const QVariant& a1,
                   const QVariant& a2, int generaScad = 0)
    {
        return ins(QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE, FK_ContoDare1, FK_ContoDare2, "
                                  "FK_ContoAvere1, FK_ContoAvere2, GeneraScad) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {codice, QString(QStringLiteral("Causale ") + codice), d1, d2, a1, a2, generaScad});
    }
    // Writes a header without lines; linea() adds those. The year is taken from the date, so the
    // same number with a 2024 date makes an entry of another year. A causal of 0 is stored as
    // NULL, and rifMov is the key of a linked document.
    qint32 entry(int numero, const QDate& d, qint32 lCausale, const QVariant& anagrafe = QVariant(),
                 const QVariant& importo = QVariant(100.0), const QVariant& rifMov = QVariant())
    {
        return ins(QStringLiteral("INSERT INTO PrimaNota (Progressivo, ANNO, Data, DataValuta, FK_Causale, "
                                  "FK_Anagrafe, Descrizione, Importo, RifMovimento, NumDocumento) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {numero, d.year(), d, d, lCausale > 0 ? QVariant(lCausale) : QVariant(), anagrafe,
                    QStringLiteral("Entry %1/%2").arg(numero).arg(d.year()), importo, rifMov, QStringLiteral("F12")});
    }
    // A failed QVERIFY leaves this helper but not the test that called it. The callers therefore
    // look at currentTestFailed() before they go on.
    void linea(qint32 pn, qint32 conto, double dare, double avere)
    {
        QVERIFY(ins(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) "
                                   "VALUES (?, ?, ?, ?)"),
                    {pn, conto, dare, avere})
                > 0);
    }
    // Opens a window on a key, or in the new-entry state with -1. The caller closes it.
    frmPrimaNota* apri(qint32 lRid)
    {
        auto* f = new frmPrimaNota;
        f->startMe(lRid);
        return f;
    }
    // A box shows a code as its text and holds the key in its "Tag" property, so the tests compare
    // both: the text for what the user sees, the tag for the record behind it.
    static QString tag(QObject* o) { return o->property("Tag").toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        // The working year is pinned, so the searches by number, the year box and the messages do
        // not depend on the day the test runs.
        gAnnoCorrente = QStringLiteral("2025");
        gDecimaliDopo = 2;
    }
    void cleanupTestCase() { m_env.reset(); }
    void init()
    {
        QVERIFY(m_env);
        // Rows that point at others go first: due dates and lines before entries, entries before
        // causals, causals before accounts. In this order no row is deleted while another still
        // names it.
        for (const char* t : {"Scadenze", "PrimaNotaDettagli", "PrimaNota", "Causali", "PianoConti", "Anagrafiche"})
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        for (int i = 0; i < 6; ++i) {
            m_conto[i] = ins(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                             {QStringLiteral("0%1").arg(i + 1), QStringLiteral("Conto %1").arg(i + 1)});
            QVERIFY(m_conto[i] > 0);
        }
        // The -1 switches the due dates on; caricamento() reads it back as mGeneraScad.
        m_causale = causale(QStringLiteral("FV"), m_conto[0], QVariant(), m_conto[2], m_conto[3], -1);
        m_cliente = ins(QStringLiteral("INSERT INTO Anagrafiche (TIPO, NUMERO, DENOMINAZIONE) VALUES ('C', 7, 'Rossi')"),
                        QVariantList());
        QVERIFY(m_causale > 0 && m_cliente > 0);
        // These globals hold keys, and the accounts have just been inserted again, so they are set
        // anew for each test.
        gContoClienti = m_conto[0];
        gContoFornitori = m_conto[5];
        // The tests compare the full list of messages, so it has to start empty.
        m_env->msg().clear();
    }

    // By key, by number in the working year, the same number in another
    // year, a number and a key not found, an entry without a causal.
    void caricamento()
    {
        // The two entries numbered 12 differ in their year. The search by key and the search by
        // number can thus give different results.
        const qint32 a = entry(12, QDate(2025, 3, 4), m_causale, m_cliente);
        const qint32 b = entry(12, QDate(2024, 6, 1), m_causale);
        const qint32 senzaCausale = entry(13, QDate(2025, 3, 5), 0);
        linea(a, m_conto[0], 100, 0);
        linea(a, m_conto[2], 0, 100);
        if (QTest::currentTestFailed())
            return;

        frmPrimaNota* f = apri(a);
        QCOMPARE(f->windowTitle(), QStringLiteral("Prima Nota: N.12 del 04/03/2025"));
        // The paddings differ: four digits in the number box, five for the counterpart, none in
        // the window title.
        QCOMPARE(f->txtProgressivo->text(), QStringLiteral("0012"));
        QVERIFY(f->txtProgressivo->isReadOnly());
        QCOMPARE(f->txtAnno->text(), QStringLiteral("2025"));
        QCOMPARE(f->txtContropartita->text(), QStringLiteral("00007"));
        QCOMPARE(f->lblContropartita->text(), QStringLiteral("Rossi"));
        QCOMPARE(f->txtCausale->text(), QStringLiteral("FV"));
        QCOMPARE(tag(f->txtCausale), QString::number(m_causale));
        QVERIFY(f->mGeneraScad);
        QCOMPARE(f->txtImporto->text(), QStringLiteral("100,00"));
        QCOMPARE(f->txtSlot[0]->text(), QStringLiteral("100,00"));
        QCOMPARE(f->txtSlot[2]->text(), QStringLiteral("100,00"));
        // A slot can be edited where an account stands behind it. "FV" gives none for Dare 2, so
        // slot 1 is locked.
        QVERIFY(!f->txtSlot[0]->isReadOnly());
        QVERIFY(f->txtSlot[1]->isReadOnly());
        QCOMPARE(f->lblConto[0]->text(), QStringLiteral("01 - Conto 1"));
        QVERIFY(!f->lblErrore->isVisibleTo(f));
        // Loading fills the boxes from code, and that must not count as a change by the user.
        QVERIFY(!f->modificato());

        // By key: the other year's entry, the year box still the working year.
        f->showData(b, 0);
        QCOMPARE(f->chiave(), b);
        QCOMPARE(f->windowTitle(), QStringLiteral("Prima Nota: N.12 del 01/06/2024"));
        QCOMPARE(f->txtAnno->text(), QStringLiteral("2025"));
        // By number: the working year's.
        f->showData(0, 12);
        // The window was showing the 2024 entry with the same number, so reaching the 2025 key
        // proves that the year took part in the search.
        QCOMPARE(f->chiave(), a);
        QCOMPARE(m_env->msg().texts().size(), 0);

        // A key not found: no message, nothing changes.
        f->showData(999999, 0);
        QCOMPARE(f->chiave(), a);
        QCOMPARE(f->txtProgressivo->text(), QStringLiteral("0012"));
        QCOMPARE(m_env->msg().texts().size(), 0);

        // A number not found while an entry is shown: the entry stays.
        f->showData(0, 44);
        QCOMPARE(f->chiave(), a);
        QCOMPARE(m_env->msg().texts().size(), 0);
        f->close();
        // A number not found on a new entry.
        f = apri(-1);
        f->showData(0, 44);
        // The message writes the number with five digits and the working year. The box then goes
        // back to "(Auto)".
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Progressivo: 00044/2025 non trovato!")});
        QCOMPARE(f->txtProgressivo->text(), QStringLiteral("(Auto)"));
        f->close();

        // An entry whose causal is missing, and a key of no entry.
        for (qint32 k : {senzaCausale, qint32(999999)}) {
            // The message about number 44 is still in the list and would spoil the count below.
            m_env->msg().clear();
            frmPrimaNota* g = apri(k);
            // Without the space this is the title of a window whose load found nothing; a new
            // entry reads "Prima Nota".
            QCOMPARE(g->windowTitle(), QStringLiteral("PrimaNota"));
            QCOMPARE(m_env->msg().texts().size(), 0);
            g->close();
        }
    }

    // Entries written by the posting rules with VAT 0: every account in its
    // own slot, none hidden.
    void righeDalleRegole_data()
    {
        QTest::addColumn<bool>("quattro");
        QTest::newRow("dare 1, dare 2, avere 1") << false;
        QTest::newRow("quattro conti") << true;
    }
    void righeDalleRegole()
    {
        QFETCH(bool, quattro);
        // Both debit accounts are set in each row. What varies is the second credit account, to
        // show that it gets no line when Dare 2 exists.
        const qint32 c = causale(QStringLiteral("AC"), m_conto[0], m_conto[1], m_conto[2],
                                 quattro ? QVariant(m_conto[3]) : QVariant());
        // The key -1 asks for a new entry. With 122 as the amount and 0 as VAT, the rules write
        // 122 on Dare 1, 0 on Dare 2 and 122 on Avere 1.
        const cEsitoRegola e = salvaPrimaNota(-1, c, m_cliente, QStringLiteral("x"), QString(), eur("122"),
                                              QDate(2025, 2, 2), QDate(2025, 2, 2), eur("0"), eur("0"), 0, QString(),
                                              QString());
        QVERIFY(e.ok());
        frmPrimaNota* f = apri(e.chiave());
        QCOMPARE(tag(f->lblConto[0]), QString::number(m_conto[0]));
        QCOMPARE(tag(f->lblConto[1]), QString::number(m_conto[1]));
        QCOMPARE(tag(f->lblConto[2]), QString::number(m_conto[2]));
        // No line on the second credit account (the VAT went to Dare 2):
        // every line written has its slot.
        QCOMPARE(tag(f->lblConto[3]), QStringLiteral("-1"));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaDettagli WHERE FK_PrimaNota = ?"),
                                     {e.chiave()})
                     .toInt(),
                 3);
        // The zero line has no side of its own. It lands here because its account is the second
        // debit account of the causal; an empty box would mean that the line got lost.
        QCOMPARE(f->txtSlot[1]->text(), QStringLiteral("0,00"));
        f->close();
    }

    // Header fields without references, a counterpart numbered 0, amounts
    // with more decimals than shown.
    void campiTestata()
    {
        const qint32 zero =
            ins(QStringLiteral("INSERT INTO Anagrafiche (TIPO, NUMERO, DENOMINAZIONE) VALUES ('C', 0, 'Zero')"), QVariantList());
        const qint32 a = entry(1, QDate(2025, 1, 10), m_causale, QVariant(), 12.3456);
        const qint32 b = entry(2, QDate(2025, 1, 11), m_causale, zero);
        linea(a, m_conto[0], 12.3456, 0);
        if (QTest::currentTestFailed())
            return;
        frmPrimaNota* f = apri(a);
        QCOMPARE(f->txtContropartita->text(), QString());
        // A Null reference loads as "0", whereas a slot label without an account carries "-1".
        QCOMPARE(tag(f->txtContropartita), QStringLiteral("0"));
        QCOMPARE(tag(f->txtPagamento), QStringLiteral("0"));
        QCOMPARE(tag(f->txtCentroCosto), QStringLiteral("0"));
        // Stored as 12.3456 and shown with two decimals, rounded up to 12,35.
        QCOMPARE(f->txtImporto->text(), QStringLiteral("12,35"));
        QCOMPARE(f->txtSlot[0]->text(), QStringLiteral("12,35"));
        f->showData(b, 0);
        // Number 0 shows as an empty box, yet the tag keeps the key, so the party is still linked
        // to the entry.
        QCOMPARE(f->txtContropartita->text(), QString());
        QCOMPARE(tag(f->txtContropartita), QString::number(zero));
        QCOMPARE(f->lblContropartita->text(), QStringLiteral("Zero"));
        f->close();
        // The same stored 12.3456 now shows as 12,346. The window is opened again so that its
        // boxes are filled with the new setting.
        gDecimaliDopo = 3;
        f = apri(a);
        QCOMPARE(f->txtSlot[0]->text(), QStringLiteral("12,346"));
        f->close();
        // init() does not reset this global, so it is put back here for the tests that follow.
        gDecimaliDopo = 2;
    }

    // The linked document: named by RifMovimento (a deleted one hides the
    // box with no search by entry key), or found through FK_PNPAGAMENTO.
    void documentoCollegato()
    {
        // init() leaves Movimenti alone, so this test empties the table before and after its work.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Movimenti")));
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM TipoDocumenti WHERE CODICE = 'TFV'")));
        const qint32 td =
            cDatiTest().tipoDocumento({.codice = QStringLiteral("TFV"), .descrizione = QStringLiteral("Fattura")});
        QVERIFY(td > 0);
        const qint32 pagato = entry(8, QDate(2025, 2, 1), m_causale);
        // 424242 is the key of no document, as after the deletion of the one that was linked.
        const qint32 orfano = entry(9, QDate(2025, 2, 2), m_causale, QVariant(), 100.0, 424242);
        const qint32 doc = ins(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, "
                                              "FK_PNPAGAMENTO) VALUES (?, ?, ?, ?, ?)"),
                               {31, 2025, QDate(2025, 1, 31), td, pagato});
        QVERIFY(doc > 0);
        // The orphan entry also named by the document: RifMovimento wins.
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Movimenti SET FK_PRIMANOTA = ? WHERE RID = ?"), {orfano, doc}));
        frmPrimaNota* f = apri(pagato);
        QVERIFY(f->pctMovimento->isVisibleTo(f));
        QCOMPARE(f->lblIDMovimento->text(), QStringLiteral("TFV: 00031"));
        QCOMPARE(tag(f->lblIDMovimento), QString::number(doc));
        QCOMPARE(f->lblProgMovimento->text(), QStringLiteral("00031"));
        QCOMPARE(f->lblCodMovimento->text(), QStringLiteral("TFV"));
        QCOMPARE(f->lblDescrMovimento->text(), QStringLiteral("Fattura"));
        QCOMPARE(f->lblDataMovimento->text(), QStringLiteral("31/01/2025"));
        // The document still names this entry through FK_PRIMANOTA, so a search by entry key would
        // find it. The hidden box shows that no such search is made once RifMovimento is filled.
        f->showData(orfano, 0);
        QVERIFY(!f->pctMovimento->isVisibleTo(f));
        f->close();
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Movimenti")));
    }

    // The balance check: the debit and the credit slots each against the
    // amount; a blank amount balances.
    void quadratura()
    {
        // Debit 100 and credit 90 against an amount of 100: the credit side is 10 short, so the
        // warning is up as soon as the entry loads.
        const qint32 a = entry(3, QDate(2025, 1, 10), m_causale, QVariant(), 100.0);
        linea(a, m_conto[0], 100, 0);
        linea(a, m_conto[2], 0, 90);
        if (QTest::currentTestFailed())
            return;
        frmPrimaNota* f = apri(a);
        QVERIFY(f->lblErrore->isVisibleTo(f));
        f->txtSlot[2]->setText(QStringLiteral("100,00"));
        f->controllaQuadratura();
        QVERIFY(!f->lblErrore->isVisibleTo(f));
        // The difference sits in the fourth decimal while two are displayed, so the check has to
        // work on the value typed and not on a rounded one.
        f->txtSlot[0]->setText(QStringLiteral("100,0001"));
        f->controllaQuadratura();
        QVERIFY(f->lblErrore->isVisibleTo(f));
        // The slots still hold 100,0001 and 100,00. It is the missing amount that switches the
        // warning off, not an agreement between the sides.
        f->txtImporto->clear();
        f->controllaQuadratura();
        QVERIFY(!f->lblErrore->isVisibleTo(f));
        f->close();
    }

    // Opening without a key: the new-entry state.
    void nuovo()
    {
        frmPrimaNota* f = apri(-1);
        QCOMPARE(f->txtProgressivo->text(), QStringLiteral("(Auto)"));
        // The number box is open here because typing a number loads that entry; once an entry is
        // loaded the box is read-only.
        QVERIFY(!f->txtProgressivo->isReadOnly());
        QCOMPARE(f->txtData->text(), formattaData(QDate::currentDate()));
        QCOMPARE(f->txtDataValuta->text(), formattaData(QDate::currentDate()));
        QCOMPARE(f->txtAnno->text(), QStringLiteral("2025"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Prima Nota"));
        QCOMPARE(f->chiave(), -1);
        // Without a causal there are no accounts, so the four slots are empty and locked.
        for (QLineEdit* b : f->txtSlot) {
            QVERIFY(b->text().isEmpty());
            QVERIFY(b->isReadOnly());
        }
        QVERIFY(!f->pctMovimento->isVisibleTo(f));
        QVERIFY(!f->lblErrore->isVisibleTo(f));
        f->close();
    }

    // The save question before a load: Cancel keeps, No loads, Yes with a
    // failing save keeps; two windows keep their own entries and flags.
    void domandaSalvataggio()
    {
        const qint32 a = entry(5, QDate(2025, 1, 10), m_causale);
        const qint32 b = entry(6, QDate(2025, 1, 11), m_causale);
        frmPrimaNota* f = apri(a);
        frmPrimaNota* g = apri(b);
        // The flag is raised by hand because setting a text from code does not raise it.
        f->setModificato(true);
        f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("cambiata"));
        // The answer is queued before the call, since the question is asked and answered inside
        // showData().
        m_env->msg().answer(MsgResult::Cancel);
        f->showData(b, 0);
        QCOMPARE(f->chiave(), a);
        QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->text(), QStringLiteral("cambiata"));
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Salvare le modifiche alla Prima Nota selezionata?")});
        // Entry 5 has no payment terms although its causal generates due dates, and the save
        // refuses that. The window must then stay on the entry with its flag still up.
        m_env->msg().answer(MsgResult::Yes);
        f->showData(b, 0);
        QCOMPARE(f->chiave(), a);
        QVERIFY(f->modificato());
        // The second window is untouched, which shows that key and flag belong to each window and
        // are not shared.
        QVERIFY(!g->modificato());
        QCOMPARE(g->chiave(), b);
        m_env->msg().answer(MsgResult::No);
        f->showData(b, 0);
        QCOMPARE(f->chiave(), b);
        QVERIFY(!f->modificato());
        // New entry and closing ask too.
        f->setModificato(true);
        m_env->msg().answer(MsgResult::Cancel);
        // A cancelled question makes newRecord() return false, and close() further down does the
        // same; the window stays as it was.
        QVERIFY(!f->newRecord());
        QCOMPARE(f->chiave(), b);
        m_env->msg().answer(MsgResult::Cancel);
        QVERIFY(!f->close());
        m_env->msg().answer(MsgResult::No);
        QVERIFY(f->close());
        g->close();
    }

private:
};

int main(int argc, char** argv)
{
    // The windows are widgets, so a full QApplication is needed even though the placing test could
    // do without.
    QApplication app(argc, argv);
    return eseguiPerTipo<TestFrmPrimaNota, TestCollocaRighe>(argc, argv);
}

#include "tst_primaNota.moc"
