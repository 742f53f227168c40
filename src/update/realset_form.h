// realset_Form: the modal window ポルカナ（リアル株価セット）, in which the user types today's open, high, low, close
// and volume of the chart stock, stored as its newest trading day.
#pragma once

#include <array>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
struct App;

namespace platform {
class WindowRegistry;
}

class realset_Form : public QDialog {
    Q_OBJECT
public:
    explicit realset_Form(App& app, QWidget* parent = nullptr);

    QPushButton* run_cmd; // 実行
    QLabel* meigaracode_Label;
    QLabel* meigaramei_Label;
    QLabel* date_Label;
    std::array<QLabel*, 5> kabukaLabel {}; // 始値, 高値, 安値, 終値, 出来高
    QPushButton* help_cmd; // ヘルプ
    QPushButton* end_cmd; // 終了
    std::array<QLineEdit*, 5> kabudata {}; // open, high, low, close, volume

    // Loading: today's trading day made sure of, the chart stock reloaded, labels and fields filled; nothing when
    // today's confirmed prices are stored (the activation refuses then).
    void Form_Load();
    // Today's confirmed prices stored: says so and closes.
    void Form_Activate();
    // 実行: the five fields checked and stored as the newest day; a refused entry leaves the window open.
    void run_cmd_Click();
    void end_cmd_Click();
    void help_cmd_Click();

protected:
    void showEvent(QShowEvent* event) override;
    // Every close: the chart stock (and the second stock) reloaded and both charts drawn again.
    void done(int result) override;

private:
    void Form_QueryUnload();
    void tell(std::string_view text);

    App& app_;
    bool loaded_ = false;
};

namespace update {

// Registers realset_Form: each opening builds it afresh and closing it deletes it.
void registerrealsetform(App& app, platform::WindowRegistry& windows);

} // namespace update
