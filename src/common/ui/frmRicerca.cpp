/*
 * Runs one SELECT statement, shows its rows in a modal list and leaves the key of the row the user
 * picks in the result members. The opening call sets up the window, loads the first rows, fixes
 * the search column and then blocks until a closing path has written the results. Each change of
 * the filter text builds a new statement from the same base text and passes through the same
 * cursor reading and list filling as the first load. The base statement, the search column's
 * expression and the row limit are the state these steps share, and the columns must exist before
 * a search column can be chosen. A shared event filter on the controls turns keys into closing,
 * column choice and focus moves.
 */
#include "frmRicerca.h"

#include "bFinestre.h"
#include "bUtilitaUi.h"
#include "cColonnaElastica.h"
#include "cTextBox.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bLookupSql.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "common/cSchema.h"
#include "platform/cMessages.h"
#include "platform/cRecordset.h"
#include "platform/cSettings.h"
#include "platform/ui/cListView.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {
const QString kApp = QStringLiteral("prgQuarnelo");
const QString kSezione = QStringLiteral("Options");
const QString kAltezza = QStringLiteral("FrmRicerca_Height");
const QString kLarghezza = QStringLiteral("FrmRicerca_Widht"); // spelled so in the settings
const QString kPrefissoChiave = QStringLiteral("RID");
// Twips in one pixel, used when the size is saved: a window 411 pixels wide is stored as 6165.
constexpr int kTwipsPixel = 15;
// Width of a column for which neither the dialog nor the caller gives one.
constexpr int kLarghezzaColonna = 1440;

// The busy pointer while a statement runs.
class cClessidraRicerca
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to an object's lifetime keeps the count right when a statement throws.
    cClessidraRicerca() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidraRicerca() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the pointer twice for one set, so copying is ruled out.
    cClessidraRicerca(const cClessidraRicerca&) = delete;
    cClessidraRicerca& operator=(const cClessidraRicerca&) = delete;
};

// The money columns of the company database by name: a field of such a name
// is an amount even where the file hands back a whole number.
const QSet<QString>& colonneImporto()
{
    // Built once, at the first call, from all tables of the schema. Only the field name is kept,
    // in upper case, so a name that is money in one table counts as an amount whatever table the
    // statement reads.
    static const QSet<QString> s = [] {
        QSet<QString> r;
        for (const schema::Table& t : schema::principale().tables())
            for (const schema::Column& c : t.columns())
                if (c.type == schema::Type::Money)
                    r.insert(c.name.toUpper());
        return r;
    }();
    return s;
}

// A value as the list shows it: amounts in Italian with two decimals, dates
// as day/month/year (with the time when there is one), whether the database
// hands them back typed or as stored text.
QString testoCella(const QVariant& v, bool bImporto)
{
    // An empty database value gives an empty cell, not a zero amount.
    if (!v.isValid() || v.isNull())
        return QString();
    // Decimal types are amounts whatever the column. A whole number becomes one only in an amount
    // column and only if it reads as a number; text and booleans never do, so stored text goes on
    // to the date test below.
    const int t = v.typeId();
    if (t == QMetaType::Double || t == QMetaType::Float || t == qMetaTypeId<Currency>()
        || (bImporto && t != QMetaType::QString && t != QMetaType::Bool && leggiNumero(v)))
        return formattaImporto(v, 2);
    if (t == QMetaType::QString) {
        // The whole text must have the form of a date, with an optional time: "2024-03-05" and
        // "2024-03-05 14:30" match, while a code such as "2024-03" does not and is shown as it is.
        // Text that matches but cannot be read as a date also falls through to the plain output.
        static const QRegularExpression data(
            QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
        const QString s = v.toString();
        if (data.match(s).hasMatch()) {
            if (const auto d = leggiDataOra(s))
                return testoItaliano(QVariant(*d));
        }
    }
    return testoItaliano(v);
}
}

// The controls are built first because the minimum size hint depends on their layout. The stored
// size, or 6165 by 6150 twips when there is none, is raised to that minimum, so a zero or very
// small setting still gives a usable window.
frmRicerca::frmRicerca(QWidget* parent) : QDialog(parent)
{
    costruisci();
    const int h = int(valTesto(cSettings::GetSetting(kApp, kSezione, kAltezza, QStringLiteral("6150"))));
    const int w = int(valTesto(cSettings::GetSetting(kApp, kSezione, kLarghezza, QStringLiteral("6165"))));
    resize(std::max(twips(w), minimumSizeHint().width()), std::max(twips(h), minimumSizeHint().height()));
}

frmRicerca::~frmRicerca()
{
    // Unloading: the results fall back to a cancelled search, and the size
    // is remembered.
    risultatiAnnullati();
    // A minimised, maximised or full-screen size is not kept, so the next dialog opens at the last
    // normal size.
    if (!isMinimized() && !isMaximized() && !isFullScreen()) {
        cSettings::SaveSetting(kApp, kSezione, kAltezza, QString::number(height() * kTwipsPixel));
        cSettings::SaveSetting(kApp, kSezione, kLarghezza, QString::number(width() * kTwipsPixel));
    }
}

// Creates the controls, the layouts and the connections once per dialog. Every control has a Qt
// parent, which deletes it, so the destructor frees nothing itself.
void frmRicerca::costruisci()
{
    setObjectName(QStringLiteral("frmRicerca"));
    setWindowTitle(QStringLiteral("Ricerca"));
    setModal(true);
    setSizeGripEnabled(true);

    lswMain = new cListView(this);
    lswMain->setObjectName(QStringLiteral("lswMain"));
    lswMain->header()->setStretchLastSection(true);
    lswMain->setAlternatingRowColors(true);

    pctMain = new QWidget(this);
    pctMain->setObjectName(QStringLiteral("pctMain"));
    lblInfo = new QLabel(pctMain);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setMinimumWidth(twips(1575));
    chkLike = new QToolButton(pctMain);
    chkLike->setObjectName(QStringLiteral("chkLike"));
    chkLike->setText(QStringLiteral("..."));
    chkLike->setCheckable(true);
    chkLike->setToolTip(QStringLiteral("Premuto: il testo può stare in qualsiasi punto del campo (F4)"));
    // Without focus of its own, the button can be clicked while the caret stays in the filter box.
    chkLike->setFocusPolicy(Qt::NoFocus);
    txtFiltro = new QLineEdit(pctMain);
    txtFiltro->setObjectName(QStringLiteral("txtFiltro"));
    cmdNuovo = new QPushButton(QStringLiteral("&Nuovo"), pctMain);
    cmdNuovo->setObjectName(QStringLiteral("cmdNuovo"));
    Label1 = new QLabel(QStringLiteral("Max. Righe"), pctMain);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtMax = new QLineEdit(pctMain);
    txtMax->setObjectName(QStringLiteral("txtMax"));
    txtMax->setFixedWidth(twips(795));
    cmdOK = new QPushButton(QStringLiteral("&OK"), pctMain);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Annulla"), pctMain);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The wrapper is only created here; it is bound to the box at the first opening.
    m_cTxtMax = new cTextBox(this);

    auto* g = new QGridLayout(pctMain);
    g->setContentsMargins(0, 0, 0, 0);
    auto* riga1 = new QHBoxLayout;
    riga1->addWidget(lblInfo);
    riga1->addWidget(chkLike);
    riga1->addWidget(txtFiltro, 1);
    auto* riga2 = new QHBoxLayout;
    riga2->addWidget(cmdNuovo);
    riga2->addSpacing(6);
    riga2->addWidget(Label1);
    riga2->addWidget(txtMax);
    riga2->addStretch(1);
    riga2->addWidget(cmdOK);
    riga2->addWidget(cmdCancel);
    g->addLayout(riga1, 0, 0);
    g->addLayout(riga2, 1, 0);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(lswMain, 1);
    v->addWidget(pctMain);

    // Each call continues from the control where the previous one ended, which makes one chain:
    // filter, OK, Annulla, Nuovo, row limit. This differs from the order on screen.
    setTabOrder(txtFiltro, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdNuovo);
    setTabOrder(cmdNuovo, txtMax);

    // A double click closes through this timer, 100 ms later and from the event loop, not from
    // inside the list's own mouse handling. Every closing path stops it, so that a pending double
    // click cannot write the results again.
    tmrUnload = new QTimer(this);
    tmrUnload->setSingleShot(true);
    tmrUnload->setInterval(100);
    connect(tmrUnload, &QTimer::timeout, this, &frmRicerca::chiudiConOK);

    connect(txtFiltro, &QLineEdit::textChanged, this, &frmRicerca::sFiltro);
    // The button only gives the focus back. Its state is read when the filter next runs, at the
    // following change of the text.
    connect(chkLike, &QToolButton::clicked, this, [this] { setFocusSafe(txtFiltro); });
    connect(lswMain, &cListView::columnClick, this, [this](int c) { orderListView(lswMain, c); });
    connect(lswMain, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { tmrUnload->start(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmRicerca::chiudiConOK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRicerca::reject);
    connect(cmdNuovo, &QPushButton::clicked, this, &frmRicerca::chiudiConNuovo);

    // The window sees every key before the control that has the focus.
    for (QWidget* w : std::initializer_list<QWidget*>{lswMain, txtFiltro, txtMax, cmdNuovo, cmdOK, cmdCancel, chkLike})
        w->installEventFilter(this);
    cmdNuovo->setVisible(false);
}

// Prepares the dialog and then blocks in exec. Several parameters have the names of members and
// hide them, so the members are written through this->. If the preparation throws, the error is
// reported and the dialog is not shown, with the results left as they were.
void frmRicerca::startMe(const QString& m_sSql, qint32 m_lRid, bool bVuoto, bool bVisualizzaNuovo, qint16 iColRicerca,
                         const QString& sCaption, const QString& m_sColWidth, bool m_bMulti)
{
    Q_UNUSED(m_lRid)
    try {
        QFont fl = lswMain->font();
        fl.setBold(gUsaGrassetto != 0);
        lswMain->setFont(fl);
        QFont ff = txtFiltro->font();
        ff.setBold(gUsaGrassetto != 0);
        txtFiltro->setFont(ff);

        this->m_bMulti = m_bMulti;
        this->m_sColWidth = m_sColWidth;
        if (!sCaption.isEmpty())
            setWindowTitle(sCaption);
        // True only at the first opening; a second call on the same dialog finds the box already
        // bound.
        if (m_cTxtMax->TextBoxRef() != txtMax) {
            m_cTxtMax->setTextBoxRef(txtMax);
            m_cTxtMax->setTypeFormat(cTextBox::Intero);
            m_cTxtMax->setSeparatoreMigliaia(false);
            // The wrapper watches the box too; the window's keys come first.
            txtMax->removeEventFilter(this);
            // Qt calls the event filter installed last before the others, so removing and
            // installing again moves this window to the front.
            txtMax->installEventFilter(this);
        }
        this->m_sSql = m_sSql;
        cmdNuovo->setVisible(bVisualizzaNuovo);

        // Only this first statement is the empty variant. The member keeps the full base text, so
        // the first keystroke searches all the rows.
        const QString primo = bVuoto ? lookupSql::sqlVuoto(m_sSql) : m_sSql;
        // This must come before the column choice, which checks the number of columns and reads
        // their captions.
        apriSql(lookupSql::applicaLimite(primo, limite(), ado().TipoServer()), {}, QStringLiteral("startMe"));
        // A column that shows no field cannot be searched: the first one is.
        if (!scegliColonna(iColRicerca))
            scegliColonna(1);
        lswMain->setSelectionMode(m_bMulti ? QAbstractItemView::ExtendedSelection
                                           : QAbstractItemView::SingleSelection);
        // Widths are measured on the headers and rows just loaded, so this needs the filled list.
        adattaLarghezza();
        // The description (or the name) takes the room the other columns
        // leave; without one, the search column does.
        int iDescrizione = -1;
        // The first matching caption wins; the last, empty column is left out of the search.
        for (int c = 0; c + 1 < lswMain->columnCount() && iDescrizione < 0; ++c) {
            const QString t = lswMain->columnCaption(c).toUpper();
            if (t.contains(QLatin1String("DESCRIZ")) || t.contains(QLatin1String("DENOMINAZ")))
                iDescrizione = c;
        }
        // Field numbers start at 1 and list columns at 0: search column 2 gives index 1. With
        // three list columns the upper bound is also 1, which keeps the empty last column from
        // being chosen.
        if (iDescrizione < 0)
            iDescrizione = std::clamp(m_iColRicerca - 1, 0, std::max(0, lswMain->columnCount() - 2));
        allargaColonna(lswMain, iDescrizione);
    } catch (...) {
        segnalaEccezione(m_modulo, QStringLiteral("startMe"));
        return;
    }
    // Outside the try block, so the catch above covers the preparation only. The results are final
    // when exec returns.
    exec();
}

qint32 frmRicerca::cerca(QWidget* parent, const QString& sSql, const QString& sCaption, bool bVisualizzaNuovo,
                         qint16 iColRicerca, const QString& sColWidth)
{
    // The dialog lives on the stack, and its destructor resets the results. The key is therefore
    // copied into the return value before the dialog goes.
    frmRicerca f(parent);
    f.startMe(sSql, 0, false, bVisualizzaNuovo, iColRicerca, sCaption, sColWidth, false);
    return f.RID();
}

// Returns the row limit for the next statement. The box is read again for each statement, so a new
// limit takes effect at the next change of the filter.
int frmRicerca::limite()
{
    const int n = lookupSql::limiteRighe(txtMax->text());
    // Whatever was typed that is not a positive number shows as the limit
    // in use.
    if (n == lookupSql::kMaxRighePredefinito && txtMax->text() != QString::number(n)) {
        // The rewrite of the text is not a user's edit, so the box's change signals are held back.
        const QSignalBlocker b(txtMax);
        txtMax->setText(QString::number(n));
    }
    return n;
}

// Runs a statement and replaces the list only after a complete read. When the cursor cannot be
// opened or fails on the way, the rows already read are dropped and the list keeps its previous
// ones.
void frmRicerca::apriSql(const QString& sql, const QVariantList& parametri, const QString& sRoutine)
{
    // Lives to the end of the method, so the busy pointer also covers the filling of the list.
    cClessidraRicerca clessidra;
    // The rows read forward straight into the list's rows (a long list,
    // such as a year of journal entries, is never held twice).
    QStringList nomi;
    QVector<QVector<QVariant>> righe;
    // Set from the cursor's state after the last row: a loop that ended through an error must not
    // pass for a short result.
    bool letto = false;
    {
        // The inner block releases the cursor before the list is filled.
        CursorePtr c = ado().apriCursore(sql, parametri, m_modulo + u'.' + sRoutine);
        if (c) {
            nomi = c->nomi();
            const int n = c->colonne();
            while (c->next()) {
                QVector<QVariant> riga;
                riga.reserve(n);
                for (int i = 0; i < n; ++i)
                    riga << c->valore(i);
                righe << std::move(riga);
            }
            letto = c->ok();
        }
    }
    if (letto) {
        // Names and rows are moved, not copied. The record set lives only for this call, and the
        // list gets its texts from it.
        const cRecordset rs(std::move(nomi), std::move(righe));
        bindData(&rs);
    } else {
        bindData(nullptr);
    }
}

// Makes as many list columns as the statement has fields: the hidden key frees one place, which
// the empty last column takes. RID, CODICE, DESCRIZIONE gives CODICE at 1500 twips, DESCRIZIONE at
// 4000 and an empty column at 1440.
void frmRicerca::costruisciColonne(const cRecordset& rs)
{
    lswMain->clearRows();
    lswMain->setColumnCount(0);
    // Remembered so that the next load can tell whether the columns still fit.
    m_campi = rs.fieldNames();
    const int n = rs.fieldCount();
    QList<int> larghezze(n, kLarghezzaColonna);
    if (n > 0)
        larghezze[0] = 1500;
    if (n > 1)
        larghezze[1] = 4000;
    bool bTroppe = false;
    if (!m_sColWidth.isEmpty()) {
        const QStringList parti = m_sColWidth.split(u',');
        // The text after the last comma is never read: "1500,2200," splits into three parts and
        // the first two are used.
        for (int i = 0; i + 1 < parti.size(); ++i) {
            // Surplus widths are ignored. The error is reported only after the columns are built,
            // so the list is usable by then.
            if (i >= n) {
                bTroppe = true;
                break;
            }
            larghezze[i] = int(valTesto(parti[i]));
        }
    }
    // Bold text needs more room: 1500 twips become 1800.
    const double fattore = gUsaGrassetto != 0 ? 1.2 : 1.0;
    for (int i = 0; i < n; ++i) {
        // Field i + 1 heads column i; the last column stays empty.
        const QString titolo = i + 1 < n ? rs.fieldName(i + 1) : QString();
        lswMain->addColumn(titolo, twips(int(std::lround(larghezze[i] * fattore))));
    }
    if (bTroppe)
        segnalaErrore(380, QStringLiteral("Le larghezze delle colonne sono più delle colonne dell'elenco"), m_modulo,
                      m_modulo, QStringLiteral("bindData"));
}

void frmRicerca::adattaLarghezza()
{
    const int n = lswMain->columnCount();
    if (n == 0)
        return;
    QHeaderView* h = lswMain->header();
    int colonne = 0;
    // The last column shows no field: it only takes what is left.
    for (int c = 0; c + 1 < n; ++c) {
        // A column the caller hid (width 0) stays hidden.
        if (lswMain->columnWidth(c) <= 0)
            continue;
        // The cast is needed because QTreeView makes sizeHintForColumn protected while the base
        // class has it public. Eight pixels are added as spacing, and a column already wider than
        // this keeps its width.
        const int voluta = std::max(h->sectionSizeHint(c), static_cast<QAbstractItemView*>(lswMain)->sizeHintForColumn(c)) + 8;
        if (voluta > lswMain->columnWidth(c))
            lswMain->setColumnWidth(c, voluta);
        colonne += lswMain->columnWidth(c);
    }
    // The empty last column, narrowed to the least, still stretches over
    // whatever room is left.
    if (lswMain->columnWidth(n - 1) > 0)
        lswMain->setColumnWidth(n - 1, h->minimumSectionSize());
    colonne += lswMain->columnWidth(n - 1);
    // Around the columns: the dialog's margins, the list's frame and its
    // vertical scroll bar.
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    const int esterno = m.left() + m.right() + 2 * lswMain->frameWidth()
        + lswMain->verticalScrollBar()->sizeHint().width() + (frameGeometry().width() - geometry().width());
    const QScreen* schermo = parentWidget() ? parentWidget()->screen() : screen();
    // Without a known screen the wanted width is its own limit.
    const int massima = schermo ? schermo->availableGeometry().width() : colonne + esterno;
    const int larga = std::min(massima, colonne + esterno);
    if (larga > width())
        resize(larga, height());
}

// Fills the list from a record set; a null pointer keeps the present rows. In both cases the first
// row becomes the current one, so that OK has a row to take.
void frmRicerca::bindData(const cRecordset* rsIn)
{
    // Painting is off during the filling, so the list is drawn once and not row by row.
    lswMain->setUpdatesEnabled(false);
    if (rsIn) {
        const cRecordset& rs = *rsIn;
        // While the fields stay the same, as between keystrokes, only the rows are cleared and the
        // widths the user has set remain.
        if (m_campi != rs.fieldNames() || lswMain->columnCount() != rs.fieldCount())
            costruisciColonne(rs);
        else
            lswMain->clearRows();
        const int n = rs.fieldCount();
        // A column is of amounts when its field is a money column, or when
        // any of its values is a decimal number (a renamed field).
        QVector<bool> importo(n);
        for (int i = 1; i < n; ++i)
            importo[i] = colonneImporto().contains(rs.fieldName(i).toUpper());
        // All rows are looked at before any is formatted, so that a column has one format
        // throughout: a 3 above a 2.5 is shown as 3,00 and 2,50.
        for (const QVector<QVariant>& riga : rs.rows())
            for (int i = 1; i < n; ++i) {
                const int t = riga.value(i).typeId();
                if (t == QMetaType::Double || t == QMetaType::Float || t == qMetaTypeId<Currency>())
                    importo[i] = true;
            }
        for (const QVector<QVariant>& riga : rs.rows()) {
            // Field 0 goes into the row's key and field i into list column i - 1. One text fewer
            // than there are columns leaves the last column empty.
            QStringList testi;
            testi.reserve(n);
            for (int i = 1; i < n; ++i)
                testi << testoCella(riga.value(i), importo.at(i));
            if (!lswMain->addRow(kPrefissoChiave + testoItaliano(riga.value(0)), testi)) {
                // Two rows with one key: the list keeps the rows added so far.
                segnalaErrore(35602, QStringLiteral("La chiave non è univoca nell'insieme"), m_modulo, m_modulo,
                              QStringLiteral("bindData"));
                break;
            }
        }
        // A sort chosen by a header click stays for the new rows.
        if (lswMain->sortColumnIndex() >= 0 && lswMain->sortColumnIndex() < lswMain->columnCount())
            lswMain->sortItems(lswMain->sortColumnIndex(), lswMain->sortDirection());
    }
    // Comes after the sort, so the selected row is the one shown at the top.
    if (lswMain->rowCount() > 0)
        lswMain->setCurrentItem(lswMain->row(0));
    lswMain->setUpdatesEnabled(true);
}

void frmRicerca::sFiltro(const QString& sTesto)
{
    try {
        // The typed text is bound: the statement stays prepared from one
        // keystroke to the next.
        QVariantList parametri;
        // The call also fills the parameter list, which must go to the cursor together with this
        // statement.
        const QString sql = lookupSql::sqlRicerca(m_sSql, m_sCampo, sTesto, chkLike->isChecked(), limite(),
                                                  ado().TipoServer(), m_bIntervallo, &parametri);
        // Errors are caught in this method because Qt does not support exceptions that leave a
        // slot.
        apriSql(sql, parametri, QStringLiteral("sFiltro"));
    } catch (...) {
        segnalaEccezione(m_modulo, QStringLiteral("sFiltro"));
    }
}

// Sets the search column and all that depends on it: label, field expression and prefix-range
// flag. A refused number changes nothing. With three list columns 1 and 2 are accepted and 3, the
// empty one, is not. The list is not searched again here; the new column counts from the next
// change of the filter.
bool frmRicerca::scegliColonna(int iColonna)
{
    // Columns 1 to 9; the last column of the list shows no field.
    if (iColonna < 1 || iColonna > 9 || iColonna > lswMain->columnCount() - 1)
        return false;
    m_iColRicerca = iColonna;
    lblInfo->setText(lswMain->columnCaption(iColonna - 1));
    m_sCampo = lookupSql::nomeCampo(m_sSql, iColonna, ado().TipoServer());
    m_bIntervallo = ado().TipoServer() == cAdoSqlServer::Access
        && lookupSql::campoTestoSenzaMaiuscole(m_sSql, m_sCampo);
    return true;
}

// Esc and Enter act on the press and are consumed. The focus moves on the release, after the
// focused control has handled the press, and returning false lets that control see the event too.
bool frmRicerca::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Escape) {
            // Returning true after this keeps the dialog's own Esc handling from running as well.
            reject();
            return true;
        }
        // Enter is "&OK", the default button; a focused button takes Enter
        // itself, as buttons do.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !qobject_cast<QPushButton*>(watched)) {
            chiudiConOK();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyRelease)
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    // A held key sends repeated releases; only the real one counts.
    if (k->isAutoRepeat())
        return false;
    // The keypad flag is masked so that Ctrl with a keypad key still counts as Ctrl alone. The
    // digit test below looks at the unmasked flags, so Ctrl with a keypad digit moves the focus
    // but chooses no column.
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) {
        if (k->key() >= Qt::Key_1 && k->key() <= Qt::Key_9 && !(k->modifiers() & Qt::KeypadModifier))
            scegliColonna(k->key() - Qt::Key_0);
        if (isVisible())
            setFocusSafe(txtFiltro);
        return false;
    }
    switch (k->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (isVisible())
            setFocusSafe(lswMain);
        return false;
    case Qt::Key_F4:
        // toggle() does not emit clicked, so the handler that returns the focus does not run and
        // the next line does it.
        chkLike->toggle();
        setFocusSafe(txtFiltro);
        return false;
    // These keys edit the filter but carry no printable text, so the test under default would turn
    // them away.
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        break;
    default:
        // Typed characters go to the filter; navigation keys stay where
        // they are.
        if (k->text().isEmpty() || !k->text().at(0).isPrint() || k->key() == Qt::Key_Space)
            return false;
        break;
    }
    // Digits typed in the row limit box belong there, so it keeps the focus.
    if (isVisible() && QApplication::focusWidget() != txtMax && QApplication::focusWidget() != txtFiltro)
        setFocusSafe(txtFiltro);
    return false;
}

void frmRicerca::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come again, for instance when a minimised window is restored; the opening
    // selection and focus are set only once.
    if (m_bPrimaVolta) {
        m_bPrimaVolta = false;
        // Open with the first row selected and the filter box ready.
        if (lswMain->rowCount() > 0 && !lswMain->currentItem())
            lswMain->setCurrentItem(lswMain->row(0));
        // The focus is set from the event loop, shortly after the window has been shown. With this
        // as context, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(10, this, [this] { setFocusSafe(txtFiltro); });
    }
}

void frmRicerca::reject()
{
    // The results are reset before the base class ends exec, so the caller finds them ready.
    risultatiAnnullati();
    QDialog::reject();
}

void frmRicerca::risultatiAnnullati()
{
    // Otherwise a double click made just before would still close with OK and overwrite the
    // cancelled result.
    tmrUnload->stop();
    m_rid = 0;
    // The multi-select form keeps its comma even for nothing, so a caller can split the text in
    // one way.
    m_strRid = m_bMulti ? QStringLiteral("0,") : QStringLiteral("0");
}

// Turns a row key into a number: "RID12" gives 12. The range is tested first because converting a
// double that does not fit is undefined in C++; such a key gives 0, the value for nothing chosen,
// while its text is still available in StrRID.
qint32 frmRicerca::numeroChiave(const QString& sChiave) const
{
    const double d = valTesto(testoChiave(sChiave));
    if (!std::isfinite(d) || d > double(std::numeric_limits<qint32>::max())
        || d < double(std::numeric_limits<qint32>::min()))
        return 0;
    return qint32(d);
}

QString frmRicerca::testoChiave(const QString& sChiave) const
{
    // Works on a copy, because remove changes the string it is called on.
    return QString(sChiave).remove(kPrefissoChiave);
}

void frmRicerca::chiudiConOK()
{
    tmrUnload->stop();
    if (lswMain->rowCount() > 0) {
        // With no current row the first one is taken.
        QTreeWidgetItem* corrente = lswMain->currentItem() ? lswMain->currentItem() : lswMain->row(0);
        const QString chiave = cListView::rowKey(corrente);
        m_rid = numeroChiave(chiave);
        if (m_bMulti) {
            QString s;
            // Walks the rows from top to bottom, so the keys follow the order on screen and not
            // the order of selection. The numeric result is still the current row's key.
            for (int i = 0; i < lswMain->rowCount(); ++i)
                if (lswMain->row(i)->isSelected())
                    s += testoChiave(cListView::rowKey(lswMain->row(i))) + u',';
            m_strRid = s.isEmpty() ? testoChiave(chiave) + u',' : s;
        } else {
            m_strRid = testoChiave(chiave);
        }
    } else {
        m_rid = 0;
        m_strRid = m_bMulti ? QStringLiteral("0,") : QStringLiteral("0");
    }
    // The dialog code is Accepted for an empty list and for a new record too, so only the key
    // tells the outcomes apart.
    done(QDialog::Accepted);
}

void frmRicerca::chiudiConNuovo()
{
    tmrUnload->stop();
    m_rid = -1;
    m_strRid = m_bMulti ? QStringLiteral("-1,") : QStringLiteral("-1");
    done(QDialog::Accepted);
}
