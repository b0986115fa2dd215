#pragma once
// The server-settings dialog ("Opzioni Server (per utenti esperti)"): the
// database kind, the embedded database file or the connection text of a
// server (typed freely, or built from an ODBC data source, user and
// password), and the report folder and report connection of the kind.
// It writes section "Server" of the back office's settings and the
// program-wide copies of what it writes; it never connects. Whoever opened
// it reads the settings again afterwards.
//
// A password never appears in clear: the password box shows asterisks, and
// the connection text and the report connection are shown with the value
// of their PWD/Password attribute masked. The window keeps the real
// connection text itself; an edit of the masked text keeps the hidden
// password as long as its asterisks are left alone.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

class frmOptionServer : public QDialog
{
    Q_OBJECT
public:
    explicit frmOptionServer(QWidget* parent = nullptr);

    // Shows the dialog modally over m_Form (none: no owner) and returns when
    // it is closed. m_bNotShowMessage makes the message after saving the
    // short one (opened during the start-up or from the login).
    void startMe(bool m_bNotShowMessage = false, QWidget* m_Form = nullptr);
    // Fills the dialog from the stored settings without showing it.
    void carica(bool m_bNotShowMessage = false);
    // Shows above the fields why the connection failed (a text already
    // masked, see testoErroreConnessione); an empty text shows nothing.
    void setErroreConnessione(const QString& sTesto);

    // Appends the names of the ODBC data sources of the driver manager to
    // the list (the list is not emptied first).
    static void SystemDSNs(QComboBox* mCmb);

    // The connection text the window holds (password in clear), for tests.
    QString connessione() const { return m_sConnessione; }

private:
    void optClick(int iTipo);
    int tipoSelezionato() const;
    void impostaConnessione(const QString& sTesto);
    void txtConnectionString_Change();
    void aggiornaReportConnect();
    void validaStringaDNS();
    void saveServerSettings();
    void cmbDSN_Click();
    void cmdRefresh_Click();
    void cmdODBC_Click();
    void cmdSfoglia_Click();
    bool pannelloDSNVisibile() const;
    bool pannelloFileVisibile() const;

    QLabel* lblErrore;
    QRadioButton* optSqlServer;
    QRadioButton* optAccess;
    QRadioButton* optMySql;
    QGroupBox* fraConnection;
    QStackedWidget* stkConnessione;
    QWidget* pctDSN;
    QComboBox* cmbDSN;
    QToolButton* cmdRefresh;
    QPushButton* cmdODBC;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QPlainTextEdit* txtConnectionString;
    QWidget* pctFile;
    QPlainTextEdit* txtFileDBAccess;
    QToolButton* cmdSfoglia;
    QLineEdit* txtReportPath;
    QLineEdit* txtReportConnect;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    bool m_bNotShowMessage = false;
    // The connection text (unmasked) and the report connection built by
    // the rebuild step.
    QString m_sConnessione;
    QString m_sReportConnect;
    bool m_bImpostando = false;
};
