/*
 * Reads, numbers, writes and deletes the rows of Anagrafiche. Saving first measures the texts,
 * then runs one transaction that locks the sequence row, looks for another party with the same
 * codes, takes the next number for a new party and writes the row; that order keeps two programs
 * saving together from choosing the same number. Reading, inserting and updating share one column
 * list, whose order the list of bound values must follow. Failures come back as -1, an empty
 * optional, false or an outcome value, so callers test the result.
 */
#include "bAnagrafiche.h"

#include "common/bEditori.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bLunghezze.h"
#include "common/cAdoSqlServer.h"

#include <QVariantList>
#include <limits>

namespace {

// Prefix of the source names handed to the queries and module name given to the error report.
const QString kModulo = QStringLiteral("frmAnagrafica");

QString origineNumero()
{
    return kModulo + QStringLiteral(".getProgressivo");
}

// A text as it is written: an empty text stays an empty text, never Null.
QVariant testo(const QString& s)
{
    // A null QString, as in a field never set, is swapped for an empty one; any other text passes
    // unchanged.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// A key of 0 or less means "no reference" and is bound as a Null that still carries the integer
// type. leggi turns the Null back into 0, so a party without bank or payment survives a round
// trip.
QVariant riferimento(qint32 lRid)
{
    return lRid > 0 ? QVariant(lRid) : QVariant(QMetaType::fromType<int>());
}

// Locks the one row of SequenzaAnagrafiche (creating it on first use)
// until the transaction ends. The embedded kind needs none: its write
// transaction holds the database's write lock from its start.
QString sqlBloccaSequenza(short tipoServer)
{
    switch (tipoServer) {
    // HOLDLOCK keeps the lock until the transaction ends and also covers the key while the row
    // does not exist yet, so two programs on first use cannot both find it missing and insert it.
    // UPDLOCK makes the second one wait at the check itself.
    case cAdoSqlServer::SqlServer:
        return QStringLiteral("IF NOT EXISTS (SELECT 1 FROM SequenzaAnagrafiche WITH (UPDLOCK, HOLDLOCK) "
                              "WHERE SEQUENZA = 1) INSERT INTO SequenzaAnagrafiche (SEQUENZA) VALUES (1)");
    // Setting the column to itself changes nothing, but it takes the exclusive lock on the
    // existing row. A plain insert would fail from the second use on.
    case cAdoSqlServer::MySql:
        return QStringLiteral("INSERT INTO SequenzaAnagrafiche (SEQUENZA) VALUES (1) "
                              "ON DUPLICATE KEY UPDATE SEQUENZA = SEQUENZA");
    // An empty statement means there is nothing to run; bloccaSequenza counts it as success.
    default:
        return QString();
    }
}

// Must run inside a transaction: without one the lock would end with its own statement. False
// means the statement failed and the caller has to give up.
bool bloccaSequenza(cAdoSqlServer& db, const QString& src)
{
    const QString blocco = sqlBloccaSequenza(db.TipoServer());
    return blocco.isEmpty() || db.executeSQL(blocco, src);
}

// The greatest number through the access object: nothing for an empty
// table. *letto false when the query failed (reported).
std::optional<qint64> massimo(cAdoSqlServer& db, const QString& src, bool* letto)
{
    RecordsetPtr rs = db.getNewRecordset(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO FROM Anagrafiche"), src);
    *letto = rs != nullptr;
    // The value is copied out before the recordset is closed. MAX over an empty table still gives
    // one row, holding Null, so the end-of-rows test alone does not reveal an empty table.
    const QVariant v = rs && !rs->isEOF() ? rs->value(0) : QVariant();
    chiudiRecordset(rs);
    db.disconnect();
    // An empty result covers both a failed query and a table without numbers; the caller tells
    // them apart by letto.
    if (!*letto || !v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

// Order matters: valori gives its values position by position in this same order, and a column
// added or moved in one place only would put values in the wrong columns. RID is left out because
// it is the key, read by leggi separately and used by the update in its WHERE.
const char* const kColonne[] = {
    "NUMERO", "TIPO", "DENOMINAZIONE", "INDIRIZZO", "CIVICO", "CAP", "CITTA", "PROVINCIA", "INDIRIZZODEST",
    "CIVICODEST", "CAPDEST", "CITTADEST", "PROVINCIADEST", "CFISCALE", "PIVA", "TELUFFICIO", "TELABITAZIONE",
    "TELUFFICIO3", "EMAIL", "REFERENTE", "IBAN", "FAX", "CELL", "DATIAUTORIZZAZIONE", "DOCUMENTORICONOSCIMENTO",
    "FK_PAGAMENTO", "LISTINO", "SCONTO", "CTRLFIDO", "SEGNALA", "FIDO", "DATANASCITA", "CODICEEXTRA", "FK_BANCA",
    "FK_FASCIACLIENTE",
};

// The values of the columns above, in their order. Switches 1/0.
QVariantList valori(const cAnagrafica& a, qint32 lNumero)
{
    // The number is a separate argument because a new party gets its number during the save, not
    // from the record. A missing or invalid birth date is written as a Null of date type.
    return {lNumero,
            testo(a.sTipo),
            testo(a.sDenominazione),
            testo(a.sIndirizzo),
            testo(a.sCivico),
            testo(a.sCap),
            testo(a.sCitta),
            testo(a.sProvincia),
            testo(a.sIndirizzoDest),
            testo(a.sCivicoDest),
            testo(a.sCapDest),
            testo(a.sCittaDest),
            testo(a.sProvinciaDest),
            testo(a.sCodiceFiscale),
            testo(a.sPartitaIva),
            testo(a.sTelUfficio),
            testo(a.sTelAbitazione),
            testo(a.sTelUfficio3),
            testo(a.sEmail),
            testo(a.sReferente),
            testo(a.sIban),
            testo(a.sFax),
            testo(a.sCell),
            testo(a.sDatiAutorizzazione),
            testo(a.sDocumentoRiconoscimento),
            riferimento(a.lPagamento),
            int(a.iListino),
            a.dSconto,
            a.bCtrlFido ? 1 : 0,
            a.bSegnala ? 1 : 0,
            QVariant::fromValue(a.cFido),
            a.dDataNascita && a.dDataNascita->isValid() ? QVariant(*a.dDataNascita)
                                                         : QVariant(QMetaType::fromType<QDate>()),
            testo(a.sCodiceExtra),
            riferimento(a.lBanca),
            riferimento(a.lFasciaCliente)};
}

} // namespace

QString formattaNumeroAnagrafica(qint32 lNumero, int iCifre)
{
    // Widened to 64 bits before the sign is dropped, since the positive of -2147483648 does not
    // fit in 32. The width counts digits only: with 5 digits, 42 gives "00042" and -42 gives
    // "-00042". A number longer than the width is kept whole.
    const QString n = QString::number(qAbs(qint64(lNumero))).rightJustified(iCifre, u'0');
    return lNumero < 0 ? u'-' + n : n;
}

// Gives the greatest number in use plus one, or -1 on failure. Outside a transaction no lock is
// taken, so the number is only a forecast that another program may use first; salva therefore asks
// again inside its own transaction.
qint32 getNewNumeroAnagrafica()
{
    const QString src = origineNumero();
    try {
        cAdoSqlServer& db = ado();
        const short tipo = db.TipoServer();
        const bool inSalvataggio = db.inTransaction();
        // salva already holds this lock when it gets here, and taking it again in the same
        // transaction does not block. The call covers callers that open a transaction without
        // locking first.
        if (inSalvataggio && !bloccaSequenza(db, src))
            return -1;
        bool letto = false;
        std::optional<qint64> ultimo = massimo(db, src, &letto);
        if (!letto)
            return -1;
        if (inSalvataggio && tipo == cAdoSqlServer::MySql) {
            // A MariaDB transaction reads from the snapshot of its first
            // read, which may be older than the parties other programs
            // committed before this one took the lock: those are read on a
            // connection of its own, which sees every committed row. This
            // connection's own rows, not committed yet, come from the first
            // read.
            cAdoSqlServer altra;
            altra.setTipoServer(tipo);
            const std::optional<qint64> confermato = massimo(altra, src, &letto);
            if (!letto)
                return -1;
            // The greater of the two readings wins. If this connection sees 120 and the other 123,
            // the next number is 124; if this transaction has itself inserted 125, the 125 stays
            // and the next is 126.
            if (confermato && (!ultimo || *confermato > *ultimo))
                ultimo = confermato;
        }
        // A table without numbers starts at 1.
        const qint64 nuovo = ultimo ? *ultimo + 1 : 1;
        // The sum is made in 64 bits, so a greatest number of 2147483647 gives 2147483648 and is
        // refused here instead of wrapping to a negative. A greatest number below zero, such as
        // -5, gives -4 and is refused too.
        if (nuovo > std::numeric_limits<qint32>::max() || nuovo < 1)
            throw cErrore(6, QStringLiteral("Overflow"), kModulo);
        return qint32(nuovo);
    } catch (...) {
        // The overflow thrown above also ends here: it is reported and becomes -1, which salva
        // treats as a failed save.
        segnalaEccezione(kModulo, QStringLiteral("getProgressivo"));
        return -1;
    }
}

// Loads one party by the first usable key, in the order RID, number, extra code; the later ones
// are then ignored. With lRid 7 and lNumero 12 only RID 7 is searched.
std::optional<cAnagrafica> Anagrafiche::leggi(qint32 lRid, qint32 lNumero, const QString& sCodiceExtra,
                                              const QString& sOrigine)
{
    QString condizione;
    QVariant parametro;
    if (lRid > 0) {
        condizione = QStringLiteral("A.RID = ?");
        parametro = lRid;
    } else if (lNumero > 0) {
        condizione = QStringLiteral("A.NUMERO = ?");
        parametro = lNumero;
    } else if (!sCodiceExtra.isEmpty()) {
        condizione = QStringLiteral("A.CODICEEXTRA = ?");
        parametro = sCodiceExtra;
    } else {
        // Without a usable key no query is run.
        return std::nullopt;
    }
    // The alias is needed because the joined tables have a RID of their own.
    QStringList colonne{QStringLiteral("A.RID")};
    for (const char* c : kColonne)
        colonne << QStringLiteral("A.") + QLatin1String(c);
    // The left joins keep a party whose payment, bank or customer band is Null or no longer
    // exists; its code and description then have no row to come from. Only the first row is read,
    // so the ordering makes the lowest RID win when several parties share a number or an extra
    // code.
    const QString sql = QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", "))
        + QStringLiteral(", P.CODICE AS CODPAGAMENTO, P.DESCRIZIONE AS DESCPAGAMENTO, B.CODICE AS CODBANCA, "
                         "B.DESCRIZIONE AS DESCBANCA, F.CODICE AS CODFASCIACLIENTE, F.DESCRIZIONE AS DESCFASCIACLIENTE "
                         "FROM ((Anagrafiche A LEFT JOIN Pagamenti P ON A.FK_PAGAMENTO = P.RID) "
                         "LEFT JOIN Banche B ON A.FK_BANCA = B.RID) "
                         "LEFT JOIN FasceClienti F ON A.FK_FASCIACLIENTE = F.RID WHERE ")
        + condizione + QStringLiteral(" ORDER BY A.RID");
    cAdoSqlServer& db = ado();
    RecordsetPtr rs = db.getNewRecordset(sql, {parametro}, sOrigine);
    // Stays empty both when no row matches and when the query fails, so the caller cannot tell the
    // two apart from the result.
    std::optional<cAnagrafica> out;
    if (rs && !rs->isEOF()) {
        cAnagrafica a;
        const cRecordset& r = *rs;
        a.lRid = qint32(r.integer(QStringLiteral("RID")));
        a.lNumero = qint32(r.integer(QStringLiteral("NUMERO")));
        a.sTipo = r.text(QStringLiteral("TIPO"));
        a.sDenominazione = r.text(QStringLiteral("DENOMINAZIONE"));
        a.sIndirizzo = r.text(QStringLiteral("INDIRIZZO"));
        a.sCivico = r.text(QStringLiteral("CIVICO"));
        a.sCap = r.text(QStringLiteral("CAP"));
        a.sCitta = r.text(QStringLiteral("CITTA"));
        a.sProvincia = r.text(QStringLiteral("PROVINCIA"));
        a.sIndirizzoDest = r.text(QStringLiteral("INDIRIZZODEST"));
        a.sCivicoDest = r.text(QStringLiteral("CIVICODEST"));
        a.sCapDest = r.text(QStringLiteral("CAPDEST"));
        a.sCittaDest = r.text(QStringLiteral("CITTADEST"));
        a.sProvinciaDest = r.text(QStringLiteral("PROVINCIADEST"));
        a.sCodiceFiscale = r.text(QStringLiteral("CFISCALE"));
        a.sPartitaIva = r.text(QStringLiteral("PIVA"));
        a.sTelUfficio = r.text(QStringLiteral("TELUFFICIO"));
        a.sTelAbitazione = r.text(QStringLiteral("TELABITAZIONE"));
        a.sTelUfficio3 = r.text(QStringLiteral("TELUFFICIO3"));
        a.sEmail = r.text(QStringLiteral("EMAIL"));
        a.sReferente = r.text(QStringLiteral("REFERENTE"));
        a.sIban = r.text(QStringLiteral("IBAN"));
        a.sFax = r.text(QStringLiteral("FAX"));
        a.sCell = r.text(QStringLiteral("CELL"));
        a.sDatiAutorizzazione = r.text(QStringLiteral("DATIAUTORIZZAZIONE"));
        a.sDocumentoRiconoscimento = r.text(QStringLiteral("DOCUMENTORICONOSCIMENTO"));
        // Null becomes 0, the reverse of riferimento, here and for the two keys below.
        a.lPagamento = r.isNull(QStringLiteral("FK_PAGAMENTO")) ? 0 : qint32(r.integer(QStringLiteral("FK_PAGAMENTO")));
        a.lBanca = r.isNull(QStringLiteral("FK_BANCA")) ? 0 : qint32(r.integer(QStringLiteral("FK_BANCA")));
        a.lFasciaCliente =
            r.isNull(QStringLiteral("FK_FASCIACLIENTE")) ? 0 : qint32(r.integer(QStringLiteral("FK_FASCIACLIENTE")));
        // These six texts come from the joined tables and are for display: valori does not write
        // them, so changing them in the record has no effect on a save.
        a.sCodPagamento = r.text(QStringLiteral("CODPAGAMENTO"));
        a.sDescPagamento = r.text(QStringLiteral("DESCPAGAMENTO"));
        a.sCodBanca = r.text(QStringLiteral("CODBANCA"));
        a.sDescBanca = r.text(QStringLiteral("DESCBANCA"));
        a.sCodFasciaCliente = r.text(QStringLiteral("CODFASCIACLIENTE"));
        a.sDescFasciaCliente = r.text(QStringLiteral("DESCFASCIACLIENTE"));
        a.iListino = qint16(r.integer(QStringLiteral("LISTINO")));
        a.dSconto = r.number(QStringLiteral("SCONTO"));
        // Only 1 counts as on, matching the 1/0 that valori writes.
        a.bCtrlFido = r.integer(QStringLiteral("CTRLFIDO")) == 1;
        a.cFido = r.money(QStringLiteral("FIDO"));
        a.bSegnala = r.integer(QStringLiteral("SEGNALA")) == 1;
        // A Null or invalid date leaves the optional empty, which valori writes back as Null.
        if (!r.isNull(QStringLiteral("DATANASCITA")) && r.date(QStringLiteral("DATANASCITA")).isValid())
            a.dDataNascita = r.date(QStringLiteral("DATANASCITA"));
        a.sCodiceExtra = r.text(QStringLiteral("CODICEEXTRA"));
        out = a;
    }
    chiudiRecordset(rs);
    db.disconnect();
    return out;
}

// Returns one message line for each missing mandatory field; an empty list means both are present.
// salva does not make this check itself.
QStringList Anagrafiche::righeObbligatorie(const QString& sTipo, const QString& sDenominazione)
{
    QStringList righe;
    if (sTipo.isEmpty())
        righe << rigaObbligatorio(QStringLiteral("Tipo"));
    // A name made only of blanks counts as missing, while the type is tested as it stands.
    if (sDenominazione.trimmed().isEmpty())
        righe << rigaObbligatorio(QStringLiteral("Denominazione"));
    return righe;
}

// Looks for another party of the same type holding either code and returns its number and name.
// The same code under a different type is no clash. An empty result means "none found" only when
// ok is true, so ok has to be read first.
std::optional<QString> Anagrafiche::altraConCodici(const QString& sCodiceFiscale, const QString& sPartitaIva,
                                                   const QString& sTipo, qint32 lRidEscluso, const QString& sOrigine,
                                                   bool* ok)
{
    *ok = true;
    // Two parties without codes are not duplicates of each other, so there is nothing to search.
    if (sCodiceFiscale.isEmpty() && sPartitaIva.isEmpty())
        return std::nullopt;
    // Conditions and parameters grow together because the markers are matched by position. With
    // both codes the values are type, tax code, VAT number, excluded RID; with only the VAT number
    // the second one drops out.
    QStringList alternative;
    QVariantList p{testo(sTipo)};
    if (!sCodiceFiscale.isEmpty()) {
        alternative << QStringLiteral("CFISCALE = ?");
        p << sCodiceFiscale;
    }
    if (!sPartitaIva.isEmpty()) {
        alternative << QStringLiteral("PIVA = ?");
        p << sPartitaIva;
    }
    // The party's own row is left out in the query: when it came first it
    // would hide another party holding the same code.
    p << (lRidEscluso > 0 ? lRidEscluso : 0);
    // The brackets around the alternatives are required: AND binds tighter than OR, and without
    // them a match on one code would escape the type or RID condition.
    const QString sql = QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE, CFISCALE, PIVA FROM Anagrafiche WHERE TIPO = ? AND (")
        + alternative.join(QStringLiteral(" OR ")) + QStringLiteral(") AND RID <> ? ORDER BY RID");
    cAdoSqlServer& db = ado();
    RecordsetPtr rs = db.getNewRecordset(sql, p, sOrigine);
    *ok = rs != nullptr;
    std::optional<QString> out;
    if (rs && !rs->isEOF())
        out = formattaNumeroAnagrafica(qint32(rs->integer(QStringLiteral("NUMERO")))) + QStringLiteral(" - ")
            + rs->text(QStringLiteral("DENOMINAZIONE"));
    chiudiRecordset(rs);
    db.disconnect();
    return out;
}

// Writes a new party when lRid is 0 or less, otherwise updates the row with that RID. The outcome
// tells a written row, a duplicate and a failure apart.
cEsitoAnagrafica Anagrafiche::salva(const cAnagrafica& a, const QString& sOrigine)
{
    cEsitoAnagrafica esito;
    // A text longer than its column is named with its field before anything
    // is written, not left to the database's own words.
    const QList<lunghezze::cTestoDaScrivere> testi = {
        {QStringLiteral("TIPO"), QStringLiteral("Tipo"), a.sTipo},
        {QStringLiteral("DENOMINAZIONE"), QStringLiteral("Denominazione"), a.sDenominazione},
        {QStringLiteral("INDIRIZZO"), QStringLiteral("Indirizzo"), a.sIndirizzo},
        {QStringLiteral("CIVICO"), QStringLiteral("Civico"), a.sCivico},
        {QStringLiteral("CAP"), QStringLiteral("C.A.P."), a.sCap},
        {QStringLiteral("CITTA"), QStringLiteral("Città"), a.sCitta},
        {QStringLiteral("PROVINCIA"), QStringLiteral("Provincia"), a.sProvincia},
        {QStringLiteral("INDIRIZZODEST"), QStringLiteral("Indirizzo di destinazione"), a.sIndirizzoDest},
        {QStringLiteral("CIVICODEST"), QStringLiteral("Civico di destinazione"), a.sCivicoDest},
        {QStringLiteral("CAPDEST"), QStringLiteral("C.A.P. di destinazione"), a.sCapDest},
        {QStringLiteral("CITTADEST"), QStringLiteral("Città di destinazione"), a.sCittaDest},
        {QStringLiteral("PROVINCIADEST"), QStringLiteral("Provincia di destinazione"), a.sProvinciaDest},
        {QStringLiteral("CFISCALE"), QStringLiteral("Codice Fiscale"), a.sCodiceFiscale},
        {QStringLiteral("PIVA"), QStringLiteral("Partita IVA"), a.sPartitaIva},
        {QStringLiteral("TELUFFICIO"), QStringLiteral("Telefono"), a.sTelUfficio},
        {QStringLiteral("TELABITAZIONE"), QStringLiteral("Telefono 2"), a.sTelAbitazione},
        {QStringLiteral("TELUFFICIO3"), QStringLiteral("Telefono 3"), a.sTelUfficio3},
        {QStringLiteral("EMAIL"), QStringLiteral("E-mail"), a.sEmail},
        {QStringLiteral("REFERENTE"), QStringLiteral("Nome Referente"), a.sReferente},
        {QStringLiteral("IBAN"), QStringLiteral("IBAN"), a.sIban},
        {QStringLiteral("FAX"), QStringLiteral("FAX"), a.sFax},
        {QStringLiteral("CELL"), QStringLiteral("Cellulare"), a.sCell},
        {QStringLiteral("DATIAUTORIZZAZIONE"), QStringLiteral("Autorizzazione"), a.sDatiAutorizzazione},
        {QStringLiteral("DOCUMENTORICONOSCIMENTO"), QStringLiteral("Documento di riconoscimento"),
         a.sDocumentoRiconoscimento},
        {QStringLiteral("CODICEEXTRA"), QStringLiteral("Codice Scheda"), a.sCodiceExtra},
    };
    // A text that is too long ends the save before any transaction starts, and the outcome goes
    // back as it was built.
    if (!lunghezze::controllaLunghezze(QStringLiteral("Anagrafiche"), testi))
        return esito;
    const QString srcCheck = kModulo + QStringLiteral(".checkCodFiscPIVA");
    cAdoSqlServer& db = ado();
    // The unit runs again whole after a deadlock: everything it hands out
    // is set afresh on each run.
    const bool scritto = eseguiTransazione(db, sOrigine, [&]() -> bool {
        esito = cEsitoAnagrafica();
        // The sequence's lock first: the checks and the number below see
        // every party committed before it, and another program saving at
        // the same moment waits for this one.
        if (!bloccaSequenza(db, sOrigine))
            return false;
        bool ok = false;
        const std::optional<QString> altra =
            altraConCodici(a.sCodiceFiscale, a.sPartitaIva, a.sTipo, a.lRid, srcCheck, &ok);
        if (!ok)
            return false;
        // The duplicate is noted in the outcome, which lives outside the unit and so survives the
        // false that ends it; the caller can then name the other party.
        if (altra) {
            esito.esito = cEsitoAnagrafica::Esito::Doppione;
            esito.sDoppione = *altra;
            return false;
        }
        QStringList colonne;
        for (const char* c : kColonne)
            colonne << QLatin1String(c);
        if (a.lRid <= 0) {
            // Taken only after the duplicate check and under the sequence's lock. A number already
            // in the record, perhaps a forecast shown earlier, is ignored for a new party.
            const qint32 numero = getNewNumeroAnagrafica();
            if (numero <= 0)
                return false;
            QStringList segni;
            for (qsizetype i = 0; i < colonne.size(); ++i)
                segni << QStringLiteral("?");
            const QString sql = QStringLiteral("INSERT INTO Anagrafiche (") + colonne.join(QStringLiteral(", "))
                + QStringLiteral(") VALUES (") + segni.join(QStringLiteral(", ")) + u')';
            const int lRid = db.getIDByInsert(sql, valori(a, numero), sOrigine, QStringLiteral("RID"),
                                              QStringLiteral("Anagrafiche"));
            if (lRid <= 0)
                return false;
            esito.lRid = lRid;
            esito.lNumero = numero;
        } else {
            QStringList coppie;
            for (const QString& c : std::as_const(colonne))
                coppie << c + QStringLiteral(" = ?");
            // An update rewrites every listed column, the number included. The record must
            // therefore be complete, as leggi returns it: a field left unset would overwrite the
            // stored value.
            QVariantList p = valori(a, a.lNumero);
            // The RID goes last because its marker, in the WHERE, follows all the column markers.
            p << a.lRid;
            if (!db.executeSQL(QStringLiteral("UPDATE Anagrafiche SET ") + coppie.join(QStringLiteral(", "))
                                   + QStringLiteral(" WHERE RID = ?"),
                               p, sOrigine))
                return false;
            esito.lRid = a.lRid;
            esito.lNumero = a.lNumero;
        }
        // Set only after the write has succeeded, so each earlier return leaves a different
        // outcome.
        esito.esito = cEsitoAnagrafica::Esito::Scritto;
        return true;
    });
    // The RID and number set by the unit stay in the outcome even then, so the caller must look at
    // esito before using them.
    if (!scritto && esito.esito == cEsitoAnagrafica::Esito::Scritto)
        esito.esito = cEsitoAnagrafica::Esito::Errore; // the commit failed
    return esito;
}

// Runs as a single statement without the sequence's lock. Numbers are derived from the greatest
// one present, so deleting the party with the highest number frees it: with 1 to 10 stored,
// removing 10 makes 10 the next number again.
bool Anagrafiche::elimina(qint32 lRid, const QString& sOrigine)
{
    return ado().executeSQL(QStringLiteral("DELETE FROM Anagrafiche WHERE RID = ?"), {lRid}, sOrigine);
}
