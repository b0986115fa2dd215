/*
 * Runs the window that lists one customer's document lines for a period, totals them and returns
 * the chosen line to its opener. For a code field the text holds the code, the tag holds the
 * record's key and the label holds the description. Leaving a field and browsing for a record both
 * end by writing these three together. A search reads them through filtri(), fills the model and
 * takes the totals from the same load. The customer's key is required, so eseguiRicerca stops
 * early without one, while product and operator may stay at -1.
 */
#include "client/windows/ui/frmRiepilogoMovCliente.h"

#include "client/startup/bValidaClient.h"
#include "client/startup/ui/frmRicerca.h"
#include "client/windows/ui/bRiepiloghiVB.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"
#include "printing/ui/bStampa.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmRiepilogoMovCliente");

} // namespace

frmRiepilogoMovCliente::frmRiepilogoMovCliente(QWidget* parent) : cRiepilogoVB(parent, kModulo, -1)
{
    setWindowTitle(QStringLiteral("Riepilogo Movimenti di Magazzino per Cliente"));
    // The order matters: costruisci creates the widgets, setClassReferences hands their pointers
    // on, and clearFields writes into them. Before costruisci every one of these pointers is still
    // null.
    costruisci();
    setClassReferences();
    clearFields();
    resize(twips(11280), twips(8745));
}

frmRiepilogoMovCliente::~frmRiepilogoMovCliente() = default;

void frmRiepilogoMovCliente::costruisci()
{
    // The number in each row is the search button's index, the same one cmdSfoglia_Click switches
    // on and boxCodice returns. The three must change together. Index 2 belongs to no row here,
    // and cmdSfoglia_Click ignores it.
    auto* fraMain = creaFiltro(
        {{"Contropartita", "txtContropartita", 1300, "lblContropartita", 0, &txtContropartita, &lblContropartita},
         {"Prodotto", "txtProdotto", 1800, "lblProdotto", 3, &txtProdotto, &lblProdotto},
         {"Operatore", "txtVenditore", 1300, "lblVenditore", 1, &txtVenditore, &lblVenditore}},
        4500, cmdSfoglia);
    // A return stands out in red across the whole row.
    modello = creaElenco<RigaRiepilogoCliente>(
        [](const RigaRiepilogoCliente& x) { return x.rossa() ? QColor(255, 0, 0) : QColor(0, 0, 0); });

    lblTOtQta = totaleRiepilogoVB("lblTOtQta", 1500);
    lblTotImponibile = totaleRiepilogoVB("lblTotImponibile", 1500);
    lblTotIVA = totaleRiepilogoVB("lblTotIVA", 1500);
    lblTOtale = totaleRiepilogoVB("lblTOtale", 1500);
    auto* b = new QHBoxLayout;
    b->addStretch();
    // The array copies the pointer values, so the four labels have to be created before it. Its
    // order is the order on screen.
    const std::pair<const char*, QLabel*> totali[] = {{"Tot. Q.tà", lblTOtQta},
                                                      {"Tot. Imponibile", lblTotImponibile},
                                                      {"Tot. I.V.A.", lblTotIVA},
                                                      {"Totale", lblTOtale}};
    for (const auto& [didascalia, l] : totali) {
        b->addSpacing(12);
        b->addWidget(new QLabel(QString::fromUtf8(didascalia)));
        b->addWidget(l);
    }
    disponi(fraMain, pannelloTotali(b));
}

void frmRiepilogoMovCliente::setClassReferences()
{
    try {
        // The two date boxes go in both lists, the code boxes in the first alone. A failure is
        // reported below and the constructor then carries on with clearFields.
        m_wrapper = legaCampiVB(this, {txtDataDa, txtDataA, txtContropartita, txtProdotto, txtVenditore},
                                {txtDataDa, txtDataA}, true);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setClassReferences"));
    }
}

void frmRiepilogoMovCliente::carica(qint32 lIDContropartita, QWidget* mForm)
{
    mFormChiamante = mForm;
    // The key goes into the tag first because the look-up starts from it. With key 57 and an empty
    // box, the look-up runs on 57 and fills in code and description. With key 0 and an empty box,
    // the tag becomes -1 and the label is cleared.
    setTag(txtContropartita, QString::number(lIDContropartita));
    txtContropartita_LostFocus();
}

void frmRiepilogoMovCliente::startMe(qint32 lIDContropartita, QWidget* mForm)
{
    // The lambda captures the arguments by reference, so it has to run before startMe returns.
    mostraSopra(mForm, [&] { carica(lIDContropartita, mForm); });
}

FiltriRiepilogoCliente frmRiepilogoMovCliente::filtri() const
{
    // The struct comes back from filtriDate with the period. The three code filters are then added
    // from box and label together, so a label out of step with its box would end up in the filter
    // too.
    auto f = filtriDate<FiltriRiepilogoCliente>();
    f.cliente = filtroRiepilogoVB(txtContropartita, lblContropartita);
    f.prodotto = filtroRiepilogoVB(txtProdotto, lblProdotto);
    f.venditore = filtroRiepilogoVB(txtVenditore, lblVenditore);
    return f;
}

void frmRiepilogoMovCliente::formattaLista()
{
    try {
        const Qt::Alignment sx = Qt::AlignLeft | Qt::AlignVCenter, dx = Qt::AlignRight | Qt::AlignVCenter;
        // The check stops the build when the column constant changes, as a reminder to revisit the
        // list below. It does not count the list's own entries, so adding a caption here needs the
        // constant changed as well.
        static_assert(kColonneRiepilogoCliente == 16);
        mettiColonne(modello, {{"Prog.", 700, sx},        {"S/Pr.", 600, sx},     {"Tipo Doc.", 1400, sx},
                               {"Data", 1300, sx},        {"Data/Ora Oper.", 2000, sx},
                               {"Cod. Prod.", 1200, sx},  {"Prodotto", 1500, sx}, {"Categoria", 1500, sx},
                               {"Marca", 1500, sx},       {"Gruppo", 1500, sx},   {"Q.tà", 850, dx},
                               {"Prezzo", 900, dx},       {"Imponibile", 900, dx}, {"I.V.A.", 700, dx},
                               {"Tot. Riga", 1000, dx},   {"Operatore", 2500, sx}});
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaLista"));
    }
}

void frmRiepilogoMovCliente::scriviTotali(const TotaliRiepilogoCliente& t)
{
    // All four figures follow gDecimaliDopo, the quantity included. The tax is not a stored field
    // of the totals but is worked out by iva().
    lblTOtQta->setText(formattaImporto(t.quantita, gDecimaliDopo));
    lblTotImponibile->setText(formattaImporto(QVariant::fromValue(t.imponibile), gDecimaliDopo));
    lblTotIVA->setText(formattaImporto(QVariant::fromValue(t.iva()), gDecimaliDopo));
    lblTOtale->setText(formattaImporto(QVariant::fromValue(t.totale), gDecimaliDopo));
}

void frmRiepilogoMovCliente::eseguiRicerca()
{
    // The tag decides, not the text: a box that shows a code but has 0 or -1 as its key is refused
    // as well.
    if (valTesto(tag(txtContropartita)) <= 0) {
        MsgBox(QStringLiteral("E' necessario specificare una contropartita!"), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // The first function builds the query from the fields as they stand when cerca calls it. The
    // second loads the rows into the model and passes the totals of that same load to
    // scriviTotali, so list and totals agree.
    const bool bFatta = cerca([this] { return ricercaRiepilogoCliente(filtri()); },
                              [this](const RicercaRiepilogoVB& r, const QString& sOrigine) {
                                  caricaRighe<RigaRiepilogoCliente, TotaliRiepilogoCliente>(
                                      r, sOrigine, &leggiRiepilogoCliente, modello,
                                      [this](const TotaliRiepilogoCliente& t) { scriviTotali(t); });
                              });
    if (bFatta)
        allargaColonne();
}

void frmRiepilogoMovCliente::allargaColonne()
{
    // The bold type is wider than the columns were drawn for: a column
    // grows to show its caption and the texts of the first rows whole, and
    // never shrinks below its own width.
    if (!isVisible() || modello->rowCount() == 0)
        return;
    for (int c = 0; c < modello->columnCount(); ++c) {
        // The width is read first because resizeColumnToContents overwrites it. From 100 pixels, a
        // column whose contents need 80 goes back to 100, and one that needs 140 stays at 140. The
        // starting point is the current width, so a column already widened by an earlier search or
        // by hand keeps that width.
        const int w = lswElenco->columnWidth(c);
        lswElenco->resizeColumnToContents(c);
        if (lswElenco->columnWidth(c) < w)
            lswElenco->setColumnWidth(c, w);
    }
}

void frmRiepilogoMovCliente::clearFields()
{
    try {
        svuotaFiltriVB({{txtContropartita, lblContropartita}, {txtProdotto, lblProdotto}, {txtVenditore, lblVenditore}});
        QString sDa, sA;
        // The period starts as the month of today's date, ready to search without typing.
        periodoDelMese(QDate::currentDate(), sDa, sA);
        txtDataDa->setText(sDa);
        txtDataA->setText(sA);
        formattaLista();
        for (QLabel* l : {lblTOtQta, lblTotImponibile, lblTotIVA, lblTOtale})
            l->setText(QStringLiteral("0,00"));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

// Browses for a record and puts it in the field. The switch picks box, label, look-up and
// statement for the button, and the rest is shared. A new field therefore needs a case here, a row
// in costruisci and an entry in boxCodice.
void frmRiepilogoMovCliente::cmdSfoglia_Click(int index)
{
    try {
        QLineEdit* box = nullptr;
        QLabel* etichetta = nullptr;
        void (*valida)(QString&, QString&, qint32&) = nullptr;
        QString sSql, sCampo;
        bool bNuovo = true;
        switch (index) {
        case 0:
            box = txtContropartita, etichetta = lblContropartita, valida = &validaAnagrafica;
            sSql = sqlSfogliaClienti(), sCampo = QStringLiteral("DENOMINAZIONE");
            break;
        case 1:
            box = txtVenditore, etichetta = lblVenditore, valida = &validaVenditore;
            sSql = sqlSfogliaVenditori(), sCampo = QStringLiteral("DESCRIZIONE");
            break;
        case 3:
            box = txtProdotto, etichetta = lblProdotto, valida = &validaProdottoVB;
            sSql = sqlSfogliaProdotti(), sCampo = QStringLiteral("P.DESCRIZIONE"), bNuovo = false;
            break;
        default: return;
        }
        qint32 lRid = 0;
        {
            // The inner block destroys the search window before the look-up starts, so its result
            // has to be copied into lRid inside the block.
            frmRicerca f(this);
            f.startMe(sSql, sCampo, sCampo, false, bNuovo, 0, false, QString(), 0, -1, -1);
            setFocusSafe(box);
            lRid = qint32(valTesto(f.sRid));
        }
        // Cancelled, or the new-record button: the field stays as it was.
        if (lRid < 1)
            return;
        QString sCodice, sDescrizione;
        // The look-up takes its arguments by reference: the key goes in with an empty code, and
        // code and description come out. The key is written to the tag after the call because the
        // look-up may change it.
        valida(sCodice, sDescrizione, lRid);
        setTag(box, QString::number(lRid));
        box->setText(sCodice);
        etichetta->setText(sDescrizione);
        if (box != txtProdotto)
            setFocusSafe(box);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

void frmRiepilogoMovCliente::txtContropartita_LostFocus()
{
    try {
        QString sCodice = txtContropartita->text();
        const qint32 lTag = qint32(valTesto(tag(txtContropartita)));
        // Nothing typed and no customer known: the tag is set to -1 even if it was 0, so that
        // "none" has one value.
        if (sCodice.isEmpty() && lTag <= 0) {
            setTag(txtContropartita, QStringLiteral("-1"));
            lblContropartita->clear();
            return;
        }
        // With a customer chosen, an unknown code keeps it (no message) and
        // an emptied field brings it back.
        qint32 lRid = lTag > 0 ? lTag : 0;
        QString sDescrizione;
        validaAnagrafica(sCodice, sDescrizione, lRid);
        setTag(txtContropartita, QString::number(lRid));
        txtContropartita->setText(sCodice);
        lblContropartita->setText(sDescrizione);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("txtContropartita_LostFocus"));
    }
}

// Serves the product and operator fields, which are optional. Unlike the customer field, emptying
// one drops its record: with tag 12 and no text left, the tag becomes -1 and the description goes.
void frmRiepilogoMovCliente::esciCampo(QLineEdit* box)
{
    const bool bProdotto = box == txtProdotto;
    QLabel* etichetta = bProdotto ? lblProdotto : lblVenditore;
    try {
        if (box->text().isEmpty()) {
            setTag(box, QStringLiteral("-1"));
            etichetta->clear();
            return;
        }
        // The tag is not consulted: the typed text is searched again.
        QString sCodice = box->text(), sDescrizione;
        qint32 lRid = 0;
        if (bProdotto)
            validaProdottoVB(sCodice, sDescrizione, lRid);
        else
            validaVenditore(sCodice, sDescrizione, lRid);
        setTag(box, QString::number(lRid));
        box->setText(sCodice);
        etichetta->setText(sDescrizione);
    } catch (...) {
        segnalaEccezione(kModulo, bProdotto ? QStringLiteral("txtProdotto_LostFocus")
                                            : QStringLiteral("txtVenditore_LostFocus"));
    }
}

// The number is the index of the field's search button. Date boxes get no entry.
std::optional<cRiepilogoVB::BoxCodice> frmRiepilogoMovCliente::boxCodice(const QLineEdit* box) const
{
    // The reader's header character never reaches the product and operator
    // fields.
    if (box == txtContropartita)
        return BoxCodice{0, false};
    if (box == txtVenditore)
        return BoxCodice{1, true};
    if (box == txtProdotto)
        return BoxCodice{3, true};
    return std::nullopt;
}

// Any box other than the customer's goes to esciCampo, which takes whatever is not the product for
// the operator. A date box must therefore not be passed in.
void frmRiepilogoMovCliente::esciBox(QLineEdit* box)
{
    if (box == txtContropartita)
        txtContropartita_LostFocus();
    else
        esciCampo(box);
}

void frmRiepilogoMovCliente::lswElenco_DblClick()
{
    try {
        if (modello->rowCount() == 0)
            return;
        const QModelIndex i = lswElenco->currentIndex();
        // Both tests come before riga(), which needs an existing row: the first covers no
        // selection, the second an index the model does not accept.
        if (!i.isValid() || !modello->valida(i.row()))
            return;
        const RigaRiepilogoCliente& r = modello->riga(i.row());
        // The row itself is judged, since one customer's list can mix document types.
        if (!rigaVenditaApribile(r)) {
            MsgBox(QStringLiteral("Impossibile visualizzare il Tipo di documento selezionato!"), MsgButtons::Ok,
                   MsgIcon::Exclamation);
            return;
        }
        // The order here is movement, detail, extra number, which differs from the order in which
        // the header lists the results.
        restituisci(r.lMovimento, r.lDettaglio, r.extraProg);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("lswElenco_DblClick"));
    }
}

// The formulas are passed as a function, not as text, so msFormule is read when stampa asks for it
// and not before the search that may come first.
void frmRiepilogoMovCliente::printReport()
{
    // Before any search the report would have no selection and print every
    // customer's lines: the search with the filters shown comes first.
    stampa(QStringLiteral("RiepilogoVBCliente.rpt"), [this] { return msFormule; }, QStringLiteral("Err_printReport"));
}

} // namespace client
