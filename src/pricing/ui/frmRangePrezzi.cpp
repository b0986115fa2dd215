/*
 * Opens the range window in its net-price form and supplies the functions through which other
 * windows reach it. installaFinestrePrezzi fills the hooks of the product card and of the
 * discount-category editor, which can then open the pricing windows.
 */
#include "frmRangePrezzi.h"

#include "frmCategoriaSconti.h"

#include "products/ui/frmProdotto.h"

frmRangePrezzi::frmRangePrezzi(QMdiArea* mdi) : frmRangeSconti(mdi, true)
{
    // Second names for widgets the base constructor has already built, so they can be set only
    // after it has run.
    txtProdotto = txtMarca;
    lblProdotto = lblMarca;
}

frmRangePrezzi* apriRangePrezzi(qint32 idCategoria, qint32 idProdotto, QMdiArea* mdi)
{
    auto* f = new frmRangePrezzi(mdi);
    f->startMe(idCategoria, idProdotto);
    if (!f->parentWidget())
        f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}

void installaFinestrePrezzi()
{
    cFinestrePrezzi f;
    f.categoriaScontiNuova = [](QMdiArea* mdi) -> cEditorRecord* { return apriCategoriaScontiNuova(mdi); };
    f.rangeSconti = [](QMdiArea* mdi, qint32 lCategoria, qint32 lMarca) { apriRangeSconti(lCategoria, lMarca, mdi); };
    f.rangePrezzi = [](QMdiArea* mdi, qint32 lCategoria, qint32 lProdotto) {
        apriRangePrezzi(lCategoria, lProdotto, mdi);
    };
    setFinestrePrezzi(std::move(f));
    frmCategoriaSconti::impostaApriRangePrezzi(
        [](qint32 lCategoria, qint32 lProdotto) { apriRangePrezzi(lCategoria, lProdotto); });
}
