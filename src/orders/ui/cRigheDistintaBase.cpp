/*
 * Puts an edit row, a list and three total labels in front of the in-memory rows of m_righe, which
 * hold the data while the list widget only mirrors them. Double-clicking a row copies it into the
 * edit fields and writes its index to the hidden label lblPos; applying reads the fields back,
 * hands them to m_righe together with that position, redraws the list and the totals and empties
 * the fields. The keys behind the visible texts travel in the "Tag" property of the fields. Rows
 * are numbered from 1 here and in m_righe, but from 0 in the widget. The command handlers catch
 * exceptions and report them.
 */
#include "cRigheDistintaBase.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cCheckBox.h"
#include "common/ui/cTextBox.h"
#include "platform/cMessages.h"
#include "platform/ui/cListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kModulo = QStringLiteral("frmDistintaBase");
const QString kTag = QStringLiteral("Tag");
// Item data role under which a header cell keeps its column key, apart from the heading text
// shown.
constexpr int kRuoloChiaveColonna = Qt::UserRole + 7;

// The hourglass while a command works.
struct CursoreAttesa {
    // Qt stacks override cursors, so each set needs exactly one restore. Tying the pair to the
    // object's lifetime keeps this true when a command returns early or throws.
    CursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursoreAttesa() { QApplication::restoreOverrideCursor(); }
};

// The leading number of a field's tag (0 when there is none).
qint32 chiaveTag(const QObject* o)
{
    // Keys are kept in the tag as text. An empty tag gives 0 and "-1" gives -1, and callers that
    // need a key accept neither.
    return qint32(valTesto(o->property("Tag").toString()));
}

QLineEdit* nuovoCampo(const char* nome)
{
    auto* box = new QLineEdit;
    box->setObjectName(QLatin1String(nome));
    return box;
}

QLabel* nuovaEtichetta(const char* nome)
{
    auto* lbl = new QLabel;
    lbl->setObjectName(QLatin1String(nome));
    lbl->setFrameShape(QFrame::Panel);
    lbl->setFrameShadow(QFrame::Sunken);
    return lbl;
}

} // namespace

// The order matters: formattaLista needs the list widget and pulisciRiga the edit fields, both
// created by costruisci. The decimals must be in m_righe before that, because costruisci sets the
// precision of the quantity and price fields from them.
cRigheDistintaBase::cRigheDistintaBase(QWidget* parent) : QWidget(parent), m_righe(gDecimaliDopo)
{
    costruisci();
    formattaLista();
    pulisciRiga();
}

// Most widgets are created without a parent; they get one when the nested layouts are added to the
// layout installed on this widget at the end. A widget left out of those layouts would have no
// owner and would not appear in the card.
void cRigheDistintaBase::costruisci()
{
    lswElenco = new cListView;
    lswElenco->setObjectName(QStringLiteral("lswElenco"));
    lswElenco->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(lswElenco, &QTreeWidget::itemDoubleClicked, this, [this] { lswElenco_DblClick(); });

    // Holds the position that applica receives: -1 for a new line, otherwise the index of the row
    // opened for editing. It is state kept in a widget, so code that changes the meaning of the
    // edit row must also set it.
    lblPos = new QLabel(QStringLiteral("-1"));
    lblPos->setObjectName(QStringLiteral("lblPos"));
    // Hidden explicitly, so that it stays hidden when the parent is shown although it is placed in
    // the command layout.
    lblPos->setVisible(false);

    txtProdotto = nuovoCampo("txtProdotto");
    txtDescProdotto = nuovoCampo("txtDescProdotto");
    txtIva = nuovoCampo("txtIva");
    lblIva = nuovaEtichetta("lblIva");
    lblUM = nuovaEtichetta("lblUM");
    txtQuantita = nuovoCampo("txtQuantita");
    txtPrezzo = nuovoCampo("txtPrezzo");
    for (QLineEdit* box : {txtProdotto, txtDescProdotto, txtIva}) {
        auto* w = new cTextBox(this);
        w->setTextBoxRef(box);
    }
    m_wQuantita = new cTextBox(this);
    m_wQuantita->setTextBoxRef(txtQuantita);
    m_wQuantita->setTypeFormat(cTextBox::Importo);
    m_wQuantita->setDecimalPrecision(qint16(m_righe.decimali()));
    m_wPrezzo = new cTextBox(this);
    m_wPrezzo->setTextBoxRef(txtPrezzo);
    m_wPrezzo->setTypeFormat(cTextBox::Importo);
    m_wPrezzo->setDecimalPrecision(qint16(m_righe.decimali()));
    const int cifra = txtQuantita->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    txtProdotto->setFixedWidth(cifra * 14);
    txtIva->setFixedWidth(cifra * 6);
    txtQuantita->setFixedWidth(cifra * 11);
    txtPrezzo->setFixedWidth(cifra * 12);
    lblUM->setMinimumWidth(cifra * 5);

    // The price caption and field share one container, so that both can be hidden or shown
    // together when a row is opened.
    pctPrezzo = new QWidget;
    pctPrezzo->setObjectName(QStringLiteral("pctPrezzo"));
    auto* lyPrezzo = new QHBoxLayout(pctPrezzo);
    lyPrezzo->setContentsMargins(0, 0, 0, 0);
    lyPrezzo->addWidget(new QLabel(QStringLiteral("Prezzo")));
    lyPrezzo->addWidget(txtPrezzo);

    chkAddPrev = new QCheckBox(QStringLiteral("Aggiungi alla riga precedente"));
    chkAddPrev->setObjectName(QStringLiteral("chkAddPrev"));
    auto* wCheck = new cCheckBox(this);
    wCheck->setCheckBoxRef(chkAddPrev);

    const char* testi[3] = {"Applica", "Nuova riga", "Elimina riga"};
    for (int i = 0; i < 3; ++i) {
        auto* cmd = new QPushButton(QString::fromLatin1(testi[i]));
        cmd->setObjectName(QStringLiteral("cmdAction_%1").arg(i));
        // Without this, pressing Enter in a field of a surrounding dialog could trigger one of
        // these buttons.
        cmd->setAutoDefault(false);
        // The index is captured by value, since i is gone when the button is clicked. It must
        // match the cases of cmdAction_Click: 0 applies, 1 starts a new row, 2 deletes.
        connect(cmd, &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
        cmdAction[size_t(i)] = cmd;
    }

    lblTotaleImponibile = nuovaEtichetta("lblTotaleImponibile");
    lblTotaleIva = nuovaEtichetta("lblTotaleIva");
    lblTotaleImporto = nuovaEtichetta("lblTotaleImporto");
    for (QLabel* l : {lblTotaleImponibile, lblTotaleIva, lblTotaleImporto}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(cifra * 14);
    }

    auto* riga = new QGridLayout;
    riga->addWidget(new QLabel(QStringLiteral("Prodotto")), 0, 0);
    riga->addWidget(new QLabel(QStringLiteral("Descrizione")), 0, 1);
    riga->addWidget(new QLabel(QStringLiteral("Iva")), 0, 2, 1, 2);
    riga->addWidget(new QLabel(QStringLiteral("Quantità")), 0, 4);
    riga->addWidget(new QLabel(QStringLiteral("U.M.")), 0, 5);
    riga->addWidget(txtProdotto, 1, 0);
    riga->addWidget(txtDescProdotto, 1, 1);
    riga->addWidget(txtIva, 1, 2);
    riga->addWidget(lblIva, 1, 3);
    riga->addWidget(txtQuantita, 1, 4);
    riga->addWidget(lblUM, 1, 5);
    riga->addWidget(pctPrezzo, 1, 6);
    riga->setColumnStretch(1, 1);

    auto* comandi = new QHBoxLayout;
    comandi->addWidget(chkAddPrev);
    comandi->addStretch(1);
    for (QPushButton* cmd : cmdAction)
        comandi->addWidget(cmd);
    comandi->addWidget(lblPos);

    auto* totali = new QHBoxLayout;
    totali->addStretch(1);
    totali->addWidget(new QLabel(QStringLiteral("Imponibile")));
    totali->addWidget(lblTotaleImponibile);
    totali->addWidget(new QLabel(QStringLiteral("Iva")));
    totali->addWidget(lblTotaleIva);
    totali->addWidget(new QLabel(QStringLiteral("Totale")));
    totali->addWidget(lblTotaleImporto);

    auto* ly = new QVBoxLayout(this);
    ly->setContentsMargins(0, 0, 0, 0);
    ly->addWidget(lswElenco, 1);
    ly->addLayout(riga);
    ly->addLayout(comandi);
    ly->addLayout(totali);
}

// Rebuilds the columns and empties both the widget and m_righe, so rows not yet saved are dropped.
void cRigheDistintaBase::formattaLista()
{
    lswElenco->clearRows();
    // The old columns are removed first, because the loop appends: a second call would otherwise
    // leave 28 columns instead of 14, with the keys and alignments set on the wrong half.
    lswElenco->setColumnCount(0);
    for (int c = 0; c < cRigheDistinta::NumeroColonne; ++c) {
        const auto& d = cRigheDistinta::colonna(c);
        // The headings are read as UTF-8 because one holds an accented letter; the column keys
        // below are plain ASCII.
        lswElenco->addColumn(QString::fromUtf8(d.intestazione), twips(d.larghezzaTwips));
        lswElenco->headerItem()->setData(c, kRuoloChiaveColonna, QString::fromLatin1(d.chiave));
        lswElenco->headerItem()->setTextAlignment(c, (d.aDestra ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // The decimals are refreshed while the old rows are about to go, so the list does not mix rows
    // rounded to different settings.
    m_righe.setDecimali(gDecimaliDopo);
    m_righe.formattaLista();
}

// Copies one row of m_righe into the list item at the same position. The item must already exist,
// which aggiornaLista ensures by matching the row counts before it draws.
void cRigheDistintaBase::disegnaRiga(int iIndice)
{
    QTreeWidgetItem* item = lswElenco->row(iIndice - 1);
    const bool bEliminata = m_righe.riga(iIndice).eliminata();
    for (int c = 0; c < cRigheDistinta::NumeroColonne; ++c) {
        item->setText(c, m_righe.testo(iIndice, c));
        item->setTextAlignment(c, (cRigheDistinta::colonna(c).aDestra ? Qt::AlignRight : Qt::AlignLeft)
                                      | Qt::AlignVCenter);
        // A deleted row is drawn red; a restored one takes the list's own colour.
        item->setForeground(c, bEliminata ? QBrush(QColor(255, 0, 0)) : QBrush());
    }
}

// Brings the widget in line with m_righe by adding or removing items at the end and then redrawing
// all of them. An item is therefore not tied to one row: after an insertion in the middle, the
// items below simply show other rows.
void cRigheDistintaBase::aggiornaLista()
{
    // The selection is remembered as a position, since the items get new contents. If the list has
    // become shorter the last row is selected, and 0 clears the selection.
    const int iSelezionata = rigaSelezionata();
    while (lswElenco->rowCount() > m_righe.count())
        delete lswElenco->takeTopLevelItem(lswElenco->rowCount() - 1);
    while (lswElenco->rowCount() < m_righe.count())
        lswElenco->addRow(QString(), QStringList());
    for (int i = 1; i <= m_righe.count(); ++i)
        disegnaRiga(i);
    selezionaRiga(std::min(iSelezionata, m_righe.count()));
}

// Returns the 1-based index of the selected row, or 0 when none is selected, the value applica
// also takes for no selection.
int cRigheDistintaBase::rigaSelezionata() const
{
    const QList<QTreeWidgetItem*> sel = lswElenco->selectedItems();
    if (sel.isEmpty())
        return 0;
    return lswElenco->indexOfTopLevelItem(sel.first()) + 1;
}

void cRigheDistintaBase::selezionaRiga(int iIndice)
{
    if (iIndice < 1 || iIndice > lswElenco->rowCount()) {
        lswElenco->clearSelection();
        return;
    }
    QTreeWidgetItem* item = lswElenco->row(iIndice - 1);
    lswElenco->setCurrentItem(item);
    item->setSelected(true);
}

void cRigheDistintaBase::cmdAction_Click(int Index)
{
    try {
        switch (Index) {
        case 0:
            addElement();
            break;
        case 1:
            pulisciRiga();
            setFocusSafe(txtProdotto);
            break;
        case 2:
            delProdotto();
            break;
        default:
            break;
        }
    } catch (...) {
        // An exception must not escape into Qt's event loop, from which this slot is called, so it
        // is reported here.
        segnalaEccezione(kModulo, QStringLiteral("cmdAction_Click"));
    }
}

// Collects the edit row from three places: visible texts, keys in the tags, and the VAT percentage
// in the tag of the VAT description label, which is not shown anywhere in the edit row.
cValoriRigaDistinta cRigheDistintaBase::valoriRiga() const
{
    cValoriRigaDistinta v;
    v.sCodice = txtProdotto->text();
    v.lIdProdotto = chiaveTag(txtProdotto);
    v.sDescrizione = txtDescProdotto->text();
    v.lIdIva = chiaveTag(txtIva);
    v.sCodIva = txtIva->text();
    v.sDescIva = lblIva->text();
    v.cPercentualeIva = getValoreCurrency(lblIva->property("Tag"));
    v.cQuantita = getValoreCurrency(txtQuantita->text());
    v.lIdUM = chiaveTag(lblUM);
    v.sUM = lblUM->text();
    v.cPrezzo = getValoreCurrency(txtPrezzo->text());
    return v;
}

// Checks the keys, not the texts: a product code typed without a key in the tag is refused. Both
// missing fields are gathered into one message. Quantity and price are not checked, so zero is
// accepted in either.
bool cRigheDistintaBase::controllaElemento()
{
    QString sMessaggio;
    if (chiaveTag(txtProdotto) <= 0)
        sMessaggio += QStringLiteral(" - Campo [Prodotto] Obbligatorio.") + QChar(13);
    if (chiaveTag(txtIva) <= 0)
        sMessaggio += QStringLiteral(" - Campo [Iva] Obbligatorio.") + QChar(13);
    if (sMessaggio.isEmpty())
        return true;
    MsgBox(QStringLiteral("Attenzione:") + QChar(13) + sMessaggio, MsgButtons::Ok, MsgIcon::Exclamation);
    setFocusSafe(txtProdotto);
    return false;
}

void cRigheDistintaBase::addElement()
{
    try {
        CursoreAttesa attesa;
        if (!controllaElemento())
            return;
        // Selection and row count are taken before applica changes the rows; afterwards they tell
        // whether a line was inserted and where it went relative to the selection.
        const int iSelezionata = rigaSelezionata();
        const int iPrima = m_righe.count();
        const int iScritta = m_righe.applica(valoriRiga(), int(valTesto(lblPos->text())), chkAddPrev->isChecked(),
                                             iSelezionata);
        // The redraw restores the selection by position. With row 2 of 3 selected and a line
        // inserted before it, position 2 now shows the new line, so the selection has to move to
        // 3. A line appended as row 4 leaves it at 2.
        aggiornaLista();
        // The selected row stays the same row when a line went in before it.
        if (m_righe.count() > iPrima && iSelezionata >= 1 && iScritta <= iSelezionata)
            selezionaRiga(iSelezionata + 1);
        calcolaTotali();
        // Clearing also sets the position back to -1, so the next apply makes a new line instead
        // of overwriting the row just written.
        pulisciRiga();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("addElement"));
        // After a failure the focus is not moved to the product field, as it is for a completed
        // line.
        return;
    }
    setFocusSafe(txtProdotto);
}

void cRigheDistintaBase::calcolaTotali()
{
    try {
        if (lswElenco->columnCount() <= 1)
            return;
        const auto t = m_righe.calcolaTotali();
        // Without totals the labels keep their previous texts instead of showing zeros.
        if (!t)
            return;
        lblTotaleImponibile->setText(cRigheDistinta::formatta(t->cImponibile, 2));
        lblTotaleIva->setText(cRigheDistinta::formatta(t->cIva, 2));
        lblTotaleImporto->setText(cRigheDistinta::formatta(t->cTotale, 2));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("calcolaTotali"));
    }
}

void cRigheDistintaBase::delProdotto()
{
    try {
        // The row deleted is the one selected in the list at this moment; lblPos is not consulted.
        const int iRiga = rigaSelezionata();
        if (iRiga < 1)
            return;
        if (MsgBox(QStringLiteral("Eliminare la riga selezionata?"), MsgButtons::YesNo, MsgIcon::Exclamation)
            == MsgResult::No)
            return;
        // The row is marked, not removed, so the indexes of the others stay valid and the redraw
        // shows it in red. The totals are then computed again without it.
        m_righe.elimina(iRiga);
        aggiornaLista();
        calcolaTotali();
        // Needed as more than tidying: if lblPos still named the deleted row, a following apply
        // would write over it, and a stored row would go from "3" back to "2", undoing the
        // deletion.
        pulisciRiga();
        cmdAction[2]->setEnabled(false);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("delProdotto"));
    }
}

// Returns the edit row to the state of a new line. Besides the texts it resets the position and
// the product and VAT keys, so that a key from the previous row cannot pass controllaElemento.
void cRigheDistintaBase::pulisciRiga()
{
    const int D = m_righe.decimali();
    lblPos->setText(QStringLiteral("-1"));
    txtProdotto->setText(QString());
    txtProdotto->setProperty("Tag", QString());
    txtDescProdotto->setText(QString());
    txtDescProdotto->setProperty("Tag", QStringLiteral("-1"));
    txtIva->setText(QString());
    txtIva->setProperty("Tag", QStringLiteral("-1"));
    lblIva->setText(QString());
    lblUM->setText(QString());
    lblUM->setProperty("Tag", QStringLiteral("-1"));
    // A new line starts with quantity 1, written in the amount format with the list's decimals.
    txtQuantita->setText(formattaImporto(QVariant(1), D));
    txtPrezzo->setText(formattaImporto(QVariant(), D));
    // Inserting before the selected row has to be chosen again for the next line, as this runs
    // after a successful apply.
    chkAddPrev->setChecked(false);
    // Deleting becomes available again when a row is opened by double-click.
    cmdAction[2]->setEnabled(false);
}

// Opens the selected row for editing. A deleted row must be restored first; answering No leaves it
// deleted and the edit fields as they were.
void cRigheDistintaBase::lswElenco_DblClick()
{
    try {
        const int iRiga = rigaSelezionata();
        if (iRiga < 1)
            return;
        if (m_righe.riga(iRiga).eliminata()) {
            if (MsgBox(QStringLiteral("Riga Eliminata! Ripristinare?"), MsgButtons::YesNo, MsgIcon::Information)
                == MsgResult::No)
                return;
            m_righe.ripristina(iRiga);
            // Redrawing this one row is enough, because restoring changes neither the number nor
            // the order of the rows.
            disegnaRiga(iRiga);
        }
        // A reference into the list, taken after the restore has modified it. It must not be used
        // after a call that adds or replaces rows.
        const cRigaDistinta& r = m_righe.riga(iRiga);
        const int D = m_righe.decimali();
        txtProdotto->setText(r.sCodice);
        txtProdotto->setProperty("Tag", QString::number(r.lIdProdotto));
        txtDescProdotto->setProperty("Tag", QString::number(r.lIdProdotto));
        txtDescProdotto->setText(r.sDescrizione);
        txtQuantita->setText(cRigheDistinta::formatta(r.cQuantita, D));
        txtIva->setText(r.sCodIva);
        txtIva->setProperty("Tag", QString::number(r.lIdIva));
        lblIva->setText(r.sDescIva);
        // The percentage goes into the tag as the formatted cell text, for example "22,00", and
        // valoriRiga turns it back into a number when the row is applied.
        lblIva->setProperty("Tag", m_righe.testo(iRiga, cRigheDistinta::VS));
        lblUM->setProperty("Tag", QString::number(r.lIdUM));
        lblUM->setText(r.sUM);
        txtPrezzo->setText(cRigheDistinta::formatta(r.cPrezzo, D));
        // The price is shown for codes that start with the same character as gRigaLibera. When it
        // is hidden the field still holds the row's price, so applying the row carries it along.
        pctPrezzo->setVisible(r.sCodice.left(1) == gRigaLibera.left(1));
        // From here on the edit row stands for this row: applying replaces it in place and does
        // not look for an identical one to merge with.
        lblPos->setText(QString::number(iRiga));
        cmdAction[2]->setEnabled(true);
        // A restored row counts in the totals again, so they are refreshed even though no value
        // was edited.
        calcolaTotali();
        setFocusSafe(txtDescProdotto);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("lswElenco_DblClick"));
    }
}
