/*
 * Asks in a modal window for the delivery and transport data of an accompanying document and
 * leaves the confirmed values in the dialog's members. startMe fills the fields and runs the
 * dialog until conferma or annulla ends it. Aspect, causal, shipping and payment are coded fields:
 * the box shows the code, its tag holds the record key and a label shows the description.
 * uscitaCodificato keeps these three in step, both when the field is left and after
 * cercaCodificato has picked a record. conferma takes the keys from the tags, not from the visible
 * codes, so the lookup of a field must have run before it reads them.
 */
#include "frmAddInfoFattura.h"

#include "CTextBox.h"
#include "client/startup/bValidaClient.h"
#include "common/bEditori.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/ui/bCampi.h"
#include "common/ui/bLunghezzeCampi.h"
#include "frmRicerca.h"
#include "platform/cMessages.h"

#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTime>
#include <QVBoxLayout>

#include <cfloat>
#include <cmath>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmAddInfoFattura");
// Both colours are in the 00BBGGRR order of CTextBox: 0xC0FFFF has red and green full, a pale
// yellow, and 0xC0FFC0 is a pale green.
constexpr qint32 kSfondo = 0xC0FFFF;
constexpr qint32 kFocus = 0xC0FFC0;

// The leading whole number of a text ("05" 5, "-1" -1, "" 0).
qint32 numeroIniziale(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const qint64 v = m.captured(1).toLongLong(&ok);
    // A number too long for 64 bits fails the conversion and one beyond 32 bits fails the range
    // test; both give 0, so "3000000000" reads as 0, the same as a text with no number.
    if (!ok || v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return 0;
    return qint32(v);
}

// The packages: empty is 0; otherwise a number that is not negative, halves
// to the even neighbour, within a 16-bit integer.
bool leggiColli(const QString& testo, qint16* pColli)
{
    const QString t = testo.trimmed();
    if (t.isEmpty()) {
        *pColli = 0;
        return true;
    }
    bool ok = false;
    // The whole text has to be a number in Italian form: "2,5" is read as 2.5, while "2x" is
    // refused.
    const double v = QLocale(QLocale::Italian).toDouble(t, &ok);
    if (!ok || !std::isfinite(v) || v < 0)
        return false;
    // Halves go to the even number: 2,5 becomes 2 and 3,5 becomes 4. The limit is tested after
    // rounding, so 32767,4 passes as 32767 while 32767,5 rounds to 32768 and is refused.
    const double r = std::rint(v);
    if (r > 32767)
        return false;
    *pColli = qint16(r);
    return true;
}

// The weight: "0" followed by the text, read with the decimal comma.
bool leggiPeso(const QString& testo, float* pPeso)
{
    bool ok = false;
    // The leading zero makes an empty field 0 and ",5" the number 0,5. It also turns "-1" into
    // "0-1", which is no number and is refused.
    const double v = QLocale(QLocale::Italian).toDouble(QStringLiteral("0") + testo.trimmed(), &ok);
    // The upper limit comes before the conversion to float, which is undefined in C++ for a value
    // beyond the float range.
    if (!ok || !std::isfinite(v) || v < 0 || v > double(FLT_MAX))
        return false;
    *pPeso = float(v);
    return true;
}

// Seven significant digits hide the noise of widening a float to double: 0.1f shows as "0,1" and
// not as "0,1000000015". QString::number always writes a point, so it is replaced by the comma
// that leggiPeso expects.
QString testoPeso(float v)
{
    QString s = QString::number(double(v), 'g', 7);
    return s.replace(u'.', u',');
}

} // namespace

// Builds the window once. The boxes come first, because the leaving checks, the wrappers and the
// grid all reach them through the members set here; the focus order comes last, when the widgets
// it links exist.
frmAddInfoFattura::frmAddInfoFattura(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Genera documento accompagnatorio "));
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // A field of a delivery column of the document takes no more than the
    // column holds (nor than the limit of its own, when it has one); the
    // others keep theirs.
    auto box = [this](const QString& nome, int lunghezza, const char* colonna = "") {
        auto* t = new QLineEdit(this);
        t->setObjectName(nome);
        // A length of 0 means the field has no limit of its own. When the result is 0 as well, the
        // box keeps Qt's default maximum length.
        const int n = lunghezzaLimitata(lunghezza, QStringLiteral("Movimenti"), QLatin1String(colonna));
        if (n > 0)
            t->setMaxLength(n);
        return t;
    };
    txtIndDest = box(QStringLiteral("txtIndDest"), 0, "VIACONS");
    txtCivicoDest = box(QStringLiteral("txtCivicoDest"), 5, "CIVICOCONS");
    txtCapDest = box(QStringLiteral("txtCapDest"), 5, "CAPCONS");
    txtCittaDest = box(QStringLiteral("txtCittaDest"), 50, "CITTACONS");
    txtProvDest = box(QStringLiteral("txtProvDest"), 2, "PROVINCIACONS");
    txtColli = box(QStringLiteral("txtColli"), 0);
    txtPeso = box(QStringLiteral("txtPeso"), 0);
    txtAspetto = box(QStringLiteral("txtAspetto"), 0);
    txtCausale = box(QStringLiteral("txtCausale"), 0);
    txtSpedizione = box(QStringLiteral("txtSpedizione"), 0);
    txtPagamento = box(QStringLiteral("txtPagamento"), 0);
    txtData = box(QStringLiteral("txtData"), 0);
    txtOra = box(QStringLiteral("txtOra"), 0, "ORACONS");
    txtAutElencoSpeciale = box(QStringLiteral("txtAutElencoSpeciale"), 50, "AUTELENCOSPECIALE");
    txtDocumElencoSpeciale = box(QStringLiteral("txtDocumElencoSpeciale"), 50, "DOCUMELENCOSPECIALE");
    txtDestElencoSpeciale = box(QStringLiteral("txtDestElencoSpeciale"), 50, "DESTELENCOSPECIALE");

    // The leaving checks of the coded fields, installed before their
    // wrappers (see cUscitaCampo).
    const Codificato codificati[] = {Aspetto, Causale, Spedizione, Pagamento};
    // Qt calls the event filter installed last first, so the wrapper added further down sees an
    // event before this check does. The lambda keeps its own copy of c, since the loop variable is
    // gone when the field is left.
    for (Codificato c : codificati)
        campo(c)->installEventFilter(new cUscitaCampo(this, [this, c](QLineEdit*) { uscitaCodificato(c); }));

    // These are wrapped as free text, the weight included: nothing filters its keys, and leggiPeso
    // judges it only on confirmation.
    for (QLineEdit* t : {txtIndDest, txtCivicoDest, txtCapDest, txtCittaDest, txtProvDest, txtPeso, txtAspetto,
                         txtCausale, txtSpedizione, txtPagamento, txtOra, txtAutElencoSpeciale,
                         txtDocumElencoSpeciale, txtDestElencoSpeciale})
        avvolgi(t);
    // Without the thousands separator a count of 1234 stays "1234" instead of becoming "1.234".
    avvolgi(txtColli, CTextBox::Intero)->sepMigliaia(false);
    avvolgi(txtData, CTextBox::Data);

    auto descrizione = [this](const QString& nome) {
        auto* l = new QLabel(this);
        l->setObjectName(nome);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(260);
        return l;
    };
    lblAspetto = descrizione(QStringLiteral("lblAspetto"));
    lblCausale = descrizione(QStringLiteral("lblCausale"));
    lblSpedizione = descrizione(QStringLiteral("lblSpedizione"));
    lblPagamento = descrizione(QStringLiteral("lblPagamento"));

    auto cerca = [this](const QString& nome, const QString& testo) {
        auto* b = new QPushButton(testo, this);
        b->setObjectName(nome);
        // In a dialog, Enter can press an auto-default button; the search buttons are kept out of
        // that, so it cannot open a search by itself.
        b->setAutoDefault(false);
        // Taken by a click (the code field is left first), not by Tab.
        b->setFocusPolicy(Qt::ClickFocus);
        b->setMinimumWidth(110);
        return b;
    };
    cmdAspetto = cerca(QStringLiteral("cmdAspetto"), QStringLiteral("Aspetto"));
    cmdCausale = cerca(QStringLiteral("cmdCausale"), QStringLiteral("Causale T."));
    cmdSpedizione = cerca(QStringLiteral("cmdSpedizione"), QStringLiteral("Spedizione"));
    cmdPagamento = cerca(QStringLiteral("cmdPagamento"), QStringLiteral("Pagamento"));
    connect(cmdAspetto, &QPushButton::clicked, this, [this] { cercaCodificato(Aspetto); });
    connect(cmdCausale, &QPushButton::clicked, this, [this] { cercaCodificato(Causale); });
    connect(cmdSpedizione, &QPushButton::clicked, this, [this] { cercaCodificato(Spedizione); });
    connect(cmdPagamento, &QPushButton::clicked, this, [this] { cercaCodificato(Pagamento); });

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    for (QPushButton* b : {cmdOK, cmdAnnulla}) {
        b->setAutoDefault(true);
        b->setMinimumSize(110, 36);
    }
    connect(cmdOK, &QPushButton::clicked, this, &frmAddInfoFattura::conferma);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmAddInfoFattura::annulla);

    auto* g = new QGridLayout;
    // The row counter moves on with the r++ of the last widget of each row. A widget added at the
    // end of a row has to take over that increment, or it lands on the row below.
    int r = 0;
    auto didascalia = [this](const QString& t) { return new QLabel(t, this); };
    g->addWidget(didascalia(QStringLiteral("Indirizzo Dest.")), r, 0);
    g->addWidget(txtIndDest, r++, 1, 1, 3);
    g->addWidget(didascalia(QStringLiteral("Civico")), r, 0);
    g->addWidget(txtCivicoDest, r, 1);
    g->addWidget(didascalia(QStringLiteral("C.A.P.")), r, 2);
    g->addWidget(txtCapDest, r++, 3);
    g->addWidget(didascalia(QStringLiteral("Città")), r, 0);
    g->addWidget(txtCittaDest, r, 1);
    g->addWidget(didascalia(QStringLiteral("Prov.")), r, 2);
    g->addWidget(txtProvDest, r++, 3);
    g->addWidget(didascalia(QStringLiteral("Nr. Colli")), r, 0);
    g->addWidget(txtColli, r, 1);
    g->addWidget(didascalia(QStringLiteral("Peso Kg.")), r, 2);
    g->addWidget(txtPeso, r++, 3);
    // One row for each coded field, in the order of codificati: search button, code, then the
    // description across two columns.
    for (Codificato c : codificati) {
        QPushButton* b = c == Aspetto ? cmdAspetto : c == Causale ? cmdCausale : c == Spedizione ? cmdSpedizione
                                                                                                   : cmdPagamento;
        g->addWidget(b, r, 0);
        g->addWidget(campo(c), r, 1);
        g->addWidget(etichetta(c), r++, 2, 1, 2);
    }
    g->addWidget(didascalia(QStringLiteral("Data")), r, 0);
    g->addWidget(txtData, r, 1);
    g->addWidget(didascalia(QStringLiteral("Ora")), r, 2);
    g->addWidget(txtOra, r++, 3);
    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    g->addWidget(linea, r++, 0, 1, 4);
    g->addWidget(didascalia(QStringLiteral("Autorizzazione")), r, 0);
    g->addWidget(txtAutElencoSpeciale, r++, 1, 1, 3);
    g->addWidget(didascalia(QStringLiteral("Docum. riconoscim.")), r, 0);
    g->addWidget(txtDocumElencoSpeciale, r++, 1, 1, 3);
    g->addWidget(didascalia(QStringLiteral("Destinazione")), r, 0);
    g->addWidget(txtDestElencoSpeciale, r++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdAnnulla);
    auto* l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(pulsanti);

    // Focus order: Annulla first, the delivery data, the codes, date and
    // time, OK, then the special list and the payment.
    QWidget* ordine[] = {cmdAnnulla,   txtIndDest,  txtCivicoDest,         txtCapDest,
                         txtCittaDest, txtProvDest, txtColli,              txtPeso,
                         txtAspetto,   txtCausale,  txtSpedizione,         txtData,
                         txtOra,       cmdOK,       txtDestElencoSpeciale, txtDocumElencoSpeciale,
                         txtAutElencoSpeciale, txtPagamento};
    // Each call places one widget right after the one before it, so the chain has to be built from
    // the front. The search buttons are absent because they do not take the focus by Tab.
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
}

frmAddInfoFattura::~frmAddInfoFattura() = default;

// Gives a box the till's field behaviour and colours. The wrapper is a child of the dialog and is
// freed with it; it is returned so that the caller can set further options on it.
CTextBox* frmAddInfoFattura::avvolgi(QLineEdit* box, int iTipo)
{
    auto* w = new CTextBox(this);
    w->textBoxRef(box);
    w->txtBGColor(kSfondo);
    w->txtGotFocusColor(kFocus);
    // Kind 0 is what a new wrapper already has, free text, so there is nothing to set.
    if (iTipo)
        w->txtType(iTipo);
    return w;
}

// Maps a coded field to its box, as etichetta does to its label. A new Codificato value needs a
// case in both, and an entry in the routine and tabella arrays that are indexed by it.
QLineEdit* frmAddInfoFattura::campo(Codificato c) const
{
    switch (c) {
    case Aspetto:
        return txtAspetto;
    case Causale:
        return txtCausale;
    case Spedizione:
        return txtSpedizione;
    case Pagamento:
        return txtPagamento;
    }
    return nullptr;
}

QLabel* frmAddInfoFattura::etichetta(Codificato c) const
{
    switch (c) {
    case Aspetto:
        return lblAspetto;
    case Causale:
        return lblCausale;
    case Spedizione:
        return lblSpedizione;
    case Pagamento:
        return lblPagamento;
    }
    return nullptr;
}

// Loads the starting values, looks up the payment from its key and blocks in exec until the window
// is closed. Date and time are those of the moment of the call. The caller has to look at bAnnulla
// before using the other members, because a cancelled run leaves them as they were.
void frmAddInfoFattura::startMe(const QString& m_sIndDest, const QString& m_sCivicoDest, const QString& m_sCapDest,
                                const QString& m_sCittaDest, const QString& m_sProvinciaDest, qint16 m_iNewColli,
                                float m_sngNewPeso, qint32 m_lIDPagamento, const QString& m_sAutElencoSpeciale,
                                const QString& m_sDocumElencoSpeciale, const QString& m_sDestElencoSpeciale)
{
    // Set before the window opens, so that any way out other than a successful conferma counts as
    // cancelled.
    bAnnulla = true;
    // A window used again starts as a new one.
    for (Codificato c : {Aspetto, Causale, Spedizione, Pagamento}) {
        campo(c)->clear();
        // Emptying the text alone would not do: with an empty code uscitaCodificato goes by the
        // key in the tag, and would bring back the record of the previous run.
        setTag(campo(c), QString());
        etichetta(c)->clear();
    }
    txtIndDest->setText(m_sIndDest);
    txtData->setText(formattaData(QDate::currentDate()));
    txtOra->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    txtCivicoDest->setText(m_sCivicoDest);
    txtCapDest->setText(m_sCapDest);
    txtCittaDest->setText(m_sCittaDest);
    txtProvDest->setText(m_sProvinciaDest);
    txtPeso->setText(testoPeso(m_sngNewPeso));
    txtColli->setText(QString::number(m_iNewColli));
    // The payment arrives as a key without a code. With the box empty, the call that follows looks
    // it up by this key and fills in code and description; a key of 0 or less leaves both empty
    // and the tag at "-1".
    setTag(txtPagamento, QString::number(m_lIDPagamento));
    uscitaCodificato(Pagamento);
    txtAutElencoSpeciale->setText(m_sAutElencoSpeciale);
    txtDocumElencoSpeciale->setText(m_sDocumElencoSpeciale);
    txtDestElencoSpeciale->setText(m_sDestElencoSpeciale);
    exec();
}

// Brings code, key and description of a coded field into line. A code in the box wins and the old
// key is ignored; with an empty box a positive key in the tag is looked up instead; with neither,
// the tag becomes "-1" and the label is emptied. If the lookup throws, the error is reported and
// box, tag and label stay as they were, since they are written only after it.
void frmAddInfoFattura::uscitaCodificato(Codificato c)
{
    // Indexed by Codificato, so the names must stay in the order of its values; they only tell the
    // error report which field failed.
    static const char* const routine[] = {"txtAspetto_LostFocus", "txtCausale_LostFocus", "txtSpedizione_LostFocus",
                                          "txtPagamento_LostFocus"};
    QLineEdit* t = campo(c);
    QLabel* l = etichetta(c);
    try {
        QString codice = t->text();
        QString descrizione;
        // The payment has a branch of its own because its key is handled as text, while the other
        // three use a 32-bit number. The rules are the same.
        if (c == Pagamento) {
            QString chiave;
            if (codice.isEmpty())
                chiave = QString::number(numeroIniziale(tag(t)));
            if (!codice.isEmpty() || numeroIniziale(chiave) > 0) {
                validaPagamento(codice, descrizione, chiave);
                setTag(t, chiave);
                t->setText(codice);
                l->setText(descrizione);
            } else {
                setTag(t, QStringLiteral("-1"));
                l->clear();
            }
            return;
        }
        qint32 chiave = 0;
        // Read only for an empty box. An empty tag, or the "-1" of a field without a record, stays
        // below 1 and leads to the clearing branch.
        if (codice.isEmpty())
            chiave = numeroIniziale(tag(t));
        if (!codice.isEmpty() || chiave >= 1) {
            switch (c) {
            case Aspetto:
                validaAspetto(codice, descrizione, chiave);
                break;
            case Causale:
                validaCausaleTrasporto(codice, descrizione, chiave);
                break;
            default:
                validaSpedizione(codice, descrizione, chiave);
                break;
            }
            // All three are written back from what the lookup left in the variables, so a search
            // by key also fills in the code.
            setTag(t, QString::number(chiave));
            t->setText(codice);
            l->setText(descrizione);
        } else {
            setTag(t, QStringLiteral("-1"));
            l->clear();
        }
    } catch (...) {
        // Reported under the window's own name: the program's module name
        // belongs to the till's modules.
        segnalaEccezione(kModulo, QString::fromLatin1(routine[c]), QString());
    }
}

// Lets the user pick a record from the table of the field and then goes through uscitaCodificato,
// so that a picked record and a typed code fill the field in the same way.
void frmAddInfoFattura::cercaCodificato(Codificato c)
{
    static const char* const routine[] = {"cmdAspetto_Click", "cmdCausale_Click", "cmdSpedizione_Click",
                                          "cmdPagamento_Click"};
    static const char* const tabella[] = {"AspettoEsteriore", "CausaliTrasporto", "Spedizioni", "Pagamenti"};
    try {
        // The box has to be empty for the picked key to count, because uscitaCodificato prefers a
        // code over the key.
        campo(c)->clear();
        frmRicerca f(this);
        f.startMe(QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM ") + QString::fromLatin1(tabella[c]),
                  QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), false, false, 0, false, QString(), 0,
                  -1, -1);
        if (f.sRid.isEmpty())
            return; // cancelled: the previous record stays in the tag
        // The last character of sRid is cut off before the leading number is read: "12" followed
        // by one more character gives 12.
        const qint32 chiave = numeroIniziale(f.sRid.left(f.sRid.size() - 1));
        setTag(campo(c), QString::number(chiave));
        uscitaCodificato(c);
    } catch (...) {
        segnalaEccezione(kModulo, QString::fromLatin1(routine[c]), QString());
    }
}

// Checks the two numeric fields and only then copies the fields into the members. On an error it
// lists the wrong fields in one message and leaves the window open, with bAnnulla still true and
// the members untouched.
void frmAddInfoFattura::conferma()
{
    // A field being typed in is left first, so that its lookup has run.
    if (QWidget* f = focusWidget(); f && f != cmdOK)
        cmdOK->setFocus();
    // Held in locals until both checks have passed, so that a wrong weight does not leave a new
    // package count behind.
    qint16 colli = 0;
    float peso = 0;
    QStringList errori;
    if (!leggiColli(txtColli->text(), &colli))
        errori << rigaErrato(QStringLiteral("Nr. Colli"));
    if (!leggiPeso(txtPeso->text(), &peso))
        errori << rigaErrato(QStringLiteral("Peso Kg."));
    if (!errori.isEmpty()) {
        MsgBox(messaggioAttenzione(errori), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    bAnnulla = false;
    sIndDest = txtIndDest->text();
    sCivicoDest = txtCivicoDest->text();
    sCapDest = txtCapDest->text();
    sCittaDest = txtCittaDest->text();
    sProvDest = txtProvDest->text();
    iColli = colli;
    sngPeso = peso;
    // The "0" in front turns the "no record" mark into 0: "-1" becomes "0-1", whose leading number
    // is 0, while "12" becomes "012" and still gives 12. An empty tag gives 0 too.
    lIDAspetto = numeroIniziale(QStringLiteral("0") + tag(txtAspetto));
    lIDCausale = numeroIniziale(QStringLiteral("0") + tag(txtCausale));
    lIDSpedizione = numeroIniziale(QStringLiteral("0") + tag(txtSpedizione));
    lIDPagamento = numeroIniziale(QStringLiteral("0") + tag(txtPagamento));
    sAutElencoSpeciale = txtAutElencoSpeciale->text();
    sDocumElencoSpeciale = txtDocumElencoSpeciale->text();
    sDestElencoSpeciale = txtDestElencoSpeciale->text();
    sData = txtData->text();
    sOra = txtOra->text();
    hide();
    QDialog::done(Accepted);
}

// Closes without touching bAnnulla, which startMe has already set to true. It calls QDialog::done
// rather than reject, because reject is overridden below to come back here.
void frmAddInfoFattura::annulla()
{
    hide();
    QDialog::done(Rejected);
}

// Qt calls this for the Escape key, which so ends the window in the same way as the Annulla
// button.
void frmAddInfoFattura::reject()
{
    annulla();
}

void frmAddInfoFattura::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set at each showing, since a window used again would otherwise keep the focus where it was
    // last. Until the user moves on, Enter therefore cancels.
    cmdAnnulla->setFocus();
}

} // namespace client
