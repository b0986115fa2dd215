#pragma once
// Small window-free routines shared by both programs: file tests, copies
// and deletions, the open and save file dialogs (through the message
// facade), the debug log, the program version and its comparison, the
// computer name, the stock reads, and the Windows-1252 text of list
// exports. Window helpers are in common/ui/bUtilitaUi.h.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <type_traits>

// --- Files ----------------------------------------------------------------

// The folder part of a path ("/a/b/c.txt" gives "/a/b"; a bare name gives "").
QString GetPathFromFile(const QString& sPath);
// True when a file (hidden ones included, folders not) of that name exists.
bool fileExist(const QString& sPath);
// True when a normal file matches: hidden files do not count; the name may
// hold the wildcards "*" and "?".
bool esisteFile(const QString& sPath);
// Deletes the file when esisteFile finds it; true when it was deleted.
bool cancellaFile(const QString& sPath);
// Copies the source onto the target, then deletes the source when
// bCancellaOrigine. The copy goes to a temporary file beside the target and
// takes its place only when complete, so a failed copy leaves the old
// target as it was; a source that is the target itself is left alone.
// False on any failure, silently.
bool copiaFile(const QString& sOrigine, const QString& sDestinazione, bool bCancellaOrigine = false);

// --- File dialogs ------------------------------------------------------------

// The dialog filter in Qt's form from the program's "Descrizione|*.ext|..."
// form ("File CSV standard (*.csv)|*.csv" gives "File CSV standard (*.csv)").
// A filter without "|" is taken as Qt's form already.
QString filtroDialogo(const QString& sFilter);
// The open dialog (the save dialog when bSave; several files when
// bMultiSelect, all of them in pFiles). The chosen file name, or an empty
// text when cancelled.
QString showFileDialog(bool bMultiSelect, const QString& sFilter, bool bSave, const QString& sTitolo = QString(),
                       QStringList* pFiles = nullptr);
// The open dialog proposing sFileName when it is not blank; the chosen
// path or an empty text.
QString apriFileDialog(const QString& sFilter, const QString& sFileName = QString());

// --- Logs, version, computer ----------------------------------------------------

// Appends "YYYYMMDD-HHMMSS text" to "debug.txt" in the program folder.
// Errors are ignored.
void scriviDebug(const QString& sTesto);
// The running program's version as major.minor.revision without leading
// zeros (1.09.0049 gives 1.9.49); the second form normalises a given text.
QString getVersion();
QString getVersion(const QString& sVersione);
// True when version B is later than version A (first three parts compared
// as numbers). A part missing where the comparison needs it is reported and
// gives false.
bool versionCompare(const QString& sVersioneA, const QString& sVersioneB);
// The computer's name.
QString getNomeComputer();

// --- Collections -----------------------------------------------------------------

// True when the collection holds a non-null object under the key.
template <class Collezione>
bool existsInCollection(const QString& sKey, const Collezione& collezione)
{
    const auto it = collezione.find(sKey);
    if (it == collezione.end())
        return false;
    using Valore = std::decay_t<decltype(it.value())>;
    if constexpr (std::is_constructible_v<bool, Valore>)
        return bool(it.value());
    else
        return false;
}

// --- Stock ---------------------------------------------------------------------

// The product's stock total (Prodotti.GIACENZA); 0 when there is no product.
double getGiacenzaProdotto(qint32 lRidProdotto);
// The product's stock in one warehouse: the sum of its stock layers there
// (one per unit cost); 0 when it has none.
double getGiacenzaProdottoMagazzino(qint32 lRidProdotto, const QVariant& vRidMagazzino);
// The same sum, told apart from a product that has no layer in that
// warehouse (nothing): the till shows the total stock for such a product.
// Nothing also after a failure (reported).
std::optional<double> getGiacenzaStratiMagazzino(qint32 lRidProdotto, qint32 lRidMagazzino);

// --- Encoding ----------------------------------------------------------------------

// The text in Windows-1252 (the code page of the exported lists); a
// character the code page lacks becomes "?".
QByteArray toWindows1252(const QString& sTesto);
// Windows-1252 bytes as text.
QString fromWindows1252(const QByteArray& dati);

// The first and the last day of the month of oggi: the default period of
// the statements and of the document finder.
QDate inizioMese(const QDate& oggi);
QDate fineMese(const QDate& oggi);
