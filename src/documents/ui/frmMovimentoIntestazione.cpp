// The document window's header fields, look-ups and document commands:
// the fields' leave handling, the search buttons with their "&Nuovo"
// editors, the shipping details, deriving a document, the journal links and
// the command buttons. What they decide is done by the window-free rules of
// bIntestazioneDocumento and bComandiDocumento; here are the searches, the
// questions and the focus.

#include "frmMovimento.h"

#include "accounting/ui/frmPrimaNota.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/ui/bCampi.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/frmBanche.h"
#include "common/ui/frmIva.h"
#include "common/ui/frmRicerca.h"
#include "common/ui/frmSimpleForm.h"
#include "doctypes/bTipoDocumento.h"
#include "doctypes/ui/frmTipoDocumento.h"
#include "documents/bIntestazioneDocumento.h"
#include "documents/cSalvaDocumento.h"
#include "parties/ui/frmAnagrafica.h"
#include "parties/ui/frmDettaglioSpedizione.h"
#include "parties/ui/frmPagamenti.h"
#include "platform/cMessages.h"
#include "platform/cSettings.h"
#include "printing/ui/bStampaDocumento.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kChiaveDestElencoSpeciale = QStringLiteral("sDestElencoSpeciale");

// Surrounding blanks are dropped before the text is read as a number, so " 2024 " counts as 2024.
// It serves the year field, whose text goes into the document search.
qint32 numeroDi(const QString& s)
{
    return qint32(valTesto(s.trimmed()));
}

// Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to a
// scope keeps it balanced when a command returns early or throws into the catch of its slot.
struct cCursoreOccupato {
    cCursoreOccupato() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cCursoreOccupato() { QApplication::restoreOverrideCursor(); }
};

// The search dialog: the key chosen, 0 for nothing, -1 for "&Nuovo".
qint32 cerca(QWidget* parent, const QString& sql, bool bNuovo, const QString& sCaption = QString(),
             const QString& sLarghezze = QString())
{
    // The dialog lives on the stack and its key is read right after startMe, so the choice has to
    // be complete when startMe returns. Callers test for a key above 0 first and, where "&Nuovo"
    // is offered, for -1; a plain 0 then falls through and changes nothing.
    frmRicerca f(parent);
    f.startMe(sql, 0, false, bNuovo, 2, sCaption, sLarghezze);
    return f.RID();
}

// Tells customers and suppliers from warehouses: only the first two put their description into the
// document's sDenominazione when chosen in a search.
bool controparte(qint16 kind)
{
    return kind == LatoCliente || kind == LatoFornitore;
}

} // namespace

frmMovimento::cAperture& frmMovimento::aperture()
{
    // Built on the first call and shared by every window. The reference is writable, so a handler
    // installed later also takes effect in windows that are already open.
    static cAperture a;
    return a;
}

// Last step of the leave handlers: the rule has already changed the model, so the header is
// redrawn from it, and bFocus brings the cursor back to the field just left.
void frmMovimento::esitoCampo(QLineEdit* t, bool bFocus)
{
    mostraIntestazione();
    if (bFocus)
        // After the focus change under way (the field is being left).
        QTimer::singleShot(0, this, [this, t] {
            // The window can be closed before the timer fires, hence the test. If it is destroyed
            // first, the timer is dropped with it, because this is its context object.
            if (!m_bChiuso)
                setFocusSafe(t);
        });
}

// ---------------------------------------------------------------------------
// Leaving the header fields

void frmMovimento::txtAnno_Validate()
{
    // The text is written back only when validation changed it; setting it again would needlessly
    // reset the field's selection and undo history.
    const QString s = annoValidato(txtAnno->text());
    if (s != txtAnno->text())
        txtAnno->setText(s);
}

// The year is normalised first, so the question about a different year judges the final text. The
// model is read last, so that it takes the year as it stands after the answer, including the field
// emptied by a No.
void frmMovimento::txtAnno_LostFocus()
{
    try {
        txtAnno_Validate();
        if (annoDiverso(txtAnno->text())
            && MsgBox(QStringLiteral("Attenzione! Il valore dell'Anno selezionato è diverso dall'anno in corso.\r"
                                     "Si desidera continuare?"),
                      MsgButtons::YesNo, MsgIcon::Question, QString(), MsgResult::Yes)
                == MsgResult::No)
            txtAnno->clear();
        leggiCampi();
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("txtAnno_LostFocus"));
    }
}

void frmMovimento::txtOrigine_LostFocus()
{
    try {
        // A reference into the model, not a copy: it has to be tested before esciOrigine runs,
        // since the rule works on the same document. A disabled side is left alone whatever its
        // field shows.
        const cLatoDocumento& lato = m_doc.intestazione.origine;
        if (!lato.bAbilitato)
            return;
        const QString s = txtOrigine->text().trimmed();
        // An empty field left empty changes nothing.
        if (s.isEmpty() && lato.campo.sCodice.isEmpty() && lato.campo.lRid < 0)
            return;
        const cEsitoCampo e = esciOrigine(m_doc, s);
        // The discount is optional: without one in the result, the counterpart discount already in
        // the document stays as it is.
        if (e.sconto)
            m_doc.scontoControparte = *e.sconto;
        esitoCampo(txtOrigine, e.bFocus);
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("txtOrigine_LostFocus"));
    }
}

void frmMovimento::txtDestinazione_LostFocus()
{
    try {
        const cLatoDocumento& lato = m_doc.intestazione.destinazione;
        if (!lato.bAbilitato)
            return;
        const QString s = txtDestinazione->text().trimmed();
        // A customer destination with gMostraClienteVB not 0 and a gClientePredefinito above 0
        // must reach esciDestinazione even when the field is empty. With gClientePredefinito at 12
        // an untouched empty field goes on to the rule; at 0 the handler stops at the next test.
        const bool bPredefinito =
            m_doc.stato.iDestinazione == LatoCliente && gMostraClienteVB != 0 && gClientePredefinito > 0;
        if (s.isEmpty() && lato.campo.sCodice.isEmpty() && lato.campo.lRid < 0 && !bPredefinito)
            return;
        const cEsitoCampo e = esciDestinazione(m_doc, s);
        if (e.sconto)
            m_doc.scontoControparte = *e.sconto;
        esitoCampo(txtDestinazione, e.bFocus);
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("txtDestinazione_LostFocus"));
    }
}

void frmMovimento::txtPagamento_LostFocus()
{
    try {
        const cCampoCodice& p = m_doc.intestazione.pagamento;
        const QString s = txtPagamento->text().trimmed();
        // Nothing is done when the text still matches the model and the code is resolved, or when
        // both are empty without a key. Code "X" with key 5 returns here; the same "X" with key -1
        // is looked up again each time the field is left, and so is any changed text.
        if (s == p.sCodice && (p.lRid > 0 || (s.isEmpty() && p.lRid < 0)))
            return;
        esitoCampo(txtPagamento, esciPagamento(m_doc, s));
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("txtPagamento_LostFocus"));
    }
}

void frmMovimento::txtBanca_LostFocus()
{
    try {
        const cCampoCodice& b = m_doc.intestazione.banca;
        const QString s = txtBanca->text().trimmed();
        // The same test as for the payment: an unchanged code counts as settled only with a key
        // above 0, and an empty field only with a key below 0.
        if (s == b.sCodice && (b.lRid > 0 || (s.isEmpty() && b.lRid < 0)))
            return;
        esitoCampo(txtBanca, esciBanca(m_doc, s));
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("txtBanca_LostFocus"));
    }
}

// ---------------------------------------------------------------------------
// Records back from the "&Nuovo" editors

void frmMovimento::recordDaEditore(const QString& sElement, qint32 lRid)
{
    // Common end of the editors' return handlers. recordDaEditor decides whether the record
    // belongs to this document and puts it into the model; when it refuses, neither the fields nor
    // the focus are touched.
    try {
        if (!recordDaEditor(m_doc, sElement, lRid))
            return;
        mostraIntestazione();
        // The focus goes to the field the record was created for, found by the end of the element
        // name: "ClienteOrigine" and "MagazzinoOrigine" both lead to the origin. A payment type
        // matches none of these branches, so its field is filled and the focus stays where it is.
        // A document type also needs impostaRDA, as the type has changed.
        if (sElement == QLatin1String("TipoDocumento")) {
            impostaRDA();
            setFocusSafe(txtTipoDocumento);
        } else if (sElement.endsWith(QLatin1String("Origine"))) {
            setFocusSafe(txtOrigine);
        } else if (sElement.endsWith(QLatin1String("Destinazione"))) {
            setFocusSafe(txtDestinazione);
        }
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("evtUnloadWithRecord"));
    }
}

void frmMovimento::mFrmAnagrafe_evtUnloadWithRecord(const QString& sElement, qint32 lRid)
{
    // Element names are built in cmdSfoglia_Click as the kind plus the side, such as
    // "FornitoreDestinazione", so testing the start covers both sides. A name of another kind is
    // passed on empty and so matches no field.
    const bool bMio = sElement.startsWith(QLatin1String("Cliente")) || sElement.startsWith(QLatin1String("Fornitore"));
    recordDaEditore(bMio ? sElement : QString(), lRid);
}

void frmMovimento::mFrmSimple_evtUnloadWithRecord(const QString& sElement, qint32 lRid)
{
    // Warehouses come back from the general-purpose simple form, so the name is checked here
    // before the key is taken as a warehouse key.
    recordDaEditore(sElement.startsWith(QLatin1String("Magazzino")) ? sElement : QString(), lRid);
}

void frmMovimento::mFrmTipoDocumento_evtUnloadWithRecord(const QString& sElement, qint32 lRid)
{
    recordDaEditore(sElement == QLatin1String("TipoDocumento") ? sElement : QString(), lRid);
}

void frmMovimento::mFrmTipoPagamento_evtUnloadWithRecord(const QString& sElement, qint32 lRid)
{
    recordDaEditore(sElement == QLatin1String("TipoPagamento") ? sElement : QString(), lRid);
}

// Opens the editor for a new record and returns without waiting for it; the record comes back
// later through evtUnloadWithRecord. An installed nuovoRecord takes over completely, connections
// included. The element name handed to the editor is what the return handlers use to find the
// field, so a new kind of record needs a branch here, a handler and a name that recordDaEditor
// knows.
void frmMovimento::apriEditorNuovo(const QString& sElement)
{
    if (aperture().nuovoRecord) {
        aperture().nuovoRecord(*this, sElement);
        return;
    }
    // The area is held by a guarded pointer, so this is null when the window has no MDI area or
    // the area is already gone.
    QMdiArea* mdi = m_mdi.data();
    if (sElement.startsWith(QLatin1String("Cliente")) || sElement.startsWith(QLatin1String("Fornitore"))) {
        auto* f = new frmAnagrafica(mdi);
        // Connected before startMe, so that no signal from the editor can be missed. With this
        // window as receiver, Qt ends the connection when the window is destroyed, and an editor
        // that stays open longer calls nothing.
        connect(f, &cEditorRecord::evtUnloadWithRecord, this, &frmMovimento::mFrmAnagrafe_evtUnloadWithRecord);
        f->startMe(-1, true, -1, sElement, QString());
    } else if (sElement.startsWith(QLatin1String("Magazzino"))) {
        auto* f = new frmSimpleForm(mdi);
        connect(f, &cEditorRecord::evtUnloadWithRecord, this, &frmMovimento::mFrmSimple_evtUnloadWithRecord);
        f->startMe(sElement, QStringLiteral("Nuovo Magazzino"), QStringLiteral("Magazzini"), false, true, -1);
    } else if (sElement == QLatin1String("TipoDocumento")) {
        auto* f = new frmTipoDocumento(mdi);
        connect(f, &cEditorRecord::evtUnloadWithRecord, this,
                &frmMovimento::mFrmTipoDocumento_evtUnloadWithRecord);
        f->startMe(-1, true, sElement);
    } else if (sElement == QLatin1String("TipoPagamento")) {
        auto* f = new frmPagamenti(mdi);
        connect(f, &cEditorRecord::evtUnloadWithRecord, this,
                &frmMovimento::mFrmTipoPagamento_evtUnloadWithRecord);
        f->startMe(-1, true, -1, sElement);
    } else if (sElement == QLatin1String("Banca")) {
        // The bank created there is not put into the field.
        auto* f = new frmBanche(mdi);
        f->startMe(true, -1, sElement);
    } else if (sElement == QLatin1String("Iva")) {
        // The VAT rate belongs to the line editor, not to the header, so its record goes to a
        // handler of its own that needs only the key; the element name is dropped in the lambda.
        auto* f = apriIvaNuova(mdi);
        mFrmIva = f;
        connect(f, &cEditorRecord::evtUnloadWithRecord, this,
                [this](const QString&, qint32 lRid) { mFrmIva_evtUnloadWithRecord(lRid); });
    }
}

// ---------------------------------------------------------------------------
// Look-ups

void frmMovimento::cmdSfoglia_Click(int Index)
{
    // Each search follows one pattern: a key above 0 is turned into code and description by the
    // matching valida function and stored, -1 opens the editor for a new record, and 0 leaves
    // everything as it was. Index 5 has no case and does nothing.
    try {
        cIntestazione& h = m_doc.intestazione;
        switch (Index) {
        case 0: {
            // The search is narrowed to the document type shown only when the state has a
            // lIdCausale above 0; otherwise 0 is passed in place of a type.
            const qint32 lTipo = m_doc.stato.lIdCausale > 0 ? h.tipoDocumento.lRid : 0;
            const qint32 rid = cerca(this, sqlRicercaDocumenti(numeroDi(txtAnno->text()), lTipo), false, QString(),
                                     QStringLiteral("1000,2200,1200,2200,1000,1000,1500,2200,2200,"));
            // showData puts the save question itself when the current document has changed, so
            // none is asked here.
            if (rid > 0)
                showData(rid, 0);
            break;
        }
        case 1: {
            // While the type field is locked the type may not be changed by the button either, so
            // the search is not opened.
            if (txtTipoDocumento->isReadOnly())
                return;
            const qint32 rid = cerca(this, sqlTipiDocumentoVisibili(), true);
            if (rid > 0) {
                QString c, d;
                // The valida functions take their arguments by reference, so the constant key is
                // copied into a variable they may write to. Code and description go in empty and
                // the key alone selects the record.
                qint32 r = rid;
                validaDocumento(c, d, r);
                txtTipoDocumento->setText(c);
                // The type applied as leaving the field applies it: another
                // type clears and enables both sides.
                txtTipoDocumento_LostFocus();
                m_doc.bEdit = true;
                setFocusSafe(txtTipoDocumento);
            } else if (rid == -1) {
                apriEditorNuovo(QStringLiteral("TipoDocumento"));
            }
            break;
        }
        case 2:
        case 3: {
            const bool bOrigine = Index == 2;
            // The kind of each side comes from the document type's state, so one button searches
            // customers, suppliers or warehouses. A side of any other kind has nothing to search
            // and the click ends there.
            const qint16 kind = bOrigine ? m_doc.stato.iOrigine : m_doc.stato.iDestinazione;
            QString sql, sLarghezze, sNome;
            switch (kind) {
            case LatoCliente:
                sql = sqlRicercaAnagrafiche(true);
                sLarghezze = QStringLiteral("800,3000,500,2000,2000,800,");
                sNome = QStringLiteral("Cliente");
                break;
            case LatoFornitore:
                sql = sqlRicercaAnagrafiche(false);
                sLarghezze = QStringLiteral("800,3000,500,2000,2000,800,");
                sNome = QStringLiteral("Fornitore");
                break;
            case LatoMagazzino:
                sql = QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Magazzini ORDER BY DESCRIZIONE");
                sNome = QStringLiteral("Magazzino");
                break;
            default:
                return;
            }
            const qint32 rid = cerca(this, sql, true, QString(), sLarghezze);
            if (rid > 0) {
                QString c, d;
                qint32 r = rid;
                if (kind == LatoCliente)
                    validaCliente(c, d, r);
                else if (kind == LatoFornitore)
                    validaFornitore(c, d, r);
                else
                    validaMagazzino(c, d, r);
                // The choice goes straight into the model without esciOrigine or esciDestinazione,
                // so the counterpart discount is not taken at this point. It follows when the
                // field, which gets the focus below, is left: the leave handling of an enabled
                // side runs the rule for any non-empty text, changed or not.
                cLatoDocumento& lato = bOrigine ? h.origine : h.destinazione;
                lato.campo = {c, r, d};
                if (controparte(kind))
                    h.sDenominazione = d;
                m_doc.bEdit = true;
                mostraIntestazione();
                setFocusSafe(bOrigine ? txtOrigine : txtDestinazione);
            } else if (rid == -1) {
                apriEditorNuovo(sNome + (bOrigine ? QStringLiteral("Origine") : QStringLiteral("Destinazione")));
            }
            break;
        }
        case 4: {
            const qint32 rid = cerca(
                this, QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Pagamenti ORDER BY DESCRIZIONE"), true);
            if (rid > 0) {
                QString c, d;
                qint32 r = rid;
                validaPagamento(c, d, r);
                // The model is filled before the fields are drawn from it: the leave handling
                // called below compares the field's text with the code and key stored here.
                h.pagamento = {c, r, d};
                mostraIntestazione();
                setFocusSafe(txtPagamento);
                txtPagamento_LostFocus();
            } else if (rid == -1) {
                apriEditorNuovo(QStringLiteral("TipoPagamento"));
            }
            break;
        }
        case 6: {
            // Products can be chosen only once the type and the sides in use are set; the check
            // itself shows the message and moves the focus to the missing field.
            if (!controllaCampiIntestazione())
                return;
            // The dialog is used directly instead of through cerca because several products may be
            // chosen: the last argument turns that on and the keys come back as one
            // comma-separated text.
            frmRicerca f(this);
            f.startMe(QStringLiteral("SELECT P.RID, P.CODICE, P.DESCRIZIONE, M.CODICE AS MARCA, C.DESCRIZIONE AS "
                                     "CATEGORIA, CO.CODICE AS COLLEZIONE FROM ((Prodotti P LEFT JOIN Marche M ON "
                                     "P.FK_MARCA = M.RID) LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = "
                                     "C.RID) LEFT JOIN Collezioni CO ON P.FK_COLLEZIONE = CO.RID WHERE "
                                     "P.DISABILITATO = 0 ORDER BY P.DESCRIZIONE"),
                      0, false, true, 2, QString(), QStringLiteral("1500,2200,1000,2200,"), true);
            // "12,15," becomes "12", "15" and an empty last item, the form multiselezioneProdotti
            // expects. A first item of "0" or nothing means no choice. A negative first key passes
            // this test on purpose, as it asks for a new product card.
            const QStringList chiavi = f.StrRID().split(u',');
            if (chiavi.value(0) == QLatin1String("0") || chiavi.value(0).isEmpty())
                return;
            // Redraws the window at once where the dialog covered it; a mere update would wait
            // until the lines have been added.
            repaint();
            cCursoreOccupato occupato;
            if (comandoMultiselezione)
                comandoMultiselezione(chiavi);
            break;
        }
        case 7: {
            const qint32 rid = cerca(
                this, QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, VALORE FROM Iva ORDER BY DESCRIZIONE"), true);
            if (rid > 0) {
                QString c, d;
                qint32 r = rid;
                float aliquota = 0;
                validaIva(c, d, r, aliquota);
                // The rate goes into the line editor, not into the document's header. The tag of
                // txtIva carries the key and the tag of lblIva the percentage, so code, key,
                // description and percentage have to be changed together.
                txtIva->setText(c);
                setTag(txtIva, QString::number(r));
                lblIva->setText(d);
                // QString::number writes six significant digits, which hides the noise of widening
                // a float: 4.1 held as a float becomes 4.0999999 as a double and is still written
                // as "4.1".
                setTag(lblIva, QString::number(double(aliquota)));
                setFocusSafe(txtIva);
                m_doc.bEdit = true;
            } else if (rid == -1) {
                apriEditorNuovo(QStringLiteral("Iva"));
            }
            break;
        }
        case 8: {
            const qint32 rid = cerca(
                this, QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, AGENZIA FROM Banche ORDER BY DESCRIZIONE"),
                true);
            if (rid > 0) {
                QString c, d;
                qint32 r = rid;
                validaBanca(c, d, r);
                // As with the payment, the model comes first, then the fields, then the leave
                // handling that compares the two.
                h.banca = {c, r, d};
                mostraIntestazione();
                setFocusSafe(txtBanca);
                txtBanca_LostFocus();
                m_doc.bEdit = true;
            } else if (rid == -1) {
                apriEditorNuovo(QStringLiteral("Banca"));
            }
            break;
        }
        default:
            break;
        }
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

// ---------------------------------------------------------------------------
// Commands

void frmMovimento::cmdCommand_Click(int Index)
{
    if (Index < 0 || Index > 11)
        return;
    try {
        // With comandoDocumento installed, the commands from 6 up go to it alone and their
        // built-in versions below do not run. Commands 0 to 5 do not pass through it; deleting,
        // shipping and printing have replaceable commands of their own.
        if (Index >= 6 && comandoDocumento) {
            comandoDocumento(Index);
            return;
        }
        switch (Index) {
        case 0: newRecord(); break;
        case 1: saveRecord(); break;
        case 2:
            if (comandoElimina)
                comandoElimina();
            else
                deleteRecord();
            break;
        case 3: refreshRecord(); break;
        case 4:
            if (comandoSpedizione)
                comandoSpedizione();
            else
                showDettagliSpedizione();
            break;
        case 5:
            if (comandoStampa)
                comandoStampa();
            else
                printRecord();
            break;
        case 6: showPrimaNota(); break;
        case 7: generaPrimaNota(); break;
        case 8: generaBarCode(); break;
        case 9: creaNuovoMovimento(); break;
        case 10: getGiacenzeProdotti(); break;
        case 11: printElencoSpeciale(); break;
        default: break;
        }
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("cmdCommand_Click"));
    }
}

void frmMovimento::deleteRecord()
{
    // What was typed has to be in the model first: if the user keeps the document, mostraDocumento
    // rewrites the fields from the model and would lose it. The leading :: in the next call
    // selects the window-free function instead of this method.
    leggiCampi();
    ::deleteRecord(m_doc);
    // Deleted, or a document never saved: the model holds a new document
    // unless the user kept the one shown.
    mostraDocumento();
    // A key of 0 or less means a new document is shown. Its number field is unlocked and loses its
    // tag, and the cursor goes to the type when the window has a preset type, otherwise to the
    // number.
    if (m_doc.intestazione.lRid <= 0) {
        txtProgressivo->setReadOnly(false);
        setTag(txtProgressivo, QString());
        setFocusSafe(m_doc.m_iTipoDoc > 0 ? txtTipoDocumento : txtProgressivo);
    }
}

void frmMovimento::printRecord()
{
    // Printing works from the stored document by its key, so one never saved is not printed, and
    // changes not yet saved are not handed over.
    const qint32 lRid = m_doc.intestazione.lRid;
    if (lRid <= 0)
        return;
    const QDate d = ::printRecord(lRid, chkAnteprima->isChecked(), m_mdi.data());
    // An invalid date leaves the print date as it was. A new one goes into the model and the
    // header without setting bEdit here, so printing does not itself mark the document as changed.
    if (d.isValid() && d != m_doc.intestazione.dataStampa) {
        m_doc.intestazione.dataStampa = d;
        mostraIntestazione();
    }
    // The tooltip copies the text of lblDataStampa, so it has to come after mostraIntestazione has
    // refreshed that label.
    if (m_doc.intestazione.dataStampa.isValid())
        lblStampato->setToolTip(QStringLiteral("Documento stampato il ") + lblDataStampa->text());
}

void frmMovimento::printElencoSpeciale()
{
    // Needs a stored document, like printRecord, but takes no print date back.
    const qint32 lRid = m_doc.intestazione.lRid;
    if (lRid <= 0)
        return;
    ::printElencoSpeciale(lRid, chkAnteprima->isChecked(), m_mdi.data());
}

void frmMovimento::showDettagliSpedizione()
{
    try {
        // The fields are read first, because weight, packages and delivery details are all worked
        // out from the model.
        leggiCampi();
        const cPesoColli pc = getNewPesoColli(m_doc);
        // This copy has to be taken before getInfoConsegnaCliente, which works on the document
        // itself. applicaSpedizione later gets it as the state before the dialog, next to the
        // values entered.
        const cSpedizione prima = m_doc.spedizione;
        getInfoConsegnaCliente(m_doc, chiaveConsegna(m_doc));
        cSpedizione sp = m_doc.spedizione;
        // A missing delivery date is passed as a null value and not as formatted text, so that the
        // dialog can tell "none" from a date.
        QVariant vData = sp.vDataConsegna.isNull() ? QVariant() : QVariant(formattaData(sp.vDataConsegna));
        frmDettaglioSpedizione dlg(this);
        dlg.startMe(sp.sVia, sp.sCivico, sp.sCitta, sp.sProvincia, sp.sCAP, sp.sTelefono, sp.sFAX, vData,
                    sp.vOraConsegna, sp.sngPeso, sp.iColli, sp.lIdAspetto, pc.sngPeso, pc.iColli, sp.lIdCausaleTrasp,
                    sp.lIdSpedizione, sp.lIdPagamento, sp.sAutElencoSpeciale, sp.sDocumElencoSpeciale,
                    sp.sDestElencoSpeciale);
        // The new details are collected from the dialog's fields whether it was accepted or
        // cancelled; only the flag given to applicaSpedizione tells the two apart. A field added
        // to cSpedizione has to be copied here too, or it falls back to its default value.
        cSpedizione n;
        n.sVia = dlg.sVia;
        n.sCivico = dlg.sCivico;
        n.sCitta = dlg.sCitta;
        n.sProvincia = dlg.sProvincia;
        n.sCAP = dlg.sCAP;
        n.sTelefono = dlg.sTelefono;
        n.sFAX = dlg.sFAX;
        // Text that cannot be read as a date gives no delivery date. Only the date part is kept,
        // since the time has its own field, which likewise becomes null when empty.
        const std::optional<QDateTime> dt = leggiDataOra(dlg.vDataConsegna);
        n.vDataConsegna = dt ? QVariant(dt->date()) : QVariant();
        const QString sOra = dlg.vOraConsegna.toString();
        n.vOraConsegna = sOra.isEmpty() ? QVariant() : QVariant(sOra);
        n.sngPeso = dlg.sngPeso;
        n.iColli = dlg.iColli;
        n.lIdAspetto = dlg.lIdAspetto;
        n.lIdCausaleTrasp = dlg.lIDCausale;
        n.lIdSpedizione = dlg.lIdSpedizione;
        n.lIdPagamento = dlg.lIdPagamento;
        n.sAutElencoSpeciale = dlg.sAutElencoSpeciale;
        n.sDocumElencoSpeciale = dlg.sDocumElencoSpeciale;
        n.sDestElencoSpeciale = dlg.sDestElencoSpeciale;
        // Stored in the program's settings before the result is looked at, so the text is
        // remembered after a cancel as well.
        cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, kChiaveDestElencoSpeciale, n.sDestElencoSpeciale);
        applicaSpedizione(m_doc, prima, n, dlg.result() == QDialog::Accepted);
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("showDettagliSpedizione"));
    }
}

frmMovimento* frmMovimento::creaNuovoMovimento()
{
    try {
        // The new document is derived from the model, so entries still only in the fields have to
        // be read into it first.
        leggiCampi();
        // An empty choice means cancelled and ends the command without a window. With no chooser
        // installed, the type and sides come from this document itself.
        std::optional<cSceltaGeneraMovimento> scelta;
        if (aperture().sceltaGeneraMovimento)
            scelta = aperture().sceltaGeneraMovimento(*this);
        else
            scelta = sceltaIniziale(m_doc);
        if (!scelta)
            return nullptr;
        if (MsgBox(QStringLiteral("Generare il nuovo Movimento?"), MsgButtons::YesNo, MsgIcon::Question)
            != MsgResult::Yes)
            return nullptr;
        // Set only after the question, so that the user does not answer it under a wait cursor.
        cCursoreOccupato occupato;
        auto* f = new frmMovimento(m_mdi.data());
        // Without any MDI area the window stands alone and nothing else would free it, so it
        // deletes itself when closed.
        if (!m_mdi && !cEditorRecord::areaMdiPrincipale())
            f->setAttribute(Qt::WA_DeleteOnClose);
        // The order matters: startMe ends on an empty new document of the chosen type, and only
        // then is its model filled. Run the other way round, the new document would wipe out the
        // derived content. As the model is filled directly, the fields have to be drawn again
        // afterwards.
        f->startMe(-1, false, -1, QString(), 0, qint16(scelta->lTipo), true);
        riempiDocumentoDerivato(m_doc, *scelta, f->m_doc);
        f->mostraDocumento();
        return f;
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("creaNuovoMovimento"));
        return nullptr;
    }
}

void frmMovimento::getGiacenzeProdotti()
{
    try {
        // A document that yields no products ends the command, so the stock window is never asked
        // for an empty list.
        const QString sLista = listaProdottiGiacenze(m_doc);
        if (sLista.isEmpty())
            return;
        if (aperture().giacenze)
            aperture().giacenze(sLista);
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("Err_getGiacenzeProdotti"));
    }
}

void frmMovimento::generaBarCode()
{
    try {
        // Unlike the stock command, this one hands the list over even when it is empty.
        const QString sLista = listaBarCode(m_doc);
        if (aperture().barCode)
            aperture().barCode(sLista);
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("generaBarCode"));
    }
}

void frmMovimento::generaPrimaNota()
{
    try {
        // The journal entry is built from a stored document, so the command stops here when the
        // check fails, before the user is asked for a reason code.
        if (!controllaMovimentoSalvato(m_doc))
            return;
        const qint32 lCausale = cerca(this, sqlCausaliPrimaNota(), false,
                                      QStringLiteral("Selezionare una Causale Contabile"));
        // Cancelling the search gives 0, and no entry is prepared without a chosen reason code.
        if (lCausale <= 0)
            return;
        const cPrimaNotaDaDocumento p = primaNotaDaDocumento(m_doc, lCausale);
        if (aperture().nuovaPrimaNota)
            aperture().nuovaPrimaNota(p);
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("generaPrimaNota"));
    }
}

void frmMovimento::showPrimaNota()
{
    try {
        // The entries linked to the document are always offered as a list, even if there is just
        // one. The chosen entry goes to the installed primaNota command or, without one, to a
        // frmPrimaNota in this window's MDI area.
        const qint32 rid = cerca(this, sqlPrimaNotaDocumento(m_doc), false, QString(),
                                 QStringLiteral("1000,2200,1000,2200,1000,1000,"));
        if (rid <= 0)
            return;
        if (aperture().primaNota) {
            aperture().primaNota(rid);
            return;
        }
        auto* f = new frmPrimaNota(m_mdi.data());
        f->startMe(rid);
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("Err_showPrimaNota"));
    }
}
