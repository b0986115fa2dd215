#pragma once
// The product card: one product (a row of Prodotti, products/cProdotto.h)
// at a time, on the record-editor frame (common/ui/cEditorRecord.h), which
// gives it its keys, buttons and lifecycle. The record class loads, saves
// and deletes; the card shows and edits.
//
// Opening (startMe):
//   key above 0            the stored product, its code field unlocked;
//   key above 0, bDuplica  a copy: a new product (key -1) with everything
//                          of the source but its three codes, statistics and
//                          alternatives; typing a code loads nothing;
//   no key                 a new product with the option defaults (VAT,
//                          unit, brand, collection); bNuovo makes the card
//                          hand the saved key back on closing
//                          (evtUnloadWithRecord, -1 when nothing was saved).
//   A key that no longer exists gives a new product with the defaults.
//
// Loading by code: leaving the unlocked code field loads the product whose
// code, barcode or extra code is the typed text (the code as a prefix when
// "chkLike" is ticked; F4 toggles it, and its state is kept per user).
// Several matches open the list picker: a choice loads it, "&Nuovo" starts a
// new product with the typed code locked, closing it clears the card.
//
// Saving asks "Sovrascrivere la scheda del Prodotto corrente?" for a stored
// product, writes the product and its alternatives in one transaction and
// reloads the card. Deleting refuses a product in stock, asks, and removes
// it with its stock layers and customer prices.
//
// The stock-detail button opens the stock view of the product through the
// hook setApriGiacenzaProdotto (the view installs it); without it the button
// is disabled.

#include "common/ui/cEditorRecord.h"
#include "products/cProdotto.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QList>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QPushButton;
class cCheckBox;

class frmProdotto : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmProdotto(QMdiArea* mdi = nullptr);

    // Opens the card (see above). m_bMinuscolo has no effect on the card.
    void startMe(qint32 m_lRid = -1, bool bNuovo = false, qint32 m_bMinuscolo = -1, bool m_bDuplica = false);

    bool newRecord() override;
    bool deleteRecord() override;

    // The copy mode is on (leaving the code field loads nothing).
    bool modoDuplica() const { return m_bDuplica; }
    // The product the card shows, as it would be saved.
    cProdotto prodottoDaCampi() const;
    // Adds the product with this key to the alternatives (once; a product
    // that no longer exists is reported by the look-up and not added).
    void aggiungiAlternativo(qint32 lRid);
    // Removes the selected alternative after the question.
    void rimuoviAlternativo();
    // The keys in the alternatives list, in order.
    QList<qint32> chiaviAlternativi() const;

    // The frame's description, key label and command buttons, which the
    // assisted duplication and the tests reach too.
    using cEditorRecord::cmdCommand;
    using cEditorRecord::lblRID;
    using cEditorRecord::txtDescrizione;

    // The fields (the frame's code field is txtCodice1).
    QLineEdit* txtCodice1;
    QLineEdit* txtCodice2;
    QLineEdit* txtCodice3;
    QLineEdit* txtCategoria;
    QLineEdit* txtMarca;
    QLineEdit* txtCollezione;
    QLineEdit* txtGruppo;
    QLineEdit* txtCatScontoAcq;
    QLineEdit* txtCatScontoVen;
    QLineEdit* txtIva;
    QLineEdit* txtUnitaMisura;
    QLineEdit* txtProdSost;
    QLabel* lblCategoria;
    QLabel* lblMarca;
    QLabel* lblCollezione;
    QLabel* lblGruppo;
    QLabel* lblCatScontoAcq;
    QLabel* lblCatScontoVen;
    QLabel* lblIva;
    QLabel* lblUnitaMisura;
    QLabel* lblProdSost;
    QLineEdit* txtSconto;
    QLineEdit* txtScortaMinima;
    QLineEdit* txtPeso;
    QLineEdit* txtColli;
    QLineEdit* txtPrezzoAcquisto;
    QLineEdit* txtPrezzoAcquistoLordo;
    QLineEdit* txtRicarico;
    QLineEdit* txtListino1;
    QLineEdit* txtListino1Lordo;
    QLineEdit* txtListino2;
    QLineEdit* txtListino3;
    QLineEdit* txtListino4;
    QLineEdit* txtPListino;
    QLineEdit* txtDataListino;
    QLineEdit* txtUbicazione;
    QLineEdit* txtNumRegistrazione;
    QCheckBox* chkDisabilitato;
    QCheckBox* chkGiacenza;
    QCheckBox* ChkElencoSpeciale;
    QCheckBox* chkBloccaPrezzo;
    QCheckBox* chkLike;
    QWidget* pctGiacenze;
    QWidget* pctElencoSpeciale;
    QLabel* lblGiacenza;
    QLabel* lblDataUCarico;
    QLabel* lblPrezzoUCarico;
    QLabel* lblDataUScarico;
    QLabel* lblPrezzoUScarico;
    QLabel* lblDataUModifica;
    QLabel* lblUltimoFornitore;
    QListWidget* lstAlternativi;
    QPushButton* cmdAddProdAlt;
    QPushButton* cmdRemProdAlt;
    QPushButton* cmdUnlock;
    QPushButton* cmdAdd;
    QPushButton* cmdDuplica;
    QPushButton* cmdDuplicaAvanzata;
    // Browse and look-up buttons by index (0 is the frame's browse).
    QPushButton* cmdSfogliaN[12];

    // The mandatory-field and brand-plus-code check (with its message);
    // true when the card may be saved or duplicated.
    bool controllaScheda() { return controllaInserimento(); }
    // Puts a barcode generated from the clock into the barcode field: saving
    // stores the first free value from it on.
    void impostaBarcodeGenerato(const QString& sBarcode);
    // The VAT percent of the chosen rate, as the price calculations read it.
    Currency percentoIva() const;
    // The takers of a new record created from a look-up's "&Nuovo".
    void mFrmCategorie_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    void mFrmGruppo_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    void mFrmMarca_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    void mFrmCollezione_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    void mFrmUnitaMisura_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    void mFrmCatScoAcq_evtUnloadWithRecord(qint32 lRid);
    void mFrmCatScoVen_evtUnloadWithRecord(qint32 lRid);
    void mFrmIva_evtUnloadWithRecord(qint32 lRid);

protected:
    qint32 leggiRecord(qint32 lRid, const QString& sCodice) override;
    qint32 scriviRecord(qint32 lRid) override;
    bool eliminaRecord(qint32 lRid) override;
    QString sqlRicerca() const override;
    qint32 cercaRecord(const QString& sSql) override;
    void pulisciCampi() override;
    bool verificaCampi(QStringList& righe) override;
    bool confermaSalvataggio() override;
    bool consentiEliminazione() override;
    QString domandaEliminazione() const override;
    void esciDaCodice() override;
    void printRecord() override;
    bool tastoEditor(QWidget* campo, QKeyEvent* k) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct cLookup {
        QLineEdit* txt;
        QLabel* lbl;
        int indice;
        QString sql;
        std::function<void(QString&, QString&, qint32&)> valida;
        // Emptying the field and leaving it brings its record back.
        bool bMantiene = false;
        // The "&Nuovo" editor: element name, title and table of the code
        // table (empty for the VAT rates and the discount categories).
        QString sElemento, sTitolo, sTabella;
    };

    void costruisci();
    QLineEdit* campoNumero(int decimali, int tipo);
    // The number boxes with what they hold: the caption the user reads,
    // the decimals shown and the largest value (an amount keeps its cents
    // exactly up to 99.999.999.999; a count is a 32-bit integer).
    struct cLimite {
        QLineEdit* box;
        QString sNome;
        int iDecimali;
        double massimo;
    };
    QList<cLimite> limitiNumeri() const;
    // The refusal of a box's text when it is not a number or beyond what
    // the box holds; empty when the text is accepted.
    QString valoreRifiutato(const cLimite& l) const;
    QHash<QLineEdit*, QString> m_testoEntrata; // a number box's text when entered
    void mostraProdotto(const cProdotto& p);
    void pulisciStatistiche();
    void pulisciScheda();
    void impostaDaChiave(QLineEdit* txt, qint32 lRid);
    void esciDaLookup(const cLookup& l);
    void sfogliaLookup(const cLookup& l);
    void ricalcolaPrezzi(QLineEdit* campo);
    void calcolaRicarico(bool bDaRicarico);
    void esciDaListinoLordo();
    void validaBarcode();
    void nuovoDaLookup(const cLookup& l);
    void riprendiNuovo(QLineEdit* txt, qint32 lRid);
    void openConfigForm(qint32 lCategoria);
    void setCaptionPulsanti();
    void duplicazioneAssistita();
    void evidenziaBarcode();
    void aggiornaConfigurazioni();
    void aggiornaPulsanteGiacenze(bool bVisibile);
    void sbloccaCodice();
    void stessoCodice();
    void duplica();
    void apriAlternativo();
    void cercaAlternativo();
    QString origineProdotto(const QString& sProcedura) const;
    QMdiArea* areaMdi() const;

    QList<cLookup> m_lookup;
    bool m_bDuplica = false;
    // The barcode generated on leaving the empty barcode field, while the
    // field still shows it (saving then takes a free value from it).
    QString m_sBarcodeGenerato;
    // The editors opened for a new record of a look-up table, whose closing
    // fills the field.
    QPointer<cEditorRecord> mFrmCategorie, mFrmGruppo, mFrmMarca, mFrmCollezione, mFrmUnitaMisura, mFrmCatScoAcq,
        mFrmCatScoVen, mFrmIva;
    QColor m_coloreBarcode;
};

// A reference held by a look-up field (the field's "Tag"): -1 when empty.
qint32 chiaveCampo(const QWidget* campo);

// The main window's "Prodotti" (menu mnuProdotti and the toolbar button):
// a new card for a new product.
frmProdotto* apriProdotti(QMdiArea* mdi = nullptr);
// A new card on a product, for a new product (lRid -1) or as a copy.
frmProdotto* apriProdotto(QMdiArea* mdi, qint32 lRid, bool bNuovo = false, bool bDuplica = false);

// The stock view of a product: its code and the list of product keys the
// view shows ("<key>"). Installed by the stock view; none by default.
using ApriGiacenzaProdotto = std::function<void(QMdiArea* mdi, const QString& sCodice, const QString& sRidProdotti)>;
ApriGiacenzaProdotto setApriGiacenzaProdotto(ApriGiacenzaProdotto f);

// The pricing windows the card opens, installed by them (none by default):
// the discount-category editor opened for a new category (its
// evtUnloadWithRecord hands the key back; without it the look-ups of the
// discount categories offer no "&Nuovo"), the quantity-range discounts of a
// category for a brand, and the net prices of a category for a product
// (without them the configuration buttons do nothing).
struct cFinestrePrezzi {
    std::function<cEditorRecord*(QMdiArea* mdi)> categoriaScontiNuova;
    std::function<void(QMdiArea* mdi, qint32 lCategoria, qint32 lMarca)> rangeSconti;
    std::function<void(QMdiArea* mdi, qint32 lCategoria, qint32 lProdotto)> rangePrezzi;
};
cFinestrePrezzi setFinestrePrezzi(cFinestrePrezzi f);
