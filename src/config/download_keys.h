// The [Download] section of vemo.ini: the keys that name the web sources of the downloads (scheme, host and port)
// and the sources' built-in defaults. The readers of every folder name the keys by these constants.
#pragma once

#include <string_view>

namespace config {

inline constexpr std::string_view kDownloadSection = "Download";

// The quote service: quotes, daily histories and split histories.
inline constexpr std::string_view kQuoteSiteKey = "quote_site";
inline constexpr std::string_view kDefaultQuoteSite = "https://finance.yahoo.com";
inline constexpr std::string_view kHistoryPageSiteKey = "history_page_site";
inline constexpr std::string_view kDefaultHistoryPageSite = "https://finance.yahoo.com";
inline constexpr std::string_view kHistoryTableSiteKey = "history_table_site";
inline constexpr std::string_view kDefaultHistoryTableSite = "https://ichart.finance.yahoo.com";
// The quote pages of the download window.
inline constexpr std::string_view kHongKongSiteKey = "hk_quote_site";
inline constexpr std::string_view kDefaultHongKongSite = "https://hk.finance.yahoo.com";
inline constexpr std::string_view kJapaneseQuoteSiteKey = "jp_quote_site";
inline constexpr std::string_view kDefaultJapaneseQuoteSite = "https://quote.yahoo.co.jp";
inline constexpr std::string_view kNewListingSiteKey = "new_listing_site";
inline constexpr std::string_view kDefaultNewListingSite = "https://biz.yahoo.co.jp";
// The new listings' list and their company pages.
inline constexpr std::string_view kListingSiteKey = "listing_site";
inline constexpr std::string_view kProfileSiteKey = "profile_site";
// Company profiles, statements, pages and indicators.
inline constexpr std::string_view kCompanyProfileSiteKey = "company_profile_site";
inline constexpr std::string_view kStatementFirstSiteKey = "statement_first_site";
inline constexpr std::string_view kStatementSecondSiteKey = "statement_second_site";
inline constexpr std::string_view kCompanyStatementSiteKey = "company_statement_site";
inline constexpr std::string_view kCompanyPageSiteKey = "company_page_site";
inline constexpr std::string_view kIndicatorSiteKey = "indicator_site";
// The maintenance tools' sources.
inline constexpr std::string_view kCompanyDataSiteKey = "company_data_site";
inline constexpr std::string_view kProfilePlaceholderKey = "profile_placeholder_url";
inline constexpr std::string_view kMarginQuoteSiteKey = "margin_quote_site";
inline constexpr std::string_view kMarginHistorySiteKey = "margin_history_site";
inline constexpr std::string_view kForeignInfoSiteKey = "foreign_info_site";
// The seconds an intraday quote request may take; empty for the built-in time-out.
inline constexpr std::string_view kIntradayTimeoutKey = "intraday_timeout";

} // namespace config
