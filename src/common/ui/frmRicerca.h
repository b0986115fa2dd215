#pragma once
// The search dialog "Ricerca": the one generic lookup window of the back
// office. A caller hands it a SELECT statement whose first field is the
// record key; the dialog lists at most a set number of rows (500 unless the
// user types another limit in "Max. Righe"), narrows them at every
// keystroke with a LIKE on one chosen column, and closes with the key of the
// chosen row, with a request for a new record, or with nothing.
//
// Use (F3 in a code box, the browse button of a field):
//
//   frmRicerca f(this);
//   f.startMe(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE"),
//             0, false, true, 2, QStringLiteral("Marche"));
//   if (f.RID() == -1)      ... open the editor on a new record ("&Nuovo")
//   else if (f.RID() > 0)   ... f.RID() is the chosen key
//   // 0: nothing chosen (Annulla, Esc, the close box, OK on an empty list)
//
// or in one call:  qint32 rid = frmRicerca::cerca(this, sql, "Marche", true);
//
// The statement:
//   - field 0 is the key (usually RID); it is not shown. Field k (k >= 1) is
//     list column k, headed by the field's name or alias ("DESCRIZIONE AS
//     Descrizione"); the list has one more, empty, column at the end;
//   - the search column is a field number (1 = first field after the key);
//     its expression is the text of that field in the select list up to
//     " AS " ("A.DENOMINAZIONE AS DITTA" searches A.DENOMINAZIONE). A comma
//     that belongs to a field expression must stand inside parentheses or
//     be written as the comma placeholder of dialect-marked SQL;
//   - it may have WHERE, GROUP BY, ORDER BY, and UNION parts; the filter goes
//     into every part (each part's own WHERE is kept and put between
//     parentheses) and an ORDER BY stays at the end;
//   - values in it are dialect-marked as everywhere (literals between "¤").
//
// The user's keys: typing filters (the field starts with the text, or holds
// it anywhere when "..." is pressed or toggled with F4; "%" and "_" are
// wildcards); Ctrl+1 ... Ctrl+9 choose the search column; the arrows and
// Page Up/Down go to the list; a header click sorts (a second click
// reverses), and the sort stays through later filters; Enter or a double
// click is "&OK", Esc is "&Annulla"; Alt+N/O/A are the buttons' access keys.
// The size of the window is remembered per user (section Options,
// FrmRicerca_Height and FrmRicerca_Widht, in twips).

#include <QDialog>
#include <QString>
#include <QVariantList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class cListView;
class cRecordset;
class cTextBox;

class frmRicerca : public QDialog
{
    Q_OBJECT
public:
    explicit frmRicerca(QWidget* parent = nullptr);
    // Saves the window's size (when it is neither minimised nor maximised).
    ~frmRicerca() override;

    // Opens the dialog modally on the statement and returns when the user
    // has answered. Every argument is an input:
    //   m_sSql            the base statement (see above)
    //   m_lRid            accepted for the callers, without effect
    //   bVuoto            the list opens empty (with its columns) and fills
    //                     at the first keystroke
    //   bVisualizzaNuovo  shows "&Nuovo", which closes with RID -1
    //   iColRicerca       initial search column, 1 to 9 (2 = the second shown
    //                     field, usually the description)
    //   sCaption          window caption; empty keeps "Ricerca"
    //   m_sColWidth       column widths in twips, each followed by ","
    //                     ("1500,2200,"); defaults 1500 and 4000 for the first
    //                     two columns
    //   m_bMulti          several rows can be selected (keys in StrRID)
    void startMe(const QString& m_sSql, qint32 m_lRid = 0, bool bVuoto = false, bool bVisualizzaNuovo = false,
                 qint16 iColRicerca = 2, const QString& sCaption = QString(), const QString& m_sColWidth = QString(),
                 bool m_bMulti = false);

    // The chosen key: the key of the current row after "&OK", 0 when nothing
    // was chosen, -1 after "&Nuovo".
    qint32 RID() const { return m_rid; }
    // The chosen key as text ("0", "-1" as above); in multi-select mode the
    // keys of all selected rows in list order, each followed by "," ("12,15,";
    // "0," and "-1," for nothing and "&Nuovo"; the current row's key when
    // "&OK" is pressed with no row selected).
    QString StrRID() const { return m_strRid; }

    // Closes as "&Annulla" (also Esc and the close box): RID 0.
    void reject() override;

    // startMe and RID in one call (single selection).
    static qint32 cerca(QWidget* parent, const QString& sSql, const QString& sCaption = QString(),
                        bool bVisualizzaNuovo = false, qint16 iColRicerca = 2, const QString& sColWidth = QString());

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void costruisci();
    void bindData(const cRecordset* rs);
    void costruisciColonne(const cRecordset& rs);
    // Widens the columns to their header and content and the window to its
    // columns, up to the screen's width (never narrower than it is).
    void adattaLarghezza();
    void sFiltro(const QString& sTesto);
    bool scegliColonna(int iColonna);
    int limite();
    void apriSql(const QString& sql, const QVariantList& parametri, const QString& sRoutine);
    void chiudiConOK();
    void chiudiConNuovo();
    void risultatiAnnullati();
    qint32 numeroChiave(const QString& sChiave) const;
    QString testoChiave(const QString& sChiave) const;

    cListView* lswMain = nullptr;
    QWidget* pctMain = nullptr;
    QLabel* lblInfo = nullptr;
    QToolButton* chkLike = nullptr;
    QLineEdit* txtFiltro = nullptr;
    QPushButton* cmdNuovo = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtMax = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* tmrUnload = nullptr;
    cTextBox* m_cTxtMax = nullptr;

    QString m_sSql;
    QString m_sColWidth;
    int m_iColRicerca = 2;
    QString m_sCampo;          // field expression of the search column
    bool m_bIntervallo = false; // the search column allows the prefix range
    bool m_bMulti = false;
    bool m_bPrimaVolta = true;
    QStringList m_campi;       // field names of the columns built
    qint32 m_rid = 0;
    QString m_strRid;
    const QString m_modulo = QStringLiteral("frmRicerca");
};
