#include "bPrezzi.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

#include <QVariant>

namespace {

const QString kModulo = QStringLiteral("bQuarneloCommon");

// The list price columns; the list number only ever picks one of these.
const QString kColonneListino[4] = {QStringLiteral("LISTINO1"), QStringLiteral("LISTINO2"),
                                    QStringLiteral("LISTINO3"), QStringLiteral("LISTINO4")};

} // namespace

int numeroListino(qint64 lListino)
{
    return lListino >= 1 && lListino <= 4 ? int(lListino) : 1;
}

Currency getPrezzoVendita(qint32 lCliente, qint32 lProdotto, quint8& bytDaListino, qint16 iPrezziIvati,
                          bool bApplicaSconto)
{
    Q_UNUSED(iPrezziIvati);
    const QString src = kModulo + QStringLiteral(".getPrezzoVendita");
    try {
        // The customer's list and discount.
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT LISTINO, SCONTO FROM Anagrafiche WHERE RID = ?"),
                                                {lCliente}, src);
        if (!rs) {
            ado().disconnect();
            return Currency();
        }
        qint64 listino = 0;
        Currency sconto;
        if (!rs->isEOF()) {
            const double n = valTesto(rs->text(QStringLiteral("LISTINO")));
            listino = n >= 1.0 && n <= 4.0 ? qint64(n) : 0;
            if (bApplicaSconto)
                sconto = rs->money(QStringLiteral("SCONTO"));
        }
        chiudiRecordset(rs);
        ado().disconnect();
        const int lista = numeroListino(listino);

        // The list price, list 1 standing in for an empty list 2 to 4.
        rs = ado().getNewRecordset(
            QStringLiteral("SELECT LISTINO1, LISTINO2, LISTINO3, LISTINO4 FROM Prodotti WHERE RID = ?"), {lProdotto},
            src);
        if (!rs) {
            ado().disconnect();
            return Currency();
        }
        Currency prezzo;
        if (!rs->isEOF()) {
            prezzo = rs->money(kColonneListino[lista - 1]);
            if (prezzo <= Currency() && lista != 1)
                prezzo = rs->money(kColonneListino[0]);
        }
        chiudiRecordset(rs);
        ado().disconnect();

        // The customer's own price.
        rs = ado().getNewRecordset(
            QStringLiteral("SELECT PREZZO FROM Listini WHERE FK_ANAGRAFE = ? AND FK_PRODOTTO = ?"),
            {lCliente, lProdotto}, src);
        if (!rs) {
            ado().disconnect();
            return Currency();
        }
        Currency prezzoCliente;
        if (!rs->isEOF()) {
            prezzoCliente = rs->money(QStringLiteral("PREZZO"));
            bytDaListino = 1;
        }
        chiudiRecordset(rs);
        ado().disconnect();

        if (!prezzoCliente.isZero())
            return prezzoCliente;
        return prezzo.percent(Currency(100) - sconto);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getPrezzoVendita"));
        return Currency();
    }
}

QString getPrezzoAcquisto(qint32 lProdotto)
{
    const QString src = kModulo + QStringLiteral(".getPrezzoAcquisto");
    try {
        RecordsetPtr rs =
            ado().getNewRecordset(QStringLiteral("SELECT PREZZOACQUISTO FROM Prodotti WHERE RID = ?"), {lProdotto}, src);
        QString r;
        if (rs && !rs->isEOF() && !rs->isNull(QStringLiteral("PREZZOACQUISTO")))
            r = rs->money(QStringLiteral("PREZZOACQUISTO")).toString().replace(u'.', u',');
        chiudiRecordset(rs);
        ado().disconnect();
        return r;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getPrezzoAcquisto"));
        return QString();
    }
}
