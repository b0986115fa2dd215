/*
 * Runs the window that lists the till's document lines for a period under six optional filters,
 * with totals, print and the choice of a sale to reopen. One table, righeFiltro, ties each
 * filter's button index to its box, label, look-up and browse statement, and browsing, leaving a
 * box and the key handling all go through it. The document type is special: it starts on the
 * till's sale type, changes through browsing alone, and decides whether a double-click may return
 * a line. Searching turns the boxes into a filter struct, loads the model and writes the totals
 * from the same rows.
 */
#include "frmRiepilogoMovimenti.h"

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

const QString kModulo = QStringLiteral("frmRiepilogoMovimenti");

} // namespace

frmRiepilogoMovimenti::frmRiepilogoMovimenti(QWidget* parent) : cRiepilogoVB(parent, kModulo, 0)
{
    setWindowTitle(QStringLiteral("Riepilogo Movimenti di Magazzino"));
    costruisci();
    setClassReferences();
    clearFields();
    // This has to follow clearFields, which empties the document type along with the other
    // filters. Setting the key alone shows nothing: the next call turns it into code and
    // description.
    setTag(txtTipoDocumento, QString::number(tipoDocumentoVendita()));
    raiseTxtTipoDocumento();
    resize(twips(11280), twips(8745));
}

frmRiepilogoMovimenti::~frmRiepilogoMovimenti() = default;

void frmRiepilogoMovimenti::costruisci()
{
    // The button indices are 0 and 3 to 7, and they must match those in righeFiltro. Note that
    // category is 5 and brand is 4, although category comes first on screen.
    auto* fraMain = creaFiltro({{"Tipo Documento", "txtTipoDocumento", 1300, "lblTipoDocumento", 0,
                                 &txtTipoDocumento, &lblTipoDocumento},
                                {"Prodotto", "txtProdotto", 1800, "lblProdotto", 3, &txtProdotto, &lblProdotto},
                                {"Categoria", "txtCategoria", 1300, "lblCategoria", 5, &txtCategoria, &lblCategoria},
                                {"Marca", "txtMarca", 1300, "lblMarca", 4, &txtMarca, &lblMarca},
                                {"Gruppo", "txtGruppo", 1300, "lblGruppo", 6, &txtGruppo, &lblGruppo},
                                {"Operatore", "txtVenditore", 1300, "lblVenditore", 7, &txtVenditore, &lblVenditore}},
                               4000, cmdSfoglia);
    // Rows flagged bBlu are drawn in blue, the others in dark grey.
    modello = creaElenco<RigaRiepilogoVB>(
        [](const RigaRiepilogoVB& x) { return x.bBlu ? QColor(0, 0, 255) : QColor(68, 68, 68); });

    lblTotImponibile = totaleRiepilogoVB("lblTotImponibile", 1300);
    lblTotIVA = totaleRiepilogoVB("lblTotIVA", 1300);
    lblTotale = totaleRiepilogoVB("lblTotale", 1300);
    lblTOtQta = totaleRiepilogoVB("lblTOtQta", 1300);
    lblTotVendite = totaleRiepilogoVB("lblTotVendite", 1300);
    // This label holds a number of sales, not an amount, so it starts blank until scriviTotali
    // writes the first count.
    lblTotVendite->clear();
    lblTotalePagato = totaleRiepilogoVB("lblTotalePagato", 1300);
    lblTotaleNonPagato = totaleRiepilogoVB("lblTotaleNonPagato", 1300);
    auto* b = new QGridLayout;
    const std::pair<const char*, QLabel*> totali[] = {
        {"Tot. Imponibile", lblTotImponibile}, {"Tot. I.V.A.", lblTotIVA}, {"Totale", lblTotale},
        {"Tot. Q.tà", lblTOtQta}, {"Tot. Vend.", lblTotVendite}, {"Tot. Pagato", lblTotalePagato},
        {"Tot. Non Pagato", lblTotaleNonPagato}};
    int c = 0;
    for (const auto& [didascalia, l] : totali) {
        // Four pairs go on the first row and three on the second, each pair taking two grid
        // columns. For c = 5, "Tot. Pagato", the row is 1 and 5 % 4 = 1, so the caption lands in
        // column 2 and its value in column 3.
        b->addWidget(new QLabel(QString::fromUtf8(didascalia)), c < 4 ? 0 : 1, (c % 4) * 2, Qt::AlignRight);
        b->addWidget(l, c < 4 ? 0 : 1, (c % 4) * 2 + 1);
        ++c;
    }
    disponi(fraMain, pannelloTotali(b));
}

void frmRiepilogoMovimenti::setClassReferences()
{
    // Every box the user can type in is listed, and the dates are repeated in the second list. A
    // new filter box has to be added here as well as in costruisci and righeFiltro.
    m_wrapper = legaCampiVB(this,
                            {txtDataDa, txtDataA, txtTipoDocumento, txtProdotto, txtCategoria, txtMarca, txtGruppo,
                             txtVenditore},
                            {txtDataDa, txtDataA}, false);
}

void frmRiepilogoMovimenti::startMe(QWidget* mForm)
{
    // Opening just records the caller. The starting filters, today's date and the sale type, were
    // already set by the constructor.
    mostraSopra(mForm, [&] { mFormChiamante = mForm; });
}

FiltriRiepilogoVB frmRiepilogoMovimenti::filtri() const
{
    auto f = filtriDate<FiltriRiepilogoVB>();
    // Box and label are read together for each filter, so every path that sets a box also has to
    // refresh its label.
    f.tipoDocumento = filtroRiepilogoVB(txtTipoDocumento, lblTipoDocumento);
    f.prodotto = filtroRiepilogoVB(txtProdotto, lblProdotto);
    f.categoria = filtroRiepilogoVB(txtCategoria, lblCategoria);
    f.marca = filtroRiepilogoVB(txtMarca, lblMarca);
    f.gruppo = filtroRiepilogoVB(txtGruppo, lblGruppo);
    f.venditore = filtroRiepilogoVB(txtVenditore, lblVenditore);
    return f;
}

void frmRiepilogoMovimenti::formattaLista()
{
    const Qt::Alignment sx = Qt::AlignLeft | Qt::AlignVCenter, dx = Qt::AlignRight | Qt::AlignVCenter,
                        ce = Qt::AlignHCenter | Qt::AlignVCenter;
    mettiColonne(modello,
        {{"Prog.", 700, sx},          {"S/Pr.", 600, sx},       {"Data", 1300, sx},
         {"Data/Ora Oper.", 2000, sx}, {"Cod.", 600, sx},        {"Contropartita", 2000, sx},
         {"Tipo Doc.", 1400, sx},      {"Cod. Prod.", 1200, sx}, {"Prodotto", 1500, sx},
         {"Categoria", 1500, sx},      {"Marca", 1500, sx},      {"Gruppo", 1500, sx},
         {"Q.tà", 850, dx},            {"Prezzo", 900, dx},      {"Imponibile", 900, dx},
         {"I.V.A.", 700, dx},          {"Tot. Riga", 1000, dx},  {"Pag.", 600, ce},
         {"Reso", 700, ce},            {"Operatore", 2000, sx}});
}

// Three formats are in use: amounts and quantity follow gDecimaliDopo, the number of sales is a
// whole number, and paid and unpaid have two decimals whatever the setting. With gDecimaliDopo at
// 3, the total shows three decimals while the paid sum still shows two. Tax and unpaid are worked
// out by the totals object.
void frmRiepilogoMovimenti::scriviTotali(const TotaliRiepilogoVB& t)
{
    lblTotImponibile->setText(formattaImporto(QVariant::fromValue(t.imponibile), gDecimaliDopo));
    lblTotIVA->setText(formattaImporto(QVariant::fromValue(t.iva()), gDecimaliDopo));
    lblTotale->setText(formattaImporto(QVariant::fromValue(t.totale), gDecimaliDopo));
    lblTOtQta->setText(formattaImporto(t.quantita, gDecimaliDopo));
    lblTotVendite->setText(formattaIntero(t.vendite));
    lblTotalePagato->setText(formattaImporto(QVariant::fromValue(t.pagato), 2));
    lblTotaleNonPagato->setText(formattaImporto(QVariant::fromValue(t.nonPagato()), 2));
}

void frmRiepilogoMovimenti::eseguiRicerca()
{
    // No filter is required, so the search starts without the check the customer window makes.
    // Both functions run on the fields as they are at the time of the call.
    cerca([this] { return ricercaRiepilogoVB(filtri()); },
          [this](const RicercaRiepilogoVB& r, const QString& sOrigine) {
              caricaRighe<RigaRiepilogoVB, TotaliRiepilogoVB>(r, sOrigine, &leggiRiepilogoVB, modello,
                                                              [this](const TotaliRiepilogoVB& t) { scriviTotali(t); });
          });
}

void frmRiepilogoMovimenti::clearFields()
{
    try {
        svuotaFiltriVB({{txtProdotto, lblProdotto}, {txtCategoria, lblCategoria}, {txtMarca, lblMarca},
                        {txtGruppo, lblGruppo}, {txtVenditore, lblVenditore}, {txtTipoDocumento, lblTipoDocumento}});
        // The period starts as a single day: both ends are today.
        txtDataDa->setText(formattaData(QDate::currentDate()));
        txtDataA->setText(formattaData(QDate::currentDate()));
        formattaLista();
        for (QLabel* l : {lblTotImponibile, lblTotIVA, lblTOtQta, lblTotale, lblTotalePagato, lblTotaleNonPagato})
            l->setText(QStringLiteral("0,00"));
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

// Turns the type's key, or its code, into the full set of code, key and description. The
// constructor and nuovaRicerca call it right after setting the tag.
void frmRiepilogoMovimenti::raiseTxtTipoDocumento()
{
    try {
        QString sCodice = txtTipoDocumento->text();
        qint32 lRid = qint32(valTesto(tag(txtTipoDocumento)));
        // An empty box counts as "no type" when its key is negative. With tag -1 the label is
        // cleared and the method ends. With tag 7 and the same empty box, the look-up runs on 7
        // and fills in the code. A key of 0 also goes on to the look-up.
        if (sCodice.isEmpty() && lRid < 0) {
            setTag(txtTipoDocumento, QStringLiteral("-1"));
            lblTipoDocumento->clear();
            return;
        }
        QString sDescrizione;
        validaDocumento(sCodice, sDescrizione, lRid);
        txtTipoDocumento->setText(sCodice);
        setTag(txtTipoDocumento, QString::number(lRid));
        lblTipoDocumento->setText(sDescrizione);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("raiseTxtTipoDocumento"));
    }
}

void frmRiepilogoMovimenti::nuovaRicerca()
{
    // The same three steps that end the constructor, in the same order: clearing first, then the
    // key, then its look-up.
    clearFields();
    setTag(txtTipoDocumento, QString::number(tipoDocumentoVendita()));
    raiseTxtTipoDocumento();
}

// The list is built anew on every call from the current pointers, so it is of use once costruisci
// has created the boxes.
QList<frmRiepilogoMovimenti::FiltroRiga> frmRiepilogoMovimenti::righeFiltro() const
{
    const QString base = QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM ");
    // The document type has no statement here because its query needs values, which
    // cmdSfoglia_Click supplies. The four simple tables share one statement that, as written,
    // returns at most nine rows.
    return {
        {0, txtTipoDocumento, lblTipoDocumento, &validaDocumento, QString()},
        {3, txtProdotto, lblProdotto, &validaProdottoVB, sqlSfogliaProdotti()},
        {4, txtMarca, lblMarca, &validaMarca, base + QStringLiteral("Marche ")},
        {5, txtCategoria, lblCategoria, &validaCategoria, base + QStringLiteral("CategorieMerceologiche ")},
        {6, txtGruppo, lblGruppo, &validaGruppo, base + QStringLiteral("Gruppi ")},
        {7, txtVenditore, lblVenditore, &validaVenditore, base + QStringLiteral("Venditori ")},
    };
}

std::optional<frmRiepilogoMovimenti::FiltroRiga> frmRiepilogoMovimenti::rigaFiltro(const QLineEdit* box, int index) const
{
    // Either key is enough for a match, so a caller passes a value no row has for the other:
    // nullptr as the box, or -1 as the index. The row is returned as a copy because the list it
    // comes from is gone when the method ends.
    for (const FiltroRiga& r : righeFiltro())
        if (r.box == box || r.indice == index)
            return r;
    return std::nullopt;
}

void frmRiepilogoMovimenti::cmdSfoglia_Click(int index)
{
    try {
        const std::optional<FiltroRiga> r = rigaFiltro(nullptr, index);
        if (!r)
            return;
        QString sSql = r->sqlSfoglia;
        QVariantList valori;
        // The document type's statement is built at this point with its values kept apart. For the
        // other filters valori stays empty.
        if (r->box == txtTipoDocumento) {
            const RicercaTipiVB t = sqlTipiDocumentoVB(tipoDocumentoVendita(), gAltriDocConversione);
            sSql = t.sql;
            valori = t.valori;
        }
        const QString sCampo = r->box == txtProdotto ? QStringLiteral("P.DESCRIZIONE") : QStringLiteral("DESCRIZIONE");
        qint32 lRid = 0;
        {
            // The values have to be set before startMe, which runs the search. The key is copied
            // out before the block ends and destroys the window.
            frmRicerca f(this);
            f.parametriBase = valori;
            f.startMe(sSql, sCampo, sCampo, false, false, 0, false, QString(), 0, -1, -1);
            lRid = qint32(valTesto(f.sRid));
        }
        // The product box gets the focus back whatever was chosen.
        if (r->box == txtProdotto)
            setFocusSafe(r->box);
        // Nothing chosen: text, tag and label keep what they had.
        if (lRid <= 0)
            return;
        QString sCodice, sDescrizione;
        r->valida(sCodice, sDescrizione, lRid);
        r->box->setText(sCodice);
        setTag(r->box, QString::number(lRid));
        r->etichetta->setText(sDescrizione);
        setFocusSafe(r->box);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

void frmRiepilogoMovimenti::esciBox(QLineEdit* box)
{
    // The document type changes only through its search.
    const std::optional<FiltroRiga> r = rigaFiltro(box, -1);
    // A date box has no row, so it leaves here untouched.
    if (!r || box == txtTipoDocumento)
        return;
    try {
        if (box->text().isEmpty()) {
            setTag(box, QStringLiteral("-1"));
            r->etichetta->clear();
            return;
        }
        QString sCodice = box->text(), sDescrizione;
        // The look-up starts from key 0, so the typed code decides and the record chosen earlier
        // plays no part. Emptying the box, handled above, sets the key to -1 and removes that
        // filter.
        qint32 lRid = 0;
        r->valida(sCodice, sDescrizione, lRid);
        box->setText(sCodice);
        setTag(box, QString::number(lRid));
        r->etichetta->setText(sDescrizione);
    } catch (...) {
        // The name reported follows the box: one named txtMarca gives "txtMarca_LostFocus".
        segnalaEccezione(kModulo, box->objectName() + QStringLiteral("_LostFocus"));
    }
}

std::optional<cRiepilogoVB::BoxCodice> frmRiepilogoMovimenti::boxCodice(const QLineEdit* box) const
{
    // Every box the window watches; F3 where the box has a search. The
    // reader's header character never reaches the product box.
    const std::optional<FiltroRiga> r = rigaFiltro(box, -1);
    // A result is returned for every box, dates included: the brand gives 4 and false, the product
    // 3 and true, a date -1 and false. The -1 stands for a box without a search.
    return BoxCodice{r ? r->indice : -1, box == txtProdotto};
}

void frmRiepilogoMovimenti::lswElenco_DblClick()
{
    try {
        if (modello->rowCount() == 0)
            return;
        // The test looks at the type in the filter box, not at the row. With another type, or with
        // none (-1), the message appears and no line is returned.
        if (qint32(valTesto(tag(txtTipoDocumento))) != tipoDocumentoVendita()) {
            MsgBox(QStringLiteral("Impossibile visualizzare il Tipo di documento selezionato!"), MsgButtons::Ok,
                   MsgIcon::Exclamation);
            return;
        }
        const QModelIndex i = lswElenco->currentIndex();
        if (!i.isValid())
            return;
        const RigaRiepilogoVB& r = modello->riga(i.row());
        // Movement, detail, extra number: the arguments are not in the order of the header's list
        // of results.
        restituisci(r.lMovimento, r.lDettaglio, r.extraProg);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("lswElenco_DblClick"));
    }
}

void frmRiepilogoMovimenti::printReport()
{
    // Before any search the report would have no selection and print every
    // sale of the database: the search with the filters shown comes first.
    stampa(
        QStringLiteral("RiepilogoVB.rpt"),
        [this]() -> QString {
            // The sales count reaches the report as quoted text added to the formulas of the
            // search: with 12 in the label, the added part is TOTVENDITE = '12'. It is put
            // together when stampa calls the function, so it takes the label as it is then.
            return msFormule + ado().getSQLSeparator() + QStringLiteral("TOTVENDITE = '") + lblTotVendite->text() + u'\'';
        },
        QStringLiteral("printReport"));
}

}
