# The suites that run longest, in seconds (the sanitized tree's figures, and the optimised tree's for the kill
# tests, on a busy machine): cmake/test_suites.cmake gives them as each test's COST, and CTest starts a costlier
# test first, so that on two processors no long suite is left to run alone at the end. Only the order matters; a
# tree that has run its tests once orders them by the times it measured itself. Suites not listed cost nothing.
set(PORUKANA_SUITE_COSTS
  SeriesPathsSums=135
  Login=70
  SeriesEvaluatorTest=51
  SimulationRun=40
  SeriesPathsRecompute=38
  SeriesFastPath=27
  CurrencyAgainstReference=23
  DayIndexPricesKillTest=19
  Startup=19
  PasswordHash=18
  SystemToolsWindow=17
  CompanyTab=17
  UpdateWindow=17
  InternetUpdateTest=17
  UpdateCsvKillTest=17
  Date=16
  DayAppendFollowUpsKillTest=16
  SettingsDialogLife=15
  MaintenanceKillTest=14
  MaintenanceWindow=14
  EndingDuringARun=13
  SystemMaintenanceWindow=13
  LogonForm=13
  PriceCsvImport=12
  Lanes=12
  DownloadWindow=11
  TextFiles=11
  UpdateCsvAgainKillTest=11
  NewPriceFileKillTest=11
  Http=11
  AccountWindow=10
  RankingTest=10
  ChartWindow=10
  DayAppendKillTest=9
  DayIndexPricesFailTest=9
  UpdateCsvFailTest=9
)
