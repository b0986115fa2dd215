/*
 * Finds products for barcode labels, keeps the quantities of the print list and writes one
 * database row per label for the report. Rows come from a search or from a caller's text list, and
 * both ways end in RigaEtichette rows whose quantity is text. That text is read through
 * leggiQuantita wherever a number is needed, so counters, additions and printing agree on what it
 * means. preparaEtichette then creates the print file, opens a transaction and lets
 * fillBorcodesToPrint fill it, while product data is still read from the company database. The
 * file is handed over only after a commit; on failure it is removed.
 */
#include "bStampaBarCode.h"

#include "common/bCodiciFiscali.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "platform/cMessages.h"
#include "printing/bStampaDocumento.h"
#include "printing/cDatabaseFile.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

QString testo(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// One product row of the company database, its connection released at
// once (the recordset is materialised); null when the read failed
// (reported by the access object).
RecordsetPtr leggiProdotto(const QString& sql, qint32 lRid, const QString& sOrigine)
{
    cAdoSqlServer& db = ado();
    // The count taken before the read shows whether the read itself opened a connection. Only then
    // is it closed, so a connection that the caller already held stays open.
    const int prima = db.getConnectionCount();
    RecordsetPtr rs = db.getNewRecordset(sql, {lRid}, sOrigine);
    if (db.getConnectionCount() > prima)
        db.disconnect();
    return rs;
}

} // namespace

QString condizioniStampaBarCode(const FiltriStampaBarCode& f)
{
    // Each fragment begins and ends with a blank, so two blanks meet where
    // fragments join; the last " AND " loses its four last characters.
    QString s;
    const auto aggiungi = [&s](const char* condizione, qint32 chiave) {
        if (chiave > 0)
            s += QString::fromLatin1(condizione) + QString::number(chiave) + QStringLiteral(" AND ");
    };
    aggiungi(" P.RID = ", f.prodotto);
    aggiungi(" P.FK_MARCA = ", f.marca);
    aggiungi(" P.FK_CATEGORIA = ", f.categoria);
    aggiungi(" P.FK_GRUPPO = ", f.gruppo);
    aggiungi(" P.FK_COLLEZIONE = ", f.collezione);
    if (s.isEmpty())
        return QString();
    // With marca = 3 and gruppo = 7, s is " P.FK_MARCA = 3 AND  P.FK_GRUPPO = 7 AND "; cutting
    // "AND " leaves a blank at the end, which is harmless before ORDER BY.
    return QStringLiteral("WHERE ") + s.left(s.size() - 4);
}

QString sqlStampaBarCode(const FiltriStampaBarCode& f)
{
    // The search reads these four columns by position, so their order must stay in step with
    // cercaProdottiEtichette. Without conditions the statement returns all products.
    return QStringLiteral("SELECT P.RID, P.CODICE, P.DESCRIZIONE AS DESCPRODOTTO, M.DESCRIZIONE AS DESCMARCA "
                          "FROM ((Prodotti P LEFT JOIN Marche M ON P.FK_MARCA = M.RID) "
                          "LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID) "
                          "LEFT JOIN Gruppi G ON P.FK_GRUPPO = G.RID ")
        + condizioniStampaBarCode(f) + QStringLiteral(" ORDER BY P.DESCRIZIONE ");
}

bool cercaProdottiEtichette(const FiltriStampaBarCode& f, QList<RigaEtichette>* righe, const QString& sOrigine,
                            const std::function<void(qsizetype)>& letti)
{
    // Emptied before the statement runs, so a failed search does not leave the rows of an earlier
    // one behind.
    righe->clear();
    // Read forward, one row at a time, into the list's own rows.
    return ado().leggiRighe(
        sqlStampaBarCode(f), {},
        [righe, &letti](const cCursore& c) {
            // The quantity stays empty here; it is set when the product enters the print list.
            RigaEtichette r;
            r.rid = qint32(c.intero(0));
            r.codice = c.testo(1);
            r.descrizione = c.testo(2);
            r.marca = c.testo(3);
            righe->append(std::move(r));
            // Reports full steps only: 25000 rows give calls at 10000 and 20000, and the remainder
            // is not reported.
            if (letti && righe->size() % kEtichetteAvanzamento == 0)
                letti(righe->size());
            return true;
        },
        sOrigine);
}

double leggiQuantita(const QString& s)
{
    // Blanks, a sign, digits, a point and digits, as far as they go: read
    // by hand, as every row of a long print list is read at every count.
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && s.at(i).isSpace())
        ++i;
    const qsizetype inizio = i;
    if (i < n && (s.at(i) == u'-' || s.at(i) == u'+'))
        ++i;
    // Compares with the plain digits 0 to 9, because QChar's own digit test would also accept
    // digits of other scripts.
    const auto cifra = [&s](qsizetype k) { return s.at(k) >= u'0' && s.at(k) <= u'9'; };
    qsizetype cifre = 0;
    while (i < n && cifra(i))
        ++i, ++cifre;
    if (i < n && s.at(i) == u'.') {
        ++i;
        while (i < n && cifra(i))
            ++i, ++cifre;
    }
    // A lone sign or point has no digits and counts as 0.
    if (cifre == 0)
        return 0;
    // Only the accepted part is converted: " 2.5 pz" gives 2.5, "1e3" gives 1 and "1,5" gives 1,
    // so a caller with decimal commas must replace them first.
    return QStringView(s).mid(inizio, i - inizio).toDouble();
}

qint64 etichetteDaQuantita(double q)
{
    // Written as a negated comparison so that NaN is caught too. Infinity has to be stopped here
    // as well, since converting it to an integer is undefined.
    if (!(q > 0) || !std::isfinite(q))
        return 0;
    return qint64(std::nearbyint(q)); // the default rounding mode: halves to the even one
}

bool quantitaAccettata(const QString& s)
{
    return leggiQuantita(s) > 0;
}

QString testoQuantita(double q)
{
    // Fifteen significant digits hide the rounding noise of binary fractions and drop trailing
    // zeros: 0.1 + 0.2 is written "0.3", and 2 + 1 is written "3".
    return QString::number(q, 'g', 15);
}

void aggiungiEtichetta(QList<RigaEtichette>& stampa, const RigaEtichette& trovato)
{
    for (RigaEtichette& r : stampa) {
        if (r.rid == trovato.rid) {
            // Adds to the typed quantity instead of replacing it: "2.5" becomes "3.5", and a text
            // that is not a number counts as 0 and becomes "1".
            r.quantita = testoQuantita(leggiQuantita(r.quantita) + 1);
            return;
        }
    }
    RigaEtichette r = trovato;
    r.quantita = QStringLiteral("1");
    stampa.append(r);
}

// Gives the same list as calling aggiungiEtichetta for each found product, but looks rows up in a
// hash instead of scanning the print list every time. With keys 4 and 9 listed and 9, 5, 5 found,
// row 9 gains one and 5 is appended once with quantity "2".
void aggiungiEtichette(QList<RigaEtichette>& stampa, const QList<RigaEtichette>& trovati,
                       const std::function<void(qsizetype, qsizetype)>& fatti)
{
    // The place of each product already listed (its first row, as one
    // product at a time would find it).
    QHash<qint32, qsizetype> posto;
    // Positions are stored rather than pointers, because appending may move the rows in memory.
    posto.reserve(stampa.size() + trovati.size());
    for (qsizetype i = 0; i < stampa.size(); ++i)
        if (!posto.contains(stampa.at(i).rid))
            posto.insert(stampa.at(i).rid, i);
    stampa.reserve(stampa.size() + trovati.size());
    const qsizetype n = trovati.size();
    for (qsizetype i = 0; i < n; ++i) {
        const RigaEtichette& t = trovati.at(i);
        const auto it = posto.constFind(t.rid);
        if (it != posto.constEnd()) {
            RigaEtichette& r = stampa[*it];
            r.quantita = testoQuantita(leggiQuantita(r.quantita) + 1);
        } else {
            // The size before the append is the index the new row will get, so this line must come
            // first. Recording the key also lets a later duplicate in the found list meet this
            // row.
            posto.insert(t.rid, stampa.size());
            stampa.append(t);
            stampa.last().quantita = QStringLiteral("1");
        }
        if (fatti && (i + 1) % kEtichetteAvanzamento == 0)
            fatti(i + 1, n);
    }
}

QString testoProdottiTrovati(qint64 n)
{
    return formattaIntero(n) + QStringLiteral(" Prodotti trovati");
}

QString testoEtichette(const QList<RigaEtichette>& stampa)
{
    double totale = 0;
    // The running total is rounded, not the single quantity: 1 and 2.5 go to 1, then to 3.5, which
    // becomes 4.
    for (const RigaEtichette& r : stampa)
        totale = std::nearbyint(totale + leggiQuantita(r.quantita));
    return formattaIntero(qint64(totale)) + QStringLiteral(" Etichette per ") + formattaIntero(qint64(stampa.size()))
        + QStringLiteral(" Prodotti selezionati");
}

QString testoEsitoRicerca(qint64 n)
{
    return QString::number(n) + QStringLiteral(" Prodotti trovati.");
}

// Adds up repeated keys before any database read, so a product already in the result is not read
// again. "12 TAB 2 CR 12 TAB 1,5 CR" gives one row for product 12 with quantity "3.5".
QList<RigaEtichette> leggiListaEtichette(const QString& sLista, const QString& sOrigine)
{
    QList<RigaEtichette> righe;
    QStringList linee = sLista.split(u'\r');
    // Splitting gives at least one element even for an empty text, so there is always one to
    // remove. A last line without its CR is dropped here.
    linee.removeLast(); // the text after the last CR
    for (const QString& linea : std::as_const(linee)) {
        if (linea.isEmpty())
            continue;
        const QStringList campi = linea.split(u'\t');
        if (campi.size() < 2)
            continue;
        // The document window writes its quantities with a decimal comma.
        const double q = leggiQuantita(QString(campi.at(1)).replace(u',', u'.'));
        if (!(q > 0))
            continue;
        // The key goes through the same reader as the quantities, which skips leading white space,
        // so a line feed left over from a CR LF pair does not disturb it.
        const qint32 lRid = qint32(std::nearbyint(leggiQuantita(campi.at(0))));
        bool bTrovato = false;
        for (RigaEtichette& r : righe) {
            if (r.rid == lRid) {
                r.quantita = testoQuantita(leggiQuantita(r.quantita) + q);
                bTrovato = true;
                break;
            }
        }
        if (bTrovato)
            continue;
        RecordsetPtr rs = leggiProdotto(
            QStringLiteral("SELECT p.RID, p.CODICE, p.DESCRIZIONE, m.DESCRIZIONE AS MARCA, co.CODICE AS COLLEZIONE "
                           "FROM (Prodotti p LEFT JOIN Marche m ON p.FK_MARCA = m.RID) "
                           "LEFT JOIN Collezioni co ON p.FK_Collezione = co.RID WHERE p.RID = ?"),
            lRid, sOrigine);
        // A read that failed and a key that does not exist are handled alike: the line gives no
        // row and the loop goes on.
        if (rs && !rs->isEOF()) {
            RigaEtichette r;
            r.rid = qint32(rs->integer(QStringLiteral("RID")));
            r.quantita = testoQuantita(q);
            r.codice = testo(rs->value(QStringLiteral("CODICE")));
            r.descrizione = testo(rs->value(QStringLiteral("DESCRIZIONE")));
            r.marca = testo(rs->value(QStringLiteral("MARCA")));
            righe.append(r);
        }
        chiudiRecordset(rs);
    }
    return righe;
}

bool barreValide(const QString& sBarcode, const QString& sEan13Code)
{
    // This test must come first: it guarantees the thirteenth character that the check digit
    // comparison below reads at index 12.
    static const QRegularExpression tredici(QStringLiteral("^[0-9]{13}$"));
    if (!tredici.match(sBarcode).hasMatch())
        return false;
    // Under the EAN-13 rule the first twelve digits fix the last one: 123456789012 calls for 8, so
    // 1234567890128 goes on to the next test and 1234567890129 stops here.
    if (getEAN13ChekDigit(sBarcode) != sBarcode.at(12).digitValue())
        return false;
    return sEan13Code == EncodeEAN13(sBarcode);
}

QString testoSenzaBarre(const QStringList& codici)
{
    return QStringLiteral("Le etichette dei seguenti prodotti saranno stampate senza codice a barre, perché il "
                          "codice a barre del prodotto non è un EAN-13 valido o non corrisponde al codice "
                          "memorizzato per la stampa:")
        + u'\n' + codici.join(QStringLiteral(", "));
}

bool fillBorcodesToPrint(cAdoSqlServer& stampa, const QList<RigaEtichette>& righe, EsitoEtichette* esito,
                         const std::function<void(int, int)>& progresso, const QString& sModulo)
{
    // The print database is this print's own: the access object given is
    // connected to it (and to nothing else) inside the caller's
    // transaction, the product rows come from the company database.
    const QString sOrigine = sModulo + QStringLiteral(".fillBorcodesToPrint");
    // Clears the table first, so numbering from 1 cannot meet rows that are already there.
    if (!stampa.executeSQL(QStringLiteral("DELETE FROM BARCODE"), sOrigine))
        return false;
    const QString sInsert = QStringLiteral("INSERT INTO BARCODE (NUMERO, EAN13CODE, TESTO1, TESTO2, PLISTINO) "
                                           "VALUES (?, ?, ?, ?, ?)");
    const int n = int(righe.size());
    // Runs on across products: quantities 2 and 3 give labels 1 to 2 and 3 to 5.
    qint64 lNumero = 0;
    for (int i = 0; i < n; ++i) {
        const RigaEtichette& r = righe.at(i);
        struct Prodotto {
            bool trovato = false;
            QString barcode, ean13;
            QVariant listino;
        } p;
        {
            // Barcode, font text and price are read now, while code, brand and description come
            // from the print list row. The block ends the recordset before the labels are written.
            RecordsetPtr rs =
                leggiProdotto(QStringLiteral("SELECT BARCODE, EAN13CODE, PLISTINO FROM Prodotti WHERE RID = ?"), r.rid, sOrigine);
            if (!rs)
                return false; // the read failed (reported): the filling ends without success
            if (!rs->isEOF()) {
                p.trovato = true;
                p.barcode = testo(rs->value(QStringLiteral("BARCODE")));
                p.ean13 = testo(rs->value(QStringLiteral("EAN13CODE")));
                // A NULL price leaves the variant invalid, so it is not turned into a price of 0.
                if (!rs->isNull(QStringLiteral("PLISTINO")))
                    p.listino = rs->value(QStringLiteral("PLISTINO"));
            }
            chiudiRecordset(rs);
        }
        // A product no longer in the database gets no label and is no error; its row still counts
        // in the progress.
        if (p.trovato) {
            // Bars only where they scan back to the product's barcode.
            QString sBarre;
            if (barreValide(p.barcode, p.ean13))
                sBarre = p.ean13;
            else if (!esito->senzaBarre.contains(r.codice))
                esito->senzaBarre << r.codice;
            // Code, dash and brand share 50 characters: a code of 20 leaves 29 for the brand, and
            // the rest is cut.
            const QString sTesto1 = QString(r.codice + u'-' + r.marca).left(50);
            const QString sTesto2 = r.descrizione.left(50);
            const qint64 nEtichette = etichetteDaQuantita(leggiQuantita(r.quantita));
            for (qint64 k = 0; k < nEtichette; ++k) {
                ++lNumero;
                if (!stampa.executeSQL(sInsert, {lNumero, sBarre, sTesto1, sTesto2, p.listino}, sOrigine))
                    return false;
                ++esito->etichette;
            }
        }
        if (progresso)
            progresso(i + 1, n);
    }
    return true;
}

// Ends in one of three ways: ok with the file name, fileNonCreato alone, or a result with every
// field at its default after another failure. Partial label counts do not reach the caller,
// because a fresh result is returned on failure.
EsitoEtichette preparaEtichette(const QList<RigaEtichette>& stampa, const std::function<void(int, int)>& progresso,
                                const QString& sModulo)
{
    EsitoEtichette esito;
    // Declared outside the try block so that the handler can still remove the file.
    QString file;
    try {
        file = creaFileStampa(false);
        if (file.isEmpty()) {
            esito.fileNonCreato = true;
            return esito;
        }
        cDatabaseFile db(file);
        const QString sOrigine = sModulo + QStringLiteral(".fillBorcodesToPrint");
        bool ok = db.run([&](cAdoSqlServer& a) { return a.beginTrasaction(sOrigine); });
        if (ok) {
            // Inside its transaction the print database's access object
            // keeps its own connection, so the company database is read
            // meanwhile through the program's object as usual.
            ok = fillBorcodesToPrint(db.ado(), stampa, &esito, progresso, sModulo);
            // Commit only after a complete filling; its own result decides ok, so a failed commit
            // also leads to the file's removal. After a rollback ok is already false, so that
            // result is not needed.
            if (ok)
                ok = db.run([&](cAdoSqlServer& a) { return a.commitTrasaction(sOrigine); });
            else
                db.run([&](cAdoSqlServer& a) { return a.rollbackTrasaction(sOrigine); });
        }
        // The connection is ended before the file is deleted or passed on, so this object no
        // longer holds it open.
        db.ado().TerminateConnection();
        if (!ok) {
            rimuoviFileStampa(file);
            return EsitoEtichette();
        }
        esito.ok = true;
        esito.file = file;
        return esito;
    } catch (...) {
        // By now the database object has been destroyed by stack unwinding, so the removal comes
        // after its end.
        rimuoviFileStampa(file);
        segnalaEccezione(sModulo, QStringLiteral("fillBorcodesToPrint"));
        return EsitoEtichette();
    }
}

QString formuleEtichette()
{
    return QStringLiteral("DecimaliDopo = ") + QString::number(gDecimaliDopo) + QStringLiteral("\u00A4");
}

// Shows the message for the fileNonCreato case, which preparaEtichette only flags; the other
// failures are reported where they occur.
void segnalaFileNonCreato()
{
    MsgBox(QStringLiteral("Si è verificato un errore durante la preparazione del DataBase di stampa. [Rif: "
                          "Creazione TEMP_DB].")
               + u'\n' + QStringLiteral("Impossibile continuare"),
           MsgButtons::Ok, MsgIcon::Critical);
}
