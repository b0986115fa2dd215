/*
 * Carries a summary window from opening to result: mostraSopra shows it modally, cerca fills the
 * list and keeps the selection and formulas, stampa reuses the selection for the report, and
 * restituisci or cmdEsci_Click leaves three result numbers and ends the dialog. The derived
 * windows supply queries, columns and look-ups through virtual methods and callbacks. The list
 * must be created before disponi, which connects its double click. Exceptions raised while
 * opening, searching, printing or running a command button are reported under the module's name.
 */
#include "client/windows/ui/cRiepilogoVB.h"

#include "common/bErrori.h"
#include "printing/ui/bStampa.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace client {

cRiepilogoVB::cRiepilogoVB(QWidget* parent, const QString& sModulo, qint32 lNessuno)
    : QDialog(parent), lIDMovimento(lNessuno), lExtraProg(lNessuno), lIDDettaglio(lNessuno), m_sModulo(sModulo)
{
    setObjectName(sModulo);
}

QGroupBox* cRiepilogoVB::creaFiltro(std::initializer_list<FiltroVB> righe, int larghezzaDescrizioni,
                                     QPushButton** cmdSfoglia)
{
    txtDataDa = campoRiepilogoVB(this, "txtDataDa", 1300);
    txtDataA = campoRiepilogoVB(this, "txtDataA", 1300);
    for (const FiltroVB& f : righe)
        *f.pBox = campoRiepilogoVB(this, f.box, f.larghezza);
    for (const FiltroVB& f : righe)
        *f.pDescrizione = descrizioneRiepilogoVB(f.descrizione, larghezzaDescrizioni);
    QList<RigaFiltroVB> filtri;
    // Needs the two loops above to be complete, since it reads the boxes and descriptions back
    // through the pointers they filled.
    for (const FiltroVB& f : righe) {
        // The row's number is both the slot in the caller's array and the argument of the click,
        // so the array must reach the highest number used.
        cmdSfoglia[f.sfoglia] = sfogliaRiepilogoVB(this, f.sfoglia, [this](int n) { cmdSfoglia_Click(n); });
        filtri << RigaFiltroVB{f.testo, cmdSfoglia[f.sfoglia], *f.pBox, *f.pDescrizione};
    }
    comandiRiepilogoVB(
        this, cmdAction, cmdEsci, [this](int i) { cmdAction_Click(i); }, [this] { cmdEsci_Click(); });
    // cmdAction and cmdEsci are null until comandiRiepilogoVB has filled them, so the frame is
    // built after it.
    return filtroRiepilogoVB(txtDataDa, txtDataA, filtri, {cmdAction[0], cmdAction[1], cmdAction[2], cmdEsci});
}

QWidget* cRiepilogoVB::pannelloTotali(QLayout* totali)
{
    auto* pctBottom = new QWidget;
    pctBottom->setObjectName(QStringLiteral("pctBottom"));
    pctBottom->setLayout(totali);
    totali->setContentsMargins(0, 0, 0, 0);
    return pctBottom;
}

void cRiepilogoVB::disponi(QGroupBox* fraMain, QWidget* pctBottom)
{
    connect(lswElenco, &QTableView::doubleClicked, this, [this] { lswElenco_DblClick(); });
    auto* v = new QVBoxLayout(this);
    v->addWidget(fraMain);
    v->addWidget(lswElenco, 1);
    v->addWidget(pctBottom);
}

void cRiepilogoVB::mostraSopra(QWidget* mForm, const std::function<void()>& prima)
{
    try {
        // The flags are passed again because setParent with a parent alone drops the window type,
        // and the dialog would be embedded in the bill window.
        if (mForm && parentWidget() != mForm)
            setParent(mForm, windowFlags());
        prima();
        setWindowModality(Qt::WindowModal);
        exec();
    } catch (...) {
        segnalaEccezione(m_sModulo, QStringLiteral("startMe"));
    }
}

bool cRiepilogoVB::cerca(const std::function<RicercaRiepilogoVB()>& ricerca,
                         const std::function<void(const RicercaRiepilogoVB&, const QString&)>& leggi)
{
    // Whatever happens, the list comes back and the pointer is restored.
    cClessidraVB clessidra;
    try {
        lswElenco->setVisible(false);
        formattaLista();
        const RicercaRiepilogoVB r = ricerca();
        // Kept once ricerca has returned: if it throws, the earlier selection and flag stay as
        // they were. They are set before leggi, so the selection is there even when reading the
        // rows fails.
        msFormulaSelezione = r.selezione;
        msFormule = r.filtro;
        m_bRicercaFatta = true;
        leggi(r, m_sModulo + QStringLiteral(".eseguiRicerca"));
    } catch (...) {
        lswElenco->setVisible(true);
        segnalaEccezione(m_sModulo, QStringLiteral("eseguiRicerca"));
        return false;
    }
    lswElenco->setVisible(true);
    return true;
}

void cRiepilogoVB::stampa(const QString& sReport, const std::function<QString()>& formule, const QString& sErrore)
{
    try {
        // Tested twice because a search that fails before keeping its selection leaves the flag
        // false, and the print then ends here.
        if (!m_bRicercaFatta) {
            eseguiRicerca();
            if (!m_bRicercaFatta)
                return;
        }
        // The QPointer turns null when the calling window is destroyed; this dialog then hosts the
        // report.
        gFormReport = mFormChiamante ? mFormChiamante.data() : static_cast<QWidget*>(this);
        const QString sFormule = formule();
        const QString sStampante = stampanteCorrente();
        stampaReport(kDestinazioneStampante, gReportPath + sReport, msFormulaSelezione, sFormule, true, QString(),
                     QString(), sStampante, portaStampante(sStampante), 1, -1, -1);
    } catch (...) {
        segnalaEccezione(m_sModulo, sErrore);
    }
}

void cRiepilogoVB::restituisci(qint32 lMovimento, qint32 lDettaglio, qint32 extraProg)
{
    lIDMovimento = lMovimento;
    lIDDettaglio = lDettaglio;
    // A negative sub-number is handed back as 0, while 3 stays 3; cmdEsci_Click uses -1 for a
    // window closed without a choice.
    lExtraProg = extraProg < 0 ? 0 : extraProg;
    hide();
    done(QDialog::Accepted);
}

void cRiepilogoVB::cmdAction_Click(int index)
{
    try {
        switch (index) {
        case 0: eseguiRicerca(); break;
        case 1: nuovaRicerca(); break;
        case 2: printReport(); break;
        default: break;
        }
    } catch (...) {
        segnalaEccezione(m_sModulo, QStringLiteral("cmdAction_Click"));
    }
}

void cRiepilogoVB::cmdEsci_Click()
{
    lIDMovimento = -1;
    lExtraProg = -1;
    lIDDettaglio = -1;
    hide();
    done(QDialog::Rejected);
}

bool cRiepilogoVB::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    const std::optional<BoxCodice> codice = box ? boxCodice(box) : std::nullopt;
    if (codice && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier && codice->sfoglia >= 0) {
            cmdSfoglia_Click(codice->sfoglia);
            return true;
        }
        // The reader's header character never reaches the boxes that drop it.
        if (codice->bSenzaPrefisso && !gLaserChar.isEmpty() && !k->text().isEmpty()
            && k->text().at(0) == gLaserChar.at(0))
            return true;
    }
    // Left after a change, or left empty: the box's look-up.
    if (codice && event->type() == QEvent::FocusOut && (box->isModified() || box->text().isEmpty())) {
        // Cleared first, so that leaving the box again without typing does not repeat the look-up;
        // an empty box is looked up at each leave.
        box->setModified(false);
        esciBox(box);
    }
    // The focus change still goes on to the box, which has its own work to do on it.
    return QDialog::eventFilter(watched, event);
}

} // namespace client
