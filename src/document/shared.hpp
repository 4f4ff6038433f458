// A handle to an immutable value that many holders share: the document keeps its span lists
// this way, so an undo snapshot or a clipboard copies a pointer, never the value. An empty
// value allocates nothing.
#pragma once

#include <cstddef>
#include <utility>

namespace quorbel {

// An owning pointer to a block that counts its holders in a member `holders`: copies share
// the block, and the last holder to go hands it to `release`. Handles are copied and dropped
// on the one thread the program has, so a plain count suffices.
template <class Rep, void (*release)(Rep*) noexcept>
class CountedRef {
public:
    CountedRef() noexcept = default;
    // Takes over a block whose count already stands at one.
    explicit CountedRef(Rep* rep) noexcept : rep_(rep) {}
    CountedRef(const CountedRef& other) noexcept : rep_(other.rep_) {
        if (rep_) ++rep_->holders;
    }
    CountedRef(CountedRef&& other) noexcept : rep_(std::exchange(other.rep_, nullptr)) {}
    CountedRef& operator=(const CountedRef& other) noexcept {
        CountedRef(other).swap(*this);
        return *this;
    }
    CountedRef& operator=(CountedRef&& other) noexcept {
        CountedRef(std::move(other)).swap(*this);
        return *this;
    }
    ~CountedRef() {
        if (rep_ && --rep_->holders == 0) release(rep_);
    }
    void swap(CountedRef& other) noexcept { std::swap(rep_, other.rep_); }

    Rep* get() const noexcept { return rep_; }
    friend bool operator==(const CountedRef& a, const CountedRef& b) noexcept { return a.rep_ == b.rep_; }

private:
    Rep* rep_ = nullptr;
};

template <class T>
class Shared {
public:
    Shared() noexcept = default;
    Shared(T value) {
        if (!value.empty()) node_ = Ref(new Node{1, std::move(value)});
    }

    const T& get() const noexcept { return node_.get() ? node_.get()->value : empty_value; }
    operator const T&() const noexcept { return get(); }
    const T& operator*() const noexcept { return get(); }
    const T* operator->() const noexcept { return &get(); }

    // Read access most callers want, without spelling get().
    std::size_t size() const noexcept { return get().size(); }
    bool empty() const noexcept { return node_.get() == nullptr; }
    auto begin() const noexcept { return get().begin(); }
    auto end() const noexcept { return get().end(); }
    const auto& operator[](std::size_t i) const { return get()[i]; }

    // True when both handles hold the very same value, not merely an equal one.
    bool same(const Shared& other) const noexcept { return node_ == other.node_; }

    friend bool operator==(const Shared& a, const Shared& b) { return a.node_ == b.node_ || a.get() == b.get(); }
    friend bool operator==(const Shared& a, const T& b) { return a.get() == b; }

private:
    struct Node {
        std::size_t holders;
        const T value;
    };
    static void destroy(Node* node) noexcept { delete node; }
    using Ref = CountedRef<Node, &Shared::destroy>;
    inline static const T empty_value{};

    Ref node_;  // null for the empty value
};

}  // namespace quorbel
