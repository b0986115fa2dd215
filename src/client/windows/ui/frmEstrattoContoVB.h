#pragma once
// "Estratto Conto" of the till: a customer's journal lines on the
// customers' account by value date, with the balance brought forward, the
// balance of the period and the final balance, amounts summed as stored;
// printed straight to the printer through the statement print buffer with
// the report chosen in the list. Modal over the bill window and above the
// other windows; the account and the counterpart come from the opening.
//
// Keys: F5 computes, Esc closes.
//
// The window deletes itself when it closes: the opener makes it with new
// and calls startMe.

#include "rules/bEstrattoConto.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace client {

// The statement's lines, fetched a page at a time as the grid scrolls
// (Ctrl+End or the scroll bar dragged to the bottom reads on to the last
// line); the opening row, when there is one, first.
class cModelloEstrattoVB : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    // False when the lines could not be read.
    bool imposta(const FiltroEstratto& f, const std::optional<RigaEstratto>& apertura);
    void svuota();
    const RigaEstratto& riga(int r) const { return m_righe.at(r); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Reads on until the grid holds row r, or every line when there are
    // fewer (the end of the statement in one read).
    void leggiFino(qint64 r);

    static constexpr int kPagina = 100;

private:
    // The next n lines; every line left when n is 0.
    void aggiungi(int n);

    FiltroEstratto m_filtro;
    QVector<RigaEstratto> m_righe;
    bool m_bAltre = false;
};

class frmEstrattoContoVB : public QDialog
{
    Q_OBJECT
public:
    explicit frmEstrattoContoVB(QWidget* parent = nullptr);
    ~frmEstrattoContoVB() override;

    // Opens on the account and the counterpart (keys; -1 none), computes at
    // once when either is given, and shows the window modally over mForm;
    // returns when it closes.
    void startMe(QWidget* mForm, qint32 m_lConto = -1, qint32 m_lRidControPartita = -1);
    // startMe without showing.
    void prepara(QWidget* mForm, qint32 m_lConto = -1, qint32 m_lRidControPartita = -1);
    void getInfoConto(qint32 lRid);
    void getInfoControPartita(qint32 lRid);
    void estrai();
    void startReport();
    void clearFields();

    // The filter as the fields hold it.
    FiltroEstratto filtro() const;
    QString formulaFiltri() const;
    const SaldiEstratto& saldi() const { return m_saldi; }

    QLineEdit *txtConto = nullptr, *txtContropartita = nullptr;
    QLabel *lblConto = nullptr, *lblContropartita = nullptr;
    QLineEdit *txtDataInizio = nullptr, *txtDataFine = nullptr;
    QCheckBox* chkNoDate = nullptr;
    QComboBox* cmbReport = nullptr;
    QLabel *lblSaldoPeriodo = nullptr, *lblSaldoFinale = nullptr, *lblMsg = nullptr;
    QTableView* flxConto = nullptr;
    cModelloEstrattoVB* modello = nullptr;
    QPushButton* cmdAction[3] = {};

private:
    void setClassReferences();
    void initReport();
    void getUltimoReport();
    void formattaGriglia();
    void abilitaStampa();

    QPointer<QWidget> m_form;
    SaldiEstratto m_saldi;
    // The filter of the statement shown (what the print writes).
    std::optional<FiltroEstratto> m_mostrato;
    bool m_bRiferimenti = false;
};

}
