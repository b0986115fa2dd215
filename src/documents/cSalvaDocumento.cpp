#include "cSalvaDocumento.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bLunghezze.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "documents/cColonneDocumento.h"
#include "platform/cMessages.h"
#include "rules/bFido.h"
#include "rules/bGiacenze.h"
#include "rules/bNumerazione.h"
#include "rules/bPrimaNota.h"
#include "rules/bScadenze.h"

#include <QCryptographicHash>
#include <QHash>
#include <optional>

using namespace colonne;

namespace {

const QString kModulo = QStringLiteral("frmMovimento");
const QString CR = QStringLiteral("\r");

QString origine(const char* routine)
{
    return kModulo + QLatin1Char('.') + QLatin1String(routine);
}

// A quantity as the stock rules take it (single precision; the rule turns
// it back into the decimal that was typed).
float singolo(const Decimale& d)
{
    return float(d.toString().toDouble());
}

QString numeroFormattato(qint32 n, int cifre)
{
    return QStringLiteral("%1").arg(n, cifre, 10, QLatin1Char('0'));
}

QString dataTesto(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

bool rigaLibera(const cRigaDocumento& r)
{
    return !gRigaLibera.isEmpty() && r.sCodice.startsWith(gRigaLibera.left(1));
}

bool rigaDistinta(const QString& sCodice)
{
    return !gDistintaBase.isEmpty() && sCodice.startsWith(gDistintaBase.left(1));
}

qint32 intero(const QVariant& v)
{
    return qint32(getValoreCurrency(v).rounded(0).raw() / Currency::kScale);
}

// The sides of the document as its lines and header need them.
struct Lati {
    qint32 lMagOrigine = -1;
    qint32 lMagDestinazione = -1;
    qint32 lControparte = 0;
};

Lati lati(const cDocumento& doc)
{
    Lati l;
    const cIntestazione& h = doc.intestazione;
    if (doc.stato.iOrigine == LatoMagazzino)
        l.lMagOrigine = h.origine.campo.lRid;
    if (doc.stato.iDestinazione == LatoMagazzino)
        l.lMagDestinazione = h.destinazione.campo.lRid;
    if (doc.stato.iOrigine == LatoCliente || doc.stato.iOrigine == LatoFornitore)
        l.lControparte = h.origine.campo.lRid;
    else if (doc.stato.iDestinazione == LatoCliente || doc.stato.iDestinazione == LatoFornitore)
        l.lControparte = h.destinazione.campo.lRid;
    return l;
}

qint32 chiavePagamento(const cDocumento& doc)
{
    return doc.spedizione.lIdPagamento > 0 ? doc.spedizione.lIdPagamento : doc.intestazione.pagamento.lRid;
}

bool getFlexCounter(qint32 lTipo)
{
    const QVariant v = ado().getValueBySQL(QStringLiteral("SELECT FLEXCOUNTER FROM TipoDocumenti WHERE RID = ?"),
                                           {lTipo}, origine("getFlexCounter"));
    ado().disconnect();
    return !getValoreCurrency(v).isZero();
}

// What one run of the save's unit of work hands back.
struct EsitoSalva {
    qint32 lRid = 0;
    qint32 lNumero = 0;
    qint32 lPrimaNota = 0;
    qint32 lProgElencoSpeciale = -1;
    QString sCodPartita;
    // The stored document as this save left it (see improntaDocumento).
    QByteArray impronta;
    // Shown after the rollback; empty when the failure was reported already.
    QString sMessaggio;
};

const QString kNonTrovato = QStringLiteral("Movimento non trovato!");
const QString kModificatoAltrove =
    QStringLiteral("Il documento è stato modificato da un'altra postazione dopo essere stato caricato." "\r"
                   "Ricaricare il documento e ripetere le modifiche.");

// A failure's message after the rollback: a document that is no longer
// there is a notice, the rest are errors.
void mostraMessaggio(const QString& s)
{
    if (s.isEmpty())
        return;
    if (s == kNonTrovato)
        msgInformazione(s);
    else
        msgErrore(s);
}

// The locking clause of a read whose rows the transaction goes on to
// change: on MariaDB the rows stay locked to the end of the transaction;
// SQLite's write transaction already holds the whole file.
QString clausolaBlocco()
{
    return ado().clausolaBlocco();
}

// What to change when a line has no cost: the causal's layer switch, or the
// product's purchase price.
QString rimedioTaglio(const cDocumento& doc)
{
    if (doc.stato.bTaglio || doc.stato.sCausale.isEmpty())
        return QString();
    return QStringLiteral("\r\rLa causale [") + doc.stato.sCausale
        + QStringLiteral("] non ha l'opzione \"Imposta Taglio\": attivarla nella scheda della causale "
                         "(il costo di ogni riga sarà il suo prezzo netto) e salvare di nuovo il documento.");
}

QVariantList valoriRiga(const cRigaDocumento& r, qint32 lDocumento, int iPos, Currency taglio)
{
    const cScritturaRiga w{lDocumento, iPos, taglio};
    QVariantList v;
    for (const cColonnaRiga& c : colonneRiga())
        v << c.scrivi(r, w);
    return v;
}

// "A = ?, B = ?, ..." for the columns named.
QString assegnazioni(const QStringList& colonne)
{
    QString s;
    for (const QString& c : colonne)
        s += (s.isEmpty() ? QString() : QStringLiteral(", ")) + c + QStringLiteral(" = ?");
    return s;
}

// The lines of the model by their states, with the stock effect and the
// statistics. sMessaggio receives what to show after the rollback.
bool saveDettagli(const cDocumento& doc, qint32 lDocumento, const QHash<qint32, QVariantList>& salvate,
                  QString& sMessaggio)
{
    const QString src = origine("saveDettagli");
    try {
        cAdoSqlServer& db = ado();
        const Lati l = lati(doc);
        const bool bTrasferimento = doc.stato.iOrigine == LatoMagazzino && doc.stato.iDestinazione == LatoMagazzino;
        const bool bCarico = doc.stato.iOrigine == LatoFornitore && doc.stato.iDestinazione == LatoMagazzino;
        const bool bVendita = doc.stato.iOrigine == LatoMagazzino && doc.stato.iDestinazione == LatoCliente;
        const QString sOra = db.TipoServer() == cAdoSqlServer::SqlServer ? QStringLiteral("GETDATE()")
                                                                          : QStringLiteral("NOW()");
        const QString sTesta = QStringLiteral("INSERT INTO DettagliMovimento (") + elencoColonne(colonneRiga())
            + QStringLiteral(", Ora, IK_DETTAGLIOMOVIMENTO) VALUES ");
        const QString sRiga = u'(' + segnaposti(colonneRiga().size()) + QStringLiteral(", ") + sOra
            + QStringLiteral(", ?)");
        const QString sInsert = sTesta + sRiga;
        // On MariaDB the new lines whose keys nobody needs go in multi-row
        // inserts, in their order (so their keys rise as line by line):
        // a kit line, or a component waiting for its kit's key, is written
        // alone after the lines before it.
        const bool bMultiple = db.TipoServer() == cAdoSqlServer::MySql;
        const int kPerInsert = 25;
        QList<QVariantList> inAttesa;
        auto scriviInAttesa = [&]() -> bool {
            while (!inAttesa.isEmpty()) {
                const int n = int(qMin<qsizetype>(inAttesa.size(), kPerInsert));
                QString sql = sTesta;
                QVariantList valori;
                for (int k = 0; k < n; ++k) {
                    sql += (k == 0 ? QString() : QStringLiteral(", ")) + sRiga;
                    valori += inAttesa.at(k);
                }
                if (!db.executeSQL(sql, valori, src))
                    return false;
                inAttesa.remove(0, n);
            }
            return true;
        };

        // Keys of the kit lines by their index in the model: the stored key,
        // or the one the line receives in this save.
        QHash<int, qint32> chiaviKit;
        for (int i = 0; i < doc.righe.size(); ++i)
            if (doc.righe.at(i).tipo() == TipoRiga::Distinta && doc.righe.at(i).lRid > 0)
                chiaviKit.insert(i, doc.righe.at(i).lRid);
        // Components inserted before their kit line received its key.
        QList<QPair<qint32, int>> daCollegare;

        QHash<qint32, bool> tieneGiacenza;
        auto giacenza = [&](qint32 lProdotto) {
            auto it = tieneGiacenza.constFind(lProdotto);
            if (it != tieneGiacenza.constEnd())
                return it.value();
            const bool b = lProdotto > 0 && getAggiornamentoGiacenzeByProdotto(lProdotto);
            tieneGiacenza.insert(lProdotto, b);
            return b;
        };

        // The stock moves and statistics of the lines, written after them.
        cMovimentiGiacenza movimenti;
        // The last load is kept only for a supplier.
        const bool bStatCarico = bCarico && l.lControparte > 0
            && intero(db.getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Anagrafiche WHERE TIPO = 'F' AND RID = ?"),
                                       {l.lControparte}, src))
                > 0;

        int iPos = 0;
        for (int i = 0; i < doc.righe.size(); ++i) {
            cRigaDocumento r = doc.righe.at(i);
            const int iStato = int(r.stato);
            if (r.stato != StatoRiga::Eliminata)
                ++iPos;
            if (iStato <= 0)
                continue;
            const bool kit = r.tipo() == TipoRiga::Distinta;
            const bool libera = rigaLibera(r);

            Currency taglio = r.taglio;
            Currency taglioOld(-1);
            if (doc.stato.bTaglio) {
                taglio = r.prezzoNetto;
                taglioOld = r.taglio;
            }
            if (gPrezzoMedio == 1)
                taglio = r.prezzoNetto;
            qint32 lRidRiga = r.lRid > 0 ? r.lRid : 0;

            if (doc.stato.bOperazione && giacenza(r.lIdProdotto)) {
                if (kit) {
                    taglio = Currency();
                } else {
                    // A deleted line gives back what it moved when stored.
                    const cEsitoRegola esito = movimenti.aggiungi(
                        singolo(r.quantita), singolo(r.quantitaOriginale), taglio, r.lIdProdotto, iStato,
                        l.lMagOrigine, l.lMagDestinazione,
                        QStringLiteral("Prodotto [") + r.sCodice + QStringLiteral(" - ") + r.sDescrizione
                            + QStringLiteral("]"),
                        taglioOld, lRidRiga);
                    if (!esito.ok()) {
                        sMessaggio = esito.messaggio();
                        if (taglio < Currency() && sMessaggio.startsWith(QStringLiteral("Impossibile determinare il taglio")))
                            sMessaggio += rimedioTaglio(doc);
                        return false;
                    }
                }
                if (gPrezzoMedio == 0 && !libera && taglio < Currency()) {
                    sMessaggio = QStringLiteral("Impossibile determinare il taglio su: [") + r.sCodice
                        + QStringLiteral("]. Riga: ") + QString::number(i + 1) + rimedioTaglio(doc);
                    return false;
                }
            }
            if (taglio < Currency())
                taglio = Currency();
            if (doc.stato.bTaglio)
                taglio = r.prezzoNetto;

            switch (r.stato) {
            case StatoRiga::Nuova: {
                if (bTrasferimento) {
                    // Goods moved between warehouses are priced at their
                    // layer cost, without discounts.
                    r.prezzoListino = taglio;
                    r.prezzoNetto = taglio;
                    r.scontoNetto = Currency();
                    r.sconto1 = r.sconto2 = r.sconto3 = Decimale::fromInt(0);
                }
                QVariantList p = valoriRiga(r, lDocumento, iPos, taglio);
                qint32 lKit = 0;
                bool bAttesa = false;
                if (r.tipo() == TipoRiga::Componente) {
                    if (r.lIdDistinta > 0) {
                        lKit = r.lIdDistinta;
                    } else if (chiaviKit.contains(r.iRigaDistinta)) {
                        lKit = chiaviKit.value(r.iRigaDistinta);
                    } else {
                        bAttesa = true;
                    }
                }
                p << chiaveONull(lKit);
                if (bMultiple && !kit && !bAttesa) {
                    inAttesa << p;
                    break;
                }
                if (!scriviInAttesa())
                    return false;
                const int lNuovo = db.getIDByInsert(sInsert, p, src, QStringLiteral("RID"),
                                                    QStringLiteral("DettagliMovimento"));
                if (lNuovo < 1)
                    return false;
                if (kit)
                    chiaviKit.insert(i, lNuovo);
                if (bAttesa)
                    daCollegare << qMakePair(qint32(lNuovo), r.iRigaDistinta);
                break;
            }
            case StatoRiga::Modificata: {
                // The columns whose value differs from the stored one (the
                // stored line's values follow its key); all of them for a
                // line that was not read.
                const QVariantList nuovi = valoriRiga(r, lDocumento, iPos, taglio);
                const auto salvata = salvate.constFind(r.lRid);
                QStringList cambiate;
                QVariantList p;
                for (int c = 0; c < nuovi.size(); ++c) {
                    if (salvata != salvate.constEnd() && valoreUguale(nuovi.at(c), salvata->value(c + 1)))
                        continue;
                    cambiate << QString::fromLatin1(colonneRiga().at(c).nome);
                    p << nuovi.at(c);
                }
                if (cambiate.isEmpty())
                    break;
                p << r.lRid;
                if (!db.executeSQL(QStringLiteral("UPDATE DettagliMovimento SET ") + assegnazioni(cambiate)
                                       + QStringLiteral(" WHERE RID = ?"),
                                   p, src))
                    return false;
                break;
            }
            case StatoRiga::Eliminata:
                if (!db.executeSQL(QStringLiteral("DELETE FROM DettagliMovimento WHERE RID = ?"), {r.lRid}, src))
                    return false;
                break;
            case StatoRiga::Invariata:
                break;
            }

            if (!kit && !libera) {
                // Written with the product's stock after the lines: its last
                // line's price is the one the statistics keep.
                const Currency prezzo = doc.righe.at(i).prezzoNetto.rounded(gDecimaliDopo);
                if (bStatCarico)
                    movimenti.ultimoCarico(r.lIdProdotto, prezzo, l.lControparte, doc.intestazione.data);
                else if (bVendita)
                    movimenti.ultimaVendita(r.lIdProdotto, prezzo, doc.intestazione.data);
            }
        }
        if (!scriviInAttesa() || !movimenti.scrivi(src))
            return false;
        for (const auto& [lRiga, iKit] : std::as_const(daCollegare)) {
            if (!db.executeSQL(QStringLiteral("UPDATE DettagliMovimento SET IK_DETTAGLIOMOVIMENTO = ? WHERE RID = ?"),
                               {chiaveONull(chiaviKit.value(iKit)), lRiga}, src))
                return false;
        }
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("saveDettagli"));
        return false;
    }
}

// The matching code the document is stored with: the one typed, or the
// generated one for a blank field.
QString codicePartita(const cDocumento& doc, qint32 lNumero)
{
    const cIntestazione& h = doc.intestazione;
    return h.sCodPartita.trimmed().isEmpty() ? codicePartitaGenerato(h.tipoDocumento.sCodice, lNumero, h.iAnno)
                                             : h.sCodPartita;
}

QVariantList valoriTestata(const cDocumento& doc, qint32 lNumero, qint32 lProgElenco)
{
    const Lati l = lati(doc);
    const cScritturaTestata w{lNumero,          lProgElenco,         l.lMagOrigine, l.lMagDestinazione,
                              l.lControparte,   chiavePagamento(doc), codicePartita(doc, lNumero)};
    QVariantList v;
    for (const cColonnaTestata& c : colonneTestata())
        v << c.scrivi(doc, w);
    return v;
}

// One run of the save: everything between begin and commit. bAggiornaPN is
// the answer to the journal question asked before.
bool unitaSalva(const cDocumento& doc, bool bAggiornaPN, EsitoSalva& e)
{
    const QString src = origine("saveRecord");
    cAdoSqlServer& db = ado();
    const cIntestazione& h = doc.intestazione;
    const qint32 lTipo = h.tipoDocumento.lRid;
    const bool bNuovo = h.lRid <= 0;
    const QString sImpossibile = QStringLiteral("Impossibile salvare il documento:") + CR;
    const QString sMsgData = sImpossibile + QStringLiteral("La data è inferiore a quella del documento che lo precede!");
    e = EsitoSalva();
    e.lProgElencoSpeciale = h.lProgElencoSpeciale;

    QString sNumero;
    // The stored rows of a document being changed: only what differs from
    // them is written.
    cDocumentoSalvato salvato;
    // The products the lines move, locked first and in one order, as the
    // till's saves take them: saves meeting on a product wait for each
    // other instead of ending each other with a deadlock. Before the stored
    // lines are read under lock too: that read also holds the end of the
    // lines' index, where every other program's new lines are written.
    QList<qint32> prodotti;
    for (const cRigaDocumento& r : doc.righe)
        if (int(r.stato) > 0 && r.lIdProdotto > 0)
            prodotti << r.lIdProdotto;
    if (!db.bloccaRighe(QStringLiteral("Prodotti"), prodotti, src))
        return false;
    if (!bNuovo) {
        // Then the stored document, under lock until the commit: another
        // program saving or deleting it waits here. What this window loaded
        // must still be what is stored, or its lines' stock effect and its
        // header would be written over the other program's work.
        const std::optional<QByteArray> attuale = improntaDocumento(h.lRid, true, &salvato);
        if (!attuale)
            return false;
        if (attuale->isEmpty()) {
            e.sMessaggio = kNonTrovato;
            return false;
        }
        if (!doc.improntaCaricata.isEmpty() && *attuale != doc.improntaCaricata) {
            e.sMessaggio = sImpossibile + kModificatoAltrove;
            return false;
        }
        e.lRid = h.lRid;
        e.lNumero = h.lProgressivo;
        if (!checkNumeroDocumento(lTipo, h.data, e.lNumero, e.lRid)) {
            e.sMessaggio = sImpossibile + QStringLiteral("Il numero è gia stato assegnato ad un altro documento!");
            return false;
        }
        if (!getFlexCounter(lTipo) && !checkNumeroData(lTipo, h.data, e.lNumero, e.lRid)) {
            e.sMessaggio = sMsgData;
            return false;
        }
        const QVariantList nuovi = valoriTestata(doc, e.lNumero, e.lProgElencoSpeciale);
        QStringList cambiate;
        QVariantList p;
        for (int i = 0; i < nuovi.size(); ++i) {
            if (valoreUguale(nuovi.at(i), salvato.testata.value(i)))
                continue;
            cambiate << QString::fromLatin1(colonneTestata().at(i).nome);
            p << nuovi.at(i);
        }
        p << e.lRid;
        if (!cambiate.isEmpty()
            && !db.executeSQL(QStringLiteral("UPDATE Movimenti SET ") + assegnazioni(cambiate)
                                  + QStringLiteral(" WHERE RID = ?"),
                              p, src))
            return false;
        sNumero = numeroFormattato(e.lNumero, 5);
    } else {
        const QString sAnno = QString::number(h.iAnno);
        // A counter that hands out no number refuses the save: number 0
        // would be stored otherwise.
        e.lNumero = getNewNumeratoreAnnuale(doc.stato.lNContatore, sAnno);
        if (e.lNumero <= 0)
            return false;
        if (!getFlexCounter(lTipo) && !checkNumeroData(lTipo, h.data, e.lNumero, -1)) {
            e.sMessaggio = sMsgData;
            return false;
        }
        if (doc.stato.bStampaElencoSpeciale && verificaPresenzaProdottiElencoSpeciale(doc)) {
            e.lProgElencoSpeciale = getNewNumeratoreAnnuale(gNumeratoreElencoSpeciale, sAnno);
            if (e.lProgElencoSpeciale <= 0)
                return false;
        }
        e.lRid = db.getIDByInsert(QStringLiteral("INSERT INTO Movimenti (") + elencoColonne(colonneTestata())
                                      + QStringLiteral(") VALUES (") + segnaposti(colonneTestata().size()) + u')',
                                  valoriTestata(doc, e.lNumero, e.lProgElencoSpeciale), src, QStringLiteral("RID"),
                                  QStringLiteral("Movimenti"));
        if (e.lRid <= 0)
            return false;
        sNumero = numeroFormattato(e.lNumero, 4);
    }

    // The journal entry carries the matching code the header is stored with.
    e.sCodPartita = codicePartita(doc, e.lNumero);
    if (!saveDettagli(doc, e.lRid, salvato.righe, e.sMessaggio))
        return false;

    // The journal entry.
    const Lati l = lati(doc);
    const qint32 lPagamento = chiavePagamento(doc);
    const Currency totale = doc.totali.totale;
    qint32 lEntry = 0;
    if (l.lControparte > 0 && doc.stato.bGeneraPN) {
        if (bAggiornaPN) {
            const QDate valuta = h.dataOriginale.isValid() ? h.dataOriginale : h.data;
            QString sDescrizione =
                h.tipoDocumento.sCodice + QStringLiteral(" N.") + sNumero + QStringLiteral(" DEL ") + dataTesto(h.data);
            if (gDescPN != 0 && !h.sNumeroOriginale.trimmed().isEmpty())
                sDescrizione = h.tipoDocumento.sCodice + QStringLiteral(" N.") + h.sNumeroOriginale
                    + QStringLiteral(" DEL ") + dataTesto(h.dataOriginale);
            const cEsitoRegola pn = salvaPrimaNota(h.lIdPrimaNota, doc.stato.lIdCausale, l.lControparte, sDescrizione,
                                                   h.sRiferimenti, totale, h.data, valuta, doc.totali.iva,
                                                   doc.totali.rda, lPagamento, e.sCodPartita, h.sNumeroOriginale);
            if (!pn.ok()) {
                e.sMessaggio = pn.messaggio();
                return false;
            }
            lEntry = pn.chiave();
            if (h.lIdPNPagamento > 0) {
                const cEsitoRegola m =
                    modificaImportoPrimaNota(h.lIdPNPagamento, totale, doc.totali.iva, doc.totali.rda);
                if (!m.ok()) {
                    e.sMessaggio = m.messaggio();
                    return false;
                }
            }
        } else {
            lEntry = h.lIdPrimaNota;
        }
        if (lEntry < 0)
            return false;
    }
    e.lPrimaNota = lEntry > 0 ? lEntry : h.lIdPrimaNota;
    if (lEntry > 0 && lEntry != h.lIdPrimaNota
        && !db.executeSQL(QStringLiteral("UPDATE Movimenti SET FK_PRIMANOTA = ? WHERE RID = ?"), {lEntry, e.lRid},
                          src))
        return false;
    if (lEntry > 0 && doc.stato.bGeneraScad
        && !generaScadenzePagamento(lEntry, lPagamento, totale, h.data, doc.stato.bScadenzeNegative))
        return false;
    // What the next save from this model must find stored.
    const std::optional<QByteArray> impronta = improntaDocumento(e.lRid, false);
    if (!impronta)
        return false;
    e.impronta = *impronta;
    return true;
}

// The stored lines of a document as the deletion gives their stock back.
struct RigaSalvata {
    qint32 lRid = 0;
    qint32 lProdotto = 0;
    QString sCodice;
    double dQuantita = 0;
    Currency taglio;
};

// Deletes the stored lines (the header is locked already), each giving back
// the stock it moved: only a line this delete really removed gives stock
// back, so that nothing is given back twice.
bool deleteAllDettagli(const cDocumento& doc, qint32 lDocumento, qint32 lMagOrigine, qint32 lMagDestinazione,
                       QString& sMessaggio)
{
    const QString src = origine("deleteAllDettagli");
    try {
        cAdoSqlServer& db = ado();
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral("SELECT RID, FK_PRODOTTO, CODPRODOTTO, QUANTITA, TAGLIO FROM DettagliMovimento "
                           "WHERE FK_MOVIMENTO = ? ORDER BY RID")
                + clausolaBlocco(),
            {lDocumento}, src);
        if (!rs)
            return false;
        QList<RigaSalvata> righe;
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            RigaSalvata r;
            r.lRid = intero(rs->value(0));
            r.lProdotto = intero(rs->value(1));
            r.sCodice = rs->value(2).isNull() ? QString() : rs->value(2).toString();
            r.dQuantita = rs->value(3).toDouble();
            r.taglio = getValoreCurrency(rs->value(4));
            righe << r;
        }
        chiudiRecordset(rs);
        cMovimentiGiacenza movimenti;
        for (const RigaSalvata& r : std::as_const(righe)) {
            // Kit lines move no stock; they go with the rest below.
            if (rigaDistinta(r.sCodice))
                continue;
            const int nTolte =
                db.executeSQLWithRA(QStringLiteral("DELETE FROM DettagliMovimento WHERE RID = ?"), {r.lRid}, src);
            if (nTolte < 0)
                return false;
            if (nTolte == 0)
                continue;
            if (doc.stato.bOperazione && r.lProdotto > 0 && getAggiornamentoGiacenzeByProdotto(r.lProdotto)) {
                Currency taglio = r.taglio;
                Currency taglioOld(-1);
                qint32 lRiga = -1;
                const float q = float(r.dQuantita);
                const cEsitoRegola esito = movimenti.aggiungi(q, q, taglio, r.lProdotto, AzioneCancellazione,
                                                              lMagOrigine, lMagDestinazione, r.sCodice, taglioOld, lRiga);
                if (!esito.ok()) {
                    sMessaggio = esito.messaggio();
                    return false;
                }
            }
        }
        return movimenti.scrivi(src);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("deleteAllDettagli"));
        return false;
    }
}

bool unitaElimina(const cDocumento& doc, QString& sMessaggio)
{
    const QString src = origine("deleteRecord");
    cAdoSqlServer& db = ado();
    const qint32 K = doc.intestazione.lRid;
    sMessaggio.clear();
    // The header as stored, read first and under lock until the commit: a
    // second program deleting the same document waits here, then finds
    // nothing and moves nothing. It gives the warehouses the lines moved
    // stock between and the journal entries.
    qint32 lOrig = -1, lDest = -1, E = 0, P = 0;
    {
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral("SELECT FK_ORIGINE, FK_DESTINAZIONE, FK_PRIMANOTA, FK_PNPAGAMENTO FROM Movimenti WHERE RID = ?")
                + clausolaBlocco(),
            {K}, src);
        if (!rs)
            return false;
        const bool bTrovato = !rs->isEOF();
        if (bTrovato) {
            lOrig = intero(rs->value(0));
            lDest = intero(rs->value(1));
            E = intero(rs->value(2));
            P = intero(rs->value(3));
        }
        chiudiRecordset(rs);
        if (!bTrovato) {
            sMessaggio = kNonTrovato;
            return false;
        }
    }
    if (lOrig <= 0)
        lOrig = -1;
    if (lDest <= 0)
        lDest = -1;
    E = qMax(E, 0);
    P = qMax(P, 0);
    const QString sEntries =
        QStringLiteral("SELECT RID FROM PrimaNota WHERE RID = ? OR RID = ? OR RifMovimento = ?");
    // Its links go with it, as the document it was generated from and as
    // one generated from others: no link names a document that is gone.
    return db.executeSQL(QStringLiteral("DELETE FROM DocGenerati WHERE FK_MOVDESTINAZIONE = ? OR FK_MOVORIGINE = ?"),
                         {K, K}, src)
        && db.executeSQL(QStringLiteral("DELETE FROM Scadenze WHERE FK_PrimaNota = ?"), {E}, src)
        && deleteAllDettagli(doc, K, lOrig, lDest, sMessaggio)
        && db.executeSQL(QStringLiteral("DELETE FROM DettagliMovimento WHERE FK_MOVIMENTO = ?"), {K}, src)
        && db.executeSQL(QStringLiteral("DELETE FROM Movimenti WHERE RID = ?"), {K}, src)
        && db.executeSQL(QStringLiteral("DELETE FROM PrimaNotaDettagli WHERE FK_PrimaNota IN (") + sEntries + u')',
                         {E, P, K}, src)
        && db.executeSQL(QStringLiteral("DELETE FROM Scadenze WHERE FK_PrimaNota IN (") + sEntries + u')', {E, P, K},
                         src)
        && db.executeSQL(QStringLiteral("DELETE FROM PrimaNota WHERE RID = ? OR RID = ? OR RifMovimento = ?"),
                         {E, P, K}, src);
}

// The documents generated from the document, one line each ("Fattura N°
// 00002 del 05/03/2026"), for the question before deleting it. Empty when
// there are none; nullopt when the query failed (reported).
std::optional<QStringList> documentiGenerati(qint32 lDocumento)
{
    const QString src = origine("deleteRecord");
    cAdoSqlServer& db = ado();
    RecordsetPtr rs = db.getNewRecordset(
        QStringLiteral("SELECT M.PROGRESSIVO, M.DATA, TD.DESCRIZIONE FROM (DocGenerati DG "
                       "INNER JOIN Movimenti M ON DG.FK_MOVDESTINAZIONE = M.RID) "
                       "LEFT JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID "
                       "WHERE DG.FK_MOVORIGINE = ? ORDER BY M.DATA, M.PROGRESSIVO, M.RID"),
        {lDocumento}, src);
    if (!rs) {
        db.disconnect();
        return std::nullopt;
    }
    QStringList out;
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
        out << (rs->value(2).isNull() ? QStringLiteral("Documento") : rs->value(2).toString())
                + QStringLiteral(" N° ") + numeroFormattato(intero(rs->value(0)), 5) + QStringLiteral(" del ")
                + dataTesto(rs->date(QStringLiteral("DATA")));
    chiudiRecordset(rs);
    db.disconnect();
    out.removeDuplicates();
    return out;
}

} // namespace

// --- Checks --------------------------------------------------------------------

QString codicePartitaGenerato(const QString& sCodiceTipo, qint32 lNumero, qint32 iAnno)
{
    return sCodiceTipo + numeroFormattato(lNumero, 4) + u'/' + QString::number(iAnno);
}

bool checkNumeroDocumento(qint32 lTipo, const QDate& dData, qint32 lNumero, qint32 lRid)
{
    if (!dData.isValid())
        return false;
    const QString src = origine("checkNumeroDocumento");
    try {
        cAdoSqlServer& db = ado();
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE ANNO = ? AND FK_TIPODOCUMENTO = ? "
                           "AND PROGRESSIVO = ? AND RID <> ?"),
            {dData.year(), lTipo, lNumero, lRid}, src);
        const bool ok = rs && !rs->isEOF() && intero(rs->value(0)) <= 0;
        chiudiRecordset(rs);
        db.disconnect();
        return ok;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("checkNumeroDocumento"));
        return false;
    }
}

bool checkNumeroData(qint32 lTipo, const QDate& dData, qint32 lNumero, qint32 lRid)
{
    if (!dData.isValid())
        return false;
    const QString src = origine("checkNumeroData");
    bool result = false;
    try {
        cAdoSqlServer& db = ado();
        // The day is a range: documents of the same day bound neither side.
        auto vicino = [&](bool bPrima, bool* pLetto) -> std::optional<qint32> {
            QString sql = QStringLiteral("SELECT TOP 1 PROGRESSIVO, DATA FROM Movimenti WHERE ANNO = ? "
                                         "AND FK_TIPODOCUMENTO = ? AND DATA ")
                + (bPrima ? QStringLiteral("< ?") : QStringLiteral(">= ?"));
            QVariantList p{dData.year(), lTipo, bPrima ? dData : dData.addDays(1)};
            if (lRid > 0) {
                sql += QStringLiteral(" AND RID <> ?");
                p << lRid;
            }
            sql += bPrima ? QStringLiteral(" ORDER BY PROGRESSIVO DESC") : QStringLiteral(" ORDER BY PROGRESSIVO");
            RecordsetPtr rs = db.getNewRecordset(sql, p, src);
            *pLetto = bool(rs);
            std::optional<qint32> n;
            if (rs && !rs->isEOF())
                n = intero(rs->value(0));
            chiudiRecordset(rs);
            db.disconnect();
            return n;
        };
        bool letto = false;
        const std::optional<qint32> inferiore = vicino(true, &letto);
        if (!letto)
            return false;
        result = inferiore.value_or(0) < lNumero;
        if (result) {
            // No later document: no upper bound.
            const std::optional<qint32> superiore = vicino(false, &letto);
            if (superiore)
                result = *superiore > lNumero;
        }
        return result;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("checkNumeroData"));
        return result;
    }
}

bool controllaDataStampa(const cDocumento& doc)
{
    if (!doc.intestazione.dataStampa.isValid())
        return true;
    return MsgBox(QStringLiteral("Attenzione! Il documento selezionato risulta gia stampato in data ")
                      + dataTesto(doc.intestazione.dataStampa) + u'.' + CR
                      + QStringLiteral("Sicuri di voler continuare con le modifiche?"),
                  MsgButtons::YesNo, MsgIcon::Exclamation)
        == MsgResult::Yes;
}

bool checkGriglia(const cDocumento& doc)
{
    for (const cRigaDocumento& r : doc.righe)
        if (r.stato != StatoRiga::Eliminata)
            return true;
    return false;
}

bool verificaPresenzaProdottiElencoSpeciale(const cDocumento& doc)
{
    for (const cRigaDocumento& r : doc.righe)
        if (r.stato != StatoRiga::Eliminata && r.iElencoSpeciale != 0)
            return true;
    return false;
}

QString testoControllaInserimento(const cDocumento& doc)
{
    const cIntestazione& h = doc.intestazione;
    QString s;
    auto riga = [&s](const QString& t) { s += t + CR; };
    auto campo = [&riga](const QString& c) { riga(QStringLiteral(" - Campo [") + c + QStringLiteral("] Obbligatorio.")); };
    if (h.tipoDocumento.lRid < 0)
        campo(QStringLiteral("Tipo Documento"));
    if (h.origine.bAbilitato && h.origine.campo.lRid <= 0)
        campo(h.origine.sCaption);
    if (h.destinazione.bAbilitato && h.destinazione.campo.lRid <= 0)
        campo(h.destinazione.sCaption);
    // A date that is no date is a missing date.
    if (!h.data.isValid())
        campo(QStringLiteral("Data"));
    if (h.iAnno <= 0)
        campo(QStringLiteral("Anno"));
    else if (h.data.isValid() && h.data.year() != h.iAnno)
        riga(QStringLiteral(" - Campo [Anno] e Campo [Data] Incongruenti."));
    if (!h.sNumeroOriginale.isEmpty() && !h.dataOriginale.isValid())
        campo(QStringLiteral("Data Originale"));
    if (h.pagamento.lRid < 0 && doc.stato.bGeneraScad)
        campo(QStringLiteral("Tipo Pagamento"));
    if (!checkGriglia(doc))
        riga(QStringLiteral(" - Inserire almento un prodotto."));
    return s;
}

bool controllaInserimento(const cDocumento& doc)
{
    const QString s = testoControllaInserimento(doc);
    if (s.isEmpty())
        return true;
    MsgBox(QStringLiteral("Attenzione:") + CR + s, MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}

// --- Statistics ------------------------------------------------------------------

namespace {

// One statement: the product's last load or sale is rewritten unless it
// already records a later day (an equal day counts as not later: the
// later save wins).
bool aggiornaStatistica(const char* routine, const char* colData, const QString& sSet, qint32 lProdotto,
                        const QDate& dData, QVariantList valori)
{
    const QString src = origine(routine);
    bool result = true;
    try {
        cAdoSqlServer& db = ado();
        const QString col = QLatin1String(colData);
        valori << lProdotto << dData.addDays(1);
        result = db.executeSQL(QStringLiteral("UPDATE Prodotti SET ") + sSet + QStringLiteral(" WHERE RID = ? AND (") + col
                                   + QStringLiteral(" IS NULL OR ") + col + QStringLiteral(" < ?)"),
                               valori, src);
        db.disconnect();
    } catch (...) {
        segnalaEccezione(kModulo, QLatin1String(routine));
    }
    return result;
}

} // namespace

bool aggiornaStatisticaCarico(qint32 lProdotto, Currency prezzo, qint32 lControparte, const QDate& dData)
{
    const QVariant n = ado().getValueBySQL(
        QStringLiteral("SELECT COUNT(*) FROM Anagrafiche WHERE TIPO = 'F' AND RID = ?"), {lControparte},
        origine("aggiornaStatisticaCarico"));
    ado().disconnect();
    if (intero(n) <= 0)
        return true;
    return aggiornaStatistica("aggiornaStatisticaCarico", "DATAULTIMOCARICO",
                              QStringLiteral("FK_ULTIMOFORNITORE = ?, DATAULTIMOCARICO = ?, PREZZOULTIMOCARICO = ?"),
                              lProdotto, dData, {lControparte, dData, soldi(prezzo)});
}

bool aggiornaStatisticaScarico(qint32 lProdotto, Currency prezzo, const QDate& dData)
{
    return aggiornaStatistica("aggiornaStatisticaScarico", "DATAULTIMOSCARICO",
                              QStringLiteral("DATAULTIMOSCARICO = ?, PREZZOULTIMOSCARICO = ?"), lProdotto, dData,
                              {dData, soldi(prezzo)});
}

namespace {

// The texts of the header, of its delivery details and of the lines that do
// not fit their columns (a document converted from another, a routine that
// fills the model itself: the window's fields already keep to the limits)
// are named with their field, and the line, before anything is locked or
// written: the database's own refusal would name neither.
bool controllaLunghezzeDocumento(const cDocumento& doc)
{
    const cIntestazione& h = doc.intestazione;
    const cSpedizione& sp = doc.spedizione;
    const QString sSpedizione = QStringLiteral(" dei dettagli di spedizione");
    const QString sOra = sp.vOraConsegna.isNull() ? QString() : sp.vOraConsegna.toString();
    if (!lunghezze::controllaLunghezze(
            QStringLiteral("Movimenti"),
            {{QStringLiteral("NUMEROORIGINALE"), QStringLiteral("Numero del documento originale"), h.sNumeroOriginale},
             {QStringLiteral("RIFERIMENTI"), QStringLiteral("Riferimenti"), h.sRiferimenti},
             {QStringLiteral("CODPARTITA"), QStringLiteral("Codice Partita"), h.sCodPartita},
             {QStringLiteral("VIACONS"), QStringLiteral("Indirizzo"), sp.sVia, sSpedizione},
             {QStringLiteral("CIVICOCONS"), QStringLiteral("Civico"), sp.sCivico, sSpedizione},
             {QStringLiteral("CITTACONS"), QStringLiteral("Città"), sp.sCitta, sSpedizione},
             {QStringLiteral("PROVINCIACONS"), QStringLiteral("Provincia"), sp.sProvincia, sSpedizione},
             {QStringLiteral("CAPCONS"), QStringLiteral("C.A.P."), sp.sCAP, sSpedizione},
             {QStringLiteral("TELEFONOCONS"), QStringLiteral("Telefono"), sp.sTelefono, sSpedizione},
             {QStringLiteral("FAXCONS"), QStringLiteral("FAX"), sp.sFAX, sSpedizione},
             {QStringLiteral("ORACONS"), QStringLiteral("Ora"), sOra, sSpedizione},
             {QStringLiteral("AUTELENCOSPECIALE"), QStringLiteral("Autorizzazione"), sp.sAutElencoSpeciale,
              sSpedizione},
             {QStringLiteral("DOCUMELENCOSPECIALE"), QStringLiteral("Documento di riconoscimento"),
              sp.sDocumElencoSpeciale, sSpedizione},
             {QStringLiteral("DESTELENCOSPECIALE"), QStringLiteral("Destinazione"), sp.sDestElencoSpeciale,
              sSpedizione}}))
        return false;
    // The lines are numbered as the grid shows them, the deleted ones left out.
    int iRiga = 0;
    for (const cRigaDocumento& r : doc.righe) {
        if (r.stato == StatoRiga::Eliminata)
            continue;
        if (!lunghezze::controllaLunghezzeRiga(++iRiga, r.sCodice, r.sDescrizione))
            return false;
    }
    return true;
}

} // namespace

// --- Save and delete ------------------------------------------------------------

bool saveRecord(cDocumento& doc, bool bRicarica)
{
    try {
        doc.calcolaTotali();
        const cIntestazione& h = doc.intestazione;
        // A text too long is refused before any question: the save could not
        // go through whatever the answers.
        if (!controllaLunghezzeDocumento(doc))
            return false;
        // The causal as it is now: a switch ticked since the document was
        // opened counts for this save.
        if (!doc.rileggiCausale())
            return false;

        // The questions, before anything is locked.
        if (doc.stato.iDestinazione == LatoCliente && h.destinazione.campo.lRid > 0) {
            bool bControlla = false;
            const Currency disponibile = controllaFuoriFido(h.destinazione.campo.lRid, bControlla);
            if (const std::optional<Currency> scoperto = scopertoFuoriFido(bControlla, disponibile, doc.totali.totale)) {
                if (MsgBox(testoFuoriFido(*scoperto, true), MsgButtons::YesNo, MsgIcon::Exclamation, QString(),
                           MsgResult::No)
                    != MsgResult::Yes)
                    return false;
            }
        }
        if (!controllaInserimento(doc))
            return false;
        if (!controllaDataStampa(doc))
            return false;
        bool bAggiornaPN = true;
        if (gBloccoPN == 1 && h.lRid > 0 && lati(doc).lControparte > 0 && doc.stato.bGeneraPN)
            bAggiornaPN = MsgBox(QStringLiteral("Si desidera aggiornare i movimenti di Prima Nota collegati al "
                                                "presente Documento?"),
                                 MsgButtons::YesNo, MsgIcon::Question)
                == MsgResult::Yes;

        EsitoSalva esito;
        const bool ok = eseguiTransazione(ado(), origine("saveRecord"),
                                          [&]() -> bool { return unitaSalva(doc, bAggiornaPN, esito); });
        if (!ok) {
            // The transaction is over: only now is the user told.
            mostraMessaggio(esito.sMessaggio);
            return false;
        }
        doc.bEdit = false;
        if (bRicarica) {
            doc.intestazione.lRid = esito.lRid;
            doc.refreshRecord();
        } else {
            cIntestazione& w = doc.intestazione;
            w.lRid = esito.lRid;
            w.lProgressivo = esito.lNumero;
            w.bProgressivoBloccato = true;
            w.lIdPrimaNota = esito.lPrimaNota;
            w.lProgElencoSpeciale = esito.lProgElencoSpeciale;
            w.sCodPartita = esito.sCodPartita;
            doc.improntaCaricata = esito.impronta;
        }
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("saveRecord"));
        return false;
    }
}

bool deleteRecord(cDocumento& doc)
{
    try {
        if (doc.intestazione.lRid <= 0) {
            RispostaSalva risposta = RispostaSalva::No;
            if (doc.bEdit) {
                switch (MsgBox(QStringLiteral("Salvare le modifiche al Documento corrente?"), MsgButtons::YesNoCancel,
                               MsgIcon::Question)) {
                case MsgResult::Yes: risposta = RispostaSalva::Si; break;
                case MsgResult::No: risposta = RispostaSalva::No; break;
                default: risposta = RispostaSalva::Annulla; break;
                }
            }
            doc.newRecord(risposta, [&doc] { return saveRecord(doc, false); });
            return false;
        }
        if (MsgBox(QStringLiteral("Eliminare il documento [") + doc.intestazione.tipoDocumento.sDescrizione
                       + QStringLiteral("] con progressivo ") + numeroFormattato(doc.intestazione.lProgressivo, 5)
                       + QStringLiteral("?") + CR + CR
                       + QStringLiteral("Saranno eliminati tutti i movimenti di Prima Nota direttamente collegati."),
                   MsgButtons::YesNo, MsgIcon::Information)
            != MsgResult::Yes)
            return false;

        // The documents generated from this one keep existing; the user is
        // told which lose their link to it.
        const std::optional<QStringList> generati = documentiGenerati(doc.intestazione.lRid);
        if (!generati)
            return false;
        if (!generati->isEmpty()
            && MsgBox(QStringLiteral("Dal documento sono stati generati i seguenti documenti:") + CR
                          + generati->join(CR) + CR + CR
                          + QStringLiteral("Eliminandolo, questi documenti resteranno ma non saranno più collegati "
                                           "al documento di origine. Continuare?"),
                      MsgButtons::YesNo, MsgIcon::Exclamation, QString(), MsgResult::No)
                != MsgResult::Yes)
            return false;

        QString sMessaggio;
        const bool ok = eseguiTransazione(ado(), origine("deleteRecord"),
                                          [&]() -> bool { return unitaElimina(doc, sMessaggio); });
        if (!ok) {
            mostraMessaggio(sMessaggio);
            return false;
        }
        // The deleted document is not offered for saving.
        doc.bEdit = false;
        doc.newRecord();
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("deleteRecord"));
        return false;
    }
}

// --- The stored document's fingerprint -----------------------------------------

std::optional<QByteArray> improntaDocumento(qint32 lRid, bool bBlocca, cDocumentoSalvato* pSalvato)
{
    const QString src = origine("improntaDocumento");
    try {
        cAdoSqlServer& db = ado();
        const QString sBlocco = bBlocca ? clausolaBlocco() : QString();
        QCryptographicHash h(QCryptographicHash::Sha1);
        // Each value as the database holds it, read forward: the rows are
        // read twice a save (before and after it) and only compared.
        auto aggiungi = [&h](const cCursore& c, QVariantList* valori) {
            for (int i = 0; i < c.colonne(); ++i) {
                if (valori)
                    *valori << c.valore(i);
                // Null differs from every value, the empty text included;
                // a value's kind goes before its bytes.
                if (c.isNull(i)) {
                    h.addData(QByteArrayView("\x01N"));
                } else {
                    char genere = 't';
                    const QByteArray b = c.valoreGrezzo(i, &genere);
                    h.addData(QByteArrayView(&genere, 1));
                    h.addData(b);
                }
                h.addData(QByteArrayView("\x1f"));
            }
            h.addData(QByteArrayView("\x1e"));
        };
        // The header as the save writes it, with its journal links; not the
        // print date, which printing sets without the document changing.
        CursorePtr c = db.apriCursore(QStringLiteral("SELECT ") + elencoColonne(colonneTestata())
                                          + QStringLiteral(", FK_PRIMANOTA, FK_PNPAGAMENTO FROM Movimenti "
                                                           "WHERE RID = ?")
                                          + sBlocco,
                                      {lRid}, src);
        if (!c)
            return std::nullopt;
        if (!c->next())
            return c->ok() ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
        QVariantList testata;
        aggiungi(*c, pSalvato ? &testata : nullptr);
        c->chiudi();
        if (pSalvato) {
            testata = testata.mid(0, colonneTestata().size());
            pSalvato->testata = testata;
            pSalvato->righe.clear();
        }
        c = db.apriCursore(QStringLiteral("SELECT RID, ") + elencoColonne(colonneRiga())
                               + QStringLiteral(", IK_DETTAGLIOMOVIMENTO FROM DettagliMovimento "
                                                "WHERE FK_MOVIMENTO = ? ORDER BY RID")
                               + sBlocco,
                           {lRid}, src);
        if (!c)
            return std::nullopt;
        while (c->next()) {
            if (pSalvato) {
                QVariantList v;
                v.reserve(c->colonne());
                aggiungi(*c, &v);
                pSalvato->righe.insert(intero(v.value(0)), v);
            } else {
                aggiungi(*c, nullptr);
            }
        }
        if (!c->ok())
            return std::nullopt;
        return h.result();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("improntaDocumento"));
        return std::nullopt;
    }
}
