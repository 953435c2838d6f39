#pragma once
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameStateData.h"
#include "core/MarketRecords.h"

// The sample graphs of the interop test; csharp/Samples.cs builds the very same ones.
namespace interop {

core::Data SampleProfile();
core::GameStateData SampleGameState();
std::vector<core::ItemLot> SampleLots();
std::vector<core::PriceLastBuy> SamplePrices();
std::string SampleText();

// The graphs printed one "path=value" line per field, as csharp/Program.cs prints them.
std::string Dump(const core::Data& d);
std::string Dump(const core::GameStateData& g);
std::string Dump(const std::vector<core::ItemLot>& lots);
std::string Dump(const std::vector<core::PriceLastBuy>& prices);
std::string DumpText(const std::string& text);

}  // namespace interop
