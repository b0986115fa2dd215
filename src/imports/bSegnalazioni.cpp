/*
 * Puts into words the lines a run found doubtful and the products it would strip of data. segna
 * gathers product keys in sets, one per loss and one for all, and domanda turns their sizes into
 * the question.
 */
#include "bSegnalazioni.h"

#include "common/bFormattazione.h"

namespace importazioni {

QString elencoRighe(const QString& sTitolo, const QList<RigaSegnalata>& righe)
{
    if (righe.isEmpty())
        return QString();
    QString s = QStringLiteral("\n\n") + sTitolo + formattaIntero(int(righe.size()));
    // With 45 lines, 40 are written out and the last row says that 5 more exist.
    const qsizetype n = qMin<qsizetype>(righe.size(), kMaxRigheRiepilogo);
    for (qsizetype i = 0; i < n; ++i)
        s += QStringLiteral("\nRiga ") + formattaIntero(righe.at(i).riga) + QStringLiteral(": ") + righe.at(i).motivo;
    if (righe.size() > kMaxRigheRiepilogo)
        s += QStringLiteral("\n... e altre ") + formattaIntero(int(righe.size() - kMaxRigheRiepilogo));
    return s;
}

void cAzzeramenti::segna(int voce, qint32 lRid)
{
    // An unknown voce is dropped before either set is touched, so the total counts no product
    // without a listed loss.
    if (voce < 0 || voce >= m_perVoce.size())
        return;
    m_perVoce[voce].insert(lRid);
    m_prodotti.insert(lRid);
}

QString cAzzeramenti::domanda(const QString& sRimedio, const QString& sDomanda) const
{
    QString s = QStringLiteral("Attenzione! L'importazione cancella dati di ") + nProdotti(prodotti())
                + QStringLiteral(" già presenti:");
    for (qsizetype v = 0; v < m_voci.size(); ++v)
        if (!m_perVoce.at(v).isEmpty())
            s += QStringLiteral("\n- ") + m_voci.at(v).arg(nProdotti(prodotti(int(v))));
    return s + QStringLiteral("\n\n") + sRimedio + QStringLiteral("\n\n") + sDomanda;
}

QString nProdotti(int n)
{
    return formattaIntero(n) + (n == 1 ? QStringLiteral(" prodotto") : QStringLiteral(" prodotti"));
}

} // namespace importazioni
