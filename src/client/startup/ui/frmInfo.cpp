/*
 * Shows a fixed-size, non-modal message window, centred on the primary screen and without a close
 * button. startMe can be called again for each new message: it replaces the text and forces the
 * painting before it returns to the busy caller.
 */
#include "frmInfo.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace client {

frmInfo::frmInfo(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Attendere..."));

    auto* img = new QLabel(this);
    img->setObjectName(QStringLiteral("imgInfo"));
    img->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    img->setAlignment(Qt::AlignTop);

    auto* lblAttendere = new QLabel(QStringLiteral("Attendere. Elaborazione in corso..."), this);
    lblAttendere->setObjectName(QStringLiteral("lblAttendere"));
    QFont f = lblAttendere->font();
    f.setBold(true);
    lblAttendere->setFont(f);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setMinimumWidth(300);

    auto* testi = new QVBoxLayout;
    testi->addWidget(lblAttendere);
    testi->addWidget(lblInfo);
    auto* riga = new QHBoxLayout(this);
    riga->setContentsMargins(16, 16, 16, 16);
    riga->setSpacing(12);
    riga->addWidget(img);
    riga->addLayout(testi, 1);
    adjustSize();
    // The size is frozen while lblInfo is still empty, so the window does not grow for a longer
    // message: each one has to fit the width set here.
    setFixedSize(sizeHint());
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmInfo::startMe(const QString& sMessaggio)
{
    lblInfo->setText(sMessaggio);
    show();
    raise();
    // Paints now instead of queueing a paint event. The events processed next leave out mouse and
    // keyboard, so no click can start other work in the middle of the caller's.
    repaint();
    // The start-up goes on without returning to the event loop: let the
    // window system show what was painted.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}
