#pragma once
// A lookup field of a filter frame: a code box, its browse button on the
// left and the grey description on the right, with the key of the chosen
// record kept in the box's "Tag": "-1" when the box is empty or cleared,
// "0" after a code that was not found, else the key. A filter on the field
// applies only when the key is above 0.
//
//   campo = new cCampoRicerca(txtMarca, cmdSfoglia[1], lblMarca, &validaMarca,
//                             "SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE ",
//                             true, "frmRiepilogoProdotti", this);
//
// - The browse button (and F3 in the box, which then goes on to the box)
//   opens the search dialog on the statement; a key chosen is looked up by
//   key and written back, with the focus on the box; cancelling and
//   "&Nuovo" change nothing.
// - Leaving the box follows the common code-field rule (cLegameCodice):
//   not found, the lookup has said so and emptied the code, the key is
//   "0", the label empty and the focus goes back to the box; an empty box
//   gives "-1" and an empty label. Leaving never searches.
// Where the field differs from that rule, on purpose:
//   - the binding does not watch the box itself: this field's handler
//     leaves the rule out when the focus goes to a popup (a combo's list,
//     a menu) and while the search dialog is open;
//   - no barcode reader: the header character is not dropped (the filter
//     frames read barcodes in their own code box);
//   - errors are reported with the window's module and the procedure
//     names "cmdSfoglia_Click" and "<box>_LostFocus";
//   - the key reads as a filter key (chiaveFiltro).

#include "common/ui/cLegameCodice.h"

#include <QObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QString>
#include <functional>

class QCheckBox;
class QWidget;

class cCampoRicerca : public QObject
{
    Q_OBJECT
public:
    // A code lookup (validaMarca and the like): code, description, key.
    using Ricerca = cLegameCodice::Ricerca;

    cCampoRicerca(QLineEdit* box, QToolButton* sfoglia, QLabel* etichetta, Ricerca valida, QString sSqlSfoglia,
                  bool bNuovo, QString sModulo, QObject* parent = nullptr);

    // The product lookup of the filter frames: code, barcode or extra code,
    // the code as a beginning exactly when the like box is ticked (several
    // matches go to the list picker).
    static Ricerca ricercaProdotto(QCheckBox* chkLike);

    // The three controls of a field, made the frame's way (browse button
    // 345 x 315 twips, grey read-only label), named after the box.
    static QToolButton* creaSfoglia(QWidget* parent, int indice);
    static QLabel* creaEtichetta(QWidget* parent, const QString& sNome);
    // A field over one of the product's tables (categories, brands, groups,
    // collections, warehouses, salesmen): its search lists the table's
    // codes and descriptions by description.
    static cCampoRicerca* suTabella(QLineEdit* box, QToolButton* sfoglia, QLabel* etichetta, Ricerca valida,
                                    const QString& sTabella, bool bNuovo, QString sModulo, QObject* parent);

    QLineEdit* box() const { return m_box; }
    QToolButton* pulsante() const { return m_sfoglia; }
    QLabel* etichetta() const { return m_etichetta; }
    QString sqlSfoglia() const { return m_sql; }
    void setSqlSfoglia(const QString& s) { m_sql = s; }

    // The key kept in the tag (0 when it is not a number).
    qint32 chiave() const;
    QString descrizione() const;
    // Empties the box and the label; key "-1".
    void svuota();
    // Puts a record in the field.
    void imposta(const QString& sCodice, const QString& sDescrizione, qint32 lRid);

    // Whether a record chosen in the search dialog puts the focus on the
    // box (the default) or leaves it where it is.
    void setFocusDopoScelta(bool b) { m_bFocusDopoScelta = b; }

    // The browse button's action and the box's leaving rule.
    void sfoglia();
    void esci();

    // Where a window's field differs from the frame's:
    // - "&Nuovo" in the search dialog runs the window's action (the filter
    //   frames have none);
    void setNuovo(std::function<void()> f) { m_nuovo = std::move(f); }
    // - false: leaving with an unknown code lets the focus move on;
    void setRitornaFocus(bool b);
    // - true: an emptied box whose field holds a record gets that record's
    //   code back on leaving, instead of being cleared.
    void setTieniRecord(bool b) { m_bTieni = b; }
    // Shows the record of a key (one an editor hands back) as after a
    // choice, without moving the focus; false, the field untouched, when
    // there is no such record.
    bool mostraChiave(qint32 lRid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> m_box;
    QPointer<QToolButton> m_sfoglia;
    QPointer<QLabel> m_etichetta;
    cLegameCodice* m_legame = nullptr;
    QString m_sql;
    bool m_bNuovo = false;
    QString m_modulo;
    bool m_bOccupato = false;
    bool m_bFocusDopoScelta = true;
    bool m_bTieni = false;
    std::function<void()> m_nuovo;
};

// The filters of the product's tables in a window's filters: the key and
// the description of the category, the brand and the group chosen.
template <class Filtri>
void leggiFiltriTabelle(Filtri& f, const cCampoRicerca* categoria, const cCampoRicerca* marca,
                        const cCampoRicerca* gruppo)
{
    f.categoria = categoria->chiave();
    f.marca = marca->chiave();
    f.gruppo = gruppo->chiave();
    f.descCategoria = categoria->descrizione();
    f.descMarca = marca->descrizione();
    f.descGruppo = gruppo->descrizione();
}

