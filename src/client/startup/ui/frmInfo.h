#pragma once
// The till's please-wait window: shown while the start-up connects and
// loads, with one line saying what it is doing.

#include <QWidget>

class QLabel;

namespace client {

class frmInfo : public QWidget
{
    Q_OBJECT
public:
    explicit frmInfo(QWidget* parent = nullptr);

    // Shows the message in lblInfo, shows the window (not modal) and paints
    // it at once, so that it is seen while the caller goes on working.
    void startMe(const QString& sMessaggio);

    QLabel* lblInfo = nullptr;
};

}
