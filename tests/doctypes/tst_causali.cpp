// The causals: the encodings of the record (switches -1/0, MostraVB 1/0,
// negative due dates only with due dates, side kinds 0-3, references as
// Null) on both database kinds, and the editor: switches and sides that
// empty their dependent fields, the order of loading that keeps them, the
// look-ups, and a delete the database refuses.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/frmRicerca.h"
#include "doctypes/bCausale.h"
#include "doctypes/ui/frmCausali.h"
#include "support/bTestiLunghi.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <QtTest>

namespace {

// Adds a row with just a code and a description made from it ("M1" gives "DESCR M1", the text the
// label checks expect) and returns the new RID. The table name is joined into the statement
// because a placeholder cannot stand for an identifier, so pass it only fixed names.
qint32 inserisci(const QString& tabella, const QString& codice)
{
    return ado().getIDByInsert(QString(QStringLiteral("INSERT INTO ") + tabella
                                       + QStringLiteral(" (CODICE, DESCRIZIONE) VALUES (?, ?)")),
                               {codice, QString(QStringLiteral("DESCR ") + codice)}, QStringLiteral("test"),
                               QStringLiteral("RID"), tabella);
}

// The stored row as "column=value" texts, Null as "N".
QStringList riga(qint32 rid)
{
    // The columns are the switches, the side kinds and the references, all numeric, since every
    // value that is not Null is turned into an integer text below. Column names are upper-cased so
    // that comparisons do not depend on the case a database hands back.
    auto rs = ado().getNewRecordset(
        QStringLiteral("SELECT Taglio, GeneraScad, ScadenzeNegative, MostraVB, GeneraPN, Operazione, Origine, "
                       "Destinazione, FK_ContoDare1, FK_ContoDare2, FK_ContoAvere1, FK_ContoAvere2, "
                       "FK_MagazzinoOrig, FK_MagazzinoDest FROM Causali WHERE RID = ?"),
        {rid}, QStringLiteral("test"));
    QStringList out;
    // A failed query or a missing row gives an empty list. valore() then answers "?", which
    // matches neither "N" nor a number, so a lost row cannot pass for one full of Nulls.
    if (rs && !rs->isEOF())
        for (int i = 0; i < rs->fieldCount(); ++i)
            out << rs->fieldName(i).toUpper() + u'='
                    + (rs->isNull(i) ? QStringLiteral("N") : QString::number(rs->value(i).toLongLong()));
    // Comes after the loop: by now all values have been copied into texts.
    ado().disconnect();
    return out;
}

// Picks one column out of the list made by riga(). The "=" belongs to the prefix, so only a whole
// name matches, and the same sign is skipped when cutting: "ORIGINE=3" gives "3". A column that is
// not in the list gives "?".
QString valore(const QStringList& r, const QString& colonna)
{
    for (const QString& s : r)
        if (s.startsWith(colonna.toUpper() + u'='))
            return s.mid(colonna.size() + 1);
    return QStringLiteral("?");
}

} // namespace

// Qt Test runs each private slot as a test of its own, with init() before and cleanup() after it;
// a slot ending in _data supplies the rows for the slot of the same name. The helpers above the
// slots are plain methods, so they are not run as tests.
class TestCausali : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<cTestEnv> m_env;
    // Goes back to null by itself when the window is destroyed, whether by a test or by its own
    // closing, so a later delete cannot hit a dead object.
    QPointer<frmCausali> m_f;

    // Opens the editor on a key, or on no record with -1, and makes it the active window, because
    // the focus checks and typed keys depend on that. A window that does not become active gives
    // only a warning and the test goes on. The pointer to an earlier window is overwritten, so a
    // test that opens twice must delete the first one itself, as codiceEEvento() does.
    frmCausali* apri(qint32 lRid = -1, bool bNuovo = false)
    {
        m_f = new frmCausali;
        m_f->startMe(lRid, bNuovo, QStringLiteral("Causale"));
        QApplication::setActiveWindow(m_f);
        if (!QTest::qWaitForWindowActive(m_f))
            qWarning("finestra non attiva");
        return m_f;
    }
    // Found by object name: renaming the field in the form leaves this null, and the tests use the
    // result unchecked.
    QLineEdit* codice() const { return m_f->findChild<QLineEdit*>(QStringLiteral("txtCodice")); }
    QLineEdit* descrizione() const { return m_f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione")); }
    qint32 rid() const { return m_f->chiave(); }
    // The key of the row a look-up field refers to. The tests meet three values without a row: an
    // empty text for a Null that was loaded, "-1" for a field that was emptied, and "0" after an
    // unknown code.
    static QString tag(QLineEdit* t) { return t->property("Tag").toString(); }

    // Types a code into a look-up field and leaves it with Enter.
    void digita(QLineEdit* t, const QString& testo)
    {
        t->setFocus();
        QTest::keyClicks(t, testo);
        QTest::keyClick(t, Qt::Key_Return);
        // Lets events still queued by leaving the field run before the caller checks key, label or
        // messages.
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // Runs before every test and every data row, so no row or scripted answer carries over. SQLite
    // is the starting point; the mariadb row of codifiche() asks for the other database itself.
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
    }

    void cleanup()
    {
        // The window goes first, while the environment it works in still exists. Deleting a null
        // pointer does nothing, so tests that open no window need no special case.
        delete m_f;
        m_env.reset();
    }

    // Only the whole numbers 0 to 3 name a side, also when they arrive as text: "3" is a
    // warehouse. Null, 4, -1, 2.5 and "x" fall back to no side; 2.5 in particular is not rounded
    // to a neighbouring kind.
    void latiFuoriIntervallo()
    {
        const QList<QPair<QVariant, cLatoCausale>> casi = {
            {QVariant(), cLatoCausale::Nessuna},     {0, cLatoCausale::Nessuna},
            {1, cLatoCausale::Cliente},              {2, cLatoCausale::Fornitore},
            {3, cLatoCausale::Magazzino},            {4, cLatoCausale::Nessuna},
            {-1, cLatoCausale::Nessuna},             {QStringLiteral("3"), cLatoCausale::Magazzino},
            {2.5, cLatoCausale::Nessuna},            {QStringLiteral("x"), cLatoCausale::Nessuna},
        };
        for (const auto& [v, atteso] : casi)
            QCOMPARE(int(latoCausale(v)), int(atteso));
    }

    // The statements of the record on both kinds: every switch with its
    // exact encoding.
    void codifiche_data()
    {
        QTest::addColumn<bool>("mysql");
        QTest::newRow("sqlite") << false;
        QTest::newRow("mariadb") << true;
    }

    void codifiche()
    {
        QFETCH(bool, mysql);
        // The sqlite row keeps the database set up by init(). The switch comes before the first
        // insert, so that the account, the warehouse and the causal that refers to them end up in
        // the same database.
        if (mysql)
            QUARNELO_REQUIRE_MYSQL(*m_env);
        const qint32 conto = inserisci(QStringLiteral("PianoConti"), QStringLiteral("01"));
        const qint32 mag = inserisci(QStringLiteral("Magazzini"), QStringLiteral("M1"));
        cCausale c;
        // The apostrophes would end a text literal early if the statement builder did not deal
        // with them, and the currency sign lies outside ASCII. Both texts must come back
        // unchanged.
        c.codice = QStringLiteral("V'1");
        c.descrizione = QStringLiteral("VENDITA ¤ 'X'");
        c.contoDare1 = conto;
        // -1 means "no account" in the record and must reach the table as Null, not as the number
        // -1.
        c.contoAvere2 = -1;
        c.taglio = c.generaScad = c.scadenzeNegative = c.mostraVB = c.generaPN = c.operazione = true;
        // The two sides differ on purpose: the origin is a warehouse with a key (3 and the RID),
        // the destination a customer without one (1 and Null).
        c.origine = cLatoCausale::Magazzino;
        c.magazzinoOrig = mag;
        c.destinazione = cLatoCausale::Cliente;
        const qint32 rid = ado().getIDByInsert(sqlInserisciCausale(c), QStringLiteral("test"), QStringLiteral("RID"),
                                               QStringLiteral("Causali"));
        QVERIFY(rid > 0);
        const QStringList tutto = riga(rid);
        for (const char* s : {"TAGLIO", "GENERASCAD", "SCADENZENEGATIVE", "GENERAPN", "OPERAZIONE"})
            QCOMPARE(valore(tutto, QString::fromLatin1(s)), QStringLiteral("-1"));
        QCOMPARE(valore(tutto, QStringLiteral("MOSTRAVB")), QStringLiteral("1"));
        QCOMPARE(valore(tutto, QStringLiteral("ORIGINE")), QStringLiteral("3"));
        QCOMPARE(valore(tutto, QStringLiteral("DESTINAZIONE")), QStringLiteral("1"));
        QCOMPARE(valore(tutto, QStringLiteral("FK_CONTODARE1")), QString::number(conto));
        QCOMPARE(valore(tutto, QStringLiteral("FK_CONTOAVERE2")), QStringLiteral("N"));
        QCOMPARE(valore(tutto, QStringLiteral("FK_MAGAZZINOORIG")), QString::number(mag));
        QCOMPARE(valore(tutto, QStringLiteral("FK_MAGAZZINODEST")), QStringLiteral("N"));
        // The code is passed as a parameter here, so the row is found only if the stored code is
        // exactly "V'1", whatever quoting the insert used.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT DESCRIZIONE FROM Causali WHERE CODICE = ?"), {c.codice})
                     .toString(),
                 c.descrizione);
        // The client's own test finds it.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Causali WHERE MOSTRAVB = 1")).toInt(), 1);

        // Everything off; negative due dates without due dates are 0.
        cCausale z;
        // Apart from code and description this record keeps its defaults, and the update must
        // write them over the earlier row. The account and the warehouse stored above therefore
        // have to turn Null, not just stay as they were.
        z.codice = c.codice;
        z.descrizione = c.descrizione;
        // Set while generaScad stays false, the one combination in which a true switch is written
        // as 0.
        z.scadenzeNegative = true;
        QVERIFY(ado().executeSQL(sqlAggiornaCausale(z, rid), QStringLiteral("test")));
        const QStringList spento = riga(rid);
        for (const char* s : {"TAGLIO", "GENERASCAD", "SCADENZENEGATIVE", "MOSTRAVB", "GENERAPN", "OPERAZIONE",
                              "ORIGINE", "DESTINAZIONE"})
            QCOMPARE(valore(spento, QString::fromLatin1(s)), QStringLiteral("0"));
        for (const char* s : {"FK_CONTODARE1", "FK_CONTODARE2", "FK_CONTOAVERE1", "FK_CONTOAVERE2", "FK_MAGAZZINOORIG",
                              "FK_MAGAZZINODEST"})
            QCOMPARE(valore(spento, QString::fromLatin1(s)), QStringLiteral("N"));
    }

    // Every switch ticked in the window: written -1, MostraVB 1; a new
    // causal untouched: all 0 and no references.
    void switchDallaFinestra()
    {
        apri();
        QCOMPARE(rid(), -1);
        QCOMPARE(m_f->windowTitle(), QStringLiteral("Causali Contabili/Magazzino"));
        QVERIFY(!m_f->txtDare1->isEnabled());
        QVERIFY(!m_f->chkScadenzeNegative->isEnabled());
        QVERIFY(m_f->optNessunaOrig->isChecked() && m_f->optNessunaDest->isChecked());
        // Typed in lower case; the stored code is checked below as "ZERO".
        QTest::keyClicks(codice(), QStringLiteral("zero"));
        QTest::keyClicks(descrizione(), QStringLiteral("nulla"));
        QVERIFY(m_f->saveRecord());
        const QStringList nulla = riga(rid());
        for (const char* s : {"TAGLIO", "GENERASCAD", "SCADENZENEGATIVE", "MOSTRAVB", "GENERAPN", "OPERAZIONE",
                              "ORIGINE", "DESTINAZIONE"})
            QCOMPARE(valore(nulla, QString::fromLatin1(s)), QStringLiteral("0"));
        QCOMPARE(valore(nulla, QStringLiteral("FK_CONTODARE1")), QStringLiteral("N"));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT CODICE FROM Causali WHERE RID = ?"), {rid()}).toString(),
                 QStringLiteral("ZERO"));

        // The clicks below toggle, so they tick the boxes only if the new record starts with all
        // of them off.
        m_f->newRecord();
        QTest::keyClicks(codice(), QStringLiteral("TUTTO"));
        QTest::keyClicks(descrizione(), QStringLiteral("TUTTO"));
        // The order matters: chkScadenzeNegative is disabled until chkGeneraScad is ticked, and
        // click() on a disabled box does nothing.
        for (QCheckBox* c : {m_f->chkGeneraPN, m_f->chkGeneraScad, m_f->chkScadenzeNegative, m_f->chkMostraVB,
                             m_f->chkGiacenze, m_f->chkTaglio})
            c->click();
        QVERIFY(m_f->chkScadenzeNegative->isEnabled());
        QVERIFY(m_f->txtDare1->isEnabled());
        m_f->optFornitoreOrig->click();
        m_f->optMagazzinoDest->click();
        QVERIFY(m_f->saveRecord());
        const QStringList tutto = riga(rid());
        for (const char* s : {"TAGLIO", "GENERASCAD", "SCADENZENEGATIVE", "GENERAPN", "OPERAZIONE"})
            QCOMPARE(valore(tutto, QString::fromLatin1(s)), QStringLiteral("-1"));
        QCOMPARE(valore(tutto, QStringLiteral("MOSTRAVB")), QStringLiteral("1"));
        QCOMPARE(valore(tutto, QStringLiteral("ORIGINE")), QStringLiteral("2"));
        QCOMPARE(valore(tutto, QStringLiteral("DESTINAZIONE")), QStringLiteral("3"));

        // "Scadenze negative" keeps its tick while disabled, and is written 0.
        m_f->chkGeneraScad->click();
        QVERIFY(!m_f->chkScadenzeNegative->isEnabled());
        QVERIFY(m_f->chkScadenzeNegative->isChecked());
        // The tick still visible in the window does not decide the stored value; with due dates
        // off, the same rule applies as in codifiche().
        QVERIFY(m_f->saveRecord());
        QCOMPARE(valore(riga(rid()), QStringLiteral("SCADENZENEGATIVE")), QStringLiteral("0"));
    }

    // Loaded in order: the journal switch and the warehouse side do not
    // wipe the accounts and warehouses loaded after them; a stored -1 and 1
    // both tick; a stored kind outside 0-3 shows "Nessuna" and is saved 0; a
    // warehouse stored under a customer side is kept.
    void caricamento()
    {
        const qint32 c1 = inserisci(QStringLiteral("PianoConti"), QStringLiteral("01"));
        const qint32 c2 = inserisci(QStringLiteral("PianoConti"), QStringLiteral("01001"));
        const qint32 m1 = inserisci(QStringLiteral("Magazzini"), QStringLiteral("M1"));
        const qint32 m2 = inserisci(QStringLiteral("Magazzini"), QStringLiteral("M2"));
        // Written straight to the table to get values the editor itself would not save: Taglio and
        // Operazione as 1, MostraVB as -1, origin kind 7, and a warehouse under each side although
        // neither is a warehouse side.
        const qint32 id = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE, FK_ContoDare1, FK_ContoAvere1, Taglio, GeneraScad, "
                           "ScadenzeNegative, MostraVB, GeneraPN, Operazione, Origine, FK_MagazzinoOrig, Destinazione, "
                           "FK_MagazzinoDest) VALUES ('V', 'VENDITA', ?, ?, 1, -1, -1, -1, -1, 1, 7, ?, 1, ?)"),
            {c1, c2, m1, m2}, QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Causali"));
        apri(id);
        QCOMPARE(rid(), id);
        // The code of a stored causal cannot be edited, unlike the code of a new one.
        QVERIFY(codice()->isReadOnly());
        QCOMPARE(m_f->windowTitle(), QStringLiteral("Causali Contabili/Magazzino: VENDITA"));
        // A change of the journal switch empties the account fields, so a code still shown here
        // proves that the accounts were filled in after the switch was set.
        QCOMPARE(m_f->txtDare1->text(), QStringLiteral("01"));
        QCOMPARE(tag(m_f->txtDare1), QString::number(c1));
        QCOMPARE(m_f->lblAvere1->text(), QStringLiteral("DESCR 01001"));
        QCOMPARE(tag(m_f->txtDare2), QString()); // Null account: empty key
        QVERIFY(m_f->txtDare1->isEnabled());
        for (QCheckBox* c : {m_f->chkGeneraPN, m_f->chkGeneraScad, m_f->chkScadenzeNegative, m_f->chkMostraVB,
                             m_f->chkGiacenze, m_f->chkTaglio})
            QVERIFY2(c->isChecked(), qPrintable(c->objectName()));
        QVERIFY(m_f->optNessunaOrig->isChecked()); // 7
        // The field is disabled because the side shows "Nessuna", yet it keeps the stored
        // warehouse, and the save below writes it back.
        QCOMPARE(m_f->txtMagazzinoOrig->text(), QStringLiteral("M1"));
        QVERIFY(!m_f->txtMagazzinoOrig->isEnabled());
        QVERIFY(m_f->optClienteDest->isChecked());
        QCOMPARE(m_f->txtMagazzinoDest->text(), QStringLiteral("M2"));
        QCOMPARE(tag(m_f->txtMagazzinoDest), QString::number(m2));

        // Saved without touching a field: switches and kinds are brought to the editor's own
        // encoding (7 becomes 0), while the references must survive unchanged.
        QVERIFY(m_f->saveRecord());
        const QStringList r = riga(id);
        QCOMPARE(valore(r, QStringLiteral("ORIGINE")), QStringLiteral("0"));
        QCOMPARE(valore(r, QStringLiteral("FK_MAGAZZINOORIG")), QString::number(m1));
        QCOMPARE(valore(r, QStringLiteral("FK_MAGAZZINODEST")), QString::number(m2));
        QCOMPARE(valore(r, QStringLiteral("MOSTRAVB")), QStringLiteral("1")); // -1 written back as 1
        QCOMPARE(valore(r, QStringLiteral("TAGLIO")), QStringLiteral("-1"));  // 1 written back as -1
        QCOMPARE(valore(r, QStringLiteral("FK_CONTODARE1")), QString::number(c1));
        QCOMPARE(valore(r, QStringLiteral("FK_CONTODARE2")), QStringLiteral("N"));
    }

    // "Genera Prima Nota" switched either way empties the four accounts.
    void contiSvuotatiDaPrimaNota()
    {
        const qint32 c1 = inserisci(QStringLiteral("PianoConti"), QStringLiteral("01"));
        // One account fills all four references, so every field starts with something to lose; a
        // field that loaded empty would prove nothing.
        const qint32 id = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE, FK_ContoDare1, FK_ContoDare2, FK_ContoAvere1, "
                           "FK_ContoAvere2, GeneraPN) VALUES ('P', 'PAGAMENTO', ?, ?, ?, ?, -1)"),
            {c1, c1, c1, c1}, QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Causali"));
        apri(id);
        QCOMPARE(m_f->txtAvere2->text(), QStringLiteral("01"));
        m_f->chkGeneraPN->click();
        for (QLineEdit* t : {m_f->txtDare1, m_f->txtDare2, m_f->txtAvere1, m_f->txtAvere2}) {
            QCOMPARE(t->text(), QString());
            // An emptied field holds "-1", not the empty text of a loaded Null; both are saved as
            // Null.
            QCOMPARE(tag(t), QStringLiteral("-1"));
            QVERIFY(!t->isEnabled());
        }
        QCOMPARE(m_f->lblDare1->text(), QString());
        QVERIFY(!m_f->cmdSfogliaCampo[1]->isEnabled());
        // Ticking the switch again opens the fields but does not bring the accounts back, so the
        // save stores Null in all four although the journal switch is on.
        m_f->chkGeneraPN->click();
        for (QLineEdit* t : {m_f->txtDare1, m_f->txtDare2, m_f->txtAvere1, m_f->txtAvere2}) {
            QCOMPARE(t->text(), QString());
            QVERIFY(t->isEnabled());
        }
        QVERIFY(m_f->saveRecord());
        const QStringList r = riga(id);
        for (const char* s : {"FK_CONTODARE1", "FK_CONTODARE2", "FK_CONTOAVERE1", "FK_CONTOAVERE2"})
            QCOMPARE(valore(r, QString::fromLatin1(s)), QStringLiteral("N"));
    }

    // A warehouse chosen for a warehouse side goes when the side becomes a
    // customer: emptied, disabled, saved as Null with kind 1.
    void magazzinoSvuotatoDalLato()
    {
        const qint32 m1 = inserisci(QStringLiteral("Magazzini"), QStringLiteral("M1"));
        apri();
        QTest::keyClicks(codice(), QStringLiteral("T"));
        QTest::keyClicks(descrizione(), QStringLiteral("TRASFERIMENTO"));
        // The side has to be chosen first: until then the warehouse field is disabled and takes no
        // typing.
        m_f->optMagazzinoOrig->click();
        QVERIFY(m_f->txtMagazzinoOrig->isEnabled());
        QVERIFY(m_f->cmdSfogliaCampo[5]->isEnabled());
        digita(m_f->txtMagazzinoOrig, QStringLiteral("M1"));
        QCOMPARE(tag(m_f->txtMagazzinoOrig), QString::number(m1));
        QCOMPARE(m_f->lblMagazzinoOrig->text(), QStringLiteral("DESCR M1"));
        // Saved once with the warehouse, so that the second save has a stored key to replace.
        // Without it, a Null at the end could simply mean that the column had never been written.
        QVERIFY(m_f->saveRecord());
        const qint32 id = rid();
        QCOMPARE(valore(riga(id), QStringLiteral("FK_MAGAZZINOORIG")), QString::number(m1));
        // A click on the side clears the warehouse. This is the opposite of caricamento(), where a
        // warehouse loaded under a customer side stays.
        m_f->optClienteOrig->click();
        QCOMPARE(m_f->txtMagazzinoOrig->text(), QString());
        QCOMPARE(m_f->lblMagazzinoOrig->text(), QString());
        QVERIFY(!m_f->txtMagazzinoOrig->isEnabled());
        QVERIFY(!m_f->cmdSfogliaCampo[5]->isEnabled());
        QVERIFY(m_f->saveRecord());
        const QStringList r = riga(id);
        QCOMPARE(valore(r, QStringLiteral("ORIGINE")), QStringLiteral("1"));
        QCOMPARE(valore(r, QStringLiteral("FK_MAGAZZINOORIG")), QStringLiteral("N"));
    }

    // Account codes of every level are accepted; an unknown code is emptied
    // with the look-up's message and the focus goes back.
    void ricercaConti()
    {
        const qint32 mastro = inserisci(QStringLiteral("PianoConti"), QStringLiteral("01"));
        const qint32 sotto = inserisci(QStringLiteral("PianoConti"), QStringLiteral("01001001"));
        apri();
        // The account fields are enabled only with the journal switch on.
        m_f->chkGeneraPN->click();
        digita(m_f->txtDare1, QStringLiteral("01"));
        QCOMPARE(tag(m_f->txtDare1), QString::number(mastro));
        digita(m_f->txtAvere1, QStringLiteral("01001001"));
        QCOMPARE(tag(m_f->txtAvere1), QString::number(sotto));
        // Checked before the unknown code is typed, so that the single message expected next can
        // only come from that code.
        QCOMPARE(m_env->msg().calls().size(), 0);
        digita(m_f->txtDare2, QStringLiteral("zz"));
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice: ZZ inesistente!")});
        QCOMPARE(m_f->txtDare2->text(), QString());
        QCOMPARE(tag(m_f->txtDare2), QStringLiteral("0"));
        // Retried for a while, because the focus may come back only once the event loop has run.
        QTRY_COMPARE(QApplication::focusWidget(), m_f->txtDare2);
        // Emptied: no key.
        m_f->txtAvere1->clear();
        // clear() removes the text but sends no key event, so the field is left with Enter to make
        // the look-up run. The key of the account found before must go too, or the save would
        // still store it.
        m_f->txtAvere1->setFocus();
        QTest::keyClick(m_f->txtAvere1, Qt::Key_Return);
        QCOMPARE(tag(m_f->txtAvere1), QStringLiteral("-1"));
    }

    // F3 in an account field opens the search over the whole chart, and
    // only that: its release does not browse the causals as well. The row
    // chosen fills the field.
    void f3NelCampoConto()
    {
        inserisci(QStringLiteral("PianoConti"), QStringLiteral("01"));
        const qint32 sotto = inserisci(QStringLiteral("PianoConti"), QStringLiteral("01001001"));
        apri();
        m_f->chkGeneraPN->click();
        m_f->txtDare2->setFocus();
        QStringList ricerche;
        int righe = 0;
        // Answers the search from a timer, because the test itself is held up while the modal
        // window is open. If the window is not there yet it tries again after 20 ms; a
        // std::function is used so that the lambda can pass itself on.
        std::function<void()> rispondi = [&] {
            auto* r = qobject_cast<frmRicerca*>(QApplication::activeModalWidget());
            if (!r) {
                QTimer::singleShot(20, this, rispondi);
                return;
            }
            ricerche << r->windowTitle();
            righe = r->findChildren<QTreeWidget*>().isEmpty() ? -1 : r->findChildren<QTreeWidget*>().first()->topLevelItemCount();
            // The sub-account (rows by description) and OK.
            auto* lista = r->findChildren<QTreeWidget*>().first();
            // Rows are sorted by description, and "DESCR 01" comes before "DESCR 01001001", so the
            // last row is the sub-account.
            lista->setCurrentItem(lista->topLevelItem(lista->topLevelItemCount() - 1));
            // The button is found by its caption, including the "&" of its shortcut. Clicking it
            // closes the search and lets the test continue.
            for (QPushButton* b : r->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("&OK"))
                    b->click();
        };
        // Queued before the key is sent: once the modal search is open, the click on F3 does not
        // return until something answers it.
        QTimer::singleShot(0, this, rispondi);
        QTest::keyClick(m_f->txtDare2, Qt::Key_F3);
        QCoreApplication::processEvents();
        // keyClick() sends both press and release. If the release started a browse of its own,
        // there would be a second title here or a search still open on the next line.
        QCOMPARE(ricerche.size(), 1);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(righe, 2); // every level of the chart
        QCOMPARE(tag(m_f->txtDare2), QString::number(sotto));
        QCOMPARE(m_f->txtDare2->text(), QStringLiteral("01001001"));
        QCOMPARE(rid(), -1); // the causal shown is still the new one
    }

    // A new causal given a stored code loads it; closing a window opened for
    // a new causal hands back the saved key (-1 when none).
    void codiceEEvento()
    {
        const qint32 id = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE, Origine) VALUES ('V', 'VENDITA', 1)"),
            QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Causali"));
        apri(-1, true);
        // Attached before the window closes. The spy keeps its own copy of the arguments, so they
        // can be read afterwards.
        QSignalSpy ev(m_f.data(), &cEditorRecord::evtUnloadWithRecord);
        codice()->setFocus();
        // The lower-case "v" must find the stored "V"; the window then changes from a new causal
        // to that record, with its key and its customer side.
        QTest::keyClicks(codice(), QStringLiteral("v"));
        QTest::keyClick(codice(), Qt::Key_Return);
        QCOMPARE(rid(), id);
        QVERIFY(m_f->optClienteOrig->isChecked());
        m_f->close();
        QCOMPARE(ev.size(), 1);
        // The first argument is the word apri() handed to startMe(), which tells the receiver what
        // the key belongs to; the second is the key of the record shown at closing.
        QCOMPARE(ev.first().at(0).toString(), QStringLiteral("Causale"));
        QCOMPARE(ev.first().at(1).toInt(), id);
        // The next apri() overwrites the pointer, and cleanup() deletes only the window it points
        // to at the end.
        delete m_f;
        apri(-1, true);
        QSignalSpy ev2(m_f.data(), &cEditorRecord::evtUnloadWithRecord);
        m_f->close();
        QCOMPARE(ev2.size(), 1);
        QCOMPARE(ev2.first().at(1).toInt(), -1);
    }

    // A causal a document type names: the integrity message, the row stays.
    void eliminazioneRifiutata()
    {
        const qint32 id = ado().getIDByInsert(QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE) VALUES ('V', 'VENDITA')"),
                                              QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Causali"));
        const qint32 num = ado().getIDByInsert(QStringLiteral("INSERT INTO Numeratori (DESCRIZIONE) VALUES ('N')"),
                                               QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("Numeratori"));
        // This row is what makes the delete fail, so its creation is checked: without it the
        // causal could be removed and the refusal would not be tested. Causal and numerator come
        // first because it needs both keys.
        QVERIFY(cDatiTest().tipoDocumento(
                    {.codice = QStringLiteral("F"), .descrizione = QStringLiteral("FATTURA"), .causale = id, .numeratore = num})
                > 0);
        apri(id);
        // The answer is set beforehand, because deleteRecord() asks its question while it runs.
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(!m_f->deleteRecord());
        // One question and one refusal. The refusal must arrive as an ordinary message, which is
        // why the count of error windows below has to be 0.
        QCOMPARE(m_env->msg().texts().size(), 2);
        QCOMPARE(m_env->msg().texts().at(0), QStringLiteral("Eliminare il record V?"));
        QVERIFY(m_env->msg().texts().at(1).contains(QStringLiteral("integrità")));
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Causali")).toInt(), 1);
        // After the refusal the editor still shows the same record and has not moved to a new one.
        QCOMPARE(rid(), id);
    }

    // The account fields show the account's code: they take no more than it
    // holds (they took 50 characters of a code of 8), whatever is typed.
    void lunghezzeCampi_data()
    {
        testiLunghi::colonneDigitati();
        // The numbers are the characters typed and the characters the field may keep: 60 typed, 8
        // left. One debit and one credit field are tried.
        QTest::newRow("conto dare 1") << "txtDare1" << 60 << 8;
        QTest::newRow("conto avere 2") << "txtAvere2" << 60 << 8;
    }
    void lunghezzeCampi()
    {
        apri(-1, true);
        // The accounts open with the journal switch, ticked as the user does.
        auto* pn = m_f->findChild<QCheckBox*>(QStringLiteral("chkGeneraPN"));
        QVERIFY(pn);
        // Space toggles only the check box that has the focus. Without the tick the account fields
        // stay disabled, and the typing that follows would not reach them.
        pn->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(pn, Qt::Key_Space);
        QVERIFY(pn->isChecked());
        testiLunghi::digitaOltre(m_f);
    }
};

// The tests open real widgets, so they need the QApplication that this macro creates. The moc
// include below it is required because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestCausali)
#include "tst_causali.moc"
