#include "cMessaggiQt.h"

#include "frmWarning.h"

#include "common/cSqliteFunzioni.h"

#include <QApplication>
#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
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

namespace {

// The icons and the kind of each file of a file dialog, told from its name
// alone. Qt's own providers (and a native dialog) read every listed file
// to guess its type; on POSIX systems closing such a descriptor of the
// company file, or of its -wal and -shm files, drops every lock this
// program holds on it, and from then on the other programs on the file
// believe they are alone. Nothing here opens a file.
class cIconeDaNome : public QAbstractFileIconProvider
{
public:
    cIconeDaNome()
    {
        // Built once here, on the windows' thread: the model asks from its
        // own thread too.
        QStyle* st = QApplication::style();
        m_cartella = st->standardIcon(QStyle::SP_DirIcon);
        m_file = st->standardIcon(QStyle::SP_FileIcon);
        m_computer = st->standardIcon(QStyle::SP_ComputerIcon);
        m_desktop = st->standardIcon(QStyle::SP_DesktopIcon);
        m_cestino = st->standardIcon(QStyle::SP_TrashIcon);
        m_rete = st->standardIcon(QStyle::SP_DriveNetIcon);
        m_disco = st->standardIcon(QStyle::SP_DriveHDIcon);
    }
    QIcon icon(IconType tipo) const override
    {
        switch (tipo) {
        case Computer: return m_computer;
        case Desktop: return m_desktop;
        case Trashcan: return m_cestino;
        case Network: return m_rete;
        case Drive: return m_disco;
        case Folder: return m_cartella;
        case File: break;
        }
        return m_file;
    }
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return m_disco;
        return info.isDir() ? m_cartella : m_file;
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Cartella");
        const QMimeType m = m_mime.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        if (m.isValid() && !m.isDefault() && !m.comment().isEmpty())
            return m.comment();
        const QString est = info.suffix();
        return est.isEmpty() ? QStringLiteral("File") : QStringLiteral("File ") + est.toUpper();
    }

private:
    QMimeDatabase m_mime;
    QIcon m_cartella, m_file, m_computer, m_desktop, m_cestino, m_rete, m_disco;
};

// The folder the next dialog opens in when its caller names none: the one
// of the last dialog, as Qt's own dialogs do.
QString& ultimaCartella()
{
    static QString c;
    return c;
}

}

QStringList cMessaggiQt::fileDialog(FileDialogKind kind, const QString& caption, const QString& folder,
                                    const QString& filter)
{
    // The dialog starts on an empty folder of its own: its list is filled
    // as soon as it has a folder, and the icons must come from the provider
    // below from the first file on.
    QTemporaryDir vuota;
    QFileDialog d(owner(), caption, vuota.isValid() ? vuota.path() : QDir::rootPath(), filter);
    // Never the platform's dialog: it reads the files it lists itself.
    d.setOption(QFileDialog::DontUseNativeDialog);
    cIconeDaNome icone;
    d.setIconProvider(&icone);
    switch (kind) {
    case FileDialogKind::Open:
        d.setFileMode(QFileDialog::ExistingFile);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        break;
    case FileDialogKind::OpenMany:
        d.setFileMode(QFileDialog::ExistingFiles);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        break;
    case FileDialogKind::Save:
        d.setFileMode(QFileDialog::AnyFile);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setOption(QFileDialog::DontConfirmOverwrite); // callers ask themselves
        break;
    case FileDialogKind::Folder:
        d.setFileMode(QFileDialog::Directory);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // The folder asked for, or the folder of a proposed file name (which is
    // then selected), or the last one.
    QString cartella = folder;
    QString nome;
    const QFileInfo fi(folder);
    if (!folder.isEmpty() && !fi.isDir()) {
        cartella = fi.absolutePath();
        nome = fi.fileName();
    }
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        cartella = ultimaCartella().isEmpty() || !QFileInfo(ultimaCartella()).isDir() ? QDir::currentPath()
                                                                                       : ultimaCartella();
    d.setDirectory(cartella);
    if (!nome.isEmpty())
        d.selectFile(nome);
    // The empty folder is gone when the dialog closes: not a place to go
    // back to.
    d.setHistory({});
    if (d.exec() != QDialog::Accepted)
        return {};
    ultimaCartella() = d.directory().absolutePath();
    return d.selectedFiles();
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
