// Default answers of message boxes and the scripted prompter's rules.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/scripted_prompter.h"

namespace prompter_test {

using namespace platform;

// default_answer takes the 1-based default against the order of the buttons: YesNoCancel with 3
// gives Cancel, and YesNo with 2 gives No.
TEST(Prompter, DefaultAnswers)
{
    struct Case {
        Buttons buttons;
        int def;
        Answer answer;
    } cases[] = {
        { Buttons::Ok, 1, Answer::Ok },
        { Buttons::YesNo, 2, Answer::No },
        { Buttons::YesNo, 1, Answer::Yes },
        { Buttons::OkCancel, 2, Answer::Cancel },
        { Buttons::YesNoCancel, 3, Answer::Cancel },
        { Buttons::AbortRetryIgnore, 2, Answer::Retry },
    };
    for (const auto& c : cases)
        EXPECT_EQ(default_answer(MessageStyle { c.buttons, Icon::None, c.def }), c.answer);
}

// A plain Ok message uses no scripted answer; YesNo takes No and input takes "IBM". Once the
// script is used up, any further question throws logic_error.
TEST(ScriptedPrompter, AnswersQuestionsInOrderAndRefusesUnexpectedOnes)
{
    testing_support::ScriptedPrompter p;
    p.answer(Answer::No).type("IBM");
    EXPECT_EQ(p.message("情報", "ポルカナ"), Answer::Ok);
    EXPECT_EQ(p.message("続けますか？", "ポルカナ", { Buttons::YesNo, Icon::Question, 2 }), Answer::No);
    EXPECT_EQ(p.input("コード", "ポルカナ"), "IBM");
    EXPECT_THROW(p.message("もう一度？", "ポルカナ", { Buttons::YesNo }), std::logic_error);
    EXPECT_THROW(p.input("コード", "ポルカナ"), std::logic_error);
    // texts records every message shown, the refused one included, but no input prompts.
    EXPECT_EQ(p.texts(), (std::vector<std::string> { "情報", "続けますか？", "もう一度？" }));
    // shown keeps each message's style; index 1 is the YesNo question.
    EXPECT_EQ(p.shown()[1].style.icon, Icon::Question);
}

} // namespace prompter_test
