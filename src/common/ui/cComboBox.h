#pragma once
// The wrapper of a combo box: light yellow with the focus, white without;
// Enter moves to the next field unless NoTabSend. Other keys, the arrows
// included, keep their meaning in the list. Bind it first (setComboBoxRef).

#include <QComboBox>
#include <QObject>
#include <QPointer>

class cComboBox : public QObject
{
    Q_OBJECT
public:
    explicit cComboBox(QObject* parent = nullptr);
    ~cComboBox() override;

    QComboBox* ComboBoxRef() const { return m_combo; }
    // Binds the combo box: white background, bold font when UsaGrassetto.
    void setComboBoxRef(QComboBox* mComboBox);
    bool NoTabSend() const { return m_noTabSend; }
    void setNoTabSend(bool bNoTabSend) { m_noTabSend = bNoTabSend; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QComboBox> m_combo;
    bool m_noTabSend = false;
    const QString m_modulo = QStringLiteral("cComboBox");
};
