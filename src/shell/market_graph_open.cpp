// Opening a market graph after checking the statistics' date against the index's newest day.
#include "shell/market_graph_open.h"

#include "config/index_codes.h"
#include "platform/prompter.h"

namespace shell {

void openmarketgraph(const MenuContext& m, const MainMenuRoutines& r, int graph_code)
{
    double& last = m.menus.market_graph_last_date;
    const double date = r.lastbardate(std::string(config::kDowCode));
    last = date > 0 ? date : 0;
    // With no index date there is nothing the statistics could be checked against: refuse as for an old date.
    if (last != 0 && m.db.ana_state.ana_date == last) {
        r.showmarketgraph(graph_code);
        r.show("graph_Form");
        return;
    }
    m.prompter.message("市場分析した日付が最新ではありません。\r\n"
                       "株価更新の分析ボタンをクリックして最新状態にして下さい。",
        platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
}

} // namespace shell
