// A handle to an immutable value that many holders share: the document keeps its span lists
// this way, so an undo snapshot or a clipboard copies a pointer, never the value. An empty
// value allocates nothing.
#pragma once

#include <cstddef>
#include <utility>

namespace quorbel {

template <class T>
class Shared {
public:
    Shared() noexcept = default;
    Shared(T value) {
        if (!value.empty()) node_ = new Node{1, std::move(value)};
    }
    Shared(const Shared& other) noexcept : node_(other.node_) {
        if (node_) ++node_->holders;
    }
    Shared(Shared&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    Shared& operator=(const Shared& other) noexcept {
        Shared(other).swap(*this);
        return *this;
    }
    Shared& operator=(Shared&& other) noexcept {
        Shared(std::move(other)).swap(*this);
        return *this;
    }
    ~Shared() {
        // Only the editing thread copies or drops handles (a writer's thread reads values
        // only), so a plain count suffices.
        if (node_ && --node_->holders == 0) delete node_;
    }
    void swap(Shared& other) noexcept { std::swap(node_, other.node_); }

    const T& get() const noexcept { return node_ ? node_->value : empty_value; }
    operator const T&() const noexcept { return get(); }
    const T& operator*() const noexcept { return get(); }
    const T* operator->() const noexcept { return &get(); }

    // Read access most callers want, without spelling get().
    std::size_t size() const noexcept { return get().size(); }
    bool empty() const noexcept { return node_ == nullptr; }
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
    inline static const T empty_value{};

    Node* node_ = nullptr;  // null for the empty value
};

}  // namespace quorbel
