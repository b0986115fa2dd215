/*
 * Builds the causal's form, keeps its dependent fields in step with the switches and sides, and
 * moves a causal between the form and the database. Each account or warehouse is held three ways:
 * the code in the text box, the description in the label, and the key in the box's tag, which is
 * what gets saved. One table of six look-up fields, numbered like their browse buttons, serves the
 * focus, F3 and browse handling alike. Ticking a switch or choosing a side runs its reset at once
 * through the signals, so any code that fills the form must set switches and sides before the
 * fields that depend on them.
 */
#include "frmCausali.h"

#include "bEditoriDocumenti.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bValida.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/cLegameCodice.h"
#include "common/ui/bCampi.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cCheckBox.h"
#include "common/ui/cOptionButton.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmRicerca.h"
#include "common/ui/bLunghezzeCampi.h"
#include "doctypes/bCausale.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>

namespace {

const QString kTitolo = QStringLiteral("Causali Contabili/Magazzino");

cImpostazioniEditor impostazioniCausali()
{
    cImpostazioniEditor imp =
        impostazioniEditorDocumenti(QStringLiteral("frmCausali"), QStringLiteral("Causali"), kTitolo, 8970, true);
    imp.sRiquadro = QStringLiteral("Causali");
    return imp;
}

// The key held in a field's tag. toInt yields 0 for text that is not a whole number, so a tag
// without a usable number ends as key 0 and never as a stray value.
qint32 chiaveTag(const QLineEdit* t)
{
    return getIDOrNullStr(tag(t)).toInt();
}

QLabel* etichetta(const char* nome)
{
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(180);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

} // namespace

// Builds the rows from top to bottom, then the look-up table, then the signal connections, and
// clears the form last. The clearing relies on everything before it: resetConto finds its field
// through m_campi and uses the browse button of the same number.
frmCausali::frmCausali(QMdiArea* mdi) : cEditorRecord(impostazioniCausali(), mdi)
{
    // A field shows the code of the account or warehouse its column names:
    // it takes no more than that code holds.
    auto casella = [this](const char* nome, bool maiuscole, const char* colonna) {
        auto* t = new QLineEdit;
        t->setObjectName(QString::fromLatin1(nome));
        limitaAColonna(t, QStringLiteral("Causali"), QLatin1String(colonna));
        t->setFixedWidth(t->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 13);
        // The field starts as empty; a look-up or a load replaces this with a key.
        setTag(t, QStringLiteral("-1"));
        auto* w = new cTextBox(this);
        w->setTextBoxRef(t);
        w->setCaseState(maiuscole ? 1 : 0);
        return t;
    };
    // Files the button under the number that its click passes on, so i must match the indice given
    // to the same field in m_campi further down.
    auto sfoglia = [this](int i) {
        auto* b = pulsanteSfogliaCampo(QStringLiteral("cmdSfoglia%1").arg(i));
        cmdSfogliaCampo[i] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { cmdSfoglia_Click(i); });
        return b;
    };
    auto opzione = [this](const char* nome, const QString& testo) {
        auto* o = new QRadioButton(testo);
        o->setObjectName(QString::fromLatin1(nome));
        auto* w = new cOptionButton(this);
        w->setOptionButtonRef(o);
        return o;
    };

    chkGeneraPN = creaCheckBox(this, "chkGeneraPN", QStringLiteral("Genera Prima Nota"));
    chkGeneraScad = creaCheckBox(this, "chkGeneraScad", QStringLiteral("Genera Scadenze"));
    chkScadenzeNegative = creaCheckBox(this, "chkScadenzeNegative", QStringLiteral("Scadenze negative"));
    chkMostraVB = creaCheckBox(this, "chkMostraVB", QStringLiteral("Mostra in V.B."));
    // Two switches a row and the rows close together: the causal's card
    // fits the main area of a 1366x768 screen without scrolling.
    griglia()->setVerticalSpacing(2);
    aggiungiRiga({{QString(), chkGeneraPN}, {QString(), chkGeneraScad}});
    auto* nota = new QLabel(QStringLiteral("*(come causale di incasso/pagamento)"));
    aggiungiRiga({{QString(), chkScadenzeNegative}, {QString(), nota}});
    aggiungiRiga({{QString(), chkMostraVB}});

    aggiungiIntestazione(QStringLiteral("  Conti Ammessi"));
    txtDare1 = casella("txtDare1", true, "FK_ContoDare1");
    txtDare2 = casella("txtDare2", true, "FK_ContoDare2");
    txtAvere1 = casella("txtAvere1", true, "FK_ContoAvere1");
    txtAvere2 = casella("txtAvere2", true, "FK_ContoAvere2");
    lblDare1 = etichetta("lblDare1");
    lblDare2 = etichetta("lblDare2");
    lblAvere1 = etichetta("lblAvere1");
    lblAvere2 = etichetta("lblAvere2");
    aggiungiRiga({{QStringLiteral("Conto Dare 1"), txtDare1}, {QString(), sfoglia(1)}, {QString(), lblDare1}});
    aggiungiRiga({{QStringLiteral("Conto Dare 2"), txtDare2}, {QString(), sfoglia(2)}, {QString(), lblDare2}});
    aggiungiRiga({{QStringLiteral("Conto Avere 1"), txtAvere1}, {QString(), sfoglia(3)}, {QString(), lblAvere1}});
    aggiungiRiga({{QStringLiteral("Conto Avere 2"), txtAvere2}, {QString(), sfoglia(4)}, {QString(), lblAvere2}});

    aggiungiIntestazione(QStringLiteral("  Contropartite"));
    chkGiacenze = creaCheckBox(this, "chkGiacenze", QStringLiteral("Aggiorna giacenze"));
    chkTaglio = creaCheckBox(this, "chkTaglio", QStringLiteral("Imposta Taglio"));
    aggiungiRiga({{QString(), chkGiacenze}, {QString(), chkTaglio}});

    // Builds one side's box and stores its widgets in the members of that side. The four buttons
    // have the group box as their common parent, which makes them exclude one another while
    // leaving the other side's choice alone. No button is checked here: sceltaLato reads members
    // that are assigned only at the end of this function.
    auto lato = [&](bool bOrigine) {
        auto* fra = new QGroupBox(bOrigine ? QStringLiteral(" Origine ") : QStringLiteral(" Destinazione "));
        fra->setObjectName(bOrigine ? QStringLiteral("fraOrigine") : QStringLiteral("fraDestinazione"));
        auto* g = new QGridLayout(fra);
        QRadioButton* cli = opzione(bOrigine ? "optClienteOrig" : "optClienteDest", QStringLiteral("Cliente"));
        QRadioButton* forn = opzione(bOrigine ? "optFornitoreOrig" : "optFornitoreDest", QStringLiteral("Fornitore"));
        QRadioButton* nes = opzione(bOrigine ? "optNessunaOrig" : "optNessunaDest", QStringLiteral("Nessuna"));
        QRadioButton* mag = opzione(bOrigine ? "optMagazzinoOrig" : "optMagazzinoDest", QStringLiteral("Magazzino"));
        QLineEdit* txt = casella(bOrigine ? "txtMagazzinoOrig" : "txtMagazzinoDest", false,
                                 bOrigine ? "FK_MagazzinoOrig" : "FK_MagazzinoDest");
        QLabel* lbl = etichetta(bOrigine ? "lblMagazzinoOrig" : "lblMagazzinoDest");
        QPushButton* cmd = sfoglia(bOrigine ? 5 : 6);
        g->addWidget(cli, 0, 0);
        g->addWidget(forn, 0, 1);
        g->addWidget(nes, 0, 2);
        auto* riga = new QHBoxLayout;
        riga->addWidget(mag);
        riga->addWidget(txt);
        riga->addWidget(cmd);
        riga->addWidget(lbl, 1);
        g->addLayout(riga, 1, 0, 1, 4);
        g->setColumnStretch(3, 1);
        // A change of choice emits toggled twice, once for the button going off and once for the
        // one going on. Acting only on the latter resets the side once, and with the new choice.
        for (QRadioButton* o : {cli, forn, nes, mag})
            connect(o, &QRadioButton::toggled, this, [this, bOrigine, o](bool on) {
                if (on)
                    sceltaLato(bOrigine, o);
            });
        if (bOrigine) {
            fraOrigine = fra;
            optClienteOrig = cli, optFornitoreOrig = forn, optNessunaOrig = nes, optMagazzinoOrig = mag;
            txtMagazzinoOrig = txt, lblMagazzinoOrig = lbl;
        } else {
            fraDestinazione = fra;
            optClienteDest = cli, optFornitoreDest = forn, optNessunaDest = nes, optMagazzinoDest = mag;
            txtMagazzinoDest = txt, lblMagazzinoDest = lbl;
        }
        return fra;
    };
    aggiungiRiga({{QString(), lato(true)}});
    aggiungiRiga({{QString(), lato(false)}});

    // The number ties a field to its browse button: 1 to 4 for accounts, 5 and 6 for warehouses.
    // campo and campoIndice hand out pointers into this list, so it is filled once here and must
    // not grow or shrink afterwards.
    m_campi = {
        {txtDare1, lblDare1, 1, true, QStringLiteral("txtDare1")},
        {txtDare2, lblDare2, 2, true, QStringLiteral("txtDare2")},
        {txtAvere1, lblAvere1, 3, true, QStringLiteral("txtAvere1")},
        {txtAvere2, lblAvere2, 4, true, QStringLiteral("txtAvere2")},
        {txtMagazzinoOrig, lblMagazzinoOrig, 5, false, QStringLiteral("txtMagazzinoOrig")},
        {txtMagazzinoDest, lblMagazzinoDest, 6, false, QStringLiteral("txtMagazzinoDest")},
    };
    // The loop takes a reference because it stores the link back in the entry. The conto flag
    // picks the check, so an account code is looked up as an account and a warehouse code as a
    // warehouse.
    for (CampoCodice& c : m_campi)
        c.legame = new cLegameCodice(c.txt, c.lbl, c.conto ? validaConto : validaMagazzino, this);

    // Switching the journal entry on or off empties the accounts.
    connect(chkGeneraPN, &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 1; i <= 4; ++i)
            resetConto(i, on);
    });
    // Only the enabling follows the switch; a tick already in "Scadenze negative" stays as it is.
    connect(chkGeneraScad, &QCheckBox::toggled, this, [this](bool on) { chkScadenzeNegative->setEnabled(on); });

    // Brings the new form to the same state that clearing gives later, including which fields are
    // disabled.
    pulisciCampi();
}

// Finds the look-up field behind a widget by comparing pointers; nullptr means the widget is not
// one of the six, which is how the event and key handlers leave other widgets to the frame.
const frmCausali::CampoCodice* frmCausali::campo(QObject* w) const
{
    for (const CampoCodice& c : m_campi)
        if (c.txt == w)
            return &c;
    return nullptr;
}

// Null for a number outside 1 to 6; button 0 belongs to the frame and has no entry here.
const frmCausali::CampoCodice* frmCausali::campoIndice(int indice) const
{
    for (const CampoCodice& c : m_campi)
        if (c.indice == indice)
            return &c;
    return nullptr;
}

// Empties text, key and description together, so that no old key can be saved behind an empty box.
// The entry is used without a null check: call it only with a number from the table, and only once
// the table is filled.
void frmCausali::resetConto(int indice, bool bAbilitato)
{
    const CampoCodice* c = campoIndice(indice);
    c->txt->clear();
    setTag(c->txt, QStringLiteral("-1"));
    c->lbl->clear();
    c->txt->setEnabled(bAbilitato);
    cmdSfogliaCampo[indice]->setEnabled(bAbilitato);
}

// Empties the side's warehouse but leaves its enabling to sceltaLato, which knows the kind chosen.
void frmCausali::resetMagazzino(bool bOrigine)
{
    QLineEdit* t = bOrigine ? txtMagazzinoOrig : txtMagazzinoDest;
    t->clear();
    setTag(t, QStringLiteral("-1"));
    (bOrigine ? lblMagazzinoOrig : lblMagazzinoDest)->clear();
}

// Runs from the buttons' signals and directly from pulisciCampi. With bOrigine true and
// optClienteOrig, for example, the origin warehouse is emptied, its tag becomes "-1", and both the
// box and button 5 are disabled; with optMagazzinoOrig they are emptied just the same but enabled.
void frmCausali::sceltaLato(bool bOrigine, QRadioButton* opt)
{
    // Any choice empties the side's warehouse; only a warehouse side has one.
    resetMagazzino(bOrigine);
    const bool magazzino = opt == (bOrigine ? optMagazzinoOrig : optMagazzinoDest);
    (bOrigine ? txtMagazzinoOrig : txtMagazzinoDest)->setEnabled(magazzino);
    cmdSfogliaCampo[bOrigine ? 5 : 6]->setEnabled(magazzino);
}

// Sets each dependent state directly as well as through its switch, because setChecked emits
// toggled only when the state really changes. A form whose switches were already off would
// otherwise keep the accounts and warehouses of the causal shown before.
void frmCausali::pulisciCampi()
{
    for (int i = 1; i <= 4; ++i)
        resetConto(i, false);
    optNessunaOrig->setChecked(true);
    // Needed when "Nessuna" was already checked: the line above then emits nothing, yet the
    // warehouse may still hold a stored value shown under that kind.
    sceltaLato(true, optNessunaOrig);
    optNessunaDest->setChecked(true);
    sceltaLato(false, optNessunaDest);
    chkTaglio->setChecked(false);
    chkGiacenze->setChecked(false);
    chkGeneraScad->setChecked(false);
    chkMostraVB->setChecked(false);
    chkScadenzeNegative->setChecked(false);
    // Direct for the same reason: if "Genera Scadenze" was already off, its signal has not run.
    chkScadenzeNegative->setEnabled(false);
    chkGeneraPN->setChecked(false);
}

QString frmCausali::sqlRicerca() const
{
    return QStringLiteral("SELECT RID, CODICE, Descrizione FROM Causali ORDER BY DESCRIZIONE");
}

// Hands leggiTestata the statement, the table alias and a function that fills this form's own
// fields from the row found; the result of leggiTestata goes back to the frame unchanged.
qint32 frmCausali::leggiRecord(qint32 lRid, const QString& sCodice)
{
    // The order matters: a switch or a side set here empties what depends
    // on it, so the dependent fields come after.
    return leggiTestata(sqlCaricaCausale(), QStringLiteral("c"), lRid, sCodice, [this](const cRecordset& r) {
        // A change here runs resetConto for the four accounts before the next statement, which
        // also decides whether they are enabled. With the switch off, stored accounts are still
        // filled in below, only in disabled boxes.
        chkGeneraPN->setChecked(getChekByBool(r.value(QStringLiteral("GENERAPN"))) != 0);
        const struct {
            QLineEdit* txt;
            QLabel* lbl;
            const char* fk;
            const char* cod;
            const char* desc;
        } conti[] = {
            {txtDare1, lblDare1, "FK_ContoDare1", "CodDare1", "DescDare1"},
            {txtDare2, lblDare2, "FK_ContoDare2", "CodDare2", "DescDare2"},
            {txtAvere1, lblAvere1, "FK_ContoAvere1", "CodAvere1", "DescAvere1"},
            {txtAvere2, lblAvere2, "FK_ContoAvere2", "CodAvere2", "DescAvere2"},
        };
        for (const auto& c : conti) {
            c.txt->setText(r.text(QString::fromLatin1(c.cod)));
            const QVariant fk = r.value(QString::fromLatin1(c.fk));
            // A Null reference gives an empty tag, not "0", because "0" stands for a code that
            // matched nothing. A reference of 12 gives "12".
            setTag(c.txt, fk.isNull() ? QString() : QString::number(fk.toLongLong()));
            c.lbl->setText(r.text(QString::fromLatin1(c.desc)));
        }
        chkTaglio->setChecked(getChekByBool(r.value(QStringLiteral("Taglio"))) != 0);
        chkGiacenze->setChecked(getChekByBool(r.value(QStringLiteral("OPERAZIONE"))) != 0);
        chkGeneraScad->setChecked(getChekByBool(r.value(QStringLiteral("GENERASCAD"))) != 0);
        chkMostraVB->setChecked(getChekByBool(r.value(QStringLiteral("MOSTRAVB"))) != 0);
        // setChecked also works on a disabled box, so the stored value shows even when "Genera
        // Scadenze" is off.
        chkScadenzeNegative->setChecked(getChekByBool(r.value(QStringLiteral("SCADENZENEGATIVE"))) != 0);
        // Checking a button that was not checked runs sceltaLato at once and empties that side's
        // warehouse, which is why the warehouses are filled only after both calls.
        auto lato = [](cLatoCausale l, QRadioButton* nes, QRadioButton* cli, QRadioButton* forn, QRadioButton* mag) {
            switch (l) {
            case cLatoCausale::Nessuna: nes->setChecked(true); break;
            case cLatoCausale::Cliente: cli->setChecked(true); break;
            case cLatoCausale::Fornitore: forn->setChecked(true); break;
            case cLatoCausale::Magazzino: mag->setChecked(true); break;
            }
        };
        lato(latoCausale(r.value(QStringLiteral("Origine"))), optNessunaOrig, optClienteOrig, optFornitoreOrig,
             optMagazzinoOrig);
        lato(latoCausale(r.value(QStringLiteral("Destinazione"))), optNessunaDest, optClienteDest, optFornitoreDest,
             optMagazzinoDest);
        // The warehouses are shown whatever the side's kind, so that a row
        // written that way keeps them when saved again.
        txtMagazzinoOrig->setText(r.text(QStringLiteral("CodMagazzinoOrig")));
        setTag(txtMagazzinoOrig, QString::number(r.integer(QStringLiteral("FK_MagazzinoOrig"))));
        lblMagazzinoOrig->setText(r.text(QStringLiteral("DescMagazzinoOrig")));
        txtMagazzinoDest->setText(r.text(QStringLiteral("CodMagazzinoDest")));
        setTag(txtMagazzinoDest, QString::number(r.integer(QStringLiteral("FK_MagazzinoDest"))));
        lblMagazzinoDest->setText(r.text(QStringLiteral("DescMagazzinoDest")));
    });
}

// Gathers the form into a causal without touching the database. Accounts and warehouses come from
// the tags, not from the visible codes, so a typed code counts only once its look-up has set the
// tag.
cCausale frmCausali::causaleDaCampi() const
{
    cCausale c;
    c.codice = txtCodice->text();
    c.descrizione = txtDescrizione->text();
    c.contoDare1 = chiaveTag(txtDare1);
    c.contoDare2 = chiaveTag(txtDare2);
    c.contoAvere1 = chiaveTag(txtAvere1);
    c.contoAvere2 = chiaveTag(txtAvere2);
    c.taglio = chkTaglio->isChecked();
    c.generaScad = chkGeneraScad->isChecked();
    c.scadenzeNegative = chkScadenzeNegative->isChecked();
    c.mostraVB = chkMostraVB->isChecked();
    c.generaPN = chkGeneraPN->isChecked();
    c.operazione = chkGiacenze->isChecked();
    // "Nessuna" is what remains when no other button is checked, so its button need not be passed
    // in.
    auto lato = [](QRadioButton* cli, QRadioButton* forn, QRadioButton* mag) {
        if (cli->isChecked())
            return cLatoCausale::Cliente;
        if (forn->isChecked())
            return cLatoCausale::Fornitore;
        if (mag->isChecked())
            return cLatoCausale::Magazzino;
        return cLatoCausale::Nessuna;
    };
    c.origine = lato(optClienteOrig, optFornitoreOrig, optMagazzinoOrig);
    c.destinazione = lato(optClienteDest, optFornitoreDest, optMagazzinoDest);
    // Taken whatever the side's kind: a stored warehouse shown under "Cliente" goes back with its
    // key, while one emptied by a new choice goes back without.
    c.magazzinoOrig = chiaveTag(txtMagazzinoOrig);
    c.magazzinoDest = chiaveTag(txtMagazzinoDest);
    return c;
}

// Inserts for a key of 0 or less and returns the new row's key, otherwise updates that row. An
// update of key 7 returns 7 when it succeeds and 0 when it fails, so the caller can tell failure
// from the result alone.
qint32 frmCausali::scriviRecord(qint32 lRid)
{
    const cCausale c = causaleDaCampi();
    const QString origine = modulo() + QStringLiteral(".saveRecord");
    if (lRid <= 0)
        return ado().getIDByInsert(sqlInserisciCausale(c), origine, QStringLiteral("RID"), QStringLiteral("Causali"));
    return ado().executeSQL(sqlAggiornaCausale(c, lRid), origine) ? lRid : 0;
}

// Looks up the code just left. It is called from the event filter, and Qt does not support
// exceptions passing through its event handling, so they are reported here under the field's own
// name.
void frmCausali::esciCampo(const CampoCodice& c)
{
    try {
        c.legame->esci();
    } catch (...) {
        segnalaEccezione(modulo(), c.nome + QStringLiteral("_LostFocus"));
    }
}

// Shared by the browse buttons and F3, which clicks the button. It searches the accounts or the
// warehouses depending on the field and then fills in the row chosen.
void frmCausali::cmdSfoglia_Click(int indice)
{
    try {
        const CampoCodice* c = campoIndice(indice);
        if (!c)
            return;
        const QString sql = c->conto
            ? QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM PianoConti ORDER BY DESCRIZIONE")
            : QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Magazzini  ORDER BY DESCRIZIONE");
        // A result of 0 or less means that nothing was chosen; the field then keeps its code,
        // description and key.
        const qint32 scelto = frmRicerca::cerca(this, sql);
        if (scelto <= 0)
            return;
        QString codice;
        QString descrizione;
        // The search returns only a key. The check that serves typed codes is called here with an
        // empty code and that key, and all three variables are read back after it.
        qint32 rid = scelto;
        if (c->conto)
            validaConto(codice, descrizione, rid);
        else
            validaMagazzino(codice, descrizione, rid);
        c->txt->setText(codice);
        c->lbl->setText(descrizione);
        // The tag is set along with code and description, since only the tag reaches the saved
        // causal.
        setTag(c->txt, QString::number(rid));
        setFocusSafe(c->txt);
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("cmdSfoglia_Click"));
    }
}

// Returning false leaves the key to the frame. For F3 in a look-up field the answer is true for
// press and release alike, even when the field is disabled and no search opens.
bool frmCausali::tastoEditor(QWidget* w, QKeyEvent* k)
{
    const CampoCodice* c = campo(w);
    if (!c || k->key() != Qt::Key_F3)
        return false;
    // F3 in a look-up field opens that field's search; its release must not
    // browse the causals as well.
    if (k->type() == QEvent::KeyPress && c->txt->isEnabled())
        cmdSfogliaCampo[c->indice]->click();
    return true;
}

// Looks a code up when its field loses the focus, but not once the editor is closed or while it is
// hidden. The event is not consumed here: it goes on to the frame in every case, after the look-up
// has updated the field.
bool frmCausali::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !isChiuso()) {
        if (const CampoCodice* c = campo(watched))
            if (!focusEsterno(event) && isVisible())
                esciCampo(*c);
    }
    return cEditorRecord::eventFilter(watched, event);
}

frmCausali* apriCausali(QMdiArea* mdi)
{
    return apriEditorDocumenti<frmCausali>(mdi);
}
