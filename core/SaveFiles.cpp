#include "core/SaveFiles.h"

#include "platform/AtomicFile.h"

namespace core {

std::filesystem::path SaveFilePath(const std::filesystem::path& dataDir, std::string_view name) {
  return std::filesystem::path(dataDir.string() + std::string(name));
}

LoadOutcome LoadSaveFile(const GameContext& ctx, std::string_view name,
                         const std::function<std::optional<std::string>(std::string_view)>& decode) {
  const auto path = SaveFilePath(ctx.dataDir, name);
  std::string bytes;
  std::string why;
  switch (platform::ReadWholeFile(path, bytes, why)) {
    case platform::ReadStatus::Missing:
      return LoadOutcome::Missing;
    case platform::ReadStatus::Ok:
      if (auto error = decode(bytes)) {
        why = *error;
        break;
      }
      return LoadOutcome::Loaded;
    case platform::ReadStatus::Failed:
      break;
  }
  std::string moveError;
  if (const auto aside = platform::MoveAside(path, ctx.Now(), moveError)) {
    ctx.Log("Save file " + path.string() + " cannot be read (" + why + "); moved it to " + aside->string() +
            " and started from the defaults");
  } else {
    ctx.Log("Save file " + path.string() + " cannot be read (" + why + ") and could not be moved aside (" +
            moveError + "); started from the defaults");
  }
  return LoadOutcome::Damaged;
}

std::optional<std::string> WriteSaveFile(const GameContext& ctx, std::string_view name,
                                         std::string_view bytes) {
  const auto path = SaveFilePath(ctx.dataDir, name);
  auto error = platform::WriteFileAtomically(path, bytes);
  if (error)
    ctx.Log("Save file " + path.string() + " was not written (" + *error + "); the previous one stays");
  return error;
}

}  // namespace core
