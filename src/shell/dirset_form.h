// dirset_Form: the folder chooser, in which the user picks or types one folder.
#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct App;

class dirset_Form : public QDialog {
    Q_OBJECT
public:
    explicit dirset_Form(App& app, QWidget* parent = nullptr);

    // The chosen folder with its trailing separator; empty when nothing was chosen. Set as the dialog closes.
    std::string dirset_path;
    // False each time the dialog loads; nothing here sets it.
    bool dirset_clear = false;
    // The last drive whose folders the folder list could show.
    int dirset_drive_index = 0;

    QLabel* Label1;
    QLineEdit* Text1; // the folder; the user may type it
    QComboBox* Drive1; // the drives (the roots of the file system)
    QListWidget* Dir1; // the folder list: the way down to its folder, then that folder's folders
    QPushButton* Command1; // ＯＫ
    QPushButton* Command2; // キャンセル

    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void Command1_Click();
    void Command2_Click();

    // The folder whose folders the folder list shows, and moving it; false when that folder cannot be read.
    const std::string& dirpath() const { return dir_path_; }
    bool setdirpath(const std::string& folder);

protected:
    void showEvent(QShowEvent* event) override;
    // Escape is not bound to キャンセル.
    void keyPressEvent(QKeyEvent* event) override;

private:
    App& app_;
    std::string dir_path_;
};

namespace shell {

// Shows the folder chooser modally (the App's one instance when the window registry holds it) and returns
// the chosen folder, "" when nothing was chosen.
std::string showdirset(App& app, QWidget* parent = nullptr);

} // namespace shell
