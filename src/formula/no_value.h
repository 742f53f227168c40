// The failures that leave a formula term or operation without a value, and the one place that catches them.
#pragma once

#include <stdexcept>

#include "indicators/series.h"

namespace formula {

// A term that cannot be read: a bar outside the loaded series, a statement entry outside its table, a built-in
// function outside its domain, a value outside 32 bits where one is needed. The evaluator gives it no value.
class TermError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A division of the formula language by zero: the quotient operators and the terms that divide. No value.
class ZeroDivision : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

// A number text that does not convert; a std::invalid_argument, as the converters have always thrown.
class NotANumber : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Runs f; a failure of the formula language gives fallback() instead: a TermError, an indicator's
// IndicatorError, a Currency overflow (std::overflow_error), a ZeroDivision, or a NotANumber of a number text in
// the formula. Everything else goes on to the caller's trap: a file that cannot be read is an error the user is
// told of, not a term without a value, and a fault of the program (a std::logic_error such as an index out of
// range) is not hidden either.
template <class F, class G> auto novalueon(F&& f, G&& fallback) -> decltype(f())
{
    try {
        return f();
    } catch (const TermError&) {
        return fallback();
    } catch (const indicators::IndicatorError&) {
        return fallback();
    } catch (const std::overflow_error&) {
        return fallback();
    } catch (const ZeroDivision&) {
        return fallback();
    } catch (const NotANumber&) {
        return fallback();
    }
}

} // namespace formula
