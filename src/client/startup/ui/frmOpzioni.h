#pragma once
// The till's options window "Opzioni": the till settings in four tabs and,
// read-only, the back office's server settings in a fifth. "&OK" writes
// the till settings to the settings store and to the program-wide values
// at once; "&Annulla" closes without saving. "Esporta" and "Importa" copy
// the till settings through a configuration file (".qcf"): the export
// writes the controls as they stand, the import only fills the window,
// and nothing is saved until "&OK".
//
//   client::frmOpzioni f(parent);
//   f.exec();
//
// Shown by the start-up when the database cannot be reached and from a
// bill window (client::mostraOpzioni, ui/bAvvioClient.h). The back
// office's options window (::frmOpzioni) is a different one.

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace client {

class CTextBox;

class frmOpzioni : public QDialog
{
    Q_OBJECT
public:
    explicit frmOpzioni(QWidget* parent = nullptr);
    ~frmOpzioni() override;

    QTabBar* tbsOpzioni;
    QGroupBox* fraGenerale;
    QGroupBox* fraComportamento;
    QGroupBox* fraPrezzi;
    QGroupBox* fraECR;
    QGroupBox* fraServer;

    // Generale
    QLineEdit* txtIDCassa;
    QLineEdit* txtDecimali;
    QLineEdit* txtStampaCopie;
    QLineEdit* txtTipoDocumento;
    QLineEdit* txtPagamento;
    QLineEdit* txtContoCassa;
    QCheckBox* chkGiacenzaMagazzino;
    QLineEdit* txtMagazzino;
    QLineEdit* txtAltriDocConevrsione;
    QPushButton* cmdEsportaConfigurazione;
    QPushButton* cmdImportaConfigurazione;
    // Comportamento
    QCheckBox* chkMultiSel;
    QCheckBox* chkNuovaRiga;
    QCheckBox* chkRicercaProdAdv;
    QCheckBox* chkAvvisoSottocosto;
    QCheckBox* chkDisabilitaInvio;
    QCheckBox* chkNoBarcode;
    QCheckBox* chkMonitor;
    QCheckBox* chkRichiediStampa;
    QCheckBox* chkSimulaStampa;
    QCheckBox* chkRichiediPrdEsistente;
    QLineEdit* txtRitardoGriglia;
    // Prezzi
    QRadioButton* optPrezzoNetto;
    QRadioButton* optPrezzoFinito;
    QRadioButton* optPrezzoTotale;
    QRadioButton* optListinoNetto;
    QRadioButton* optListinoFinito;
    QCheckBox* chkPrezzoListinoLordo;
    QRadioButton* optPCMedio;
    QRadioButton* optPCAnagrafica;
    // Registratore di Cassa
    QComboBox* cmbRegCassa;
    QLineEdit* txtPorta;
    // Server
    QLabel* lblTipoServer;
    QLineEdit* txtConnStr;
    QLineEdit* txtReportConn;
    QLineEdit* txtReportPath;
    // The window
    QLabel* lblOpenConnections;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // The first entry of the driver list: no register.
    static QString nessunaInterfaccia();

    // Copies the controls into the program-wide values and writes the till
    // settings. False, with nothing changed, when a value does not fit its
    // setting (the cashier is told, naming the field, and lands in it).
    bool salvaImpostazioni();
    // The driver list: the first entry, then the models of the drivers in
    // the program folder.
    void fillComboECR();

public Q_SLOTS:
    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct CampoRicerca {
        QLineEdit* txt;
        void (*valida)(QString&, QString&, qint32&);
    };
    // A control of the configuration file with its property.
    struct VoceFile {
        QString sNome;
        QString sProprieta;
        QWidget* w;
    };

    void costruisci();
    void carica();
    void tbsOpzioni_Click();
    void mostraScheda(const QString& sChiave);
    // Lookup of a field by the code it shows, or by the key in its tag
    // when it shows none. False when the read itself failed (reported): the
    // field is left as it was.
    bool cercaCampo(QLineEdit* txt, bool bFocusDopo = false);
    // The codes of the keys the fields hold; after a failed read the others
    // are not asked for.
    void cercaChiavi();
    const CampoRicerca* campoRicerca(const QObject* o) const;
    void esciCampoRicerca(QLineEdit* txt);
    void esciIDCassa(QLineEdit* txt);
    void applicaGiacenzaMagazzino();
    // The cashier is told which field holds a value that cannot be saved,
    // and lands in it.
    void campoNonValido(QLineEdit* txt, const QString& sEtichetta);

    void cmdOK_Click();
    void cmdEsportaConfigurazione_Click();
    void cmdImportaConfigurazione_Click();
    void esportaConfigurazione(const QString& sPath);
    void importaConfigurazione(const QString& sPath);
    QList<VoceFile> vociFile() const;

    QList<CampoRicerca> m_campiRicerca;
    // Fields whose key could not be read: empty, they keep the key until
    // the cashier types into them.
    QSet<const QLineEdit*> m_nonLetti;
    QList<CTextBox*> m_wrapper;
    bool m_chiuso = false;
};

}
