/*
 * Runs the window in which one product is viewed, entered, saved, duplicated and deleted. One pass
 * at construction builds the widgets and a list of look-up fields, and that list then drives
 * clearing, browsing and the handling of focus and keys. A loaded product is written into the
 * widgets and gathered from them again for saving, so between the two the widgets hold the working
 * copy. Keys of related records and the VAT rate travel in the widgets' "Tag" property, beside the
 * text the user sees. Leaving a field triggers the work that depends on it: finding the record,
 * recalculating prices or checking the barcode. The pricing and stock windows are reached only
 * through openers installed at run time, and their buttons stay disabled until then.
 */
#include "frmProdotto.h"

#include "common/bEditori.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/bLunghezzeCampi.h"
#include "common/ui/cCheckBox.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmIva.h"
#include "common/ui/frmRicerca.h"
#include "common/ui/frmSimpleForm.h"
#include "common/bCodiciFiscali.h"
#include "products/bCodiciProdotto.h"
#include "products/bPrezziProdotto.h"
#include "products/ui/frmDuplicaProdotto.h"
#include "platform/cMessages.h"
#include "platform/cSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

namespace {

const char* const kModulo = "frmProdotto";
const QString kTag = QStringLiteral("Tag");
// costruisci() reads the prefix-search setting under this key and closeEvent() writes it, so a
// change of the text loses the user's stored choice.
const QString kChiaveLike = QStringLiteral("ChkLike_Prodotti");

// Holds the opener of the stock view. A static inside a function is made on first use, so the
// opener can be installed during the start of the program whatever the order in which other static
// objects are built. While nothing is installed it tests as false, which
// aggiornaPulsanteGiacenze() and printRecord() check.
ApriGiacenzaProdotto& apriGiacenza()
{
    static ApriGiacenzaProdotto f;
    return f;
}

cImpostazioniEditor impostazioniProdotto()
{
    cImpostazioniEditor i;
    i.sModulo = QLatin1String(kModulo);
    i.sTabella = QStringLiteral("Prodotti");
    i.sTitolo = QStringLiteral("Prodotto");
    // Wide enough for two look-ups a row: the card fits a 768-pixel screen.
    i.larghezzaTwips = 14400;
    // Code and description take what the database's description gives.
    i.lunghezzaCodice = 0;
    i.lunghezzaDescrizione = 0;
    i.bDescrizioneMaiuscola = false;
    i.apertura = cImpostazioniEditor::Apertura::PerChiave;
    // Brand and code make a product; the card checks them itself.
    i.colonneUniche = {};
    i.bRicaricaDopoSalvataggio = true;
    // F3 belongs to the card's fields.
    i.bSfogliaConF3 = false;
    i.sObbligatorioCodice = QStringLiteral("CODICE");
    return i;
}

// The expanding size policy lets the description take the spare width of its row, while the code
// field beside it has a fixed width.
QLabel* etichettaDescrizione()
{
    auto* l = new QLabel;
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(180);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

QLabel* etichettaStatistica(const QString& nome)
{
    auto* l = new QLabel;
    l->setObjectName(nome);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(110);
    return l;
}

// The focus policy keeps the button out of the tab order but lets a mouse click take the focus. A
// click therefore makes the user leave the field first, and esciDaLookup() runs before the browse
// window opens. With autoDefault off, Enter in a field does not press the button.
QPushButton* pulsanteSfoglia(int indice)
{
    auto* b = new QPushButton;
    b->setObjectName(QStringLiteral("cmdSfoglia%1").arg(indice));
    b->setIcon(qApp->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setFocusPolicy(Qt::ClickFocus);
    b->setAutoDefault(false);
    return b;
}

// A missing amount goes to the formatter as an invalid QVariant and not as 0, so the difference
// between "no price" and "price zero" is still there when the text is made.
QString importoOVuoto(const std::optional<Currency>& v, int d)
{
    return v ? formattaImporto(QVariant::fromValue(*v), d) : formattaImporto(QVariant(), d);
}

// The same rule as importoOVuoto() for plain numbers: a missing value is handed on as invalid, not
// as 0.
QString numeroOVuoto(const std::optional<double>& v, int d)
{
    return v ? formattaImporto(QVariant(*v), d) : formattaImporto(QVariant(), d);
}

} // namespace

// Reads the record key that impostaChiave() keeps as text in the widget's "Tag" property. The
// result is -1 when the property was never set or is not a whole number: " 12 " gives 12, an empty
// text gives -1. Do not use it on lblIva, whose "Tag" holds a VAT rate.
qint32 chiaveCampo(const QWidget* campo)
{
    const QVariant v = campo->property("Tag");
    if (!v.isValid())
        return -1;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : -1;
}

// The caller must change the key and the visible code together. prodottoDaCampi() reads the key
// from here without looking the text up again, so a key left behind would be saved under another
// code.
static void impostaChiave(QWidget* campo, qint32 lRid)
{
    campo->setProperty("Tag", QString::number(lRid));
}

// The one set of openers shared by all product cards. Each member can be empty, so callers test
// the one they need before calling it.
cFinestrePrezzi& finestrePrezzi()
{
    static cFinestrePrezzi f;
    return f;
}

// Returns the previous set, so a caller can put it back later. The old set is moved out first,
// which leaves the shared object in an unspecified state until the next statement assigns the new
// one.
cFinestrePrezzi setFinestrePrezzi(cFinestrePrezzi f)
{
    cFinestrePrezzi prima = std::move(finestrePrezzi());
    finestrePrezzi() = std::move(f);
    return prima;
}

// Exchanges the opener as setFinestrePrezzi() does for the pricing windows. A card already open
// does not notice at once: its stock button is tested again when aggiornaPulsanteGiacenze() next
// runs.
ApriGiacenzaProdotto setApriGiacenzaProdotto(ApriGiacenzaProdotto f)
{
    ApriGiacenzaProdotto prima = std::move(apriGiacenza());
    apriGiacenza() = std::move(f);
    return prima;
}

// ---------------------------------------------------------------------------
// Building the window

frmProdotto::frmProdotto(QMdiArea* mdi) : cEditorRecord(impostazioniProdotto(), mdi)
{
    // Runs in the body because it renames, moves and extends widgets of the frame, such as
    // txtCodice, cmdSfoglia and the command buttons, which must exist by then.
    costruisci();
}

// Makes a right-aligned number box and a cTextBox that formats it. The wrapper belongs to the
// window; the box gets its parent when it is placed in a row. A negative decimali leaves the
// wrapper's precision as it is, which the whole-number field txtColli uses.
QLineEdit* frmProdotto::campoNumero(int decimali, int tipo)
{
    auto* box = new QLineEdit;
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The width is fifteen zeros in the box's own font, so it follows the font size instead of a
    // fixed number of pixels.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 15);
    auto* w = new cTextBox(this);
    w->setTextBoxRef(box);
    w->setTypeFormat(tipo);
    if (decimali >= 0)
        w->setDecimalPrecision(qint16(decimali));
    return box;
}

// Builds the card in an order that matters: the fields come first, then the loop that completes
// the m_lookup entries, then the signal connections, which copy those entries. The first state of
// buttons and panels is set at the end, when the widgets it touches exist.
void frmProdotto::costruisci()
{
    const int D = gDecimaliDopo;
    // txtCodice1 is a second pointer to the frame's code box, not another widget. What is done to
    // one is done to the other.
    txtCodice1 = txtCodice;
    txtCodice1->setObjectName(QStringLiteral("txtCodice1"));
    // In cmdSfogliaN, 0 is the frame's browse button, 1 to 8 and 11 are the look-up buttons, and 9
    // and 10 open the configuration of the two discount categories. A look-up keeps its number in
    // cLookup::indice, by which its button is found again.
    cmdSfogliaN[0] = cmdSfoglia;
    cmdSfoglia->setToolTip(QStringLiteral("Cerca prodotto [F3]"));

    auto pulsante = [this](const QString& nome, QStyle::StandardPixmap icona, const QString& suggerimento) {
        auto* b = new QPushButton;
        b->setObjectName(nome);
        b->setIcon(style()->standardIcon(icona));
        b->setToolTip(suggerimento);
        b->setFocusPolicy(Qt::ClickFocus);
        b->setAutoDefault(false);
        return b;
    };
    cmdUnlock = pulsante(QStringLiteral("cmdUnlock"), QStyle::SP_DialogResetButton,
                         QStringLiteral("Sblocca la casella del codice"));
    cmdAdd = pulsante(QStringLiteral("cmdAdd"), QStyle::SP_FileDialogNewFolder,
                      QStringLiteral("Aggiunti un prodotto con lo stesso codice"));
    cmdDuplica = pulsante(QStringLiteral("cmdDuplica"), QStyle::SP_FileLinkIcon,
                          QStringLiteral("Duplica scheda prodotto"));
    cmdDuplicaAvanzata = pulsante(QStringLiteral("cmdDuplicaAvanzata"), QStyle::SP_FileDialogDetailedView,
                                  QStringLiteral("Duplicazione assistita scheda prodotto"));
    chkLike = new QCheckBox(QStringLiteral("Inizia per [F4]"));
    chkLike->setObjectName(QStringLiteral("chkLike"));
    chkLike->setToolTip(QStringLiteral("Cerca i prodotti il cui codice inizia con il testo digitato"));
    chkLike->setFocusPolicy(Qt::ClickFocus);

    // The frame's first row holds the code and the browse button; the
    // card's code buttons follow them on that row: the card is tall, and
    // a row of its own would push it past the main area of a 1366x768
    // screen.
    QHBoxLayout* rigaCodice = nullptr;
    // Finds the row by its content: the first horizontal layout in column 1 that holds txtCodice.
    // The search does not depend on the row's number; if it finds nothing, the buttons get a row
    // of their own below.
    for (int r = 0; r < griglia()->rowCount() && !rigaCodice; ++r)
        if (QLayoutItem* i = griglia()->itemAtPosition(r, 1))
            if (auto* h = qobject_cast<QHBoxLayout*>(i->layout()); h && h->indexOf(txtCodice) >= 0)
                rigaCodice = h;
    if (rigaCodice) {
        QHBoxLayout* box = rigaCodice;
        // dove is the place of the next insertion. With a code box, a browse button and a closing
        // stretch the count is 3, so dove becomes 2; the spacing goes to 2, the five widgets to 3
        // up to 7, and the stretch ends at 8.
        int dove = box->count();
        // Before the row's closing stretch.
        if (dove > 0 && box->itemAt(dove - 1)->spacerItem())
            --dove;
        box->insertSpacing(dove++, 12);
        for (QWidget* w : std::initializer_list<QWidget*>{chkLike, cmdUnlock, cmdAdd, cmdDuplica, cmdDuplicaAvanzata})
            box->insertWidget(dove++, w);
    } else {
        aggiungiRiga({{QString(), chkLike}, {QString(), cmdUnlock}, {QString(), cmdAdd}, {QString(), cmdDuplica},
                      {QString(), cmdDuplicaAvanzata}});
    }
    griglia()->setVerticalSpacing(2);

    txtCodice2 = new QLineEdit;
    txtCodice2->setObjectName(QStringLiteral("txtCodice2"));
    limitaAColonna(txtCodice2, QStringLiteral("Prodotti"), QStringLiteral("BARCODE"));
    txtCodice2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    txtCodice3 = new QLineEdit;
    txtCodice3->setObjectName(QStringLiteral("txtCodice3"));
    limitaAColonna(txtCodice3, QStringLiteral("Prodotti"), QStringLiteral("EXTRACODICE"));
    {
        auto* w2 = new cTextBox(this);
        w2->setTextBoxRef(txtCodice2);
        auto* w3 = new cTextBox(this);
        w3->setTextBoxRef(txtCodice3);
        w3->setCaseState(1);
    }
    aggiungiRiga({{QStringLiteral("Codice a Barre"), txtCodice2}, {QStringLiteral("Codice extra"), txtCodice3}});

    // The description row of the frame comes before the look-ups in the
    // tab order because the frame made it first.
    // A look-up field takes the code of the table it looks up.
    auto lookup = [this](const QString& nome, const QString& etichetta, QLineEdit*& txt, QLabel*& lbl, int indice,
                         const QString& sTabella, const QString& sql,
                         std::function<void(QString&, QString&, qint32&)> valida) {
        // txt and lbl are references to the card's own pointers, so these assignments fill members
        // such as txtCategoria and lblCategoria. The entry put into m_lookup copies the pointers,
        // which is why it is made after both widgets exist.
        txt = new QLineEdit;
        txt->setObjectName(QStringLiteral("txt") + nome);
        limitaAColonna(txt, sTabella, QStringLiteral("CODICE"));
        txt->setFixedWidth(txt->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
        // -1 marks a field without a record. chiaveCampo() would give the same for a missing
        // property, but later code can then rely on the text form.
        impostaChiave(txt, -1);
        auto* w = new cTextBox(this);
        w->setTextBoxRef(txt);
        lbl = etichettaDescrizione();
        lbl->setObjectName(QStringLiteral("lbl") + nome);
        cmdSfogliaN[indice] = pulsanteSfoglia(indice);
        cmdSfogliaN[indice]->setToolTip(QStringLiteral("Cerca [F3]"));
        // Only the widgets, the button's number, the SQL and the look-up function are known here.
        // Whether the field keeps its record and which editor serves it are filled in by the loop
        // near the end of this method.
        m_lookup.append({txt, lbl, indice, sql, std::move(valida)});
        // The order of these pairs is a contract with affianca(): the caption and field come
        // first, then the button and the description without captions.
        return QList<QPair<QString, QWidget*>>{{etichetta, txt}, {QString(), cmdSfogliaN[indice]}, {QString(), lbl}};
    };
    // Serves the tables that share the columns RID, CODICE and DESCRIZIONE. The name goes into the
    // SQL text as it stands, so pass only constants written in the code, as the calls below do.
    auto tabella = [](const QString& t) -> QString {
        return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM ") + t + QStringLiteral(" ORDER BY DESCRIZIONE");
    };
    // The left join keeps products without a category in the list, and the condition leaves out
    // those with DISTINTABASE set.
    const QString sqlProdotti = QStringLiteral(
        "SELECT P.RID, P.CODICE, P.DESCRIZIONE, C.DESCRIZIONE AS CATEGORIA, P.BARCODE, P.EXTRACODICE FROM Prodotti P "
        "LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID WHERE P.DISTINTABASE = 0 ORDER BY P.DESCRIZIONE");

    // Two look-ups a row; the second ones' captions share one width so that
    // their fields stand in a column.
    int iSeconda = 0;
    // These are the captions that stand second in a row, repeated here to find the widest one. A
    // new second look-up needs its caption in this list too, or a longer text would be cut at the
    // fixed width.
    for (const char* t : {"Marca", "Gruppo", "Cat. Sconto Ven.", "Unità di Misura"})
        iSeconda = std::max(iSeconda, QLabel(QString::fromUtf8(t)).sizeHint().width() + 6);
    // Joins two look-ups in one row. The first keeps its caption; the second one's caption is
    // replaced by a label of fixed width, followed by its field and the rest of its pairs.
    // Categoria with Marca gives 3 + 1 + 1 + 2 = 7 pairs, and the discount categories, with one
    // more button each, give 9.
    auto affianca = [this, iSeconda](QList<QPair<QString, QWidget*>> a, const QList<QPair<QString, QWidget*>>& b) {
        auto* etichetta = new QLabel(b.first().first);
        etichetta->setFixedWidth(iSeconda);
        etichetta->setBuddy(b.first().second);
        a.append(qMakePair(QString(), static_cast<QWidget*>(etichetta)));
        a.append(qMakePair(QString(), b.first().second));
        a.append(b.mid(1));
        aggiungiRiga(a);
    };
    {
        // The first look-up of a row is made in a statement of its own. As two arguments of one
        // call their order of evaluation would be unspecified, and with it the order of the
        // widgets and of the entries in m_lookup.
        auto categoria = lookup(QStringLiteral("Categoria"), QStringLiteral("Categoria"), txtCategoria, lblCategoria,
                                1, QStringLiteral("CategorieMerceologiche"),
                                tabella(QStringLiteral("CategorieMerceologiche")), validaCategoria);
        affianca(categoria, lookup(QStringLiteral("Marca"), QStringLiteral("Marca"), txtMarca, lblMarca, 3,
                                   QStringLiteral("Marche"), tabella(QStringLiteral("Marche")), validaMarca));
    }
    {
        auto collezione = lookup(QStringLiteral("Collezione"), QStringLiteral("Collezione"), txtCollezione,
                                 lblCollezione, 11, QStringLiteral("Collezioni"), tabella(QStringLiteral("Collezioni")),
                                 validaCollezione);
        affianca(collezione, lookup(QStringLiteral("Gruppo"), QStringLiteral("Gruppo"), txtGruppo, lblGruppo, 4,
                                    QStringLiteral("Gruppi"), tabella(QStringLiteral("Gruppi")), validaGruppo));
    }
    {
        auto acquisto = lookup(QStringLiteral("CatScontoAcq"), QStringLiteral("Cat. Sconto Acq."), txtCatScontoAcq,
                               lblCatScontoAcq, 7, QStringLiteral("CategorieSconti"),
                               tabella(QStringLiteral("CategorieSconti")), validaCategoriaSconto);
        // This button has no entry in m_lookup, so the loop that connects the browse buttons
        // passes it by and it is connected separately below.
        cmdSfogliaN[9] = pulsanteSfoglia(9);
        cmdSfogliaN[9]->setToolTip(QStringLiteral("Configura Categoria di Sconto"));
        cmdSfogliaN[9]->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
        acquisto.append(qMakePair(QString(), static_cast<QWidget*>(cmdSfogliaN[9])));
        auto vendita = lookup(QStringLiteral("CatScontoVen"), QStringLiteral("Cat. Sconto Ven."), txtCatScontoVen,
                              lblCatScontoVen, 8, QStringLiteral("CategorieSconti"),
                              tabella(QStringLiteral("CategorieSconti")), validaCategoriaSconto);
        cmdSfogliaN[10] = pulsanteSfoglia(10);
        cmdSfogliaN[10]->setToolTip(QStringLiteral("Configura Categoria di Sconto"));
        cmdSfogliaN[10]->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
        vendita.append(qMakePair(QString(), static_cast<QWidget*>(cmdSfogliaN[10])));
        affianca(acquisto, vendita);
    }
    // The configuration of the discount categories opens the rules of the
    // pricing windows; the buttons follow the categories chosen.
    cmdSfogliaN[9]->setEnabled(false);
    // The key is read when the button is clicked, not when it is connected, so the window opens
    // for the category the field holds at that moment.
    connect(cmdSfogliaN[9], &QPushButton::clicked, this, [this] { openConfigForm(chiaveCampo(txtCatScontoAcq)); });
    connect(cmdSfogliaN[10], &QPushButton::clicked, this, [this] { openConfigForm(chiaveCampo(txtCatScontoVen)); });
    cmdSfogliaN[10]->setEnabled(false);
    {
        // validaIva() also returns the rate and so does not fit the three-argument function kept
        // in m_lookup. This wrapper drops the rate; the methods that need it treat txtIva apart
        // and call validaIva() themselves.
        auto iva = lookup(QStringLiteral("Iva"), QStringLiteral("Iva"), txtIva, lblIva, 2, QStringLiteral("Iva"),
                          QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, VALORE FROM Iva ORDER BY DESCRIZIONE "),
                          [](QString& c, QString& d, qint32& r) {
                              float v = 0;
                              validaIva(c, d, r, v);
                          });
        affianca(iva, lookup(QStringLiteral("UnitaMisura"), QStringLiteral("Unità di Misura"), txtUnitaMisura,
                             lblUnitaMisura, 5, QStringLiteral("UnitaMisura"), tabella(QStringLiteral("UnitaMisura")),
                             validaUnitaMisura));
    }
    // The label's "Tag" holds the VAT rate as text, from which percentoIva() reads it. Starting at
    // zero gives price calculations a number before any VAT code is chosen.
    lblIva->setProperty("Tag", QStringLiteral("0,00"));
    aggiungiRiga(lookup(QStringLiteral("ProdSost"), QStringLiteral("Prodotto Sostitutivo"), txtProdSost, lblProdSost, 6,
                        QStringLiteral("Prodotti"), sqlProdotti, validaProdotto));

    aggiungiIntestazione(QStringLiteral("Prezzi"));
    // Prices, markup and weight use the configured number of decimals, while discount and minimum
    // stock use 2. limitiNumeri(), pulisciCampi() and mostraProdotto() repeat the same choice for
    // each field, so change it in all of them together.
    txtPrezzoAcquisto = campoNumero(D, cTextBox::Importo);
    txtPrezzoAcquistoLordo = campoNumero(D, cTextBox::Importo);
    txtRicarico = campoNumero(D, cTextBox::ImportoObbligatorio);
    txtListino1 = campoNumero(D, cTextBox::ImportoObbligatorio);
    txtListino1Lordo = campoNumero(D, cTextBox::ImportoObbligatorio);
    txtListino2 = campoNumero(D, cTextBox::ImportoObbligatorio);
    txtListino3 = campoNumero(D, cTextBox::ImportoObbligatorio);
    txtListino4 = campoNumero(D, cTextBox::ImportoObbligatorio);
    txtPListino = campoNumero(D, cTextBox::ImportoObbligatorio);
    txtSconto = campoNumero(2, cTextBox::ImportoObbligatorio);
    txtScortaMinima = campoNumero(2, cTextBox::ImportoObbligatorio);
    txtPeso = campoNumero(D, cTextBox::ImportoObbligatorio);
    txtColli = campoNumero(-1, cTextBox::Intero);
    txtDataListino = new QLineEdit;
    txtDataListino->setFixedWidth(txtDataListino->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 13);
    {
        auto* w = new cTextBox(this);
        w->setTextBoxRef(txtDataListino);
        w->setTypeFormat(cTextBox::Data);
    }
    const QList<QPair<QLineEdit*, const char*>> nomi = {
        {txtPrezzoAcquisto, "txtPrezzoAcquisto"}, {txtPrezzoAcquistoLordo, "txtPrezzoAcquistoLordo"},
        {txtRicarico, "txtRicarico"}, {txtListino1, "txtListino1"}, {txtListino1Lordo, "txtListino1Lordo"},
        {txtListino2, "txtListino2"}, {txtListino3, "txtListino3"}, {txtListino4, "txtListino4"},
        {txtPListino, "txtPListino"}, {txtSconto, "txtSconto"}, {txtScortaMinima, "txtScortaMinima"},
        {txtPeso, "txtPeso"}, {txtColli, "txtColli"}, {txtDataListino, "txtDataListino"}};
    for (const auto& [box, nome] : nomi)
        box->setObjectName(QLatin1String(nome));

    aggiungiRiga({{QStringLiteral("Pr. Acquisto netto"), txtPrezzoAcquisto},
                  {QStringLiteral("Pr. Acquisto lordo"), txtPrezzoAcquistoLordo},
                  {QStringLiteral("Ricarico %"), txtRicarico}});
    aggiungiRiga({{QStringLiteral("Pr. Vendita netto"), txtListino1},
                  {QStringLiteral("Pr. Vendita lordo"), txtListino1Lordo}});
    aggiungiRiga({{QStringLiteral("Listino 2"), txtListino2}, {QStringLiteral("Listino 3"), txtListino3},
                  {QStringLiteral("Listino 4"), txtListino4}});
    aggiungiRiga({{QStringLiteral("Prezzo Listino Rif."), txtPListino},
                  {QStringLiteral("Data Listino Rif."), txtDataListino}});
    aggiungiRiga({{QStringLiteral("Sconto diretto"), txtSconto}, {QStringLiteral("Scorta Minima"), txtScortaMinima},
                  {QStringLiteral("Peso Kg."), txtPeso}, {QStringLiteral("Nr. Colli"), txtColli}});

    aggiungiIntestazione(QStringLiteral("Magazzino"));
    txtUbicazione = new QLineEdit;
    txtUbicazione->setObjectName(QStringLiteral("txtUbicazione"));
    limitaAColonna(txtUbicazione, QStringLiteral("Prodotti"), QStringLiteral("UBICAZIONE"));
    txtUbicazione->setFixedWidth(txtUbicazione->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 22);
    txtNumRegistrazione = new QLineEdit;
    txtNumRegistrazione->setObjectName(QStringLiteral("txtNumRegistrazione"));
    limitaAColonna(txtNumRegistrazione, QStringLiteral("Prodotti"), QStringLiteral("NUMREGISTRAZIONE"));
    txtNumRegistrazione->setFixedWidth(txtNumRegistrazione->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 13);
    for (QLineEdit* box : {txtUbicazione, txtNumRegistrazione}) {
        auto* w = new cTextBox(this);
        w->setTextBoxRef(box);
    }
    chkDisabilitato = new QCheckBox(QStringLiteral("Prodotto Disabilitato"));
    chkDisabilitato->setObjectName(QStringLiteral("chkDisabilitato"));
    chkGiacenza = new QCheckBox(QStringLiteral("Abilita controllo giacenze"));
    chkGiacenza->setObjectName(QStringLiteral("chkGiacenza"));
    ChkElencoSpeciale = new QCheckBox(QStringLiteral("Elenco Speciale"));
    ChkElencoSpeciale->setObjectName(QStringLiteral("ChkElencoSpeciale"));
    chkBloccaPrezzo = new QCheckBox(QStringLiteral("Blocca Prezzo in V.B."));
    chkBloccaPrezzo->setObjectName(QStringLiteral("chkBloccaPrezzo"));
    for (QCheckBox* c : {chkDisabilitato, chkGiacenza, ChkElencoSpeciale, chkBloccaPrezzo}) {
        auto* w = new cCheckBox(this);
        w->setCheckBoxRef(c);
    }

    // The stock panel: the stock and its detail button (the frame's fifth
    // command button, moved here).
    pctGiacenze = new QWidget;
    pctGiacenze->setObjectName(QStringLiteral("pctGiacenze"));
    {
        auto* h = new QHBoxLayout(pctGiacenze);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QStringLiteral("Giacenza")));
        lblGiacenza = etichettaStatistica(QStringLiteral("lblGiacenza"));
        lblGiacenza->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(lblGiacenza);
        // The button keeps only an icon and a tooltip here. Whether it is visible and enabled is
        // decided by aggiornaPulsanteGiacenze().
        cmdCommand[4]->setText(QString());
        cmdCommand[4]->setToolTip(QStringLiteral("Dettaglio Giacenze/Magazzini"));
        cmdCommand[4]->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
        h->addWidget(cmdCommand[4]);
    }
    pctElencoSpeciale = new QWidget;
    pctElencoSpeciale->setObjectName(QStringLiteral("pctElencoSpeciale"));
    {
        auto* h = new QHBoxLayout(pctElencoSpeciale);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QStringLiteral("Nr. Reg.")));
        h->addWidget(txtNumRegistrazione);
    }
    // The place, the stock and the switches on one row: the card is wide
    // enough, the main area of a 1366x768 screen not tall enough for two.
    aggiungiRiga({{QStringLiteral("Ubicazione"), txtUbicazione}, {QString(), chkGiacenza}, {QString(), pctGiacenze},
                  {QString(), chkDisabilitato}, {QString(), chkBloccaPrezzo}, {QString(), ChkElencoSpeciale},
                  {QString(), pctElencoSpeciale}});
    // toggled is sent only when the state really changes. Setting a box to the state it already
    // has leaves the panel untouched, so pulisciCampi() and mostraProdotto() also set the
    // visibility of the panels themselves.
    connect(chkGiacenza, &QCheckBox::toggled, pctGiacenze, &QWidget::setVisible);
    connect(ChkElencoSpeciale, &QCheckBox::toggled, pctElencoSpeciale, &QWidget::setVisible);

    // Statistics and alternatives side by side.
    auto* Frame2 = new QGroupBox(QStringLiteral("Informazioni Statistiche"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    {
        auto* g = new QGridLayout(Frame2);
        g->setContentsMargins(6, 2, 6, 4);
        g->setVerticalSpacing(2);
        lblDataUCarico = etichettaStatistica(QStringLiteral("lblDataUCarico"));
        lblPrezzoUCarico = etichettaStatistica(QStringLiteral("lblPrezzoUCarico"));
        lblDataUScarico = etichettaStatistica(QStringLiteral("lblDataUScarico"));
        lblPrezzoUScarico = etichettaStatistica(QStringLiteral("lblPrezzoUScarico"));
        lblDataUModifica = etichettaStatistica(QStringLiteral("lblDataUModifica"));
        lblUltimoFornitore = etichettaStatistica(QStringLiteral("lblUltimoFornitore"));
        const QList<QPair<QString, QLabel*>> righe = {{QStringLiteral("Data ultimo carico"), lblDataUCarico},
                                                      {QStringLiteral("Prezzo ultimo carico"), lblPrezzoUCarico},
                                                      {QStringLiteral("Data ultimo scarico"), lblDataUScarico},
                                                      {QStringLiteral("Prezzo ultimo scarico"), lblPrezzoUScarico},
                                                      {QStringLiteral("Ultimo Fornitore"), lblUltimoFornitore},
                                                      {QStringLiteral("Data ultima modifica"), lblDataUModifica}};
        // Two rows of three: the card's height is what the main area of a
        // 1366x768 screen lacks, its width is not.
        for (int i = 0; i < righe.size(); ++i) {
            // Each entry takes two grid columns, caption and value. Entry 4 lands in row 4 / 3 =
            // 1, with its caption in column 2 * (4 % 3) = 2 and its value in column 3.
            g->addWidget(new QLabel(righe[i].first), i / 3, 2 * (i % 3));
            g->addWidget(righe[i].second, i / 3, 2 * (i % 3) + 1);
        }
    }
    auto* fraAlternativi = new QGroupBox(QStringLiteral("Prodotti Alternativi"));
    fraAlternativi->setObjectName(QStringLiteral("fraAlternativi"));
    {
        auto* h = new QHBoxLayout(fraAlternativi);
        h->setContentsMargins(6, 2, 6, 4);
        // An item shows the product's code and carries its RID under Qt::UserRole. The RID is what
        // identifies the alternative, as the same code can occur under several brands.
        lstAlternativi = new QListWidget;
        lstAlternativi->setObjectName(QStringLiteral("lstAlternativi"));
        // The list scrolls; the card keeps its fields in view.
        lstAlternativi->setMinimumHeight(44);
        h->addWidget(lstAlternativi, 1);
        auto* v = new QVBoxLayout;
        cmdAddProdAlt = pulsante(QStringLiteral("cmdAddProdAlt"), QStyle::SP_FileDialogNewFolder,
                                 QStringLiteral("Aggiungi un prodotto alternativo"));
        cmdRemProdAlt = pulsante(QStringLiteral("cmdRemProdAlt"), QStyle::SP_TrashIcon,
                                 QStringLiteral("Rimuovi il prodotto alternativo selezionato"));
        v->setSpacing(2);
        v->addWidget(cmdAddProdAlt);
        v->addWidget(cmdRemProdAlt);
        v->addStretch(1);
        h->addLayout(v);
    }
    Frame2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    fraAlternativi->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    aggiungiRiga({{QString(), Frame2}, {QString(), fraAlternativi}});

    // What leaving each look-up does, and the editor of its "&Nuovo".
    for (cLookup& l : m_lookup) {
        // These four fields get their record back when the user empties them, as esciDaLookup()
        // shows. They are also the four for which the company options can give a default. The
        // other look-ups can be left empty.
        l.bMantiene = l.txt == txtMarca || l.txt == txtCollezione || l.txt == txtIva || l.txt == txtUnitaMisura;
        // sElemento must be the same text as in the matching handler made by
        // QUARNELO_RIPRENDI_TABELLA, which ignores a record reported under another name. Fields
        // that get no sTabella here are the ones nuovoDaLookup() handles by other means, or not at
        // all.
        if (l.txt == txtCategoria)
            std::tie(l.sElemento, l.sTitolo, l.sTabella) = std::tuple(
                QStringLiteral("Categoria"), QStringLiteral("Categoria Merceologica"), QStringLiteral("CategorieMerceologiche"));
        else if (l.txt == txtMarca)
            std::tie(l.sElemento, l.sTitolo, l.sTabella) =
                std::tuple(QStringLiteral("Marca"), QStringLiteral("Marca"), QStringLiteral("Marche"));
        else if (l.txt == txtGruppo)
            std::tie(l.sElemento, l.sTitolo, l.sTabella) =
                std::tuple(QStringLiteral("Gruppo"), QStringLiteral("Gruppo"), QStringLiteral("Gruppi"));
        else if (l.txt == txtUnitaMisura)
            std::tie(l.sElemento, l.sTitolo, l.sTabella) = std::tuple(
                QStringLiteral("UnitaMisura"), QStringLiteral("Unità di Misure"), QStringLiteral("UnitaMisura"));
        else if (l.txt == txtCollezione)
            std::tie(l.sElemento, l.sTitolo, l.sTabella) =
                std::tuple(QStringLiteral("Collezione"), QStringLiteral("Collezione"), QStringLiteral("Collezioni"));
    }

    // Signals.
    connect(cmdDuplicaAvanzata, &QPushButton::clicked, this, [this] { duplicazioneAssistita(); });
    connect(cmdUnlock, &QPushButton::clicked, this, [this] { sbloccaCodice(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { stessoCodice(); });
    connect(cmdDuplica, &QPushButton::clicked, this, [this] { duplica(); });
    connect(cmdAddProdAlt, &QPushButton::clicked, this, [this] { cercaAlternativo(); });
    connect(cmdRemProdAlt, &QPushButton::clicked, this, [this] { rimuoviAlternativo(); });
    connect(lstAlternativi, &QListWidget::itemDoubleClicked, this, [this] { apriAlternativo(); });
    // Each connection keeps its own copy of the entry, taken now. The entries must therefore be
    // complete at this point; a later change in m_lookup would not reach the browse buttons.
    for (const cLookup& l : std::as_const(m_lookup))
        connect(cmdSfogliaN[l.indice], &QPushButton::clicked, this, [this, l] { sfogliaLookup(l); });

    chkLike->setChecked(valTesto(cSettings::GetSetting(kAppOpzioni, kSezioneOptions, kChiaveLike, QStringLiteral("0")))
                        == 1.0);
    cmdUnlock->setEnabled(false);
    // The stock button stays hidden until a product has been loaded.
    aggiornaPulsanteGiacenze(false);
    pctElencoSpeciale->setVisible(false);
    // The theme's text colour is remembered before evidenziaBarcode() can turn the field red, so
    // that the normal colour can be restored.
    m_coloreBarcode = txtCodice2->palette().color(QPalette::Text);
    setCaptionPulsanti();
}

void frmProdotto::setCaptionPulsanti()
{
    cmdCommand[0]->setToolTip(QStringLiteral("Nuovo [F2]"));
    cmdCommand[1]->setToolTip(QStringLiteral("Salva [F5]"));
    cmdCommand[2]->setToolTip(QStringLiteral("Elimina [F7]"));
    cmdCommand[3]->setToolTip(QStringLiteral("Aggiorna [F11]"));
}

// Takes the area from the sub-window that holds this card. A card that stands in no sub-window
// falls back on the main area.
QMdiArea* frmProdotto::areaMdi() const
{
    // The cards a card opens go where it is.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub->mdiArea();
    return areaMdiPrincipale();
}

// Makes the "module.procedure" text handed to the functions in prodotti as the origin of a call,
// with "showData" as the procedure when leggiRecord() loads.
QString frmProdotto::origineProdotto(const QString& sProcedura) const
{
    return modulo() + u'.' + sProcedura;
}

// ---------------------------------------------------------------------------
// Opening

void frmProdotto::startMe(qint32 m_lRid, bool bNuovo, qint32 m_bMinuscolo, bool m_bDuplica)
{
    Q_UNUSED(m_bMinuscolo);
    try {
        // The new-record flag counts only for a card opened without a key.
        apri(m_lRid, m_lRid > 0 ? false : bNuovo);
        if (m_lRid > 0) {
            if (chiave() <= 0) {
                // The product is gone: a new product with the defaults, not a
                // card without them that would save one.
                newRecord();
            } else {
                // The code of an opened product can be edited, so leaving the field with another
                // code loads the product of that code.
                txtCodice1->setReadOnly(false);
                txtCodice1->setFocus(Qt::OtherFocusReason);
                // A duplicate starts as the stored product that was just loaded. The RID returns
                // to -1, the three codes, the statistics and the alternatives are emptied, and
                // description, look-ups and prices stay as the values of the copy.
                if (m_bDuplica) {
                    lblRID->setText(QStringLiteral("-1"));
                    txtCodice1->clear();
                    txtCodice2->clear();
                    txtCodice3->clear();
                    pulisciStatistiche();
                    evidenziaBarcode();
                }
            }
        }
        // Set last, because clearing the card during the load puts the flag back to false. While
        // it is on, esciDaCodice() does not search for the code typed, which would replace the
        // copy with another product. The "this->" is needed since the parameter hides the member.
        this->m_bDuplica = m_bDuplica;
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("startMe"));
    }
}

// ---------------------------------------------------------------------------
// Clearing

void frmProdotto::impostaDaChiave(QLineEdit* txt, qint32 lRid)
{
    // The defaults of a new product: a key that no longer exists leaves the
    // field empty.
    for (const cLookup& l : std::as_const(m_lookup)) {
        if (l.txt != txt)
            continue;
        // The look-up functions work from a code or from a key. Here the code goes in empty and
        // the key is given, so the key decides and the code and description come back.
        QString codice, descrizione;
        qint32 r = lRid;
        if (txt == txtIva) {
            float v = 0;
            validaIva(codice, descrizione, r, v);
            if (r >= 1 && !codice.isEmpty())
                lblIva->setProperty("Tag", formattaImporto(QVariant(double(v)), 2));
        } else {
            l.valida(codice, descrizione, r);
        }
        // Text, key and description change together, and only if the record was found. Otherwise
        // the field stays as pulisciCampi() left it, empty and with key -1.
        if (r >= 1 && !codice.isEmpty()) {
            txt->setText(codice);
            impostaChiave(txt, r);
            l.lbl->setText(descrizione);
        }
        return;
    }
}

// Unlike impostaDaChiave(), this overwrites the field whatever the look-up returns, since the user
// has just asked for a new record and the old one must not stay in view.
void frmProdotto::riprendiNuovo(QLineEdit* txt, qint32 lRid)
{
    // A record chosen in the search or created in an editor: the card shows
    // what the look-up by key gives, empty texts for a record gone meanwhile.
    for (const cLookup& l : std::as_const(m_lookup)) {
        if (l.txt != txt)
            continue;
        QString codice, descrizione;
        qint32 r = lRid;
        if (txt == txtIva) {
            float v = 0;
            validaIva(codice, descrizione, r, v);
            // With no code returned the rate becomes 0, so prices are not worked out with the rate
            // of the record shown before.
            lblIva->setProperty("Tag", formattaImporto(QVariant(codice.isEmpty() ? 0.0 : double(v)), 2));
        } else {
            l.valida(codice, descrizione, r);
        }
        txt->setText(codice);
        impostaChiave(txt, lRid);
        l.lbl->setText(descrizione);
        return;
    }
}

// Clears what belongs to one stored product and must not pass to a copy: stock, last movements,
// last supplier and the list of alternatives. startMe() uses it alone for a duplicate, so nothing
// that the copy keeps may be added here.
void frmProdotto::pulisciStatistiche()
{
    lblGiacenza->setText(QStringLiteral("0,00"));
    lblDataUCarico->clear();
    lblPrezzoUCarico->clear();
    lblDataUScarico->clear();
    lblPrezzoUScarico->clear();
    lblDataUModifica->clear();
    lblUltimoFornitore->setProperty("Tag", QString());
    lblUltimoFornitore->clear();
    lstAlternativi->clear();
    setWindowTitle(impostazioni().sTitolo);
}

// Empties everything except the RID, code and description, then puts in the defaults of a new
// product. The order counts: fields and the VAT rate are reset first, so a default that is not
// configured or no longer exists leaves an empty field and not the previous record.
void frmProdotto::pulisciCampi()
{
    const int D = gDecimaliDopo;
    txtCodice2->clear();
    // Forgets the barcode proposed for the previous product, so that an equal text typed later is
    // not taken for a generated one.
    m_sBarcodeGenerato.clear();
    txtCodice3->clear();
    for (const cLookup& l : std::as_const(m_lookup)) {
        l.txt->clear();
        // The key goes with the text. If only the text were cleared, prodottoDaCampi() would still
        // save the old record's key.
        impostaChiave(l.txt, -1);
        l.lbl->clear();
    }
    txtSconto->setText(QStringLiteral("0,00"));
    txtScortaMinima->setText(QStringLiteral("0,00"));
    lblIva->setProperty("Tag", formattaImporto(QVariant(0), 2));
    const QString zero = formattaImporto(QVariant(0), D);
    txtPeso->setText(zero);
    txtColli->setText(formattaIntero(QVariant(1)));
    for (QLineEdit* box : {txtPrezzoAcquisto, txtPrezzoAcquistoLordo, txtListino1, txtListino1Lordo, txtListino2,
                           txtListino3, txtListino4, txtPListino, txtRicarico})
        box->setText(zero);
    txtDataListino->clear();
    txtUbicazione->clear();
    txtNumRegistrazione->clear();
    // The defaults of a new product, from the company options.
    if (gRidIvaProdotti > 0) {
        // The default VAT code brings its rate with it, and the prices are recalculated only after
        // that. In the reverse order they would use the zero rate set above.
        impostaDaChiave(txtIva, gRidIvaProdotti);
        ricalcolaPrezzi(txtIva);
    }
    // As with the VAT default, a configured key of 0 or less means that there is no default and
    // the field stays empty.
    if (gRidUMProdotti > 0)
        impostaDaChiave(txtUnitaMisura, gRidUMProdotti);
    if (gRidMarcaProdotti > 0)
        impostaDaChiave(txtMarca, gRidMarcaProdotti);
    if (gRidCollezioneProdotti > 0)
        impostaDaChiave(txtCollezione, gRidCollezioneProdotti);
    chkDisabilitato->setChecked(false);
    chkGiacenza->setChecked(true);
    pctGiacenze->setVisible(true);
    ChkElencoSpeciale->setChecked(false);
    pctElencoSpeciale->setVisible(false);
    chkBloccaPrezzo->setChecked(false);
    pulisciStatistiche();
    m_bDuplica = false;
    evidenziaBarcode();
}

// Resets the whole card before a product is shown. pulisciCampi() also fills in the defaults of a
// new product, so mostraProdotto() has to write every look-up field afterwards, the empty ones
// too.
void frmProdotto::pulisciScheda()
{
    lblRID->setText(QStringLiteral("-1"));
    txtCodice1->clear();
    txtDescrizione->clear();
    pulisciCampi();
}

// The frame resets the card first; the buttons that depend on its content are adjusted after that.
// The result is true even after a reported exception, so callers cannot use it to detect a
// failure.
bool frmProdotto::newRecord()
{
    try {
        cEditorRecord::newRecord();
        cmdUnlock->setEnabled(false);
        aggiornaPulsanteGiacenze(false);
        aggiornaConfigurazioni();
        return true;
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("newRecord"));
        return true;
    }
}

// ---------------------------------------------------------------------------
// Loading

qint32 frmProdotto::leggiRecord(qint32 lRid, const QString& sCodice)
{
    // Loads by key or by code and returns the RID shown, or 0 if no stored product is on the card
    // afterwards. A new card prepared for an unknown code also counts as 0.
    cProdotto p;
    // The picker is a window of its own: the busy pointer goes while the
    // user chooses.
    auto scegli = [](cRecordset& rs, const QString& sColonne) {
        // Override cursors form a stack in Qt. One level is taken off for the choice and one is
        // put back, so the caller's own restore still finds the stack as it left it.
        QApplication::restoreOverrideCursor();
        const cSceltaElenco s = scegliElemento(rs, sColonne, true, false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return s;
    };
    // The state of chkLike decides whether the text typed may be just the beginning of a code.
    // scegli is handed over so that the user can pick when a search gives several products.
    const prodotti::EsitoCaricamento esito =
        prodotti::carica(lRid, sCodice, chkLike->isChecked(), p, origineProdotto(QStringLiteral("showData")), scegli);
    qint32 trovata = 0;
    switch (esito) {
    case prodotti::EsitoCaricamento::Trovato:
        // The card is cleared before it is filled because mostraProdotto() appends the
        // alternatives to the list; without this the previous product's would stay above them.
        pulisciScheda();
        mostraProdotto(p);
        trovata = p.rid;
        lblRID->setText(QString::number(p.rid));
        break;
    case prodotti::EsitoCaricamento::Nuovo:
        // The code typed becomes that of a new product. It is set after newRecord(), which resets
        // the card, and made read-only so that leaving the field does not start the search again;
        // entry goes on with the barcode.
        newRecord();
        txtCodice1->setText(sCodice);
        txtCodice1->setReadOnly(true);
        txtCodice2->setFocus(Qt::OtherFocusReason);
        break;
    // Closing the choice without a pick leaves an empty new card rather than the code typed, which
    // would otherwise look like an accepted one.
    case prodotti::EsitoCaricamento::Annullato:
        newRecord();
        txtCodice1->clear();
        break;
    // These results leave the fields as they were, and only the 0 returned tells the caller that
    // nothing was loaded.
    case prodotti::EsitoCaricamento::NonTrovato:
    case prodotti::EsitoCaricamento::Errore:
        break;
    }
    aggiornaConfigurazioni();
    evidenziaBarcode();
    return trovata;
}

// Writes a product into the widgets. It expects a card just reset by pulisciScheda() and leaves
// the RID label to the caller. prodottoDaCampi() is its counterpart, so a stored field added here
// must be added there too.
void frmProdotto::mostraProdotto(const cProdotto& p)
{
    const int D = gDecimaliDopo;
    txtCodice1->setText(p.codice);
    cmdUnlock->setEnabled(true);
    txtCodice2->setText(p.barcode);
    // A barcode that comes with the record was not generated by this card, even if the text
    // happens to be equal.
    m_sBarcodeGenerato.clear();
    txtCodice3->setText(p.extraCodice);
    txtDescrizione->setText(p.descrizione);
    // A reference without a record comes with a key of 0 or less. It is stored as -1, the form the
    // rest of the card uses for "none".
    auto rif = [](QLineEdit* t, QLabel* l, const cRiferimento& r) {
        t->setText(r.codice);
        impostaChiave(t, r.rid > 0 ? r.rid : -1);
        l->setText(r.descrizione);
    };
    rif(txtCategoria, lblCategoria, p.categoria);
    rif(txtMarca, lblMarca, p.marca);
    rif(txtCollezione, lblCollezione, p.collezione);
    rif(txtGruppo, lblGruppo, p.gruppo);
    rif(txtCatScontoAcq, lblCatScontoAcq, p.catScontoAcq);
    rif(txtCatScontoVen, lblCatScontoVen, p.catScontoVen);
    txtSconto->setText(numeroOVuoto(p.sconto, 2));
    txtScortaMinima->setText(numeroOVuoto(p.scortaMinima, 2));
    rif(txtIva, lblIva, p.iva);
    // The rate must be in place before the recalculation at the end of this method, which reads it
    // through percentoIva() to work out the gross prices.
    lblIva->setProperty("Tag", numeroOVuoto(p.valoreIva, 2));
    rif(txtUnitaMisura, lblUnitaMisura, p.unitaMisura);
    txtPeso->setText(numeroOVuoto(p.peso, D));
    txtColli->setText(p.colli ? formattaIntero(QVariant(qlonglong(*p.colli))) : formattaIntero(QVariant()));
    rif(txtProdSost, lblProdSost, p.sostituito);
    txtPrezzoAcquisto->setText(importoOVuoto(p.prezzoAcquisto, D));
    lblGiacenza->setText(numeroOVuoto(p.giacenza, 2));
    // Dates and last prices that are missing give an empty label instead of a zero date or amount,
    // so a product never moved shows nothing here.
    lblDataUCarico->setText(p.dataUltimoCarico ? formattaData(*p.dataUltimoCarico) : QString());
    lblPrezzoUCarico->setText(p.prezzoUltimoCarico ? formattaImporto(QVariant::fromValue(*p.prezzoUltimoCarico), D)
                                                   : QString());
    lblDataUScarico->setText(p.dataUltimoScarico ? formattaData(*p.dataUltimoScarico) : QString());
    lblPrezzoUScarico->setText(p.prezzoUltimoScarico ? formattaImporto(QVariant::fromValue(*p.prezzoUltimoScarico), D)
                                                     : QString());
    lblDataUModifica->setText(p.dataUltimaModifica ? formattaData(*p.dataUltimaModifica) : QString());
    lblUltimoFornitore->setProperty("Tag", QString::number(p.ridUltimoFornitore));
    // Number and name are joined by a dash, so "12" and "ABC" show as "12-ABC". The supplier's key
    // is kept apart in the "Tag" and need not be taken from this text.
    lblUltimoFornitore->setText(p.numeroUltimoFornitore + u'-' + p.nomeUltimoFornitore);
    txtUbicazione->setText(p.ubicazione);
    txtNumRegistrazione->setText(p.numRegistrazione);
    txtPListino->setText(importoOVuoto(p.pListino, D));
    txtDataListino->setText(p.dataListino ? formattaData(*p.dataListino) : QString());
    txtListino1->setText(importoOVuoto(p.listino1, D));
    txtListino2->setText(importoOVuoto(p.listino2, D));
    txtListino3->setText(importoOVuoto(p.listino3, D));
    txtListino4->setText(importoOVuoto(p.listino4, D));
    chkDisabilitato->setChecked(p.disabilitato);
    chkGiacenza->setChecked(p.setGiacenza);
    pctGiacenze->setVisible(p.setGiacenza);
    ChkElencoSpeciale->setChecked(p.elencoSpeciale);
    pctElencoSpeciale->setVisible(p.elencoSpeciale);
    chkBloccaPrezzo->setChecked(p.bloccaPrezzo);
    // Creating the item with the list as its parent also appends it and gives the list ownership,
    // so the pointer is needed only to attach the RID.
    for (const cAlternativo& a : p.alternativi) {
        auto* item = new QListWidgetItem(a.codice, lstAlternativi);
        item->setData(Qt::UserRole, a.rid);
    }
    // Gross prices and the reference price from the net ones.
    ricalcolaPrezzi(txtIva);
    aggiornaPulsanteGiacenze(true);
}

// Turns the text in the VAT label's "Tag" back into a number: "22,00" gives 22.00. Whoever changes
// the VAT field must update that "Tag" first, because the price calculations take the rate from
// here only.
Currency frmProdotto::percentoIva() const
{
    return getValoreCurrency(lblIva->property("Tag")).rounded(2);
}

namespace {

// The values are matched to the members of cCampiPrezzo by position: purchase net and gross, sale
// net and gross, markup, reference price. They are all texts, so two in the wrong order would
// still compile and mix up the prices.
prezzi::cCampiPrezzo campiPrezzo(const frmProdotto& f)
{
    return {f.txtPrezzoAcquisto->text(), f.txtPrezzoAcquistoLordo->text(), f.txtListino1->text(),
            f.txtListino1Lordo->text(), f.txtRicarico->text(),          f.txtPListino->text()};
}

// Writes only the texts that differ. QLineEdit::setText() moves the cursor to the end and drops
// the undo history, which should not happen to boxes the calculation left alone.
void scriviCampiPrezzo(frmProdotto& f, const prezzi::cCampiPrezzo& c)
{
    const QList<QPair<QLineEdit*, QString>> campi = {
        {f.txtPrezzoAcquisto, c.acquisto}, {f.txtPrezzoAcquistoLordo, c.acquistoLordo}, {f.txtListino1, c.listino1},
        {f.txtListino1Lordo, c.listino1Lordo}, {f.txtRicarico, c.ricarico}, {f.txtPListino, c.pListino}};
    for (const auto& [box, testo] : campi)
        if (box->text() != testo)
            box->setText(testo);
}

} // namespace

// Translates the field just left into the value that prezzi::ricalcolaPrezzi() uses to know which
// price is the source. The work is done on a copy of the six texts and then written back. Passing
// txtIva means that the rate changed, or that a whole product was just loaded.
void frmProdotto::ricalcolaPrezzi(QLineEdit* campo)
{
    prezzi::Campo c = prezzi::Campo::Altro;
    if (campo == txtPrezzoAcquisto)
        c = prezzi::Campo::Acquisto;
    else if (campo == txtPrezzoAcquistoLordo)
        c = prezzi::Campo::AcquistoLordo;
    else if (campo == txtListino1)
        c = prezzi::Campo::Listino1;
    else if (campo == txtListino1Lordo)
        c = prezzi::Campo::Listino1Lordo;
    else if (campo == txtIva)
        c = prezzi::Campo::Iva;
    prezzi::cCampiPrezzo campi = campiPrezzo(*this);
    const bool ok = prezzi::ricalcolaPrezzi(campi, c, percentoIva(), gDecimaliDopo);
    // The texts are written back before a failure is reported, so the boxes already show the
    // outcome when the error appears.
    scriviCampiPrezzo(*this, campi);
    if (!ok)
        segnalaErrore(modulo(), QStringLiteral("ricalcolaPrezzi"), QString());
}

// Works like ricalcolaPrezzi(), on the markup. Leaving the markup field calls it with true, so
// that the figure typed there is the source of the calculation.
void frmProdotto::calcolaRicarico(bool bDaRicarico)
{
    prezzi::cCampiPrezzo campi = campiPrezzo(*this);
    const bool ok = prezzi::calcolaRicarico(campi, bDaRicarico, percentoIva(), gDecimaliDopo);
    scriviCampiPrezzo(*this, campi);
    if (!ok)
        segnalaErrore(modulo(), QStringLiteral("calcolaRicarico"), QString());
}

// Two steps in a fixed order: the prices are recalculated from the gross price first, then the
// boxes are read again, so that the question about the reference price rests on the new figures.
// If the user answers no, the copy is dropped and the reference price stays as the recalculation
// left it.
void frmProdotto::esciDaListinoLordo()
{
    ricalcolaPrezzi(txtListino1Lordo);
    prezzi::cCampiPrezzo campi = campiPrezzo(*this);
    if (!prezzi::chiedereAggiornaListino(campi, gPrezzoListino != 0))
        return;
    if (MsgBox(QStringLiteral("Si desidera aggiornare il Prezzo di Listino?"), MsgButtons::YesNo, MsgIcon::Question)
        != MsgResult::Yes)
        return;
    prezzi::aggiornaListino(campi);
    scriviCampiPrezzo(*this, campi);
}

// An empty field gets a barcode made from the current time. A numeric one is compared with its
// computed check digit: if the text ends in 2 and the digit should be 1, the message names 1, but
// the text stays as typed. The warning does not hold the user in the field.
void frmProdotto::validaBarcode()
{
    const QString t = txtCodice2->text();
    if (t.isEmpty()) {
        m_sBarcodeGenerato = prodotti::barcodeDaData(prodotti::adesso());
        txtCodice2->setText(m_sBarcodeGenerato);
    } else if (prodotti::barcodeNumerico(t)) {
        const short giusto = getEAN13ChekDigit(t);
        if (t.right(1) != QString::number(giusto))
            MsgBox(QStringLiteral("Il Check Code corretto è: ") + QString::number(giusto), MsgButtons::Ok,
                   MsgIcon::Exclamation);
    }
    evidenziaBarcode();
}

// The text and m_sBarcodeGenerato must be set together: prodottoDaCampi() marks a barcode as
// generated only while the two are equal.
void frmProdotto::impostaBarcodeGenerato(const QString& sBarcode)
{
    txtCodice2->setText(sBarcode);
    m_sBarcodeGenerato = sBarcode;
    evidenziaBarcode();
}

// Shows a barcode in red unless it is empty or exactly 13 digits long: "12345" is red, and so are
// 13 characters with a letter among them. This is only a hint and does not refuse a save. Code
// that sets the field must call it, as leaving the field is the only other trigger.
void frmProdotto::evidenziaBarcode()
{
    QPalette pal = txtCodice2->palette();
    // Starts again from the normal colour each time, otherwise a field once red would stay red
    // after the text was corrected.
    pal.setColor(QPalette::Text, m_coloreBarcode.isValid() ? m_coloreBarcode : QColor(Qt::black));
    const QString t = txtCodice2->text();
    bool numerico = t.size() == 13;
    for (QChar c : t)
        numerico = numerico && c.isDigit();
    if (!t.isEmpty() && !numerico)
        pal.setColor(QPalette::Text, QColor(255, 0, 0));
    txtCodice2->setPalette(pal);
}

void frmProdotto::aggiornaConfigurazioni()
{
    // The rule windows are there once the pricing windows installed them.
    const bool regole = finestrePrezzi().rangeSconti || finestrePrezzi().rangePrezzi;
    // A button needs both an installed rule window and a chosen category. That is why this method
    // runs after each load, each new card and each change of the two categories.
    cmdSfogliaN[9]->setEnabled(regole && chiaveCampo(txtCatScontoAcq) > 0);
    cmdSfogliaN[10]->setEnabled(regole && chiaveCampo(txtCatScontoVen) > 0);
}

// The category decides which rules are opened. gCatPrezziNetti has prices for a single product, so
// the product must be stored; the other categories have discounts for a brand, so the brand field
// must hold a record. If the key or the window is missing, nothing opens and no message appears.
void frmProdotto::openConfigForm(qint32 lCategoria)
{
    try {
        const cFinestrePrezzi& f = finestrePrezzi();
        if (lCategoria != gCatPrezziNetti) {
            const qint32 lMarca = chiaveCampo(txtMarca);
            if (lMarca >= 1 && f.rangeSconti)
                f.rangeSconti(areaMdi(), lCategoria, lMarca);
        } else {
            const qint32 lProdotto = chiave();
            if (lProdotto >= 1 && f.rangePrezzi)
                f.rangePrezzi(areaMdi(), lCategoria, lProdotto);
        }
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("openConfigForm"));
    }
}

// Visibility follows the card: shown for a loaded product, hidden for a new one. Enabling follows
// the opener, so the button can be visible and still grey.
void frmProdotto::aggiornaPulsanteGiacenze(bool bVisibile)
{
    cmdCommand[4]->setVisible(bVisibile);
    // The stock view exists once it has installed its opener.
    cmdCommand[4]->setEnabled(bool(apriGiacenza()));
}

// cercaRecord() recognises the product browse by comparing its SQL with this text, so the two
// cannot drift apart as long as both use this method. The left joins keep products without
// category, brand or collection in the list.
QString frmProdotto::sqlRicerca() const
{
    return QStringLiteral(
        "SELECT P.RID, P.CODICE, P.DESCRIZIONE, M.CODICE AS MARCA, C.DESCRIZIONE AS CATEGORIA, CO.CODICE AS COLLEZIONE, "
        "P.BARCODE, P.EXTRACODICE FROM ((Prodotti P LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID) "
        "LEFT JOIN Marche M ON P.FK_MARCA = M.RID) LEFT JOIN Collezioni CO ON P.FK_COLLEZIONE = CO.RID "
        "WHERE P.DISTINTABASE = 0 ORDER BY P.DESCRIZIONE");
}

qint32 frmProdotto::cercaRecord(const QString& sSql)
{
    if (sSql != sqlRicerca())
        return cEditorRecord::cercaRecord(sSql);
    // The product browse: its own column widths; the key chosen (0 when
    // cancelled) stays in the code field's tag for the delete command.
    frmRicerca f(this);
    f.startMe(sSql, 0, false, false, 2, QString(), QStringLiteral("1500,2200,1000,1800,1500,1500,"), false);
    // Any result that is not a real key becomes 0, so callers only have to test for a value above
    // 0.
    const qint32 r = f.RID() > 0 ? f.RID() : 0;
    txtCodice1->setProperty("Tag", QString::number(r));
    return r;
}

// Decides whether leaving the code field loads a product. A read-only code is already settled, an
// empty one gives nothing to search for, and in a duplicate the code belongs to the copy. In the
// other cases the card is loaded again by code, even if the text did not change.
void frmProdotto::esciDaCodice()
{
    if (txtCodice1->isReadOnly())
        return;
    const QString codice = txtCodice1->text().trimmed();
    if (codice != txtCodice1->text())
        txtCodice1->setText(codice);
    if (m_bDuplica || codice.isEmpty())
        return;
    // Key 0 makes the code the search criterion.
    showData(0, codice);
}

// ---------------------------------------------------------------------------
// Look-up fields

void frmProdotto::esciDaLookup(const cLookup& l)
{
    // Brings the key, description and dependent data into line with the code typed. The record is
    // looked up on each exit, also when the text is unchanged, so the description is renewed as
    // well.
    const QString codice = l.txt->text().trimmed();
    // A field that keeps its record looks an emptied code up by the key it
    // holds, which brings the record back.
    const qint32 chiaveCerca = codice.isEmpty() && l.bMantiene ? chiaveCampo(l.txt) : 0;
    // Two examples: a brand emptied while its key is 12 searches by key 12 and gets its code back.
    // An emptied category has bMantiene off, so its key becomes -1 and its description is cleared.
    if (!codice.isEmpty() || chiaveCerca >= 1) {
        // The look-up works on copies. With a code typed, r starts at 0, so the code decides and
        // not the key of the record held before.
        QString c = codice, d;
        qint32 r = chiaveCerca;
        if (l.txt == txtIva) {
            float v = 0;
            validaIva(c, d, r, v);
            lblIva->setProperty("Tag", formattaImporto(QVariant(c.isEmpty() ? 0.0 : double(v)), 2));
        } else {
            l.valida(c, d, r);
        }
        l.txt->setText(c);
        impostaChiave(l.txt, r);
        l.lbl->setText(d);
        // No record was found, so the user is sent back to the field. The call is queued because
        // the focus is still moving while this runs, and the running change would override it. The
        // lambda keeps the pointer itself, as l is a reference.
        if (r < 1) {
            QLineEdit* txt = l.txt;
            QMetaObject::invokeMethod(this, [txt] { txt->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        }
    } else {
        impostaChiave(l.txt, -1);
        l.lbl->clear();
        if (l.txt == txtIva)
            lblIva->setProperty("Tag", formattaImporto(QVariant(0), 2));
    }
    // Comes after both branches, when the rate in the label's "Tag" matches the code, so the gross
    // prices follow the new VAT at once.
    if (l.txt == txtIva)
        ricalcolaPrezzi(txtIva);
    if (l.txt == txtCatScontoAcq || l.txt == txtCatScontoVen)
        aggiornaConfigurazioni();
}

// Handles the answer of the search window: a key above 0 is the record chosen, a negative one asks
// for a new record, and 0 changes nothing.
void frmProdotto::sfogliaLookup(const cLookup& l)
{
    try {
        // The substitute product has no "&Nuovo"; the discount categories
        // only once their editor is there.
        const bool nuovo = l.txt != txtProdSost
            && ((l.txt != txtCatScontoAcq && l.txt != txtCatScontoVen) || finestrePrezzi().categoriaScontiNuova);
        qint32 r = 0;
        {
            // The block ends the life of the search window before the result is used, so it is
            // gone when an editor opens.
            frmRicerca f(this);
            f.startMe(l.sql, 0, false, nuovo, 2, QString(), QString(), false);
            r = f.RID();
        }
        if (r > 0) {
            riprendiNuovo(l.txt, r);
            // With the focus back in the field, leaving it runs esciDaLookup(). For a VAT code
            // that is when the prices are recalculated.
            l.txt->setFocus(Qt::OtherFocusReason);
        } else if (r < 0) {
            nuovoDaLookup(l);
        }
        if (l.txt == txtCatScontoAcq || l.txt == txtCatScontoVen)
            aggiornaConfigurazioni();
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("cmdSfoglia_Click"));
    }
}

// Opens the editor that creates a record for this look-up and arranges for the new key to come
// back. It returns at once; the field is filled later, when the editor reports its record on
// closing.
void frmProdotto::nuovoDaLookup(const cLookup& l)
{
    // rif points to the member that remembers the editor opened for this field. Those members are
    // QPointers, which turn null when the editor is destroyed, so the test before the disconnect
    // never touches a deleted window.
    QPointer<cEditorRecord>* rif = nullptr;
    if (l.txt == txtCategoria) rif = &mFrmCategorie;
    else if (l.txt == txtGruppo) rif = &mFrmGruppo;
    else if (l.txt == txtMarca) rif = &mFrmMarca;
    else if (l.txt == txtCollezione) rif = &mFrmCollezione;
    else if (l.txt == txtUnitaMisura) rif = &mFrmUnitaMisura;
    else if (l.txt == txtCatScontoAcq) rif = &mFrmCatScoAcq;
    else if (l.txt == txtCatScontoVen) rif = &mFrmCatScoVen;
    else if (l.txt == txtIva) rif = &mFrmIva;
    // The substitute product has no editor of its own, so it ends here.
    if (!rif)
        return;
    // There are three ways to an editor: the common table form if the entry names a table, the VAT
    // form for txtIva, and the installed opener for discount categories. Any of them may give
    // nothing, and then no connection is made.
    cEditorRecord* ed = nullptr;
    if (!l.sTabella.isEmpty())
        ed = apriTabella(areaMdi(), l.sElemento, l.sTitolo, l.sTabella, false, true);
    else if (l.txt == txtIva)
        ed = apriIvaNuova(areaMdi());
    else if (finestrePrezzi().categoriaScontiNuova)
        ed = finestrePrezzi().categoriaScontiNuova(areaMdi());
    if (!ed)
        return;
    // Only the last editor opened through a reference fills the field.
    if (*rif)
        disconnect(rif->data(), &cEditorRecord::evtUnloadWithRecord, this, nullptr);
    *rif = ed;
    // The pointer is copied because the signal arrives long after this call has returned, while l
    // is only a reference.
    QLineEdit* txt = l.txt;
    // The handlers of the table editors also receive the element name and compare it. Those for
    // VAT and discount categories need only the key.
    connect(ed, &cEditorRecord::evtUnloadWithRecord, this, [this, txt](const QString& sElement, qint32 lRid) {
        if (txt == txtCategoria) mFrmCategorie_evtUnloadWithRecord(sElement, lRid);
        else if (txt == txtGruppo) mFrmGruppo_evtUnloadWithRecord(sElement, lRid);
        else if (txt == txtMarca) mFrmMarca_evtUnloadWithRecord(sElement, lRid);
        else if (txt == txtCollezione) mFrmCollezione_evtUnloadWithRecord(sElement, lRid);
        else if (txt == txtUnitaMisura) mFrmUnitaMisura_evtUnloadWithRecord(sElement, lRid);
        else if (txt == txtCatScontoAcq) mFrmCatScoAcq_evtUnloadWithRecord(lRid);
        else if (txt == txtCatScontoVen) mFrmCatScoVen_evtUnloadWithRecord(lRid);
        else if (txt == txtIva) mFrmIva_evtUnloadWithRecord(lRid);
    });
}

// Makes the handlers that take a new record from a table editor. A negative key means there is no
// record to take, and another element name means the record is not for this field; both leave the
// field alone. #nome puts the handler's own name into the error report. Exceptions are caught here
// because they must not pass through Qt's signal delivery.
#define QUARNELO_RIPRENDI_TABELLA(nome, campo, elemento)                                                                \
    void frmProdotto::nome(const QString& sElement, qint32 lRid)                                                      \
    {                                                                                                                  \
        try {                                                                                                          \
            if (lRid >= 0 && sElement == QStringLiteral(elemento))                                                     \
                riprendiNuovo(campo, lRid);                                                                            \
        } catch (...) {                                                                                                \
            segnalaEccezione(modulo(), QStringLiteral(#nome));                                                         \
        }                                                                                                              \
    }
QUARNELO_RIPRENDI_TABELLA(mFrmCategorie_evtUnloadWithRecord, txtCategoria, "Categoria")
QUARNELO_RIPRENDI_TABELLA(mFrmGruppo_evtUnloadWithRecord, txtGruppo, "Gruppo")
QUARNELO_RIPRENDI_TABELLA(mFrmMarca_evtUnloadWithRecord, txtMarca, "Marca")
QUARNELO_RIPRENDI_TABELLA(mFrmCollezione_evtUnloadWithRecord, txtCollezione, "Collezione")
QUARNELO_RIPRENDI_TABELLA(mFrmUnitaMisura_evtUnloadWithRecord, txtUnitaMisura, "UnitaMisura")
#undef QUARNELO_RIPRENDI_TABELLA

#define QUARNELO_RIPRENDI(nome, campo)                                                                                 \
    void frmProdotto::nome(qint32 lRid)                                                                                \
    {                                                                                                                  \
        try {                                                                                                          \
            if (lRid >= 0)                                                                                             \
                riprendiNuovo(campo, lRid);                                                                            \
        } catch (...) {                                                                                                \
            segnalaEccezione(modulo(), QStringLiteral(#nome));                                                         \
        }                                                                                                              \
    }
QUARNELO_RIPRENDI(mFrmCatScoAcq_evtUnloadWithRecord, txtCatScontoAcq)
QUARNELO_RIPRENDI(mFrmCatScoVen_evtUnloadWithRecord, txtCatScontoVen)
QUARNELO_RIPRENDI(mFrmIva_evtUnloadWithRecord, txtIva)
#undef QUARNELO_RIPRENDI

QList<frmProdotto::cLimite> frmProdotto::limitiNumeri() const
{
    // The list is built anew on each call, so the limits follow the configured decimals. For 2
    // decimals the largest value is 99999999999 + (1 - 0.01) = 99999999999.99.
    const int D = gDecimaliDopo;
    // The largest amount with every decimal shown: 99.999.999.999,99.
    auto importi = [](int iDecimali) { return 99999999999.0 + (1.0 - std::pow(10.0, -iDecimali)); };
    // The name is what the user reads in a refusal, so it repeats the caption of the box. The
    // decimals must be those given to campoNumero(), or the check would round differently from
    // what is shown. Packages have the largest 32-bit signed integer as their limit.
    return {{txtPrezzoAcquisto, QStringLiteral("Pr. Acquisto netto"), D, importi(D)},
            {txtPrezzoAcquistoLordo, QStringLiteral("Pr. Acquisto lordo"), D, importi(D)},
            {txtRicarico, QStringLiteral("Ricarico %"), D, importi(D)},
            {txtListino1, QStringLiteral("Pr. Vendita netto"), D, importi(D)},
            {txtListino1Lordo, QStringLiteral("Pr. Vendita lordo"), D, importi(D)},
            {txtListino2, QStringLiteral("Listino 2"), D, importi(D)},
            {txtListino3, QStringLiteral("Listino 3"), D, importi(D)},
            {txtListino4, QStringLiteral("Listino 4"), D, importi(D)},
            {txtPListino, QStringLiteral("Prezzo Listino Rif."), D, importi(D)},
            {txtSconto, QStringLiteral("Sconto diretto"), 2, importi(2)},
            {txtScortaMinima, QStringLiteral("Scorta Minima"), 2, importi(2)},
            {txtPeso, QStringLiteral("Peso Kg."), D, importi(D)},
            {txtColli, QStringLiteral("Nr. Colli"), 0, 2147483647.0}};
}

// Returns an empty text if the number is acceptable, otherwise the message to show. An empty box
// is accepted. Leaving a field and verificaCampi() both use it, so entry and saving refuse the
// same values.
QString frmProdotto::valoreRifiutato(const cLimite& l) const
{
    const QString s = l.box->text().trimmed();
    if (s.isEmpty())
        return QString();
    const std::optional<QString> n = leggiNumero(QVariant(s));
    bool ok = n.has_value();
    if (ok) {
        // The value as the box shows it, rounded to its decimals.
        const double f = std::pow(10.0, l.iDecimali);
        // Rounding comes before the comparison. With 2 decimals, 99999999999,994 becomes
        // 99999999999,99 and passes, while 99999999999,996 becomes 100000000000,00 and is refused.
        // The limit holds for negative numbers too, through fabs().
        const double v = std::round(n->toDouble(&ok) * f) / f;
        ok = ok && std::isfinite(v) && std::fabs(v) <= l.massimo;
    }
    if (ok)
        return QString();
    // The limit in the message is put together from nines as text, "99999999999,99" for 2
    // decimals, so it does not depend on how a double of that size is printed.
    const QString sMassimo = l.iDecimali > 0
        ? formattaImporto(QVariant(QStringLiteral("99999999999,") + QString(l.iDecimali, u'9')), l.iDecimali)
        : formattaIntero(QVariant(qint64(l.massimo)));
    return QStringLiteral("Il campo [") + l.sNome + QStringLiteral("] accetta solo numeri fino a ") + sMassimo
        + QStringLiteral(" (in più o in meno): il valore \"") + s + QStringLiteral("\" non è accettato.");
}

// Directs what happens when a field gains or loses the focus. On leaving, the number limits are
// checked first, then look-ups are resolved, and last the price and barcode work is queued. A
// closed card, and focus changes that focusEsterno() marks, skip all this and go straight to the
// frame.
bool frmProdotto::eventFilter(QObject* watched, QEvent* event)
{
    // Remembers the text at entry for each number box, since that is what the box gets back if the
    // new value is refused on leaving.
    if (event->type() == QEvent::FocusIn && !isChiuso() && !focusEsterno(event)) {
        for (const cLimite& l : limitiNumeri())
            if (watched == l.box)
                m_testoEntrata.insert(l.box, l.box->text());
    }
    if (event->type() == QEvent::FocusOut && !isChiuso() && !focusEsterno(event) && isVisible()) {
        // A number the box cannot hold is refused before anything is
        // computed from it: the box gets back what it held and the focus.
        for (const cLimite& l : limitiNumeri()) {
            if (watched != l.box)
                continue;
            const QString sRifiuto = valoreRifiutato(l);
            if (sRifiuto.isEmpty())
                break;
            QLineEdit* box = l.box;
            const QString sPrima = m_testoEntrata.value(box);
            box->setText(sPrima);
            // The message waits until the focus change is over, because a modal box opened in the
            // middle of it would move the focus again. By then the card may have been closed,
            // hence the test; with this as context, Qt drops the call if the card has been
            // destroyed.
            QMetaObject::invokeMethod(this, [this, box, sRifiuto] {
                if (isChiuso())
                    return;
                MsgBox(sRifiuto, MsgButtons::Ok, MsgIcon::Exclamation);
                if (box->isVisible() && box->isEnabled())
                    box->setFocus(Qt::OtherFocusReason);
            }, Qt::QueuedConnection);
            // Leaves before the calculations below are queued. The old text is back in the box, so
            // the other prices still agree with it.
            return cEditorRecord::eventFilter(watched, event);
        }
    }
    if (event->type() == QEvent::FocusOut && !isChiuso() && !focusEsterno(event) && isVisible()) {
        for (const cLookup& l : std::as_const(m_lookup)) {
            if (watched == l.txt) {
                try {
                    esciDaLookup(l);
                } catch (...) {
                    // The report names the field, for instance "txtCategoria_LostFocus", since all
                    // look-ups share this code.
                    segnalaEccezione(modulo(), l.txt->objectName() + QStringLiteral("_LostFocus"));
                }
                // Returning false lets the box handle its own loss of focus. The frame's filter is
                // not called for look-up fields here.
                return false;
            }
        }
        // The wrapper formats the number first (it watches the box too).
        auto* box = static_cast<QLineEdit*>(watched);
        // Puts the work at the end of the event queue, so it reads the text after formatting. The
        // closed state is tested again when it runs, because the loss of focus may come from
        // closing the card.
        auto dopo = [this](auto f) {
            QMetaObject::invokeMethod(this, [this, f] {
                if (!isChiuso())
                    f();
            }, Qt::QueuedConnection);
        };
        // Only fields that others are calculated from appear here. Listino 2 to 4, weight or
        // discount trigger nothing when left.
        if (watched == txtPrezzoAcquisto || watched == txtPrezzoAcquistoLordo || watched == txtListino1)
            dopo([this, box] { ricalcolaPrezzi(box); });
        else if (watched == txtListino1Lordo)
            dopo([this] { esciDaListinoLordo(); });
        else if (watched == txtRicarico)
            dopo([this] { calcolaRicarico(true); });
        else if (watched == txtCodice2)
            dopo([this] {
                // This runs from the event loop, through which an exception must not pass, so it
                // is caught and reported on the spot.
                try {
                    validaBarcode();
                } catch (...) {
                    segnalaEccezione(modulo(), QStringLiteral("txtCodice2_Validate"));
                }
            });
    }
    return cEditorRecord::eventFilter(watched, event);
}

// Returns true for a key that is used up here and must not reach the field, and false for one that
// goes on as usual.
bool frmProdotto::tastoEditor(QWidget* campo, QKeyEvent* k)
{
    if (k->type() != QEvent::KeyPress)
        return false;
    // "#" never goes into the code and the extra code; the barcode
    // reader's header character into none of the three code fields.
    const QString t = k->text();
    if (!t.isEmpty()) {
        if ((campo == txtCodice1 || campo == txtCodice3) && t == QStringLiteral("#"))
            return true;
        // Only the first character of gLaserChar counts. The test for an empty setting means that
        // without one no character is blocked.
        if ((campo == txtCodice1 || campo == txtCodice2 || campo == txtCodice3) && !gLaserChar.isEmpty()
            && t == gLaserChar.left(1))
            return true;
    }
    // F4 works from any field and has the effect of clicking the box; it changes how the next code
    // is searched, not the product on the card.
    if (k->key() == Qt::Key_F4) {
        chkLike->setChecked(!chkLike->isChecked());
        return true;
    }
    // F3 presses the browse button of the current look-up, so keyboard and mouse take the same
    // path. click() does not move the focus, so the text typed is not looked up first. In other
    // fields F3 is passed on.
    if (k->key() == Qt::Key_F3) {
        for (const cLookup& l : std::as_const(m_lookup))
            if (campo == l.txt) {
                cmdSfogliaN[l.indice]->click();
                return true;
            }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Saving

cProdotto frmProdotto::prodottoDaCampi() const
{
    // Collects the product from the widgets for saving. Nothing is checked here: verificaCampi()
    // has that task, and unreadable numbers are left to the conversion functions.
    cProdotto p;
    p.rid = chiave() > 0 ? chiave() : -1;
    p.codice = txtCodice1->text();
    p.barcode = txtCodice2->text();
    // True only while the field still holds the barcode this card generated. Once the user edits
    // it, it counts as entered by hand.
    p.barcodeGenerato = !m_sBarcodeGenerato.isEmpty() && p.barcode == m_sBarcodeGenerato;
    p.extraCodice = txtCodice3->text();
    p.descrizione = txtDescrizione->text();
    // Takes the key kept with the field and does not search by the text. It relies on
    // esciDaLookup() or a browse having brought the two into line.
    auto rif = [](const QLineEdit* t) {
        cRiferimento r;
        r.rid = chiaveCampo(t);
        r.codice = t->text();
        return r;
    };
    p.categoria = rif(txtCategoria);
    p.marca = rif(txtMarca);
    p.collezione = rif(txtCollezione);
    p.gruppo = rif(txtGruppo);
    p.catScontoAcq = rif(txtCatScontoAcq);
    p.catScontoVen = rif(txtCatScontoVen);
    p.iva = rif(txtIva);
    p.unitaMisura = rif(txtUnitaMisura);
    p.sostituito = rif(txtProdSost);
    // Numbers as the user reads them: "1.000" is a thousand.
    p.prezzoAcquisto = prodotti::importoDaTesto(txtPrezzoAcquisto->text());
    p.sconto = prodotti::numeroDaTesto(txtSconto->text());
    p.scortaMinima = prodotti::numeroDaTesto(txtScortaMinima->text());
    p.peso = prodotti::numeroDaTesto(txtPeso->text());
    p.colli = prodotti::interoDaTesto(txtColli->text());
    p.pListino = prodotti::importoDaTesto(txtPListino->text());
    p.dataListino = prodotti::dataDaTesto(txtDataListino->text());
    // Gross prices and markup are not put into the product. The gross prices are worked out again
    // from the net ones and the VAT rate when the product is next shown.
    p.listino1 = prodotti::importoDaTesto(txtListino1->text());
    p.listino2 = prodotti::importoDaTesto(txtListino2->text());
    p.listino3 = prodotti::importoDaTesto(txtListino3->text());
    p.listino4 = prodotti::importoDaTesto(txtListino4->text());
    p.disabilitato = chkDisabilitato->isChecked();
    p.setGiacenza = chkGiacenza->isChecked();
    p.elencoSpeciale = ChkElencoSpeciale->isChecked();
    p.bloccaPrezzo = chkBloccaPrezzo->isChecked();
    p.ubicazione = txtUbicazione->text();
    p.numRegistrazione = txtNumRegistrazione->text();
    // The list widget is the only place where alternatives added or removed since loading are
    // kept, so it is read in full at each save.
    for (int i = 0; i < lstAlternativi->count(); ++i)
        p.alternativi.append({lstAlternativi->item(i)->data(Qt::UserRole).toInt(), lstAlternativi->item(i)->text()});
    return p;
}

// Adds one line to righe for each thing that prevents saving. The return value has another
// meaning: false says that a check could not be carried out, so true with lines in righe is still
// a refusal.
bool frmProdotto::verificaCampi(QStringList& righe)
{
    // What is stored is what the boxes show: a number beyond a box is not
    // saved cut or rounded.
    for (const cLimite& l : limitiNumeri()) {
        const QString sRifiuto = valoreRifiutato(l);
        if (!sRifiuto.isEmpty())
            righe << QStringLiteral(" - ") + sRifiuto;
    }
    const QString codice = txtCodice1->text();
    // A code that begins with the first character of gRigaLibera may do without a unit of measure.
    // With that option empty, the unit is required for every code.
    const bool rigaLibera = !gRigaLibera.isEmpty() && codice.startsWith(gRigaLibera.left(1));
    if (txtUnitaMisura->text().trimmed().isEmpty() && !rigaLibera)
        righe << rigaObbligatorio(QStringLiteral("Unita di Misura"));
    // Brand and code make a product, for a stored product too (its code
    // unlocked or its brand changed); the product itself does not count.
    // A check that could not run refuses the save (already reported).
    const std::optional<bool> doppio = prodotti::esisteMarcaCodice(
        codice, chiaveCampo(txtMarca), chiave() > 0 ? chiave() : 0, origineProdotto(QStringLiteral("esisteMarcaCodice")));
    if (!doppio)
        return false;
    if (*doppio)
        righe << QStringLiteral(" - La combinazione Marca/Codice crea un duplicato nell'indice della chiave.");
    return true;
}

// The dialog works from this card's fields, so the entries must pass the same check as before a
// save. If they do not, it is not opened.
void frmProdotto::duplicazioneAssistita()
{
    try {
        if (!controllaInserimento())
            return;
        frmDuplicaProdotto d(this);
        d.startMe(this);
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("cmdDuplicaAvanzata_Click"));
    }
}

// Only overwriting a stored product asks for confirmation; a new one is saved without a question.
bool frmProdotto::confermaSalvataggio()
{
    if (chiave() <= 0)
        return true;
    return MsgBox(QStringLiteral("Sovrascrivere la scheda del Prodotto corrente?"), MsgButtons::YesNo,
                  MsgIcon::Information, QString(), MsgResult::Yes)
        == MsgResult::Yes;
}

// The key comes from the caller and replaces the one collected from the card. The result is 0 if
// the save failed, otherwise the RID that p holds after salva() has run, which receives p itself
// and not a copy.
qint32 frmProdotto::scriviRecord(qint32 lRid)
{
    cProdotto p = prodottoDaCampi();
    p.rid = lRid > 0 ? lRid : -1;
    if (!prodotti::salva(p, QDateTime::currentDateTime(), origineProdotto(QStringLiteral("saveRecord"))))
        return 0;
    return p.rid;
}

// ---------------------------------------------------------------------------
// Deleting

bool frmProdotto::deleteRecord()
{
    // A product not stored only clears the card; the frame does the rest.
    return cEditorRecord::deleteRecord();
}

bool frmProdotto::consentiEliminazione()
{
    // letta tells "not in stock" apart from "stock could not be read". If the reading fails the
    // product is not deleted, since it might still be in stock.
    bool letta = false;
    const bool inStock = prodotti::inGiacenza(chiave(), origineProdotto(QStringLiteral("getGiacenzaProdotto")), &letta);
    if (!letta)
        return false;
    if (!inStock)
        return true;
    MsgBox(QStringLiteral("Impossibile seguire la cancellazione. Il prodotto risulta in giacenza"), MsgButtons::Ok,
           MsgIcon::Exclamation);
    return false;
}

QString frmProdotto::domandaEliminazione() const
{
    return QStringLiteral("Eliminare il prodotto [") + txtCodice1->text() + QStringLiteral(" - ")
        + txtDescrizione->text() + QStringLiteral("]?");
}

// The stock can change between consentiEliminazione() and this call, so elimina() can still answer
// that the product is in stock, and the user gets the same message as before.
bool frmProdotto::eliminaRecord(qint32 lRid)
{
    switch (prodotti::elimina(lRid, origineProdotto(QStringLiteral("deleteRecord")))) {
    case prodotti::EsitoEliminazione::Eliminato: return true;
    case prodotti::EsitoEliminazione::InGiacenza:
        // The busy pointer is taken off while the message waits for an answer and put back
        // afterwards, so that the caller's restore has something to remove.
        QApplication::restoreOverrideCursor();
        MsgBox(QStringLiteral("Impossibile seguire la cancellazione. Il prodotto risulta in giacenza"), MsgButtons::Ok,
               MsgIcon::Exclamation);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return false;
    case prodotti::EsitoEliminazione::Fallito: return false;
    }
    // The switch has no default, so a compiler with switch warnings enabled points out a result
    // added later. Until it is handled, it counts as not deleted.
    return false;
}

// ---------------------------------------------------------------------------
// Buttons

void frmProdotto::sbloccaCodice()
{
    // Without read-only, leaving the field searches for the code again through esciDaCodice().
    txtCodice1->setReadOnly(false);
    cmdUnlock->setEnabled(false);
    txtCodice1->setFocus(Qt::OtherFocusReason);
}

// Starts another product under the code on the card, which is allowed because only brand and code
// together must be unique. The code is read before newRecord() resets the card. It is made
// read-only because a search on leaving the field would load the existing product instead.
void frmProdotto::stessoCodice()
{
    try {
        const QString codice = txtCodice1->text();
        newRecord();
        txtCodice1->setText(codice);
        txtCodice1->setReadOnly(true);
        txtCodice2->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("cmdAdd_Click"));
    }
}

// Opens the copy in a second card and leaves this one as it is. The other card reads the product
// by its key from the database, so it must have been saved, and changes not yet saved here are
// missing from the copy.
void frmProdotto::duplica()
{
    try {
        if (chiave() <= 0) {
            MsgBox(QStringLiteral("Per duplicare un prodotto è necessario salvarlo."), MsgButtons::Ok,
                   MsgIcon::Information);
            return;
        }
        apriProdotto(areaMdi(), chiave(), false, true);
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("cmdDuplica_Click"));
    }
}

void frmProdotto::printRecord()
{
    // The stock detail of this product: its key as well as its code, since
    // codes repeat across brands.
    if (chiave() <= 0 || !apriGiacenza())
        return;
    apriGiacenza()(areaMdi(), txtCodice1->text(), QString::number(chiave()));
}

// ---------------------------------------------------------------------------
// Alternatives

QList<qint32> frmProdotto::chiaviAlternativi() const
{
    QList<qint32> out;
    for (int i = 0; i < lstAlternativi->count(); ++i)
        out << lstAlternativi->item(i)->data(Qt::UserRole).toInt();
    return out;
}

// Adds a product to the list unless it is already there, is the product itself or cannot be found.
// These cases pass without a message. The addition lives only in the list until the card is saved.
void frmProdotto::aggiungiAlternativo(qint32 lRid)
{
    try {
        if (lRid <= 0 || chiaviAlternativi().contains(lRid))
            return;
        // A product is not its own alternative.
        if (chiave() > 0 && lRid == chiave())
            return;
        // The look-up by key confirms that the product still exists and supplies the code to
        // display.
        QString codice, descrizione;
        qint32 r = lRid;
        validaProdotto(codice, descrizione, r);
        if (r <= 0 || codice.isEmpty())
            return;
        auto* item = new QListWidgetItem(codice, lstAlternativi);
        item->setData(Qt::UserRole, r);
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("cmdAddProdAlt_Click"));
    }
}

// This SQL differs from sqlRicerca(), so cercaRecord() hands it to the frame's search and the key
// noted in the code field's "Tag" is not replaced by that of the alternative.
void frmProdotto::cercaAlternativo()
{
    try {
        const qint32 r = cercaRecord(QStringLiteral(
            "SELECT P.RID, P.CODICE, P.DESCRIZIONE, C.DESCRIZIONE AS CATEGORIA, P.BARCODE, P.EXTRACODICE FROM Prodotti P "
            "LEFT JOIN CategorieMerceologiche C ON P.FK_CATEGORIA = C.RID WHERE P.DISTINTABASE = 0 ORDER BY P.DESCRIZIONE"));
        if (r > 0)
            aggiungiAlternativo(r);
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("cmdAddProdAlt_Click"));
    }
}

void frmProdotto::rimuoviAlternativo()
{
    try {
        QListWidgetItem* item = lstAlternativi->currentItem();
        // An item can be current without being selected, for example after the selection was
        // removed. Then the user sees nothing marked, so nothing is deleted.
        if (lstAlternativi->count() == 0 || !item || !item->isSelected())
            return;
        if (MsgBox(QStringLiteral("Rimuovere il Prodotto Alternativo selezionato: [") + item->text()
                       + QStringLiteral("] ?"),
                   MsgButtons::YesNo, MsgIcon::Question)
            != MsgResult::Yes)
            return;
        // Deleting a QListWidgetItem also takes it out of its list. The stored alternatives are
        // untouched until the next save.
        delete item;
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("cmdRemProdAlt_Click"));
    }
}

// The alternative opens in a card of its own, found by the RID in the item, and this card with its
// unsaved entries stays open.
void frmProdotto::apriAlternativo()
{
    try {
        QListWidgetItem* item = lstAlternativi->currentItem();
        if (lstAlternativi->count() == 0 || !item)
            return;
        apriProdotto(areaMdi(), item->data(Qt::UserRole).toInt(), false, false);
    } catch (...) {
        segnalaEccezione(modulo(), QStringLiteral("lstAlternativi_DblClick"));
    }
}

// ---------------------------------------------------------------------------
// Closing

void frmProdotto::closeEvent(QCloseEvent* event)
{
    // Read before the frame handles the event, because that can change it. A further close event
    // on a card already closed then does not write the setting again.
    const bool giaChiuso = isChiuso();
    cEditorRecord::closeEvent(event);
    if (!giaChiuso)
        cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, kChiaveLike,
                               chkLike->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Openers

frmProdotto* apriProdotto(QMdiArea* mdi, qint32 lRid, bool bNuovo, bool bDuplica)
{
    // The returned pointer belongs to the caller only to look at: the window can be closed and
    // deleted by the user at any time, so keep it in a QPointer if it is needed later.
    auto* f = new frmProdotto(mdi);
    f->startMe(lRid, bNuovo, -1, bDuplica);
    // A card that ended up without a parent has nobody to delete it, so it deletes itself on
    // closing. It is tested after startMe(), when the card has been opened.
    if (!f->parentWidget())
        f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}

// Opens a card without a key, a new-record request or a copy, from which the user searches for a
// product.
frmProdotto* apriProdotti(QMdiArea* mdi)
{
    return apriProdotto(mdi, -1, false, false);
}
