/*
 * Edits one database kind at a time: a click or the opening step loads that kind's connection,
 * report path and report connection from the program-wide variables into the boxes and into two
 * unmasked strings. While the user works, the boxes show masked text and the strings hold the real
 * one. A rebuild step turns the boxes of the visible panel back into the connection and derives
 * the report connection from it; it runs when a field is left, a data source or file is picked,
 * and again just before saving. Saving writes a setting first and updates its program-wide
 * variable after, so a failed write leaves that variable unchanged.
 */
#include "frmOptionServer.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bUtilita.h"
#include "platform/cConnectionString.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"
#include "startup/bImpostazioniServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <sql.h>
#include <sqlext.h>

namespace {
const QString kModulo = QStringLiteral("frmOptionServer");
const QString kCaptionIniziale = QStringLiteral("Connessione al server");
const QString kCaptionFile = QStringLiteral("Digitare il percorso completo del DataBase");
const QString kCaptionServer = QStringLiteral("Digitare i dati per la connessione al DataBase (per esperti)");
const QString kSalvate = QStringLiteral("Le impostazioni correnti sono state salvate.");
const QString kRiavvio = QStringLiteral("Per rendere effettive le modifiche sarà necessario riavviare il programma.");

// Keeps the wait pointer for the life of the object.
struct CursoreAttesa {
    // The override cursor is a stack in Qt, so this push must be matched by exactly one pop. The
    // flag attivo ensures that: an explicit ripristina() before a message box makes the later call
    // from the destructor do nothing, instead of popping a cursor set by somebody else.
    CursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursoreAttesa() { ripristina(); }
    void ripristina()
    {
        if (attivo) {
            QApplication::restoreOverrideCursor();
            attivo = false;
        }
    }
    bool attivo = true;
};

// Writes one key of the server section. A refused write becomes an exception, so a sequence of
// calls stops at the first failure and the assignments placed after it are skipped; callers need a
// try block.
void salva(const QString& key, const QString& value)
{
    if (!cSettings::SaveSetting(kAppBackOffice, kSezioneServer, key, value))
        throw cErrore(75, QStringLiteral("Impossibile scrivere le impostazioni in ") + cSettings::fileFor(kAppBackOffice),
                      kModulo);
}

QLineEdit* passwordBox(QWidget* parent)
{
    auto* t = new QLineEdit(parent);
    t->setEchoMode(QLineEdit::Password);
    // One "*" per character, whatever the style draws by default.
    t->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return t;
}
}

frmOptionServer::frmOptionServer(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Opzioni Server (per utenti esperti)"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    // --- Kind of database ---------------------------------------------------
    auto* fraTipo = new QGroupBox(QStringLiteral("Tipo di DataBase"), this);
    fraTipo->setObjectName(QStringLiteral("fraTipo"));
    optSqlServer = new QRadioButton(QStringLiteral("SQLServer"), fraTipo);
    optSqlServer->setObjectName(QStringLiteral("optSqlServer"));
    optAccess = new QRadioButton(QStringLiteral("SQLite"), fraTipo);
    optAccess->setObjectName(QStringLiteral("optAccess"));
    optMySql = new QRadioButton(QStringLiteral("MySQL"), fraTipo);
    optMySql->setObjectName(QStringLiteral("optMySql"));
    auto* lt = new QHBoxLayout(fraTipo);
    lt->addWidget(optSqlServer);
    lt->addWidget(optAccess);
    lt->addWidget(optMySql);
    lt->addStretch();
    // A click selects the kind (a programmatic check at opening runs the
    // same step through optClick directly).
    connect(optSqlServer, &QRadioButton::clicked, this, [this] { optClick(0); });
    connect(optAccess, &QRadioButton::clicked, this, [this] { optClick(1); });
    connect(optMySql, &QRadioButton::clicked, this, [this] { optClick(2); });

    // --- Connection: three areas on the same spot ----------------------------
    fraConnection = new QGroupBox(kCaptionIniziale, this);
    fraConnection->setObjectName(QStringLiteral("fraConnection"));
    stkConnessione = new QStackedWidget(fraConnection);
    stkConnessione->setObjectName(QStringLiteral("stkConnessione"));

    pctDSN = new QWidget(stkConnessione);
    pctDSN->setObjectName(QStringLiteral("pctDSN"));
    cmbDSN = new QComboBox(pctDSN);
    cmbDSN->setObjectName(QStringLiteral("cmbDSN"));
    cmbDSN->setEditable(true);
    // Pressing Return on a typed name must not add it to the list, which holds just the names read
    // from the driver manager.
    cmbDSN->setInsertPolicy(QComboBox::NoInsert);
    cmbDSN->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cmdRefresh = new QToolButton(pctDSN);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    cmdRefresh->setToolTip(QStringLiteral("Aggiorna l'elenco D.S.N."));
    cmdODBC = new QPushButton(QStringLiteral("ODBC"), pctDSN);
    cmdODBC->setObjectName(QStringLiteral("cmdODBC"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Return in a text field
    // would then press one of them. With this off here and on the two command buttons, Return
    // merely ends the editing of the field.
    cmdODBC->setAutoDefault(false);
    txtUserName = new QLineEdit(pctDSN);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = passwordBox(pctDSN);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    auto* ld = new QGridLayout(pctDSN);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->addWidget(new QLabel(QStringLiteral("D.S.N."), pctDSN), 0, 0);
    auto* rigaDsn = new QHBoxLayout;
    rigaDsn->addWidget(cmbDSN, 1);
    rigaDsn->addWidget(cmdRefresh);
    rigaDsn->addWidget(cmdODBC);
    ld->addLayout(rigaDsn, 0, 1);
    ld->addWidget(new QLabel(QStringLiteral("User Name"), pctDSN), 1, 0);
    ld->addWidget(txtUserName, 1, 1);
    ld->addWidget(new QLabel(QStringLiteral("Password"), pctDSN), 2, 0);
    ld->addWidget(txtPassword, 2, 1);
    ld->setRowStretch(3, 1);

    txtConnectionString = new QPlainTextEdit(stkConnessione);
    txtConnectionString->setObjectName(QStringLiteral("txtConnectionString"));
    txtConnectionString->setTabChangesFocus(true);

    pctFile = new QWidget(stkConnessione);
    pctFile->setObjectName(QStringLiteral("pctFile"));
    txtFileDBAccess = new QPlainTextEdit(pctFile);
    txtFileDBAccess->setObjectName(QStringLiteral("txtFileDBAccess"));
    // The path changes through the browse button or by loading the stored one. There is no handler
    // for typed text here, so making the box editable would also need one.
    txtFileDBAccess->setReadOnly(true);
    txtFileDBAccess->setTabChangesFocus(true);
    cmdSfoglia = new QToolButton(pctFile);
    cmdSfoglia->setObjectName(QStringLiteral("cmdSfoglia"));
    cmdSfoglia->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdSfoglia->setToolTip(QStringLiteral("Sfoglia"));
    auto* lf = new QHBoxLayout(pctFile);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->addWidget(txtFileDBAccess, 1);
    lf->addWidget(cmdSfoglia, 0, Qt::AlignTop);

    stkConnessione->addWidget(txtConnectionString);
    stkConnessione->addWidget(pctDSN);
    stkConnessione->addWidget(pctFile);
    // Pages are selected by pointer, not by index, so the order in which they are added is free.
    // Until a kind is loaded the free text page is in front, and both panel checks answer false.
    stkConnessione->setCurrentWidget(txtConnectionString);
    auto* lc = new QVBoxLayout(fraConnection);
    lc->addWidget(stkConnessione);

    // --- Reports ---------------------------------------------------------------
    auto* fraReport = new QGroupBox(QStringLiteral("Reports"), this);
    fraReport->setObjectName(QStringLiteral("fraReport"));
    txtReportPath = new QLineEdit(fraReport);
    txtReportPath->setObjectName(QStringLiteral("txtReportPath"));
    txtReportConnect = new QLineEdit(fraReport);
    txtReportConnect->setObjectName(QStringLiteral("txtReportConnect"));
    // Shown for information: what is saved is always built from the
    // connection, never typed here.
    txtReportConnect->setReadOnly(true);
    auto* lr = new QGridLayout(fraReport);
    lr->addWidget(new QLabel(QStringLiteral("Percorso"), fraReport), 0, 0);
    lr->addWidget(txtReportPath, 0, 1);
    lr->addWidget(new QLabel(QStringLiteral("Connect"), fraReport), 1, 0);
    lr->addWidget(txtReportConnect, 1, 1);

    // --- Commands ----------------------------------------------------------------
    cmdOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("&Salva"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setToolTip(QStringLiteral("Salva le impostazioni"));
    cmdOk->setAutoDefault(false);
    cmdCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* lb = new QHBoxLayout;
    lb->addStretch();
    lb->addWidget(cmdOk);
    lb->addWidget(cmdCancel);

    // --- Why the connection failed (only after a failed start) -------------
    lblErrore = new QLabel(this);
    lblErrore->setObjectName(QStringLiteral("lblErrore"));
    lblErrore->setWordWrap(true);
    // The text comes from outside the dialog and may contain angle brackets; automatic format
    // detection could take them for markup and swallow part of the message.
    lblErrore->setTextFormat(Qt::PlainText);
    lblErrore->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblErrore->setFrameShape(QFrame::StyledPanel);
    lblErrore->setMargin(6);
    lblErrore->setStyleSheet(QStringLiteral("QLabel#lblErrore { color: #8b0000; background: #fff4f4; }"));
    lblErrore->setVisible(false);

    auto* l = new QVBoxLayout(this);
    l->addWidget(lblErrore);
    l->addWidget(fraTipo);
    l->addWidget(fraConnection, 1);
    l->addWidget(fraReport);
    l->addLayout(lb);
    resize(560, 420);

    connect(txtConnectionString, &QPlainTextEdit::textChanged, this, &frmOptionServer::txtConnectionString_Change);
    // This signal reports a pick from the list, not typing. A name typed by hand enters the
    // connection at the next rebuild, which comes when the user or password field is left or at
    // saving.
    connect(cmbDSN, &QComboBox::activated, this, [this](int) { cmbDSN_Click(); });
    // The signal fires on Return as well as on loss of focus. The exception is caught inside the
    // lambda because Qt does not support exceptions travelling out of a slot through its event
    // loop.
    connect(txtUserName, &QLineEdit::editingFinished, this, [this] {
        try {
            validaStringaDNS();
        } catch (...) {
            segnalaEccezione(kModulo, QStringLiteral("txtUserName_LostFocus"));
        }
    });
    connect(txtPassword, &QLineEdit::editingFinished, this, [this] {
        try {
            validaStringaDNS();
        } catch (...) {
            segnalaEccezione(kModulo, QStringLiteral("txtPassword_LostFocus"));
        }
    });
    connect(cmdRefresh, &QToolButton::clicked, this, &frmOptionServer::cmdRefresh_Click);
    connect(cmdODBC, &QPushButton::clicked, this, &frmOptionServer::cmdODBC_Click);
    connect(cmdSfoglia, &QToolButton::clicked, this, &frmOptionServer::cmdSfoglia_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmOptionServer::saveServerSettings);
    // Closing discards what was not saved, but it does not undo an earlier save: saving leaves the
    // dialog open and has already updated the settings and the program-wide variables.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Setting a radio button from code does not emit clicked, so the panels are filled by the direct
// optClick call. The data sources are read last, when the box already holds the stored name. With
// a kind outside 0 to 2 no button is checked, and a later save falls back on gDBType.
void frmOptionServer::carica(bool bNotShowMessage)
{
    m_bNotShowMessage = bNotShowMessage;
    switch (gDBType) {
    case 0:
        optSqlServer->setChecked(true);
        break;
    case 1:
        optAccess->setChecked(true);
        break;
    case 2:
        optMySql->setChecked(true);
        break;
    default:
        // No kind: nothing is filled and the frame keeps its first caption.
        break;
    }
    if (gDBType >= 0 && gDBType <= 2)
        optClick(gDBType);
    // SystemDSNs keeps the name already in the box.
    SystemDSNs(cmbDSN);
}

// A text of blanks counts as empty and hides the label. The label is shown before the size is
// computed, because a hidden widget does not count in the layout's size hint. The window only
// grows: at a height of 420, a hint of 500 makes it 500, while a hint of 380 leaves 420.
void frmOptionServer::setErroreConnessione(const QString& sTesto)
{
    const QString t = sTesto.trimmed();
    lblErrore->setText(t.isEmpty() ? QString()
                                   : QStringLiteral("Connessione al DataBase non riuscita:\n") + t);
    lblErrore->setVisible(!t.isEmpty());
    if (!t.isEmpty())
        resize(width(), qMax(height(), sizeHint().height()));
}

void frmOptionServer::startMe(bool bNotShowMessage, QWidget* m_Form)
{
    carica(bNotShowMessage);
    // Changing the parent without passing the flags would clear the window flag and embed the
    // dialog inside the new parent. The change also hides the widget, so it has to come before
    // exec, which shows it.
    if (m_Form && parentWidget() != m_Form)
        setParent(m_Form, windowFlags());
    exec();
}

// The buttons share one group box and therefore exclude each other, so the order of the tests does
// not matter. -1 means that none is checked, a state that lasts until the first click when the
// stored kind is unknown.
int frmOptionServer::tipoSelezionato() const
{
    if (optAccess->isChecked())
        return 1;
    if (optMySql->isChecked())
        return 2;
    if (optSqlServer->isChecked())
        return 0;
    return -1;
}

// Asks the stack which page is current instead of asking the widget whether it is visible. The
// answer is thus right even when the dialog has been filled but not shown, where isVisible would
// be false.
bool frmOptionServer::pannelloDSNVisibile() const
{
    return stkConnessione->currentWidget() == pctDSN;
}

bool frmOptionServer::pannelloFileVisibile() const
{
    return stkConnessione->currentWidget() == pctFile;
}

// The single way for code to replace the connection: the real text goes into the member, its
// masked form into the box. Setting the box emits textChanged at once, and the flag keeps
// txtConnectionString_Change from treating the masked text as a user's edit. The report box is
// overwritten too, so a caller that wants another text there must set it afterwards.
void frmOptionServer::impostaConnessione(const QString& sTesto)
{
    m_sConnessione = sTesto;
    m_bImpostando = true;
    txtConnectionString->setPlainText(cConnectionString::maskPassword(sTesto));
    m_bImpostando = false;
    aggiornaReportConnect();
}

void frmOptionServer::txtConnectionString_Change()
{
    if (m_bImpostando)
        return;
    // The user edits the masked text: asterisks left alone keep the hidden
    // password.
    m_sConnessione = ripristinaPassword(txtConnectionString->toPlainText(), m_sConnessione);
    aggiornaReportConnect();
}

// Changes the displayed text alone. m_sReportConnect, the value that gets saved, is left as it was
// until validaStringaDNS rebuilds it.
void frmOptionServer::aggiornaReportConnect()
{
    // Every change of the connection text shows at once in the report
    // connection, password masked.
    txtReportConnect->setText(cConnectionString::maskPassword(m_sConnessione));
}

// Loads a kind from the program-wide variables, so unsaved edits in the boxes give way to the
// stored values, even when the kind already selected is clicked again. In both branches
// impostaConnessione comes before the report connection is shown, since it writes the connection
// itself into that box.
void frmOptionServer::optClick(int iTipo)
{
    switch (iTipo) {
    case 1:
        fraConnection->setTitle(kCaptionFile);
        impostaConnessione(gPath);
        txtFileDBAccess->setPlainText(gPath);
        m_sReportConnect = gRptConnectionAccess;
        txtReportConnect->setText(cConnectionString::maskPassword(gRptConnectionAccess));
        txtReportPath->setText(gReportPathAccess);
        stkConnessione->setCurrentWidget(pctFile);
        break;
    case 0:
    case 2: {
        fraConnection->setTitle(kCaptionServer);
        const QString conn = iTipo == 0 ? gSqlSrv : gMySql;
        const QString rpt = iTipo == 0 ? gRptConnectionSqlSrv : gRptConnectionMySql;
        impostaConnessione(conn);
        m_sReportConnect = rpt;
        txtReportConnect->setText(cConnectionString::maskPassword(rpt));
        txtReportPath->setText(iTipo == 0 ? gReportPathSqlSrv : gReportPathMySql);
        // The first three characters choose the page, in any letter case: "dsn=Contabile;UID=anna"
        // opens the data source panel, while "DRIVER=..." or an empty text opens the free text
        // box.
        if (conn.left(3).compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0) {
            // The three boxes are filled by key; a key that is missing
            // leaves its box as it was.
            QString dsn = cmbDSN->currentText();
            QString uid = txtUserName->text();
            QString pwd = txtPassword->text();
            leggiStringaDSN(conn, dsn, uid, pwd);
            // Filling the boxes from code emits no editingFinished and no activated, so no rebuild
            // starts here and m_sConnessione still holds the stored text exactly as it was read.
            cmbDSN->setEditText(dsn);
            txtUserName->setText(uid);
            txtPassword->setText(pwd);
            stkConnessione->setCurrentWidget(pctDSN);
        } else {
            stkConnessione->setCurrentWidget(txtConnectionString);
        }
        break;
    }
    default:
        break;
    }
}

// Brings both member strings up to date with the visible panel. In the free text page there is
// nothing to collect, because each edit has already updated m_sConnessione. A server's report
// connection equals its connection; for the file kind it is derived from the path by
// connessioneFileDb. With no kind selected both strings stay unchanged.
void frmOptionServer::validaStringaDNS()
{
    switch (tipoSelezionato()) {
    case 0:
    case 2:
        if (pannelloDSNVisibile())
            impostaConnessione(stringaDSN(cmbDSN->currentText(), txtUserName->text(), txtPassword->text()));
        m_sReportConnect = m_sConnessione;
        break;
    case 1:
        if (pannelloFileVisibile())
            impostaConnessione(txtFileDBAccess->toPlainText());
        m_sReportConnect = connessioneFileDb(m_sConnessione);
        break;
    default:
        return;
    }
    // This comes after impostaConnessione, which has put the plain connection in the box; for the
    // file kind the two texts come from different values.
    txtReportConnect->setText(cConnectionString::maskPassword(m_sReportConnect));
}

void frmOptionServer::cmbDSN_Click()
{
    try {
        validaStringaDNS();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmbDSN_Click"));
    }
}

void frmOptionServer::SystemDSNs(QComboBox* mCmb)
{
    if (!mCmb)
        return;
    try {
        SQLHENV env = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
            return;
        // ODBC requires the version to be declared on a new environment before it is used; without
        // this, the enumeration below is refused as a call out of sequence.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        // Adding items must not replace a name typed or read into the box.
        const QString testo = mCmb->currentText();
        // The user's data sources and the system's: on this platform a
        // user's own odbc.ini is where data sources are usually set up.
        SQLUSMALLINT direzione = SQL_FETCH_FIRST;
        for (;;) {
            SQLCHAR nome[1024];
            SQLCHAR descrizione[1024];
            SQLSMALLINT lNome = 0;
            SQLSMALLINT lDescrizione = 0;
            const SQLRETURN r = SQLDataSources(env, direzione, nome, sizeof nome, &lNome, descrizione,
                                               sizeof descrizione, &lDescrizione);
            // Ends the loop at the end of the list, and equally on an error; names added up to
            // then stay in the list.
            if (!SQL_SUCCEEDED(r))
                break;
            // The driver manager reports the full length of a name even when it had to cut it to
            // fit. A reported length of 2000 is limited to 1023 here, the buffer less its
            // terminator, so the conversion does not read past the array.
            const int n = qBound(0, int(lNome), int(sizeof nome) - 1);
            const QString s = QString::fromLocal8Bit(reinterpret_cast<const char*>(nome), n);
            if (!s.trimmed().isEmpty())
                mCmb->addItem(s);
            direzione = SQL_FETCH_NEXT;
        }
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        if (mCmb->isEditable())
            mCmb->setEditText(testo);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("SystemDSNs"));
    }
}

void frmOptionServer::cmdRefresh_Click()
{
    // The list is emptied first, so that a refresh does not list every
    // name twice.
    const QString testo = cmbDSN->currentText();
    cmbDSN->clear();
    cmbDSN->setEditText(testo);
    SystemDSNs(cmbDSN);
}

void frmOptionServer::cmdODBC_Click()
{
    // There is no data-source administrator to start here: tell the user
    // where the driver manager reads its data sources.
    const QByteArray odbcIni = qgetenv("ODBCINI");
    const QByteArray odbcSysIni = qgetenv("ODBCSYSINI");
    const QString utente =
        odbcIni.isEmpty() ? QDir::homePath() + QStringLiteral("/.odbc.ini") : QString::fromLocal8Bit(odbcIni);
    const QString sistema = odbcSysIni.isEmpty() ? QStringLiteral("/etc/odbc.ini")
                                                 : QString::fromLocal8Bit(odbcSysIni) + QStringLiteral("/odbc.ini");
    MsgBox(QStringLiteral("Su questo sistema le origini dati ODBC (D.S.N.) si configurano nei file odbc.ini:\n"
                          "- dell'utente: ")
               + utente + QStringLiteral("\n- di sistema: ") + sistema
               + QStringLiteral("\n\nI driver installati sono elencati in odbcinst.ini; il comando "
                                "\"odbcinst -j\" mostra i percorsi in uso.\nDopo una modifica, aggiornare "
                                "l'elenco D.S.N."),
           MsgButtons::Ok, MsgIcon::Information);
}

void frmOptionServer::cmdSfoglia_Click()
{
    // Any failure leaves the boxes as they were; a cancelled dialog gives
    // an empty path.
    try {
        const QString sPath = apriFileDialog(QStringLiteral("File di DataBase SQLite (*.db)|*.db"));
        if (sPath.trimmed().isEmpty())
            return;
        txtFileDBAccess->setPlainText(sPath);
        // The rebuild reads the path from the box, so the box must be filled first. It works on
        // the file branch because this button sits on the page that optClick shows for the SQLite
        // kind.
        validaStringaDNS();
        // A yes changes just the box; the new report folder is stored when the user saves.
        if (msgDomanda(QStringLiteral("Aggiornare automaticamente il percorso dei report di stampa?")))
            txtReportPath->setText(cPaths::join(GetPathFromFile(sPath), QStringLiteral("AccessReports/")));
    } catch (...) {
    }
}

void frmOptionServer::saveServerSettings()
{
    // Declared outside the try block so that it still exists in the catch block, where the pointer
    // is restored before the error is reported.
    CursoreAttesa attesa;
    try {
        int tipo = tipoSelezionato();
        if (tipo < 0)
            tipo = gDBType;
        salva(QStringLiteral("DBType"), QString::number(tipo));
        gDBType = tipo;

        // Rebuilding once more catches edits that no signal has reported, such as a typed data
        // source name, and turns freely typed connection text into the report connection. It must
        // precede the switch, which stores the two strings.
        validaStringaDNS();

        // The kinds have separate keys, so saving one leaves the stored values of the other two
        // untouched. A kind outside 0 to 2 stores nothing beyond DBType.
        switch (tipo) {
        case 1:
            salva(QStringLiteral("Path"), m_sConnessione);
            gPath = m_sConnessione;
            salva(QStringLiteral("ReportPathAccess"), txtReportPath->text());
            gReportPathAccess = txtReportPath->text();
            // The member is stored rather than the text of txtReportConnect, since that box holds
            // the masked form and asterisks would replace the password in the settings. The same
            // holds for the server kinds below.
            salva(QStringLiteral("RptConnectionAccess"), m_sReportConnect);
            gRptConnectionAccess = m_sReportConnect;
            break;
        case 0:
            salva(QStringLiteral("SqlSrv"), m_sConnessione);
            gSqlSrv = m_sConnessione;
            salva(QStringLiteral("ReportPathSqlSrv"), txtReportPath->text());
            gReportPathSqlSrv = txtReportPath->text();
            salva(QStringLiteral("RptConnectionSqlSrv"), m_sReportConnect);
            gRptConnectionSqlSrv = m_sReportConnect;
            break;
        case 2:
            salva(QStringLiteral("MySql"), m_sConnessione);
            gMySql = m_sConnessione;
            salva(QStringLiteral("ReportPathMySql"), txtReportPath->text());
            gReportPathMySql = txtReportPath->text();
            salva(QStringLiteral("RptConnectionMySql"), m_sReportConnect);
            gRptConnectionMySql = m_sReportConnect;
            break;
        default:
            break;
        }
        // The message box waits for the user, so the wait pointer is removed before it opens
        // rather than at the end of the method.
        attesa.ripristina();
        // The flag does not silence the message; when set, it leaves out the sentence about
        // restarting the program.
        if (m_bNotShowMessage)
            MsgBox(kSalvate, MsgButtons::Ok, MsgIcon::Information);
        else
            MsgBox(kSalvate + u'\n' + kRiavvio, MsgButtons::Ok, MsgIcon::Information);
    } catch (...) {
        attesa.ripristina();
        segnalaEccezione(kModulo, QStringLiteral("saveServerSettings"));
    }
}
