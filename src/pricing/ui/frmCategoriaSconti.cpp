/*
 * Edits discount categories and leads from the category shown to its price rules. The base record
 * editor does the common work; this class adds two buttons that newRecord switches off and
 * mostraCampi switches on, so rules are opened only for a category on display. A click asks for a
 * brand or a product and hands its key, with the category's, to the matching range window.
 */
#include "frmCategoriaSconti.h"

#include "frmRangePrezzi.h"
#include "frmRangeSconti.h"

#include "common/bErrori.h"
#include "common/ui/frmRicerca.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

cImpostazioniEditor impostazioniCategorie()
{
    cImpostazioniEditor imp;
    imp.sModulo = QStringLiteral("frmCategoriaSconti");
    imp.sTabella = QStringLiteral("CategorieSconti");
    imp.sTitolo = QStringLiteral("Categorie Sconti");
    imp.larghezzaTwips = 8970;
    imp.apertura = cImpostazioniEditor::Apertura::PerFlag;
    // Codes and descriptions are kept as typed.
    imp.bCodiceMaiuscolo = false;
    imp.bDescrizioneMaiuscola = false;
    // "GEN", which comes with the database, is never deleted.
    imp.chiaviProtette = {1};
    imp.bDomandaPrimaDelDivieto = true;
    return imp;
}

// The static object is created on first use and returned by reference, so the setter can replace
// it. While it is empty, openConfigForm opens the standard window.
std::function<void(qint32, qint32)>& apriRangePrezzi()
{
    static std::function<void(qint32, qint32)> f;
    return f;
}

} // namespace

void frmCategoriaSconti::impostaApriRangePrezzi(std::function<void(qint32, qint32)> f)
{
    apriRangePrezzi() = std::move(f);
}

frmCategoriaSconti::frmCategoriaSconti(QMdiArea* mdi) : cEditorRecord(impostazioniCategorie(), mdi)
{
    const QString tip = QStringLiteral("Configura Categoria di Sconto");
    cmdConfiguraSconti = new QPushButton(QStringLiteral("..."));
    cmdConfiguraSconti->setObjectName(QStringLiteral("cmdSfoglia1"));
    cmdConfiguraSconti->setToolTip(tip);
    cmdConfiguraPrezzi = new QPushButton(QStringLiteral("..."));
    cmdConfiguraPrezzi->setObjectName(QStringLiteral("cmdSfoglia2"));
    cmdConfiguraPrezzi->setToolTip(tip);
    for (QPushButton* b : {cmdConfiguraSconti, cmdConfiguraPrezzi})
        b->setFixedWidth(fontMetrics().averageCharWidth() * 6);
    aggiungiRiga({{QStringLiteral("Configura"), new QLabel(QStringLiteral("Sconti"))},
                  {QString(), cmdConfiguraSconti},
                  {QString(), new QLabel(QStringLiteral("Prezzi Netti"))},
                  {QString(), cmdConfiguraPrezzi}});
    connect(cmdConfiguraSconti, &QPushButton::clicked, this, [this] { openConfigForm(false); });
    connect(cmdConfiguraPrezzi, &QPushButton::clicked, this, [this] { openConfigForm(true); });
    abilitaConfigura(false);
}

void frmCategoriaSconti::startMe(bool /*bMinuscolo*/, bool bNuovo, qint32 lRid)
{
    apri(lRid, bNuovo);
}

// A new record has no stored key for rules to refer to, so the buttons go off whatever the base
// call returns.
bool frmCategoriaSconti::newRecord()
{
    const bool r = cEditorRecord::newRecord();
    abilitaConfigura(false);
    return r;
}

void frmCategoriaSconti::mostraCampi(const cRecordset& rs)
{
    cEditorRecord::mostraCampi(rs);
    abilitaConfigura(true);
}

void frmCategoriaSconti::abilitaConfigura(bool bAbilita)
{
    cmdConfiguraSconti->setEnabled(bAbilita);
    cmdConfiguraPrezzi->setEnabled(bAbilita);
}

qint32 frmCategoriaSconti::cercaConfigurazione(const QString& sSql, const QString& sCaption)
{
    return frmRicerca::cerca(this, sSql, sCaption, false, 2);
}

// The window opens even after a cancelled search: qMax turns a result of -1 into 0, so the range
// windows do not get a negative key. The category key is read before the search runs.
void frmCategoriaSconti::openConfigForm(bool bProdotto)
{
    try {
        const qint32 idCategoria = chiave();
        qint32 id = 0;
        if (bProdotto) {
            id = cercaConfigurazione(
                QStringLiteral("SELECT p.RID, p.CODICE, p.DESCRIZIONE, m.DESCRIZIONE AS Marca FROM Prodotti p "
                               "LEFT JOIN Marche m ON p.FK_MARCA = m.RID ORDER BY p.DESCRIZIONE "),
                QStringLiteral("Selezionare un Prodotto"));
            // Two routines share this name: without arguments it gives the installed opener, with
            // two keys it opens the net-price window.
            if (apriRangePrezzi())
                apriRangePrezzi()(idCategoria, qMax(id, 0));
            else
                ::apriRangePrezzi(idCategoria, qMax(id, 0));
        } else {
            id = cercaConfigurazione(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE "),
                                     QStringLiteral("Selezionare una Marca"));
            apriRangeSconti(idCategoria, qMax(id, 0));
        }
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("openConfigForm"));
    }
}

frmCategoriaSconti* apriCategorieSconti(QMdiArea* mdi)
{
    auto* f = new frmCategoriaSconti(mdi);
    f->startMe(false, false, -1);
    // A window without a parent after startMe frees itself on close, so the returned pointer must
    // not be used after that.
    if (!f->parentWidget())
        f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}

frmCategoriaSconti* apriCategoriaScontiNuova(QMdiArea* mdi)
{
    auto* f = new frmCategoriaSconti(mdi);
    // The second argument starts a new record at once instead of an empty editor.
    f->startMe(false, true, -1);
    if (!f->parentWidget())
        f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}
