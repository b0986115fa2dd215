// Deleting a sale and converting it into another document. The writing is
// window-free (client/sale/bCancellaVendita.h, bConvertiVendita.h): here
// the questions before it, what the window shows after it and the prints.
#include "client/sale/ui/frmMain.h"

#include "client/sale/bCancellaVendita.h"
#include "client/sale/bComandiVendita.h"
#include "client/sale/bConvertiVendita.h"
#include "client/sale/bSalvaVendita.h"
#include "client/sale/bStampaVendita.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/bScontrino.h"
#include "client/startup/ui/frmAddInfoFattura.h"
#include "client/startup/ui/frmRegCassa.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"
#include "platform/cRecordset.h"
#include "platform/cSettings.h"
#include "printing/ui/bStampaDocumento.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace client {

namespace {
const QString kModulo = QStringLiteral("frmMain");
const QString kDestElencoSpeciale = QStringLiteral("sDestElencoSpeciale");

// Joins module and routine into one origin text for the data layer: "convertiDocumento" becomes
// "frmMain.convertiDocumento".
QString origine(const char* routine)
{
    return kModulo + QLatin1Char('.') + QLatin1String(routine);
}
} // namespace

// A copy of the sale as it stood before a conversion touched it. It serves twice:
// ripristinaGriglia puts the window back from it, and generaDocumento reads from it which saved
// sale the new document replaces.
struct frmMain::cFotoVendita {
    cTestataVendita testata;
    QVector<cRigaVendita> righe;
    bool bModificata = false;
    // What the labels showed that the header does not hold: the document
    // total, the customer's balance and credit limit with their tags.
    QString sTotConto, sSaldo, sTagSaldo, sFido, sTagFido;
};

// --- Deleting ------------------------------------------------------------------------------

void frmMain::cancellaVendita(qint32 lRid, bool bChiedi)
{
    // With bChiedi false the sale goes without questions, and the method stops after refreshing
    // the account total: no register message, no change to the modified flag, no closing and no
    // new document. Those steps belong to the interactive path alone.
    try {
        if (lRid < 1)
            return;
        cStatoEditor& st = m_vendita.stato();
        st.bShiftPremuto = false;
        st.bCtrlPremuto = false;
        const cTestataVendita& t = m_vendita.testata();
        // The details come from the sale in the window, but the key is then overwritten with lRid,
        // so the argument decides which record is deleted.
        cVenditaDaCancellare c = venditaDaCancellare(m_vendita);
        c.lRid = lRid;
        if (bChiedi) {
            if (MsgBox(domandaCancellaVendita(t.lProgressivo, t.lSottoProgressivo), MsgButtons::YesNo,
                       MsgIcon::Information)
                != MsgResult::Yes)
                return;
            if (!confermaDocumentiGenerati(c))
                return;
        }
        // No busy pointer: the deletion's message comes after its
        // transaction, and a message under an hourglass reads as stuck.
        cEsitoCancellazione e;
        // The client:: prefix is needed: inside the class the bare name finds this method, which
        // hides the free function. When the deletion fails the window keeps its sale and its
        // modified flag.
        if (!client::cancellaVendita(c, &e).ok())
            return;
        // What the document holds now (0 once it is gone).
        getTotaleConto(lRid);
        if (!bChiedi)
            return;
        // The sale's receipt went to the register when it was saved, and
        // nothing the till sends can take it back; only one still waiting
        // in the link's queue can be withdrawn.
        if (!gRegCassa.isEmpty()) {
            // The && keeps regCassa() from being called when no register exists. That case counts
            // as not withdrawn, so the user gets the exclamation message. The reference uses the
            // number handed back by the deletion, e.lNumero, not the one in the window.
            const bool bRitirato = esisteRegCassa()
                && regCassa()->link().ritiraScontrino(riferimentoVendita(e.lNumero, c.lSottoProgressivo));
            if (bRitirato)
                MsgBox(messaggioScontrinoVenditaRitirato(e.lNumero, c.lSottoProgressivo, e.totaleVendita),
                       MsgButtons::Ok, MsgIcon::Information);
            else
                MsgBox(messaggioScontrinoVenditaEliminata(e.lNumero, c.lSottoProgressivo, e.totaleVendita),
                       MsgButtons::Ok, MsgIcon::Exclamation);
        }
        // The sale is gone: nothing is left to save.
        st.bVenditaModificata = false;
        // With m_iThisConto above zero the window closes after the deletion; otherwise it stays
        // open and starts an empty document.
        if (m_iThisConto > 0)
            close();
        else
            nuovoDocumento();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cancellaVendita"));
    }
}

// --- Converting ----------------------------------------------------------------------------

void frmMain::convertiVendita()
{
    try {
        // Blank entries are dropped after trimming, so "AA, ,BB" leaves two codes and the filter
        // ends as (MOSTRAVB = 1 OR CODICE IN ('AA', 'BB')). With no codes the IN part is left out
        // altogether, because an empty IN () is not valid SQL.
        QStringList codici;
        for (const QString& s : gAltriDocConversione.split(u',', Qt::SkipEmptyParts)) {
            const QString codice = s.trimmed();
            // Each code a quoted value: the setting never becomes SQL.
            if (!codice.isEmpty())
                codici << cAdoSqlServer::quoteText(codice);
        }
        // In brackets: the search list adds its own filter with AND.
        const QString sql = QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM TipoDocumenti WHERE ")
            + (codici.isEmpty() ? QStringLiteral("MOSTRAVB = 1")
                                : QStringLiteral("(MOSTRAVB = 1 OR CODICE IN (") + codici.join(QStringLiteral(", "))
                                      + QStringLiteral("))"));
        const QString sRid = chiamaRicerca(sql, true);
        if (sRid.isEmpty()) {
            setFocusSafe(txtCodProdotto);
            return;
        }
        const qint32 lTipo = chiaveScelta(sRid);
        if (lTipo > 0)
            convertiDocumento(lTipo);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("convertiVendita"));
    }
}

// Runs the whole conversion: confirm, take the photo, switch the window to the new type, generate,
// then either start afresh or restore the source sale. Until copiaGriglia is called nothing in the
// sale has changed, so the early returns need no restoring.
void frmMain::convertiDocumento(qint32 lIDTipoDocumento)
{
    try {
        QString sDescrizione;
        bool bElencoSpeciale = false;
        {
            RecordsetPtr rs = ado().getNewRecordset(
                QStringLiteral("SELECT td.DESCRIZIONE, STAMPAELENCOSPECIALE FROM TipoDocumenti td WHERE td.RID = ?"),
                {lIDTipoDocumento}, origine("convertiDocumento"));
            if (rs && !rs->isEOF()) {
                sDescrizione = rs->value(0).toString();
                // A NULL flag counts as no special list.
                bElencoSpeciale = !rs->value(1).isNull() && rs->value(1).toInt() != 0;
            }
            // The recordset is closed and the connection released before the question below, so
            // neither is held while the user decides.
            chiudiRecordset(rs);
            ado().disconnect();
        }
        if (MsgBox(QStringLiteral("Generare il documento: ") + sDescrizione + QStringLiteral(" per il cliente ")
                       + lblDescCliente->text() + u'?',
                   MsgButtons::YesNo, MsgIcon::Information)
            != MsgResult::Yes)
            return;
        // The source sale goes in the conversion's own unit of work: the
        // warning about documents generated from it comes now.
        if (m_vendita.testata().lRid > 0 && !confermaDocumentiGenerati(venditaDaCancellare(m_vendita)))
            return;

        // The photo must be taken before setInfoDocumento changes the type: taken later, it would
        // hold the new type, and both the restore and the source data used by generaDocumento
        // would be wrong.
        copiaGriglia();
        setInfoDocumento(lIDTipoDocumento);
        bool bGenerato = false;
        generaDocumento(lIDTipoDocumento, bElencoSpeciale, bGenerato);
        if (bGenerato) {
            // From here the source sale can no longer come back. Dropping the photo also keeps the
            // catch block from putting its rows back on screen if one of the closing steps throws.
            m_fotoVendita.reset();
            MsgBox(QStringLiteral("Documento: ") + sDescrizione + QStringLiteral(" generato con successo!"),
                   MsgButtons::Ok, MsgIcon::Information);
            // The window returns to the till's own document type before anything new starts;
            // otherwise the next sale would carry the type just generated.
            setInfoDocumento(gTipoDocVb);
            bool bChiudi = false;
            bChiudiConto(bChiudi);
            if (bChiudi) {
                cmdComando_Click(7);
                return;
            }
            // The window shows neither the new document (of another type)
            // nor the source sale (gone): a new sale starts.
            nuovoDocumento();
            return;
        }
        // Nothing was written: the window is back on the source sale.
        ripristinaGriglia();
        setInfoDocumento(gTipoDocVb);
        MsgBox(QStringLiteral("Errore nella generazione del documento!"), MsgButtons::Ok, MsgIcon::Exclamation);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("convertiDocumento"));
        if (m_fotoVendita)
            ripristinaGriglia();
        setInfoDocumento(gTipoDocVb);
    }
}

// Success is reported only through bGenerato, false from the start and set to true as the last
// step, so every early return or exception reads as not generated. The method edits the live
// header as it goes and undoes nothing itself: the caller must hold a photo and restore from it.
void frmMain::generaDocumento(qint32 lIDTipoDocumento, bool bElencoSpeciale, bool& bGenerato)
{
    bGenerato = false;
    try {
        cParametriConversione p;
        p.lIDTipoDocumento = lIDTipoDocumento;
        // The register link is only borrowed for the call; a null pointer stands for a till
        // without a register.
        p.registratore = esisteRegCassa() ? &regCassa()->link() : nullptr;
        // The sale that was saved, as it was before the window changed type.
        if (m_fotoVendita && m_fotoVendita->testata.lRid > 0) {
            cVenditaDaCancellare c;
            c.lRid = m_fotoVendita->testata.lRid;
            c.lSottoProgressivo = m_fotoVendita->testata.lSottoProgressivo;
            c.lPagamento = m_fotoVendita->testata.lPagamentoCliente;
            c.tipo = m_fotoVendita->testata.tipoDocumento;
            p.origine = c;
        }
        // A reference, not a copy: the flags set here and the payment chosen later must reach
        // m_vendita, which is what convertiVendita is given.
        cTestataVendita& t = m_vendita.testata();
        t.bPagato = chkPagato->isChecked();
        t.bPrezziIva = chkPrezziIva->isChecked();
        preparaNuovoDocumento(m_vendita);

        QString sDestinazione;
        // Only types with bAccompagnatorio ask for transport data. For the others p.consegna stays
        // empty, and the test on it further down skips saving the destination.
        if (t.tipoDocumento.bAccompagnatorio) {
            cDatiAccompagnatori d;
            pesoColliVendita(m_vendita, d.iColli, d.sngPeso);
            if (!leggiIndirizzoCliente(t.lIDCliente, d.sVia, d.sCivico, d.sCap, d.sCitta, d.sProvincia,
                                       d.sAutorizzazione, d.sDocumento))
                return;
            // The last destination used is offered as the starting value. It is written back only
            // after the conversion succeeds, so a cancelled or failed one leaves the setting
            // alone.
            d.sDestinazione = cSettings::GetSetting(kAppClient, kSezioneOptions, kDestElencoSpeciale, QString());
            d.lIDPagamento = t.lPagamentoCliente;
            // Asked before anything is written.
            if (!chiediDatiAccompagnatori(d))
                return;
            t.lPagamentoCliente = d.lIDPagamento;
            cDatiConsegna c;
            c.sVia = d.sVia;
            c.sCivico = d.sCivico;
            c.sCap = d.sCap;
            c.sCitta = d.sCitta;
            c.sProvincia = d.sProvincia;
            c.sData = d.sData;
            c.sOra = d.sOra;
            c.sngPeso = d.sngPeso;
            c.iColli = d.iColli;
            c.lAspetto = d.lAspetto;
            c.lCausaleTrasporto = d.lCausaleTrasporto;
            c.lSpedizione = d.lSpedizione;
            c.sAutorizzazione = d.sAutorizzazione;
            c.sDocumento = d.sDocumento;
            c.sDestinazione = d.sDestinazione;
            p.consegna = c;
            // A list number is requested only when all three hold: the type prints the special
            // list, the authorisation is filled in after the user's answers, and the sale has
            // goods for the list. A blank authorisation alone is enough to make it false.
            p.bNumeroElencoSpeciale =
                bElencoSpeciale && !d.sAutorizzazione.isEmpty() && venditaConElencoSpeciale(m_vendita);
            sDestinazione = d.sDestinazione;
        }

        cEsitoConversione e;
        if (!client::convertiVendita(m_vendita, p, &e).ok())
            return;
        if (p.consegna)
            cSettings::SaveSetting(kAppClient, kSezioneOptions, kDestElencoSpeciale, sDestinazione);
        mostraSalvata();
        if (getIfPrintDoc(lIDTipoDocumento)) {
            // At least one copy is printed: gStampaCopie 0 gives 1, while 3 gives 3. The special
            // list follows only if the conversion returned a number for it.
            stampaConversione(qMax<int>(1, gStampaCopie), false);
            if (e.lNumeroElenco > 0)
                stampaConversione(qMax<int>(1, gStampaCopie), true);
        }
        bGenerato = true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("generaDocumento"));
        bGenerato = false;
    }
}

// d goes in with the proposed values and comes out with the user's. On cancel the dialog path
// returns false before copying anything, so d keeps what it had. When datiAccompagnatori is set in
// m_azioniConversione it answers instead and no dialog opens.
bool frmMain::chiediDatiAccompagnatori(cDatiAccompagnatori& d)
{
    if (m_azioniConversione.datiAccompagnatori)
        return m_azioniConversione.datiAccompagnatori(d);
    frmAddInfoFattura f(this);
    f.startMe(d.sVia, d.sCivico, d.sCap, d.sCitta, d.sProvincia, d.iColli, d.sngPeso, d.lIDPagamento,
              d.sAutorizzazione, d.sDocumento, d.sDestinazione);
    if (f.bAnnulla)
        return false;
    d.sVia = f.sIndDest;
    d.sCivico = f.sCivicoDest;
    d.sCap = f.sCapDest;
    d.sCitta = f.sCittaDest;
    d.sProvincia = f.sProvDest;
    d.lAspetto = f.lIDAspetto;
    d.lCausaleTrasporto = f.lIDCausale;
    d.lSpedizione = f.lIDSpedizione;
    d.lIDPagamento = f.lIDPagamento;
    d.sAutorizzazione = f.sAutElencoSpeciale;
    d.sDocumento = f.sDocumElencoSpeciale;
    d.sDestinazione = f.sDestElencoSpeciale;
    d.sData = f.sData;
    d.sOra = f.sOra;
    d.iColli = f.iColli;
    d.sngPeso = f.sngPeso;
    return true;
}

// Prints iCopie copies, then one more for each Yes: asked for 2 and answered Yes once, it prints
// 3.
void frmMain::stampaConversione(int iCopie, bool bElenco)
{
    const QString sNome = bElenco ? QStringLiteral("ELENCO SPECIALE") : m_vendita.testata().tipoDocumento.sDescrizione;
    // One call for both kinds of print. The hooks and printRecord take the number of copies,
    // whereas the global printElencoSpeciale is called once per copy, hence the loop.
    auto stampa = [&](int n) {
        if (bElenco) {
            if (m_azioniConversione.printElencoSpeciale)
                m_azioniConversione.printElencoSpeciale(n);
            else
                for (int i = 0; i < n; ++i)
                    ::printElencoSpeciale(m_vendita.testata().lRid, true);
        } else if (m_azioni.printRecord) {
            m_azioni.printRecord(n);
        } else {
            printRecord(n);
        }
    };
    stampa(iCopie);
    while (MsgBox(QStringLiteral("Si desidera stampare ancora un'altra copia del documento [") + sNome
                      + QStringLiteral("]?"),
                  MsgButtons::YesNo, MsgIcon::Information)
           == MsgResult::Yes)
        stampa(1);
}

// Must run after the sale is written, since it shows the key, numbers and date the header holds by
// then.
void frmMain::mostraSalvata()
{
    const cTestataVendita& t = m_vendita.testata();
    lblRID->setText(QString::number(t.lRid));
    // Padded to four digits: 7 shows as 0007, while 12345 is shown whole.
    txtProg->setText(QStringLiteral("%1").arg(t.lProgressivo, 4, 10, QLatin1Char('0')));
    txtSottoProg->setText(QString::number(t.lSottoProgressivo));
    txtData->setText(formattaData(t.data));
    pctSave->hide();
    getTotaleConto(t.lRid);
}

// Header and rows are copied by value, so later changes to the sale do not reach the photo. The
// totals and balances are read from the labels, their tags included, because the header does not
// hold them.
void frmMain::copiaGriglia()
{
    auto f = std::make_shared<cFotoVendita>();
    f->testata = m_vendita.testata();
    f->righe = m_vendita.modelloRighe()->righe();
    f->bModificata = m_vendita.stato().bVenditaModificata;
    f->sTotConto = lblTotConto->text();
    f->sSaldo = lblSaldo->text();
    f->sTagSaldo = tag(lblSaldo);
    f->sFido = lblFido->text();
    f->sTagFido = tag(lblFido);
    m_fotoVendita = std::move(f);
}

void frmMain::ripristinaGriglia()
{
    if (!m_fotoVendita)
        return;
    // The local pointer keeps the photo alive until the end, even if a call below were to reset
    // m_fotoVendita.
    const std::shared_ptr<cFotoVendita> f = m_fotoVendita;
    m_vendita.testata() = f->testata;
    m_vendita.modelloRighe()->imposta(f->righe);
    m_vendita.stato().bVenditaModificata = f->bModificata;
    // The header is shown first and the saved label texts are set after it, so they prevail over
    // whatever mostraTestata writes there.
    mostraTestata();
    // A sale without a number yet has 0 here; the field then keeps what mostraTestata put in it
    // instead of showing 0000.
    if (f->testata.lProgressivo > 0)
        txtProg->setText(QStringLiteral("%1").arg(f->testata.lProgressivo, 4, 10, QLatin1Char('0')));
    lblTotConto->setText(f->sTotConto);
    lblSaldo->setText(f->sSaldo);
    setTag(lblSaldo, f->sTagSaldo);
    lblFido->setText(f->sFido);
    setTag(lblFido, f->sTagFido);
    altezzeRighe();
    mostraTotali();
    // The save mark follows the restored flag, so unsaved changes made before the conversion are
    // still signalled.
    pctSave->setVisible(f->bModificata);
}

// True only when entry 0 of gConti is set together with at least one later entry: set, unset, set
// gives true; entry 0 alone, or later entries without it, gives false. convertiDocumento uses the
// answer to choose between cmdComando_Click and a new sale.
void frmMain::bChiudiConto(bool& bChiudi)
{
    bChiudi = false;
    try {
        if (!gConti[0])
            return;
        for (size_t i = 1; i < gConti.size(); ++i)
            if (gConti[i]) {
                bChiudi = true;
                return;
            }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("bChiudiConto"));
    }
}

} // namespace client
