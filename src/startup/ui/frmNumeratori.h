#pragma once
// The counters editor ("Numeratori"): the numbering counters with their
// number in the working year (option AnnoCorrente), adding a counter,
// deleting one that no document type uses, and setting the working year's
// number of a counter (the next document of that counter takes the number
// after it). Shown modally from the main window:
//
//   frmNumeratori frm(this);
//   frm.exec();
//
// The list is read again from the tables after every change.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidgetItem;
class cListView;
class cTextBox;

class frmNumeratori : public QDialog
{
    Q_OBJECT
public:
    explicit frmNumeratori(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdAction_Click(int index);
    void bindList(qint32 lRidDaSelezionare);
    void scegliRiga(QTreeWidgetItem* item);
    void nessunaScelta();
    void lswElenco_DblClick();
    void txtDescrizione_Click();
    void addNewNumeratore();
    void delNumeratore();
    void getNewNumeroByNumeratore();
    bool controllaPresenzaNum(const QString& sDescrizione);

    QLabel* lblAnno;
    QLabel* lblDescrizione;
    QLineEdit* txtDescrizione;
    QLineEdit* txtNumero;
    QToolButton* cmdAction[3];
    cListView* lswElenco;
    QPushButton* cmdClose;
    cTextBox* m_txtDescrizione;
    cTextBox* m_txtNumero;
    // The picked counter's key (txtNumero's tag); -1 when none is picked.
    qint32 m_lRidScelto = -1;
};
