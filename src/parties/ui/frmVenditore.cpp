#include "frmVenditore.h"

#include "printing/ui/frmPreview.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

namespace {

cImpostazioniEditor impostazioniVenditori()
{
    cImpostazioniEditor imp;
    imp.sModulo = QStringLiteral("frmVenditore");
    imp.sTabella = QStringLiteral("Venditori");
    imp.sTitolo = QStringLiteral("Venditori");
    imp.larghezzaTwips = 8970;
    imp.apertura = cImpostazioniEditor::Apertura::PerFlag;
    // The counter's own salesman (key 1) is never deleted; the question
    // comes first, the refusal after Yes.
    imp.chiaviProtette = {1};
    imp.bDomandaPrimaDelDivieto = true;
    imp.bPulsanteStampa = true;
    return imp;
}

QPointer<frmVenditore> gFrmVenditore;

} // namespace

QString codiceSchedaVenditore(const QString& sPrefisso, qint32 lRid)
{
    return sPrefisso + QStringLiteral("%1").arg(lRid, 3, 10, QLatin1Char('0'));
}

frmVenditore::frmVenditore(QMdiArea* mdi) : cEditorRecord(impostazioniVenditori(), mdi)
{
    txtCodiceExtra = new QLineEdit;
    txtCodiceExtra->setObjectName(QStringLiteral("txtCodiceExtra"));
    // Letters stay as typed: a card code is whatever the card carries.
    legaTesto(QStringLiteral("CODICEEXTRA"), txtCodiceExtra, 50);
    auto* lblInfo = new QLabel(QStringLiteral("(Lasciare vuoto il campo per generare un codice automatico)"));
    lblInfo->setObjectName(QStringLiteral("lblInfoCodiceExtra"));
    aggiungiRiga({{QStringLiteral("Cod. Scheda"), txtCodiceExtra}, {QString(), lblInfo}});
    cmdCommand[4]->setToolTip(QStringLiteral("Stampa Scheda Venditore"));
}

void frmVenditore::startMe(bool bMinuscolo, bool bNuovo, qint32 lRid)
{
    setDescrizioneMaiuscola(!bMinuscolo);
    apri(lRid, bNuovo);
}

QString frmVenditore::sqlRicerca() const
{
    return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, CODICEEXTRA FROM Venditori ORDER BY DESCRIZIONE ");
}

bool frmVenditore::dopoSalvataggio(bool)
{
    const qint32 lRid = chiave();
    QString sCodice = txtCodiceExtra->text();
    // A code of blanks is no code a card can carry.
    if (sCodice.trimmed().isEmpty())
        sCodice = codiceSchedaVenditore(gVenditoreChar.isEmpty() ? QStringLiteral("%") : gVenditoreChar, lRid);
    // Written in every case, a typed code a second time. When this fails
    // (reported by the access object) the row keeps the code it was saved
    // with and the field stays as typed.
    if (ado().executeSQL(QStringLiteral("UPDATE Venditori SET CodiceExtra = ") + cAdoSqlServer::quoteText(sCodice)
                             + QStringLiteral(" WHERE RID = ") + QString::number(lRid),
                         modulo() + QStringLiteral(".saveRecord")))
        txtCodiceExtra->setText(sCodice);
    // The row itself is written either way.
    return true;
}

void frmVenditore::printRecord()
{
    // The stored row prints, not the edits on screen.
    const qint32 lRid = chiave();
    if (lRid <= 0)
        return;
    QMdiArea* area = nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        area = sub->mdiArea();
    m_anteprima = new frmPreview(area);
    m_anteprima->startReport(QStringLiteral("SchedaVenditore.rpt"), QStringLiteral("{Venditori.RID}=") + QString::number(lRid),
                             QStringLiteral("Stampa Scheda Venditore"));
}

frmVenditore* apriVenditori(QMdiArea* mdi)
{
    if (gFrmVenditore && !gFrmVenditore->isChiuso()) {
        // The same window forward, its content unchanged.
        gFrmVenditore->startMe(true, false, -1);
        return gFrmVenditore;
    }
    gFrmVenditore = new frmVenditore(mdi);
    gFrmVenditore->startMe(true, false, -1);
    if (!gFrmVenditore->parentWidget())
        gFrmVenditore->setAttribute(Qt::WA_DeleteOnClose);
    return gFrmVenditore;
}
