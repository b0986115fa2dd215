// The customer order window and its records, on SQLite and on MariaDB:
// the new-order state, loading with the descriptions of every reference,
// the outside-print colour rule, saving with its numbering and its
// refusals, deleting, the keys, and the order printed through its report.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "orders/cOrdine.h"
#include "orders/ui/frmOrdini.h"
#include "platform/ui/cReportPrinter.h"
#include "support/cPerTipo.h"
#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_ordini");

// The values in p fill the ? marks in order. Callers convert the result with toInt() or
// toString(), so an invalid or Null value reads as 0 or as empty text rather than failing by
// itself.
QVariant valore(const QString& sql, const QVariantList& p = {})
{
    return ado().getValueBySQL(sql, p, kSrc);
}

// The table and key column are fixed to Ordini and RID, so this serves only inserts into Ordini;
// the tests add rows to other tables through ado() directly.
qint32 inserisci(const QString& sql, const QVariantList& p)
{
    return ado().getIDByInsert(sql, p, kSrc, QStringLiteral("RID"), QStringLiteral("Ordini"));
}

// A stored order with the given number and columns (column, value).
qint32 ordine(qint32 lNumero, qint32 lDitta, const QList<QPair<QString, QVariant>>& altri = {})
{
    // colonne and valori are parallel lists: position i of one belongs to position i of the other,
    // and both must grow together. Column names go into the SQL as they are, while values are
    // bound.
    QStringList colonne{QStringLiteral("NUMERO"), QStringLiteral("DATA"), QStringLiteral("FK_DITTA"),
                        QStringLiteral("QUANTITA"), QStringLiteral("DESCRIZIONE")};
    QVariantList valori{lNumero, QDate(2024, 3, 5), lDitta, 10, QStringLiteral("Ordine %1").arg(lNumero)};
    for (const auto& [c, v] : altri) {
        // A column already among the defaults has its value replaced, so that it is named once in
        // the INSERT. QUANTITA with 12500 is found at index 3 and overwrites the 10; FK_COLORE1 is
        // not found and is appended. The match is case-sensitive.
        const qsizetype i = colonne.indexOf(c);
        if (i >= 0) {
            valori[i] = v;
        } else {
            colonne << c;
            valori << v;
        }
    }
    // One ? for each column, counted after the extra columns are in: the five defaults plus one
    // new column give six marks.
    QStringList segnaposti;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        segnaposti << QStringLiteral("?");
    return inserisci(QStringLiteral("INSERT INTO Ordini (") + colonne.join(u',') + QStringLiteral(") VALUES (")
                         + segnaposti.join(u',') + u')',
                     valori);
}

// Foreign keys off on the test's connection, to store what the program
// cannot: references to rows that are gone.
void vincoli(bool bAttivi)
{
    // The switch acts on the current connection and stays until it is changed back, so each call
    // with false needs a later call with true. A failing QVERIFY returns from this helper only,
    // which is why callers look at QTest::currentTestFailed() afterwards.
    if (ado().TipoServer() == cAdoSqlServer::MySql)
        QVERIFY(ado().executeSQL(QStringLiteral("SET FOREIGN_KEY_CHECKS = ") + (bAttivi ? u'1' : u'0'), kSrc));
    else
        QVERIFY(ado().executeSQL(QStringLiteral("PRAGMA foreign_keys = ") + (bAttivi ? QStringLiteral("ON") : QStringLiteral("OFF")), kSrc));
}

// Counts the key presses that get as far as the object it is installed on. A count of zero after a
// key click shows that the window took the key before the field could see it.
class cContaTasti : public QObject
{
public:
    int n = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only KeyPress counts; the ShortcutOverride event that Qt may send before it has another
        // type and is left out.
        if (e->type() == QEvent::KeyPress)
            ++n;
        // Returning false lets the event go on to the field, so counting does not change what the
        // key does.
        return false;
    }
};

} // namespace

// Runs the order window against one kind of database, given to the constructor. The customer, the
// colours and the paper format are stored once in initTestCase() and shared by the tests, while
// init() empties orders and products before each test and each data row, so that no test depends
// on the numbers another has used. Windows opened through apri() are deleted in cleanup(), which
// also fails the test if an error window was left unaccounted for.
class tst_ordini : public QObject
{
    Q_OBJECT
public:
    explicit tst_ordini(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    // Key of the one customer, stored once and not removed between tests. Its number, 12, is a
    // different thing from this key.
    qint32 m_ditta = 0;
    // Keys of the colours in the order ROSSO, VERDE, BLU, NERO; caricaOrdine() relies on that
    // order when it compares codes.
    qint32 m_colore[4] = {};
    qint32 m_carta = 0;
    // Guarded pointers, because a window may be destroyed before cleanup() reaches it; the pointer
    // is then null and deleting it does nothing.
    QList<QPointer<frmOrdini>> m_finestre;

    // The default key -1 opens an empty new order. The window is recorded for cleanup(), so a test
    // must not delete it through a plain pointer kept elsewhere and then go on using it.
    frmOrdini* apri(qint32 lRid = -1)
    {
        auto* f = new frmOrdini;
        f->startMe(lRid, true, QString());
        m_finestre << f;
        return f;
    }

    // The three fields a save needs.
    void compila(frmOrdini* f, const QString& sDescrizione = QStringLiteral("Buste"))
    {
        // The visible code and the key are separate: the text shows customer number 12, while the
        // tag holds the row's key. The required-field check goes by the tag, as campiObbligatori()
        // shows by setting it to 0 under the same text.
        f->txtDitta->setText(QStringLiteral("12"));
        setTag(f->txtDitta, QString::number(m_ditta));
        f->lblDitta->setText(QStringLiteral("Cartiera Rossi"));
        f->txtQuantita->setText(QStringLiteral("5"));
        f->txtDescrizione->setText(sDescrizione);
    }

    int righe() { return valore(QStringLiteral("SELECT COUNT(*) FROM Ordini")).toInt(); }
    // Counts only the error windows since the last msg().clear(), so a test that expects one must
    // clear it before it ends.
    int finestreErrore() const { return m_env->msg().count(cScriptedCall::ErrorWindow); }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        // The customer must exist before any order, since FK_DITTA refers to it and foreign keys
        // are normally enforced.
        m_ditta = ado().getIDByInsert(QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE) VALUES (?, ?, ?)"),
                                      {12, QStringLiteral("C"), QStringLiteral("Cartiera Rossi")}, kSrc,
                                      QStringLiteral("RID"), QStringLiteral("Anagrafiche"));
        QVERIFY(m_ditta > 0);
        const char* colori[4] = {"ROSSO", "VERDE", "BLU", "NERO"};
        for (int i = 0; i < 4; ++i) {
            m_colore[i] = ado().getIDByInsert(QStringLiteral("INSERT INTO Colori (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                                              {QString::fromLatin1(colori[i]), QString(QStringLiteral("Colore ") + QString::fromLatin1(colori[i]))},
                                              kSrc, QStringLiteral("RID"), QStringLiteral("Colori"));
            QVERIFY(m_colore[i] > 0);
        }
        m_carta = ado().getIDByInsert(QStringLiteral("INSERT INTO FormatoCarta (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                                      {QStringLiteral("A4"), QStringLiteral("Foglio A4")}, kSrc, QStringLiteral("RID"),
                                      QStringLiteral("FormatoCarta"));
        QVERIFY(m_carta > 0);
    }

    void init()
    {
        // Products go too, because eliminazione() leaves one that points at a deleted order. The
        // empty order table is also what lets numerazione() expect the first number to be 1.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Prodotti"), kSrc));
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Ordini"), kSrc));
        m_env->msg().clear();
    }

    void cleanup()
    {
        // Qt Test runs cleanup() after a failed test as well, so windows do not pile up when a
        // check stops a test halfway.
        for (const QPointer<frmOrdini>& f : std::as_const(m_finestre))
            delete f.data();
        m_finestre.clear();
        // Kept last: a failed comparison returns at once, and placed earlier it would leave the
        // windows undeleted.
        QCOMPARE(finestreErrore(), 0);
    }

    // By now cleanup() has deleted the windows, so none of them outlives the environment it works
    // on.
    void cleanupTestCase() { m_env.reset(); }

    // --- The new order and loading --------------------------------------

    void nuovoOrdine()
    {
        frmOrdini* f = apri();
        QCOMPARE(f->windowTitle(), QStringLiteral("Ordini Cliente"));
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lblRID"))->text(), QStringLiteral("-1"));
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        QCOMPARE(f->txtData->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        for (QLineEdit* b : {f->txtQuantita, f->txtGrMq, f->txtFustella, f->txtResa})
            QCOMPARE(b->text(), QStringLiteral("0"));
        // Index -1 means no outside print chosen, which is different from index 0, FLEXO.
        QCOMPARE(f->cmbStampaEsterna->currentIndex(), -1);
        QCOMPARE(f->cmbStampaEsterna->count(), 2);
        QCOMPARE(f->cmbStampaEsterna->itemText(0), QStringLiteral("FLEXO"));
        QCOMPARE(f->cmbStampaEsterna->itemText(1), QStringLiteral("OFFSET"));
        for (int i = 0; i < 4; ++i) {
            // With no process chosen all four colours are closed. Their browse buttons are numbers
            // 5 to 8, so colour i pairs with button 5 + i.
            QVERIFY(!f->txtColore[i]->isEnabled());
            QVERIFY(!f->cmdSfogliaCampo[5 + i]->isEnabled());
        }
        QVERIFY(!f->cmdConverti->isEnabled());
        // On a new card an unset reference has the key "-1"; a Null reference loaded from a stored
        // order has "0" instead.
        for (int i = 0; i < kNumRiferimentiOrdine; ++i)
            QCOMPARE(tag(f->campoRiferimento(i)), QStringLiteral("-1"));
        const QStringList suggerimenti{QStringLiteral("Nuovo [F2]"), QStringLiteral("Salva [F5]"),
                                       QStringLiteral("Elimina [F7]"), QStringLiteral("Aggiorna [F11]"),
                                       QStringLiteral("Stampa [F12]"), QStringLiteral("Converti in Prodotto")};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(f->findChild<QPushButton*>(QStringLiteral("cmdCommand%1").arg(i))->toolTip(), suggerimenti[i]);
        // Reloading or printing a new card does nothing.
        f->txtDescrizione->setText(QStringLiteral("in corso"));
        // A reload would replace the typed text, so finding it unchanged shows that F11 did
        // nothing; the missing preview shows the same for F12.
        QTest::keyClick(f->txtDescrizione, Qt::Key_F11);
        QTest::keyClick(f->txtDescrizione, Qt::Key_F12);
        QCOMPARE(f->txtDescrizione->text(), QStringLiteral("in corso"));
        QVERIFY(!f->anteprima());
    }

    void caricaOrdine()
    {
        // FLEXO with colours 3 and 4 stored: the process is applied before
        // the colours, so the stored ones show (disabled).
        const qint32 k = ordine(12, m_ditta,
                                {{QStringLiteral("QUANTITA"), 12500},
                                 {QStringLiteral("DESCRIZIONE"), QStringLiteral("Buste dell'anno")},
                                 {QStringLiteral("FK_TIPOCARTA"), m_colore[0]},
                                 {QStringLiteral("STAMPAESTERNA"), 0},
                                 {QStringLiteral("FK_COLORE1"), m_colore[0]},
                                 {QStringLiteral("FK_COLORE2"), m_colore[1]},
                                 {QStringLiteral("FK_COLORE3"), m_colore[2]},
                                 {QStringLiteral("FK_COLORE4"), m_colore[3]},
                                 {QStringLiteral("CONTOLAVORAZIONE"), -1}});
        QVERIFY(k > 0);
        frmOrdini* f = apri(k);
        // A loaded order shows its number on five digits, both in the title and in the field.
        QCOMPARE(f->windowTitle(), QStringLiteral("Ordini Cliente n.00012 del: 05/03/2024 - Cartiera Rossi"));
        QCOMPARE(f->chiave(), k);
        QCOMPARE(f->txtNumero->text(), QStringLiteral("00012"));
        QCOMPARE(f->txtData->text(), QStringLiteral("05/03/2024"));
        QCOMPARE(f->txtDitta->text(), QStringLiteral("12"));
        QCOMPARE(tag(f->txtDitta), QString::number(m_ditta));
        QCOMPARE(f->lblDitta->text(), QStringLiteral("Cartiera Rossi"));
        // The dot is a thousands mark here: the stored 12500 is shown as 12.500.
        QCOMPARE(f->txtQuantita->text(), QStringLiteral("12.500"));
        QCOMPARE(f->txtDescrizione->text(), QStringLiteral("Buste dell'anno"));
        // The paper type is looked up among the colours, not the paper formats: the key stored in
        // FK_TIPOCARTA is that of ROSSO in Colori.
        QCOMPARE(f->txtTipoCarta->text(), QStringLiteral("ROSSO"));
        QCOMPARE(f->lblTipoCarta->text(), QStringLiteral("Colore ROSSO"));
        // A Null reference: empty code and description, the key "0".
        QCOMPARE(f->txtFormatoCarta->text(), QString());
        QCOMPARE(tag(f->txtFormatoCarta), QStringLiteral("0"));
        QCOMPARE(f->cmbStampaEsterna->currentIndex(), 0);
        const char* codici[4] = {"ROSSO", "VERDE", "BLU", "NERO"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(f->txtColore[i]->text(), QString::fromLatin1(codici[i]));
            QCOMPARE(tag(f->txtColore[i]), QString::number(m_colore[i]));
            // FLEXO leaves only the first two colours open; the third and fourth keep their stored
            // values but cannot be edited.
            QCOMPARE(f->txtColore[i]->isEnabled(), i < 2);
        }
        // The stored -1 stands for a ticked box, the same value that saving a ticked box writes.
        QVERIFY(f->chkContoLavorazione->isChecked());
        QVERIFY(f->cmdConverti->isEnabled());
        // By number, and showData(0, 0) changes nothing.
        f->txtDescrizione->setText(QStringLiteral("modificata"));
        f->showData(0, 0);
        QCOMPARE(f->txtDescrizione->text(), QStringLiteral("modificata"));
        // With key 0 the order is sought by its number. Loading it again drops the unsaved
        // description.
        f->showData(0, 12);
        QCOMPARE(f->txtDescrizione->text(), QStringLiteral("Buste dell'anno"));
        // A number no order has: an empty new order.
        f->showData(0, 99);
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        QCOMPARE(f->chiave(), -1);
        QCOMPARE(f->windowTitle(), QStringLiteral("Ordini Cliente"));
        QVERIFY(!f->cmdConverti->isEnabled());
    }

    void riferimentiMancanti()
    {
        // A code row that is gone leaves code and description empty and
        // keeps the stored key; an order whose customer is gone cannot be
        // reached at all.
        vincoli(false);
        // The failed check inside vincoli() does not stop this function, so it is tested here
        // before going on with foreign keys in an unknown state.
        if (QTest::currentTestFailed())
            return;
        // Keys 99999 and 99998 belong to no row. The first order lacks only its packaging, the
        // second its customer, and the two are treated differently on loading.
        const qint32 k = ordine(1, m_ditta, {{QStringLiteral("FK_CONFEZIONE"), 99999}});
        const qint32 senzaDitta = ordine(2, 99998);
        // Enforcement is back on before the window opens, so the window is tried under its normal
        // conditions.
        vincoli(true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(k > 0 && senzaDitta > 0);
        frmOrdini* f = apri(k);
        QCOMPARE(f->txtConfezione->text(), QString());
        QCOMPARE(f->lblConfezione->text(), QString());
        // The key stays although nothing was found for it, so the lost reference can be told from
        // a Null one, whose tag is "0".
        QCOMPARE(tag(f->txtConfezione), QStringLiteral("99999"));
        f->showData(senzaDitta, 0);
        QCOMPARE(f->chiave(), -1);
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        // The rows with broken references are removed while enforcement is off, rather than left
        // for init(), which runs with it on.
        vincoli(false);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Ordini"), kSrc));
        vincoli(true);
    }

    void regolaColori_data()
    {
        QTest::addColumn<QList<int>>("scelte"); // -1 none, 9 fills the four colours again
        // One digit per colour, 1 for enabled. The matching browse button must follow the same
        // digit.
        QTest::addColumn<QString>("abilitati");
        // One character per colour: the letter it must still show, or a dash if it must be empty.
        QTest::addColumn<QString>("contenuti");
        // With no process the colours are closed but not emptied.
        QTest::newRow("nessuno") << QList<int>{-1} << "0000" << "ABCD";
        QTest::newRow("FLEXO") << QList<int>{0} << "1100" << "AB--";
        // OFFSET opens all four colours and still empties the third and fourth, so old values do
        // not linger there.
        QTest::newRow("OFFSET") << QList<int>{1} << "1111" << "AB--";
        QTest::newRow("FLEXO poi OFFSET") << QList<int>{0, 1} << "1111" << "AB--";
        QTest::newRow("OFFSET poi FLEXO") << QList<int>{1, 0} << "1100" << "AB--";
        // The first OFFSET empties C and D, the 9 writes ABCD back, and the second OFFSET empties
        // C and D again although the index has not changed. The rule follows the act of choosing,
        // not a change of value.
        QTest::newRow("OFFSET di nuovo svuota 3 e 4") << QList<int>{1, 9, 1} << "1111" << "AB--";
        // FLEXO empties C and D, the refill brings them back, and going to none leaves all four in
        // place while closing them.
        QTest::newRow("FLEXO poi nessuno") << QList<int>{0, 9, -1} << "0000" << "ABCD";
    }
    void regolaColori()
    {
        QFETCH(QList<int>, scelte);
        QFETCH(QString, abilitati);
        QFETCH(QString, contenuti);
        frmOrdini* f = apri();
        // Each colour gets its own letter and key, A with 1 up to D with 4, so a mix-up between
        // positions would show in the comparison.
        auto riempi = [f] {
            for (int i = 0; i < 4; ++i) {
                f->txtColore[i]->setText(QString(QChar(u'A' + i)));
                setTag(f->txtColore[i], QString::number(i + 1));
                f->lblColore[i]->setText(QStringLiteral("descrizione"));
            }
        };
        riempi();
        for (int s : scelte) {
            if (s == 9) {
                riempi();
            } else if (s < 0) {
                // Setting the index from code does not emit activated(), so the rule is called by
                // hand.
                f->cmbStampaEsterna->setCurrentIndex(-1);
                f->gestColor();
            } else {
                // As the user chooses it.
                f->cmbStampaEsterna->setCurrentIndex(s);
                // QComboBox emits activated() only when the user chooses, even if the same entry
                // is chosen again, so the test has to send it itself.
                Q_EMIT f->cmbStampaEsterna->activated(s);
            }
        }
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(f->txtColore[i]->isEnabled(), abilitati[i] == u'1');
            QCOMPARE(f->cmdSfogliaCampo[5 + i]->isEnabled(), abilitati[i] == u'1');
            // For the OFFSET row, position 2 has digit 1 and a dash: the field must be enabled,
            // with empty text, tag "-1" and empty description. Position 0 has the letter A and
            // must keep the tag "1".
            const bool pieno = contenuti[i] != u'-';
            QCOMPARE(f->txtColore[i]->text(), pieno ? QString(contenuti[i]) : QString());
            QCOMPARE(tag(f->txtColore[i]), pieno ? QString::number(i + 1) : QStringLiteral("-1"));
            QCOMPARE(f->lblColore[i]->text().isEmpty(), !pieno);
        }
    }

    // --- Saving -----------------------------------------------------------

    void numerazione()
    {
        frmOrdini* f = apri();
        compila(f);
        QTest::keyClick(f->txtDescrizione, Qt::Key_F5);
        // Just after an insert the number is shown on four digits; once loaded or updated the same
        // order shows five, as 00001.
        QCOMPARE(f->txtNumero->text(), QStringLiteral("0001"));
        QVERIFY(f->chiave() > 0);
        QVERIFY(f->cmdConverti->isEnabled());
        QCOMPARE(valore(QStringLiteral("SELECT NUMERO FROM Ordini WHERE RID = ?"), {f->chiave()}).toInt(), 1);
        // After 1, 2 and 7 the next is 8; a new order never takes the
        // number typed.
        ordine(2, m_ditta);
        // The next number is the highest plus one, so with 7 present it is 8 and the gap from 3 to
        // 6 is not filled.
        ordine(7, m_ditta);
        f->newRecord();
        compila(f);
        // 3 is free, so the 8 expected below comes from the numbering and not from a clash with
        // another order.
        f->txtNumero->setText(QStringLiteral("3"));
        QVERIFY(f->saveRecord());
        QCOMPARE(f->txtNumero->text(), QStringLiteral("0008"));
        // Deleting the highest number makes it the next one again.
        QVERIFY(cOrdine::elimina(f->chiave(), kSrc));
        // Orders 1, 2 and 7 remain, giving 8 again. The fallback -1 keeps a failed lookup from
        // passing as a number.
        QCOMPARE(cOrdine::getProgressivo(kSrc).value_or(-1), 8);
    }

    void campiObbligatori()
    {
        frmOrdini* f = apri();
        f->txtQuantita->setText(QStringLiteral("0"));
        // Spaces alone count as an empty description.
        f->txtDescrizione->setText(QStringLiteral("   "));
        QVERIFY(!f->saveRecord());
        // All missing fields are listed in a single message, not in one message each.
        QCOMPARE(m_env->msg().texts().size(), 1);
        QCOMPARE(m_env->msg().calls().last().text,
                 QStringLiteral("Attenzione:\n - Campo [Ditta] Obbligatorio.\n - Campo [Quantità] Obbligatorio.\n"
                                " - Campo [Descrizione] Obbligatorio.\n"));
        QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Exclamation);
        QCOMPARE(righe(), 0);
        QCOMPARE(f->chiave(), -1);
        // A customer code not found (key 0) is refused the same way; "0,5"
        // reads 0 with "." as the decimal point.
        m_env->msg().clear();
        compila(f);
        // The code 12 and the customer's name stay on screen, so the refusal can only come from
        // the key.
        setTag(f->txtDitta, QStringLiteral("0"));
        f->txtQuantita->setText(QStringLiteral("0,5"));
        QVERIFY(!f->saveRecord());
        QCOMPARE(m_env->msg().calls().last().text,
                 QStringLiteral("Attenzione:\n - Campo [Ditta] Obbligatorio.\n - Campo [Quantità] Obbligatorio.\n"));
        QCOMPARE(righe(), 0);
    }

    void valoriScritti()
    {
        frmOrdini* f = apri();
        compila(f, QStringLiteral("L'ordine dell'anno"));
        // "1.000" passes the check (it reads 1) and is stored as 1000.
        f->txtQuantita->setText(QStringLiteral("1.000"));
        // Numeric fields left blank are stored as 0, not as Null, which the two checks on each
        // column below tell apart.
        f->txtGrMq->clear();
        f->txtFustella->clear();
        f->txtResa->clear();
        f->chkContoLavorazione->setChecked(true);
        f->txtDescStampaInt->setText(QStringLiteral("l'interno"));
        QVERIFY(f->saveRecord());
        const qint32 k = f->chiave();
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM Ordini WHERE RID = ?"), {k}, kSrc);
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(rs->number(QStringLiteral("QUANTITA")), 1000.0);
        for (const char* c : {"GRMQ", "FUSTELLA", "RESA"}) {
            QVERIFY2(!rs->isNull(QString::fromLatin1(c)), c);
            QCOMPARE(rs->number(QString::fromLatin1(c)), 0.0);
        }
        // References never filled in, with the tag "-1", are stored as Null. The loop starts at 1
        // and the customer, which is filled, is checked on its own just after.
        for (int i = 1; i < kNumRiferimentiOrdine; ++i)
            QVERIFY2(rs->isNull(cOrdine::colonnaRiferimento(i)), qPrintable(cOrdine::colonnaRiferimento(i)));
        QCOMPARE(rs->integer(QStringLiteral("FK_DITTA")), qint64(m_ditta));
        // With no process chosen the column holds -1, the index of the empty list, not Null.
        QCOMPARE(rs->integer(QStringLiteral("STAMPAESTERNA")), qint64(-1));
        QCOMPARE(rs->integer(QStringLiteral("CONTOLAVORAZIONE")), qint64(-1));
        QCOMPARE(rs->text(QStringLiteral("DESCRIZIONE")), QStringLiteral("L'ordine dell'anno"));
        QCOMPARE(rs->date(QStringLiteral("DATA")), QDate::currentDate());
        // The recordset and connection are released before the window reads the order again, so
        // the reload does not run beside an open cursor.
        chiudiRecordset(rs);
        ado().disconnect();
        // Shown back as stored.
        f->refreshRecord();
        QCOMPARE(f->txtDescrizione->text(), QStringLiteral("L'ordine dell'anno"));
        QCOMPARE(f->txtDescStampaInt->text(), QStringLiteral("l'interno"));
        QCOMPARE(f->txtQuantita->text(), QStringLiteral("1.000"));
        // An update writes what is typed and keeps the card as it is.
        f->txtDescrizione->setText(QStringLiteral("cambiata"));
        f->txtQuantita->setText(QStringLiteral("7"));
        f->cmbStampaEsterna->setCurrentIndex(1);
        QVERIFY(f->saveRecord());
        QCOMPARE(f->txtNumero->text(), QStringLiteral("00001"));
        QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Ordini WHERE RID = ?"), {k}).toString(), QStringLiteral("cambiata"));
        QCOMPARE(valore(QStringLiteral("SELECT STAMPAESTERNA FROM Ordini WHERE RID = ?"), {k}).toInt(), 1);
        // Still one row: the second save updated the order instead of inserting another.
        QCOMPARE(righe(), 1);
    }

    void rinumerazione()
    {
        const qint32 uno = ordine(1, m_ditta);
        const qint32 due = ordine(2, m_ditta);
        // A stored order can be given another number by typing it, unlike a new one, whose typed
        // number is ignored.
        frmOrdini* f = apri(due);
        // A number another order has is refused; both orders unchanged.
        f->txtNumero->setText(QStringLiteral("1"));
        f->txtDescrizione->setText(QStringLiteral("doppio"));
        QTest::keyClick(f->txtNumero, Qt::Key_F5);
        QCOMPARE(m_env->msg().calls().size(), 1);
        QCOMPARE(m_env->msg().calls().last().text,
                 QStringLiteral("Impossibile salvare: il codice \"1\" è già usato da un altro record."));
        QCOMPARE(valore(QStringLiteral("SELECT NUMERO FROM Ordini WHERE RID = ?"), {uno}).toInt(), 1);
        QCOMPARE(valore(QStringLiteral("SELECT NUMERO FROM Ordini WHERE RID = ?"), {due}).toInt(), 2);
        // The new description was not written either: a refused number stops the whole update, not
        // just the number.
        QCOMPARE(valore(QStringLiteral("SELECT DESCRIZIONE FROM Ordini WHERE RID = ?"), {due}).toString(), QStringLiteral("Ordine 2"));
        // A free number is taken, grouping marks dropped.
        f->txtNumero->setText(QStringLiteral("1.005"));
        QVERIFY(f->saveRecord());
        QCOMPARE(valore(QStringLiteral("SELECT NUMERO FROM Ordini WHERE RID = ?"), {due}).toInt(), 1005);
        // The numbering starts from the new highest number: 1005 plus one.
        QCOMPARE(cOrdine::getProgressivo(kSrc).value_or(-1), 1006);
    }

    void numeroIntrovabile()
    {
        // The next number cannot be had: the save is refused and writes
        // nothing (never an order numbered 0).
        ordine(2147483647, m_ditta);
        frmOrdini* f = apri();
        compila(f);
        QVERIFY(!f->saveRecord());
        QCOMPARE(finestreErrore(), 1);
        // The error window was expected here; it is cleared so that the check in cleanup() does
        // not fail the test.
        m_env->msg().clear();
        // The one row is the order stored at the start.
        QCOMPARE(righe(), 1);
        QCOMPARE(f->chiave(), -1);
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
    }

    // --- Deleting -----------------------------------------------------------

    void eliminazione()
    {
        frmOrdini* f = apri();
        // A new card only clears, without a question.
        f->txtDescrizione->setText(QStringLiteral("bozza"));
        QTest::keyClick(f->txtDescrizione, Qt::Key_F7);
        // An empty list of calls shows that no question was asked, not even one answered by
        // default.
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(f->txtDescrizione->text(), QString());

        compila(f);
        QVERIFY(f->saveRecord());
        const qint32 k = f->chiave();
        // A product made from the order keeps its reference.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Prodotti (CODICE, FK_ORDINE) VALUES (?, ?)"),
                                 {QStringLiteral("P0001/2026"), k}, kSrc));
        // The answer is prepared before the call, because the question is asked and answered
        // inside deleteRecord().
        m_env->msg().answer(MsgResult::No);
        QVERIFY(!f->deleteRecord());
        QCOMPARE(m_env->msg().calls().last().text, QStringLiteral("Eliminare l' odine con progressivo 0001?"));
        QCOMPARE(m_env->msg().calls().last().buttons, MsgButtons::YesNo);
        QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Information);
        QCOMPARE(righe(), 1);
        // After a No the card still holds the same order, so the next deleteRecord() acts on it
        // again.
        QCOMPARE(f->chiave(), k);
        QCOMPARE(f->txtDescrizione->text(), QStringLiteral("Buste"));
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(f->deleteRecord());
        QCOMPARE(righe(), 0);
        QCOMPARE(f->chiave(), -1);
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        // The product still holds the old key although no order has it any more.
        QCOMPARE(valore(QStringLiteral("SELECT FK_ORDINE FROM Prodotti WHERE CODICE = ?"), {QStringLiteral("P0001/2026")}).toInt(), k);
    }

    // Another workstation deleted the order shown: saving it and deleting
    // it say so, and the order is not written back.
    void eliminatoAltrove()
    {
        frmOrdini* f = apri();
        compila(f);
        QVERIFY(f->saveRecord());
        // The row is deleted behind the window's back, so the window still holds a key that no
        // longer exists.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Ordini"), kSrc));
        const QString avviso = QStringLiteral("L'ordine non esiste più: è stato eliminato da un'altra postazione.");
        f->txtDescrizione->setText(QStringLiteral("Buste grandi"));
        m_env->msg().clear();
        QVERIFY(!f->saveRecord());
        QCOMPARE(m_env->msg().texts().last(), avviso);
        QCOMPARE(righe(), 0);
        m_env->msg().clear();
        // The question comes before the missing row is noticed, so a Yes is needed to reach the
        // warning.
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(!f->deleteRecord());
        QCOMPARE(m_env->msg().texts().last(), avviso);
        QCOMPARE(righe(), 0);
    }

    // --- Keys -------------------------------------------------------------------

    void tasti()
    {
        frmOrdini* f = apri();
        compila(f);
        cContaTasti conta;
        f->txtDescrizione->installEventFilter(&conta);
        QTest::keyClick(f->txtDescrizione, Qt::Key_F5);
        // The save happened, yet the field saw no key press: the window consumed F5.
        QCOMPARE(conta.n, 0);
        QCOMPARE(righe(), 1);
        QCOMPARE(f->txtDescrizione->text(), QStringLiteral("Buste"));
        f->txtDescrizione->removeEventFilter(&conta);
        // Two windows are independent.
        frmOrdini* g = apri();
        QCOMPARE(g->txtNumero->text(), QStringLiteral("(Auto)"));
        // The second window loads, by its number, the order the first has just saved, so both show
        // the same record before one of them is cleared.
        g->showData(0, 1);
        QCOMPARE(g->txtNumero->text(), QStringLiteral("00001"));
        QTest::keyClick(f->txtDescrizione, Qt::Key_F2);
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        QCOMPARE(g->txtNumero->text(), QStringLiteral("00001"));
        // Esc closes with unsaved input, asking nothing.
        f->txtDescrizione->setText(QStringLiteral("non salvato"));
        QTest::keyClick(f->txtDescrizione, Qt::Key_Escape);
        // The window is still read after Esc, so closing must not destroy it at once; cleanup()
        // deletes it later.
        QVERIFY(f->isChiuso());
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(righe(), 1);
    }
};

// The order printed through its report: the preview with its title, then
// the stand-in printer's PDF with the order's data and nothing of another
// order.
class tst_ordini_stampa : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    // Not owned: it points into the object handed over to setReportPrinters() and is valid only
    // while that one is installed.
    cStampantiPdf* m_printers = nullptr;
    // The printers in place before the test, put back in cleanup() so the replacement does not
    // outlast it.
    std::unique_ptr<cReportPrinters> m_saved;

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        auto p = std::make_unique<cStampantiPdf>();
        p->folder = m_env->dir();
        // The plain pointer has to be taken before the move, which leaves p empty.
        m_printers = p.get();
        m_saved = setReportPrinters(std::move(p));
        setStampante(QStringLiteral("Ufficio"));
        const QString reports = m_env->programFolder() + QStringLiteral("/AccessReports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        // The report is found two folders above the test data folder; cleanPath() resolves the
        // ".." parts, so a failure prints a readable path.
        const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                               + QStringLiteral("/../../reports/Ordini.qrp"));
        // QFile::copy() does not overwrite, so the target folder must not already hold the report.
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/Ordini.qrp")), qPrintable(source));
    }

    void cleanup()
    {
        // The windows are collected first and deleted afterwards. Deleting one may take another
        // with it, and the guarded pointer then turns null instead of being deleted twice.
        QList<QPointer<QWidget>> finestre;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmPreview*>(w) || qobject_cast<frmOrdini*>(w))
                finestre << w;
        for (const QPointer<QWidget>& w : std::as_const(finestre))
            delete w.data();
        // The earlier printers return before the environment goes away. From here on m_printers
        // must not be used.
        setReportPrinters(std::move(m_saved));
        m_env.reset();
    }

    void stampa()
    {
        const qint32 ditta = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE) VALUES (?, ?, ?)"),
            {12, QStringLiteral("C"), QStringLiteral("Cartiera Rossi")}, kSrc, QStringLiteral("RID"), QStringLiteral("Anagrafiche"));
        // Six distinct colours, so each use can be recognised in the printed text: Tinta0 for the
        // paper type, Tinta1 for the inside print, Tinta2 to Tinta5 for the four colours.
        qint32 colori[6];
        for (int i = 0; i < 6; ++i)
            colori[i] = ado().getIDByInsert(QStringLiteral("INSERT INTO Colori (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                                            {QStringLiteral("C%1").arg(i), QStringLiteral("Tinta%1").arg(i)}, kSrc,
                                            QStringLiteral("RID"), QStringLiteral("Colori"));
        const qint32 confezione = ado().getIDByInsert(QStringLiteral("INSERT INTO Confezioni (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                                                      {QStringLiteral("SC"), QStringLiteral("Scatola da cento")}, kSrc,
                                                      QStringLiteral("RID"), QStringLiteral("Confezioni"));
        // A second order of the same customer, there to show that the report is limited to the one
        // on screen.
        ordine(3, ditta, {{QStringLiteral("DESCRIZIONE"), QStringLiteral("Un altro ordine")}});
        const qint32 k = ordine(12, ditta,
                                {{QStringLiteral("DESCRIZIONE"), QStringLiteral("Buste commerciali")},
                                 {QStringLiteral("QUANTITA"), 12500},
                                 {QStringLiteral("FK_TIPOCARTA"), colori[0]},
                                 {QStringLiteral("FK_STAMPAINTERNA"), colori[1]},
                                 {QStringLiteral("STAMPAESTERNA"), 1},
                                 {QStringLiteral("FK_COLORE1"), colori[2]},
                                 {QStringLiteral("FK_COLORE2"), colori[3]},
                                 {QStringLiteral("FK_COLORE3"), colori[4]},
                                 {QStringLiteral("FK_COLORE4"), colori[5]},
                                 {QStringLiteral("FK_CONFEZIONE"), confezione}});
        // This window is not recorded anywhere; cleanup() finds it among the top-level widgets.
        auto* f = new frmOrdini;
        f->startMe(k);
        // The change is left unsaved to show that the report prints the stored order, not the text
        // on the card.
        f->txtDescrizione->setText(QStringLiteral("Non salvato"));
        QTest::keyClick(f->txtDescrizione, Qt::Key_F12);
        // Checked before the preview is used, so a report error is seen as such and not only as a
        // missing preview.
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        frmPreview* p = f->anteprima();
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Stampa Ordine n° 0012 del 05/03/2024 - Cartiera Rossi"));
        QCOMPARE(p->pageCount(), 1);
        // Printing starts from the preview's own button, so the PDF checked below comes from the
        // path the user takes.
        QTest::mouseClick(p->cmdAction[6], Qt::LeftButton);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(m_printers->pdfs.size(), 1);
        const QString testo = testoPdf(m_printers->pdfs.first());
        // These are descriptions and formatted values, not raw keys: quantity 12500 must appear as
        // 12.500 and the stored process 1 as OFFSET.
        for (const QString& s : {QStringLiteral("Cartiera Rossi"), QStringLiteral("Buste commerciali"), QStringLiteral("12.500"),
                                 QStringLiteral("OFFSET"), QStringLiteral("Tinta0"), QStringLiteral("Tinta1"),
                                 QStringLiteral("Tinta2"), QStringLiteral("Tinta5"), QStringLiteral("Scatola da cento"),
                                 QStringLiteral("0012")})
            QVERIFY2(testo.contains(s), qPrintable(s + QStringLiteral(" manca in:\n") + testo));
        QVERIFY(!testo.contains(QStringLiteral("Un altro ordine")));
        QVERIFY(!testo.contains(QStringLiteral("Non salvato")));
    }
};

int main(int argc, char** argv)
{
    // Widgets need a QApplication, so it is created before any test class runs and lives until the
    // last has finished.
    QApplication app(argc, argv);
    // tst_ordini takes the database kind in its constructor, while tst_ordini_stampa takes nothing
    // and opens SQLite by itself. The result becomes the exit code of the program.
    return eseguiPerTipo<tst_ordini, tst_ordini_stampa>(argc, argv);
}
#include "tst_ordini.moc"
