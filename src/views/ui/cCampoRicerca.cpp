/*
 * Runs a lookup field made of a code box, a browse button and a description label, with the record
 * key held as text in the box's tag. A key arrives by two paths: leaving the box hands the typed
 * code to the leaving rule in m_legame, while the button or F3 opens the search dialog and passes
 * the chosen key to mostraChiave. Both paths share m_bOccupato, so neither starts inside the
 * other. A field built without a lookup has no m_legame and takes only what imposta or svuota
 * writes.
 */
#include "cCampoRicerca.h"

#include "common/bErrori.h"
#include "common/bValida.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/frmRicerca.h"
#include "views/bFiltri.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

cCampoRicerca::cCampoRicerca(QLineEdit* box, QToolButton* sfoglia, QLabel* etichetta, Ricerca valida,
                             QString sSqlSfoglia, bool bNuovo, QString sModulo, QObject* parent)
    : QObject(parent), m_box(box), m_sfoglia(sfoglia), m_etichetta(etichetta), m_sql(std::move(sSqlSfoglia)),
      m_bNuovo(bNuovo), m_modulo(std::move(sModulo))
{
    // The common leaving rule and key; the box is watched here, not by the
    // binding (installaUscita), and the barcode reader stays off.
    if (valida)
        m_legame = new cLegameCodice(box, etichetta, std::move(valida), this);
    if (m_box) {
        m_box->installEventFilter(this);
        setTag(m_box, QStringLiteral("-1"));
    }
    if (m_sfoglia)
        connect(m_sfoglia, &QToolButton::clicked, this, &cCampoRicerca::sfoglia);
}

cCampoRicerca::Ricerca cCampoRicerca::ricercaProdotto(QCheckBox* chkLike)
{
    // The lookup can outlive the like box, so it holds a QPointer; once the box is destroyed the
    // test below gives false, as for an unticked box.
    QPointer<QCheckBox> chk(chkLike);
    return [chk](QString& sCodice, QString& sDescrizione, qint32& lRid) {
        // The extended lookup needs these arguments besides code, description and key; whatever it
        // leaves in them is dropped on return.
        float sngIva = 0;
        QString sCodIva, sCodUM, sCodMarca, sRidScelti;
        qint32 lRidUM = 0;
        quint8 bElencoSpeciale = 0;
        double dGiacenza = 0;
        bool bCrea = false;
        validaProdottoEsteso(sCodice, sDescrizione, lRid, sngIva, sCodIva, lRidUM, sCodUM, sCodMarca, bElencoSpeciale,
                             dGiacenza, chk && chk->checkState() == Qt::Checked, bCrea, false, sRidScelti, -1);
    };
}

QToolButton* cCampoRicerca::creaSfoglia(QWidget* parent, int indice)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("cmdSfoglia_%1").arg(indice));
    b->setIcon(b->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setFixedSize(twips(345), twips(315));
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

cCampoRicerca* cCampoRicerca::suTabella(QLineEdit* box, QToolButton* sfoglia, QLabel* etichetta, Ricerca valida,
                                        const QString& sTabella, bool bNuovo, QString sModulo, QObject* parent)
{
    // sTabella is joined to the statement as it stands, so it must name a table with RID, CODICE
    // and DESCRIZIONE columns.
    return new cCampoRicerca(box, sfoglia, etichetta, std::move(valida),
                             QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM ") + sTabella
                                 + QStringLiteral(" ORDER BY DESCRIZIONE "),
                             bNuovo, std::move(sModulo), parent);
}

QLabel* cCampoRicerca::creaEtichetta(QWidget* parent, const QString& sNome)
{
    auto* l = new QLabel(parent);
    l->setObjectName(sNome);
    l->setFrameShape(QFrame::StyledPanel);
    // A label does not fill its background by default, so without this the Window colour set below
    // would not be painted.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    l->setPalette(p);
    l->setMinimumHeight(twips(315));
    return l;
}

qint32 cCampoRicerca::chiave() const
{
    return m_box ? chiaveFiltro(tag(m_box)) : 0;
}

QString cCampoRicerca::descrizione() const
{
    return m_etichetta ? m_etichetta->text() : QString();
}

void cCampoRicerca::svuota()
{
    // Without a binding the empty state is written by hand: blank code, blank description, key -1.
    if (m_legame)
        m_legame->svuota();
    else
        imposta(QString(), QString(), -1);
}

void cCampoRicerca::imposta(const QString& sCodice, const QString& sDescrizione, qint32 lRid)
{
    // Nothing is looked up here, so the caller must pass a code, description and key that belong
    // together.
    if (m_box) {
        m_box->setText(sCodice);
        setTag(m_box, QString::number(lRid));
    }
    if (m_etichetta)
        m_etichetta->setText(sDescrizione);
}

void cCampoRicerca::sfoglia()
{
    // The dialog takes the focus from the box; with the flag set, esci returns at once and a
    // half-typed code is not looked up behind the dialog.
    if (m_bOccupato || !m_box)
        return;
    m_bOccupato = true;
    try {
        qint32 lRid = 0;
        {
            // The inner block destroys the dialog before the record is shown and the focus is set
            // on the box.
            frmRicerca f(m_box->window());
            f.startMe(m_sql, 0, false, m_bNuovo, 2, QString(), QString(), false);
            lRid = f.RID();
        }
        // 0: cancelled; -1: "&Nuovo", which the filter frames leave alone.
        // A record removed meanwhile leaves the field as it was.
        if (lRid > 0 && m_legame) {
            m_legame->mostraChiave(lRid);
            if (m_bFocusDopoScelta)
                setFocusSafe(m_box);
        } else if (lRid == -1 && m_nuovo) {
            // m_bOccupato is still set here, so the leaving rule stays off while the window's
            // action runs.
            m_nuovo();
        }
    } catch (...) {
        segnalaEccezione(m_modulo, QStringLiteral("cmdSfoglia_Click"));
    }
    m_bOccupato = false;
}

void cCampoRicerca::setRitornaFocus(bool b)
{
    if (m_legame)
        m_legame->setRitornaFocus(b);
}

bool cCampoRicerca::mostraChiave(qint32 lRid)
{
    return m_legame && m_legame->mostraChiave(lRid);
}

void cCampoRicerca::esci()
{
    if (m_bOccupato || !m_box || !m_legame)
        return;
    m_bOccupato = true;
    try {
        // With m_bTieni on, an emptied box and key 12, record 12 is shown again and the leaving
        // rule is skipped. If that record no longer exists, mostraChiave gives false and the
        // ordinary rule runs, as it does for key 0 or -1.
        if (!(m_bTieni && m_box->text().trimmed().isEmpty() && m_legame->chiave() >= 1
              && m_legame->mostraChiave(m_legame->chiave())))
            m_legame->esci();
    } catch (...) {
        segnalaEccezione(m_modulo, m_box->objectName() + QStringLiteral("_LostFocus"));
    }
    m_bOccupato = false;
}

bool cCampoRicerca::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3
            && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            sfoglia();
            return false; // the key goes on to the box
        }
        if (event->type() == QEvent::FocusOut && !focusEsterno(event) && !focusDaPopup(event))
            esci();
    }
    return QObject::eventFilter(watched, event);
}
