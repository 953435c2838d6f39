#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Widgets.h"

namespace game {

// Our own settings file beside the five save files; they stay as they are.
inline constexpr std::string_view kPreferencesFile = "/preferences.json";

// The UI scale, as a share of the layout's own size, and the steps Settings offers.
inline constexpr float kUiScaleMin = 0.75f;
inline constexpr float kUiScaleMax = 2.0f;
inline constexpr float kUiScaleStep = 0.25f;

// The player's settings that no save file holds.
struct Preferences {
  bool quickRolls = false;  // every container's roll ends the moment it starts
  // Chosen in Settings, within kUiScaleMin..kUiScaleMax; none: the display's own scale.
  std::optional<float> uiScale;

  std::string Encode() const;
  // Replaces `out` only when the whole file reads; otherwise says why and leaves it untouched.
  static std::optional<std::string> Decode(std::string_view bytes, Preferences& out);
  bool operator==(const Preferences&) const = default;
};

// The scale a display asks for: its pixels per window unit on a high-density screen, or else its
// dots per inch against the usual 96; rounded to a step, within bounds. Unknown figures are 0.
float DisplayUiScale(float pixelRatio, float dpi);
// The next step above (`steps` > 0) or below `scale`, within bounds.
float StepUiScale(float scale, int steps);
// What the UI is drawn at: the wanted scale, but never so large that the window no longer holds
// the layout (`fits`: the largest scale it holds), and never past the bounds.
float EffectiveUiScale(float wanted, float fits);

// The UI scale row of the settings form: smaller, larger, or back to the display's scale.
class UiScaleSetting {
 public:
  explicit UiScaleSetting(Preferences& preferences);
  UiScaleSetting(const UiScaleSetting&) = delete;
  UiScaleSetting& operator=(const UiScaleSetting&) = delete;

  platform::ui::Button smaller;
  platform::ui::Button larger;
  platform::ui::Button fromDisplay;
  platform::ui::Text caption;

  // Told by the window before each frame: the display's scale and the largest scale the window
  // holds the layout at.
  void SetDisplay(float displayScale, float fits);
  float Wanted() const;     // the player's choice, or the display's
  float Effective() const;  // what the UI is drawn at
  void Step(int steps);
  void UseDisplayScale();
  // Remembers the choice as the settings open; Restore brings it back when they are left unsaved.
  void Hold() { held_ = preferences_.uiScale; }
  void Restore();

 private:
  void Refresh();
  Preferences& preferences_;
  std::optional<float> held_;
  float display_ = 1;
  float fits_ = kUiScaleMax;
};

}  // namespace game
