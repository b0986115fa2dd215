#include "cPrimaNota.h"

#include "common/bFormattazione.h"
#include "common/cAdoSqlServer.h"
#include "common/bGlobali.h"

namespace {

struct cRilascia {
    ~cRilascia() { ado().disconnect(); }
};

qint32 chiaveDi(const cRecordset& rs, const QString& c)
{
    return rs.isNull(c) ? 0 : qint32(rs.integer(c));
}

bool interruttore(const cRecordset& rs, const QString& c)
{
    return !rs.isNull(c) && rs.integer(c) != 0;
}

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

} // namespace

SlotPrimaNota collocaRighe(const QList<RigaDettaglio>& righe, qint32 lCausaleDare1, qint32 lCausaleDare2)
{
    SlotPrimaNota slot;
    int dare = 0, avere = 0;
    for (const RigaDettaglio& r : righe) {
        if (!r.dare.isValid() || r.dare.isNull())
            continue;
        const Currency cDare = getValoreCurrency(r.dare);
        const Currency cAvere = (r.avere.isValid() && !r.avere.isNull()) ? getValoreCurrency(r.avere) : Currency();
        bool bDare = cDare != Currency();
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
    if (r.isNull(QStringLiteral("Importo")))
        importo.reset();
    else
        importo = r.money(QStringLiteral("Importo"));
    lRifMovimento = r.isNull(QStringLiteral("RifMovimento")) ? -1 : chiaveDi(r, QStringLiteral("RifMovimento"));
    sNumDocumento = r.text(QStringLiteral("NumDocumento"));
    bGeneraScad = interruttore(r, QStringLiteral("GeneraScad"));
    bScadenzeNegative = interruttore(r, QStringLiteral("ScadenzeNegative"));
    lCausaleDare1 = chiaveDi(r, QStringLiteral("FK_ContoDare1"));
    lCausaleDare2 = chiaveDi(r, QStringLiteral("FK_ContoDare2"));
    lCausaleCaricata = lCausale;
    documento.reset();
    pulisciSlot();
    chiudiRecordset(rs);
    return Esito::Trovata;
}

bool cPrimaNota::caricaDettagli(const QString& sOrigine)
{
    pulisciSlot();
    cRilascia rilascio;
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

std::optional<DocumentoCollegato> cPrimaNota::documentoPerPrimaNota(qint32 lRidPN, const QString& sOrigine)
{
    return leggiDocumento(QStringLiteral("M.FK_PRIMANOTA = ? OR M.FK_PNPAGAMENTO = ?"), lRidPN, sOrigine);
}
