// What the window tests' application guard showed for failures that escaped a window's handler.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct EscapedFailures {
    // A test that makes a handler fail sets this; any other escaped failure fails the test under way.
    bool expected = false;
    // The messages shown, in order.
    std::vector<std::string> shown;
};

// The one record of the window tests' application (defined by their main()).
EscapedFailures& escapedfailures();

} // namespace testing_support
