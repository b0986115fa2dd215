// The journal entry window at work: its keys and the Shift indicator, the
// code boxes and their lookups, the number and year boxes, the entry list,
// the lock on entries that belong to a document, the entries pre-filled
// from a document or an instalment, the related windows and the print, on
// both database kinds.

#include "accounting/cPrimaNota.h"
#include "accounting/ui/frmPrimaNota.h"
#include "accounting/ui/frmRiepilogoScadenze.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "common/ui/frmRicerca.h"
#include "common/ui/frmSimpleForm.h"
#include "doctypes/ui/frmCausali.h"
#include "parties/ui/frmAnagrafica.h"
#include "parties/ui/frmPagamenti.h"
#include "support/bTestiLunghi.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cStampantiPdf.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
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

// Runs azione on the modal dialog of type T as soon as it is up.
template <class T>
void quandoModale(std::function<void(T*)> azione)
{
    // The function has to schedule itself again, so it lives in a shared_ptr that it also
    // captures. It thereby outlasts this call, which returns before the dialog exists.
    auto prova = std::make_shared<std::function<void()>>();
    *prova = [azione, prova] {
        // The cast gives null both when no modal widget is up and when another type is, and in
        // either case a new try follows after 20 ms.
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d) {
            QTimer::singleShot(20, *prova);
            return;
        }
        azione(d);
    };
    // The first try waits for the next turn of the event loop. A modal dialog runs a loop of its
    // own, so the action can work on it while the call that opened it is still blocked. Hence
    // quandoModale() has to be called before the dialog is opened.
    QTimer::singleShot(0, *prova);
}

// What the search dialog showed, and the row chosen by the text of one of
// its cells ("" cancels, "&Nuovo" presses that button).
struct cRicercaVista {
    QString titolo;
    QStringList colonne;
    QStringList righe; // the cells of column 1, in list order
    // Stays false when the dialog has no such button, and also when the button is there but
    // hidden.
    bool bNuovo = false;
};

// Call it before the step that opens the search. The view is filled later through the pointer,
// while the dialog runs, so it must live at least until that step returns.
void rispondiRicerca(cRicercaVista* vista, const QString& sScelta, const QString& sFiltro = QString())
{
    quandoModale<frmRicerca>([vista, sScelta, sFiltro](frmRicerca* r) {
        auto* l = r->findChild<QTreeWidget*>();
        if (!sFiltro.isEmpty()) {
            for (QLineEdit* e : r->findChildren<QLineEdit*>())
                if (e->objectName() == QLatin1String("txtFiltro")) {
                    e->setText(sFiltro);
                    // Keeps the event loop running for a while, so that a delayed refresh of the
                    // list can take place before the rows are read.
                    QTest::qWait(400);
                }
        }
        // What is shown is recorded before the choice is made, because the choice closes the
        // dialog.
        vista->titolo = r->windowTitle();
        for (int c = 0; c < l->columnCount(); ++c)
            vista->colonne << l->headerItem()->text(c);
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            vista->righe << l->topLevelItem(i)->text(0);
        // The buttons are found by their caption, accelerator sign included; changing the caption
        // in the dialog breaks this search.
        for (QPushButton* b : r->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("&Nuovo"))
                vista->bNuovo = b->isVisible();
        if (sScelta.isEmpty()) {
            r->reject();
            return;
        }
        // Pressing "&Nuovo" ends the answer here; no row is chosen and OK is not pressed.
        if (sScelta == QLatin1String("&Nuovo")) {
            for (QPushButton* b : r->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("&Nuovo"))
                    b->click();
            return;
        }
        // The text may stand in any column, so a party can be chosen by its name while the rows
        // are listed by code. When several rows match, the last one stays current.
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            for (int c = 0; c < l->columnCount(); ++c)
                if (l->topLevelItem(i)->text(c) == sScelta)
                    l->setCurrentItem(l->topLevelItem(i));
        for (QPushButton* b : r->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("&OK"))
                b->click();
    });
}

// Counts the key presses that reach a box.
class cContaTasti : public QObject
{
public:
    int n = 0;

protected:
    // Counts and lets go: returning false passes the event on to the box, so watching does not
    // change what is being tested.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++n;
        return false;
    }
};

// Lists the visible top-level windows of one type. A window that was closed but still exists as an
// object is left out, so an empty list means that none is open.
template <class T>
QList<T*> finestre()
{
    QList<T*> l;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* x = qobject_cast<T*>(w); x && x->isVisible())
            l << x;
    return l;
}

template <class T>
void chiudiTutte()
{
    // The list is a copy, so closing windows inside the loop does not disturb it. The attribute
    // makes Qt delete each window once its close is accepted.
    for (T* w : finestre<T>()) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->close();
    }
}

// Leaves a box as the user does: the focus goes to another field.
void lascia(QLineEdit* box, QWidget* verso)
{
    // The box must hold the focus first, since a box that never had it cannot lose it, and the
    // code run on leaving would not start.
    box->setFocus(Qt::OtherFocusReason);
    verso->setFocus(Qt::TabFocusReason);
}

} // namespace

// Works the window as a user does, with keys, clicks and focus changes, and in places calls the
// handler of a lost focus directly. init() rebuilds the base records, and cleanup() closes what a
// test left open, so that no window is found by the next one.
class TestFinestraPrimaNota : public QObject
{
    Q_OBJECT
public:
    explicit TestFinestraPrimaNota(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    // Codes "01" to "04". The tests use index 0 and 1 for the debit side and 2 and 3 for the
    // credit side.
    qint32 m_conto[4] = {};
    qint32 m_causale = 0;     // Dare 1, Avere 1, due dates
    qint32 m_causaleNoPN = 0; // writes no journal entry
    qint32 m_cliente = 0;     // number 42, payment terms m_pagamento
    qint32 m_pagamento = 0;
    // "B30", the terms stored on the party itself, while entry() writes m_pagamento ("RD") on the
    // entries. The two differ so that a test can tell where the terms shown came from.
    qint32 m_pagamento2 = 0;

    // Returns the key of the new row from its RID column; the callers compare it with 0 to see
    // whether the insert worked.
    static qint32 ins(const QString& sql, const QVariantList& p)
    {
        return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
    }
    static QString tag(QObject* o) { return o->property("Tag").toString(); }
    // By default the causal writes journal entries (-1) and generates no due dates (0).
    qint32 causale(const QString& codice, const QVariant& d1, const QVariant& d2, const QVariant& a1,
                   const QVariant& a2, int generaScad = 0, int generaPN = -1)
    {
        return ins(QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE, FK_ContoDare1, FK_ContoDare2, "
                                  "FK_ContoAvere1, FK_ContoAvere2, GeneraScad, GENERAPN) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {codice, QString(QStringLiteral("Causale ") + codice), d1, d2, a1, a2, generaScad, generaPN});
    }
    // Unlike a bare header, this entry can be saved again as it is: it has the causal "FV", the
    // payment terms which that causal asks for, and two lines that balance. It uses the keys made
    // by init().
    qint32 entry(int numero, const QDate& d, const QVariant& anagrafe = QVariant(), double importo = 100.0)
    {
        const qint32 pn = ins(QStringLiteral("INSERT INTO PrimaNota (Progressivo, ANNO, Data, DataValuta, FK_Causale, "
                                             "FK_Anagrafe, Descrizione, Importo, FK_Pagamento) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              {numero, d.year(), d, d, m_causale, anagrafe,
                               QStringLiteral("Entry %1/%2").arg(numero).arg(d.year()), importo, m_pagamento});
        // The whole amount goes to the debit account of "FV", and the insert that follows puts the
        // same amount on its credit account.
        ins(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, 0)"),
            {pn, m_conto[0], importo});
        ins(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, 0, ?)"),
            {pn, m_conto[2], importo});
        return pn;
    }
    // The column name decides how the document is tied to the entry, FK_PRIMANOTA or
    // FK_PNPagamento. It is joined into the statement, while the values are bound. An entry key of
    // 0 stores NULL, that is, a document without an entry.
    qint32 documento(const QString& colonna, qint32 lPrimaNota)
    {
        // init() does not empty TipoDocumenti, so the type may be there from an earlier test. It
        // is looked up first and created when missing.
        qint32 td = ado().getValueBySQL(QStringLiteral("SELECT RID FROM TipoDocumenti WHERE CODICE = 'TFV'")).toInt();
        if (td <= 0)
            td = cDatiTest().tipoDocumento({.codice = QStringLiteral("TFV"), .descrizione = QStringLiteral("Fattura")});
        return ins(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, ") + colonna
                       + QStringLiteral(") VALUES (?, ?, ?, ?, ?)"),
                   {31, 2025, QDate(2025, 1, 31), td, lPrimaNota > 0 ? QVariant(lPrimaNota) : QVariant()});
    }
    frmPrimaNota* apri(qint32 lRid)
    {
        auto* f = new frmPrimaNota;
        f->startMe(lRid);
        // QApplication::focusWidget() answers for the active window, so the tests on the focus
        // need this one active.
        QApplication::setActiveWindow(f);
        return f;
    }
    QLineEdit* descrizione(frmPrimaNota* f) { return f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione")); }
    int conta(const QString& sql, const QVariantList& p = {})
    {
        return ado().getValueBySQL(sql, p).toInt();
    }
    // Fills a new entry that saves: causal, amount over its two accounts.
    void compila(frmPrimaNota* f, const QString& importo = QStringLiteral("100,00"))
    {
        // The causal comes first: leaving its box brings in the accounts, and
        // setImportoDareAvere() needs them to spread the amount. The payment terms are filled
        // because "FV" generates due dates and the save then requires them.
        f->txtCausale->setText(QStringLiteral("FV"));
        f->txtCausale_LostFocus();
        f->txtImporto->setText(importo);
        f->setImportoDareAvere();
        f->txtPagamento->setText(QStringLiteral("RD"));
        f->txtPagamento_LostFocus();
        inAnno(f);
    }
    // The dates in the working year.
    static void inAnno(frmPrimaNota* f)
    {
        // A new entry starts with today's date, while the working year is pinned to 2025. The
        // dates are moved into that year before a save.
        f->txtData->setText(QStringLiteral("10/02/2025"));
        f->txtDataValuta->setText(QStringLiteral("10/02/2025"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        // Fixed, so that numbers, lists and messages refer to 2025 whatever the date of the run.
        gAnnoCorrente = QStringLiteral("2025");
        gDecimaliDopo = 2;
    }
    void cleanupTestCase() { m_env.reset(); }
    void init()
    {
        QVERIFY(m_env);
        // Documents name entries, entries name causals and parties, and parties name payment
        // terms. The tables are emptied in that direction, the one that points before the one
        // pointed at.
        for (const char* t : {"Movimenti", "Scadenze", "PrimaNotaDettagli", "PrimaNota", "Causali", "PianoConti",
                              "Anagrafiche", "Pagamenti", "CentriCosto"})
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        for (int i = 0; i < 4; ++i) {
            m_conto[i] = ins(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                             {QStringLiteral("0%1").arg(i + 1), QStringLiteral("Conto %1").arg(i + 1)});
            QVERIFY(m_conto[i] > 0);
        }
        // One debit and one credit account, so two of the four slots are in use, and due dates are
        // on.
        m_causale = causale(QStringLiteral("FV"), m_conto[0], QVariant(), m_conto[2], QVariant(), -1);
        // The last argument, 0, makes it a causal that writes no journal entry. The code boxes
        // must treat it as not existing.
        m_causaleNoPN = causale(QStringLiteral("NP"), m_conto[0], QVariant(), m_conto[2], QVariant(), 0, 0);
        m_pagamento = ins(QStringLiteral("INSERT INTO Pagamenti (CODICE, DESCRIZIONE) VALUES ('RD', 'Rimessa diretta')"),
                          QVariantList());
        m_pagamento2 = ins(QStringLiteral("INSERT INTO Pagamenti (CODICE, DESCRIZIONE) VALUES ('B30', 'Bonifico 30')"),
                           QVariantList());
        m_cliente = ins(QStringLiteral("INSERT INTO Anagrafiche (TIPO, NUMERO, DENOMINAZIONE, FK_PAGAMENTO) "
                                       "VALUES ('C', 42, 'Rossi', ?)"),
                        {m_pagamento2});
        QVERIFY(m_causale > 0 && m_causaleNoPN > 0 && m_cliente > 0 && m_pagamento > 0);
        // With 0 the lock on entries of documents is in force; blocco() sets 1 in some of its
        // rows.
        gBloccoPN = 0;
        // daDocumentoSenzaDecimali() sets this to 0, so it is restored here even when that test
        // stops half way.
        gDecimaliDopo = 2;
        // The handlers set by the tests refer to their local lists. Dropping the handler here
        // keeps a later test from calling one whose list is gone.
        frmPrimaNota::impostaApriDocumento({});
        m_env->msg().clear();
    }
    void cleanup()
    {
        chiudiTutte<frmPreview>();
        chiudiTutte<frmRiepilogoScadenze>();
        chiudiTutte<frmSimpleForm>();
        for (frmPrimaNota* f : finestre<frmPrimaNota>()) {
            // The flag is lowered first. Otherwise closing would ask about unsaved changes, with
            // no answer queued for it.
            f->setModificato(false);
            f->close();
        }
        QApplication::processEvents();
    }

    // ---------------------------------------------------------------------
    // Keys

    // The command keys run their command and never reach the field.
    void tastiComando_data()
    {
        QTest::addColumn<int>("tasto");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("F2 nuovo") << int(Qt::Key_F2) << QStringLiteral("nuovo");
        QTest::newRow("F5 salva") << int(Qt::Key_F5) << QStringLiteral("salva");
        QTest::newRow("F7 elimina") << int(Qt::Key_F7) << QStringLiteral("elimina");
        QTest::newRow("F11 aggiorna") << int(Qt::Key_F11) << QStringLiteral("aggiorna");
        QTest::newRow("F12 niente") << int(Qt::Key_F12) << QStringLiteral("niente");
    }
    void tastiComando()
    {
        QFETCH(int, tasto);
        QFETCH(QString, atteso);
        const qint32 a = entry(5, QDate(2025, 1, 10));
        frmPrimaNota* f = apri(a);
        QLineEdit* d = descrizione(f);
        // Text set from code changes the box but not the changed flag, so F2 and F11 below run
        // without a save question.
        d->setText(QStringLiteral("cambiata"));
        d->setFocus();
        cContaTasti conta;
        // The counter sits on the box itself and sees the key presses that get that far; 0 means
        // the window took the key earlier.
        d->installEventFilter(&conta);
        // Among these keys F7 is the one that asks something, so an answer is queued for it alone.
        if (atteso == QLatin1String("elimina"))
            m_env->msg().answer(MsgResult::No);
        QTest::keyClick(d, Qt::Key(tasto));
        d->removeEventFilter(&conta);
        QCOMPARE(conta.n, 0);
        const QStringList testi = m_env->msg().texts();
        if (atteso == QLatin1String("nuovo")) {
            QCOMPARE(f->chiave(), -1);
            QCOMPARE(f->txtProgressivo->text(), QStringLiteral("(Auto)"));
        } else if (atteso == QLatin1String("salva")) {
            // No message means that the save went through. The text is then read from the database
            // and not from the box.
            QCOMPARE(testi, QStringList());
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT Descrizione FROM PrimaNota WHERE RID = ?"), {a}).toString(),
                     QStringLiteral("cambiata"));
        } else if (atteso == QLatin1String("elimina")) {
            QCOMPARE(testi, QStringList{QStringLiteral("Eliminare il movimento di Prima Nota con progressivo 0005?")});
            QCOMPARE(f->chiave(), a);
        } else if (atteso == QLatin1String("aggiorna")) {
            // The stored description is back: the reload threw away the text that was never saved.
            QCOMPARE(d->text(), QStringLiteral("Entry 5/2025"));
        } else {
            // F12 runs no command, yet the count above shows that it was kept from the box all the
            // same.
            QCOMPARE(testi, QStringList());
            QCOMPARE(d->text(), QStringLiteral("cambiata"));
            QCOMPARE(f->chiave(), a);
            QVERIFY(!f->modificato());
        }
    }

    // F3 opens the lookup of the box that has the focus.
    void tastoF3_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("colonna1");
        QTest::addColumn<bool>("nuovo");
        QTest::newRow("progressivo") << QStringLiteral("txtProgressivo") << QStringLiteral("Numero") << false;
        QTest::newRow("causale") << QStringLiteral("txtCausale") << QStringLiteral("CODICE") << true;
        QTest::newRow("contropartita") << QStringLiteral("txtContropartita") << QStringLiteral("CODICE") << true;
        QTest::newRow("pagamento") << QStringLiteral("txtPagamento") << QStringLiteral("CODICE") << true;
        QTest::newRow("centro di costo") << QStringLiteral("txtCentroCosto") << QStringLiteral("CODICE") << true;
    }
    void tastoF3()
    {
        QFETCH(QString, box);
        QFETCH(QString, colonna1);
        QFETCH(bool, nuovo);
        frmPrimaNota* f = apri(-1);
        auto* b = f->findChild<QLineEdit*>(box);
        QVERIFY(b);
        b->setFocus();
        cRicercaVista vista;
        // The answer is prepared before the key, because keyClick() returns after the dialog has
        // closed. The empty choice cancels it.
        rispondiRicerca(&vista, QString());
        QTest::keyClick(b, Qt::Key_F3);
        // An empty list of columns would mean that no search dialog came up at all.
        QVERIFY(!vista.colonne.isEmpty());
        QCOMPARE(vista.colonne.first(), colonna1);
        // The entry list is the one without "&Nuovo"; the four code lookups offer it.
        QCOMPARE(vista.bNuovo, nuovo);
        QVERIFY(!f->modificato());
    }

    // Typed characters mark the entry as changed, except Enter and except in
    // the number box.
    void tastiModifica_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("tasto");
        QTest::addColumn<bool>("modificato");
        QTest::newRow("lettera in descrizione") << QStringLiteral("txtDescrizione") << int(Qt::Key_A) << true;
        QTest::newRow("cifra in importo") << QStringLiteral("txtImporto") << int(Qt::Key_5) << true;
        QTest::newRow("backspace") << QStringLiteral("txtRiferimenti") << int(Qt::Key_Backspace) << true;
        QTest::newRow("Enter") << QStringLiteral("txtDescrizione") << int(Qt::Key_Return) << false;
        QTest::newRow("cifra nel progressivo") << QStringLiteral("txtProgressivo") << int(Qt::Key_5) << false;
        // The word "bloccato" in this name is read by the test, which then opens a stored entry in
        // place of a new one. Renaming the row changes what is tested.
        QTest::newRow("lettera nel progressivo bloccato") << QStringLiteral("txtProgressivo") << int(Qt::Key_X) << false;
        QTest::newRow("freccia") << QStringLiteral("txtDescrizione") << int(Qt::Key_Left) << false;
    }
    void tastiModifica()
    {
        QFETCH(QString, box);
        QFETCH(int, tasto);
        QFETCH(bool, modificato);
        // On the stored entry the number box is read-only, so the letter must neither get in nor
        // raise the flag.
        const bool bloccato = QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("bloccato"));
        frmPrimaNota* f = apri(bloccato ? entry(5, QDate(2025, 1, 10)) : -1);
        auto* b = f->findChild<QLineEdit*>(box);
        QVERIFY(b);
        b->setFocus();
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key(tasto));
        QCOMPARE(f->modificato(), modificato);
    }

    // The Shift indicator: shown while Shift is held; a key without Shift
    // clears the flag and leaves the label; releasing Shift hides it.
    void shift()
    {
        frmPrimaNota* f = apri(-1);
        QLineEdit* d = descrizione(f);
        d->setFocus();
        QVERIFY(!f->lblShift->isVisibleTo(f));
        // Pressed and not released, so Shift counts as held during the steps that follow.
        QTest::keyPress(d, Qt::Key_Shift, Qt::ShiftModifier);
        QVERIFY(f->mShift);
        QVERIFY(f->lblShift->isVisibleTo(f));
        QCOMPARE(f->lblShift->text(), QStringLiteral("SHIFT"));
        // This key comes without the Shift modifier. The flag follows the modifiers of the latest
        // key press, while the label waits for the release of Shift, so here the two part.
        QTest::keyClick(d, Qt::Key_B);
        QVERIFY(!f->mShift);
        QVERIFY(f->lblShift->isVisibleTo(f));
        // The modifier is back and so is the flag, without Shift being pressed a second time.
        QTest::keyPress(d, Qt::Key_C, Qt::ShiftModifier);
        QVERIFY(f->mShift);
        QTest::keyRelease(d, Qt::Key_Shift);
        QVERIFY(!f->mShift);
        QVERIFY(!f->lblShift->isVisibleTo(f));
    }

    // Esc with unsaved changes: Cancel keeps the window, Yes with a save
    // that fails keeps it, No closes it.
    void esc()
    {
        frmPrimaNota* f = apri(-1);
        // Becomes null should the window be deleted, so the checks below test it before they touch
        // f.
        QPointer<frmPrimaNota> p(f);
        QLineEdit* d = descrizione(f);
        d->setFocus();
        // A real key press, since text set from code would leave the flag down and Esc would close
        // without a question.
        QTest::keyClick(d, Qt::Key_Z);
        QVERIFY(f->modificato());
        m_env->msg().answer(MsgResult::Cancel);
        QTest::keyClick(d, Qt::Key_Escape);
        QApplication::processEvents();
        QVERIFY(p && !f->isChiuso());
        // No causal: the save refuses.
        m_env->msg().answer(MsgResult::Yes);
        QTest::keyClick(d, Qt::Key_Escape);
        QApplication::processEvents();
        QVERIFY(p && !f->isChiuso());
        // The first message is the question of the cancelled Esc. The second Esc adds the same
        // question and then the refusal of the save, hence the search in the joined texts.
        QCOMPARE(m_env->msg().texts().first(), QStringLiteral("Salvare le modifiche alla Prima Nota selezionata?"));
        QVERIFY(m_env->msg().texts().join(u'|').contains(QStringLiteral("Campo [Causale] Obbligatorio")));
        m_env->msg().answer(MsgResult::No);
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(f->isChiuso());
    }

    // ---------------------------------------------------------------------
    // Code boxes

    void contropartita()
    {
        // In this first part the handlers are called directly, with no focus change. The last part
        // uses lascia(), because there the place of the focus is itself checked.
        frmPrimaNota* f = apri(-1);
        // A plain causal: the counterpart alone.
        f->txtContropartita->setText(QStringLiteral("42"));
        f->txtContropartita_LostFocus();
        QCOMPARE(f->txtContropartita->text(), QStringLiteral("00042"));
        QCOMPARE(f->lblContropartita->text(), QStringLiteral("Rossi"));
        QCOMPARE(tag(f->txtContropartita), QString::number(m_cliente));
        // No causal has been chosen yet, so no due dates are wanted and the party's own terms are
        // not brought in.
        QCOMPARE(tag(f->txtPagamento), QStringLiteral("-1"));
        // A causal that generates due dates: its payment terms follow.
        f->txtCausale->setText(QStringLiteral("FV"));
        f->txtCausale_LostFocus();
        QVERIFY(f->mGeneraScad);
        f->txtContropartita->setText(QStringLiteral("42"));
        f->txtContropartita_LostFocus();
        // These are the terms of the party, "B30", now that the causal generates due dates.
        QCOMPARE(f->txtPagamento->text(), QStringLiteral("B30"));
        QCOMPARE(tag(f->txtPagamento), QString::number(m_pagamento2));
        QCOMPARE(f->lblPagamento->text(), QStringLiteral("Bonifico 30"));
        // A code typed over the held key: the held terms come back.
        f->txtPagamento->setText(QStringLiteral("RD"));
        f->txtPagamento_LostFocus();
        QCOMPARE(f->txtPagamento->text(), QStringLiteral("B30"));
        // A number of no party: the message, an empty box, the focus back.
        m_env->msg().clear();
        lascia(f->txtContropartita, descrizione(f));
        f->txtContropartita->setText(QStringLiteral("77"));
        lascia(f->txtContropartita, descrizione(f));
        // The message pads the number to four digits, while the box pads it to five.
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice: 0077 inesistente!")});
        QCOMPARE(f->txtContropartita->text(), QString());
        // The focus had already moved to the description and is brought back to the box that has
        // to be corrected.
        QCOMPARE(QApplication::focusWidget(), f->txtContropartita);
    }

    // Choosing the counterpart in the lookup fills its payment terms only
    // once the box is left; the causal chosen moves on to the counterpart.
    void ricercaContropartitaECausale()
    {
        frmPrimaNota* f = apri(-1);
        cRicercaVista vista;
        rispondiRicerca(&vista, QStringLiteral("FV"));
        f->cmdSfoglia_Click(1);
        QCOMPARE(f->txtCausale->text(), QStringLiteral("FV"));
        QCOMPARE(tag(f->txtCausale), QString::number(m_causale));
        QVERIFY(f->mGeneraScad);
        // A causal chosen in the lookup brings its accounts at once. One handed back by its editor
        // does so when the box is left, see causaleDallEditor().
        QCOMPARE(tag(f->lblConto[0]), QString::number(m_conto[0]));
        // The dialog had taken the activation, so the window is made active again before the focus
        // is read.
        QApplication::setActiveWindow(f);
        QCOMPARE(QApplication::focusWidget(), f->txtContropartita);
        // Only the causals that write entries are listed.
        QVERIFY(!vista.righe.contains(QStringLiteral("NP")));

        cRicercaVista vista2;
        rispondiRicerca(&vista2, QStringLiteral("Rossi"));
        f->cmdSfoglia_Click(2);
        QCOMPARE(f->txtContropartita->text(), QStringLiteral("00042"));
        QCOMPARE(tag(f->txtContropartita), QString::number(m_cliente));
        // The party is chosen but its terms are still missing; they come with the change of focus
        // a few lines below.
        QCOMPARE(f->txtPagamento->text(), QString());
        QApplication::setActiveWindow(f);
        QCOMPARE(QApplication::focusWidget(), f->txtContropartita);
        descrizione(f)->setFocus(Qt::TabFocusReason);
        QCOMPARE(f->txtPagamento->text(), QStringLiteral("B30"));
        // Codes filled in by lookups do not raise the flag, so closing now would ask nothing.
        QVERIFY(!f->modificato());
    }

    void causaleSenzaPrimaNota()
    {
        frmPrimaNota* f = apri(-1);
        lascia(f->txtCausale, descrizione(f));
        f->txtCausale->setText(QStringLiteral("NP"));
        lascia(f->txtCausale, descrizione(f));
        // The causal exists in the table. It is refused because it writes no journal entry, with
        // the same message as for an unknown code.
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice: NP inesistente!")});
        QCOMPARE(f->txtCausale->text(), QString());
        QCOMPARE(QApplication::focusWidget(), f->txtCausale);
        // Its accounts must not have reached the slots before the refusal.
        QCOMPARE(tag(f->lblConto[0]), QStringLiteral("-1"));
    }

    // A cost centre made through "&Nuovo" arrives with code, description and
    // key.
    void nuovoCentroDiCosto()
    {
        frmPrimaNota* f = apri(-1);
        cRicercaVista vista;
        rispondiRicerca(&vista, QStringLiteral("&Nuovo"));
        f->cmdSfoglia_Click(4);
        // The window keeps hold of the editor it opened, and through this pointer the test gets at
        // it.
        QVERIFY(f->mFrmCentroDiCosto);
        auto* e = qobject_cast<frmSimpleForm*>(f->mFrmCentroDiCosto.data());
        QVERIFY(e);
        e->findChild<QLineEdit*>(QStringLiteral("txtCodice"))->setText(QStringLiteral("MAG"));
        e->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("MAGAZZINO"));
        // Saved before closing, because the record that goes back to the entry is the one the
        // editor holds when it closes.
        QVERIFY(e->saveRecord());
        // Read while the editor is still open; after the close it may no longer be there.
        const qint32 lRid = e->chiave();
        QVERIFY(lRid > 0);
        e->close();
        QApplication::processEvents();
        QCOMPARE(f->txtCentroCosto->text(), QStringLiteral("MAG"));
        QCOMPARE(f->lblCentroCosto->text(), QStringLiteral("MAGAZZINO"));
        QCOMPARE(tag(f->txtCentroCosto), QString::number(lRid));
    }

    // A causal handed back by its editor: code, description and key at
    // once, its switches and accounts when the box is left; another
    // element's record or no record changes nothing.
    void causaleDallEditor()
    {
        frmPrimaNota* f = apri(-1);
        // Called as the editor would on closing, with the kind of element and the key. This call
        // has a good key under the wrong kind, the next one the right kind with no key.
        f->mFrmCausale_evtUnloadWithRecord(QStringLiteral("Anagrafe"), m_causale);
        f->mFrmCausale_evtUnloadWithRecord(QStringLiteral("Causale"), -1);
        QCOMPARE(f->txtCausale->text(), QString());
        f->mFrmCausale_evtUnloadWithRecord(QStringLiteral("Causale"), m_causale);
        QCOMPARE(f->txtCausale->text(), QStringLiteral("FV"));
        QCOMPARE(f->lblCausale->text(), QStringLiteral("Causale FV"));
        QCOMPARE(tag(f->txtCausale), QString::number(m_causale));
        // Code and key have arrived but the causal has not been read in full: no due dates and no
        // accounts so far.
        QVERIFY(!f->mGeneraScad);
        QCOMPARE(tag(f->lblConto[0]), QStringLiteral("-1"));
        QApplication::setActiveWindow(f);
        QCOMPARE(QApplication::focusWidget(), f->txtCausale);
        // Moving the focus away runs the code for leaving the causal box, which reads the switch
        // and the accounts.
        descrizione(f)->setFocus(Qt::TabFocusReason);
        QVERIFY(f->mGeneraScad);
        QCOMPARE(tag(f->lblConto[0]), QString::number(m_conto[0]));
        // The record is accepted on leaving the box without a complaint about the code.
        QCOMPARE(m_env->msg().texts(), QStringList());
    }

    // ---------------------------------------------------------------------
    // Number and year

    void progressivo_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("5") << QStringLiteral("5") << QStringLiteral("0005") << QString();
        QTest::newRow("spazi") << QStringLiteral(" 5 ") << QStringLiteral("0005") << QString();
        // 0, letters and an empty box count as no number at all: back to "(Auto)" without a
        // message.
        QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("(Auto)") << QString();
        QTest::newRow("lettere") << QStringLiteral("abc") << QStringLiteral("(Auto)") << QString();
        QTest::newRow("vuoto") << QString() << QStringLiteral("(Auto)") << QString();
        QTest::newRow("non trovato") << QStringLiteral("77") << QStringLiteral("(Auto)")
                                     << QStringLiteral("Progressivo: 00077/2025 non trovato!");
        // Number 6 exists, but in 2024. The message names 2025, the year that was searched.
        QTest::newRow("di un altro anno") << QStringLiteral("6") << QStringLiteral("(Auto)")
                                          << QStringLiteral("Progressivo: 00006/2025 non trovato!");
    }
    void progressivo()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, mostrato);
        QFETCH(QString, messaggio);
        const qint32 a = entry(5, QDate(2025, 1, 10));
        entry(6, QDate(2024, 1, 10));
        frmPrimaNota* f = apri(-1);
        f->txtProgressivo->setText(digitato);
        f->txtProgressivo_LostFocus();
        QCOMPARE(f->txtProgressivo->text(), mostrato);
        QCOMPARE(m_env->msg().texts(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        // Number 5 is the one entry that can load here. Where the box shows anything else, the
        // window must still be on a new entry.
        QCOMPARE(f->chiave(), mostrato == QLatin1String("0005") ? a : -1);
    }

    // Another entry's number typed over a changed new entry: Cancel keeps
    // it; Yes saves it under its own number, then loads the other.
    void progressivoConModifiche()
    {
        const qint32 a = entry(5, QDate(2025, 1, 10));
        frmPrimaNota* f = apri(-1);
        // Filled so that it can really be saved; the Yes further down depends on it.
        compila(f);
        // compila() sets its texts from code, which leaves the flag down.
        f->setModificato(true);
        f->txtProgressivo->setText(QStringLiteral("5"));
        m_env->msg().answer(MsgResult::Cancel);
        f->txtProgressivo_LostFocus();
        QCOMPARE(f->chiave(), -1);
        QVERIFY(f->modificato());
        // One row, the entry made at the start: Cancel has neither saved the new one nor loaded
        // the other.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 1);
        m_env->msg().answer(MsgResult::Yes);
        f->txtProgressivo->setText(QStringLiteral("5"));
        f->txtProgressivo_LostFocus();
        // The question appears twice, once for Cancel and once for Yes, and nothing else does, so
        // the save had no complaint.
        QCOMPARE(m_env->msg().texts().join(u'|'), QStringList(2, QStringLiteral("Salvare le modifiche alla Prima Nota selezionata?")).join(u'|'));
        QCOMPARE(f->chiave(), a);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 2);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNota WHERE Progressivo = 5")), 1);
        // The new entry got 6, the number after 5. The 5 typed in the box served to find the other
        // entry and was not taken as its own number.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNota WHERE RID <> ? AND Progressivo = 6"), {a}), 1);
    }

    void anno()
    {
        frmPrimaNota* f = apri(-1);
        // The working year itself passes without a question.
        f->txtAnno->setText(QStringLiteral("2025"));
        f->txtAnno_LostFocus();
        QCOMPARE(m_env->msg().texts(), QStringList());
        m_env->msg().answer(MsgResult::No);
        f->txtAnno->setText(QStringLiteral("2024"));
        f->txtAnno_LostFocus();
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Attenzione! Il valore dell'Anno selezionato è diverso dall'anno in corso.\n"
                                            "Si desidera continuare?")});
        QCOMPARE(m_env->msg().calls().first().buttons, MsgButtons::YesNo);
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Question);
        // No empties the box and does not put the earlier year back.
        QCOMPARE(f->txtAnno->text(), QString());
        m_env->msg().answer(MsgResult::Yes);
        f->txtAnno->setText(QStringLiteral("2024"));
        f->txtAnno_LostFocus();
        QCOMPARE(f->txtAnno->text(), QStringLiteral("2024"));
    }

    // The entry list of the year in the year box: its number column, its
    // order, the search on the number, and the load of an entry of another
    // year.
    void elencoPrimaNote()
    {
        // Inserted as 5, 15, 7 and expected as 15, 7, 5, so the order of insertion cannot pass for
        // the order of the list.
        entry(5, QDate(2025, 1, 10), m_cliente);
        entry(15, QDate(2025, 3, 1));
        entry(7, QDate(2025, 3, 1));
        // The same number in the year before. It must not turn up in the list for 2025.
        const qint32 vecchia = entry(5, QDate(2024, 12, 31));
        frmPrimaNota* f = apri(-1);
        cRicercaVista vista;
        rispondiRicerca(&vista, QString());
        f->cmdSfoglia_Click(0);
        // The seventh column is expected to have no heading, so the comparison covers it as well.
        QCOMPARE(vista.colonne.mid(0, 7),
                 (QStringList{QStringLiteral("Numero"), QStringLiteral("Denominazione"), QStringLiteral("Data"),
                              QStringLiteral("Causale"), QStringLiteral("Importo"), QStringLiteral("DataValuta"),
                              QString()}));
        QCOMPARE(vista.righe, (QStringList{QStringLiteral("00015/2025"), QStringLiteral("00007/2025"),
                                           QStringLiteral("00005/2025")}));
        // The search column is the number.
        cRicercaVista cercata;
        // Filtering by the number leaves one row out of three, so the filter works on that column.
        rispondiRicerca(&cercata, QString(), QStringLiteral("00007"));
        f->cmdSfoglia_Click(0);
        QCOMPARE(cercata.righe, QStringList{QStringLiteral("00007/2025")});
        // Another year.
        f->txtAnno->setText(QStringLiteral("2024"));
        cRicercaVista altra;
        rispondiRicerca(&altra, QStringLiteral("00005/2024"));
        f->cmdSfoglia_Click(0);
        QCOMPARE(altra.righe, QStringList{QStringLiteral("00005/2024")});
        // The entry loads although it lies outside the working year, where a number typed in the
        // box would not have found it.
        QCOMPARE(f->chiave(), vecchia);
        QCOMPARE(f->txtProgressivo->text(), QStringLiteral("0005"));
    }

    // ---------------------------------------------------------------------
    // The lock on entries of documents

    void pannelloDocumento_data()
    {
        // A document can name an entry through two columns, and the panel must appear for either
        // of them.
        QTest::addColumn<QString>("colonna");
        QTest::newRow("FK_PRIMANOTA") << QStringLiteral("FK_PRIMANOTA");
        QTest::newRow("FK_PNPagamento") << QStringLiteral("FK_PNPagamento");
    }
    void pannelloDocumento()
    {
        QFETCH(QString, colonna);
        const qint32 a = entry(5, QDate(2025, 1, 10));
        const qint32 doc = documento(colonna, a);
        QVERIFY(doc > 0);
        frmPrimaNota* f = apri(a);
        QVERIFY(f->pctMovimento->isVisibleTo(f));
        QCOMPARE(tag(f->lblIDMovimento), QString::number(doc));
        // The document button opens that document.
        QList<qint32> aperti;
        // Takes the place of opening a document window: the keys asked for are collected in the
        // list.
        frmPrimaNota::impostaApriDocumento([&](qint32 l) { aperti << l; });
        f->cmdCommand[5]->click();
        QCOMPARE(aperti, QList<qint32>{doc});
    }

    void blocco_data()
    {
        // The lock is set by a global and can be lifted by Shift. The answer belongs to the
        // question about the document, and the two last columns say what must follow from it.
        QTest::addColumn<int>("bloccoPN");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("elimina");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<bool>("eseguito");
        QTest::addColumn<bool>("documentoAperto");
        // The same six cases for save and delete, so twelve rows.
        for (bool elimina : {false, true}) {
            const char* op = elimina ? "elimina" : "salva";
            // While the lock holds, Yes does not carry out the command; it opens the document
            // instead.
            QTest::addRow("%s bloccato: Sì apre il documento", op)
                << 0 << false << elimina << int(MsgResult::Yes) << false << true;
            QTest::addRow("%s bloccato: No", op) << 0 << false << elimina << int(MsgResult::No) << false << false;
            // With Shift the question becomes a warning, and Yes carries out the command without
            // opening the document.
            QTest::addRow("%s con Shift: Sì", op) << 0 << true << elimina << int(MsgResult::Yes) << true << false;
            QTest::addRow("%s con Shift: No", op) << 0 << true << elimina << int(MsgResult::No) << false << false;
            // BloccoPN 1 has the effect of a held Shift, without the key.
            QTest::addRow("%s BloccoPN 1: Sì", op) << 1 << false << elimina << int(MsgResult::Yes) << true << false;
            QTest::addRow("%s BloccoPN 1: No", op) << 1 << false << elimina << int(MsgResult::No) << false << false;
        }
    }
    void blocco()
    {
        QFETCH(int, bloccoPN);
        QFETCH(bool, shift);
        QFETCH(bool, elimina);
        QFETCH(int, risposta);
        QFETCH(bool, eseguito);
        QFETCH(bool, documentoAperto);
        gBloccoPN = quint8(bloccoPN);
        const qint32 a = entry(5, QDate(2025, 1, 10));
        const qint32 doc = documento(QStringLiteral("FK_PRIMANOTA"), a);
        QList<qint32> aperti;
        frmPrimaNota::impostaApriDocumento([&](qint32 l) { aperti << l; });
        frmPrimaNota* f = apri(a);
        QLineEdit* d = descrizione(f);
        d->setFocus();
        // Gives the save something to write: the stored description tells later whether it took
        // place.
        d->setText(QStringLiteral("cambiata"));
        if (shift)
            QTest::keyPress(d, Qt::Key_Shift, Qt::ShiftModifier);
        m_env->msg().answer(MsgResult(risposta));
        // A delete that goes ahead asks twice, first about the document and then about the
        // deletion. The answers are queued in that order.
        if (elimina && eseguito)
            m_env->msg().answer(MsgResult::Yes); // the delete question
        // The command key has to carry the modifier too, because a key press without it clears the
        // Shift flag that was set just before.
        QTest::keyClick(d, elimina ? Qt::Key_F7 : Qt::Key_F5, shift ? Qt::ShiftModifier : Qt::NoModifier);
        // The delete can ask a second question, so the text about the document is taken from the
        // first call.
        const cScriptedCall primo = m_env->msg().calls().first();
        const QString documentoTesto = QStringLiteral("Fattura Nr.00031 del 31/01/2025");
        if (bloccoPN != 1 && !shift) {
            QCOMPARE(primo.text, QStringLiteral("Impossibile modificare il movimento di PrimaNota!\n\n"
                                                "Vi sono relazioni con il seguente movimento: ")
                                     + documentoTesto + QStringLiteral("\nModificare quello di riferimento?"));
        } else {
            QCOMPARE(primo.text, QStringLiteral("Attenzione!\n\nVi sono relazioni con il seguente movimento: ")
                                     + documentoTesto + QStringLiteral("\nSi desidera continuare?"));
        }
        QCOMPARE(primo.buttons, MsgButtons::YesNo);
        QCOMPARE(primo.icon, MsgIcon::Exclamation);
        QCOMPARE(aperti, documentoAperto ? QList<qint32>{doc} : QList<qint32>());
        const int righe = conta(QStringLiteral("SELECT COUNT(*) FROM PrimaNota WHERE RID = ?"), {a});
        const QString descr =
            ado().getValueBySQL(QStringLiteral("SELECT Descrizione FROM PrimaNota WHERE RID = ?"), {a}).toString();
        // After a delete there is no description left to read, so each command has its own checks.
        if (elimina) {
            QCOMPARE(righe, eseguito ? 0 : 1);
        } else {
            QCOMPARE(righe, 1);
            QCOMPARE(descr, eseguito ? QStringLiteral("cambiata") : QStringLiteral("Entry 5/2025"));
        }
        // Releases the key pressed above, so that the test does not end with Shift held.
        if (shift)
            QTest::keyRelease(d, Qt::Key_Shift);
    }

    // ---------------------------------------------------------------------
    // Entries pre-filled from a document or an instalment

    void daDocumento_data()
    {
        QTest::addColumn<bool>("dare2");
        QTest::addColumn<bool>("avere2");
        QTest::addColumn<QStringList>("importi"); // Dare 1, Dare 2, Avere 1, Avere 2
        // From 122 in total with 22 of VAT: Dare 2 takes the 22, Dare 1 the remaining 100, and
        // Avere 1 the full 122.
        QTest::newRow("conto Dare 2") << true << false
                                      << QStringList{QStringLiteral("100,00"), QStringLiteral("22,00"),
                                                     QStringLiteral("122,00"), QString()};
        // The mirror case: the total stays whole on Dare 1, and the credit side is split into 100
        // and 22.
        QTest::newRow("conto Avere 2") << false << true
                                       << QStringList{QStringLiteral("122,00"), QString(), QStringLiteral("100,00"),
                                                      QStringLiteral("22,00")};
        // With both accounts present the VAT goes to the debit side once. Avere 2 stays empty, and
        // the sides still agree: 100 + 22 = 122.
        QTest::newRow("entrambi: l'IVA al Dare 2") << true << true
                                                  << QStringList{QStringLiteral("100,00"), QStringLiteral("22,00"),
                                                                 QStringLiteral("122,00"), QString()};
    }
    void daDocumento()
    {
        QFETCH(bool, dare2);
        QFETCH(bool, avere2);
        QFETCH(QStringList, importi);
        const qint32 c = causale(QStringLiteral("VE"), m_conto[0], dare2 ? QVariant(m_conto[1]) : QVariant(),
                                 m_conto[2], avere2 ? QVariant(m_conto[3]) : QVariant());
        // The 0 leaves the link empty: the document has no entry yet, as when one is about to be
        // made from it.
        const qint32 doc = documento(QStringLiteral("FK_PRIMANOTA"), 0);
        auto* f = new frmPrimaNota;
        f->startAdvanced(doc, c, m_cliente, m_pagamento, QStringLiteral("TFV N.31 DEL 31/01/2025"),
                         QStringLiteral("TFV N.31 DEL 31/01/2025"), QStringLiteral("P1"),
                         Currency::fromString(QStringLiteral("122")), Currency::fromString(QStringLiteral("22")));
        QVERIFY(f->isVisible());
        QCOMPARE(m_env->msg().texts(), QStringList());
        QCOMPARE(f->txtCausale->text(), QStringLiteral("VE"));
        // Filled from the party's key without padding; leaving the box would turn it into "00042".
        QCOMPARE(f->txtContropartita->text(), QStringLiteral("42"));
        QCOMPARE(f->lblContropartita->text(), QStringLiteral("Rossi"));
        // No due dates for this causal: the payment terms stay empty.
        QCOMPARE(f->txtPagamento->text(), QString());
        QCOMPARE(tag(f->txtPagamento), QStringLiteral("-1"));
        QCOMPARE(f->txtImporto->text(), QStringLiteral("122,00"));
        QCOMPARE(f->txtCodicePartita->text(), QStringLiteral("P1"));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f->txtSlot[i]->text(), importi.at(i));
        QCOMPARE(f->txtData->text(), formattaData(QDate::currentDate()));
        QCOMPARE(f->txtProgressivo->text(), QStringLiteral("(Auto)"));
        // The key of the document waits in this label until the save stores it as RifMovimento.
        QCOMPARE(f->lblRifMovimento->text(), QString::number(doc));
        QVERIFY(!f->lblErrore->isVisibleTo(f));
        QVERIFY(!f->pctMovimento->isVisibleTo(f));
        QApplication::setActiveWindow(f);
        QCOMPARE(QApplication::focusWidget(), f->txtData);
        // A pre-filled entry counts as changed from the start, so closing it asks whether to save.
        QVERIFY(f->modificato());
        // Saved: the entry names its document and shows it.
        inAnno(f);
        QVERIFY2(f->saveRecord(), qPrintable(m_env->msg().texts().join(u'|')));
        QVERIFY(f->chiave() > 0);
        // From now on the link is in the database, and the document panel, hidden until the save,
        // can appear.
        QCOMPARE(conta(QStringLiteral("SELECT RifMovimento FROM PrimaNota WHERE RID = ?"), {f->chiave()}), doc);
        QVERIFY(f->pctMovimento->isVisibleTo(f));
        QCOMPARE(tag(f->lblIDMovimento), QString::number(doc));
    }

    // With no decimals shown, the amounts keep their exact values: the
    // entry saves balanced with the document's amounts.
    void daDocumentoSenzaDecimali()
    {
        gDecimaliDopo = 0;
        const qint32 c = causale(QStringLiteral("VE"), m_conto[0], m_conto[1], m_conto[2], QVariant());
        auto* f = new frmPrimaNota;
        // No document and no payment terms: the causal "VE" generates no due dates, so the save
        // does not ask for them.
        f->startAdvanced(-1, c, m_cliente, 0, QString(), QString(), QString(),
                         Currency::fromString(QStringLiteral("122.50")), Currency::fromString(QStringLiteral("22.30")));
        // The amounts are 122.50, 122.50 - 22.30 = 100.20, and 22.30. Rounded they read 123, 100
        // and 22, which do not add up on screen.
        QCOMPARE(f->txtImporto->text(), QStringLiteral("123,"));
        QCOMPARE(f->txtSlot[0]->text(), QStringLiteral("100,"));
        QCOMPARE(f->txtSlot[1]->text(), QStringLiteral("22,"));
        // The check must use the exact amounts kept behind the boxes, 100.20 + 22.30 = 122.50.
        // Reading the boxes would give 122 against 123.
        f->controllaQuadratura();
        QVERIFY(!f->lblErrore->isVisibleTo(f));
        inAnno(f);
        QVERIFY2(f->saveRecord(), qPrintable(m_env->msg().texts().join(u'|')));
        QCOMPARE(m_env->msg().texts(), QStringList());
        const qint32 pn = f->chiave();
        // The stored values show that the save also uses the exact amounts and not the rounded
        // texts.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT Importo FROM PrimaNota WHERE RID = ?"), {pn}).toDouble(), 122.5);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT Dare FROM PrimaNotaDettagli WHERE FK_PrimaNota = ? AND FK_Conto = ?"),
                                     {pn, m_conto[0]})
                     .toDouble(),
                 100.2);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT Dare FROM PrimaNotaDettagli WHERE FK_PrimaNota = ? AND FK_Conto = ?"),
                                     {pn, m_conto[1]})
                     .toDouble(),
                 22.3);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT Avere FROM PrimaNotaDettagli WHERE FK_PrimaNota = ? AND FK_Conto = ?"),
                                     {pn, m_conto[2]})
                     .toDouble(),
                 122.5);
        // An amount the user types replaces the kept one.
        f->txtSlot[0]->setText(QStringLiteral("90"));
        // The debit side is now 90 + 22.30 = 112.30 against 122.50: the typed 90 has taken the
        // place of the kept 100.20.
        f->controllaQuadratura();
        QVERIFY(f->lblErrore->isVisibleTo(f));
    }

    // From an instalment: no document, VAT 0, the payment terms asked for.
    void daRata()
    {
        auto* f = new frmPrimaNota;
        QPointer<frmPrimaNota> p(f);
        // The payment key is -1 while the causal generates due dates, so the terms are looked up
        // and not found. With a VAT of 0 the full 50 goes to one debit and one credit slot.
        f->startAdvanced(-1, m_causale, m_cliente, -1, QString(), QStringLiteral("SCADENZA PRIMA NOTA N.5 DEL 10/01/2025"),
                         QStringLiteral("P1"), Currency::fromString(QStringLiteral("50")), Currency());
        // The two spaces are right: the code between them is empty.
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice:  inesistente!")});
        QCOMPARE(tag(f->txtPagamento), QStringLiteral("-1"));
        QCOMPARE(f->lblRifMovimento->text(), QStringLiteral("-1"));
        QCOMPARE(f->txtSlot[0]->text(), QStringLiteral("50,00"));
        QCOMPARE(f->txtSlot[2]->text(), QStringLiteral("50,00"));
        m_env->msg().clear();
        inAnno(f);
        // What was a message on opening now stops the save, since a causal with due dates requires
        // payment terms.
        QVERIFY(!f->saveRecord());
        QVERIFY(m_env->msg().texts().join(u'|').contains(QStringLiteral(" - Campo [Pagamento] Obbligatorio.")));
        // Closing at once asks to save.
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Cancel);
        // Nobody has typed anything, yet the question comes, because the entry was pre-filled.
        // Cancel keeps the window open.
        QVERIFY(!f->close());
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Salvare le modifiche alla Prima Nota selezionata?")});
        m_env->msg().answer(MsgResult::No);
        QVERIFY(f->close());
        // The keys a lookup does not find stay in the hidden text.
        auto* g = new frmPrimaNota;
        // Keys that belong to no record. The boxes stay empty, but causal and counterpart keep the
        // key they were given.
        g->startAdvanced(-1, 999999, 888888, 777777);
        QCOMPARE(g->txtCausale->text(), QString());
        QCOMPARE(tag(g->txtCausale), QStringLiteral("999999"));
        QCOMPARE(g->txtContropartita->text(), QString());
        QCOMPARE(tag(g->txtContropartita), QStringLiteral("888888"));
        QVERIFY(!g->mGeneraScad);
        // The causal was not found, so due dates are off and the payment key 777777 is not taken
        // over at all.
        QCOMPARE(tag(g->txtPagamento), QStringLiteral("-1"));
    }

    // ---------------------------------------------------------------------
    // Related windows and the print

    void finestreCollegate()
    {
        // The first entry has a counterpart and the second has none, which decides whether the due
        // dates can be shown.
        const qint32 a = entry(5, QDate(2025, 1, 10), m_cliente);
        const qint32 b = entry(6, QDate(2025, 1, 11));
        QList<qint32> aperti;
        frmPrimaNota::impostaApriDocumento([&](qint32 l) { aperti << l; });
        // A new entry: nothing.
        frmPrimaNota* f = apri(-1);
        // The buttons used here are 4 for the print, 5 for the document and 6 for the due dates.
        // They can be pressed on a new entry, but without a key they do nothing.
        f->cmdCommand[4]->click();
        f->cmdCommand[5]->click();
        f->cmdCommand[6]->click();
        QVERIFY(finestre<frmPreview>().isEmpty());
        QVERIFY(finestre<frmRiepilogoScadenze>().isEmpty());
        QVERIFY(aperti.isEmpty());
        // Without counterpart: no due dates; without document: nothing.
        f->showData(b, 0);
        f->cmdCommand[5]->click();
        f->cmdCommand[6]->click();
        QVERIFY(finestre<frmRiepilogoScadenze>().isEmpty());
        QVERIFY(aperti.isEmpty());
        // With a counterpart: the summary of the entry.
        f->showData(a, 0);
        f->cmdCommand[6]->click();
        const auto riepiloghi = finestre<frmRiepilogoScadenze>();
        QCOMPARE(riepiloghi.size(), 1);
        // The summary opens on the party of the entry and, below, with the number and date of the
        // entry filled in.
        QCOMPARE(riepiloghi.first()->chiaveContropartita(), m_cliente);
        QCOMPARE(riepiloghi.first()->txtProgPN->text().toInt(), 5);
        QCOMPARE(riepiloghi.first()->txtDataPN->text(), QStringLiteral("10/01/2025"));
        QCOMPARE(f->cmdCommand[6]->toolTip(),
                 QStringLiteral("Visualizza l'elenco delle Scadenze relative alla Prima Nota selezionata"));
        // The editors on the entry's own keys; none without a key.
        f->cmdAction[2]->click();
        QList<frmPagamenti*> editori = finestre<frmPagamenti>();
        QCOMPARE(editori.size(), 1);
        // The terms of the entry, "RD", and not the "B30" stored on the party.
        QCOMPARE(editori.first()->chiave(), m_pagamento);
        // Closed here, so that the empty list expected further down speaks for the new entry
        // alone.
        editori.first()->close();
        // A new entry has no causal, party or terms, so the three editor buttons have nothing to
        // open.
        f->newRecord();
        f->cmdAction[0]->click();
        f->cmdAction[1]->click();
        f->cmdAction[2]->click();
        QVERIFY(finestre<frmPagamenti>().isEmpty());
        QVERIFY(finestre<frmCausali>().isEmpty());
        QVERIFY(finestre<frmAnagrafica>().isEmpty());
    }

    void stampa()
    {
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = m_env->dir();
        // The ownership passes to the report code. The raw pointer is kept to read the files
        // produced, and the printers set before are saved to be put back at the end.
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        // The path must end with a slash, as the report name is appended to it.
        gReportPath = reports + u'/';
        const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                               + QStringLiteral("/../../reports/PrimaNota.qrp"));
        // QFile::copy() does not overwrite, so a copy left from an earlier run has to go first.
        QFile::remove(reports + QStringLiteral("/PrimaNota.qrp"));
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/PrimaNota.qrp")), qPrintable(source));

        const qint32 a = entry(5, QDate(2025, 1, 10), m_cliente, 1234.5);
        // A second entry with an amount found nowhere else: 777,00 must be missing from the print,
        // which shows that it is limited to the entry on screen.
        entry(6, QDate(2025, 1, 11), QVariant(), 777.0);
        ins(QStringLiteral("INSERT INTO Scadenze (FK_PrimaNota, DATA, IMPORTO) VALUES (?, ?, ?)"),
            {a, QDate(2025, 2, 28), 1234.5});
        frmPrimaNota* f = apri(a);
        f->cmdCommand[4]->click();
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        const auto anteprime = finestre<frmPreview>();
        QCOMPARE(anteprime.size(), 1);
        frmPreview* p = anteprime.first();
        QCOMPARE(p->windowTitle(), QStringLiteral("Stampa Prima Nota"));
        // The print runs from the preview. After this click one PDF is expected in the list of the
        // test printers.
        QTest::mouseClick(p->cmdAction[6], Qt::LeftButton);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(stampanti->pdfs.size(), 1);
        const QString text = testoPdf(stampanti->pdfs.first());
        // The texts come from different tables: header, party, accounts, lines and due dates. A
        // part of the report that stayed empty therefore shows up here; 1.234,50 also checks the
        // thousands separator.
        for (const QString& s : {QStringLiteral("Prima Nota"), QStringLiteral("N. 0005 del 10/01/2025"),
                                 QStringLiteral("Rossi"), QStringLiteral("01"), QStringLiteral("Conto 1"),
                                 QStringLiteral("Conto 3"), QStringLiteral("1.234,50"), QStringLiteral("28/02/2025"),
                                 QStringLiteral("Totali")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" manca in:\n") + text));
        QVERIFY2(!text.contains(QStringLiteral("777,00")), qPrintable(text));
        // The preview goes before the printers are put back, so it does not outlive the ones it
        // was opened with.
        delete p;
        // The printers of the test are replaced here, so the raw pointer must not be used after
        // this line.
        setReportPrinters(std::move(salvate));
    }

    // The texts and codes of the entry take no more than their columns (the
    // code of the row named) hold, whatever is typed.
    void lunghezzeCampi_data()
    {
        testiLunghi::colonneDigitati();
        // The first number is how many characters are typed, the second how many the box may keep:
        // 60 typed, 50 kept.
        QTest::newRow("codice partita") << "txtCodicePartita" << 60 << 50;
        QTest::newRow("riferimenti") << "txtRiferimenti" << 300 << 255;
        QTest::newRow("numero documento") << "txtNumDocumento" << 60 << 50;
        // The code boxes follow the column of the record they name, so a causal stops at 10
        // characters and a cost centre at 20.
        QTest::newRow("causale") << "txtCausale" << 30 << 10;
        QTest::newRow("pagamento") << "txtPagamento" << 30 << 10;
        QTest::newRow("centro di costo") << "txtCentroCosto" << 30 << 20;
    }
    void lunghezzeCampi()
    {
        frmPrimaNota* f = apri(-1);
        // The characters are typed into the boxes, so the window has to be active first.
        QVERIFY(QTest::qWaitForWindowActive(f));
        testiLunghi::digitaOltre(f);
    }

    // The matching code a document writes (up to 50 characters) comes back
    // whole in the entry it generated, and is saved again whole: the field
    // used to take 20 and cut it on loading.
    void codicePartitaDelDocumentoIntero()
    {
        // The prefix is filled up to exactly 50 characters, the full length the column holds, so
        // the loss of a single one shows.
        const QString lungo = testiLunghi::testo(QStringLiteral("FT0012/2025-"), 50);
        const qint32 pn = entry(8, QDate(2025, 2, 10));
        // Written by a statement of its own, because entry() leaves this column out.
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE PrimaNota SET CodicePartita = ? WHERE RID = ?"), {lungo, pn}));
        frmPrimaNota* f = apri(pn);
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(f->txtCodicePartita->text(), lungo);
    }
};

int main(int argc, char** argv)
{
    // The tests need widgets, focus and modal dialogs, hence a QApplication. The test class then
    // takes the database kind in its constructor.
    QApplication app(argc, argv);
    return eseguiPerTipo<TestFinestraPrimaNota>(argc, argv);
}

#include "tst_primaNotaFinestra.moc"
