/*
 * Fills a test's database with rows and reads back what the tested code left there. The free
 * functions run statements through the shared ado() object or, for a SQLite file, on a handle of
 * their own. The methods of cDatiTest that add single records fill in what the caller left empty
 * and pass through inserisci, which returns the new RID; that key is then given to the next call,
 * so referenced rows come first: accounts and warehouses before the causale, the causale before
 * the document type. A failed insert gives 0 and leaves a line in m_errori. Connections are closed
 * again after use, so none stays open between calls.
 */
#include "cDatiTest.h"

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cSqliteFunzioni.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

#include <algorithm>

// An empty parameter list takes the overload without parameters. The result is kept in ok so that
// the connection is closed on failure too.
bool esegui(const QString& sql, const QVariantList& parametri)
{
    const bool ok = parametri.isEmpty() ? ado().executeSQL(sql, QStringLiteral("test"))
                                        : ado().executeSQL(sql, parametri, QStringLiteral("test"));
    ado().disconnect();
    return ok;
}

// Each row becomes one string with its fields joined by a bar, so a test can compare whole rows at
// once: the fields 5 and ABC give 5|ABC. A null recordset gives an empty list, the same as a query
// that finds no rows.
QStringList righeQuery(const QString& sql, const QVariantList& parametri)
{
    QStringList out;
    RecordsetPtr rs = ado().getNewRecordset(sql, parametri, QStringLiteral("test"));
    if (rs)
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            QStringList v;
            for (int i = 0; i < rs->fieldCount(); ++i)
                v << rs->value(i).toString();
            out << v.join(u'|');
        }
    chiudiRecordset(rs);
    ado().disconnect();
    return out;
}

// Adds iQuante entries in the year of dFine with one INSERT ... SELECT, which spares a round trip
// for each row. Numbering goes on from the year's highest Progressivo, or from 0 when the year is
// empty, so the new rows take primo + 1 onwards. The digit tables stop at 100,000, the most rows
// one call can add.
bool riempiAnnoPrimaNota(const QDate& dFine, int iQuante)
{
    cAdoSqlServer& db = ado();
    const bool mysql = db.TipoServer() == cAdoSqlServer::MySql;
    const int anno = dFine.year();
    const qint64 primo = db.getValueBySQL(QStringLiteral("SELECT COALESCE(MAX(Progressivo), 0) FROM PrimaNota "
                                                         "WHERE ANNO = ?"),
                                          {anno}, QStringLiteral("test"))
                             .toLongLong();
    db.disconnect();
    // The numbers 1 .. 100,000 from five tables of digits (a recursive
    // statement would stop at MariaDB's 1,000 rounds).
    QStringList cifre;
    for (int c = 0; c < 10; ++c)
        cifre << QStringLiteral("SELECT %1 AS x").arg(c);
    // One derived table of the digits 0 to 9. It is joined five times under different aliases, as
    // units, tens and so on; the + 1 turns 0 .. 99,999 into 1 .. 100,000.
    const QString d = u'(' + cifre.join(QStringLiteral(" UNION ALL ")) + u')';
    const QString numeri = QStringLiteral("(SELECT a.x + 10 * b.x + 100 * c.x + 1000 * e.x + 10000 * f.x + 1 AS i FROM ")
        + d + QStringLiteral(" a, ") + d + QStringLiteral(" b, ") + d + QStringLiteral(" c, ") + d
        + QStringLiteral(" e, ") + d + QStringLiteral(" f) n WHERE i <= %1").arg(iQuante);
    const QString inizio = QStringLiteral("'%1-01-01'").arg(anno);
    // The dates are spread evenly by whole-number division. With dFine on 31 December 2023 giorni
    // is 364; for 728 rows, rows 1 and 2 fall on 1 January, row 3 on the 2nd, and row 728 is at
    // 727 * 364 / 728 = 363 days, 30 December. The offset stays below giorni, so dFine itself is
    // reached only when it is 1 January.
    const qint64 giorni = std::max<qint64>(1, QDate(anno, 1, 1).daysTo(dFine));
    const QString data = mysql
        ? QStringLiteral("DATE_ADD(%1, INTERVAL (i - 1) * %2 DIV %3 DAY)").arg(inizio).arg(giorni).arg(iQuante)
        : QStringLiteral("datetime(%1, '+' || ((i - 1) * %2 / %3) || ' days')").arg(inizio).arg(giorni).arg(iQuante);
    // Each arg() binds to the literal just before it, not to the joined text, so %1 can stand for
    // primo in one piece and for anno in another.
    const QString sql =
        QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, DataValuta, Descrizione, ANNO) SELECT %1 + i, ").arg(primo)
        + data + u',' + data + QStringLiteral(", 'Registrazione', %1 FROM ").arg(anno) + numeri;
    // Run as written: the arithmetic is no dialect the access object reads.
    db.Connect(QStringLiteral("test"));
    QSqlQuery q(db.currentDatabase());
    const bool ok = q.exec(sql);
    if (!ok)
        qWarning("%s", qPrintable(q.lastError().text()));
    db.disconnect();
    return ok;
}

// Works on the file through SQLite itself, without ado(). The text may hold several statements:
// sqlite3_exec stops at the first that fails, and those before it stay in force unless the text
// opens a transaction.
bool eseguiSulFile(const QString& file, const QString& sql)
{
    sqlite3* h = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. A failed
    // open can still hand back a handle, which carries the message and has to be closed.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        qWarning("%s", sqlite3_errmsg(h));
        sqlite3_close(h);
        return false;
    }
    // Functions added to SQLite belong to one connection, so this new handle needs its own
    // registration before the SQL runs.
    cSqliteFunzioni::registra(h);
    char* err = nullptr;
    const bool ok = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err) == SQLITE_OK;
    if (!ok)
        qWarning("%s", err);
    // err is still null after a success, and sqlite3_free accepts null.
    sqlite3_free(err);
    sqlite3_close(h);
    return ok;
}

// Checks that numeri holds 1 to n once each, in any order; an empty string means it does,
// otherwise the text names the first fault found. The list is taken by value, so sorting leaves
// the caller's order alone.
QString numeriConsecutivi(QList<int> numeri, int n)
{
    std::sort(numeri.begin(), numeri.end());
    for (int i = 0; i < numeri.size(); ++i) {
        const int atteso = i + 1;
        if (numeri.at(i) == atteso)
            continue;
        // After sorting, a number below its place is a repeat: 1, 2, 2, 4 gives "2 ripetuto" at
        // the third place. A number above it leaves a gap: 1, 3 with n = 3 gives "2 mancante". A
        // gap past n is no missing number, so the loop stops and the size check below reports the
        // excess.
        if (numeri.at(i) < atteso)
            return QStringLiteral("%1 ripetuto").arg(numeri.at(i));
        if (atteso <= n)
            return QStringLiteral("%1 mancante").arg(atteso);
        break;
    }
    // Here the numbers present run from 1 without gaps, so the first one missing is the size plus
    // one: 1, 2 with n = 3 gives "3 mancante".
    if (numeri.size() < n)
        return QStringLiteral("%1 mancante").arg(numeri.size() + 1);
    // The first n places hold 1 to n, so index n is the first number in excess: 1, 2, 5 with n = 2
    // gives "5 oltre 2".
    if (numeri.size() > n)
        return QStringLiteral("%1 oltre %2").arg(numeri.at(n)).arg(n);
    return QString();
}

namespace {

QVariant testoONull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Keys start at 1 here: 0 or less means no reference and becomes a null value, not a foreign key
// of 0.
QVariant chiaveONull(qint32 k)
{
    return k > 0 ? QVariant(k) : QVariant();
}

// True is -1 in the columns written through this one and 1 in those written through bit. causale
// uses both, so a new column needs the form that the code reading it expects.
int interruttore(bool b)
{
    return b ? -1 : 0;
}

int bit(bool b)
{
    return b ? 1 : 0;
}

} // namespace

cDatiTest::cDatiTest(const QString& sorgente) : m_sorgente(sorgente) {}

// Builds the INSERT from two parallel lists: the value at each position belongs to the column at
// the same position. Values are bound, while table and column names go into the text as they are.
// A rid above 0 forces the key by adding RID to the front of both lists; otherwise the database
// assigns it.
qint32 cDatiTest::inserisci(const QString& tabella, QStringList colonne, QVariantList valori, qint32 rid)
{
    if (rid > 0) {
        colonne.prepend(QStringLiteral("RID"));
        valori.prepend(rid);
    }
    QStringList segnaposto;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        segnaposto << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tabella, colonne.join(QStringLiteral(", ")), segnaposto.join(QStringLiteral(", ")));
    const qint32 k = ado().getIDByInsert(sql, valori, m_sorgente, QStringLiteral("RID"), tabella);
    ado().disconnect();
    if (k <= 0) {
        m_errori << tabella + QStringLiteral(": ") + sql;
        return 0;
    }
    return k;
}

qint32 cDatiTest::magazzino(const QString& codice, const QString& descrizione, qint32 rid)
{
    const int n = prossimo("magazzino");
    const QString c = codice.isEmpty() ? QStringLiteral("MAG%1").arg(n) : codice;
    return inserisci(QStringLiteral("Magazzini"), {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE")},
                     {c, descrizione.isEmpty() ? QStringLiteral("Magazzino %1").arg(n) : descrizione}, rid);
}

// The defaults come from the rate: 22 gives the code "22" and the description "Iva 22%". Two rows
// with one rate therefore share a code unless the caller gives one.
qint32 cDatiTest::iva(double valore, const QString& codice, const QString& descrizione, qint32 rid)
{
    const QString c = codice.isEmpty() ? QString::number(valore) : codice;
    return inserisci(QStringLiteral("Iva"),
                     {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("VALORE")},
                     {c, descrizione.isEmpty() ? QStringLiteral("Iva %1%").arg(valore) : descrizione, valore}, rid);
}

qint32 cDatiTest::unitaMisura(const QString& codice, const QString& descrizione, qint32 rid)
{
    return inserisci(QStringLiteral("UnitaMisura"), {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE")},
                     {codice, descrizione}, rid);
}

qint32 cDatiTest::conto(const QString& codice, const QString& descrizione, qint32 rid)
{
    return inserisci(QStringLiteral("PianoConti"), {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE")},
                     {codice, descrizione.isEmpty() ? codice : descrizione}, rid);
}

// c is a copy, so the defaults filled in here do not reach the caller's struct. Columns and values
// pair by position: add or move them in both lists together.
qint32 cDatiTest::causale(Causale c)
{
    const int n = prossimo("causale");
    if (c.codice.isEmpty())
        c.codice = QStringLiteral("C%1").arg(n);
    if (c.descrizione.isEmpty())
        c.descrizione = c.codice;
    return inserisci(
        QStringLiteral("Causali"),
        {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("ORIGINE"),
         QStringLiteral("DESTINAZIONE"), QStringLiteral("FK_MagazzinoOrig"), QStringLiteral("FK_MagazzinoDest"),
         QStringLiteral("OPERAZIONE"), QStringLiteral("TAGLIO"), QStringLiteral("GENERAPN"),
         QStringLiteral("GENERASCAD"), QStringLiteral("SCADENZENEGATIVE"), QStringLiteral("MOSTRAVB"),
         QStringLiteral("FK_ContoDare1"), QStringLiteral("FK_ContoDare2"), QStringLiteral("FK_ContoAvere1"),
         QStringLiteral("FK_ContoAvere2")},
        {c.codice, c.descrizione, int(c.origine), int(c.destinazione), chiaveONull(c.magazzinoOrigine),
         chiaveONull(c.magazzinoDestinazione), interruttore(c.operazione), interruttore(c.taglio),
         interruttore(c.generaPN), interruttore(c.generaScadenze), interruttore(c.scadenzeNegative), bit(c.mostraVB),
         chiaveONull(c.contoDare1), chiaveONull(c.contoDare2), chiaveONull(c.contoAvere1),
         chiaveONull(c.contoAvere2)},
        c.rid);
}

qint32 cDatiTest::numeratore(const QString& descrizione, qint32 rid)
{
    const int n = prossimo("numeratore");
    return inserisci(QStringLiteral("Numeratori"), {QStringLiteral("DESCRIZIONE")},
                     {descrizione.isEmpty() ? QStringLiteral("Numeratore %1").arg(n) : descrizione}, rid);
}

// The year is stored as text, the number as an integer.
qint32 cDatiTest::contatore(qint32 numeratore, int anno, int numero)
{
    return inserisci(QStringLiteral("Contatori"),
                     {QStringLiteral("FK_NUMERATORE"), QStringLiteral("ANNO"), QStringLiteral("NUMERO")},
                     {numeratore, QString::number(anno), numero}, 0);
}

qint32 cDatiTest::tipoDocumento(TipoDocumento t)
{
    const int n = prossimo("tipo");
    if (t.codice.isEmpty())
        t.codice = QStringLiteral("T%1").arg(n);
    if (t.descrizione.isEmpty())
        t.descrizione = t.codice;
    return inserisci(
        QStringLiteral("TipoDocumenti"),
        {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("FK_CAUSALE"),
         QStringLiteral("NCONTATORE"), QStringLiteral("FLEXCOUNTER"), QStringLiteral("STAMPAELENCOSPECIALE"),
         QStringLiteral("ACCOMPAGNATORIO"), QStringLiteral("MOSTRAVB"), QStringLiteral("NONSTAMPAREVB"),
         QStringLiteral("MODIFICAPREZZOACQUISTO"), QStringLiteral("USAPREZZIIVA"), QStringLiteral("HIDEMENU"),
         QStringLiteral("HIDERICERCA"), QStringLiteral("DESCSTAMPA"), QStringLiteral("REPORT")},
        {t.codice, t.descrizione, chiaveONull(t.causale), chiaveONull(t.numeratore), bit(t.flexCounter),
         bit(t.stampaElencoSpeciale), bit(t.accompagnatorio), bit(t.mostraVB), bit(t.nonStampareVB),
         bit(t.modificaPrezzoAcquisto), bit(t.usaPrezziIva), bit(t.hideMenu), bit(t.hideRicerca),
         testoONull(t.descStampa), testoONull(t.report)},
        t.rid);
}

// Customers and suppliers share one numbering: after customers 1 and 2, a supplier without a
// number gets 3. In an empty table MAX is null, which reads as 0, so the first is 1.
qint32 cDatiTest::parte(const QString& tipo, Parte p)
{
    if (p.numero <= 0) {
        p.numero = ado().getValueBySQL(QStringLiteral("SELECT MAX(NUMERO) FROM Anagrafiche"), m_sorgente).toInt() + 1;
        ado().disconnect();
    }
    if (p.denominazione.isEmpty())
        p.denominazione = (tipo == QLatin1String("C") ? QStringLiteral("Cliente %1") : QStringLiteral("Fornitore %1"))
                              .arg(p.numero);
    return inserisci(QStringLiteral("Anagrafiche"),
                     {QStringLiteral("TIPO"), QStringLiteral("NUMERO"), QStringLiteral("DENOMINAZIONE"),
                      QStringLiteral("FK_PAGAMENTO"), QStringLiteral("CTRLFIDO"), QStringLiteral("FIDO")},
                     {tipo, p.numero, p.denominazione, chiaveONull(p.pagamento), bit(p.ctrlFido), p.fido}, p.rid);
}

qint32 cDatiTest::cliente(Parte p)
{
    return parte(QStringLiteral("C"), std::move(p));
}

qint32 cDatiTest::fornitore(Parte p)
{
    return parte(QStringLiteral("F"), std::move(p));
}

// GIACENZA starts at 0; strato raises it as stock is added.
qint32 cDatiTest::prodotto(Prodotto p)
{
    const int n = prossimo("prodotto");
    if (p.codice.isEmpty())
        p.codice = QStringLiteral("P%1").arg(n);
    if (p.descrizione.isEmpty())
        p.descrizione = p.codice;
    return inserisci(QStringLiteral("Prodotti"),
                     {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("FK_IVA"),
                      QStringLiteral("FK_UNITAMISURA"), QStringLiteral("LISTINO1"), QStringLiteral("PREZZOACQUISTO"),
                      QStringLiteral("SETGIACENZA"), QStringLiteral("ELENCOSPECIALE"), QStringLiteral("DISTINTABASE"),
                      QStringLiteral("GIACENZA")},
                     {p.codice, p.descrizione, chiaveONull(p.iva), chiaveONull(p.unitaMisura), p.listino1,
                      p.prezzoAcquisto, bit(p.setGiacenza), bit(p.elencoSpeciale), bit(p.distintaBase), 0},
                     p.rid);
}

// Adds a stock row and raises the product's GIACENZA by the same quantity, so the total keeps up
// with its rows: 5 and then 3 give 8. The two statements share no transaction here: if the update
// fails the result is 0, though the stock row has been written.
qint32 cDatiTest::strato(qint32 prodotto, qint32 magazzino, double taglio, double quantita)
{
    const qint32 k = inserisci(QStringLiteral("DettagliProdotto"),
                               {QStringLiteral("FK_PRODOTTO"), QStringLiteral("FK_MAGAZZINO"), QStringLiteral("TAGLIO"),
                                QStringLiteral("QUANTITA")},
                               {prodotto, magazzino, taglio, quantita}, 0);
    if (k > 0
        && !esegui(QStringLiteral("UPDATE Prodotti SET GIACENZA = GIACENZA + ? WHERE RID = ?"), {quantita, prodotto})) {
        m_errori << QStringLiteral("Prodotti: giacenza di %1").arg(prodotto);
        return 0;
    }
    return k;
}

// Writes the product flagged as a bill of materials, then the DistintaBase row with the same code,
// then its components. The key returned is that of DistintaBase; the product's goes out through
// the pointer, set before the checks and so 0 when that insert failed. A component that fails ends
// the call with 0 and leaves the earlier rows in place.
qint32 cDatiTest::distinta(Distinta d, qint32* prodotto)
{
    if (d.descrizione.isEmpty())
        d.descrizione = d.codice;
    Prodotto p;
    p.codice = d.codice;
    p.descrizione = d.descrizione;
    p.setGiacenza = d.setGiacenza;
    p.distintaBase = true;
    p.rid = d.ridProdotto;
    // The pointer parameter hides the method of the same name, hence this->.
    const qint32 kProdotto = this->prodotto(p);
    if (prodotto)
        *prodotto = kProdotto;
    const qint32 k = inserisci(QStringLiteral("DistintaBase"), {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE")},
                               {d.codice, d.descrizione}, d.rid);
    if (k <= 0 || kProdotto <= 0)
        return 0;
    int pos = 0;
    // Pos follows the order of d.righe, from 1.
    for (const Componente& c : std::as_const(d.righe)) {
        if (inserisci(QStringLiteral("DistintaBaseDettagli"),
                      {QStringLiteral("FK_DistintaBase"), QStringLiteral("FK_Prodotto"), QStringLiteral("CodProdotto"),
                       QStringLiteral("DescProdotto"), QStringLiteral("Quantita"), QStringLiteral("Prezzo"),
                       QStringLiteral("FK_Iva"), QStringLiteral("ValoreIva"), QStringLiteral("Pos")},
                      {k, chiaveONull(c.prodotto), c.codice, c.descrizione.isEmpty() ? c.codice : c.descrizione,
                       c.quantita, c.prezzo, chiaveONull(c.iva), c.valoreIva, ++pos},
                      c.rid)
            <= 0)
            return 0;
    }
    return k;
}

// Adds n entries numbered from da, each with one detail row of Dare 1 and Avere 0 on conto. With
// da = 101 and n = 3 they are 101, 102 and 103. Dates advance by (seq - 1) * giorni / n whole
// days: 10 entries over 5 days put two on each day. ANNO is the year of inizio for all of them,
// even if the dates run into the next. n must be at least 1.
bool cDatiTest::registrazioni(int n, qint32 conto, const QDate& inizio, int giorni, qint32 anagrafica, int da)
{
    // The highest RID before the insert tells old entries from new: the details go to the rows
    // above it. This relies on new rows getting higher keys.
    const qint32 prima = ado().getValueBySQL(QStringLiteral("SELECT COALESCE(MAX(RID), 0) FROM PrimaNota"), m_sorgente).toInt();
    ado().disconnect();
    // The numbers 1..n: MariaDB's sequence table, SQLite's recursive query.
    const QString sql = ado().TipoServer() == 2
        ? QStringLiteral("INSERT INTO PrimaNota (Progressivo, ANNO, Data, DataValuta, FK_Anagrafe, Descrizione) "
                         "SELECT ? - 1 + seq, ?, g, g, ?, CONCAT('Movimento ', ? - 1 + seq) FROM "
                         "(SELECT seq, DATE_ADD(?, INTERVAL (seq - 1) * ? DIV ? DAY) AS g FROM seq_1_to_%1) s")
              .arg(n)
        : QStringLiteral("WITH RECURSIVE s(seq) AS (SELECT 1 UNION ALL SELECT seq + 1 FROM s WHERE seq < %1) "
                         "INSERT INTO PrimaNota (Progressivo, ANNO, Data, DataValuta, FK_Anagrafe, Descrizione) "
                         "SELECT ? - 1 + seq, ?, g, g, ?, 'Movimento ' || (? - 1 + seq) FROM "
                         "(SELECT seq, date(?, '+' || ((seq - 1) * ? / ?) || ' days') || ' 00:00:00' AS g FROM s)")
              .arg(n);
    const QVariant ana = anagrafica > 0 ? QVariant(anagrafica) : QVariant(QMetaType(QMetaType::Int));
    // Both dialects keep their placeholders in the same order, so one list serves either
    // statement; da appears twice, for the number and for the description. The details run only if
    // the entries went in, since they are read from them.
    if (!esegui(sql, {da, inizio.year(), ana, da, inizio.toString(QStringLiteral("yyyy-MM-dd")), giorni, n})
        || !esegui(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) "
                                  "SELECT RID, ?, 1, 0 FROM PrimaNota WHERE RID > ?"),
                   {conto, prima})) {
        m_errori << QStringLiteral("PrimaNota: %1 registrazioni").arg(n);
        return false;
    }
    return true;
}
