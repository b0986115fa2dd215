#pragma once
// Lays a prepared report out on pages and draws the pages with QPainter:
// on a printer, into a PDF file, or as page images for the preview.
// Pages are laid out once, in millimetres; the page count is known before
// anything is drawn, so "Pag. N di M" needs no second run.

#include "platform/cReportRun.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <memory>

class QPainter;
class QPrinter;

struct cReportItem {
    enum class Kind { Text, Rich, Line, Rect, Image };
    Kind kind = Kind::Text;
    QRectF r;            // mm from the page's top-left corner
    QString text;        // Text; Rich: HTML
    int font = -1;       // index in the document's fonts
    QColor color = Qt::black;
    QColor background;   // invalid: none
    int flags = 0;       // Qt alignment and wrap flags
    bool clip = true;    // Text: cut at the rectangle
    QLineF line;         // Line, mm
    double penWidth = 0; // Line, Rect: mm; 0 no border
    QColor fill;         // Rect: invalid for none
    QImage image;        // Image
    bool keepAspect = true;
    double richWidth = 0;  // Rich: width the text was laid out for, mm
    double richOffset = 0; // Rich: part of the text above this slice, mm
    // A bar or a digit text of an EAN-13 barcode: its place counted in
    // modules from the left edge of the bars (barOrigin, mm), barRun modules
    // wide, at the module laid out (barModule, mm). Painted on a device, the
    // module becomes a whole number of dots and the bars start on a whole
    // module of dots, so that every bar and space is printed at the same
    // width. 0: an ordinary item.
    double barModule = 0;
    double barOrigin = 0;
    double barStart = 0;
    double barRun = 0;
};

namespace cEan13Stampa {
// The module of the bars on a device of pxPerMm dots a millimetre: the
// whole number of dots nearest the module laid out, never under 0.264 mm
// (3 dots at 203 dpi, 4 at 300, 8 at 600 for a module of 0.33 mm).
int puntiModulo(double moduloMm, double pxPerMm);
// The module laid out for an element w mm wide: 0.33 mm, less where the
// element is narrower than the 113 modules of the bars and their margins
// (never under 0.264 mm).
double moduloElemento(double w);
// Modules left clear before and after the bars.
constexpr int kMarginiSinistro = 11;
constexpr int kMarginiDestro = 7;
}

struct cReportPage {
    QVector<cReportItem> items;
};

class cReportDocument
{
public:
    QString title;
    QSizeF pageSize;                           // mm, as printed
    int orientation = 1;                       // 1 portrait, 2 landscape
    QVector<cReportPage> pages;
    QVector<QFont> fonts;

    int pageCount() const { return int(pages.size()); }
    // Draws page `index` (0-based) with the page's top-left corner at the
    // painter's origin, at `pxPerMm` device pixels a millimetre.
    void paintPage(QPainter& p, int index, double pxPerMm) const;
    // A page as a picture for the screen, white paper.
    QImage pageImage(int index, double dpi) const;
    // Writes the pages (1-based range, 0 for all) into a PDF file.
    bool writePdf(const QString& file, QString* error, int fromPage = 0, int toPage = 0) const;
    // Draws the pages on a printer set up by the caller (paper, copies,
    // printer name); the range is 1-based, 0 for all.
    bool print(QPrinter& printer, QString* error, int fromPage = 0, int toPage = 0) const;

    // The resolution text is measured at while laying out.
    static constexpr double kLayoutDpi = 1200.0;
};

namespace cReportRenderer {

// Lays the report out. orientation: 0 the definition's own (portrait when
// it leaves it to the printer), 1 portrait, 2 landscape.
std::unique_ptr<cReportDocument> layout(const cReportRun& run, int orientation, QString* error);

}
