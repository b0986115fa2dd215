// From a scanned or typed code to a sale line: the product lookup, the
// entry row loaded from the product, adding and rewriting lines.
#include "client/sale/ui/frmMain.h"

#include "client/sale/bCalcoliVendita.h"
#include "client/sale/bDistintaVendita.h"
#include "client/sale/bProdottoVendita.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"
#include "platform/cRecordset.h"
#include "products/bDatiProdotto.h"
#include "rules/bComponentiDistinta.h"
#include "rules/bGiacenze.h"
#include "rules/bPrezzi.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace client {

namespace {

const QString kFinestra = QStringLiteral("frmMain");

QString importo(Currency c, int iDecimali)
{
    return formattaImporto(QVariant::fromValue(c), iDecimali);
}

bool numerico(const QString& s)
{
    return leggiNumero(s).has_value();
}

// The code is a kit's or a free-text product's (its first character is the
// option's marker).
bool iniziaCon(const QString& sCodice, const QString& sMarcatore)
{
    return !sMarcatore.isEmpty() && sCodice.startsWith(sMarcatore.at(0));
}

} // namespace

// --- The lookup --------------------------------------------------------------------

bool frmMain::getProdotto(qint32 lRID, const QString& sCodice, qint32& iRiga, bool& bParziale, bool& bPresente)
{
    bool bRes = false;
    bool bPresenteOut = false;
    bool bImpostaPresente = true;
    RecordsetPtr rs;
    try {
        // A code always wins over the key.
        if (!sCodice.isEmpty() && lRID >= 1)
            lRID = -1;
        const qint32 lMagazzino = gGiacenzaMagazzino && gIDMagazzino >= 1 ? gIDMagazzino : 0;
        const cIstruzioneProdotto q = istruzioneRicercaProdotto(lRID, sCodice, bParziale, lMagazzino);
        rs = ado().getNewRecordset(q.sql, q.parametri, kFinestra + QStringLiteral(".getProdotto"));
        if (!rs) {
            // Nothing to load: the result stays false.
        } else if (rs->isEOF()) {
            mostraNonTrovato();
        } else do {
            bool bScelto = true;
            if (rs->RecordCount() > 1) {
                QApplication::setOverrideCursor(Qt::ArrowCursor);
                bScelto = scegliElemento(*rs, kColonneSceltaProdotto, false, false).bSelected;
                QApplication::restoreOverrideCursor();
            }
            const cProdottoTrovato p = leggiProdottoTrovato(*rs);
            setTag(lblGiacenza, p.bSetGiacenza ? QStringLiteral("1") : QStringLiteral("0"));
            if (!bScelto)
                break;
            if (p.lSostituito > 0
                && MsgBox(QStringLiteral("Il prodotto [") + p.sDescrizione + QStringLiteral("] \u00E8 stato sostituito.\r")
                              + QStringLiteral("Scegliere quello relativo [") + p.sCodSostituito + QStringLiteral(" - ")
                              + p.sDescSostituito + QStringLiteral("]?"),
                          MsgButtons::YesNo, MsgIcon::Information)
                       == MsgResult::Yes) {
                // The replacement's lookup answers for this one.
                chiudiRecordset(rs);
                ado().disconnect();
                bool bEsatto = false;
                return getProdotto(p.lSostituito, QString(), iRiga, bEsatto, bPresente);
            }
            bool bReso = false;
            if (sottoScorta(p, gSottoScorta)) {
                if (gBloccaSottoScorta) {
                    const MsgResult r = MsgBox(
                        QStringLiteral("Impossibile scaricare il prodotto [") + p.sDescrizione + QStringLiteral("].\r")
                            + QStringLiteral("La scorta di [") + testoDecimale(p.dGiacenza, 2)
                            + QStringLiteral("] \u00E8 inferiore al limite consentito.\r\r")
                            + QStringLiteral("Si desidera effettuare il reso?"),
                        MsgButtons::YesNo, MsgIcon::Critical);
                    if (r != MsgResult::Yes) {
                        // The typed code stays, selected, with no product.
                        m_vendita.rigaEditor().lIDProdotto = -1;
                        setTag(txtCodProdotto, QStringLiteral("-1"));
                        if (!txtCodProdotto->text().isEmpty())
                            txtCodProdotto->selectAll();
                        bImpostaPresente = false;
                        break;
                    }
                    bReso = true;
                } else if (gAvvisaSottoScorta) {
                    const MsgResult r =
                        MsgBox(QStringLiteral("Attenzione! La giacenza del prodotto [") + p.sDescrizione
                                   + QStringLiteral("] \u00E8 inferiore a [1].\r")
                                   + QStringLiteral("Scegliere [S\u00EC] per continuare oppure [No] per annullare "
                                                    "l'operazione"),
                               MsgButtons::YesNo, MsgIcon::Information);
                    if (r != MsgResult::Yes) {
                        bImpostaPresente = false;
                        break;
                    }
                }
            }

            // The line the row edits, when another product is typed over it,
            // is deleted and the new product takes its place.
            qint32 iInserimento = 0;
            cRigaEditor& e = m_vendita.rigaEditor();
            if (e.lIDProdotto > 0 && e.lIDProdotto != p.lRid && e.idRigaInModifica > 0
                && m_vendita.riga(e.idRigaInModifica)) {
                iInserimento = m_vendita.posizione(e.idRigaInModifica) + 1;
                // A kit goes with its components.
                eliminaRiga(m_vendita, e.idRigaInModifica);
                // The quantity stays; the rest belongs to the other product.
                const Decimale q = e.dQuantita;
                m_vendita.resetRiga(false);
                m_vendita.rigaEditor().dQuantita = q;
            } else {
                m_vendita.resetRiga(false);
            }
            lswAlternativi->clear();

            caricaProdotto(p);

            bool bTrovata = false;
            const qint32 riga = addNewElement(iInserimento, bTrovata);
            iRiga = riga;
            bPresenteOut = bTrovata;
            const cStatoEditor& s = m_vendita.stato();
            if (bTrovata && riga >= 1) {
                // The line loaded over the row cleared the panel: the
                // product's stock back, for the stock check of a quantity
                // raised now or typed later.
                lblGiacenza->setText(testoDecimale(p.dGiacenza, 2));
                setTag(lblGiacenza, p.bSetGiacenza ? QStringLiteral("1") : QStringLiteral("0"));
            }
            if (bTrovata && iInserimento == 0 && riga >= 1) {
                bRes = true;
                m_vendita.rigaEditor().bProdottoPosizionato = true;
                Decimale q = m_vendita.modelloRighe()->riga(riga - 1).dQuantita;
                if (!((gNoBarcode != 0 || !s.bBarcode) && gNuovaRiga != 1)) {
                    // A return line grows by one returned piece.
                    q = q + Decimale::fromInt(q.segno() > 0 ? 1 : -1);
                }
                quantitaDopoRicerca(q);
            } else if (riga < 1) {
                resetRiga(false);
                setFocusSafe(txtCodProdotto);
            } else {
                bRes = true;
                m_vendita.rigaEditor().bProdottoPosizionato = true;
                quantitaDopoRicerca(m_vendita.modelloRighe()->riga(riga - 1).dQuantita);
            }
            if (bReso) {
                // The line becomes a return.
                setResoStatus(1);
                if (bRes)
                    quantitaDopoRicerca(m_vendita.rigaEditor().dQuantita);
            }
        } while (false);
    } catch (...) {
        bRes = false;
        segnalaEccezione(kFinestra, QStringLiteral("getProdotto"));
    }
    chiudiRecordset(rs);
    bloccaPrezzi();
    ado().disconnect();
    if (bImpostaPresente)
        bPresente = bPresenteOut;
    if (bRes) {
        // The panel follows the product placed.
        const cRigaEditor& e = m_vendita.rigaEditor();
        showAlternativi(e.lIDProdotto);
        showMargineProdotto(e.lIDProdotto, e.cPrezzoNetto);
    }
    return bRes;
}

void frmMain::mostraNonTrovato()
{
    if (!m_timerNonTrovato) {
        m_timerNonTrovato = new QTimer(this);
        m_timerNonTrovato->setSingleShot(true);
        m_timerNonTrovato->setInterval(500);
        connect(m_timerNonTrovato, &QTimer::timeout, this, [this] { fineNonTrovato(); });
    }
    if (!m_timerNonTrovato->isActive())
        m_paletteCodProdotto = txtCodProdotto->palette();
    txtCodProdotto->setText(QStringLiteral("ARTICOLO"));
    txtDescProdotto->setText(QStringLiteral("NON TROVATO!"));
    // Both in the colour the code field had, made red.
    QPalette p = m_paletteCodProdotto;
    p.setColor(QPalette::Text, QColor(0xFF, 0, 0));
    txtCodProdotto->setPalette(p);
    txtDescProdotto->setPalette(p);
    txtCodProdotto->repaint();
    txtDescProdotto->repaint();
    // Half a second from a timer: the window keeps running and the keys
    // typed meanwhile wait for the end.
    m_timerNonTrovato->start();
}

void frmMain::fineNonTrovato()
{
    txtCodProdotto->setPalette(m_paletteCodProdotto);
    // Both back to the colour the code field had; the row cleared, unless
    // a product was placed in it meanwhile (a button, not a key: keys wait).
    txtDescProdotto->setPalette(m_paletteCodProdotto);
    if (m_vendita.rigaEditor().lIDProdotto <= 0)
        resetRiga(false);
    consegnaTastiInAttesa();
}

bool frmMain::nonTrovatoAttivo() const
{
    return m_timerNonTrovato && m_timerNonTrovato->isActive();
}

void frmMain::consegnaTastiInAttesa()
{
    std::vector<cTastoInAttesa> tasti;
    tasti.swap(m_tastiInAttesa);
    for (cTastoInAttesa& k : tasti)
        if (k.destinatario)
            QCoreApplication::sendEvent(k.destinatario, k.evento.get());
}

// --- Loading the entry row ---------------------------------------------------------

void frmMain::caricaProdotto(const cProdottoTrovato& p)
{
    cRigaEditor& e = m_vendita.rigaEditor();
    const cTestataVendita& t = m_vendita.testata();
    const int n = gDecimaliDopo;

    // Codes.
    e.sCodProdotto = p.sCodice;
    e.lIDProdotto = p.lRid;
    e.sDescrizione = p.sDescrizione;
    // The cost of the layer the goods leave from (-1 none).
    e.cPrezzoAcquisto = getTaglioProdotto(p.lRid, t.tipoDocumento.lMagazzinoOrig);
    // Brand, special list, VAT and unit.
    e.sMarca = p.sCodMarca;
    e.bElencoSpeciale = p.bElencoSpeciale;
    e.bPrezzoBloccato = p.bBloccaPrezzo;
    e.lIDIva = p.lIDIva;
    e.sCodIva = p.sCodIva;
    e.sDescIva = p.sDescIva;
    e.dValoreIva = p.dValoreIva;
    e.lIDUM = p.lIDUM;
    e.sUM = p.sCodUM;
    // The customer's price, and with VAT to the cent.
    quint8 bytDaListino = 0;
    e.cPrezzoListino =
        getPrezzoVendita(t.lIDCliente, p.lRid, bytDaListino, chkPrezziIva->isChecked() ? 1 : 0, false);
    e.cPrezzoListinoLordo = prezzoListinoLordo(e.cPrezzoListino, e.dValoreIva);
    m_caricati = {e.cPrezzoListino, e.cPrezzoListinoLordo, e.dSconto1, e.dSconto2, e.dSconto3};
    mostraRigaCaricata();

    // Discounts: the product's flat discount, else the customer's; without
    // either, the band rules for a quantity that is not 0.
    bool bErrore = false;
    const std::optional<cDatiProdotto> d = leggiDatiProdotto(ado(), p.lRid, kFinestra + QStringLiteral(".getProdotto"),
                                                             &bErrore);
    ado().disconnect();
    Decimale forfait = d ? d->sconto : p.dSconto;
    if (forfait.segno() == 0)
        forfait = t.dScontoCliente;
    if (forfait.segno() > 0) {
        e.dSconto1 = forfait;
        e.dSconto2 = Decimale();
        e.dSconto3 = Decimale();
        e.bScontoForfettario = true;
        const std::array<QLineEdit*, 3> campi{txtSconto1, txtSconto2, txtSconto3};
        const std::array<Decimale, 3> valori{e.dSconto1, e.dSconto2, e.dSconto3};
        for (size_t i = 0; i < 3; ++i) {
            campi[i]->setText(testoDecimale(valori[i], 2));
            setTag(campi[i], campi[i]->text());
        }
    } else if (e.dQuantita.segno() != 0 && d) {
        setScontiVendita(d->lCatScontoVendita, d->lMarca, p.lRid);
    }

    // The prices as loaded, for a refused sale under cost.
    m_caricati.listino = e.cPrezzoListino;
    m_caricati.lordo = e.cPrezzoListinoLordo;

    // The information values.
    lblPrezzoListinoPanel->setText(importo(p.cPListino, n));
    lblDataListinoPanel->setText(p.dtDataListino.isValid() ? p.dtDataListino.toString(QStringLiteral("dd/MM/yyyy"))
                                                           : QString());
    lblUbicazione->setText(p.sUbicazione);
    lblGiacenza->setText(testoDecimale(p.dGiacenza, 2));
    if (p.bSetGiacenza)
        setTag(lblGiacenza, QStringLiteral("1"));

    // The layer of a causal that works with layers is named by the price,
    // kept at full precision.
    if (t.tipoDocumento.bTaglio)
        e.taglio = e.cPrezzoListino;

    // The net price, from the row's own values.
    if (!iniziaCon(e.sCodProdotto, gDistintaBase) && !iniziaCon(e.sCodProdotto, gRigaLibera)) {
        const cImportiVendita i =
            client::calcolaPrezzoNetto(e.cPrezzoListino, e.dSconto1, e.dSconto2, e.dSconto3, e.dValoreIva, e.dQuantita);
        const cTestiImporti testi = testiImporti(i);
        lblScNetto->setText(testi.sScNetto);
        lblTotPrezzoNetto->setText(testi.sTotPrezzoNetto);
        lblIvaProdotto->setText(testi.sIvaProdotto);
        lblTotIVA->setText(testi.sTotIVA);
        lblTotRiga->setText(testi.sTotRiga);
        e.cPrezzoNetto = i.prezzoNetto;
        e.cScNetto = i.scontoUnitario;
        e.cTotPrezzoNetto = i.totaleNetto;
        e.cIvaProdotto = i.ivaUnitaria;
        e.cTotIva = i.ivaRiga;
        e.cTotRiga = i.totaleRiga;
        txtPrezzoNetto->setText(importo(e.cPrezzoNetto, n));
    }
    // A kit's price comes from its components.
    if (iniziaCon(e.sCodProdotto, gDistintaBase))
        getPrezzoTotaleDistinta(e.sCodProdotto);

    ricalcolaRiga(false, false);
    lblCatSconto->setText(p.sDescCatSconto);
}

void frmMain::mostraRigaCaricata()
{
    const cRigaEditor& e = m_vendita.rigaEditor();
    mostraRigaEditor(false);
    // The gross list price always with 2 decimals.
    txtPrezzoListinoLordo->setText(importo(e.cPrezzoListinoLordo, 2));
    setTag(txtCodProdotto, QString::number(e.lIDProdotto));
    lblPrezzoListino->setText(txtPrezzoListino->text());
    setTag(lblPrezzoListino, e.bPrezzoBloccato ? QStringLiteral("1") : QStringLiteral("0"));
    for (QLineEdit* s : {txtSconto1, txtSconto2, txtSconto3})
        setTag(s, s->text());
}

void frmMain::quantitaDopoRicerca(const Decimale& dQuantita)
{
    cRigaEditor& e = m_vendita.rigaEditor();
    const cRigaVendita* r = m_vendita.riga(e.idRigaInModifica);
    if (r && !(r->dQuantita == dQuantita)) {
        // A quantity the lookup changes (one more piece scanned) is taken
        // as a typed one: the line's quantity is the accepted value, and
        // the field's leave handler checks the new one (size, amount,
        // stock), applies its band discounts and writes the line back; a
        // refused quantity leaves the line as it was.
        setTag(txtQta, testoDecimale(r->dQuantita, 2));
        txtQta->setText(testoDecimale(dQuantita, 2));
        txtQta_LostFocus();
        return;
    }
    e.dQuantita = dQuantita;
    txtQta->setText(testoDecimale(dQuantita, 2));
    ricalcolaRiga(false, false);
}

void frmMain::controllaElemento(bool& ok)
{
    ok = false;
    try {
        if (m_vendita.rigaEditor().lIDProdotto <= 0)
            return;
        QString manca;
        if (leggiDecimale(txtQta->text()).segno() == 0)
            manca += QStringLiteral(" - Campo [Quantit\u00E0] Obbligatorio\r");
        if (!numerico(txtPrezzoNetto->text()))
            manca += QStringLiteral(" - Campo [Prezzo] Obbligatorio\r");
        if (!manca.isEmpty()) {
            MsgBox(QStringLiteral("Attenzione:\r") + manca, MsgButtons::Ok, MsgIcon::Exclamation);
            setFocusSafe(txtCodProdotto);
            return;
        }
        ok = true;
    } catch (...) {
        ok = false;
        segnalaEccezione(kFinestra, QStringLiteral("controllaElemento"));
    }
}

// --- Adding and rewriting lines ------------------------------------------------------

qint32 frmMain::addNewElement(qint32 iPosizione, bool& bPresente)
{
    try {
        bool ok = false;
        controllaElemento(ok);
        if (!ok)
            return 0;
        const cRigaEditor e = m_vendita.rigaEditor();
        return addElement(e, false, 0, iPosizione, bPresente);
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("addNewElement"));
        return 0;
    }
}

qint32 frmMain::addElement(const cRigaEditor& e, bool bComponente, qint32 idKit, qint32 iInserimento, bool& bPresente)
{
    // The lines this writes are made current without being loaded: the
    // entry row is the line being written.
    const QScopedValueRollback<bool> scrive(m_bScriveRiga, true);
    try {
        cRigaEditor& riga = m_vendita.rigaEditor();
        cStatoEditor& s = m_vendita.stato();
        // A sale under the cost of the product's layer is confirmed once
        // for the row.
        if (gSottoCosto != 0 && !riga.bConfermaSottoCosto && e.cPrezzoNetto > Currency()
            && e.cPrezzoAcquisto > e.cPrezzoNetto) {
            if (MsgBox(QStringLiteral("Attenzione! Vendita sottocosto.\rContinuare?"), MsgButtons::YesNo,
                       MsgIcon::Question)
                != MsgResult::Yes) {
                // The prices loaded with the product back in the row; the
                // net price refused stays.
                riga.cPrezzoListino = m_caricati.listino;
                riga.cPrezzoListinoLordo = m_caricati.lordo;
                riga.dSconto1 = m_caricati.sconto1;
                riga.dSconto2 = m_caricati.sconto2;
                riga.dSconto3 = m_caricati.sconto3;
                const int n = gDecimaliDopo;
                txtPrezzoListino->setText(importo(riga.cPrezzoListino, n));
                txtPrezzoListinoLordo->setText(importo(riga.cPrezzoListinoLordo, 2));
                lblPrezzoListino->setText(txtPrezzoListino->text());
                const std::array<QLineEdit*, 3> campi{txtSconto1, txtSconto2, txtSconto3};
                const std::array<Decimale, 3> valori{riga.dSconto1, riga.dSconto2, riga.dSconto3};
                for (size_t i = 0; i < 3; ++i) {
                    campi[i]->setText(testoDecimale(valori[i], 2));
                    setTag(campi[i], campi[i]->text());
                }
                return 0;
            }
            riga.bConfermaSottoCosto = true;
        }
        s.bVenditaModificata = true;
        pctSave->show();

        const bool bKit = iniziaCon(e.sCodProdotto, gDistintaBase);
        // The entry row knows the line it edits by its id.
        qint32 id = e.idRigaInModifica > 0 && m_vendita.riga(e.idRigaInModifica) ? e.idRigaInModifica : 0;
        if (id == 0) {
            Decimale dQta;
            qint32 lRid = 0;
            // With a register, a product entered again into a saved sale is
            // a new line, not more of a stored one: a save sends the
            // register only its new lines, and the stored line's receipt
            // has been printed already.
            const bool bNonSalvate = !bComponente && !gRegCassa.isEmpty();
            const qint16 trovata = controllaPresenzaElemento2(e.lIDProdotto, bComponente, bComponente ? idKit : 0,
                                                              dQta, lRid, bNonSalvate);
            bPresente = trovata > 0;
            if (bPresente) {
                // The line that holds the product becomes current and is
                // loaded into the row; nothing of it is written. A kit's
                // amounts stay those of its components: the quantity the
                // lookup adds reaches them when the kit line is rewritten.
                const qint32 idTrovata = m_vendita.modelloRighe()->riga(trovata - 1).idRiga;
                if (bKit)
                    ricalcolaDistinta(m_vendita, idTrovata);
                selFlexRow(trovata);
                m_vendita.caricaRigaInEditor(idTrovata);
                mostraRigaCaricata();
                riga.bProdottoPosizionato = false;
                checkRowReso(trovata);
                return trovata;
            }
        }

        const auto scrivi = [&](cRigaVendita& r) {
            scriviRigaDaEditor(r, e, bKit, gIDVenditore, gDescVenditore);
        };
        if (id == 0) {
            cRigaVendita r;
            r.icona = bKit ? IconaRiga::Distinta : (bComponente ? IconaRiga::Componente : IconaRiga::Ordinaria);
            if (bComponente)
                r.idDistinta = idKit;
            scrivi(r);
            r.dQuantitaCaricata = Decimale();
            // A causal that works with layers takes the layer of the price
            // the line is sold at.
            if (m_vendita.testata().tipoDocumento.bTaglio) {
                r.taglio = e.cPrezzoNetto;
                riga.taglio = e.cPrezzoNetto;
            }
            id = iInserimento > 0 ? m_vendita.inserisciRiga(iInserimento - 1, std::move(r))
                                  : m_vendita.aggiungiRiga(std::move(r));
            // A new kit gets its component lines right after it; a kit
            // whose components cannot be read is not sold.
            if (bKit && !bComponente && !getProdFigli(e.sCodProdotto, id, e)) {
                eliminaRiga(m_vendita, id);
                return 0;
            }
        } else {
            if (bKit) {
                // The components follow the kit's new quantity and
                // discounts before the kit line is rewritten.
                aggiornaQTFigli(m_vendita, id, e.dQuantita);
                aggiornaScontiFigli(m_vendita, id, e.dSconto1, e.dSconto2, e.dSconto3);
                aggiornaStatisticheFigli(m_vendita, id);
            }
            m_vendita.modificaRiga(id, scrivi);
            if (bKit)
                ricalcolaDistinta(m_vendita, id);
        }
        const qint32 iRiga = m_vendita.posizione(id) + 1;
        selFlexRow(iRiga);
        riga.idRigaInModifica = id;
        chkPrezziIva->setEnabled(false);
        riga.bProdottoPosizionato = false;
        checkRowReso(iRiga);
        return iRiga;
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("addElement"));
        return 0;
    }
}

void frmMain::getPrezzoTotaleDistinta(const QString& sCodice)
{
    try {
        bool ok = false;
        const QList<cComponenteDistinta> componenti = leggiComponentiDistinta(sCodice, &ok, kFinestra);
        if (!ok)
            return;
        const qint32 lCliente = m_vendita.testata().lIDCliente;
        const Currency totale = prezzoTotaleDistinta(
            componenti,
            [lCliente](qint32 lProdotto) {
                quint8 bytDaListino = 0;
                return getPrezzoVendita(lCliente, lProdotto, bytDaListino, 0, true);
            },
            gDecimaliDopo);
        cRigaEditor& e = m_vendita.rigaEditor();
        e.cPrezzoListino = totale;
        txtPrezzoListino->setText(importo(totale, gDecimaliDopo));
        ricalcolaRiga(false, false);
        // The kit's own VAT for the gross price.
        e.cPrezzoListinoLordo = prezzoListinoLordo(e.cPrezzoListino, e.dValoreIva);
        txtPrezzoListinoLordo->setText(importo(e.cPrezzoListinoLordo, 2));
        lblPrezzoListino->setText(txtPrezzoListino->text());
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("getPrezzoTotaleDistinta"));
    }
}

bool frmMain::getProdFigli(const QString& sCodice, qint32 idKit, const cRigaEditor& e)
{
    try {
        bool ok = false;
        const QList<cComponenteDistinta> componenti = leggiComponentiDistinta(sCodice, &ok, kFinestra);
        if (!ok)
            return false;
        const qint32 lCliente = m_vendita.testata().lIDCliente;
        cDatiKit kit;
        kit.sconto1 = e.dSconto1;
        kit.sconto2 = e.dSconto2;
        kit.sconto3 = e.dSconto3;
        kit.bBloccaPrezzo = e.bPrezzoBloccato;
        kit.bTaglio = m_vendita.testata().tipoDocumento.bTaglio;
        kit.lVenditore = gIDVenditore;
        kit.sVenditore = gDescVenditore;
        aggiungiComponenti(
            m_vendita, idKit, componenti,
            [lCliente](qint32 lProdotto) {
                quint8 bytDaListino = 0;
                return getPrezzoVendita(lCliente, lProdotto, bytDaListino, 0, true);
            },
            gDecimaliDopo, kit);
        return true;
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("getProdFigli"));
        return false;
    }
}

qint16 frmMain::controllaPresenzaElemento2(qint32 lProdotto, bool bComponente, qint32 idKit, Decimale& dQuantita,
                                            qint32& lRid, bool bNonSalvate)
{
    try {
        const int i = cercaRigaProdotto(m_vendita, lProdotto, bComponente ? idKit : 0, bNonSalvate);
        if (i < 0)
            return -1;
        const cRigaVendita& r = m_vendita.modelloRighe()->riga(i);
        dQuantita = r.dQuantita;
        if (!bComponente)
            lRid = r.lRid;
        return qint16(i + 1);
    } catch (...) {
        segnalaEccezione(kFinestra, QStringLiteral("controllaPresenzaElemento2"));
        return -1;
    }
}

void frmMain::checkRowReso(qint32 iRiga)
{
    // The colour follows the line's quantity (the grid model draws columns
    // 2 to 29 of a return line red); the line is redrawn.
    if (iRiga >= 1 && iRiga <= m_vendita.modelloRighe()->rowCount())
        m_vendita.modelloRighe()->aggiornata(iRiga - 1);
}

void frmMain::aggiornaDopoInserimento(qint32 iRiga)
{
    if (iRiga <= 0)
        return;
    calcolaTotali(false);
    selFlexRow(iRiga);
}

void frmMain::selFlexRow(qint32 iRiga)
{
    auto* m = m_vendita.modelloRighe();
    if (iRiga < 1 || iRiga > m->rowCount())
        return;
    evidenziaRiga(iRiga);
    // A line other than the one the entry row holds is loaded into it, as
    // a line the cashier chooses in the grid is: what is highlighted is what
    // a typed quantity changes and F9 deletes. The line the row has just
    // written (the lookup, a confirmation) is not loaded again, nor is
    // anything while a line is being written.
    const cRigaVendita& r = m->riga(iRiga - 1);
    if (m_bScriveRiga || r.idDistinta > 0 || r.idRiga == m_vendita.rigaEditor().idRigaInModifica)
        return;
    TimerGrid->stop();
    raiseSelChange();
}

void frmMain::evidenziaRiga(qint32 iRiga)
{
    auto* m = m_vendita.modelloRighe();
    if (iRiga < 1 || iRiga > m->rowCount())
        return;
    const int i = iRiga - 1;
    const QModelIndex idx = m->index(i, colCodice);
    flxVB->setCurrentIndex(idx);
    flxVB->selectRow(i);
    // A line out of sight becomes the top line.
    const QRect r = flxVB->visualRect(idx);
    if (!flxVB->viewport()->rect().contains(r))
        flxVB->scrollTo(idx, QAbstractItemView::PositionAtTop);
    // Highlighted, the line highlighted before back to white.
    selectGridRow();
}

} // namespace client
