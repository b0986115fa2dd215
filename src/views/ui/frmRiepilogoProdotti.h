#pragma once
// The product summary "Riepilogo Prodotti": the products in use filtered
// by description, code (barcode and extra code too), category, brand,
// group, location, special list and stock below the minimum, with their
// codes, category, brand, group, prices and stock. The list sorts by any
// column, exports to a ";"-separated file, prints through the report
// chosen in its combo, and a double-click opens the product card.
//
// Every use of the menu opens one more window (apriRiepilogoProdotti).

#include "views/bRiepilogoProdotti.h"
#include "views/ui/bElencoFiltri.h"

#include <QPointer>

class QMdiArea;
class cCampoRicerca;
class cComboBox;
class cTextBox;

class frmRiepilogoProdotti : public cFinestraElenco
{
    Q_OBJECT
public:
    // What the window opens, replaceable (tests see what was opened):
    // the product card on a key, and the print preview with the report
    // file, the caption, the formulas and the report's SQL.
    using ApriProdotto = std::function<void(QMdiArea* mdi, qint32 lRid)>;
    using ApriStampa = std::function<void(QMdiArea* mdi, const QString& sReport, const QString& sCaption,
                                          const QString& sFormule, const QString& sSql)>;
    static ApriProdotto setApriProdotto(ApriProdotto f) { return setApertura<frmRiepilogoProdotti>(std::move(f)); }
    static ApriStampa setApriStampa(ApriStampa f) { return setApertura<frmRiepilogoProdotti>(std::move(f)); }

    explicit frmRiepilogoProdotti(QMdiArea* mdi = nullptr);
    ~frmRiepilogoProdotti() override;

    void eseguiRicerca();
    void clearFields() override;
    void formattaLista() override;
    void printReport();
    void initReport() override;
    void cmdAction_Click(int index);
    void lswElenco_DblClick();
    // The filters as the controls stand now.
    FiltriRiepilogoProdotti filtri() const;

    // The controls.
    QLineEdit *txtDescrizione = nullptr, *txtCodice = nullptr, *txtCategoria = nullptr, *txtMarca = nullptr,
              *txtGruppo = nullptr, *txtUbicazione = nullptr;
    QLabel *lblCategoria = nullptr, *lblMarca = nullptr, *lblGruppo = nullptr;
    QCheckBox* chkSottoScorta = nullptr;
    QCheckBox* ChkElencoSpeciale = nullptr;
    QComboBox* cmbReport = nullptr;
    QToolButton* cmdSfoglia[3] = {};
    QVector<QToolButton*> cmdAction;
    QTableView* lswElenco = nullptr;
    cElencoRicerca* modello = nullptr;
    cCampoRicerca *campoCategoria = nullptr, *campoMarca = nullptr, *campoGruppo = nullptr;

private:
    void costruisci() override;
    void setClassReferences() override;
    QPointer<QMdiArea> m_mdi;
    QVector<cTextBox*> m_testi;
    cComboBox* m_combo = nullptr;
};

// The menu's "&Prodotti" of "Riepiloghi": a new window each time.
frmRiepilogoProdotti* apriRiepilogoProdotti(QMdiArea* mdi);
