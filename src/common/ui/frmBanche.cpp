/*
 * Builds the editor window for the records of the Banche table on top of cEditorRecord, and keeps
 * track of the current one. The constructor hands the settings to the base class, creates the
 * fields, binds each to its column and then lays them out in rows. apriBanche is the way in: it
 * starts a new record in the tracked window, creating another window only when that one is closed
 * or gone.
 */
#include "frmBanche.h"

#include "cTextBox.h"

#include <QLineEdit>
#include <QPointer>

namespace {

// A free function, because the base constructor needs these settings before any member of
// frmBanche exists.
cImpostazioniEditor impostazioniBanche()
{
    cImpostazioniEditor imp;
    imp.sModulo = QStringLiteral("frmBanche");
    imp.sTabella = QStringLiteral("Banche");
    imp.sTitolo = QStringLiteral("Banca");
    imp.larghezzaTwips = 8970;
    imp.bDescrizioneMaiuscola = false;
    imp.apertura = cImpostazioniEditor::Apertura::PerFlag;
    imp.bRicaricaDopoSalvataggio = true;
    return imp;
}

QLineEdit* campo(const char* nome)
{
    auto* t = new QLineEdit;
    t->setObjectName(QString::fromLatin1(nome));
    return t;
}

// Turns null by itself when the window is deleted, so apriBanche never meets a dangling pointer.
QPointer<frmBanche> gFrmBanche;

} // namespace

frmBanche::frmBanche(QMdiArea* mdi) : cEditorRecord(impostazioniBanche(), mdi)
{
    aggiungiIntestazione(QStringLiteral("  Altre Informazioni  "));
    txtAgenzia = campo("txtAgenzia");
    txtABI = campo("txtABI");
    txtCAB = campo("txtCAB");
    txtCIN = campo("txtCIN");
    txtIndirizzo = campo("txtIndirizzo");
    txtCivico = campo("txtCivico");
    txtCAP = campo("txtCAP");
    txtCitta = campo("txtCitta");
    txtProvincia = campo("txtProvincia");
    txtTelefono = campo("txtTelefono");
    txtFax = campo("txtFax");
    // Bound first, so that the short fields have their width when the rows
    // are laid out.
    legaTesto(QStringLiteral("AGENZIA"), txtAgenzia, 255);
    legaTesto(QStringLiteral("ABI"), txtABI, 5);
    legaTesto(QStringLiteral("CAB"), txtCAB, 5);
    legaTesto(QStringLiteral("CIN"), txtCIN, 5, 1);
    legaTesto(QStringLiteral("INDIRIZZO"), txtIndirizzo, 255);
    legaTesto(QStringLiteral("CIVICO"), txtCivico, 10);
    // cTextBox leaves the content of a Codice field as typed, so a leading zero, as in 00184, is
    // not lost to number formatting.
    legaTesto(QStringLiteral("CAP"), txtCAP, 5, 0, cTextBox::Codice);
    legaTesto(QStringLiteral("CITTA"), txtCitta, 255);
    legaTesto(QStringLiteral("PROVINCIA"), txtProvincia, 2);
    // The Telefono kind takes digits, slash and plus; a typed space or hyphen is dropped.
    legaTesto(QStringLiteral("TELEFONO"), txtTelefono, 50, 0, cTextBox::Telefono);
    legaTesto(QStringLiteral("FAX"), txtFax, 50, 0, cTextBox::Telefono);

    // The rows in tab order.
    aggiungiRiga({{QStringLiteral("Agenzia"), txtAgenzia}});
    aggiungiRiga({{QStringLiteral("ABI"), txtABI}, {QStringLiteral("CAB"), txtCAB}, {QStringLiteral("CIN"), txtCIN}});
    aggiungiRiga({{QStringLiteral("Indirizzo"), txtIndirizzo}, {QStringLiteral("Civico"), txtCivico}});
    aggiungiRiga({{QStringLiteral("C.A.P."), txtCAP}, {QStringLiteral("Città"), txtCitta},
                  {QStringLiteral("Provincia"), txtProvincia}});
    aggiungiRiga({{QStringLiteral("Telefono"), txtTelefono}, {QStringLiteral("Fax"), txtFax}});
}

void frmBanche::startMe(bool bNuovo, qint32 lRid, const QString& sName)
{
    // apri takes the record id before the flag, the reverse of startMe. bool and integer convert
    // silently, so swapped arguments would still compile.
    apri(lRid, bNuovo, sName);
}

QString frmBanche::sqlRicerca() const
{
    return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, AGENZIA, ABI, CAB, CIN FROM Banche ORDER BY DESCRIZIONE ");
}

QString frmBanche::domandaEliminazione() const
{
    return QStringLiteral("Eliminare il record riferita alla banca con codice ") + txtCodice->text() + u'?';
}

frmBanche* apriBanche(QMdiArea* mdi)
{
    // A closed window can still exist as an object, so the pointer alone does not tell whether it
    // can be reused.
    if (!gFrmBanche || gFrmBanche->isChiuso()) {
        gFrmBanche = new frmBanche(mdi);
        gFrmBanche->startMe(true, -1, QString());
        // Without a parent the window has no owner to delete it, so it deletes itself on closing,
        // which also nulls gFrmBanche.
        if (!gFrmBanche->parentWidget())
            gFrmBanche->setAttribute(Qt::WA_DeleteOnClose);
        return gFrmBanche;
    }
    gFrmBanche->startMe(true, -1, QString());
    return gFrmBanche;
}
