#pragma once
// "Documenti Genrati": the documents a conversion has just generated. The
// user opens each one in a document window (button 0 or a double click)
// or prints the ticked ones, each with the report of its type on the
// printer stored for its type. The program has one such window; the
// conversion wizard opens it when the user asks to see what it made.

#include <QWidget>

class QMdiArea;
class QPushButton;
class cListView;

class frmElencoDocGenerati : public QWidget
{
    Q_OBJECT
public:
    // The program's window, made on first use (in mdi, or in the main
    // window's area when none is given).
    static frmElencoDocGenerati* instance(QMdiArea* mdi = nullptr);
    ~frmElencoDocGenerati() override;

    // Shows the window and lists the documents of the key list (each key
    // followed by ",", as the conversion writes it).
    void startMe(const QString& sRidDocGenerati);
    void eseguiRicerca(const QString& sRidDocGenerati);
    void formattaLista();
    // Opens the selected document in a new document window.
    void visualizzaDocumenti();
    // Prints the ticked documents in list order.
    void printReport();

    cListView* lswElenco = nullptr;
    QPushButton* cmdCommand[3] = {};

private:
    explicit frmElencoDocGenerati(QMdiArea* mdi);
    void cmdCommand_Click(int index);
};
