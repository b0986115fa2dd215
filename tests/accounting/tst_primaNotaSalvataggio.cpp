// Saving and deleting a journal entry through the window and its model:
// the lines written per causal layout and their round trip, the balance
// rule, the causal's accounts and the amount copied to a side, the
// mandatory fields and the document number check, numbering, atomicity of
// the save and of the delete, an entry deleted by another program, due
// dates, texts stored as typed; on both database kinds.

#include "accounting/cPrimaNota.h"
#include "accounting/ui/frmPrimaNota.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

namespace {

// Handed to the database calls made by the tests, and to the model's load and delete, as their
// source argument.
const QString kSrc = QStringLiteral("tst_primaNotaSalvataggio");

// The four slots' accounts of a causal layout: "D1 D2 A1 A2" with "-" for
// none, e.g. "D1 - A1 -".
struct Disposizione {
    // True means the slot has an account. The order is that of m_conto, txtSlot and lblConto:
    // index 0 and 1 are the debit slots, 2 and 3 the credit ones.
    bool d1, d2, a1, a2;
};

// Only a dash counts as no account; any other word means the slot is there. "D1 - A1 -" gives
// true, false, true, false. A layout must have four words, because a missing one reads as an empty
// text, which differs from the dash and so counts as an account.
Disposizione disposizione(const QString& s)
{
    const QStringList p = s.split(u' ');
    return {p.value(0) != QLatin1String("-"), p.value(1) != QLatin1String("-"), p.value(2) != QLatin1String("-"),
            p.value(3) != QLatin1String("-")};
}

// A value as the tests compare it, alike on both kinds: dates as
// DD/MM/YYYY, numbers without trailing zeros, texts as stored.
QString testoValore(const QVariant& v)
{
    // A column may come back as a typed date or as text. Typed ones are formatted here, the
    // textual form is recognised further down, and both end up as the same DD/MM/YYYY.
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
        return formattaData(v);
    const QString s = v.toString();
    // Only a midnight time is dropped. A text with any other time of day does not match and is
    // returned whole, so a stray time shows up in a comparison.
    static const QRegularExpression data(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})( 00:00:00)?$"));
    const auto m = data.match(s);
    if (m.hasMatch())
        return m.captured(3) + u'/' + m.captured(2) + u'/' + m.captured(1);
    // The decimal point is required before zeros are removed, so "100" stays "100". "50.00" loses
    // its two zeros and then the point, giving "50", and "12.50" becomes "12.5".
    static const QRegularExpression numero(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (numero.match(s).hasMatch() && s.contains(u'.')) {
        QString t = s;
        // The loop cannot eat zeros of the integer part: the text is known to hold a point, and
        // the stripping stops there at the latest.
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
        return t;
    }
    return s;
}

// A table's rows as text, in key order.
QString righeTabella(const QString& sql)
{
    RecordsetPtr rs = ado().getNewRecordset(sql, kSrc);
    // If the recordset cannot be opened the result is the word ERRORE, so a failed query does not
    // look like a table without rows.
    QStringList out;
    if (!rs)
        return QStringLiteral("ERRORE");
    const int n = rs->fieldCount();
    for (; !rs->isEOF(); rs->MoveNext()) {
        QStringList c;
        for (int i = 0; i < n; ++i) {
            // A Null is spelled out, so that it stays distinct from an empty text, which leaves
            // nothing between the bars.
            c << (rs->isNull(i) ? QStringLiteral("Null") : testoValore(rs->value(i)));
        }
        out << c.join(u'|');
    }
    chiudiRecordset(rs);
    ado().disconnect();
    // Columns are joined by a bar and rows by a line break. No rows give an empty string, which
    // the tests use as the picture of an empty table.
    return out.join(u'\n');
}

} // namespace

// The test object for one database kind. initTestCase opens the environment, and init empties the
// tables and builds the accounts, customer and payment terms before every test row, so the RIDs
// held in the members are valid for that row alone. Most tests then create a causal, fill a window
// with nuova, save it, and compare both the recorded messages and the rows read back from the
// database.
class TestSalvataggio : public QObject
{
    Q_OBJECT
public:
    explicit TestSalvataggio(TipoDb k) : m_kind(k) {}

private:
    // Chooses the trigger and rename syntax, and whether the failing commit row is added to the
    // atomicity test.
    TipoDb m_kind;
    // Lives from initTestCase to cleanupTestCase. It gives access to the recorder that keeps the
    // messages shown and supplies the planned answers to questions.
    std::unique_ptr<cTestEnv> m_env;
    // RIDs of the four accounts by slot index, written again by init for each test row because the
    // accounts are deleted and inserted anew.
    qint32 m_conto[4] = {};
    // RID of the customer numbered 7, used as the tag of the counterpart field.
    qint32 m_cliente = 0;
    // RID of the terms P2, used as the tag of the payment field. Saving with it yields two due
    // dates.
    qint32 m_pagamento = 0;

    // Returns the RID of the inserted row; the callers that check it take a value above zero as
    // success.
    static qint32 ins(const QString& sql, const QVariantList& p)
    {
        return ado().getIDByInsert(sql, p, kSrc, QStringLiteral("RID"), QString());
    }
    // Inserts a causal and returns its RID. With "D1 - A1 -" the four account columns receive
    // m_conto[0], Null, m_conto[2] and Null. Flags are stored as -1 for true and 0 for false,
    // which is why generaScad is a number.
    qint32 causale(const QString& codice, const QString& layout, int generaScad = 0)
    {
        const Disposizione d = disposizione(layout);
        // An invalid QVariant is what puts Null in the column of a slot without account.
        auto c = [&](bool b, int i) { return b ? QVariant(m_conto[i]) : QVariant(); };
        return ins(QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE, GENERAPN, FK_ContoDare1, FK_ContoDare2, "
                                  "FK_ContoAvere1, FK_ContoAvere2, GeneraScad) VALUES (?, ?, -1, ?, ?, ?, ?, ?)"),
                   {codice, QString(QStringLiteral("Causale ") + codice), c(d.d1, 0), c(d.d2, 1), c(d.a1, 2),
                    c(d.a2, 3), generaScad});
    }
    // A key of -1 opens the window on a new entry. The window is created without a parent, and the
    // tests close it themselves.
    frmPrimaNota* apri(qint32 lRid)
    {
        auto* f = new frmPrimaNota;
        f->startMe(lRid);
        return f;
    }
    // The description is looked up by object name, unlike the other fields, which are reached as
    // members. The result is used without a null check, so renaming the widget breaks the tests
    // that use it.
    static QLineEdit* descrizione(frmPrimaNota* f)
    {
        return f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"));
    }
    // A new entry in the window on the causal, dated in the working year,
    // with the amount and the four boxes (texts; a box without account
    // stays as the causal left it unless a text is given).
    frmPrimaNota* nuova(qint32 lCausale, const QString& importo, const QStringList& caselle = {})
    {
        frmPrimaNota* f = apri(-1);
        f->txtData->setText(QStringLiteral("10/03/2025"));
        f->txtDataValuta->setText(QStringLiteral("10/03/2025"));
        // The causal has to come before the boxes: loading a different causal empties the amounts,
        // so boxes filled earlier would be lost.
        impostaCausale(f, lCausale);
        f->txtImporto->setText(importo);
        // A null QString skips a box, while an empty but not null text would be written into it. A
        // list shorter than four leaves the remaining boxes alone.
        for (int i = 0; i < caselle.size() && i < 4; ++i)
            if (!caselle[i].isNull())
                f->txtSlot[i]->setText(caselle[i]);
        descrizione(f)->setText(QStringLiteral("Prova"));
        // The values were put in by code rather than typed, so the modified flag is raised by
        // hand.
        f->setModificato(true);
        return f;
    }
    // Stands in for choosing a causal: text, then tag, then the window's own reaction. The text is
    // made from the RID, not from the CODICE column, so RID 12 gives "C12" with tag "12". Zero or
    // a negative key clears the text and sets the tag to "-1".
    static void impostaCausale(frmPrimaNota* f, qint32 lCausale)
    {
        f->txtCausale->setText(lCausale > 0 ? QStringLiteral("C%1").arg(lCausale) : QString());
        setTag(f->txtCausale, QString::number(lCausale > 0 ? lCausale : -1));
        f->seguiCausale();
    }
    // Sorting by RID gives the order in which the lines were inserted, so comparisons on this text
    // also check that the slots are written in sequence.
    static QString dettagli(qint32 pn)
    {
        return righeTabella(QStringLiteral("SELECT FK_Conto, Dare, Avere FROM PrimaNotaDettagli WHERE FK_PrimaNota = %1 "
                                           "ORDER BY RID")
                                .arg(pn));
    }
    // Text form of an account's RID, ready to compare with label tags and with the rows read by
    // righeTabella.
    QString conto(int i) const { return QString::number(m_conto[i]); }
    // Everything a save or a delete may touch.
    static QString istantanea()
    {
        // The RIDs are part of the text, so a row replaced by an equal one under a new RID still
        // counts as a change. The separators keep the four tables apart: four empty tables give
        // three separators and nothing else.
        return righeTabella(QStringLiteral("SELECT RID, Progressivo, ANNO, Data, Descrizione, Importo, FK_Pagamento "
                                           "FROM PrimaNota ORDER BY RID"))
            + QStringLiteral("\n--\n")
            + righeTabella(QStringLiteral("SELECT RID, FK_PrimaNota, FK_Conto, Dare, Avere FROM PrimaNotaDettagli ORDER BY RID"))
            + QStringLiteral("\n--\n")
            + righeTabella(QStringLiteral("SELECT RID, FK_PrimaNota, DATA, IMPORTO FROM Scadenze ORDER BY RID"))
            + QStringLiteral("\n--\n")
            + righeTabella(QStringLiteral("SELECT RID, FK_PRIMANOTA, FK_PNPagamento FROM Movimenti ORDER BY RID"));
    }
    // A trigger that refuses the statement: sEvento such as "BEFORE INSERT
    // ON Scadenze", sCondizione over OLD/NEW ("1 = 1" for every row).
    bool blocca(const QString& sEvento, const QString& sCondizione)
    {
        // Both forms use the trigger name guasto, so one drop serves either kind and only one such
        // trigger can exist at a time. The error fails just the statement that fired it; with
        // RAISE(ABORT) SQLite keeps the transaction and its earlier changes, so undoing those is
        // left to the code under test.
        const QString sql = m_kind == TipoDb::MySql
            ? QStringLiteral("CREATE TRIGGER guasto %1 FOR EACH ROW BEGIN IF %2 THEN SIGNAL SQLSTATE '45000' "
                             "SET MESSAGE_TEXT = 'guasto'; END IF; END")
            : QStringLiteral("CREATE TRIGGER guasto %1 WHEN %2 BEGIN SELECT RAISE(ABORT, 'guasto'); END");
        // The two-argument form of arg fills both places in one pass, so a percent sign inside the
        // event or the condition would not be taken for a placeholder.
        return esegui(sql.arg(sEvento, sCondizione));
    }
    // Also called when no trigger exists, as after most tests, so its outcome is not looked at.
    static void sblocca()
    {
        ado().executeSQL(QStringLiteral("DROP TRIGGER guasto"), QVariantList{}, kSrc);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        // The working year of the windows. The 2025 dates in the tests match it, and the mandatory
        // fields test relies on a 2024 date clashing with it.
        gAnnoCorrente = QStringLiteral("2025");
        // Two decimals are what makes the amounts read "100,00" in boxes and messages.
        gDecimaliDopo = 2;
    }
    void cleanupTestCase() { m_env.reset(); }
    void init()
    {
        QVERIFY(m_env);
        // Referring tables come before the ones they refer to: documents, due dates and lines
        // before entries, entries before causals, causals before accounts. Where foreign keys are
        // enforced, another order would make a delete fail.
        for (const char* t : {"Movimenti", "Scadenze", "PrimaNotaDettagli", "PrimaNota", "Causali", "PianoConti",
                              "Anagrafiche", "DettagliPagamenti", "Pagamenti"})
            QVERIFY(esegui(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        for (int i = 0; i < 4; ++i) {
            // Index i becomes code "0" followed by i + 1, so m_conto[0] is the account the window
            // shows as "01 - Conto 1".
            m_conto[i] = ins(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                             {QStringLiteral("0%1").arg(i + 1), QStringLiteral("Conto %1").arg(i + 1)});
            QVERIFY(m_conto[i] > 0);
        }
        // Number 7 is what the tests type as "00007" in the counterpart field, and the name Rossi
        // appears in the duplicate number message.
        m_cliente = ins(QStringLiteral("INSERT INTO Anagrafiche (TIPO, NUMERO, DENOMINAZIONE) VALUES ('C', 7, 'Rossi')"),
                        {});
        // Two instalments, 30 and 60 days, half each.
        m_pagamento = ins(QStringLiteral("INSERT INTO Pagamenti (CODICE, DESCRIZIONE, ACCONTO, RIMESSADIRETTA, FINEMESE, "
                                         "NRATE) VALUES ('P2', '30-60', 0, 0, 0, 2)"),
                          {});
        QVERIFY(m_cliente > 0 && m_pagamento > 0);
        // The percentages add up to 100, so an entry of 100 gives two due dates of 50.
        for (int g : {30, 60})
            QVERIFY(ins(QStringLiteral("INSERT INTO DettagliPagamenti (FK_PAGAMENTO, NGIORNI, PERCENTUALE) VALUES (?, ?, 50)"),
                        {m_pagamento, g})
                    > 0);
        // Drops whatever was reported before this point, including by the trigger drop in cleanup,
        // since many tests compare the whole list of messages.
        m_env->msg().clear();
    }
    // Runs even when a failed check has left the test function early. A trigger that survived
    // would refuse statements of the next row, starting with the deletes in init.
    void cleanup() { sblocca(); }

    // Lines per causal layout, then save, reload, save unchanged: the same
    // rows, each account on its side, zero lines included.
    void righeScritte_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QStringList>("caselle");
        QTest::addColumn<QStringList>("attese"); // conto index:dare:avere
        // With no amount and no box filled, a line of zero is still expected for each slot that
        // has an account.
        QTest::newRow("dare 1 e avere 1 vuoti") << "D1 - A1 -" << QString() << QStringList{}
                                                << QStringList{"0:0|0", "2:0|0"};
        QTest::newRow("dare 1, dare 2, avere 1") << "D1 D2 A1 -" << "100" << QStringList{"60", "40", "100"}
                                                 << QStringList{"0:60|0", "1:40|0", "2:0|100"};
        // The null first entry leaves the locked debit box as it is, and the amounts go to slots 1
        // and 2.
        QTest::newRow("solo dare 2") << "- D2 A1 -" << "50" << QStringList{QString(), "50", "50"}
                                     << QStringList{"1:50|0", "2:0|50"};
        QTest::newRow("i due secondi") << "- D2 - A2" << "70" << QStringList{QString(), "70", QString(), "70"}
                                       << QStringList{"1:70|0", "3:0|70"};
        // The first debit box holds 0 and the second the whole 100: the zero line has to be
        // written next to the other one, not left out.
        QTest::newRow("dare a zero") << "D1 D2 A1 -" << "100" << QStringList{"0", "100", "100"}
                                     << QStringList{"0:0|0", "1:100|0", "2:0|100"};
    }
    void righeScritte()
    {
        QFETCH(QString, layout);
        QFETCH(QString, importo);
        QFETCH(QStringList, caselle);
        QFETCH(QStringList, attese);
        const qint32 c = causale(QStringLiteral("C1"), layout);
        frmPrimaNota* f = nuova(c, importo, caselle);
        QVERIFY(f->saveRecord());
        const qint32 pn = f->chiave();
        QVERIFY(pn > 0);
        QStringList righe;
        // Turns the account index into the real RID: "1:40|0" becomes the RID of m_conto[1]
        // followed by "|40|0", the form dettagli returns.
        for (const QString& a : attese) {
            const QStringList p = a.split(u':');
            righe << conto(p[0].toInt()) + u'|' + p[1];
        }
        // Compares count, order, account and side of the lines at once.
        QCOMPARE(dettagli(pn), righe.join(u'\n'));
        QCOMPARE(m_env->msg().texts(), QStringList());
        // A successful save has to lower the flag that nuova raised.
        QVERIFY(!f->modificato());
        // Saved again as reloaded: the same rows.
        const QString primo = dettagli(pn);
        // The accounts shown after the first save are kept, to prove that the second save and its
        // reload put none of them in another slot.
        QStringList conti;
        for (QLabel* l : f->lblConto)
            conti << tag(l);
        // Nothing was edited since the save, so the flag is raised by hand for the second one.
        f->setModificato(true);
        QVERIFY(f->saveRecord());
        QCOMPARE(dettagli(pn), primo);
        QStringList dopo;
        for (QLabel* l : f->lblConto)
            dopo << tag(l);
        QCOMPARE(dopo, conti);
        QCOMPARE(m_env->msg().texts(), QStringList());
        f->close();
    }

    // The balance rule, judged on the lines written.
    void bilancio_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QStringList>("caselle");
        QTest::addColumn<int>("risposta"); // planned answer to the question, -1 none
        QTest::addColumn<bool>("salvata");
        QTest::addColumn<QString>("messaggio");
        // Asked when debit and credit agree with each other but not with the entry's amount; the
        // user may go on. A difference between debit and credit is instead refused without a
        // question.
        const QString domanda = QStringLiteral("Attenzione! C'è un errore nella quadratura degli importi.\n"
                                               "Si desidera Continuare?");
        // Builds the refusal from the two totals as the user reads them, with a decimal comma.
        auto sbilancio = [](const char* d, const char* a) {
            return QStringLiteral("Impossibile registrare la Prima Nota: il totale DARE (%1) non coincide con il "
                                  "totale AVERE (%2).\nVerificare i conti DARE/AVERE della causale.")
                .arg(QLatin1String(d), QLatin1String(a));
        };
        QTest::newRow("bilanciate e uguali all'importo")
            << "D1 - A1 -" << "100" << QStringList{"100", QString(), "100"} << -1 << true << QString();
        // Debit and credit are both 100 and the amount is 90. Answering No stops the save; the
        // next row differs only in the answer and goes through.
        QTest::newRow("importo diverso, No") << "D1 - A1 -" << "90" << QStringList{"100", QString(), "100"}
                                             << int(MsgResult::No) << false << domanda;
        QTest::newRow("importo diverso, Sì") << "D1 - A1 -" << "90" << QStringList{"100", QString(), "100"}
                                             << int(MsgResult::Yes) << true << domanda;
        // An empty amount does not excuse lines that do not balance: 100 against 90 is refused,
        // with no question asked.
        QTest::newRow("importo vuoto, sbilanciate") << "D1 - A1 -" << QString() << QStringList{"100", QString(), "90"}
                                                    << -1 << false << sbilancio("100,00", "90,00");
        // The missing side counts as zero, so 100 against 0 is refused even though the debit
        // matches the amount. With zero in the only box, as in the next row, both totals are zero
        // and the save passes.
        QTest::newRow("una parte sola con importo") << "D1 - - -" << "100" << QStringList{"100"} << -1 << false
                                                    << sbilancio("100,00", "0,00");
        QTest::newRow("una parte sola a zero") << "D1 - - -" << "0" << QStringList{"0"} << -1 << true << QString();
        // The 50 sits in the second debit box, which has no account in this layout. It is neither
        // added to the debit total, which stays 100, nor written as a line.
        QTest::newRow("casella senza conto non conta")
            << "D1 - A1 -" << "100" << QStringList{"100", "50", "100"} << -1 << true << QString();
        QTest::newRow("testo non numerico vale 0") << "D1 - A1 -" << QString() << QStringList{"abc", QString(), "0"}
                                                   << -1 << true << QString();
    }
    void bilancio()
    {
        QFETCH(QString, layout);
        QFETCH(QString, importo);
        QFETCH(QStringList, caselle);
        QFETCH(int, risposta);
        QFETCH(bool, salvata);
        QFETCH(QString, messaggio);
        const qint32 c = causale(QStringLiteral("C1"), layout);
        frmPrimaNota* f = nuova(c, importo, caselle);
        // The answer has to be planned before the save, because the question comes up while
        // saveRecord is running. A negative value means that no question is expected.
        if (risposta >= 0)
            m_env->msg().answer(MsgResult(risposta));
        QCOMPARE(f->saveRecord(), salvata);
        // The whole list is compared, so a second message or an unexpected question fails the row
        // too.
        QCOMPARE(m_env->msg().texts(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM PrimaNota"), kSrc).toInt(), salvata ? 1 : 0);
        if (!salvata) {
            // A refused save must leave no lines without their entry, and must keep the window
            // marked as modified.
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaDettagli"), kSrc).toInt(), 0);
            QVERIFY(f->modificato());
        } else {
            // Only slots with an account are written.
            const int attese = int(disposizione(layout).d1) + int(disposizione(layout).d2)
                + int(disposizione(layout).a1) + int(disposizione(layout).a2);
            // The count follows from the layout, whatever the boxes contain: "D1 - A1 -" gives 2.
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaDettagli"), kSrc).toInt(), attese);
        }
        f->close();
    }

    // F5 pressed in an amount box: the box was never left, the label still
    // hidden, and the save refuses the unbalanced lines all the same.
    void f5DaUnaCasella()
    {
        const qint32 c = causale(QStringLiteral("C1"), QStringLiteral("D1 - A1 -"));
        frmPrimaNota* f = nuova(c, QStringLiteral("100"), {QStringLiteral("100"), QString(), QStringLiteral("100")});
        // Focus and key events need a window that is really on screen, so the test waits until it
        // is exposed.
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->txtSlot[0]->setFocus();
        // The text changes while the box has the focus. The check that runs on leaving has not
        // happened, as the hidden label on the next line confirms.
        f->txtSlot[0]->setText(QStringLiteral("120"));
        QVERIFY(!f->lblErrore->isVisibleTo(f));
        // The key goes to the box, and the window has to react to it by saving. Debit is now 120
        // against a credit of 100.
        QTest::keyClick(f->txtSlot[0], Qt::Key_F5);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM PrimaNota"), kSrc).toInt(), 0);
        QCOMPARE(m_env->msg().texts().size(), 1);
        // Only the start is compared: it is enough to prove that the total uses the 120 just typed
        // and not the earlier 100.
        QVERIFY(m_env->msg().texts().value(0).startsWith(
            QStringLiteral("Impossibile registrare la Prima Nota: il totale DARE (120,00)")));
        f->close();
    }

    // The causal's accounts: a Null account locks its slot; confirming the
    // same causal keeps the amounts, another empties them, emptying and
    // typing the same one again reloads.
    void contiDellaCausale()
    {
        // The two causals share slots 0 and 2. The first also has the second credit account, which
        // has to disappear when the other one is chosen.
        const qint32 c = causale(QStringLiteral("C1"), QStringLiteral("D1 - A1 A2"));
        const qint32 d = causale(QStringLiteral("C2"), QStringLiteral("D1 - A1 -"));
        frmPrimaNota* f = apri(-1);
        impostaCausale(f, c);
        // The tag of this label carries the RID of the causal whose accounts are loaded, and turns
        // empty when the causal is removed.
        QCOMPARE(tag(f->lblCausale), QString::number(c));
        QCOMPARE(f->lblConto[0]->text(), QStringLiteral("01 - Conto 1"));
        QCOMPARE(tag(f->lblConto[0]), conto(0));
        QVERIFY(!f->txtSlot[0]->isReadOnly());
        // Slot 1 has no account in the causal: its box is locked, its label has no text and its
        // tag is "-1".
        QVERIFY(f->txtSlot[1]->isReadOnly());
        QCOMPARE(tag(f->lblConto[1]), QStringLiteral("-1"));
        QCOMPARE(f->lblConto[1]->text(), QString());
        QCOMPARE(tag(f->lblConto[3]), conto(3));
        for (QLineEdit* b : f->txtSlot)
            QCOMPARE(b->text(), QString());

        f->txtSlot[0]->setText(QStringLiteral("10,00"));
        // Confirming the causal already loaded must not cost the user the amount just typed.
        impostaCausale(f, c);
        QCOMPARE(f->txtSlot[0]->text(), QStringLiteral("10,00"));
        // Slot 0 has the same account in both causals, yet its amount is emptied: what counts is
        // the change of causal, not of the single account.
        impostaCausale(f, d);
        QCOMPARE(f->txtSlot[0]->text(), QString());
        QCOMPARE(tag(f->lblConto[3]), QStringLiteral("-1"));
        f->txtSlot[0]->setText(QStringLiteral("10,00"));
        // Without a causal even the first slot is locked.
        impostaCausale(f, -1);
        QCOMPARE(tag(f->lblCausale), QString());
        QVERIFY(f->txtSlot[0]->isReadOnly());
        // Although this was the last causal loaded before the field was emptied, it is loaded
        // again from scratch: the slot is unlocked and the 10,00 does not return.
        impostaCausale(f, d);
        QVERIFY(!f->txtSlot[0]->isReadOnly());
        QCOMPARE(f->txtSlot[0]->text(), QString());
        QCOMPARE(tag(f->lblCausale), QString::number(d));
        f->close();
    }

    // The entry amount into the single usable first box of each side, on
    // leaving the amount box.
    void importoNeiConti_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QStringList>("attese");
        QTest::addColumn<bool>("errore"); // "Errore Quadratura" shown after leaving
        // Each side has one usable box, and it is the first, so both receive the amount and the
        // entry balances.
        QTest::newRow("dare 1 e avere 1") << "D1 - A1 -" << "100" << QStringList{"100,00", "", "100,00", ""} << false;
        // Two usable debit boxes leave open how to split the amount, so neither is filled. Credit
        // gets 100 while debit stays at zero, hence the error label.
        QTest::newRow("dare 1, dare 2, avere 1") << "D1 D2 A1 -" << "100" << QStringList{"", "", "100,00", ""}
                                                 << true;
        // The second box does not receive the amount even when it is the only one with an account.
        // The totals are both zero but differ from the amount of 100, which is enough to show the
        // label.
        QTest::newRow("solo dare 2") << "- D2 - -" << "100" << QStringList{"", "", "", ""} << true;
        // A text that is not a number is copied as "0,00", and so is an empty amount in the next
        // row; zero on both sides raises no error.
        QTest::newRow("abc vale 0") << "D1 - A1 -" << "abc" << QStringList{"0,00", "", "0,00", ""} << false;
        QTest::newRow("importo vuoto") << "D1 - A1 -" << "" << QStringList{"0,00", "", "0,00", ""} << false;
    }
    void importoNeiConti()
    {
        QFETCH(QString, layout);
        QFETCH(QString, importo);
        QFETCH(QStringList, attese);
        QFETCH(bool, errore);
        const qint32 c = causale(QStringLiteral("C1"), layout);
        frmPrimaNota* f = apri(-1);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        impostaCausale(f, c);
        // The amount box must have the focus first, otherwise moving to the date would not count
        // as leaving it.
        f->txtImporto->setFocus();
        f->txtImporto->setText(importo);
        f->txtData->setFocus(); // leaves the amount box
        QStringList testi;
        for (QLineEdit* b : f->txtSlot)
            testi << b->text();
        QCOMPARE(testi, attese);
        // Visibility is asked relative to the window, so the answer depends on whether the label
        // itself was hidden.
        QCOMPARE(f->lblErrore->isVisibleTo(f), errore);
        f->close();
    }

    // The mandatory fields, in the message's order.
    void obbligatori_data()
    {
        QTest::addColumn<QString>("progressivo");
        QTest::addColumn<bool>("conCausale");
        QTest::addColumn<int>("generaScad");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("valuta");
        QTest::addColumn<bool>("pagamento");
        QTest::addColumn<QStringList>("righe");
        // The text the progressive field shows for an entry without a number. It counts as filled
        // in, while an empty field is reported.
        const QString a = QStringLiteral("(Auto)");
        QTest::newRow("tutto vuoto") << a << false << 0 << QString() << QString() << false
                                     << QStringList{"Causale", "Data", "Data Valuta"};
        QTest::newRow("progressivo vuoto") << QString() << true << 0 << "10/03/2025" << "10/03/2025" << false
                                           << QStringList{"Progressivo"};
        // The date is in 2024 and the working year is 2025. The marker "#Anno" stands for a
        // sentence worded differently from the others.
        QTest::newRow("anno e data") << a << true << 0 << "10/03/2024" << "10/03/2025" << false
                                     << QStringList{"#Anno"};
        // Two rules in one row: "x" is no date, so the value date counts as missing, and a causal
        // that generates due dates makes the payment mandatory.
        QTest::newRow("pagamento con scadenze") << a << true << -1 << "10/03/2025" << "x" << false
                                                << QStringList{"Data Valuta", "Pagamento"};
        QTest::newRow("scadenze e pagamento") << a << true << -1 << "10/03/2025" << "10/03/2025" << true
                                              << QStringList{};
        // With the flag at 0 the same entry saves without a payment.
        QTest::newRow("senza scadenze nessun pagamento") << a << true << 0 << "10/03/2025" << "10/03/2025" << false
                                                         << QStringList{};
    }
    void obbligatori()
    {
        QFETCH(QString, progressivo);
        QFETCH(bool, conCausale);
        QFETCH(int, generaScad);
        QFETCH(QString, data);
        QFETCH(QString, valuta);
        QFETCH(bool, pagamento);
        QFETCH(QStringList, righe);
        const qint32 c = causale(QStringLiteral("C1"), QStringLiteral("D1 - A1 -"), generaScad);
        frmPrimaNota* f = apri(-1);
        if (conCausale) {
            impostaCausale(f, c);
            // The window's flag is set directly to agree with the causal's column, where any value
            // other than zero, here -1, means true.
            f->mGeneraScad = generaScad != 0;
        }
        if (pagamento) {
            f->txtPagamento->setText(QStringLiteral("P2"));
            setTag(f->txtPagamento, QString::number(m_pagamento));
        }
        f->txtProgressivo->setText(progressivo);
        f->txtData->setText(data);
        f->txtDataValuta->setText(valuta);
        // Each reported field takes one line and each line ends with a break, the last included.
        // For an empty progressive field the text is "Attenzione:", then " - Campo [Progressivo]
        // Obbligatorio." and a final break.
        QString atteso;
        if (!righe.isEmpty()) {
            atteso = QStringLiteral("Attenzione:\n");
            for (const QString& r : righe)
                atteso += (r == QLatin1String("#Anno") ? QStringLiteral(" - Campo [Anno] e Campo [Data] Incongruenti.")
                                                      : QStringLiteral(" - Campo [%1] Obbligatorio.").arg(r))
                    + u'\n';
        }
        QCOMPARE(f->saveRecord(), righe.isEmpty());
        QCOMPARE(m_env->msg().texts(), righe.isEmpty() ? QStringList() : QStringList{atteso});
        // The two instalments of the terms must each have produced a row.
        if (righe.isEmpty() && pagamento)
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Scadenze"), kSrc).toInt(), 2);
        f->close();
    }

    // The document number: the entry's own number is not reported; another
    // entry of the counterpart, causal and working year is, and the stored
    // values come back; an entry without counterpart never matches.
    void numeroDocumento()
    {
        const qint32 c = causale(QStringLiteral("C1"), QStringLiteral("D1 - A1 -"));
        // Despite its name the lambda saves nothing: it returns a filled window and the caller
        // does the saving. The counterpart is set through its tag, with the text only for show.
        auto salvata = [&](const QString& numero, bool conCliente, const QString& data = QStringLiteral("10/03/2025")) {
            frmPrimaNota* f = nuova(c, QStringLiteral("100"), {QStringLiteral("100"), QString(), QStringLiteral("100")});
            f->txtData->setText(data);
            f->txtNumDocumento->setText(numero);
            if (conCliente) {
                f->txtContropartita->setText(QStringLiteral("00007"));
                setTag(f->txtContropartita, QString::number(m_cliente));
            }
            return f;
        };
        // The apostrophe in the number would break a query that pasted the text between quotes.
        frmPrimaNota* a = salvata(QStringLiteral("F'1"), true);
        QVERIFY(a->saveRecord());
        frmPrimaNota* b = salvata(QStringLiteral("F2"), true);
        QVERIFY(b->saveRecord());
        // Saved again with its own number: not reported.
        a->setModificato(true);
        // The check has to leave out the entry being saved, or an existing entry could not be
        // saved a second time.
        QVERIFY(a->saveRecord());
        QCOMPARE(m_env->msg().texts(), QStringList());
        // Its number changed to the other's: reported, the stored values back.
        a->txtNumDocumento->setText(QStringLiteral("F2"));
        descrizione(a)->setText(QStringLiteral("cambiata"));
        a->setModificato(true);
        QVERIFY(!a->saveRecord());
        // The message describes the entry that already has the number, the second one saved, hence
        // 0002.
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Attenzione il numero di riferimento [F2] è già in uso per il seguente "
                                            "movimento di Prima Nota: \nNr° 0002 Prova - Contropartita: Rossi")});
        // The refusal reloads the entry: the description typed along with the number is given up
        // too, and the window is no longer modified.
        QCOMPARE(a->txtNumDocumento->text(), QStringLiteral("F'1"));
        QCOMPARE(descrizione(a)->text(), QStringLiteral("Prova"));
        QVERIFY(!a->modificato());
        // A new entry with a used number keeps what was typed.
        m_env->msg().clear();
        // A new entry has nothing stored to go back to, so the typed number stays and the key
        // remains -1.
        frmPrimaNota* n = salvata(QStringLiteral("F2"), true);
        QVERIFY(!n->saveRecord());
        QCOMPARE(m_env->msg().texts().size(), 1);
        QCOMPARE(n->txtNumDocumento->text(), QStringLiteral("F2"));
        QCOMPARE(n->chiave(), -1);
        // Without counterpart, the same numbers never match.
        m_env->msg().clear();
        // Both entries have the same number, causal and year, and differ from the refused case
        // only in lacking a counterpart.
        frmPrimaNota* s1 = salvata(QStringLiteral("F9"), false);
        QVERIFY(s1->saveRecord());
        frmPrimaNota* s2 = salvata(QStringLiteral("F9"), false);
        QVERIFY(s2->saveRecord());
        QCOMPARE(m_env->msg().texts(), QStringList());
        for (frmPrimaNota* f : {a, b, n, s1, s2})
            f->close();
    }

    // The document number check cannot run (its table is out of reach): the
    // failure is reported and the save goes on.
    void numeroDocumentoSenzaVerifica()
    {
        const qint32 c = causale(QStringLiteral("C1"), QStringLiteral("D1 - A1 -"));
        frmPrimaNota* f = nuova(c, QStringLiteral("100"), {QStringLiteral("100"), QString(), QStringLiteral("100")});
        f->txtNumDocumento->setText(QStringLiteral("F1"));
        f->txtContropartita->setText(QStringLiteral("00007"));
        setTag(f->txtContropartita, QString::number(m_cliente));
        // The two databases word a table rename differently, while the order of the names is the
        // same.
        const QString rinomina = m_kind == TipoDb::MySql ? QStringLiteral("RENAME TABLE %1 TO %2")
                                                         : QStringLiteral("ALTER TABLE %1 RENAME TO %2");
        QVERIFY(esegui(rinomina.arg(QStringLiteral("Anagrafiche"), QStringLiteral("AnagraficheAltrove"))));
        // Puts the table back even if a check below leaves the function early; otherwise the
        // deletes in init would fail for the tests that follow.
        auto ripristina = qScopeGuard([&] {
            esegui(rinomina.arg(QStringLiteral("AnagraficheAltrove"), QStringLiteral("Anagrafiche")));
        });
        QVERIFY(f->saveRecord());
        // At least one error window is required rather than an exact number, since the test is
        // only about the failure not being silent.
        QVERIFY(m_env->msg().count(cScriptedCall::ErrorWindow) >= 1);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM PrimaNota"), kSrc).toInt(), 1);
        f->close();
    }

    // Numbers per year; an entry moved into another year takes that year's
    // next number and its year.
    void numerazione()
    {
        const qint32 c = causale(QStringLiteral("C1"), QStringLiteral("D1 - A1 -"));
        // Fills 2024 with numbers 1 to 5. They must not affect the entries of 2025, which start
        // from 0001, and they make 6 the next number for 2024.
        for (int i = 1; i <= 5; ++i)
            QVERIFY(ins(QStringLiteral("INSERT INTO PrimaNota (Progressivo, ANNO, Data, FK_Causale) VALUES (?, 2024, ?, ?)"),
                        {i, QDate(2024, 6, i), c})
                    > 0);
        frmPrimaNota* f = nuova(c, QStringLiteral("1"), {QStringLiteral("1"), QString(), QStringLiteral("1")});
        QVERIFY(f->saveRecord());
        QCOMPARE(f->txtProgressivo->text(), QStringLiteral("0001"));
        frmPrimaNota* g = nuova(c, QStringLiteral("1"), {QStringLiteral("1"), QString(), QStringLiteral("1")});
        QVERIFY(g->saveRecord());
        QCOMPARE(g->txtProgressivo->text(), QStringLiteral("0002"));
        const qint32 lRid = f->chiave();
        f->close();
        g->close();

        // Moved into 2024 (through the model: the window keeps entries in
        // the working year).
        cPrimaNota pn;
        // The first entry, number 1 of 2025, is loaded into the model by its key.
        QCOMPARE(pn.carica(lRid, 0, 2025, kSrc), cPrimaNota::Esito::Trovata);
        QVERIFY(pn.caricaDettagli(kSrc));
        // Only the date is changed; the new year and number have to follow from it during the
        // save.
        pn.dData = QDate(2024, 12, 31);
        QVERIFY(pn.salva(QStringLiteral("frmPrimaNota")).ok());
        // The highest number in 2024 is 5, so the moved entry becomes 6, and the model holds the
        // same value as the database.
        QCOMPARE(pn.lProgressivo, 6);
        QCOMPARE(righeTabella(QStringLiteral("SELECT Progressivo, ANNO FROM PrimaNota WHERE RID = %1").arg(lRid)),
                 QStringLiteral("6|2024"));
        // Saved again in the same year, it keeps its number.
        pn.sDescrizione = QStringLiteral("ancora");
        QVERIFY(pn.salva(QStringLiteral("frmPrimaNota")).ok());
        QCOMPARE(righeTabella(QStringLiteral("SELECT Progressivo, ANNO FROM PrimaNota WHERE RID = %1").arg(lRid)),
                 QStringLiteral("6|2024"));
    }

    // A failure at any statement of a save, or at its commit, leaves every
    // table as it was, and the window with its values and its flag.
    void atomicitaSalvataggio_data()
    {
        QTest::addColumn<bool>("nuovo");
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QString>("condizione");
        QTest::newRow("testata nuova") << true << "BEFORE INSERT ON PrimaNota" << "1 = 1";
        QTest::newRow("testata") << false << "BEFORE UPDATE ON PrimaNota" << "1 = 1";
        // The condition on the debit hits the debit line alone. The row after it tests the credit
        // instead, so the debit line gets through and has to be undone when the credit one is
        // refused.
        QTest::newRow("prima riga") << false << "BEFORE INSERT ON PrimaNotaDettagli" << "NEW.Dare <> 0";
        QTest::newRow("seconda riga") << false << "BEFORE INSERT ON PrimaNotaDettagli" << "NEW.Avere <> 0";
        QTest::newRow("riga di una nuova") << true << "BEFORE INSERT ON PrimaNotaDettagli" << "NEW.Avere <> 0";
        QTest::newRow("scadenze") << false << "BEFORE INSERT ON Scadenze" << "1 = 1";
        QTest::newRow("scadenze di una nuova") << true << "BEFORE INSERT ON Scadenze" << "1 = 1";
        // A failing commit is made with a deferred foreign key, which only
        // SQLite has.
        if (m_kind == TipoDb::Sqlite)
            QTest::newRow("commit") << false << "commit" << QString();
    }
    void atomicitaSalvataggio()
    {
        QFETCH(bool, nuovo);
        QFETCH(QString, evento);
        QFETCH(QString, condizione);
        const qint32 c = causale(QStringLiteral("C1"), QStringLiteral("D1 - A1 -"));
        frmPrimaNota* f = nuova(c, QStringLiteral("100"), {QStringLiteral("100"), QString(), QStringLiteral("100")});
        f->txtPagamento->setText(QStringLiteral("P2"));
        setTag(f->txtPagamento, QString::number(m_pagamento));
        // This first save succeeds in every row, so there is always a stored entry with lines and
        // due dates that a failing save could damage.
        QVERIFY(f->saveRecord());
        // For a new entry a second window is filled, and the first entry stays in the database as
        // data that must not change.
        if (nuovo) {
            f->close();
            f = nuova(c, QStringLiteral("100"), {QStringLiteral("100"), QString(), QStringLiteral("100")});
            f->txtPagamento->setText(QStringLiteral("P2"));
            setTag(f->txtPagamento, QString::number(m_pagamento));
        }
        // Changes that every table would show.
        descrizione(f)->setText(QStringLiteral("cambiata"));
        // Amount, debit and credit all become 80, so the entry still balances and the save gets as
        // far as the database instead of stopping at the balance rule.
        f->txtImporto->setText(QStringLiteral("80"));
        f->txtSlot[0]->setText(QStringLiteral("80"));
        f->txtSlot[2]->setText(QStringLiteral("80"));
        f->setModificato(true);
        const qint32 chiave = f->chiave();
        const QString progressivo = f->txtProgressivo->text();
        // Taken before the trigger is created and after the fields were changed, so it holds what
        // is stored, not what was typed.
        const QString prima = istantanea();
        if (evento == QLatin1String("commit")) {
            // A row that breaks a deferred reference: the database refuses
            // the commit itself.
            QVERIFY(esegui(QStringLiteral("CREATE TABLE Guasto (X INTEGER REFERENCES PrimaNota(RID) "
                                          "DEFERRABLE INITIALLY DEFERRED)")));
            // The trigger adds a reference to entry -5, which does not exist. As the constraint is
            // deferred, the update itself succeeds and the violation only comes out at the commit.
            // It is also named guasto, so sblocca removes it.
            QVERIFY(esegui(QStringLiteral("CREATE TRIGGER guasto AFTER UPDATE ON PrimaNota BEGIN "
                                          "INSERT INTO Guasto VALUES (-5); END")));
        } else {
            QVERIFY(blocca(evento, condizione));
        }
        // Cleans up when a check fails halfway. The trigger goes before the table, because it
        // writes to it.
        auto togli = qScopeGuard([&] {
            sblocca();
            if (evento == QLatin1String("commit"))
                esegui(QStringLiteral("DROP TABLE Guasto"));
        });
        QVERIFY(!f->saveRecord());
        QCOMPARE(istantanea(), prima);
        QVERIFY(f->modificato());
        // Key and number shown must be those from before the attempt, not ones assigned during a
        // save that was undone.
        QCOMPARE(f->chiave(), chiave);
        QCOMPARE(f->txtProgressivo->text(), progressivo);
        QCOMPARE(descrizione(f)->text(), QStringLiteral("cambiata"));
        QCOMPARE(f->txtSlot[0]->text(), QStringLiteral("80"));
        // The model must not keep the RID of an insert that was rolled back: with it, the retry
        // would try to update a row that does not exist.
        QCOMPARE(f->primaNota().lRid, nuovo ? -1 : chiave);
        QVERIFY(m_env->msg().count(cScriptedCall::ErrorWindow) >= 1);
        // Once the failure is gone, the same save goes through.
        togli.dismiss();
        sblocca();
        if (evento == QLatin1String("commit"))
            QVERIFY(esegui(QStringLiteral("DROP TABLE Guasto")));
        QVERIFY(f->saveRecord());
        // Two due dates, not four: those of an existing entry are replaced by the save rather than
        // added to.
        QCOMPARE(righeTabella(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE FK_PrimaNota = %1").arg(f->chiave())),
                 QStringLiteral("2"));
        f->close();
    }

    // Deleting: the documents' links become Null, lines, due dates and the
    // entry are gone; No (the default) and a failure at any of the five
    // statements leave everything.
    void eliminazione_data()
    {
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QString>("condizione");
        QTest::newRow("riuscita") << QString() << QString();
        // "No" is not a trigger event but a marker: no trigger is created and the second question
        // gets no planned answer.
        QTest::newRow("risposta No") << "No" << QString();
        // The condition is true only for the update that empties this link. The next row does the
        // same for the payment link, so the two statements can be made to fail separately.
        QTest::newRow("legame del documento") << "BEFORE UPDATE ON Movimenti"
                                              << "OLD.FK_PRIMANOTA IS NOT NULL AND NEW.FK_PRIMANOTA IS NULL";
        QTest::newRow("legame del pagamento") << "BEFORE UPDATE ON Movimenti"
                                              << "OLD.FK_PNPagamento IS NOT NULL AND NEW.FK_PNPagamento IS NULL";
        QTest::newRow("righe") << "BEFORE DELETE ON PrimaNotaDettagli" << "1 = 1";
        QTest::newRow("scadenze") << "BEFORE DELETE ON Scadenze" << "1 = 1";
        QTest::newRow("registrazione") << "BEFORE DELETE ON PrimaNota" << "1 = 1";
    }
    void eliminazione()
    {
        QFETCH(QString, evento);
        QFETCH(QString, condizione);
        const qint32 c = causale(QStringLiteral("C1"), QStringLiteral("D1 - A1 -"));
        frmPrimaNota* f = nuova(c, QStringLiteral("100"), {QStringLiteral("100"), QString(), QStringLiteral("100")});
        f->txtPagamento->setText(QStringLiteral("P2"));
        setTag(f->txtPagamento, QString::number(m_pagamento));
        QVERIFY(f->saveRecord());
        const qint32 pn = f->chiave();
        // Document types are not among the tables emptied by init, so the one added by an earlier
        // row has to be removed before it is inserted again.
        QVERIFY(esegui(QStringLiteral("DELETE FROM TipoDocumenti WHERE CODICE = 'TFV'")));
        const qint32 td =
            cDatiTest().tipoDocumento({.codice = QStringLiteral("TFV"), .descrizione = QStringLiteral("Fattura")});
        // One document refers to the entry as its own registration and the next one as its
        // payment, so each of the two links has a row to be emptied.
        const qint32 doc1 = ins(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, "
                                               "FK_PRIMANOTA) VALUES (1, 2025, ?, ?, ?)"),
                                {QDate(2025, 3, 1), td, pn});
        const qint32 doc2 = ins(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, "
                                               "FK_PNPagamento) VALUES (2, 2025, ?, ?, ?)"),
                                {QDate(2025, 3, 2), td, pn});
        QVERIFY(doc1 > 0 && doc2 > 0);
        // The documents were inserted behind the window's back, so the entry is read again for it
        // to know about them.
        f->refreshRecord();
        // Typed changes are not asked about.
        descrizione(f)->setText(QStringLiteral("digitata"));
        f->setModificato(true);
        const QString prima = istantanea();
        const bool riuscita = evento.isEmpty();
        if (!evento.isEmpty() && evento != QLatin1String("No"))
            QVERIFY(blocca(evento, condizione));
        m_env->msg().clear();
        // The entry belongs to the documents: the user holds Shift and
        // confirms the warning first.
        f->mShift = true;
        // Answers are used in the order they are planned: the first is for the warning about the
        // documents, the second for the deletion itself. When the second is missing, the default
        // No applies.
        m_env->msg().answer(MsgResult::Yes);
        if (evento != QLatin1String("No"))
            m_env->msg().answer(MsgResult::Yes);
        QCOMPARE(f->deleteRecord(), riuscita);
        QVERIFY(m_env->msg().texts().value(0).startsWith(QStringLiteral("Attenzione!")));
        QCOMPARE(m_env->msg().texts().value(1),
                 QStringLiteral("Eliminare il movimento di Prima Nota con progressivo 0001?"));
        QCOMPARE(m_env->msg().calls().value(1).icon, MsgIcon::Information);
        if (!riuscita) {
            // Nothing in the four tables may have changed, and the window must still be on the
            // same entry.
            QCOMPARE(istantanea(), prima);
            QCOMPARE(f->chiave(), pn);
            f->close();
            return;
        }
        QCOMPARE(m_env->msg().texts().size(), 2);
        // The documents themselves survive; they only lose the reference to the deleted entry.
        QCOMPARE(righeTabella(QStringLiteral("SELECT RID, FK_PRIMANOTA, FK_PNPagamento FROM Movimenti ORDER BY RID")),
                 QStringLiteral("%1|Null|Null\n%2|Null|Null").arg(doc1).arg(doc2));
        QCOMPARE(righeTabella(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), QStringLiteral("0"));
        QCOMPARE(righeTabella(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaDettagli")), QStringLiteral("0"));
        QCOMPARE(righeTabella(QStringLiteral("SELECT COUNT(*) FROM Scadenze")), QStringLiteral("0"));
        QCOMPARE(f->chiave(), -1);
        QCOMPARE(f->txtProgressivo->text(), QStringLiteral("(Auto)"));
        QVERIFY(!f->modificato());
        // On a new entry, delete only clears.
        QVERIFY(f->deleteRecord());
        QCOMPARE(m_env->msg().texts().size(), 2);
        f->close();
    }

    // Another program deleted the entry meanwhile: the save says so and
    // leaves no lines or due dates behind.
    void cancellataNelFrattempo()
    {
        const qint32 c = causale(QStringLiteral("C1"), QStringLiteral("D1 - A1 -"));
        frmPrimaNota* f = nuova(c, QStringLiteral("100"), {QStringLiteral("100"), QString(), QStringLiteral("100")});
        f->txtPagamento->setText(QStringLiteral("P2"));
        setTag(f->txtPagamento, QString::number(m_pagamento));
        QVERIFY(f->saveRecord());
        const qint32 pn = f->chiave();
        // Deletes through the model without the window knowing, which leaves it with a key that no
        // longer exists.
        QVERIFY(cPrimaNota::elimina(pn, kSrc));
        f->setModificato(true);
        QVERIFY(!f->saveRecord());
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("La registrazione di Prima Nota da aggiornare non esiste più (RID %1).").arg(pn)});
        QCOMPARE(m_env->msg().calls().value(0).icon, MsgIcon::Critical);
        // Four empty tables: had the save written lines or due dates before noticing the missing
        // entry, they would show here.
        QCOMPARE(istantanea(), QStringLiteral("\n--\n\n--\n\n--\n"));
        QVERIFY(f->modificato());
        // Deleting it again: said so, nothing touched.
        m_env->msg().clear();
        // The delete reports the missing entry as a message of its own, not as a database error,
        // hence no error window.
        QVERIFY(!cPrimaNota::elimina(pn, kSrc));
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("La registrazione di Prima Nota da eliminare non esiste più (RID %1).").arg(pn)});
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(istantanea(), QStringLiteral("\n--\n\n--\n\n--\n"));
        f->close();
    }

    // Due dates follow the payment terms on every save, whatever the
    // causal says of them.
    void scadenze()
    {
        const qint32 c = causale(QStringLiteral("C1"), QStringLiteral("D1 - A1 -"), 0);
        frmPrimaNota* f = nuova(c, QStringLiteral("100"), {QStringLiteral("100"), QString(), QStringLiteral("100")});
        f->txtPagamento->setText(QStringLiteral("P2"));
        setTag(f->txtPagamento, QString::number(m_pagamento));
        QVERIFY(f->saveRecord());
        const qint32 pn = f->chiave();
        // From 10/03/2025, 30 days lead to 09/04/2025 and 60 days to 09/05/2025. Each due date is
        // half of 100, and righeTabella shows it as 50 without decimals.
        QCOMPARE(righeTabella(QStringLiteral("SELECT DATA, IMPORTO FROM Scadenze WHERE FK_PrimaNota = %1 ORDER BY DATA")
                                  .arg(pn)),
                 QStringLiteral("09/04/2025|50\n09/05/2025|50"));
        // Both the text and the tag are cleared: "-1" in the tag is what stands for no payment.
        // The next save must then remove the two due dates already stored.
        f->txtPagamento->clear();
        setTag(f->txtPagamento, QStringLiteral("-1"));
        f->setModificato(true);
        QVERIFY(f->saveRecord());
        QCOMPARE(righeTabella(QStringLiteral("SELECT COUNT(*) FROM Scadenze")), QStringLiteral("0"));
        f->close();
    }

    // Texts as typed; references of none and an empty amount are Null.
    void testiComeDigitati()
    {
        const qint32 c = causale(QStringLiteral("C1"), QStringLiteral("D1 - A1 -"));
        frmPrimaNota* f = nuova(c, QString(), {QStringLiteral("5"), QString(), QStringLiteral("5")});
        // An apostrophe ends a SQL text, a backslash is an escape character in MySQL, and the
        // currency sign lies outside ASCII: each would come back altered if it were not passed and
        // stored as typed.
        const QString strano = QStringLiteral("l'ab ¤c\\d");
        descrizione(f)->setText(strano);
        // The added letter makes this text differ from the description, so two swapped columns
        // would be noticed.
        f->txtRiferimenti->setText(strano + u'r');
        f->txtCodicePartita->setText(QStringLiteral("p'¤\\"));
        f->txtNumDocumento->setText(QStringLiteral("n'¤\\"));
        QVERIFY(f->saveRecord());
        // One row is expected, with the four texts followed by five Nulls: the amount and the four
        // references must not be stored as 0, -1 or an empty text.
        QCOMPARE(righeTabella(QStringLiteral("SELECT Descrizione, Riferimenti, CodicePartita, NumDocumento, Importo, "
                                             "FK_Anagrafe, FK_CentroCosto, FK_Pagamento, RifMovimento FROM PrimaNota")),
                 strano + u'|' + strano + QStringLiteral("r|p'¤\\|n'¤\\|Null|Null|Null|Null|Null"));
        QCOMPARE(m_env->msg().texts(), QStringList());
        f->close();
    }
};

int main(int argc, char** argv)
{
    // Has to exist before any test creates a window, as Qt does not allow widgets without it.
    QApplication app(argc, argv);
    // Runs the test class through the helper shared by the tests that take a database kind, and
    // its result becomes the exit code of the program.
    return eseguiPerTipo<TestSalvataggio>(argc, argv);
}

#include "tst_primaNotaSalvataggio.moc"
