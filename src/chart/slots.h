// The stock slots filled by code: the chart stock, the second stock and the working stock, and the start-up's
// check of the index codes held in the settings.
#pragma once

#include <string>
#include <string_view>

namespace config {
struct Settings;
}
namespace platform {
class Prompter;
}
namespace store {
struct Database;
}

namespace chart {

struct Context;

// The second stock's code as the captions name it: the remembered code without blanks, or the slot's blind-mode
// code ("20000") while blind mode hides the stock.
std::string secondstockcode(const std::string& remembered, const std::string& slot_code, bool blind_mode);

// Each routine returns the stock's data record number, or -999 when the code is not a stock of the master (an
// empty code never is). A failed lookup leaves its slot as it was. The plain forms first replace the caller's
// code by its blank-free form and compare blank-free codes; the raw forms compare the code as given with the
// master's 8-character field, trailing blanks included. A filled slot holds the stock's master position, its
// name up to the first half-width blank, market, blank-free code, rank, trading unit (1000 without an entry),
// company values (0, 0, 0, 0, 0, 0, 0, 3, 1000 without an entry) and financial-statement entry (or -999).

// The chart stock; a code not found is reported ("銘柄コード：…が見つかりません。"). In blind mode the slot names
// the stock "ブラインド１" with the code "10000".
int selectchartmeigara(const Context& c, std::string& code);
int selectchartmeigararaw(const Context& c, std::string_view code);
// The second stock, without any message; its code is also the remembered second stock
// (SearchMeigaraCode2Default), which always keeps the real code. In blind mode the slot names it
// "ブラインド２" with the code "20000".
int selectsecondmeigara(const Context& c, std::string& code);
// The working stock, without any message.
int findworkmeigara(store::Database& db, std::string& code);
int findworkmeigararaw(store::Database& db, std::string_view code);

// After acc_table was rebuilt: the chart, second and working slots' financial-statement entry found again for the
// stock each slot holds (a slot that holds no stock is left alone).
void refreshaccslots(store::Database& db);
// After fin_table was rebuilt: the same for the slots' nine company values.
void refreshfinslots(store::Database& db);

// The one message of a stock code that the master does not hold: "銘柄コード：" + the code without blanks +
// "が見つかりません。".
void reportcodenotfound(platform::Prompter& prompter, std::string_view code);

// Run once by the start-up after the master and the settings are loaded: a second-stock key (key_second_Text)
// or correlation stock (correlation_meigaracode) that the master does not hold becomes "^DJI"; a command-line
// code that it does not hold becomes empty. All three are left blank-free.
void checkindexcodes(store::Database& db, config::Settings& settings, std::string& commandline_code);

} // namespace chart
