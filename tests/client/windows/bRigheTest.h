#pragma once
// What the till-window tests use to write their rows by hand.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// Inserts a row by the statement with its values; the new row's RID.
inline qint32 ins(const QString& sql, const QVariantList& p)
{
    return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
}

// A null key, as a value to bind.
inline const QVariant kNull(QMetaType(QMetaType::Int));
