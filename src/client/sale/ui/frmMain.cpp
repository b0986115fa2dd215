#include "frmMain.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/ui/bCampi.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace client {

frmMain::frmMain(QWidget* parent) : cFinestraConto(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    Form_Load();
}

QString frmMain::caption(const QDate& oggi)
{
    return QStringLiteral("Tolvexa\u00AE") + QString::number(oggi.year()).rightJustified(4, u'0')
        + QStringLiteral(" Quarnelo - Client di vendita al banco    ");
}

void frmMain::Form_Load()
{
    QFont grande = font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);

    lblConto = new QLabel(this);
    lblConto->setObjectName(QStringLiteral("lblConto"));
    lblConto->setFont(grande);
    lblCassa = new QLabel(this);
    lblCassa->setObjectName(QStringLiteral("lblCassa"));
    lblCassa->setFont(grande);
    lblCassa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    txtCodCliente = new QLineEdit(this);
    txtCodCliente->setObjectName(QStringLiteral("txtCodCliente"));
    txtCodCliente->setMaximumWidth(160);
    setTag(txtCodCliente, QString());
    lblDescCliente = new QLabel(this);
    lblDescCliente->setObjectName(QStringLiteral("lblDescCliente"));
    lblDescCliente->setMinimumWidth(320);
    lblDescCliente->setFrameShape(QFrame::Panel);
    lblDescCliente->setFrameShadow(QFrame::Sunken);

    auto* testata = new QGridLayout;
    testata->addWidget(new QLabel(QStringLiteral("Conto"), this), 0, 0);
    testata->addWidget(lblConto, 0, 1);
    testata->addWidget(new QLabel(QStringLiteral("Cassa"), this), 0, 3);
    testata->addWidget(lblCassa, 0, 4);
    testata->addWidget(new QLabel(QStringLiteral("Cliente"), this), 1, 0);
    testata->addWidget(txtCodCliente, 1, 1);
    testata->addWidget(lblDescCliente, 1, 2, 1, 3);
    testata->setColumnStretch(2, 1);

    auto* v = new QVBoxLayout(this);
    v->addLayout(testata);
    v->addStretch(1);

    lblCassa->setText(QString::number(gIDCassa));
    setWindowTitle(caption());
}

void frmMain::startMe(qint16 iConto, qint32 lProg, qint32 lSottoProg, qint32 lRIDMovim,
                      qint32 lIDPagamentoSelezionato)
{
    try {
        m_iThisConto = iConto;
        lblConto->setText(QString::number(iConto + 1));
        setTag(txtCodCliente, QString::number(gClientePredefinito));
        // The whole screen also where no window manager maximises it.
        if (const QScreen* s = screen())
            setGeometry(s->availableGeometry());
        showMaximized();
    } catch (...) {
        segnalaEccezione(QStringLiteral("frmMain"), QStringLiteral("startMe"));
    }
}

void frmMain::closeEvent(QCloseEvent* e)
{
    e->accept();
    m_bChiusura = true;
    if (rilasciaConto(this))
        chiudiApplicazione();
}

}
