// The printer canvas: page sizes in twips from the printer's layout, one painter per document, new pages.
#include "platform/qt/printer_canvas.h"

#include <QPageLayout>
#include <QPrinter>

namespace platform {

namespace {

constexpr double kTwipsPerInch = 1440;
constexpr double kTwipsPerPoint = 20;

} // namespace

PrinterCanvas::PrinterCanvas(QPrinter& printer)
    : printer_(printer)
{
    // A resolution of 0 or less falls back to 72 dots per inch, which keeps the divisions below
    // away from zero.
    int dpi = printer_.resolution() > 0 ? printer_.resolution() : 72;
    // At 1200 dots per inch this is 1200 / 1440 ≈ 0.833 device pixels per twip.
    device_per_twip_ = dpi / kTwipsPerInch;
    QPageLayout layout = printer_.pageLayout();
    QRect paint = layout.paintRectPixels(dpi);
    // A printable width of 9600 pixels at 1200 dpi gives 9600 / 0.833 = 11520 twips, eight inches;
    // an empty area gives 1.
    width_twips_ = paint.width() > 0 ? paint.width() / device_per_twip_ : 1;
    height_twips_ = paint.height() > 0 ? paint.height() / device_per_twip_ : 1;
    QRectF full = layout.fullRectPoints();
    // The full page, margins included, comes in points, at 20 twips each.
    page_width_twips_ = full.width() * kTwipsPerPoint;
    page_height_twips_ = full.height() * kTwipsPerPoint;
    // Runs after the sizes are set, since width_twips() and height_twips() return them.
    reset_scale();
    // If begin fails, the painter stays inactive; active() reports this, and every drawing step is
    // skipped.
    painter_.begin(&printer_);
}

PrinterCanvas::~PrinterCanvas() { end_document(); }

std::unique_ptr<QPrinter> PrinterCanvas::pdf_printer(const std::filesystem::path& file, bool landscape)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file.string()));
    printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer;
}

QPaintDevice* PrinterCanvas::font_device() const { return &printer_; }

void PrinterCanvas::paint(PaintStep step)
{
    // Once the document has ended, or if it never started, steps draw nothing.
    if (!painter_.isActive())
        return;
    // The pen, brush or transform that a step sets is undone after it, so the next step starts
    // from the same state.
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    step(painter_);
    painter_.restore();
}

void PrinterCanvas::cls()
{
    state_.current_x = state_.scale_left;
    state_.current_y = state_.scale_top;
}

void PrinterCanvas::newpage()
{
    // A new page is asked for only while the document is open; the text position goes back to the
    // top left in either case.
    if (painter_.isActive())
        printer_.newPage();
    state_.current_x = state_.scale_left;
    state_.current_y = state_.scale_top;
}

void PrinterCanvas::abort_document()
{
    if (!painter_.isActive())
        return;
    // The printer is aborted before the painter ends, so ending does not finish the job normally.
    printer_.abort();
    painter_.end();
}

bool PrinterCanvas::end_document()
{
    if (!painter_.isActive())
        return false;
    // Returns what end() reports; a second call finds the painter inactive and returns false.
    return painter_.end();
}

} // namespace platform
