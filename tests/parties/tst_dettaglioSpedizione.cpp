// The shipping-details dialog: what it hands back for save, exit and the
// close box, the weight and parcels replaced at opening and refreshed, the
// code fields' keys.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "parties/ui/frmDettaglioSpedizione.h"
#include "support/bTestiLunghi.h"
#include "support/cTestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Drives the modal shipping dialog from outside: a test fills a Valori, and apri hands its members
// to startMe while a zero-delay timer runs the test's action inside the dialog's event loop. The
// action types, clicks and closes; once startMe returns, the test compares the dialog's result
// fields with the expected values. Every test creates its cTestEnv and opens SQLite before the
// dialog, and answers to message boxes are queued before the box can appear. A failed check inside
// the action leaves just the lambda, which is why several tests look at currentTestFailed before
// they go on.
struct Valori {
    QString via = QStringLiteral("Via Roma"), civico = QStringLiteral("3"), citta = QStringLiteral("Asti"),
            prov = QStringLiteral("AT"), cap = QStringLiteral("14100"), tel = QStringLiteral("0141/1"),
            fax = QStringLiteral("0141/2");
    QVariant data = QStringLiteral("05/03/2013"), ora = QStringLiteral("09:30");
    // The pair held so far. nuovoPeso and nuoviColli are the computed pair and differ from it on
    // purpose, so a check can tell which of the two the dialog shows.
    float peso = 12.5f;
    qint16 colli = 3;
    qint32 aspetto = 0;
    float nuovoPeso = 15;
    qint16 nuoviColli = 4;
    qint32 causale = 0, spedizione = 0, pagamento = 0;
    QString aut = QStringLiteral("Aut"), docum = QStringLiteral("CI 123"), dest = QStringLiteral("Dest");
};

// Opens the dialog on v and runs azione while it is modal.
void apri(frmDettaglioSpedizione& f, Valori& v, std::function<void()> azione)
{
    // Queued before startMe and fired by the dialog's own event loop. With f as the context object
    // the call is dropped if the dialog is gone, and azione is captured by value, so it outlives
    // this function's parameter.
    QTimer::singleShot(0, &f, [&f, azione] {
        azione();
        if (f.isVisible()) // a test that did not close it
            f.done(QDialog::Rejected);
    });
    // Comes last because it returns when the dialog closes. It can write to the caller's
    // variables: pesoColliSostituiti finds v.peso and v.colli changed afterwards.
    f.startMe(v.via, v.civico, v.citta, v.prov, v.cap, v.tel, v.fax, v.data, v.ora, v.peso, v.colli, v.aspetto,
              v.nuovoPeso, v.nuoviColli, v.causale, v.spedizione, v.pagamento, v.aut, v.docum, v.dest);
}

// Adds a row to a code table and returns its key. The table name is put in with arg because a
// placeholder cannot stand for an identifier; the two values are bound.
int codice(const QString& tabella, const QString& c, const QString& d)
{
    return ado().getIDByInsert(QStringLiteral("INSERT INTO %1 (CODICE, DESCRIZIONE) VALUES (?, ?)").arg(tabella), {c, d},
                               QStringLiteral("test"), QStringLiteral("RID"), tabella);
}

// Leaves a field without relying on the window system: sendEvent delivers the FocusOut at once, so
// the look-up of the code has run when this returns.
void esce(QLineEdit* e, const QString& testo)
{
    e->setFocus();
    e->setText(testo);
    QEvent fo(QEvent::FocusOut);
    QApplication::sendEvent(e, &fo);
}

} // namespace

class tst_dettaglioSpedizione : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void salva()
    {
        cTestEnv env;
        env.useSqlite();
        // The rows must exist before the dialog opens, since it turns the keys it is given into
        // the codes and descriptions checked below.
        const int sped = codice(QStringLiteral("Spedizioni"), QStringLiteral("BRT"), QStringLiteral("Bartolini"));
        const int pag = codice(QStringLiteral("Pagamenti"), QStringLiteral("RD"), QStringLiteral("Rimessa diretta"));
        const int asp = codice(QStringLiteral("AspettoEsteriore"), QStringLiteral("SC"), QStringLiteral("Scatole"));
        Valori v;
        v.spedizione = sped;
        v.pagamento = pag;
        v.aspetto = asp;
        frmDettaglioSpedizione f;
        apri(f, v, [&] {
            QCOMPARE(f.txtCodice[2]->text(), QStringLiteral("BRT"));
            QCOMPARE(f.lblCodice[2]->text(), QStringLiteral("Bartolini"));
            QCOMPARE(f.txtPesoCons->text(), QStringLiteral("12,50"));
            f.txtViaCons->setText(QStringLiteral("Via dell'Orto"));
            // Typed loosely on purpose: 5/3/2013 comes back as 05/03/2013, and 9.30 in the next
            // field as 09:30.
            f.txtDataCons->setText(QStringLiteral("5/3/2013"));
            f.txtOraCons->setText(QStringLiteral("9.30"));
            f.txtPesoCons->setText(QStringLiteral("1,75"));
            f.txtColliCons->setText(QStringLiteral("7"));
            esce(f.txtCodice[2], QString());             // emptied: -1
            esce(f.txtCodice[3], QStringLiteral("XX")); // unknown: 0, after the message
            f.cmdSalva->click();
        });
        if (QTest::currentTestFailed())
            return;
        // A single message is expected, for the unknown code; emptying the carrier field asks and
        // reports nothing.
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Codice: XX inesistente!")});
        QCOMPARE(f.sVia, QStringLiteral("Via dell'Orto"));
        QCOMPARE(f.vDataConsegna.toString(), QStringLiteral("05/03/2013"));
        QCOMPARE(f.vOraConsegna.toString(), QStringLiteral("09:30"));
        QCOMPARE(f.sngPeso, 1.75f);
        QCOMPARE(f.iColli, qint16(7));
        // Three outcomes of a code field side by side: one left alone keeps the key it was opened
        // with, the emptied one gives -1 and the unknown one 0.
        QCOMPARE(f.lIdAspetto, asp);
        QCOMPARE(f.lIdSpedizione, -1);
        QCOMPARE(f.lIdPagamento, 0);
        QCOMPARE(f.lIDCausale, 0);
        QCOMPARE(f.sDocumElencoSpeciale, QStringLiteral("CI 123"));
    }

    void dataOraNonValide()
    {
        cTestEnv env;
        env.useSqlite();
        Valori v;
        frmDettaglioSpedizione f;
        apri(f, v, [&] {
            // No year has a 31 February, and hour 25 is past the end of the day. Save still goes
            // through and hands both back as empty text.
            f.txtDataCons->setText(QStringLiteral("31/02"));
            f.txtOraCons->setText(QStringLiteral("25.00"));
            f.txtPesoCons->clear(); // an empty weight is 0
            f.cmdSalva->click();
        });
        QCOMPARE(f.vDataConsegna.toString(), QString());
        QCOMPARE(f.vOraConsegna.toString(), QString());
        // nuovoPeso is 15 here, yet the result is 0: the computed weight replaces a zero at
        // opening, not one left by the user at save.
        QCOMPARE(f.sngPeso, 0.0f);
    }

    // Exit, Esc and the close box hand back what was passed, carrier and
    // payment included, whatever was typed.
    void esciEChiudi_data()
    {
        QTest::addColumn<int>("modo");
        QTest::newRow("esci") << 0;
        QTest::newRow("chiusura") << 1;
        QTest::newRow("esc") << 2;
    }

    void esciEChiudi()
    {
        QFETCH(int, modo);
        cTestEnv env;
        env.useSqlite();
        Valori v;
        v.spedizione = 77; // a carrier deleted meanwhile: empty code, key kept
        v.pagamento = codice(QStringLiteral("Pagamenti"), QStringLiteral("RD"), QStringLiteral("Rimessa"));
        frmDettaglioSpedizione f;
        apri(f, v, [&] {
            QCOMPARE(f.txtCodice[2]->text(), QString());
            f.txtViaCons->setText(QStringLiteral("altro"));
            f.txtPesoCons->setText(QStringLiteral("99"));
            // On save an emptied payment would come back as -1, so finding the original key below
            // shows that leaving discards the edit.
            esce(f.txtCodice[3], QString());
            if (modo == 0)
                f.cmdEsci->click();
            else if (modo == 1)
                f.close();
            else
                QTest::keyClick(&f, Qt::Key_Escape);
        });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!f.isVisible());
        QCOMPARE(f.sVia, QStringLiteral("Via Roma"));
        QCOMPARE(f.sngPeso, 12.5f);
        QCOMPARE(f.iColli, qint16(3));
        QCOMPARE(f.lIdSpedizione, 77);
        QCOMPARE(f.lIdPagamento, v.pagamento);
        QCOMPARE(f.vDataConsegna.toString(), QStringLiteral("05/03/2013"));
        QCOMPARE(f.sDestElencoSpeciale, QStringLiteral("Dest"));
    }

    // Weight 0 and parcels 0 take the computed ones, in the caller's
    // variables too, and exit hands those back.
    void pesoColliSostituiti()
    {
        cTestEnv env;
        env.useSqlite();
        Valori v;
        // Zero is what triggers the replacement; the 12.5 and 3 used by the other tests are shown
        // as passed.
        v.peso = 0;
        v.colli = 0;
        frmDettaglioSpedizione f;
        apri(f, v, [&] {
            QCOMPARE(f.txtPesoCons->text(), QStringLiteral("15,00"));
            QCOMPARE(f.txtColliCons->text(), QStringLiteral("4"));
            f.cmdEsci->click();
        });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(v.peso, 15.0f);
        QCOMPARE(v.colli, qint16(4));
        QCOMPARE(f.sngPeso, 15.0f);
        QCOMPARE(f.iColli, qint16(4));
    }

    void aggiornaPesoColli()
    {
        cTestEnv env;
        env.useSqlite();
        Valori v;
        frmDettaglioSpedizione f;
        // Answers are used up in the order queued: the first click gets No, the second Yes.
        env.msg().answer(MsgResult::No);
        env.msg().answer(MsgResult::Yes);
        apri(f, v, [&] {
            f.cmdAggiornaPesoColli->click(); // No: nothing changes
            QCOMPARE(f.txtPesoCons->text(), QStringLiteral("12,50"));
            f.cmdAggiornaPesoColli->click(); // Yes
            QCOMPARE(f.txtPesoCons->text(), QStringLiteral("15,00"));
            QCOMPARE(f.txtColliCons->text(), QStringLiteral("4"));
            // The fields now equal nuovoPeso and nuoviColli, so this click reports that instead of
            // asking; it is the third text counted below.
            f.cmdAggiornaPesoColli->click(); // already up to date
            f.cmdSalva->click();
        });
        if (QTest::currentTestFailed())
            return;
        const QStringList t = env.msg().texts();
        QCOMPARE(t.size(), 3);
        QCOMPARE(t.at(0), QStringLiteral("Aggiornare il Peso e i Colli con i nuovi valori?\r- Peso = 15,00\r- Colli = 4"));
        QCOMPARE(t.at(2), QStringLiteral("Peso e Colli sono già aggornati!"));
        QCOMPARE(f.sngPeso, 15.0f);
        QCOMPARE(f.iColli, qint16(4));
    }

    // Parcels beyond the whole-number range are refused: the dialog stays
    // open and nothing is handed back until they are corrected.
    void colliFuoriIntervallo()
    {
        cTestEnv env;
        env.useSqlite();
        Valori v;
        frmDettaglioSpedizione f;
        apri(f, v, [&] {
            // Parcels are a qint16, whose largest value is 32767, so 40000 does not fit.
            f.txtColliCons->setText(QStringLiteral("40000"));
            f.txtViaCons->setText(QStringLiteral("nuova"));
            f.cmdSalva->click();
            QVERIFY(f.isVisible());
            // The street field already reads "nuova" but the result still holds the opening value:
            // the refusal comes before the results are written.
            QCOMPARE(f.sVia, QStringLiteral("Via Roma"));
            // The upper limit itself must be accepted, and without a second message.
            f.txtColliCons->setText(QStringLiteral("32767"));
            f.cmdSalva->click();
        });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(env.msg().calls().size(), 1);
        QCOMPARE(f.iColli, qint16(32767));
        QCOMPARE(f.sVia, QStringLiteral("nuova"));
    }

    // Each field takes what the document's delivery column holds (the time
    // its format), a code field what the code of the row it names holds,
    // whatever is typed.
    void lunghezzeCampi_data()
    {
        testiLunghi::colonneDigitati();
        // Each row names a field and gives two lengths, the first above the second: 30 against 10
        // here.
        QTest::newRow("civico") << "txtCivicoCons" << 30 << 10;
        QTest::newRow("provincia") << "txtProvinciaCons" << 10 << 2;
        QTest::newRow("indirizzo") << "txtViaCons" << 300 << 255;
        QTest::newRow("telefono") << "txtTelefonoCons" << 60 << 50;
        QTest::newRow("destinazione elenco speciale") << "txtDestElencoSpeciale" << 300 << 255;
        QTest::newRow("spedizione") << "txtSpedizione" << 60 << 20;
    }
    void lunghezzeCampi()
    {
        cTestEnv env;
        env.useSqlite();
        Valori v;
        frmDettaglioSpedizione f;
        // The action has no click that closes the dialog; the check in apri does it with done.
        apri(f, v, [&] { testiLunghi::digitaOltre(&f); });
    }

    // What the document holds comes into the dialog whole and goes back whole
    // with "Salva": the street, the city and the special-list destination
    // took 50 characters and cut a longer text the till wrote.
    void testiLunghiInteri()
    {
        cTestEnv env;
        env.useSqlite();
        Valori v;
        v.via = testiLunghi::testo(QStringLiteral("Via "), 120);
        v.citta = testiLunghi::testo(QStringLiteral("San "), 80);
        v.dest = testiLunghi::testo(QStringLiteral("Dest "), 200);
        // Copied before the dialog opens. startMe can change the caller's variables, so comparing
        // the results with v itself could hide a cut made in both.
        const Valori prima = v;
        frmDettaglioSpedizione f;
        apri(f, v, [&] {
            QCOMPARE(f.txtViaCons->text(), prima.via);
            f.cmdSalva->click();
        });
        QCOMPARE(f.sVia, prima.via);
        QCOMPARE(f.sCitta, prima.citta);
        QCOMPARE(f.sDestElencoSpeciale, prima.dest);
    }
};

QTEST_MAIN(tst_dettaglioSpedizione)
#include "tst_dettaglioSpedizione.moc"
