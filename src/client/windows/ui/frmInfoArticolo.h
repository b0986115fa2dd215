#pragma once
// "Informazioni di Carico/Scarico sull'articolo selezionato": the three
// latest loads (with supplier) and unloads (with customer) of a product.
// Modal over the bill window; read-only; closed by its only button.
// The window deletes itself when it closes: the opener makes it with new
// and calls startMe.

#include <QDialog>

class QLabel;
class QPushButton;

namespace client {

class frmInfoArticolo : public QDialog
{
    Q_OBJECT
public:
    explicit frmInfoArticolo(QWidget* parent = nullptr);

    void startMe(qint32 lIDProdotto, QWidget* mOwn);
    void getInfoProdotto(qint32 lIDProdotto);

    QLabel *lblCodArticolo = nullptr, *lblDescArticolo = nullptr;
    // Rows 0 to 2; columns number, date, counterpart, quantity, price.
    QLabel* lblCarico[3][5] = {};
    QLabel* lblScarico[3][5] = {};
    QPushButton* cmdComando = nullptr;
};

}
