// The bill and field buttons of the bill window.
#include "client/sale/ui/frmMain.h"

#include "client/sale/bPannelliVendita.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/ui/frmRicerca.h"
#include "client/windows/ui/frmAnagrafica.h"
#include "client/windows/ui/frmInfoArticolo.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"
#include "printing/ui/bStampa.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace client {

namespace {
const QString kModulo = QStringLiteral("frmMain");

// The keys of a search's answer again as the list "12|15|".
QString elencoChiavi(const QList<qint32>& chiavi)
{
    // Each key is followed by a bar, the last one too; an empty list gives an empty text.
    QString s;
    for (qint32 k : chiavi)
        s += QString::number(k) + u'|';
    return s;
}
} // namespace

// Runs one of the fourteen bill and field buttons: 0 to 3 switch to a bill, the others move the
// focus or open a search for the field beside them.
void frmMain::cmdConto_Click(int index)
{
    if (index < 0 || index > 13)
        return;
    emit contoPremuto(index);
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 3:
        // The index is also the bill's number counted from 0. The second argument is false for
        // bill 1 and true for the other three.
        getConto(qint16(index), index != 0);
        break;
    case 4:
        setFocusSafe(txtData);
        break;
    case 5:
        // Bill 1 never takes a named customer here: the customer goes to a
        // new bill, as it does from a bill whose customer is locked.
        if (txtCodCliente->isReadOnly() || !txtCodCliente->isEnabled() || m_iThisConto == 0) {
            bool bValore = true;
            openNewContoForCliente(bValore);
        } else {
            cercaCliente();
        }
        break;
    case 6:
        showMovimento();
        break;
    case 7:
        cercaProdotto();
        break;
    case 8:
        setFocusSafe(txtQta);
        break;
    case 9:
        // The focus goes to the list price field in use, gross or net, as the option says.
        setFocusSafe(gPrezzoListinoLordo != 0 ? txtPrezzoListinoLordo : txtPrezzoListino);
        break;
    case 10:
        mostraInfoArticolo();
        break;
    case 11:
        setFocusSafe(txtSconto1);
        break;
    case 12:
        setFocusSafe(txtPrezzoNetto);
        break;
    case 13:
        cercaIva();
        break;
    default:
        break;
    }
}

// Runs a search for the field buttons and returns its answer as text. A function in
// m_ricercaPulsanti replaces the window and gets the same request.
QString frmMain::ricercaPulsanti(const cRichiestaRicerca& r)
{
    if (m_ricercaPulsanti)
        return m_ricercaPulsanti(r);
    frmRicerca f(this);
    // The query's parameters must be in place before startMe, which receives only the SQL text.
    f.parametriBase = r.parametri;
    f.startMe(r.sSql, r.sCampoSearch, r.sCampoOrder, r.bMultiSel, r.bNuovo, r.iPosOrder, r.bOrderDesc,
              r.sJoinAddInfo, r.iTipoRicerca, r.lIDContropartita, r.lIDMagazzino);
    return f.sRid;
}

// Opens a new bill and presses its customer button. In that bill m_iThisConto is above 0 when it
// is not bill 1, so with an unlocked customer field the press leads to cercaCliente there instead
// of opening yet another bill.
void frmMain::openNewContoForCliente(bool& bValore)
{
    try {
        frmMain* f = apriNuovoConto(QString());
        // Pressing a button with the value false is no press.
        if (f && bValore)
            f->cmdConto_Click(5);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("openNewContoForCliente"));
    }
}

void frmMain::cercaCliente()
{
    cRichiestaRicerca r;
    r.sSql = QStringLiteral("SELECT TOP 8 RID, NUMERO, DENOMINAZIONE, INDIRIZZO, CIVICO, CITTA FROM Anagrafiche "
                            "WHERE TIPO = ")
        + gSQLSeparator + u'C' + gSQLSeparator;
    r.sCampoSearch = r.sCampoOrder = QStringLiteral("DENOMINAZIONE");
    // Lets the search offer a new customer, which comes back as the answer "-1".
    r.bNuovo = true;
    r.sJoinAddInfo = QStringLiteral("<CODICE\u00A4950|<NOMINATIVO\u00A43700|<INDIRIZZO\u00A43200|>N.\u00A4600|"
                                    "<CITTA'\u00A43500");
    const QString sRid = ricercaPulsanti(r);
    // Tested before the answer is read as a list of keys, because -1 stands for a new customer and
    // is no key.
    if (sRid == QLatin1String("-1")) {
        nuovoClienteDaRicerca();
    } else if (!sRid.isEmpty()) {
        const QList<qint32> chiavi = chiaviRicerca(sRid);
        if (!chiavi.isEmpty()) {
            // The key goes into the tag first, since the Enter handler called next loads the
            // customer from it.
            setTag(txtCodCliente, QString::number(chiavi.first()));
            txtCodCliente_KeyPress();
            setFocusSafe(txtCodCliente);
        }
    }
    showStatoStampa();
}

void frmMain::nuovoClienteDaRicerca()
{
    gFlagVenditeSospese = true;
    auto* card = new frmAnagrafica(this);
    mFrmAnagrafica = card;
    // Connected before startMe, so that no answer from the card is missed.
    connect(card, &frmAnagrafica::evtUnloadWithRecord, this, &frmMain::mFrmAnagrafica_evtUnloadWithRecord);
    gFormReport = this;
    card->startMe(-1, true, -1, QString());
    avviaTimerVenditeSospese();
}

void frmMain::cercaProdotto()
{
    bool bOK = true;
    // bOK starts true and the date check can turn it false; a refused date or a locked sale ends
    // the search before it opens.
    controlloDataMovimento(bOK);
    if (!bOK || !m_vendita.stato().bModificaAbilitata)
        return;
    cRichiestaRicerca r;
    const bool bEstesa = gRicercaProdAdv == 1;
    const cSqlRicerca s = sqlRicercaProdotti(bEstesa, gIDMagazzino);
    r.sSql = s.sql;
    r.parametri = s.parametri;
    // The extended search shows stock and prices as well, and gets the customer of the sale in its
    // request.
    if (bEstesa) {
        r.sJoinAddInfo = QStringLiteral("<CODICE\u00A41500|<DESCRIZIONE\u00A45000|>GIAC.\u00A41000|"
                                        ">PR.NETTO\u00A41500|>PR.FIN.\u00A41500");
        r.iTipoRicerca = 1;
        r.lIDContropartita = m_vendita.testata().lIDCliente;
    }
    r.sCampoSearch = r.sCampoOrder = QStringLiteral("DESCRIZIONE");
    r.bMultiSel = true;
    const QList<qint32> chiavi = chiaviRicerca(ricercaPulsanti(r));
    repaint();
    // Several products can be chosen at once; their keys go to the grid as one list such as
    // "12|15|".
    if (!chiavi.isEmpty())
        setArticoloGrid(elencoChiavi(chiavi));
    else
        setFocusSafe(txtCodProdotto);
}

void frmMain::mostraInfoArticolo()
{
    // An empty tag reads as 0, so without a product nothing opens.
    const qint32 lProdotto = tag(txtCodProdotto).toInt();
    if (lProdotto <= 0)
        return;
    auto* f = new frmInfoArticolo(this);
    f->startMe(lProdotto, this);
    setFocusSafe(txtCodProdotto);
}

void frmMain::cercaIva()
{
    cRichiestaRicerca r;
    r.sSql = QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Iva");
    r.sCampoSearch = r.sCampoOrder = QStringLiteral("CODICE");
    const QList<qint32> chiavi = chiaviRicerca(ricercaPulsanti(r));
    if (chiavi.isEmpty())
        return;
    // The rate by its key: the field emptied, so that its leave handler
    // looks the key up instead of a typed code.
    cRigaEditor& e = m_vendita.rigaEditor();
    setTag(txtIVA, QString::number(chiavi.first()));
    txtIVA->clear();
    e.lIDIva = chiavi.first();
    // The field is empty by now. A row with the code "22" differs from it, so the leave handler
    // runs; a row whose code is empty is equal and takes the other branch.
    if (txtIVA->text() != e.sCodIva) {
        txtIVA_LostFocus();
    } else {
        // A row without a rate yet: its leave handler would see no change.
        getIVA();
        ricalcolaRiga(chkPrezziIva->isChecked(), true);
    }
    setFocusSafe(txtIVA);
}

} // namespace client
