// The component list and edit row of the bill-of-materials card, driven as
// the user drives them: the list's columns, the edit row's check and its
// cleared values, applying, inserting before the selected row, deleting
// the selected row (not the one loaded) and restoring a deleted one.

#include "common/bOpzioni.h"
#include "orders/ui/cRigheDistintaBase.h"
#include "platform/ui/cListView.h"
#include "support/cTestEnv.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// The edit row as the card's lookups leave it.
void compila(cRigheDistintaBase& w, qint32 prodotto, const QString& prezzo, const QString& quantita = "1,00",
             qint32 um = -1)
{
    // The visible text and the id behind it are separate: the id sits in the dynamic property
    // "Tag". Setting only the text would leave the previous id in place. lblPos is not touched, so
    // a row loaded earlier would be changed, not a new one added.
    w.txtProdotto->setText(QStringLiteral("P%1").arg(prodotto));
    w.txtProdotto->setProperty("Tag", QString::number(prodotto));
    w.txtDescProdotto->setText(QStringLiteral("Prodotto %1").arg(prodotto));
    w.txtDescProdotto->setProperty("Tag", QString::number(prodotto));
    w.txtIva->setText(QStringLiteral("22"));
    w.txtIva->setProperty("Tag", QStringLiteral("3"));
    w.lblIva->setText(QStringLiteral("Aliquota 22"));
    // On this label the Tag is not an id but the percentage, as text with a decimal comma; the VAT
    // id is in the Tag of txtIva.
    w.lblIva->setProperty("Tag", QStringLiteral("22,00"));
    // With the default -1 the unit fields keep what they hold, so a unit left by a loaded row
    // would go into the next line.
    if (um > 0) {
        w.lblUM->setText(QStringLiteral("PZ"));
        w.lblUM->setProperty("Tag", QString::number(um));
    }
    w.txtQuantita->setText(quantita);
    w.txtPrezzo->setText(prezzo);
}

// The states are read from the list's cells, not from the line object, so these checks also fail
// when the list was not refreshed after a change.
QStringList stati(const cRigheDistintaBase& w)
{
    QStringList s;
    for (int i = 0; i < w.lswElenco->rowCount(); ++i)
        s << w.lswElenco->text(i, cRigheDistinta::GS);
    return s;
}

// indice counts from 1 like the widget's own row numbers, while row() counts from 0. True needs
// each column red, so a false result only says that at least one cell is not.
bool rossa(const cRigheDistintaBase& w, int indice)
{
    const QTreeWidgetItem* item = w.lswElenco->row(indice - 1);
    for (int c = 0; c < cRigheDistinta::NumeroColonne; ++c)
        if (item->foreground(c).color() != QColor(255, 0, 0))
            return false;
    return true;
}

} // namespace

// Buttons are driven through cmdAction_Click: 0 applies the edit row, 1 clears it, 2 deletes the
// selected row. Questions are answered by the test environment, so an answer must be set before
// the click that asks. selezionaRiga, rigaSelezionata and lblPos count from 1, the list's text()
// and row() from 0.
class TestRigheDistintaBase : public QObject
{
    Q_OBJECT
private:
    // Declared before the widget so that it is destroyed after it, also when cleanup() did not
    // run.
    std::unique_ptr<cTestEnv> m_env;
    std::unique_ptr<cRigheDistintaBase> m_w;

    // n stored rows, as the card's loader fills them.
    void caricate(int n)
    {
        for (int i = 1; i <= n; ++i) {
            cValoriRigaDistinta v;
            v.sCodice = QStringLiteral("P%1").arg(i);
            v.lIdProdotto = i;
            v.lIdIva = 3;
            v.cPercentualeIva = Currency(22);
            v.cQuantita = Currency(1);
            v.cPrezzo = Currency(i);
            // The amount passed is the bare price without VAT. The totals do not use it: they come
            // from quantity, price and percentage.
            m_w->righe().aggiungiRigaCaricata(v, Currency(i), 100 + i);
        }
        // The rows went straight into the line object; this call brings the list in step, and
        // selecting a row needs it.
        m_w->aggiornaLista();
    }

    // No mouse event is sent: the handler takes its row from the selection, which therefore has to
    // be set first.
    void doppioClic(int indice)
    {
        m_w->selezionaRiga(indice);
        m_w->lswElenco_DblClick();
    }

private slots:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        // The globals are set before the widget is built, so its formats and its marker for
        // free-text codes start from known values in each test.
        gDecimaliDopo = 2;
        gRigaLibera = QStringLiteral("*");
        m_w = std::make_unique<cRigheDistintaBase>();
        m_w->resize(900, 400);
        // A child counts as visible only when its window is shown, so without this the isVisible()
        // check on pctPrezzo would fail.
        m_w->show();
    }

    void cleanup()
    {
        // The widget goes first, while the environment it was built in still exists.
        m_w.reset();
        m_env.reset();
    }

    void colonne()
    {
        const QStringList intestazioni = {"Codice", "ID_PRODOTTO", "Descrizione", "Id Iva", "Cod Iva",
                                          "Desc Iva", "Iva", "Quantità", "ID_UM", "U.M.", "Prezzo",
                                          "Importo", "Gestione", "RID"};
        const QList<int> visibili = {0, 2, 6, 7, 9, 10, 11};
        QCOMPARE(m_w->lswElenco->columnCount(), 14);
        for (int c = 0; c < 14; ++c) {
            QCOMPARE(m_w->lswElenco->columnCaption(c), intestazioni.at(c));
            // Hidden columns have width 0 but still exist and hold ids, state and RID, so column
            // indexes must not be computed from the visible ones.
            QCOMPARE(m_w->lswElenco->columnWidth(c) > 0, visibili.contains(c));
        }
        // Integer division: the expected width is 278.
        QCOMPARE(m_w->lswElenco->columnWidth(2), 4180 / 15);
        // The key differs from the caption of the same column, which is "ID_UM"; one cannot stand
        // in for the other.
        QCOMPARE(QString::fromLatin1(cRigheDistinta::colonna(8).chiave), QStringLiteral("IDUM"));
        compila(*m_w, 1, "10,00", "2,00");
        m_w->cmdAction_Click(0);
        const QTreeWidgetItem* item = m_w->lswElenco->row(0);
        QVERIFY(item->textAlignment(cRigheDistinta::QT) & Qt::AlignRight);
        QVERIFY(item->textAlignment(cRigheDistinta::IM) & Qt::AlignRight);
        QVERIFY(!(item->textAlignment(cRigheDistinta::DS) & Qt::AlignRight));
        QCOMPARE(m_w->lswElenco->text(0, cRigheDistinta::IM), QStringLiteral("24,40"));
        // No unit chosen: "-1" and nothing.
        QCOMPARE(m_w->lswElenco->text(0, cRigheDistinta::IDUM), QStringLiteral("-1"));
        QCOMPARE(m_w->lswElenco->text(0, cRigheDistinta::UM), QString());
        QCOMPARE(m_w->lblTotaleImponibile->text(), QStringLiteral("20,00"));
        QCOMPARE(m_w->lblTotaleIva->text(), QStringLiteral("4,40"));
        QCOMPARE(m_w->lblTotaleImporto->text(), QStringLiteral("24,40"));
    }

    void rigaPulita()
    {
        // Loading a row and ticking the box first gives the clearing something to undo; on a fresh
        // widget most of these checks would pass without it.
        caricate(2);
        doppioClic(2);
        m_w->chkAddPrev->setChecked(true);
        QVERIFY(m_w->cmdAction[2]->isEnabled());
        m_w->cmdAction_Click(1);
        QCOMPARE(m_w->lblPos->text(), QStringLiteral("-1"));
        QCOMPARE(m_w->txtProdotto->text(), QString());
        // The emptied Tags differ: the product code's becomes an empty text, while those of
        // description, VAT and unit become "-1".
        QCOMPARE(m_w->txtProdotto->property("Tag").toString(), QString());
        QCOMPARE(m_w->txtDescProdotto->property("Tag").toString(), QStringLiteral("-1"));
        QCOMPARE(m_w->txtIva->property("Tag").toString(), QStringLiteral("-1"));
        QCOMPARE(m_w->lblUM->property("Tag").toString(), QStringLiteral("-1"));
        QCOMPARE(m_w->txtQuantita->text(), QStringLiteral("1,00"));
        QCOMPARE(m_w->txtPrezzo->text(), QStringLiteral("0,00"));
        QVERIFY(!m_w->chkAddPrev->isChecked());
        QVERIFY(!m_w->cmdAction[2]->isEnabled());
        QCOMPARE(m_w->chkAddPrev->text(), QStringLiteral("Aggiungi alla riga precedente"));
        // Loading and clearing change no state.
        QCOMPARE(stati(*m_w), (QStringList{"", ""}));
    }

    void controlloDellaRiga()
    {
        m_env->msg().clear();
        m_w->cmdAction_Click(0);
        QCOMPARE(m_w->lswElenco->rowCount(), 0);
        // Both missing fields are reported in one message, and the line is not added.
        QCOMPARE(m_env->msg().calls().size(), 1);
        const cScriptedCall& call = m_env->msg().calls().first();
        QCOMPARE(call.text, QStringLiteral("Attenzione:\r - Campo [Prodotto] Obbligatorio.\r - Campo [Iva] Obbligatorio.\r"));
        QCOMPARE(call.icon, MsgIcon::Exclamation);
        // Quantity, price and unit are not checked.
        compila(*m_w, 1, "0,00", "0,00");
        m_w->cmdAction_Click(0);
        QCOMPARE(m_w->lswElenco->rowCount(), 1);
        QCOMPARE(m_env->msg().calls().size(), 1);
    }

    void modificaEInserimentoPrima()
    {
        caricate(3);
        // A stored row applied unchanged becomes "2".
        doppioClic(3);
        QCOMPARE(m_w->lblPos->text(), QStringLiteral("3"));
        QCOMPARE(stati(*m_w), (QStringList{"", "", ""}));
        m_w->cmdAction_Click(0);
        QCOMPARE(stati(*m_w), (QStringList{"", "", "2"}));
        // Applying has emptied the edit row and its position, so these values make a new row 4
        // instead of changing row 3 again.
        compila(*m_w, 9, "9,00");
        m_w->cmdAction_Click(0);
        // Insert before the selected row 2.
        m_w->selezionaRiga(2);
        compila(*m_w, 8, "8,00");
        m_w->chkAddPrev->setChecked(true);
        m_w->cmdAction_Click(0);
        // The order is now P1, P8, P2, P3, P9. P2 became "2" only because it moved; P3 was "2"
        // already and P9 is still unsaved.
        QCOMPARE(stati(*m_w), (QStringList{"", "1", "2", "2", "1"}));
        QCOMPARE(m_w->lswElenco->text(1, cRigheDistinta::CO), QStringLiteral("P8"));
        QVERIFY(!m_w->chkAddPrev->isChecked());
        // The selected row is still the one the user chose, now at 3.
        QCOMPARE(m_w->rigaSelezionata(), 3);
        QCOMPARE(m_w->lswElenco->text(2, cRigheDistinta::CO), QStringLiteral("P2"));
    }

    void eliminaLaRigaSelezionataNonQuellaCaricata()
    {
        caricate(5);
        // Row 2 is in the edit row while row 5 is selected. Deletion follows the selection, yet it
        // also clears the edit row, although that held another row.
        doppioClic(2);
        m_w->selezionaRiga(5);
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        m_w->cmdAction_Click(2);
        QCOMPARE(m_env->msg().calls().first().text, QStringLiteral("Eliminare la riga selezionata?"));
        QCOMPARE(m_env->msg().calls().first().buttons, MsgButtons::YesNo);
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Exclamation);
        QCOMPARE(stati(*m_w), (QStringList{"", "", "", "", "3"}));
        QVERIFY(rossa(*m_w, 5));
        QVERIFY(!rossa(*m_w, 2));
        QCOMPARE(m_w->lblPos->text(), QStringLiteral("-1"));
        QCOMPARE(m_w->txtProdotto->text(), QString());
        QVERIFY(!m_w->cmdAction[2]->isEnabled());
        // 1+2+3+4 at 22 %.
        QCOMPARE(m_w->lblTotaleImporto->text(), QStringLiteral("12,20"));
    }

    void eliminaENonRipristina()
    {
        caricate(2);
        m_w->selezionaRiga(1);
        m_env->msg().answer(MsgResult::No);
        m_w->cmdAction_Click(2);
        QCOMPARE(stati(*m_w), (QStringList{"", ""}));
        m_env->msg().answer(MsgResult::Yes);
        m_w->cmdAction_Click(2);
        // Filled in after the deletion, which clears the edit row. The value P7 is there to show
        // that refusing the restore loads nothing over it.
        compila(*m_w, 7, "7,00");
        m_env->msg().clear();
        m_env->msg().answer(MsgResult::No);
        // No row is selected again here: the question can only appear because the selection on row
        // 1 survives the deletion.
        m_w->lswElenco_DblClick();
        QCOMPARE(m_env->msg().calls().first().text, QStringLiteral("Riga Eliminata! Ripristinare?"));
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Information);
        // No: still deleted, the edit row untouched.
        QCOMPARE(stati(*m_w), (QStringList{"3", ""}));
        QCOMPARE(m_w->txtProdotto->text(), QStringLiteral("P7"));
        QCOMPARE(m_w->lblPos->text(), QStringLiteral("-1"));
    }

    void ripristinoERiportoNellaRiga()
    {
        caricate(1);
        compila(*m_w, 5, "5,00");
        // The code now begins with the "*" set in gRigaLibera, which makes this a free-text line;
        // its product Tag stays 5.
        m_w->txtProdotto->setText(QStringLiteral("*LIBERA"));
        m_w->cmdAction_Click(0);
        for (int i : {1, 2}) {
            m_w->selezionaRiga(i);
            m_env->msg().answer(MsgResult::Yes);
            m_w->cmdAction_Click(2);
        }
        QCOMPARE(m_w->lblTotaleImporto->text(), QStringLiteral("0,00"));
        // Each restore asks its own question, so each double click gets its own answer beforehand.
        m_env->msg().answer(MsgResult::Yes);
        doppioClic(1);
        m_env->msg().answer(MsgResult::Yes);
        doppioClic(2);
        QCOMPARE(stati(*m_w), (QStringList{"0", "1"}));
        QVERIFY(!rossa(*m_w, 1));
        // Both lines count again: (1 + 5) x 1.22 = 7.32.
        QCOMPARE(m_w->lblTotaleImporto->text(), QStringLiteral("7,32"));
        // Row 2 is in the edit row: a free-text line shows its price.
        QCOMPARE(m_w->lblPos->text(), QStringLiteral("2"));
        QCOMPARE(m_w->txtProdotto->text(), QStringLiteral("*LIBERA"));
        QCOMPARE(m_w->txtPrezzo->text(), QStringLiteral("5,00"));
        QCOMPARE(m_w->lblIva->property("Tag").toString(), QStringLiteral("22,00"));
        QVERIFY(m_w->pctPrezzo->isVisible());
        QVERIFY(m_w->cmdAction[2]->isEnabled());
        // The focus goes to the description, the field to be written on a free-text line.
        QCOMPARE(m_w->focusWidget(), m_w->txtDescProdotto);
        // Row 1 has an ordinary code, so the price panel shown for row 2 must disappear again. It
        // is no longer deleted, hence no question and no answer to prepare.
        doppioClic(1);
        QVERIFY(!m_w->pctPrezzo->isVisible());
    }

    void senzaSelezioneNienteDaFare()
    {
        caricate(2);
        // Without a selection both the delete button's handler and the double click must return
        // before asking anything.
        m_w->lswElenco->clearSelection();
        m_env->msg().clear();
        m_w->cmdAction_Click(2);
        m_w->lswElenco_DblClick();
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(stati(*m_w), (QStringList{"", ""}));
        QCOMPARE(m_w->lblPos->text(), QStringLiteral("-1"));
    }

    void listaVuotaPreparata()
    {
        // The totals show 0,00 rather than blanks with no row loaded, and the test prepares
        // nothing: the widget formats its list without help from the caller.
        m_w->calcolaTotali();
        QCOMPARE(m_w->lblTotaleImponibile->text(), QStringLiteral("0,00"));
        QCOMPARE(m_w->lblTotaleIva->text(), QStringLiteral("0,00"));
        QCOMPARE(m_w->lblTotaleImporto->text(), QStringLiteral("0,00"));
    }
};

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(TestRigheDistintaBase)
#include "tst_righeDistintaBase.moc"
