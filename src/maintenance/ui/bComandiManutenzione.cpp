/*
 * Runs the database maintenance commands and opens the windows of the others. The commands that
 * work on the whole database first pass soloSQLite, then ask for consent, do the work under a wait
 * cursor and tell the outcome in a message box. Refusing a question or choosing no file ends a
 * command before anything is touched. Restore and structure update share one failure message,
 * since a restore may need an update too. Three windows are held in guarded pointers at file
 * level, so that a second call finds the open one.
 */
#include "bComandiManutenzione.h"

#include "frmBug_1_9_21.h"
#include "frmComputerList.h"
#include "frmQuery.h"
#include "frmRicalcolaCampiVuotiDettMovim.h"

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "maintenance/bAggiornaDB.h"
#include "maintenance/bManutenzione.h"
#include "platform/cMessages.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

namespace {

const QString CR = QStringLiteral("\r");

// The wait cursor for the length of a block. Qt keeps override cursors on a stack, so each one set
// must be restored once; the destructor does it on every way out. The handlers open an inner block
// for it, so the normal pointer is back before the result is shown.
class cClessidra
{
public:
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { QApplication::restoreOverrideCursor(); }
};

// Gate of the commands for the embedded database. On the other kinds it has already told the user
// why when it returns false, so the callers just return.
bool soloSQLite()
{
    if (ado().TipoServer() == cAdoSqlServer::Access)
        return true;
    MsgBox(kSoloSQLite, MsgButtons::Ok, MsgIcon::Information);
    return false;
}

// Tells where the error log of a failed structure update lies; used after a direct update and
// after a restore that needed one.
void messaggioAggiornamentoFallito()
{
    const QFileInfo fi(aggiornaDB::fileLogErrori());
    MsgBox(QStringLiteral("Aggiornamento DataBase non riuscito.") + CR + QStringLiteral("Per dettagli vedere il file [")
               + fi.absolutePath() + u'/' + fi.fileName() + u']',
           MsgButtons::Ok, MsgIcon::Critical);
}

// A QPointer turns null when its window is destroyed. The two repair windows are deleted on
// closing, so the next command builds a fresh one; the connection list has no such attribute and
// comes back as it was, with the list last filled.
QPointer<frmComputerList> gFrmComputerList;
QPointer<frmBug_1_9_21> gFrmBug_1_9_21;
QPointer<frmRicalcolaCampiVuotiDettMovim> gFrmRicalcolaCampi;

} // namespace

void mnuDBBackup_Click(QWidget*)
{
    if (!soloSQLite())
        return;
    const QString titolo = QStringLiteral("Backup DataBase");
    if (MsgBox(QStringLiteral("Eseguire il Backup del DataBase?"), MsgButtons::YesNo, MsgIcon::Question, titolo)
        != MsgResult::Yes)
        return;
    QString file = showFileDialog(false, manutenzione::kFiltroBackup, true);
    if (file.isEmpty())
        return;
    // A name typed without extension gets the backups' own: the restore
    // lists only those.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".qbf");
    // An existing file is replaced only by a complete, checked copy.
    if (QFileInfo::exists(file)
        && MsgBox(QStringLiteral("file: ") + file + QStringLiteral(" esistente.") + CR + QStringLiteral("Sovrascrivere?"),
                  MsgButtons::YesNo, MsgIcon::Exclamation, titolo)
            != MsgResult::Yes)
        return;
    if (MsgBox(QStringLiteral("Premere OK per avviare il Backup."), MsgButtons::OkCancel, MsgIcon::Information, titolo)
        != MsgResult::Ok)
        return;
    QString errore;
    bool ok;
    {
        cClessidra c;
        ok = manutenzione::eseguiBackup(gPath, file, &errore);
    }
    if (ok)
        MsgBox(QStringLiteral("Backup eseguito."), MsgButtons::Ok, MsgIcon::Information, titolo);
    else
        MsgBox(QStringLiteral("Non è stato possibile portare al termine il backup del DataBase!") + CR + errore,
               MsgButtons::Ok, MsgIcon::Critical, titolo);
}

void mnuRpristinaBackup_Click(QWidget*)
{
    if (!soloSQLite())
        return;
    const QString titolo = QStringLiteral("Ripristino Backup DataBase");
    if (MsgBox(QStringLiteral("Eseguire il Ripristino di un file di Backup del DataBase?"), MsgButtons::YesNo,
               MsgIcon::Question, titolo)
        != MsgResult::Yes)
        return;
    const QString file = showFileDialog(false, manutenzione::kFiltroBackup, false);
    if (file.isEmpty())
        return;
    if (MsgBox(QStringLiteral("Premere OK per rispristinare il Backup del DataBase."), MsgButtons::OkCancel,
               MsgIcon::Information, titolo)
        != MsgResult::Ok)
        return;
    QString errore;
    bool ok;
    // Starts true so that a restore that failed, or that needed no update, does not also report a
    // failed update.
    bool aggiornato = true;
    {
        cClessidra c;
        ok = manutenzione::ripristinaBackup(gPath, file, &errore);
        if (ok) {
            // A backup of an older structure is brought up to date at once.
            if (!aggiornaDB::differenze(ado()).isEmpty())
                aggiornato = aggiornaDB::UpdateAccessDataBase(ado());
            // Comes after the structure update, so that the options are loaded from the structure
            // in its final state. It runs even when that update failed.
            caricaOpzioni();
        }
    }
    if (ok)
        MsgBox(QStringLiteral("Ripristino Backup eseguito."), MsgButtons::Ok, MsgIcon::Information, titolo);
    else
        MsgBox(QStringLiteral("Non è stato possibile portare al termine il Ripristino del backup del DataBase!") + CR
                   + errore,
               MsgButtons::Ok, MsgIcon::Critical, titolo);
    // A second message, because the restore can succeed while the update after it fails: the data
    // is then back, but in the older structure.
    if (ok && !aggiornato)
        messaggioAggiornamentoFallito();
}

void mnuDBCompact_Click(QWidget*)
{
    if (!soloSQLite())
        return;
    const QString titolo = QStringLiteral("Compattazione DataBase");
    if (MsgBox(QStringLiteral("Compattare il DataBase?"), MsgButtons::YesNo, MsgIcon::Question, titolo) != MsgResult::Yes)
        return;
    if (MsgBox(QStringLiteral("Premere OK per avviare la compattazione."), MsgButtons::OkCancel, MsgIcon::Information,
               titolo)
        != MsgResult::Ok)
        return;
    QString errore;
    bool ok;
    {
        cClessidra c;
        ok = manutenzione::compattaDataBase(gPath, &errore);
    }
    if (ok)
        MsgBox(QStringLiteral("Compattazione eseguita."), MsgButtons::Ok, MsgIcon::Information, titolo);
    else
        MsgBox(QStringLiteral("Non è stato possibile portare al termine la compattazione del DataBase!") + CR + errore,
               MsgButtons::Ok, MsgIcon::Critical, titolo);
}

void mnuUpdateDB_Click(QWidget*)
{
    if (!soloSQLite())
        return;
    if (MsgBox(QStringLiteral("Aggiornare il DataBase?"), MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    bool ok;
    {
        // The update runs on the open connection of ado(), while backup, restore and compaction
        // are given the path in gPath.
        cClessidra c;
        ok = aggiornaDB::UpdateAccessDataBase(ado());
    }
    if (ok)
        MsgBox(QStringLiteral("Aggiornamento DataBase termianto."), MsgButtons::Ok, MsgIcon::Information);
    else
        messaggioAggiornamentoFallito();
}

void mnuComputerList_Click(QWidget* parent)
{
    // The parent counts just when the window is built; later calls bring the existing one to the
    // front, even if it was hidden or covered.
    if (!gFrmComputerList)
        gFrmComputerList = new frmComputerList(parent);
    gFrmComputerList->show();
    gFrmComputerList->raise();
    gFrmComputerList->activateWindow();
}

void mnuQuery_Click(QWidget* parent)
{
    // Each call opens another window, so several statements can be kept side by side. No pointer
    // is held: the window deletes itself on closing.
    auto* f = new frmQuery(parent);
    f->show();
}

void mnuPatch1_9_21_Click(QWidget* parent)
{
    if (!gFrmBug_1_9_21)
        gFrmBug_1_9_21 = new frmBug_1_9_21(parent);
    // The call returns when the dialog is closed, and the dialog is deleted then, so the next
    // opening starts again with the button on "Esegui".
    gFrmBug_1_9_21->exec();
}

void mnuRipristinaCampiDB_Click(QWidget* parent)
{
    if (!gFrmRicalcolaCampi)
        gFrmRicalcolaCampi = new frmRicalcolaCampiVuotiDettMovim(parent);
    gFrmRicalcolaCampi->startMe();
}
