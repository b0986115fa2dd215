#include "frmIva.h"

#include "common/bEditori.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

cImpostazioniEditor impostazioniIva()
{
    cImpostazioniEditor imp;
    imp.sModulo = QStringLiteral("frmIva");
    imp.sTabella = QStringLiteral("Iva");
    imp.sTitolo = QStringLiteral("Aliquote Iva");
    imp.larghezzaTwips = 8970;
    imp.apertura = cImpostazioniEditor::Apertura::PerFlag;
    // The rate that comes with the database (key 1) is never deleted.
    imp.chiaviProtette = {1};
    imp.bDomandaPrimaDelDivieto = true;
    return imp;
}

QPointer<frmIva> gFrmIva;

} // namespace

frmIva::frmIva(QMdiArea* mdi) : cEditorRecord(impostazioniIva(), mdi)
{
    txtValoreIva = new QLineEdit;
    txtValoreIva->setObjectName(QStringLiteral("txtValoreIva"));
    // A plain text box (no key filter): the check refuses what is not a rate.
    legaNumero(QStringLiteral("VALORE"), txtValoreIva, 5, 2, QStringLiteral("0,00"));
    aggiungiRiga({{QStringLiteral("Valore"), txtValoreIva}, {QString(), new QLabel(QStringLiteral("%"))}});
}

void frmIva::startMe(bool bMinuscolo, bool bNuovo, qint32 lRid)
{
    setDescrizioneMaiuscola(!bMinuscolo);
    apri(lRid, bNuovo);
}

QString frmIva::sqlRicerca() const
{
    return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, VALORE FROM Iva ORDER BY DESCRIZIONE ");
}

void frmIva::controllaCampi(QStringList& righe)
{
    // The whole text must be a rate of 0 or more: an empty field, letters or
    // "-0,5" are refused rather than stored as no rate or a negative one.
    if (!leggiAliquotaIva(txtValoreIva->text()))
        righe << rigaErrato(QStringLiteral("Valore%"));
}

frmIva* apriIva(QMdiArea* mdi)
{
    if (gFrmIva && !gFrmIva->isChiuso()) {
        gFrmIva->startMe(false, false, -1);
        return gFrmIva;
    }
    gFrmIva = new frmIva(mdi);
    gFrmIva->startMe(false, false, -1);
    if (!gFrmIva->parentWidget())
        gFrmIva->setAttribute(Qt::WA_DeleteOnClose);
    return gFrmIva;
}

frmIva* apriIvaNuova(QMdiArea* mdi, bool bMinuscolo)
{
    auto* f = new frmIva(mdi);
    f->startMe(bMinuscolo, true, -1);
    if (!f->parentWidget())
        f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}
