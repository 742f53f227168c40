// The simulation window's logic without Qt: its controls as plain values, filled from and copied back into the
// simulation settings, and the checks of its fields and of 売買検証.
#include "analysis/simulation_fields.h"

#include <algorithm>

#include "platform/date.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace analysis {

namespace {

// Counted in characters, not UTF-8 bytes: sidetitle passes kCaptionHeadChars + 1 to mid_chars, so
// the title starts at the sixth character, just after the head.
constexpr std::size_t kCaptionHeadChars = 5; // "買い条件：" and "売り条件："
// The width the settings keep the second stock's code at. simulationconditions pads the code with
// blanks up to this width, and simulationcaptions strips those blanks for display.
constexpr std::size_t kCodeWidth = 8;

// Every refused field shows the same kind of box: OK only, exclamation icon, under the product
// title.
void warn(platform::Prompter& prompter, std::string_view text)
{
    prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
}

} // namespace

// Maps the saved settings onto plain control values. Both options are folded to 0 or 1, because
// showcontrols uses them directly as radio-button indexes. Any nonzero saved value, such as 2,
// becomes 1.
SimulationControls simulationcaptions(const config::Settings::VemoSimulation& s)
{
    SimulationControls c;
    c.sim_Option = s.sim_option != 0 ? 1 : 0;
    c.sim_Option_caption
        = { std::string(kBuyCaptionHead) + s.sim_buy_title, std::string(kSellCaptionHead) + s.sim_sale_title };
    c.sim_Text = { s.sim_buy_analysis, s.sim_buy_analysis2, s.sim_buy_analysis3, s.sim_sale_analysis,
        s.sim_sale_analysis2, s.sim_sale_analysis3 };
    // The dates become "yyyy/mm/dd" texts, the same form that parsedate reads back in
    // simulationconditions and simdatecheck.
    c.simdate_Text = { platform::formatdate(s.sim_start_date), platform::formatdate(s.sim_end_date) };
    // The setting holds the code blank-padded to eight characters, as in "1234    ". The field
    // shows it as "1234".
    c.meigaracode2_Text = store::removeblanks(s.sim_meigaracode2);
    c.analysis_Option = s.sim_analysis_option != 0 ? 1 : 0;
    c.meigaracode_Text = s.sim_meigaracode;
    c.jyoujyoucombo = s.sim_jyoujyou;
    return c;
}

// Takes the caption from its sixth character on. For example, "買い条件：移動平均" gives "移動平均".
// simulationconditions and the condition editor's title exchange both rely on this.
std::string sidetitle(std::string_view caption) { return platform::mid_chars(caption, kCaptionHeadChars + 1); }

// The inverse of simulationcaptions. It writes every control back into the settings, and it is
// called just before the settings are saved for a run.
void simulationconditions(const SimulationControls& c, config::Settings::VemoSimulation& s)
{
    s.sim_option = c.sim_Option == 0 ? 0 : 1;
    s.sim_buy_title = sidetitle(c.sim_Option_caption[0]);
    s.sim_sale_title = sidetitle(c.sim_Option_caption[1]);
    s.sim_buy_analysis = c.sim_Text[0];
    s.sim_buy_analysis2 = c.sim_Text[1];
    s.sim_buy_analysis3 = c.sim_Text[2];
    s.sim_sale_analysis = c.sim_Text[3];
    s.sim_sale_analysis2 = c.sim_Text[4];
    s.sim_sale_analysis3 = c.sim_Text[5];
    // A date text that does not parse leaves the stored date as it was, instead of clearing it.
    if (auto start = platform::parsedate(c.simdate_Text[0]))
        s.sim_start_date = *start;
    if (auto end = platform::parsedate(c.simdate_Text[1]))
        s.sim_end_date = *end;
    // The code goes through the field conversion at width 8. The resize then pads a shorter result
    // with blanks to 8, for example "1234" → "1234    ". Because of std::max, it never cuts a
    // longer result.
    s.sim_meigaracode2 = platform::from_field(platform::to_field(c.meigaracode2_Text, kCodeWidth));
    s.sim_meigaracode2.resize(std::max(s.sim_meigaracode2.size(), kCodeWidth), ' ');
    s.sim_analysis_option = c.analysis_Option == 0 ? 0 : 1;
    s.sim_jyoujyou = c.jyoujyoucombo;
    s.sim_meigaracode = c.meigaracode_Text;
}

// Only the first analysis of each side is required: buy at index 0, sell at index kSidesTexts (3).
// The second and third analyses may stay empty. When both first analyses are empty, only the buy
// message appears, because the buy check returns first.
bool simulationcheck(const SimulationControls& c, platform::Prompter& prompter)
{
    if (c.sim_Text[0].empty()) {
        warn(prompter, "買い条件の分析式を指定する必要があります。");
        return false;
    }
    if (c.sim_Text[kSidesTexts].empty()) {
        warn(prompter, "売り条件の分析式を指定する必要があります。");
        return false;
    }
    return true;
}

// Any index other than 0 is treated as the end date. A refused text is replaced by the saved date
// of that same field. An accepted text is returned exactly as typed.
std::string simdatecheck(
    int index, const SimulationControls& c, const config::Settings::VemoSimulation& s, platform::Prompter& prompter)
{
    const std::size_t i = index == 0 ? 0 : 1;
    const std::string saved = platform::formatdate(i == 0 ? s.sim_start_date : s.sim_end_date);
    const auto date = platform::parsedate(c.simdate_Text[i]);
    if (!date) {
        warn(prompter,
            i == 0 ? "シミュレーション開始日を指定する必要があります。"
                   : "シミュレーション終了日を指定する必要があります。");
        return saved;
    }
    // Both fields are re-read because the other field may not hold a date. In that case the order
    // check is skipped, and only the field being left is judged. Equal dates are refused:
    // 2020/01/10 to 2020/01/10 fails the rule end > start.
    const auto start = platform::parsedate(c.simdate_Text[0]);
    const auto end = platform::parsedate(c.simdate_Text[1]);
    if (start && end && *end <= *start) {
        warn(prompter, "シミュレーション開始日 ＜ シミュレーション終了日にする必要があります。");
        return saved;
    }
    return c.simdate_Text[i];
}

std::string simcodecheck(bool second_stock, std::string_view text, const store::Database& db,
    const config::Settings::VemoSimulation& s, platform::Prompter& prompter)
{
    // The second code comes back as the settings hold it, blank-padded to 8 characters.
    const std::string saved = second_stock ? s.sim_meigaracode2 : s.sim_meigaracode;
    // Upper-casing first means "abcd" and "ABCD" are checked and looked up as the same code. The
    // text the field keeps is the upper-cased one.
    std::string code = platform::ascii_upper(text);
    const std::string typed = code;
    if (!store::istickercode(code)) {
        warn(prompter, "銘柄コードを指定する必要があります。");
        return saved;
    }
    // An exact match in the master is accepted for either field.
    if (store::findstockrecord(db, code) != store::kNoValue)
        return typed;
    if (!second_stock) {
        // The scan bound is clamped twice. A negative stock_count counts as 0, and the bound never
        // passes the table's last index. For example, stock_count 500 with a table of 301 entries
        // scans up to index 300.
        const auto last = std::min<std::size_t>(static_cast<std::size_t>(std::max(db.stock_count, 0)),
            db.stock_table.empty() ? 0 : db.stock_table.size() - 1);
        // Only the individual field reaches this prefix scan, from slot 2 up to the bound. The
        // first stock whose code starts with the typed text accepts it.
        for (std::size_t i = 2; i <= last; ++i)
            if (db.stock_table[i].code.starts_with(code))
                return typed;
    }
    // Not found is reported with an information icon rather than the exclamation used for a
    // malformed code. The field then falls back to the saved setting.
    prompter.message("銘柄コード：" + code + "が見つかりません。", platform::kProductTitle,
        { platform::Buttons::Ok, platform::Icon::Information, 1 });
    return saved;
}

} // namespace analysis
