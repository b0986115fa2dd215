#pragma once
// "Sell Out": for a period, the stock before it, what was purchased and
// sold and the sell-out percentage of every brand, group and category
// moved by the configured document types, each brand closed by its total
// row (white on blue). The switch chkHide shows the brand totals only; the
// print follows it (extended or synthetic). Every use of the menu opens one
// more window (apriSellOut).

#include "summaries/bSellOut.h"
#include "views/ui/bElencoFiltri.h"

#include <QPointer>

class QMdiArea;
class QProgressBar;
class cCampoRicerca;
class cComboBox;
class cGrid;
class cTextBox;

class frmSellOut : public cFinestraElenco
{
    Q_OBJECT
public:
    // What the window opens, replaceable (tests see what was opened): the
    // preview of a print database (the opener removes the file when the
    // preview is done with it), and the configuration window.
    using ApriStampa = std::function<void(QMdiArea* mdi, const QString& sReport, const QString& sCaption,
                                          const QString& sFormule, const QString& sFileStampa)>;
    using ApriConfigurazione = std::function<void(QWidget* parent)>;
    static ApriStampa setApriStampa(ApriStampa f) { return setApertura<frmSellOut>(std::move(f)); }
    static ApriConfigurazione setApriConfigurazione(ApriConfigurazione f)
    {
        return setApertura<frmSellOut>(std::move(f));
    }

    // The blue of the brand total rows.
    static QColor coloreTotale();

    explicit frmSellOut(QMdiArea* mdi = nullptr);
    ~frmSellOut() override;

    // False when the configuration is empty and the user does not want to
    // configure it now (the window is then to be closed).
    bool checkConfig();
    void eseguiRicerca();
    void clearFields() override;
    void formattaLista() override;
    void initReport() override;
    void printReport();
    void printReport2(const QString& sFormule);
    // Builds the print database of the grid as it stands: every row in the
    // grid's order with bEsteso, the brand totals only without.
    bool preparaSellOutStampa(bool bEsteso, QString* sFileStampa);
    void chkHide_Click();
    void vbaElenco_ColumnClick(int colonna);
    void cmdAction_Click(int index);
    FiltriSellOut filtri() const;

    // The kind of grid row r, from the window's rows (not its colour).
    TipoRigaSellOut tipoRiga(int r) const;
    const cRigaGrigliaSellOut& rigaModello(int r) const;

    // The controls.
    QLineEdit *txtDataInizio = nullptr, *txtDataFine = nullptr;
    QLineEdit *txtMarca = nullptr, *txtGruppo = nullptr, *txtCategoria = nullptr, *txtCollezione = nullptr;
    QLabel *lblMarca = nullptr, *lblGruppo = nullptr, *lblCategoria = nullptr, *lblCollezione = nullptr;
    QToolButton* cmdSfoglia[4] = {};
    QToolButton* chkHide = nullptr;
    QComboBox* cmbReport = nullptr;
    QVector<QToolButton*> cmdAction;
    cGrid* vbaElenco = nullptr;
    QGroupBox* fraProgress = nullptr;
    QLabel* lblProgress = nullptr;
    QProgressBar* pgBar = nullptr;
    cCampoRicerca *campoMarca = nullptr, *campoGruppo = nullptr, *campoCategoria = nullptr,
                  *campoCollezione = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void costruisci() override;
    void setClassReferences() override;
    void centraProgresso();
    void nascondiDettagli(bool bNascondi);
    void selezionaReport(const QString& sNome);
    void aggiungiRiga(int indice);

    QPointer<QMdiArea> m_mdi;
    QVector<cTextBox*> m_testi;
    cComboBox* m_combo = nullptr;
    QVector<cRigaGrigliaSellOut> m_righe;
    // The filters the rows were found with: the print's heading names
    // them, whatever the boxes hold when it is printed.
    FiltriSellOut m_filtriRighe;
};

// The menu's "Sell &Out": a new window each time; none when the user
// declines to configure an empty configuration.
frmSellOut* apriSellOut(QMdiArea* mdi);
