/*
 * Builds the payment-terms window and moves each record between the database, the fields and the
 * instalment grid. Loading runs from mostraCampi into showDettagli; saving goes the other way, as
 * scriviRecord collects the fields and the grid's texts into one cPagamento and hands it to
 * salvaPagamento. The grid's cells are the only store of the instalments while the window is open,
 * and a single edit box, txtGrid, serves all of them. m_sRateCostruite ties the grid to the count:
 * wherever rows are loaded, built or emptied on purpose, it has to be brought in line with the
 * count's text, or the next leaving of that field wipes them.
 */
#include "frmPagamenti.h"

#include "common/bEditori.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/cCheckBox.h"
#include "common/ui/cTextBox.h"
#include "common/ui/bLunghezzeCampi.h"
#include "parties/bPagamenti.h"
#include "platform/cMessages.h"
#include "platform/ui/cGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString kModulo = QStringLiteral("frmPagamenti");

// A free function because its result goes to the base class constructor, which runs before any
// member of frmPagamenti exists.
cImpostazioniEditor impostazioniPagamenti()
{
    cImpostazioniEditor imp;
    imp.sModulo = kModulo;
    imp.sTabella = QStringLiteral("Pagamenti");
    imp.sTitolo = QStringLiteral("Pagamenti");
    imp.sRiquadro = QStringLiteral("Generale");
    // A twip is 1/1440 of an inch, so 8700 of them are about six inches.
    imp.larghezzaTwips = 8700;
    imp.lunghezzaCodice = 10;
    imp.lunghezzaDescrizione = 255;
    imp.bDescrizioneMaiuscola = false;
    imp.apertura = cImpostazioniEditor::Apertura::PerChiave;
    return imp;
}

QLineEdit* campo(const char* nome, int maxLen)
{
    auto* t = new QLineEdit;
    t->setObjectName(QString::fromLatin1(nome));
    t->setMaxLength(maxLen);
    return t;
}

QCheckBox* spunta(const char* nome, const QString& testo)
{
    auto* c = new QCheckBox(testo);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}


// The hourglass is put aside while a message of a check is shown.
void messaggio(const QString& testo, MsgIcon icona)
{
    // Qt keeps override cursors on a stack. The arrow goes on top of the hourglass and the later
    // restore uncovers it again; when no override was set nothing is pushed, so nothing may be
    // popped either.
    const bool clessidra = QApplication::overrideCursor() != nullptr;
    if (clessidra)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    MsgBox(testo, MsgButtons::Ok, icona);
    if (clessidra)
        QApplication::restoreOverrideCursor();
}

} // namespace

frmPagamenti::frmPagamenti(QMdiArea* mdi) : cEditorRecord(impostazioniPagamenti(), mdi)
{
    txtSpeseIncasso = campo("txtSpeseIncasso", 10);
    txtScontoPag = campo("txtScontoPag", 10);
    txtAcconto = campo("txtAcconto", 10);
    txtNrRate = campo("txtNrRate", 10);
    txtNote = campo("txtNote", 255);
    limitaAColonna(txtNote, QStringLiteral("Pagamenti"), QStringLiteral("NOTE"));
    chkRimessaDiretta = spunta("chkRimessaDiretta", QStringLiteral("Rimessa Diretta"));
    chkFineMese = spunta("chkFineMese", QStringLiteral("Fine Mese"));
    chkBancaAppoggio = spunta("chkBancaAppoggio", QStringLiteral("Richiesta banca di appoggio"));

    // Leaving the count and the amounts is watched before their wrappers
    // bind them, so that the wrapper has put the text in form first.
    auto* uscita = new cUscitaCampo(this, [this](QLineEdit* box) {
        // A field can still lose the focus while the window is going away; by then nothing may be
        // rebuilt or written back.
        if (isChiuso())
            return;
        if (box == txtNrRate) {
            txtNrRate_LostFocus();
        } else if (box == txtGrid) {
            // Hiding the box can itself make it lose the focus, so only a box still on screen has
            // a value to write back.
            if (txtGrid->isVisible())
                txtGrid_LostFocus();
        } else if (box->text().isEmpty()) {
            // Only the three amounts get this far: one left empty becomes a written zero.
            box->setText(QStringLiteral("0,00"));
        }
    });
    // Qt calls the event filter installed last first. This loop therefore has to stay ahead of the
    // one that creates the cTextBox wrappers; swapped, the count would be read before it was put
    // in form. The same order is kept for txtGrid further down.
    for (QLineEdit* t : {txtSpeseIncasso, txtScontoPag, txtAcconto, txtNrRate})
        t->installEventFilter(uscita);
    for (QLineEdit* t : {txtSpeseIncasso, txtScontoPag, txtAcconto, txtNrRate}) {
        auto* w = new cTextBox(this);
        w->setTextBoxRef(t);
        w->setTypeFormat(t == txtNrRate ? cTextBox::Intero : cTextBox::Importo);
        t->setFixedWidth(t->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 13);
    }
    auto* wNote = new cTextBox(this);
    wNote->setTextBoxRef(txtNote);
    for (QCheckBox* c : {chkRimessaDiretta, chkFineMese, chkBancaAppoggio}) {
        auto* w = new cCheckBox(this);
        w->setCheckBoxRef(c);
    }

    aggiungiRiga({{QStringLiteral("Spese Incasso"), txtSpeseIncasso},
                  {QStringLiteral("Sconto Pag."), txtScontoPag},
                  {QStringLiteral("Acconto"), txtAcconto}});
    aggiungiRiga({{QStringLiteral("Nr. Rate"), txtNrRate}, {QString(), chkRimessaDiretta}, {QString(), chkFineMese}});
    aggiungiRiga({{QString(), chkBancaAppoggio}});
    aggiungiRiga({{QStringLiteral("Note"), txtNote}});

    aggiungiIntestazione(QStringLiteral("  Dettagli Pagamento  "));
    flxRate = new cGrid;
    flxRate->setObjectName(QStringLiteral("flxRate"));
    flxRate->setCols(3);
    flxRate->setHorizontalHeaderLabels({QStringLiteral("Rata"), QStringLiteral("Giorni"), QStringLiteral("%")});
    // The grid's own cell editor stays off, so that txtGrid with its number formats is the one way
    // to change a cell.
    flxRate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Enter leave the edit box for the next field, not the next cell.
    flxRate->setTabKeyNavigation(false);
    flxRate->setSelectionMode(QAbstractItemView::SingleSelection);
    flxRate->horizontalHeader()->setStretchLastSection(true);
    const int cifra = flxRate->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    flxRate->setColWidth(0, cifra * 7);
    flxRate->setColWidth(1, cifra * 14);
    flxRate->setColWidth(2, cifra * 14);
    flxRate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxRate->setMinimumWidth(cifra * 40);
    flxRate->setMinimumHeight(flxRate->fontMetrics().height() * 9);
    flxRate->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* spiegazione = new QLabel(QStringLiteral("Specificare:\n- Il numero di giorni che separano le rate.\n"
                                                  "- La % dell'importo attribuita alla rata."));
    spiegazione->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    aggiungiRiga({{QStringLiteral("Rate"), flxRate}});
    aggiungiRiga({{QString(), spiegazione}});

    // The edit box laid over the cell being edited.
    txtGrid = new QLineEdit(flxRate->viewport());
    // Being a child of the viewport, the box shares the coordinates that visualRect gives for a
    // cell.
    txtGrid->setObjectName(QStringLiteral("txtGrid"));
    txtGrid->hide();
    txtGrid->installEventFilter(uscita);
    m_wGrid = new cTextBox(this);
    m_wGrid->setTextBoxRef(txtGrid);

    // The exception is caught inside the slot, because Qt does not support one that leaves a slot
    // and travels through its event loop.
    connect(flxRate, &QTableWidget::cellClicked, this, [this] {
        try {
            flexGestioneRaise();
        } catch (...) {
            segnalaEccezione(kModulo, QStringLiteral("flexGestioneRaise"));
        }
    });
    // Scrolling counts as leaving the cell: the value is written back and the box closed, so that
    // it does not stay open while the rows under it move.
    auto chiudiBox = [this] {
        if (txtGrid->isVisible())
            txtGrid_LostFocus();
    };
    connect(flxRate->verticalScrollBar(), &QScrollBar::valueChanged, this, chiudiBox);
    connect(flxRate->horizontalScrollBar(), &QScrollBar::valueChanged, this, chiudiBox);
    // toggled is emitted for a change made by code as well as for a click, so loading a record can
    // run this handler too; mostraCampi and pulisciCampi each allow for that.
    connect(chkRimessaDiretta, &QCheckBox::toggled, this, [this] { chkRimessaDiretta_Click(); });
    formattaGriglia();
}

// A key above 0 overrides bNuovo: existing terms are opened with it false, whatever the caller
// passed.
void frmPagamenti::startMe(qint32 lRid, bool bNuovo, qint32 bMinuscolo, const QString& sName)
{
    m_bMinuscolo = bMinuscolo;
    apri(lRid, lRid > 0 ? false : bNuovo, sName);
}

// ---------------------------------------------------------------------------
// Grid

void frmPagamenti::formattaGriglia()
{
    try {
        // The box goes before the rows do, since its cell is about to disappear. Whatever was
        // typed in it is dropped with the grid's contents.
        if (txtGrid->isVisible())
            txtGrid->hide();
        flxRate->setRows(0);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaGriglia"));
    }
}

// Fills the grid with one row for each stored instalment, whatever count the terms themselves
// carry. RID order gives back the order in which the rows were stored, and the number in the first
// column is just the position, counted from 1, not a stored value. Without a recordset the grid
// stays empty.
void frmPagamenti::showDettagli(qint32 lRid)
{
    try {
        formattaGriglia();
        cAdoSqlServer& db = ado();
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral("SELECT RID, NGIORNI, PERCENTUALE FROM DettagliPagamenti WHERE FK_PAGAMENTO = ? ORDER BY RID"),
            {lRid}, kModulo + QStringLiteral(".showDettagli"));
        int riga = 0;
        while (rs && !rs->isEOF()) {
            flxRate->setRows(riga + 1);
            flxRate->setTextMatrix(riga, 0, QString::number(riga + 1));
            flxRate->setTextMatrix(riga, 1, formattaIntero(rs->value(QStringLiteral("NGIORNI"))));
            flxRate->setTextMatrix(riga, 2, formattaImporto(rs->value(QStringLiteral("PERCENTUALE")), 2));
            ++riga;
            rs->MoveNext();
        }
        chiudiRecordset(rs);
        db.disconnect();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("showDettagli"));
    }
}

void frmPagamenti::txtNrRate_LostFocus()
{
    try {
        const QString testo = txtNrRate->text();
        // The comparison is between texts, and it protects what was typed: passing through a count
        // of "3" that is still "3" leaves the three rows alone, while changing it to "4" throws
        // them away and builds four new ones.
        if (testo == m_sRateCostruite)
            return;
        formattaGriglia();
        const std::optional<int> righe = righeDaNumeroRate(testo);
        if (!righe)
            throw cErrore(6, QStringLiteral("Overflow"), kModulo);
        flxRate->setRows(*righe);
        for (int r = 0; r < *righe; ++r) {
            flxRate->setTextMatrix(r, 0, QString::number(r + 1));
            // New rows start from zero in the same form that txtGrid_LostFocus writes, so a row
            // nobody touches adds nothing to the total checked on saving.
            flxRate->setTextMatrix(r, 1, QStringLiteral("0"));
            flxRate->setTextMatrix(r, 2, QStringLiteral("0,00"));
        }
        // Recorded only once the rows stand. A count that failed to give a number of rows is not
        // remembered, so leaving the field with it again reports the error again.
        m_sRateCostruite = testo;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("txtNrRate_LostFocus"));
    }
}

// Changing the text from code moves no focus, so the rebuild that normally follows leaving the
// field is called by hand at the end. If the count already was "1" and its row was built, that
// call finds the same text and keeps the days and share typed there.
void frmPagamenti::chkRimessaDiretta_Click()
{
    if (chkRimessaDiretta->isChecked()) {
        txtNrRate->setText(QStringLiteral("1"));
        txtNrRate->setReadOnly(true);
    } else {
        txtNrRate->clear();
        txtNrRate->setReadOnly(false);
    }
    txtNrRate_LostFocus();
}

// Opens txtGrid over the current cell with the cell's text selected. It does nothing without a
// current cell or on column 0, which holds the instalment's number.
void frmPagamenti::flexGestioneRaise()
{
    const int riga = flxRate->currentRow();
    const int col = flxRate->currentColumn();
    if (riga < 0 || col < 1)
        return;
    // One box serves both columns, so its format is set anew at each opening: whole numbers for
    // the days in column 1, amounts for the share in column 2.
    m_wGrid->setTypeFormat(col == 1 ? cTextBox::Intero : cTextBox::Importo);
    m_wGrid->setDecimalPrecision(2);
    flxRate->setTextMatrix(riga, 0, QString::number(riga + 1));
    const QRect r = flxRate->visualRect(flxRate->model()->index(riga, col));
    txtGrid->setGeometry(r);
    txtGrid->setText(flxRate->textMatrix(riga, col));
    // The cell is remembered here because the grid's current cell may already be another one when
    // the box is left.
    m_iRigaGrid = riga;
    m_iColGrid = col;
    txtGrid->raise();
    txtGrid->show();
    txtGrid->setFocus(Qt::OtherFocusReason);
    txtGrid->selectAll();
}

// Writes the box back into the cell remembered by flexGestioneRaise, in the column's form, and
// closes it.
void frmPagamenti::txtGrid_LostFocus()
{
    try {
        // No cell is waiting, or the grid has since been rebuilt with fewer rows: the box just
        // closes and its text goes nowhere.
        if (m_iRigaGrid < 0 || m_iRigaGrid >= flxRate->rows()) {
            txtGrid->hide();
            return;
        }
        const int riga = m_iRigaGrid;
        const int col = m_iColGrid;
        // Forgotten before the box is hidden: if hiding it brings a second call, that call finds
        // -1 and stops at the test above instead of writing twice.
        m_iRigaGrid = -1;
        txtGrid->hide();
        const QString testo = txtGrid->text();
        flxRate->setTextMatrix(riga, col, col == 1 ? formattaIntero(applicaModelloNumero(testo, -1, false))
                                                   : formattaImporto(testo, 2));
        // The grid takes the focus only if no widget has it. When the user left the box by going
        // to another field, that field keeps it.
        if (flxRate->isEnabled() && flxRate->isVisible() && !QApplication::focusWidget())
            flxRate->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("txtGrid_LostFocus"));
    }
}

bool frmPagamenti::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (watched == flxRate && t == QEvent::KeyPress && !isChiuso()) {
        // A character typed on the grid opens the box over the current cell
        // and goes into it.
        auto* k = static_cast<QKeyEvent*>(event);
        const QString testo = k->text();
        // Keys without a printable character, such as the arrows, and combinations with Ctrl or
        // Alt go on to the grid and the frame as usual.
        if (!testo.isEmpty() && testo.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            flexGestioneRaise();
            // The box stays closed when there is no cell to edit, and then the key is passed on.
            // Otherwise the old text is cleared and the same key is sent as an event, so it passes
            // the box's filters as if typed there: over a cell showing "30,00", a 5 leaves just
            // "5".
            if (txtGrid->isVisible()) {
                txtGrid->clear();
                QKeyEvent copia(QEvent::KeyPress, k->key(), k->modifiers(), testo);
                QApplication::sendEvent(txtGrid, &copia);
                return true;
            }
        }
    }
    return cEditorRecord::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Loading and clearing

QString frmPagamenti::sqlCarica() const
{
    return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, SPESEINCASSO, SCONTOPAG, ACCONTO, RIMESSADIRETTA, "
                          "BANCAAPPOGGIO, FINEMESE, NRATE, `NOTE` FROM Pagamenti");
}

// The order of the steps matters. Setting chkRimessaDiretta may fire its handler, which overwrites
// the count and rebuilds the grid, so the stored count and the stored instalments have to come
// after it.
void frmPagamenti::mostraCampi(const cRecordset& rs)
{
    txtSpeseIncasso->setText(formattaImporto(rs.value(QStringLiteral("SPESEINCASSO")), 2));
    txtScontoPag->setText(formattaImporto(rs.value(QStringLiteral("SCONTOPAG")), 2));
    txtAcconto->setText(formattaImporto(rs.value(QStringLiteral("ACCONTO")), 2));
    chkRimessaDiretta->setChecked(getChekByBool(rs.value(QStringLiteral("RIMESSADIRETTA"))) != 0);
    chkBancaAppoggio->setChecked(getChekByBool(rs.value(QStringLiteral("BANCAAPPOGGIO"))) != 0);
    chkFineMese->setChecked(getChekByBool(rs.value(QStringLiteral("FINEMESE"))) != 0);
    txtNrRate->setText(formattaIntero(rs.value(QStringLiteral("NRATE"))));
    // Marks the loaded count as already built; otherwise just leaving the field would replace the
    // stored instalments with zero rows.
    m_sRateCostruite = txtNrRate->text();
    txtNote->setText(rs.text(QStringLiteral("NOTE")));
    showDettagli(qint32(rs.integer(QStringLiteral("RID"))));
}

void frmPagamenti::pulisciCampi()
{
    for (QLineEdit* t : {txtSpeseIncasso, txtScontoPag, txtAcconto})
        t->setText(QStringLiteral("0,00"));
    txtNote->clear();
    // With the signal blocked the handler does not run, so what it would do on clearing, unlocking
    // the count and emptying the grid, is done by hand below.
    const QSignalBlocker blocco(chkRimessaDiretta);
    chkRimessaDiretta->setChecked(false);
    chkFineMese->setChecked(false);
    chkBancaAppoggio->setChecked(false);
    // Direct remittance off: the count empty and free, the grid without
    // instalments.
    txtNrRate->clear();
    txtNrRate->setReadOnly(false);
    formattaGriglia();
    // Matches the empty count, so that leaving the field untouched on new terms rebuilds nothing.
    m_sRateCostruite.clear();
}

// ---------------------------------------------------------------------------
// Checking, saving, deleting

void frmPagamenti::controllaCampi(QStringList& righe)
{
    const std::optional<int> n = righeDaNumeroRate(txtNrRate->text());
    if (n && *n <= 0)
        righe << rigaObbligatorio(QStringLiteral("Nr. Rate"));
}

// Compares the texts as shown, already rounded to two decimals, with no tolerance. Shares of 40,00
// and 40,00 with a down payment of 20,00 pass; three shares of 33,33 without one give 99,99 and
// are refused, so one of them has to be 33,34.
bool frmPagamenti::controllaPercentuale()
{
    try {
        QStringList percentuali;
        for (int r = 0; r < flxRate->rows(); ++r)
            percentuali << flxRate->textMatrix(r, 2);
        if (percentualeEsatta(percentuali, txtAcconto->text()))
            return true;
        messaggio(QStringLiteral("Impossbile salvare questo tipo di pagamento.\r La percentuale dell'importo "
                                 "attribbuito alle rate + l'acconto non è esatto."),
                  MsgIcon::Critical);
        return false;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("controllaPercentuale"));
        return false;
    }
}

// Returns 0 when the shares are refused, before anything is written, and otherwise what
// salvaPagamento returns.
qint32 frmPagamenti::scriviRecord(qint32 lRid)
{
    // A cell still open in the edit box counts as typed.
    if (txtGrid->isVisible())
        txtGrid_LostFocus();
    // Comes after the open cell was written back, since the check reads the grid and not the box.
    if (!controllaPercentuale())
        return 0;
    cPagamento p;
    p.lRid = lRid;
    p.sCodice = txtCodice->text();
    p.sDescrizione = txtDescrizione->text();
    p.cSpeseIncasso = getValoreCurrency(txtSpeseIncasso->text());
    p.dScontoPag = getValoreCurrency(txtScontoPag->text()).toDouble();
    p.cAcconto = getValoreCurrency(txtAcconto->text());
    p.bRimessaDiretta = chkRimessaDiretta->isChecked();
    p.bBancaAppoggio = chkBancaAppoggio->isChecked();
    p.bFineMese = chkFineMese->isChecked();
    p.iNrRate = righeDaNumeroRate(txtNrRate->text()).value_or(0);
    p.sNote = txtNote->text();
    // The instalments go over in grid order without their number, which showDettagli counts afresh
    // on loading.
    for (int r = 0; r < flxRate->rows(); ++r) {
        cRata rata;
        // Dots in the days are thousands marks and come out before the number is read: "1.000" is
        // taken as 1000.
        rata.iGiorni = qint32(valTesto(flxRate->textMatrix(r, 1).remove(u'.')));
        rata.cPercentuale = getValoreCurrency(flxRate->textMatrix(r, 2));
        p.rate << rata;
    }
    return salvaPagamento(p, kModulo + QStringLiteral(".saveRecord"));
}

bool frmPagamenti::eliminaRecord(qint32 lRid)
{
    return eliminaPagamento(lRid, kModulo + QStringLiteral(".deleteRecord"));
}

QString frmPagamenti::domandaEliminazione() const
{
    return QStringLiteral("Eliminare il pagamento con codice ") + txtCodice->text() + u'?';
}

frmPagamenti* apriPagamenti(QMdiArea* mdi)
{
    auto* f = new frmPagamenti(mdi);
    f->startMe(-1, true, -1, QString());
    // Outside an MDI area no parent will delete the window, so it deletes itself on closing; the
    // returned pointer must not be used after that.
    if (!f->parentWidget())
        f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}
