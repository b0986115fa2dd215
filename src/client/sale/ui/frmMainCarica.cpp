// Loading a saved sale into the bill window and browsing the till's sales.
// What is read comes from the window-free half (client/sale/bCaricaVendita);
// here it is shown, and the edit rule applied to the controls.
#include "client/sale/ui/frmMain.h"

#include "client/sale/bCaricaVendita.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/ui/bCampi.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"
#include "printing/ui/bStampaDocumento.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace client {

namespace {
const QString kModulo = QStringLiteral("frmMain");

QString quattroCifre(qint32 n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}
} // namespace

void frmMain::showVendita(qint32 lRid, qint32 lProg, qint32 lSottoProg, qint16 iAnno)
{
    try {
        resetTestata();
        cClessidraStampa clessidra;
        if (iAnno == -1)
            iAnno = qint16(QDate::currentDate().year());
        if (lRid < 1 && lProg < 1)
            return;
        cTestataCaricata letta;
        const EsitoLettura esito = leggiTestataVendita(lRid, lProg, iAnno, letta);
        if (esito == EsitoLettura::Errore)
            return;
        if (esito == EsitoLettura::NonTrovata) {
            MsgBox(QStringLiteral("Movimento inesistente "), MsgButtons::Ok, MsgIcon::Information);
            txtProg->selectAll();
            setFocusSafe(txtProg);
        } else {
            cTestataVendita& t = m_vendita.testata();
            t.lRid = letta.lRid;
            t.lIDPrimaNota = letta.lIDPrimaNota > 0 ? letta.lIDPrimaNota : -1;
            t.lIDPNPagamento = letta.lIDPNPagamento > 0 ? letta.lIDPNPagamento : -1;
            t.lIDCliente = letta.lIDCliente;
            t.sCodCliente = letta.sNumeroCliente;
            t.sDescCliente = letta.sDenominazione;
            t.data = letta.data;
            t.dtDataStampa = letta.dtDataStampa;
            t.bPagato = letta.lIDPNPagamento > 0;
            t.bPrezziIva = letta.iUsaPrezziIva != 0;
            // The number still "(Auto)" and the name's tag equal to the
            // customer's number: the customer's Enter asks nothing and
            // reloads the customer by its key, with its band, discount,
            // balance and credit warnings.
            t.lProgressivo = 0;
            t.lSottoProgressivo = 0;
            mostraTestata();
            txtCodCliente_KeyPress();
            t.lProgressivo = letta.lProgressivo;
            t.lSottoProgressivo = lSottoProg > 0 ? lSottoProg : 0;
            mostraTestata();
            txtProg->setText(quattroCifre(t.lProgressivo));
            if (lSottoProg > 0)
                txtSottoProg->setText(quattroCifre(lSottoProg));
            setStatoPagato(true);
            if (lSottoProg > 0)
                showDettagli();
        }
        m_vendita.stato().bVenditaModificata = false;
        pctSave->hide();
        showStatoStampa();
        txtData->setReadOnly(true);
        txtCodCliente->setReadOnly(true);
        if (m_vendita.modelloRighe()->rowCount() >= 1) {
            // Highlighted only: a code scanned next is a new line, not one
            // typed over line 1.
            evidenziaRiga(1);
            const cRigaVendita& r = m_vendita.modelloRighe()->riga(0);
            lblOperatoreScreen->setText(r.sDescVenditore);
            const QString sOra = formattaOra(r.dtOra);
            lblOra->setText(sOra);
            lblOra->setToolTip(QStringLiteral("Vendita del ") + formattaData(r.dtOra) + QStringLiteral(" Ora: ") + sOra);
        }
        checkPolicyDeleteUpadte();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("showVendita"));
    }
}

void frmMain::showDettagli()
{
    flxVB->setUpdatesEnabled(false);
    try {
        const cTestataVendita& t = m_vendita.testata();
        m_vendita.svuotaGriglia();
        const bool ok = caricaRigheVendita(m_vendita, t.lRid, t.lSottoProgressivo);
        if (m_vendita.modelloRighe()->rowCount() > 0)
            chkPrezziIva->setEnabled(false);
        altezzeRighe();
        // The whole document's total; the sale's own totals only when it
        // could be read.
        if (ok && getTotaleConto(t.lRid))
            calcolaTotali(true);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("showDettagli"));
    }
    flxVB->setUpdatesEnabled(true);
}

void frmMain::checkPolicyDeleteUpadte()
{
    try {
        const cTestataVendita& t = m_vendita.testata();
        const bool bNominativo = t.lIDCliente > 0 && t.lIDCliente != gClientePredefinito;
        const bool bBloccata =
            venditaBloccata(t.lProgressivo, t.lSottoProgressivo, bNominativo, !lblDataStampa->text().isEmpty());
        cStatoEditor& s = m_vendita.stato();
        s.bModificaAbilitata = modificaAbilitataDopoCaricamento(gLockVBEdit, s.bModificaAbilitata, bBloccata);
        abilitaModifica();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("checkPolicyDeleteUpadte"));
    }
}

void frmMain::validaFrecce(int iDirezione)
{
    try {
        cClessidraStampa clessidra;
        const cTestataVendita& t = m_vendita.testata();
        const int iAnno = t.data.isValid() ? t.data.year() : QDate::currentDate().year();
        const DirezionePasso d = iDirezione == 0 ? DirezionePasso::Successiva : DirezionePasso::Precedente;
        bool bErrore = false;
        const cVenditaTrovata v = venditaVicina(d, t.lProgressivo, t.lSottoProgressivo, iAnno, &bErrore);
        if (bErrore)
            return;
        if (!v.trovata()) {
            // After the last sale a new one starts; before the first the
            // sale shown stays.
            if (d == DirezionePasso::Successiva)
                nuovoDocumento();
            return;
        }
        // By the key found: the number alone could name another document
        // of the year.
        showVendita(v.lRid, v.lProgressivo, v.lSottoProgressivo, qint16(iAnno));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("validaFrecce"));
    }
}

} // namespace client
