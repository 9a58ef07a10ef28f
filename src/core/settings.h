#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/prefix_set.h"

namespace velnor {

/// The program-wide settings, filled from "VELNOR.CFG". Texts read from the
/// file are held in capitals, but for `DosDrives`, whose folders are the
/// host's.
struct Settings {
  int Margin = 0;
  int Phazer = 0;
  int TemplateMargin = 0;
  std::string TmNiceLocation;
  std::string TerMailLocation;
  std::string TerMailFile;
  std::string TmNiceFile;
  std::string OldFile;
  std::string NoRejectFile;
  std::string TagId;
  std::string DefaultTagFile;
  std::string SearchDir;
  int LookLevel = 0;
  int MaxQuote = 0;
  bool SingleArrow = false;
  bool ForceLeft = false;
  bool ForceBlank = false;
  bool ChompLong = false;
  bool NoTmNice = false;
  bool NoRunTmNice = false;
  bool NoStuff = false;
  bool NoBackup = false;
  bool PreScan = false;
  bool PostScan = false;
  /// The folders of DOS drive letters, "C=~/.dosemu/drive_c;D=/mnt/d".
  std::string DosDrives;
  /// The set replies are written in ("CP437", "UTF-8", "CP850", "CP866",
  /// "KOI8-R", "LATIN-1"), or "AUTO": the one the answered message's CHRS
  /// kludge names.
  std::string Charset = "CP437";

  bool operator==(const Settings&) const = default;
};

/// The reject patterns, indices 0 to `highest()`; an empty entry is a free slot.
class RejectList {
 public:
  RejectList() { Resize(15); }
  /// Re-creates the list with indices 0..highest, every entry empty. A negative
  /// highest index counts as 0, so the list always has a slot.
  void Resize(int highest) {
    entries_.assign(highest < 0 ? 1 : highest + 1, std::string());
    stale_ = true;
  }
  int highest() const { return static_cast<int>(entries_.size()) - 1; }
  int size() const { return static_cast<int>(entries_.size()); }
  /// Access for changing an entry: change it before the next `Matches`.
  std::string& operator[](int i) {
    stale_ = true;
    return entries_[i];
  }
  const std::string& operator[](int i) const { return entries_[i]; }
  const std::vector<std::string>& entries() const { return entries_; }

  /// Whether `text` begins with a non-empty pattern, both taken in capitals.
  /// The patterns are indexed at the first question after a change.
  bool Matches(std::string_view text) const {
    if (stale_) Reindex();
    return index_.BeginsWithOne(text);
  }

 private:
  /// Out of line, so that the question asked for every line stays small.
  [[gnu::noinline]] void Reindex() const {
    index_ = PrefixSet(entries_);
    stale_ = false;
  }

  std::vector<std::string> entries_;
  mutable PrefixSet index_;
  mutable bool stale_ = true;
};

}  // namespace velnor
