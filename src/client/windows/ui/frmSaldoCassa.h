#pragma once
// "Incasso giornaliero": the day's collections of a payment causal on the
// till's cash account, with the total, the part that belongs to sales and
// the rest, and their print. Modal over the bill window that opens it; it
// reads the database only.
//
// Keys: F5 searches, F12 prints, Esc closes.
//
// The window deletes itself when it closes: the opener makes it with new
// and calls startMe.

#include "client/windows/bSaldoCassa.h"
#include "common/cModelloTabella.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace client {

class CTextBox;

class frmSaldoCassa : public QDialog
{
    Q_OBJECT
public:
    explicit frmSaldoCassa(QWidget* parent = nullptr);
    ~frmSaldoCassa() override;

    // Today's date, the search, then the window modally over mOwn; returns
    // when it closes.
    void startMe(qint32 m_lIDCausale, QWidget* mOwn);
    // The first steps of startMe without showing: the causal kept, today's
    // date, the search.
    void prepara(qint32 m_lIDCausale);
    void EseguiRicerca(qint32 lIDCausale);
    void printReport();

    QLineEdit* txtData = nullptr;
    QLabel *lblCodCausale = nullptr, *lblDescCausale = nullptr;
    QLabel *lblTotale = nullptr, *lblConVendite = nullptr, *lblSenzaVendite = nullptr;
    QTableView* lswSaldo = nullptr;
    cModelloTabella<RigaSaldoCassa>* modello = nullptr;
    QPushButton* cmdAction[2] = {};
    QPushButton* cmdComando = nullptr;

private:
    void formattaLista();

    qint32 m_lIDCausale = -1;
    QPointer<QWidget> m_owner;
    CTextBox* m_txtData = nullptr;
};

}
