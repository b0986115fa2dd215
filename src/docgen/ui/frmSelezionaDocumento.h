#pragma once
// "Seleziona Documento esistente...": finds documents by period, numbering
// counter, type, counterpart, the counterpart's own number and date and
// printed state; lists them with the totals of the list; opens a listed
// document in a new document window (double click or Enter), prints every
// listed document with the report of its type on the current printer, and
// exports the list as ";"-separated text.
//
// Every opening makes a new window that starts from the defaults and
// searches the current month at once. Keys: F5 searches, F3 in the type
// and counterpart boxes opens their search, Esc closes.

#include "docgen/bSelezionaDocumento.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeView;
class cModelloDocumenti;
class cLegameCodice;
class cTextBox;

class frmSelezionaDocumento : public QWidget
{
    Q_OBJECT
public:
    explicit frmSelezionaDocumento(QMdiArea* mdi = nullptr);
    ~frmSelezionaDocumento() override;

    // Binds the fields, resets the filters, shows the window and searches.
    void startMe();
    void inizializzaControlli();
    void eseguiRicerca();
    // Filters back to their defaults, list emptied.
    void nuovaRicerca();
    void formattaLista();
    // Prints every listed document in list order.
    void printAllDocumenti();
    void cmdSfoglia_Click(int index);
    void cmdAction_Click(int index);
    void txtTipoDocumento_LostFocus();
    void txtContropartita_LostFocus();
    // Opens the selected document in a new document window.
    void apriDocumentoSelezionato();

    // The filter as the fields hold it.
    FiltroDocumenti filtro() const;
    // The selected row, -1 when none.
    int rigaSelezionata() const;

    QGroupBox* FraMain = nullptr;
    QLineEdit *txtDataDa = nullptr, *txtDataA = nullptr, *txtTipoDocumento = nullptr, *txtContropartita = nullptr,
              *txtNumeroOriginale = nullptr, *txtDataOriginale = nullptr;
    QLabel *lblNumeratore = nullptr, *lblTipoDocumento = nullptr, *lblContropartita = nullptr;
    QToolButton* cmdSfoglia[3] = {};
    QRadioButton *optNo = nullptr, *optSi = nullptr, *optTutti = nullptr;
    QPushButton* cmdAction[5] = {}; // index 2 is not used
    QTreeView* lswElenco = nullptr;
    cModelloDocumenti* modello = nullptr;
    QWidget* pctBottom = nullptr;
    QLabel *lblTotaleImponibile = nullptr, *lblTotaleImposta = nullptr, *lblTotaleImporto = nullptr;
    QWidget* pctInfo = nullptr;
    QProgressBar* pgbMain = nullptr;
    QLabel* lblInfoProgress = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraTotali(const Currency& imponibile, const Currency& imposta, const Currency& totale);

    QString m_sNomeModulo;
    QList<cTextBox*> m_wrapper;
    cLegameCodice* m_legameTipo = nullptr;
    cLegameCodice* m_legameContropartita = nullptr;
};

// The main window's "&Seleziona Documento esistente...": a new finder each
// time.
frmSelezionaDocumento* apriSelezionaDocumento(QMdiArea* mdi = nullptr);
