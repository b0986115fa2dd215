/*
 * Lets the user change the date and amount of one instalment in a modal dialog. startMe fills the
 * texts and blocks until a button ends the dialog; the caller then reads bCancel and the two
 * boxes, which keep their text after the dialog is hidden. Since instance() hands out the same
 * object again, startMe sets the texts and both flags at each use, or values of the previous
 * instalment would remain. A close is refused until scarica() raises bScarica.
 */
#include "frmModificaScadenza.h"

#include "common/ui/bFinestre.h"
#include "common/ui/cTextBox.h"
#include "platform/cMessages.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kModulo = QStringLiteral("frmModificaScadenza");
}

frmModificaScadenza::frmModificaScadenza(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Modifica Scadenza"));
    setModal(true);
    auto etichetta = [](const char* nome) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(nome));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(twips(3600));
        return l;
    };
    lblContropartita = etichetta("lblContropartita");
    lblPrimaNota = etichetta("lblPrimaNota");
    lblImporto = etichetta("lblImporto");
    txtDataRata = new QLineEdit;
    txtDataRata->setObjectName(QStringLiteral("txtDataRata"));
    txtImportoRata = new QLineEdit;
    txtImportoRata->setObjectName(QStringLiteral("txtImportoRata"));
    m_wData = new cTextBox(this);
    m_wData->setTextBoxRef(txtDataRata);
    m_wData->setTypeFormat(cTextBox::Data);
    m_wImporto = new cTextBox(this);
    m_wImporto->setTextBoxRef(txtImportoRata);
    m_wImporto->setTypeFormat(cTextBox::ImportoObbligatorio);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Contropartita"), lblContropartita);
    form->addRow(QStringLiteral("Prima Nota"), lblPrimaNota);
    form->addRow(QStringLiteral("Importo"), lblImporto);
    form->addRow(QStringLiteral("Data Rata"), txtDataRata);
    form->addRow(QStringLiteral("Importo Rata"), txtImportoRata);

    cmdSalva = new QPushButton(QStringLiteral("&Salva"));
    cmdSalva->setObjectName(QStringLiteral("cmdSalva"));
    cmdSalva->setDefault(true);
    cmdEsci = new QPushButton(QStringLiteral("&Esci"));
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    // An auto-default button becomes the default when it gets the focus; switched off here, so
    // that Enter does not move from Salva to Esci.
    cmdEsci->setAutoDefault(false);
    connect(cmdSalva, &QPushButton::clicked, this, &frmModificaScadenza::cmdSalva_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &frmModificaScadenza::cmdEsci_Click);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(cmdSalva);
    bottoni->addWidget(cmdEsci);

    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(bottoni);
}

frmModificaScadenza::~frmModificaScadenza() = default;

frmModificaScadenza* frmModificaScadenza::instance()
{
    // The QPointer turns null if the dialog is ever deleted, and the next call then makes a new
    // one instead of returning a dead pointer.
    static QPointer<frmModificaScadenza> f;
    if (!f)
        f = new frmModificaScadenza;
    return f;
}

void frmModificaScadenza::startMe(const QString& sContropartita, const QString& sPrimaNota, const QString& sImporto,
                                  const QString& sData, const QString& sImportoRata)
{
    lblContropartita->setText(sContropartita);
    lblPrimaNota->setText(sPrimaNota);
    lblImporto->setText(sImporto);
    txtDataRata->setText(sData);
    txtImportoRata->setText(sImportoRata);
    // Salva does not touch bCancel, so it has to start as false; only cmdEsci_Click raises it.
    bCancel = false;
    bScarica = false;
    txtDataRata->setFocus();
    // The date is selected whole, so typing replaces it at once.
    txtDataRata->selectAll();
    exec();
}

void frmModificaScadenza::cmdSalva_Click()
{
    // The boxes put their text in form when they lose the focus; a button
    // pressed by its key takes no focus, so do it here.
    m_wData->contentValidate();
    m_wImporto->contentValidate();
    // Tested after the validation, which may have changed the text. Returning without done() keeps
    // the loop of startMe running, with the typed values still in the boxes.
    if (txtDataRata->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Attenzione:") + QStringLiteral("\n") + QStringLiteral(" - Campo [Data Rata] Obbligatorio."),
               MsgButtons::Ok, MsgIcon::Exclamation);
        txtDataRata->setFocus();
        return;
    }
    hide();
    done(QDialog::Accepted);
}

void frmModificaScadenza::cmdEsci_Click()
{
    // Set before the dialog ends, because the caller looks at it as soon as startMe returns.
    bCancel = true;
    hide();
    done(QDialog::Rejected);
}

void frmModificaScadenza::scarica()
{
    // The one instance stays for the next use: deleting it here would
    // take it away from under a caller that opens it again at once.
    bScarica = true;
    // Passes closeEvent only because the flag was raised just before; the next startMe lowers it
    // again.
    close();
}

void frmModificaScadenza::closeEvent(QCloseEvent* e)
{
    if (!bScarica) {
        e->ignore();
        return;
    }
    // On a dialog still visible QDialog::closeEvent calls reject(), so such a close also counts as
    // Esci and sets bCancel.
    QDialog::closeEvent(e);
}

void frmModificaScadenza::reject()
{
    // Esc answers "Esci"; the close box reaches closeEvent instead.
    cmdEsci_Click();
}
