/*
 * Swaps ten eligible inventory items for one of the next rarity, played out as a paper contract.
 * OpenTradeUp lists the items that match the given one, the tile toggles feed UpdateInfo, and
 * Proceed opens the letter once ten are ticked. SumbitContract then makes the exchange in one go
 * and starts a routine that types the names and stamps the page, so the animation reports a trade
 * that is already done. Hide stops the routines and resets the shared lists and texts; opening and
 * closing the screen both go through it.
 */
#include "games/TradeupContractBehaviour.h"

#include <algorithm>
#include <charconv>

#include "platform/Format.h"

namespace games {
namespace {

// The byte length of the UTF-8 character that starts at `at`.
size_t CharLength(const std::string& text, size_t at) {
  // The high bits of the first byte give the length: 110 means two bytes, 1110 three and 11110
  // four. A continuation or invalid byte counts as one, so a loop over the text still moves
  // forward.
  const auto c = static_cast<unsigned char>(text[at]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  // A character cut off at the end of the text yields the bytes that are left, which keeps the
  // caller's position inside the string.
  return std::min(n, text.size() - at);
}

// Matches the text of any stat of the entry, whichever option that stat belongs to.
bool HasStatText(const core::DBItem& entry, const std::string& text) {
  return std::any_of(entry.dbitemStats.begin(), entry.dbitemStats.end(),
                     [&text](const core::DBItemStats& s) { return s.statCapacity == text; });
}

}  // namespace

// The tile factory captures `views` by value, because the list calls it long after the
// constructor's argument is gone.
TradeupContractBehaviour::TradeupContractBehaviour(GameServices services, inventory::ItemViewServices views)
    : ExchangeListContent([views] { return std::make_unique<inventory::ItemBehaviour>(views); }),
      s_(services),
      tweens_(services.ctx.scheduler),
      routines_(services.ctx.scheduler) {
  panel.visible = false;
  LetterPanel.visible = false;
  LetterApprove.visible = false;
  ProceedButton.label = "Proceed";
  ProceedButton.interactable = false;
  ProceedButton.onClick = [this] { Proceed(); };
  SumbitButton.label = "Sign";
  SumbitButton.onClick = [this] { SumbitContract(); };
  CloseContractButton.label = "Close";
  CloseContractButton.onClick = [this] { CancelContract(); };
  CloseButton.label = "Close";
  CloseButton.onClick = [this] { ClosePanel(); };
}

TradeupContractBehaviour::~TradeupContractBehaviour() = default;

bool TradeupContractBehaviour::CheckCollection(const core::Database& db, int32_t id) {
  const core::DBItem* entry = db.FindItem(id);
  // The bound on the rarity keeps the +1 below within the steps a contract can climb. An unknown
  // id is turned away here as well.
  if (!entry || entry->itemRarity >= core::ItemRarity::Covert) return false;
  const core::DBItemStats* collection = entry->FindStat(core::DBStatOptions::Collection);
  if (!collection) return false;
  const auto next = static_cast<core::ItemRarity>(static_cast<int32_t>(entry->itemRarity) + 1);
  return std::any_of(db.dbItems.begin(), db.dbItems.end(), [&](const core::DBItem& e) {
    return e.itemType == core::ItemType::Weapon && e.itemRarity == next && HasStatText(e, collection->statCapacity);
  });
}

std::optional<double> TradeupContractBehaviour::ReadWearDouble(const std::string& wearText) {
  const std::string field = wearText.substr(0, wearText.find(':'));
  double value = 0;
  const char* end = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(field.data(), end, value);
  // The whole field has to be a number: "0.07:3" gives 0.07, while "0.07x" or an empty field gives
  // nothing.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

void TradeupContractBehaviour::OpenTradeUp(const core::ItemPtr& _item) {
  if (!_item) return;
  Hide();
  // The given item sets the terms, its rarity and whether it is StatTrak. It is not ticked in
  // advance, and is listed only if it passes the same tests as the rest of the inventory.
  const core::ItemRarity rarity = s_.items.GetItemRarity(*_item);
  const bool statTrak = _item->HasStat(core::StatOptions::StatTrak);
  for (const auto& item : s_.players.localProfile.items) {
    if (s_.items.GetItemRarity(*item) != rarity) continue;
    if (!CheckCollection(s_.ctx.database, item->id)) continue;
    if (item->HasStat(core::StatOptions::StatTrak) != statTrak) continue;
    if (item->HasStat(core::StatOptions::Souvenir)) continue;
    exchangeItems.push_back(item);
  }
  // Walking backwards puts the items that stand last in the inventory at the top of the list.
  for (auto it = exchangeItems.rbegin(); it != exchangeItems.rend(); ++it) {
    auto& tile = ExchangeListContent.Add();
    tile.item = *it;
    tile.AllowOptions = false;
    tile.UseToggle.visible = true;
    tile.UseToggle.SetIsOnWithoutNotify(false);
    tile.UseToggle.onValueChanged.Subscribe([this](bool) { UpdateInfo(); });
    tile.UpdateInfo();
  }
  UpdateInfo();
  panel.visible = true;
}

void TradeupContractBehaviour::UpdateInfo() {
  // Rebuilt from the toggles on each change, so the selection cannot drift from what is ticked. An
  // eleventh tick disables Proceed again until one is taken back.
  selectedItems.clear();
  for (auto& tile : ExchangeListContent)
    if (tile->UseToggle.IsOn()) selectedItems.push_back(tile->item);
  SelectingText.text = platform::Format("{0} Eligible for Exchange | {1}/10 Selected for Exchange",
                                        exchangeItems.size(), selectedItems.size());
  ProceedButton.interactable = selectedItems.size() == kInputs;
}

void TradeupContractBehaviour::Proceed() {
  // A visible letter blocks a second LetterRoutine, which would type into the same texts as the
  // first.
  if (selectedItems.size() != kInputs || LetterPanel.visible) return;
  if (playSound) playSound("letterPickup");
  const auto& profile = s_.players.localProfile;
  std::array<std::string, 5> lines;
  lines[0] = profile.nickname;
  for (int i = 0; i < 12; ++i) lines[1] += static_cast<char>('0' + s_.ctx.random.Int(0, 9));
  // Below ten competitive wins no rank is looked up. From ten on, a skill index outside the name
  // table leaves the line empty.
  if (profile.competitiveWins < 10) {
    lines[2] = "Unranked";
  } else {
    const int skill = s_.players.GetPlayerSkillID(profile.nickname, profile);
    const auto& names = s_.ctx.database.skillGroupNames;
    lines[2] = skill >= 0 && static_cast<size_t>(skill) < names.size() ? names[static_cast<size_t>(skill)].name : "";
  }
  lines[3] = platform::Format("{0:dddd, MMMM dd, yyyy}", s_.ctx.Now());
  lines[4] = "10";
  letterAnim = routines_.Start(LetterRoutine(std::move(lines)));
}

void TradeupContractBehaviour::PlayClick() {
  if (contractChars.empty() || !playSound) return;
  playSound(contractChars[s_.ctx.random.Index(contractChars.size())]);
}

// `lines` is taken by value so that the coroutine owns the strings across its waits, after Proceed
// has returned.
platform::Routine TradeupContractBehaviour::LetterRoutine(std::array<std::string, 5> lines) {
  LetterPanel.visible = true;
  Letter.position = {0, -580};
  platform::Sequence slide;
  slide.Append(platform::MoveTo(Letter, {0, 0}, 0.3));
  slide.Append(platform::MoveTo(Letter, {0, -15}, 0.1));
  slide.Append(platform::MoveTo(Letter, {0, 0}, 0.1));
  tweens_.Start(std::move(slide));
  contractChars.clear();
  for (const auto& name : s_.ctx.database.sounds.Names())
    if (name.find("contractChar") != std::string::npos) contractChars.push_back(name);
  std::array<size_t, 5> at{};
  for (auto& line : mainInfo) line.text.clear();
  for (;;) {
    bool appended = false;
    // A pass adds one character to each unfinished line, so the five lines grow side by side and
    // the longest one sets the duration. The twelve digits of the form number take 12 passes of
    // 0.12 s, about 1.4 s.
    for (size_t l = 0; l < lines.size(); ++l) {
      if (at[l] >= lines[l].size()) continue;
      const size_t n = CharLength(lines[l], at[l]);
      mainInfo[l].text += lines[l].substr(at[l], n);
      at[l] += n;
      appended = true;
    }
    if (!appended) break;
    PlayClick();
    co_await platform::Seconds{0.12};
  }
}

void TradeupContractBehaviour::CancelContract() {
  // Stopped before the texts are cleared, or it would go on typing into the closed letter. The
  // selection is kept, so Proceed can open the letter again.
  routines_.Stop(letterAnim);
  LetterPanel.visible = false;
  for (auto& line : mainInfo) line.text.clear();
  for (auto& line : itemsTexts) line.text.clear();
}

core::ItemPtr TradeupContractBehaviour::Exchange(const core::ItemList& inputs) {
  // One random input decides the collection, so seven inputs from the same collection give it
  // about seven chances in ten.
  const size_t k = static_cast<size_t>(s_.ctx.random.Int(0, static_cast<int>(kInputs) - 1));
  const core::DBItem& deciding = s_.items.EntryOf(*inputs[k]);
  const std::string& collection = deciding.StatText(core::DBStatOptions::Collection);
  const auto next = static_cast<core::ItemRarity>(static_cast<int32_t>(deciding.itemRarity) + 1);
  std::vector<const core::DBItem*> pool;
  for (const auto& e : s_.ctx.database.dbItems)
    if (e.itemRarity == next && HasStatText(e, collection)) pool.push_back(&e);
  double sum = 0;
  // A wear that cannot be read counts as 0 and still takes its share in the division by ten.
  for (const auto& input : inputs) sum += ReadWearDouble(input->StatText(core::StatOptions::Wear)).value_or(0.0);
  const double average = sum / 10.0;
  if (pool.empty()) return nullptr;  // the eligibility rules rule this out
  const core::DBItem& chosen = *pool[s_.ctx.random.Index(pool.size())];
  const auto range = s_.items.GetFloatRange(chosen.id);
  // An average of 0.2 and an output range of 0.06 to 0.8 give 0.2 * 0.74 + 0.06 = 0.208.
  const double wear = OutputWear(average, range.lower, range.upper);
  auto output = core::MakeItem(chosen.id);
  s_.items.GenerateCondition(*output, platform::FormatFixed(wear, 14));
  s_.items.GeneratePattern(*output);
  // OpenTradeUp lists items that agree on StatTrak, so the drawn input answers for all ten.
  if (inputs[k]->HasStat(core::StatOptions::StatTrak)) output->AddStat(core::StatOptions::StatTrak, "0");
  // The inventory changes from here on, after the last early return, so a null result leaves the
  // inputs with the player.
  const std::string& nickname = s_.LocalNickname();
  s_.players.AddItem(output, nickname);
  s_.players.RemoveItems(inputs, nickname);
  s_.ctx.itemFlow.Entered(output, "trade-up");
  s_.ctx.itemFlow.Left(inputs, "trade-up input");
  if (requestMissionProgress) requestMissionProgress(core::MissionType::TradeUp, nickname, "TradeUp");
  return output;
}

void TradeupContractBehaviour::SumbitContract() {
  if (selectedItems.size() != kInputs || routines_.GetScheduler().IsRunning(sumbitingAnim)) return;
  if (!s_.OwnsAll(selectedItems, s_.LocalNickname())) return;  // an input has left the inventory
  // A copy of its own, since Hide empties selectedItems.
  const core::ItemList inputs = selectedItems;
  // The trade is complete before the first character is typed; stopping the routine later does not
  // undo it.
  auto output = Exchange(inputs);
  if (!output) return;
  lastOutput = output;
  SumbitButton.interactable = false;
  CloseContractButton.interactable = false;
  sumbitingAnim = routines_.Start(SubmitRoutine(inputs, output));
}

// The caller awaits this, so one line finishes before the next begins. `line` is held by reference
// across the waits and has to outlive them, as the itemsTexts members do.
platform::Routine TradeupContractBehaviour::TypeLine(platform::ui::Text& line, std::string text) {
  line.text.clear();
  for (size_t at = 0; at < text.size();) {
    const size_t n = CharLength(text, at);
    line.text += text.substr(at, n);
    at += n;
    PlayClick();
    co_await platform::Seconds{0.06};
  }
}

// The inputs take texts 0 to 9 and the output has 10, so `inputs` may hold ten items at most.
platform::Routine TradeupContractBehaviour::SubmitRoutine(core::ItemList inputs, core::ItemPtr output) {
  for (size_t i = 0; i < inputs.size(); ++i)
    co_await TypeLine(itemsTexts[i], s_.items.GetItemName(*inputs[i], false, true, true));
  co_await TypeLine(itemsTexts[10], s_.items.GetItemName(*output, false, true, false));
  co_await platform::Seconds{0.5};
  LetterApprove.visible = true;
  LetterApprove.scale = {2, 2};
  platform::Sequence stamp;
  stamp.Append(platform::ScaleTo(LetterApprove, {1, 1}, 0.2));
  stamp.Append(platform::ScaleTo(LetterApprove, {1.05f, 1.05f}, 0.1));
  stamp.Append(platform::ScaleTo(LetterApprove, {1, 1}, 0.1));
  tweens_.Start(std::move(stamp));
  if (playSound) playSound("contractApprove");
  co_await platform::Seconds{1};
  // InventoryBehaviour listens to this event and refreshes its tiles if it is shown.
  s_.ctx.events.onNewItemsUpdate();
  if (inspectItem) inspectItem(output);
  ClosePanel();
  LetterApprove.visible = false;
}

void TradeupContractBehaviour::ClosePanel() {
  Hide();
  panel.visible = false;
}

void TradeupContractBehaviour::Hide() {
  // Routines and tweens stop first, because they write to the texts and panels that are reset
  // below.
  routines_.Stop(letterAnim);
  routines_.Stop(sumbitingAnim);
  tweens_.KillAll();
  exchangeItems.clear();
  selectedItems.clear();
  ExchangeListContent.Clear();
  for (auto& line : mainInfo) line.text.clear();
  for (auto& line : itemsTexts) line.text.clear();
  LetterPanel.visible = false;
  ProceedButton.interactable = false;
  // SumbitContract locks these two buttons and its routine does not unlock them itself, so the
  // next contract depends on this reset.
  SumbitButton.interactable = true;
  CloseContractButton.interactable = true;
}

}  // namespace games
