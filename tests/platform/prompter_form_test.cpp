// The Qt message and input boxes headless: Japanese button texts whatever the desktop's language, and the
// answer of the button pressed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "platform/qt/qt_prompter.h"

namespace prompter_form_test {

using platform::Answer;
using platform::Buttons;

namespace {

// Runs `steps` on the modal box once it is open (the call that opens it returns when it closes).
void whenopen(std::function<void(QDialog&)> steps)
{
    // A zero-delay single shot waits in the queue until an event loop runs; the box's own modal
    // loop runs it while the box is open, and steps is captured by value because whenopen has
    // returned by then.
    QTimer::singleShot(0, [steps] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no box is open";
        steps(*box);
    });
}

// Only visible buttons count, sorted so the comparison ignores their layout order.
QStringList buttontexts(const QDialog& box)
{
    QStringList texts;
    for (QPushButton* button : box.findChildren<QPushButton*>())
        if (button->isVisible())
            texts << button->text();
    texts.sort();
    return texts;
}

// Gives the first child button whose text matches exactly, or null when none does.
QPushButton* buttonsaying(const QDialog& box, const QString& text)
{
    for (QPushButton* button : box.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

TEST(QtPrompter, MessageBoxButtonsSpeakJapaneseAndAnswerAsPressed)
{
    struct Case {
        Buttons buttons;
        QStringList texts; // sorted
        const char* press;
        Answer answer;
    } cases[] = {
        { Buttons::Ok, { "OK" }, "OK", Answer::Ok },
        { Buttons::OkCancel, { "OK", "キャンセル" }, "キャンセル", Answer::Cancel },
        { Buttons::AbortRetryIgnore, { "中止", "再試行", "無視" }, "再試行", Answer::Retry },
        { Buttons::AbortRetryIgnore, { "中止", "再試行", "無視" }, "無視", Answer::Ignore },
        { Buttons::YesNoCancel, { "いいえ", "キャンセル", "はい" }, "いいえ", Answer::No },
        { Buttons::YesNo, { "いいえ", "はい" }, "はい", Answer::Yes },
        { Buttons::RetryCancel, { "キャンセル", "再試行" }, "中止", Answer::Cancel }, // closed: Cancel
    };
    for (const Case& c : cases) {
        // Sorted here as well so the table's order need not match QStringList's sort order.
        QStringList expected = c.texts;
        expected.sort();
        platform::QtPrompter prompter;
        QStringList shown;
        const QString press = QString::fromUtf8(c.press);
        // shown is taken by reference; that is sound because the steps run inside message(),
        // before this iteration's locals end.
        whenopen([&shown, press](QDialog& box) {
            shown = buttontexts(box);
            if (QPushButton* button = buttonsaying(box, press))
                button->click();
            else
                box.reject();
        });
        // The 1 is the default button; the answer returned comes from the button pressed, not from
        // the default.
        const Answer a = prompter.message("続けますか？", "ポルカナ", { c.buttons, platform::Icon::Question, 1 });
        EXPECT_EQ(shown, expected) << c.press;
        EXPECT_EQ(a, c.answer) << c.press;
    }
}

TEST(QtPrompter, InputBoxSaysOkAndCancelInJapanese)
{
    platform::QtPrompter prompter;
    QStringList shown;
    whenopen([&shown](QDialog& box) {
        shown = buttontexts(box);
        // The input box's line edit gets new text before OK, so the answer is "IBM" and not the
        // initial "AA".
        box.findChild<QLineEdit*>()->setText("IBM");
        buttonsaying(box, "OK")->click();
    });
    EXPECT_EQ(prompter.input("証券コード", "ポルカナ", "AA"), std::optional<std::string>("IBM"));
    EXPECT_EQ(shown, (QStringList { "OK", "キャンセル" }));

    whenopen([](QDialog& box) {
        EXPECT_EQ(box.findChild<QLineEdit*>()->text().toStdString(), "AA") << "the initial text";
        buttonsaying(box, "キャンセル")->click();
    });
    // Cancel gives no answer at all, not an empty string.
    EXPECT_EQ(prompter.input("証券コード", "ポルカナ", "AA"), std::nullopt);
}

// A notice returns at once and stays up without holding anyone: the caller's timer runs on while it is shown, no
// window is blocked, and OK closes and deletes it. At the end of the program it only goes to the log.
TEST(QtPrompter, ANoticeReturnsAtOnceAndTheCallersTimerRunsWhileItIsUp)
{
    QWidget owner;
    owner.show();
    // Given the shown owner, the prompter makes the notice box the owner's child, which is how
    // findChildren locates it below.
    platform::QtPrompter qt(&owner);
    // notice is called through the base Prompter reference.
    platform::Prompter& prompter = qt;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // A 1 ms timer counts ticks; ticks rising while the box is up show that notice did not block
    // the event loop.
    timer.start(1);
    platform::notice(prompter, "日中足データは更新していません。\r\n取得は続けます。", "ポルカナ",
        { Buttons::Ok, platform::Icon::Exclamation });
    const QList<QMessageBox*> boxes = owner.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    QPointer<QMessageBox> box = boxes.front();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(box->text().toStdString(), "日中足データは更新していません。\r\n取得は続けます。");
    EXPECT_EQ(box->windowTitle().toStdString(), "ポルカナ");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(buttontexts(*box), QStringList { "OK" });
    QElapsedTimer waited;
    waited.start();
    // Events are pumped until three ticks arrive or 5 seconds pass, so a blocked timer fails the
    // test rather than hanging it.
    while (ticks < 3 && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GE(ticks, 3) << "the caller's timer stood still";
    EXPECT_TRUE(box->isVisible());
    buttonsaying(*box, "OK")->click();
    QApplication::processEvents();
    // Runs any pending deleteLater; the QPointer turns null only once the box has really been
    // deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());

    // After answer_at_once, a notice opens no box at all, so the owner has no message box left.
    qt.answer_at_once();
    platform::notice(prompter, "取得は続けます。", "ポルカナ", { Buttons::Ok, platform::Icon::Exclamation });
    EXPECT_TRUE(owner.findChildren<QMessageBox*>().isEmpty());
}

} // namespace

} // namespace prompter_form_test
