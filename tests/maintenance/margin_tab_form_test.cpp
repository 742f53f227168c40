// The margin tab of the user-maintenance window and the conversion options of the system-maintenance window, opened
// from the real main window: the margin buttons and their messages, the choosers, the reveal gesture of the "0000"
// check box, and the margin report conversion of both windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "chart/main_window_app.h"
#include "lists/calendar_form.h"
#include "lists/input_brand_form.h"
#include "lists/meigaraselect2_form.h"
#include "maintenance/build_testing.h"
#include "maintenance/maintenance2_form.h"
#include "maintenance/maintenance_form.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/layouts.h"

namespace margin_tab_form_test {

using testing_support::Started;
namespace fs = std::filesystem;

namespace {

void registerwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenanceform(app, windows);
    maintenance::registermaintenance2form(app, windows);
    lists::registerpickerforms(app, windows);
    lists::registercalendarform(app, windows);
}

QString qtext(const std::string& text) { return QString::fromStdString(text); }

// Sends a press and then a release at (2, 2) with the given button and modifiers, so a handler
// that acts on the release sees the same modifiers the press had.
void release(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, modifiers);
    QApplication::sendEvent(widget, &press);
    // The release carries Qt::NoButton as the buttons still held, since the only pressed button
    // has just been let go.
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton, modifiers);
    QApplication::sendEvent(widget, &up);
}

// Sends a lone MouseButtonDblClick event with no press or release around it; the choosers are
// expected to open on this event alone.
void doubleclick(QWidget* widget)
{
    const QPointF at(4, 4);
    QMouseEvent press(
        QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// What the next file dialog was opened with: its starting folder as an absolute path, and its name
// filters.
struct DialogSeen {
    std::string folder;
    QStringList filters;
};
// Arms a handler for the next QFileDialog, so it must be called before the action that opens one.
// An empty pick rejects the dialog, which acts as a cancel; any other pick is selected and
// accepted.
void answer(DialogSeen& seen, const fs::path& pick)
{
    testing_support::whenopen<QFileDialog>([&seen, pick](QFileDialog& d) {
        seen.folder = d.directory().absolutePath().toStdString();
        seen.filters = d.nameFilters();
        if (pick.empty()) {
            d.reject();
            return;
        }
        d.selectFile(QString::fromStdString(pick.string()));
        static_cast<QDialog&>(d).accept();
    });
}

// A report line of 6-character columns (full-width characters count one), blank-filled.
std::string cols(std::initializer_list<std::string> cells)
{
    // Pads each cell to six characters counted by platform::char_count, so "トヨタ" gets 3 blanks and
    // "1" gets 5; a cell of six or more characters is kept whole with no blank, because min clamps
    // the count.
    std::string line;
    for (const std::string& c : cells)
        line += c + std::string(6 - std::min<std::size_t>(platform::char_count(c), 6), ' ');
    return line;
}

struct Window {
    // Started is handed registerwindows, so the main window it builds can open the maintenance,
    // picker and calendar windows.
    Started s { registerwindows };

    fs::path data() const { return s.dir.path() / "data"; }
    fs::path credit() const { return data() / "credit"; }
    // Opens ユーザ保守 through the main-window item "user_maintenance_1" and runs steps on the modal
    // window; Command12_Click is passed to openmodal as well.
    void open(const std::function<void(maintenance_Form&)>& steps)
    {
        testing_support::openmodal(
            testing_support::mainitem(s.main, "user_maintenance_1"), steps, &maintenance_Form::Command12_Click);
    }
    // The same as open, for システム保守 through "system_maintenance_2".
    void open2(const std::function<void(maintenance2_Form&)>& steps)
    {
        testing_support::openmodal(
            testing_support::mainitem(s.main, "system_maintenance_2"), steps, &maintenance2_Form::Command12_Click);
    }
    // Creates any missing parent folders first, then writes the lines and returns the path, so a
    // call can sit inside an expression.
    fs::path file(const fs::path& path, const std::vector<std::string>& lines) const
    {
        fs::create_directories(path.parent_path());
        platform::write_text_lines(path, lines);
        return path;
    }
    // A report of トヨタ, which the code map knows, and 日産, which it does not.
    fs::path report() const
    {
        // The code map lists only 7203 for トヨタ, so 日産 has no code; the conversion writes it as
        // "0000" only when the check box is ticked.
        file(credit() / "kabucode.csv", { "7203,トヨタ" });
        // Three report lines of names, 売残 and 買残; one column per stock pairs its sell and buy, as
        // in "7203,トヨタ,1,3".
        return file(credit() / "data" / "credit.txt",
            { cols({ "銘柄", "トヨタ", "日産" }), cols({ "売残", "1", "2" }), cols({ "買残", "3", "4" }) });
    }
    // The S files the conversions left in credit/data/.
    std::vector<std::vector<std::string>> converted() const
    {
        std::vector<std::vector<std::string>> out;
        // A missing credit/data/ gives an empty list rather than an error from directory_iterator.
        if (!fs::is_directory(credit() / "data"))
            return out;
        // Only names beginning with 'S' are kept, so the report credit.txt is never counted. A
        // file that cannot be read adds an empty vector.
        for (const auto& e : fs::directory_iterator(credit() / "data"))
            if (e.path().filename().string().front() == 'S')
                out.push_back(platform::read_text_lines(e.path()).value_or(std::vector<std::string> {}));
        return out;
    }
    // Record 1 of margin file 1 holds the slot headers: slot n starts at (n-1)*kMarginEntryLength.
    // Its date is a double at offset 0 and its slot number a currency value at +8, so slot 1 reads
    // offsets 0 and 8.
    std::pair<double, double> slotheader(int slot) const
    {
        platform::RecordFile f(
            data() / store::marginfilename(1), store::kMarginRecordLength, platform::RecordFile::Mode::Read);
        const platform::Record r = f.read(1);
        const std::size_t at = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
        return { r.f64(at), r.cy(at + 8).to_double() };
    }
    std::pair<double, double> balances(const std::string& code, int slot) const
    {
        // Stays 0 when no stock matches.
        int record = 0;
        // Scans table entries from index 2 up to stock_count and matches a code followed by a
        // blank at the start of the stored code; the last match wins.
        for (int i = 2; i <= s.app.db.stock_count; ++i)
            if (s.app.db.stock_table[static_cast<std::size_t>(i)].code.rfind(code + " ", 0) == 0)
                record = s.app.db.stock_table[static_cast<std::size_t>(i)].data_record;
        platform::RecordFile f(
            data() / store::marginfilename(1), store::kMarginRecordLength, platform::RecordFile::Mode::Read);
        // The stock's own record holds, for each slot, the sell balance at the slot's offset and
        // the buy balance 8 bytes later.
        const platform::Record r = f.read(static_cast<std::uint64_t>(record));
        const std::size_t at = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
        return { r.cy(at).to_double(), r.cy(at + 8).to_double() };
    }
};

} // namespace

// ユーザ保守, tab 信用残データ: the fields start in the system folder's credit/data/; 信用更新 on a file writes its
// week's slot and says "信用データを更新しました。"; the chart stock stays; a missing file, or one of two weeks, says
// its own message only.
TEST(MarginTab, TheMarginUpdateButtonWritesTheSlotAndSaysSo)
{
    Window w;
    // Kept so the end of the test can check that closing the window leaves the chart on the same
    // stock.
    const std::string chart_code = w.s.app.db.cur_slot.code;
    const fs::path update
        = w.file(w.credit() / "data" / "S20200128.txt", { "20200128", "IBM,IBM,100,200", "ZZZ,Z,1,2" });
    w.open([&](maintenance_Form& f) {
        // The fields end in a separator, because "" is appended to the folder path.
        EXPECT_EQ(f.sinyoumeigaraupdatefile->text().toStdString(), (w.credit() / "data" / "").string());
        EXPECT_EQ(f.transtxt->text().toStdString(), (w.credit() / "data" / "credit.txt").string());
        for (QPushButton* b : { f.sinyoumeigaraupdatecmd[1], f.sinyoumeigaraupdatecmd[2], f.sinyoumeigaraupdatecmd[3],
                 f.sinyoumeigarasearchcmd, f.transcmd, f.transsearchcmd })
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        f.SSTab1->setCurrentIndex(0);
        f.sinyoumeigaraupdatefile->setText(qtext(update.string()));
        // Button 2 is 信用更新; button 1 is 信用ＣＳＶ更新 and button 3 is 信用ＣＳＶ出力.
        f.sinyoumeigaraupdatecmd[2]->click();
        EXPECT_EQ(w.s.prompter.texts(),
            (std::vector<std::string> { "銘柄コード：ZZZが見つかりません。", "信用データを更新しました。" }));
        // An S file's date 2020/01/28 lands in the week of Monday 2020/01/20. This fresh store
        // fills slot 1, so the header reads {2020/01/20, 1}.
        EXPECT_EQ(w.slotheader(1), std::make_pair(platform::makedate(2020, 1, 20), 1.0));
        EXPECT_EQ(w.balances("IBM", 1), std::make_pair(100.0, 200.0));
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス）");
        EXPECT_TRUE(f.ProgressBar3->isHidden());
        EXPECT_TRUE(f.sinyoumeigaraupdatecmd[2]->isEnabled());

        w.s.prompter.clear();
        // A folder, not a file, counts as a missing update file.
        f.sinyoumeigaraupdatefile->setText(qtext((w.credit() / "data" / "").string()));
        f.sinyoumeigaraupdatecmd[2]->click();
        EXPECT_EQ(w.s.prompter.texts(), (std::vector<std::string> { "信用データ更新ファイルが見つかりません。" }));

        // A file of two weeks is refused by its second date line: nothing written, nothing said of an update.
        w.s.prompter.clear();
        const fs::path weeks
            = w.file(w.credit() / "data" / "S20200128.txt", { "20200128", "IBM,IBM,1,2", "20200121", "IBM,IBM,3,4" });
        // A byte snapshot of the data folder, used to prove that the refused file wrote nothing.
        const auto before = maintenance_testing::folderbytes(w.data());
        f.sinyoumeigaraupdatefile->setText(qtext(weeks.string()));
        f.sinyoumeigaraupdatecmd[2]->click();
        EXPECT_EQ(w.s.prompter.texts(),
            (std::vector<std::string> { "信用データ更新ファイルが見つかりません。\r\n3行目「20200121」は1行目と別の週"
                                        "の日付です。信用更新は1行目の週だけを書き込むため、週ごとのファイルに分けて"
                                        "ください。\r\n信用データは更新しませんでした。" }));
        EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.data())),
            std::vector<std::string> {});
    });
    // Checked after the window has closed.
    EXPECT_EQ(w.s.app.db.cur_slot.code, chart_code);
}

// 信用ＣＳＶ更新 appends the rows and says so, a missing, empty or date-only file says its message only; 信用ＣＳＶ出力
// says nothing.
TEST(MarginTab, TheMarginCsvButtons)
{
    Window w;
    // The X file's week is one week later, so 20200128 gives the row dated 2020/01/27 seen below.
    const fs::path update = w.file(w.s.dir.path() / "in" / "X20200128.txt", { "20200128", "IBM,IBM CORP,7,8" });
    w.open([&](maintenance_Form& f) {
        f.sinyoumeigaraupdatefile->setText(qtext(update.string()));
        f.sinyoumeigaraupdatecmd[1]->click();
        EXPECT_EQ(w.s.prompter.texts(), (std::vector<std::string> { "信用ＣＳＶデータを更新しました。" }));
        // A new CSV file gets the code with the quoted name field, then the heading line, then the
        // row.
        EXPECT_EQ(platform::read_text_lines(w.credit() / "IBM.csv"),
            (std::vector<std::string> { "IBM,\"IBM CORP\"", "年月日,売り残,買い残", "2020/01/27,7,8" }));

        w.s.prompter.clear();
        f.sinyoumeigaraupdatefile->setText(qtext((w.s.dir.path() / "in" / "none.txt").string()));
        f.sinyoumeigaraupdatecmd[1]->click();
        EXPECT_EQ(w.s.prompter.texts(), (std::vector<std::string> { "信用データ更新ファイルが見つかりません。" }));

        // An empty file, or one of its date line alone, is refused and not reported as updated.
        const auto before = maintenance_testing::folderbytes(w.data());
        const struct {
            std::vector<std::string> lines;
            const char* said;
        } empties[] = {
            { {}, "更新信用データ日付のファイルが見つかりません。" },
            { { "20200128" },
                "信用データ更新ファイルに銘柄の行がありません。\r\n信用ＣＳＶデータは更新しませんでした。" },
        };
        for (const auto& e : empties) {
            w.s.prompter.clear();
            // The same path is rewritten on each pass, so every case reads its own content.
            f.sinyoumeigaraupdatefile->setText(
                qtext(w.file(w.s.dir.path() / "in" / "S20200128.txt", e.lines).string()));
            f.sinyoumeigaraupdatecmd[1]->click();
            EXPECT_EQ(w.s.prompter.texts(), (std::vector<std::string> { e.said }));
            EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(w.data())),
                std::vector<std::string> {});
        }

        w.s.prompter.clear();
        f.sinyoumeigaraupdatecmd[3]->click();
        EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
        // The export says nothing here, but its folder must exist afterwards.
        EXPECT_TRUE(fs::is_directory(w.data() / "export"));
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス）");
    });
}

// The two choosers: their filters, a cancel keeps the text, a pick replaces it, a double-click on the field opens it.
TEST(MarginTab, TheChoosersKeepTheTextOnACancel)
{
    Window w;
    const fs::path pick = w.file(w.credit() / "data" / "S20200128.txt", { "20200128" });
    w.open([&](maintenance_Form& f) {
        f.SSTab1->setCurrentIndex(0);
        struct Case {
            QLineEdit* field;
            std::function<void()> open;
            const char* filter;
        } cases[] = {
            { f.sinyoumeigaraupdatefile, [&f] { f.sinyoumeigarasearchcmd_Click(); }, "信用データ更新ファイル (*.txt)" },
            { f.sinyoumeigaraupdatefile, [&f] { doubleclick(f.sinyoumeigaraupdatefile); },
                "信用データ更新ファイル (*.txt)" },
            { f.transtxt, [&f] { f.transsearchcmd_Click(); }, "データ変換ファイル (*.txt)" },
            { f.transtxt, [&f] { doubleclick(f.transtxt); }, "データ変換ファイル (*.txt)" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.field->objectName().toStdString() + " " + c.filter);
            const QString before = c.field->text();
            DialogSeen seen;
            // The first round cancels, so the field must keep its text.
            answer(seen, {});
            c.open();
            EXPECT_EQ(seen.filters, QStringList { QString::fromUtf8(c.filter) });
            // absolutePath has no trailing separator, unlike the field's starting text.
            EXPECT_EQ(seen.folder, (w.credit() / "data").string());
            EXPECT_EQ(c.field->text(), before);
            answer(seen, pick);
            c.open();
            EXPECT_EQ(c.field->text().toStdString(), pick.string());
            // Puts the text back, so the next case starts from the same value.
            c.field->setText(before);
        }
    });
}

// The right button released over 変換ファイル： with exactly Shift and Ctrl shows the check box; nothing else does.
TEST(MarginTab, TheRevealGestureWantsTheRightButtonWithExactlyShiftAndCtrl)
{
    Window w;
    struct Case {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        bool shown;
    } cases[] = {
        { "right with Shift and Ctrl", Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, true },
        { "left with Shift and Ctrl", Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, false },
        { "right with Shift", Qt::RightButton, Qt::ShiftModifier, false },
        { "right with Ctrl", Qt::RightButton, Qt::ControlModifier, false },
        { "right with Shift, Ctrl and Alt", Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is reopened for each case, so the check box starts hidden every time.
        w.open([&](maintenance_Form& f) {
            f.SSTab1->setCurrentIndex(0);
            EXPECT_TRUE(f.code00_chk->isHidden());
            // The gesture goes to the label 変換ファイル：, not to the check box itself.
            release(f.translbl, c.button, c.modifiers);
            EXPECT_EQ(!f.code00_chk->isHidden(), c.shown);
        });
    }
}

// 変換: ticked, the "0000" line of the unknown name is written; shown but unticked or hidden, it is left out; each
// success says "変換が終了しました。", a failure says only its own message.
TEST(MarginTab, TheConversionFollowsTheTickAndSaysTheEndAfterSuccessOnly)
{
    Window w;
    struct Case {
        const char* name;
        bool shown;
        bool ticked;
        std::vector<std::string> lines; // after the date line
    } cases[] = {
        { "ticked", true, true, { "7203,トヨタ,1,3", "0000,日産,2,4" } },
        { "shown unticked", true, false, { "7203,トヨタ,1,3" } },
        { "hidden", false, false, { "7203,トヨタ,1,3" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears any S file and report left by the last pass; report() then recreates the report.
        fs::remove_all(w.credit() / "data");
        const fs::path report = w.report();
        w.s.prompter.clear();
        w.open([&](maintenance_Form& f) {
            f.SSTab1->setCurrentIndex(0);
            if (c.shown)
                release(f.translbl, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
            // Ticked only in the first case; the hidden case stays unticked.
            f.code00_chk->setChecked(c.ticked);
            f.transcmd->click();
            EXPECT_TRUE(f.transcmd->isEnabled());
        });
        // Read after the window has closed; the message is the only one said.
        EXPECT_EQ(w.s.prompter.texts(), (std::vector<std::string> { "変換が終了しました。" }));
        const auto files = w.converted();
        ASSERT_EQ(files.size(), 1u);
        // Skips the first line, the date line.
        EXPECT_EQ(std::vector<std::string>(files[0].begin() + 1, files[0].end()), c.lines);
        // A successful conversion removes the report it read.
        EXPECT_FALSE(fs::exists(report));
    }

    // The report is gone now: the conversion fails and the end message does not follow.
    w.s.prompter.clear();
    // The last pass removed the report, so this click fails and no end message follows.
    w.open([&](maintenance_Form& f) { f.transcmd->click(); });
    EXPECT_EQ(w.s.prompter.texts(), (std::vector<std::string> { "信用データファイルが見つかりません。" }));
}

// システム保守, tab ツール: option 1 at the start with 変換 on; each option puts its folder into transtxt; option 0
// on its bare folder says the converter's message only; option 0 on a report converts it without a message.
TEST(MarginTab, TheSystemWindowsOptionsPutTheirFoldersAndOptionZeroConverts)
{
    Window w;
    const fs::path program = w.s.dir.path();
    w.open2([&](maintenance2_Form& f) {
        // Option 1 is chosen when the window opens.
        EXPECT_TRUE(f.transopt[1]->isChecked());
        EXPECT_TRUE(f.transcmd->isEnabled());
        // Options 0 to 3 map, in order, to credit, option, cyoukan and html under the program
        // folder.
        const std::vector<fs::path> folders { w.credit(), program / "option", program / "cyoukan", program / "html" };
        for (int i = 0; i < 4; ++i) {
            f.transopt[static_cast<std::size_t>(i)]->click();
            // Clicking an option sets transtxt to its folder with a trailing separator.
            EXPECT_EQ(f.transtxt->text().toStdString(), (folders[static_cast<std::size_t>(i)] / "").string()) << i;
            EXPECT_TRUE(f.transcmd->isEnabled()) << i;
        }
        f.transopt[0]->click();
        f.transcmd->click();
        // Option 0 leaves a bare folder in transtxt, which gives only the converter's not-found
        // message and no S file.
        EXPECT_EQ(w.s.prompter.texts(), (std::vector<std::string> { "信用データファイルが見つかりません。" }));
        EXPECT_TRUE(w.converted().empty());

        w.s.prompter.clear();
        const fs::path report = w.report();
        // Pointing transtxt at the report converts it with no message. Only the トヨタ line follows
        // the date line; 日産 has no "0000" line.
        f.transtxt->setText(qtext(report.string()));
        f.transcmd->click();
        EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
        const auto files = w.converted();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(std::vector<std::string>(files[0].begin() + 1, files[0].end()),
            (std::vector<std::string> { "7203,トヨタ,1,3" }));
        EXPECT_TRUE(f.transcmd->isEnabled());
    });
}

} // namespace margin_tab_form_test
