// The product panel of the bill window: what the cashier sees beside the
// entry row about its product.
#include "client/sale/ui/frmMain.h"

#include "client/sale/bPannelloProdotto.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"

#include <QLabel>
#include <QTreeWidget>

namespace client {

namespace {
const QString kFinestra = QStringLiteral("frmMain");
}

// Gives 0 unless the stock option is on and a warehouse is set: with gIDMagazzino 3 the result is
// 3, or 0 when gGiacenzaMagazzino is 0. getProdotto applies the same rule to its lookup, so the
// two must change together.
qint32 frmMain::magazzinoPannello() const
{
    return gGiacenzaMagazzino != 0 && gIDMagazzino >= 1 ? gIDMagazzino : 0;
}

void frmMain::showInfrmazioniStatic(qint32 lIDProdotto)
{
    try {
        const std::optional<cInfoStatica> i =
            leggiInfoStatica(lIDProdotto, magazzinoPannello(), kFinestra + QStringLiteral(".showInfrmazioniStatic"));
        // Comes before the test so that the early return also leaves the connection released.
        ado().disconnect();
        // With no result the labels keep what they showed before.
        if (!i)
            return;
        lblGiacenza->setText(formattaImporto(i->giacenza, 2));
        // The tag carries the flag beside the stock text; getProdotto and caricaProdotto write the
        // same tag.
        setTag(lblGiacenza, i->bSetGiacenza ? QStringLiteral("1") : QStringLiteral("0"));
        lblPrezzoListinoPanel->setText(formattaImporto(QVariant::fromValue(i->listino), gDecimaliDopo));
        lblUbicazione->setText(i->ubicazione);
        // The date as the value's own short text.
        lblDataListinoPanel->setText(i->dataListino.isNull() ? QString() : formattaData(i->dataListino));
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("showInfrmazioniStatic"));
    }
}

// Only ever sets bExist to true, so the caller must pass it in as false. The key has to be built
// just as showAlternativi stores it.
void frmMain::verifyAlternativoExist(qint32 lIDProdotto, bool& bExist) const
{
    const QString chiave = QStringLiteral("P_") + QString::number(lIDProdotto);
    for (int i = 0; i < lswAlternativi->topLevelItemCount(); ++i)
        if (lswAlternativi->topLevelItem(i)->data(0, Qt::UserRole).toString() == chiave) {
            bExist = true;
            return;
        }
}

void frmMain::showAlternativi(qint32 lIDProdotto)
{
    try {
        // Emptied before the read, so a failed read does not leave another product's alternatives
        // on show.
        lswAlternativi->clear();
        const QVector<cAlternativo> a =
            leggiAlternativi(lIDProdotto, magazzinoPannello(), kFinestra + QStringLiteral(".showAlternativi"));
        ado().disconnect();
        for (const cAlternativo& x : a) {
            // Reset for each row. If product 15 is read twice, the second finds P_15 in the list
            // and is skipped, so the first row's stock stays.
            bool bExist = false;
            verifyAlternativoExist(x.lRid, bExist);
            if (bExist)
                continue;
            // The tree given as parent appends the item and owns it.
            auto* it = new QTreeWidgetItem(lswAlternativi, {x.marca, x.codice, formattaImporto(x.giacenza, 2)});
            it->setData(0, Qt::UserRole, QString(QStringLiteral("P_") + QString::number(x.lRid)));
            it->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("showAlternativi"));
    }
}

void frmMain::showMargineProdotto(qint32 lIDProdotto, Currency cPrezzoNetto)
{
    try {
        const QString nd = QStringLiteral("N/D");
        // Set first, so a product without a cost shows N/D and not the former product's margin.
        lblMargineEuro->setText(nd);
        lblMarginePerc->setText(nd);
        lblPrezzoCosto->setText(nd);
        const std::optional<Currency> costo =
            costoMargine(lIDProdotto, gPCType, m_vendita.testata().tipoDocumento.lMagazzinoOrig,
                         kFinestra + QStringLiteral(".showMargineProdotto"));
        ado().disconnect();
        if (!costo)
            return;
        const cMargine m = margineSu(cPrezzoNetto, *costo);
        lblMargineEuro->setText(formattaImporto(QVariant::fromValue(m.margine), gDecimaliDopo));
        lblMarginePerc->setText(formattaImporto(m.percentuale, gDecimaliDopo));
        lblPrezzoCosto->setText(formattaImporto(QVariant::fromValue(m.costo), 2));
        // The entry row's purchase price, when it has none.
        cRigaEditor& e = m_vendita.rigaEditor();
        // A positive purchase price is kept; -1 or 0 takes the cost, which addElement later
        // compares with the net price. This writes to the current entry row whatever lIDProdotto
        // is, so call it only for that row's product.
        if (e.cPrezzoAcquisto <= Currency())
            e.cPrezzoAcquisto = m.costo.rounded(2);
    } catch (...) {
        // Caught here because getProdotto calls this outside its own try block.
        segnalaEccezione(kFinestra, QStringLiteral("showMargineProdotto"));
    }
}

} // namespace client
