#include "bImportaListino.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "imports/bFileTab.h"
#include "platform/Currency.h"
#include "platform/cMessages.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <cmath>
#include <optional>

namespace importazioni {

namespace {

std::optional<Currency> numero(const QString& s)
{
    const QString lit = cAdoSqlServer::getSqlNumber(s);
    if (lit.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    bool ok = false;
    const Currency c = Currency::fromString(lit, &ok);
    if (!ok)
        return std::nullopt;
    return c;
}

// The columns of the value fields 2 to 8, and their captions in the grid,
// as the user sees them.
const char* const kColonne[] = {"PListino", "PrezzoAcquisto", "Listino1", "Listino2",
                                "Listino3", "Listino4", "DataListino"};
const char* const kCaption[] = {"Listino Rif.", "Prezzo Acquisto", "Prezzo Vendita", "Listino 2",
                                "Listino 3",    "Listino 4",       "Data Listino"};
constexpr int kCampoData = 8;

// The list date of a filled field, nothing when it is not a date.
std::optional<QDate> dataListino(QStringView sData)
{
    // A price list carries one date as a rule: the last one read is kept.
    static thread_local QString sUltima;
    static thread_local std::optional<QDate> dUltima;
    if (sData != sUltima) {
        sUltima = sData.toString();
        const std::optional<QDateTime> d = leggiDataOra(sUltima);
        dUltima = d ? std::optional<QDate>(d->date()) : std::nullopt;
    }
    return dUltima;
}

// A value that reads as a number for certain, told without the number
// reader: a sign, digits with one decimal point, or with one comma and
// points grouping thousands; short enough for any amount.
bool numeroCerto(QStringView v)
{
    if (v.isEmpty() || v.size() > 12)
        return false;
    if (v.front() == u'+' || v.front() == u'-')
        v = v.sliced(1);
    int cifre = 0, punti = 0, virgole = 0;
    for (const QChar c : v) {
        if (c >= u'0' && c <= u'9')
            ++cifre;
        else if (c == u'.')
            ++punti;
        else if (c == u',')
            ++virgole;
        else
            return false;
    }
    return cifre > 0 && (virgole == 1 || (virgole == 0 && punti <= 1));
}

// A line the run applies whose filled value fields include one that cannot
// be read, told without copying its fields: most lines of a price list
// have none, and the check runs before every run.
bool daControllare(QStringView riga)
{
    bool marca = false, illeggibile = false;
    qsizetype inizio = 0;
    for (int campo = 0; campo <= kCampoData; ++campo) {
        qsizetype fine = riga.indexOf(u'\t', inizio);
        if (fine < 0) {
            // Fewer than nine fields: the line fails the run.
            if (campo < kCampoData)
                return false;
            fine = riga.size();
        }
        const QStringView v = riga.sliced(inizio, fine - inizio).trimmed();
        inizio = fine + 1;
        if (campo == 0)
            marca = !v.isEmpty();
        else if (campo >= 2 && !v.isEmpty() && !illeggibile)
            illeggibile = campo == kCampoData ? !dataListino(v) : !numeroCerto(v) && !numero(v.toString());
    }
    return marca && illeggibile;
}

QString caption(int campo)
{
    return QStringLiteral("[") + QLatin1String(kCaption[campo - 2]) + u']';
}

} // namespace

AggiornamentoListino aggiornamentoListino(const QStringList& campi, bool escludiPrezziNetti, qint32 lCatPrezziNetti,
                                          QDate oggi)
{
    AggiornamentoListino a;
    QString assegna;
    QVariantList valori;
    auto assegnaCampo = [&](int campo, const QVariant& v, bool letto) {
        assegna += QLatin1String(kColonne[campo - 2]) + QStringLiteral(" = ?, ");
        valori << v;
        a.campi << campo;
        if (!letto)
            a.illeggibili << campo;
    };
    for (int campo = 2; campo < kCampoData; ++campo) {
        const QString v = campi.value(campo);
        if (v.trimmed().isEmpty())
            continue;
        // A filled price that is not a number is 0: the file is the price
        // list (the line is named at the end of the run).
        const auto n = numero(v);
        assegnaCampo(campo, QVariant::fromValue(n.value_or(Currency())), n.has_value());
    }
    const QString sData = campi.value(kCampoData).trimmed();
    if (!sData.isEmpty()) {
        const std::optional<QDate> d = dataListino(sData);
        assegnaCampo(kCampoData, d ? QVariant(*d) : QVariant(QMetaType::fromType<QDate>()), d.has_value());
    }
    const QString sCodice = campi.value(1).trimmed();
    if (assegna.isEmpty() || sCodice.isEmpty())
        return AggiornamentoListino();
    a.dove = QStringLiteral("Codice = ? AND FK_Marca = (SELECT RID FROM Marche WHERE Codice = ?)");
    a.valoriDove << sCodice << campi.value(0).trimmed();
    if (escludiPrezziNetti && lCatPrezziNetti > 0) {
        // A product without discount categories is not one of net prices;
        // with no net-price category set, no product is.
        a.dove += QStringLiteral(" AND (COALESCE(FK_CatScoAcq, 0) <> ? OR COALESCE(FK_CatScoVen, 0) <> ?)");
        a.valoriDove << lCatPrezziNetti << lCatPrezziNetti;
    }
    a.sql = QStringLiteral("UPDATE Prodotti SET ") + assegna + QStringLiteral("DataUltimaModifica = ? WHERE ") + a.dove;
    a.valori = valori << QVariant(oggi.isValid() ? oggi : QDate::currentDate()) << a.valoriDove;
    return a;
}

QString testoCompletato(int aggiornati, const QList<RigaSegnalata>& segnalate)
{
    return QStringLiteral("Operazione completata.\nSono stati aggiornati ") + formattaIntero(aggiornati)
           + QStringLiteral(" Prodotti") + elencoRighe(QStringLiteral("Righe da controllare: "), segnalate);
}

bool leggiFileListino(const QString& sFile, const QString& sModulo, QList<RigaFile>& righe)
{
    QString errore;
    if (leggiRigheFile(sFile, righe, &errore))
        return true;
    const QString sRoutine = QStringLiteral("execUpdateListini");
    segnalaErrore(53, QStringLiteral("Impossibile leggere il file ") + sFile + QStringLiteral(": ") + errore,
                  sModulo + u'.' + sRoutine, sModulo, sRoutine);
    return false;
}

bool cercaAzzeramentiListino(const QList<RigaFile>& righe, bool escludiPrezziNetti, qint32 lCatPrezziNetti,
                             const QString& sModulo, cAzzeramenti& a)
{
    QStringList voci;
    for (int campo = 2; campo < kCampoData; ++campo)
        voci << caption(campo) + QStringLiteral(" messo a 0 per %1 (valore non numerico nel file)");
    voci << caption(kCampoData) + QStringLiteral(" tolta a %1 (data non valida nel file)");
    a = cAzzeramenti(voci);
    const QString sOrigine = sModulo + QStringLiteral(".cercaAzzeramentiListino");
    // What a product holds of the value fields.
    struct Stato {
        Currency prezzi[kCampoData - 2];
        bool data = false;
        bool ha(int campo) const { return campo == kCampoData ? data : prezzi[campo - 2] != Currency(); }
    };
    // The products met so far, as the lines above left them.
    QHash<qint32, Stato> visti;
    const QDate oggi = QDate::currentDate();
    QList<QPair<qint32, Stato>> trovati;
    for (const RigaFile& r : righe) {
        // The lines that fail the run change nothing.
        if (!daControllare(r.testo))
            continue;
        const QStringList campi = campiRiga(r.testo);
        const AggiornamentoListino u = aggiornamentoListino(campi, escludiPrezziNetti, lCatPrezziNetti, oggi);
        if (u.vuoto() || u.illeggibili.isEmpty())
            continue;
        trovati.clear();
        const bool ok = ado().leggiRighe(
            QStringLiteral("SELECT RID, PListino, PrezzoAcquisto, Listino1, Listino2, Listino3, Listino4, DataListino "
                           "FROM Prodotti WHERE ")
                + u.dove,
            u.valoriDove,
            [&](const cCursore& c) {
                Stato s;
                for (int j = 0; j < kCampoData - 2; ++j)
                    s.prezzi[j] = c.denaro(1 + j);
                s.data = !c.isNull(7);
                trovati << qMakePair(qint32(c.intero(0)), s);
                return true;
            },
            sOrigine);
        if (!ok)
            return false;
        for (auto& [lRid, letto] : trovati) {
            Stato s = visti.value(lRid, letto);
            for (qsizetype j = 0; j < u.campi.size(); ++j) {
                const int campo = u.campi.at(j);
                const bool illeggibile = u.illeggibili.contains(campo);
                if (illeggibile && s.ha(campo))
                    a.segna(campo - 2, lRid);
                if (campo == kCampoData)
                    s.data = !illeggibile;
                else
                    s.prezzi[campo - 2] = u.valori.at(j).value<Currency>();
            }
            visti.insert(lRid, s);
        }
    }
    return true;
}

QString testoDomandaListino(const cAzzeramenti& a)
{
    const QString sDomanda = QStringLiteral("Eseguire l'aggiornamento dei prodotti?");
    if (a.vuoto())
        return sDomanda;
    return a.domanda(QStringLiteral("Per conservarli rispondere No e correggere il file; con Sì le righe interessate "
                                    "sono elencate alla fine."),
                     sDomanda);
}

QString testoRigaFallita(int riga)
{
    return QStringLiteral("Attenzione! Si è verificato un errore durante l'importazione della riga numero: ")
           + QString::number(riga);
}

EsitoListino execUpdateListini(const QString& sFile, int nRighe, bool escludiPrezziNetti, qint32 lCatPrezziNetti,
                               const QString& sModulo, const std::function<void(int, int)>& avanzamento,
                               const std::function<void()>& fine)
{
    QList<RigaFile> righe;
    if (!leggiFileListino(sFile, sModulo, righe)) {
        if (fine)
            fine();
        return EsitoListino();
    }
    return execUpdateListini(righe, nRighe, escludiPrezziNetti, lCatPrezziNetti, sModulo, avanzamento, fine);
}

EsitoListino execUpdateListini(const QList<RigaFile>& righe, int nRighe, bool escludiPrezziNetti,
                               qint32 lCatPrezziNetti, const QString& sModulo,
                               const std::function<void(int, int)>& avanzamento, const std::function<void()>& fine)
{
    const QString sRoutine = QStringLiteral("execUpdateListini");
    const QString sOrigine = sModulo + u'.' + sRoutine;
    EsitoListino e;
    // A file that was not previewed, or that grew since, is counted here.
    if (nRighe <= 0 || nRighe < righe.size())
        nRighe = int(righe.size());

    // What failed, reported once the transaction has ended.
    QString sErroreRiga;
    cAdoSqlServer& db = ado();
    const int prima = db.getConnectionCount();
    const bool ok = eseguiTransazione(db, sOrigine, [&]() -> bool {
        e = EsitoListino();
        sErroreRiga.clear();
        int percentuale = 0;
        const QDate oggi = QDate::currentDate();
        for (const RigaFile& r : righe) {
            const QStringList campi = campiRiga(r.testo);
            if (r.testo.isEmpty() || campi.size() < 9) {
                e.stato = EsitoListino::Errore;
                e.riga = r.numero;
                sErroreRiga = QStringLiteral("La riga %1 del file non ha i nove campi richiesti.").arg(r.numero);
                return false;
            }
            const AggiornamentoListino a = aggiornamentoListino(campi, escludiPrezziNetti, lCatPrezziNetti, oggi);
            if (!a.vuoto()) {
                // The brand code is required: without it the line would
                // reprice that code in every brand.
                if (campi.at(0).trimmed().isEmpty()) {
                    e.stato = EsitoListino::RigaFallita;
                    e.riga = r.numero;
                    return false;
                }
                const int n = db.executeSQLWithRA(a.sql, a.valori, sOrigine);
                if (n < 0) {
                    e.stato = EsitoListino::RigaFallita;
                    e.riga = r.numero;
                    return false;
                }
                e.aggiornati += n;
                if (n > 0)
                    for (const int campo : a.illeggibili)
                        e.segnalate << RigaSegnalata{r.numero, false,
                                                     caption(campo) + QStringLiteral(" \"") + campi.at(campo).trimmed()
                                                         + (campo == kCampoData
                                                                ? QStringLiteral("\" non leggibile, tolta")
                                                                : QStringLiteral("\" non leggibile, messo a 0"))};
            }
            const int p = int(std::lround(double(r.numero) * 100.0 / nRighe));
            if (p != percentuale) {
                percentuale = p;
                if (avanzamento)
                    avanzamento(p, e.aggiornati);
            }
        }
        e.stato = EsitoListino::Completata;
        return true;
    });
    while (db.getConnectionCount() > prima)
        db.disconnect();
    if (fine)
        fine();
    if (ok) {
        msgInformazione(testoCompletato(e.aggiornati, e.segnalate));
        return e;
    }
    if (e.stato == EsitoListino::RigaFallita) {
        msgErrore(testoRigaFallita(e.riga));
    } else if (!sErroreRiga.isEmpty()) {
        segnalaErrore(5, sErroreRiga, sOrigine, sModulo, sRoutine);
    } else {
        // The transaction did not begin, or every line was applied and the
        // commit failed (the access object has reported it): nothing of the
        // run remains.
        e.stato = EsitoListino::Errore;
    }
    return e;
}

} // namespace importazioni
