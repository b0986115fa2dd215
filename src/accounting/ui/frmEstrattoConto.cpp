#include "frmEstrattoConto.h"
#include "common/ui/cColonnaElastica.h"

#include "accounting/ui/frmPrimaNota.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "printing/ui/bStampa.h"
#include "common/ui/cEditorRecord.h"
#include "common/ui/cFiltroTasti.h"
#include "common/ui/cLegameCodice.h"
#include "common/ui/cTextBox.h"
#include "printing/ui/frmPreview.h"
#include "common/ui/frmRicerca.h"
#include "platform/cSettings.h"
#include "platform/ui/cVistaPaginata.h"
#include "rules/bStampaEstratto.h"
#include "startup/bImpostazioniServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

const QString kModulo = QStringLiteral("frmEstrattoConto");
const QString kSezioneReports = QStringLiteral("Reports");
const QString kChiaveReport = QStringLiteral("EstrattoConto");

struct cClessidra {
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { QApplication::restoreOverrideCursor(); }
};

QString raddoppiaApici(QString s)
{
    return s.replace(QLatin1Char('\''), QStringLiteral("''"));
}

const QColor kGrigio(224, 224, 224);
const QColor kBianco(255, 255, 255);
const QColor kRosso(255, 0, 0);

} // namespace

// --- The lines ---------------------------------------------------------------------------

cModelloEstratto::cModelloEstratto(QObject* parent) : cModelloTabella<RigaEstratto>({}, parent)
{
    QVector<Colonna> colonne;
    for (int c = 0; c < kNumColonneEstratto; ++c) {
        const char a = kColonneEstratto[c].allineamento;
        colonne.append({QString::fromUtf8(kColonneEstratto[c].intestazione), 100,
                        (a == '>' ? Qt::AlignRight : a == '^' ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                        [c](const RigaEstratto& r) { return r.testo(c); }});
    }
    setColonne(std::move(colonne));
    // The lines keep the journal's order.
    setOrdinabile(false);
    setAltroRuolo([this](const RigaEstratto& r, int c, int ruolo) -> QVariant {
        if (ruolo == Qt::ForegroundRole && !r.bApertura && c == kColonnaImportoEstratto && r.importo < Currency())
            return kRosso;
        if (ruolo == Qt::FontRole && m_bGrassetto) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    });
}

bool cModelloEstratto::imposta(const FiltroEstratto& f, const std::optional<RigaEstratto>& apertura)
{
    m_filtro = f;
    m_bAltre = false;
    QVector<RigaEstratto> righe;
    if (apertura)
        righe << *apertura;
    const auto pagina = righeEstratto(f, kPagina);
    if (pagina) {
        righe += *pagina;
        m_bAltre = pagina->size() >= kPagina;
    }
    cModelloTabella<RigaEstratto>::imposta(std::move(righe));
    return bool(pagina);
}

void cModelloEstratto::svuota()
{
    m_bAltre = false;
    cModelloTabella<RigaEstratto>::svuota();
}

void cModelloEstratto::caricaTutto()
{
    // A print reads the rest in large pages.
    while (m_bAltre)
        aggiungiPagina(5000);
}

bool cModelloEstratto::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_bAltre;
}

void cModelloEstratto::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        aggiungiPagina(kPagina);
}

void cModelloEstratto::leggiFino(qint64 r)
{
    const qint64 mancano = r + 1 - rowCount();
    if (!m_bAltre || mancano <= 0)
        return;
    // The end of the statement (the end key, the scroll bar dragged to the
    // bottom): every line left in one read; a few rows on: a page.
    aggiungiPagina(mancano > std::numeric_limits<int>::max() ? 0 : int(std::max<qint64>(mancano, kPagina)));
}

void cModelloEstratto::aggiungiPagina(int n)
{
    if (!m_bAltre || righe().isEmpty())
        return;
    const RigaEstratto ultima = righe().last();
    auto pagina = righeEstratto(m_filtro, n, ultima.bApertura ? nullptr : &ultima);
    if (!pagina || pagina->isEmpty()) {
        m_bAltre = false;
        return;
    }
    m_bAltre = n > 0 && pagina->size() >= n;
    aggiungiRighe(std::move(*pagina));
}

QVariant cModelloEstratto::data(const QModelIndex& index, int role) const
{
    // From the second column on, grey on the grid's even rows (the header
    // being row 0); the opening row is never coloured.
    if (role == Qt::BackgroundRole && index.isValid() && index.row() < rowCount()) {
        if (riga(index.row()).bApertura || index.column() == 0)
            return {};
        return (index.row() + 1) % 2 == 0 ? kGrigio : kBianco;
    }
    return cModelloTabella<RigaEstratto>::data(index, role);
}

QVariant cModelloEstratto::headerData(int section, Qt::Orientation o, int role) const
{
    return role == Qt::DisplayRole ? cModelloTabella<RigaEstratto>::headerData(section, o, role) : QVariant();
}

// --- The window --------------------------------------------------------------------------

frmEstrattoConto::frmEstrattoConto(QMdiArea* mdi)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Estratto Conto"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("HelpContextID", 1015);

    const char* nomiCodici[4] = {"txtConto", "txtCausale", "txtContropartita", "txtCentroCosto"};
    const char* nomiEtichette[4] = {"lblConto", "lblCausale", "lblContropartita", "lblCentroCosto"};
    const char* suggerimenti[4] = {"Cerca Conto [F3]", "Cerca Causale [F3]", "Cerca Contropartita [F3]",
                                   "Cerca Centro di Costo [F3]"};
    for (int i = 0; i < 4; ++i) {
        m_codici[i] = new QLineEdit;
        m_codici[i]->setObjectName(QLatin1String(nomiCodici[i]));
        // Leaving the field looks its code up; watched before its wrapper.
        m_codici[i]->installEventFilter(new cUscitaCampo(this, [this, i](QLineEdit*) {
            if (isVisible())
                lasciaCodice(i);
        }));
        m_codici[i]->installEventFilter(this);
        m_etichette[i] = new QLabel;
        m_etichette[i]->setObjectName(QLatin1String(nomiEtichette[i]));
        m_etichette[i]->setFrameShape(QFrame::StyledPanel);
        m_etichette[i]->setMinimumWidth(twips(2500));
        static const cLegameCodice::Ricerca ricerche[4] = {validaConto, validaCausale, validaAnagrafe,
                                                           validaCentroCosto};
        m_legami[i] = new cLegameCodice(m_codici[i], m_etichette[i], ricerche[i], this);
        if (i == 2) // the party's number shown on five digits
            m_legami[i]->setFormatoCodice(
                [](const QString& s) { return QStringLiteral("%1").arg(s.toLongLong(), 5, 10, QLatin1Char('0')); });
        cmdSfoglia[i] = new QToolButton;
        cmdSfoglia[i]->setObjectName(QStringLiteral("cmdSfoglia_%1").arg(i));
        cmdSfoglia[i]->setText(QStringLiteral("..."));
        cmdSfoglia[i]->setToolTip(QString::fromUtf8(suggerimenti[i]));
        cmdSfoglia[i]->setFocusPolicy(Qt::NoFocus);
        connect(cmdSfoglia[i], &QToolButton::clicked, this, [this, i] { cercaCodice(i); });
    }
    txtConto = m_codici[0];
    txtCausale = m_codici[1];
    txtContropartita = m_codici[2];
    txtCentroCosto = m_codici[3];
    lblConto = m_etichette[0];
    lblCausale = m_etichette[1];
    lblContropartita = m_etichette[2];
    lblCentroCosto = m_etichette[3];

    auto testo = [](const char* nome) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        return e;
    };
    txtDescrizione = testo("txtDescrizione");
    txtRiferimenti = testo("txtRiferimenti");
    txtCodicePartita = testo("txtCodicePartita");
    txtDataInizio = testo("txtDataInizio");
    txtDataFine = testo("txtDataFine");
    chkNoDate = new QCheckBox(QStringLiteral("&Tutti"));
    chkNoDate->setObjectName(QStringLiteral("chkNoDate"));
    connect(chkNoDate, &QCheckBox::clicked, this, [this] {
        txtDataInizio->setEnabled(!chkNoDate->isChecked());
        txtDataFine->setEnabled(!chkNoDate->isChecked());
        cmdAction[0]->click();
    });
    cmbReport = new QComboBox;
    cmbReport->setObjectName(QStringLiteral("cmbReport"));
    cmbReport->setMinimumWidth(twips(2500));

    auto* filtro = new QGroupBox(QStringLiteral("Parametri di Estrazione"));
    filtro->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(filtro);
    const char* etichette[4] = {"Conto", "Causale", "Contropartita", "Centro di Costo"};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(etichette[i])), i, 0);
        auto* riga = new QHBoxLayout;
        riga->addWidget(m_codici[i]);
        riga->addWidget(cmdSfoglia[i]);
        riga->addWidget(m_etichette[i], 1);
        g->addLayout(riga, i, 1);
    }
    g->addWidget(new QLabel(QStringLiteral("Descrizione")), 0, 2);
    g->addWidget(txtDescrizione, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Riferimenti")), 1, 2);
    g->addWidget(txtRiferimenti, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Codice Partita")), 2, 2);
    g->addWidget(txtCodicePartita, 2, 3);
    auto* date = new QHBoxLayout;
    date->addWidget(new QLabel(QStringLiteral("Data Inizio:")));
    date->addWidget(txtDataInizio);
    date->addWidget(new QLabel(QStringLiteral("Data Fine:")));
    date->addWidget(txtDataFine);
    date->addWidget(chkNoDate);
    date->addWidget(new QLabel(QStringLiteral("(riferimento Data Valuta)")));
    date->addStretch();
    g->addLayout(date, 4, 0, 1, 4);
    auto* rep = new QHBoxLayout;
    rep->addWidget(new QLabel(QStringLiteral("Report:")));
    rep->addWidget(cmbReport);
    rep->addStretch();
    g->addLayout(rep, 3, 2, 1, 2);

    const char* azioni[3] = {"Esegui", "Nuovo", "Stampa"};
    const char* suggAzioni[3] = {"Esegui [F5]", "Nuova ricerca", "Stampa"};
    auto* bottoni = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        cmdAction[i] = new QPushButton(QString::fromUtf8(azioni[i]));
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction_%1").arg(i));
        cmdAction[i]->setToolTip(QString::fromUtf8(suggAzioni[i]));
        cmdAction[i]->setAutoDefault(false);
    }
    bottoni->addWidget(new QLabel(QStringLiteral("Aggiorna >>")), 0, 0);
    bottoni->addWidget(cmdAction[0], 0, 1);
    bottoni->addWidget(cmdAction[1], 1, 1);
    bottoni->addWidget(cmdAction[2], 2, 1);
    bottoni->setRowStretch(3, 1);
    connect(cmdAction[0], &QPushButton::clicked, this, &frmEstrattoConto::estrai);
    connect(cmdAction[1], &QPushButton::clicked, this, &frmEstrattoConto::clearFields);
    connect(cmdAction[2], &QPushButton::clicked, this, [this] {
        cClessidra clessidra;
        lblMsg->setVisible(true);
        lblMsg->repaint();
        startReport();
        lblMsg->setVisible(false);
    });

    modello = new cModelloEstratto(this);
    auto* griglia = new cTabellaPaginata;
    flxConto = griglia;
    flxConto->setObjectName(QStringLiteral("flxConto"));
    flxConto->setModel(modello);
    // Ctrl+End and the scroll bar dragged to the bottom reach the last line.
    griglia->setPaginazione({}, [this](qint64 r) { modello->leggiFino(r); });
    flxConto->setSelectionBehavior(QAbstractItemView::SelectRows);
    flxConto->setSelectionMode(QAbstractItemView::SingleSelection);
    flxConto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxConto->verticalHeader()->setVisible(false);
    flxConto->verticalHeader()->setDefaultSectionSize(flxConto->fontMetrics().height() + 4);
    connect(flxConto, &QTableView::doubleClicked, this, [this] { flxConto_DblClick(); });
    auto* frame2 = new QGroupBox(QStringLiteral("Estratto Conto"));
    frame2->setObjectName(QStringLiteral("Frame2"));
    (new QVBoxLayout(frame2))->addWidget(flxConto);

    lblMsg = new QLabel(QStringLiteral("Attendere... preparazione della stampa in corso..."));
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setVisible(false);
    lblSaldoPeriodo = new QLabel;
    lblSaldoPeriodo->setObjectName(QStringLiteral("lblSaldoPeriodo"));
    lblSaldoFinale = new QLabel;
    lblSaldoFinale->setObjectName(QStringLiteral("lblSaldoFinale"));
    for (QLabel* l : {lblSaldoPeriodo, lblSaldoFinale}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(twips(1800));
    }
    auto* pctBottom = new QWidget;
    pctBottom->setObjectName(QStringLiteral("pctBottom"));
    auto* basso = new QHBoxLayout(pctBottom);
    basso->setContentsMargins(0, 0, 0, 0);
    basso->addWidget(lblMsg);
    basso->addStretch();
    basso->addWidget(new QLabel(QStringLiteral("Saldo periodo")));
    basso->addWidget(lblSaldoPeriodo);
    basso->addWidget(new QLabel(QStringLiteral("Saldo finale")));
    basso->addWidget(lblSaldoFinale);

    auto* alto = new QHBoxLayout;
    alto->addWidget(filtro, 1);
    alto->addLayout(bottoni);
    auto* v = new QVBoxLayout(this);
    v->addLayout(alto);
    v->addWidget(frame2, 1);
    v->addWidget(pctBottom);

    auto* tasti = new cFiltroTasti(this);
    tasti->lega(Qt::Key_F5, [this] {
        // The field being left is looked up first, as a click would.
        for (int i = 0; i < 4; ++i)
            if (focusWidget() == m_codici[i])
                lasciaCodice(i);
        estrai();
    });
    tasti->lega(Qt::Key_Escape, [this] { close(); });

    // Loading: the grid, the current month, the reports.
    modello->setGrassetto(gUsaGrassetto != 0);
    formattaGriglia();
    const QDate oggi = QDate::currentDate();
    txtDataInizio->setText(formattaData(inizioMese(oggi)));
    txtDataFine->setText(formattaData(fineMese(oggi)));
    initReport();
    getUltimoReport();

    mostraInMdi(this, QSize(twips(12000), twips(7800)), mdi);
}

frmEstrattoConto::~frmEstrattoConto() = default;

void frmEstrattoConto::setClassReferences()
{
    auto lega = [this](QLineEdit* e, int tipo) {
        auto* w = new cTextBox(this);
        w->setTextBoxRef(e);
        w->setTypeFormat(tipo);
        if (tipo == cTextBox::Intero)
            w->setSeparatoreMigliaia(false);
    };
    lega(txtDataInizio, cTextBox::Data);
    lega(txtDataFine, cTextBox::Data);
    lega(txtConto, cTextBox::Testo);
    lega(txtCausale, cTextBox::Testo);
    lega(txtContropartita, cTextBox::Intero);
    lega(txtCentroCosto, cTextBox::Testo);
    lega(txtDescrizione, cTextBox::Testo);
    lega(txtRiferimenti, cTextBox::Testo);
    lega(txtCodicePartita, cTextBox::Testo);
}

void frmEstrattoConto::formattaGriglia()
{
    try {
        const QFontMetrics fm(modello->data(modello->index(0, 0), Qt::FontRole).isValid() ? flxConto->font()
                                                                                           : flxConto->font());
        for (int c = 0; c < kNumColonneEstratto; ++c) {
            flxConto->setColumnWidth(c, fm.horizontalAdvance(QString::fromUtf8(kColonneEstratto[c].formato)) + 12);
            flxConto->setColumnHidden(c, c == 1 || c == 13);
        }
        // The description takes whatever room the other columns leave.
        allargaColonna(flxConto, 10);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaGriglia"));
    }
}

void frmEstrattoConto::initReport()
{
    try {
        cmbReport->clear();
        fillCmbReport(3, cmbReport);
        if (cmbReport->count() > 0)
            cmbReport->setCurrentIndex(0);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("initReport"));
    }
}

void frmEstrattoConto::getUltimoReport()
{
    const QString s = cSettings::GetSetting(kAppBackOffice, kSezioneReports, kChiaveReport);
    const int i = s.isEmpty() ? -1 : cmbReport->findText(s);
    if (i >= 0)
        cmbReport->setCurrentIndex(i);
}

void frmEstrattoConto::startMe(qint32 m_lConto, qint32 m_lRidControPartita)
{
    try {
        setClassReferences();
        setWindowTitle(QStringLiteral("Estratto Conto"));
        if (m_lConto > 0 || m_lRidControPartita > 0) {
            getInfoConto(m_lConto);
            getInfoControPartita(m_lRidControPartita);
            estrai();
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startMe"));
    }
}

void frmEstrattoConto::getInfoConto(qint32 lRid)
{
    RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM PianoConti WHERE RID = ?"),
                                            {lRid}, kModulo + QStringLiteral(".getInfoConto"));
    if (rs && !rs->isEOF()) {
        txtConto->setText(rs->text(QStringLiteral("CODICE")));
        setTag(txtConto, QString::number(rs->integer(QStringLiteral("RID"))));
        lblConto->setText(rs->text(QStringLiteral("DESCRIZIONE")));
    }
    chiudiRecordset(rs);
    ado().disconnect();
}

void frmEstrattoConto::getInfoControPartita(qint32 lRid)
{
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE RID = ?"), {lRid},
        kModulo + QStringLiteral(".getInfoControPartita"));
    if (rs && !rs->isEOF()) {
        txtContropartita->setText(rs->text(QStringLiteral("NUMERO")));
        setTag(txtContropartita, QString::number(rs->integer(QStringLiteral("RID"))));
        lblContropartita->setText(rs->text(QStringLiteral("DENOMINAZIONE")));
    }
    chiudiRecordset(rs);
    ado().disconnect();
}

qint32 frmEstrattoConto::chiave(const QLineEdit* t) const
{
    return qint32(tag(t).trimmed().toLongLong());
}

FiltroEstratto frmEstrattoConto::filtro() const
{
    FiltroEstratto f;
    f.lConto = chiave(txtConto);
    f.sCodiceConto = txtConto->text();
    f.lCausale = chiave(txtCausale);
    f.lContropartita = chiave(txtContropartita);
    f.lCentroCosto = chiave(txtCentroCosto);
    f.sDescrizione = txtDescrizione->text();
    f.sRiferimenti = txtRiferimenti->text();
    f.sCodicePartita = txtCodicePartita->text();
    f.bTutti = chkNoDate->isChecked();
    f.inizio = QDate::fromString(txtDataInizio->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    f.fine = QDate::fromString(txtDataFine->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    f.importi = ImportiEstratto::DueDecimali;
    return f;
}

void frmEstrattoConto::estrai()
{
    try {
        cClessidra clessidra;
        flxConto->setUpdatesEnabled(false);
        const FiltroEstratto f = filtro();
        m_saldi = saldiEstratto(f);
        std::optional<RigaEstratto> apertura;
        if (m_saldi.bApertura)
            apertura = rigaSaldoIniziale(f, m_saldi.iniziale);
        if (!modello->imposta(f, apertura))
            m_saldi.periodo = Currency();
        if (modello->rowCount() > 0)
            flxConto->setCurrentIndex(modello->index(0, 2));
        lblSaldoFinale->setText(formattaImporto(QVariant::fromValue(m_saldi.finale()), 2));
        lblSaldoPeriodo->setText(formattaImporto(QVariant::fromValue(m_saldi.periodo), 2));
        flxConto->setUpdatesEnabled(true);
    } catch (...) {
        flxConto->setUpdatesEnabled(true);
        segnalaEccezione(kModulo, QStringLiteral("estrai"));
    }
}

QString frmEstrattoConto::formulaFiltri() const
{
    const QString a = QStringLiteral("' + CHR(13) + '");
    QString s;
    if (chkNoDate->isChecked())
        s = QStringLiteral("FILTRI = 'Data inizio: TUTTI  -  Data Fine: TUTTI") + a;
    else
        s = QStringLiteral("FILTRI = 'Data inizio: ") + raddoppiaApici(txtDataInizio->text())
            + QStringLiteral("  -  Data Fine: ") + raddoppiaApici(txtDataFine->text()) + a;
    const QList<QPair<QString, QString>> voci = {
        {QStringLiteral("Conto: "), lblConto->text()},
        {QStringLiteral("Causale: "), lblCausale->text()},
        {QStringLiteral("Contropartita: "), lblContropartita->text()},
        {QStringLiteral("Centro di Costo: "), lblCentroCosto->text()},
        {QStringLiteral("Descrizione: "), txtDescrizione->text()},
        {QStringLiteral("Riferimenti: "), txtRiferimenti->text()},
        {QStringLiteral("Codice Partita: "), txtCodicePartita->text()},
    };
    for (const auto& v : voci)
        if (!v.second.isEmpty())
            s += v.first + raddoppiaApici(v.second) + a;
    return s + u'\'';
}

void frmEstrattoConto::startReport()
{
    try {
        const QString sSource = kModulo + QStringLiteral(".startReport");
        // The rows of the statement shown: none before the first
        // computation or after a clearing, and an empty statement prints.
        std::optional<StampaEstratto> s;
        if (modello->rowCount() == 0)
            s = scriviBufferEstratto(QVector<RigaEstratto>(), sSource);
        else {
            modello->caricaTutto();
            QVector<RigaEstratto> righe;
            righe.reserve(modello->rowCount());
            for (int r = 0; r < modello->rowCount(); ++r)
                righe << modello->riga(r);
            s = scriviBufferEstratto(righe, sSource);
        }
        if (!s)
            return;
        const QString sFormule = formulaFiltri() + ado().getSQLSeparator() + QStringLiteral("SaldoPeriodo = '")
                                 + raddoppiaApici(lblSaldoPeriodo->text()) + u'\'';
        auto* p = new frmPreview;
        // The preview reads the rows again when the user prints from it;
        // they go when it closes.
        const StampaEstratto stampa = *s;
        connect(p, &QObject::destroyed, qApp, [stampa] { cancellaBufferEstratto(stampa, kModulo + QStringLiteral(".startReport")); });
        p->startReport(cmbReport->currentText(), stampa.selezione(), QStringLiteral("Estratto Conto"), sFormule);
        cSettings::SaveSetting(kAppBackOffice, kSezioneReports, kChiaveReport, cmbReport->currentText());
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startReport"));
    }
}

void frmEstrattoConto::clearFields()
{
    try {
        const QDate oggi = QDate::currentDate();
        txtDataInizio->setText(formattaData(inizioMese(oggi)));
        txtDataFine->setText(formattaData(fineMese(oggi)));
        for (int i = 0; i < 4; ++i) {
            m_codici[i]->clear();
            setTag(m_codici[i], QString());
            m_etichette[i]->clear();
        }
        txtDescrizione->clear();
        txtRiferimenti->clear();
        txtCodicePartita->clear();
        lblSaldoPeriodo->clear();
        lblSaldoFinale->clear();
        m_saldi = SaldiEstratto();
        modello->svuota();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

void frmEstrattoConto::flxConto_DblClick()
{
    try {
        const QModelIndex i = flxConto->currentIndex();
        if (!i.isValid() || modello->rowCount() == 0)
            return;
        const qint32 lRid = modello->riga(i.row()).lPrimaNota;
        if (lRid > 0) {
            auto* f = new frmPrimaNota;
            f->startMe(lRid);
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("flxConto_DblClick"));
    }
}

void frmEstrattoConto::lasciaCodice(int i)
{
    try {
        m_legami[i]->esci();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("LostFocus"));
    }
}

void frmEstrattoConto::cercaCodice(int i)
{
    try {
        static const char* const sql[4] = {
            "SELECT RID, CODICE, DESCRIZIONE FROM PianoConti ORDER BY CODICE",
            "SELECT RID, CODICE, Descrizione FROM Causali ORDER BY DESCRIZIONE ",
            "SELECT RID, Numero, Denominazione as `Ragione Sociale`, CFiscale, PIVA as `Partita Iva` FROM Anagrafiche "
            "ORDER BY DENOMINAZIONE",
            "SELECT RID, CODICE, Descrizione FROM CentriCosto ORDER BY DESCRIZIONE "};
        qint32 lRid = 0;
        {
            frmRicerca s(this);
            s.startMe(QString::fromUtf8(sql[i]));
            lRid = s.RID();
        }
        if (lRid > 0) {
            QString sCodice, sDescrizione;
            switch (i) {
            case 0: validaConto(sCodice, sDescrizione, lRid); break;
            case 1: validaCausale(sCodice, sDescrizione, lRid); break;
            case 2: validaAnagrafe(sCodice, sDescrizione, lRid); break;
            default: validaCentroCosto(sCodice, sDescrizione, lRid); break;
            }
            if (lRid > 0) {
                if (i == 2)
                    sCodice = QStringLiteral("%1").arg(sCodice.toLongLong(), 5, 10, QLatin1Char('0'));
                m_codici[i]->setText(sCodice);
                m_etichette[i]->setText(sDescrizione);
                setTag(m_codici[i], QString::number(lRid));
            }
        }
        m_codici[i]->setFocus();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

bool frmEstrattoConto::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier)
            for (int i = 0; i < 4; ++i)
                if (o == m_codici[i]) {
                    cercaCodice(i);
                    return true;
                }
    }
    return QWidget::eventFilter(o, e);
}

frmEstrattoConto* apriEstrattoConto(QMdiArea* mdi, qint32 lConto, qint32 lControparte)
{
    auto* f = new frmEstrattoConto(mdi);
    f->startMe(lConto, lControparte);
    return f;
}
