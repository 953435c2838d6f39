/*
 * Draws the developer panel and its confirmation question over the whole window, and handles the
 * keys that open, close and dismiss them. The state lives in the game's developer tools object;
 * these functions read it anew each frame and pass edits and clicks back through its widgets. A
 * frame first serves a pending screenshot, and only then draws the panel, the settings column on
 * the left, the actions and their results on the right, and the question last. Both entry points
 * do nothing when the game has no developer tools.
 */
#include "app/DevViews.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "app/LoopViews.h"

namespace app {

using views::Add;
using views::kCard;
using views::kCardLight;
using views::kGold;
using views::kMuted;

namespace {

const platform::Color kError{1, 0.45f, 0.4f, 1};

// Works on a copy because the widget belongs to the tools object and its alignment must stay as it
// is there. Painter::Text then centres the text vertically and ends it in an ellipsis if it is too
// wide.
void Line(FrontEnd& front, ImDrawList* dl, const platform::ui::Text& t, ImVec2 min, ImVec2 max, ImFont* font) {
  platform::ui::Text left = t;
  left.align = platform::ui::Align::MiddleLeft;
  front.painter.Text(dl, left, min, max, font);
}

void Label(FrontEnd& front, ImDrawList* dl, const std::string& text, ImVec2 min, ImVec2 max, ImFont* font,
           const platform::Color& color = kMuted) {
  platform::ui::Text t;
  t.text = text;
  t.color = color;
  Line(front, dl, t, min, max, font);
}

// Serves a screenshot the panel asked for: handed to the window on one frame (the panel is left
// out of it), read back on the next.
bool ServeScreenshot(FrontEnd& front, dev::DeveloperToolsBehaviour& dev) {
  // True is returned only on the frame that hands the request over; the caller draws no panel on
  // that frame. The flag screenshotHanded tells that frame apart from the next one, which reports
  // the result.
  if (!dev.screenshotRequest) return false;
  if (dev.screenshotHanded) {
    if (front.window.ScreenshotTaken()) {
      dev.ScreenshotDone(*dev.screenshotRequest, std::nullopt);
    } else {
      // A failed capture finishes the request too, with the window's error in place of nullopt.
      dev.ScreenshotDone(*dev.screenshotRequest, front.window.ScreenshotError());
    }
    return false;
  }
  front.window.RequestScreenshot(*dev.screenshotRequest);
  dev.screenshotHanded = true;
  return true;
}

// Lays the column out from top to bottom with a running y, so the order of the calls is the order
// on screen and each step must advance y by the height it used.
void DrawSettings(FrontEnd& front, ImDrawList* dl, dev::DeveloperToolsBehaviour& dev, ImVec2 min, float width) {
  auto& w = front.window;
  // Frame scratch for the fields' edit buffers; the widgets hold the text.
  std::string buffer;
  // With a width of 360 the field gets 360 - 104 - 8 = 248, starting 112 from the left edge.
  const float labelW = 104, fieldW = width - labelW - 8;
  float y = min.y;
  auto field = [&](const char* label, platform::ui::TextInput& input, const char* id) {
    Label(front, dl, label, {min.x, y}, {min.x + labelW, y + 32}, w.regular);
    views::InputAt(front, input, buffer, {min.x + labelW + 8, y + 2}, fieldW, id);
    y += 40;
  };
  field("Count", dev.countField, "devcount");
  field("Sum ($)", dev.sumField, "devsum");
  field("Item ID", dev.itemIDField, "devitemid");
  // The field before it has already moved y down 40, so y - 6 puts the item's name 2 below that
  // field's 32-high label.
  Line(front, dl, dev.itemIDName, {min.x + labelW + 8, y - 6}, {min.x + width, y + 18}, w.small);
  y += 24;
  field("Item float", dev.itemFloatField, "devitemfloat");
  views::ToggleAt(front, dev.clearInventoryToggle, {min.x, y}, "devclear");
  y += views::kToggleRow + 12;
  views::ToggleAt(front, dev.generateSouvenirsToggle, {min.x, y}, "devsouvenirs");
  y += views::kToggleRow + 12;
  platform::ui::Text error = dev.fieldError;
  error.align = platform::ui::Align::UpperLeft;
  front.painter.Text(dl, error, {min.x, y}, {min.x + width, y + 42}, w.small);
  // The room is taken even when there is no error, so the lines below do not jump when one
  // appears.
  y += 50;
  dl->AddLine({min.x, y}, {min.x + width, y}, Painter::Color(kCardLight), 1);
  y += 12;
  for (const auto* info : {&dev.inventoryInfo, &dev.levelInfo, &dev.screenshotInfo}) {
    Line(front, dl, *info, {min.x, y}, {min.x + width, y + 26}, w.regular);
    y += 28;
  }
}

// Drawn as an overlay window of its own, so it must be called after the panel's window has ended.
void DrawConfirmation(FrontEnd& front, dev::DeveloperToolsBehaviour& dev) {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  // Applies to the next window begun, so it has to come before BeginOverlay.
  ImGui::SetNextWindowFocus();
  ImDrawList* dl = views::BeginOverlay("##devconfirm", 0.5f);
  const ImVec2 box{std::min(620.0f, size.x - 40), 240};
  const ImVec2 min{(size.x - box.x) / 2, (size.y - box.y) / 2}, max = Add(min, box);
  Painter::Panel(dl, min, max, kCard, 14);
  dl->AddRect(min, max, Painter::Color(kError), 14, 0, 2);
  front.painter.layout.PushPanel("confirm emptying", min, max);
  Line(front, dl, dev.confirmTitle, Add(min, {24, 16}), {max.x - 24, min.y + 60}, front.window.large);
  platform::ui::Text body = dev.confirmText;
  body.align = platform::ui::Align::UpperLeft;
  body.color = kMuted;
  front.painter.Text(dl, body, Add(min, {24, 72}), {max.x - 24, max.y - 80}, front.window.regular);
  // Two equal buttons share the box less its side margins and the gap: for a box of 620, (620 - 48
  // - 16) / 2 = 278 each.
  const float bw = (box.x - 24 * 2 - 16) / 2;
  views::ButtonAt(front, dev.cancelButton, {min.x + 24, max.y - 68}, {bw, 44}, "devcancel");
  views::ButtonAt(front, dev.confirmButton, {min.x + 24 + bw + 16, max.y - 68}, {bw, 44}, "devconfirm");
  front.painter.layout.PopPanel();
  ImGui::End();
}

}  // namespace

// Only a handled Escape returns true; the other two shortcuts act and still let the caller go on.
bool DeveloperToolsKeys(FrontEnd& front) {
  if (!front.game.developerTools) return false;
  auto& dev = *front.game.developerTools;
  const ImGuiIO& io = ImGui::GetIO();
  // The false turns key repeat off, so holding the keys down does not flip the panel open and
  // shut.
  if (ImGui::IsKeyPressed(SDL_SCANCODE_D, false) && io.KeyCtrl && io.KeyShift && !io.KeyAlt) dev.TogglePanel();
  if (ImGui::IsKeyPressed(SDL_SCANCODE_F12, false)) dev.TakeScreenshot();
  // F12 above works with the panel hidden as well; from here on a hidden panel leaves Escape to
  // the caller.
  if (!dev.panel.visible || !ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) return false;
  // The innermost goes first: one Escape cancels the question, and it takes another to close the
  // panel.
  if (dev.confirmPanel.visible) {
    dev.Cancel();
  } else {
    dev.Close();
  }
  return true;
}

void DrawDeveloperTools(FrontEnd& front) {
  if (!front.game.developerTools) return;
  auto& dev = *front.game.developerTools;
  dev.captureAvailable = true;
  // Screenshots are served before visibility is tested, so a request made while the panel is
  // hidden is still carried out.
  if (ServeScreenshot(front, dev) || !dev.panel.visible) return;

  auto& w = front.window;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  // On top of every screen; while the question is up it takes the focus alone, since focusing
  // this window would drop a press on the question's buttons.
  if (!dev.confirmPanel.visible) ImGui::SetNextWindowFocus();
  ImDrawList* dl = views::BeginOverlay("##devtools", 0.55f);
  const ImVec2 min{40, 40}, max{size.x - 40, size.y - 40};
  Painter::Panel(dl, min, max, kCard, 14);
  dl->AddRect(min, max, Painter::Color(kGold), 14, 0, 2);
  front.painter.layout.PushPanel("developer tools", min, max);
  Line(front, dl, dev.title, Add(min, {24, 14}), {max.x - 170, min.y + 54}, w.large);
  platform::ui::Text hint = dev.keyHint;
  hint.color = kMuted;
  Line(front, dl, hint, Add(min, {24, 56}), {max.x - 170, min.y + 80}, w.small);
  views::ButtonAt(front, dev.closeButton, {max.x - 24 - 130, min.y + 20}, {130, 38}, "devclose");

  // 36% of the panel, at most 360: a window 1000 wide has a panel of 920 and a column of about
  // 331, one of 1280 gets the full 360.
  const float colW = std::min(360.0f, (max.x - min.x) * 0.36f);
  DrawSettings(front, dl, dev, Add(min, {24, 100}), colW);

  // The actions, then what the last one did.
  const float rx = min.x + 24 + colW + 32, rw = max.x - 24;
  const float top = min.y + 100;
  // Here rw is the x of the right edge, not a width.
  Label(front, dl, "Actions", {rx, top}, {rw, top + 26}, w.bold, kGold);
  // The actions get 240 below their heading, but no more than half the space under top. With a
  // window 720 high top is 140, so 412 is cut to 410 and the rest scrolls.
  const float actionsEnd = std::min(top + 32 + 4 * 60.0f, top + (max.y - top) * 0.5f);
  views::ScrollGrid(front, "##devactions", {rx, top + 32}, {rw, actionsEnd}, dev.actionButtons.size(), {230, 44}, 10,
                    [&](ImDrawList*, size_t k, ImVec2 a, ImVec2 b) {
                      // The button is placed at ImGui's cursor, so the cursor has to be moved to
                      // the cell first. A click runs inside Painter::Button, and what it changes
                      // in the status and the list is drawn below in this same frame.
                      ImGui::SetCursorScreenPos(a);
                      front.painter.Button(dev.actionButtons[k], {b.x - a.x, b.y - a.y});
                      return false;
                    });
  platform::ui::Text status = dev.statusText;
  status.align = platform::ui::Align::UpperLeft;
  front.painter.Text(dl, status, {rx, actionsEnd + 12}, {rw, actionsEnd + 56}, w.regular);
  const float listTop = actionsEnd + 64;
  Label(front, dl, "Added by the last action", {rx, listTop}, {rw, listTop + 26}, w.bold, kGold);
  views::ScrollGrid(
      front, "##devadded", {rx, listTop + 32}, {rw, max.y - 20}, dev.lastAdded.size(), {360, 28}, 4,
      [&](ImDrawList* gl, size_t k, ImVec2 a, ImVec2 b) {
        Painter::Panel(gl, a, b, kCardLight, 6);
        Label(front, gl, dev.lastAdded[k].name, {a.x + 10, a.y}, {b.x - 10, b.y}, w.regular, dev.lastAdded[k].color);
        return false;
      });
  front.painter.layout.PopPanel();
  ImGui::End();
  // Visibility is read again here, so a question raised by a button above appears without waiting
  // a frame.
  if (dev.confirmPanel.visible) DrawConfirmation(front, dev);
}

}  // namespace app
