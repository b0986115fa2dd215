/*
 * Turns the ticked rows of the wizard into new documents inside one database transaction.
 * parametriDaWizard copies the wizard's values, convertiDocumenti runs a fresh Conversione for an
 * attempt, and generaDocumentiWizard shows the outcome. Rows are worked in order: a change of
 * counterpart closes the current document and opens the next, and a source is checked before its
 * lines are copied and its link is written. The document being built lives in m_doc, which gathers
 * lines, weight and packages until closing computes the totals. A failed step throws Fallimento,
 * which becomes a false return to eseguiTransazione.
 */
#include "cConversioneDocumenti.h"

#include "cWizardDocumenti.h"
#include "parties/bControparte.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "rules/bGiacenze.h"
#include "rules/bNumerazione.h"
#include "rules/bPesoColli.h"
#include "rules/bPrimaNota.h"
#include "rules/bScadenze.h"
#include "rules/bTotaliDocumento.h"

#include <QHash>
#include <QTime>
#include <cmath>
#include <stdexcept>

namespace {

const QString kModulo = QStringLiteral("frmDocumentiWizard");

// Builds the tag handed to the access object with a statement, such as
// "frmDocumentiWizard.saveDocGenerati".
QString sorgente(const char* routine)
{
    return kModulo + u'.' + QLatin1String(routine);
}

// A key of 0 or less is written as Null.
QVariant chiaveONull(qint32 l)
{
    // The Null still carries the qint32 type, so it is bound as an integer Null and not as an
    // untyped value.
    return l > 0 ? QVariant(l) : QVariant(QMetaType::fromType<qint32>());
}

qint32 intero(const QVariant& v)
{
    // Null becomes 0, which chiaveONull turns back into Null when the key is written to the new
    // row.
    return v.isNull() ? 0 : v.toInt();
}

// Null as an empty text (not a Null one).
QString testoONull(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("") : v.toString();
}

// A failed step whose report was already made (the access object's own) or
// whose message the caller shows after the rollback.
struct Fallimento {
};

// What the run needs to know of a product, read once per run.
struct InfoProdotto {
    // Decides whether a line of this product is passed to the stock movements at all.
    bool bGiacenza = false;
    // Weight and packages stay 0 unless the run has bAccompagnatorio set, because prodotto() reads
    // them just in that case.
    float sngPeso = 0;
    qint16 iColli = 0;
};

// The work of one attempt of the transaction; everything is rebuilt when
// the transaction is run again.
class Conversione
{
public:
    Conversione(const cParametriConversione& p, const std::function<void(int, int)>& progresso,
                cEsitoConversioneDocumenti& esito)
        : m_p(p), m_progresso(progresso), m_esito(esito), m_db(ado())
    {
        // The first character of gDistintaBase marks the codes of kit lines; it stays empty when
        // the global is empty, and marcaDistinta allows for that.
        m_sMarca = gDistintaBase.left(1);
        m_bMySql = m_db.TipoServer() == cAdoSqlServer::MySql;
    }

    // Works through the rows and returns true at the end; failures leave by exception. The result
    // object outlives an attempt, so what an earlier attempt put there is cleared first, or a
    // repeated transaction would report keys that were rolled back.
    bool esegui()
    {
        m_esito.chiavi.clear();
        m_esito.messaggi.clear();
        m_esito.senzaScadenze.clear();
        m_esito.bRicaricaElenco = false;
        m_lIDMovimentoCorrente = 0;
        m_iPosRiga = 0;
        m_prodotti.clear();
        bool bAperto = false;
        for (const cRigaConversione& r : m_p.righe) {
            if (m_progresso)
                m_progresso(r.iIndice, m_p.iRigheTotali);
            // Only neighbouring rows share a document: counterparts 5, 5, 7, 5 give three
            // documents, not two. The first row opens one whatever its counterpart, even 0, which
            // would otherwise equal the default in m_doc.
            if (!bAperto || r.lIdControparte != m_doc.lControparte) {
                if (bAperto)
                    chiudiDocumento();
                apriDocumento(r);
                bAperto = true;
            }
            // Must come before the copy and the link. Since the link of an earlier row is already
            // in the table, a source listed twice in one run is refused the second time.
            verificaSorgente(r);
            QString sRif;
            if (m_p.bIncludiRiferimenti)
                sRif = QStringLiteral("Rif. ") + r.sTesto + QStringLiteral(" N° ") + r.sNumero
                    + QStringLiteral(" del ") + r.sData;
            saveDettagliMovimenti(r.lIdMovimento, m_doc.lRid, sRif);
            saveDocGenerati(r.lIdMovimento, m_doc.lRid);
        }
        // The last document has no following row to trigger its closing.
        if (bAperto)
            chiudiDocumento();
        if (m_progresso)
            m_progresso(m_p.iRigheTotali, m_p.iRigheTotali);
        return true;
    }

private:
    // The state of the document being written, replaced as a whole by apriDocumento. Payment and
    // bank use -1 for none, and the three amounts hold 0 until calcolaTotali fills them.
    struct Documento {
        qint32 lRid = 0;
        qint32 lControparte = 0;
        qint32 lPagamento = -1;
        qint32 lBanca = -1;
        qint32 lNumero = 0;
        QString sPartita;
        Currency imponibile;
        Currency totale;
        Currency iva;
        float sngPeso = 0;
        qint16 iColli = 0;
        // The lines written, as the totals take them.
        QList<cRigaTotali> righe;
    };

    // Turns a failed statement into Fallimento, so callers need no checks of their own and the
    // whole run is undone.
    void esegui(const QString& sql, const QVariantList& params, const char* routine)
    {
        if (!m_db.executeSQL(sql, params, sorgente(routine)))
            throw Fallimento{};
    }

    // The source must still exist and must not have produced a document of
    // the target type since the list was read. The header's row lock (the
    // immediate write transaction on SQLite, FOR UPDATE on MariaDB) keeps a
    // second run on the same source waiting until this one ends; the locking
    // reads then see what it committed.
    void verificaSorgente(const cRigaConversione& r)
    {
        // The locking clause is added for MariaDB alone; SQLite has no such syntax.
        const QString sBlocco = m_bMySql ? QStringLiteral(" FOR UPDATE") : QString();
        RecordsetPtr rs = m_db.getNewRecordset(QStringLiteral("SELECT RID FROM Movimenti WHERE RID = ?") + sBlocco,
                                               {r.lIdMovimento}, sorgente("verificaSorgente"));
        if (!rs)
            throw Fallimento{};
        bool bValido = !rs->isEOF();
        rs->Close();
        if (bValido) {
            RecordsetPtr rg = m_db.getNewRecordset(
                QStringLiteral("SELECT DG.FK_MOVDESTINAZIONE FROM DocGenerati DG INNER JOIN Movimenti M "
                               "ON DG.FK_MOVDESTINAZIONE = M.RID WHERE DG.FK_MOVORIGINE = ? "
                               "AND M.FK_TIPODOCUMENTO = ?")
                    + sBlocco,
                {r.lIdMovimento, m_p.lIdTipo}, sorgente("verificaSorgente"));
            if (!rg)
                throw Fallimento{};
            // A link to a document of another type does not count, so one source can still be
            // converted once into each of several types.
            bValido = rg->isEOF();
            rg->Close();
        }
        if (!bValido) {
            m_esito.messaggi << QStringLiteral("Il documento ") + r.sTesto + QStringLiteral(" N° ") + r.sNumero
                    + QStringLiteral(" del ") + r.sData
                    + QStringLiteral(" è già stato convertito o non esiste più. Nessun documento generato.");
            // Tells generaDocumentiWizard to reload the list, whose rows no longer match the
            // database.
            m_esito.bRicaricaElenco = true;
            throw Fallimento{};
        }
    }

    // Reads a product on first use and keeps it for the attempt. The reference points into
    // m_prodotti, where a later insert can move the entries, so use it before asking for another
    // product.
    const InfoProdotto& prodotto(qint32 lProdotto)
    {
        auto it = m_prodotti.find(lProdotto);
        if (it == m_prodotti.end()) {
            InfoProdotto info;
            info.bGiacenza = getAggiornamentoGiacenzeByProdotto(lProdotto);
            if (m_p.bAccompagnatorio) {
                info.sngPeso = getPesoProd(lProdotto);
                info.iColli = getColliProd(lProdotto);
            }
            it = m_prodotti.insert(lProdotto, info);
        }
        return *it;
    }

    // Overwrites the seven delivery texts, in the order of the columns VIACONS to FAXCONS. The
    // list must already hold seven entries; they stay as they are when the counterpart is not
    // found.
    void getInfoConsegna(qint32 lControparte, QVariantList& consegna)
    {
        // Separates a failed read, which stops the run, from a counterpart that is simply not
        // there.
        bool bErrore = false;
        const std::optional<cControparte> c = leggiControparte(m_db, lControparte, sorgente("getInfoConsegna"), &bErrore);
        if (bErrore)
            throw Fallimento{};
        if (c) {
            // Null columns read as empty texts.
            const QString valori[7] = {c->sIndirizzoDest, c->sCivicoDest, c->sCittaDest, c->sProvinciaDest,
                                       c->sCapDest,       c->sTelUfficio, c->sFax};
            for (int i = 0; i < 7; ++i)
                consegna[i] = valori[i].isNull() ? QStringLiteral("") : valori[i];
        }
    }

    // Inserts the header before anything else, because lines, links and later updates need its
    // RID. Its totals are written as 0 and replaced by chiudiDocumento.
    void apriDocumento(const cRigaConversione& r)
    {
        m_doc = Documento();
        m_doc.lControparte = r.lIdControparte;
        // Payment and bank come from the row that opens the document; different values on later
        // rows of the same counterpart are not looked at.
        m_doc.lPagamento = r.lIdPagamento > 0 ? r.lIdPagamento : -1;
        m_doc.lBanca = r.lIdBanca > 0 ? r.lIdBanca : -1;
        QVariantList consegna;
        for (int i = 0; i < 7; ++i)
            consegna << QStringLiteral("");
        if (m_p.bAccompagnatorio && r.lIdControparte > 0)
            getInfoConsegna(r.lIdControparte, consegna);
        const QString sAnno = QString::number(m_p.data.year());
        m_doc.lNumero = getNewNumeratoreAnnuale(m_p.lNContatore, sAnno);
        // No number could be handed out (already reported): no document
        // numbered 0.
        if (m_doc.lNumero <= 0)
            throw Fallimento{};
        // Code "FT", number 12 and year 2013 give "FT0012/2013". A number longer than four digits
        // is kept whole: 12345 gives "FT12345/2013".
        m_doc.sPartita = m_p.sCodiceTipo + QString::number(m_doc.lNumero).rightJustified(4, u'0') + u'/' + sAnno;
        // The values follow the column order of the INSERT below: eleven here, then the seven
        // delivery texts, then date, time and three zero amounts, 23 in all. A new column needs
        // its value at the same place.
        QVariantList v{m_doc.lNumero,
                       m_p.data.year(),
                       m_p.data,
                       m_p.lIdTipo,
                       chiaveONull(m_p.lOrigine),
                       chiaveONull(m_p.lDestinazione),
                       chiaveONull(m_doc.lControparte),
                       chiaveONull(m_doc.lPagamento),
                       chiaveONull(m_doc.lBanca),
                       QStringLiteral(""),
                       m_doc.sPartita};
        v += consegna;
        // The clock is read once, so DATACONS and ORACONS belong to the same moment even around
        // midnight. They do not follow the document's date.
        const QDateTime adesso = QDateTime::currentDateTime();
        v << adesso.date() << adesso.time().toString(QStringLiteral("HH:mm:ss")) << QVariant::fromValue(Currency())
          << QVariant::fromValue(Currency()) << QVariant::fromValue(Currency());
        m_doc.lRid = m_db.getIDByInsert(
            QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, "
                           "FK_DESTINAZIONE, FK_CONTROPARTITA, FK_PAGAMENTO, FK_BANCA, RIFERIMENTI, CODPARTITA, "
                           "VIACONS, CIVICOCONS, CITTACONS, PROVINCIACONS, CAPCONS, TELEFONOCONS, FAXCONS, "
                           "DATACONS, ORACONS, TOTIMPONIBILE, TOTIMPOSTA, TOTDOCUMENTO) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            v, sorgente("generaDocumenti"), QStringLiteral("RID"), QStringLiteral("Movimenti"));
        if (m_doc.lRid < 1)
            throw Fallimento{};
        // Noted before the commit; convertiDocumenti empties the list again if the transaction
        // fails.
        m_esito.chiavi << m_doc.lRid;
    }

    // A document the causal wants due dates for, without payment terms to
    // make them from: named in the result.
    void annotaSenzaScadenze()
    {
        // No error flag is passed here: without a counterpart the note just lacks the name, and
        // the run goes on.
        const std::optional<cControparte> c = leggiControparte(m_db, m_doc.lControparte, sorgente("generaDocumenti"));
        QString s = m_p.sCodiceTipo + QStringLiteral(" N° ") + QString::number(m_doc.lNumero).rightJustified(4, u'0')
            + QStringLiteral(" del ") + m_p.sData;
        if (c && !c->sDenominazione.isEmpty())
            s += QStringLiteral(" - ") + c->sDenominazione;
        m_esito.senzaScadenze << s;
    }

    // Finishes the current document in a fixed order: stock movements, totals, header update,
    // journal entry, due dates. The entry takes the total and tax computed here, and the due dates
    // take the entry's key.
    void chiudiDocumento()
    {
        // Writes the movements that saveDettagliMovimenti handed to aggiungi for the lines of this
        // document.
        if (!m_movimenti.scrivi(sorgente("generaDocumenti")))
            throw Fallimento{};
        calcolaTotali();
        if (m_p.bGeneraPN && m_p.bGeneraScad && m_doc.lPagamento <= 0)
            annotaSenzaScadenze();
        esegui(QStringLiteral("UPDATE Movimenti SET TOTIMPONIBILE = ?, TOTIMPOSTA = ?, TOTDOCUMENTO = ? WHERE RID = ?"),
               {QVariant::fromValue(m_doc.imponibile), QVariant::fromValue(m_doc.iva),
                QVariant::fromValue(m_doc.totale), m_doc.lRid},
               "generaDocumenti");
        // Without a journal entry there are no due dates either, whatever bGeneraScad says.
        if (!m_p.bGeneraPN)
            return;
        const QString sDescrizione = m_p.sCodiceTipo + QStringLiteral(" N.")
            + QString::number(m_doc.lNumero).rightJustified(4, u'0') + QStringLiteral(" DEL ") + m_p.sData;
        const cEsitoRegola pn =
            salvaPrimaNota(-1, m_p.lIDCausale, m_doc.lControparte, sDescrizione, QString(), m_doc.totale, m_p.data,
                           m_p.data, m_doc.iva, Currency(), m_doc.lPagamento, m_doc.sPartita, QString());
        if (!pn.ok()) {
            // Kept for the caller to show, since no window may open while the transaction is
            // running.
            if (!pn.messaggio().isEmpty())
                m_esito.messaggi << pn.messaggio();
            throw Fallimento{};
        }
        const qint32 lEntry = pn.chiave();
        // The rule succeeded but gave no entry key: the document stays valid, with no link to an
        // entry and no due dates.
        if (lEntry <= 0)
            return;
        esegui(QStringLiteral("UPDATE Movimenti SET FK_PrimaNota = ? WHERE RID = ?"), {lEntry, m_doc.lRid},
               "generaDocumenti");
        if (m_p.bGeneraScad
            && !generaScadenzePagamento(lEntry, m_doc.lPagamento, m_doc.totale, m_p.data, m_p.bScadenzeNegative))
            throw Fallimento{};
    }

    // The test for an empty marker is needed because startsWith with an empty text is true, which
    // would make every line a kit line and zero its amounts.
    bool marcaDistinta(const QString& sCodice) const
    {
        return !m_sMarca.isEmpty() && sCodice.startsWith(m_sMarca);
    }

    // Copies the lines of one source to the end of the new document, after an optional reference
    // line, and feeds stock movements, totals, weight and packages on the way.
    void saveDettagliMovimenti(qint32 lSorgente, qint32 lNuovo, const QString& sRif)
    {
        // Positions restart for a new document but run on across its sources: a first source with
        // a reference and three lines takes 1 to 4, and the reference of the second gets 5.
        if (lNuovo != m_lIDMovimentoCorrente) {
            m_lIDMovimentoCorrente = lNuovo;
            m_iPosRiga = 0;
        }
        const QString src = sorgente("saveDettagliMovimenti");
        if (!sRif.isEmpty()) {
            esegui(QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, FK_PRODOTTO, CODPRODOTTO, "
                                  "DESCPRODOTTO, POS, QUANTITA, PREZZO, SCONTO, VALOREIVA, TAGLIO, FK_Iva) "
                                  "VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0, 0, ?)"),
                   {lNuovo, chiaveONull(m_p.lIDProdottoDescrittivo), QStringLiteral("/D"), sRif, m_iPosRiga + 1,
                    chiaveONull(gIvaPredRigaLibera)},
                   "saveDettagliMovimenti");
            // Advanced after the insert, which used the position plus one; the copied lines below
            // advance it before theirs.
            ++m_iPosRiga;
            cRigaTotali t;
            // A global key of 0 or less means no VAT code, so the rate falls back to the 0 passed
            // as the line's own. The reference line carries no amounts but still goes to the
            // totals.
            t.lIdIva = qMax(gIvaPredRigaLibera, 0);
            t.aliquota = aliquota(t.lIdIva, QVariant(), QVariant(0));
            m_doc.righe << t;
        }
        // The code below reads these columns by position, from s[0] FK_PRODOTTO to s[19]
        // VALORECODICE, so adding or moving one means changing the indexes and the count of 20.
        // The order matters too: a component is tied to the kit line copied before it.
        RecordsetPtr rs = m_db.getNewRecordset(
            QStringLiteral("SELECT FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, QUANTITA, PREZZO, FK_Iva, VALOREIVA, "
                           "SCONTO, SCONTO2, SCONTO3, TAGLIO, IK_DettaglioMovimento, SCONTONETTO, PREZZONETTO, "
                           "TOTPREZZONETTO, IVA, TOTALEIVA, TOTALERIGA, FK_UM, "
                           "(SELECT I.VALORE FROM Iva I WHERE I.RID = DettagliMovimento.FK_Iva) AS VALORECODICE "
                           "FROM DettagliMovimento WHERE FK_MOVIMENTO = ? ORDER BY POS, RID"),
            {lSorgente}, src);
        if (!rs)
            throw Fallimento{};
        // The rows are taken into memory and the recordset closed first, so it is not open while
        // the loop writes to the same table.
        QList<QVariantList> righe;
        while (!rs->isEOF()) {
            QVariantList v;
            for (int i = 0; i < 20; ++i)
                v << rs->value(i);
            righe << v;
            rs->MoveNext();
        }
        rs->Close();
        // New key of the last kit line copied. It starts at 0 for each source, so a component
        // cannot be tied to a kit of the previous source.
        qint32 lPadre = 0;
        for (const QVariantList& s : std::as_const(righe)) {
            ++m_iPosRiga;
            const qint32 lProdotto = intero(s[0]);
            const QString sCodice = testoONull(s[1]);
            const float sngQuantita = getValoreSingle(s[3]);
            const bool bDistinta = marcaDistinta(sCodice);
            // -1 stands for "not set": it is passed to the stock rule as such, and afterwards
            // makes the line take the source's TAGLIO.
            Currency taglio(-1);
            bool bTaglioImpostato = false;
            // Stock moves only if the operation asks for it and the product keeps stock; a kit
            // line itself is skipped.
            if (m_p.bOperazione && !bDistinta && prodotto(lProdotto).bGiacenza) {
                if (m_p.bTaglio) {
                    // PREZZO x (1 - SCONTO/100) x (1 - SCONTO2/100) x (1 - SCONTO3/100), as money.
                    const Currency cento(100);
                    taglio = getValoreCurrency(s[4]);
                    // PREZZO 100 with discounts 10, 5 and 0 goes 100 to 90, then 85.5, then stays
                    // 85.5. The discounts are applied in turn, not added up.
                    for (int i : {7, 8, 9})
                        taglio = taglio * (cento - getValoreCurrency(s[i])) / 100;
                } else if (m_p.lOrigine <= 0 && m_p.lDestinazione > 0) {
                    // A load only: the rule needs a cost, and the copied line
                    // keeps the source's anyway.
                    taglio = getValoreCurrency(s[10]);
                }
                Currency taglioOld(-1);
                qint32 lRidRiga = -1;
                const cEsitoRegola g =
                    m_movimenti.aggiungi(sngQuantita, 0, taglio, lProdotto, 1, m_p.lOrigine, m_p.lDestinazione,
                                         cAdoSqlServer::quoteText(sCodice), taglioOld, lRidRiga);
                if (!g.ok()) {
                    // A text starting with "#" is not meant for the user and is dropped; an empty
                    // one is treated the same way through "#err". The run stops in both cases.
                    const QString t = g.testo().isEmpty() ? QStringLiteral("#err") : g.testo();
                    if (!t.startsWith(u'#'))
                        m_esito.messaggi << t;
                    throw Fallimento{};
                }
                bTaglioImpostato = true;
            }
            // Covers lines without a stock movement and those still at -1. A computed value of 0
            // is kept; a negative one, as from a discount above 100, gives way to the source's.
            if (!bTaglioImpostato || taglio < Currency())
                taglio = getValoreCurrency(s[10]);
            // IK_DettaglioMovimento of the source points to a source line, so it is replaced with
            // the new kit line's key. A component with no kit line before it gets a Null of
            // integer type.
            QVariant vPadre(QMetaType::fromType<qint32>());
            if (!s[11].isNull() && lPadre > 0)
                vPadre = lPadre;
            // A kit line is written with zero amounts, and the totals below read through this same
            // function, so stored lines and totals agree.
            auto importo = [&](int i) -> QVariant {
                return bDistinta ? QVariant::fromValue(Currency()) : s[i];
            };
            const QVariant vValoreIva = s[6].isNull() ? QVariant(0) : s[6];
            const qint32 lRiga = m_db.getIDByInsert(
                QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, "
                               "QUANTITA, PREZZO, SCONTONETTO, PREZZONETTO, TOTPREZZONETTO, IVA, TOTALEIVA, "
                               "TOTALERIGA, FK_UM, FK_Iva, VALOREIVA, POS, SCONTO, SCONTO2, SCONTO3, TAGLIO, "
                               "IK_DettaglioMovimento) VALUES "
                               "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {lNuovo, s[0], s[1], s[2], s[3], importo(4), importo(12), importo(13), importo(14), importo(15),
                 importo(16), importo(17), chiaveONull(intero(s[18])), chiaveONull(intero(s[5])), vValoreIva,
                 m_iPosRiga, s[7], s[8], s[9], QVariant::fromValue(taglio), vPadre},
                src, QStringLiteral("RID"), QStringLiteral("DettagliMovimento"));
            if (lRiga <= 0)
                throw Fallimento{};
            // Set after the insert, which supplies the key, and used by the component rows that
            // follow.
            if (bDistinta)
                lPadre = lRiga;
            cRigaTotali t;
            t.lIdIva = intero(s[5]);
            t.aliquota = aliquota(t.lIdIva, s[19], vValoreIva);
            t.imponibile = getValoreCurrency(importo(14));
            t.totale = getValoreCurrency(importo(17));
            m_doc.righe << t;
            // Components are left out, so a kit counts with the weight and packages of its own
            // product and not twice.
            if (s[11].isNull() && m_p.bAccompagnatorio) {
                const InfoProdotto& info = prodotto(lProdotto);
                m_doc.sngPeso += sngQuantita * info.sngPeso;
                // Rounded after each line, so fractions are not carried on. Halves go to the even
                // number in the default rounding mode: 2 packages plus 0.5 give 2, while 3 plus
                // 0.5 give 4.
                m_doc.iColli = qint16(std::nearbyint(double(m_doc.iColli) + double(sngQuantita) * info.iColli));
            }
        }
        // The sums cover all sources so far, so the write made for the last source leaves the
        // figures of the whole document.
        if (m_p.bAccompagnatorio)
            esegui(QStringLiteral("UPDATE Movimenti SET PESOCONS = ?, COLLICONS = ? WHERE RID = ?"),
                   {double(m_doc.sngPeso), m_doc.iColli, lNuovo}, "updatePesoColli");
    }

    // Records which source gave which document; verificaSorgente reads this to refuse a second
    // conversion to the same type.
    void saveDocGenerati(qint32 lSorgente, qint32 lNuovo)
    {
        esegui(QStringLiteral("INSERT INTO DocGenerati (FK_MOVORIGINE, FK_MOVDESTINAZIONE) VALUES (?, ?)"),
               {lSorgente, lNuovo}, "saveDocGenerati");
    }

    // The rate a line's totals take: its VAT code's, as the document window
    // reads it; the line's own without a code. The rate of a code the
    // conversion names apart is read once.
    Decimale aliquota(qint32 lIva, const QVariant& vCodice, const QVariant& vRiga)
    {
        QVariant v = vCodice;
        // Reached for the reference line, which passes no code rate, and for a copied line whose
        // subquery gave Null. The answer is cached even when Null, so it is not asked again.
        if (v.isNull() && lIva > 0) {
            auto it = m_aliquote.constFind(lIva);
            if (it == m_aliquote.constEnd())
                it = m_aliquote.insert(lIva, m_db.getValueBySQL(QStringLiteral("SELECT VALORE FROM Iva WHERE RID = ?"),
                                                                {lIva}, sorgente("calcolaTotaliDocumento")));
            v = it.value();
        }
        bool ok = false;
        Decimale d = Decimale::fromVariant(v, &ok);
        // The line's own rate is the second choice and 0 the last, so a missing rate does not stop
        // the run.
        if (!ok)
            d = Decimale::fromVariant(vRiga, &ok);
        return ok ? d : Decimale::fromInt(0);
    }

    // The totals of the new document from the lines it received (a kit
    // line carries no amount of its own), by the document rule with prices
    // without VAT: the new document is not entered with prices with VAT.
    void calcolaTotali()
    {
        const QList<cRigaTotali>& righe = m_doc.righe;
        const cTotaliCalcolati t = calcolaTotaliDocumento(righe, false);
        m_doc.imponibile = t.imponibile;
        m_doc.iva = t.iva;
        m_doc.totale = t.totale;
    }

    // Parameters and result are held by reference and must outlive this object; convertiDocumenti
    // keeps both for the whole transaction.
    const cParametriConversione& m_p;
    std::function<void(int, int)> m_progresso;
    cEsitoConversioneDocumenti& m_esito;
    cAdoSqlServer& m_db;
    QString m_sMarca;
    bool m_bMySql = false;
    // The document whose lines m_iPosRiga is counting; a different key makes the count restart.
    qint32 m_lIDMovimentoCorrente = 0;
    qint32 m_iPosRiga = 0;
    Documento m_doc;
    QHash<qint32, InfoProdotto> m_prodotti;
    QHash<qint32, QVariant> m_aliquote;
    cMovimentiGiacenza m_movimenti;
};

} // namespace

// Runs the conversion and returns its result in both outcomes. Exceptions are caught inside the
// callback, so eseguiTransazione sees only true or false.
cEsitoConversioneDocumenti convertiDocumenti(const cParametriConversione& p,
                                             const std::function<void(int, int)>& progresso)
{
    cEsitoConversioneDocumenti esito;
    bool bEccezione = false;
    QString sEccezione;
    cAdoSqlServer& db = ado();
    const bool ok = eseguiTransazione(db, sorgente("generaDocumenti"), [&]() -> bool {
        // Built inside the callback, so a repeated attempt starts with empty caches, movements and
        // document state.
        Conversione c(p, progresso, esito);
        try {
            return c.esegui();
        } catch (const Fallimento&) {
            return false;
        } catch (const std::exception& e) {
            bEccezione = true;
            sEccezione = QString::fromUtf8(e.what());
            return false;
        } catch (...) {
            bEccezione = true;
            sEccezione = QStringLiteral("Errore imprevisto");
            return false;
        }
    });
    db.disconnect();
    if (!ok) {
        esito.bOk = false;
        // These keys belong to documents that were rolled back. Messages and the reload flag are
        // kept, since the caller needs them after a failure.
        esito.chiavi.clear();
        // The unexpected error is reported now that nothing is open.
        if (bEccezione)
            segnalaErrore(9999, sEccezione, sorgente("generaDocumenti"), kModulo, QStringLiteral("generaDocumenti"),
                          QString());
        return esito;
    }
    esito.bOk = true;
    return esito;
}

// Takes a copy of the wizard's values, reduced to the ticked rows in list order, so the conversion
// itself does not touch the wizard.
cParametriConversione parametriDaWizard(const cWizardDocumenti& w)
{
    cParametriConversione p;
    p.lIdTipo = w.tipoDocumento.lRid;
    p.sCodiceTipo = w.tipoDocumento.sCodice;
    p.sData = w.sData;
    // A text that does not fit the pattern gives an invalid date, not an error at this point.
    p.data = QDate::fromString(w.sData, QStringLiteral("dd/MM/yyyy"));
    // A side counts as a warehouse only when it is of that kind and has a key; otherwise -1 tells
    // the stock step there is none.
    p.lOrigine = w.origine.tipo == TipoLatoWizard::Magazzino && w.origine.campo.lRid > 0 ? w.origine.campo.lRid : -1;
    p.lDestinazione = w.destinazione.tipo == TipoLatoWizard::Magazzino && w.destinazione.campo.lRid > 0
        ? w.destinazione.campo.lRid
        : -1;
    p.bIncludiRiferimenti = w.bIncludiRiferimenti;
    p.lNContatore = w.lNContatore;
    p.lIDCausale = w.lIDCausale;
    p.bGeneraPN = w.bGeneraPN;
    p.bGeneraScad = w.bGeneraScad;
    p.bScadenzeNegative = w.bScadenzeNegative;
    p.bOperazione = w.bOperazione;
    p.bTaglio = w.bTaglio;
    p.bAccompagnatorio = w.bAccompagnatorio;
    p.lIDProdottoDescrittivo = w.lIDProdottoDescrittivo;
    // Counts unticked rows as well, to match iIndice. With 10 rows and ticks at indexes 2 and 7,
    // progress receives (2, 10), (7, 10) and finally (10, 10).
    p.iRigheTotali = int(w.righe.size());
    for (int i = 0; i < w.righe.size(); ++i) {
        const cRigaWizard& r = w.righe.at(i);
        if (!r.bSpuntata)
            continue;
        const QStringList t = r.testi();
        cRigaConversione c;
        c.lIdMovimento = r.lRid;
        c.lIdControparte = r.lIdControparte;
        c.lIdPagamento = r.lIdPagamento;
        c.lIdBanca = r.lIdBanca;
        // value() gives an empty text when the row has fewer columns, where at() would need the
        // index to exist.
        c.sTesto = t.value(0);
        c.sNumero = t.value(2);
        c.sData = t.value(3);
        c.iIndice = i;
        p.righe << c;
    }
    return p;
}

// Runs the conversion between the two busy signals and shows messages once the busy state is off.
// On failure sDocGenerati and senzaScadenze keep their earlier values.
bool generaDocumentiWizard(cWizardDocumenti& w)
{
    if (w.occupato)
        w.occupato(true);
    const cEsitoConversioneDocumenti e = convertiDocumenti(parametriDaWizard(w), w.progresso);
    if (w.occupato)
        w.occupato(false);
    for (const QString& m : e.messaggi)
        msgErrore(m);
    if (!e.bOk) {
        if (e.bRicaricaElenco)
            w.showDocumenti();
        return false;
    }
    // Appends to the keys already there and leaves a closing comma: 12 and 15 add "12,15,".
    for (qint32 l : e.chiavi)
        w.sDocGenerati += QString::number(l) + u',';
    w.senzaScadenze = e.senzaScadenze;
    return true;
}

// generaDocumenti() gives access to the wizard's stored hook, and the assignment replaces what it
// held; call this before the wizard is to convert anything.
void installaConversioneDocumenti()
{
    cWizardDocumenti::generaDocumenti() = &generaDocumentiWizard;
}
