/*
 * Finds, saves and deletes the collection entries of the till and builds the statements and texts
 * their window needs. salvaIncasso and eliminaIncasso follow one scheme: inside eseguiTransazione
 * they first ask nonDiDocumento whether a document owns the entry, and then call the journal code.
 * What went wrong is kept in variables outside the lambda and shown after the transaction has
 * ended. The statement builders touch no data: they return SQL with its bound values in the order
 * of the placeholders.
 */
#include "client/windows/bPagamentiVB.h"

#include "accounting/cPrimaNota.h"
#include "common/bEditori.h"
#include "common/bGlobali.h"
#include "common/bFormattazione.h"
#include "platform/cMessages.h"
#include "platform/cRecordset.h"
#include "rules/bFido.h"
#include "rules/bPrimaNota.h"

namespace client {

namespace {
const QString kModulo = QStringLiteral("frmPagamenti");

// The document whose collection the entry is, read under lock until the
// commit: a till saving a sale of that document waits, and one that linked
// the entry just before is seen. nullopt when the read failed (reported);
// number 0 when no document names the entry.
std::optional<cDocumentoIncasso> documentoDellIncasso(qint32 lRid, const QString& src)
{
    // On MySql the row lock has to be asked for in the statement itself; for another server type
    // the text stays unchanged.
    const QString blocco = ado().TipoServer() == cAdoSqlServer::MySql ? QStringLiteral(" FOR UPDATE") : QString();
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT PROGRESSIVO, DATA FROM Movimenti WHERE FK_PNPAGAMENTO = ? ORDER BY DATA, RID") + blocco,
        {lRid}, src);
    if (!rs)
        return std::nullopt;
    // With no row, lNumero keeps its initial 0, which nonDiDocumento reads as "no document". With
    // several rows the first one by date and key is the one named.
    cDocumentoIncasso d;
    if (!rs->isEOF()) {
        d.lNumero = qint32(rs->integer(QStringLiteral("PROGRESSIVO")));
        d.data = rs->value(QStringLiteral("DATA")).toDate();
    }
    chiudiRecordset(rs);
    return d;
}

// True when no document names the entry; otherwise (documento set) or when
// the read failed the unit of work rolls back.
bool nonDiDocumento(qint32 lRid, const QString& src, std::optional<cDocumentoIncasso>& documento)
{
    // Three results are possible: a failed read gives false and leaves documento unset, number 37
    // gives false and sets documento, number 0 gives true. The callers use documento to tell the
    // two refusals apart.
    const std::optional<cDocumentoIncasso> d = documentoDellIncasso(lRid, src);
    if (d && d->lNumero > 0)
        documento = d;
    return d && d->lNumero <= 0;
}
} // namespace

QString messaggioIncassoDiDocumento(bool bEliminazione, const cDocumentoIncasso& d)
{
    // The number is padded to at least four digits: 37 becomes 0037, while 12345 stays whole.
    return (bEliminazione ? QStringLiteral("Impossibile eliminare l'incasso: ")
                          : QStringLiteral("Impossibile salvare l'incasso: "))
        + QStringLiteral("è l'incasso del documento N° ") + QString::number(d.lNumero).rightJustified(4, u'0')
        + QStringLiteral(" del ") + formattaData(d.data) + u'.' + u'\r'
        + QStringLiteral("Si aggiorna da solo quando si modificano o si eliminano le vendite del documento.");
}

cSqlIncasso sqlIncassi(qint32 lRid, qint32 lProg, qint32 lCausale)
{
    cSqlIncasso q;
    q.sql = QStringLiteral("SELECT P.RID, P.PROGRESSIVO, P.DATA, A.NUMERO, A.DENOMINAZIONE, P.IMPORTO, P.DESCRIZIONE, "
                           "P.FK_ANAGRAFE FROM PrimaNota P INNER JOIN Anagrafiche A ON P.FK_ANAGRAFE = A.RID WHERE ");
    // A key of 1 or more wins and lProg and lCausale are then ignored. Each branch appends its
    // values together with its placeholders, so the two stay in step.
    if (lRid >= 1) {
        q.sql += QStringLiteral("P.RID = ?");
        q.valori << lRid;
    } else {
        // By number only the collections: an entry of another causal saved
        // here would lose its causal, accounts and terms.
        q.sql += QStringLiteral("P.PROGRESSIVO = ? AND P.FK_CAUSALE = ?");
        q.valori << lProg << lCausale;
    }
    q.sql += QStringLiteral(" ORDER BY P.DATA DESC, P.RID DESC");
    return q;
}

QString colonneSceltaIncasso()
{
    // The last part of each entry is a field name from sqlIncassi, so a column renamed there has
    // to be renamed here too.
    return QStringLiteral("Prog.\u00A4800\u00A4PROGRESSIVO|Data\u00A41800\u00A4DATA|Num.\u00A40\u00A4NUMERO|"
                          "Nominativo\u00A44500\u00A4DENOMINAZIONE|Importo\u00A40\u00A4IMPORTO|"
                          "Descrizione\u00A40\u00A4DESCRIZIONE|FKA\u00A40\u00A4FK_ANAGRAFE");
}

cSqlIncasso sqlRicercaIncassi(qint32 lCausale, qint32 lClientePredefinito, int iAnno)
{
    return {QStringLiteral("SELECT TOP 9 P.RID, P.PROGRESSIVO,  A.DENOMINAZIONE, P.DATA, P.DESCRIZIONE FROM PrimaNota P "
                           "INNER JOIN Anagrafiche A ON P.FK_ANAGRAFE = A.RID "
                           "WHERE P.DATA > ? AND P.FK_CAUSALE = ? AND P.FK_ANAGRAFE <> ?"),
            {QDateTime(QDate(iAnno, 1, 1), QTime(0, 0)), lCausale, lClientePredefinito}};
}

cSqlIncasso sqlRicercaClientiIncasso(qint32 lClientePredefinito)
{
    return {QStringLiteral("SELECT TOP 9 RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE TIPO = ? AND RID <> ?"),
            {QStringLiteral("C"), lClientePredefinito}};
}

QString colonneRicercaIncassi()
{
    return QStringLiteral("<PROGRESSIVO\u00A41000|<NOMINATIVO\u00A44000|<DATA\u00A41500|<DESCRIZIONE\u00A43500");
}

QStringList righeObbligatorieIncasso(qint32 lCliente, const QString& sData)
{
    // The two checks are independent, so one call can return both lines; an empty list means that
    // customer and date are both acceptable.
    QStringList righe;
    if (lCliente <= 0)
        righe << rigaObbligatorio(QStringLiteral("Cliente"));
    if (sData.trimmed().isEmpty() || !leggiDataOra(sData.trimmed()))
        righe << rigaObbligatorio(QStringLiteral("Data"));
    return righe;
}

Currency saldoIncasso(qint32 lCliente)
{
    if (lCliente <= 0)
        return Currency();
    return getSaldoCliente(lCliente, nullptr, true);
}

cEsitoIncasso salvaIncasso(qint32 lRid, qint32 lCausale, qint32 lCliente, const QString& sDescrizione,
                           Currency importo, const QDate& dData)
{
    cEsitoIncasso r;
    QString sMessaggio;
    std::optional<cDocumentoIncasso> documento;
    const QString origine = kModulo + QStringLiteral(".saveRecord");
    // The document check belongs inside this transaction: its lock has to last until the entry is
    // written and committed. A new entry (lRid 0 or less) skips it, as it has no key yet that a
    // document could name.
    const bool fatto = eseguiTransazione(ado(), origine, [&] {
        // A retried attempt starts from nothing.
        sMessaggio.clear();
        documento.reset();
        r = cEsitoIncasso();
        // A document's collection carries the document's total: it changes
        // with the document's sales only.
        if (lRid > 0 && !nonDiDocumento(lRid, origine, documento))
            return false;
        const cEsitoRegola e = salvaPrimaNota(lRid, lCausale, lCliente, sDescrizione, QString(), importo, dData, dData,
                                              Currency(), Currency(), -1, QString(), QString());
        if (!e.ok()) {
            // The text is only stored here, because a message box opened inside the transaction
            // would keep it and its locks open until the cashier answers.
            sMessaggio = e.messaggio();
            return false;
        }
        // The number is read back by the key the rule returned, still inside the transaction. If
        // it cannot be read the lambda returns false and the entry just written is rolled back
        // too.
        const QVariant prog = ado().getValueBySQL(QStringLiteral("SELECT PROGRESSIVO FROM PrimaNota WHERE RID = ?"),
                                                  {e.chiave()}, origine);
        if (!prog.isValid())
            return false;
        r.lRid = e.chiave();
        r.lProgressivo = prog.toInt();
        return true;
    });
    if (!fatto) {
        // The lambda may have filled r before the transaction failed, for instance at the commit;
        // the reset makes sure that no key of an unwritten entry reaches the caller.
        r = cEsitoIncasso();
        // A document's refusal comes first, then the rule's message. When neither is set no box is
        // opened here.
        if (documento)
            MsgBox(messaggioIncassoDiDocumento(false, *documento), MsgButtons::Ok, MsgIcon::Exclamation);
        else if (!sMessaggio.isEmpty())
            msgErrore(sMessaggio);
    }
    return r;
}

bool eliminaIncasso(qint32 lRid)
{
    if (lRid <= 0)
        return false;
    const QString origine = kModulo + QStringLiteral(".deleteRecord");
    std::optional<cDocumentoIncasso> documento;
    bool bManca = false;
    const bool fatto = eseguiTransazione(ado(), origine, [&] {
        documento.reset();
        // The && matters: the deletion runs only after the check has found no document, and a
        // failed read stops it as well. bManca can therefore be set only when documento is empty.
        bManca = false;
        // Deleting a document's collection would leave the document unpaid.
        return nonDiDocumento(lRid, origine, documento) && cPrimaNota::eliminaNellaTransazione(lRid, origine, bManca);
    });
    if (!fatto && documento)
        MsgBox(messaggioIncassoDiDocumento(true, *documento), MsgButtons::Ok, MsgIcon::Exclamation);
    else if (!fatto && bManca)
        MsgBox(messaggioPrimaNotaDaEliminareInesistente(lRid), MsgButtons::Ok, MsgIcon::Exclamation);
    return fatto;
}

QString formuleIncasso(const QString& sSaldo)
{
    // replace changes the string it is called on, so it works on a copy of the const argument.
    // Doubling the apostrophes keeps the text inside its literal.
    return QStringLiteral("SALDO = '") + QString(sSaldo).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace client
