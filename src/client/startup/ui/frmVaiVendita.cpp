/*
 * Runs a modal touch dialog in which the cashier enters a number with its sub-number, a date and a
 * year, which stay in the four boxes for the caller to read after acceptance. Each box has a
 * wrapper that handles its type and colours, plus, except for the date, a rule run on leaving that
 * replaces a zero. The on-screen keys take no focus, so the box being entered stays current while
 * they are tapped. Confirming first takes the focus off the box so that its rule runs, while
 * leaving by any route ends with all four boxes empty.
 */
#include "frmVaiVendita.h"

#include "CTextBox.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/ui/bCampi.h"
#include "common/ui/cFiltroTasti.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace client {

namespace {

constexpr qint32 kSfondo = 0xC0FFFF;
constexpr qint32 kFocus = 0xC0FFC0;

// The clock is read at each call, so a till left running over New Year gets the new year at the
// next reset.
QString annoCorrente()
{
    return QString::number(QDate::currentDate().year());
}

bool valeZero(const QLineEdit* box)
{
    return getValoreCurrency(box->text()).isZero();
}

// Without NoFocus a tap would take the focus from the box, running its leaving rule halfway
// through a number; without autoDefault off, Enter could press a keypad key.
QPushButton* pulsanteTouch(QWidget* parent, const QString& nome, const QString& testo)
{
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumSize(56, 48);
    return b;
}

} // namespace

frmVaiVendita::frmVaiVendita(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVaiVendita"));
    setWindowTitle(QStringLiteral("Vai alla vendita..."));
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    const QFont courier(QStringLiteral("Courier New"), 14);
    auto box = [&](const QString& nome, int larghezza) {
        auto* t = new QLineEdit(this);
        t->setObjectName(nome);
        t->setFont(courier);
        t->setFixedWidth(larghezza);
        return t;
    };
    txtProg = box(QStringLiteral("txtProg"), 110);
    txtSottoProg = box(QStringLiteral("txtSottoProg"), 70);
    txtData = box(QStringLiteral("txtData"), 150);
    txtAnno = box(QStringLiteral("txtAnno"), 80);

    // What leaving a box means here, after its wrapper has put the value
    // into form: a number or sub-number of zero is none, a year of zero
    // is this year. Installed before the wrappers, so run after them.
    auto* uscitaNumero = new cUscitaCampo(this, [](QLineEdit* b) {
        if (valeZero(b))
            b->clear();
    });
    txtProg->installEventFilter(uscitaNumero);
    txtSottoProg->installEventFilter(uscitaNumero);
    txtAnno->installEventFilter(new cUscitaCampo(this, [](QLineEdit* b) {
        if (valeZero(b))
            b->setText(annoCorrente());
    }));
    // Qt calls the event filter installed last first, so moving these calls above the
    // installEventFilter calls would run the zero rules on text not yet put into form.
    avvolgi(txtProg, CTextBox::Intero);
    avvolgi(txtSottoProg, CTextBox::Intero);
    avvolgi(txtData, CTextBox::Data);
    avvolgi(txtAnno, CTextBox::Intero);

    // The signal covers the whole application. When the focus goes to a button or another window
    // no wrapper matches, and mCurTxt keeps the last box entered, so the delete and next keys
    // still have a target.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ora) {
        for (CTextBox* w : findChildren<CTextBox*>(Qt::FindDirectChildrenOnly))
            if (w->box() == ora)
                mCurTxt = w;
    });

    cmdFiltro = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QString(), this);
    cmdFiltro->setObjectName(QStringLiteral("cmdFiltro"));
    cmdFiltro->setToolTip(QStringLiteral("Conferma"));
    cmdEsci = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setToolTip(QStringLiteral("Esci"));
    // Reached by Tab from the last box, never by a touch: the box being
    // entered keeps the focus until it is confirmed.
    for (QPushButton* b : {cmdFiltro, cmdEsci}) {
        b->setFocusPolicy(Qt::TabFocus);
        b->setIconSize(QSize(32, 32));
        b->setMinimumSize(56, 48);
        b->setAutoDefault(true);
    }
    cmdInvio = pulsanteTouch(this, QStringLiteral("cmdInvio"), QString());
    cmdInvio->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    cmdInvio->setToolTip(QStringLiteral("Campo successivo"));
    cmdDel = pulsanteTouch(this, QStringLiteral("cmdDel"), QString());
    cmdDel->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    cmdDel->setToolTip(QStringLiteral("Cancella"));
    cmdCE = pulsanteTouch(this, QStringLiteral("cmdCE"), QStringLiteral("CE"));
    connect(cmdFiltro, &QPushButton::clicked, this, &frmVaiVendita::conferma);
    connect(cmdEsci, &QPushButton::clicked, this, &frmVaiVendita::esci);
    connect(cmdInvio, &QPushButton::clicked, this, &frmVaiVendita::prossimoCampo);
    connect(cmdDel, &QPushButton::clicked, this, &frmVaiVendita::cancellaUltimo);
    connect(cmdCE, &QPushButton::clicked, this, &frmVaiVendita::statoIniziale);

    // The keypad: captions by index, as the keys are numbered.
    const QStringList captions{"0", "1", "2", "3", "/", "4", "5", "6", "7", "8", "9"};
    QList<QPushButton*> tasti;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = pulsanteTouch(this, QStringLiteral("tasto%1").arg(i), captions[i]);
        b->setFont(courier);
        // The caption is captured by value because the list is local to the constructor and the
        // lambda outlives it.
        connect(b, &QPushButton::clicked, this, [this, c = captions[i]] { tasto(c); });
        tasti << b;
    }

    setTabOrder(txtProg, txtSottoProg);
    setTabOrder(txtSottoProg, txtData);
    setTabOrder(txtData, txtAnno);
    setTabOrder(txtAnno, cmdFiltro);
    setTabOrder(cmdFiltro, cmdEsci);

    auto* campi = new QGridLayout;
    campi->addWidget(new QLabel(QStringLiteral("PROG"), this), 0, 0);
    auto* prog = new QHBoxLayout;
    prog->addWidget(txtProg);
    prog->addWidget(new QLabel(QStringLiteral("/"), this));
    prog->addWidget(txtSottoProg);
    prog->addStretch();
    campi->addLayout(prog, 0, 1);
    campi->addWidget(new QLabel(QStringLiteral("DATA"), this), 1, 0);
    campi->addWidget(txtData, 1, 1, Qt::AlignLeft);
    campi->addWidget(new QLabel(QStringLiteral("ANNO"), this), 2, 0);
    campi->addWidget(txtAnno, 2, 1, Qt::AlignLeft);

    // 7 8 9 / 4 5 6 / 1 2 3 / 0 "/"
    auto* tastierino = new QGridLayout;
    // Row and column for each index of captions, so both lists must change together: index 8, the
    // "7", goes to {0, 0}, and index 4, the "/", to {3, 1}.
    const int posizione[][2] = {{3, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 1}, {1, 0},
                                {1, 1}, {1, 2}, {0, 0}, {0, 1}, {0, 2}};
    for (int i = 0; i < tasti.size(); ++i)
        tastierino->addWidget(tasti[i], posizione[i][0], posizione[i][1]);
    tastierino->addWidget(cmdCE, 0, 3);
    tastierino->addWidget(cmdDel, 1, 3);
    tastierino->addWidget(cmdInvio, 2, 3);
    tastierino->addWidget(cmdFiltro, 3, 2);
    tastierino->addWidget(cmdEsci, 3, 3);

    auto* l = new QHBoxLayout(this);
    l->addLayout(campi);
    l->addSpacing(12);
    l->addLayout(tastierino);

    // Esc leaves from every box.
    auto* tastiFinestra = new cFiltroTasti(this);
    tastiFinestra->lega(Qt::Key_Escape, [this] { esci(); });

    statoIniziale();
}

// The dialog must be the wrapper's direct parent: that gives it an owner and lets the focusChanged
// handler find it, since that search does not go deeper.
CTextBox* frmVaiVendita::avvolgi(QLineEdit* box, int iTipo)
{
    auto* w = new CTextBox(this);
    w->textBoxRef(box);
    w->txtBGColor(kSfondo);
    w->txtGotFocusColor(kFocus);
    w->txtType(iTipo);
    // Grouping would put a separator inside a year such as 2024.
    if (iTipo == CTextBox::Intero)
        w->sepMigliaia(false);
    return w;
}

// Also the CE key, which therefore resets all four boxes and not just the current one.
void frmVaiVendita::statoIniziale()
{
    txtData->clear();
    txtProg->clear();
    txtSottoProg->clear();
    txtAnno->setText(annoCorrente());
}

// A touch on cmdFiltro leaves the focus in the box, so the rule has not run yet; after Tab it
// already has. Empty boxes are accepted too: a "0" in txtProg reaches the caller as empty text.
void frmVaiVendita::conferma()
{
    // The box being entered is left first, so that its value is put into
    // form and its rule applied before the caller reads it.
    if (QWidget* f = focusWidget(); f && (f == txtProg || f == txtSottoProg || f == txtData || f == txtAnno))
        f->clearFocus();
    QDialog::done(Accepted);
}

void frmVaiVendita::esci()
{
    // Hidden first: leaving the box on hiding must not bring a value back.
    QDialog::done(Rejected);
    // Hiding can make the year box lose the focus and its rule write the current year; clearing
    // afterwards leaves it empty.
    for (QLineEdit* b : {txtData, txtProg, txtSottoProg, txtAnno})
        b->clear();
}

// Qt calls this when the window is closed from its frame, so that route empties the boxes too.
// There is no recursion, because esci calls QDialog::done directly.
void frmVaiVendita::reject()
{
    esci();
}

void frmVaiVendita::cancellaUltimo()
{
    // mCurTxt is null until a box has had the focus, and chopped(1) needs at least one character:
    // "12" becomes "1", an empty box stays as it is.
    if (mCurTxt && mCurTxt->textLen() > 0) {
        mCurTxt->textContent(mCurTxt->textContent().chopped(1));
        mCurTxt->setLastPositionChar();
    }
}

void frmVaiVendita::prossimoCampo()
{
    if (mCurTxt)
        mCurTxt->setLostFocus();
}

// Uses the shared current-box pointer, not mCurTxt; while it is null the tap is dropped. With "12"
// in the box, "/" gives "12/" wherever the caret stands.
void frmVaiVendita::tasto(const QString& sCaption)
{
    // No filter and no selection: the character goes at the end, so "/"
    // goes into a number box too.
    if (CTextBox* w = client::gCTextBoxCorrente)
        w->textContent(w->textContent() + sCaption);
}

}
