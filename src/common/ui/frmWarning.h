#pragma once
// The error window: number, description, module and procedure, source, and
// on request the caller's extra information. "OK" continues, "Esci da
// Quarnelo" (or closing the window) leaves the program.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class frmWarning : public QDialog
{
    Q_OBJECT
public:
    explicit frmWarning(QWidget* parent = nullptr);

    // Fills the window and shows it modally; returns when it hides.
    void startMe(qint64 lNumErr, const QString& sDescrizione, const QString& sModulo, const QString& sRoutine,
                 const QString& sAdvanced, const QString& sOrigine, bool bCanContinue);
    // Fills the window without showing it.
    void fill(qint64 lNumErr, const QString& sDescrizione, const QString& sModulo, const QString& sRoutine,
              const QString& sAdvanced, const QString& sOrigine);

    // 1 continue, 0 leave; 0 until the user answers.
    int lAction = 0;
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

private:
    QLabel* lblNumero;
    QPlainTextEdit* txtDescrizione;
    QLineEdit* txtModulo;
    QLabel* lblOrigine;
    QLabel* Label7;
    QPlainTextEdit* txtAvanzate;
    QWidget* pctCommands;
    QPushButton* cmdOK;
    QPushButton* cmdAnnulla;
    QPushButton* cmdAvanzate;
    bool m_expanded = false;
};
