#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Event.h"
#include "platform/Format.h"

// Plain widget state that screens own and views draw. Nothing here knows how it is drawn: a screen
// sets texts, pictures and visibility, a view reads them each frame and calls back on clicks.
namespace platform::ui {

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};

// A picture: a folder of the packaged pictures ("OtherGUI/", "ItemSprites/") and a name in it.
struct SpriteRef {
  std::string folder;
  std::string name;
  bool Empty() const { return name.empty(); }
  std::string Path() const { return folder + name; }
  bool operator==(const SpriteRef&) const = default;
};

enum class Align { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter, LowerCenter };

// What every widget has: a name, visibility, a place, a size, a turn, a scale and a group opacity
// that fades the widget and everything drawn inside it.
struct Widget {
  std::string name;
  bool visible = true;
  Vec2 position;  // offset from where the view lays the widget out
  Vec2 size;      // zero: the view decides
  Vec2 scale{1, 1};
  float rotation = 0;  // degrees about the view axis
  float opacity = 1;
};

struct Text : Widget {
  std::string text;  // may carry <color=#RRGGBBAA> and <b> tags
  Color color{1, 1, 1, 1};
  float fontSize = 0;  // zero: the view's default
  bool bold = false;
  Align align = Align::MiddleCenter;
};

struct Image : Widget {
  SpriteRef sprite;
  Color color{1, 1, 1, 1};  // tint; its alpha multiplies the picture's own
  float fillAmount = 1;     // horizontal fill from the left, 0..1
  bool preserveAspect = true;
};

struct Button : Widget {
  std::string label;
  bool interactable = true;
  Image image;  // optional picture on the button
  std::function<void()> onClick;
  // What a view calls when the player clicks.
  void Click() const {
    if (interactable && visible && onClick) onClick();
  }
};

struct Toggle : Widget {
  std::string label;
  bool interactable = true;
  Event<bool> onValueChanged;
  bool IsOn() const { return isOn_; }
  // Sets the state; listeners hear about real changes only.
  void SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged(on);
  }
  // Sets the state without telling anyone, as screens do while they fill themselves.
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

 private:
  bool isOn_ = false;
};

struct Slider : Widget {
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  Color fillColor{1, 1, 1, 1};
  Event<float> onValueChanged;
  float Value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v) { value_ = Clamp(v); }
  float Fraction() const { return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0; }

 private:
  float Clamp(float v) const;
  float value_ = 0;
};

struct TextInput : Widget {
  std::string placeholder;
  size_t characterLimit = 0;  // zero: no limit
  bool interactable = true;
  bool numeric = false;  // the view offers a number pad
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  const std::string& Value() const { return text_; }
  // Typing: cut to the limit (whole characters), then tell listeners.
  void SetText(std::string t);
  void SetTextWithoutNotify(std::string t);
  void EndEdit() { onEndEdit(text_); }

 private:
  std::string text_;
};

struct DropdownOption {
  std::string text;
  SpriteRef image;
};

struct Dropdown : Widget {
  std::vector<DropdownOption> options;
  bool interactable = true;
  Event<int> onValueChanged;
  int Value() const { return value_; }
  // Chooses an option by index; out-of-range choices are ignored.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  void ClearOptions() {
    options.clear();
    value_ = 0;
  }
  const DropdownOption* Selected() const {
    return value_ >= 0 && static_cast<size_t>(value_) < options.size() ? &options[static_cast<size_t>(value_)] : nullptr;
  }

 private:
  int value_ = 0;
};

struct Panel : Widget {
  Color background{0, 0, 0, 0};
  Image backgroundImage;
};

// A tap on a tile, with where it landed (view units, origin at the screen's centre).
struct Tap {
  Vec2 position;
};

// A scrolling list of tiles made from one template; screens rebuild it when they refresh.
template <typename Tile>
class ScrollList : public Widget {
 public:
  using Template = std::function<std::unique_ptr<Tile>()>;
  ScrollList() = default;
  explicit ScrollList(Template make) : make_(std::move(make)) {}
  void SetTemplate(Template make) { make_ = std::move(make); }

  // A new tile from the template, appended at the end.
  Tile& Add() {
    if constexpr (std::is_default_constructible_v<Tile>) {
      tiles_.push_back(make_ ? make_() : std::make_unique<Tile>());
    } else {
      tiles_.push_back(make_());  // tiles without a default need a template
    }
    return *tiles_.back();
  }
  void Clear() { tiles_.clear(); }
  void RemoveAt(size_t i) {
    if (i < tiles_.size()) tiles_.erase(tiles_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Removes the tile that is this object; false when it is not in the list.
  bool Remove(const Tile* tile) {
    for (size_t i = 0; i < tiles_.size(); ++i) {
      if (tiles_[i].get() == tile) {
        RemoveAt(i);
        return true;
      }
    }
    return false;
  }
  size_t Count() const { return tiles_.size(); }
  bool Empty() const { return tiles_.empty(); }
  Tile& operator[](size_t i) { return *tiles_[i]; }
  const Tile& operator[](size_t i) const { return *tiles_[i]; }
  auto begin() { return tiles_.begin(); }
  auto end() { return tiles_.end(); }
  auto begin() const { return tiles_.begin(); }
  auto end() const { return tiles_.end(); }

  float scrollPosition = 0;  // 0 at the top

 private:
  Template make_;
  std::vector<std::unique_ptr<Tile>> tiles_;
};

}  // namespace platform::ui
