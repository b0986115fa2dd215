#pragma once
// "Bug #1.9.21": recomputes the line VAT and the totals of counter sales
// and rewrites the credit lines of their journal entries from those
// totals, in one transaction; entries that would not balance are left as
// they were and counted.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class frmBug_1_9_21 : public QDialog
{
    Q_OBJECT
public:
    explicit frmBug_1_9_21(QWidget* parent = nullptr);
    void cmdEsegui_Click();
    void eseguiPatch();

private:
    bool m_bFatto = false;
    QPushButton* cmdEsegui = nullptr;
    QProgressBar* pgBar = nullptr;
    QLabel* lblInfo = nullptr;
};
