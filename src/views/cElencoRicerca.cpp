#include "cElencoRicerca.h"

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "platform/Currency.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

// A text field shares its values while it has at most this many distinct
// ones (categories, brands, VAT codes); beyond that it stops trying.
constexpr int kMaxCondivisi = 4096;
// The first page of a search: a screenful and some.
constexpr int kPrimaPagina = 200;
// The keys of one read on a long way through a sorted list (below the
// bound values SQLite takes in one statement).
constexpr int kPaginaLunga = 16000;
// The rows of a sorted list copied together before an export writes them:
// a block of some hundred kilobytes, which stays in the processor's cache.
constexpr int kBloccoEsporta = 2048;
// The most rows a sorted export holds at once when it reads them in one
// forward read (some 100 MB of a product list's rows).
constexpr int kRigheLetturaUnica = 200000;

// A date (and time) as the SQLite file stores it, "YYYY-MM-DD[ HH:MM:SS]",
// read without going through the local time zone: Julian day and the
// milliseconds of the day. False for anything else (read the usual way).
bool dataDaTesto(const QVariant& v, qint64* giorno, int* ms)
{
    if (v.typeId() != QMetaType::QString)
        return false;
    const QString s = v.toString();
    const int n = int(s.size());
    if ((n != 10 && n < 19) || s.at(4) != u'-' || s.at(7) != u'-')
        return false;
    const auto cifre = [&s](int da, int quante, int* out) {
        int x = 0;
        for (int i = da; i < da + quante; ++i) {
            const QChar c = s.at(i);
            if (c < u'0' || c > u'9')
                return false;
            x = x * 10 + (c.unicode() - u'0');
        }
        *out = x;
        return true;
    };
    int a = 0, m = 0, g = 0, h = 0, mi = 0, se = 0;
    if (!cifre(0, 4, &a) || !cifre(5, 2, &m) || !cifre(8, 2, &g))
        return false;
    if (n >= 19 && (s.at(10) != u' ' || s.at(13) != u':' || s.at(16) != u':' || !cifre(11, 2, &h) || !cifre(14, 2, &mi)
                    || !cifre(17, 2, &se) || h > 23 || mi > 59 || se > 59))
        return false;
    const QDate d(a, m, g);
    if (!d.isValid())
        return false;
    *giorno = d.toJulianDay();
    *ms = ((h * 60 + mi) * 60 + se) * 1000;
    return true;
}

} // namespace

// An amount as the access object reads it (cCursore::denaro: a real through
// the decimal text the library writes of it, rounded to four decimals,
// halves away from zero). Away from a half, rounding the value itself lands
// on the same amount without making the text: below 10^7 the text differs
// from the value by less than 10^-8, far inside the margin kept here. Near
// a half, and for larger values, the text decides.
qint64 importoElenco(const cCursore& c, int f)
{
    const QVariant v = c.valore(f);
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        const double a = std::fabs(d);
        if (a < 1e7) {
            const double x = a * 10000.0;
            const double intera = std::floor(x);
            const double resto = x - intera;
            if (std::fabs(resto - 0.5) > 2e-3) {
                const qint64 n = qint64(intera) + (resto > 0.5 ? 1 : 0);
                return d < 0 ? -n : n;
            }
        }
    }
    return c.denaro(f).raw();
}


QString RicercaElenco::selectList() const
{
    QStringList s;
    for (const CampoElenco& c : campi)
        s << c.testoSelect();
    return s.join(QStringLiteral(", "));
}

QString RicercaElenco::sql() const
{
    QString s = QStringLiteral("SELECT ") + selectList() + u' ' + from;
    if (!where.isEmpty())
        s += u' ' + where;
    return s + u' ' + orderBy();
}

QString RicercaElenco::orderBy() const
{
    const QString chiave = campi.value(0).espressione;
    if (ordine.isEmpty())
        return QStringLiteral("ORDER BY ") + chiave;
    // The key last breaks ties, unless the order already ends with it.
    if (ordine.split(u',').constLast().trimmed() == chiave)
        return QStringLiteral("ORDER BY ") + ordine;
    return QStringLiteral("ORDER BY ") + ordine + QStringLiteral(", ") + chiave;
}

// The rows' values, one vector per field, by kind.
class cElencoRicerca::Valori
{
public:
    struct Colonna {
        TipoCampo tipo = TipoCampo::Testo;
        // Texts: the characters of the values kept one after the other and
        // each row's place and length in them (a row of a million products
        // would otherwise carry a string object and its own heap block per
        // text field); a repeated value points at its first copy.
        std::vector<char16_t> caratteri;
        std::vector<quint64> inizio;
        std::vector<quint32> lunghezza;
        QVector<qint64> interi; // whole numbers, money (ten-thousandths), dates (Julian day)
        QVector<double> numeri;
        std::vector<bool> nulli;
        QHash<QString, quint64> condivisi; // value -> its place in caratteri
        bool condividi = true;
    };

    // condividi: texts share their repeated values (the rows the list
    // keeps); a block read and dropped (an export's page) does not bother.
    explicit Valori(const QVector<CampoElenco>& campi, bool condividi = true)
    {
        m_campi.resize(campi.size());
        for (int i = 0; i < campi.size(); ++i) {
            m_campi[i].tipo = campi.at(i).tipo;
            m_campi[i].condividi = condividi;
        }
    }

    int righe() const { return m_righe; }
    qint64 chiave(int r) const
    {
        return m_campi.isEmpty() || r < 0 || r >= m_righe ? 0 : m_campi.at(0).interi.at(fisica(r));
    }
    // The rows in another order, given as the current places in their new
    // order: the values stay where they are, only the order changes.
    // Back to the order the rows were read in.
    void ordineLettura()
    {
        m_ordine.clear();
        m_righe = fisiche();
    }
    void riordina(const std::vector<int>& posti)
    {
        std::vector<quint32> o(posti.size());
        for (size_t i = 0; i < posti.size(); ++i)
            o[i] = quint32(fisica(posti[i]));
        m_ordine = std::move(o);
        // Rows left out stay in the block, out of sight (an export's page).
        m_righe = int(m_ordine.size());
    }

    // Appends the cursor's current row.
    void aggiungi(const cCursore& c)
    {
        for (int f = 0; f < m_campi.size(); ++f) {
            Colonna& k = m_campi[f];
            const bool nullo = c.isNull(f);
            k.nulli.push_back(nullo);
            switch (k.tipo) {
            case TipoCampo::Testo:
                if (nullo)
                    aggiungiTesto(k, QString());
                else
                    aggiungiTesto(k, c.testo(f));
                break;
            case TipoCampo::Intero:
                k.interi.append(nullo ? 0 : c.intero(f));
                break;
            case TipoCampo::Importo:
                k.interi.append(nullo ? 0 : importoElenco(c, f));
                break;
            case TipoCampo::Numero:
                k.numeri.append(nullo ? 0.0 : c.numero(f));
                break;
            case TipoCampo::Data:
            case TipoCampo::DataOra: {
                // Dates as Julian days; date-times as milliseconds from the
                // start of the Julian days, so that a wall-clock time needs
                // no time zone.
                qint64 giorno = 0;
                int ms = 0;
                if (!nullo && !dataDaTesto(c.valore(f), &giorno, &ms)) {
                    const QDateTime d = c.dataOra(f);
                    giorno = d.isValid() ? d.date().toJulianDay() : 0;
                    ms = d.isValid() ? d.time().msecsSinceStartOfDay() : 0;
                }
                k.interi.append(k.tipo == TipoCampo::Data ? giorno : giorno * 86400000LL + ms);
                break;
            }
            }
        }
        aggiunta();
    }

    // Room for n rows more, when their number is known before they are
    // read: a long read does not move what it has read at each growth.
    void riserva(int n)
    {
        const size_t tot = size_t(fisiche()) + size_t(std::max(0, n));
        for (Colonna& k : m_campi) {
            k.nulli.reserve(tot);
            switch (k.tipo) {
            case TipoCampo::Testo:
                k.inizio.reserve(tot);
                k.lunghezza.reserve(tot);
                break;
            case TipoCampo::Numero:
                k.numeri.reserve(qsizetype(tot));
                break;
            default:
                k.interi.reserve(qsizetype(tot));
                break;
            }
        }
    }

    // Whether the rows were put in another order where they lie.
    bool riordinata() const { return !m_ordine.empty(); }

    // Empties the block; its memory stays for the next rows.
    void svuota()
    {
        for (Colonna& k : m_campi) {
            k.caratteri.clear();
            k.inizio.clear();
            k.lunghezza.clear();
            k.interi.resize(0);
            k.numeri.resize(0);
            k.nulli.clear();
            k.condivisi.clear();
        }
        m_ordine.clear();
        m_righe = 0;
    }

    // Appends rows da .. da + quante - 1 of another block, in that block's
    // order, one field after the other: the reads of one field's values do
    // not wait for each other, where a row at a time would wait on every
    // field of a row lying elsewhere in memory. For a block without an order
    // of its own.
    void copia(const Valori& v, int da, int quante)
    {
        std::vector<int> posti(static_cast<size_t>(quante));
        for (int i = 0; i < quante; ++i)
            posti[size_t(i)] = v.fisica(da + i);
        const size_t primo = size_t(m_righe);
        const size_t fine = primo + size_t(quante);
        for (int f = 0; f < m_campi.size(); ++f) {
            Colonna& k = m_campi[f];
            const Colonna& o = v.m_campi.at(f);
            k.nulli.resize(fine);
            for (size_t i = 0; i < posti.size(); ++i)
                k.nulli[primo + i] = o.nulli[size_t(posti[i])];
            switch (k.tipo) {
            case TipoCampo::Testo:
                k.inizio.resize(fine);
                k.lunghezza.resize(fine);
                for (size_t i = 0; i < posti.size(); ++i) {
                    const size_t p = size_t(posti[i]);
                    const quint32 n = o.lunghezza[p];
                    k.inizio[primo + i] = n ? quint64(k.caratteri.size()) : 0;
                    k.lunghezza[primo + i] = n;
                    if (n) {
                        const char16_t* c = o.caratteri.data() + o.inizio[p];
                        k.caratteri.insert(k.caratteri.end(), c, c + n);
                    }
                }
                break;
            case TipoCampo::Numero: {
                k.numeri.resize(qsizetype(fine));
                double* d = k.numeri.data();
                const double* od = o.numeri.constData();
                for (size_t i = 0; i < posti.size(); ++i)
                    d[primo + i] = od[posti[i]];
                break;
            }
            default: {
                k.interi.resize(qsizetype(fine));
                qint64* d = k.interi.data();
                const qint64* od = o.interi.constData();
                for (size_t i = 0; i < posti.size(); ++i)
                    d[primo + i] = od[posti[i]];
                break;
            }
            }
        }
        m_righe += quante;
    }

    // Appends row r of another block.
    void aggiungi(const Valori& v, int r)
    {
        const int p = v.fisica(r);
        for (int f = 0; f < m_campi.size(); ++f) {
            Colonna& k = m_campi[f];
            const Colonna& o = v.m_campi.at(f);
            k.nulli.push_back(o.nulli.at(size_t(p)));
            switch (k.tipo) {
            case TipoCampo::Testo:
                aggiungiTesto(k, o.nulli.at(size_t(p)) ? QString() : v.testo(f, r));
                break;
            case TipoCampo::Numero:
                k.numeri.append(o.numeri.at(p));
                break;
            default:
                k.interi.append(o.interi.at(p));
                break;
            }
        }
        aggiunta();
    }

    QVariant valore(int r, int f) const
    {
        if (f < 0 || f >= m_campi.size() || r < 0 || r >= m_righe)
            return {};
        const Colonna& k = m_campi.at(f);
        const int l = r;
        r = fisica(r);
        if (k.nulli.at(size_t(r)))
            return {};
        switch (k.tipo) {
        case TipoCampo::Testo:
            return testo(f, l);
        case TipoCampo::Intero:
            return k.interi.at(r);
        case TipoCampo::Importo:
            return QVariant::fromValue(Currency::fromRaw(k.interi.at(r)));
        case TipoCampo::Numero:
            return k.numeri.at(r);
        case TipoCampo::Data:
            return QDate::fromJulianDay(k.interi.at(r));
        case TipoCampo::DataOra: {
            const qint64 ms = k.interi.at(r);
            return QDateTime(QDate::fromJulianDay(ms / 86400000LL), QTime::fromMSecsSinceStartOfDay(int(ms % 86400000LL)));
        }
        }
        return {};
    }

    double byte() const
    {
        double b = 0;
        for (const Colonna& k : m_campi) {
            b += double(k.interi.capacity()) * 8 + double(k.numeri.capacity()) * 8 + double(k.nulli.capacity()) / 8;
            b += double(k.caratteri.capacity()) * 2 + double(k.inizio.capacity()) * 8
                + double(k.lunghezza.capacity()) * 4;
            for (auto it = k.condivisi.cbegin(); it != k.condivisi.cend(); ++it)
                b += double(it.key().capacity()) * 2 + 48;
        }
        return b + double(m_ordine.capacity()) * 4;
    }

    // The text of a field (Null and empty alike give an empty text).
    QString testo(int f, int r) const
    {
        const Colonna& k = m_campi.at(f);
        r = fisica(r);
        const quint32 n = k.lunghezza[size_t(r)];
        if (n == 0)
            return {};
        return QString(reinterpret_cast<const QChar*>(k.caratteri.data() + k.inizio[size_t(r)]), qsizetype(n));
    }

    // A field's raw value as kept: the whole number (money in ten-thousandths,
    // dates as days or milliseconds) or the bits of a real; Null is told
    // apart by nullo().
    bool nullo(int f, int r) const { return m_campi.at(f).nulli.at(size_t(fisica(r))); }
    qint64 grezzo(int f, int r) const
    {
        const Colonna& k = m_campi.at(f);
        if (k.tipo == TipoCampo::Numero) {
            const double d = k.numeri.at(fisica(r));
            qint64 b = 0;
            std::memcpy(&b, &d, sizeof b);
            return b;
        }
        return k.interi.at(fisica(r));
    }
    TipoCampo tipo(int f) const { return m_campi.at(f).tipo; }
    int campi() const { return int(m_campi.size()); }

private:
    int fisica(int r) const { return m_ordine.empty() ? r : int(m_ordine[size_t(r)]); }
    int fisiche() const { return m_campi.isEmpty() ? m_righe : int(m_campi.at(0).nulli.size()); }
    // After a row's values went in: the row at the end of the order too.
    void aggiunta()
    {
        if (!m_ordine.empty())
            m_ordine.push_back(quint32(fisiche() - 1));
        ++m_righe;
    }

    static void aggiungiTesto(Colonna& k, const QString& t)
    {
        if (t.isEmpty()) {
            k.inizio.push_back(0);
            k.lunghezza.push_back(0);
            return;
        }
        if (k.condividi) {
            const auto it = k.condivisi.constFind(t);
            if (it != k.condivisi.constEnd()) {
                k.inizio.push_back(*it);
                k.lunghezza.push_back(quint32(t.size()));
                return;
            }
        }
        const quint64 posto = k.caratteri.size();
        const auto* d = reinterpret_cast<const char16_t*>(t.constData());
        k.caratteri.insert(k.caratteri.end(), d, d + t.size());
        k.inizio.push_back(posto);
        k.lunghezza.push_back(quint32(t.size()));
        if (!k.condividi)
            return;
        if (k.condivisi.size() < kMaxCondivisi)
            k.condivisi.insert(t, posto);
        else {
            k.condividi = false;
            k.condivisi.clear();
        }
    }

    QVector<Colonna> m_campi;
    int m_righe = 0;
    std::vector<quint32> m_ordine; // the place of each row, once reordered
};

cElencoRicerca::cElencoRicerca(QObject* parent) : cModelloTabellaBase(parent) {}

cElencoRicerca::~cElencoRicerca() = default;

void cElencoRicerca::setColonne(QVector<ColonnaElenco> colonne)
{
    beginResetModel();
    m_colonne = std::move(colonne);
    m_valori.reset();
    m_bRicerca = false;
    m_bFine = true;
    m_totale = 0;
    m_righe = 0;
    m_ordinate.clear();
    m_bOrdinato = false;
    m_bChiaviDopo = false;
    endResetModel();
}

void cElencoRicerca::svuota()
{
    beginResetModel();
    m_valori.reset();
    m_bRicerca = false;
    m_bFine = true;
    m_totale = 0;
    m_righe = 0;
    m_ordinate.clear();
    m_bOrdinato = false;
    m_bChiaviDopo = false;
    endResetModel();
}

bool cElencoRicerca::cerca(const RicercaElenco& r)
{
    beginResetModel();
    const bool ok = esegui(r);
    endResetModel();
    return ok;
}

bool cElencoRicerca::cerca(const RicercaElenco& r, QVector<ColonnaElenco> colonne)
{
    beginResetModel();
    m_colonne = std::move(colonne);
    const bool ok = esegui(r);
    endResetModel();
    return ok;
}

bool cElencoRicerca::esegui(const RicercaElenco& r)
{
    m_ricerca = r;
    m_bRicerca = true;
    m_valori = std::make_unique<Valori>(r.campi);
    m_ultimaChiave = std::numeric_limits<qint64>::min();
    m_ordinate.clear();
    m_bOrdinato = false;
    m_bChiaviDopo = false;
    m_bFine = false;
    m_totale = -1;
    bool ok = true;
    m_bLettiInBase = !(m_colonna >= 0 && m_colonna < m_colonne.size());
    if (m_colonna >= 0 && m_colonna < m_colonne.size()) {
        ok = ordinaChiavi(m_colonna, m_ordine);
        m_ultimaChiave = 0;
    } else if (!r.ordine.isEmpty()) {
        // The list's own order: the first page's keys from the statement
        // with a row limit, then those rows by their keys. With a limit the
        // SQLite file and the servers keep only the top rows of the sort,
        // and with the key alone selected they sort narrow rows (the whole
        // rows, or every key of a year, would cost more than the page);
        // every key in order is read only when a further page is needed.
        const int quante = std::min(m_iPagina, kPrimaPagina);
        QString where = r.where;
        QVariantList parametri;
        // The SQLite file's planner walks the index itself and sorts only
        // each run of equal first terms; MariaDB would sort every row first.
        if (!r.ordineIndicizzato.isEmpty() && ado().TipoServer() == cAdoSqlServer::MySql) {
            // The first term's value at the page's last place, walking its
            // index: the page's rows are among those up to it (Null first,
            // as the order puts it).
            const QString t = r.ordineIndicizzato;
            const QString corpo = t + u' ' + r.from + (r.where.isEmpty() ? QString() : u' ' + r.where)
                + QStringLiteral(" ORDER BY ") + t;
            // MariaDB would start from a smaller table and sort every row:
            // the tables joined as written, from the one the index is on.
            const QString sql = QStringLiteral("SELECT STRAIGHT_JOIN ") + corpo + QStringLiteral(" LIMIT %1").arg(quante);
            CursorePtr c = ado().apriCursore(sql, {}, r.origine);
            ok = bool(c);
            int n = 0;
            QVariant ultimo;
            while (ok && c->next()) {
                ultimo = c->valore(0);
                ++n;
            }
            ok = ok && c->ok();
            if (ok && n >= quante && !ultimo.isNull()) {
                where = (where.isEmpty() ? QStringLiteral("WHERE (") : where + QStringLiteral(" AND (")) + t
                    + QStringLiteral(" IS NULL OR ") + t + QStringLiteral(" <= ?)");
                parametri << ultimo;
            }
        }
        const QString s = QStringLiteral("SELECT TOP %1 ").arg(quante) + r.campi.value(0).testoSelect() + u' ' + r.from
            + (where.isEmpty() ? QString() : u' ' + where) + u' ' + r.orderBy();
        if (ok) {
            CursorePtr c = ado().apriCursore(s, parametri, r.origine);
            ok = bool(c);
            while (ok && c->next())
                m_ordinate.push_back(c->intero(0));
            ok = ok && c->ok();
        }
        if (ok) {
            const bool altre = qint64(m_ordinate.size()) >= quante;
            m_bOrdinato = true;
            m_ultimaChiave = 0;
            bool fine = true;
            ok = leggiPagina(*m_valori, m_ultimaChiave, quante, &fine);
            if (ok) {
                m_bFine = !altre;
                m_bChiaviDopo = altre;
                m_righe = m_valori->righe();
                return true;
            }
        }
    }
    if (ok) {
        bool fine = false;
        ok = leggiPagina(*m_valori, m_ultimaChiave, std::min(m_iPagina, kPrimaPagina), &fine);
        m_bFine = fine;
    }
    if (!ok) {
        m_valori = std::make_unique<Valori>(r.campi);
        m_bFine = true;
        m_ordinate.clear();
        m_totale = 0;
    }
    m_righe = m_valori->righe();
    return ok;
}

qint64 cElencoRicerca::totale() const
{
    if (m_totale >= 0)
        return m_totale;
    if (!m_bRicerca)
        return 0;
    if (m_bFine) {
        m_totale = m_righe;
        return m_totale;
    }
    QString s = QStringLiteral("SELECT COUNT(*) ") + m_ricerca.from;
    if (!m_ricerca.where.isEmpty())
        s += u' ' + m_ricerca.where;
    CursorePtr c = ado().apriCursore(s, {}, m_ricerca.origine);
    if (c && c->next())
        m_totale = c->intero(0);
    return std::max<qint64>(0, m_totale);
}

bool cElencoRicerca::leggiPagina(Valori& dove, qint64& ultimaChiave, int quante, bool* fine, bool bSposta) const
{
    const RicercaElenco& r = m_ricerca;
    const QString chiave = r.campi.value(0).espressione;
    if (!m_bOrdinato) {
        // Key order: the page after the last key read.
        QString s = QStringLiteral("SELECT TOP %1 ").arg(quante) + r.selectList() + u' ' + r.from
            + (r.where.isEmpty() ? QStringLiteral(" WHERE ") : u' ' + r.where + QStringLiteral(" AND ")) + chiave
            + QStringLiteral(" > ? ORDER BY ") + chiave;
        CursorePtr c = ado().apriCursore(s, {ultimaChiave}, r.origine);
        if (!c)
            return false;
        int n = 0;
        while (c->next()) {
            dove.aggiungi(*c);
            ++n;
        }
        if (!c->ok())
            return false;
        if (n > 0)
            ultimaChiave = dove.chiave(dove.righe() - 1);
        *fine = n < quante;
        return true;
    }
    // Sorted: the page's keys, read in one statement and put in their
    // order; ultimaChiave is then the place in the sorted keys to go on from.
    if (ultimaChiave < 0)
        ultimaChiave = 0;
    const qint64 posizione = ultimaChiave;
    const qint64 fino = std::min<qint64>(qint64(m_ordinate.size()), posizione + quante);
    if (posizione >= fino) {
        *fine = true;
        return true;
    }
    QVariantList parametri;
    QHash<qint64, int> dove_;
    parametri.reserve(quante);
    for (qint64 i = posizione; i < fino; ++i) {
        parametri << m_ordinate[size_t(i)];
        dove_.insert(m_ordinate[size_t(i)], int(i - posizione));
    }
    // A statement of one length for every page (kept prepared): the missing
    // places hold a key no row has.
    while (parametri.size() < quante)
        parametri << 0;
    QString s = QStringLiteral("SELECT ") + r.selectList() + u' ' + r.from + QStringLiteral(" WHERE ") + chiave
        + QStringLiteral(" IN (");
    for (int i = 0; i < quante; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    s += u')';
    Valori letti(r.campi, false);
    {
        CursorePtr c = ado().apriCursore(s, parametri, r.origine);
        if (!c)
            return false;
        while (c->next())
            letti.aggiungi(*c);
        if (!c->ok())
            return false;
    }
    std::vector<int> posto(static_cast<size_t>(fino - posizione), -1);
    for (int i = 0; i < letti.righe(); ++i) {
        const auto it = dove_.constFind(letti.chiave(i));
        if (it != dove_.constEnd())
            posto[size_t(*it)] = i;
    }
    // A row gone since the sort (deleted meanwhile) is left out.
    if (bSposta && dove.righe() == 0) {
        // A block read and dropped (an export's page): the rows stay where
        // they were read, only their order is set.
        std::vector<int> presenti;
        presenti.reserve(posto.size());
        for (int p : posto)
            if (p >= 0)
                presenti.push_back(p);
        letti.riordina(presenti);
        dove = std::move(letti);
    } else {
        for (int p : posto)
            if (p >= 0)
                dove.aggiungi(letti, p);
    }
    ultimaChiave = fino;
    *fine = fino >= qint64(m_ordinate.size());
    return true;
}

namespace {

// The lists' comparison: letter case ignored, then respected.
bool precedeElenco(const QString& x, const QString& y)
{
    const int c = QString::compare(x, y, Qt::CaseInsensitive);
    if (c != 0)
        return c < 0;
    return QString::compare(x, y, Qt::CaseSensitive) < 0;
}

} // namespace

// The rows of a block in the order of a column's shown text (campo: the
// column's field in the block); equal texts keep the block's order.
std::vector<int> cElencoRicerca::ordineRighe(const Valori& v, const ColonnaElenco& col, int campo, Qt::SortOrder ordine)
{
    const int n = v.righe();
    std::vector<int> indici(static_cast<size_t>(n));
    const bool perValore = !col.formatoRiga && campo >= 0 && campo < v.campi() && v.tipo(campo) != TipoCampo::Testo;
    if (!perValore) {
        QVector<QString> testi(n);
        for (int i = 0; i < n; ++i) {
            if (col.formatoRiga) {
                testi[i] = col.formatoRiga([&v, i](int f) { return v.valore(i, f); });
                continue;
            }
            const QVariant x = v.valore(i, campo);
            testi[i] = col.formato ? col.formato(x) : x.toString();
        }
        std::iota(indici.begin(), indici.end(), 0);
        const auto minore = [&testi](int a, int b) { return precedeElenco(testi.at(a), testi.at(b)); };
        if (ordine == Qt::AscendingOrder)
            std::stable_sort(indici.begin(), indici.end(), minore);
        else
            std::stable_sort(indici.begin(), indici.end(), [&minore](int a, int b) { return minore(b, a); });
        return indici;
    }
    // A number's, an amount's or a date's text depends on its value alone:
    // each distinct value is formatted and compared once (a price list of a
    // million products holds some thousands), and the rows are then placed
    // by the rank of their value, in one stable pass.
    QHash<qint64, quint32> distinti;
    std::vector<int> esempio; // a row of each distinct value
    std::vector<quint32> quale(static_cast<size_t>(n));
    qint64 nulli = -1;
    for (int i = 0; i < n; ++i) {
        if (v.nullo(campo, i)) {
            if (nulli < 0) {
                nulli = qint64(esempio.size());
                esempio.push_back(i);
            }
            quale[size_t(i)] = quint32(nulli);
            continue;
        }
        const qint64 x = v.grezzo(campo, i);
        auto it = distinti.find(x);
        if (it == distinti.end()) {
            it = distinti.insert(x, quint32(esempio.size()));
            esempio.push_back(i);
        }
        quale[size_t(i)] = *it;
    }
    const size_t m = esempio.size();
    std::vector<QString> testi(m);
    for (size_t d = 0; d < m; ++d) {
        const QVariant x = v.valore(esempio[d], campo);
        testi[d] = col.formato ? col.formato(x) : x.toString();
    }
    std::vector<quint32> per(m);
    std::iota(per.begin(), per.end(), 0u);
    std::sort(per.begin(), per.end(), [&testi](quint32 a, quint32 b) { return precedeElenco(testi[a], testi[b]); });
    // Values of the same text share a rank, so that their rows keep the
    // block's order between them.
    std::vector<quint32> rango(m);
    quint32 r = 0;
    for (size_t i = 0; i < m; ++i) {
        if (i > 0 && testi[per[i]] != testi[per[i - 1]])
            ++r;
        rango[per[i]] = r;
    }
    const quint32 ranghi = m ? r + 1 : 0;
    std::vector<int> inizio(size_t(ranghi) + 1, 0);
    const auto posto = [&](int i) {
        const quint32 k = rango[quale[size_t(i)]];
        return ordine == Qt::AscendingOrder ? k : ranghi - 1 - k;
    };
    for (int i = 0; i < n; ++i)
        ++inizio[size_t(posto(i)) + 1];
    for (size_t k = 1; k < inizio.size(); ++k)
        inizio[k] += inizio[k - 1];
    for (int i = 0; i < n; ++i)
        indici[size_t(inizio[size_t(posto(i))]++)] = i;
    return indici;
}

bool cElencoRicerca::ordinaChiavi(int colonna, Qt::SortOrder ordine)
{
    const RicercaElenco& r = m_ricerca;
    const ColonnaElenco& col = m_colonne.at(colonna);
    // The keys with the column's field, over the whole result in key order.
    // A column made of several fields reads them all.
    RicercaElenco due;
    if (col.formatoRiga)
        due.campi = r.campi;
    else
        due.campi = {r.campi.value(0), r.campi.value(col.campo)};
    Valori v(due.campi, false);
    {
        const QString s = QStringLiteral("SELECT ") + due.selectList() + u' ' + r.from
            + (r.where.isEmpty() ? QString() : u' ' + r.where) + u' ' + r.orderBy();
        CursorePtr c = ado().apriCursore(s, {}, r.origine);
        if (!c)
            return false;
        while (c->next())
            v.aggiungi(*c);
        if (!c->ok())
            return false;
    }
    const int n = v.righe();
    const std::vector<int> indici = ordineRighe(v, col, col.formatoRiga ? col.campo : 1, ordine);
    m_ordinate.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        m_ordinate[size_t(i)] = v.chiave(indici[size_t(i)]);
    m_bOrdinato = true;
    m_totale = n;
    return true;
}

bool cElencoRicerca::leggiChiaviSeServe() const
{
    if (!m_bChiaviDopo)
        return true;
    // Reading the keys changes no row: the rows read so far are the first
    // places of the keys' order, and the pages go on after them.
    auto* io = const_cast<cElencoRicerca*>(this);
    io->m_bChiaviDopo = false;
    // The places of the first page's keys: the same first places of the
    // whole order (its last term is the key, so the order is one).
    const qint64 letti = m_bOrdinato ? m_ultimaChiave : (m_valori ? m_valori->righe() : 0);
    if (!io->leggiChiaviInOrdine())
        return false;
    io->m_ultimaChiave = letti;
    return true;
}

bool cElencoRicerca::leggiChiaviInOrdine()
{
    const RicercaElenco& r = m_ricerca;
    const QString s = QStringLiteral("SELECT ") + r.campi.value(0).testoSelect() + u' ' + r.from
        + (r.where.isEmpty() ? QString() : u' ' + r.where) + u' ' + r.orderBy();
    m_ordinate.clear();
    CursorePtr c = ado().apriCursore(s, {}, r.origine);
    if (!c)
        return false;
    while (c->next())
        m_ordinate.push_back(c->intero(0));
    if (!c->ok())
        return false;
    m_bOrdinato = true;
    m_totale = qint64(m_ordinate.size());
    return true;
}

void cElencoRicerca::sort(int column, Qt::SortOrder order)
{
    if (!m_bOrdinabile || column < 0 || column >= m_colonne.size())
        return;
    m_colonna = column;
    m_ordine = order;
    if (!m_bRicerca) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        return;
    }
    if (tutteLette() && m_bLettiInBase) {
        // Every row is here already, read in the list's own order (which
        // decides between equal texts): put them in the new order where
        // they are, one reset.
        beginResetModel();
        m_valori->ordineLettura();
        const std::vector<int> posti = ordineRighe(*m_valori, m_colonne.at(column), m_colonne.at(column).campo, order);
        m_valori->riordina(posti);
        const int n = m_valori->righe();
        m_ordinate.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            m_ordinate[size_t(i)] = m_valori->chiave(i);
        m_bOrdinato = true;
        m_ultimaChiave = n;
        m_totale = n;
        m_righe = n;
        endResetModel();
        return;
    }
    // The rows read again in the new order: one reset.
    beginResetModel();
    m_bLettiInBase = false;
    m_valori = std::make_unique<Valori>(m_ricerca.campi);
    m_bChiaviDopo = false;
    bool ok = ordinaChiavi(column, order);
    m_ultimaChiave = 0;
    bool fine = true;
    if (ok)
        ok = leggiPagina(*m_valori, m_ultimaChiave, std::min(m_iPagina, kPrimaPagina), &fine);
    m_bFine = !ok || fine;
    if (!ok) {
        m_valori = std::make_unique<Valori>(m_ricerca.campi);
        m_ordinate.clear();
    }
    m_righe = m_valori->righe();
    endResetModel();
}

bool cElencoRicerca::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_bRicerca && !m_bFine;
}

void cElencoRicerca::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_bRicerca || m_bFine || !m_valori)
        return;
    if (!leggiChiaviSeServe()) {
        m_bFine = true;
        return;
    }
    // Read straight into the rows kept; the view hears of them after.
    bool fine = true;
    const bool ok = leggiPagina(*m_valori, m_ultimaChiave, m_iPagina, &fine);
    m_bFine = !ok || fine;
    mostraRigheNuove();
}

void cElencoRicerca::mostraRigheNuove()
{
    const int n = m_valori->righe();
    if (n <= m_righe)
        return;
    beginInsertRows({}, m_righe, n - 1);
    m_righe = n;
    endInsertRows();
}

void cElencoRicerca::leggiFino(qint64 riga)
{
    if (!m_bRicerca || m_bFine || !m_valori || riga < m_righe)
        return;
    if (!leggiChiaviSeServe()) {
        m_bFine = true;
        return;
    }
    bool fine = false;
    bool ok = true;
    while (ok && !fine && m_valori->righe() <= riga) {
        // In the key's order a read is a plain forward read however long;
        // sorted, a page's keys are bound one by one, so a long way goes in
        // pages of as many keys as every kind binds in one statement.
        const qint64 mancano = riga + 1 - m_valori->righe();
        const int quante = !m_bOrdinato ? int(std::clamp<qint64>(mancano, m_iPagina, std::numeric_limits<int>::max() / 2))
                           : mancano > m_iPagina ? std::max(m_iPagina, kPaginaLunga)
                                                 : m_iPagina;
        ok = leggiPagina(*m_valori, m_ultimaChiave, quante, &fine);
    }
    m_bFine = !ok || fine;
    mostraRigheNuove();
}

bool cElencoRicerca::perOgniRiga(const QList<int>& colonne, const std::function<bool(const QStringList&)>& riga) const
{
    if (!m_bRicerca)
        return true;
    // One list of texts for every row (its block kept from row to row).
    QStringList t;
    t.reserve(colonne.size());
    const auto scrivi = [&](const Valori& v, int r) {
        t.clear();
        for (int c : colonne)
            t << testoValore(v, r, c);
        return riga(t);
    };
    // Rows put in another order where they lie: consecutive rows are far
    // apart in memory, so a block of them is copied next to each other
    // first, field by field, and written from there.
    const auto scriviRiordinate = [&](const Valori& v) {
        Valori blocco(m_ricerca.campi, false);
        for (int da = 0; da < v.righe(); da += kBloccoEsporta) {
            const int quante = std::min(kBloccoEsporta, v.righe() - da);
            blocco.svuota();
            blocco.copia(v, da, quante);
            for (int r = 0; r < quante; ++r)
                if (!scrivi(blocco, r))
                    return;
        }
    };
    if (tutteLette()) {
        // The rows the list holds, in its order, without reading them again.
        const Valori& v = *m_valori;
        if (!v.riordinata()) {
            for (int r = 0; r < v.righe(); ++r)
                if (!scrivi(v, r))
                    return true;
            return true;
        }
        scriviRiordinate(v);
        return true;
    }
    const RicercaElenco& ric = m_ricerca;
    const QString corpo = ric.selectList() + u' ' + ric.from + (ric.where.isEmpty() ? QString() : u' ' + ric.where);
    if (!(m_colonna >= 0 && m_colonna < m_colonne.size())) {
        // The key's order or the list's own: the statement itself, read
        // once to its end in that order, a block of rows at a time.
        CursorePtr c = ado().apriCursore(QStringLiteral("SELECT ") + corpo + u' ' + ric.orderBy(), {}, ric.origine);
        if (!c)
            return false;
        bool avanti = true;
        while (avanti) {
            Valori v(ric.campi, false);
            while (v.righe() < 5000 && c->next())
                v.aggiungi(*c);
            if (!c->ok())
                return false;
            for (int r = 0; r < v.righe(); ++r)
                if (!scrivi(v, r))
                    return true;
            avanti = v.righe() == 5000;
        }
        return true;
    }
    // Sorted by a column and not read to the end: the sorted keys say the
    // order.
    if (!leggiChiaviSeServe())
        return false;
    if (m_ordinate.size() > size_t(kRigheLetturaUnica)) {
        // Many rows: by their keys, a page of the view's size (one key list)
        // at a time. One read of the statement would hold every row before
        // writing the first (at a million products some 450 MB); the two
        // took about as long there.
        qint64 ultima = 0;
        const int quante = std::min(m_iPagina, 500);
        for (;;) {
            Valori v(ric.campi, false);
            bool fine = true;
            if (!leggiPagina(v, ultima, quante, &fine, true))
                return false;
            for (int r = 0; r < v.righe(); ++r)
                if (!scrivi(v, r))
                    return true;
            if (fine)
                return true;
        }
    }
    // Otherwise the rows, spread over the file, would each be looked up on
    // their own, which grows faster than the file (at a million products a
    // filter's 100,000 rows took 15 times as long as its 10,000 at a
    // hundred thousand, the statement's own read 12 times): they come from
    // one forward read of the statement in the key's order, as the unsorted
    // export reads them, and are put at their places. A row gone since the
    // sort is left out, a row new since then is not among the keys.
    Valori tutte(ric.campi, false);
    tutte.riserva(int(m_ordinate.size()));
    {
        CursorePtr c = ado().apriCursore(QStringLiteral("SELECT ") + corpo + QStringLiteral(" ORDER BY ")
                                             + ric.campi.value(0).espressione,
                                         {}, ric.origine);
        if (!c)
            return false;
        while (c->next())
            tutte.aggiungi(*c);
        if (!c->ok())
            return false;
    }
    // The rows were read in ascending keys: each sorted key finds its row
    // by a binary search.
    const int n = tutte.righe();
    std::vector<qint64> chiavi(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        chiavi[size_t(i)] = tutte.chiave(i);
    std::vector<int> posti;
    posti.reserve(m_ordinate.size());
    for (const qint64 k : m_ordinate) {
        const auto it = std::lower_bound(chiavi.cbegin(), chiavi.cend(), k);
        if (it != chiavi.cend() && *it == k)
            posti.push_back(int(it - chiavi.cbegin()));
    }
    tutte.riordina(posti);
    scriviRiordinate(tutte);
    return true;
}

double cElencoRicerca::bytePerRiga() const
{
    if (!m_valori || m_valori->righe() == 0)
        return 0;
    return (m_valori->byte() + double(m_ordinate.capacity()) * 8) / m_valori->righe();
}

QString cElencoRicerca::testoValore(const Valori& v, int riga, int colonna) const
{
    if (colonna < 0 || colonna >= m_colonne.size())
        return {};
    const ColonnaElenco& c = m_colonne.at(colonna);
    if (c.formatoRiga)
        return c.formatoRiga([&v, riga](int f) { return v.valore(riga, f); });
    const QVariant x = v.valore(riga, c.campo);
    return c.formato ? c.formato(x) : x.toString();
}

qint64 cElencoRicerca::chiave(int riga) const
{
    return m_valori && riga >= 0 && riga < m_valori->righe() ? m_valori->chiave(riga) : 0;
}

QString cElencoRicerca::chiaveRiga(int riga) const
{
    if (!m_valori || riga < 0 || riga >= m_valori->righe())
        return {};
    return m_ricerca.prefissoChiave + QString::number(m_valori->chiave(riga));
}

QVariant cElencoRicerca::valore(int riga, int campo) const
{
    return m_valori ? m_valori->valore(riga, campo) : QVariant();
}

QString cElencoRicerca::testo(int riga, int colonna) const
{
    if (!m_valori || riga < 0 || riga >= m_valori->righe())
        return {};
    return testoValore(*m_valori, riga, colonna);
}

int cElencoRicerca::colonnaDaChiave(const QString& sChiave) const
{
    for (int i = 0; i < m_colonne.size(); ++i)
        if (m_colonne.at(i).chiave == sChiave)
            return i;
    return -1;
}

int cElencoRicerca::larghezzaColonna(int colonna) const
{
    return colonna >= 0 && colonna < m_colonne.size() ? m_colonne.at(colonna).larghezza : 0;
}

int cElencoRicerca::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_valori ? 0 : m_righe;
}

int cElencoRicerca::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_colonne.size());
}

QVariant cElencoRicerca::data(const QModelIndex& idx, int role) const
{
    if (!idx.isValid() || !m_valori || idx.row() >= m_valori->righe() || idx.column() >= m_colonne.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return testoValore(*m_valori, idx.row(), idx.column());
    case Qt::TextAlignmentRole:
        return int(m_colonne.at(idx.column()).allineamento);
    case Qt::UserRole:
        return chiaveRiga(idx.row());
    case Qt::ForegroundRole:
        return m_coloreRiga ? m_coloreRiga(*this, idx.row()) : QVariant();
    case RuoloColore: {
        const ColonnaElenco& c = m_colonne.at(idx.column());
        if (!c.colore)
            return {};
        const Valori& v = *m_valori;
        const int riga = idx.row();
        const quint32 k = c.colore([&v, riga](int f) { return v.valore(riga, f); });
        return k ? QVariant(k) : QVariant();
    }
    default:
        return {};
    }
}

QVariant cElencoRicerca::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= m_colonne.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_colonne.at(section).caption;
    if (role == Qt::TextAlignmentRole)
        return int(m_colonne.at(section).allineamento);
    return {};
}
