#pragma once
// What a change of the tempo box's text does. The box sets the song tempo while the user types,
// so numbers that may still grow (0..29) are left standing without effect.
#include <string>

namespace vortel::ui {

struct TempoBoxAction {
  enum Kind {
    Ignore,    ///< nothing happens
    SetText,   ///< the box's text becomes `text` (which changes it again)
    SetTempo,  ///< `tempo` becomes the song tempo and the current tempo
  };
  Kind kind = Ignore;
  std::string text;
  int tempo = 0;

  bool operator==(const TempoBoxAction&) const = default;
};

/// The rule for a new box text: an empty text or a single blank is ignored; text that is not a
/// whole number empties the box; 304 or more is replaced by "303"; a negative number by the song
/// tempo; 30..303 is taken; 0..29 is ignored.
TempoBoxAction TempoBoxChange(const std::string& text, int songTempo);

}  // namespace vortel::ui
