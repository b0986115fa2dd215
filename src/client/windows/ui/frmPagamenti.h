#pragma once
// "Incasso": the till's collection of a customer's payment, a journal entry
// of the counter-sale payment causal (client/windows/bPagamentiVB.h), on the
// record-editor frame (common/ui/cEditorRecord.h) with the till's wrappers.
// Modeless and top-most; the bill window opens a new one at each request.
//
// Keys: F2 new, F5 save, F7 delete, F11 reload, F3 in the number (entry
// search) or the customer field (customer search), Esc closes; F12 does
// nothing (print by the button).

#include "common/ui/cEditorRecord.h"

#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class cRecordset;

namespace client {

class CTextBox;

class frmPagamenti : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmPagamenti(QWidget* parent = nullptr);
    ~frmPagamenti() override;

    // Opens the window, modeless and top-most, over the bill window mForm
    // (report host of the print, owner of the statement): on the entry lRid
    // when it is above 0, else on a new entry. bNuovo, iMinuscolo and sName
    // have no effect. It deletes itself on close.
    void startMe(QWidget* mForm, qint32 lRid = -1, bool bNuovo = false, qint32 iMinuscolo = -1,
                 const QString& sName = QString());

    // The searches: 0 entries (beside the number), 1 customers.
    void cmdSfoglia_Click(int iIndex);
    // The statement of the customer shown.
    void lblSaldo_DblClick();

    // What the window asks of the cashier, replaceable (tests): the till's
    // search (base statement and its values, search column, order column,
    // order position, descending, column layout) giving the chosen key or 0;
    // the chooser over the entries a number matches, standing the recordset
    // on the chosen row (false: none chosen); the statement window.
    using Ricerca = std::function<qint32(const QString& sSql, const QVariantList& valori, const QString& sCampo,
                                         const QString& sOrdine, int iPosOrdine, bool bDesc, const QString& sColonne)>;
    using Scelta = std::function<bool(cRecordset& rs, const QString& sColonne)>;
    using EstrattoConto = std::function<void(QWidget* mForm, qint32 lConto, qint32 lCliente)>;
    void setRicerca(Ricerca f) { m_ricerca = std::move(f); }
    void setScelta(Scelta f) { m_scelta = std::move(f); }
    void setEstrattoConto(EstrattoConto f) { m_estratto = std::move(f); }

    // The frame's command buttons (0 new ... 4 print), for the bill and tests.
    using cEditorRecord::cmdCommand;
    using cEditorRecord::txtDescrizione;

    QLineEdit* txtNumero;
    QLineEdit* txtData;
    QLineEdit* txtAnagrafica;
    QLabel* lblAnagrafica;
    // the description is the frame's txtDescrizione
    QLineEdit* txtImporto;
    QLabel* lblSaldo;
    QPushButton* cmdSfogliaCliente;

protected:
    qint32 leggiRecord(qint32 lRid, const QString& sCodice) override;
    qint32 scriviRecord(qint32 lRid) override;
    bool eliminaRecord(qint32 lRid) override;
    QString sqlRicerca() const override;
    qint32 cercaRecord(const QString& sSql) override;
    void pulisciCampi() override;
    void controllaCampi(QStringList& righe) override;
    QString domandaEliminazione() const override;
    void esciDaCodice() override;
    void printRecord() override;
    QString didascalia(const QString& sDescrizione) const override;
    bool tastoEditor(QWidget* campo, QKeyEvent* k) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void txtAnagrafica_LostFocus();
    void mostraCliente(const QString& sCodice, const QString& sNome, qint32 lCliente);
    void mostraSaldo();
    qint32 cerca(const QString& sSql, const QVariantList& valori, const QString& sCampo, const QString& sOrdine,
                 int iPosOrdine, bool bDesc, const QString& sColonne);
    qint32 chiaveCliente() const;

    QPointer<QWidget> m_mForm;
    QList<CTextBox*> m_caselle;
    // The number last loaded ("(Auto)" for none): leaving the field loads
    // only a number that differs from it.
    QString m_sNumeroRicordato;
    Ricerca m_ricerca;
    Scelta m_scelta;
    EstrattoConto m_estratto;
};

} // namespace client
