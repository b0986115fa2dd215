#pragma once
// The customer order window "Ordini Cliente" of the paper-converting shop:
// one order of Ordini at a time, on the record-editor frame, the number as
// the frame's code field ("(Auto)" until the order is saved). Every opening
// makes a new window; several can be open at once, each on its own. The
// window keeps no unsaved-changes flag: closing it, a new order or a reload
// drops what was typed, without a question.
//
// Keys: F2 new, F5 save, F7 delete, F11 reload, F12 print, Esc closes;
// F3 in a code field or in the number opens its list.
// The order itself is a cOrdine; the window forms it from its fields and
// shows it.
//
// Code fields (the customer and the eleven code-table rows): a typed code
// is looked up every time the field is left, also when it did not change
// (the customer by his number among all parties, shown with four digits);
// a code not found leaves the field empty with key 0, an emptied field has
// key -1. The lists offer "&Nuovo", which opens the customer card or the
// code-table editor on a new record; the record saved there comes back
// into the field when that editor closes. Only the last editor of each
// kind is heard. Leaving the number field loads the order with the number
// typed (the number a text starts with: "12a" loads order 12), so edits
// not yet saved are dropped.

#include "common/ui/cEditorRecord.h"
#include "printing/ui/frmPreview.h"
#include "orders/cDatiProduzione.h"
#include "orders/cOrdine.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class cCheckBox;
class cLegameCodice;
class cComboBox;
class frmAnagrafica;
class frmSimpleForm;

class frmOrdini : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmOrdini(QMdiArea* mdi = nullptr);

    // Opens the window on the order with the key, or on a new order when
    // the key is 0 or less. bNuovo and sName have no effect.
    void startMe(qint32 m_lRid = -1, bool bNuovo = false, const QString& sName = QString());
    // Loads the order with the key, or with the number when the key is 0 or
    // less; nothing when both are. A key or number without an order (or an
    // order whose customer is missing) leaves an empty new order.
    void showData(qint32 lKey, qint32 lNumero);
    // Every field in the new-order state.
    void clearFields();
    // The outside-print colour rule for the process chosen: none, all four
    // colours disabled and kept; FLEXO, 1 and 2 enabled, 3 and 4 disabled
    // and emptied; OFFSET, all enabled, 3 and 4 emptied.
    void gestColor();
    // The command buttons: 0 new, 1 save, 2 delete, 3 reload, 4 print,
    // 5 the conversion into a product; any other index does nothing.
    void cmdCommand_Click(int index);

    bool saveRecord() override;
    void refreshRecord() override;

    // The look-up buttons: 0 the orders, 1 the customers, 2 to 12 the code
    // tables (see cmdSfogliaCampo); any other index does nothing.
    void cmdSfoglia_Click(int index);
    // The editors opened with "&Nuovo" hand back the record they saved
    // (element name, key; a key below 1: nothing was saved).
    void mFrmDitta_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    void mFrmSimple_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    // The last customer card and code-table editor opened for a new record.
    QPointer<frmAnagrafica> mFrmDitta;
    QPointer<frmSimpleForm> mFrmSimple;

    // The preview the last print opened (none yet, or closed).
    frmPreview* anteprima() const { return m_anteprima; }

    QString mNomeModulo;

    // "Converti in Prodotto": the order as shown (saved or not) becomes a
    // product with its production document. Checks the quantity and the
    // description, refuses an order already converted, asks the conversion
    // details, converts in one transaction and, once committed, opens the
    // product card on the new product. Messages come before the
    // transaction begins or after it ends.
    void convertiInProdotto();
    // The conversion details dialog (chiediDatiProduzione) and the opening
    // of the product card; tests replace them.
    std::function<cDatiProduzione(bool bContoLavorazione)> chiediDati;
    std::function<void(QMdiArea* mdi, qint32 lProdotto)> apriSchedaProdotto;

    // The frame's code and description are the order's number and
    // description.
    using cEditorRecord::txtDescrizione;

    QLineEdit* txtNumero;
    QLineEdit* txtData;
    QLineEdit* txtDitta;
    QLabel* lblDitta;
    QLineEdit* txtQuantita;
    QCheckBox* chkContoLavorazione;
    QLineEdit* txtTipoCarta;
    QLabel* lblTipoCarta;
    QLineEdit* txtGrMq;
    QLineEdit* txtFustella;
    QLineEdit* txtResa;
    QLineEdit* txtFormatoCarta;
    QLabel* lblFormatoCarta;
    QLineEdit* txtStampaInt;
    QLabel* lblStampaInt;
    QLineEdit* txtDescStampaInt;
    QComboBox* cmbStampaEsterna;
    QLineEdit* txtDescStampaEst;
    QLineEdit* txtColore[4];
    QLabel* lblColore[4];
    QLineEdit* txtFinestra;
    QLabel* lblFinestra;
    QLineEdit* txtFinestra2;
    QLabel* lblFinestra2;
    QLineEdit* txtFinestra3;
    QLabel* lblFinestra3;
    QLineEdit* txtConfezione;
    QLabel* lblConfezione;
    // The look-up buttons, by the index of their field (0 the number).
    QPushButton* cmdSfogliaCampo[13];
    // The sixth command button, "Converti in Prodotto".
    QPushButton* cmdConverti;

    // The code field (and its description label) of a reference.
    QLineEdit* campoRiferimento(int i) const { return m_campo[i]; }
    QLabel* etichettaRiferimento(int i) const { return m_etichetta[i]; }

protected:
    qint32 leggiRecord(qint32 lRid, const QString& sCodice) override;
    qint32 scriviRecord(qint32 lRid) override;
    bool eliminaRecord(qint32 lRid) override;
    void pulisciCampi() override;
    void controllaCampi(QStringList& righe) override;
    QVariant valoreUnico(const QString& sColonna) const override;
    bool dopoSalvataggio(bool bInserito) override;
    QString domandaEliminazione() const override;
    QString sqlRicerca() const override;
    void printRecord() override;
    QString didascalia(const QString& sDescrizione) const override;
    bool tastoEditor(QWidget* campo, QKeyEvent* k) override;
    void esciDaCodice() override;
    qint32 cercaRecord(const QString& sSql) override;
    // The search dialog over the statement: the chosen key, -1 for
    // "&Nuovo", 0 when nothing was chosen.
    virtual qint32 cerca(const QString& sSql, bool bVisualizzaNuovo);

private:
    // Leaving the code field of the look-up button iSfoglia.
    void esciDaRiferimento(int iSfoglia);
    // Shows a reference looked up: the code (the customer's with four
    // digits), the key and the description.
    void mostraRiferimento(int iSfoglia, const QString& sCodice, qint32 lRid, const QString& sDescrizione);
    QMdiArea* areaMdi() const;
    void setClassReferences();
    void impostaCaption();
    void mostraOrdine(const cOrdine& o);
    cOrdine ordineDaCampi() const;
    void svuotaColore(int i);

    QLineEdit* m_campo[kNumRiferimentiOrdine];
    QLabel* m_etichetta[kNumRiferimentiOrdine];
    cLegameCodice* m_legame[kNumRiferimentiOrdine] = {};
    QString m_sDidascalia;
    // The number the last insert took.
    QVariant m_numeroNuovo;
    bool m_bWrapper = false;
    QPointer<frmPreview> m_anteprima;
};

// The customer order window from the main window's menu "&Ordini" and
// toolbar key "Ordini": a new window each time, on a new order.
frmOrdini* apriOrdini(QMdiArea* mdi = nullptr);
