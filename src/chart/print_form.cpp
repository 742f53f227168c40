// The print command's window layer: Qt's printer dialog, and a job that ends whole or leaves nothing.
#include "chart/print_form.h"

#include <cstdio>
#include <string>

#include <system_error>

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include "platform/qt/printer_canvas.h"

namespace chart {

std::unique_ptr<QPrinter> runprinterdialog(QWidget* parent)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QDir::home().filePath(QStringLiteral("porukana_chart.pdf")));
    }
    QPrintDialog dialog(printer.get(), parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize
        | QAbstractPrintDialog::PrintCollateCopies);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

QtPrintHost::QtPrintHost(QWidget* window, PrinterDialog dialog)
    : window_(window)
    , dialog_(std::move(dialog))
{
}

QtPrintHost::~QtPrintHost()
{
    // A job still open here was neither finished nor abandoned: it goes as an abandoned one.
    if (canvas_ && canvas_->active())
        abandon();
}

namespace {

// The job's temporary file beside the PDF, created here so that it is the job's own: "<file>.part", or
// "<file>.<n>.part" when that name is taken (by another job, a folder or anything else, which are left alone).
// Empty when none could be created.
std::filesystem::path claimpart(const std::filesystem::path& pdf)
{
    constexpr int kTries = 100;
    for (int n = 0; n < kTries; ++n) {
        std::filesystem::path part = pdf;
        part += (n == 0 ? std::string() : "." + std::to_string(n)) + ".part";
        if (std::FILE* f = std::fopen(part.c_str(), "wbx")) {
            std::fclose(f);
            return part;
        }
        if (!std::filesystem::exists(part))
            return {}; // not taken, yet not creatable: the folder cannot be written
    }
    return {};
}

} // namespace

PrintHost::Opened QtPrintHost::open()
{
    printer_ = dialog_ ? dialog_(window_) : nullptr;
    if (!printer_)
        return Opened::Cancelled;
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
        pdf_ = std::filesystem::path(printer_->outputFileName().toStdString());
        if (pdf_.empty())
            return Opened::Failed;
        part_ = claimpart(pdf_);
        if (part_.empty())
            return Opened::Failed;
        printer_->setOutputFileName(QString::fromStdString(part_.string()));
    }
    canvas_ = std::make_unique<platform::PrinterCanvas>(*printer_);
    if (!canvas_->active()) {
        canvas_.reset();
        removepart();
        return Opened::Failed;
    }
    return Opened::Ready;
}

platform::Canvas& QtPrintHost::printer() { return *canvas_; }

bool QtPrintHost::colour() const { return printer_ && printer_->colorMode() == QPrinter::Color; }

void QtPrintHost::repaint()
{
    if (window_)
        window_->repaint();
}

bool QtPrintHost::finish()
{
    if (!canvas_ || !canvas_->end_document())
        return false;
    if (part_.empty())
        return true;
    std::error_code error;
    std::filesystem::rename(part_, pdf_, error);
    if (error) {
        removepart();
        return false;
    }
    part_.clear();
    return true;
}

void QtPrintHost::abandon()
{
    if (canvas_)
        canvas_->abort_document();
    removepart();
}

void QtPrintHost::removepart()
{
    if (part_.empty())
        return;
    std::error_code error;
    std::filesystem::remove(part_, error);
    part_.clear();
}

} // namespace chart
