/*
 * Shows a customer's prices product by product and lets them be edited, removed and printed.
 * Picking a customer runs fillListino, which finds the customer's list number and has the model
 * read products in blocks as the view asks for them; a row carries the customer's own price if
 * Listini has one, else the price of that list. The current row feeds the price field, and leaving
 * that field stores the text as the customer's own price, first in the database and then in the
 * model. Deleting it brings the list price back.
 */
#include "frmListini.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/cTextBox.h"
#include "platform/ui/cVistaPaginata.h"
#include "printing/ui/frmPreview.h"
#include "rules/bPrezzi.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <limits>

namespace {

const QString kModulo = QStringLiteral("frmListini");

// Writes apostrophes as a text inside a report formula needs them: L'Aquila becomes L''Aquila.
QString raddoppiaApici(QString s)
{
    return s.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Wait cursor for the length of a scope. Being tied to the destructor, it also goes away on an
// early return or an exception.
struct Clessidra {
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
};

// Empties itself when the window is destroyed, so apriListini does not reach a deleted one.
QPointer<frmListini> gListini;

} // namespace

// ---------------------------------------------------------------------------
// The model

cModelloListino::cModelloListino(QObject* parent) : cModelloTabella<RigaListino>({}, parent)
{
    // Column 2 is the price for the colour test below, for impostaPrezzo and for the widths set by
    // the window; a new column before it means changing those.
    setColonne({
        {QStringLiteral("Prodotto"), 100, Qt::AlignLeft | Qt::AlignVCenter, [](const Riga& r) { return r.sCodice; }},
        {QStringLiteral("Descrizione"), 100, Qt::AlignLeft | Qt::AlignVCenter,
         [](const Riga& r) { return r.sDescrizione; }},
        {QStringLiteral("Prezzo"), 100, Qt::AlignRight | Qt::AlignVCenter, [](const Riga& r) { return r.sPrezzo; }},
    });
    // The products keep the order of their descriptions, read a block at a time.
    setOrdinabile(false);
    setAltroRuolo([this](const Riga& r, int c, int ruolo) -> QVariant {
        switch (ruolo) {
        case Qt::ForegroundRole:
            // Black marks the customer's own price, red one taken from the list; the other columns
            // keep the view's colour.
            return c == 2 ? QVariant(QColor(r.bProprio ? Qt::black : Qt::red)) : QVariant();
        case Qt::FontRole:
            if (m_bGrassetto) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::UserRole:
            return QString(QStringLiteral("P_") + QString::number(r.lRid));
        default:
            return {};
        }
    });
}

// Starts the list afresh for a customer. The order matters: leggi uses the customer and the list
// number, and takes the count of loaded rows as its offset, so both must be set and the rows
// emptied before the first read.
void cModelloListino::carica(qint32 lCliente, int iListino)
{
    m_lCliente = lCliente;
    // The number becomes part of a column name in leggi, LISTINO1 to LISTINO4, so it has to be
    // brought into range first.
    m_iListino = ::numeroListino(iListino);
    // Without a customer the model counts as fully read: it stays empty and no query runs.
    m_bFine = lCliente <= 0;
    svuota();
    if (!m_bFine)
        fetchMore({});
}

bool cModelloListino::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_bFine;
}

void cModelloListino::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        leggi(kBlocco);
}

// Makes sure row r is loaded. With 200 rows read and r = 999, 999 + 1 - 200 = 800 are missing; the
// request is never smaller than kBlocco, and a row already there causes no read.
void cModelloListino::leggiFino(qint64 r)
{
    // What is missing in one read, however long: the end key and the scroll
    // bar dragged to the bottom wait for one statement, not for a block at a
    // time.
    const qint64 mancano = r + 1 - righe().size();
    if (mancano > 0)
        leggi(int(std::clamp<qint64>(mancano, kBlocco, std::numeric_limits<int>::max())));
}

void cModelloListino::leggi(int quante)
{
    if (m_bFine)
        return;
    try {
        const QString sOrigine = QStringLiteral("frmListini.fillListino");
        // The rows after those read, in the order of the descriptions (the
        // key breaks ties, so that no block repeats or skips a row).
        const QString sLimite = ado().TipoServer() == 0
            ? QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY")
            : QStringLiteral(" LIMIT %2 OFFSET %1");
        // The customer is matched in the join, not in WHERE, where the test would drop products
        // without an own price. The numbered places in sLimite let the same two arguments serve
        // both forms: 200 rows loaded and 100 wanted give LIMIT 100 OFFSET 200, or OFFSET 200 ROWS
        // FETCH NEXT 100 ROWS ONLY on server type 0.
        const QString sSql = QStringLiteral(
                                 "SELECT P.RID, P.CODICE AS CODPRODOTTO, P.DESCRIZIONE AS DESCPRODOTTO, P.LISTINO%1 AS PREZZOBASE, "
                                 "L.PREZZO AS PREZZOLISTINO FROM Prodotti P LEFT JOIN Listini L "
                                 "ON P.RID = L.FK_PRODOTTO AND L.FK_ANAGRAFE = ? "
                                 "WHERE P.DISTINTABASE = 0 AND P.CODICE NOT LIKE '/%' "
                                 "ORDER BY P.DESCRIZIONE, P.RID")
                                 .arg(m_iListino)
            + sLimite.arg(righe().size()).arg(quante);
        // Read forward into the rows themselves: a long read is not held
        // twice, once as a recordset and once as rows.
        CursorePtr c = ado().apriCursore(sSql, QVariantList{m_lCliente}, sOrigine);
        // Positions in the SELECT list above; the two must change together.
        enum { cRid, cCodice, cDescrizione, cBase, cProprio };
        QVector<Riga> nuove;
        while (c && c->next()) {
            Riga& r = nuove.emplace_back();
            r.lRid = qint32(c->intero(cRid));
            r.sCodice = c->testo(cCodice);
            r.sDescrizione = c->testo(cDescrizione);
            // NULL means the join found no own price. An own price of 0 is not NULL and still
            // counts as own.
            r.bProprio = !c->isNull(cProprio);
            r.sPrezzo = formattaImporto(QVariant::fromValue(c->denaro(r.bProprio ? cProprio : cBase)), gDecimaliDopo);
        }
        // Taken before reset, which lets go of the cursor before the rows are handed to the model.
        const bool ok = c && c->ok();
        c.reset();
        // Fewer rows than asked for means the end: 40 out of 100 stops the reading, while exactly
        // 100 leads to one more read that may find none. A failed read ends it too, otherwise the
        // view would keep asking; rows that arrived before the failure are still added.
        m_bFine = !ok || nuove.size() < quante;
        aggiungiRighe(std::move(nuove));
    } catch (...) {
        m_bFine = true;
        segnalaEccezione(kModulo, QStringLiteral("fillListino"));
    }
}

// Changes the row in memory only; the callers write the database first. The signal names no role,
// so text and colour are both refreshed, as bProprio decides the colour.
void cModelloListino::impostaPrezzo(int r, const QString& sPrezzo, bool bProprio)
{
    if (!valida(r))
        return;
    modifica(r).sPrezzo = sPrezzo;
    modifica(r).bProprio = bProprio;
    Q_EMIT dataChanged(index(r, 2), index(r, 2));
}

// ---------------------------------------------------------------------------
// The window

frmListini::frmListini(QMdiArea* mdi)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Listino Cliente"));
    cmbClienti = new QComboBox;
    cmbClienti->setObjectName(QStringLiteral("cmbClienti"));
    auto* albero = new cAlberoPaginato;
    lswListini = albero;
    lswListini->setObjectName(QStringLiteral("lswListini"));
    lswListini->setRootIsDecorated(false);
    lswListini->setUniformRowHeights(true);
    lswListini->setAllColumnsShowFocus(true);
    lswListini->setSelectionMode(QAbstractItemView::SingleSelection);
    lswListini->setEditTriggers(QAbstractItemView::NoEditTriggers);
    modello = new cModelloListino(this);
    modello->setGrassetto(gUsaGrassetto != 0);
    lswListini->setModel(modello);
    // End and the scroll bar dragged to the bottom reach the last product.
    albero->setPaginazione({}, [this](qint64 r) { modello->leggiFino(r); });
    lswListini->setColumnWidth(0, twips(1300));
    lswListini->setColumnWidth(1, twips(3500));
    lswListini->setColumnWidth(2, twips(1300));
    lswListini->installEventFilter(this);
    lblProdotto = new QLabel;
    lblProdotto->setObjectName(QStringLiteral("lblProdotto"));
    lblProdotto->setFrameShape(QFrame::StyledPanel);
    txtPrezzo = new QLineEdit;
    txtPrezzo->setObjectName(QStringLiteral("txtPrezzo"));
    m_wPrezzo = new cTextBox(this);
    m_wPrezzo->setTextBoxRef(txtPrezzo);
    m_wPrezzo->setDecimalPrecision(gDecimaliDopo);
    m_wPrezzo->setTypeFormat(cTextBox::ImportoObbligatorio);
    txtPrezzo->installEventFilter(this);
    cmdDelete = new QPushButton;
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    cmdDelete->setToolTip(QStringLiteral("Elimina"));
    cmdStampa = new QPushButton;
    cmdStampa->setObjectName(QStringLiteral("cmdStampa"));
    cmdStampa->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    cmdStampa->setToolTip(QStringLiteral("Stampa"));
    // Tab skips the buttons, but a click takes the focus from the price field, so
    // txtPrezzo_LostFocus stores a price being typed before the print reads it or the delete
    // removes it.
    for (QPushButton* b : {cmdDelete, cmdStampa})
        b->setFocusPolicy(Qt::ClickFocus);

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Cliente")), 0, 0);
    g->addWidget(cmbClienti, 0, 1, 1, 3);
    g->addWidget(lswListini, 1, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Prodotto")), 2, 0);
    g->addWidget(lblProdotto, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Prezzo")), 3, 0);
    g->addWidget(txtPrezzo, 3, 1);
    g->addWidget(cmdDelete, 3, 2);
    g->addWidget(cmdStampa, 3, 3);
    g->setColumnStretch(1, 1);

    // setModel replaces the selection model, so this connection has to come after it. Clicking the
    // row that is already current changes no row, which is why clicked is connected as well.
    connect(lswListini->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { mostraRiga(); });
    connect(lswListini, &QTreeView::clicked, this, [this] { mostraRiga(); });
    connect(cmdDelete, &QPushButton::clicked, this, &frmListini::deletePrezzo);
    connect(cmdStampa, &QPushButton::clicked, this, &frmListini::stampa);

    // Filled before the connection below, so that filling does not load the list; the first load
    // is then made explicitly.
    initCmbClienti();
    connect(cmbClienti, &QComboBox::currentIndexChanged, this, [this] { fillListino(); });
    if (cmbClienti->count() > 0)
        fillListino();

    if (!mdi)
        mdi = cEditorRecord::areaMdiPrincipale();
    // Outside an MDI area closing destroys the window, which empties gListini and lets apriListini
    // build a new one.
    if (!mdi)
        setAttribute(Qt::WA_DeleteOnClose);
    mostraInMdi(this, QSize(twips(7065), twips(5565)), mdi);
}

frmListini::~frmListini() = default;

void frmListini::initCmbClienti()
{
    try {
        QSignalBlocker b(cmbClienti);
        fillComboBox(QStringLiteral("SELECT RID, DENOMINAZIONE FROM Anagrafiche WHERE TIPO = ¤C¤"), cmbClienti);
        if (cmbClienti->count() > 0)
            cmbClienti->setCurrentIndex(0);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("initCmbClienti"));
    }
}

// 0 stands for no customer: savePrezzo, deletePrezzo and stampa stop on it, and the model reads
// nothing.
qint32 frmListini::cliente() const
{
    return cmbClienti->currentIndex() >= 0 ? cmbClienti->currentData().toInt() : 0;
}

// The number as stored, 0 when it is null; callers pass it through numeroListino before use.
// Exceptions are left to them.
int frmListini::leggiListino(qint32 lCliente)
{
    const QVariant v = ado().getValueBySQL(QStringLiteral("SELECT LISTINO FROM Anagrafiche WHERE RID = ?"),
                                           QVariantList{lCliente}, kModulo + QStringLiteral(".fillListino"));
    ado().disconnect();
    return v.isNull() ? 0 : v.toInt();
}

int frmListini::rigaSelezionata() const
{
    const QModelIndex i = lswListini->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Reads blocks until row r is there or the products end. The loop stops because a read that fails
// or brings less than a full block sets m_bFine. A row past the end leaves the selection alone.
void frmListini::selezionaRiga(int r)
{
    while (r >= modello->rowCount() && modello->canFetchMore({}))
        modello->fetchMore({});
    if (r >= 0 && r < modello->rowCount())
        lswListini->setCurrentIndex(modello->index(r, 0));
}

void frmListini::fillListino()
{
    try {
        Clessidra c;
        const qint32 lCliente = cliente();
        // A list number outside 1 to 4 (0 or empty too) means list 1, as
        // for the sale price.
        m_iListino = ::numeroListino(lCliente > 0 ? leggiListino(lCliente) : 0);
        modello->carica(lCliente, m_iListino);
        lblProdotto->clear();
        if (modello->rowCount() > 0)
            lswListini->setCurrentIndex(modello->index(0, 0));
        mostraRiga();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("fillListino"));
    }
}

void frmListini::mostraRiga()
{
    const int r = rigaSelezionata();
    if (r < 0)
        return;
    lblProdotto->setText(modello->riga(r).sDescrizione);
    txtPrezzo->setText(modello->riga(r).sPrezzo);
}

// Stores the field's text as the own price of the current row and tells whether that worked;
// updating the model is left to the caller.
bool frmListini::savePrezzo()
{
    const int r = rigaSelezionata();
    const qint32 lCliente = cliente();
    if (r < 0 || lCliente <= 0)
        return false;
    try {
        Clessidra c;
        const qint32 lProdotto = modello->riga(r).lRid;
        const QString sOrigine = kModulo + QStringLiteral(".savePrezzo");
        // The price goes into the statement as text, unlike the bound keys, so it must first pass
        // through this conversion to an SQL number.
        const QString sPrezzo = cAdoSqlServer::getSqlNumberOrZero(txtPrezzo->text());
        // Deleting first covers both a new and a changed price and leaves one row for customer and
        // product; a second row would make the join in leggi list the product twice. After a
        // failed delete && skips the insert, and false tells eseguiTransazione that a step failed.
        return eseguiTransazione(ado(), sOrigine, [&] {
            return ado().executeSQL(QStringLiteral("DELETE FROM Listini WHERE FK_ANAGRAFE = ? AND FK_PRODOTTO = ?"),
                                    QVariantList{lCliente, lProdotto}, sOrigine)
                && ado().executeSQL(QStringLiteral("INSERT INTO Listini (FK_ANAGRAFE, FK_PRODOTTO, PREZZO) VALUES (?, ?, %1)")
                                        .arg(sPrezzo),
                                    QVariantList{lCliente, lProdotto}, sOrigine);
        });
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("savePrezzo"));
        return false;
    }
}

// Runs while the edited row is still current: a click on another row moves the focus before the
// selection. The text is not compared with the earlier price, so leaving the field over a red list
// price stores it as the customer's own and turns it black.
void frmListini::txtPrezzo_LostFocus()
{
    const int r = rigaSelezionata();
    if (modello->rowCount() == 0 || r < 0)
        return;
    // An emptied field means an own price of zero, not a removal, which is the work of
    // deletePrezzo.
    if (txtPrezzo->text().isEmpty())
        txtPrezzo->setText(QStringLiteral("0,0000"));
    // The row changes only once the price is stored, so the list does not show one that the
    // database refused.
    if (savePrezzo())
        modello->impostaPrezzo(r, formattaImporto(getValoreCurrency(txtPrezzo->text()).toDouble(), gDecimaliDopo), true);
}

void frmListini::deletePrezzo()
{
    const int r = rigaSelezionata();
    const qint32 lCliente = cliente();
    if (modello->rowCount() == 0 || r < 0 || lCliente <= 0)
        return;
    try {
        Clessidra c;
        const qint32 lProdotto = modello->riga(r).lRid;
        if (!ado().executeSQL(QStringLiteral("DELETE FROM Listini WHERE FK_ANAGRAFE = ? AND FK_PRODOTTO = ?"),
                              QVariantList{lCliente, lProdotto}, kModulo + QStringLiteral(".deletePrezzo")))
            return;
        // Read again, so that the price put back belongs to the list the customer has now, even if
        // it changed since the window was filled.
        m_iListino = ::numeroListino(leggiListino(lCliente));
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT LISTINO%1 AS PREZZO FROM Prodotti WHERE RID = ?").arg(m_iListino),
                                                QVariantList{lProdotto}, kModulo + QStringLiteral(".deletePrezzo"));
        // false marks the price as the list's and turns it red. If the product is gone, the row
        // stays as it was.
        if (rs && !rs->isEOF())
            modello->impostaPrezzo(r, formattaImporto(rs->value(QStringLiteral("PREZZO")), gDecimaliDopo), false);
        chiudiRecordset(rs);
        ado().disconnect();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("deletePrezzo"));
    }
}

void frmListini::stampa()
{
    try {
        const qint32 lCliente = cliente();
        if (lCliente <= 0)
            return;
        // The report gets the own price beside the four list prices, and the NR_LISTINO formula
        // tells it which list applies. The product filter repeats that of leggi and has to change
        // with it.
        QString sSql = QStringLiteral(
                           "SELECT Prodotti1.`Codice`, Prodotti1.`Descrizione`, Prodotti1.`Listino1`, Prodotti1.`Listino2`, "
                           "Prodotti1.`Listino3`, Prodotti1.`Listino4`, Listini1.`Prezzo` "
                           "FROM Prodotti Prodotti1 LEFT JOIN Listini Listini1 ON Prodotti1.`RID` = Listini1.`FK_Prodotto` "
                           "AND Listini1.`FK_Anagrafe` = %1 "
                           "WHERE Prodotti1.`Codice` NOT LIKE '/%' AND Prodotti1.`DistintaBase` = 0 "
                           "ORDER BY Prodotti1.`Descrizione`")
                           .arg(lCliente);
        // Backticks quote the names and appear nowhere else in the statement, the customer being a
        // number, so they can be swapped wholesale.
        if (ado().TipoServer() == 0)
            sSql.replace(u'`', u'"');
        // Stands between the formulas in sFormule. For the name below the order counts:
        // apostrophes are doubled first, since the replacement for the separator brings
        // apostrophes of its own that must stay single.
        const QString sep = ado().getSQLSeparator();
        // The name as a text of the formula: its apostrophes doubled, and
        // the formulas' separator written as a character code, so that no
        // name can end the text or the formula early.
        const QString sNome = raddoppiaApici(cmbClienti->currentText())
                                  .replace(QChar(0x00A4), QStringLiteral("' + CHR(164) + '"));
        const QString sFormule = QStringLiteral("COD_CLIENTE= ''") + sep + QStringLiteral("RAGIONE_SOCIALE = '")
            + sNome + QStringLiteral("'") + sep + QStringLiteral("NR_LISTINO= '")
            + QString::number(m_iListino) + QStringLiteral("'");
        auto* f = new frmPreview;
        f->startReport(QStringLiteral("ListinoCliente.rpt"), QString(), QStringLiteral("Stampa Listino Cliente"), sFormule,
                       false, sSql);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdStampa_Click"));
    }
}

bool frmListini::eventFilter(QObject* o, QEvent* e)
{
    if (o == lswListini && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // Ctrl and Alt combinations and keys without a printable character, such as the arrows,
        // stay with the list.
        if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Typing on the list types the new price.
            txtPrezzo->setFocus();
            // The character that started the typing is sent on, or it would be lost: pressing 5 on
            // the list delivers the 5 to the price field. Returning true keeps the list from also
            // using it for its own keyboard search.
            QKeyEvent copia(QEvent::KeyPress, k->key(), k->modifiers(), t);
            QApplication::sendEvent(txtPrezzo, &copia);
            return true;
        }
    } else if (o == txtPrezzo && e->type() == QEvent::FocusOut) {
        txtPrezzo_LostFocus();
    }
    return QWidget::eventFilter(o, e);
}

void frmListini::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Inside an MDI area it is the frame around the window that has to close.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(e);
}

frmListini* apriListini(QMdiArea* mdi)
{
    if (gListini) {
        // Inside an MDI area the parent is the frame, and that is what must be restored and
        // raised. A window already open stays where it is, and mdi is ignored.
        QWidget* w = gListini->parentWidget() ? gListini->parentWidget() : gListini.data();
        w->showNormal();
        w->raise();
        gListini->activateWindow();
        return gListini;
    }
    // The constructor ends by showing the window, so nothing more is needed here.
    gListini = new frmListini(mdi);
    return gListini;
}
