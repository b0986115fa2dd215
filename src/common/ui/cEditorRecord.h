#pragma once
// The record editor frame: every master-data window of the back office
// (code tables, VAT rates, banks, and later the customer card, payment
// terms, document types, causals, chart of accounts, products, discount
// rules, journal entries, bills of materials, orders, salesmen) edits one
// row of one table at a time, the row named by its integer key RID. The
// frame gives all of them the same window, buttons, keys and lifecycle;
// an editor only says what differs.
//
// The window
//   a scroll area holding the body: the frame fraMain with the fields (code
//   "Codice" with the browse button, description "Descrizione", then the
//   editor's own), and under it the command buttons New, Save, Delete,
//   Reload (and Print where the editor has it) with the key label lblRID.
//
// Record state: the text of lblRID.
//   ""        a fresh window, nothing loaded (opened without a key);
//   "-1"      a new record (New, a delete, opened for a new record);
//   "<key>"   the row loaded or saved last.
//   A key of 0 or less means "not in the database yet": Save inserts,
//   Delete only clears, Reload does nothing.
//
// Checks on saving: code and description are mandatory (one message,
// "Attenzione:" then a line per missing field, such as " - Campo [Codice]
// Obbligatorio."), then the editor's own lines, then no other row may hold
// the same values in the unique columns.
//
// Keys, through one event filter of the window (they work whichever field
// has the focus; a button pressed by its key runs exactly its click):
//   F2 New, F5 Save, F7 Delete, F11 Reload, Esc closes (all on key down);
//   F3 browses on key up anywhere in the window, and already on key down in
//   the code field. No editor of the frame binds F12.
//
// Closing (Esc, the close box, the main window closing) asks nothing and
// drops unsaved edits; an editor opened for a caller's new record
// (bNuovo) then raises evtUnloadWithRecord(element, key): the key shown
// at that moment, -1 when nothing was saved. The listener treats a key
// below 1 as no record.
//
// Writing an editor (see frmSimpleForm, frmIva, frmBanche):
//   class frmPagamenti : public cEditorRecord {
//   public:
//       explicit frmPagamenti(QMdiArea* mdi = nullptr) : cEditorRecord(impostazioniPagamenti(), mdi)
//       {
//           // own fields, in tab order, bound to their columns:
//           auto* txtGiorni = new QLineEdit;
//           legaNumero(QStringLiteral("GIORNI"), txtGiorni, 5, 0, QStringLiteral("0"));
//           aggiungiRiga({{QStringLiteral("Giorni"), txtGiorni}});
//       }
//       void startMe(bool bNuovo = false, qint32 lRid = -1) { apri(lRid, bNuovo); }
//   protected:
//       // anything the bindings cannot express goes through the hooks:
//       void controllaCampi(QStringList& righe) override;   // extra lines
//       void valoriDaScrivere(QList<QPair<QString, QString>>& v) const override;
//       void mostraCampi(const cRecordset& rs) override;
//       void pulisciCampi() override;
//   };
// The settings (cImpostazioniEditor) carry the variations between editors:
// opening rule, load by code, unique columns, protected keys, reload after
// saving, print button, width. The hooks carry the editor's own columns,
// checks, refusals and work after a save or a delete.
//
// Showing: startMe (the editor's own) calls apri(), which shows the window
// as a child of the MDI area given to the constructor, else of the main
// window's area when there is a main window, else as a window of its own
// (tests). An MDI child is deleted when closed; a stand-alone editor
// belongs to its creator (the opener functions of the editors set
// Qt::WA_DeleteOnClose on it).

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>

class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QHBoxLayout;
class QScrollArea;
class cRecordset;
class cTextBox;

// What differs between the editors of the frame.
struct cImpostazioniEditor {
    // How startMe picks the first record.
    enum class Apertura {
        // bNuovo set: a new record; otherwise the row of the key, which for
        // no key (-1) leaves the window empty (code tables, VAT, banks,
        // discount categories).
        PerFlag,
        // A key above 0 loads that row; otherwise a new record (document
        // types, causals).
        PerChiave,
        // Always the row of the key (chart of accounts).
        CaricaSempre,
    };

    QString sModulo;       // the window's type name: module of error reports, start of origin tags
    QString sTabella;      // the edited table (a plain name)
    QString sTitolo;       // the window title
    QString sRiquadro;     // caption of the fields' frame (none when empty)
    int larghezzaTwips = 8970; // the window's width; its height is what the fields need
    // The characters the code and description fields take: never more than
    // the table's CODICE and DESCRIZIONE columns hold (bLunghezzeCampi);
    // 0 takes what the column holds.
    int lunghezzaCodice = 20;
    int lunghezzaDescrizione = 255;
    // The description typed in capitals (false: as typed).
    bool bDescrizioneMaiuscola = true;
    // The code typed in capitals (false: as typed, as the discount
    // categories keep it).
    bool bCodiceMaiuscolo = true;
    Apertura apertura = Apertura::PerFlag;
    // Leaving the code field of a record not yet stored loads the row with
    // the typed code. A stored row (key above 0, a record just saved too)
    // is never reloaded this way: its edits stay.
    bool bCaricaDaCodice = true;
    // The columns that make a row unique; saving refuses a second row with
    // the same values (codes compared as the database compares them). Empty:
    // no check.
    QStringList colonneUniche = {QStringLiteral("CODICE")};
    // Keys that cannot be deleted ("Impossibile eliminare questo record").
    QList<qint32> chiaviProtette;
    // The refusal of a protected key comes after the delete question
    // instead of before it.
    bool bDomandaPrimaDelDivieto = false;
    // After a successful save the window reloads the row (code locked,
    // caption with the description).
    bool bRicaricaDopoSalvataggio = false;
    // The caption shows "title: description" while a row is shown.
    bool bDidascaliaConDescrizione = true;
    // The print button (printRecord); no key is bound to it.
    bool bPulsanteStampa = false;
    // F3 released anywhere in the window browses (the product card keeps
    // F3 to its fields).
    bool bSfogliaConF3 = true;
    // The record has a typed code (false: the customer card). Without one,
    // the code field shows the record's number, which saving gives ("(Auto)"
    // on a new record), it is never locked, and the mandatory lines are all
    // the editor's own (controllaCampi), in its order.
    bool bCodiceDigitato = true;
    // The labels of the frame's two fields.
    QString sEtichettaCodice = QStringLiteral("Codice");
    QString sEtichettaDescrizione = QStringLiteral("Descrizione");
    // The unsaved-changes question: when set, a window whose record was
    // changed (setModificato) asks it (Yes, No, Cancel) before a load, a new
    // record and closing; Yes saves first, and a failed save or Cancel
    // stops. Empty: no question (edits are dropped).
    QString sDomandaModifiche;
    // The names of the two fields in the mandatory-field lines.
    QString sObbligatorioCodice = QStringLiteral("Codice");
    QString sObbligatorioDescrizione = QStringLiteral("Descrizione");
    // The frame wraps its fields in the back office's wrapper (cTextBox).
    // False: the fields stay bare, for an editor that puts its own wrappers
    // on them (the till's, whose colours and input kinds differ).
    bool bWrapperFrame = true;
};

class cEditorRecord : public QWidget
{
    Q_OBJECT
public:
    ~cEditorRecord() override;

    // Validates and writes the current record; true when a row was written.
    virtual bool saveRecord();
    // Clears the window for a new record; always true.
    virtual bool newRecord();
    // Deletes the current record after the question; true when a row was
    // deleted. On a record not yet stored it only clears.
    virtual bool deleteRecord();
    // Reloads the row shown (edits dropped); nothing on a new record.
    virtual void refreshRecord();
    // The frame's commands by the index of their button, as the buttons and
    // the keys run them: 0 New (F2), 1 Save (F5), 2 Delete (F7), 3 Reload
    // (F11), 4 Print. A window with further buttons handles its own indexes
    // and passes these here; false for an index that is not the frame's.
    bool comando(int indice);
    // Browse: the search over the table; a chosen row is loaded.
    void sfoglia();
    // Closes the window (its MDI frame when it has one).
    void chiudi();

    // The key in lblRID as a number (an empty label counts 0).
    qint32 chiave() const;
    QString modulo() const { return m_imp.sModulo; }
    QString elemento() const { return m_sElemento; }
    bool apertoPerNuovo() const { return m_bNuovo; }
    // True once the window has closed (it may still await deletion).
    bool isChiuso() const { return m_bChiuso; }
    const cImpostazioniEditor& impostazioni() const { return m_imp; }
    // The unsaved-changes flag (used when the settings have the question).
    bool modificato() const { return m_bModificato; }
    void setModificato(bool b) { m_bModificato = b; }

    // The MDI area of the running main window (the window named "frmMain"),
    // or none.
    static QMdiArea* areaMdiPrincipale();

Q_SIGNALS:
    // On closing, when opened with bNuovo: the element name given to startMe
    // and the key shown (-1 when nothing was saved).
    void evtUnloadWithRecord(const QString& sElement, qint32 lRid);

protected:
    cEditorRecord(cImpostazioniEditor impostazioni, QMdiArea* mdi = nullptr);

    // Opens the editor: keeps the flag and the element name, shows the
    // window, then loads the key or starts a new record by the opening rule.
    void apri(qint32 lRid, bool bNuovo, const QString& sElemento = QString());
    // Loads a row by key, or by code when the key is below 1 (an empty code
    // then does nothing). A key or code that matches no row changes nothing.
    void showData(qint32 lRid, const QString& sCodice);
    // The unsaved-changes question of the settings: true to go on (no
    // question, nothing changed, No, or Yes with a successful save).
    bool chiediSalvataggioModifiche();
    // The mandatory-field check with its one message; true when it passes.
    bool controllaInserimento();

    // Settings an editor may change before apri (module and title depend on
    // startMe's arguments in the code-table editor).
    cImpostazioniEditor& impostazioniModificabili() { return m_imp; }
    // Typed description in capitals or as typed.
    void setDescrizioneMaiuscola(bool bMaiuscola);

    // --- Fields -------------------------------------------------------------
    // The fields' grid: column 0 the label of a row, column 1 its fields.
    QGridLayout* griglia() const { return m_griglia; }
    // A row of fields: the first label in the label column, then each
    // field preceded by its label (an empty label puts none, so a field
    // may be followed by a unit such as a QLabel "%"). A text box with a
    // maximum width keeps it (bind the fields first: binding sets the width
    // of short ones); the others share the row's width. Rows are added in
    // tab order.
    void aggiungiRiga(const QList<QPair<QString, QWidget*>>& campi);
    // A header across the grid between two lines.
    void aggiungiIntestazione(const QString& sTesto);
    // The row of the command buttons, under the panel container: it stays
    // in view however tall the fields are.
    QHBoxLayout* rigaPulsanti() const { return m_rigaPulsanti; }
    // Binds a text box to a text column: the frame loads it (Null as empty
    // text), clears it, writes it as a text literal. The box takes at most
    // maxLen characters and never more than the column of the table holds
    // (0: what the column holds). caseState as cTextBox; tipo a cTextBox
    // kind. A box of at most 10 characters gets a width to match. No wrapper
    // (nullptr) when the settings leave the fields bare.
    cTextBox* legaTesto(const QString& sColonna, QLineEdit* box, int maxLen, int caseState = 0, int tipo = 0);
    // Binds a text box to a number column: loaded through formattaImporto
    // with the decimals, cleared to sVuoto, written through getSqlNumber (an
    // empty text or not a number as Null). The wrapper is a plain text box;
    // the box is right-aligned and as wide as its characters.
    cTextBox* legaNumero(const QString& sColonna, QLineEdit* box, int maxLen, int decimali, const QString& sVuoto);

    // --- Storage --------------------------------------------------------------
    // The three steps that touch the database. The defaults work on the
    // table of the settings through the bound fields and the hooks below;
    // an editor whose record has a class of its own (customers, products,
    // journal entries, bills of materials) overrides them to let that class
    // load, save and delete, and keeps the frame's lifecycle around them.
    // Reads the row of the key (lRid >= 1) or of the code and shows it
    // (clearing the window first); the key of the row shown, 0 when none
    // matched (the window unchanged). Runs under the hourglass.
    virtual qint32 leggiRecord(qint32 lRid, const QString& sCodice);
    // Writes the window's record: an insert when lRid <= 0, else an update;
    // the key of the row written, 0 or less when the write failed (already
    // reported). Runs under the hourglass, after the checks.
    virtual qint32 scriviRecord(qint32 lRid);
    // Deletes the row; false when it was refused or failed (already
    // reported). Runs under the hourglass, after the question.
    virtual bool eliminaRecord(qint32 lRid);

    // --- Hooks ----------------------------------------------------------------
    // The load query without condition; default: RID and every bound column
    // of the table.
    virtual QString sqlCarica() const;
    // The search query; default: RID, CODICE, DESCRIZIONE ordered by
    // description.
    virtual QString sqlRicerca() const;
    // Fills the editor's own unbound fields from the loaded row.
    virtual void mostraCampi(const cRecordset& rs);
    // Clears the editor's own unbound fields.
    virtual void pulisciCampi();
    // Appends the editor's lines after the code and description lines.
    virtual void controllaCampi(QStringList& righe);
    // The editor's own check with its outcome: false refuses the save with
    // no message of the frame (a check that could not run has been reported
    // already). The default adds controllaCampi's lines and passes.
    virtual bool verificaCampi(QStringList& righe);
    // Appends the editor's unbound columns with their SQL literals.
    virtual void valoriDaScrivere(QList<QPair<QString, QString>>& valori) const;
    // The value of a unique column not bound to a field.
    virtual QVariant valoreUnico(const QString& sColonna) const;
    // The message of a refused duplicate.
    virtual QString messaggioDuplicato() const;
    // Asked after the checks, before anything is written (the question
    // "overwrite?" of an editor that has one); false stops the save.
    // Default: true, no question.
    virtual bool confermaSalvataggio();
    // Work after a successful write; false makes saveRecord return false.
    virtual bool dopoSalvataggio(bool bInserito);
    // The editor's own refusals of a delete (the message shown here);
    // default: the protected keys.
    virtual bool consentiEliminazione();
    // The delete question.
    virtual QString domandaEliminazione() const;
    // Work after a successful delete, before the window is cleared.
    virtual void dopoEliminazione();
    // Leaving the code field; default: the load by code of the settings.
    virtual void esciDaCodice();
    // The search over the query: the chosen key, 0 when cancelled. Default:
    // the search dialog frmRicerca, modal over the window.
    virtual qint32 cercaRecord(const QString& sSql);
    // The print button.
    virtual void printRecord();
    // The window caption for the description of the row shown (empty when
    // none is shown); default: the title, followed by ": " and the
    // description when the settings ask for it.
    virtual QString didascalia(const QString& sDescrizione) const;
    // A key (press or release) the editor handles itself (F3 in a look-up
    // field, F4), seen before the frame's keys; true consumes it.
    virtual bool tastoEditor(QWidget* campo, QKeyEvent* k);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // For an editor that reads its record with a statement of its own
    // (sSql, up to where its condition goes): the row of table alias sAlias
    // by key above 0, else by code. Found, the key label, the code, the
    // description and the editor's fields are emptied, the row's code and
    // description shown, then mostra shows the rest; the connection is
    // released after. The row's key, 0 when there is none.
    qint32 leggiTestata(QString sSql, const QString& sAlias, qint32 lRid, const QString& sCodice,
                        const std::function<void(const cRecordset&)>& mostra);
    // A "Cerca [F3]" browse button of a look-up field, named sNome.
    QPushButton* pulsanteSfogliaCampo(const QString& sNome);

    // The frame's controls.
    QLineEdit* txtCodice;
    QLineEdit* txtDescrizione;
    QLabel* lblRID;
    QPushButton* cmdCommand[5];
    QPushButton* cmdSfoglia;
    QGroupBox* fraMain;
    QWidget* picCont;
    QScrollArea* TXPanelContainer1;

private:
    QHBoxLayout* m_rigaPulsanti = nullptr;
    struct Legame {
        QString colonna;
        QLineEdit* box;
        bool numero;
        int decimali;
        QString vuoto;
    };

    void mostra();
    void ordinaTabulazione();
    void pulisciTutto();
    void aggiornaDidascalia(const QString& sDescrizione);
    void rilasciaWrapper();
    QString origine(const QString& sProcedura) const;
    bool tasto(QWidget* campo, QKeyEvent* k, bool bPremuto);

    cImpostazioniEditor m_imp;
    QPointer<QMdiArea> m_mdi;
    QGridLayout* m_griglia;
    QList<Legame> m_legami;
    QList<QPointer<cTextBox>> m_wrapper;
    cTextBox* m_wDescrizione;
    QString m_sElemento;
    bool m_bNuovo = false;
    bool m_bMostrato = false;
    bool m_bChiuso = false;
    bool m_bIgnoraRilascioF3 = false;
    bool m_bModificato = false;
};
