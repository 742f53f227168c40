#include "store/page_pieces.h"

namespace store {

bool cutpieces(std::string_view text, char at, std::size_t limit, std::vector<std::string_view>& pieces)
{
    pieces.clear();
    if (limit == 0)
        limit = 1;
    std::size_t from = 0;
    while (pieces.size() + 1 < limit) {
        const std::size_t to = text.find(at, from);
        if (to == std::string_view::npos) {
            pieces.push_back(text.substr(from));
            return true;
        }
        pieces.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    // The last piece the limit allows: to its end mark, when the text goes on.
    const std::size_t to = text.find(at, from);
    if (to == std::string_view::npos) {
        pieces.push_back(text.substr(from));
        return true;
    }
    pieces.push_back(text.substr(from, to - from));
    return false;
}

} // namespace store
