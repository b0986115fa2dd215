#include "bVariazionePrezzi.h"

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace variazione;

const std::array<QString, 6>& variazione::colonneProdotti()
{
    static const std::array<QString, 6> c{QStringLiteral("PLISTINO"), QStringLiteral("PREZZOACQUISTO"),
                                          QStringLiteral("LISTINO1"), QStringLiteral("LISTINO2"),
                                          QStringLiteral("LISTINO3"), QStringLiteral("LISTINO4")};
    return c;
}

void cAvanzamento::passo(qint64 i)
{
    if (!m_f || m_n <= 0)
        return;
    const int pct = int(std::lround(double(i) * 100.0 / double(m_n)));
    if (pct != m_ultimo) {
        m_ultimo = pct;
        m_f(pct);
    }
}

// --- Selection ------------------------------------------------------------

bool cFiltroProdotti::haCriterio() const
{
    return !sCodice.isEmpty() || !sDescrizione.isEmpty() || dataUM.isValid() || idCategoria > 0 || idMarca > 0
        || idGruppo > 0;
}

cSqlConParametri condizioneRicerca(const cFiltroProdotti& f, const cAdoSqlServer& db)
{
    cSqlConParametri c;
    QStringList parti{QStringLiteral("P.DISABILITATO = 0")};
    if (!f.sDescrizione.trimmed().isEmpty()) {
        parti << QStringLiteral("P.DESCRIZIONE LIKE ?");
        c.params << QVariant(QStringLiteral("%") + f.sDescrizione + QStringLiteral("%"));
    }
    if (f.idCategoria > 0) {
        parti << QStringLiteral("P.FK_CATEGORIA = ?");
        c.params << f.idCategoria;
    }
    if (f.idMarca > 0) {
        parti << QStringLiteral("P.FK_MARCA = ?");
        c.params << f.idMarca;
    }
    if (f.idGruppo > 0) {
        parti << QStringLiteral("P.FK_GRUPPO = ?");
        c.params << f.idGruppo;
    }
    if (!f.sCodice.trimmed().isEmpty()) {
        parti << QStringLiteral("(P.CODICE LIKE ? OR P.BARCODE LIKE ? OR P.EXTRACODICE LIKE ?)");
        const QString modello = QString(QStringLiteral("%") + f.sCodice + QStringLiteral("%"));
        c.params << modello << modello << modello;
    }
    if (f.dataUM.isValid()) {
        // Stored values may carry a time of day: a day is the range from its
        // midnight to the next one.
        const QString giorno = db.getSQLDate(f.dataUM);
        const QString dopo = db.getSQLDate(f.dataUM.addDays(1));
        const QString col = QStringLiteral("P.DATAULTIMAMODIFICA");
        switch (f.operatore) {
        case OperatoreData::Uguale:
            parti << QStringLiteral("(%1 >= %2 AND %1 < %3)").arg(col, giorno, dopo);
            break;
        case OperatoreData::MinoreUguale: parti << QStringLiteral("%1 < %2").arg(col, dopo); break;
        case OperatoreData::Minore: parti << QStringLiteral("%1 < %2").arg(col, giorno); break;
        case OperatoreData::MaggioreUguale: parti << QStringLiteral("%1 >= %2").arg(col, giorno); break;
        case OperatoreData::Maggiore: parti << QStringLiteral("%1 >= %2").arg(col, dopo); break;
        }
    }
    c.sql = QStringLiteral("WHERE ") + parti.join(QStringLiteral(" AND "));
    return c;
}

cSqlConParametri sqlConteggio(const cSqlConParametri& condizione)
{
    return {QStringLiteral("SELECT Count(P.RID) FROM Prodotti P INNER JOIN Marche M ON P.FK_MARCA = M.RID ")
                + condizione.sql,
            condizione.params};
}

cSqlConParametri sqlRighe(const cSqlConParametri& condizione, qint32 dopoRid, int nMax)
{
    cSqlConParametri s;
    // Only the columns the list shows.
    s.sql = QStringLiteral("SELECT TOP %1 P.RID, P.CODICE, P.DESCRIZIONE, M.CODICE AS CODMARCA, "
                           "P.PREZZOACQUISTO, P.LISTINO1, P.LISTINO2, P.LISTINO3, P.LISTINO4, "
                           "P.PLISTINO, P.DATALISTINO, P.GIACENZA, P.FK_CatScoAcq, P.FK_CatScoVen, "
                           "CSA.CODICE AS CATSCA, CSV.CODICE AS CATSCV, P.DATAULTIMAMODIFICA "
                           "FROM ((Prodotti P INNER JOIN Marche M ON P.FK_MARCA = M.RID) "
                           "LEFT JOIN CategorieSconti CSA ON P.FK_CatScoAcq = CSA.RID) "
                           "LEFT JOIN CategorieSconti CSV ON P.FK_CatScoVen = CSV.RID ")
                .arg(nMax)
        + condizione.sql + QStringLiteral(" AND P.RID > ? ORDER BY P.RID");
    s.params = condizione.params;
    s.params << dopoRid;
    return s;
}

namespace {

QDate giornoDi(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QString) {
        // The stored form "YYYY-MM-DD HH:MM:SS", read without the general
        // date parser: a list of many thousand rows reads one per row.
        const QString s = v.toString();
        if (s.size() >= 10 && s.at(4) == u'-' && s.at(7) == u'-') {
            bool a = false, m = false, g = false;
            const QDate d(QStringView(s).mid(0, 4).toInt(&a), QStringView(s).mid(5, 2).toInt(&m),
                          QStringView(s).mid(8, 2).toInt(&g));
            if (a && m && g && d.isValid())
                return d;
        }
    }
    const auto d = leggiDataOra(v);
    return d ? d->date() : QDate();
}

} // namespace

bool caricaProdotti(const cFiltroProdotti& f, QList<cRigaPrezzi>& righe, const QDate& oggi, const QString& sOrigine,
                    const std::function<void(int)>& avanzamento, int nPagina)
{
    righe.clear();
    cAdoSqlServer& db = ado();
    const cSqlConParametri cond = condizioneRicerca(f, db);
    const cSqlConParametri conta = sqlConteggio(cond);
    const QVariant n = db.getValueBySQL(conta.sql, conta.params, sOrigine);
    const qint64 totale = n.toLongLong();
    if (totale < 1)
        return n.isValid();
    righe.reserve(totale);
    cAvanzamento av(avanzamento, totale);
    qint32 ultimo = 0;
    for (;;) {
        const cSqlConParametri q = sqlRighe(cond, ultimo, nPagina);
        RecordsetPtr rs = db.getNewRecordset(q.sql, q.params, sOrigine);
        if (!rs)
            return false;
        const int iRid = rs->fieldIndex(QStringLiteral("RID"));
        const int iCod = rs->fieldIndex(QStringLiteral("CODICE"));
        const int iDes = rs->fieldIndex(QStringLiteral("DESCRIZIONE"));
        const int iMar = rs->fieldIndex(QStringLiteral("CODMARCA"));
        std::array<int, 6> iPrezzi{};
        for (int k = 0; k < 6; ++k)
            iPrezzi[k] = rs->fieldIndex(colonneProdotti()[k]);
        const int iDL = rs->fieldIndex(QStringLiteral("DATALISTINO"));
        const int iGia = rs->fieldIndex(QStringLiteral("GIACENZA"));
        const int iDUM = rs->fieldIndex(QStringLiteral("DATAULTIMAMODIFICA"));
        const int iCsa = rs->fieldIndex(QStringLiteral("FK_CatScoAcq"));
        const int iCsv = rs->fieldIndex(QStringLiteral("FK_CatScoVen"));
        const int iCodCsa = rs->fieldIndex(QStringLiteral("CATSCA"));
        const int iCodCsv = rs->fieldIndex(QStringLiteral("CATSCV"));
        int letti = 0;
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            cRigaPrezzi r;
            r.rid = rs->value(iRid).toInt();
            r.codice = rs->value(iCod).toString();
            r.descrizione = rs->value(iDes).toString();
            r.codMarca = rs->value(iMar).toString();
            for (int k = 0; k < 6; ++k)
                r.prezzi[k] = Currency::fromVariant(rs->value(iPrezzi[k]));
            r.dataListino = giornoDi(rs->value(iDL));
            r.giacenza = rs->value(iGia).toDouble();
            r.dataUltimaModifica = giornoDi(rs->value(iDUM));
            r.csa = rs->value(iCsa).toInt();
            r.csv = rs->value(iCsv).toInt();
            r.codCsa = rs->value(iCodCsa).toString();
            r.codCsv = rs->value(iCodCsv).toString();
            r.segno = r.dataUltimaModifica.isValid() && r.dataUltimaModifica == oggi ? SegnoRiga::ModificataOggi
                                                                                      : SegnoRiga::NonModificata;
            ultimo = r.rid;
            righe.append(std::move(r));
            ++letti;
            av.passo(righe.size());
        }
        chiudiRecordset(rs);
        if (letti < nPagina)
            break;
    }
    return true;
}

// --- Editing and marks ------------------------------------------------------

void segnaModificata(cRigaPrezzi& r, const QDate& oggi)
{
    r.segno = SegnoRiga::Modificata;
    r.dataUltimaModifica = oggi;
}

EsitoModifica modificaCella(cRigaPrezzi& r, int colonna, const QString& testo, const cOpzioniModifica& o,
                            const QDate& oggi)
{
    if (colonna < colListinoRif || colonna > colDataListino)
        return EsitoModifica::NonModificabile;
    if (testo.isEmpty())
        return EsitoModifica::Vuoto;
    if (colonna == colDataListino) {
        r.dataListino = giornoDi(testo);
    } else {
        const Currency v = getValoreCurrency(testo).rounded(o.decimali);
        if (colonna == colListinoRif && r.csa != o.catPrezziNetti && r.csv != o.catPrezziNetti) {
            r.prezzi[indicePrezzo(colPAcquisto)] = v;
            r.prezzi[indicePrezzo(colPVendita)] = v;
            if (o.bVariaDataListino)
                r.dataListino = o.dataListino;
        }
        r.prezzi[indicePrezzo(colonna)] = v;
    }
    segnaModificata(r, oggi);
    return EsitoModifica::Ok;
}

// --- Preview ----------------------------------------------------------------

std::optional<Currency> variaPrezzo(Currency prezzo, const cParametriVariazione& p)
{
    Currency nuovo;
    if (p.bEuro) {
        if (prezzo <= Currency())
            return std::nullopt;
        nuovo = p.bMeno ? prezzo - p.valore : prezzo + p.valore;
    } else {
        const Currency d = (prezzo * p.valore) / 100;
        nuovo = p.bMeno ? prezzo - d : prezzo + d;
    }
    return nuovo.rounded(p.decimali);
}

void eseguiAnteprima(QList<cRigaPrezzi>& righe, const cParametriVariazione& p, const QDate& oggi,
                     const std::function<void(int)>& avanzamento)
{
    // The order of the list's columns: purchase price, list prices 1 to 4,
    // then the reference list price.
    static const int ordine[6] = {colPAcquisto, colPVendita, colListino2, colListino3, colListino4, colListinoRif};
    cAvanzamento av(avanzamento, righe.size());
    for (qsizetype i = 0; i < righe.size(); ++i) {
        cRigaPrezzi& r = righe[i];
        for (int col : ordine) {
            const int k = indicePrezzo(col);
            if (!p.colonne[k])
                continue;
            if (const auto nuovo = variaPrezzo(r.prezzi[k], p))
                r.prezzi[k] = *nuovo;
        }
        if (p.bVariaDataListino && p.dataListino.isValid())
            r.dataListino = p.dataListino;
        av.passo(i + 1);
        segnaModificata(r, oggi);
    }
}

// --- Definitive write ---------------------------------------------------------

cSqlConParametri istruzioneAggiornamento(const cRigaPrezzi& r, const QDate& oggi)
{
    static const int ordine[6] = {colPAcquisto, colPVendita, colListino2, colListino3, colListino4, colListinoRif};
    cSqlConParametri s;
    QStringList set;
    for (int col : ordine) {
        set << colonneProdotti()[indicePrezzo(col)] + QStringLiteral(" = ?");
        s.params << QVariant::fromValue(r.prezzi[indicePrezzo(col)]);
    }
    set << QStringLiteral("DATALISTINO = ?") << QStringLiteral("DATAULTIMAMODIFICA = ?");
    s.params << (r.dataListino.isValid() ? QVariant(r.dataListino) : QVariant(QMetaType::fromType<QDate>()));
    s.params << QVariant(oggi);
    s.params << r.rid;
    s.sql = QStringLiteral("UPDATE Prodotti SET ") + set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE RID = ?");
    return s;
}

cEsitoDefinitivo scriviVariazioni(QList<cRigaPrezzi>& righe, const QDate& oggi, const QString& sOrigine,
                                  const std::function<void(int)>& avanzamento)
{
    cEsitoDefinitivo e;
    QList<int> scritte;
    {
        cTransazione t(ado(), QStringLiteral("N/D"));
        if (!t.ok())
            return e;
        cAvanzamento av(avanzamento, righe.size());
        for (qsizetype i = 0; i < righe.size(); ++i) {
            if (righe[i].segno != SegnoRiga::Modificata)
                continue;
            const cSqlConParametri s = istruzioneAggiornamento(righe[i], oggi);
            if (!ado().executeSQL(s.sql, s.params, sOrigine)) {
                e.rigaFallita = int(i);
                break;
            }
            scritte << int(i);
            av.passo(i + 1);
        }
        // The rows before a failed statement are kept; a commit that fails
        // keeps nothing, and every row keeps its mark.
        if (!t.commit())
            return e;
    }
    ado().disconnect();
    for (int i : scritte) {
        cRigaPrezzi& r = righe[i];
        r.segno = r.dataUltimaModifica == oggi ? SegnoRiga::ModificataOggi : SegnoRiga::NonModificata;
    }
    e.ok = true;
    e.scritte = int(scritte.size());
    return e;
}

// --- The list as a table model ------------------------------------------------

namespace {

template <class T>
int confrontaValori(const T& x, const T& y)
{
    return x < y ? -1 : x > y ? 1 : 0;
}

// A date with no value sorts before every date.
qint64 giorno(const QDate& d)
{
    return d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::min();
}

} // namespace

cModelloVariazione::cModelloVariazione(QObject* parent) : cModelloTabella<cRigaPrezzi>({}, parent)
{
    static const char* const titoli[nColonne] = {
        "IDPRODOTTO", "CM", "Codice", "Descrizione", "Listino Rif.", "P. Acquisto", "P. Vendita", "Listino2", "Listino3",
        "Listino4", "Data Listino", "Giacenza", "Data Ultima Modifica", "CSA", "CSV", "CSA", "CSV"};
    QVector<Colonna> colonne;
    for (int c = 0; c < nColonne; ++c) {
        // Model column c shows list column c + 1.
        const int colonna = c + 1;
        Colonna k;
        k.caption = QString::fromLatin1(titoli[c]);
        k.allineamento = ((colonna >= colListinoRif && colonna <= colListino4) || colonna == colGiacenza)
            ? Qt::AlignRight | Qt::AlignVCenter
            : Qt::AlignLeft | Qt::AlignVCenter;
        k.testo = [colonna](const cRigaPrezzi& r) { return testo(r, colonna); };
        // Numbers and dates sort by value, texts by text.
        switch (colonna) {
        case colIdProdotto:
            k.confronto = [](const cRigaPrezzi& a, const cRigaPrezzi& b) { return confrontaValori(a.rid, b.rid); };
            break;
        case colListinoRif:
        case colPAcquisto:
        case colPVendita:
        case colListino2:
        case colListino3:
        case colListino4:
            k.confronto = [colonna](const cRigaPrezzi& a, const cRigaPrezzi& b) {
                return confrontaValori(a.prezzi[indicePrezzo(colonna)], b.prezzi[indicePrezzo(colonna)]);
            };
            break;
        case colGiacenza:
            k.confronto = [](const cRigaPrezzi& a, const cRigaPrezzi& b) { return confrontaValori(a.giacenza, b.giacenza); };
            break;
        case colDataListino:
            k.confronto = [](const cRigaPrezzi& a, const cRigaPrezzi& b) {
                return confrontaValori(giorno(a.dataListino), giorno(b.dataListino));
            };
            break;
        case colDataUltimaModifica:
            k.confronto = [](const cRigaPrezzi& a, const cRigaPrezzi& b) {
                return confrontaValori(giorno(a.dataUltimaModifica), giorno(b.dataUltimaModifica));
            };
            break;
        case colCsa:
            k.confronto = [](const cRigaPrezzi& a, const cRigaPrezzi& b) { return confrontaValori(a.csa, b.csa); };
            break;
        case colCsv:
            k.confronto = [](const cRigaPrezzi& a, const cRigaPrezzi& b) { return confrontaValori(a.csv, b.csv); };
            break;
        default:
            break;
        }
        colonne.append(std::move(k));
    }
    setColonne(std::move(colonne));
    setAltroRuolo([](const cRigaPrezzi& r, int c, int ruolo) -> QVariant {
        if (ruolo == Qt::EditRole)
            return testo(r, c + 1);
        if (ruolo == RuoloSegno)
            return int(r.segno);
        return {};
    });
}

QString cModelloVariazione::testo(const cRigaPrezzi& r, int colonna)
{
    switch (colonna) {
    case colIdProdotto: return QString::number(r.rid);
    case colCodMarca: return r.codMarca;
    case colCodice: return r.codice;
    case colDescrizione: return r.descrizione;
    case colListinoRif:
    case colPAcquisto:
    case colPVendita:
    case colListino2:
    case colListino3:
    case colListino4:
        return formattaImporto(QVariant::fromValue(r.prezzi[indicePrezzo(colonna)]), gDecimaliDopo);
    case colDataListino: return formattaData(r.dataListino);
    case colGiacenza: return formattaIntero(r.giacenza);
    case colDataUltimaModifica: return formattaData(r.dataUltimaModifica);
    case colCsa: return QString::number(r.csa);
    case colCsv: return QString::number(r.csv);
    case colCodCsa: return r.codCsa;
    case colCodCsv: return r.codCsv;
    default: return {};
    }
}

QVariant cModelloVariazione::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, o, role);
    return role == Qt::DisplayRole ? cModelloTabella<cRigaPrezzi>::headerData(section, o, role) : QVariant();
}
