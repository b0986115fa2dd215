/*
 * Shows the rows of a caller's query one page at a time, lets the cashier search and mark them,
 * and hands back the chosen keys in sRid. startMe sets the columns, loads the first page and
 * blocks until scegli, esci or nuovoElemento ends the dialog. Searching and paging both go through
 * fillGrid, which builds the statement from the search text and the row at the page's edge, reads
 * it with leggi and replaces the rows only when some were found. Keyboard, on-screen keys and
 * mouse all end in these same methods, and the list's event filter turns the page when an arrow is
 * used at its edge.
 */
#include "frmRicerca.h"

#include "CTextBox.h"
#include "bScorrimento.h"
#include "client/startup/bPrezziClient.h"
#include "client/startup/bRicercaClient.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "common/cModelloTabella.h"
#include "common/ui/bFinestre.h"
#include "common/ui/cFiltroTasti.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmRicerca");
constexpr qint32 kSfondo = 0xC0FFFF;
constexpr qint32 kFocus = 0xC0FFC0;
// The mark of a row: light blue (FFC0C0 as 00BBGGRR).
const QColor kMarcata(0xC0, 0xC0, 0xFF);
// Twips in a pixel on the screens the layouts were measured on.
constexpr int kTwipsPerPixel = 15;
// The marker column.
constexpr int kLarghezzaMarcatore = 410;

// The buttons take no focus, so a tap leaves the caret in the search box. They are not
// auto-default either, because Enter in a dialog would otherwise click one of them.
QPushButton* pulsante(QWidget* parent, const QString& nome, const QString& testo)
{
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumSize(48, 44);
    return b;
}

QPushButton* figura(QWidget* parent, const QString& nome, QStyle::StandardPixmap icona, const QString& suggerimento)
{
    auto* b = pulsante(parent, nome, QString());
    b->setIcon(parent->style()->standardIcon(icona));
    b->setIconSize(QSize(28, 28));
    b->setToolTip(suggerimento);
    return b;
}

// A value of a field as the list shows it.
QString testoValore(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    // A date with time 00:00 is shown without the time. Floating-point values keep 15 significant
    // digits, which hides binary noise: 0.1 + 0.2 is shown as 0,3 and 12.5 as 12,5.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return formattaData(v);
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.time() == QTime(0, 0) ? formattaData(v) : formattaDataOra(v);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
    default:
        return v.toString();
    }
}

// The caption of a layout part without its alignment sign.
QString senzaSegno(const QString& s)
{
    return s.startsWith(u'<') || s.startsWith(u'>') ? s.mid(1) : s;
}

} // namespace

frmRicerca::frmRicerca(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Ricerca"));
    setModal(true);
    // Over every other window of the till.
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowStaysOnTopHint);

    txtRicerca = new QLineEdit(this);
    txtRicerca->setObjectName(QStringLiteral("txtRicerca"));
    txtRicerca->setFont(QFont(QStringLiteral("Courier New"), 16));
    m_txtRicerca = new CTextBox(this);
    // The wrapper is bound before the dialog adds its own event filter below; Qt calls the filter
    // installed last first, so swapping the two would let the wrapper see Enter before the search
    // does.
    m_txtRicerca->textBoxRef(txtRicerca);
    m_txtRicerca->txtBGColor(kSfondo);
    m_txtRicerca->txtGotFocusColor(kFocus);
    m_txtRicerca->cancelTabStep(true);
    // Enter searches: seen here before the wrapper, which would move on.
    txtRicerca->installEventFilter(this);

    lblDesc = new QLabel(this);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->setMinimumWidth(120);
    QFont grassetto = lblDesc->font();
    grassetto.setBold(true);
    lblDesc->setFont(grassetto);

    chkCodiceProdotto = new QCheckBox(QStringLiteral("... F4"), this);
    chkCodiceProdotto->setObjectName(QStringLiteral("chkCodiceProdotto"));
    chkCodiceProdotto->setFocusPolicy(Qt::NoFocus);
    // The tick only changes how the next search matches; the list is not read again here, and the
    // focus goes back to the box so that Enter can start it.
    connect(chkCodiceProdotto, &QCheckBox::clicked, this, [this] { m_txtRicerca->setFocus(); });

    m_modello = new cModelloTabella<cRigaRicerca>({}, this);
    // Sorting in the view stays off because paging takes the first and last rows as the limits of
    // the page; another order on screen would make the next page start from the wrong row.
    m_modello->setOrdinabile(false);
    m_modello->setAltroRuolo([](const cRigaRicerca& r, int, int ruolo) -> QVariant {
        if (ruolo == Qt::BackgroundRole)
            return r.marcata ? QVariant(kMarcata) : QVariant(QColor(Qt::white));
        return {};
    });
    flxRicerca = new QTableView(this);
    flxRicerca->setObjectName(QStringLiteral("flxRicerca"));
    flxRicerca->setSelectionBehavior(QAbstractItemView::SelectRows);
    flxRicerca->setSelectionMode(QAbstractItemView::SingleSelection);
    flxRicerca->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxRicerca->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    flxRicerca->verticalHeader()->hide();
    flxRicerca->verticalHeader()->setDefaultSectionSize(36);
    flxRicerca->horizontalHeader()->setHighlightSections(false);
    flxRicerca->horizontalHeader()->setStretchLastSection(true);
    flxRicerca->setFont(QFont(flxRicerca->font().family(), 12));
    flxRicerca->setTabKeyNavigation(false);
    colonneLeggibili(flxRicerca);
    flxRicerca->installEventFilter(this);
    // A single click toggles the mark, and without multiple selection that already chooses the
    // row. With it, the first click of a double click has toggled the row before scegli collects
    // the marked ones.
    connect(flxRicerca, &QTableView::clicked, this, [this] { marca(); });
    connect(flxRicerca, &QTableView::doubleClicked, this, [this] {
        if (m_bMultiSel)
            scegli();
    });

    cmdInvio = figura(this, QStringLiteral("cmdInvio"), QStyle::SP_FileDialogContentsView, QStringLiteral("Cerca"));
    cmdSelect = figura(this, QStringLiteral("cmdSelect"), QStyle::SP_DialogApplyButton, QStringLiteral("Scegli"));
    cmdEsci = figura(this, QStringLiteral("cmdEsci"), QStyle::SP_DialogCancelButton, QStringLiteral("Esci"));
    cmdSu = figura(this, QStringLiteral("cmdSu"), QStyle::SP_ArrowUp, QStringLiteral("Pagina precedente"));
    cmdDown = figura(this, QStringLiteral("cmdDown"), QStyle::SP_ArrowDown, QStringLiteral("Pagina successiva"));
    cmdNuovo = figura(this, QStringLiteral("cmdNuovo"), QStyle::SP_DialogResetButton, QStringLiteral("Svuota"));
    cmdDel = figura(this, QStringLiteral("cmdDel"), QStyle::SP_ArrowBack, QStringLiteral("Cancella"));
    cmdNuovoElemento = pulsante(this, QStringLiteral("cmdNuovoElemento"), QStringLiteral("NUOVO"));
    connect(cmdInvio, &QPushButton::clicked, this, [this] { fillGrid(-1); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { scegli(); });
    connect(cmdEsci, &QPushButton::clicked, this, [this] { esci(); });
    connect(cmdSu, &QPushButton::clicked, this, [this] { paginaPrecedente(); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { paginaSuccessiva(); });
    connect(cmdNuovo, &QPushButton::clicked, this, [this] {
        txtRicerca->clear();
        m_txtRicerca->setFocus();
    });
    // Removes the last character wherever the caret stands; on an empty box nothing happens.
    connect(cmdDel, &QPushButton::clicked, this, [this] {
        QString t = txtRicerca->text();
        t.chop(1);
        txtRicerca->setText(t);
    });
    connect(cmdNuovoElemento, &QPushButton::clicked, this, [this] { nuovoElemento(); });

    // The on-screen keyboard: digits, the letters in keyboard order, blank.
    const QString righeTasti[] = {QStringLiteral("1234567890"), QStringLiteral("QWERTYUIOP"),
                                  QStringLiteral("ASDFGHJKL"), QStringLiteral("ZXCVBNM")};
    auto* tastiera = new QVBoxLayout;
    tastiera->setSpacing(4);
    for (const QString& r : righeTasti) {
        auto* riga = new QHBoxLayout;
        riga->addStretch();
        for (const QChar c : r) {
            // The name uses the number of keys made so far, so it has to be built before the key
            // is added: "1" is tasto0, "0" is tasto9, "Q" is tasto10, and the blank after the 36
            // others is tasto36.
            auto* b = pulsante(this, QStringLiteral("tasto%1").arg(tasto.size()), QString(c));
            b->setFont(QFont(b->font().family(), 14));
            connect(b, &QPushButton::clicked, this, [this, c] { tastoPremuto(QString(c)); });
            tasto << b;
            riga->addWidget(b);
        }
        riga->addStretch();
        tastiera->addLayout(riga);
    }
    auto* spazio = pulsante(this, QStringLiteral("tasto%1").arg(tasto.size()), QStringLiteral(" "));
    spazio->setMinimumWidth(360);
    spazio->setToolTip(QStringLiteral("Spazio"));
    connect(spazio, &QPushButton::clicked, this, [this] { tastoPremuto(QStringLiteral(" ")); });
    tasto << spazio;
    auto* rigaSpazio = new QHBoxLayout;
    rigaSpazio->addStretch();
    rigaSpazio->addWidget(spazio);
    rigaSpazio->addStretch();
    tastiera->addLayout(rigaSpazio);

    // The banner belongs to no layout: it floats over the list, and mostraNessuna places it each
    // time.
    pctNessuna = new QLabel(QStringLiteral("NESSUNA CORRISPONDENZA TROVATA!"), this);
    pctNessuna->setObjectName(QStringLiteral("pctNessuna"));
    pctNessuna->setAlignment(Qt::AlignCenter);
    pctNessuna->setStyleSheet(QStringLiteral(
        "QLabel { background: #FFFFC0; color: #C00000; border: 2px solid #C00000; font-size: 20pt; "
        "font-weight: bold; padding: 16px; }"));
    pctNessuna->hide();

    tmrFocus = new QTimer(this);
    tmrFocus->setObjectName(QStringLiteral("tmrFocus"));
    tmrFocus->setSingleShot(true);
    tmrFocus->setInterval(250);
    connect(tmrFocus, &QTimer::timeout, this, [this] { m_txtRicerca->setFocus(); });
    tmrNessuna = new QTimer(this);
    tmrNessuna->setObjectName(QStringLiteral("tmrNessuna"));
    // Starting a running timer begins its interval again, so a second failed search keeps the
    // banner up for another full two seconds.
    tmrNessuna->setSingleShot(true);
    tmrNessuna->setInterval(2000);
    connect(tmrNessuna, &QTimer::timeout, this, [this] {
        pctNessuna->hide();
        m_bNessuna = false;
    });

    // Layout: the search line, the list with the page buttons beside it,
    // the keyboard with the command buttons.
    auto* ricerca = new QHBoxLayout;
    ricerca->addWidget(lblDesc);
    ricerca->addWidget(txtRicerca, 1);
    ricerca->addWidget(cmdDel);
    ricerca->addWidget(cmdNuovo);
    ricerca->addWidget(cmdInvio);
    ricerca->addWidget(chkCodiceProdotto);
    auto* pagine = new QVBoxLayout;
    pagine->addWidget(cmdSu);
    pagine->addStretch();
    pagine->addWidget(cmdDown);
    auto* elenco = new QHBoxLayout;
    elenco->addWidget(flxRicerca, 1);
    elenco->addLayout(pagine);
    auto* comandi = new QVBoxLayout;
    comandi->addWidget(cmdSelect);
    comandi->addWidget(cmdEsci);
    comandi->addStretch();
    comandi->addWidget(cmdNuovoElemento);
    auto* sotto = new QHBoxLayout;
    sotto->addLayout(tastiera, 1);
    sotto->addLayout(comandi);
    auto* l = new QVBoxLayout(this);
    l->addLayout(ricerca);
    l->addLayout(elenco, 1);
    l->addLayout(sotto);
    resize(1000, 700);

    // The window's keys, before its controls.
    auto* tasti = new cFiltroTasti(this);
    tasti->lega(Qt::Key_Escape, [this] { esci(); });
    tasti->lega(Qt::Key_F4, [this] { chkCodiceProdotto->click(); });
    tasti->lega(Qt::Key_PageDown, [this] { paginaSuccessiva(); });
    tasti->lega(Qt::Key_PageUp, [this] { paginaPrecedente(); });
    // Ctrl+1 picks grid column 2, the first with a caption, because the marker and the key come
    // before it. A digit beyond the last column is ignored by colonnaDiRicerca.
    for (int i = 1; i <= 9; ++i)
        tasti->lega(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_0 + i)), [this, i] { colonnaDiRicerca(i + 1); });
    tasti->lega(QKeyCombination(Qt::ControlModifier, Qt::Key_Right), [this] {
        scrollOrizzontale(flxRicerca, flxRicerca->horizontalScrollBar()->singleStep(), 0);
    });
    tasti->lega(QKeyCombination(Qt::ControlModifier, Qt::Key_Left), [this] {
        scrollOrizzontale(flxRicerca, flxRicerca->horizontalScrollBar()->singleStep(), 1);
    });
}

frmRicerca::~frmRicerca() = default;

void frmRicerca::startMe(const QString& m_sSql, const QString& sCampoSearch, const QString& m_sCampoOrder,
                         bool m_bMultiSel, bool bNuovo, int m_iPosOrder, bool m_bOrderDesc,
                         const QString& sJoinAddInfo, int m_iTipoRicerca, qint32 m_lIDContropartita,
                         qint32 m_lIDMagazzino)
{
    Q_UNUSED(sCampoSearch);
    Q_UNUSED(m_lIDMagazzino);
    // The parameters have the names of the members and hide them, so each assignment needs
    // "this->"; without it the member would keep the value of the previous call.
    this->m_sSql = m_sSql;
    this->m_sCampoOrder = m_sCampoOrder;
    this->m_iPosOrder = m_iPosOrder;
    this->m_bOrderDesc = m_bOrderDesc;
    // Marking several rows needs both the caller's request and the program-wide setting.
    this->m_bMultiSel = m_bMultiSel && gMultiSel >= 1;
    this->m_iTipoRicerca = m_iTipoRicerca;
    this->m_lIDContropartita = m_lIDContropartita;
    // Query columns are counted from 1 here, with the key as the first: position 1 gives column 2,
    // while 0 falls back to column 3. leggi takes one off again to get the cursor index.
    m_iColOrder = m_iPosOrder > 0 ? m_iPosOrder + 1 : 3;
    m_bAlBordo = false;

    // The order matters: the captions must be known before the grid is built and the label is set,
    // and the grid must have its columns before the first page is read. That page is loaded before
    // exec, so the window opens already filled.
    getAddInfoCOls(sJoinAddInfo);
    impostaGriglia();
    // The third column (the description) is searched until another is chosen.
    m_iColRicerca = 3;
    lblDesc->setText(senzaSegno(m_captions.value(1)));
    fillGrid(-1);
    cmdNuovoElemento->setVisible(bNuovo);
    exec();
}

void frmRicerca::getAddInfoCOls(const QString& sJoinAddInfo)
{
    try {
        m_captions.clear();
        m_larghezze.clear();
        // Each part is a caption and a width in twips, divided by the character 00A4. A caption
        // ">PREZZO" with width 900 becomes a right-aligned column of 60 pixels; a width that is
        // missing or not a number counts as 0. A text with fewer than two parts gives the default
        // layout.
        const QStringList parti = sJoinAddInfo.split(u'|');
        if (!sJoinAddInfo.isEmpty() && parti.size() >= 2) {
            for (const QString& p : parti) {
                const QStringList pezzi = p.split(QChar(0x00A4));
                m_captions << pezzi.value(0);
                m_larghezze << pezzi.value(1).trimmed().toInt();
            }
            return;
        }
        // The default layout: the widths of the captions as the format
        // string pads them.
        const QFontMetrics fm(flxRicerca->font());
        m_captions << QStringLiteral("<CODICE") << QStringLiteral("<DESCRIZIONE");
        // The measured pixels are turned into twips so that both layouts go through the same
        // division in impostaGriglia.
        m_larghezze << fm.horizontalAdvance(QStringLiteral("CODICE       ")) * kTwipsPerPixel
                    << fm.horizontalAdvance(QStringLiteral("DESCRIZIONE                                     "))
                * kTwipsPerPixel;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getAddInfoCOls"));
    }
}

void frmRicerca::impostaGriglia()
{
    QVector<ColonnaTabella<cRigaRicerca>> colonne;
    // Reads a cell by position; a row with fewer cells than columns shows an empty text there.
    auto cella = [](int c) { return [c](const cRigaRicerca& r) { return r.celle.value(c); }; };
    colonne.append({QString(), kLarghezzaMarcatore / kTwipsPerPixel, Qt::AlignLeft | Qt::AlignVCenter, cella(0)});
    colonne.append({QStringLiteral("RID"), 0, Qt::AlignLeft | Qt::AlignVCenter, cella(1)});
    for (int i = 0; i < m_captions.size(); ++i) {
        const QString c = m_captions.at(i);
        const Qt::Alignment a = c.startsWith(u'>') ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        // Cells 0 and 1 are the marker and the key, so caption i shows cell i + 2. A negative
        // width is raised to 0 before it is turned into pixels.
        colonne.append({senzaSegno(c), std::max(0, m_larghezze.value(i)) / kTwipsPerPixel, a, cella(i + 2)});
    }
    m_modello->setColonne(colonne);
    // The old rows go together with the old columns, since their cells were read for another
    // layout; a first search that fails therefore leaves an empty list.
    m_modello->svuota();
    impostaColonne(flxRicerca, m_modello);
    flxRicerca->setSortingEnabled(false);
    coloriEvidenza();
}

void frmRicerca::coloriEvidenza()
{
    // The highlight: white with red text when rows are marked, light blue
    // with the normal text otherwise.
    QPalette p = flxRicerca->palette();
    if (m_bMultiSel) {
        p.setColor(QPalette::Highlight, Qt::white);
        p.setColor(QPalette::HighlightedText, Qt::red);
    } else {
        p.setColor(QPalette::Highlight, kMarcata);
        p.setColor(QPalette::HighlightedText, p.color(QPalette::Text));
    }
    // Both groups get the same colours, so the current row looks the same when the window is not
    // the active one.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(g, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    }
    flxRicerca->setPalette(p);
}

// Reads the rows of one statement, at most iMassimo of them, or without a limit when it is 0. pOk
// turns true only at the very end, so an empty result with pOk true means no match, and with pOk
// false a failed read.
QVector<cRigaRicerca> frmRicerca::leggi(const QString& sql, const QVariantList& parametri, int iMassimo, bool* pOk)
{
    QVector<cRigaRicerca> righe;
    *pOk = false;
    CursorePtr c = ado().apriCursore(sql, parametriBase + parametri, kModulo + QStringLiteral(".fillGrid"));
    if (!c)
        return righe;
    // The marker, the key and one cell for each caption; with the two default captions a row has 4
    // cells.
    const int nCelle = int(m_captions.size()) + 2;
    const int iOrdine = m_iColOrder - 1;
    const bool bProdotti = m_iTipoRicerca == 1;
    int iCodice = -1, iDescrizione = -1;
    while (c->next()) {
        if (iMassimo > 0 && righe.size() >= iMassimo)
            break;
        if (bProdotti && iCodice < 0) {
            // Product rows are filled by column name, so the query may return its columns in any
            // order; a name that is not found leaves the cell empty.
            iCodice = c->indice(QStringLiteral("CODICE"));
            iDescrizione = c->indice(QStringLiteral("DESCRIZIONE"));
        }
        cRigaRicerca r;
        // Key and order value are kept as the database returned them, apart from the formatted
        // cells, because fillGrid hands them back as the limit of the next page.
        r.chiave = c->valore(0);
        r.ordine = iOrdine >= 0 && iOrdine < c->colonne() ? c->valore(iOrdine) : QVariant();
        r.celle << QString() << c->testo(0);
        if (bProdotti) {
            r.celle << (iCodice >= 0 ? c->testo(iCodice) : QString())
                    << (iDescrizione >= 0 ? c->testo(iDescrizione) : QString());
        } else {
            for (int i = 1; i < c->colonne() && r.celle.size() < nCelle; ++i)
                r.celle << testoValore(c->valore(i));
        }
        righe << r;
    }
    // A read that breaks off halfway gives no rows at all, so a partial page is not taken for a
    // whole one.
    if (!c->ok())
        return {};
    c->chiudi();
    if (bProdotti && !righe.isEmpty()) {
        // Stock and prices once the rows are read: the customer's terms read
        // once for the page.
        const cCondizioniCliente cliente = getCondizioniCliente(m_lIDContropartita);
        for (cRigaRicerca& r : righe) {
            Currency prezzo, prezzoIva;
            double giacenza = 0;
            getDatiProdotto(cliente, qint32(r.chiave.toLongLong()), gIDMagazzino, prezzo, prezzoIva, giacenza);
            r.celle << formattaImporto(giacenza, 2) << formattaImporto(QVariant::fromValue(prezzo), 2)
                    << formattaImporto(QVariant::fromValue(prezzoIva), 2);
        }
    }
    // A product row now has 7 cells: marker, key, code, description, stock and two prices. With
    // the default layout the last three are cut; a layout with five captions shows them all.
    for (cRigaRicerca& r : righe)
        while (r.celle.size() > nCelle)
            r.celle.removeLast();
    *pOk = true;
    return righe;
}

// Loads a page and returns true only when the list has new rows. When nothing is found or the read
// fails, the rows on show stay. The wait cursor and the stopped repainting must be undone on each
// way out: the early return, the exception and the normal end.
bool frmRicerca::fillGrid(int iDirection)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    flxRicerca->setUpdatesEnabled(false);
    bool bTrovato = false;
    try {
        cConfinePagina confine;
        if (iDirection == PaginaPrecedente || iDirection == PaginaSuccessiva) {
            const int n = righe();
            if (n == 0) {
                flxRicerca->setUpdatesEnabled(true);
                QApplication::restoreOverrideCursor();
                return false;
            }
            // The next page starts after the last row shown, the previous one before the first;
            // both need a row, hence the return above when the list is empty.
            const cRigaRicerca& r = m_modello->riga(iDirection == PaginaSuccessiva ? n - 1 : 0);
            confine.valore = r.ordine;
            confine.chiave = r.chiave;
        } else {
            // A value other than the two page directions, such as the -1 used by the callers,
            // means a new search from the start.
            iDirection = DaInizio;
        }
        const int tipo = ado().TipoServer();
        const QString testo = txtRicerca->text();
        const bool bContiene = chkCodiceProdotto->isChecked();
        const cSqlPagina p = sqlPagina(m_sSql, m_iColRicerca, testo, bContiene, iDirection, confine, m_sCampoOrder,
                                       m_bOrderDesc, tipo);
        bool ok = false;
        QVector<cRigaRicerca> trovate = leggi(p.sql, p.parametri, 0, &ok);
        if (ok && versoNulli(iDirection, m_bOrderDesc, confine) && (p.righe == 0 || trovate.size() < p.righe)) {
            // The page goes on among the rows without an order value.
            const int resto = p.righe == 0 ? 0 : p.righe - int(trovate.size());
            const cSqlPagina coda = sqlCodaNulli(m_sSql, m_iColRicerca, testo, bContiene, iDirection, m_sCampoOrder,
                                                 m_bOrderDesc, tipo, resto);
            // This read overwrites ok: if it fails, the rows already found are dropped too and the
            // list stays as it was.
            trovate += leggi(coda.sql, coda.parametri, resto, &ok);
        }
        if (ok && !trovate.isEmpty()) {
            // The previous page is read backwards from the first row shown, so it is turned round
            // to stand in list order.
            if (iDirection == PaginaPrecedente)
                std::reverse(trovate.begin(), trovate.end());
            // The columns stay: only the rows change, and the highlight
            // that a mark had coloured.
            m_modello->imposta(trovate);
            if (m_bMultiSel)
                coloriEvidenza();
            vaiARiga(0);
            bTrovato = true;
        } else if (ok) {
            mostraNessuna();
        }
    } catch (...) {
        flxRicerca->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        segnalaEccezione(kModulo, QStringLiteral("fillGrid"));
        return false;
    }
    flxRicerca->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    return bTrovato;
}

void frmRicerca::mostraNessuna()
{
    m_bNessuna = true;
    // The search can run before the window first shows: its layout has not
    // placed the grid yet, and the panel would land off the window's left.
    if (layout())
        layout()->activate();
    // List and banner are both children of the dialog, so the list's geometry can be used for the
    // banner without conversion.
    const QRect g = flxRicerca->geometry();
    pctNessuna->adjustSize();
    // Centred on the list, but whole inside the dialog: a list narrower
    // than the banner would push it past the dialog's left edge.
    if (pctNessuna->width() > width()) {
        pctNessuna->setWordWrap(true);
        pctNessuna->resize(width(), pctNessuna->heightForWidth(width()));
    }
    QPoint p = g.center() - QPoint(pctNessuna->width() / 2, pctNessuna->height() / 2);
    p.setX(qBound(0, p.x(), width() - pctNessuna->width()));
    // The width was limited above, the height was not: the inner qMax keeps the upper bound from
    // falling below 0, which qBound does not allow.
    p.setY(qBound(0, p.y(), qMax(0, height() - pctNessuna->height())));
    pctNessuna->move(p);
    pctNessuna->show();
    pctNessuna->raise();
    tmrNessuna->start();
    // With the text selected, the next key typed replaces the search that found nothing.
    txtRicerca->selectAll();
}

int frmRicerca::righe() const
{
    return m_modello->rowCount();
}

int frmRicerca::colonne() const
{
    return m_modello->columnCount();
}

QString frmRicerca::testoCella(int riga, int colonna) const
{
    return m_modello->testo(riga, colonna);
}

bool frmRicerca::marcata(int riga) const
{
    return m_modello->valida(riga) && m_modello->riga(riga).marcata;
}

int frmRicerca::rigaCorrente() const
{
    const QModelIndex i = flxRicerca->currentIndex();
    // Returns -1 when the list has no current row, which scegli and marca test for.
    return i.isValid() ? i.row() : -1;
}

void frmRicerca::vaiARiga(int riga)
{
    if (!m_modello->valida(riga))
        return;
    // Column 2 is the first with a caption; the minimum keeps the index valid in a grid with fewer
    // columns.
    const int colonna = std::min(2, colonne() - 1);
    flxRicerca->setCurrentIndex(m_modello->index(riga, colonna));
    flxRicerca->selectRow(riga);
}

void frmRicerca::scegli()
{
    // Each key is followed by a bar: rows 12 and 15 give "12|15|", a single choice "12|". Only
    // rows now in the list are collected, not marks from a page since replaced. With multiple
    // selection and no mark the text stays empty, although the dialog ends as accepted.
    sRid.clear();
    const int r = rigaCorrente();
    if (righe() > 0 && r >= 0) {
        if (m_bMultiSel) {
            for (int i = 0; i < righe(); ++i)
                if (m_modello->riga(i).marcata)
                    sRid += m_modello->riga(i).chiave.toString() + u'|';
        } else {
            sRid += m_modello->riga(r).chiave.toString() + u'|';
        }
    }
    hide();
    QDialog::done(Accepted);
}

void frmRicerca::esci()
{
    // Emptied so that the caller does not find the keys of an earlier choice after leaving.
    sRid.clear();
    hide();
    QDialog::done(Rejected);
}

void frmRicerca::reject()
{
    // Closing the window from its frame also arrives here, so it clears the answer as the exit
    // button does.
    esci();
}

void frmRicerca::nuovoElemento()
{
    // The value has no closing bar, which sets it apart from a chosen key.
    sCodice = QStringLiteral("-1");
    sRid = QStringLiteral("-1");
    hide();
    QDialog::done(Accepted);
}

void frmRicerca::marca()
{
    const int r = rigaCorrente();
    if (r < 0 || !m_modello->valida(r))
        return;
    // The model does not notice a change made through the reference, so aggiornata has to follow
    // to get the row redrawn.
    m_modello->modifica(r).marcata = !m_modello->riga(r).marcata;
    m_modello->aggiornata(r);
    if (m_bMultiSel) {
        // The highlight takes the row's colour, so that the mark shows under it.
        QPalette p = flxRicerca->palette();
        const QColor c = m_modello->riga(r).marcata ? kMarcata : QColor(Qt::white);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            p.setColor(g, QPalette::Highlight, c);
        flxRicerca->setPalette(p);
        return;
    }
    // Without multiple selection the mark is the choice itself; scegli then takes the current row
    // and does not look at the mark.
    scegli();
}

void frmRicerca::paginaSuccessiva()
{
    fillGrid(PaginaSuccessiva);
}

void frmRicerca::paginaPrecedente()
{
    if (righe() > 0)
        fillGrid(PaginaPrecedente);
}

void frmRicerca::colonnaDiRicerca(int iColonna)
{
    // Only the column and its label change; the list is searched by it from the next search or
    // page on. With the two default captions there are 4 grid columns, so 2 and 3 are accepted and
    // 4 is refused.
    if (iColonna >= colonne())
        return;
    m_iColRicerca = iColonna;
    lblDesc->setText(senzaSegno(m_captions.value(iColonna - 2)));
    m_txtRicerca->setFocus();
}

void frmRicerca::tastoPremuto(const QString& sCaption)
{
    // Adds at the end, wherever the caret stands.
    txtRicerca->setText(txtRicerca->text() + sCaption);
}

bool frmRicerca::tastoLista(QKeyEvent* k)
{
    // The keypad flag is removed, so digits from the numeric keypad count as typing. Arrows carry
    // no text and fall through to the view, which moves the row.
    const Qt::KeyboardModifiers mod = k->modifiers() & ~Qt::KeypadModifier;
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        scegli();
        return true;
    case Qt::Key_Space:
        marca();
        return true;
    default:
        break;
    }
    const QString t = k->text();
    if (!t.isEmpty() && t.at(0).isPrint() && !(mod & (Qt::ControlModifier | Qt::AltModifier))) {
        // Typing in the list types into the search box, over its text.
        txtRicerca->setFocus();
        txtRicerca->selectAll();
        // The wrapper takes the text by reference, so it gets a local copy.
        QString c = t;
        m_txtRicerca->addChar(c);
        return true;
    }
    return false;
}

// Runs after the view has moved the row on the key press. With 20 rows, Down from row 18 to 19
// only sets m_bAlBordo on release; the next Down cannot move, and its release loads the next page.
// Releases from auto-repeat are skipped, so a key held down stops at the edge and does not run
// through the pages.
bool frmRicerca::rilascioLista(QKeyEvent* k)
{
    if (k->isAutoRepeat() || (k->key() != Qt::Key_Up && k->key() != Qt::Key_Down))
        return false;
    // Past the page's edge: a second arrow on the first (last) row turns to
    // the previous (next) page.
    const int r = rigaCorrente();
    const int n = righe();
    if (n > 0 && m_bAlBordo) {
        if (k->key() == Qt::Key_Up && r == 0) {
            // fillGrid puts the cursor on the first row; going up has to continue from the last
            // one, and only if a page was really loaded.
            if (fillGrid(PaginaPrecedente))
                vaiARiga(righe() - 1);
        } else if (k->key() == Qt::Key_Down && r == n - 1) {
            fillGrid(PaginaSuccessiva);
        }
    }
    const int ora = rigaCorrente();
    // Taken from the row after a possible page turn, so the flag describes the position from which
    // the next arrow starts.
    m_bAlBordo = righe() > 0 && (ora == 0 || ora == righe() - 1);
    return false;
}

bool frmRicerca::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtRicerca && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            m_txtRicerca->cancelTabStep(true);
            fillGrid(-1);
            // Consuming Enter keeps it from the wrapper and from the dialog.
            return true;
        }
        if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && righe() > 0) {
            // The arrows move the list's cursor: the list takes the focus.
            flxRicerca->setFocus();
            // The copy passes through this filter again as a key of the list and moves the row:
            // after a search, with row 0 current, Down in the box leads to row 1. The release then
            // goes to the list, which now has the focus.
            QKeyEvent copia(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
            QCoreApplication::sendEvent(flxRicerca, &copia);
            return true;
        }
    } else if (watched == flxRicerca) {
        if (event->type() == QEvent::KeyPress)
            return tastoLista(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::KeyRelease)
            return rilascioLista(static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

void frmRicerca::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus is given a quarter of a second after the window appears, and again each time it is
    // shown.
    tmrFocus->start();
}

} // namespace client
