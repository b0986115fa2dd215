#pragma once
// "Generazione Nuovo Movimento": the type, origin and destination of a new
// document made from the lines selected in a document window. It writes
// nothing: the document window reads the answer once the dialog is hidden.
// One dialog serves the program (instance()); "OK" hides it, "Annulla",
// Esc and the close box hide it with bCancel set, and the caller unloads it.
// The choices live in the window-free cGeneraMovimento.

#include "docgen/cGeneraMovimento.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class frmMovimento;

class frmGeneraMovimento : public QDialog
{
    Q_OBJECT
public:
    explicit frmGeneraMovimento(QWidget* parent = nullptr);
    ~frmGeneraMovimento() override;

    static frmGeneraMovimento* instance();
    // Unloads the one dialog.
    static void scarica();
    // Installs the dialog as the document window's choice for a derived
    // document.
    static void installa();

    QString sModule;
    bool bCancel = false;

    // Copies the calling window's values, counts its selected lines and
    // shows the dialog modally; returns once it is hidden.
    void startMe(frmMovimento* m_FrmMov);
    cGeneraMovimento& modello() { return m_g; }
    cSceltaGeneraMovimento risultato() const { return m_g.risultato(); }

    void cmdOK_Click();
    void cmdAnnulla_Click();
    void cmdSelectAll_Click();
    void cmdSfoglia_Click(int Index);

    QLineEdit* txtTipoDocumento;
    QLabel* lblTipoDocumento;
    QLabel* lblOrigineCaption;
    QLineEdit* txtOrigine;
    QLabel* lblOrigine;
    QLabel* lblDestinazioneCaption;
    QLineEdit* txtDestinazione;
    QLabel* lblDestinazione;
    QLabel* lblSelectedRows;
    QPushButton* cmdOK;
    QPushButton* cmdAnnulla;
    QPushButton* cmdSelectAll;
    QPushButton* cmdSfoglia[4] = {nullptr, nullptr, nullptr, nullptr};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    // The search dialog with its "&Nuovo" button: the chosen key, 0 when
    // cancelled, -1 for "&Nuovo".
    virtual qint32 cerca(const QString& sSql);

private:
    void inizializzaControlli();
    void mostra();
    void leggi();

    cGeneraMovimento m_g;
    QPointer<frmMovimento> m_FrmMov;
    bool m_bCaricato = false;
    bool m_bAggiorna = false;
};
