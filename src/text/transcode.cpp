#include "text/transcode.h"

#include <optional>

#include "text/code_page.h"
#include "text/display_width.h"
#include "text/grapheme.h"
#include "text/transliteration.h"
#include "text/utf8.h"

namespace velnor::text {

namespace {

/// Appends the page's bytes of a cluster whose every character the page has;
/// false, and nothing appended, otherwise.
bool AppendAsItIs(std::string& out, std::string_view cluster, const CodePage& page) {
  const std::size_t before = out.size();
  for (std::size_t i = 0; i < cluster.size();) {
    Utf8Char c = DecodeUtf8(cluster, i);
    int byte = page.Encode(c.ch);
    if (byte < 0) {
      out.resize(before);
      return false;
    }
    out.push_back(static_cast<char>(byte));
    i += c.length;
  }
  return true;
}

}  // namespace

std::string DecodeText(std::string_view bytes, Charset from) {
  const CodePage* page = CodePageOf(from);
  if (page == nullptr) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    std::string_view form = page->DecodeUtf8(static_cast<unsigned char>(c));
    if (form.size() == 1)
      out.push_back(form[0]);
    else
      out.append(form);
  }
  return out;
}

Encoded EncodeText(std::string_view text, Charset to) {
  Encoded encoded;
  const CodePage* page = CodePageOf(to);
  if (page == nullptr) {
    encoded.bytes.assign(text);
    return encoded;
  }
  encoded.bytes.reserve(text.size());
  // The columns of the text before the last unwritable cluster, measured only
  // when one comes, and only from there on.
  std::size_t measured = 0, columns = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool ascii_alone =
        byte < 0x80 && (i + 1 == text.size() || static_cast<unsigned char>(text[i + 1]) < 0x80);
    if (int ascii = ascii_alone ? page->Encode(byte) : -1; ascii >= 0) {
      encoded.bytes.push_back(static_cast<char>(ascii));
      ++i;
      continue;
    }
    const std::size_t end = ClusterEnd(text, i);
    const std::string_view cluster = text.substr(i, end - i);
    if (!AppendAsItIs(encoded.bytes, cluster, *page)) {
      if (std::optional<std::string> stand_in = Transliterate(cluster, *page)) {
        encoded.bytes += *stand_in;
      } else {
        columns += TextWidth(text.substr(measured, i - measured));
        measured = i;
        encoded.unwritable.push_back({std::string(cluster), i, columns + 1});
        encoded.bytes.push_back(kUnwritableMark);
      }
    }
    i = end;
  }
  return encoded;
}

}  // namespace velnor::text
