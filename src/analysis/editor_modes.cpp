#include "analysis/editor_modes.h"

#include <stdexcept>

#include "analysis/item_catalogue.h"
#include "platform/text.h"

namespace analysis {

namespace {

// The leading characters an item's family goes by.
constexpr std::size_t kPrefixChars = 2;
constexpr std::size_t kLogicPrefixChars = 3;

constexpr std::array<std::string_view, 3> kBuySellDate = { "買い", "売り", "日付" };
constexpr std::array<std::string_view, 11> kDailyDropped
    = { "第二", "週間", "週中", "月間", "月中", "前週", "前月", "さや", "買い", "売り", "日付" };
constexpr std::array<std::string_view, 3> kWeekly = { "週間", "週中", "前週" };
constexpr std::array<std::string_view, 3> kMonthly = { "月間", "月中", "前月" };
constexpr std::array<std::string_view, 11> kSpreadDropped
    = { "銘柄", "週間", "週中", "月間", "月中", "前週", "前月", "ラン", "買い", "売り", "日付" };

template <std::size_t N> bool among(std::string_view prefix, const std::array<std::string_view, N>& set)
{
    for (std::string_view s : set)
        if (prefix == s)
            return true;
    return false;
}

bool offered(SeriesKind kind, std::string_view prefix)
{
    switch (kind) {
    case SeriesKind::analysis_file:
        return !among(prefix, kBuySellDate);
    case SeriesKind::daily:
        return !among(prefix, kDailyDropped);
    case SeriesKind::weekly:
        return among(prefix, kWeekly);
    case SeriesKind::monthly:
        return among(prefix, kMonthly);
    case SeriesKind::spread:
        return !among(prefix, kSpreadDropped);
    case SeriesKind::simulation:
        return true;
    }
    return false;
}

bool validkind(int kind)
{
    return kind >= static_cast<int>(SeriesKind::analysis_file) && kind <= static_cast<int>(SeriesKind::simulation);
}

std::string numbered(std::string_view stem, int n)
{
    static constexpr std::array<std::string_view, 7> kFullWidthDigits = { "１", "２", "３", "４", "５", "６", "７" };
    return std::string(stem) + std::string(kFullWidthDigits.at(static_cast<std::size_t>(n - 1)));
}

void checkindex(int index, int slots)
{
    if (index < 0 || index >= slots)
        throw std::out_of_range("slot index outside the mode's slots");
}

} // namespace

std::string_view modecaption(EditMode mode)
{
    switch (mode) {
    case EditMode::analysis_file:
        return "ポルカナ（分析用ファイル作成）";
    case EditMode::data_column:
        return "ポルカナ（データ表示項目作成）";
    case EditMode::ranking:
        return "ポルカナ（ランキング項目作成）";
    case EditMode::original:
        return "ポルカナ（オリジナルチャート項目作成）";
    case EditMode::spread_column:
        return "ポルカナ（さやデータ表示項目作成）";
    case EditMode::simulation:
        return "ポルカナ（シミュレーション項目作成）";
    case EditMode::complex_daily:
    case EditMode::complex_weekly:
    case EditMode::complex_monthly:
        return "ポルカナ（複合チャート項目作成）";
    }
    return "ポルカナ（分析用ファイル作成）";
}

void itemlistfilter(ConditionEditor& editor, int kind)
{
    editor.bunsekicombo.entries.clear();
    editor.bunsekicombo.index = kNoSelection;
    if (!validkind(kind))
        return;
    for (const CatalogueEntry& entry : itemcatalogue())
        if (offered(static_cast<SeriesKind>(kind), platform::left_chars(entry.text, kPrefixChars)))
            editor.bunsekicombo.entries.emplace_back(entry.text);
}

void logicfilter(ConditionEditor& editor, int kind)
{
    editor.ronricombo.entries.clear();
    editor.ronricombo.index = kNoSelection;
    if (!validkind(kind))
        return;
    for (std::string_view entry : kLogicEntries)
        if (kind == static_cast<int>(SeriesKind::simulation) || platform::left_chars(entry, kLogicPrefixChars) != "Not")
            editor.ronricombo.entries.emplace_back(entry);
}

SlotReset slotreset(EditMode mode, int index)
{
    constexpr int kDataSlots = 9, kDataColumns = 3, kRankSlots = 7, kOriginalSlots = 7, kSpreadSlots = 4,
                  kComplexSlots = 6;
    constexpr int kFirstOfChart2 = 2, kFirstOfChart3 = 4;
    switch (mode) {
    case EditMode::data_column:
        checkindex(index, kDataSlots);
        return { numbered("予備", index % kDataColumns + 1), "" };
    case EditMode::ranking:
        checkindex(index, kRankSlots);
        return { numbered("予備", index + 1), "" };
    case EditMode::original:
        checkindex(index, kOriginalSlots);
        return { "",
            index < kFirstOfChart2       ? "オリジナルチャート"
                : index < kFirstOfChart3 ? "オリジナルチャート２"
                                         : "オリジナルチャート３" };
    case EditMode::spread_column:
        checkindex(index, kSpreadSlots);
        return { numbered("予備", index + 1), "" };
    case EditMode::complex_daily:
        checkindex(index, kComplexSlots);
        return { "", numbered("複合チャート", index + 1) };
    case EditMode::complex_weekly:
        checkindex(index, kComplexSlots);
        return { "", numbered("週足複合チャート", index + 1) };
    case EditMode::complex_monthly:
        checkindex(index, kComplexSlots);
        return { "", numbered("月足複合チャート", index + 1) };
    case EditMode::analysis_file:
    case EditMode::simulation:
        break;
    }
    throw std::out_of_range("the mode resets no slot");
}

} // namespace analysis
