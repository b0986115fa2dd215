/*
 * Filters the events of one bound line edit, so that keys, colours and content follow the kind in
 * m_typeFormat. A key press goes to keyDown for the arrows, then to keyPress, which drops,
 * replaces or passes the character. When the focus leaves, contentValidate rewrites the content
 * and raises evtContentValidate. The box is not owned here and can be destroyed or unbound by a
 * signal's receiver while an event is handled, so m_box is tested again after such calls.
 */
#include "cTextBox.h"

#include "bCampi.h"
#include "bUtilitaUi.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "platform/cMessages.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

// The date pattern of the system ("DD/MM/YYYY") in Qt's form ("dd/MM/yyyy").
QString formatoDataQt(const QString& formato)
{
    // Qt reads a lower-case m as minutes, so the month must come out as an upper-case M.
    // Characters other than D, M and Y pass unchanged.
    QString r;
    for (QChar c : formato) {
        switch (c.toUpper().unicode()) {
        case u'D': r += u'd'; break;
        case u'M': r += u'M'; break;
        case u'Y': r += u'y'; break;
        default: r += c;
        }
    }
    return r;
}

bool cifra(QChar c) { return c >= u'0' && c <= u'9'; }

// Keys a kind accepts besides Backspace and Enter.
bool accettato(int tipo, QChar c)
{
    // Only the character is judged, not its place: a second slash passes here. The rules that
    // depend on the text already typed are in keyPress.
    switch (tipo) {
    case 1: return cifra(c) || c == u'/';
    case 2:
    case 6:
    case 7:
    case 8: return cifra(c) || c == u'-';
    case 3:
    case 9: return cifra(c) || c == u'-' || c == u',';
    case 4: return cifra(c) || c == u'.';
    case 5: return cifra(c) || c == u'/' || c == u'+';
    default: return true;
    }
}

cErrore oggettoMancante()
{
    return cErrore(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"),
                   QStringLiteral("cTextBox"));
}

qint16 sedici(int v)
{
    // Tested before the cast, which would otherwise wrap: 32768 would be stored as -32768.
    if (v < -32768 || v > 32767)
        throw cErrore(6, QStringLiteral("Overflow"), QStringLiteral("cTextBox"));
    return qint16(v);
}

} // namespace

cTextBox::cTextBox(QObject* parent) : QObject(parent) {}

cTextBox::~cTextBox()
{
    staccaBox();
}

void cTextBox::staccaBox()
{
    if (m_box)
        m_box->removeEventFilter(this);
    m_box = nullptr;
}

QLineEdit* cTextBox::boxRichiesto() const
{
    if (!m_box)
        throw oggettoMancante();
    return m_box;
}

void cTextBox::setTextBoxRef(QLineEdit* mTextBox)
{
    // The old box is released first, or its events would still pass through this filter. The
    // alignment and length limit of a kind are set by setTypeFormat, not here, so a box bound
    // afterwards does not receive them.
    staccaBox();
    m_box = mTextBox;
    if (!m_box)
        return;
    m_box->installEventFilter(this);
    impostaSfondo(m_box, kColoreNormale);
    applicaGrassetto(m_box);
}

void cTextBox::setTypeFormat(int iTypeFormat)
{
    m_typeFormat = sedici(iTypeFormat);
    switch (m_typeFormat) {
    case Data:
        applicaLunghezzaData();
        break;
    case Intero:
    case Importo:
    case NumeroDestra:
    case InteroObbligatorio:
    case ImportoObbligatorio: {
        QLineEdit* b = boxRichiesto();
        b->setAlignment((b->alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight);
        break;
    }
    case Ora:
        boxRichiesto()->setMaxLength(int(QStringLiteral("Hh:Mm:Ss").size()));
        break;
    default:
        break;
    }
}

void cTextBox::applicaLunghezzaData()
{
    boxRichiesto()->setMaxLength(int(m_dateFormat.size()));
}

void cTextBox::setDateFormat(const QString& sDateFormat)
{
    m_dateFormat = sDateFormat;
    if (m_typeFormat == Data)
        applicaLunghezzaData();
}

void cTextBox::setCaseState(int iCaseState)
{
    m_caseState = sedici(iCaseState);
}

// ---------------------------------------------------------------------------
// contentValidate

QString cTextBox::validaData(const QString& testo) const
{
    QString t = testo;
    // Six or more characters without a slash get two: 31122024 becomes 3112/2024, then 31/12/2024.
    // Position 4 comes first, because inserting at 2 would shift it.
    if (!t.contains(u'/') && t.size() >= 6) {
        t.insert(4, u'/');
        t.insert(2, u'/');
    }
    // A shorter text, such as 1/2/24, is not rewritten; the last line still returns it as typed if
    // it reads as a date. What cannot be read becomes the empty string.
    if (t.size() >= 8) {
        if (const auto d = leggiDataOra(t))
            t = d->date().toString(formatoDataQt(m_dateFormat));
    }
    return leggiDataOra(t) ? t : QString();
}

QString cTextBox::validaOra(const QString& testo)
{
    QString t = testo;
    t.replace(u'.', u':');
    // 123045 becomes 12.30.45 and 1230 becomes 12.30, again from the back to keep the positions
    // right.
    if (t.size() == 6) {
        t.insert(4, u'.');
        t.insert(2, u'.');
    } else if (t.size() == 4) {
        t.insert(2, u'.');
    }
    const auto o = leggiOra(t);
    if (!o)
        return QString();
    const QString sep = localeItaliano().timeFormat(QLocale::ShortFormat).contains(u'.') ? QStringLiteral(".")
                                                                                            : QStringLiteral(":");
    return o->toString(QStringLiteral("HH") + sep + QStringLiteral("mm") + sep + QStringLiteral("ss"));
}

void cTextBox::contentValidate()
{
    try {
        QLineEdit* b = boxRichiesto();
        const QString prima = b->text();
        QString t = prima;
        const bool migliaia = m_separatoreMigliaia;
        switch (m_typeFormat) {
        case Data:
            if (!t.isEmpty())
                t = validaData(t);
            break;
        case Ora:
            if (!t.isEmpty())
                t = validaOra(t);
            break;
        case Intero:
        case InteroObbligatorio:
            if (m_typeFormat == InteroObbligatorio && t.trimmed().isEmpty())
                t = QStringLiteral("0");
            t = applicaModelloNumero(t, -1, migliaia);
            break;
        case Importo:
        case ImportoObbligatorio:
            if (m_decimalPrecision == -1)
                break;
            if (m_typeFormat == ImportoObbligatorio && t.trimmed().isEmpty())
                t = QStringLiteral("0");
            t = applicaModelloNumero(t, std::max<int>(0, m_decimalPrecision), migliaia);
            break;
        default:
            break;
        }
        // setText moves the cursor and clears the undo history, so an unchanged text is left
        // alone.
        if (t != prima)
            b->setText(t);
    } catch (...) {
        // After a failure evtContentValidate is not raised, so its receivers hear only of
        // completed runs.
        segnalaEccezione(m_modulo, QStringLiteral("contentValidate"));
        return;
    }
    Q_EMIT evtContentValidate();
}

void cTextBox::segnalaDataErrata()
{
    // After the focus change under way, so that the message and the focus
    // coming back do not cross the field being entered.
    QPointer<QLineEdit> b = m_box;
    QTimer::singleShot(0, b, [b] {
        if (!b || !b->isVisible() || !b->window()->isVisible())
            return;
        MsgBox(QStringLiteral("Data non valida"), MsgButtons::Ok, MsgIcon::Exclamation);
        // The message can run an event loop of its own, in which the window may close, so the box
        // is tested again.
        if (b && b->isVisible() && b->isEnabled())
            b->setFocus(Qt::OtherFocusReason);
    });
}

// ---------------------------------------------------------------------------
// Events of the box

bool cTextBox::gotFocus(QEvent* e)
{
    // The box's own handling first (it selects on Tab), then ours.
    static_cast<QObject*>(m_box.data())->event(e);
    try {
        impostaSfondo(m_box, m_box->isReadOnly() ? kColoreBloccato : kColoreFocus);
        if (!m_noStartSelection)
            m_box->selectAll();
        else
            m_box->deselect();
    } catch (...) {
        segnalaEccezione(m_modulo, QStringLiteral("m_TextBox_GotFocus"));
    }
    // The box has already handled the event through the direct call above; returning false would
    // make Qt deliver it a second time.
    return true;
}

void cTextBox::keyDown(QKeyEvent* k)
{
    try {
        if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && !m_noTabSend)
            spostaFocus(m_box, k->key() == Qt::Key_Down);
    } catch (...) {
        segnalaEccezione(m_modulo, QStringLiteral("m_TextBox_KeyDown"), infoTastoGiu(k));
    }
}

// True when the key is dropped.
bool cTextBox::keyPress(QKeyEvent* k)
{
    const int codice = codiceTasto(k);
    if (codice == 0)
        return false; // a key that types nothing (arrows, Home, ...)
    try {
        // IsCodice wins over ActionKeyReturn, and that over moving to the next field. Only the
        // first lets Enter through to the box; with NoTabSend and neither of the others, the key
        // is swallowed.
        if (codice == 13) {
            if (m_isCodice) {
                Q_EMIT evtCodiceKeyRetunr();
                return false;
            }
            if (m_actionKeyReturn)
                Q_EMIT evtActionKeyRetunr();
            else if (!m_noTabSend)
                spostaFocus(m_box, true);
            return true;
        }
        // Backspace, Delete and the control combinations (copy, paste,
        // select all) stay the box's.
        if (codice < 32 || codice == 127)
            return false;
        QChar c{char16_t(codice)};
        const int tipo = m_typeFormat;
        // For amounts a period turns into a comma before the tests below, since accettato refuses
        // a period for them. With 12,5 in the box a further period or comma is dropped.
        if ((tipo == Importo || tipo == ImportoObbligatorio)) {
            if (c == u'.')
                c = u',';
            if (c == u',' && m_box->text().contains(u','))
                return true;
        }
        if (c == u'-' && (tipo == Intero || tipo == Importo || tipo == Codice || tipo == NumeroDestra
                          || tipo == InteroObbligatorio || tipo == ImportoObbligatorio)) {
            // A minus passes only in an empty box or when the whole text is selected and so
            // replaced. With 12 in the box and nothing selected, the sizes 0 and 2 differ and the
            // key is dropped.
            const QString testo = m_box->text();
            if (!testo.isEmpty() && m_box->selectedText().size() != testo.size())
                return true;
        }
        if (tipo >= 1 && tipo <= 9 && !accettato(tipo, c))
            return true;
        if (m_caseState == 1)
            c = c.toUpper();
        else if (m_caseState == 2)
            c = c.toLower();
        // The original key is dropped, or both characters would appear. insert would change even a
        // read-only box, hence the test before it.
        if (c.unicode() != codice) {
            // The box types the changed character instead.
            if (!m_box->isReadOnly())
                m_box->insert(QString(c));
            return true;
        }
        return false;
    } catch (...) {
        segnalaEccezione(m_modulo, QStringLiteral("m_TextBox_KeyPress"),
                         QStringLiteral("KeyAscii=") + QString::number(codice));
        return true;
    }
}

bool cTextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_box || watched != m_box)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (focusDaPopup(event))
            return false;
        if (focusEsterno(event)) {
            // The window (again) active: the colour, not a new selection.
            impostaSfondo(m_box, m_box->isReadOnly() ? kColoreBloccato : kColoreFocus);
            return false;
        }
        return gotFocus(event);
    case QEvent::FocusOut: {
        if (focusEsterno(event))
            return false;
        // A date that does not exist (31/02) is not put into form silently:
        // the user is told and comes back to the field.
        const bool bDataErrata = m_typeFormat == Data && !m_box->text().trimmed().isEmpty()
            && validaData(m_box->text()).isEmpty();
        // The date test above must come before this call, which empties a bad date and would leave
        // nothing to detect.
        contentValidate();
        if (m_box)
            impostaSfondo(m_box, kColoreNormale);
        if (bDataErrata && m_box)
            segnalaDataErrata();
        return false;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        keyDown(k);
        // Moving the focus may already have run the FocusOut branch and its signal, whose
        // receivers can unbind or destroy the box; keyPress uses m_box without testing it.
        if (!m_box)
            return true;
        return keyPress(k);
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
