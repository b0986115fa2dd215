/*
 * Supplies the payment-specific steps of the record-editor frame: reading, checking, saving,
 * deleting and printing one entry of the causal gCausalePagVb. The customer's key lives in the tag
 * of txtAnagrafica, not in its text; balance, checks, saving and statement all take it from there
 * through chiaveCliente. m_sNumeroRicordato decides whether leaving the number field loads an
 * entry. Searches, chooser and statement go through replaceable functions when these are set,
 * otherwise through the real windows.
 */
#include "client/windows/ui/frmPagamenti.h"

#include "client/startup/bValidaClient.h"
#include "client/startup/ui/CTextBox.h"
#include "client/startup/ui/frmRicerca.h"
#include "client/windows/bPagamentiVB.h"
#include "client/windows/ui/bSchedeVB.h"
#include "client/windows/ui/frmEstrattoContoVB.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/frmSelectElement.h"
#include "platform/cMessages.h"
#include "printing/ui/bStampa.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>

#include <limits>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmPagamenti");
const QString kAuto = QStringLiteral("(Auto)");

cImpostazioniEditor impostazioniPagamentiVB()
{
    return impostazioniSchedaVB(kModulo, QStringLiteral("PrimaNota"), QStringLiteral("Incasso"), QStringLiteral("DESCRIZIONE"));
}

// Pads with zeros to four digits and cuts nothing: 7 becomes "0007", 12345 stays "12345". The
// number field is compared as text, so what is shown and what is remembered must both pass through
// here.
QString quattroCifre(qint64 n)
{
    return QString::number(n).rightJustified(4, u'0');
}

QLabel* riquadro(const char* nome)
{
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

// The connection goes back to the pool however the load ends.
struct cRilasciaConnessione {
    ~cRilasciaConnessione() { ado().disconnect(); }
};

// The row of the fields' grid that holds the field, or -1.
int rigaDi(QGridLayout* g, QWidget* campo)
{
    // Fields are looked for only inside a layout in column 1; a widget placed directly in the grid
    // is not found.
    for (int r = 0; r < g->rowCount(); ++r)
        if (QLayoutItem* it = g->itemAtPosition(r, 1))
            if (QLayout* l = it->layout(); l && l->indexOf(campo) >= 0)
                return r;
    return -1;
}

} // namespace

frmPagamenti::frmPagamenti(QWidget* parent) : cEditorRecord(impostazioniPagamentiVB()), m_mForm(parent)
{
    // Qt::Window keeps this a window of its own; with a parent and no such flag it would be drawn
    // inside the bill window.
    if (parent)
        setParent(parent, windowFlags() | Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setTopMost(this, true);

    // Both names point to the same widget, so whatever the frame does with its code field happens
    // to the number.
    txtNumero = txtCodice;
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    cmdSfoglia->setText(QStringLiteral("&PROG."));
    cmdSfoglia->setIcon(QIcon());
    static const char* const kDidascalie[5] = {"&NUOVO (F2)", "SA&LVA (F5)", "CANCELLA (F7)", "&AGGIORNA (F11)",
                                               "&STAMPA (F12)"};
    for (int i = 0; i < 5; ++i) {
        cmdCommand[i]->setText(QString::fromLatin1(kDidascalie[i]));
        cmdCommand[i]->setToolTip(QString());
    }

    txtData = new QLineEdit;
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setFixedWidth(txtData->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
    txtAnagrafica = new QLineEdit;
    txtAnagrafica->setObjectName(QStringLiteral("txtAnagrafica"));
    txtAnagrafica->setMaxLength(20);
    txtAnagrafica->setFixedWidth(txtAnagrafica->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    lblAnagrafica = riquadro("lblAnagrafica");
    cmdSfogliaCliente = new QPushButton(QStringLiteral("&CODICE"));
    cmdSfogliaCliente->setObjectName(QStringLiteral("cmdSfoglia1"));
    // Click focus keeps the button out of the Tab chain, so Tab leads from the customer straight
    // to the description.
    cmdSfogliaCliente->setFocusPolicy(Qt::ClickFocus);
    cmdSfogliaCliente->setAutoDefault(false);
    txtImporto = new QLineEdit;
    txtImporto->setObjectName(QStringLiteral("txtImporto"));
    txtImporto->setMaxLength(20);
    txtImporto->setFixedWidth(txtImporto->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
    lblSaldo = riquadro("lblSaldo");
    lblSaldo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSaldo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    lblSaldo->setFixedWidth(txtImporto->width());
    lblSaldo->setToolTip(QStringLiteral("Doppio Click per visualizzare l'Estratto Conto"));
    // QLabel has no double-click signal, so eventFilter catches the event and calls
    // lblSaldo_DblClick.
    lblSaldo->installEventFilter(this);

    // The fields in the order the cashier fills them: the date beside the
    // number, then the customer; the frame's description moves below it.
    if (QLayoutItem* it = griglia()->itemAtPosition(rigaDi(griglia(), txtNumero), 1))
        if (auto* riga = qobject_cast<QHBoxLayout*>(it->layout())) {
            auto* etichetta = new QLabel(QStringLiteral("DATA"));
            etichetta->setBuddy(txtData);
            // Each insert goes just before the row's last item, which therefore stays last. In a
            // row of three items the spacing, the label and the date land at positions 2, 3 and 4.
            riga->insertSpacing(riga->count() - 1, 8);
            riga->insertWidget(riga->count() - 1, etichetta);
            riga->insertWidget(riga->count() - 1, txtData);
        }
    const int iRigaDesc = rigaDi(griglia(), txtDescrizione);
    QLayoutItem* etichettaDesc = griglia()->itemAtPosition(iRigaDesc, 0);
    QLayoutItem* rigaDesc = griglia()->itemAtPosition(iRigaDesc, 1);
    // removeItem only detaches the item and leaves its ownership to the caller. Both items must be
    // put back below, or they would leak and the description would lose its place in the layout.
    if (etichettaDesc)
        griglia()->removeItem(etichettaDesc);
    if (rigaDesc)
        griglia()->removeItem(rigaDesc);
    aggiungiRiga({{QStringLiteral("CLIENTE"), txtAnagrafica}, {QString(), cmdSfogliaCliente}, {QString(), lblAnagrafica}});
    // Read after the customer row has been added, so it is the index of the first row below it.
    // The grid does not shrink when items are removed; the description's old row just stays empty.
    const int r = griglia()->rowCount();
    if (etichettaDesc)
        griglia()->addItem(etichettaDesc, r, 0);
    if (rigaDesc)
        griglia()->addItem(rigaDesc, r, 1);
    aggiungiRiga({{QStringLiteral("IMPORTO"), txtImporto}});
    aggiungiRiga({{QStringLiteral("SALDO AGGIORNATO"), lblSaldo}});

    auto* uscita = new cUscitaCampo(this, [this](QLineEdit* box) {
        // The field can also lose focus while the window is closing or hidden; the lookup must not
        // run then.
        if (!isChiuso() && isVisible() && box == txtAnagrafica)
            txtAnagrafica_LostFocus();
    });
    txtAnagrafica->installEventFilter(uscita);

    // The till's wrappers: colours for all four, kinds for three; keypad
    // mode off, as in every record window of the till.
    struct Legame {
        QLineEdit* box;
        int tipo;
        bool migliaia;
    };
    for (const Legame& l : {Legame{txtNumero, CTextBox::Intero, false}, Legame{txtData, CTextBox::Data, false},
                            Legame{txtAnagrafica, 0, true}, Legame{txtImporto, CTextBox::Decimale, true}}) {
        auto* w = new CTextBox(this);
        w->textBoxRef(l.box);
        w->txtBGColor(0xC0FFFF);
        w->txtGotFocusColor(0xC0FFC0);
        w->usaTastierino(false);
        w->sepMigliaia(l.migliaia);
        // The customer field gets no kind: its code may hold more than digits, and mostraCliente
        // shows such a code as it is.
        if (l.tipo != 0)
            w->txtType(l.tipo);
        m_caselle << w;
    }
    // The number is the frame's code field, which keeps the frame's width;
    // an integer field aligns right.
    txtNumero->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    connect(cmdSfogliaCliente, &QPushButton::clicked, this, [this] { cmdSfoglia_Click(1); });
}

frmPagamenti::~frmPagamenti() = default;

void frmPagamenti::startMe(QWidget* mForm, qint32 lRid, bool bNuovo, qint32 iMinuscolo, const QString& sName)
{
    Q_UNUSED(bNuovo);
    Q_UNUSED(iMinuscolo);
    Q_UNUSED(sName);
    // Without a form the parent given to the constructor stays in use for the print and the
    // statement.
    if (mForm)
        m_mForm = mForm;
    apri(lRid, false);
    // Each pair starts with the widget that ended the pair before, which is how Qt builds one
    // continuous chain. The description is made by the frame before the date and the customer, so
    // creation order would not match the order of filling.
    QWidget::setTabOrder(txtNumero, txtData);
    QWidget::setTabOrder(txtData, txtAnagrafica);
    QWidget::setTabOrder(txtAnagrafica, txtDescrizione);
    QWidget::setTabOrder(txtDescrizione, txtImporto);
    QWidget::setTabOrder(txtImporto, cmdCommand[0]);
    txtNumero->setFocus(Qt::OtherFocusReason);
}

// Gives -1 when the tag is not a plain number. A code that validaAnagrafica empties leaves 0 in
// the tag, so callers can get either -1 or 0 for no customer.
qint32 frmPagamenti::chiaveCliente() const
{
    const QString t = tag(txtAnagrafica);
    return soloCifreVB(t) ? numeroVB(t) : -1;
}

// The title depends on the name label, not on the argument, so the label must be filled before the
// frame asks for the caption.
QString frmPagamenti::didascalia(const QString&) const
{
    return lblAnagrafica->text().isEmpty() ? QStringLiteral("Incasso")
                                           : QStringLiteral("Incasso: ") + lblAnagrafica->text();
}

// ---------------------------------------------------------------------------
// Loading

void frmPagamenti::pulisciCampi()
{
    // With the field also at "(Auto)", leaving it finds no difference and loads nothing.
    m_sNumeroRicordato = kAuto;
    lblAnagrafica->clear();
    txtData->setText(formattaData(QDate::currentDate()));
    txtAnagrafica->clear();
    // Clearing the text does not touch the tag; without this a new entry would be saved on the
    // previous customer.
    setTag(txtAnagrafica, QStringLiteral("-1"));
    txtImporto->clear();
    lblSaldo->clear();
    // There is nothing to print until an entry has been read or saved; leggiRecord and
    // scriviRecord enable the button again.
    cmdCommand[4]->setEnabled(false);
}

// Fills the window from one entry and returns its key, or 0 when none was loaded. Returns before
// the clearing step leave the window as it was; later ones leave it cleared, with the number at
// "(Auto)".
qint32 frmPagamenti::leggiRecord(qint32 lRid, const QString& sCodice)
{
    // A key wins over a number. Key 35 with code "12" searches by key alone; key 0 with "12"
    // searches number 12; key 0 with "(Auto)" gives 0 and returns before any query.
    const qint32 lProg = lRid >= 1 ? 0 : (soloCifreVB(sCodice) ? numeroVB(sCodice) : 0);
    if (lRid < 1 && lProg < 1)
        return 0;
    const cSqlIncasso q = sqlIncassi(lRid, lProg, gCausalePagVb);
    // Declared before the recordset so that it is destroyed after it: the connection is given back
    // only once rs is gone.
    cRilasciaConnessione rilascio;
    RecordsetPtr rs = ado().getNewRecordset(q.sql, q.valori, kModulo + QStringLiteral(".showData"));
    if (!rs)
        return 0;
    // The window is cleared also when nothing matches.
    lblRID->setText(QStringLiteral("-1"));
    txtNumero->setText(kAuto);
    txtDescrizione->clear();
    pulisciCampi();
    setWindowTitle(didascalia(QString()));
    if (rs->isEOF()) {
        chiudiRecordset(rs);
        return 0;
    }
    // One number can match several entries, so the cashier picks one, and the code below reads
    // whichever row the recordset is left standing on.
    if (rs->RecordCount() > 1) {
        // The chooser covers the window only while it is open.
        setTopMost(this, false);
        // Override cursors form a stack: the arrow is pushed over an hourglass already shown, and
        // the matching restore brings the hourglass back for the rest of the load.
        const bool clessidra = QApplication::overrideCursor() != nullptr;
        if (clessidra)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        bool scelto = false;
        if (m_scelta) {
            scelto = m_scelta(*rs, colonneSceltaIncasso());
        } else {
            frmSelectElement f(this);
            f.startMe(*rs, colonneSceltaIncasso() + u'|', false, false);
            scelto = f.bSelected();
        }
        if (clessidra)
            QApplication::restoreOverrideCursor();
        setTopMost(this, true);
        // The window was cleared before the choice, so giving up leaves it empty rather than on
        // the entry shown earlier.
        if (!scelto || rs->isEOF()) {
            chiudiRecordset(rs);
            return 0;
        }
    }
    const qint32 trovata = qint32(rs->integer(QStringLiteral("RID")));
    txtNumero->setText(quattroCifre(rs->integer(QStringLiteral("PROGRESSIVO"))));
    // Remembered in its padded form, so leaving the field unchanged does not read the entry again.
    m_sNumeroRicordato = txtNumero->text();
    txtData->setText(formattaData(rs->value(QStringLiteral("DATA"))));
    txtAnagrafica->setText(quattroCifre(rs->integer(QStringLiteral("NUMERO"))));
    // The tag must be set before mostraSaldo, which takes the customer from it.
    setTag(txtAnagrafica, QString::number(rs->integer(QStringLiteral("FK_ANAGRAFE"))));
    txtImporto->setText(formattaImporto(rs->value(QStringLiteral("IMPORTO")), 2));
    txtDescrizione->setText(rs->text(QStringLiteral("DESCRIZIONE")));
    lblAnagrafica->setText(rs->text(QStringLiteral("DENOMINAZIONE")));
    chiudiRecordset(rs);
    mostraSaldo();
    cmdCommand[4]->setEnabled(true);
    return trovata;
}

// Works from the key in the tag, so it must run after every setTag whose customer's balance is to
// be shown.
void frmPagamenti::mostraSaldo()
{
    lblSaldo->setText(formattaImporto(QVariant::fromValue(saldoIncasso(chiaveCliente())), 2));
}

// Loads an entry only when the number differs from the remembered one. With "0012" remembered,
// typing "12" is padded to "0012" and nothing happens; typing "15" asks for number 15; typing "0"
// or letters puts "(Auto)" back.
void frmPagamenti::esciDaCodice()
{
    const QString testo = txtNumero->text().trimmed();
    const bool numero = soloCifreVB(testo);
    if (numero)
        txtNumero->setText(quattroCifre(numeroVB(testo)));
    if (txtNumero->text() == m_sNumeroRicordato)
        return;
    if (!numero || numeroVB(testo) <= 0) {
        // Nothing to load: an entry shown stays, and saving still changes it.
        txtNumero->setText(kAuto);
        return;
    }
    // Key 0 leaves the number as the only search term, and it goes without the padding zeros.
    showData(0, QString::number(numeroVB(testo)));
}

// ---------------------------------------------------------------------------
// The customer

void frmPagamenti::mostraCliente(const QString& sCodice, const QString& sNome, qint32 lCliente)
{
    // A code of digits is padded, so "7" shows as "0007"; any other code is shown unchanged, and
    // an empty one empties the field.
    txtAnagrafica->setText(sCodice.isEmpty() ? QString() : (soloCifreVB(sCodice) ? quattroCifre(numeroVB(sCodice)) : sCodice));
    setTag(txtAnagrafica, QString::number(lCliente));
    lblAnagrafica->setText(sNome);
    mostraSaldo();
}

// Turns the typed code into a customer. It runs from an event filter, and Qt does not support
// exceptions passing through its event handling, so they are stopped and reported here.
void frmPagamenti::txtAnagrafica_LostFocus()
{
    try {
        QString sCodice = txtAnagrafica->text().trimmed();
        if (sCodice.isEmpty()) {
            setTag(txtAnagrafica, QStringLiteral("-1"));
            lblAnagrafica->clear();
            return;
        }
        QString sNome;
        qint32 lCliente = 0;
        // All three arguments are passed to be changed: the code goes in, and code, name and key
        // come back. A code that comes back empty means no customer, so name and key are reset
        // before showing.
        validaAnagrafica(sCodice, sNome, lCliente);
        if (sCodice.isEmpty()) {
            lCliente = 0;
            sNome.clear();
        }
        mostraCliente(sCodice, sNome, lCliente);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("txtAnagrafica_LostFocus"));
    }
}

// ---------------------------------------------------------------------------
// Searches

qint32 frmPagamenti::cerca(const QString& sSql, const QVariantList& valori, const QString& sCampo,
                           const QString& sOrdine, int iPosOrdine, bool bDesc, const QString& sColonne)
{
    if (m_ricerca)
        return m_ricerca(sSql, valori, sCampo, sOrdine, iPosOrdine, bDesc, sColonne);
    client::frmRicerca f(this);
    // The statement's values must be in place before startMe, which receives only the text of the
    // query.
    f.parametriBase = valori;
    f.startMe(sSql, sCampo, sOrdine, false, false, iPosOrdine, bDesc, sColonne);
    // The chosen key can come with separators: "42|" becomes 42. Zero or a negative value counts
    // as nothing chosen.
    const qint32 lRid = qint32(valTesto(QString(f.sRid).remove(u'|')));
    return lRid > 0 ? lRid : 0;
}

// Gives only the text of the statement. cercaRecord builds the same query again, because it also
// needs the values bound to it.
QString frmPagamenti::sqlRicerca() const
{
    return sqlRicercaIncassi(gCausalePagVb, gClientePredefinito, QDate::currentDate().year()).sql;
}

qint32 frmPagamenti::cercaRecord(const QString&)
{
    const cSqlIncasso q = sqlRicercaIncassi(gCausalePagVb, gClientePredefinito, QDate::currentDate().year());
    const qint32 lRid = cerca(q.sql, q.valori, QStringLiteral("DESCRIZIONE"), QStringLiteral("PROGRESSIVO"), 1, true,
                              colonneRicercaIncassi());
    if (lRid > 0)
        return lRid;
    // Nothing chosen: the entry shown is read again, a new one stays new.
    txtNumero->setFocus(Qt::OtherFocusReason);
    return chiave();
}

// Index 0 goes to the frame's entry search and index 1 to the customer search; other values do
// nothing.
void frmPagamenti::cmdSfoglia_Click(int iIndex)
{
    try {
        if (iIndex == 0) {
            sfoglia();
            return;
        }
        if (iIndex != 1)
            return;
        const cSqlIncasso q = sqlRicercaClientiIncasso(gClientePredefinito);
        const qint32 lRid = cerca(q.sql, q.valori, QStringLiteral("DENOMINAZIONE"), QStringLiteral("DENOMINAZIONE"), 0,
                                  false, QString());
        if (lRid > 0) {
            QString sCodice, sNome;
            qint32 lCliente = lRid;
            // Here the lookup starts from the key with an empty code, the reverse of
            // txtAnagrafica_LostFocus, which starts from the code with key 0.
            validaAnagrafica(sCodice, sNome, lCliente);
            mostraCliente(sCodice, sNome, lCliente);
        }
        // The focus goes back to the customer even when nothing was chosen; leaving the field
        // later checks its code again.
        txtAnagrafica->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

// ---------------------------------------------------------------------------
// Saving and deleting

void frmPagamenti::controllaCampi(QStringList& righe)
{
    // The customer is judged by the key in the tag, so a typed code that was not resolved does not
    // count as one.
    righe << righeObbligatorieIncasso(chiaveCliente(), txtData->text());
}

// Returns the key of the saved entry, or 0 when nothing was saved. A date that cannot be read
// stops here, before salvaIncasso is called.
qint32 frmPagamenti::scriviRecord(qint32 lRid)
{
    const std::optional<QDateTime> data = leggiDataOra(txtData->text().trimmed());
    if (!data)
        return 0;
    const cEsitoIncasso e = salvaIncasso(lRid, gCausalePagVb, chiaveCliente(), txtDescrizione->text(),
                                         getValoreCurrency(txtImporto->text()), data->date());
    if (e.lRid < 1)
        return 0;
    // Only a new entry needs its number shown, because salvaIncasso has just assigned it. Printing
    // becomes possible now that there is a key.
    if (lRid <= 0) {
        // The remembered number stays "(Auto)": leaving the field loads the
        // entry again by its number.
        txtNumero->setText(quattroCifre(e.lProgressivo));
        mostraSaldo();
        cmdCommand[4]->setEnabled(true);
    }
    return e.lRid;
}

bool frmPagamenti::eliminaRecord(qint32 lRid)
{
    return eliminaIncasso(lRid);
}

QString frmPagamenti::domandaEliminazione() const
{
    return QStringLiteral("Eliminare il record con progressivo ") + txtNumero->text() + u'?';
}

// ---------------------------------------------------------------------------
// Print, statement, keys

void frmPagamenti::printRecord()
{
    try {
        // An entry not yet saved has no key for the report to select.
        if (chiave() <= 0)
            return;
        // The report host is a global and must be set before stampaReport. If the bill window has
        // been destroyed, m_mForm is null and this window takes its place.
        gFormReport = m_mForm ? m_mForm.data() : static_cast<QWidget*>(this);
        const QString sStampante = stampanteCorrente();
        // The filter picks a single entry: key 35 gives "{PrimaNota.RID} = 35". The balance
        // printed is the text on the label, not a new calculation.
        stampaReport(kDestinazioneStampante, gReportPath + QStringLiteral("IncassoVB.rpt"),
                     QStringLiteral("{PrimaNota.RID} = ") + QString::number(chiave()), formuleIncasso(lblSaldo->text()),
                     false, QString(), QString(), sStampante, portaStampante(sStampante), 1, -1, -1);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printRecord"));
    }
}

void frmPagamenti::lblSaldo_DblClick()
{
    try {
        if (m_estratto) {
            m_estratto(m_mForm, gContoClienti, chiaveCliente());
            return;
        }
        // The parent is the bill window, not this one, so the statement does not depend on this
        // window's life. It deletes itself on closing, so f must not be used after startMe.
        auto* f = new frmEstrattoContoVB(m_mForm);
        f->startMe(m_mForm, gContoClienti, chiaveCliente());
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("lblSaldo_DblClick"));
    }
}

// True means the key is consumed here; false leaves it to the frame.
bool frmPagamenti::tastoEditor(QWidget* campo, QKeyEvent* k)
{
    if (campo == txtAnagrafica) {
        // A key press that begins with the first character of gLaserChar is swallowed, so that
        // character does not end up in the customer code.
        if (k->type() == QEvent::KeyPress && !gLaserChar.isEmpty() && !k->text().isEmpty()
            && k->text().at(0) == gLaserChar.at(0))
            return true;
        // F3 is consumed for every event type, but only the press opens the search; otherwise one
        // stroke could open it twice, or the frame could act on it too.
        if (k->key() == Qt::Key_F3) {
            if (k->type() == QEvent::KeyPress)
                cmdSfoglia_Click(1);
            return true;
        }
    }
    return false;
}

// Other events must go on to the frame, whose own filtering would stop working without this call.
bool frmPagamenti::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblSaldo && event->type() == QEvent::MouseButtonDblClick) {
        lblSaldo_DblClick();
        return true;
    }
    return cEditorRecord::eventFilter(watched, event);
}

} // namespace client
