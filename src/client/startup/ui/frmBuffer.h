#pragma once
// The buffer viewer: the frames still waiting in the register link's
// queue, with the control characters shown by name.

#include <QDialog>

class QPlainTextEdit;

namespace client {

class frmBuffer : public QDialog
{
    Q_OBJECT
public:
    explicit frmBuffer(QWidget* parent = nullptr);
    // Shows the text; modal when iModal is 1 (returns when closed), not
    // modal when 0.
    void startMe(const QString& sBuffer, int iModal = 0);
    QString testo() const;

private:
    QPlainTextEdit* txtBuffer;
};

}
