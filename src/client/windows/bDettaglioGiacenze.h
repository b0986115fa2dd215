#pragma once
// Where a product's stock lies, without the window: the product's code and
// description and its stock layers with a quantity other than zero, with
// their warehouse.

#include "platform/Currency.h"

#include <QString>
#include <QVector>
#include <optional>

namespace client {

struct InfoProdotto {
    bool bTrovato = false;
    QString sCodice, sDescrizione;
};

struct RigaGiacenza {
    qint32 lRid = 0;   // the layer (DettagliProdotto.RID)
    QString sCodMagazzino, sMagazzino;
    double dQuantita = 0;
    // "DP_" and the layer's key.
    QString chiave() const { return QStringLiteral("DP_") + QString::number(lRid); }
    // The list's texts: warehouse code, warehouse name, quantity always
    // with 2 decimals.
    QString testo(int colonna) const;
};

// nullopt when the query failed (reported under sSource).
std::optional<InfoProdotto> infoProdotto(qint32 lProdotto, const QString& sSource);
// The layers of warehouses that exist, by warehouse code and layer key.
std::optional<QVector<RigaGiacenza>> righeGiacenze(qint32 lProdotto, const QString& sSource);

}
