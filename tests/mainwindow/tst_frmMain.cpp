// The back office's main window: status bar and clock, the menu bar and the
// toolbar in their order with only the commands that exist, the document
// menu, the commands of the windows built so far, the counter-sales client
// button, the statements, help, the customer and supplier export, the error
// path and the end of the program.

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bFinestre.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "mainwindow/ui/frmMain.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"
#include "platform/ui/cListView.h"
#include "startup/bAggiornamenti.h"
#include "startup/bImpostazioniServer.h"
#include "startup/cModali.h"
#include "documents/ui/frmMovimento.h"
#include "products/ui/frmProdotto.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QLineEdit>
#include <QtTest>

namespace {

// One line of the menu bar as the user reads it: the depth, then the
// caption ("-" for a separator); control names follow for items.
struct cRiga {
    // Zero for an entry of the bar itself, one more for each submenu passed through. "&Clienti" of
    // the export is at 3: "&Riepiloghi" 0, "&Anagrafiche" 1, "&Esporta" 2, then the item.
    // comeTesto turns the depth into indentation, so an item moved to another level shows up as a
    // different line.
    int livello;
    // The object name that voce() and menu() look up. For an entry that opens a submenu it is the
    // name of the submenu, and for a separator it is "-", whatever name the separator has in the
    // window.
    QString nome;
    // Kept with its "&", so a changed or lost mnemonic counts as a difference just as a changed
    // word does.
    QString caption;
};

// The menu bar, item by item, in the order the program's description
// gives it (separators as "-").
const QList<cRiga>& barraAttesa()
{
    // Built at the first call and handed out by reference afterwards. Order and depth both matter,
    // because the comparison goes line by line. The list includes entries the user does not see,
    // such as "mnuOrdini", and it describes a database without document types: with types, further
    // "mnudocumento(n)" entries would follow the placeholder.
    static const QList<cRiga> r = {
        {0, "mnuFile", "&File"},
        {1, "mnuEsci", "&Esci"},
        {0, "mnuTabelle", "&Tabelle"},
        {1, "mnuAnagrafica", "&Anagrafica Clienti/Fornitori"},
        {1, "mnuProdotti", "P&rodotti"},
        {1, "mnuDistintaBase", "&Distinata Base"},
        {1, "mnuMovimenti", "&Movimenti"},
        {1, "mnuOrdini", "&Ordini"},
        {1, "mnuPagamenti", "&Pagamenti"},
        {1, "mnuBanche", "&Banche"},
        {1, "mnuVenditori", "&Venditori"},
        {1, "-", "-"},
        {1, "mnuTipiDocumenti", "&Tipi di Documento"},
        {1, "mnuIva", "Aliquote &Iva"},
        {1, "mnuFasceClienti", "&Fasce Clienti"},
        {1, "mnuCatSconti", "Categorie &Sconti"},
        {1, "mnuScontiImmediati", "Sco&nti Immediati"},
        {1, "mnuCollezioni", "Colle&zioni"},
        {1, "-", "-"},
        {1, "mnuListini", "&Listini"},
        {1, "mnuNumeratori", "Numeratori"},
        {1, "mnuRubrica", "&Rubrica"},
        {1, "mnuAltreTab", "A&ltre Tabelle"},
        {2, "mnuTab0", "&Colori"},
        {2, "mnuTab1", "Co&nfezioni"},
        {2, "mnuTab2", "&Formato Carta"},
        {2, "mnuTab3", "Fo&rmato Finestra"},
        {2, "mnuTab4", "&Gruppi Merceologici"},
        {2, "mnuTab5", "Ca&tegorie Merceologiche"},
        {2, "mnuTab6", "&Magazzini"},
        {2, "mnuTab7", "&Spedizioni"},
        {2, "mnuTab8", "Ma&rche"},
        {2, "mnuTab9", "Ce&ntri di costo"},
        {2, "mnuTab10", "&Unità di misure"},
        {2, "mnuTab11", "&Aspetto esteriore beni"},
        {2, "mnuTab12", "Cau&sali di trasporto"},
        {0, "mnuContabilita", "&Contabilità"},
        {1, "mnuPNota", "Prima &Nota"},
        {1, "mnuPianoConti", "&Piano dei Conti"},
        {1, "mnuCausali", "&Causali Contabili"},
        {1, "mnuDocumenti", "&Documenti"},
        {2, "mnudocumento(0)", "&Creazione guidata Documenti"},
        {2, "mnudocumento(1)", "&Seleziona Documento esistente..."},
        {2, "-", "-"},
        {2, "mnudocumento(3)", "(Nessun Documento)"},
        {1, "mnuEstratti", "&Estratti Conto"},
        {2, "mnuEstrattoClienti", "&Cliente"},
        {2, "mnuEstrattoFornitore", "&Fornitore"},
        {2, "-", "-"},
        {2, "mnuEstrattoGenerico", "&Generico"},
        {2, "mnuEstrattoTotale", "&Saldi Contropartite"},
        {0, "mnuRiepiloghi", "&Riepiloghi"},
        {1, "mnuRiepilogoScadenze", "&Scadenze"},
        {1, "mnuRiepilogoMovimenti", "&Movimenti"},
        {1, "mnuGiacenze", "&Giacenze dettagliate"},
        {1, "mnuStoricoProdotto", "&Storico Prodotto"},
        {1, "mnuCategoriaValoreMagazzino", "&Categorie Valore Magazzino"},
        {1, "mnuStampe", "&Anagrafiche"},
        {2, "mnuStampaClienti", "&Clienti"},
        {2, "mnuStampaFornitori", "&Fornitori"},
        {2, "mnuStampaProdotti", "&Prodotti"},
        {2, "-", "-"},
        {2, "mnuEsportaAnagrafiche", "&Esporta"},
        {3, "mnuEsportaClienti", "&Clienti"},
        {3, "mnuEsportaFornitori", "&Fornitori"},
        {1, "mnuSellOut", "Sell &Out"},
        {0, "mnuStrumenti", "&Strumenti"},
        {1, "mnuOpzioni", "Opzioni Generali"},
        {1, "optServer", "Opzioni Server"},
        {1, "-", "-"},
        {1, "mnuDocWizard", "&Creazione guidata Movimenti/Documenti"},
        {1, "mnuStampaBarCode", "&Stampa Codici a Barre"},
        {1, "mnuVariazionePrezziProdotti", "&Variazione Prezzi Prodotti"},
        {1, "mnuImportaListini", "&Importa Prezzi Prodotti"},
        {1, "mnuImportaProdotti", "I&mporta Anagrafica Prodotti"},
        {1, "mnuRicalcoloGiacenze", "&Ricalcolo giacenze"},
        {1, "mnuDiagnostica", "&Avanzate"},
        {2, "mnuComputerList", "&Connessioni di rete attive"},
        {2, "-", "-"},
        {2, "mnuDBCompact", "Compatta &DataBase"},
        {2, "mnuDBBackup", "&Esegui il Backup del DataBase"},
        {2, "mnuRpristinaBackup", "&Ripristina Backup"},
        {2, "mnuUpdateDB", "&Aggiorna il DataBase"},
        {2, "mnuQuery", "&Query"},
        {2, "mnuPatch", "&Patch"},
        {3, "mnuPatch1_9_21", "Bug #1.9.21 (correzione prima nota)"},
        {3, "mnuRipristinaCampiDB", "Bug #1.2.9 (ricalcolo movimenti)"},
        {2, "-", "-"},
        {2, "mnuGeneraBarCode", "&Genera BarCode"},
        {1, "-", "-"},
        {1, "mnuCambiaPW", "Cambia &Password"},
        {0, "mnuWindow", "&Finestre"},
        {0, "mnuGuida", "?"},
        {1, "mnuHelpIndex", "Indice della &Guida"},
        {1, "mnuSommario", "&Sommario"},
        {1, "mnuTrovaArgomento", "&Trova argomento"},
        {1, "-", "-"},
        {1, "mnuInfo", "Informazioni su..."},
        {1, "mnuCheckUpgrade", "&Verifica aggiornamenti"},
    };
    return r;
}

// Items with an icon and the icon's key.
const QHash<QString, QString>& iconeAttese()
{
    // What counts in the menu test is whether a name is a key here: an item listed must have a
    // picture, and an item not listed must have none. A new menu item with an icon therefore needs
    // a line here as well as one in barraAttesa. Several items may share a picture, as
    // "mnuProdotti" and "mnuImportaProdotti" do.
    static const QHash<QString, QString> i = {
        {"mnuEsci", "Esci"}, {"mnuAnagrafica", "Anagrafica"}, {"mnuProdotti", "Prodotti"},
        {"mnuImportaProdotti", "Prodotti"}, {"mnuBanche", "Banche"}, {"mnuVenditori", "Venditori"},
        {"mnuMovimenti", "Movimenti"}, {"mnuDocumenti", "Movimenti"}, {"mnuOrdini", "Ordini"},
        {"mnuTipiDocumenti", "Tipodoc"}, {"mnuFasceClienti", "Generic"}, {"mnuCollezioni", "Generic"},
        {"mnuCatSconti", "Catsco"}, {"mnuScontiImmediati", "ScoImm"}, {"mnuIva", "IVA"},
        {"mnuPagamenti", "Pagamenti"}, {"mnuDistintaBase", "DistintaBase"}, {"mnuNumeratori", "Numeratori"},
        {"mnuListini", "Listino"}, {"mnuRubrica", "Rubrica"}, {"mnuAltreTab", "Altre"}, {"mnuStampe", "Altre"},
        {"mnuDiagnostica", "Altre"}, {"mnuPNota", "PrimaNota"}, {"mnuPianoConti", "PianoConti"},
        {"mnuCausali", "Causali"}, {"mnudocumento(0)", "Wizard"}, {"mnuDocWizard", "Wizard"},
        {"mnudocumento(1)", "Anteprima"}, {"mnuRiepilogoMovimenti", "Anteprima"},
        {"mnuStoricoProdotto", "Anteprima"}, {"mnuCategoriaValoreMagazzino", "Anteprima"},
        {"mnuEstratti", "Estratto"}, {"mnuEstrattoGenerico", "Estratto"}, {"mnuEstrattoClienti", "EstrattoC"},
        {"mnuEstrattoFornitore", "EstrattoF"}, {"mnuEstrattoTotale", "estrattoTotale"},
        {"mnuRiepilogoScadenze", "Scadenze"}, {"mnuGiacenze", "Giacenze"}, {"mnuSellOut", "SellOut"},
        {"mnuOpzioni", "Opzioni"}, {"optServer", "Opzioniserver"}, {"mnuCambiaPW", "Password"},
        {"mnuStampaBarCode", "BarCode"}, {"mnuRicalcoloGiacenze", "Ricalcolo"}};
    return i;
}

// The toolbar in order: key and tooltip, "-" for a separator.
const QList<QPair<QString, QString>>& pulsantiAttesi()
{
    // The keys live in the same name space as the menu items, since voce() finds both: "Prodotti"
    // is the button, "mnuProdotti" the item. The separator at the head belongs to the full list
    // and drops out of the visible one, where a separator may not come first.
    static const QList<QPair<QString, QString>> p = {
        {"-", ""},
        {"Anagrafica", "Anagrafica Clienti/Fornitori"},
        {"Prodotti", "Anagrafica Prodotti"},
        {"-", ""},
        {"Movimenti", "Movimenti: Carico/Scarico/Fatture/ecc..."},
        {"Wizard", "Creazione guidata Documenti"},
        {"DistintaBase", "Distinta Base"},
        {"-", ""},
        {"Ordini", "Ordini Cliente"},
        {"Pagamenti", "Pagamenti"},
        {"-", ""},
        {"PrimaNota", "Prima Nota"},
        {"EstrattoClienti", "Estratto Conto Cliente"},
        {"EstrattoFornitori", "Estratto Conto Fornitore"},
        {"Estratto", "Estratto Conto Generico"},
        {"Rubrica", "Rubrica"},
    };
    return p;
}

// Every line of a menu and its submenus, visible or not.
void percorri(QMenu* m, int livello, QList<cRiga>& righe, QList<QAction*>* azioni = nullptr, bool soloVisibili = false)
{
    // Depth first, each entry before its own children, which is the order in which barraAttesa is
    // written. The lists are appended to and not cleared, so one call after another builds up a
    // single sequence.
    for (QAction* a : m->actions()) {
        // Skipping here also skips the submenu, since the recursion comes later in the same pass.
        // An item that is visible in itself but sits under a hidden menu is therefore not reported
        // as visible.
        if (soloVisibili && !a->isVisible())
            continue;
        // Separators are reduced to "-" so that their own object names stay out of the comparison.
        // For an entry with a submenu the name is read from the menu and not from the action.
        if (a->isSeparator())
            righe << cRiga{livello, "-", "-"};
        else
            righe << cRiga{livello, a->menu() ? a->menu()->objectName() : a->objectName(), a->text()};
        // One action is added for each line, so when both lists start empty, position i in one is
        // position i in the other. Separators are included and have to be skipped by whoever reads
        // the actions.
        if (azioni)
            *azioni << a;
        if (a->menu())
            percorri(a->menu(), livello + 1, righe, azioni, soloVisibili);
    }
}

// The bar needs its own loop because its entries are level 0 and belong to a QMenuBar, not to a
// QMenu; everything below is left to percorri. Each action of the bar must open a menu: its menu
// pointer is used without a test, so a plain command placed directly on the bar would crash here.
QList<cRiga> righeBarra(frmMain& w, bool soloVisibili, QList<QAction*>* azioni = nullptr)
{
    QList<cRiga> righe;
    for (QAction* a : w.menuBar()->actions()) {
        if (soloVisibili && !a->isVisible())
            continue;
        righe << cRiga{0, a->menu()->objectName(), a->text()};
        if (azioni)
            *azioni << a;
        percorri(a->menu(), 1, righe, azioni, soloVisibili);
    }
    return righe;
}

// Makes the lines comparable: cRiga has no equality operator, while two QStringLists can go into
// QCOMPARE, which then names the first position that differs and prints both values. {1,
// "mnuEsci", "&Esci"} becomes two spaces followed by "mnuEsci | &Esci".
QStringList comeTesto(const QList<cRiga>& righe)
{
    QStringList t;
    for (const cRiga& r : righe)
        t << QString(r.livello * 2, u' ') + r.nome + QStringLiteral(" | ") + r.caption;
    return t;
}

// Looks at one menu without going down into its submenus. The name comes from the action even
// where the entry opens a submenu, so the lists compared with it rely on the menu's action having
// the same object name as the menu, as "mnuAltreTab" does.
QStringList nomiVisibili(QMenu* m)
{
    QStringList n;
    for (QAction* a : m->actions())
        if (a->isVisible())
            n << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return n;
}

// What the user sees of a menu: no menu without a visible item, no
// separator at either end or next to another.
void controllaMenu(QMenu* m, const QString& percorso, QStringList& difetti)
{
    // The path grows with the depth, starting from an empty string: "/mnuStrumenti", then
    // "/mnuStrumenti/mnuDiagnostica". It leads every defect, so that a failure says which of the
    // nested menus is at fault.
    const QString dove = percorso + u'/' + m->objectName();
    // Hidden entries are taken out before anything is judged. Two separators with only hidden
    // items between them are neighbours for the user, and on the full list they would look well
    // placed.
    QList<QAction*> visibili;
    for (QAction* a : m->actions())
        if (a->isVisible())
            visibili << a;
    // Stays false both for a menu with nothing visible and for one that shows separators alone;
    // the two are reported as the same defect.
    bool voce = false;
    for (QAction* a : visibili)
        voce = voce || !a->isSeparator();
    if (!voce)
        difetti << dove + QStringLiteral(": menu vuoto visibile");
    for (qsizetype i = 0; i < visibili.size(); ++i) {
        if (!visibili[i]->isSeparator())
            continue;
        // The test for i == 0 has to come first, because it keeps visibili[i - 1] from reading
        // before the start. A pair of separators gives one defect, on the second of them: with
        // item, "-", "-", item the one at 1 passes and the one at 2 is reported. The number counts
        // visible entries only.
        if (i == 0 || i == visibili.size() - 1 || visibili[i - 1]->isSeparator())
            difetti << dove + QStringLiteral(": separatore fuori posto in %1").arg(i);
    }
    // Only visible submenus are entered. A hidden menu may well be empty, which is the very reason
    // to hide it, so it is no defect.
    for (QAction* a : visibili)
        if (a->menu())
            controllaMenu(a->menu(), dove, difetti);
}

// An empty list means that the bar is well formed. Menus hidden from the bar are left out,
// otherwise "mnuWindow" would be reported whenever no child window is open.
QStringList difettiBarra(frmMain& w)
{
    QStringList d;
    for (QAction* a : w.menuBar()->actions())
        if (a->isVisible())
            controllaMenu(a->menu(), QString(), d);
    return d;
}

// Buttons are told apart by object name, the key of pulsantiAttesi, because they have no text.
// With soloVisibili false the hidden ones and their separators are listed too, in toolbar order.
QStringList barraStrumenti(frmMain& w, bool soloVisibili)
{
    QStringList r;
    for (QAction* a : w.tlbMain()->actions())
        if (!soloVisibili || a->isVisible())
            r << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return r;
}

// Every laid-out item and button with a command that counts its runs.
QHash<QString, int>* tuttiIComandi(frmMain& w)
{
    // The commands installed below keep this bare pointer, so the hash must live as long as an
    // item of the window may still be triggered. Ownership passes to the caller, and the tests put
    // the result in a unique_ptr.
    auto* contatori = new QHash<QString, int>;
    QList<QString> nomi;
    for (const cRiga& r : barraAttesa())
        if (r.nome != QLatin1String("-"))
            nomi << r.nome;
    for (const auto& p : pulsantiAttesi())
        if (p.first != QLatin1String("-"))
            nomi << p.first;
    for (const QString& n : nomi) {
        // Names that belong to a submenu, "mnuTabelle" for instance, are passed over: they open a
        // menu and have no command of their own to count.
        if (w.menu(n))
            continue;
        // The name is captured by value, since the loop variable is gone by the time an item is
        // triggered. The counting command takes the place of the one the window installed, so a
        // trigger adds to a number instead of opening a window. A name that was not run has no
        // entry, and value() then gives 0.
        w.impostaComando(n, [contatori, n] { ++(*contatori)[n]; });
    }
    // Documents and statements are opened through hooks that take arguments, so the arguments
    // become part of the key: a document of type 5 counts under "tipo 5", the statement of account
    // 77 without a party under "estratto 77 -1". A test can thus check what was asked for as well
    // as how often.
    w.impostaApriDocumento([contatori](qint32 t) { ++(*contatori)[QStringLiteral("tipo %1").arg(t)]; });
    w.impostaApriEstrattoConto([contatori](qint32 c, qint32 p) { ++(*contatori)[QStringLiteral("estratto %1 %2").arg(c).arg(p)]; });
    return contatori;
}

// Runs any statement, UPDATE and DROP included, with the values bound to its question marks. A
// failing QVERIFY2 leaves this function only, not the test that called it, which is why the
// callers look at QTest::currentTestFailed() afterwards; without that they would go on with data
// that is not there. The message shows the statement and the database's own error text.
void inserisci(const QString& sql, const QVariantList& valori = {})
{
    QVERIFY2(ado().executeSQL(sql, valori), qPrintable(sql + u' ' + Err::current().descrizione));
}

// Matches the exact class name of the widget inside each frame; a derived class would not count.
// The titles come in the order the windows were opened, and the size of the list is the number of
// windows. Frames without a widget are passed over.
QStringList finestreFiglie(frmMain& w, const QString& classe)
{
    QStringList r;
    for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
        if (s->widget() && QString::fromLatin1(s->widget()->metaObject()->className()) == classe)
            r << s->widget()->windowTitle();
    return r;
}

// The report definitions a test prints with, copied into its program
// folder.
void copiaReport(const cTestEnv& env, const QStringList& nomi)
{
    // As in inserisci, a failure ends this helper and only marks the test as failed, so the caller
    // has to check before it opens a print.
    QString e;
    QVERIFY2(env.copiaReport(nomi, &e), qPrintable(e));
}

// The texts of the messages and questions shown, file dialogs left out.
QStringList messaggi(cTestEnv& env)
{
    // Error windows are left out too, since they are recorded under a kind of their own; a test
    // that expects one counts it separately. The texts stay in the order in which they were shown.
    QStringList t;
    for (const cScriptedCall& c : env.msg().calls())
        if (c.kind == cScriptedCall::Message)
            t << c.text;
    return t;
}

} // namespace

// Each test builds its own environment and then its own window. The environment is declared first
// so that a window on the stack is destroyed before the database and folders it uses. Where the
// window is on the heap, the test sets WA_DeleteOnClose, scripts a Yes for the quit question and
// closes it, and the closing frees it. The globals set along the way outlive a test, hence
// cleanup.
class TestFrmMain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt runs this after every test and every data row, also after a failed one.
    // barraStrumentiCompleta, for one, leaves gNoShowCptEstratto at 1; without the reset, estratti
    // would go straight to the whole account where it expects a search first.
    void cleanup()
    {
        gNoShowCptEstratto = 0;
        gUltimaVersione.clear();
    }

    // Status bar: the clock first (empty until the first tick), then the
    // server, the current year and the version.
    void barraDiStato()
    {
        cTestEnv env;
        env.useSqlite();
        // Set before the window is built, because the panels are compared with these values and
        // nothing refreshes them in between.
        gDescrizioneServer = QStringLiteral("SQLite: /dati/Quarnelo.db");
        gAnnoCorrente = QStringLiteral("2024");
        frmMain w;
        QStringList pannelli;
        // Direct children only, so that a label nested inside another widget of the bar is not
        // taken for a panel. They come in the order in which they were added to the bar, which is
        // what the comparison checks.
        for (QLabel* l : w.stbMain()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            pannelli << l->objectName();
        QCOMPARE(pannelli, (QStringList{"pnlOra", "pnlServer", "pnlAnno", "pnlVersione"}));
        auto testo = [&](const char* n) { return w.findChild<QLabel*>(QString::fromLatin1(n))->text(); };
        // This holds only because no event has been processed since the window was built, so the
        // timer has had no chance to fire. It must stay ahead of the waiting check below, which
        // runs the event loop.
        QCOMPARE(testo("pnlOra"), QString());
        QCOMPARE(testo("pnlServer"), gDescrizioneServer);
        QCOMPARE(testo("pnlAnno"), QStringLiteral("Anno Corrente: 2024"));
        QCOMPARE(testo("pnlVersione"), QStringLiteral("Versione: ") + getVersion());
        // Two dots, that is a version in three parts.
        QVERIFY(testo("pnlVersione").count(u'.') == 2);
        // The clock ticks once a second with leading zeros.
        QCOMPARE(frmMain::testoOrologio(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 3))),
                 QStringLiteral("09:05:03 - 05/03/2024"));
        // Together the two samples fix the format: 5 March as 05/03 shows the padding and the day
        // before the month, and 23:59:59 shows a clock of 24 hours.
        QCOMPARE(frmMain::testoOrologio(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))),
                 QStringLiteral("23:59:59 - 31/12/2024"));
        // Waits for a real tick; three seconds leave room for a one-second timer on a slow
        // machine. The time cannot be known beforehand, so the text is then checked against a
        // pattern, anchored at both ends so that nothing may stand around it.
        QTRY_VERIFY_WITH_TIMEOUT(!testo("pnlOra").isEmpty(), 3000);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d - \\d\\d/\\d\\d/\\d{4}$"))
                    .match(testo("pnlOra"))
                    .hasMatch());
        // The client area is white.
        QCOMPARE(w.mdiArea()->background().color(), QColor(Qt::white));
    }

    // With every command given, the whole menu bar reads as the program's
    // description lays it out, icons included; the orders items and the
    // four orders-only tables never show.
    void barraMenuCompleta()
    {
        cTestEnv env;
        env.useSqlite();
        frmMain w;
        // Items without a command are hidden, so every one is given a command before the visible
        // bar is compared with the full layout.
        std::unique_ptr<QHash<QString, int>> contatori(tuttiIComandi(w));
        QList<QAction*> azioni;
        // Hidden entries are included here, so the orders items must be in the bar at their place
        // even though the user does not see them. The actions are collected on the same walk for
        // the checks that follow.
        QCOMPARE(comeTesto(righeBarra(w, false, &azioni)), comeTesto(barraAttesa()));
        for (QAction* a : azioni) {
            const QString nome = a->menu() ? a->menu()->objectName() : a->objectName();
            // The menus are reached by mnemonic only: no entry may have a shortcut, which would
            // act from anywhere in the window.
            QVERIFY2(a->shortcut().isEmpty(), qPrintable(nome));
            if (a->isSeparator())
                continue;
            // Compares two truth values, so it fails both ways: for an item that lacks its icon
            // and for one that has an icon it should not have.
            QCOMPARE(!a->icon().isNull(), iconeAttese().contains(nome));
        }
        // The full layout minus what stays hidden in this state, whatever commands are given.
        // Separators remain as they are: taking out "mnuOrdini" or the first four tables leaves
        // items on both sides of each of them.
        QList<cRiga> attese;
        for (const cRiga& r : barraAttesa())
            if (!QStringList{"mnuOrdini", "mnuTab0", "mnuTab1", "mnuTab2", "mnuTab3", "mnuWindow",
                             "mnudocumento(3)"}
                     .contains(r.nome))
                attese << r;
        // The placeholder of the document types is hidden only by a fill
        // that lists a type; "&Finestre" waits for a child window.
        QList<cRiga> visibili = righeBarra(w, true);
        QList<cRiga> senzaSegnaposto;
        for (const cRiga& r : visibili)
            if (r.nome != QLatin1String("mnudocumento(3)"))
                senzaSegnaposto << r;
        QCOMPARE(comeTesto(senzaSegnaposto), comeTesto(attese));
        QVERIFY2(difettiBarra(w).isEmpty(), qPrintable(difettiBarra(w).join(u'\n')));

        // Each item runs its own command.
        for (const char* n : {"mnuAnagrafica", "mnuDBBackup", "mnuPatch1_9_21", "mnuSellOut", "mnudocumento(0)"}) {
            // The exact count of 1 also shows that the item runs one command and not the earlier
            // one besides, and that no other item tried before it shares its counter.
            w.voce(QString::fromLatin1(n))->trigger();
            QCOMPARE(contatori->value(QString::fromLatin1(n)), 1);
        }
        // Giving a command to a hidden-for-good item does not show it.
        QVERIFY(!w.voce(QStringLiteral("mnuOrdini"))->isVisible());
        QVERIFY(!w.voce(QStringLiteral("mnuTab0"))->isVisible());
        // An empty command is the way to take one back: the call still returns true, because the
        // item exists, and the item disappears. The false below is for a name the window does not
        // know.
        QVERIFY(w.impostaComando(QStringLiteral("mnuAnagrafica"), {}));
        QVERIFY(!w.voce(QStringLiteral("mnuAnagrafica"))->isVisible());
        QVERIFY(!w.impostaComando(QStringLiteral("mnuInesistente"), [] {}));
    }

    // The toolbar with every command given: the buttons in order with
    // their tooltips and pictures, no caption; "Ordini" never shows.
    void barraStrumentiCompleta()
    {
        cTestEnv env;
        env.useSqlite();
        frmMain w;
        std::unique_ptr<QHash<QString, int>> contatori(tuttiIComandi(w));
        QStringList chiavi;
        for (const auto& p : pulsantiAttesi())
            chiavi << p.first;
        // The full list comes first, hidden parts included, so that a button in the wrong place is
        // found before visibility has a say.
        QCOMPARE(barraStrumenti(w, false), chiavi);
        for (const auto& p : pulsantiAttesi()) {
            if (p.first == QLatin1String("-"))
                continue;
            QAction* a = w.voce(p.first);
            QVERIFY2(a, qPrintable(p.first));
            QCOMPARE(a->toolTip(), p.second);
            // The buttons show a picture only, which leaves the tooltip as the one place where the
            // user can read what they do.
            QVERIFY(a->text().isEmpty());
            QVERIFY2(!a->icon().isNull(), qPrintable(p.first));
        }
        // "Ordini" goes without touching its separator, because "Pagamenti" still follows in the
        // same group. The separator at the head is removed next, since the visible bar starts with
        // a button.
        chiavi.removeAll(QStringLiteral("Ordini"));
        chiavi.removeFirst(); // nothing before the first button
        QCOMPARE(barraStrumenti(w, true), chiavi);
        // The window is not shown in this test, so isVisible() would be false for anything in it.
        // isVisibleTo() asks whether the toolbar would show if the window did.
        QVERIFY(w.tlbMain()->isVisibleTo(&w));

        // A click acts by key, case-sensitively.
        w.voce(QStringLiteral("Anagrafica"))->trigger();
        // Calls the handler by key, where the line before goes through the button's action; both
        // ways have to reach the same command. The key in lower case matches nothing and leaves
        // the count at 1. "Ordini" was given a counting command like the rest, yet its count stays
        // 0.
        w.tlbMain_ButtonClick(QStringLiteral("PrimaNota"));
        w.tlbMain_ButtonClick(QStringLiteral("primanota"));
        w.tlbMain_ButtonClick(QStringLiteral("Ordini"));
        QCOMPARE(contatori->value(QStringLiteral("Anagrafica")), 1);
        QCOMPARE(contatori->value(QStringLiteral("PrimaNota")), 1);
        QCOMPARE(contatori->value(QStringLiteral("Ordini")), 0);
        // The statement buttons go through the statement opener.
        gNoShowCptEstratto = 1;
        // With the flag at 1 no search comes in between, so the handler can be called without a
        // dialog to answer. The suppliers' button passes this account with -1 for the party; the
        // general one passes -1 for both.
        gContoFornitori = 77;
        w.tlbMain_ButtonClick(QStringLiteral("EstrattoFornitori"));
        w.tlbMain_ButtonClick(QStringLiteral("Estratto"));
        QCOMPARE(contatori->value(QStringLiteral("estratto 77 -1")), 1);
        QCOMPARE(contatori->value(QStringLiteral("estratto -1 -1")), 1);
    }

    // With only the commands of the windows built so far, nothing else is
    // offered: no empty menu, no separator at an end or beside another.
    void soloComandiEsistenti()
    {
        cTestEnv env;
        env.useSqlite();
        frmMain w;
        // Here the window has just the commands it gives itself. This first check is about form
        // alone, and the lists that follow say what is in each menu.
        QVERIFY2(difettiBarra(w).isEmpty(), qPrintable(difettiBarra(w).join(u'\n')));
        QStringList barra;
        for (QAction* a : w.menuBar()->actions())
            if (a->isVisible())
                barra << a->menu()->objectName();
        // "mnuWindow" is not there because no child window is open.
        QCOMPARE(barra, (QStringList{"mnuFile", "mnuTabelle", "mnuContabilita", "mnuRiepiloghi", "mnuStrumenti",
                                     "mnuGuida"}));
        QCOMPARE(nomiVisibili(w.menu(QStringLiteral("mnuTabelle"))),
                 (QStringList{"mnuAnagrafica", "mnuProdotti", "mnuDistintaBase", "mnuMovimenti", "mnuPagamenti", "mnuBanche", "mnuVenditori", "-",
                              "mnuTipiDocumenti", "mnuIva", "mnuFasceClienti", "mnuCatSconti", "mnuScontiImmediati",
                              "mnuCollezioni", "-", "mnuListini", "mnuNumeratori", "mnuRubrica", "mnuAltreTab"}));
        QStringList altre;
        // Tables 4 to 12, nine names. Those from 0 to 3 are in the layout but are not offered.
        for (int i = 4; i <= 12; ++i)
            altre << QStringLiteral("mnuTab%1").arg(i);
        QCOMPARE(nomiVisibili(w.menu(QStringLiteral("mnuAltreTab"))), altre);
        QCOMPARE(nomiVisibili(w.menu(QStringLiteral("mnuContabilita"))),
                 (QStringList{"mnuPNota", "mnuPianoConti", "mnuCausali", "mnuDocumenti", "mnuEstratti"}));
        QCOMPARE(nomiVisibili(w.menu(QStringLiteral("mnuEstratti"))),
                 (QStringList{"mnuEstrattoClienti", "mnuEstrattoFornitore", "-", "mnuEstrattoGenerico",
                              "mnuEstrattoTotale"}));
        QCOMPARE(nomiVisibili(w.menu(QStringLiteral("mnuRiepiloghi"))),
                 (QStringList{"mnuRiepilogoScadenze", "mnuRiepilogoMovimenti", "mnuGiacenze", "mnuStoricoProdotto",
                              "mnuCategoriaValoreMagazzino", "mnuStampe", "mnuSellOut"}));
        QCOMPARE(nomiVisibili(w.menu(QStringLiteral("mnuStampe"))),
                 (QStringList{"mnuStampaClienti", "mnuStampaFornitori", "mnuStampaProdotti", "-", "mnuEsportaAnagrafiche"}));
        QCOMPARE(nomiVisibili(w.menu(QStringLiteral("mnuStrumenti"))),
                 (QStringList{"mnuOpzioni", "optServer", "-", "mnuDocWizard", "mnuStampaBarCode", "mnuVariazionePrezziProdotti",
                              "mnuImportaListini", "mnuImportaProdotti", "mnuRicalcoloGiacenze",
                              "mnuDiagnostica", "-", "mnuCambiaPW"}));
        QCOMPARE(nomiVisibili(w.menu(QStringLiteral("mnuDiagnostica"))),
                 (QStringList{"mnuComputerList", "-", "mnuDBCompact", "mnuDBBackup", "mnuRpristinaBackup",
                              "mnuUpdateDB", "mnuQuery", "mnuPatch", "-", "mnuGeneraBarCode"}));
        QCOMPARE(nomiVisibili(w.menu(QStringLiteral("mnuPatch"))),
                 (QStringList{"mnuPatch1_9_21", "mnuRipristinaCampiDB"}));
        QCOMPARE(nomiVisibili(w.menu(QStringLiteral("mnuGuida"))),
                 (QStringList{"mnuHelpIndex", "mnuSommario", "mnuTrovaArgomento", "-", "mnuInfo", "mnuCheckUpgrade"}));
        // Compared with the full toolbar, this one lacks the separator at the head and "Ordini".
        // The other separators each have a button on both sides.
        QCOMPARE(barraStrumenti(w, true),
                 (QStringList{"Anagrafica", "Prodotti", "-", "Movimenti", "Wizard", "DistintaBase", "-", "Pagamenti", "-", "PrimaNota",
                              "EstrattoClienti", "EstrattoFornitori", "Estratto", "Rubrica"}));
        QVERIFY(w.tlbMain()->isVisibleTo(&w));
        // Prints are hosted by the main window.
        QCOMPARE(gFormReport.data(), static_cast<QWidget*>(&w));

        // A later window's item comes in at its place, with its separator.
        w.impostaComando(QStringLiteral("mnuDistintaBase"), [] {});
        // Both items were already visible with the window's own commands, so the list has to come
        // out the same: giving a command to a shown item replaces what it runs and neither moves
        // nor repeats it.
        w.impostaComando(QStringLiteral("mnuMovimenti"), [] {});
        QCOMPARE(nomiVisibili(w.menu(QStringLiteral("mnuTabelle"))),
                 (QStringList{"mnuAnagrafica", "mnuProdotti", "mnuDistintaBase", "mnuMovimenti", "mnuPagamenti",
                              "mnuBanche", "mnuVenditori", "-", "mnuTipiDocumenti", "mnuIva", "mnuFasceClienti",
                              "mnuCatSconti", "mnuScontiImmediati", "mnuCollezioni", "-", "mnuListini",
                              "mnuNumeratori", "mnuRubrica", "mnuAltreTab"}));
        // The statements taken away leave the balances alone in their menu.
        w.impostaApriEstrattoConto({});
        // Three items go at once, and with them the separator, which would otherwise stand at the
        // head of the menu. The balances have a command of their own and do not depend on the
        // statement opener. The same call hides the three statement buttons of the toolbar.
        QCOMPARE(nomiVisibili(w.menu(QStringLiteral("mnuEstratti"))), QStringList{"mnuEstrattoTotale"});
        QCOMPARE(barraStrumenti(w, true),
                 (QStringList{"Anagrafica", "Prodotti", "-", "Movimenti", "Wizard", "DistintaBase", "-", "Pagamenti", "-", "PrimaNota", "Rubrica"}));
        w.impostaComando(QStringLiteral("Movimenti"), [] {});
        QCOMPARE(barraStrumenti(w, true),
                 (QStringList{"Anagrafica", "Prodotti", "-", "Movimenti", "Wizard", "DistintaBase", "-", "Pagamenti", "-",
                              "PrimaNota", "Rubrica"}));
        // A command taken away hides its item again.
        w.impostaComando(QStringLiteral("Pagamenti"), {});
        // "Pagamenti" was alone between two separators. Hiding it would leave them side by side,
        // so one goes as well: "-", "Pagamenti", "-" becomes a single "-".
        QCOMPARE(barraStrumenti(w, true),
                 (QStringList{"Anagrafica", "Prodotti", "-", "Movimenti", "Wizard", "DistintaBase", "-", "PrimaNota", "Rubrica"}));
        QVERIFY2(difettiBarra(w).isEmpty(), qPrintable(difettiBarra(w).join(u'\n')));
    }

    // Items added the earlier way land where they are asked to; a laid-out
    // item is not duplicated.
    void aggiungiVoceCompatibile()
    {
        cTestEnv env;
        env.useSqlite();
        frmMain w;
        int aperte = 0;
        // The item is already laid out, so the call returns the existing action and swaps its
        // command. The trigger below shows it: the counter goes to 1 because the new command runs.
        QAction* a = w.aggiungiVoce(QStringLiteral("mnuContabilita"), QStringLiteral("mnuPNota"),
                                    QStringLiteral("Prima &Nota"), [&] { ++aperte; });
        QCOMPARE(a, w.voce(QStringLiteral("mnuPNota")));
        QVERIFY(w.menu(QStringLiteral("mnuContabilita"))->menuAction()->isVisible());
        a->trigger();
        QCOMPARE(aperte, 1);
        // The last argument names the entry to insert before. "mnuProva" lands after
        // "mnuDiagnostica" and ahead of the separator, not at the end of the menu after
        // "mnuCambiaPW".
        QAction* nuova = w.aggiungiVoce(QStringLiteral("mnuStrumenti"), QStringLiteral("mnuProva"),
                                        QStringLiteral("Prova"), [&] { ++aperte; }, QStringLiteral("sepStrumenti2"));
        QVERIFY(nuova);
        QCOMPARE(nomiVisibili(w.menu(QStringLiteral("mnuStrumenti"))),
                 (QStringList{"mnuOpzioni", "optServer", "-", "mnuDocWizard", "mnuStampaBarCode", "mnuVariazionePrezziProdotti",
                              "mnuImportaListini", "mnuImportaProdotti", "mnuRicalcoloGiacenze",
                              "mnuDiagnostica", "mnuProva", "-", "mnuCambiaPW"}));
        // An unknown menu gives a null pointer, and nothing is added.
        QVERIFY(!w.aggiungiVoce(QStringLiteral("mnuInesistente"), QStringLiteral("x"), QStringLiteral("x"), {}));
        // As with the menu item, an existing key gives back the button that is there, in its
        // place, with the new command. The counter ends at 2: one from the journal item, one from
        // this button, while "mnuProva" was not triggered.
        QAction* p = w.aggiungiPulsante(QStringLiteral("Rubrica"), QStringLiteral("Rubrica"), QIcon(), [&] { ++aperte; });
        QCOMPARE(p, w.voce(QStringLiteral("Rubrica")));
        QCOMPARE(barraStrumenti(w, true),
                 (QStringList{"Anagrafica", "Prodotti", "-", "Movimenti", "Wizard", "DistintaBase", "-", "Pagamenti", "-", "PrimaNota",
                              "EstrattoClienti", "EstrattoFornitori", "Estratto", "Rubrica"}));
        p->trigger();
        QCOMPARE(aperte, 2);
    }

    // "&Prodotti" of "Riepiloghi", "Anagrafiche": one more product summary
    // at every use.
    void riepilogoProdottiDalMenu()
    {
        cTestEnv env;
        env.useSqlite();
        frmMain w;
        // Two uses in a row are needed to tell a new window each time from a single window brought
        // forward; after one use both would leave one.
        w.voce(QStringLiteral("mnuStampaProdotti"))->trigger();
        w.voce(QStringLiteral("mnuStampaProdotti"))->trigger();
        int finestre = 0;
        for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
            if (s->widget() && s->widget()->objectName() == QLatin1String("frmRiepilogoProdotti"))
                ++finestre;
        QCOMPARE(finestre, 2);
    }

    // "Sell &Out" of "Riepiloghi": a new window at each use.
    void sellOutDalMenu()
    {
        cTestEnv env;
        env.useSqlite();
        cDatiTest d;
        cDatiTest::TipoDocumento t;
        // Ties the sell-out configuration to a document type made by the test data. It has to be
        // there before the menu is used, as the test also demands that neither opening shows a
        // message.
        inserisci(QStringLiteral("INSERT INTO SellOutConfig (Tipo, FK_TipoDocumento) VALUES (1, ?)"),
                  {d.tipoDocumento(t)});
        if (QTest::currentTestFailed())
            return;
        frmMain w;
        w.voce(QStringLiteral("mnuSellOut"))->trigger();
        w.voce(QStringLiteral("mnuSellOut"))->trigger();
        int finestre = 0;
        for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
            if (s->widget() && s->widget()->objectName() == QLatin1String("frmSellOut"))
                ++finestre;
        QCOMPARE(finestre, 2);
        QCOMPARE(env.msg().texts(), QStringList());
    }

    // "&Giacenze dettagliate": a new stock window at every use; the document
    // window's and the product card's openers lead to the same window, the
    // document's restricted to its products and searched at once.
    void giacenzeDalMenu()
    {
        cTestEnv env;
        env.useSqlite();
        frmMain w;
        w.voce(QStringLiteral("mnuGiacenze"))->trigger();
        w.voce(QStringLiteral("mnuGiacenze"))->trigger();
        // The document window reaches other windows through these openers, which the main window
        // fills in when it is built. The check comes before the call, so that an opener left unset
        // fails here with a clear message.
        QVERIFY(frmMovimento::aperture().giacenze);
        frmMovimento::aperture().giacenze(QStringLiteral("12, 40"));
        // There is no plain getter in use here: setting an opener returns the previous one. The
        // empty value clears it for a moment, and the next lines check what came out and put it
        // back. Without that the stock button of the product card, used further down, would have
        // nothing to call.
        const ApriGiacenzaProdotto scheda = setApriGiacenzaProdotto({});
        QVERIFY(scheda);
        setApriGiacenzaProdotto(scheda);
        QStringList titoli;
        for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
            if (s->widget() && s->widget()->objectName() == QLatin1String("frmGiacenzaSemplificata"))
                titoli << s->widget()->windowTitle();
        // The two menu windows come first, then the one opened with a list of products, which says
        // so in its title. The order is that of opening.
        QCOMPARE(titoli, QStringList({"Giacenza dettagliata", "Giacenza dettagliata",
                                      "Giacenza dettagliata - Prodotti definiti dall'utente"}));
        // The product card's stock button: the card's product, its lot.
        cDatiTest d;
        cDatiTest::Prodotto p;
        p.codice = QStringLiteral("SC1");
        const qint32 k = d.prodotto(p);
        // One stock entry for one product in one warehouse, so that the search made for the card
        // has a single row to find. The test data collect their errors, and the line below reports
        // them all together.
        d.strato(k, d.magazzino(QStringLiteral("MZ"), QStringLiteral("Magazzino Z")), 2, 5);
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        frmProdotto* schedaProdotto = apriProdotto(w.mdiArea(), k);
        // Checked before the click, because click() on a disabled button does nothing and the
        // failure would then appear further on, at the wrong window.
        QVERIFY(schedaProdotto->cmdCommand[4]->isEnabled());
        schedaProdotto->cmdCommand[4]->click();
        // The area lists its windows in order of creation, so the last one is the one the click
        // has just opened.
        QWidget* g = w.mdiArea()->subWindowList().constLast()->widget();
        QCOMPARE(g->objectName(), QStringLiteral("frmGiacenzaSemplificata"));
        QCOMPARE(g->findChild<QLineEdit*>(QStringLiteral("txtProdotto"))->text(), QStringLiteral("SC1"));
        // The row count is already there without a search being started by the test: the window
        // looked for the card's product as it opened.
        QCOMPARE(g->findChild<QLabel*>(QStringLiteral("lblTotRighe"))->text(), QStringLiteral("1"));
        QCOMPARE(g->windowTitle(), QStringLiteral("Giacenza dettagliata"));
        // The parent of the inner widget is its frame in the main area. Closing the frame takes
        // both away; closing the widget alone could leave an empty frame behind.
        g->parentWidget()->close();
        schedaProdotto->parentWidget()->close();
        // The frames leave the list when the event loop deletes them, hence the waiting form.
        // Three remain, those opened at the start of the test.
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 3);

        // Esc closes a window with its frame in the main area (shown: the
        // window keys act on a visible window).
        w.show();
        // With the card and its stock window gone, the last one is now the window restricted to a
        // list of products.
        QWidget* f = w.mdiArea()->subWindowList().constLast()->widget();
        QTest::keyClick(f->findChild<QLineEdit*>(QStringLiteral("txtMagazzino")), Qt::Key_Escape);
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 2);
        w.mdiArea()->closeAllSubWindows();
        QTRY_VERIFY(w.mdiArea()->subWindowList().isEmpty());
    }

    // "&Movimenti" of "Riepiloghi": one more stock-movement summary at
    // every use.
    void riepilogoMovimentiDalMenu()
    {
        cTestEnv env;
        env.useSqlite();
        frmMain w;
        w.voce(QStringLiteral("mnuRiepilogoMovimenti"))->trigger();
        w.voce(QStringLiteral("mnuRiepilogoMovimenti"))->trigger();
        int finestre = 0;
        for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
            if (s->widget() && s->widget()->objectName() == QLatin1String("frmRiepilogoMovimenti")) {
                ++finestre;
                QCOMPARE(s->widget()->windowTitle(), QStringLiteral("Riepilogo Movimenti di Magazzino"));
            }
        QCOMPARE(finestre, 2);
    }

    // "&Storico Prodotto" opens one more history window at every use, shown.
    void storicoProdottoDalMenu()
    {
        cTestEnv env;
        env.useSqlite();
        frmMain w;
        w.voce(QStringLiteral("mnuStoricoProdotto"))->trigger();
        w.voce(QStringLiteral("mnuStoricoProdotto"))->trigger();
        int finestre = 0;
        for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
            if (s->widget() && s->widget()->objectName() == QLatin1String("frmStoricoProdotto")) {
                // Asked relative to the main area, because the main window itself is not shown
                // here. A history window that was created but not shown would fail.
                QVERIFY(s->isVisibleTo(w.mdiArea()));
                QCOMPARE(s->widget()->windowTitle(), QStringLiteral("Storico Prodotto"));
                ++finestre;
            }
        QCOMPARE(finestre, 2);
    }

    // The labels: a new window at every use of the menu and of the
    // document window's command (which hands over its list); the
    // barcode-font rebuild, modal.
    void stampaBarCodeDalMenu()
    {
        cTestEnv env;
        env.useSqlite();
        frmMain w;
        w.voce(QStringLiteral("mnuStampaBarCode"))->trigger();
        w.voce(QStringLiteral("mnuStampaBarCode"))->trigger();
        QVERIFY(frmMovimento::aperture().barCode);
        // One row of the list: its fields are parted by a tab and the row ends with a carriage
        // return. This test puts no product in the database, and the window must open all the
        // same, as the third one.
        frmMovimento::aperture().barCode(QStringLiteral("999999\t2\r"));
        int finestre = 0;
        for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
            if (s->widget() && s->widget()->objectName() == QLatin1String("frmStampaBarCode"))
                ++finestre;
        QCOMPARE(finestre, 3);
        // Esc closes a label window with its frame.
        QWidget* prima = nullptr;
        // The loop goes on to the end without a break, so the pointer finishes on the label window
        // opened last.
        for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
            if (s->widget() && s->widget()->objectName() == QLatin1String("frmStampaBarCode"))
                prima = s->widget();
        QVERIFY(prima);
        w.show();
        // Hidden again while whole: its menus follow the frames as they go.
        auto nascondi = qScopeGuard([&] { w.hide(); });
        // The key press below needs a window that is really on the screen, so the test waits for
        // it to be exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A QPointer turns null when its widget is destroyed. That tells a window that is gone
        // from one merely hidden, and the bare pointer could not be looked at after the deletion.
        QPointer<QWidget> guardia(prima);
        QTest::keyClick(prima->findChild<QLineEdit*>(QStringLiteral("txtMarca")), Qt::Key_Escape);
        QTRY_VERIFY(guardia.isNull());
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 2);
        bool aperta = false;
        // Queued before the menu item is triggered, because that call does not return while the
        // modal window is up; the timer fires inside the dialog's own event loop. The dialog is
        // rejected whatever its name, so that a wrong one makes the test fail instead of hanging
        // it.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            aperta = d && d->objectName() == QLatin1String("frmGeneraBarCodeIntoProdotti");
            if (d)
                d->reject();
        });
        w.voce(QStringLiteral("mnuGeneraBarCode"))->trigger();
        QVERIFY(aperta);
    }

    // "&Documenti" and the "Movimenti" drop-down follow the document types
    // not hidden from the menu, ordered by description.
    void menuDocumenti()
    {
        cTestEnv env;
        env.useSqlite();
        // Covers the values of the hiding column: 0 and NULL are listed, 1 and -1 are not, so
        // three of the five types remain. The key 70000 does not fit in 16 bits and has to come
        // through whole, and the description with "&" tries the captions.
        inserisci(QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, HIDEMENU) VALUES "
                                 "(5, 'FT', 'Fattura', 0), (7, 'DDT', 'Bolla & DDT', NULL), "
                                 "(9, 'NC', 'Nota credito', 1), (70000, 'CA', 'Carico', 0), "
                                 "(11, 'XX', 'Nascosto', -1)"));
        if (QTest::currentTestFailed())
            return;
        frmMain w;
        QList<qint32> aperti;
        int cercati = 0;
        int guidati = 0;
        QMenu* doc = w.menu(QStringLiteral("mnuDocumenti"));
        // The main window installs the document window's opener: the menus
        // are offered from the start.
        QVERIFY(doc->menuAction()->isVisible());
        QVERIFY(w.voce(QStringLiteral("Movimenti"))->isVisible());
        // Replaces the window's own openers with recorders, so that choosing an entry notes the
        // type asked for and no document window opens.
        w.impostaApriDocumento([&](qint32 t) { aperti << t; });
        w.impostaComando(QStringLiteral("mnudocumento(0)"), [&] { ++guidati; });
        w.impostaComando(QStringLiteral("mnudocumento(1)"), [&] { ++cercati; });
        QVERIFY(doc->menuAction()->isVisible());

        // Read again at every call, since the menu is rebuilt several times below. Unlike
        // nomiVisibili it gives the captions, which for these entries hold the descriptions.
        auto testiMenu = [&] {
            QStringList t;
            for (QAction* a : doc->actions())
                if (a->isVisible())
                    t << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return t;
        };
        // Lists every entry without asking whether it is visible, so an old entry that was hidden
        // and not removed would be found.
        auto tendina = [&] {
            QStringList t;
            for (QAction* a : w.menuMovimenti()->actions())
                t << a->objectName() + u'=' + a->text();
            return t;
        };
        // By description, not by key or by order of insertion: "Bolla" 7, "Carico" 70000,
        // "Fattura" 5.
        const QStringList menuAtteso = {"&Creazione guidata Documenti", "&Seleziona Documento esistente...", "-",
                                        "Bolla & DDT", "Carico", "Fattura"};
        // The name is "D_" and the key of the type, with 0 for the finder at the head. The "&" of
        // the description is doubled here, because Qt takes a single one as the mark of a mnemonic
        // and shows two as one.
        const QStringList tendinaAttesa = {"D_0=Seleziona Documento esistente...", "D_7=Bolla && DDT",
                                           "D_70000=Carico", "D_5=Fattura"};
        QCOMPARE(testiMenu(), menuAtteso);
        QCOMPARE(tendina(), tendinaAttesa);
        QAction* segnaposto = w.voce(QStringLiteral("mnudocumento(3)"));
        QVERIFY(!segnaposto->isEnabled());
        QVERIFY(!segnaposto->isVisible());
        // Position 4 counts the hidden entries: the wizard is 0, the finder 1, the separator 2,
        // the placeholder 3, and then come the types, with names that go on from that of the
        // placeholder.
        QCOMPARE(doc->actions().at(4)->objectName(), QStringLiteral("mnudocumento(4)"));
        QVERIFY(doc->actions().at(4)->icon().isNull());

        // Two fills in a row leave one entry per type.
        w.fillMenuDocumenti();
        // The constructor has filled the menus once already, so each fill has to remove the
        // entries of the one before. If it only added, every type would appear again.
        w.fillMenuDocumenti();
        QCOMPARE(testiMenu(), menuAtteso);
        QCOMPARE(tendina(), tendinaAttesa);

        // The entries open a document of their type; the finder and the
        // wizard have their own commands.
        doc->actions().at(5)->trigger();
        // In the document menu position 5 is "Carico", key 70000, because the placeholder still
        // holds position 3. The drop-down has no placeholder and no separator, so "Fattura", key
        // 5, is at 3.
        w.menuMovimenti()->actions().at(3)->trigger();
        QCOMPARE(aperti, (QList<qint32>{70000, 5}));
        w.menuMovimenti()->actions().at(0)->trigger();
        w.voce(QStringLiteral("mnudocumento(1)"))->trigger();
        // Two, because the head of the drop-down and the second item of the menu run the same
        // command.
        QCOMPARE(cercati, 2);
        w.voce(QStringLiteral("mnudocumento(0)"))->trigger();
        QCOMPARE(guidati, 1);

        // The document-type editor rebuilds the lists through the hook.
        inserisci(QStringLiteral("UPDATE TipoDocumenti SET HIDEMENU = 1 WHERE RID = 5"));
        // The hiding column is left out of this statement, and the new type must be listed. It
        // sorts ahead of the others, while "Fattura", hidden by the update before, disappears.
        inserisci(QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE) VALUES (12, 'AA', 'Acquisto')"));
        if (QTest::currentTestFailed())
            return;
        // A free function that is given no window: the editors need not know the main window to
        // have its menus rebuilt.
        aggiornaMenuDocumenti();
        QCOMPARE(testiMenu(), (QStringList{"&Creazione guidata Documenti", "&Seleziona Documento esistente...", "-",
                                           "Acquisto", "Bolla & DDT", "Carico"}));
        // A later fill with no type leaves the placeholder hidden.
        inserisci(QStringLiteral("UPDATE TipoDocumenti SET HIDEMENU = 1"));
        if (QTest::currentTestFailed())
            return;
        aggiornaMenuDocumenti();
        // The separator goes together with the last type, as nothing visible follows it any more.
        // The placeholder had been hidden by an earlier fill that found types, and this fill does
        // not bring it back.
        QCOMPARE(testiMenu(), (QStringList{"&Creazione guidata Documenti", "&Seleziona Documento esistente..."}));
        QCOMPARE(tendina(), QStringList{"D_0=Seleziona Documento esistente..."});
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // The first fill with no type shows the disabled placeholder; with no
    // main window the editors' hook does nothing.
    void menuDocumentiVuoto()
    {
        cTestEnv env;
        env.useSqlite();
        {
            // The inner block destroys the window before the hook is called below, which gives
            // that call the case of no main window.
            frmMain w;
            w.impostaApriDocumento([](qint32) {});
            QMenu* doc = w.menu(QStringLiteral("mnuDocumenti"));
            QAction* segnaposto = w.voce(QStringLiteral("mnudocumento(3)"));
            // On a database without types the first fill leaves the placeholder in sight,
            // disabled, so the part below the separator is not empty. The drop-down has no such
            // line and holds just the finder.
            QVERIFY(segnaposto->isVisible());
            QVERIFY(!segnaposto->isEnabled());
            QCOMPARE(segnaposto->text(), QStringLiteral("(Nessun Documento)"));
            // The conversion wizard stays, above the placeholder.
            QCOMPARE(nomiVisibili(doc), (QStringList{"mnudocumento(0)", "mnudocumento(1)", "-", "mnudocumento(3)"}));
            QCOMPARE(w.menuMovimenti()->actions().size(), 1);
            QVERIFY(w.menuMovimenti()->actions().first()->isVisible()); // the finder
        }
        aggiornaMenuDocumenti();
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // The commands given here open their windows: a new window for each
    // command, or the program's one window brought forward.
    void comandiApronoLeFinestre_data()
    {
        QTest::addColumn<QString>("voce");
        QTest::addColumn<QString>("classe");
        // How many windows of the class are open after the second use: 2 where each use opens
        // another, 1 where the program keeps a single window and brings it forward. The first
        // column may hold a menu item or a toolbar key, since voce() finds both.
        QTest::addColumn<int>("dopoDue");
        // Several tables share this class, so for these rows the test shows that a window of the
        // kind opens, and not which table is in it.
        QTest::newRow("fasce clienti") << "mnuFasceClienti" << "frmSimpleForm" << 2;
        QTest::newRow("collezioni") << "mnuCollezioni" << "frmSimpleForm" << 2;
        QTest::newRow("gruppi") << "mnuTab4" << "frmSimpleForm" << 2;
        QTest::newRow("causali di trasporto") << "mnuTab12" << "frmSimpleForm" << 2;
        QTest::newRow("iva") << "mnuIva" << "frmIva" << 1;
        QTest::newRow("banche") << "mnuBanche" << "frmBanche" << 1;
        QTest::newRow("venditori") << "mnuVenditori" << "frmVenditore" << 1;
        QTest::newRow("categorie valore magazzino") << "mnuCategoriaValoreMagazzino" << "frmPreview" << 2;
        QTest::newRow("elenco clienti") << "mnuStampaClienti" << "frmPreview" << 2;
        QTest::newRow("elenco fornitori") << "mnuStampaFornitori" << "frmPreview" << 2;
        QTest::newRow("anagrafica") << "mnuAnagrafica" << "frmAnagrafica" << 2;
        QTest::newRow("prodotti") << "mnuProdotti" << "frmProdotto" << 2;
        QTest::newRow("pagamenti") << "mnuPagamenti" << "frmPagamenti" << 2;
        QTest::newRow("tipi di documento") << "mnuTipiDocumenti" << "frmTipoDocumento" << 2;
        QTest::newRow("piano dei conti") << "mnuPianoConti" << "frmPianoConti" << 2;
        QTest::newRow("causali") << "mnuCausali" << "frmCausali" << 2;
        QTest::newRow("pulsante anagrafica") << "Anagrafica" << "frmAnagrafica" << 2;
        QTest::newRow("pulsante prodotti") << "Prodotti" << "frmProdotto" << 2;
        QTest::newRow("distinta base") << "mnuDistintaBase" << "frmDistintaBase" << 2;
        QTest::newRow("pulsante distinta base") << "DistintaBase" << "frmDistintaBase" << 2;
        QTest::newRow("pulsante pagamenti") << "Pagamenti" << "frmPagamenti" << 2;
        QTest::newRow("categorie sconti") << "mnuCatSconti" << "frmCategoriaSconti" << 2;
        QTest::newRow("sconti immediati") << "mnuScontiImmediati" << "frmScontiImmediati" << 2;
        QTest::newRow("prima nota") << "mnuPNota" << "frmPrimaNota" << 2;
        QTest::newRow("listini") << "mnuListini" << "frmListini" << 1;
        QTest::newRow("rubrica") << "mnuRubrica" << "frmRubrica" << 2;
        QTest::newRow("pulsante rubrica") << "Rubrica" << "frmRubrica" << 2;
        QTest::newRow("pulsante prima nota") << "PrimaNota" << "frmPrimaNota" << 2;
        QTest::newRow("scadenze") << "mnuRiepilogoScadenze" << "frmRiepilogoScadenze" << 2;
        QTest::newRow("movimenti") << "mnuMovimenti" << "frmMovimento" << 2;
        QTest::newRow("pulsante movimenti") << "Movimenti" << "frmMovimento" << 2;
        QTest::newRow("variazione prezzi") << "mnuVariazionePrezziProdotti" << "frmDataProdotti" << 1;
        QTest::newRow("importa prezzi") << "mnuImportaListini" << "frmImportaListino" << 1;
        QTest::newRow("importa prodotti") << "mnuImportaProdotti" << "frmImportazioneProdotti" << 1;
        QTest::newRow("seleziona documento") << "mnudocumento(1)" << "frmSelezionaDocumento" << 2;
    }
    void comandiApronoLeFinestre()
    {
        QFETCH(QString, voce);
        QFETCH(QString, classe);
        QFETCH(int, dopoDue);
        cTestEnv env;
        env.useSqlite();
        // The three rows that end in a preview need their definitions in the program folder. They
        // are copied for every row, which keeps the test the same for all.
        copiaReport(env, {"CategorieValoreMagazzino", "RiepilogoClienti", "RiepilogoFornitori"});
        if (QTest::currentTestFailed())
            return;
        auto* w = new frmMain;
        w->show();
        w->voce(voce)->trigger();
        // One use, one window. This is checked before the second use, so that a command that opens
        // two at once is not mistaken for one that opens one each time.
        QCOMPARE(finestreFiglie(*w, classe).size(), 1);
        w->voce(voce)->trigger();
        QCOMPARE(finestreFiglie(*w, classe).size(), dopoDue);
        // Before the answer for the quit question is scripted: up to here nothing may have been
        // asked or reported, by either use.
        QCOMPARE(env.msg().calls().size(), 0);
        w->setAttribute(Qt::WA_DeleteOnClose);
        env.msg().answer(MsgResult::Yes);
        w->close();
    }

    // "Genera P.N." of a document window opens a new, pre-filled journal
    // entry window each time.
    void primaNotaDalDocumento()
    {
        cTestEnv env;
        env.useSqlite();
        auto* w = new frmMain;
        w->show();
        QVERIFY(frmMovimento::aperture().nuovaPrimaNota);
        // The same values are handed over twice, and each call has to give a window of its own,
        // both with the description filled in.
        cPrimaNotaDaDocumento p;
        p.sDescrizione = QStringLiteral("Fattura Nr.0001");
        p.importo = Currency::fromString(QStringLiteral("122"));
        p.iva = Currency::fromString(QStringLiteral("22"));
        frmMovimento::aperture().nuovaPrimaNota(p);
        frmMovimento::aperture().nuovaPrimaNota(p);
        QCOMPARE(finestreFiglie(*w, QStringLiteral("frmPrimaNota")).size(), 2);
        for (QMdiSubWindow* s : w->mdiArea()->subWindowList()) {
            auto* box = s->widget()->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"));
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Fattura Nr.0001"));
        }
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The answers are used up in the order given. Yes is for the quit question; the two No are
        // for the two pre-filled entries that are still open as the program closes.
        env.msg().answer(MsgResult::Yes);
        env.msg().answer(MsgResult::No);
        env.msg().answer(MsgResult::No);
        w->close();
    }

    // The three list reports: their definitions read the main database and
    // print what the program's description asks.
    void elenchiStampati()
    {
        cTestEnv env;
        env.useSqlite();
        copiaReport(env, {"CategorieValoreMagazzino", "RiepilogoClienti", "RiepilogoFornitori"});
        // Two customers and one supplier, so that each of the two lists has something to print.
        inserisci(QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, CITTA) VALUES "
                                 "(1, 1, 'C', 'Rossi Mario', 'Roma'), (2, 2, 'F', 'Fornitore Uno', 'Milano'), "
                                 "(3, 3, 'C', 'Bianchi Srl', 'Torino')"));
        inserisci(QStringLiteral("INSERT INTO CategorieMerceologiche (RID, CODICE, DESCRIZIONE) VALUES (2, 'VIT', 'Viteria')"));
        if (QTest::currentTestFailed())
            return;
        // The last argument fixes the key of the warehouse at 50, which the stock rows below refer
        // to. Category, warehouse and products are therefore written before the stock.
        QVERIFY(cDatiTest().magazzino(QStringLiteral("C"), QStringLiteral("Centrale"), 50));
        inserisci(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_CATEGORIA) VALUES "
                                 "(101, 'V1', 'Vite', 2), (102, 'V2', 'Bullone', 2)"));
        inserisci(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES "
                                 "(101, 50, 2.5, 10), (102, 50, 1, 4)"));
        if (QTest::currentTestFailed())
            return;
        auto* w = new frmMain;
        w->show();
        // Goes through the whole area and keeps the last preview, which is the one just opened, as
        // the windows are listed in order of creation. It gives null while there is none, so the
        // first use is checked before anything is read from it.
        auto ultima = [&] {
            frmPreview* p = nullptr;
            for (QMdiSubWindow* s : w->mdiArea()->subWindowList())
                if (auto* f = qobject_cast<frmPreview*>(s->widget()))
                    p = f;
            return p;
        };
        w->voce(QStringLiteral("mnuStampaClienti"))->trigger();
        QVERIFY(ultima());
        QCOMPARE(ultima()->windowTitle(), QStringLiteral("Stampa Elenco Contatti"));
        QVERIFY(ultima()->reportFile().endsWith(QStringLiteral("RiepilogoClienti.rpt")));
        QCOMPARE(ultima()->pageCount(), 1);
        QVERIFY(ultima()->document());
        w->voce(QStringLiteral("mnuStampaFornitori"))->trigger();
        QCOMPARE(ultima()->windowTitle(), QStringLiteral("Stampa Elenco Fornitori"));
        QCOMPARE(ultima()->pageCount(), 1);
        w->voce(QStringLiteral("mnuCategoriaValoreMagazzino"))->trigger();
        QCOMPARE(ultima()->windowTitle(), QStringLiteral("Categorie Valore Magazzino"));
        QCOMPARE(ultima()->pageCount(), 1);
        QCOMPARE(env.msg().calls().size(), 0);
        w->setAttribute(Qt::WA_DeleteOnClose);
        env.msg().answer(MsgResult::Yes);
        w->close();
    }

    // The modal windows of the tools menu.
    void comandiModali_data()
    {
        QTest::addColumn<QString>("voce");
        // The object name of the dialog, which is what cModali notes for each modal window it
        // meets.
        QTest::addColumn<QString>("finestra");
        QTest::newRow("numeratori") << "mnuNumeratori" << "frmNumeratori";
        QTest::newRow("opzioni") << "mnuOpzioni" << "frmOpzioni";
        QTest::newRow("ricalcolo") << "mnuRicalcoloGiacenze" << "frmRicalcoloGiacenze";
        QTest::newRow("password") << "mnuCambiaPW" << "frmCambiaPW";
        QTest::newRow("informazioni") << "mnuInfo" << "frmInformazioni";
        QTest::newRow("aggiornamenti") << "mnuCheckUpgrade" << "frmMessageAdv";
    }
    void comandiModali()
    {
        QFETCH(QString, voce);
        QFETCH(QString, finestra);
        cTestEnv env;
        env.useSqlite();
        // A version far above the program's own, so that the update check has something newer to
        // announce. It matters to that row alone, and cleanup empties it again.
        gUltimaVersione = QStringLiteral("999.0.0");
        frmMain w;
        cModali modali;
        // Asked for before the trigger, because the trigger returns only once the dialog is
        // closed. The list of windows seen must then hold exactly this one: a second dialog or
        // none at all fails.
        modali.rifiuta();
        w.voce(voce)->trigger();
        QCOMPARE(modali.visti, QStringList{finestra});
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // "&Finestre" lists the open child windows and brings the chosen one
    // forward; with none open it is not in the bar.
    void menuFinestre()
    {
        cTestEnv env;
        env.useSqlite();
        auto* w = new frmMain;
        w->show();
        QMenu* m = w->menu(QStringLiteral("mnuWindow"));
        QVERIFY(!m->menuAction()->isVisible());
        w->voce(QStringLiteral("mnuFasceClienti"))->trigger();
        w->voce(QStringLiteral("mnuTab4"))->trigger();
        // The list is given time to follow the windows as they open, hence the waiting form.
        QTRY_COMPARE(m->actions().size(), 2);
        QVERIFY(m->menuAction()->isVisible());
        // Each line is the number of the window as mnemonic, then its title, in the order of
        // opening.
        QCOMPARE(m->actions().at(0)->text(), QStringLiteral("&1 Fasce Clienti"));
        QCOMPARE(m->actions().at(1)->text(), QStringLiteral("&2 Gruppi Merceologici"));
        // The check mark is on the active window, here the one opened last. Choosing the other
        // line must make that one active.
        QVERIFY(m->actions().at(1)->isChecked());
        m->actions().at(0)->trigger();
        QCOMPARE(w->mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Fasce Clienti"));
        env.msg().answer(MsgResult::No);
        w->mdiArea()->closeAllSubWindows();
        // The lines go as the frames are deleted by the event loop. With the last of them the menu
        // leaves the bar again.
        QTRY_COMPARE(m->actions().size(), 0);
        QVERIFY(!m->menuAction()->isVisible());
        w->setAttribute(Qt::WA_DeleteOnClose);
        env.msg().answer(MsgResult::Yes);
        w->close();
    }

    // Help without a help document: each item says so.
    void guidaNonDisponibile()
    {
        cTestEnv env;
        env.useSqlite();
        frmMain w;
        for (const char* n : {"mnuHelpIndex", "mnuSommario", "mnuTrovaArgomento"})
            w.voce(QString::fromLatin1(n))->trigger();
        // Three equal texts, one for each item: every item has to answer for itself.
        QCOMPARE(env.msg().texts(), QStringList(3, QStringLiteral("Guida non disponibile!")));
        for (const cScriptedCall& c : env.msg().calls())
            QCOMPARE(c.icon, MsgIcon::Critical);
    }

    // The counter-sales client's button: there when the client's program
    // file is in its folder at load time; it starts the client detached.
    void pulsanteVenditaBanco()
    {
        cTestEnv env;
        env.useSqlite();
        {
            // Without the program file the button is not created at all, so voce() gives null; it
            // is not a hidden button. The folder is looked at while the window loads, and this is
            // why a second window is built once the file exists.
            frmMain w;
            QVERIFY(!w.voce(QStringLiteral("VenditaBanco")));
        }
        const QString cartella = env.programFolder() + QStringLiteral("/prgQuarneloClientVB");
        QVERIFY(QDir().mkpath(cartella));
        const QString segno = env.dir() + QStringLiteral("/avviato.txt");
        {
            QFile f(frmMain::fileClientVB());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(segno).toUtf8());
            // Closed before the program is started, so that the script is complete on disk and no
            // longer open for writing. It also needs the execute permission set below in order to
            // run.
            f.close();
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        }
        QCOMPARE(frmMain::fileClientVB(), cartella + QStringLiteral("/prgQuarneloClientVB"));
        frmMain w;
        QStringList attesi;
        for (const auto& p : pulsantiAttesi())
            attesi << p.first;
        // The button comes after all the others, with no separator ahead of it.
        attesi << QStringLiteral("VenditaBanco");
        QCOMPARE(barraStrumenti(w, false), attesi);
        QAction* vb = w.voce(QStringLiteral("VenditaBanco"));
        QCOMPARE(vb->toolTip(), QStringLiteral("Vendita al Banco"));
        QVERIFY(vb->isVisible());
        QVERIFY(w.tlbMain()->isVisibleTo(&w));
        vb->trigger();
        // Started without arguments.
        QTRY_VERIFY(QFile::exists(segno));
        // Opens and reads the file afresh at each attempt, and gives an empty text while it cannot
        // be opened.
        auto contenuto = [&] {
            QFile f(segno);
            return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
        };
        // A second wait is needed after the one for the file: the shell creates it at the
        // redirection, a moment before the text is written. "0" means that no argument was passed.
        QTRY_COMPARE(contenuto(), QByteArray("0"));
        QCOMPARE(env.msg().calls().size(), 0);

        // A client removed after loading: the click reports the failure.
        QFile::remove(frmMain::fileClientVB());
        // The button outlives the file, since the folder is not looked at again. Starting the
        // client then fails, and the click must end in one error window that names the toolbar
        // handler.
        vb->trigger();
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().last().error.routine, QStringLiteral("tlbMain_ButtonClick"));
    }

    // The statements of a customer or supplier: after a search among the
    // parties of that kind, or straight to the whole account.
    void estratti()
    {
        cTestEnv env;
        env.useSqlite();
        // The two customers are entered against the alphabet, so that a list in order of insertion
        // would be noticed, and the supplier between them must not appear among the customers.
        inserisci(QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE) VALUES "
                                 "(21, 1, 'C', 'Zeta Srl'), (22, 2, 'F', 'Fornitore'), (23, 3, 'C', 'Alfa Spa')"));
        if (QTest::currentTestFailed())
            return;
        // Two different accounts, so that the recorded calls show which one was passed for which
        // kind of party.
        gContoClienti = 41;
        gContoFornitori = 42;
        frmMain w;
        QList<QPair<qint32, qint32>> aperti;
        // The program opens the statement window; without an opener the
        // entries are hidden.
        QVERIFY(w.voce(QStringLiteral("mnuEstrattoClienti"))->isVisible());
        // An empty opener hides the statement entries, and giving one brings them back.
        w.impostaApriEstrattoConto({});
        QVERIFY(!w.voce(QStringLiteral("mnuEstrattoClienti"))->isVisible());
        w.impostaApriEstrattoConto([&](qint32 c, qint32 p) { aperti << qMakePair(c, p); });
        QVERIFY(w.voce(QStringLiteral("mnuEstrattoClienti"))->isVisible());

        // A row chosen: that party's statement. The list holds customers
        // only, by name.
        cModali modali;
        // Filled while the dialog is up and compared after it has closed, as its list no longer
        // exists then.
        QStringList righe;
        modali.poi([&](QWidget* d) {
            auto* lista = d->findChild<cListView*>(QStringLiteral("lswMain"));
            for (int i = 0; i < lista->rowCount(); ++i)
                righe << lista->text(i, 1);
            // The second row, index 1, is "Zeta Srl" with key 21. Choosing a row other than the
            // first shows that the selection counts, and the call expected from it is account 41
            // with party 21.
            lista->setCurrentItem(lista->row(1), 0);
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        w.voce(QStringLiteral("mnuEstrattoClienti"))->trigger();
        QCOMPARE(righe, (QStringList{"Alfa Spa", "Zeta Srl"}));
        QCOMPARE(aperti, (QList<QPair<qint32, qint32>>{{41, 21}}));
        // A cancelled search opens nothing.
        modali.rifiuta();
        w.voce(QStringLiteral("mnuEstrattoFornitore"))->trigger();
        // Still the one from before: a rejected search must not fall back on the whole account.
        QCOMPARE(aperti.size(), 1);
        QCOMPARE(modali.visti, (QStringList{"frmRicerca", "frmRicerca"}));
        // With NoShowCptEstratto the whole account, no search.
        gNoShowCptEstratto = 1;
        w.voce(QStringLiteral("mnuEstrattoFornitore"))->trigger();
        w.voce(QStringLiteral("mnuEstrattoClienti"))->trigger();
        w.voce(QStringLiteral("mnuEstrattoGenerico"))->trigger();
        // The record builds up over the test: the party chosen first, then the two whole accounts
        // with -1 for the party, and last the general statement, with -1 for the account as well.
        QCOMPARE(aperti, (QList<QPair<qint32, qint32>>{{41, 21}, {42, -1}, {41, -1}, {-1, -1}}));
        QCOMPARE(modali.visti.size(), 2);
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // The customer export, byte for byte: Windows-1252, CR LF, every field
    // followed by ";", rows in ascending number, parties without payment,
    // bank or band included, a field holding ";" or a quote quoted.
    void esportazioneClienti()
    {
        cTestEnv env;
        env.useSqlite();
        inserisci(QStringLiteral("INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (1, 'RB30', 'Ri.Ba. 30 gg')"));
        inserisci(QStringLiteral("INSERT INTO Banche (RID, CODICE, DESCRIZIONE, AGENZIA) VALUES (1, 'BPM', 'Banca Popolare', 'Ag. 4')"));
        inserisci(QStringLiteral("INSERT INTO FasceClienti (RID, CODICE, DESCRIZIONE) VALUES (1, 'ORO', 'Clienti oro')"));
        // Key 1 has number 2 and the next party has key 2 with number 1, so rows in key order
        // would fail. This one also has no customer band, the other no payment and no bank: a
        // query that joins too strictly would lose them both.
        inserisci(QStringLiteral(
            "INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, INDIRIZZO, CIVICO, CAP, CITTA, PROVINCIA, "
            "DATANASCITA, PIVA, FK_PAGAMENTO, LISTINO, SCONTO, FK_BANCA, FK_FASCIACLIENTE, FIDO) VALUES "
            "(1, 2, 'C', 'Bar; Sport', 'Via Roma', '3', '00100', 'Roma', 'RM', '1980-05-12 00:00:00', "
            "'01234567890', 1, 2, 12.5, 1, NULL, 1500.5)"));
        // The pair of single quotes is SQL for one apostrophe; the name stored is L'Angolo
        // "Caffè", with double quotes inside.
        inserisci(QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, FK_FASCIACLIENTE) VALUES "
                                 "(2, 1, 'C', 'L''Angolo \"Caffè\"', 1)"));
        inserisci(QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE) VALUES (3, 3, 'F', 'Fornitore')"));
        if (QTest::currentTestFailed())
            return;

        const QStringList nomi = QStringLiteral(
            "Progressivo,CodiceExtra,Denominazione,Indirizzo,Civico,CAP,Citta,Provincia,DataNascita,CodiceFiscale,"
            "PartitaIVA,TelUfficio1,TelUfficio2,TelUfficio3,Fax,Cellulare,Email,Referente,IndirizzoDest,CivicoDest,"
            "CAPDest,CittaDest,ProvinciaDest,CodicePagamento,DescrizionePagamento,Listino,Sconto,CodiceBanca,"
            "DescrizioneBanca,AgenziaBanca,IBAN,CodiceFasciaCliente,DescrizioneFasciaCliente,Fido").split(u',');
        QCOMPARE(nomi.size(), 34);
        // Builds a row from the fields that have a value and leaves the others empty. The
        // separator follows every field, the last one included, so a row has 34 of them before its
        // line end.
        auto riga = [&](const QHash<QString, QString>& valori) -> QString {
            QString r;
            for (const QString& n : nomi)
                r += valori.value(n) + u';';
            return r + QStringLiteral("\r\n");
        };
        QString atteso = nomi.join(u';') + QStringLiteral(";\r\n");
        // Double quotes inside the field are doubled and the whole is put in quotes, while the
        // apostrophe needs nothing. Numbers that are not set come out as 0, texts that are not set
        // come out empty.
        atteso += riga({{"Progressivo", "1"},
                        {"Denominazione", "\"L'Angolo \"\"Caffè\"\"\""},
                        {"Listino", "0"},
                        {"Sconto", "0"},
                        {"CodiceFasciaCliente", "ORO"},
                        {"DescrizioneFasciaCliente", "Clienti oro"},
                        {"Fido", "0"}});
        // The ";" alone is reason enough to quote the name. The date 1980-05-12 is written with
        // the day first, 12/05/1980, and 12.5 and 1500.5 take a decimal comma. The postal code
        // keeps its leading zeros, as it is text.
        atteso += riga({{"Progressivo", "2"},
                        {"Denominazione", "\"Bar; Sport\""},
                        {"Indirizzo", "Via Roma"},
                        {"Civico", "3"},
                        {"CAP", "00100"},
                        {"Citta", "Roma"},
                        {"Provincia", "RM"},
                        {"DataNascita", "12/05/1980"},
                        {"PartitaIVA", "01234567890"},
                        {"CodicePagamento", "RB30"},
                        {"DescrizionePagamento", "Ri.Ba. 30 gg"},
                        {"Listino", "2"},
                        {"Sconto", "12,5"},
                        {"CodiceBanca", "BPM"},
                        {"DescrizioneBanca", "Banca Popolare"},
                        {"AgenziaBanca", "Ag. 4"},
                        {"Fido", "1500,5"}});
        // Latin-1 can stand in for Windows-1252 because the two differ only between 0x80 and 0x9F,
        // and no character of that range is used. The next check makes sure that "è" is the single
        // byte E8 on the expected side too, and not the two bytes of UTF-8.
        const QByteArray attesoByte = atteso.toLatin1();
        QVERIFY(attesoByte.contains("Caff\xE8"));

        frmMain w;
        // The name is used as typed: no extension is added.
        const QString file = env.dir() + QStringLiteral("/clienti");
        env.msg().answerFiles({file});
        w.voce(QStringLiteral("mnuEsportaClienti"))->trigger();
        QCOMPARE(messaggi(env), QStringList{QStringLiteral("Esportazione Completata.")});
        QCOMPARE(env.msg().calls().last().icon, MsgIcon::Information);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is opened without the text flag, so the line ends are compared as they are on
        // disk.
        QCOMPARE(f.readAll(), attesoByte);
        f.close();

        // Suppliers only in the supplier export; an existing file replaced
        // after Yes, left alone after No.
        env.msg().clear();
        env.msg().answerFiles({file});
        env.msg().answer(MsgResult::No);
        w.esportaFornitori();
        QCOMPARE(messaggi(env), QStringList{QStringLiteral("File già esistente. Sovrascrivere?")});
        QVERIFY(f.open(QIODevice::ReadOnly));
        // After the No the file must still hold the customers, byte for byte, although a supplier
        // export was asked for.
        QCOMPARE(f.readAll(), attesoByte);
        f.close();
        env.msg().clear();
        env.msg().answerFiles({file});
        env.msg().answer(MsgResult::Yes);
        w.esportaFornitori();
        QCOMPARE(messaggi(env), (QStringList{QStringLiteral("File già esistente. Sovrascrivere?"),
                                                 QStringLiteral("Esportazione Completata.")}));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Cutting at each line feed leaves an empty piece after the final one, so a file with a
        // header and one row gives three.
        const QList<QByteArray> righe = f.readAll().split('\n');
        f.close();
        QCOMPARE(righe.size(), 3); // header, one supplier, the empty rest
        // The number, an empty extra code, then the name: the supplier is number 3.
        QVERIFY(righe[1].startsWith("3;;Fornitore;"));
        QCOMPARE(righe[1].count(';'), 34);
        // A cancelled dialog does nothing.
        env.msg().clear();
        env.msg().answerFiles({});
        w.esportaClienti();
        // The file dialog itself is on the record, so one call is the least there can be; a second
        // would be a message or an error.
        QCOMPARE(env.msg().calls().size(), 1);
        QCOMPARE(env.msg().calls().first().kind, cScriptedCall::File);
    }

    // A failing query leaves the chosen file as it was, and no completion
    // is announced: the file used to be emptied first and "completed"
    // anyway.
    void esportazioneFallitaLasciaIlFile()
    {
        cTestEnv env;
        env.useSqlite();
        frmMain w;
        const QString file = env.dir() + QStringLiteral("/clienti.csv");
        {
            QFile f(file);
            // The inner block closes the file, so the old content is on disk before the export
            // runs.
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("dati di ieri\r\n");
        }
        // The export reads the customer bands, so without their table its query must fail. The
        // table is dropped after the window is built, which leaves the loading of the window out
        // of it.
        inserisci(QStringLiteral("DROP TABLE FasceClienti"));
        if (QTest::currentTestFailed())
            return;
        env.msg().answerFiles({file});
        // The overwrite question comes first, as the file exists. Even with a Yes given, the old
        // content may be replaced only once there is something to put in its place.
        env.msg().answer(MsgResult::Yes);
        w.esportaClienti();
        QVERIFY(!messaggi(env).contains(QStringLiteral("Esportazione Completata.")));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("dati di ieri\r\n"));
        // No temporary file is left behind.
        QCOMPARE(QDir(env.dir()).entryList({QStringLiteral("*clienti*")}, QDir::Files | QDir::Hidden),
                 QStringList{"clienti.csv"});
    }

    // Building the main window turns on gUsaEvtErrore, and from then on a reported error is shown
    // in the error window. The module named by the caller must arrive there unchanged.
    void errorsGoThroughTheWindow()
    {
        cTestEnv env;
        env.useSqlite();
        auto* w = new frmMain;
        QVERIFY(gUsaEvtErrore);
        segnalaErrore(3, QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("frmIva"), QStringLiteral("saveRecord"));
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().first().error.modulo, QStringLiteral("frmIva"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        env.msg().answer(MsgResult::Yes);
        w->close();
    }

    // The same window is refused the exit and then granted it. After the No everything must be as
    // before: the window in sight, its child still open, the connection and the global pointer in
    // place.
    void closeAsksAndReleases()
    {
        cTestEnv env;
        env.useSqlite();
        frmMain w;
        w.show();
        w.voce(QStringLiteral("mnuFasceClienti"))->trigger();
        env.msg().answer(MsgResult::No);
        w.voce(QStringLiteral("mnuEsci"))->trigger();
        QVERIFY(w.isVisible());
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(env.msg().calls().last().text, QStringLiteral("Terminare l'esecuzione del programma?"));
        QCOMPARE(env.msg().calls().last().buttons, MsgButtons::YesNo);
        QCOMPARE(env.msg().calls().last().icon, MsgIcon::Question);
        QVERIFY(gAdoSqlServer);
        QVERIFY(gFrmMain == &w);
        env.msg().answer(MsgResult::Yes);
        // close() gives true when the closing is accepted. The window is on the stack and not
        // deleted by it, so the globals checked below must have been released by the closing
        // itself and not by the destructor.
        QVERIFY(w.close());
        QVERIFY(!gAdoSqlServer);
        QVERIFY(!gCError);
        QVERIFY(!gFrmMain);
    }

    // "Opzioni Server" from the menu: the dialog over the main window, and
    // the message with the restart sentence after saving.
    void opzioniServerDalMenu()
    {
        cTestEnv env;
        env.useSqlite();
        // The dialog shows and saves the settings of the server, so they are read from the program
        // folder before the window is built.
        leggiImpostazioniServer(cPaths::programFolder());
        frmMain w;
        cModali modali;
        QWidget* padre = nullptr;
        // Runs while the dialog is up. The parent is noted here because the dialog can no longer
        // be asked afterwards; the reject after the click makes sure that the menu command
        // returns.
        modali.poi([&padre](QWidget* d) {
            padre = d->parentWidget();
            d->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            static_cast<QDialog*>(d)->reject();
        });
        w.voce(QStringLiteral("optServer"))->trigger();
        QCOMPARE(modali.visti, QStringList{QStringLiteral("frmOptionServer")});
        QCOMPARE(padre, &w);
        QCOMPARE(env.msg().texts(),
                 QStringList{QStringLiteral("Le impostazioni correnti sono state salvate.\nPer rendere effettive le "
                                            "modifiche sarà necessario riavviare il programma.")});
    }

    // The status bar describes the connection without its password.
    void statoServerMascherato()
    {
        cTestEnv env;
        cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("DBType"), QStringLiteral("0"));
        // The mixed case of the password's key is on purpose: connection strings do not
        // distinguish case, so the masking must not either. The source name and the user stay
        // readable.
        cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QStringLiteral("SqlSrv"),
                               QStringLiteral("DSN=Ditta;UID=sa;pWd=Segreto99"));
        leggiImpostazioniServer(cPaths::programFolder());
        frmMain w;
        const QString t = w.findChild<QLabel*>(QStringLiteral("pnlServer"))->text();
        QVERIFY(t.startsWith(QStringLiteral("SQL Server: DSN=Ditta;UID=sa;pWd=*")));
        QVERIFY(!t.contains(QStringLiteral("Segreto99")));
        // The tooltip is checked on its own, because it could hold the full connection string
        // while the text of the panel is masked.
        QVERIFY(!w.findChild<QLabel*>(QStringLiteral("pnlServer"))->toolTip().contains(QStringLiteral("Segreto99")));
    }

    void noQuestionWhileErrorWindowIsUp()
    {
        cTestEnv env;
        env.useSqlite();
        frmMain w;
        w.show();
        // With the flag up the window must close at once. No answer is scripted, and the empty
        // record of calls shows that the quit question was not put.
        gErroreInCorso = true;
        QVERIFY(w.close());
        QCOMPARE(env.msg().calls().size(), 0);
    }
};

// Creates the application object that the widgets need and runs the private slots in the order of
// their declaration, so a global left changed by one test would be met by the next.
QTEST_MAIN(TestFrmMain)
#include "tst_frmMain.moc"
