// Record types of the ranking, company, market statistics, commission, trade, list, key and intraday files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/currency.h"

namespace store {

using platform::Currency;

// Fields the files hold as 16 or 32 bits keep that width here; texts are UTF-8 without their trailing
// blanks; fields no routine reads ("not used") keep their raw bytes, so a rewrite gives them back unchanged,
// and start as zero bytes in a record the program builds.

// ---- Ranking files ("vemo.rnk", "vemomNNN.rnk"): 154-byte records ----------------------------------------

inline constexpr std::size_t kRankRecordLength = 154;
inline constexpr int kRankItems = 7;

struct RankHeader {
    // Stocks of the master when written (the master's count less its header), as the file holds it; the
    // records a load kept are rank_market_counts[3].
    std::int16_t stock_count = 0;
    double date = 0; // date of the last daily bar of the second stock when the ranking ran
    std::uint8_t period = 0; // 0 daily, 1 weekly, 2 monthly
    std::array<std::int16_t, 8> item_flags {}; // elements 1..7: -1 when item k has a formula; 0 unused
    std::array<std::string, 8> item_titles; // elements 1..7: 10-character titles; 0 unused
    std::string text4; // 4 characters, kept for the viewer
    std::string text55; // 55 characters, kept for the viewer
    friend bool operator==(const RankHeader&, const RankHeader&) = default;
};

struct RankRec {
    std::string code; // up to 8 characters
    std::int16_t position = 0; // among the master's stock records when written
    std::string name; // registered name, 16 bytes
    // values[0]: the stock's index in the master when written (header record = 1); values[1..7]: the items.
    std::array<double, 8> values {};
    // ranks[g][k]: group g (0 all markets, 1 NY, 2 NA, 3 other), item k (1..7); element 0 unused.
    std::array<std::array<std::int16_t, 8>, 4> ranks {};
    friend bool operator==(const RankRec&, const RankRec&) = default;
};

// ---- Company data ("vemo.fin": 80-byte records, "vemo.acc": 1448-byte records) ---------------------------

inline constexpr std::size_t kFinRecordLength = 80;
inline constexpr std::size_t kAccRecordLength = 1448;
inline constexpr int kAccArrays = 30;
inline constexpr int kAccPeriods = 6; // 0 interim, 1..3 one to three periods back; 4 and 5 never written

struct FinHeader {
    std::int16_t count = 0;
    std::string unused = std::string(78, '\0'); // bytes 2..79
    friend bool operator==(const FinHeader&, const FinHeader&) = default;
};

// The nine values, in the order the stock slots copy them.
struct FinRec {
    std::string code;
    Currency shares_outstanding; // 発行済株式数
    Currency dividend_per_share; // 一株配当
    Currency earnings_per_share; // 一株利益
    Currency equity_per_share; // 一株株主資本
    Currency equity_ratio; // 株主資本比率, percent
    Currency return_on_equity; // 株主資本利益率, percent
    Currency return_on_assets; // 総資産利益率, percent
    Currency fiscal_month; // 決算月, 1..12
    Currency unit_shares; // 単元株数
    friend bool operator==(const FinRec&, const FinRec&) = default;
};

struct AccHeader {
    std::int16_t count = 0;
    std::string unused = std::string(1446, '\0'); // bytes 2..1447
    friend bool operator==(const AccHeader&, const AccHeader&) = default;
};

// Thirty item arrays of six periods. Arrays 0 and 1 (closing dates, consolidated and non-consolidated)
// hold day counts and live in `closing_dates`; arrays 2..29 hold currency values in `items` at the same
// array number (items[0] and items[1] are not used).
struct AccRec {
    std::string code;
    std::array<std::array<double, kAccPeriods>, 2> closing_dates {};
    std::array<std::array<Currency, kAccPeriods>, kAccArrays> items {};
    friend bool operator==(const AccRec&, const AccRec&) = default;
};

// ---- Market statistics ("vemo.ana": one 1549-byte record) -------------------------------------------------

inline constexpr std::size_t kAnaRecordLength = 1549;
inline constexpr int kAnaMarkets = 4; // 1 NY, 2 NA, 3 other; 0 unused
inline constexpr int kAnaIndustries = 51; // industry code / 10
inline constexpr int kAnaBands = 22; // price bands 1..21; 0 unused

struct AnaRec {
    double ana_date = 0; // 0: no analysis stored
    std::uint8_t ana_period = 0; // 0 daily, 1 weekly, 2 monthly
    std::array<std::int16_t, kAnaMarkets> rise_by_market {};
    std::array<std::int16_t, kAnaMarkets> fall_by_market {};
    std::array<std::int16_t, kAnaIndustries> rise_by_industry {};
    std::array<std::int16_t, kAnaIndustries> fall_by_industry {};
    std::array<std::int16_t, kAnaBands> rise_by_band {};
    std::array<std::int16_t, kAnaBands> fall_by_band {};
    std::array<Currency, kAnaMarkets> volume_by_market {};
    std::array<Currency, kAnaIndustries> volume_by_industry {};
    std::array<Currency, kAnaBands> volume_by_band {};
    std::array<Currency, kAnaMarkets> turnover_by_market {};
    std::array<Currency, kAnaIndustries> turnover_by_industry {};
    std::array<Currency, kAnaBands> turnover_by_band {};
    friend bool operator==(const AnaRec&, const AnaRec&) = default;
};

// ---- Commission plans ("vemo.fee": 328-byte records) -----------------------------------------------------

inline constexpr std::size_t kFeeRecordLength = 328;

struct FeeHeader {
    std::int16_t plan_count = 0;
    std::int16_t fee_default_plan = 0; // 1-based plan that new trades use
    std::string unused = std::string(324, '\0'); // bytes 4..327
    friend bool operator==(const FeeHeader&, const FeeHeader&) = default;
};

// Each array's element 0 is always 0.
struct FeeRec {
    std::string name; // broker name, 104 bytes
    std::array<Currency, 7> daikin {}; // contract-amount limits of rows 1..6 (row 6 applies above its limit)
    std::array<Currency, 7> feeritu {}; // commission rate of rows 1..6, percent
    std::array<Currency, 7> addryoukin {}; // fixed add-on of rows 1..6
    std::array<Currency, 3> minmaxfee {}; // 1 minimum, 2 maximum (0: none)
    std::array<Currency, 4> addryoukin2 {}; // 1 threshold amount, 2 step, 3 charge per step above it
    friend bool operator==(const FeeRec&, const FeeRec&) = default;
};

// ---- Trade file (`meisai_file`, "vemo.trn" by default: 84-byte records) -----------------------------------

inline constexpr std::size_t kTradeRecordLength = 84;

struct TradeHeader {
    std::int16_t count = 0;
    std::int16_t last_trade_number = 0;
    std::int32_t cash = 0; // 全現金
    std::string unused = std::string(76, '\0'); // bytes 8..83
    friend bool operator==(const TradeHeader&, const TradeHeader&) = default;
};

struct TradeRec {
    std::int16_t trade_number = 0; // odd for a buy; its sell entry has the number + 1
    std::int16_t local_number = 0; // tells the further sell entries of a trade sold in parts apart
    double trade_date = 0;
    std::string code;
    std::string name; // 16 bytes
    Currency price;
    Currency shares;
    std::int16_t kind = 0; // 1 buy (現物), 101 the sell paired with it
    double close_date = 0; // date of the latest known close
    Currency close; // latest known close
    std::int16_t tax_mode = 0;
    std::int16_t fee_plan = 0; // a plan of "vemo.fee"
    std::string unused = std::string(10, '\0'); // bytes 74..83
    friend bool operator==(const TradeRec&, const TradeRec&) = default;
};

// ---- Stock lists ("vemo.swk", "vemo.cwk", "vemo.per": 16 bytes) and groups ("vemo.ser", "vemo.com": 204) --

inline constexpr std::size_t kWatchRecordLength = 16;
inline constexpr std::size_t kOldWatchRecordLength = 8;
inline constexpr std::size_t kSerialRecordLength = 204;

struct WatchHeader {
    std::int16_t count = 0;
    std::int16_t format_flag = 0; // 0: the older 8-byte layout; 1 as written now
    std::string unused = std::string(12, '\0'); // bytes 4..15
    friend bool operator==(const WatchHeader&, const WatchHeader&) = default;
};

struct WatchRec {
    std::string code;
    double date = 0; // registration date; 0 for an entry converted from the older layout
    friend bool operator==(const WatchRec&, const WatchRec&) = default;
};

struct SerialHeader {
    std::int16_t count = 0;
    std::string unused = std::string(202, '\0'); // bytes 2..203
    friend bool operator==(const SerialHeader&, const SerialHeader&) = default;
};

struct SerialRec {
    std::int16_t title_length = 0; // characters of the title as its writer measured them
    std::string title; // 100 bytes
    std::int16_t path_length = 0;
    std::string path; // full path of the list text file, 100 bytes
    friend bool operator==(const SerialRec&, const SerialRec&) = default;
};

// ---- Key bindings ("vemo.key": 16-byte records) -----------------------------------------------------------

inline constexpr std::size_t kKeyRecordLength = 16;
inline constexpr int kKeyTableSize = 200;

struct KeyHeader {
    std::int16_t count = 0;
    std::string reserved = std::string(14, '\0'); // zero bytes in a header the program builds
    friend bool operator==(const KeyHeader&, const KeyHeader&) = default;
};

struct KeyRec {
    std::int16_t shift = 0; // 0 none, 1 Shift, 2 Ctrl, 3 Shift and Ctrl
    std::int16_t keycode = 0; // virtual-key code (F1 = 112, A = 65, arrows 37..40, …)
    std::int16_t command_position = 0; // position in the command list; 0 is "（なし）"
    std::int16_t command_code = 0; // 0: no command
    std::string reserved = std::string(8, '\0'); // zero bytes in an entry the program builds
    friend bool operator==(const KeyRec&, const KeyRec&) = default;
};

} // namespace store
