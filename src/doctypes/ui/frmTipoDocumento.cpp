/*
 * Implements the editor of document types on top of the record frame cEditorRecord. The
 * constructor builds the fields, fills the lists and empties the form; leggiRecord then shows a
 * stored type, controllaCampi lists what is missing, and scriviRecord inserts or updates the row.
 * The causal lives in two places that must agree: the field shows its code, while the field's tag
 * holds the key that is saved. The printer is not a column of the row but a setting kept under the
 * type's code, so it is read after the row is shown and written after saving. Saving and deleting
 * both refresh the documents menu.
 */
#include "frmTipoDocumento.h"

#include "bEditoriDocumenti.h"

#include "frmCausali.h"
#include "common/bEditori.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/cLegameCodice.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "printing/ui/bStampa.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cCheckBox.h"
#include "common/ui/cComboBox.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmRicerca.h"
#include "common/ui/bLunghezzeCampi.h"
#include "platform/ui/cReportPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

// The entry at index 0 of the printer list. The loops in selezionaStampante start from or stop at
// index 1 so that this entry is neither matched against a stored name nor removed.
const QString kPredefinita = QStringLiteral("Predefinita");
// Marks a printer entry added for a stored printer that is not installed.
constexpr int kRuoloNonInstallata = Qt::UserRole + 1;

cImpostazioniEditor impostazioniTipoDocumento()
{
    return impostazioniEditorDocumenti(QStringLiteral("frmTipoDocumento"), QStringLiteral("TipoDocumenti"),
                                       QStringLiteral("Tipi di Documento"), 9075, false);
}

int valoreSwitch(const QCheckBox* c)
{
    return c->isChecked() ? 1 : 0;
}

} // namespace

frmTipoDocumento::frmTipoDocumento(QMdiArea* mdi) : cEditorRecord(impostazioniTipoDocumento(), mdi)
{
    // Makes a list that can only be chosen from, not typed in. The QComboBox starts without a
    // parent and gets one from the layout it is added to, while its cComboBox helper belongs to
    // the window.
    auto elenco = [this](const char* nome) {
        auto* c = new QComboBox;
        c->setObjectName(QString::fromLatin1(nome));
        c->setEditable(false);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setMinimumWidth(220);
        auto* w = new cComboBox(this);
        w->setComboBoxRef(c);
        return c;
    };
    // A field of a text column, or of a reference shown by its code, takes no
    // more than the column (the code) holds; the others keep maxLen.
    auto testo = [this](const char* nome, int maxLen, int caseState, int tipo = 0, const char* colonna = "") {
        auto* t = new QLineEdit;
        t->setObjectName(QString::fromLatin1(nome));
        t->setMaxLength(lunghezzaLimitata(maxLen, QStringLiteral("TipoDocumenti"), QLatin1String(colonna)));
        auto* w = new cTextBox(this);
        w->setTextBoxRef(t);
        // Plain text fields pass 0 and get no number format; the two percentages pass
        // cTextBox::Importo and get two decimals.
        if (tipo != 0) {
            w->setTypeFormat(tipo);
            w->setDecimalPrecision(2);
        }
        w->setCaseState(caseState);
        return t;
    };
    // Fixes the width at the room for the given digits plus three more: 10 gives thirteen times
    // the width of a zero in the field's font.
    auto larghezza = [](QLineEdit* t, int caratteri) {
        t->setFixedWidth(t->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (caratteri + 3));
    };

    // Causal and counter.
    txtCausale = testo("txtCausale", 0, 1, 0, "FK_CAUSALE");
    larghezza(txtCausale, 10);
    // The tag -1 stands for no causal chosen. The code of saving reads the tag, never the text, so
    // whatever changes the causal must update both.
    setTag(txtCausale, QStringLiteral("-1"));
    cmdSfoglia1 = pulsanteSfogliaCampo(QStringLiteral("cmdSfoglia1"));
    cmdAction0 = new QPushButton;
    cmdAction0->setObjectName(QStringLiteral("cmdAction0"));
    cmdAction0->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdAction0->setToolTip(QStringLiteral("Apri la causale"));
    // The button takes the focus by mouse only, so the Tab key passes over it.
    cmdAction0->setFocusPolicy(Qt::ClickFocus);
    lblCausale = new QLabel;
    // Ties the code field to its description label, with validaCausale as the lookup; esciCausale
    // runs the check through this object.
    m_legameCausale = new cLegameCodice(txtCausale, lblCausale, validaCausale, this);
    lblCausale->setObjectName(QStringLiteral("lblCausale"));
    lblCausale->setFrameShape(QFrame::Panel);
    lblCausale->setFrameShadow(QFrame::Sunken);
    lblCausale->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    aggiungiRiga({{QStringLiteral("Causale"), txtCausale}, {QString(), cmdSfoglia1}, {QString(), cmdAction0},
                  {QString(), lblCausale}});
    cmbNumeratore = elenco("cmbNumeratore");
    aggiungiRiga({{QStringLiteral("Numeratore"), cmbNumeratore}});

    // Print preferences.
    auto* fraStampa = new QGroupBox(QStringLiteral("Preferenze di Stampa"));
    fraStampa->setObjectName(QStringLiteral("fraStampa"));
    auto* gs = new QGridLayout(fraStampa);
    cmbReport = elenco("cmbReport");
    txtDescStampa = testo("txtDescStampa", 0, 0, 0, "DESCSTAMPA");
    cmbStampante = elenco("cmbStampante");
    gs->addWidget(new QLabel(QStringLiteral("Report")), 0, 0);
    gs->addWidget(cmbReport, 0, 1);
    gs->addWidget(new QLabel(QStringLiteral("Descrizione Stampa")), 1, 0);
    gs->addWidget(txtDescStampa, 1, 1);
    gs->addWidget(new QLabel(QStringLiteral("Stampante")), 2, 0);
    gs->addWidget(cmbStampante, 2, 1);
    gs->setColumnStretch(1, 1);
    aggiungiRiga({{QString(), fraStampa}});

    // Withholding tax.
    auto* fraContabili = new QGroupBox(QStringLiteral("Opzioni contabili"));
    fraContabili->setObjectName(QStringLiteral("fraContabili"));
    auto* gc = new QHBoxLayout(fraContabili);
    chkRDA = creaCheckBox(this, "chkRDA", QStringLiteral("Utilizza R.D.A."));
    txtRDA1 = testo("txtRDA1", 10, 0, cTextBox::Importo);
    txtRDA2 = testo("txtRDA2", 10, 0, cTextBox::Importo);
    txtRDA1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtRDA2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    larghezza(txtRDA1, 10);
    larghezza(txtRDA2, 10);
    gc->addWidget(chkRDA);
    gc->addSpacing(12);
    gc->addWidget(new QLabel(QStringLiteral("valore R.D.A. %")));
    gc->addWidget(txtRDA1);
    gc->addWidget(new QLabel(QStringLiteral("sul")));
    gc->addWidget(txtRDA2);
    gc->addWidget(new QLabel(QStringLiteral("% dell' imponibile")));
    gc->addStretch(1);
    aggiungiRiga({{QString(), fraContabili}});

    // The other switches.
    auto* fraAltre = new QGroupBox(QStringLiteral("Altre preferenze"));
    fraAltre->setObjectName(QStringLiteral("fraAltre"));
    auto* ga = new QGridLayout(fraAltre);
    chkAccompagnatorio = creaCheckBox(this, "chkAccompagnatorio", QStringLiteral("Accompagnatorio"));
    chkMostraVB = creaCheckBox(this, "chkMostraVB", QStringLiteral("Mostra in V.B."));
    chkNonStampareVB = creaCheckBox(this, "chkNonStampareVB", QStringLiteral("Non stampare in V.B."));
    chkStampaElencoSpeciale = creaCheckBox(this, "chkStampaElencoSpeciale", QStringLiteral("Stampa Elenco Speciale"));
    chkModificaPrezzoAcquisto = creaCheckBox(this, "chkModificaPrezzoAcquisto", QStringLiteral("Modifica Prezzo Acquisto"));
    chkUsaPrezziIva = creaCheckBox(this, "chkUsaPrezziIva", QStringLiteral("Usa prezzi con IVA"));
    chkFlexCounter = creaCheckBox(this, "chkFlexCounter", QStringLiteral("Numeratore flessibile"));
    chkHideMenu = creaCheckBox(this, "chkHideMenu", QStringLiteral("Nascondi nel menù"));
    chkHideRicerca = creaCheckBox(this, "chkHideRicerca", QStringLiteral("Nascondi nella ricerca"));
    const QList<QCheckBox*> altre = {chkAccompagnatorio, chkMostraVB, chkNonStampareVB,
                                     chkStampaElencoSpeciale, chkModificaPrezzoAcquisto, chkUsaPrezziIva,
                                     chkFlexCounter, chkHideMenu, chkHideRicerca};
    // Fills the grid three to a row: index 4, chkStampaElencoSpeciale's neighbour, goes to row 1,
    // column 1.
    for (int i = 0; i < altre.size(); ++i)
        ga->addWidget(altre[i], i / 3, i % 3);
    aggiungiRiga({{QString(), fraAltre}});

    connect(cmdSfoglia1, &QPushButton::clicked, this, [this] { cercaCausale(); });
    connect(cmdAction0, &QPushButton::clicked, this, [this] { apriCausale(); });
    // The toggled signal also fires when code changes the box, so loading a type enables or
    // disables the percentages just as a click does.
    connect(chkRDA, &QCheckBox::toggled, this, [this] { clickRDA(); });

    // The lists (the window's loading).
    initReport();
    initStampanti();
    // Each entry's data is the counter's RID: leggiRecord selects by it and scriviRecord stores
    // it, while the description is only what the user sees.
    fillComboBox(QStringLiteral("SELECT RID, DESCRIZIONE FROM Numeratori ORDER BY DESCRIZIONE"), cmbNumeratore);
    // Comes last because it touches the fields and lists created above, and because it removes the
    // selections made while the lists were filled.
    pulisciCampi();
}

// With key -1 and the flag true the frame gets true; with key 5 it gets false whatever the flag
// says.
void frmTipoDocumento::startMe(qint32 m_lRid, bool bNuovo, const QString& sName)
{
    // The flag counts only for a new type: a stored type opened for editing
    // hands nothing back.
    apri(m_lRid, m_lRid < 1 && bNuovo, sName);
}

// The first report stays selected only until pulisciCampi runs at the end of the constructor: a
// new type starts with no report, and the user has to choose one.
void frmTipoDocumento::initReport()
{
    cmbReport->clear();
    fillCmbReport(1, cmbReport);
    if (cmbReport->count() > 0)
        cmbReport->setCurrentIndex(0);
}

void frmTipoDocumento::initStampanti()
{
    cmbStampante->clear();
    cmbStampante->addItem(kPredefinita);
    for (const QString& p : reportPrinters().printerNames())
        cmbStampante->addItem(p);
    cmbStampante->setCurrentIndex(0);
}

// Selects a printer by its exact name, case included; an empty name selects the default entry. The
// removal loop runs backwards because removing an entry shifts those after it, and a forward loop
// would skip the next one.
void frmTipoDocumento::selezionaStampante(const QString& sStampante)
{
    // An entry added for another type's printer that is not installed goes.
    for (int i = cmbStampante->count() - 1; i > 0; --i)
        if (cmbStampante->itemData(i, kRuoloNonInstallata).toBool())
            cmbStampante->removeItem(i);
    if (sStampante.isEmpty()) {
        cmbStampante->setCurrentIndex(0);
        return;
    }
    // Searches from index 1 and stops at the first match; -1 means the printer is not in the list.
    int i = -1;
    for (int k = 1; k < cmbStampante->count() && i < 0; ++k)
        if (cmbStampante->itemText(k) == sStampante)
            i = k;
    if (i < 0) {
        // A printer that is no longer installed shows as itself, so that
        // saving keeps it rather than another printer.
        cmbStampante->addItem(sStampante);
        i = cmbStampante->count() - 1;
        cmbStampante->setItemData(i, true, kRuoloNonInstallata);
        cmbStampante->setItemData(i, QStringLiteral("Stampante non installata"), Qt::ToolTipRole);
    }
    cmbStampante->setCurrentIndex(i);
}

// Keeps the percentages in step with the switch. Unticking it discards what was typed, so ticking
// it again starts from 0,00 and controllaCampi asks for both values.
void frmTipoDocumento::clickRDA()
{
    const bool on = chkRDA->isChecked();
    txtRDA1->setEnabled(on);
    txtRDA2->setEnabled(on);
    if (!on) {
        txtRDA1->setText(QStringLiteral("0,00"));
        txtRDA2->setText(QStringLiteral("0,00"));
    }
}

// Puts the form in the state of a new type. Counter and report go to index -1, not to their first
// entry, so that controllaCampi reports them until the user makes a choice.
void frmTipoDocumento::pulisciCampi()
{
    txtDescStampa->clear();
    txtCausale->clear();
    lblCausale->clear();
    setTag(txtCausale, QStringLiteral("-1"));
    cmbNumeratore->setCurrentIndex(-1);
    cmbReport->setCurrentIndex(-1);
    selezionaStampante(QString());
    for (QCheckBox* c : {chkAccompagnatorio, chkMostraVB, chkNonStampareVB, chkStampaElencoSpeciale,
                         chkModificaPrezzoAcquisto, chkUsaPrezziIva, chkFlexCounter, chkHideMenu, chkHideRicerca})
        c->setChecked(false);
    // Only the display depends on the global option: a hidden box is still loaded by leggiRecord
    // and written back by scriviRecord, so its stored value survives an edit.
    chkUsaPrezziIva->setVisible(gUsaPrezziIva == 1);
    chkRDA->setChecked(false);
    // Called directly because setChecked emits toggled only on a change: on a box already
    // unticked, as in the constructor, the percentages would stay enabled and empty.
    clickRDA();
}

QString frmTipoDocumento::sqlRicerca() const
{
    return QStringLiteral("SELECT RID, Codice, Descrizione FROM TipoDocumenti ORDER BY DESCRIZIONE");
}

// Loads a type by key or by code and returns the key found. The inner join means that a type whose
// counter row is missing is not found at all, while the left join still finds a type without a
// causal. The query ends at WHERE, and leggiTestata receives the alias T, the key and the code for
// the condition.
qint32 frmTipoDocumento::leggiRecord(qint32 lRid, const QString& sCodice)
{
    const QString sql = QStringLiteral(
        "SELECT T.RID, T.CODICE, T.DESCRIZIONE, N.DESCRIZIONE AS CONTATORE, T.NCONTATORE, T.FK_CAUSALE, T.DESCSTAMPA, "
        "C.CODICE AS CODCAUSALE, C.DESCRIZIONE AS DESCCAUSALE, T.ACCOMPAGNATORIO, T.MOSTRAVB, T.FLEXCOUNTER, "
        "T.HIDEMENU, T.HIDERICERCA, T.REPORT, NONSTAMPAREVB, MODIFICAPREZZOACQUISTO, "
        "T.USARDA, T.RDA1, T.RDA2, T.USAPREZZIIVA, T.STAMPAELENCOSPECIALE "
        "FROM (TipoDocumenti T INNER JOIN Numeratori N ON T.NContatore = N.RID) "
        "LEFT JOIN Causali C ON T.FK_CAUSALE = C.RID WHERE ");
    // Filled by the callback below and used after it, since the printer setting is looked up by
    // the code stored in the row, which the caller may not have passed.
    QString codice;
    const qint32 trovata = leggiTestata(sql, QStringLiteral("T"), lRid, sCodice, [&](const cRecordset& r) {
        codice = r.text(QStringLiteral("CODICE"));
        // A causal key without its row keeps the key (saving keeps it); a Null
        // causal leaves the tag empty, and the mandatory check asks for one.
        txtCausale->setText(r.text(QStringLiteral("CODCAUSALE")));
        const QVariant causale = r.value(QStringLiteral("FK_CAUSALE"));
        setTag(txtCausale, causale.isNull() ? QString() : QString::number(causale.toLongLong()));
        lblCausale->setText(r.text(QStringLiteral("DESCCAUSALE")));
        setListindexByItemData(cmbNumeratore, qint32(r.integer(QStringLiteral("NCONTATORE"))));
        chkAccompagnatorio->setChecked(getChekByBool(r.value(QStringLiteral("ACCOMPAGNATORIO"))) != 0);
        chkMostraVB->setChecked(getChekByBool(r.value(QStringLiteral("MOSTRAVB"))) != 0);
        chkFlexCounter->setChecked(getChekByBool(r.value(QStringLiteral("FLEXCOUNTER"))) != 0);
        chkHideMenu->setChecked(getChekByBool(r.value(QStringLiteral("HIDEMENU"))) != 0);
        chkHideRicerca->setChecked(getChekByBool(r.value(QStringLiteral("HIDERICERCA"))) != 0);
        chkNonStampareVB->setChecked(getChekByBool(r.value(QStringLiteral("NONSTAMPAREVB"))) != 0);
        chkModificaPrezzoAcquisto->setChecked(getChekByBool(r.value(QStringLiteral("MODIFICAPREZZOACQUISTO"))) != 0);
        chkUsaPrezziIva->setChecked(getChekByBool(r.value(QStringLiteral("USAPREZZIIVA"))) != 0);
        chkStampaElencoSpeciale->setChecked(getChekByBool(r.value(QStringLiteral("STAMPAELENCOSPECIALE"))) != 0);
        // The withholding switch first: ticking it enables the percentages.
        chkRDA->setChecked(getChekByBool(r.value(QStringLiteral("USARDA"))) != 0);
        // The percentages follow the switch also for another reason: when the type shown before
        // had it ticked and this one does not, the change runs clickRDA, which would overwrite
        // them with 0,00.
        txtRDA1->setText(formattaImporto(r.value(QStringLiteral("RDA1")), 2));
        txtRDA2->setText(formattaImporto(r.value(QStringLiteral("RDA2")), 2));
        txtDescStampa->setText(r.text(QStringLiteral("DESCSTAMPA")));
        const QString report = r.text(QStringLiteral("REPORT"));
        if (!report.isEmpty()) {
            // Qt::MatchFixedString ignores case, so a report stored in capitals selects the entry
            // written in small letters, and the next save stores the list's spelling.
            int i = cmbReport->findText(report, Qt::MatchFixedString);
            if (i < 0) {
                // A report no longer offered stays the type's report.
                cmbReport->addItem(report);
                // The new entry has no item data and needs none: scriviRecord saves the text of
                // the selected report.
                i = cmbReport->count() - 1;
            }
            cmbReport->setCurrentIndex(i);
        }
    });
    // The type's printer is the user's setting, read once the row is shown.
    if (trovata > 0)
        selezionaStampante(getStampanteDocumento(codice));
    return trovata;
}

// Adds one line to righe for each missing value and leaves the list alone when nothing is missing.
void frmTipoDocumento::controllaCampi(QStringList& righe)
{
    if (txtDescStampa->text().trimmed().isEmpty())
        righe << rigaObbligatorio(QStringLiteral("Descrizione Stampa"));
    // Tests the key in the tag, not the text: a causal whose row no longer exists shows an empty
    // code but still passes, so its type can be saved.
    if (getIDOrNullStr(tag(txtCausale)).toInt() <= 0)
        righe << rigaObbligatorio(QStringLiteral("Causale"));
    if (cmbNumeratore->currentIndex() < 0)
        righe << rigaObbligatorio(QStringLiteral("Contatore"));
    if (cmbReport->currentIndex() < 0)
        righe << rigaObbligatorio(QStringLiteral("Report"));
    // The percentages are required only with the switch on, where 0,00 counts as missing. With it
    // off, the zeros written by clickRDA are accepted.
    if (chkRDA->isChecked()) {
        if (getValoreCurrency(txtRDA1->text()) == Currency())
            righe << rigaObbligatorio(QStringLiteral("R.D.A. % (1)"));
        if (getValoreCurrency(txtRDA2->text()) == Currency())
            righe << rigaObbligatorio(QStringLiteral("R.D.A. % (2)"));
    }
}

// Writes the form and returns the row's key: the new one from the insert, lRid itself after an
// update, 0 when the update fails. A new column has to be added to the insert, to the update and
// to the query in leggiRecord, or it will be lost in one of these paths.
qint32 frmTipoDocumento::scriviRecord(qint32 lRid)
{
    const QString origine = modulo() + QStringLiteral(".saveRecord");
    const QString codice = cAdoSqlServer::quoteText(txtCodice->text());
    const QString descrizione = cAdoSqlServer::quoteText(txtDescrizione->text());
    const QString causale = cAdoSqlServer::getSqlNumber(tag(txtCausale));
    // With no counter selected this would give 0, a case that controllaCampi reports as a missing
    // field.
    const QString contatore = QString::number(cmbNumeratore->currentData().toInt());
    const auto n = [](const QCheckBox* c) { return QString::number(valoreSwitch(c)); };
    const QString rda1 = cAdoSqlServer::getSqlNumberOrZero(txtRDA1->text());
    const QString rda2 = cAdoSqlServer::getSqlNumberOrZero(txtRDA2->text());
    const QString descStampa = cAdoSqlServer::quoteText(txtDescStampa->text());
    const QString report = cAdoSqlServer::quoteText(cmbReport->currentText());
    if (lRid <= 0) {
        // Values are matched to columns by position only, eighteen of each: chkRDA is the
        // fourteenth value because USARDA is the fourteenth column. Insert a new pair at the same
        // place in both lists.
        const QString sql =
            QStringLiteral("INSERT INTO TipoDocumenti (CODICE, DESCRIZIONE, FK_CAUSALE, NCONTATORE, ACCOMPAGNATORIO, "
                           "MOSTRAVB, NONSTAMPAREVB, STAMPAELENCOSPECIALE, MODIFICAPREZZOACQUISTO, USAPREZZIIVA, "
                           "FLEXCOUNTER, HIDEMENU, HIDERICERCA, USARDA, RDA1, RDA2, DESCSTAMPA, REPORT) VALUES (")
            + QStringList{codice, descrizione, causale, contatore, n(chkAccompagnatorio), n(chkMostraVB),
                          n(chkNonStampareVB), n(chkStampaElencoSpeciale), n(chkModificaPrezzoAcquisto),
                          n(chkUsaPrezziIva), n(chkFlexCounter), n(chkHideMenu), n(chkHideRicerca), n(chkRDA), rda1,
                          rda2, descStampa, report}
                  .join(QStringLiteral(", "))
            + QStringLiteral(")");
        return ado().getIDByInsert(sql, origine, QStringLiteral("RID"), QStringLiteral("TipoDocumenti"));
    }
    // Here each value carries its column name, so the order is free and differs from that of the
    // insert.
    const QStringList coppie = {
        QStringLiteral("CODICE = ") + codice,
        QStringLiteral("DESCRIZIONE = ") + descrizione,
        QStringLiteral("FK_CAUSALE = ") + causale,
        QStringLiteral("NCONTATORE = ") + contatore,
        QStringLiteral("ACCOMPAGNATORIO = ") + n(chkAccompagnatorio),
        QStringLiteral("MOSTRAVB = ") + n(chkMostraVB),
        QStringLiteral("NONSTAMPAREVB = ") + n(chkNonStampareVB),
        QStringLiteral("STAMPAELENCOSPECIALE = ") + n(chkStampaElencoSpeciale),
        QStringLiteral("MODIFICAPREZZOACQUISTO = ") + n(chkModificaPrezzoAcquisto),
        QStringLiteral("USAPREZZIIVA = ") + n(chkUsaPrezziIva),
        QStringLiteral("USARDA = ") + n(chkRDA),
        QStringLiteral("RDA1 = ") + rda1,
        QStringLiteral("RDA2 = ") + rda2,
        QStringLiteral("FLEXCOUNTER = ") + n(chkFlexCounter),
        QStringLiteral("HIDEMENU = ") + n(chkHideMenu),
        QStringLiteral("HIDERICERCA = ") + n(chkHideRicerca),
        QStringLiteral("DESCSTAMPA = ") + descStampa,
        QStringLiteral("REPORT = ") + report,
    };
    const QString sql = QStringLiteral("UPDATE  TipoDocumenti  SET ") + coppie.join(QStringLiteral(", "))
        + QStringLiteral(" WHERE RID = ") + QString::number(lRid);
    return ado().executeSQL(sql, origine) ? lRid : 0;
}

// Stores the printer under the code now in the field, the same kind of key that leggiRecord uses
// to read it back. The argument is not used, and the result is true in every case.
bool frmTipoDocumento::dopoSalvataggio(bool)
{
    // "Predefinita" is stored as an empty value.
    setStampanteDocumento(txtCodice->text(), cmbStampante->currentText());
    aggiornaMenuDocumenti();
    return true;
}

void frmTipoDocumento::dopoEliminazione()
{
    aggiornaMenuDocumenti();
}

// Proposes the type's description as its print description, but only while the latter is blank: a
// text already entered there is not replaced when the description changes later.
void frmTipoDocumento::esciDescrizione()
{
    if (txtDescStampa->text().trimmed().isEmpty())
        txtDescStampa->setText(txtDescrizione->text());
}

// Runs from the event filter, and exceptions must not pass through Qt's event handling, so they
// are caught and reported here.
void frmTipoDocumento::esciCausale()
{
    try {
        m_legameCausale->esci();
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("txtCausale_LostFocus"));
    }
}

// Lets the user pick a causal from a list; a result of 0 or less means no choice and leaves field,
// label and tag as they were.
void frmTipoDocumento::cercaCausale()
{
    try {
        const qint32 scelto =
            frmRicerca::cerca(this, QStringLiteral("SELECT RID, CODICE, Descrizione FROM Causali  ORDER BY DESCRIZIONE"));
        if (scelto <= 0)
            return;
        QString codice;
        QString descrizione;
        qint32 rid = scelto;
        // Starts from the key alone: code and description go in empty and are read back from the
        // same variables, then shown together with the key so that the three agree.
        validaCausale(codice, descrizione, rid);
        txtCausale->setText(codice);
        lblCausale->setText(descrizione);
        setTag(txtCausale, QString::number(rid));
        setFocusSafe(txtCausale);
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("cmdSfoglia_Click"));
    }
}

// Opens the causal whose key is in the tag, and does nothing when there is none.
void frmTipoDocumento::apriCausale()
{
    try {
        const qint32 rid = getIDOrNullStr(tag(txtCausale)).toInt();
        if (rid <= 0)
            return;
        // The new editor goes into the same MDI area as this window. When this window is not
        // inside one, mdi stays null.
        QMdiArea* mdi = nullptr;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            mdi = sub->mdiArea();
        auto* f = new frmCausali(mdi);
        f->startMe(rid);
        // A window without a parent has no owner to delete it, so it must delete itself on
        // closing; one with a parent is left to that parent.
        if (!f->parentWidget())
            f->setAttribute(Qt::WA_DeleteOnClose);
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("cmdAction_Click"));
    }
}

// Returns true for both the press and the release of F3 in the causal field, though only the press
// opens the search. Other keys and other fields give false and are left to the frame.
bool frmTipoDocumento::tastoEditor(QWidget* w, QKeyEvent* k)
{
    if (w != txtCausale || k->key() != Qt::Key_F3)
        return false;
    // F3 in the causal field opens the causal search; its release must not
    // browse the types as well.
    if (k->type() == QEvent::KeyPress)
        cercaCausale();
    return true;
}

bool frmTipoDocumento::eventFilter(QObject* watched, QEvent* event)
{
    // The checks run only while the window is open and visible, so that the focus lost during
    // closing does not start a lookup.
    if (event->type() == QEvent::FocusOut && !isChiuso() && (watched == txtCausale || watched == txtDescrizione)
        && !focusEsterno(event) && isVisible()) {
        if (watched == txtCausale)
            esciCausale();
        else
            esciDescrizione();
    }
    // The event is passed on even after a check has run, since the frame needs to see the same
    // focus changes for its own fields.
    return cEditorRecord::eventFilter(watched, event);
}

frmTipoDocumento* apriTipiDocumento(QMdiArea* mdi)
{
    return apriEditorDocumenti<frmTipoDocumento>(mdi);
}
