/*
 * A free window with a text field whose content is run as one call to the access object. The text
 * is passed on as typed, without confirmation, and no rows are shown: success gives a message, and
 * after a failure the window stays as it is.
 */
#include "frmQuery.h"

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmQuery::frmQuery(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(m_modulo);
    // The window is created with new and shown without waiting, so closing it is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Query"));
    txtMain = new QPlainTextEdit(this);
    txtMain->setObjectName(QStringLiteral("txtMain"));
    txtMain->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cmdExecute = new QPushButton(QStringLiteral("&Esegui"), this);
    cmdExecute->setObjectName(QStringLiteral("cmdExecute"));
    cmdClose = new QPushButton(QStringLiteral("&Chiudi"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdExecute);
    pulsanti->addWidget(cmdClose);
    auto* v = new QVBoxLayout(this);
    v->addWidget(txtMain, 1);
    v->addLayout(pulsanti);
    setFixedSize(560, 360);
    // Centred over the main window.
    if (parent) {
        // Worked out in screen coordinates, as a top-level window is moved in those. It needs the
        // fixed size set above: with the parent's centre at (800, 500), the corner goes to (520,
        // 320), half of 560 and of 360 away.
        const QPoint c = parent->mapToGlobal(parent->rect().center());
        move(c - QPoint(width() / 2, height() / 2));
    }
    connect(cmdExecute, &QPushButton::clicked, this, &frmQuery::cmdExecute_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmQuery::cmdExecute_Click()
{
    // What the administrator typed is what runs: that is the window's
    // purpose. A failure has been shown by the access object; the text stays
    // for correction.
    if (ado().executeSQL(txtMain->toPlainText(), m_modulo + QStringLiteral(".cmdExecute_Click")))
        MsgBox(QStringLiteral("Esecuzione della query terminata con successo."), MsgButtons::Ok, MsgIcon::Information);
}
