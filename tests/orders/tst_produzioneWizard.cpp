// The details asked when an order becomes a product ("Altre Informazioni"):
// the rules of the answer without the window (mandatory lines, prices,
// keys), then the dialog on SQLite and on MariaDB: presets from the
// options, code fields, lists, confirming and cancelling.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "orders/cDatiProduzione.h"
#include "orders/ui/frmProduzioneWizard.h"
#include "support/cPerTipo.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Passed as the source argument to the database calls made in these helpers.
const QString kSrc = QStringLiteral("tst_produzioneWizard");

// The five lines of a refused confirmation, written out as text instead of taken from the code
// under test, so a change in the leading blank, the dash or the brackets fails the comparisons.
// The closing \r of each line is not part of them; the joined message adds it.
const QString kGruppo = QStringLiteral(" - Campo [Gruppo] Obbligatorio.");
const QString kMagazzino = QStringLiteral(" - Campo [Magazzino] Obbligatorio.");
const QString kIva = QStringLiteral(" - Campo [IVA] Obbligatorio.");
const QString kUM = QStringLiteral(" - Campo [U.M.] Obbligatorio.");
const QString kTipoDoc = QStringLiteral(" - Campo [Tipo Documento] Obbligatorio.");

// Inserts one row and returns its RID. The values are bound, one "?" per column, while the table
// and column names go into the SQL as they are, so they must be literals of the test. Columns
// CODICE and DESCRIZIONE in Marche give "INSERT INTO Marche (CODICE,DESCRIZIONE) VALUES (?,?)".
// The values must follow the columns in number and order.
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

// Runs the SQL that a search was opened with and returns its first column in row order, so a test
// can check both which rows a list offers and how they are sorted.
QList<qint32> chiaviElenco(const QString& sql)
{
    QList<qint32> chiavi;
    RecordsetPtr rs = ado().getNewRecordset(sql, kSrc);
    // No recordset gives a key that no fixture row can have, since those are checked to be above
    // 0. An empty list would look like a query that ran and found nothing.
    if (!rs)
        return {-999};
    for (; !rs->isEOF(); rs->MoveNext())
        chiavi << rs->value(0).toInt();
    chiudiRecordset(rs);
    ado().disconnect();
    return chiavi;
}

// The dialog with its search dialog scripted: each search takes the next
// planned answer (0 when none is left) and is kept.
class cWizardProva : public frmProduzioneWizard
{
public:
    QList<qint32> risposte;
    // The SQL of each search and whether it offered "&Nuovo", in the order of the calls. elenchi
    // runs these statements again to see their rows.
    QList<QPair<QString, bool>> ricerche;

protected:
    qint32 cerca(const QString& sSql, bool bVisualizzaNuovo) override
    {
        // Kept before the answer is chosen, so a search answered with 0 is counted too.
        ricerche << qMakePair(sSql, bVisualizzaNuovo);
        return risposte.isEmpty() ? 0 : risposte.takeFirst();
    }
};

// Opens the dialog modally and runs azione on it once it is up; a dialog
// still open afterwards is cancelled, so that a failed check never leaves
// the test waiting.
cDatiProduzione esegui(cWizardProva& w, bool bContoLavorazione, std::function<void(cWizardProva*)> azione)
{
    // The guarded pointer turns null if the dialog is destroyed, which the timer code checks both
    // before the action and after it.
    QPointer<cWizardProva> pw(&w);
    // Has to be queued before startMe, which does not return until the dialog is closed: the timer
    // then fires inside the dialog's own event loop. Started after startMe, the action would never
    // meet an open dialog.
    QTimer::singleShot(0, &w, [pw, azione] {
        if (!pw)
            return;
        // Only a widget of the active window can hold the keyboard focus, and the field checks run
        // when the focus leaves. A window that does not become active gives just a warning here;
        // the focus checks in lascia then fail with the real place.
        QApplication::setActiveWindow(pw);
        if (!QTest::qWaitForWindowActive(pw))
            qWarning("dialog not active");
        // A QVERIFY or QCOMPARE that fails inside azione returns from that function alone. Control
        // comes back here, the dialog is cancelled below, and the test must ask
        // currentTestFailed() after esegui to stop as well.
        azione(pw);
        if (pw && pw->isVisible())
            pw->cmdAnnulla_Click();
    });
    // Returned by value, so a test can unload the dialog with scarica() and still compare the
    // answer it got, as decimaliAlCaricamento does.
    return w.startMe(bContoLavorazione);
}

// Types the text into the field and leaves it for the purchase price.
void lascia(cWizardProva* w, QLineEdit* box, const QString& sTesto)
{
    // setText alone moves no focus, so the field is entered first and left afterwards; leaving is
    // what starts the lookup or the reformatting. As the focus goes to txtPAcquisto, this cannot
    // be used on txtPAcquisto itself: the last check would fail. A failed check returns to the
    // caller, which goes on.
    box->setFocus(Qt::OtherFocusReason);
    QVERIFY(box->hasFocus());
    box->setText(sTesto);
    w->txtPAcquisto->setFocus(Qt::OtherFocusReason);
    QVERIFY(!box->hasFocus());
}

} // namespace

// The rules of the answer, without a database.
class tst_datiProduzione : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void righeMancanti_data()
    {
        // The order of the keys is also the order of the expected lines, and it is the order in
        // which righeMancanti copies them into the structure.
        QTest::addColumn<QList<qint32>>("chiavi"); // group, warehouse, VAT, unit, document type
        QTest::addColumn<QStringList>("righe");
        QTest::newRow("nessuna") << QList<qint32>{-1, -1, -1, -1, -1} << QStringList{kGruppo, kMagazzino, kIva, kUM, kTipoDoc};
        // Both 0 (a code not found) and -1 (nothing chosen) count as missing, so the rule is a key
        // above 0 and not just one other than -1.
        QTest::newRow("zero conta come nessuna") << QList<qint32>{0, 0, 0, 0, 0} << QStringList{kGruppo, kMagazzino, kIva, kUM, kTipoDoc};
        QTest::newRow("tutte") << QList<qint32>{1, 2, 3, 4, 5} << QStringList{};
        QTest::newRow("solo il tipo documento") << QList<qint32>{1, 2, 3, 4, -1} << QStringList{kTipoDoc};
        QTest::newRow("magazzino e unita") << QList<qint32>{1, 0, 3, -1, 5} << QStringList{kMagazzino, kUM};
    }
    void righeMancanti()
    {
        QFETCH(QList<qint32>, chiavi);
        QFETCH(QStringList, righe);
        cDatiProduzione d;
        // Brand, supplier and discount category are left at their defaults. The row "tutte" still
        // expects no line at all, which shows that those three are optional.
        d.lIDGrpPredefinito = chiavi[0];
        d.lIDMagPredefinito = chiavi[1];
        d.lIDIvaPredefinita = chiavi[2];
        d.lIDUniMis = chiavi[3];
        d.lIDTipoDocPredefinito = chiavi[4];
        QCOMPARE(righeMancantiProduzione(d), righe);
    }

    void messaggio()
    {
        // The heading and each line end with a carriage return, the last one included, and no line
        // feed is used.
        QCOMPARE(messaggioMancantiProduzione({kGruppo, kUM}),
                 QStringLiteral("Impossibile convertire in prodotto:\r - Campo [Gruppo] Obbligatorio.\r"
                                " - Campo [U.M.] Obbligatorio.\r"));
    }

    void prezzi_data()
    {
        // The text is read with a decimal comma and a dot for thousands, and the result is
        // compared with four decimals whatever the rounding: "1.234,5" at 2 decimals becomes
        // 1234.5000. A text that is no number gives 0 instead of a failure.
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("decimali");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("non un numero") << "abc" << 2 << "0.0000";
        QTest::newRow("vuoto") << "" << 2 << "0.0000";
        QTest::newRow("due decimali") << "12,5" << 2 << "12.5000";
        // An exact half goes up: 12,345 becomes 12.35, where rounding to the even digit would give
        // 12.34. The row with three decimals is the same case, 1,2345 to 1.235.
        QTest::newRow("arrotondato per eccesso") << "12,345" << 2 << "12.3500";
        QTest::newRow("arrotondato per difetto") << "12,344" << 2 << "12.3400";
        QTest::newRow("migliaia") << "1.234,5" << 2 << "1234.5000";
        QTest::newRow("tre decimali") << "1,2345" << 3 << "1.2350";
        QTest::newRow("nessun decimale") << "7,5" << 0 << "8.0000";
        QTest::newRow("negativo") << "-3,256" << 2 << "-3.2600";
    }
    void prezzi()
    {
        QFETCH(QString, testo);
        QFETCH(int, decimali);
        QFETCH(QString, atteso);
        QCOMPARE(prezzoProduzione(testo, decimali).toString(4), atteso);
    }

    void chiavi_data()
    {
        // The number at the start of the text counts and what follows it is dropped, so "12abc" is
        // 12; with no number at the start the key is 0. -1 is passed through as it is and not
        // turned into 0.
        QTest::addColumn<QString>("testo");
        QTest::addColumn<qint32>("chiave");
        QTest::newRow("numero") << "12" << 12;
        QTest::newRow("spazi") << " 12 " << 12;
        QTest::newRow("numero e lettere") << "12abc" << 12;
        QTest::newRow("vuoto") << "" << 0;
        QTest::newRow("lettere") << "abc" << 0;
        QTest::newRow("meno uno") << "-1" << -1;
        // Above 2147483647, the largest qint32: the key becomes 0, not a wrapped or cut number.
        QTest::newRow("fuori dal limite") << "99999999999" << 0;
    }
    void chiavi()
    {
        QFETCH(QString, testo);
        QFETCH(qint32, chiave);
        QCOMPARE(chiaveDaTesto(testo), chiave);
    }

    void azzera()
    {
        cDatiProduzione d;
        d.curPAcquisto = Currency::fromString(QStringLiteral("3"));
        d.lIDUniMis = 7;
        d.lIDCatScoVen = 2;
        // Set before the reset to show that azzera() leaves it alone. Prices go to 0 and keys to
        // -1, but a confirmed answer must still read as confirmed after the dialog is unloaded,
        // which confermaCompleta checks through scarica().
        d.bCancel = false;
        d.azzera();
        QCOMPARE(d.curPAcquisto.toString(4), QStringLiteral("0.0000"));
        QCOMPARE(d.lIDUniMis, -1);
        QCOMPARE(d.lIDCatScoVen, -1);
        QVERIFY(!d.bCancel);
    }
};

// Runs the dialog against the database type given to the constructor. The environment and the
// fixture rows are made once in initTestCase and shared by all tests, while init empties the
// options and the message log before each of them, and each test opens a dialog of its own. Tests
// must therefore leave the fixture rows and gDecimaliDopo as they found them.
class tst_produzioneWizard : public QObject
{
    Q_OBJECT
public:
    explicit tst_produzioneWizard(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    // Fixture name to RID. The name is mostly the code of the row, but the VAT row with code I22
    // is filed under "22", and the two Anagrafiche rows under "fornitore" and "cliente". The tests
    // compare keys through this map, since the RIDs come from the database.
    QMap<QString, qint32> m_k;

    // The texts shown since the log was last cleared, in order; comparing the whole list also
    // catches a message too many.
    QStringList messaggi() const { return m_env->msg().texts(); }

    // Writes all five options on each call, a name missing from the map as an empty text, so no
    // preset of an earlier test stays behind. A failed write returns from here alone, which is why
    // the callers ask currentTestFailed() afterwards.
    void opzioni(const QMap<QString, QString>& valori)
    {
        for (const char* n : {"GruppoProdCL", "GruppoProdInteg", "Marca", "Fornitore", "TipoDocProd"}) {
            const QString nome = QString::fromLatin1(n);
            QVERIFY(setOpzione(nome, valori.value(nome)));
        }
    }

    QString k(const char* nome) const { return QString::number(m_k.value(QString::fromLatin1(nome))); }

    // Every field filled by typing, the prices too.
    void compila(cWizardProva* w)
    {
        // Each field is entered and left in turn, so each code is looked up and its key stored as
        // if typed by hand. The supplier is found by its number, 40, the others by their code. Any
        // group preset by the options is replaced by GINT.
        lascia(w, w->txtMagazzino, QStringLiteral("MAG1"));
        lascia(w, w->txtGruppo, QStringLiteral("GINT"));
        lascia(w, w->txtIva, QStringLiteral("I22"));
        lascia(w, w->txtUnitaMisura, QStringLiteral("PZ"));
        lascia(w, w->txtMarca, QStringLiteral("ACME"));
        lascia(w, w->txtFornitore, QStringLiteral("40"));
        lascia(w, w->txtTipoDocProd, QStringLiteral("PRO"));
        lascia(w, w->txtCatScontoVen, QStringLiteral("CS1"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        // The global number of decimals that the expected texts such as "0,00" rest on. A test
        // that changes it must put it back.
        gDecimaliDopo = 2;
        m_k[QStringLiteral("GCL")] = codice(QStringLiteral("Gruppi"), QStringLiteral("GCL"), QStringLiteral("Conto lavorazione"));
        m_k[QStringLiteral("GINT")] = codice(QStringLiteral("Gruppi"), QStringLiteral("GINT"), QStringLiteral("Integrale"));
        m_k[QStringLiteral("MAG1")] = codice(QStringLiteral("Magazzini"), QStringLiteral("MAG1"), QStringLiteral("Sede"));
        m_k[QStringLiteral("PZ")] = codice(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"), QStringLiteral("Pezzi"));
        // The descriptions sort the opposite way to the codes: ACME is "Zeta marca", BETA is "Alfa
        // marca". Sorted by code or by order of insertion, the list would start with ACME, so
        // elenchi can tell that it is sorted by description.
        m_k[QStringLiteral("ACME")] = codice(QStringLiteral("Marche"), QStringLiteral("ACME"), QStringLiteral("Zeta marca"));
        m_k[QStringLiteral("BETA")] = codice(QStringLiteral("Marche"), QStringLiteral("BETA"), QStringLiteral("Alfa marca"));
        m_k[QStringLiteral("CS1")] = codice(QStringLiteral("CategorieSconti"), QStringLiteral("CS1"), QStringLiteral("Rivenditori"));
        m_k[QStringLiteral("22")] = inserisci(QStringLiteral("Iva"), {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("VALORE")},
                                              {QStringLiteral("I22"), QStringLiteral("Aliquota ordinaria"), 22});
        const QStringList anagrafe{QStringLiteral("NUMERO"), QStringLiteral("TIPO"), QStringLiteral("DENOMINAZIONE")};
        // Supplier and customer share one table and differ by TIPO. The customer, number 12, is
        // there to show where the dialog looks at the type and where it does not.
        m_k[QStringLiteral("fornitore")] = inserisci(QStringLiteral("Anagrafiche"), anagrafe, {40, QStringLiteral("F"), QStringLiteral("Bianchi Carta")});
        m_k[QStringLiteral("cliente")] = inserisci(QStringLiteral("Anagrafiche"), anagrafe, {12, QStringLiteral("C"), QStringLiteral("Cartiera Rossi")});
        const QStringList tipo{QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("HIDERICERCA")};
        m_k[QStringLiteral("PRO")] = inserisci(QStringLiteral("TipoDocumenti"), tipo, {QStringLiteral("PRO"), QStringLiteral("Produzione"), 0});
        // HIDERICERCA is stored as NULL here, 0 in the row above and 1 in the row below: elenchi
        // expects NULL to be listed like 0 and just the row with 1 to be left out.
        m_k[QStringLiteral("NUL")] = inserisci(QStringLiteral("TipoDocumenti"), tipo, {QStringLiteral("NUL"), QStringLiteral("Senza switch"), QVariant()});
        m_k[QStringLiteral("NAS")] = inserisci(QStringLiteral("TipoDocumenti"), tipo, {QStringLiteral("NAS"), QStringLiteral("Nascosto"), 1});
        // A row that could not be inserted stops the tests here under its name, instead of turning
        // up later as a wrong key.
        for (auto it = m_k.cbegin(); it != m_k.cend(); ++it)
            QVERIFY2(it.value() > 0, qPrintable(it.key()));
    }

    void init()
    {
        opzioni({});
        if (QTest::currentTestFailed())
            return;
        // Cleared last, so that a test sees only the messages of its own steps.
        m_env->msg().clear();
    }

    // Runs after each test and each data row: an error window shown on the way fails it even if
    // its own checks passed.
    void cleanup() { QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0); }

    void cleanupTestCase() { m_env.reset(); }

    // The opening state and the presets from the options.
    void preimpostazioni_data()
    {
        QTest::addColumn<bool>("contoLavorazione");
        QTest::addColumn<QStringList>("valori"); // GruppoProdCL, GruppoProdInteg, Marca, Fornitore, TipoDocProd
        QTest::addColumn<QStringList>("codici"); // group, brand, supplier, document type as shown
        QTest::addColumn<QStringList>("chiavi"); // their keys
        const QString gcl = QStringLiteral("GCL"), gint = QStringLiteral("GINT");
        // With no option set the group starts with key -1 while brand, supplier and document type
        // start with an empty one. The difference is expected, not a slip in the table.
        QTest::newRow("nessuna opzione") << false << QStringList{"", "", "", "", ""}
                                         << QStringList{"", "", "", ""} << QStringList{"-1", "", "", ""};
        QTest::newRow("conto lavorazione") << true << QStringList{"GCL", "GINT", "ACME", "fornitore", "PRO"}
                                           << QStringList{"GCL", "ACME", "40", "PRO"}
                                           << QStringList{"GCL", "ACME", "fornitore", "PRO"};
        QTest::newRow("integrale") << false << QStringList{"GCL", "GINT", "ACME", "fornitore", "PRO"}
                                   << QStringList{"GINT", "ACME", "40", "PRO"}
                                   << QStringList{"GINT", "ACME", "fornitore", "PRO"};
        // Opened for "conto lavorazione", the dialog reads GruppoProdCL alone: a value in
        // GruppoProdInteg is not used in its place.
        QTest::newRow("solo l'altro gruppo") << true << QStringList{"", "GINT", "", "", ""}
                                             << QStringList{"", "", "", ""} << QStringList{"-1", "", "", ""};
        // A preset is loaded by its key without looking at TIPO, so a customer is accepted here,
        // though the same number typed into the field is refused (fornitoreNonCliente).
        QTest::newRow("un cliente come fornitore") << false << QStringList{"", "", "", "cliente", ""}
                                                   << QStringList{"", "", "12", ""} << QStringList{"-1", "", "cliente", ""};
        // A document type hidden from the list can still be preset, and campi shows that it can be
        // typed too.
        QTest::newRow("un tipo nascosto") << false << QStringList{"", "", "", "", "NAS"}
                                          << QStringList{"", "", "", "NAS"} << QStringList{"-1", "", "", "NAS"};
        // A key whose row does not exist leaves the field empty with key -1, for the group and the
        // other three alike, and gives no message.
        QTest::newRow("righe eliminate") << false << QStringList{"", "99999", "99998", "99997", "99996"}
                                         << QStringList{"", "", "", ""} << QStringList{"-1", "-1", "-1", "-1"};
    }
    void preimpostazioni()
    {
        QFETCH(bool, contoLavorazione);
        QFETCH(QStringList, valori);
        QFETCH(QStringList, codici);
        QFETCH(QStringList, chiavi);
        const char* nomi[5] = {"GruppoProdCL", "GruppoProdInteg", "Marca", "Fornitore", "TipoDocProd"};
        QMap<QString, QString> o;
        // A value that is a fixture name becomes its RID, anything else goes in unchanged: "ACME"
        // turns into the key of that brand, "99999" and the empty text stay as they are. The
        // expected keys are translated the same way further down.
        for (int i = 0; i < 5; ++i)
            o[QString::fromLatin1(nomi[i])] = m_k.contains(valori[i]) ? QString::number(m_k[valori[i]]) : valori[i];
        opzioni(o);
        if (QTest::currentTestFailed())
            return;
        cWizardProva w;
        QStringList visti, chiaviViste, descrizioni;
        QString prezzi;
        esegui(w, contoLavorazione, [&](cWizardProva* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Altre Informazioni"));
            QCOMPARE(d->fraMain->title(), QStringLiteral("Conversione Ordine/Prodotto: Altre informazioni"));
            QVERIFY(d->isModal());
            prezzi = d->txtPAcquisto->text() + u'|' + d->txtPVendita->text();
            // Same order as the columns codici and chiavi: group, brand, supplier, document type.
            for (QLineEdit* b : {d->txtGruppo, d->txtMarca, d->txtFornitore, d->txtTipoDocProd}) {
                visti << b->text();
                chiaviViste << tag(b);
            }
            descrizioni << d->lblGruppo->text() << d->lblFornitore->text();
            // No option presets these four. Warehouse and VAT start with key -1, unit and discount
            // category with an empty one; confirming takes either as missing for the unit and the
            // warehouse.
            for (QLineEdit* b : {d->txtMagazzino, d->txtIva})
                QCOMPARE(tag(b), QStringLiteral("-1"));
            QCOMPARE(tag(d->txtUnitaMisura), QString());
            QCOMPARE(tag(d->txtCatScontoVen), QString());
        });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prezzi, QStringLiteral("0,00|0,00"));
        QCOMPARE(visti, codici);
        QStringList attese;
        for (const QString& c : chiavi)
            attese << (m_k.contains(c) ? QString::number(m_k[c]) : c);
        QCOMPARE(chiaviViste, attese);
        if (QTest::currentDataTag() == QLatin1String("integrale"))
            QCOMPARE(descrizioni, (QStringList{QStringLiteral("Integrale"), QStringLiteral("Bianchi Carta")}));
        QCOMPARE(messaggi(), QStringList());
    }

    // Confirming at once with nothing set: every mandatory line, in order,
    // under the critical icon; the dialog stays open until cancelled.
    void confermaSenzaCampi()
    {
        cWizardProva w;
        bool aperto = false;
        const cDatiProduzione d = esegui(w, false, [&](cWizardProva* f) {
            f->cmdSalva->click();
            // Read before cancelling, because after esegui the dialog is closed in any case.
            aperto = f->isVisible();
            f->cmdAnnulla->click();
        });
        QVERIFY(aperto);
        QVERIFY(d.bCancel);
        QCOMPARE(messaggi(), QStringList{messaggioMancantiProduzione({kGruppo, kMagazzino, kIva, kUM, kTipoDoc})});
        QCOMPARE(m_env->msg().calls().first().icon, MsgIcon::Critical);
        QCOMPARE(m_env->msg().calls().first().buttons, MsgButtons::Ok);
    }

    // A preset naming a group that is gone: the field is empty and
    // confirming names it.
    void gruppoEliminato()
    {
        opzioni({{QStringLiteral("GruppoProdInteg"), QStringLiteral("99999")}});
        if (QTest::currentTestFailed())
            return;
        cWizardProva w;
        const cDatiProduzione d = esegui(w, false, [&](cWizardProva* f) {
            compila(f);
            // The group typed by compila is cleared again, key included, so that it is the one
            // mandatory line left open.
            lascia(f, f->txtGruppo, QString());
            m_env->msg().clear();
            // The refused confirmation leaves the dialog open; esegui then cancels it, and that is
            // where the expected bCancel comes from.
            f->cmdSalva_Click();
        });
        QVERIFY(d.bCancel);
        QCOMPARE(messaggi(), QStringList{messaggioMancantiProduzione({kGruppo})});
    }

    // Everything typed: the answer holds the keys and the prices (rounded
    // to the decimals of the program, a text no number as 0).
    void confermaCompleta_data()
    {
        QTest::addColumn<QString>("acquisto");
        QTest::addColumn<QString>("vendita");
        QTest::addColumn<QString>("curAcquisto");
        QTest::addColumn<QString>("curVendita");
        QTest::newRow("prezzi") << "12,5" << "30" << "12.5000" << "30.0000";
        // 1,005 is an exact half and goes up to 1.01, while 2,344 goes down to 2.34.
        QTest::newRow("troppi decimali") << "1,005" << "2,344" << "1.0100" << "2.3400";
        QTest::newRow("non numeri") << "abc" << "" << "0.0000" << "0.0000";
    }
    void confermaCompleta()
    {
        QFETCH(QString, acquisto);
        QFETCH(QString, vendita);
        QFETCH(QString, curAcquisto);
        QFETCH(QString, curVendita);
        cWizardProva w;
        bool chiuso = false;
        const cDatiProduzione d = esegui(w, true, [&](cWizardProva* f) {
            compila(f);
            // Set directly, without entering and leaving the fields, so the prices reach the
            // confirmation as typed and the rounding to 1.0100 must be done by the confirmation
            // itself.
            f->txtPAcquisto->setText(acquisto);
            f->txtPVendita->setText(vendita);
            f->cmdSalva->click();
            chiuso = !f->isVisible();
        });
        QVERIFY(chiuso);
        QCOMPARE(messaggi(), QStringList());
        QVERIFY(!d.bCancel);
        QCOMPARE(d.curPAcquisto.toString(4), curAcquisto);
        QCOMPARE(d.curPVendita.toString(4), curVendita);
        QCOMPARE(d.lIDMagPredefinito, m_k[QStringLiteral("MAG1")]);
        // The dialog was opened for "conto lavorazione", yet the group typed by hand is what
        // counts.
        QCOMPARE(d.lIDGrpPredefinito, m_k[QStringLiteral("GINT")]);
        QCOMPARE(d.lIDIvaPredefinita, m_k[QStringLiteral("22")]);
        QCOMPARE(d.lIDUniMis, m_k[QStringLiteral("PZ")]);
        QCOMPARE(d.lIDMarcaPredefinita, m_k[QStringLiteral("ACME")]);
        QCOMPARE(d.lIDFornitorePredefinito, m_k[QStringLiteral("fornitore")]);
        QCOMPARE(d.lIDTipoDocPredefinito, m_k[QStringLiteral("PRO")]);
        QCOMPARE(d.lIDCatScoVen, m_k[QStringLiteral("CS1")]);
        // Once closed, the dialog keeps its answer until scarica() is called; the check after that
        // call would prove nothing if the key were already gone here.
        QCOMPARE(w.risultato().lIDUniMis, m_k[QStringLiteral("PZ")]);
        // Unloaded by the caller: prices 0, keys -1, the confirmation kept;
        // the next opening starts from the load state again.
        w.scarica();
        QCOMPARE(w.risultato().lIDUniMis, -1);
        QCOMPARE(w.risultato().curPAcquisto.toString(4), QStringLiteral("0.0000"));
        QVERIFY(!w.risultato().bCancel);
        QString unita, prezzo;
        esegui(w, false, [&](cWizardProva* f) {
            unita = f->txtUnitaMisura->text();
            prezzo = f->txtPAcquisto->text();
        });
        QCOMPARE(unita, QString());
        QCOMPARE(prezzo, QStringLiteral("0,00"));
    }

    // Leaving the code fields: a code looked up, a code not found reported
    // and emptied with key 0; emptied, brand, supplier and document type
    // take their record back, the other five are cleared.
    void campi_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("codice");  // a code that exists
        QTest::addColumn<QString>("chiave");  // its fixture name
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<bool>("mantiene");
        QTest::newRow("magazzino") << "txtMagazzino" << "MAG1" << "MAG1" << "Sede" << false;
        QTest::newRow("gruppo") << "txtGruppo" << "GCL" << "GCL" << "Conto lavorazione" << false;
        QTest::newRow("iva") << "txtIva" << "I22" << "22" << "Aliquota ordinaria" << false;
        QTest::newRow("unita") << "txtUnitaMisura" << "PZ" << "PZ" << "Pezzi" << false;
        QTest::newRow("marca") << "txtMarca" << "BETA" << "BETA" << "Alfa marca" << true;
        // The supplier's code is read as a number: "0040" finds number 40 and the field is
        // rewritten as "40", which is why the expected code is set apart for this field below.
        QTest::newRow("fornitore") << "txtFornitore" << "0040" << "fornitore" << "Bianchi Carta" << true;
        QTest::newRow("tipo documento") << "txtTipoDocProd" << "NAS" << "NAS" << "Nascosto" << true;
        QTest::newRow("categoria sconto") << "txtCatScontoVen" << "CS1" << "CS1" << "Rivenditori" << false;
    }
    void campi()
    {
        QFETCH(QString, campo);
        QFETCH(QString, codice);
        QFETCH(QString, chiave);
        QFETCH(QString, descrizione);
        QFETCH(bool, mantiene);
        // Field and description label share the end of their object names: "txtMarca" gives
        // "lblMarca". Renaming one of the two makes findChild return null and the check on both
        // fails.
        const QString lblNome = QStringLiteral("lbl") + campo.mid(3);
        cWizardProva w;
        QStringList trovato, vuoto, inesistente, svuotato;
        esegui(w, false, [&](cWizardProva* f) {
            auto* box = f->findChild<QLineEdit*>(campo);
            auto* lbl = f->findChild<QLabel*>(lblNome);
            QVERIFY(box && lbl);
            auto stato = [&] { return QStringList{box->text(), tag(box), lbl->text()}; };
            // The four steps build on each other. The first stores a key, which the second needs
            // to show whether an emptied field takes its record back; the third replaces that key
            // with 0, and the fourth starts from there.
            lascia(f, box, codice);
            trovato = stato();
            lascia(f, box, QString());
            vuoto = stato();
            lascia(f, box, QStringLiteral("XYZ"));
            inesistente = stato();
            // Emptied after a code not found (key 0): nothing to take back.
            lascia(f, box, QString());
            svuotato = stato();
        });
        if (QTest::currentTestFailed())
            return;
        const QString sChiave = QString::number(m_k[chiave]);
        const QString sCodice = campo == QLatin1String("txtFornitore") ? QStringLiteral("40") : codice;
        QCOMPARE(trovato, (QStringList{sCodice, sChiave, descrizione}));
        // For brand, supplier and document type, emptying the field brings back code, key and
        // description. For the others the key becomes -1, not 0, which is kept for a code that was
        // not found.
        QCOMPARE(vuoto, (mantiene ? QStringList{sCodice, sChiave, descrizione} : QStringList{QString(), QStringLiteral("-1"), QString()}));
        QCOMPARE(inesistente, (QStringList{QString(), QStringLiteral("0"), QString()}));
        QCOMPARE(svuotato, (QStringList{QString(), QStringLiteral("-1"), QString()}));
        // One message for four steps: emptying a field reports nothing, not even after a code that
        // was not found.
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Codice: XYZ inesistente!")});
    }

    // A customer typed into the supplier field is not a supplier.
    void fornitoreNonCliente()
    {
        cWizardProva w;
        QString chiave;
        esegui(w, false, [&](cWizardProva* f) {
            // Number 12 exists in Anagrafiche as a customer, so the lookup must filter by type to
            // end with key 0 and the same message as for an unknown code.
            lascia(f, f->txtFornitore, QStringLiteral("12"));
            chiave = tag(f->txtFornitore);
        });
        QCOMPARE(chiave, QStringLiteral("0"));
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Codice: 12 inesistente!")});
    }

    // The lists: their rows, "&Nuovo" for the unit and the discount
    // category only (pressing it leaves the field as it was); a row chosen
    // fills the field, and the focus goes to it except for the supplier,
    // where it stays on the button.
    void elenchi()
    {
        cWizardProva w;
        QList<QList<qint32>> righe;
        QList<bool> nuovo;
        QStringList dopoNuovo;
        QObject* fuocoFornitore = nullptr;
        QObject* fuocoMarca = nullptr;
        QString marca, fornitore;
        int ricercheIndici = 0;
        esegui(w, false, [&](cWizardProva* f) {
            // Ten indexes but eight searches: 4, which has no button, and 9 open none. From 5 on,
            // the position in ricerche is therefore one less than the index: brand is button 5 and
            // search 4, discount category button 8 and search 7. No answers are planned yet, so
            // each search returns 0.
            for (int i = 0; i <= 9; ++i)
                f->cmdSfoglia_Click(i);
            ricercheIndici = int(f->ricerche.size());
            for (const auto& r : std::as_const(f->ricerche)) {
                righe << chiaviElenco(r.first);
                nuovo << r.second;
            }
            QVERIFY(!f->cmdSfoglia[4]);
            // -1 is the answer of a search left through "&Nuovo", one for the unit and one for the
            // discount category.
            f->risposte = {-1, -1};
            f->cmdSfoglia[3]->click();
            f->cmdSfoglia[8]->click();
            dopoNuovo << f->txtUnitaMisura->text() << tag(f->txtUnitaMisura) << tag(f->txtCatScontoVen);
            f->risposte = {m_k[QStringLiteral("fornitore")], m_k[QStringLiteral("BETA")]};
            // A real mouse click gives the button the focus, as for a user; click() would leave
            // the focus where it was and the checks on it would mean nothing. The answers are
            // taken in the order of the clicks, supplier first.
            QTest::mouseClick(f->cmdSfoglia[6], Qt::LeftButton);
            fornitore = f->txtFornitore->text() + u'|' + tag(f->txtFornitore) + u'|' + f->lblFornitore->text();
            // Taken right after each click, since the next one moves the focus again.
            fuocoFornitore = QApplication::focusWidget();
            QTest::mouseClick(f->cmdSfoglia[5], Qt::LeftButton);
            marca = f->txtMarca->text() + u'|' + tag(f->txtMarca) + u'|' + f->lblMarca->text();
            fuocoMarca = QApplication::focusWidget();
            QCOMPARE(fuocoFornitore, f->cmdSfoglia[6]);
            QCOMPARE(fuocoMarca, f->txtMarca);
            // F3 in a field opens its list.
            const qsizetype n = f->ricerche.size();
            f->txtIva->setFocus();
            QTest::keyClick(f->txtIva, Qt::Key_F3);
            QCOMPARE(f->ricerche.size(), n + 1);
            // Position 2 is the VAT search made in the first round, so F3 must open the same list
            // as the button.
            QCOMPARE(f->ricerche.last().first, f->ricerche[2].first);
        });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ricercheIndici, 8);
        QCOMPARE(nuovo, (QList<bool>{false, false, false, true, false, false, false, true}));
        QCOMPARE(righe[0], QList<qint32>{m_k[QStringLiteral("MAG1")]});
        QCOMPARE(righe[1], (QList<qint32>{m_k[QStringLiteral("GCL")], m_k[QStringLiteral("GINT")]}));
        // Compared with contains, unlike warehouses and groups: other rows may be in the list
        // without failing the test.
        QVERIFY(righe[2].contains(m_k[QStringLiteral("22")]));
        QVERIFY(righe[3].contains(m_k[QStringLiteral("PZ")]));
        // Brands by description: "Alfa marca" before "Zeta marca".
        QCOMPARE(righe[4], (QList<qint32>{m_k[QStringLiteral("BETA")], m_k[QStringLiteral("ACME")]}));
        // Exactly one row: customer 12 is in the same table and must not be offered.
        QCOMPARE(righe[5], QList<qint32>{m_k[QStringLiteral("fornitore")]});
        QVERIFY(righe[6].contains(m_k[QStringLiteral("PRO")]));
        QVERIFY(righe[6].contains(m_k[QStringLiteral("NUL")]));
        QVERIFY(!righe[6].contains(m_k[QStringLiteral("NAS")]));
        QVERIFY(righe[7].contains(m_k[QStringLiteral("CS1")]));
        QCOMPARE(dopoNuovo, (QStringList{QString(), QString(), QString()}));
        QCOMPARE(fornitore, QStringLiteral("40|") + QString::number(m_k[QStringLiteral("fornitore")]) + QStringLiteral("|Bianchi Carta"));
        QCOMPARE(marca, QStringLiteral("BETA|") + QString::number(m_k[QStringLiteral("BETA")]) + QStringLiteral("|Alfa marca"));
        QCOMPARE(messaggi(), QStringList());
    }

    // The price fields show the program's decimals as they are when the
    // dialog is loaded, and the answer is rounded to them.
    void decimaliAlCaricamento()
    {
        cWizardProva w;
        QString mostrato;
        // Changed after the dialog is constructed but before it is opened, which shows that the
        // decimals are read on loading and not in the constructor.
        gDecimaliDopo = 3;
        const cDatiProduzione d = esegui(w, false, [&](cWizardProva* f) {
            compila(f);
            // Leaving the field already rounds what it shows, 1,23456 to 1,235, before anything is
            // confirmed.
            lascia(f, f->txtPVendita, QStringLiteral("1,23456"));
            mostrato = f->txtPVendita->text();
            f->cmdSalva_Click();
        });
        // Unloading makes the next opening load again, now with two decimals. No check stands
        // between the change and the restored value, so a failure cannot leave 3 decimals to the
        // tests that follow.
        w.scarica();
        gDecimaliDopo = 2;
        QCOMPARE(mostrato, QStringLiteral("1,235"));
        QCOMPARE(d.curPVendita.toString(4), QStringLiteral("1.2350"));
        esegui(w, false, [&](cWizardProva* f) {
            lascia(f, f->txtPVendita, QStringLiteral("1,23456"));
            mostrato = f->txtPVendita->text();
        });
        QCOMPARE(mostrato, QStringLiteral("1,23"));
    }

    // Cancelling in every way leaves bCancel True; the close box unloads
    // the dialog at once (prices 0, keys -1).
    void annullamenti_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::newRow("annulla") << "annulla";
        QTest::newRow("esc") << "esc";
        QTest::newRow("chiusura") << "chiusura";
        QTest::newRow("conferma incompleta poi annulla") << "conferma";
    }
    void annullamenti()
    {
        QFETCH(QString, modo);
        cWizardProva w;
        const cDatiProduzione d = esegui(w, false, [&](cWizardProva* f) {
            compila(f);
            if (modo == QLatin1String("annulla")) {
                f->cmdAnnulla->click();
            } else if (modo == QLatin1String("esc")) {
                QTest::keyClick(f, Qt::Key_Escape);
            } else if (modo == QLatin1String("chiusura")) {
                f->close();
            } else {
                // Clearing the unit makes the confirmation fail on that line alone; the dialog
                // must then still be open and able to be cancelled.
                lascia(f, f->txtUnitaMisura, QString());
                f->cmdSalva->click();
                QVERIFY(f->isVisible());
                f->cmdAnnulla->click();
            }
        });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(d.bCancel);
        QVERIFY(!w.isVisible());
        // compila had filled both keys, so -1 shows that closing the window empties the answer
        // before startMe returns it. For the other ways the keys are not checked: callers must
        // look at bCancel first.
        if (modo == QLatin1String("chiusura")) {
            QCOMPARE(d.lIDMagPredefinito, -1);
            QCOMPARE(d.lIDTipoDocPredefinito, -1);
        }
        if (modo == QLatin1String("conferma"))
            QCOMPARE(messaggi(), QStringList{messaggioMancantiProduzione({kUM})});
        else
            QCOMPARE(messaggi(), QStringList());
    }
};

int main(int argc, char** argv)
{
    // The application object must exist before any widget is made, so it comes before the run that
    // constructs the test classes.
    QApplication app(argc, argv);
    return eseguiPerTipo<tst_produzioneWizard, tst_datiProduzione>(argc, argv);
}
#include "tst_produzioneWizard.moc"
