/*
 * Parses JSON by recursive descent into a tree of nodes that carry their byte offsets, in one pass
 * with a single cursor, p_. A step that succeeds leaves p_ behind what it read; one that fails
 * returns a Fail with the offset of the fault. On the way up value() marks each node that the
 * error cut off, so the partial tree can still be read. Members that a Keep does not name are
 * checked for syntax but not stored. message() turns an offset into line and column.
 */
#include "json/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "json/utf8.h"

namespace plavo_lib::json {
namespace {

// One instance parses one text: the cursor is not set back between runs, and s_ only borrows the
// text.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  Parsed run(const Keep* keep) {
    Parsed out;
    skip_ws();
    // The root has depth 1. After a failure out.root still holds what was read before the fault,
    // which read_text() needs to find an earlier one.
    if (auto r = value(out.root, 1, keep, false); !r) {
      out.syntax = std::move(r.error());
      return out;
    }
    skip_ws();
    // Text behind the value is not a syntax error here, only its offset is noted: 2 for "1 x".
    // read_text() reports it last, after the record's own faults.
    if (p_ < s_.size()) out.trailing = p_;
    return out;
  }

 private:
  using Step = expected<void, Fail>;

  static bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  void skip_ws() {
    while (p_ < s_.size() && is_ws(s_[p_])) ++p_;
  }
  bool at_end() const { return p_ >= s_.size(); }
  unexpected<Fail> fail(std::string what, std::size_t at) const { return unexpected(Fail{std::move(what), at}); }
  // At the end of the text the given wording is replaced, which is why callers that have just
  // tested at_end() pass an empty one.
  unexpected<Fail> fail_here(std::string what) const {
    return at_end() ? fail("unexpected end of input", s_.size()) : fail(std::move(what), p_);
  }

  // A value the error cut off keeps only where the error lies, so that no reader of the
  // partial tree finds a fault in it before the syntax error.
  static void cut_off(Node& n, std::size_t at) {
    // An array or object keeps the items read so far. A scalar has to lose its kind, because
    // value_of() sets it before checking the text: for "tru" the node is already a true Bool when
    // the end is met.
    if (n.kind == Kind::Array || n.kind == Kind::Object) {
      n.end_offset = at;
    } else {
      n.kind = Kind::Other;
      n.offset = at;
    }
  }

  // `keep` says what to keep of an object's members; with `drop` the value is only checked
  // and nothing inside it is kept.
  Step value(Node& n, int depth, const Keep* keep, bool drop) {
    auto r = value_of(n, depth, keep, drop);
    // Runs at each level the error passes, so in "[[1" both arrays get 3 as their end. The offset
    // can be read unchecked because fail() sets one on each Fail made here.
    if (!r) cut_off(n, *r.error().offset);
    return r;
  }

  Step value_of(Node& n, int depth, const Keep* keep, bool drop) {
    if (at_end()) return fail_here("");
    // White space is not skipped here; callers do that first, so the offset is that of the value's
    // first byte.
    n.offset = p_;
    switch (s_[p_]) {
      case '{': return object(n, depth, keep, drop);
      case '[': return array(n, depth, keep, drop);
      case '"': n.kind = Kind::String; return string(n.text);
      case 't': n.kind = Kind::Bool; n.boolean = true; return literal("true");
      case 'f': n.kind = Kind::Bool; n.boolean = false; return literal("false");
      case 'n': n.kind = Kind::Null; return literal("null");
      default:
        if (s_[p_] == '-' || (s_[p_] >= '0' && s_[p_] <= '9')) return number(n);
        return fail_here("expected value");
    }
  }

  // Stops at the first byte that differs, so "nuxl" fails at offset 2. What follows the word is
  // left to the caller: "truex" reads as true with trailing text at 4.
  Step literal(std::string_view word) {
    for (char c : word) {
      if (at_end()) return fail_here("");
      if (s_[p_] != c) return fail_here("invalid literal");
      ++p_;
    }
    return {};
  }

  Step open(Node& n, Kind kind, int depth) {
    // Bounds the recursion, so deeply nested input cannot use up the stack. Only arrays and
    // objects are tested; a scalar may stand one level below the deepest of them.
    if (depth > kMaxDepth) return fail_here("recursion limit exceeded");
    n.kind = kind;
    ++p_;
    skip_ws();
    return {};
  }

  Step array(Node& n, int depth, const Keep* keep, bool drop) {
    if (auto r = open(n, Kind::Array, depth); !r) return r;
    if (!at_end() && s_[p_] == ']') return close(n);
    for (std::size_t k = 0;; ++k) {
      // A dropped item goes into a local node that ends with this turn. A kept one is filled in
      // place; the reference holds because n.items does not grow while its item is parsed.
      Node dropped;
      Node& item = drop ? dropped : n.items.emplace_back();
      if (auto r = value(item, depth + 1, keep ? keep->at(k) : nullptr, drop); !r) return r;
      skip_ws();
      if (at_end()) return fail_here("");
      if (s_[p_] == ']') return close(n);
      if (s_[p_] != ',') return fail_here("expected `,` or `]`");
      ++p_;
      skip_ws();
      // Only a closing bracket after the comma is caught here; in "[1,,2]" the second comma
      // reaches value() and fails as "expected value".
      if (!at_end() && s_[p_] == ']') return fail_here("trailing comma");
    }
  }

  Step object(Node& n, int depth, const Keep* keep, bool drop) {
    if (auto r = open(n, Kind::Object, depth); !r) return r;
    if (!at_end() && s_[p_] == '}') return close(n);
    for (;;) {
      if (at_end()) return fail_here("");
      if (s_[p_] != '"') return fail_here("key must be a string");
      const std::size_t key_at = p_;
      std::string key;
      if (auto r = string(key); !r) return r;
      std::optional<std::size_t> known;
      if (keep && !drop) {
        // Position in keep->keys, used below to find the filter for the member's own value.
        const auto found = std::find(keep->keys.begin(), keep->keys.end(), key);
        if (found != keep->keys.end()) known = static_cast<std::size_t>(found - keep->keys.begin());
      }
      // A whole key counts as read (a repeated one is a fault of its own); its value follows.
      const bool kept = !drop && (!keep || known);
      Node dropped;
      if (kept) {
        // The three lists grow together, so one index means the same member in each. The item is
        // added before its value is read, so that a key never stands without one.
        n.key_offsets.push_back(key_at);
        n.keys.push_back(std::move(key));
        n.items.emplace_back();
      }
      Node& item = kept ? n.items.back() : dropped;
      skip_ws();
      if (at_end() || s_[p_] != ':') {
        auto r = at_end() ? fail_here("") : fail_here("expected `:`");
        // value() has not run for this member, so its blank item is marked here; a reader might
        // otherwise report it ahead of the syntax error.
        cut_off(item, *r.error().offset);
        return r;
      }
      ++p_;
      skip_ws();
      // The drop flag passes down, so nothing inside an unkept member is stored. A null filter for
      // a kept member keeps its whole value.
      if (auto r = value(item, depth + 1, known ? keep->at(*known) : nullptr, !kept); !r) return r;
      skip_ws();
      if (at_end()) return fail_here("");
      if (s_[p_] == '}') return close(n);
      if (s_[p_] != ',') return fail_here("expected `,` or `}`");
      ++p_;
      skip_ws();
      if (!at_end() && s_[p_] == '}') return fail_here("trailing comma");
    }
  }

  Step close(Node& n) {
    // The end is the closing bracket's own offset, where a reader reports a missing field; the
    // cursor moves behind it.
    n.end_offset = p_++;
    return {};
  }

  // Expects a code point up to 0x10FFFF that is no surrogate, which escape() ensures. 0x20AC takes
  // the three-byte form: E2 82 AC.
  static void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Takes exactly four digits of either case, so the result is at most 0xFFFF. A bad digit is
  // reported at its own place, not at the backslash.
  expected<std::uint32_t, Fail> hex4() {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      if (at_end()) return fail_here("");
      const char c = s_[p_];
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return fail_here("invalid unicode escape");
      v = v * 16 + static_cast<std::uint32_t>(digit);
      ++p_;
    }
    return v;
  }

  Step string(std::string& out) {
    // Serves keys and values alike. The caller has seen the quotation mark and passes an empty
    // out, since text is only appended.
    ++p_;  // opening quotation mark
    for (;;) {
      if (at_end()) return fail_here("");
      // Unsigned, because where char is signed the bytes from 0x80 up would be negative and count
      // as control characters.
      const auto c = static_cast<unsigned char>(s_[p_]);
      if (c == '"') {
        ++p_;
        return {};
      }
      if (c < 0x20) return fail_here("control character in string");
      if (c == '\\') {
        if (auto r = escape(out); !r) return r;
        continue;
      }
      if (c < 0x80) {
        out += static_cast<char>(c);
        ++p_;
        continue;
      }
      const std::size_t len = utf8_sequence_length(s_, p_);
      if (len == 0) return fail_here("invalid UTF-8 in string");
      out.append(s_.substr(p_, len));
      p_ += len;
    }
  }

  Step escape(std::string& out) {
    // Unknown escapes and lone surrogates are reported at the backslash, bad hex digits and a
    // cut-off text where they occur.
    const std::size_t start = p_;
    ++p_;
    if (at_end()) return fail_here("");
    const char c = s_[p_++];
    switch (c) {
      case '"': out += '"'; return {};
      case '\\': out += '\\'; return {};
      case '/': out += '/'; return {};
      case 'b': out += '\b'; return {};
      case 'f': out += '\f'; return {};
      case 'n': out += '\n'; return {};
      case 'r': out += '\r'; return {};
      case 't': out += '\t'; return {};
      case 'u': break;
      default: return fail("invalid escape", start);
    }
    auto cp = hex4();
    if (!cp) return unexpected(std::move(cp.error()));
    if (*cp >= 0xDC00 && *cp <= 0xDFFF) return fail("lone surrogate in string", start);
    if (*cp >= 0xD800 && *cp <= 0xDBFF) {
      if (p_ + 1 >= s_.size() || s_[p_] != '\\' || s_[p_ + 1] != 'u') return fail("lone surrogate in string", start);
      p_ += 2;
      auto low = hex4();
      if (!low) return unexpected(std::move(low.error()));
      if (*low < 0xDC00 || *low > 0xDFFF) return fail("lone surrogate in string", start);
      *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
    }
    append_utf8(out, *cp);
    return {};
  }

  std::size_t digits() {
    const std::size_t from = p_;
    while (!at_end() && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
    return p_ - from;
  }

  Step number(Node& n) {
    const std::size_t start = p_;
    const bool negative = s_[p_] == '-';
    if (negative) ++p_;
    const std::size_t int_start = p_;
    const std::size_t int_digits = digits();
    if (int_digits == 0) return fail_here("invalid number");
    // "0" and "0.5" pass, "007" does not; for "-01" the offset is that of the zero, not of the
    // sign.
    if (int_digits > 1 && s_[int_start] == '0') return fail("invalid number", int_start);
    bool integral = true;
    if (!at_end() && s_[p_] == '.') {
      integral = false;
      ++p_;
      if (digits() == 0) return fail_here("invalid number");
    }
    if (!at_end() && (s_[p_] == 'e' || s_[p_] == 'E')) {
      integral = false;
      ++p_;
      if (!at_end() && (s_[p_] == '+' || s_[p_] == '-')) ++p_;
      if (digits() == 0) return fail_here("invalid number");
    }
    const char* first = s_.data() + start;
    const char* last = s_.data() + p_;
    // An integer that does not fit is no error: from_chars reports it out of range and the literal
    // is read as Float below, as with a whole number of thirty digits.
    if (integral) {
      if (!negative) {
        auto [ptr, ec] = std::from_chars(first, last, n.u);
        if (ec == std::errc() && ptr == last) {
          n.kind = Kind::Unsigned;
          return {};
        }
      } else {
        auto [ptr, ec] = std::from_chars(first, last, n.i);
        if (ec == std::errc() && ptr == last) {
          // "-0" is filed as Unsigned, so Negative stands only for values below zero.
          n.kind = n.i == 0 ? Kind::Unsigned : Kind::Negative;
          return {};
        }
      }
    }
    n.kind = Kind::Float;
    auto [ptr, ec] = std::from_chars(first, last, n.d);
    // from_chars gives the same error for too large and too small, so the magnitude decides:
    // "1e999" has 1000 and is refused, "1e-999" has -998 and becomes zero with its sign kept.
    if (ec == std::errc::result_out_of_range) {
      // Too small to represent reads as zero; too large is refused.
      if (decimal_magnitude(std::string_view(first, static_cast<std::size_t>(last - first))) > 0)
        return fail("number out of range", start);
      n.d = negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || ptr != last) {
      return fail("invalid number", start);
    }
    return {};
  }

  // Rough power of ten of a number literal, enough to tell overflow from underflow.
  static long decimal_magnitude(std::string_view lit) {
    // Counts the digits before the point from the first nonzero one, or counts down for zeros
    // right behind the point: "123.4" gives 3, "0.001" gives -2. The exponent is then added.
    std::size_t k = lit[0] == '-' ? 1 : 0;
    long mag = 0;
    bool seen_nonzero = false;
    for (; k < lit.size() && lit[k] >= '0' && lit[k] <= '9'; ++k) {
      if (lit[k] != '0') seen_nonzero = true;
      if (seen_nonzero) ++mag;
    }
    if (k < lit.size() && lit[k] == '.') {
      for (++k; k < lit.size() && lit[k] >= '0' && lit[k] <= '9'; ++k) {
        if (seen_nonzero) break;
        if (lit[k] != '0') seen_nonzero = true;
        else --mag;
      }
      while (k < lit.size() && lit[k] >= '0' && lit[k] <= '9') ++k;
    }
    if (k < lit.size() && (lit[k] == 'e' || lit[k] == 'E')) {
      ++k;
      const bool neg = k < lit.size() && lit[k] == '-';
      if (k < lit.size() && (lit[k] == '-' || lit[k] == '+')) ++k;
      long e = 0;
      // Capped at each step, so an exponent of any length cannot overflow. number() has already
      // checked that only digits are left here.
      for (; k < lit.size(); ++k) e = std::min(e * 10 + (lit[k] - '0'), 1000000L);
      mag += neg ? -e : e;
    }
    return mag;
  }

  std::string_view s_;
  std::size_t p_ = 0;
};

}  // namespace

// The nodes own their strings, so the tree outlives the parser.
Parsed parse(std::string_view text, const Keep* keep) { return Parser(text).run(keep); }

std::string message(const Fail& fail, std::string_view text) {
  if (!fail.offset) return fail.what;
  std::size_t line = 1, column = 1;
  // An offset beyond the text is cut to its end, so an unexpected end is placed just behind the
  // last character.
  const std::size_t end = std::min(*fail.offset, text.size());
  for (std::size_t k = 0; k < end; ++k) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and do not count, so "ä" moves the
    // column by one though it has two bytes.
    const auto c = static_cast<unsigned char>(text[k]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
  return fail.what + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace plavo_lib::json
