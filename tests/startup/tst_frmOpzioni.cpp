// The options dialog driven like its user: every option's round trip
// through the window, the table Opzioni and the user settings; code fields
// (typed codes, emptied fields, unknown codes, deleted rows, F3 and the
// search dialog); the dependent panels; values that do not convert; the
// save in one transaction (the message of success only after a commit);
// the logo, replaced only by a picture that loads.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/frmRicerca.h"
#include "platform/cSettings.h"
#include "platform/ui/cListView.h"
#include "startup/ui/frmOpzioni.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_frmOpzioni");
// The wording must match the dialog's to the letter. Most tests compare it with the whole list of
// messages, so an extra warning fails them too; salvataggioFallito looks for its absence, a check
// that means nothing once the two texts differ.
const QString kSalvate = QStringLiteral("Le impostazioni correnti sono state salvate.");

// The rows the reference options point at.
void popola()
{
    // The RIDs are written out because impostaValori and the tests refer to them by number. Codes
    // and RIDs differ on purpose: customer number 3 is RID 11, supplier number 2 is RID 10. Iva
    // starts at RID 2, since modificheDallaFinestra expects code 22 to lead to RID 1, a row the
    // database must already hold.
    const char* const righe[] = {
        "INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (2, '10', 'IVA 10%', 10)",
        "INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (2, 'NET', 'Netti')",
        "INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE) VALUES (9, 1, 'C', 'CLIENTE BANCO'), "
        "(10, 2, 'F', 'FORNITORE UNO'), (11, 3, 'C', 'ALTRO CLIENTE')",
        "INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (1, 'Fatture'), (4, 'Elenco speciale')",
        "INSERT INTO Causali (RID, CODICE, DESCRIZIONE) VALUES (3, 'INC', 'Incasso')",
        "INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (5, '01001001', 'CLIENTI'), "
        "(6, '02001001', 'FORNITORI'), (7, '03001001', 'ALTRO')",
        "INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (2, 'RD', 'Rimessa diretta')",
        "INSERT INTO UnitaMisura (RID, CODICE, DESCRIZIONE) VALUES (2, 'PZ', 'Pezzi')",
        "INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (2, 'ACME', 'Acme'), (3, 'BETA', 'Beta')",
        "INSERT INTO Collezioni (RID, CODICE, DESCRIZIONE) VALUES (2, 'PE24', 'Primavera 2024')",
        "INSERT INTO Gruppi (RID, CODICE, DESCRIZIONE) VALUES (2, 'G1', 'Uno'), (3, 'G2', 'Due'), (4, 'G3', 'Tre')",
    };
    // The failing statement is itself the message, so a changed column or a duplicate RID can be
    // told from the log.
    for (const char* s : righe)
        QVERIFY2(esegui(QString::fromUtf8(s)), s);
    cDatiTest dati(kSrc);
    // RIDs 4 to 7 are the ones impostaValori gives to gTipoDocVb, gTipoDocProd, gDocConversione
    // and gDocConversioneDDT; change both places together.
    const struct {
        qint32 rid;
        const char* codice;
        const char* descrizione;
    } tipi[] = {{4, "VB", "Vendita al banco"}, {5, "PR", "Produzione"}, {6, "CV", "Conversione"}, {7, "CD", "Conversione DDT"}};
    for (const auto& t : tipi)
        QVERIFY2(dati.tipoDocumento({.codice = QString::fromLatin1(t.codice),
                                     .descrizione = QString::fromUtf8(t.descrizione),
                                     .rid = t.rid}),
                 t.codice);
}

// A value for every option, each different from its start value.
void impostaValori()
{
    // Options that point at the same table get different rows, so that two swapped fields show up:
    // accounts 5 and 6, groups 2, 3 and 4, document types 4 to 7, brands 3 and 2. Each key must
    // exist in popola or in the starting database, or its field comes up empty.
    gVenditoreChar = QStringLiteral("%");
    gIvaPredRigaLibera = 2;
    gCatPrezziNetti = 2;
    gClientePredefinito = 9;
    gTipoDocVb = 4;
    gCausalePagVb = 3;
    gContoClienti = 5;
    gContoFornitori = 6;
    gGruppoPredefinito = 2;
    gGruppoProdInteg = 3;
    gGruppoProdCL = 4;
    gMarca = 3;
    gFornitore = 10;
    gTipoDocProd = 5;
    gDocConversione = 6;
    gDocConversioneDDT = 7;
    gDecimaliDopo = 3;
    gAnnoCorrente = QStringLiteral("2024");
    gTipoStampaDistinta = 2;
    gPagamentoVB = 2;
    gDistintaBase = QStringLiteral("@");
    gRigaLibera = QStringLiteral("!");
    gPrezzoMedio = 1;
    gBloccoPN = 1;
    gDescPN = 0;
    gFidoAllaData = 1;
    gNoShowCptEstratto = 1;
    gMostraTotaleRigaMov = 0;
    gUsaPrezziIva = 1;
    gMesiPrezzoMedio = 12;
    gRidIvaProdotti = 1;
    gRidUMProdotti = 2;
    gRidMarcaProdotti = 2;
    gRidCollezioneProdotti = 2;
    gSottoScorta = 1;
    // This block/warn pair is set the opposite way to the one for sales on different days below,
    // so a mix-up between the two pairs cannot pass unnoticed.
    gBloccaSottoScorta = false;
    gAvvisaSottoScorta = true;
    // The main option is off while its block choice stays on: pannelliDipendenti needs a hidden
    // panel that still holds a value to save. The seller options below do the same with a disabled
    // check box.
    gVenditeGiorniDiversi = 0;
    gBloccaVenditeGiorniDiversi = true;
    gAvvisaVenditeGiorniDiversi = false;
    gLockVBEdit = 1;
    gLockVBPrezzo = 0;
    gVenditoriObbligatori = 0;
    gVenditoriBlocco = 1;
    gPagatoAltriClienti = 1;
    gPrezzoListino = 1;
    // A line break, an apostrophe and characters outside ASCII: the footer comes back equal only
    // if SQL quoting, the multi-line field and the text encoding all keep it whole.
    gPiePagina = QStringLiteral("Grazie\nArrivederci all'anno \u00A4prossimo\u00A4");
    gReportElencoSpeciale = QStringLiteral("Speciale.rpt");
    gNumeratoreElencoSpeciale = 4;
    gLaserChar = QStringLiteral("*");
    gClienteChar = QStringLiteral("#");
    // True is -1 in these program-wide values but "1" in the user settings; andataERitorno checks
    // both forms.
    gUsaGrassetto = -1;
    gMostraClienteVB = 0;
    gIgnoraVerificaCodiceProdotto = -1;
}

// Every program-wide option value by name.
QMap<QString, QString> valori()
{
    // The keys are the names used in the column NOME, so a row of the table can be looked up here
    // directly. The map has 54 entries: the 49 options of the table and the five kept in the user
    // settings.
    QMap<QString, QString> m;
    // A bool widens to 0 or 1 here, so it compares equal to the digits stored in the table.
    auto n = [&](const char* k, qint64 v) { m.insert(QString::fromLatin1(k), QString::number(v)); };
    auto t = [&](const char* k, const QString& v) { m.insert(QString::fromLatin1(k), v); };
    t("VenditoreChar", gVenditoreChar);
    n("IvaPredRigaLibera", gIvaPredRigaLibera);
    n("CatPrezziNetti", gCatPrezziNetti);
    n("ClientePredefinito", gClientePredefinito);
    n("TipoDocVb", gTipoDocVb);
    n("CausalePagVb", gCausalePagVb);
    n("ContoClienti", gContoClienti);
    n("ContoFornitori", gContoFornitori);
    n("GruppoPredefinito", gGruppoPredefinito);
    n("GruppoProdInteg", gGruppoProdInteg);
    n("GruppoProdCL", gGruppoProdCL);
    n("Marca", gMarca);
    n("Fornitore", gFornitore);
    n("TipoDocProd", gTipoDocProd);
    n("DocConversione", gDocConversione);
    n("DocConversioneDDT", gDocConversioneDDT);
    n("DecimaliDopo", gDecimaliDopo);
    t("AnnoCorrente", gAnnoCorrente);
    n("TipoStampaDistinta", gTipoStampaDistinta);
    n("PagamentoVB", gPagamentoVB);
    t("DistintaBase", gDistintaBase);
    t("RigaLibera", gRigaLibera);
    n("PrezzoMedio", gPrezzoMedio);
    n("BloccoPN", gBloccoPN);
    n("DescPN", gDescPN);
    n("FidoAllaData", gFidoAllaData);
    n("NoShowCptEstratto", gNoShowCptEstratto);
    n("MostraTotaleRigaMov", gMostraTotaleRigaMov);
    n("UsaPrezziIva", gUsaPrezziIva);
    n("MesiPrezzoMedio", gMesiPrezzoMedio);
    n("RidIvaProdotti", gRidIvaProdotti);
    n("RidUMProdotti", gRidUMProdotti);
    n("RidMarcaProdotti", gRidMarcaProdotti);
    n("RidCollezioneProdotti", gRidCollezioneProdotti);
    n("SottoScorta", gSottoScorta);
    n("BloccaSottoScorta", gBloccaSottoScorta);
    n("AvvisaSottoScorta", gAvvisaSottoScorta);
    n("VenditeGiorniDiversi", gVenditeGiorniDiversi);
    n("BloccaVenditeGiorniDiversi", gBloccaVenditeGiorniDiversi);
    n("AvvisaVenditeGiorniDiversi", gAvvisaVenditeGiorniDiversi);
    n("LockVBEdit", gLockVBEdit);
    n("LockVBPrezzo", gLockVBPrezzo);
    n("VenditoriObbligatori", gVenditoriObbligatori);
    n("VenditoriBlocco", gVenditoriBlocco);
    n("PagatoAltriClienti", gPagatoAltriClienti);
    n("PrezzoListino", gPrezzoListino);
    t("PiePagina", gPiePagina);
    t("ReportElencoSpeciale", gReportElencoSpeciale);
    n("NumeratoreElencoSpeciale", gNumeratoreElencoSpeciale);
    t("LaserChar", gLaserChar);
    t("ClienteChar", gClienteChar);
    n("UsaGrassetto", gUsaGrassetto);
    n("MostraClienteVB", gMostraClienteVB);
    n("IgnoraVerificaCodiceProdotto", gIgnoraVerificaCodiceProdotto);
    return m;
}

// Reads what is really stored, without going through caricaOpzioni or the program-wide values, so
// a fault in loading cannot hide one in saving. The map keeps one entry for each NOME.
QMap<QString, QString> tabella()
{
    QMap<QString, QString> m;
    RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT NOME, VALORE FROM Opzioni"), kSrc);
    // A null recordset ends the loop at once and gives an empty map.
    for (; rs && !rs->isEOF(); rs->MoveNext())
        m.insert(rs->text(QStringLiteral("NOME")), rs->text(QStringLiteral("VALORE")));
    // Gives the connection back; salvataggioFallito expects a count of zero after calling this
    // function.
    ado().disconnect();
    return m;
}

// The default tells a key that was never written, "(assente)", from one written as an empty text.
QString impostazione(const QString& sezione, const QString& chiave)
{
    return cSettings::GetSetting(kAppOpzioni, sezione, chiave, QStringLiteral("(assente)"));
}

// The window, shown and active as its user has it.
struct Finestra {
    // The window lives as long as this object, and so do the controls the helpers return. Set the
    // options before creating it: the fields show the program-wide values found at that time.
    frmOpzioni f;
    Finestra()
    {
        f.show();
        f.activateWindow();
        // Focus changes reach the fields only in an active window, and the code fields do their
        // lookup when they are left; without this wait the typed codes might never be looked up.
        QTest::qWaitForWindowActive(&f);
    }
    template <class T>
    T* c(const char* nome)
    {
        // The type counts as well as the name: a control found under the name but of another class
        // gives null too.
        T* w = f.findChild<T*>(QString::fromLatin1(nome));
        // QVERIFY cannot be used here because it returns without a value. A missing control
        // therefore stops the whole test program and prints its name, instead of crashing later on
        // a null pointer.
        if (!w)
            qFatal("controllo assente: %s", nome);
        return w;
    }
    QLineEdit* t(const char* nome) { return c<QLineEdit>(nome); }
    // The property "Tag" of a code field holds the RID of its row, which is what gets saved, while
    // the text shows the code. It is -1 for an option that is not set and 0 after a refused code.
    QString tag(const char* nome) { return t(nome)->property("Tag").toString(); }
    QString descrizione(const char* nomeCampo)
    {
        // Swaps the three-letter prefix: "txtContoClienti" gives "lblContoClienti". The name
        // passed in must therefore start with such a prefix.
        return c<QLabel>(qPrintable(QStringLiteral("lbl") + QString::fromLatin1(nomeCampo).mid(3)))->text();
    }
    // Types into a code field and leaves it, as the user does.
    void digita(const char* nome, const QString& testo)
    {
        // Setting the text alone is not enough: the lookup is expected when the focus moves on,
        // here to the OK button. The field must be on the tab in front, since a hidden control
        // cannot take the focus, so call vai first for the other tabs.
        QLineEdit* box = t(nome);
        box->setFocus(Qt::MouseFocusReason);
        box->setText(testo);
        c<QPushButton>("cmdOk")->setFocus(Qt::TabFocusReason);
    }
    void ok() { c<QPushButton>("cmdOk")->click(); }
    // Only the tab in front takes input, as for the user.
    void vai(int indice) { c<QTabWidget>("tbsMain")->setCurrentIndex(indice); }
};

// Answers the search dialog when it opens: picks the row showing the text
// and presses OK.
void rispondiRicerca(const QString& testo, bool* risposto)
{
    // The search dialog is modal and blocks the code that opens it, so this must be called before
    // the key or click. The timer keeps running inside the dialog's own event loop. It lives on
    // the heap because it outlasts this function, and deletes itself after answering.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, testo, risposto] {
        // Null until the dialog is up, and for a modal window of another kind; the next tick, 10
        // ms later, tries again.
        auto* r = qobject_cast<frmRicerca*>(QApplication::activeModalWidget());
        if (!r)
            return;
        auto* lista = r->findChild<cListView*>(QStringLiteral("lswMain"));
        // Looks at every column, so the caller may pass a code or a description. A text found in
        // no row leaves the dialog open and the timer running, so pass one that popola has
        // inserted.
        for (int i = 0; lista && i < lista->rowCount(); ++i)
            for (int k = 0; k < lista->columnCount(); ++k)
                if (lista->text(i, k) == testo) {
                    // The row must be current before OK is pressed, since OK takes the selected
                    // row.
                    lista->setCurrentItem(lista->row(i));
                    r->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                    *risposto = true;
                    // Stopped first, so that it cannot tick again before the deferred deletion
                    // takes place.
                    timer->stop();
                    timer->deleteLater();
                    // Leaves both loops at once: the dialog has been accepted and its list must
                    // not be touched any more.
                    return;
                }
    });
    // The flag belongs to the caller and must stay alive until the dialog has closed. Callers
    // check it right after the key or click, which returns only then.
    timer->start();
}

} // namespace

// Each test starts from its own environment and database, so the tests can run alone and in any
// order. The usual sequence is impostaValori, then a Finestra, then the user's actions and OK, and
// last a look at the table, the settings and the program-wide values.
class tst_frmOpzioni : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void init()
    {
        // Runs before every test function and every data row. The environment must come first
        // because popola writes to its database and the report folder lies in its directory.
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        popola();
        // A failed QVERIFY2 inside popola returns only from popola; without this check the set-up
        // would go on with rows missing.
        if (QTest::currentTestFailed())
            return;
        // The trailing slash belongs to the value. The folder starts empty, which the last check
        // of the logo test relies on.
        gReportPath = m_env->dir() + QStringLiteral("/rep/");
        QDir().mkpath(gReportPath);
    }
    // The windows are locals of the test functions, so they are already destroyed when the
    // environment goes.
    void cleanup() { m_env.reset(); }

    // OK without changes writes every option as it was shown: the 49 rows
    // of the table and the five user settings; loading them again gives
    // back every value. The window stays open.
    void andataERitorno()
    {
        impostaValori();
        // Taken before the window exists, so it holds what the test set and not what the window
        // may have changed.
        const QMap<QString, QString> prima = valori();
        Finestra w;
        w.ok();
        QCOMPARE(m_env->msg().texts(), QStringList{kSalvate});
        QVERIFY(w.f.isVisible());
        QCOMPARE(valori(), prima);

        const QMap<QString, QString> t = tabella();
        // 54 values less the five user settings. The loop below starts from the table, so those
        // five are skipped there and checked separately afterwards.
        QCOMPARE(t.size(), 49);
        for (auto it = t.cbegin(); it != t.cend(); ++it) {
            // A name in the table that valori does not know gives an empty text here, and so fails
            // unless its stored value is empty as well.
            const QString atteso = prima.value(it.key());
            QVERIFY2(it.value() == atteso, qPrintable(it.key() + u'=' + it.value() + QStringLiteral(" atteso ") + atteso));
        }
        QCOMPARE(impostazione(kSezioneOpzioni, QStringLiteral("LaserChar")), QStringLiteral("*"));
        QCOMPARE(impostazione(kSezioneOpzioni, QStringLiteral("ClienteChar")), QStringLiteral("#"));
        // Stored as "1" although the program-wide value is -1; the reload below must turn it back
        // into -1.
        QCOMPARE(impostazione(kSezioneOptions, QStringLiteral("UsaGrassetto")), QStringLiteral("1"));
        QCOMPARE(impostazione(kSezioneOptions, QStringLiteral("MostraClienteVB")), QStringLiteral("0"));
        QCOMPARE(impostazione(kSezioneOptions, QStringLiteral("IgnoraVerificaCodiceProdotto")), QStringLiteral("1"));

        // The values in memory are cleared first; otherwise the comparison would pass even if
        // nothing were loaded.
        resetOpzioni();
        caricaOpzioni();
        QCOMPARE(valori(), prima);
    }

    // The barcode reader's header on a new file: the window shows the "$"
    // the till reads, OK writes it, and a field left empty is "$" again:
    // the back office and the till take the same character.
    void carattereLettore_data()
    {
        QTest::addColumn<bool>("svuota");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("invariato") << false << "" << "$";
        QTest::newRow("svuotato") << true << "" << "$";
        // A single space counts as an empty field and gives "$" too.
        QTest::newRow("spazio") << true << " " << "$";
        QTest::newRow("altro carattere") << true << "#" << "#";
    }

    void carattereLettore()
    {
        QFETCH(bool, svuota);
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        // Makes sure the key really is missing, so that the "$" shown next comes from the default
        // and not from an earlier run.
        QCOMPARE(impostazione(kSezioneOpzioni, QStringLiteral("LaserChar")), QStringLiteral("(assente)"));
        resetOpzioni();
        caricaOpzioni();
        Finestra w;
        QLineEdit* box = w.t("txtLaserChar");
        QCOMPARE(box->text(), QStringLiteral("$"));
        if (svuota) {
            // Real key presses, so that the field sees the change as typing. The old "$" is
            // deleted first; with an empty text keyClicks types nothing and the field stays empty.
            box->setFocus(Qt::MouseFocusReason);
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, digitato);
        }
        w.ok();
        QCOMPARE(m_env->msg().texts(), QStringList{kSalvate});
        QCOMPARE(impostazione(kSezioneOpzioni, QStringLiteral("LaserChar")), atteso);
        // Checked twice: here the value OK has set in memory, and below the one read back from the
        // settings.
        QCOMPARE(gLaserChar, atteso);
        resetOpzioni();
        caricaOpzioni();
        QCOMPARE(gLaserChar, atteso);
    }

    // Changes made in the window reach the table, the settings and the
    // program-wide values.
    void modificheDallaFinestra()
    {
        impostaValori();
        Finestra w;
        w.t("txtAnnoCorrente")->setText(QStringLiteral("2025"));
        w.t("txtDecimalAfter")->setText(QStringLiteral("4"));
        w.t("txtLaserChar")->setText(QStringLiteral("+"));
        // Code 22 leads to RID 1. The description label has a "Tag" of its own, which must follow
        // the new row as well.
        w.digita("txtIvaRigaLibera", QStringLiteral("22"));
        QCOMPARE(w.tag("txtIvaRigaLibera"), QStringLiteral("1"));
        QCOMPARE(w.c<QLabel>("lblIvaRigaLibera")->property("Tag").toString(), QStringLiteral("22"));
        // A click inverts the stored state: PrezzoMedio goes from 1 to 0, and UsaGrassetto below
        // from -1 to 0.
        w.c<QCheckBox>("chkPrezzoMedio")->click();
        w.c<QCheckBox>("chkUsaGrassetto")->click();
        w.vai(1);
        w.digita("txtContoClienti", QStringLiteral("03001001"));
        QCOMPARE(w.tag("txtContoClienti"), QStringLiteral("7"));
        QCOMPARE(w.descrizione("txtContoClienti"), QStringLiteral("ALTRO"));
        w.vai(3);
        // The customer field takes the NUMERO, not the RID: 3 is ALTRO CLIENTE, whose RID is 11.
        w.digita("txtCliente", QStringLiteral("3"));
        QCOMPARE(w.tag("txtCliente"), QStringLiteral("11"));
        w.c<QCheckBox>("chkVenditoriObbligatori")->click();
        // Choosing to block also clears the warning, since only one of the two can be chosen: the
        // table must then show 1 and 0.
        w.c<QRadioButton>("optBloccaSottoScorta")->click();
        w.vai(4);
        w.c<QCheckBox>("chkMostraCVB")->click();
        w.c<QRadioButton>("optDistintaBase_0")->click();
        w.vai(6);
        auto* numeratore = w.c<QComboBox>("cmbNumeratore");
        // The list shows descriptions but the RID is saved: "Fatture" is stored as 1.
        numeratore->setCurrentIndex(numeratore->findText(QStringLiteral("Fatture")));
        w.c<QComboBox>("cmbReport")->setEditText(QString());
        w.c<QPlainTextEdit>("txtPiePagina")->setPlainText(QStringLiteral("Nuovo piede"));
        w.ok();
        QCOMPARE(m_env->msg().texts(), QStringList{kSalvate});

        const QMap<QString, QString> t = tabella();
        // Untouched neighbours are included too: MesiPrezzoMedio stays 12 though its panel is now
        // hidden, VenditoriBlocco stays 1, and ContoFornitori stays 6 though the account beside it
        // changed.
        const QList<std::pair<const char*, const char*>> attesi{
            {"AnnoCorrente", "2025"},          {"DecimaliDopo", "4"},         {"ContoClienti", "7"},
            {"ClientePredefinito", "11"},      {"IvaPredRigaLibera", "1"},    {"PrezzoMedio", "0"},
            {"MesiPrezzoMedio", "12"},         {"VenditoriObbligatori", "1"}, {"VenditoriBlocco", "1"},
            {"BloccaSottoScorta", "1"},        {"AvvisaSottoScorta", "0"},    {"TipoStampaDistinta", "0"},
            {"NumeratoreElencoSpeciale", "1"}, {"ReportElencoSpeciale", ""},  {"PiePagina", "Nuovo piede"},
            {"ContoFornitori", "6"}};
        for (const auto& [k, v] : attesi)
            QVERIFY2(t.value(QString::fromLatin1(k)) == QString::fromLatin1(v),
                     qPrintable(QString::fromLatin1(k) + u'=' + t.value(QString::fromLatin1(k))));
        QCOMPARE(impostazione(kSezioneOpzioni, QStringLiteral("LaserChar")), QStringLiteral("+"));
        QCOMPARE(impostazione(kSezioneOptions, QStringLiteral("UsaGrassetto")), QStringLiteral("0"));
        QCOMPARE(impostazione(kSezioneOptions, QStringLiteral("MostraClienteVB")), QStringLiteral("1"));
        QCOMPARE(gAnnoCorrente, QStringLiteral("2025"));
        QCOMPARE(gContoClienti, 7);
        QCOMPARE(gUsaGrassetto, qint16(0));
        // The same click gives "1" in the settings and -1 in memory.
        QCOMPARE(gMostraClienteVB, qint16(-1));
        QCOMPARE(gLaserChar, QStringLiteral("+"));
        QCOMPARE(gBloccaSottoScorta, true);
        QCOMPARE(gAvvisaSottoScorta, false);
        QCOMPARE(gNumeratoreElencoSpeciale, 1);
    }

    // Code fields: an unset option shows nothing and saves -1; an emptied
    // field gets its row back; an unknown code is refused and saves 0; a
    // deleted row shows nothing and keeps its key.
    void campiCodice()
    {
        impostaValori();
        // Three kinds of key without a row: 0 and -5 both count as not set and become -1, while 99
        // is a positive key whose row does not exist and is kept as 99.
        gRidUMProdotti = 0;
        gMarca = -5;
        gRidCollezioneProdotti = 99;
        Finestra w;
        QVERIFY(w.t("txtUnitaMisura")->text().isEmpty());
        QCOMPARE(w.tag("txtUnitaMisura"), QStringLiteral("-1"));
        QVERIFY(w.descrizione("txtUnitaMisura").isEmpty());
        QCOMPARE(w.tag("txtMarca"), QStringLiteral("-1"));
        QVERIFY(w.t("txtCollezionePredefinita")->text().isEmpty());
        QCOMPARE(w.tag("txtCollezionePredefinita"), QStringLiteral("99"));
        // The carried options are loaded through their lookups too.
        QCOMPARE(w.t("txtGruppoProdCL")->text(), QStringLiteral("G3"));
        // The supplier with RID 10 is shown by its NUMERO, 2.
        QCOMPARE(w.t("txtFornitore")->text(), QStringLiteral("2"));
        QCOMPARE(w.t("txtDocConversioneDDT")->text(), QStringLiteral("CD"));

        w.vai(1);
        // Emptying the field does not clear the option: on leaving it, the code, description and
        // key 5 come back.
        w.digita("txtContoClienti", QString());
        QCOMPARE(w.t("txtContoClienti")->text(), QStringLiteral("01001001"));
        QCOMPARE(w.descrizione("txtContoClienti"), QStringLiteral("CLIENTI"));
        QCOMPARE(w.tag("txtContoClienti"), QStringLiteral("5"));

        // Unlike an emptied field, an unknown code does not bring the old row back: the text goes
        // and the key becomes 0, which is also what gets saved.
        w.digita("txtContoFornitori", QStringLiteral("ZZZ"));
        QCOMPARE(m_env->msg().texts(), QStringList{QStringLiteral("Codice: ZZZ inesistente!")});
        QVERIFY(w.t("txtContoFornitori")->text().isEmpty());
        QCOMPARE(w.tag("txtContoFornitori"), QStringLiteral("0"));

        // Drops the message about the unknown code, so that the comparison after OK sees only what
        // saving says.
        m_env->msg().clear();
        w.ok();
        QCOMPARE(m_env->msg().texts(), QStringList{kSalvate});
        const QMap<QString, QString> t = tabella();
        QCOMPARE(t.value(QStringLiteral("RidUMProdotti")), QStringLiteral("-1"));
        QCOMPARE(t.value(QStringLiteral("Marca")), QStringLiteral("-1"));
        QCOMPARE(t.value(QStringLiteral("RidCollezioneProdotti")), QStringLiteral("99"));
        QCOMPARE(t.value(QStringLiteral("ContoClienti")), QStringLiteral("5"));
        QCOMPARE(t.value(QStringLiteral("ContoFornitori")), QStringLiteral("0"));
        QCOMPARE(t.value(QStringLiteral("Fornitore")), QStringLiteral("10"));
    }

    // F3 in a code field and its browse button open the search dialog; the
    // chosen row fills the field; cancelling changes nothing.
    void ricerca()
    {
        impostaValori();
        Finestra w;
        bool risposto = false;
        rispondiRicerca(QStringLiteral("Netti"), &risposto);
        w.t("txtCatPrezziNetti")->setFocus();
        // Returns only when the dialog has been closed, which is why the flag can be checked on
        // the next line.
        QTest::keyClick(w.t("txtCatPrezziNetti"), Qt::Key_F3);
        QVERIFY(risposto);
        QCOMPARE(w.t("txtCatPrezziNetti")->text(), QStringLiteral("NET"));
        QCOMPARE(w.tag("txtCatPrezziNetti"), QStringLiteral("2"));
        QCOMPARE(w.descrizione("txtCatPrezziNetti"), QStringLiteral("Netti"));

        // Still true from the first search; without the reset the second check would prove
        // nothing.
        risposto = false;
        rispondiRicerca(QStringLiteral("ALTRO CLIENTE"), &risposto);
        w.vai(3);
        w.c<QToolButton>("cmdSfoglia_8")->click();
        QVERIFY(risposto);
        QCOMPARE(w.t("txtCliente")->text(), QStringLiteral("3"));
        QCOMPARE(w.tag("txtCliente"), QStringLiteral("11"));

        // Cancelled: nothing changes.
        QTimer::singleShot(50, [] {
            // Runs while the dialog is open, inside its event loop, so the timer has to be started
            // before the click that opens it.
            if (auto* r = qobject_cast<frmRicerca*>(QApplication::activeModalWidget()))
                r->reject();
        });
        w.vai(2);
        w.c<QToolButton>("cmdSfoglia_19")->click();
        QCOMPARE(w.tag("txtMarcaPredefinita"), QStringLiteral("2"));
        QCOMPARE(w.t("txtMarcaPredefinita")->text(), QStringLiteral("ACME"));
    }

    // The panels follow their check boxes, from the stored values and from
    // the user; hidden or disabled controls keep and save their values.
    void pannelliDipendenti()
    {
        impostaValori();
        Finestra w;
        auto* prezzoMedio = w.c<QCheckBox>("chkPrezzoMedio");
        auto* pannello = w.c<QWidget>("pctPrezzoMedio");
        QVERIFY(prezzoMedio->isChecked());
        // isHidden and not isVisible: a control on a tab at the back is not visible either, though
        // nobody has hidden it. Only isHidden tells what the check box did.
        QVERIFY(!pannello->isHidden());
        QVERIFY(!w.c<QWidget>("pctSottoScorta")->isHidden());
        QVERIFY(w.c<QWidget>("pctVenditeGiorniDiversi")->isHidden());
        QVERIFY(!w.c<QCheckBox>("chkVenditoriBlocco")->isEnabled());
        QVERIFY(w.c<QCheckBox>("chkVenditoriBlocco")->isChecked());
        prezzoMedio->click();
        QVERIFY(pannello->isHidden());
        w.vai(3);
        // Clicked twice in all, so the option ends at 0 again and chkVenditoriBlocco is disabled
        // when OK saves it.
        w.c<QCheckBox>("chkVenditoriObbligatori")->click();
        QVERIFY(w.c<QCheckBox>("chkVenditoriBlocco")->isEnabled());
        w.c<QCheckBox>("chkVenditoriObbligatori")->click();
        w.ok();
        const QMap<QString, QString> t = tabella();
        // All three belong to controls that are hidden or disabled at the time of saving.
        QCOMPARE(t.value(QStringLiteral("MesiPrezzoMedio")), QStringLiteral("12"));
        QCOMPARE(t.value(QStringLiteral("VenditoriBlocco")), QStringLiteral("1"));
        QCOMPARE(t.value(QStringLiteral("BloccaVenditeGiorniDiversi")), QStringLiteral("1"));
    }

    // Values the window cannot convert keep the program-wide value: months
    // beyond 16 bits, no counter chosen, a print kind outside 0-2 (no
    // button selected).
    void valoriNonConvertiti()
    {
        impostaValori();
        // The counters have RIDs 1 and 4 only, so 77 matches no entry of the list.
        gNumeratoreElencoSpeciale = 77;
        gTipoStampaDistinta = 7;
        Finestra w;
        for (int i = 0; i < 3; ++i)
            QVERIFY(!w.c<QRadioButton>(qPrintable(QStringLiteral("optDistintaBase_%1").arg(i)))->isChecked());
        QCOMPARE(w.c<QComboBox>("cmbNumeratore")->currentIndex(), -1);
        // The report folder is empty here, yet the stored name is shown: the box takes free text,
        // not only entries of its list.
        QCOMPARE(w.c<QComboBox>("cmbReport")->currentText(), QStringLiteral("Speciale.rpt"));
        // The option is a qint16, whose highest value is 32767. 40000 does not fit, so the old 12
        // must be saved instead of a wrapped number.
        w.t("txtMesiPrezzoMedio")->setText(QStringLiteral("40000"));
        w.ok();
        const QMap<QString, QString> t = tabella();
        QCOMPARE(t.value(QStringLiteral("MesiPrezzoMedio")), QStringLiteral("12"));
        QCOMPARE(t.value(QStringLiteral("NumeratoreElencoSpeciale")), QStringLiteral("77"));
        QCOMPARE(t.value(QStringLiteral("TipoStampaDistinta")), QStringLiteral("7"));
        QCOMPARE(gMesiPrezzoMedio, qint16(12));
    }

    // The options are written in one transaction: when one write fails,
    // none is kept, the program-wide values stay, and the user is told it
    // failed instead of "saved".
    void salvataggioFallito()
    {
        impostaValori();
        // Puts one row in the table beforehand, so the test can also see an update undone: "%"
        // must not have become "$" afterwards.
        QVERIFY(setOpzione(QStringLiteral("VenditoreChar"), QStringLiteral("%")));
        const QMap<QString, QString> prima = tabella();
        // Saving may insert a row or update it, so both are forbidden, but only for PiePagina: the
        // other writes succeed and must be rolled back. The single arg call fills every %1 of the
        // text.
        for (const char* quando : {"INSERT", "UPDATE"})
            QVERIFY(esegui(QStringLiteral("CREATE TRIGGER vieta_%1 BEFORE %1 ON Opzioni WHEN NEW.NOME = 'PiePagina' "
                                          "BEGIN SELECT RAISE(ABORT, 'scrittura vietata'); END")
                               .arg(QLatin1String(quando))));
        Finestra w;
        w.t("txtVenditoreChar")->setText(QStringLiteral("$"));
        // A user setting lies outside the database transaction, so no rollback can undo it. It
        // must not be written at all when the table fails, hence the "(assente)" expected below.
        w.t("txtLaserChar")->setText(QStringLiteral("+"));
        w.ok();
        QVERIFY(!m_env->msg().texts().contains(kSalvate));
        QCOMPARE(m_env->msg().calls().last().icon, MsgIcon::Critical);
        QVERIFY(m_env->msg().calls().last().text.contains(QStringLiteral("non sono state salvate")));
        QCOMPARE(tabella(), prima);
        QCOMPARE(gVenditoreChar, QStringLiteral("%"));
        QCOMPARE(gLaserChar, QStringLiteral("*"));
        QCOMPARE(impostazione(kSezioneOpzioni, QStringLiteral("LaserChar")), QStringLiteral("(assente)"));
        // The connection must be given back on the failing path too.
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // The logo: a chosen picture that loads replaces "Logo.bmp" on OK; a
    // file that is no picture is refused when chosen and the old logo
    // stays; the logo itself chosen again, a cancelled choice, or closing
    // without OK leave it as it was.
    void logo_data()
    {
        QTest::addColumn<QString>("scelta");   // "nuovo", "rotto", "stesso", ""
        QTest::addColumn<bool>("conOk");
        QTest::addColumn<bool>("sostituito");
        QTest::addColumn<int>("erroriAttesi");
        QTest::newRow("picture") << QStringLiteral("nuovo") << true << true << 0;
        QTest::newRow("not a picture") << QStringLiteral("rotto") << true << false << 1;
        QTest::newRow("the logo itself") << QStringLiteral("stesso") << true << false << 0;
        QTest::newRow("cancelled") << QString() << true << false << 0;
        QTest::newRow("closed without OK") << QStringLiteral("nuovo") << false << false << 0;
    }
    void logo()
    {
        QFETCH(QString, scelta);
        QFETCH(bool, conOk);
        QFETCH(bool, sostituito);
        QFETCH(int, erroriAttesi);
        impostaValori();
        // The path depends on gReportPath, so it can be asked for only after init has set it.
        const QString logo = frmOpzioni::fileLogo();
        QImage vecchio(40, 20, QImage::Format_RGB32);
        vecchio.fill(Qt::red);
        QVERIFY(vecchio.save(logo, "BMP"));
        QFile f(logo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The old file byte for byte: comparing pictures would miss a logo that was loaded and
        // saved again.
        const QByteArray byteVecchi = f.readAll();
        f.close();

        const QString nuovo = m_env->dir() + QStringLiteral("/nuovo.png");
        QImage img(30, 30, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(nuovo, "PNG"));
        const QString rotto = m_env->dir() + QStringLiteral("/rotto.bmp");
        {
            // The inner block closes the file, so its content is on disk before the window reads
            // it.
            QFile r(rotto);
            QVERIFY(r.open(QIODevice::WriteOnly));
            r.write("questo non e' un bitmap");
        }
        const QString file = scelta == QLatin1String("nuovo") ? nuovo
            : scelta == QLatin1String("rotto")                ? rotto
            : scelta == QLatin1String("stesso")               ? logo
                                                              : QString();
        // Queued before the click because the file dialog is answered from this script; an empty
        // list stands for a cancelled choice.
        m_env->msg().answerFiles(file.isEmpty() ? QStringList() : QStringList{file});

        {
            // The window is destroyed at the end of this block, before the logo is read again, so
            // the check also covers anything done on closing.
            Finestra w;
            QVERIFY(!w.c<QLabel>("pctImmagine")->pixmap().isNull());
            w.vai(5);
            w.c<QToolButton>("cmdSfoglia_12")->click();
            QCOMPARE(m_env->msg().count(cScriptedCall::File), 1);
            // Counted before OK: the broken picture must be refused at the moment it is chosen.
            QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), erroriAttesi);
            if (conOk) {
                w.ok();
                // Only the last message is compared, because the refused picture has already left
                // an error in the list.
                QCOMPARE(m_env->msg().calls().last().text, kSalvate);
            } else {
                w.c<QPushButton>("cmdAnnulla")->click();
            }
        }
        QFile dopo(logo);
        QVERIFY(dopo.open(QIODevice::ReadOnly));
        const QByteArray byteDopo = dopo.readAll();
        if (sostituito) {
            QFile n(nuovo);
            QVERIFY(n.open(QIODevice::ReadOnly));
            // The chosen file is copied as it is, not converted: Logo.bmp then holds the bytes of
            // the PNG.
            QCOMPARE(byteDopo, n.readAll());
        } else {
            QCOMPARE(byteDopo, byteVecchi);
        }
        // Neither a temporary file nor a backup of the old logo may stay in the folder.
        QCOMPARE(QDir(gReportPath).entryList(QDir::Files), QStringList{QStringLiteral("Logo.bmp")});
    }
};

// The class is declared in this source file, so the moc output has to be included here after it.
QTEST_MAIN(tst_frmOpzioni)
#include "tst_frmOpzioni.moc"
