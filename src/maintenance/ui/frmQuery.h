#pragma once
// "Query": runs one statement typed by the administrator on the database
// and says only whether it ran. The text goes through the access object
// like every statement of the program, so the quote marker and the dialect
// marks work in it.

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

class frmQuery : public QWidget
{
    Q_OBJECT
public:
    explicit frmQuery(QWidget* parent = nullptr);

    void cmdExecute_Click();

private:
    QString m_modulo = QStringLiteral("frmQuery");
    QPlainTextEdit* txtMain = nullptr;
    QPushButton* cmdExecute = nullptr;
    QPushButton* cmdClose = nullptr;
};
