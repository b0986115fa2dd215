#pragma once
// The stock-movement summary "Riepilogo Movimenti di Magazzino": the
// document lines of a period filtered by document type, origin and
// destination (kind and counterpart or warehouse), product, collection,
// category, brand, group, salesman and negative quantities, with prices,
// discounts, profit, the stock of the line's product on the server kinds,
// and six totals below the list. A double-click opens the document on the
// line; the list exports to a ";"-separated file; the print shows the lines
// and totals of the last search.
//
// Choosing a document type locks each side to the kind of its causal; only
// "Nuova ricerca" frees the options again.
//
// Every use of the menu opens one more window (apriRiepilogoMovimenti).

#include "views/bRiepilogoMovimenti.h"
#include "views/ui/bElencoFiltri.h"

#include <QPointer>
#include <optional>

class QMdiArea;
class QRadioButton;
class cCampoRicerca;
class cLegameCodice;

class frmRiepilogoMovimenti : public QWidget
{
    Q_OBJECT
public:
    // What the window opens, replaceable (tests see what was opened): the
    // document on a line, and the print preview with the report file, the
    // selection, the caption and the formulas.
    using ApriDocumento = std::function<void(QMdiArea* mdi, qint32 lDocumento, qint32 lRiga)>;
    using ApriStampa = std::function<void(QMdiArea* mdi, const QString& sReport, const QString& sSelezione,
                                          const QString& sCaption, const QString& sFormule)>;
    static ApriDocumento setApriDocumento(ApriDocumento f)
    {
        return setApertura<frmRiepilogoMovimenti>(std::move(f));
    }
    static ApriStampa setApriStampa(ApriStampa f) { return setApertura<frmRiepilogoMovimenti>(std::move(f)); }
    // Today's date for the default period (the clock by default).
    static std::function<QDate()> setOggi(std::function<QDate()> f)
    {
        return setApertura<frmRiepilogoMovimenti>(std::move(f));
    }

    explicit frmRiepilogoMovimenti(QMdiArea* mdi = nullptr);
    ~frmRiepilogoMovimenti() override;

    void eseguiRicerca();
    void clearFields();
    void formattaLista();
    void printReport();
    void cmdAction_Click(int index);
    void cmdSfoglia_Click(int index);
    void lswElenco_DblClick();
    void getInfoDocumento(qint32 lTipo);
    // The filters as the controls stand now.
    FiltriRiepilogoMovimenti filtri() const;
    // Those of the last search (what the print prints), none before one.
    const std::optional<FiltriRiepilogoMovimenti>& filtriRicerca() const { return m_ricerca; }

    // The option groups' routines.
    void abilitaOrigine();
    void disabilitaOrigine();
    void resetOrigine();
    void abilitaDestinazione();
    void disabilitaDestinazione();
    void resetDestinazione();

    // The controls.
    QGroupBox* fraMain = nullptr;
    QLineEdit *txtDataDa = nullptr, *txtDataA = nullptr;
    QCheckBox* chkQtaNegativa = nullptr;
    QLineEdit* txtTipoDocumento = nullptr;
    QLabel* lblTipoDocumento = nullptr;
    QGroupBox* fraOrigine = nullptr;
    QRadioButton *optNessunaOrig = nullptr, *optClienteOrig = nullptr, *optFornitoreOrig = nullptr,
                 *optMagazzinoOrig = nullptr;
    QLineEdit* txtOrigine = nullptr;
    QLabel *lblOrigine = nullptr, *lblOrigineCaption = nullptr;
    QGroupBox* fraDestinazione = nullptr;
    QRadioButton *optNessunaDest = nullptr, *optClienteDest = nullptr, *optFornitoreDest = nullptr,
                 *optMagazzinoDest = nullptr;
    QLineEdit* txtDestinazione = nullptr;
    QLabel *lblDestinazione = nullptr, *lblDestinazioneCaption = nullptr;
    QLineEdit *txtProdotto = nullptr, *txtCollezione = nullptr, *txtCategoria = nullptr, *txtMarca = nullptr,
              *txtGruppo = nullptr, *txtVenditore = nullptr;
    QLabel *lblProdotto = nullptr, *lblCollezione = nullptr, *lblCategoria = nullptr, *lblMarca = nullptr,
           *lblGruppo = nullptr, *lblVenditore = nullptr;
    QCheckBox* chkLike = nullptr;
    QToolButton* cmdSfoglia[9] = {};
    QVector<QToolButton*> cmdAction;
    QTableView* lswElenco = nullptr;
    cElencoRicerca* modello = nullptr;
    QWidget* pctBottom = nullptr;
    QLabel *lblTotImponibile = nullptr, *lblTotIVA = nullptr, *lblTOtale = nullptr, *lblTOtQta = nullptr,
           *lblGuadagno = nullptr, *lblTotRighe = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void costruisci();
    void setClassReferences();
    // The click of an option: its side, its kind (0 "Nessuna" to 3).
    void optClick(bool bOrigine, int iTipo);
    int tipoOrigine() const;
    int tipoDestinazione() const;
    // Leaving one of the four boxes this window checks itself.
    void esci(QLineEdit* box);
    void scriviTotali(const TotaliRiepilogoMovimenti& t);

    QPointer<QMdiArea> m_mdi;
    cLegameCodice *m_tipoDocumento = nullptr, *m_origine = nullptr, *m_destinazione = nullptr, *m_prodotto = nullptr;
    cCampoRicerca *m_collezione = nullptr, *m_categoria = nullptr, *m_marca = nullptr, *m_gruppo = nullptr,
                  *m_venditore = nullptr;
    std::optional<FiltriRiepilogoMovimenti> m_ricerca;
    bool m_bOccupato = false;
};

// The menu's "&Movimenti" of "Riepiloghi": a new window each time.
frmRiepilogoMovimenti* apriRiepilogoMovimenti(QMdiArea* mdi);
