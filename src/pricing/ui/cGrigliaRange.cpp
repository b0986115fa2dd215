/*
 * Draws the blocks of a price-rule model as a table and turns clicks and keys into changes of that
 * model. Both go through flexScontiRaise, which picks by column the party search, the removal of a
 * block or the text box over a cell. Changes reach the model first and the cells after it, through
 * scriviBlocco for a whole block or finisciModifica for one cell. The key, focus and scroll
 * handlers share the row and column of the open edit, -1 when there is none.
 */
#include "cGrigliaRange.h"

#include "pricing/bRegoleRange.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmRicerca.h"
#include "platform/cMessages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

namespace {

const QColor coloreGiallo(255, 255, 192);
const QColor coloreGrigio(224, 224, 224);

// After block 0, odd indexes are grey and even ones white: block 1 gives (1 + 1) % 2 = 0, grey,
// and block 2 gives 3 % 2 = 1, white.
QColor coloreBlocco(int iBlocco)
{
    if (iBlocco == 0)
        return coloreGiallo;
    return (iBlocco + 1) % 2 == 1 ? QColor(Qt::white) : coloreGrigio;
}

QString padded(const QString& s, int n) { return s.leftJustified(n, u' '); }

} // namespace

cGrigliaRange::cGrigliaRange(cModelloRange& modello, bool bVendita, bool bPrezzo, QWidget* parent)
    : cGrid(parent), m_modello(modello), m_bVendita(bVendita), m_bPrezzo(bPrezzo)
{
    setObjectName(bVendita ? QStringLiteral("flxRangeScVendite") : QStringLiteral("flxRangeScAcquisti"));
    const QString parte = bVendita ? QStringLiteral("Fascia") : QStringLiteral("Fornitore");
    // The padding sets the widths: each column starts as wide as its padded caption, and some are
    // then given a fixed or zero width.
    QStringList intestazioni{padded(QString(), 2),
                             padded(QString(), 4),
                             padded(QString(), 4),
                             padded(QString(), 4),
                             padded(QStringLiteral("IDCATSVA"), 8),
                             padded(bVendita ? QStringLiteral("Id Fascia") : QStringLiteral("ID Fornitore"), 12),
                             padded(parte, 9),
                             padded(parte, bPrezzo ? (bVendita ? 102 : 101) : (bVendita ? 85 : 84)),
                             padded(QStringLiteral("Da Q.ta"), 9),
                             padded(QStringLiteral("A Q.ta"), 9)};
    if (bPrezzo)
        intestazioni << padded(QStringLiteral("Prezzo"), 16);
    else
        intestazioni << padded(QStringLiteral("Sconto 1"), 8) << padded(QStringLiteral("Sconto 2"), 8)
                     << padded(QStringLiteral("Sconto 3"), 8);
    setCols(int(intestazioni.size()));
    setHorizontalHeaderLabels(intestazioni);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    const QFontMetrics fm(font());
    for (int c = 0; c < cols(); ++c)
        setColWidth(c, fm.horizontalAdvance(intestazioni[c]) + 8);
    setColWidth(0, fm.horizontalAdvance(QStringLiteral("000")) + 8);
    setColWidth(2, 28);
    setColWidth(3, 28);
    setColWidth(7, fm.averageCharWidth() * 30);
    for (int c : {1, 4, 5})
        setColWidth(c, 0);
    if (gUsaGrassetto) {
        QFont f = font();
        f.setBold(true);
        setFont(f);
    }

    // The box is a child of the viewport because visualRect, which places it in flexEdit, gives
    // viewport coordinates.
    m_txtGrid = new QLineEdit(viewport());
    m_txtGrid->setObjectName(QStringLiteral("txtGrid"));
    m_txtGrid->hide();
    m_wGrid = new cTextBox(this);
    m_wGrid->setTextBoxRef(m_txtGrid);
    // Installed after the wrapper's filter, so seen first: the arrows leave
    // the box for the grid instead of moving between the window's fields.
    m_txtGrid->installEventFilter(this);

    cercaParte = [this](const QString& sSql) { return frmRicerca::cerca(this, sSql, QString(), false, 2); };
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) { flexScontiRaise(r, c); });
    mostraModello();
}

// Computes a cell's text from the model alone. Row 7 belongs to block 7 / 3 = 2 and to its second
// range, 7 % 3 = 1; n is then 2 * 3 + 1 = 7, so the markers read #S7 and #E7, and a block without
// a party shows #C7 and #F7.
QString cGrigliaRange::testoCella(int row, int col) const
{
    const int b = bloccoDiRiga(row);
    const cBloccoRange& bl = m_modello.blocchi[b];
    const cRigaRange& r = bl.righe[row % 3];
    const QString n = QString::number(b * 3 + 1);
    switch (col) {
    case 0: return QString::number(b + 1);
    case 1: return n;
    case 2: return QStringLiteral("#S") + n;
    case 3: return QStringLiteral("#E") + n;
    case 4: return QString::number(bl.idTestata);
    case 5: return QString::number(bl.idParte);
    case 6: return bl.haParte() ? bl.sCodice : QStringLiteral("#C") + n;
    case 7: return bl.haParte() ? bl.sNome : QStringLiteral("#F") + n;
    case 8: return r.sDa;
    case 9: return r.sA;
    default: return r.valori.value(col - 10);
    }
}

void cGrigliaRange::scriviBlocco(int iBlocco)
{
    const cBloccoRange& bl = m_modello.blocchi[iBlocco];
    const QColor sfondo = coloreBlocco(iBlocco);
    const QIcon seleziona = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    const QIcon elimina = style()->standardIcon(QStyle::SP_DialogDiscardButton);
    for (int i = 0; i < 3; ++i) {
        const int row = iBlocco * 3 + i;
        for (int c = 0; c < cols(); ++c) {
            setTextMatrix(row, c, testoCella(row, c));
            // item() gives null for a cell that was never filled, so the text has to be written
            // before the item is fetched.
            QTableWidgetItem* it = item(row, c);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c == 0)
                continue;
            it->setBackground(sfondo);
            // Markers and hidden keys are written in the background's colour;
            // the party turns black once the block has one.
            const bool nascosto = c >= 1 && c <= 7 && !(bl.haParte() && (c == 6 || c == 7));
            it->setForeground(nascosto ? sfondo : QColor(Qt::black));
            if (c == 2 || c == 3) {
                it->setIcon(c == 2 ? seleziona : elimina);
                it->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            }
            if (c >= 8)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Spans survive a rewrite of the block, so they are set only where missing, as after
    // clearSpans.
    for (int c : {0, 2, 3, 6, 7})
        if (rowSpan(iBlocco * 3, c) != 3)
            setSpan(iBlocco * 3, c, 3, 1);
}

// Old spans are cleared before the row count changes, so none is left over from an earlier set of
// blocks.
void cGrigliaRange::mostraModello()
{
    setUpdatesEnabled(false);
    clearSpans();
    setRows(int(m_modello.blocchi.size()) * 3);
    for (int b = 0; b < m_modello.blocchi.size(); ++b)
        scriviBlocco(b);
    setUpdatesEnabled(true);
}

// Exceptions end here with a report, since this also runs as a signal handler. Columns 0, 1, 4 and
// 5 reach flexEdit too, which ignores them, so such a click only moves the current cell.
void cGrigliaRange::flexScontiRaise(int row, int col)
{
    try {
        if (row < 0 || row >= rows())
            return;
        if (col == 2 || col == 6 || col == 7) {
            EditOrAddFornitoreFascia(row);
        } else if (col == 3) {
            deleteFOrnitoreFascia(row);
            setFocus();
        } else {
            flexEdit(row, col);
        }
        if (!inModifica())
            setCurrentCell(row, col);
    } catch (...) {
        segnalaEccezione(QStringLiteral("cGrigliaRange"), QStringLiteral("flexScontiRaise"));
    }
}

// A cancelled search, a key below 1 after the lookup or a party already in the grid leaves the
// model as it was.
void cGrigliaRange::EditOrAddFornitoreFascia(int row)
{
    const int b = bloccoDiRiga(row);
    const QString sql = m_bVendita
        ? QStringLiteral("SELECT RID, Codice, Descrizione FROM FasceClienti ORDER BY Descrizione")
        : QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE TIPO = ")
              + cAdoSqlServer::quoteText(QStringLiteral("F")) + QStringLiteral(" ORDER BY Denominazione");
    qint32 rid = cercaParte(sql);
    if (rid < 1)
        return;
    QString codice, nome;
    if (m_bVendita)
        validaFasciaCliente(codice, nome, rid);
    else
        validaAnagrafe(codice, nome, rid);
    if (rid < 1)
        return;
    if (m_modello.trovaParte(rid) >= 0) {
        MsgBox(QStringLiteral("L'elemento selezionato [") + codice + QStringLiteral(" - ") + nome
                   + QStringLiteral("] è gia presente nella griglia."),
               MsgButtons::Ok, MsgIcon::Exclamation, programTitle());
        return;
    }
    m_modello.assegnaParte(b, rid, codice, nome);
    scriviBlocco(b);
}

// Only a Yes changes the model; the block is then rewritten in place and the number of grid rows
// stays the same.
void cGrigliaRange::deleteFOrnitoreFascia(int row)
{
    const int b = bloccoDiRiga(row);
    const QString domanda = QStringLiteral("Eliminare l'elemento [") + testoCella(row, 6) + QStringLiteral(" - ")
        + testoCella(row, 7) + QStringLiteral("] dalla griglia?");
    if (MsgBox(domanda, MsgButtons::YesNo, MsgIcon::Question, programTitle()) != MsgResult::Yes)
        return;
    m_modello.rimuovi(b);
    scriviBlocco(b);
}

// An edit still open elsewhere is written back first, because m_rigaModifica and m_colModifica can
// describe only one cell.
void cGrigliaRange::flexEdit(int row, int col)
{
    if (col <= 7 || row < 0)
        return;
    if (inModifica())
        finisciModifica();
    m_wGrid->setTypeFormat(0);
    if (col == 8 || col == 9) {
        m_wGrid->setTypeFormat(cTextBox::Intero);
    } else {
        m_wGrid->setTypeFormat(cTextBox::Importo);
        m_wGrid->setDecimalPrecision(gDecimaliDopo);
    }
    m_rigaModifica = row;
    m_colModifica = col;
    // Making the cell current can scroll the table. The box is still hidden then, so
    // scrollContentsBy finds no edit to end, and the rectangle read next is the one after the
    // scroll.
    setCurrentCell(row, col);
    m_txtGrid->setGeometry(visualRect(model()->index(row, col)));
    m_txtGrid->setText(textMatrix(row, col));
    m_txtGrid->raise();
    m_txtGrid->show();
    m_txtGrid->setFocus(Qt::OtherFocusReason);
    m_txtGrid->selectAll();
}

// The row is tested first, so the box is not touched before the constructor has made it.
bool cGrigliaRange::inModifica() const
{
    return m_rigaModifica >= 0 && !m_txtGrid->isHidden();
}

// The stored row and column are cleared before the box is hidden: hiding it takes the focus away,
// and the FocusOut handler would otherwise call this method again.
void cGrigliaRange::finisciModifica()
{
    if (m_rigaModifica < 0)
        return;
    const int row = m_rigaModifica;
    const int col = m_colModifica;
    m_rigaModifica = -1;
    m_colModifica = -1;
    m_txtGrid->hide();
    // If the grid was rebuilt with fewer rows while the box was open, the typed text is dropped.
    if (row >= rows())
        return;
    QString testo = m_txtGrid->text();
    cRigaRange& r = m_modello.blocchi[bloccoDiRiga(row)].righe[row % 3];
    if (col == 8) {
        r.sDa = testo;
    } else if (col == 9) {
        r.sA = testo;
    } else {
        // Net prices keep the decimals of DecimaliDopo they were typed with;
        // discounts have two.
        const int dec = m_modello.tipo().decimaliValori();
        // A text that converts to Null is stored as 0,00. Column 12 goes into valori[12 - 10], the
        // third value.
        const QString numero = cAdoSqlServer::getSqlNumber(testo);
        if (numero.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
            testo = QStringLiteral("0,00");
        else
            testo = formattaImporto(QVariant::fromValue(Currency::fromString(numero)), dec);
        r.valori[col - 10] = testo;
    }
    setTextMatrix(row, col, testo);
}

// Arrow keys end the edit, so Left and Right do not move within the text. The cell is noted before
// finisciModifica resets it, and the target is clamped to the table: Down on the last row stays
// there.
bool cGrigliaRange::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtGrid) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            int dr = 0, dc = 0;
            switch (k->key()) {
            case Qt::Key_Up: dr = -1; break;
            case Qt::Key_Down: dr = 1; break;
            case Qt::Key_Left: dc = -1; break;
            case Qt::Key_Right: dc = 1; break;
            case Qt::Key_Return:
            case Qt::Key_Enter: {
                const int r = m_rigaModifica, c = m_colModifica;
                finisciModifica();
                setCurrentCell(r, c);
                setFocus();
                return true;
            }
            case Qt::Key_Escape:
                return false;
            default: return false;
            }
            const int r = m_rigaModifica, c = m_colModifica;
            finisciModifica();
            setCurrentCell(qBound(0, r + dr, rows() - 1), qBound(0, c + dc, cols() - 1));
            setFocus();
            return true;
        }
        if (event->type() == QEvent::FocusOut && inModifica()) {
            finisciModifica();
        }
    }
    return cGrid::eventFilter(watched, event);
}

// A printable key acts like a click on the current cell: on a value it opens the box and replaces
// the old text, on the pictures it starts the search or the removal. Other keys keep the table's
// own behaviour.
void cGrigliaRange::keyPressEvent(QKeyEvent* event)
{
    const QString t = event->text();
    if (!t.isEmpty() && t.at(0).isPrint() && currentRow() >= 0) {
        const int r = currentRow(), c = currentColumn();
        flexScontiRaise(r, c);
        if (inModifica()) {
            m_txtGrid->setText(t);
            m_txtGrid->setCursorPosition(int(t.size()));
        }
        return;
    }
    cGrid::keyPressEvent(event);
}

// The box was placed from the cell's rectangle once, when it opened, so an open edit is written
// back before the cells move.
void cGrigliaRange::scrollContentsBy(int dx, int dy)
{
    if (inModifica())
        finisciModifica();
    cGrid::scrollContentsBy(dx, dy);
}
