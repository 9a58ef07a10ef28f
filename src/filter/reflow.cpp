#include "filter/reflow.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "text/display_width.h"

namespace velnor {

namespace {

struct Line {
  std::string_view text;  ///< without its line end
  std::string_view end;   ///< "\n", "\r\n", "\r" or empty for a last line without one
};

/// Every CR LF, LF and lone CR ends a line, as the reply reader takes them.
class LineCursor {
 public:
  explicit LineCursor(std::string_view in) : in_(in) {}
  bool Next(Line& line) {
    if (pos_ >= in_.size()) return false;
    const char* p = in_.data();
    const size_t stop = std::min(Find('\n', next_lf_), Find('\r', next_cr_));
    const size_t end_len = stop == in_.size()                                                ? 0
                           : p[stop] == '\r' && stop + 1 < in_.size() && p[stop + 1] == '\n' ? 2
                                                                                             : 1;
    line = {in_.substr(pos_, stop - pos_), in_.substr(stop, end_len)};
    pos_ = stop + end_len;
    return true;
  }

 private:
  /// The next `c` from the read position on (the end when there is none),
  /// searched again only once the position has passed the last one found, so
  /// that text with only one kind of line end is not searched to its end for
  /// every line.
  size_t Find(char c, size_t& next) {
    if (next < pos_ || next == kUnknown) {
      const void* hit = std::memchr(in_.data() + pos_, c, in_.size() - pos_);
      next = hit ? static_cast<size_t>(static_cast<const char*>(hit) - in_.data()) : in_.size();
    }
    return next;
  }

  static constexpr size_t kUnknown = static_cast<size_t>(-1);
  std::string_view in_;
  size_t pos_ = 0;
  size_t next_lf_ = kUnknown;
  size_t next_cr_ = kUnknown;
};

/// Whether the text is UTF-8 with at least one sequence beyond ASCII.
bool Utf8BeyondAscii(std::string_view s) {
  size_t i = 0;
  bool beyond = false;
  // ASCII eight bytes at a time up to the first byte beyond it.
  while (!beyond && i + 8 <= s.size()) {
    std::uint64_t block;
    std::memcpy(&block, s.data() + i, 8);
    if (block & 0x8080808080808080u) break;
    i += 8;
  }
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len = (c >= 0xC2 && c <= 0xDF)   ? 2
                 : (c >= 0xE0 && c <= 0xEF) ? 3
                 : (c >= 0xF0 && c <= 0xF4) ? 4
                                            : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
    beyond = true;
  }
  return beyond;
}

/// Whether the draft is measured in display columns (UTF-8) or bytes.
bool MeasuresColumns(std::string_view input, const ReflowOptions& options) {
  return options.charset ? *options.charset == text::Charset::kUtf8 : Utf8BeyondAscii(input);
}

/// Width in columns: where the whole input is UTF-8, as a terminal shows its
/// grapheme clusters (two for East Asian wide ones, none for combining
/// marks); otherwise every byte is a column (ASCII, code page 437, Latin-1).
class Measure {
 public:
  explicit Measure(bool utf8) : utf8_(utf8) {}
  size_t operator()(std::string_view s) const { return utf8_ ? text::TextWidth(s) : s.size(); }
  /// Bytes of the longest start of `s`, in whole clusters, at most `room`
  /// columns wide.
  size_t BytesWithin(std::string_view s, size_t room) const {
    return utf8_ ? text::FitColumns(s, room).bytes : std::min(s.size(), room);
  }
  /// Bytes of the first character of `s`.
  size_t FirstChar(std::string_view s) const {
    if (s.empty()) return 0;
    size_t n = 1;
    if (utf8_)
      while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return n;
  }

 private:
  bool utf8_;
};

bool IsInitialChar(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
         c == '#' || c == '_' || c >= 0x80;
}

std::string_view TrimRightBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

size_t LeadingBlanks(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

/// The quote prefix of a line: runs of ">" in either convention (">", "> >",
/// "JQP>", " MvdB>", "AB> CD>>"), each starting within `look` characters of
/// the end of the run before, and the one blank after the last. Indented
/// code (a tab or four blanks first) carries none.
struct Prefix {
  size_t length = 0;  ///< bytes, the blank after the marks included
  int depth = 0;      ///< the number of ">"
};

Prefix FindPrefix(std::string_view text, int look, const Measure& width) {
  Prefix found;
  if (look <= 0 || (!text.empty() && text[0] == '\t') || LeadingBlanks(text) >= 4) return found;
  size_t pos = 0, end = 0;
  const size_t n = text.size();
  while (true) {
    size_t p = pos;
    while (p < n && text[p] == ' ') ++p;
    size_t q = p;
    while (q < n && IsInitialChar(text[q])) ++q;
    if (q >= n || text[q] != '>') break;
    if (width(text.substr(pos, q - pos)) >= static_cast<size_t>(look)) break;
    size_t r = q;
    while (r < n && text[r] == '>') ++r;
    // Initials glued to the word after them ("a>b") are text, not a quote.
    if (q > p && r < n && text[r] != ' ') break;
    found.depth += static_cast<int>(r - q);
    pos = end = r;
  }
  if (end > 0 && end < n && text[end] == ' ') ++end;
  found.length = end;
  return found;
}

enum class Kind {
  kEmpty,
  kPlain,
  kList,       ///< a list item: its continuation lines hang under its text
  kProtected,  ///< kept as it stands, never joined
  kFence,      ///< opens or closes a fenced block
  kPatch,      ///< starts a patch: the lines of its hunks follow
  kSignature,  ///< "-- "
};

struct Shape {
  Kind kind = Kind::kPlain;
  size_t words = 0;  ///< byte where the words start (after indentation and bullet)
};

bool StartsWithAny(std::string_view s, std::initializer_list<std::string_view> starts) {
  for (std::string_view start : starts)
    if (s.starts_with(start)) return true;
  return false;
}

bool OneOf(char c, std::string_view set) {
  for (char m : set)
    if (c == m) return true;
  return false;
}

/// Whether the text is laid out in columns: a leading "|" or two of them, a
/// tab inside, a run of three blanks, or two that do not follow the end of
/// a sentence. One pass over the text.
bool IsTableLike(std::string_view t) {
  if (t[0] == '|') return true;
  int pipes = 0;
  size_t i = 1;
  while (i < t.size()) {
#if defined(__SSE2__)
    // Sixteen bytes at a time past text without a "|", a tab or two blanks.
    const __m128i bar = _mm_set1_epi8('|'), tab = _mm_set1_epi8('\t'), blank = _mm_set1_epi8(' ');
    while (i + 17 <= t.size()) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i + 1));
      const __m128i hit =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, bar), _mm_cmpeq_epi8(a, tab)),
                       _mm_and_si128(_mm_cmpeq_epi8(a, blank), _mm_cmpeq_epi8(b, blank)));
      if (_mm_movemask_epi8(hit) != 0) break;
      i += 16;
    }
#endif
    const size_t block_end = std::min(i + 16, t.size());
    for (; i < block_end; ++i) {
      const char c = t[i];
      if (static_cast<unsigned char>(c) > ' ' && c != '|') continue;
      if (c == '|' && ++pipes == 2) return true;
      if (c == '\t') return true;
      if (c != ' ' || i + 1 >= t.size() || t[i + 1] != ' ') continue;
      size_t run = 2;
      while (i + run < t.size() && t[i + run] == ' ') ++run;
      if (i + run == t.size()) return false;  // trailing blanks
      if (run >= 3 || !OneOf(t[i - 1], ".!?:")) return true;
      i += run - 1;
    }
  }
  return false;
}

bool IsRuleLine(std::string_view t) {
  if (t.size() < 3 || !OneOf(t[0], "-=_*#~+")) return false;
  for (char c : t)
    if (c != t[0]) return false;
  return true;
}

/// The length of a list bullet with the blanks after it, 0 when none.
size_t BulletLength(std::string_view t) {
  size_t n = 0;
  if (t.starts_with("\xE2\x80\xA2"))
    n = 3;
  else if (!t.empty() && OneOf(t[0], "-*+"))
    n = 1;
  else {
    while (n < t.size() && n < 3 && t[n] >= '0' && t[n] <= '9') ++n;
    if (n == 0 || n >= t.size() || (t[n] != '.' && t[n] != ')')) return 0;
    ++n;
  }
  if (n >= t.size() || t[n] != ' ') return 0;
  while (n < t.size() && t[n] == ' ') ++n;
  return n;
}

/// What a line's text (after its quote prefix) is.
Shape Classify(std::string_view text) {
  std::string_view t = TrimRightBlanks(text);
  if (t.empty()) return {Kind::kEmpty, 0};
  if (t == "--") return {Kind::kSignature, 0};
  size_t lead = LeadingBlanks(t);
  if (t[0] == '\t' || lead >= 4) return {Kind::kProtected, 0};
  t.remove_prefix(lead);
  if (t.starts_with("```") || t.starts_with("~~~")) return {Kind::kFence, lead};
  if (t.starts_with("diff ") || t.starts_with("@@ ")) return {Kind::kPatch, lead};
  // Patch file names, FidoNet control, tear, origin and tagline lines.
  if (OneOf(t[0], "-+\x01@S*._") &&
      StartsWithAny(t, {"--- ", "+++ ", "\x01", "@", "SEEN-BY:", "* Origin:", "---", "...", "___",
                        "-!-", ".!.", "-=>"}))
    return {Kind::kProtected, lead};
  if (IsTableLike(t) || IsRuleLine(t)) return {Kind::kProtected, lead};
  if (size_t bullet = BulletLength(t)) {
    if (bullet == t.size()) return {Kind::kProtected, lead};
    return {Kind::kList, lead + bullet};
  }
  return {Kind::kPlain, lead};
}

/// A line that goes on a patch started before: hunk lines and the header
/// lines of the next file.
bool ContinuesPatch(std::string_view t) {
  if (t.empty()) return true;
  if (OneOf(t[0], " +-@\\")) return true;
  return StartsWithAny(t, {"diff ", "index ", "new file", "deleted file", "old mode", "new mode",
                           "similarity", "rename ", "copy ", "Binary files"});
}

/// The field names that make a block of "Name: value" lines at the top a
/// message header rather than text.
bool IsKnownField(std::string_view name) {
  static constexpr std::array<std::string_view, 16> kFields = {
      "from",        "to",          "cc",         "bcc",          "subject",
      "reply-to",    "date",        "newsgroups", "message-id",   "references",
      "in-reply-to", "followup-to", "sender",     "organization", "mail-followup-to",
      "x-editor"};
  for (std::string_view field : kFields) {
    if (field.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) {
      char c = name[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == field[i];
    }
    if (same) return true;
  }
  return false;
}

/// Whether the input starts with a header block: "Name: value" lines and
/// their continuations up to the first empty line (or the end), one of
/// them naming a known field.
bool HeaderBlockAtTop(std::string_view input) {
  LineCursor cursor(input);
  Line line;
  bool known = false;
  for (bool first = true; cursor.Next(line); first = false) {
    std::string_view t = line.text;
    if (t.empty()) return known;
    if (t[0] == ' ' || t[0] == '\t') {
      if (first) return false;
      continue;
    }
    size_t colon = t.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    for (size_t k = 0; k < colon; ++k)
      if (t[k] <= ' ' || t[k] > '~') return false;
    if (colon + 1 < t.size() && t[colon + 1] != ' ' && t[colon + 1] != '\t') return false;
    known = known || IsKnownField(t.substr(0, colon));
  }
  return known;
}

class Reflower {
 public:
  Reflower(const ReflowOptions& options, const Measure& width, std::string& out)
      : o_(options), width_(width), out_(out) {}

  void Take(const Line& line) {
    if (own_signature_) return Verbatim(line);
    if (InFence(line)) return;
    Prefix prefix = FindPrefix(line.text, o_.look_level, width_);
    std::string_view quote = line.text.substr(0, prefix.length);
    std::string_view text = line.text.substr(prefix.length);
    if (Dropped(prefix.depth, text)) return;
    if (patch_ && quote == patch_prefix_ && ContinuesPatch(text)) return Verbatim(line);
    patch_ = false;

    const size_t lead = LeadingBlanks(text);
    const Shape inner = Classify(text.substr(lead));
    bool after_closing = false;
    if (para_open_ && !para_sealed_ && quote == para_prefix_ && lead == para_hang_ &&
        inner.kind == Kind::kPlain) {
      if (!ClosesBefore(text.substr(lead))) {
        para_.push_back(line);
        return;
      }
      StandAlone();
      after_closing = true;
    }
    const Shape shape = lead == 0 ? inner : Classify(text);
    Flush();
    switch (shape.kind) {
      case Kind::kPlain:
      case Kind::kList:
        Open(line, prefix.length, shape);
        // The name under a closing is a line of its own too.
        para_sealed_ = after_closing && LoneName(text.substr(lead));
        return;
      case Kind::kSignature:
        if (prefix.depth == 0) own_signature_ = true;
        return Verbatim(line);
      case Kind::kFence:
        fence_ = true;
        fence_prefix_ = quote;
        fence_mark_ = TrimRightBlanks(text.substr(shape.words)).substr(0, 3);
        return Verbatim(line);
      case Kind::kPatch:
        patch_ = true;
        patch_prefix_ = quote;
        return Verbatim(line);
      case Kind::kEmpty:
      case Kind::kProtected:
        return Verbatim(line);
    }
  }

  void Flush() {
    if (!para_open_) return;
    para_open_ = false;
    Fill();
    para_.clear();
  }

 private:
  void Verbatim(const Line& line) {
    out_.append(line.text);
    out_.append(line.end);
  }

  /// Lines of a fenced block go out as they are, up to the closing fence.
  bool InFence(const Line& line) {
    if (!fence_) return false;
    if (!line.text.starts_with(fence_prefix_)) {
      fence_ = false;
      return false;
    }
    Flush();
    std::string_view t = line.text.substr(fence_prefix_.size());
    t.remove_prefix(std::min(LeadingBlanks(t), size_t{3}));
    if (t.starts_with(fence_mark_)) fence_ = false;
    Verbatim(line);
    return true;
  }

  /// Over-deep quotes, and a quoted signature with what follows it at its
  /// depth, leave the draft.
  bool Dropped(int depth, std::string_view text) {
    if (!o_.drop_quotes) return false;
    if (quoted_signature_ > 0) {
      if (depth >= quoted_signature_) return true;
      quoted_signature_ = 0;
    }
    if (o_.phazer > 0 && depth >= o_.phazer) return true;
    if (depth > 0 && TrimRightBlanks(text) == "--" && !patch_) {
      quoted_signature_ = depth;
      return true;
    }
    return false;
  }

  /// Whether the paragraph's last line is a greeting or closing ("Hi Ann,",
  /// "Regards,", "Thanks:") that the words of the next line must not join:
  /// it ends in "," or ":", takes at most half the margin, and the next line
  /// starts with a capital letter. A line the margin broke is longer, and one
  /// an earlier edit left short mid-sentence goes on in small letters, so
  /// such a paragraph is still re-filled; the lines the rule keeps come out
  /// as they stood, so a second run finds them again.
  bool ClosesBefore(std::string_view next_words) const {
    if (next_words.empty() || next_words[0] < 'A' || next_words[0] > 'Z') return false;
    const std::string_view last = TrimRightBlanks(para_.back().text);
    return !last.empty() && OneOf(last.back(), ",:") &&
           2 * width_(last) <= static_cast<size_t>(para_margin_);
  }

  /// A name signing off: one to three words, each starting with a capital,
  /// within half the margin.
  bool LoneName(std::string_view words) const {
    const std::string_view t = TrimRightBlanks(words);
    int count = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == ' ' || (i > 0 && t[i - 1] != ' ')) continue;
      if (t[i] < 'A' || t[i] > 'Z' || ++count > 3) return false;
    }
    return count > 0 && 2 * width_(para_.back().text) <= static_cast<size_t>(para_margin_);
  }

  /// Ends the open paragraph before its last line and puts that line out on
  /// its own.
  void StandAlone() {
    if (para_.size() > 1) {
      const Line last = para_.back();
      para_.pop_back();
      Flush();
      const size_t prefix_length = para_prefix_.size();
      Open(last, prefix_length, {Kind::kPlain, LeadingBlanks(last.text.substr(prefix_length))});
    }
    Flush();
  }

  void Open(const Line& line, size_t prefix_length, const Shape& shape) {
    para_open_ = true;
    para_sealed_ = false;
    para_prefix_ = line.text.substr(0, prefix_length);
    para_words_ = prefix_length + shape.words;
    para_hang_ = width_(line.text.substr(prefix_length, shape.words));
    para_margin_ = prefix_length > 0 ? o_.margin : o_.text_margin;
    para_.push_back(line);
  }

  /// Whether a word starting a line would make that line something else: a
  /// quote, list item, signature, patch or control line.
  bool RiskyStart(std::string_view word) const {
    // Most words start with a letter and hold none of ">", "|" or a tab.
    const unsigned char c = static_cast<unsigned char>(word[0]);
    const unsigned char small = static_cast<unsigned char>(c | 0x20);
    if (small >= 'a' && small <= 'z' && c != 'd' && c != 'S') {
      bool plain = true;
      for (char ch : word) plain = plain && ch != '>' && ch != '|' && ch != '\t';
      if (plain) return false;
    }
    std::string probe(word);
    if (Classify(probe).kind != Kind::kPlain) return true;
    probe += " x";
    return Classify(probe).kind != Kind::kPlain ||
           FindPrefix(probe, o_.look_level, width_).length > 0;
  }

  /// Fills the paragraph greedily: each output line takes the words that
  /// fit; a word wider than a line stands alone. Whole pieces of an input
  /// line that fit are found in one step, so the cost is the text's length.
  void Fill() {
    const size_t start = out_.size();
    std::string_view inner_end = "\n";
    for (const Line& line : para_)
      if (!line.end.empty()) {
        inner_end = line.end;
        break;
      }
    const std::string_view first_lead = para_[0].text.substr(0, para_words_);
    size_t room = Room(width_(first_lead));
    const size_t rest_room = Room(width_(para_prefix_) + para_hang_);
    out_.append(first_lead);
    line_.lead_end = line_.piece_sep = line_.piece_start = out_.size();
    line_.used = 0;
    line_.words = false;
    bool same = true;  // every output line is one input line as it stood

    for (size_t i = 0; i < para_.size(); ++i) {
      std::string_view seg = TrimRightBlanks(para_[i].text);
      seg.remove_prefix(i == 0 ? para_words_ : para_prefix_.size() + para_hang_);
      std::string_view sep = " ";  // a line joined to the one before
      bool input_start = true;
      while (!seg.empty()) {
        if (!line_.words) {
          // The first word of an output line goes there whatever its width.
          if (!input_start) same = false;
          PlaceFirst(seg, sep);
          input_start = false;
          continue;
        }
        const size_t sep_width = width_(sep);
        if (line_.used + sep_width <= room) {
          const size_t within = width_.BytesWithin(seg, room - line_.used - sep_width);
          size_t end = within;
          if (within < seg.size() && seg[within] != ' ') {
            size_t blank = seg.rfind(' ', within);
            end = blank == std::string_view::npos ? 0 : blank;
          }
          while (end > 0 && seg[end - 1] == ' ') --end;
          if (end > 0) {
            if (input_start) same = false;
            Append(sep, seg.substr(0, end));
            seg.remove_prefix(end);
            sep = TakeBlanks(seg);
            input_start = false;
            continue;
          }
        }
        // The next word does not fit with the blanks before it.
        std::string_view word = seg.substr(0, std::min(seg.find(' '), seg.size()));
        const size_t word_width = width_(word);
        if (sep.size() > 1 && line_.used + 1 + word_width <= room) {
          // Only the blanks after a sentence keep it off: one blank does,
          // since a break there would lose them and a second run would join
          // the word back.
          same = false;
          Append(" ", word);
        } else if (!RiskyStart(word)) {
          if (!input_start) same = false;
          NewLine(inner_end);
          room = rest_room;
          Append({}, word);
        } else if (LastWordStart() != line_.lead_end &&
                   !RiskyStart(std::string_view(out_).substr(LastWordStart()))) {
          // The word before it starts the new line instead.
          same = false;
          std::string moved = out_.substr(LastWordStart());
          out_.resize(LastSepStart());
          NewLine(inner_end);
          room = rest_room;
          Append({}, moved);
          Append(sep, word);
        } else {
          if (input_start) same = false;
          Append(sep, word);  // no safe place: the line runs long
        }
        seg.remove_prefix(word.size());
        sep = TakeBlanks(seg);
        input_start = false;
      }
    }
    out_.append(para_.back().end);
    if (same) {
      out_.resize(start);
      for (const Line& line : para_) Verbatim(line);
    }
  }

  /// The blanks at the start of `seg`, taken off it.
  static std::string_view TakeBlanks(std::string_view& seg) {
    const size_t n = LeadingBlanks(seg);
    std::string_view blanks = seg.substr(0, n);
    seg.remove_prefix(n);
    return blanks;
  }

  /// The output line being filled.
  struct OutLine {
    size_t lead_end = 0;     ///< where in the output its words start
    size_t used = 0;         ///< the width of its words
    bool words = false;      ///< it has a word
    size_t piece_sep = 0;    ///< where the blanks before the last piece appended start
    size_t piece_start = 0;  ///< where that piece's words start
  };

  /// Where the last word of the output line starts, and the blanks before it.
  size_t LastWordStart() const {
    size_t blank = std::string_view(out_).substr(line_.piece_start).rfind(' ');
    return blank == std::string_view::npos ? line_.piece_start : line_.piece_start + blank + 1;
  }
  size_t LastSepStart() const {
    size_t start = LastWordStart();
    if (start == line_.piece_start) return line_.piece_sep;
    while (start > line_.piece_start && out_[start - 1] == ' ') --start;
    return start;
  }

  /// Appends words with the blanks before them to the output line.
  void Append(std::string_view sep, std::string_view words) {
    if (!line_.words) sep = {};
    line_.piece_sep = out_.size();
    out_.append(sep);
    line_.piece_start = out_.size();
    out_.append(words);
    line_.used += width_(sep) + width_(words);
    line_.words = true;
  }

  /// Starts an output line with the first word of `seg`.
  void PlaceFirst(std::string_view& seg, std::string_view& sep) {
    std::string_view word = seg.substr(0, std::min(seg.find(' '), seg.size()));
    Append({}, word);
    seg.remove_prefix(word.size());
    sep = TakeBlanks(seg);
  }

  void NewLine(std::string_view end) {
    out_.append(end);
    out_.append(para_prefix_);
    out_.append(para_hang_, ' ');
    line_.lead_end = line_.piece_sep = line_.piece_start = out_.size();
    line_.used = 0;
    line_.words = false;
  }

  size_t Room(size_t lead) const {
    int margin = para_margin_;
    return margin > static_cast<int>(lead) ? static_cast<size_t>(margin) - lead : 1;
  }

  const ReflowOptions& o_;
  const Measure& width_;
  std::string& out_;

  bool own_signature_ = false;
  int quoted_signature_ = 0;  ///< depth of the quoted signature being dropped
  bool fence_ = false;
  std::string_view fence_prefix_;
  std::string_view fence_mark_;
  bool patch_ = false;
  std::string_view patch_prefix_;

  bool para_open_ = false;
  bool para_sealed_ = false;  ///< takes no more lines
  std::vector<Line> para_;
  std::string_view para_prefix_;
  size_t para_words_ = 0;  ///< bytes of the first line before its words
  size_t para_hang_ = 0;   ///< blanks before the words of continuation lines
  int para_margin_ = 0;

  OutLine line_;
};

/// The line quoted once more: the writer's own line gets the author's
/// prefix; a quoted one one more mark.
std::string QuoteLine(std::string_view text, const ReflowOptions& o, std::string_view initials,
                      const Measure& width) {
  Prefix prefix = FindPrefix(text, o.look_level, width);
  std::string out;
  if (prefix.length == 0) {
    out.assign(initials);
    out += '>';
    if (!TrimRightBlanks(text).empty()) {
      out += ' ';
      out.append(text);
    }
    return out;
  }
  if (o.style == QuoteStyle::kUsenet) {
    out = text[0] == '>' ? ">" : "> ";
    out.append(text);
    return out;
  }
  size_t last = text.substr(0, prefix.length).rfind('>');
  out.assign(text.substr(0, last + 1));
  out += '>';
  out.append(text.substr(last + 1));
  return out;
}

}  // namespace

size_t HeaderBlockSize(std::string_view input) {
  if (!HeaderBlockAtTop(input)) return 0;
  LineCursor cursor(input);
  Line line;
  size_t size = 0;
  while (cursor.Next(line)) {
    size = static_cast<size_t>(line.end.data() - input.data()) + line.end.size();
    if (line.text.empty()) break;
  }
  return size;
}

std::string QuoteInitialsOf(std::string_view name) {
  Measure width(Utf8BeyondAscii(name));
  auto capital = [](std::string_view c) {
    std::string s(c);
    if (s.size() == 1 && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
  };
  std::string_view n = name;
  while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
  n = TrimRightBlanks(n);
  if (n.find(' ') == std::string_view::npos) {
    size_t first = width.FirstChar(n);
    return std::string(n.substr(0, first + width.FirstChar(n.substr(first))));
  }
  std::string initials;
  while (!n.empty()) {
    initials += capital(n.substr(0, width.FirstChar(n)));
    size_t blank = n.find(' ');
    if (blank == std::string_view::npos) break;
    n.remove_prefix(blank);
    while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
  }
  return initials;
}

void ReflowTo(std::string_view input, const ReflowOptions& options,
              const std::function<void(std::string_view)>& write) {
  if (options.quote) {
    // Quoted first, line by line, then re-flowed as any draft.
    Measure width(MeasuresColumns(input, options));
    std::string initials;
    if (options.style == QuoteStyle::kFido) {
      initials = QuoteInitialsOf(options.quote_name);
      if (initials.empty()) initials = "##";
    }
    std::string quoted;
    quoted.reserve(input.size() + input.size() / 8);
    const size_t header = HeaderBlockSize(input);
    quoted.append(input.substr(0, header));
    LineCursor cursor(input.substr(header));
    Line line;
    while (cursor.Next(line)) {
      quoted.append(QuoteLine(line.text, options, initials, width));
      quoted.append(line.end);
    }
    ReflowOptions plain = options;
    plain.quote = false;
    return ReflowTo(quoted, plain, write);
  }

  // Written in pieces, so that the output never has to be held whole.
  constexpr size_t kPiece = 1 << 16;
  Measure width(MeasuresColumns(input, options));
  std::string out;
  out.reserve(2 * kPiece);
  const size_t header = HeaderBlockSize(input);
  out.append(input.substr(0, header));
  LineCursor cursor(input.substr(header));
  Line line;
  Reflower reflower(options, width, out);
  while (cursor.Next(line)) {
    reflower.Take(line);
    if (out.size() >= kPiece) {
      write(out);
      out.clear();
    }
  }
  reflower.Flush();
  if (!out.empty()) write(out);
}

std::string Reflow(std::string_view input, const ReflowOptions& options) {
  std::string out;
  out.reserve(input.size() + input.size() / 16);
  ReflowTo(input, options, [&out](std::string_view piece) { out.append(piece); });
  return out;
}

}  // namespace velnor
