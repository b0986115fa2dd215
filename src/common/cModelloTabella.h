#pragma once
// A list model over a row type and a column table. Every list of the
// programs shows rows of its own kind through the same few rules: a column
// has a caption, a width, an alignment and a way to make a row's text; the
// list sorts on the shown text of a column, as the windows always sorted
// (a column of numbers or dates may compare its values instead),
// and every sort request from the header reverses the direction (the first
// one ascending). A list that must not sort (the sale grid) says so.
//
// Window-free (Qt Core only), so that a model can live beside its reader;
// the view helper that applies widths and hides columns is in
// common/ui/bFinestre.h (`impostaColonne`).

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <functional>
#include <utility>

// One column of a list. A width of 0 hides the column in the view; the
// column stays in the model (a hidden key, a value kept beside the shown ones).
template <class Riga>
struct ColonnaTabella
{
    QString caption;
    int larghezza = 100; // pixels
    Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<QString(const Riga&)> testo;
    // A column of numbers or dates may sort by value: a comparison giving
    // <0, 0 or >0. Without it the column sorts by its shown text.
    std::function<int(const Riga&, const Riga&)> confronto;
};

// The part without the row type: signals and the sort state (moc does not
// take templates).
class cModelloTabellaBase : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    bool ordinabile() const { return m_bOrdinabile; }
    void setOrdinabile(bool b) { m_bOrdinabile = b; }
    int colonnaOrdinamento() const { return m_colonna; }
    Qt::SortOrder ordineCorrente() const { return m_ordine; }

    // Sorts on the column by its shown text, the direction reversed at every
    // call (the first call ascending). Returns the direction used.
    Qt::SortOrder ordina(int colonna)
    {
        const Qt::SortOrder o = m_ordine == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        if (colonna < 0 || colonna >= columnCount() || !m_bOrdinabile)
            return m_ordine;
        sort(colonna, o);
        return o;
    }

    virtual int larghezzaColonna(int colonna) const = 0;

protected:
    void azzeraOrdinamento()
    {
        m_colonna = -1;
        m_ordine = Qt::DescendingOrder;
    }
    bool m_bOrdinabile = true;
    int m_colonna = -1;
    Qt::SortOrder m_ordine = Qt::DescendingOrder; // the first request sorts ascending
};

template <class Riga>
class cModelloTabella : public cModelloTabellaBase
{
public:
    using Colonna = ColonnaTabella<Riga>;
    // Extra roles of a cell (a colour, a font): empty QVariant when none.
    using AltroRuolo = std::function<QVariant(const Riga&, int colonna, int ruolo)>;

    explicit cModelloTabella(QVector<Colonna> colonne = {}, QObject* parent = nullptr)
        : cModelloTabellaBase(parent), m_colonne(std::move(colonne))
    {
    }

    void setColonne(QVector<Colonna> colonne)
    {
        beginResetModel();
        m_colonne = std::move(colonne);
        azzeraOrdinamento();
        endResetModel();
    }
    const QVector<Colonna>& colonne() const { return m_colonne; }
    void setAltroRuolo(AltroRuolo f) { m_altroRuolo = std::move(f); }

    // Replaces the rows (in the order given: the sort state is cleared).
    void imposta(QVector<Riga> righe)
    {
        beginResetModel();
        m_righe = std::move(righe);
        azzeraOrdinamento();
        endResetModel();
    }
    void svuota() { imposta({}); }
    const QVector<Riga>& righe() const { return m_righe; }
    const Riga& riga(int i) const { return m_righe.at(i); }
    bool valida(int i) const { return i >= 0 && i < m_righe.size(); }

    void aggiungi(Riga r)
    {
        const int n = int(m_righe.size());
        beginInsertRows({}, n, n);
        m_righe.append(std::move(r));
        endInsertRows();
    }
    // Appends rows after the last (a page of a list read as it scrolls).
    void aggiungiRighe(QVector<Riga> righe)
    {
        if (righe.isEmpty())
            return;
        const int n = int(m_righe.size());
        beginInsertRows({}, n, n + int(righe.size()) - 1);
        m_righe += std::move(righe);
        endInsertRows();
    }
    void inserisci(int i, Riga r)
    {
        i = std::clamp(i, 0, int(m_righe.size()));
        beginInsertRows({}, i, i);
        m_righe.insert(i, std::move(r));
        endInsertRows();
    }
    void sostituisci(int i, Riga r)
    {
        if (!valida(i))
            return;
        m_righe[i] = std::move(r);
        aggiornata(i);
    }
    void rimuovi(int i)
    {
        if (!valida(i))
            return;
        beginRemoveRows({}, i, i);
        m_righe.removeAt(i);
        endRemoveRows();
    }
    // Every row changed in place by f (given the rows; it must keep their
    // number): the views redraw them all.
    template <class F>
    void modificaTutte(F f)
    {
        f(m_righe);
        aggiornaTutte();
    }
    void aggiornaTutte()
    {
        if (!m_righe.isEmpty() && !m_colonne.isEmpty())
            emit dataChanged(index(0, 0), index(int(m_righe.size()) - 1, int(m_colonne.size()) - 1));
    }
    // The row changed in place (through `modifica`): the view redraws it.
    Riga& modifica(int i) { return m_righe[i]; }
    void aggiornata(int i)
    {
        if (valida(i) && !m_colonne.isEmpty())
            emit dataChanged(index(i, 0), index(i, int(m_colonne.size()) - 1));
    }
    // First row satisfying the predicate, -1 when none.
    template <class Pred>
    int trova(Pred p) const
    {
        for (int i = 0; i < m_righe.size(); ++i)
            if (p(m_righe.at(i)))
                return i;
        return -1;
    }

    QString testo(int riga, int colonna) const
    {
        if (!valida(riga) || colonna < 0 || colonna >= m_colonne.size() || !m_colonne.at(colonna).testo)
            return {};
        return m_colonne.at(colonna).testo(m_righe.at(riga));
    }

    int larghezzaColonna(int colonna) const override
    {
        return colonna >= 0 && colonna < m_colonne.size() ? m_colonne.at(colonna).larghezza : 0;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_righe.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_colonne.size());
    }
    QVariant data(const QModelIndex& idx, int role = Qt::DisplayRole) const override
    {
        if (!idx.isValid() || !valida(idx.row()) || idx.column() >= m_colonne.size())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return testo(idx.row(), idx.column());
        case Qt::TextAlignmentRole:
            return int(m_colonne.at(idx.column()).allineamento);
        default:
            return m_altroRuolo ? m_altroRuolo(m_righe.at(idx.row()), idx.column(), role) : QVariant();
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || section < 0 || section >= m_colonne.size())
            return {};
        if (role == Qt::DisplayRole)
            return m_colonne.at(section).caption;
        if (role == Qt::TextAlignmentRole)
            return int(m_colonne.at(section).allineamento);
        return {};
    }
    void sort(int column, Qt::SortOrder order) override
    {
        if (!m_bOrdinabile || column < 0 || column >= m_colonne.size())
            return;
        // The texts of the column made once, then the rows moved in their
        // order: formatting inside the comparison would cost a text per
        // comparison over a long list.
        QVector<std::pair<QString, int>> chiavi;
        chiavi.reserve(m_righe.size());
        const auto& confronto = m_colonne.at(column).confronto;
        for (int i = 0; i < m_righe.size(); ++i)
            chiavi.append({confronto ? QString() : testo(i, column), i});
        std::stable_sort(chiavi.begin(), chiavi.end(), [&](const auto& a, const auto& b) {
            const int c = confronto ? confronto(m_righe.at(a.second), m_righe.at(b.second))
                                    : QString::compare(a.first, b.first, Qt::CaseInsensitive);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList prima = persistentIndexList();
        QVector<int> nuovaPosizione(m_righe.size());
        QVector<Riga> ordinate;
        ordinate.reserve(m_righe.size());
        for (int n = 0; n < chiavi.size(); ++n) {
            nuovaPosizione[chiavi.at(n).second] = n;
            ordinate.append(std::move(m_righe[chiavi.at(n).second]));
        }
        m_righe = std::move(ordinate);
        QModelIndexList dopo;
        dopo.reserve(prima.size());
        for (const QModelIndex& i : prima)
            dopo.append(index(nuovaPosizione.value(i.row()), i.column()));
        changePersistentIndexList(prima, dopo);
        m_colonna = column;
        m_ordine = order;
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

private:
    QVector<Colonna> m_colonne;
    QVector<Riga> m_righe;
    AltroRuolo m_altroRuolo;
};
