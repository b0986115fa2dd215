// The bill-of-materials window as the user drives it from the keyboard:
// opening, the keys and the unsaved-changes question, the barcode box with a
// fixed clock, the code box, the prices of the lines, the prefix search kept
// per user, a product created from the look-up, and printing. On SQLite and
// on MariaDB.

#include "common/bCodiciFiscali.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "common/ui/frmRicerca.h"
#include "orders/ui/cRigheDistintaBase.h"
#include "orders/ui/frmDistintaBase.h"
#include "platform/ui/cListView.h"
#include "products/bCodiciProdotto.h"
#include "products/ui/frmProdotto.h"
#include "support/bTestiLunghi.h"
#include "support/cPerTipo.h"
#include "support/cStampantiPdf.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Passed as the source name to the database calls made from here, so an error they report can be
// told apart from one raised by the window's own code.
const QString kSrc = QStringLiteral("tst_frmDistintaBase");

// Reads one value straight from the database, past the window, so a check on what was stored does
// not depend on what the card shows.
QVariant valore(const QString& sql, const QVariantList& p = {})
{
    return ado().getValueBySQL(sql, p, kSrc);
}

// Returns the RID of the new row. The fixtures feed these keys into later inserts as foreign keys,
// so master rows must be inserted before the rows that point at them.
qint32 inserisci(const QString& sql, const QVariantList& p)
{
    return ado().getIDByInsert(sql, p, kSrc, QStringLiteral("RID"), QString());
}

// Runs azione on the modal dialog of type T as soon as it is up.
template <class T>
void quandoModale(std::function<void(T*)> azione)
{
    // The closure holds a shared pointer to itself: it must still exist when the timer fires,
    // after quandoModale() has returned, and it must be able to schedule itself again.
    auto prova = std::make_shared<std::function<void()>>();
    *prova = [azione, prova] {
        // The cast gives null both when no modal window is up and when the one on top is of
        // another type. Either way the attempt is repeated 20 ms later, so a slow opening does no
        // harm.
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d) {
            QTimer::singleShot(20, *prova);
            return;
        }
        azione(d);
    };
    // A zero timer fires when events are next processed, normally in the dialog's own loop.
    // Callers therefore arm this before the key that opens the dialog, because that key press does
    // not return until the dialog closes.
    QTimer::singleShot(0, *prova);
}

// The search dialog, scripted: chooses the row showing sTesto, presses
// "&Nuovo" when sTesto is empty.
void scegliInRicerca(const QString& sTesto, QStringList* colonne = nullptr)
{
    // The text is copied into the closure but colonne stays a bare pointer, so the caller's list
    // must live until the dialog has closed.
    quandoModale<frmRicerca>([sTesto, colonne](frmRicerca* r) {
        auto* l = r->findChild<QTreeWidget*>();
        // The titles are read before any button is pressed, while the list is sure to exist.
        if (colonne) {
            colonne->clear();
            for (int c = 0; c < l->columnCount(); ++c)
                *colonne << l->headerItem()->text(c);
        }
        if (sTesto.isEmpty()) {
            r->findChild<QPushButton*>(QStringLiteral("cmdNuovo"))->click();
            return;
        }
        // The comparison is on the whole cell text in any column, so a code and a description both
        // work. The scan does not stop at a match: with several, the last one stays current. With
        // none, OK is pressed on whatever row was current.
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            for (int c = 0; c < l->columnCount(); ++c)
                if (l->topLevelItem(i)->text(c) == sTesto)
                    l->setCurrentItem(l->topLevelItem(i));
        r->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
}

// Leaving a field as the Tab key does.
void lascia(QWidget* w)
{
    // The event is sent straight to the widget instead of moving the real focus, so it works even
    // when the window is not active. sendEvent() is synchronous: the handler has finished when the
    // call returns, and the checks can follow at once.
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

void entra(QWidget* w)
{
    // The counterpart of lascia(), used where a field reacts to being entered.
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// The list picker of the product look-up: chooses the code planned and
// remembers the codes it was shown.
class cSceltaProva
{
public:
    // The code to pick. It is read when the picker runs, so it can be set or changed after
    // construction.
    QString scelta;
    // Codes offered by the latest call, sorted. They are replaced on each call, not accumulated.
    QStringList mostrati;
    cSceltaProva()
    {
        // Installs the scripted picker and keeps the one it replaces. The lambda captures this, so
        // the object must stay where it was built for as long as the picker is installed.
        m_prima = setSelettoreElenco([this](cRecordset& rs, const QString&, bool, bool) {
            cSceltaElenco s;
            mostrati.clear();
            for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
                mostrati << rs.text(QStringLiteral("CODICE"));
            // Sorting makes the comparison independent of the order in which the database returns
            // the rows.
            mostrati.sort();
            // The first pass left the recordset at its end, so the second has to start again from
            // the first row.
            for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
                if (rs.text(QStringLiteral("CODICE")) == scelta) {
                    s.bSelected = true;
                    // The choice is handed back as the row's RID, not as its code.
                    s.ridScelti << qint32(rs.integer(QStringLiteral("RID")));
                    return s;
                }
            // Reached when the planned code is not among the rows: the result goes back with no
            // row chosen, but mostrati is still filled for the checks.
            return s;
        });
    }
    // Puts the earlier picker back, even when a failed check leaves the test early, so no call can
    // reach a destroyed object.
    ~cSceltaProva() { setSelettoreElenco(std::move(m_prima)); }

private:
    SelettoreElenco m_prima;
};

} // namespace

// Each run works on one kind of database. initTestCase() builds master data once, init() resets
// the program's globals before each test row, and cleanup() destroys the windows and deletes the
// bills after it. VAT rates, products and the customer are shared by the tests, so one that alters
// or adds such a row has to undo it itself. The usual path is: store a bill with distinta(), open
// the window with apri(), drive it with keys or focus events, then check the fields, the recorded
// messages and the tables.
class TestFrmDistintaBase : public QObject
{
    Q_OBJECT
public:
    explicit TestFrmDistintaBase(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    // Owns the database session and the scripted message boxes. Answers are queued before the
    // action that asks, and the calls made are read back afterwards.
    std::unique_ptr<cTestEnv> m_env;
    // The printers that were in place before the tests, kept so that cleanupTestCase() can put
    // them back.
    std::unique_ptr<cReportPrinters> m_stampanti;
    // Non-owning: the object belongs to the report code from setReportPrinters() until the earlier
    // printers are put back.
    cStampantiPdf* m_pdf = nullptr;
    // Guarded pointers, because a window might already be gone when cleanup() comes to delete it.
    QList<QPointer<frmDistintaBase>> m_finestre;
    // RIDs of the master rows, filled by initTestCase() and bound as foreign keys or compared with
    // the tags of the fields.
    qint32 m_iva22 = 0, m_iva10 = 0, m_pz = 0, m_cat = 0, m_gruppo = 0, m_cliente = 0;
    qint32 m_vite = 0, m_viteLunga = 0, m_dado = 0, m_libera = 0;
    int m_n = 0;

    // Opens the window on the bill with key lRid, or on a new card for -1. It has no parent, so it
    // is recorded in m_finestre and cleanup() deletes it.
    frmDistintaBase* apri(qint32 lRid = -1)
    {
        auto* f = new frmDistintaBase;
        m_finestre << f;
        f->startMe(lRid, false);
        return f;
    }

    qint32 codice(const QString& sTabella, const QString& sCodice, const QString& sDescrizione)
    {
        // A table name cannot be bound as a parameter, so it is joined into the statement. Callers
        // pass literals.
        return inserisci(QStringLiteral("INSERT INTO ") + sTabella + QStringLiteral(" (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                         {sCodice, sDescrizione});
    }

    qint32 prodotto(const QString& sCodice, const QString& sDescrizione, double dListino1, double dListino2)
    {
        // Needs m_iva22 and m_pz to be set already. DISTINTABASE is 0, which keeps these rows out
        // of the delete in cleanup().
        return inserisci(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, LISTINO1, LISTINO2, FK_IVA, "
                                        "FK_UNITAMISURA, DISABILITATO, DISTINTABASE) VALUES (?, ?, ?, ?, ?, ?, 0, 0)"),
                         {sCodice, sDescrizione, dListino1, dListino2, m_iva22, m_pz});
    }

    // A stored bill with one line of the screw at 5,00 stored and a
    // free-text line at 3,50.
    qint32 distinta(const QString& sCodice, const QString& sBarcode, const QString& sExtra, const QString& sDescrizione)
    {
        // The code is stored with a leading # while the card shows it without: KIT1 goes in as
        // #KIT1, and the box reads KIT1 next to the # label.
        const qint32 k = inserisci(QStringLiteral("INSERT INTO DistintaBase (CODICE, BARCODE, EXTRACOD, DESCRIZIONE, "
                                                  "FK_CATEGORIA, FK_UM) VALUES (?, ?, ?, ?, ?, ?)"),
                                   {QString(QStringLiteral("#") + sCodice), sBarcode, sExtra, sDescrizione, m_cat, m_pz});
        // The stored price of 5 differs on purpose from the customer's price of 18, so a test can
        // tell which of the two the window shows.
        inserisci(QStringLiteral("INSERT INTO DistintaBaseDettagli (FK_DistintaBase, FK_Prodotto, CodProdotto, "
                                 "DescProdotto, Quantita, Prezzo, FK_Iva, ValoreIva, Pos, FK_UM) "
                                 "VALUES (?, ?, 'VITE', 'Vite a legno', 2, 5, ?, 22, 1, ?)"),
                  {k, m_vite, m_iva22, m_pz});
        // This line has a NULL unit and a 10% VAT rate, so it also covers loading a line without a
        // unit and mixing rates in one bill.
        inserisci(QStringLiteral("INSERT INTO DistintaBaseDettagli (FK_DistintaBase, FK_Prodotto, CodProdotto, "
                                 "DescProdotto, Quantita, Prezzo, FK_Iva, ValoreIva, Pos, FK_UM) "
                                 "VALUES (?, ?, '/D', 'Montaggio', 1, 3.5, ?, 10, 2, NULL)"),
                  {k, m_libera, m_iva10});
        return k;
    }

    // riga counts from 1, as the checks do, while the list counts from 0. colonna is one of the
    // cRigheDistinta columns.
    static QString cella(frmDistintaBase* f, int riga, int colonna)
    {
        return f->righe->lswElenco->text(riga - 1, colonna);
    }

    bool attiva(QWidget* w)
    {
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        // Must come before the first insert: the helpers work on the connection opened here.
        QUARNELO_APRI_DB(*m_env, m_kind);
        m_iva22 = inserisci(QStringLiteral("INSERT INTO Iva (CODICE, DESCRIZIONE, VALORE) VALUES ('V22', 'Ordinaria', 22)"), {});
        m_iva10 = inserisci(QStringLiteral("INSERT INTO Iva (CODICE, DESCRIZIONE, VALORE) VALUES ('V10', 'Ridotta', 10)"), {});
        m_pz = codice(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"), QStringLiteral("Pezzi"));
        m_cat = codice(QStringLiteral("CategorieMerceologiche"), QStringLiteral("FER"), QStringLiteral("Ferramenta"));
        m_gruppo = codice(QStringLiteral("Gruppi"), QStringLiteral("KIT"), QStringLiteral("Confezioni"));
        // The default customer buys on list 2 with 10% off.
        m_cliente = inserisci(QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE, LISTINO, SCONTO) "
                                             "VALUES (7, 'C', 'Banco', 2, 10)"),
                              {});
        // With the customer above, the sale prices become 18 for VITE (20 less 10%) and 27 for
        // VITELUNGA (30 less 10%). List 1 holds other figures, so a price taken from the wrong
        // list shows up.
        m_vite = prodotto(QStringLiteral("VITE"), QStringLiteral("Vite a legno"), 10, 20);
        m_viteLunga = prodotto(QStringLiteral("VITELUNGA"), QStringLiteral("Vite lunga"), 11, 30);
        m_dado = prodotto(QStringLiteral("DADO"), QStringLiteral("Dado M6"), 1, 2);
        // The free-text product is not inserted here but looked up in the database as opened. A
        // missing row would give 0, which the check on m_libera below catches.
        m_libera = valore(QStringLiteral("SELECT RID FROM Prodotti WHERE CODICE = '/D'")).toInt();
        // A failed insert would leave its message here. Stopping now avoids a string of misleading
        // failures in the tests that follow.
        QVERIFY2(m_env->msg().calls().isEmpty(), qPrintable(m_env->msg().texts().join(u'|')));
        QVERIFY(m_libera > 0);

        auto p = std::make_unique<cStampantiPdf>();
        p->folder = m_env->dir();
        // The raw pointer is taken before the move, after which p is empty. It lets stampa() look
        // at the PDFs produced.
        m_pdf = p.get();
        m_stampanti = setReportPrinters(std::move(p));
        setStampante(QStringLiteral("Ufficio"));
        const QString reports = m_env->programFolder() + QStringLiteral("/AccessReports");
        QDir().mkpath(reports);
        // The path is stored with its trailing slash.
        gReportPath = reports + u'/';
        const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                               + QStringLiteral("/../../reports/DistintaBase.qrp"));
        // QFile::copy() refuses to overwrite, so a report left by an earlier run has to be removed
        // first.
        QFile::remove(reports + QStringLiteral("/DistintaBase.qrp"));
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/DistintaBase.qrp")), qPrintable(source));
    }

    void init()
    {
        // Tests change some of these globals, such as the decimals in prezziDelleRighe() and the
        // reader character in carattereLettore(). Setting them before each row keeps the tests
        // independent of their order.
        gDecimaliDopo = 2;
        gRigaLibera = QStringLiteral("/");
        gClientePredefinito = m_cliente;
        gLaserChar.clear();
        // Drops recorded messages, so the counts in a test start from zero.
        m_env->msg().clear();
        prodotti::setOrologio({});
    }

    void cleanup()
    {
        // Qt Test calls cleanup() after a failed test too, so a fixed clock cannot leak into the
        // next one.
        prodotti::setOrologio({});
        // Previews and product editors are opened by the bill window, not by apri(), so they are
        // not in m_finestre and have to be found among the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmPreview*>(w) || qobject_cast<frmProdotto*>(w))
                w->deleteLater();
        // Deleting a null pointer does nothing, so a window that is already gone needs no test.
        for (const QPointer<frmDistintaBase>& f : std::as_const(m_finestre))
            delete f.data();
        m_finestre.clear();
        // deleteLater() waits for an event loop, and none need run between tests. Flushing the
        // deletions here makes the windows disappear before their rows are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Lines go before their bills, so no line is left pointing at a bill that no longer
        // exists.
        ado().executeSQL(QStringLiteral("DELETE FROM DistintaBaseDettagli"), kSrc);
        ado().executeSQL(QStringLiteral("DELETE FROM DistintaBase"), kSrc);
        // DISTINTABASE = 1 marks the product rows that stand for bills. VITE, VITELUNGA and the
        // other fixtures carry 0 and remain for the next test.
        ado().executeSQL(QStringLiteral("DELETE FROM Prodotti WHERE DISTINTABASE = 1"), kSrc);
    }

    void cleanupTestCase()
    {
        // Done before the environment is torn down. m_pdf must not be used after this.
        setReportPrinters(std::move(m_stampanti));
        m_env.reset();
    }

    void apertura_data()
    {
        QTest::addColumn<int>("chiave");
        QTest::addColumn<bool>("memorizzata");
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("0") << 0 << false;
        // The 1 is only a placeholder: the real key is known once the test has inserted the bill,
        // and memorizzata tells it to use that one.
        QTest::newRow("distinta memorizzata") << 1 << true;
    }
    void apertura()
    {
        QFETCH(int, chiave);
        QFETCH(bool, memorizzata);
        // A bill is stored in the new-card rows too, which shows that the keys -1 and 0 do not
        // pick up an existing one.
        const qint32 k = distinta(QStringLiteral("KIT1"), QStringLiteral("2000000000015"), QStringLiteral("EX1"),
                                  QStringLiteral("Kit viti"));
        frmDistintaBase* f = apri(memorizzata ? k : chiave);
        // The message argument may be evaluated even when the check holds, so first() is reached
        // only if the list has an entry.
        QVERIFY2(m_env->msg().calls().isEmpty(), qPrintable(m_env->msg().texts().join(u'|') + (m_env->msg().calls().isEmpty() ? QString() : m_env->msg().calls().first().error.descrizione + QStringLiteral(" @ ") + m_env->msg().calls().first().error.routine + QStringLiteral(" ") + m_env->msg().calls().first().error.avanzate)));
        // Filling the fields on opening must not count as an edit, or closing an untouched card
        // would ask to save.
        QVERIFY(!f->modificato());
        const QStringList suggerimenti{f->cmdCommand[0]->toolTip(), f->cmdCommand[1]->toolTip(),
                                       f->cmdCommand[2]->toolTip(), f->cmdCommand[3]->toolTip(),
                                       f->cmdCommand[4]->toolTip()};
        QCOMPARE(suggerimenti, (QStringList{"Nuovo [F2]", "Salva [F5]", "Elimina [F7]", "Aggiorna [F11]", "Stampa [F12]"}));
        QCOMPARE(f->lblPrecodice->text(), QStringLiteral("#"));
        if (!memorizzata) {
            QCOMPARE(f->lblRID->text(), QStringLiteral("-1"));
            QCOMPARE(f->windowTitle(), QStringLiteral("Distinta Base"));
            QVERIFY(f->txtCodice->text().isEmpty());
            QVERIFY(!f->txtCodice->isReadOnly());
            QCOMPARE(f->righe->lswElenco->rowCount(), 0);
            // A field's text is the code and its tag the key of the chosen row. The tag -1 means
            // nothing is chosen.
            QCOMPARE(tag(f->txtCategoria), QStringLiteral("-1"));
            return;
        }
        QCOMPARE(f->lblRID->text(), QString::number(k));
        QCOMPARE(f->windowTitle(), QStringLiteral("Distinta Base: Kit viti"));
        QCOMPARE(f->txtCodice->text(), QStringLiteral("KIT1"));
        // Once a bill is stored its code is locked; on a new card the box is open.
        QVERIFY(f->txtCodice->isReadOnly());
        QCOMPARE(f->txtBarCode->text(), QStringLiteral("2000000000015"));
        QCOMPARE(f->txtExtraCod->text(), QStringLiteral("EX1"));
        QCOMPARE(f->txtCategoria->text(), QStringLiteral("FER"));
        QCOMPARE(f->lblCategoria->text(), QStringLiteral("Ferramenta"));
        QCOMPARE(f->txtUnitaMisura->text(), QStringLiteral("PZ"));
        QCOMPARE(f->righe->lswElenco->rowCount(), 2);
        QCOMPARE(cella(f, 1, cRigheDistinta::CO), QStringLiteral("VITE"));
        QCOMPARE(cella(f, 2, cRigheDistinta::CO), QStringLiteral("/D"));
    }

    // F2 on a changed card asks to save first (No drops the edits); F7 asks,
    // deletes the bill with its product record and leaves a new card.
    void nuovaEdElimina()
    {
        const qint32 k = distinta(QStringLiteral("KIT7"), QStringLiteral("2000000000091"), QString(),
                                  QStringLiteral("Kit sette"));
        // The bill's product record is tied to it by the code, here #KIT7. Storing it lets the
        // last check show that F7 deletes both.
        ado().executeSQL(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, DISTINTABASE) VALUES ('#KIT7', 'Kit sette', 1)"),
                         kSrc);
        frmDistintaBase* f = apri(k);
        // The added character makes the card changed and also appears in the question, which ends
        // in "sette!?": the text quoted is the edited description, not the stored one.
        QTest::keyClicks(f->txtDescrizione, QStringLiteral("!"));
        // The answer is queued first because the question is asked inside the key press.
        m_env->msg().answer(MsgResult::No);
        QTest::keyClick(f->txtDescrizione, Qt::Key_F2);
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Salvare le modifiche alla Distinta Kit sette!?")});
        QCOMPARE(m_env->msg().calls().first().buttons, MsgButtons::YesNo);
        QCOMPARE(f->lblRID->text(), QStringLiteral("-1"));
        QVERIFY(!f->txtCodice->isReadOnly());
        QCOMPARE(f->righe->lswElenco->rowCount(), 0);
        QVERIFY(!f->modificato());

        m_env->msg().clear();
        // The label holds the key that F11 reloads from. Writing k there brings the bill back onto
        // the card, and the description without its exclamation mark then proves that No saved
        // nothing.
        f->lblRID->setText(QString::number(k));
        QTest::keyClick(f->txtDescrizione, Qt::Key_F11);
        QCOMPARE(f->txtDescrizione->text(), QStringLiteral("Kit sette"));
        m_env->msg().answer(MsgResult::Yes);
        QTest::keyClick(f->txtDescrizione, Qt::Key_F7);
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Eliminare la distinta [Kit sette]?")});
        QCOMPARE(f->lblRID->text(), QStringLiteral("-1"));
        QVERIFY(f->txtDescrizione->text().isEmpty());
        QVERIFY(!f->txtCodice->isReadOnly());
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM DistintaBase")).toInt(), 0);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE CODICE = '#KIT7'")).toInt(), 0);
    }

    // A product line shows today's sale price of the default customer (list
    // 2 less 10%), whatever it was saved at; a free-text line its own price.
    // The amount has 2 decimals whatever the program's decimals.
    void prezziDelleRighe()
    {
        // With 3 decimals the prices show three digits while the amounts keep two, so the two
        // formats can be told apart.
        gDecimaliDopo = 3;
        const qint32 k = distinta(QStringLiteral("KIT2"), QStringLiteral("2000000000022"), QString(),
                                  QStringLiteral("Kit prezzi"));
        frmDistintaBase* f = apri(k);
        QCOMPARE(cella(f, 1, cRigheDistinta::PZ), QStringLiteral("18,000"));
        // Quantity 2 at 18 makes 36, and 22% VAT brings it to 43.92.
        QCOMPARE(cella(f, 1, cRigheDistinta::IM), QStringLiteral("43,92"));
        QCOMPARE(cella(f, 2, cRigheDistinta::PZ), QStringLiteral("3,500"));
        // Quantity 1 at 3.50 plus 10% VAT makes 3.85.
        QCOMPARE(cella(f, 2, cRigheDistinta::IM), QStringLiteral("3,85"));

        // List 2 at 30 less 10% gives 27 after the reload, although the line still has 5 stored.
        // The free-text line does not follow any list and stays at 3.50.
        ado().executeSQL(QStringLiteral("UPDATE Prodotti SET LISTINO2 = 30 WHERE RID = ?"), {m_vite}, kSrc);
        QTest::keyClick(f->txtDescrizione, Qt::Key_F11);
        QCOMPARE(cella(f, 1, cRigheDistinta::PZ), QStringLiteral("27,000"));
        QCOMPARE(cella(f, 2, cRigheDistinta::PZ), QStringLiteral("3,500"));
        // VITE is shared by the tests, so its list price goes back to 20.
        ado().executeSQL(QStringLiteral("UPDATE Prodotti SET LISTINO2 = 20 WHERE RID = ?"), {m_vite}, kSrc);
    }

    // The keys and the unsaved-changes question on closing.
    void chiusura_data()
    {
        QTest::addColumn<int>("azione");   // 0 category chosen, 1 unit chosen, 2 group chosen, 3 typed
        QTest::addColumn<int>("risposta"); // -1 none expected, else the answer
        QTest::addColumn<bool>("chiusa");
        // A category or unit chosen in its look-up leaves the card unchanged, so closing asks
        // nothing. A group chosen the same way does mark it as changed.
        QTest::newRow("categoria, nessuna domanda") << 0 << -1 << true;
        QTest::newRow("unità, nessuna domanda") << 1 << -1 << true;
        QTest::newRow("gruppo, domanda") << 2 << int(MsgResult::No) << true;
        QTest::newRow("digitato, Annulla") << 3 << int(MsgResult::Cancel) << false;
        // If the save asked for on closing fails, the window has to stay open, or the typed text
        // would be lost.
        QTest::newRow("digitato, Sì con salvataggio fallito") << 3 << int(MsgResult::Yes) << false;
        QTest::newRow("digitato, No") << 3 << int(MsgResult::No) << true;
    }
    void chiusura()
    {
        QFETCH(int, azione);
        QFETCH(int, risposta);
        QFETCH(bool, chiusa);
        frmDistintaBase* f = apri();
        switch (azione) {
        case 0:
            // The dialog script is armed before F3, since the key press blocks until the dialog is
            // closed.
            scegliInRicerca(QStringLiteral("FER"));
            QTest::keyClick(f->txtCategoria, Qt::Key_F3);
            QCOMPARE(f->txtCategoria->text(), QStringLiteral("FER"));
            QCOMPARE(tag(f->txtCategoria), QString::number(m_cat));
            break;
        case 1:
            scegliInRicerca(QStringLiteral("PZ"));
            QTest::keyClick(f->txtUnitaMisura, Qt::Key_F3);
            QCOMPARE(f->lblUnitaMisura->text(), QStringLiteral("Pezzi"));
            break;
        case 2:
            scegliInRicerca(QStringLiteral("KIT"));
            QTest::keyClick(f->txtGruppo, Qt::Key_F3);
            QCOMPARE(tag(f->txtGruppo), QString::number(m_gruppo));
            break;
        default:
            // A description and nothing else: the save is refused for the
            // missing barcode.
            QTest::keyClicks(f->txtDescrizione, QStringLiteral("Bozza"));
            break;
        }
        // For Yes a second answer is queued: the refused save shows a message of its own, which is
        // closed with Ok.
        if (risposta >= 0) {
            m_env->msg().answer(MsgResult(risposta));
            if (risposta == int(MsgResult::Yes))
                m_env->msg().answer(MsgResult::Ok);
        }
        QTest::keyClick(f->txtDescrizione, Qt::Key_Escape);
        if (risposta < 0) {
            QCOMPARE(m_env->msg().calls().size(), 0);
        } else {
            QVERIFY(!m_env->msg().calls().isEmpty());
            // Only the first call is checked, because the Yes row records the refusal after the
            // question.
            const cScriptedCall& c = m_env->msg().calls().first();
            // The description is read from the card after closing, as the object outlives it until
            // cleanup(). In the group row it is empty, so the question ends with a space and the
            // question mark.
            QCOMPARE(c.text, QStringLiteral("Salvare le modifiche alla Distinta ") + f->txtDescrizione->text()
                                 + QStringLiteral("?"));
            QCOMPARE(c.buttons, MsgButtons::YesNoCancel);
            QCOMPARE(c.icon, MsgIcon::Question);
        }
        QCOMPARE(f->isChiuso(), chiusa);
        // No row may store a bill, not even the one that answers Yes, since that save is refused.
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM DistintaBase")).toInt(), 0);
    }

    // F4 toggles the prefix search; its state survives the window through
    // the user's settings.
    void prefissoF4()
    {
        frmDistintaBase* f = apri();
        // The starting state comes from the saved settings and is not assumed. The checks compare
        // against it.
        const bool prima = f->chkLike->isChecked();
        QTest::keyClick(f->txtDescrizione, Qt::Key_F4);
        QCOMPARE(f->chkLike->isChecked(), !prima);
        // The prefix search is a preference of the user and not part of the bill, so toggling it
        // must not lead to a question on closing.
        QVERIFY(!f->modificato());
        QTest::keyClick(f->txtDescrizione, Qt::Key_Escape);
        QVERIFY(f->isChiuso());
        frmDistintaBase* g = apri();
        QCOMPARE(g->chkLike->isChecked(), !prima);
        // Toggled back and closed so that the setting ends as it was found. The third window
        // confirms that this state was kept as well.
        QTest::keyClick(g->txtDescrizione, Qt::Key_F4);
        QTest::keyClick(g->txtDescrizione, Qt::Key_Escape);
        QCOMPARE(apri()->chkLike->isChecked(), prima);
    }

    // The product field: exact code, barcode or extra code, or the
    // beginning of codes with the prefix search ticked; the price of the
    // default customer; the price panel for a free-text code.
    void campoProdotto()
    {
        // Installed for the whole test and removed when it goes out of scope.
        cSceltaProva picker;
        picker.scelta = QStringLiteral("VITELUNGA");
        frmDistintaBase* f = apri();
        cRigheDistintaBase* r = f->righe;
        // Set explicitly, as the ticked state follows the user's settings.
        f->chkLike->setChecked(false);
        r->txtProdotto->setText(QStringLiteral("VIT"));
        lascia(r->txtProdotto);
        // With the prefix search off VIT must match exactly. No product has that code, so the
        // message appears and the typed text stays for correction.
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice: VIT inesistente!")});
        QCOMPARE(r->txtProdotto->text(), QStringLiteral("VIT"));
        QVERIFY(r->txtDescProdotto->text().isEmpty());

        m_env->msg().clear();
        f->chkLike->setChecked(true);
        // The same text now matches the beginnings of two codes, so the picker opens and takes
        // VITELUNGA.
        lascia(r->txtProdotto);
        QCOMPARE(picker.mostrati, (QStringList{QStringLiteral("VITE"), QStringLiteral("VITELUNGA")}));
        QCOMPARE(r->txtProdotto->text(), QStringLiteral("VITELUNGA"));
        QCOMPARE(tag(r->txtProdotto), QString::number(m_viteLunga));
        QCOMPARE(r->txtDescProdotto->text(), QStringLiteral("Vite lunga"));
        QCOMPARE(r->txtIva->text(), QStringLiteral("V22"));
        QCOMPARE(tag(r->txtIva), QString::number(m_iva22));
        QCOMPARE(r->lblIva->text(), QStringLiteral("Ordinaria"));
        QCOMPARE(r->lblUM->text(), QStringLiteral("PZ"));
        // List 2 at 30 less the customer's 10% gives 27.
        QCOMPARE(r->txtPrezzo->text(), QStringLiteral("27,00"));
        // The window is not shown in this test, so isVisible() would be false for any child.
        // isHidden() tells whether the panel itself was hidden.
        QVERIFY(r->pctPrezzo->isHidden());
        // Filling the edit row from a look-up is not yet a change to the bill.
        QVERIFY(!f->modificato());

        // A description changed for the product stays when it is chosen again.
        r->txtDescProdotto->setText(QStringLiteral("Vite lunga zincata"));
        r->txtProdotto->setText(QStringLiteral("VITELUNGA"));
        f->chkLike->setChecked(false);
        // Emptying the tag removes the key of the product chosen before, so the field is looked up
        // from its text.
        setTag(r->txtProdotto, QString());
        lascia(r->txtProdotto);
        QCOMPARE(r->txtDescProdotto->text(), QStringLiteral("Vite lunga zincata"));

        // The code begins with the free-line prefix that init() sets to a slash, which is what
        // brings up the price panel.
        r->txtProdotto->setText(QStringLiteral("/D"));
        lascia(r->txtProdotto);
        QVERIFY(!r->pctPrezzo->isHidden());
        QCOMPARE(r->txtDescProdotto->text(), QStringLiteral("RIGA DESCRITTIVA"));

        // An emptied code must also clear what the last product left behind, including the VAT
        // text and the tags, or the next line could inherit them.
        r->txtProdotto->clear();
        lascia(r->txtProdotto);
        QCOMPARE(tag(r->txtProdotto), QStringLiteral("-1"));
        QVERIFY(r->txtIva->text().isEmpty());
        QCOMPARE(tag(r->lblIva), QStringLiteral("-1"));
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // The barcode box, with the clock at 5 March 2013 14:07:09.
    void barcode_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<bool>("prodottoConCodice"); // a product already holds the clock's code
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<QString>("domanda");        // empty: nothing asked
        // The clock read as two digits each for year, month, day, hour, minute and second gives 12
        // digits. The EAN-13 check digit, 5 here, completes 1303051407095.
        const QString d = QStringLiteral("130305140709");
        const QString codice = d + QString::number(getEAN13ChekDigit(d));
        // When that code is taken the next second is tried, with its own check digit:
        // 1303051407101.
        const QString dopo = QStringLiteral("130305140710") + QString::number(getEAN13ChekDigit(QStringLiteral("130305140710")));
        QTest::newRow("vuoto") << QString() << false << codice << QString();
        QTest::newRow("vuoto, codice già di un prodotto") << QString() << true << dopo << QString();
        QTest::newRow("13 cifre giuste") << codice << false << codice << QString();
        // Adding 1 modulo 10 gives a single digit that is sure to differ from the right one. The
        // question then names the correct digit.
        QTest::newRow("13 cifre, controllo sbagliato")
            << d + QString::number((getEAN13ChekDigit(d) + 1) % 10) << false
            << d + QString::number((getEAN13ChekDigit(d) + 1) % 10)
            << QStringLiteral("Codice a Barre non valido!\nIl Check Code corretto è: ") + QString::number(getEAN13ChekDigit(d))
                   + QStringLiteral("\n\nSi desidera continuare?");
        // Twelve digits are not a full code, so the question cannot name a correct digit and
        // leaves that sentence out.
        QTest::newRow("12 cifre") << d << false << d
                                  << QStringLiteral("Codice a Barre non valido!\n\nSi desidera continuare?");
    }
    void barcode()
    {
        QFETCH(QString, digitato);
        QFETCH(bool, prodottoConCodice);
        QFETCH(QString, atteso);
        QFETCH(QString, domanda);
        prodotti::setOrologio([] { return QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9)); });
        // Computed by the product code under the fixed clock, so the stored product holds the very
        // code an empty box would be given.
        const QString codice = prodotti::barcodeDaData(prodotti::adesso());
        // DISTINTABASE is 1 so that cleanup() removes the row.
        if (prodottoConCodice)
            ado().executeSQL(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, BARCODE, DISTINTABASE) "
                                            "VALUES ('#ALTRO', 'Altro', ?, 1)"),
                             {codice}, kSrc);
        frmDistintaBase* f = apri();
        f->show();
        f->txtBarCode->setText(digitato);
        // Yes means carry on with the doubtful code, which is why the expected text in those rows
        // equals what was typed.
        if (!domanda.isEmpty())
            m_env->msg().answer(MsgResult::Yes);
        lascia(f->txtBarCode);
        QCOMPARE(f->txtBarCode->text(), atteso);
        if (domanda.isEmpty()) {
            QCOMPARE(m_env->msg().calls().size(), 0);
        } else {
            QCOMPARE(m_env->msg().texts(), QStringList{domanda});
            QCOMPARE(m_env->msg().calls().first().buttons, MsgButtons::YesNo);
            QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Exclamation);
        }
        // Making or checking a barcode does not save the card or load another bill.
        QCOMPARE(f->lblRID->text(), QStringLiteral("-1"));
    }

    // Two bills whose barcodes were made in one second: the second is saved
    // with the next code, so that the till finds one article per code.
    void barcodeDiDueDistinteNelloStessoSecondo()
    {
        prodotti::setOrologio([] { return QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9)); });
        frmDistintaBase* a = apri();
        frmDistintaBase* b = apri();
        for (frmDistintaBase* f : {a, b}) {
            f->show();
            lascia(f->txtBarCode);
        }
        // Neither bill is saved yet, so nothing in the database marks the code as taken and both
        // windows propose the same one.
        QCOMPARE(a->txtBarCode->text(), b->txtBarCode->text());
        int n = 0;
        // The first save stores the shared code. The second then finds it in use and has to move
        // on, changing its own box as well.
        for (frmDistintaBase* f : {a, b}) {
            f->txtCodice->setText(QStringLiteral("K%1").arg(++n));
            f->txtDescrizione->setText(QStringLiteral("Kit %1").arg(n));
            r_riga(f);
            QVERIFY(f->saveRecord());
        }
        QVERIFY(a->txtBarCode->text() != b->txtBarCode->text());
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(DISTINCT BARCODE) FROM DistintaBase")).toInt(), 2);
        // The product record written with the bill must carry the replaced barcode too, not the
        // one first proposed.
        QCOMPARE(valore(QStringLiteral("SELECT BARCODE FROM Prodotti WHERE CODICE = '#K2'")).toString(),
                 b->txtBarCode->text());
    }

    // Another bill's barcode or extra code typed in the barcode box loads it.
    void barcodeDiUnAltraDistinta_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::newRow("codice a barre") << "2000000000039";
        QTest::newRow("codice extra") << "EXTRA3";
    }
    void barcodeDiUnAltraDistinta()
    {
        QFETCH(QString, digitato);
        const qint32 k = distinta(QStringLiteral("KIT3"), QStringLiteral("2000000000039"), QStringLiteral("EXTRA3"),
                                  QStringLiteral("Kit tre"));
        frmDistintaBase* f = apri();
        f->show();
        f->txtBarCode->setText(digitato);
        lascia(f->txtBarCode);
        QCOMPARE(f->lblRID->text(), QString::number(k));
        QCOMPARE(f->txtDescrizione->text(), QStringLiteral("Kit tre"));
        // EXTRA3 is not a valid barcode, yet no question appears: a code that names a bill loads
        // it without the format question.
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // A new barcode typed on a stored bill names no other bill: the card
    // stays changed and closing asks, instead of dropping the edit.
    void barcodeCambiatoResta()
    {
        const qint32 k = distinta(QStringLiteral("KIT6"), QStringLiteral("2000000000077"), QString(),
                                  QStringLiteral("Kit sei"));
        frmDistintaBase* f = apri(k);
        f->txtBarCode->clear();
        // The new code has a correct check digit, so the format question stays out of the way and
        // the silence checked below concerns the look-up alone.
        QTest::keyClicks(f->txtBarCode, QStringLiteral("2000000000084"));
        lascia(f->txtBarCode);
        QCOMPARE(m_env->msg().calls().size(), 0);
        QVERIFY(f->modificato());
        // Cancel keeps the window open, so the test can go on with the same card.
        m_env->msg().answer(MsgResult::Cancel);
        QTest::keyClick(f->txtDescrizione, Qt::Key_Escape);
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Salvare le modifiche alla Distinta Kit sei?")});
        QVERIFY(!f->isChiuso());

        // Passing over the bill's own barcode keeps what was typed.
        f->refreshRecord();
        // The reload has dropped the barcode typed above, so the description is now the one
        // change. Had leaving the box loaded the bill again, the text would be back to "Kit sei".
        QTest::keyClicks(f->txtDescrizione, QStringLiteral(" grande"));
        lascia(f->txtBarCode);
        QCOMPARE(f->txtDescrizione->text(), QStringLiteral("Kit sei grande"));
        QVERIFY(f->modificato());
    }

    // A code typed on a new card loads the bill with that code when there is
    // one: the card is then unchanged and closing asks nothing. Otherwise
    // the card stays as typed, still changed: closing asks, and a
    // description typed before the code is not lost silently.
    void campoCodice_data()
    {
        QTest::addColumn<bool>("esiste");
        QTest::addColumn<bool>("descrizionePrima");
        QTest::newRow("#AB12 esiste") << true << false;
        QTest::newRow("#AB12 esiste, descrizione prima") << true << true;
        QTest::newRow("#AB12 non esiste") << false << false;
        QTest::newRow("#AB12 non esiste, descrizione prima") << false << true;
    }
    void campoCodice()
    {
        QFETCH(bool, esiste);
        QFETCH(bool, descrizionePrima);
        const qint32 k = esiste ? distinta(QStringLiteral("AB12"), QStringLiteral("2000000000046"), QString(),
                                           QStringLiteral("Kit AB"))
                                : 0;
        frmDistintaBase* f = apri();
        f->show();
        if (descrizionePrima)
            QTest::keyClicks(f->txtDescrizione, QStringLiteral("Bozza"));
        entra(f->txtCodice);
        // The # label takes the pale yellow of the box while it has the focus and goes back to
        // white on leaving, so the two look like one field.
        QCOMPARE(f->lblPrecodice->palette().color(QPalette::Window), QColor(255, 255, 192));
        // Typed in lower case and shown in capitals.
        QTest::keyClicks(f->txtCodice, QStringLiteral("ab12"));
        QCOMPARE(f->txtCodice->text(), QStringLiteral("AB12"));
        QVERIFY(f->modificato());
        lascia(f->txtCodice);
        QCOMPARE(f->lblPrecodice->palette().color(QPalette::Window), QColor(255, 255, 255));
        QCOMPARE(f->lblRID->text(), esiste ? QString::number(k) : QStringLiteral("-1"));
        QCOMPARE(f->txtCodice->text(), QStringLiteral("AB12"));
        QCOMPARE(f->txtCodice->isReadOnly(), esiste);
        // Loading the bill replaces what was typed, so nothing is left to save. Without a match
        // the typed card is still pending.
        QCOMPARE(f->modificato(), !esiste);
        if (!esiste) {
            QCOMPARE(f->txtDescrizione->text(), descrizionePrima ? QStringLiteral("Bozza") : QString());
            // No lets the window close without trying to save, so isChiuso() is expected true in
            // the four rows.
            m_env->msg().answer(MsgResult::No);
        }
        QTest::keyClick(f->txtBarCode, Qt::Key_Escape);
        QVERIFY2(f->isChiuso(), qPrintable(m_env->msg().texts().join(u'|')));
        QCOMPARE(m_env->msg().calls().size(), esiste ? 0 : 1);
        if (!esiste)
            QVERIFY(m_env->msg().texts().first().startsWith(QStringLiteral("Salvare le modifiche alla Distinta")));
    }

    // A bill chosen in the code's look-up replaces a changed card without
    // asking; the columns of the look-up carry their titles.
    void ricercaDistinta()
    {
        distinta(QStringLiteral("KIT5"), QStringLiteral("2000000000060"), QStringLiteral("EX5"), QStringLiteral("Kit cinque"));
        frmDistintaBase* f = apri();
        QTest::keyClicks(f->txtDescrizione, QStringLiteral("non salvato"));
        QVERIFY(f->modificato());
        // Filled through a pointer while the dialog is open, so it has to outlive the F3 key press
        // below.
        QStringList colonne;
        scegliInRicerca(QStringLiteral("Kit cinque"), &colonne);
        QTest::keyClick(f->txtCodice, Qt::Key_F3);
        // Only the first four columns are compared; further ones do not affect the test.
        QCOMPARE(colonne.mid(0, 4), (QStringList{"CODICE", "DESCRIZIONE", "Codice a Barre", "Codice Extra"}));
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(f->txtDescrizione->text(), QStringLiteral("Kit cinque"));
        QCOMPARE(f->righe->lswElenco->rowCount(), 2);
        QVERIFY(!f->modificato());
    }

    // The barcode reader's header character is dropped in the barcode and
    // product fields only.
    void carattereLettore()
    {
        // init() empties it again before the next test.
        gLaserChar = QStringLiteral("$");
        frmDistintaBase* f = apri();
        QTest::keyClicks(f->txtBarCode, QStringLiteral("$800"));
        QCOMPARE(f->txtBarCode->text(), QStringLiteral("800"));
        QTest::keyClicks(f->righe->txtProdotto, QStringLiteral("$VI"));
        QCOMPARE(f->righe->txtProdotto->text(), QStringLiteral("VI"));
        QTest::keyClicks(f->txtDescrizione, QStringLiteral("a$b"));
        QCOMPARE(f->txtDescrizione->text(), QStringLiteral("a$b"));
    }

    // "&Nuovo" in the product look-up: the saved product fills the edit row
    // (code, description, unit, VAT) and the price arrives on leaving the
    // field.
    void nuovoProdottoDallaRicerca()
    {
        // Defaults for a new product. They differ from the fixtures' 22% VAT, so V10 in the edit
        // row shows that the value came from the product just created.
        gRidIvaProdotti = m_iva10;
        gRidUMProdotti = m_pz;
        frmDistintaBase* f = apri();
        f->show();
        // An empty text makes the script press the button for a new product instead of choosing a
        // row.
        scegliInRicerca(QString());
        QTest::keyClick(f->righe->txtProdotto, Qt::Key_F3);
        // The editor may not be up as soon as the key press returns, so the check is retried while
        // events are processed.
        QTRY_VERIFY(f->editoreProdotto());
        // A guarded pointer, since the editor can be destroyed once it is closed.
        QPointer<cEditorRecord> ed = f->editoreProdotto();
        auto* p = qobject_cast<frmProdotto*>(ed.data());
        QVERIFY(p);
        p->txtCodice1->setText(QStringLiteral("BULLONE"));
        p->txtDescrizione->setText(QStringLiteral("Bullone M8"));
        p->txtListino1->setText(QStringLiteral("4,00"));
        p->txtListino2->setText(QStringLiteral("5,00"));
        QVERIFY(p->saveRecord());
        p->chiudi();
        cRigheDistintaBase* r = f->righe;
        QCOMPARE(r->txtProdotto->text(), QStringLiteral("BULLONE"));
        const qint32 rid = valore(QStringLiteral("SELECT RID FROM Prodotti WHERE CODICE = 'BULLONE'")).toInt();
        QCOMPARE(tag(r->txtProdotto), QString::number(rid));
        QCOMPARE(r->txtDescProdotto->text(), QStringLiteral("Bullone M8"));
        QCOMPARE(r->lblUM->text(), QStringLiteral("PZ"));
        QCOMPARE(r->txtIva->text(), QStringLiteral("V10"));
        QCOMPARE(tag(r->txtIva), QString::number(m_iva10));
        QVERIFY(f->modificato());
        // At this point the product's data have arrived but the price has not: it is worked out by
        // the focus-out handler.
        QCOMPARE(r->txtPrezzo->text(), QStringLiteral("0,00"));
        lascia(r->txtProdotto);
        // List 2 at 5 less 10% gives 4.50.
        QCOMPARE(r->txtPrezzo->text(), QStringLiteral("4,50"));
        // cleanup() deletes only rows with DISTINTABASE = 1, so this ordinary product is removed
        // here.
        ado().executeSQL(QStringLiteral("DELETE FROM Prodotti WHERE CODICE = 'BULLONE'"), kSrc);
    }

    // Lines built from the keyboard, saved, and printed: the preview on the
    // bill's key and the PDF with its lines; a bill never saved prints
    // nothing.
    void stampa()
    {
        frmDistintaBase* f = apri();
        f->show();
        // A new card has no key to print from, so F12 must open no preview.
        QTest::keyClick(f->txtDescrizione, Qt::Key_F12);
        QVERIFY(!f->anteprima());

        f->txtCodice->setText(QStringLiteral("STAMPA"));
        f->txtBarCode->setText(QStringLiteral("2000000000053"));
        f->txtDescrizione->setText(QStringLiteral("Kit da stampare"));
        r_riga(f);
        QTest::keyClick(f->txtDescrizione, Qt::Key_F5);
        // Saving replaces the -1 in the label with the new key, which the print then works from.
        const qint32 k = f->lblRID->text().toInt();
        QVERIFY(k > 0);
        QVERIFY(!f->modificato());
        QTest::keyClick(f->txtDescrizione, Qt::Key_F12);
        frmPreview* p = f->anteprima();
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Stampa Distinta Base: Kit da stampare"));
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QTest::mouseClick(p->cmdAction[6], Qt::LeftButton);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        // The recorder is shared by the tests of a run, and this is the one that prints, so
        // exactly one PDF is expected.
        QCOMPARE(m_pdf->pdfs.size(), 1);
        // The text is taken out of the PDF itself, which proves that the report received the
        // bill's data and not just that a file was made.
        const QString testo = testoPdf(m_pdf->pdfs.last());
        for (const QString& s : {QStringLiteral("Kit da stampare"), QStringLiteral("VITE"), QStringLiteral("Vite a legno"),
                                 QStringLiteral("2000000000053")})
            QVERIFY2(testo.contains(s), qPrintable(s + QStringLiteral(" manca in:\n") + testo));
    }

private:
    // One line of the screw typed in the edit row and applied.
    void r_riga(frmDistintaBase* f)
    {
        cRigheDistintaBase* r = f->righe;
        // The prefix search must be off: VITE is also the beginning of VITELUNGA, so with it on
        // the code would match two products and open the picker.
        f->chkLike->setChecked(false);
        r->txtProdotto->setText(QStringLiteral("VITE"));
        // Leaving the field looks the product up and fills the row, so it has to come before the
        // button that applies the line.
        lascia(r->txtProdotto);
        r->cmdAction[0]->click();
    }

    // The kit is a product row: its barcode and extra code take what the
    // product's columns hold, the code fields what the code of the row they
    // name holds, whatever is typed.
    void lunghezzeCampi_data()
    {
        testiLunghi::colonneDigitati();
        QTest::newRow("codice a barre") << "txtBarCode" << 60 << 50;
        QTest::newRow("codice extra") << "txtExtraCod" << 60 << 50;
        QTest::newRow("categoria") << "txtCategoria" << 60 << 20;
        QTest::newRow("unita di misura") << "txtUnitaMisura" << 60 << 20;
    }
    void lunghezzeCampi()
    {
        frmDistintaBase* f = apri();
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        testiLunghi::digitaOltre(f);
    }
};

int main(int argc, char** argv)
{
    // Must exist before any widget is created, and outlives the runs because it belongs to main().
    QApplication app(argc, argv);
    return eseguiPerTipo<TestFrmDistintaBase>(argc, argv);
}

#include "tst_frmDistintaBase.moc"
