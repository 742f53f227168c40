// note_Form: the modal note window of the chart stock or the second stock: the user's note and the texts of four
// company pages, one view at a time in a plain-text editor. Each showing loads afresh; closing deletes it.
#pragma once

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>

#include <QDialog>

#include "platform/window_run.h"

class QPlainTextEdit;
class QPushButton;
struct App;

namespace platform {
class WindowRegistry;
}

class note_Form : public QDialog {
    Q_OBJECT
public:
    // Takes the stock that move_base names (1 the chart stock, any other value the second stock), creates its
    // empty note file when it has none and shows the note.
    explicit note_Form(App& app, QWidget* parent = nullptr);

    QPlainTextEdit* RichTextBox1;
    std::array<QPushButton*, 5> company_cmd; // 決算書 (disabled), 概要, 財務, 指標, ノート
    QPushButton* Command3; // 情報取得, hidden: nothing shows it
    QPushButton* Command2; // クリア
    QPushButton* Command1; // 更新
    QPushButton* Command4; // 終了
    QPushButton* Command5; // ヘルプ

    // Switches to view `index`; a changed text is first offered for saving to the view it belongs to.
    void company_cmd_Click(int index);
    void Command1_Click();
    void Command2_Click();
    // Fetches the outline, results and indicator pages of the shown stock into their texts; the box is not
    // reloaded.
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

    int view = 4;
    bool changed = false;

    // Fetches the pages of `kinds` in turn, one request each, for the shown stock (looked up without moving any
    // slot; a code not in the master is told). The first page that fails ends the fetch with one message naming it
    // and why; its old text and the texts not yet fetched stay as they were.
    void noteinfostart(std::initializer_list<int> kinds);

    // Every close, by 終了, the close box or Escape: offers to save a changed text, then deletes an empty note file.
    // Only a text that cannot be saved keeps the window open, with the text in it.
    void done(int result) override;

private:
    void loadview();
    // Writes the box into the shown view's file; false, after telling the user, when the text holds a character
    // the file cannot hold (nothing is written); false without a word in a copy that may not write.
    bool save();

    App& app_;
    std::string stored_code_; // as stored, for the lookup
    std::string code_; // blanks removed
    std::string name_;
    std::array<std::filesystem::path, 5> files_;
    // The notes lie in the program folder, which only the copy that owns the data writes: in another copy the
    // window shows them and writes, creates and deletes nothing.
    bool writable_ = true;
    // The fetch of the pages: the end of the program waits for the page under way and fetches no further one.
    platform::WindowRun fetch_;
};

namespace company {
void registernoteform(App& app, platform::WindowRegistry& windows);
}
