#pragma once
// Printing a document, shared by both programs. A document report never
// reads the company database: before each print preparaDocumentoStampa
// makes a print database of its own (an SQLite file with a name of its
// own, so that two prints on one machine never share a file) and fills it,
// in one transaction, with the header (its stored totals), the printed
// lines (bills of materials folded by the option TipoStampaDistinta), the
// VAT summary, the due dates and the logo row. The report then reads that
// file alone ("DSN=" + file).
//
// The document window's prints (printRecord, printElencoSpeciale) are in
// printing/ui/bStampaDocumento.h; the counter-sales client calls
// preparaDocumentoStampa with the parent-folder flag and the sub-number of
// a sale.

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

class cAdoSqlServer;
class cDatabaseFile;
class cRecordset;

// Builds the print database of the documents with these keys (their values
// are bound, never written into the statements; no key gives a print
// database without documents). bCartellaPadre puts the file in the
// parent folder of the program folder (the client beside the back office);
// iSottoNumero > 0 keeps only the lines of that sub-number (EXTRAPROG),
// whose totals and VAT summary the print shows; the rest of the header and
// the due dates stay whole. On success *sFileStampa is the new file,
// which the caller removes with rimuoviFileStampa when its report is done.
// False when the file cannot be made (the message "Si è verificato un
// errore durante la creazione del Documento di Stampa. [Rif: Creazione
// TEMP_DB]." has been shown) or a step failed (reported): no file is left.
bool preparaDocumentoStampa(const QList<qint32>& chiavi, bool bCartellaPadre, qint32 iSottoNumero,
                            QString* sFileStampa);

// The steps, each on the print database's access object inside the
// transaction preparaDocumentoStampa holds, for the same keys (and the
// lines of the sub-number iSottoNumero when it is above 0). True on
// success.
bool preparaIntestazioneStampa(cDatabaseFile& stampa, const QList<qint32>& chiavi);
bool preparaCorpoStampa(cDatabaseFile& stampa, const QList<qint32>& chiavi, qint32 iSottoNumero);
// The VAT summary of the printed lines of each document, by the document
// totals rule (prices with VAT for a document entered so and for a counter
// sale). With one sub-number printed the header's totals in the print
// database become those of the printed lines.
bool preparaRiepilogoIva(cDatabaseFile& stampa, const QList<qint32>& chiavi, qint32 iSottoNumero);
bool preparaScadenze(cDatabaseFile& stampa, const QList<qint32>& chiavi);
bool preparaLogo(cDatabaseFile& stampa);
// One row each: the header row, the parenthesised 28 values of a printed
// line, the instalment row.
bool scriviIntoMovimentiNewDB(cAdoSqlServer& stampa, const cRecordset& rs);
bool scriviIntoDettMovimNewDB(cAdoSqlServer& stampa, const QString& sValori);
bool scriviIntoScadenzeNewDB(cAdoSqlServer& stampa, const cRecordset& rs);

// A new print database of its own (from the template beside the program,
// else from the schema description), named
// "printdb-<computer>-<process>-<n>.db" so that no other print uses it, of
// this computer or of another one running the program from the same
// folder; files left by programs of this computer that stopped are removed
// first. bCartellaPadre: in the parent folder of the program folder. Empty
// when the file cannot be made.
QString creaFileStampa(bool bCartellaPadre = false);
// This computer's name as the print databases carry it (characters a file
// name cannot hold as "_").
QString computerFileStampa();

// Removes a print database made by preparaDocumentoStampa (with the
// journal files SQLite may leave beside it).
void rimuoviFileStampa(const QString& sFileStampa);

// Records today as the print date of a document never printed; a date
// already recorded stays. The document's print date after the call,
// invalid when the update failed (reported).
QDate updateDataStampa(qint32 lRid);
