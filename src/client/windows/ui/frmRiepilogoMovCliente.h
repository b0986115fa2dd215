#pragma once
// "Riepilogo Movimenti di Magazzino per Cliente": a customer's document
// lines of a period. The opener owns the window: it calls startMe, reads
// the results and then deletes it.

#include <QDialog>

namespace client {

class frmRiepilogoMovCliente : public QDialog
{
    Q_OBJECT
public:
    explicit frmRiepilogoMovCliente(QWidget* parent = nullptr);
    ~frmRiepilogoMovCliente() override;

    // Shows the window modally over mForm for customer lIDContropartita;
    // returns when it is hidden.
    void startMe(qint32 lIDContropartita, QWidget* mForm);

    // The results: the chosen line's document, sale sub-number and line;
    // -1 when none was chosen.
    qint32 lIDMovimento = -1;
    qint32 lExtraProg = -1;
    qint32 lIDDettaglio = -1;
};

} // namespace client
