/*
 * Keeps a code box, its description label and a record key in step through one look-up callback,
 * used in two directions: esci passes a typed code with key 0, mostraChiave passes a key with an
 * empty code. Both, like svuota, write their result through mostra. The key has no member of its
 * own: it lives in the box's Tag, where chiave reads it back. The event filter serves two
 * independent switches, running esci on focus loss and swallowing the reader's header character.
 */
#include "cLegameCodice.h"

#include "bCampi.h"
#include "common/bErrori.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

cLegameCodice::cLegameCodice(QLineEdit* txt, QLabel* lbl, Ricerca ricerca, QObject* parent)
    : QObject(parent ? parent : static_cast<QObject*>(txt)), m_txt(txt), m_lbl(lbl), m_ricerca(std::move(ricerca))
{
}

QLineEdit* cLegameCodice::campo() const
{
    return m_txt;
}

QLabel* cLegameCodice::etichetta() const
{
    return m_lbl;
}

qint32 cLegameCodice::chiave() const
{
    return m_txt ? tag(m_txt).toInt() : 0;
}

// Callers check beforehand that the box still exists; only the label may be missing here.
void cLegameCodice::mostra(const QString& sCodice, const QString& sDescrizione, qint32 lRid)
{
    m_txt->setText(sCodice);
    setTag(m_txt, QString::number(lRid));
    if (m_lbl)
        m_lbl->setText(sDescrizione);
}

void cLegameCodice::svuota()
{
    if (!m_txt)
        return;
    mostra(QString(), QString(), -1);
}

qint32 cLegameCodice::esci()
{
    if (!m_txt)
        return 0;
    QString sCodice = m_txt->text().trimmed();
    // Only one leading character goes: with "#" as header, "# 12" becomes "12" and "##12" becomes
    // "#12".
    if (m_pLettore && !m_pLettore->isEmpty() && sCodice.startsWith(m_pLettore->at(0)))
        sCodice = sCodice.mid(1).trimmed();
    if (sCodice.isEmpty()) {
        svuota();
        return -1;
    }
    QString sDescrizione;
    qint32 lRid = 0;
    m_ricerca(sCodice, sDescrizione, lRid);
    if (lRid < 1) {
        // Unknown (the look-up emptied the code and said so) or a failed
        // query (the code stays): no record either way.
        mostra(sCodice, QString(), 0);
        if (m_bRitornaFocus) {
            // The box may be deleted, disabled or hidden before the timer fires, hence the guarded
            // pointer and the second check.
            QPointer<QLineEdit> t = m_txt;
            QTimer::singleShot(0, t, [t] {
                if (t && t->isEnabled() && t->isVisible())
                    t->setFocus(Qt::OtherFocusReason);
            });
        }
        return 0;
    }
    mostra(m_formato ? m_formato(sCodice) : sCodice, sDescrizione, lRid);
    return lRid;
}

bool cLegameCodice::mostraChiave(qint32 lRid)
{
    if (!m_txt || lRid < 1)
        return false;
    // The look-ups leave everything as passed for a key whose record is
    // gone: a description no record can hold tells that case apart.
    static const QString kNessuna(QChar(0x1));
    QString sCodice;
    QString sDescrizione = kNessuna;
    qint32 lChiave = lRid;
    m_ricerca(sCodice, sDescrizione, lChiave);
    if (sDescrizione == kNessuna || lChiave < 1)
        return false;
    mostra(m_formato ? m_formato(sCodice) : sCodice, sDescrizione, lChiave);
    return true;
}

void cLegameCodice::installaUscita()
{
    if (!m_txt || m_bUscita)
        return;
    m_bUscita = true;
    m_txt->installEventFilter(this);
}

bool cLegameCodice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_txt)
        return false;
    // Typed, the character is swallowed at any position in the text; esci strips it only at the
    // front.
    if (event->type() == QEvent::KeyPress && m_pLettore && !m_pLettore->isEmpty()) {
        const QString t = static_cast<QKeyEvent*>(event)->text();
        if (!t.isEmpty() && t.at(0) == m_pLettore->at(0))
            return true;
    }
    if (m_bUscita && event->type() == QEvent::FocusOut && !focusEsterno(event)) {
        // An exception must not escape into Qt's event dispatch, so it is reported here.
        try {
            esci();
        } catch (...) {
            segnalaEccezione(m_txt->window() ? m_txt->window()->objectName() : QString(),
                             m_txt->objectName() + QStringLiteral("_LostFocus"));
        }
    }
    return false;
}

// The pointer is kept, so the string must outlive its use here. Installing the filter again moves
// it ahead of filters added since, which changes their order on leaving.
void cLegameCodice::setLettoreCodici(const QString* pCarattere)
{
    m_pLettore = pCarattere;
    if (pCarattere && m_txt)
        m_txt->installEventFilter(this);
}
