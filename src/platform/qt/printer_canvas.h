// PrinterCanvas: the Canvas on a printer's pages (a PDF file when no printer is chosen); XOR draws plainly there.
#pragma once

#include <filesystem>
#include <memory>

#include <QPainter>

#include "platform/qt/painter_canvas.h"

class QPrinter;

namespace platform {

class PrinterCanvas final : public PainterCanvas {
public:
    // Starts a document on the printer as the printer dialog left it; the document ends with end_document()
    // or when the canvas goes. The surface is the printable area; its top left is the scale's origin.
    explicit PrinterCanvas(QPrinter& printer);
    ~PrinterCanvas() override;
    PrinterCanvas(const PrinterCanvas&) = delete;
    PrinterCanvas& operator=(const PrinterCanvas&) = delete;

    // A printer that writes the pages to a PDF file.
    static std::unique_ptr<QPrinter> pdf_printer(const std::filesystem::path& file, bool landscape = false);

    // False when the printer could not start the document (a file that cannot be written, no printer).
    bool active() const { return painter_.isActive(); }
    double width_twips() const override { return width_twips_; }
    double height_twips() const override { return height_twips_; }
    double page_width_twips() const override { return page_width_twips_; }
    double page_height_twips() const override { return page_height_twips_; }
    // Paper cannot be cleared: the text position goes back to the top left, as after a new page.
    void cls() override;
    // Paper has no colours to read back, so there is nothing to fill.
    void floodfill(double, double, Color, Color, bool) override { }
    void newpage() override;
    // Ends the document; false when it was never started. A second call does nothing.
    bool end_document();
    // Abandons the document: a printer's job is cancelled, so nothing of it is printed. A PDF writer cannot
    // take its pages back; its file is finished and the caller removes it.
    void abort_document();

protected:
    void paint(PaintStep step) override;
    double device_per_twip() const override { return device_per_twip_; }
    QPaintDevice* font_device() const override;
    bool raster_ops() const override { return false; }

private:
    QPrinter& printer_;
    QPainter painter_;
    double device_per_twip_ = 1;
    double width_twips_ = 1;
    double height_twips_ = 1;
    double page_width_twips_ = 1;
    double page_height_twips_ = 1;
};

} // namespace platform
