// input_brand_Form: the modal code-entry dialog of the chart window, and the chart window's use of it.
#pragma once

#include <string>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
struct App;

namespace platform {
class WindowRegistry;
}

class input_brand_Form : public QDialog {
    Q_OBJECT
public:
    // Loading: takes the starting text from `input_brand_code` (then empties it), caret at the end.
    explicit input_brand_Form(App& app, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* input_Text; // at most 10 characters, upper-cased as typed
    QPushButton* Command1; // 表示, the default button

    void input_Text_Change();
    // Hands the text back in upper case and closes the dialog.
    void Command1_Click();

private:
    App& app_;
};

namespace lists {

// Registers the stock search window, the code-entry dialog, the ranking window and the selected-stocks window; each
// opening builds the window afresh and closing it deletes it.
void registerpickerforms(App& app, platform::WindowRegistry& windows);

// The chart window's code entry, for a key that starts a stock code: the typed character starts the dialog's
// text; when the dialog hands back a ticker code that the master holds, the chart window shows that stock.
// `input_brand_code` is empty afterwards in every case.
void entercode(App& app, const std::string& typed);

} // namespace lists
