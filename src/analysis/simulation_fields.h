// The simulation window's logic without Qt: its controls as plain values, filled from and copied back into the
// simulation settings, and the checks of its fields and of 売買検証.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "platform/prompter.h"
#include "store/database.h"

namespace analysis {

inline constexpr std::string_view kSimulationCaption = "ポルカナ（売買シミュレータ）";
inline constexpr std::string_view kBuyCaptionHead = "買い条件：";
inline constexpr std::string_view kSellCaptionHead = "売り条件：";
inline constexpr std::string_view kResultLocationHead = "シミュレーション結果格納場所：";
inline constexpr int kSimulationHelpTopic = 300060;

// The execution options' questions (right button on the conditions frame with Shift alone or Ctrl alone). The
// same-day open buys at the open of the very day whose close the condition read, a price from before that
// close, and the question says so.
inline constexpr std::string_view kSameDayOpenQuestion
    = "売買時、条件が終値を判定した日と同じ日の始値（その終値より前の値）で売買しますか？\r\nはい\t："
      "条件が終値を判定した日の始値で売買\r\nいいえ\t：次の日の始値で売買";
inline constexpr std::string_view kCloseExitQuestion
    = "反対売買時、その日の終値またはロスカット値で決済しますか？\r\nはい\t：その日の終値またはロスカット値で決済"
      "\r\nいいえ\t：次の日の始値で決済";

// sim_Text's indexes: 0–2 the buy analyses 1–3, 3–5 the sell analyses 1–3.
inline constexpr int kConditionTexts = 6;
inline constexpr int kSidesTexts = 3;

// The controls that stand for settings, as texts and list positions.
struct SimulationControls {
    int sim_Option = 0; // 0 buy first selected, 1 sell first
    std::array<std::string, 2> sim_Option_caption; // "買い条件：" + title, "売り条件：" + title
    std::array<std::string, kConditionTexts> sim_Text;
    std::array<std::string, 2> simdate_Text; // start, end as "yyyy/mm/dd"
    std::string meigaracode2_Text;
    int analysis_Option = 1; // 0 a market group, 1 one stock or a code beginning
    int jyoujyoucombo = 0; // list position; −1 none
    std::string meigaracode_Text;
};

// The controls as the settings fill them.
SimulationControls simulationcaptions(const config::Settings::VemoSimulation& settings);
// The settings as the controls give them. A date text that is not a date leaves its setting as it was (the
// field's own check has put the saved date back by then).
void simulationconditions(const SimulationControls& controls, config::Settings::VemoSimulation& settings);
// True when both first analyses are set; otherwise the message about the first one missing.
bool simulationcheck(const SimulationControls& controls, platform::Prompter& prompter);

// The title part of a side's option caption: from its sixth character on.
std::string sidetitle(std::string_view caption);

// A date field left (0 start, 1 end): the text it keeps, after its message when it is refused.
std::string simdatecheck(int index, const SimulationControls& controls,
    const config::Settings::VemoSimulation& settings, platform::Prompter& prompter);

// A code field left: upper-cased, a ticker code, and a stock of the master (looked up without moving any slot).
// The individual field also takes a code beginning that some stock's code starts with, as the run takes it; the
// second-stock field takes whole codes only. Returns the text the field keeps: the saved setting after a
// message when the text is refused.
std::string simcodecheck(bool second_stock, std::string_view text, const store::Database& db,
    const config::Settings::VemoSimulation& settings, platform::Prompter& prompter);

} // namespace analysis
