#pragma once
// The wrapper of an option button: Up and Down move to the previous and
// next field without changing the group's choice, Enter to the next field.
// Look and font stay as the window set them.

#include <QObject>
#include <QPointer>
#include <QRadioButton>

class cOptionButton : public QObject
{
    Q_OBJECT
public:
    explicit cOptionButton(QObject* parent = nullptr);
    ~cOptionButton() override;

    QRadioButton* OptionButtonRef() const { return m_option; }
    void setOptionButtonRef(QRadioButton* mOptionButton);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QRadioButton> m_option;
    const QString m_modulo = QStringLiteral("cOptionButton");
};
