/*
 * Draws the shop pane: the title, two tabs, the balance, an optional reminder and a scrolling grid
 * of offer cards. DrawShop fixes the header first, because the reminder's height decides where the
 * grid starts, and then gives ScrollGrid a callback that draws one card per cell. Both functions
 * also report their rectangles to `painter.layout`, whose panels and lists nest, so each push or
 * begin needs its pop or end.
 */
#include <algorithm>

#include "app/LoopViews.h"

namespace app::views {

namespace {

// One offer: the picture, the name, the price and the buy button.
void DrawShopCard(FrontEnd& front, ImDrawList* dl, containers::ShopItemBehaviour& tile, ImVec2 a, ImVec2 b,
                  const std::string& id) {
  auto& layout = front.painter.layout;
  layout.Add(LayoutItem::Kind::Tile, tile.itemName.text, a, b);
  // Stays open until the PopPanel at the end; a return added in between would leave later cards
  // nested inside this one.
  layout.PushPanel(tile.itemName.text, a, b);
  const float w = b.x - a.x;
  Painter::Panel(dl, a, b, tile.isLimited ? platform::Color{0.26f, 0.2f, 0.1f, 1} : kCardLight, 12);
  if (tile.isLimited) {
    dl->AddRect(a, b, Painter::Color(kGold), 12, 0, 2);
    dl->AddText(front.window.small, front.window.small->FontSize, Add(a, {12, 8}), Painter::Color(kGold),
                "LIMITED OFFER");
  }
  // From the foot up: the button, the countdown, the price, the name; the picture takes the rest.
  const float buttonY = b.y - 48, timeY = buttonY - 24, priceY = timeY - 24, nameY = priceY - 26;
  // In a card 290 high the button starts at 242, the countdown at 218, the price at 194 and the
  // name at 168, which leaves the picture 24 to 164.
  front.painter.Image(dl, tile.itemImage, Add(a, {20, 24}), {b.x - 20, nameY - 4});
  if (tile.keyImage.visible)
    front.painter.Image(dl, tile.keyImage, {b.x - 78, nameY - 68}, {b.x - 14, nameY - 4});
  front.painter.Text(dl, tile.itemName, {a.x + 10, nameY}, {b.x - 10, priceY}, front.window.bold);
  // Coloured on a copy, so the gold is not written back to the offer.
  platform::ui::Text price = tile.itemPrice;
  price.color = kGold;
  front.painter.Text(dl, price, {a.x + 10, priceY}, {b.x - 10, timeY}, front.window.bold);
  if (tile.offerTime.visible) {
    platform::ui::Text t = tile.offerTime;
    t.color = kMuted;
    front.painter.Text(dl, t, {a.x + 10, timeY}, {b.x - 10, buttonY - 4}, front.window.small);
  }
  ButtonAt(front, tile.BuyButton, {a.x + 16, buttonY}, {w - 32, 36}, id.c_str());
  layout.PopPanel();
}

}  // namespace

void DrawShop(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& shop = *front.game.shop;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  auto& layout = front.painter.layout;
  Painter::Panel(dl, min, max, kCard, 14);
  layout.PushPanel("shop", min, max);
  dl->AddText(front.window.large, front.window.large->FontSize, Add(min, {24, 18}), Painter::Color(kWhite),
              "Shop");
  // Both tabs read the same flag, one of them negated, so exactly one is marked as current.
  ButtonAt(front, shop.keysTab, Add(min, {140, 20}), {120, 36}, "keys", !shop.showingOffers);
  ButtonAt(front, shop.offersTab, Add(min, {270, 20}), {120, 36}, "offers", shop.showingOffers);
  const std::string balance = platform::Format("Your Balance: ${0:0.00}", front.game.playerData.dollars);
  platform::ui::Text money;
  money.text = balance;
  money.color = kGold;
  money.align = platform::ui::Align::MiddleLeft;
  front.painter.Text(dl, money, {max.x - 280, min.y + 20}, {max.x - 20, min.y + 56}, front.window.bold);
  float top = min.y + 76;
  // Without a reminder the grid starts 76 below the top; one that wraps to a height of 40 pushes
  // it to 76 + 40 + 12 = 128.
  if (shop.ReminderText.visible) {
    top += front.painter.RichText(dl, shop.ReminderText.text, Add(min, {24, 76}), kMuted, front.window.bold, 1,
                                  max.x - min.x - 48)
               .y +
           12;
  }
  layout.BeginList("shop", shop.ShopContent.Count());
  ScrollGrid(front, "##shopgrid", {min.x + 24, top}, {max.x - 24, max.y - 16}, shop.ShopContent.Count(),
             {250, 290}, 18, [&](ImDrawList* gl, size_t k, ImVec2 a, ImVec2 b) {
               // The index makes each buy button's id different, as in "shop0" and "shop1", so
               // that cards with equal labels are not taken for one another.
               DrawShopCard(front, gl, shop.ShopContent[k], a, b, "shop" + std::to_string(k));
               return false;
             });
  layout.EndList();
  layout.PopPanel();
}

}  // namespace app::views
