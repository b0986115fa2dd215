/*
 * Turns one product card into a run of variants by driving the card itself: for each ticked row it
 * writes a new code and description into the card's fields and calls the card's save, so nothing
 * here touches the database. prepara must run before the duplication, because it stores the card
 * pointer and copies the base code and description into the dialog. OK then goes from the optional
 * question to a length check of the ticked rows, and only then to the saving loop. The two option
 * boxes are read from the settings when the dialog is prepared and written back after OK.
 */
#include "frmDuplicaProdotto.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/ui/bCampi.h"
#include "common/ui/cCheckBox.h"
#include "platform/cMessages.h"
#include "platform/cSettings.h"
#include "products/bCodiciProdotto.h"
#include "products/ui/frmProdotto.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char* const kModulo = "frmDuplicaProdotto";
// Both limits are compared with QString::size(), after the suffix is joined: a base code of 15
// characters with a suffix of 6 makes 21 and stops the run.
const int kCodiceMax = 20;
const int kDescrizioneMax = 255;

} // namespace

namespace prodotti {

// Nothing is put between the two parts, so a wanted separator must be typed in the suffix: "ABC"
// and "-R" give "ABC-R". The length check and the saving loop both build the code here, so what
// was measured is what is saved.
QString codiceVariante(const QString& sCodice, const QString& sSuffisso)
{
    return sCodice + sSuffisso;
}

QString descrizioneVariante(const QString& sDescrizione, const QString& sSuffisso)
{
    return sDescrizione + u' ' + sSuffisso;
}

} // namespace prodotti

frmDuplicaProdotto::frmDuplicaProdotto(QWidget* parent) : QDialog(parent)
{
    setObjectName(QLatin1String(kModulo));
    setWindowTitle(QStringLiteral("Duplicazione assistita scheda prodotto"));
    auto* v = new QVBoxLayout(this);

    auto* origine = new QHBoxLayout;
    origine->addWidget(new QLabel(QStringLiteral("Codice origine")));
    txtCodice = new QLineEdit;
    txtCodice->setObjectName(QStringLiteral("txtCodice"));
    txtCodice->setReadOnly(true);
    txtCodice->setFocusPolicy(Qt::NoFocus);
    origine->addWidget(txtCodice, 1);
    v->addLayout(origine);

    auto* fraParametri = new QGroupBox(QStringLiteral("Parametri di duplicazione"));
    auto* g = new QGridLayout(fraParametri);
    for (int i = 0; i < 10; ++i) {
        chkVariante[i] = new QCheckBox(QStringLiteral("Variante  - %1").arg(i + 1));
        chkVariante[i]->setObjectName(QStringLiteral("chkVariante%1").arg(i));
        // Click focus keeps the box out of the Tab chain, which focusNextChild and
        // focusPreviousChild also follow, so moving by key goes from suffix to suffix.
        chkVariante[i]->setFocusPolicy(Qt::ClickFocus);
        txtVariante[i] = new QLineEdit;
        txtVariante[i]->setObjectName(QStringLiteral("txtVariante%1").arg(i));
        // This bounds the suffix alone; base and suffix together can still pass the limit, which
        // eseguiDuplicazione checks.
        txtVariante[i]->setMaxLength(20);
        txtVariante[i]->installEventFilter(this);
        g->addWidget(chkVariante[i], i, 0);
        g->addWidget(txtVariante[i], i, 1);
        QCheckBox* chk = chkVariante[i];
        // The link works one way: typing ticks the row and emptying the text unticks it, but a
        // click on the box leaves the text alone. A row can therefore hold a suffix and be
        // skipped, or be ticked with no suffix. The run looks at the tick, not at the text.
        connect(txtVariante[i], &QLineEdit::textChanged, chk, [chk](const QString& t) { chk->setChecked(!t.isEmpty()); });
    }
    v->addWidget(fraParametri);

    auto* fraOpzioni = new QGroupBox(QStringLiteral("Opzioni"));
    auto* h = new QHBoxLayout(fraOpzioni);
    chkSavePrd = new QCheckBox(QStringLiteral("Aggiorna Prodotto Origine"));
    chkSavePrd->setObjectName(QStringLiteral("chkSavePrd"));
    chkChiediConferma = new QCheckBox(QStringLiteral("Chiedi Conferma"));
    chkChiediConferma->setObjectName(QStringLiteral("chkChiediConferma"));
    h->addWidget(chkSavePrd);
    h->addWidget(chkChiediConferma);
    for (QCheckBox* c : {chkSavePrd, chkChiediConferma}) {
        auto* w = new cCheckBox(this);
        w->setCheckBoxRef(c);
    }
    v->addWidget(fraOpzioni);

    pgbMain = new QProgressBar;
    pgbMain->setObjectName(QStringLiteral("pgbMain"));
    pgbMain->setRange(0, 100);
    pgbMain->setVisible(false);
    v->addWidget(pgbMain);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("&Chiudi"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    v->addLayout(pulsanti);

    // Tab order: the ten suffixes, then the update box, OK and close.
    for (int i = 0; i < 9; ++i)
        setTabOrder(txtVariante[i], txtVariante[i + 1]);
    setTabOrder(txtVariante[9], chkSavePrd);
    setTabOrder(chkSavePrd, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDuplicaProdotto::prepara(frmProdotto* card)
{
    m_FrmProdotto = card;
    txtCodice->setText(card->txtCodice1->text());
    // The dialog has no field for the description, so it travels as a property of the code box.
    // Both base values are copies: the run overwrites the card's own fields, and reading them back
    // from there would pile up suffixes, "ABC-R" becoming "ABC-R-S" on the second variant.
    txtCodice->setProperty("Tag", card->txtDescrizione->text());
    // With no stored setting the default "1" leaves the box ticked; only a value that reads as 0
    // clears it.
    chkSavePrd->setChecked(valTesto(cSettings::GetSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("chkSavePrd"),
                                                          QStringLiteral("1")))
                           != 0);
    chkChiediConferma->setChecked(valTesto(cSettings::GetSetting(kAppOpzioni, kSezioneOptions,
                                                                 QStringLiteral("chkChiediConferma"), QStringLiteral("1")))
                                  != 0);
}

void frmDuplicaProdotto::startMe(frmProdotto* card)
{
    prepara(card);
    txtVariante[0]->setFocus(Qt::OtherFocusReason);
    exec();
}

// Installed on the ten suffix boxes. It colours the focused box and makes Enter and the arrows
// move between fields; focus events and other keys still go on to the box.
bool frmDuplicaProdotto::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    try {
        if (event->type() == QEvent::FocusIn) {
            QPalette pal = box->palette();
            pal.setColor(QPalette::Base, kColoreFocus);
            box->setPalette(pal);
            // Queued, because the filter runs before the box handles the event: a mouse click that
            // brings the focus would otherwise place the cursor afterwards and drop the selection.
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut) {
            QPalette pal = box->palette();
            pal.setColor(QPalette::Base, Qt::white);
            box->setPalette(pal);
        } else if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            // Returning true consumes the key, so neither the box nor the dialog acts on it as
            // well.
            case Qt::Key_Down: focusNextChild(); return true;
            case Qt::Key_Up: focusPreviousChild(); return true;
            default: break;
            }
        }
    } catch (...) {
        segnalaEccezione(QLatin1String(kModulo), event->type() == QEvent::KeyPress ? QStringLiteral("txtVariante_KeyDown")
                                                                                   : QStringLiteral("txtVariante_GotFocus"));
    }
    return QDialog::eventFilter(watched, event);
}

void frmDuplicaProdotto::cmdOK_Click()
{
    if (chkChiediConferma->isChecked()
        && MsgBox(QStringLiteral("Eseguire la duplicazione del prodotto con le varianti selezionate?"),
                  MsgButtons::YesNo, MsgIcon::Question)
            != MsgResult::Yes)
        return;
    // With the question turned off OK runs the duplication straight away.
    eseguiDuplicazione();
    // Reached also when the run refused the variants for their length, but not when the user
    // answered No.
    cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("chkSavePrd"),
                           chkSavePrd->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("chkChiediConferma"),
                           chkChiediConferma->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmDuplicaProdotto::eseguiDuplicazione()
{
    if (!m_FrmProdotto)
        return;
    const QString base = txtCodice->text();
    const QString baseDescrizione = txtCodice->property("Tag").toString();
    // Row indexes in screen order; this order decides which variant counts as the first.
    QList<int> scelte;
    for (int i = 0; i < 10; ++i)
        if (chkVariante[i]->isChecked())
            scelte << i;

    // Codes and descriptions that the table cannot hold stop the run before
    // anything is written.
    QStringList troppoLunghi;
    // Each ticked row is checked before the run stops, so one message lists the too long codes and
    // descriptions together.
    for (int i : std::as_const(scelte)) {
        const QString c = prodotti::codiceVariante(base, txtVariante[i]->text());
        const QString d = prodotti::descrizioneVariante(baseDescrizione, txtVariante[i]->text());
        if (c.size() > kCodiceMax)
            troppoLunghi << QStringLiteral("Variante %1: il codice %2 supera i %3 caratteri.").arg(i + 1).arg(c).arg(kCodiceMax);
        if (d.size() > kDescrizioneMax)
            troppoLunghi << QStringLiteral("Variante %1: la descrizione supera i %2 caratteri.").arg(i + 1).arg(kDescrizioneMax);
    }
    if (!troppoLunghi.isEmpty()) {
        MsgBox(QStringLiteral("Nessuna variante creata.\n") + troppoLunghi.join(u'\n'), MsgButtons::Ok,
               MsgIcon::Exclamation);
        return;
    }

    frmProdotto* f = m_FrmProdotto;
    const int n = int(scelte.size());
    QStringList fatte, fallite;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        pgbMain->setValue(0);
        pgbMain->setVisible(true);
        int k = 0;
        for (int i : std::as_const(scelte)) {
            // k is the place among the ticked rows, not the row number: with rows 2 and 5 ticked
            // they get 1 and 2. It picks the variant that updates the source, feeds the barcode
            // and drives the progress bar.
            ++k;
            const QString codice = prodotti::codiceVariante(base, txtVariante[i]->text());
            f->txtCodice1->setText(codice);
            f->txtDescrizione->setText(prodotti::descrizioneVariante(baseDescrizione, txtVariante[i]->text()));
            // An emptied key label makes the card save a new product. The first variant skips this
            // when the update box is ticked, so the card keeps its key and barcode and the save
            // goes onto the product it shows.
            if (!(chkSavePrd->isChecked() && k == 1)) {
                f->lblRID->setText(QString());
                f->impostaBarcodeGenerato(prodotti::barcodeVariante(prodotti::adesso(), k));
            }
            // The card's own checks and questions speak for a refused
            // variant; the run goes on with the next one.
            QApplication::restoreOverrideCursor();
            // The busy pointer is off during the save because the card may open its own messages,
            // and is set again for the rest of the loop.
            const bool ok = f->saveRecord();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            (ok ? fatte : fallite) << codice;
            // With three variants the bar shows 33, 67 and 100. With nothing ticked the loop body
            // never runs, so n is not 0 here.
            pgbMain->setValue(int(std::nearbyint(double(k) * 100.0 / double(n))));
        }
        pgbMain->setVisible(false);
        QApplication::restoreOverrideCursor();
    } catch (...) {
        // An exception ends the whole run without the closing summary, unlike a refused save,
        // which is only noted in fallite. Variants saved before it are not undone here.
        QApplication::restoreOverrideCursor();
        segnalaEccezione(QLatin1String(kModulo), QStringLiteral("eseguiDuplicazione"));
        return;
    }
    if (fallite.isEmpty()) {
        MsgBox(QStringLiteral("Duplicazione assistita completa\nVarianti create: %1").arg(fatte.size()), MsgButtons::Ok,
               MsgIcon::Information);
    } else {
        MsgBox(QStringLiteral("Duplicazione assistita terminata con errori\nVarianti create: %1 su %2\nNon create: %3")
                   .arg(fatte.size())
                   .arg(n)
                   .arg(fallite.join(QStringLiteral(", "))),
               MsgButtons::Ok, MsgIcon::Exclamation);
    }
}
