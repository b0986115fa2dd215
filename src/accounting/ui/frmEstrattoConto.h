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

#include "rules/bEstrattoConto.h"

#include "common/cModelloTabella.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <optional>

class QCheckBox;
class cLegameCodice;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableView;
class QToolButton;

// The statement's lines, fetched a page at a time as the grid scrolls: a
// statement of every line of a large journal shows its first screen at
// once, and Ctrl+End or the scroll bar dragged to the bottom reads on to
// the last line. The opening row, when there is one, comes first.
class cModelloEstratto : public cModelloTabella<RigaEstratto>
{
public:
    explicit cModelloEstratto(QObject* parent = nullptr);
    // Starts over on the filter: the opening row (when given) and the
    // first page of lines. False when the lines could not be read.
    bool imposta(const FiltroEstratto& f, const std::optional<RigaEstratto>& apertura);
    void svuota();
    // Reads every remaining page.
    void caricaTutto();
    // Reads on until the grid holds row r, or every line when there are
    // fewer (the end of the statement in one read).
    void leggiFino(qint64 r);
    void setGrassetto(bool b) { m_bGrassetto = b; }

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Rows fetched at a time as the grid scrolls: a few screens.
    static constexpr int kPagina = 100;

private:
    // The next n lines; every line left when n is 0.
    void aggiungiPagina(int n);
    FiltroEstratto m_filtro;
    bool m_bAltre = false;
    bool m_bGrassetto = false;
};

class frmEstrattoConto : public QWidget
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
    const SaldiEstratto& saldi() const { return m_saldi; }

    QLineEdit *txtConto, *txtCausale, *txtContropartita, *txtCentroCosto;
    QLabel *lblConto, *lblCausale, *lblContropartita, *lblCentroCosto;
    QLineEdit *txtDescrizione, *txtRiferimenti, *txtCodicePartita;
    QLineEdit *txtDataInizio, *txtDataFine;
    QCheckBox* chkNoDate;
    QComboBox* cmbReport;
    QLabel *lblSaldoPeriodo, *lblSaldoFinale, *lblMsg;
    QTableView* flxConto;
    cModelloEstratto* modello;
    QPushButton* cmdAction[3] = {};
    QToolButton* cmdSfoglia[4] = {};

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setClassReferences();
    void initReport();
    void getUltimoReport();
    void formattaGriglia();
    void cercaCodice(int i);
    void lasciaCodice(int i);
    qint32 chiave(const QLineEdit* t) const;

    QLineEdit* m_codici[4] = {};
    QLabel* m_etichette[4] = {};
    cLegameCodice* m_legami[4] = {};
    SaldiEstratto m_saldi;
};

// A new statement window (the main window, the customer and supplier card,
// the balances).
frmEstrattoConto* apriEstrattoConto(QMdiArea* mdi, qint32 lConto, qint32 lControparte);
