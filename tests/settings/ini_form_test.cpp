// The settings dialog headless, shown modally over the real main window: its pages, the controls built from the
// binding table, and the copies between them and the settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>
#include <set>
#include <string>

#include "app/app.h"
#include "chart/chart_form.h"
#include "config/chart_kinds.h"
#include "config/folders.h"
#include "lists/list_grid_form.h"
#include "settings/ini_binding.h"
#include "settings/ini_form.h"
#include "support/db_builder.h"
#include "support/main_window_fixture.h"

namespace ini_form_test {

using settings::ControlId;

namespace {

// A negative number stored as a colour setting; lists::screencolor turns it into the colour the
// swatch shows, and the walk must still store back this same number, not the colour it was shown
// as.
constexpr int kButtonFace = -2147483633;

// The program as main() builds it on a data folder of one stock, with the settings dialog registered.
struct SettingsProgram : testing_support::MainWindowProgram {
    // Points the program folder at the temporary directory and writes 30 days of one stock there
    // before start() builds the main window on it, with the chart and settings forms registered.
    SettingsProgram()
    {
        app.folders.program_dir = config::asfolder(dir.path());
        testing_support::DbBuilder data;
        data.days(30);
        data.stock("IBM", "IBM CORP");
        data.write(dir.path());
        start({ chart::registerchartform, settings::registeriniform });
    }

    // Shows the dialog modally and runs `steps` while it is open; closes it if they left it open.
    void show(std::function<void(ini_Form&)> steps)
    {
        // Set by whenopen once the callback has run, so a dialog that never opened fails the test
        // instead of passing with no steps checked.
        bool ran = false;
        testing_support::whenopen<ini_Form>(
            [steps](ini_Form& form) {
                // The dialog is closed here if the steps left it open, because show_modal does not
                // return while it stays open.
                steps(form);
                if (form.isVisible())
                    form.close();
            },
            &ran);
        EXPECT_TRUE(app.windows.show_modal("ini_Form"));
        QApplication::processEvents();
        EXPECT_TRUE(ran);
    }
};

// Looks a control up by name and index (-1 for a control that is not one of an array) and casts it
// to W; a missing control or one of another widget type reports the name and index and returns
// null.
template <class W> W* widget(ini_Form& form, std::string_view name, int index = -1)
{
    auto* w = qobject_cast<W*>(form.control({ name, index }));
    EXPECT_NE(w, nullptr) << name << "(" << index << ")";
    return w;
}

// Gathers the texts of every label under the page, nested ones included, as a set, so a test
// checks only that a text is present somewhere, not how often or where.
std::set<std::string> labeltexts(const QWidget& page)
{
    std::set<std::string> texts;
    for (const QLabel* label : page.findChildren<QLabel*>())
        texts.insert(label->text().toStdString());
    return texts;
}

TEST(SettingsDialog, SixteenPagesWithTheirCaptionsFramesLabelsAndFootButtons)
{
    SettingsProgram p;
    p.show([](ini_Form& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ(初期設定)");
        // A fatal check, so the loop below never reads past the 17 entries of captions when the
        // count differs.
        ASSERT_EQ(w.SSTab1->count(), 17);
        const char* captions[] { "パス", "バス２・メニュー", "チャート共通１", "チャート共通２", "チャート表示１",
            "チャート表示２", "チャート表示３", "チャート表示４", "チャート表示５", "チャート表示６", "チャート表示７",
            "ランキング", "複合チャート", "複合チャート２", "複合チャート３", "予備", "ダウンロード" };
        for (int tab = 0; tab < 17; ++tab)
            EXPECT_EQ(w.SSTab1->tabText(tab).toStdString(), captions[tab]) << tab;
        // Tab 15, 予備, holds no text field at all.
        EXPECT_TRUE(w.SSTab1->widget(15)->findChildren<QLineEdit*>().isEmpty());
        const auto tab4 = labeltexts(*w.SSTab1->widget(4));
        EXPECT_TRUE(tab4.count("基準日数（５～５００）"));
        EXPECT_TRUE(tab4.count("基準月数（２～５０）"));
        const auto tab6 = labeltexts(*w.SSTab1->widget(6));
        EXPECT_TRUE(tab6.count("転換線"));
        EXPECT_TRUE(tab6.count("先行日数（５～１００）"));
        EXPECT_TRUE(labeltexts(*w.SSTab1->widget(3)).count("秒"));
        std::set<std::string> frames;
        for (const QGroupBox* box : w.SSTab1->widget(3)->findChildren<QGroupBox*>())
            frames.insert(box->title().toStdString());
        EXPECT_EQ(frames,
            (std::set<std::string> { "チャート共通動作情報", "表示日数", "チャート移動間隔", "銘柄移動タイプ",
                "チャートオプション情報", "補助チャート", "日足チャート移動時間", "日足チャートの上下余白",
                "管理銘柄オプション情報" }));
        EXPECT_EQ(w.ini_file_inichange[1]->text().toStdString(), "標準１");
        EXPECT_EQ(w.ini_file_inichange[2]->text().toStdString(), "標準２");
        EXPECT_EQ(w.ini_file_change->text().toStdString(), "更新");
        EXPECT_EQ(w.ini_file_nochange->text().toStdString(), "終了");
        EXPECT_EQ(w.ini_file_help->text().toStdString(), "ヘルプ");
        // The label of the RAM-disk gesture, and the box that the layout hides.
        auto* ramdisk_label = w.findChild<QLabel*>("Label1(28)");
        ASSERT_NE(ramdisk_label, nullptr);
        EXPECT_EQ(ramdisk_label->text().toStdString(), "ＲＡＭディスクディレクトリ");
        EXPECT_TRUE(widget<QCheckBox>(w, "entrydayplus_check")->isHidden());
        auto* chart2 = w.findChild<QRadioButton*>("chart2_defalt(120)");
        ASSERT_NE(chart2, nullptr);
        EXPECT_EQ(chart2->text().toStdString(), "ダウ平均乖離チャート");
    });
}

TEST(SettingsDialog, ValuesChangedInTheWidgetsAreReadBack)
{
    SettingsProgram p;
    const int stored_colour = p.app.settings.chartdisplay.dayidou1_color;
    // Each line changes one kind of control; putinisetting then copies every control back into
    // p.app.settings, which is checked after the dialog closes.
    p.show([](ini_Form& w) {
        QLineEdit* average = widget<QLineEdit>(w, "dayidou_text", 0);
        EXPECT_EQ(average->text().toStdString(), "25");
        average->setText("30");
        widget<QLineEdit>(w, "random_dir")->setText("/elsewhere/");
        w.findChild<QRadioButton*>("chart2_defalt(150)")->setChecked(true);
        w.findChild<QRadioButton*>("veaw_number(2)")->setChecked(true);
        w.findChild<QRadioButton*>("move_number(1)")->setChecked(true);
        widget<QComboBox>(w, "meigaralistshow_numberCombo")->setCurrentIndex(0);
        widget<QComboBox>(w, "rankselect_Combo")->setCurrentIndex(6);
        w.findChild<QRadioButton*>("ranksearch_Option(0)")->setChecked(true);
        widget<QCheckBox>(w, "toolbar_check")->setChecked(false);
        // Only the swatch's background is its colour, so this text leaves chartbase_color at its
        // default, while setBackColor on the next swatch does change chartchar_color.
        widget<QLineEdit>(w, "common_text", 0)->setText("12345"); // a swatch's text is not its colour
        w.setBackColor({ "common_text", 1 }, 0x0000FF);
        w.putinisetting();
    });
    const config::Settings& s = p.app.settings;
    EXPECT_EQ(s.chartdisplay.dayidou1_number, 30);
    EXPECT_EQ(s.chartdisplay.dayidou1_color, stored_colour);
    EXPECT_EQ(s.bus.random_dir, "/elsewhere/");
    // Changing random_dir alone also moves daily_random_dir to the same folder.
    EXPECT_EQ(s.bus.daily_random_dir, "/elsewhere/");
    // The expectations are the values the bindings give those choices: button 150 gives
    // kind_bollinger, combo index 0 gives 15 rows, and rankselect index 6 gives sort key 7.
    EXPECT_EQ(s.chartaction.chart2_defalt, config::kind_bollinger);
    EXPECT_EQ(s.chartaction.veawday, 180);
    EXPECT_EQ(s.chartaction.moveday, 180);
    EXPECT_EQ(s.chartaction.meigaralistshow_number, 15);
    EXPECT_EQ(s.stockranking.ranksortkey, 7);
    EXPECT_EQ(s.stockranking.rank_sort_array, 0);
    EXPECT_EQ(s.chartaction.toolbar_check, 0);
    EXPECT_EQ(s.chartcommoncolor.chartbase_color, config::Settings().chartcommoncolor.chartbase_color);
    EXPECT_EQ(s.chartcommoncolor.chartchar_color, 0x0000FF);
}

// Every control's value survives the widgets: what showing puts into them is what reading them gives, system
// colours, greyed check boxes and groups with nothing chosen included.
TEST(SettingsDialog, TheWidgetsHoldEveryValueTheWalkShows)
{
    SettingsProgram p;
    // Each value here has no exact control to show it (no radio button for 160, no combo item for
    // 10, a greyed check box, a stock code with spaces), so a walk that rewrote them on reading
    // would show up below.
    p.app.settings.chartaction.chart2_defalt = 160; // no button
    p.app.settings.chartaction.meigaralistshow_number = 10; // no item
    p.app.settings.chartdisplay.rci1_check = 2;
    p.app.settings.menucolor.mnubase_color = kButtonFace;
    p.app.settings.chartdisplay.correlation_meigaracode = " ^DJI ";
    p.app.settings.stockranking.ranktitle3 = "題３";
    // A copy taken before the dialog opens, so the expected controls come from the settings as
    // they stood when it was shown.
    const config::Settings before = p.app.settings;
    p.show([&](ini_Form& w) {
        settings::IniControls expected;
        // The free showinisetting fills a fresh IniControls from the settings, as the dialog's
        // walk does; each map is compared on its own so a failure names the kind of control that
        // differs.
        settings::showinisetting(before, expected);
        const settings::IniControls got = w.controls();
        EXPECT_EQ(got.text, expected.text);
        EXPECT_EQ(got.backcolor, expected.backcolor);
        EXPECT_EQ(got.value, expected.value);
        EXPECT_EQ(got.listindex, expected.listindex);
        EXPECT_EQ(got.option, expected.option);
        EXPECT_EQ(got.caption, expected.caption);
        // With 160 stored, no radio button of the group is checked, not even the nearby 150.
        EXPECT_EQ(w.findChild<QRadioButton*>("chart2_defalt(150)")->isChecked(), false);
        EXPECT_EQ(widget<QLabel>(w, "ranktitle_Label", 2)->text().toStdString(), "題３");
        const QColor face = lists::screencolor(kButtonFace);
        EXPECT_EQ(widget<QLineEdit>(w, "mnu_text", 0)->palette().color(QPalette::Base), face);
        // Reading the controls back must give the original numbers, even those no control could
        // display.
        w.putinisetting();
    });
    const config::Settings& s = p.app.settings;
    EXPECT_EQ(s.chartaction.chart2_defalt, 160);
    EXPECT_EQ(s.chartaction.meigaralistshow_number, 10);
    EXPECT_EQ(s.chartdisplay.rci1_check, 2);
    EXPECT_EQ(s.menucolor.mnubase_color, kButtonFace);
    EXPECT_EQ(s.chartdisplay.correlation_meigaracode, " ^DJI ");
}

// Showing sets controls from code: no handler of theirs runs.
TEST(SettingsDialog, ShowingFiresNoHandler)
{
    SettingsProgram p;
    p.show([&](ini_Form& w) {
        // The counters are connected before the settings change, so any signal raised while
        // showinisetting fills the controls is counted.
        int fired = 0;
        QObject::connect(widget<QCheckBox>(w, "deleteshow_check"), &QCheckBox::stateChanged, [&] { ++fired; });
        QObject::connect(widget<QLineEdit>(w, "daymargin_text"), &QLineEdit::textChanged, [&] { ++fired; });
        QObject::connect(
            widget<QComboBox>(w, "chartgappercentCombo"), &QComboBox::currentIndexChanged, [&] { ++fired; });
        QObject::connect(w.findChild<QRadioButton*>("chartsub_select(2)"), &QRadioButton::toggled, [&] { ++fired; });
        // 1 - x flips a 0/1 flag, so the check box receives a state other than the one it showed.
        p.app.settings.chartaction.deleteshow_check = 1 - p.app.settings.chartaction.deleteshow_check;
        p.app.settings.chartaction.daymargin = 12;
        p.app.settings.chartaction.chartgappercent = 9;
        p.app.settings.chartaction.chartsub_select = 2;
        w.showinisetting();
        // The controls do take the new values, so the zero count comes from signals being held
        // back, not from nothing having been set.
        EXPECT_EQ(widget<QLineEdit>(w, "daymargin_text")->text().toStdString(), "12");
        EXPECT_EQ(widget<QComboBox>(w, "chartgappercentCombo")->currentIndex(), 9);
        EXPECT_TRUE(w.findChild<QRadioButton*>("chartsub_select(2)")->isChecked());
        EXPECT_EQ(fired, 0);
    });
}

} // namespace

} // namespace ini_form_test
