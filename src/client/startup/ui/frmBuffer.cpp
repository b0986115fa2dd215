/*
 * Shows a text in a read-only, fixed-pitch box after controlliVisibili has converted it; startMe
 * either blocks in exec until the window closes (iModal 1) or returns at once with the window
 * raised, in which case the caller must keep the object alive.
 */
#include "frmBuffer.h"

#include "client/startup/bRegCassa.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace client {

frmBuffer::frmBuffer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBuffer"));
    setWindowTitle(QStringLiteral("Buffer"));
    txtBuffer = new QPlainTextEdit(this);
    txtBuffer->setObjectName(QStringLiteral("txtBuffer"));
    txtBuffer->setReadOnly(true);
    QFont f(QStringLiteral("Terminal"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(9);
    txtBuffer->setFont(f);
    auto* l = new QVBoxLayout(this);
    l->addWidget(txtBuffer);
    resize(520, 300);
}

void frmBuffer::startMe(const QString& sBuffer, int iModal)
{
    txtBuffer->setPlainText(controlliVisibili(sBuffer));
    if (iModal == 1) {
        exec();
    } else {
        show();
        raise();
        activateWindow();
    }
}

QString frmBuffer::testo() const
{
    return txtBuffer->toPlainText();
}

}
