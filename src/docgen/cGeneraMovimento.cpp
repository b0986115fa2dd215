/*
 * Keeps the type, origin and destination of a document about to be made from selected lines
 * consistent with one another. startMe copies the calling document's values, then each type typed
 * or picked goes through applicaTipo, getInfoDocumento and applicaLato, which give each side its
 * kind, caption and default warehouse. The kinds in iTipoOrigine and iTipoDestinazione then decide
 * which table the look-ups and searches use. A side's caption is compared with its marker to tell
 * whether the value it holds still belongs to its kind. risultato hands the final choices back.
 */
#include "docgen/cGeneraMovimento.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "doctypes/bTipoDocumento.h"

namespace {

// Shown as code and description of a side that cannot be used. The enabling methods look for
// exactly this text to know that the field holds no real code.
const QString kNessuno = QStringLiteral("---");

// Kinds 0 and -1 both fall to the default, where the name of the side itself serves as caption.
QString captionTipo(qint16 iTipo, bool bOrigine)
{
    switch (iTipo) {
    case 1: return QStringLiteral("Cliente");
    case 2: return QStringLiteral("Fornitore");
    case 3: return QStringLiteral("Magazzino");
    default: return bOrigine ? QStringLiteral("Origine") : QStringLiteral("Destinazione");
    }
}

} // namespace

void cGeneraMovimento::startMe(const cDocumento& doc)
{
    bCancel = false;
    const cIntestazione& h = doc.intestazione;
    tipo = h.tipoDocumento;
    // The markers are taken from the copied sides before the kinds are read, because verificaTipo
    // compares them with the new captions and would otherwise discard a copied value.
    lMarcatoreTipo = h.lUltimoTipo;
    origine.lato = h.origine;
    origine.sMarcatore = h.origine.sCaption;
    destinazione.lato = h.destinazione;
    destinazione.sMarcatore = h.destinazione.sCaption;
    // The kinds of the copied type: a value is looked up and handed back
    // only under the kind its caption shows.
    if (tipo.lRid > 0)
        getInfoDocumento(tipo.lRid, true);
    checkSelectedRows(doc);
}

void cGeneraMovimento::checkSelectedRows(const cDocumento& doc)
{
    try {
        iRigheSelezionate = righeSelezionate(doc);
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("checkSelectedRows"));
    }
}

void cGeneraMovimento::selezionaTutte(cDocumento& doc)
{
    try {
        // Hidden, deleted and component lines keep the highlight they had; this loop sets the flag
        // but never removes it.
        for (cRigaDocumento& r : doc.righe)
            if (!r.bNascosta && r.stato != StatoRiga::Eliminata && r.tipo() != TipoRiga::Componente)
                r.bEvidenziata = true;
        checkSelectedRows(doc);
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("cmdSelectAll_Click"));
    }
}

// iLato is 0 for the origin, 1 for the destination and 2 for both; other values change nothing.
void cGeneraMovimento::pulisciOrigineDestinazione(int iLato)
{
    if (iLato == 0 || iLato == 2) {
        iTipoOrigine = -1;
        origine.lato.campo.pulisci();
        origine.lato.sCaption = QStringLiteral("Origine");
        origine.sMarcatore = origine.lato.sCaption;
    }
    if (iLato == 1 || iLato == 2) {
        iTipoDestinazione = -1;
        destinazione.lato.campo.pulisci();
        destinazione.lato.sCaption = QStringLiteral("Destinazione");
        destinazione.sMarcatore = destinazione.lato.sCaption;
        // With the marker at -1, the next type with a key above 0 differs from it, so applicaTipo
        // enables both sides again.
        lMarcatoreTipo = -1;
    }
}

void cGeneraMovimento::abilitaOrigine()
{
    origine.lato.bAbilitato = true;
    // A real code survives enabling; just the placeholder is removed, so that it is not looked up
    // as a code.
    if (origine.lato.campo.sCodice == kNessuno) {
        origine.lato.campo.sCodice.clear();
        origine.lato.campo.sDescrizione.clear();
    }
}

void cGeneraMovimento::disabilitaOrigine()
{
    // The key in lRid is not touched here, so callers deal with it before disabling.
    origine.lato.campo.sCodice = kNessuno;
    origine.lato.campo.sDescrizione = kNessuno;
    origine.lato.bAbilitato = false;
}

void cGeneraMovimento::abilitaDestinazione()
{
    destinazione.lato.bAbilitato = true;
    if (destinazione.lato.campo.sCodice == kNessuno) {
        destinazione.lato.campo.sCodice.clear();
        destinazione.lato.campo.sDescrizione.clear();
    }
}

void cGeneraMovimento::disabilitaDestinazione()
{
    destinazione.lato.campo.sCodice = kNessuno;
    destinazione.lato.campo.sDescrizione = kNessuno;
    destinazione.lato.bAbilitato = false;
}

// Drops a value whose kind has changed. If the marker says "Cliente" and the caption is now
// "Fornitore", code, description and key are emptied and the marker becomes "Fornitore"; with
// equal texts the value stays.
void cGeneraMovimento::verificaTipo(cLatoGenera& l)
{
    if (l.sMarcatore != l.lato.sCaption) {
        l.lato.campo.sDescrizione.clear();
        l.lato.campo.sCodice.clear();
        l.lato.campo.lRid = -1;
        l.sMarcatore = l.lato.sCaption;
    }
}

void cGeneraMovimento::applicaLato(bool bOrigine, qint16 iTipo, qint32 lMagazzino, bool bApertura)
{
    cLatoGenera& l = bOrigine ? origine : destinazione;
    qint16& iKind = bOrigine ? iTipoOrigine : iTipoDestinazione;
    // Stored before the branches: on opening, kind 0 remains 0, while the later path for kind 0
    // turns it into -1 through pulisciOrigineDestinazione.
    iKind = iTipo;
    if (iTipo == 0) {
        if (bApertura) {
            // The side shown as the calling window has it, without a kind.
            l.lato.sCaption = captionTipo(0, bOrigine);
            l.sMarcatore = l.lato.sCaption;
            l.lato.campo.lRid = -1;
            bOrigine ? disabilitaOrigine() : disabilitaDestinazione();
            return;
        }
        // Cleared first, then disabled, since disabling writes the placeholder into the same
        // fields.
        pulisciOrigineDestinazione(bOrigine ? 0 : 1);
        bOrigine ? disabilitaOrigine() : disabilitaDestinazione();
        return;
    }
    // For an unknown kind the caption and the value stay as they are, and valida and sqlRicerca
    // find nothing to search.
    if (iTipo < 1 || iTipo > 3)
        return;
    l.lato.sCaption = captionTipo(iTipo, bOrigine);
    verificaTipo(l);
    // The default warehouse of the type replaces the field's content if the look-up leaves a key
    // above 0. On opening it is skipped, so the warehouse copied from the calling document wins.
    if (iTipo == 3 && lMagazzino > 0 && !bApertura) {
        QString sCodice, sDescrizione;
        qint32 lRid = lMagazzino;
        validaMagazzino(sCodice, sDescrizione, lRid);
        if (lRid > 0) {
            l.lato.campo.sCodice = sCodice;
            l.lato.campo.lRid = lRid;
            l.lato.campo.sDescrizione = sDescrizione;
        }
    }
}

bool cGeneraMovimento::getInfoDocumento(qint32 k, bool bApertura)
{
    try {
        bool bErrore = false;
        const std::optional<cInfoTipoDocumento> info = leggiTipoDocumento(k, &bErrore);
        // A failed read returns false; a type that is simply not found returns true and leaves
        // both sides unchanged.
        if (bErrore)
            return false;
        if (info) {
            applicaLato(true, qint16(info->origine), info->lMagazzinoOrig, bApertura);
            applicaLato(false, qint16(info->destinazione), info->lMagazzinoDest, bApertura);
        }
        return true;
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("getInfoDocumento"));
        return false;
    }
}

void cGeneraMovimento::applicaTipo(qint32 k)
{
    // Enabling has to come before getInfoDocumento, which disables again each side whose kind is
    // 0. When k equals the marker, the sides keep their present state until the kinds are applied.
    if (k != lMarcatoreTipo) {
        abilitaOrigine();
        abilitaDestinazione();
    }
    getInfoDocumento(k, false);
}

void cGeneraMovimento::esciTipoDocumento()
{
    try {
        if (!tipo.sCodice.isEmpty()) {
            QString sDescrizione;
            qint32 lRid = 0;
            validaDocumento(tipo.sCodice, sDescrizione, lRid);
            tipo.lRid = lRid;
            tipo.sDescrizione = sDescrizione;
            applicaTipo(lRid);
        } else {
            tipo.lRid = -1;
            tipo.sDescrizione.clear();
            // The order matters: clearing resets captions, kinds and type marker, then disabling
            // puts the placeholder into the emptied fields.
            pulisciOrigineDestinazione(2);
            disabilitaOrigine();
            disabilitaDestinazione();
        }
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("txtTipoDocumento_LostFocus"));
    }
}

// Returns false without touching the arguments when the side has no kind.
bool cGeneraMovimento::valida(qint16 iTipo, QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    switch (iTipo) {
    case 1: validaCliente(sCodice, sDescrizione, lRid); return true;
    case 2: validaFornitore(sCodice, sDescrizione, lRid); return true;
    case 3: validaMagazzino(sCodice, sDescrizione, lRid); return true;
    default: return false;
    }
}

void cGeneraMovimento::esciLato(cLatoGenera& l, qint16 iTipo)
{
    cCampoCodice& c = l.lato.campo;
    if (!c.sCodice.isEmpty()) {
        QString sDescrizione;
        qint32 lRid = 0;
        // The result can be ignored: without a kind, lRid stays 0 and the description empty, so
        // the typed code remains but counts as not found.
        valida(iTipo, c.sCodice, sDescrizione, lRid);
        c.lRid = lRid;
        c.sDescrizione = sDescrizione;
    } else {
        c.lRid = -1;
        c.sDescrizione.clear();
    }
}

void cGeneraMovimento::esciOrigine()
{
    try {
        esciLato(origine, iTipoOrigine);
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("txtOrigine_LostFocus"));
    }
}

void cGeneraMovimento::esciDestinazione()
{
    try {
        esciLato(destinazione, iTipoDestinazione);
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("txtDestinazione_LostFocus"));
    }
}

QString cGeneraMovimento::sqlRicerca(int iIndice) const
{
    if (iIndice == 1)
        return sqlTipiDocumentoVisibili();
    const qint16 iTipo = iIndice == 2 ? iTipoOrigine : iTipoDestinazione;
    // The origin's search names the number column CODICE, the destination's leaves it as NUMERO;
    // the order of the columns is the same.
    const QString numero = iIndice == 2 ? QStringLiteral("NUMERO AS CODICE") : QStringLiteral("NUMERO");
    switch (iTipo) {
    case 1: return QStringLiteral("SELECT RID, ") + numero + QStringLiteral(", DENOMINAZIONE FROM Anagrafiche WHERE TIPO = ¤C¤ ORDER BY DENOMINAZIONE");
    case 2: return QStringLiteral("SELECT RID, ") + numero + QStringLiteral(", DENOMINAZIONE FROM Anagrafiche WHERE TIPO = ¤F¤ ORDER BY DENOMINAZIONE");
    case 3: return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Magazzini ORDER BY DESCRIZIONE");
    default: return QString();
    }
}

void cGeneraMovimento::sceltaRicerca(int iIndice, qint32 lRid)
{
    try {
        if (lRid <= 0)
            return;
        // The code starts empty and the key is filled in, the reverse of leaving a field, so the
        // look-up works from the key.
        QString sCodice, sDescrizione;
        qint32 l = lRid;
        if (iIndice == 1) {
            validaDocumento(sCodice, sDescrizione, l);
            tipo.sCodice = sCodice;
            tipo.sDescrizione = sDescrizione;
            tipo.lRid = l;
            applicaTipo(l);
            return;
        }
        cLatoGenera& lato = iIndice == 2 ? origine : destinazione;
        // A side without a kind has no table to read the key from, so its field is left alone.
        if (!valida(iIndice == 2 ? iTipoOrigine : iTipoDestinazione, sCodice, sDescrizione, l))
            return;
        lato.lato.campo.sCodice = sCodice;
        lato.lato.campo.sDescrizione = sDescrizione;
        lato.lato.campo.lRid = l;
    } catch (...) {
        segnalaEccezione(sModule, QStringLiteral("cmdSfoglia_Click"));
    }
}

cSceltaGeneraMovimento cGeneraMovimento::risultato() const
{
    cSceltaGeneraMovimento s;
    s.lTipo = tipo.lRid;
    // The marker goes back beside the chosen type, so the caller gets both keys.
    s.lTipoApplicato = lMarcatoreTipo;
    s.origine = origine.lato;
    s.destinazione = destinazione.lato;
    return s;
}
