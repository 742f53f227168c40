// A small builder-made market for the stock list tests, loaded through the store's own loaders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/grid_data.h"
#include "store/lists.h"
#include "store/master.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"

namespace lists_testing {

// Codes are chosen so that each list below has a known content:
//   NY (1): AA, ABT, ACN (deleted), AXP, BRK.B, KO (kind 0), NOIND (no industry), LONGNAME
//   NA (2): AAPL, AMZN;  other (3): ^DJI (kind 4, industry 100);  listing code 4: ZZZ (industry 10)
inline testing_support::DbBuilder samplemarket()
{
    testing_support::DbBuilder b;
    b.days(30);
    b.stock("AA", "ALCOA CORP").market(1).kind(1).industry(10).reading("ALCOA");
    b.stock("ABT", "ABBOTT LABS").market(1).kind(1).industry(50).reading("ABBOTT");
    b.stock("ACN", "ACCENTURE PLC").market(1).kind(1).industry(70).reading("ACCENTURE").deleted();
    b.stock("AXP", "AMERICAN EXPRESS").market(1).kind(1).industry(40).reading("AMERICAN EXPRESS");
    b.stock("BRK.B", "BERKSHIRE HATH").market(1).kind(3).industry(40).reading("バークシャー");
    b.stock("KO", "COCA COLA CO").market(1).kind(0).industry(30).reading("coca cola");
    b.stock("NOIND", "NO INDUSTRY").market(1).kind(1).industry(0).reading("NO INDUSTRY");
    b.stock("LONGNAME", "ABCDEFGHIJKLMNOP").market(1).kind(1).industry(60).reading("LONG NAME");
    b.stock("AAPL", "APPLE INC").market(2).kind(2).industry(80).reading("APPLE");
    b.stock("AMZN", "AMAZON COM INC").market(2).kind(2).industry(70).reading("AMAZON");
    b.stock("^DJI", "NYダウ").market(3).kind(4).industry(100).reading("ＮＹダウ");
    b.stock("ZZZ", "ZED").market(4).kind(1).industry(10).reading("ZED");
    return b;
}

// Loads the deleted list, the master and the index of a written folder as the start-up does.
inline void loadmarket(store::Database& db, const std::filesystem::path& folder, int deleteshow_check = 1)
{
    testing_support::ScriptedPrompter prompter;
    testing_support::ScriptedWindows windows;
    store::OptionsSource options = [&] {
        store::StoreOptions o;
        o.system_dir = folder;
        o.random_dir = folder;
        o.deleteshow_check = deleteshow_check;
        return o;
    };
    store::loaddelfile(db, folder);
    ASSERT_EQ(store::loadsysfile(db, options, prompter, windows), store::LoadOutcome::Loaded);
    ASSERT_EQ(store::loadindfile(db, 0, options, prompter, windows), store::LoadOutcome::Loaded);
}

} // namespace lists_testing
