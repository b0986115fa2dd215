#pragma once
// The quantity-range discount rules of one discount category and one brand
// (or of the category for all brands): the purchase rules per supplier in the
// grid flxRangeScAcquisti, the sale rules per customer band in
// flxRangeScVendite (cGrigliaRange). The window's record is the pair of
// category and brand; changing either reloads the grids and drops unsaved
// grid changes. Save writes both grids in one transaction; Delete only
// clears the window (rules go when their blocks are removed and the window
// is saved).
//
// Keys: F2 New, F5 Save (then Reload when saved), F7 Delete, F11 Reload, Esc
// closes; F3 in the category or brand field opens its search, where
// "&Nuovo" creates a new category or brand.

#include "pricing/bRegoleRange.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class cEditorRecord;
class cGrigliaRange;

class frmRangeSconti : public QWidget
{
    Q_OBJECT
public:
    explicit frmRangeSconti(QMdiArea* mdi = nullptr);
    ~frmRangeSconti() override;

    // Opens the window on the category and brand (0 or less: all brands);
    // a category of 0 or less leaves it empty.
    void startMe(qint32 m_lIDCategoria, qint32 m_lIDMarca = -1);
    bool saveRecord();
    bool newRecord();
    bool deleteRecord();
    void refreshRecord();

    // The search of the look-ups: the chosen key, 0 when cancelled, -1 for
    // "&Nuovo". Default: the search dialog with "&Nuovo".
    std::function<qint32(const QString& sSql)> cerca;

    cModelloRange acquisti;
    cModelloRange vendite;

    QLineEdit* txtCatSconto;
    QLabel* lblCatSconto;
    QLineEdit* txtMarca;
    QLabel* lblMarca;
    cGrigliaRange* flxRangeScAcquisti;
    cGrigliaRange* flxRangeScVendite;
    QPushButton* cmdCommand[4];
    QPushButton* cmdSfoglia[2];

    // The keys of the two fields (their Tag) and the keys the grids show.
    qint32 idCategoria() const { return m_idCategoria; }
    qint32 idMarca() const { return m_idMarca; }

protected:
    // bPrezzi: the net-price window (frmRangePrezzi), a product in place of
    // the brand and one price in place of the three discounts.
    frmRangeSconti(QMdiArea* mdi, bool bPrezzi);
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString modulo() const { return m_sModulo; }

private:
    void validaOggetto(QString& sCodice, QString& sDescrizione, qint32& lRid) const;
    void showData();
    void esciDaCampo(bool bMarca);
    void cercaCampo(bool bMarca);
    void riempiCampo(bool bMarca, qint32 lRid);
    void ricaricaSeCambiato();
    void mostra();

    const bool m_bPrezzi;
    const QString m_sModulo;
    QPointer<QMdiArea> m_mdi;
    qint32 m_idCategoria = -1;        // txtCatSconto.Tag
    qint32 m_idMarca = -1;            // txtMarca.Tag
    qint32 m_idCategoriaCaricata = 0; // lblCatSconto.Tag
    qint32 m_idMarcaCaricata = 0;     // lblMarca.Tag
    bool m_bMostrato = false;
    QPointer<cEditorRecord> mFrmCategoria;
    QPointer<cEditorRecord> mFrmMarca;  // mFrmProdotto in the net-price window
};

// Opens a new window on the category and brand (the discount-category
// editor's "Sconti", the product card).
frmRangeSconti* apriRangeSconti(qint32 idCategoria, qint32 idMarca, QMdiArea* mdi = nullptr);
