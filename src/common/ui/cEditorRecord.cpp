/*
 * Runs a window that edits one table row: a code, a description and the fields an editor adds.
 * legaTesto and legaNumero bind boxes to columns in m_legami, and that list drives the clearing,
 * the SELECT, the INSERT and the UPDATE, so boxes must be bound before apri loads a row. The key
 * in lblRID tells a stored row (above 0) from a new one (-1). showData and newRecord replace the
 * content after asking about changes; saveRecord and deleteRecord act on that key. Hooks with
 * plain defaults let an editor step in.
 */
#include "cEditorRecord.h"

#include "bCampi.h"
#include "bFinestre.h"
#include "bLunghezzeCampi.h"
#include "bUtilitaUi.h"
#include "cTextBox.h"
#include "frmRicerca.h"
#include "common/bEditori.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The hourglass while a read or a write runs; restored when the operation
// ends, whatever its outcome, and before any message is shown.
class cClessidra
{
public:
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { rilascia(); }
    // May run before the destructor does. Override cursors are stacked, so m_attiva keeps the
    // second call from taking off a cursor set by someone else.
    void rilascia()
    {
        if (m_attiva)
            QApplication::restoreOverrideCursor();
        m_attiva = false;
    }
    // A copy would restore the cursor a second time.
    cClessidra(const cClessidra&) = delete;
    cClessidra& operator=(const cClessidra&) = delete;

private:
    bool m_attiva = true;
};

// Releases the connection that getNewRecordset opened, on every path.
struct cRilasciaConnessione {
    ~cRilasciaConnessione() { ado().disconnect(); }
};

// The index is the one comando takes: 0 new, 1 save, 2 delete, 3 reload, 4 print. kIcone keeps the
// same order.
const char* const kDidascalie[5] = {"Nuovo [F2]", "Salva [F5]", "Elimina [F7]", "Aggiorna [F11]", "Stampa"};
const QStyle::StandardPixmap kIcone[5] = {QStyle::SP_FileIcon, QStyle::SP_DialogSaveButton, QStyle::SP_TrashIcon,
                                          QStyle::SP_BrowserReload, QStyle::SP_FileDialogContentsView};

} // namespace

// Builds the frame without showing or filling it, which is left to apri. Fields an editor adds
// later go into the grid under the two rows made here.
cEditorRecord::cEditorRecord(cImpostazioniEditor impostazioni, QMdiArea* mdi)
    : QWidget(nullptr), m_imp(std::move(impostazioni)), m_mdi(mdi)
{
    setObjectName(m_imp.sModulo);
    setWindowTitle(m_imp.sTitolo);

    auto* esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(0, 0, 0, 0);
    esterno->setSpacing(0);
    TXPanelContainer1 = new QScrollArea(this);
    TXPanelContainer1->setObjectName(QStringLiteral("TXPanelContainer1"));
    TXPanelContainer1->setWidgetResizable(true);
    TXPanelContainer1->setFrameShape(QFrame::NoFrame);
    esterno->addWidget(TXPanelContainer1);

    picCont = new QWidget;
    picCont->setObjectName(QStringLiteral("picCont"));
    auto* corpo = new QVBoxLayout(picCont);
    corpo->setContentsMargins(6, 4, 6, 6);
    corpo->setSpacing(6);

    fraMain = new QGroupBox(m_imp.sRiquadro, picCont);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    m_griglia = new QGridLayout(fraMain);
    m_griglia->setHorizontalSpacing(6);
    m_griglia->setVerticalSpacing(4);
    m_griglia->setColumnStretch(1, 1);
    corpo->addWidget(fraMain);

    // Code with the browse button, then the description.
    txtCodice = new QLineEdit;
    txtCodice->setObjectName(QStringLiteral("txtCodice"));
    // The limited lengths are stored back in m_imp because the box widths and the bindings below
    // use them too.
    m_imp.lunghezzaCodice = lunghezzaLimitata(m_imp.lunghezzaCodice, m_imp.sTabella, QStringLiteral("CODICE"));
    m_imp.lunghezzaDescrizione =
        lunghezzaLimitata(m_imp.lunghezzaDescrizione, m_imp.sTabella, QStringLiteral("DESCRIZIONE"));
    txtCodice->setMaxLength(m_imp.lunghezzaCodice);
    // The width follows the code's length up to 20 characters: a code of 8 gets 12 average
    // characters, one of 50 gets 24.
    txtCodice->setFixedWidth(fontMetrics().averageCharWidth() * (qMin(m_imp.lunghezzaCodice, 20) + 4));
    cmdSfoglia = new QPushButton;
    cmdSfoglia->setObjectName(QStringLiteral("cmdSfoglia0"));
    cmdSfoglia->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdSfoglia->setToolTip(QStringLiteral("Cerca [F3]"));
    // A picture button beside the field: Enter and Tab go from the code
    // straight to the description.
    cmdSfoglia->setFocusPolicy(Qt::ClickFocus);
    aggiungiRiga({{m_imp.sEtichettaCodice, txtCodice}, {QString(), cmdSfoglia}});

    txtDescrizione = new QLineEdit;
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    txtDescrizione->setMaxLength(m_imp.lunghezzaDescrizione);
    aggiungiRiga({{m_imp.sEtichettaDescrizione, txtDescrizione}});

    // The command buttons and the key label, under the panel container:
    // in a main area lower than the fields, the fields scroll and the
    // buttons stay in view.
    auto* pulsanti = new QHBoxLayout;
    m_rigaPulsanti = pulsanti;
    pulsanti->setContentsMargins(6, 4, 6, 6);
    pulsanti->setSpacing(4);
    for (int i = 0; i < 5; ++i) {
        cmdCommand[i] = new QPushButton(QString::fromUtf8(kDidascalie[i]), this);
        cmdCommand[i]->setObjectName(QStringLiteral("cmdCommand%1").arg(i));
        cmdCommand[i]->setIcon(style()->standardIcon(kIcone[i]));
        cmdCommand[i]->setToolTip(i < 4 ? QString::fromUtf8(kDidascalie[i]) : QString());
        cmdCommand[i]->setAutoDefault(false);
        pulsanti->addWidget(cmdCommand[i]);
    }
    // Hidden rather than left out: the connections below and ordinaTabulazione count on all five
    // buttons.
    cmdCommand[4]->setVisible(m_imp.bPulsanteStampa);
    pulsanti->addStretch(1);
    lblRID = new QLabel(this);
    lblRID->setObjectName(QStringLiteral("lblRID"));
    lblRID->setFrameShape(QFrame::Panel);
    lblRID->setFrameShadow(QFrame::Sunken);
    lblRID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblRID->setMinimumWidth(fontMetrics().averageCharWidth() * 8);
    lblRID->setAutoFillBackground(true);
    QPalette p = lblRID->palette();
    p.setColor(QPalette::Window, QColor(224, 224, 224));
    p.setColor(QPalette::WindowText, QColor(96, 96, 96));
    lblRID->setPalette(p);
    lblRID->setToolTip(QStringLiteral("Chiave del record"));
    pulsanti->addWidget(lblRID);
    corpo->addStretch(1);
    // The scroll area takes ownership of picCont, which was made without a parent.
    TXPanelContainer1->setWidget(picCont);
    esterno->addLayout(pulsanti);

    // Leaving the code field is watched before the wrapper binds the box, so
    // that the wrapper has put the content in form when the frame reads it.
    txtCodice->installEventFilter(this);
    // Code and description are bound first, so they lead the column lists of the SQL texts.
    legaTesto(QStringLiteral("CODICE"), txtCodice, m_imp.lunghezzaCodice, m_imp.bCodiceMaiuscolo ? 1 : 0);
    m_wDescrizione = legaTesto(QStringLiteral("DESCRIZIONE"), txtDescrizione, m_imp.lunghezzaDescrizione,
                               m_imp.bDescrizioneMaiuscola ? 1 : 0);

    for (int i = 0; i < 4; ++i)
        connect(cmdCommand[i], &QPushButton::clicked, this, [this, i] { comando(i); });
    // The other actions catch their own exceptions; printRecord is called directly, so its
    // exceptions are caught here and do not escape into the event loop.
    connect(cmdCommand[4], &QPushButton::clicked, this, [this] {
        try {
            printRecord();
        } catch (...) {
            segnalaEccezione(modulo(), QStringLiteral("printRecord"));
        }
    });
    connect(cmdSfoglia, &QPushButton::clicked, this, [this] { sfoglia(); });

    // The window's one key filter: it sees every key of the window's
    // widgets before they do (see eventFilter).
    qApp->installEventFilter(this);
}

cEditorRecord::~cEditorRecord()
{
    qApp->removeEventFilter(this);
}

// ---------------------------------------------------------------------------
// Fields

void cEditorRecord::aggiungiRiga(const QList<QPair<QString, QWidget*>>& campi)
{
    if (campi.isEmpty())
        return;
    const int riga = m_griglia->rowCount();
    auto* box = new QHBoxLayout;
    box->setSpacing(6);
    bool elastico = false;
    for (qsizetype i = 0; i < campi.size(); ++i) {
        const auto& [sEtichetta, campo] = campi[i];
        if (!sEtichetta.isEmpty()) {
            auto* etichetta = new QLabel(sEtichetta);
            etichetta->setBuddy(campo);
            // The first label goes into the grid's column 0, so that the labels of the rows line
            // up. Later labels stand in the box, next to their own field.
            if (i == 0) {
                m_griglia->addWidget(etichetta, riga, 0);
            } else {
                box->addSpacing(8);
                box->addWidget(etichetta);
            }
        }
        // A field stretches only if its policy lets it expand and no maximum width holds it: a
        // plain QLineEdit does, one given a fixed width does not. This is read once, so a width
        // fixed after the row is added does not change the stretch.
        const bool largo = (campo->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
            && campo->maximumWidth() == QWIDGETSIZE_MAX;
        box->addWidget(campo, largo ? 1 : 0);
        elastico = elastico || largo;
    }
    // With no field to take the spare width, it goes after the last one, and the short fields stay
    // beside their labels.
    if (!elastico)
        box->addStretch(1);
    m_griglia->addLayout(box, riga, 1);
}

void cEditorRecord::aggiungiIntestazione(const QString& sTesto)
{
    const int riga = m_griglia->rowCount();
    auto* box = new QHBoxLayout;
    auto linea = [] {
        auto* l = new QFrame;
        l->setFrameShape(QFrame::HLine);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    box->addWidget(linea(), 1);
    box->addWidget(new QLabel(sTesto));
    box->addWidget(linea(), 1);
    // Spans both columns, so that the line runs over labels and fields alike.
    m_griglia->addLayout(box, riga, 0, 1, 2);
}

// A short field as wide as its characters (and a little room).
static void larghezzaCampo(QLineEdit* box, int maxLen)
{
    // A field of 10 characters gets the width of 13 zeros.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (maxLen + 3));
}

// Binds a box to a column: from here on it is cleared, read and written with the record. The
// result is null when bWrapperFrame is off, so a caller must test it before use.
cTextBox* cEditorRecord::legaTesto(const QString& sColonna, QLineEdit* box, int maxLen, int caseState, int tipo)
{
    maxLen = lunghezzaLimitata(maxLen, m_imp.sTabella, sColonna);
    box->setMaxLength(maxLen);
    // The code box keeps the width the constructor gave it, and boxes longer than 10 characters
    // keep their own.
    if (maxLen <= 10 && box != txtCodice)
        larghezzaCampo(box, maxLen);
    if (!m_imp.bWrapperFrame) {
        m_legami.append({sColonna, box, false, 0, QString()});
        return nullptr;
    }
    auto* w = new cTextBox(this);
    w->setTextBoxRef(box);
    if (tipo != 0)
        w->setTypeFormat(tipo);
    w->setCaseState(caseState);
    m_wrapper << w;
    m_legami.append({sColonna, box, false, 0, QString()});
    return w;
}

// Binds a number box, filled through formattaImporto with decimali places, written through
// getSqlNumber and cleared to sVuoto. Unlike legaTesto it makes a wrapper whatever bWrapperFrame
// says, and takes maxLen as given.
cTextBox* cEditorRecord::legaNumero(const QString& sColonna, QLineEdit* box, int maxLen, int decimali,
                                    const QString& sVuoto)
{
    box->setMaxLength(maxLen);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    larghezzaCampo(box, maxLen);
    auto* w = new cTextBox(this);
    w->setTextBoxRef(box);
    m_wrapper << w;
    m_legami.append({sColonna, box, true, decimali, sVuoto});
    return w;
}

// The setting reaches a wrapper already made; without one only m_imp changes.
void cEditorRecord::setDescrizioneMaiuscola(bool bMaiuscola)
{
    m_imp.bDescrizioneMaiuscola = bMaiuscola;
    if (m_wDescrizione)
        m_wDescrizione->setCaseState(bMaiuscola ? 1 : 0);
}

// deleteLater keeps the wrappers alive until control is back in the event loop, so that one still
// handling an event is not destroyed under it. The list and the pointer are emptied at once, so
// nothing here uses a wrapper about to go.
void cEditorRecord::rilasciaWrapper()
{
    for (const QPointer<cTextBox>& w : std::as_const(m_wrapper))
        if (w)
            w->deleteLater();
    m_wrapper.clear();
    m_wDescrizione = nullptr;
}

// ---------------------------------------------------------------------------
// Opening and showing

QMdiArea* cEditorRecord::areaMdiPrincipale()
{
    // The main window is recognised by its object name. Without it, or without an MDI area inside
    // it, the result is null and mostra goes on with no area.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            if (auto* mdi = w->findChild<QMdiArea*>())
                return mdi;
    return nullptr;
}

// Shows the window, then loads or clears it. PerFlag goes by bNuovo alone, PerChiave by whether
// lRid is above 0, and CaricaSempre calls showData in any case, which does nothing for a key below
// 1. sElemento and bNuovo are kept for the signal that closeEvent sends.
void cEditorRecord::apri(qint32 lRid, bool bNuovo, const QString& sElemento)
{
    try {
        // The table name is joined into the SQL texts as it stands, not quoted as values are, so a
        // name that is not plain is refused before the window appears.
        if (!nomeSqlSemplice(m_imp.sTabella))
            throw cErrore(5, QStringLiteral("Nome di tabella non valido: ") + m_imp.sTabella, m_imp.sModulo);
        m_sElemento = sElemento;
        m_bNuovo = bNuovo;
        setObjectName(m_imp.sModulo);
        setWindowTitle(m_imp.sTitolo);
        mostra();
        switch (m_imp.apertura) {
        case cImpostazioniEditor::Apertura::PerFlag:
            if (bNuovo)
                newRecord();
            else
                showData(lRid, QString());
            break;
        case cImpostazioniEditor::Apertura::PerChiave:
            if (lRid > 0)
                showData(lRid, QString());
            else
                newRecord();
            break;
        case cImpostazioniEditor::Apertura::CaricaSempre:
            showData(lRid, QString());
            break;
        }
        // What the user types first goes into the first field: the code,
        // or the description when a loaded row locks the code.
        (txtCodice->isReadOnly() ? txtDescrizione : txtCodice)->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("startMe"));
    }
}

void cEditorRecord::mostra()
{
    if (m_bMostrato) {
        // Opened again while open: the same window comes forward.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            if (sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
        } else {
            raise();
            activateWindow();
        }
        return;
    }
    m_bMostrato = true;
    ordinaTabulazione();
    QMdiArea* mdi = m_mdi ? m_mdi.data() : areaMdiPrincipale();
    // The editor's width, and the height its fields need, within the space
    // there is: what does not fit scrolls in the panel container.
    // The fields' layouts settle before the body's size is read.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_griglia->activate();
    picCont->layout()->activate();
    const QSize contenuto = picCont->sizeHint();
    const QSize piede = m_rigaPulsanti->sizeHint();
    // The widest of the three wins: a set width of 500, fields of 620 and buttons of 560 give 620.
    // The heights are added because the buttons stand under the fields.
    QSize voluta(std::max({twips(m_imp.larghezzaTwips), contenuto.width(), piede.width()}),
                 contenuto.height() + piede.height());
    mostraInMdi(this, voluta, mdi);
    if (!mdi)
        activateWindow();
}

void cEditorRecord::ordinaTabulazione()
{
    // The fields in the order they were added, then the buttons: the frame's
    // buttons are made before an editor adds its own fields.
    QList<QWidget*> ordine;
    // The focus chain is a ring, so the walk ends when it comes back to this window. Only widgets
    // inside fraMain that accept Tab are taken, which leaves out the browse button with its
    // ClickFocus.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (fraMain->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            ordine << w;
    for (QPushButton* b : cmdCommand)
        ordine << b;
    // setTabOrder links two widgets at a time, so the pairs must be set from first to last.
    for (int i = 1; i < ordine.size(); ++i)
        QWidget::setTabOrder(ordine[i - 1], ordine[i]);
}

// Closing the sub-window closes the widget inside it as well, so closeEvent has its say on either
// path.
void cEditorRecord::chiudi()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// The close is refused when the user cancels the question about changes, or when the save chosen
// there fails. Once a close is accepted, m_bChiuso lets later ones through without asking,
// releasing or signalling again.
void cEditorRecord::closeEvent(QCloseEvent* event)
{
    if (!m_bChiuso && !chiediSalvataggioModifiche()) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_bChiuso)
        return;
    m_bChiuso = true;
    rilasciaWrapper();
    // Sent after m_bChiuso is set, so a receiver that closes the window again causes no second
    // signal.
    if (m_bNuovo && !lblRID->text().isEmpty())
        Q_EMIT evtUnloadWithRecord(m_sElemento, chiave());
}

// ---------------------------------------------------------------------------
// State

qint32 cEditorRecord::chiave() const
{
    // An empty or non-numeric label gives 0 and a cleared record gives -1, so a stored row is told
    // by a key above 0, not by comparing with one value.
    return lblRID->text().trimmed().toInt();
}

QString cEditorRecord::origine(const QString& sProcedura) const
{
    return m_imp.sModulo + u'.' + sProcedura;
}

void cEditorRecord::aggiornaDidascalia(const QString& sDescrizione)
{
    setWindowTitle(didascalia(sDescrizione));
}

// With the title Clienti and the description Nord the caption is "Clienti: Nord"; with no
// description, or with the setting off, it is the title alone.
QString cEditorRecord::didascalia(const QString& sDescrizione) const
{
    if (m_imp.bDidascaliaConDescrizione && !sDescrizione.isEmpty())
        return m_imp.sTitolo + QStringLiteral(": ") + sDescrizione;
    return m_imp.sTitolo;
}

// Turns the window into a record not yet stored. pulisciCampi comes last, so that what an editor
// sets there prevails over the clearing done here. m_bModificato is not touched: showData and
// newRecord reset it afterwards.
void cEditorRecord::pulisciTutto()
{
    lblRID->setText(QStringLiteral("-1"));
    for (const Legame& l : std::as_const(m_legami))
        l.box->setText(l.numero ? l.vuoto : QString());
    if (!m_imp.bCodiceDigitato)
        txtCodice->setText(QStringLiteral("(Auto)"));
    pulisciCampi();
}

// ---------------------------------------------------------------------------
// Loading

QString cEditorRecord::sqlCarica() const
{
    // The columns follow the order of binding, and the text stops before any WHERE so that
    // leggiRecord can add its own. With only the frame's two fields it selects RID, CODICE,
    // DESCRIZIONE.
    QStringList colonne{QStringLiteral("RID")};
    for (const Legame& l : m_legami)
        colonne << l.colonna;
    return QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + m_imp.sTabella;
}

QString cEditorRecord::sqlRicerca() const
{
    // The order of the columns matters: cercaRecord names search column 2, which counted from 0 is
    // DESCRIZIONE.
    return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM ") + m_imp.sTabella
        + QStringLiteral(" ORDER BY DESCRIZIONE");
}

// Looks the row up by key when lRid is at least 1, otherwise by code, and returns its key, or 0
// when there is none. If several rows share the code, the first one is taken.
qint32 cEditorRecord::leggiRecord(qint32 lRid, const QString& sCodice)
{
    QString sql = sqlCarica();
    if (lRid >= 1)
        sql += QStringLiteral(" WHERE RID = ") + QString::number(lRid);
    else
        sql += QStringLiteral(" WHERE CODICE = ") + cAdoSqlServer::quoteText(sCodice);
    sql += QStringLiteral(" ORDER BY CODICE ");
    // Declared before the query, so that the connection is released even if getNewRecordset
    // throws.
    cRilasciaConnessione rilascio;
    RecordsetPtr rs = ado().getNewRecordset(sql, origine(QStringLiteral("showData")));
    qint32 trovata = 0;
    if (rs && !rs->isEOF()) {
        // The boxes are cleared only once a row is there, so a code that matches nothing leaves
        // the user's input in place.
        pulisciTutto();
        trovata = qint32(rs->integer(QStringLiteral("RID")));
        for (const Legame& l : std::as_const(m_legami))
            l.box->setText(l.numero ? formattaImporto(rs->value(l.colonna), l.decimali) : rs->text(l.colonna));
        // Runs after the bound boxes are filled and before the recordset is closed, so the hook
        // can use both.
        mostraCampi(*rs);
    }
    chiudiRecordset(rs);
    return trovata;
}

// The counterpart of leggiRecord for an editor's own query. sSql must end where a condition can
// follow, as after WHERE or AND: with alias T and key 7 it gains " T.RID = 7". The query must
// return RID, CODICE and DESCRIZIONE; everything else is shown by the function passed as mostra.
qint32 cEditorRecord::leggiTestata(QString sSql, const QString& sAlias, qint32 lRid, const QString& sCodice,
                                   const std::function<void(const cRecordset&)>& mostra)
{
    if (lRid >= 1)
        sSql += QStringLiteral(" ") + sAlias + QStringLiteral(".RID = ") + QString::number(lRid);
    else
        sSql += QStringLiteral(" ") + sAlias + QStringLiteral(".CODICE = ") + cAdoSqlServer::quoteText(sCodice);
    RecordsetPtr rs = ado().getNewRecordset(sSql, modulo() + QStringLiteral(".showData"));
    cRilasciaConnessione rilascio;
    // Nothing has been cleared yet, so the window keeps its content when no row is found.
    if (!rs || rs->isEOF())
        return 0;
    const cRecordset& r = *rs;
    // Only the key, the code and the description are cleared here. Other bound boxes keep their
    // text unless pulisciCampi or mostra replaces it.
    lblRID->setText(QStringLiteral("-1"));
    txtCodice->clear();
    txtDescrizione->clear();
    pulisciCampi();
    const qint32 trovata = qint32(r.integer(QStringLiteral("RID")));
    txtCodice->setText(r.text(QStringLiteral("CODICE")));
    txtDescrizione->setText(r.text(QStringLiteral("DESCRIZIONE")));
    mostra(r);
    chiudiRecordset(rs);
    return trovata;
}

// The button comes without a parent and without a connection. Adding it to a row gives it its
// parent; the caller connects the click.
QPushButton* cEditorRecord::pulsanteSfogliaCampo(const QString& sNome)
{
    auto* b = new QPushButton;
    b->setObjectName(sNome);
    b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setToolTip(QStringLiteral("Cerca [F3]"));
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

// Loads a row by key, or by code when lRid is below 1; with neither it does nothing. When no row
// is found, the key, the boxes and the changed mark are left alone and no message is shown here.
void cEditorRecord::showData(qint32 lRid, const QString& sCodice)
{
    try {
        if (lRid < 1 && sCodice.isEmpty())
            return;
        if (!chiediSalvataggioModifiche())
            return;
        // Made after the question, so that the hourglass is not on while the user answers.
        cClessidra clessidra;
        const qint32 trovata = leggiRecord(lRid, sCodice);
        if (trovata > 0) {
            lblRID->setText(QString::number(trovata));
            // Reset after the boxes are filled: whatever the filling did to the mark, a row just
            // read counts as unchanged.
            m_bModificato = false;
            // Where codes are typed, the code of a stored row is locked; newRecord unlocks it.
            txtCodice->setReadOnly(m_imp.bCodiceDigitato);
            aggiornaDidascalia(txtDescrizione->text());
        }
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("showData"));
    }
}

// Tells the caller whether it may replace the content. Without changes, or without a question set,
// it may. Yes allows it only if the save succeeds, No allows it unsaved, and any other answer
// stops it. No leaves m_bModificato set, so the caller has to reset it.
bool cEditorRecord::chiediSalvataggioModifiche()
{
    if (m_imp.sDomandaModifiche.isEmpty() || !m_bModificato)
        return true;
    switch (MsgBox(m_imp.sDomandaModifiche, MsgButtons::YesNoCancel, MsgIcon::Question)) {
    case MsgResult::Yes: return saveRecord();
    case MsgResult::No: return true;
    default: return false;
    }
}

// A false result means that the user kept the current record, that the save asked for failed, or
// that an error was reported.
bool cEditorRecord::newRecord()
{
    try {
        if (!chiediSalvataggioModifiche())
            return false;
        pulisciTutto();
        m_bModificato = false;
        aggiornaDidascalia(QString());
        txtCodice->setReadOnly(false);
        txtCodice->setFocus(Qt::OtherFocusReason);
        return true;
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("newRecord"));
        return false;
    }
}

// Goes through showData and so asks about unsaved changes first. On a record not yet stored
// nothing happens: the key is -1 and the code passed is empty.
void cEditorRecord::refreshRecord()
{
    try {
        showData(chiave(), QString());
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("refreshRecord"));
    }
}

// Trims the code and, for a new record, tries to load the row that has it: " A10 " becomes "A10",
// and a row with that code takes the place of what was typed so far.
void cEditorRecord::esciDaCodice()
{
    const QString codice = txtCodice->text().trimmed();
    if (codice != txtCodice->text())
        txtCodice->setText(codice);
    // Only a record not yet stored is replaced by the row of its code: a
    // stored row, or one just saved, keeps what the user typed.
    if (!m_imp.bCaricaDaCodice || chiave() > 0 || codice.isEmpty())
        return;
    showData(0, codice);
}

void cEditorRecord::sfoglia()
{
    try {
        const qint32 lRid = cercaRecord(sqlRicerca());
        if (lRid > 0)
            showData(lRid, QString());
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("cmdSfoglia_Click"));
    }
}

qint32 cEditorRecord::cercaRecord(const QString& sSql)
{
    // Modal over the window: no empty first row, no "&Nuovo", the
    // description as search column, the dialog's own caption and widths.
    frmRicerca f(this);
    f.startMe(sSql, 0, false, false, 2, QString(), QString(), false);
    // A key of 0 or below becomes 0, which sfoglia takes as nothing chosen.
    return f.RID() > 0 ? f.RID() : 0;
}

// ---------------------------------------------------------------------------
// Checking and saving

bool cEditorRecord::controllaInserimento()
{
    try {
        QStringList righe;
        // Code and description are both required only where the user types the codes. The lines
        // are collected so that one message can show them together.
        if (m_imp.bCodiceDigitato && txtCodice->text().trimmed().isEmpty())
            righe << rigaObbligatorio(m_imp.sObbligatorioCodice);
        if (m_imp.bCodiceDigitato && txtDescrizione->text().trimmed().isEmpty())
            righe << rigaObbligatorio(m_imp.sObbligatorioDescrizione);
        // A false result ends the check at once, and the lines collected so far are not shown.
        if (!verificaCampi(righe))
            return false;
        if (righe.isEmpty())
            return true;
        MsgBox(messaggioAttenzione(righe), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("controllaInserimento"));
        return false;
    }
}

// Column names are compared without regard to case, so colonneUniche may spell them differently
// from the bindings. A number is returned as the text in its box, and a column that is not bound
// gives an invalid QVariant.
QVariant cEditorRecord::valoreUnico(const QString& sColonna) const
{
    for (const Legame& l : m_legami)
        if (l.colonna.compare(sColonna, Qt::CaseInsensitive) == 0)
            return l.box->text();
    return QVariant();
}

QString cEditorRecord::messaggioDuplicato() const
{
    return QStringLiteral("Impossibile salvare: il codice \"") + txtCodice->text()
        + QStringLiteral("\" è già usato da un altro record.");
}

// Inserts when lRid is 0 or below, otherwise updates that row. The result is the row's key;
// saveRecord takes 0 or less as a failed write.
qint32 cEditorRecord::scriviRecord(qint32 lRid)
{
    QList<QPair<QString, QString>> valori;
    // Values become SQL literals here, and both statements join them as they stand. Anything
    // valoriDaScrivere adds must therefore already be a literal.
    for (const Legame& l : std::as_const(m_legami))
        valori.append({l.colonna, l.numero ? cAdoSqlServer::getSqlNumber(l.box->text())
                                           : cAdoSqlServer::quoteText(l.box->text())});
    // The hook receives the whole list before either statement is built, so it can add, change or
    // drop columns for insert and update alike.
    valoriDaScrivere(valori);
    if (lRid <= 0) {
        // Both lists grow in the same loop, so each literal stands at the position of its column.
        QStringList colonne, letterali;
        for (const auto& [c, v] : std::as_const(valori)) {
            colonne << c;
            letterali << v;
        }
        const QString sql = QStringLiteral("INSERT INTO ") + m_imp.sTabella + QStringLiteral(" (")
            + colonne.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + letterali.join(QStringLiteral(", "))
            + QStringLiteral(") ");
        return ado().getIDByInsert(sql, origine(QStringLiteral("saveRecord")), QStringLiteral("RID"), m_imp.sTabella);
    }
    // For key 7 and the pairs (CODICE, x) and (DESCRIZIONE, y) the statement ends in SET CODICE =
    // x, DESCRIZIONE = y WHERE RID = 7.
    QStringList coppie;
    for (const auto& [c, v] : std::as_const(valori))
        coppie << c + QStringLiteral(" = ") + v;
    const QString sql = QStringLiteral("UPDATE ") + m_imp.sTabella + QStringLiteral(" SET ")
        + coppie.join(QStringLiteral(", ")) + QStringLiteral(" WHERE RID = ") + QString::number(lRid);
    return ado().executeSQL(sql, origine(QStringLiteral("saveRecord"))) ? lRid : 0;
}

// Checks, asks for confirmation, looks for duplicates, writes, then lets dopoSalvataggio finish.
// The first step that fails ends the save with false, and m_bModificato is reset only after all of
// them.
bool cEditorRecord::saveRecord()
{
    try {
        if (!controllaInserimento())
            return false;
        if (!confermaSalvataggio())
            return false;
        cClessidra clessidra;
        // Read before the write, because the label is overwritten below and dopoSalvataggio must
        // still learn whether the row was new.
        const qint32 lRid = chiave();
        if (!m_imp.colonneUniche.isEmpty()) {
            QList<QPair<QString, QVariant>> valori;
            for (const QString& c : std::as_const(m_imp.colonneUniche))
                valori.append({c, valoreUnico(c)});
            const std::optional<bool> doppio =
                esisteDuplicato(m_imp.sTabella, valori, lRid, origine(QStringLiteral("saveRecord")));
            // No value means that the check gave no answer; the save stops rather than go on
            // without knowing.
            if (!doppio)
                return false;
            if (*doppio) {
                clessidra.rilascia();
                MsgBox(messaggioDuplicato(), MsgButtons::Ok, MsgIcon::Exclamation);
                return false;
            }
        }
        // A failed write has been reported; the window stays as it is, the
        // key of a record not yet stored too.
        const qint32 scritta = scriviRecord(lRid);
        if (scritta <= 0)
            return false;
        // From here on the record counts as stored. Even if dopoSalvataggio refuses, the key is in
        // place and the next save is an UPDATE, not a second INSERT.
        lblRID->setText(QString::number(scritta));
        clessidra.rilascia();
        if (!dopoSalvataggio(lRid <= 0))
            return false;
        // Must come before refreshRecord: showData would otherwise ask about the changes just
        // saved, and a Yes would start the save over again.
        m_bModificato = false;
        if (m_imp.bRicaricaDopoSalvataggio)
            refreshRecord();
        return true;
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("saveRecord"));
        return false;
    }
}

// ---------------------------------------------------------------------------
// Deleting

bool cEditorRecord::consentiEliminazione()
{
    // Rows whose key is listed in chiaviProtette cannot be deleted from this window.
    if (!m_imp.chiaviProtette.contains(chiave()))
        return true;
    MsgBox(QStringLiteral("Impossibile eliminare questo record"), MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

QString cEditorRecord::domandaEliminazione() const
{
    return QStringLiteral("Eliminare il record ") + txtCodice->text() + u'?';
}

bool cEditorRecord::eliminaRecord(qint32 lRid)
{
    // A row other tables still name is refused by the database; the access
    // object tells the user so, and the record stays.
    return ado().executeSQL(QStringLiteral("DELETE FROM ") + m_imp.sTabella + QStringLiteral(" WHERE RID = ")
                                + QString::number(lRid),
                            origine(QStringLiteral("deleteRecord")));
}

// Returns true only when a stored row has been deleted. A record not yet stored has nothing to
// delete: the window is cleared and the result is false.
bool cEditorRecord::deleteRecord()
{
    try {
        const qint32 lRid = chiave();
        if (lRid <= 0) {
            newRecord();
            return false;
        }
        // bDomandaPrimaDelDivieto only decides whether the refusal comes before or after the
        // question. Exactly one of the two checks applies, so a protected row is stopped either
        // way.
        if (!m_imp.bDomandaPrimaDelDivieto && !consentiEliminazione())
            return false;
        if (MsgBox(domandaEliminazione(), MsgButtons::YesNo, MsgIcon::Information) != MsgResult::Yes)
            return false;
        if (m_imp.bDomandaPrimaDelDivieto && !consentiEliminazione())
            return false;
        {
            // The block ends the hourglass before the hook and newRecord run, since newRecord may
            // ask a question.
            cClessidra clessidra;
            if (!eliminaRecord(lRid))
                return false;
        }
        // The key and the boxes still show the deleted row at this point, so the hook can read
        // them; newRecord clears them next.
        dopoEliminazione();
        newRecord();
        return true;
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("deleteRecord"));
        return false;
    }
}

// ---------------------------------------------------------------------------
// Default hooks

void cEditorRecord::mostraCampi(const cRecordset&) {}
void cEditorRecord::pulisciCampi() {}
void cEditorRecord::controllaCampi(QStringList&) {}

// The default leaves the verdict to the lines that controllaCampi adds. An editor that replaces
// this hook must call controllaCampi itself if those lines are to count.
bool cEditorRecord::verificaCampi(QStringList& righe)
{
    controllaCampi(righe);
    return true;
}
void cEditorRecord::valoriDaScrivere(QList<QPair<QString, QString>>&) const {}
bool cEditorRecord::confermaSalvataggio() { return true; }
bool cEditorRecord::dopoSalvataggio(bool) { return true; }
void cEditorRecord::dopoEliminazione() {}
// The result says whether the index is known, not whether the action succeeded: a save stopped by
// the checks still gives true.
bool cEditorRecord::comando(int indice)
{
    switch (indice) {
    case 0: newRecord(); return true;
    case 1: saveRecord(); return true;
    case 2: deleteRecord(); return true;
    case 3: refreshRecord(); return true;
    case 4: printRecord(); return true;
    default: return false;
    }
}

void cEditorRecord::printRecord() {}
// Returning true takes the key away from the frame, while false lets tasto go on with it.
bool cEditorRecord::tastoEditor(QWidget*, QKeyEvent*) { return false; }

// ---------------------------------------------------------------------------
// Keys

bool cEditorRecord::tasto(QWidget* campo, QKeyEvent* k, bool bPremuto)
{
    // The editor is asked first, on press and on release, so it can take over even F5 or Escape.
    if (tastoEditor(campo, k))
        return true;
    const int key = k->key();
    if (bPremuto) {
        switch (key) {
        // click() does nothing on a disabled button, so each key obeys the state of its button.
        case Qt::Key_F2: cmdCommand[0]->click(); return true;
        case Qt::Key_F5: cmdCommand[1]->click(); return true;
        case Qt::Key_F7: cmdCommand[2]->click(); return true;
        case Qt::Key_F11: cmdCommand[3]->click(); return true;
        case Qt::Key_Escape: chiudi(); return true;
        case Qt::Key_F3:
            // Browsing on key down in the code field: its key up (which the
            // search dialog usually takes) must not browse a second time.
            m_bIgnoraRilascioF3 = campo == txtCodice;
            if (campo == txtCodice) {
                cmdSfoglia->click();
                return true;
            }
            return false;
        default: return false;
        }
    }
    // Holding F3 down produces repeated releases; only the real one counts.
    if (key != Qt::Key_F3 || k->isAutoRepeat())
        return false;
    if (m_bIgnoraRilascioF3) {
        m_bIgnoraRilascioF3 = false;
        return true;
    }
    // With bSfogliaConF3 the search opens from the window's other fields too, on the release of
    // the key. A press in the code field has already opened it and is caught above.
    if (!m_imp.bSfogliaConF3)
        return false;
    cmdSfoglia->click();
    return true;
}

// Being installed on the application too, the filter sees the events of its other windows as well.
// It must return false for whatever does not concern this one, or it would block them.
bool cEditorRecord::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (watched == txtCodice && t == QEvent::FocusOut) {
        // The user leaving the field, not the window losing the activation
        // or closing.
        if (!m_bChiuso && !focusEsterno(event) && isVisible()) {
            try {
                esciDaCodice();
            } catch (...) {
                segnalaEccezione(modulo(), QStringLiteral("txtCodice_LostFocus"));
            }
        }
        // The box must still receive the event to finish losing the focus.
        return false;
    }
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Each open editor answers only to keys aimed at itself or at widgets inside it. isAncestorOf
    // is false across window borders, so a dialog opened over this window keeps its own keys.
    if (!w || m_bChiuso || (w != this && !isAncestorOf(w)))
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (t == QEvent::ShortcutOverride) {
        // The frame's keys reach the window even when the main window has
        // menu shortcuts on them.
        switch (k->key()) {
        case Qt::Key_F2: case Qt::Key_F3: case Qt::Key_F5: case Qt::Key_F7: case Qt::Key_F11: case Qt::Key_Escape:
            // An accepted override makes Qt deliver the key as an ordinary KeyPress, which comes
            // through here again and reaches tasto.
            event->accept();
            return true;
        default: return false;
        }
    }
    try {
        return tasto(w, k, t == QEvent::KeyPress);
    } catch (...) {
        segnalaEccezione(modulo(), t == QEvent::KeyPress ? QStringLiteral("Form_KeyDown") : QStringLiteral("Form_KeyUp"),
                         infoTastoGiu(k));
        // After an error the key counts as handled, so the field does not act on it as well.
        return true;
    }
}
