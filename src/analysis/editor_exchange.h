// What the condition editor's callers hand in before it opens and read back after it has closed: the mode and one
// small exchange per mode, in place of the loose globals the callers and the editor once shared.
#pragma once

#include <string>

namespace analysis {

// Mode 0, the analysis definition file (the screening window's slots).
struct AnalysisFileExchange {
    std::string edit_analysis_file; // in: the file to edit, empty for a new analysis
    std::string analysis_title; // out: title of the file last loaded or written
    std::string analysis_path; // out: its path
};

// Modes 1 and 4: a formula column of the price table (slots 0 to 8: daily 0-2, weekly 3-5, monthly 6-8) or of
// the spread table (slots 0 to 3).
struct DataItemExchange {
    int edit_data_index = 0;
    std::string edit_data_koumoku; // the column's caption
    std::string edit_data_analysis; // its formula
};

// Mode 2: a ranking item, slots 0 to 6.
struct RankExchange {
    int edit_rank_index = 0;
    std::string edit_rank_koumoku;
    std::string edit_rank_analysis;
    std::string edit_rank_title;
};

// Mode 3: a user-formula chart line, slots 0 to 6 (chart 1 holds 0-1, chart 2 holds 2-3, chart 3 holds 4-6).
struct OriginalExchange {
    int edit_original_index = 0;
    std::string edit_original_koumoku;
    std::string edit_original_analysis;
    std::string edit_original_title; // the title of the chart that holds the line
};

// Mode 5: the simulator's buy or sell condition; the caller strips and restores its side's prefix.
struct SimExchange {
    std::string edit_sim_title;
    std::string edit_sim_analysis;
};

// Modes 6 to 8: a daily, weekly or monthly composite chart, slots 0 to 5.
struct ComplexExchange {
    int edit_complex_index = 0;
    std::string edit_complex_koumoku;
    std::string edit_complex_analysis;
    std::string edit_complex_title;
};

// Everything a caller sets before showing checktextmake_Form. A mode value outside 0 to 8 opens an editor that
// loads nothing and whose ＯＫ does nothing.
struct EditorExchange {
    int edit_mode = 0;
    AnalysisFileExchange file;
    DataItemExchange data;
    RankExchange rank;
    OriginalExchange original;
    SimExchange sim;
    ComplexExchange complex;
    // Not handed in: the editor's answer to its extra-output question, kept from one opening to the next for the
    // whole run. True: the result location names an extra result file, picked with a file dialog; false: a
    // folder, picked with the folder chooser.
    bool extra_output_file = false;
};

} // namespace analysis
