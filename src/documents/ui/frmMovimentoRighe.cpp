// The document window's line editor commands and its line grid: adding,
// rewriting, deleting, copying and pasting lines through the line
// operations of the model (cRigheDocumento), loading a grid line into the
// editor, the grid's highlighting, components shown and hidden, and the
// cell editor opened by typing on an editable cell.

#include "frmMovimento.h"

#include "cModelloRighe.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/ui/bCampi.h"
#include "common/ui/cTextBox.h"
#include "platform/cMessages.h"
#include "products/ui/frmProdotto.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Runs a function for the events of the watched objects.
class cFiltroGriglia : public QObject
{
public:
    // Unlike a filter for one field, this one hands on the watched object, because one instance
    // serves the grid, its viewport and the cell editor.
    cFiltroGriglia(QObject* parent, std::function<bool(QObject*, QEvent*)> f) : QObject(parent), m_f(std::move(f))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return m_f(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_f;
};

QString fmt(Currency c, int n)
{
    return formattaImporto(QVariant::fromValue(c), n);
}

// For quantities, discounts and products of the two, which are Decimale: they are brought to four
// decimals to become a Currency and only then shown with n decimals.
QString fmt(const Decimale& d, int n)
{
    return formattaImporto(QVariant::fromValue(d.arrotondatoLontano(4).toCurrency()), n);
}

QString testoPieno(Currency c)
{
    return c.toString().replace(u'.', u',');
}

qint32 chiaveDi(const QString& s)
{
    return qint32(valTesto(s.trimmed()));
}

// The columns the cell editor opens on.
bool colonnaModificabile(int c)
{
    // Quantity, list price, net price and VAT, in that order. The switch in apriCellaGriglia must
    // know the same columns, or a key typed on a new one would be swallowed without opening
    // anything.
    return c == 9 || c == 13 || c == 18 || c == 21;
}

} // namespace

// ---------------------------------------------------------------------------
// Set-up

void frmMovimento::costruisciRighe()
{
    // These labels are never shown; they store values of the line between the price rules, which
    // write them, and datiEditor, which reads them. The frame is their parent and deletes them.
    auto nascosta = [this](const char* nome, const QString& testo = QString()) {
        auto* l = new QLabel(testo, fraDettagli);
        l->setObjectName(QString::fromLatin1(nome));
        l->hide();
        return l;
    };
    lblProdotto = nascosta("lblProdotto");
    lblUM = nascosta("lblUM");
    lblTaglio = nascosta("lblTaglio", QStringLiteral("-1"));
    lblScNetto = nascosta("lblScNetto");
    lblTotPrezzoNetto = nascosta("lblTotPrezzoNetto");
    lblIvaProdotto = nascosta("lblIvaProdotto");
    lblTotIva = nascosta("lblTotIva");
    lblTotRiga = nascosta("lblTotRiga");

    comandoRiga = [this](int i) { cmdAction_Click(i); };

    auto* filtro = new cFiltroGriglia(this, [this](QObject* o, QEvent* e) { return eventoGriglia(o, e); });
    m_filtroGriglia = filtro;
    flxElement->installEventFilter(filtro);
    // A table gets its keys itself but its mouse events on the viewport, so the filter has to be
    // on both.
    flxElement->viewport()->installEventFilter(filtro);
    txtGrid->installEventFilter(filtro);
    connect(flxElement, &QAbstractItemView::doubleClicked, this, [this] {
        getRowFromGrid();
        txtProdotto->setFocus(Qt::OtherFocusReason);
    });
    // A click is highlighted once, on the cell it makes current.
    connect(flxElement, &QAbstractItemView::pressed, this, [this] { evidenziaRighe(); });
    // The connection holds for the current selection model only. The grid must have its model
    // before this, since setting another one brings a new selection model without the connection.
    connect(flxElement->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { grigliaCambioSelezione(); });
    // Comes after the labels are created, because it writes into nearly all of them.
    pulisciRiga();
    costruisciProdotto();
    // Lets the product search hand over its chosen keys directly, with painting held back as for a
    // list chosen from the product field.
    comandoMultiselezione = [this](const QStringList& aRid) {
        flxElement->setUpdatesEnabled(false);
        multiselezioneProdotti(aRid);
        flxElement->setUpdatesEnabled(true);
    };
}

// Passes an empty amount as the counterparty's discount, whereas the methods that fill the editor
// or recompute its prices pass m_doc.scontoControparte. The two contexts are therefore not
// interchangeable.
cContestoPrezzi frmMovimento::contestoPrezzi() const
{
    return cContestoPrezzi::daDocumento(m_doc, Currency());
}

// ---------------------------------------------------------------------------
// The line editor's commands

void frmMovimento::cmdAction_Click(int iIndice)
{
    try {
        // The index is the position of the button in cmdAction: add or rewrite, clear, delete,
        // open the product, copy, paste. Other numbers are ignored, and comandoRiga reaches the
        // same commands.
        switch (iIndice) {
        case 0: {
            bool bBatch = false;
            addNewElement(bBatch);
            break;
        }
        case 1:
            pulisciRiga();
            txtProdotto->setFocus(Qt::OtherFocusReason);
            break;
        case 2:
            delProdotto();
            break;
        case 3:
            showProdotto();
            break;
        case 4:
            copiaRiga();
            break;
        case 5:
            incollaRiga();
            break;
        default:
            break;
        }
    } catch (...) {
        // Qt ignores a restore when no override cursor is set, so this does no harm if the failing
        // command had already restored its own.
        QApplication::restoreOverrideCursor();
        segnalaEccezione(m_sNomeModulo, QStringLiteral("cmdAction_Click"));
    }
}

// The test is on the key in the tag, not on the text: a code that was typed but never matched to a
// product does not become a line, and the user is sent back to the product field.
bool frmMovimento::controllaElemento()
{
    if (chiaveDi(tag(txtProdotto)) > 0)
        return true;
    txtProdotto->setFocus(Qt::OtherFocusReason);
    return false;
}

// Collects the line as the model wants it, from fields, hidden labels and tags. It computes
// nothing, so prices and options must be up to date before it is called.
cDatiRiga frmMovimento::datiEditor() const
{
    cDatiRiga d;
    d.lIdProdotto = chiaveDi(tag(txtProdotto));
    d.sMarca = lblMarca->text();
    d.sCodice = txtProdotto->text();
    d.sDescrizione = txtDescProdotto->text();
    d.lIdIva = chiaveDi(tag(txtIva));
    d.sCodIva = txtIva->text();
    d.sDescIva = lblIva->text();
    d.valoreIva = valoreTesto(tag(lblIva));
    d.quantita = valoreTesto(txtQuantita->text());
    // Taken from the tag, not the field, so that the line gets the unrounded net price: "3,3333"
    // where the field shows "3,33".
    d.prezzoNetto = importoTesto(tag(txtPrezzoNetto));
    d.sconto1 = valoreTesto(txtSconto1->text());
    d.sconto2 = valoreTesto(txtSconto2->text());
    d.sconto3 = valoreTesto(txtSconto3->text());
    d.taglio = importoTesto(lblTaglio->text());
    d.bAggiungiPrima = chkAddPrev->isChecked();
    d.lIdUM = chiaveDi(tag(lblUM));
    d.sUM = lblUM->text();
    d.scontoNetto = importoTesto(lblScNetto->text());
    d.ivaUnitaria = importoTesto(lblIvaProdotto->text());
    d.iElencoSpeciale = chiaveDi(tag(lblMarca));
    d.prezzoListino = importoTesto(txtPrezzoListino->text());
    return d;
}

// Refreshes the grid and the totals after the lines have changed. A negative row leaves the
// selection alone, as after a deletion or a move.
void frmMovimento::mostraDopoRighe(int iRiga)
{
    const bool prima = m_bRiempimento;
    // While the model is refreshed the current cell may move. With the flag up,
    // grigliaCambioSelezione does not take that for a choice by the user and leaves
    // iRigaSelezionata unchanged.
    m_bRiempimento = true;
    m_righe->aggiorna();
    m_righe->applicaAltezze(flxElement, lAltezzaRiga);
    m_bRiempimento = prima;
    mostraTotali();
    if (iRiga >= 0)
        selFlexRow(iRiga);
}

void frmMovimento::addNewElement(bool& bBatch)
{
    try {
        // Must come before the wait cursor is set, since this return does not restore it.
        if (!controllaElemento())
            return;
        if (!bBatch)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        const int dd = gDecimaliDopo;

        // The prices again from what the user typed.
        cRigaEditor e;
        // The snapshot is new and holds only the quantity and the discounts. calcolaPrezzoNetto
        // takes the list price and rate as arguments and leaves the unit discount, VAT and totals
        // in e, which go to the hidden labels below.
        e.sQuantita = txtQuantita->text();
        e.sSconto1 = txtSconto1->text();
        e.sSconto2 = txtSconto2->text();
        e.sSconto3 = txtSconto3->text();
        const Decimale aliquota = valoreTesto(tag(lblIva));
        const Currency netto = calcolaPrezzoNetto(e, importoTesto(txtPrezzoListino->text()), aliquota);
        // datiEditor reads the net price from this tag, so it must be refreshed before the line is
        // built; otherwise the line would get the price of an earlier calculation.
        setTag(txtPrezzoNetto, testoPieno(netto));
        txtPrezzoNetto->setText(fmt(netto, dd));
        const QString lordo = fmt(calcolaPrezzoLordo(importoTesto(txtPrezzoNetto->text()), aliquota), 2);
        txtPrezzoIvaInclusa->setText(lordo);
        setTag(txtPrezzoIvaInclusa, lordo);
        lblTotRigaImponibile->setText(
            fmt(valoreTesto(txtPrezzoNetto->text()) * valoreTesto(txtQuantita->text()), dd));
        lblScNetto->setText(e.sScNetto);
        lblTotPrezzoNetto->setText(e.sTotPrezzoNetto);
        lblIvaProdotto->setText(e.sIvaProdotto);
        lblTotIva->setText(e.sTotIva);
        lblTotRiga->setText(e.sTotRiga);

        // Decides between three outcomes: with a loaded line and a changed product the line is
        // replaced, with a loaded line alone it is rewritten, and with -1 a new line is added.
        const int iPos = chiaveDi(lblPos->text());
        int iRiga = -1;
        if (bSostituisciRiga && iPos >= 0) {
            // The product of the line under edit changed: that line is
            // deleted and the new one takes its place.
            chkAddPrev->setChecked(true);
            // datiEditor reads chkAddPrev, so the box has to be ticked before this call for the
            // new line to go in front of the deleted one.
            iRiga = m_ops.sostituisciRiga(iPos, datiEditor(), contestoPrezzi());
            lblPos->setText(QStringLiteral("-1"));
        } else {
            iRiga = m_ops.addElement(iPos >= 0 ? iPos : -1, datiEditor(), contestoPrezzi());
        }
        // A negative row means that no line was written; the editor then keeps what the user
        // typed. Otherwise the totals are worked out first, because mostraDopoRighe shows them.
        if (iRiga >= 0) {
            m_doc.calcolaTotali();
            pulisciRiga();
            mostraDopoRighe(iRiga);
        }
        if (!bBatch)
            QApplication::restoreOverrideCursor();
        txtPrezzoListino->setReadOnly(false);
        m_doc.bEdit = true;
        // In a batch the focus stays put, so that the field's own events do not run between one
        // product and the next.
        if (!bBatch)
            txtProdotto->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        if (!bBatch)
            QApplication::restoreOverrideCursor();
        segnalaEccezione(m_sNomeModulo, QStringLiteral("addNewElement"));
    }
}

// Brings the editor to the state of no line and no product. It is called before a line is loaded
// and after one is added, pasted or deleted, so any new field that describes a line must be reset
// here as well.
void frmMovimento::pulisciRiga()
{
    const bool prima = m_bRiempimento;
    m_bRiempimento = true;
    const int dd = gDecimaliDopo;
    const QString zero2 = formattaImporto(QVariant(0), 2);
    const QString zeroDD = formattaImporto(QVariant(0), dd);

    // With -1 the next add makes a new line instead of rewriting the one last loaded.
    lblPos->setText(QStringLiteral("-1"));
    txtProdotto->setText(QString());
    lblProdotto->setText(QString());
    setTag(txtProdotto, QString());
    lblMarca->setText(QString());
    setTag(lblMarca, QStringLiteral("0"));
    txtDescProdotto->setText(QString());
    setTag(txtDescProdotto, QStringLiteral("-1"));
    txtIva->setText(QString());
    setTag(txtIva, QStringLiteral("-1"));
    lblIva->setText(QString());
    impostaGiacenza(QString());
    lblGiacenzaCaption->hide();

    // A new line starts with one piece. This also lets riempiProdotto propose the discounts, which
    // it does only for a quantity above zero.
    txtQuantita->setText(formattaImporto(QVariant(1), dd));
    for (QLineEdit* t : {txtSconto1, txtSconto2, txtSconto3})
        t->setText(zero2);
    lblTaglio->setText(formattaImporto(QVariant(-1), dd));
    lblUM->setText(QString());
    setTag(lblUM, QStringLiteral("-1"));

    txtPrezzoListino->setText(zeroDD);
    // Takes away the red of a customer's price, which editorPrezzi would otherwise read as
    // belonging to the next product.
    txtPrezzoListino->setPalette(txtPrezzoNetto->palette());
    sPrezzoListinoPrec = txtPrezzoListino->text();

    lblTotRigaImponibile->setText(zeroDD);
    cmdAction[2]->setEnabled(false);
    chkAddPrev->setChecked(false);
    m_ops.lPosAggiunta = -1;
    bRigaCaricata = false;
    bSostituisciRiga = false;

    for (QLabel* l : {lblScNetto, lblTotPrezzoNetto, lblIvaProdotto, lblTotIva, lblTotRiga})
        l->setText(QStringLiteral("0,00"));

    txtPrezzoNetto->setText(zeroDD);
    // The tags are reset along with the texts, because the price rules and datiEditor read them: a
    // tag left behind would carry the old price into the next line.
    setTag(txtPrezzoNetto, zeroDD);
    setTag(txtPrezzoListino, zeroDD);
    txtPrezzoIvaInclusa->setText(zero2);
    setTag(txtPrezzoIvaInclusa, zero2);

    lblTotRigaImponibile->setText(
        fmt(valoreTesto(txtPrezzoNetto->text()) * valoreTesto(txtQuantita->text()), dd));
    cmdAction[3]->setEnabled(false);
    m_bRiempimento = prima;
}

void frmMovimento::showProdotto()
{
    try {
        const qint32 lId = chiaveDi(tag(txtProdotto));
        if (lId > 0)
            apriProdotto(nullptr, lId, false, false);
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("showProdotto"));
    }
}

QString frmMovimento::getPrezzo(qint32 lIdProdotto)
{
    try {
        // An empty result is kept apart from a price of zero: the first gives an empty text, the
        // second a formatted zero. An exception gives the empty text as well.
        const auto p = ::getPrezzo(contestoPrezzi(), lIdProdotto);
        return p ? fmt(*p, gDecimaliDopo) : QString();
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("getPrezzo"));
        return QString();
    }
}

void frmMovimento::copiaRiga()
{
    try {
        // Works on the row selected in the grid, so changes still in the editor are not part of
        // the copy.
        m_ops.copiaRiga(m_doc.iRigaSelezionata);
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("copiaRiga"));
    }
}

void frmMovimento::incollaRiga()
{
    try {
        // gRigaCopiata is dereferenced for the question below, so it has to be tested first.
        if (!gRigaCopiata) {
            msgInformazione(QStringLiteral("Impossibile incollare. Nessuna Riga copiata."));
            return;
        }
        if (MsgBox(cRigheDocumento::domandaIncolla(*gRigaCopiata), MsgButtons::YesNo, MsgIcon::Question)
            != MsgResult::Yes)
            return;
        const int iRiga = m_ops.incollaRiga(contestoPrezzi());
        // The editor is cleared and the grid refreshed only if a line was really pasted; a
        // negative row leaves both as they are.
        if (iRiga >= 0) {
            pulisciRiga();
            mostraDopoRighe(iRiga);
        }
        txtPrezzoListino->setReadOnly(false);
        m_doc.bEdit = true;
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("incollaRiga"));
    }
}

void frmMovimento::delProdotto()
{
    try {
        const int iRiga = m_doc.iRigaSelezionata;
        // The selected row is kept as a plain number and can be -1 or lie beyond the end of the
        // list, so it is checked before the line is read.
        if (iRiga < 0 || iRiga >= m_doc.righe.size())
            return;
        if (MsgBox(QStringLiteral("Eliminare il dettaglio [") + m_doc.righe.at(iRiga).sDescrizione
                       + QStringLiteral("]?"),
                   MsgButtons::YesNo, MsgIcon::Exclamation)
            != MsgResult::Yes)
            return;
        // Set only after the answer, so the question is not shown under a wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_ops.delProdotto(iRiga);
        // The line in the editor may be the one just deleted. Clearing it resets lblPos, so that a
        // later add cannot write to a row that now holds something else.
        pulisciRiga();
        cmdAction[2]->setEnabled(false);
        mostraDopoRighe(-1);
        QApplication::restoreOverrideCursor();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        segnalaEccezione(m_sNomeModulo, QStringLiteral("delProdotto"));
    }
}

// ---------------------------------------------------------------------------
// The grid

int frmMovimento::getRowByKey(const QString& sKey) const
{
    return m_ops.getRowByKey(sKey);
}

void frmMovimento::getRowFromGrid()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const QModelIndex cur = flxElement->currentIndex();
        const int r = cur.isValid() ? cur.row() : -1;
        // Nothing has been cleared yet at this point: an invalid row, a hidden line or, just
        // below, a component leaves the editor with its content.
        if (r < 0 || r >= m_doc.righe.size() || cModelloRighe::rigaNascosta(m_doc.righe.at(r))) {
            QApplication::restoreOverrideCursor();
            return;
        }
        const int c = cur.column();
        // A copy, so the values stay fixed while the editor is cleared and the components are
        // shown or hidden.
        const cRigaDocumento riga = m_doc.righe.at(r);
        // Components are not edited one by one.
        if (cRigheDocumento::figlio(riga)) {
            QApplication::restoreOverrideCursor();
            return;
        }
        pulisciRiga();
        // A click on this column never loads the line, whatever its type; the editor is simply
        // left empty.
        if (c == 1) {
            // The icon of a kit shows or hides its components.
            if (riga.tipo() == TipoRiga::Distinta)
                swapRoot(r);
            QApplication::restoreOverrideCursor();
            return;
        }
        const bool prima = m_bRiempimento;
        m_bRiempimento = true;
        const int dd = gDecimaliDopo;
        // Codes, descriptions and keys come from the same column texts the grid shows, while
        // amounts are read from the line itself so that they get the editor's decimals and not the
        // grid's.
        auto cella = [&](int col) { return cModelloRighe::testo(riga, col); };
        lblMarca->setText(cella(2));
        setTag(lblMarca, cella(30));
        txtProdotto->setText(cella(3));
        // Equal texts tell txtProdotto_LostFocus that nothing was typed, so leaving the field does
        // not look the product up and price the stored line afresh.
        lblProdotto->setText(txtProdotto->text());
        const QString sProdotto = QString::number(chiaveDi(cella(4)));
        setTag(txtProdotto, sProdotto);
        // The key is stored for the description too: riempiProdotto compares this tag to see that
        // the loaded line already holds the product.
        setTag(txtDescProdotto, sProdotto);
        txtDescProdotto->setText(cella(5));
        txtDescProdotto->setCursorPosition(0);
        txtIva->setText(cella(7));
        setTag(txtIva, QString::number(chiaveDi(cella(6))));
        lblIva->setText(cella(8));
        setTag(lblIva, cella(21));
        txtQuantita->setText(fmt(riga.quantita, dd));
        setTag(lblUM, QString::number(chiaveDi(cella(11))));
        lblUM->setText(cella(12));
        txtPrezzoListino->setText(fmt(riga.prezzoListino, dd));
        sPrezzoListinoPrec = txtPrezzoListino->text();
        txtPrezzoListino->setPalette(txtPrezzoNetto->palette());
        // The stored net price is kept in full in the tag. The gross price below starts from the
        // rounded field and from the rate in the tag of lblIva, so both must be filled before it.
        setTag(txtPrezzoNetto, testoPieno(riga.prezzoNetto));
        txtPrezzoNetto->setText(fmt(riga.prezzoNetto, dd));
        const QString lordo =
            fmt(calcolaPrezzoLordo(importoTesto(txtPrezzoNetto->text()), valoreTesto(tag(lblIva))), 2);
        txtPrezzoIvaInclusa->setText(lordo);
        setTag(txtPrezzoIvaInclusa, lordo);
        lblTotRigaImponibile->setText(
            fmt(valoreTesto(txtPrezzoNetto->text()) * valoreTesto(txtQuantita->text()), dd));
        txtSconto1->setText(fmt(riga.sconto1, 2));
        txtSconto2->setText(fmt(riga.sconto2, 2));
        txtSconto3->setText(fmt(riga.sconto3, 2));
        lblTaglio->setText(fmt(riga.taglio, dd));
        lblScNetto->setText(fmt(riga.scontoNetto, 6));
        lblIvaProdotto->setText(fmt(riga.ivaUnitaria, 6));
        // From here on the editor belongs to this row, and the next add rewrites it. The number is
        // a position, so it holds only as long as the lines are not moved.
        lblPos->setText(QString::number(r));
        impostaGiacenza(formattaImporto(QVariant(getGiacenzaProdotto(chiaveDi(sProdotto))), 2));
        lblGiacenzaCaption->show();
        m_bRiempimento = prima;

        cmdAction[2]->setEnabled(true);
        cmdAction[3]->setEnabled(true);
        m_doc.calcolaTotali();
        mostraTotali();
        bRigaCaricata = true;
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("getRowFromGrid"));
    }
    QApplication::restoreOverrideCursor();
}

void frmMovimento::spostaRighe(int lRiga)
{
    try {
        m_ops.spostaRighe(lRiga);
        mostraDopoRighe(-1);
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("spostaRighe"));
    }
}

void frmMovimento::swapRoot(int lRiga)
{
    try {
        // Making the kit current again would start the highlighting, which evidenziaRighe skips
        // while this flag is up.
        m_bSwapInCorso = true;
        flxElement->setUpdatesEnabled(false);
        m_ops.swapRoot(lRiga);
        m_righe->applicaAltezze(flxElement, lAltezzaRiga);
        m_righe->aggiornaDati();
        // Column 1 is kept current, so that a further double click or Enter on the icon reverses
        // the change.
        flxElement->selectionModel()->setCurrentIndex(m_righe->index(lRiga, 1),
                                                       QItemSelectionModel::ClearAndSelect
                                                           | QItemSelectionModel::Rows);
        flxElement->setUpdatesEnabled(true);
        m_bSwapInCorso = false;
    } catch (...) {
        // Both are undone here too; otherwise the grid would stay frozen and the highlighting
        // switched off after an error.
        flxElement->setUpdatesEnabled(true);
        m_bSwapInCorso = false;
        segnalaEccezione(m_sNomeModulo, QStringLiteral("swapRoot"));
    }
}

void frmMovimento::evidenziaRighe()
{
    if (m_bSwapInCorso)
        return;
    const QModelIndex cur = flxElement->currentIndex();
    if (!cur.isValid())
        return;
    // Tells grigliaCambioSelezione that highlighting is under way, so a change of the current cell
    // during it does not start another one.
    m_bEvidenziaInCorso = true;
    try {
        // With Ctrl or Shift held the second argument is true, which lets the model treat the row
        // as part of a multiple selection.
        m_ops.evidenziaRighe(cur.row(), bControlPressed || BShiftPressed);
        m_righe->aggiornaDati();
    } catch (...) {
        // Highlighting never stops the window.
    }
    m_bEvidenziaInCorso = false;
}

// QLabel has no signal for a changed text, so the stock must be written through here for its
// colour to follow.
void frmMovimento::impostaGiacenza(const QString& sGiacenza)
{
    lblGiacenza->setText(sGiacenza);
    lblGiacenza_Change();
}

void frmMovimento::lblGiacenza_Change()
{
    // The sign is read from the formatted text: "-3,00" turns red, while zero, a positive stock
    // and an empty text turn blue.
    const QColor c = lblGiacenza->text().startsWith(u'-') ? QColor(255, 0, 0) : QColor(0, 0, 192);
    QPalette p = lblGiacenza->palette();
    p.setColor(QPalette::WindowText, c);
    lblGiacenza->setPalette(p);
}

void frmMovimento::grigliaCambioSelezione()
{
    const QModelIndex cur = flxElement->currentIndex();
    // Moves made while the program fills or refreshes do not count as a choice, so the selected
    // row survives them.
    if (cur.isValid() && !m_bRiempimento)
        m_doc.iRigaSelezionata = cur.row();
    // A line can be added before an ordinary line only.
    const bool bAbilita = !(cur.isValid() && cur.row() < m_doc.righe.size()
                            && cRigheDocumento::figlio(m_doc.righe.at(cur.row())));
    chkAddPrev->setEnabled(bAbilita);
    // Disabling the box would not untick it, and datiEditor would still read it as set.
    if (!bAbilita)
        chkAddPrev->setChecked(false);
    // During a mouse press the pressed signal does the highlighting; this covers the keyboard and
    // moves made by code.
    if (!m_bEvidenziaInCorso && !bMousePressed && !m_bRiempimento)
        evidenziaRighe();
}

void frmMovimento::apriCellaGriglia(const QString& sTesto)
{
    const QModelIndex cur = flxElement->currentIndex();
    QLineEdit* campo = nullptr;
    // Without a current cell the column is -1, which falls to the default and opens nothing.
    switch (cur.column()) {
    case 9: campo = txtQuantita; break;
    case 13: campo = txtPrezzoListino; break;
    case 18: campo = txtPrezzoNetto; break;
    case 21: campo = txtIva; break;
    default: return;
    }
    // The field's input wrapper serves the cell editor until it is left.
    txtGrid_LostFocus();
    cTextBox* w = nullptr;
    for (const QPointer<cTextBox>& x : std::as_const(m_wrapper))
        if (x && x->TextBoxRef() == campo)
            w = x.data();
    if (!w) {
        // A new wrapper is first tied to the real field to get its type, text for VAT and amount
        // for the others, and is kept in the list for the next opening.
        w = new cTextBox(this);
        w->setTextBoxRef(campo);
        w->setTypeFormat(campo == txtIva ? cTextBox::Testo : cTextBox::Importo);
        m_wrapper << w;
    }
    // Moving the wrapper to txtGrid gives the cell the same input rules as the field behind it.
    // txtGrid_LostFocus moves it back.
    w->setTextBoxRef(txtGrid);
    m_wrapperCella = w;
    m_campoCella = campo;

    txtGrid->setGeometry(flxElement->visualRect(cur));
    txtGrid->setText(m_righe->data(cur, Qt::DisplayRole).toString());
    txtGrid->show();
    txtGrid->raise();
    // Loads the line under the cell, so that the value typed is worked out with that line's prices
    // and written back to that row.
    getRowFromGrid();
    txtGrid->setFocus(Qt::OtherFocusReason);
    txtGrid->selectAll();
    // The key that opened the cell went to the grid, so it is sent again here. As the old text is
    // selected, typing 5 on "12,00" leaves "5".
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, sTesto);
    QCoreApplication::sendEvent(txtGrid, &k);
}

void frmMovimento::txtGrid_LostFocus()
{
    // Gives the wrapper back to its field. Both pointers are cleared afterwards, so a second call
    // changes nothing; apriCellaGriglia relies on this when no cell was open.
    if (m_wrapperCella && m_campoCella)
        m_wrapperCella->setTextBoxRef(m_campoCella.data());
    m_wrapperCella = nullptr;
    m_campoCella = nullptr;
}

bool frmMovimento::eventoGriglia(QObject* watched, QEvent* event)
{
    if (m_bChiuso)
        return false;
    const QEvent::Type t = event->type();
    if (watched == txtGrid) {
        // The visibility test matters because txtGrid_Uscita hides the editor itself, and that
        // takes the focus away as well.
        if (t == QEvent::FocusOut && txtGrid->isVisible())
            txtGrid_Uscita();
        return false;
    }
    if (watched == flxElement->viewport()) {
        // While the button is down grigliaCambioSelezione leaves the highlighting to the pressed
        // signal. The event goes on to the table, which still selects the cell.
        if (t == QEvent::MouseButtonPress)
            bMousePressed = true;
        else if (t == QEvent::MouseButtonRelease)
            bMousePressed = false;
        return false;
    }
    if (watched != flxElement)
        return false;
    switch (t) {
    case QEvent::FocusIn:
        m_bFocusGriglia = true;
        return false;
    case QEvent::FocusOut:
        m_bFocusGriglia = false;
        return false;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            getRowFromGrid();
            txtProdotto->setFocus(Qt::OtherFocusReason);
            // The key stops here, because the table must not act on it after the line is loaded
            // and the focus has moved.
            return true;
        }
        const QString s = k->text();
        // Keys without a printable text, such as the arrows, and combinations with Ctrl or Alt go
        // on to the table for moving about and shortcuts.
        if (s.isEmpty() || !s.at(0).isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // Every typed character stays with the grid.
        if (colonnaModificabile(flxElement->currentIndex().column()))
            apriCellaGriglia(s);
        // Also true on columns that cannot be edited: otherwise the table's own keyboard search
        // would jump to a row starting with the typed letter.
        return true;
    }
    default:
        return false;
    }
}
