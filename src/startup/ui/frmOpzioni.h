#pragma once
// The options dialog ("Opzioni"): the company-wide options on seven tabs.
// It shows the program-wide option values, lets the user change them (codes
// looked up in their tables, the search dialog on F3 or the browse button,
// check boxes, option buttons, the report and counter of the special list,
// free texts and the company logo) and on OK writes every option back: the
// table Opzioni in one transaction, five values in the back office's user
// settings, the chosen logo over "Logo.bmp" of the report folder. The
// program-wide values take the saved values at once; the counter-sales
// client reads the table at its next start. Shown modally from the main
// window:
//
//   frmOpzioni frm(this);
//   frm.exec();
//
// Eight reference options have fields the user never sees (the default
// group options, brand, supplier and the conversion document types); they
// are loaded and written back like the others.

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;
class cCheckBox;
class cOptionButton;
class cTextBox;

class frmOpzioni : public QDialog
{
    Q_OBJECT
public:
    explicit frmOpzioni(QWidget* parent = nullptr);
    ~frmOpzioni() override;

    // The full name of the company logo: "Logo.bmp" in the report folder of
    // the current server kind.
    static QString fileLogo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    // A reference option: code box (its tag, the property "Tag", holds the
    // row's key), description label (the VAT fields keep the rate in its
    // "Tag"), browse button; the lookup resolves a code or a key.
    using Ricerca = std::function<void(QString& sCodice, QString& sDescrizione, qint32& lRid, float& sngValore)>;
    struct CampoCodice {
        QString nome;
        QLineEdit* txt = nullptr;
        QLabel* lbl = nullptr;
        QToolButton* cmd = nullptr;
        int indice = -1;
        QString sql;
        Ricerca valida;
        bool iva = false;
        qint32* valore = nullptr;
    };

    void costruisci();
    CampoCodice* aggiungiCampo(const QString& nome, int maxLen, int indice, const QString& sql, Ricerca valida,
                               bool iva, qint32* valore, QWidget* parent);
    CampoCodice* campo(QLineEdit* txt);
    CampoCodice* campo(const QString& nome);
    void inizializzaControlli();
    void initReport();
    void visualizzaInfo();
    void esciCampo(CampoCodice& c);
    void cmdSfoglia_Click(int indice);
    void caricaImmagine();
    void mostraLogo(const QString& sFile);
    void cmdLogoStretch_Click();
    void tbsMain_Click(int indice);
    void aggiornaDipendenti();
    void salvaOpzioni();

    QTabWidget* tbsMain;
    QList<QGroupBox*> m_frames;
    QWidget* fraPromozioni;
    QWidget* pctOldOptions;
    QList<CampoCodice*> m_campi;

    // Tab 1
    QLineEdit* txtAnnoCorrente;
    QLineEdit* txtLaserChar;
    QLineEdit* txtDecimalAfter;
    QLineEdit* txtClienteChar;
    QLineEdit* txtVenditoreChar;
    QLineEdit* txtDistintaBase;
    QLineEdit* txtRigaLibera;
    QCheckBox* chkPrezzoMedio;
    QWidget* pctPrezzoMedio;
    QLineEdit* txtMesiPrezzoMedio;
    QCheckBox* chkUsaGrassetto;
    // Tab 2
    QCheckBox* chkNoShowCptEstratto;
    QCheckBox* chkBloccoPN;
    QCheckBox* chkDescPN;
    QCheckBox* chkFido;
    // Tab 3
    QCheckBox* chkPrezzoListino;
    // Tab 4
    QCheckBox* chkSottoScorta;
    QWidget* pctSottoScorta;
    QRadioButton* optBloccaSottoScorta;
    QRadioButton* optAvvisaSottoScorta;
    QCheckBox* chkVenditeGiorniDiversi;
    QWidget* pctVenditeGiorniDiversi;
    QRadioButton* optBloccaVenditeGiorniDiversi;
    QRadioButton* optAvvisaVenditeGiorniDiversi;
    QCheckBox* chkLockVBEdit;
    QCheckBox* chkBloccoPrezzo;
    QCheckBox* chkPagatoAltriClienti;
    QCheckBox* chkVenditoriObbligatori;
    QCheckBox* chkVenditoriBlocco;
    // Tab 5
    QCheckBox* chkMostraTotRiga;
    QCheckBox* chkMostraCVB;
    QCheckBox* chkPrezziIva;
    QCheckBox* chkIgnoraVerificaCodiceProdotto;
    QRadioButton* optDistintaBase[3];
    QButtonGroup* grpDistintaBase;
    QPlainTextEdit* txtPiePagina;
    // Tab 6
    QFrame* pctImmagineMain;
    QLabel* pctImmagine;
    QToolButton* cmdSfogliaLogo;
    QPushButton* cmdLogoStretch;
    // Tab 7
    QComboBox* cmbReport;
    QComboBox* cmbNumeratore;

    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;

    QList<cTextBox*> m_txt;
    QList<cCheckBox*> m_chk;
    QList<cOptionButton*> m_opt;
    // The chosen logo file, empty until a picture that loads is chosen.
    QString m_sLogo;
    bool m_logoStirato = true;
    bool m_caricato = false;
    bool m_chiuso = false;
};
