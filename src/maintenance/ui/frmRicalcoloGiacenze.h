#pragma once
// "Ricalcolo Giacenze": rebuilds the stock layers and totals of one product
// or of all from the stored documents, in one database transaction.
//   - the standard run rebuilds product by product from the grouped lines;
//   - the forced run ("Ricalcolo forzato") empties the layers and replays
//     every line, in line order, through the stock update; for all products
//     it can first reset the documents' warehouses from their causals
//     ("Modifica Origine/Destinazione").
// The transaction holds the database's write lock for the whole run: the
// confirmation says that tills cannot save meanwhile. The run does not let
// other windows work in the middle of it, and the window refuses to close
// until it has ended.
//
// Opened from the main window's "&Ricalcolo giacenze":
//   frmRicalcoloGiacenze f(this);
//   f.startMe();

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class cTextBox;

class frmRicalcoloGiacenze : public QDialog
{
    Q_OBJECT
public:
    explicit frmRicalcoloGiacenze(QWidget* parent = nullptr);

    // Shows the window modally.
    void startMe();
    // True while a run is going.
    bool inEsecuzione() const { return m_bInEsecuzione; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void costruisci();
    void cmdSfoglia_Click();
    void txtProdotto_LostFocus();
    void chkForced_Click();
    void chkModifyOrigDest_Click();
    void cmdOK_Click();
    void eseguiRicalcolo(qint32 lProdotto, bool bForzato);
    void mostraAvanzamento(const QString& sOggetto, qint32 i, qint32 n, bool bDurata);
    void impostaProdotto(const QString& sCodice, const QString& sDescrizione, qint32 lRid);

    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtProdotto = nullptr;
    QPushButton* cmdSfoglia = nullptr;
    QLabel* lblProdotto = nullptr;
    QCheckBox* chkForced = nullptr;
    QCheckBox* chkModifyOrigDest = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QProgressBar* pgbMain = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lblTimeRemaining = nullptr;
    cTextBox* m_cTxtProdotto = nullptr;

    bool m_bInEsecuzione = false;
    bool m_bInRicerca = false;
    qint64 m_lInizio = 0;         // start of a standard run, whole seconds
    QElapsedTimer m_ultimoDisegno; // last repaint of the progress
    const QString m_modulo = QStringLiteral("frmRicalcoloGiacenze");
};
