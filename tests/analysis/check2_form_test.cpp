// The screening window headless, opened from the real main window (株価チェック → 株価分析): a batch of two
// slots with its end message, the stop button and a close during a batch, date lists from the date dialog, the
// first price file, and the slot and group controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_dates.h"
#include "analysis/analysisday_form.h"
#include "analysis/check2_form.h"
#include "analysis/checktextmake_form.h"
#include "analysis/screening_batch.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "config/settings.h"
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

namespace check2_form_test {

namespace fs = std::filesystem;

namespace {

constexpr int kDays = 1000; // ten price files of 100 days
constexpr int kEarlyHit = 990;
const std::vector<double> kDates = testing_support::weekdays(platform::makedate(2020, 1, 6), kDays);

using testing_support::whenopen;

std::string utf8(const QString& text) { return text.toStdString(); }

// The program as main() builds it, on "^DJI" and two stocks; ALPHA trades 5000 or more on the newest day and on
// day kEarlyHit.
struct ScreeningProgram : testing_support::MainWindowProgram {
    ScreeningProgram()
    {
        clock.set_utc(kDates.back() + 3 + platform::maketime(10, 0, 0));
        app.folders.program_dir = config::asfolder(dir.path());
        data.days(kDays, kDates.front());
        data.stock("^DJI", "DOW").market(3).kind(4);
        data.stock("AAA", "ALPHA").bar(kDays, 12, 13, 11, 12.5, 6000).bar(kEarlyHit, 9, 9, 9, 9, 7000);
        data.stock("BBB", "BRAVO");
        data.write(dir.path());
        start({ chart::registerchartform, lists::registermnuform, lists::registercalendarform,
            analysis::registerchecktextmakeform, analysis::registeranalysisdayform, analysis::registercheck2form });
    }

    // An analysis file in folder `name` whose hits (volume of 5000 or more) go to name/res/extra.txt.
    fs::path analysisfile(const std::string& name, const std::string& condition = "出来高(0)>=5000") const
    {
        const fs::path folder = dir / name;
        fs::create_directories(folder / "res");
        platform::write_text_lines(folder / "a.txt",
            { "タイトル：" + name, "分析結果格納場所：" + (folder / "res").string() + "\\extra.txt",
                "分析日付：" + platform::formatdate(kDates.back()), "分析上場市場：全銘柄", "分析項目：" + condition,
                "第二銘柄コード：", "個別分析銘柄コード：", "分析結果最新日情報：0" });
        return folder / "a.txt";
    }

    fs::path resultfile(const std::string& name, int day) const
    {
        return dir / name / "res" / ("k" + platform::formatdate8(kDates[static_cast<std::size_t>(day - 1)]) + ".txt");
    }

    // The default group file with these slots, the rest empty.
    void group(const std::vector<analysis::BatchSlot>& first, const fs::path& file = {})
    {
        analysis::BatchSlots all;
        std::copy(first.begin(), first.end(), all.begin());
        config::Settings settings;
        analysis::setgroupslots(settings.analysisgroup, all);
        ASSERT_TRUE(config::savecheckini(settings, file.empty() ? groupfile() : file, prompter));
    }
    fs::path groupfile() const { return dir / "vemo.chk"; }

    // 株価チェック → 株価分析, running `steps` while the window is open and closing it when they left it open.
    void open(std::function<void(check2_Form&)> steps)
    {
        testing_support::openmodal(mainitem("kabuka_checkselect_1"), steps, &check2_Form::Command2_Click);
    }

    testing_support::DbBuilder data;
};

// What the window's controls showed once while its batch ran.
struct DuringBatch {
    bool seen = false;
    std::string start_caption;
    bool start_enabled = false;
    bool close_enabled = true;
    bool progress_visible = false;
    std::vector<bool> slot_controls_enabled;
};

// Arms a look at the window from inside the batch: the batch lets pending events run between stocks.
void lookduringbatch(check2_Form& w, DuringBatch& seen, std::function<void()> then = {})
{
    QTimer::singleShot(0, &w, [&w, &seen, then] {
        seen.seen = w.batchrunning();
        seen.start_caption = utf8(w.Command1->text());
        seen.start_enabled = w.Command1->isEnabled();
        seen.close_enabled = w.Command2->isEnabled();
        seen.progress_visible = w.ProgressBar1->isVisible();
        for (QWidget* control :
            std::initializer_list<QWidget*> { w.Kabucheck[0], w.Kabucheckfile[0], w.Kabuchecksearch[0],
                w.Kabucheckchange[0], w.analysisgroup_file, w.Kabugroupsearch, w.firstfileCombo })
            seen.slot_controls_enabled.push_back(control->isEnabled());
        if (then)
            then();
    });
}

TEST(ScreeningWindow, TwoSlotsRunFromTheMainMenuAndTheBatchEndsWithItsMessage)
{
    ScreeningProgram p;
    p.group({ { "一", p.analysisfile("one"), true }, { "二", p.analysisfile("two"), true },
        { "三", p.analysisfile("three"), false } });
    const int chart_stock = p.app.db.cur_slot.index;
    const int daily_count = p.app.db.chart.daily_count;
    const int first_file = p.app.db.sys_header.first_price_file;
    DuringBatch seen;
    p.open([&](check2_Form& w) {
        EXPECT_EQ(utf8(w.windowTitle()), "ポルカナ（株価分析）");
        EXPECT_EQ(utf8(w.analysisgroup_file->text()), p.groupfile().string());
        EXPECT_EQ(utf8(w.Kabucheck[1]->text()), "二");
        EXPECT_TRUE(w.Kabucheck[1]->isChecked());
        EXPECT_EQ(utf8(w.Kabucheckchange[2]->text()), "変更...");
        EXPECT_TRUE(w.Kabucheck[2]->isEnabled());
        EXPECT_EQ(utf8(w.Kabucheckchange[3]->text()), "追加...");
        EXPECT_FALSE(w.Kabucheck[3]->isEnabled());
        EXPECT_EQ(w.firstfileCombo->count(), 10);
        EXPECT_EQ(w.firstfileCombo->currentIndex(), 0);
        EXPECT_FALSE(w.Check1->isVisible());
        EXPECT_FALSE(w.ProgressBar1->isVisible());

        lookduringbatch(w, seen);
        w.Command1_Click();

        EXPECT_EQ(utf8(w.windowTitle()), "ポルカナ（株価分析：two）") << "the caption keeps the last run's title";
        EXPECT_EQ(utf8(w.Command1->text()), "株価チェック");
        EXPECT_TRUE(w.Command2->isEnabled());
        EXPECT_TRUE(w.Kabuchecksearch[0]->isEnabled());
        EXPECT_FALSE(w.ProgressBar1->isVisible());
    });
    ASSERT_TRUE(seen.seen) << "the batch let no event run";
    EXPECT_EQ(seen.start_caption, "中止");
    EXPECT_TRUE(seen.start_enabled);
    EXPECT_FALSE(seen.close_enabled);
    EXPECT_TRUE(seen.progress_visible);
    EXPECT_EQ(seen.slot_controls_enabled, std::vector<bool>(7, false));

    ASSERT_EQ(p.prompter.shown().size(), 1U) << testing::PrintToString(p.prompter.texts());
    EXPECT_EQ(p.prompter.shown()[0].text, "株価チェックが終了しました。");
    EXPECT_EQ(p.prompter.shown()[0].title, "ポルカナ（株価分析終了）");
    EXPECT_TRUE(fs::exists(p.resultfile("one", kDays)));
    EXPECT_TRUE(fs::exists(p.resultfile("two", kDays)));
    EXPECT_FALSE(fs::exists(p.resultfile("three", kDays)));
    EXPECT_NE(platform::read_file_bytes(p.dir / "two" / "res" / "extra.txt")
                  .value_or("")
                  .find("\nAAA,ALPHA,12.5," + platform::formatdate(kDates.back())),
        std::string::npos);
    // The batch worked on a store of its own: the chart stock, its bars and the price-file range stay.
    EXPECT_EQ(p.app.db.cur_slot.index, chart_stock);
    EXPECT_EQ(p.app.db.chart.daily_count, daily_count);
    EXPECT_EQ(p.app.db.sys_header.first_price_file, first_file);
    // Closing wrote the slots back to the group file.
    config::Settings reread;
    config::loadcheckini(reread, p.groupfile(), p.prompter);
    EXPECT_EQ(reread.analysisgroup.checktitle2, "二");
    EXPECT_EQ(reread.analysisgroup.check2, 1);
    EXPECT_EQ(reread.analysisgroup.check3, 0);
}

// A run whose condition had a value at no stock says so in the end message, on one line naming its slot.
TEST(ScreeningWindow, ARunWhoseConditionHadNoValueAnywhereIsNamedAtTheEnd)
{
    ScreeningProgram p;
    p.group({ { "一", p.analysisfile("one"), true }, { "二", p.analysisfile("two", "移動平平均(5,0) > 1"), true } });
    p.open([&](check2_Form& w) { w.Command1_Click(); });
    ASSERT_EQ(p.prompter.shown().size(), 1U) << testing::PrintToString(p.prompter.texts());
    EXPECT_EQ(p.prompter.shown()[0].text,
        "株価チェックは終了しましたが、次のことがありました。\r\n分析2（二）："
            + std::string(analysis::kNoValueMessage));
    EXPECT_EQ(p.prompter.shown()[0].style.icon, platform::Icon::Exclamation);
    EXPECT_TRUE(fs::exists(p.resultfile("one", kDays)));
}

// The progress row is kept while no batch runs: 中止 takes the place where 株価チェック was pressed, and the window
// keeps its size.
TEST(ScreeningWindow, TheStopButtonStandsWhereTheStartButtonWasAndTheWindowKeepsItsSize)
{
    ScreeningProgram p;
    p.group({ { "一", p.analysisfile("one"), true } });
    QRect before, during, after;
    QSize size_before, size_during;
    bool seen = false;
    p.open([&](check2_Form& w) {
        QApplication::processEvents();
        before = QRect(w.Command1->mapTo(&w, QPoint(0, 0)), w.Command1->size());
        size_before = w.size();
        QTimer::singleShot(0, &w, [&] {
            seen = w.batchrunning();
            QApplication::processEvents();
            during = QRect(w.Command1->mapTo(&w, QPoint(0, 0)), w.Command1->size());
            size_during = w.size();
            EXPECT_TRUE(w.ProgressBar1->isVisible());
            EXPECT_EQ(w.Command1->text().toStdString(), "中止");
        });
        w.Command1_Click();
        QApplication::processEvents();
        after = QRect(w.Command1->mapTo(&w, QPoint(0, 0)), w.Command1->size());
    });
    ASSERT_TRUE(seen) << "the batch let no event run";
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(during, before);
    EXPECT_EQ(after, before);
    EXPECT_EQ(size_during, size_before);
}

// The stop button and a close during the batch both end it after the run under way: nothing is written, the
// message says it was stopped, and a close takes effect once the batch has ended.
TEST(ScreeningWindow, TheStopButtonOrAClosingEndsTheBatchWithoutResults)
{
    struct Case {
        const char* name;
        bool close;
    };
    for (const Case c : { Case { "stop button", false }, Case { "close", true } }) {
        SCOPED_TRACE(c.name);
        ScreeningProgram p;
        p.group({ { "一", p.analysisfile("one"), true }, { "二", p.analysisfile("two"), true } });
        DuringBatch seen;
        bool still_open = false;
        bool open_after = true;
        p.open([&](check2_Form& w) {
            lookduringbatch(w, seen, [&w, &still_open, c] {
                if (c.close)
                    w.close();
                else
                    w.Command1->click();
                still_open = w.isVisible();
            });
            w.Command1_Click();
            open_after = w.isVisible();
        });
        EXPECT_TRUE(seen.seen);
        EXPECT_TRUE(still_open) << "the window waits for the batch";
        EXPECT_EQ(open_after, !c.close);
        ASSERT_EQ(p.prompter.shown().size(), 1U) << testing::PrintToString(p.prompter.texts());
        EXPECT_EQ(p.prompter.shown()[0].text, "株価チェックを中止しました。\r\n中止までに終了した分析：0件");
        EXPECT_EQ(p.prompter.shown()[0].title, "ポルカナ（株価分析終了）");
        EXPECT_FALSE(fs::exists(p.resultfile("one", kDays)));
        EXPECT_FALSE(fs::exists(p.resultfile("two", kDays)));
        EXPECT_EQ(p.windows.existing("check2_Form"), nullptr);
    }
}

// Shift+Ctrl+right-click on the code label makes date lists beside the chosen analyses; in date-list mode a slot
// without its list is named and skipped, and the batch goes on.
TEST(ScreeningWindow, DateListsAreMadeAndASlotWithoutItsListIsSkipped)
{
    ScreeningProgram p;
    p.group({ { "一", p.analysisfile("one"), true }, { "二", p.analysisfile("two"), true },
        { "三", p.analysisfile("three"), false } });
    const std::string early = platform::formatdate(kDates[kEarlyHit - 1]);
    const std::string last = platform::formatdate(kDates.back());
    p.open([&](check2_Form& w) {
        // Other clicks do nothing: a date dialog opened here would be cancelled and counted.
        int dialogs = 0;
        for (const Qt::KeyboardModifiers modifiers : { Qt::KeyboardModifiers(Qt::ShiftModifier),
                 Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ShiftModifier | Qt::ControlModifier }) {
            const Qt::MouseButton button
                = modifiers == (Qt::ShiftModifier | Qt::ControlModifier) ? Qt::LeftButton : Qt::RightButton;
            QTimer::singleShot(0, [&dialogs] {
                if (auto* d = qobject_cast<analysisday_Form*>(QApplication::activeModalWidget())) {
                    ++dialogs;
                    d->Command1_Click();
                }
            });
            w.Label2_MouseUp(button, modifiers);
            QApplication::processEvents();
        }
        EXPECT_EQ(dialogs, 0);
        EXPECT_TRUE(p.prompter.shown().empty());

        whenopen<analysisday_Form>([&](analysisday_Form& d) {
            d.analysisday_Text[0]->setText(QString::fromStdString(early));
            d.analysisday_Text[1]->setText(QString::fromStdString(last));
            d.Command2_Click();
        });
        w.Label2_MouseUp(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_EQ(p.prompter.texts(),
            std::vector<std::string> {
                "株価分析日付ファイル（analysisday.txt）を\r\n分析ファイルと同じディレクトリに作成しました。" });
        EXPECT_FALSE(fs::exists(p.dir / "analysis_day")) << "the work file was handed out and deleted";
        EXPECT_FALSE(fs::exists(p.dir / "three" / "analysisday.txt")) << "slot 3 is not chosen";
        const std::optional<std::vector<std::string>> list
            = platform::read_text_lines(p.dir / "one" / "analysisday.txt");
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), static_cast<std::size_t>(kDays - kEarlyHit + 1));
        EXPECT_EQ(list->front(), early);
        EXPECT_EQ(list->back(), last);
        EXPECT_TRUE(w.Check1->isVisible());
        EXPECT_TRUE(w.Label3->isVisible());
        EXPECT_TRUE(w.Label3->text().isEmpty());

        // Slot 1 keeps two dates of its list; slot 2 loses its list.
        platform::write_text_lines(p.dir / "one" / "analysisday.txt", { early, last });
        fs::remove(p.dir / "two" / "analysisday.txt");
        p.prompter.clear();
        w.Check1->setChecked(true);
        w.Command1_Click();
    });
    const std::vector<std::string> texts = p.prompter.texts();
    ASSERT_EQ(texts.size(), 2U) << testing::PrintToString(texts);
    EXPECT_EQ(texts[0], "分析日付ファイルが見つかりません。");
    EXPECT_EQ(p.prompter.shown()[0].title, "ポルカナ");
    EXPECT_EQ(texts[1].find("株価チェックが終了しました。"), std::string::npos) << texts[1];
    EXPECT_NE(texts[1].find("分析2（二）：分析日付ファイルが見つかりません。"), std::string::npos) << texts[1];
    EXPECT_TRUE(fs::exists(p.resultfile("one", kEarlyHit)));
    EXPECT_TRUE(fs::exists(p.resultfile("one", kDays)));
    EXPECT_FALSE(fs::exists(p.resultfile("two", kDays)));
    EXPECT_FALSE(fs::exists(p.dir / "two" / "analysisday.txt")) << "a missing list is not created";
}

// With the newest price file 10, file 7 leaves four files and is taken with the dates then available; file 8 is
// refused and the choice goes back; choosing the current file again says nothing. The chart stays as it was.
TEST(ScreeningWindow, TheFirstPriceFileKeepsFourFilesAndNamesTheDatesAvailable)
{
    ScreeningProgram p;
    const int chart_stock = p.app.db.cur_slot.index;
    const int daily_count = p.app.db.chart.daily_count;
    const int first_file = p.app.db.sys_header.first_price_file;
    p.open([&](check2_Form& w) {
        w.firstfileCombo->setCurrentIndex(7);
        w.firstfileCombo_Click(7);
        EXPECT_EQ(w.firstfileCombo->currentIndex(), 0);
        EXPECT_EQ(p.app.registry_values.AnalysisSystemFirstFile, 1);

        w.firstfileCombo->setCurrentIndex(6);
        w.firstfileCombo_Click(6);
        EXPECT_EQ(p.app.registry_values.AnalysisSystemFirstFile, 7);
        w.firstfileCombo_Click(6);
    });
    ASSERT_EQ(p.prompter.shown().size(), 2U) << testing::PrintToString(p.prompter.texts());
    EXPECT_EQ(p.prompter.shown()[0].text, "データファイルは４ファイル以上必要です。");
    EXPECT_EQ(p.prompter.shown()[0].title, "ポルカナ");
    EXPECT_EQ(p.prompter.shown()[1].text, analysis::firstfilemessage(7, kDates[600], kDates.back()));
    EXPECT_EQ(p.app.db.cur_slot.index, chart_stock);
    EXPECT_EQ(p.app.db.chart.daily_count, daily_count);
    EXPECT_EQ(p.app.db.sys_header.first_price_file, first_file);
}

// A slot picked with the file dialog: another file clears its title and choice, the same file keeps them; an
// emptied path clears the slot; the condition editor hands back the title and path it read; help opens the help
// file.
TEST(ScreeningWindow, SlotsTakeAPickedFileAnEmptiedPathAndTheEditorsAnswer)
{
    ScreeningProgram p;
    const fs::path one = p.analysisfile("one");
    const fs::path two = p.analysisfile("two");
    p.group({ { "旧", one, true }, { "二", two, true } });
    p.open([&](check2_Form& w) {
        testing_support::answerfiledialog(one);
        w.Kabuchecksearch_Click(1);
        EXPECT_EQ(utf8(w.Kabucheck[0]->text()), "旧");
        EXPECT_TRUE(w.Kabucheck[0]->isChecked());

        testing_support::answerfiledialog(two);
        w.Kabuchecksearch_Click(1);
        EXPECT_EQ(utf8(w.Kabucheckfile[0]->text()), two.string());
        EXPECT_TRUE(w.Kabucheck[0]->text().isEmpty());
        EXPECT_FALSE(w.Kabucheck[0]->isChecked());
        EXPECT_TRUE(w.Kabucheck[0]->isEnabled());

        w.Kabucheckfile[1]->clear();
        w.Kabucheckfile_LostFocus(2);
        EXPECT_TRUE(w.Kabucheck[1]->text().isEmpty());
        EXPECT_FALSE(w.Kabucheck[1]->isChecked());
        EXPECT_FALSE(w.Kabucheck[1]->isEnabled());
        EXPECT_EQ(utf8(w.Kabucheckchange[1]->text()), "追加...");

        // The editor is left without ＯＫ: the slot takes the title and path of the file it read.
        bool edited = false;
        whenopen<checktextmake_Form>(
            [](checktextmake_Form& editor) {
                EXPECT_EQ(utf8(editor.titletext->text()), "two");
                editor.Command3_Click();
            },
            &edited);
        w.Kabucheckchange_Click(1);
        EXPECT_TRUE(edited);
        EXPECT_EQ(p.app.editing.edit_mode, 0);
        EXPECT_EQ(utf8(w.Kabucheck[0]->text()), "two");
        EXPECT_EQ(utf8(w.Kabucheckfile[0]->text()), two.string());

        p.app.shell.help_file = (p.dir / "Help" / "vemohelp.hlp").string();
        w.Command3->click();
    });
    EXPECT_EQ(p.prompter.texts(),
        std::vector<std::string> { "ヘルプファイルがインストールされていません。\r\n" + p.app.shell.help_file });
}

// Switching the group saves the current one first and loads the chosen file; a cancelled dialog reads the
// current group again.
TEST(ScreeningWindow, AnotherGroupFileIsLoadedAfterTheCurrentOneIsSaved)
{
    ScreeningProgram p;
    const fs::path other = p.dir / "other.chk";
    p.group({ { "一", p.analysisfile("one"), true } });
    p.group({ { "", {}, false }, { "別", p.analysisfile("two"), true } }, other);
    p.open([&](check2_Form& w) {
        w.Kabucheck[0]->setChecked(false);
        testing_support::answerfiledialog(other);
        w.Kabugroupsearch_Click();
        EXPECT_EQ(utf8(w.analysisgroup_file->text()), other.string());
        EXPECT_TRUE(w.Kabucheckfile[0]->text().isEmpty());
        EXPECT_FALSE(w.Kabucheck[0]->isEnabled());
        EXPECT_EQ(utf8(w.Kabucheck[1]->text()), "別");

        w.Kabucheck[1]->setChecked(false);
        testing_support::answerfiledialog({});
        w.Kabugroupsearch_Click();
        EXPECT_EQ(utf8(w.analysisgroup_file->text()), other.string());
        EXPECT_FALSE(w.Kabucheck[1]->isChecked()) << "saved before the dialog and read again";
    });
    config::Settings first;
    config::loadcheckini(first, p.groupfile(), p.prompter);
    EXPECT_EQ(first.analysisgroup.checktitle1, "一");
    EXPECT_EQ(first.analysisgroup.check1, 0) << "the untick was saved before the switch";
    EXPECT_EQ(p.app.registry_values.AnalysisGroupFile, other.string());
    EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
}

} // namespace

} // namespace check2_form_test
