#pragma once
// What the two "Estratto Conto" windows (the back office's and the till's)
// have alike: the lines' model read a page at a time, the grid, the dates
// with "Tutti", the report list remembered per program, the three actions
// (Esegui, Nuovo, Stampa), the balances below the grid and the computation
// that fills them. Each window keeps its own filter fields, its keys and
// its print; it builds one of these and lays its filter box beside the
// actions.
//
// It lives here, below both windows' folders, because the till may not
// use the back office's accounting windows.

#include "common/cModelloTabella.h"
#include "rules/bEstrattoConto.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

// The statement's lines, fetched a page at a time as the grid scrolls: a
// statement of every line of a large journal shows its first screen at
// once, and Ctrl+End or the scroll bar dragged to the bottom reads on to
// the last line. The opening row, when there is one, comes first.
class cModelloEstratto : public cModelloTabella<RigaEstratto>
{
public:
    explicit cModelloEstratto(QObject* parent = nullptr);
    // Starts over on the filter: the opening row (when given) and the
    // first page of lines. False when the lines could not be read.
    bool imposta(const FiltroEstratto& f, const std::optional<RigaEstratto>& apertura);
    void svuota();
    // Reads every remaining page.
    void caricaTutto();
    // Reads on until the grid holds row r, or every line when there are
    // fewer (the end of the statement in one read).
    void leggiFino(qint64 r);
    void setGrassetto(bool b) { m_bGrassetto = b; }

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Rows fetched at a time as the grid scrolls: a few screens.
    static constexpr int kPagina = 100;

private:
    // The next n lines; every line left when n is 0.
    void aggiungiPagina(int n);
    FiltroEstratto m_filtro;
    bool m_bAltre = false;
    bool m_bGrassetto = false;
};

// The controls the two windows share, by the names the windows have always
// used; each window is one of these too, a copy of its panel's.
struct cCampiEstratto
{
    QLineEdit *txtDataInizio = nullptr, *txtDataFine = nullptr;
    QCheckBox* chkNoDate = nullptr;
    QComboBox* cmbReport = nullptr;
    QLabel *lblSaldoPeriodo = nullptr, *lblSaldoFinale = nullptr, *lblMsg = nullptr;
    QTableView* flxConto = nullptr;
    cModelloEstratto* modello = nullptr;
    QPushButton* cmdAction[3] = {};
};

class cPannelloEstratto : public QObject, public cCampiEstratto
{
public:
    // The actions' handlers: Esegui, Nuovo and Stampa (the print runs under
    // the hourglass with the waiting message shown). bGrassetto: the till's
    // bold fields, grid and balances, with the date fields as wide as a
    // bold date. A failure is logged under the window's name, sModulo.
    cPannelloEstratto(QWidget* finestra, const QString& sModulo, bool bGrassetto, std::function<void()> esegui,
                      std::function<void()> nuovo, std::function<void()> stampa);

    // The dates' row and the report's row, for the window's filter box.
    QHBoxLayout* rigaDate() const;
    QHBoxLayout* rigaReport() const;
    // The window's layout: the filter box with the actions beside it, the
    // grid, the message and the balances.
    void disponi(QGroupBox* filtro);

    // Column widths from the engine's formats; the key and the last column
    // hidden.
    void formattaGriglia();
    // The reports of the statement, the one last used by the program first.
    void caricaReport(const QString& sApp);
    void ricordaReport(const QString& sApp) const;
    // The current month in the dates.
    void impostaMese();

    // The opening of a window: its fields' wrappers bound (lega) and, when
    // an account or a counterpart is given, the two shown (mostra) and the
    // statement computed.
    void apri(const std::function<void()>& lega, bool bCalcola, const std::function<void()>& mostra);

    // Computes the statement of the filter: balances, lines, labels.
    void estrai(const FiltroEstratto& f);
    // The dates back to the current month, the balances and the lines gone.
    void svuota();

    const SaldiEstratto& saldi() const { return m_saldi; }
    // The filter of the statement shown; none before the first computation
    // or after a clearing.
    const std::optional<FiltroEstratto>& mostrato() const { return m_mostrato; }

private:
    QWidget* m_finestra;
    QString m_sModulo;
    std::function<void()> m_esegui;
    SaldiEstratto m_saldi;
    std::optional<FiltroEstratto> m_mostrato;
};

// The code and the description of a row (account or party) into a field
// and its label, the key in the field's Tag; nothing changes when the row
// is not there.
void mostraCodiceEstratto(const QString& sSql, qint32 lRid, const QString& sColCodice, const QString& sColDescrizione,
                          QLineEdit* txt, QLabel* lbl, const QString& sSource);
