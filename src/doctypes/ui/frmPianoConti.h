#pragma once
// "Piano dei Conti": the editor of the chart of accounts (table PianoConti),
// a record editor of the frame (common/ui/cEditorRecord.h) that keeps the
// three-level code structure (doctypes/bPianoConti.h):
//   - leaving the code field checks the code: a length other than 2, 5 or 8
//     gives "Formato Codice Errato!" and the focus back; a new code that is
//     already stored loads that account; a conto or sottoconto whose
//     parents are missing gives a warning but may still be saved;
//   - saving refuses a code of another length too (F5 pressed inside the
//     code field never leaves it);
//   - an account with conti or sottoconti under it cannot be deleted;
//   - the labels "Mastro" and "Conto" show the parents' descriptions;
//   - browsing (F3, the browse button) opens the account tree
//     (frmRicercaConto); closing the tree without a choice changes nothing;
//   - the print button previews the report "PianoConti.rpt".

#include "common/ui/cEditorRecord.h"
#include "printing/ui/frmPreview.h"

#include <QPointer>
#include <functional>

class QLabel;
class QMdiArea;

class frmPianoConti : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmPianoConti(QMdiArea* mdi = nullptr);

    // Opens the editor on the account lRid; with no key the window opens
    // empty.
    void startMe(qint32 m_lRid = -1);
    // The frame's save, refusing a code whose length is not 2, 5 or 8.
    bool saveRecord() override;

    QLabel* lblMastro;
    QLabel* lblConto;
    // The last preview opened by the print button (none once closed).
    frmPreview* anteprima() const { return m_anteprima; }

    // The account tree used by browse: the key chosen, 0 for none. Tests
    // put their own choice in place.
    using SceltaConto = std::function<qint32(QWidget* parent, qint32 lRidAttuale)>;
    static SceltaConto setSceltaConto(SceltaConto f);

protected:
    void esciDaCodice() override;
    void pulisciCampi() override;
    void mostraCampi(const cRecordset& rs) override;
    bool consentiEliminazione() override;
    qint32 cercaRecord(const QString& sSql) override;
    void printRecord() override;
    QString didascalia(const QString& sDescrizione) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the parents' descriptions; true when they are found. With the
    // flag false (the code field's check) a conto being created counts as
    // found once its mastro is.
    bool setInformation(const QString& sCodice, bool bFlag);
    void avvisoFormato();

    QPointer<frmPreview> m_anteprima;
    // The code has been checked since the field last took the focus: one
    // leaving gives one check (and at most one message), however many
    // filters see it.
    bool m_bCodiceControllato = false;
};

// The main window's "Piano dei Conti" (mnuPianoConti): a new editor each
// time, opened empty.
frmPianoConti* apriPianoConti(QMdiArea* mdi = nullptr);
