// The analysis date dialog headless, inside the real main window: its fields, ＯＫ's work file and the closes
// that leave none, with the chart's shared bars left as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "analysis/analysisday_form.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "lists/calendar_form.h"
#include "lists/mnu_form.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/qt/window_registry.h"
#include "shell/mdi_form.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/main_window_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace analysisday_form_test {

namespace {

// The program as main() builds it, on "^DJI" and one stock over 40 weekdays from Monday 2005/01/03.
struct DateProgram : testing_support::MainWindowProgram {
    explicit DateProgram(bool with_index = true)
    {
        clock.set_utc(2005, 6, 1, 3);
        app.folders.program_dir = config::asfolder(dir.path());
        data.days(40, platform::makedate(2005, 1, 3));
        if (with_index)
            data.stock("^DJI", "DOW");
        data.stock("IBM", "IBM Inc.");
        data.write(dir.path());
        start({ chart::registerchartform, lists::registermnuform, lists::registercalendarform,
            analysis::registeranalysisdayform });
    }

    // Shows the dialog modally and runs `steps` while it is open; cancels it if they left it open.
    void show(std::function<void(analysisday_Form&)> steps)
    {
        bool ran = false;
        testing_support::whenopen<analysisday_Form>(
            [steps](analysisday_Form& form) {
                steps(form);
                if (form.isVisible())
                    form.Command1_Click();
            },
            &ran);
        EXPECT_TRUE(app.windows.show_modal("analysisday_Form"));
        QApplication::processEvents();
        EXPECT_TRUE(ran);
    }

    std::filesystem::path workfile() const { return dir / "analysis_day"; }

    testing_support::DbBuilder data;
};

TEST(AnalysisDateWindow, DatesInOrderAsDatesAreKeptAndOkWritesTheirDays)
{
    DateProgram p;
    const int daily_count = p.app.db.chart.daily_count;
    const int chart_stock = p.app.db.cur_slot.index;
    p.show([&](analysisday_Form& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（分析日設定）");
        // Both fields open on the index's last day: 40 weekdays from 2005/01/03 end on Friday 2005/02/25.
        EXPECT_EQ(w.analysisday_Text[0]->text().toStdString(), "2005/02/25");
        EXPECT_EQ(w.analysisday_Text[1]->text().toStdString(), "2005/02/25");
        w.analysisday_Text[0]->setText("2005/1/5");
        w.analysisday_Text[1]->setText("2005/01/10");
        w.analysisday_Text_LostFocus(0);
        w.analysisday_Text_LostFocus(1);
        EXPECT_EQ(w.analysisday_Text[0]->text().toStdString(), "2005/1/5");
        EXPECT_EQ(w.analysisday_Text[1]->text().toStdString(), "2005/01/10");
        w.Command2_Click();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(platform::read_file_bytes(p.workfile()), "2005/01/05\r\n2005/01/06\r\n2005/01/07\r\n2005/01/10\r\n");
    EXPECT_EQ(p.app.db.chart.daily_count, daily_count);
    EXPECT_EQ(p.app.db.cur_slot.index, chart_stock);
    EXPECT_TRUE(p.prompter.texts().empty());
}

TEST(AnalysisDateWindow, OkChecksAFieldThatWasNeverLeft)
{
    DateProgram p;
    p.show([&](analysisday_Form& w) {
        w.analysisday_Text[0]->setText("2005/02/24");
        w.analysisday_Text[1]->setText("letters"); // today (2005/06/01) lies after the series: its last day
        w.Command2_Click();
        EXPECT_EQ(w.analysisday_Text[1]->text().toStdString(), "2005/02/25");
    });
    EXPECT_EQ(platform::read_file_bytes(p.workfile()), "2005/02/24\r\n2005/02/25\r\n");
}

TEST(AnalysisDateWindow, CancelAndTheCloseBoxLeaveNoWorkFile)
{
    DateProgram p;
    platform::write_text_lines(p.workfile(), { "2005/01/05" }); // left by an earlier ＯＫ that no caller took
    p.show([](analysisday_Form& w) { w.Command1_Click(); });
    EXPECT_FALSE(std::filesystem::exists(p.workfile()));
    platform::write_text_lines(p.workfile(), { "2005/01/05" });
    p.show([](analysisday_Form& w) { w.close(); });
    EXPECT_FALSE(std::filesystem::exists(p.workfile()));
}

// Without the index no list can be made: the dialog says so and closes by itself, and a work file left by an
// earlier ＯＫ is gone as after any close without ＯＫ.
TEST(AnalysisDateWindow, WithoutTheIndexTheDialogSaysSoAndLeavesNoList)
{
    DateProgram p(false);
    const int daily_count = p.app.db.chart.daily_count;
    const int chart_stock = p.app.db.cur_slot.index;
    platform::write_text_lines(p.workfile(), { "2005/01/05" });
    bool left_open = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&left_open] {
        if (auto* form = qobject_cast<analysisday_Form*>(QApplication::activeModalWidget())) {
            left_open = true;
            form->Command1_Click();
        }
    });
    guard.start(5000);
    EXPECT_TRUE(p.app.windows.show_modal("analysisday_Form"));
    QApplication::processEvents();
    EXPECT_FALSE(left_open);
    EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "銘柄コード：^DJIが見つかりません。" });
    EXPECT_FALSE(std::filesystem::exists(p.workfile()));
    EXPECT_EQ(p.app.db.chart.daily_count, daily_count);
    EXPECT_EQ(p.app.db.cur_slot.index, chart_stock);
}

} // namespace

} // namespace analysisday_form_test
