// The analysis dates: the index's trading days read on the side, the date dialog's field checks and its date
// list, the screening window's first price file and the per-slot date lists it reads.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"
#include "store/store_options.h"

namespace analysis {

inline constexpr std::string_view kAnalysisDayWorkFile = "analysis_day"; // in program_dir
inline constexpr std::string_view kDateListFileName = "analysisday.txt"; // beside each analysis file
inline constexpr std::string_view kNoDateListMessage = "分析日付ファイルが見つかりません。";
inline constexpr std::string_view kTooFewPriceFilesMessage = "データファイルは４ファイル以上必要です。";
inline constexpr std::string_view kNoIndexMessage = "銘柄コード：^DJIが見つかりません。";
inline constexpr std::string_view kDateListsMadeMessage
    = "株価分析日付ファイル（analysisday.txt）を\r\n分析ファイルと同じディレクトリに作成しました。";
// Analyses load at least this many price files, counted back from the newest.
inline constexpr int kMinAnalysisPriceFiles = 4;

// The index's daily dates up to end_date, ascending, loaded into a series of its own from price file first_file
// on (0 keeps the store's first file): no stock slot, series, count or price-file range of `db` changes.
// std::nullopt when the index is not in the master.
std::optional<std::vector<double>> indexdailydates(
    const store::Database& db, const store::StoreOptions& options, double end_date, int first_file = 0);

// The date dialog's two fields, free text.
struct AnalysisDayFields {
    std::string start;
    std::string end;
};
enum class DayField { Start, End };

// The check made when a field is left, with the index's first and last trading day: a text that is not a date
// becomes `today`; when start and end, compared as dates, are in order, the field is held to the series;
// otherwise both fields get the last day. Dates written back are yyyy/mm/dd.
void analysisdayleave(AnalysisDayFields& fields, DayField which, double first, double last, double today);

// ＯＫ: both fields checked as leaving them does, then the index's days from start through end as yyyy/mm/dd.
std::vector<std::string> analysisdayok(AnalysisDayFields& fields, const std::vector<double>& dates, double today);

// Writes the work file (each line ended by CR LF; no line at all is a valid list) through a temporary file.
// Throws std::runtime_error when it cannot be written.
void analysisdaywrite(const std::filesystem::path& program_dir, const std::vector<std::string>& lines);

// Whether first price file `chosen` leaves fewer than kMinAnalysisPriceFiles files up to `newest`.
bool firstfilerefused(int chosen, int newest);
// What the window says when the first price file becomes n, with the first and last day then available.
std::string firstfilemessage(int n, double first, double last);

// The first and last trading day of one price file; 0 where the series does not reach it.
struct PriceFileDates {
    double first = 0;
    double last = 0;
};
// Element k − 1 for price file k = 1..newest, from the index's daily dates over every price file (file 1 on):
// 100 days per file, last_file_days in the newest. Any number of files.
std::vector<PriceFileDates> filedatetable(const std::vector<double>& dates, int newest, int last_file_days);

// The first price file for a date-list date: the file k holding `date` moved back by as many files as the
// batch's own range spans (newest_at_start − analysis_first), at least 1; `current` when no file holds it.
int datelistfirstfile(
    const std::vector<PriceFileDates>& table, double date, int newest_at_start, int analysis_first, int current);

// One line of a slot's date list.
struct DateListLine {
    int number = 0; // 1-based
    std::string text;
    std::optional<double> date; // empty: the line is not a date
};
// The date list beside an analysis file; std::nullopt when it is missing (nothing is created).
std::optional<std::vector<DateListLine>> readdatelist(const std::filesystem::path& analysis_file);

// What handing the work file out as date lists did.
struct DateListSpread {
    bool listed = false; // the work file was there
    int copied = 0;
    std::vector<std::string> failures; // one line per list that could not be written
};
// Copies the work file, when there is one, as the date list beside each analysis file (an existing list is
// replaced whole), then deletes the work file, also when there is no file to copy it to.
DateListSpread spreaddatelist(
    const std::filesystem::path& program_dir, const std::vector<std::filesystem::path>& analysis_files);

} // namespace analysis
