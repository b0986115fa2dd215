#pragma once
// The wrapper of a text box: one keyboard and one look for the input fields
// of the back office. Enter and the Up/Down arrows move between fields, the
// box with the focus is light yellow (light grey when read-only), a box
// accepts only the keys of the kind of value it holds, and it puts its
// content into the standard form of its kind when it loses the focus (a
// date that does not exist is emptied, said so with "Data non valida", and
// the focus comes back to the box).
//
// A window creates one wrapper per box, binds it first (setTextBoxRef) and
// then sets its properties; setting the kind changes the bound box at once.
//
// Kinds (TypeFormat): 0 free text; 1 date; 2 integer; 3 amount; 4 time;
// 5 telephone; 6 digit code, left-aligned; 7 number shown as typed,
// right-aligned; 8 integer never blank; 9 amount never blank.

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;

class cTextBox : public QObject
{
    Q_OBJECT
public:
    enum Tipo : qint16 {
        Testo = 0, Data = 1, Intero = 2, Importo = 3, Ora = 4, Telefono = 5, Codice = 6, NumeroDestra = 7,
        InteroObbligatorio = 8, ImportoObbligatorio = 9
    };

    explicit cTextBox(QObject* parent = nullptr);
    ~cTextBox() override;

    // Setting a kind (or DateFormat while the kind is 1) that changes the
    // box, with no box bound, throws cErrore 91; a kind or case state
    // outside 16 bits throws cErrore 6.
    int TypeFormat() const { return m_typeFormat; }
    void setTypeFormat(int iTypeFormat);
    bool IsCodice() const { return m_isCodice; }
    void setIsCodice(bool bIsCodice) { m_isCodice = bIsCodice; }
    bool NoTabSend() const { return m_noTabSend; }
    void setNoTabSend(bool bNoTabSend) { m_noTabSend = bNoTabSend; }
    bool NoStartSelection() const { return m_noStartSelection; }
    void setNoStartSelection(bool bNoStartSelection) { m_noStartSelection = bNoStartSelection; }
    // The date pattern in the system's form ("DD/MM/YYYY").
    QString DateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString& sDateFormat);
    // Decimals of kinds 3 and 9; -1 leaves their content unformatted.
    qint16 DecimalPrecision() const { return m_decimalPrecision; }
    void setDecimalPrecision(qint16 iDecimalPrecision) { m_decimalPrecision = iDecimalPrecision; }
    QLineEdit* TextBoxRef() const { return m_box; }
    // Binds the box: white background, bold font when UsaGrassetto is set.
    void setTextBoxRef(QLineEdit* mTextBox);
    // Puts the content into the form of its kind; raises evtContentValidate.
    void contentValidate();
    bool SeparatoreMigliaia() const { return m_separatoreMigliaia; }
    void setSeparatoreMigliaia(bool mbMilesSeparator) { m_separatoreMigliaia = mbMilesSeparator; }
    // 1 typed letters become upper case, 2 lower case.
    int CaseState() const { return m_caseState; }
    void setCaseState(int iCaseState);
    bool ActionKeyReturn() const { return m_actionKeyReturn; }
    void setActionKeyReturn(bool bActionKeyReturn) { m_actionKeyReturn = bActionKeyReturn; }

Q_SIGNALS:
    // Enter in a box with IsCodice (the key still reaches the box).
    void evtCodiceKeyRetunr();
    // Enter in a box with ActionKeyReturn.
    void evtActionKeyRetunr();
    // End of contentValidate.
    void evtContentValidate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void staccaBox();
    QLineEdit* boxRichiesto() const;
    void applicaLunghezzaData();
    QString validaData(const QString& testo) const;
    // The message for a date that does not exist; the focus back to the box.
    void segnalaDataErrata();
    static QString validaOra(const QString& testo);
    bool gotFocus(QEvent* e);
    void keyDown(QKeyEvent* k);
    bool keyPress(QKeyEvent* k);

    qint16 m_typeFormat = 0;
    QString m_dateFormat = QStringLiteral("DD/MM/YYYY");
    qint16 m_decimalPrecision = 2;
    bool m_separatoreMigliaia = true;
    qint16 m_caseState = 0;
    bool m_isCodice = false;
    bool m_noTabSend = false;
    bool m_noStartSelection = false;
    bool m_actionKeyReturn = false;
    const QString m_modulo = QStringLiteral("cTextBox");
    QPointer<QLineEdit> m_box;
};
