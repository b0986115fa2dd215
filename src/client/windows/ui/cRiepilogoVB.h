#pragma once
// What the till's two summary windows (the sales summary and a customer's
// summary) do alike, as their base: the modal opening over the bill
// window, the dates, the commands and their keys, the search with the list
// hidden while it runs, the print through the search's selection, the
// chosen line handed back to the bill window, and the code boxes' keys and
// look-ups. Each window keeps its filters, its list's row type and its
// totals.

#include "client/windows/bRiepilogoMovimenti.h"
#include "client/windows/ui/bRiepiloghiVB.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

#include <QColor>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLayout;
class QPushButton;
class QTableView;

namespace client {

class CTextBox;

class cRiepilogoVB : public QDialog
{
    Q_OBJECT
public:
    // The results: the chosen line's document, sale sub-number and line.
    qint32 lIDMovimento;
    qint32 lExtraProg;
    qint32 lIDDettaglio;

    virtual void eseguiRicerca() = 0;
    virtual void formattaLista() = 0;
    virtual void clearFields() = 0;
    virtual void printReport() = 0;
    virtual void cmdSfoglia_Click(int index) = 0;
    virtual void lswElenco_DblClick() = 0;
    void cmdAction_Click(int index);
    // "Chiudi" and Esc: -1 three times.
    void cmdEsci_Click();

    QLineEdit *txtDataDa = nullptr, *txtDataA = nullptr;
    QPushButton* cmdAction[3] = {};
    QPushButton* cmdEsci = nullptr;
    QTableView* lswElenco = nullptr;

    // What the last completed search left for the print.
    QString msFormulaSelezione;
    QString msFormule;
    bool m_bRicercaFatta = false; // a search completed in this opening

protected:
    // lNessuno: the results before a line is chosen.
    cRiepilogoVB(QWidget* parent, const QString& sModulo, qint32 lNessuno);

    // One filter row as made: caption, the code box's name and width, the
    // description's name, the search button's index, and where the window
    // keeps the box and the description.
    struct FiltroVB {
        const char* testo;
        const char* box;
        int larghezza;
        const char* descrizione;
        int sfoglia;
        QLineEdit** pBox;
        QLabel** pDescrizione;
    };
    // The frame "fraMain": the two dates, the filter rows in the order
    // given (descriptions larghezzaDescrizioni twips wide, search buttons
    // into cmdSfoglia by index) and the commands.
    QGroupBox* creaFiltro(std::initializer_list<FiltroVB> righe, int larghezzaDescrizioni, QPushButton** cmdSfoglia);
    // The list over the model, its rows in the colour given, in the order
    // read.
    template <class Riga>
    cModelloTabella<Riga>* creaElenco(QColor (*colore)(const Riga&))
    {
        auto* m = new cModelloTabella<Riga>({}, this);
        m->setOrdinabile(false);
        m->setAltroRuolo([colore](const Riga& x, int, int ruolo) -> QVariant {
            return ruolo == Qt::ForegroundRole ? QVariant(colore(x)) : QVariant();
        });
        lswElenco = listaRiepilogoVB(m);
        return m;
    }
    // The list's columns drawn again, the list empty.
    template <class Riga>
    void mettiColonne(cModelloTabella<Riga>* modello, std::initializer_list<ColonnaRiepilogoVB> colonne)
    {
        modello->setColonne(colonneRiepilogoVB<Riga>(colonne));
        modello->svuota();
        impostaColonne(lswElenco, modello);
    }
    // The panel "pctBottom" of the totals, on the layout given.
    static QWidget* pannelloTotali(QLayout* totali);
    // The window's layout: the filter frame, the list taking what the
    // window grows by, the totals under it.
    void disponi(QGroupBox* fraMain, QWidget* pctBottom);
    // Shown modally over mForm (the bill window) after prima; returns when
    // hidden.
    void mostraSopra(QWidget* mForm, const std::function<void()>& prima);
    // The filters' dates as the boxes hold them.
    template <class Filtri>
    Filtri filtriDate() const
    {
        Filtri f;
        f.dataDa = txtDataDa->text();
        f.dataA = txtDataA->text();
        return f;
    }

    // The search: the list hidden while it runs, the new columns, the
    // selection kept for the print, then leggi with it (the rows, the
    // totals). False when it failed (reported).
    bool cerca(const std::function<RicercaRiepilogoVB()>& ricerca,
               const std::function<void(const RicercaRiepilogoVB&, const QString&)>& leggi);
    // Reads the search's rows into the model and hands the totals to
    // scrivi, the connection closed after the read.
    template <class Riga, class Totali, class Leggi, class Scrivi>
    void caricaRighe(const RicercaRiepilogoVB& r, const QString& sOrigine, Leggi leggi,
                     cModelloTabella<Riga>* modello, Scrivi scrivi)
    {
        QVector<Riga> righe;
        Totali t;
        leggi(r, gDecimaliDopo, righe, t, sOrigine);
        ado().disconnect();
        modello->imposta(std::move(righe));
        scrivi(t);
    }
    // The print of the report file with the formulas (read after a search
    // made first when none was: without one the report would print
    // everything); a failure is logged as sErrore.
    void stampa(const QString& sReport, const std::function<QString()>& formule, const QString& sErrore);
    // The chosen line to the bill window; the window hides.
    void restituisci(qint32 lMovimento, qint32 lDettaglio, qint32 extraProg);
    // "Nuova ricerca": the fields cleared.
    virtual void nuovaRicerca() { clearFields(); }

    // A code box of the window: the index of its search button (-1: no F3)
    // and whether the reader's header character is dropped in it.
    struct BoxCodice {
        int sfoglia = -1;
        bool bSenzaPrefisso = false;
    };
    // What a watched box is; none when it is not a code box.
    virtual std::optional<BoxCodice> boxCodice(const QLineEdit* box) const = 0;
    // A code box's look-up, when left after a change or left empty.
    virtual void esciBox(QLineEdit* box) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString m_sModulo;
    QPointer<QWidget> mFormChiamante;
    QList<CTextBox*> m_wrapper;
};

} // namespace client
