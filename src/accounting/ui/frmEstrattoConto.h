#pragma once
// "Estratto Conto": the journal lines of an account, or of every account
// under a code prefix, by value date, with the balance brought forward, the
// balance of the period and the final balance; narrowed by counterpart,
// causal, cost centre and the beginnings of description, references and
// codice partita. A double click opens the line's journal entry; the
// statement prints through the statement print buffer with the report
// chosen in the list.
//
// Every opening makes a new window. Keys: F5 computes, F3 in a code field
// opens its search, Esc closes.

#include "printing/ui/cPannelloEstratto.h"

#include <QWidget>

class QCheckBox;
class cLegameCodice;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableView;
class QToolButton;

class frmEstrattoConto : public QWidget, public cCampiEstratto
{
    Q_OBJECT
public:
    explicit frmEstrattoConto(QMdiArea* mdi = nullptr);
    ~frmEstrattoConto() override;

    // Opens on an account and a counterpart (keys; -1 none) and computes
    // at once when either is given.
    void startMe(qint32 m_lConto = -1, qint32 m_lRidControPartita = -1);
    void getInfoConto(qint32 lRid);
    void getInfoControPartita(qint32 lRid);
    void estrai();
    void startReport();
    void clearFields();
    void flxConto_DblClick();

    // The filter as the fields hold it.
    FiltroEstratto filtro() const;
    // The FILTRI formula of the print.
    QString formulaFiltri() const;
    const SaldiEstratto& saldi() const { return m_pannello->saldi(); }

    QLineEdit *txtConto, *txtCausale, *txtContropartita, *txtCentroCosto;
    QLabel *lblConto, *lblCausale, *lblContropartita, *lblCentroCosto;
    QLineEdit *txtDescrizione, *txtRiferimenti, *txtCodicePartita;
    QToolButton* cmdSfoglia[4] = {};

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setClassReferences();
    void formattaGriglia();
    void cercaCodice(int i);
    void lasciaCodice(int i);
    qint32 chiave(const QLineEdit* t) const;

    QLineEdit* m_codici[4] = {};
    QLabel* m_etichette[4] = {};
    cLegameCodice* m_legami[4] = {};
    cPannelloEstratto* m_pannello = nullptr;
};

// A new statement window (the main window, the customer and supplier card,
// the balances).
frmEstrattoConto* apriEstrattoConto(QMdiArea* mdi, qint32 lConto, qint32 lControparte);
