/*
 * Shows the first lines of a price file in a grid and, on request, updates the products' prices
 * from it. A path picked or typed goes through previewImport, which fills the grid and keeps the
 * file's line count in the tag of lblTotRighe. cmdAction_Click reads the file anew, asks about
 * what would be lost and passes the lines to execUpdateListini, which wraps the run of the same
 * name in importazioni with a progress bar. The grid is display only: its cells never feed the
 * run. apriImportaListino keeps to one window at a time, held by istanza.
 */
#include "frmImportaListino.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cFiltroTasti.h"
#include "common/ui/cTextBox.h"
#include "imports/bFileTab.h"
#include "imports/bImportaListino.h"
#include "platform/cMessages.h"
#include "platform/ui/cGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace importazioni;

namespace {

const QString kModulo = QStringLiteral("frmImportaListino");
// One entry per column, split at "|": a leading ">" aligns right and "<" left, and the blanks
// after a caption widen the column.
const QString kFormato = QStringLiteral(
    "<Marca|<Codice                          |>Listino Rif.   |>Prezzo Acquisto |>Prezzo Vendita |>Listino 2     "
    "|>Listino 3     |>Listino 4     |<Data Listino    ");

// The QPointer turns null by itself when the window is deleted, so the next call of
// apriImportaListino knows it has to make a new one.
QPointer<frmImportaListino>& istanza()
{
    static QPointer<frmImportaListino> f;
    return f;
}

QToolButton* pulsante(QWidget* parent, const QString& nome, QStyle::StandardPixmap icona, const QString& tooltip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setIcon(b->style()->standardIcon(icona));
    b->setToolTip(tooltip);
    return b;
}

} // namespace

frmImportaListino::frmImportaListino(QMdiArea* mdi) : m_mdi(mdi)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Importazione Prezzi Prodotti"));
    resize(twips(10140), twips(5250));
    costruisci();
    // Needs flxMain and its final font, so it comes after costruisci: the column widths are
    // measured in bold when bold is on.
    formattaGriglia();
    auto* tasti = new cFiltroTasti(this);
    tasti->lega(Qt::Key_Escape, [this] {
        // Inside the main area the window sits in a subwindow, and closing that takes the frame
        // away together with its content.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
}

frmImportaListino::~frmImportaListino() = default;

void frmImportaListino::costruisci()
{
    TXPanelContainer1 = new QScrollArea(this);
    TXPanelContainer1->setObjectName(QStringLiteral("TXPanelContainer1"));
    TXPanelContainer1->setWidgetResizable(true);
    TXPanelContainer1->setFrameShape(QFrame::NoFrame);
    picCont = new QWidget;
    picCont->setObjectName(QStringLiteral("picCont"));

    Frame1 = new QGroupBox(QStringLiteral("Selezionare il file da importare"), picCont);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtFile = new QLineEdit(Frame1);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    // Index 1 picks a file, index 0 previews again the path that stands in txtFile, for instance
    // one typed by hand.
    cmdSfoglia[1] = pulsante(Frame1, QStringLiteral("cmdSfoglia_1"), QStyle::SP_DirOpenIcon, QString());
    cmdSfoglia[0] = pulsante(Frame1, QStringLiteral("cmdSfoglia_0"), QStyle::SP_FileDialogContentsView, QString());
    auto* f1 = new QHBoxLayout(Frame1);
    f1->addWidget(txtFile, 1);
    f1->addWidget(cmdSfoglia[1]);
    f1->addWidget(cmdSfoglia[0]);
    connect(cmdSfoglia[0], &QToolButton::clicked, this, [this] { cmdSfoglia_Click(0); });
    connect(cmdSfoglia[1], &QToolButton::clicked, this, [this] { cmdSfoglia_Click(1); });

    flxMain = new cGrid(picCont);
    flxMain->setObjectName(QStringLiteral("flxMain"));
    // Cells take no input, since a change made here would not reach the file that the run reads.
    flxMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid's fixed row is its header.
    flxMain->horizontalHeader()->hide();
    flxMain->verticalHeader()->hide();

    pctTotRighe = new QWidget(picCont);
    pctTotRighe->setObjectName(QStringLiteral("pctTotRighe"));
    lblTotRighe = new QLabel(pctTotRighe);
    lblTotRighe->setObjectName(QStringLiteral("lblTotRighe"));
    lblTotMatch = new QLabel(pctTotRighe);
    lblTotMatch->setObjectName(QStringLiteral("lblTotMatch"));
    txtMaxRighe = new QLineEdit(QStringLiteral("100"), pctTotRighe);
    txtMaxRighe->setObjectName(QStringLiteral("txtMaxRighe"));
    txtMaxRighe->setFixedWidth(twips(900));
    m_txtMaxRighe = new cTextBox(this);
    m_txtMaxRighe->setTextBoxRef(txtMaxRighe);
    m_txtMaxRighe->setTypeFormat(cTextBox::Intero);
    m_txtMaxRighe->setSeparatoreMigliaia(true);
    auto* band = new QHBoxLayout(pctTotRighe);
    band->setContentsMargins(0, 0, 0, 0);
    const auto etichetta = [this](const char* nome, const QString& testo) {
        auto* l = new QLabel(testo, pctTotRighe);
        l->setObjectName(QLatin1String(nome));
        return l;
    };
    band->addWidget(etichetta("Label1", QStringLiteral("Totale Righe effettive")));
    band->addWidget(lblTotRighe);
    band->addSpacing(twips(300));
    band->addWidget(etichetta("Label5", QStringLiteral("Totale Match")));
    band->addWidget(lblTotMatch);
    band->addStretch();
    band->addWidget(etichetta("Label2", QStringLiteral("Visualizza max.")));
    band->addWidget(txtMaxRighe);
    band->addWidget(etichetta("Label3", QStringLiteral("righe")));

    chkPN = new QCheckBox(QStringLiteral("Non impostare prezzi di prodotti appartenenti alla categoria Prezzi Netti"),
                          picCont);
    chkPN->setObjectName(QStringLiteral("chkPN"));
    chkPN->setChecked(true);
    cmdAction = pulsante(picCont, QStringLiteral("cmdAction"), QStyle::SP_DialogApplyButton,
                         QStringLiteral("Esecuzione Definitiva"));
    cmdAction->setFixedSize(twips(525), twips(495));
    connect(cmdAction, &QToolButton::clicked, this, [this] { cmdAction_Click(); });
    pctBar = new QWidget(picCont);
    pctBar->setObjectName(QStringLiteral("pctBar"));
    pgBar = new QProgressBar(pctBar);
    pgBar->setObjectName(QStringLiteral("pgBar"));
    pgBar->setRange(0, 100);
    auto* barra = new QHBoxLayout(pctBar);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->addWidget(pgBar);
    pctBar->hide();

    if (gUsaGrassetto != 0) {
        for (QWidget* w : {static_cast<QWidget*>(flxMain), static_cast<QWidget*>(txtFile)}) {
            QFont f = w->font();
            f.setBold(true);
            w->setFont(f);
        }
    }

    // Frame, grid and band as wide as the panel less 250 twips; the grid
    // takes the height the rest leaves.
    auto* basso = new QHBoxLayout;
    basso->addWidget(chkPN, 1);
    basso->addWidget(cmdAction);
    auto* corpo = new QVBoxLayout(picCont);
    corpo->setContentsMargins(twips(125), twips(60), twips(125), twips(60));
    corpo->setSpacing(2);
    corpo->addWidget(Frame1);
    corpo->addWidget(flxMain, 1);
    corpo->addWidget(pctTotRighe);
    corpo->addWidget(pctBar);
    corpo->addLayout(basso);
    TXPanelContainer1->setWidget(picCont);
    auto* esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(0, 0, 0, 0);
    esterno->addWidget(TXPanelContainer1);
}

void frmImportaListino::startMe()
{
    // Runs on every opening, also when the window was already there, so the exclusion of net
    // prices is back on after each call from the menu.
    chkPN->setChecked(true);
    setFocusSafe(txtFile);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->show();
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        show();
        raise();
    }
}

void frmImportaListino::formattaGriglia()
{
    const QStringList colonne = kFormato.split(u'|');
    flxMain->clearSort();
    flxMain->setRows(1);
    flxMain->setCols(int(colonne.size()));
    flxMain->setFixedRows(1);
    const QFontMetrics fm(flxMain->font());
    for (int c = 0; c < colonne.size(); ++c) {
        QString s = colonne.at(c);
        Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter;
        // ">Listino 2     " becomes a right-aligned column captioned "Listino 2".
        if (s.startsWith(u'>')) {
            a = Qt::AlignRight | Qt::AlignVCenter;
            s = s.mid(1);
        } else if (s.startsWith(u'<')) {
            s = s.mid(1);
        }
        // The blanks inside a caption size its column.
        flxMain->setTextMatrix(0, c, s.trimmed());
        // The width comes from the caption with its blanks, so trimming s before this point would
        // shrink the column to its visible text.
        flxMain->setColWidth(c, fm.horizontalAdvance(s) + 12);
        if (QTableWidgetItem* it = flxMain->item(0, c))
            it->setTextAlignment(a);
        // Cells of the data rows do not exist yet, so the alignment is stored on the grid as
        // "allineamento0", "allineamento1" and so on, and previewImport reads it for each cell it
        // fills.
        flxMain->setProperty(QStringLiteral("allineamento%1").arg(c).toLatin1(), int(a));
    }
}

// "1.000" gives 1000. An empty box or one that is not a number gives 0, with which previewImport
// shows no rows but still counts the lines.
int frmImportaListino::maxRighe() const
{
    QString s = txtMaxRighe->text();
    s.remove(u'.');
    return s.trimmed().toInt();
}

void frmImportaListino::cmdSfoglia_Click(int index)
{
    if (index == 1) {
        getFileImport();
    } else if (index == 0 && !txtFile->text().isEmpty()) {
        previewImport();
    }
}

void frmImportaListino::getFileImport()
{
    try {
        const QString s = apriFileDialog(QStringLiteral("Tutti i file (*.*)|*.*"));
        if (s.isEmpty())
            return;
        txtFile->setText(s);
        previewImport();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getFileImport"));
    }
}

void frmImportaListino::previewImport()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The match count belongs to the last run, so a new preview wipes it; repaint makes that
    // visible before the file is read.
    lblTotMatch->clear();
    lblTotMatch->repaint();
    formattaGriglia();
    QList<RigaFile> righe;
    QString errore;
    if (!leggiRigheFile(txtFile->text(), righe, &errore)) {
        // The wait cursor goes before the error is reported, or it would stay over the message.
        // The grid is already empty by now.
        QApplication::restoreOverrideCursor();
        segnalaErrore(53, errore, kModulo, kModulo, QStringLiteral("previewImport"));
        return;
    }
    const int limite = maxRighe();
    // With 250 lines and a limit of 100 the grid shows 100; a negative limit counts as 0.
    const int mostrate = int(qMin<qsizetype>(righe.size(), qMax(0, limite)));
    flxMain->setRows(1 + mostrate);
    for (int i = 0; i < mostrate; ++i) {
        const QStringList campi = campiRiga(righe.at(i).testo);
        // The grid has nine columns: further fields of a line are left out, and a shorter line
        // leaves its last cells blank.
        for (int c = 0; c < 9 && c < campi.size(); ++c) {
            flxMain->setTextMatrix(i + 1, c, campi.at(c));
            if (QTableWidgetItem* it = flxMain->item(i + 1, c))
                it->setTextAlignment(
                    Qt::Alignment(flxMain->property(QStringLiteral("allineamento%1").arg(c).toLatin1()).toInt()));
        }
    }
    // The count covers the whole file, however few rows are shown. The label takes the grouped
    // form and the tag the plain digits, which execUpdateListini turns back into a number.
    const int n = int(righe.size());
    lblTotRighe->setText(formattaIntero(n));
    setTag(lblTotRighe, QString::number(n));
    QApplication::restoreOverrideCursor();
}

void frmImportaListino::cmdAction_Click()
{
    // One read of the file serves the check and the run; what the run
    // would clear is said in the question, whose No changes nothing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<RigaFile> righe;
    cAzzeramenti azzeramenti;
    // The search for losses starts only after the file was read, and it takes the same chkPN
    // setting and category as the run, so both work with the same exclusion.
    const bool pronti = leggiFileListino(txtFile->text(), kModulo, righe)
                        && cercaAzzeramentiListino(righe, chkPN->isChecked(), gCatPrezziNetti, kModulo, azzeramenti);
    QApplication::restoreOverrideCursor();
    if (!pronti || !msgDomanda(testoDomandaListino(azzeramenti), true))
        return;
    execUpdateListini(righe);
}

bool frmImportaListino::execUpdateListini(const QList<RigaFile>& righe)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pgBar->setRange(0, 100);
    pgBar->setValue(0);
    pctBar->show();
    pgBar->repaint();
    lblTotMatch->setText(formattaIntero(0));
    // The qualified name is needed: the member of the same name hides the free function, which the
    // using directive would otherwise find.
    const EsitoListino e = importazioni::execUpdateListini(
        righe, tag(lblTotRighe).toInt(), chkPN->isChecked(), gCatPrezziNetti, kModulo,
        [this](int p, int aggiornati) {
            lblTotMatch->setText(formattaIntero(aggiornati));
            lblTotMatch->repaint();
            pgBar->setValue(p);
            pgBar->repaint();
        },
        [this] {
            // The bar and the wait cursor set above are undone here, in a callback handed to the
            // run, and not after the call returns.
            pctBar->hide();
            QApplication::restoreOverrideCursor();
        });
    // A run rolled back changed nothing, whatever it counted on the way.
    lblTotMatch->setText(formattaIntero(e.ok() ? e.aggiornati : 0));
    return e.ok();
}

frmImportaListino* apriImportaListino(QMdiArea* mdi)
{
    // A reference to the static pointer, so the new window assigned below is the one the next call
    // finds.
    QPointer<frmImportaListino>& f = istanza();
    if (!f) {
        f = new frmImportaListino(mdi);
        mostraInMdi(f, QSize(twips(10140), twips(5250)), mdi);
        int lOffset = -1;
        CenterForm(f, lOffset);
    }
    f->startMe();
    return f;
}
