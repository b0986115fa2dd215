#pragma once
// "Connessioni di rete attive": what can be known of the programs connected
// to the database. The embedded file keeps no list of its users, so every
// kind shows the count of this program's open connections ("Connessioni
// attuali:"); on MariaDB the server's process list adds one line per
// computer connected to this database, as far as the user may read it.

#include <QDialog>

class QPushButton;
class QTreeWidget;

class frmComputerList : public QDialog
{
    Q_OBJECT
public:
    explicit frmComputerList(QWidget* parent = nullptr);
    // Fills the list again.
    void setList();

private:
    QTreeWidget* lswComputer = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdOK = nullptr;
};
