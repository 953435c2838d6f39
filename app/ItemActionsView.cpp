/*
 * Draws the centred panel in which the player buys, sells, applies a sticker, renames or converts.
 * It has no mode of its own: the visible flags of the sub-panels decide what appears, and one
 * running height stacks the visible ones from the top down. Buttons, inputs and sticker choices
 * pass the player's actions on to the item actions object, which holds the state between frames.
 * The message and the close button keep a fixed place at the foot, whatever is stacked above.
 */
#include <algorithm>
#include <cmath>

#include "app/LoopViews.h"

namespace app::views {

namespace {

// A wrapped line of text; returns the height it took.
float Line(FrontEnd& front, ImDrawList* dl, const platform::ui::Text& t, ImVec2 at, float width, ImFont* font,
           const platform::Color& color) {
  // Hidden or empty text takes no height, so the caller's next row moves up by the line it would
  // have filled; the spacing the caller adds itself remains.
  if (!t.visible || t.text.empty()) return 0;
  return front.painter.RichText(dl, t.text, at, color, font, 1, width).y;
}

}  // namespace

void DrawItemActions(FrontEnd& front) {
  auto& a = *front.game.itemActions;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  // The backdrop is a window of its own, ended at once; the panel is a second window begun after
  // it.
  BeginOverlay("##actionsback", 0.6f);
  ImGui::End();

  const ImVec2 box{640, 560};
  // On a 1280 by 720 display the panel's corner is at (320, 80).
  const ImVec2 o{(size.x - box.x) / 2, (size.y - box.y) / 2};
  ImGui::SetNextWindowPos(o);
  ImGui::SetNextWindowSize(box);
  TakeKeyboard("##itemactions");
  ImGui::Begin("##itemactions", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, o, Add(o, box), kCard, 16);
  auto& layout = front.painter.layout;
  layout.PushPanel("item actions", o, Add(o, box));
  dl->AddText(front.window.large, front.window.large->FontSize, Add(o, {24, 18}), Painter::Color(kWhite),
              a.purposeText.text.c_str());
  // Read from the profile each frame, as the top bar does: a bot buying one of the player's lots
  // while the panel is open pays at once.
  if (!a.playerBalance.text.empty()) {
    // The balance widget serves here as a switch, since its text being non-empty is what brings
    // the figure up. The amount itself comes from the profile.
    platform::ui::Text balance;
    balance.text = platform::Format("Your Balance: ${0:0.00}", front.game.playerData.dollars);
    balance.color = kGold;
    balance.align = platform::ui::Align::UpperLeft;
    front.painter.Text(dl, balance, Add(o, {box.x - 260, 28}), Add(o, {box.x - 16, 56}), front.window.regular);
  }

  // The item, when the mode shows it, on the left; the mode's controls on the right.
  ImVec2 c = Add(o, {24, 76});
  float controlsX = c.x;
  // The item tile is 230 wide and a gap of 26 follows, hence the 256 added below. Controls are
  // then 640 - 24 - 280 = 336 wide beside an item, and 592 without one.
  if (a.ItemObjectPanel.visible) {
    DrawItemTile(front, dl, a.ItemObject, c, Add(c, {230, 230}));
    if (a.Item) {
      const std::string name = front.game.items.GetItemName(*a.Item, false, true, true);
      front.painter.RichText(dl, name, Add(c, {0, 240}), kWhite, front.window.bold, 1, 230);
    }
    controlsX = c.x + 256;
  }
  const float controlsW = o.x + box.x - 24 - controlsX;
  // The height at which the next control goes. Each section adds what it used, so a section that
  // is hidden leaves no hole.
  float y = c.y;
  if (a.BuyingPanel.visible) {
    if (a.QTYSlider.visible) {
      dl->AddText(front.window.regular, front.window.regular->FontSize, {controlsX, y + 6},
                  Painter::Color(kMuted), "Quantity");
      ButtonAt(front, a.prevQTYButton, {controlsX + 90, y}, {40, 34}, "qtyminus");
      front.painter.Text(dl, a.QTYText, {controlsX + 134, y}, {controlsX + 184, y + 34}, front.window.bold);
      ButtonAt(front, a.nextQTYButton, {controlsX + 188, y}, {40, 34}, "qtyplus");
      y += 50;
    }
    ButtonAt(front, a.BuyButton, {controlsX, y}, {controlsW, 46}, "buy");
    y += 60;
  }
  if (a.SellingPanel.visible) {
    y += Line(front, dl, a.ListingText, {controlsX, y}, controlsW, front.window.bold, kWhite) + 6;
    y += Line(front, dl, a.PlaceHolder, {controlsX, y}, controlsW, front.window.regular, kMuted) + 14;
    dl->AddText(front.window.small, front.window.small->FontSize, {controlsX, y}, Painter::Color(kMuted),
                "Your price in dollars");
    y += 20;
    std::string price;  // the widget holds the text; this only carries a frame's typing
    InputAt(front, a.PriceInput, price, {controlsX, y}, controlsW, "price");
    y += 42;
    ButtonAt(front, a.sellButton, {controlsX, y}, {controlsW, 46}, "sell");
    y += 60;
  }
  // The foot row: the panel's message beside the close button.
  const float foot = o.y + box.y - 58;
  if (a.StickerPanel.visible) {
    // The choices scroll in the room the confirm row leaves them.
    const float pic = 110, gap = 10, width = box.x - 48;
    // The last picture in a row needs no gap after it, so one gap is added before dividing: (592 +
    // 10) / 120 gives 5 per row. Twelve stickers then need (12 + 4) / 5 = 3 rows.
    const size_t perRow = std::max<size_t>(1, static_cast<size_t>((width + gap) / (pic + gap)));
    const size_t rows = (a.StickerDisplay.Count() + perRow - 1) / perRow;
    // Three rows are 3 * 120 - 10 = 350 high. With no stickers the sum would be -10, so the height
    // is kept at 1 or more.
    const float content = std::max(1.0f, static_cast<float>(rows) * (pic + gap) - gap);
    // What is left between the top edge and the foot after the chosen sticker's name and the
    // confirm button: 502 - 12 - 56 - 34 - 76 = 324. Two rows (230) fit in that, three (350)
    // scroll. A change to the heights of those rows below has to be made here as well.
    const float room = foot - 12 - 56 - 34 - c.y;
    const float gridH = std::min(content, room);
    layout.BeginList("stickers", a.StickerDisplay.Count());
    ScrollGrid(front, "##stickers", c, {c.x + width, c.y + gridH}, a.StickerDisplay.Count(), {pic, pic}, gap,
               [&](ImDrawList* gl, size_t k, ImVec2 at, ImVec2 end) {
                 auto& choice = a.StickerDisplay[k];
                 const bool chosen = a.selectedSticker == choice.sticker;
                 Painter::Panel(gl, at, end, chosen ? platform::Color{0.3f, 0.5f, 0.3f, 1} : kCardLight, 10);
                 front.painter.Image(gl, choice.image, Add(at, {6, 6}), {end.x - 6, end.y - 6});
                 ImGui::SetCursorScreenPos(at);
                 if (ImGui::InvisibleButton("##sticker", {end.x - at.x, end.y - at.y})) choice.OnClick();
                 front.painter.focus.AddLastItem();
                 layout.AddLastItem(LayoutItem::Kind::Tile, "sticker " + std::to_string(k));
                 return false;
               });
    layout.EndList();
    y = c.y + gridH + 10;
    // Alignment and colour are set on a copy, so the widget keeps its own.
    platform::ui::Text chosen = a.StickerText;
    chosen.align = platform::ui::Align::MiddleLeft;
    chosen.color = kWhite;
    front.painter.Text(dl, chosen, {c.x, y}, {c.x + width, y + 28}, front.window.bold);
    y += 34;
    ButtonAt(front, a.stickerButton, {c.x, y}, {width, 44}, "stickerok");
    y += 56;
    controlsX = c.x;
  }
  if (a.RenamePanel.visible) {
    std::string name;
    InputAt(front, a.RenameInput, name, {controlsX, y}, controlsW, "rename");
    // Without the input field the button moves up into its row.
    if (a.RenameInput.visible) y += 44;
    ButtonAt(front, a.renameButton, {controlsX, y}, {controlsW, 46}, "renameok");
    y += 60;
  }
  if (a.ConvertPanel.visible) {
    ButtonAt(front, a.convertButton, {controlsX, y}, {controlsW, 46}, "convert");
    y += 60;
  }
  // Placed from the foot and not from the running height. The text ends 160 from the right edge
  // and the button begins at 144, which leaves 16 between them.
  platform::ui::Text reminder = a.ReminderText;
  reminder.align = platform::ui::Align::MiddleLeft;
  reminder.color = kMuted;
  front.painter.Text(dl, reminder, {o.x + 24, foot}, {o.x + box.x - 160, foot + 40}, front.window.regular);
  ButtonAt(front, a.closeButton, {o.x + box.x - 144, foot}, {120, 40}, "close");
  layout.PopPanel();
  ImGui::End();
}

}  // namespace app::views
