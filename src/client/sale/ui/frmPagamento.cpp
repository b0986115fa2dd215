/*
 * Builds the change window in code and runs it from opening to close. The constructor creates the
 * widgets, then the wrappers bound to them, and startMe fills in the total and blocks in exec.
 * While the window is open, a key filter on the whole application and the keypad's signal both
 * lead to calcolaResto, which reads the two amount boxes and colours the result. Closing passes
 * through done, which frees the wrappers and emits the total, with m_bScaricata keeping that to a
 * single time. The opening total stays in m_totaleApertura for when the box holds no usable
 * number.
 */
#include "frmPagamento.h"

#include "client/sale/bComandiVendita.h"
#include "client/startup/ui/CTextBox.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/ui/bCampi.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace client {

namespace {

// The amounts' display font; a large bold monospace one where it is missing.
QFont fontDisplay(int iPunti)
{
    const QString digitale = QStringLiteral("Digital Readout Upright");
    QFont f;
    // Qt silently substitutes another family for a missing one, so the font is looked up before it
    // is used.
    if (QFontDatabase::families().contains(digitale)) {
        f = QFont(digitale);
    } else {
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setBold(true);
    }
    f.setPointSize(iPunti);
    return f;
}

const QColor kVerde(0, 192, 0);
const QColor kRosso(255, 0, 0);

// The colour is also kept in the coloreResto property, so it can be read back without parsing the
// style sheet. kVerde, for instance, gives the style "color: #00c000;".
void coloreTesto(QLabel* l, const QColor& c)
{
    l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
    l->setProperty("coloreResto", c);
}

} // namespace

frmPagamento::frmPagamento(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPagamento"));
    setWindowTitle(QStringLiteral("Resto"));
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The widgets must exist before Form_Load, which binds its wrappers to txtPagato and
    // txtTotale.
    costruisci();
    Form_Load();
    // The window sees every key before its controls.
    qApp->installEventFilter(this);
}

frmPagamento::~frmPagamento()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // A window never shown still lets its wrappers go.
    delete mCTxtPagato;
    // After a normal close Form_Unload has already set these pointers to null, and deleting null
    // does nothing, so no wrapper is freed twice.
    delete mCTxtTotale;
    delete mCTastierino;
}

void frmPagamento::costruisci()
{
    const QFont didascalia = fontDisplay(36);
    const QFont cifre = fontDisplay(42);
    auto etichetta = [&](const char* nome, const QString& testo) {
        auto* l = new QLabel(testo, this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setFont(didascalia);
        return l;
    };
    auto* Label1 = etichetta("Label1", QStringLiteral("Totale"));
    auto* Label2 = etichetta("Label2", QStringLiteral("pagato"));
    auto* Label4 = etichetta("Label4", QStringLiteral("resto"));
    txtTotale = new QLineEdit(this);
    txtTotale->setObjectName(QStringLiteral("txtTotale"));
    txtPagato = new QLineEdit(this);
    txtPagato->setObjectName(QStringLiteral("txtPagato"));
    lblResto = new QLabel(this);
    lblResto->setObjectName(QStringLiteral("lblResto"));
    lblResto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblResto->setFrameShape(QFrame::Panel);
    lblResto->setFrameShadow(QFrame::Sunken);
    coloreTesto(lblResto, kVerde);
    // Wide enough for the amounts of a large sale (eight digits before the
    // comma, with their points) in the font found, which may not be the
    // display's own: a fixed width cut the millions off.
    const QString campione = formattaImporto(QVariant::fromValue(Currency::fromString(QStringLiteral("99999999.99"))), 2);
    for (QWidget* w : std::initializer_list<QWidget*>{txtTotale, txtPagato, lblResto}) {
        w->setFont(cifre);
        w->setMinimumWidth(QFontMetrics(cifre).horizontalAdvance(campione) + 16);
    }
    // txtPagato first in the tab order, the total second; the buttons take
    // no focus, so that a tap never takes it from the field being typed.
    setTabOrder(txtPagato, txtTotale);

    cmdEsci = new QPushButton(QStringLiteral("RITORNA ALLA VENDITA <<<<"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setFocusPolicy(Qt::NoFocus);
    // In a QDialog an auto-default button is clicked by Enter. Left on, Enter in an amount field
    // would close the window instead of computing the change.
    cmdEsci->setAutoDefault(false);
    cmdEsci->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    QFont esci = cmdEsci->font();
    esci.setBold(true);
    esci.setPointSize(esci.pointSize() + 4);
    cmdEsci->setFont(esci);
    connect(cmdEsci, &QPushButton::clicked, this, [this] { close(); });

    QFont courier(QStringLiteral("Courier New"), 18);
    courier.setStyleHint(QFont::Monospace);
    courier.setBold(true);
    // Index, caption, sent text.
    struct Tasto {
        // The position in the tasto array, also used in the object name "tasto%1" and by the grid
        // below.
        int i;
        QString testo, invio;
    };
    // The index follows the digit only up to 3: the comma takes 4, so the digit 4 is tasto[5] and
    // 7 is tasto[8]. Keys 11, 14 and 15 send the letters I, D and C instead of their captions.
    const QList<Tasto> tasti = {
        {0, QStringLiteral("0"), QStringLiteral("0")},   {1, QStringLiteral("1"), QStringLiteral("1")},
        {2, QStringLiteral("2"), QStringLiteral("2")},   {3, QStringLiteral("3"), QStringLiteral("3")},
        {4, QStringLiteral(","), QStringLiteral(",")},   {5, QStringLiteral("4"), QStringLiteral("4")},
        {6, QStringLiteral("5"), QStringLiteral("5")},   {7, QStringLiteral("6"), QStringLiteral("6")},
        {8, QStringLiteral("7"), QStringLiteral("7")},   {9, QStringLiteral("8"), QStringLiteral("8")},
        {10, QStringLiteral("9"), QStringLiteral("9")},  {11, QStringLiteral("\u21B5"), QStringLiteral("I")},
        {12, QStringLiteral("-"), QStringLiteral("-")},  {13, QStringLiteral("+"), QStringLiteral("+")},
        {14, QStringLiteral("\u2190"), QStringLiteral("D")}, {15, QStringLiteral("CE"), QStringLiteral("C")},
    };
    for (const Tasto& t : tasti) {
        auto* b = new QPushButton(t.testo, this);
        b->setObjectName(QStringLiteral("tasto%1").arg(t.i));
        b->setFont(courier);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumSize(64, 56);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setTag(b, t.invio);
        // Copied for the lambda, which outlives both the list and the loop's reference t.
        const int i = t.i;
        connect(b, &QPushButton::clicked, this, [this, i] { tasto_Click(i); });
        tasto[size_t(t.i)] = b;
    }
    tasto[11]->setToolTip(QStringLiteral("Invio"));
    tasto[14]->setToolTip(QStringLiteral("Cancella l'ultimo carattere"));

    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0);
    g->addWidget(txtTotale, 0, 1, 1, 5);
    g->addWidget(Label2, 1, 0);
    g->addWidget(txtPagato, 1, 1, 1, 5);
    g->addWidget(Label4, 2, 0);
    g->addWidget(lblResto, 2, 1, 1, 5);
    // The keypad, 4 rows of 5 columns, with cmdEsci to its left.
    g->addWidget(cmdEsci, 3, 0, 4, 1);
    g->addWidget(tasto[14], 3, 1);
    g->addWidget(tasto[8], 3, 2);
    g->addWidget(tasto[9], 3, 3);
    g->addWidget(tasto[10], 3, 4);
    g->addWidget(tasto[13], 3, 5);
    // CE fills rows 4 to 6, Enter rows 5 and 6, and the 0 two columns, which leaves no free cell
    // in the block. A key added or moved needs these spans changed too, or widgets overlap.
    g->addWidget(tasto[15], 4, 1, 3, 1);
    g->addWidget(tasto[5], 4, 2);
    g->addWidget(tasto[6], 4, 3);
    g->addWidget(tasto[7], 4, 4);
    g->addWidget(tasto[12], 4, 5);
    g->addWidget(tasto[1], 5, 2);
    g->addWidget(tasto[2], 5, 3);
    g->addWidget(tasto[3], 5, 4);
    g->addWidget(tasto[11], 5, 5, 2, 1);
    g->addWidget(tasto[0], 6, 2, 1, 2);
    g->addWidget(tasto[4], 6, 4);
}

void frmPagamento::Form_Load()
{
    mCTastierino = new CTastierino(this);
    // The keypad's Enter computes the change as the keyboard's does.
    connect(mCTastierino, &CTastierino::userPressReturn, this, [this] {
        // Forgets a keyboard Enter still held down, so its release does not compute the change a
        // second time.
        m_bInvioInCampo = false;
        calcolaResto();
    });
    // Gives one amount box its wrapper. The window owns the wrapper, and Form_Unload deletes it
    // before the box itself goes.
    auto lega = [this](QLineEdit* box) {
        auto* w = new CTextBox(this);
        w->textBoxRef(box);
        w->txtType(CTextBox::Decimale);
        w->usaTastierino(true);
        // White, light yellow while it has the focus.
        w->txtBGColor(0xFFFFFF);
        w->txtGotFocusColor(0xC0FFFF);
        return w;
    };
    mCTxtPagato = lega(txtPagato);
    mCTxtTotale = lega(txtTotale);
}

// Meant for one call per window: closing deletes the wrappers and leaves m_bScaricata set, after
// which the key filter ignores the window and no total is emitted.
void frmPagamento::startMe(Currency curTotaleVendita)
{
    m_totaleApertura = curTotaleVendita;
    txtTotale->setText(formattaImporto(QVariant::fromValue(curTotaleVendita), 2));
    txtPagato->setFocus(Qt::OtherFocusReason);
    // A hidden window gets the requested focus only once it is shown, so the current box is set
    // here without waiting for it.
    client::gCTextBoxCorrente = mCTxtPagato;
    exec();
}

void frmPagamento::calcolaResto()
{
    // Enter on an empty paid box counts as nothing handed over, and the box then shows the 0 that
    // was used.
    if (txtPagato->text().isEmpty())
        txtPagato->setText(QStringLiteral("0"));
    // The client:: prefix is required: inside the class the bare name finds this method, which
    // takes no arguments. The total is read from its box, so a correction typed there counts at
    // once.
    const cResto r = client::calcolaResto(txtPagato->text(), txtTotale->text(), m_totaleApertura);
    lblResto->setText(r.sResto);
    coloreTesto(lblResto, r.bSufficiente ? kVerde : kRosso);
    // Moves the cursor to the end without selecting, so the next digit is appended instead of
    // replacing the amount.
    txtPagato->end(false);
}

void frmPagamento::tasto_Click(int index)
{
    // The keypad object is null once Form_Unload has run, and a click arriving after that is
    // dropped.
    if (mCTastierino)
        mCTastierino->sendTasto(tag(tasto[size_t(index)]));
}

bool frmPagamento::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease)
        return false;
    // Being installed on the application, the filter also sees keys of other windows and those
    // delivered to the QWindow, which is no QWidget. Both pass through untouched, as does
    // everything after the unload.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this || m_bScaricata)
        return false;
    // A key travelling up to its parents is seen once, where it arrived.
    if (QWidget* f = QApplication::focusWidget(); f && f != w && w->isAncestorOf(f))
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    const bool bInvio = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (t == QEvent::KeyPress) {
        if (k->key() == Qt::Key_Escape) {
            // Leaves by the same path as a tap on the button. Returning true keeps QDialog from
            // handling Esc again on a window already closed.
            cmdEsci->click();
            return true;
        }
        if (bInvio && (watched == txtPagato || watched == txtTotale)) {
            // An Enter held down since before the window opened arrives here only as repeats. It
            // does not set the flag, so letting it go computes nothing.
            if (!k->isAutoRepeat())
                m_bInvioInCampo = true;
            // An emptied total, or one that is not a number, is confirmed
            // as the total the window was opened with.
            if (watched == txtTotale && !leggiImporto(txtTotale->text()))
                txtTotale->setText(formattaImporto(QVariant::fromValue(m_totaleApertura), 2));
        }
        // The press still goes on to the field; only the release computes the change.
        return false;
    }
    // A held key also produces repeated releases, and only the real one counts. The test is on the
    // flag and not on the watched widget, since the focus may have moved since the press.
    if (bInvio && !k->isAutoRepeat() && m_bInvioInCampo) {
        m_bInvioInCampo = false;
        calcolaResto();
        return true;
    }
    return false;
}

void frmPagamento::done(int r)
{
    if (!m_bScaricata) {
        // Set before the unload, which emits a signal: a slot that closes the window again finds
        // the flag set and cannot cause a second emission.
        m_bScaricata = true;
        Form_Unload();
    }
    QDialog::done(r);
}

void frmPagamento::Form_Unload()
{
    delete mCTxtPagato;
    mCTxtPagato = nullptr;
    delete mCTxtTotale;
    mCTxtTotale = nullptr;
    delete mCTastierino;
    mCTastierino = nullptr;
    // Only the wrappers are gone; the line edit still holds its text.
    const Currency totale = totaleRestituito(txtTotale->text(), m_totaleApertura);
    // Puts the emitted amount in the box when its text is not a number, so that what is shown and
    // what is handed back agree.
    if (!leggiImporto(txtTotale->text()))
        txtTotale->setText(formattaImporto(QVariant::fromValue(totale), 2));
    emit evtTotaleVendita(totale);
}

} // namespace client
