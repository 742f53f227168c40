// The one-day price correction of both maintenance windows and the user-maintenance window's clearing of a stock's
// prices and margin weeks up to a date. The day is found in the files by its date, never by a bar's index.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "maintenance/fields.h"

namespace maintenance {

inline constexpr std::string_view kFieldsMissing = "必要なデータが設定されていません";
inline constexpr std::string_view kNoStockCode = "銘柄コードが設定されていません";

// The last correction written (previous_correction): the name reading, the registered name, the code, the
// date and the five values, as the fields showed them. Empty until a correction is written.
struct PreviousCorrection {
    std::string Label3_1;
    std::string Label3_0;
    std::string Text1;
    std::string Text2;
    std::array<std::string, kPriceBoxes> kabudata2;
};

// 修正 / ＯＫ: the five values of the boxes written into the code field's stock's record at the stored day of the date
// field, in place (the day header and the other days untouched), then that stock's bars read again into state.bars,
// `previous` set and the fields emptied. Refused with a message, nothing written and the fields kept: an empty code,
// date or box, or a box that is no number ("必要なデータが設定されていません"); a keyword in the code field (with
// `keywords`), no look-up yet, or a code field that names another stock than the one looked up
// ("銘柄コードが設定されていません"); a date that is not a stored day; a price file that is not there or lacks the
// stock's record (the message names the file); a negative price or a volume below −1 (the message names the box).
// A high below the low, or an open or close outside them, is asked about first (No writes nothing). The record is
// written in a transaction journalled in system_dir, so a kill or a failed write leaves the day as it was. True when
// written.
bool correctday(const FieldContext& ctx, FieldTexts& f, FieldState& state, PreviousCorrection& previous, bool keywords);

// 修正前データコピー: the stored values become the texts of the boxes.
void copystoredvalues(FieldTexts& f);

// 直前データ: the last correction's texts back in the fields; the boxes then stay through the date field's look-up
// (state.lastentryrestored). The stored values and the stock looked up stay as they are.
void restorepreviouscorrection(FieldTexts& f, FieldState& state, const PreviousCorrection& previous);

// 株価データクリア: after the question (which names the code field's stock) answered Yes, every stored day of that
// stock from first_price_file up to the date field's day becomes a day without data, and its margin balances of the
// weeks up to that day become 0 (the week dated that day, else every used slot dated before it). Files that are not
// there or lack the stock's record are skipped; no header is written and no file created. Every record is written in
// one transaction journalled in system_dir: a kill or a failed write leaves every file as it was, and a failure names
// the file it stopped at. The fields are emptied after Yes and No; refusals as for correctday keep them. True when
// cleared.
bool cleardaysupto(const FieldContext& ctx, FieldTexts& f, FieldState& state);

} // namespace maintenance
