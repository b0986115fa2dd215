#pragma once
// The till's customer card: twelve fields of one customer (number, card
// code, name, address, payment terms, phone, VAT number, mobile, date of
// birth), on the record-editor frame (common/ui/cEditorRecord.h) with the
// till's own wrappers. The record is the back office's party record
// (parties/bAnagrafiche.h): a save writes over what the load read, so the
// columns the till does not show keep their values.
//
// Keys: F2 new, F5 save, F7 delete, F11 reload, F3 in the number or the
// payment field searches, Esc closes; F12 is not bound (print by the
// button). The card is modeless and stays above the other windows.

#include "common/ui/cEditorRecord.h"
#include "parties/bAnagrafiche.h"

#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace client {

class CTextBox;

class frmAnagrafica : public cEditorRecord
{
    Q_OBJECT
public:
    explicit frmAnagrafica(QWidget* parent = nullptr);
    ~frmAnagrafica() override;

    // Opens the card: on the party lRid when it is above 0, else empty for a
    // new customer, which is handed back on closing when bNuovo is set.
    // iMinuscolo and sName have no effect. The card is modeless and deletes
    // itself on close.
    void startMe(qint32 lRid, bool bNuovo, qint32 iMinuscolo = -1, const QString& sName = QString());

    // The searches: 0 customers (beside the number), 1 payment terms.
    void cmdSfoglia_Click(int iIndex);

    // The search dialog over a base statement (search and order column):
    // the chosen key, 0 when nothing was chosen. Replaceable (tests).
    using Ricerca = std::function<qint32(const QString& sSql, const QString& sCampo)>;
    void setRicerca(Ricerca f) { m_ricerca = std::move(f); }

    // The frame's command buttons (0 new ... 4 print), for the bill and tests.
    using cEditorRecord::cmdCommand;

    QLineEdit* txtNumero;
    QLineEdit* txtCodiceScheda;
    QLineEdit* txtDenominazione;
    QLineEdit* txtIndirizzo;
    QLineEdit* txtCivico;
    QLineEdit* txtCAP;
    QLineEdit* txtCitta;
    QLineEdit* txtPagamento;
    QLabel* lblPagamento;
    QLineEdit* txtTelefono;
    QLineEdit* txtPartitaIVA;
    QLineEdit* txtCellulare;
    QLineEdit* txtDataNascita;
    QPushButton* cmdSfogliaPagamento;

Q_SIGNALS:
    // The card opened for a new customer closes after it was saved: its key.
    void evtUnloadWithRecord(qint32 lRid);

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
    bool tastoEditor(QWidget* campo, QKeyEvent* k) override;

private:
    void mostraAnagrafica(const cAnagrafica& a);
    void svuota();
    void txtPagamento_LostFocus();
    void txtPartitaIVA_LostFocus();
    qint32 cerca(const QString& sSql, const QString& sCampo);

    QList<CTextBox*> m_caselle;
    // The party as the last load or save left it: the save starts from it.
    cAnagrafica m_base;
    Ricerca m_ricerca;
};

} // namespace client
