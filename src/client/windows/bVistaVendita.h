#pragma once
// The view of one counter-sale document without its window: the header
// (number, date, customer, total) and every line of all its sales, by
// sub-number then position, with the thirty cells of the sale grid.

#include <QString>
#include <QStringList>
#include <QVector>

namespace client {

struct TestataVistaVendita {
    QString numero, data, codCliente, descCliente, totale;
};

enum class TipoRigaVista { Distinta, Componente, Ordinaria };

struct RigaVistaVendita {
    TipoRigaVista tipo = TipoRigaVista::Ordinaria;
    qint32 lRid = 0;
    qint32 iExtraProg = 0;
    bool bGiallo = false; // the sale's band: light yellow, else white
    QStringList celle;    // 30, as the sale grid numbers them
};

// False, nothing read, when the document does not exist (or has no
// customer) or a query failed (reported).
bool leggiVistaVendita(qint32 lRid, int iDecimali, const QString& sDistintaBase, TestataVistaVendita& testata,
                       QVector<RigaVistaVendita>& righe, const QString& sModulo);

}
