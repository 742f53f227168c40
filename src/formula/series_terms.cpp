// The table of term families with a fill over a range of bars. A family's whole-series path replaces its
// perbarfill in its row; the path must give, bit for bit, what the handler gives at each bar.
#include "formula/series_terms.h"

#include <array>

#include "store/bar.h"

namespace formula {

namespace {

struct FamilyFill {
    std::string_view name; // the daily name
    SeriesFill fill;
};

constexpr std::string_view kSecondPrefix = "第二銘柄";

constexpr std::array<FamilyFill, 59> kFamilies = { {
    { "始値", perbarfill },
    { "高値", perbarfill },
    { "安値", perbarfill },
    { "終値", perbarfill },
    { "前日比", perbarfill },
    { "出来高", perbarfill },
    { "始値合計", perbarfill },
    { "高値合計", perbarfill },
    { "安値合計", perbarfill },
    { "終値合計", perbarfill },
    { "出来高合計", perbarfill },
    { "移動平均", perbarfill },
    { "移動平均乖離率", perbarfill },
    { "最高値", perbarfill },
    { "最高値出来高", perbarfill },
    { "最安値", perbarfill },
    { "最安値出来高", perbarfill },
    { "終値最高値", perbarfill },
    { "終値最安値", perbarfill },
    { "出来高最大値", perbarfill },
    { "出来高最小値", perbarfill },
    { "出来高合計最大値", perbarfill },
    { "出来高合計最小値", perbarfill },
    { "ＲＣＩ", perbarfill },
    { "ＲＳＩ", perbarfill },
    { "ＶＲ", perbarfill },
    { "％Ｋ", perbarfill },
    { "％Ｄ", perbarfill },
    { "基準値", perbarfill },
    { "転換値", perbarfill },
    { "出来高比率", perbarfill },
    { "出来高比率合計", perbarfill },
    { "株価上昇日出来高合計", perbarfill },
    { "株価下降日出来高合計", perbarfill },
    { "株価上昇日上昇幅合計", perbarfill },
    { "株価下降日下降幅合計", perbarfill },
    { "株価上昇日数", perbarfill },
    { "株価下降日数", perbarfill },
    { "ボリンジャーバンド", perbarfill },
    { "最高値経過日数", perbarfill },
    { "最安値経過日数", perbarfill },
    { "ＭＡＣＤ", perbarfill },
    { "ＰＤＩ", perbarfill },
    { "ＭＤＩ", perbarfill },
    { "ＡＤＸ", perbarfill },
    { "ＳＡＲ", perbarfill },
    { "α値", perbarfill },
    { "β値", perbarfill },
    { "γ値", perbarfill },
    { "強エネルギー", perbarfill },
    { "弱エネルギー", perbarfill },
    { "強人気", perbarfill },
    { "弱人気", perbarfill },
    { "プラスエネルギー", perbarfill },
    { "マイナスエネルギー", perbarfill },
    { "日付", perbarfill },
    { "さや", perbarfill },
    { "さや最大値", perbarfill },
    { "さや最小値", perbarfill },
} };

} // namespace

void perbarfill(Context& ctx, indicators::Series, const Handler& handler, Term term, int from, int to, Outcome* out)
{
    const int count = ctx.db.daily_count;
    const std::size_t last = static_cast<std::size_t>(term.count - 1);
    for (int i = from; i <= to; ++i) {
        term.k = i - count;
        term.number[last] = term.k;
        try {
            out[i - from] = handler(ctx, term);
        } catch (const std::exception&) {
            out[i - from] = Outcome::novalue();
        }
    }
}

SeriesFill findseriesfill(std::string_view name, indicators::Series& series)
{
    series = indicators::Series::daily;
    if (name.starts_with(kSecondPrefix)) {
        name.remove_prefix(kSecondPrefix.size());
        series = indicators::Series::second;
    }
    for (const FamilyFill& f : kFamilies)
        if (f.name == name)
            return f.fill;
    return nullptr;
}

} // namespace formula
