#include <algorithm>

#include "app/LoopViews.h"

namespace app::views {

void DrawShop(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& shop = *front.game.shop;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  dl->AddText(front.window.large, front.window.large->FontSize, Add(min, {24, 18}), Painter::Color(kWhite),
              "Shop");
  ButtonAt(front, shop.keysTab, Add(min, {140, 20}), {120, 36}, "keys");
  ButtonAt(front, shop.offersTab, Add(min, {270, 20}), {120, 36}, "offers");
  const std::string balance = platform::Format("Your Balance: ${0:0.00}", front.game.playerData.dollars);
  dl->AddText(front.window.bold, front.window.bold->FontSize, {max.x - 260, min.y + 28},
              Painter::Color(kGold), balance.c_str());
  if (shop.ReminderText.visible)
    front.painter.RichText(dl, shop.ReminderText.text, Add(min, {24, 90}), kMuted, front.window.bold, 1, 600);

  const float cardW = 270, cardH = 290, gap = 18;
  const int perRow = std::max(1, static_cast<int>((max.x - min.x - 48 + gap) / (cardW + gap)));
  int i = 0;
  auto& layout = front.painter.layout;
  layout.PushPanel("shop", min, max);
  layout.BeginList("shop", shop.ShopContent.Count());
  for (auto& tile : shop.ShopContent) {
    const ImVec2 a{min.x + 24 + static_cast<float>(i % perRow) * (cardW + gap),
                   min.y + 76 + static_cast<float>(i / perRow) * (cardH + gap)};
    if (a.y + cardH > max.y) break;
    const ImVec2 b = Add(a, {cardW, cardH});
    layout.Add(LayoutItem::Kind::Tile, tile->itemName.text, a, b);
    layout.PushPanel(tile->itemName.text, a, b);
    Painter::Panel(dl, a, b, tile->isLimited ? platform::Color{0.26f, 0.2f, 0.1f, 1} : kCardLight, 12);
    if (tile->isLimited) {
      dl->AddRect(a, b, Painter::Color(kGold), 12, 0, 2);
      dl->AddText(front.window.small, front.window.small->FontSize, Add(a, {12, 8}), Painter::Color(kGold),
                  "LIMITED OFFER");
    }
    front.painter.Image(dl, tile->itemImage, Add(a, {20, 16}), {b.x - 20, a.y + 156});
    if (tile->keyImage.visible)
      front.painter.Image(dl, tile->keyImage, {b.x - 78, a.y + 110}, {b.x - 14, a.y + 174});
    platform::ui::Text name = tile->itemName;
    front.painter.Text(dl, name, {a.x + 10, a.y + 164}, {b.x - 10, a.y + 190}, front.window.bold);
    platform::ui::Text price = tile->itemPrice;
    price.color = kGold;
    front.painter.Text(dl, price, {a.x + 10, a.y + 192}, {b.x - 10, a.y + 216}, front.window.bold);
    if (tile->offerTime.visible) {
      platform::ui::Text t = tile->offerTime;
      t.color = kMuted;
      front.painter.Text(dl, t, {a.x + 10, a.y + 216}, {b.x - 10, a.y + 238}, front.window.small);
    }
    ButtonAt(front, tile->BuyButton, {a.x + 16, b.y - 48}, {cardW - 32, 36},
             ("shop" + std::to_string(i)).c_str());
    layout.PopPanel();
    ++i;
  }
  layout.EndList();
  layout.PopPanel();
}

}  // namespace app::views
