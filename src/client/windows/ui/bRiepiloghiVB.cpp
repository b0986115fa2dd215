/*
 * Supplies the widgets shared by the till's summary windows. A window creates its fields, labels
 * and browse buttons here, hands them to filtroRiepilogoVB for the layout, and gets its list,
 * totals and command buttons the same way. The key of a chosen filter lives in the tag of its text
 * field: svuotaFiltriVB resets it and filtroRiepilogoVB reads it back for the search. What a
 * button does is passed in by the window as a function.
 */
#include "client/windows/ui/bRiepiloghiVB.h"

#include "client/startup/bValidaClient.h"
#include "client/startup/ui/CTextBox.h"
#include "common/bFormattazione.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/cFiltroTasti.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace client {

// Qt keeps override cursors on a stack, so the constructor's push needs the destructor's pop.
// Tying both to a local object restores the cursor on an early return too.
cClessidraVB::cClessidraVB()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

cClessidraVB::~cClessidraVB()
{
    QApplication::restoreOverrideCursor();
}

// For callers that need no VAT data: the rate and code are received in locals and dropped.
void validaProdottoVB(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    float sngIva = 0;
    QString sCodIva;
    validaProdottoEsteso(sCodice, sDescrizione, lRid, sngIva, sCodIva);
}

QLineEdit* campoRiepilogoVB(QObject* finestra, const char* nome, int larghezzaTwips)
{
    auto* t = new QLineEdit;
    t->setObjectName(QLatin1String(nome));
    t->setFixedWidth(twips(larghezzaTwips));
    // The window sees the field's events before the field does, through its own eventFilter.
    t->installEventFilter(finestra);
    return t;
}

QLabel* descrizioneRiepilogoVB(const char* nome, int larghezzaTwips)
{
    auto* l = new QLabel;
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(twips(larghezzaTwips));
    return l;
}

QPushButton* sfogliaRiepilogoVB(QObject* finestra, int indice, const std::function<void(int)>& sfoglia)
{
    auto* b = new QPushButton(QStringLiteral("..."));
    b->setObjectName(QStringLiteral("cmdSfoglia_%1").arg(indice));
    b->setFixedWidth(twips(400));
    // In a QDialog a push button is autoDefault from the start, and Enter could press it while the
    // user is typing in a filter.
    b->setAutoDefault(false);
    // The function and the index are copied into the connection, so the caller's argument may be a
    // temporary. With finestra as context, the connection ends when the window is destroyed.
    QObject::connect(b, &QPushButton::clicked, finestra, [sfoglia, indice] { sfoglia(indice); });
    return b;
}

// Grid columns are label, browse button, field and description. r moves on with the last widget of
// a row, so anything added to a row must come before that r++. The widgets become children of the
// group box, which then owns them.
QGroupBox* filtroRiepilogoVB(QLineEdit* txtDataDa, QLineEdit* txtDataA, const QList<RigaFiltroVB>& righe,
                             std::initializer_list<QPushButton*> pulsanti)
{
    auto* fraMain = new QGroupBox(QStringLiteral("Filtro"));
    fraMain->setObjectName(QStringLiteral("fraMain"));
    auto* g = new QGridLayout(fraMain);
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Data inizio")), r, 0);
    auto* date = new QHBoxLayout;
    date->addWidget(txtDataDa);
    date->addSpacing(12);
    date->addWidget(new QLabel(QStringLiteral("Data Fine")));
    date->addWidget(txtDataA);
    date->addStretch();
    g->addLayout(date, r++, 1, 1, 3);
    for (const RigaFiltroVB& x : righe) {
        g->addWidget(new QLabel(QString::fromUtf8(x.testo)), r, 0);
        g->addWidget(x.sfoglia, r, 1);
        g->addWidget(x.campo, r, 2);
        g->addWidget(x.descrizione, r++, 3);
    }
    g->setColumnStretch(3, 1);
    auto* riga = new QHBoxLayout;
    riga->addStretch();
    for (QPushButton* b : pulsanti)
        riga->addWidget(b);
    g->addLayout(riga, r++, 0, 1, 4);
    return fraMain;
}

// The key comes from the tag, not from the typed text, so the tag must be up to date before this
// is called. The -1 set by svuotaFiltriVB makes the filter inactive.
FiltroRiepilogoVB filtroRiepilogoVB(const QLineEdit* campo, const QLabel* descrizione)
{
    FiltroRiepilogoVB x;
    x.chiave = qint32(valTesto(tag(campo)));
    x.codice = campo->text();
    x.descrizione = descrizione->text();
    return x;
}

void svuotaFiltriVB(std::initializer_list<std::pair<QLineEdit*, QLabel*>> filtri)
{
    for (const auto& [t, l] : filtri) {
        t->clear();
        setTag(t, QStringLiteral("-1"));
        l->clear();
    }
}

// Widens the list when the bold table font has digits wider than 6 pixels: at 7.5 the factor is
// 1.25, so 400 pixels become 500. Narrower digits leave the width as it is.
int larghezzaListaVB(int larghezzaTwips)
{
    QFont f = QApplication::font("QTableView");
    f.setBold(true);
    const double cifra = QFontMetricsF(f).horizontalAdvance(QStringLiteral("0123456789")) / 10.0;
    return qRound(twips(larghezzaTwips) * std::max(1.0, cifra / 6.0));
}

QTableView* listaRiepilogoVB(QAbstractItemModel* modello)
{
    auto* l = new QTableView;
    l->setObjectName(QStringLiteral("lswElenco"));
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->verticalHeader()->setVisible(false);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    // The height is measured on the bold font set just above, so the font has to be chosen first.
    l->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 4);
    // A column fitted to its texts looks at the first rows only.
    l->verticalHeader()->setResizeContentsPrecision(200);
    // The columns exist once the model is set, so they are adjusted after it. The view does not
    // take ownership of the model.
    l->setModel(modello);
    colonneLeggibili(l);
    return l;
}

QLabel* totaleRiepilogoVB(const char* nome, int larghezzaTwips)
{
    auto* l = new QLabel(QStringLiteral("0,00"));
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(twips(larghezzaTwips));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The wrappers come back in the order of campi. A field listed in date but not in campi gets no
// wrapper.
QList<CTextBox*> legaCampiVB(QObject* finestra, const QList<QLineEdit*>& campi, const QList<QLineEdit*>& date,
                             bool bGrassetto)
{
    QList<CTextBox*> wrapper;
    for (QLineEdit* t : campi) {
        auto* w = new CTextBox(finestra);
        w->textBoxRef(t);
        if (date.contains(t))
            w->txtType(CTextBox::Data);
        w->txtBGColor(0xC0FFFF);
        w->txtGotFocusColor(0xC0FFC0);
        if (bGrassetto) {
            QFont f = t->font();
            f.setBold(true);
            t->setFont(f);
        }
        wrapper << w;
    }
    return wrapper;
}

// Fills the caller's button pointers, so it must run before the window uses them. The indexes
// given to azione are 0 for search, 1 for new search and 2 for print.
void comandiRiepilogoVB(QDialog* finestra, QPushButton* (&cmdAction)[3], QPushButton*& cmdEsci,
                        const std::function<void(int)>& azione, const std::function<void()>& esci)
{
    const char* azioni[3] = {"Esegui ricerca", "Nuova ricerca", "Stampa"};
    for (int i = 0; i < 3; ++i) {
        cmdAction[i] = new QPushButton(QString::fromUtf8(azioni[i]));
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction_%1").arg(i));
        cmdAction[i]->setAutoDefault(false);
        QObject::connect(cmdAction[i], &QPushButton::clicked, finestra, [azione, i] { azione(i); });
    }
    cmdEsci = new QPushButton(QStringLiteral("Chiudi"));
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setAutoDefault(false);
    QObject::connect(cmdEsci, &QPushButton::clicked, finestra, [esci] { esci(); });
    auto* tasti = new cFiltroTasti(finestra);
    // The pointers are copied into locals so that the key handlers hold the buttons themselves,
    // not references to the caller's variables. Going through click() means that a key does
    // nothing while its button is disabled.
    QPushButton* chiudi = cmdEsci;
    QPushButton* cerca = cmdAction[0];
    QPushButton* stampa = cmdAction[2];
    tasti->lega(Qt::Key_Escape, [chiudi] { chiudi->click(); });
    tasti->lega(Qt::Key_F5, [cerca] { cerca->click(); });
    tasti->lega(Qt::Key_F12, [stampa] { stampa->click(); });
}

}
