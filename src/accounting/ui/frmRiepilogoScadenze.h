#pragma once
// "Riepilogo Scadenze": the instalments of a period, or of one journal
// entry, for all customers, all suppliers or one counterpart, optionally of
// one codice partita, with their total. From the list: change one
// instalment (double click), open its journal entry, start its payment
// entry in a pre-filled journal window, print the summary.
//
// Every opening makes a new window. Keys: F5 searches, F3 in the
// counterpart box opens its search, Esc closes.

#include "accounting/bRiepilogoScadenze.h"

#include "common/cModelloTabella.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeView;
class cLegameCodice;
class cTextBox;

// The listed instalments: typed values with their shown texts; sorting
// follows the shown text of a column.
// The list sorts by the shown text of a column, in the direction the
// window asks (sort).
class cModelloScadenze : public cModelloTabella<RigaScadenza>
{
public:
    explicit cModelloScadenze(QObject* parent = nullptr);
    // The row with the key ("SC_" entry "_" instalment), -1 when not listed.
    int rigaDiChiave(const QString& sChiave) const;
    void setGrassetto(bool b) { m_bGrassetto = b; }

private:
    bool m_bGrassetto = false;
};

class frmRiepilogoScadenze : public QWidget
{
    Q_OBJECT
public:
    explicit frmRiepilogoScadenze(QMdiArea* mdi = nullptr);
    ~frmRiepilogoScadenze() override;

    // Opens on a counterpart (its key), or on one journal entry (number and
    // date), and searches at once.
    void startMe(qint32 m_lIDAnagrafica, qint32 lProg = -1, const QString& sData = QString());
    void clearFields();
    void eseguiRicerca();
    void printReport();
    void lswElenco_DblClick();
    void getPrimaNota();
    void generaPrimaNota();
    void cercaContropartita();
    void txtContropartita_LostFocus();
    void getInfoControPartita(qint32 lRid);

    // The filter as the boxes hold it.
    FiltroScadenze filtro() const;
    // The selected row, -1 when none.
    int rigaSelezionata() const;
    void selezionaRiga(int r);
    qint32 chiaveContropartita() const { return m_lAnagrafica; }

    // Starts a pre-filled journal entry window (a new window each time).
    // The payment command is enabled while one is installed.
    static void impostaAvvioPrimaNota(std::function<void(const AvvioPagamento&)> f);

    QLineEdit *txtDataDa, *txtDataA, *txtContropartita, *txtCodicePartita, *txtProgPN, *txtDataPN;
    QRadioButton *optClienti, *optFornitori, *optSpecifica;
    QLabel* lblContropartita;
    QLabel* lblTotale;
    QTreeView* lswElenco;
    cModelloScadenze* modello;
    QPushButton* cmdAction[3] = {};
    QToolButton* cmdSfoglia[2] = {};
    QPushButton* cmdCommand;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void abilitaContropartita(bool bSpecifica);
    void aggiornaComandi();

    qint32 m_lAnagrafica = -1;
    cLegameCodice* m_legame = nullptr;
};

// The main window's "&Scadenze" (mnuRiepilogoScadenze): a new window in
// the reset state, without a search.
frmRiepilogoScadenze* apriRiepilogoScadenze(QMdiArea* mdi = nullptr);
