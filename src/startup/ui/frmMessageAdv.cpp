/*
 * Shows a message with an optional link and stores the state of its check box. startMe fills the
 * box through prepara and then waits in exec(); the OK button, Escape and the title bar's close
 * button all end in done(), where the setting is written. A click on the link is caught by
 * eventFilter and leaves the box open.
 */
#include "frmMessageAdv.h"

#include "common/bOpzioni.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cSettings.h"
#include "startup/bImpostazioniServer.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmMessageAdv::frmMessageAdv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMessageAdv"));
    setWindowTitle(QStringLiteral("Informazione"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    imgInfo = new QLabel(this);
    imgInfo->setObjectName(QStringLiteral("imgInfo"));
    imgInfo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    imgInfo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    // Plain text makes the label show characters such as < and > as they are instead of reading
    // them as markup.
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblInfo->setMinimumWidth(360);

    // The link has a container of its own, so prepara shows or hides it with one call.
    pctUrl = new QWidget(this);
    pctUrl->setObjectName(QStringLiteral("pctUrl"));
    lblUrl = new QLabel(QStringLiteral("Vai alla pagina web di Tolvexa - Quarnelo"), pctUrl);
    lblUrl->setObjectName(QStringLiteral("lblUrl"));
    QFont f(QStringLiteral("Verdana"));
    f.setUnderline(true);
    lblUrl->setFont(f);
    lblUrl->setStyleSheet(QStringLiteral("color: #0000cc;"));
    lblUrl->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the dialog watches the label's mouse events itself.
    lblUrl->installEventFilter(this);
    auto* lu = new QHBoxLayout(pctUrl);
    lu->setContentsMargins(0, 0, 0, 0);
    lu->addWidget(lblUrl);
    lu->addStretch();

    chkDontShow = new QCheckBox(QStringLiteral("Non visualizzare più questo messaggio"), this);
    chkDontShow->setObjectName(QStringLiteral("chkDontShow"));

    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* testo = new QVBoxLayout;
    testo->addWidget(lblInfo, 1);
    testo->addWidget(pctUrl);
    auto* alto = new QHBoxLayout;
    alto->addWidget(imgInfo);
    alto->addSpacing(8);
    alto->addLayout(testo, 1);
    auto* basso = new QHBoxLayout;
    basso->addWidget(chkDontShow);
    basso->addStretch();
    basso->addWidget(cmdOk);
    auto* l = new QVBoxLayout(this);
    l->addLayout(alto, 1);
    l->addSpacing(8);
    l->addLayout(basso);
    l->setSizeConstraint(QLayout::SetFixedSize);
}

void frmMessageAdv::prepara(const QString& m_sRegKey_, const QString& sMsg, bool bUrl)
{
    // An empty key is allowed: done() then stores nothing.
    m_sRegKey = m_sRegKey_;
    lblInfo->setText(sMsg);
    pctUrl->setVisible(bUrl);
}

void frmMessageAdv::startMe(const QString& m_sRegKey_, const QString& sMsg, bool bUrl)
{
    prepara(m_sRegKey_, sMsg, bUrl);
    exec();
}

void frmMessageAdv::done(int r)
{
    // However the box is closed, the check box's state is stored, also
    // when the user did not touch it.
    if (!m_sRegKey.isEmpty())
        cSettings::SaveSetting(kAppBackOffice, kSezioneOptions, m_sRegKey,
                               chkDontShow->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The base call comes last because it ends exec(): the setting is already written when the
    // caller of startMe goes on.
    QDialog::done(r);
}

bool frmMessageAdv::eventFilter(QObject* watched, QEvent* event)
{
    // isVisible() is true only while the dialog itself is on screen too, so a box filled by
    // prepara but not shown ignores the click.
    if (watched == lblUrl && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && pctUrl->isVisible()) {
        apriPaginaWeb(kUrlProdotto);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
