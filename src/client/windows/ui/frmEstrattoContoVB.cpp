#include "frmEstrattoContoVB.h"

#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/ui/CTextBox.h"
#include "client/windows/bEstrattoContoVB.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bFinestre.h"
#include "common/ui/cFiltroTasti.h"
#include "platform/cSettings.h"
#include "platform/ui/cVistaPaginata.h"
#include "printing/ui/bStampa.h"
#include "rules/bStampaEstratto.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmEstrattoContoVB");
const QString kSezioneReports = QStringLiteral("Reports");
const QString kChiaveReport = QStringLiteral("EstrattoConto");

struct cClessidra {
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { QApplication::restoreOverrideCursor(); }
};

const QColor kGrigio(224, 224, 224);
const QColor kBianco(255, 255, 255);
const QColor kRosso(255, 0, 0);

qint32 chiave(const QLineEdit* t)
{
    return qint32(t->property("Tag").toString().trimmed().toLongLong());
}

} // namespace

// --- The lines ---------------------------------------------------------------------------

bool cModelloEstrattoVB::imposta(const FiltroEstratto& f, const std::optional<RigaEstratto>& apertura)
{
    beginResetModel();
    m_filtro = f;
    m_righe.clear();
    m_bAltre = false;
    if (apertura)
        m_righe << *apertura;
    const auto pagina = righeEstratto(f, kPagina);
    if (pagina) {
        m_righe += *pagina;
        m_bAltre = pagina->size() >= kPagina;
    }
    endResetModel();
    return bool(pagina);
}

void cModelloEstrattoVB::svuota()
{
    beginResetModel();
    m_righe.clear();
    m_bAltre = false;
    endResetModel();
}

int cModelloEstrattoVB::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_righe.size());
}

int cModelloEstrattoVB::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kNumColonneEstratto;
}

bool cModelloEstrattoVB::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_bAltre;
}

void cModelloEstrattoVB::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        aggiungi(kPagina);
}

void cModelloEstrattoVB::leggiFino(qint64 r)
{
    const qint64 mancano = r + 1 - m_righe.size();
    if (!m_bAltre || mancano <= 0)
        return;
    // The end of the statement (the end key, the scroll bar dragged to the
    // bottom): every line left in one read; a few rows on: a page.
    aggiungi(mancano > std::numeric_limits<int>::max() ? 0 : int(std::max<qint64>(mancano, kPagina)));
}

void cModelloEstrattoVB::aggiungi(int n)
{
    if (!m_bAltre || m_righe.isEmpty())
        return;
    const RigaEstratto ultima = m_righe.last();
    const auto pagina = righeEstratto(m_filtro, n, ultima.bApertura ? nullptr : &ultima);
    if (!pagina || pagina->isEmpty()) {
        m_bAltre = false;
        return;
    }
    beginInsertRows({}, int(m_righe.size()), int(m_righe.size() + pagina->size() - 1));
    m_righe += *pagina;
    m_bAltre = n > 0 && pagina->size() >= n;
    endInsertRows();
}

QVariant cModelloEstrattoVB::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_righe.size())
        return {};
    const RigaEstratto& r = m_righe.at(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return r.testo(c);
    case Qt::TextAlignmentRole: {
        const char a = kColonneEstratto[c].allineamento;
        return int((a == '>' ? Qt::AlignRight : a == '^' ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        // From the second column on, grey on the grid's even rows (the
        // header being row 0); the opening row is never coloured.
        if (r.bApertura || c == 0)
            return {};
        return (index.row() + 1) % 2 == 0 ? kGrigio : kBianco;
    case Qt::ForegroundRole:
        if (!r.bApertura && c == kColonnaImportoEstratto && r.importo < Currency())
            return kRosso;
        return {};
    default:
        return {};
    }
}

QVariant cModelloEstrattoVB::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= kNumColonneEstratto || role != Qt::DisplayRole)
        return {};
    return QString::fromUtf8(kColonneEstratto[section].intestazione);
}

// --- The window --------------------------------------------------------------------------

frmEstrattoContoVB::frmEstrattoContoVB(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Estratto Conto"));
    setAttribute(Qt::WA_DeleteOnClose);

    QFont grassetto = font();
    grassetto.setBold(true);
    auto testo = [&](const char* nome) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        e->setFont(grassetto);
        return e;
    };
    auto etichetta = [](const char* nome) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(nome));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(twips(3000));
        return l;
    };
    txtConto = testo("txtConto");
    txtContropartita = testo("txtContropartita");
    // The account and the counterpart come from the opening only.
    txtConto->setReadOnly(true);
    txtContropartita->setReadOnly(true);
    txtConto->setMaximumWidth(twips(1500));
    txtContropartita->setMaximumWidth(twips(1500));
    lblConto = etichetta("lblConto");
    lblContropartita = etichetta("lblContropartita");
    txtDataInizio = testo("txtDataInizio");
    txtDataFine = testo("txtDataFine");
    // Room for a whole date in the bold font.
    const int larghezzaData = QFontMetrics(grassetto).horizontalAdvance(QStringLiteral("00/00/00000")) + 16;
    for (QLineEdit* e : {txtDataInizio, txtDataFine})
        e->setFixedWidth(larghezzaData);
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
    g->addWidget(new QLabel(QStringLiteral("Conto")), 0, 0);
    g->addWidget(txtConto, 0, 1);
    g->addWidget(lblConto, 0, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Contropartita")), 1, 0);
    g->addWidget(txtContropartita, 1, 1);
    g->addWidget(lblContropartita, 1, 2, 1, 3);
    auto* date = new QHBoxLayout;
    date->addWidget(new QLabel(QStringLiteral("Data Inizio:")));
    date->addWidget(txtDataInizio);
    date->addWidget(new QLabel(QStringLiteral("Data Fine:")));
    date->addWidget(txtDataFine);
    date->addWidget(chkNoDate);
    date->addWidget(new QLabel(QStringLiteral("(riferimento Data Valuta)")));
    date->addStretch();
    g->addLayout(date, 2, 0, 1, 5);
    auto* rep = new QHBoxLayout;
    rep->addWidget(new QLabel(QStringLiteral("Report:")));
    rep->addWidget(cmbReport);
    rep->addStretch();
    g->addLayout(rep, 3, 0, 1, 5);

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
    connect(cmdAction[0], &QPushButton::clicked, this, &frmEstrattoContoVB::estrai);
    connect(cmdAction[1], &QPushButton::clicked, this, &frmEstrattoContoVB::clearFields);
    connect(cmdAction[2], &QPushButton::clicked, this, [this] {
        cClessidra clessidra;
        lblMsg->setVisible(true);
        lblMsg->repaint();
        startReport();
        lblMsg->setVisible(false);
    });
    connect(cmbReport, &QComboBox::currentTextChanged, this, [this] { abilitaStampa(); });

    modello = new cModelloEstrattoVB(this);
    auto* griglia = new cTabellaPaginata;
    flxConto = griglia;
    flxConto->setObjectName(QStringLiteral("flxConto"));
    flxConto->setModel(modello);
    // Ctrl+End and the scroll bar dragged to the bottom reach the last line.
    griglia->setPaginazione({}, [this](qint64 r) { modello->leggiFino(r); });
    flxConto->setFont(grassetto);
    flxConto->setSelectionBehavior(QAbstractItemView::SelectRows);
    flxConto->setSelectionMode(QAbstractItemView::SingleSelection);
    flxConto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxConto->verticalHeader()->setVisible(false);
    flxConto->verticalHeader()->setDefaultSectionSize(flxConto->fontMetrics().height() + 4);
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
        l->setFont(grassetto);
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
    tasti->lega(Qt::Key_F5, [this] { cmdAction[0]->click(); });
    tasti->lega(Qt::Key_Escape, [this] { close(); });

    // Loading: the size, the grid, the current month, the reports.
    resize(twips(10000), twips(7950));
    formattaGriglia();
    const QDate oggi = QDate::currentDate();
    txtDataInizio->setText(formattaData(inizioMese(oggi)));
    txtDataFine->setText(formattaData(fineMese(oggi)));
    initReport();
    getUltimoReport();
    abilitaStampa();
    setTopMost(this, true);
}

frmEstrattoContoVB::~frmEstrattoContoVB() = default;

void frmEstrattoContoVB::setClassReferences()
{
    if (m_bRiferimenti)
        return;
    m_bRiferimenti = true;
    for (QLineEdit* e : {txtDataInizio, txtDataFine, txtConto, txtContropartita}) {
        auto* w = new CTextBox(this);
        w->textBoxRef(e);
        if (e == txtDataInizio || e == txtDataFine)
            w->txtType(CTextBox::Data);
        w->txtBGColor(0xC0FFFF);
        w->txtGotFocusColor(0xC0FFC0);
    }
}

void frmEstrattoContoVB::formattaGriglia()
{
    try {
        const QFontMetrics fm(flxConto->font());
        for (int c = 0; c < kNumColonneEstratto; ++c) {
            flxConto->setColumnWidth(c, fm.horizontalAdvance(QString::fromUtf8(kColonneEstratto[c].formato)) + 12);
            flxConto->setColumnHidden(c, c == 1 || c == 13);
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("formattaGriglia"));
    }
}

void frmEstrattoContoVB::initReport()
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

void frmEstrattoContoVB::getUltimoReport()
{
    const QString s = cSettings::GetSetting(kAppClient, kSezioneReports, kChiaveReport);
    const int i = s.isEmpty() ? -1 : cmbReport->findText(s);
    if (i >= 0)
        cmbReport->setCurrentIndex(i);
}

void frmEstrattoContoVB::abilitaStampa()
{
    // Nothing to print with: no report in the list.
    cmdAction[2]->setEnabled(!cmbReport->currentText().isEmpty());
}

void frmEstrattoContoVB::prepara(QWidget* mForm, qint32 lConto, qint32 lRidControPartita)
{
    try {
        setClassReferences();
        setWindowTitle(QStringLiteral("Estratto Conto"));
        if (lConto > 0 || lRidControPartita > 0) {
            getInfoConto(lConto);
            getInfoControPartita(lRidControPartita);
            estrai();
        }
        m_form = mForm;
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startMe"));
    }
}

void frmEstrattoContoVB::startMe(QWidget* mForm, qint32 lConto, qint32 lRidControPartita)
{
    prepara(mForm, lConto, lRidControPartita);
    if (mForm && parentWidget() != mForm)
        setParent(mForm, windowFlags());
    setTopMost(this, true);
    setWindowModality(Qt::WindowModal);
    exec();
}

void frmEstrattoContoVB::getInfoConto(qint32 lRid)
{
    try {
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM PianoConti WHERE RID = ?"), {lRid},
            kModulo + QStringLiteral(".getInfoConto"));
        if (rs && !rs->isEOF()) {
            txtConto->setText(rs->text(QStringLiteral("CODICE")));
            txtConto->setProperty("Tag", QString::number(lRid));
            lblConto->setText(rs->text(QStringLiteral("DESCRIZIONE")));
        }
        chiudiRecordset(rs);
        ado().disconnect();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getInfoConto"));
    }
}

void frmEstrattoContoVB::getInfoControPartita(qint32 lRid)
{
    try {
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE RID = ?"), {lRid},
            kModulo + QStringLiteral(".getInfoControPartita"));
        if (rs && !rs->isEOF()) {
            txtContropartita->setText(rs->text(QStringLiteral("NUMERO")));
            txtContropartita->setProperty("Tag", QString::number(lRid));
            lblContropartita->setText(rs->text(QStringLiteral("DENOMINAZIONE")));
        }
        chiudiRecordset(rs);
        ado().disconnect();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getInfoControPartita"));
    }
}

FiltroEstratto frmEstrattoContoVB::filtro() const
{
    return filtroEstrattoVB(chiave(txtConto), txtConto->text(), chiave(txtContropartita), chkNoDate->isChecked(),
                            txtDataInizio->text(), txtDataFine->text());
}

void frmEstrattoContoVB::estrai()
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
        m_mostrato = f;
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

QString frmEstrattoContoVB::formulaFiltri() const
{
    return formulaFiltriVB(chkNoDate->isChecked(), txtDataInizio->text(), txtDataFine->text(), lblConto->text(),
                           lblContropartita->text());
}

void frmEstrattoContoVB::startReport()
{
    try {
        if (cmbReport->currentText().isEmpty())
            return;
        const QString sSource = kModulo + QStringLiteral(".startReport");
        // The statement shown, read again from the engine with the same
        // filter: every line, not only the pages the grid fetched. None
        // before the first computation or after a clearing.
        std::optional<StampaEstratto> s;
        if (m_mostrato && modello->rowCount() > 0)
            s = scriviBufferEstratto(*m_mostrato, m_saldi, sSource);
        else
            s = scriviBufferEstratto(QVector<RigaEstratto>(), sSource);
        if (!s)
            return;
        gFormReport = m_form ? m_form.data() : static_cast<QWidget*>(this);
        const QString sStampante = stampanteCorrente();
        stampaReport(kDestinazioneStampante, gReportPath + cmbReport->currentText(), s->selezione(),
                     formuleEstrattoVB(formulaFiltri(), lblSaldoPeriodo->text()), true, QString(), QString(),
                     sStampante, portaStampante(sStampante), 1, -1, -1);
        // Printed straight to the printer: the rows are no longer needed.
        cancellaBufferEstratto(*s, sSource);
        cSettings::SaveSetting(kAppClient, kSezioneReports, kChiaveReport, cmbReport->currentText());
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("startReport"));
    }
}

void frmEstrattoContoVB::clearFields()
{
    try {
        const QDate oggi = QDate::currentDate();
        txtDataInizio->setText(formattaData(inizioMese(oggi)));
        txtDataFine->setText(formattaData(fineMese(oggi)));
        for (QLineEdit* e : {txtConto, txtContropartita}) {
            e->clear();
            e->setProperty("Tag", QStringLiteral("-1"));
        }
        lblConto->clear();
        lblContropartita->clear();
        lblSaldoPeriodo->clear();
        lblSaldoFinale->clear();
        m_saldi = SaldiEstratto();
        m_mostrato.reset();
        modello->svuota();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("clearFields"));
    }
}

}
