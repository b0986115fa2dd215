#pragma once
// The information box: an information text with its picture, optionally a
// link to the product's web page, and the check box "Non visualizzare più
// questo messaggio", whose state is stored per user (back office settings,
// section "Options") under the key the caller gives, "1" ticked and "0"
// not, whenever the box closes. The caller reads that key before showing
// the box again, so that a user can silence a recurring notice.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

// The product's page on the maker's web site.
inline const QString kUrlProdotto = QStringLiteral("https://www.tolvexa.it/quarnelo");

class frmMessageAdv : public QDialog
{
    Q_OBJECT
public:
    explicit frmMessageAdv(QWidget* parent = nullptr);

    // Shows the box modally with the message; the link only when bUrl.
    // Returns when the box is closed.
    void startMe(const QString& m_sRegKey, const QString& sMsg, bool bUrl = false);
    // Fills the box without showing it.
    void prepara(const QString& m_sRegKey, const QString& sMsg, bool bUrl = false);

    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* imgInfo;
    QLabel* lblInfo;
    QWidget* pctUrl;
    QLabel* lblUrl;
    QCheckBox* chkDontShow;
    QPushButton* cmdOk;
    QString m_sRegKey;
};
