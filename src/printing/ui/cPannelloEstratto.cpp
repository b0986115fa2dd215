/*
 * Shows an account statement in a grid, reading its lines page by page, and supplies the controls
 * a statement window is built from. The model keeps the filter and reads each further page
 * starting from the last line it holds, so the rows must stay in reading order. The panel creates
 * the widgets and wires the buttons to the window's callbacks; the window places them with
 * rigaDate, rigaReport and disponi, and passes its filter to estrai. That method computes the
 * balances first, because the opening row comes from them, then fills the model and the two
 * balance labels.
 */
#include "cPannelloEstratto.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bFinestre.h"
#include "platform/cSettings.h"
#include "platform/ui/cVistaPaginata.h"
#include "printing/ui/bStampa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// One section and key serve both caricaReport and ricordaReport; changing them on one side only
// would lose the remembered choice.
const QString kSezioneReports = QStringLiteral("Reports");
const QString kChiaveReport = QStringLiteral("EstrattoConto");

// Ties the cursor to a scope, so an exception restores it too. In estrai it is declared inside the
// try, so the normal cursor is back before the catch block reports the fault.
struct cClessidra {
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { QApplication::restoreOverrideCursor(); }
};

const QColor kGrigio(224, 224, 224);
const QColor kBianco(255, 255, 255);
const QColor kRosso(255, 0, 0);

} // namespace

// --- The lines ---------------------------------------------------------------------------

cModelloEstratto::cModelloEstratto(QObject* parent) : cModelloTabella<RigaEstratto>({}, parent)
{
    QVector<Colonna> colonne;
    // The column table drives the headings, alignment and text. Each lambda captures its own c by
    // value, since it runs long after the loop has ended.
    for (int c = 0; c < kNumColonneEstratto; ++c) {
        const char a = kColonneEstratto[c].allineamento;
        colonne.append({QString::fromUtf8(kColonneEstratto[c].intestazione), 100,
                        (a == '>' ? Qt::AlignRight : a == '^' ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                        [c](const RigaEstratto& r) { return r.testo(c); }, {}});
    }
    setColonne(std::move(colonne));
    // The lines keep the journal's order.
    setOrdinabile(false);
    // Red marks only a negative amount in the amount column, never the opening row. m_bGrassetto
    // is read at each call, so the lambda follows its current value.
    setAltroRuolo([this](const RigaEstratto& r, int c, int ruolo) -> QVariant {
        if (ruolo == Qt::ForegroundRole && !r.bApertura && c == kColonnaImportoEstratto && r.importo < Currency())
            return kRosso;
        if (ruolo == Qt::FontRole && m_bGrassetto) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    });
}

// Replaces the whole content with the optional opening row and the first page. The opening row is
// left out of the page count: a full page of kPagina lines means more may follow, a shorter one is
// the end. If the read fails, only the opening row is shown and the result is false.
bool cModelloEstratto::imposta(const FiltroEstratto& f, const std::optional<RigaEstratto>& apertura)
{
    m_filtro = f;
    m_bAltre = false;
    QVector<RigaEstratto> righe;
    if (apertura)
        righe << *apertura;
    const auto pagina = righeEstratto(f, kPagina);
    if (pagina) {
        righe += *pagina;
        m_bAltre = pagina->size() >= kPagina;
    }
    cModelloTabella<RigaEstratto>::imposta(std::move(righe));
    return bool(pagina);
}

void cModelloEstratto::svuota()
{
    m_bAltre = false;
    cModelloTabella<RigaEstratto>::svuota();
}

// With 12000 lines left, the reads bring 5000, 5000 and 2000; the short page clears m_bAltre and
// ends the loop. A failed read clears it as well, so the loop cannot spin on an error.
void cModelloEstratto::caricaTutto()
{
    // A print reads the rest in large pages.
    while (m_bAltre)
        aggiungiPagina(5000);
}

bool cModelloEstratto::canFetchMore(const QModelIndex& parent) const
{
    // The table is flat: only the invalid root index has rows to fetch.
    return !parent.isValid() && m_bAltre;
}

void cModelloEstratto::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        aggiungiPagina(kPagina);
}

void cModelloEstratto::leggiFino(qint64 r)
{
    // Row r needs r + 1 rows in all. With 200 loaded and r = 210, 11 are missing, and the read is
    // raised to a full page; a gap too large for an int becomes 0, which asks for everything left.
    const qint64 mancano = r + 1 - rowCount();
    if (!m_bAltre || mancano <= 0)
        return;
    // The end of the statement (the end key, the scroll bar dragged to the
    // bottom): every line left in one read; a few rows on: a page.
    aggiungiPagina(mancano > std::numeric_limits<int>::max() ? 0 : int(std::max<qint64>(mancano, kPagina)));
}

// Appends up to n lines after the last one held; n = 0 sets no limit. Does nothing once the end
// was reached or while the model is empty, since there is no line to continue from.
void cModelloEstratto::aggiungiPagina(int n)
{
    if (!m_bAltre || righe().isEmpty())
        return;
    const RigaEstratto ultima = righe().last();
    // The opening row is not a statement line, so it cannot serve as the point to continue from.
    auto pagina = righeEstratto(m_filtro, n, ultima.bApertura ? nullptr : &ultima);
    // A failed read counts as the end: the lines already loaded stay and no further page is asked
    // for until the next imposta.
    if (!pagina || pagina->isEmpty()) {
        m_bAltre = false;
        return;
    }
    // A full page may also be the last one; then the next read comes back empty and clears the
    // flag. An unlimited read (n = 0) is final.
    m_bAltre = n > 0 && pagina->size() >= n;
    aggiungiRighe(std::move(*pagina));
}

QVariant cModelloEstratto::data(const QModelIndex& index, int role) const
{
    // From the second column on, grey on the grid's even rows (the header
    // being row 0); the opening row is never coloured.
    if (role == Qt::BackgroundRole && index.isValid() && index.row() < rowCount()) {
        if (riga(index.row()).bApertura || index.column() == 0)
            return {};
        // Model row 0 is grid row 1 and stays white; model row 1 is grid row 2 and turns grey.
        return (index.row() + 1) % 2 == 0 ? kGrigio : kBianco;
    }
    return cModelloTabella<RigaEstratto>::data(index, role);
}

QVariant cModelloEstratto::headerData(int section, Qt::Orientation o, int role) const
{
    // Only the heading text is passed on; for other roles, such as alignment, the view uses its
    // defaults.
    return role == Qt::DisplayRole ? cModelloTabella<RigaEstratto>::headerData(section, o, role) : QVariant();
}

// --- The window's common parts -------------------------------------------------------------

cPannelloEstratto::cPannelloEstratto(QWidget* finestra, const QString& sModulo, bool bGrassetto,
                                     std::function<void()> esegui, std::function<void()> nuovo,
                                     std::function<void()> stampa)
    : QObject(finestra), m_finestra(finestra), m_sModulo(sModulo)
{
    QFont grassetto = finestra->font();
    grassetto.setBold(true);
    auto testo = [&](const char* nome) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        if (bGrassetto)
            e->setFont(grassetto);
        return e;
    };
    txtDataInizio = testo("txtDataInizio");
    txtDataFine = testo("txtDataFine");
    if (bGrassetto) {
        // Room for a whole date in the bold font.
        const int larghezzaData = QFontMetrics(grassetto).horizontalAdvance(QStringLiteral("00/00/00000")) + 16;
        for (QLineEdit* e : {txtDataInizio, txtDataFine})
            e->setFixedWidth(larghezzaData);
    }
    chkNoDate = new QCheckBox(QStringLiteral("&Tutti"));
    chkNoDate->setObjectName(QStringLiteral("chkNoDate"));
    // Uses clicked, which a setChecked call does not emit: code that ticks the box must enable or
    // disable the dates itself. cmdAction[0] is created further down but is only read at the
    // click.
    connect(chkNoDate, &QCheckBox::clicked, this, [this] {
        txtDataInizio->setEnabled(!chkNoDate->isChecked());
        txtDataFine->setEnabled(!chkNoDate->isChecked());
        cmdAction[0]->click();
    });
    cmbReport = new QComboBox;
    cmbReport->setObjectName(QStringLiteral("cmbReport"));
    cmbReport->setMinimumWidth(twips(2500));

    const char* azioni[3] = {"Esegui", "Nuovo", "Stampa"};
    const char* suggAzioni[3] = {"Esegui [F5]", "Nuova ricerca", "Stampa"};
    for (int i = 0; i < 3; ++i) {
        cmdAction[i] = new QPushButton(QString::fromUtf8(azioni[i]));
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction_%1").arg(i));
        cmdAction[i]->setToolTip(QString::fromUtf8(suggAzioni[i]));
        cmdAction[i]->setAutoDefault(false);
    }
    // Kept as a member because apri runs it too, not only the button.
    m_esegui = std::move(esegui);
    connect(cmdAction[0], &QPushButton::clicked, this, [this] { m_esegui(); });
    connect(cmdAction[1], &QPushButton::clicked, this, std::move(nuovo));
    connect(cmdAction[2], &QPushButton::clicked, this, [this, stampa = std::move(stampa)] {
        cClessidra clessidra;
        lblMsg->setVisible(true);
        // Paints the message at once: stampa blocks the event loop, so an ordinary update would
        // come only after the print.
        lblMsg->repaint();
        stampa();
        lblMsg->setVisible(false);
    });

    modello = new cModelloEstratto(this);
    auto* griglia = new cTabellaPaginata;
    flxConto = griglia;
    flxConto->setObjectName(QStringLiteral("flxConto"));
    flxConto->setModel(modello);
    // Ctrl+End and the scroll bar dragged to the bottom reach the last line.
    griglia->setPaginazione({}, [this](qint64 r) { modello->leggiFino(r); });
    if (bGrassetto)
        flxConto->setFont(grassetto);
    flxConto->setSelectionBehavior(QAbstractItemView::SelectRows);
    flxConto->setSelectionMode(QAbstractItemView::SingleSelection);
    flxConto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxConto->verticalHeader()->setVisible(false);
    // Must follow setFont, as the row height is taken from the grid's font.
    flxConto->verticalHeader()->setDefaultSectionSize(flxConto->fontMetrics().height() + 4);

    lblMsg = new QLabel(QStringLiteral("Attendere... preparazione della stampa in corso..."));
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setVisible(false);
    lblSaldoPeriodo = new QLabel;
    lblSaldoPeriodo->setObjectName(QStringLiteral("lblSaldoPeriodo"));
    lblSaldoFinale = new QLabel;
    lblSaldoFinale->setObjectName(QStringLiteral("lblSaldoFinale"));
    for (QLabel* l : {lblSaldoPeriodo, lblSaldoFinale}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(twips(1800));
        if (bGrassetto)
            l->setFont(grassetto);
    }
}

// Moves the panel's own fields into a new layout, so it is meant to be called once per window.
QHBoxLayout* cPannelloEstratto::rigaDate() const
{
    auto* date = new QHBoxLayout;
    date->addWidget(new QLabel(QStringLiteral("Data Inizio:")));
    date->addWidget(txtDataInizio);
    date->addWidget(new QLabel(QStringLiteral("Data Fine:")));
    date->addWidget(txtDataFine);
    date->addWidget(chkNoDate);
    date->addWidget(new QLabel(QStringLiteral("(riferimento Data Valuta)")));
    date->addStretch();
    return date;
}

QHBoxLayout* cPannelloEstratto::rigaReport() const
{
    auto* rep = new QHBoxLayout;
    rep->addWidget(new QLabel(QStringLiteral("Report:")));
    rep->addWidget(cmbReport);
    rep->addStretch();
    return rep;
}

// Installs the window's main layout; a widget accepts only one, so call it once, on a window that
// has none.
void cPannelloEstratto::disponi(QGroupBox* filtro)
{
    auto* bottoni = new QGridLayout;
    bottoni->addWidget(new QLabel(QStringLiteral("Aggiorna >>")), 0, 0);
    bottoni->addWidget(cmdAction[0], 0, 1);
    bottoni->addWidget(cmdAction[1], 1, 1);
    bottoni->addWidget(cmdAction[2], 2, 1);
    bottoni->setRowStretch(3, 1);

    auto* frame2 = new QGroupBox(QStringLiteral("Estratto Conto"));
    frame2->setObjectName(QStringLiteral("Frame2"));
    (new QVBoxLayout(frame2))->addWidget(flxConto);

    auto* pctBottom = new QWidget;
    pctBottom->setObjectName(QStringLiteral("pctBottom"));
    auto* basso = new QHBoxLayout(pctBottom);
    basso->setContentsMargins(0, 0, 0, 0);
    basso->addWidget(lblMsg);
    basso->addStretch();
    basso->addWidget(new QLabel(QStringLiteral("Saldo periodo")));
    basso->addWidget(lblSaldoPeriodo);
    basso->addWidget(new QLabel(QStringLiteral("Saldo finale")));
    basso->addWidget(lblSaldoFinale);

    auto* alto = new QHBoxLayout;
    alto->addWidget(filtro, 1);
    alto->addLayout(bottoni);
    auto* v = new QVBoxLayout(m_finestra);
    v->addLayout(alto);
    v->addWidget(frame2, 1);
    v->addWidget(pctBottom);
}

void cPannelloEstratto::formattaGriglia()
{
    try {
        const QFontMetrics fm(flxConto->font());
        // Each width comes from the column's sample text in the grid's current font plus 12
        // pixels, so it has to run after the font is set. Columns 1 and 13 stay in the model but
        // are hidden.
        for (int c = 0; c < kNumColonneEstratto; ++c) {
            flxConto->setColumnWidth(c, fm.horizontalAdvance(QString::fromUtf8(kColonneEstratto[c].formato)) + 12);
            flxConto->setColumnHidden(c, c == 1 || c == 13);
        }
    } catch (...) {
        segnalaEccezione(m_sModulo, QStringLiteral("formattaGriglia"));
    }
}

// Selects the first report, then the remembered one if it is still offered. A missing setting or a
// name no longer in the list gives -1 and leaves the first selected.
void cPannelloEstratto::caricaReport(const QString& sApp)
{
    try {
        cmbReport->clear();
        fillCmbReport(3, cmbReport);
        if (cmbReport->count() > 0)
            cmbReport->setCurrentIndex(0);
    } catch (...) {
        segnalaEccezione(m_sModulo, QStringLiteral("initReport"));
    }
    const QString s = cSettings::GetSetting(sApp, kSezioneReports, kChiaveReport);
    const int i = s.isEmpty() ? -1 : cmbReport->findText(s);
    if (i >= 0)
        cmbReport->setCurrentIndex(i);
}

void cPannelloEstratto::ricordaReport(const QString& sApp) const
{
    // Saves the text rather than the index, so the choice survives a change in the order of the
    // reports.
    cSettings::SaveSetting(sApp, kSezioneReports, kChiaveReport, cmbReport->currentText());
}

void cPannelloEstratto::impostaMese()
{
    // The clock is read once, so both dates belong to the same month even around midnight.
    const QDate oggi = QDate::currentDate();
    txtDataInizio->setText(formattaData(inizioMese(oggi)));
    txtDataFine->setText(formattaData(fineMese(oggi)));
}

// lega always runs first; mostra and then the extraction follow only when bCalcola is true. An
// exception in one step skips those after it and is reported here.
void cPannelloEstratto::apri(const std::function<void()>& lega, bool bCalcola, const std::function<void()>& mostra)
{
    try {
        lega();
        m_finestra->setWindowTitle(QStringLiteral("Estratto Conto"));
        if (bCalcola) {
            mostra();
            m_esegui();
        }
    } catch (...) {
        segnalaEccezione(m_sModulo, QStringLiteral("startMe"));
    }
}

void cPannelloEstratto::estrai(const FiltroEstratto& f)
{
    try {
        cClessidra clessidra;
        // Painting is suspended while the rows are replaced; both the normal path and the catch
        // turn it back on, otherwise the grid would stay frozen.
        flxConto->setUpdatesEnabled(false);
        m_saldi = saldiEstratto(f);
        std::optional<RigaEstratto> apertura;
        if (m_saldi.bApertura)
            apertura = rigaSaldoIniziale(f, m_saldi.iniziale);
        // When the lines cannot be read, the period balance is zeroed before the labels are
        // filled, so it does not show a total for lines that are absent.
        if (!modello->imposta(f, apertura))
            m_saldi.periodo = Currency();
        // Remembers the filter behind the lines on show, which may differ from what the fields say
        // later; svuota clears it.
        m_mostrato = f;
        if (modello->rowCount() > 0)
            flxConto->setCurrentIndex(modello->index(0, 2));
        lblSaldoFinale->setText(formattaImporto(QVariant::fromValue(m_saldi.finale()), 2));
        lblSaldoPeriodo->setText(formattaImporto(QVariant::fromValue(m_saldi.periodo), 2));
        flxConto->setUpdatesEnabled(true);
    } catch (...) {
        flxConto->setUpdatesEnabled(true);
        segnalaEccezione(m_sModulo, QStringLiteral("estrai"));
    }
}

// Returns to the current month with no lines or balances. The check box and the chosen report are
// left as they are.
void cPannelloEstratto::svuota()
{
    impostaMese();
    lblSaldoPeriodo->clear();
    lblSaldoFinale->clear();
    m_saldi = SaldiEstratto();
    m_mostrato.reset();
    modello->svuota();
}

// The query takes lRid as its one parameter and must return RID besides the two named columns. RID
// goes into the field's Tag property, next to the visible code. With no row, the field and label
// keep their previous content.
void mostraCodiceEstratto(const QString& sSql, qint32 lRid, const QString& sColCodice, const QString& sColDescrizione,
                          QLineEdit* txt, QLabel* lbl, const QString& sSource)
{
    RecordsetPtr rs = ado().getNewRecordset(sSql, {lRid}, sSource);
    if (rs && !rs->isEOF()) {
        txt->setText(rs->text(sColCodice));
        txt->setProperty("Tag", QString::number(rs->integer(QStringLiteral("RID"))));
        lbl->setText(rs->text(sColDescrizione));
    }
    chiudiRecordset(rs);
    ado().disconnect();
}
