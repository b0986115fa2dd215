#pragma once
// "Dettaglio Giacenze": where a product's stock lies, one row per stock
// layer with a quantity, with its warehouse. Modal over the bill window
// that opens it; it reads the database only.
//
// The window deletes itself when it closes: the opener makes it with new
// and calls startMe.

#include "client/windows/bDettaglioGiacenze.h"
#include "common/cModelloTabella.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace client {

class frmDettaglioGiacenze : public QDialog
{
    Q_OBJECT
public:
    explicit frmDettaglioGiacenze(QWidget* parent = nullptr);

    // Reads the product and its layers, then shows the window modally over
    // mOwn; returns when it closes.
    void startMe(qint32 lIDProdotto, QWidget* mOwn);
    void getInfoProdotto(qint32 lIDProdotto);

    QLabel *lblCodArticolo = nullptr, *lblDescArticolo = nullptr;
    QTableView* lswGiacenze = nullptr;
    cModelloTabella<RigaGiacenza>* modello = nullptr;
    QPushButton* cmdComando = nullptr;

private:
    void formattaLista();
};

}
