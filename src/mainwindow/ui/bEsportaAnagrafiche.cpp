/*
 * Turns the parties of one kind into semicolon-separated text and writes it to disk.
 * esportaAnagrafiche runs the query, has the whole text built in memory and encoded, and lets go
 * of the recordset and the connection before it touches the file. The column list drives both the
 * header and the reading of each row by name, so it has to agree with the aliases in the query.
 */
#include "bEsportaAnagrafiche.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cRecordset.h"

#include <QSaveFile>

const QStringList& colonneEsportazione()
{
    static const QStringList c =
        QStringLiteral("Progressivo,CodiceExtra,Denominazione,Indirizzo,Civico,CAP,Citta,Provincia,DataNascita,"
                       "CodiceFiscale,PartitaIVA,TelUfficio1,TelUfficio2,TelUfficio3,Fax,Cellulare,Email,Referente,"
                       "IndirizzoDest,CivicoDest,CAPDest,CittaDest,ProvinciaDest,CodicePagamento,"
                       "DescrizionePagamento,Listino,Sconto,CodiceBanca,DescrizioneBanca,AgenziaBanca,IBAN,"
                       "CodiceFasciaCliente,DescrizioneFasciaCliente,Fido")
            .split(u',');
    return c;
}

QString sqlEsportazione()
{
    // The LEFT JOINs keep a party that has no payment terms, bank or band; its joined columns
    // simply come back Null. RID breaks ties between equal NUMERO values, so the row order is
    // stable from one export to the next.
    return QStringLiteral(
        "SELECT A.NUMERO AS Progressivo, A.CODICEEXTRA AS CodiceExtra, A.DENOMINAZIONE AS Denominazione, "
        "A.INDIRIZZO AS Indirizzo, A.CIVICO AS Civico, A.CAP AS CAP, A.CITTA AS Citta, A.PROVINCIA AS Provincia, "
        "A.DATANASCITA AS DataNascita, A.CFISCALE AS CodiceFiscale, A.PIVA AS PartitaIVA, "
        "A.TELUFFICIO AS TelUfficio1, A.TELABITAZIONE AS TelUfficio2, A.TELUFFICIO3 AS TelUfficio3, A.FAX AS Fax, "
        "A.CELL AS Cellulare, A.EMAIL AS Email, A.REFERENTE AS Referente, A.INDIRIZZODEST AS IndirizzoDest, "
        "A.CIVICODEST AS CivicoDest, A.CAPDEST AS CAPDest, A.CITTADEST AS CittaDest, "
        "A.PROVINCIADEST AS ProvinciaDest, P.CODICE AS CodicePagamento, P.DESCRIZIONE AS DescrizionePagamento, "
        "A.LISTINO AS Listino, A.SCONTO AS Sconto, B.CODICE AS CodiceBanca, B.DESCRIZIONE AS DescrizioneBanca, "
        "B.AGENZIA AS AgenziaBanca, A.IBAN AS IBAN, F.CODICE AS CodiceFasciaCliente, "
        "F.DESCRIZIONE AS DescrizioneFasciaCliente, A.FIDO AS Fido "
        "FROM Anagrafiche A "
        "LEFT JOIN Pagamenti P ON P.RID = A.FK_PAGAMENTO "
        "LEFT JOIN Banche B ON B.RID = A.FK_BANCA "
        "LEFT JOIN FasceClienti F ON F.RID = A.FK_FASCIACLIENTE "
        "WHERE A.TIPO = ? ORDER BY A.NUMERO, A.RID");
}

QString testoEsportazione(cRecordset& rs)
{
    const QString crlf = QStringLiteral("\r\n");
    const QStringList& colonne = colonneEsportazione();
    // Found once, outside the row loop: DataNascita is the ninth name, so the index is 8. Renaming
    // the column only in the list would make this -1, and no field would be formatted as a date.
    const int iData = int(colonne.indexOf(QStringLiteral("DataNascita")));
    QString testo;
    for (const QString& c : colonne)
        testo += c + u';';
    testo += crlf;
    for (; !rs.isEOF(); rs.MoveNext()) {
        for (int i = 0; i < colonne.size(); ++i) {
            const QVariant v = rs.value(colonne[i]);
            // The embedded database keeps dates as text: the date column is
            // read as a date whatever the kind.
            const QString campo = i == iData ? formattaData(v) : testoItaliano(v);
            testo += campoEsportato(campo) + u';';
        }
        testo += crlf;
    }
    return testo;
}

bool esportaAnagrafiche(const QString& sTipo, const QString& sFile, const QString& sOrigine)
{
    RecordsetPtr rs = ado().getNewRecordset(sqlEsportazione(), QVariantList{sTipo}, sOrigine);
    if (!rs) {
        ado().disconnect();
        return false;
    }
    // The text must be complete before the recordset is closed, because testoEsportazione reads
    // the rows through it.
    const QByteArray dati = toWindows1252(testoEsportazione(*rs));
    chiudiRecordset(rs);
    ado().disconnect();

    QSaveFile f(sFile);
    // The tests stop at the first failure, so commit(), the step that replaces the target, is
    // reached only after a full-length write.
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit()) {
        // The message is copied before cancelWriting() so that it describes the step that failed.
        const QString errore = f.errorString();
        f.cancelWriting();
        throw cErrore(75, QStringLiteral("Errore di accesso al percorso/file: ") + errore, sOrigine);
    }
    return true;
}
