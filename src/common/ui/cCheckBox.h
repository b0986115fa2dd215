#pragma once
// The wrapper of a check box: Up and Down move to the previous and next
// field, Enter to the next one. Look and font stay as the window set them.

#include <QCheckBox>
#include <QObject>
#include <QPointer>

class cCheckBox : public QObject
{
    Q_OBJECT
public:
    explicit cCheckBox(QObject* parent = nullptr);
    ~cCheckBox() override;

    QCheckBox* CheckBoxRef() const { return m_check; }
    void setCheckBoxRef(QCheckBox* mCheckBox);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QCheckBox> m_check;
    const QString m_modulo = QStringLiteral("cCheckBox");
};

// A check box named sNome with its wrapper, owned by proprietario.
QCheckBox* creaCheckBox(QObject* proprietario, const char* sNome, const QString& sTesto);
