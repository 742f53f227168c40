// The print command's window layer: the printer dialog and the job on a Qt printer or a PDF file.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "chart/print_chart.h"

class QPrinter;
class QWidget;

namespace platform {
class PrinterCanvas;
}

namespace chart {

// Shows the printer dialog over `parent` and returns the printer as the user set it up (printer or PDF file,
// copies, orientation), or nothing when the user cancels. Tests put a function of their own in its place.
using PrinterDialog = std::function<std::unique_ptr<QPrinter>(QWidget* parent)>;

// Qt's printer dialog without the selection and page-range choices. It offers a PDF file beside the
// installed printers, and is set to one in the user's home folder when no printer is installed.
std::unique_ptr<QPrinter> runprinterdialog(QWidget* parent);

// A print job on the printer that the dialog returns. A PDF is written to a temporary file beside the chosen
// one and renamed over it only when the document ended well, so an abandoned job leaves no file and the
// earlier one, if any, whole.
class QtPrintHost final : public PrintHost {
public:
    QtPrintHost(QWidget* window, PrinterDialog dialog);
    ~QtPrintHost() override;
    QtPrintHost(const QtPrintHost&) = delete;
    QtPrintHost& operator=(const QtPrintHost&) = delete;

    Opened open() override;
    platform::Canvas& printer() override;
    bool colour() const override;
    void repaint() override;
    bool finish() override;
    void abandon() override;

private:
    void removepart();

    QWidget* window_;
    PrinterDialog dialog_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<platform::PrinterCanvas> canvas_;
    std::filesystem::path pdf_; // the chosen PDF file; empty for a printer
    std::filesystem::path part_; // the temporary file the PDF is written to
};

} // namespace chart
