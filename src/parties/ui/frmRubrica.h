#pragma once
// "Rubrica": the address book, a free list of names with address, phones
// and e-mail, kept apart from the customers and suppliers. The window edits
// one entry (new while lblRID holds a key not above 0) and lists all
// entries, filtered as the search field is typed: names that start with the
// text, or contain it while "..." is pressed (F4 toggles it; the new mode
// applies from the next keystroke). A header click sorts the list; the list
// exports as ";"-separated text and the book prints (Rubrica).
//
// Keys for the whole window: F2 new, F5 save, F7 delete, F11 reload, Esc
// closes without asking.

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class cListView;
class cTextBox;

class frmRubrica : public QWidget
{
    Q_OBJECT
public:
    explicit frmRubrica(QMdiArea* mdi = nullptr);
    ~frmRubrica() override;

    // Shows the entry m_lRid (above 0) or a new entry, kept for the caller
    // with bNuovo. m_bMinuscolo has no effect. Appends the opening's trace
    // lines to "debug.txt".
    void startMe(qint32 m_lRid = -1, bool bNuovo = false, qint32 m_bMinuscolo = -1, const QString& sName = QString());
    bool newRecord();
    bool saveRecord();
    bool deleteRecord();
    void refreshRecord();
    void printRecord();
    void esporta();

    qint32 chiave() const;

    QLineEdit *txtNumero, *txtDenominazione, *txtTelefono, *txtFax, *txtCellulare, *txtEmail, *txtIndirizzo,
        *txtCivico, *txtCAP, *txtCitta, *txtProvincia, *txtFiltro;
    QCheckBox* chkLike;
    cListView* lswMain;
    QLabel* lblRID;
    QPushButton* cmdCommand[8] = {};
    QPushButton* cmdAction;

Q_SIGNALS:
    void evtUnloadWithRecord(const QString& sElement, qint32 lRid);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void pulisciCampi();
    void showData(qint32 lRid, qint32 lNumero);
    void filtra(qint32 lRidSelezionare);
    void formattaLista();
    qint32 getProgressivo();
    bool controllaInserimento();
    void txtNumero_LostFocus();
    void apriDaLista();
    bool tasto(QKeyEvent* k, bool bPremuto);
    QList<QLineEdit*> campi() const;

    QString m_sName;
    bool m_bNuovo = false;
    bool m_bChiuso = false;
};

// The main window's "Rubrica" (mnuRubrica and the toolbar button "Rubrica"):
// a further window at each call.
frmRubrica* apriRubrica(QMdiArea* mdi = nullptr);
