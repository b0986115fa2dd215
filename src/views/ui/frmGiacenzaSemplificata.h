#pragma once
// The detailed stock view "Giacenza dettagliata": the stock lots (product,
// warehouse, unit cost) with quantity, cost and value, filtered by product,
// description, category, warehouse, group, brand and collection, optionally
// without the lots of zero quantity, with the row count and the totals of
// quantity and value above the list. Lots of a negative quantity are drawn
// in red. It prints the same selection through "GiacenzaDettagliata.rpt",
// exports the list, and a double-click opens the product card.
//
// Opened, each time in a new window, by the menu (no preset), by the
// product card (its product, found by key) and by the document window (the
// products of its lines, a restriction the window keeps for its life).
//
// Keys: Esc closes, F5 searches without moving the focus; F3 in a code box
// opens its search; F4 flips the like box of the product code (in
// txtProdotto) or of the description (in txtDescProdotto).

#include "views/bGiacenzaSemplificata.h"
#include "views/ui/bElencoFiltri.h"

#include <QPointer>

class QMdiArea;
class cCampoRicerca;
class cTextBox;

class frmGiacenzaSemplificata : public QWidget
{
    Q_OBJECT
public:
    explicit frmGiacenzaSemplificata(QMdiArea* mdi = nullptr);
    ~frmGiacenzaSemplificata() override;

    // What the window opens, replaceable (tests see what was opened): the
    // product card on a key, and the print preview with the report file,
    // the selection formula, the caption and the formulas.
    using ApriProdotto = std::function<void(QMdiArea* mdi, qint32 lRid)>;
    using ApriStampa = std::function<void(QMdiArea* mdi, const QString& sReport, const QString& sSelezione,
                                          const QString& sCaption, const QString& sFormule)>;
    static ApriProdotto setApriProdotto(ApriProdotto f) { return setApertura<frmGiacenzaSemplificata>(std::move(f)); }
    static ApriStampa setApriStampa(ApriStampa f) { return setApertura<frmGiacenzaSemplificata>(std::move(f)); }

    // Keeps the product-key list, shows the window, marks the caption when
    // the list restricts it; with a product code (and its key, from the
    // product card) puts the product in its field and searches.
    void startMe(const QString& sCodiceProdotto = QString(), const QString& m_sINProdotti = QString(),
                 qint32 lProdotto = 0);

    void cmdAction_Click(int index);
    void eseguiRicerca();
    void clearFields();
    void formattaLista();
    void printReport();
    void esportaGiacenze();
    void lswElenco_DblClick();
    // The filters as the controls stand now.
    FiltriGiacenza filtri() const;
    const QList<qint32>& prodottiUtente() const { return m_prodotti; }
    // The last search's report selection and filter description.
    QString selezione() const { return m_sSelezione; }
    QString testoFiltro() const { return m_sFiltro; }

    // The controls.
    QGroupBox* fraMain = nullptr;
    QLineEdit *txtProdotto = nullptr, *txtDescProdotto = nullptr, *txtCategoria = nullptr, *txtMagazzino = nullptr,
              *txtGruppo = nullptr, *txtMarca = nullptr, *txtCollezione = nullptr;
    QLabel *lblProdotto = nullptr, *lblCategoria = nullptr, *lblMagazzino = nullptr, *lblGruppo = nullptr,
           *lblMarca = nullptr, *lblCollezione = nullptr;
    QCheckBox *chkLike = nullptr, *chkLikeDesc = nullptr, *chkEscludi = nullptr;
    QLabel *lblTotRighe = nullptr, *lblTotGiac = nullptr, *lblTotVal = nullptr;
    QToolButton* cmdSfoglia[6] = {};
    QVector<QToolButton*> cmdAction;
    QTableView* lswElenco = nullptr;
    cElencoRicerca* modello = nullptr;
    cCampoRicerca *campoProdotto = nullptr, *campoCategoria = nullptr, *campoMagazzino = nullptr,
                  *campoGruppo = nullptr, *campoMarca = nullptr, *campoCollezione = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void costruisci();
    void setClassReferences();
    void mostraTotali(const TotaliGiacenza& t);
    QPointer<QMdiArea> m_mdi;
    QVector<cTextBox*> m_testi;
    QList<qint32> m_prodotti;
    QString m_sSelezione;
    QString m_sFiltro;
    bool m_bCaricata = false;
};

// A new stock window, shown and loaded: from the menu with no arguments,
// from the product card with its code and key, from the document window
// with the list of its products' keys ("12, 40, 7").
frmGiacenzaSemplificata* apriGiacenzaSemplificata(QMdiArea* mdi, const QString& sCodiceProdotto = QString(),
                                                  const QString& sINProdotti = QString(), qint32 lProdotto = 0);
