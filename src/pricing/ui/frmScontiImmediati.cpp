#include "frmScontiImmediati.h"

#include "common/bEditori.h"

#include <QLabel>
#include <QLineEdit>

namespace {

cImpostazioniEditor impostazioniScontiImmediati()
{
    cImpostazioniEditor imp;
    imp.sModulo = QStringLiteral("frmScontiImmediati");
    imp.sTabella = QStringLiteral("ScontiImmediati");
    imp.sTitolo = QStringLiteral("Sconti Immediati");
    imp.larghezzaTwips = 8970;
    imp.apertura = cImpostazioniEditor::Apertura::PerFlag;
    // "NESSUNO SCONTO", which comes with the database, is never deleted.
    imp.chiaviProtette = {1};
    imp.bDomandaPrimaDelDivieto = true;
    return imp;
}

} // namespace

frmScontiImmediati::frmScontiImmediati(QMdiArea* mdi) : cEditorRecord(impostazioniScontiImmediati(), mdi)
{
    txtValore = new QLineEdit;
    txtValore->setObjectName(QStringLiteral("txtValore"));
    // Written through the same reading the check uses: a text that is not a
    // number is stored as Null and shown again as 0,00. The box holds the
    // value as shown ("1.000,00"): a shorter box would cut a stored value
    // and the next save would write the cut text (1.000,00 as "1.000", 1).
    legaNumero(QStringLiteral("VALORE"), txtValore, 12, 2, QStringLiteral("0,00"));
    aggiungiRiga({{QStringLiteral("Valore"), txtValore}, {QString(), new QLabel(QStringLiteral("%"))}});
}

void frmScontiImmediati::startMe(bool bMinuscolo, bool bNuovo, qint32 lRid)
{
    setDescrizioneMaiuscola(!bMinuscolo);
    apri(lRid, bNuovo);
}

QString frmScontiImmediati::sqlRicerca() const
{
    return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, VALORE FROM ScontiImmediati ORDER BY DESCRIZIONE ");
}

void frmScontiImmediati::controllaCampi(QStringList& righe)
{
    // The value is read once, in the form the field shows ("-0,5" is below
    // 0), exactly as it will be written.
    const auto valore = leggiPercentuale(txtValore->text());
    if (valore && *valore < 0)
        righe << rigaErrato(QStringLiteral("Valore%"));
}

frmScontiImmediati* apriScontiImmediati(QMdiArea* mdi)
{
    auto* f = new frmScontiImmediati(mdi);
    f->startMe(false, false, -1);
    if (!f->parentWidget())
        f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}
