/*
 * Shows the documents whose keys come in as one text, so that they can be opened one by one or
 * printed in a group. startMe brings the window up and hands the text to eseguiRicerca, which
 * empties the list, splits the text into numeric keys, looks the documents up and adds a row for
 * each one found. From then on the rows are the shared state: opening and printing get the
 * document's number back from the row key with its "DG_" prefix. Opening goes by the selected row
 * and printing by the ticked ones, so the two can point at different documents.
 */
#include "frmElencoDocGenerati.h"

#include "common/bErrori.h"
#include "common/bOpzioni.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cEditorRecord.h"
#include "docgen/bElencoDocGenerati.h"
#include "docgen/bSelezionaDocumento.h"
#include "docgen/ui/bStampaElenco.h"
#include "documents/ui/frmMovimento.h"
#include "platform/cMessages.h"
#include "platform/ui/cListView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kModulo = QStringLiteral("frmElencoDocGenerati");

// The pointer goes back to null by itself when the window is destroyed, and that is what lets
// instance() build a new one after the user has closed the old.
QPointer<frmElencoDocGenerati>& finestra()
{
    static QPointer<frmElencoDocGenerati> f;
    return f;
}

// Restoring in the destructor keeps Qt's stack of override cursors balanced on an early return or
// an exception as well.
struct cClessidra {
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The mdi argument counts just for the call that creates the window; a later call gets the
// existing window back wherever it already is.
frmElencoDocGenerati* frmElencoDocGenerati::instance(QMdiArea* mdi)
{
    if (!finestra())
        finestra() = new frmElencoDocGenerati(mdi);
    return finestra();
}

frmElencoDocGenerati::frmElencoDocGenerati(QMdiArea* mdi)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Documenti Genrati"));
    // Closing destroys the window, so a pointer obtained from instance() must not be kept across a
    // close.
    setAttribute(Qt::WA_DeleteOnClose);

    lswElenco = new cListView;
    lswElenco->setObjectName(QStringLiteral("lswElenco"));
    lswElenco->setAllColumnsShowFocus(true);
    if (gUsaGrassetto != 0) {
        QFont f = lswElenco->font();
        f.setBold(true);
        lswElenco->setFont(f);
    }
    connect(lswElenco, &cListView::columnClick, this, [this](int c) { orderListView(lswElenco, c); });
    // Exceptions must not pass through Qt's signal delivery, so the slot has its own catch.
    connect(lswElenco, &QTreeWidget::itemDoubleClicked, this, [this] {
        try {
            visualizzaDocumenti();
        } catch (...) {
            segnalaEccezione(kModulo, QStringLiteral("lswElenco_DblClick"));
        }
    });

    const QStyle::StandardPixmap figure[3] = {QStyle::SP_FileDialogContentsView, QStyle::SP_DialogSaveButton,
                                              QStyle::SP_DialogCloseButton};
    const char* suggerimenti[3] = {"Visualizza Documenti generati", "Stampa Documenti generati", "Chiudi"};
    auto* bottoni = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        cmdCommand[i] = new QPushButton(style()->standardIcon(figure[i]), QString());
        cmdCommand[i]->setObjectName(QStringLiteral("cmdCommand_%1").arg(i));
        cmdCommand[i]->setToolTip(QString::fromUtf8(suggerimenti[i]));
        cmdCommand[i]->setAutoDefault(false);
        connect(cmdCommand[i], &QPushButton::clicked, this, [this, i] { cmdCommand_Click(i); });
        bottoni->addWidget(cmdCommand[i]);
    }
    bottoni->addStretch();

    // The list follows the window's size.
    auto* v = new QVBoxLayout(this);
    v->addWidget(lswElenco, 1);
    v->addLayout(bottoni);

    // Shown by startMe.
    mostraInMdi(this, QSize(twips(8775), twips(4470)), mdi, false);
    // The list has no columns yet at this point, so this first call creates them.
    formattaLista();
}

frmElencoDocGenerati::~frmElencoDocGenerati() = default;

void frmElencoDocGenerati::startMe(const QString& sRidDocGenerati)
{
    // Inside an MDI area the parent is the subwindow frame, and it is the frame that has to be
    // shown and activated. Without one the widget is a window of its own.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->show();
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        show();
        raise();
        activateWindow();
    }
    eseguiRicerca(sRidDocGenerati);
}

void frmElencoDocGenerati::eseguiRicerca(const QString& sRidDocGenerati)
{
    try {
        cClessidra clessidra;
        formattaLista();
        // The list has been emptied by now, so a lookup that gives no result leaves it empty
        // instead of showing the previous run's documents.
        const QList<qint32> chiavi = chiaviDocGenerati(sRidDocGenerati);
        const auto righe = cercaDocGenerati(chiavi);
        if (!righe)
            return;
        for (const RigaDocGenerato& r : *righe) {
            QStringList testi;
            for (int c = 0; c < kNumColonneDocGenerati; ++c)
                testi << r.testo(c);
            // Giving the item a check state is what makes Qt draw the box in column 0. Rows start
            // unticked, so nothing prints until the user picks it.
            if (QTreeWidgetItem* item = lswElenco->addRow(r.chiave(), testi))
                item->setCheckState(0, Qt::Unchecked);
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("eseguiRicerca"));
    }
}

void frmElencoDocGenerati::formattaLista()
{
    try {
        lswElenco->clearRows();
        // The columns are made once and put back to their widths: the
        // list keeps the widths of the columns it was given.
        if (lswElenco->columnCount() == 0) {
            for (const ColonnaDocGenerati& c : kColonneDocGenerati)
                lswElenco->addColumn(QString::fromUtf8(c.caption), twips(c.larghezza));
        } else {
            for (int c = 0; c < kNumColonneDocGenerati; ++c)
                lswElenco->setColumnWidth(c, twips(kColonneDocGenerati[c].larghezza));
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaLista"));
    }
}

void frmElencoDocGenerati::visualizzaDocumenti()
{
    try {
        const QList<QTreeWidgetItem*> scelte = lswElenco->selectedItems();
        if (scelte.isEmpty())
            return;
        QTreeWidgetItem* item = scelte.first();
        // A key of zero or less means the row names no usable document, and nothing opens.
        const qint32 lRid = chiaveDaRiga(cListView::rowKey(item), QStringLiteral("DG_"));
        if (lRid <= 0)
            return;
        // A new document window each time; it lives on its own.
        QMdiArea* mdi = nullptr;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            mdi = sub->mdiArea();
        apriDocumento(lRid, 0, mdi);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("visualizzaDocumenti"));
    }
}

void frmElencoDocGenerati::printReport()
{
    bool bTrovato = false;
    try {
        cClessidra clessidra;
        QList<qint32> chiavi;
        // The keys are gathered before the first print, so the run works on a fixed list: with
        // rows 1 and 3 of four ticked, it holds two keys in that order.
        for (int i = 0; i < lswElenco->rowCount(); ++i) {
            QTreeWidgetItem* item = lswElenco->row(i);
            if (item->checkState(0) == Qt::Checked)
                chiavi << chiaveDaRiga(cListView::rowKey(item), QStringLiteral("DG_"));
        }
        for (qint32 lRid : std::as_const(chiavi)) {
            bTrovato = true;
            // The first document that is not printed ends the run and the rest are left out.
            // bTrovato is already true by then, so the "nothing to print" message does not follow.
            if (stampaDocumentoElenco(lRid, true, kModulo) != EsitoStampaElenco::Stampato)
                break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printReport"));
        return;
    }
    if (!bTrovato)
        msgInformazione(QStringLiteral("Non vi sono documenti da stampare"));
}

void frmElencoDocGenerati::cmdCommand_Click(int index)
{
    try {
        switch (index) {
        case 0: visualizzaDocumenti(); break;
        case 1: printReport(); break;
        case 2:
            // The frame is closed rather than the widget inside it; QMdiSubWindow passes the close
            // on to its content.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
                sub->close();
            else
                close();
            break;
        default: break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdCommand_Click"));
    }
}
