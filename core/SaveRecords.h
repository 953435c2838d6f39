#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Data.h"
#include "core/GameStateData.h"
#include "core/MarketRecords.h"

// The save files' object graphs: each root record to and from the binary object-graph format,
// records under their own names in the library below, members by field name in declaration
// order, lists laid out as .NET's List<T>. Decoding treats the bytes as hostile; it returns the
// reason a file cannot be read and leaves the output untouched in that case.
namespace core {

inline constexpr std::string_view kSaveLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

std::string EncodeData(const Data& data);
std::optional<std::string> DecodeData(std::string_view bytes, Data& out);

std::string EncodeGameState(const GameStateData& state);
std::optional<std::string> DecodeGameState(std::string_view bytes, GameStateData& out);

// The market files: a list of lots and a list of price histories.
std::string EncodeItemLots(const std::vector<ItemLot>& lots);
std::optional<std::string> DecodeItemLots(std::string_view bytes, std::vector<ItemLot>& out);
std::string EncodePriceHistory(const std::vector<PriceLastBuy>& history);
std::optional<std::string> DecodePriceHistory(std::string_view bytes, std::vector<PriceLastBuy>& out);

// A file whose root is one string (the simulated players' JSON text).
std::string EncodeText(std::string_view text);
std::optional<std::string> DecodeText(std::string_view bytes, std::string& out);

}  // namespace core
