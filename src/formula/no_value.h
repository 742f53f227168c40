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

// A number text that does not convert; a std::invalid_argument, as the converters have always thrown.
class NotANumber : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Runs f; a failure that the language's contract names gives fallback() instead: a TermError, a NotANumber, an
// indicator's IndicatorError, or an overflow (std::overflow_error: Currency's, and the number and bar-index
// conversions') and Currency's division by zero (std::domain_error). Any other exception is a fault of the
// program and goes on to the top-level trap.
template <class F, class G> auto novalueon(F&& f, G&& fallback) -> decltype(f())
{
    try {
        return f();
    } catch (const TermError&) {
        return fallback();
    } catch (const NotANumber&) {
        return fallback();
    } catch (const indicators::IndicatorError&) {
        return fallback();
    } catch (const std::overflow_error&) {
        return fallback();
    } catch (const std::domain_error&) {
        return fallback();
    }
}

} // namespace formula
