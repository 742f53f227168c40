// Work arrays that a whole-series path keeps from one call to the next on the same thread.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace indicators::paths {

// A chart redraws its lines one call after another: a path that took and returned a score of work arrays on every
// call spent more on the allocator (and, where it gave the memory back to the system, on touching fresh pages) than
// on its arithmetic. Kept<T> lends the calling thread a T from the ones earlier calls gave back, or a new one, and
// takes it back when it goes: a path that runs while another holds one (one calling the other) gets one of its own.
// A T's arrays keep whatever an earlier call left in them: each path sizes and clears what it reads.
template <class T> class Kept {
public:
    Kept()
        : held_(take())
    {
    }
    ~Kept() { give(std::move(held_)); }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

    T& operator*() { return *held_; }
    T* operator->() { return held_.get(); }

private:
    // Few are ever out at once; more than this come from nested calls and are not worth keeping.
    static constexpr std::size_t kMostKept = 4;

    static std::vector<std::unique_ptr<T>>& pool()
    {
        thread_local std::vector<std::unique_ptr<T>> kept = [] {
            std::vector<std::unique_ptr<T>> v;
            v.reserve(kMostKept);
            return v;
        }();
        return kept;
    }
    static std::unique_ptr<T> take()
    {
        auto& kept = pool();
        if (kept.empty())
            return std::make_unique<T>();
        std::unique_ptr<T> t = std::move(kept.back());
        kept.pop_back();
        return t;
    }
    // The pool's room was reserved up front: returning one never allocates.
    static void give(std::unique_ptr<T> t) noexcept
    {
        auto& kept = pool();
        if (kept.size() < kMostKept)
            kept.push_back(std::move(t));
    }

    std::unique_ptr<T> held_;
};

} // namespace indicators::paths
