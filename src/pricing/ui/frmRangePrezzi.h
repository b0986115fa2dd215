#pragma once
// The net-price rules of one discount category and one product (or of the
// category without a product): per supplier in the purchase grid, per
// customer band in the sale grid, three quantity ranges each with one net
// price. It is the quantity-range discount window with a product in place of
// the brand: the same grids, keys, loading, checks and single-transaction
// save (frmRangeSconti.h). Prices keep the DecimaliDopo decimals they are
// typed with. "&Nuovo" in the product search opens the product card on a
// new product, which comes back into the field when it is saved.

#include "frmRangeSconti.h"

class frmRangePrezzi : public frmRangeSconti
{
    Q_OBJECT
public:
    explicit frmRangePrezzi(QMdiArea* mdi = nullptr);

    // Opens the window on the category and product (0 or less: no product).
    void startMe(qint32 m_lIDCategoria, qint32 m_lIDProdotto = -1) { frmRangeSconti::startMe(m_lIDCategoria, m_lIDProdotto); }

    // The product field and its description (txtMarca and lblMarca of the
    // discount window).
    QLineEdit* txtProdotto;
    QLabel* lblProdotto;
    qint32 idProdotto() const { return idMarca(); }
};

// Opens a new window on the category and product (the discount-category
// editor's "Prezzi Netti", the product card).
frmRangePrezzi* apriRangePrezzi(qint32 idCategoria, qint32 idProdotto, QMdiArea* mdi = nullptr);

// Installs the pricing windows into the windows that open them: the
// product card's discount-category look-ups and configuration buttons
// (frmProdotto's setFinestrePrezzi) and the net-price window of the
// discount-category editor. Called once at start-up.
void installaFinestrePrezzi();
