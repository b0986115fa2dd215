#pragma once
// What the till-window tests use to write their rows by hand.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "rules/bImportiRiga.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// Inserts a row by the statement with its values; the new row's RID.
inline qint32 ins(const QString& sql, const QVariantList& p)
{
    return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
}

// The VAT a counter-sale line stores with its total: taken out of the
// total at the rate, to the cent, halves away from zero.
inline double ivaDelTotale(double totale, double aliquota)
{
    const Decimale t = Decimale::fromDouble(totale);
    const Decimale a = Decimale::fromDouble(aliquota);
    return (t * a).diviso(Decimale::fromInt(100) + a, 2, true).toCurrency().toDouble();
}

// A null key, as a value to bind.
inline const QVariant kNull(QMetaType(QMetaType::Int));
