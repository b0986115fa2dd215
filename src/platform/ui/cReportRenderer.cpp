/*
 * Lays a report out into pages of positioned items and paints those pages on a printer, a PDF or
 * an image. The layout walks the rows of the main view, turns each visible band into items
 * measured in millimetres, and places them down the page, opening new pages as the body fills up.
 * Subreports go through the same walk recursively and share the page cursor. Text is measured on
 * one fixed reference device, and painting only scales the finished positions to the dots of the
 * target. The page total and the exact barcode dots are settled at painting, when they are known.
 */
#include "cReportRenderer.h"

#include "platform/cEan13.h"
#include "platform/cRtf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

using E = cReportElement;
constexpr double kDpi = cReportDocument::kLayoutDpi;

// The device text is measured on while laying out: the same resolution
// for every output, so that a page breaks the same way on paper, in a PDF
// and on screen.
const QPaintDevice* refDevice()
{
    // Built once and kept, since text layouts hold on to the pointer. One pixel is enough: only
    // the resolution is read, given in dots per metre (an inch is 0.0254 m).
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(kDpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return &img;
}

double pxToMm(double px) { return px * 25.4 / kDpi; }
double mmToPx(double mm) { return mm * kDpi / 25.4; }

QString normaliseBreaks(QString s)
{
    // The pair goes first; replacing the single carriage return first would turn one Windows line
    // end into two breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

// Used when measuring, when splitting and when painting, so the same HTML, font and width give the
// same lines each time. A change made for one of the three alone would move the cuts into the
// middle of lines.
void setupRich(QTextDocument& d, const QString& html, const QFont& f, double widthMm)
{
    d.documentLayout()->setPaintDevice(const_cast<QPaintDevice*>(refDevice()));
    d.setDocumentMargin(0);
    d.setDefaultFont(f);
    d.setHtml(html);
    d.setTextWidth(mmToPx(widthMm));
}

// Where a rich text may be cut: the bottom of each of its lines, in mm.
QVector<double> richBreaks(QTextDocument& d)
{
    QVector<double> out;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        // A line's y counts from its own block, so the block's top is added to get a position in
        // the whole text.
        const QRectF br = d.documentLayout()->blockBoundingRect(b);
        const QTextLayout* l = b.layout();
        if (!l)
            continue;
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            out << pxToMm(br.top() + line.y() + line.height());
        }
    }
    return out;
}

QImage readImage(QIODevice* dev)
{
    QImageReader r(dev);
    // Pictures from the data have no file name to tell their format, so the content decides. A
    // picture that cannot be read comes back as a null image.
    r.setDecideFormatFromContent(true);
    r.setAutoTransform(true);
    return r.read();
}

int hAlignFlag(E::HAlign a)
{
    switch (a) {
    case E::HAlign::Center: return Qt::AlignHCenter;
    case E::HAlign::Right: return Qt::AlignRight;
    case E::HAlign::Justify: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

int vAlignFlag(E::VAlign a)
{
    switch (a) {
    case E::VAlign::Middle: return Qt::AlignVCenter;
    case E::VAlign::Bottom: return Qt::AlignBottom;
    default: return Qt::AlignTop;
    }
}

// An empty name gives an invalid colour, which the callers test with isValid() to mean that no
// colour was asked for.
QColor colorOf(const QString& s) { return s.isEmpty() ? QColor() : QColor(s); }

// Does one layout of one run. Band items are first built with y counted from the band's top, then
// moved to the page by addItems; m_y is the next free position on the current page. It keeps
// references to the run and the document, so both must outlive it.
class Layouter
{
public:
    Layouter(const cReportRun& run, cReportDocument& doc, int orientation)
        : m_run(run), m_def(run.definition()), m_doc(doc)
    {
        // Orientation 0 takes the report's own; 1 and 2 override it. The document gets the page
        // size as seen when reading, so landscape swaps width and height here.
        const int o = orientation == 0 ? (m_def.orientation == cReportDefinition::Landscape ? 2 : 1) : orientation;
        m_doc.orientation = o;
        const QSizeF paper = m_def.paperSize;
        m_doc.pageSize = o == 2 ? QSizeF(paper.height(), paper.width()) : paper;
        m_doc.title = m_def.name;
    }

    bool run(QString* error)
    {
        m_main = m_run.mainView();
        const double footer = m_def.pageFooter.present ? m_def.pageFooter.height : 0;
        // Room for the footer is kept on every page by its designed height, even on a page where
        // its condition hides it.
        m_bodyBottom = m_doc.pageSize.height() - m_def.marginBottom - footer;
        m_left = m_def.marginLeft;
        newPage();
        flow(*m_main, m_left, true);
        finishPage();
        *error = m_error;
        return m_error.isEmpty();
    }

private:
    const cReportRun& m_run;
    const cReportDefinition& m_def;
    cReportDocument& m_doc;
    QString m_error;
    std::unique_ptr<cReportView> m_main;
    // Millimetres from the page's edges. The body top is set anew for each page, as the page
    // header can grow or be hidden.
    double m_y = 0, m_bodyTop = 0, m_bodyBottom = 0, m_left = 0;
    // True once body content stands on the page. It guards the page breaks: on a page still empty,
    // moving on would gain nothing and could repeat without end.
    bool m_pageHasBody = false;
    int m_mainPos = -1;  // the row being printed
    int m_mainLast = -1; // the last row printed on the page
    // The views being printed now, outermost first, not owned. A page break inside a subreport
    // must give the new number to the reports around it as well.
    std::vector<const cReportView*> m_active;
    // The next free column in a row of columns; 0 means that no row is open. While one is open,
    // m_y still stands at its top and m_rowH holds its tallest cell so far.
    int m_col = 0;
    double m_rowTop = 0, m_rowH = 0;
    QHash<QString, int> m_fontIndex;
    // A picture that failed to load is kept too, as a null image, so it is tried once per layout.
    QHash<QString, QImage> m_fileImages;
    QHash<QByteArray, QImage> m_blobImages;

    // --- pages -------------------------------------------------------------

    void newPage()
    {
        // The old page's footer must be placed before the new page is appended, because addItems
        // writes to the last page.
        if (!m_doc.pages.isEmpty())
            finishPage();
        m_doc.pages.append(cReportPage());
        const int pn = int(m_doc.pages.size());
        // The number has to be known before the header below is evaluated, as its fields may show
        // it.
        m_main->setPage(pn);
        for (const cReportView* v : m_active)
            v->setPage(pn);
        m_y = m_def.marginTop;
        m_pageHasBody = false;
        m_col = 0;
        if (m_def.pageHeader.present) {
            const int saved = m_main->position();
            // The header shows the row being printed, or the first before any row is reached. With
            // no rows the limit is -1, the position for no row. The former position is put back
            // afterwards, since a break can come in the middle of a row.
            m_main->setPosition(qMin(m_mainPos < 0 ? 0 : m_mainPos, m_main->size() - 1));
            if (m_main->test(m_def.pageHeader.visible)) {
                double h = 0;
                QVector<cReportItem> items = emitBand(m_def.pageHeader, *m_main, m_left, &h);
                addItems(items, m_y);
                m_y += h;
            }
            m_main->setPosition(saved);
        }
        m_bodyTop = m_y;
    }

    void finishPage()
    {
        if (!m_def.pageFooter.present)
            return;
        const int saved = m_main->position();
        // The footer belongs to the last row finished on this page. If row 7 does not fit and
        // opens a new page, the footer of the old page shows row 6 and the new header row 7. When
        // no row was finished here, the row in progress is used.
        const int pos = m_mainLast >= 0 ? m_mainLast : m_mainPos;
        m_main->setPosition(qMin(pos < 0 ? 0 : pos, m_main->size() - 1));
        if (m_main->test(m_def.pageFooter.visible)) {
            double h = 0;
            QVector<cReportItem> items = emitBand(m_def.pageFooter, *m_main, m_left, &h);
            // The footer stands at the bottom of the body, however little of the page is filled.
            addItems(items, m_bodyBottom);
        }
        m_main->setPosition(saved);
        // Forgotten for the next page: if one long row fills it, the footer must fall back to the
        // row in progress.
        m_mainLast = -1;
    }

    void addItems(QVector<cReportItem>& items, double top)
    {
        cReportPage& page = m_doc.pages.last();
        // Items are moved out of the list, so the caller cannot use it afterwards. A line keeps
        // its end points apart from its rectangle, and both have to be shifted.
        for (cReportItem& it : items) {
            it.r.translate(0, top);
            if (it.kind == cReportItem::Kind::Line)
                it.line.translate(0, top);
            page.items.push_back(std::move(it));
        }
    }

    // Puts a band's items on the page, on a new page when it does not fit.
    // A band taller than a whole page goes on over the next pages, cut
    // between its items (a growing text is made of one item per line).
    void commit(QVector<cReportItem>& items, double h)
    {
        // The small allowance absorbs rounding in sums of millimetres, so a band that fills the
        // body exactly still fits.
        if (m_y + h > m_bodyBottom + 1e-6 && m_pageHasBody)
            newPage();
        // Tested again because newPage has changed m_y. What remains below is a band that does not
        // fit even on a page without body content.
        if (m_y + h <= m_bodyBottom + 1e-6 || items.isEmpty()) {
            addItems(items, m_y);
            m_y += h;
            m_pageHasBody = true;
            return;
        }
        // The sort must be stable: a background and its first line have the same top, and the
        // background has to stay first to be painted beneath the text.
        std::stable_sort(items.begin(), items.end(),
                         [](const cReportItem& a, const cReportItem& b) { return a.r.top() < b.r.top(); });
        double base = m_y; // page position of the band's top
        double lastBottom = m_y;
        for (cReportItem& it : items) {
            if (it.kind == cReportItem::Kind::Rich && base + it.r.bottom() > m_bodyBottom + 1e-6) {
                splitRich(it, base, lastBottom);
                continue;
            }
            // An item taller than the body stays where it is, as no page could hold it whole.
            if (base + it.r.bottom() > m_bodyBottom + 1e-6 && m_pageHasBody
                && it.r.height() <= m_bodyBottom - m_bodyTop) {
                newPage();
                // Moves the band's origin so that this item lands at the top of the body and the
                // later ones keep their distance from it. With the body at 30 and the item at 120
                // in its band, the base becomes -90, and an item at 125 goes to 35.
                base = m_bodyTop - it.r.top();
            }
            lastBottom = qMax(lastBottom, base + it.r.bottom());
            QVector<cReportItem> one{it};
            addItems(one, base);
            m_pageHasBody = true;
        }
        m_y = qMin(qMax(lastBottom, base + h), qMax(lastBottom, m_bodyBottom));
        m_pageHasBody = true;
    }

    // A rich text that runs past the page: slices cut after whole lines.
    void splitRich(cReportItem it, double& base, double& lastBottom)
    {
        QTextDocument d;
        // The document is built again from the stored HTML to learn where its lines end; the item
        // itself holds only the text and its height.
        setupRich(d, it.text, m_doc.fonts.value(it.font), it.richWidth);
        const QVector<double> breaks = richBreaks(d);
        const double total = it.r.height();
        double done = 0; // mm of the text already placed
        double top = base + it.r.top();
        while (done < total - 1e-6) {
            double room = m_bodyBottom - top;
            double cut = done;
            // Takes the lowest line end that still fits. With line ends at 5, 10, 15 and 20 mm and
            // 12 mm of room, the first slice ends at 10; the next page goes on from there.
            for (double b : breaks)
                if (b - done <= room + 1e-6 && b > cut)
                    cut = b;
            if (cut <= done) {
                // No whole line fits under what is already on the page, so the same text is tried
                // again at the top of a new one. At the top already, another page would not help.
                if (m_pageHasBody && top > m_bodyTop + 1e-6) {
                    newPage();
                    top = m_bodyTop;
                    continue;
                }
                // A single line taller than the page (or no room at all
                // under the page header): cut it, but always go forward.
                cut = qMin(total, done + qMax(room, 1.0));
            }
            // After the last line the slice takes all the height that is left, so the empty rest
            // of a tall element does not produce pages of its own.
            if (breaks.isEmpty() || cut >= breaks.last() - 1e-6)
                cut = total;
            cReportItem slice = it;
            // Tells paintPage how far down the text this slice begins.
            slice.richOffset = done;
            slice.r = QRectF(it.r.left(), top, it.r.width(), cut - done);
            m_doc.pages.last().items.push_back(slice);
            m_pageHasBody = true;
            lastBottom = top + (cut - done);
            done = cut;
            if (done < total - 1e-6) {
                newPage();
                top = m_bodyTop;
            }
        }
        // Chosen so that the base plus the text's bottom in the band gives the end of the last
        // slice; items below the text then follow it on the new page.
        base = lastBottom - it.r.bottom();
    }

    void flushColumns()
    {
        // Closes a row of columns that is only partly filled, moving m_y below its tallest cell.
        // Without this the next band would be printed over it.
        if (m_col > 0) {
            m_y = m_rowTop + m_rowH;
            m_col = 0;
        }
    }

    // --- flow of a report or subreport ----------------------------------------

    void flow(const cReportView& view, double xOff, bool isMain)
    {
        // Entered before the first band, so that a page break caused by the report header already
        // reaches this view. It is removed at the end, in reverse order of nesting.
        m_active.push_back(&view);
        view.setPage(int(m_doc.pages.size()));
        const cReportBody& b = view.body();
        const int n = view.size();
        // The report header reads the first row and the report footer the last; a view without
        // rows stands at -1 and still prints both.
        view.setPosition(n > 0 ? 0 : -1);
        place(b.reportHeader, view, xOff);
        for (int p = 0; p < n && m_error.isEmpty(); ++p) {
            view.setPosition(p);
            if (isMain)
                m_mainPos = p;
            // Groups open from the outermost inwards and close from the innermost outwards, so
            // headers and footers nest.
            for (int l = 0; l < b.groups.size(); ++l) {
                if (!view.groupStarts(l, p))
                    continue;
                keepGroup(view, l, p, xOff);
                // keepGroup moves through the rows to measure them and can leave the view on a
                // later one.
                view.setPosition(p);
                place(b.groups[l].header, view, xOff);
            }
            place(b.detail, view, xOff, true);
            for (int l = int(b.groups.size()) - 1; l >= 0; --l) {
                if (view.groupEnds(l, p)) {
                    view.setPosition(p);
                    place(b.groups[l].footer, view, xOff);
                }
            }
            // Set only after the row's group footers, so a break while the row is being printed
            // still finds the row before it here.
            if (isMain)
                m_mainLast = p;
        }
        view.setPosition(n > 0 ? n - 1 : -1);
        place(b.reportFooter, view, xOff);
        // A report footer that is absent or hidden closes no row of columns, so it is done here
        // before an enclosing report goes on.
        flushColumns();
        m_active.pop_back();
    }

    double measure(const cReportBand& band, const cReportView& view, double xOff)
    {
        if (!band.present || !view.test(band.visible))
            return 0;
        // Builds the items just for their height and drops them. Subreports inside the band are
        // not counted.
        double h = 0;
        emitBand(band, view, xOff, &h);
        return h;
    }

    // A group header is not left alone at the foot of a page: it moves to
    // the next page with its first row, or with the whole group when the
    // group keeps together and fits on a page.
    void keepGroup(const cReportView& view, int level, int pos, double xOff)
    {
        // At the top of a page there is nothing to gain by moving. With several columns the rows
        // stand side by side, so adding up their heights would not give the space they take.
        if (!m_pageHasBody || view.body().detail.columns > 1)
            return;
        const cReportBody& b = view.body();
        const cReportGroup& g = b.groups[level];
        double need = 0;
        if (g.keepTogether) {
            int end = pos;
            // Finds the last row of the group, stopping at the last row of the view.
            while (!view.groupEnds(level, end) && end + 1 < view.size())
                ++end;
            for (int p = pos; p <= end; ++p) {
                view.setPosition(p);
                // Starts at this level, because the headers of the groups outside it have been
                // placed already.
                for (int l = level; l < b.groups.size(); ++l)
                    if (view.groupStarts(l, p))
                        need += measure(b.groups[l].header, view, xOff);
                need += measure(b.detail, view, xOff);
                for (int l = int(b.groups.size()) - 1; l >= level; --l)
                    if (view.groupEnds(l, p))
                        need += measure(b.groups[l].footer, view, xOff);
            }
            // Setting the need to 0 falls back to the rule for groups that may be split: headers
            // and first row only.
            if (need > m_bodyBottom - m_bodyTop)
                need = 0;
        }
        // With a body from 20 to 280 mm, a group of 300 mm cannot stay whole. If its header takes
        // 10 mm and its first row 6, 16 mm are needed; at 270 that passes 280, so the group starts
        // on a new page.
        if (need <= 0) {
            view.setPosition(pos);
            for (int l = level; l < b.groups.size(); ++l)
                if (view.groupStarts(l, pos))
                    need += measure(b.groups[l].header, view, xOff);
            need += measure(b.detail, view, xOff);
        }
        if (m_y + need > m_bodyBottom + 1e-6 && need <= m_bodyBottom - m_bodyTop)
            newPage();
    }

    void place(const cReportBand& band, const cReportView& view, double xOff, bool detail = false)
    {
        if (!band.present || !view.test(band.visible))
            return;
        // Only the detail band runs in columns; any other visible band first closes the open row.
        if (detail && band.columns > 1) {
            placeInColumns(band, view, xOff);
            return;
        }
        flushColumns();
        double h = 0;
        QVector<cReportItem> items = emitBand(band, view, xOff, &h);
        commit(items, h);
        // Subreports flow after the band that holds them, indented by their x.
        const auto subs = view.body().subreports();
        for (const cReportElement& e : band.elements) {
            if (e.kind != E::Kind::Subreport || !view.visible(e))
                continue;
            // The element is looked up by its address, so the band must be the one held by the
            // view's body, not a copy. Its place in that list is the index subView expects.
            const auto it = std::find(subs.begin(), subs.end(), &e);
            if (it == subs.end())
                continue;
            std::unique_ptr<cReportView> sub = view.subView(int(it - subs.begin()));
            if (!sub)
                continue;
            // Indents add up through the levels: a subreport at x 20 that holds another at x 10
            // puts the inner one 30 mm from the left margin. The view lives until flow returns, by
            // which time m_active no longer refers to it.
            flow(*sub, xOff + e.x, false);
        }
    }

    void placeInColumns(const cReportBand& band, const cReportView& view, double xOff)
    {
        double h = 0;
        // With columns 60 mm wide and 5 mm apart, the cells start 0, 65 and 130 mm from the band's
        // left.
        QVector<cReportItem> items = emitBand(band, view, xOff + m_col * (band.columnWidth + band.columnGap), &h);
        // The first cell of a row decides about a new page and fixes the top for the cells beside
        // it.
        if (m_col == 0) {
            if (m_y + h > m_bodyBottom + 1e-6 && m_pageHasBody)
                newPage();
            m_rowTop = m_y;
            m_rowH = h;
        } else {
            m_rowH = qMax(m_rowH, h);
        }
        addItems(items, m_rowTop);
        m_pageHasBody = true;
        // m_y moves on only when the last column is filled; a shorter last row is closed by
        // flushColumns.
        if (++m_col >= band.columns) {
            m_y = m_rowTop + m_rowH;
            m_col = 0;
        }
    }

    // --- items of a band -----------------------------------------------------

    int fontIndex(const cReportFont& f, int bold = -1, int italic = -1)
    {
        // The overrides come from styles: -1 leaves the report's font as it is, 0 switches the
        // trait off and 1 on.
        const bool b = bold < 0 ? f.bold : bold == 1;
        const bool i = italic < 0 ? f.italic : italic == 1;
        // Must hold whatever makes two fonts differ, for example "DejaVu Sans|9|1|0|0" for bold 9
        // point. A trait left out would make elements share the wrong font.
        const QString key = QStringLiteral("%1|%2|%3|%4|%5").arg(f.family).arg(f.size).arg(b).arg(i).arg(f.underline);
        auto it = m_fontIndex.constFind(key);
        if (it != m_fontIndex.constEnd())
            return it.value();
        QFont font(f.family.isEmpty() ? QStringLiteral("DejaVu Sans") : f.family);
        font.setPointSizeF(f.size);
        font.setBold(b);
        font.setItalic(i);
        font.setUnderline(f.underline);
        // No hinting: glyph widths scale with the resolution, so the lines
        // break where the layout measured them.
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(false);
        m_doc.fonts << font;
        // Items keep this index rather than the font, so fonts may be added to the list but not
        // reordered.
        const int idx = int(m_doc.fonts.size()) - 1;
        m_fontIndex.insert(key, idx);
        return idx;
    }

    QImage fileImage(const QString& name)
    {
        const QString path = m_def.folder + u'/' + name;
        auto it = m_fileImages.constFind(path);
        if (it != m_fileImages.constEnd())
            return it.value();
        QImage img;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            img = readImage(&f);
        m_fileImages.insert(path, img);
        return img;
    }

    QImage blobImage(const QByteArray& bytes)
    {
        if (bytes.isEmpty())
            return {};
        // Keyed by the picture's whole content, so a logo repeated on many rows is decoded once.
        auto it = m_blobImages.constFind(bytes);
        if (it != m_blobImages.constEnd())
            return it.value();
        QByteArray copy = bytes;
        QBuffer buf(&copy);
        buf.open(QIODevice::ReadOnly);
        const QImage img = readImage(&buf);
        m_blobImages.insert(bytes, img);
        return img;
    }

    // Turns a band into items for the view's current row. Their x is already final, while y counts
    // from the band's top. The page is left untouched, which lets measure call it too. The height
    // is the designed one, or more when a text grows past it.
    QVector<cReportItem> emitBand(const cReportBand& band, const cReportView& view, double xOff, double* height)
    {
        QVector<cReportItem> out;
        double h = band.height;
        for (const cReportElement& e : band.elements) {
            if (e.kind == E::Kind::Subreport || !view.visible(e))
                continue;
            const double x = xOff + e.x;
            switch (e.kind) {
            case E::Kind::Text:
            case E::Kind::Field: {
                QColor color = colorOf(e.color);
                QColor bg = colorOf(e.background);
                int bold = -1, italic = -1;
                // Styles apply in order and each changes only what it sets. If one matching style
                // sets red and a later one bold, the text is red and bold; two colours leave the
                // later one.
                for (const cReportStyle& s : e.styles) {
                    if (!view.test(s.when))
                        continue;
                    if (!s.color.isEmpty()) color = colorOf(s.color);
                    if (!s.background.isEmpty()) bg = colorOf(s.background);
                    if (s.bold >= 0) bold = s.bold;
                    if (s.italic >= 0) italic = s.italic;
                }
                const int font = fontIndex(e.font, bold, italic);
                const QString text = e.kind == E::Kind::Text ? e.text : view.fieldText(e);
                double bottom = e.y + e.h;
                if (e.rtf)
                    emitRich(out, e, x, text, font, &bottom);
                else
                    emitText(out, e, x, text, font, color, bg, &bottom);
                h = qMax(h, bottom);
                break;
            }
            case E::Kind::Line: {
                cReportItem it;
                it.kind = cReportItem::Kind::Line;
                // x2 and y2 are the line's end, not its size. As a line may run upwards or to the
                // left, its rectangle is normalised for the page-break tests.
                it.line = QLineF(x, e.y, xOff + e.x2, e.y2);
                it.r = QRectF(it.line.p1(), it.line.p2()).normalized();
                it.penWidth = e.lineWidth;
                it.color = colorOf(e.color);
                out << it;
                break;
            }
            case E::Kind::Box: {
                cReportItem it;
                it.kind = cReportItem::Kind::Rect;
                it.r = QRectF(x, e.y, e.w, e.h);
                it.penWidth = e.lineWidth;
                it.color = colorOf(e.color);
                it.fill = colorOf(e.fill);
                out << it;
                break;
            }
            case E::Kind::Image: {
                // A named file wins over the expression. Without a readable picture the element
                // leaves no item, and the band keeps its height.
                const QImage img = e.file.isEmpty() ? blobImage(view.eval(e.expr).toBytes()) : fileImage(e.file);
                if (img.isNull())
                    break;
                cReportItem it;
                it.kind = cReportItem::Kind::Image;
                it.r = QRectF(x, e.y, e.w, e.h);
                it.image = img;
                it.keepAspect = e.keepAspect;
                out << it;
                break;
            }
            case E::Kind::Barcode:
                emitBarcode(out, e, x, view.eval(e.expr).toText());
                break;
            case E::Kind::Subreport:
                break;
            }
        }
        *height = h;
        return out;
    }

    void emitText(QVector<cReportItem>& out, const cReportElement& e, double x, const QString& raw, int font,
                  const QColor& color, const QColor& bg, double* bottom)
    {
        const QString text = normaliseBreaks(raw);
        // Text of fixed size stays one item, aligned and wrapped by the painter within its box.
        // The background is added even when there is no text.
        if (!e.grow) {
            if (bg.isValid()) {
                cReportItem b;
                b.kind = cReportItem::Kind::Rect;
                b.r = QRectF(x, e.y, e.w, e.h);
                b.fill = bg;
                out << b;
            }
            if (text.isEmpty())
                return;
            cReportItem it;
            it.kind = cReportItem::Kind::Text;
            it.r = QRectF(x, e.y, e.w, e.h);
            it.text = text;
            it.font = font;
            it.color = color;
            it.flags = hAlignFlag(e.align) | vAlignFlag(e.valign) | (e.wrap ? int(Qt::TextWordWrap) : 0);
            out << it;
            return;
        }
        // A growing text: one item per line, so that a page can break
        // between its lines.
        const QFont& f = m_doc.fonts[font];
        const QFontMetricsF fm(f, refDevice());
        QVector<QPair<QString, double>> lines;
        // A text layout handles one paragraph at a time. An empty one would give no text to
        // measure, so it is entered as a blank line of normal height.
        for (const QString& par : text.split(u'\n')) {
            if (par.isEmpty()) {
                lines << qMakePair(QString(), pxToMm(fm.lineSpacing()));
                continue;
            }
            QTextLayout layout(par, f, refDevice());
            QTextOption opt;
            opt.setWrapMode(e.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
            layout.setTextOption(opt);
            layout.beginLayout();
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                // The layout works in pixels of the reference device; widths go in converted and
                // heights come back in millimetres.
                line.setLineWidth(mmToPx(e.w));
                lines << qMakePair(par.mid(line.textStart(), line.textLength()), pxToMm(line.height()));
            }
            layout.endLayout();
        }
        double total = 0;
        for (const auto& l : lines)
            total += l.second;
        // An element can grow but does not shrink below its designed height.
        const double height = qMax(e.h, total);
        if (bg.isValid()) {
            cReportItem b;
            b.kind = cReportItem::Kind::Rect;
            b.r = QRectF(x, e.y, e.w, height);
            b.fill = bg;
            out << b;
        }
        double y = e.y;
        // Each line is an item of its own here, so justified text is set flush left.
        const int align = e.align == E::HAlign::Justify ? int(Qt::AlignLeft) : hAlignFlag(e.align);
        for (const auto& l : lines) {
            // Blank lines only take up space. With lines of 4 mm and the second one blank, the
            // items stand at 0 and 8 mm.
            if (!l.first.trimmed().isEmpty()) {
                cReportItem it;
                it.kind = cReportItem::Kind::Text;
                it.r = QRectF(x, y, e.w, l.second);
                it.text = l.first;
                it.font = font;
                it.color = color;
                // There is no wrap flag, so painting cannot break the line again and the measured
                // breaks hold.
                it.flags = align | Qt::AlignTop;
                it.clip = false;
                out << it;
            }
            y += l.second;
        }
        *bottom = e.y + height;
    }

    void emitRich(QVector<cReportItem>& out, const cReportElement& e, double x, const QString& rtf, int font,
                  double* bottom)
    {
        // Leaves the bottom as the caller set it, at the element's designed height.
        if (rtf.trimmed().isEmpty())
            return;
        const QString html = cRtf::toHtml(rtf);
        QTextDocument d;
        setupRich(d, html, m_doc.fonts[font], e.w);
        const double docH = pxToMm(d.size().height());
        cReportItem it;
        it.kind = cReportItem::Kind::Rich;
        // The HTML is stored instead of the laid-out document, which splitRich and paintPage build
        // again from it. Font and width must travel with it for the same lines to come out.
        it.text = html;
        it.font = font;
        it.richWidth = e.w;
        it.r = QRectF(x, e.y, e.w, e.grow ? qMax(e.h, docH) : e.h);
        out << it;
        *bottom = e.y + it.r.height();
    }

    void emitBarcode(QVector<cReportItem>& out, const cReportElement& e, double x, const QString& value)
    {
        const cEan13::Barcode bc = cEan13::fromValue(value);
        // A value that gives no valid code, or an element without size, prints nothing at all,
        // digits included.
        if (!bc.valid() || e.w <= 0 || e.h <= 0)
            return;
        // Quiet zones of 11 modules on the left (the first digit stands
        // there) and 7 on the right; the module as near 0.33 mm as the
        // element allows.
        const double mw = cEan13Stampa::moduloElemento(e.w);
        const double x0 = x + cEan13Stampa::kMarginiSinistro * mw;
        const int font = fontIndex(e.font);
        const double textH = e.showDigits ? pxToMm(QFontMetricsF(m_doc.fonts[font], refDevice()).height()) : 0;
        // The digits take their line from the bottom of the element, but the bars keep at least
        // half of its height.
        const double barsH = qMax(e.h - textH, e.h * 0.5);
        // The guard bars among the 95 modules: 0 to 2 at the left, 45 to 49 in the middle and 92
        // to 94 at the right.
        auto guard = [](int m) { return m < 3 || (m >= 45 && m < 50) || m >= 92; };
        // Keeps the position in modules beside the one in millimetres, so that paintPage can place
        // bars and digits on whole dots of the device.
        auto placed = [&](cReportItem& it, double start, double run) {
            it.barModule = mw;
            it.barOrigin = x0;
            it.barStart = start;
            it.barRun = run;
        };
        int m = 0;
        while (m < 95) {
            if (bc.modules[m] != u'1') {
                ++m;
                continue;
            }
            int run = 1;
            // Dark modules side by side become one rectangle, which leaves no seam between them.
            // Guard bars are longer than the others, so a run stops where the kind changes.
            while (m + run < 95 && bc.modules[m + run] == u'1' && guard(m + run) == guard(m))
                ++run;
            cReportItem it;
            it.kind = cReportItem::Kind::Rect;
            // Guard bars run down into the digits' line.
            const double bh = guard(m) && e.showDigits ? qMin(e.h, barsH + textH / 2) : barsH;
            it.r = QRectF(x0 + m * mw, e.y, run * mw, bh);
            it.fill = Qt::black;
            it.penWidth = 0;
            placed(it, m, run);
            out << it;
            m += run;
        }
        if (!e.showDigits)
            return;
        auto digits = [&](const QString& t, double start, double run, int align) {
            cReportItem it;
            it.kind = cReportItem::Kind::Text;
            it.r = QRectF(x0 + start * mw, e.y + barsH, run * mw, textH);
            it.text = t;
            it.font = font;
            it.flags = align | Qt::AlignTop;
            it.clip = false;
            placed(it, start, run);
            out << it;
        };
        // The first digit left of the bars, in the quiet zone.
        digits(bc.digits.left(1), -cEan13Stampa::kMarginiSinistro, cEan13Stampa::kMarginiSinistro - 1, Qt::AlignRight);
        // Six digits stand under each half: the left one covers modules 3 to 44, the right one 50
        // to 91, between the guard bars.
        digits(bc.digits.mid(1, 6), 3, 42, Qt::AlignHCenter);
        digits(bc.digits.mid(7, 6), 50, 42, Qt::AlignHCenter);
    }
};

QPageLayout pageLayoutOf(const cReportDocument& doc)
{
    // The document's size is already turned, while QPageLayout expects the upright paper and turns
    // it itself. The margins are 0 because the item positions include them.
    const QSizeF portrait = doc.orientation == 2 ? QSizeF(doc.pageSize.height(), doc.pageSize.width()) : doc.pageSize;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       doc.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Turns pages counted from 1 into indexes from 0, where a value below 1 leaves that end open. For
// 5 pages, 2 to 9 gives 1 and 4, and 0 to 0 gives 0 and 4. A start past the end, such as 7, gives
// 6 and 4, an empty range.
void pageRange(const cReportDocument& doc, int fromPage, int toPage, int* first, int* last)
{
    *first = fromPage >= 1 ? fromPage - 1 : 0;
    *last = toPage >= 1 ? qMin(toPage, doc.pageCount()) - 1 : doc.pageCount() - 1;
}

} // namespace

// k is the number of device dots per millimetre. An index outside the document paints nothing.
void cReportDocument::paintPage(QPainter& p, int index, double k) const
{
    if (index < 0 || index >= pages.size())
        return;
    const QString total = QString::number(pageCount());
    // The number of pages is unknown while they are being laid out, so texts carry this mark until
    // now.
    const QString mark = cReportRun::totalPagesMark();
    auto px = [k](const QRectF& r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    // The bars of each barcode on this device: a whole number of dots a
    // module, from a left edge on a whole module of dots.
    auto barre = [k](const cReportItem& it) {
        const int n = cEan13Stampa::puntiModulo(it.barModule, k);
        // At 300 dots per inch a 0.33 mm module takes 4 dots. An origin at 20 mm falls on dot
        // 236.2 and is rounded to 236, a multiple of 4; a bar starting at module 3 then begins at
        // dot 248. The result is divided by k, because the drawing below multiplies by it again.
        const double origine = std::round(it.barOrigin * k / n) * n;
        cReportItem r = it;
        r.r = QRectF((origine + it.barStart * n) / k, it.r.y(), it.barRun * n / k, it.r.height());
        return r;
    };
    for (const cReportItem& posto : pages[index].items) {
        cReportItem spostato;
        // Only barcode items carry a module width. The digits do too, so they shift together with
        // their bars.
        if (posto.barModule > 0)
            spostato = barre(posto);
        const cReportItem& it = posto.barModule > 0 ? spostato : posto;
        switch (it.kind) {
        case cReportItem::Kind::Text: {
            p.setFont(fonts.value(it.font));
            p.setPen(it.color);
            QString t = it.text;
            if (t.contains(mark))
                t.replace(mark, total);
            p.drawText(px(it.r), it.flags | (it.clip ? 0 : int(Qt::TextDontClip)), t);
            break;
        }
        case cReportItem::Kind::Rich: {
            QTextDocument d;
            setupRich(d, it.text, fonts.value(it.font), it.richWidth);
            // The scale and the clip set below are meant for this item alone; restore takes them
            // off before the next one.
            p.save();
            const QRectF r = px(it.r);
            p.translate(r.topLeft());
            // The text is laid out in pixels of the reference device. On a target with twice that
            // resolution the scale is 2, and the line breaks stay as measured.
            const double s = k / (kDpi / 25.4);
            p.scale(s, s);
            const QRectF clip(0, mmToPx(it.richOffset), mmToPx(it.richWidth), mmToPx(it.r.height()));
            // Moves the slice's first line up to the top of its rectangle. The clip is set
            // afterwards because it is given in the text's own coordinates.
            p.translate(0, -clip.top());
            p.setClipRect(clip);
            // Lines that only touch the slice belong to the slice before or
            // after: leave them out, so their text is not in the page twice.
            d.drawContents(&p, clip.adjusted(0, 1, 0, -1));
            p.restore();
            break;
        }
        case cReportItem::Kind::Line: {
            QPen pen(it.color);
            // At least one dot wide, so that a thin rule does not fade away at a low resolution.
            pen.setWidthF(qMax(it.penWidth * k, 1.0));
            p.setPen(pen);
            p.drawLine(QLineF(it.line.p1() * k, it.line.p2() * k));
            break;
        }
        case cReportItem::Kind::Rect: {
            // For a rectangle a width of 0 means no outline, as with backgrounds and barcode bars,
            // where an edge would make the bars wider.
            if (it.penWidth > 0) {
                QPen pen(it.color);
                pen.setWidthF(qMax(it.penWidth * k, 1.0));
                pen.setJoinStyle(Qt::MiterJoin);
                p.setPen(pen);
            } else {
                p.setPen(Qt::NoPen);
            }
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            p.drawRect(px(it.r));
            p.setBrush(Qt::NoBrush);
            break;
        }
        case cReportItem::Kind::Image: {
            QRectF r = px(it.r);
            if (it.keepAspect && !it.image.isNull()) {
                // Fits the picture into the box from its top left corner. One of 200 x 100 pixels
                // in a square of 60 dots is drawn 60 x 30.
                const QSizeF s = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                r.setSize(s);
            }
            p.drawImage(r, it.image);
            break;
        }
        }
    }
}

QImage cReportDocument::pageImage(int index, double dpi) const
{
    const double k = dpi / 25.4;
    // A4 at 96 dots per inch gives 794 x 1123 pixels. The lower limit of 1 keeps a very small
    // scale from giving an image without pixels.
    QImage img(qMax(1, qRound(pageSize.width() * k)), qMax(1, qRound(pageSize.height() * k)), QImage::Format_RGB32);
    // Fonts have sizes in points, which the painter converts through the image's resolution. It
    // must agree with k, or the text would not match its boxes.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new image holds undefined pixels, and the items do not cover the whole page.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paintPage(p, index, k);
    p.end();
    return img;
}

bool cReportDocument::writePdf(const QString& file, QString* error, int fromPage, int toPage) const
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("Impossibile scrivere il file %1: %2").arg(file, out.errorString());
        return false;
    }
    QPdfWriter w(&out);
    w.setCreator(QStringLiteral("Quarnelo"));
    w.setTitle(title);
    // Writing at the layout's own resolution makes the scale of rich texts 1. Resolution and page
    // layout are set before the painter begins, which opens the first page.
    w.setResolution(int(kDpi));
    w.setPageLayout(pageLayoutOf(*this));
    int first = 0, last = 0;
    pageRange(*this, fromPage, toPage, &first, &last);
    QPainter p;
    if (!p.begin(&w)) {
        *error = QStringLiteral("Impossibile scrivere il file ") + file;
        return false;
    }
    for (int i = first; i <= last; ++i) {
        // The first page is already open, so a new one is started only before the later ones.
        if (i > first)
            w.newPage();
        paintPage(p, i, kDpi / 25.4);
    }
    // The painter has to finish the PDF before the file is closed. The error is read after that,
    // because buffered data may fail to be written only on closing, for instance on a full disk.
    p.end();
    out.close();
    if (out.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Impossibile scrivere il file %1: %2").arg(file, out.errorString());
        return false;
    }
    return true;
}

bool cReportDocument::print(QPrinter& printer, QString* error, int fromPage, int toPage) const
{
    int first = 0, last = 0;
    pageRange(*this, fromPage, toPage, &first, &last);
    // An empty range counts as success and starts no job, so no blank sheet comes out.
    if (first > last)
        return true;
    QPainter p;
    if (!p.begin(&printer)) {
        *error = QStringLiteral("La stampa non può iniziare sulla stampante ") + printer.printerName();
        return false;
    }
    // Taken from the printer as it stands: paper, orientation and full-page mode must have been
    // set by the caller.
    const double k = printer.resolution() / 25.4;
    for (int i = first; i <= last; ++i) {
        // A printer can refuse a new page in the middle of a job; the pages before it have been
        // painted by then.
        if (i > first && !printer.newPage()) {
            *error = QStringLiteral("Stampa interrotta sulla stampante ") + printer.printerName();
            p.end();
            return false;
        }
        paintPage(p, i, k);
    }
    p.end();
    return true;
}

namespace cReportRenderer {

std::unique_ptr<cReportDocument> layout(const cReportRun& run, int orientation, QString* error)
{
    auto doc = std::make_unique<cReportDocument>();
    Layouter l(run, *doc, orientation);
    // The error text is written in either case, empty on success, so the pointer must be valid. On
    // failure the half-built document is dropped.
    if (!l.run(error))
        return nullptr;
    return doc;
}

}

namespace cEan13Stampa {

// Gives the whole dots for one module: the nearest number, but not fewer than 0.264 mm needs and
// at least 1. At 300 dots per inch a 0.264 mm module measures 3.12 dots; the nearest would be 3,
// and the lower limit raises it to 4.
int puntiModulo(double moduloMm, double pxPerMm)
{
    // The tiny amount taken off stops a rounding error from lifting an exact whole number to the
    // next one.
    const int minimo = int(std::ceil(0.264 * pxPerMm - 1e-9));
    return std::max({1, minimo, int(std::lround(moduloMm * pxPerMm))});
}

// Divides the width among the bars and both quiet zones, 113 modules in all. A width of 30 mm
// gives about 0.265 mm; 50 mm is held at 0.33, leaving space at the right. At 20 mm the lower
// limit of 0.264 applies, and the code becomes wider than its element.
double moduloElemento(double w)
{
    const double m = w / (kMarginiSinistro + 95 + kMarginiDestro);
    return std::clamp(m, 0.264, 0.33);
}

}
