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

#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QRadioButton;
class QTableView;
class QToolButton;
class cCampoRicerca;
class cElencoRicerca;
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
    static ApriDocumento setApriDocumento(ApriDocumento f);
    static ApriStampa setApriStampa(ApriStampa f);
    // Today's date for the default period (the clock by default).
    static std::function<QDate()> setOggi(std::function<QDate()> f);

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
    QLineEdit* txtDataDa = nullptr;
    QLineEdit* txtDataA = nullptr;
    QCheckBox* chkQtaNegativa = nullptr;
    QLineEdit* txtTipoDocumento = nullptr;
    QLabel* lblTipoDocumento = nullptr;
    QGroupBox* fraOrigine = nullptr;
    QRadioButton* optNessunaOrig = nullptr;
    QRadioButton* optClienteOrig = nullptr;
    QRadioButton* optFornitoreOrig = nullptr;
    QRadioButton* optMagazzinoOrig = nullptr;
    QLineEdit* txtOrigine = nullptr;
    QLabel* lblOrigine = nullptr;
    QLabel* lblOrigineCaption = nullptr;
    QGroupBox* fraDestinazione = nullptr;
    QRadioButton* optNessunaDest = nullptr;
    QRadioButton* optClienteDest = nullptr;
    QRadioButton* optFornitoreDest = nullptr;
    QRadioButton* optMagazzinoDest = nullptr;
    QLineEdit* txtDestinazione = nullptr;
    QLabel* lblDestinazione = nullptr;
    QLabel* lblDestinazioneCaption = nullptr;
    QLineEdit* txtProdotto = nullptr;
    QLabel* lblProdotto = nullptr;
    QCheckBox* chkLike = nullptr;
    QLineEdit* txtCollezione = nullptr;
    QLabel* lblCollezione = nullptr;
    QLineEdit* txtCategoria = nullptr;
    QLabel* lblCategoria = nullptr;
    QLineEdit* txtMarca = nullptr;
    QLabel* lblMarca = nullptr;
    QLineEdit* txtGruppo = nullptr;
    QLabel* lblGruppo = nullptr;
    QLineEdit* txtVenditore = nullptr;
    QLabel* lblVenditore = nullptr;
    QToolButton* cmdSfoglia[9] = {};
    QVector<QToolButton*> cmdAction;
    QTableView* lswElenco = nullptr;
    cElencoRicerca* modello = nullptr;
    QWidget* pctBottom = nullptr;
    QLabel* lblTotImponibile = nullptr;
    QLabel* lblTotIVA = nullptr;
    QLabel* lblTOtale = nullptr;
    QLabel* lblTOtQta = nullptr;
    QLabel* lblGuadagno = nullptr;
    QLabel* lblTotRighe = nullptr;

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
    cLegameCodice* m_tipoDocumento = nullptr;
    cLegameCodice* m_origine = nullptr;
    cLegameCodice* m_destinazione = nullptr;
    cLegameCodice* m_prodotto = nullptr;
    cCampoRicerca* m_collezione = nullptr;
    cCampoRicerca* m_categoria = nullptr;
    cCampoRicerca* m_marca = nullptr;
    cCampoRicerca* m_gruppo = nullptr;
    cCampoRicerca* m_venditore = nullptr;
    std::optional<FiltriRiepilogoMovimenti> m_ricerca;
    bool m_bOccupato = false;
};

// The menu's "&Movimenti" of "Riepiloghi": a new window each time.
frmRiepilogoMovimenti* apriRiepilogoMovimenti(QMdiArea* mdi);
