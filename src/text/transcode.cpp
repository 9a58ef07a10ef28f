#include "text/transcode.h"

#include <cstring>
#include <optional>

#include "text/cluster_scan.h"
#include "text/code_page.h"
#include "text/display_width.h"
#include "text/transliteration.h"

namespace velnor::text {

namespace {

/// Appends the page's bytes of a cluster whose every character the page has;
/// false, and nothing appended, otherwise.
bool AppendAsItIs(std::string& out, std::string_view cluster, const CodePage& page) {
  const std::size_t before = out.size();
  for (std::size_t i = 0; i < cluster.size();) {
    const Utf8Char c = DecodeUtf8(cluster, i);
    const int byte = page.Encode(c.ch);
    if (byte < 0) {
      out.resize(before);
      return false;
    }
    out.push_back(static_cast<char>(byte));
    i += c.length;
  }
  return true;
}

/// Encodes a text into an 8-bit set, cluster by cluster.
class Encoder {
 public:
  Encoder(std::string_view text, const CodePage& page) : text_(text), page_(page) {
    out_.bytes.reserve(text.size());
  }

  Encoded Run() {
    for (std::size_t i = 0; i < text_.size();) {
      const std::size_t plain = detail::PlainAsciiEnd(text_, i);
      if (plain > i && page_.ascii_is_itself()) {
        out_.bytes.append(text_, i, plain - i);
        i = plain;
        continue;
      }
      detail::ClusterStepper stepper(text_, i);
      do {
        const detail::ClusterStep step = stepper.Next();
        const int byte = step.single ? page_.Encode(step.ch) : -1;
        if (byte >= 0)
          out_.bytes.push_back(static_cast<char>(byte));
        else
          Cluster(text_.substr(i, step.end - i), i);
        i = step.end;
      } while (i < text_.size() && detail::AsciiClusterEnd(text_, i) == 0);
    }
    return std::move(out_);
  }

 private:
  /// Writes a cluster beginning at `offset` that is not a single character
  /// the page has.
  void Cluster(std::string_view cluster, std::size_t offset) {
    if (AppendAsItIs(out_.bytes, cluster, page_)) return;
    if (std::optional<std::string> stand_in = Transliterate(cluster, page_)) {
      out_.bytes += *stand_in;
      return;
    }
    // The columns before it, measured only from the last such cluster on,
    // so that a line of them costs no more than any other.
    columns_ += TextWidth(text_.substr(measured_, offset - measured_));
    measured_ = offset;
    out_.unwritable.push_back({std::string(cluster), offset, columns_ + 1});
    out_.bytes.push_back(kUnwritableMark);
  }

  std::string_view text_;
  const CodePage& page_;
  Encoded out_;
  std::size_t measured_ = 0, columns_ = 0;
};

}  // namespace

std::string DecodeText(std::string_view bytes, Charset from) {
  const CodePage* page = CodePageOf(from);
  if (page == nullptr || (page->ascii_is_itself() && IsAscii(bytes))) return std::string(bytes);
  // Room for the longest form of every byte, and for the four bytes each
  // put writes.
  std::string out(bytes.size() * 3 + 1, '\0');
  char* at = out.data();
  const bool ascii_is_itself = page->ascii_is_itself();
  for (std::size_t i = 0; i < bytes.size();) {
    unsigned long long word;
    if (ascii_is_itself && i + 8 <= bytes.size() &&
        (std::memcpy(&word, bytes.data() + i, 8), (word & 0x8080808080808080ULL) == 0)) {
      std::memcpy(at, &word, 8);
      at += 8;
      i += 8;
      continue;
    }
    at += page->PutUtf8(static_cast<unsigned char>(bytes[i++]), at);
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

Encoded EncodeText(std::string_view text, Charset to) {
  const CodePage* page = CodePageOf(to);
  if (page == nullptr) return Encoded{std::string(text), {}};
  return Encoder(text, *page).Run();
}

}  // namespace velnor::text
