// The name-order index vemo.ind built from a master source text, and corrected from one (vemoindchange).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "maintenance/db_build.h"

namespace maintenance {

inline constexpr std::string_view kIndexMakeTask = "５０音順ファイルの作成";
inline constexpr std::string_view kIndexChangeTask = "５０音順ファイルの修正";

// Builds vemo.ind whole from the stock lines after the source's last date line (a line of exactly 8 characters):
// the company name (field 4) without its blanks and quotes, the reading (field 5) without its quotes, the code
// (field 1, 8 characters) and the stock's position in the loaded master; sorted by reading, written through a
// temporary file and reloaded. Shows each line's code and yields once per line. A code the master lacks gets no
// entry; the codes left out are returned blank-free, in file order. The source may be CP932 or UTF-8 (usertextlines).
// Throws BuildRefused, naming the file and the line, for a source that cannot be read or decoded, a stock line of
// fewer than 5 fields, a name or reading of fewer than 2 characters, or an entry's code, name or reading holding a
// character CP932 cannot hold (requirewritable); nothing is written then, nor when the run is
// stopped.
std::vector<std::string> indexfilemake(BuildContext& c, const std::filesystem::path& source);

// Corrects the index from a master source text (update::indexaddmerge with the name's blanks removed): vemo.ind
// and vemo.add change in one transaction, which a stop or a failure leaves as they were. Returns the codes passed
// over, in neither the index nor the master. The source may be CP932 or UTF-8; BuildRefused names a file that
// cannot be read or decoded, or the line of an entry it takes that holds a character CP932 cannot hold (nothing
// changes), std::runtime_error a line of fewer than 8 fields.
std::vector<std::string> vemoindchange(BuildContext& c, const std::filesystem::path& source);

} // namespace maintenance
