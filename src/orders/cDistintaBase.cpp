/*
 * Loads, checks, saves and deletes a bill of materials, held as card fields and a list of lines.
 * saveRecord validates first, then in one transaction writes the head, the lines through
 * saveDettagli and the bill's product record, and finally reloads the card. showData sets lblRID
 * before it calls showDettagli, which finds the lines through chiave(). showDettagli records each
 * line's stored position in m_posCaricate, and saveDettagli uses it to skip lines that did not
 * move. The message boxes come before or after a transaction, so that no lock waits for the user's
 * answer.
 */
#include "cDistintaBase.h"

#include "orders/bBarcodeDistinta.h"
#include "orders/bDistintaProdotto.h"

#include "common/bEditori.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "rules/bPesoColli.h"
#include "rules/bPrezzi.h"

#include <QVariant>
#include <QVariantList>
#include <cmath>
#include <optional>

namespace {

// A key for a statement: Null when it is 0 or less.
QVariant chiaveONull(qint32 l)
{
    return l > 0 ? QVariant(l) : QVariant();
}

// The integer value of a tag: "-1" gives -1, an empty tag or one that is
// not a number 0.
qint32 interoDaTag(const QString& sTag)
{
    bool ok = false;
    const qint32 l = sTag.trimmed().toInt(&ok);
    return ok ? l : 0;
}

// A NULL column, such as the LEFT JOINs give when no category, group or unit is set, becomes an
// empty text.
QString testo(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// NULL becomes 0, which chiaveONull turns back into NULL, so a missing key survives loading and
// saving.
qint32 intero(const QVariant& v)
{
    return v.isNull() ? 0 : qint32(v.toLongLong());
}

// A free line is recognised by the first character of its code. The test for an empty gRigaLibera
// is needed because in Qt every text starts with the empty one, and all lines would then count as
// free. The answer decides whether a line's price is stored or looked up.
bool rigaLibera(const QString& sCodice)
{
    return !gRigaLibera.isEmpty() && sCodice.startsWith(gRigaLibera.left(1));
}

const QString kNonEsiste = QStringLiteral("La Distinta Base da salvare non esiste più.");
const QString kNonEsisteEliminare = QStringLiteral("La Distinta Base da eliminare non esiste più.");

// Whether the bill's row is there, read under lock inside the caller's
// transaction. nullopt when the query failed (reported).
std::optional<bool> distintaEsistente(qint32 lRid, const QString& src)
{
    cAdoSqlServer& db = ado();
    RecordsetPtr rs = db.getNewRecordset(
        QStringLiteral("SELECT RID FROM DistintaBase WHERE RID = ?")
            + (db.TipoServer() == cAdoSqlServer::MySql ? QStringLiteral(" FOR UPDATE") : QString()),
        {lRid}, src);
    if (!rs)
        return std::nullopt;
    const bool b = !rs->isEOF();
    chiudiRecordset(rs);
    return b;
}
const QString kNessunaIva =
    QStringLiteral("Impossibile salvare la Distinta Base: nessuna riga ha un'aliquota IVA maggiore di zero.");

} // namespace

// A list passed in is only pointed to, so it must outlive the card. Without one the card works on
// its own m_righeProprie.
cDistintaBase::cDistintaBase(cRigheDistinta* righe) : m_righe(righe ? righe : &m_righeProprie)
{
}

// The key lives as text in lblRID. A new card holds "-1" and an unreadable text gives 0; both mean
// "not stored", because the callers test for a key above 0.
qint32 cDistintaBase::chiave() const
{
    return interoDaTag(lblRID);
}

// The missing fields are gathered first, so that one message names them all.
bool cDistintaBase::controllaInserimento()
{
    try {
        QStringList righe;
        // On a stored bill the code box is locked: a bill stored earlier
        // with "#" alone can still be changed.
        if (chiave() <= 0 && txtCodice.trimmed().isEmpty())
            righe << rigaObbligatorio(QStringLiteral("Codice"));
        if (txtBarCode.trimmed().isEmpty())
            righe << rigaObbligatorio(QStringLiteral("Codice a barre"));
        if (txtDescrizione.trimmed().isEmpty())
            righe << rigaObbligatorio(QStringLiteral("Descrizione"));
        if (righe.isEmpty())
            return true;
        MsgBox(messaggioAttenzione(righe), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("controllaInserimento"));
        return false;
    }
}

// Gives the VAT key of the line with the highest rate: among 4, 22 and 10 it is the one at 22. The
// maximum starts at 0 and the comparison is strict, so a line at rate 0 is never chosen and the
// first of two equal rates wins. With no rate above 0 the result is -1, on which saveRecord
// refuses.
qint32 cDistintaBase::getIDIvaDistinta() const
{
    // A component removed from the kit must not decide the VAT it is sold
    // with: only the lines the card keeps count.
    qint32 lIva = -1;
    Currency cMassima;
    for (const cRigaDistinta& r : righe().righe()) {
        if (r.eliminata())
            continue;
        if (r.cPercentualeIva > cMassima) {
            cMassima = r.cPercentualeIva;
            lIva = r.lIdIva;
        }
    }
    return lIva;
}

cPesoColliDistinta cDistintaBase::getTotPesoColliDistinta() const
{
    cPesoColliDistinta t;
    try {
        double dColli = 0;
        for (const cRigaDistinta& r : righe().righe()) {
            if (r.eliminata())
                continue;
            // Both from the quantity as a number: 1,50 components of two
            // parcels are three parcels.
            const double dQuantita = r.cQuantita.toDouble();
            t.fPeso = float(dQuantita) * getPesoProd(r.lIdProdotto) + t.fPeso;
            // The running total is made whole at every line, not once at the end. Two lines of 1.5
            // parcels give 2 after the first, then 3.5, which becomes 4.
            dColli = std::nearbyint(double(getColliProd(r.lIdProdotto)) * dQuantita + dColli); // halves to even
        }
        // Checked while still a double, because casting a value outside the 32-bit range is
        // undefined in C++. The error is caught just below, and the caller gets a default result
        // instead of a partial sum.
        if (std::fabs(dColli) > 2147483647.0)
            throw cErrore(6, QStringLiteral("Overflow"), modulo());
        t.lColli = qint32(dColli);
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("getTotPesoColliDistinta"));
        return cPesoColliDistinta();
    }
    return t;
}

// Needs a transaction opened by the caller and a head already stored under lRid. A false can leave
// some lines written, and only the caller's rollback takes them back. In sGestione "1" marks a new
// line and "2" a changed one.
bool cDistintaBase::saveDettagli(qint32 lRid)
{
    const QString src = origine(QStringLiteral("saveDettagli"));
    try {
        cAdoSqlServer& db = ado();
        const QString sColonne = QStringLiteral("FK_DistintaBase = ?, FK_Prodotto = ?, CodProdotto = ?, "
                                                "DescProdotto = ?, Quantita = ?, Prezzo = ?, FK_Iva = ?, "
                                                "ValoreIva = ?, Pos = ?, FK_UM = ?");
        // Positions are the ranks of the lines the card keeps, so that the
        // stored order is always the order shown, whatever was deleted.
        int iPos = 0;
        for (const cRigaDistinta& r : righe().righe()) {
            // A deleted line that was never stored has no row to remove. Either way it takes no
            // position, because the counter moves only further down.
            if (r.eliminata()) {
                if (r.lRid > 0
                    && !db.executeSQL(QStringLiteral("DELETE FROM DistintaBaseDettagli WHERE RID = ? "
                                                     "AND FK_DistintaBase = ?"),
                                      {r.lRid, lRid}, src))
                    return false;
                continue;
            }
            ++iPos;
            const bool bNuova = r.sGestione == QLatin1String("1") || r.lRid <= 0;
            const bool bCambiata = r.sGestione == QLatin1String("2");
            // An untouched line that keeps its rank needs no write. With lines stored at 1, 2 and
            // 3 and the second deleted, the first is skipped here and the third, now at rank 2,
            // gets only its new position. A line missing from the map gives -1, which no rank
            // equals.
            if (!bNuova && !bCambiata && m_posCaricate.value(r.lRid, -1) == iPos)
                continue;
            // The values follow the column order of both sColonne and the INSERT below, so a
            // column added to one must be added to all three. A product line is stored with price
            // 0, because showDettagli looks its price up again at each load.
            const QVariantList valori{lRid,
                                      chiaveONull(r.lIdProdotto),
                                      r.sCodice,
                                      r.sDescrizione,
                                      QVariant::fromValue(r.cQuantita),
                                      QVariant::fromValue(rigaLibera(r.sCodice) ? r.cPrezzo : Currency()),
                                      chiaveONull(r.lIdIva),
                                      QVariant::fromValue(r.cPercentualeIva),
                                      iPos,
                                      chiaveONull(r.lIdUM)};
            bool ok;
            if (bNuova) {
                ok = db.executeSQL(QStringLiteral("INSERT INTO DistintaBaseDettagli (FK_DistintaBase, FK_Prodotto, "
                                                  "CodProdotto, DescProdotto, Quantita, Prezzo, FK_Iva, ValoreIva, "
                                                  "Pos, FK_UM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                   valori, src);
            } else if (bCambiata) {
                QVariantList v = valori;
                v << r.lRid;
                ok = db.executeSQL(QStringLiteral("UPDATE DistintaBaseDettagli SET ") + sColonne
                                       + QStringLiteral(" WHERE RID = ?"),
                                   v, src);
            } else {
                // An unchanged line whose rank moved: only its position.
                ok = db.executeSQL(QStringLiteral("UPDATE DistintaBaseDettagli SET Pos = ? WHERE RID = ?"),
                                   {iPos, r.lRid}, src);
            }
            if (!ok)
                return false;
        }
        return true;
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("saveDettagli"));
        return false;
    }
}

// On false the card keeps what was typed, so the user can correct it and try again. On success it
// shows what the database now holds.
bool cDistintaBase::saveRecord()
{
    const QString src = origine(QStringLiteral("saveRecord"));
    try {
        if (!controllaInserimento())
            return false;
        const qint32 lIva = getIDIvaDistinta();
        if (lIva < 0) {
            // Nothing to sell the kit with: said, never a silent refusal.
            MsgBox(kNessunaIva, MsgButtons::Ok, MsgIcon::Exclamation);
            return false;
        }

        const qint32 lRidCard = chiave();
        const QString sCodice = codiceCompleto();
        const QString sDuplicato =
            QStringLiteral("Impossibile salvare: il codice \"") + txtCodice + QStringLiteral("\" è già usato da un altro record.");
        const QList<QPair<QString, QVariant>> codice{{QStringLiteral("CODICE"), sCodice}};
        // Only a new bill is tested for a code already taken, because the UPDATE of a stored one
        // never writes CODICE. Finding the duplicate here spares a transaction.
        if (lRidCard <= 0) {
            const auto doppio = esisteDuplicato(QStringLiteral("DistintaBase"), codice, 0, src);
            if (!doppio)
                return false;
            if (*doppio) {
                MsgBox(sDuplicato, MsgButtons::Ok, MsgIcon::Exclamation);
                return false;
            }
        }

        // The order is that of the UPDATE's columns. The barcode must stay first, since the
        // transaction replaces element 0 with the final one, and the INSERT puts the code in front
        // of it. Tags that hold no key become NULL.
        const QVariantList testata{txtBarCode,
                                   txtExtraCod,
                                   txtDescrizione,
                                   chiaveONull(interoDaTag(categoria.sTag)),
                                   chiaveONull(interoDaTag(gruppo.sTag)),
                                   chiaveONull(interoDaTag(unitaMisura.sTag))};
        // Set inside the transaction and read after it, so that the reason for a refusal can be
        // told once the locks are gone.
        enum class Rifiuto { Nessuno, Duplicato, NonEsiste } rifiuto = Rifiuto::Nessuno;
        qint32 lRid = 0;
        QString sBarcode = txtBarCode;
        cAdoSqlServer& db = ado();
        const bool ok = eseguiTransazione(db, src, [&]() -> bool {
            // If the body is run again it must not see the refusal, key or barcode of the run
            // before, so all three are set afresh.
            rifiuto = Rifiuto::Nessuno;
            lRid = 0;
            sBarcode = txtBarCode;
            // A barcode that was not generated is stored exactly as it stands in the field.
            if (bBarcodeGenerato) {
                // Another bill made in the same second, here or on another
                // workstation, may have stored this code since it was made.
                const std::optional<QString> libero = distinte::barcodeLibero(txtBarCode, lRidCard, src);
                if (!libero)
                    return false;
                sBarcode = *libero;
            }
            QVariantList testataSalvata = testata;
            testataSalvata[0] = sBarcode;
            if (lRidCard > 0) {
                // A bill deleted meanwhile on another workstation is not
                // brought back, nor is its product record.
                // The row stays locked to the commit (FOR UPDATE on MariaDB;
                // SQLite's write transaction holds the file).
                const std::optional<bool> c = distintaEsistente(lRidCard, src);
                if (!c)
                    return false;
                if (!*c) {
                    rifiuto = Rifiuto::NonEsiste;
                    return false;
                }
                // The key goes last, to match the placeholder in the WHERE clause.
                QVariantList v = testataSalvata;
                v << lRidCard;
                if (!db.executeSQL(QStringLiteral("UPDATE DistintaBase SET BARCODE = ?, EXTRACOD = ?, DESCRIZIONE = ?, "
                                                  "FK_CATEGORIA = ?, FK_GRUPPO = ?, FK_UM = ? WHERE RID = ?"),
                                   v, src))
                    return false;
                lRid = lRidCard;
            } else {
                // Again inside the transaction: another workstation may have
                // taken the code since the check above.
                const auto doppio = esisteDuplicato(QStringLiteral("DistintaBase"), codice, 0, src);
                if (!doppio)
                    return false;
                if (*doppio) {
                    rifiuto = Rifiuto::Duplicato;
                    return false;
                }
                QVariantList v = testataSalvata;
                v.prepend(sCodice);
                lRid = db.getIDByInsert(QStringLiteral("INSERT INTO DistintaBase (CODICE, BARCODE, EXTRACOD, "
                                                       "DESCRIZIONE, FK_CATEGORIA, FK_GRUPPO, FK_UM) "
                                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                        v, src, QStringLiteral("RID"), QStringLiteral("DistintaBase"));
                if (lRid < 1)
                    return false;
            }
            // The lines carry the head's key, which for a new bill exists only since the INSERT
            // above.
            if (!saveDettagli(lRid))
                return false;
            // Weight and parcels are summed over the same kept lines that were just saved, so the
            // product record agrees with the bill. The result of the product write decides whether
            // the whole save stands.
            const cPesoColliDistinta pc = getTotPesoColliDistinta();
            return salvaDistintaInProdotti(sCodice, sBarcode, txtExtraCod, txtDescrizione,
                                           interoDaTag(categoria.sTag), interoDaTag(gruppo.sTag),
                                           interoDaTag(unitaMisura.sTag), lIva, pc.lColli, pc.fPeso);
        });
        if (!ok) {
            if (rifiuto == Rifiuto::Duplicato)
                MsgBox(sDuplicato, MsgButtons::Ok, MsgIcon::Exclamation);
            else if (rifiuto == Rifiuto::NonEsiste)
                MsgBox(kNonEsiste, MsgButtons::Ok, MsgIcon::Exclamation);
            return false;
        }
        // Key and barcode reach the card only after the commit, so a failed save leaves the old
        // ones in place. refreshRecord reads by lblRID and must therefore come after this.
        lblRID = QString::number(lRid);
        txtBarCode = sBarcode;
        bBarcodeGenerato = false;
        refreshRecord();
        return true;
    } catch (...) {
        // If an exception left the transaction open, it is rolled back before the error is
        // reported, so that no lock outlives the failed save.
        if (ado().inTransaction())
            ado().rollbackTrasaction(src);
        segnalaEccezione(modulo(), QStringLiteral("saveRecord"));
        return false;
    }
}

// Returns true only when a stored bill was deleted. A card that was never stored is just replaced
// by a new one, through newRecord and its question about unsaved changes, and the result is false.
bool cDistintaBase::deleteRecord()
{
    const QString src = origine(QStringLiteral("deleteRecord"));
    try {
        const qint32 lRid = chiave();
        if (lRid <= 0) {
            newRecord();
            return false;
        }
        if (MsgBox(QStringLiteral("Eliminare la distinta [") + txtDescrizione + QStringLiteral("]?"), MsgButtons::YesNo,
                   MsgIcon::Information)
            != MsgResult::Yes)
            return false;
        // Read before the delete, because newRecord empties the card and the product record is
        // found by this code alone.
        const QString sCodice = codiceCompleto();
        cAdoSqlServer& db = ado();
        bool bManca = false;
        const bool ok = eseguiTransazione(db, src, [&]() -> bool {
            // A bill another program deleted meanwhile: said, and its code's
            // product record (perhaps a new bill's by now) is left alone.
            bManca = false;
            const std::optional<bool> c = distintaEsistente(lRid, src);
            if (!c)
                return false;
            if (!*c) {
                bManca = true;
                return false;
            }
            // The lines go before the head they point to. The chain stops at the first statement
            // that fails, and the transaction then undoes the ones before it.
            return db.executeSQL(QStringLiteral("DELETE FROM DistintaBaseDettagli WHERE FK_DistintaBase = ?"), {lRid}, src)
                && db.executeSQL(QStringLiteral("DELETE FROM DistintaBase WHERE RID = ?"), {lRid}, src)
                && db.executeSQL(QStringLiteral("DELETE FROM Prodotti WHERE CODICE = ?"), {sCodice}, src);
        });
        if (!ok) {
            if (bManca)
                MsgBox(kNonEsisteEliminare, MsgButtons::Ok, MsgIcon::Exclamation);
            return false;
        }
        // Nothing typed before the delete is offered for saving.
        bModificato = false;
        newRecord();
        return true;
    } catch (...) {
        if (ado().inTransaction())
            ado().rollbackTrasaction(src);
        segnalaEccezione(modulo(), QStringLiteral("deleteRecord"));
        return false;
    }
}

// Answering No drops the changes. If the user wants to save and the save fails, the card stays as
// it is and the result is false, so a caller must not go on as if it were empty.
bool cDistintaBase::newRecord()
{
    try {
        if (bModificato) {
            if (MsgBox(QStringLiteral("Salvare le modifiche alla Distinta ") + txtDescrizione + QStringLiteral("?"),
                       MsgButtons::YesNo, MsgIcon::Question)
                == MsgResult::Yes) {
                if (!saveRecord())
                    return false;
            }
        }
        clearFields();
        // clearFields leaves the code's lock alone because showData uses it too and locks the code
        // afterwards. A new bill needs its code open for typing, so the lock is lifted here.
        bCodiceBloccato = false;
        txtCodiceTag.clear();
        return true;
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("newRecord"));
        return false;
    }
}

// Puts the card in the state of a bill not stored yet, with "-1" as key and tags, which saving
// turns into NULL. The loaded positions have to go together with the lines, as they belong to the
// previous bill.
void cDistintaBase::clearFields()
{
    lblRID = QStringLiteral("-1");
    txtCodice.clear();
    txtBarCode.clear();
    txtExtraCod.clear();
    txtDescrizione.clear();
    for (cCampoCodiceDistinta* c : {&categoria, &gruppo, &unitaMisura}) {
        c->sTesto.clear();
        c->sTag = QStringLiteral("-1");
        c->sDescrizione.clear();
    }
    righe().setDecimali(gDecimaliDopo);
    righe().formattaLista();
    m_posCaricate.clear();
    sDidascalia = didascaliaBase();
    bModificato = false;
    bBarcodeGenerato = false;
}

// A card without a stored key is left untouched, as there is nothing to read back.
void cDistintaBase::refreshRecord()
{
    try {
        const qint32 lRid = chiave();
        if (lRid > 0)
            showData(lRid, QString(), QString());
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("refreshRecord"));
    }
}

// Uses the first criterion given, in the order key, code, barcode; the others are then ignored.
// With none of them it returns false before any query. The fields are cleared only after a row was
// found, so a failed search does not empty them.
bool cDistintaBase::showData(qint32 lRid, const QString& sCodice, const QString& sBarcode)
{
    const QString src = origine(QStringLiteral("showData"));
    QString sCondizione;
    QVariantList parametri;
    if (lRid >= 1) {
        sCondizione = QStringLiteral("D.RID = ?");
        parametri << lRid;
    } else if (!sCodice.isEmpty()) {
        sCondizione = QStringLiteral("D.CODICE = ?");
        parametri << sCodice;
    } else if (!sBarcode.isEmpty()) {
        // The OR needs no brackets because this condition is the whole WHERE clause; joining
        // another one to it would require them.
        sCondizione = QStringLiteral("D.BARCODE = ? OR D.EXTRACOD = ?");
        parametri << sBarcode << sBarcode;
    } else {
        return false;
    }
    RecordsetPtr rs;
    bool bTrovata = false;
    try {
        rs = ado().getNewRecordset(
            QStringLiteral("SELECT D.RID, D.CODICE, D.BARCODE, D.EXTRACOD, D.DESCRIZIONE, "
                           "D.FK_CATEGORIA, C.CODICE AS CODCATEGORIA, C.DESCRIZIONE AS DESCCATEGORIA, "
                           "D.FK_GRUPPO, G.CODICE AS CODGRUPPO, G.DESCRIZIONE AS DESCGRUPPO, "
                           "D.FK_UM, U.CODICE AS CODUM, U.DESCRIZIONE AS DESCUM "
                           "FROM ((DistintaBase D LEFT JOIN CategorieMerceologiche C ON D.FK_CATEGORIA = C.RID) "
                           "LEFT JOIN Gruppi G ON D.FK_GRUPPO = G.RID) "
                           "LEFT JOIN UnitaMisura U ON D.FK_UM = U.RID WHERE ")
                + sCondizione,
            parametri, src);
        if (rs && !rs->isEOF()) {
            rs->MoveFirst();
            const cRecordset& r = *rs;
            clearFields();
            lblRID = QString::number(intero(r.value("RID")));
            const QString sStored = testo(r.value("CODICE"));
            // The first character of the stored code is a prefix that the box does not show: "#A1"
            // appears as "A1", while txtCodiceTag keeps the whole code.
            txtCodice = sStored.mid(1);
            txtCodiceTag = sStored;
            bCodiceBloccato = true;
            txtBarCode = testo(r.value("BARCODE"));
            txtExtraCod = testo(r.value("EXTRACOD"));
            txtDescrizione = testo(r.value("DESCRIZIONE"));
            // When the bill has no such key the tag becomes empty, which interoDaTag reads as 0
            // and a later save writes as NULL again.
            const auto campo = [&](cCampoCodiceDistinta& c, const char* fk, const char* cod, const char* desc) {
                c.sTesto = testo(r.value(QLatin1String(cod)));
                c.sTag = testo(r.value(QLatin1String(fk)));
                c.sDescrizione = testo(r.value(QLatin1String(desc)));
            };
            campo(categoria, "FK_CATEGORIA", "CODCATEGORIA", "DESCCATEGORIA");
            campo(gruppo, "FK_GRUPPO", "CODGRUPPO", "DESCGRUPPO");
            campo(unitaMisura, "FK_UM", "CODUM", "DESCUM");
            sDidascalia = didascaliaBase() + QStringLiteral(": ") + txtDescrizione;
            // The head's recordset is closed before showDettagli opens its own.
            chiudiRecordset(rs);
            showDettagli();
            bTrovata = true;
        }
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("showData"));
        bTrovata = false;
    }
    chiudiRecordset(rs);
    ado().disconnect();
    // What was just loaded counts as unchanged, so newRecord will not offer to save it.
    bModificato = false;
    return bTrovata;
}

// Rebuilds the list for the bill whose key is in lblRID. Sorting by POS and then RID gives lines
// with equal positions a fixed order.
bool cDistintaBase::showDettagli()
{
    const QString src = origine(QStringLiteral("showDettagli"));
    righe().setDecimali(gDecimaliDopo);
    righe().formattaLista();
    m_posCaricate.clear();
    RecordsetPtr rs;
    bool ok = false;
    try {
        rs = ado().getNewRecordset(
            QStringLiteral("SELECT DD.RID, DD.QUANTITA, DD.PREZZO, DD.FK_UM, U.CODICE AS CODUM, DD.FK_PRODOTTO, "
                           "DD.CODPRODOTTO, DD.DESCPRODOTTO, DD.FK_IVA, I.DESCRIZIONE AS DESCIVA, "
                           "I.CODICE AS CODIVA, I.VALORE AS VALIVA, DD.POS "
                           "FROM (DistintaBaseDettagli DD LEFT JOIN Iva I ON DD.FK_IVA = I.RID) "
                           "LEFT JOIN UnitaMisura U ON DD.FK_UM = U.RID "
                           "WHERE DD.FK_DISTINTABASE = ? ORDER BY DD.POS, DD.RID"),
            {chiave()}, src);
        if (rs) {
            const int iDecimali = righe().decimali();
            for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
                const cRecordset& r = *rs;
                cValoriRigaDistinta v;
                v.sCodice = testo(r.value("CODPRODOTTO"));
                v.lIdProdotto = intero(r.value("FK_PRODOTTO"));
                v.sDescrizione = testo(r.value("DESCPRODOTTO"));
                v.lIdIva = intero(r.value("FK_IVA"));
                v.sCodIva = testo(r.value("CODIVA"));
                v.sDescIva = testo(r.value("DESCIVA"));
                // Comes from the Iva row through the join, not from the ValoreIva saved with the
                // line, so a rate changed since then shows its current value.
                v.cPercentualeIva = getValoreCurrency(r.value("VALIVA"));
                v.cQuantita = getValoreCurrency(r.value("QUANTITA"));
                v.lIdUM = intero(r.value("FK_UM"));
                v.sUM = testo(r.value("CODUM"));
                if (rigaLibera(v.sCodice)) {
                    v.cPrezzo = getValoreCurrency(r.value("PREZZO"));
                } else {
                    // The price of a product line is not kept with the bill:
                    // the product's current sale price for the default
                    // customer.
                    quint8 bytDaListino = 0;
                    // Rounded to the list's own decimals before the line's amount is worked out,
                    // so that the amount follows from the rounded price.
                    v.cPrezzo = getPrezzoVendita(gClientePredefinito, v.lIdProdotto, bytDaListino, 0, true)
                                    .rounded(iDecimali);
                }
                const Currency cImporto = cRigheDistinta::importoRiga(v.cQuantita, v.cPrezzo, v.cPercentualeIva, 2);
                const qint32 lRidRiga = intero(r.value("RID"));
                righe().aggiungiRigaCaricata(v, cImporto, lRidRiga);
                // Filed under the line's key and not its place in the list, so the entry still
                // fits after lines are moved or deleted.
                m_posCaricate.insert(lRidRiga, intero(r.value("POS")));
            }
            ok = true;
        }
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("showDettagli"));
        ok = false;
    }
    chiudiRecordset(rs);
    // The connection is released only when no transaction is running, so that a load made inside
    // one does not cut it off.
    if (!ado().inTransaction())
        ado().disconnect();
    return ok;
}
