/*
 * Shows the balance of each counterpart of one kind, customers or suppliers, up to a date, with
 * the total below the list. The path is the same for each search: filtro() reads the widgets,
 * eseguiRicerca() hands the result to saldiContropartite, and the rows go into the model and their
 * sum into the label. Printing and the double click then work on the rows the model holds, without
 * a new search. Switching the kind or the zero-balance box searches only while the window is
 * visible, so the constructor can fill the fields first and search once itself.
 */
#include "frmEstrattoTotale.h"

#include "accounting/ui/frmEstrattoConto.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/cFiltroTasti.h"
#include "common/ui/cOptionButton.h"
#include "common/ui/cTextBox.h"
#include "printing/ui/frmPreview.h"
#include "platform/cMessages.h"
#include "platform/cSettings.h"
#include "rules/bStampaEstratto.h"
#include "startup/bImpostazioniServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kModulo = QStringLiteral("frmEstrattoTotale");

// Keeps the hourglass for the life of a scope. Qt stacks override cursors, so one restore must
// follow one set; the destructor does it on an early return and during an exception as well,
// before the catch block shows its message.
struct cClessidra {
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { QApplication::restoreOverrideCursor(); }
};

// The grid's format: heading, right-aligned, the heading with its blanks.
struct ColonnaSaldi {
    const char* intestazione;
    bool bDestra;
    const char* formato;
};
// The position in this array is the column number used elsewhere: RigaSaldo::testo(c), the red
// amounts in column 4 and the hidden column 2 all depend on the order. The third text is only
// measured, so its trailing blanks are what makes a column wide.
constexpr ColonnaSaldi kColonne[] = {
    {"", true, "  "},
    {"Numero", false, "Numero   "},
    {"ID_CONTROPARTITA", false, "ID_CONTROPARTITA"},
    {"Contropartita", false,
     "Contropartita                                                                                                       "},
    {"Importo", true, "Importo                "},
};
constexpr int kNumColonne = int(sizeof(kColonne) / sizeof(kColonne[0]));

} // namespace

// --- The list ------------------------------------------------------------------------------

cModelloSaldi::cModelloSaldi(QObject* parent) : cModelloTabella<RigaSaldo>({}, parent)
{
    QVector<Colonna> colonne;
    // The lambda takes c by value because it is called long after the loop has ended, when the
    // view asks for a cell.
    for (int c = 0; c < kNumColonne; ++c)
        colonne.append({QString::fromUtf8(kColonne[c].intestazione), 100,
                        (kColonne[c].bDestra ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                        [c](const RigaSaldo& r) { return r.testo(c); }});
    setColonne(std::move(colonne));
    // The balances keep the order of the search.
    setOrdinabile(false);
    // A balance below zero is red in the amount column only, while the bold font applies to the
    // whole row. The bold flag is read at each call through this, so it can be set after the
    // constructor has run.
    setAltroRuolo([this](const RigaSaldo& r, int c, int ruolo) -> QVariant {
        if (ruolo == Qt::ForegroundRole && c == 4 && r.saldo < Currency())
            return QColor(255, 0, 0);
        if (ruolo == Qt::FontRole && m_bGrassetto) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    });
}

// The background is decided here before the base class is asked. Rows count from 0, so row 0 gives
// 1 % 2 and is white, row 1 gives 2 % 2 and is grey. An invalid index, or a row past the end, goes
// to the base class.
QVariant cModelloSaldi::data(const QModelIndex& index, int role) const
{
    // Every other row grey, the first column left plain.
    if (role == Qt::BackgroundRole && index.isValid() && index.row() < rowCount())
        return index.column() == 0 ? QVariant()
                                   : QVariant((index.row() + 1) % 2 == 0 ? QColor(224, 224, 224) : QColor(255, 255, 255));
    return cModelloTabella<RigaSaldo>::data(index, role);
}

// Only the heading text is passed on. The other roles get an empty answer, so the header draws
// with its own alignment and font rather than with those of the column.
QVariant cModelloSaldi::headerData(int section, Qt::Orientation o, int role) const
{
    return role == Qt::DisplayRole ? cModelloTabella<RigaSaldo>::headerData(section, o, role) : QVariant();
}

// --- The window ------------------------------------------------------------------------------

frmEstrattoTotale::frmEstrattoTotale(QMdiArea* mdi) : m_mdi(mdi)
{
    setObjectName(kModulo);
    // The window destroys itself when it closes, so a pointer returned by apriEstrattoTotale is
    // valid only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("HelpContextID", 1031);
    setWindowTitle(QStringLiteral("Saldi Contropartite"));

    optClienti = new QRadioButton(QStringLiteral("Tutti i clienti"));
    optClienti->setObjectName(QStringLiteral("optClienti"));
    optFornitori = new QRadioButton(QStringLiteral("Tutti i fornitori"));
    optFornitori->setObjectName(QStringLiteral("optFornitori"));
    // Changing the choice fires toggled on both buttons, once with false and once with true.
    // Testing b lets only the newly checked button act, so a change leads to one search and not
    // two.
    connect(optClienti, &QRadioButton::toggled, this, [this](bool b) {
        if (b)
            opzione(true);
    });
    connect(optFornitori, &QRadioButton::toggled, this, [this](bool b) {
        if (b)
            opzione(false);
    });
    txtDataFine = new QLineEdit;
    txtDataFine->setObjectName(QStringLiteral("txtDataFine"));
    chkEscludi = new QCheckBox(QStringLiteral("Escludi Saldo Zero"));
    chkEscludi->setObjectName(QStringLiteral("chkEscludi"));
    // The choice is stored at each change, but the search runs only on a visible window. When the
    // constructor restores the box nothing is searched here, because eseguiRicerca follows a few
    // lines later.
    connect(chkEscludi, &QCheckBox::toggled, this, [this](bool b) {
        if (isVisible())
            eseguiRicerca();
        cSettings::SaveSetting(kAppBackOffice, QStringLiteral("Settings"), QStringLiteral("SaldiZero"),
                               b ? QStringLiteral("1") : QStringLiteral("0"));
    });

    auto* filtro = new QGroupBox(QStringLiteral("Filtro"));
    filtro->setObjectName(QStringLiteral("Frame1"));
    auto* h = new QHBoxLayout(filtro);
    h->addWidget(optClienti);
    h->addWidget(optFornitori);
    h->addSpacing(12);
    h->addWidget(new QLabel(QStringLiteral("Al")));
    h->addWidget(txtDataFine);
    h->addWidget(chkEscludi);
    h->addStretch();

    const char* azioni[2] = {"Stampa", "Aggiorna"};
    auto* bottoni = new QVBoxLayout;
    for (int i = 0; i < 2; ++i) {
        cmdAction[i] = new QPushButton(QString::fromUtf8(azioni[i]));
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction_%1").arg(i));
        cmdAction[i]->setAutoDefault(false);
        bottoni->addWidget(cmdAction[i]);
    }
    connect(cmdAction[0], &QPushButton::clicked, this, &frmEstrattoTotale::startReport);
    connect(cmdAction[1], &QPushButton::clicked, this, &frmEstrattoTotale::eseguiRicerca);

    modello = new cModelloSaldi(this);
    // Set before the view receives the model, since setGrassetto sends no change signal that would
    // make a view already attached repaint.
    modello->setGrassetto(gUsaGrassetto != 0);
    flxConto = new QTableView;
    flxConto->setObjectName(QStringLiteral("flxConto"));
    flxConto->setModel(modello);
    flxConto->setSelectionBehavior(QAbstractItemView::SelectRows);
    flxConto->setSelectionMode(QAbstractItemView::SingleSelection);
    flxConto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxConto->verticalHeader()->setVisible(false);
    flxConto->verticalHeader()->setDefaultSectionSize(flxConto->fontMetrics().height() + 4);
    connect(flxConto, &QTableView::doubleClicked, this, [this] { flxConto_DblClick(); });

    lblTotale = new QLabel;
    lblTotale->setObjectName(QStringLiteral("lblTotale"));
    lblTotale->setFrameShape(QFrame::StyledPanel);
    lblTotale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotale->setMinimumWidth(twips(1800));
    auto* basso = new QHBoxLayout;
    basso->addStretch();
    basso->addWidget(new QLabel(QStringLiteral("Totale")));
    basso->addWidget(lblTotale);

    auto* alto = new QHBoxLayout;
    alto->addWidget(filtro, 1);
    alto->addLayout(bottoni);
    auto* v = new QVBoxLayout(this);
    v->addLayout(alto);
    v->addWidget(flxConto, 1);
    v->addLayout(basso);

    auto* tasti = new cFiltroTasti(this);
    tasti->lega(Qt::Key_Escape, [this] { close(); });

    // Loading, in the order of the original window: the wrappers, the reset
    // fields, the grid, the remembered switch, the list.
    setClassReferences();
    // Must come before the stored switch is read: the reset clears chkEscludi and would otherwise
    // undo the restored value.
    clearFields();
    formattaGriglia();
    // A stored text that is no number reads as 0 and leaves the box unchecked; a number other than
    // 0 checks it.
    chkEscludi->setChecked(
        cSettings::GetSetting(kAppBackOffice, QStringLiteral("Settings"), QStringLiteral("SaldiZero"), QStringLiteral("0"))
            .trimmed()
            .toInt()
        != 0);
    eseguiRicerca();

    // Without an area from the caller the main window's one is used. It is kept in m_mdi as well,
    // because a double click opens the statement in the same area.
    if (!mdi)
        mdi = cEditorRecord::areaMdiPrincipale();
    m_mdi = mdi;
    mostraInMdi(this, QSize(twips(8535), twips(5790)), mdi);
}

frmEstrattoTotale::~frmEstrattoTotale() = default;

void frmEstrattoTotale::setClassReferences()
{
    mTxtDataFine = new cTextBox(this);
    mTxtDataFine->setTextBoxRef(txtDataFine);
    mTxtDataFine->setTypeFormat(cTextBox::Data);
    connect(mTxtDataFine, &cTextBox::evtContentValidate, this, &frmEstrattoTotale::mTxtDataFine_evtContentValidate);
    (new cOptionButton(this))->setOptionButtonRef(optClienti);
    (new cOptionButton(this))->setOptionButtonRef(optFornitori);
}

void frmEstrattoTotale::opzione(bool bClienti)
{
    setWindowTitle(bClienti ? QStringLiteral("Saldi contropartite - Clienti")
                            : QStringLiteral("Saldi contropartite - Fornitori"));
    if (isVisible())
        eseguiRicerca();
}

void frmEstrattoTotale::clearFields()
{
    try {
        lblTotale->setText(QStringLiteral("0,00"));
        // A radio button that is already checked fires no toggled signal, so the title has to be
        // set by a direct call. In the other case setChecked reaches opzione through the signal.
        if (optClienti->isChecked())
            opzione(true);
        else
            optClienti->setChecked(true);
        txtDataFine->setText(formattaData(QDate::currentDate()));
        // Remembers the text just written, so that the next validation of the date does not take
        // it for a change and search again.
        m_sUltimaData = txtDataFine->text();
        // With the box checked, an unblocked reset would fire toggled, which stores 0 as the
        // user's choice and searches if the window is visible.
        chkEscludi->blockSignals(true);
        chkEscludi->setChecked(false);
        chkEscludi->blockSignals(false);
        modello->imposta({});
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

void frmEstrattoTotale::formattaGriglia()
{
    const QFontMetrics fm(flxConto->font());
    // A column is as wide as its padded heading in the grid's font, plus 12 pixels.
    for (int c = 0; c < kNumColonne; ++c)
        flxConto->setColumnWidth(c, fm.horizontalAdvance(QString::fromUtf8(kColonne[c].formato)) + 12);
    // The key column needs no display: the double click takes the key from the row's lAnagrafica,
    // not from a cell.
    flxConto->setColumnHidden(2, true);
}

FiltroSaldi frmEstrattoTotale::filtro() const
{
    FiltroSaldi f;
    const bool bClienti = optClienti->isChecked();
    f.lConto = bClienti ? gContoClienti : gContoFornitori;
    f.sTipo = bClienti ? QStringLiteral("C") : QStringLiteral("F");
    // The text must have the full form, as in 31/12/2024. Anything else gives an invalid date,
    // which is passed on in the filter as it is.
    f.fine = QDate::fromString(txtDataFine->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    f.bEscludiZero = chkEscludi->isChecked();
    return f;
}

void frmEstrattoTotale::eseguiRicerca()
{
    try {
        cClessidra clessidra;
        flxConto->setUpdatesEnabled(false);
        // The old rows go first, so a search that fails cannot leave the balances of an earlier
        // filter under the new one.
        modello->imposta({});
        auto righe = saldiContropartite(filtro());
        // The total is taken before the rows are moved into the model, because the move leaves the
        // vector without them. A search without a result gives a total of zero.
        const Currency totale = righe ? totaleSaldi(*righe) : Currency();
        if (righe)
            modello->imposta(std::move(*righe));
        lblTotale->setText(formattaImporto(QVariant::fromValue(totale), gDecimaliDopo));
        flxConto->setUpdatesEnabled(true);
    } catch (...) {
        // The catch block must switch painting on again too, or the grid would stay frozen after
        // an error.
        flxConto->setUpdatesEnabled(true);
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
    }
}

// An empty date becomes today. The search is started only when the text differs from the last one
// seen, so merely passing through the box costs nothing.
void frmEstrattoTotale::mTxtDataFine_evtContentValidate()
{
    if (txtDataFine->text().trimmed().isEmpty())
        txtDataFine->setText(formattaData(QDate::currentDate()));
    if (txtDataFine->text() != m_sUltimaData) {
        // Stored before the click, so that a validation raised while the search runs finds no
        // difference and does not start another.
        m_sUltimaData = txtDataFine->text();
        cmdAction[1]->click();
    }
    m_sUltimaData = txtDataFine->text();
}

QString frmEstrattoTotale::captionStampa() const
{
    return optClienti->isChecked() ? QStringLiteral("Saldi Contropartite - Clienti")
                                   : QStringLiteral("Saldi Contropartite - Fornitori");
}

QString frmEstrattoTotale::formulaInfo() const
{
    // The text stands between single quotes in the formula, so a quote inside it is doubled. For
    // customers the result looks like INFO='Saldi Contropartite - Clienti al 31/12/2024'.
    QString d = txtDataFine->text();
    d.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("INFO='") + captionStampa() + QStringLiteral(" al ") + d + u'\'';
}

void frmEstrattoTotale::startReport()
{
    try {
        if (modello->rowCount() == 0) {
            msgInformazione(QStringLiteral("Nessun elemento da stampare"));
            return;
        }
        cClessidra clessidra;
        const QString sSource = kModulo + QStringLiteral(".startReport");
        // The rows come from the model, so the print matches the list on screen. Without a result
        // from the buffer no preview is opened.
        const auto s = scriviBufferSaldi(modello->righe(), sSource);
        if (!s)
            return;
        auto* p = new frmPreview;
        const StampaEstratto stampa = *s;
        // The buffer rows must last as long as the preview that reads them. The lambda holds its
        // own copy of the print's data and is bound to qApp, not to this window, which may be
        // closed long before the preview. It is connected before the report starts, so an early
        // end of the preview is covered.
        connect(p, &QObject::destroyed, qApp, [stampa] {
            cancellaBufferEstratto(stampa, QStringLiteral("frmEstrattoTotale.startReport"));
        });
        p->startReport(QStringLiteral("EstrattoTotale.rpt"), stampa.selezione(), captionStampa(), formulaInfo());
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startReport"));
    }
}

void frmEstrattoTotale::flxConto_DblClick()
{
    try {
        const QModelIndex i = flxConto->currentIndex();
        if (!i.isValid() || i.row() >= modello->rowCount())
            return;
        // A row without a positive counterpart key opens nothing. The account follows the radio
        // buttons, by the same rule as in filtro().
        const qint32 lRid = modello->righe().at(i.row()).lAnagrafica;
        if (lRid > 0)
            apriEstrattoConto(m_mdi, optClienti->isChecked() ? gContoClienti : gContoFornitori, lRid);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("flxConto_DblClick"));
    }
}

frmEstrattoTotale* apriEstrattoTotale(QMdiArea* mdi)
{
    return new frmEstrattoTotale(mdi);
}
