#include "cModelloDocumenti.h"

#include <algorithm>
#include <utility>

namespace {

int allineamento(int c)
{
    switch (kColonneDocumenti[c].allineamento) {
    case 1: return int(Qt::AlignRight | Qt::AlignVCenter);
    case 2: return int(Qt::AlignHCenter | Qt::AlignVCenter);
    default: return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

} // namespace

cModelloDocumenti::cModelloDocumenti(QObject* parent) : QAbstractTableModel(parent) {}

void cModelloDocumenti::imposta(QVector<RigaDocumento> righe)
{
    beginResetModel();
    m_righe = std::move(righe);
    m_colonna = -1;
    m_ordine = Qt::DescendingOrder;
    endResetModel();
}

QString cModelloDocumenti::chiave(int riga) const
{
    return riga >= 0 && riga < m_righe.size() ? m_righe.at(riga).chiave() : QString();
}

int cModelloDocumenti::rigaDiChiave(const QString& sChiave) const
{
    for (int i = 0; i < m_righe.size(); ++i)
        if (m_righe.at(i).chiave() == sChiave)
            return i;
    return -1;
}

Qt::SortOrder cModelloDocumenti::ordina(int colonna)
{
    if (colonna < 0 || colonna >= kNumColonneDocumenti)
        return m_ordine;
    const Qt::SortOrder o = m_ordine == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sort(colonna, o);
    return o;
}

void cModelloDocumenti::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= kNumColonneDocumenti)
        return;
    // The texts of the column made once, then the rows moved in their
    // order: formatting inside the comparison would cost a text per
    // comparison over a long list.
    QVector<std::pair<QString, int>> chiavi;
    chiavi.reserve(m_righe.size());
    for (int i = 0; i < m_righe.size(); ++i)
        chiavi.append({m_righe.at(i).testo(column, m_iDecimali), i});
    std::stable_sort(chiavi.begin(), chiavi.end(), [order](const auto& a, const auto& b) {
        const int c = QString::compare(a.first, b.first, Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    beginResetModel();
    QVector<RigaDocumento> ordinate;
    ordinate.reserve(m_righe.size());
    for (const auto& k : std::as_const(chiavi))
        ordinate.append(std::move(m_righe[k.second]));
    m_righe = std::move(ordinate);
    m_colonna = column;
    m_ordine = order;
    endResetModel();
}

int cModelloDocumenti::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_righe.size());
}

int cModelloDocumenti::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kNumColonneDocumenti;
}

QVariant cModelloDocumenti::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_righe.size() || index.column() >= kNumColonneDocumenti)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_righe.at(index.row()).testo(index.column(), m_iDecimali);
    case Qt::TextAlignmentRole:
        return allineamento(index.column());
    default:
        return {};
    }
}

QVariant cModelloDocumenti::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= kNumColonneDocumenti)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(kColonneDocumenti[section].caption);
    if (role == Qt::TextAlignmentRole)
        return allineamento(section);
    return {};
}
