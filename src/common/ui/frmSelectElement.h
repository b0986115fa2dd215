#pragma once
// The list picker "Seleziona elemento": a modal window listing the rows of a
// recordset the caller has already opened, to choose one row (or several),
// or to ask for a new record instead.
//
//   frmSelectElement f(parent);
//   f.startMe(rs, "Marca¤800¤CODMARCA|Codice¤1800¤CODICE|Descrizione¤4500¤DESCPRODOTTO|");
//   if (f.bSelected()) ... read the chosen row straight from rs ...
//
// The column text has one entry per column, each ended by "|": caption,
// width in twips and field name separated by "¤"; anything after the last
// "|" is ignored. The recordset needs a field RID, unique per row; each list
// entry's key is "E_" followed by it. The picker does not copy the
// recordset: after "&Seleziona" it stands on the row of the first selected
// entry; without a selection it stands after its last row and bSelected is
// false. The window keeps no reference to it once startMe has returned.

#include <QDialog>
#include <QList>
#include <QStringList>

class QPushButton;
class cListView;
class cRecordset;

class frmSelectElement : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelectElement(QWidget* parent = nullptr);

    // Fills the list, shows the window modally and returns when the user
    // has closed it. "&Nuovo" shows only with bCmdNewVisibile; m_bMulti lets
    // the user select several entries.
    void startMe(cRecordset& mTmpRcs, const QString& sColumns, bool bCmdNewVisibile = false, bool m_bMulti = false);

    // The user confirmed a selection.
    bool bSelected() const { return m_bSelected; }
    // The user pressed "&Nuovo".
    bool bUserSelectNew() const { return m_bUserSelectNew; }
    // The picker ran in multi-selection mode.
    bool bMulti() const { return m_bMulti; }
    // The RID of every selected entry, in list order.
    QList<qint32> ridSelezionati() const;

    cListView* lswElenco() const { return m_lsw; }

private:
    void fillRows();
    void cmdOK_Click();
    void cmdNew_Click();

    cListView* m_lsw = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdNew = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QStringList m_colonne;
    cRecordset* m_rs = nullptr;
    bool m_bSelected = false;
    bool m_bUserSelectNew = false;
    bool m_bMulti = false;
    const QString m_modulo = QStringLiteral("frmSelectElement");
};

// Makes the window-free lookups (common/bValida.h) choose through this
// window, and show the busy pointer while they work. The program calls it
// once at start, after creating the application object.
void installaSelettoreElenco();
