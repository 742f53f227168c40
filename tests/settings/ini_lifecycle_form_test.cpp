// The settings dialog's life through the real main window: opening from the menu, the question on closing and what
// Yes and No leave, the status bar, the standard sets, the reload after 削除銘柄表示, the hidden gestures, help and
// the background picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "config/settings.h"
#include "settings/ini_dialog_visit.h"
#include "settings/ini_form.h"
#include "shell/dirset_form.h"
#include "shell/logo_form.h"
#include "support/db_builder.h"
#include "support/main_window_fixture.h"

namespace ini_lifecycle_form_test {

using platform::Answer;
using testing_support::read_bytes;
namespace fs = std::filesystem;

namespace {

constexpr const char* kQuestion = "初期設定を更新して終了しますか?";

// The program as main() builds it on a data folder of one stock, with the settings dialog registered.
struct Program : testing_support::MainWindowProgram {
    explicit Program(std::function<void(Program&)> before_start = {})
    {
        app.folders.program_dir = config::asfolder(dir.path());
        testing_support::DbBuilder data;
        data.days(30);
        data.stock("IBM", "IBM CORP");
        data.write(dir.path());
        if (before_start)
            before_start(*this);
        start({ chart::registerchartform, settings::registeriniform });
    }

    // Opens the dialog from the menu, runs `steps` while it is open and closes it with 終了 unless they did.
    void visit(std::function<void(ini_Form&)> steps) { settings_testing::visitini(*this, std::move(steps)); }

    fs::path ini() const { return config::inifilepath(app.folders); }
    bool statusbarshown() const { return !main->findChild<QStatusBar*>("StatusBar1")->isHidden(); }
};

QLineEdit* edit(ini_Form& w, std::string_view name, int index = -1)
{
    auto* e = qobject_cast<QLineEdit*>(w.control({ name, index }));
    EXPECT_NE(e, nullptr) << name;
    return e;
}

} // namespace

// Closing untouched asks nothing and writes nothing; the status bar follows statusbar_check.
TEST(SettingsDialogLife, AnUntouchedDialogAsksNothingAndSetsTheStatusBar)
{
    for (const int check : { 1, 0, 2 }) {
        Program p;
        p.app.settings.chartaction.statusbar_check = check;
        p.main->findChild<QStatusBar*>("StatusBar1")->setVisible(check != 1);
        const std::string before = read_bytes(p.ini());
        const config::Settings settings = p.app.settings;
        bool hidden_after_close = false;
        p.visit([&](ini_Form& w) {
            w.ini_file_nochange->click();
            hidden_after_close = !w.isVisible();
        });
        EXPECT_TRUE(hidden_after_close) << check;
        EXPECT_TRUE(p.prompter.texts().empty()) << check;
        EXPECT_EQ(read_bytes(p.ini()), before) << check;
        EXPECT_EQ(p.app.settings.chartdisplay.dayidou1_number, settings.chartdisplay.dayidou1_number);
        EXPECT_EQ(p.statusbarshown(), check == 1) << check;
    }
}

// 環境設定, 日足移動平均１ set to 30, 終了, Yes: the setting and "vemo.ini" hold 30. No leaves both as they were.
TEST(SettingsDialogLife, YesStoresAndWritesNoLeavesFileAndMemory)
{
    {
        Program p;
        p.prompter.answer(Answer::Yes);
        p.visit([](ini_Form& w) {
            edit(w, "dayidou_text", 0)->setText("30");
            edit(w, "daykairi_text")->setText("7");
        });
        ASSERT_EQ(p.prompter.texts(), std::vector<std::string> { kQuestion }) << "several changes, one question";
        EXPECT_EQ(p.prompter.shown()[0].title, "ポルカナ");
        EXPECT_EQ(p.prompter.shown()[0].style.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(p.prompter.shown()[0].style.icon, platform::Icon::Exclamation);
        EXPECT_EQ(p.app.settings.chartdisplay.dayidou1_number, 30);
        config::Settings written;
        config::loadallini(written, p.app.folders, p.prompter);
        EXPECT_EQ(written.chartdisplay.dayidou1_number, 30);
        EXPECT_EQ(written.chartdisplay.daykairi_ritu, 7);
        EXPECT_NE(read_bytes(p.ini()).find("dayidou1_number=30\r\n"), std::string::npos);
    }
    {
        Program p;
        p.prompter.answer(Answer::No);
        const std::string before = read_bytes(p.ini());
        const int stored = p.app.settings.chartdisplay.dayidou1_number;
        p.visit([](ini_Form& w) { edit(w, "dayidou_text", 0)->setText("30"); });
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { kQuestion });
        EXPECT_EQ(p.app.settings.chartdisplay.dayidou1_number, stored);
        EXPECT_EQ(read_bytes(p.ini()), before);
    }
}

// The field still holding a text that is no number: a question, no failure, and Yes keeps the setting.
TEST(SettingsDialogLife, ANumberFieldHoldingNoNumberAsksAndKeepsItsSetting)
{
    Program p;
    p.prompter.answer(Answer::Yes);
    const int stored = p.app.settings.chartdisplay.dayidou1_number;
    p.visit([](ini_Form& w) {
        edit(w, "dayidou_text", 0)->setText("abc");
        edit(w, "dayidou_text", 1)->setText("40");
    });
    EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { kQuestion });
    EXPECT_EQ(p.app.settings.chartdisplay.dayidou1_number, stored);
    EXPECT_EQ(p.app.settings.chartdisplay.dayidou2_number, 40);
}

// 更新 stores and writes at once and the dialog stays open; closing then asks nothing.
TEST(SettingsDialogLife, UpdateWritesAndTheCloseAfterItAsksNothing)
{
    Program p;
    fs::create_directories(p.dir / "prices2");
    bool open_after_update = false;
    std::string written;
    p.visit([&](ini_Form& w) {
        edit(w, "dayidou_text", 0)->setText("31");
        edit(w, "random_dir")->setText(QString::fromStdString((p.dir.path() / "prices2").string() + "/"));
        w.ini_file_change->click();
        open_after_update = w.isVisible();
        written = read_bytes(p.ini());
    });
    EXPECT_TRUE(open_after_update);
    EXPECT_NE(written.find("dayidou1_number=31\r\n"), std::string::npos);
    EXPECT_EQ(p.app.settings.bus.daily_random_dir, (p.dir.path() / "prices2").string() + "/")
        << "the intraday folder follows the price folder";
    EXPECT_TRUE(p.prompter.texts().empty());
}

// 標準２ writes the white set at once and keeps the folders; the refilled dialog then equals the settings.
TEST(SettingsDialogLife, TheWhiteSetKeepsTheFoldersAndClosingAsksNothing)
{
    Program p;
    const config::Settings::Bus bus = p.app.settings.bus;
    p.visit([&](ini_Form& w) {
        edit(w, "dayidou_text", 0)->setText("44");
        w.ini_file_inichange[2]->click();
        EXPECT_EQ(edit(w, "dayidou_text", 0)->text().toStdString(), "25") << "refilled";
        EXPECT_EQ(w.BackColor({ "common_text", 0 }), 16777215);
    });
    EXPECT_TRUE(p.prompter.texts().empty());
    EXPECT_EQ(p.app.settings.chartcommoncolor.chartbase_color, 16777215);
    EXPECT_EQ(p.app.settings.bus.system_dir, bus.system_dir);
    EXPECT_EQ(p.app.settings.bus.random_dir, bus.random_dir);
    EXPECT_EQ(p.app.settings.bus.daily_random_dir, bus.daily_random_dir);
    config::Settings written;
    config::loadallini(written, p.app.folders, p.prompter);
    EXPECT_EQ(written.chartcommoncolor.chartbase_color, 16777215);
    EXPECT_EQ(written.bus.system_dir, bus.system_dir);
}

// Two clicks on 削除銘柄表示 (the box back as it was) still read the master and index again after the dialog.
TEST(SettingsDialogLife, TwoClicksOnDeletedStocksReloadTheMaster)
{
    Program p;
    ASSERT_EQ(p.app.db.stock_count, 2);
    const std::size_t index_entries = p.app.db.index_table.size();
    testing_support::DbBuilder more;
    more.days(30);
    more.stock("IBM", "IBM CORP");
    more.stock("MSFT", "MICROSOFT CORP");
    more.write(p.dir.path());
    p.visit([](ini_Form& w) {
        auto* box = qobject_cast<QCheckBox*>(w.control({ "deleteshow_check" }));
        ASSERT_NE(box, nullptr);
        box->click();
        box->click();
        EXPECT_TRUE(w.deleteshow_clicked);
    });
    EXPECT_TRUE(p.prompter.texts().empty());
    EXPECT_EQ(p.app.db.stock_count, 3);
    EXPECT_EQ(p.app.db.index_table.size(), index_entries + 1);
}

// A system folder without vemo.sys: the reload asks, Yes opens a fresh dialog, and No ends through the shut-down.
TEST(SettingsDialogLife, AMissingMasterAfterTheDialogOpensAFreshOneAndNoEndsTheProgram)
{
    Program p;
    fs::create_directories(p.dir / "empty");
    const std::string missing
        = "初期設定ファイルで指定した場所にvemo.sysがありません。\n\r初期設定ファイルを変更しますか？";
    p.prompter.answer(Answer::Yes).answer(Answer::Yes).answer(Answer::No);
    bool fresh = false;
    p.visit([&](ini_Form& w) {
        w.setProperty("first", true);
        qobject_cast<QCheckBox*>(w.control({ "deleteshow_check" }))->click();
        edit(w, "system_dir")->setText(QString::fromStdString((p.dir / "empty").string() + "/"));
        testing_support::whenopen<ini_Form>([&](ini_Form& again) {
            fresh = !again.property("first").isValid();
            again.ini_file_nochange->click();
        });
    });
    EXPECT_TRUE(fresh);
    EXPECT_EQ(p.prompter.texts(), (std::vector<std::string> { kQuestion, missing, missing }));
    EXPECT_FALSE(p.main->isVisible()) << "the main window closed through its shut-down";
}

// The hidden gestures, with real mouse events on the two labels.
TEST(SettingsDialogLife, TheHiddenGesturesAnswerOnlyTheirOwnPressOrRelease)
{
    struct Case {
        const char* label;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        bool press;
        bool question; // the RAM-disk question
        bool box; // ＋日数 shown
    };
    const Qt::KeyboardModifiers sc = Qt::ShiftModifier | Qt::ControlModifier;
    const Case cases[] {
        { "Label1(28)", Qt::RightButton, sc, true, true, false },
        { "Label1(28)", Qt::RightButton, sc, false, false, false },
        { "Label1(28)", Qt::LeftButton, sc, true, false, false },
        { "Label1(28)", Qt::RightButton, sc | Qt::AltModifier, true, false, false },
        { "Label1(28)", Qt::RightButton, Qt::ShiftModifier, true, false, false },
        { "Label26", Qt::RightButton, sc, false, false, true },
        { "Label26", Qt::RightButton, sc, true, false, false },
        { "Label26", Qt::RightButton, Qt::ControlModifier, false, false, false },
    };
    Program p;
    for (const Case& c : cases) {
        p.prompter.clear();
        if (c.question)
            p.prompter.answer(Answer::Cancel);
        bool shown = false;
        p.visit([&](ini_Form& w) {
            auto* label = w.findChild<QLabel*>(c.label);
            ASSERT_NE(label, nullptr);
            QMouseEvent event(c.press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, QPointF(2, 2),
                QPointF(2, 2), c.button, c.button, c.modifiers);
            QApplication::sendEvent(label, &event);
            shown = !w.control({ "entrydayplus_check" })->isHidden();
        });
        const std::string where = std::string(c.label) + (c.press ? " press" : " release");
        EXPECT_EQ(p.prompter.texts().size(), c.question ? 1u : 0u) << where;
        if (c.question) {
            EXPECT_EQ(p.prompter.texts()[0], std::string(settings::kRealtimeRamdiskQuestion));
            EXPECT_EQ(p.prompter.shown()[0].style.buttons, platform::Buttons::OkCancel);
        }
        EXPECT_EQ(shown, c.box) << where;
    }
}

// OK, then the folder chooser: cancelled, nothing more; a folder chosen waits in the dialog, and only Yes on closing
// stores it.
TEST(SettingsDialogLife, TheRealtimeRamDiskFolderWaitsForTheQuestion)
{
    for (const Answer answer : { Answer::No, Answer::Yes }) {
        Program p;
        fs::create_directories(p.dir / "ramday");
        const std::string chosen = (p.dir / "ramday").string() + "/";
        const std::string before = p.app.settings.bus.daily_random_dir;
        p.prompter.answer(Answer::Ok).answer(Answer::Ok).answer(answer);
        p.visit([&](ini_Form& w) {
            testing_support::whenopen<dirset_Form>([](dirset_Form& d) { d.reject(); });
            w.Label1_MouseDown(28, 2, 3);
            EXPECT_EQ(p.prompter.texts().size(), 1u) << "a cancelled chooser shows no second message";
            EXPECT_FALSE(w.chosen_daily_random_dir.has_value());
            testing_support::whenopen<dirset_Form>([&](dirset_Form& d) {
                d.Text1->setText(QString::fromStdString(chosen));
                d.Command1_Click();
            });
            w.Label1_MouseDown(28, 2, 3);
            EXPECT_EQ(p.app.settings.bus.daily_random_dir, before) << "not set at once";
        });
        ASSERT_EQ(p.prompter.texts().size(), 4u);
        EXPECT_EQ(p.prompter.texts()[2], std::string(settings::kRealtimeRamdiskNote));
        EXPECT_EQ(p.prompter.texts()[3], kQuestion);
        config::Settings written;
        config::loadallini(written, p.app.folders, p.prompter);
        if (answer == Answer::Yes) {
            EXPECT_EQ(p.app.settings.bus.daily_random_dir, chosen);
            EXPECT_EQ(written.bus.daily_random_dir, chosen);
        } else {
            EXPECT_EQ(p.app.settings.bus.daily_random_dir, before);
            EXPECT_EQ(written.bus.daily_random_dir, before);
        }
    }
}

TEST(SettingsDialogLife, HelpOpensTheFileAndKeepsThePagesContext)
{
    Program p;
    const std::pair<int, int> pages[] { { 0, 400010 }, { 11, 400110 }, { 15, 400000 } };
    p.visit([&](ini_Form& w) {
        for (const auto& [page, context] : pages) {
            p.prompter.clear();
            w.SSTab1->setCurrentIndex(page);
            w.ini_file_help->click();
            EXPECT_EQ(w.help_context, context) << page;
            ASSERT_EQ(p.prompter.texts().size(), 1u);
            EXPECT_EQ(p.prompter.texts()[0].rfind("ヘルプファイルがインストールされていません。", 0), 0u);
        }
    });
}

// A picture file that is missing gives the built-in picture; LogoPicture keeps the missing path.
TEST(SettingsDialogLife, AMissingPictureGivesTheBuiltInOne)
{
    Program p;
    auto* registry = dynamic_cast<platform::WindowRegistry*>(&p.app.windows);
    auto* logo = qobject_cast<logo_Form*>(registry->existing("logo_Form"));
    ASSERT_NE(logo, nullptr);
    QImage other(4, 4, QImage::Format_RGB32);
    other.fill(Qt::red);
    logo->Image1->setPixmap(QPixmap::fromImage(other));
    const std::string missing = (p.dir / "no-such.bmp").string();
    p.app.settings.bus.picture_file = missing;
    p.visit([](ini_Form&) {});
    EXPECT_EQ(p.app.registry_values.LogoPicture, missing);
    EXPECT_EQ(logo->Image1->pixmap().toImage(), logo_Form::builtinpicture().toImage());
}

// Intraday files that cannot be prepared (their folder is gone) are told once, and the closing goes on to the
// picture.
TEST(SettingsDialogLife, IntradayFilesThatCannotBePreparedAreToldAndTheClosingGoesOn)
{
    Program p;
    p.app.settings.bus.daily_random_dir = (p.dir / "gone").string() + "/";
    const std::string missing = (p.dir / "no-such.bmp").string();
    p.app.settings.bus.picture_file = missing;
    p.visit([](ini_Form&) {});
    ASSERT_EQ(p.prompter.texts().size(), 1u);
    EXPECT_EQ(p.prompter.texts()[0].rfind("リアルタイムデータファイルを準備できませんでした。\r\n", 0), 0u)
        << p.prompter.texts()[0];
    EXPECT_EQ(p.app.registry_values.LogoPicture, missing);
}

} // namespace ini_lifecycle_form_test
