#include "ui/model/TempoRule.h"

#include <cctype>

namespace vortel::ui {

namespace {

/// A whole number: leading blanks, an optional sign, then digits only.
bool parseWholeNumber(const std::string& text, long& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  long v = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    v = v * 10 + (text[i] - '0');
    if (v > 1000000) v = 1000000;  // far beyond any tempo; keeps long text from overflowing
  }
  value = negative ? -v : v;
  return true;
}

}  // namespace

TempoBoxAction TempoBoxChange(const std::string& text, int songTempo) {
  if (text.empty() || text == " ") return {};
  long n = 0;
  if (!parseWholeNumber(text, n)) return {TempoBoxAction::SetText, "", 0};
  if (n >= 304) return {TempoBoxAction::SetText, "303", 0};
  if (n < 0) return {TempoBoxAction::SetText, std::to_string(songTempo), 0};
  if (n >= 30) return {TempoBoxAction::SetTempo, "", int(n)};
  return {};
}

}  // namespace vortel::ui
