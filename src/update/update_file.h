// The Stockdat update-file format: its date line, the index lines and no-trade marks, and the saved K files.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/index_codes.h"

namespace update {

// The one input format (the caption of the update window's format list).
inline constexpr std::string_view kStockdatFormat = "Ｓｔｏｃｋｄａｔ形式";
// The date line: exactly "yyyymmdd".
inline constexpr std::size_t kDateLineLength = 8;
// An update file is saved as a K file from this many lines on: a date line and 1000 stocks.
inline constexpr int kKFileMinimumLines = 1001;
// The index lines, in the order the index prices are refreshed; their prices count without a volume.
inline constexpr std::array<std::string_view, 3> kIndexRefreshOrder { config::kDowCode, config::kSp500Code,
    config::kNasdaqCode };

// True for a volume field that marks a day without trading: exactly "-" or "0".
bool isnotrade(std::string_view volume);

// The trading day that a date line names: exactly 8 characters "yyyymmdd" that form a real calendar date.
// Nothing for any other line (a stock line, a date with a blank or a 13th month).
std::optional<double> datelinedate(std::string_view line);
// True for a line in a date line's place: exactly kDateLineLength characters (a real date or not).
bool isdateline(std::string_view line);
// The lines of an update file, refused (std::runtime_error naming the line) before anything is written when a
// date line is not a date, a stock line has no date line before it, or the file has no date line at all.
std::vector<std::string> readdatedlines(const std::filesystem::path& path);

// The number (from 1) of the first line of a file that is not CP932 text: a byte sequence that CP932 does not
// hold, or a NUL (UTF-16 text, even without its byte-order mark). Nothing when every line reads, or when the
// file cannot be read.
std::optional<std::size_t> firstundecodedline(const std::filesystem::path& path);

// The first line of a file as its bytes, without its line end (CR LF, LF or CR); "" for an empty file.
// Nothing when no ordinary file can be read at the path. Reads no further than the first line end.
std::optional<std::string> readfirstline(const std::filesystem::path& path);

// The name of a saved update file: "K" + the date line + ".txt", as "K20240105.txt".
std::string kfilename(std::string_view date_line);
// True for a file name that already is a saved update file: "K" followed by a valid date, either as yyyymmdd
// (the names saved now) or as yymmdd (the older names), so that such a file is not saved again.
bool issavedupdatefile(std::string_view filename);

// The two saved copies of an update file of `lines` lines: the update file itself becomes `datasave_copy`, and
// `folder_copy` (in the update file's own folder) receives a copy of it. A file of fewer than
// kKFileMinimumLines lines is left alone, and so is a file that already is its data-save copy (the paths are
// compared as the file system resolves them). A move to another file system copies first and removes the
// update file only after the copy is complete. Each copy replaces its target whole through a temporary file, so
// a failure leaves the update file, and any earlier copy, whole. Returns true when the files were saved; throws
// std::runtime_error (std::filesystem::filesystem_error for a file operation) on a failure.
bool savekfiles(const std::filesystem::path& update_file, int lines, const std::filesystem::path& datasave_copy,
    const std::filesystem::path& folder_copy);

// True when the two paths name the same file: both there and one file, or the same path once resolved.
bool samefile(const std::filesystem::path& a, const std::filesystem::path& b);

// Moves a file to `to` (replacing it): a rename, or across file systems a copy through a temporary file beside
// `to` that is complete and flushed before `from` is removed.
void movefile(const std::filesystem::path& from, const std::filesystem::path& to);
// The across-file-systems half of movefile, on its own.
void copythenremove(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace update
