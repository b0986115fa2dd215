#pragma once
// The card of one customer or supplier (Anagrafiche): a record editor of the
// frame (cEditorRecord.h) whose record is the class Anagrafiche
// (parties/bAnagrafiche.h). It has no typed code: the number field shows
// the party's number ("(Auto)" on a new card, given at saving) and finds a
// card by number or by extra code when it is left; the name is the
// frame's description. Mandatory: [Tipo], then [Denominazione].
//
// Look-ups (F3) in the number, payment-terms, bank and band fields; the
// last three offer "&Nuovo", which opens the matching editor on a new
// record and takes its record back when that editor closes
// (evtUnloadWithRecord with the element names "Pagamento", "Banca",
// "FasceClienti").
//
// Opened for a caller's new record (bNuovo), the card hands back on closing
// the key it shows under the caller's element name (-1 when nothing was
// saved): evtUnloadWithRecord(sName, key).

#include "common/ui/cEditorRecord.h"

#include <QIcon>
#include <QPointer>
#include <functional>

class QCheckBox;
class cLegameCodice;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class frmBanche;
class frmPagamenti;
class frmSimpleForm;
struct cAnagrafica;

class frmAnagrafica : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmAnagrafica(QMdiArea* mdi = nullptr);

    // Opens the card: the party of m_lRid when it is above 0, else a new
    // card, handed back on closing when bNuovo is set. sTipoContropartita
    // ("C" or "F") preselects the type. m_bMinuscolo has no effect. Appends
    // the opening's trace lines to "debug.txt".
    void startMe(qint32 m_lRid = -1, bool bNuovo = false, qint32 m_bMinuscolo = -1, const QString& sName = QString(),
                 const QString& sTipoContropartita = QString());

    // The look-ups: 0 parties (by the number field), 1 payment terms, 2
    // banks, 3 customer bands.
    void cmdSfoglia_Click(int iIndex);

    // The statement and due-dates windows belong to the accounting; it
    // installs how they open (account and party key; party key). Without
    // them the two buttons do nothing.
    using ApriEstrattoConto = std::function<void(qint32 lConto, qint32 lRidAnagrafica)>;
    using ApriScadenze = std::function<void(qint32 lRidAnagrafica)>;
    static void setApriEstrattoConto(ApriEstrattoConto f);
    static void setApriScadenze(ApriScadenze f);

    // The fields (the number is the frame's code field, the name its
    // description).
    QLineEdit* txtNumero;
    QLineEdit* txtDenominazione;
    QComboBox* cmbTipo;
    QLineEdit* txtIndirizzo;
    QLineEdit* txtCivico;
    QLineEdit* txtCAP;
    QLineEdit* txtCitta;
    QLineEdit* txtProvincia;
    QLineEdit* txtIndirizzoDest;
    QLineEdit* txtCivicoDest;
    QLineEdit* txtCAPDest;
    QLineEdit* txtCittaDest;
    QLineEdit* txtProvinciaDest;
    QLineEdit* txtCodifeFiscale;
    QLineEdit* txtPartitaIVA;
    QLineEdit* txtTelefonoUff;
    QLineEdit* txtTelefonoAbit;
    QLineEdit* txtTelUfficio3;
    QLineEdit* txtFax;
    QLineEdit* txtCellulare;
    QLineEdit* txtEmail;
    QLineEdit* txtReferente;
    QLineEdit* txtIBAN;
    QLineEdit* txtDataNascita;
    QLineEdit* txtCodiceExtra;
    QLineEdit* txtDatiAutorizzazione;
    QLineEdit* txtDocumentoRiconoscimento;
    QLineEdit* txtPagamento;
    QLabel* lblPagamento;
    QLineEdit* txtBanca;
    QLabel* lblBanca;
    QLineEdit* txtFasciaCliente;
    QLabel* lblFasciaCliente;
    QComboBox* cmbListino;
    QLineEdit* txtSconto;
    QCheckBox* chkFido;
    QLineEdit* txtFido;
    QCheckBox* chkSegnala;
    QPushButton* cmdEstrattoConto; // the statement button (icon by type)
    QPushButton* cmdScadenze;
    QPushButton* cmdInformativa; // button 6: fills, stores and prints the privacy statement
    QPushButton* cmdSfogliaCampo[4]; // look-up buttons; 0 is the frame's

    // The editors opened by "&Nuovo" (the last one of each look-up).
    QPointer<frmPagamenti> mFrmPagamenti;
    QPointer<frmBanche> mFrmBanca;
    QPointer<frmSimpleForm> mFrmFasciaCliente;

protected:
    // The search dialog over the query: the chosen key, 0 when cancelled,
    // -1 for "&Nuovo" (offered with bNuovo).
    virtual qint32 cerca(const QString& sSql, bool bNuovo, const QString& sLarghezze);

    qint32 leggiRecord(qint32 lRid, const QString& sCodice) override;
    qint32 scriviRecord(qint32 lRid) override;
    bool eliminaRecord(qint32 lRid) override;
    QString sqlRicerca() const override;
    qint32 cercaRecord(const QString& sSql) override;
    void pulisciCampi() override;
    void controllaCampi(QStringList& righe) override;
    QString domandaEliminazione() const override;
    void esciDaCodice() override;
    void printRecord() override;
    bool tastoEditor(QWidget* campo, QKeyEvent* k) override;

private:
    void mostra(const cAnagrafica& a);
    cAnagrafica daCampi() const;
    void cmbTipo_Change();
    void esciDaRiferimento(QLineEdit* box);
    bool txtCodifeFiscale_Validate();
    bool txtPartitaIVA_Validate();
    void getEstrattoConto();
    void getScadenze();
    void printInformativa();
    void riferimentoRicevuto(const QString& sAtteso, const QString& sElement, qint32 lRid, QLineEdit* box);

    cLegameCodice* m_legamePagamento = nullptr;
    cLegameCodice* m_legameBanca = nullptr;
    cLegameCodice* m_legameFascia = nullptr;
    QString m_sNumeroMostrato; // the number field as the last load or save left it
    qint32 m_lNumero = 0;      // the number of the party shown (0 for a new card)
    bool m_bTrovato = false;   // the last load found a party
    bool m_bInDomanda = false; // a leaving check is asking its question
    QIcon m_iconaC, m_iconaF;
};

// The main window's "Anagrafica" (menu mnuAnagrafica and its tool button):
// a new card, empty, at each call.
frmAnagrafica* apriAnagrafica(QMdiArea* mdi = nullptr);
