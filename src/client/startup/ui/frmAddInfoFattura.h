#pragma once
// "Genera documento accompagnatorio ": before a counter sale becomes a
// document that travels with the goods, the cashier checks the transport
// data: delivery address, packages and weight, goods appearance, transport
// causal, shipping method, payment terms, date and time of dispatch and the
// three texts of the special list. The window writes nothing: the caller
// reads the public values once startMe has returned, and generates nothing
// when bAnnulla is true.
//
//   client::frmAddInfoFattura f;
//   f.startMe(via, civico, cap, citta, prov, colli, peso, pagamento, aut, docum, dest);
//   if (f.bAnnulla) return;
//   ... f.sIndDest, f.iColli, f.lIDAspetto ...
//
// A coded field keeps its record's key in its "Tag" (empty when never set,
// "-1" once emptied); leaving it looks the code up (or, with no code, the
// key), and its search button chooses through the till's search list. OK
// refuses a number of packages or a weight that does not read as one;
// Annulla, Esc and the frame's close button cancel.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace client {

class CTextBox;

class frmAddInfoFattura : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddInfoFattura(QWidget* parent = nullptr);
    ~frmAddInfoFattura() override;

    // Fills the window and shows it modally; returns once OK or Annulla has
    // hidden it.
    void startMe(const QString& m_sIndDest, const QString& m_sCivicoDest, const QString& m_sCapDest,
                 const QString& m_sCittaDest, const QString& m_sProvinciaDest, qint16 m_iNewColli, float m_sngNewPeso,
                 qint32 m_lIDPagamento, const QString& m_sAutElencoSpeciale, const QString& m_sDocumElencoSpeciale,
                 const QString& m_sDestElencoSpeciale);

    // The results: true unless the window was closed with OK.
    bool bAnnulla = true;
    QString sIndDest;
    QString sCivicoDest;
    QString sCapDest;
    QString sCittaDest;
    QString sProvDest;
    qint16 iColli = 0;
    float sngPeso = 0;
    // Keys, 0 for none.
    qint32 lIDAspetto = 0;
    qint32 lIDCausale = 0;
    qint32 lIDSpedizione = 0;
    QString sData;
    QString sOra;
    qint32 lIDPagamento = 0;
    QString sAutElencoSpeciale;
    QString sDocumElencoSpeciale;
    QString sDestElencoSpeciale;

    QLineEdit* txtIndDest = nullptr;
    QLineEdit* txtCivicoDest = nullptr;
    QLineEdit* txtCapDest = nullptr;
    QLineEdit* txtCittaDest = nullptr;
    QLineEdit* txtProvDest = nullptr;
    QLineEdit* txtColli = nullptr;
    QLineEdit* txtPeso = nullptr;
    QLineEdit* txtAspetto = nullptr;
    QLineEdit* txtCausale = nullptr;
    QLineEdit* txtSpedizione = nullptr;
    QLineEdit* txtPagamento = nullptr;
    QLineEdit* txtData = nullptr;
    QLineEdit* txtOra = nullptr;
    QLineEdit* txtAutElencoSpeciale = nullptr;
    QLineEdit* txtDocumElencoSpeciale = nullptr;
    QLineEdit* txtDestElencoSpeciale = nullptr;
    QLabel* lblAspetto = nullptr;
    QLabel* lblCausale = nullptr;
    QLabel* lblSpedizione = nullptr;
    QLabel* lblPagamento = nullptr;
    QPushButton* cmdAspetto = nullptr;
    QPushButton* cmdCausale = nullptr;
    QPushButton* cmdSpedizione = nullptr;
    QPushButton* cmdPagamento = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnulla = nullptr;

public Q_SLOTS:
    // The frame's close button and Esc: Annulla.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The coded fields: which lookup, which table, which names in reports.
    enum Codificato { Aspetto, Causale, Spedizione, Pagamento };
    void uscitaCodificato(Codificato c);
    void cercaCodificato(Codificato c);
    QLineEdit* campo(Codificato c) const;
    QLabel* etichetta(Codificato c) const;
    void conferma();
    void annulla();
    CTextBox* avvolgi(QLineEdit* box, int iTipo = 0);
};

} // namespace client
