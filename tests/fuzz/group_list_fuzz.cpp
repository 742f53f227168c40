// Fuzz target: a list text that the group files window imports: its title and shape read, its reading as a stock list
// text, then its registration in the consecutive-display or comparison register (vemo.ser, vemo.com) over the register
// the folder holds, and the deletion of what was registered. After each change the register on disk reads back as
// the one in memory. Input: the list text, the register (none when empty), a choice (the register).
#include <algorithm>

#include "fuzz_support.h"
#include "lists/group_files.h"
#include "lists/stock_entry.h"
#include "platform/text.h"
#include "store/file_support.h"
#include "store/list_files.h"
#include "store/text_helpers.h"

namespace {

// The register as the file holds it, in a store of its own.
int registercount(const std::filesystem::path& dir, int group_list_kind)
{
    store::Database db;
    lists::GroupRegister reg = lists::currentgroup(db, group_list_kind);
    store::loadlistfile(db, dir, reg.loader_kind);
    return lists::groupcount(reg);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 3);
    const int kind = (fuzzing::choice(files[2].substr(0, 1)) & 1) ? lists::kGroupCompare : lists::kGroupSerial;
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("lists/list.txt", files[0]);
    const std::filesystem::path path = dir / "lists" / "list.txt";
    store::Database db;
    lists::GroupRegister reg = lists::currentgroup(db, kind);
    if (!files[1].empty()) {
        fuzzing::Scratch::put(reg.file, files[1]);
        try {
            store::loadlistfile(db, dir, reg.loader_kind);
        } catch (const store::DamagedFile&) {
            return 0;
        }
    }

    const lists::GroupCandidate candidate = lists::grouptitleread(path);
    fuzzing::require(candidate.readable, "a list text that is there did not read");
    fuzzing::require(!candidate.compare_format_ok || candidate.serial_format_ok, "a comparison shape without a code");
    lists::isstocklisttext(path);

    fuzzing::ClosingPrompter prompter;
    lists::GroupContext context { db, dir, prompter, true, kind };
    const int before = lists::groupcount(reg);
    const std::string title = candidate.title.empty() ? std::string("題") : candidate.title;
    if (lists::groupadd(context, title, lists::groupcandidatepath(path), candidate) != lists::GroupAdd::Added)
        return 0;
    const int count = lists::groupcount(reg);
    fuzzing::require(count == before + 1, "a registration did not add one entry");
    fuzzing::require(registercount(dir, kind) == count, "the register on disk is not the one in memory");

    const store::SerialRec& entry = reg.list[static_cast<std::size_t>(count)];
    const std::string shown = store::trimtrailblanks(
        platform::left_chars(entry.title, static_cast<std::size_t>(std::max<int>(entry.title_length, 0))));
    const int removed = lists::groupdelete(context, shown);
    fuzzing::require(removed >= 1, "the entry just registered could not be deleted by its title");
    fuzzing::require(lists::groupcount(reg) == count - removed, "a deletion removed another number of entries");
    fuzzing::require(registercount(dir, kind) == count - removed, "the register on disk is not the one in memory");
    return 0;
}
