// A handle to an immutable value that many holders share: the document keeps its lines and
// span lists this way, so an undo snapshot or a clipboard copies handles, never characters.
#pragma once

#include "editor/format_span.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

namespace quorbel {

template <class T>
class Shared {
public:
    // The empty value is one allocation shared by every default handle.
    Shared() : p_(empty_value()) {}
    Shared(T value) : p_(std::make_shared<const T>(std::move(value))) {}

    const T& get() const { return *p_; }
    operator const T&() const { return *p_; }
    const T& operator*() const { return *p_; }
    const T* operator->() const { return p_.get(); }

    // Read access most callers want, without spelling get().
    std::size_t size() const { return p_->size(); }
    bool empty() const { return p_->empty(); }
    auto begin() const { return p_->begin(); }
    auto end() const { return p_->end(); }
    const auto& operator[](std::size_t i) const { return (*p_)[i]; }

    // True when both handles hold the very same value, not merely an equal one.
    bool same(const Shared& other) const { return p_ == other.p_; }

    friend bool operator==(const Shared& a, const Shared& b) { return a.p_ == b.p_ || *a.p_ == *b.p_; }
    friend bool operator==(const Shared& a, const T& b) { return *a.p_ == b; }

private:
    static const std::shared_ptr<const T>& empty_value() {
        static const std::shared_ptr<const T> e = std::make_shared<const T>();
        return e;
    }

    std::shared_ptr<const T> p_;
};

// One line of the document, never containing a line break.
using Line = Shared<std::u32string>;
// The format spans of one line.
using LineSpans = Shared<SpanList>;

}  // namespace quorbel
