/*
 * Shows one address-book entry in a form above a searchable list of the table Rubrica, and saves,
 * deletes, prints and exports from there. The hidden label lblRID carries the state that the
 * actions share: the key of the entry shown, or "-1" for one not yet stored, which decides whether
 * saveRecord inserts or updates. Entries reach the form through showData, from a double click, a
 * typed number or a refresh, and the list is refilled by filtra after each change to the search or
 * the table. The constructor only builds the window; startMe has to follow, as it shows the window
 * and creates the list's columns before the first fill.
 */
#include "frmRubrica.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bLookupSql.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bLunghezzeCampi.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/cTextBox.h"
#include "printing/ui/frmPreview.h"
#include "platform/cMessages.h"
#include "platform/ui/cListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

namespace {

const QString kModulo = QStringLiteral("frmRubrica");
const QString kTitolo = QStringLiteral("Rubrica");
// In the order of the list's columns: filtra reads them by index, so this array and the captions
// in formattaLista have to change together. NUMERO, at index 0, is formatted apart.
const char* const kColonne[11] = {"NUMERO", "DENOMINAZIONE", "TELEFONO", "FAX", "CELL", "EMAIL",
                                  "INDIRIZZO", "CIVICO", "CAP", "CITTA", "PROVINCIA"};

// Shows the hourglass for as long as the object lives, so an early return or an exception also
// gives the cursor back. The braces around its uses end it before a message is shown or the list
// is refilled.
struct Clessidra {
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
};

// The number formed by the leading digits (0 when there are none),
// limited to the range of NUMERO.
qint32 cifreIniziali(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^\\d+"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    // Twelve digits always fit in 64 bits, so the conversion cannot overflow before the value is
    // limited: "99999999999999" is cut to 999999999999 and comes out as 2147483647, while "0012a"
    // gives 12.
    const qint64 v = m.captured(0).left(12).toLongLong(&ok);
    return ok ? qint32(qMin<qint64>(v, std::numeric_limits<qint32>::max())) : 0;
}

// Pads with zeros up to cifre digits and never cuts: 7 with four digits gives "0007", 12345 stays
// "12345". A null gives an empty text, not zeros.
QString numero(const QVariant& v, int cifre)
{
    if (v.isNull())
        return QString();
    return QStringLiteral("%1").arg(v.toLongLong(), cifre, 10, QLatin1Char('0'));
}

} // namespace

frmRubrica::frmRubrica(QMdiArea* mdi)
{
    setObjectName(kModulo);
    // A field of a column of Rubrica takes what the column holds; iMassimo
    // limits the others (the number, the filter).
    auto testo = [this](const char* nome, const char* colonna, int tipo = 0, int caseState = 0, int iMassimo = 0) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        auto* w = new cTextBox(this);
        w->setTextBoxRef(e);
        w->setTypeFormat(tipo);
        if (caseState)
            w->setCaseState(caseState);
        e->setMaxLength(lunghezzaLimitata(iMassimo, QStringLiteral("Rubrica"), QLatin1String(colonna)));
        // Installed after the wrapper is bound, because Qt asks the last filter first: the window
        // sees its function keys and the reader's header character ahead of any filter the wrapper
        // has put on the field.
        e->installEventFilter(this);
        return e;
    };
    // Ten characters are enough for the largest 32-bit number, 2147483647.
    txtNumero = testo("txtNumero", "NUMERO", 0, 1, 10);
    txtDenominazione = testo("txtDenominazione", "DENOMINAZIONE");
    txtTelefono = testo("txtTelefono", "TELEFONO", cTextBox::Telefono);
    txtFax = testo("txtFax", "FAX");
    txtCellulare = testo("txtCellulare", "CELL", cTextBox::Telefono);
    txtEmail = testo("txtEmail", "EMAIL");
    txtIndirizzo = testo("txtIndirizzo", "INDIRIZZO");
    txtCivico = testo("txtCivico", "CIVICO", 0, 1);
    txtCAP = testo("txtCAP", "CAP", cTextBox::Codice);
    txtCitta = testo("txtCitta", "CITTA");
    txtProvincia = testo("txtProvincia", "PROVINCIA", 0, 1);
    txtFiltro = testo("txtFiltro", "DENOMINAZIONE");
    chkLike = new QCheckBox(QStringLiteral("..."));
    chkLike->setObjectName(QStringLiteral("chkLike"));
    chkLike->installEventFilter(this);
    // Never shown, yet not decoration: its text is the only place where the key of the current
    // entry is kept. Code that changes the entry shown has to set it, and chiave reads it.
    lblRID = new QLabel(QStringLiteral("-1"));
    lblRID->setObjectName(QStringLiteral("lblRID"));
    lblRID->hide();
    lswMain = new cListView;
    lswMain->setObjectName(QStringLiteral("lswMain"));
    lswMain->installEventFilter(this);

    auto* fraMain = new QGroupBox;
    fraMain->setObjectName(QStringLiteral("fraMain"));
    fraMain->setTitle(QString());
    auto* g = new QGridLayout(fraMain);
    int r = 0;
    // Adds one line to the form and moves r on. A field alone spans the three columns after its
    // caption; with a second field each takes one column.
    auto riga = [&](const QString& e1, QWidget* w1, const QString& e2 = QString(), QWidget* w2 = nullptr) {
        g->addWidget(new QLabel(e1), r, 0);
        g->addWidget(w1, r, 1, 1, w2 ? 1 : 3);
        if (w2) {
            g->addWidget(new QLabel(e2), r, 2);
            g->addWidget(w2, r, 3);
        }
        ++r;
    };
    riga(QStringLiteral("Progressivo"), txtNumero);
    riga(QStringLiteral("Nominativo"), txtDenominazione);
    riga(QStringLiteral("Telefono"), txtTelefono, QStringLiteral("FAX"), txtFax);
    riga(QStringLiteral("Cellulare"), txtCellulare, QStringLiteral("E-mail"), txtEmail);
    riga(QStringLiteral("Indirizzo"), txtIndirizzo);
    riga(QStringLiteral("Civico"), txtCivico, QStringLiteral("C.A.P."), txtCAP);
    riga(QStringLiteral("Città"), txtCitta, QStringLiteral("Provincia"), txtProvincia);
    {
        auto* h = new QWidget;
        auto* hl = new QHBoxLayout(h);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->addWidget(chkLike);
        hl->addWidget(txtFiltro, 1);
        riga(QStringLiteral("Ricerca"), h);
    }
    g->addWidget(lswMain, r, 0, 1, 4);
    // r now stands one past the last line of fields, on the list's own row, which takes all the
    // spare height.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto* Frame1 = new QWidget;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* bl = new QHBoxLayout(Frame1);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addStretch();
    // The position here is the place on the screen from left to right, while i is the index in
    // cmdCommand that the tooltips, the connections and the function keys go by. Moving a line
    // moves the button without changing its action.
    const struct {
        int i;
        QStyle::StandardPixmap icona;
    } pulsanti[] = {{0, QStyle::SP_FileIcon}, {1, QStyle::SP_DialogSaveButton}, {2, QStyle::SP_TrashIcon},
                    {7, QStyle::SP_FileDialogDetailedView}, {3, QStyle::SP_BrowserReload}};
    for (const auto& p : pulsanti) {
        auto* b = new QPushButton;
        b->setObjectName(QStringLiteral("cmdCommand%1").arg(p.i));
        b->setIcon(style()->standardIcon(p.icona));
        // Tab passes the buttons by, but a mouse press still takes the focus. With the cursor in
        // the number, txtNumero_LostFocus therefore runs before the button's own action; a
        // function key moves no focus and does not trigger it.
        b->setFocusPolicy(Qt::ClickFocus);
        cmdCommand[p.i] = b;
        bl->addWidget(b);
    }
    cmdAction = new QPushButton;
    cmdAction->setObjectName(QStringLiteral("cmdAction"));
    cmdAction->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    cmdAction->setToolTip(QStringLiteral("Esporta in formato CSV standard"));
    cmdAction->setFocusPolicy(Qt::ClickFocus);
    bl->addWidget(cmdAction);
    bl->addWidget(lblRID);
    cmdCommand[0]->setToolTip(QStringLiteral("Nuovo [F2]"));
    cmdCommand[1]->setToolTip(QStringLiteral("Salva [F5]"));
    cmdCommand[2]->setToolTip(QStringLiteral("Elimina [F7]"));
    cmdCommand[3]->setToolTip(QStringLiteral("Aggiorna [F11]"));
    connect(cmdCommand[0], &QPushButton::clicked, this, [this] { newRecord(); });
    connect(cmdCommand[1], &QPushButton::clicked, this, [this] { saveRecord(); });
    connect(cmdCommand[2], &QPushButton::clicked, this, [this] { deleteRecord(); });
    connect(cmdCommand[3], &QPushButton::clicked, this, [this] { refreshRecord(); });
    connect(cmdCommand[7], &QPushButton::clicked, this, [this] { printRecord(); });
    connect(cmdAction, &QPushButton::clicked, this, [this] { esporta(); });
    // Each change of the text runs the query again, and so does a change made by code: this is how
    // clearing the search in pulisciCampi brings the whole list back.
    connect(txtFiltro, &QLineEdit::textChanged, this, [this] { filtra(0); });
    connect(lswMain, &cListView::columnClick, this, [this](int c) { orderListView(lswMain, c); });
    connect(lswMain, &QTreeWidget::itemDoubleClicked, this, [this] { apriDaLista(); });

    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(fraMain, 1);
    setTabOrder(txtNumero, txtDenominazione);
    setTabOrder(txtDenominazione, txtTelefono);
    setTabOrder(txtTelefono, txtFax);
    setTabOrder(txtFax, txtCellulare);
    setTabOrder(txtCellulare, txtEmail);
    setTabOrder(txtEmail, txtIndirizzo);
    setTabOrder(txtIndirizzo, txtCivico);
    setTabOrder(txtCivico, txtCAP);
    setTabOrder(txtCAP, txtCitta);
    setTabOrder(txtCitta, txtProvincia);
    setTabOrder(txtProvincia, chkLike);
    setTabOrder(chkLike, txtFiltro);
    setTabOrder(txtFiltro, lswMain);

    // Shown by startMe.
    mostraInMdi(this, QSize(twips(8925), twips(8805)), mdi, false);
}

frmRubrica::~frmRubrica() = default;

// The fields that belong to the entry, without the search text. The order is that of the form and
// not that of the SQL statements, so saveRecord keeps a list of its own.
QList<QLineEdit*> frmRubrica::campi() const
{
    return {txtNumero, txtDenominazione, txtTelefono, txtFax,   txtCellulare, txtEmail,
            txtIndirizzo, txtCivico,     txtCAP,      txtCitta, txtProvincia};
}

// The key of the entry shown, or 0 when there is none: "42" gives 42, and "-1" is turned into an
// empty text and so into 0. Callers only have to test for a value above 0.
qint32 frmRubrica::chiave() const
{
    return cifreIniziali(lblRID->text().trimmed().startsWith(u'-') ? QString() : lblRID->text().trimmed());
}

// Shows the window, then either loads the entry of a key above 0 or starts a new one. A key
// without an entry leaves the form empty and ready for a new one, as showData clears it before
// looking at the result.
void frmRubrica::startMe(qint32 m_lRid, bool bNuovo, qint32 m_bMinuscolo, const QString& sName)
{
    Q_UNUSED(m_bMinuscolo);
    try {
        scriviDebug(QStringLiteral("enter in StartMe"));
        scriviDebug(QStringLiteral("before setClassReferences()"));
        // The window's fields and layout were built with it; its loading
        // steps keep their trace lines here, where they always stood.
        for (const char* riga : {"enter in Form_Load()", "before Set TXPanelContainer1.ContainerPanel = picCont",
                                 "after Set TXPanelContainer1.ContainerPanel = picCont", "before CenterForm(Me)",
                                 "after CenterForm(Me)", "end Form_Load"})
            scriviDebug(QLatin1String(riga));
        m_sName = sName;
        // Only the list turns bold; the fields keep their font.
        if (gUsaGrassetto != 0) {
            QFont f = lswMain->font();
            f.setBold(true);
            lswMain->setFont(f);
        }
        scriviDebug(QStringLiteral("after setClassReferences()"));
        setWindowTitle(kTitolo);
        scriviDebug(QStringLiteral("before Show()"));
        // Inside an MDI area the frame around this widget is what gets shown and centred. Standing
        // alone, the window has no such owner and is set to delete itself on closing.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->show();
            int lOffset = -1;
            CenterForm(sub, lOffset);
        } else {
            setAttribute(Qt::WA_DeleteOnClose);
            show();
        }
        scriviDebug(QStringLiteral("after Show()"));
        if (m_lRid > 0) {
            showData(m_lRid, 0);
        } else {
            newRecord();
            // bNuovo counts only on this path: opened on an existing entry, the window does not
            // take over the caller's wish to be told the key on closing.
            m_bNuovo = bNuovo;
        }
        // The columns have to exist before filtra adds its rows.
        formattaLista();
        filtra(0);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startMe"));
    }
}

void frmRubrica::formattaLista()
{
    // Rows and columns are both removed first, so that a second call does not add the eleven
    // columns again.
    lswMain->clear();
    lswMain->setColumnCount(0);
    const char* const didascalie[11] = {"Prog.", "Nominativo", "Telefono", "Fax", "Cellulare", "E-mail",
                                        "Indirizzo", "Civico", "CAP", "Città", "Prov."};
    for (int i = 0; i < 11; ++i)
        lswMain->addColumn(QString::fromUtf8(didascalie[i]), twips(i == 1 ? 3500 : 1300));
    lswMain->clearRows();
}

void frmRubrica::pulisciCampi()
{
    // From here on the form stands for an entry not yet stored. Were the old key left in place,
    // the next save would overwrite the entry shown before.
    lblRID->setText(QStringLiteral("-1"));
    for (QLineEdit* e : campi())
        e->clear();
    // A text without digits, so txtNumero_LostFocus takes it for no number and looks nothing up.
    // saveRecord puts the assigned number in its place.
    txtNumero->setText(QStringLiteral("(Auto)"));
    txtFiltro->clear(); // refills the list when it held a text
    setWindowTitle(kTitolo);
}

bool frmRubrica::newRecord()
{
    pulisciCampi();
    txtNumero->setFocus();
    txtNumero->selectAll();
    return true;
}

// Loads one entry by key or, when lRid is not above 0, by its number; with neither it leaves the
// form as it is. The search is emptied along the way, so a filtered list shows all entries again
// afterwards.
void frmRubrica::showData(qint32 lRid, qint32 lNumero)
{
    try {
        QString sWhere;
        QVariantList p;
        if (lRid > 0) {
            sWhere = QStringLiteral("RID = ?");
            p << lRid;
        } else if (lNumero > 0) {
            sWhere = QStringLiteral("NUMERO = ?");
            p << lNumero;
        } else {
            return;
        }
        Clessidra c;
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE, INDIRIZZO, CIVICO, CAP, CITTA, "
                                                               "PROVINCIA, TELEFONO, EMAIL, FAX, CELL FROM Rubrica WHERE ")
                                                    + sWhere,
                                                p, kModulo + QStringLiteral(".showData"));
        // Without a recordset the form keeps its contents. With an empty one it is cleared and
        // lblRID stays at "-1", so what is typed next is saved as a new entry.
        if (rs) {
            pulisciCampi();
            if (!rs->isEOF()) {
                lblRID->setText(QString::number(rs->value(QStringLiteral("RID")).toInt()));
                txtNumero->setText(numero(rs->value(QStringLiteral("NUMERO")), 5));
                auto t = [&](const char* c) { return rs->value(QLatin1String(c)).toString(); };
                txtDenominazione->setText(t("DENOMINAZIONE"));
                txtIndirizzo->setText(t("INDIRIZZO"));
                txtCivico->setText(t("CIVICO"));
                txtCAP->setText(t("CAP"));
                txtCitta->setText(t("CITTA"));
                txtProvincia->setText(t("PROVINCIA"));
                txtTelefono->setText(t("TELEFONO"));
                txtEmail->setText(t("EMAIL"));
                txtFax->setText(t("FAX"));
                txtCellulare->setText(t("CELL"));
                setWindowTitle(kTitolo + QStringLiteral(": ") + t("DENOMINAZIONE"));
            }
        }
        chiudiRecordset(rs);
        ado().disconnect();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("showData"));
    }
}

// Refills the list with the entries that match the search, or with all of them when it is empty,
// and then selects the one whose key is given; 0 selects nothing.
void frmRubrica::filtra(qint32 lRidSelezionare)
{
    try {
        QVariantList p;
        QString sSql = QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE, INDIRIZZO, CIVICO, CAP, CITTA, PROVINCIA, TELEFONO, "
                                      "EMAIL, FAX, CELL FROM Rubrica");
        const QString sFiltro = txtFiltro->text();
        if (!sFiltro.isEmpty()) {
            // Ticked, the search text may stand anywhere in the name. The box is read here, at the
            // time of the fill.
            const bool bContiene = chkLike->isChecked();
            sSql += QStringLiteral(" WHERE ")
                + lookupSql::condizioneFiltro(QStringLiteral("DENOMINAZIONE"), sFiltro, bContiene, ado().TipoServer(),
                                              !bContiene, &p);
        }
        sSql += QStringLiteral(" ORDER BY DENOMINAZIONE");
        // Emptied before the query, so a query that fails leaves an empty list and not the rows of
        // an earlier search.
        lswMain->clearRows();
        RecordsetPtr rs = ado().getNewRecordset(sSql, p, kModulo + QStringLiteral(".filtra"));
        // Sorting is switched off while rows are added, as each one would otherwise be moved to
        // its place at once. The rows arrive by name, and a sort by column is applied a single
        // time at the end.
        const bool bOrdina = lswMain->sortColumnIndex() >= 0;
        lswMain->setSortingEnabled(false);
        while (rs && !rs->isEOF()) {
            QStringList testi;
            testi << numero(rs->value(QStringLiteral("NUMERO")), 4);
            for (int i = 1; i < 11; ++i)
                testi << rs->value(QLatin1String(kColonne[i])).toString();
            // The row's key is "R_" followed by the RID. apriDaLista cuts off these two characters
            // to get back to the entry, and the selection below searches for the same form.
            QTreeWidgetItem* it =
                lswMain->addRow(QStringLiteral("R_") + QString::number(rs->value(QStringLiteral("RID")).toInt()), testi);
            for (int i = 2; i < 11; ++i) // from the telephone on, right-aligned
                it->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
            rs->MoveNext();
        }
        chiudiRecordset(rs);
        ado().disconnect();
        // A sort chosen by a header click stays in force.
        if (bOrdina)
            lswMain->sortItems(lswMain->sortColumnIndex(), lswMain->sortDirection());
        // Done last, when the rows are all there and in order. A saved entry whose name does not
        // match the search is not in the list, and then nothing is selected.
        if (lRidSelezionare > 0)
            if (QTreeWidgetItem* it = lswMain->findKey(QStringLiteral("R_") + QString::number(lRidSelezionare)))
                lswMain->setCurrentItem(it);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("filtra"));
    }
}

// The number for a new entry, one above the highest in use: with 1, 2 and 7 stored it gives 8, and
// gaps are not filled. On an empty table MAX gives a single row holding null, which leaves 1. The
// result is 0 when no recordset came back.
qint32 frmRubrica::getProgressivo()
{
    RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT MAX(NUMERO) AS MASSIMO FROM Rubrica"),
                                            kModulo + QStringLiteral(".getProgressivo"));
    qint32 n = 0;
    if (rs) {
        n = 1;
        if (!rs->isEOF() && !rs->value(0).isNull())
            n = rs->value(0).toInt() + 1;
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return n;
}

// Only the name is required, and one made of blanks counts as missing.
bool frmRubrica::controllaInserimento()
{
    if (txtDenominazione->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Attenzione:\r - Campo [Denominazione] Obbligatorio.\r"), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    return true;
}

// Inserts or updates depending on the key in lblRID, and returns true only once the entry is
// written. After a failure the form stays as typed, and an entry that was new is still new, so
// saving can be tried again.
bool frmRubrica::saveRecord()
{
    try {
        if (!controllaInserimento())
            return false;
        qint32 lRid = chiave();
        {
            Clessidra c;
            // The values follow the order of the columns in both statements. NUMERO is put in
            // front in either case, and the update adds the key at the end for its WHERE: eleven
            // values for the insert, twelve for the update.
            QVariantList valori;
            for (QLineEdit* e : {txtDenominazione, txtIndirizzo, txtCivico, txtCAP, txtCitta, txtProvincia, txtTelefono,
                                 txtEmail, txtFax, txtCellulare})
                valori << e->text();
            const QString sOrigine = kModulo + QStringLiteral(".saveRecord");
            if (lRid <= 0) {
                // A new entry always gets the next number; anything typed in txtNumero is replaced
                // by it below.
                const qint32 n = getProgressivo();
                valori.prepend(n);
                const int k = ado().getIDByInsert(
                    QStringLiteral("INSERT INTO Rubrica (NUMERO, DENOMINAZIONE, INDIRIZZO, CIVICO, CAP, CITTA, PROVINCIA, "
                                   "TELEFONO, EMAIL, FAX, CELL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    valori, sOrigine, QStringLiteral("RID"), QStringLiteral("Rubrica"));
                if (k < 1)
                    return false;
                lRid = k;
                // The form now stands for the stored entry, so a second save updates it instead of
                // inserting a copy.
                lblRID->setText(QString::number(k));
                txtNumero->setText(numero(n, 4));
            } else {
                // An existing entry can be renumbered. Dots are dropped and leading digits read,
                // so "1.234" is stored as 1234 and "0012" as 12; a text that starts with no digit
                // is stored as 0.
                valori.prepend(cifreIniziali(txtNumero->text().remove(u'.')));
                valori << lRid;
                if (!ado().executeSQL(QStringLiteral("UPDATE Rubrica SET NUMERO = ?, DENOMINAZIONE = ?, INDIRIZZO = ?, CIVICO = ?, "
                                                     "CAP = ?, CITTA = ?, PROVINCIA = ?, TELEFONO = ?, EMAIL = ?, FAX = ?, "
                                                     "CELL = ? WHERE RID = ?"),
                                      valori, sOrigine))
                    return false;
            }
        }
        // Fills the list again under the current search, since a changed name may have moved the
        // entry or taken it out, and selects the entry if it is still there.
        filtra(lRid);
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("saveRecord"));
        return false;
    }
}

bool frmRubrica::deleteRecord()
{
    try {
        const qint32 lRid = chiave();
        // An entry that was never stored has nothing to delete: the form is cleared without a
        // question, and false tells that no record was removed.
        if (lRid <= 0) {
            newRecord();
            return false;
        }
        // Asked before the hourglass goes up, so the user answers with the normal cursor.
        if (MsgBox(QStringLiteral("Eliminare il record con progressivo ") + txtNumero->text() + QStringLiteral("?"),
                   MsgButtons::YesNo, MsgIcon::Information) != MsgResult::Yes)
            return false;
        bool ok = false;
        {
            Clessidra c;
            ok = ado().executeSQL(QStringLiteral("DELETE FROM Rubrica WHERE RID = ?"), QVariantList{lRid},
                                  kModulo + QStringLiteral(".deleteRecord"));
        }
        if (!ok)
            return false;
        newRecord();
        // The deleted entry must not stay listed, whatever the search held.
        filtra(0);
        return true;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("deleteRecord"));
        return false;
    }
}

// Reads the entry again from the database and drops what was typed since. On a new entry it does
// nothing, so unsaved text stays.
void frmRubrica::refreshRecord()
{
    const qint32 lRid = chiave();
    if (lRid > 0)
        showData(lRid, 0);
}

void frmRubrica::printRecord()
{
    try {
        auto* f = new frmPreview;
        // Neither the search nor the entry on show is handed to the report.
        f->startReport(QStringLiteral("Rubrica.rpt"), QString(), QStringLiteral("Stampa Rubrica"));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printRecord"));
    }
}

void frmRubrica::esporta()
{
    // Works on the list itself, so rows that the search left out are not in it to be exported.
    esportaListView(lswMain, QStringLiteral("File CSV standard (*.csv)|*.csv"));
}

// Lets a number typed in the form call up its entry. With number 7 on show, typing 12 loads entry
// 12 if it exists. If no entry has that number, the 12 stays, and saving then gives it to the
// entry on show.
void frmRubrica::txtNumero_LostFocus()
{
    try {
        const QString s = txtNumero->text().trimmed();
        static const QRegularExpression cifre(QStringLiteral("^\\d+$"));
        // The whole text has to be digits; "(Auto)" or "12a" ends here without a query.
        if (!cifre.match(s).hasMatch())
            return;
        const qint32 n = cifreIniziali(s);
        // Only a number naming another entry loads it: a number that matches
        // nothing, or the entry already shown, keeps what was typed.
        const QVariant k = ado().getValueBySQL(QStringLiteral("SELECT RID FROM Rubrica WHERE NUMERO = ? ORDER BY RID"),
                                               QVariantList{n}, kModulo + QStringLiteral(".showData"));
        ado().disconnect();
        if (k.isNull() || k.toInt() <= 0 || k.toInt() == chiave())
            return;
        showData(0, n);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("txtNumero_LostFocus"));
    }
}

void frmRubrica::apriDaLista()
{
    QTreeWidgetItem* it = lswMain->currentItem();
    if (!it || lswMain->rowCount() == 0)
        return;
    // The key is copied out of the row before showData is called: that call empties the search,
    // which can refill the list and delete the item it points to.
    const qint32 lRid = cifreIniziali(cListView::rowKey(it).mid(2));
    if (lRid > 0)
        showData(lRid, 0);
}

// Handles the window's function keys and returns true for a key it has used up. Keys with Ctrl or
// Alt are left alone, so Alt+F4 and Ctrl+F4 keep their usual meaning although F4 alone is taken.
bool frmRubrica::tasto(QKeyEvent* k, bool bPremuto)
{
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (bPremuto) {
        switch (k->key()) {
        case Qt::Key_F2:
            // Going through the button keeps key and mouse on one path; click does nothing on a
            // disabled button, so disabling it stops the key as well.
            cmdCommand[0]->click();
            return true;
        case Qt::Key_F5:
            cmdCommand[1]->click();
            return true;
        case Qt::Key_F7:
            cmdCommand[2]->click();
            return true;
        case Qt::Key_F11:
            cmdCommand[3]->click();
            return true;
        case Qt::Key_Escape:
            // In an MDI area the frame is closed, and it closes this widget in turn, so closeEvent
            // runs in both cases.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
                sub->close();
            else
                close();
            return true;
        default:
            return false;
        }
    }
    // F4 acts on release. A key held down also sends repeated releases, and skipping those makes
    // one press switch the box once.
    if (k->key() == Qt::Key_F4 && !k->isAutoRepeat()) {
        chkLike->setChecked(!chkLike->isChecked());
        return true;
    }
    return false;
}

// Sees the events of the fields, the tick box and the list, on which the constructor installed it.
// Returning true ends a key there, so the widget does not get it.
bool frmRubrica::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (tasto(k, e->type() == QEvent::KeyPress))
            return true;
        // The barcode reader's header character never reaches the number.
        if (o == txtNumero && e->type() == QEvent::KeyPress && !gLaserChar.isEmpty() && !k->text().isEmpty()
            && k->text().at(0) == gLaserChar.at(0))
            return true;
    } else if (o == txtNumero && e->type() == QEvent::FocusOut) {
        // No return here: the field still has to receive its own loss of focus.
        txtNumero_LostFocus();
    }
    return QWidget::eventFilter(o, e);
}

void frmRubrica::closeEvent(QCloseEvent* e)
{
    if (!m_bChiuso) {
        // Set before the signal goes out, so that a further close event, even one caused by the
        // receiver, does not send it twice.
        m_bChiuso = true;
        // The key sent is that of the entry on show at closing, whether it was just saved or
        // picked from the list. Closing on an entry never stored sends -1, so the receiver has to
        // expect that value.
        if (m_bNuovo && !lblRID->text().isEmpty())
            Q_EMIT evtUnloadWithRecord(m_sName, lblRID->text().toInt());
    }
    QWidget::closeEvent(e);
}

// Each call opens another window. It belongs to its MDI frame or, without an area, deletes itself
// on closing, so the caller must not delete it.
frmRubrica* apriRubrica(QMdiArea* mdi)
{
    auto* f = new frmRubrica(mdi);
    f->startMe();
    return f;
}
