/*
 * Paints a report document's pages through a QPainter onto a paged device, which is either a PDF
 * file or a printer. paintPage draws one page's items, scaling twip coordinates to device pixels.
 * pagesToPrint turns a one-based page range and a copy count into the zero-based page list that
 * paintAll walks. paintAll opens the device and starts a new device page before every entry after
 * the first. writePdf writes through a WholeFileDevice that is committed only after painting
 * succeeds; printPages paints onto a printer with the same page layout.
 */
#include "PageRenderer.h"

#include "platform/files/WholeFile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace plax::print {

// An index outside the document's pages draws nothing; save and restore keep the scale and render
// hints from reaching the caller's painter.
void paintPage(QPainter& p, const Document& doc, int index, double scale) {
    if (index < 0 || index >= int(doc.pages.size()))
        return;
    p.save();
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Shading first, so rules and texts lie on top of it.
    for (const PageItem& it : doc.pages[size_t(index)].items)
        if (it.kind == PageItem::Kind::Shade)
            p.fillRect(it.rect, QColor(0xEE, 0xEF, 0xF2));
    for (const PageItem& it : doc.pages[size_t(index)].items) {
        switch (it.kind) {
        case PageItem::Kind::Shade:
            break;
        // A rule taller than it is wide is drawn as a vertical bar ruleWidth wide; any other rule
        // is drawn as a horizontal bar ruleWidth high.
        case PageItem::Kind::Rule:
            if (it.rect.height() > it.rect.width())
                p.fillRect(QRectF(it.rect.left(), it.rect.top(), it.ruleWidth, it.rect.height()), QColor(0x30, 0x30, 0x30));
            else
                p.fillRect(QRectF(it.rect.left(), it.rect.top(), it.rect.width(), it.ruleWidth), QColor(0x30, 0x30, 0x30));
            break;
        case PageItem::Kind::Box:
            p.setPen(QPen(QColor(0xB8, 0xBB, 0xC2), it.ruleWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRect(it.rect);
            break;
        case PageItem::Kind::Text:
            p.setPen(Qt::black);
            // A text item without its own size (points of 0 or less) uses the document's body
            // size; it is centred vertically and kept to one line.
            p.setFont(fontFor(it.role, it.points > 0 ? it.points : doc.bodyPoints));
            p.drawText(it.rect, int(it.align | Qt::AlignVCenter) | Qt::TextSingleLine, it.text);
            break;
        }
    }
    p.restore();
}

// Example: 5 pages with first 2, last 0 and copies 2 give [1,2,3,4,1,2,3,4]; last 0 or past the
// end means the last page, first 0 means page 1, copies below 1 count as 1, and first past the end
// gives an empty list.
std::vector<int> pagesToPrint(const Document& doc, int first, int last, int copies) {
    const int n = int(doc.pages.size());
    const int from = first <= 0 ? 1 : first;
    const int to = last <= 0 || last > n ? n : last;
    std::vector<int> out;
    for (int c = 0; c < std::max(1, copies); ++c)
        for (int i = from; i <= to; ++i)
            out.push_back(i - 1);
    return out;
}

namespace {
// The page size is given short side first, with the orientation saying whether it is turned, so a
// page wider than tall becomes a landscape page; margins are zero because items are placed from
// the paper edge.
QPageLayout layoutOf(const Document& doc) {
    const bool landscape = doc.width > doc.height;
    const QSizeF inches(std::min(doc.width, doc.height) / kTwipsPerInch, std::max(doc.width, doc.height) / kTwipsPerInch);
    return QPageLayout(QPageSize(inches, QPageSize::Inch), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

bool paintAll(const Document& doc, QPagedPaintDevice& device, int dpi, const std::vector<int>& pages, QString* error) {
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("The output device could not be opened.");
        return false;
    }
    bool first = true;
    for (int i : pages) {
        if (!first)
            device.newPage();
        first = false;
        // dpi divided by twips per inch is the number of device pixels per twip.
        paintPage(painter, doc, i, dpi / kTwipsPerInch);
    }
    if (painter.end())
        return true;
    if (error)
        *error = QStringLiteral("The output device could not finish the pages.");
    return false;
}
} // namespace

bool writePdf(const Document& doc, const QString& path, const std::vector<int>& pages, QString* error) {
    // The writer writes through a device that checks every write; the file
    // takes its name only when it is complete.
    try {
        files::WholeFileDevice out(path);
        out.start();
        bool painted = false;
        {
            // The writer lives in its own scope so that it is destroyed before the device is
            // checked and committed.
            QPdfWriter writer(&out);
            writer.setResolution(1200);
            writer.setPageLayout(layoutOf(doc));
            writer.setCreator(QStringLiteral("PLAX"));
            painted = paintAll(doc, writer, writer.resolution(), pages, error);
        }
        // A failed write says more than the painter can.
        if (!painted && !out.failed())
            return false;
        out.commit();
        return true;
    } catch (const files::FileError& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

bool printPages(const Document& doc, QPrinter& printer, const std::vector<int>& pages, QString* error) {
    // A full page puts the painter's origin at the paper edge, matching the zero margins of the
    // layout.
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(doc));
    return paintAll(doc, printer, printer.resolution(), pages, error);
}

} // namespace plax::print
