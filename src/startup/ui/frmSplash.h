#pragma once
// The splash window of the start-up: a fixed picture with the program's
// version and a line telling what the start-up is doing. It stays above
// the other windows while it is shown; closeIt closes it a second later.

#include <QWidget>

class QLabel;
class QTimer;

class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Version and the text, painted at once.
    void addInfo(const QString& sInfo);
    // Closes (and destroys) the window one second later.
    void closeIt();

    QString info() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QLabel* lblVersione;
    QLabel* lblInfo;
    QTimer* tmrUnload;
};
