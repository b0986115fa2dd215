#pragma once
// The till's search list "Ricerca", built for the touch screen: the cashier
// types (or taps on the on-screen keyboard) the beginning of a text, the
// list shows the matching records a page at a time in the order of one
// field, and the dialog hands back the key of the chosen record, the keys
// of several marked records, or the request for a new one. Every search of
// the till goes through it. It is not the back office's search dialog of
// the same name (common/ui/frmRicerca.h).
//
//   client::frmRicerca f;
//   f.startMe(QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Pagamenti"),
//             QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), false);
//   if (f.sRid == QLatin1String("-1")) ... "NUOVO"
//   else if (!f.sRid.isEmpty())        ... f.sRid is "12|" (or "12|15|27|")
//
// The base statement: its select list starts with the record key, followed
// by the fields of the shown columns; a comma or the word AS inside one
// field is written as the access object's placeholder; its row limit
// ("SELECT TOP 8 ") is the page size; it has no ORDER BY. The statements of
// the pages are built in client/startup/bRicercaClient.h.
//
// Column layout (sJoinAddInfo): "caption¤width|caption¤width|...", one part
// per shown column after the key, each caption starting with "<" (left) or
// ">" (right), widths in twips; fewer than two parts: the columns CODICE and
// DESCRIZIONE.
//
// Keys: Enter in the search box searches from the start; Page Down / Page Up
// (and the arrows past the page's edges) turn the page; Enter in the list
// chooses, Space marks; Ctrl+1 ... Ctrl+9 search on column 2 ... 10; Ctrl+Left
// and Ctrl+Right scroll the list; F4 ticks "... F4" (the text anywhere in
// the field); Esc leaves; any other character typed in the list goes to the
// search box.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
template <class Riga>
class cModelloTabella;

namespace client {

class CTextBox;

// One listed record: the texts of its cells (column 0 the marker, column 1
// the key), the key and the order value at the page's edge.
struct cRigaRicerca {
    QStringList celle;
    QVariant chiave;
    QVariant ordine;
    bool marcata = false;
};

class frmRicerca : public QDialog
{
    Q_OBJECT
public:
    explicit frmRicerca(QWidget* parent = nullptr);
    ~frmRicerca() override;

    // Opens the list on the base statement and returns when the dialog has
    // hidden itself (chosen, left or "NUOVO"); then read sRid and sCodice.
    //   sCampoSearch      accepted; the search column is the third list
    //                     column until Ctrl+1 ... Ctrl+9 choose another
    //   m_sCampoOrder     the order field
    //   m_bMultiSel       several rows may be marked, only with the till
    //                     setting MultiSel 1 or more
    //   bNuovo            "NUOVO" is on the window
    //   m_iPosOrder       the order field's place in the select list (from 0):
    //                     the column whose values turn the pages; 0 is the
    //                     third list column
    //   m_bOrderDesc      descending order
    //   sJoinAddInfo      the column layout
    //   m_iTipoRicerca    1: products, with the stock, the customer's price
    //                     and that price with VAT after code and description
    //   m_lIDContropartita the customer of those prices (-1 none)
    //   m_lIDMagazzino    accepted; the stock is the till's warehouse's
    void startMe(const QString& m_sSql, const QString& sCampoSearch, const QString& m_sCampoOrder, bool m_bMultiSel,
                 bool bNuovo = false, int m_iPosOrder = 0, bool m_bOrderDesc = false,
                 const QString& sJoinAddInfo = QString(), int m_iTipoRicerca = 0, qint32 m_lIDContropartita = -1,
                 qint32 m_lIDMagazzino = -1);

    // Values of the placeholders of the base statement (set before startMe):
    // each page binds them first.
    QVariantList parametriBase;

    // The chosen keys, each followed by "|"; empty when nothing was chosen;
    // "-1" after "NUOVO".
    QString sRid;
    // "-1" after "NUOVO"; otherwise left as it was.
    QString sCodice;

    // Reads a page: -1 from the start, 1 the page before the first row, 2 the
    // page after the last row. False when nothing was found (the rows on
    // screen stay, the no-match panel shows for two seconds).
    bool fillGrid(int iDirection = -1);

    // What the list holds, for its callers' checks.
    int righe() const;
    int colonne() const;
    QString testoCella(int riga, int colonna) const;
    bool marcata(int riga) const;
    int colonnaRicerca() const { return m_iColRicerca; }
    bool nessunaCorrispondenza() const { return m_bNessuna; }

    QLineEdit* txtRicerca = nullptr;
    QLabel* lblDesc = nullptr;
    QCheckBox* chkCodiceProdotto = nullptr;
    QTableView* flxRicerca = nullptr;
    QPushButton* cmdInvio = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdEsci = nullptr;
    QPushButton* cmdSu = nullptr;
    QPushButton* cmdDown = nullptr;
    QPushButton* cmdNuovo = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdNuovoElemento = nullptr;
    QVector<QPushButton*> tasto;
    QLabel* pctNessuna = nullptr;
    QTimer* tmrFocus = nullptr;
    QTimer* tmrNessuna = nullptr;

public Q_SLOTS:
    // Closing from the frame, or Esc: leaving.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void getAddInfoCOls(const QString& sJoinAddInfo);
    void impostaGriglia();
    void coloriEvidenza();
    void scegli();
    void esci();
    void nuovoElemento();
    void marca();
    void paginaSuccessiva();
    void paginaPrecedente();
    void colonnaDiRicerca(int iColonna);
    void tastoPremuto(const QString& sCaption);
    bool tastoLista(QKeyEvent* k);
    bool rilascioLista(QKeyEvent* k);
    int rigaCorrente() const;
    void vaiARiga(int riga);
    void mostraNessuna();
    QVector<cRigaRicerca> leggi(const QString& sql, const QVariantList& parametri, int iMassimo, bool* pOk);

    cModelloTabella<cRigaRicerca>* m_modello = nullptr;
    CTextBox* m_txtRicerca = nullptr;

    QString m_sSql;
    QString m_sCampoOrder;
    int m_iPosOrder = 0;
    int m_iColOrder = 3;
    bool m_bOrderDesc = false;
    bool m_bMultiSel = false;
    int m_iTipoRicerca = 0;
    qint32 m_lIDContropartita = -1;
    QStringList m_captions;
    QList<int> m_larghezze; // twips
    int m_iColRicerca = 3;
    bool m_bNessuna = false;
    bool m_bAlBordo = false;
};

} // namespace client
