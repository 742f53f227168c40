// The item text builder's rows and the term of a row.
#include "analysis/item_builder.h"

#include <algorithm>

namespace analysis {

namespace {

// The items the builder holds a row for. Every row builds its term alike from the catalogue's function name and
// box count, so a row needs no more than its item.
constexpr std::array<std::string_view, 69> kBuilderRows = {
    "始値",
    "高値",
    "安値",
    "終値",
    "前日比",
    "出来高",
    "始値合計",
    "高値合計",
    "安値合計",
    "終値合計",
    "出来高合計",
    "移動平均",
    "移動平均乖離率",
    "最高値",
    "最高値出来高",
    "終値最高値",
    "最安値",
    "最安値出来高",
    "終値最安値",
    "出来高最大値",
    "出来高最小値",
    "出来高合計最大値",
    "出来高合計最小値",
    "ＲＣＩ（順位相関指数）",
    "ＲＳＩ（相対力指数）",
    "ＶＲ（ボリュームレシオ）",
    "％Ｋ（ストキャスティクス）",
    "％Ｄ（ストキャスティクス）",
    "かぎ足値",
    "かぎ足転換数",
    "基準値（一目均衡表）",
    "転換値（一目均衡表）",
    "先行スパン１（一目均衡表）",
    "先行スパン２（一目均衡表）",
    "遅行スパン（一目均衡表）",
    "出来高比率",
    "出来高比率合計",
    "株価上昇日出来高合計",
    "株価下降日出来高合計",
    "株価上昇日上昇幅合計",
    "株価下降日下降幅合計",
    "株価上昇日数",
    "株価下降日数",
    "ボリンジャーバンド",
    "最高値経過日数",
    "最安値経過日数",
    "ＭＡＣＤ",
    "ＰＤＩ",
    "ＭＤＩ",
    "ＡＤＸ",
    "ＳＡＲ",
    "α値",
    "β値",
    "γ値",
    "強エネルギー",
    "弱エネルギー",
    "強人気",
    "弱人気",
    "プラスエネルギー",
    "マイナスエネルギー",
    "さや",
    "さや最大値",
    "さや最小値",
    "ランキング順位",
    "買い値",
    "売り値",
    "買い日付",
    "売り日付",
    "日付",
};

} // namespace

const CatalogueEntry* builderrow(std::string_view item)
{
    if (std::find(kBuilderRows.begin(), kBuilderRows.end(), item) == kBuilderRows.end())
        return nullptr;
    return findcatalogueentry(item);
}

std::string buildertext(const CatalogueEntry& row, const std::array<std::string_view, kBoxCount>& boxes)
{
    std::string term(row.function);
    const int n = std::clamp(row.parmcount, 0, kBoxCount);
    if (n == 0)
        return term.append(" ");
    term.append("(");
    for (int k = 0; k < n; ++k) {
        if (k > 0)
            term.append(",");
        term.append(boxes[static_cast<std::size_t>(k)]);
    }
    return term.append(") ");
}

} // namespace analysis
