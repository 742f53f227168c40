// The settings dialog's picker tables and steps: the colour groups, the file and folder picks, the formula rows
// handed to the editor and back, and the scale-mode answer.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "analysis/editor_exchange.h"
#include "settings/ini_binding.h"
#include "settings/pickers.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"

namespace pickers_test {

using platform::Answer;
using settings::ControlId;

namespace {

// Each group names its boxes in g.boxes; colourboxes expands them into control ids. The ids are
// collected so that each colour binding can be checked against them below.
TEST(ColourGroups, TwentyFourGroupsServeEightyEightBoxes)
{
    int boxes = 0, buttons = 0, doubleclicks = 0;
    std::set<std::string> without_doubleclick, without_button;
    std::set<ControlId> seen;
    for (const settings::ColourGroup& g : settings::colourgroups()) {
        const auto members = settings::colourboxes(g);
        EXPECT_FALSE(members.empty()) << g.boxes;
        boxes += static_cast<int>(members.size());
        seen.insert(members.begin(), members.end());
        buttons += g.button.empty() ? 0 : 1;
        doubleclicks += g.doubleclick ? 1 : 0;
        if (!g.doubleclick)
            without_doubleclick.emplace(g.boxes);
        if (g.button.empty())
            without_button.emplace(g.boxes);
    }
    // 24 groups: 24 − 4 without a button = 20, and 24 − 3 without a double click = 21.
    EXPECT_EQ(settings::colourgroups().size(), 24u);
    EXPECT_EQ(boxes, 88);
    EXPECT_EQ(buttons, 20);
    EXPECT_EQ(doubleclicks, 21);
    EXPECT_EQ(without_doubleclick, (std::set<std::string> { "common_text", "mnu_text", "rsi_text" }));
    EXPECT_EQ(without_button,
        (std::set<std::string> { "originaldata1_txt", "complexdata1_txt", "complex2data1_txt", "complex3data1_txt" }));
    // A group's button name is looked up in the table rather than derived from its box name; for
    // common_text it is "comon_text_change".
    EXPECT_EQ(settings::colourgroup("common_text")->button, "comon_text_change");
    // Every colour binding of the dialog belongs to a group.
    for (const settings::Binding& b : settings::inibindings()) {
        if (b.bind == settings::Bind::Colour) {
            EXPECT_TRUE(seen.count(b.control)) << settings::controlname(b.control);
        }
    }
}

struct FileFixture {
    testing_support::ScriptedPrompter prompter;
    testing_support::ScriptedWindows windows;
    std::vector<settings::FileRequest> requests;
    std::string answer;
    settings::PictureCheck picture = settings::PictureCheck::Picture;
    settings::FilePick pick { [this](const settings::FileRequest& r) {
                                 requests.push_back(r);
                                 return answer;
                             },
        [this](const std::string&) { return picture; } };

    // The field name must be one filefield knows, since its result is dereferenced.
    std::string run(std::string_view field, bool by_button, std::string_view text)
    {
        return settings::pickfile(*settings::filefield(field), by_button, text, pick, prompter, windows);
    }
};

TEST(FilePicks, TheChooserOpensOnTheFieldsTextWithItsFilterAndTitle)
{
    FileFixture f;
    f.answer = "/data/new.txt";
    // The same answer is returned each time, so what differs is the recorded requests.
    EXPECT_EQ(f.run("update_file", false, "/data/old.txt"), "/data/new.txt");
    EXPECT_EQ(f.run("update_file", true, ""), "/data/new.txt");
    EXPECT_EQ(f.run("meisai_file", true, "/m/vemo.trn"), "/data/new.txt");
    ASSERT_EQ(f.requests.size(), 3u);
    EXPECT_EQ(f.requests[0].patterns, "*.txt *.html") << "the double click lists HTML files too";
    // The field's current text is handed in as the chooser's start, even when it is empty.
    EXPECT_EQ(f.requests[0].start, "/data/old.txt");
    EXPECT_EQ(f.requests[0].title, "株価更新ファイル");
    EXPECT_EQ(f.requests[0].filter_name, "株価更新ファイル");
    EXPECT_EQ(f.requests[1].patterns, "*.txt") << "the button lists text files only";
    EXPECT_EQ(f.requests[1].start, "");
    EXPECT_EQ(f.requests[2].patterns, "*.trn");
    EXPECT_EQ(f.requests[2].title, "取引明細ファイル");
    // The settings dialog is brought to the front after each of the three picks.
    EXPECT_EQ(f.windows.fronted(), (std::vector<std::string>(3, "ini_Form")));
    EXPECT_TRUE(f.prompter.texts().empty());
}

TEST(FilePicks, CancelAndRefusedPicturesLeaveTheFieldAndBringTheDialogToTheFront)
{
    // An empty answer is a cancelled chooser. The picture check decides only for picture_file:
    // comp_file takes a missing name. picture_file takes a picture, refuses a non-picture with a
    // message and refuses a missing file silently.
    struct Case {
        const char* name;
        const char* field;
        const char* answer;
        settings::PictureCheck picture;
        const char* expected;
        bool message;
    } cases[] = {
        { "cancelled", "serial_file", "", settings::PictureCheck::Picture, "/old", false },
        { "a name that does not exist, other field", "comp_file", "/nowhere.txt", settings::PictureCheck::Missing,
            "/nowhere.txt", false },
        { "a picture", "picture_file", "/p.bmp", settings::PictureCheck::Picture, "/p.bmp", false },
        { "no picture", "picture_file", "/t.bmp", settings::PictureCheck::NotPicture, "/old", true },
        { "a picture that does not exist", "picture_file", "/n.bmp", settings::PictureCheck::Missing, "/old", false },
    };
    for (const Case& c : cases) {
        FileFixture f;
        f.answer = c.answer;
        f.picture = c.picture;
        EXPECT_EQ(f.run(c.field, true, "/old"), c.expected) << c.name;
        // The dialog is fronted even when the pick is cancelled or refused.
        EXPECT_EQ(f.windows.fronted(), std::vector<std::string> { "ini_Form" }) << c.name;
        if (c.message) {
            ASSERT_EQ(f.prompter.shown().size(), 1u) << c.name;
            EXPECT_EQ(f.prompter.shown()[0].text, "画像ファイルが正しくありません。");
            EXPECT_EQ(f.prompter.shown()[0].title, "ポルカナ");
            EXPECT_EQ(f.prompter.shown()[0].style.icon, platform::Icon::Exclamation);
            EXPECT_EQ(f.prompter.shown()[0].style.buttons, platform::Buttons::Ok);
        } else {
            EXPECT_TRUE(f.prompter.texts().empty()) << c.name;
        }
    }
}

TEST(FolderPicks, TheRamdiskFieldAsksOnlyAfterAPickAndTakesTheFolderOnYes)
{
    testing_support::ScriptedPrompter prompter;
    // An empty folder is a cancelled chooser, giving nullopt for both fields. Another field takes
    // a folder at once.
    EXPECT_EQ(settings::takefolder("system_dir", "", prompter), std::nullopt);
    EXPECT_EQ(settings::takefolder("ramdisk_dir", "", prompter), std::nullopt);
    EXPECT_EQ(settings::takefolder("system_dir", "/sys/", prompter), std::optional<std::string>("/sys/"));
    EXPECT_TRUE(prompter.texts().empty()) << "no question for a cancelled chooser or another field";
    prompter.answer(Answer::No).answer(Answer::Yes);
    // No refuses the RAM disk folder with nullopt; Yes takes it unchanged.
    EXPECT_EQ(settings::takefolder("ramdisk_dir", "/ram/", prompter), std::nullopt);
    EXPECT_EQ(settings::takefolder("ramdisk_dir", "/ram/", prompter), std::optional<std::string>("/ram/"));
    ASSERT_EQ(prompter.shown().size(), 2u);
    const auto& question = prompter.shown()[0];
    EXPECT_EQ(question.title, "ポルカナ");
    EXPECT_EQ(question.style.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(question.style.icon, platform::Icon::Exclamation);
    EXPECT_EQ(question.style.default_button, 1) << "Yes is the default";
    // The question is checked at its first line, at a middle passage and at its last line, split
    // at CRLF.
    EXPECT_EQ(question.text.substr(0, question.text.find("\r\n")),
        "このエリアはＲＡＭディスク用のディレクトリです。以下の条件を満たしていますか？");
    EXPECT_NE(question.text.find("ですか？\r\n３．ＲＡＭディスクのディレクトリを正しく指定しましたか？\r\n\r\n注１）"),
        std::string::npos);
    EXPECT_EQ(question.text.substr(question.text.rfind("\r\n") + 2),
        "注３）ポルカナ終了時、ＲＡＭディスクの内容をハードディスクへコピーします。");
    EXPECT_TRUE(settings::isfolderfield("ramdisk_dir"));
    EXPECT_TRUE(settings::isfolderfield("csvweek_dir"));
    EXPECT_FALSE(settings::isfolderfield("update_file"));
}

// A row as the dialog holds it: caption and formula boxes, and its title box or label.
settings::IniControls row(
    const settings::FormulaRows& rows, int i, std::string caption, std::string formula, std::string title)
{
    settings::IniControls c;
    // rowcontrols gives the row's ids. Rows without a title, the kabudata and kabusaya rows below,
    // get no title entry. A title that is a label goes into the caption map, others into the text
    // map.
    const settings::RowControls ids = settings::rowcontrols(rows, i);
    c.text[ids.caption] = std::move(caption);
    c.text[ids.formula] = std::move(formula);
    if (ids.title)
        (ids.title_is_label ? c.caption : c.text)[*ids.title] = std::move(title);
    return c;
}

TEST(FormulaRows, TheRowIsHandedToTheEditorAndWhatItLeavesIsWrittenBack)
{
    testing_support::ScriptedWindows windows;
    analysis::EditorExchange x;
    const settings::FormulaRows& ranks = *settings::formularows("rankdata_cmd");
    int opened = 0;
    // The handler plays the editor. When shown, it finds the row in the exchange as mode 2 with
    // index 3, then changes the formula and title the way the editor would.
    windows.on_show("checktextmake_Form", [&] {
        ++opened;
        EXPECT_EQ(x.edit_mode, 2);
        EXPECT_EQ(x.rank.edit_rank_index, 3);
        EXPECT_EQ(x.rank.edit_rank_koumoku, "出来高");
        EXPECT_EQ(x.rank.edit_rank_analysis, "V(0)");
        EXPECT_EQ(x.rank.edit_rank_title, "題");
        x.rank.edit_rank_analysis = "V(1)";
        x.rank.edit_rank_title = "新題";
    });
    // After the editor, the caption stays as it was; the formula and the label title take the
    // editor's values.
    settings::IniControls c = row(ranks, 3, "出来高", "V(0)", "題");
    settings::editformularow(ranks, 3, c, x, windows);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(c.text.at({ "rankdata1_txt", 3 }), "出来高");
    EXPECT_EQ(c.text.at({ "rankdata2_txt", 3 }), "V(1)");
    EXPECT_EQ(c.caption.at({ "ranktitle_Label", 3 }), "新題");
}

// A cancelled editor leaves the exchange as it was handed in, so the row comes back unchanged; a value another row
// left in the exchange never reaches this one.
TEST(FormulaRows, ACancelledEditorGivesBackTheRowAsItWas)
{
    // Worked cases: originaldata rows 1, 3, 4 and 6 have titles 0, 1, 2 and 2. Each button has its
    // own editor mode, from 1 for kabudata to 8 for complex3data.
    struct Case {
        const char* button;
        int row;
        int mode;
        ControlId title;
    } cases[] = {
        { "kabudata_cmd", 8, 1, {} },
        { "kabusaya_cmd", 3, 4, {} },
        { "rankdata_cmd", 0, 2, { "ranktitle_Label", 0 } },
        { "originaldata_cmd", 1, 3, { "originaltitle_txt", 0 } },
        { "originaldata_cmd", 3, 3, { "originaltitle_txt", 1 } },
        { "originaldata_cmd", 4, 3, { "originaltitle_txt", 2 } },
        { "originaldata_cmd", 6, 3, { "originaltitle_txt", 2 } },
        { "complexdata_cmd", 5, 6, { "complextitle_txt", 5 } },
        { "complex2data_cmd", 0, 7, { "complex2title_txt", 0 } },
        { "complex3data_cmd", 2, 8, { "complex3title_txt", 2 } },
    };
    for (const Case& k : cases) {
        testing_support::ScriptedWindows windows;
        analysis::EditorExchange x;
        // Values left in the exchange as if by another row. The scripted editor changes nothing,
        // so the row must come back equal to `before`.
        x.data.edit_data_koumoku = x.complex.edit_complex_title = x.original.edit_original_title = "left behind";
        int mode = -1;
        // The mode is read when the editor shows, because that is when it must already be set.
        windows.on_show("checktextmake_Form", [&] { mode = x.edit_mode; });
        const settings::FormulaRows& rows = *settings::formularows(k.button);
        settings::IniControls c = row(rows, k.row, "項目", "C(0)", "名前");
        const settings::IniControls before = c;
        settings::editformularow(rows, k.row, c, x, windows);
        EXPECT_EQ(mode, k.mode) << k.button << " " << k.row;
        EXPECT_EQ(c.text, before.text) << k.button << " " << k.row;
        EXPECT_EQ(c.caption, before.caption) << k.button << " " << k.row;
        const settings::RowControls ids = settings::rowcontrols(rows, k.row);
        // value_or turns a missing title into an empty id, matching the {} of the untitled rows.
        EXPECT_EQ(ids.title.value_or(ControlId {}), k.title) << k.button << " " << k.row;
    }
}

// Kept answers come back exactly as typed, spaces included, as " 1.5 " shows. Out-of-range or
// unreadable answers give "0". Empty or cancelled answers give nullopt, leaving the box as it was.
TEST(ScaleModes, TheAnswerIsKeptFromZeroToThreeAndElseGivesZero)
{
    struct Case {
        std::optional<std::string> answer;
        std::optional<std::string> expected;
    } cases[] = {
        { "3", "3" },
        { "3.0", "3.0" },
        { " 1.5 ", " 1.5 " },
        { "0", "0" },
        { "3.5", "0" },
        { "-1", "0" },
        { "x", "0" },
        { "", std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::scalemodeanswer(c.answer), c.expected) << c.answer.value_or("(cancelled)");
    EXPECT_TRUE(settings::isscalemodebox("complex3maxminid_txt"));
    EXPECT_FALSE(settings::isscalemodebox("originalmaxminid"));
}

} // namespace

} // namespace pickers_test
