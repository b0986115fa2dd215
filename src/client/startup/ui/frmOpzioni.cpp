/*
 * Edits the till's settings, held in global variables, through five frames of which one is shown
 * at a time. The constructor builds and wires the controls, then carica copies the globals into
 * them; nothing goes back until OK, when salvaImpostazioni checks the values, assigns the globals
 * and stores them. Lookup fields show a code but keep the record's key in their tag, and
 * m_nonLetti remembers those whose key could not be read. Export and import move the controls'
 * values, not the globals, to and from a text file, so an import takes effect only with OK.
 * m_chiuso silences the exit handlers once the window is closing.
 */
#include "frmOpzioni.h"

#include "CTextBox.h"
#include "client/startup/bConfigurazioneClient.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/bValidaClient.h"
#include "client/startup/cRegCassa.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "platform/cConnectionString.h"
#include "platform/cMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QKeyEvent>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <limits>
#include <optional>

namespace client {

namespace {

const QString kFinestra = QStringLiteral("frmOpzioni");
const QString kFiltroFile = QStringLiteral("File di configurazione Quarnelo VB (*.qcf)|*.qcf");

// The window is 7635 x 5700 twips, 15 twips a pixel.
constexpr int kLarghezza = 7635 / 15;
// 7635 / 15 gives 509 pixels and 5700 / 15 gives 380. carica uses them as a starting size, not as
// a fixed one.
constexpr int kAltezza = 5700 / 15;

constexpr qint32 kSfondo = 0xC0FFFF;
constexpr qint32 kFocus = 0xC0FFC0;

// The limits of the narrower types that the settings are cast to, kept as qint64 so that a value
// is compared before it is narrowed and an oversized one is refused instead of wrapping round.
constexpr qint64 kMin16 = std::numeric_limits<qint16>::min();
constexpr qint64 kMax16 = std::numeric_limits<qint16>::max();
constexpr qint64 kMin32 = std::numeric_limits<qint32>::min();
constexpr qint64 kMax32 = std::numeric_limits<qint32>::max();

// A whole-number box read as the cashier reads it: Italian, "." grouping
// thousands (the wrapper groups them when the box is left, "1.000"); a
// text that is no number reads as 0. Nothing when the value lies outside
// [minimo, massimo].
std::optional<qint64> numeroCampo(const QString& testo, qint64 minimo, qint64 massimo)
{
    // A text that is no number is still subject to the range: as "0" it passes for the decimals (0
    // to 4), but it would be refused by a range starting at 1.
    const auto n = leggiNumero(QVariant(testo));
    return numeroOpzione(n ? *n : QStringLiteral("0"), minimo, massimo);
}

// The key at the start of a lookup field's tag; 0 when none fits.
qint32 chiaveTag(const QWidget* w)
{
    // The result can be negative, since an emptied field carries "-1": callers test for > 0 or <
    // 1, not for 0. A tag beyond 32 bits gives 0 instead of another record's key.
    return qint32(numeroOpzione(tag(w), kMin32, kMax32).value_or(0));
}

QLabel* etichetta(const QString& testo, QWidget* parent)
{
    return new QLabel(testo, parent);
}

QLineEdit* casella(const QString& nome, QWidget* parent, int larghezza = 0)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(nome);
    // With the default 0 the width is left to the layout.
    if (larghezza > 0)
        t->setFixedWidth(larghezza);
    return t;
}

QCheckBox* spunta(const QString& nome, const QString& testo, QWidget* parent)
{
    auto* c = new QCheckBox(testo, parent);
    c->setObjectName(nome);
    return c;
}

QRadioButton* opzione(const QString& nome, const QString& testo, QWidget* parent)
{
    auto* o = new QRadioButton(testo, parent);
    o->setObjectName(nome);
    return o;
}

// A label whose caption holds a gap of blanks with the box sitting in it
// ("Stampa sempre           copie").
class cEtichettaConCampo : public QLabel
{
public:
    cEtichettaConCampo(const QString& testo, QLineEdit* box, QWidget* parent) : QLabel(testo, parent), m_box(box)
    {
        // The label becomes the box's parent and owner. The box remains a descendant of the frame
        // that holds the label, which campoNonValido needs to find its tab.
        box->setParent(this);
        // The first pair of blanks marks the gap, and one blank is kept free on either side of the
        // box. With five letters and then six blanks, inizio is 5 and fine 11: m_prima takes 6
        // characters and m_spazio 4 blanks. Without a double blank the whole caption is m_prima
        // and the box follows it.
        const qsizetype inizio = testo.indexOf(QStringLiteral("  "));
        qsizetype fine = inizio;
        while (fine >= 0 && fine < testo.size() && testo.at(fine) == u' ')
            ++fine;
        m_prima = inizio < 0 ? testo : testo.left(inizio + 1);
        m_spazio = inizio < 0 ? QString() : testo.mid(inizio + 1, fine - inizio - 2);
        // A label asks only for the height of its text, which could cut off the taller box.
        setMinimumHeight(box->sizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        // The box is in no layout, so it is placed by hand at each resize: its left edge comes
        // from the width of the text before the gap, in the current font, and it is centred
        // vertically. The 24 pixels keep it usable when the gap is narrow or absent.
        QLabel::resizeEvent(e);
        const QFontMetrics fm(font());
        const int x = contentsRect().left() + fm.horizontalAdvance(m_prima);
        const int w = std::max(24, fm.horizontalAdvance(m_spazio));
        const int h = m_box->sizeHint().height();
        m_box->setGeometry(x, (height() - h) / 2, w, h);
    }

private:
    QLineEdit* m_box;
    QString m_prima;
    QString m_spazio;
};

// A check box's value as the settings and the file hold it: 0 unticked,
// 1 ticked, 2 greyed.
int valoreSpunta(const QCheckBox* c)
{
    switch (c->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

// False, with the box as it was, for a value a check box cannot take.
bool impostaSpunta(QCheckBox* c, qint64 valore)
{
    // Setting the greyed state also makes a QCheckBox tristate, so after a stored 2 the cashier's
    // clicks pass through grey as well. carica ignores a false result and keeps the control as
    // built, while the import turns it into an error.
    switch (valore) {
    case 0: c->setCheckState(Qt::Unchecked); return true;
    case 1: c->setCheckState(Qt::Checked); return true;
    case 2: c->setCheckState(Qt::PartiallyChecked); return true;
    default: return false;
    }
}

// An option button set to "not selected" by its value: the group is left
// with none selected.
void deselezionaOpzione(QRadioButton* o)
{
    if (!o->isChecked())
        return;
    // Qt does not let the checked button of an exclusive group be unchecked on its own.
    // Exclusivity is suspended for the change and then restored, or later clicks would leave
    // several buttons of the group selected.
    o->setAutoExclusive(false);
    o->setChecked(false);
    o->setAutoExclusive(true);
}

} // namespace

QString frmOpzioni::nessunaInterfaccia()
{
    // Only shown to the cashier, as entry 0 of the list: the rest of the code recognises "no
    // register" by the index, never by this text.
    return QStringLiteral("-- NESSUNA INTERFACCIA -- ");
}

frmOpzioni::frmOpzioni(QWidget* parent) : QDialog(parent)
{
    setObjectName(kFinestra);
    setWindowTitle(QStringLiteral("Opzioni"));
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The controls have to exist and be connected before the load, because carica relies on the
    // handlers too: a ticked stock box, for instance, enables the warehouse field through its
    // signal.
    costruisci();
    carica();
}

frmOpzioni::~frmOpzioni()
{
    // Taking the children apart can still move the focus, and an exit handler run then must not
    // start a lookup or open a message.
    m_chiuso = true;
}

// Creates the controls and their connections without reading any setting. The order inside matters
// at the end: the wrappers go onto the boxes before the exit filters.
void frmOpzioni::costruisci()
{
    tbsOpzioni = new QTabBar(this);
    tbsOpzioni->setObjectName(QStringLiteral("tbsOpzioni"));
    tbsOpzioni->setExpanding(false);
    struct Scheda {
        const char* caption;
        const char* chiave;
        const char* tooltip;
    };
    // The second text of each row is the key that ties a tab to its frame. mostraScheda and
    // campoNonValido compare the same words, so a key changed here alone leaves its tab showing no
    // frame.
    const Scheda schede[] = {
        {"Generale", "generale", "Impostazioni generali"},
        {"Comportamento", "comportamento", "Impostazioni sul comportamento del programma"},
        {"Prezzi", "prezzi", "Impostazoni sulle caratteristiche dei prezzi"},
        {"Interfaccia ECR", "interfaccia", "Impostazioni Registratore di Cassa"},
        {"Server", "server", "Impostazioni di collegamento al server di Quarnelo"},
    };
    for (const Scheda& s : schede) {
        const int i = tbsOpzioni->addTab(QString::fromUtf8(s.caption));
        tbsOpzioni->setTabData(i, QString::fromUtf8(s.chiave));
        tbsOpzioni->setTabToolTip(i, QString::fromUtf8(s.tooltip));
    }

    auto* area = new QWidget(this);
    auto* pila = new QGridLayout(area);
    pila->setContentsMargins(0, 0, 0, 0);
    // Every frame goes into the same cell of the grid, one above the other; mostraScheda hides
    // them all and then shows one.
    auto cornice = [&](const char* nome, const char* titolo) {
        auto* g = new QGroupBox(QString::fromUtf8(titolo), area);
        g->setObjectName(QString::fromUtf8(nome));
        pila->addWidget(g, 0, 0);
        return g;
    };
    fraGenerale = cornice("fraGenerale", "Generale");
    fraComportamento = cornice("fraComportamento", "Comportamento");
    fraPrezzi = cornice("fraPrezzi", "Prezzi");
    fraECR = cornice("fraECR", "Registratore di Cassa");
    fraServer = cornice("fraServer", "Server");

    // --- Generale
    txtIDCassa = casella(QStringLiteral("txtIDCassa"), fraGenerale, 70);
    txtDecimali = casella(QStringLiteral("txtDecimali"), fraGenerale, 70);
    txtStampaCopie = casella(QStringLiteral("txtStampaCopie"), fraGenerale);
    txtTipoDocumento = casella(QStringLiteral("txtTipoDocumento"), fraGenerale, 110);
    txtPagamento = casella(QStringLiteral("txtPagamento"), fraGenerale, 110);
    txtContoCassa = casella(QStringLiteral("txtContoCassa"), fraGenerale, 110);
    chkGiacenzaMagazzino = spunta(QStringLiteral("chkGiacenzaMagazzino"), QStringLiteral("Giacenza di magazzino"),
                                  fraGenerale);
    txtMagazzino = casella(QStringLiteral("txtMagazzino"), fraGenerale, 110);
    txtAltriDocConevrsione = casella(QStringLiteral("txtAltriDocConevrsione"), fraGenerale);
    cmdEsportaConfigurazione = new QPushButton(QStringLiteral("Esporta"), fraGenerale);
    cmdEsportaConfigurazione->setObjectName(QStringLiteral("cmdEsportaConfigurazione"));
    cmdImportaConfigurazione = new QPushButton(QStringLiteral("Importa"), fraGenerale);
    cmdImportaConfigurazione->setObjectName(QStringLiteral("cmdImportaConfigurazione"));
    for (QPushButton* b : {cmdEsportaConfigurazione, cmdImportaConfigurazione})
        b->setAutoDefault(false);
    {
        auto* g = new QGridLayout(fraGenerale);
        int r = 0;
        g->addWidget(etichetta(QStringLiteral("Identificativo Cassa"), fraGenerale), r, 0);
        g->addWidget(txtIDCassa, r++, 1, Qt::AlignLeft);
        g->addWidget(etichetta(QStringLiteral("Nr. Decimali Articoli"), fraGenerale), r, 0);
        g->addWidget(txtDecimali, r++, 1, Qt::AlignLeft);
        g->addWidget(new cEtichettaConCampo(QStringLiteral("Stampa sempre           copie"), txtStampaCopie,
                                            fraGenerale),
                     r++, 0, 1, 2);
        g->addWidget(etichetta(QStringLiteral("Tipo di documento"), fraGenerale), r, 0);
        g->addWidget(txtTipoDocumento, r++, 1, Qt::AlignLeft);
        g->addWidget(etichetta(QStringLiteral("Causale Pagamento"), fraGenerale), r, 0);
        g->addWidget(txtPagamento, r++, 1, Qt::AlignLeft);
        g->addWidget(etichetta(QStringLiteral("Conto Cassa"), fraGenerale), r, 0);
        g->addWidget(txtContoCassa, r++, 1, Qt::AlignLeft);
        g->addWidget(chkGiacenzaMagazzino, r, 0);
        g->addWidget(txtMagazzino, r++, 1, Qt::AlignLeft);
        g->addWidget(etichetta(QStringLiteral("Altri Doc. per Conversione"), fraGenerale), r, 0);
        g->addWidget(txtAltriDocConevrsione, r++, 1);
        auto* file = new QHBoxLayout;
        file->addStretch();
        file->addWidget(cmdEsportaConfigurazione);
        file->addWidget(cmdImportaConfigurazione);
        g->addLayout(file, r++, 0, 1, 2);
        g->setRowStretch(r, 1);
        g->setColumnStretch(1, 1);
    }

    // --- Comportamento
    chkMultiSel = spunta(QStringLiteral("chkMultiSel"), QStringLiteral("Selezione multipla Prodotti"), fraComportamento);
    chkNuovaRiga = spunta(QStringLiteral("chkNuovaRiga"), QStringLiteral("Nuova riga automatica"), fraComportamento);
    chkRicercaProdAdv = spunta(QStringLiteral("chkRicercaProdAdv"), QStringLiteral("Ricerca Prodotti avanzata"),
                               fraComportamento);
    chkAvvisoSottocosto = spunta(QStringLiteral("chkAvvisoSottocosto"), QStringLiteral("Avvisa Vendita Sottocosto"),
                                 fraComportamento);
    chkDisabilitaInvio = spunta(QStringLiteral("chkDisabilitaInvio"), QStringLiteral("Disabilita INVIO a fine riga"),
                                fraComportamento);
    chkNoBarcode = spunta(QStringLiteral("chkNoBarcode"), QStringLiteral("Non aggiungere Q.t\u00E0 col Barcode"),
                          fraComportamento);
    chkMonitor = spunta(QStringLiteral("chkMonitor"), QStringLiteral("Visualizza Monitor Resto"), fraComportamento);
    chkRichiediStampa = spunta(QStringLiteral("chkRichiediStampa"), QStringLiteral("Richiedi messaggio stampa"),
                               fraComportamento);
    chkSimulaStampa = spunta(QStringLiteral("chkSimulaStampa"), QStringLiteral("Simula la stampa"), fraComportamento);
    chkRichiediPrdEsistente = spunta(QStringLiteral("chkRichiediPrdEsistente"),
                                     QStringLiteral("Richiedi messaggio Prodotto esistente"), fraComportamento);
    txtRitardoGriglia = casella(QStringLiteral("txtRitardoGriglia"), fraComportamento, 70);
    {
        auto* g = new QGridLayout(fraComportamento);
        const QList<QCheckBox*> sinistra{chkMultiSel, chkNuovaRiga, chkRicercaProdAdv, chkAvvisoSottocosto,
                                         chkDisabilitaInvio};
        const QList<QCheckBox*> destra{chkNoBarcode, chkMonitor, chkRichiediStampa, chkSimulaStampa,
                                       chkRichiediPrdEsistente};
        // The two lists fill the rows in pairs and the loop counts only the left one, so they must
        // stay equally long: a shorter right list would be read past its end. With five in each,
        // the boxes take rows 0 to 4, the delay row 5 and the stretch row 6.
        for (int i = 0; i < sinistra.size(); ++i) {
            g->addWidget(sinistra[i], i, 0);
            g->addWidget(destra[i], i, 1);
        }
        auto* ritardo = new QHBoxLayout;
        ritardo->addWidget(etichetta(QStringLiteral("Ritardo selezione riga"), fraComportamento));
        ritardo->addWidget(txtRitardoGriglia);
        ritardo->addWidget(etichetta(QStringLiteral("millisecondi"), fraComportamento));
        ritardo->addStretch();
        g->addLayout(ritardo, int(sinistra.size()), 0, 1, 2);
        g->setRowStretch(int(sinistra.size()) + 1, 1);
    }

    // --- Prezzi
    {
        // Radio buttons exclude each other among the children of one parent. Giving each question
        // its own group box as parent keeps the three choices independent.
        auto* v = new QVBoxLayout(fraPrezzi);
        auto* fineRiga = new QGroupBox(QStringLiteral("Visualizza prezzo a fine riga come: "), fraPrezzi);
        optPrezzoNetto = opzione(QStringLiteral("optPrezzoNetto"), QStringLiteral("Netto"), fineRiga);
        optPrezzoFinito = opzione(QStringLiteral("optPrezzoFinito"), QStringLiteral("Finito"), fineRiga);
        optPrezzoTotale = opzione(QStringLiteral("optPrezzoTotale"), QStringLiteral("Totale"), fineRiga);
        auto* h1 = new QHBoxLayout(fineRiga);
        h1->addWidget(optPrezzoNetto);
        h1->addWidget(optPrezzoFinito);
        h1->addWidget(optPrezzoTotale);
        h1->addStretch();
        auto* listino = new QGroupBox(QStringLiteral("Viasualizza Prezzo Listino come:"), fraPrezzi);
        optListinoNetto = opzione(QStringLiteral("optListinoNetto"), QStringLiteral("Netto"), listino);
        optListinoFinito = opzione(QStringLiteral("optListinoFinito"), QStringLiteral("Finito"), listino);
        chkPrezzoListinoLordo = spunta(QStringLiteral("chkPrezzoListinoLordo"), QStringLiteral("Prezzo Listino Lordo"),
                                       listino);
        auto* h2 = new QHBoxLayout(listino);
        h2->addWidget(optListinoNetto);
        h2->addWidget(optListinoFinito);
        h2->addStretch();
        h2->addWidget(chkPrezzoListinoLordo);
        auto* pc = new QGroupBox(QStringLiteral("Viasualizza P/C come:"), fraPrezzi);
        optPCMedio = opzione(QStringLiteral("optPCMedio"), QStringLiteral("Prezzo Medio/Taglio"), pc);
        optPCAnagrafica = opzione(QStringLiteral("optPCAnagrafica"), QStringLiteral("Prezzo Anagrafica"), pc);
        auto* h3 = new QHBoxLayout(pc);
        h3->addWidget(optPCMedio);
        h3->addWidget(optPCAnagrafica);
        h3->addStretch();
        v->addWidget(fineRiga);
        v->addWidget(listino);
        v->addWidget(pc);
        v->addStretch();
    }

    // --- Registratore di Cassa
    cmbRegCassa = new QComboBox(fraECR);
    cmbRegCassa->setObjectName(QStringLiteral("cmbRegCassa"));
    cmbRegCassa->setMinimumWidth(220);
    txtPorta = casella(QStringLiteral("txtPorta"), fraECR, 70);
    {
        auto* g = new QGridLayout(fraECR);
        g->addWidget(etichetta(QStringLiteral("Interfaccia ECR"), fraECR), 0, 0);
        g->addWidget(cmbRegCassa, 0, 1, Qt::AlignLeft);
        g->addWidget(etichetta(QStringLiteral("Porta TCP/IC"), fraECR), 1, 0);
        g->addWidget(txtPorta, 1, 1, Qt::AlignLeft);
        g->setRowStretch(2, 1);
        g->setColumnStretch(1, 1);
    }

    // --- Server (read-only)
    lblTipoServer = new QLabel(fraServer);
    lblTipoServer->setObjectName(QStringLiteral("lblTipoServer"));
    txtConnStr = casella(QStringLiteral("txtConnStr"), fraServer);
    txtReportConn = casella(QStringLiteral("txtReportConn"), fraServer);
    txtReportPath = casella(QStringLiteral("txtReportPath"), fraServer);
    // These texts are for display: neither salvaImpostazioni nor the configuration file reads them
    // back, so the masked passwords never replace the real ones.
    for (QLineEdit* t : {txtConnStr, txtReportConn, txtReportPath})
        t->setReadOnly(true);
    {
        auto* v = new QVBoxLayout(fraServer);
        auto* tipo = new QHBoxLayout;
        tipo->addWidget(etichetta(QStringLiteral("Tipo Server:"), fraServer));
        tipo->addWidget(lblTipoServer);
        tipo->addStretch();
        v->addLayout(tipo);
        v->addWidget(etichetta(QStringLiteral("Stringa di Connessione al Server"), fraServer));
        v->addWidget(txtConnStr);
        v->addWidget(etichetta(QStringLiteral("Stringa di Connessione Report"), fraServer));
        v->addWidget(txtReportConn);
        v->addWidget(etichetta(QStringLiteral("Percorso Report"), fraServer));
        v->addWidget(txtReportPath);
        v->addStretch();
    }

    // --- The window
    lblOpenConnections = new QLabel(QStringLiteral("Connessioni aperte:"), this);
    lblOpenConnections->setObjectName(QStringLiteral("lblOpenConnections"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the boxes (it moves on, as Tab): it never saves.
    for (QPushButton* b : {cmdOK, cmdCancel})
        b->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(lblOpenConnections);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);

    auto* l = new QVBoxLayout(this);
    l->addWidget(tbsOpzioni);
    l->addWidget(area, 1);
    l->addLayout(pulsanti);

    // The lookup fields, in the order of the load and of the import.
    m_campiRicerca = {
        {txtMagazzino, &validaMagazzino},
        {txtContoCassa, &ValidaConto},
        {txtTipoDocumento, &ValidaTipoDocumento},
        {txtPagamento, &valisaCausale},
    };

    // What leaving a box means here. The till's identifier is checked as
    // typed, before its wrapper puts it into form ("00" is not "0"): the
    // filter installed last runs first, so these go in after the wrappers.
    auto avvolgi = [this](QLineEdit* box, int iTipo) {
        // One wrapper for each box, owned by the window and also listed in m_wrapper. A type of 0
        // leaves the wrapper's own default in place.
        auto* w = new CTextBox(this);
        w->textBoxRef(box);
        w->txtBGColor(kSfondo);
        w->txtGotFocusColor(kFocus);
        if (iTipo)
            w->txtType(iTipo);
        m_wrapper << w;
    };
    // txtPorta is not among the wrapped boxes, so its text is not regrouped and salvaImpostazioni
    // reads it without going through numeroCampo.
    for (QLineEdit* t : {txtIDCassa, txtDecimali, txtRitardoGriglia, txtStampaCopie})
        avvolgi(t, CTextBox::Intero);
    for (QLineEdit* t : {txtContoCassa, txtTipoDocumento, txtPagamento, txtMagazzino, txtAltriDocConevrsione})
        avvolgi(t, 0);
    txtIDCassa->installEventFilter(new cUscitaCampo(this, [this](QLineEdit* t) { esciIDCassa(t); }));
    // One filter object serves all the lookup boxes; it hands the box being left to the handler.
    auto* uscitaRicerca = new cUscitaCampo(this, [this](QLineEdit* t) { esciCampoRicerca(t); });
    for (const CampoRicerca& c : m_campiRicerca) {
        c.txt->installEventFilter(uscitaRicerca);
        // textEdited comes only from the cashier's typing, not from setText. Once the field has
        // been edited, leaving it empty means "no record" and may drop the old key, which
        // esciCampoRicerca otherwise protects.
        connect(c.txt, &QLineEdit::textEdited, this, [this, t = c.txt] { m_nonLetti.remove(t); });
    }

    connect(tbsOpzioni, &QTabBar::currentChanged, this, [this] { tbsOpzioni_Click(); });
    // Setting the value in code acts as a click does.
    connect(chkGiacenzaMagazzino, &QCheckBox::stateChanged, this, [this] { applicaGiacenzaMagazzino(); });
    // The two list-price options have no setting of their own: choosing one sets the check box,
    // and the check box is what gets saved. Each handler acts only on true, because a change of
    // choice also emits false from the button that loses it.
    connect(optListinoFinito, &QRadioButton::toggled, this, [this](bool b) {
        if (b)
            chkPrezzoListinoLordo->setCheckState(Qt::Checked);
    });
    connect(optListinoNetto, &QRadioButton::toggled, this, [this](bool b) {
        if (b)
            chkPrezzoListinoLordo->setCheckState(Qt::Unchecked);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdEsportaConfigurazione, &QPushButton::clicked, this, [this] { cmdEsportaConfigurazione_Click(); });
    connect(cmdImportaConfigurazione, &QPushButton::clicked, this, [this] { cmdImportaConfigurazione_Click(); });
}

void frmOpzioni::keyPressEvent(QKeyEvent* e)
{
    // The tabs by keyboard too: Ctrl+Tab and Ctrl+Shift+Tab.
    if ((e->modifiers() & Qt::ControlModifier) && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)) {
        // The index wraps at both ends. With five tabs, going back from 0 gives (0 + 4) % 5 = 4,
        // and going on from 4 gives (4 + 1) % 5 = 0. Adding n - 1 instead of subtracting 1 keeps
        // the remainder from being negative.
        const int n = tbsOpzioni->count();
        const bool indietro = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
        tbsOpzioni->setCurrentIndex((tbsOpzioni->currentIndex() + (indietro ? n - 1 : 1)) % n);
        return;
    }
    QDialog::keyPressEvent(e);
}

// Copies the globals into the controls, with the handlers already connected. The steps depend on
// each other in places: the keys go into the tags before cercaChiavi reads them, and the stock
// rule is applied after the lookups.
void frmOpzioni::carica()
{
    // Every step on its own: a value a control cannot take leaves the
    // control as it was built, and the load goes on.
    auto passo = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
        }
    };
    passo([this] { resize(kLarghezza, kAltezza); });
    passo([this] {
        // A password is never shown: the server fields are only read.
        txtConnStr->setText(cConnectionString::maskPassword(gStrConnection));
        txtReportConn->setText(cConnectionString::maskPassword(gRptConnection));
        txtReportPath->setText(gReportPath);
    });
    passo([this] { txtIDCassa->setText(QString::number(gIDCassa)); });
    passo([this] { impostaSpunta(chkMultiSel, gMultiSel); });
    passo([this] { impostaSpunta(chkNuovaRiga, gNuovaRiga); });
    passo([this] { impostaSpunta(chkRicercaProdAdv, gRicercaProdAdv); });
    passo([this] { impostaSpunta(chkAvvisoSottocosto, gSottoCosto); });
    passo([this] { impostaSpunta(chkGiacenzaMagazzino, gGiacenzaMagazzino); });
    // Matched by position with m_campiRicerca: warehouse box, cash account, document type, payment
    // causal. A field added or moved in one list has to be added or moved in the other, or a key
    // ends up under the wrong lookup.
    const qint32 chiavi[] = {gIDMagazzino, gContoCassa, gTipoDocOverride, gCausalePagOverride};
    for (int i = 0; i < m_campiRicerca.size(); ++i) {
        QLineEdit* txt = m_campiRicerca[i].txt;
        const qint32 chiave = chiavi[i];
        passo([&] { setTag(txt, QString::number(chiave)); });
    }
    // The text boxes are still empty here, so each field is looked up by the key in its tag, and
    // its code is filled in from the record found.
    passo([this] { cercaChiavi(); });
    passo([this] { txtAltriDocConevrsione->setText(gAltriDocConversione); });
    passo([this] { txtStampaCopie->setText(QString::number(gStampaCopie)); });
    // Called directly because a stored 0 leaves the check box as it was built and so emits no
    // signal. Coming after the lookups, it also clears a warehouse key that was loaded although
    // stock is not in use.
    passo([this] { applicaGiacenzaMagazzino(); });
    passo([this] { txtDecimali->setText(QString::number(gDecimaliDopo)); });
    passo([this] { txtRitardoGriglia->setText(QString::number(gRitardoGriglia)); });
    passo([this] { impostaSpunta(chkMonitor, gMonitor); });
    passo([this] { impostaSpunta(chkRichiediStampa, gStampa); });
    passo([this] { impostaSpunta(chkSimulaStampa, gSimulaStampa); });
    passo([this] { impostaSpunta(chkRichiediPrdEsistente, gPrdEsistente); });
    passo([this] {
        switch (gDBType) {
        case 0: lblTipoServer->setText(QStringLiteral("MS SqlServer")); break;
        case 1: lblTipoServer->setText(QStringLiteral("SQLite")); break;
        case 2: lblTipoServer->setText(QStringLiteral("MySQL")); break;
        default: break;
        }
    });
    passo([this] {
        // Any other stored number leaves the three options unselected, and pressing OK then saves
        // 0.
        switch (gPrezzoType) {
        case 0: optPrezzoNetto->setChecked(true); break;
        case 1: optPrezzoFinito->setChecked(true); break;
        case 2: optPrezzoTotale->setChecked(true); break;
        default: break;
        }
    });
    passo([this] { impostaSpunta(chkDisabilitaInvio, gDisabilitaInvio); });
    passo([this] { impostaSpunta(chkNoBarcode, gNoBarcode); });
    passo([this] { impostaSpunta(chkPrezzoListinoLordo, gPrezzoListinoLordo); });
    passo([this] {
        // Selecting an option runs its handler, which writes the check box again. A stored 2
        // therefore does not stay grey: it is not Checked, so Netto is selected, and that unticks
        // the box.
        if (chkPrezzoListinoLordo->checkState() == Qt::Checked)
            optListinoFinito->setChecked(true);
        else
            optListinoNetto->setChecked(true);
    });
    passo([this] {
        // With a type other than 0 or 1 neither button is selected, and OK saves 0.
        if (gPCType == 0)
            optPCMedio->setChecked(true);
        else if (gPCType == 1)
            optPCAnagrafica->setChecked(true);
    });
    passo([this] {
        // The list has to be filled before the stored model can be searched in it. The index goes
        // to -1 first, so that an empty setting and a model not found both end at entry 0; OK then
        // saves an empty model name.
        fillComboECR();
        cmbRegCassa->setCurrentIndex(-1);
        if (!gRegCassa.isEmpty())
            cmbRegCassa->setCurrentIndex(cmbRegCassa->findText(gRegCassa, Qt::MatchExactly | Qt::MatchCaseSensitive));
        // A model whose driver is gone: no register, until it comes back.
        if (cmbRegCassa->currentIndex() < 0)
            cmbRegCassa->setCurrentIndex(0);
    });
    passo([this] { txtPorta->setText(QString::number(gTCPPort)); });
    passo([this] {
        lblOpenConnections->setText(QStringLiteral("Connessioni aperte: ")
                                    + QString::number(ado().getConnectionCount()));
    });
    passo([this] {
        tbsOpzioni->setCurrentIndex(0);
        // The first tab is already current, so setting index 0 emits no signal. Without this
        // direct call all five frames would stay visible on top of each other.
        tbsOpzioni_Click();
    });
}

void frmOpzioni::fillComboECR()
{
    cmbRegCassa->clear();
    // Added before the models are asked for, so that entry 0 is there even if that call throws.
    // The failure is reported and the window goes on with this one choice.
    cmbRegCassa->addItem(nessunaInterfaccia());
    try {
        cmbRegCassa->addItems(cRegCassa::modelliInterfaccia());
    } catch (...) {
        segnalaEccezione(gNomeModulo, QStringLiteral("Err_fillComboECR"));
    }
}

void frmOpzioni::tbsOpzioni_Click()
{
    const int i = tbsOpzioni->currentIndex();
    // With no current tab the key is empty, matches no frame and leaves them all hidden.
    mostraScheda(i >= 0 ? tbsOpzioni->tabData(i).toString() : QString());
}

void frmOpzioni::mostraScheda(const QString& sChiave)
{
    const QList<QPair<QString, QGroupBox*>> cornici{{QStringLiteral("generale"), fraGenerale},
                                                    {QStringLiteral("comportamento"), fraComportamento},
                                                    {QStringLiteral("prezzi"), fraPrezzi},
                                                    {QStringLiteral("interfaccia"), fraECR},
                                                    {QStringLiteral("server"), fraServer}};
    // Hiding comes first, so that two frames are never shown together. If the hidden one held the
    // focus, Qt moves it on, possibly to a button below, which is why it is looked for again after
    // the new frame appears.
    for (const auto& c : cornici)
        c.second->hide();
    for (const auto& c : cornici) {
        if (c.first != sChiave)
            continue;
        c.second->show();
        c.second->raise();
        // The keyboard goes on in the frame shown, not on a button below.
        QWidget* f = focusWidget();
        // The focus stays put while the window is not yet visible, as during the load, when it is
        // already inside the frame, or when it is on the tab bar, where the arrow keys must go on
        // changing tabs.
        if (!isVisible() || (f && (c.second->isAncestorOf(f) || f == tbsOpzioni)))
            continue;
        // The focus chain is a ring, so the walk starts after the frame and ends when it comes
        // back to it. The first visible, enabled child that accepts Tab takes the focus; a
        // disabled warehouse box, for example, is passed over.
        for (QWidget* w = c.second->nextInFocusChain(); w && w != c.second; w = w->nextInFocusChain()) {
            if (c.second->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible()
                && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}

const frmOpzioni::CampoRicerca* frmOpzioni::campoRicerca(const QObject* o) const
{
    // Gives a pointer into m_campiRicerca itself, good only while that list is unchanged; null for
    // a box that is no lookup field.
    for (const CampoRicerca& c : m_campiRicerca)
        if (c.txt == o)
            return &c;
    return nullptr;
}

// Looks up every field whose tag holds a key above 0, after the load and after an import. It stops
// asking at the first failure, so that one broken connection does not produce a message for each
// field.
void frmOpzioni::cercaChiavi()
{
    QList<QLineEdit*> daLeggere;
    for (const CampoRicerca& c : std::as_const(m_campiRicerca))
        if (chiaveTag(c.txt) > 0)
            daLeggere << c.txt;
    // With no key to look up the database is not contacted at all.
    if (daLeggere.isEmpty())
        return;
    // One connection held over the reads: a database that cannot be reached
    // (the window is opened at start for that) is reported once, as what it
    // is, and the keys stay as stored. A read that fails later has been
    // reported too: the ones after it are not asked for.
    const bool bConnesso = ado().Connect(gNomeModulo + QStringLiteral(".frmOpzioni"));
    bool bFallita = !bConnesso;
    for (QLineEdit* txt : std::as_const(daLeggere)) {
        // If the second of four lookups fails, cercaCampo returns false for it and the third and
        // fourth are only added to m_nonLetti. Their tags keep the stored keys, so a later OK
        // saves those unchanged.
        if (bFallita)
            m_nonLetti.insert(txt);
        else
            bFallita = !cercaCampo(txt);
    }
    if (bConnesso)
        ado().disconnect();
}

// Looks up one field and writes the outcome into its text and tag. False means only that the read
// failed; a code or key that does not exist is dealt with here and gives true, so cercaChiavi goes
// on to the next field.
bool frmOpzioni::cercaCampo(QLineEdit* txt, bool bFocusDopo)
{
    const CampoRicerca* c = campoRicerca(txt);
    if (!c)
        return true;
    try {
        QString sCodice = txt->text();
        // An empty text means the key in the tag is the one to search: with no text and tag "12",
        // lRid starts at 12. With a text, lRid starts at 0 and the code decides, whatever the tag
        // still says.
        const bool bPerChiave = sCodice.isEmpty();
        qint32 lRid = bPerChiave ? chiaveTag(txt) : 0;
        // The lookups leave a key whose record is gone as it was, without a
        // word: a description they did not touch tells it.
        const QString kNonLetta(QChar(0x1));
        // A single control character, which no real description should equal. If it is still there
        // after the call, the lookup by key found no record.
        QString sDescrizione = bPerChiave ? kNonLetta : QString();
        // All three arguments are both input and output: the lookup may replace the code and the
        // description and set the key.
        c->valida(sCodice, sDescrizione, lRid);
        if (ultimaRicercaFallita()) {
            // Nothing was read, so nothing is known to be missing: the field
            // keeps its text and its key.
            if (bPerChiave)
                m_nonLetti.insert(txt);
            return false;
        }
        // The read succeeded, so from here an empty field really means no record, whether or not
        // this key exists.
        m_nonLetti.remove(txt);
        if (bPerChiave && sDescrizione == kNonLetta) {
            MsgBox(QStringLiteral("Codice: ") + sCodice + QStringLiteral(" inesistente!"), MsgButtons::Ok,
                   MsgIcon::Exclamation);
            lRid = 0;
        }
        // Nothing usable was found: the field is emptied and its tag set to "-1", so that the old
        // key is not saved behind an empty box.
        if (lRid < 1) {
            txt->clear();
            setTag(txt, QStringLiteral("-1"));
            if (bFocusDopo) {
                // Back into the box once the focus has finished leaving it.
                QPointer<QLineEdit> p = txt;
                // Deferred because the caller is still inside the box's focus-out, and a focus set
                // now would be undone when the change completes. By the time the timer fires, the
                // box may be gone, disabled or hidden, or the window closed, hence the four tests.
                QTimer::singleShot(0, this, [this, p] {
                    if (p && !m_chiuso && p->isEnabled() && p->isVisible())
                        p->setFocus(Qt::OtherFocusReason);
                });
            } else if (txt->isEnabled() && txt->isVisible()) {
                txt->setFocus(Qt::OtherFocusReason);
            }
        } else {
            // The code is written back as the lookup returned it, together with its key, so that
            // text and tag describe the same record.
            txt->setText(sCodice);
            setTag(txt, QString::number(lRid));
        }
    } catch (...) {
        // The field keeps what it shows.
    }
    return true;
}

// Runs when the focus leaves a lookup box. An empty box drops its key; any text is looked up as a
// code, with the focus brought back if it is not found.
void frmOpzioni::esciCampoRicerca(QLineEdit* txt)
{
    if (m_chiuso)
        return;
    if (txt->text().isEmpty()) {
        // A key that could not be read is not the cashier's empty field.
        if (!m_nonLetti.contains(txt))
            setTag(txt, QStringLiteral("-1"));
    } else
        cercaCampo(txt, true);
}

void frmOpzioni::esciIDCassa(QLineEdit* txt)
{
    if (m_chiuso)
        return;
    // No till is 0: it takes the identifier of a till never set up.
    if (txt->text() == QStringLiteral("0") || !leggiNumero(QVariant(txt->text())))
        txt->setText(QStringLiteral("255"));
    // The decimals are checked when the till's identifier is left, not when their own box is. Here
    // "0" becomes "2", whereas salvaImpostazioni accepts 0 to 4, so a 0 typed afterwards is saved
    // as it stands.
    if (txtDecimali->text() == QStringLiteral("0") || !leggiNumero(QVariant(txtDecimali->text())))
        txtDecimali->setText(QStringLiteral("2"));
}

void frmOpzioni::applicaGiacenzaMagazzino()
{
    // A greyed box counts as not ticked. Unticking discards the warehouse key at once, and ticking
    // again enables the field without bringing the key back: the cashier has to enter the code
    // again.
    if (chkGiacenzaMagazzino->checkState() == Qt::Checked) {
        txtMagazzino->setEnabled(true);
    } else {
        txtMagazzino->setEnabled(false);
        setTag(txtMagazzino, QStringLiteral("-1"));
        txtMagazzino->clear();
    }
}

// Tells the cashier which field is refused and takes them to it. The tab has to change first,
// because a box in a hidden frame cannot take the focus.
void frmOpzioni::campoNonValido(QLineEdit* txt, const QString& sEtichetta)
{
    MsgBox(QStringLiteral("Valore non valido per il campo [") + sEtichetta + QStringLiteral("]."), MsgButtons::Ok,
           MsgIcon::Exclamation);
    for (int i = 0; i < tbsOpzioni->count(); ++i) {
        const QString chiave = tbsOpzioni->tabData(i).toString();
        // Only these three tabs hold boxes that salvaImpostazioni can refuse. A check added for a
        // box on another tab needs its frame listed here too, or the message would point to a
        // field that stays hidden.
        const bool qui = (chiave == QStringLiteral("generale") && fraGenerale->isAncestorOf(txt))
            || (chiave == QStringLiteral("comportamento") && fraComportamento->isAncestorOf(txt))
            || (chiave == QStringLiteral("interfaccia") && fraECR->isAncestorOf(txt));
        if (qui)
            tbsOpzioni->setCurrentIndex(i);
    }
    txt->setFocus(Qt::OtherFocusReason);
    txt->selectAll();
}

bool frmOpzioni::salvaImpostazioni()
{
    // Every value is read and checked before any is kept: a value refused
    // leaves the settings as they were.
    const auto idCassa = numeroCampo(txtIDCassa->text(), kMin16, kMax16);
    if (!idCassa) {
        campoNonValido(txtIDCassa, QStringLiteral("Identificativo Cassa"));
        return false;
    }
    // Read from the box's text, so "" counts as 0 and is accepted, while "5" is refused.
    const auto decimali = numeroCampo(txtDecimali->text(), 0, 4);
    if (!decimali) {
        campoNonValido(txtDecimali, QStringLiteral("Nr. Decimali Articoli"));
        return false;
    }
    const auto copie = numeroCampo(txtStampaCopie->text(), kMin16, kMax16);
    if (!copie) {
        campoNonValido(txtStampaCopie, QStringLiteral("Stampa sempre copie"));
        return false;
    }
    // A delay below 250 ms (an empty one too) is 250: only one beyond the
    // setting's range is refused.
    const QString sRitardo = leggiNumero(QVariant(txtRitardoGriglia->text())).value_or(QStringLiteral("0"));
    std::optional<qint64> ritardo = 250;
    if (!sRitardo.startsWith(u'-'))
        ritardo = numeroOpzione(sRitardo, 0, kMax32);
    if (!ritardo) {
        campoNonValido(txtRitardoGriglia, QStringLiteral("Ritardo selezione riga"));
        return false;
    }
    // The port is not grouped: it is read up to the first character that
    // is not part of a number.
    const auto porta = numeroOpzione(txtPorta->text(), 1, 65535);
    if (!porta) {
        campoNonValido(txtPorta, QStringLiteral("Porta TCP/IC"));
        return false;
    }

    // From here on nothing is refused. The casts lose nothing, since each number was checked
    // against a range that fits its type and a check box gives only 0, 1 or 2.
    gIDCassa = qint16(*idCassa);
    gMultiSel = qint16(valoreSpunta(chkMultiSel));
    gNuovaRiga = qint16(valoreSpunta(chkNuovaRiga));
    gRicercaProdAdv = qint16(valoreSpunta(chkRicercaProdAdv));
    gSottoCosto = qint16(valoreSpunta(chkAvvisoSottocosto));
    gDisabilitaInvio = qint16(valoreSpunta(chkDisabilitaInvio));
    gNoBarcode = qint16(valoreSpunta(chkNoBarcode));
    gMonitor = qint16(valoreSpunta(chkMonitor));
    gPrezzoListinoLordo = qint16(valoreSpunta(chkPrezzoListinoLordo));
    gStampa = qint16(valoreSpunta(chkRichiediStampa));
    gSimulaStampa = qint16(valoreSpunta(chkSimulaStampa));
    gPrdEsistente = qint16(valoreSpunta(chkRichiediPrdEsistente));
    gDecimaliDopo = qint16(*decimali);
    gRitardoGriglia = qint32(std::max<qint64>(250, *ritardo));
    // Both entry 0 and -1, which an import leaves for an unknown model, are saved as an empty
    // name.
    gRegCassa = cmbRegCassa->currentIndex() > 0 ? cmbRegCassa->currentText() : QString();
    gTCPPort = qint32(*porta);
    // 0 stands for the net price and also for no option selected.
    gPrezzoType = 0;
    if (optPrezzoFinito->isChecked())
        gPrezzoType = 1;
    if (optPrezzoTotale->isChecked())
        gPrezzoType = 2;
    gPCType = optPCAnagrafica->isChecked() ? 1 : 0;
    gGiacenzaMagazzino = quint8(valoreSpunta(chkGiacenzaMagazzino));
    // The keys come from the tags, not from the visible codes. A key that could not be looked up
    // is still in its tag, so pressing OK while the database is unreachable does not lose it.
    gIDMagazzino = chiaveTag(txtMagazzino);
    gContoCassa = chiaveTag(txtContoCassa);
    gTipoDocOverride = chiaveTag(txtTipoDocumento);
    gCausalePagOverride = chiaveTag(txtPagamento);
    gAltriDocConversione = txtAltriDocConevrsione->text();
    // Only one closing comma is removed: "3,5," becomes "3,5", but "3,5,," becomes "3,5,".
    if (gAltriDocConversione.endsWith(u','))
        gAltriDocConversione.chop(1);
    gStampaCopie = qint16(*copie);

    // Takes no arguments, so the globals have to be complete by now. The keys are brought to -1
    // only after this call, in memory, so a 0 from an unreadable tag is stored as 0.
    salvaImpostazioniClient();

    // The store keeps what was written; the next start reads it the same.
    for (qint32* chiave : {&gIDMagazzino, &gContoCassa, &gTipoDocOverride, &gCausalePagOverride})
        if (*chiave < 1)
            *chiave = -1;
    return true;
}

void frmOpzioni::cmdOK_Click()
{
    // After a refusal the window stays open, with the focus on the refused field.
    if (salvaImpostazioni())
        accept();
}

// OK, Annulla and Esc all end here. Nothing sets the flag back, so a window object serves for one
// showing: shown again, its fields would no longer be checked on leaving.
void frmOpzioni::done(int r)
{
    // Closing (Esc too) is not leaving a field: no lookup from now on.
    m_chiuso = true;
    QDialog::done(r);
}

// --- The configuration file --------------------------------------------------

QList<frmOpzioni::VoceFile> frmOpzioni::vociFile() const
{
    // One table for both directions: the export writes the rows in this order, and the import
    // searches them by name and property. The property picks how a value is read and written. The
    // order matters on import: the list-price options follow the check box they set, and the stock
    // box precedes the warehouse key, which its handler would clear. The names are stored in the
    // files, so a renamed one makes existing files fail.
    const QString v = QStringLiteral("Value");
    const QString t = QStringLiteral("Text");
    const QString g = QStringLiteral("Tag");
    return {
        {QStringLiteral("txtIDCassa"), t, txtIDCassa},
        {QStringLiteral("chkMultiSel"), v, chkMultiSel},
        {QStringLiteral("chkNuovaRiga"), v, chkNuovaRiga},
        {QStringLiteral("chkAvvisoSottocosto"), v, chkAvvisoSottocosto},
        {QStringLiteral("chkDisabilitaInvio"), v, chkDisabilitaInvio},
        {QStringLiteral("chkNoBarcode"), v, chkNoBarcode},
        {QStringLiteral("chkMonitor"), v, chkMonitor},
        {QStringLiteral("chkPrezzoListinoLordo"), v, chkPrezzoListinoLordo},
        {QStringLiteral("chkRichiediStampa"), v, chkRichiediStampa},
        {QStringLiteral("chkSimulaStampa"), v, chkSimulaStampa},
        {QStringLiteral("chkRichiediPrdEsistente"), v, chkRichiediPrdEsistente},
        {QStringLiteral("txtDecimali"), t, txtDecimali},
        {QStringLiteral("txtRitardoGriglia"), t, txtRitardoGriglia},
        {QStringLiteral("cmbRegCassa"), t, cmbRegCassa},
        {QStringLiteral("txtPorta"), t, txtPorta},
        {QStringLiteral("optPrezzoNetto"), v, optPrezzoNetto},
        {QStringLiteral("optPrezzoFinito"), v, optPrezzoFinito},
        {QStringLiteral("optPrezzoTotale"), v, optPrezzoTotale},
        {QStringLiteral("optListinoNetto"), v, optListinoNetto},
        {QStringLiteral("optListinoFinito"), v, optListinoFinito},
        {QStringLiteral("chkGiacenzaMagazzino"), v, chkGiacenzaMagazzino},
        {QStringLiteral("txtMagazzino"), g, txtMagazzino},
        {QStringLiteral("txtContoCassa"), g, txtContoCassa},
        {QStringLiteral("txtTipoDocumento"), g, txtTipoDocumento},
        {QStringLiteral("txtPagamento"), g, txtPagamento},
        {QStringLiteral("txtAltriDocConevrsione"), t, txtAltriDocConevrsione},
        {QStringLiteral("chkRicercaProdAdv"), v, chkRicercaProdAdv},
        {QStringLiteral("txtStampaCopie"), t, txtStampaCopie},
        {QStringLiteral("optPCMedio"), v, optPCMedio},
        {QStringLiteral("optPCAnagrafica"), v, optPCAnagrafica},
    };
}

void frmOpzioni::cmdEsportaConfigurazione_Click()
{
    try {
        const QString sPath = showFileDialog(false, kFiltroFile, true);
        // An empty path ends the command without a message.
        if (!sPath.isEmpty())
            esportaConfigurazione(sPath);
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("Err_cmdEsportaConfigurazione_Click"));
    }
}

void frmOpzioni::cmdImportaConfigurazione_Click()
{
    try {
        const QString sPath = showFileDialog(false, kFiltroFile, false);
        if (!sPath.isEmpty())
            importaConfigurazione(sPath);
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("Err_cmdImportaConfigurazione_Click"));
    }
}

void frmOpzioni::esportaConfigurazione(const QString& sPath)
{
    try {
        // Asked before anything is collected, and any answer but Yes leaves the file alone.
        if (fileExist(sPath)
            && MsgBox(QStringLiteral("Sovrascrivere il file: ") + sPath + u'?', MsgButtons::YesNo, MsgIcon::Question)
                != MsgResult::Yes)
            return;
        QList<cRigaConfigurazione> righe;
        for (const VoceFile& v : vociFile()) {
            QString valore;
            if (auto* c = qobject_cast<QCheckBox*>(v.w)) {
                valore = QString::number(valoreSpunta(c));
            } else if (auto* o = qobject_cast<QRadioButton*>(v.w)) {
                // Only the selected button of a group gets a row, with value 1. On import,
                // selecting it deselects the others, so they need no rows.
                if (!o->isChecked())
                    continue;
                valore = QStringLiteral("1");
            } else if (auto* cmb = qobject_cast<QComboBox*>(v.w)) {
                // Without a register no row is written, so importing the file leaves the model
                // chosen on the other till as it is.
                if (cmb->currentIndex() <= 0)
                    continue;
                valore = cmb->currentText();
            } else if (v.sProprieta == QStringLiteral("Tag")) {
                valore = tag(v.w);
                // A field whose tag was never set is written like an emptied one, so that the row
                // always carries a key.
                if (valore.isEmpty())
                    valore = QStringLiteral("-1");
            } else {
                // The cast is unchecked: an entry reaching this branch must be a QLineEdit, so a
                // new kind of control in vociFile needs its own branch above.
                valore = static_cast<QLineEdit*>(v.w)->text();
            }
            righe << cRigaConfigurazione{v.sNome, v.sProprieta, valore};
        }
        // Written aside and put in place whole: a failed export leaves a
        // file that was there as it was.
        QSaveFile f(sPath);
        if (!f.open(QIODevice::WriteOnly))
            throw cErrore(75, QStringLiteral("Errore di accesso al percorso/file: ") + f.errorString(), kFinestra);
        const QByteArray dati = testoConfigurazione(righe);
        // A short write or a failed commit is treated as an error. If the function is left before
        // commit, QSaveFile discards its temporary file and the target is not touched.
        if (f.write(dati) != dati.size() || !f.commit())
            throw cErrore(75, QStringLiteral("Errore di accesso al percorso/file: ") + f.errorString(), kFinestra);
        MsgBox(QStringLiteral("Esportazione completata"), MsgButtons::Ok, MsgIcon::Information);
    } catch (...) {
        segnalaEccezione(gNomeModulo, QStringLiteral("Err_esportaConfigurazione"), sPath);
    }
}

void frmOpzioni::importaConfigurazione(const QString& sPath)
{
    // Kept outside the try, so that the handler can name the row that failed. nRiga is still 0
    // when the file could not be opened or read, and then only the path is reported.
    int nRiga = 0;
    QString sRiga;
    try {
        QFile f(sPath);
        if (!f.open(QIODevice::ReadOnly))
            throw cErrore(53, QStringLiteral("Impossibile aprire il file: ") + f.errorString(), kFinestra);
        const QStringList righe = righeConfigurazione(f.readAll());
        f.close();
        const QList<VoceFile> voci = vociFile();
        for (const QString& riga : righe) {
            ++nRiga;
            sRiga = riga;
            // A row reads name, property, value: "txtPorta|Text|9100" gives three parts. Fewer
            // than three is an error; parts after the third are ignored.
            const QStringList campi = riga.split(u'|');
            if (campi.size() < 3)
                throw cErrore(9, QStringLiteral("Indice non incluso nell'intervallo"), kFinestra);
            // The name is compared without regard to case, the property exactly. bNomeNoto tells
            // the two failures apart: an unknown control, or a known control with a property it
            // does not have in the table.
            const VoceFile* voce = nullptr;
            bool bNomeNoto = false;
            for (const VoceFile& v : voci) {
                if (v.sNome.compare(campi[0], Qt::CaseInsensitive) != 0)
                    continue;
                bNomeNoto = true;
                if (v.sProprieta == campi[1])
                    voce = &v;
            }
            if (!bNomeNoto)
                throw cErrore(730, QStringLiteral("Controllo non trovato: ") + campi[0], kFinestra);
            if (!voce)
                throw cErrore(438, QStringLiteral("Propriet\u00E0 o metodo non supportati dall'oggetto: ") + campi[1],
                              kFinestra);
            const QString& valore = campi[2];
            if (voce->sProprieta == QStringLiteral("Value")) {
                // The number is checked against the 16-bit range before its meaning: 70000 is an
                // overflow for any control, while 3 is a valid number that a check box then
                // refuses.
                const auto n = numeroOpzione(valore, kMin16, kMax16);
                if (!n)
                    throw cErrore(6, QStringLiteral("Overflow"), kFinestra);
                if (auto* c = qobject_cast<QCheckBox*>(voce->w)) {
                    if (!impostaSpunta(c, *n))
                        throw cErrore(380, QStringLiteral("Valore della propriet\u00E0 non valido"), kFinestra);
                } else if (auto* o = qobject_cast<QRadioButton*>(voce->w)) {
                    // Any value but 0 selects the button. A 0 deselects it and can leave its group
                    // with no choice at all, which salvaImpostazioni reads as type 0.
                    if (*n != 0)
                        o->setChecked(true);
                    else
                        deselezionaOpzione(o);
                }
            } else if (voce->sProprieta == QStringLiteral("Tag")) {
                auto* t = static_cast<QLineEdit*>(voce->w);
                // The old code must go, because cercaCampo searches by key only when the text is
                // empty; otherwise the previous code would win over the imported key.
                t->clear();
                setTag(t, valore);
            } else if (auto* cmb = qobject_cast<QComboBox*>(voce->w)) {
                // A model not found gives -1, which leaves the list with nothing selected. The
                // import then goes on after the message, since a missing model is no reason to
                // drop the other rows.
                const int i = cmb->findText(valore, Qt::MatchExactly | Qt::MatchCaseSensitive);
                cmb->setCurrentIndex(i);
                // The model's driver is not on this till: no register
                // until it is chosen again.
                if (i < 0)
                    MsgBox(QStringLiteral("Interfaccia ECR non disponibile: ") + valore, MsgButtons::Ok,
                           MsgIcon::Exclamation);
            } else {
                static_cast<QLineEdit*>(voce->w)->setText(valore);
            }
        }
    } catch (...) {
        // An error ends the import at its row. The rows before it stay in the controls, the keys
        // are not looked up, and the stored settings are unchanged until OK. For the third row the
        // report reads the path, then ", riga 3: " and the row itself.
        segnalaEccezione(gNomeModulo, QStringLiteral("Err_importaConfigurazione"),
                         nRiga > 0 ? sPath + QStringLiteral(", riga ") + QString::number(nRiga) + QStringLiteral(": ")
                                         + sRiga
                                   : sPath);
        return;
    }
    // The file carries keys only: the codes come from this till's database.
    cercaChiavi();
}

}
