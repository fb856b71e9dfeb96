#pragma once
// The named sections of the paged files cut into pages as their bytes come: each page is
// coded on the workers and handed back, in the order the pages were cut, to be placed in the
// file. Only the pages in the workers' hands are held, so a section never lies whole in
// memory, and sections may come in any order.

#include "dwg/page_workers.hpp"
#include "ordered_tasks.hpp"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace drawing::dwg {

// Where a page lies: its section (its place in the section map), its offset in the section
// and its size before coding.
struct PageCut {
    std::size_t section = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
};

// Takes the bytes of the sections one section at a time.
class SectionSink {
public:
    virtual ~SectionSink() = default;
    // The bytes written from now on are those of section `section`, in pages of `pageLimit`.
    virtual void beginSection(std::size_t section, std::size_t pageLimit) = 0;
    virtual void write(std::string_view bytes) = 0;
    // The section's last page, shorter than the others, is cut.
    virtual void endSection() = 0;
};

template <class Coded> class PageStream final : public SectionSink {
public:
    using Code = std::function<Coded(const std::string &data)>;      // on a worker
    using Place = std::function<void(Coded coded, const PageCut &)>; // on this thread, in order

    // `code` must be safe to call on several threads at once.
    PageStream(unsigned workers, Code code, Place place)
        : code_(std::move(code)), place_(std::move(place)),
          tasks_(workers, kPagesPerWorker * std::size_t{workers} + 1) {}

    void beginSection(std::size_t section, std::size_t pageLimit) override {
        cut_ = {section, 0, 0};
        limit_ = pageLimit;
        page_.reserve(limit_);
    }

    void write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const std::size_t take = std::min(bytes.size(), limit_ - page_.size());
            page_.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
            if (page_.size() == limit_)
                cutPage();
        }
    }

    void endSection() override {
        if (!page_.empty())
            cutPage();
    }

    // Places every page still in the workers' hands.
    void finish() {
        while (!cuts_.empty())
            placeOldest();
    }

private:
    void cutPage() {
        if (tasks_.full())
            placeOldest();
        cut_.size = page_.size();
        cuts_.push_back(cut_);
        cut_.offset += cut_.size;
        tasks_.push([this, data = std::move(page_)] { return code_(data); });
        page_ = std::string();
        page_.reserve(limit_);
    }

    void placeOldest() {
        const PageCut cut = cuts_.front();
        cuts_.pop_front();
        place_(tasks_.pop(), cut);
    }

    const Code code_;
    const Place place_;
    PageCut cut_;
    std::size_t limit_ = 0;
    std::string page_;          // the page being filled
    std::deque<PageCut> cuts_;  // pages in the workers' hands, oldest first
    OrderedTasks<Coded> tasks_; // last: its workers stop before the members they use go
};

} // namespace drawing::dwg
