#pragma once
// The finder's list: the rows of the search as typed values, their shown
// texts made when a row is drawn. A request to sort orders the rows by the
// shown text of a column (so "Data" sorts as the text DD/MM/YYYY), and
// every request reverses the direction, whichever column it names, as a
// list view's header clicks do; the first one sorts ascending.

#include "docgen/bSelezionaDocumento.h"

#include <QAbstractTableModel>

class cModelloDocumenti : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit cModelloDocumenti(QObject* parent = nullptr);

    // Replaces the rows (unsorted: in the order given).
    void imposta(QVector<RigaDocumento> righe);
    void svuota() { imposta({}); }
    const QVector<RigaDocumento>& righe() const { return m_righe; }
    // The row key ("DOC_" + document key); empty outside the rows.
    QString chiave(int riga) const;
    // The row with the key, -1 when it is not listed.
    int rigaDiChiave(const QString& sChiave) const;
    // Decimals of the amounts (the option DecimaliDopo when the window
    // fills the list).
    void setDecimali(int iDecimali) { m_iDecimali = iDecimali; }

    // Sorts on the column by its shown text, the direction reversed at
    // every call. Returns the direction used.
    Qt::SortOrder ordina(int colonna);
    int colonnaOrdinamento() const { return m_colonna; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QVector<RigaDocumento> m_righe;
    int m_iDecimali = 2;
    int m_colonna = -1;
    Qt::SortOrder m_ordine = Qt::DescendingOrder; // the first request sorts ascending
};
