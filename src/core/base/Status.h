#pragma once
// Result of an operation that may have something to tell the user.
// Core never shows anything itself: the caller shows `message` with the exact text.
#include <string>
#include <utility>

namespace vortel {

struct Status {
  enum class Kind { Ok, Notice, Error };
  Kind kind = Kind::Ok;
  std::string message;  ///< empty for a plain success

  static Status success() { return {}; }
  /// The operation did its job but the user should be told something.
  static Status notice(std::string text) { return {Kind::Notice, std::move(text)}; }
  static Status error(std::string text) { return {Kind::Error, std::move(text)}; }

  bool ok() const { return kind != Kind::Error; }
  bool hasMessage() const { return !message.empty(); }
};

}  // namespace vortel
