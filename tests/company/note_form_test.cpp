// The note window headless in the real main window: the note file's life, the views' files, the questions on
// leaving a changed text and the second stock's note.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "chart/main_window_app.h"
#include "company/note_form.h"
#include "company/note_views.h"
#include "platform/files.h"

namespace note_form_test {

using platform::Answer;
using testing_support::Started;
using testing_support::whenopen;

namespace {

void registernote(App& app, platform::WindowRegistry& windows) { company::registernoteform(app, windows); }

void shiftclick(QWidget* widget)
{
    const QPointF at(2, 2);
    QMouseEvent e(
        QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(widget, &e);
}

// Opens the note of the chart stock from the menu and runs `steps` in it; the steps close it.
void opennote(Started& s, const std::function<void(note_Form&)>& steps)
{
    bool ran = false;
    whenopen<note_Form>(steps, &ran);
    s.trigger("mnu_note_select");
    QApplication::processEvents();
    EXPECT_TRUE(ran);
}

} // namespace

TEST(NoteWindow, EmptyNoteIsCreatedAndRemovedAgain)
{
    Started s(registernote);
    ASSERT_NE(s.form, nullptr);
    const auto note = s.dir.path() / "note" / "IBM.txt";
    for (bool clear : { false, true }) {
        opennote(s, [&](note_Form& w) {
            EXPECT_TRUE(platform::isfile(note)) << clear;
            EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（銘柄情報ノート：" + s.app.db.cur_slot.name + "[IBM]）");
            EXPECT_FALSE(w.company_cmd[0]->isEnabled());
            if (clear) {
                w.RichTextBox1->setPlainText("abc");
                w.Command1->click();
                EXPECT_EQ(platform::read_file_bytes(note), "abc");
                w.Command2->click();
            }
            w.Command4->click();
        });
        EXPECT_FALSE(platform::isfile(note)) << clear;
    }
    EXPECT_TRUE(s.prompter.texts().empty());
}

// A note typed, 終了 and Yes (from a Shift+click on the caption) keeps it in CP932 with CR LF; No drops it.
TEST(NoteWindow, ClosingAChangedNoteAsks)
{
    Started s(registernote);
    ASSERT_NE(s.form, nullptr);
    const auto note = s.dir.path() / "note" / "IBM.txt";
    for (Answer answer : { Answer::No, Answer::Yes }) {
        s.prompter.clear();
        s.prompter.answer(answer);
        bool ran = false;
        whenopen<note_Form>(
            [](note_Form& w) {
                w.RichTextBox1->setPlainText(QString::fromUtf8("決算は良好\n二行目"));
                w.Command4->click();
            },
            &ran);
        shiftclick(s.form->Label[1]);
        QApplication::processEvents();
        EXPECT_TRUE(ran);
        EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { "銘柄情報ノートの内容を変更して終了しますか？" });
        if (answer == Answer::Yes)
            EXPECT_EQ(platform::read_file_bytes(note),
                "\x8c\x88\x8e\x5a\x82\xcd\x97\xc7\x8d\x44\r\n\x93\xf1\x8d\x73\x96\xda");
        else
            EXPECT_FALSE(platform::isfile(note));
    }
}

// 概要 edited, then ノート: the question in the outline's words; Yes saves the outline, No drops it. A page
// without its file shows an empty box and creates nothing.
TEST(NoteWindow, LeavingAChangedViewAsks)
{
    Started s(registernote);
    ASSERT_NE(s.form, nullptr);
    const auto outline = s.dir.path() / "nikkei" / "company" / "IBM.txt";
    const auto guide = s.dir.path() / "nikkei" / "guide" / "IBM.txt";
    for (Answer answer : { Answer::No, Answer::Yes }) {
        s.prompter.clear();
        s.prompter.answer(answer);
        opennote(s, [&](note_Form& w) {
            w.company_cmd[3]->click();
            EXPECT_EQ(w.RichTextBox1->toPlainText(), "");
            EXPECT_FALSE(platform::isfile(guide));
            w.company_cmd[1]->click();
            EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（会社の概要：" + s.app.db.cur_slot.name + "[IBM]）");
            w.RichTextBox1->setPlainText("outline");
            w.company_cmd[4]->click();
            EXPECT_EQ(w.view, 4);
            EXPECT_FALSE(w.changed);
            w.Command4->click();
        });
        EXPECT_EQ(
            s.prompter.texts(), std::vector<std::string> { "会社の概要の内容が変更されています。保存しますか？" });
        if (answer == Answer::Yes)
            EXPECT_EQ(platform::read_file_bytes(outline), "outline");
        else
            EXPECT_FALSE(platform::isfile(outline));
    }
}

// move_base 0: the second stock's note under its own code, blanks removed; a page text written with LF or CR
// alone reads as lines.
TEST(NoteWindow, SecondStockWithBlanksInItsCode)
{
    Started s(registernote);
    ASSERT_NE(s.form, nullptr);
    s.app.registry_values.SearchMeigaraCode2Default = "^DJ I   ";
    s.app.db.second_slot.name = "DOW";
    std::filesystem::create_directories(s.dir.path() / "nikkei" / "finance");
    platform::write_file_atomically(s.dir.path() / "nikkei" / "finance" / "^DJI.txt", "a\nb\rc\r\n");
    bool ran = false;
    whenopen<note_Form>(
        [&](note_Form& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（銘柄情報ノート：DOW[^DJI]）");
            EXPECT_TRUE(platform::isfile(s.dir.path() / "note" / "^DJI.txt"));
            w.company_cmd[2]->click();
            EXPECT_EQ(w.RichTextBox1->toPlainText().toStdString(), "a\nb\nc\n");
            w.Command4->click();
        },
        &ran);
    s.app.chart_window.move_base = 0;
    s.app.windows.show_modal("note_Form");
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(platform::isfile(s.dir.path() / "note" / "^DJI.txt"));
    EXPECT_TRUE(s.prompter.texts().empty());
}

} // namespace note_form_test
