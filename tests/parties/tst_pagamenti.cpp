// Payment terms: the 100 % rule in fixed point, the count rule of the
// instalment grid, direct remittance, the save of terms and instalments in
// one transaction, texts with apostrophes and quote markers, a delete
// refused by the database because a party names the terms, and the terms
// handed back to a caller.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "parties/bPagamenti.h"
#include "parties/ui/frmPagamenti.h"
#include "platform/ui/cGrid.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Types a text into a field and leaves it with Tab, as a user does.
void digita(QLineEdit* t, const QString& testo)
{
    t->setFocus();
    // Selecting everything first makes one Backspace empty the field, whatever it held before.
    t->selectAll();
    QTest::keyClick(t, Qt::Key_Backspace);
    QTest::keyClicks(t, testo);
    // Tab moves the focus away, and leaving the field is what makes the window react, for example
    // by rebuilding the instalment grid from the count.
    QTest::keyClick(t, Qt::Key_Tab);
}

// Finds a field by its object name, for those the window does not offer as members. The result is
// null if no line edit has that name, and the callers use it unchecked.
QLineEdit* campo(QWidget* f, const char* nome)
{
    return f->findChild<QLineEdit*>(QString::fromLatin1(nome));
}

// Makes the window active so that focus changes and typed keys reach its fields. A failed QVERIFY
// returns only from this helper, so callers ask currentTestFailed() afterwards.
void attiva(QWidget* w)
{
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Joins the three columns of each row, number, days and share, as in "1|30|45,00", so that one
// comparison covers the whole grid.
QStringList righe(const cGrid* g)
{
    QStringList out;
    for (int r = 0; r < g->rows(); ++r)
        out << g->textMatrix(r, 0) + u'|' + g->textMatrix(r, 1) + u'|' + g->textMatrix(r, 2);
    return out;
}

// Counts the rows of a table. The name is joined into the statement because a table name cannot be
// a bound parameter; callers pass fixed names.
int conta(const QString& tabella)
{
    return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM ") + tabella).toInt();
}

} // namespace

class tst_pagamenti : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void percentualeEsatta_data()
    {
        // Shares and deposit are texts with a decimal comma, the form in which the window holds
        // them, so reading them is tested along with the sum.
        QTest::addColumn<QStringList>("rate");
        QTest::addColumn<QString>("acconto");
        QTest::addColumn<bool>("esatta");
        // Three times 33,33 makes 99,99, one hundredth short. There is no tolerance; the next row
        // reaches 100 with 33,34.
        QTest::newRow("33,33 x3") << QStringList{"33,33", "33,33", "33,33"} << "0,00" << false;
        QTest::newRow("33,33+33,33+33,34") << QStringList{"33,33", "33,33", "33,34"} << "0,00" << true;
        // A deposit may cover everything: the only instalment is 0 and the rule still holds.
        QTest::newRow("acconto 100 + 0") << QStringList{"0,00"} << "100,00" << true;
        QTest::newRow("acconto 50 + 50") << QStringList{"50,00"} << "50,00" << true;
        // Summed as doubles these would give 100.00000000000001.
        QTest::newRow("0,1 x10 + 99") << QStringList{"0,1", "0,1", "0,1", "0,1", "0,1", "0,1", "0,1", "0,1", "0,1", "0,1"}
                                      << "99" << true;
        QTest::newRow("oltre 100") << QStringList{"60,00", "50,00"} << "0,00" << false;
        // Without instalments and deposit the sum is 0, which is refused like any other total that
        // is not 100.
        QTest::newRow("nessuna rata") << QStringList{} << "0,00" << false;
    }
    void percentualeEsatta()
    {
        QFETCH(QStringList, rate);
        QFETCH(QString, acconto);
        QFETCH(bool, esatta);
        // The leading :: is needed because this slot has the same name as the function under test
        // and would hide it.
        QCOMPARE(::percentualeEsatta(rate, acconto), esatta);
    }

    void righeDaNumeroRate_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("righe");
        QTest::newRow("4") << "4" << 4;
        QTest::newRow("vuoto") << "" << 0;
        QTest::newRow("0") << "0" << 0;
        // The digits at the start count and the rest is ignored.
        QTest::newRow("3x") << "3x" << 3;
        // The point groups thousands, so this is 40000 and beyond the limit; read as a decimal
        // point it would be a valid 40.
        QTest::newRow("oltre 32767") << "40.000" << -1;
    }
    void righeDaNumeroRate()
    {
        QFETCH(QString, testo);
        QFETCH(int, righe);
        // No value becomes -1, which keeps a refused count apart from a valid count of 0 rows.
        QCOMPARE(::righeDaNumeroRate(testo).value_or(-1), righe);
    }

    // The grid follows the count: typed shares are dropped whenever the
    // count changes; 0 empties the grid; direct remittance locks one row.
    void regolaRate()
    {
        cTestEnv env;
        env.useSqlite();
        QPointer<frmPagamenti> f = apriPagamenti();
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(righe(f->flxRate), QStringList{});
        digita(f->txtNrRate, QStringLiteral("3"));
        // New rows are numbered from 1, with 0 days and a share of 0,00.
        QCOMPARE(righe(f->flxRate), (QStringList{"1|0|0,00", "2|0|0,00", "3|0|0,00"}));
        for (int r = 0; r < 3; ++r) {
            f->flxRate->setTextMatrix(r, 1, QStringLiteral("30"));
            f->flxRate->setTextMatrix(r, 2, QStringLiteral("33,33"));
        }
        digita(f->txtNrRate, QStringLiteral("3")); // the same count keeps the rows
        QCOMPARE(f->flxRate->textMatrix(2, 1), QStringLiteral("30"));
        digita(f->txtNrRate, QStringLiteral("4"));
        // Going from 3 to 4 does not append a row: the 30 days and 33,33 typed before are gone
        // from the first three as well.
        QCOMPARE(righe(f->flxRate), (QStringList{"1|0|0,00", "2|0|0,00", "3|0|0,00", "4|0|0,00"}));
        digita(f->txtNrRate, QStringLiteral("0"));
        QCOMPARE(f->flxRate->rows(), 0);

        f->chkRimessaDiretta->setChecked(true);
        // Direct remittance means exactly one instalment, so the window writes the count itself
        // and locks the field.
        QCOMPARE(f->txtNrRate->text(), QStringLiteral("1"));
        QVERIFY(f->txtNrRate->isReadOnly());
        QCOMPARE(righe(f->flxRate), QStringList{"1|0|0,00"});
        f->chkRimessaDiretta->setChecked(false);
        // Switching it off does not bring back an earlier count. The field is empty and open
        // again, and the grid has no rows.
        QCOMPARE(f->txtNrRate->text(), QString());
        QVERIFY(!f->txtNrRate->isReadOnly());
        QCOMPARE(f->flxRate->rows(), 0);

        // An empty count: the mandatory line on saving.
        digita(f->findChild<QLineEdit*>(QStringLiteral("txtCodice")), QStringLiteral("r1"));
        digita(f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione")), QStringLiteral("Rimessa"));
        // Code and description are filled in, so the missing count is the only thing that can stop
        // the save and the message has a single line.
        QVERIFY(!f->saveRecord());
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Attenzione:\n - Campo [Nr. Rate] Obbligatorio.\n")});
        QCOMPARE(conta(QStringLiteral("Pagamenti")), 0);
        f->close();
    }

    // A share typed in the edit box over the cell: three decimals are shown
    // as two, an emptied day cell becomes "0".
    void casellaDellaGriglia()
    {
        cTestEnv env;
        env.useSqlite();
        QPointer<frmPagamenti> f = apriPagamenti();
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        digita(f->txtNrRate, QStringLiteral("2"));
        f->flxRate->setCurrentCell(0, 2);
        // The first key typed on a cell opens the edit box and is its first character: 3 followed
        // by "3,333" gives 33,333.
        QTest::keyClick(f->flxRate, Qt::Key_3, Qt::NoModifier);
        QVERIFY(f->txtGrid->isVisible());
        QTest::keyClicks(f->txtGrid, QStringLiteral("3,333"));
        QCOMPARE(f->txtGrid->text(), QStringLiteral("33,333"));
        QTest::keyClick(f->txtGrid, Qt::Key_Return);
        // The box may close only after the Return key has been handled, so the check repeats while
        // events are processed.
        QTRY_VERIFY(!f->txtGrid->isVisible());
        // The cell keeps two decimals, so the third decimal typed is dropped from 33,333.
        QCOMPARE(f->flxRate->textMatrix(0, 2), QStringLiteral("33,33"));
        f->flxRate->setCurrentCell(1, 1);
        QTest::keyClick(f->flxRate, Qt::Key_6, Qt::NoModifier);
        // The box already holds the 6; the letter is rejected and the 0 accepted, which leaves 60.
        QTest::keyClicks(f->txtGrid, QStringLiteral("a0"));
        QCOMPARE(f->txtGrid->text(), QStringLiteral("60")); // letters cannot be typed
        QTest::keyClick(f->txtGrid, Qt::Key_Return);
        QTRY_COMPARE(f->flxRate->textMatrix(1, 1), QStringLiteral("60"));
        f->flxRate->setCurrentCell(1, 1);
        QTest::keyClick(f->flxRate, Qt::Key_5);
        f->txtGrid->clear();
        QTest::keyClick(f->txtGrid, Qt::Key_Return);
        QTRY_COMPARE(f->flxRate->textMatrix(1, 1), QStringLiteral("0"));
        f->close();
    }

    // Terms and instalments written together; switches -1/0; texts with
    // apostrophes and quote markers come back as typed; F5 again updates.
    void salvataggio_data()
    {
        QTest::addColumn<bool>("mysql");
        QTest::newRow("sqlite") << false;
        QTest::newRow("mariadb") << true;
    }
    void salvataggio()
    {
        QFETCH(bool, mysql);
        cTestEnv env;
        if (!env.usaDatabase(mysql))
            return;
        frmPagamenti f;
        f.startMe(-1, true, -1, QString());
        campo(&f, "txtCodice")->setText(QStringLiteral("30GG"));
        campo(&f, "txtDescrizione")->setText(QStringLiteral("30 gg d'Italia ¤x¤"));
        f.txtNote->setText(QStringLiteral("l'¤"));
        f.txtAcconto->setText(QStringLiteral("10,00"));
        f.chkFineMese->setChecked(true);
        // The fields above are set directly and need no focus. The count is typed and left with
        // Tab, so the window must be active from here on.
        attiva(&f);
        if (QTest::currentTestFailed())
            return;
        digita(f.txtNrRate, QStringLiteral("3"));
        QCOMPARE(f.flxRate->rows(), 3);
        const char* giorni[] = {"30", "60", "90"};
        // With the deposit of 10,00 these make 10 + 3 x 30 = 100, as the save demands.
        const char* quote[] = {"30,00", "30,00", "30,00"};
        for (int r = 0; r < 3; ++r) {
            f.flxRate->setTextMatrix(r, 1, QString::fromLatin1(giorni[r]));
            f.flxRate->setTextMatrix(r, 2, QString::fromLatin1(quote[r]));
        }
        QVERIFY(f.saveRecord());
        QCOMPARE(env.msg().calls().size(), 0);
        const qint32 lRid = f.chiave();
        // The window was opened with -1 for new terms; after the save it holds the RID of the
        // written row, and the second save depends on it.
        QVERIFY(lRid > 0);
        auto rs = ado().getNewRecordset(QStringLiteral("SELECT * FROM Pagamenti WHERE RID = ?"), {lRid});
        QVERIFY(rs && !rs->isEOF());
        QCOMPARE(rs->text(QStringLiteral("CODICE")), QStringLiteral("30GG"));
        QCOMPARE(rs->text(QStringLiteral("DESCRIZIONE")), QStringLiteral("30 gg d'Italia ¤x¤"));
        QCOMPARE(rs->text(QStringLiteral("NOTE")), QStringLiteral("l'¤"));
        QCOMPARE(rs->integer(QStringLiteral("NRATE")), 3);
        QCOMPARE(rs->money(QStringLiteral("ACCONTO")), Currency(10));
        // A checked switch is stored as -1 and an unchecked one as 0, so queries must not look for
        // 1.
        QCOMPARE(rs->integer(QStringLiteral("FINEMESE")), -1);
        QCOMPARE(rs->integer(QStringLiteral("RIMESSADIRETTA")), 0);
        QCOMPARE(rs->integer(QStringLiteral("BANCAAPPOGGIO")), 0);
        ado().disconnect();

        // Again with two instalments: the rows are rewritten as a whole.
        digita(f.txtNrRate, QStringLiteral("2"));
        // The changed count has emptied the grid, so both rows are filled in again: 10 + 45 + 45 =
        // 100.
        f.flxRate->setTextMatrix(0, 1, QStringLiteral("30"));
        f.flxRate->setTextMatrix(0, 2, QStringLiteral("45,00"));
        f.flxRate->setTextMatrix(1, 1, QStringLiteral("60"));
        f.flxRate->setTextMatrix(1, 2, QStringLiteral("45,00"));
        QVERIFY(f.saveRecord());
        // The same key and still one row in Pagamenti: the second save updated the terms instead
        // of adding new ones.
        QCOMPARE(f.chiave(), lRid);
        QCOMPARE(conta(QStringLiteral("Pagamenti")), 1);
        // Ordered by RID, the instalments come back in the order they were written. Exactly two
        // must remain, so a leftover from the first three would show.
        rs = ado().getNewRecordset(
            QStringLiteral("SELECT NGIORNI, PERCENTUALE FROM DettagliPagamenti WHERE FK_PAGAMENTO = ? ORDER BY RID"), {lRid});
        QStringList rate;
        while (rs && !rs->isEOF()) {
            rate << rs->text(QStringLiteral("NGIORNI")) + u'/' + rs->money(QStringLiteral("PERCENTUALE")).toString(2);
            rs->MoveNext();
        }
        ado().disconnect();
        QCOMPARE(rate, (QStringList{"30/45.00", "60/45.00"}));

        // Loaded again: every field as saved, the code locked.
        frmPagamenti g;
        g.startMe(lRid);
        QCOMPARE(campo(&g, "txtDescrizione")->text(), QStringLiteral("30 gg d'Italia ¤x¤"));
        QCOMPARE(g.windowTitle(), QStringLiteral("Pagamenti: 30 gg d'Italia ¤x¤"));
        QCOMPARE(g.txtAcconto->text(), QStringLiteral("10,00"));
        QCOMPARE(g.txtNrRate->text(), QStringLiteral("2"));
        QVERIFY(g.chkFineMese->isChecked());
        QCOMPARE(righe(g.flxRate), (QStringList{"1|30|45,00", "2|60|45,00"}));
        QVERIFY(campo(&g, "txtCodice")->isReadOnly());
    }

    // 33,33 three times is 99,99: refused with the critical message,
    // nothing written, the window keeps its new key.
    void centoPerCentoRifiutato()
    {
        cTestEnv env;
        env.useSqlite();
        frmPagamenti f;
        f.startMe(-1, true);
        campo(&f, "txtCodice")->setText(QStringLiteral("3R"));
        campo(&f, "txtDescrizione")->setText(QStringLiteral("Tre rate"));
        attiva(&f);
        if (QTest::currentTestFailed())
            return;
        digita(f.txtNrRate, QStringLiteral("3"));
        // The days stay at 0 on purpose: only the shares and the deposit decide whether the save
        // is refused.
        for (int r = 0; r < 3; ++r)
            f.flxRate->setTextMatrix(r, 2, QStringLiteral("33,33"));
        QVERIFY(!f.saveRecord());
        QCOMPARE(env.msg().texts(),
                 QStringList{QStringLiteral("Impossbile salvare questo tipo di pagamento.\r La percentuale dell'importo "
                                            "attribbuito alle rate + l'acconto non è esatto.")});
        QCOMPARE(env.msg().calls().first().icon, MsgIcon::Critical);
        QCOMPARE(conta(QStringLiteral("Pagamenti")), 0);
        // The key is still -1, so the corrected save below inserts new terms and does not try to
        // update a row that was never written.
        QCOMPARE(f.chiave(), -1);
        // 33,33 + 33,33 + 33,34 makes 100, and the same window saves without being opened again.
        f.flxRate->setTextMatrix(2, 2, QStringLiteral("33,34"));
        QVERIFY(f.saveRecord());
        QCOMPARE(conta(QStringLiteral("DettagliPagamenti")), 3);
    }

    // Terms a party names: the database refuses, the user reads the
    // data-integrity message, the terms and their instalments stay.
    void eliminazioneRifiutata_data()
    {
        QTest::addColumn<bool>("mysql");
        QTest::newRow("sqlite") << false;
        QTest::newRow("mariadb") << true;
    }
    void eliminazioneRifiutata()
    {
        QFETCH(bool, mysql);
        cTestEnv env;
        if (!env.usaDatabase(mysql))
            return;
        cPagamento p;
        p.sCodice = QStringLiteral("RD");
        p.sDescrizione = QStringLiteral("Rimessa diretta");
        p.iNrRate = 1;
        // One instalment at 0 days with the whole 100 %, which meets the sum rule without a
        // deposit.
        p.rate << cRata{0, Currency(100)};
        const qint32 lRid = salvaPagamento(p, QStringLiteral("test"));
        QVERIFY(lRid > 0);
        // This party's FK_PAGAMENTO is the reference that makes the database refuse the delete.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Anagrafiche (TIPO, DENOMINAZIONE, FK_PAGAMENTO) VALUES ('C', 'Rossi', ?)"),
                                 {lRid}));
        frmPagamenti f;
        f.startMe(lRid);
        // The answer is set beforehand because deleteRecord() asks its question before it returns.
        env.msg().answer(MsgResult::Yes);
        QVERIFY(!f.deleteRecord());
        // First the question, then the refusal. A missing second message would leave the user
        // believing that the terms were deleted.
        QCOMPARE(env.msg().calls().size(), 2);
        QCOMPARE(env.msg().calls().at(0).text, QStringLiteral("Eliminare il pagamento con codice RD?"));
        QCOMPARE(env.msg().calls().at(1).icon, MsgIcon::Information);
        // The search stops before the accented last letter of the word and ignores case.
        QVERIFY(env.msg().calls().at(1).text.contains(QStringLiteral("integrit"), Qt::CaseInsensitive));
        QCOMPARE(conta(QStringLiteral("Pagamenti")), 1);
        // The instalment must survive too: a refused delete may not leave terms without their
        // rows.
        QCOMPARE(conta(QStringLiteral("DettagliPagamenti")), 1);
        QCOMPARE(f.chiave(), lRid);

        // Once free, a confirmed delete removes both and clears the window.
        QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM Anagrafiche")));
        env.msg().answer(MsgResult::Yes);
        QVERIFY(f.deleteRecord());
        QCOMPARE(conta(QStringLiteral("Pagamenti")), 0);
        QCOMPARE(conta(QStringLiteral("DettagliPagamenti")), 0);
        // Back to -1, the key of new terms, so a later save would not address the deleted row.
        QCOMPARE(f.chiave(), -1);
    }

    // Opened for a caller: closing hands back the element name with the new
    // key, or -1 when nothing was saved.
    void restituzioneAlChiamante()
    {
        cTestEnv env;
        env.useSqlite();
        auto* f = new frmPagamenti;
        // The spy is connected before the window is started and closed, so it counts every signal
        // sent; exactly one is expected.
        QSignalSpy spy(f, &cEditorRecord::evtUnloadWithRecord);
        f->startMe(-1, true, -1, QStringLiteral("TipoPagamento"));
        f->close();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("TipoPagamento"));
        // Nothing was saved, so the caller gets -1 and can tell a closed window from a new key,
        // which is greater than 0.
        QCOMPARE(spy.at(0).at(1).toInt(), -1);
        delete f;
    }
};

QTEST_MAIN(tst_pagamenti)
#include "tst_pagamenti.moc"
