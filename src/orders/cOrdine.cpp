#include "cOrdine.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"

#include <QDate>
#include <cmath>
#include <limits>

namespace {

// A reference of the order: its column, the table and alias it joins, the
// columns read there for code and description and the names they are read
// under.
struct Giunzione {
    const char* colonna;
    const char* tabella;
    const char* alias;
    const char* codice;
    const char* descrizione;
    const char* nomeCodice;
    const char* nomeDescrizione;
};

const Giunzione kGiunzioni[kNumRiferimentiOrdine] = {
    {"FK_DITTA", "Anagrafiche", "A", "NUMERO", "DENOMINAZIONE", "NUMDITTA", "DESCDITTA"},
    {"FK_TIPOCARTA", "Colori", "CTC", "CODICE", "DESCRIZIONE", "CODTIPOCARTA", "DESCTIPOCARTA"},
    {"FK_FormatoCarta", "FormatoCarta", "FC", "CODICE", "DESCRIZIONE", "CODFORMATOCARTA", "DESCFORMATOCARTA"},
    {"FK_STAMPAINTERNA", "Colori", "CI", "CODICE", "DESCRIZIONE", "CODCOLINTERNO", "DESCCOLINTERNO"},
    {"FK_COLORE1", "Colori", "C1", "CODICE", "DESCRIZIONE", "CODCOLORE1", "DESCCOLORE1"},
    {"FK_COLORE2", "Colori", "C2", "CODICE", "DESCRIZIONE", "CODCOLORE2", "DESCCOLORE2"},
    {"FK_COLORE3", "Colori", "C3", "CODICE", "DESCRIZIONE", "CODCOLORE3", "DESCCOLORE3"},
    {"FK_COLORE4", "Colori", "C4", "CODICE", "DESCRIZIONE", "CODCOLORE4", "DESCCOLORE4"},
    {"FK_FINESTRA", "FormatoFinestra", "F", "CODICE", "DESCRIZIONE", "CODFINESTRA", "DESCFINESTRA"},
    {"FK_FINESTRA2", "FormatoFinestra", "F2", "CODICE", "DESCRIZIONE", "CODFINESTRA2", "DESCFINESTRA2"},
    {"FK_FINESTRA3", "FormatoFinestra", "F3", "CODICE", "DESCRIZIONE", "CODFINESTRA3", "DESCFINESTRA3"},
    {"FK_CONFEZIONE", "Confezioni", "C", "CODICE", "DESCRIZIONE", "CODCONFEZIONE", "DESCCONFEZIONE"},
};

QString l1(const char* s)
{
    return QString::fromLatin1(s);
}

// The order's own columns as the load reads them.
const char* const kColonneOrdine[] = {
    "RID", "NUMERO", "DATA", "QUANTITA", "DESCRIZIONE", "GRMQ", "FUSTELLA", "RESA", "FK_DITTA", "FK_TIPOCARTA",
    "FK_FormatoCarta", "FK_STAMPAINTERNA", "DESCSTAMPAINTERNA", "STAMPAESTERNA", "DESCSTAMPAESTERNA",
    "CONTOLAVORAZIONE", "FK_COLORE1", "FK_COLORE2", "FK_COLORE3", "FK_COLORE4", "FK_FINESTRA", "FK_FINESTRA2",
    "FK_FINESTRA3", "FK_CONFEZIONE"};

// Null of a type, for the bound values.
QVariant nullo(QMetaType t)
{
    return QVariant(t);
}

QVariant chiaveOrNull(qint32 l)
{
    return l > 0 ? QVariant(l) : nullo(QMetaType::fromType<int>());
}

// A number column: the text formatted with two decimals (an empty or
// unreadable text gives 0,00), then read back.
QVariant numeroDaScrivere(const QVariant& v)
{
    return QVariant::fromValue(getValoreCurrency(formattaImporto(v, 2)));
}

// A key column as loaded: its key, 0 for Null.
qint32 chiaveLetta(const cRecordset& rs, const QString& colonna)
{
    if (rs.isNull(colonna))
        return 0;
    return qint32(rs.integer(colonna));
}

// How many times a new order draws its number again when the number it
// drew is found taken.
constexpr int kTentativiNumero = 5;

// The named lock of MariaDB that queues the takers of an order number,
// after the name of the database (a server may hold several companies).
const QString kLucchetto = QStringLiteral(".Ordini.NUMERO");

} // namespace

QString cOrdine::colonnaRiferimento(int i)
{
    return i >= 0 && i < kNumRiferimentiOrdine ? l1(kGiunzioni[i].colonna) : QString();
}

QString cOrdine::sqlCarica()
{
    QStringList campi;
    for (const char* c : kColonneOrdine)
        campi << QStringLiteral("O.") + l1(c);
    for (const Giunzione& g : kGiunzioni) {
        campi << l1(g.alias) + u'.' + l1(g.codice) + QStringLiteral(" AS ") + l1(g.nomeCodice);
        campi << l1(g.alias) + u'.' + l1(g.descrizione) + QStringLiteral(" AS ") + l1(g.nomeDescrizione);
    }
    // Every join but the last closed in parentheses: the nesting the
    // embedded engine of the old program required, which every kind reads.
    QString from = QStringLiteral("Ordini O");
    for (int i = 0; i < kNumRiferimentiOrdine; ++i) {
        const Giunzione& g = kGiunzioni[i];
        const QString join = (i == 0 ? QStringLiteral(" INNER JOIN ") : QStringLiteral(" LEFT JOIN ")) + l1(g.tabella)
            + u' ' + l1(g.alias) + QStringLiteral(" ON O.") + l1(g.colonna) + QStringLiteral(" = ") + l1(g.alias)
            + QStringLiteral(".RID");
        from = i < kNumRiferimentiOrdine - 1 ? QString(u'(' + from + join + u')') : QString(from + join);
    }
    return QStringLiteral("SELECT ") + campi.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from;
}

cOrdine::Esito cOrdine::carica(qint32 lKey, qint32 lNumero, const QString& sModulo)
{
    if (lKey <= 0 && lNumero <= 0)
        return Esito::NonTrovato;
    cAdoSqlServer& db = ado();
    const QString sql = sqlCarica() + (lKey > 0 ? QStringLiteral(" WHERE O.RID = ?") : QStringLiteral(" WHERE O.NUMERO = ?"));
    RecordsetPtr rs = db.getNewRecordset(sql, {lKey > 0 ? lKey : lNumero}, sModulo + QStringLiteral(".showData"));
    struct Rilascio {
        RecordsetPtr& rs;
        cAdoSqlServer& db;
        ~Rilascio()
        {
            chiudiRecordset(rs);
            db.disconnect();
        }
    } rilascio{rs, db};
    if (!rs)
        return Esito::Errore;
    if (rs->isEOF())
        return Esito::NonTrovato;
    cOrdine o;
    o.lRid = qint32(rs->integer(QStringLiteral("RID")));
    o.numero = rs->value(QStringLiteral("NUMERO"));
    o.data = rs->value(QStringLiteral("DATA"));
    o.quantita = rs->value(QStringLiteral("QUANTITA"));
    o.grMq = rs->value(QStringLiteral("GRMQ"));
    o.fustella = rs->value(QStringLiteral("FUSTELLA"));
    o.resa = rs->value(QStringLiteral("RESA"));
    o.sDescrizione = rs->text(QStringLiteral("DESCRIZIONE"));
    o.sDescStampaInterna = rs->text(QStringLiteral("DESCSTAMPAINTERNA"));
    o.sDescStampaEsterna = rs->text(QStringLiteral("DESCSTAMPAESTERNA"));
    o.iStampaEsterna = rs->isNull(QStringLiteral("STAMPAESTERNA")) ? -1 : int(rs->integer(QStringLiteral("STAMPAESTERNA")));
    o.bContoLavorazione = getChekByBool(rs->value(QStringLiteral("CONTOLAVORAZIONE"))) != 0;
    for (int i = 0; i < kNumRiferimentiOrdine; ++i) {
        const Giunzione& g = kGiunzioni[i];
        cRiferimentoOrdine& r = o.rif[size_t(i)];
        r.lRid = chiaveLetta(*rs, l1(g.colonna));
        r.sCodice = rs->text(l1(g.nomeCodice));
        r.sDescrizione = rs->text(l1(g.nomeDescrizione));
    }
    *this = o;
    return Esito::Trovato;
}

QStringList cOrdine::colonne()
{
    return {QStringLiteral("NUMERO"),          QStringLiteral("DATA"),          QStringLiteral("FK_DITTA"),
            QStringLiteral("QUANTITA"),        QStringLiteral("DESCRIZIONE"),   QStringLiteral("FK_TIPOCARTA"),
            QStringLiteral("GRMQ"),            QStringLiteral("FUSTELLA"),      QStringLiteral("RESA"),
            QStringLiteral("FK_FormatoCarta"), QStringLiteral("FK_STAMPAINTERNA"), QStringLiteral("DESCSTAMPAINTERNA"),
            QStringLiteral("STAMPAESTERNA"),   QStringLiteral("FK_COLORE1"),    QStringLiteral("FK_COLORE2"),
            QStringLiteral("FK_COLORE3"),      QStringLiteral("FK_COLORE4"),    QStringLiteral("DESCSTAMPAESTERNA"),
            QStringLiteral("FK_FINESTRA"),     QStringLiteral("FK_FINESTRA2"),  QStringLiteral("FK_FINESTRA3"),
            QStringLiteral("FK_CONFEZIONE"),   QStringLiteral("CONTOLAVORAZIONE")};
}

QVariantList cOrdine::valoriDaScrivere(qint32 lNumero) const
{
    const std::optional<QDateTime> d = leggiDataOra(data);
    const QVariant vData = d ? QVariant(d->date()) : nullo(QMetaType::fromType<QDate>());
    auto chiave = [this](RiferimentoOrdine r) { return chiaveOrNull(rif[size_t(r)].lRid); };
    return {lNumero,
            vData,
            chiave(kRifDitta),
            numeroDaScrivere(quantita),
            sDescrizione,
            chiave(kRifTipoCarta),
            numeroDaScrivere(grMq),
            numeroDaScrivere(fustella),
            numeroDaScrivere(resa),
            chiave(kRifFormatoCarta),
            chiave(kRifStampaInterna),
            sDescStampaInterna,
            iStampaEsterna,
            chiave(kRifColore1),
            chiave(kRifColore2),
            chiave(kRifColore3),
            chiave(kRifColore4),
            sDescStampaEsterna,
            chiave(kRifFinestra),
            chiave(kRifFinestra2),
            chiave(kRifFinestra3),
            chiave(kRifConfezione),
            bContoLavorazione ? -1 : 0};
}

std::optional<qint32> cOrdine::getProgressivo(const QString& sModulo)
{
    const QString src = sModulo + QStringLiteral(".getProgressivo");
    try {
        cAdoSqlServer& db = ado();
        QString sql = QStringLiteral("SELECT MAX(NUMERO) FROM Ordini");
        // Inside a save on SQL Server the read locks the range until the
        // transaction ends. (The embedded kind's write transaction holds
        // the database from its start; on MariaDB the save holds the
        // orders' named lock, see inserisci.)
        if (db.inTransaction() && db.TipoServer() == cAdoSqlServer::SqlServer)
            sql = QStringLiteral("SELECT MAX(NUMERO) FROM Ordini WITH (UPDLOCK, HOLDLOCK)");
        RecordsetPtr rs = db.getNewRecordset(sql, src);
        if (!rs) {
            db.disconnect();
            return std::nullopt;
        }
        const QVariant v = rs->isEOF() ? QVariant() : rs->value(0);
        chiudiRecordset(rs);
        db.disconnect();
        qint64 massimo = 0;
        if (v.isValid() && !v.isNull()) {
            bool ok = false;
            massimo = v.toLongLong(&ok);
            if (!ok)
                throw cErrore(13, QStringLiteral("Tipo non corrispondente"), sModulo);
        }
        if (massimo + 1 > std::numeric_limits<qint32>::max())
            throw cErrore(6, QStringLiteral("Overflow"), sModulo);
        return qint32(qMax<qint64>(massimo, 0) + 1);
    } catch (...) {
        segnalaEccezione(sModulo, QStringLiteral("getProgressivo"));
        return std::nullopt;
    }
}

qint32 cOrdine::inserisci(const QString& sModulo)
{
    const QString src = sModulo + QStringLiteral(".saveRecord");
    cAdoSqlServer& db = ado();
    QStringList segnaposti;
    for (qsizetype i = 0; i < colonne().size(); ++i)
        segnaposti << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO Ordini (") + colonne().join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (") + segnaposti.join(QStringLiteral(", ")) + u')';
    // On MariaDB the takers of a number queue on a named lock of the
    // session, taken inside the transaction before anything of Ordini is
    // read (so that the transaction's snapshot starts after the last
    // taker's commit) and released after the commit. A locking read of the
    // greatest number would do the same, but two takers waiting on the gap
    // after it deadlock the first one's insert.
    const bool bNominato = db.TipoServer() == cAdoSqlServer::MySql;
    bool bPreso = false;
    struct Rilascio {
        cAdoSqlServer& db;
        bool& bPreso;
        const QString& src;
        ~Rilascio()
        {
            if (bPreso)
                db.getValueBySQL(QStringLiteral("SELECT RELEASE_LOCK(CONCAT(DATABASE(), ?))"), {kLucchetto}, src);
            bPreso = false;
        }
    };
    for (int tentativo = 0; tentativo < kTentativiNumero; ++tentativo) {
        qint32 chiave = 0;
        qint32 preso = 0;
        bool occupato = false;
        bool fatto = false;
        {
            Rilascio rilascio{db, bPreso, src};
            fatto = eseguiTransazione(db, src, [&] {
                chiave = 0;
                occupato = false;
                if (bNominato && !bPreso) {
                    const QVariant l = db.getValueBySQL(QStringLiteral("SELECT GET_LOCK(CONCAT(DATABASE(), ?), ?)"), {kLucchetto, 60}, src);
                    if (!l.isValid())
                        return false;
                    if (l.toInt() != 1) {
                        segnalaErrore(9996, QStringLiteral("Numerazione degli ordini occupata da un'altra postazione."),
                                      src, sModulo, QStringLiteral("saveRecord"));
                        return false;
                    }
                    bPreso = true;
                }
                const std::optional<qint32> n = getProgressivo(sModulo);
                if (!n)
                    return false;
                // The takers are serialised; should the number be taken all
                // the same (a number typed over an order's number, committed
                // in between), it is drawn again in a new transaction, which
                // reads the latest orders.
                const QVariant c =
                    db.getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Ordini WHERE NUMERO = ?"), {*n}, src);
                if (!c.isValid())
                    return false;
                if (c.toLongLong() > 0) {
                    occupato = true;
                    return false;
                }
                const qint32 k =
                    db.getIDByInsert(sql, valoriDaScrivere(*n), src, QStringLiteral("RID"), QStringLiteral("Ordini"));
                if (k < 1)
                    return false;
                chiave = k;
                preso = *n;
                return true;
            });
        }
        if (fatto) {
            lRid = chiave;
            numero = preso;
            return chiave;
        }
        if (!occupato)
            return 0;
    }
    segnalaErrore(9998, QStringLiteral("Impossibile assegnare un numero libero all'ordine."), src, sModulo,
                  QStringLiteral("saveRecord"));
    return 0;
}

namespace {

const QString kOrdineInesistente = QStringLiteral("L'ordine non esiste più: è stato eliminato da un'altra postazione.");

// Runs the statement on the order's row, read first under lock (FOR UPDATE
// on MariaDB; SQLite's write transaction holds the file): an order another
// program deleted meanwhile is said so, and nothing is written.
bool suOrdineEsistente(qint32 lRidOrdine, const QString& sql, const QVariantList& valori, const QString& src)
{
    cAdoSqlServer& db = ado();
    bool bManca = false;
    const bool ok = eseguiTransazione(db, src, [&]() -> bool {
        bManca = false;
        RecordsetPtr rs = db.getNewRecordset(
            QStringLiteral("SELECT RID FROM Ordini WHERE RID = ?")
                + (db.TipoServer() == cAdoSqlServer::MySql ? QStringLiteral(" FOR UPDATE") : QString()),
            {lRidOrdine}, src);
        if (!rs)
            return false;
        bManca = rs->isEOF();
        chiudiRecordset(rs);
        if (bManca)
            return false;
        return db.executeSQL(sql, valori, src);
    });
    if (!ok && bManca)
        MsgBox(kOrdineInesistente, MsgButtons::Ok, MsgIcon::Exclamation);
    return ok;
}

} // namespace

bool cOrdine::aggiorna(qint32 lRidOrdine, qint32 lNumero, const QString& sModulo) const
{
    QStringList coppie;
    for (const QString& c : colonne())
        coppie << c + QStringLiteral(" = ?");
    QVariantList valori = valoriDaScrivere(lNumero);
    valori << lRidOrdine;
    return suOrdineEsistente(lRidOrdine,
                             QStringLiteral("UPDATE Ordini SET ") + coppie.join(QStringLiteral(", "))
                                 + QStringLiteral(" WHERE RID = ?"),
                             valori, sModulo + QStringLiteral(".saveRecord"));
}

bool cOrdine::elimina(qint32 lRidOrdine, const QString& sModulo)
{
    return suOrdineEsistente(lRidOrdine, QStringLiteral("DELETE FROM Ordini WHERE RID = ?"), {lRidOrdine},
                             sModulo + QStringLiteral(".deleteRecord"));
}

qint32 numeroOrdineDaTesto(const QString& s)
{
    const double d = valTesto(QString(s).remove(u'.'));
    if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(d);
}
