/*
 * Holds the main window's menu tree, toolbar buttons and drawn icons as static tables, and binds
 * command names to the actions that carry them out. The tables are joined by plain strings: an
 * entry's name is the key under which aggiungiVociMenu registers its handler, and its picture key
 * is looked up in the colour table that iconaMenu draws from. Besides the menu commands,
 * aggiungiVociMenu installs the callbacks through which documents, party cards and journal windows
 * open one another. Handlers and callbacks keep a plain pointer to the main window, so it must
 * outlive every use of them.
 */
#include "bVociMenu.h"
#include "maintenance/ui/bComandiManutenzione.h"

#include "common/ui/frmBanche.h"
#include "common/ui/frmIva.h"
#include "printing/ui/frmPreview.h"
#include "common/ui/frmSimpleForm.h"
#include "parties/ui/frmVenditore.h"
#include "doctypes/ui/frmCausali.h"
#include "docgen/ui/frmSelezionaDocumento.h"
#include "documents/cSalvaDocumento.h"
#include "docgen/ui/frmDocumentiWizard.h"
#include "docgen/ui/frmElencoDocGenerati.h"
#include "docgen/ui/frmGeneraMovimento.h"
#include "documents/ui/frmMovimento.h"
#include "doctypes/ui/frmPianoConti.h"
#include "doctypes/ui/frmTipoDocumento.h"
#include "accounting/ui/frmPrimaNota.h"
#include "accounting/ui/frmEstrattoConto.h"
#include "accounting/ui/frmEstrattoTotale.h"
#include "accounting/ui/frmRiepilogoScadenze.h"
#include "frmMain.h"
#include "pricing/ui/frmCategoriaSconti.h"
#include "pricing/ui/frmDataProdotti.h"
#include "pricing/ui/frmRangePrezzi.h"
#include "pricing/ui/frmScontiImmediati.h"
#include "parties/ui/frmAnagrafica.h"
#include "parties/ui/frmListini.h"
#include "parties/ui/frmRubrica.h"
#include "summaries/ui/frmSellOut.h"
#include "views/ui/frmGiacenzaSemplificata.h"
#include "views/ui/frmRiepilogoMovimenti.h"
#include "views/ui/frmRiepilogoProdotti.h"
#include "views/ui/frmStoricoProdotto.h"
#include "views/ui/frmGeneraBarCodeIntoProdotti.h"
#include "views/ui/frmStampaBarCode.h"
#include "imports/ui/frmImportaListino.h"
#include "imports/ui/frmImportazioneProdotti.h"
#include "parties/ui/frmPagamenti.h"
#include "orders/ui/frmDistintaBase.h"
#include "products/ui/frmProdotto.h"
#include "maintenance/ui/frmRicalcoloGiacenze.h"
#include "startup/ui/frmNumeratori.h"
#include "startup/ui/frmOpzioni.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSet>

namespace {

// Builds the entry of a menu that holds other entries. The menus of the bar itself pass {} as the
// parent; a nested one passes the name of the menu it sits in.
cVoceMenu menu(const QString& padre, const QString& nome, const QString& caption, const QString& icona = {})
{
    return {cVoceMenu::Menu, padre, nome, caption, icona};
}
// Builds the entry of a command. Its name doubles as the key given to impostaComando, so the two
// spellings must be identical for a click to find its handler.
cVoceMenu voce(const QString& padre, const QString& nome, const QString& caption, const QString& icona = {})
{
    return {cVoceMenu::Voce, padre, nome, caption, icona};
}
// A separator shows no text, so caption and picture stay empty, but it still has a name of its own
// in the list.
cVoceMenu sep(const QString& padre, const QString& nome)
{
    return {cVoceMenu::Separatore, padre, nome, QString(), QString()};
}

} // namespace

// The menu tree as a flat list in which each entry names its parent. Every submenu is listed
// before its own entries, so a single pass from top to bottom meets a parent before its children;
// keep that order when adding entries. The list is built on the first call and the same object is
// returned afterwards, so the reference stays valid.
const QList<cVoceMenu>& vociBarraMenu()
{
    // The lambda is called on the spot and runs only once. What vociAltreTabelle() returns at that
    // moment is therefore fixed in the menu for the rest of the session.
    static const QList<cVoceMenu> voci = [] {
        QList<cVoceMenu> v;
        // The names of the menus are held in locals because each is used twice, as the menu's own
        // name and as the parent of its entries. Sharing one constant keeps the two from drifting
        // apart.
        const QString file = QStringLiteral("mnuFile");
        v << menu({}, file, QStringLiteral("&File")) << voce(file, QStringLiteral("mnuEsci"), QStringLiteral("&Esci"), QStringLiteral("Esci"));

        const QString tab = QStringLiteral("mnuTabelle");
        // The & in a caption marks the letter that picks the entry from the keyboard. It need not
        // be the first one: Sco&nti Immediati answers to N, while Categorie &Sconti keeps S.
        v << menu({}, tab, QStringLiteral("&Tabelle"))
          << voce(tab, QStringLiteral("mnuAnagrafica"), QStringLiteral("&Anagrafica Clienti/Fornitori"), QStringLiteral("Anagrafica"))
          << voce(tab, QStringLiteral("mnuProdotti"), QStringLiteral("P&rodotti"), QStringLiteral("Prodotti"))
          << voce(tab, QStringLiteral("mnuDistintaBase"), QStringLiteral("&Distinata Base"), QStringLiteral("DistintaBase"))
          << voce(tab, QStringLiteral("mnuMovimenti"), QStringLiteral("&Movimenti"), QStringLiteral("Movimenti"))
          << voce(tab, QStringLiteral("mnuOrdini"), QStringLiteral("&Ordini"), QStringLiteral("Ordini"))
          << voce(tab, QStringLiteral("mnuPagamenti"), QStringLiteral("&Pagamenti"), QStringLiteral("Pagamenti"))
          << voce(tab, QStringLiteral("mnuBanche"), QStringLiteral("&Banche"), QStringLiteral("Banche"))
          << voce(tab, QStringLiteral("mnuVenditori"), QStringLiteral("&Venditori"), QStringLiteral("Venditori"))
          << sep(tab, QStringLiteral("sepTabelle1"))
          << voce(tab, QStringLiteral("mnuTipiDocumenti"), QStringLiteral("&Tipi di Documento"), QStringLiteral("Tipodoc"))
          << voce(tab, QStringLiteral("mnuIva"), QStringLiteral("Aliquote &Iva"), QStringLiteral("IVA"))
          << voce(tab, QStringLiteral("mnuFasceClienti"), QStringLiteral("&Fasce Clienti"), QStringLiteral("Generic"))
          << voce(tab, QStringLiteral("mnuCatSconti"), QStringLiteral("Categorie &Sconti"), QStringLiteral("Catsco"))
          << voce(tab, QStringLiteral("mnuScontiImmediati"), QStringLiteral("Sco&nti Immediati"), QStringLiteral("ScoImm"))
          << voce(tab, QStringLiteral("mnuCollezioni"), QStringLiteral("Colle&zioni"), QStringLiteral("Generic"))
          << sep(tab, QStringLiteral("sepTabelle2"))
          << voce(tab, QStringLiteral("mnuListini"), QStringLiteral("&Listini"), QStringLiteral("Listino"))
          << voce(tab, QStringLiteral("mnuNumeratori"), QStringLiteral("Numeratori"), QStringLiteral("Numeratori"))
          << voce(tab, QStringLiteral("mnuRubrica"), QStringLiteral("&Rubrica"), QStringLiteral("Rubrica"))
          << menu(tab, QStringLiteral("mnuAltreTab"), QStringLiteral("A&ltre Tabelle"), QStringLiteral("Altre"));
        // aggiungiVociMenu walks this same list to register the handlers, so a table added to
        // vociAltreTabelle() gets its menu entry and its command together, with no line to add
        // here.
        for (const cVoceTabella& t : vociAltreTabelle())
            v << voce(QStringLiteral("mnuAltreTab"), t.sMenu, t.sVoce);

        const QString cont = QStringLiteral("mnuContabilita");
        const QString doc = QStringLiteral("mnuDocumenti");
        const QString estr = QStringLiteral("mnuEstratti");
        // In the Documenti submenu the index in parentheses is part of the name, not a subscript.
        // The handlers of mnudocumento(0) and mnudocumento(1) are registered with exactly these
        // strings, so renumbering the entries means changing aggiungiVociMenu as well.
        v << menu({}, cont, QStringLiteral("&Contabilità"))
          << voce(cont, QStringLiteral("mnuPNota"), QStringLiteral("Prima &Nota"), QStringLiteral("PrimaNota"))
          << voce(cont, QStringLiteral("mnuPianoConti"), QStringLiteral("&Piano dei Conti"), QStringLiteral("PianoConti"))
          << voce(cont, QStringLiteral("mnuCausali"), QStringLiteral("&Causali Contabili"), QStringLiteral("Causali"))
          << menu(cont, doc, QStringLiteral("&Documenti"), QStringLiteral("Movimenti"))
          << voce(doc, QStringLiteral("mnudocumento(0)"), QStringLiteral("&Creazione guidata Documenti"), QStringLiteral("Wizard"))
          << voce(doc, QStringLiteral("mnudocumento(1)"), QStringLiteral("&Seleziona Documento esistente..."), QStringLiteral("Anteprima"))
          << sep(doc, QStringLiteral("mnudocumento(2)"))
          << voce(doc, QStringLiteral("mnudocumento(3)"), QStringLiteral("(Nessun Documento)"))
          << menu(cont, estr, QStringLiteral("&Estratti Conto"), QStringLiteral("Estratto"))
          << voce(estr, QStringLiteral("mnuEstrattoClienti"), QStringLiteral("&Cliente"), QStringLiteral("EstrattoC"))
          << voce(estr, QStringLiteral("mnuEstrattoFornitore"), QStringLiteral("&Fornitore"), QStringLiteral("EstrattoF"))
          << sep(estr, QStringLiteral("sepEstratti"))
          << voce(estr, QStringLiteral("mnuEstrattoGenerico"), QStringLiteral("&Generico"), QStringLiteral("Estratto"))
          << voce(estr, QStringLiteral("mnuEstrattoTotale"), QStringLiteral("&Saldi Contropartite"), QStringLiteral("estrattoTotale"));

        const QString riep = QStringLiteral("mnuRiepiloghi");
        const QString stampe = QStringLiteral("mnuStampe");
        const QString esporta = QStringLiteral("mnuEsportaAnagrafiche");
        // Nesting goes three levels deep here: Esporta sits in Anagrafiche, which sits in
        // Riepiloghi. The parent argument decides where an entry belongs, not the line before it:
        // Sell Out comes after the export entries but names riep, so it is an entry of Riepiloghi.
        v << menu({}, riep, QStringLiteral("&Riepiloghi"))
          << voce(riep, QStringLiteral("mnuRiepilogoScadenze"), QStringLiteral("&Scadenze"), QStringLiteral("Scadenze"))
          << voce(riep, QStringLiteral("mnuRiepilogoMovimenti"), QStringLiteral("&Movimenti"), QStringLiteral("Anteprima"))
          << voce(riep, QStringLiteral("mnuGiacenze"), QStringLiteral("&Giacenze dettagliate"), QStringLiteral("Giacenze"))
          << voce(riep, QStringLiteral("mnuStoricoProdotto"), QStringLiteral("&Storico Prodotto"), QStringLiteral("Anteprima"))
          << voce(riep, QStringLiteral("mnuCategoriaValoreMagazzino"), QStringLiteral("&Categorie Valore Magazzino"), QStringLiteral("Anteprima"))
          << menu(riep, stampe, QStringLiteral("&Anagrafiche"), QStringLiteral("Altre"))
          << voce(stampe, QStringLiteral("mnuStampaClienti"), QStringLiteral("&Clienti"))
          << voce(stampe, QStringLiteral("mnuStampaFornitori"), QStringLiteral("&Fornitori"))
          << voce(stampe, QStringLiteral("mnuStampaProdotti"), QStringLiteral("&Prodotti"))
          << sep(stampe, QStringLiteral("sepStampe"))
          << menu(stampe, esporta, QStringLiteral("&Esporta"))
          << voce(esporta, QStringLiteral("mnuEsportaClienti"), QStringLiteral("&Clienti"))
          << voce(esporta, QStringLiteral("mnuEsportaFornitori"), QStringLiteral("&Fornitori"))
          << voce(riep, QStringLiteral("mnuSellOut"), QStringLiteral("Sell &Out"), QStringLiteral("SellOut"));

        const QString str = QStringLiteral("mnuStrumenti");
        const QString diag = QStringLiteral("mnuDiagnostica");
        const QString patch = QStringLiteral("mnuPatch");
        // The names are used as they stand, mnuRpristinaBackup included: its handler is registered
        // under the same spelling, and changing one side alone would leave the entry without its
        // command. The same names also serve as keys in voceSegnalaErrori, for example mnuQuery
        // and mnuPatch1_9_21.
        v << menu({}, str, QStringLiteral("&Strumenti"))
          << voce(str, QStringLiteral("mnuOpzioni"), QStringLiteral("Opzioni Generali"), QStringLiteral("Opzioni"))
          << voce(str, QStringLiteral("optServer"), QStringLiteral("Opzioni Server"), QStringLiteral("Opzioniserver"))
          << sep(str, QStringLiteral("sepStrumenti1"))
          << voce(str, QStringLiteral("mnuDocWizard"), QStringLiteral("&Creazione guidata Movimenti/Documenti"), QStringLiteral("Wizard"))
          << voce(str, QStringLiteral("mnuStampaBarCode"), QStringLiteral("&Stampa Codici a Barre"), QStringLiteral("BarCode"))
          << voce(str, QStringLiteral("mnuVariazionePrezziProdotti"), QStringLiteral("&Variazione Prezzi Prodotti"))
          << voce(str, QStringLiteral("mnuImportaListini"), QStringLiteral("&Importa Prezzi Prodotti"))
          << voce(str, QStringLiteral("mnuImportaProdotti"), QStringLiteral("I&mporta Anagrafica Prodotti"), QStringLiteral("Prodotti"))
          << voce(str, QStringLiteral("mnuRicalcoloGiacenze"), QStringLiteral("&Ricalcolo giacenze"), QStringLiteral("Ricalcolo"))
          << menu(str, diag, QStringLiteral("&Avanzate"), QStringLiteral("Altre"))
          << voce(diag, QStringLiteral("mnuComputerList"), QStringLiteral("&Connessioni di rete attive"))
          << sep(diag, QStringLiteral("sepDiagnostica1"))
          << voce(diag, QStringLiteral("mnuDBCompact"), QStringLiteral("Compatta &DataBase"))
          << voce(diag, QStringLiteral("mnuDBBackup"), QStringLiteral("&Esegui il Backup del DataBase"))
          << voce(diag, QStringLiteral("mnuRpristinaBackup"), QStringLiteral("&Ripristina Backup"))
          << voce(diag, QStringLiteral("mnuUpdateDB"), QStringLiteral("&Aggiorna il DataBase"))
          << voce(diag, QStringLiteral("mnuQuery"), QStringLiteral("&Query"))
          << menu(diag, patch, QStringLiteral("&Patch"))
          << voce(patch, QStringLiteral("mnuPatch1_9_21"), QStringLiteral("Bug #1.9.21 (correzione prima nota)"))
          << voce(patch, QStringLiteral("mnuRipristinaCampiDB"), QStringLiteral("Bug #1.2.9 (ricalcolo movimenti)"))
          << sep(diag, QStringLiteral("sepDiagnostica2"))
          << voce(diag, QStringLiteral("mnuGeneraBarCode"), QStringLiteral("&Genera BarCode"))
          << sep(str, QStringLiteral("sepStrumenti2"))
          << voce(str, QStringLiteral("mnuCambiaPW"), QStringLiteral("Cambia &Password"), QStringLiteral("Password"));

        // This menu has no entries in the list, so code that reads the list must accept a menu
        // without children.
        v << menu({}, QStringLiteral("mnuWindow"), QStringLiteral("&Finestre"));

        const QString guida = QStringLiteral("mnuGuida");
        v << menu({}, guida, QStringLiteral("?"))
          << voce(guida, QStringLiteral("mnuHelpIndex"), QStringLiteral("Indice della &Guida"))
          << voce(guida, QStringLiteral("mnuSommario"), QStringLiteral("&Sommario"))
          << voce(guida, QStringLiteral("mnuTrovaArgomento"), QStringLiteral("&Trova argomento"))
          << sep(guida, QStringLiteral("sepGuida"))
          << voce(guida, QStringLiteral("mnuInfo"), QStringLiteral("Informazioni su..."))
          << voce(guida, QStringLiteral("mnuCheckUpgrade"), QStringLiteral("&Verifica aggiornamenti"));
        return v;
    }();
    return voci;
}

// The toolbar from left to right, as pairs of a key and a description. The key of each button is
// also a key of figure(), and for buttons such as Anagrafica or Wizard the same string, without
// the mnu prefix, is registered as a command in aggiungiVociMenu. The pairs with two empty strings
// stand at the start and between the groups of buttons.
const QList<cPulsanteBarra>& pulsantiBarra()
{
    static const QList<cPulsanteBarra> p = {
        {QString(), QString()},
        {QStringLiteral("Anagrafica"), QStringLiteral("Anagrafica Clienti/Fornitori")},
        {QStringLiteral("Prodotti"), QStringLiteral("Anagrafica Prodotti")},
        {QString(), QString()},
        {QStringLiteral("Movimenti"), QStringLiteral("Movimenti: Carico/Scarico/Fatture/ecc...")},
        {QStringLiteral("Wizard"), QStringLiteral("Creazione guidata Documenti")},
        {QStringLiteral("DistintaBase"), QStringLiteral("Distinta Base")},
        {QString(), QString()},
        {QStringLiteral("Ordini"), QStringLiteral("Ordini Cliente")},
        {QStringLiteral("Pagamenti"), QStringLiteral("Pagamenti")},
        {QString(), QString()},
        {QStringLiteral("PrimaNota"), QStringLiteral("Prima Nota")},
        {QStringLiteral("EstrattoClienti"), QStringLiteral("Estratto Conto Cliente")},
        {QStringLiteral("EstrattoFornitori"), QStringLiteral("Estratto Conto Fornitore")},
        {QStringLiteral("Estratto"), QStringLiteral("Estratto Conto Generico")},
        {QStringLiteral("Rubrica"), QStringLiteral("Rubrica")},
    };
    return p;
}

// Looks the name up exactly, upper and lower case included, and gives false for a name not in the
// set: mnuQuery gives true, mnuDBBackup false. A command renamed in the menu must be renamed here
// too, or it silently changes group.
bool voceSegnalaErrori(const QString& sNome)
{
    // The list reports report their failures; the commands whose failures
    // nothing else handles report them too, so that none is lost.
    static const QSet<QString> segnalate = {
        QStringLiteral("mnuCategoriaValoreMagazzino"), QStringLiteral("mnuStampaClienti"),
        QStringLiteral("mnuStampaFornitori"), QStringLiteral("mnuEstrattoClienti"),
        QStringLiteral("mnuEstrattoFornitore"), QStringLiteral("mnuVariazionePrezziProdotti"),
        QStringLiteral("mnuImportaListini"), QStringLiteral("mnuRicalcoloGiacenze"),
        QStringLiteral("mnuComputerList"), QStringLiteral("mnuQuery"),
        QStringLiteral("mnuPatch1_9_21"), QStringLiteral("mnuCheckUpgrade")};
    return segnalate.contains(sNome);
}

// ---------------------------------------------------------------------------
// Pictures: a tile of its own colour with a short mark, so that each task
// is told apart at a glance.

namespace {

// What is needed to draw one picture. The length of the mark matters as well as its text, because
// disegna picks the letter size from it; the marks in the table have one to three characters.
struct cFigura {
    QColor colore;
    QString sigla;
};

// Maps picture keys to their tiles. Keys are case-sensitive, so estrattoTotale keeps its small
// initial to match the menu entry. A task that has different keys in the toolbar and in the menu
// is listed twice with the same look: EstrattoClienti and EstrattoC share colour and mark, and so
// do EstrattoFornitori and EstrattoF. Change such pairs together.
const QHash<QString, cFigura>& figure()
{
    static const QHash<QString, cFigura> f = {
        {QStringLiteral("Anagrafica"), {QColor(41, 98, 168), QStringLiteral("A")}},
        {QStringLiteral("Prodotti"), {QColor(214, 122, 31), QStringLiteral("P")}},
        {QStringLiteral("Movimenti"), {QColor(46, 139, 87), QStringLiteral("M")}},
        {QStringLiteral("Wizard"), {QColor(128, 72, 168), QStringLiteral("W")}},
        {QStringLiteral("DistintaBase"), {QColor(150, 110, 60), QStringLiteral("DB")}},
        {QStringLiteral("Ordini"), {QColor(110, 110, 110), QStringLiteral("O")}},
        {QStringLiteral("Pagamenti"), {QColor(0, 128, 128), QStringLiteral("€")}},
        {QStringLiteral("PrimaNota"), {QColor(178, 34, 52), QStringLiteral("PN")}},
        {QStringLiteral("EstrattoClienti"), {QColor(30, 110, 190), QStringLiteral("EC")}},
        {QStringLiteral("EstrattoFornitori"), {QColor(200, 90, 20), QStringLiteral("EF")}},
        {QStringLiteral("Estratto"), {QColor(90, 90, 150), QStringLiteral("E")}},
        {QStringLiteral("Rubrica"), {QColor(70, 130, 70), QStringLiteral("R")}},
        {QStringLiteral("VenditaBanco"), {QColor(220, 160, 0), QStringLiteral("VB")}},
        {QStringLiteral("estrattoTotale"), {QColor(60, 60, 120), QStringLiteral("Σ")}},
        {QStringLiteral("Password"), {QColor(120, 120, 40), QStringLiteral("PW")}},
        {QStringLiteral("Esci"), {QColor(190, 40, 40), QStringLiteral("X")}},
        {QStringLiteral("Anteprima"), {QColor(80, 120, 160), QStringLiteral("▤")}},
        {QStringLiteral("Causali"), {QColor(150, 60, 100), QStringLiteral("C")}},
        {QStringLiteral("EstrattoC"), {QColor(30, 110, 190), QStringLiteral("EC")}},
        {QStringLiteral("EstrattoF"), {QColor(200, 90, 20), QStringLiteral("EF")}},
        {QStringLiteral("Opzioni"), {QColor(90, 90, 90), QStringLiteral("⚙")}},
        {QStringLiteral("PianoConti"), {QColor(120, 40, 40), QStringLiteral("PC")}},
        {QStringLiteral("Ricerca"), {QColor(80, 80, 80), QStringLiteral("?")}},
        {QStringLiteral("Scadenze"), {QColor(170, 80, 40), QStringLiteral("S")}},
        {QStringLiteral("Listino"), {QColor(40, 120, 100), QStringLiteral("L")}},
        {QStringLiteral("Numeratori"), {QColor(100, 100, 160), QStringLiteral("#")}},
        {QStringLiteral("Banche"), {QColor(30, 80, 130), QStringLiteral("B")}},
        {QStringLiteral("Tipodoc"), {QColor(46, 139, 87), QStringLiteral("TD")}},
        {QStringLiteral("IVA"), {QColor(160, 40, 40), QStringLiteral("%")}},
        {QStringLiteral("Catsco"), {QColor(200, 120, 0), QStringLiteral("CS")}},
        {QStringLiteral("Altre"), {QColor(120, 120, 120), QStringLiteral("…")}},
        {QStringLiteral("ScoImm"), {QColor(200, 60, 100), QStringLiteral("SI")}},
        {QStringLiteral("Giacenze"), {QColor(110, 90, 40), QStringLiteral("G")}},
        {QStringLiteral("Opzioniserver"), {QColor(60, 100, 140), QStringLiteral("DB")}},
        {QStringLiteral("Ricalcolo"), {QColor(60, 140, 60), QStringLiteral("↻")}},
        {QStringLiteral("Generic"), {QColor(130, 130, 130), QStringLiteral("T")}},
        {QStringLiteral("BarCode"), {QColor(40, 40, 40), QStringLiteral("|||")}},
        {QStringLiteral("SellOut"), {QColor(0, 120, 160), QStringLiteral("SO")}},
        {QStringLiteral("Venditori"), {QColor(140, 80, 40), QStringLiteral("V")}},
    };
    return f;
}

// Paints one square tile, lato pixels wide, in layers: transparent ground, shaded rounded square
// with a darker border, then the white mark on top. Every measure is derived from lato, so the
// tile keeps its proportions at each size.
QPixmap disegna(const cFigura& f, int lato)
{
    // A QPixmap can be made only once the GUI application exists, so this must not be reached from
    // the initialisation of a global object.
    QPixmap pm(lato, lato);
    // A new pixmap has undefined content. Clearing it to transparent also lets the background show
    // through at the four corners that the rounded square leaves free.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A one-pixel pen is centred on the outline, half a pixel to each side. With lato 16 the
    // rectangle runs from 0.5 to 15.5, so the border fills the outermost pixels exactly; without
    // the inset it would be cut at the edges and blurred over two pixels.
    const QRectF r(0.5, 0.5, lato - 1.0, lato - 1.0);
    // The shading runs straight down, from a tone 35% brighter at the top to the table's own
    // colour at the bottom. The mark is drawn in white, so a very pale colour in the table would
    // make it hard to read.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, f.colore.lighter(135));
    g.setColorAt(1, f.colore);
    p.setPen(QPen(f.colore.darker(140), 1));
    p.setBrush(g);
    // Dividing by 5.0 and not by 5 keeps the fraction: the corner radius is 3.2 at 16 pixels and
    // 6.4 at 32, the same share of the side.
    p.drawRoundedRect(r, lato / 5.0, lato / 5.0);
    QFont font = p.font();
    font.setBold(true);
    // Longer marks get smaller letters so that they fit the tile. The divisions are whole-number
    // ones: at 16 pixels three characters give 6, two give 7 (144 / 20) and one gives 10; at 32
    // pixels they give 12, 14 and 20. The size is set in pixels, not points, so it follows the
    // tile and not the screen's resolution.
    font.setPixelSize(f.sigla.size() >= 3 ? lato * 3 / 8 : f.sigla.size() == 2 ? lato * 9 / 20 : lato * 5 / 8);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, f.sigla);
    // Ends the painting before pm is returned; otherwise the painter would still be active on the
    // pixmap while the result is handed over.
    p.end();
    return pm;
}

} // namespace

// Draws the icon for a picture key. A key that is not in the table gives a null icon and no error,
// so a misspelt key shows up only as a missing picture. Nothing is cached: each call paints the
// tiles again.
QIcon iconaMenu(const QString& sChiave)
{
    // The iterator may be compared with the constEnd() of a second call because figure() returns
    // the same static table each time.
    const auto it = figure().constFind(sChiave);
    if (it == figure().constEnd())
        return QIcon();
    QIcon i;
    // Each size is painted on its own instead of being scaled from one picture, which keeps the
    // border and the mark sharp. Qt then picks the most suitable of the three for the size asked.
    for (int lato : {16, 24, 32})
        i.addPixmap(disegna(it.value(), lato));
    return i;
}

// ---------------------------------------------------------------------------
// Commands of the windows built so far

void aggiungiVociMenu(frmMain* w)
{
    // The code tables: a new editor for each command.
    for (const cVoceTabella& v : vociTabelle() + vociAltreTabelle()) {
        // The table description is captured by value. The handler runs long after the loop, when
        // the joined list that v refers to no longer exists, so a capture by reference would
        // dangle.
        w->impostaComando(v.sMenu, [w, v] {
            frmSimpleForm* f = apriTabella(w->mdiArea(), v.sElemento, v.sTitolo, v.sTabella);
            // The editor's parent is the MDI frame around it when it is shown in the main window's
            // area. The cast gives null for any other parent, and the activation is then skipped.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
                w->mdiArea()->setActiveSubWindow(sub);
        });
    }
    // Only the pointer to the main window is captured; mdiArea() is asked for at each click, not
    // when the command is registered.
    w->impostaComando(QStringLiteral("mnuIva"), [w] { apriIva(w->mdiArea()); });
    w->impostaComando(QStringLiteral("mnuBanche"), [w] { apriBanche(w->mdiArea()); });
    w->impostaComando(QStringLiteral("mnuVenditori"), [w] { apriVenditori(w->mdiArea()); });
    w->impostaComando(QStringLiteral("mnuNumeratori"), [w] {
        // The dialog lives on the stack: exec() returns only when it is closed, and it is
        // destroyed at the end of the handler. Having w as its parent does no harm, since the
        // dialog goes first and takes itself off the parent's list of children.
        frmNumeratori f(w);
        f.exec();
    });
    w->impostaComando(QStringLiteral("mnuOpzioni"), [w] {
        frmOpzioni f(w);
        f.exec();
    });
    w->impostaComando(QStringLiteral("mnuAnagrafica"), [w] { apriAnagrafica(w->mdiArea()); });
    // The menu entry and the toolbar button have different names, mnuAnagrafica and Anagrafica,
    // and each needs its own registration. The same doubling recurs below for payments, address
    // book, products and others; a change to one of the pair must be made to the other.
    w->impostaComando(QStringLiteral("Anagrafica"), [w] { apriAnagrafica(w->mdiArea()); });
    w->impostaComando(QStringLiteral("mnuPagamenti"), [w] { apriPagamenti(w->mdiArea()); });
    w->impostaComando(QStringLiteral("Pagamenti"), [w] { apriPagamenti(w->mdiArea()); });
    w->impostaComando(QStringLiteral("mnuListini"), [w] { apriListini(w->mdiArea()); });
    w->impostaComando(QStringLiteral("mnuRubrica"), [w] { apriRubrica(w->mdiArea()); });
    w->impostaComando(QStringLiteral("Rubrica"), [w] { apriRubrica(w->mdiArea()); });
    w->impostaComando(QStringLiteral("mnuProdotti"), [w] { apriProdotti(w->mdiArea()); });
    w->impostaComando(QStringLiteral("Prodotti"), [w] { apriProdotti(w->mdiArea()); });
    // The product summary: one more window at every use.
    w->impostaComando(QStringLiteral("mnuStampaProdotti"), [w] { apriRiepilogoProdotti(w->mdiArea()); });
    // The sell-out analysis: one more window at every use.
    w->impostaComando(QStringLiteral("mnuSellOut"), [w] { apriSellOut(w->mdiArea()); });
    // The detailed stock view, a new window each time: from the menu, from
    // the product card on its product (by key), from a document on the
    // products of its lines, then searched.
    w->impostaComando(QStringLiteral("mnuGiacenze"), [w] { apriGiacenzaSemplificata(w->mdiArea()); });
    // The caller may pass no MDI area, and the main window's is then used. The product's key
    // arrives as text: " 42 " becomes 42, while a blank or non-numeric text becomes 0, because
    // toInt() gives 0 when it cannot convert.
    setApriGiacenzaProdotto([w](QMdiArea* mdi, const QString& sCodice, const QString& sRidProdotti) {
        apriGiacenzaSemplificata(mdi ? mdi : w->mdiArea(), sCodice, QString(), sRidProdotti.trimmed().toInt());
    });
    // Here the product code stays empty and the list of products takes the next place, while the
    // product card's callback above does the reverse: it passes code and key and leaves the list
    // empty. The returned window is used at once, so the opening function must give one back.
    frmMovimento::aperture().giacenze = [w](const QString& sINProdotti) {
        apriGiacenzaSemplificata(w->mdiArea(), QString(), sINProdotti)->cmdAction_Click(1);
    };
    // The stock-movement summary: one more window at every use.
    w->impostaComando(QStringLiteral("mnuRiepilogoMovimenti"), [w] { apriRiepilogoMovimenti(w->mdiArea()); });
    // The product history: one more window at every use.
    w->impostaComando(QStringLiteral("mnuStoricoProdotto"), [w] { apriStoricoProdotto(w->mdiArea()); });
    w->impostaComando(QStringLiteral("mnuImportaProdotti"), [w] { apriImportazioneProdotti(w->mdiArea()); });
    w->impostaComando(QStringLiteral("mnuImportaListini"), [w] { apriImportaListino(w->mdiArea()); });
    // Bills of materials: a new window on a new bill for each command.
    w->impostaComando(QStringLiteral("mnuDistintaBase"), [w] { apriDistintaBase(w->mdiArea()); });
    w->impostaComando(QStringLiteral("DistintaBase"), [w] { apriDistintaBase(w->mdiArea()); });
    // Document types open a new editor each time; the chart and the causals
    // likewise open their own editor.
    w->impostaComando(QStringLiteral("mnuTipiDocumenti"), [w] { apriTipiDocumento(w->mdiArea()); });
    w->impostaComando(QStringLiteral("mnuPianoConti"), [w] { apriPianoConti(w->mdiArea()); });
    w->impostaComando(QStringLiteral("mnuCausali"), [w] { apriCausali(w->mdiArea()); });
    // Maintenance of the database ("&Avanzate").
    w->impostaComando(QStringLiteral("mnuComputerList"), [w] { mnuComputerList_Click(w); });
    // The maintenance commands receive the main window itself and not its MDI area, unlike the
    // commands that open an editor.
    w->impostaComando(QStringLiteral("mnuDBCompact"), [w] { mnuDBCompact_Click(w); });
    w->impostaComando(QStringLiteral("mnuDBBackup"), [w] { mnuDBBackup_Click(w); });
    w->impostaComando(QStringLiteral("mnuRpristinaBackup"), [w] { mnuRpristinaBackup_Click(w); });
    w->impostaComando(QStringLiteral("mnuUpdateDB"), [w] { mnuUpdateDB_Click(w); });
    w->impostaComando(QStringLiteral("mnuQuery"), [w] { mnuQuery_Click(w); });
    w->impostaComando(QStringLiteral("mnuPatch1_9_21"), [w] { mnuPatch1_9_21_Click(w); });
    w->impostaComando(QStringLiteral("mnuRipristinaCampiDB"), [w] { mnuRipristinaCampiDB_Click(w); });
    w->impostaComando(QStringLiteral("mnuCatSconti"), [w] { apriCategorieSconti(w->mdiArea()); });
    w->impostaComando(QStringLiteral("mnuScontiImmediati"), [w] { apriScontiImmediati(w->mdiArea()); });
    // A new journal entry window for each command.
    w->impostaComando(QStringLiteral("mnuPNota"), [w] { apriPrimaNota(w->mdiArea()); });
    w->impostaComando(QStringLiteral("PrimaNota"), [w] { apriPrimaNota(w->mdiArea()); });
    // The due-dates summary: a new window each time, from the menu without
    // a search, from a customer or supplier card on that party.
    // The document window: a new window per command; the document-type
    // menus open a new document of their type. Every window saves through
    // the document save.
    frmMovimento::impostaSalvaDocumento([](cDocumento& d) { return saveRecord(d); });
    // The type and sides of a document derived from the selected lines.
    frmGeneraMovimento::installa();
    w->impostaComando(QStringLiteral("mnuMovimenti"), [w] { apriMovimento(w->mdiArea()); });
    w->impostaComando(QStringLiteral("Movimenti"), [w] { apriMovimento(w->mdiArea()); });
    // This callback belongs to the main window and takes a document type, to open a new document.
    // The one set on frmPrimaNota further down has the same name but takes the key of an existing
    // document; the two numbers are not interchangeable.
    w->impostaApriDocumento([w](qint32 lTipo) { apriMovimentoTipo(lTipo, w->mdiArea()); });
    // The document finder: a new window each time.
    w->impostaComando(QStringLiteral("mnudocumento(1)"), [w] { apriSelezionaDocumento(w->mdiArea()); });
    // The bulk price variation (one shared window) and the pricing windows
    // of the product card and of the discount categories.
    installaFinestrePrezzi();
    w->impostaComando(QStringLiteral("mnuVariazionePrezziProdotti"),
                      [w] { apriVariazionePrezziProdotti(w->mdiArea()); });
    w->impostaComando(QStringLiteral("mnuRiepilogoScadenze"), [w] { apriRiepilogoScadenze(w->mdiArea()); });
    // The payment entry of an instalment: a new, pre-filled journal entry
    // window each time. The journal window opens the documents of its
    // entries in a new document window.
    frmRiepilogoScadenze::impostaAvvioPrimaNota([w](const AvvioPagamento& a) {
        // The window is made with new because it stays open after the callback returns, unlike the
        // dialogs that run on the stack. The values are matched by position alone: movement,
        // causal, party and payment first, then the texts, the amount and the VAT.
        auto* f = new frmPrimaNota(w->mdiArea());
        f->startAdvanced(a.lMovimento, a.lCausale, a.lAnagrafica, a.lPagamento, a.sDescrizione, a.sRiferimenti,
                         a.sCodicePartita, a.importo, a.iva);
    });
    frmPrimaNota::impostaApriDocumento([w](qint32 lRid) { apriDocumento(lRid, 0, w->mdiArea()); });
    // The document window's "Genera P.N.": a new journal entry window
    // pre-filled from the saved document and the chosen causal.
    frmMovimento::aperture().nuovaPrimaNota = [w](const cPrimaNotaDaDocumento& p) {
        // The fields are named differently from those of AvvioPagamento, such as lIdAnagrafe for
        // lAnagrafica, but they fill the same nine places in the same order. A change to the
        // parameters of startAdvanced therefore touches both calls.
        auto* f = new frmPrimaNota(w->mdiArea());
        f->startAdvanced(p.lIdMovimento, p.lIdCausale, p.lIdAnagrafe, p.lIdPagamento, p.sDescrizione, p.sRiferimenti,
                         p.sCodPartita, p.importo, p.iva);
    };
    frmAnagrafica::setApriScadenze([w](qint32 lRid) {
        // The window is created first and startMe(lRid) then narrows it to the party of the card;
        // the menu command opens the same summary without a party.
        auto* f = new frmRiepilogoScadenze(w->mdiArea());
        f->startMe(lRid);
    });
    // The account statement: a new window per opening, from the menu, the
    // toolbar, the customer and supplier card and the balances; the
    // balances window likewise.
    w->impostaApriEstrattoConto([w](qint32 lConto, qint32 lControparte) {
        // The account comes first and the counterpart second. Both are qint32, so the compiler
        // would accept them swapped; keep the order the same here and in the party card's callback
        // below.
        apriEstrattoConto(w->mdiArea(), lConto, lControparte);
    });
    frmAnagrafica::setApriEstrattoConto([w](qint32 lConto, qint32 lRid) {
        apriEstrattoConto(w->mdiArea(), lConto, lRid);
    });
    w->impostaComando(QStringLiteral("mnuEstrattoTotale"), [w] { apriEstrattoTotale(w->mdiArea()); });
    // The list of the documents a conversion generated, opened by the
    // wizard's "Visualizza / Stampa".
    frmDocumentiWizard::apriElencoDocGenerati() = [w](const QString& sDocGenerati) {
        // The list window is obtained through instance() and not created with new, and startMe()
        // is given the documents of the conversion just made at each opening.
        frmElencoDocGenerati::instance(w->mdiArea())->startMe(sDocGenerati);
    };
    // The document conversion wizard: one window, modal over the main
    // window, unloaded when it closes.
    for (const QString& sNome : {QStringLiteral("mnudocumento(0)"), QStringLiteral("mnuDocWizard"), QStringLiteral("Wizard")})
        w->impostaComando(sNome, [w] {
            // The three names, two in the menus and one on the toolbar, get the same handler from
            // the loop, so the wizard behaves alike wherever it is opened from.
            frmDocumentiWizard* f = frmDocumentiWizard::instance(w);
            // Must be set before exec(), which looks at this attribute when it starts.
            f->setAttribute(Qt::WA_DeleteOnClose);
            // With that attribute set, exec() deletes the dialog before it returns, so f must not
            // be used after this call.
            f->exec();
        });
    w->impostaComando(QStringLiteral("mnuRicalcoloGiacenze"), [w] {
        // startMe() shows the window modally, so f lives until the user closes it. As the window
        // refuses to close while a run is going, f is not destroyed in the middle of a
        // recalculation.
        frmRicalcoloGiacenze f(w);
        f.startMe();
    });
    // Barcode labels: a new window from the menu (empty) and from the
    // document window (its products and quantities); the barcode-font
    // rebuild, modal.
    w->impostaComando(QStringLiteral("mnuStampaBarCode"), [w] { apriStampaBarCode(w->mdiArea()); });
    frmMovimento::aperture().barCode = [w](const QString& sLista) { apriStampaBarCode(w->mdiArea(), sLista); };
    w->impostaComando(QStringLiteral("mnuGeneraBarCode"), [w] {
        // f is destroyed as soon as startMe() returns, so that call has to stay modal; a window
        // that remained open afterwards would have to be made with new.
        frmGeneraBarCodeIntoProdotti f(w);
        f.startMe();
    });
}
