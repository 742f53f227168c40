// The tax dialog's rate boxes: shown as shortest decimals, taken when left, refused text emptied.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "config/settings.h"
#include "ledger/tax_rates.h"
#include "support/currency_values.h"
#include "support/scripted_prompter.h"

namespace tax_rates_test {

using namespace ledger;
using testing_support::cy;

TEST(TaxRates, BoxesShowTheDefaultRatesInTheirOrder)
{
    config::Settings settings;
    std::string shown;
    for (int k = 0; k < 6; ++k)
        shown += taxratetext(settings.tax, k) + " ";
    EXPECT_EQ(shown, "0 0 0 5 0 0 ");
    settings.tax.jyumin_zeiritu = cy(1.05);
    EXPECT_EQ(taxratetext(settings.tax, 5), "1.05");
    EXPECT_THROW(taxratetext(settings.tax, 6), std::out_of_range);
}

// Leaving box k with a text: a number not below 0 is the new rate and stays in the box; anything else, including a
// number the rate cannot hold, empties the box and keeps the rate; a negative rate is said in a message.
TEST(TaxRates, LeavingABoxAppliesANumberOrEmptiesTheBox)
{
    struct Case {
        int box;
        const char* typed;
        const char* shown;
        double rate; // box k's rate afterwards
        bool told = false;
    } cases[] = {
        { 3, "8", "8", 8 },
        { 0, "0.3", "0.3", 0.3 },
        { 0, "0", "0", 0 },
        { 1, "-1", "", 0, true },
        { 3, "-0.5", "", 5, true },
        { 2, "1e2", "1e2", 100 },
        { 3, "abc", "", 5 },
        { 3, "", "", 5 },
        { 3, "1e20", "", 5 }, // beyond the Currency range
        { 4, "-1e20", "", 0 },
    };
    for (const Case& c : cases) {
        config::Settings settings;
        const config::Settings::Tax before = settings.tax;
        testing_support::ScriptedPrompter prompter;
        EXPECT_EQ(leavetaxrate(settings.tax, c.box, c.typed, prompter), c.shown) << c.typed;
        EXPECT_EQ(
            prompter.texts(), c.told ? std::vector<std::string> { kNegativeTaxRateText } : std::vector<std::string> {})
            << c.typed;
        EXPECT_EQ(settings.tax.*kTaxRateBoxes[static_cast<std::size_t>(c.box)], cy(c.rate)) << c.typed;
        for (int k = 0; k < 6; ++k) {
            if (k == c.box)
                continue;
            const auto rate = kTaxRateBoxes[static_cast<std::size_t>(k)];
            EXPECT_EQ(settings.tax.*rate, before.*rate) << c.typed << " touched box " << k;
        }
    }
}

} // namespace tax_rates_test
