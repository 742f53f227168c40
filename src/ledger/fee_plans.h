// The commission-plan dialog's logic: its plan list, its boxes over a plan's fields, registering and leaving.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/currency.h"
#include "platform/prompter.h"
#include "store/database.h"

namespace ledger {

// One family of boxes of the dialog: the control array, the plan's array it edits and the elements it shows.
struct FeeBoxFamily {
    const char* control; // daikin_text(1) .. (6) and so on
    std::size_t first;
    std::size_t last;
    enum class Field { Daikin, Feeritu, Addryoukin, Minmaxfee, Addryoukin2 } field;
};

inline constexpr std::array<FeeBoxFamily, 5> kFeeBoxFamilies = { {
    { "daikin_text", 1, 6, FeeBoxFamily::Field::Daikin },
    { "feeritu_text", 1, 6, FeeBoxFamily::Field::Feeritu },
    { "addryoukin_text", 1, 6, FeeBoxFamily::Field::Addryoukin },
    { "minmaxfee_text", 1, 2, FeeBoxFamily::Field::Minmaxfee },
    { "addryoukin2_text", 1, 3, FeeBoxFamily::Field::Addryoukin2 },
} };

// The dialog's 23 boxes in the order of kFeeBoxFamilies, each element from first to last.
inline constexpr std::size_t kFeeBoxCount = 23;
using FeeBoxTexts = std::array<std::string, kFeeBoxCount>;

// The value box i edits in a plan.
platform::Currency& feeboxvalue(store::FeeRec& plan, std::size_t i);

// The boxes showing a plan: each value as its shortest decimal ("0.38", "52.5", "100", "0").
FeeBoxTexts feeboxtexts(const store::FeeRec& plan);

// A box's text after leaving it (or, for a surcharge box, after each change): a number not below 0, digit grouping
// allowed, stays; anything else, a negative number or one past the Currency range included, becomes "0".
std::string feeboxcheck(std::string_view text);

// The list's items: each plan's name cut to its first 50 characters, trailing blanks removed.
std::vector<std::string> feecombotexts(const store::Database& db);

// The plan that 登録 and 終了 act on: the list's selection (0-based), or with none (-1, once the combo's text was
// typed into) the plan last chosen, fee_list_index + 1.
int feeplanchosen(int list_index, int fee_list_index);

// 登録's store: the chosen plan becomes the default, takes the combo's text as its name and the boxes' numbers (a
// box that holds no number, or a negative one, gives 0). Returns the plan's number.
int feeset(store::Database& db, int list_index, int fee_list_index, std::string_view name, const FeeBoxTexts& boxes);

// 登録 whole: feeset, then the file written (store::savefeefile). When system_dir/"vemo.fee" cannot be written, the
// plans in memory are put back as they were, so that they match the file, the file is named in one message and
// false is returned.
bool feeregister(store::Database& db, int list_index, int fee_list_index, std::string_view name,
    const FeeBoxTexts& boxes, const std::filesystem::path& system_dir, platform::Prompter& prompter);

// 終了: the chosen plan becomes the default, and record 1 of system_dir/"vemo.fee" alone is rewritten with the new
// header, the file's other bytes kept (so no template plan is appended). The file is replaced whole. When it cannot
// be written the default plan stays as it was, the file is named in one message and false is returned.
bool feeleave(store::Database& db, int list_index, int fee_list_index, const std::filesystem::path& system_dir,
    platform::Prompter& prompter);

inline constexpr const char* kFeeFileUnwritableText
    = "手数料ファイルに書き込めませんでした。手数料の設定は変更していません。";

} // namespace ledger
