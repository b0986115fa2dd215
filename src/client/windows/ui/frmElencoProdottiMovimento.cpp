/*
 * Shows the lines of one sale document in a table and lets the user pick one, leaving the result
 * in members that the caller reads after the modal loop. showVendita fills the header labels and
 * the rows; moving the current row runs selectGridRow, which records the row and its sub-number.
 * The highlight is not the view's own selection: the model's colour callback works it out from
 * m_scelta, so that member must always fit the rows loaded. m_bSelezione makes selectGridRow
 * ignore row changes that are not a choice.
 */
#include "frmElencoProdottiMovimento.h"

#include "client/startup/ui/CTextBox.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bFinestre.h"
#include "platform/cMessages.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmElencoProdottiMovimento");
// One title per column, split at the bars; a column's position here is also its index in a row's
// celle. The padding spaces count, because a visible column is as wide as its title.
const char* kIntestazione = "Key|   |   |Codice  |ID_PRODOTTO|Descrizione                    |Id Iva|CodIva|Desc Iva|IVA  "
                            "|Q.tà  |OldQuantità|ID_UM|U.M.|P.Listino|Sconto%  |Sc1|Sc2|Sc3|P.Netto|P.Netto Esteso|Importo "
                            "|Gestione|RID|Taglio|IDDIstintaBase|ScNetto|TotPrNetto|IvaProd|TotIvaProd";
// Positions in kIntestazione, counted from 0: 3 is Codice, 10 the quantity, 21 Importo. Inserting
// a title shifts the later ones, so this list and the column numbers tested in the code must
// follow.
const QList<int> kVisibili{1, 3, 5, 9, 10, 13, 15, 21};
const QColor kGiallo(255, 255, 128), kBianco(255, 255, 255), kAzzurro(192, 192, 255);

} // namespace

frmElencoProdottiMovimento::frmElencoProdottiMovimento(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Elenco Prodotti/Movimento"));
    const auto etichetta = [](const char* nome) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(nome));
        l->setFrameShape(QFrame::StyledPanel);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    lblNumero = etichetta("lblNumero");
    lblData = etichetta("lblData");
    lblCodCliente = etichetta("lblCodCliente");
    lblDescCliente = etichetta("lblDescCliente");
    lblTotale = etichetta("lblTotale");
    lblTotale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* testa = new QGridLayout;
    testa->addWidget(new QLabel(QStringLiteral("NUM.")), 0, 0);
    testa->addWidget(lblNumero, 1, 0);
    testa->addWidget(new QLabel(QStringLiteral("DATA")), 0, 1);
    testa->addWidget(lblData, 1, 1);
    testa->addWidget(new QLabel(QStringLiteral("CLIENTE")), 0, 2, 1, 2);
    testa->addWidget(lblCodCliente, 1, 2);
    testa->addWidget(lblDescCliente, 1, 3);
    testa->addWidget(new QLabel(QStringLiteral("TOTALE €.")), 0, 4);
    testa->addWidget(lblTotale, 1, 4);
    testa->setColumnStretch(3, 1);

    modello = new cModelloTabella<RigaVistaVendita>({}, this);
    // m_scelta and the hidden component rows are both kept by row number, so the rows must stay in
    // the order they were loaded.
    modello->setOrdinabile(false);
    modello->setAltroRuolo([this](const RigaVistaVendita& r, int colonna, int ruolo) -> QVariant {
        if (ruolo == Qt::BackgroundRole && colonna >= 1) {
            // The match is on lRid, not on the row number. Columns 1 and 2 keep the band colour
            // even on the chosen line, so its sale can still be told.
            if (m_scelta >= 0 && r.lRid == modello->riga(m_scelta).lRid && colonna >= 3)
                return kAzzurro;
            return r.bGiallo ? kGiallo : kBianco;
        }
        if (ruolo == Qt::DecorationRole && colonna == 1 && r.tipo != TipoRigaVista::Componente)
            return style()->standardIcon(r.tipo == TipoRigaVista::Distinta ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
        return {};
    });
    flxVB = new QTableView;
    colonneLeggibili(flxVB);
    flxVB->setObjectName(QStringLiteral("flxVB"));
    // The view's selection is off because the chosen line is coloured by the callback above; the
    // arrow keys still move the current index, which is what drives the choice.
    flxVB->setSelectionMode(QAbstractItemView::NoSelection);
    flxVB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxVB->verticalHeader()->setVisible(false);
    flxVB->verticalHeader()->setDefaultSectionSize(twips(500));
    flxVB->horizontalHeader()->setFixedHeight(std::max(twips(250), flxVB->fontMetrics().height() + 4));
    flxVB->setModel(modello);
    flxVB->installEventFilter(this);
    // Connected after setModel, because that call gives the view a new selection model and a
    // connection to an earlier one would be lost.
    connect(flxVB->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { selectGridRow(i.row()); });
    connect(flxVB, &QTableView::doubleClicked, this, [this] { confermaSelezione(); });

    cmdEsci = new QPushButton;
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // A button in a dialog is auto-default unless told otherwise, and Enter could then press the
    // exit.
    cmdEsci->setAutoDefault(false);
    connect(cmdEsci, &QPushButton::clicked, this, [this] {
        iExtraProgressivo = -1;
        hide();
        done(QDialog::Rejected);
    });
    auto* basso = new QHBoxLayout;
    basso->addStretch();
    basso->addWidget(cmdEsci);
    auto* v = new QVBoxLayout(this);
    v->addLayout(testa);
    v->addWidget(flxVB, 1);
    v->addLayout(basso);
    formattaGriglia();
    resize(twips(11000), twips(7000));
}

void frmElencoProdottiMovimento::formattaGriglia()
{
    try {
        using C = ColonnaTabella<RigaVistaVendita>;
        const QStringList titoli = QString::fromUtf8(kIntestazione).split(u'|');
        QVector<C> colonne;
        for (int i = 0; i < titoli.size(); ++i) {
            Qt::Alignment a = Qt::AlignTop;
            a |= (i == 3 || i == 5) ? Qt::AlignLeft : (i == 1 ? Qt::AlignHCenter : Qt::AlignRight);
            // A column outside kVisibili gets width 0. OldQuantità at 11 is one; its cells stay in
            // the model and can still be read.
            const int larghezza = kVisibili.contains(i) ? flxVB->fontMetrics().horizontalAdvance(titoli.at(i)) + 16 : 0;
            colonne << C{titoli.at(i), larghezza, a, [i](const RigaVistaVendita& r) { return r.celle.value(i); }, {}};
        }
        modello->setColonne(colonne);
        modello->svuota();
        impostaColonne(flxVB, modello);
        m_scelta = -1;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaGriglia"));
    }
}

void frmElencoProdottiMovimento::showVendita(qint32 lRid)
{
    for (QLabel* l : {lblNumero, lblData, lblCodCliente, lblDescCliente, lblTotale})
        l->clear();
    formattaGriglia();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TestataVistaVendita t;
        QVector<RigaVistaVendita> righe;
        const bool ok = leggiVistaVendita(lRid, gDecimaliDopo, gDistintaBase, t, righe, kModulo);
        // The connection is closed and the cursor restored before any message, so neither waits
        // for the user to answer it.
        ado().disconnect();
        QApplication::restoreOverrideCursor();
        if (!ok) {
            MsgBox(QStringLiteral("Movimento inesistente "), MsgButtons::Ok, MsgIcon::Information);
            return;
        }
        lblNumero->setText(t.numero);
        lblData->setText(t.data);
        lblCodCliente->setText(t.codCliente);
        lblDescCliente->setText(t.descCliente);
        lblTotale->setText(t.totale);
        // Painting is held back until the component rows are hidden, otherwise they could show for
        // a moment. Each row is set to hidden or shown explicitly, so nothing carries over from a
        // previous load.
        flxVB->setUpdatesEnabled(false);
        modello->imposta(righe);
        for (int r = 0; r < righe.size(); ++r)
            flxVB->setRowHidden(r, righe.at(r).tipo == TipoRigaVista::Componente);
        flxVB->setUpdatesEnabled(true);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        flxVB->setUpdatesEnabled(true);
        segnalaEccezione(kModulo, QStringLiteral("showVendita"));
    }
}

void frmElencoProdottiMovimento::startMe(qint32 m_lIDMovimento)
{
    showVendita(m_lIDMovimento);
    // formattaGriglia resets m_scelta but not iExtraProgressivo; without this line a window used
    // twice could return the earlier sub-number when no line is chosen.
    iExtraProgressivo = -1;
    m_scelta = -1;
    setWindowModality(Qt::WindowModal);
    exec();
}

// Reads the view's current row, not m_scelta. Column 0 is not among the visible ones, but the
// model still holds its text.
QString frmElencoProdottiMovimento::chiaveCorrente() const
{
    const QModelIndex i = flxVB->currentIndex();
    return i.isValid() ? modello->testo(i.row(), 0) : QString();
}

// Records row r as the choice. A row the model does not accept leaves the former choice and
// sub-number as they were.
void frmElencoProdottiMovimento::selectGridRow(int r)
{
    if (m_bSelezione || !modello->valida(r))
        return;
    m_bSelezione = true;
    try {
        const int prima = m_scelta;
        // Set before the signals below, since the colour callback reads it. The model knows
        // nothing of m_scelta, so both the old and the new row must be announced as changed to be
        // repainted.
        m_scelta = r;
        if (prima >= 0)
            emit modello->dataChanged(modello->index(prima, 0), modello->index(prima, modello->columnCount() - 1));
        emit modello->dataChanged(modello->index(r, 0), modello->index(r, modello->columnCount() - 1));
        iExtraProgressivo = qint16(modello->riga(r).iExtraProg);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("selectGridRow"));
    }
    // Outside the try, so that a failure does not leave the guard up and block every later choice.
    m_bSelezione = false;
}

// Accepts even when no line was chosen: Enter right after startMe opens the window gives Accepted
// with iExtraProgressivo at -1 and an empty chiaveCorrente. The dialog code alone therefore does
// not prove a choice.
void frmElencoProdottiMovimento::confermaSelezione()
{
    hide();
    done(QDialog::Accepted);
}

bool frmElencoProdottiMovimento::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flxVB) {
        if (event->type() == QEvent::FocusIn) {
            gCTextBoxCorrente = nullptr;
            if (!flxVB->currentIndex().isValid()) {
                // The list given the focus makes its first line current by
                // itself: that is no choice of the cashier's, and an Enter
                // right after opening must not take the first line's sale.
                m_bSelezione = true;
                // event is protected in the view but public in QObject, hence the cast; the
                // virtual call still reaches the view. Returning true below stops a second
                // delivery, which would make the first line current again.
                static_cast<QObject*>(flxVB)->event(event);
                flxVB->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
                m_bSelezione = false;
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // Letters, digits and the space count as characters. Arrow keys carry no text, and Tab
            // and Esc carry control characters, so these pass on and keep their usual effect.
            const bool bCarattere = !k->text().isEmpty() && k->text().at(0).isPrint();
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || bCarattere) {
                confermaSelezione();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}
