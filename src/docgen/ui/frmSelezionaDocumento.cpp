/*
 * Finds documents by a filter, lists them with their totals and lets the user open one, print the
 * whole list or export it. startMe binds the field wrappers, resets the filter to the current
 * month, shows the window and runs the first search. The filter lives in the controls: fields that
 * stand for a record keep its key in the widget's tag, and filtro() gathers tags and texts for
 * cercaDocumenti. The rows found go into modello, and opening and printing take the document keys
 * from there, in the order of the current sort.
 */
#include "frmSelezionaDocumento.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "doctypes/bTipoDocumento.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/cFiltroTasti.h"
#include "common/ui/cLegameCodice.h"
#include "common/ui/cOptionButton.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmRicerca.h"
#include "docgen/cModelloDocumenti.h"
#include "docgen/ui/bStampaElenco.h"
#include "documents/ui/frmMovimento.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kModulo = QStringLiteral("frmSelezionaDocumento");

// The hourglass for the length of a block, whatever way it ends.
struct cClessidra {
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { QApplication::restoreOverrideCursor(); }
};

// Made without a parent; the layout that receives the label gives it one, and with it an owner.
QLabel* etichettaDescrizione(const char* nome)
{
    auto* l = new QLabel;
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(twips(3000));
    return l;
}

// Right-aligned so that amounts of different length end at the same edge.
QLabel* etichettaTotale(const char* nome)
{
    auto* l = new QLabel;
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(twips(1400));
    return l;
}

} // namespace

// Builds and connects the controls but searches nothing; formats, starting values and the first
// search come with startMe.
frmSelezionaDocumento::frmSelezionaDocumento(QMdiArea* mdi)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Seleziona Documento esistente..."));
    // Closing destroys the window and its filter with it. The next opening starts again from the
    // defaults.
    setAttribute(Qt::WA_DeleteOnClose);

    auto casella = [](const char* nome, int lunghezza) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(lunghezza);
        return e;
    };
    txtDataDa = casella("txtDataDa", 10);
    txtDataA = casella("txtDataA", 10);
    txtTipoDocumento = casella("txtTipoDocumento", 10);
    txtContropartita = casella("txtContropartita", 10);
    txtNumeroOriginale = casella("txtNumeroOriginale", 20);
    txtDataOriginale = casella("txtDataOriginale", 20);
    // The leaving checks of the code boxes are watched before their
    // wrappers bind them, so that they read the text in form.
    auto* uscitaTipo = new cUscitaCampo(this, [this](QLineEdit*) {
        if (isVisible())
            txtTipoDocumento_LostFocus();
    });
    auto* uscitaContropartita = new cUscitaCampo(this, [this](QLineEdit*) {
        if (isVisible())
            txtContropartita_LostFocus();
    });
    txtTipoDocumento->installEventFilter(uscitaTipo);
    txtContropartita->installEventFilter(uscitaContropartita);
    // This second filter is there for F3. It lets the boxes' other events through, so the leaving
    // checks installed above still see the focus go.
    txtTipoDocumento->installEventFilter(this);
    txtContropartita->installEventFilter(this);

    lblNumeratore = etichettaDescrizione("lblNumeratore");
    lblTipoDocumento = etichettaDescrizione("lblTipoDocumento");
    lblContropartita = etichettaDescrizione("lblContropartita");
    // Each binding joins a code box, its description label and the function that validates the
    // code. Its esci() is run when the field is left and before a search started with F5.
    m_legameTipo = new cLegameCodice(txtTipoDocumento, lblTipoDocumento, validaDocumento, this);
    m_legameContropartita = new cLegameCodice(txtContropartita, lblContropartita, validaAnagrafe, this);
    const char* suggerimentiSfoglia[3] = {"Cerca Numeratore", "Cerca Tipo Documento [F3]", "Cerca Contropartita [F3]"};
    for (int i = 0; i < 3; ++i) {
        cmdSfoglia[i] = new QToolButton;
        cmdSfoglia[i]->setObjectName(QStringLiteral("cmdSfoglia_%1").arg(i));
        cmdSfoglia[i]->setText(QStringLiteral("..."));
        cmdSfoglia[i]->setToolTip(QString::fromUtf8(suggerimentiSfoglia[i]));
        // A button that takes no focus leaves it in the code box when clicked, so the click by
        // itself does not count as leaving the field.
        cmdSfoglia[i]->setFocusPolicy(Qt::NoFocus);
        connect(cmdSfoglia[i], &QToolButton::clicked, this, [this, i] { cmdSfoglia_Click(i); });
    }

    // The slot reads pctInfo at click time, which is why it can be connected before that widget
    // exists. The clicked signal comes from the user's action and not from setChecked, so the
    // reset has to hide the strip on its own.
    auto opzione = [this](const char* nome, const char* caption) {
        auto* o = new QRadioButton(QString::fromUtf8(caption));
        o->setObjectName(QLatin1String(nome));
        (new cOptionButton(this))->setOptionButtonRef(o);
        // A printed-state choice hides what the last print run showed.
        connect(o, &QRadioButton::clicked, this, [this] { pctInfo->hide(); });
        return o;
    };
    // The three buttons end up with FraMain as their common parent, and Qt then keeps at most one
    // of them checked.
    optNo = opzione("optNo", "No");
    optSi = opzione("optSi", "Si");
    optTutti = opzione("optTutti", "Tutti");

    FraMain = new QGroupBox(QStringLiteral("FIltro"));
    FraMain->setObjectName(QStringLiteral("FraMain"));
    auto* g = new QGridLayout(FraMain);
    g->addWidget(new QLabel(QStringLiteral("Data inizio")), 0, 0);
    g->addWidget(txtDataDa, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Data Fine")), 0, 2);
    g->addWidget(txtDataA, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Numeratore")), 1, 0);
    auto* rigaNum = new QHBoxLayout;
    rigaNum->addWidget(cmdSfoglia[0]);
    rigaNum->addWidget(lblNumeratore, 1);
    g->addLayout(rigaNum, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Tipo Documento")), 2, 0);
    auto* rigaTipo = new QHBoxLayout;
    rigaTipo->addWidget(txtTipoDocumento);
    rigaTipo->addWidget(cmdSfoglia[1]);
    rigaTipo->addWidget(lblTipoDocumento, 1);
    g->addLayout(rigaTipo, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Contropartita")), 3, 0);
    auto* rigaContro = new QHBoxLayout;
    rigaContro->addWidget(txtContropartita);
    rigaContro->addWidget(cmdSfoglia[2]);
    rigaContro->addWidget(lblContropartita, 1);
    g->addLayout(rigaContro, 3, 1, 1, 3);
    auto* originale = new QGroupBox(QStringLiteral("Documento originale"));
    originale->setObjectName(QStringLiteral("fraOriginale"));
    auto* o = new QHBoxLayout(originale);
    o->addWidget(txtNumeroOriginale);
    o->addWidget(txtDataOriginale);
    g->addWidget(originale, 0, 4, 2, 1);
    auto* stampati = new QHBoxLayout;
    stampati->addWidget(new QLabel(QStringLiteral("Doc stampati:")));
    stampati->addWidget(optNo);
    stampati->addWidget(optSi);
    stampati->addWidget(optTutti);
    stampati->addStretch();
    g->addLayout(stampati, 2, 4);

    // The number is both the slot in cmdAction and the case in cmdAction_Click, so the two must
    // stay in step. Number 2 is used by neither.
    auto bottone = [this](int i, const QString& testo, const QString& suggerimento, QStyle::StandardPixmap figura) {
        cmdAction[i] = new QPushButton(testo);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction_%1").arg(i));
        cmdAction[i]->setToolTip(suggerimento);
        cmdAction[i]->setIcon(style()->standardIcon(figura));
        cmdAction[i]->setAutoDefault(false);
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    };
    bottone(0, QString(), QStringLiteral("Esegui ricerca"), QStyle::SP_FileDialogContentsView);
    bottone(1, QString(), QStringLiteral("Nuova ricerca"), QStyle::SP_FileDialogNewFolder);
    bottone(3, QStringLiteral("&Stampa Documenti"), QStringLiteral("Stampa"), QStyle::SP_DialogSaveButton);
    bottone(4, QString(), QStringLiteral("Esporta in formato CSV standard"), QStyle::SP_DriveFDIcon);
    auto* ricerca = new QVBoxLayout;
    ricerca->addWidget(cmdAction[0]);
    ricerca->addWidget(cmdAction[1]);
    ricerca->addStretch();

    // The view does not take ownership of its model, so the window is made the parent that frees
    // it.
    modello = new cModelloDocumenti(this);
    lswElenco = new QTreeView;
    lswElenco->setObjectName(QStringLiteral("lswElenco"));
    lswElenco->setRootIsDecorated(false);
    // Lets the view measure one row and use that height for the rest, which matters with long
    // results.
    lswElenco->setUniformRowHeights(true);
    lswElenco->setAllColumnsShowFocus(true);
    lswElenco->setSelectionBehavior(QAbstractItemView::SelectRows);
    // rigaSelezionata() takes the first selected row as the answer, and this mode ensures there is
    // no second one.
    lswElenco->setSelectionMode(QAbstractItemView::SingleSelection);
    // With editing off, a double click is free to open the document.
    lswElenco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lswElenco->setModel(modello);
    lswElenco->header()->setSectionsClickable(true);
    // Otherwise the last column would be stretched to the edge and lose the width formattaLista
    // gives it.
    lswElenco->header()->setStretchLastSection(false);
    if (gUsaGrassetto != 0) {
        QFont f = lswElenco->font();
        f.setBold(true);
        lswElenco->setFont(f);
    }
    // A header click sorts by the shown text, the direction reversed at
    // every click; the selected document stays selected.
    connect(lswElenco->header(), &QHeaderView::sectionClicked, this, [this](int c) {
        // The key is read before sorting because row numbers do not survive it: a document in row
        // 2 may land in row 7, and rigaDiChiave finds it there.
        const QString sChiave = modello->chiave(rigaSelezionata());
        const Qt::SortOrder ordine = modello->ordina(c);
        lswElenco->header()->setSortIndicatorShown(true);
        lswElenco->header()->setSortIndicator(c, ordine);
        const int r = modello->rigaDiChiave(sChiave);
        if (r >= 0)
            lswElenco->setCurrentIndex(modello->index(r, 0));
    });
    connect(lswElenco, &QTreeView::doubleClicked, this, [this] { apriDocumentoSelezionato(); });
    // Brings the list's key presses to eventFilter, where Enter opens the selected document.
    lswElenco->installEventFilter(this);

    pgbMain = new QProgressBar;
    pgbMain->setObjectName(QStringLiteral("pgbMain"));
    // The bar counts in percent, as printAllDocumenti computes it, and not in documents.
    pgbMain->setRange(0, 100);
    lblInfoProgress = new QLabel;
    lblInfoProgress->setObjectName(QStringLiteral("lblInfoProgress"));
    pctInfo = new QWidget;
    pctInfo->setObjectName(QStringLiteral("pctInfo"));
    auto* info = new QVBoxLayout(pctInfo);
    info->setContentsMargins(0, 0, 0, 0);
    info->addWidget(lblInfoProgress);
    info->addWidget(pgbMain);

    lblTotaleImponibile = etichettaTotale("lblTotaleImponibile");
    lblTotaleImposta = etichettaTotale("lblTotaleImposta");
    lblTotaleImporto = etichettaTotale("lblTotaleImporto");
    pctBottom = new QWidget;
    pctBottom->setObjectName(QStringLiteral("pctBottom"));
    auto* basso = new QHBoxLayout(pctBottom);
    basso->setContentsMargins(0, 0, 0, 0);
    basso->addWidget(cmdAction[3]);
    basso->addWidget(pctInfo, 1);
    basso->addWidget(cmdAction[4]);
    basso->addStretch();
    basso->addWidget(new QLabel(QStringLiteral("Imponibile")));
    basso->addWidget(lblTotaleImponibile);
    basso->addWidget(new QLabel(QStringLiteral("Imposta")));
    basso->addWidget(lblTotaleImposta);
    basso->addWidget(new QLabel(QStringLiteral("Totale")));
    basso->addWidget(lblTotaleImporto);

    auto* alto = new QHBoxLayout;
    alto->addWidget(FraMain, 1);
    alto->addLayout(ricerca);
    auto* v = new QVBoxLayout(this);
    v->addLayout(alto);
    v->addWidget(lswElenco, 1);
    v->addWidget(pctBottom);

    // The chain is set pair by pair in reading order, since the controls were not created in that
    // order. The search buttons take no focus and are left out.
    setTabOrder(txtDataDa, txtDataA);
    setTabOrder(txtDataA, txtTipoDocumento);
    setTabOrder(txtTipoDocumento, txtContropartita);
    setTabOrder(txtContropartita, txtNumeroOriginale);
    setTabOrder(txtNumeroOriginale, txtDataOriginale);
    setTabOrder(txtDataOriginale, optNo);
    setTabOrder(optNo, optSi);
    setTabOrder(optSi, optTutti);
    setTabOrder(optTutti, lswElenco);

    auto* tasti = new cFiltroTasti(this);
    tasti->lega(Qt::Key_F5, [this] {
        // The code box being left is put in form first, as a click would.
        QWidget* w = QApplication::focusWidget();
        if (w == txtTipoDocumento)
            txtTipoDocumento_LostFocus();
        else if (w == txtContropartita)
            txtContropartita_LostFocus();
        cmdAction_Click(0);
    });
    tasti->lega(Qt::Key_Escape, [this] { close(); });

    // Shown by startMe.
    mostraInMdi(this, QSize(twips(13125), twips(7000)), mdi, false);
    // The progress strip appears when a print run starts and stays after it; a new search, a reset
    // or a click on a printed-state choice hides it again.
    pctInfo->hide();
}

frmSelezionaDocumento::~frmSelezionaDocumento() = default;

void frmSelezionaDocumento::startMe()
{
    try {
        m_sNomeModulo = kModulo;
        // The order matters: the wrappers are bound before the reset fills the fields, and the
        // search at the end reads what the reset has put there.
        inizializzaControlli();
        nuovaRicerca();
        // In an MDI area the frame around this widget has to be shown and activated; without one
        // the widget is shown directly.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->show();
            if (sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
        } else {
            show();
            activateWindow();
        }
        int lOffset = -1;
        CenterForm(this, lOffset);
        // Comes after the window is shown, since a control that is not visible cannot take the
        // focus yet.
        setFocusSafe(txtDataDa);
        eseguiRicerca();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startMe"));
    }
}

void frmSelezionaDocumento::inizializzaControlli()
{
    // A filled list means the boxes are already bound, so a second startMe adds no second set of
    // wrappers.
    if (!m_wrapper.isEmpty())
        return;
    // The wrapper is returned so that a field can be given further settings in the same statement,
    // as the document type is.
    auto lega = [this](QLineEdit* e, int tipo) {
        auto* w = new cTextBox(this);
        w->setTextBoxRef(e);
        w->setTypeFormat(tipo);
        m_wrapper << w;
        return w;
    };
    lega(txtDataDa, cTextBox::Data);
    lega(txtDataA, cTextBox::Data);
    lega(txtTipoDocumento, cTextBox::Testo)->setCaseState(1);
    lega(txtContropartita, cTextBox::Testo);
    lega(txtNumeroOriginale, cTextBox::Testo);
    lega(txtDataOriginale, cTextBox::Data);
    // Stated again after the wrapper is bound, so that a length of 20 holds whatever the date
    // format may have set.
    txtDataOriginale->setMaxLength(20);
}

// For the numeratore, the document type and the contropartita the key in the tag counts and not
// the visible text; "-1" is the value a reset stores there. Dates and the original number are
// passed as the text in the box.
FiltroDocumenti frmSelezionaDocumento::filtro() const
{
    FiltroDocumenti f;
    f.sDataDa = txtDataDa->text();
    f.sDataA = txtDataA->text();
    f.sNumeratore = tag(lblNumeratore);
    f.sTipoDocumento = tag(txtTipoDocumento);
    f.sContropartita = tag(txtContropartita);
    f.sNumeroOriginale = txtNumeroOriginale->text();
    f.sDataOriginale = txtDataOriginale->text();
    // "Si" is tested first, then "No"; any other state, including no button checked, gives Tutti.
    f.stampati = optSi->isChecked() ? StatoStampa::Si : optNo->isChecked() ? StatoStampa::No : StatoStampa::Tutti;
    return f;
}

// Uses the same decimals setting that formattaLista hands to the model, so totals and rows agree
// in form.
void frmSelezionaDocumento::mostraTotali(const Currency& imponibile, const Currency& imposta, const Currency& totale)
{
    lblTotaleImponibile->setText(formattaImporto(QVariant::fromValue(imponibile), gDecimaliDopo));
    lblTotaleImposta->setText(formattaImporto(QVariant::fromValue(imposta), gDecimaliDopo));
    lblTotaleImporto->setText(formattaImporto(QVariant::fromValue(totale), gDecimaliDopo));
}

void frmSelezionaDocumento::eseguiRicerca()
{
    try {
        cClessidra clessidra;
        pctInfo->hide();
        // The old rows go before the query runs, so a search that fails or returns nothing does
        // not leave earlier documents under the new filter.
        formattaLista();
        // Holds back repainting while the rows are replaced. Both the normal path and the catch
        // must switch it on again, or the list would stay frozen on screen.
        lswElenco->setUpdatesEnabled(false);
        auto esito = cercaDocumenti(filtro());
        if (esito) {
            mostraTotali(esito->totImponibile, esito->totImposta, esito->totDocumento);
            // The rows are moved and not copied, so esito->righe must not be read after this line.
            modello->imposta(std::move(esito->righe));
        } else {
            // No result: the totals go to zero to match the list, which is already empty.
            mostraTotali({}, {}, {});
        }
        lswElenco->setUpdatesEnabled(true);
        // Printing covers the whole list, so the button is available just when there are rows.
        cmdAction[3]->setEnabled(modello->rowCount() > 0);
    } catch (...) {
        lswElenco->setUpdatesEnabled(true);
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
    }
}

void frmSelezionaDocumento::formattaLista()
{
    try {
        // Set before any rows arrive, so that the amounts of the coming search are shown with the
        // decimals now in force.
        modello->setDecimali(gDecimaliDopo);
        modello->svuota();
        // New rows come in the order of the search, so an arrow left from an earlier sort would be
        // misleading.
        lswElenco->header()->setSortIndicatorShown(false);
        for (int c = 0; c < kNumColonneDocumenti; ++c)
            lswElenco->setColumnWidth(c, twips(kColonneDocumenti[c].larghezza));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaLista"));
    }
}

// Restores the starting filter and empties the list but runs no search; the user starts one with
// the button or F5.
void frmSelezionaDocumento::nuovaRicerca()
{
    // A reset never fails the window: its errors are ignored.
    try {
        const QDate oggi = QDate::currentDate();
        txtDataDa->setText(formattaData(inizioMese(oggi)));
        txtDataA->setText(formattaData(fineMese(oggi)));
        // "-1" stands for no choice. It cannot be mistaken for a chosen record, because
        // cmdSfoglia_Click stores keys above zero alone.
        setTag(lblNumeratore, QStringLiteral("-1"));
        lblNumeratore->clear();
        setTag(txtTipoDocumento, QStringLiteral("-1"));
        txtTipoDocumento->clear();
        lblTipoDocumento->clear();
        setTag(txtContropartita, QStringLiteral("-1"));
        txtContropartita->clear();
        lblContropartita->clear();
        mostraTotali({}, {}, {});
        txtNumeroOriginale->clear();
        txtDataOriginale->clear();
        // Checking the button from code does not emit clicked, so the progress strip is hidden
        // separately below.
        optTutti->setChecked(true);
        // The list is about to be emptied, which leaves nothing to print.
        cmdAction[3]->setEnabled(false);
        formattaLista();
        pctInfo->hide();
    } catch (...) {
    }
}

// Gives -1 when nothing is selected or the view has no selection model. The row is valid for the
// current sort order, so turn it into a key before anything can reorder the list.
int frmSelezionaDocumento::rigaSelezionata() const
{
    const QModelIndexList scelte = lswElenco->selectionModel() ? lswElenco->selectionModel()->selectedRows()
                                                                : QModelIndexList();
    return scelte.isEmpty() ? -1 : scelte.first().row();
}

// Serves both the double click and Enter in the list. The document's number comes from the row key
// with its "DOC_" prefix, and a result of zero or less opens nothing.
void frmSelezionaDocumento::apriDocumentoSelezionato()
{
    try {
        if (modello->rowCount() == 0)
            return;
        const qint32 lRid = chiaveDaRiga(modello->chiave(rigaSelezionata()), QStringLiteral("DOC_"));
        if (lRid <= 0)
            return;
        // A new document window each time; the finder keeps no hold on it.
        QMdiArea* mdi = nullptr;
        // Taken from the frame around this window, so the document opens in the same area; it
        // stays null when the finder stands alone.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            mdi = sub->mdiArea();
        apriDocumento(lRid, 0, mdi);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("lswElenco_DblClick"));
    }
}

// Prints what is listed and not just the selected row, so the filter decides how much comes out.
void frmSelezionaDocumento::printAllDocumenti()
{
    try {
        const int n = modello->rowCount();
        if (n == 0)
            return;
        pctInfo->show();
        cClessidra clessidra;
        // The keys in the list's order (the current sort) taken first.
        QList<qint32> chiavi;
        chiavi.reserve(n);
        for (int i = 0; i < n; ++i)
            chiavi << chiaveDaRiga(modello->chiave(i), QStringLiteral("DOC_"));
        for (int i = 1; i <= n; ++i) {
            // The progress shows the document being printed before any of
            // its work, so that a run that stops says where it stopped.
            lblInfoProgress->setText(QStringLiteral("Stampa documento ") + formattaIntero(i) + QStringLiteral(" di ")
                                     + formattaIntero(n));
            // With 8 documents the third shows 300 / 8 = 37 after integer division, and the last
            // one reaches 100. The product is computed in 64 bits because i * 100 would overflow
            // an int beyond about 21 million.
            pgbMain->setValue(int(qint64(i) * 100 / n));
            // The loop does not return to Qt's event loop, where normal updates are drawn, so the
            // label and the bar are painted at once here.
            lblInfoProgress->repaint();
            pgbMain->repaint();
            // i counts from 1 for the display, hence the i - 1. The first document that is not
            // printed ends the run, and the strip keeps showing its number.
            if (stampaDocumentoElenco(chiavi.at(i - 1), false, m_sNomeModulo.isEmpty() ? kModulo : m_sNomeModulo)
                != EsitoStampaElenco::Stampato)
                break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("err_printAllDocumenti"));
    }
}

void frmSelezionaDocumento::cmdAction_Click(int index)
{
    try {
        switch (index) {
        case 0:
            eseguiRicerca();
            // With the focus in the list, the arrow keys and Enter work on the results right away.
            setFocusSafe(lswElenco);
            break;
        case 1: nuovaRicerca(); break;
        case 3:
            // A disabled button sends no click, so this test matters when the method is called
            // directly.
            if (cmdAction[3]->isEnabled())
                printAllDocumenti();
            break;
        case 4: esportaListView(lswElenco, QStringLiteral("File CSV standard (*.csv)|*.csv")); break;
        default: break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdAction_Click"));
    }
}

void frmSelezionaDocumento::cmdSfoglia_Click(int index)
{
    try {
        const QString q = ado().getSQLSeparator();
        QString sql;
        bool bNuovo = false;
        switch (index) {
        case 0:
            // The separator written twice forms an empty text literal, '' if it is a single quote.
            // It gives the query a CODICE column, like the contropartita query has, without
            // showing a code.
            sql = QStringLiteral("SELECT RID, ") + q + q
                  + QStringLiteral(" as CODICE, DESCRIZIONE FROM Numeratori ORDER BY DESCRIZIONE");
            break;
        case 1:
            sql = sqlTipiDocumentoVisibili();
            break;
        case 2:
            sql = QStringLiteral("SELECT RID, NUMERO AS CODICE, DENOMINAZIONE, Tipo, INDIRIZZO, CITTA, PROVINCIA "
                                 "FROM Anagrafiche ORDER BY DENOMINAZIONE");
            // "&Nuovo" is offered; choosing it leaves the filter as it was.
            bNuovo = true;
            break;
        default:
            return;
        }
        qint32 lRid = 0;
        {
            // The inner block destroys the search dialog as soon as the key has been read, before
            // validation and the focus changes that follow.
            frmRicerca f(this);
            f.startMe(sql, 0, false, bNuovo, 2, QString(), QString(), false);
            lRid = f.RID();
        }
        // A closed search and "&Nuovo" both end here, with the filter unchanged.
        if (lRid <= 0)
            return;
        QString sCodice, sDescrizione;
        switch (index) {
        case 0:
            // A numeratore has no code box: its label holds both the description and, in the tag,
            // the key that filtro() reads.
            validaNumeratore(sDescrizione, lRid);
            if (lRid > 0) {
                lblNumeratore->setText(sDescrizione);
                setTag(lblNumeratore, QString::number(lRid));
            }
            break;
        case 1:
            validaDocumento(sCodice, sDescrizione, lRid);
            // The key is tested again after validation, so code, tag and description change
            // together or keep the previous choice together.
            if (lRid > 0) {
                txtTipoDocumento->setText(sCodice);
                setTag(txtTipoDocumento, QString::number(lRid));
                lblTipoDocumento->setText(sDescrizione);
            }
            setFocusSafe(txtTipoDocumento);
            break;
        case 2:
            validaAnagrafe(sCodice, sDescrizione, lRid);
            if (lRid > 0) {
                // The number is padded with zeros to five digits: 42 becomes 00042, while 123456
                // stays whole. Text that is not a number converts to 0 and would show as 00000.
                txtContropartita->setText(QStringLiteral("%1").arg(sCodice.toLongLong(), 5, 10, QLatin1Char('0')));
                setTag(txtContropartita, QString::number(lRid));
                lblContropartita->setText(sDescrizione);
            }
            setFocusSafe(txtContropartita);
            break;
        default:
            break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

// Called when the field is left and also by the F5 handler, because pressing F5 does not move the
// focus.
void frmSelezionaDocumento::txtTipoDocumento_LostFocus()
{
    try {
        m_legameTipo->esci();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("txtTipoDocumento_LostFocus"));
    }
}

void frmSelezionaDocumento::txtContropartita_LostFocus()
{
    try {
        m_legameContropartita->esci();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("txtContropartita_LostFocus"));
    }
}

bool frmSelezionaDocumento::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F3 counts when pressed without modifiers. Unlike Enter below, it is not consumed and
        // goes on to the box after the search has closed.
        if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
            if (o == txtTipoDocumento)
                cmdSfoglia_Click(1);
            else if (o == txtContropartita)
                cmdSfoglia_Click(2);
        } else if (o == lswElenco && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            apriDocumentoSelezionato();
            // Consumed, so that the view does not react to the same key press after the document
            // has been opened.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Each call makes a separate window. It deletes itself on closing, so the caller must not delete
// it or use the pointer after that. startMe reports its own errors, so the window is returned even
// when the first search fails.
frmSelezionaDocumento* apriSelezionaDocumento(QMdiArea* mdi)
{
    auto* f = new frmSelezionaDocumento(mdi);
    f->startMe();
    return f;
}
