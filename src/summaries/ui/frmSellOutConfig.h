#pragma once
// "Configurazione parametri di Sell-out": the document types the sell-out
// analysis counts, effective ones above (kind 1) and non-effective ones
// below (kind 2). A type is added through the search dialog and removed
// after a question; each change is written at once. Loaded afresh at each
// opening; Esc does nothing.

#include "common/cModelloTabella.h"
#include "summaries/bSellOut.h"

#include <QDialog>
#include <QVector>

class QTableView;
class QToolButton;

class frmSellOutConfig : public QDialog
{
    Q_OBJECT
public:
    using Modello = cModelloTabella<cVoceConfigSellOut>;

    explicit frmSellOutConfig(QWidget* parent = nullptr);

    void cmdAction_Click(int index);
    void getData();
    // 1 for lswElencoIn, 2 for lswElencoOut, 0 for any other list.
    int getTipoByListView(const QTableView* lsw) const;

    QTableView* lswElencoIn = nullptr;
    QTableView* lswElencoOut = nullptr;
    Modello* modelloIn = nullptr;
    Modello* modelloOut = nullptr;
    QToolButton* cmdAction[4] = {};

    // The row of a list with key "TD_" + type, -1 when none.
    int rigaDaChiave(const QTableView* lsw, const QString& sChiave) const;
    QString chiaveRiga(const QTableView* lsw, int riga) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void formattaListe();
    void addDocumento(QTableView* lsw);
    void remDocumento(QTableView* lsw);
    Modello* modello(const QTableView* lsw) const;
    void seleziona(QTableView* lsw, int riga);
};

// Shows the configuration modally over parent.
void apriSellOutConfig(QWidget* parent);
