// The windows the sale screen opens, and what it does with their answer;
// the switches of the line-entry row.
#include "client/sale/ui/frmMain.h"

#include "client/sale/bVenditeSospese.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/ui/frmRicerca.h"
#include "client/windows/ui/frmElencoProdottiMovimento.h"
#include "client/windows/ui/frmPagamenti.h"
#include "client/windows/ui/frmRiepilogoMovCliente.h"
#include "client/windows/ui/frmRiepilogoMovimenti.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"
#include "platform/cSettings.h"
#include "platform/ui/cIstanzaSingola.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace client {

namespace {
// Opens the sale screen's secondary windows, reads what was chosen in them and brings that sale or
// document up. The movement windows live in an inner block: their answer is copied into locals,
// the window is destroyed, and only then does mostraVenditaScelta load the sale and mark its line.
// A document found by the search goes instead to a new frmMain in a free entry of gConti. Two
// switches of the entry row are handled here as well.
const QString kModulo = QStringLiteral("frmMain");
} // namespace

// Walks the loaded lines for the one whose lRid matches and selects it; list positions start at 0
// and grid rows at 1, so a match at position 2 selects row 3. A key below 1, or one no line has,
// leaves the selection as it is.
void frmMain::selezionaRigaChiave(qint32 lIDDettaglio)
{
    if (lIDDettaglio < 1)
        return;
    const auto& righe = m_vendita.modelloRighe()->righe();
    for (int i = 0; i < righe.size(); ++i) {
        if (righe.at(i).lRid == lIDDettaglio) {
            selFlexRow(i + 1);
            return;
        }
    }
}

void frmMain::mostraVenditaScelta(qint32 lIDMovimento, qint32 lSottoProg, qint32 lIDDettaglio)
{
    // The callers start this value at -1, so anything below 1 means no sale was chosen and the one
    // on screen stays.
    if (lSottoProg < 1)
        return;
    // By the document's key: a sale dated in another year is found as well.
    chiamaShowVendita(lIDMovimento, -1, lSottoProg, -1);
    // After the load, since the search runs over the lines now in the model.
    selezionaRigaChiave(lIDDettaglio);
}

void frmMain::showMovimento()
{
    try {
        const qint32 lRid = m_vendita.testata().lRid;
        if (lRid <= 0)
            return;
        qint32 lSottoProg = -1;
        qint32 lIDDettaglio = 0;
        {
            frmElencoProdottiMovimento f(this);
            f.startMe(lRid);
            lSottoProg = f.iExtraProgressivo;
            QString sChiave = f.chiaveCorrente();
            // A key such as DM_125 loses its three-character prefix and gives 125; a key without
            // it is read as it stands.
            if (sChiave.startsWith(QLatin1String("DM_")))
                sChiave = sChiave.mid(3);
            lIDDettaglio = qint32(valTesto(sChiave));
        }
        mostraVenditaScelta(lRid, lSottoProg, lIDDettaglio);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("showMovimento"));
    }
}

void frmMain::showRiepilogoMovimenti()
{
    try {
        qint32 lIDMovimento = -1, lExtraProg = -1, lIDDettaglio = -1;
        {
            frmRiepilogoMovimenti f(this);
            f.startMe(this);
            lIDMovimento = f.lIDMovimento;
            lExtraProg = f.lExtraProg;
            lIDDettaglio = f.lIDDettaglio;
        }
        mostraVenditaScelta(lIDMovimento, lExtraProg, lIDDettaglio);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("showRiepilogoMovimenti"));
    }
}

void frmMain::showRiepilogoMovimentiCliente()
{
    try {
        const qint32 lCliente = m_vendita.testata().lIDCliente;
        if (lCliente <= 0)
            return;
        qint32 lIDMovimento = -1, lExtraProg = -1, lIDDettaglio = -1;
        {
            frmRiepilogoMovCliente f(this);
            f.startMe(lCliente, this);
            lIDMovimento = f.lIDMovimento;
            lExtraProg = f.lExtraProg;
            lIDDettaglio = f.lIDDettaglio;
        }
        mostraVenditaScelta(lIDMovimento, lExtraProg, lIDDettaglio);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("showRiepilogoMovimentiCliente"));
    }
}

void frmMain::visualizzaDocDaStampare()
{
    try {
        const cSqlVenditeSospese q = sqlVenditeSospese(gClientePredefinito, gTipoDocVb, qint32(gIDCassa));
        QString sRid;
        {
            frmRicerca f(this);
            f.parametriBase = q.valori;
            f.startMe(q.sql, QStringLiteral("A.DENOMINAZIONE"), QStringLiteral("A.DENOMINAZIONE"), false, false, 0,
                      false, QString(), 0, -1, -1);
            sRid = f.sRid;
        }
        if (sRid.isEmpty())
            return;
        // Bars are taken out before the conversion, so 125| gives 125; a result of 0 or less opens
        // nothing.
        const qint32 lRid = qint32(valTesto(QString(sRid).remove(u'|')));
        if (lRid <= 0)
            return;
        // Takes the first free entry of the four and returns from inside the loop, so the message
        // below it is reached only when all four are in use.
        for (int i = 0; i < 4; ++i) {
            if (gConti[size_t(i)])
                continue;
            // One start, on the document: a bill started empty first would
            // ask for the operator twice and show the header without lines.
            auto* f = new frmMain;
            f->setAttribute(Qt::WA_DeleteOnClose);
            // Registered before startMe, which may close the window again: it deletes itself on
            // closing, so the entry, not f, is what can be tested afterwards.
            gConti[size_t(i)] = f;
            f->startMe(qint16(i), -1, -1, lRid);
            // startMe may have closed it (no operator given).
            if (gConti[size_t(i)])
                ShowWindow(f);
            return;
        }
        MsgBox(QStringLiteral("Nessun conto disponibile per aprire il documento selezionato!\r"
                              "Chiudere prima un conto e riprovare."),
               MsgButtons::Ok, MsgIcon::Critical);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("visualizzaDocDaStampare"));
    }
}

void frmMain::showPagamenti()
{
    // The collection window lives on by itself; nothing comes back here.
    try {
        auto* f = new frmPagamenti(this);
        f->startMe(this);
    } catch (...) {
    }
}

void frmMain::chkReso_Click()
{
    try {
        // Unticking is refused when both options are on, a product is in the row and its stock is
        // zero or negative. The stock is read from the label, whose dots are removed first: 1.250
        // is taken as 1250.
        const bool bBlocco = gSottoScorta == 1 && gBloccaSottoScorta;
        if (bBlocco && !chkReso->isChecked() && m_vendita.rigaEditor().lIDProdotto > 0
            && leggiDecimale(lblGiacenza->text().remove(u'.')).segno() <= 0) {
            MsgBox(QStringLiteral("Impossibile modificare l'operazione! Per il prodotto selezionato Il Reso è "
                                  "l'unica operazione consentita."),
                   MsgButtons::Ok, MsgIcon::Critical);
            {
                // The blocker keeps setChecked from coming back into this handler through the
                // box's signal. The explicit call below then finds the box ticked, fails the test
                // above and reaches setReso, so the recursion is one level deep.
                const QSignalBlocker b(chkReso);
                chkReso->setChecked(true);
            }
            // Back on: the switch's handling runs again and the line stays
            // a return.
            chkReso_Click();
            return;
        }
        setReso(0);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("chkReso_Click"));
    }
}

void frmMain::chkCodiceProdotto_Click()
{
    setFocusSafe(txtCodProdotto);
    cSettings::SaveSetting(kAppClient, kSezioneOptions, QStringLiteral("ChkLike_Prodotto"),
                           chkCodiceProdotto->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace client
