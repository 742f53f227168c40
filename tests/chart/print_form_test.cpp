// Printing from the real chart window headless: 印刷 and command 8000 write one page to a PDF; a job abandoned
// or cancelled leaves no file behind.
#include <gtest/gtest.h>

#include <QPrinter>
#include <filesystem>
#include <string>

#include "chart/chart_window_checks.h"
#include "chart/main_window_app.h"
#include "chart/print_form.h"
#include "platform/files.h"
#include "platform/qt/printer_canvas.h"
#include "support/temp_dir.h"

namespace print_form_test {

using testing_support::pdfpages;
using testing_support::Started;

namespace {

// A dialog that the user answers with a PDF file, counting how often it was shown.
chart::PrinterDialog pdfdialog(const std::filesystem::path& file, int* shown = nullptr)
{
    // The lambda captures the path and the counter pointer by value, so the counter must outlive
    // the dialog; a null pointer only skips the count.
    return [file, shown](QWidget*) {
        if (shown)
            ++*shown;
        return platform::PrinterCanvas::pdf_printer(file);
    };
}

} // namespace

TEST(PrintWindow, PrintItemAndCommandWriteOnePageToAPdf)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    // The same checks run twice, through the menu item when by_command is 0 and through command
    // 8000 when it is 1, each into its own file so the second run cannot read the first run's PDF.
    for (int by_command = 0; by_command <= 1; ++by_command) {
        std::filesystem::path file = s.dir.path() / (by_command ? "command.pdf" : "menu.pdf");
        int shown = 0;
        s.form->printer_dialog = pdfdialog(file, &shown);
        s.prompter.clear();
        // A queued Yes answers the colour question, and the test then expects print_color to be
        // true.
        s.prompter.answer(platform::Answer::Yes);
        // Read before printing so the last check shows that the print leaves daily_pos as it was.
        const int pos = s.app.db.daily_pos;
        if (by_command) {
            // key and shift go in as zero, so command 8000 alone has to select printing.
            int key = 0, shift = 0;
            EXPECT_TRUE(chart::chartkeyaction(key, shift, 8000, *s.form));
        } else {
            s.trigger("mnu_print_select");
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { chart::kPrintColourQuestion })
            << "a PDF is written in colour";
        EXPECT_TRUE(s.app.chart_window.print_color);
        std::string pdf = testing_support::read_bytes(file);
        // The size floor and the "%PDF-" header rule out an empty or cut-off file before the pages
        // are counted.
        ASSERT_GT(pdf.size(), 1000u) << file;
        EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
        EXPECT_EQ(pdfpages(pdf), 1);
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
        EXPECT_EQ(s.app.db.daily_pos, pos);
    }
}

TEST(PrintWindow, CancelledDialogWritesNothing)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.app.chart_window.print_color = true;
    // A dialog that returns a null printer acts as the user's cancel.
    s.form->printer_dialog = [](QWidget*) { return std::unique_ptr<QPrinter>(); };
    s.prompter.clear();
    s.trigger("mnu_print_select");
    // No prompt at all means the job ends before the colour question, so print_color keeps the
    // true set above.
    EXPECT_TRUE(s.prompter.texts().empty());
    EXPECT_TRUE(s.app.chart_window.print_color);
}

// An abandoned job leaves no file, and a PDF written before under the same name stays whole.
TEST(PrintWindow, AbandonedPdfLeavesTheEarlierFileWhole)
{
    testing_support::TempDir dir;
    std::filesystem::path file = dir / "chart.pdf";
    // A file already stands under the target name, and its bytes are kept for an exact comparison
    // after the abandoned job.
    platform::write_text_lines(file, { "earlier" });
    const std::string earlier = testing_support::read_bytes(file);
    {
        chart::QtPrintHost host(nullptr, pdfdialog(file));
        ASSERT_EQ(host.open(), chart::PrintHost::Opened::Ready);
        host.printer().print("half a page");
        // Until the job ends, the half page goes to the temporary file and not to the target.
        EXPECT_TRUE(std::filesystem::exists(file.string() + ".part"));
        host.abandon();
    }
    EXPECT_EQ(testing_support::read_bytes(file), earlier);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));

    {
        // Going without finish or abandon counts as abandoned.
        chart::QtPrintHost host(nullptr, pdfdialog(dir / "other.pdf"));
        ASSERT_EQ(host.open(), chart::PrintHost::Opened::Ready);
        host.printer().print("half a page");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "other.pdf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "other.pdf.part"));

    // The folder "missing" is never created, so open reports Failed rather than Ready.
    chart::QtPrintHost host(nullptr, pdfdialog(dir / "missing" / "chart.pdf"));
    EXPECT_EQ(host.open(), chart::PrintHost::Opened::Failed) << "a folder that does not exist";
}

// A job's temporary file is its own: whatever stands at "<file>.part" (another job's file, a folder) outlives a
// failed or abandoned job and a finished one.
TEST(PrintWindow, AJobRemovesOnlyItsOwnTemporaryFile)
{
    struct Case {
        const char* name;
        bool folder;
        bool finish;
    };
    const Case cases[] = {
        { "a folder, abandoned", true, false },
        { "a file, abandoned", false, false },
        { "a folder, finished", true, true },
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        const std::filesystem::path file = dir / "chart.pdf";
        // taken is the name the job would use for its temporary file, so the job has to write
        // under some other name.
        const std::filesystem::path taken = file.string() + ".part";
        if (c.folder)
            std::filesystem::create_directories(taken / "inside");
        else
            platform::write_text_lines(taken, { "another job" });
        {
            chart::QtPrintHost host(nullptr, pdfdialog(file));
            ASSERT_EQ(host.open(), chart::PrintHost::Opened::Ready) << c.name;
            host.printer().print("half a page");
            if (c.finish)
                EXPECT_TRUE(host.finish()) << c.name;
            else
                host.abandon();
        }
        EXPECT_TRUE(std::filesystem::exists(taken)) << c.name;
        if (c.folder)
            EXPECT_TRUE(std::filesystem::is_directory(taken / "inside")) << c.name;
        else
            EXPECT_EQ(testing_support::read_bytes(taken).rfind("another job", 0), 0u) << c.name;
        // The target exists only when the job was finished.
        EXPECT_EQ(std::filesystem::exists(file), c.finish) << c.name;
        int left = 0;
        // This counts the ".part" entries other than taken, and a job that removed its own
        // temporary file leaves zero.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            left += entry.path() != taken && entry.path().extension() == ".part" ? 1 : 0;
        EXPECT_EQ(left, 0) << c.name << ": the job's own temporary file is gone";
    }
}

} // namespace print_form_test
