/*
 * Builds the preview window, has a report laid out into pages and shows one page at a time as a
 * picture. startReport resolves the definition, gets it prepared and laid out into m_doc, and
 * keeps the arguments it used. changePage and zoomReport set the page index and the zoom, and
 * mostraPagina draws the page from those two values. Printing does not use m_doc: stampa hands the
 * kept arguments to stampaReport, so they must match the report on screen. startReport may change
 * the current printer, a setting outside the window, and closeEvent sets it again while releasing
 * the pages.
 */
#include "frmPreview.h"

#include "bStampa.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/cFiltroTasti.h"
#include "common/ui/cTextBox.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "platform/cConnectionString.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"
#include "platform/cReportDefinition.h"
#include "platform/ui/cReportPrinter.h"
#include "platform/ui/cReportRenderer.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

QString gStampantePredefinita;

namespace {

// Serves both as the window's object name and as the module name given to the error reports below.
const QString kModulo = QStringLiteral("frmPreview");
// Error number of the faults the preview finds itself (a definition that
// cannot be read or laid out).
constexpr qint64 kErroreReport = 20500;
// The screen resolution a page is shown at when the zoom is 100.
constexpr double kDpiSchermo = 96.0;

// ---------------------------------------------------------------------------
// The printer choice

std::optional<QString> dialogoStampante(QWidget* parent, const QString& sAttuale)
{
    const QStringList nomi = reportPrinters().printerNames();
    // An empty list ends like a cancelled dialog, with no value, so impostaStampante treats the
    // two cases alike.
    if (nomi.isEmpty()) {
        msgAttenzione(QStringLiteral("Nessuna stampante installata."));
        return std::nullopt;
    }
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("Imposta Stampante"));
    auto* l = new QVBoxLayout(&d);
    l->addWidget(new QLabel(QStringLiteral("Stampante:")));
    auto* cmb = new QComboBox;
    cmb->setObjectName(QStringLiteral("cmbStampante"));
    cmb->addItems(nomi);
    // indexOf gives -1 when the current printer is not in the list, and qMax turns that into 0, so
    // the first printer is preselected instead of none.
    cmb->setCurrentIndex(qMax(0, nomi.indexOf(sAttuale)));
    cmb->setMinimumWidth(twips(4500));
    l->addWidget(cmb);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    bb->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    bb->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    l->addWidget(bb);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return cmb->currentText();
}

// Holds the choice in a function-local static, built on first use, and returns it by reference so
// that setSceltaStampante can assign to it.
cSceltaStampante& sceltaStampante()
{
    static cSceltaStampante s = dialogoStampante;
    return s;
}

// ---------------------------------------------------------------------------
// Pictures of the tool strip

enum class Figura { Prima, Precedente, Successiva, Ultima, Zoom, Stampante, Csv, Pdf, Stampa, Chiudi };

void lente(QPainter& p, double x, double y, double r)
{
    p.setPen(QPen(QColor(40, 40, 40), 2.2));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(QPointF(x, y), r, r);
    // The handle starts at 0.72 of the radius on both axes, just outside the rim at 45 degrees.
    // For the 24-pixel icon, with centre 10 and radius 6, it runs from 14.32 to 20.5, so the thick
    // round-capped line still fits.
    p.setPen(QPen(QColor(40, 40, 40), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x + r * 0.72, y + r * 0.72), QPointF(x + r * 1.75, y + r * 1.75));
}

void stampante(QPainter& p)
{
    p.setPen(QPen(QColor(50, 50, 50), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 3, 10, 7));
    // The painting order gives the depth: the body covers the lower edge of the sheet going in,
    // and the sheet coming out is drawn over the body afterwards.
    p.setBrush(QColor(120, 130, 140));
    p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 14, 10, 7));
    p.setPen(QPen(QColor(50, 50, 50), 0.8));
    p.drawLine(QPointF(9, 17), QPointF(15, 17));
    p.drawLine(QPointF(9, 19), QPointF(15, 19));
}

void foglio(QPainter& p, const QString& sigla, const QColor& colore)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 2, 14, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(colore);
    p.drawRect(QRectF(2, 11, 20, 8));
    QFont f = p.font();
    // The size is in pixels, not points, so the three letters fit the 8-pixel band whatever the
    // resolution of the screen.
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 11, 20, 8), Qt::AlignCenter, sigla);
}

QIcon icona(Figura figura)
{
    QPixmap pm(24, 24);
    // A new pixmap has undefined content, so it must be cleared before anything is drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor freccia(30, 90, 160);
    // Draws an arrowhead 8 wide and 14 high whose left edge is at x. With sinistra the tip is at
    // x, otherwise at x + 8.
    auto triangolo = [&](double x, bool sinistra) {
        QPainterPath path;
        if (sinistra) {
            path.moveTo(x + 8, 5);
            path.lineTo(x, 12);
            path.lineTo(x + 8, 19);
        } else {
            path.moveTo(x, 5);
            path.lineTo(x + 8, 12);
            path.lineTo(x, 19);
        }
        path.closeSubpath();
        p.fillPath(path, freccia);
    };
    switch (figura) {
    case Figura::Prima:
        // The bar spans 5 to 7.5 and the arrow 9 to 17. Ultima uses 7 to 15 and 16.5 to 19, the
        // exact mirror image in a 24-pixel picture.
        p.fillRect(QRectF(5, 5, 2.5, 14), freccia);
        triangolo(9, true);
        break;
    case Figura::Precedente: triangolo(8, true); break;
    case Figura::Successiva: triangolo(8, false); break;
    case Figura::Ultima:
        triangolo(7, false);
        p.fillRect(QRectF(16.5, 5, 2.5, 14), freccia);
        break;
    case Figura::Zoom: lente(p, 10, 10, 6); break;
    case Figura::Stampante:
        stampante(p);
        // The orange dot is what tells the printer setup button from the print button, which uses
        // the same drawing.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 160, 30));
        p.drawEllipse(QPointF(18, 6), 4, 4);
        break;
    case Figura::Csv: foglio(p, QStringLiteral("CSV"), QColor(40, 130, 60)); break;
    case Figura::Pdf: foglio(p, QStringLiteral("PDF"), QColor(190, 40, 40)); break;
    case Figura::Stampa: stampante(p); break;
    case Figura::Chiudi:
        p.setPen(QPen(QColor(180, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
    // Painting has to end before the pixmap is handed to the icon, because p would otherwise still
    // be active on it.
    p.end();
    return QIcon(pm);
}

// The pointer of the page in zoom mode: a magnifier, hot spot at the centre
// of its glass.
QCursor cursoreZoom()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    lente(p, 12, 12, 8);
    p.setPen(QPen(QColor(40, 40, 40), 1.6));
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
    p.drawLine(QPointF(12, 8), QPointF(12, 16));
    p.end();
    // The hot spot repeats the centre passed to lente and the crossing point of the plus sign. All
    // three have to move together, or a click would land beside the spot the glass shows.
    return QCursor(pm, 12, 12);
}

// The text with the password values of the connection made unreadable:
// an error text about a report reaches the user and the error log.
QString senzaPassword(QString testo, const QString& sConnessione)
{
    for (const auto& [k, v] : cConnectionString::parse(sConnessione)) {
        // Key names are compared without regard to case. Empty values are skipped because
        // replacing an empty string would insert stars between all the characters of the text. The
        // stars match the value's length but are at least three, so a two-character value becomes
        // three stars.
        if ((k.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
             || k.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            && !v.isEmpty())
            testo.replace(v, QString(qMax<qsizetype>(v.size(), 3), u'*'));
    }
    return testo;
}

} // namespace

cSceltaStampante setSceltaStampante(cSceltaStampante scelta)
{
    // The previous choice is copied before the assignment overwrites it. An empty function is
    // swapped for the dialog and not stored, because impostaStampante calls the stored function
    // without testing it.
    cSceltaStampante prima = sceltaStampante();
    sceltaStampante() = scelta ? std::move(scelta) : cSceltaStampante(dialogoStampante);
    return prima;
}

// ---------------------------------------------------------------------------

frmPreview::frmPreview(QMdiArea* mdi) : QWidget(nullptr)
{
    // The constructor leaves the window without a report: the zoom list is still empty and the
    // copies box has no cTextBox wrapper until startReport runs.
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Anteprima"));

    auto* esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(4, 4, 4, 4);
    esterno->setSpacing(4);

    pctTools = new QWidget(this);
    pctTools->setObjectName(QStringLiteral("pctTools"));
    auto* strip = new QHBoxLayout(pctTools);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(3);

    // The position in this table is the button's index in cmdAction and the number cmdAction_Click
    // switches on. Reordering the rows would give the buttons the wrong actions; the order on
    // screen is set further down, by the addWidget calls.
    static const struct {
        Figura figura;
        const char* tooltip;
    } kComandi[9] = {
        {Figura::Prima, "Prima pagina"},
        {Figura::Precedente, "Pagina precedente"},
        {Figura::Successiva, "Pagina successiva"},
        {Figura::Ultima, "Ultima pagina"},
        {Figura::Stampante, "Imposta Stampante"},
        {Figura::Csv, "Esporta in CSV - Formato Testo"},
        {Figura::Stampa, "Stampa"},
        {Figura::Chiudi, "Chiudi Anteprima"},
        {Figura::Pdf, "Esporta in PDF"},
    };
    for (int i = 0; i < 9; ++i) {
        cmdAction[i] = new QToolButton(pctTools);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        cmdAction[i]->setIcon(icona(kComandi[i].figura));
        cmdAction[i]->setIconSize(QSize(24, 24));
        cmdAction[i]->setToolTip(QString::fromUtf8(kComandi[i].tooltip));
        cmdAction[i]->setAutoRaise(true);
        // The index is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        connect(cmdAction[i], &QToolButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }
    chkZoom = new QToolButton(pctTools);
    chkZoom->setObjectName(QStringLiteral("chkZoom"));
    chkZoom->setCheckable(true);
    chkZoom->setIcon(icona(Figura::Zoom));
    chkZoom->setIconSize(QSize(24, 24));
    chkZoom->setToolTip(QStringLiteral("Zoom"));
    chkZoom->setAutoRaise(true);
    connect(chkZoom, &QToolButton::toggled, this, [this](bool b) { chkZoom_Click(b); });

    lblPages = new QLabel(pctTools);
    lblPages->setObjectName(QStringLiteral("lblPages"));
    lblPages->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Pag.9999 di 9999")) + 8);
    lblPages->setAlignment(Qt::AlignCenter);

    txtNumCopie = new QLineEdit(pctTools);
    txtNumCopie->setObjectName(QStringLiteral("txtNumCopie"));
    // Three digits keep the number within the 999 copies that stampa accepts.
    txtNumCopie->setMaxLength(3);
    txtNumCopie->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtNumCopie->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    txtNumCopie->setText(QStringLiteral("1"));

    CmbZoom = new QComboBox(pctTools);
    CmbZoom->setObjectName(QStringLiteral("CmbZoom"));
    CmbZoom->setToolTip(QStringLiteral("Zoom"));
    CmbZoom->setMinimumContentsLength(3);
    // The percentage is read from the entry's data, not its text. An index of -1 means that no
    // entry is selected, as after clearing the list, and leaves the zoom alone.
    connect(CmbZoom, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            zoomReport(CmbZoom->itemData(i).toInt());
    });

    auto separatore = [&] {
        auto* f = new QFrame(pctTools);
        f->setFrameShape(QFrame::VLine);
        f->setFrameShadow(QFrame::Sunken);
        strip->addWidget(f);
    };
    // The strip does not follow the index order: after 0 to 3 come 4, 5, 8 and 6, and 7 closes the
    // row behind the zoom list.
    for (int i = 0; i < 4; ++i)
        strip->addWidget(cmdAction[i]);
    strip->addWidget(lblPages);
    separatore();
    auto* lblCopie = new QLabel(QStringLiteral("Copie"), pctTools);
    lblCopie->setBuddy(txtNumCopie);
    strip->addWidget(lblCopie);
    strip->addWidget(txtNumCopie);
    separatore();
    strip->addWidget(chkZoom);
    strip->addWidget(cmdAction[4]);
    strip->addWidget(cmdAction[5]);
    strip->addWidget(cmdAction[8]);
    strip->addWidget(cmdAction[6]);
    separatore();
    auto* lblZoom = new QLabel(QStringLiteral("Zoom %"), pctTools);
    lblZoom->setBuddy(CmbZoom);
    strip->addWidget(lblZoom);
    strip->addWidget(CmbZoom);
    strip->addWidget(cmdAction[7]);
    separatore();
    lblPrinter = new QLabel(pctTools);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    QFont fb = lblPrinter->font();
    fb.setBold(true);
    lblPrinter->setFont(fb);
    strip->addWidget(lblPrinter, 1);
    esterno->addWidget(pctTools);

    pctPreview = new QScrollArea(this);
    pctPreview->setObjectName(QStringLiteral("pctPreview"));
    pctPreview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pctPreview->setBackgroundRole(QPalette::Dark);
    imgPagina = new QLabel;
    imgPagina->setObjectName(QStringLiteral("imgPagina"));
    imgPagina->setAlignment(Qt::AlignCenter);
    imgPagina->setContentsMargins(12, 12, 12, 12);
    // The label has no click signal, so its mouse events are caught in eventFilter, which handles
    // them while zoom mode is on.
    imgPagina->installEventFilter(this);
    pctPreview->setWidget(imgPagina);
    // The label keeps the size mostraPagina gives it with adjustSize. If the area resized it to
    // fit, enlarged pages could not be scrolled.
    pctPreview->setWidgetResizable(false);
    esterno->addWidget(pctPreview, 1);

    // The PDF export is not offered from the preview.
    cmdAction[8]->setEnabled(false);

    // Esc and Ctrl+F4 close the preview as they close every other window,
    // exactly as the close button does.
    auto* tasti = new cFiltroTasti(this);
    tasti->lega(Qt::Key_Escape, [this] { cmdAction_Click(7); });
    tasti->lega(QKeyCombination(Qt::ControlModifier, Qt::Key_F4), [this] { cmdAction_Click(7); });

    QMdiArea* area = mdi ? mdi : cEditorRecord::areaMdiPrincipale();
    if (!area)
        setAttribute(Qt::WA_DeleteOnClose);
    mostraInMdi(this, QSize(twips(13500), twips(11000)), area);
}

// Defined here and not in the header, because destroying m_doc needs the complete cReportDocument
// type, which the header only declares.
frmPreview::~frmPreview() = default;

void frmPreview::inizializza()
{
    // The report prints on the current printer unless the user picked
    // another one in this window.
    if (!m_bPrinterChosen) {
        // Reads the current printer again on every startReport, so a reused window follows a
        // change made elsewhere in the meantime.
        m_sPrinterName = stampanteCorrente();
        m_sPrinterPort = portaStampante(m_sPrinterName);
    }
    {
        // Signals are blocked because filling an empty combo box selects its first entry, which
        // would zoom to 25. Entry k holds (k + 1) * 25 percent: index 3 is 100 and index 15 is
        // 400. The click zoom in eventFilter relies on this ascending order.
        const QSignalBlocker b(CmbZoom);
        CmbZoom->clear();
        for (int i = 1; i <= 16; ++i)
            CmbZoom->addItem(QString::number(i * 25), i * 25);
    }
    // No report is shown yet: this zoom only sets the step.
    CmbZoom->setCurrentIndex(4);
    chiudiStampeAperte();
}

void frmPreview::startReport(QString sReportFileName, const QString& sSelFormula, const QString& sCaption,
                             const QString& m_sFormule_, bool m_bPassSubReport_, const QString& sSqlReport,
                             const QString& sConnect, const QString& m_sPrinterDriver_)
{
    // Both are declared outside the try block so that the handler can report them. If the failure
    // comes early, sFile is still empty and sConnessione is the caller's text.
    QString sFile;
    QString sConnessione = sConnect;
    try {
        // The wrapper is made once per window; a second startReport finds it and does not bind the
        // box or connect the signal again.
        if (!m_wCopie) {
            m_wCopie = new cTextBox(this);
            m_wCopie->setTextBoxRef(txtNumCopie);
            m_wCopie->setTypeFormat(cTextBox::Intero);
            connect(m_wCopie, &cTextBox::evtContentValidate, this, [this] { txtNumCopie_LostFocus(); });
        }
        setWindowTitle(QStringLiteral("Creazione anteprima in corso..."));
        inizializza();

        m_sPrinterDriver = m_sPrinterDriver_;
        m_bPassSubReport = m_bPassSubReport_;
        m_sFormule = m_sFormule_;
        // A printer the user picked in this window wins over the one the caller asks for.
        // Otherwise the request changes the current printer, and the name is read back from there,
        // so the window shows the printer actually in force after the call.
        if (!m_bPrinterChosen && !m_sPrinterDriver.isEmpty() && m_sPrinterDriver != QLatin1String("Predefinita")) {
            setStampante(m_sPrinterDriver);
            m_sPrinterName = stampanteCorrente();
            m_sPrinterPort = portaStampante(m_sPrinterName);
        }

        // A report of the print database may have its own copy beside the
        // program (where the document prints put theirs).
        if (!sConnect.isEmpty()) {
            const QString locale = cPaths::join(cPaths::programFolder(), sReportFileName);
            sFile = QFileInfo::exists(cReportDefinition::definitionPath(locale)) ? locale
                                                                                 : gReportPath + sReportFileName;
        } else {
            sFile = gReportPath + sReportFileName;
        }
        m_sReportFile = sFile;
        sConnessione = connessioneReport(sConnect);
        m_sConnection = sConnessione;
        m_sSelFormula = sSelFormula;
        m_sSqlReport = sSqlReport;

        // The old pages go before the new report is prepared, so that a failed preparation leaves
        // the window empty instead of showing the earlier report under the new arguments.
        m_doc.reset();
        m_lPageCount = 0;
        m_iPagina = 0;
        QString error;
        bool reported = false;
        cReportPreparato r = preparaReport(sFile, sSelFormula, m_sFormule, m_bPassSubReport, sSqlReport, sConnessione,
                                           &error, &reported);
        if (!r.run) {
            // With m_doc empty this clears the page area. When preparaReport has already reported
            // the fault the method just returns; throwing as well would show the user a second
            // message for it.
            mostraPagina();
            if (reported)
                return;
            throw cErrore(kErroreReport, senzaPassword(error, sConnessione), kModulo);
        }
        // On screen a report that leaves the orientation to the printer
        // shows upright, as in a PDF.
        m_doc = cReportRenderer::layout(*r.run, 0, &error);
        if (!m_doc)
            throw cErrore(kErroreReport, senzaPassword(error, sConnessione), kModulo);
        m_doc->title = sCaption;
        m_lPageCount = m_doc->pageCount();

        // Shows the first page and writes the page label, which needs m_lPageCount to be set
        // already.
        changePage(0);
        // Showing the report at 100: selecting the entry zooms.
        {
            // Selecting the entry would draw the page through the combo box's handler. With the
            // signal blocked, the explicit zoomReport(100) does it, and it works the same if index
            // 3 is already selected.
            const QSignalBlocker b(CmbZoom);
            CmbZoom->setCurrentIndex(3);
        }
        zoomReport(100);
        txtNumCopie->setText(QStringLiteral("1"));

        setWindowTitle(sCaption);
        aggiornaStampante();
    } catch (...) {
        const QString crlf = QStringLiteral("\r\n");
        // The connection reaches the error window and the log without its
        // password.
        const QString info = QStringLiteral("ReportFileName=") + sFile + crlf + QStringLiteral("SelFormula=")
            + sSelFormula + crlf + QStringLiteral("Formule=") + m_sFormule_ + crlf + QStringLiteral("CrystalConn=")
            + cConnectionString::maskPassword(sConnessione);
        segnalaEccezione(kModulo, QStringLiteral("startReport"), info);
    }
}

void frmPreview::changePage(int n)
{
    try {
        // Moves are clamped, not wrapped: with 5 pages, next on index 4 gives qMin(4, 5) = 4 and
        // the label stays "Pag.5 di 5". Without pages the label reads "Pag.0 di 0". A number other
        // than 0 to 3 keeps the page and redraws it.
        if (m_lPageCount <= 0) {
            m_iPagina = 0;
        } else {
            switch (n) {
            case 0: m_iPagina = 0; break;
            case 1: m_iPagina = qMax(0, m_iPagina - 1); break;
            case 2: m_iPagina = qMin(m_lPageCount - 1, m_iPagina + 1); break;
            case 3: m_iPagina = m_lPageCount - 1; break;
            default: break;
            }
        }
        mostraPagina();
        lblPages->setText(QStringLiteral("Pag.") + QString::number(m_lPageCount > 0 ? m_iPagina + 1 : 0)
                          + QStringLiteral(" di ") + QString::number(m_lPageCount));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("changePage"));
    }
}

void frmPreview::zoomReport(int iPercentuale)
{
    try {
        // Zero or a negative percentage would give pageImage a useless resolution, so the present
        // zoom stays. The method does not move the entry selected in CmbZoom; a caller that wants
        // the two to agree sets it too.
        if (iPercentuale <= 0)
            return;
        m_iZoom = iPercentuale;
        mostraPagina();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("zoomReport"));
    }
}

void frmPreview::mostraPagina()
{
    // Without a document, or with an index beyond its pages, the label is emptied and shrunk, so
    // no stale page remains visible.
    if (!m_doc || m_iPagina < 0 || m_iPagina >= m_doc->pageCount()) {
        imgPagina->clear();
        imgPagina->adjustSize();
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // The page is rendered in physical pixels: at zoom 150 on a display with ratio 2 this asks for
    // 96 * 1.5 * 2 = 288 dpi. Setting the ratio on the image then makes it take the room of a 144
    // dpi page, but with sharp text.
    QImage img = m_doc->pageImage(m_iPagina, kDpiSchermo * m_iZoom / 100.0 * dpr);
    img.setDevicePixelRatio(dpr);
    // The sheet with a thin border on the grey of the preview area.
    QPixmap pm = QPixmap::fromImage(img);
    {
        // The painter works in the pixmap's logical units, hence the division by dpr, and the 1
        // subtracted keeps the right and bottom lines inside the picture. The braces end the
        // painter before the pixmap goes to the label.
        QPainter p(&pm);
        p.setPen(QColor(110, 110, 110));
        p.drawRect(QRectF(0, 0, pm.width() / dpr - 1, pm.height() / dpr - 1));
    }
    imgPagina->setPixmap(pm);
    // The scroll area does not resize the label, so this must follow every new picture.
    // eventFilter reads the new size straight after a zoom and depends on it.
    imgPagina->adjustSize();
}

void frmPreview::aggiornaStampante()
{
    lblPrinter->setText(QStringLiteral("STAMPANTE: ") + m_sPrinterName);
}

void frmPreview::cmdAction_Click(int index)
{
    try {
        switch (index) {
        case 0:
        case 1:
        case 2:
        case 3: changePage(index); break;
        case 4: impostaStampante(); break;
        case 5: stampa(kDestinazioneFile); break;
        case 6: stampa(kDestinazioneStampante); break;
        case 7:
            // Inside an MDI area the frame is closed, which closes the preview in it too; closing
            // only the preview would leave an empty frame behind.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
                sub->close();
            else
                close();
            break;
        default: break; // the PDF export: nothing
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdAction_Click"));
    }
}

void frmPreview::impostaStampante()
{
    const std::optional<QString> scelta = sceltaStampante()(this, m_sPrinterName);
    // The choice applies to this window: it is kept in the members that stampa passes on and does
    // not change the current printer. m_bPrinterChosen makes it survive a later startReport. After
    // a cancel the present printer stays, and the current one is taken only when the window has
    // none.
    if (scelta && !scelta->isEmpty()) {
        m_sPrinterName = *scelta;
        m_sPrinterPort = portaStampante(m_sPrinterName);
        m_bPrinterChosen = true;
    } else if (m_sPrinterName.isEmpty()) {
        m_sPrinterName = stampanteCorrente();
        m_sPrinterPort = portaStampante(m_sPrinterName);
    }
    aggiornaStampante();
}

void frmPreview::stampa(short iDestinazione)
{
    // The copies as the box shows them now, also while the caret is in it.
    txtNumCopie_LostFocus();
    // Text that is not a whole number converts to 0, which qBound raises to 1. The upper limit of
    // 999 also keeps the cast to short within range.
    const int copie = qBound(1, getValoreNumerico(txtNumCopie->text()).toInt(), 999);
    // The selection reaches the subreports exactly as the caller asked.
    stampaReport(iDestinazione, m_sReportFile, m_sSelFormula, m_sFormule, m_bPassSubReport, m_sSqlReport,
                 m_sConnection, m_sPrinterName, m_sPrinterPort, short(copie), 0, 0);
}

void frmPreview::txtNumCopie_LostFocus()
{
    const QString t = txtNumCopie->text().trimmed();
    if (t.isEmpty() || getValoreNumerico(t).replace(u',', u'.').toDouble() <= 0)
        txtNumCopie->setText(QStringLiteral("1"));
}

void frmPreview::chkZoom_Click(bool bAttivo)
{
    try {
        m_bZoom = bAttivo;
        if (bAttivo)
            imgPagina->setCursor(cursoreZoom());
        else
            imgPagina->unsetCursor();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("chkZoom_Click"));
    }
}

bool frmPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Qt delivers the second of two quick presses as a double click, so both event types count;
    // otherwise fast clicking would lose every other zoom step.
    if (watched == imgPagina && m_bZoom && !m_bChiuso
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* m = static_cast<QMouseEvent*>(event);
        const int i = CmbZoom->currentIndex();
        int nuovo = i;
        if (m->button() == Qt::LeftButton)
            nuovo = i < CmbZoom->count() - 1 ? i + 1 : i;
        else if (m->button() == Qt::RightButton)
            nuovo = i > 0 ? i - 1 : i;
        else
            return false;
        if (nuovo != i) {
            // The point clicked stays under the pointer.
            const QSizeF prima = imgPagina->size();
            const QPointF sulla = m->position();
            // The pointer's place in the viewport must be taken before the zoom, because it
            // depends on the old scroll position.
            const QPoint inVista = imgPagina->mapTo(pctPreview->viewport(), sulla.toPoint());
            // The change runs zoomReport and mostraPagina before this call returns, so the size
            // read next is already the new one.
            CmbZoom->setCurrentIndex(nuovo);
            const QSizeF dopo = imgPagina->size();
            if (prima.width() > 0 && prima.height() > 0) {
                // Scales the clicked point by the label's growth and scrolls it back under the
                // pointer. For example, a click at x = 400 on a label 800 wide, seen at viewport x
                // = 300, moves to 500 when the label grows to 1000, so the scroll bar goes to 500
                // - 300 = 200.
                const QPointF ora(sulla.x() * dopo.width() / prima.width(), sulla.y() * dopo.height() / prima.height());
                pctPreview->horizontalScrollBar()->setValue(qRound(ora.x() - inVista.x()));
                pctPreview->verticalScrollBar()->setValue(qRound(ora.y() - inVista.y()));
            }
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmPreview::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A window can receive more than one close event. The flag lets the clean-up and the printer
    // reset run once, and it also stops eventFilter from zooming after the close.
    if (m_bChiuso)
        return;
    m_bChiuso = true;
    if (m_bZoom) {
        // The button is released with its signal blocked and the handler is called directly, so
        // zoom mode ends and the pointer is restored exactly once.
        const QSignalBlocker b(chkZoom);
        chkZoom->setChecked(false);
        chkZoom_Click(false);
    }
    // There is no wrapper when the window closes without startReport having created one.
    if (m_wCopie)
        m_wCopie->deleteLater();
    // Frees the laid-out pages at once, since the window object can outlive its closing.
    m_doc.reset();
    chiudiStampeAperte();
    chiudiMotoreStampa();
    // The printer of the start-up is current again, whatever the caller
    // made current for this report.
    const QString iniziale =
        gStampantePredefinita.isEmpty() ? reportPrinters().defaultPrinterName() : gStampantePredefinita;
    setStampante(iniziale);
}
