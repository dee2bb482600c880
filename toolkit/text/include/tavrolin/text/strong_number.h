#pragma once
// Numbers that say what they count, so that a line number, an offset in a
// file's bytes and an offset in the bytes the list shows (every break CR LF)
// cannot be passed for one another: each is made explicitly and read with
// value(). Steps by plain counts and distances between two of a kind are
// allowed; nothing mixes two kinds.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <type_traits>

namespace tavrolin::toolkit {

template <class Tag, class T>
class StrongNumber {
public:
    using Value = T;

    constexpr StrongNumber() = default;
    constexpr explicit StrongNumber(T value) : value_(value) {}
    constexpr T value() const { return value_; }

    friend constexpr auto operator<=>(StrongNumber, StrongNumber) = default;
    // A step by `n` (lines or bytes).
    friend constexpr StrongNumber operator+(StrongNumber a, T n) { return StrongNumber(a.value_ + n); }
    friend constexpr StrongNumber operator-(StrongNumber a, T n) { return StrongNumber(a.value_ - n); }
    // The distance between two of a kind.
    friend constexpr T operator-(StrongNumber a, StrongNumber b) { return a.value_ - b.value_; }
    constexpr StrongNumber& operator++() {
        ++value_;
        return *this;
    }
    constexpr StrongNumber& operator+=(T n) {
        value_ += n;
        return *this;
    }
    friend std::ostream& operator<<(std::ostream& out, StrongNumber n) { return out << n.value_; }

private:
    T value_{};
};

// A line's number, from 0.
using LineNumber = StrongNumber<struct LineNumberTag, std::size_t>;
// An offset in a file's bytes as they are stored.
using FileOffset = StrongNumber<struct FileOffsetTag, std::uint64_t>;
// An offset in the bytes as the list shows them, every break CR LF.
using ViewOffset = StrongNumber<struct ViewOffsetTag, std::uint64_t>;

// None is made from a plain number, or from another kind, without saying so.
static_assert(!std::is_convertible_v<std::size_t, LineNumber> && !std::is_convertible_v<std::uint64_t, FileOffset> &&
              !std::is_convertible_v<std::uint64_t, ViewOffset>);
static_assert(!std::is_constructible_v<FileOffset, ViewOffset> && !std::is_constructible_v<ViewOffset, FileOffset> &&
              !std::is_constructible_v<LineNumber, FileOffset> && !std::is_constructible_v<LineNumber, ViewOffset>);

}  // namespace tavrolin::toolkit
