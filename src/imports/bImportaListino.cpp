#include "bImportaListino.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "imports/bFileTab.h"
#include "platform/Currency.h"
#include "platform/cMessages.h"

#include <QDate>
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

} // namespace

AggiornamentoListino aggiornamentoListino(const QStringList& campi, bool escludiPrezziNetti, qint32 lCatPrezziNetti,
                                          QDate oggi)
{
    AggiornamentoListino a;
    static const char* const kColonne[] = {"PListino", "PrezzoAcquisto", "Listino1", "Listino2", "Listino3",
                                           "Listino4"};
    QString assegna;
    QVariantList valori;
    for (int k = 0; k < 6; ++k) {
        if (const auto n = numero(campi.value(2 + k))) {
            assegna += QLatin1String(kColonne[k]) + QStringLiteral(" = ?, ");
            valori << QVariant::fromValue(*n);
        }
    }
    const QString sData = campi.value(8).trimmed();
    if (!sData.isEmpty()) {
        // A price list carries one date as a rule: the last one read is kept.
        static thread_local QString sUltima;
        static thread_local std::optional<QDateTime> dUltima;
        if (sData != sUltima) {
            sUltima = sData;
            dUltima = leggiDataOra(sData);
        }
        if (dUltima) {
            assegna += QStringLiteral("DataListino = ?, ");
            valori << QVariant(dUltima->date());
        }
    }
    const QString sCodice = campi.value(1).trimmed();
    if (assegna.isEmpty() || sCodice.isEmpty())
        return a;
    a.sql = QStringLiteral("UPDATE Prodotti SET ") + assegna + QStringLiteral("DataUltimaModifica = ? "
                                                                              "WHERE Codice = ? AND FK_Marca = "
                                                                              "(SELECT RID FROM Marche WHERE Codice = ?)");
    valori << QVariant(oggi.isValid() ? oggi : QDate::currentDate()) << sCodice << campi.value(0).trimmed();
    if (escludiPrezziNetti && lCatPrezziNetti > 0) {
        // A product without discount categories is not one of net prices;
        // with no net-price category set, no product is.
        a.sql += QStringLiteral(" AND (COALESCE(FK_CatScoAcq, 0) <> ? OR COALESCE(FK_CatScoVen, 0) <> ?)");
        valori << lCatPrezziNetti << lCatPrezziNetti;
    }
    a.valori = valori;
    return a;
}

QString testoCompletato(int aggiornati)
{
    return QStringLiteral("Operazione completata.\nSono stati aggiornati ") + formattaIntero(aggiornati)
           + QStringLiteral(" Prodotti");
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
    const QString sRoutine = QStringLiteral("execUpdateListini");
    const QString sOrigine = sModulo + u'.' + sRoutine;
    EsitoListino e;
    QList<RigaFile> righe;
    QString errore;
    if (!leggiRigheFile(sFile, righe, &errore)) {
        if (fine)
            fine();
        segnalaErrore(53, QStringLiteral("Impossibile leggere il file ") + sFile + QStringLiteral(": ") + errore,
                      sOrigine, sModulo, sRoutine);
        return e;
    }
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
        msgInformazione(testoCompletato(e.aggiornati));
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
