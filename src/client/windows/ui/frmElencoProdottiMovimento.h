#pragma once
// "Elenco Prodotti/Movimento": every line of one counter-sale document,
// the lines of each sale on a band of their own (light yellow, white, in
// turn, by sub-number), kit components hidden under their kit. The cashier
// chooses a line (light blue); Enter, any character or a double-click
// confirms it and iExtraProgressivo gives its sale's sub-number; the exit
// button gives -1. The opener owns the window: startMe, then the result
// and the chosen line's key (chiaveCorrente), then delete.

#include "client/windows/bVistaVendita.h"
#include "common/cModelloTabella.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace client {

class frmElencoProdottiMovimento : public QDialog
{
    Q_OBJECT
public:
    explicit frmElencoProdottiMovimento(QWidget* parent = nullptr);

    void startMe(qint32 m_lIDMovimento);
    // The loading without showing.
    void showVendita(qint32 lRid);

    qint16 iExtraProgressivo = -1;
    // Column 0 of the current row ("DM_" + line key); empty with no row.
    QString chiaveCorrente() const;
    // The row chosen last, -1 none.
    int rigaScelta() const { return m_scelta; }

    QLabel *lblNumero = nullptr, *lblData = nullptr, *lblCodCliente = nullptr, *lblDescCliente = nullptr,
           *lblTotale = nullptr;
    QTableView* flxVB = nullptr;
    cModelloTabella<RigaVistaVendita>* modello = nullptr;
    QPushButton* cmdEsci = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void formattaGriglia();
    void selectGridRow(int r);
    void confermaSelezione();

    int m_scelta = -1;
    bool m_bSelezione = false;
};

}
