/*
 * Searches products by a filter and changes their prices, one cell at a time or for all the rows
 * in the list. eseguiRicerca loads the rows into m_modello, a cell edit or eseguiAnteprima changes
 * them there, and eseguiDefinitivo hands them to scriviVariazioni after a question. One text box,
 * txtGrid, serves all the editable cells, with m_rigaModifica and m_colModifica telling which is
 * open; whatever replaces or reorders the rows must first accept or drop that edit. Column
 * constants count from 1, model and view columns from 0.
 */
#include "frmDataProdotti.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/ui/cLegameCodice.h"
#include "common/ui/bFinestre.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/cFiltroTasti.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmRicerca.h"
#include "platform/cMessages.h"
#include "products/ui/frmProdotto.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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
#include <QTableView>
#include <QVBoxLayout>

using namespace variazione;

namespace {

const QString kModulo = QStringLiteral("frmDataProdotti");
const QColor coloreModificata(204, 204, 204);
const QColor coloreOggi(255, 243, 183);

// Shows the wait cursor for the life of the object, so an early return or an exception restores it
// too. Qt keeps override cursors on a stack, so these may be nested.
struct Clessidra {
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
};

// The list with the marks as back colours.
class cModelloColori : public cModelloVariazione
{
public:
    using cModelloVariazione::cModelloVariazione;
    // Answers only for the background; other roles go to the base model. An unmarked row gives an
    // empty value, which leaves the view its own colour and makes modificaCella fall back on the
    // list's base colour.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.isValid() && valida(index.row())) {
            switch (riga(index.row()).segno) {
            case SegnoRiga::Modificata: return coloreModificata;
            case SegnoRiga::ModificataOggi: return coloreOggi;
            default: return {};
            }
        }
        return cModelloVariazione::data(index, role);
    }
};

// The pointer becomes null when the window is destroyed, which is how apriVariazionePrezziProdotti
// knows that it must create a new one.
QPointer<frmDataProdotti> gDataProdotti;

} // namespace

// Builds the controls first and clears the filter near the end, because nuovaRicerca needs the
// fields, the model and the editing box to exist.
frmDataProdotti::frmDataProdotti(QMdiArea* mdi) : m_mdi(mdi)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Variazione Prezzi Prodotti"));
    const int larghezzaCampo = fontMetrics().averageCharWidth() * 22;

    auto testo = [&](const QString& nome, int lunghezza) {
        auto* t = new QLineEdit;
        t->setObjectName(nome);
        t->setMaxLength(lunghezza);
        return t;
    };
    auto wrapper = [&](QLineEdit* t) {
        auto* w = new cTextBox(this);
        w->setTextBoxRef(t);
        return w;
    };

    // Filter
    auto* fraMain = new QGroupBox(QStringLiteral("Filtro"));
    auto* gf = new QGridLayout(fraMain);
    txtCodice = testo(QStringLiteral("txtCodice"), 20);
    txtCodice->setFixedWidth(larghezzaCampo);
    wrapper(txtCodice)->setCaseState(1);
    txtDescrizione = testo(QStringLiteral("txtDescrizione"), 255);
    wrapper(txtDescrizione);
    gf->addWidget(new QLabel(QStringLiteral("Codice ")), 0, 0);
    gf->addWidget(txtCodice, 0, 1);
    gf->addWidget(new QLabel(QStringLiteral("Descrizione")), 0, 3);
    gf->addWidget(txtDescrizione, 0, 4, 1, 2);
    const char* const etichette[3] = {"Categoria", "Marca", "Gruppo"};
    const char* const nomi[3] = {"Categoria", "Marca", "Gruppo"};
    // One index serves the field, its label, its search routine, its key in m_id and the query in
    // cercaLookup: 0 category, 1 brand, 2 group. A change of order must be made in all of them.
    for (int i = 0; i < 3; ++i) {
        m_lookup[i] = testo(QStringLiteral("txt") + QLatin1String(nomi[i]), 20);
        m_lookup[i]->setFixedWidth(larghezzaCampo);
        wrapper(m_lookup[i]);
        m_lblLookup[i] = new QLabel;
        m_lblLookup[i]->setObjectName(QStringLiteral("lbl") + QLatin1String(nomi[i]));
        m_lblLookup[i]->setFrameShape(QFrame::StyledPanel);
        static const cLegameCodice::Ricerca ricerche[3] = {validaCategoria, validaMarca, validaGruppo};
        m_legami[i] = new cLegameCodice(m_lookup[i], m_lblLookup[i], ricerche[i], this);
        m_legami[i]->setRitornaFocus(false);
        cmdSfoglia[i] = new QPushButton(QStringLiteral("..."));
        cmdSfoglia[i]->setObjectName(QStringLiteral("cmdSfoglia%1").arg(i));
        cmdSfoglia[i]->setFixedWidth(fontMetrics().averageCharWidth() * 6);
        // A button that takes no focus leaves it in the field when clicked, so the click itself
        // does not run esciDaLookup on a half-typed code before the search opens.
        cmdSfoglia[i]->setFocusPolicy(Qt::NoFocus);
        gf->addWidget(new QLabel(QLatin1String(etichette[i])), i + 1, 0);
        gf->addWidget(m_lookup[i], i + 1, 1);
        gf->addWidget(cmdSfoglia[i], i + 1, 2);
        gf->addWidget(m_lblLookup[i], i + 1, 3, 1, 3);
        m_lookup[i]->installEventFilter(this);
        connect(cmdSfoglia[i], &QPushButton::clicked, this, [this, i] { cercaLookup(i); });
    }
    txtCategoria = m_lookup[0];
    lblCategoria = m_lblLookup[0];
    txtMarca = m_lookup[1];
    lblMarca = m_lblLookup[1];
    txtGruppo = m_lookup[2];
    lblGruppo = m_lblLookup[2];
    cmbOpData = new QComboBox;
    cmbOpData->setObjectName(QStringLiteral("cmbOpData"));
    txtDataUM = testo(QStringLiteral("txtDataUM"), 20);
    txtDataUM->setFixedWidth(larghezzaCampo);
    wrapper(txtDataUM)->setTypeFormat(cTextBox::Data);
    auto* rigaData = new QHBoxLayout;
    rigaData->addWidget(cmbOpData);
    rigaData->addWidget(txtDataUM);
    rigaData->addStretch(1);
    gf->addWidget(new QLabel(QStringLiteral("Data ultima modifica")), 4, 0);
    gf->addLayout(rigaData, 4, 1, 1, 3);
    // Buttons 0 and 1 go into the filter box, 2 and 3 into the box for bulk changes; the
    // connections further down rely on the same numbers.
    const char* const azioni[4] = {"Esegui ricerca", "Nuova ricerca", "Esecuzione Anteprima", "Esecuzione Definitiva"};
    for (int i = 0; i < 4; ++i) {
        cmdAction[i] = new QPushButton(QLatin1String(azioni[i]));
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
    }
    auto* pulsantiRicerca = new QHBoxLayout;
    pulsantiRicerca->addStretch(1);
    pulsantiRicerca->addWidget(cmdAction[0]);
    pulsantiRicerca->addWidget(cmdAction[1]);
    gf->addLayout(pulsantiRicerca, 4, 4, 1, 2);
    gf->setColumnStretch(5, 1);

    // Bulk change
    auto* fraVar = new QGroupBox;
    auto* gv = new QGridLayout(fraVar);
    txtValore = testo(QStringLiteral("txtValore"), 20);
    txtValore->setFixedWidth(larghezzaCampo / 2);
    txtValore->setAlignment(Qt::AlignRight);
    {
        cTextBox* w = wrapper(txtValore);
        w->setTypeFormat(cTextBox::Importo);
        w->setDecimalPrecision(gDecimaliDopo);
    }
    optPerc = new QRadioButton(QStringLiteral("Variazione in %"));
    optPerc->setObjectName(QStringLiteral("optPerc"));
    optEuro = new QRadioButton(QStringLiteral("Variazione in €"));
    optEuro->setObjectName(QStringLiteral("optEuro"));
    optPerc->setChecked(true);
    cmbSegno = new QComboBox;
    cmbSegno->setObjectName(QStringLiteral("cmbSegno"));
    cmbSegno->addItems({QStringLiteral("+"), QStringLiteral("-")});
    cmbSegno->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    gv->addWidget(new QLabel(QStringLiteral("Valore")), 0, 0);
    auto* rigaValore = new QHBoxLayout;
    rigaValore->addWidget(cmbSegno);
    rigaValore->addWidget(txtValore);
    rigaValore->addStretch(1);
    gv->addLayout(rigaValore, 0, 1, 1, 2);
    gv->addWidget(optPerc, 0, 3);
    gv->addWidget(optEuro, 0, 4);
    auto check = [&](const QString& nome, const QString& caption) {
        auto* c = new QCheckBox(caption);
        c->setObjectName(nome);
        return c;
    };
    chkPAcquisto = check(QStringLiteral("chkPAcquisto"), QStringLiteral("Prezzo Acquisto"));
    chkPVendita = check(QStringLiteral("chkPVendita"), QStringLiteral("Prezzo Vendita"));
    chkListino2 = check(QStringLiteral("chkListino2"), QStringLiteral("Listino 2"));
    chkListino3 = check(QStringLiteral("chkListino3"), QStringLiteral("Listino 3"));
    chkListino4 = check(QStringLiteral("chkListino4"), QStringLiteral("Listino 4"));
    chkListinoRif = check(QStringLiteral("chkListinoRif"), QStringLiteral("Listino Rif."));
    chkVariaDataListino = check(QStringLiteral("chkVariaDataListino"), QStringLiteral("Varia Data Listino"));
    txtDataListino = testo(QStringLiteral("txtDataListino"), 20);
    txtDataListino->setFixedWidth(larghezzaCampo);
    wrapper(txtDataListino)->setTypeFormat(cTextBox::Data);
    int col = 0;
    for (QCheckBox* c : {chkPAcquisto, chkPVendita, chkListino2, chkListino3, chkListino4, chkListinoRif})
        gv->addWidget(c, 1, col++);
    gv->addWidget(chkVariaDataListino, 2, 0, 1, 2);
    gv->addWidget(txtDataListino, 2, 2);
    auto* pulsantiVar = new QHBoxLayout;
    pulsantiVar->addStretch(1);
    pulsantiVar->addWidget(cmdAction[2]);
    pulsantiVar->addWidget(cmdAction[3]);
    gv->addLayout(pulsantiVar, 2, 3, 1, 3);

    // Legend
    auto* fraLeggenda = new QGroupBox(QStringLiteral("Leggenda"));
    auto* gl = new QVBoxLayout(fraLeggenda);
    // A label fills its background only with autoFillBackground on. An invalid colour selects the
    // normal list background, for rows without a mark.
    auto segno = [&](const QString& t, const QColor& colore) {
        auto* l = new QLabel(t);
        l->setAutoFillBackground(true);
        l->setFrameShape(QFrame::Box);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, colore.isValid() ? colore : palette().color(QPalette::Base));
        l->setPalette(p);
        gl->addWidget(l);
    };
    segno(QStringLiteral("Riga non modificata"), QColor());
    segno(QStringLiteral("Riga modificata temp."), coloreModificata);
    segno(QStringLiteral("Riga modificata oggi"), coloreOggi);
    gl->addStretch(1);

    // List
    m_modello = new cModelloColori(this);
    lswElenco = new QTableView;
    lswElenco->setObjectName(QStringLiteral("lswElenco"));
    lswElenco->setModel(m_modello);
    lswElenco->setSelectionBehavior(QAbstractItemView::SelectItems);
    lswElenco->setSelectionMode(QAbstractItemView::SingleSelection);
    lswElenco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lswElenco->verticalHeader()->hide();
    lswElenco->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    lswElenco->horizontalHeader()->setSectionsClickable(true);
    lswElenco->horizontalHeader()->setHighlightSections(false);
    {
        // A width of 0 hides the column; the others grow by a quarter in whole numbers, so 30
        // becomes 150 / 4 = 37 and 200 becomes 250. An entry left out at the end would count as 0
        // and hide its column.
        static const int larghezze[nColonne] = {0, 30, 90, 200, 70, 70, 70, 70, 70, 70, 70, 60, 70, 0, 0, 40, 40};
        for (int c = 0; c < nColonne; ++c) {
            if (larghezze[c] == 0)
                lswElenco->setColumnHidden(c, true);
            else
                lswElenco->setColumnWidth(c, larghezze[c] * 5 / 4);
        }
        // Wide enough for its caption.
        lswElenco->setColumnWidth(colDataUltimaModifica - 1,
                                  fontMetrics().horizontalAdvance(QStringLiteral("Data Ultima Modifica")) + 16);
    }
    // Tells for each column whether the next click on its header sorts descending.
    m_ordineDesc = QList<bool>(nColonne, false);
    connect(lswElenco->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordina(c); });
    // The view's column gets 1 added before it is compared with the column constants. A double
    // click on the code opens the product, one from colListinoRif to colDataListino opens the
    // editing box, and one elsewhere does nothing.
    connect(lswElenco, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        try {
            if (!i.isValid())
                return;
            if (i.column() + 1 == colCodice) {
                apriProdotto(m_mdi, m_modello->riga(i.row()).rid);
            } else if (i.column() + 1 >= colListinoRif && i.column() + 1 <= colDataListino) {
                modificaCella(i.row(), i.column() + 1);
            }
        } catch (...) {
            segnalaEccezione(kModulo, QStringLiteral("lswElenco_DblClick"));
        }
    });
    lswElenco->installEventFilter(this);
    // As a child of the viewport the box can take the rectangle from visualRect unchanged.
    txtGrid = new QLineEdit(lswElenco->viewport());
    txtGrid->setObjectName(QStringLiteral("txtGrid"));
    txtGrid->hide();
    m_wGrid = new cTextBox(this);
    m_wGrid->setTextBoxRef(txtGrid);
    m_wGrid->setNoStartSelection(true);
    // Installed after the wrapper's filter, so seen first.
    txtGrid->installEventFilter(this);

    auto* pctTotRighe = new QHBoxLayout;
    lblTotRighe = new QLabel;
    lblTotRighe->setObjectName(QStringLiteral("lblTotRighe"));
    lblTotRighe->setMinimumWidth(fontMetrics().averageCharWidth() * 10);
    lblTotRighe->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pgBar = new QProgressBar;
    pgBar->setObjectName(QStringLiteral("pgBar"));
    pgBar->setRange(0, 100);
    pgBar->hide();
    pctTotRighe->addWidget(pgBar, 1);
    pctTotRighe->addStretch(0);
    pctTotRighe->addWidget(new QLabel(QStringLiteral("Totale Righe")));
    pctTotRighe->addWidget(lblTotRighe);

    auto* alto = new QHBoxLayout;
    auto* sinistra = new QVBoxLayout;
    sinistra->addWidget(fraMain);
    sinistra->addWidget(fraVar);
    alto->addLayout(sinistra, 1);
    alto->addWidget(fraLeggenda);
    auto* corpo = new QVBoxLayout(this);
    corpo->addLayout(alto);
    corpo->addWidget(lswElenco, 1);
    corpo->addLayout(pctTotRighe);

    connect(cmdAction[0], &QPushButton::clicked, this, [this] {
        try {
            // F5 in a look-up field the user has not left yet: the code is
            // looked up first, as leaving the field would; a code that does
            // not exist has been reported and the search does not run.
            for (int i = 0; i < 3; ++i)
                if (m_lookup[i]->hasFocus() && !esciDaLookup(i))
                    return;
            // The empty filter is refused here and not in eseguiRicerca, which runs with whatever
            // filtro gives.
            if (!filtro().haCriterio()) {
                MsgBox(QStringLiteral("Selezionare almeno un criterio di ricerca."), MsgButtons::Ok, MsgIcon::Information,
                       programTitle());
                return;
            }
            eseguiRicerca();
            txtDescrizione->setFocus(Qt::OtherFocusReason);
        } catch (...) {
            segnalaEccezione(kModulo, QStringLiteral("cmdAction_Click"));
        }
    });
    connect(cmdAction[1], &QPushButton::clicked, this, [this] { nuovaRicerca(); });
    connect(cmdAction[2], &QPushButton::clicked, this, [this] { eseguiAnteprima(); });
    connect(cmdAction[3], &QPushButton::clicked, this, [this] { eseguiDefinitivo(); });

    // F5 goes through the button's click and so meets the same checks as the mouse.
    auto* tasti = new cFiltroTasti(this);
    tasti->lega(Qt::Key_F5, [this] { cmdAction[0]->click(); });
    tasti->lega(Qt::Key_Escape, [this] {
        // Esc in the editing box drops that edit only; elsewhere it closes
        // the window.
        if (inModifica()) {
            annullaModifica();
            return;
        }
        // Inside the main window it is the MDI subwindow around this widget that has to close, not
        // the widget alone.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });

    // The search sits in a member, so another routine can take its place; cercaLookup treats a
    // result of 0 or less as cancelled.
    cerca = [this](const QString& sSql) { return frmRicerca::cerca(this, sSql, QString(), false, 2); };

    // filtro casts the position in this list to OperatoreData, so the order must match that enum:
    // = is at 0 and > at 4.
    cmbOpData->addItems({QStringLiteral("="), QStringLiteral("<="), QStringLiteral("<"), QStringLiteral(">="),
                         QStringLiteral(">")});
    nuovaRicerca();
    txtValore->setText(formattaImporto(0, 2));
}

frmDataProdotti::~frmDataProdotti() = default;

// Only the first call shows the window. Without an area of its own it takes the main one and keeps
// it in m_mdi, where product windows are opened as well. With no area at all it is a free window
// that deletes itself on close.
void frmDataProdotti::mostra()
{
    if (m_bMostrato)
        return;
    m_bMostrato = true;
    QMdiArea* mdi = m_mdi ? m_mdi.data() : cEditorRecord::areaMdiPrincipale();
    if (mdi)
        m_mdi = mdi;
    else
        setAttribute(Qt::WA_DeleteOnClose);
    mostraInMdi(this, QSize(twips(9855) * 3 / 2, twips(7515) * 3 / 2), mdi);
}

// Brings the window to the front, whether new or already open. The parent is read after mostra,
// which may have put the window into a subwindow; it is then the subwindow that is restored and
// raised.
void frmDataProdotti::startMe()
{
    mostra();
    QWidget* w = parentWidget() ? parentWidget() : this;
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    activateWindow();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
}

// The look-up criteria come from the keys in m_id and not from the typed codes, so a code counts
// only after esciDaLookup or cercaLookup has resolved it. A date that cannot be read leaves dataUM
// as it starts, and a time typed with the date is ignored.
cFiltroProdotti frmDataProdotti::filtro() const
{
    cFiltroProdotti f;
    f.sCodice = txtCodice->text();
    f.sDescrizione = txtDescrizione->text();
    f.idCategoria = m_id[0];
    f.idMarca = m_id[1];
    f.idGruppo = m_id[2];
    // currentIndex is -1 when nothing is selected; qMax turns that into 0, the operator =.
    f.operatore = OperatoreData(qMax(0, cmbOpData->currentIndex()));
    if (const auto d = leggiDataOra(txtDataUM->text()))
        f.dataUM = d->date();
    return f;
}

// Clears the filter, with -1 as the key of a look-up not in use, and empties the list. The
// settings of the bulk change stay as they are.
void frmDataProdotti::nuovaRicerca()
{
    annullaModifica();
    txtCodice->clear();
    txtDataUM->clear();
    txtDescrizione->clear();
    cmbOpData->setCurrentIndex(0);
    for (int i = 0; i < 3; ++i) {
        m_lookup[i]->clear();
        m_id[i] = -1;
        m_lblLookup[i]->clear();
    }
    m_modello->svuota();
}

void frmDataProdotti::avanzamento(int pct)
{
    pgBar->setValue(pct);
    // The bar is drawn at once: the list is being filled in the meantime.
    pgBar->repaint();
}

// The open edit is dropped first, since its row number means nothing once the rows are replaced.
// The new rows are gathered in a local list and reach the model only at the end, so a failed load
// leaves the list empty rather than half filled.
void frmDataProdotti::eseguiRicerca()
{
    Clessidra c;
    try {
        annullaModifica();
        lswElenco->hide();
        lblTotRighe->clear();
        m_modello->svuota();
        m_ordineDesc.fill(false);
        lswElenco->horizontalHeader()->setSortIndicatorShown(false);
        pgBar->setValue(0);
        pgBar->show();
        QList<cRigaPrezzi> righe;
        caricaProdotti(filtro(), righe, QDate::currentDate(), kModulo + QStringLiteral(".eseguiRicerca"),
                       [this](int pct) { avanzamento(pct); });
        // The count is taken before std::move gives the rows away.
        lblTotRighe->setText(formattaIntero(qint64(righe.size())));
        m_modello->imposta(std::move(righe));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
    }
    // Whatever happened, the list comes back and the bar goes.
    lswElenco->show();
    pgBar->hide();
}

// Applies the bulk change to the rows held by the model, with the settings read from the controls
// at this moment. An edit still open is accepted first, so that its value takes part; if it is
// refused, nothing runs.
void frmDataProdotti::eseguiAnteprima()
{
    Clessidra c;
    try {
        if (inModifica() && !accettaModifica())
            return;
        cParametriVariazione p;
        p.valore = getValoreCurrency(txtValore->text());
        p.bEuro = optEuro->isChecked();
        // The sign travels apart from the amount: any choice other than + sets bMeno.
        p.bMeno = cmbSegno->currentText() != QLatin1String("+");
        // indicePrezzo turns a column constant into its place in colonne, so each check box is
        // tied to its column by name and not by position on the window.
        p.colonne[indicePrezzo(colListinoRif)] = chkListinoRif->isChecked();
        p.colonne[indicePrezzo(colPAcquisto)] = chkPAcquisto->isChecked();
        p.colonne[indicePrezzo(colPVendita)] = chkPVendita->isChecked();
        p.colonne[indicePrezzo(colListino2)] = chkListino2->isChecked();
        p.colonne[indicePrezzo(colListino3)] = chkListino3->isChecked();
        p.colonne[indicePrezzo(colListino4)] = chkListino4->isChecked();
        p.bVariaDataListino = chkVariaDataListino->isChecked();
        if (const auto d = leggiDataOra(txtDataListino->text()))
            p.dataListino = d->date();
        p.decimali = gDecimaliDopo;
        lswElenco->setUpdatesEnabled(false);
        pgBar->setValue(0);
        pgBar->show();
        // The rows are changed in place by the free function with the same name as this method;
        // the leading :: is needed to reach it from inside the class.
        m_modello->modificaTutte([&](QList<cRigaPrezzi>& righe) {
            ::eseguiAnteprima(righe, p, QDate::currentDate(), [this](int pct) { avanzamento(pct); });
        });
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("eseguiAnteprima"));
    }
    // This is reached after a failure too; without it the list would stop repainting.
    lswElenco->setUpdatesEnabled(true);
    pgBar->hide();
}

// The open edit is accepted before the question, so its value is among those written. The wait
// cursor starts only after the answer, so the question is shown with the normal one.
void frmDataProdotti::eseguiDefinitivo()
{
    try {
        if (inModifica() && !accettaModifica())
            return;
        if (MsgBox(QStringLiteral("Eseguire le variazioni in modo definitivo?"), MsgButtons::YesNo, MsgIcon::Exclamation,
                   QStringLiteral("Variazioni Prezzi Prodotti"))
            != MsgResult::Yes)
            return;
        Clessidra c;
        pgBar->setValue(0);
        pgBar->show();
        // A failure other than a failed statement rolls the whole pass back
        // (the transaction ends with the exception) and leaves every mark.
        struct Nascondi {
            QProgressBar* b;
            // Runs while an exception leaves the try block, so the bar is already hidden when the
            // error is reported.
            ~Nascondi() { b->hide(); }
        } nascondi{pgBar};
        m_modello->modificaTutte([&](QList<cRigaPrezzi>& righe) {
            scriviVariazioni(righe, QDate::currentDate(), kModulo + QStringLiteral(".eseguiDefinitivo"),
                             [this](int pct) { avanzamento(pct); });
        });
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("eseguiDefinitivo"));
    }
}

// Marks the row through segnaModificata, which also gets today's date, while the two methods that
// follow set the mark alone. All three ignore a row outside the list and have the model refresh
// the row afterwards.
void frmDataProdotti::setRowChanged(int row)
{
    if (row < 0 || !m_modello->valida(row))
        return;
    segnaModificata(m_modello->modifica(row), QDate::currentDate());
    m_modello->aggiornaRiga(row);
}

void frmDataProdotti::setRowUnchanged(int row)
{
    if (row < 0 || !m_modello->valida(row))
        return;
    m_modello->modifica(row).segno = SegnoRiga::NonModificata;
    m_modello->aggiornaRiga(row);
}

void frmDataProdotti::setRowToday(int row)
{
    if (row < 0 || !m_modello->valida(row))
        return;
    m_modello->modifica(row).segno = SegnoRiga::ModificataOggi;
    m_modello->aggiornaRiga(row);
}

// True for the temporary mark only: a row marked as changed today gives false, and so does one
// outside the list.
bool frmDataProdotti::rowChanged(int row) const
{
    return m_modello->valida(row) && m_modello->riga(row).segno == SegnoRiga::Modificata;
}

// The first click on a column sorts ascending, the second descending, the third ascending again.
// An open edit is dropped because sorting can move its row while m_rigaModifica keeps the old
// number.
void frmDataProdotti::ordina(int column)
{
    Clessidra c;
    annullaModifica();
    // Read before the flags are cleared: false sorts ascending now and stores true for the next
    // click on the same column.
    const bool desc = m_ordineDesc.value(column);
    m_modello->sort(column, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
    // One sort column: the others start ascending again.
    m_ordineDesc.fill(false);
    m_ordineDesc[column] = !desc;
    lswElenco->horizontalHeader()->setSortIndicatorShown(true);
    lswElenco->horizontalHeader()->setSortIndicator(column, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// --- Editing ----------------------------------------------------------------

bool frmDataProdotti::inModifica() const
{
    // isHidden looks at the box's own state, so an edit still counts while the window around it is
    // not on screen.
    return m_rigaModifica >= 0 && !txtGrid->isHidden();
}

// Opens the box on a cell, with colonna counted from 1, and tells whether it did. A column that
// cannot be edited gives false, which lets eventFilter pass a typed character on to the list. An
// earlier edit must be accepted first; if it is refused it stays open and this one does not start.
bool frmDataProdotti::modificaCella(int row, int colonna, const QString& sCarattere)
{
    try {
        if (colonna < colListinoRif || colonna > colDataListino || row < 0 || !m_modello->valida(row))
            return false;
        if (inModifica() && !accettaModifica())
            return false;
        if (colonna == colDataListino) {
            m_wGrid->setTypeFormat(cTextBox::Data);
        } else {
            m_wGrid->setTypeFormat(cTextBox::Importo);
            m_wGrid->setDecimalPrecision(gDecimaliDopo);
        }
        m_rigaModifica = row;
        m_colModifica = colonna;
        const QModelIndex i = m_modello->index(row, colonna - 1);
        lswElenco->setCurrentIndex(i);
        // Scrolling comes before visualRect, which gives the cell's place at the moment of the
        // call.
        lswElenco->scrollTo(i);
        txtGrid->setGeometry(lswElenco->visualRect(i));
        QPalette p = txtGrid->palette();
        // The box takes the colour of the row's mark, so a marked row keeps its look while one of
        // its cells is edited.
        const QVariant sfondo = m_modello->data(i, Qt::BackgroundRole);
        p.setColor(QPalette::Base, sfondo.isValid() ? sfondo.value<QColor>() : lswElenco->palette().color(QPalette::Base));
        txtGrid->setPalette(p);
        txtGrid->setFont(lswElenco->font());
        txtGrid->setAlignment(colonna == colDataListino ? Qt::AlignLeft : Qt::AlignRight);
        txtGrid->show();
        txtGrid->raise();
        txtGrid->setFocus(Qt::OtherFocusReason);
        // An edit started by a typed character replaces the old value and continues after that
        // character. Otherwise the old value is shown selected, so the next key overwrites it.
        if (sCarattere.isEmpty()) {
            txtGrid->setText(m_modello->data(i, Qt::DisplayRole).toString());
            txtGrid->selectAll();
        } else {
            txtGrid->setText(sCarattere);
            txtGrid->setCursorPosition(int(sCarattere.size()));
        }
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("lswElenco_RequestEdit"));
        return false;
    }
}

// Returns false only for an empty box, and the edit then stays open. With no edit open, or when
// called again while it is still running, it does nothing and returns true.
bool frmDataProdotti::accettaModifica()
{
    if (!inModifica() || m_bAccettando)
        return true;
    // The message below takes the focus from the box, and that FocusOut would start a second
    // accept; the flag prevents it. Fine resets the flag on every way out, exceptions included.
    m_bAccettando = true;
    struct Fine {
        bool& b;
        ~Fine() { b = false; }
    } fine{m_bAccettando};
    if (txtGrid->text().isEmpty()) {
        MsgBox(QStringLiteral("Digitare un numero nella cella."), MsgButtons::Ok, MsgIcon::Exclamation, programTitle());
        txtGrid->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (m_colModifica == colDataListino)
        m_wGrid->contentValidate();
    const int row = m_rigaModifica;
    // The options for a single cell include the list date from the bulk-change box and its check
    // box, so those two controls are read for manual edits as well.
    cOpzioniModifica o;
    o.decimali = gDecimaliDopo;
    o.catPrezziNetti = gCatPrezziNetti;
    o.bVariaDataListino = chkVariaDataListino->isChecked();
    if (const auto d = leggiDataOra(txtDataListino->text()))
        o.dataListino = d->date();
    ::modificaCella(m_modello->modifica(row), m_colModifica, txtGrid->text(), o, QDate::currentDate());
    m_modello->aggiornaRiga(row);
    // Cleared before the box goes, so that inModifica is already false when the focus moves.
    m_rigaModifica = -1;
    m_colModifica = -1;
    nascondiBox();
    return true;
}

// Drops the typed text and leaves the row as it was. Without an open edit it does nothing, so
// callers need not ask first.
void frmDataProdotti::annullaModifica()
{
    if (m_rigaModifica < 0)
        return;
    m_rigaModifica = -1;
    m_colModifica = -1;
    nascondiBox();
}

// Both callers reset m_rigaModifica beforehand; otherwise moving the focus here would reach the
// FocusOut branch of eventFilter with an edit still open.
void frmDataProdotti::nascondiBox()
{
    // The list takes the focus before the box goes: a focused box that is
    // hidden hands the focus on as a Tab would, which moves the current cell.
    if (txtGrid->hasFocus())
        lswElenco->setFocus(Qt::OtherFocusReason);
    txtGrid->hide();
}

// Moves the current cell without opening it for editing. Hidden columns are passed over in the
// direction of travel: from index 12 a step right skips 13 and 14, whose width is 0, and stops on
// 15. The row is clamped, so Down on the last one stays there.
void frmDataProdotti::spostaCella(int dr, int dc)
{
    const QModelIndex cur = lswElenco->currentIndex();
    if (!cur.isValid())
        return;
    const int r = qBound(0, cur.row() + dr, m_modello->rowCount() - 1);
    int c = cur.column() + dc;
    while (c >= 0 && c < nColonne && lswElenco->isColumnHidden(c))
        c += dc;
    c = qBound(0, c, nColonne - 1);
    lswElenco->setCurrentIndex(m_modello->index(r, c));
}

// --- Look-ups ---------------------------------------------------------------

bool frmDataProdotti::esciDaLookup(int i)
{
    try {
        // The result is stored even when it is 0, so the key of an earlier code does not linger in
        // the filter.
        m_id[i] = m_legami[i]->esci();
        // Only an unknown code (the field emptied) fails; a query that could
        // not run keeps the typed code and lets the user go on.
        return m_id[i] != 0 || !m_lookup[i]->text().isEmpty();
    } catch (...) {
        static const char* const nomi[3] = {"txtCategoria_LostFocus", "txtMarca_LostFocus", "txtGruppo_LostFocus"};
        segnalaEccezione(kModulo, QLatin1String(nomi[i]));
        return false;
    }
}

// A cancelled search, or a key that is 0 or less after the lookup, leaves the field untouched.
// Otherwise code, key and description are set together, so the filter can be used before the field
// is left.
void frmDataProdotti::cercaLookup(int i)
{
    try {
        static const char* const sql[3] = {
            "SELECT RID, CODICE, DESCRIZIONE FROM CategorieMerceologiche ORDER BY DESCRIZIONE ",
            "SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE ",
            "SELECT RID, CODICE, DESCRIZIONE FROM Gruppi ORDER BY DESCRIZIONE "};
        qint32 rid = cerca(QLatin1String(sql[i]));
        if (rid <= 0)
            return;
        QString c, descrizione;
        switch (i) {
        case 0: validaCategoria(c, descrizione, rid); break;
        case 1: validaMarca(c, descrizione, rid); break;
        default: validaGruppo(c, descrizione, rid); break;
        }
        if (rid <= 0)
            return;
        m_lookup[i]->setText(c);
        m_id[i] = rid;
        m_lblLookup[i]->setText(descrizione);
        m_lookup[i]->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

// For the look-up fields, FocusOut resolves the code but still travels on, since the field itself
// has to see it; F3 opens the search and is consumed.
bool frmDataProdotti::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 3; ++i) {
        if (watched != m_lookup[i])
            continue;
        if (event->type() == QEvent::FocusOut) {
            esciDaLookup(i);
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
            cercaLookup(i);
            return true;
        }
    }
    if (watched == txtCodice && event->type() == QEvent::KeyPress && !gLaserChar.isEmpty()) {
        // The barcode reader's header character is not part of a code.
        if (static_cast<QKeyEvent*>(event)->text() == gLaserChar.left(1))
            return true;
    }
    if (watched == txtGrid) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            int dr = 0, dc = 0;
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: accettaModifica(); return true;
            case Qt::Key_Up: dr = -1; break;
            case Qt::Key_Down: dr = 1; break;
            // Left and Right leave the cell only at the ends of the text and with nothing
            // selected. With 12,50 in the box, Right moves on only from position 5; while the text
            // is selected, as after opening, the key goes to the box and just ends the selection.
            case Qt::Key_Left:
                if (txtGrid->cursorPosition() != 0 || txtGrid->hasSelectedText())
                    return false;
                dc = -1;
                break;
            case Qt::Key_Right:
                if (txtGrid->cursorPosition() != txtGrid->text().size() || txtGrid->hasSelectedText())
                    return false;
                dc = 1;
                break;
            default: return false;
            }
            // A refused edit stays in its cell, and the key is consumed either way.
            if (accettaModifica())
                spostaCella(dr, dc);
            return true;
        }
        // While an accept is running, the focus loss can come from its own message, so it is
        // ignored here.
        if (event->type() == QEvent::FocusOut && inModifica() && !m_bAccettando) {
            // Leaving the box for another control keeps a typed value; an
            // empty box is simply dropped.
            if (txtGrid->text().isEmpty())
                annullaModifica();
            else
                accettaModifica();
        }
    }
    if (watched == lswElenco && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QModelIndex cur = lswElenco->currentIndex();
        // With the box open its own branch above handles the keys, so the list starts an edit only
        // when there is none.
        if (cur.isValid() && !inModifica()) {
            const QString t = k->text();
            // These keys are consumed even where the column cannot be edited, so Enter and F2 do
            // not reach the table's own handling.
            if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                modificaCella(cur.row(), cur.column() + 1);
                return true;
            }
            // With Ctrl or Alt held the key is a shortcut and not the start of a value. A
            // character typed on a column that cannot be edited goes on to the list.
            if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                if (modificaCella(cur.row(), cur.column() + 1, t))
                    return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Keeps a single window for the program: the area given counts only when the window is created,
// and later calls bring the existing one to the front.
frmDataProdotti* apriVariazionePrezziProdotti(QMdiArea* mdi)
{
    if (!gDataProdotti)
        gDataProdotti = new frmDataProdotti(mdi);
    gDataProdotti->startMe();
    return gDataProdotti;
}
