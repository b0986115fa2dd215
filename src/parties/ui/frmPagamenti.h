#pragma once
// The editor of payment terms (Pagamenti) with their instalments
// (DettagliPagamenti): a record editor of the frame (cEditorRecord.h) that
// opens on the terms of a key above 0 and otherwise on new terms.
//
// The instalments are a grid of three columns, "Rata" (the number),
// "Giorni" and "%"; a click or a typed key opens an edit box over the cell,
// which writes the formatted value back when it is left (days as a whole
// number, shares with two decimals). The grid follows the count "Nr. Rate":
// whenever the count's text changes, the grid is rebuilt with that many
// empty rows (typed days and shares are dropped). "Rimessa Diretta" sets
// the count to 1 and locks it; clearing it empties the count and the grid.
//
// Saving checks code, description and a count above 0, then that the
// shares and the down payment add up to exactly 100 (fixed point), and
// writes the terms and all their instalments in one transaction. Terms that
// parties, documents or journal entries name cannot be deleted: the
// database refuses, the user reads the data-integrity message and nothing
// is deleted.

#include "common/ui/cEditorRecord.h"

class QCheckBox;
class QLineEdit;
class QMdiArea;
class cGrid;
class cTextBox;

class frmPagamenti : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmPagamenti(QMdiArea* mdi = nullptr);

    // Opens the editor: the terms of m_lRid when it is above 0, else new
    // terms; bNuovo hands the terms back with evtUnloadWithRecord(sName,
    // key) on closing. m_bMinuscolo is kept for the callers, without effect.
    void startMe(qint32 m_lRid = -1, bool bNuovo = false, qint32 m_bMinuscolo = -1, const QString& sName = QString());

    QLineEdit* txtSpeseIncasso;
    QLineEdit* txtScontoPag;
    QLineEdit* txtAcconto;
    QLineEdit* txtNrRate;
    QLineEdit* txtNote;
    QCheckBox* chkRimessaDiretta;
    QCheckBox* chkFineMese;
    QCheckBox* chkBancaAppoggio;
    cGrid* flxRate;
    QLineEdit* txtGrid;

protected:
    QString sqlCarica() const override;
    void mostraCampi(const cRecordset& rs) override;
    void pulisciCampi() override;
    void controllaCampi(QStringList& righe) override;
    qint32 scriviRecord(qint32 lRid) override;
    bool eliminaRecord(qint32 lRid) override;
    QString domandaEliminazione() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void formattaGriglia();
    void showDettagli(qint32 lRid);
    bool controllaPercentuale();
    void txtNrRate_LostFocus();
    void chkRimessaDiretta_Click();
    void flexGestioneRaise();
    void txtGrid_LostFocus();

    cTextBox* m_wGrid = nullptr;
    QString m_sRateCostruite; // the count's text the grid was last built for
    int m_iRigaGrid = -1;
    int m_iColGrid = -1;
    qint32 m_bMinuscolo = -1;
};

// The main window's "Pagamenti" (menu mnuPagamenti and its tool button):
// a new editor on new terms at each call.
frmPagamenti* apriPagamenti(QMdiArea* mdi = nullptr);
