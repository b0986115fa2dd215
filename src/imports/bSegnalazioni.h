#pragma once
// What the two imports tell the shop about a file's lines: the lines to
// look at again, named by their number in the file at the end of a run,
// and what a run would clear of the products already there, asked before
// it starts (a supplier's file with an empty price column would otherwise
// zero the shop's prices without a word).

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace importazioni {

// A line the run refused or imported with a doubt.
struct RigaSegnalata {
    int riga = 0;           // its number in the file
    bool rifiutata = false; // not imported; else imported, to be checked
    QString motivo;         // what is wrong, in the user's words
};

// The most lines a summary names; the others are counted.
constexpr int kMaxRigheRiepilogo = 40;

// "\n\n" + sTitolo + the count, then one "Riga n: motivo" per line (at
// most kMaxRigheRiepilogo, the others counted); empty for no lines.
QString elencoRighe(const QString& sTitolo, const QList<RigaSegnalata>& righe);

// What a run would clear, per product: each kind of loss (voce) with the
// products that would suffer it. A product named by two lines counts once.
class cAzzeramenti
{
public:
    // The losses a run can cause, in the user's words, in the order the
    // question lists them; "%1" in each stands for the products
    // ("Iva tolta a %1 (campo [Iva] vuoto)").
    explicit cAzzeramenti(QStringList voci = {}) : m_voci(std::move(voci)), m_perVoce(m_voci.size()) {}

    void segna(int voce, qint32 lRid);
    bool vuoto() const { return m_prodotti.isEmpty(); }
    int prodotti() const { return int(m_prodotti.size()); }
    int prodotti(int voce) const { return int(m_perVoce.value(voce).size()); }

    // The question asked before the run, with No as the answer that keeps
    // everything: how many products lose what, sRimedio (how to keep it),
    // then sDomanda.
    QString domanda(const QString& sRimedio, const QString& sDomanda) const;

private:
    QStringList m_voci;
    QList<QSet<qint32>> m_perVoce;
    QSet<qint32> m_prodotti;
};

// "1 prodotto", "3 prodotti", the number grouped.
QString nProdotti(int n);

} // namespace importazioni
