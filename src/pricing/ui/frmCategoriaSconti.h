#pragma once
// The editor of the discount categories (table CategorieSconti), and the way
// into the price rules of a category: its two configure buttons open the
// quantity-range discounts of a brand, or the net prices of a product, for
// the category shown. A record editor of the frame
// (common/ui/cEditorRecord.h); code and description keep the letter case
// typed, and the category with key 1 can never be deleted.

#include "common/ui/cEditorRecord.h"

#include <functional>

class QMdiArea;
class QPushButton;

class frmCategoriaSconti : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmCategoriaSconti(QMdiArea* mdi = nullptr);

    // bMinuscolo is kept for the callers and changes nothing (the letter
    // case is always kept); bNuovo starts a new record and hands its key back
    // with evtUnloadWithRecord; otherwise the row of lRid (none for -1).
    void startMe(bool bMinuscolo = false, bool bNuovo = false, qint32 lRid = -1);

    bool newRecord() override;

    // The configure buttons: "Sconti" (brand rules) and "Prezzi Netti"
    // (product net prices); enabled only while a stored category is shown.
    QPushButton* cmdConfiguraSconti;
    QPushButton* cmdConfiguraPrezzi;

    // Asks for a brand (bProdotto false) or a product and opens the range
    // window of the category with it (0 when the search was cancelled: the
    // rules without brand or product).
    void openConfigForm(bool bProdotto);

    // The net-price window is opened through this routine when one is
    // installed (category key and product key); without one the button opens
    // frmRangePrezzi.
    static void impostaApriRangePrezzi(std::function<void(qint32, qint32)> f);

protected:
    void mostraCampi(const cRecordset& rs) override;
    // The search of the configure buttons: the chosen key, 0 when cancelled.
    virtual qint32 cercaConfigurazione(const QString& sSql, const QString& sCaption);

private:
    void abilitaConfigura(bool bAbilita);
};

// The main window's "Categorie Sconti" (mnuCatSconti): a new window on
// nothing at every call.
frmCategoriaSconti* apriCategorieSconti(QMdiArea* mdi = nullptr);
// A new window for a caller's new category (bNuovo), handed back with
// evtUnloadWithRecord.
frmCategoriaSconti* apriCategoriaScontiNuova(QMdiArea* mdi = nullptr);
