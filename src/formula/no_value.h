// The failures that leave a formula term or operation without a value, and the one place that catches them.
#pragma once

#include <stdexcept>

namespace formula {

// A term that cannot be read: a bar outside the loaded series, a statement entry outside its table, a built-in
// function outside its domain, a value outside 32 bits where one is needed. The evaluator gives it no value.
class TermError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number text that does not convert; a std::invalid_argument, as the converters have always thrown.
class NotANumber : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Runs f; a failure of what a term reads gives fallback() instead: a std::runtime_error (TermError, an
// indicator's IndicatorError, Currency's overflow, a data service that failed), a NotANumber, or Currency's
// division by zero (std::domain_error). A fault of the program (any other std::logic_error, such as an index
// out of range, and every other exception) is not caught: it goes on to the top-level trap.
template <class F, class G> auto novalueon(F&& f, G&& fallback) -> decltype(f())
{
    try {
        return f();
    } catch (const NotANumber&) {
        return fallback();
    } catch (const std::domain_error&) {
        return fallback();
    } catch (const std::runtime_error&) {
        return fallback();
    }
}

} // namespace formula
