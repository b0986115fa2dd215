/*
 * Adapts the general record editor to whichever code table the caller names, and holds the lists
 * of tables that the menus offer. The constructor passes the settings common to all these tables;
 * startMe then completes them with module name, title, table and protected keys before it opens
 * the editor. apriTabella joins creation and opening, and settles who deletes the window. The two
 * lists hold data only: an entry's element name, title and table are the values that apriTabella
 * takes.
 */
#include "frmSimpleForm.h"

#include "common/bErrori.h"

namespace {

// Table and title are still missing here and come from startMe, so an editor is not usable until
// startMe has run.
cImpostazioniEditor impostazioniTabella()
{
    cImpostazioniEditor imp;
    imp.sModulo = QStringLiteral("frmSimpleForm");
    imp.larghezzaTwips = 8970;
    imp.apertura = cImpostazioniEditor::Apertura::PerFlag;
    return imp;
}

// The table whose generic category (key 1, "GEN") is never deleted.
const QString kCategorie = QStringLiteral("CategorieMerceologiche");

} // namespace

frmSimpleForm::frmSimpleForm(QMdiArea* mdi) : cEditorRecord(impostazioniTabella(), mdi) {}

void frmSimpleForm::startMe(const QString& sName, const QString& sDescrizione, const QString& sTableName,
                            bool bMinuscolo, bool bNuovo, qint32 lRid)
{
    // This is a reference to the editor's own settings, so the assignments take effect directly;
    // they must all precede apri.
    cImpostazioniEditor& imp = impostazioniModificabili();
    imp.sModulo = QStringLiteral("frmSimpleForm(") + sName + u')';
    imp.sTitolo = sDescrizione;
    imp.sTabella = sTableName;
    // The protection follows the table, whatever element name the caller
    // opened it with.
    imp.chiaviProtette.clear();
    // The list was emptied first so that a protected key from an earlier call does not carry over
    // to another table. Case is ignored, so "categoriemerceologiche" is protected as well.
    if (sTableName.compare(kCategorie, Qt::CaseInsensitive) == 0)
        imp.chiaviProtette << 1;
    // The flag is turned round: bMinuscolo true means that the description is not forced to
    // capitals.
    setDescrizioneMaiuscola(!bMinuscolo);
    apri(lRid, bNuovo, sName);
}

frmSimpleForm* apriTabella(QMdiArea* mdi, const QString& sElemento, const QString& sTitolo, const QString& sTabella,
                           bool bMinuscolo, bool bNuovo, qint32 lRid)
{
    auto* f = new frmSimpleForm(mdi);
    f->startMe(sElemento, sTitolo, sTabella, bMinuscolo, bNuovo, lRid);
    // The parent is looked at only after startMe, when the window has been opened. Without a
    // parent nobody would delete the window, so it deletes itself on closing, and a pointer the
    // caller has kept is invalid from then on.
    if (!f->parentWidget())
        f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Each entry gives menu name, caption, element name, title and table in that order. The
// last three often differ: mnuTab0 opens table "Colori" under the element name "Colore", and the
// element name is what appears in the error module, "frmSimpleForm(Colore)".
const QList<cVoceTabella>& vociAltreTabelle()
{
    static const QList<cVoceTabella> voci = {
        {QStringLiteral("mnuTab0"), QStringLiteral("&Colori"), QStringLiteral("Colore"), QStringLiteral("Colori"),
         QStringLiteral("Colori")},
        {QStringLiteral("mnuTab1"), QStringLiteral("Co&nfezioni"), QStringLiteral("Confezione"),
         QStringLiteral("Confezioni"), QStringLiteral("Confezioni")},
        {QStringLiteral("mnuTab2"), QStringLiteral("&Formato Carta"), QStringLiteral("Formato Carta"),
         QStringLiteral("Formato Carta"), QStringLiteral("FormatoCarta")},
        {QStringLiteral("mnuTab3"), QStringLiteral("Fo&rmato Finestra"), QStringLiteral("Formato Finestra"),
         QStringLiteral("Formato Finestra"), QStringLiteral("FormatoFinestra")},
        {QStringLiteral("mnuTab4"), QStringLiteral("&Gruppi Merceologici"), QStringLiteral("Gruppi"),
         QStringLiteral("Gruppi Merceologici"), QStringLiteral("Gruppi")},
        {QStringLiteral("mnuTab5"), QStringLiteral("Ca&tegorie Merceologiche"), QStringLiteral("Categorie"),
         QStringLiteral("Categorie Merceologiche"), QStringLiteral("CategorieMerceologiche")},
        {QStringLiteral("mnuTab6"), QStringLiteral("&Magazzini"), QStringLiteral("Magazzino"),
         QStringLiteral("Magazzino"), QStringLiteral("Magazzini")},
        {QStringLiteral("mnuTab7"), QStringLiteral("&Spedizioni"), QStringLiteral("Spedizioni"),
         QStringLiteral("Spedizioni"), QStringLiteral("Spedizioni")},
        {QStringLiteral("mnuTab8"), QStringLiteral("Ma&rche"), QStringLiteral("Marca"), QStringLiteral("Marca"),
         QStringLiteral("Marche")},
        {QStringLiteral("mnuTab9"), QStringLiteral("Ce&ntri di costo"), QStringLiteral("CentriCosto"),
         QStringLiteral("Centri di Costo"), QStringLiteral("CentriCosto")},
        {QStringLiteral("mnuTab10"), QStringLiteral("&Unità di misure"), QStringLiteral("UnitaMisura"),
         QStringLiteral("Unità di Misure"), QStringLiteral("UnitaMisura")},
        {QStringLiteral("mnuTab11"), QStringLiteral("&Aspetto esteriore beni"), QStringLiteral("AspettoEsteriore"),
         QStringLiteral("Aspetto esteriore dei beni"), QStringLiteral("AspettoEsteriore")},
        {QStringLiteral("mnuTab12"), QStringLiteral("Cau&sali di trasporto"), QStringLiteral("CausaliTrasporto"),
         QStringLiteral("Causali di trasporto"), QStringLiteral("CausaliTrasporto")},
    };
    return voci;
}

// Same layout and lifetime as vociAltreTabelle.
const QList<cVoceTabella>& vociTabelle()
{
    static const QList<cVoceTabella> voci = {
        {QStringLiteral("mnuCollezioni"), QStringLiteral("Colle&zioni"), QStringLiteral("Collezioni"),
         QStringLiteral("Collezioni"), QStringLiteral("Collezioni")},
        {QStringLiteral("mnuFasceClienti"), QStringLiteral("&Fasce Clienti"), QStringLiteral("FasceClienti"),
         QStringLiteral("Fasce Clienti"), QStringLiteral("FasceClienti")},
    };
    return voci;
}
