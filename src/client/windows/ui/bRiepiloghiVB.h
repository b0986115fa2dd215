#pragma once
// Pieces shared by the till's summary windows (the sales summary and a
// customer's summary): the hourglass of a search, the result list, the
// totals under it, the filter boxes' wrappers and the command row with its
// keys.

#include "client/windows/bRiepilogoMovimenti.h"
#include "common/cModelloTabella.h"
#include "common/ui/bFinestre.h"

#include <QList>
#include <QString>
#include <QVector>
#include <functional>
#include <initializer_list>

class QAbstractItemModel;
class QDialog;
class QGroupBox;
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

// A filter's code box, fixed to its width; the window filters its keys and
// focus changes.
QLineEdit* campoRiepilogoVB(QObject* finestra, const char* nome, int larghezzaTwips);

// The framed description beside a code box.
QLabel* descrizioneRiepilogoVB(const char* nome, int larghezzaTwips);

// The "..." search button "cmdSfoglia_<indice>" of a filter row; a click
// calls sfoglia(indice).
QPushButton* sfogliaRiepilogoVB(QObject* finestra, int indice, const std::function<void(int)>& sfoglia);

// One row of the filter frame: caption, search button, code box, description.
struct RigaFiltroVB {
    const char* testo;
    QPushButton* sfoglia;
    QLineEdit* campo;
    QLabel* descrizione;
};

// The frame "fraMain" ("Filtro"): the two dates on the first row, the
// filter rows under them in the order given, the command buttons on the
// right of the last row.
QGroupBox* filtroRiepilogoVB(QLineEdit* txtDataDa, QLineEdit* txtDataA, const QList<RigaFiltroVB>& righe,
                             std::initializer_list<QPushButton*> pulsanti);

// A filter as the search reads it: the box's tag as key, its text as code,
// the description shown beside it.
FiltroRiepilogoVB filtroRiepilogoVB(const QLineEdit* campo, const QLabel* descrizione);

// Every filter back to none: box empty, tag "-1", description empty.
void svuotaFiltriVB(std::initializer_list<std::pair<QLineEdit*, QLabel*>> filtri);

// A column of a summary list as drawn: caption, width in twips, alignment.
struct ColonnaRiepilogoVB {
    const char* titolo;
    int larghezzaTwips;
    Qt::Alignment allineamento;
};

// A column width of the lists' drawing, in twips, as pixels of the lists'
// bold type: the drawing was measured against a type whose digits are 6
// pixels wide; a wider type widens the columns with it, so that a sale
// number, a date or an amount still fits its column.
int larghezzaListaVB(int larghezzaTwips);

// The list's columns over a row type whose testo(i) gives the i-th column's
// text.
template <class Riga>
QVector<ColonnaTabella<Riga>> colonneRiepilogoVB(std::initializer_list<ColonnaRiepilogoVB> defs)
{
    QVector<ColonnaTabella<Riga>> colonne;
    int i = 0;
    for (const ColonnaRiepilogoVB& d : defs) {
        colonne << ColonnaTabella<Riga>{QString::fromUtf8(d.titolo), larghezzaListaVB(d.larghezzaTwips),
                                        d.allineamento, [i](const Riga& r) { return r.testo(i); }, {}};
        ++i;
    }
    return colonne;
}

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
