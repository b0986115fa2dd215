/*
 * Exports lists to text files, places windows, moves the focus and drives combo boxes and grids.
 * Each esportaListView overload gathers the shown columns and their captions, then passes
 * esportaRighe a producer that hands over the rows one at a time; choosing the file, quoting,
 * encoding and messages happen there only. The combo box functions share the item data that
 * fillComboBox stores and setListindexByItemData searches. Column widths make a round trip through
 * listaToStringa and stringaToLista. Null controls are tolerated by the public functions, mostly
 * by doing nothing.
 */
#include "bUtilitaUi.h"

#include "bFinestre.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bUtilita.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "platform/ui/cGrid.h"
#include "platform/ui/cListView.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QTableView>
#include <QTreeView>
#include <functional>
#include <QUrl>

namespace {

const QString kModuloComune = QStringLiteral("bQuarneloCommon");

// The hourglass for the life of the object.
class cClessidra
{
public:
    // Qt keeps override cursors on a stack, so this must be matched by exactly one restore; nested
    // objects then work too.
    cClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~cClessidra() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor twice for one setting, so copying is ruled out.
    cClessidra(const cClessidra&) = delete;
    cClessidra& operator=(const cClessidra&) = delete;
};

// The name of the window a control belongs to: the record window inside
// the MDI area, or the top-level window.
QString nomeFinestra(const QWidget* w)
{
    // The search starts at the parent, never at w itself. Inside an MDI area it stops at the
    // widget directly within the frame, so the name is the content's and not the frame's. Without
    // a match the name is empty.
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (p->isWindow() || qobject_cast<const QMdiSubWindow*>(p->parentWidget()))
            return p->objectName();
    }
    return QString();
}

// Looks first for the main window that owns frm's MDI area, then for a top-level one named
// frmMain, then takes the first other main window found. The frm pointer must not be null; the
// result may be.
QMainWindow* finestraPrincipale(QWidget* frm)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frm->parentWidget()); sub && sub->mdiArea())
        if (auto* mw = qobject_cast<QMainWindow*>(sub->mdiArea()->window()))
            return mw;
    QMainWindow* primo = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* mw = qobject_cast<QMainWindow*>(w);
        if (!mw || mw == frm)
            continue;
        if (mw->objectName() == QLatin1String("frmMain"))
            return mw;
        if (!primo)
            primo = mw;
    }
    return primo;
}

} // namespace

// ---------------------------------------------------------------------------
// Export

QString campoEsportato(const QString& testo)
{
    if (!testo.contains(u';') && !testo.contains(u'"') && !testo.contains(u'\r') && !testo.contains(u'\n'))
        return testo;
    // The copy is needed because replace changes the string in place. For example a;"b" becomes
    // "a;""b""".
    return u'"' + QString(testo).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

namespace {

// A field and its ";" added to a line being written, quoted as
// campoEsportato quotes it, without a copy when it needs no quotes.
void aggiungiCampo(QString& testo, const QString& c)
{
    bool quota = false;
    for (const QChar ch : c) {
        const char16_t u = ch.unicode();
        if (u == u';' || u == u'"' || u == u'\r' || u == u'\n') {
            quota = true;
            break;
        }
    }
    if (quota)
        testo += campoEsportato(c);
    else
        testo += c;
    // The separator follows the last field as well: A and B give A;B; before the line end.
    testo += u';';
}

// The export of a list: the captions of its shown columns and the texts of
// its rows, handed over one row at a time by produci (false: a read failed,
// already reported). The file is written as the rows come, a block at a
// time, so that a long list never stands whole in memory as text.
void esportaRighe(const QStringList& intestazioni,
                  const std::function<bool(const std::function<void(const QStringList&)>&)>& produci,
                  const QString& sFilter)
{
    const QString file = showFileDialog(false, sFilter, true);
    if (file.isEmpty())
        return;
    // Asked before the file is opened, because opening it with Truncate already empties it.
    if (fileExist(file)
        && MsgBox(QStringLiteral("File già esistente. Sovrascrivere?"), MsgButtons::YesNo, MsgIcon::Question)
            == MsgResult::No)
        return;

    bool scritto = false;
    bool letto = true;
    QString errore;
    {
        // The enclosing block ends the hourglass before the messages below are shown, and closes
        // the file by then as well.
        cClessidra clessidra;
        const QString crlf = QStringLiteral("\r\n");
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            errore = f.errorString();
        } else {
            scritto = true;
            QString testo;
            const auto scarica = [&] {
                // After a failed write nothing more goes to the file, so errore keeps the text of
                // the first failure.
                if (!scritto)
                    return;
                const QByteArray dati = toWindows1252(testo);
                // A write that takes fewer bytes than given counts as a failure too. The
                // comparison is with the converted bytes, not with the characters of testo.
                scritto = f.write(dati) == dati.size();
                if (!scritto)
                    errore = f.errorString();
                testo.resize(0); // keeps the block for the next rows
            };
            // Room for a block of 1,048,576 characters plus 4096 for the row that takes it past
            // that mark, so the text rarely has to grow.
            testo.reserve((1 << 20) + 4096);
            for (const QString& c : intestazioni)
                aggiungiCampo(testo, c);
            testo += crlf;
            letto = produci([&](const QStringList& riga) {
                for (const QString& c : riga)
                    aggiungiCampo(testo, c);
                testo += crlf;
                // Tested only after a whole row, so a block always ends at a line end.
                if (testo.size() >= (1 << 20))
                    scarica();
            });
            // Writes the last, partly filled block; for a short or empty list this is the only
            // write, header included.
            scarica();
            // QFile buffers what it is given, so an error such as a full disk may appear only
            // here. It must be caught before close, whose outcome is not looked at.
            if (scritto && !f.flush()) {
                scritto = false;
                errore = f.errorString();
            }
            f.close();
        }
    }
    if (!scritto) {
        segnalaErrore(75, QStringLiteral("Errore di accesso al percorso/file: ") + errore, programTitle(),
                      kModuloComune, QStringLiteral("Err_esportaListView"));
        return;
    }
    // A failed read was reported by the producer, so only the completion message is left out; the
    // rows written before it stay in the file.
    if (letto)
        msgInformazione(QStringLiteral("Esportazione Completata."));
}

// The rows of a list that holds all of them.
std::function<bool(const std::function<void(const QStringList&)>&)> righeDa(int iRighe,
                                                                            std::function<QStringList(int)> riga)
{
    // The row function is copied, but those passed in refer to their caller's local variables.
    // That holds because esportaRighe calls the producer before it returns; the producer must not
    // be kept for later.
    return [iRighe, riga](const std::function<void(const QStringList&)>& scrivi) {
        for (int r = 0; r < iRighe; ++r)
            scrivi(riga(r));
        return true;
    };
}

} // namespace

void esportaListView(cListView* lsw, const QString& sFilter)
{
    if (!lsw)
        return;
    QList<int> colonne;
    QStringList intestazioni;
    // Both lists grow together, so the captions and the texts of each row come out in the same
    // column order.
    for (int c = 0; c < lsw->columnCount(); ++c)
        if (lsw->columnWidth(c) > 0) {
            colonne << c;
            intestazioni << lsw->columnCaption(c);
        }
    esportaRighe(intestazioni, righeDa(lsw->rowCount(), [&](int r) {
        QStringList t;
        const QTreeWidgetItem* item = lsw->row(r);
        for (int c : colonne)
            t << item->text(c);
        return t;
    }), sFilter);
}

void esportaListView(QTreeView* lsw, const QString& sFilter)
{
    if (!lsw || !lsw->model())
        return;
    const QAbstractItemModel* m = lsw->model();
    QList<int> colonne;
    QStringList intestazioni;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!lsw->isColumnHidden(c) && lsw->columnWidth(c) > 0) {
            colonne << c;
            intestazioni << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        }
    // Indexes are built without a parent, so only the top-level rows of the tree are exported.
    esportaRighe(intestazioni, righeDa(m->rowCount(), [&](int r) {
        QStringList t;
        for (int c : colonne)
            t << m->data(m->index(r, c), Qt::DisplayRole).toString();
        return t;
    }), sFilter);
}

void esportaListView(QTableView* lsw, const QString& sFilter, const cTutteLeRighe& tutteLeRighe)
{
    if (!lsw || !lsw->model())
        return;
    const QAbstractItemModel* m = lsw->model();
    QList<int> colonne;
    QStringList intestazioni;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!lsw->isColumnHidden(c) && lsw->columnWidth(c) > 0) {
            colonne << c;
            intestazioni << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        }
    if (tutteLeRighe) {
        // Joins two kinds of row function: esportaRighe's returns nothing, the one tutteLeRighe
        // calls must return a bool, so it answers true for every row. The result of tutteLeRighe
        // itself tells esportaRighe whether the reading succeeded.
        esportaRighe(intestazioni, [&](const std::function<void(const QStringList&)>& scrivi) {
            return tutteLeRighe(colonne, [&](const QStringList& t) {
                scrivi(t);
                return true;
            });
        }, sFilter);
        return;
    }
    esportaRighe(intestazioni, righeDa(m->rowCount(), [&](int r) {
        QStringList t;
        for (int c : colonne)
            t << m->data(m->index(r, c), Qt::DisplayRole).toString();
        return t;
    }), sFilter);
}

// ---------------------------------------------------------------------------
// Windows and controls

void apriPaginaWeb(const QString& sIndirizzo)
{
    // An address typed without a scheme gets one here, such as http, while an absolute path
    // becomes a file address, which the test below turns away.
    const QUrl url = QUrl::fromUserInput(sIndirizzo.trimmed());
    const QString schema = url.scheme().toLower();
    // Only pages and mail: an address must never start a program.
    if (!url.isValid() || (schema != QLatin1String("http") && schema != QLatin1String("https")
                           && schema != QLatin1String("mailto")))
        return;
    QDesktopServices::openUrl(url);
}

void CenterForm(QWidget* frm, int& lOffset, QWidget* mainWindow)
{
    if (!frm)
        return;
    QWidget* principale = mainWindow ? mainWindow : finestraPrincipale(frm);
    if (!principale || principale == frm)
        return;
    // With a status bar of 22 pixels and a toolbar of 38, the offset becomes 60 - 20 = 40. It is
    // stored in the caller's variable, so a later call with that variable uses it as it is.
    if (lOffset == -1) {
        int altezze = 0;
        if (auto* sb = principale->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
            altezze += sb->height();
        auto* tb = principale->findChild<QToolBar*>(QStringLiteral("tlbMain"));
        if (!tb)
            tb = principale->findChild<QToolBar*>();
        if (tb)
            altezze += tb->height();
        lOffset = altezze - twips(300);
    }
    // The window moved is the MDI frame around a child window. A maximised
    // or minimised frame has the place the area gives it: moved, it would
    // leave the area's corner for half outside it.
    auto* sub = qobject_cast<QMdiSubWindow*>(frm->parentWidget());
    // The caller may pass either the content of an MDI frame or the frame itself.
    if (!sub)
        sub = qobject_cast<QMdiSubWindow*>(frm);
    if (sub && (sub->isMaximized() || sub->isMinimized()))
        return;
    QWidget* mobile = sub ? static_cast<QWidget*>(sub) : frm;
    const QSize fuori = principale->frameGeometry().size();
    const QSize dentro = sub ? sub->size() : frm->frameGeometry().size();
    const int sinistra = std::max(0, (fuori.width() - dentro.width()) / 2 - twips(120));
    // In a main window of 1000 x 800, a window of 600 x 400 with offset 40 gets left 200 - 8 = 192
    // and top 200 - 40 - 26 = 134.
    const int alto = std::max(0, (fuori.height() - dentro.height()) / 2 - lOffset - twips(400));
    // A top-level window moves in screen coordinates, so the main window's corner is added; a
    // child moves relative to its parent.
    if (mobile->isWindow())
        mobile->move(principale->frameGeometry().topLeft() + QPoint(sinistra, alto));
    else
        mobile->move(sinistra, alto);
}

void setFocusSafe(QWidget* ctl)
{
    // isVisible is also false while a parent is hidden, so a control in a window not shown yet
    // does not get the focus.
    if (ctl && ctl->isEnabled() && ctl->isVisible() && ctl->focusPolicy() != Qt::NoFocus)
        ctl->setFocus();
}

void spostaFocus(QWidget* from, bool bAvanti)
{
    if (!from)
        return;
    // The key goes through the control's normal event handling, so one that uses Tab itself may
    // keep it. sendEvent delivers at once and does not take ownership, which is why the event can
    // live on the stack.
    QKeyEvent tasto(QEvent::KeyPress, bAvanti ? Qt::Key_Tab : Qt::Key_Backtab,
                    bAvanti ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(from, &tasto);
}

bool existsInCollection(const QString& sKey, const cListView* lsw)
{
    return lsw && lsw->hasKey(sKey);
}

// ---------------------------------------------------------------------------
// Combo boxes

void fillComboBox(const QString& sSql, QComboBox* cmb)
{
    if (!cmb)
        return;
    // Cleared before the query, so that without a recordset the box ends up empty and does not
    // keep old entries.
    cmb->clear();
    RecordsetPtr rs = ado().getNewRecordset(
        sSql, gNomeModulo + QStringLiteral(".fillComboBox > ") + nomeFinestra(cmb) + u'.' + cmb->objectName());
    // Stays -1 when no row is marked; setting that index at the end undoes the selection Qt makes
    // by itself when the first entry is added.
    int daSelezionare = -1;
    for (; rs && !rs->isEOF(); rs->MoveNext()) {
        cmb->addItem(testoItaliano(rs->value(1)));
        const int i = cmb->count() - 1;
        const double chiave = rs->value(0).toDouble();
        // A key of 0 or less leaves the entry without item data.
        if (chiave > 0)
            cmb->setItemData(i, qint32(chiave));
        if (rs->fieldCount() >= 3 && getBoolByChek(rs->value(2)))
            daSelezionare = i;
    }
    chiudiRecordset(rs);
    ado().disconnect();
    // A combo box shows no entry until one is chosen.
    cmb->setCurrentIndex(daSelezionare);
}

void setListindexByItemData(QComboBox* cmb, qint32 lValue)
{
    if (!cmb)
        return;
    for (int i = 0; i < cmb->count(); ++i) {
        // An entry without item data reads as 0, so lValue 0 selects the first such entry.
        if (cmb->itemData(i).toInt() == lValue) {
            cmb->setCurrentIndex(i);
            return;
        }
    }
}

void autoCompletaCombo(QComboBox* cmb, short& KeyAscii, int& lPosizione)
{
    if (!cmb || KeyAscii == 8 || KeyAscii == 13 || KeyAscii == 0)
        return;
    QLineEdit* le = cmb->lineEdit();
    if (!le)
        return;
    // The character is inserted here, replacing any selected text, because the key is consumed
    // below and the box will not insert it itself.
    le->insert(QString(QChar(char16_t(KeyAscii))));
    int pos = le->cursorPosition();
    // A remembered position other than 0 takes the place of the caret, and so decides how many
    // characters are matched.
    if (lPosizione != 0) {
        le->setCursorPosition(lPosizione);
        pos = lPosizione;
    }
    const QString digitato = le->text();
    const QString inizio = digitato.left(pos);
    int trovato = -1;
    for (int i = 0; i < cmb->count(); ++i) {
        if (cmb->itemText(i).startsWith(inizio, Qt::CaseInsensitive)) {
            trovato = i;
            break;
        }
    }
    // Choosing an entry puts its full text in the edit field; index -1 can clear it, hence the
    // typed text is put back.
    cmb->setCurrentIndex(trovato);
    if (trovato < 0)
        le->setText(digitato); // no entry: what was typed stays
    const int lunghezza = le->text().size();
    le->setCursorPosition(lunghezza);
    // Selects the completed part so that the next key replaces it: r typed with an entry Roma
    // shows Roma with oma selected, and a following o gives Ro before the next search. The minimum
    // keeps the count from going below 0 when the position lies past the end of the text.
    le->cursorBackward(true, lunghezza - std::min(pos, lunghezza));
    lPosizione = 0;
    KeyAscii = 0;
}

// ---------------------------------------------------------------------------
// Lists and grids

void orderListView(cListView* lsw, int iColonna)
{
    if (lsw)
        lsw->toggleSort(iColonna);
}

void orderVbaList(cGrid* grd, int lColonna)
{
    if (!grd)
        return;
    const cGrid::SortState stato = grd->columnSortState(lColonna);
    const Qt::SortOrder ordine = stato == cGrid::SortState::Crescente ? Qt::DescendingOrder : Qt::AscendingOrder;
    cClessidra clessidra;
    grd->sortOnColumn(lColonna, ordine);
}

bool clipFlexGrid(cGrid* grd, const QString& sClip, int lRow1, int lCol1, int lRow2, int lCol2)
{
    // A null grid is reported with the same error as a block that does not fit.
    if (grd && grd->fillBlock(sClip, lRow1, lCol1, lRow2, lCol2))
        return true;
    segnalaErrore(30009, QStringLiteral("Valore di riga o di colonna non valido"), programTitle(), gNomeModulo,
                  QStringLiteral("clipFlexGrid"));
    return false;
}

QString listaToStringa(const cGrid* grd)
{
    QString r;
    for (int c = 0; grd && c < grd->cols(); ++c)
        r += QString::number(grd->colWidth(c)) + u'|';
    return r;
}

void stringaToLista(cGrid* grd, const QString& sLista)
{
    if (!grd)
        return;
    // For example 1200|800| splits into three parts, the last one empty, and gives two widths;
    // without the final bar the 800 would be dropped.
    const QStringList parti = sLista.split(u'|');
    // The part after the last "|" is not a width.
    const qsizetype n = parti.size() - 1;
    // Every part is checked before any width is set, so an error leaves the grid as it was. Fewer
    // widths than columns leave the remaining columns unchanged.
    QList<int> larghezze;
    for (qsizetype i = 0; i < n; ++i) {
        if (i >= grd->cols())
            throw cErrore(381, QStringLiteral("Indice della matrice di proprietà non valido"),
                          QStringLiteral("stringaToLista"));
        bool ok = false;
        const int l = parti[i].trimmed().toInt(&ok);
        if (!ok)
            throw cErrore(13, QStringLiteral("Tipo non corrispondente"), QStringLiteral("stringaToLista"));
        larghezze << l;
    }
    for (qsizetype i = 0; i < larghezze.size(); ++i)
        grd->setColWidth(int(i), larghezze[i]);
}
