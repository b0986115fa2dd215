#include "bStampaEstratto.h"

#include "common/bGlobali.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"

#include <QDateTime>
#include <QUuid>
#include <functional>

namespace {

QString raddoppiaApici(QString s)
{
    return s.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QVariant nullo(QMetaType::Type t)
{
    return QVariant(QMetaType(t));
}

// A text column is written as a text, never as Null: an empty cell stays
// an empty text.
QString testo(const QString& s)
{
    if (!s.isNull())
        return s;
    QString vuoto(1, u' ');
    vuoto.resize(0);
    return vuoto;
}

QVariant importo(const Currency& c)
{
    return QVariant::fromValue(c.rounded(2));
}

// Rows go in blocks of this many per statement: one prepared statement for
// the full blocks and one for the rest.
constexpr int kBlocco = 50;

QString insertDi(const QString& sTesta, int nColonne, int nRighe)
{
    QString tupla = QStringLiteral("(?");
    for (int i = 1; i < nColonne; ++i)
        tupla += QStringLiteral(", ?");
    tupla += u')';
    QString sql = sTesta;
    for (int r = 0; r < nRighe; ++r)
        sql += (r ? QStringLiteral(", ") : QString()) + tupla;
    return sql;
}

// One print's cycle: a new id, then in one transaction this computer's
// stale rows swept away and the rows inserted in order. sTesta is the
// INSERT up to VALUES, with COMPUTER first and IDSTAMPA, DATAORA last;
// each row gives the values in between.
std::optional<StampaEstratto> scrivi(const QString& sComputer, const QString& sSource, const QString& sTesta,
                                     const QVector<QVariantList>& righe)
{
    StampaEstratto s;
    s.sComputer = sComputer.isEmpty() ? getNomeComputer() : sComputer;
    s.sIdStampa = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime adesso = QDateTime::currentDateTime();
    const int nColonne = righe.isEmpty() ? 0 : int(righe.first().size()) + 3;
    const QString sBlocco = righe.size() >= kBlocco ? insertDi(sTesta, nColonne, kBlocco) : QString();
    const int nResto = int(righe.size() % kBlocco);
    const QString sResto = nResto ? insertDi(sTesta, nColonne, nResto) : QString();
    const auto inserisci = [&]() {
        QVariantList valori;
        valori.reserve(kBlocco * nColonne);
        for (qsizetype i = 0; i < righe.size(); ++i) {
            valori << s.sComputer << righe.at(i) << s.sIdStampa << adesso;
            const bool bPieno = (i + 1) % kBlocco == 0;
            if (!bPieno && i + 1 < righe.size())
                continue;
            if (!ado().executeSQL(bPieno ? sBlocco : sResto, valori, sSource))
                return false;
            valori.clear();
        }
        return true;
    };
    // Two prints of one computer (the back office and the till) write at
    // once: on a server their sweeps of the computer's old rows can
    // deadlock, and the unit then runs again whole.
    const bool fatto = eseguiTransazione(ado(), sSource, [&] {
        // Rows without a time were written before prints had ids: no print
        // reads them any more.
        return ado().executeSQL(
                   QStringLiteral("DELETE FROM TMP_ESTRATTO WHERE COMPUTER = ? AND (DATAORA < ? OR DATAORA IS NULL)"),
                   {s.sComputer, adesso.addDays(-1)}, sSource)
               && inserisci();
    });
    ado().disconnect();
    if (!fatto)
        return std::nullopt;
    return s;
}

const QString kInsertEstratto = QStringLiteral(
    "INSERT INTO TMP_ESTRATTO (COMPUTER, Prog, Data, DataValuta, CodCausale, Causale, NumContropartita, "
    "Contropartita, Conto, Importo, Descrizione, Riferimento, CentroCosto, CodicePartita, IDSTAMPA, DATAORA) "
    "VALUES ");

QVariantList valoriEstratto(const RigaEstratto& r)
{
    const QVariant nessunNumero = nullo(QMetaType::LongLong);
    const QVariant nessunaData = nullo(QMetaType::QDate);
    QVariantList v;
    v << (r.bApertura || !r.bProgressivo ? nessunNumero : QVariant(r.lProgressivo))
      << (r.bApertura || !r.data.isValid() ? nessunaData : QVariant(r.data))
      << (r.dataValuta.isValid() ? QVariant(r.dataValuta) : nessunaData) << testo(r.sCodCausale) << testo(r.sCausale)
      << (r.bApertura || !r.bContropartita ? nessunNumero : QVariant(r.lNumContropartita)) << testo(r.sContropartita)
      << testo(r.sConto) << importo(r.importo) << testo(r.sDescrizione) << testo(r.sRiferimento)
      << testo(r.sCentroCosto) << testo(r.sCodicePartita);
    return v;
}

} // namespace

QString StampaEstratto::selezione() const
{
    return QStringLiteral("{TMP_ESTRATTO.COMPUTER} = '") + raddoppiaApici(sComputer)
           + QStringLiteral("' and {TMP_ESTRATTO.IDSTAMPA} = '") + raddoppiaApici(sIdStampa) + u'\'';
}

std::optional<StampaEstratto> scriviBufferEstratto(const QVector<RigaEstratto>& righe, const QString& sSource,
                                                    const QString& sComputer)
{
    QVector<QVariantList> valori;
    valori.reserve(righe.size());
    for (const RigaEstratto& r : righe)
        valori << valoriEstratto(r);
    return scrivi(sComputer, sSource, kInsertEstratto, valori);
}

std::optional<StampaEstratto> scriviBufferEstratto(const FiltroEstratto& f, const SaldiEstratto& saldi,
                                                    const QString& sSource, const QString& sComputer)
{
    // The lines are read before the transaction opens: it holds the
    // buffer's lock only while it writes.
    QVector<RigaEstratto> righe;
    if (saldi.bApertura)
        righe << rigaSaldoIniziale(f, saldi.iniziale);
    if (!perOgniRigaEstratto(f, [&](const RigaEstratto& r) {
            righe << r;
            return true;
        }))
        return std::nullopt;
    return scriviBufferEstratto(righe, sSource, sComputer);
}

std::optional<StampaEstratto> scriviBufferSaldi(const QVector<RigaSaldo>& righe, const QString& sSource,
                                                 const QString& sComputer)
{
    QVector<QVariantList> valori;
    valori.reserve(righe.size());
    for (const RigaSaldo& r : righe)
        valori << QVariantList{r.lNumero, testo(r.sDenominazione), importo(r.saldo)};
    return scrivi(sComputer, sSource,
                  QStringLiteral("INSERT INTO TMP_ESTRATTO (COMPUTER, Prog, Contropartita, Importo, IDSTAMPA, DATAORA) "
                                 "VALUES "),
                  valori);
}

bool cancellaBufferEstratto(const StampaEstratto& s, const QString& sSource)
{
    const bool ok = ado().executeSQL(QStringLiteral("DELETE FROM TMP_ESTRATTO WHERE COMPUTER = ? AND IDSTAMPA = ?"),
                                     {s.sComputer, s.sIdStampa}, sSource);
    ado().disconnect();
    return ok;
}
