// The maintenance windows' input fields as logic: the code field with its keywords, the date field with the stored
// values of the day, the correction boxes and the stock-information code field. Each handler reads and writes a
// value of texts and list positions that the window shows; a price file that cannot be read empties the fields
// silently.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"

namespace maintenance {

inline constexpr int kPriceBoxes = 5; // open, high, low, close, volume
inline constexpr int kNoSelection = -1; // a list without a selected item

// The texts of the fields and labels and the positions of the two lists.
struct FieldTexts {
    std::string Text1; // the code or a keyword
    std::string Label3_0; // the company name, or the keyword's caption
    std::string Label3_1; // the name reading
    std::string Text2; // the date
    std::array<std::string, kPriceBoxes> kabudata1; // the stored values of the day
    std::array<std::string, kPriceBoxes> kabudata2; // the corrected values typed
    std::string Text3; // the stock-information code
    std::string Label11; // its short name
    std::string Text4; // its name reading
    std::string Text5; // its company name
    int gyousyucombo = kNoSelection; // industry: 0 原材料 … 9 指数, 10 未登録
    int jyoujyoucombo = kNoSelection; // kind: 0 ＮＹＳＥ銘柄 … 3 他取引所銘柄
};

inline constexpr int kIndustryItems = 11;
inline constexpr int kKindItems = 4;

// The stock of the code field, which the tools of the window work on. The stock-information field never changes
// it.
struct FieldStock {
    int position = store::kNoValue; // its element of stock_table, or −999
    std::string code; // as the master holds it
    std::string name; // the registered name up to its first blank
};

// What the fields keep between events.
struct FieldState {
    // The data record of the code field's stock, −999 after a look-up that failed; 0 before any.
    int correction_record = 0;
    // The day's element of bars.chart.daily_bars, −999 when the date is not a stored day; 0 before any.
    int correction_day = 0;
    FieldStock stock;
    // The system-maintenance window's flag of a restored last correction: set by 直前データ, cleared when ＯＫ
    // starts. While it is set the typed corrections stay through the date field's look-up and double-click. The
    // user-maintenance window never sets it.
    bool lastentryrestored = false;
    // The window's own store: the master header, the code field's stock in cur_slot and its daily bars in
    // chart. Its loads leave the program's bars and slots, which the chart windows draw, as they were.
    store::Database bars;
};

// What the handlers read: the program's master, where the price files are, and where a message goes.
struct FieldContext {
    const store::Database& db;
    store::StoreOptions options;
    platform::Prompter& prompter;
    const platform::Clock& clock;
};

// The five target keywords of the code field and the captions they show; compared exactly as typed.
struct Keyword {
    std::string_view text;
    std::string_view caption;
};
inline constexpr std::array<Keyword, 5> kKeywords { {
    { "*fnmakeallcode", "全銘柄対象（ポルカナ公開用のデータ作成）" },
    { "*fnallcode", "全銘柄対象（コンバートの時のみ）" },
    { "*fnsamplecode", "サンプル銘柄対象" },
    { "brandfile", "株価修正用銘柄" },
    { "accountfile", "決算書取得銘柄" },
} };
// The keyword's caption, or nothing for any other text.
const Keyword* findkeyword(std::string_view text);

// Leaving the code field: a keyword shows its caption; any other text is upper-cased and looked up as a code,
// which loads the stock's daily bars up to today into state.bars. `keywords` false takes every text as a code.
void Text1_LostFocus(const FieldContext& ctx, FieldTexts& f, FieldState& state, bool keywords = true);
// The stock picker answered with `picked`: the code field takes it and the code is looked up, setting
// correction_record. True when found: the labels are emptied and the focus is to move to the date field, whose
// leaving the code field then runs Text1_LostFocus. Nothing picked or not found empties the field and labels.
bool Text1_Picked(const FieldContext& ctx, FieldTexts& f, FieldState& state, std::string_view picked);

// The code field's stock's daily bars up to today read into state.bars, which then holds that stock in its chart
// slot; the program's bars and slots stay as they were. Throws as the loaders do.
void loadfieldbars(const FieldContext& ctx, FieldState& state);
// The code, the date, both name labels and both rows of values emptied.
void emptycodefields(FieldTexts& f);

// Leaving the date field: the date's stored values from state.bars, the date rewritten "yyyy/mm/dd", the
// corrections emptied unless state.lastentryrestored. A date that is not a stored day says so; any text that is no
// date empties the date and both rows without a word.
void Text2_LostFocus(const FieldContext& ctx, FieldTexts& f, FieldState& state);
// The date field's double-click, before the calendar opens: the stored values emptied, and the date and the
// corrections too unless `lastentryrestored`.
void Text2_Emptied(FieldTexts& f, bool lastentryrestored = false);
// The calendar's answer ("yyyy/mm/dd", or empty when cancelled): true when the field took a date and the focus is
// to move on to the first correction box.
bool Text2_Picked(FieldTexts& f, std::string_view picked);

// Leaving correction box `index`: a text that is no number is emptied.
void kabudata2_LostFocus(FieldTexts& f, int index);

// Leaving the stock-information field: the stock's name, reading, company name, industry and kind.
void Text3_LostFocus(const FieldContext& ctx, FieldTexts& f);
// The stock-information field's double-click, before the picker opens.
void Text3_Emptied(FieldTexts& f);
// The picker's answer: true when the code is found and the focus is to move on to Text4.
bool Text3_Picked(const FieldContext& ctx, FieldTexts& f, std::string_view picked);

// The list positions of a stock's industry and kind; positions outside the lists are kept, for the caller to
// refuse.
int industryposition(int industry);
int kindposition(int kind, int market);

} // namespace maintenance
