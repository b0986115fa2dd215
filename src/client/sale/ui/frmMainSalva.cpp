// Saving the sale of the bill window: the window hands its sale to the
// window-free save and shows what the save stored.
#include "client/sale/ui/frmMain.h"

#include "client/sale/bSalvaVendita.h"
#include "client/startup/ui/frmRegCassa.h"
#include "common/bFormattazione.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace client {

bool frmMain::salvaVendita(bool bConversione, qint32 lIDTipoDocumento)
{
    cTestataVendita& t = m_vendita.testata();
    t.bPagato = chkPagato->isChecked();
    t.bPrezziIva = chkPrezziIva->isChecked();

    cParametriSalvataggio p;
    p.bConversione = bConversione;
    p.lIDTipoDocumento = lIDTipoDocumento;
    p.registratore = esisteRegCassa() ? &regCassa()->link() : nullptr;

    // No busy pointer: the save's messages come while it runs, after its
    // transaction, and a message box under an hourglass reads as stuck.
    const cEsitoRegola esito = client::salvaVendita(m_vendita, p);
    if (!esito.ok()) {
        // A question answered No may have cleared the modified flag.
        pctSave->setVisible(m_vendita.stato().bVenditaModificata);
        return false;
    }
    lblRID->setText(QString::number(t.lRid));
    txtProg->setText(QStringLiteral("%1").arg(t.lProgressivo, 4, 10, QLatin1Char('0')));
    txtSottoProg->setText(QString::number(t.lSottoProgressivo));
    txtData->setText(formattaData(t.data));
    pctSave->hide();
    // A transfer's lines were repriced at their layer cost.
    if (t.tipoDocumento.lMagazzinoOrig > 0 && t.tipoDocumento.lMagazzinoDest > 0)
        calcolaTotali(true);
    getTotaleConto(t.lRid);
    return true;
}

bool frmMain::getTotaleConto(qint32 lIDMovimento)
{
    const std::optional<Currency> totale = client::getTotaleConto(lIDMovimento);
    if (!totale)
        return false;
    lblTotConto->setText(formattaImporto(QVariant::fromValue(*totale), 2));
    return true;
}

} // namespace client
