#pragma once
// The about box: which version of the back office is running. A window
// without caption whose face is a white picture with the program's name,
// its description and its version; "&OK" closes it.

#include <QDialog>

class QLabel;
class QPushButton;

class frmInformazioni : public QDialog
{
    Q_OBJECT
public:
    explicit frmInformazioni(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QLabel* lblDescription;
    QLabel* lblVer;
    QPushButton* cmdOK;
};
