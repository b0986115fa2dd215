#pragma once
// How many characters a text column holds, read from the one description of
// the database (cSchema), so that a field of a window never takes more than
// its column keeps and a save never sends the database a text it refuses:
// the database's own refusal would name neither the field nor what to do.
//
// The windows limit their fields through the bindings built on this
// (common/ui/bLunghezzeCampi.h); the save routines that take texts from
// elsewhere (an import, a routine called directly) check them here before
// anything is written.

#include <QList>
#include <QString>

namespace lunghezze {

// The characters the column holds: 0 when it is not a text column of the
// main database (a number, a reference, a memo, an unknown name).
int lunghezzaColonna(const QString& sTabella, const QString& sColonna);
// The characters a window's field takes for the column: the field length of
// the description when it gives a shorter one (the product card's codes),
// else what the column holds; for a reference, what the code (CODICE) of
// the table it names takes (the field shows that code); 0 as above.
int lunghezzaCampo(const QString& sTabella, const QString& sColonna);
// The characters of a text as the fields count them (UTF-16 units: never
// fewer than the databases count).
int caratteri(const QString& s);

// A text about to be written into a column, with the field's name as the
// user knows it ("Descrizione", "Codice a Barre").
struct cTestoDaScrivere {
    QString sColonna;
    QString sCampo;
    QString sValore;
    // Where the field is, after its name (" della riga 3"); empty: nothing.
    QString sDove = QString();
};

// What is wrong with the first text that does not fit its column, as the
// middle of a sentence: «il campo «Codice» accetta al massimo 50
// caratteri, il testo ne ha 60»; empty when every text fits.
QString eccedenza(const QString& sTabella, const QList<cTestoDaScrivere>& testi);
// The message of a save refused for it: what happened, that nothing was
// saved, and what to do.
QString messaggioTroppoLungo(const QString& sEccedenza);
// The check before a save: shows the message (exclamation) and answers false
// when a text does not fit; true when all fit.
bool controllaLunghezze(const QString& sTabella, const QList<cTestoDaScrivere>& testi);
// The check of a document line's code and description (both programs write
// them into DettagliMovimento), the line named by its number in the grid.
bool controllaLunghezzeRiga(int iRiga, const QString& sCodice, const QString& sDescrizione);

} // namespace lunghezze
