#include "core/quoted_name.h"

#include <cstdint>
#include <vector>

namespace pixtile {
namespace {

// One piece of a name: a character (all its bytes, when valid UTF-8 that prints), or a
// byte that has to be written as an escape.
struct Piece {
  std::string_view bytes;
  bool escaped = false;
};

// The length of the UTF-8 sequence at the start of bytes and whether it prints; 0 when
// it is no valid sequence.
struct Sequence {
  std::size_t length = 0;
  bool printable = false;
};

Sequence sequenceAt(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) {
    return {1, lead >= 0x20 && lead != 0x7F};
  }
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return {};
  }
  if (bytes.size() < length) {
    return {};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      return {};
    }
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {};
  }
  // The C1 controls and the two noncharacters at the end of the basic plane print
  // nothing.
  const bool printable = !(code >= 0x80 && code <= 0x9F) && code != 0xFFFE && code != 0xFFFF;
  return {length, printable};
}

std::vector<Piece> piecesOf(std::string_view name) {
  std::vector<Piece> pieces;
  while (!name.empty()) {
    const Sequence sequence = sequenceAt(name);
    if (sequence.length == 0) {
      pieces.push_back({name.substr(0, 1), true});
      name.remove_prefix(1);
    } else {
      pieces.push_back({name.substr(0, sequence.length), !sequence.printable});
      name.remove_prefix(sequence.length);
    }
  }
  return pieces;
}

// Whether a plain ASCII character at position `at` means something to a shell (or, for
// ':', to the line it stands in).
bool special(char c, std::size_t at) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    return false;
  }
  switch (c) {
    case '%':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case '@':
    case '_':
    case ']':
    case '{':
    case '}': return false;
    case '~':
    case '#': return at == 0;  // a home folder, a comment, only at the start of a word
    default: return true;
  }
}

void appendEscape(std::string& out, std::uint8_t byte) {
  switch (byte) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\v': out += "\\v"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default:
      out += '\\';
      out += static_cast<char>('0' + (byte >> 6));
      out += static_cast<char>('0' + (byte >> 3 & 7));
      out += static_cast<char>('0' + (byte & 7));
  }
}

}  // namespace

std::string quotedName(std::string_view name, Quoting quoting) {
  if (name.empty()) {
    return "''";
  }
  const std::vector<Piece> pieces = piecesOf(name);
  bool escapes = false;
  bool needsQuotes = quoting == Quoting::always;
  bool singleQuote = false;
  bool unsafeInDoubleQuotes = false;
  for (const Piece& piece : pieces) {
    if (piece.escaped) {
      escapes = true;
      continue;
    }
    if (piece.bytes.size() == 1) {
      const char c = piece.bytes[0];
      const std::size_t at = static_cast<std::size_t>(piece.bytes.data() - name.data());
      needsQuotes = needsQuotes || special(c, at);
      singleQuote = singleQuote || c == '\'';
      unsafeInDoubleQuotes = unsafeInDoubleQuotes || c == '"' || c == '$' || c == '`' || c == '\\' || c == '!';
    }
  }
  if (!escapes && !needsQuotes) {
    return std::string(name);
  }
  if (!escapes && singleQuote && !unsafeInDoubleQuotes) {
    std::string quoted(1, '"');
    quoted.append(name);
    quoted.push_back('"');
    return quoted;
  }
  // Single quotes, closed for each run of escapes ($'...') and opened again after it.
  std::string out = "'";
  bool inQuotes = true;
  bool inEscapes = false;
  for (const Piece& piece : pieces) {
    if (piece.escaped) {
      if (inQuotes) {
        out += '\'';
        inQuotes = false;
      }
      if (!inEscapes) {
        out += "$'";
        inEscapes = true;
      }
      for (const char byte : piece.bytes) {
        appendEscape(out, static_cast<std::uint8_t>(byte));
      }
      continue;
    }
    if (inEscapes) {
      out += '\'';
      inEscapes = false;
    }
    if (!inQuotes) {
      out += '\'';
      inQuotes = true;
    }
    out += piece.bytes == "'" ? std::string_view("'\\''") : piece.bytes;
  }
  if (inEscapes || inQuotes) {
    out += '\'';
  }
  return out;
}

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const Piece& piece : piecesOf(text)) {
    if (piece.escaped) {
      out += '?';
    } else {
      out += piece.bytes;
    }
  }
  return out;
}

}  // namespace pixtile
