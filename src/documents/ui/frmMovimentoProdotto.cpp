// The document window: putting products into the line editor. A typed
// code, barcode or extra code, a product chosen in the search, several
// products chosen at once and a product just created in the product card
// all go through one filling of the editor (riempiProdotto), so every
// line is checked for duplicates and priced the same way. Also the VAT
// field, the records handed back by the VAT editor and the product card,
// the header check before any line, and the cell editor's change and leave.

#include "frmMovimento.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/bValida.h"
#include "common/ui/bCampi.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmIva.h"
#include "platform/cMessages.h"
#include "products/ui/frmProdotto.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>

namespace {

// Gives the text shown in a field; n is handed on as the number of decimals, gDecimaliDopo for
// prices and 2 for gross prices. Precision lost here is kept in the tags through testoPieno.
QString fmt(Currency c, int n)
{
    return formattaImporto(QVariant::fromValue(c), n);
}

// Keeps every decimal the amount holds, for use in a field's tag. Only the point turns into a
// comma, so 12.3456 is kept as "12,3456" even where the field shows "12,35".
QString testoPieno(Currency c)
{
    return c.toString().replace(u'.', u',');
}

// Reads a record key, or a row number, out of a tag or label. For a product key zero and below
// mean no product, but for lblPos zero is the first row and only a negative value means that no
// line is loaded.
qint32 chiaveDi(const QString& s)
{
    return qint32(valTesto(s.trimmed()));
}

// The colour carries data: riempiProdotto paints the list price red for a customer's own price,
// and editorPrezzi compares the text colour with this value to pass ColoreListino::Rosso to the
// price rules. Another shade on one side only would lose that information.
const QColor kRosso(255, 0, 0);

// Runs a function for the events of the watched object.
class cFiltroEventi : public QObject
{
public:
    // The parent owns the filter, so it lives as long as the field it is installed on and needs no
    // explicit delete.
    cFiltroEventi(QObject* parent, std::function<bool(QEvent*)> f) : QObject(parent), m_f(std::move(f)) {}

protected:
    // A true result from the function stops the event before the watched object sees it; false
    // lets it through.
    bool eventFilter(QObject*, QEvent* event) override { return m_f(event); }

private:
    std::function<bool(QEvent*)> m_f;
};

// Holds the wait cursor for the length of a scope. The destructor also runs on an early return or
// an exception, and Qt stacks override cursors, so it can be nested with the cursor set by
// addNewElement.
struct cPuntatoreOccupato {
    cPuntatoreOccupato() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cPuntatoreOccupato() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// What the look-up of a product gives the editor.
struct frmMovimento::cProdottoTrovato {
    QString sCodice, sDescrizione, sCodIva, sCodUM, sCodMarca;
    // The key decides the outcome of a look-up: riempiProdotto refuses zero and below. It can also
    // go in already set, with an empty code, when the product is known by key and not by typed
    // text.
    qint32 lRid = 0;
    qint32 lRidUM = 0;
    float sngIva = 0;
    // Travels to the line through the tag of lblMarca, as "1" or "0", where datiEditor picks it
    // up.
    quint8 bElencoSpeciale = 0;
    double dGiacenza = 0;
};

// ---------------------------------------------------------------------------
// Set-up

void frmMovimento::costruisciProdotto()
{
    // The barcode reader sends a header character before each code: it
    // never reaches the field.
    txtProdotto->installEventFilter(new cFiltroEventi(txtProdotto, [](QEvent* e) {
        // The empty option is tested here because the first character of gLaserChar is read below;
        // without a configured character no key press is filtered.
        if (e->type() != QEvent::KeyPress || gLaserChar.isEmpty())
            return false;
        const QString s = static_cast<QKeyEvent*>(e)->text();
        // Only the first character of the option counts. Keys without text, such as the arrows,
        // pass; the header character is dropped even when it is typed by hand.
        return !s.isEmpty() && s.at(0) == gLaserChar.at(0);
    }));
    // textChanged also fires when the program sets the text, so txtGrid_Change has to tell by
    // itself whether the cell editor is really open.
    connect(txtGrid, &QLineEdit::textChanged, this, [this] { txtGrid_Change(); });
}

// Chooses the warehouse whose stock the product look-up reports. With one warehouse side the
// result is the key of that side: origin warehouse 3 and a customer as destination give 3. Two
// warehouse sides give -1 and none gives 0, so callers must not take every result for a key.
qint32 frmMovimento::magazzinoGiacenza() const
{
    const bool bOrig = m_doc.stato.iOrigine == LatoMagazzino;
    const bool bDest = m_doc.stato.iDestinazione == LatoMagazzino;
    if (bOrig && bDest)
        return -1;
    if (bOrig)
        return m_doc.intestazione.origine.campo.lRid;
    if (bDest)
        return m_doc.intestazione.destinazione.campo.lRid;
    return 0;
}

// ---------------------------------------------------------------------------
// The price fields as the line rules see them

cRigaEditor frmMovimento::editorPrezzi() const
{
    // Takes a snapshot of the fields as texts. The price rules work on this copy and the window
    // changes only when scriviEditorPrezzi writes it back, so a copy that is dropped leaves no
    // trace. A field added here for the rules to change must be added there too.
    cRigaEditor e;
    e.lIdProdotto = chiaveDi(tag(txtProdotto));
    e.sCodiceProdotto = txtProdotto->text();
    // Only a flag for the rules, not the row: row 0 and row 7 both give 1, and the -1 of an empty
    // editor gives 0.
    e.iPos = chiaveDi(lblPos->text()) >= 0 ? 1 : 0;
    e.sQuantita = txtQuantita->text();
    e.sPrezzoListino = txtPrezzoListino->text();
    e.sNettoRiferimento = tag(txtPrezzoListino);
    e.coloreListino = txtPrezzoListino->palette().color(QPalette::Text) == kRosso ? ColoreListino::Rosso
                                                                                 : ColoreListino::Normale;
    e.sSconto1 = txtSconto1->text();
    e.sSconto2 = txtSconto2->text();
    e.sSconto3 = txtSconto3->text();
    e.sPrezzoNetto = txtPrezzoNetto->text();
    // The text beside it is rounded for display, the tag is not. With two decimals a net price of
    // 3.3333 is shown as "3,33" and goes to the rules as "3,3333" too.
    e.sPrezzoNettoPieno = tag(txtPrezzoNetto);
    e.sPrezzoIvaInclusa = txtPrezzoIvaInclusa->text();
    e.sPrezzoIvaCalcolato = tag(txtPrezzoIvaInclusa);
    e.sAliquota = tag(lblIva);
    e.sScNetto = lblScNetto->text();
    e.sTotPrezzoNetto = lblTotPrezzoNetto->text();
    e.sIvaProdotto = lblIvaProdotto->text();
    e.sTotIva = lblTotIva->text();
    e.sTotRiga = lblTotRiga->text();
    e.sTotRigaImponibile = lblTotRigaImponibile->text();
    e.sPrezzoListinoImpostato = sPrezzoListinoPrec;
    return e;
}

// Writes back what the rules may change: quantity, prices, discounts and totals. Product, position
// and VAT rate are read by editorPrezzi but never written here.
void frmMovimento::scriviEditorPrezzi(const cRigaEditor& e)
{
    // The earlier value is saved and put back, rather than false, because this is also called
    // while another filling is under way; clearing the flag would end that one too early.
    const bool prima = m_bRiempimento;
    m_bRiempimento = true;
    txtQuantita->setText(e.sQuantita);
    txtPrezzoListino->setText(e.sPrezzoListino);
    setTag(txtPrezzoListino, e.sNettoRiferimento);
    txtSconto1->setText(e.sSconto1);
    txtSconto2->setText(e.sSconto2);
    txtSconto3->setText(e.sSconto3);
    txtPrezzoNetto->setText(e.sPrezzoNetto);
    setTag(txtPrezzoNetto, e.sPrezzoNettoPieno);
    txtPrezzoIvaInclusa->setText(e.sPrezzoIvaInclusa);
    setTag(txtPrezzoIvaInclusa, e.sPrezzoIvaCalcolato);
    lblScNetto->setText(e.sScNetto);
    lblTotPrezzoNetto->setText(e.sTotPrezzoNetto);
    lblIvaProdotto->setText(e.sIvaProdotto);
    lblTotIva->setText(e.sTotIva);
    lblTotRiga->setText(e.sTotRiga);
    lblTotRigaImponibile->setText(e.sTotRigaImponibile);
    sPrezzoListinoPrec = e.sPrezzoListinoImpostato;
    m_bRiempimento = prima;
}

// ---------------------------------------------------------------------------
// The header before the lines

bool frmMovimento::controllaCampiIntestazione()
{
    try {
        // The missing items are gathered first and shown in one message, while fuoco keeps the
        // first field concerned, so the user lands on the topmost gap.
        QString sMancanti;
        QWidget* fuoco = nullptr;
        if (m_doc.intestazione.tipoDocumento.lRid < 0) {
            sMancanti += QStringLiteral(" -Tipo Documento.\r");
            fuoco = txtTipoDocumento;
        }
        // A side the causal does not use shows "---" and is never missing.
        auto lato = [&](const cLatoDocumento& l, QLineEdit* t) {
            // A side counts as missing only if it has neither a key nor a description. A name
            // typed by hand without a record behind it is therefore enough.
            if (l.campo.lRid < 0 && l.campo.sDescrizione.trimmed().isEmpty() && l.bAbilitato) {
                sMancanti += QStringLiteral("-") + l.sCaption + QStringLiteral("\r");
                if (!fuoco)
                    fuoco = t;
            }
        };
        lato(m_doc.intestazione.origine, txtOrigine);
        lato(m_doc.intestazione.destinazione, txtDestinazione);
        if (sMancanti.isEmpty())
            return true;
        MsgBox(QStringLiteral("Attenzione è necessario selezionare prima le seguenti informazioni:\r") + sMancanti,
               MsgButtons::Ok, MsgIcon::Exclamation);
        // The product just typed cannot be priced without the header, so the editor is emptied.
        // The focus moves after the message box has closed, because the box takes it while open.
        pulisciRiga();
        setFocusSafe(fuoco);
        return false;
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("controllaCampiIntestazione"));
        return false;
    }
}

// ---------------------------------------------------------------------------
// A product already on a line

bool frmMovimento::verificaProdottoPresente(qint32 lIdProdotto)
{
    // The first matching line wins. Deleted lines stay in the list with their state, so without
    // the test for Eliminata a product removed from the document would still be found and could
    // not be entered again.
    for (int i = 0; i < m_doc.righe.size(); ++i) {
        const cRigaDocumento& r = m_doc.righe.at(i);
        // Components are edited through their kit, never one by one.
        if (r.stato == StatoRiga::Eliminata || r.lIdProdotto != lIdProdotto || r.sCodice.startsWith(u'/')
            || cRigheDocumento::figlio(r))
            continue;
        // The row must be current before getRowFromGrid, which reads the current cell. Column 5
        // matters as well: on column 1 getRowFromGrid opens or closes a kit and returns without
        // loading the line.
        selFlexRow(i);
        flxElement->selectionModel()->setCurrentIndex(flxElement->model()->index(i, 5),
                                                       QItemSelectionModel::ClearAndSelect
                                                           | QItemSelectionModel::Rows);
        getRowFromGrid();
        setFocusSafe(txtProdotto);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Filling the editor

frmMovimento::EsitoProdotto frmMovimento::riempiProdotto(const cProdottoTrovato& p)
{
    // The checks come before the first field is written. On NonTrovato and StessoProdotto the
    // editor keeps its content; on LineaEsistente it holds the line that was found instead of the
    // new product.
    if (p.lRid <= 0)
        return EsitoProdotto::NonTrovato;
    bSostituisciRiga = false;
    const bool bCaricata = chiaveDi(lblPos->text()) >= 0;
    // The loaded line already holds this product: nothing changes.
    if (bCaricata && chiaveDi(tag(txtDescProdotto)) == p.lRid)
        return EsitoProdotto::StessoProdotto;
    // A nonzero option allows the same product on several lines. Otherwise the existing line is
    // loaded by verificaProdottoPresente, and since bSostituisciRiga stays false the next add
    // rewrites that line instead of replacing it.
    if (gIgnoraVerificaCodiceProdotto == 0 && verificaProdottoPresente(p.lRid)) {
        cmdAction[3]->setEnabled(true);
        return EsitoProdotto::LineaEsistente;
    }
    // A loaded line that gets another product is replaced on F6.
    bSostituisciRiga = bCaricata;

    const int dd = gDecimaliDopo;
    const cContestoPrezzi ctx = cContestoPrezzi::daDocumento(m_doc, m_doc.scontoControparte);
    const bool prima = m_bRiempimento;
    m_bRiempimento = true;
    lblMarca->setText(p.sCodMarca);
    setTag(lblMarca, p.bElencoSpeciale ? QStringLiteral("1") : QStringLiteral("0"));
    txtProdotto->setText(p.sCodice);
    const QString sChiave = QString::number(p.lRid);
    setTag(txtProdotto, sChiave);
    // A description typed by hand for this same product stays.
    if (txtDescProdotto->text().isEmpty() || chiaveDi(tag(txtDescProdotto)) != p.lRid)
        txtDescProdotto->setText(p.sDescrizione);
    // A long description is read from its beginning.
    txtDescProdotto->setCursorPosition(0);
    // This tag records the product the description belongs to. It is compared with the new key
    // both here and in the test for the same product above, so it has to be written after the
    // comparison, not before.
    setTag(txtDescProdotto, sChiave);
    setTag(lblUM, QString::number(p.lRidUM));
    lblUM->setText(p.sCodUM);
    txtIva->setText(p.sCodIva);
    m_bRiempimento = prima;
    // Runs as if the user had left the VAT field: it checks the code just written and puts the
    // rate into the tag of lblIva. The net and gross prices below read that tag, so this must come
    // first.
    txtIVA_LostFocus();
    impostaGiacenza(formattaImporto(QVariant(p.dGiacenza), 2));
    lblGiacenzaCaption->show();

    // The proposed price; red for the customer's own price.
    {
        cRigaEditor e = editorPrezzi();
        e.lIdProdotto = p.lRid;
        e.sCodiceProdotto = p.sCodice;
        bool bCliente = false;
        // The leading colons pick the global function; the class has a getPrezzo of its own that
        // returns text. When no price is found the list price field keeps what it had.
        if (const auto prezzo = ::getPrezzo(ctx, p.lRid, &bCliente))
            txtPrezzoListino->setText(fmt(*prezzo, dd));
        sPrezzoListinoPrec = txtPrezzoListino->text();
        // Starting from the palette of the net price field also removes the red left by an earlier
        // product when this one has no customer price.
        QPalette pal = txtPrezzoNetto->palette();
        if (bCliente)
            pal.setColor(QPalette::Text, kRosso);
        txtPrezzoListino->setPalette(pal);
    }

    // The discounts, once a quantity is there.
    if (valoreTesto(txtQuantita->text()).segno() > 0) {
        cRigaEditor e = editorPrezzi();
        e.lIdProdotto = p.lRid;
        e.sCodiceProdotto = p.sCodice;
        // The copy is written back only if setSconti reports success; esciSconto first carries the
        // discounts through to the prices, as when the user leaves the first discount field.
        if (setSconti(e, ctx, p.lRid, bSostituisciRiga)) {
            esciSconto(e, ctx, 1);
            scriviEditorPrezzi(e);
        }
    }

    // Documents with a cut take the list price just proposed, shown with two decimals; otherwise
    // lblTaglio is left as it was.
    if (m_doc.stato.bTaglio)
        lblTaglio->setText(fmt(importoTesto(txtPrezzoListino->text()), 2));

    // Kits and free lines are told by the first character of the code against the two options. The
    // empty checks guard at(0), since either the code or an option may be empty.
    const QChar c0 = p.sCodice.isEmpty() ? QChar() : p.sCodice.at(0);
    const bool bDistinta = !gDistintaBase.isEmpty() && c0 == gDistintaBase.at(0);
    const bool bLibera = !gRigaLibera.isEmpty() && c0 == gRigaLibera.at(0);
    if (bDistinta) {
        // The price of a kit is worked out by getPrezzoTotaleDistinta, so the user may not type
        // over it. The lock is lifted by the next ordinary product, by adding the line or by
        // pasting one.
        txtPrezzoListino->setReadOnly(true);
        cRigaEditor e = editorPrezzi();
        e.lIdProdotto = p.lRid;
        e.sCodiceProdotto = p.sCodice;
        getPrezzoTotaleDistinta(e, ctx, p.sCodice);
        scriviEditorPrezzi(e);
    } else {
        txtPrezzoListino->setReadOnly(false);
    }
    if (!bDistinta && !bLibera) {
        cRigaEditor e = editorPrezzi();
        const Decimale aliquota = valoreTesto(tag(lblIva));
        const Currency netto = calcolaPrezzoNetto(e, importoTesto(txtPrezzoListino->text()), aliquota);
        // The order matters: the full net price goes to the tag, the rounded one to the field, and
        // the gross price starts from the field. With two decimals a net of 3.3333 keeps "3,3333"
        // in the tag, while the gross is worked out from 3,33.
        setTag(txtPrezzoNetto, testoPieno(netto));
        txtPrezzoNetto->setText(fmt(netto, dd));
        const QString lordo = fmt(calcolaPrezzoLordo(importoTesto(txtPrezzoNetto->text()), aliquota), 2);
        txtPrezzoIvaInclusa->setText(lordo);
        setTag(txtPrezzoIvaInclusa, lordo);
        // The product is brought to four decimals before it becomes a Currency: 3,33 by 1,255 is
        // 4,17915 and becomes 4,1792, which is then shown with dd decimals.
        lblTotRigaImponibile->setText(
            fmt((valoreTesto(txtPrezzoNetto->text()) * valoreTesto(txtQuantita->text())).arrotondatoLontano(4).toCurrency(), dd));
    }
    cmdAction[3]->setEnabled(true);
    return EsitoProdotto::Riempito;
}

// ---------------------------------------------------------------------------
// The product field

void frmMovimento::txtProdotto_LostFocus()
{
    try {
        // lblProdotto holds the last code dealt with, so passing through the field without a
        // change costs no look-up and keeps prices typed by hand.
        if (txtProdotto->text() == lblProdotto->text())
            return;
        const QString sTesto = txtProdotto->text();
        cPuntatoreOccupato occupato;
        const int dd = gDecimaliDopo;
        // An emptied code clears the product, its VAT, prices and discounts, but not the quantity
        // or lblPos: a loaded line is still the one under edit. Setting the tag of txtProdotto to
        // -1 makes controllaElemento refuse to add it.
        if (sTesto.isEmpty()) {
            const bool prima = m_bRiempimento;
            m_bRiempimento = true;
            lblMarca->setText(QString());
            setTag(lblMarca, QStringLiteral("0"));
            txtDescProdotto->setText(QString());
            setTag(txtDescProdotto, QStringLiteral("-1"));
            setTag(txtProdotto, QStringLiteral("-1"));
            txtIva->setText(QString());
            setTag(txtIva, QStringLiteral("-1"));
            lblIva->setText(QString());
            setTag(lblIva, QStringLiteral("0"));
            impostaGiacenza(QString());
            lblGiacenzaCaption->hide();
            for (QLineEdit* t : {txtSconto1, txtSconto2, txtSconto3})
                t->setText(formattaImporto(QVariant(0), 2));
            txtPrezzoListino->setText(formattaImporto(QVariant(0), dd));
            sPrezzoListinoPrec = txtPrezzoListino->text();
            txtPrezzoIvaInclusa->setText(formattaImporto(QVariant(0), 2));
            setTag(txtPrezzoIvaInclusa, txtPrezzoIvaInclusa->text());
            txtPrezzoListino->setPalette(txtPrezzoNetto->palette());
            cmdAction[3]->setEnabled(false);
            m_bRiempimento = prima;
        } else {
            // When this fails the editor has already been cleared and the focus moved to the
            // missing field, so there is nothing left to do here.
            if (!controllaCampiIntestazione())
                return;
            cProdottoTrovato p;
            p.sCodice = sTesto;
            bool bCreaNuovo = true;
            const bool bLike = chkLike->isChecked();
            QString sScelti;
            // One call has three possible answers: a product in p.lRid, a list of keys in sScelti,
            // or neither with bCreaNuovo still true, which opens an empty product card. The typed
            // text goes in through p.sCodice.
            validaProdottoEsteso(p.sCodice, p.sDescrizione, p.lRid, p.sngIva, p.sCodIva, p.lRidUM, p.sCodUM,
                                 p.sCodMarca, p.bElencoSpeciale, p.dGiacenza, bLike, bCreaNuovo, bLike, sScelti,
                                 magazzinoGiacenza());
            if (p.lRid <= 0 && sScelti.isEmpty() && bCreaNuovo) {
                auto* f = apriProdotto(m_mdi.data(), -1, true, false);
                if (f) {
                    mFrmProdotto = f;
                    // The card works on its own after this method returns. When it closes with a
                    // record, the signal brings the key back and the editor is filled then.
                    connect(f, &cEditorRecord::evtUnloadWithRecord, this,
                            [this](const QString&, qint32 lRid) { mFrmProdotto_evtUnloadWithRecord(lRid); });
                    f->txtCodice1->setText(sTesto);
                }
                return;
            }
            if (!sScelti.isEmpty()) {
                // Painting is held back while several lines are added. multiselezioneProdotti
                // catches its own exceptions, so the call that turns painting on again is reached.
                flxElement->setUpdatesEnabled(false);
                multiselezioneProdotti(sScelti.split(u','));
                flxElement->setUpdatesEnabled(true);
            } else if (p.lRid > 0) {
                if (riempiProdotto(p) == EsitoProdotto::StessoProdotto)
                    return;
            } else {
                // No product and No to the question: the code stays.
                setFocusSafe(txtProdotto);
            }
        }
        // Marks the text as dealt with, also when nothing was found: the same unknown code is not
        // looked up again until it changes.
        lblProdotto->setText(txtProdotto->text());
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("txtProdotto_LostFocus"));
    }
}

// ---------------------------------------------------------------------------
// Several products at once

void frmMovimento::multiselezioneProdotti(const QStringList& aRid)
{
    try {
        // True for two entries, as a list ending in a comma gives: "12," splits into "12" and an
        // empty entry. That product stays in the editor for the user to complete, while otherwise
        // each filled product becomes a line at once.
        const bool bUno = aRid.size() - 1 == 1;
        bool bLineaCaricata = false;
        for (const QString& s : aRid) {
            const qint32 lId = chiaveDi(s);
            if (lId == 0)
                continue;
            // A negative key asks for a new product: the card is opened and the rest of the list
            // is left aside.
            if (lId < 0) {
                auto* f = apriProdotto(m_mdi.data(), -1, true, false);
                if (f) {
                    mFrmProdotto = f;
                    connect(f, &cEditorRecord::evtUnloadWithRecord, this,
                            [this](const QString&, qint32 lRid) { mFrmProdotto_evtUnloadWithRecord(lRid); });
                }
                return;
            }
            // A line of an earlier product of the list that was already in
            // the document was loaded to show it; it is not the line the
            // next product replaces.
            if (bLineaCaricata && !bUno)
                pulisciRiga();
            bLineaCaricata = false;
            cProdottoTrovato p;
            p.lRid = lId;
            bool bCreaNuovo = false;
            QString sScelti;
            validaProdottoEsteso(p.sCodice, p.sDescrizione, p.lRid, p.sngIva, p.sCodIva, p.lRidUM, p.sCodUM,
                                 p.sCodMarca, p.bElencoSpeciale, p.dGiacenza, false, bCreaNuovo, false, sScelti,
                                 magazzinoGiacenza());
            if (p.sCodice.isEmpty())
                continue;
            const EsitoProdotto esito = riempiProdotto(p);
            if (esito == EsitoProdotto::StessoProdotto)
                return;
            if (esito == EsitoProdotto::LineaEsistente) {
                bLineaCaricata = true;
                continue;
            }
            if (esito != EsitoProdotto::Riempito)
                continue;
            lblProdotto->setText(txtProdotto->text());
            if (bUno) {
                setFocusSafe(txtDescProdotto);
            } else {
                // In a batch addNewElement leaves the cursor and the focus alone. It clears the
                // editor after adding, so the next product starts without a loaded line.
                bool bBatch = true;
                addNewElement(bBatch);
            }
            m_doc.bEdit = true;
        }
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("Err_multiselezioneProdotti"));
    }
}

// ---------------------------------------------------------------------------
// The VAT field and the records handed back

void frmMovimento::txtIVA_LostFocus()
{
    try {
        const bool prima = m_bRiempimento;
        m_bRiempimento = true;
        QString sCodice = txtIva->text();
        if (!sCodice.isEmpty()) {
            QString d;
            qint32 r = 0;
            float aliquota = 0;
            // The code goes in and the description, key and rate come back. A key below 1 means it
            // was not recognised, and the focus is kept on the field.
            validaIva(sCodice, d, r, aliquota);
            txtIva->setText(sCodice);
            setTag(txtIva, QString::number(r));
            lblIva->setText(d);
            setTag(lblIva, QString::number(double(aliquota)));
            if (r < 1)
                setFocusSafe(txtIva);
        } else {
            setTag(txtIva, QStringLiteral("-1"));
            lblIva->setText(QString());
            setTag(lblIva, QStringLiteral("0"));
        }
        m_bRiempimento = prima;
        const cContestoPrezzi ctx = cContestoPrezzi::daDocumento(m_doc, m_doc.scontoControparte);
        // The snapshot has to be taken after the tag of lblIva is set, because the rate is part of
        // it. The net price is then worked out again from the list price, and setPrezzi follows
        // the check box for prices with VAT.
        cRigaEditor e = editorPrezzi();
        e.sPrezzoNettoPieno = testoPieno(
            calcolaPrezzoNetto(e, importoTesto(txtPrezzoListino->text()), valoreTesto(tag(lblIva))));
        setPrezzi(e, ctx, chkPrezziIva->isChecked());
        scriviEditorPrezzi(e);
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("txtIVA_LostFocus"));
    }
}

void frmMovimento::mFrmIva_evtUnloadWithRecord(qint32 lRid)
{
    try {
        if (lRid < 0)
            return;
        QString c, d;
        // With the code empty and the key set, validaIva looks the record up by key and fills in
        // the code, the reverse of its use when the field is left.
        qint32 r = lRid;
        float aliquota = 0;
        validaIva(c, d, r, aliquota);
        txtIva->setText(c);
        setTag(txtIva, QString::number(r));
        lblIva->setText(d);
        setTag(lblIva, QString::number(double(aliquota)));
        setFocusSafe(txtIva);
        m_doc.bEdit = true;
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("mFrmIva_evtUnloadWithRecord"));
    }
}

void frmMovimento::mFrmProdotto_evtUnloadWithRecord(qint32 lRid)
{
    try {
        // A negative key means the card was closed without a record; the editor stays as it is.
        if (lRid < 0)
            return;
        cProdottoTrovato p;
        p.lRid = lRid;
        bool bCreaNuovo = false;
        QString sScelti;
        validaProdottoEsteso(p.sCodice, p.sDescrizione, p.lRid, p.sngIva, p.sCodIva, p.lRidUM, p.sCodUM,
                             p.sCodMarca, p.bElencoSpeciale, p.dGiacenza, false, bCreaNuovo, false, sScelti,
                             magazzinoGiacenza());
        // The new product is filled and priced as a typed one.
        if (p.lRid > 0 && !p.sCodice.isEmpty()) {
            // Storing the new code in lblProdotto as well keeps txtProdotto_LostFocus from looking
            // it up again when the user leaves the field, which gets the focus below.
            if (riempiProdotto(p) == EsitoProdotto::Riempito)
                lblProdotto->setText(txtProdotto->text());
        }
        setFocusSafe(txtProdotto);
        m_doc.bEdit = true;
    } catch (...) {
        segnalaEccezione(m_sNomeModulo, QStringLiteral("mFrmProdotto_evtUnloadWithRecord"));
    }
}

// ---------------------------------------------------------------------------
// The cell editor

void frmMovimento::txtGrid_Change()
{
    // apriCellaGriglia sets the starting text before it shows the editor, so the visibility test
    // keeps that text from being copied into the field. Only what is typed afterwards goes
    // through.
    if (!txtGrid->isVisible() || !m_campoCella)
        return;
    const bool prima = m_bRiempimento;
    m_bRiempimento = true;
    m_campoCella->setText(txtGrid->text());
    if (m_campoCella == txtPrezzoListino)
        sPrezzoListinoPrec = txtGrid->text();
    m_bRiempimento = prima;
}

// Takes one snapshot, applies the rule of the field being left and writes the result back. A field
// that is not a price, quantity or discount returns before the write; txtIva has its own method.
void frmMovimento::esciCampoPrezzo(QLineEdit* campo)
{
    const cContestoPrezzi ctx = cContestoPrezzi::daDocumento(m_doc, m_doc.scontoControparte);
    cRigaEditor e = editorPrezzi();
    if (campo == txtQuantita) {
        esciQuantita(e, ctx);
    } else if (campo == txtPrezzoListino) {
        cPuntatoreOccupato occupato;
        esciPrezzoListino(e, ctx);
    } else if (campo == txtPrezzoNetto) {
        esciPrezzoNetto(e, ctx);
    } else if (campo == txtPrezzoIvaInclusa) {
        esciPrezzoIvaInclusa(e, ctx);
    } else if (campo == txtSconto1 || campo == txtSconto2 || campo == txtSconto3) {
        esciSconto(e, ctx, campo == txtSconto1 ? 1 : (campo == txtSconto2 ? 2 : 3));
    } else {
        return;
    }
    scriviEditorPrezzi(e);
}

// Remembers the text on entry for the comparison in esciCampoRiga. Entering the same field again
// is ignored, so the first text is not overwritten halfway through an edit; widgets outside the
// seven fields change nothing.
void frmMovimento::entraCampoRiga(QWidget* campo)
{
    if (m_bChiuso || !campo || campo == m_campoRiga)
        return;
    for (QLineEdit* t : {txtQuantita, txtSconto1, txtSconto2, txtSconto3, txtPrezzoListino, txtPrezzoNetto,
                         txtPrezzoIvaInclusa}) {
        if (campo != t)
            continue;
        m_campoRiga = t;
        m_sTestoEntrata = t->text();
        m_bDigitato = false;
        return;
    }
}

void frmMovimento::esciCampoRiga(QLineEdit* campo)
{
    // If the entry was not recorded there is no text to compare with, so the prices are recomputed
    // in any case.
    const bool bNoto = m_campoRiga == campo;
    m_campoRiga = nullptr;
    // Left untouched, or typed back as it was: nothing is recomputed.
    if (bNoto && (!m_bDigitato || campo->text() == m_sTestoEntrata))
        return;
    esciCampoPrezzo(campo);
}

void frmMovimento::txtGrid_Uscita()
{
    // The field and the cell are copied first, because txtGrid_LostFocus clears m_campoCella and
    // adding the line can move the current cell.
    QLineEdit* campo = m_campoCella.data();
    const QModelIndex cur = flxElement->currentIndex();
    // eventoGriglia reacts to a lost focus only while the editor is visible, so hiding it first
    // keeps this method from being run a second time.
    txtGrid->hide();
    if (!campo)
        return;
    if (campo == txtIva)
        txtIVA_LostFocus();
    else
        esciCampoPrezzo(campo);
    txtGrid_LostFocus();
    bool bBatch = false;
    // The edited line is written to the document at once. Outside a batch this leaves the focus on
    // the product field, which is why the cell and the grid's focus are restored afterwards.
    addNewElement(bBatch);
    if (cur.isValid())
        flxElement->setCurrentIndex(flxElement->model()->index(m_doc.iRigaSelezionata, cur.column()));
    setFocusSafe(flxElement);
}
