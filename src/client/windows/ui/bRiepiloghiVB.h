#pragma once
// Pieces shared by the till's summary windows (the sales summary and a
// customer's summary): the hourglass of a search, the result list, the
// totals under it, the filter boxes' wrappers and the command row with its
// keys.

#include <QList>
#include <QString>
#include <functional>

class QAbstractItemModel;
class QDialog;
class QLabel;
class QObject;
class QLineEdit;
class QPushButton;
class QTableView;

namespace client {

class CTextBox;

// The hourglass while a search runs; the normal pointer comes back on every
// way out.
struct cClessidraVB {
    cClessidraVB();
    ~cClessidraVB();
    cClessidraVB(const cClessidraVB&) = delete;
    cClessidraVB& operator=(const cClessidraVB&) = delete;
};

// A product by code, barcode or extra code, as a code field's look-up (its
// VAT is not needed there).
void validaProdottoVB(QString& sCodice, QString& sDescrizione, qint32& lRid);

// The result list "lswElenco" over the model: whole rows, one at a time,
// read-only, in bold type.
QTableView* listaRiepilogoVB(QAbstractItemModel* modello);

// A total of the panel under the list: "0,00", right-aligned, bold.
QLabel* totaleRiepilogoVB(const char* nome, int larghezzaTwips);

// The filter boxes' wrappers, owned by the window: light yellow, light
// green while focused, the dates as date fields; the text in bold when
// bGrassetto.
QList<CTextBox*> legaCampiVB(QObject* finestra, const QList<QLineEdit*>& campi, const QList<QLineEdit*>& date,
                             bool bGrassetto);

// "Esegui ricerca", "Nuova ricerca", "Stampa" (azione 0, 1, 2) and
// "Chiudi", with F5, F12 and Esc on them whatever has the focus in the
// window.
void comandiRiepilogoVB(QDialog* finestra, QPushButton* (&cmdAction)[3], QPushButton*& cmdEsci,
                        const std::function<void(int)>& azione, const std::function<void()>& esci);

}
