/*
 * Loads, checks, saves and deletes a journal entry whose lines are held as four slots, two debit
 * and two credit. A stored entry comes in through carica and then caricaDettagli, which needs the
 * key and the debit accounts that carica leaves in the object; getConti fills the slots from a
 * causal instead. The checks and salva all read the slots through righe, so what is tested for
 * balance is what gets written. Saving and deleting each run in one transaction, and salva changes
 * the object's key and number only after that has succeeded.
 */
#include "cPrimaNota.h"

#include "common/bEditori.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/cAdoSqlServer.h"
#include "common/bGlobali.h"
#include "platform/cMessages.h"
#include "rules/bNumerazione.h"
#include "rules/bScadenze.h"

namespace {

// Releases the connection on whichever return path is taken. Declare it before the recordset:
// locals are destroyed in reverse order, so the recordset goes first and the disconnect comes
// last.
struct cRilascia {
    ~cRilascia() { ado().disconnect(); }
};

// Null becomes 0, which the rest of the code reads as "none"; riferimento turns it back into Null
// on saving.
qint32 chiaveDi(const cRecordset& rs, const QString& c)
{
    return rs.isNull(c) ? 0 : qint32(rs.integer(c));
}

// Null counts as off, and a value other than 0 as on, so both 1 and -1 switch it on.
bool interruttore(const cRecordset& rs, const QString& c)
{
    return !rs.isNull(c) && rs.integer(c) != 0;
}

// sWhere is put into the statement as it stands and must come from the code, not from typed text.
// lKey is bound once for each question mark in it, so a condition may test the same key against
// several columns but cannot take a second value. Of several matches the one with the lowest RID
// is returned. The result is empty both when nothing matches and when the query fails.
std::optional<DocumentoCollegato> leggiDocumento(const QString& sWhere, qint32 lKey, const QString& sOrigine)
{
    cRilascia rilascio;
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT M.RID, M.PROGRESSIVO, M.DATA, TD.CODICE, TD.DESCRIZIONE FROM Movimenti M "
                       "INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID WHERE ")
            + sWhere + QStringLiteral(" ORDER BY M.RID"),
        QVariantList(sWhere.count(u'?'), lKey), sOrigine);
    std::optional<DocumentoCollegato> d;
    if (rs && !rs->isEOF()) {
        DocumentoCollegato doc;
        doc.lRid = qint32(rs->integer(QStringLiteral("RID")));
        doc.lProgressivo = qint32(rs->integer(QStringLiteral("PROGRESSIVO")));
        doc.data = rs->value(QStringLiteral("DATA"));
        doc.sCodiceTipo = rs->text(QStringLiteral("CODICE"));
        doc.sDescrizioneTipo = rs->text(QStringLiteral("DESCRIZIONE"));
        d = doc;
    }
    chiudiRecordset(rs);
    return d;
}

// A reference column: Null for 0 or less.
QVariant riferimento(qint32 lChiave)
{
    return lChiave > 0 ? QVariant(lChiave) : QVariant();
}

// An invalid date is stored as Null.
QVariant dataSql(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Accepts what leggiDataOra can read and keeps only the day, dropping a time if there is one.
std::optional<QDate> dataDaTesto(const QString& s)
{
    const auto d = leggiDataOra(s.trimmed());
    if (!d || !d->date().isValid())
        return std::nullopt;
    return d->date();
}

} // namespace

// Gives one line of text for each thing that is missing or does not agree; an empty list means the
// entry may go on to be saved. It works on the box texts alone and does not touch the database.
QStringList righeObbligatoriePrimaNota(const QString& sProgressivo, qint32 lCausale, const QString& sData,
                                       const QString& sAnno, const QString& sDataValuta, bool bGeneraScad,
                                       qint32 lPagamento)
{
    QStringList righe;
    if (sProgressivo.trimmed().isEmpty())
        righe << rigaObbligatorio(QStringLiteral("Progressivo"));
    if (lCausale <= 0)
        righe << rigaObbligatorio(QStringLiteral("Causale"));
    const auto data = dataDaTesto(sData);
    // The year is compared only when the date can be read, so a bad date gives one line and not
    // two. A date of 05/01/2024 with year "2023" gives the mismatch line.
    if (!data)
        righe << rigaObbligatorio(QStringLiteral("Data"));
    else if (data->year() != qint64(valTesto(sAnno)))
        righe << QStringLiteral(" - Campo [Anno] e Campo [Data] Incongruenti.");
    if (!dataDaTesto(sDataValuta))
        righe << rigaObbligatorio(QStringLiteral("Data Valuta"));
    // Payment terms are required only when the causal generates due dates.
    if (bGeneraScad && lPagamento <= 0)
        righe << rigaObbligatorio(QStringLiteral("Pagamento"));
    return righe;
}

// Looks for an entry that already has this document number for the same counterpart, causal and
// year, and describes the one with the lowest RID. An empty text means there is nothing to warn
// of. The entry being edited is not left out of the search, so a caller checking a stored entry
// can be given that same entry.
QString messaggioNumDocumento(const QString& sNumero, qint32 lAnagrafe, qint32 lCausale, const QString& sAnno,
                              const QString& sOrigine)
{
    cRilascia rilascio;
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT pn.PROGRESSIVO, pn.DESCRIZIONE, pn.NUMDOCUMENTO, an.DENOMINAZIONE "
                       "FROM PrimaNota pn INNER JOIN Anagrafiche an ON pn.FK_ANAGRAFE = an.RID "
                       "WHERE pn.NUMDOCUMENTO = ? AND pn.FK_ANAGRAFE = ? AND pn.FK_CAUSALE = ? AND pn.ANNO = ? "
                       "ORDER BY pn.RID"),
        {sNumero, lAnagrafe, lCausale, qint32(valTesto(sAnno))}, sOrigine);
    QString msg;
    if (rs && !rs->isEOF()) {
        msg = QStringLiteral("Attenzione il numero di riferimento [") + sNumero
            + QStringLiteral("] è già in uso per il seguente movimento di Prima Nota: ") + u'\n'
            + QStringLiteral("Nr° ")
            + QStringLiteral("%1").arg(rs->isNull(QStringLiteral("PROGRESSIVO")) ? 0 : rs->integer(QStringLiteral("PROGRESSIVO")),
                                       4, 10, QLatin1Char('0'))
            + u' ' + rs->text(QStringLiteral("DESCRIZIONE")) + QStringLiteral(" - Contropartita: ")
            + rs->text(QStringLiteral("DENOMINAZIONE"));
    }
    chiudiRecordset(rs);
    return msg;
}

// Compares the chosen causal with the marker of the one already loaded; a blank marker counts as
// 0. Causal 5 with marker "5" needs no loading, while causal 5 with a blank marker does.
bool causaleDaCaricare(qint32 lCausale, const QString& sMarcatore)
{
    const qint64 marcatore = sMarcatore.trimmed().isEmpty() ? 0 : qint64(valTesto(sMarcatore));
    return qint64(lCausale) != marcatore;
}

// An amount can be filled in by itself only on a side with a single usable slot. With both debit
// slots usable the split between them is unknown, so the debit side is left out; the credit side
// is judged separately.
QList<int> slotPerImporto(const std::array<bool, 4>& usabili)
{
    QList<int> l;
    if (usabili[kDare1] && !usabili[kDare2])
        l << kDare1;
    if (usabili[kAvere1] && !usabili[kAvere2])
        l << kAvere1;
    return l;
}

// Places the stored lines in the slots, in the order given: the first two debit lines and the
// first two credit lines. Lines of 100 debit, 22 debit and 122 credit fill the first debit, second
// debit and first credit slots. A further line on a side already full gets no slot.
SlotPrimaNota collocaRighe(const QList<RigaDettaglio>& righe, qint32 lCausaleDare1, qint32 lCausaleDare2)
{
    SlotPrimaNota slot;
    int dare = 0, avere = 0;
    for (const RigaDettaglio& r : righe) {
        // A line whose debit column is Null is passed over. The lines written by scriviDettagli
        // carry a zero there instead, so they are read back.
        if (!r.dare.isValid() || r.dare.isNull())
            continue;
        const Currency cDare = getValoreCurrency(r.dare);
        const Currency cAvere = (r.avere.isValid() && !r.avere.isNull()) ? getValoreCurrency(r.avere) : Currency();
        bool bDare = cDare != Currency();
        // With both amounts at zero the figures do not tell the side, so the account decides: one
        // of the causal's two debit accounts makes it a debit line, anything else a credit line.
        if (!bDare && cAvere == Currency())
            bDare = r.lConto > 0 && (r.lConto == lCausaleDare1 || r.lConto == lCausaleDare2);
        int indice;
        if (bDare) {
            if (++dare > 2)
                continue;
            indice = dare == 1 ? kDare1 : kDare2;
        } else {
            if (++avere > 2)
                continue;
            indice = avere == 1 ? kAvere1 : kAvere2;
        }
        SlotConto& s = slot[size_t(indice)];
        s.lConto = r.lConto;
        s.sCodice = r.sCodice;
        s.sDescrizione = r.sDescrizione;
        s.importo = bDare ? cDare : cAvere;
        s.bUsabile = true;
    }
    return slot;
}

void cPrimaNota::pulisciSlot()
{
    slot = SlotPrimaNota();
}

// Finds the entry by key when lKey is above 0, otherwise by year and number; with neither it
// answers NonTrovata without a query. The fields are assigned only once a row has been found, so
// after Errore or NonTrovata the object still holds what it had before. The lines are not read
// here: the slots come out empty and caricaDettagli has to follow.
cPrimaNota::Esito cPrimaNota::carica(qint32 lKey, qint32 lNumero, int iAnno, const QString& sOrigine)
{
    QString sql = QStringLiteral(
        "SELECT pn.RID, pn.Progressivo, pn.Data, pn.DataValuta, pn.FK_Causale, ca.Codice AS CodCausale, "
        "ca.Descrizione AS DescCausale, pn.FK_Anagrafe, co.Numero AS CodContatto, co.Denominazione AS DescContatto, "
        "pn.FK_CentroCosto, cc.Codice AS CodCentroCosto, cc.Descrizione AS DescCentroCosto, pn.CodicePartita, "
        "pn.Descrizione, pn.Riferimenti, pn.Importo, pn.RifMovimento, pn.NumDocumento, pn.FK_Pagamento, "
        "p.Codice AS CodPagamento, p.Descrizione AS DescPagamento, ca.GeneraScad, ca.ScadenzeNegative, "
        "ca.FK_ContoDare1, ca.FK_ContoDare2 "
        "FROM ((((PrimaNota pn INNER JOIN Causali ca ON pn.FK_Causale = ca.RID) "
        "LEFT JOIN Anagrafiche co ON pn.FK_Anagrafe = co.RID) "
        "LEFT JOIN CentriCosto cc ON pn.FK_CentroCosto = cc.RID) "
        "LEFT JOIN Pagamenti p ON pn.FK_Pagamento = p.RID) WHERE ");
    QVariantList valori;
    if (lKey > 0) {
        sql += QStringLiteral("pn.RID = ?");
        valori << lKey;
    } else if (lNumero > 0) {
        sql += QStringLiteral("pn.ANNO = ? AND pn.Progressivo = ?");
        valori << iAnno << lNumero;
    } else {
        return Esito::NonTrovata;
    }
    cRilascia rilascio;
    RecordsetPtr rs = ado().getNewRecordset(sql, valori, sOrigine);
    if (!rs)
        return Esito::Errore;
    if (rs->isEOF()) {
        chiudiRecordset(rs);
        return Esito::NonTrovata;
    }
    const cRecordset& r = *rs;
    lRid = chiaveDi(r, QStringLiteral("RID"));
    lProgressivo = chiaveDi(r, QStringLiteral("Progressivo"));
    dData = r.isNull(QStringLiteral("Data")) ? QDate() : r.date(QStringLiteral("Data"));
    dDataValuta = r.isNull(QStringLiteral("DataValuta")) ? QDate() : r.date(QStringLiteral("DataValuta"));
    lCausale = chiaveDi(r, QStringLiteral("FK_Causale"));
    sCodCausale = r.text(QStringLiteral("CodCausale"));
    sDescCausale = r.text(QStringLiteral("DescCausale"));
    lAnagrafe = chiaveDi(r, QStringLiteral("FK_Anagrafe"));
    numeroAnagrafe = r.value(QStringLiteral("CodContatto"));
    sDescAnagrafe = r.text(QStringLiteral("DescContatto"));
    lCentroCosto = chiaveDi(r, QStringLiteral("FK_CentroCosto"));
    sCodCentroCosto = r.text(QStringLiteral("CodCentroCosto"));
    sDescCentroCosto = r.text(QStringLiteral("DescCentroCosto"));
    lPagamento = chiaveDi(r, QStringLiteral("FK_Pagamento"));
    sCodPagamento = r.text(QStringLiteral("CodPagamento"));
    sDescPagamento = r.text(QStringLiteral("DescPagamento"));
    sDescrizione = r.text(QStringLiteral("Descrizione"));
    sRiferimenti = r.text(QStringLiteral("Riferimenti"));
    sCodicePartita = r.text(QStringLiteral("CodicePartita"));
    // An entry without an amount stays apart from one of zero: diversaDaImporto skips the first
    // and compares the second.
    if (r.isNull(QStringLiteral("Importo")))
        importo.reset();
    else
        importo = r.money(QStringLiteral("Importo"));
    // No linked movement is -1 here, where the other keys use 0; riferimento writes Null for both.
    lRifMovimento = r.isNull(QStringLiteral("RifMovimento")) ? -1 : chiaveDi(r, QStringLiteral("RifMovimento"));
    sNumDocumento = r.text(QStringLiteral("NumDocumento"));
    bGeneraScad = interruttore(r, QStringLiteral("GeneraScad"));
    bScadenzeNegative = interruttore(r, QStringLiteral("ScadenzeNegative"));
    lCausaleDare1 = chiaveDi(r, QStringLiteral("FK_ContoDare1"));
    lCausaleDare2 = chiaveDi(r, QStringLiteral("FK_ContoDare2"));
    // The slots, the linked document and the causal marker belong to the entry held before, so
    // they are brought into line with the new one.
    lCausaleCaricata = lCausale;
    documento.reset();
    pulisciSlot();
    chiudiRecordset(rs);
    return Esito::Trovata;
}

// Call it after carica: it reads the lines of lRid and uses the causal's debit accounts to place
// lines with no amount. The slots are cleared first, so a failed query leaves them empty and not
// filled with another entry's lines.
bool cPrimaNota::caricaDettagli(const QString& sOrigine)
{
    pulisciSlot();
    cRilascia rilascio;
    // Reading by RID gives the lines in key order, which decides who takes the first and the
    // second slot of a side.
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT pnd.RID, pnd.FK_Conto, pc.Codice, pc.Descrizione, pnd.Dare, pnd.Avere "
                       "FROM PrimaNotaDettagli pnd INNER JOIN PianoConti pc ON pnd.FK_Conto = pc.RID "
                       "WHERE pnd.FK_PrimaNota = ? ORDER BY pnd.RID"),
        {lRid}, sOrigine);
    if (!rs)
        return false;
    QList<RigaDettaglio> righe;
    for (; !rs->isEOF(); rs->MoveNext()) {
        RigaDettaglio r;
        r.lRid = qint32(rs->integer(QStringLiteral("RID")));
        r.lConto = qint32(rs->integer(QStringLiteral("FK_Conto")));
        r.sCodice = rs->text(QStringLiteral("Codice"));
        r.sDescrizione = rs->text(QStringLiteral("Descrizione"));
        r.dare = rs->isNull(QStringLiteral("Dare")) ? QVariant() : rs->value(QStringLiteral("Dare"));
        r.avere = rs->isNull(QStringLiteral("Avere")) ? QVariant() : rs->value(QStringLiteral("Avere"));
        righe << r;
    }
    chiudiRecordset(rs);
    slot = collocaRighe(righe, lCausaleDare1, lCausaleDare2);
    return true;
}

std::optional<DocumentoCollegato> cPrimaNota::documentoPerChiave(qint32 lRidDocumento, const QString& sOrigine)
{
    return leggiDocumento(QStringLiteral("M.RID = ?"), lRidDocumento, sOrigine);
}

// A document can point to the entry either as its own registration or as its payment; both columns
// are tested against the same key.
std::optional<DocumentoCollegato> cPrimaNota::documentoPerPrimaNota(qint32 lRidPN, const QString& sOrigine)
{
    return leggiDocumento(QStringLiteral("M.FK_PRIMANOTA = ? OR M.FK_PNPAGAMENTO = ?"), lRidPN, sOrigine);
}


// Replaces the four slots with the accounts set on the causal, each with a zero amount, so amounts
// entered before are lost. Slots for which the causal names no account stay empty and unusable.
bool cPrimaNota::getConti(qint32 lCausaleNuova, const QString& sModulo)
{
    try {
        pulisciSlot();
        cRilascia rilascio;
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT c.FK_CONTODARE1, d1.CODICE AS Dare1, d1.DESCRIZIONE AS DescDare1, "
                           "c.FK_CONTODARE2, d2.CODICE AS Dare2, d2.DESCRIZIONE AS DescDare2, "
                           "c.FK_CONTOAVERE1, a1.CODICE AS Avere1, a1.DESCRIZIONE AS DescAvere1, "
                           "c.FK_CONTOAVERE2, a2.CODICE AS Avere2, a2.DESCRIZIONE AS DescAvere2 "
                           "FROM ((((Causali c LEFT JOIN PianoConti d1 ON c.FK_CONTODARE1 = d1.RID) "
                           "LEFT JOIN PianoConti d2 ON c.FK_CONTODARE2 = d2.RID) "
                           "LEFT JOIN PianoConti a1 ON c.FK_CONTOAVERE1 = a1.RID) "
                           "LEFT JOIN PianoConti a2 ON c.FK_CONTOAVERE2 = a2.RID) WHERE c.RID = ?"),
            {lCausaleNuova}, sModulo + QStringLiteral(".getConti"));
        if (rs && !rs->isEOF()) {
            // The order of the names is the order of the slots, debit first and then credit, and
            // righe relies on it when it takes positions 0 and 1 as debit. codici also builds the
            // description column: "Dare1" gives "DescDare1".
            const char* chiavi[4] = {"FK_CONTODARE1", "FK_CONTODARE2", "FK_CONTOAVERE1", "FK_CONTOAVERE2"};
            const char* codici[4] = {"Dare1", "Dare2", "Avere1", "Avere2"};
            for (int i = 0; i < 4; ++i) {
                const QString k = QLatin1String(chiavi[i]);
                if (rs->isNull(k))
                    continue;
                SlotConto& s = slot[size_t(i)];
                s.lConto = qint32(rs->integer(k));
                s.sCodice = rs->text(QLatin1String(codici[i]));
                s.sDescrizione = rs->text(QStringLiteral("Desc") + QLatin1String(codici[i]));
                s.importo = Currency();
                s.bUsabile = true;
            }
        }
        chiudiRecordset(rs);
        lCausaleCaricata = lCausaleNuova;
        return true;
    } catch (...) {
        // The connection guard lives inside the try block, so the connection has already been
        // released when the exception is reported.
        segnalaEccezione(sModulo, QStringLiteral("getConti"));
        return false;
    }
}

// The lines to check and to save, in slot order. A slot without an account is dropped even if it
// holds an amount, while one with an account and a zero amount is kept.
QList<RigaPrimaNota> cPrimaNota::righe() const
{
    QList<RigaPrimaNota> l;
    for (int i = 0; i < 4; ++i) {
        const SlotConto& s = slot[size_t(i)];
        if (s.lConto <= 0)
            continue;
        RigaPrimaNota r;
        r.lConto = s.lConto;
        r.bDare = i < 2;
        r.importo = s.importo;
        l << r;
    }
    return l;
}

// pMessaggio may be null; it is written only when the two sides differ, so a caller must not
// expect it to be cleared on success.
bool cPrimaNota::bilanciata(QString* pMessaggio) const
{
    Currency dare, avere;
    if (righeBilanciate(righe(), &dare, &avere))
        return true;
    if (pMessaggio)
        *pMessaggio = messaggioSbilancio(dare, avere);
    return false;
}

// Compares both totals with the entry's amount, so balanced lines can still differ from it: 122 on
// each side against an amount of 120 gives true. Without an amount there is nothing to compare and
// the answer is false.
bool cPrimaNota::diversaDaImporto() const
{
    if (!importo)
        return false;
    Currency dare, avere;
    righeBilanciate(righe(), &dare, &avere);
    return dare != *importo || avere != *importo;
}

namespace {

// The lines of the entry, rewritten from the slots.
bool scriviDettagli(qint32 lRidPN, const QList<RigaPrimaNota>& righe, const QString& sModulo)
{
    const QString src = sModulo + QStringLiteral(".saveDettagli");
    try {
        // Removing the old lines first means that a slot emptied since the last save leaves no
        // line behind. This must run inside the caller's transaction, or a failed insert would
        // leave the entry with only part of its lines.
        if (!ado().executeSQL(QStringLiteral("DELETE FROM PrimaNotaDettagli WHERE FK_PrimaNota = ?"), {lRidPN}, src))
            return false;
        for (const RigaPrimaNota& r : righe) {
            // The side not used gets zero and not Null, because collocaRighe skips a line whose
            // debit is Null when the entry is loaded again.
            const QVariant dare = QVariant::fromValue(r.bDare ? r.importo : Currency());
            const QVariant avere = QVariant::fromValue(r.bDare ? Currency() : r.importo);
            if (!ado().executeSQL(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) "
                                                 "VALUES (?, ?, ?, ?)"),
                                  {lRidPN, r.lConto, dare, avere}, src))
                return false;
        }
        return true;
    } catch (...) {
        segnalaEccezione(sModulo, QStringLiteral("saveDettagli"));
        return false;
    }
}

} // namespace

// Writes the entry, its lines and its due dates together, as an insert when lRid is 0 or less and
// as an update otherwise. Balance and required fields are not tested here, so the caller runs
// bilanciata and righeObbligatoriePrimaNota beforehand.
cEsitoRegola cPrimaNota::salva(const QString& sModulo)
{
    const QString src = sModulo + QStringLiteral(".saveRecord");
    const QList<RigaPrimaNota> linee = righe();
    cEsitoRegola esito = cEsitoRegola::fallito();
    qint32 lChiave = lRid;
    qint32 lNumero = lProgressivo;
    const bool fatto = eseguiTransazione(ado(), src, [&]() -> bool {
        // The body works on copies set afresh from the object, so nothing from an abandoned run
        // carries over.
        esito = cEsitoRegola::fallito();
        lChiave = lRid;
        lNumero = lProgressivo;
        const QVariant anno = dData.isValid() ? QVariant(dData.year()) : QVariant(QMetaType::fromType<int>());
        // These ten values follow the column order from Data to Importo, which the UPDATE and the
        // INSERT share. A column added here must go in the same place in both statements; the
        // values that differ are appended after them.
        const QVariantList colonne{dataSql(dData),
                                   dataSql(dDataValuta),
                                   riferimento(lCausale),
                                   riferimento(lAnagrafe),
                                   riferimento(lCentroCosto),
                                   sCodicePartita,
                                   sDescrizione,
                                   sRiferimenti,
                                   sNumDocumento,
                                   importo ? QVariant::fromValue(*importo) : QVariant()};
        if (lRid > 0) {
            // Read under a lock that lasts to the end of the save: an entry
            // another program deleted meanwhile is not written again, and its
            // year says whether the number still holds.
            const QString blocco = ado().TipoServer() == cAdoSqlServer::MySql ? QStringLiteral(" FOR UPDATE") : QString();
            RecordsetPtr rs = ado().getNewRecordset(
                QStringLiteral("SELECT Data, ANNO FROM PrimaNota WHERE RID = ?") + blocco, {lRid}, src);
            if (!rs)
                return false;
            const bool esiste = !rs->isEOF();
            int vecchioAnno = 0;
            if (esiste) {
                // ANNO is preferred and the year of the date stands in when it is Null. With
                // neither, the old year stays 0, which differs from the year of the new date and
                // so leads to a new number.
                if (!rs->isNull(QStringLiteral("ANNO")))
                    vecchioAnno = int(rs->integer(QStringLiteral("ANNO")));
                else if (!rs->isNull(QStringLiteral("Data")))
                    vecchioAnno = rs->date(QStringLiteral("Data")).year();
            }
            chiudiRecordset(rs);
            if (!esiste) {
                esito = cEsitoRegola::conMessaggio(messaggioPrimaNotaInesistente(lRid));
                return false;
            }
            // Numbers are unique within a year: an entry moved into another
            // year takes the next number there.
            if (!dData.isValid() || vecchioAnno != dData.year()) {
                // Entry 15 of 2023 stays 15 when its date moves within 2023, but takes the next
                // number of 2024 when moved there. An entry without a valid date also asks for a
                // number.
                lNumero = getNewProgressivoPrimaNota(dData);
                if (lNumero == -1)
                    return false;
            }
            QVariantList valori{lNumero};
            // RifMovimento is not among the updated columns, so the stored link to a movement
            // stays as it was at the insert.
            valori << colonne << riferimento(lPagamento) << anno << lRid;
            if (!ado().executeSQL(QStringLiteral("UPDATE PrimaNota SET Progressivo = ?, Data = ?, DataValuta = ?, "
                                                 "FK_Causale = ?, FK_Anagrafe = ?, FK_CentroCosto = ?, "
                                                 "CodicePartita = ?, Descrizione = ?, Riferimenti = ?, "
                                                 "NumDocumento = ?, Importo = ?, FK_Pagamento = ?, ANNO = ? "
                                                 "WHERE RID = ?"),
                                  valori, src))
                return false;
        } else {
            lNumero = getNewProgressivoPrimaNota(dData);
            if (lNumero == -1)
                return false;
            QVariantList valori{lNumero};
            valori << colonne << riferimento(lRifMovimento) << riferimento(lPagamento) << anno;
            lChiave = ado().getIDByInsert(
                QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, DataValuta, FK_Causale, FK_Anagrafe, "
                               "FK_CentroCosto, CodicePartita, Descrizione, Riferimenti, NumDocumento, Importo, "
                               "RifMovimento, FK_Pagamento, ANNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                valori, src, QStringLiteral("RID"), QStringLiteral("PrimaNota"));
            if (lChiave < 1)
                return false;
        }
        // The lines need the entry's key, which for a new entry exists only after the insert
        // above.
        if (!scriviDettagli(lChiave, linee, sModulo))
            return false;
        // On every save, whatever the causal says of due dates: without
        // payment terms the entry keeps none.
        if (!generaScadenzePagamento(lChiave, lPagamento, importo.value_or(Currency()), dDataValuta,
                                     bScadenzeNegative))
            return false;
        esito = cEsitoRegola::fatto(lChiave);
        return true;
    });
    if (!fatto) {
        // A commit that failed has been reported like any statement.
        return esito.ok() ? cEsitoRegola::fallito() : esito;
    }
    // Set only after the transaction has succeeded. Had a failed insert left its key here, the
    // next attempt would try to update a row that does not exist.
    lRid = lChiave;
    lProgressivo = lNumero;
    return esito;
}

// Needs a transaction already opened by the caller, since the lock has to last until the commit.
// bManca tells an entry that is no longer there from a statement that failed; both return false,
// and no message is shown here.
bool cPrimaNota::eliminaNellaTransazione(qint32 lRidPN, const QString& sOrigine, bool& bManca)
{
    // The entry first, under lock to the commit (FOR UPDATE on MariaDB;
    // SQLite's write transaction holds the file): one another program
    // deleted meanwhile is said so and nothing is touched.
    bManca = false;
    const QString blocco = ado().TipoServer() == cAdoSqlServer::MySql ? QStringLiteral(" FOR UPDATE") : QString();
    RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT RID FROM PrimaNota WHERE RID = ?") + blocco,
                                            {lRidPN}, sOrigine);
    if (!rs)
        return false;
    bManca = rs->isEOF();
    chiudiRecordset(rs);
    if (bManca)
        return false;
    // The schema's cascades would do the same; the statements keep the
    // order the program has always followed.
    const char* istruzioni[] = {
        "UPDATE Movimenti SET FK_PRIMANOTA = Null WHERE FK_PRIMANOTA = ?",
        "UPDATE Movimenti SET FK_PNPagamento = Null WHERE FK_PNPagamento = ?",
        "DELETE FROM PrimaNotaDettagli WHERE FK_PrimaNota = ?",
        "DELETE FROM Scadenze WHERE FK_PrimaNota = ?",
        "DELETE FROM PrimaNota WHERE RID = ?",
    };
    // References in Movimenti are cleared and dependent rows deleted before the entry itself, so
    // nothing points to it when it goes. Each statement takes the key once, and the first failure
    // ends the work with false so that the caller's transaction does not go through.
    for (const char* sql : istruzioni)
        if (!ado().executeSQL(QLatin1String(sql), {lRidPN}, sOrigine))
            return false;
    return true;
}

bool cPrimaNota::elimina(qint32 lRidPN, const QString& sModulo)
{
    const QString src = sModulo + QStringLiteral(".deleteRecord");
    bool bManca = false;
    const bool ok =
        eseguiTransazione(ado(), src, [&]() -> bool { return eliminaNellaTransazione(lRidPN, src, bManca); });
    // The notice waits until the transaction is over, so no lock is held while the user reads it.
    // For other failures only false is returned here.
    if (!ok && bManca)
        MsgBox(messaggioPrimaNotaDaEliminareInesistente(lRidPN), MsgButtons::Ok, MsgIcon::Exclamation);
    return ok;
}

// Callers that run eliminaNellaTransazione inside a transaction of their own can show this text
// when bManca comes back true.
QString messaggioPrimaNotaDaEliminareInesistente(qint32 lRidPN)
{
    return QStringLiteral("La registrazione di Prima Nota da eliminare non esiste più (RID %1).").arg(lRidPN);
}
