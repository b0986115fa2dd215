/*
 * Holds one sale in memory and queries the database for the customer, document, payment causal and
 * salesman it needs. Lines enter through aggiungiRiga or inserisciRiga and are then addressed by
 * idRiga, which posizione turns into a row for changing, deleting or loading into the entry row.
 * Line changes leave m_totali as it was, so calcolaTotali has to be called after them. The
 * functions that run a query here share one pattern: read inside a try block, report an exception
 * through segnalaEccezione, then close the recordset and disconnect on both paths.
 */
#include "cVendita.h"

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bErrori.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "client/sale/bCalcoliVendita.h"
#include "client/sale/bProdottoVendita.h"
#include "platform/cRecordset.h"

#include "rules/bFido.h"

#include <QRegularExpression>
#include <QStringList>

namespace client {

qint32 gIDVenditore = -1;
QString gDescVenditore;
bool gFlagVenditeSospese = false;
bool gVenditaSalvata = false;

// Repeats the initial values given above, so a global added there needs its line here too.
void resetGlobaliVendita()
{
    gIDVenditore = -1;
    gDescVenditore.clear();
    gFlagVenditeSospese = false;
    gVenditaSalvata = false;
}

// Split at "|" and matched to ColonnaGriglia by position alone: a column added or moved here must
// be added or moved at the same place in the enum. The blanks inside a caption count, because a
// shown column takes its width from the whole text.
const QString kFormatoGriglia = QStringLiteral(
    "Key|   |Mar|Codice       |ID_PRODOTTO|Descrizione           |Id Iva|CodIva|Desc Iva|IVA  |Q.t\u00E0  |"
    "OldQuantit\u00E0|ID_UM|U.M.|P.Listino|Sconto%  |Sc1|Sc2|Sc3|P.Netto|P.Netto Esteso|Importo |Gestione|RID|"
    "Taglio|IDDIstintaBase|ScNetto|TotPrNetto|IvaProd|TotIvaProd|IDVenditore|DescVenditore|Ora|ElencoSpeciale|"
    "BloccaPrezzo");

// A value that does not convert gives 0, so a caller cannot tell it from a stored 0.
Decimale decimaleDi(const QVariant& v)
{
    bool ok = false;
    const Decimale d = Decimale::fromVariant(v, &ok);
    return ok ? d : Decimale();
}

// Rounds while the value is still a Decimale, so the formatter receives an amount already at
// iDecimali decimals.
QString testoDecimale(const Decimale& d, int iDecimali)
{
    return formattaImporto(QVariant::fromValue(d.arrotondatoLontano(iDecimali).toCurrency()), iDecimali);
}

namespace {

QString importo(Currency c, int iDecimali)
{
    return formattaImporto(QVariant::fromValue(c), iDecimali);
}

// A number as typed, Italian ("10", "2,5", "10,00"); zero as "0".
QString semplice(const Decimale& d)
{
    // No discount reads "0", whatever decimals it was written with.
    if (d.segno() == 0)
        return QStringLiteral("0");
    QString s = d.toString();
    // Only the decimal point is changed; the number of decimals stays as toString gives it, unlike
    // importo, which is told how many to show.
    s.replace(u'.', u',');
    return s;
}

// Both "no key" values in use, 0 in a line and -1 in the entry row, come out as an empty text.
QString chiave(qint32 n)
{
    return n > 0 ? QString::number(n) : QString();
}

} // namespace

cVendita::cVendita() : m_righe(std::make_unique<ModelloRighe>())
{
    // Lines keep the order they entered the sale: positions are how the
    // procedures of the window name them.
    m_righe->setOrdinabile(false);
    // No font is known yet, so the empty width function gives each shown column the placeholder
    // width 100 until impostaColonne is called.
    m_righe->setColonne(colonne(0, {}));
}

cVendita::~cVendita() = default;

// Builds the columns in three passes: one text function per column, then caption and defaults with
// width 0, then alignment and width for the shown ones. A column left out of the last list stays
// hidden, yet its text can still be read through testo().
QVector<ColonnaTabella<cRigaVendita>> cVendita::colonne(qint16 iPrezzoType, const LarghezzaTesto& larghezza) const
{
    using R = cRigaVendita;
    using Testo = std::function<QString(const R&)>;
    const QStringList captions = kFormatoGriglia.split(u'|');
    // The price lambdas copy this value, so a later change of gDecimaliDopo shows only after
    // impostaColonne has built the columns again.
    const int n = gDecimaliDopo;
    const Qt::Alignment sinistra = Qt::AlignLeft | Qt::AlignTop;
    const Qt::Alignment destra = Qt::AlignRight | Qt::AlignTop;
    const Qt::Alignment normale = Qt::AlignLeft | Qt::AlignVCenter;

    QVector<Testo> testi(NumColonneGriglia);
    // A saved line with key 57 reads "DM_57"; a line not saved yet has an empty key.
    testi[colKey] = [](const R& r) -> QString { return r.lRid > 0 ? QStringLiteral("DM_") + QString::number(r.lRid) : QString(); };
    testi[colIcona] = [](const R&) -> QString { return QString(); };
    testi[colMarca] = [](const R& r) -> QString { return r.sMarca; };
    testi[colCodice] = [](const R& r) -> QString { return r.sCodice; };
    testi[colIDProdotto] = [](const R& r) -> QString { return chiave(r.lIDProdotto); };
    testi[colDescrizione] = [](const R& r) -> QString { return r.sDescrizione; };
    testi[colIDIva] = [](const R& r) -> QString { return chiave(r.lIDIva); };
    testi[colCodIva] = [](const R& r) -> QString { return r.sCodIva; };
    testi[colDescIva] = [](const R& r) -> QString { return r.sDescIva; };
    testi[colIva] = [](const R& r) -> QString { return testoDecimale(r.dValoreIva, 2); };
    testi[colQuantita] = [](const R& r) -> QString { return testoDecimale(r.dQuantita, 2); };
    // The whole-number pattern of the loaded quantity.
    testi[colOldQuantita] = [](const R& r) -> QString {
        return formattaIntero(QVariant::fromValue(r.dQuantitaCaricata.toCurrency()));
    };
    testi[colIDUM] = [](const R& r) -> QString { return chiave(r.lIDUM); };
    testi[colUM] = [](const R& r) -> QString { return r.sUM; };
    testi[colListino] = [n](const R& r) -> QString { return importo(r.cPrezzoListino, n); };
    testi[colSconto] = [](const R& r) -> QString {
        // Discounts of 10, 2.5 and 0 read "10+2,5+0": the three parts are written even when they
        // are zero.
        return semplice(r.dSconto1) + u'+' + semplice(r.dSconto2) + u'+' + semplice(r.dSconto3);
    };
    testi[colSc1] = [](const R& r) -> QString { return semplice(r.dSconto1); };
    testi[colSc2] = [](const R& r) -> QString { return semplice(r.dSconto2); };
    testi[colSc3] = [](const R& r) -> QString { return semplice(r.dSconto3); };
    testi[colPrezzoNetto] = [n](const R& r) -> QString { return importo(r.cPrezzoNetto, n); };
    // The same price as the column before, but with the decimals it really has instead of being
    // cut to the n shown.
    testi[colPrezzoNettoEsteso] = [](const R& r) -> QString { return semplice(Decimale::fromCurrency(r.cPrezzoNetto)); };
    testi[colImporto] = [](const R& r) -> QString { return importo(r.cImporto, 2); };
    testi[colGestione] = [](const R& r) -> QString { return QString::number(int(r.stato)); };
    testi[colRid] = [](const R& r) -> QString { return chiave(r.lRid); };
    testi[colTaglio] = [n](const R& r) -> QString { return r.taglio ? importo(*r.taglio, n) : QString(); };
    // A kit saved before: its stored key; a kit added here: "*" and its row.
    testi[colIDDistinta] = [this](const R& r) -> QString {
        const R* kit = r.idDistinta > 0 ? riga(r.idDistinta) : nullptr;
        if (!kit)
            return QString();
        // The row is worked out at each call, so it follows later insertions: an unsaved kit at
        // position 4 reads "*5". Deleted lines keep their place and are counted in that number.
        return kit->lRid > 0 ? QString::number(kit->lRid) : QStringLiteral("*") + QString::number(posizione(kit->idRiga) + 1);
    };
    testi[colScNetto] = [n](const R& r) -> QString { return importo(r.cScNetto, n); };
    testi[colTotPrNetto] = [n](const R& r) -> QString { return importo(r.cTotPrezzoNetto, n); };
    testi[colIvaProd] = [n](const R& r) -> QString { return importo(r.cIvaProd, n); };
    testi[colTotIvaProd] = [n](const R& r) -> QString { return importo(r.cTotIvaProd, n); };
    testi[colIDVenditore] = [](const R& r) -> QString { return chiave(r.lIDVenditore); };
    testi[colDescVenditore] = [](const R& r) -> QString { return r.sDescVenditore; };
    testi[colOra] = [](const R& r) -> QString { return r.dtOra.isValid() ? formattaDataOra(r.dtOra) : QString(); };
    testi[colElencoSpeciale] = [](const R& r) -> QString { return r.bElencoSpeciale ? QStringLiteral("1") : QStringLiteral("0"); };
    testi[colBloccaPrezzo] = [](const R& r) -> QString { return r.bBloccaPrezzo ? QStringLiteral("1") : QStringLiteral("0"); };

    QVector<ColonnaTabella<R>> c(NumColonneGriglia);
    for (int i = 0; i < NumColonneGriglia; ++i) {
        // value() gives an empty caption past the end of the list, where operator[] would be out
        // of range.
        c[i].caption = captions.value(i);
        c[i].testo = testi[i];
        c[i].allineamento = normale;
        c[i].larghezza = 0;
    }
    for (int i : {colMarca, colCodice, colDescrizione})
        c[i].allineamento = sinistra;
    for (int i : {colIva, colQuantita, colUM, colSconto, colImporto})
        c[i].allineamento = destra;
    // The shown columns are as wide as their captions, blanks included.
    for (int i : {colIcona, colMarca, colCodice, colDescrizione, colIva, colQuantita, colUM, colSconto, colImporto})
        c[i].larghezza = larghezza ? larghezza(c[i].caption) : 100;
    // The description takes over the width of the hidden VAT column, so the total width stays the
    // same: 100 and 100 become 200 and 0.
    if (iPrezzoType > 0) {
        c[colDescrizione].larghezza += c[colIva].larghezza;
        c[colIva].larghezza = 0;
    }
    return c;
}

void cVendita::impostaColonne(qint16 iPrezzoType, const LarghezzaTesto& larghezza)
{
    // The lines stay; only the columns change.
    m_righe->setColonne(colonne(iPrezzoType, larghezza));
}

// Clears what belongs to one customer and one saved document. The payment causal, the customer's
// terms and flat discount, the document type, bPagato and bPrezziIva are not touched here, so they
// carry over from the sale before unless the caller sets them.
void cVendita::resetTestata(const QDate& oggi)
{
    cTestataVendita& t = m_testata;
    t.lRid = -1;
    t.lIDPrimaNota = -1;
    t.lIDPNPagamento = -1;
    t.data = oggi;
    t.lProgressivo = 0;
    t.lSottoProgressivo = 0;
    t.sCodCliente.clear();
    t.lIDCliente = -1;
    t.sDescCliente.clear();
    t.dtDataStampa = QDateTime();
    t.cSaldo = Currency();
    t.cFido = Currency();
    t.bCtrlFido = false;
    t.bClienteSegnalato = false;
    resetTotali();
}

// The entry row is cleared together with the lines: its idRigaInModifica would otherwise name a
// line that is gone, and svuotaGriglia lets that id be given out again.
void cVendita::resetTotali()
{
    resetRiga(false);
    m_totali = cTotaliVendita();
    svuotaGriglia();
    m_testata.scontoImmediato = cScontoImmediato();
}

void cVendita::resetRiga(bool bKeepCode)
{
    // Copied before the whole row is replaced, since the assignment below also wipes the code.
    const QString codice = m_riga.sCodProdotto;
    m_riga = cRigaEditor();
    if (bKeepCode)
        m_riga.sCodProdotto = codice;
}

void cVendita::svuotaGriglia()
{
    m_righe->svuota();
    m_stato.idRigaEvidenziata = 0;
    // Ids start again from 1, so an id kept from before this call may later match a different
    // line; drop such ids when the grid is emptied.
    m_ultimoId = 0;
}

// Call it after resetTestata when starting from a clean header: it fills only the keys, number and
// date and leaves customer texts, totals and lines alone. The sub-number goes to 0, shown as
// "(Auto)", whatever d carries.
void cVendita::caricaTestata(const cDocumentoDelGiorno& d)
{
    m_testata.lRid = d.lRid;
    m_testata.lProgressivo = d.lProgressivo;
    m_testata.lSottoProgressivo = 0;
    m_testata.data = d.data;
    m_testata.lIDCliente = d.lIDCliente;
    m_testata.lIDPrimaNota = d.lIDPrimaNota;
    m_testata.lIDPNPagamento = d.lIDPNPagamento;
    m_stato.bVenditaModificata = false;
}

qint32 cVendita::aggiungiRiga(cRigaVendita r)
{
    // Any id the caller put in r is replaced. Counting before use makes the first id 1, which
    // leaves 0 free to mean "no line".
    r.idRiga = ++m_ultimoId;
    // Taken now because r is moved from in the next statement.
    const qint32 id = r.idRiga;
    m_righe->aggiungi(std::move(r));
    return id;
}

// The line is only marked, so the rows below keep their positions and the save can still find its
// stored key. Components of a deleted kit are not marked here, and a second call on the same id
// returns true again.
bool cVendita::cancellaRiga(qint32 idRiga)
{
    const int i = posizione(idRiga);
    if (i < 0)
        return false;
    m_righe->modifica(i).stato = StatoRiga::Cancellata;
    m_righe->aggiornata(i);
    if (m_stato.idRigaEvidenziata == idRiga)
        m_stato.idRigaEvidenziata = 0;
    return true;
}

// Returns a pointer into the model's own storage: use it at once and do not keep it across calls
// that add, insert or remove lines. A deleted line is still found.
const cRigaVendita* cVendita::riga(qint32 idRiga) const
{
    const int i = posizione(idRiga);
    return i < 0 ? nullptr : &m_righe->riga(i);
}

int cVendita::posizione(qint32 idRiga) const
{
    if (idRiga < 1)
        return -1;
    return m_righe->trova([idRiga](const cRigaVendita& r) { return r.idRiga == idRiga; });
}

// Components hidden under a collapsed kit are counted; only the deleted state leaves a line out.
int cVendita::numeroRighe() const
{
    int n = 0;
    for (const cRigaVendita& r : m_righe->righe())
        if (!r.cancellata())
            ++n;
    return n;
}

qint32 cVendita::inserisciRiga(int iPosizione, cRigaVendita r)
{
    // With 3 rows, positions 0 to 2 insert, while 3 and -1 both append. Deleted lines count as
    // rows here.
    if (iPosizione < 0 || iPosizione >= m_righe->rowCount())
        return aggiungiRiga(std::move(r));
    r.idRiga = ++m_ultimoId;
    const qint32 id = r.idRiga;
    m_righe->inserisci(iPosizione, std::move(r));
    return id;
}

// f works on the stored line itself. It must leave idRiga alone and must not add or remove lines,
// because position i is used again afterwards for the redraw. The state does not become Modificata
// by itself: f has to set it.
bool cVendita::modificaRiga(qint32 idRiga, const std::function<void(cRigaVendita&)>& f)
{
    const int i = posizione(idRiga);
    if (i < 0)
        return false;
    f(m_righe->modifica(i));
    m_righe->aggiornata(i);
    return true;
}

bool cVendita::caricaRigaInEditor(qint32 idRiga)
{
    const cRigaVendita* r = riga(idRiga);
    if (!r)
        return false;
    // The cost, the flat discount and the below-cost answer belong to the
    // product: they stay when the row already holds the line's product.
    const bool stesso = m_riga.lIDProdotto == r->lIDProdotto;
    // These three are saved first because the row is replaced whole below; for a different product
    // they fall back to the defaults of cRigaEditor.
    const Currency costo = m_riga.cPrezzoAcquisto;
    const bool conferma = m_riga.bConfermaSottoCosto;
    const bool forfait = m_riga.bScontoForfettario;
    m_riga = cRigaEditor();
    cRigaEditor& e = m_riga;
    e.lIDProdotto = r->lIDProdotto;
    e.idRigaInModifica = idRiga;
    e.sCodProdotto = r->sCodice;
    e.sDescrizione = r->sDescrizione;
    e.dQuantita = r->dQuantita;
    // A line writes "no key" as 0 and the entry row as -1, so the value is translated here and
    // again for the unit of measure.
    e.lIDIva = r->lIDIva > 0 ? r->lIDIva : -1;
    e.sCodIva = r->sCodIva;
    e.sDescIva = r->sDescIva;
    e.dValoreIva = r->dValoreIva;
    e.lIDUM = r->lIDUM > 0 ? r->lIDUM : -1;
    e.sUM = r->sUM;
    e.sMarca = r->sMarca;
    e.cPrezzoListino = r->cPrezzoListino;
    // The line does not store the list price with VAT, so it is worked out again from the net one
    // and the rate.
    e.cPrezzoListinoLordo = prezzoListinoLordo(r->cPrezzoListino, r->dValoreIva);
    e.dSconto1 = r->dSconto1;
    e.dSconto2 = r->dSconto2;
    e.dSconto3 = r->dSconto3;
    e.cPrezzoNetto = r->cPrezzoNetto;
    e.taglio = r->taglio;
    e.cScNetto = r->cScNetto;
    e.cTotPrezzoNetto = r->cTotPrezzoNetto;
    e.cIvaProdotto = r->cIvaProd;
    e.cTotIva = r->cTotIvaProd;
    e.cTotRiga = r->cImporto;
    // The line's amount, and per unit (0 for a line at quantity 0, which
    // cannot be divided), to the cent.
    e.cPrezzoRiga = r->cImporto;
    // An amount of 12.20 at quantity 4 gives 3.05. A return of -2 for -24.40 gives 12.20, so the
    // unit price stays positive while the quantity and the amount keep their minus sign.
    e.cPrezzoFinito = r->dQuantita.segno() == 0
        ? Currency()
        : Decimale::fromCurrency(r->cImporto).diviso(r->dQuantita, 2, true).toCurrency();
    e.bPrezzoBloccato = r->bBloccaPrezzo;
    // The return switch is not stored with the line; the sign of the quantity is its only trace.
    e.bReso = r->dQuantita.segno() < 0;
    e.bElencoSpeciale = r->bElencoSpeciale;
    if (stesso) {
        e.cPrezzoAcquisto = costo;
        e.bConfermaSottoCosto = conferma;
        e.bScontoForfettario = forfait;
    }
    return true;
}

// Copies the lines in grid order, deleted and collapsed ones too, with the state passed as a
// number so that the totals can leave out the removed ones. The VAT passed is that of the whole
// quantity, not of one unit.
QList<cRigaConto> cVendita::righeConto() const
{
    QList<cRigaConto> righe;
    righe.reserve(m_righe->righe().size());
    for (const cRigaVendita& r : m_righe->righe()) {
        cRigaConto c;
        c.iGestione = int(r.stato);
        c.sCodice = r.sCodice;
        c.lIdIva = r.lIDIva;
        c.aliquota = r.dValoreIva;
        c.quantita = r.dQuantita;
        c.prezzoListino = r.cPrezzoListino;
        c.totale = r.cImporto;
        c.iva = r.cTotIvaProd;
        righe.append(c);
    }
    return righe;
}

const cTotaliVendita& cVendita::calcolaTotali(const QString& sDistintaBase)
{
    // The namespace is needed: inside the class the plain name finds this method, not the free
    // function that does the sum.
    m_totali = client::calcolaTotali(righeConto(), sDistintaBase);
    return m_totali;
}

bool cVendita::clientePredefinito() const
{
    return m_testata.lIDCliente == gClientePredefinito;
}

bool cVendita::prezziBloccati(int iLockPrezzo) const
{
    // The customer lock needs both the setting at 1 and the counter-sale customer, while a locked
    // product is enough alone, for any customer and any setting.
    return (iLockPrezzo == 1 && clientePredefinito()) || m_riga.bPrezzoBloccato;
}

// --- Document type, payment causal, returns -----------------------------------

bool cVendita::setInfoDocumento(qint32 lRid)
{
    // The leading :: picks the reader of the global namespace. The header is written only after a
    // successful read, so a failed one leaves the earlier type whole.
    std::optional<cInfoTipoDocumento> t = ::leggiTipoDocumento(lRid);
    if (!t)
        return false;
    m_testata.tipoDocumento = *t;
    return true;
}

bool cVendita::usaPrezziIva() const
{
    const qint32 v = m_testata.tipoDocumento.iUsaPrezziIva;
    return v == 1 || v == -1;
}

bool cVendita::setInfoPagamento(qint32 lRid)
{
    bool trovato = false;
    RecordsetPtr rs;
    try {
        cAdoSqlServer& db = ado();
        rs = db.getNewRecordset(QStringLiteral("SELECT DESCRIZIONE FROM Causali WHERE RID = ?"), {lRid},
                                QStringLiteral("frmMain.setInfoPagamento"));
        if (rs && !rs->isEOF()) {
            const QVariant v = rs->value(0);
            // A causal with a Null description still counts as found and is shown with an empty
            // text.
            m_testata.sDescPagamento = v.isNull() ? QString() : v.toString();
            m_testata.lPagamentoMostrato = lRid;
            trovato = true;
        }
    } catch (...) {
        trovato = false;
        segnalaEccezione(QStringLiteral("frmMain"), QStringLiteral("setInfoPagamento"));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return trovato;
}

void cVendita::setNuovoPagamento(qint32 lRid)
{
    // The key is stored even when the causal cannot be read, so lIDPagamento may then differ from
    // lPagamentoMostrato, which keeps the causal still on show.
    m_testata.lIDPagamento = lRid;
    setInfoPagamento(lRid);
}

bool statoReso(qint16 iValue, bool bAttuale)
{
    return iValue == 3 ? !bAttuale : bAttuale;
}

QString quantitaReso(const QString& sQta, bool bReso)
{
    if (sQta.isEmpty())
        return sQta;
    Decimale q = leggiDecimale(sQta);
    // The sign is dropped first so that the result depends on the switch alone and repeated calls
    // do not flip it: "-3" becomes "-3,00" for a return and "3,00" otherwise.
    if (q.segno() < 0)
        q = Decimale() - q;
    if (bReso)
        q = Decimale() - q;
    return testoDecimale(q, 2);
}

// --- The customer of a sale --------------------------------------------------

namespace {

// The number at the start of a stored value; Null and text without a
// number read 0.
qint32 numeroIniziale(const QVariant& v)
{
    if (v.isNull())
        return 0;
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = re.match(v.toString());
    // "12abc" reads 12 and "-3,5" reads -3. Digits that do not fit in 32 bits also read 0, because
    // toInt returns 0 when it fails.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The whole text has to be a number, decimals allowed: "12" and "12,5" pass, "12A" and an empty
// text do not. This decides which column leggiClienteVendita searches.
bool codiceNumerico(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+([.,]\\d*)?\\s*$"));
    return re.match(s).hasMatch();
}

} // namespace

// A code that is not empty wins over lRid, which is used only when sCode is empty. The left join
// keeps parties that have no customer band; their sFascia is then empty.
std::optional<cClienteVendita> leggiClienteVendita(qint32 lRid, const QString& sCode, bool* bErrore)
{
    if (bErrore)
        *bErrore = false;
    std::optional<cClienteVendita> out;
    RecordsetPtr rs;
    try {
        cAdoSqlServer& db = ado();
        QString sql = QStringLiteral(
            "SELECT A.RID, A.NUMERO, A.DENOMINAZIONE, A.FK_PAGAMENTO, A.FIDO, A.CTRLFIDO, A.SEGNALA, A.SCONTO, "
            "FC.DESCRIZIONE AS FASCIACLIENTE FROM Anagrafiche A LEFT JOIN FasceClienti FC ON A.FK_FasciaCliente = FC.RID ");
        QVariantList par;
        if (codiceNumerico(sCode)) {
            sql += QStringLiteral("WHERE A.NUMERO = ?");
            // Only the leading whole number is searched, so "12,5" looks for number 12.
            par << numeroIniziale(sCode);
        } else if (!sCode.isEmpty()) {
            sql += QStringLiteral("WHERE A.CODICEEXTRA = ?");
            par << sCode;
        } else {
            sql += QStringLiteral("WHERE A.RID = ?");
            par << lRid;
        }
        // Only the first row is read, so the order makes the lowest key win when several parties
        // share a code.
        sql += QStringLiteral(" ORDER BY A.RID");
        rs = db.getNewRecordset(sql, par, QStringLiteral("frmMain.getCliente"));
        // No recordset means that the read failed and sets the flag; an empty one means that no
        // party matches and leaves it false.
        if (!rs) {
            if (bErrore)
                *bErrore = true;
        } else if (!rs->isEOF()) {
            auto txt = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
            cClienteVendita c;
            c.lRid = numeroIniziale(rs->value(0));
            c.sNumero = txt(rs->value(1));
            c.sDenominazione = txt(rs->value(2));
            c.lPagamento = numeroIniziale(rs->value(3));
            c.cFido = getValoreCurrency(rs->value(4));
            c.iCtrlFido = numeroIniziale(rs->value(5));
            c.iSegnala = numeroIniziale(rs->value(6));
            c.dSconto = leggiDecimale(rs->value(7));
            c.sFascia = txt(rs->value(8));
            out = c;
        }
    } catch (...) {
        // Drops a result that may already be set, so a failure is not returned as a found party.
        out.reset();
        if (bErrore)
            *bErrore = true;
        segnalaEccezione(QStringLiteral("frmMain"), QStringLiteral("getCliente"));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    // The balance is asked for only when a party was found, and after this query's recordset is
    // closed and the connection released. A failed read of the party therefore never gets here.
    if (out)
        out->cSaldo = getSaldoCliente(out->lRid);
    return out;
}

// Returns 0 both when no document matches and when the read fails; the failure shows only in the
// reported exception.
qint32 documentoNonStampato(qint32 lCliente)
{
    qint32 lRid = 0;
    RecordsetPtr rs;
    try {
        rs = ado().getNewRecordset(QStringLiteral("SELECT RID FROM Movimenti WHERE FK_CONTROPARTITA = ? AND "
                                                  "DATASTAMPA IS NULL AND FK_TIPODOCUMENTO = ? AND ID_CASSA = ? "
                                                  "ORDER BY RID"),
                                   {lCliente, gTipoDocVb, int(gIDCassa)}, QStringLiteral("frmMain.getDocumentoForCliente"));
        if (rs && !rs->isEOF())
            lRid = numeroIniziale(rs->value(0));
    } catch (...) {
        lRid = 0;
        segnalaEccezione(QStringLiteral("frmMain"), QStringLiteral("getDocumentoForCliente"));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return lRid;
}

// The result can be passed to caricaTestata. lSottoProgressivo is not read and stays 0, and a Null
// customer reads 0, not the -1 of an empty header.
cDocumentoDelGiorno leggiTestataDocumento(qint32 lRid)
{
    cDocumentoDelGiorno d;
    RecordsetPtr rs;
    try {
        rs = ado().getNewRecordset(QStringLiteral("SELECT RID, PROGRESSIVO, DATA, FK_CONTROPARTITA, FK_PRIMANOTA, "
                                                  "FK_PNPAGAMENTO FROM Movimenti WHERE RID = ?"),
                                   {lRid}, QStringLiteral("frmMain.getCliente"));
        if (rs && !rs->isEOF()) {
            d.lRid = numeroIniziale(rs->value(0));
            d.lProgressivo = numeroIniziale(rs->value(1));
            d.data = variantToDateTime(rs->value(2)).date();
            d.lIDCliente = numeroIniziale(rs->value(3));
            d.lIDPrimaNota = numeroIniziale(rs->value(4));
            d.lIDPNPagamento = numeroIniziale(rs->value(5));
        }
    } catch (...) {
        // Fields may be half filled when an exception arrives; starting over brings lRid back to
        // -1, which callers read as "none".
        d = cDocumentoDelGiorno();
        segnalaEccezione(QStringLiteral("frmMain"), QStringLiteral("getCliente"));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return d;
}

// Code and extra code weigh the same: if one salesman matches by extra code and another by code,
// the lower RID is returned, whichever way it matched.
std::optional<cVenditore> cercaVenditore(const QString& sCodice)
{
    std::optional<cVenditore> v;
    RecordsetPtr rs;
    try {
        rs = ado().getNewRecordset(
            QStringLiteral("SELECT RID, DESCRIZIONE FROM Venditori WHERE CODICE = ? OR CODICEEXTRA = ? ORDER BY RID"),
            {sCodice, sCodice}, QStringLiteral("frmMain.selectVenditore"));
        if (rs && !rs->isEOF()) {
            cVenditore r;
            r.lRid = numeroIniziale(rs->value(0));
            const QVariant d = rs->value(1);
            r.sDescrizione = d.isNull() ? QString() : d.toString();
            v = r;
        }
    } catch (...) {
        v.reset();
        segnalaEccezione(QStringLiteral("frmMain"), QStringLiteral("selectVenditore"));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return v;
}

QString nomeVenditoreBreve(const QString& sNome)
{
    // A name of 21 characters stays whole; one of 22 becomes 20 plus the ellipsis, so the result
    // is at most 21 characters long.
    return sNome.size() < 22 ? sNome : sNome.left(20) + QChar(0x2026);
}

} // namespace client
