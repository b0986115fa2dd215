#pragma once
// What the input-field wrappers (cTextBox, cComboBox, cCheckBox,
// cOptionButton) share: the field colours, the focus events they leave
// alone, and the keyboard of check boxes and option buttons.

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;

// The field with the focus, a locked field with the focus, any other field.
inline const QColor kColoreFocus(255, 255, 192);
inline const QColor kColoreBloccato(192, 192, 192);
inline const QColor kColoreNormale(255, 255, 255);

// Paints the field's background (the edit area; for a combo box its button
// face too).
void impostaSfondo(QWidget* w, const QColor& colore);
// Bold font on the field exactly when the option UsaGrassetto is set.
void applicaGrassetto(QWidget* w);
// A focus change that is not the user's move between fields: the window
// lost or got back the activation, or a popup opened or closed. The field
// keeps its colour and content then (a window shown for the first time
// gives its first field the focus this way too: it takes the colour).
bool focusEsterno(const QEvent* e);
bool focusDaPopup(const QEvent* e);
// The information text of a key-down error report.
QString infoTastoGiu(const QKeyEvent* k);
// The value a field keeps beside its text (the key of the record a code
// field names, for one), in the field's "Tag" property.
QString tag(const QWidget* w);
void setTag(QWidget* w, const QString& v);
// The code of the typed character (0 when the key types none).
int codiceTasto(const QKeyEvent* k);

// The keyboard of check boxes and option buttons: Up and Down move to the
// previous and next field and are dropped (an option group keeps its
// choice); Enter moves to the next field and goes on to the control.
// Returns true when the key is dropped.
bool tastoPulsante(QObject* obj, QEvent* e, const QString& sModulo, const QString& sPrefisso);

// Runs a field's leaving check: a filter of its own on the box, installed
// before the box's wrapper, so that the wrapper has put the text in form
// when the check reads it (the window's own filter sees every event of the
// program before the boxes' filters do).
class cUscitaCampo : public QObject
{
public:
    cUscitaCampo(QObject* parent, std::function<void(QLineEdit*)> f) : QObject(parent), m_f(std::move(f)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QLineEdit*)> m_f;
};
