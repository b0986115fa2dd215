/*
 * Maintains the document counters and their numbers for the working year. bindList fills the list
 * from Numeratori, with the year's number from Contatori, and scegliRiga copies a row into the
 * lower panel and its key into m_lRidScelto, which deleting and number setting work on. The
 * buttons go through cmdAction_Click to three methods that write inside a transaction and then
 * reload the list. Adding is enabled when the focus enters the new description, deleting and
 * setting when a row is picked, so the two groups exclude each other.
 */
#include "frmNumeratori.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cTextBox.h"
#include "common/ui/bLunghezzeCampi.h"
#include "platform/cMessages.h"
#include "platform/ui/cListView.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

const QString kModulo = QStringLiteral("frmNumeratori");
// Text for the NOTE column of the yearly rows inserted by this window.
const QString kNota = QStringLiteral("n/d");

// Builds the source name given to the database calls: origine("bindList") is
// "frmNumeratori.bindList".
QString origine(const char* procedura)
{
    return kModulo + QLatin1Char('.') + QLatin1String(procedura);
}

// The hourglass while the window works.
struct CursoreAttesa {
    // Qt stacks override cursors, so each one set needs its own restore. The destructor does it
    // however the block is left, also by a return or an exception.
    CursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursoreAttesa() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmNumeratori::frmNumeratori(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Numeratori"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* capAnno = new QLabel(QStringLiteral("Anno"), this);
    lblAnno = new QLabel(this);
    lblAnno->setObjectName(QStringLiteral("lblAnno"));
    QFont grassetto = lblAnno->font();
    grassetto.setBold(true);
    lblAnno->setFont(grassetto);
    lblAnno->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));

    auto* capNuovo = new QLabel(QStringLiteral("Descrizione"), this);
    txtDescrizione = new QLineEdit(this);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    limitaAColonna(txtDescrizione, QStringLiteral("Numeratori"), QStringLiteral("DESCRIZIONE"));
    txtDescrizione->setToolTip(QStringLiteral("Descrizione del nuovo Numeratore"));

    // Creates button i and stores it in cmdAction[i]. The same index is what cmdAction_Click
    // switches on, so 0 add, 1 delete and 2 set must agree in both places, and all three must
    // exist before the layout uses them.
    auto pulsante = [this](int i, QStyle::StandardPixmap icona, const QString& suggerimento) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("cmdAction_%1").arg(i));
        b->setIcon(style()->standardIcon(icona));
        b->setToolTip(suggerimento);
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::StrongFocus);
        connect(b, &QToolButton::clicked, this, [this, i] { cmdAction_Click(i); });
        cmdAction[i] = b;
    };
    pulsante(0, QStyle::SP_FileDialogNewFolder, QStringLiteral("Aggiungi il Numeratore"));
    pulsante(1, QStyle::SP_TrashIcon, QStringLiteral("Elimina il Numeratore selezionato"));
    pulsante(2, QStyle::SP_DialogApplyButton, QStringLiteral("Imposta il Numero dell'anno"));

    lswElenco = new cListView(this);
    lswElenco->setObjectName(QStringLiteral("lswElenco"));
    // One selected row at most, to match the single key kept in m_lRidScelto.
    lswElenco->setSelectionMode(QAbstractItemView::SingleSelection);
    lswElenco->setMinimumHeight(twips(3600));
    lswElenco->addColumn(QStringLiteral("Descrizione"), twips(3600));
    lswElenco->addColumn(QStringLiteral("Numero"), twips(1100));
    lswElenco->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lswElenco->header()->setStretchLastSection(false);
    lswElenco->setRootIsDecorated(false);

    auto* capDescrizione = new QLabel(QStringLiteral("Descrizione"), this);
    lblDescrizione = new QLabel(this);
    lblDescrizione->setObjectName(QStringLiteral("lblDescrizione"));
    lblDescrizione->setAutoFillBackground(true);
    lblDescrizione->setFrameShape(QFrame::Panel);
    lblDescrizione->setFrameShadow(QFrame::Sunken);
    lblDescrizione->setStyleSheet(QStringLiteral("QLabel#lblDescrizione { background-color: rgb(224, 224, 224); "
                                                 "padding: 2px; }"));
    lblDescrizione->setMinimumHeight(22);

    auto* capNumero = new QLabel(QStringLiteral("Numero"), this);
    txtNumero = new QLineEdit(this);
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtNumero->setMaximumWidth(twips(1500));

    cmdClose = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Chiudi"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // As an auto-default button it would be clicked by Enter pressed in one of the text boxes, and
    // the window would close.
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // Layout: the working year, the new counter's description, the list,
    // then the picked counter with its number.
    auto* rigaAnno = new QHBoxLayout;
    rigaAnno->addWidget(capAnno);
    rigaAnno->addWidget(lblAnno);
    rigaAnno->addStretch();

    auto* rigaNuovo = new QHBoxLayout;
    rigaNuovo->addWidget(capNuovo);
    rigaNuovo->addWidget(txtDescrizione, 1);
    rigaNuovo->addWidget(cmdAction[0]);

    auto* scelto = new QGridLayout;
    scelto->addWidget(capDescrizione, 0, 0);
    scelto->addWidget(lblDescrizione, 0, 1, 1, 3);
    scelto->addWidget(capNumero, 1, 0);
    scelto->addWidget(txtNumero, 1, 1);
    scelto->addWidget(cmdAction[2], 1, 2, Qt::AlignLeft);
    scelto->addWidget(cmdAction[1], 1, 3, Qt::AlignRight);
    scelto->setColumnStretch(3, 1);

    auto* rigaFine = new QHBoxLayout;
    rigaFine->addStretch();
    rigaFine->addWidget(cmdClose);

    auto* l = new QVBoxLayout(this);
    l->addLayout(rigaAnno);
    l->addLayout(rigaNuovo);
    l->addWidget(lswElenco, 1);
    l->addLayout(scelto);
    l->addLayout(rigaFine);
    resize(twips(5400), twips(6600));

    // Tab goes from the new description through the list to the picked counter's number; setting
    // (2) comes before deleting (1), as on screen.
    setTabOrder(txtDescrizione, cmdAction[0]);
    setTabOrder(cmdAction[0], lswElenco);
    setTabOrder(lswElenco, txtNumero);
    setTabOrder(txtNumero, cmdAction[2]);
    setTabOrder(cmdAction[2], cmdAction[1]);
    setTabOrder(cmdAction[1], cmdClose);

    // Opening: the wrappers, the working year, the list; the first row is
    // picked.
    try {
        m_txtDescrizione = new cTextBox(this);
        m_txtDescrizione->setTextBoxRef(txtDescrizione);
        m_txtNumero = new cTextBox(this);
        m_txtNumero->setTextBoxRef(txtNumero);
        m_txtNumero->setTypeFormat(cTextBox::Intero);
        m_txtNumero->setSeparatoreMigliaia(false);
    } catch (...) {
        // The constructor goes on after the report, so the list is still loaded.
        segnalaEccezione(kModulo, QStringLiteral("Form_Load"));
    }
    // The label also holds the working year for the rest of the window: bindList, addNewNumeratore
    // and getNewNumeroByNumeratore read it from here, so it must be filled before the first
    // bindList.
    lblAnno->setText(gAnnoCorrente);
    QFont f = lswElenco->font();
    f.setBold(gUsaGrassetto != 0);
    lswElenco->setFont(f);

    // Covers moves with the keyboard. A null item, sent when the list no longer has a current row,
    // leaves the choice as it was.
    connect(lswElenco, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) {
                if (item)
                    scegliRiga(item);
            });
    // A click on the row that is already current gives no currentItemChanged. After a visit to the
    // description box that click must still pick the row and enable its buttons again.
    connect(lswElenco, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { scegliRiga(item); });
    connect(lswElenco, &QTreeWidget::itemDoubleClicked, this, [this] { lswElenco_DblClick(); });
    txtDescrizione->installEventFilter(this);

    // Comes first so that with an empty list the window stays without a key and with deleting and
    // setting disabled.
    nessunaScelta();
    bindList(-1);
    if (lswElenco->rowCount() > 0) {
        lswElenco->setCurrentItem(lswElenco->row(0));
        // Called directly as well, because setCurrentItem gives no signal if the row is already
        // the current one.
        scegliRiga(lswElenco->row(0));
    }
    // Starting in the description box instead would run txtDescrizione_Click and disable the
    // buttons of the row just picked.
    lswElenco->setFocus();
}

bool frmNumeratori::eventFilter(QObject* watched, QEvent* event)
{
    // Going into the new counter's description switches the buttons to
    // adding (by mouse or by keyboard alike).
    if (watched == txtDescrizione && event->type() == QEvent::FocusIn)
        txtDescrizione_Click();
    // The focus event is only observed; it goes on so that the box still handles it.
    return QDialog::eventFilter(watched, event);
}

// The common entry of the three buttons. Exceptions must not leave a Qt slot, so whatever an
// action throws is reported here.
void frmNumeratori::cmdAction_Click(int index)
{
    try {
        switch (index) {
        case 0: addNewNumeratore(); break;
        case 1: delNumeratore(); break;
        case 2: getNewNumeroByNumeratore(); break;
        default: break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdAction_Click"));
    }
}

// Reloads the whole list and selects the row whose RID is given; callers pass -1 when no row is
// wanted.
void frmNumeratori::bindList(qint32 lRidDaSelezionare)
{
    CursoreAttesa attesa;
    lswElenco->setEnabled(false);
    // With the list's signals blocked, clearing, filling and selecting do not run scegliRiga. The
    // lower panel and m_lRidScelto therefore keep their old values, and the caller has to bring
    // them into line.
    const QSignalBlocker blocco(lswElenco);
    RecordsetPtr rs;
    try {
        lswElenco->clearRows();
        // The number comes from a sub-select so that a counter without a Contatori row for this
        // year is still listed; an inner join would drop it.
        rs = ado().getNewRecordset(
            QStringLiteral("SELECT Numeratori.RID, Numeratori.DESCRIZIONE, (Select Contatori.Numero From Contatori "
                           "Where Anno = ")
                + cAdoSqlServer::quoteText(lblAnno->text())
                + QStringLiteral(" AND Contatori.FK_NUMERATORE = Numeratori.RID) as  Numero From Numeratori "
                                 "ORDER BY Numeratori.DESCRIZIONE "),
            origine("bindList"));
        QTreeWidgetItem* daSelezionare = nullptr;
        for (; rs && !rs->isEOF(); rs->MoveNext()) {
            const qint64 rid = rs->integer(QStringLiteral("RID"));
            // The row key carries the RID behind a two-character prefix: RID 12 gives "L_12".
            // scegliRiga depends on that form.
            QTreeWidgetItem* item =
                lswElenco->addRow(QStringLiteral("L_") + QString::number(rid),
                                  {rs->text(QStringLiteral("DESCRIZIONE")),
                                   QString::number(rs->integer(QStringLiteral("Numero")))});
            if (!item)
                continue;
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            if (rid == lRidDaSelezionare)
                daSelezionare = item;
        }
        if (daSelezionare) {
            lswElenco->setCurrentItem(daSelezionare);
            lswElenco->scrollToItem(daSelezionare);
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("bindList"));
    }
    // These steps stand after the catch so that a failed read also closes its recordset and gives
    // the list back to the user.
    chiudiRecordset(rs);
    ado().disconnect();
    lswElenco->setEnabled(true);
}

// Makes the row the target of deleting and number setting.
void frmNumeratori::scegliRiga(QTreeWidgetItem* item)
{
    if (!item)
        return;
    QString chiave = cListView::rowKey(item);
    // Cuts the prefix "L_" off: "L_12" becomes "12", and the key 12.
    chiave.remove(0, 2);
    m_lRidScelto = qint32(valTesto(chiave));
    txtNumero->setProperty("Tag", chiave);
    txtNumero->setText(QString::number(qint64(valTesto(item->text(1)))));
    lblDescrizione->setText(item->text(0));
    cmdAction[0]->setEnabled(false);
    cmdAction[1]->setEnabled(true);
    cmdAction[2]->setEnabled(true);
}

// The key -1 lies below the 1 that delNumeratore and getNewNumeroByNumeratore require, so both
// return at once. The add button keeps its state.
void frmNumeratori::nessunaScelta()
{
    m_lRidScelto = -1;
    txtNumero->setProperty("Tag", QString());
    txtNumero->clear();
    lblDescrizione->clear();
    cmdAction[1]->setEnabled(false);
    cmdAction[2]->setEnabled(false);
}

void frmNumeratori::lswElenco_DblClick()
{
    if (!lswElenco->currentItem())
        return;
    // The clicks have already picked the row. The old number is selected so that typing replaces
    // it.
    txtNumero->selectAll();
    setFocusSafe(txtNumero);
}

// Only the buttons change; the picked row and its key stay, and a click on the row brings its
// buttons back.
void frmNumeratori::txtDescrizione_Click()
{
    cmdAction[0]->setEnabled(true);
    cmdAction[1]->setEnabled(false);
    cmdAction[2]->setEnabled(false);
}

// Compares with the loaded rows, exactly and with case: "Fatture" and "fatture" are two different
// counters here.
bool frmNumeratori::controllaPresenzaNum(const QString& sDescrizione)
{
    for (int i = 0; i < lswElenco->rowCount(); ++i)
        if (lswElenco->row(i)->text(0) == sDescrizione)
            return true;
    return false;
}

void frmNumeratori::addNewNumeratore()
{
    // The text as typed is kept for the messages, while the trimmed one is checked and stored: "
    // Fatture " is inserted as "Fatture".
    const QString digitata = txtDescrizione->text();
    const QString descrizione = digitata.trimmed();
    if (descrizione.isEmpty()) {
        msgInformazione(QStringLiteral("Attenzione!! bisogna digitare una descrizione per il nuovo Numeratore che si "
                                       "vuole inserire."));
        setFocusSafe(txtDescrizione);
        return;
    }
    if (controllaPresenzaNum(descrizione)) {
        msgInformazione(QStringLiteral("Il Numeratore [") + digitata + QStringLiteral("] è gia' presente!"));
        return;
    }
    if (!msgDomanda(QStringLiteral("Aggiungere il Numeratore [") + digitata + QStringLiteral("] all'elenco?")))
        return;

    const QString src = origine("addNewNumeratore");
    bool fatto = false;
    {
        CursoreAttesa attesa;
        const QString anno = lblAnno->text();
        // The result is true only when both inserts succeed; if the counter's own row fails, &&
        // skips the yearly one.
        fatto = eseguiTransazione(ado(), src, [&] {
            // With a highest key of 7 the new one is 8. On an empty table MAX gives null, which
            // toInt() turns into 0, so the first key is 1, the lowest the other methods accept.
            const qint32 rid = ado().getValueBySQL(QStringLiteral("SELECT MAX(RID) FROM Numeratori"), src).toInt() + 1;
            // The key chosen here is the counter's key: the yearly row refers
            // to it, whatever the driver reports as the last key written.
            return ado().executeSQL(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (")
                                        + QString::number(rid) + QStringLiteral(", ")
                                        + cAdoSqlServer::quoteText(descrizione) + QStringLiteral(")"),
                                    src)
                && ado().executeSQL(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO, `NOTE`) VALUES (")
                                        + QString::number(rid) + QStringLiteral(", ") + cAdoSqlServer::quoteText(anno)
                                        + QStringLiteral(", 0, ") + cAdoSqlServer::quoteText(kNota) + QStringLiteral(")"),
                                    src);
        });
    }
    // On failure the typed description stays in its box and the list is not reloaded.
    if (!fatto)
        return;
    txtDescrizione->clear();
    // The reload selects no row, so the earlier key must not remain as a hidden target.
    nessunaScelta();
    bindList(-1);
}

// Removes the picked counter together with its numbers of every year, provided that the user
// agrees and no document type uses it.
void frmNumeratori::delNumeratore()
{
    QTreeWidgetItem* item = lswElenco->currentItem();
    // The key drives the statements and the row gives the name for the messages, so both are
    // needed.
    if (m_lRidScelto < 1 || !item)
        return;
    const QString testo = item->text(0);
    if (!msgDomanda(QStringLiteral("Eliminare il Numeratore [") + testo + QStringLiteral("] all'elenco?")))
        return;

    const QString src = origine("delNumeratore");
    const QString chiave = QString::number(m_lRidScelto);
    RecordsetPtr rs =
        ado().getNewRecordset(QStringLiteral("SELECT DESCRIZIONE FROM TipoDocumenti WHERE NCONTATORE = ") + chiave, src);
    // Without a recordset it is unknown whether document types use the counter, so nothing is
    // deleted. An empty recordset, by contrast, lets the deletion go on.
    if (!rs) {
        ado().disconnect();
        return;
    }
    QStringList tipi;
    for (; !rs->isEOF(); rs->MoveNext())
        tipi << rs->text(QStringLiteral("DESCRIZIONE"));
    // The names are already copied into tipi, so the recordset can be closed before a message
    // waits for the user or the transaction starts.
    chiudiRecordset(rs);
    ado().disconnect();
    if (!tipi.isEmpty()) {
        MsgBox(QStringLiteral("Impossibile eliminare il numeratore selezionato [") + testo + QStringLiteral("].\r")
                   + QStringLiteral("Esistono relazioni con il documento [") + tipi.join(QStringLiteral(" - "))
                   + QStringLiteral("]"),
               MsgButtons::Ok, MsgIcon::Critical);
        return;
    }

    bool fatto = false;
    {
        CursoreAttesa attesa;
        // The yearly rows refer to the counter through FK_NUMERATORE, so they go before it. The
        // condition names no year, which takes the rows of all years.
        fatto = eseguiTransazione(ado(), src, [&] {
            return ado().executeSQL(QStringLiteral("DELETE FROM Contatori WHERE FK_NUMERATORE = ") + chiave, src)
                && ado().executeSQL(QStringLiteral("DELETE FROM Numeratori WHERE RID = ") + chiave, src);
        });
    }
    if (!fatto)
        return;
    nessunaScelta();
    bindList(-1);
    // The first row is picked as at opening. When the last counter is gone, the panel stays empty
    // and its buttons disabled.
    if (lswElenco->rowCount() > 0) {
        lswElenco->setCurrentItem(lswElenco->row(0));
        scegliRiga(lswElenco->row(0));
    }
}

// Sets the picked counter's number for the working year, updating its Contatori row or inserting
// one when the year has none yet.
void frmNumeratori::getNewNumeroByNumeratore()
{
    if (m_lRidScelto < 1)
        return;
    const double valore = valTesto(txtNumero->text());
    // A counter below 0 would hand out 0, the value that tells a save its
    // number failed: every document of its types would then fail to save.
    if (valore < 0) {
        msgAttenzione(QStringLiteral("Attenzione!! il Numero non può essere minore di zero."));
        setFocusSafe(txtNumero);
        return;
    }
    // The highest number accepted is 2147483646, so that one more still fits in a qint32. The test
    // is made on the double, before the conversion below.
    if (valore > double(std::numeric_limits<qint32>::max() - 1)) {
        msgAttenzione(QStringLiteral("Attenzione!! il Numero è troppo grande."));
        setFocusSafe(txtNumero);
        return;
    }
    // The cast drops a fraction: 12.9 would be written as 12.
    const QString numero = QString::number(qint64(valore));
    const QString chiave = QString::number(m_lRidScelto);
    const QString anno = cAdoSqlServer::quoteText(lblAnno->text());
    const QString src = origine("getNewNumeroByNumeratore");
    // Tells a failed read from a failed write. It stays false if the yearly row could not be
    // looked up, and the method then ends without touching the list. After a failed write the list
    // is reloaded all the same.
    bool letto = false;
    eseguiTransazione(ado(), src, [&] {
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT RID FROM Contatori WHERE ANNO = ") + anno + QStringLiteral(" AND FK_NUMERATORE = ")
                + chiave,
            src);
        letto = bool(rs);
        if (!rs)
            return false;
        // Taken before the recordset is closed, because the choice between insert and update comes
        // after that.
        const bool esiste = !rs->isEOF();
        chiudiRecordset(rs);
        ado().disconnect();
        if (!esiste)
            return ado().executeSQL(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO, `NOTE`) VALUES (")
                                        + chiave + QStringLiteral(", ") + anno + QStringLiteral(", ") + numero
                                        + QStringLiteral(", ") + cAdoSqlServer::quoteText(kNota) + QStringLiteral(")"),
                                    src);
        // Both conditions are needed: the same counter has rows for other years, whose numbers
        // must not change.
        return ado().executeSQL(QStringLiteral("UPDATE Contatori SET NUMERO = ") + numero
                                    + QStringLiteral(" WHERE FK_NUMERATORE = ") + chiave
                                    + QStringLiteral(" AND  ANNO = ") + anno,
                                src);
    });
    if (!letto)
        return;
    // The list shows what the table holds, with the picked counter selected.
    bindList(m_lRidScelto);
}
