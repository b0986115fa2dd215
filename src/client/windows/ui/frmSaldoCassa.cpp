/*
 * Shows one day's cash takings for a given reason code, with the sum split into sales and the
 * rest, and prints them. The opener calls startMe, which sets today's date and searches before the
 * dialog appears. After that the search button or F5 repeats the search for whatever date is in
 * the box. The reason's key stays fixed in m_lIDCausale, while the date is read again from its box
 * by each search and print. The dialog deletes itself on closing, so it must be created with new
 * and not used afterwards.
 */
#include "frmSaldoCassa.h"

#include "client/startup/ui/CTextBox.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "common/ui/bFinestre.h"
#include "common/ui/cFiltroTasti.h"
#include "printing/ui/bStampa.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmSaldoCassa");

// Shows the wait cursor for as long as the object lives. The destructor also runs when an
// exception passes through, so the override and its restore stay paired.
struct cClessidra {
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { QApplication::restoreOverrideCursor(); }
};

QLabel* etichettaValore(const char* nome, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel;
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(a);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

frmSaldoCassa::frmSaldoCassa(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Incasso giornaliero"));
    // Closing also destroys the object, so nothing may touch its members once exec() has returned
    // in startMe.
    setAttribute(Qt::WA_DeleteOnClose);

    txtData = new QLineEdit;
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setMaximumWidth(twips(1500));
    lblCodCausale = etichettaValore("lblCodCausale");
    lblCodCausale->setMinimumWidth(twips(900));
    lblDescCausale = etichettaValore("lblDescCausale");
    lblDescCausale->setMinimumWidth(twips(3500));

    const char* azioni[2] = {"Esegui ricerca", "Stampa"};
    const char* suggerimenti[2] = {"Esegui ricerca [F5]", "Stampa [F12]"};
    for (int i = 0; i < 2; ++i) {
        cmdAction[i] = new QPushButton(QString::fromUtf8(azioni[i]));
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction_%1").arg(i));
        cmdAction[i]->setToolTip(QString::fromUtf8(suggerimenti[i]));
        // In a dialog, Enter would otherwise press an auto-default button while the user is typing
        // the date.
        cmdAction[i]->setAutoDefault(false);
    }
    connect(cmdAction[0], &QPushButton::clicked, this, [this] {
        cClessidra clessidra;
        // The key is read at the click, not when the button is connected, so it is the one prepara
        // stored.
        EseguiRicerca(m_lIDCausale);
    });
    connect(cmdAction[1], &QPushButton::clicked, this, &frmSaldoCassa::printReport);
    cmdComando = new QPushButton(QStringLiteral("C&HIUDI"));
    cmdComando->setObjectName(QStringLiteral("cmdComando"));
    cmdComando->setAutoDefault(false);
    connect(cmdComando, &QPushButton::clicked, this, &QDialog::close);

    modello = new cModelloTabella<RigaSaldoCassa>({}, this);
    lswSaldo = new QTableView;
    colonneLeggibili(lswSaldo);
    lswSaldo->setObjectName(QStringLiteral("lswSaldo"));
    lswSaldo->setSelectionBehavior(QAbstractItemView::SelectRows);
    lswSaldo->setSelectionMode(QAbstractItemView::SingleSelection);
    lswSaldo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lswSaldo->verticalHeader()->setVisible(false);
    QFont fl = lswSaldo->font();
    fl.setBold(true);
    lswSaldo->setFont(fl);
    // The row height comes from the bold font in use plus six pixels, so it grows with the font.
    lswSaldo->verticalHeader()->setDefaultSectionSize(QFontMetrics(fl).height() + 6);

    lblTotale = etichettaValore("lblTotale", Qt::AlignRight | Qt::AlignVCenter);
    lblConVendite = etichettaValore("lblConVendite", Qt::AlignRight | Qt::AlignVCenter);
    lblSenzaVendite = etichettaValore("lblSenzaVendite", Qt::AlignRight | Qt::AlignVCenter);

    auto* alto = new QGridLayout;
    alto->addWidget(new QLabel(QStringLiteral("Causale")), 0, 0);
    auto* causale = new QHBoxLayout;
    causale->addWidget(lblCodCausale);
    causale->addWidget(lblDescCausale, 1);
    alto->addLayout(causale, 0, 1);
    alto->addWidget(new QLabel(QStringLiteral("Data")), 1, 0);
    auto* data = new QHBoxLayout;
    data->addWidget(txtData);
    data->addStretch();
    data->addWidget(cmdAction[0]);
    data->addWidget(cmdAction[1]);
    alto->addLayout(data, 1, 1);

    auto* totali = new QGridLayout;
    const char* didascalie[3] = {"Con Vendite", "Senza Vendite", "TOTALE"};
    // Captions and values are paired by position, so both arrays must keep the same order.
    QLabel* valori[3] = {lblConVendite, lblSenzaVendite, lblTotale};
    for (int i = 0; i < 3; ++i) {
        auto* d = new QLabel(QString::fromUtf8(didascalie[i]));
        QFont f = d->font();
        f.setBold(true);
        d->setFont(f);
        totali->addWidget(d, i, 1, Qt::AlignRight);
        valori[i]->setMinimumWidth(twips(1800));
        totali->addWidget(valori[i], i, 2);
    }
    // The empty first column takes all the spare width and pushes the totals to the right.
    totali->setColumnStretch(0, 1);

    auto* basso = new QHBoxLayout;
    basso->addStretch();
    basso->addWidget(cmdComando);

    auto* v = new QVBoxLayout(this);
    v->addLayout(alto);
    v->addWidget(lswSaldo, 1);
    v->addLayout(totali);
    v->addLayout(basso);

    auto* tasti = new cFiltroTasti(this);
    // The keys click the buttons instead of calling the methods, so key and mouse take the same
    // path, wait cursor included, and a disabled button ignores its key.
    tasti->lega(Qt::Key_Escape, [this] { cmdComando->click(); });
    tasti->lega(Qt::Key_F5, [this] { cmdAction[0]->click(); });
    tasti->lega(Qt::Key_F12, [this] { cmdAction[1]->click(); });

    // The date box as every date box of the till.
    m_txtData = new CTextBox(this);
    m_txtData->textBoxRef(txtData);
    m_txtData->txtType(CTextBox::Data);
    m_txtData->txtBGColor(0xC0FFFF);
    m_txtData->txtGotFocusColor(0xC0FFC0);

    formattaLista();
    resize(twips(7600), twips(6500));
}

frmSaldoCassa::~frmSaldoCassa() = default;

// The date has to be in the box before the search, which reads it from there and takes no date
// argument.
void frmSaldoCassa::prepara(qint32 lIDCausale)
{
    cClessidra clessidra;
    m_lIDCausale = lIDCausale;
    txtData->setText(formattaData(QDate::currentDate()));
    EseguiRicerca(m_lIDCausale);
}

void frmSaldoCassa::startMe(qint32 lIDCausale, QWidget* mOwn)
{
    try {
        prepara(lIDCausale);
        m_owner = mOwn;
        // The flags are passed again because setParent without them would turn the dialog into a
        // plain child widget inside its owner.
        if (mOwn && parentWidget() != mOwn)
            setParent(mOwn, windowFlags());
        // This has to be set before the dialog is shown, since a change on a visible window has no
        // effect. It blocks the owner's window and not the whole application.
        setWindowModality(Qt::WindowModal);
        exec();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startMe"));
    }
}

void frmSaldoCassa::formattaLista()
{
    try {
        using C = ColonnaTabella<RigaSaldoCassa>;
        const Qt::Alignment sx = Qt::AlignLeft | Qt::AlignVCenter;
        // The model knows nothing of the row type's fields: each column brings a function that
        // asks the row for its text by number, 0 to 3. Moving a column means moving its number
        // with it.
        modello->setColonne({
            C{QStringLiteral("Prog."), twips(1100), sx, [](const RigaSaldoCassa& r) { return r.testo(0); }},
            C{QStringLiteral("Contropartita"), twips(3500), sx, [](const RigaSaldoCassa& r) { return r.testo(1); }},
            C{QStringLiteral("Importo"), twips(1500), Qt::AlignRight | Qt::AlignVCenter,
              [](const RigaSaldoCassa& r) { return r.testo(2); }},
            C{QStringLiteral("M"), twips(400), Qt::AlignHCenter | Qt::AlignVCenter,
              [](const RigaSaldoCassa& r) { return r.testo(3); }},
        });
        impostaColonne(lswSaldo, modello);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaLista"));
    }
}

void frmSaldoCassa::EseguiRicerca(qint32 lIDCausale)
{
    try {
        lblTotale->setText(formattaImporto(0, 2));
        // The table is hidden while it is refilled, so each way out has to show it again: the
        // normal end, the failed read and the catch.
        lswSaldo->setVisible(false);
        formattaLista();
        modello->svuota();

        auto c = ado().apriCursore(QStringLiteral("SELECT C.CODICE, C.DESCRIZIONE FROM Causali C WHERE C.RID = ?"),
                                   {lIDCausale}, kModulo + QStringLiteral(".EseguiRicerca"));
        // If no reason has this key, or the query fails, the two labels keep their earlier text
        // and the search goes on.
        if (c && c->next()) {
            lblCodCausale->setText(c->testo(0));
            lblDescCausale->setText(c->testo(1));
        }
        // The cursor is released before the next query runs and before the connection is closed.
        c.reset();

        // Text that is not a real day in this format, such as 31/02 of any year or an empty box,
        // gives an invalid QDate, which is passed on as it is.
        const QDate giorno = QDate::fromString(txtData->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        const auto righe = righeSaldoCassa(lIDCausale, giorno, gContoCassa, kModulo + QStringLiteral(".EseguiRicerca"));
        // The connection is closed before the result is tested, so success and failure both
        // release it. The rows are already in memory by then.
        ado().disconnect();
        if (!righe) {
            // Reported by the access object: no rows, "0,00" as the total,
            // the other two sums as they were.
            lswSaldo->setVisible(true);
            return;
        }
        modello->imposta(*righe);
        // The totals are added up from the very rows shown, not by a second query. The sum without
        // sales is worked out by senzaVendite().
        const TotaliSaldoCassa t = totaliSaldoCassa(*righe);
        lblTotale->setText(formattaImporto(QVariant::fromValue(t.totale), 2));
        lblConVendite->setText(formattaImporto(QVariant::fromValue(t.conVendite), 2));
        lblSenzaVendite->setText(formattaImporto(QVariant::fromValue(t.senzaVendite()), 2));
        lswSaldo->setVisible(true);
    } catch (...) {
        lswSaldo->setVisible(true);
        segnalaEccezione(kModulo, QStringLiteral("EseguiRicerca"));
    }
}

void frmSaldoCassa::printReport()
{
    try {
        // The opener becomes the report's window. The dialog takes its place when it was prepared
        // without startMe or the owner no longer exists.
        gFormReport = m_owner ? m_owner.data() : static_cast<QWidget*>(this);
        const QDate giorno = QDate::fromString(txtData->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        const QString sStampante = stampanteCorrente();
        // The report selects its own rows by reason, day and cash account, while the two partial
        // sums are passed as the text now in the labels. The printer name is read once, so name
        // and port refer to the same printer.
        stampaReport(kDestinazioneStampante, gReportPath + QStringLiteral("SaldoCassa.rpt"),
                     selezioneSaldoCassa(m_lIDCausale, giorno, gContoCassa),
                     formuleSaldoCassa(lblConVendite->text(), lblSenzaVendite->text()), true, QString(), QString(),
                     sStampante, portaStampante(sStampante), 1, -1, -1);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("Err_printReport"));
    }
}

}
