/*
 * Builds the modal dialog for delivery data and gives its outcome back through public members.
 * startMe fills the fields, snapshots the passed values in m_copia and copies them into the
 * results before opening; saving then overwrites those from the fields. The four coded fields
 * share methods driven by an index into kFamiglia: the text shows a code, while the record key
 * sits in the field's Tag property and is refreshed when the field loses focus. Saving reads the
 * Tag, not the text, so the focus change has to come first.
 */
#include "frmDettaglioSpedizione.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bValida.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmRicerca.h"
#include "common/ui/bLunghezzeCampi.h"
#include "platform/cMessages.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

namespace {

const QString kModulo = QStringLiteral("frmDettaglioSpedizione");

using Valida = void (*)(QString&, QString&, qint32&);
// One coded field: object names, caption, lookup table, lookup function and the names used to
// report errors. valida works in both directions: an empty code with a key asks for the code
// (mostraChiave, cerca), a code with key 0 asks for the key (esciDaCodice).
struct Famiglia {
    const char* campo;
    const char* etichetta;
    const char* pulsante;
    const char* didascalia;
    const char* tabella;
    Valida valida;
    const char* procCerca;
    const char* procEsci;
};
// The position identifies a field throughout: kColonnaCodice, the key array in startMe, the names
// in mostraChiave and the chiaveDi calls in cmdSalva_Click follow this order. Moving a row here
// without moving those would save one field's key under another.
const Famiglia kFamiglia[4] = {
    {"txtAspettoCons", "lblAspettoCons", "cmdAspetto", "Aspetto Esteriore", "AspettoEsteriore", validaAspetto,
     "cmdAspetto_Click", "txtAspettoCons_LostFocus"},
    {"txtCausaleCons", "lblCausaleCons", "cmdCausaleTrasporto", "Causale Trasporto", "CausaliTrasporto",
     validaCausaleTrasporto, "cmdCausaleTrasporto_Click", "txtCausaleCons_LostFocus"},
    {"txtSpedizione", "lblSpedizione", "cmdSpedizione", "Spedizione", "Spedizioni", validaSpedizione,
     "cmdSpedizione_Click", "txtSpedizione_LostFocus"},
    {"txtPagamento", "lblPagamento", "Command1", "Modalità Pagamento", "Pagamenti", validaPagamento,
     "cmdPagamento_Click", "txtPagamento_LostFocus"},
};

// The number formed by the leading sign and digits ("-1", "12abc" 12).
qint32 numeroIniziale(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?\\d+)"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const qint64 v = m.captured(1).toLongLong(&ok);
    // Digits too many for 64 bits fail to convert and give 0, whereas a value that fits there but
    // not in 32 bits is held at the limit: "3000000000" becomes 2147483647.
    if (!ok)
        return 0;
    return qint32(qBound(qint64(std::numeric_limits<qint32>::min()), v, qint64(std::numeric_limits<qint32>::max())));
}

} // namespace

frmDettaglioSpedizione::frmDettaglioSpedizione(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Dettagli Spedizione"));
    setSizeGripEnabled(true);

    // A field of a delivery column of the document takes what the column
    // holds (a reference: what its code holds), the time no more than its
    // format: a shorter limit would cut, when the dialog opens, what the
    // till or a customer's card wrote, and the save would lose the rest.
    auto testo = [this](const char* nome, int maxLen, int tipo = 0, const char* colonna = "") {
        // Made without a parent: the layout that later receives the field hands it to its own
        // widget, which then owns it. The cTextBox belongs to the dialog instead.
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        auto* w = new cTextBox(this);
        w->setTextBoxRef(e);
        if (tipo == cTextBox::Importo)
            w->setDecimalPrecision(2);
        w->setTypeFormat(tipo);
        e->setMaxLength(lunghezzaLimitata(maxLen, QStringLiteral("Movimenti"), QLatin1String(colonna)));
        return e;
    };
    txtViaCons = testo("txtViaCons", 0, 0, "VIACONS");
    txtCivicoCons = testo("txtCivicoCons", 10, 0, "CIVICOCONS");
    txtCittaCons = testo("txtCittaCons", 0, 0, "CITTACONS");
    txtProvinciaCons = testo("txtProvinciaCons", 2, 0, "PROVINCIACONS");
    txtCAPCons = testo("txtCAPCons", 5, cTextBox::Codice, "CAPCONS");
    txtTelefonoCons = testo("txtTelefonoCons", 0, cTextBox::Telefono, "TELEFONOCONS");
    txtFaxCons = testo("txtFaxCons", 0, cTextBox::Telefono, "FAXCONS");
    txtDataCons = testo("txtDataCons", 10, cTextBox::Data);
    txtOraCons = testo("txtOraCons", 8, cTextBox::Ora, "ORACONS");
    txtPesoCons = testo("txtPesoCons", 10, cTextBox::Importo);
    txtColliCons = testo("txtColliCons", 10, cTextBox::Intero);
    // The four codes, in the order of kFamiglia, and the reference each writes.
    static const char* const kColonnaCodice[4] = {"FK_ASPETTOCONS", "FK_CAUSALETRASPORTO", "FK_SPEDIZIONE",
                                                  "FK_PAGAMENTO"};
    for (int i = 0; i < 4; ++i) {
        txtCodice[i] = testo(kFamiglia[i].campo, 0, 0, kColonnaCodice[i]);
        // 0 is the key until a lookup or a focus loss replaces it. startMe shows no key of 0 or
        // less, so a field opened that way and never entered saves as 0, even when -1 was passed
        // in.
        txtCodice[i]->setProperty("Tag", QStringLiteral("0"));
        txtCodice[i]->installEventFilter(this);
        lblCodice[i] = new QLabel;
        lblCodice[i]->setObjectName(QLatin1String(kFamiglia[i].etichetta));
        lblCodice[i]->setMinimumWidth(200);
        cmdCerca[i] = new QPushButton;
        cmdCerca[i]->setObjectName(QLatin1String(kFamiglia[i].pulsante));
        cmdCerca[i]->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        cmdCerca[i]->setFocusPolicy(Qt::ClickFocus);
        connect(cmdCerca[i], &QPushButton::clicked, this, [this, i] { cerca(i); });
    }
    txtAutElencoSpeciale = testo("txtAutElencoSpeciale", 0, 0, "AUTELENCOSPECIALE");
    txtDocumElencoSpeciale = testo("txtDocumElencoSpeciale", 0, 0, "DOCUMELENCOSPECIALE");
    txtDestElencoSpeciale = testo("txtDestElencoSpeciale", 0, 0, "DESTELENCOSPECIALE");

    cmdSalva = new QPushButton;
    cmdSalva->setObjectName(QStringLiteral("cmdSalva"));
    cmdSalva->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdSalva->setToolTip(QStringLiteral("Salva"));
    cmdEsci = new QPushButton;
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cmdEsci->setToolTip(QStringLiteral("Esci"));
    cmdAggiornaPesoColli = new QPushButton;
    cmdAggiornaPesoColli->setObjectName(QStringLiteral("cmdAggiornaPesoColli"));
    cmdAggiornaPesoColli->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // Enter in a field does not press these buttons, as they are not auto-default. The click focus
    // matters for saving: pressing Salva takes the focus from a code field, esciDaCodice updates
    // its Tag, and the click completed on release then finds the new key.
    for (QPushButton* b : {cmdSalva, cmdEsci, cmdAggiornaPesoColli}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::ClickFocus);
    }
    connect(cmdSalva, &QPushButton::clicked, this, &frmDettaglioSpedizione::cmdSalva_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &frmDettaglioSpedizione::cmdEsci_Click);
    connect(cmdAggiornaPesoColli, &QPushButton::clicked, this, &frmDettaglioSpedizione::cmdAggiornaPesoColli_Click);

    auto* fra = new QGroupBox;
    fra->setObjectName(QStringLiteral("fraDettagliSpedizione"));
    auto* g = new QGridLayout(fra);
    int r = 0;
    auto riga = [&](const QList<QPair<QString, QWidget*>>& campi) {
        int c = 0;
        for (const auto& [etichetta, w] : campi) {
            g->addWidget(new QLabel(etichetta), r, c++);
            g->addWidget(w, r, c++);
        }
        ++r;
    };
    riga({{QStringLiteral("Indirizzo"), txtViaCons}, {QStringLiteral("Civico"), txtCivicoCons}});
    riga({{QStringLiteral("Città"), txtCittaCons}, {QStringLiteral("Prov."), txtProvinciaCons}});
    riga({{QStringLiteral("C.A.P."), txtCAPCons}, {QStringLiteral("Telefono Ufficio"), txtTelefonoCons}});
    riga({{QStringLiteral("FAX."), txtFaxCons}});
    {
        auto* h = new QWidget;
        auto* hl = new QHBoxLayout(h);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->addWidget(txtDataCons);
        hl->addWidget(new QLabel(QStringLiteral("-")));
        hl->addWidget(txtOraCons);
        riga({{QStringLiteral("Data/Ora Spedizione"), h}});
    }
    {
        auto* h = new QWidget;
        auto* hl = new QHBoxLayout(h);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->addWidget(txtColliCons);
        hl->addWidget(cmdAggiornaPesoColli);
        riga({{QStringLiteral("Peso Kg."), txtPesoCons}, {QStringLiteral("Nr. Colli"), h}});
    }
    // These rows bypass riga because button, code and description span the three columns after the
    // caption, so r has to be advanced by hand.
    for (int i = 0; i < 4; ++i) {
        auto* h = new QWidget;
        auto* hl = new QHBoxLayout(h);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->addWidget(cmdCerca[i]);
        hl->addWidget(txtCodice[i]);
        hl->addWidget(lblCodice[i], 1);
        // The captions are UTF-8, unlike the plain ASCII names: read as Latin-1, the accented
        // letter of "Modalità" would show as two characters.
        g->addWidget(new QLabel(QString::fromUtf8(kFamiglia[i].didascalia)), r, 0);
        g->addWidget(h, r, 1, 1, 3);
        ++r;
    }
    riga({{QStringLiteral("Autorizzazione"), txtAutElencoSpeciale}});
    riga({{QStringLiteral("Docum. riconoscim."), txtDocumElencoSpeciale}});
    riga({{QStringLiteral("Destinazione"), txtDestElencoSpeciale}});

    auto* pctButtons = new QWidget;
    pctButtons->setObjectName(QStringLiteral("pctButtons"));
    auto* bl = new QHBoxLayout(pctButtons);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(cmdSalva);
    bl->addWidget(cmdEsci);
    bl->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addWidget(pctButtons);
    v->addWidget(fra);
}

frmDettaglioSpedizione::~frmDettaglioSpedizione() = default;

QString frmDettaglioSpedizione::testoPeso(float f) const
{
    // Fixed to Italian, whatever the system's locale: 12.5 gives "12,50".
    return QLocale(QLocale::Italian, QLocale::Italy).toString(double(f), 'f', 2);
}

// Runs the whole dialog and returns when it is gone. Of the references only m_sngPeso and m_iColli
// are written; the others are just read, and their new values must be taken from the public
// results.
void frmDettaglioSpedizione::startMe(QString& m_sVia, QString& m_sCivico, QString& m_sCitta, QString& m_sProvincia,
                                     QString& m_sCAP, QString& m_sTelefono, QString& m_sFAX, QVariant& m_vDataConsegna,
                                     QVariant& m_vOraConsegna, float& m_sngPeso, qint16& m_iColli,
                                     qint32& m_lIDAspetto, float m_sngNewPeso, qint16 m_iNewColli, qint32 m_lIDCausale,
                                     qint32 m_lIDSpedizione, qint32 m_lIDPagamento, QString& m_sAutElencoSpeciale,
                                     QString& m_sDocumElencoSpeciale, QString& m_sDestElencoSpeciale)
{
    auto testoData = [](const QVariant& v) {
        if (v.isNull() || !v.isValid())
            return QString();
        // A real date is formatted for the field; one that is already text, such as the
        // vDataConsegna of an earlier save, is shown as it stands.
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return formattaData(v);
        return v.toString();
    };
    txtDataCons->setText(testoData(m_vDataConsegna));
    txtOraCons->setText(m_vOraConsegna.isNull() ? QString() : m_vOraConsegna.toString());
    txtViaCons->setText(m_sVia);
    txtCivicoCons->setText(m_sCivico);
    txtCittaCons->setText(m_sCitta);
    txtProvinciaCons->setText(m_sProvincia);
    txtTelefonoCons->setText(m_sTelefono);
    txtCAPCons->setText(m_sCAP);
    txtFaxCons->setText(m_sFAX);

    // The replacement has to precede the snapshot further down, or exit would hand back the old
    // figures. With a passed weight of 0 and a computed one of 12.5, the field shows "12,50" and
    // leaving without saving gives 12.5.
    if (m_sngPeso <= 0)
        m_sngPeso = m_sngNewPeso;
    txtPesoCons->setText(testoPeso(m_sngPeso));
    if (m_iColli < 1)
        m_iColli = m_iNewColli;
    txtColliCons->setText(QString::number(m_iColli));

    const qint32 chiavi[4] = {m_lIDAspetto, m_lIDCausale, m_lIDSpedizione, m_lIDPagamento};
    for (int i = 0; i < 4; ++i)
        if (chiavi[i] > 0)
            mostraChiave(i, chiavi[i]);

    txtDestElencoSpeciale->setText(m_sDestElencoSpeciale);
    txtAutElencoSpeciale->setText(m_sAutElencoSpeciale);
    txtDocumElencoSpeciale->setText(m_sDocumElencoSpeciale);

    // Positional: the values must follow the declaration order of Copia. Two neighbouring strings
    // or keys swapped here would still compile and come back in each other's place.
    m_copia = Copia{m_sVia,          m_sCivico,     m_sCitta,         m_sProvincia,
                    m_sCAP,          m_sTelefono,   m_sFAX,           m_vDataConsegna,
                    m_vOraConsegna,  m_sngPeso,     m_iColli,         m_lIDAspetto,
                    m_lIDCausale,    m_lIDSpedizione, m_lIDPagamento, m_sAutElencoSpeciale,
                    m_sDocumElencoSpeciale, m_sDestElencoSpeciale};
    // this-> is needed because the parameters have the same names and hide the members.
    this->m_sngNewPeso = m_sngNewPeso;
    this->m_iNewColli = m_iNewColli;
    // Until save sets them, the results are the values passed in: exit, Esc
    // and the close box hand those back.
    cmdEsci_Click();
    exec();
}

// Shows a record from its key: valida gets an empty code and supplies code and description. If it
// throws, the error is reported and the field and its Tag stay as they were.
void frmDettaglioSpedizione::mostraChiave(int i, qint32 lRid)
{
    try {
        QString sCodice, sDescrizione;
        qint32 k = lRid;
        kFamiglia[i].valida(sCodice, sDescrizione, k);
        txtCodice[i]->setText(sCodice);
        // The Tag takes the key that was asked for, not k, which valida receives by reference and
        // could change.
        txtCodice[i]->setProperty("Tag", QString::number(lRid));
        lblCodice[i]->setText(sDescrizione);
    } catch (...) {
        static const char* const proc[4] = {"getInfoAspetto", "getInfoCausale", "getInfoSpedizione", "getInfoPagamento"};
        segnalaEccezione(kModulo, QLatin1String(proc[i]));
    }
}

qint32 frmDettaglioSpedizione::chiaveDi(int i) const
{
    return numeroIniziale(txtCodice[i]->property("Tag").toString());
}

// Lets the user pick a record, then loads it by key. The table name comes from the constant
// kFamiglia, not from typed text, so it can go straight into the statement.
void frmDettaglioSpedizione::cerca(int i)
{
    try {
        frmRicerca f(this);
        f.startMe(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM %1 ORDER BY DESCRIZIONE")
                      .arg(QLatin1String(kFamiglia[i].tabella)),
                  0, false, false, 2, QString(), QString(), false);
        const qint32 lRid = f.RID();
        if (lRid > 0) {
            QString sCodice, sDescrizione;
            qint32 k = lRid;
            kFamiglia[i].valida(sCodice, sDescrizione, k);
            txtCodice[i]->setText(sCodice);
            txtCodice[i]->setProperty("Tag", QString::number(k));
            lblCodice[i]->setText(sDescrizione);
            txtCodice[i]->setFocus();
        }
    } catch (...) {
        segnalaEccezione(kModulo, QLatin1String(kFamiglia[i].procCerca));
    }
}

// Brings the Tag into line with the typed text. Empty and unknown must stay apart, -1 against 0,
// because the results carry the difference to the caller.
void frmDettaglioSpedizione::esciDaCodice(int i)
{
    try {
        QString sCodice = txtCodice[i]->text();
        if (sCodice.isEmpty()) {
            txtCodice[i]->setProperty("Tag", QStringLiteral("-1"));
            lblCodice[i]->clear();
            return;
        }
        QString sDescrizione;
        qint32 lRid = 0;
        // sCodice is passed by reference too, so on success the field is rewritten with whatever
        // valida leaves in it.
        kFamiglia[i].valida(sCodice, sDescrizione, lRid);
        if (lRid > 0) {
            txtCodice[i]->setText(sCodice);
            txtCodice[i]->setProperty("Tag", QString::number(lRid));
            lblCodice[i]->setText(sDescrizione);
        } else {
            // The unknown code is wiped along with its description. Entering the emptied field and
            // leaving it again takes the branch above and turns this 0 into -1.
            txtCodice[i]->clear();
            txtCodice[i]->setProperty("Tag", QStringLiteral("0"));
            lblCodice[i]->clear();
        }
    } catch (...) {
        segnalaEccezione(kModulo, QLatin1String(kFamiglia[i].procEsci));
    }
}

bool frmDettaglioSpedizione::eventFilter(QObject* o, QEvent* e)
{
    for (int i = 0; i < 4; ++i) {
        if (o != txtCodice[i])
            continue;
        // The event still goes on to the field, which has its own loss of focus to handle. The
        // reason is not examined, so switching to another window runs the check too.
        if (e->type() == QEvent::FocusOut) {
            esciDaCodice(i);
        } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3) {
            cerca(i);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Tries bare digits first, then hours with optional minutes and seconds. No text fits both
// patterns, as the second allows at most two digits in a row. Seconds are accepted and dropped:
// "9:30:15" gives "09:30".
QString frmDettaglioSpedizione::formattaOra(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})(?:[.:,](\\d{1,2}))?(?:[.:,]\\d{1,2})?\\s*$"));
    static const QRegularExpression soloCifre(QStringLiteral("^\\s*(\\d{3,4})\\s*$"));
    int h = -1, m = 0;
    if (const auto c = soloCifre.match(s); c.hasMatch()) {
        // The last two digits are the minutes: "930" gives 930 / 100 = 9 and 930 % 100 = 30, hence
        // "09:30".
        const int n = c.captured(1).toInt();
        h = n / 100;
        m = n % 100;
    } else if (const auto x = re.match(s); x.hasMatch()) {
        h = x.captured(1).toInt();
        m = x.captured(2).isEmpty() ? 0 : x.captured(2).toInt();
    }
    // h is still -1 when neither pattern matched. "2460" gets here as hour 24 and is refused, as
    // is "9:75" for its minutes.
    if (h < 0 || h > 23 || m > 59)
        return QString();
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

// The parcels are checked before the results are touched, so a refusal leaves the passed values in
// place in case the user then exits.
void frmDettaglioSpedizione::cmdSalva_Click()
{
    // Parcels beyond the whole-number range are refused; the dialog stays.
    QString sColli = formattaIntero(txtColliCons->text());
    // The dots are thousands separators: "1.200" must become "1200" before the conversion.
    sColli.remove(u'.');
    bool ok = false;
    // Read as 64 bits so that the range test sees the true number: 40000 is refused here, where a
    // direct cast to 16 bits would give -25536.
    const qint64 colli = sColli.toLongLong(&ok);
    if (!ok || colli < std::numeric_limits<qint16>::min() || colli > std::numeric_limits<qint16>::max()) {
        MsgBox(QStringLiteral("Nr. Colli non valido: il massimo è %1.").arg(std::numeric_limits<qint16>::max()),
               MsgButtons::Ok, MsgIcon::Exclamation);
        txtColliCons->setFocus();
        return;
    }
    sVia = txtViaCons->text();
    sCivico = txtCivicoCons->text();
    sCitta = txtCittaCons->text();
    sProvincia = txtProvinciaCons->text();
    sCAP = txtCAPCons->text();
    sTelefono = txtTelefonoCons->text();
    sFAX = txtFaxCons->text();
    vDataConsegna = formattaData(txtDataCons->text());
    vOraConsegna = formattaOra(txtOraCons->text());
    // An empty weight, or one that is not a number, is 0.
    sngPeso = getValoreSingle(txtPesoCons->text());
    iColli = qint16(colli);
    // The index is the position in kFamiglia.
    lIdAspetto = chiaveDi(0);
    lIDCausale = chiaveDi(1);
    lIdSpedizione = chiaveDi(2);
    lIdPagamento = chiaveDi(3);
    sAutElencoSpeciale = txtAutElencoSpeciale->text();
    sDocumElencoSpeciale = txtDocumElencoSpeciale->text();
    sDestElencoSpeciale = txtDestElencoSpeciale->text();
    done(QDialog::Accepted);
}

// Serves two callers: startMe, to preset the results before the dialog opens, and the exit button,
// to restore them.
void frmDettaglioSpedizione::cmdEsci_Click()
{
    sVia = m_copia.sVia;
    sCivico = m_copia.sCivico;
    sCitta = m_copia.sCitta;
    sProvincia = m_copia.sProvincia;
    sCAP = m_copia.sCAP;
    sTelefono = m_copia.sTelefono;
    sFAX = m_copia.sFAX;
    vDataConsegna = m_copia.vDataConsegna;
    vOraConsegna = m_copia.vOraConsegna;
    sngPeso = m_copia.sngPeso;
    iColli = m_copia.iColli;
    lIdAspetto = m_copia.lIdAspetto;
    lIDCausale = m_copia.lIDCausale;
    lIdSpedizione = m_copia.lIdSpedizione;
    lIdPagamento = m_copia.lIdPagamento;
    sAutElencoSpeciale = m_copia.sAut;
    sDocumElencoSpeciale = m_copia.sDocum;
    sDestElencoSpeciale = m_copia.sDest;
    // In the call from startMe the dialog is not on screen yet, and done would announce a
    // rejection before it has opened.
    if (isVisible())
        done(QDialog::Rejected);
}

void frmDettaglioSpedizione::cmdAggiornaPesoColli_Click()
{
    const qint32 colli = numeroIniziale(txtColliCons->text());
    const float peso = getValoreSingle(txtPesoCons->text());
    if (colli == m_iNewColli && peso == m_sngNewPeso) {
        MsgBox(QStringLiteral("Peso e Colli sono già aggornati!"), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    const QString domanda = QStringLiteral("Aggiornare il Peso e i Colli con i nuovi valori?\r- Peso = ")
        + testoPeso(m_sngNewPeso) + QStringLiteral("\r- Colli = ") + QString::number(m_iNewColli);
    if (MsgBox(domanda, MsgButtons::YesNo, MsgIcon::Information) == MsgResult::Yes) {
        // Only the two fields change. The results follow on saving, so exit still hands back the
        // earlier figures.
        txtColliCons->setText(QString::number(m_iNewColli));
        txtPesoCons->setText(testoPeso(m_sngNewPeso));
    }
}
