#pragma once
// A code field: the text box where a code is typed, the label that shows
// the record's description, the look-up that turns one into the other, and
// the key of the record, kept in the box's "Tag" property as the windows
// have always kept it (see tag/setTag in bCampi.h).
//
// Leaving the field follows one rule (esci):
//   - the text is trimmed; an emptied field holds no record: key "-1",
//     label cleared;
//   - a typed code is looked up (one of the routines of common/bValida.h,
//     called with fresh values); the box then shows the stored code, the
//     label the description, the key is the record's;
//   - a code that does not exist: the look-up's message "Codice: <code>
//     inesistente!", the field emptied, key 0, label cleared, and the focus
//     goes back to the field once the focus change under way is over;
//   - a query that failed (the access object has reported it): the typed
//     code stays, key 0, label cleared, focus back.
// With the barcode reader switched on (setLettoreCodici), the reader's
// header character (the back office's option "LaserChar", gLaserChar; the
// till passes its own) is dropped when it is typed and, left in front of a
// pasted code, before the look-up.
//
// A window makes one binding per field, then either calls esci() from its
// own leaving handler (where it does more around it) or lets the binding
// watch the field (installaUscita). A field whose rule differs (a key read
// first, further values beside the key, a code shown padded by the window's
// own rule) keeps a handler of its own.

#include "common/bOpzioni.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;

class cLegameCodice : public QObject
{
    Q_OBJECT
public:
    // The look-up: code in/out, description out, key in/out (bValida.h).
    using Ricerca = std::function<void(QString& sCodice, QString& sDescrizione, qint32& lRid)>;

    // The label may be null (a field without description).
    cLegameCodice(QLineEdit* txt, QLabel* lbl, Ricerca ricerca, QObject* parent = nullptr);

    QLineEdit* campo() const;
    QLabel* etichetta() const;

    // The key held: -1 emptied, 0 unknown code, 1 or more the record.
    // A field never left reads as its Tag was set (0 when not set).
    qint32 chiave() const;

    // The leaving rule above. Returns the key.
    qint32 esci();
    // Shows the record of a key (one chosen in a search, one handed back by
    // an editor): code, description and key. False, the field untouched,
    // when the key names no record.
    bool mostraChiave(qint32 lRid);
    // Empties the field: no text, no description, key "-1".
    void svuota();

    // How the box shows a found record's code (parties padded with zeros
    // in some windows); the default shows it as the look-up returned it.
    void setFormatoCodice(std::function<QString(const QString&)> f) { m_formato = std::move(f); }
    // False: an unknown code does not take the focus back (the fields of
    // windows that let the user move on and check on saving).
    void setRitornaFocus(bool b) { m_bRitornaFocus = b; }
    // The barcode reader's header character, read at each use from the
    // setting it points to (a program-wide value), is dropped (see above);
    // nullptr switches the reader off.
    void setLettoreCodici(const QString* pCarattere = &gLaserChar);
    // The binding runs esci() itself when the field loses the focus to
    // another field of the program (not when the window is deactivated).
    // Call it before the box's cTextBox wrapper is bound: the wrapper then
    // puts the text in form before the rule reads it.
    void installaUscita();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostra(const QString& sCodice, const QString& sDescrizione, qint32 lRid);

    QPointer<QLineEdit> m_txt;
    QPointer<QLabel> m_lbl;
    Ricerca m_ricerca;
    std::function<QString(const QString&)> m_formato;
    bool m_bRitornaFocus = true;
    const QString* m_pLettore = nullptr;
    bool m_bUscita = false;
};
