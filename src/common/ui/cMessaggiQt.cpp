#include "cMessaggiQt.h"

#include "frmWarning.h"

#include "common/cSqliteFunzioni.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {
QWidget* owner()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    return w;
}

struct ButtonDef {
    MsgResult result;
    const char* text;
    QMessageBox::ButtonRole role;
};
}

MsgResult cMessaggiQt::msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                              std::optional<MsgResult> defaultButton)
{
    QMessageBox box(owner());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    QList<ButtonDef> defs;
    switch (buttons) {
    case MsgButtons::Ok: defs = {{MsgResult::Ok, "OK", QMessageBox::AcceptRole}}; break;
    case MsgButtons::OkCancel:
        defs = {{MsgResult::Ok, "OK", QMessageBox::AcceptRole}, {MsgResult::Cancel, "Annulla", QMessageBox::RejectRole}};
        break;
    case MsgButtons::YesNo:
        defs = {{MsgResult::Yes, "&Sì", QMessageBox::YesRole}, {MsgResult::No, "&No", QMessageBox::NoRole}};
        break;
    case MsgButtons::YesNoCancel:
        defs = {{MsgResult::Yes, "&Sì", QMessageBox::YesRole},
                {MsgResult::No, "&No", QMessageBox::NoRole},
                {MsgResult::Cancel, "Annulla", QMessageBox::RejectRole}};
        break;
    case MsgButtons::RetryCancel:
        defs = {{MsgResult::Retry, "&Riprova", QMessageBox::AcceptRole},
                {MsgResult::Cancel, "Annulla", QMessageBox::RejectRole}};
        break;
    case MsgButtons::AbortRetryIgnore:
        defs = {{MsgResult::Abort, "&Interrompi", QMessageBox::RejectRole},
                {MsgResult::Retry, "&Riprova", QMessageBox::AcceptRole},
                {MsgResult::Ignore, "I&gnora", QMessageBox::AcceptRole}};
        break;
    }
    QList<QPair<QAbstractButton*, MsgResult>> map;
    for (const ButtonDef& d : defs) {
        QPushButton* b = box.addButton(QString::fromUtf8(d.text), d.role);
        map << qMakePair(static_cast<QAbstractButton*>(b), d.result);
        if ((defaultButton && *defaultButton == d.result) || (!defaultButton && map.size() == 1))
            box.setDefaultButton(b);
        if (d.result == MsgResult::Cancel || (buttons == MsgButtons::YesNo && d.result == MsgResult::No)
            || buttons == MsgButtons::Ok)
            box.setEscapeButton(b);
    }
    box.exec();
    for (const auto& m : map)
        if (m.first == box.clickedButton())
            return m.second;
    return buttons == MsgButtons::YesNo ? MsgResult::No : (buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel);
}

std::optional<QString> cMessaggiQt::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    QInputDialog d(owner());
    d.setWindowTitle(title.isEmpty() ? programTitle() : title);
    d.setLabelText(prompt);
    d.setTextValue(defaultText);
    d.setOkButtonText(QStringLiteral("OK"));
    d.setCancelButtonText(QStringLiteral("Annulla"));
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.textValue();
}

QStringList cMessaggiQt::fileDialog(FileDialogKind kind, const QString& caption, const QString& folder,
                                    const QString& filter)
{
    switch (kind) {
    case FileDialogKind::Open: {
        QString f = QFileDialog::getOpenFileName(owner(), caption, folder, filter);
        return f.isEmpty() ? QStringList() : QStringList{f};
    }
    case FileDialogKind::OpenMany:
        return QFileDialog::getOpenFileNames(owner(), caption, folder, filter);
    case FileDialogKind::Save: {
        QString f = QFileDialog::getSaveFileName(owner(), caption, folder, filter, nullptr,
                                                 QFileDialog::DontConfirmOverwrite); // callers ask themselves
        return f.isEmpty() ? QStringList() : QStringList{f};
    }
    case FileDialogKind::Folder: {
        QString f = QFileDialog::getExistingDirectory(owner(), caption, folder);
        return f.isEmpty() ? QStringList() : QStringList{f};
    }
    }
    return {};
}

int cMessaggiQt::errorWindow(const ErrorWindowData& data)
{
    frmWarning w(owner());
    w.startMe(data.numero, data.descrizione, data.modulo, data.routine, data.avanzate, data.origine, data.bCanContinue);
    return w.lAction;
}

cMessaggiQt::cMessaggiQt()
{
    cSqliteFunzioni::impostaAvvisoAttesa([] {
        if (!qApp || QThread::currentThread() != qApp->thread())
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The usual cursor comes back once the program is back among its
        // windows, when the save has ended.
        QTimer::singleShot(0, qApp, [] { QApplication::restoreOverrideCursor(); });
    });
}

cMessaggiQt::~cMessaggiQt()
{
    cSqliteFunzioni::impostaAvvisoAttesa({});
}
