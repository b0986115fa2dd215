#pragma once
// "Altre Informazioni": the details that turning a customer order into a
// product needs and the order does not hold (prices, receiving warehouse,
// group, VAT rate, unit, brand, supplier, production document type, sales
// discount category). Group, brand, supplier and document type start from
// the company options. The dialog reads the database through the look-ups
// only and writes nothing: the conversion opens it, waits, and reads the
// answer (cDatiProduzione) once the dialog has closed.
//
// One dialog serves the whole program (instance()). Its life:
//   startMe   loads it when it is not loaded (prices "0,00", warehouse,
//             group and VAT empty), presets the four fields from the
//             options and shows it modally; returns the answer when a
//             button has hidden it or the close box has unloaded it;
//   scarica   the caller unloads it: prices 0, keys -1, bCancel kept.
// Confirming with a mandatory field missing shows why and keeps the
// dialog open; cancelling, Esc and the close box leave bCancel True.
//
// Code fields: a typed code is looked up when the field is left; F3 or the
// button beside the field opens its list. Emptying the brand, the supplier
// or the document type brings the record held back; emptying one of the
// other five clears it.

#include "orders/cDatiProduzione.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class cTextBox;

class frmProduzioneWizard : public QDialog
{
    Q_OBJECT
public:
    explicit frmProduzioneWizard(QWidget* parent = nullptr);
    ~frmProduzioneWizard() override;

    // The one dialog of the program, made at its first use.
    static frmProduzioneWizard* instance();

    // Prepares the dialog for an order worked (true) or not worked on the
    // customer's account, shows it modally and returns the answer.
    cDatiProduzione startMe(bool bContoLavorazione);
    // Unloads the dialog (see above).
    void scarica();
    // The answer as it stands.
    const cDatiProduzione& risultato() const { return m_dati; }

    // Shows the row of the key in its field; a key of 0 or less does
    // nothing, a key whose row is gone empties the field (key "-1").
    void getGruppo(qint32 lRid);
    void getMarca(qint32 lRid);
    void getFornitore(qint32 lRid);
    void getTipoDoc(qint32 lRid);

    void cmdSalva_Click();
    void cmdAnnulla_Click();
    // The look-ups: 0 warehouse, 1 group, 2 VAT, 3 unit, 5 brand,
    // 6 supplier, 7 document type, 8 discount category; others do nothing.
    void cmdSfoglia_Click(int Index);

    void txtMagazzino_LostFocus();
    void txtGruppo_LostFocus();
    void txtIVA_LostFocus();
    void txtUnitaMisura_LostFocus();
    void txtMarca_LostFocus();
    void txtFornitore_LostFocus();
    void txtTipoDocProd_LostFocus();
    void txtCatScontoVen_LostFocus();

    QGroupBox* fraMain;
    QLineEdit* txtPAcquisto;
    QLineEdit* txtPVendita;
    QLineEdit* txtMagazzino;
    QLabel* lblMagazzino;
    QLineEdit* txtGruppo;
    QLabel* lblGruppo;
    QLineEdit* txtIva;
    QLabel* lblIva;
    QLineEdit* txtUnitaMisura;
    QLabel* lblUnitaMisura;
    QLineEdit* txtMarca;
    QLabel* lblMarca;
    QLineEdit* txtFornitore;
    QLabel* lblFornitore;
    QLineEdit* txtTipoDocProd;
    QLabel* lblTipoDocProd;
    QLineEdit* txtCatScontoVen;
    QLabel* lblCatScontoVen;
    // The look-up buttons by index; there is none with index 4.
    QPushButton* cmdSfoglia[9];
    QPushButton* cmdSalva;
    QPushButton* cmdAnnulla;

protected:
    // The search dialog over the statement: the chosen key, -1 for
    // "&Nuovo", 0 when nothing was chosen.
    virtual qint32 cerca(const QString& sSql, bool bVisualizzaNuovo);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    struct cCampo;
    static const cCampo& campo(int iCampo);
    QLineEdit* box(int iCampo) const;
    QLabel* etichetta(int iCampo) const;

    void Form_Load();
    void Form_Unload();
    void clearFields();
    void setClassReferences();
    void preimposta(int iCampo, qint32 lRid, const QString& sProcedura);
    void esciDaCampo(int iCampo);
    void mostra(int iCampo, const QString& sCodice, qint32 lRid, const QString& sDescrizione);

    cDatiProduzione m_dati;
    QString mNomeModulo;
    bool m_bCaricato = false;
    QList<cTextBox*> m_wrapper;
};

// The conversion's question in one call: the program's dialog started for
// the order, its answer read, the dialog unloaded.
cDatiProduzione chiediDatiProduzione(bool bContoLavorazione);
