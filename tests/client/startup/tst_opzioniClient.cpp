// The till's options window as a cashier works it: the values it shows and
// saves (the driver list of the program folder, the normalisations of the
// identifier and the delay, the warehouse switch, the list price, whole
// numbers typed with their thousands grouped), the values it refuses, the
// cancel that changes nothing, the configuration file written and read
// back (line order, overwrite question, keys looked up in this till's
// database, lines that stop the import, its two encodings), and the window
// shown by a start-up that cannot reach the database.

#include "client/startup/bConfigurazioneClient.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/cRegCassa.h"
#include "client/startup/ui/bAvvioClient.h"
#include "client/startup/ui/frmOpzioni.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bServer.h"
#include "common/cAdoSqlServer.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace client;

using Azione = std::function<void(frmOpzioni&)>;
using Preparazione = std::function<void()>;
// QtTest keeps data columns in QVariant, so both function types have to be declared as metatypes
// before addColumn and QFETCH can carry them. The macro specialises a Qt template and has to stay
// at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Azione)
Q_DECLARE_METATYPE(Preparazione)

namespace {

// Default handed to GetSetting, so a key absent from the store can be told from one saved as an
// empty text. RegCassa is saved empty when no register is chosen, and a plain empty default would
// hide the difference.
const QString kNonScritto = QStringLiteral("<non scritto>");

// The 25 keys the window writes.
const QStringList kChiavi{
    "ID",          "MultiSel",   "NuovaRiga", "RicercaProdAdv",     "SottoCosto",        "DisabilitaInvio",
    "NoBarcode",   "Monitor",    "Stampa",    "SimulaStampa",       "PrdEsistente",      "DecimaliDopo",
    "RitardoGriglia", "RegCassa", "TCPPort",  "PrezzoType",         "PCType",            "PrezzoListinoLordo",
    "GiacenzaMagazzino", "IDMagazzino", "ContoCassa", "TipoDocOverride", "CausalePagOverride",
    "AltriDocConversione", "StampaCopie"};

// Makes a till folder inside the environment's program folder and points the process-wide program
// folder and module name at it. This has to come before anything that searches for drivers, and
// the folder is returned so that they can be put there.
QString installaClient(const cTestEnv& env)
{
    const QString cartella = env.programFolder() + QStringLiteral("/prgQuarneloClientVB");
    QDir().mkpath(cartella);
    cPaths::setProgramFolder(cartella);
    gNomeModulo = kNomeModuloClient;
    return cartella;
}

// Writes a small script and sets its permissions in full, so the executable bit is there just when
// asked for. QVERIFY leaves this function alone on failure, which is why callers look at
// currentTestFailed() before going on.
void creaFile(const QString& percorso, bool eseguibile)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    QFile::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (eseguibile)
        p |= QFileDevice::ExeOwner;
    QVERIFY(f.setPermissions(p));
}

// Two drivers the till can start, and files that only look like one.
void installaDriver(const QString& cartella)
{
    // The model is what follows the prefix, without the extension: this file must give EPSON, and
    // the next one, which has no extension, CUSTOM.
    creaFile(cartella + QStringLiteral("/prgCassaBridgeEPSON.exe"), true);
    creaFile(cartella + QStringLiteral("/prgCassaBridgeCUSTOM"), true);
    // Right prefix but no executable bit, so LEGGIMI must not turn up as a model.
    creaFile(cartella + QStringLiteral("/prgCassaBridgeLEGGIMI.txt"), false);
    // The prefix differs in case alone; the expected list in elencoDriver leaves it out, so the
    // match is case-sensitive.
    creaFile(cartella + QStringLiteral("/prgcassabridgeMINUSCOLO"), true);
    // Nothing follows the prefix, so there is no model name to list.
    creaFile(cartella + QStringLiteral("/prgCassaBridge"), true);
    creaFile(cartella + QStringLiteral("/altroProgramma"), true);
    // A QVERIFY that failed inside creaFile returned from creaFile only; without this stop the
    // folder would still be made and the first failure followed by others.
    if (QTest::currentTestFailed())
        return;
    // A folder with a valid driver name: it has to be a file to be listed, even though folders
    // usually carry the executable bit as well.
    QVERIFY(QDir(cartella).mkdir(QStringLiteral("prgCassaBridgeCARTELLA")));
}

// Reads a key back from the settings store and not from the program-wide variables, so a test can
// compare the two. A key that was not written comes back as kNonScritto.
QString scritta(const QString& chiave)
{
    return cSettings::GetSetting(kAppClient, kSezioneClient, chiave, kNonScritto);
}

// Snapshot of the store for the 25 keys. Two snapshots compare equal when each key holds the same
// text, or is unwritten, in both.
QHash<QString, QString> scritte()
{
    QHash<QString, QString> r;
    for (const QString& k : kChiavi)
        r.insert(k, scritta(k));
    return r;
}

// Raw bytes of the settings file, for tests that must prove that nothing was saved. A file that
// does not exist reads as empty, so a comparison before and after also holds for a till that has
// none yet.
QByteArray fileImpostazioni()
{
    QFile f(cSettings::fileFor(kAppClient));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program-wide values the window saves, as text.
QStringList globali()
{
    // The order is that of kChiavi, because salvataggio compares the two lists by index: position
    // 13, for example, is RegCassa there and gRegCassa here. A new setting has to be added at the
    // same position in both.
    return {QString::number(gIDCassa),          QString::number(gMultiSel),
            QString::number(gNuovaRiga),        QString::number(gRicercaProdAdv),
            QString::number(gSottoCosto),       QString::number(gDisabilitaInvio),
            QString::number(gNoBarcode),        QString::number(gMonitor),
            QString::number(gStampa),           QString::number(gSimulaStampa),
            QString::number(gPrdEsistente),     QString::number(client::gDecimaliDopo),
            QString::number(gRitardoGriglia),   gRegCassa,
            QString::number(gTCPPort),          QString::number(gPrezzoType),
            QString::number(gPCType),           QString::number(gPrezzoListinoLordo),
            QString::number(gGiacenzaMagazzino), QString::number(gIDMagazzino),
            QString::number(gContoCassa),       QString::number(gTipoDocOverride),
            QString::number(gCausalePagOverride), gAltriDocConversione,
            QString::number(gStampaCopie)};
}

// Types into a box as the cashier does and leaves it with Tab.
void scrivi(QLineEdit* t, const QString& testo)
{
    // Focus comes first because the window's corrections hang on a box being left; selecting the
    // whole text then makes the typed characters replace the old value and not join it.
    t->setFocus(Qt::TabFocusReason);
    t->selectAll();
    // keyClicks with an empty text would send no key and leave the old value, so the selection is
    // deleted with Backspace.
    if (testo.isEmpty())
        QTest::keyClick(t, Qt::Key_Backspace);
    else
        QTest::keyClicks(t, testo);
    // Tab moves the focus on and so runs what the window does when a box is left, such as turning
    // 0 into 255 or grouping thousands. Tests that call setText() directly skip that step on
    // purpose.
    QTest::keyClick(t, Qt::Key_Tab);
}

// Splits a file with the program's own righeConfigurazione, so the encoding and the line ends are
// not proved by this helper; esporta checks those on the raw bytes. A missing file gives a marker
// line, which makes a failed comparison readable.
QStringList righeFile(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<file mancante>")};
    return righeConfigurazione(f.readAll());
}

// Writes the bytes exactly as given, with no text mode that could change the line ends. The file
// is flushed and closed when the QFile goes out of scope, before the window reads it. Callers
// check currentTestFailed() afterwards.
void scriviFile(const QString& percorso, const QByteArray& dati)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

// The texts of the message boxes shown, file dialogs and error windows left
// out.
QStringList messaggi(const cScriptedMessages& m)
{
    QStringList r;
    for (const cScriptedCall& c : m.calls())
        if (c.kind == cScriptedCall::Message)
            r << c.text;
    return r;
}

// Keys of the four records that init creates in the test database. They are known only once init
// has run, so expected values that depend on them cannot be written directly in the data
// functions.
struct Archivio {
    qint32 magazzino = 0;
    qint32 conto = 0;
    qint32 tipo = 0;
    qint32 causale = 0;
};

} // namespace

// Drives the real options window through its widgets, with dialogs and message boxes answered and
// recorded by the environment's scripted messages. Each data row gets its own environment,
// database and driver folder from init and loses them in cleanup. Tests usually set the
// program-wide values first, then open the window, act on it, and compare the widgets, the store
// and the variables.
class TestOpzioniClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;
    QString m_cartella;
    Archivio m_dati;

    // Valid between init and cleanup only, since it dereferences the pointer that cleanup resets.
    cTestEnv& env() { return *m_env; }

    // A window shown and active, as the till shows it.
    std::unique_ptr<frmOpzioni> apri()
    {
        // The window reads the program-wide values while it is built, so a test has to set them
        // before this call. The caller owns the window, which is destroyed when the test function
        // returns, ahead of cleanup.
        auto f = std::make_unique<frmOpzioni>();
        f->show();
        // Focus checks and the leaving of boxes depend on an active window. A desktop that does
        // not activate it in time gives a warning here and the test goes on, so that warning is
        // the first thing to look for when a focus comparison fails.
        if (!QTest::qWaitForWindowActive(f.get()))
            qWarning("finestra non attiva");
        return f;
    }

    // Paths lie in the environment's own directory, so files of one test cannot meet those of
    // another.
    QString percorso(const QString& nome) const { return m_env->dir() + u'/' + nome; }

private Q_SLOTS:
    // Runs before each data row, but after the data function of the test, which QtTest calls once
    // beforehand. The database has to be in place before the records are created, and the settings
    // are read last, so that tests start from first-start values.
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        env().useSqlite();
        m_cartella = installaClient(env());
        installaDriver(m_cartella);
        // The helper checks with QVERIFY, which does not stop its caller; a till with half its
        // drivers would give misleading failures later.
        if (QTest::currentTestFailed())
            return;
        cDatiTest d;
        m_dati.magazzino = d.magazzino(QStringLiteral("MAG1"));
        m_dati.conto = d.conto(QStringLiteral("CASSA"));
        cDatiTest::Causale causale;
        causale.codice = QStringLiteral("INC");
        m_dati.causale = d.causale(causale);
        cDatiTest::TipoDocumento tipo;
        tipo.codice = QStringLiteral("SC");
        m_dati.tipo = d.tipoDocumento(tipo);
        // One check covers all four records, because the helper gathers its errors while creating
        // them.
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        // A till as its first start leaves it.
        getImpostazioniClient();
        // Drops whatever the preparation recorded, so tests can count calls from zero.
        env().msg().clear();
    }
    void cleanup()
    {
        // QtTest calls this after a failed test too, so the next row does not inherit the
        // environment.
        m_env.reset();
    }

    // The driver list holds the models the link can start, in name order,
    // after the entry for no register.
    void elencoDriver()
    {
        QCOMPARE(cRegCassa::modelliInterfaccia(), (QStringList{"CUSTOM", "EPSON"}));
        // The way back from a listed model to its file has to work as well, otherwise the window
        // would offer a driver that cannot be started.
        for (const QString& m : cRegCassa::modelliInterfaccia())
            QVERIFY(!cRegCassa::fileInterfaccia(m).isEmpty());
        auto f = apri();
        QStringList voci;
        for (int i = 0; i < f->cmbRegCassa->count(); ++i)
            voci << f->cmbRegCassa->itemText(i);
        // The first entry ends with a blank that belongs to the text. It stands for an empty
        // model, which is why it is the selected one on a till without a register.
        QCOMPARE(voci, (QStringList{"-- NESSUNA INTERFACCIA -- ", "CUSTOM", "EPSON"}));
        QCOMPARE(f->cmbRegCassa->currentIndex(), 0);
    }

    // What the window shows of a till set up: the codes of its keys, the
    // server read-only with its password masked, the first tab.
    void caricamento()
    {
        // The variables are set directly, without the store, since they are what the window loads
        // from.
        gIDMagazzino = m_dati.magazzino;
        gGiacenzaMagazzino = 1;
        gContoCassa = m_dati.conto;
        gTipoDocOverride = m_dati.tipo;
        gCausalePagOverride = m_dati.causale;
        gPrezzoType = 2;
        gPCType = 1;
        gPrezzoListinoLordo = 1;
        gRegCassa = QStringLiteral("EPSON");
        auto f = apri();
        QCOMPARE(f->windowTitle(), QStringLiteral("Opzioni"));
        QCOMPARE(f->size(), QSize(509, 380));
        QCOMPARE(f->txtMagazzino->text(), QStringLiteral("MAG1"));
        // A lookup box shows the record's code as its text and keeps the record's key in the
        // dynamic property Tag; the key is what is saved and exported.
        QCOMPARE(f->txtMagazzino->property("Tag").toString(), QString::number(m_dati.magazzino));
        // The warehouse box can be used because gGiacenzaMagazzino is 1; salvataggio shows it
        // disabled once the switch is taken off.
        QVERIFY(f->txtMagazzino->isEnabled());
        QCOMPARE(f->txtContoCassa->text(), QStringLiteral("CASSA"));
        QCOMPARE(f->txtTipoDocumento->text(), QStringLiteral("SC"));
        QCOMPARE(f->txtPagamento->text(), QStringLiteral("INC"));
        QVERIFY(f->optPrezzoTotale->isChecked());
        QVERIFY(f->optPCAnagrafica->isChecked());
        QVERIFY(f->optListinoFinito->isChecked());
        QCOMPARE(f->cmbRegCassa->currentText(), QStringLiteral("EPSON"));
        QCOMPARE(f->txtPorta->text(), QStringLiteral("4310"));
        QCOMPARE(f->lblTipoServer->text(), QStringLiteral("SQLite"));
        QVERIFY(f->txtConnStr->isReadOnly());
        QCOMPARE(f->lblOpenConnections->text(), QStringLiteral("Connessioni aperte: 0"));
        QCOMPARE(f->tbsOpzioni->currentIndex(), 0);
        // Tab pages are separate frames of which the current one is shown, so visibility proves
        // that the tab bar really switches them.
        QVERIFY(f->fraGenerale->isVisible());
        QVERIFY(!f->fraServer->isVisible());
        QCOMPARE(f->tbsOpzioni->tabToolTip(2), QStringLiteral("Impostazoni sulle caratteristiche dei prezzi"));
        f->tbsOpzioni->setCurrentIndex(4);
        QVERIFY(f->fraServer->isVisible());
        QVERIFY(!f->fraGenerale->isVisible());
        // Four lookups that find their record must be silent.
        QCOMPARE(env().msg().calls().size(), 0);

        // A stored key whose record is gone: the lookup's message, the
        // field empty with no key.
        gContoCassa = 999;
        auto g = apri();
        // The lookup went by key, with no code typed, so the place of the code in the message is
        // empty and two blanks remain. Compare "Codice: ZZ inesistente!" in campoRicerca, where a
        // code was typed.
        QCOMPARE(messaggi(env().msg()), QStringList{QStringLiteral("Codice:  inesistente!")});
        QCOMPARE(g->txtContoCassa->text(), QString());
        QCOMPARE(g->txtContoCassa->property("Tag").toString(), QStringLiteral("-1"));
        // One failed lookup must not stop or empty the others.
        QCOMPARE(g->txtPagamento->text(), QStringLiteral("INC"));

        // A server's passwords are never shown (the server is not reached
        // here: the till keeps no key to look up).
        for (qint32* k : {&gIDMagazzino, &gContoCassa, &gTipoDocOverride, &gCausalePagOverride})
            *k = -1;
        // Type 2 is shown as MySQL, and the connection texts are replaced after the database work
        // is done, so nothing here tries to connect with them.
        gDBType = 2;
        gStrConnection = QStringLiteral("Server=db;Uid=cassa;Pwd=segreto;Database=q");
        gRptConnection = QStringLiteral("DSN=rep;PWD=altro");
        gReportPath = QStringLiteral("/rep/");
        // Built but not shown: the constructor alone fills the boxes, so no event loop is needed
        // for these checks.
        frmOpzioni s;
        QCOMPARE(s.lblTipoServer->text(), QStringLiteral("MySQL"));
        QVERIFY(!s.txtConnStr->text().contains(QStringLiteral("segreto")));
        // Masking has to touch the password and leave the rest readable, or the page would be no
        // help in finding a wrong server. The second text spells the key PWD, so the match may not
        // depend on case.
        QVERIFY(s.txtConnStr->text().contains(QStringLiteral("Uid=cassa")));
        QVERIFY(!s.txtReportConn->text().contains(QStringLiteral("altro")));
        QCOMPARE(s.txtReportPath->text(), QStringLiteral("/rep/"));
        gDBType = 0;
        QCOMPARE(frmOpzioni().lblTipoServer->text(), QStringLiteral("MS SqlServer"));
        // A type the window does not know gives an empty label and no error.
        gDBType = 3;
        QCOMPARE(frmOpzioni().lblTipoServer->text(), QString());
    }

    // One change of the cashier and the key it saves.
    void salvataggio_data()
    {
        // "prima" runs before the window is built and sets the values it will load; "azione" works
        // on the open window. The other two columns name a saved key and the text expected for it
        // after OK.
        QTest::addColumn<Preparazione>("prima");
        QTest::addColumn<Azione>("azione");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("atteso");
        const Preparazione niente = [] {};

        QTest::newRow("modello installato") << Preparazione([] { gRegCassa = QStringLiteral("EPSON"); })
                                            << Azione([](frmOpzioni& f) {
                                                   // QCOMPARE returns from the lambda and not from the
                                                   // test, so salvataggio checks currentTestFailed()
                                                   // after calling it.
                                                   QCOMPARE(f.cmbRegCassa->currentText(), QStringLiteral("EPSON"));
                                               })
                                            << "RegCassa" << "EPSON";
        // STAR has no driver in the folder, so the window falls back to the first entry, and
        // saving replaces the old model with an empty one.
        QTest::newRow("modello senza file") << Preparazione([] { gRegCassa = QStringLiteral("STAR"); })
                                            << Azione([](frmOpzioni& f) {
                                                   QCOMPARE(f.cmbRegCassa->currentIndex(), 0);
                                               })
                                            << "RegCassa" << "";
        QTest::newRow("nessuna interfaccia scelta") << Preparazione([] { gRegCassa = QStringLiteral("EPSON"); })
                                                    << Azione([](frmOpzioni& f) { f.cmbRegCassa->setCurrentIndex(0); })
                                                    << "RegCassa" << "";
        // Leaving the box turns 0 into 255, and the corrected text is visible before OK is
        // pressed.
        QTest::newRow("cassa 0") << niente << Azione([](frmOpzioni& f) {
            scrivi(f.txtIDCassa, QStringLiteral("0"));
            QCOMPARE(f.txtIDCassa->text(), QStringLiteral("255"));
        }) << "ID" << "255";
        QTest::newRow("cassa vuota") << niente << Azione([](frmOpzioni& f) {
            scrivi(f.txtIDCassa, QString());
            QCOMPARE(f.txtIDCassa->text(), QStringLiteral("255"));
        }) << "ID" << "255";
        // The correction to 255 covers an empty box and a plain 0, not other spellings of zero:
        // "00" passes and is saved as the number 0.
        QTest::newRow("cassa 00") << niente << Azione([](frmOpzioni& f) {
            scrivi(f.txtIDCassa, QStringLiteral("00"));
            QVERIFY(f.txtIDCassa->text() != QStringLiteral("255"));
        }) << "ID" << "0";
        // Grouping is for display. The box shows 1.234, and the save has to take the point out
        // again to store 1234.
        QTest::newRow("cassa 1234 raggruppata") << niente << Azione([](frmOpzioni& f) {
            scrivi(f.txtIDCassa, QStringLiteral("1234"));
            QCOMPARE(f.txtIDCassa->text(), QStringLiteral("1.234"));
        }) << "ID" << "1234";
        // Zero decimals become 2 when the identifier box is left, not the decimals box. setText
        // puts the 0 there without any leaving, and the Tab out of txtIDCassa then changes it.
        QTest::newRow("decimali 0 all'uscita dalla cassa") << niente << Azione([](frmOpzioni& f) {
            f.txtDecimali->setText(QStringLiteral("0"));
            scrivi(f.txtIDCassa, QStringLiteral("3"));
            QCOMPARE(f.txtDecimali->text(), QStringLiteral("2"));
        }) << "DecimaliDopo" << "2";
        // Here the decimals box itself is left, which does not correct it, so 0 reaches the store.
        QTest::newRow("decimali 0 altrimenti") << niente << Azione([](frmOpzioni& f) {
            scrivi(f.txtDecimali, QStringLiteral("0"));
        }) << "DecimaliDopo" << "0";
        QTest::newRow("copie 1000") << niente << Azione([](frmOpzioni& f) {
            scrivi(f.txtStampaCopie, QStringLiteral("1000"));
            QCOMPARE(f.txtStampaCopie->text(), QStringLiteral("1.000"));
        }) << "StampaCopie" << "1000";
        QTest::newRow("copie 0 restano 0") << niente << Azione([](frmOpzioni& f) {
            scrivi(f.txtStampaCopie, QStringLiteral("0"));
        }) << "StampaCopie" << "0";
        // A delay below the minimum is raised when saved: 100 gives 250, while 1500 in a later row
        // is kept.
        QTest::newRow("ritardo 100") << niente << Azione([](frmOpzioni& f) {
            scrivi(f.txtRitardoGriglia, QStringLiteral("100"));
        }) << "RitardoGriglia" << "250";
        // The box is emptied without a key or a Tab, so the stored 250 shows that saving applies
        // the minimum by itself.
        QTest::newRow("ritardo vuoto") << niente << Azione([](frmOpzioni& f) {
            f.txtRitardoGriglia->clear();
        }) << "RitardoGriglia" << "250";
        QTest::newRow("ritardo 1500 raggruppato") << niente << Azione([](frmOpzioni& f) {
            scrivi(f.txtRitardoGriglia, QStringLiteral("1500"));
            QCOMPARE(f.txtRitardoGriglia->text(), QStringLiteral("1.500"));
        }) << "RitardoGriglia" << "1500";
        // The lambda captures this and reads m_dati when it runs. This data function is executed
        // before init, so a key copied here would not be that of the record in the row's database.
        QTest::newRow("giacenza tolta") << Preparazione([this] {
            gGiacenzaMagazzino = 1;
            gIDMagazzino = m_dati.magazzino;
        }) << Azione([](frmOpzioni& f) {
            QCOMPARE(f.txtMagazzino->text(), QStringLiteral("MAG1"));
            // The click is aimed at the tick box at the left edge; the centre of a wide check box
            // can lie beyond its text, where a click does nothing.
            QTest::mouseClick(f.chkGiacenzaMagazzino, Qt::LeftButton, {}, QPoint(5, f.chkGiacenzaMagazzino->height() / 2));
            QVERIFY(!f.chkGiacenzaMagazzino->isChecked());
            // Taking the switch off clears and disables the warehouse box at once, and its key
            // goes with it, so -1 is what gets saved.
            QCOMPARE(f.txtMagazzino->text(), QString());
            QVERIFY(!f.txtMagazzino->isEnabled());
        }) << "IDMagazzino" << "-1";
        // The code is typed in small letters and comes back as the record spells it. The expected
        // key is not known yet at this point, so a placeholder stands in until salvataggio
        // replaces it.
        QTest::newRow("magazzino digitato") << Preparazione([] { gGiacenzaMagazzino = 1; })
                                            << Azione([](frmOpzioni& f) {
                                                   scrivi(f.txtMagazzino, QStringLiteral("mag1"));
                                                   QCOMPARE(f.txtMagazzino->text(), QStringLiteral("MAG1"));
                                               })
                                            << "IDMagazzino" << "<magazzino>";
        // The option button also ticks chkPrezzoListinoLordo, so the two controls for this setting
        // stay in step.
        QTest::newRow("listino finito") << niente << Azione([](frmOpzioni& f) {
            f.optListinoFinito->click();
            QVERIFY(f.chkPrezzoListinoLordo->isChecked());
        }) << "PrezzoListinoLordo" << "1";
        QTest::newRow("listino netto") << Preparazione([] { gPrezzoListinoLordo = 1; })
                                       << Azione([](frmOpzioni& f) { f.optListinoNetto->click(); })
                                       << "PrezzoListinoLordo" << "0";
        QTest::newRow("prezzo totale") << niente << Azione([](frmOpzioni& f) { f.optPrezzoTotale->click(); })
                                       << "PrezzoType" << "2";
        QTest::newRow("prezzo anagrafica") << niente << Azione([](frmOpzioni& f) { f.optPCAnagrafica->click(); })
                                           << "PCType" << "1";
        // A trailing comma is dropped: "FT,BO," is stored as "FT,BO".
        QTest::newRow("altri documenti con virgola") << niente << Azione([](frmOpzioni& f) {
            scrivi(f.txtAltriDocConevrsione, QStringLiteral("FT,BO,"));
        }) << "AltriDocConversione" << "FT,BO";
        // The text is set without leaving the box, so the save has to read the box itself and
        // cannot count on an earlier event.
        QTest::newRow("porta") << niente << Azione([](frmOpzioni& f) { f.txtPorta->setText(QStringLiteral("9100")); })
                               << "TCPPort" << "9100";
    }
    void salvataggio()
    {
        QFETCH(Preparazione, prima);
        QFETCH(Azione, azione);
        QFETCH(QString, chiave);
        QFETCH(QString, atteso);
        // The record exists only now, after init, so the placeholder is exchanged for its key
        // here.
        if (atteso == QStringLiteral("<magazzino>"))
            atteso = QString::number(m_dati.magazzino);
        // This has to come before apri(), because the window copies the program-wide values while
        // it is built.
        prima();
        auto f = apri();
        azione(*f);
        // Stops when a comparison inside the lambda failed; pressing OK would only add failures
        // that follow from the first.
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QVERIFY(!f->isVisible());
        QCOMPARE(scritta(chiave), atteso);
        // Every key of the window was written, and the program-wide values
        // are what the store holds.
        const auto tutte = scritte();
        // Pressing OK writes the whole set and not just the key that was changed, so a later start
        // finds no gap to fill with a default.
        for (const QString& k : kChiavi)
            QVERIFY2(tutte.value(k) != kNonScritto, qPrintable(k));
        const QStringList g = globali();
        // Pairs the lists by position. It also proves that values corrected while saving, such as
        // a delay of 250, reach the variables and the store alike.
        for (int i = 0; i < kChiavi.size(); ++i)
            QCOMPARE(g[i], tutte.value(kChiavi[i]));
    }

    // Leaving a lookup field: a code found shows the record's code and
    // keeps its key; a code that does not exist is told, the field emptied
    // with no key and the cashier back in it; an emptied field has no key.
    void campoRicerca_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("testo");
        // Holds either a literal key or the name of a record, which the test exchanges for the key
        // that init produced.
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("magazzino") << "txtMagazzino" << "mag1" << "MAG1" << "magazzino" << "";
        QTest::newRow("conto") << "txtContoCassa" << "CASSA" << "CASSA" << "conto" << "";
        QTest::newRow("tipo inesistente") << "txtTipoDocumento" << "ZZ" << "" << "-1" << "Codice: ZZ inesistente!";
        // The test loads this box with a valid causal first, so -1 proves that emptying it removes
        // the key as well as the text.
        QTest::newRow("causale svuotata") << "txtPagamento" << "" << "" << "-1" << "";
    }
    void campoRicerca()
    {
        QFETCH(QString, campo);
        QFETCH(QString, digitato);
        QFETCH(QString, testo);
        QFETCH(QString, chiave);
        QFETCH(QString, messaggio);
        if (chiave == QStringLiteral("magazzino"))
            chiave = QString::number(m_dati.magazzino);
        if (chiave == QStringLiteral("conto"))
            chiave = QString::number(m_dati.conto);
        // The warehouse box is disabled without this switch and could not be typed into.
        gGiacenzaMagazzino = 1;
        // Document type and causal start with valid keys, so the rows that expect -1 show a key
        // being removed and not one that was missing from the start.
        gTipoDocOverride = m_dati.tipo;
        gCausalePagOverride = m_dati.causale;
        auto f = apri();
        // The column holds the object name of the box, which is also the name used in the
        // configuration file.
        auto* t = f->findChild<QLineEdit*>(campo);
        QVERIFY(t);
        scrivi(t, digitato);
        QCOMPARE(t->text(), testo);
        QCOMPARE(t->property("Tag").toString(), chiave);
        QCOMPARE(messaggi(env().msg()), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        // The focus may come back only once pending events have run, so the check is repeated for
        // a while and not made once.
        if (!messaggio.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget(), t);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        // Ties each box to the key under which its Tag is stored; what the Tag showed before OK
        // must be what the store holds after it.
        const QHash<QString, QString> chiavi{{"txtMagazzino", "IDMagazzino"},
                                             {"txtContoCassa", "ContoCassa"},
                                             {"txtTipoDocumento", "TipoDocOverride"},
                                             {"txtPagamento", "CausalePagOverride"}};
        QCOMPARE(scritta(chiavi.value(campo)), chiave);
    }

    // The four keys: what the store keeps, and -1 in the program-wide
    // values for any below 1.
    void chiaviSottoUno()
    {
        auto f = apri();
        // Setting Tag directly goes round the lookup, which would replace an unknown key by -1,
        // and so brings a 0 as far as the save.
        f->txtContoCassa->setProperty("Tag", QStringLiteral("0"));
        f->txtPagamento->setProperty("Tag", QString::number(m_dati.causale));
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        // The two places differ on purpose in this case: the store keeps the 0 as it was, while
        // the variable gets -1, the value for no record.
        QCOMPARE(scritta(QStringLiteral("ContoCassa")), QStringLiteral("0"));
        QCOMPARE(gContoCassa, -1);
        QCOMPARE(gCausalePagOverride, m_dati.causale);
        // Saving does not put the till's causal in place of the company's:
        // that happens at the next start.
        QCOMPARE(gCausalePagVb, 0);
    }

    // A value its setting cannot hold: the field named, the window open on
    // it, nothing kept.
    void valoreRifiutato_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("etichetta");
        // Index of the tab that holds the box, to which the window has to switch when it refuses
        // the value.
        QTest::addColumn<int>("scheda");
        QTest::newRow("decimali 7") << "txtDecimali" << "7" << "Nr. Decimali Articoli" << 0;
        // TCP ports end at 65535, so 70000 cannot be one; the next row covers the lower end.
        QTest::newRow("porta 70000") << "txtPorta" << "70000" << "Porta TCP/IC" << 3;
        QTest::newRow("porta 0") << "txtPorta" << "0" << "Porta TCP/IC" << 3;
        // The point is read as grouping, so this is forty thousand and not forty. It is refused
        // for its size, while 1.234 in salvataggio is accepted.
        QTest::newRow("cassa 40000") << "txtIDCassa" << "40.000" << "Identificativo Cassa" << 0;
        QTest::newRow("copie 99999") << "txtStampaCopie" << "99999" << "Stampa sempre copie" << 0;
        // Three thousand million is above 2147483647, the largest signed 32-bit number, and must
        // be refused and not wrap round to some other delay.
        QTest::newRow("ritardo oltre 32 bit") << "txtRitardoGriglia" << "3.000.000.000" << "Ritardo selezione riga"
                                              << 1;
    }
    void valoreRifiutato()
    {
        QFETCH(QString, campo);
        QFETCH(QString, testo);
        QFETCH(QString, etichetta);
        QFETCH(int, scheda);
        // Both snapshots are taken before the window opens, so the comparisons at the end also
        // cover what building it might have changed.
        const QByteArray primaFile = fileImpostazioni();
        const QStringList primaGlobali = globali();
        auto f = apri();
        // A valid change in another box: if values were saved one by one before the bad one was
        // met, this one would show up in the store.
        f->txtAltriDocConevrsione->setText(QStringLiteral("FT"));
        auto* t = f->findChild<QLineEdit*>(campo);
        QVERIFY(t);
        t->setText(testo);
        // Tab 2 holds none of the boxes under test, so the return to the expected tab can be seen
        // in each row.
        f->tbsOpzioni->setCurrentIndex(2);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        QCOMPARE(messaggi(env().msg()),
                 QStringList{QStringLiteral("Valore non valido per il campo [") + etichetta + QStringLiteral("].")});
        QVERIFY(f->isVisible());
        QCOMPARE(f->tbsOpzioni->currentIndex(), scheda);
        // The box has to be on the visible tab to take the focus, so the tab is compared first;
        // the repeated check leaves time for the events.
        QTRY_COMPARE(QApplication::focusWidget(), t);
        QCOMPARE(fileImpostazioni(), primaFile);
        QCOMPARE(globali(), primaGlobali);
    }

    // "&Annulla" after changes of every kind: neither the store nor the
    // program-wide values move.
    void annulla()
    {
        const QByteArray primaFile = fileImpostazioni();
        const QStringList primaGlobali = globali();
        auto f = apri();
        scrivi(f->txtIDCassa, QStringLiteral("12"));
        f->chkMonitor->click();
        f->optPrezzoFinito->click();
        f->optListinoFinito->click();
        // Index 2 is EPSON, after the entry for no register and CUSTOM.
        f->cmbRegCassa->setCurrentIndex(2);
        // Has to come before typing the warehouse, whose box is disabled until the switch is on.
        // It also makes the window look up a record, which must not save anything either.
        f->chkGiacenzaMagazzino->click();
        scrivi(f->txtMagazzino, QStringLiteral("MAG1"));
        scrivi(f->txtRitardoGriglia, QStringLiteral("900"));
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        QCOMPARE(f->result(), int(QDialog::Rejected));
        QVERIFY(!f->isVisible());
        // Comparing the whole file, and not selected keys, also catches a key written for the
        // first time.
        QCOMPARE(fileImpostazioni(), primaFile);
        QCOMPARE(globali(), primaGlobali);
    }

    // The file holds the controls as they stand, in their fixed order; the
    // register line only when a model is chosen.
    void esporta_data()
    {
        QTest::addColumn<int>("modello");
        // Expected number of lines: the register line is the single one that may be left out,
        // hence 25 or 26.
        QTest::addColumn<int>("righe");
        QTest::newRow("senza registratore") << 0 << 25;
        QTest::newRow("con registratore") << 2 << 26;
    }
    void esporta()
    {
        QFETCH(int, modello);
        QFETCH(int, righe);
        gGiacenzaMagazzino = 1;
        gIDMagazzino = m_dati.magazzino;
        gTipoDocOverride = m_dati.tipo;
        auto f = apri();
        f->optPrezzoTotale->click();
        f->optPCMedio->click();
        f->chkMultiSel->setCheckState(Qt::Checked);
        // The third state of a check box goes into the file as 2, so the number written is Qt's
        // check state and not a yes or no.
        f->chkSimulaStampa->setCheckState(Qt::PartiallyChecked);
        f->chkNoBarcode->setCheckState(Qt::Unchecked);
        f->cmbRegCassa->setCurrentIndex(modello);
        f->txtAltriDocConevrsione->setText(QStringLiteral("FT,\u00E0\u00E8"));
        // Unsaved changes go into the file as they stand.
        f->txtRitardoGriglia->setText(QStringLiteral("1.500"));
        const QString file = percorso(QStringLiteral("cassa.qcf"));
        // Queued before the click, because the file dialog is answered from this queue while the
        // click is being handled.
        env().msg().answerFiles({file});
        QTest::mouseClick(f->cmdEsportaConfigurazione, Qt::LeftButton);

        // Each line is control, property and value, parted by bars. Lookup boxes are written by
        // key and not by code, so such a file fits tills of the same database. Of each group of
        // option buttons just the chosen one is written, as with optPrezzoTotale. The order is
        // part of the check.
        QStringList attese{
            "txtIDCassa|Text|255",       "chkMultiSel|Value|1",       "chkNuovaRiga|Value|0",
            "chkAvvisoSottocosto|Value|0", "chkDisabilitaInvio|Value|0", "chkNoBarcode|Value|0",
            "chkMonitor|Value|0",        "chkPrezzoListinoLordo|Value|0", "chkRichiediStampa|Value|0",
            "chkSimulaStampa|Value|2",   "chkRichiediPrdEsistente|Value|0", "txtDecimali|Text|2",
            "txtRitardoGriglia|Text|1.500", "txtPorta|Text|4310",     "optPrezzoTotale|Value|1",
            "optListinoNetto|Value|1",   "chkGiacenzaMagazzino|Value|1",
            "txtMagazzino|Tag|" + QString::number(m_dati.magazzino), "txtContoCassa|Tag|-1",
            "txtTipoDocumento|Tag|" + QString::number(m_dati.tipo), "txtPagamento|Tag|-1",
            QStringLiteral("txtAltriDocConevrsione|Text|FT,\u00E0\u00E8"), "chkRicercaProdAdv|Value|0",
            "txtStampaCopie|Text|1",     "optPCMedio|Value|1"};
        // Position 13 lies after txtRitardoGriglia and before txtPorta; index 2 in the list of
        // drivers is EPSON.
        if (modello)
            attese.insert(13, QStringLiteral("cmbRegCassa|Text|EPSON"));
        QCOMPARE(attese.size(), righe);
        QCOMPARE(righeFile(file), attese);
        QFile letto(file);
        QVERIFY(letto.open(QIODevice::ReadOnly));
        // An accented letter takes one byte here, E0 and E8, where UTF-8 would need two for each.
        // The text "FT," before them also shows that the comma is not treated as a separator.
        const QByteArray dati = letto.readAll();
        // Windows-1252, every line ended by CR LF.
        QVERIFY(dati.contains("FT,\xE0\xE8\r\n"));
        // As many line ends as lines means that the last line is ended as well, and that no value
        // contains a line break.
        QCOMPARE(dati.count("\r\n"), righe);
        QVERIFY(dati.endsWith("\r\n"));
        // The file dialog and the closing message, with no question in between because the file
        // did not exist.
        QCOMPARE(env().msg().calls().size(), 2);
        QCOMPARE(env().msg().calls().last().text, QStringLiteral("Esportazione completata"));
        QCOMPARE(env().msg().calls().last().icon, MsgIcon::Information);
        // Exporting saves nothing.
        QCOMPARE(scritta(QStringLiteral("AltriDocConversione")), kNonScritto);
    }

    // An existing file is written over only after a Yes.
    void esportaSuFileEsistente()
    {
        const QString file = percorso(QStringLiteral("vecchio.qcf"));
        // A recognisable old content, so the refusal can be checked by what is still in the file.
        scriviFile(file, "contenuto di prima\r\n");
        if (QTest::currentTestFailed())
            return;
        auto f = apri();
        env().msg().answerFiles({file});
        env().msg().answer(MsgResult::No);
        f->cmdEsportaConfigurazione->click();
        // The question is the only message: after a No there is no word of a completed export.
        QCOMPARE(messaggi(env().msg()), QStringList{QStringLiteral("Sovrascrivere il file: ") + file + u'?'});
        QCOMPARE(env().msg().calls().last().buttons, MsgButtons::YesNo);
        QCOMPARE(env().msg().calls().last().icon, MsgIcon::Question);
        QCOMPARE(righeFile(file), QStringList{"contenuto di prima"});

        env().msg().clear();
        env().msg().answerFiles({file});
        env().msg().answer(MsgResult::Yes);
        f->cmdEsportaConfigurazione->click();
        // The old content is replaced and not added to; the count is that of a till without a
        // register.
        QCOMPARE(righeFile(file).size(), 25);
        QCOMPARE(messaggi(env().msg()).last(), QStringLiteral("Esportazione completata"));

        // A dialog cancelled does nothing; a folder that cannot be written
        // is reported and nothing is completed.
        env().msg().clear();
        // No file is queued, which the scripted dialog treats as cancelled, so neither a question
        // nor a completion message may follow.
        f->cmdEsportaConfigurazione->click();
        QCOMPARE(env().msg().count(cScriptedCall::Message), 0);
        // The folder "manca" does not exist, so opening the file for writing fails.
        env().msg().answerFiles({percorso(QStringLiteral("manca/cassa.qcf"))});
        f->cmdEsportaConfigurazione->click();
        QCOMPARE(env().msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env().msg().calls().last().error.routine, QStringLiteral("Err_esportaConfigurazione"));
        QCOMPARE(env().msg().count(cScriptedCall::Message), 0);
    }

    // A file of a till of the same database: its keys shown by their codes
    // here, a key without a record emptied with the lookup's message, a
    // last line without its end read too; "&Annulla" then keeps nothing.
    void importa()
    {
        const QByteArray primaFile = fileImpostazioni();
        const QStringList primaGlobali = globali();
        const QString file = percorso(QStringLiteral("altra.qcf"));
        // The lines cover each way of applying a value: text, check state, option button, register
        // model and record key. The causal has a fourth field, which must be ignored, and the last
        // line has no line end.
        scriviFile(file, "txtIDCassa|Text|7\r\n"
                         "chkMonitor|Value|1\r\n"
                         "chkGiacenzaMagazzino|Value|1\r\n"
                         "txtMagazzino|Tag|" + QByteArray::number(m_dati.magazzino) + "\r\n"
                         "txtContoCassa|Tag|999\r\n"
                         "txtPagamento|Tag|" + QByteArray::number(m_dati.causale) + "|resto ignorato\r\n"
                         "optPrezzoFinito|Value|1\r\n"
                         "optListinoFinito|Value|1\r\n"
                         "cmbRegCassa|Text|CUSTOM\r\n"
                         "txtStampaCopie|Text|3");
        if (QTest::currentTestFailed())
            return;
        auto f = apri();
        // Any tab but the first will do; it lets the test see that importing does not switch
        // pages.
        f->tbsOpzioni->setCurrentIndex(1);
        env().msg().answerFiles({file});
        f->cmdImportaConfigurazione->click();
        // One message for key 999; the warehouse and the causal are found and stay silent.
        QCOMPARE(messaggi(env().msg()), QStringList{QStringLiteral("Codice:  inesistente!")});
        QCOMPARE(f->txtIDCassa->text(), QStringLiteral("7"));
        QVERIFY(f->chkMonitor->isChecked());
        // The file ticks the warehouse switch, and that has to enable the box just as a click
        // would.
        QVERIFY(f->txtMagazzino->isEnabled());
        QCOMPARE(f->txtMagazzino->text(), QStringLiteral("MAG1"));
        QCOMPARE(f->txtMagazzino->property("Tag").toString(), QString::number(m_dati.magazzino));
        QCOMPARE(f->txtContoCassa->text(), QString());
        QCOMPARE(f->txtContoCassa->property("Tag").toString(), QStringLiteral("-1"));
        QCOMPARE(f->txtPagamento->text(), QStringLiteral("INC"));
        QVERIFY(f->optPrezzoFinito->isChecked());
        // The file has no line for this check box: it follows from optListinoFinito, so applying
        // an option has to trigger the same link as clicking it.
        QVERIFY(f->chkPrezzoListinoLordo->isChecked());
        QCOMPARE(f->cmbRegCassa->currentText(), QStringLiteral("CUSTOM"));
        QCOMPARE(f->txtStampaCopie->text(), QStringLiteral("3"));
        // The window stays where it was, and nothing is saved yet.
        QVERIFY(f->isVisible());
        QCOMPARE(f->tbsOpzioni->currentIndex(), 1);
        QCOMPARE(fileImpostazioni(), primaFile);
        QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        QCOMPARE(fileImpostazioni(), primaFile);
        QCOMPARE(globali(), primaGlobali);
    }

    // A line the window cannot apply stops the import there: reported, the
    // lines before it applied, those after it and the lookups not.
    void importaRigaErrata_data()
    {
        QTest::addColumn<QByteArray>("riga");
        QTest::newRow("controllo sconosciuto") << QByteArray("txtNonEsiste|Text|1");
        // This control exists in the window but is not one the file may set; otherwise a file
        // could change the connection text shown.
        QTest::newRow("controllo non nel file") << QByteArray("txtConnStr|Text|Server=altro");
        // Three fields are needed, so a line with a control and a value but no property is not
        // applied.
        QTest::newRow("due campi") << QByteArray("txtPorta|9100");
        // An empty line counts as a line that cannot be applied and is not skipped.
        QTest::newRow("riga vuota") << QByteArray("");
        // From here on the control is known but the property does not suit its kind: a check box
        // takes Value, a plain box Text, and Tag belongs to the lookup boxes.
        QTest::newRow("testo di una spunta") << QByteArray("chkMonitor|Text|1");
        QTest::newRow("valore di un testo") << QByteArray("txtPorta|Value|1");
        QTest::newRow("chiave di un testo") << QByteArray("txtIDCassa|Tag|1");
        // Check states run from 0 to 2, so 5 is out of range.
        QTest::newRow("spunta oltre 2") << QByteArray("chkMonitor|Value|5");
    }
    void importaRigaErrata()
    {
        QFETCH(QByteArray, riga);
        const QString file = percorso(QStringLiteral("errata.qcf"));
        // Two good lines, the bad one third, and a good one after it, which shows where the import
        // stopped.
        scriviFile(file, "txtPorta|Text|9100\r\n"
                         "txtMagazzino|Tag|" + QByteArray::number(m_dati.magazzino) + "\r\n"
                         + riga + "\r\n"
                         "chkNoBarcode|Value|1\r\n");
        if (QTest::currentTestFailed())
            return;
        auto f = apri();
        env().msg().answerFiles({file});
        f->cmdImportaConfigurazione->click();
        QCOMPARE(env().msg().count(cScriptedCall::ErrorWindow), 1);
        const ErrorWindowData e = env().msg().calls().last().error;
        QCOMPARE(e.routine, QStringLiteral("Err_importaConfigurazione"));
        QCOMPARE(e.modulo, QStringLiteral("bQuarneloClientVB"));
        // Lines are counted from 1, so the number in the report matches what an editor shows.
        QVERIFY2(e.avanzate.contains(QStringLiteral("riga 3")), qPrintable(e.avanzate));
        QCOMPARE(f->txtPorta->text(), QStringLiteral("9100"));
        QCOMPARE(f->txtMagazzino->property("Tag").toString(), QString::number(m_dati.magazzino));
        QCOMPARE(f->txtMagazzino->text(), QString());
        QVERIFY(!f->chkNoBarcode->isChecked());
        QVERIFY(f->chkMonitor->checkState() == Qt::Unchecked);
        QVERIFY(f->isVisible());
    }

    // A model whose driver this till lacks selects nothing, the cashier is
    // told, the import goes on; saved, the till has no register.
    void importaModelloAssente()
    {
        // Starting from a valid model shows that the import clears the selection and does not
        // leave EPSON standing.
        gRegCassa = QStringLiteral("EPSON");
        const QString file = percorso(QStringLiteral("modello.qcf"));
        scriviFile(file, "cmbRegCassa|Text|STAR\r\nchkMonitor|Value|1\r\n");
        if (QTest::currentTestFailed())
            return;
        auto f = apri();
        env().msg().answerFiles({file});
        f->cmdImportaConfigurazione->click();
        QCOMPARE(messaggi(env().msg()), QStringList{QStringLiteral("Interfaccia ECR non disponibile: STAR")});
        // Nothing is selected, unlike a stored model without a driver, which on loading falls back
        // to entry 0. Both end up as an empty RegCassa when saved.
        QCOMPARE(f->cmbRegCassa->currentIndex(), -1);
        QVERIFY(f->chkMonitor->isChecked());
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        QCOMPARE(scritta(QStringLiteral("RegCassa")), QString());
        QCOMPARE(gRegCassa, QString());
    }

    // Files written in Windows-1252 (the tills') and in UTF-8 (by hand
    // elsewhere) read the same; a file that cannot be opened is reported.
    void importaCodifiche_data()
    {
        QTest::addColumn<QByteArray>("dati");
        // The same three characters in both encodings: the euro sign is the byte 80 here and E2 82
        // AC in UTF-8. The bytes E0 E8 cannot be valid UTF-8, since E0 must be followed by a
        // continuation byte, and that lets the reader tell the two apart.
        QTest::newRow("windows-1252") << QByteArray("txtAltriDocConevrsione|Text|\xE0\xE8\x80\r\n");
        QTest::newRow("utf-8") << QByteArray("txtAltriDocConevrsione|Text|\xC3\xA0\xC3\xA8\xE2\x82\xAC\r\n");
        // The byte order mark has to be removed, or it would become part of the first control name
        // and the line would be refused. The line also ends with LF alone.
        QTest::newRow("utf-8 con BOM") << QByteArray("\xEF\xBB\xBFtxtAltriDocConevrsione|Text|\xC3\xA0\xC3\xA8\xE2\x82\xAC\n");
        // A CR on its own has to end a line too; kept in the text it would make the comparison
        // fail.
        QTest::newRow("solo CR") << QByteArray("txtAltriDocConevrsione|Text|\xE0\xE8\x80\r");
    }
    void importaCodifiche()
    {
        QFETCH(QByteArray, dati);
        const QString file = percorso(QStringLiteral("codifica.qcf"));
        scriviFile(file, dati);
        if (QTest::currentTestFailed())
            return;
        auto f = apri();
        env().msg().answerFiles({file});
        f->cmdImportaConfigurazione->click();
        // The file dialog is the one call recorded, so no row produced an error or a message.
        QCOMPARE(env().msg().calls().size(), 1);
        QCOMPARE(f->txtAltriDocConevrsione->text(), QStringLiteral("\u00E0\u00E8\u20AC"));
    }

    void importaFileMancante()
    {
        auto f = apri();
        // Gives the dialog a path to a file that was not created, as when a name is typed by hand.
        env().msg().answerFiles({percorso(QStringLiteral("nessuno.qcf"))});
        f->cmdImportaConfigurazione->click();
        QCOMPARE(env().msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env().msg().calls().last().error.routine, QStringLiteral("Err_importaConfigurazione"));
        // Cancelled: nothing at all.
        env().msg().clear();
        f->cmdImportaConfigurazione->click();
        // The dialog was opened and that is all: a cancelled import reports neither an error nor a
        // message.
        QCOMPARE(env().msg().calls().size(), 1);
        QCOMPARE(env().msg().calls().first().kind, cScriptedCall::File);
    }

    // A till's settings moved through a file to a till set up otherwise
    // come out the same once saved there.
    void giroCompleto_data()
    {
        QTest::addColumn<QString>("altriDoc");
        QTest::newRow("semplice") << "FT,BO";
        // Both letters exist in Windows-1252, the encoding of the exported file, so they can make
        // the trip without loss.
        QTest::newRow("accentate") << "FT,\u00E0\u00E8";
    }
    void giroCompleto()
    {
        QFETCH(QString, altriDoc);
        // Most of these values differ from those of a first start, so a setting lost on the way
        // through the file shows up in the last comparison.
        gIDCassa = 4;
        gMultiSel = 1;
        gRicercaProdAdv = 1;
        gSimulaStampa = 1;
        client::gDecimaliDopo = 3;
        gRitardoGriglia = 1200;
        gRegCassa = QStringLiteral("CUSTOM");
        gTCPPort = 9100;
        gPrezzoType = 1;
        gPCType = 1;
        gPrezzoListinoLordo = 1;
        gGiacenzaMagazzino = 1;
        gIDMagazzino = m_dati.magazzino;
        gContoCassa = m_dati.conto;
        gTipoDocOverride = m_dati.tipo;
        gCausalePagOverride = m_dati.causale;
        gAltriDocConversione = altriDoc;
        gStampaCopie = 2;
        const QString file = percorso(QStringLiteral("giro.qcf"));
        {
            auto f = apri();
            // The save comes before the export, so the file and the store describe the same state.
            // OK hides the window without destroying it, and the export button still answers to
            // click().
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
            env().msg().answerFiles({file});
            f->cmdEsportaConfigurazione->click();
        }
        const auto originale = scritte();
        QCOMPARE(originale.value(QStringLiteral("AltriDocConversione")), altriDoc);

        // The other till: the defaults of a first start.
        resetGlobaliClient();
        {
            auto f = apri();
            // Overwrites the store with the first-start values, so what is found there at the end
            // can only come from the file.
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        }
        // Without a real difference at this point, the equality at the end would prove nothing
        // about the import.
        QVERIFY(scritte() != originale);
        {
            auto f = apri();
            env().msg().answerFiles({file});
            f->cmdImportaConfigurazione->click();
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        }
        // Equal texts for the 25 keys, including the four record keys, which works because both
        // tills use the same database.
        QCOMPARE(scritte(), originale);
        QCOMPARE(gAltriDocConversione, altriDoc);
        QCOMPARE(env().msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // A start-up that cannot reach the database shows this window once;
    // closed without changes, one connection error is reported and the
    // till ends.
    void avvioSenzaDatabase()
    {
        // Type 3 is one the window shows with an empty name, so the start-up has nothing it can
        // connect to and fails without waiting for a server.
        QVERIFY(cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("DBType"), QStringLiteral("3")));
        cAvvioClient avvio;
        // An instance name in the test's own directory keeps this start-up apart from others
        // running on the same machine.
        avvio.nomeIstanza = env().dir() + QStringLiteral("/istanza");
        int mostrate = 0;
        QTimer chiudi;
        chiudi.setInterval(20);
        // Main does not return while the window is open, so the window has to be handled from a
        // timer that fires inside its event loop. The early return waits for the tick at which an
        // options window is both modal and visible.
        connect(&chiudi, &QTimer::timeout, this, [&] {
            auto* f = qobject_cast<frmOpzioni*>(QApplication::activeModalWidget());
            if (!f || !f->isVisible())
                return;
            ++mostrate;
            // Checked while the window is still open: the connection error has to come after it,
            // not before.
            QCOMPARE(env().msg().calls().size(), 0);
            f->cmdCancel->click();
        });
        chiudi.start();
        QCOMPARE(Main(avvio), EsitoAvvioClient::ConnessioneFallita);
        chiudi.stop();
        // A count of one also excludes a second showing after the cancel, and a zero would mean
        // that the window did not appear at all.
        QCOMPARE(mostrate, 1);
        QCOMPARE(env().msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env().msg().calls().size(), 1);
        rilasciaAvvioClient();
    }

    // A till set up (warehouse, cash account, document type, payment
    // causal) whose database cannot be reached at start: the window
    // cannot read the four records. The failed read is reported once, no
    // code is called missing, the fields keep their keys, also when the
    // cashier tabs through them; OK stores the four keys as they were.
    void avvioSenzaDatabaseConChiavi_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("valore");
        // The folder in this path does not exist, so the database file can be neither opened nor
        // created there.
        QTest::newRow("file SQLite assente") << "1" << "Path" << "disco assente/Quarnelo.db";
        // A port nobody listens on: refused at once.
        QTest::newRow("server MariaDB spento") << "2" << "MySql" << "Server=127.0.0.1;Port=1;Database=q;Uid=cassa;Pwd=x";
    }
    void avvioSenzaDatabaseConChiavi()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, chiave);
        QFETCH(QString, valore);
        // The directory belongs to the environment of this row, which did not exist yet when the
        // data function ran, so the path is completed here.
        if (chiave == QLatin1String("Path"))
            valore = env().dir() + u'/' + valore;
        const QHash<QString, qint32> chiavi{{QStringLiteral("IDMagazzino"), m_dati.magazzino},
                                            {QStringLiteral("ContoCassa"), m_dati.conto},
                                            {QStringLiteral("TipoDocOverride"), m_dati.tipo},
                                            {QStringLiteral("CausalePagOverride"), m_dati.causale}};
        // Written to the store and not to the variables, because Main reads the settings again
        // when it starts.
        for (auto it = chiavi.cbegin(); it != chiavi.cend(); ++it)
            QVERIFY(cSettings::SaveSetting(kAppClient, kSezioneClient, it.key(), QString::number(it.value())));
        // With the switch off the warehouse box would be empty and lose its key, as salvataggio
        // shows.
        QVERIFY(cSettings::SaveSetting(kAppClient, kSezioneClient, QStringLiteral("GiacenzaMagazzino"), QStringLiteral("1")));
        QVERIFY(cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("DBType"), tipo));
        QVERIFY(cSettings::SaveSetting(kAppBackOffice, kSezioneServer, chiave, valore));
        // The preparation left a connection to the working test database; it has to be closed so
        // that the start-up must open one with the settings just written.
        ado().TerminateConnection();
        cAvvioClient avvio;
        avvio.nomeIstanza = env().dir() + QStringLiteral("/istanza");
        int mostrate = 0;
        QStringList nellaFinestra;
        // Stays at -1 if the timer did not find the window, which cannot be mistaken for a count
        // of errors.
        int erroriNellaFinestra = -1;
        QStringList tag;
        QTimer ok;
        ok.setInterval(20);
        connect(&ok, &QTimer::timeout, this, [&] {
            auto* f = qobject_cast<frmOpzioni*>(QApplication::activeModalWidget());
            if (!f || !f->isVisible())
                return;
            ++mostrate;
            // Each Tab leaves a lookup box whose text is empty while its key is set. In
            // campoRicerca a box emptied by the cashier loses its key; here it must not, because
            // the code could not be read.
            for (QLineEdit* t : {f->txtTipoDocumento, f->txtPagamento, f->txtContoCassa, f->txtMagazzino}) {
                t->setFocus(Qt::TabFocusReason);
                QTest::keyClick(t, Qt::Key_Tab);
            }
            // Reads the boxes in the order used by the comparison below, which is not the order in
            // which they were tabbed through.
            for (QLineEdit* t : {f->txtMagazzino, f->txtContoCassa, f->txtTipoDocumento, f->txtPagamento})
                tag << t->text() + u'|' + t->property("Tag").toString();
            // Taken before OK, because Main goes on after the window closes and may add calls of
            // its own.
            nellaFinestra = messaggi(env().msg());
            erroriNellaFinestra = env().msg().count(cScriptedCall::ErrorWindow);
            QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        });
        ok.start();
        QCOMPARE(Main(avvio), EsitoAvvioClient::ConnessioneFallita);
        ok.stop();
        rilasciaAvvioClient();
        QCOMPARE(mostrate, 1);
        QCOMPARE(nellaFinestra, QStringList());
        // Four boxes to fill and four to leave, yet one report: repeated failures of the same
        // connection must not pile up in front of the cashier.
        QCOMPARE(erroriNellaFinestra, 1);
        // Each entry is the text, a bar and the key. With warehouse key 1 it would be "|1": no
        // code to show, but the key kept.
        QCOMPARE(tag, (QStringList{QStringLiteral("|%1").arg(m_dati.magazzino), QStringLiteral("|%1").arg(m_dati.conto),
                                   QStringLiteral("|%1").arg(m_dati.tipo), QStringLiteral("|%1").arg(m_dati.causale)}));
        // Had the failed read been treated as a missing record, -1 would have been stored here and
        // the till would have lost its set-up.
        for (auto it = chiavi.cbegin(); it != chiavi.cend(); ++it)
            QCOMPARE(scritta(it.key()), QString::number(it.value()));
    }
};

// Supplies main() with a QApplication, which the widgets need. The generated moc code is included
// below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestOpzioniClient)
#include "tst_opzioniClient.moc"
