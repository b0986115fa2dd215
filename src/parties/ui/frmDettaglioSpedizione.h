#pragma once
// "Dettagli Spedizione": the delivery data of the document being edited.
// The document window hands its values to startMe, which shows the dialog
// modally and returns once it is hidden or closed; the caller then reads the
// eighteen public results and deletes the dialog. Nothing is written to the
// database.
//
// Save hands back what the fields show; exit and the close box hand back
// the values passed in (weight and parcels as replaced at opening: a
// weight of 0 or less and parcels below 1 take the values computed from the
// lines, in the caller's variables too).

#include <QDialog>
#include <QString>
#include <QVariant>

class QLabel;
class QLineEdit;
class QPushButton;
class cTextBox;

class frmDettaglioSpedizione : public QDialog
{
    Q_OBJECT
public:
    explicit frmDettaglioSpedizione(QWidget* parent = nullptr);
    ~frmDettaglioSpedizione() override;

    void startMe(QString& m_sVia, QString& m_sCivico, QString& m_sCitta, QString& m_sProvincia, QString& m_sCAP,
                 QString& m_sTelefono, QString& m_sFAX, QVariant& m_vDataConsegna, QVariant& m_vOraConsegna,
                 float& m_sngPeso, qint16& m_iColli, qint32& m_lIDAspetto, float m_sngNewPeso, qint16 m_iNewColli,
                 qint32 m_lIDCausale, qint32 m_lIDSpedizione, qint32 m_lIDPagamento, QString& m_sAutElencoSpeciale,
                 QString& m_sDocumElencoSpeciale, QString& m_sDestElencoSpeciale);

    // The results. The date comes back as "DD/MM/YYYY" (empty when not a
    // date), the time as "HH:MM" (empty when not a time); an emptied code
    // field gives -1, a code that no record has 0.
    QString sVia, sCivico, sCitta, sProvincia, sCAP, sTelefono, sFAX;
    QVariant vDataConsegna, vOraConsegna;
    float sngPeso = 0;
    qint16 iColli = 0;
    qint32 lIdAspetto = 0, lIDCausale = 0, lIdSpedizione = 0, lIdPagamento = 0;
    QString sAutElencoSpeciale, sDocumElencoSpeciale, sDestElencoSpeciale;

    // The buttons' work.
    void cmdSalva_Click();
    void cmdEsci_Click();
    void cmdAggiornaPesoColli_Click();
    // The searches: 0 appearance, 1 transport causal, 2 carrier, 3 payment.
    void cerca(int i);

    QLineEdit *txtViaCons, *txtCivicoCons, *txtCittaCons, *txtProvinciaCons, *txtCAPCons, *txtTelefonoCons,
        *txtFaxCons, *txtDataCons, *txtOraCons, *txtPesoCons, *txtColliCons;
    QLineEdit* txtCodice[4]; // txtAspettoCons, txtCausaleCons, txtSpedizione, txtPagamento
    QLabel* lblCodice[4];    // lblAspettoCons, lblCausaleCons, lblSpedizione, lblPagamento
    QPushButton* cmdCerca[4]; // cmdAspetto, cmdCausaleTrasporto, cmdSpedizione, Command1
    QLineEdit *txtAutElencoSpeciale, *txtDocumElencoSpeciale, *txtDestElencoSpeciale;
    QPushButton *cmdSalva, *cmdEsci, *cmdAggiornaPesoColli;

    // "HH:MM" of a typed time ("9.30", "9:30", "930"), empty when it is none.
    static QString formattaOra(const QString& s);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraChiave(int i, qint32 lRid);
    void esciDaCodice(int i);
    qint32 chiaveDi(int i) const;
    QString testoPeso(float f) const;

    struct Copia {
        QString sVia, sCivico, sCitta, sProvincia, sCAP, sTelefono, sFAX;
        QVariant vDataConsegna, vOraConsegna;
        float sngPeso = 0;
        qint16 iColli = 0;
        qint32 lIdAspetto = 0, lIDCausale = 0, lIdSpedizione = 0, lIdPagamento = 0;
        QString sAut, sDocum, sDest;
    } m_copia;
    float m_sngNewPeso = 0;
    qint16 m_iNewColli = 0;
};
