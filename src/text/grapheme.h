#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace velnor::text {

/// The Unicode version whose cluster, width and case rules the library
/// follows (utf8proc's), "15.0.0" say.
std::string_view UnicodeVersion();

/// The end of the grapheme cluster (a character as the eye sees it: a letter
/// with its accents, an emoji sequence, a flag, CR LF) that begins at
/// `start`, by Unicode's extended grapheme cluster rules. `start` must be
/// the start of a cluster (0, or the end of the one before) and lie inside
/// the text. An escaped byte (not UTF-8) is a cluster of its own.
std::size_t ClusterEnd(std::string_view text, std::size_t start);

/// A text's grapheme clusters, for a range-for: each as the view of its bytes.
class Clusters {
 public:
  explicit Clusters(std::string_view text) : text_(text) {}

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = std::string_view;

    Iterator() = default;
    Iterator(std::string_view text, std::size_t start)
        : text_(text), start_(start), end_(start < text.size() ? ClusterEnd(text, start) : start) {}
    std::string_view operator*() const { return text_.substr(start_, end_ - start_); }
    /// Where the cluster begins in the text.
    std::size_t offset() const { return start_; }
    Iterator& operator++() {
      *this = Iterator(text_, end_);
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return start_ == other.start_; }

   private:
    std::string_view text_;
    std::size_t start_ = 0, end_ = 0;
  };

  Iterator begin() const { return Iterator(text_, 0); }
  Iterator end() const { return Iterator(text_, text_.size()); }

 private:
  std::string_view text_;
};

}  // namespace velnor::text
