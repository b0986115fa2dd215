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

#include "printing/ui/cPannelloEstratto.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace client {

// The statement's lines, read a page at a time as the grid scrolls.
using cModelloEstrattoVB = ::cModelloEstratto;

class frmEstrattoContoVB : public QDialog, public cCampiEstratto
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
    const SaldiEstratto& saldi() const { return m_pannello->saldi(); }

    QLineEdit *txtConto = nullptr, *txtContropartita = nullptr;
    QLabel *lblConto = nullptr, *lblContropartita = nullptr;

private:
    void setClassReferences();
    void abilitaStampa();

    QPointer<QWidget> m_form;
    cPannelloEstratto* m_pannello = nullptr;
    bool m_bRiferimenti = false;
};

}
