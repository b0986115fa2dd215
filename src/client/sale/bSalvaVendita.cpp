#include "bSalvaVendita.h"

#include "client/sale/bNumeriVendita.h"
#include "client/sale/bSqlVendita.h"
#include "client/startup/bScontrino.h"
#include "client/startup/cRegCassa.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bLunghezze.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "platform/cRecordset.h"
#include "rules/bGiacenze.h"
#include "rules/bNumerazione.h"
#include "rules/bPesoColli.h"
#include "rules/bPrimaNota.h"
#include "rules/bScadenze.h"
#include "rules/bTotaliDocumento.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <cmath>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmMain");
const QString CR = QStringLiteral("\r");

double numero(const Decimale& d)
{
    return d.toString().toDouble();
}

QVariant chiaveONull(qint32 k)
{
    return k > 0 ? QVariant(k) : QVariant(QMetaType::fromType<int>());
}

QVariant soldi(Currency c)
{
    return QVariant::fromValue(c);
}

bool inizia(const QString& sCodice, const QString& sMarca)
{
    return !sMarca.isEmpty() && sCodice.startsWith(sMarca.left(1));
}

// A line of the sale as it is stored, read under lock.
struct RigaSalvata {
    double dQuantita = 0;
    Currency taglio;
};

// What one run of the unit of work hands back; the model takes it after
// the commit.
struct EsitoUnita {
    qint32 lRid = 0;
    qint32 lNumero = 0;
    qint32 lSottoNumero = 0;
    qint32 lPrimaNota = -1;
    qint32 lPNPagamento = -1;
    qint32 lPagamento = 0;
    Currency totale;
    // Keys of the lines inserted, by line id; the cost each line stored.
    QHash<qint32, qint32> chiavi;
    QHash<qint32, Currency> tagli;
    // Lines repriced at their layer cost (a transfer), by line id.
    QHash<qint32, cRigaVendita> riprezzate;
    QList<cRigaScontrino> scontrino;
    // Shown after the roll-back; empty when the failure was reported.
    QString sMessaggio;
};

// The values of the sale that do not change while the unit runs.
struct Dati {
    bool bTrasferimento = false;
    bool bPredefinito = false;
    qint32 lCliente = 0;
    qint32 lPagamento = 0;         // payment terms
    qint32 lCausaleIncasso = 0;    // causal of a new collection entry
    qint32 lTipo = 0;
    QDate data;
};

// Amount texts of a transfer line at its layer cost, each at the cent.
Currency alCent(const Decimale& d)
{
    return d.arrotondatoLontano(2).toCurrency();
}

void riprezza(cRigaVendita& r, Currency c)
{
    const Decimale costo = Decimale::fromCurrency(c);
    r.cPrezzoListino = c;
    r.cPrezzoNetto = c;
    r.cScNetto = Currency();
    r.dSconto1 = r.dSconto2 = r.dSconto3 = Decimale();
    r.cTotPrezzoNetto = alCent(costo * r.dQuantita);
    r.cIvaProd = alCent((costo * r.dValoreIva).diviso10(2));
    r.cTotIvaProd = alCent(Decimale::fromCurrency(r.cIvaProd) * r.dQuantita);
    r.cImporto = r.cTotPrezzoNetto + r.cTotIvaProd;
}

// A line whose code or description is longer than the sale line keeps (a
// description typed or pasted on a free line, a routine that fills the
// lines itself) is named, with its number in the grid, before the
// transaction begins: the database's refusal would name neither.
bool controllaLunghezzeRighe(const cVendita& v)
{
    int iRiga = 0;
    for (const cRigaVendita& r : v.modelloRighe()->righe()) {
        if (r.cancellata())
            continue;
        if (!lunghezze::controllaLunghezzeRiga(++iRiga, r.sCodice, r.sDescrizione))
            return false;
    }
    return true;
}

const QString kColonneRiga = QStringLiteral(
    "FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, Prezzo, ScontoNetto, PrezzoNetto, "
    "TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, ValoreIva, Pos, Sconto, Sconto2, Sconto3, Taglio, "
    "ExtraProg, FK_UM");

// The values of the columns of kColonneRiga.
QVariantList valoriRiga(const cRigaVendita& r, qint32 lDocumento, int iPos, Currency taglio, qint32 lSottoNumero,
                        bool bKit, bool bTrasferimento)
{
    QVariantList v;
    v << lDocumento << chiaveONull(r.lIDProdotto) << r.sCodice << r.sDescrizione << numero(r.dQuantita);
    if (bKit) {
        for (int i = 0; i < 7; ++i)
            v << soldi(Currency());
    } else {
        v << soldi(r.cPrezzoListino) << soldi(r.cScNetto) << soldi(r.cPrezzoNetto) << soldi(r.cTotPrezzoNetto)
          << soldi(r.cIvaProd) << soldi(r.cTotIvaProd) << soldi(r.cImporto);
    }
    v << chiaveONull(r.lIDIva) << numero(r.dValoreIva) << iPos;
    if (bTrasferimento)
        v << 0.0 << 0.0 << 0.0;
    else
        v << numero(r.dSconto1) << numero(r.dSconto2) << numero(r.dSconto3);
    v << soldi(taglio) << lSottoNumero << chiaveONull(r.lIDUM);
    return v;
}

// The lines of the sale: inserted, rewritten or deleted by their state,
// with their stock moves, the products' last sale, the kit links, and
// weight and packages of an accompanying document.
bool saveDettagli(const cVendita& v, const Dati& d, EsitoUnita& e, const QHash<qint32, RigaSalvata>& salvate)
{
    const QString src = origineVendita("saveDettagli");
    try {
        cAdoSqlServer& db = ado();
        const cInfoTipoDocumento& tipo = v.testata().tipoDocumento;
        const qint32 lOrig = tipo.lMagazzinoOrig;
        const qint32 lDest = tipo.lMagazzinoDest;
        const bool bStatistica = tipo.bOperazione && tipo.origine == cLatoCausale::Magazzino
            && tipo.destinazione == cLatoCausale::Cliente;
        const QString sOra = db.TipoServer() == cAdoSqlServer::SqlServer ? QStringLiteral("GETDATE()")
                                                                          : QStringLiteral("NOW()");
        const QString sInsert = QStringLiteral("INSERT INTO DettagliMovimento (") + kColonneRiga
            + QStringLiteral(", FK_Venditore, Ora, IK_DETTAGLIOMOVIMENTO) VALUES (")
            + QStringLiteral("?, ").repeated(22) + sOra + QStringLiteral(", ?)");
        QString sUpdate;
        for (const QString& c : kColonneRiga.split(QStringLiteral(", ")))
            sUpdate += (sUpdate.isEmpty() ? QString() : QStringLiteral(", ")) + c + QStringLiteral(" = ?");
        sUpdate = QStringLiteral("UPDATE DettagliMovimento SET ") + sUpdate + QStringLiteral(" WHERE RID = ?");

        QHash<qint32, bool> tieneGiacenza;
        auto giacenza = [&](qint32 lProdotto) {
            auto it = tieneGiacenza.constFind(lProdotto);
            if (it != tieneGiacenza.constEnd())
                return it.value();
            const bool b = lProdotto > 0 && getAggiornamentoGiacenzeByProdotto(lProdotto);
            tieneGiacenza.insert(lProdotto, b);
            return b;
        };

        // The keys of the kit lines by line id: stored, or given in this save.
        QHash<qint32, qint32> chiaviKit;
        const auto& righe = v.modelloRighe()->righe();
        for (const cRigaVendita& r : righe)
            if (r.lRid > 0 && inizia(r.sCodice, gDistintaBase))
                chiaviKit.insert(r.idRiga, r.lRid);
        // Components written before their kit line had its key.
        QList<QPair<qint32, qint32>> daCollegare;

        cMovimentiGiacenza movimenti;
        // The last sale of each product: the first line of the product
        // sets it, as line by line the later ones find the same day.
        QMap<qint32, Currency> ultimaVendita;
        double dPeso = 0;
        qint32 iColli = 0;
        int iPos = 0;
        for (int i = 0; i < righe.size(); ++i) {
            cRigaVendita r = righe.at(i);
            const int s = int(r.stato);
            if (r.stato != StatoRiga::Cancellata)
                ++iPos;
            // A line added and removed again was never stored: nothing to do.
            if (r.stato == StatoRiga::Cancellata && r.lRid <= 0)
                continue;
            const bool bKit = inizia(r.sCodice, gDistintaBase);
            const bool bLibera = inizia(r.sCodice, gRigaLibera);

            if (s > 0) {
                // A stored line is moved from what is stored, never from
                // what the model loaded.
                const bool bSalvata = r.stato == StatoRiga::Modificata || r.stato == StatoRiga::Cancellata;
                RigaSalvata prima;
                if (bSalvata) {
                    const auto it = salvate.constFind(r.lRid);
                    if (r.lRid <= 0 || it == salvate.constEnd()) {
                        e.sMessaggio = messaggioVenditaModificataAltrove();
                        return false;
                    }
                    prima = it.value();
                }
                Currency c = r.taglio.value_or(Currency(-1));
                Currency c0(-1);
                if (d.bTrasferimento) {
                    c = getTaglioProdotto(r.lIDProdotto, lOrig);
                } else if (tipo.bTaglio) {
                    c = r.cPrezzoNetto;
                    if (bSalvata)
                        c0 = prima.taglio;
                } else if (bSalvata) {
                    c = prima.taglio;
                }
                if (r.stato == StatoRiga::Cancellata) {
                    c = prima.taglio;
                    c0 = Currency(-1);
                }

                if (tipo.bOperazione && giacenza(r.lIDProdotto)) {
                    if (bKit) {
                        c = Currency();
                    } else {
                        const float q = r.stato == StatoRiga::Cancellata ? float(prima.dQuantita)
                                                                         : float(numero(r.dQuantita));
                        const float qOld = bSalvata ? float(prima.dQuantita) : 0.0f;
                        qint32 lRiga = -1;
                        const cEsitoRegola esito = movimenti.aggiungi(
                            q, qOld, c, r.lIDProdotto, s, lOrig, lDest,
                            QStringLiteral("Prodotto [") + r.sCodice + QStringLiteral(" - ") + r.sDescrizione
                                + QStringLiteral("]"),
                            c0, lRiga);
                        if (!esito.ok()) {
                            e.sMessaggio = esito.messaggio();
                            return false;
                        }
                    }
                    if (gPrezzoMedio == 0 && !bLibera && c < Currency()) {
                        e.sMessaggio = QStringLiteral("Impossibile determinare il taglio su: [") + r.sCodice
                            + QStringLiteral("]. Riga: ") + QString::number(i + 1);
                        return false;
                    }
                }
                if (c < Currency())
                    c = Currency();

                if (d.bTrasferimento && !bKit && r.stato != StatoRiga::Cancellata) {
                    riprezza(r, c);
                    e.riprezzate.insert(r.idRiga, r);
                }

                switch (r.stato) {
                case StatoRiga::Nuova: {
                    QVariantList p = valoriRiga(r, e.lRid, iPos, c, e.lSottoNumero, bKit, d.bTrasferimento);
                    p << chiaveONull(r.lIDVenditore);
                    qint32 lKit = 0;
                    bool bAttesa = false;
                    if (r.idDistinta > 0 && !bKit) {
                        lKit = chiaviKit.value(r.idDistinta);
                        bAttesa = lKit <= 0;
                    }
                    p << chiaveONull(lKit);
                    const int lNuovo = db.getIDByInsert(sInsert, p, src, QStringLiteral("RID"),
                                                        QStringLiteral("DettagliMovimento"));
                    if (lNuovo < 1)
                        return false;
                    e.chiavi.insert(r.idRiga, lNuovo);
                    if (bKit)
                        chiaviKit.insert(r.idRiga, lNuovo);
                    if (bAttesa)
                        daCollegare << qMakePair(qint32(lNuovo), r.idDistinta);
                    // The receipt lists the lines that carry amounts.
                    if (!bKit)
                        e.scontrino << cRigaScontrino{r.sCodice, r.sDescrizione, r.dQuantita.toCurrency(),
                                                      r.cPrezzoNetto + r.cIvaProd, r.dValoreIva.toCurrency()};
                    break;
                }
                case StatoRiga::Modificata: {
                    QVariantList p = valoriRiga(r, e.lRid, iPos, c, e.lSottoNumero, bKit, d.bTrasferimento);
                    p << r.lRid;
                    if (!db.executeSQL(sUpdate, p, src))
                        return false;
                    break;
                }
                case StatoRiga::Cancellata: {
                    const int n =
                        db.executeSQLWithRA(QStringLiteral("DELETE FROM DettagliMovimento WHERE RID = ?"), {r.lRid}, src);
                    if (n < 0)
                        return false;
                    if (n == 0) {
                        e.sMessaggio = messaggioVenditaModificataAltrove();
                        return false;
                    }
                    break;
                }
                case StatoRiga::Invariata:
                    break;
                }
                e.tagli.insert(r.idRiga, c);

                if (bStatistica && !bKit && !bLibera && r.lIDProdotto > 0 && !ultimaVendita.contains(r.lIDProdotto))
                    ultimaVendita.insert(r.lIDProdotto, r.cPrezzoListino);
            }

            if (tipo.bAccompagnatorio && r.stato != StatoRiga::Cancellata && r.lIDProdotto > 0) {
                dPeso += numero(r.dQuantita) * double(getPesoProd(r.lIDProdotto));
                iColli = qint32(std::nearbyint(double(iColli) + double(getColliProd(r.lIDProdotto)) * numero(r.dQuantita)));
            }
        }

        if (!movimenti.scrivi(src))
            return false;
        for (const auto& [lRiga, idKit] : std::as_const(daCollegare)) {
            if (!db.executeSQL(QStringLiteral("UPDATE DettagliMovimento SET IK_DETTAGLIOMOVIMENTO = ? WHERE RID = ?"),
                               {chiaveONull(chiaviKit.value(idKit)), lRiga}, src))
                return false;
        }
        // The last sale: one conditional update per product, so that two
        // tills never move a product's date back, and a second sale of the
        // same day keeps the first one's price.
        for (auto it = ultimaVendita.cbegin(); it != ultimaVendita.cend(); ++it) {
            if (!db.executeSQL(QStringLiteral("UPDATE Prodotti SET DATAULTIMOSCARICO = ?, PREZZOULTIMOSCARICO = ? "
                                              "WHERE RID = ? AND (DATAULTIMOSCARICO IS NULL OR DATAULTIMOSCARICO < ?)"),
                               {d.data, soldi(it.value()), it.key(), d.data}, src))
                return false;
        }
        if (tipo.bAccompagnatorio && !updatePesoColli(e.lRid, dPeso, iColli))
            return false;
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("saveDettagli"));
        return false;
    }
}

// The stored header of the document the sale belongs to, read under lock.
struct TestataSalvata {
    bool bTrovata = false;
    qint32 lNumero = 0;
    qint32 lPrimaNota = 0;
    qint32 lPNPagamento = 0;
    qint32 lCausaleIncasso = 0;   // causal of its collection entry; 0 none
    QDate data;
};

std::optional<TestataSalvata> leggiTestata(qint32 lRid, const QString& src)
{
    cAdoSqlServer& db = ado();
    RecordsetPtr rs = db.getNewRecordset(
        QStringLiteral("SELECT M.PROGRESSIVO, M.FK_PRIMANOTA, M.FK_PNPAGAMENTO, PN.FK_Causale, M.DATA FROM Movimenti M "
                       "LEFT JOIN PrimaNota PN ON PN.RID = M.FK_PNPAGAMENTO WHERE M.RID = ?")
            + clausolaBlocco(),
        {lRid}, src);
    if (!rs)
        return std::nullopt;
    TestataSalvata t;
    if (!rs->isEOF()) {
        t.bTrovata = true;
        t.lNumero = interoImporto(rs->value(0));
        t.lPrimaNota = interoImporto(rs->value(1));
        t.lPNPagamento = interoImporto(rs->value(2));
        t.lCausaleIncasso = interoImporto(rs->value(3));
        t.data = variantToDate(rs->value(4));
    }
    chiudiRecordset(rs);
    return t;
}

// The products of the lines a save writes, changes or deletes.
QList<qint32> prodottiMossi(const cVendita& v)
{
    QList<qint32> out;
    for (const cRigaVendita& r : v.modelloRighe()->righe())
        if (r.stato != StatoRiga::Invariata && r.lIDProdotto > 0)
            out << r.lIDProdotto;
    return out;
}

// The unit of work: everything between begin and commit.
bool unitaSalva(const cVendita& v, const cParametriSalvataggio& p, const Dati& d, EsitoUnita& e)
{
    const QString src = origineVendita("salvaVendita");
    e = EsitoUnita();
    cAdoSqlServer& db = ado();
    const cTestataVendita& t = v.testata();
    const cInfoTipoDocumento& tipo = t.tipoDocumento;
    const bool bIncasso = !d.bTrasferimento
        && (p.bConversione ? d.lPagamento == gPagamentoVB : (d.bPredefinito || t.bPagato));

    // A new document gets entries of its own (a converted sale's keys name
    // the entries of the document it came from).
    bool bNuovo = p.bConversione || t.nuova();
    qint32 lPrimaNota = bNuovo ? -1 : t.lIDPrimaNota;
    qint32 lPNPagamento = bNuovo ? -1 : t.lIDPNPagamento;
    qint32 lCausaleIncasso = d.lCausaleIncasso;
    QHash<qint32, RigaSalvata> salvate;
    if (!bNuovo) {
        // The header first, under lock until the commit: another till adding
        // a sale to the same document waits here.
        const std::optional<TestataSalvata> h = leggiTestata(t.lRid, src);
        if (!h)
            return false;
        const bool bUnisce = t.lSottoProgressivo <= 0;
        if (!h->bTrovata) {
            // A new sale whose day's document is gone makes a document of
            // its own; a stored sale that is gone cannot be saved.
            if (!bUnisce) {
                e.sMessaggio = messaggioVenditaModificataAltrove();
                return false;
            }
            bNuovo = true;
        } else if (bUnisce && bIncasso && h->lCausaleIncasso > 0 && h->lCausaleIncasso != d.lCausaleIncasso) {
            // One collection causal per document: a sale paid another way
            // does not join it.
            bNuovo = true;
        } else if (bUnisce && h->data.isValid() && h->data != d.data) {
            // One date per document: a sale of another day joining it would
            // re-date the whole document, its entries and its due dates.
            bNuovo = true;
        } else {
            e.lRid = t.lRid;
            e.lNumero = h->lNumero;
            lPrimaNota = h->lPrimaNota;
            lPNPagamento = h->lPNPagamento;
            if (h->lCausaleIncasso > 0)
                lCausaleIncasso = h->lCausaleIncasso;
        }
        if (bNuovo) {
            lPrimaNota = -1;
            lPNPagamento = -1;
        }
    }
    // The products whose stock and figures the lines move, locked in one
    // order before anything is written (the header aside, which only a
    // save or deletion of this same document locks). Otherwise the line
    // inserts' reference checks hold each product shared, the stock update
    // then asks for it alone, and two tills or the back office meeting on
    // the same products in another order end each other's transactions.
    if (!db.bloccaRighe(QStringLiteral("Prodotti"), prodottiMossi(v), src))
        return false;
    if (!bNuovo && t.lSottoProgressivo > 0) {
        // The stored lines of this sale, locked: what a changed or removed
        // line moved is taken from here.
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral("SELECT RID, QUANTITA, TAGLIO, FK_PRODOTTO FROM DettagliMovimento "
                           "WHERE FK_MOVIMENTO = ? AND EXTRAPROG = ?")
                + clausolaBlocco(),
            {e.lRid, t.lSottoProgressivo}, src);
        if (!rs)
            return false;
        // Lines without a product never reach a bill that loads the sale.
        QSet<qint32> caricabili;
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            const qint32 lRiga = interoImporto(rs->value(0));
            salvate.insert(lRiga, RigaSalvata{rs->value(1).isNull() ? 0.0 : rs->value(1).toDouble(),
                                              getValoreCurrency(rs->value(2))});
            if (!rs->value(3).isNull())
                caricabili.insert(lRiga);
        }
        chiudiRecordset(rs);
        // The bill must still hold what is stored: a line it loaded that is
        // gone means another till deleted the sale or the line, a stored
        // line it never loaded was added by another till. Writing over
        // either would drop the other till's lines or bring a deleted sale
        // back.
        QSet<qint32> nelConto;
        for (const cRigaVendita& r : v.modelloRighe()->righe())
            if (r.lRid > 0)
                nelConto.insert(r.lRid);
        bool bCambiata = !caricabili.subtract(nelConto).isEmpty();
        for (qint32 lRiga : std::as_const(nelConto))
            bCambiata = bCambiata || !salvate.contains(lRiga);
        if (bCambiata) {
            e.sMessaggio = messaggioVenditaModificataAltrove();
            return false;
        }
    }

    const QString sAnno = QString::number(d.data.year());
    const QVariant origineMag = chiaveONull(tipo.lMagazzinoOrig);
    const QVariant destinazioneMag = chiaveONull(tipo.lMagazzinoDest);
    const QVariant controparte = d.bTrasferimento ? QVariant(QMetaType::fromType<int>()) : chiaveONull(d.lCliente);
    if (bNuovo) {
        e.lNumero = getNewNumeratoreAnnuale(tipo.lNContatore, sAnno);
        if (e.lNumero <= 0)
            return false;
        e.lRid = db.getIDByInsert(
            QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_DESTINAZIONE, "
                           "FK_CONTROPARTITA, FK_PAGAMENTO, ID_CASSA, USAPREZZIIVA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {e.lNumero, d.data.year(), d.data, d.lTipo, origineMag, destinazioneMag, controparte,
             chiaveONull(d.lPagamento), int(gIDCassa), t.bPrezziIva ? 1 : 0},
            src, QStringLiteral("RID"), QStringLiteral("Movimenti"));
        if (e.lRid <= 0)
            return false;
    } else {
        // The till and the price mode stay those of the first save.
        if (!db.executeSQL(QStringLiteral("UPDATE Movimenti SET PROGRESSIVO = ?, ANNO = ?, DATA = ?, FK_TIPODOCUMENTO = ?, "
                                          "FK_ORIGINE = ?, FK_DESTINAZIONE = ?, FK_CONTROPARTITA = ?, FK_PAGAMENTO = ? "
                                          "WHERE RID = ?"),
                           {e.lNumero, d.data.year(), d.data, d.lTipo, origineMag, destinazioneMag, controparte,
                            chiaveONull(d.lPagamento), e.lRid},
                           src))
            return false;
    }
    // Taken after the header row is written (and locked). A document this
    // save has just created has no lines yet: its first sale is 1, without
    // the read, whose lock on the end of the lines' index would make every
    // other program's new lines wait behind this sale.
    e.lSottoNumero = t.lSottoProgressivo > 0 ? t.lSottoProgressivo : bNuovo ? 1 : getNewSottoProgressivo(e.lRid);
    if (e.lSottoNumero <= 0)
        return false;

    if (!saveDettagli(v, d, e, salvate))
        return false;

    // The totals of the whole document, from its stored lines.
    const std::optional<Currency> totale = getTotaleConto(e.lRid);
    const std::optional<Currency> iva = getTotIva(e.lRid);
    if (!totale || !iva)
        return false;
    const cImponibileIva doc = imponibileIvaDaRighe(*totale, *iva);
    const Currency T = doc.totale;
    const Currency V = doc.iva;
    e.totale = T;
    if (!db.executeSQL(QStringLiteral("UPDATE Movimenti SET TOTIMPONIBILE = ?, TOTIMPOSTA = ?, TOTDOCUMENTO = ? WHERE RID = ?"),
                       {soldi(doc.imponibile), soldi(V), soldi(T), e.lRid}, src))
        return false;

    const QString N = QStringLiteral("%1").arg(e.lNumero, 4, 10, QLatin1Char('0'));
    const QString D = d.data.toString(QStringLiteral("dd/MM/yyyy"));
    const QString sDescrizione = tipo.sDescrizione + QStringLiteral(" N° ") + N + QStringLiteral(" del ") + D;
    const QString sPartita = codicePartitaVendita(tipo.sCodice, e.lNumero);

    // The sale's entry.
    qint32 E = 0;
    if (!d.bTrasferimento && tipo.bGeneraPN && d.lCliente > 0) {
        const cEsitoRegola pn = salvaPrimaNota(lPrimaNota, tipo.lCausale, d.lCliente, sDescrizione, QString(), T,
                                               d.data, d.data, V, Currency(), d.lPagamento, sPartita, QString());
        if (!pn.ok()) {
            e.sMessaggio = pn.messaggio();
            return false;
        }
        E = pn.chiave();
        if (E > 0 && E != lPrimaNota) {
            if (!db.executeSQL(QStringLiteral("UPDATE Movimenti SET FK_PrimaNota = ? WHERE RID = ?"), {E, e.lRid}, src))
                return false;
            lPrimaNota = E;
        }
    }
    // Its collection.
    if (bIncasso && d.lCliente > 0) {
        const cEsitoRegola pn = salvaPrimaNota(lPNPagamento, lCausaleIncasso, d.lCliente,
                                               QStringLiteral("Incasso ") + sDescrizione, QString(), T, d.data, d.data,
                                               V, Currency(), d.lPagamento, sPartita, QString());
        if (!pn.ok()) {
            e.sMessaggio = pn.messaggio();
            return false;
        }
        const qint32 C = pn.chiave();
        if (C > 0 && C != lPNPagamento) {
            if (!db.executeSQL(QStringLiteral("UPDATE Movimenti SET FK_PNPagamento = ? WHERE RID = ?"), {C, e.lRid}, src))
                return false;
            lPNPagamento = C;
        }
    }
    // The due dates of a named customer.
    if (!d.bPredefinito && E > 0 && tipo.bGeneraScad
        && !generaScadenzePagamento(E, d.lPagamento, T, d.data, tipo.bScadenzeNegative))
        return false;

    e.lPrimaNota = lPrimaNota;
    e.lPNPagamento = lPNPagamento;
    e.lPagamento = d.lPagamento;
    return true;
}

// The model after a committed save: it describes the stored sale.
void aggiornaModello(cVendita& v, const cParametriSalvataggio& p, const Dati& d, const EsitoUnita& e)
{
    cTestataVendita& t = v.testata();
    t.lRid = e.lRid;
    t.lProgressivo = e.lNumero;
    t.lSottoProgressivo = e.lSottoNumero;
    t.lIDPrimaNota = e.lPrimaNota;
    t.lIDPNPagamento = e.lPNPagamento;
    t.lPagamentoCliente = e.lPagamento;
    if (p.bConversione)
        t.data = d.data;
    v.stato().bVenditaModificata = false;

    cVendita::ModelloRighe* m = v.modelloRighe();
    for (int i = int(m->righe().size()) - 1; i >= 0; --i) {
        const cRigaVendita& r = m->riga(i);
        if (r.cancellata()) {
            m->rimuovi(i);
            continue;
        }
        cRigaVendita n = e.riprezzate.value(r.idRiga, r);
        n.lRid = e.chiavi.value(r.idRiga, r.lRid);
        if (n.stato != StatoRiga::Invariata) {
            n.stato = StatoRiga::Invariata;
            n.dQuantitaCaricata = n.dQuantita;
            n.lIDProdottoCaricato = n.lIDProdotto;
            n.cPrezzoIvaCaricato = n.prezzoIvaScontrino();
            if (e.tagli.contains(r.idRiga)) {
                n.taglio = e.tagli.value(r.idRiga);
                n.taglioCaricato = n.taglio;
            }
        }
        m->sostituisci(i, n);
    }
}

} // namespace

QString messaggioVenditaVuota()
{
    return QStringLiteral("Attenzione! non vi è nessun elemento da salvare.") + CR
        + QStringLiteral("Aggiungere almeno un prodotto");
}

QString messaggioTipoVenditaMancante()
{
    return QStringLiteral("Il tipo di documento delle vendite al banco non esiste più: la vendita non è stata "
                          "salvata. Sceglierlo nel programma principale (menu \"Strumenti\", \"Opzioni Generali\", "
                          "\"Doc. Vendita al Banco\"), poi riavviare la cassa.");
}

QString messaggioScontrinoNonInviato(qint32 lNumero, qint32 lSottoNumero)
{
    return messaggioScontriniNonInviati({riferimentoVendita(lNumero, lSottoNumero)}, causaScontrinoScollegato());
}

QString messaggioRigheGiaInviate(const cVendita& v)
{
    // A save sends the register its new lines only: a stored line changed
    // or removed keeps the receipt that was printed for it. A line confirmed
    // again as it was (F6 on the entry row, a line loaded and left) is
    // marked changed all the same, but its receipt still says the truth.
    const auto& righe = v.modelloRighe()->righe();
    const auto cambiata = [](const cRigaVendita& r) {
        return r.cancellata() || r.lIDProdotto != r.lIDProdottoCaricato || !(r.dQuantita == r.dQuantitaCaricata);
    };
    const auto diversa = [&](const cRigaVendita& r) {
        return cambiata(r) || r.prezzoIvaScontrino() != r.cPrezzoIvaCaricato;
    };
    QString elenco;
    for (const cRigaVendita& r : righe) {
        if (r.lRid <= 0 || r.idDistinta > 0 || (r.stato != StatoRiga::Modificata && r.stato != StatoRiga::Cancellata))
            continue;
        bool bDiversa = false;
        if (inizia(r.sCodice, gDistintaBase)) {
            // A kit is printed as its components: it differs when it went,
            // changed product or quantity, or one of its components differs.
            bDiversa = cambiata(r);
            for (const cRigaVendita& c : righe)
                if (!bDiversa && c.idDistinta == r.idRiga && c.lRid > 0 && c.stato != StatoRiga::Invariata)
                    bDiversa = diversa(c);
        } else {
            bDiversa = diversa(r);
        }
        if (bDiversa)
            elenco += QStringLiteral(" - ") + r.sCodice + u' ' + r.sDescrizione + CR;
    }
    if (elenco.isEmpty())
        return {};
    return QStringLiteral("Attenzione! Le righe seguenti sono gi\u00E0 state inviate al Registratore di cassa:") + CR
        + elenco + QStringLiteral("lo scontrino gi\u00E0 emesso non cambia. Per restituire merce registrare un reso.");
}

QString messaggioVenditaModificataAltrove()
{
    return QStringLiteral("Impossibile salvare la vendita:") + CR
        + QStringLiteral("la vendita è stata modificata o eliminata da un'altra postazione dopo essere stata caricata.")
        + CR + QStringLiteral("Ricaricare la vendita e ripetere le modifiche.");
}

QString testoControllaInserimento(const cVendita& v)
{
    QString s;
    if (v.testata().lIDCliente <= 0)
        s += QStringLiteral(" - Campo [Cliente] Obbligatorio.") + CR;
    if (!v.testata().data.isValid())
        s += QStringLiteral(" - Campo [Data] Obbligatorio.") + CR;
    return s;
}

bool controllaInserimento(const cVendita& v)
{
    const QString s = testoControllaInserimento(v);
    if (s.isEmpty())
        return true;
    MsgBox(QStringLiteral("Attenzione:") + CR + s, MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}

bool controllaDataStampa(cVendita& v)
{
    const cTestataVendita& t = v.testata();
    if (v.clientePredefinito() || t.dtDataStampa.isNull())
        return true;
    const QString s = QStringLiteral("Attenzione il documetno selezionato risulta gia stampato in data ")
        + t.dtDataStampa.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(".") + CR
        + QStringLiteral("Sicuri di voler continuare con le modifiche?");
    if (MsgBox(s, MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::Yes)
        return true;
    v.stato().bVenditaModificata = false;
    return false;
}

namespace {

std::optional<Currency> somma(const char* colonna, qint32 lIDMovimento, const char* routine)
{
    std::optional<Currency> r;
    RecordsetPtr rs;
    try {
        rs = ado().getNewRecordset(QStringLiteral("SELECT SUM(") + QLatin1String(colonna)
                                       + QStringLiteral(") FROM DettagliMovimento WHERE FK_MOVIMENTO = ?"),
                                   {lIDMovimento}, origineVendita(routine));
        if (rs)
            r = rs->isEOF() ? Currency() : getValoreCurrency(rs->value(0));
    } catch (...) {
        r.reset();
        segnalaEccezione(kModulo, QLatin1String(routine));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return r;
}

} // namespace

std::optional<Currency> getTotIva(qint32 lIDMovimento)
{
    return somma("TOTALEIVA", lIDMovimento, "getTotIva");
}

std::optional<Currency> getTotaleConto(qint32 lIDMovimento)
{
    return somma("TOTALERIGA", lIDMovimento, "getTotaleConto");
}

bool updatePesoColli(qint32 lIDMovimento, double dPeso, qint32 iColli)
{
    try {
        const bool ok =
            ado().executeSQL(QStringLiteral("UPDATE Movimenti SET PESOCONS = ?, COLLICONS = ? WHERE RID = ?"),
                             {dPeso, iColli, lIDMovimento}, origineVendita("updatePesoColli"));
        ado().disconnect();
        return ok;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("updatePesoColli"));
        return false;
    }
}

QString codicePartitaVendita(const QString& sCodiceTipo, qint32 lNumero)
{
    return sCodiceTipo + u'/' + formattaIntero(lNumero);
}

struct cSalvataggioVendita::Stato {
    cVendita& v;
    cParametriSalvataggio p;
    Dati d;
    EsitoUnita e;
    bool bPronto = false;
};

cSalvataggioVendita::cSalvataggioVendita(cVendita& v, const cParametriSalvataggio& p)
    : m(std::make_unique<Stato>(Stato{v, p, Dati(), EsitoUnita(), false}))
{
}

cSalvataggioVendita::~cSalvataggioVendita() = default;

bool cSalvataggioVendita::prepara()
{
    cVendita& v = m->v;
    const cParametriSalvataggio& p = m->p;
    const cTestataVendita& t = v.testata();
    if (v.modelloRighe()->righe().isEmpty()) {
        MsgBox(messaggioVenditaVuota(), MsgButtons::Ok, MsgIcon::Information);
        return false;
    }
    // The document type was not read when the bill opened (another program
    // held the database): it is read now, and a read that fails again stops
    // the save, told once by the read. Without it the sale would be
    // numbered and booked under no type.
    if (t.tipoDocumento.lRid <= 0) {
        bool bErrore = false;
        const std::optional<cInfoTipoDocumento> tipo =
            leggiTipoDocumento(p.bConversione ? p.lIDTipoDocumento : gTipoDocVb, &bErrore);
        if (!tipo) {
            if (!bErrore)
                MsgBox(messaggioTipoVenditaMancante(), MsgButtons::Ok, MsgIcon::Exclamation);
            return false;
        }
        v.testata().tipoDocumento = *tipo;
    }
    Dati& d = m->d;
    d = Dati();
    d.lCliente = t.lIDCliente;
    d.bPredefinito = v.clientePredefinito();
    // A named customer who pays at the counter pays with the counter-sale
    // terms.
    d.lPagamento = t.lPagamentoCliente;
    if (!p.bConversione && !d.bPredefinito && t.bPagato)
        d.lPagamento = gPagamentoVB;
    if (!controllaInserimento(v) || !controllaDataStampa(v))
        return false;
    if (!controllaLunghezzeRighe(v))
        return false;
    const QString sGiaInviate = messaggioRigheGiaInviate(v);
    if (!p.bConversione && p.bScontrino && !gRegCassa.isEmpty() && !sGiaInviate.isEmpty())
        MsgBox(sGiaInviate, MsgButtons::Ok, MsgIcon::Information);
    if (d.lPagamento <= 0)
        d.lPagamento = gPagamentoVB;
    d.data = p.bConversione ? p.oggi : t.data;
    d.lTipo = p.bConversione ? p.lIDTipoDocumento : gTipoDocVb;
    d.bTrasferimento = t.tipoDocumento.lMagazzinoOrig > 0 && t.tipoDocumento.lMagazzinoDest > 0;
    d.lCausaleIncasso = t.lIDPagamento > 0 ? t.lIDPagamento : gCausalePagVb;
    m->bPronto = true;
    return true;
}

bool cSalvataggioVendita::esegui()
{
    if (!m->bPronto)
        return false;
    try {
        return unitaSalva(m->v, m->p, m->d, m->e);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("salvaVendita"));
        return false;
    }
}

const QString& cSalvataggioVendita::messaggio() const
{
    return m->e.sMessaggio;
}

qint32 cSalvataggioVendita::chiave() const
{
    return m->e.lRid;
}

qint32 cSalvataggioVendita::numero() const
{
    return m->e.lNumero;
}

void cSalvataggioVendita::concludi()
{
    const EsitoUnita& e = m->e;
    aggiornaModello(m->v, m->p, m->d, e);
    gVenditaSalvata = true;
    if (!m->p.bScontrino)
        return;

    // The receipt, only now that the books hold the sale. Nothing is kept
    // for later: a receipt the link cannot take now is told, with the sale
    // and the cause, so that no stored sale misses its receipt unknown to
    // the cashier. A driver that could not start leaves a link that never
    // connects: the same as a connection gone.
    const QString sScontrino = testoScontrino(e.scontrino);
    if (gRegCassa.isEmpty() || sScontrino.isEmpty())
        return;
    cRegCassa* link = m->p.registratore;
    const QString sVendita = riferimentoVendita(e.lNumero, e.lSottoNumero);
    QString sCausa;
    if (!link || !link->statoConnessione())
        sCausa = causaScontrinoScollegato();
    else if (!link->attiva() || !link->sendData(sScontrino, sVendita))
        sCausa = causaScontrinoDisattivato();
    if (!sCausa.isEmpty())
        MsgBox(messaggioScontriniNonInviati({sVendita}, sCausa), MsgButtons::Ok, MsgIcon::Exclamation);
}

cEsitoRegola salvaVendita(cVendita& v, const cParametriSalvataggio& p)
{
    cSalvataggioVendita s(v, p);
    if (!s.prepara())
        return cEsitoRegola::fallito();
    const bool ok = eseguiTransazione(ado(), origineVendita("salvaVendita"), [&]() { return s.esegui(); });
    if (!ok) {
        if (!s.messaggio().isEmpty())
            msgErrore(s.messaggio());
        return cEsitoRegola::fallito();
    }
    s.concludi();
    return cEsitoRegola::fatto(s.chiave());
}

} // namespace client
