#pragma once
// The till's wrapper of an entry field. The till is worked by touch as much
// as by keyboard, so every entry field has the same behaviour: a colour
// while it has the focus, keys filtered by the kind of value, the value put
// into form when it is confirmed, Enter moving on like Tab, and the
// program-wide current wrapper (gCTextBoxCorrente) that the on-screen
// keypads type into.
//
//   auto* w = new CTextBox(this);
//   w->textBoxRef(txtQta);
//   w->txtBGColor(0xC0FFFF);
//   w->txtGotFocusColor(0xC0FFC0);
//   w->txtType(CTextBox::Decimale);
//
// Kinds: 1 integer, 2 decimal, 3 date; any other value is free text, with
// no filter and no formatting. Numbers and dates are Italian ("1.234,50",
// DD/MM/YYYY). The back office's wrapper (cTextBox) is a different one.

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;

namespace client {

class CTextBox : public QObject
{
    Q_OBJECT
public:
    enum Tipo : int { Intero = 1, Decimale = 2, Data = 3 };

    explicit CTextBox(QObject* parent = nullptr);
    ~CTextBox() override;

    // Binds the wrapper to the box and to its events.
    void textBoxRef(QLineEdit* mTxt);
    QLineEdit* box() const { return m_box; }
    // Colours as 00BBGGRR values. The background one paints the box at once.
    void txtBGColor(qint32 lColor);
    void txtGotFocusColor(qint32 lColor);
    // The text colour of the box, at once (not kept).
    void txtForeColor(qint32 lColor);
    // Keypad mode: the value is put into form on Enter instead of on leaving.
    void usaTastierino(bool bValue) { m_usaTastierino = bValue; }
    void sepMigliaia(bool bValue) { m_sepMigliaia = bValue; }
    bool sepMigliaia() const { return m_sepMigliaia; }
    void decimali(int iValue) { m_decimali = iValue; }
    // The next Enter stays in the box (and clears the switch).
    void cancelTabStep(bool bValue) { m_cancelTabStep = bValue; }
    bool cancelTabStep() const { return m_cancelTabStep; }
    // Kinds 1 and 2 right-align the box, kind 3 limits it to 10 characters.
    void txtType(int iType);
    int tipo() const { return m_tipo; }
    // Types one character as the keypad does: the kind's filter, then the
    // selection replaced (or the character put at the caret) and the caret
    // at the end. A decimal box turns "." into "," in sChar too.
    void addChar(QString& sChar);
    // The focus to the box, only when it is enabled and visible.
    void setFocus();
    bool isLocked() const;
    void clearText();
    int textLen() const;
    QString textContent() const;
    void textContent(const QString& sText);
    void setLastPositionChar();
    // The focus to the box, then a Tab: it leaves exactly as with the key.
    void setLostFocus();

    // The formatting of a kind: what the box shows once the value is
    // confirmed. An impossible date gives an empty text.
    static QString formatta(const QString& testo, int iTipo, bool bSepMigliaia, int iDecimali);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void formatContent();
    // True when the key is dropped.
    bool keyPress(QKeyEvent* k);
    void staccaBox();

    QPointer<QLineEdit> m_box;
    // The box showing the focus colour, in any window.
    static inline QPointer<CTextBox> s_colorata;
    int m_tipo = 0;
    qint32 m_coloreSfondo = 0;
    qint32 m_coloreFocus = 0;
    bool m_usaTastierino = false;
    bool m_cancelTabStep = false;
    bool m_sepMigliaia = true;
    int m_decimali = 2;
};

// The logic of an on-screen keypad: a button's name becomes an action on
// the current wrapper. Digits and "," type, "C" clears, "D" removes the
// last character, "I" is Enter.
class CTastierino : public QObject
{
    Q_OBJECT
public:
    explicit CTastierino(QObject* parent = nullptr) : QObject(parent) {}
    void sendTasto(const QString& sCommand);

Q_SIGNALS:
    // After the Enter key "I".
    void userPressReturn();
};

}
