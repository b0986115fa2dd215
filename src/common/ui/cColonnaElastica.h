#pragma once
// The description column of a list takes the width the other columns leave
// free: as the list is resized, or the other columns are, it widens to fill
// the list, and never narrows below the width the window gave it.
//
//   allargaColonna(lswElenco, 5);   // a QTreeView, QTreeWidget or QTableView
//
// The helper lives as long as the list. Setting the column's width again
// (a window laying its columns out anew) makes that width its least.

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QHeaderView;

class cColonnaElastica : public QObject
{
    Q_OBJECT
public:
    cColonnaElastica(QAbstractItemView* vista, QHeaderView* intestazione, int colonna);
    void setColonna(int colonna);
    void adatta();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QAbstractItemView> m_vista;
    QPointer<QHeaderView> m_intestazione;
    int m_colonna;
    int m_minima = -1;      // the width the window gave the column
    int m_impostata = -1;   // the width last set here
    bool m_inCorso = false;
};

// Installs the helper on a list (replacing one already there).
cColonnaElastica* allargaColonna(QAbstractItemView* vista, int colonna);
