/*
 * Builds the list's columns from the kColonneDocumenti table and finds rows by their key.
 */
#include "cModelloDocumenti.h"

cModelloDocumenti::cModelloDocumenti(QObject* parent) : cModelloTabella<RigaDocumento>({}, parent)
{
    QVector<Colonna> colonne;
    for (int c = 0; c < kNumColonneDocumenti; ++c) {
        const ColonnaDocumenti& k = kColonneDocumenti[c];
        const Qt::Alignment a = k.allineamento == 1 ? Qt::AlignRight
            : k.allineamento == 2                  ? Qt::AlignHCenter
                                                   : Qt::AlignLeft;
        // The lambda reads m_iDecimali each time a text is asked for, so setDecimali also affects
        // columns already built. It holds this, so the columns must not outlive the model.
        colonne.append({QString::fromUtf8(k.caption), k.larghezza / 15, a | Qt::AlignVCenter,
                        [this, c](const RigaDocumento& r) { return r.testo(c, m_iDecimali); }});
    }
    setColonne(std::move(colonne));
}

QString cModelloDocumenti::chiave(int riga) const
{
    return valida(riga) ? this->riga(riga).chiave() : QString();
}

int cModelloDocumenti::rigaDiChiave(const QString& sChiave) const
{
    return trova([&](const RigaDocumento& r) { return r.chiave() == sChiave; });
}
