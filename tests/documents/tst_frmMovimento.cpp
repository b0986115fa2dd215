// The document window on the document model: opening with startMe, the
// line grid as a view of the model's lines, the type and number fields,
// the closing question, the keys and the two kept check boxes, and edits
// that mark the document changed.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "documents/ui/cModelloRighe.h"
#include "documents/ui/frmMovimento.h"
#include "platform/cSettings.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {

// Owns one window for the length of a test and adds the typing helpers. In the tests, f-> reaches
// the window itself through operator->, while f. reaches the helpers. The unique_ptr destroys the
// window when the test function returns, also when a failed QVERIFY returns early.
struct Finestra {
    std::unique_ptr<frmMovimento> f;
    Finestra() : f(std::make_unique<frmMovimento>()) {}
    frmMovimento* operator->() const { return f.get(); }
    // Focus can be tested only in an active window, so this runs the event loop until the window
    // is active and returns false when the wait times out. Nothing here shows the window: call
    // startMe first, as the tests do.
    bool attiva()
    {
        QApplication::setActiveWindow(f.get());
        return QTest::qWaitForWindowActive(f.get());
    }
    // Types into a field as the user does (the field gets the focus first).
    bool digita(QLineEdit* t, const QString& testo)
    {
        if (!attiva())
            return false;
        // Moving the focus runs the leave handling of the field that had it, and a disabled field
        // refuses it. The check that follows stops the test there instead of sending keys to a
        // field that is not being edited.
        t->setFocus(Qt::OtherFocusReason);
        if (QApplication::focusWidget() != t)
            return false;
        // With everything selected, the first key replaces the old content. An empty text needs
        // its own branch, because keyClicks with an empty string sends no key and the old content
        // would stay.
        t->selectAll();
        if (testo.isEmpty())
            QTest::keyClick(t, Qt::Key_Delete);
        else
            QTest::keyClicks(t, testo);
        return true;
    }
    // Types into a field and leaves it with Tab (its leave handling may
    // put the focus back).
    bool digitaEdEsci(QLineEdit* t, const QString& testo)
    {
        if (!digita(t, testo))
            return false;
        // Sets the focus directly rather than sending a Tab key, so the field loses the focus
        // before this call returns. The result true says only that the typing worked; where the
        // focus ends up is left to the caller, since numeroInesistente expects it to come back.
        f->txtRiferimenti->setFocus(Qt::TabFocusReason);
        return true;
    }
};

// Reads one column of all lines from the document, through the cell text function of the line
// model and not through the view. Hidden and deleted lines are therefore included, and entry i of
// the result belongs to line i.
QStringList colonna(const frmMovimento& f, int c)
{
    QStringList l;
    for (const cRigaDocumento& r : f.documento().righe)
        l << cModelloRighe::testo(r, c);
    return l;
}

} // namespace

// The database is filled once and shared by all tests, while each test opens its own windows. A
// test that stored or deleted a document would change what the later ones load, so chiusura and
// tastiComando replace the window's commands with recording functions.
class TestFrmMovimento : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    // Fills the database with one stored document, movement 901, and what it refers to: type 902,
    // whose reason 902 names warehouse 902, counterpart 901 and journal entry 901. The same number
    // is reused across tables, so an expected 902 may be a type, a warehouse or a counterpart
    // depending on the field compared.
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        const char* righe[] = {
            "INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (901, 'MAG1', 'Magazzino centrale')",
            "INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (902, 'MAG2', 'Negozio')",
            "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, FK_MagazzinoOrig, OPERAZIONE) "
            "VALUES (902, 'TVEN', 'Vendita', 3, 1, 902, -1)",
            "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, OPERAZIONE) "
            "VALUES (903, 'TTRA', 'Trasferimento', 3, 3, -1)",
            "INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE, OPERAZIONE) "
            "VALUES (904, 'TACQ', 'Acquisto', 2, 3, -1)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE, ACCOMPAGNATORIO, USARDA, RDA1, RDA2, "
            "USAPREZZIIVA) VALUES (902, 'TVEN', 'Fattura', 902, 1, 1, 20, 50, 1)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (3, 'TRA', 'Trasferimento', 903)",
            "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (904, 'FAC', 'Fattura acquisto', 904)",
            "INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (901, 'T22', 'Iva 22%', 22)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE) VALUES (901, 'P1', 'Vite')",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, DISTINTABASE) VALUES (903, '%KIT1', 'Kit', 1)",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (901, 'C', 17, 'Rossi Srl')",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (902, 'C', 18, 'Bianchi Spa')",
            "INSERT INTO PrimaNota (RID, Progressivo, Data, ANNO) VALUES (901, 42, '2026-03-15 00:00:00', 2026)",
            "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_CONTROPARTITA, "
            "RDA1, RDA2, FK_PRIMANOTA) VALUES (901, 7, 2026, '2026-03-15 00:00:00', 902, 902, 901, 20, 50, 901)",
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, PrezzoNetto, TotPrezzoNetto, TotaleRiga, FK_IVA, ValoreIva, Pos) VALUES (9001, 901, 901, 'P1', "
            "'Vite', 2, 5, 5, 10, 12.2, 901, 22, 1)",
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, PrezzoNetto, TotPrezzoNetto, TotaleRiga, FK_IVA, ValoreIva, Pos) VALUES (9002, 901, 903, "
            "'%KIT1', 'Kit', 1, 0, 0, 0, 0, 901, 22, 2)",
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, PrezzoNetto, TotPrezzoNetto, TotaleRiga, FK_IVA, ValoreIva, Pos, IK_DETTAGLIOMOVIMENTO) VALUES "
            "(9003, 901, 901, 'P1', 'Vite', 3, 4, 4, 12, 14.64, 901, 22, 3, 9002)",
            "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, PrezzoNetto, TotPrezzoNetto, TotaleRiga, FK_IVA, ValoreIva, Pos) VALUES (9004, 901, 901, 'P1', "
            "'Vite', 1, 6, 6, 6, 7.32, 901, 22, 4)",
        };
        // The statement itself is the failure message, so a rejected row can be found at once. A
        // failure here ends the setup, and QtTest then runs none of the tests.
        for (const char* s : righe)
            QVERIFY2(esegui(QString::fromUtf8(s)), s);
    }

    // Runs before every test function and again before every data row, so no row depends on the
    // globals, messages or settings left by the one before.
    void init()
    {
        gDistintaBase = QStringLiteral("%");
        gDecimaliDopo = 2;
        gPrezzoMedio = 0;
        gAnnoCorrente = QStringLiteral("2026");
        // The tests compare the whole list of message texts, so one left over from an earlier test
        // would make them fail.
        m_env->msg().clear();
        // Closing a window stores its two check boxes, and f4ECaselleConservate leaves both at 1.
        // Without this deletion a later window could open with them ticked, and that test's own
        // first check, that chkLike is off, could fail.
        cSettings::DeleteSetting(kAppOpzioni, kSezioneOptions);
    }

    // Releases the environment at the end of the run, before the test object itself is destroyed.
    void cleanupTestCase() { m_env.reset(); }

    // --- Opening ----------------------------------------------------------

    void startMe_data()
    {
        // The first four columns are the arguments passed to startMe, the others the state
        // expected afterwards. A rid of -1 together with the number (Auto) means a document not
        // stored yet.
        QTest::addColumn<int>("lRid");
        QTest::addColumn<int>("lRowSel");
        QTest::addColumn<int>("iTipo");
        QTest::addColumn<bool>("bGeneraNuovo");
        QTest::addColumn<QString>("rid");
        QTest::addColumn<QString>("progressivo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("riga");           // selected line, -1 none
        QTest::addColumn<QString>("didascalia");

        QTest::newRow("tipo 3 preimpostato, nessuna chiave")
            << -1 << 0 << 3 << false << "-1" << "(Auto)" << "TRA" << -1 << "Movimento";
        // Line 9004 is the fourth of the document (after a kit and its
        // component).
        QTest::newRow("chiave con riga scelta")
            << 901 << 9004 << 0 << false << "901" << "00007" << "TVEN" << 3 << "Movimento: Rossi Srl";
        // Without a requested line, a stored document opens on its first one, index 0.
        QTest::newRow("chiave senza riga") << 901 << 0 << 0 << false << "901" << "00007" << "TVEN" << 0
                                            << "Movimento: Rossi Srl";
        // With bGeneraNuovo the key is given but the window still shows a new document: no rid, no
        // type, no selected line, and the number and type fields stay open.
        QTest::newRow("chiave con genera nuovo")
            << 901 << 0 << 0 << true << "-1" << "(Auto)" << "" << -1 << "Movimento";
    }

    void startMe()
    {
        QFETCH(int, lRid);
        QFETCH(int, lRowSel);
        QFETCH(int, iTipo);
        QFETCH(bool, bGeneraNuovo);
        Finestra f;
        // The third and fourth arguments keep the values the other tests pass too, so only the
        // key, the line, the type and the new-document switch vary between rows.
        f->startMe(lRid, false, -1, QString(), lRowSel, qint16(iTipo), bGeneraNuovo);
        QTEST(f->lblRID->text(), "rid");
        QTEST(f->txtProgressivo->text(), "progressivo");
        QTEST(f->txtTipoDocumento->text(), "tipo");
        QTEST(f->documento().iRigaSelezionata, "riga");
        QTEST(f->windowTitle(), "didascalia");
        // Filling the fields from the database or from a preset type must not count as an edit, or
        // closing an untouched window would ask to save it.
        QCOMPARE(f->bEdit(), false);
        QFETCH(int, riga);
        // The current row of the grid has to follow the line index kept in the document. When no
        // line is expected, only the document's -1 is checked.
        if (riga >= 0)
            QCOMPARE(f->flxElement->currentIndex().row(), riga);
        // A stored document locks its number and type.
        QCOMPARE(f->txtProgressivo->isReadOnly(), lRid > 0 && !bGeneraNuovo);
        QCOMPARE(f->txtTipoDocumento->isReadOnly(), lRid > 0 && !bGeneraNuovo);
    }

    // The preset type applies its header state: two warehouses, so the
    // price panel gives way to the notice.
    void tipoPreimpostatoMagazzini()
    {
        Finestra f;
        f->startMe(-1, false, -1, QString(), 0, 3);
        // Type 3 leads to reason 903, which has 3 for both ORIGINE and DESTINAZIONE, hence the
        // same warehouse caption on both sides. The sale, with 3 and 1, gives Magazzino and
        // Cliente in campoTipo.
        QCOMPARE(f->lblTipoDocumento->text(), QStringLiteral("Trasferimento"));
        QCOMPARE(f->lblOrigineCaption->text(), QStringLiteral("Magazzino"));
        QCOMPARE(f->lblDestinazioneCaption->text(), QStringLiteral("Magazzino"));
        // isHidden tells whether the panel itself was hidden, whereas isVisible would also depend
        // on its parents being shown.
        QVERIFY(f->pctPrezziSconti->isHidden());
        QVERIFY(!f->pctMessage->isHidden());
        // Every new document of the window starts with the same type.
        f->setBEdit(false);
        // The edit flag was cleared just before, so the new document starts with no pending
        // changes. The type given to startMe has to be applied again here, not just to the first
        // document.
        QVERIFY(f->newRecord());
        QCOMPARE(f->txtTipoDocumento->text(), QStringLiteral("TRA"));
    }

    // The header of a stored document: journal label, withholding rates
    // with the totals pane at its larger height.
    void intestazioneCaricata()
    {
        Finestra f;
        f->startMe(901);
        // The label comes from journal entry 901, reached through FK_PRIMANOTA: Progressivo 42 is
        // padded to five digits.
        QCOMPARE(f->lblPrimaNota->text(), QStringLiteral("P.N.: 00042"));
        QCOMPARE(f->lblRDAPerc->text(), QStringLiteral("20,00"));
        QCOMPARE(f->lblRDAPercSu->text(), QStringLiteral("50,00"));
        // The totals pane is 43 high when withholding applies and 23 when it does not; the second
        // value is checked below, after the new document.
        QCOMPARE(f->pctBottom->maximumHeight(), 43);
        QCOMPARE(f->txtDestinazione->text(), QStringLiteral("17"));
        QCOMPARE(f->txtOrigine->text(), QStringLiteral("MAG2"));
        // Four lines are stored but the count is 3, because component 9003 belongs to its kit and
        // is not counted.
        QCOMPARE(f->lblTotRighe->text(), QStringLiteral("3"));
        // A new document drops the journal label and the withholding.
        QVERIFY(f->newRecord());
        QCOMPARE(f->lblPrimaNota->text(), QString());
        QCOMPARE(f->lblRDAPerc->text(), QStringLiteral("0,00"));
        QCOMPARE(f->pctBottom->maximumHeight(), 23);
        QCOMPARE(f->windowTitle(), QStringLiteral("Movimento"));
    }

    // --- The line grid ----------------------------------------------------

    void grigliaDalModello()
    {
        // Builds the lines in memory instead of loading them, so that one grid holds every case at
        // once: new, changed, deleted, kit and component.
        Finestra f;
        f->startMe();
        cDocumento& d = f->documento();
        // A line with lRid 0 has no stored row behind it; the quantity and the list price are the
        // same for all lines, so checking the first is enough for the number format.
        auto riga = [](const char* codice, StatoRiga stato, qint32 lRid = 0) {
            cRigaDocumento r;
            r.sCodice = QString::fromLatin1(codice);
            r.stato = stato;
            r.lRid = lRid;
            r.quantita = Decimale::fromInt(2);
            r.prezzoListino = Currency::fromString(QStringLiteral("1234.5"));
            return r;
        };
        d.righe = {riga("NUOVA", StatoRiga::Nuova), riga("CAMBIATA", StatoRiga::Modificata, 11),
                   riga("TOLTA", StatoRiga::Eliminata, 12), riga("%KIT", StatoRiga::Invariata, 13),
                   riga("COMP", StatoRiga::Invariata, 14)};
        // The component is tied to its kit by the kit's row id, 13, not by its position after it.
        d.righe[4].lIdDistinta = 13;
        // The lines were changed directly in the document, so the window has to be told to show
        // them again before the grid is read.
        f->mostraDocumento();

        QCOMPARE(f->flxElement->model()->rowCount(), 5);
        QCOMPARE(f->flxElement->model()->columnCount(), 31);
        // Column 23 holds the line state as text: 1 for new, 2 for changed, 3 for deleted, empty
        // for unchanged.
        QCOMPARE(colonna(*f.f, 23), (QStringList{"1", "2", "3", "", ""}));
        // The row key is DM_ followed by the row id, and stays empty for the new line, whose id is
        // 0.
        QCOMPARE(colonna(*f.f, 0), (QStringList{"", "DM_11", "DM_12", "DM_13", "DM_14"}));
        QCOMPARE(colonna(*f.f, 26), (QStringList{"", "", "", "", "13"}));
        QCOMPARE(colonna(*f.f, 9).first(), QStringLiteral("2,00"));
        // 1234.5 becomes 1.234,50: dot for thousands, comma for decimals and two decimal places.
        QCOMPARE(colonna(*f.f, 13).first(), QStringLiteral("1.234,50"));
        // Deleted and component lines stay in the grid without height.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(f->flxElement->isRowHidden(i), i == 2 || i == 4);
        QCOMPARE(f->flxElement->rowHeight(0), 30);
        // Icons: kit and ordinary lines only.
        auto icona = [&](int r) { return !f->flxElement->model()->index(r, 1).data(Qt::DecorationRole).isNull(); };
        // The deleted line (2) and the component (4) have no icon; these are the same two rows
        // that are hidden.
        QVERIFY(icona(0) && icona(1) && icona(3));
        QVERIFY(!icona(2) && !icona(4));
        // Captions, hidden columns and alignments.
        QAbstractItemModel* m = f->flxElement->model();
        QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Codice"));
        QCOMPARE(m->headerData(21, Qt::Horizontal).toString(), QStringLiteral("IVA"));
        // 19 of the 31 columns are hidden, which leaves 12 for the user. Columns 0, 23 and 26,
        // read above, are among them: they carry keys and state along with the line. A column
        // added or moved in the model changes these indexes.
        const QList<int> nascoste = {0, 4, 6, 7, 8, 10, 11, 15, 16, 17, 19, 23, 24, 25, 26, 27, 28, 29, 30};
        for (int c = 0; c < 31; ++c)
            QCOMPARE(f->flxElement->isColumnHidden(c), nascoste.contains(c));
        // Masking with AlignRight looks at the horizontal part alone, so a vertical flag in the
        // same role value does not disturb the comparison.
        QCOMPARE(Qt::Alignment(m->index(0, 9).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight,
                 Qt::AlignRight);
        QCOMPARE(Qt::Alignment(m->index(0, 5).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignLeft,
                 Qt::AlignLeft);
    }

    // --- Type and number fields -----------------------------------------

    // By keyboard: Tab or Enter out of the type of a new document goes to
    // the side the type opens, the empty counterpart first, not past it.
    void tabDopoTipo_data()
    {
        // The sale fills its origin with warehouse MAG2 from the reason, which leaves the customer
        // on the destination side to enter; the purchase has its supplier on the origin side. The
        // last column is the object name of the field that must get the focus.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("tasto");
        QTest::addColumn<QString>("campo");
        QTest::newRow("fattura, Tab: il cliente") << "TVEN" << int(Qt::Key_Tab) << "txtDestinazione";
        QTest::newRow("fattura, Invio: il cliente") << "TVEN" << int(Qt::Key_Return) << "txtDestinazione";
        QTest::newRow("carico, Tab: il fornitore") << "FAC" << int(Qt::Key_Tab) << "txtOrigine";
    }
    void tabDopoTipo()
    {
        QFETCH(QString, tipo);
        QFETCH(int, tasto);
        QFETCH(QString, campo);
        Finestra f;
        f->startMe();
        QVERIFY(f.digita(f->txtTipoDocumento, tipo));
        QTest::keyClick(f->txtTipoDocumento, Qt::Key(tasto));
        // Retries while events are processed, because the focus may reach its final field only
        // after the key click has returned.
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), campo);
        QCOMPARE(f->lblTipoDocumento->text().isEmpty(), false);
        // Typed next, the code goes into that field.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("17"));
        // The field is looked up by object name and not through the focus widget, which proves the
        // digits went into the expected field.
        QCOMPARE(f->findChild<QLineEdit*>(campo)->text(), QStringLiteral("17"));
    }

    // One long sequence on a single window: each step starts from the type and sides left by the
    // one before, so the steps cannot be reordered or run alone.
    void campoTipo()
    {
        Finestra f;
        f->startMe();
        QVERIFY(f.digitaEdEsci(f->txtTipoDocumento, QStringLiteral("TVEN")));
        QCOMPARE(f->lblTipoDocumento->text(), QStringLiteral("Fattura"));
        QCOMPARE(f->lblDestinazioneCaption->text(), QStringLiteral("Cliente"));
        // The warehouse is not typed: it comes from FK_MagazzinoOrig 902 of the sale's reason.
        QCOMPARE(f->txtOrigine->text(), QStringLiteral("MAG2"));
        // The switch is enabled because type TVEN has USAPREZZIIVA 1; type FAC, tried further
        // down, does not set it and the switch is disabled again.
        QVERIFY(f->chkPrezziIva->isEnabled());
        QCOMPARE(f->lblRDAPerc->text(), QStringLiteral("20,00"));
        QCOMPARE(f->pctBottom->maximumHeight(), 43);
        // Typing in the type field is no edit of the document.
        QCOMPARE(f->bEdit(), false);

        // The user types the counterpart's number, 17, while the document keeps its row id, 901.
        // Both are checked, since the text alone would not show that the lookup worked.
        QVERIFY(f.digitaEdEsci(f->txtDestinazione, QStringLiteral("17")));
        QCOMPARE(f->lblDestinazione->text(), QStringLiteral("Rossi Srl"));
        QCOMPARE(f->documento().intestazione.destinazione.campo.lRid, 901);

        // The same type again keeps the sides.
        QVERIFY(f.digitaEdEsci(f->txtTipoDocumento, QStringLiteral("TVEN")));
        // Leaving the type field runs its handling even when the code has not changed, and that
        // must not wipe a counterpart already entered.
        QCOMPARE(f->txtDestinazione->text(), QStringLiteral("17"));
        QCOMPARE(f->documento().intestazione.destinazione.campo.lRid, 901);

        // Another type clears them and applies its own sides; no
        // withholding shows zero and the small totals pane.
        QVERIFY(f.digitaEdEsci(f->txtTipoDocumento, QStringLiteral("FAC")));
        QCOMPARE(f->txtDestinazione->text(), QString());
        QCOMPARE(f->lblDestinazione->text(), QString());
        QCOMPARE(f->lblOrigineCaption->text(), QStringLiteral("Fornitore"));
        QCOMPARE(f->lblDestinazioneCaption->text(), QStringLiteral("Magazzino"));
        QCOMPARE(f->lblRDAPerc->text(), QStringLiteral("0,00"));
        QCOMPARE(f->pctBottom->maximumHeight(), 23);
        QVERIFY(!f->chkPrezziIva->isEnabled());

        // An emptied field leaves the window without type, sides disabled.
        QVERIFY(f.digitaEdEsci(f->txtTipoDocumento, QString()));
        QVERIFY(f->txtTipoDocumento->text().isEmpty());
        // Without a type no side can be entered, so the origin shows dashes instead of staying
        // blank and both fields are disabled.
        QCOMPARE(f->txtOrigine->text(), QStringLiteral("---"));
        QVERIFY(!f->txtOrigine->isEnabled());
        QVERIFY(!f->txtDestinazione->isEnabled());
    }

    // A number that matches no movement gives one message, puts back the loaded number and returns
    // the focus to the field with its text selected, ready to be typed over. The loaded document
    // stays.
    void numeroInesistente()
    {
        Finestra f;
        f->startMe(901);
        // The loaded number locks the field; a user unlocking it by a new
        // document is the usual way, here the lock is lifted directly.
        f->txtProgressivo->setReadOnly(false);
        QVERIFY(f.digitaEdEsci(f->txtProgressivo, QStringLiteral("12")));
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Movimento non trovato!")});
        QCOMPARE(f->txtProgressivo->text(), QStringLiteral("00007"));
        // The focus and the selection may be restored only after the leave handling has ended, so
        // both checks wait for them.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txtProgressivo));
        QTRY_COMPARE(f->txtProgressivo->selectedText(), QStringLiteral("00007"));
        QCOMPARE(f->lblRID->text(), QStringLiteral("901"));
    }

    // The opposite case: from a new document of type 902, typing 7 loads movement 901, which has
    // that number, the same type and the year in gAnnoCorrente. Once loaded, the number field is
    // locked as after startMe.
    void numeroEsistente()
    {
        Finestra f;
        f->startMe(-1, false, -1, QString(), 0, 902);
        QVERIFY(f.digitaEdEsci(f->txtProgressivo, QStringLiteral("7")));
        QVERIFY(m_env->msg().texts().isEmpty());
        QCOMPARE(f->lblRID->text(), QStringLiteral("901"));
        QVERIFY(f->txtProgressivo->isReadOnly());
    }

    // --- Closing ----------------------------------------------------------

    void chiusura_data()
    {
        // salvataggi is the number of times the save command must run. With No and Cancel it is 0,
        // so salvataggioRiesce plays no part in those rows. A refused save keeps the window open
        // just as Cancel does.
        QTest::addColumn<int>("risposta");
        QTest::addColumn<bool>("salvataggioRiesce");
        QTest::addColumn<bool>("chiusa");
        QTest::addColumn<int>("salvataggi");
        QTest::newRow("si, salvato") << int(MsgResult::Yes) << true << true << 1;
        QTest::newRow("si, salvataggio rifiutato") << int(MsgResult::Yes) << false << false << 1;
        QTest::newRow("no") << int(MsgResult::No) << true << true << 0;
        QTest::newRow("annulla") << int(MsgResult::Cancel) << true << false << 0;
    }

    void chiusura()
    {
        QFETCH(int, risposta);
        QFETCH(bool, salvataggioRiesce);
        Finestra f;
        f->startMe();
        int salvataggi = 0;
        // Stands in for the real save: it counts the calls and returns the chosen outcome, so
        // nothing is written to the shared database.
        f->comandoSalva = [&] {
            ++salvataggi;
            return salvataggioRiesce;
        };
        QVERIFY(f.digita(f->txtRiferimenti, QStringLiteral("ordine 5")));
        QVERIFY(f->bEdit());
        // The answer has to be set before close(), because the question is asked inside that call.
        m_env->msg().answer(MsgResult(risposta));
        QTEST(f->close(), "chiusa");
        // Comparing the full list also proves that the question is asked once, even when the save
        // is refused.
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Salvare le modifiche al Documento corrente?")});
        QTEST(salvataggi, "salvataggi");
        // A window kept open keeps its content.
        if (f->isVisible())
            QCOMPARE(f->txtRiferimenti->text(), QStringLiteral("ordine 5"));
    }

    // Loading a stored document and closing it raises no question, since only a changed document
    // asks.
    void chiusuraSenzaModifiche()
    {
        Finestra f;
        f->startMe(901);
        QVERIFY(f->close());
        QVERIFY(m_env->msg().texts().isEmpty());
    }

    // --- Keys and settings ------------------------------------------------

    void f4ECaselleConservate()
    {
        {
            // The inner block destroys the first window before the second one opens, so the second
            // can only get the two states from the settings.
            Finestra f;
            f->startMe();
            QVERIFY(f.attiva());
            f->txtProdotto->setFocus();
            QVERIFY(!f->chkLike->isChecked());
            // F4 flips the check box on each press: off, on, off, then on again with the third,
            // which is the state left to be stored.
            QTest::keyClick(f->txtProdotto, Qt::Key_F4);
            QVERIFY(f->chkLike->isChecked());
            QTest::keyClick(f->txtProdotto, Qt::Key_F4);
            QVERIFY(!f->chkLike->isChecked());
            QTest::keyClick(f->txtProdotto, Qt::Key_F4);
            f->chkAnteprima->setChecked(true);
            QVERIFY(f->close());
        }
        QCOMPARE(cSettings::GetSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("ChkLike_Movimento")),
                 QStringLiteral("1"));
        // A ticked chkAnteprima is stored as 1 under the key NoAnteprima, without inversion; the
        // second window must read it back the same way.
        QCOMPARE(cSettings::GetSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("NoAnteprima")),
                 QStringLiteral("1"));
        Finestra g;
        g->startMe();
        QVERIFY(g->chkLike->isChecked());
        QVERIFY(g->chkAnteprima->isChecked());
    }

    // F6, F8 and F9 share one command and differ only by the index passed to comandoRiga, hence
    // the names riga 0, 1 and 2.
    void tastiComando_data()
    {
        QTest::addColumn<int>("tasto");
        QTest::addColumn<QString>("comando");
        QTest::newRow("F5") << int(Qt::Key_F5) << "salva";
        QTest::newRow("F7") << int(Qt::Key_F7) << "elimina";
        QTest::newRow("F12") << int(Qt::Key_F12) << "stampa";
        QTest::newRow("F6") << int(Qt::Key_F6) << "riga 0";
        QTest::newRow("F8") << int(Qt::Key_F8) << "riga 1";
        QTest::newRow("F9") << int(Qt::Key_F9) << "riga 2";
    }

    // A function key pressed right after typing a destination code: the
    // command finds the code looked up (the window sees the key before the
    // field, so without leaving the field first the command would run with
    // the previous counterpart, or none).
    void tastiComando()
    {
        QFETCH(int, tasto);
        Finestra f;
        f->startMe(-1, false, -1, QString(), 0, 902);
        QStringList registro;
        // Each entry records the command together with the destination's row id at the moment the
        // command runs. With F5 the expected text is "salva 902": code 18 was already resolved to
        // counterpart 902. A command run too early would record another id.
        auto registra = [&](const QString& nome) {
            registro << nome + QStringLiteral(" ")
                            + QString::number(f->documento().intestazione.destinazione.campo.lRid);
        };
        f->comandoSalva = [&] {
            registra(QStringLiteral("salva"));
            return false;
        };
        f->comandoElimina = [&] { registra(QStringLiteral("elimina")); };
        f->comandoStampa = [&] { registra(QStringLiteral("stampa")); };
        f->comandoRiga = [&](int i) { registra(QStringLiteral("riga %1").arg(i)); };
        QVERIFY(f.digita(f->txtDestinazione, QStringLiteral("18")));
        QTest::keyClick(f->txtDestinazione, Qt::Key(tasto));
        QFETCH(QString, comando);
        QCOMPARE(registro, QStringList{comando + QStringLiteral(" 902")});
        QCOMPARE(f->lblDestinazione->text(), QStringLiteral("Bianchi Spa"));
        // The title takes the counterpart's name, so the lookup has updated the whole window and
        // not just the document.
        QCOMPARE(f->windowTitle(), QStringLiteral("Movimento: Bianchi Spa"));
    }

    void escChiude()
    {
        Finestra f;
        f->startMe();
        QVERIFY(f.attiva());
        f->txtRiferimenti->setFocus();
        QTest::keyClick(f->txtRiferimenti, Qt::Key_Escape);
        // The window can still be queried after closing because Finestra owns it and close() only
        // hides it.
        QVERIFY(!f->isVisible());
    }

    // Up to the last line, Down pressed in an entry field moves the selected line and hands the
    // focus to the grid. That is why the focus is put back on txtQuantita before each further
    // press.
    void frecceFuoriGriglia()
    {
        Finestra f;
        f->startMe(901);
        QVERIFY(f.attiva());
        QCOMPARE(f->documento().iRigaSelezionata, 0);
        f->txtQuantita->setFocus();
        // Down skips the kit's hidden component.
        QTest::keyClick(f->txtQuantita, Qt::Key_Down);
        QCOMPARE(f->documento().iRigaSelezionata, 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->flxElement));
        f->txtQuantita->setFocus();
        QTest::keyClick(f->txtQuantita, Qt::Key_Down);
        // From index 1, the kit, the next visible line is index 3, since index 2 is its component.
        QCOMPARE(f->documento().iRigaSelezionata, 3);
        // On the last line Down moves only the focus.
        f->txtQuantita->setFocus();
        QTest::keyClick(f->txtQuantita, Qt::Key_Down);
        QCOMPARE(f->documento().iRigaSelezionata, 3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->flxElement));
    }

    // --- Edits that mark the document changed ---------------------------

    void modifiche()
    {
        // The flag is cleared between the steps, so each kind of edit has to set it by itself.
        Finestra f;
        f->startMe(901);
        QVERIFY(f.attiva());
        // Enter and typing in the number field change nothing.
        f->txtRiferimenti->setFocus();
        QTest::keyClick(f->txtRiferimenti, Qt::Key_Return);
        QVERIFY(!f->bEdit());

        // A paste with the mouse (no key typed).
        QApplication::clipboard()->setText(QStringLiteral("incollato"));
        // Calling paste() changes the text without any key event, so a window that watched only
        // the keyboard would miss it.
        f->txtRiferimenti->paste();
        QVERIFY(f->bEdit());

        // A deletion with the mouse.
        f->setBEdit(false);
        // setText is a change made by the program and must leave the flag alone; the del() that
        // follows acts on the selection as the user's command would and must set it.
        f->txtCodPartita->setText(QStringLiteral("X1"));
        QVERIFY(!f->bEdit());
        f->txtCodPartita->selectAll();
        f->txtCodPartita->del();
        QVERIFY(f->bEdit());

        // The prices-with-VAT switch ticked by the user.
        f->setBEdit(false);
        // click() acts like a press by the user, switching the box and sending its signals; the
        // document's value has to follow the new state.
        f->chkPrezziIva->click();
        QVERIFY(f->bEdit());
        QCOMPARE(f->documento().intestazione.bPrezziIva, f->chkPrezziIva->isChecked());

        // A typed character in the product description.
        f->setBEdit(false);
        QVERIFY(f.digita(f->txtDescProdotto, QStringLiteral("a")));
        QVERIFY(f->bEdit());
    }

    // Here no Finestra owns the windows. All three are open together, and each QPointer turns null
    // when its window is deleted, so the last check proves that these windows delete themselves
    // once closed.
    void openers()
    {
        QPointer<frmMovimento> a = apriMovimento();
        QCOMPARE(a->txtTipoDocumento->text(), QString());
        QPointer<frmMovimento> b = apriMovimentoTipo(902);
        QCOMPARE(b->txtTipoDocumento->text(), QStringLiteral("TVEN"));
        QPointer<frmMovimento> c = apriDocumento(901, 9001);
        QCOMPARE(c->lblRID->text(), QStringLiteral("901"));
        for (QPointer<frmMovimento> w : {a, b, c}) {
            QVERIFY(w->close());
        }
        // The deletion may happen only when the event loop runs, so the check is repeated while
        // events are processed.
        QTRY_VERIFY(!a && !b && !c);
    }
};

// Creates the QApplication the widgets need and runs the tests. The moc file has to be included
// after the class, since its Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestFrmMovimento)

#include "tst_frmMovimento.moc"
