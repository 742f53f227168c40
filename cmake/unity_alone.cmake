# The program's sources compiled alone in a unity build (cmake/porukana.cmake, porukana_library_unity): each
# keeps a file-local name (a constant, a helper, an enumeration) that another file of its library also declares,
# or that a header the unit includes after it declares too; or it declares a class with a member whose type sits
# in its anonymous namespace, of which GCC, taking a file included into a unit for a header, would warn.
set(PORUKANA_UNITY_ALONE
  analysis/screening_run.cpp
  analysis/simulation_form.cpp
  analysis/verify_form.cpp
  analysis/verify_run.cpp
  chart/chart2_legend.cpp
  chart/chart2_title.cpp
  chart/kinds/correlation_chart.cpp
  chart/kinds/formula_lines.cpp
  chart/kinds/intraday_chart.cpp
  chart/kinds/kagi_pane.cpp
  chart/kinds/kit/scatter_axis.cpp
  chart/kinds/print_candle_chart.cpp
  chart/kinds/print_daily_bars.cpp
  chart/kinds/print_indicator_panes.cpp
  chart/kinds/ratio_chart.cpp
  chart/kinds/reverse_watch.cpp
  chart/kinds/spread_chart.cpp
  chart/pointer/chart2_readouts.cpp
  chart/pointer/period_readouts.cpp
  chart/pointer/two_pane_readouts.cpp
  company/statements.cpp
  config/registry_groups.cpp
  formula/evaluator.cpp
  formula/series_terms.cpp
  indicators/energy.cpp
  indicators/kagi.cpp
  indicators/point_and_figure.cpp
  lists/meigaraselect2_form.cpp
  lists/personal_form.cpp
  lists/stock_entry.cpp
  lists/stock_search.cpp
  lists/watch_list.cpp
  maintenance/maintenance2_form.cpp
  settings/ini_binding.cpp
  store/trade_file.cpp
  update/intraday_store.cpp
  update/new_listings.cpp
  update/realset_form.cpp
)
