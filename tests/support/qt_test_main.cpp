// main() of window tests: the program's guarded application on the offscreen platform, then every test.
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/qt/guarded_application.h"
#include "support/escaped_failures.h"

namespace testing_support {

EscapedFailures& escapedfailures()
{
    static EscapedFailures record;
    return record;
}

} // namespace testing_support

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::GuardedApplication app(argc, argv);
    app.set_reporter([](const std::string& text) {
        testing_support::EscapedFailures& record = testing_support::escapedfailures();
        record.shown.push_back(text);
        if (!record.expected)
            ADD_FAILURE() << "a failure escaped a window's handler:\n" << text;
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
