// The code fields of the customer order window, on SQLite and on MariaDB:
// the lists behind the look-up buttons, a row chosen there, codes typed
// and looked up when a field is left, the records created with "&Nuovo"
// coming back from their editors, and the number field loading an order.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/frmSimpleForm.h"
#include "orders/ui/frmOrdini.h"
#include "parties/ui/frmAnagrafica.h"
#include "support/bTestiLunghi.h"
#include "support/cPerTipo.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_ordiniCampi");

QVariant valore(const QString& sql, const QVariantList& p = {})
{
    return ado().getValueBySQL(sql, p, kSrc);
}

// Builds one "?" for each column name and binds the values in that order, so colonne and valori
// must match in length and position. Two columns give "INSERT INTO Colori (CODICE,DESCRIZIONE)
// VALUES (?,?)". Table and column names are joined in as plain text, so pass fixed names here and
// put data in valori. The result is the RID of the new row.
qint32 inserisci(const QString& sTabella, const QStringList& colonne, const QVariantList& valori)
{
    QStringList segnaposti;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        segnaposti << QStringLiteral("?");
    return ado().getIDByInsert(QStringLiteral("INSERT INTO ") + sTabella + QStringLiteral(" (") + colonne.join(u',')
                                   + QStringLiteral(") VALUES (") + segnaposti.join(u',') + u')',
                               valori, kSrc, QStringLiteral("RID"), sTabella);
}

qint32 codice(const QString& sTabella, const QString& sCodice, const QString& sDescrizione)
{
    return inserisci(sTabella, {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE")}, {sCodice, sDescrizione});
}

// The keys a list statement gives, in its order, and its column names.
QList<qint32> chiaviElenco(const QString& sql, QStringList* colonne = nullptr)
{
    QList<qint32> chiavi;
    // A null recordset becomes the single key -999. The fixture keys are checked to be above 0, so
    // a statement that gave no recordset fails the comparison and is not mistaken for an empty
    // list.
    RecordsetPtr rs = ado().getNewRecordset(sql, kSrc);
    if (!rs)
        return {-999};
    if (colonne) {
        colonne->clear();
        for (int i = 0; i < rs->fieldCount(); ++i)
            *colonne << rs->fieldName(i);
    }
    // The key is read from the first column, so a list statement has to select RID first for the
    // comparison with the fixture keys to mean anything.
    for (; !rs->isEOF(); rs->MoveNext())
        chiavi << rs->value(0).toInt();
    chiudiRecordset(rs);
    ado().disconnect();
    return chiavi;
}

// hasFocus() is true only inside the active window, so the focus checks depend on this step. A
// failed QVERIFY returns from this helper alone, not from the test that called it; that is why
// callers look at QTest::currentTestFailed() before going on.
void attiva(QWidget* w)
{
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Counts the F3 presses that reach a field.
class cContaF3 : public QObject
{
public:
    int n = 0;

protected:
    // The type is tested first because the cast to QKeyEvent holds only for key events. Returning
    // false lets the key go on to the field, so counting does not change what the window does with
    // F3.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3)
            ++n;
        return false;
    }
};

// The order window with its search dialog scripted: each search takes the
// next planned answer (0, nothing chosen, when none is left) and is kept.
class cOrdiniProva : public frmOrdini
{
public:
    // Answers are taken from the front, one for each search. A positive value is the RID of the
    // row chosen, -1 stands for "&Nuovo" and 0 for a cancelled dialog.
    QList<qint32> risposte;
    // Holds the statement and the "&Nuovo" flag of each search in the order they were made. Its
    // size therefore counts the searches, and the tests use it to prove that a dialog was or was
    // not asked for.
    QList<QPair<QString, bool>> ricerche;

protected:
    // Stands in for the modal dialog, which would otherwise stop the test waiting for a user. The
    // search is recorded before the answer is taken, so a cancelled one is kept as well.
    qint32 cerca(const QString& sSql, bool bVisualizzaNuovo) override
    {
        ricerche << qMakePair(sSql, bVisualizzaNuovo);
        return risposte.isEmpty() ? 0 : risposte.takeFirst();
    }
};

} // namespace

class tst_ordiniCampi : public QObject
{
    Q_OBJECT
public:
    explicit tst_ordiniCampi(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    // cleanup() deletes the window behind this pointer. Being a QPointer it then turns null and
    // does not dangle until the next apri().
    QPointer<cOrdiniProva> m_f;
    // Maps a fixture name to its RID and is filled once in initTestCase(). operator[] adds a 0
    // entry for an unknown name, so a misspelt name gives key 0 and not an error; use contains()
    // where a name may be missing.
    QMap<QString, qint32> m_k;

    // Opens the window on a new card, whose key is -1, and makes it active. The activation can
    // fail inside attiva(), and the pointer is returned even then, so the caller has to check
    // currentTestFailed() before using focus. The window has no parent; cleanup() deletes it.
    cOrdiniProva* apri()
    {
        m_f = new cOrdiniProva;
        m_f->startMe(-1, true, QString());
        attiva(m_f);
        return m_f;
    }

    // Types the text into the field and leaves it for the description.
    void lascia(QLineEdit* box, const QString& sTesto)
    {
        // The look-up under test runs when the focus leaves the field, so the field must really
        // have it first. The check fails for a field that is disabled or in an inactive window,
        // where the later step would otherwise leave nothing and look up nothing. As the focus
        // goes to txtDescrizione, this helper cannot test that field itself.
        box->setFocus(Qt::OtherFocusReason);
        QVERIFY(box->hasFocus());
        box->setText(sTesto);
        m_f->txtDescrizione->setFocus(Qt::OtherFocusReason);
        QVERIFY(!box->hasFocus());
    }

    QStringList messaggi() const { return m_env->msg().texts(); }

    // Only number and description vary. Customer, date and quantity are fixed, and m_k must
    // already hold "cliente", so this can be called only after initTestCase().
    qint32 ordine(qint32 lNumero, const QString& sDescrizione)
    {
        return inserisci(QStringLiteral("Ordini"),
                         {QStringLiteral("NUMERO"), QStringLiteral("DATA"), QStringLiteral("FK_DITTA"),
                          QStringLiteral("QUANTITA"), QStringLiteral("DESCRIZIONE")},
                         {lNumero, QDate(2024, 3, 5), m_k[QStringLiteral("cliente")], 10, sDescrizione});
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        const QStringList anagrafe{QStringLiteral("NUMERO"), QStringLiteral("TIPO"), QStringLiteral("DENOMINAZIONE"),
                                   QStringLiteral("CFISCALE"), QStringLiteral("PIVA")};
        // The three parties differ on purpose. Number 12 is short enough to need padding to
        // "0012", 12345 is longer than four digits, and 40 is a supplier, which the customers'
        // list must leave out but a typed number must find.
        m_k[QStringLiteral("cliente")] = inserisci(QStringLiteral("Anagrafiche"), anagrafe,
                                                   {12, QStringLiteral("C"), QStringLiteral("Cartiera Rossi"),
                                                    QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("01234567897")});
        // This name sorts before "Cartiera Rossi" while its number is higher and its row is
        // inserted later. The order expected in elenchi() thus tells a list sorted by name from
        // one sorted by number or by key.
        m_k[QStringLiteral("cliente2")] = inserisci(QStringLiteral("Anagrafiche"), anagrafe,
                                                    {12345, QStringLiteral("C"), QStringLiteral("Alfa Buste"), QString(), QString()});
        m_k[QStringLiteral("fornitore")] = inserisci(QStringLiteral("Anagrafiche"), anagrafe,
                                                     {40, QStringLiteral("F"), QStringLiteral("Bianchi Carta"), QString(), QString()});
        m_k[QStringLiteral("ROSSO")] = codice(QStringLiteral("Colori"), QStringLiteral("ROSSO"), QStringLiteral("Colore rosso"));
        m_k[QStringLiteral("VERDE")] = codice(QStringLiteral("Colori"), QStringLiteral("VERDE"), QStringLiteral("Colore verde"));
        m_k[QStringLiteral("A4")] = codice(QStringLiteral("FormatoCarta"), QStringLiteral("A4"), QStringLiteral("Foglio A4"));
        m_k[QStringLiteral("F1")] = codice(QStringLiteral("FormatoFinestra"), QStringLiteral("F1"), QStringLiteral("Finestra piccola"));
        m_k[QStringLiteral("SC")] = codice(QStringLiteral("Confezioni"), QStringLiteral("SC"), QStringLiteral("Scatola"));
        // A fixture that was not stored would leave a key of 0 or less, and 0 is also the key of a
        // code not found. Stopping here keeps such a failure from looking like a result in the
        // later tests.
        for (auto it = m_k.cbegin(); it != m_k.cend(); ++it)
            QVERIFY2(it.value() > 0, qPrintable(it.key()));
    }

    void init()
    {
        // Runs before each test and before each data row. Only the orders are emptied; the parties
        // and code tables from initTestCase() stay, so a test that adds a colour, a customer or a
        // window format deletes that row itself.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Ordini"), kSrc));
        m_env->msg().clear();
    }

    void cleanup()
    {
        // The windows are gathered first and deleted afterwards, because deleting one may take
        // another with it. The QPointer of a window already gone is null, and deleting null does
        // nothing.
        QList<QPointer<QWidget>> finestre;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<cEditorRecord*>(w))
                finestre << w;
        for (const QPointer<QWidget>& w : std::as_const(finestre))
            delete w.data();
        // Checked after each test, so an error window recorded since the last clear() fails the
        // test even if its own body did not look at the messages.
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }

    void cleanupTestCase() { m_env.reset(); }

    // Each button's list: the orders with their customer and no "&Nuovo",
    // the customers only, the rows of each code table; cancelling changes
    // nothing.
    void elenchi()
    {
        const qint32 o = ordine(3, QStringLiteral("Buste"));
        cOrdiniProva* f = apri();
        if (QTest::currentTestFailed())
            return;
        const QList<qint32> colori{m_k[QStringLiteral("ROSSO")], m_k[QStringLiteral("VERDE")]};
        // The position is the button's index: 0 orders, 1 customers, 3 paper format, 9, 11 and 12
        // window format, 10 packaging, and colours for the rest. Entry 1 leaves out the supplier's
        // key, so a list that showed all parties would fail.
        const QList<qint32> attesi[13] = {
            {o},
            {m_k[QStringLiteral("cliente2")], m_k[QStringLiteral("cliente")]},
            colori, {m_k[QStringLiteral("A4")]}, colori, colori, colori, colori, colori,
            {m_k[QStringLiteral("F1")]}, {m_k[QStringLiteral("SC")]}, {m_k[QStringLiteral("F1")]}, {m_k[QStringLiteral("F1")]},
        };
        for (int i = 0; i <= 12; ++i) {
            // No answer is planned here, so cerca() returns 0 and each click counts as a cancelled
            // dialog.
            f->cmdSfoglia_Click(i);
            QCOMPARE(f->ricerche.size(), i + 1);
            QCOMPARE(f->ricerche.last().second, i != 0);
            QStringList colonne;
            // The recorded statement is run on the real database, so the test checks the rows it
            // gives and their order and not the wording of the SQL.
            QCOMPARE(chiaviElenco(f->ricerche.last().first, &colonne), attesi[i]);
            if (i == 0)
                QCOMPARE(colonne, (QStringList{QStringLiteral("RID"), QStringLiteral("NUMERO"), QStringLiteral("DITTA"),
                                               QStringLiteral("DATA")}));
            // The headings of the customers' list (plain columns keep the
            // letter case the database gives them).
            if (i == 1)
                QCOMPARE(colonne.join(u'|').toUpper(),
                         QStringLiteral("RID|NUMERO|RAGIONE SOCIALE|CFISCALE|PARTITA IVA"));
        }
        // Out of range: no list.
        f->cmdSfoglia_Click(13);
        f->cmdSfoglia_Click(-1);
        QCOMPARE(f->ricerche.size(), 13);
        QCOMPARE(f->chiave(), -1);
        // After all the cancelled searches the code fields must still be as on a new card: no
        // text, and "-1" as the key kept in the tag.
        for (int i = 0; i < kNumRiferimentiOrdine; ++i) {
            QCOMPARE(f->campoRiferimento(i)->text(), QString());
            QCOMPARE(tag(f->campoRiferimento(i)), QStringLiteral("-1"));
        }
        // The buttons and F3 in a field open the same list; F3 still
        // reaches the field.
        f->cmdSfogliaCampo[10]->click();
        // The loop added the search of button i at position i, so ricerche[10] is what
        // cmdSfoglia_Click(10) asked for and can be compared with the search the real button
        // makes.
        QCOMPARE(f->ricerche.last().first, f->ricerche[10].first);
        f->txtTipoCarta->setFocus();
        cContaF3 conta;
        f->txtTipoCarta->installEventFilter(&conta);
        QTest::keyClick(f->txtTipoCarta, Qt::Key_F3);
        f->txtTipoCarta->removeEventFilter(&conta);
        QCOMPARE(conta.n, 1);
        // Thirteen searches from the loop, one from the button and one from this F3. An F3 handled
        // twice would make it 16.
        QCOMPARE(f->ricerche.size(), 15);
        QCOMPARE(f->ricerche.last().first, f->ricerche[2].first);
        // The order list by F3 in the number, a chosen order loaded.
        f->risposte = {o};
        f->txtNumero->setFocus();
        QTest::keyClick(f->txtNumero, Qt::Key_F3);
        QCOMPARE(f->ricerche.size(), 16);
        // The planned answer o is used up by this search. The key changing from -1 to o shows that
        // a chosen order is loaded into the window and not just written into the number field.
        QCOMPARE(f->chiave(), o);
        QCOMPARE(f->txtDescrizione->text(), QStringLiteral("Buste"));
        QCOMPARE(messaggi(), QStringList());
    }

    // A row chosen in a list fills its field and takes the focus there;
    // the customer shows his number with at least four digits.
    void sceltaDaElenco_data()
    {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("descrizione");
        QTest::newRow("cliente") << 1 << "cliente" << "0012" << "Cartiera Rossi";
        QTest::newRow("cliente a cinque cifre") << 1 << "cliente2" << "12345" << "Alfa Buste";
        QTest::newRow("tipo carta") << 2 << "VERDE" << "VERDE" << "Colore verde";
        QTest::newRow("formato carta") << 3 << "A4" << "A4" << "Foglio A4";
        QTest::newRow("confezione") << 10 << "SC" << "SC" << "Scatola";
        QTest::newRow("finestra 3") << 12 << "F1" << "F1" << "Finestra piccola";
    }
    void sceltaDaElenco()
    {
        QFETCH(int, indice);
        QFETCH(QString, chiave);
        QFETCH(QString, codice);
        QFETCH(QString, descrizione);
        cOrdiniProva* f = apri();
        if (QTest::currentTestFailed())
            return;
        // The focus starts in another field, so finding it in the filled field at the end proves
        // that the choice moved it.
        f->txtQuantita->setFocus();
        f->risposte = {m_k[chiave]};
        f->cmdSfoglia_Click(indice);
        QLineEdit* box = nullptr;
        // The field is found by its content and not from the button's index, as the two run on
        // different numberings. If none was filled, box stays null and the next check stops the
        // test.
        for (int i = 0; i < kNumRiferimentiOrdine; ++i)
            if (!f->campoRiferimento(i)->text().isEmpty())
                box = f->campoRiferimento(i);
        QVERIFY(box);
        QCOMPARE(box->text(), codice);
        QCOMPARE(tag(box), QString::number(m_k[chiave]));
        // Labels and fields share the end of their names: "txtDitta" without its first three
        // letters is "Ditta", which gives "lblDitta". A renamed field needs its label renamed too,
        // or findChild() returns null here.
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lbl") + box->objectName().mid(3))->text(), descrizione);
        // The check is repeated while events are processed, so a focus that is set a little later,
        // by a queued call, passes as well.
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(messaggi(), QStringList());
    }

    // Codes typed and the field left: looked up every time (the customer
    // among all parties by number), a code not found reported and emptied
    // with key 0, an emptied field with key -1.
    void campiCodice_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("chiave"); // a fixture name, or the key itself
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("cliente per numero") << "txtDitta" << "12" << "0012" << "cliente" << "Cartiera Rossi" << "";
        QTest::newRow("cliente con zeri") << "txtDitta" << "0012" << "0012" << "cliente" << "Cartiera Rossi" << "";
        QTest::newRow("fornitore nel campo cliente") << "txtDitta" << "40" << "0040" << "fornitore" << "Bianchi Carta" << "";
        // The two empty outcomes have different keys: 999 typed and not found leaves 0 with a
        // message, while a field the user emptied goes back to -1 without one.
        QTest::newRow("cliente inesistente") << "txtDitta" << "999" << "" << "0" << "" << "Codice: 999 inesistente!";
        QTest::newRow("cliente svuotato") << "txtDitta" << "" << "" << "-1" << "" << "";
        QTest::newRow("tipo carta") << "txtTipoCarta" << "ROSSO" << "ROSSO" << "ROSSO" << "Colore rosso" << "";
        QTest::newRow("colore inesistente") << "txtStampaInt" << "BLU" << "" << "0" << "" << "Codice: BLU inesistente!";
        QTest::newRow("colore svuotato") << "txtStampaInt" << "" << "" << "-1" << "" << "";
        QTest::newRow("formato carta") << "txtFormatoCarta" << "A4" << "A4" << "A4" << "Foglio A4" << "";
        QTest::newRow("finestra 2") << "txtFinestra2" << "F1" << "F1" << "F1" << "Finestra piccola" << "";
        // "F1" is a window format and not a packaging code. The row shows that a field searches
        // its own table only, as a match in another table would fill it.
        QTest::newRow("confezione inesistente") << "txtConfezione" << "F1" << "" << "0" << "" << "Codice: F1 inesistente!";
        QTest::newRow("colore 2 con OFFSET") << "txtColore2" << "VERDE" << "VERDE" << "VERDE" << "Colore verde" << "";
    }
    void campiCodice()
    {
        QFETCH(QString, campo);
        QFETCH(QString, testo);
        QFETCH(QString, codice);
        QFETCH(QString, chiave);
        QFETCH(QString, descrizione);
        QFETCH(QString, messaggio);
        cOrdiniProva* f = apri();
        if (QTest::currentTestFailed())
            return;
        // lascia() needs a field that accepts the focus, and the second colour is open only with
        // the OFFSET choice at index 1. gestColor() has to run after the index is set, since it
        // works from that choice.
        f->cmbStampaEsterna->setCurrentIndex(1);
        f->gestColor();
        auto* box = f->findChild<QLineEdit*>(campo);
        auto* lbl = f->findChild<QLabel*>(QStringLiteral("lbl") + campo.mid(3));
        QVERIFY(box && lbl);
        // What the field held before.
        setTag(box, QString::number(m_k[QStringLiteral("VERDE")]));
        // Key and description both start out stale. Without this an emptied field would pass on
        // the "-1" it has on a new card, even if leaving it did nothing.
        lbl->setText(QStringLiteral("prima"));
        lascia(box, testo);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(box->text(), codice);
        // The expected key is either a fixture name, turned into its RID, or the literal "0" or
        // "-1". contains() tells them apart without adding an empty entry to m_k, as operator[]
        // would.
        QCOMPARE(tag(box), m_k.contains(chiave) ? QString::number(m_k[chiave]) : chiave);
        QCOMPARE(lbl->text(), descrizione);
        // An empty text in the data row means that no message is expected, not a message with
        // empty text.
        QCOMPARE(messaggi(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
    }

    // The field is looked up again when it is left with the same text: a
    // description changed meanwhile shows, a code gone is reported again.
    void stessoTestoDiNuovo()
    {
        // This test has a colour of its own because it changes and then deletes the row; the
        // shared ROSSO and VERDE must stay as they are for the other tests.
        const qint32 k = codice(QStringLiteral("Colori"), QStringLiteral("GIALLO"), QStringLiteral("Giallo"));
        cOrdiniProva* f = apri();
        lascia(f->txtTipoCarta, QStringLiteral("GIALLO"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->lblTipoCarta->text(), QStringLiteral("Giallo"));
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Colori SET DESCRIZIONE = ? WHERE RID = ?"), {QStringLiteral("Giallo oro"), k}, kSrc));
        // The text put back is the one already there, so a field that looked up only changed text
        // would go on showing "Giallo" and fail the next check.
        lascia(f->txtTipoCarta, f->txtTipoCarta->text());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->lblTipoCarta->text(), QStringLiteral("Giallo oro"));
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Colori WHERE RID = ?"), {k}, kSrc));
        lascia(f->txtTipoCarta, f->txtTipoCarta->text());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Codice: GIALLO inesistente!")});
        QCOMPARE(tag(f->txtTipoCarta), QStringLiteral("0"));
        QCOMPARE(f->txtTipoCarta->text(), QString());
    }

    // A code not found is stored as Null; a customer not found refuses the
    // save with the customer's line.
    void salvataggioDopoCodiciInesistenti()
    {
        cOrdiniProva* f = apri();
        lascia(f->txtDitta, QStringLiteral("12"));
        if (QTest::currentTestFailed())
            return;
        f->txtQuantita->setText(QStringLiteral("5"));
        f->txtDescrizione->setText(QStringLiteral("Buste"));
        lascia(f->txtTipoCarta, QStringLiteral("NESSUNO"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(tag(f->txtTipoCarta), QStringLiteral("0"));
        m_env->msg().clear();
        QVERIFY(f->saveRecord());
        // The key 0 of a code not found names no row, so it must reach the column as Null and not
        // as 0. The customer, which was found, keeps its real key in the same save.
        QVERIFY(valore(QStringLiteral("SELECT FK_TIPOCARTA FROM Ordini WHERE RID = ?"), {f->chiave()}).isNull());
        QCOMPARE(valore(QStringLiteral("SELECT FK_DITTA FROM Ordini WHERE RID = ?"), {f->chiave()}).toInt(),
                 m_k[QStringLiteral("cliente")]);

        f->newRecord();
        lascia(f->txtDitta, QStringLiteral("999"));
        if (QTest::currentTestFailed())
            return;
        // Quantity and description are filled in so that the customer is the only thing missing
        // and the message has exactly one line.
        f->txtQuantita->setText(QStringLiteral("5"));
        f->txtDescrizione->setText(QStringLiteral("Buste"));
        // Leaving the field has already reported "Codice: 999 inesistente!". Clearing that message
        // leaves only the refusal of the save to compare.
        m_env->msg().clear();
        QVERIFY(!f->saveRecord());
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Attenzione:\n - Campo [Ditta] Obbligatorio.\n")});
        // The one row is the order saved in the first half; the refused save added nothing.
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Ordini")).toInt(), 1);
    }

    // "&Nuovo" in the customer list: the card saved and closed fills the
    // customer (the focus stays where it was); a card closed unsaved
    // changes nothing.
    void nuovoCliente()
    {
        cOrdiniProva* f = apri();
        if (QTest::currentTestFailed())
            return;
        f->risposte = {-1};
        f->cmdSfoglia_Click(1);
        QVERIFY(f->mFrmDitta);
        QCOMPARE(f->mFrmDitta->elemento(), QStringLiteral("Ditta"));
        QVERIFY(f->mFrmDitta->apertoPerNuovo());
        // Opening the card must not touch the field yet, as the new customer is handed back only
        // when the card closes.
        QCOMPARE(f->txtDitta->text(), QString());
        f->mFrmDitta->cmbTipo->setCurrentIndex(0);
        f->mFrmDitta->txtDenominazione->setText(QStringLiteral("Nuova Cartotecnica"));
        QVERIFY(f->mFrmDitta->saveRecord());
        const qint32 k = f->mFrmDitta->chiave();
        // The number was not typed in the card, so it is read back from the stored row. The
        // expected text is built from it with the same padding to four digits: 41, for example,
        // would show as "0041".
        const int numero = valore(QStringLiteral("SELECT NUMERO FROM Anagrafiche WHERE RID = ?"), {k}).toInt();
        QVERIFY(numero > 0);
        attiva(f);
        if (QTest::currentTestFailed())
            return;
        // The order window is made active again first, since the card had taken over. The focus is
        // then put on the quantity so that the check after close() can show it did not move.
        f->txtQuantita->setFocus();
        f->mFrmDitta->close();
        QCOMPARE(f->txtDitta->text(), QString::number(numero).rightJustified(4, u'0'));
        QCOMPARE(tag(f->txtDitta), QString::number(k));
        QCOMPARE(f->lblDitta->text(), QStringLiteral("Nuova Cartotecnica"));
        QVERIFY(f->txtQuantita->hasFocus());

        f->risposte = {-1};
        f->cmdSfoglia_Click(1);
        QVERIFY(f->mFrmDitta);
        f->mFrmDitta->close();
        QCOMPARE(f->txtDitta->text(), QString::number(numero).rightJustified(4, u'0'));
        QCOMPARE(tag(f->txtDitta), QString::number(k));
        QCOMPARE(messaggi(), QStringList());
        // The order was not saved in this test, so no order refers to the customer and the row can
        // go.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Anagrafiche WHERE RID = ?"), {k}, kSrc));
    }

    // Two code-table editors open at once: only the last one opened hands
    // its record back, into its own field, which takes the focus.
    void nuoviCodiciTabella()
    {
        cOrdiniProva* f = apri();
        if (QTest::currentTestFailed())
            return;
        f->risposte = {-1, -1};
        f->cmdSfoglia_Click(2);
        // The second click makes mFrmSimple point to the other editor, so the first one needs a
        // pointer of its own to be filled in and closed later.
        QPointer<frmSimpleForm> primo = f->mFrmSimple;
        QVERIFY(primo);
        QCOMPARE(primo->elemento(), QStringLiteral("Tipo Carta"));
        QCOMPARE(primo->tabella(), QStringLiteral("Colori"));
        QVERIFY(primo->windowTitle().startsWith(QStringLiteral("Colore Tipo Carta")));
        f->cmdSfoglia_Click(11);
        QPointer<frmSimpleForm> secondo = f->mFrmSimple;
        QVERIFY(secondo && secondo != primo);
        QCOMPARE(secondo->elemento(), QStringLiteral("Formato Finestra2"));
        QCOMPARE(secondo->tabella(), QStringLiteral("FormatoFinestra"));

        // QVERIFY leaves only this lambda when it fails, so each call is followed by a look at
        // currentTestFailed().
        auto compila = [](frmSimpleForm* e, const QString& c, const QString& d) {
            e->findChild<QLineEdit*>(QStringLiteral("txtCodice"))->setText(c);
            e->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->setText(d);
            QVERIFY(e->saveRecord());
        };
        compila(primo, QStringLiteral("NERO"), QStringLiteral("NERO OPACO"));
        if (QTest::currentTestFailed())
            return;
        // The first editor did save a record, so what keeps the field empty is that the order
        // window now listens to the second editor only.
        primo->close();
        QCOMPARE(f->txtTipoCarta->text(), QString());
        QCOMPARE(tag(f->txtTipoCarta), QStringLiteral("-1"));
        compila(secondo, QStringLiteral("F9"), QStringLiteral("FINESTRA GRANDE"));
        if (QTest::currentTestFailed())
            return;
        // The key is read while the editor is still open, because the window may be gone after
        // close().
        const qint32 k = secondo->chiave();
        attiva(f);
        if (QTest::currentTestFailed())
            return;
        secondo->close();
        QCOMPARE(f->txtFinestra2->text(), QStringLiteral("F9"));
        QCOMPARE(tag(f->txtFinestra2), QString::number(k));
        QCOMPARE(f->lblFinestra2->text(), QStringLiteral("FINESTRA GRANDE"));
        QTRY_VERIFY(f->txtFinestra2->hasFocus());
        // Three fields share the window format table, so the element name "Formato Finestra2"
        // alone decides the target. The first field staying empty shows that the table was not
        // used to choose it.
        QCOMPARE(f->txtFinestra->text(), QString());

        // The hand-back itself: each element name to its own field; a
        // negative key or an unknown name changes nothing.
        f->mFrmSimple_evtUnloadWithRecord(QStringLiteral("Colore3"), m_k[QStringLiteral("ROSSO")]);
        // The element names count from 1 and the array from 0, so "Colore3" belongs to
        // txtColore[2].
        QCOMPARE(f->txtColore[2]->text(), QStringLiteral("ROSSO"));
        f->mFrmSimple_evtUnloadWithRecord(QStringLiteral("Confezioni"), m_k[QStringLiteral("SC")]);
        QCOMPARE(f->txtConfezione->text(), QStringLiteral("SC"));
        f->mFrmSimple_evtUnloadWithRecord(QStringLiteral("Stampa Interna"), -1);
        f->mFrmSimple_evtUnloadWithRecord(QStringLiteral("Colore"), m_k[QStringLiteral("ROSSO")]);
        f->mFrmDitta_evtUnloadWithRecord(QStringLiteral("Cliente"), m_k[QStringLiteral("cliente")]);
        // Key 0 is tried with the right element name, so it is the key alone that must keep the
        // field empty, and without a "not found" message.
        f->mFrmDitta_evtUnloadWithRecord(QStringLiteral("Ditta"), 0);
        QCOMPARE(f->txtStampaInt->text(), QString());
        QCOMPARE(f->txtDitta->text(), QString());
        QCOMPARE(messaggi(), QStringList());
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Colori WHERE CODICE = ?"), {QStringLiteral("NERO")}, kSrc));
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM FormatoFinestra WHERE CODICE = ?"), {QStringLiteral("F9")}, kSrc));
    }

    // Leaving the number field loads the order with the number typed; an
    // unknown number leaves an empty new card, "(Auto)" does nothing, a
    // loaded order is read again (unsaved edits dropped).
    void campoNumero_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("caricato"); // the card starts on order 12
        QTest::addColumn<QString>("risultato"); // the order number loaded, "nuovo" or "invariato"
        QTest::newRow("esistente") << "12" << false << "12";
        QTest::newRow("con zeri e spazi") << " 0012 " << false << "12";
        QTest::newRow("inesistente") << "99" << false << "nuovo";
        QTest::newRow("inesistente da un ordine") << "99" << true << "nuovo";
        QTest::newRow("(Auto)") << "(Auto)" << false << "invariato";
        QTest::newRow("12a") << "12a" << false << "12";
        QTest::newRow("zero") << "0" << false << "invariato";
        QTest::newRow("ricarica") << "" << true << "12";
        // The field groups thousands when it is left: 1005 is never read
        // as 1.005, order 1.
        QTest::newRow("migliaia") << "1005" << false << "1005";
        QTest::newRow("migliaia col punto") << "1.005" << false << "1005";
    }
    void campoNumero()
    {
        QFETCH(QString, testo);
        QFETCH(bool, caricato);
        QFETCH(QString, risultato);
        QMap<QString, qint32> ordini;
        // Order 1 is there as a trap: if the grouped text "1.005" were read as a decimal number,
        // it would be found and loaded in place of order 1005.
        for (int n : {1, 12, 1005})
            ordini[QString::number(n)] = ordine(n, QStringLiteral("Ordine %1").arg(n));
        cOrdiniProva* f = apri();
        if (QTest::currentTestFailed())
            return;
        if (caricato) {
            f->showData(ordini[QStringLiteral("12")], 0);
            QCOMPARE(f->chiave(), ordini[QStringLiteral("12")]);
        }
        // This unsaved text tells the three outcomes apart: loading an order replaces it with
        // "Ordine n", a new card empties it, and a field that does nothing leaves it. The key
        // alone would not do, as a new card and an untouched one both have -1.
        f->txtDescrizione->setText(QStringLiteral("non salvata"));
        const qint32 prima = f->chiave();
        // An empty text in the data row means leaving the field with what it already shows, which
        // is how the "ricarica" row asks for its own order again.
        lascia(f->txtNumero, testo.isEmpty() ? f->txtNumero->text() : testo);
        if (QTest::currentTestFailed())
            return;
        if (ordini.contains(risultato)) {
            QCOMPARE(f->chiave(), ordini[risultato]);
            QCOMPARE(f->txtDescrizione->text(), QStringLiteral("Ordine ") + risultato);
        } else if (risultato == QLatin1String("nuovo")) {
            QCOMPARE(f->chiave(), -1);
            QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
            QCOMPARE(f->txtDescrizione->text(), QString());
        } else {
            QCOMPARE(f->chiave(), prima);
            QCOMPARE(f->txtDescrizione->text(), QStringLiteral("non salvata"));
        }
        QCOMPARE(messaggi(), QStringList());
    }

    // The print descriptions take what their columns hold, the code fields
    // what the code of the row they name holds (the customer, by number, 20).
    void lunghezzeCampi_data()
    {
        testiLunghi::colonneDigitati();
        QTest::newRow("descrizione stampa interna") << "txtDescStampaInt" << 300 << 255;
        QTest::newRow("descrizione stampa esterna") << "txtDescStampaEst" << 300 << 255;
        QTest::newRow("colore 1") << "txtColore1" << 60 << 20;
        QTest::newRow("confezione") << "txtConfezione" << 60 << 20;
        QTest::newRow("ditta") << "txtDitta" << 60 << 20;
    }
    void lunghezzeCampi()
    {
        apri();
        m_f->cmbStampaEsterna->setCurrentIndex(1); // OFFSET: every colour field open
        m_f->gestColor();
        testiLunghi::digitaOltre(m_f);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<tst_ordiniCampi>(argc, argv);
}
#include "tst_ordiniCampi.moc"
