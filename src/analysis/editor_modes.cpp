/*
 * Drives the condition editor from a mode value. loadorder maps the mode to the series kinds that
 * filter the item and logic lists, and editorload runs those filters and then the mode's loader,
 * which fills an EditorForm from the mode's exchange. On ＯＫ, conditionfault checks the box first.
 * itemreturn then copies the box back into the same exchange, and slotreset supplies the slot's
 * default names when the box is empty. Mode values outside 0 to 8 load nothing, store nothing and
 * read as having no fault.
 */
#include "analysis/editor_modes.h"

#include <stdexcept>
#include <string>

#include "analysis/item_catalogue.h"
#include "formula/builtins.h"
#include "formula/formula_check.h"
#include "platform/text.h"
#include "store/text_helpers.h"

namespace analysis {

namespace {

// The leading characters an item's family goes by.
constexpr std::size_t kPrefixChars = 2;
// Logic entries are compared on their first three characters against "Not" in logicfilter.
constexpr std::size_t kLogicPrefixChars = 3;
// The price table's formula columns: three per series, daily, weekly and monthly in turn.
constexpr int kDataColumnsPerSeries = 3;
// Nine formula columns, kDataColumnsPerSeries for each series; a data index i belongs to series i
// / 3, so 0-2 are daily, 3-5 weekly and 6-8 monthly.
constexpr int kDataSlots = 9;

// The prefix sets that offered() tests: kBuySellDate, kDailyDropped and kSpreadDropped name what
// their kinds leave out, while kWeekly and kMonthly are the only prefixes their kinds offer.
constexpr std::array<std::string_view, 3> kBuySellDate = { "買い", "売り", "日付" };
constexpr std::array<std::string_view, 11> kDailyDropped
    = { "第二", "週間", "週中", "月間", "月中", "前週", "前月", "さや", "買い", "売り", "日付" };
constexpr std::array<std::string_view, 3> kWeekly = { "週間", "週中", "前週" };
constexpr std::array<std::string_view, 3> kMonthly = { "月間", "月中", "前月" };
constexpr std::array<std::string_view, 11> kSpreadDropped
    = { "銘柄", "週間", "週中", "月間", "月中", "前週", "前月", "ラン", "買い", "売り", "日付" };

// Linear scan for an exact match of the whole prefix against one member of the set.
template <std::size_t N> bool among(std::string_view prefix, const std::array<std::string_view, N>& set)
{
    for (std::string_view s : set)
        if (prefix == s)
            return true;
    return false;
}

// Weekly and monthly keep only their own sets, so they offer the fewest entries; the simulation
// offers every catalogue entry. For instance, a prefix in kWeekly is offered for weekly, dropped
// for daily by kDailyDropped, and not offered for monthly. The trailing false is only reached for
// a value outside the enum, which validkind keeps out.
bool offered(SeriesKind kind, std::string_view prefix)
{
    switch (kind) {
    case SeriesKind::analysis_file:
        return !among(prefix, kBuySellDate);
    case SeriesKind::daily:
        return !among(prefix, kDailyDropped);
    case SeriesKind::weekly:
        return among(prefix, kWeekly);
    case SeriesKind::monthly:
        return among(prefix, kMonthly);
    case SeriesKind::spread:
        return !among(prefix, kSpreadDropped);
    case SeriesKind::simulation:
        return true;
    }
    return false;
}

// Kinds 0 to 5. This guards the casts in both filters, so an unknown kind, such as the -1 that
// loadorder gives for a bad data slot, leaves the list empty.
bool validkind(int kind)
{
    return kind >= static_cast<int>(SeriesKind::analysis_file) && kind <= static_cast<int>(SeriesKind::simulation);
}

// Appends a full-width digit; n must be 1 to 7, else .at throws std::out_of_range.
std::string numbered(std::string_view stem, int n)
{
    static constexpr std::array<std::string_view, 7> kFullWidthDigits = { "１", "２", "３", "４", "５", "６", "７" };
    return std::string(stem) + std::string(kFullWidthDigits.at(static_cast<std::size_t>(n - 1)));
}

// Slot indices are zero-based; throwing here keeps slotreset from naming a slot the mode does not
// have.
void checkindex(int index, int slots)
{
    if (index < 0 || index >= slots)
        throw std::out_of_range("slot index outside the mode's slots");
}

} // namespace

// The three composite modes share one caption. A value outside the enum gets the analysis-file
// caption, which is also EditorForm's default.
std::string_view modecaption(EditMode mode)
{
    switch (mode) {
    case EditMode::analysis_file:
        return "ポルカナ（分析用ファイル作成）";
    case EditMode::data_column:
        return "ポルカナ（データ表示項目作成）";
    case EditMode::ranking:
        return "ポルカナ（ランキング項目作成）";
    case EditMode::original:
        return "ポルカナ（オリジナルチャート項目作成）";
    case EditMode::spread_column:
        return "ポルカナ（さやデータ表示項目作成）";
    case EditMode::simulation:
        return "ポルカナ（シミュレーション項目作成）";
    case EditMode::complex_daily:
    case EditMode::complex_weekly:
    case EditMode::complex_monthly:
        return "ポルカナ（複合チャート項目作成）";
    }
    return "ポルカナ（分析用ファイル作成）";
}

// The list is cleared and deselected before the kind is checked, so an invalid kind still leaves
// it empty; the catalogue's order is kept.
void itemlistfilter(ConditionEditor& editor, int kind)
{
    editor.bunsekicombo.entries.clear();
    editor.bunsekicombo.index = kNoSelection;
    if (!validkind(kind))
        return;
    for (const CatalogueEntry& entry : itemcatalogue())
        if (offered(static_cast<SeriesKind>(kind), platform::left_chars(entry.text, kPrefixChars)))
            editor.bunsekicombo.entries.emplace_back(entry.text);
}

// The simulation gets every token; any other valid kind gets every token except those whose first
// three characters are "Not".
void logicfilter(ConditionEditor& editor, int kind)
{
    editor.ronricombo.entries.clear();
    editor.ronricombo.index = kNoSelection;
    if (!validkind(kind))
        return;
    for (const auto& [entry, token] : kLogicTokens)
        if (kind == static_cast<int>(SeriesKind::simulation) || platform::left_chars(entry, kLogicPrefixChars) != "Not")
            editor.ronricombo.entries.emplace_back(entry);
}

// Caption-only resets for data, ranking and spread columns, title-only for the charts. Examples: a
// data column at index 4 gives 4 % 3 + 1 = 2, the stem with "２" and an empty title; the weekly
// composite at index 5 gives an empty caption and its stem with "６".
SlotReset slotreset(EditMode mode, int index)
{
    constexpr int kRankSlots = 7, kOriginalSlots = 7, kSpreadSlots = 4, kComplexSlots = 6;
    constexpr int kFirstOfChart2 = 2, kFirstOfChart3 = 4;
    switch (mode) {
    case EditMode::data_column:
        checkindex(index, kDataSlots);
        return { numbered("予備", index % kDataColumnsPerSeries + 1), "" };
    case EditMode::ranking:
        checkindex(index, kRankSlots);
        return { numbered("予備", index + 1), "" };
    case EditMode::original:
        checkindex(index, kOriginalSlots);
        // The title follows the chart that holds the line. Index 3 fails index < 2 and passes
        // index < 4, so it gets the second chart's name; index 6 gets the third's.
        return { "",
            index < kFirstOfChart2       ? "オリジナルチャート"
                : index < kFirstOfChart3 ? "オリジナルチャート２"
                                         : "オリジナルチャート３" };
    case EditMode::spread_column:
        checkindex(index, kSpreadSlots);
        return { numbered("予備", index + 1), "" };
    case EditMode::complex_daily:
        checkindex(index, kComplexSlots);
        return { "", numbered("複合チャート", index + 1) };
    case EditMode::complex_weekly:
        checkindex(index, kComplexSlots);
        return { "", numbered("週足複合チャート", index + 1) };
    case EditMode::complex_monthly:
        checkindex(index, kComplexSlots);
        return { "", numbered("月足複合チャート", index + 1) };
    case EditMode::analysis_file:
    case EditMode::simulation:
        break;
    }
    // Reached for the analysis file, the simulation and any value outside the enum.
    throw std::out_of_range("the mode resets no slot");
}

namespace {

// The rows of a value formula: the file's rows and the comparisons go, the item-caption row takes its place.
void valuerows(EditorForm& form, EditMode mode, ItemCaptionRow place)
{
    // The title row stays visible only when the item caption sits at the location row. Data and
    // spread columns put the caption where the title was; ranking and chart modes keep a title.
    form.caption = modecaption(mode);
    form.rows.analysis_file = false;
    form.rows.comparisons = false;
    form.rows.itemcaption = place;
    form.rows.title = place != ItemCaptionRow::at_title;
}

// The caption goes to showselect_txt, the formula goes through commentlayout, and the caret is put
// after the text.
void showformula(EditorForm& form, std::string_view koumoku, std::string_view formula)
{
    form.showselect_txt = koumoku;
    form.editor.CheckRichTextBox.text = commentlayout(formula);
    form.editor.CheckRichTextBox.selectend();
}

// What a value-formula returner stores: the boxes' texts, or the slot's reset when the formula box is empty.
struct Returned {
    std::string koumoku;
    std::string analysis;
    std::string title;
};

// Only an exactly empty box resets the slot. A box holding anything, even line breaks, is stored
// through joinlines with the caption and title boxes' texts; the data and spread returners ignore
// the title.
Returned returned(const EditorForm& form, EditMode mode, int index)
{
    const std::string& text = form.editor.CheckRichTextBox.text;
    if (text.empty()) {
        SlotReset reset = slotreset(mode, index);
        return { std::move(reset.koumoku), "", std::move(reset.title) };
    }
    return { form.showselect_txt, joinlines(text), form.fields.titletext };
}

// After an accepted file: the element builder rests, nothing chosen.
void restbuilder(ConditionEditor& editor)
{
    // Boxes 1 and 2 are emptied and given kRestingCaptions[0] and [1]. The value text is cleared
    // and the four lists lose their selection but keep their entries.
    constexpr int kBoxesEmptied = 2;
    for (int k = 1; k <= kBoxesEmptied; ++k) {
        editor.box(k).text.clear();
        editor.box(k).caption = kRestingCaptions[static_cast<std::size_t>(k - 1)];
    }
    editor.suuchitext.clear();
    for (ElementList* list : { &editor.bunsekicombo, &editor.sanjyutucombo, &editor.kankeicombo, &editor.ronricombo })
        list->index = kNoSelection;
}

} // namespace

// Worked example: mode 1 with dataindex 5 gives 1 + 5 / 3 = 2, so weekly items with daily logic;
// dataindex 9 gives -1 and an empty item list. An int outside the enumerators matches no case and
// yields nothing.
std::optional<LoadOrder> loadorder(int mode, int dataindex)
{
    constexpr int kNoKind = -1;
    const auto kind = [](SeriesKind k) { return static_cast<int>(k); };
    switch (static_cast<EditMode>(mode)) {
    case EditMode::analysis_file:
        return LoadOrder { kind(SeriesKind::analysis_file), kind(SeriesKind::analysis_file) };
    case EditMode::data_column: {
        const int series = dataindex >= 0 && dataindex < kDataSlots
            ? kind(SeriesKind::daily) + dataindex / kDataColumnsPerSeries
            : kNoKind;
        return LoadOrder { series, kind(SeriesKind::daily) };
    }
    case EditMode::ranking:
        return LoadOrder { kind(SeriesKind::daily), kind(SeriesKind::weekly) };
    case EditMode::original:
        return LoadOrder { kind(SeriesKind::daily), kind(SeriesKind::monthly) };
    case EditMode::spread_column:
        return LoadOrder { kind(SeriesKind::spread), kind(SeriesKind::spread) };
    case EditMode::simulation:
        return LoadOrder { kind(SeriesKind::simulation), kind(SeriesKind::simulation) };
    case EditMode::complex_daily:
        return LoadOrder { kind(SeriesKind::daily), kind(SeriesKind::monthly) };
    case EditMode::complex_weekly:
        return LoadOrder { kind(SeriesKind::weekly), kind(SeriesKind::monthly) };
    case EditMode::complex_monthly:
        return LoadOrder { kind(SeriesKind::monthly), kind(SeriesKind::monthly) };
    }
    return std::nullopt;
}

AnalysisFileFields EditorForm::filefields() const
{
    // Works on a copy, so the form's own fields keep their stale condition.
    AnalysisFileFields f = fields;
    f.condition = editor.CheckRichTextBox.text;
    return f;
}

void itemloaddata(EditorForm& form, const DataItemExchange& x)
{
    valuerows(form, EditMode::data_column, ItemCaptionRow::at_title);
    showformula(form, x.edit_data_koumoku, x.edit_data_analysis);
}

void itemloadsaya(EditorForm& form, const DataItemExchange& x)
{
    valuerows(form, EditMode::spread_column, ItemCaptionRow::at_title);
    showformula(form, x.edit_data_koumoku, x.edit_data_analysis);
}

void itemloadranking(EditorForm& form, const RankExchange& x)
{
    valuerows(form, EditMode::ranking, ItemCaptionRow::at_location);
    showformula(form, x.edit_rank_koumoku, x.edit_rank_analysis);
    form.fields.titletext = x.edit_rank_title;
}

void itemloadoriginal(EditorForm& form, const OriginalExchange& x)
{
    valuerows(form, EditMode::original, ItemCaptionRow::at_location);
    form.label1 = kChartNameCaption;
    showformula(form, x.edit_original_koumoku, x.edit_original_analysis);
    form.fields.titletext = x.edit_original_title;
}

void itemloadcomplex(EditorForm& form, EditMode mode, const ComplexExchange& x)
{
    valuerows(form, mode, ItemCaptionRow::at_location);
    form.label1 = kChartNameCaption;
    showformula(form, x.edit_complex_koumoku, x.edit_complex_analysis);
    form.fields.titletext = x.edit_complex_title;
}

void itemloadsimulation(EditorForm& form, const SimExchange& x)
{
    form.caption = modecaption(EditMode::simulation);
    form.rows.analysis_file = false;
    form.fields.titletext = x.edit_sim_title;
    form.editor.CheckRichTextBox.text = simulationlayout(x.edit_sim_analysis);
    form.editor.CheckRichTextBox.selectend();
}

// The filters run before the loader. No order means nothing in the form is touched, not even the
// lists.
void editorload(EditorForm& form, EditorExchange& x, const store::Database& db, const store::StoreOptions& options,
    platform::Prompter& prompter)
{
    const std::optional<LoadOrder> order = loadorder(x.edit_mode, x.data.edit_data_index);
    if (!order)
        return;
    itemlistfilter(form.editor, order->itemkind);
    logicfilter(form.editor, order->logickind);
    switch (static_cast<EditMode>(x.edit_mode)) {
    case EditMode::analysis_file:
        // The stock boxes are shown whatever the read returns; the condition box and the element
        // builder change only when the file is accepted.
        form.rows.stock_boxes = true;
        if (analysisfileread(x.file, form.fields, db, options, prompter) == ReadResult::accepted) {
            form.editor.CheckRichTextBox.text = form.fields.condition;
            form.editor.CheckRichTextBox.selectend();
            restbuilder(form.editor);
        }
        return;
    case EditMode::data_column:
        itemloaddata(form, x.data);
        return;
    case EditMode::ranking:
        itemloadranking(form, x.rank);
        return;
    case EditMode::original:
        itemloadoriginal(form, x.original);
        return;
    case EditMode::spread_column:
        itemloadsaya(form, x.data);
        return;
    case EditMode::simulation:
        itemloadsimulation(form, x.sim);
        return;
    case EditMode::complex_daily:
    case EditMode::complex_weekly:
    case EditMode::complex_monthly:
        // The mode itself is passed on so that the caption and later slot resets follow daily,
        // weekly or monthly.
        itemloadcomplex(form, static_cast<EditMode>(x.edit_mode), x.complex);
        return;
    }
}

void itemreturndata(const EditorForm& form, DataItemExchange& x)
{
    // The title in r is dropped: data and spread exchanges have no title field.
    Returned r = returned(form, EditMode::data_column, x.edit_data_index);
    x.edit_data_koumoku = std::move(r.koumoku);
    x.edit_data_analysis = std::move(r.analysis);
}

void itemreturnsaya(const EditorForm& form, DataItemExchange& x)
{
    Returned r = returned(form, EditMode::spread_column, x.edit_data_index);
    x.edit_data_koumoku = std::move(r.koumoku);
    x.edit_data_analysis = std::move(r.analysis);
}

void itemreturnranking(const EditorForm& form, RankExchange& x)
{
    Returned r = returned(form, EditMode::ranking, x.edit_rank_index);
    x.edit_rank_koumoku = std::move(r.koumoku);
    x.edit_rank_analysis = std::move(r.analysis);
    x.edit_rank_title = std::move(r.title);
}

void itemreturnoriginal(const EditorForm& form, OriginalExchange& x)
{
    Returned r = returned(form, EditMode::original, x.edit_original_index);
    x.edit_original_koumoku = std::move(r.koumoku);
    x.edit_original_analysis = std::move(r.analysis);
    x.edit_original_title = std::move(r.title);
}

void itemreturncomplex(const EditorForm& form, EditMode mode, ComplexExchange& x)
{
    Returned r = returned(form, mode, x.edit_complex_index);
    x.edit_complex_koumoku = std::move(r.koumoku);
    x.edit_complex_analysis = std::move(r.analysis);
    x.edit_complex_title = std::move(r.title);
}

void itemreturnsimulation(const EditorForm& form, SimExchange& x)
{
    // No reset here: an empty box is stored as an empty formula, and the title as typed.
    x.edit_sim_title = form.fields.titletext;
    x.edit_sim_analysis = joinlines(form.editor.CheckRichTextBox.text);
}

// Upper-cased text when istickercode accepts it, else empty; unlike personalonleave, the stock
// master is not consulted.
std::string secondcodeonleave(std::string_view text)
{
    std::string upper = platform::ascii_upper(text);
    std::string code = upper;
    if (!store::istickercode(code))
        upper.clear();
    return upper;
}

// True means the mode's exchange was written.
bool itemreturn(const EditorForm& form, EditorExchange& x)
{
    switch (static_cast<EditMode>(x.edit_mode)) {
    case EditMode::analysis_file:
        return false;
    case EditMode::data_column:
        itemreturndata(form, x.data);
        return true;
    case EditMode::ranking:
        itemreturnranking(form, x.rank);
        return true;
    case EditMode::original:
        itemreturnoriginal(form, x.original);
        return true;
    case EditMode::spread_column:
        itemreturnsaya(form, x.data);
        return true;
    case EditMode::simulation:
        itemreturnsimulation(form, x.sim);
        return true;
    case EditMode::complex_daily:
    case EditMode::complex_weekly:
    case EditMode::complex_monthly:
        itemreturncomplex(form, static_cast<EditMode>(x.edit_mode), x.complex);
        return true;
    }
    return false;
}

std::optional<std::string> conditionfault(const EditorForm& form, int mode)
{
    const std::string& text = form.editor.CheckRichTextBox.text;
    // Blank-only or line-break-only boxes raise no question, even though the returners would store
    // them.
    if (store::removeblanks(joinlines(text)).empty())
        return std::nullopt;
    const formula::FunctionTable& table = formula::builtintable();
    std::optional<formula::FormulaFault> fault;
    switch (static_cast<EditMode>(mode)) {
    case EditMode::analysis_file:
        fault = formula::checkcondition(text, table);
        break;
    case EditMode::simulation:
        // The third argument is passed only for the simulation and sets it apart from the analysis
        // file's check.
        fault = formula::checkcondition(text, table, true);
        break;
    case EditMode::data_column:
    case EditMode::ranking:
    case EditMode::original:
    case EditMode::spread_column:
    case EditMode::complex_daily:
    case EditMode::complex_weekly:
    case EditMode::complex_monthly:
        fault = formula::checkformula(text, table);
        break;
    // Reached for mode values outside 0 to 8.
    default:
        return std::nullopt;
    }
    if (!fault)
        return std::nullopt;
    // The returners store what they are given: the user may keep a text to finish later.
    return "式に読めない所があります。\r\n" + formula::faultmessage(*fault) + "\r\nこのまま確定しますか？";
}

} // namespace analysis
